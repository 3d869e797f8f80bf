#include "platform/ErrorWords.h"

#include <QFileDevice>
#include <QFileInfo>

#include <cerrno>

namespace ErrorWords {

namespace {

struct ErrnoWords
{
    int err;
    const char *words;
};

// The failures a user meets with files, folders and devices.
const ErrnoWords Known[] = {
        {ENOENT, "finnes ikke"},
        {EACCES, "ingen tilgang"},
        {EPERM, "ingen tilgang"},
        {EROFS, "disken er skrivebeskyttet"},
        {EISDIR, "er en mappe"},
        {ENOTDIR, "en del av stien er ikke en mappe"},
        {EEXIST, "finnes fra før"},
        {ENOSPC, "disken er full"},
        {EDQUOT, "diskkvoten er brukt opp"},
        {ENAMETOOLONG, "navnet er for langt"},
        {EMFILE, "for mange åpne filer"},
        {ENFILE, "for mange åpne filer"},
        {EBUSY, "er i bruk"},
        {ETXTBSY, "er i bruk"},
        {ELOOP, "for mange symbolske lenker i stien"},
        {EIO, "lese- eller skrivefeil på disken"},
        {ENOMEM, "for lite minne"},
        {ENXIO, "enheten finnes ikke"},
        {ENODEV, "enheten finnes ikke"},
        {EBADF, "filen er ikke åpen"},
        {EINVAL, "ugyldig navn eller forespørsel"},
        {EAGAIN, "midlertidig utilgjengelig, prøv igjen"},
        {EINTR, "avbrutt"},
};

} // namespace

QString ofErrno(int err)
{
    for (const ErrnoWords &k : Known) {
        if (k.err == err)
            return QString::fromUtf8(k.words);
    }
    return QStringLiteral("systemfeil nr. %1").arg(err);
}

QString ofFile(const QFileDevice &file)
{
    if (file.error() == QFileDevice::NoError)
        return QString();
    // Qt words a system failure as qt_error_string of its errno: the text tells the errno.
    const QString text = file.errorString();
    for (const ErrnoWords &k : Known) {
        if (text == qt_error_string(k.err))
            return QString::fromUtf8(k.words);
    }
    // Qt refuses a folder with a text of its own.
    if (file.error() == QFileDevice::OpenError && QFileInfo(file.fileName()).isDir())
        return ofErrno(EISDIR);
    switch (file.error()) {
    case QFileDevice::ReadError:
    case QFileDevice::PositionError:
        return QStringLiteral("kan ikke leses");
    case QFileDevice::WriteError:
    case QFileDevice::ResizeError:
        return QStringLiteral("kan ikke skrives");
    case QFileDevice::ResourceError:
        return QStringLiteral("for lite plass eller for mange åpne filer");
    case QFileDevice::OpenError:
        return QStringLiteral("kan ikke åpnes");
    case QFileDevice::AbortError:
        return QStringLiteral("avbrutt");
    case QFileDevice::TimeOutError:
        return QStringLiteral("tidsavbrudd");
    case QFileDevice::RemoveError:
        return QStringLiteral("kan ikke slettes");
    case QFileDevice::RenameError:
        return QStringLiteral("kan ikke få nytt navn");
    case QFileDevice::PermissionsError:
        return QStringLiteral("ingen tilgang");
    case QFileDevice::CopyError:
        return QStringLiteral("kan ikke kopieres");
    default:
        return QStringLiteral("ukjent feil");
    }
}

} // namespace ErrorWords
