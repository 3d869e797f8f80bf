/*
 * Translates between document web addresses and local file paths, and fetches a local copy that is
 * missing. Each translation first tries the numbered prefix/folder pairs from the settings through
 * matchingPair, where the first pair that matches wins. If none matches, it falls back to
 * "DOC_URL" and "DOC_LOCAL". Every relative tail must pass staysInside before it is joined to a
 * folder; a tail that fails shows a warning and the call returns an empty result. The settings are
 * read again on each call, so nothing is cached here.
 */
#include "core/WebDocuments.h"

#include "core/HttpDownload.h"
#include "core/ProgramDefaults.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

// Pairs are numbered from 1 to PairCount inclusive.
constexpr int PairCount = 9;

struct FolderPair
{
    QString prefix;
    QString folder;
};

// Key suffix 0 holds the web prefix and suffix 1 holds the local folder of pair n.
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
        // An empty lead would match every text, so it is skipped. found is written only when a
        // pair matches.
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
    // A text without '/' gives one part, the whole text. An empty text gives one empty part, which
    // fails the name test. "a/b.pdf" passes, while "a/../b.pdf" and "a/" fail.
    const QStringList parts = relative.split(QLatin1Char('/'));
    for (const QString &part : parts) {
        if (part == QLatin1String(".."))
            return false;
    }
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
    // With force set, the copy is fetched again even when it exists. The path is returned whether
    // or not the fetch worked, because downloaddocument reports no failure.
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
        if (!noDownload && !QFileInfo::exists(local))
            downloaddocument(doc, local);
        return local;
    }
    // A file kept where it lies (no web folder named its address) is its own local copy.
    if (doc.startsWith(QLatin1Char('/')))
        return doc;
    // From here the document is a name or an address that no pair covers, and it is resolved
    // against "DOC_LOCAL" and "DOC_URL".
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
    // Outside the pairs, a fetch also needs "DOC_URL_ACTIVE". The pair branch above fetches
    // without checking it.
    if (!noDownload && !QFileInfo::exists(local) && fetchActive())
        downloaddocument(address, local);
    return local;
}

QString DocumentWebUrl(const QString &localPath, bool noDownload)
{
    FolderPair p;
    // This is the reverse of DocumentLocalPath: the local folder is the lead, and the web prefix
    // replaces it.
    if (matchingPair(localPath, true, &p) >= 0) {
        const QString rest = localPath.mid(p.folder.size());
        if (!staysInside(rest)) {
            outsideFolder(localPath, p.folder);
            return QString();
        }
        const QString address = p.prefix + rest;
        // The fetch writes into the path the caller gave, so asking for an address can also create
        // the local copy.
        if (!noDownload && !QFileInfo::exists(localPath))
            downloaddocument(address, localPath);
        return address;
    }
    const QString docUrl = RegReadString(QStringLiteral("DOC_URL"));
    QString address;
    // A path containing '/' must lie under "DOC_LOCAL". A bare name counts as a name inside that
    // folder.
    if (localPath.contains(QLatin1Char('/'))) {
        const QString docLocal = RegReadString(QStringLiteral("DOC_LOCAL"));
        if (docLocal.isEmpty() || !localPath.startsWith(docLocal) ||
            !staysInside(localPath.mid(docLocal.size()))) {
            Prompt::message(OutsideWebFolderText(localPath), QString(), MessageKind::Warning);
            return QString();
        }
        // Without a web address the file stays where it lies, named by its whole path: a name
        // relative to the folder would be opened from wherever the program was started.
        if (docUrl.isEmpty())
            return localPath;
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

QString OutsideWebFolderText(const QString &localPath)
{
    const QString docLocal = RegReadString(QStringLiteral("DOC_LOCAL"));
    if (docLocal.isEmpty())
        return QStringLiteral("Oppsettet av WEB-mappe er feil, filen %1 ligger utenfor den lokale "
                              "dokumentmappen, som ikke er valgt. Velg «Lokal dokumentmappe» under "
                              "Dokumenter → Oppsett → WEB-MAPPER.")
                .arg(localPath);
    return QStringLiteral("Oppsettet av WEB-mappe er feil, filen %1 ligger utenfor %2. Velg en "
                          "annen «Lokal dokumentmappe» under Dokumenter → Oppsett → WEB-MAPPER.")
            .arg(localPath, docLocal);
}

bool InsideWebFolders(const QString &localPath)
{
    FolderPair p;
    if (matchingPair(localPath, true, &p) >= 0)
        return staysInside(localPath.mid(p.folder.size()));
    if (!localPath.contains(QLatin1Char('/')))
        return staysInside(localPath);
    const QString docLocal = RegReadString(QStringLiteral("DOC_LOCAL"));
    // Makes the same checks as DocumentWebUrl, in the same order, but shows no message and fetches
    // nothing.
    return !docLocal.isEmpty() && localPath.startsWith(docLocal) &&
            staysInside(localPath.mid(docLocal.size()));
}

int downloaddocument(const QString &url, const QString &localPath)
{
    // The wait cursor is held for the whole call, including the download.
    WaitCursor wait(CursorShape::Hourglass);
    const QString folder = QFileInfo(localPath).path();
    if (!QFileInfo(folder).isDir()) {
        if (VerboseLog)
            LogLine(QStringLiteral("Oppretter mappen :") + folder +
                    QStringLiteral(" (webdocument.downloaddocument)"));
        // mkpath creates every missing level of the folder.
        QDir().mkpath(folder);
    }
    DownloadFile(localPath, url);
    // Returns 0 whatever DownloadFile did.
    return 0;
}

QString WebAddressRefusal(const QString &address)
{
    const QString text = address.trimmed();
    if (text.isEmpty())
        return QString();
    const QUrl url(text);
    if (!url.userInfo().isEmpty() ||
        text.section(QLatin1Char('/'), 2, 2).contains(QLatin1Char('@')))
        return QStringLiteral("Adressen kan ikke inneholde brukernavn eller passord.");
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https")) ||
        url.host().isEmpty())
        return QStringLiteral("Adressen ") + text +
                QStringLiteral(" må begynne med http:// eller https:// og et vertsnavn.");
    if (text.split(QLatin1Char('/')).contains(QStringLiteral("..")))
        return QStringLiteral("Adressen ") + text + QStringLiteral(" kan ikke inneholde \"..\".");
    return QString();
}

QString WithFinalSlash(const QString &text)
{
    if (text.isEmpty() || text.endsWith(QLatin1Char('/')))
        return text;
    return text + QLatin1Char('/');
}

QString ProposedDocUrl()
{
    // The server name is stored in section "RAVLO_SQL". The default section is selected again
    // right after the read, so later reads use it.
    RegSetSection(QStringLiteral("RAVLO_SQL"));
    const QString server = RegReadString(QStringLiteral("Servername")).trimmed();
    RegDefaultSection();
    // A socket path names no host a web server could answer on.
    if (server.isEmpty() || server.contains(QLatin1Char('/')))
        return QString();
    return QStringLiteral("http://") + server + QLatin1Char('/');
}

QString ProposedDocLocal()
{
    return WithFinalSlash(pluventopath(QStringLiteral("data/docs")));
}

QString ProposedPullUrl()
{
    const QString key = QStringLiteral("DocumentPullServer");
    QString host = RegReadString(key).trimmed();
    if (host.isEmpty())
        host = ProgramDefault(QStringLiteral("STANDARD"), key);
    while (host.endsWith(QLatin1Char('/')))
        host.chop(1);
    if (host.isEmpty())
        return QString();
    return host + QStringLiteral("/bv7/bin/bv-document-pulldata.php");
}
