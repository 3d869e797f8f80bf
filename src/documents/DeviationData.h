#pragma once

// The rules of the deviation windows that do not need a window: the stored check-list
// strings, the list's filters, search and sort fields, the e-mail of a deviation and the
// yearly counts of the statistics window with their CSV file.

#include "core/DeviationCodes.h"

#include <QList>
#include <QString>
#include <QStringList>

class Dataset;
class TDatabaseModule;

// deviations.object_tag
enum DeviationKindCode { DeviationKindDeviation = 0, DeviationKindUnwantedEvent = 1 };
// "Uønsket hendelse" for an unwanted event, else "Avvik".
QString DeviationKindTitle(int objectTag);
// The list's type mark: "RUH" for an unwanted event, else "AVVIK".
QString DeviationKindMark(int objectTag);

// The filter list of the deviation list, in its order.
enum DeviationListFilter {
    DeviationFilterAll,
    DeviationFilterText,
    DeviationFilterRegistered,
    DeviationFilterInProgress,
    DeviationFilterOpenDeviations,
    DeviationFilterOpenEvents,
    DeviationFilterFinished,
    DeviationFilterAllDeviations,
    DeviationFilterAllEvents
};
QStringList DeviationListFilterNames();
// The SQL filter of a position of the list (empty for "Alle" and "Filter ...").
QString DeviationListFilterText(int position);
// The search of "Filter ...": the typed text matched literally anywhere in the document
// info, the description or the agreed customer solution; empty for an empty text.
QString DeviationSearchFilter(const QString &typed);
// The order field of a click on a column title.
QString DeviationSortField(const QString &column);
// The filter of a company's deviations, as customer or as vendor.
QString DeviationCompanyFilter(int companyId);

// "Send" of the card: to the deviation's customer contact (no recipient without one), the
// subject the title and the id, and the PDF "PDF-mappe" + "D" + id + ".PDF" when that file
// exists (the program writes none for it).
struct DeviationMail
{
    QString recipient;
    QString subject;
    QString attachment;
};
DeviationMail DeviationMailOf(int contactId, int deviationId, const QString &title);
QString DeviationPdfPath(int deviationId);

// The statistics of one year: rows 0 to 11 the months, row 12 the sums; columns 0 to 5 "Alle
// avvik", status 1, status 3, status 1 or 3, status 5 and status 10.
struct DeviationStatusCounts
{
    int cells[13][6] = {};
};
// Counts the deviations of the year among those the filter lets through (empty: all), by
// one aggregate on the server. False with the error logged when the server refuses.
bool CountDeviationStatus(TDatabaseModule &m, int year, const QString &filter,
                          DeviationStatusCounts *counts);
// The grid of the window, 14 rows of 7 cells: the heads, the months, "SUM"; counts of 0 empty.
QList<QStringList> DeviationStatusGrid(const DeviationStatusCounts &counts);
// One CSV line of the cells joined by ","; a cell holding "," or a quote is quoted with its
// quotes doubled, so that every line has seven cells when read back.
QString DeviationCsvLine(const QStringList &cells);
// Writes the grid to the file (Windows-1252, CR LF), the file routines reporting a failure.
bool WriteDeviationStatusCsv(const QString &path, const QList<QStringList> &grid);
