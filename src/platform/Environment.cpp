/*
 * Answers questions about the program's surroundings from environment variables, Qt and POSIX
 * calls, trying fallbacks in a fixed order and returning empty strings for what has no local
 * counterpart. Two start-up functions adjust the C library's time-zone handling and memory
 * trimming, and must run before any thread starts.
 */
#include "platform/Environment.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHostInfo>

#include <cstring>
#include <ctime>
#if defined(__GLIBC__)
#include <malloc.h>
#endif
#include <pwd.h>
#include <unistd.h>

namespace Env {

void settleLocalTimeZone()
{
    // glibc reads the zone file again only when TZ changes; Qt takes this value for the
    // system's own zone.
    if (!qEnvironmentVariableIsSet("TZ"))
        qputenv("TZ", ":/etc/localtime");
    // Makes the library read the zone now, once, rather than at a later conversion.
    tzset();
}

void keepFreedMemoryForReuse()
{
#if defined(__GLIBC__)
    // A trim threshold the user set through GLIBC_TUNABLES stays.
    if (!qEnvironmentVariable("GLIBC_TUNABLES").contains(QLatin1String("trim_threshold")))
        mallopt(M_TRIM_THRESHOLD, 64 * 1024 * 1024);
#endif
}

QString variable(const char *name)
{
    return qEnvironmentVariable(name);
}

// Keeps a lone "/" so that the root stays a path; "/home/x//" becomes "/home/x".
static QString withoutTrailingSlash(QString path)
{
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    return path;
}

// Tries $APPDATA first, then XDG_DATA_HOME only when it is absolute, then ~/.local/share.
QString appDataFolder()
{
    QString v = variable("APPDATA");
    if (!v.isEmpty())
        return withoutTrailingSlash(v);
    v = variable("XDG_DATA_HOME");
    if (!v.isEmpty() && QDir::isAbsolutePath(v))
        return withoutTrailingSlash(v);
    return userProfile() + QStringLiteral("/.local/share");
}

QString tempFolder()
{
    return withoutTrailingSlash(QDir::tempPath());
}

QString userProfile()
{
    return withoutTrailingSlash(QDir::homePath());
}

QString computerName()
{
    return QHostInfo::localHostName();
}

// Tries USER, then LOGNAME, then the password entry of the effective user; the result is empty
// when all three fail.
QString userName()
{
    QString v = variable("USER");
    if (v.isEmpty())
        v = variable("LOGNAME");
    if (v.isEmpty()) {
        if (const passwd *pw = ::getpwuid(::geteuid()))
            v = QString::fromLocal8Bit(pw->pw_name);
    }
    return v;
}

QString userDomain()
{
    return QString();
}

QString winDir()
{
    return QString();
}

QString registryLogonUserName()
{
    return userName();
}

QString registrySpoolFolder()
{
    return QString();
}

// Before a QCoreApplication exists, the path comes from the /proc/self/exe link.
QString programFilePath()
{
    if (QCoreApplication::instance())
        return QCoreApplication::applicationFilePath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

QString programFolder()
{
    QString f = QFileInfo(programFilePath()).absolutePath();
    // Ends in "/" so callers can append a file name directly.
    if (!f.endsWith(QLatin1Char('/')))
        f += QLatin1Char('/');
    return f;
}

QString programFileName()
{
    return QFileInfo(programFilePath()).fileName();
}

QString errnoText(int err)
{
    return QString::fromLocal8Bit(std::strerror(err));
}

QLocale norwegianLocale()
{
    return QLocale(QLocale::NorwegianBokmal, QLocale::Norway);
}

} // namespace Env
