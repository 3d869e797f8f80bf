#pragma once

// Counter sales: the item lines of table items that carry one sale number in usertag and no
// document id. The two sale windows (the touch cash register and the keyboard sale window)
// bind these steps to their keys.

#include "platform/Result.h"

#include <QDate>
#include <QSqlDatabase>
#include <QString>

class TDatabaseModule;

// The quick keys 1 to 14, each five settings ("CashType" + n, ...) written as text.
constexpr int ShopQuickKeyCount = 14;
struct ShopQuickKey
{
    QString productCode; // "CashType"
    QString text; // "CashString"
    int vatCode = 0; // "CashVAT"
    double defaultSum = 0; // "CashDefaultSum"
    double costPercent = 0; // "CashCostPercent"
};
ShopQuickKey ReadShopQuickKey(int n);

// A sale number held for the window that has the sale open. Numbers are handed out by
// several workstations at once: the number is held by a named database lock while its sale
// is open, and a number another workstation holds is passed over.
class ShopSaleNumber
{
public:
    ShopSaleNumber() = default;
    ~ShopSaleNumber();
    ShopSaleNumber(const ShopSaleNumber &) = delete;
    ShopSaleNumber &operator=(const ShopSaleNumber &) = delete;

    // The first number from the larger of the highest usertag + 1 and floor that no other
    // workstation holds; it is held from now on (the number held before is let go).
    int take(const QSqlDatabase &db, int floor);
    void release();
    int number() const { return m_number; }

private:
    static QString lockName(const QSqlDatabase &db, int number);
    bool lock(int number);

    QSqlDatabase m_db;
    int m_number = 0;
    bool m_held = false;
};

// The highest usertag of all item lines (0 when none).
int HighestShopSaleNumber(const QSqlDatabase &db);

// NewItemsUserTag := number; ItemsQuery shows that sale's lines (none for 0: no sale).
void ShowShopSale(TDatabaseModule *m, int number);
// The same for a number ShopSaleNumber::take has just given: above every line's usertag and
// held, so no line carries it yet, and the empty sale is shown without reading.
void ShowNewShopSale(TDatabaseModule *m, int number);
// Whether the item query is built to select the lines of that one sale (none for 0): the read
// of the sale window showing it. A selection of several sales (the cash report's, "I DAG") is
// no sale window's sale.
bool ShopSaleLinesSelected(int number);
// The selection of every sale line of the day (the keyboard sale window's "I DAG").
QString ShopDayLinesWhere(const QDate &day);
// The sum of sumVAT over the lines ItemsQuery shows.
double ShopSaleTotal(TDatabaseModule *m);

enum class ShopKeyStep {
    Added,
    Nothing, // no amount typed and no default sum: nothing happens
    BadCount, // the count after "*" is no number: a message has been shown
    Failed, // the line could not be saved: shown already
};
// Quick key n with the entry field's text ("amount", "amount*count", "*count" or empty).
// On Added, *lineSum is the new line's sumVAT.
ShopKeyStep ShopQuickKeyAdd(TDatabaseModule *m, int n, const QString &entry, double *lineSum);
// Enter in the entry field: the product whose EAN is the text, one unit; false when no
// product carries it (a message says that no product has that EAN).
bool ShopAddByEan(TDatabaseModule *m, const QString &ean);

// Whether the user may sell: a sale's lines are added, then paid and taken from stock, so a new
// sale needs the insert and write rights on the lines and the right to change stock. Refused
// once, before a sale number is taken or a line stored.
Result ShopSaleAllowed();

// Payment by cash (1) or card (2) of the lines ItemsQuery shows: every undelivered line is
// delivered and stamped with the kind in one transaction. Without the write right on items
// the payment is refused with a message.
Result ShopPay(TDatabaseModule *m, int paymentKind);
// The receipt of the sale with that number on the receipt printer: its lines are read again by
// the number (ItemsQuery shows the sale afterwards), whatever the item query showed before.
// A sale without lines (or number 0) prints nothing and is told of once. withTitle sets the
// print title "KVITTERING". A receipt that does not print is told of once (with salePaid: that
// the sale is paid and stored); the failure carries the reason.
Result ShopPrintReceipt(TDatabaseModule *m, int number, bool withTitle, bool salePaid = false);
// Whether the shown sale has lines not yet paid (an empty header).
bool ShopSaleHasUnpaidLines(TDatabaseModule *m);
// Deletes the unpaid lines of the sale in one transaction; ItemsQuery shows the sale after.
Result ShopDeleteUnpaidLines(TDatabaseModule *m, int number);
