#pragma once

// The work of the stock locations, the stock list's figures, the price updates and the
// package costs that needs no window. Every statement runs on the table ProductTable has
// open (the location in use), named in backticks, with every value bound.

#include "platform/Result.h"

#include <QString>
#include <QStringList>
#include <QVariantList>

class TDatabaseModule;

// ---- stock locations (1 to 6)

constexpr int StockLocationCount = 6;
// "ProductLocationName_" n; location 1 "Lager" when empty.
QString StockLocationName(int n);
// Location 1 is always "product"; the others "ProductLocationTable_" n as stored.
QString StockLocationTable(int n);
// "Tabellen <navn> er ikke en gyldig lagertabell. Varelageret er ikke byttet."
QString RefusedLocationText(const QString &name);
// The name of the location whose table this is, or the table's name when it has none.
QString StockLocationNameOfTable(const QString &tableName);
// "Velg": ProductTable reopened on the table. A name that fails the check is shown and
// nothing changes. "LastProductTable" names the table in use afterwards in both cases. While a
// row is being edited nothing changes either (one message). The cards on a product of the
// location left close, with one message that names it.
Result SwitchProductLocation(TDatabaseModule &m, const QString &tableName);
// The copy window's lists: "product", then the checked tables of locations 2 to 6.
QStringList ProductUpdateTables(TDatabaseModule &m);

enum class ProductUpdateBy { Code, Group };
// "Oppdater": the target's rows of the same code get the source's codes, prices and
// vendors; *changed receives the rows the server changed.
Result UpdateLocationProducts(TDatabaseModule &m, const QString &from, const QString &to,
                              ProductUpdateBy by, const QString &value, int *changed = nullptr);
// "Kopier": the source's products the target lacks are added (in one transaction);
// *existing counts those the target held already.
Result CopyLocationProducts(TDatabaseModule &m, const QString &from, const QString &to,
                            ProductUpdateBy by, const QString &value, int *copied, int *existing);
// "<n> varer kopiert, <m> fantes fra før."
QString CopyResultText(int copied, int existing);
// "Backup": the table dumped to folder/table.sql; *file receives the path.
// Needs R on the table dumped (a stock location's by the rights on the products).
Result BackupLocationTable(TDatabaseModule &m, const QString &tableName, const QString &folder,
                           QString *file = nullptr);
// Whether the user may read the table a backup would dump: the one refusal otherwise, told
// before a folder is asked for.
bool MayBackUpTable(const QString &tableName);

// ---- the stock status

struct StockStatusFigures
{
    qint64 all = 0; // "Varer i vareregisteret"
    qint64 favourites = 0;
    qint64 inStock = 0; // "Varer på lager"
    qint64 stockItems = 0; // "Lagervare"
    double stockCost = 0; // "Kostpris varelager"
    double stockValue = 0; // "Varelagerverdi"
    double stockSales = 0; // "Salgsverdi varelager"
    double stockWeight = 0; // "Vekt varelager"
    qint64 selected = 0; // "Varer i filterutvalg"
    double selectedCost = 0;
    double selectedWeight = 0;
};
// The figures of the table in use; the selection is the rows of the filter fragment given.
Result ReadStockStatus(TDatabaseModule &m, const QString &filter, StockStatusFigures *figures);

// ---- consumption

// The document kind columns of the consumption window ("" for every kind).
bool IsProductCountKind(const QString &kind);
// The query over the item lines of PeriodFrom to PeriodTo (the last day whole), with the
// two dates as parameters ":fra" and ":til".
QString ProductCountSql(const QString &kind, const QString &sortColumn);
// Rebuilds and opens ProductCountQuery over the period from to to (year.month.day texts;
// PeriodFrom and PeriodTo when not given); an unknown kind or sort column is refused. Without
// the read right on item lines: refused (shown), the query closed, a failure with no message.
Result BuildProductCountQuery(TDatabaseModule &m, const QString &kind, const QString &sortColumn,
                              const QString &from = QString(), const QString &to = QString());

// ---- price updates

struct PriceUpdate
{
    bool cost = false; // "Juster innpris (%)"
    bool discount = false;
    bool directCost = false;
    bool freight = false;
    bool addPercent = false;
    bool addSum = false;
    bool vatCode = false;
    QString costText, discountText, directCostText, freightText, addPercentText, addSumText,
            vatCodeText;
    bool byGroup = false; // "Gjelder varegruppe"
    QString group;
    bool byVendor = false; // "Gjelder leverandør"
    int vendorId = 0;
};
struct BoundStatement
{
    QString sql; // empty when there is nothing to run
    QVariantList values;
    QString text() const; // the statement with its values written in, for the log
};
BoundStatement PriceUpdateStatement(const QString &table, const PriceUpdate &update);
// Runs the statement and logs "PRISJUSTERING: " with it; nothing without a value ticked.
Result RunPriceUpdate(TDatabaseModule &m, const PriceUpdate &update);
// "Prisjustering på vekt": cost := weight × price per kg for the group's weighed products,
// then every price recomputed. A text that reads as 0 (or no number) does nothing.
Result RunWeightPrice(TDatabaseModule &m, const QString &group, const QString &perKgText);

// ---- packages

// The package's parts priced from the location in use, the package's cost their sum and its
// price from that cost (kept when "Lås utpris"), in one transaction.
Result RefreshPackageCost(TDatabaseModule &m, int packageId);

// ---- stock of the open document's lines at every location

struct ItemStockQuery
{
    QString sql;
    QStringList titles; // the column titles: varenr, tekst, antall, then the locations
};
ItemStockQuery BuildItemStockQuery(TDatabaseModule &m);
