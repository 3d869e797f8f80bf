#include "platform/Shell.h"

#include "platform/Environment.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

namespace Shell {

bool openDocument(const QString &pathOrUrl)
{
    if (pathOrUrl.isEmpty())
        return false;
    QUrl url(pathOrUrl);
    if (url.scheme().size() <= 1) // no scheme, or a Windows drive letter
        url = QUrl::fromLocalFile(QFileInfo(pathOrUrl).absoluteFilePath());
    return QDesktopServices::openUrl(url);
}

QStringList splitParameters(const QString &parameters)
{
    return QProcess::splitCommand(parameters);
}

bool startProgram(const QString &program, const QStringList &arguments,
                  const QString &workingFolder, QString *error)
{
    if (program.isEmpty()) {
        if (error)
            *error = QStringLiteral("Ingen program er angitt.");
        return false;
    }
    const QFileInfo fi(program);
    const bool isFile = fi.exists() && fi.isFile();
    if (!program.contains(QLatin1String("://")) && isFile && !fi.isExecutable())
        return openDocument(program);
    if (program.contains(QLatin1String("://")))
        return openDocument(program);

    QString exe = program;
    if (!isFile) {
        exe = QStandardPaths::findExecutable(program);
        if (exe.isEmpty()) {
            if (error)
                *error = QStringLiteral("Finner ikke programmet %1.").arg(program);
            return false;
        }
    }
    QProcess p;
    p.setProgram(exe);
    p.setArguments(arguments);
    if (!workingFolder.isEmpty() && QFileInfo(workingFolder).isDir())
        p.setWorkingDirectory(workingFolder);
    qint64 pid = 0;
    if (!p.startDetached(&pid)) {
        if (error)
            *error = QStringLiteral("Kan ikke starte %1.").arg(program);
        return false;
    }
    return true;
}

bool printFile(const QString &path, QString *error)
{
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty()) {
        if (error)
            *error = QStringLiteral("Utskriftsprogrammet lp (CUPS) er ikke installert.");
        return false;
    }
    // An absolute path never starts with "-", so lp cannot take it for an option.
    if (!QProcess::startDetached(lp, {QFileInfo(path).absoluteFilePath()})) {
        if (error)
            *error = QStringLiteral("Kan ikke starte lp.");
        return false;
    }
    return true;
}

QString findMakerProgram(const QString &name)
{
    const QString folder = Env::programFolder();
    QStringList candidates {name};
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        candidates << name.left(name.size() - 4);
    for (const QString &c : std::as_const(candidates)) {
        const QFileInfo fi(folder + c);
        if (fi.exists() && fi.isFile())
            return fi.absoluteFilePath();
    }
    return QString();
}

} // namespace Shell
