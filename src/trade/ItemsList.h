#pragma once

// The work of the item transaction list and the line status windows that needs no window:
// the list's filters and sort order, the document a cell opens, a line's colour, and the sums
// over the lines ItemsQuery holds.
//
// Texts a user typed reach the filters only as quoted literals or LIKE patterns that match
// them as typed; ids are numbers.

#include <QDate>
#include <QString>

class Dataset;

// "Vis alle": every line, or only the lines of the project lists are limited to.
QString ItemsShowAllWhere(int projectFilterId);
// "Tidsperiode": from the first day's start through the whole last day; the days as the
// period chooser gives them (year.month.day).
QString ItemsPeriodWhere(const QString &from, const QString &to);
// "Søk på serienummer": exactly that serial (and the project's lines only).
QString ItemsSerialWhere(const QString &serial, int projectFilterId);
// "Filtrer etter ...": the text as a part of the text, code, line code, customer reference,
// serial, mark or EAN (and the project's lines only).
QString ItemsSearchWhere(const QString &typed, int projectFilterId);

// The order a click on the title of the column showing the field sorts by.
QString ItemsListSortField(const QString &field);

// The document a double-click on a column opens.
enum class ItemDocument { None, PO, Offer, Order, Invoice };
ItemDocument ItemsDocumentOfColumn(const QString &field);
// The id column of the line behind that document ("poid", ...); empty for None.
QString ItemsDocumentIdField(ItemDocument document);

// TItemsSumForm's figures over every line the dataset lists. A line linked to several
// documents counts in each of their rows.
struct ItemsSums
{
    int count = 0;
    QDate from; // the earliest date, at most today
    QDate to; // the latest date
    // offer, purchase, order, invoice
    double cost[4] = {0, 0, 0, 0};
    double price[4] = {0, 0, 0, 0};
};
ItemsSums SumItemLines(Dataset *items, const QDate &today);

// TItemsStatusForm's figures.
struct ItemsStatus
{
    double sum = 0;
    double sumVat = 0;
    double cost = 0;
    double pieces = 0; // STK, ST, EA, PCS
    double metres = 0; // MTR, M, METER
    double hours = 0; // TIM, T
    double weight = 0;
    double purchased = 0; // lines with a purchase order
    double ordered = 0; // lines with an order
    double profit() const { return sum - cost; }
    double rest() const { return purchased - ordered; }
};
ItemsStatus ItemsStatusOf(Dataset *items);
