#pragma once

// The work of the product list (registers/ui/ProductList.h) and the product selections that
// needs no window: the filters of the list and of a stored selection, the searches, and the
// commands on the current product, on every listed product and on the whole stock location.
//
// Typed texts and row values reach the filters only as quoted literals or LIKE patterns that
// match them literally; code ranges stay text comparisons of the quoted values.

#include "platform/Result.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>

class Dataset;
class TDatabaseModule;

// Set while the product list picks products for a window (a document's pick commands, the
// package list's "Ny", the cash register): the list then shows the open lines and Enter opens
// the quick item entry for that window. The list clears it when it or that window closes.
extern bool ProductPickMode;

// The entries of the list's filter box, by position.
enum ProductListFilter : int {
    ProductFilterAll = 0,
    ProductFilterText = 1, // "Filter ..."
    ProductFilterFavourites = 2,
    ProductFilterVendorFavourites = 3,
    ProductFilterThisGroup = 4,
    ProductFilterSelections = 5, // "Varegrupper og utvalg"
    ProductFilterThisVendor = 6,
    ProductFilterStockItems = 7, // "Lagervare"
    ProductFilterInStock = 8,
    ProductFilterStock = 9, // "Varelager (på lager og lagervare)"
    ProductFilterBelowMinimum = 10,
    ProductFilterBelowMinimumVendor = 11,
    ProductFilterOwnProduction = 12,
    ProductFilterUnmarketable = 13, // "Ukurante varer"
    ProductFilterWebShop = 14,
    ProductFilterPackages = 15,
    ProductFilterPopular = 16, // the product table's own filter
    ProductFilterMovedLastYear = 17,
    ProductFilterChooseVendor = 18,
    ProductFilterChooseProducer = 19,
    ProductFilterReceivedToday = 20,
    ProductFilterCount = 21
};
const QStringList &ProductListFilterNames();

// The current product's values the filters of positions 3, 4, 6 and 11 take.
struct ProductFilterRow
{
    int vendor = 0;
    QString group;
};

// The product's id and its place in the list (the columns seekBookmark reads a row's place
// by), the first in the list's order for which the condition holds (a fragment whose "?", if
// any, takes the value): within the list's filter, or among every product.
QString ProductPlaceSql(const Dataset &products, const QString &condition, bool withinFilter);
// Moves ProductTable to that product, found by one SELECT on the stock location's own table.
// Not by reading every row before it: the list is read from that row on, the rows before it
// when they are wanted; with everyProduct the list's filter is cleared by that same read.
// False when there is none (notFound set, the list as it was) or when the search could not be
// made (refused or failed, and said so).
bool MoveToProductWhere(TDatabaseModule *module, const QString &condition, const QVariant &value,
                        bool everyProduct, bool *notFound = nullptr);
// The quick find's product among every product: the first whose product number begins with
// the text, as the quick find compares (case aside).
bool LocateProductByCodeStart(TDatabaseModule *module, const QString &text,
                              bool *notFound = nullptr);

// The filter of a position that needs no question: positions 2 to 4, 6 to 17 and 20 (3, 6 and
// 11 empty without a vendor). Positions 18 and 19 take the chosen company as vendor. Empty for
// the others.
QString ProductListFilterText(int position, const ProductFilterRow &row, const QDate &today);
// "Ingen leverandør er tilknyttet denne varen" (position 6 ends with a full stop).
QString NoVendorText(int position);
// A vendor filter's position: 3, 6 or 11.
bool ProductFilterNeedsVendor(int position);

// The date 366 days before today as the quoted 'year.month.day'.
QString ProductLastYearDate(const QDate &today);
// " AND code1='..'" for each non-empty code field (of six) and " AND standard='..'", then
// with usedLastYear " AND (lastsale>d OR lastorder>d)".
QString ProductExtraConditions(const QStringList &codes, const QString &standard, bool usedLastYear,
                               const QDate &today);
// The list's filter from the fragment and the extra conditions: "(where)" + extra, the
// extra conditions alone without their leading " AND ", or the fragment.
QString CombineProductFilter(const QString &where, const QString &extra);

// All blanks removed, split at the first "-", both parts positive whole numbers.
bool ParseCodeRange(const QString &text, QString *from, QString *to);
// The free-text search: a code range, else the text in the code, text, vendor numbers, EAN,
// internal text or group. Empty for an empty text. The stock list compares the producer's
// number whole (exactProducerNumber).
QString ProductSearchFilter(const QString &typed, bool exactProducerNumber = false);

// Position p (from 1) of the text stands inside a word of lower-case letters (a-z only).
bool IsInsideLowercaseWord(const QString &text, int p);
// Capital Æ, Ø and Å inside lower-case words made small ("StÅl" gives "Stål").
QString FixNordicCapitals(const QString &text);

// A stored selection (a row of productview).
struct ProductSelection
{
    QString group;
    QString from;
    QString to;
    bool favourites = false;
    bool stocked = false;
    bool producerNumbers = false; // the range on vendorid2
    QString noteText;
};
ProductSelection CurrentProductSelection(TDatabaseModule &m);
QString ProductSelectionFilter(const ProductSelection &s);

// Checks a filter against the product table before it is set; false with the server's
// text when it is rejected. *hint (when given) receives the index hint the list reads the
// filter with in its current order (core's DenseIndexWalkHint: the index walked for a filter
// that keeps much of the table, the server's own plan for one that finds few rows), from the
// same statement that checks it.
Result CheckProductFilter(TDatabaseModule &m, const QString &filter, QString *hint = nullptr);

// ---- commands

// Progress of a command over the listed products: rows done and rows in all.
using ProductProgress = std::function<void(int done, int rows)>;

// "Legg til 1 på lager" (+1, last in today) and "Trekk 1 fra lager" (−1, last out today):
// one statement on the stock location's table relative to what it holds, then the row read
// again. Needs the write right on the table.
Result StepProductStock(TDatabaseModule &m, int delta);
// Space in the grid: user_favorite 0 <-> 1, saved.
Result ToggleProductFavourite(TDatabaseModule &m);

// The three statements on every row of the stock location's table, each asked first (the
// question defaults to no). Need the administer right on "product".
enum class StockStatement { BackToCounted, Zero, AsCounted };
QString StockStatementQuestion(StockStatement which);
QString StockStatementSql(StockStatement which, const QString &table, const QDate &today);
Result RunStockStatement(TDatabaseModule &m, StockStatement which);

// The rights a command over every listed product needs (each read and changed), refused once;
// asked before anything is typed or read for it.
bool MayChangeListedProducts();

// "Generer EAN-nummer": every listed product whose EAN is empty or "0" gets its product code
// as EAN; a code the barcode cannot hold gets none and is named in one message after the run
// (also given in *refused).
Result GenerateProductEans(TDatabaseModule &m, const ProductProgress &progress,
                           QStringList *refused = nullptr);
// "Fiks stor ÆØÅ" on the text of every listed product.
Result FixListedNordicCapitals(TDatabaseModule &m, const ProductProgress &progress);
// "Sett dokument.ID på valgte varer" with the typed text: a whole number above 0, else the
// conversion message and nothing changed.
Result SetListedDocumentId(TDatabaseModule &m, const QString &text,
                           const ProductProgress &progress);
// "Rekalkuler alle varer med kroneavrunding": every listed product edited and saved, so that
// the product rules round its price.
Result RoundListedPrices(TDatabaseModule &m, const ProductProgress &progress);
// "Oppdater denne vare fra varetransaksjoner": the last out, last in and first in dates from
// the product's item lines; a product without lines stops being a favourite.
Result UpdateProductDatesFromItems(TDatabaseModule &m);
// The same for every listed product.
Result UpdateListedProductDatesFromItems(TDatabaseModule &m, const ProductProgress &progress);
// "Hent alle til bestilling": each listed product into the open purchase order with the
// count maxstock − instock as it comes out.
Result AddListedProductsToPO(TDatabaseModule &m);
