#pragma once

#include "platform/Result.h"

#include <QString>

class Dataset;
class TDatabaseModule;

// The product codes already used on item lines (the picker of "Hent vare" and of the order
// grid's code column), and the two product searches of "Hent vare".

// The picker's answer (empty when cancelled) and the condition ProductMiniQuery was last
// opened on.
extern QString PickedProductCode;
extern QString PickProductCondition;

// "select productcode, producttext from items where " + the condition, lines without a code
// and hour lines (unit "TIM") left out, one row per code in code order. The condition is one
// the program builds from a link column and an id (ItemsLinkCondition), never typed text.
QString ProductPickSql(const QString &condition);
// "orderid=12", "projectid=3", "subprojectid=5".
QString ItemsLinkCondition(const QString &linkColumn, int id);
// Opens ProductMiniQuery on the condition; a query already open on that condition is kept
// as it is. Without the read right on item lines: refused (shown), a failure with no message.
Result OpenProductPick(TDatabaseModule *module, const QString &condition);

// Puts ProductTable on the product with exactly this product number, among every product:
// the list's filter is cleared by the same read that reads the list from that product on, so
// no filter the list's filter box does not show is left behind. False when there is none (the
// list as it was).
bool LocateProductByCode(TDatabaseModule *module, const QString &productCode);
// Moves ProductTable to the first of its rows whose EAN code is exactly the text (a barcode
// scan); its filter stays. The product is found by one SELECT on the table of the current
// stock location, not by searching the dataset. An empty text finds nothing.
bool LocateProductByEan(TDatabaseModule *module, const QString &ean);
// The same among every product (a scan in "Hent vare"): a filter in force is cleared by the
// read that reads the list from the product found; an EAN no product carries leaves the list
// as it was. notFound, when given, tells a search that found nothing from one that could not
// be made (refused or failed, and said so).
bool LocateAnyProductByEan(TDatabaseModule *module, const QString &ean, bool *notFound = nullptr);
// Its SELECT over the table the dataset shows, the EAN bound as its one parameter.
QString ProductByEanSql(const Dataset &products);
