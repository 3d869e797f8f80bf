/*
 * Builds the SQL condition texts for the web site's news and banner lists, and finds the file to
 * show as an item's picture. The language table maps a list position to the country code stored in
 * countrycode. Every filter and search helper appends that code's condition through withLanguage,
 * and position 0 of the language box adds nothing. LoadWebPicture checks the export right and
 * reads the document row. It then either writes the stored bytes to a temporary file or resolves
 * the linked file's path. The width helpers show and store the picture settings.
 */
#include "documents/WebNews.h"

#include "core/DeleteRight.h"
#include "core/LogonState.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/WebDocuments.h"
#include "documents/DocumentData.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"

#include <QFileInfo>
#include <QSqlError>

namespace {

// A language's display name paired with the country code the web rows carry in countrycode.
struct Language
{
    const char *name;
    int code;
};

// ISO 3166-1 numeric country codes, as the web site reads them.
const Language Languages[] = {
        {"Norsk", 578}, {"Engelsk", 826}, {"Tysk", 276}, {"Fransk", 250}, {"Spansk", 724}};
// Derived from the array, so a new entry widens WebLanguageCode's range check and
// WebLanguageIndex's loop with no other edit.
constexpr int LanguageCount = int(sizeof(Languages) / sizeof(Languages[0]));

// The suffix begins with " AND", so where must already be a whole condition. Example: where
// "status=1" with language 2 gives "status=1 AND countrycode=826".
QString withLanguage(const QString &where, int language)
{
    return where + WebCountryFilter(language);
}

// "(a like p OR b like p ...)" with the typed text matched literally.
QString anyColumnLike(const QStringList &columns, const QString &text)
{
    // One pattern is built and put after every column; how the typed text is quoted and escaped is
    // left to likePattern.
    const QString pattern = SqlText::likePattern(text);
    QStringList parts;
    for (const QString &column : columns)
        parts << column + QStringLiteral(" like ") + pattern;
    // The parentheses keep the ORs together, so the language suffix appended afterwards restricts
    // the whole alternative and not only the last column.
    return QLatin1Char('(') + parts.join(QStringLiteral(" OR ")) + QLatin1Char(')');
}

} // namespace

QStringList WebLanguageNames()
{
    QStringList names;
    for (const Language &l : Languages)
        names << QString::fromUtf8(l.name);
    return names;
}

int WebLanguageCode(int index)
{
    // Any index below 0 or from 5 up gives 0, which WebCountryFilter reads as "no language
    // condition".
    return index >= 0 && index < LanguageCount ? Languages[index].code : 0;
}

int WebLanguageIndex(int code)
{
    for (int i = 0; i < LanguageCount; ++i) {
        if (Languages[i].code == code)
            return i;
    }
    // A code that no entry carries, 0 among them, gives -1.
    return -1;
}

QStringList WebLanguageFilterNames()
{
    // Putting "Alle språk" first shifts each language down one place, which is why
    // WebCountryFilter looks up position - 1.
    return QStringList {QStringLiteral("Alle språk")} + WebLanguageNames();
}

QString WebCountryFilter(int position)
{
    // Position 0 looks up index -1, gets code 0 and returns an empty string. Position 3 looks up
    // index 2 and returns " AND countrycode=276".
    const int code = WebLanguageCode(position - 1);
    return code == 0 ? QString() : QStringLiteral(" AND countrycode=") + QString::number(code);
}

QStringList NewsFilterNames()
{
    return {QStringLiteral("Alle"),
            QStringLiteral("Filter ..."),
            QStringLiteral("Aktive"),
            QStringLiteral("Publiserte"),
            QStringLiteral("Ikke publiserte"),
            QStringLiteral("Historie")};
}

QString NewsFilterWhere(int item, int language)
{
    switch (item) {
    case NewsFilterActive:
        return withLanguage(QStringLiteral("status=1"), language);
    case NewsFilterPublished:
        return withLanguage(QStringLiteral("rwx_all=5"), language);
    case NewsFilterUnpublished:
        return withLanguage(QStringLiteral("rwx_all=0"), language);
    case NewsFilterHistory:
        return withLanguage(QStringLiteral("status=10"), language);
    default:
        // NewsFilterAll, NewsFilterText and any unknown number fall here. "id<>0" gives the
        // language suffix a condition to follow with AND.
        return withLanguage(QStringLiteral("id<>0"), language);
    }
}

QString NewsSearchWhere(const QString &text, int language)
{
    // A null QString rather than a condition, so callers can tell "no search" apart from a search.
    if (text.isEmpty())
        return QString();
    return withLanguage(anyColumnLike({QStringLiteral("header"), QStringLiteral("topic"),
                                       QStringLiteral("category")},
                                      text),
                        language);
}

QString BannerLanguageWhere(int language)
{
    return withLanguage(QStringLiteral("id<>0"), language);
}

QString BannerSearchWhere(const QString &text, int language)
{
    if (text.isEmpty())
        return QString();
    return withLanguage(anyColumnLike({QStringLiteral("object_name"), QStringLiteral("object_url"),
                                       QStringLiteral("picture")},
                                      text),
                        language);
}

WebPicture LoadWebPicture(const QSqlDatabase &db, int documentId, bool preview)
{
    WebPicture picture;
    // shown stays false, which marks the item as having no picture document.
    if (documentId < 1)
        return picture;
    // Set before the right is checked, so a user without it gets shown true with an empty file.
    picture.shown = true;
    // Shown with every row of the card: a user who may not read the documents sees the card
    // without its picture, and no box each time.
    if (!RouteHeld(QStringLiteral("document=R;"), QStringLiteral("DOCEXPORT")))
        return picture;
    SqlQuery q(db);
    q.prepare(QStringLiteral("SELECT dataincluded, document_path, document_name FROM document "
                             "WHERE id=?"));
    q.addBindValue(documentId);
    // A failing query is logged and leaves file empty, and so does a missing row below.
    if (!q.exec()) {
        LogLine(QStringLiteral("DOCEXPORT: ") + q.lastError().text());
        return picture;
    }
    if (!q.next())
        return picture;
    // dataincluded 1 means the bytes are in the database, and 0 with a name means a linked file.
    // Any other value leaves file empty.
    const int included = q.value(0).toInt();
    const QString folder = q.value(1).toString();
    const QString name = q.value(2).toString();
    if (included == 1) {
        // A name of its own: the import works on a copy named as the file in the same folder.
        const QString path = DocumentTempFolder() + QStringLiteral("web-") +
                QString::number(documentId) + QLatin1Char('-') + DocumentFileName(name, documentId);
        // For document 42 the path is the temp folder plus "web-42-" plus the document's file
        // name. The id keeps two documents with the same name apart.
        Result r = ReadDocumentBytes(db, documentId, preview, DocumentBlobMode, path);
        // A picture stored without its thumbnail still shows, whole.
        if (!r && preview)
            r = ReadDocumentBytes(db, documentId, false, DocumentBlobMode, path);
        // On failure the message and its detail are logged, and file stays empty.
        if (r)
            picture.file = path;
        else
            LogLine(QStringLiteral("DOCEXPORT: ") + r.message() + QLatin1Char(' ') + r.detail());
    } else if (included == 0 && !name.isEmpty()) {
        // The local form of the stored path is tried first. The stored folder and name are used
        // only when that is empty or names no file.
        const QString local = DocumentLocalPath(folder + name, false);
        if (!local.isEmpty() && QFileInfo(local).isFile())
            picture.file = local;
        else if (QFileInfo(folder + name).isFile())
            picture.file = folder + name;
    }
    return picture;
}

int ShownPictureWidth(int stored)
{
    // 10 and below, including 0 for a width never stored, show as 300. For example, 250 stays 250.
    return stored > 10 ? stored : 300;
}

Result StorePictureSettings(const QString &widthKey, const QString &previewKey,
                            const QString &widthText, bool preview)
{
    bool ok = false;
    // Trimmed, so " 250 " is accepted, while "250px" or an empty text fails the conversion.
    const int width = widthText.trimmed().toInt(&ok);
    if (!ok)
        return Result::failure(QLatin1Char('\'') + widthText +
                               QStringLiteral("' er ikke et heltall. Innstillingen ble ikke "
                                              "lagret."));
    // Both settings are written only after the width has parsed, so a failure stores neither.
    RegWriteInt(widthKey, width);
    RegWriteBool(previewKey, preview);
    return Result::success();
}
