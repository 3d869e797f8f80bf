#pragma once

// The web site's news items and banners: the lists' filters and searches, the languages of
// web content, the picture of an item read from the document archive, and the picture width
// settings.

#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The five languages as country codes, in the order of the cards' language list.
QStringList WebLanguageNames();
int WebLanguageCode(int index); // 0 when out of range
int WebLanguageIndex(int code); // -1 for a code not in the list

// The lists' language box: "Alle språk" first, then the five languages. Position 0 gives no
// condition, another " AND countrycode=" and its code.
QStringList WebLanguageFilterNames();
QString WebCountryFilter(int position);

// The news list's filter box.
enum NewsFilterItem {
    NewsFilterAll = 0,
    NewsFilterText = 1,
    NewsFilterActive = 2,
    NewsFilterPublished = 3,
    NewsFilterUnpublished = 4,
    NewsFilterHistory = 5
};
QStringList NewsFilterNames();
// The filter of a fixed item with the language condition (not for NewsFilterText).
QString NewsFilterWhere(int item, int language);
// Headline, topic or category containing the typed text literally; null for an empty text.
QString NewsSearchWhere(const QString &text, int language);

// "Vis alle" of the banner list has no condition; the language box gives "id<>0" with it.
QString BannerLanguageWhere(int language);
// Object text, link or picture file containing the typed text literally; null when empty.
QString BannerSearchWhere(const QString &text, int language);

// The file to show as the picture of a news item or banner whose object_tag is documentId:
// shown is false when there is no picture document (id below 1); the file is empty when
// the document is gone, has no bytes or its file is missing. A stored picture is written to
// the user's temporary folder (its thumbnail when preview is set). DocumentQuery is not used.
struct WebPicture
{
    bool shown = false;
    QString file;
};
WebPicture LoadWebPicture(const QSqlDatabase &db, int documentId, bool preview);

// The width the settings window shows: the stored width above 10, else 300.
int ShownPictureWidth(int stored);
// Stores the settings window's width text and preview box; a text that is no whole number
// stores neither and fails with "'<tekst>' er ikke et heltall. Innstillingen ble ikke lagret."
Result StorePictureSettings(const QString &widthKey, const QString &previewKey,
                            const QString &widthText, bool preview);
