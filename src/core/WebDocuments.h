#pragma once

#include <QString>

// Documents kept in a web folder: web addresses and local paths are translated through up to
// nine pairs of a web-address prefix and a local folder ("DOC_URL_TRANSELATE_0_n" and
// "DOC_URL_TRANSELATE_1_n"), else through "DOC_URL" and "DOC_LOCAL"; a missing local copy is
// fetched. A pair matches only a text that begins with its prefix. A local path built from an
// address stays inside its folder: ".." segments, or an empty, "." or ".." file name, give
// no path and no fetch.

// The local folder of the pair whose prefix is exactly the address (with a trailing "/").
QString LocalFolderForUrl(const QString &url);
// The local copy of a document address by the pairs; fetched when missing or forced. Empty
// when no pair matches or the address points outside the folder.
QString UrlToLocalDocument(const QString &url, bool force);
// The local path of a document address or a name in the web folder; unless noDownload is
// set, a missing copy is fetched (through "DOC_URL" only when "DOC_URL_ACTIVE" is set). A
// whole local path that no pair names is itself.
QString DocumentLocalPath(const QString &doc, bool noDownload);
// The web address of a local path. Empty after the message "Oppsettet av WEB-mappe er feil,
// ..." for a path outside the web folder: the caller stops there. Without "DOC_URL" a path
// inside "DOC_LOCAL" is its own address (the file is kept where it lies, nothing is fetched).
QString DocumentWebUrl(const QString &localPath, bool noDownload);
// That message for a path outside the web folders: it names "DOC_LOCAL" and where it is set.
QString OutsideWebFolderText(const QString &localPath);
// Whether DocumentWebUrl gives the path an address, asked without its message.
bool InsideWebFolders(const QString &localPath);
// Fetches the address into the local path, making the path's folder first. Gives 0.
int downloaddocument(const QString &url, const QString &localPath);

// ---- the web folder's settings
// Why an address typed for a web folder cannot be stored: a user name or password, another
// scheme than HTTP(S), no host, or a ".." segment. Empty for an acceptable or empty address.
QString WebAddressRefusal(const QString &address);
// A folder or web folder in its stored form, ending with "/" (empty stays empty).
QString WithFinalSlash(const QString &text);
// The proposals for empty settings: "http://" + the database server when that is a host name,
// the data folder's "docs", and the pull page on the host of "DocumentPullServer".
QString ProposedDocUrl();
QString ProposedDocLocal();
QString ProposedPullUrl();
