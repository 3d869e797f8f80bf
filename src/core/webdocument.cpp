/*
 * Translates between document web addresses and local file paths, and fetches missing local
 * copies. Lookups go through nine prefix/folder pairs read from the registry. When no pair
 * matches, the DOC_URL and DOC_LOCAL fallback is used. Each translation checks the relative part
 * with staysInside. On failure it warns through outsideFolder and returns an empty string.
 * downloaddocument creates the target folder and then hands the transfer to DownloadFile.
 */
#include "core/webdocument.h"

#include "core/HttpDownload.h"
#include "core/textfil.h"
#include "core/zb_reg.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFileInfo>

namespace {

// The pairs are numbered 1 to 9.
constexpr int PairCount = 9;

struct FolderPair
{
    QString prefix;
    QString folder;
};

// Both registry values are read on every call; nothing is cached, so a changed setting applies at
// the next lookup.
FolderPair pair(int n)
{
    return {RegReadString(QStringLiteral("DOC_URL_TRANSELATE_0_") + QString::number(n)),
            RegReadString(QStringLiteral("DOC_URL_TRANSELATE_1_") + QString::number(n))};
}

// The first pair whose prefix (or local folder) begins the text; -1 for none.
int matchingPair(const QString &text, bool byFolder, FolderPair *found)
{
    for (int n = 1; n <= PairCount; ++n) {
        const FolderPair p = pair(n);
        const QString &lead = byFolder ? p.folder : p.prefix;
        // Empty entries are skipped; an empty lead would match every text.
        if (!lead.isEmpty() && text.startsWith(lead)) {
            *found = p;
            return n;
        }
    }
    return -1;
}

// The relative part stays below its folder: no ".." segment, and a real file name.
bool staysInside(const QString &relative)
{
    // Splits on '/' only. "a/../b.pdf" fails, "a/b.pdf" passes, and "a/" fails because its last
    // part is empty.
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part == QLatin1String(".."))
            return false;
    }
    // split always yields at least one part, so last() has an element.
    const QString name = parts.last();
    return !name.isEmpty() && name != QLatin1String(".") && name != QLatin1String("..");
}

void outsideFolder(const QString &address, const QString &folder)
{
    Prompt::message(
            QStringLiteral("Dokumentadressen %1 peker utenfor mappen %2.").arg(address, folder),
            QString(), MessageKind::Warning);
}

bool fetchActive()
{
    return RegReadBool(QStringLiteral("DOC_URL_ACTIVE"));
}

} // namespace

QString LocalFolderForUrl(const QString &url)
{
    QString address = url;
    if (!address.isEmpty() && !address.endsWith(QLatin1Char('/')))
        address += QLatin1Char('/');
    for (int n = 1; n <= PairCount; ++n) {
        const FolderPair p = pair(n);
        if (!p.prefix.isEmpty() && p.prefix == address)
            return p.folder;
    }
    return QString();
}

QString UrlToLocalDocument(const QString &url, bool force)
{
    FolderPair p;
    if (matchingPair(url, false, &p) < 0)
        return QString();
    const QString rest = url.mid(p.prefix.size());
    if (!staysInside(rest)) {
        outsideFolder(url, p.folder);
        return QString();
    }
    const QString local = p.folder + rest;
    // force fetches again over an existing copy.
    if (force || !QFileInfo::exists(local))
        downloaddocument(url, local);
    return local;
}

QString DocumentLocalPath(const QString &doc, bool noDownload)
{
    FolderPair p;
    if (matchingPair(doc, false, &p) >= 0) {
        const QString rest = doc.mid(p.prefix.size());
        if (!staysInside(rest)) {
            outsideFolder(doc, p.folder);
            return QString();
        }
        const QString local = p.folder + rest;
        // In this branch the fetch does not depend on DOC_URL_ACTIVE.
        if (!noDownload && !QFileInfo::exists(local))
            downloaddocument(doc, local);
        return local;
    }
    const QString docLocal = RegReadString(QStringLiteral("DOC_LOCAL"));
    QString relative;
    QString address;
    if (doc.contains(QLatin1String("://"))) {
        relative = doc.mid(doc.lastIndexOf(QLatin1Char('/')) + 1);
        address = doc;
    } else {
        relative = doc;
        address = RegReadString(QStringLiteral("DOC_URL")) + doc;
    }
    if (!staysInside(relative)) {
        outsideFolder(doc, docLocal);
        return QString();
    }
    const QString local = docLocal + relative;
    if (!noDownload && !QFileInfo::exists(local) && fetchActive())
        downloaddocument(address, local);
    return local;
}

QString DocumentWebUrl(const QString &localPath, bool noDownload)
{
    FolderPair p;
    // The reverse lookup matches the path against each pair's folder, and the rest is appended to
    // the prefix.
    if (matchingPair(localPath, true, &p) >= 0) {
        const QString rest = localPath.mid(p.folder.size());
        if (!staysInside(rest)) {
            outsideFolder(localPath, p.folder);
            return QString();
        }
        const QString address = p.prefix + rest;
        if (!noDownload && !QFileInfo::exists(localPath))
            downloaddocument(address, localPath);
        return address;
    }
    const QString docUrl = RegReadString(QStringLiteral("DOC_URL"));
    QString address;
    // A path with '/' must lie under DOC_LOCAL, and the part after DOC_LOCAL is appended to
    // DOC_URL. A bare name is appended to DOC_URL directly.
    if (localPath.contains(QLatin1Char('/'))) {
        const QString docLocal = RegReadString(QStringLiteral("DOC_LOCAL"));
        if (docLocal.isEmpty() || !localPath.startsWith(docLocal) ||
            !staysInside(localPath.mid(docLocal.size()))) {
            Prompt::message(QStringLiteral("Oppsettet av WEB-mappe er feil, filen ") + localPath +
                                    QStringLiteral(" ligger utenfor ") + docLocal +
                                    QLatin1Char('.'),
                            QString(), MessageKind::Warning);
            return QString();
        }
        address = docUrl + localPath.mid(docLocal.size());
    } else {
        if (!staysInside(localPath)) {
            outsideFolder(localPath, RegReadString(QStringLiteral("DOC_LOCAL")));
            return QString();
        }
        address = docUrl + localPath;
    }
    if (!noDownload && !QFileInfo::exists(localPath) && fetchActive())
        downloaddocument(address, localPath);
    return address;
}

int downloaddocument(const QString &url, const QString &localPath)
{
    WaitCursor wait(CursorShape::Hourglass);
    const QString folder = QFileInfo(localPath).path();
    if (!QFileInfo(folder).isDir()) {
        if (VerboseLog)
            LogLine(QStringLiteral("Oppretter mappen :") + folder +
                    QStringLiteral(" (webdocument.downloaddocument)"));
        // mkpath creates every missing folder on the path, so DownloadFile has somewhere to write
        // the file.
        QDir().mkpath(folder);
    }
    DownloadFile(localPath, url);
    return 0;
}
