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
// set, a missing copy is fetched (through "DOC_URL" only when "DOC_URL_ACTIVE" is set).
QString DocumentLocalPath(const QString &doc, bool noDownload);
// The web address of a local path. Empty after the message "Oppsettet av WEB-mappe er feil,
// ..." for a path outside the web folder: the caller stops there.
QString DocumentWebUrl(const QString &localPath, bool noDownload);
// Fetches the address into the local path, making the path's folder first. Gives 0.
int downloaddocument(const QString &url, const QString &localPath);
