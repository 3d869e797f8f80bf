#include "trade/Shop.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DeleteRight.h"
#include "core/SettingsStore.h"
#include "core/StatementExemptions.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"
#include "printing/PrintEngine.h"
#include "printing/PrintRegisters.h"
#include "trade/ItemsAdd.h"
#include "trade/ProductSelect.h"

#include <QCryptographicHash>

#include <algorithm>

namespace {

Field itemField(TDatabaseModule *m, const char *name)
{
    return m->ItemsQuery->fieldByName(QString::fromLatin1(name));
}

// A stored text that is no number counts as 0.
double shopNumberOf(const Field &f)
{
    return ParseNumber(f.asString());
}

QString unpaidCondition()
{
    return QStringLiteral("(header IS NULL OR header='')");
}

} // namespace

ShopQuickKey ReadShopQuickKey(int n)
{
    const QString k = QString::number(n);
    ShopQuickKey key;
    key.productCode = RegReadString(QStringLiteral("CashType") + k);
    key.text = RegReadString(QStringLiteral("CashString") + k);
    key.vatCode = int(ParseNumber(RegReadString(QStringLiteral("CashVAT") + k)));
    key.defaultSum = ParseNumber(RegReadString(QStringLiteral("CashDefaultSum") + k));
    key.costPercent = ParseNumber(RegReadString(QStringLiteral("CashCostPercent") + k));
    return key;
}

// ---------------------------------------------------------------- sale numbers

ShopSaleNumber::~ShopSaleNumber()
{
    release();
}

QString ShopSaleNumber::lockName(const QSqlDatabase &db, int number)
{
    // Lock names are server-wide and at most 64 characters long.
    const QString name = QStringLiteral("bv-salg:") + db.databaseName() + QLatin1Char(':') +
            QString::number(number);
    if (name.size() <= 64)
        return name;
    return QStringLiteral("bv-salg:") +
            QString::fromLatin1(
                    QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex());
}

bool ShopSaleNumber::lock(int number)
{
    SqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT GET_LOCK(?, 0)"));
    q.addBindValue(lockName(m_db, number));
    if (!q.exec() || !q.next())
        return true; // no answer: the number is used unheld rather than the sale refused
    m_held = q.value(0).toInt() == 1;
    return m_held;
}

int ShopSaleNumber::take(const QSqlDatabase &db, int floor)
{
    // One round trip in the usual case: the next number, its lock, and the former number let
    // go (a lock taken twice in one session is held until released twice, so taking the same
    // number again keeps it).
    const QString prefix = QStringLiteral("bv-salg:") + db.databaseName() + QLatin1Char(':');
    const bool shortNames = prefix.size() + 11 <= 64;
    const bool wasHeld = m_held && m_db.isOpen() && shortNames;
    const QString former = wasHeld ? lockName(m_db, m_number) : QString();
    if (!wasHeld)
        release();
    m_db = db;
    m_held = false;
    m_number = 0;
    int number = 0;
    // Sent as text: a prepared statement would cost a second round trip for its preparing.
    const QString sql = QStringLiteral("SELECT t.n, ") +
            (shortNames ? QStringLiteral("GET_LOCK(CONCAT(%1, t.n), 0)").arg(SqlText::quote(prefix))
                        : QStringLiteral("0")) +
            (wasHeld ? QStringLiteral(", RELEASE_LOCK(%1)").arg(SqlText::quote(former))
                     : QString()) +
            QStringLiteral(" FROM (SELECT GREATEST(IFNULL(MAX(`usertag`), 0) + 1, %1) AS n "
                           "FROM `items`) t")
                    .arg(floor);
    SqlQuery q(db, &Exempt::Numbering);
    q.setForwardOnly(true);
    if (q.exec(sql) && q.next()) {
        number = q.value(0).toInt();
        if (shortNames && q.value(1).toInt() == 1) {
            m_held = true;
            m_number = number;
            return number;
        }
        ++number; // held by another workstation
    } else {
        number = std::max(HighestShopSaleNumber(db) + 1, floor);
    }
    while (!lock(number))
        ++number;
    m_number = number;
    return number;
}

void ShopSaleNumber::release()
{
    if (m_held && m_db.isOpen()) {
        SqlQuery q(m_db);
        q.prepare(QStringLiteral("SELECT RELEASE_LOCK(?)"));
        q.addBindValue(lockName(m_db, m_number));
        q.exec();
    }
    m_held = false;
    m_number = 0;
}

int HighestShopSaleNumber(const QSqlDatabase &db)
{
    SqlQuery q(db, &Exempt::Numbering);
    if (!q.exec(QStringLiteral("SELECT MAX(`usertag`) FROM `items`")) || !q.next())
        return 0;
    return q.value(0).toInt();
}

// ---------------------------------------------------------------- the sale's lines

// No sale has number 0 (the lines of every document carry it): it selects no line.
static QString saleWhere(int number)
{
    return number > 0 ? QStringLiteral("usertag=") + QString::number(number)
                      : QStringLiteral("1=0");
}

// The item query's selection becomes the sale's lines; false without a module to show them.
static bool selectSale(TDatabaseModule *m, int number)
{
    NewItemsUserTag = number;
    if (!m)
        return false;
    ItemsWhere = saleWhere(number);
    return true;
}

bool ShopSaleLinesSelected(int number)
{
    return ItemsWhere == saleWhere(number);
}

QString ShopDayLinesWhere(const QDate &day)
{
    // Also a line stored with a time of day.
    return QStringLiteral("usertag>0 AND date>='") + day.toString(u"yyyy-MM-dd") +
            QStringLiteral("' AND date<'") + day.addDays(1).toString(u"yyyy-MM-dd") +
            QLatin1Char('\'');
}

void ShowShopSale(TDatabaseModule *m, int number)
{
    if (selectSale(m, number))
        m->ReopenItemsQuery();
}

void ShowNewShopSale(TDatabaseModule *m, int number)
{
    if (selectSale(m, number))
        m->ReopenItemsQueryKnownEmpty();
}

double ShopSaleTotal(TDatabaseModule *m)
{
    if (!m || !m->ItemsQuery->isActive())
        return 0;
    Dataset *items = m->ItemsQuery;
    const Field sumVat = itemField(m, "sumVAT");
    double total = 0;
    const int rows = items->recordCount();
    for (int row = 0; row < rows; ++row)
        total += items->valueAt(row, sumVat.index()).toDouble();
    return total;
}

ShopKeyStep ShopQuickKeyAdd(TDatabaseModule *m, int n, const QString &entry, double *lineSum)
{
    const ShopQuickKey key = ReadShopQuickKey(n);
    double amount = 0;
    double count = 1;
    const qsizetype star = entry.indexOf(QLatin1Char('*'));
    if (star >= 0) {
        amount = ParseNumber(entry.left(star));
        if (!TryParseNumber(entry.mid(star + 1).trimmed(), &count)) {
            Prompt::refuse(QStringLiteral("Antall må være et tall."));
            return ShopKeyStep::BadCount;
        }
    } else {
        amount = ParseNumber(entry);
    }
    if (amount == 0)
        amount = key.defaultSum;
    if (amount == 0 || !m)
        return ShopKeyStep::Nothing;

    Dataset *items = m->ItemsQuery;
    if (!items->isActive() || !items->append())
        return ShopKeyStep::Failed;
    itemField(m, "producttext").setAsString(key.text);
    itemField(m, "productcode").setAsString(key.productCode);
    itemField(m, "VATcode").setAsInteger(key.vatCode);
    const double price = amount / (VatPercent(key.vatCode) + 100) * 100;
    itemField(m, "price").setAsFloat(price);
    itemField(m, "itemcount").setAsFloat(count);
    if (key.costPercent > 0)
        itemField(m, "cost").setAsFloat(price / (key.costPercent + 100) * 100);
    const Result posted = items->post();
    if (!posted) {
        items->cancel();
        if (!posted.message().isEmpty())
            Prompt::error(posted.message());
        return ShopKeyStep::Failed;
    }
    if (lineSum)
        *lineSum = shopNumberOf(itemField(m, "sumVAT"));
    return ShopKeyStep::Added;
}

bool ShopAddByEan(TDatabaseModule *m, const QString &ean)
{
    if (!m || ean.trimmed().isEmpty())
        return false;
    bool notFound = false;
    if (!LocateAnyProductByEan(m, ean.trimmed(), &notFound)) {
        // A code the reader got wrong, or a product not registered: the cashier hears of it,
        // told what was looked for (a product number typed is no EAN).
        if (notFound)
            Prompt::message(QStringLiteral("Ingen vare har EAN-koden %1.").arg(ean.trimmed()),
                            QString(), MessageKind::Warning);
        return false;
    }
    return bool(m->AddProductToItems(1, true));
}

// ---------------------------------------------------------------- payment and receipt

Result ShopSaleAllowed()
{
    if (!InsertAllowed(QStringLiteral("items")) || !WriteAllowed(QStringLiteral("items")))
        return Result::failure(QString());
    return TDatabaseModule::StockChangeAllowed();
}

Result ShopPay(TDatabaseModule *m, int paymentKind)
{
    if (!HasWriteRight(QStringLiteral("items"))) {
        const QString refused =
                QStringLiteral("Du har ikke skriverett til varelinjer. Salget er ikke betalt.");
        Prompt::refuse(refused);
        return Result::refusal(refused);
    }
    if (!m)
        return Result::failure(QString());
    return m->DeliverShopItems(paymentKind);
}

Result ShopPrintReceipt(TDatabaseModule *m, int number, bool withTitle, bool salePaid)
{
    if (!m)
        return Result::success();
    // The receipt claims a sale, its sum and its payment: it is that sale's lines, read by its
    // number, never what another read left in the item query (the cash report's day).
    if (number > 0) {
        selectSale(m, number);
        // Without the read right on the lines the refusal has been shown.
        if (!m->ReopenItemsQuery())
            return Result::refusal(QString());
    }
    if (number <= 0 || !m->ItemsQuery->isActive() || m->ItemsQuery->isEmpty()) {
        const QString none = number > 0
                ? QStringLiteral("Kassetransaksjon nr. %1 har ingen varelinjer. Det er ingen "
                                 "kvittering å skrive ut.")
                          .arg(number)
                : QStringLiteral("Det er ingen kassetransaksjon å skrive ut kvittering for.");
        Prompt::message(none, QString(), MessageKind::Information);
        return Result::refusal(none);
    }
    if (withTitle)
        PrintTitle = QStringLiteral("KVITTERING");
    PrintLayoutProc = PrintReceipt;
    UseSmallPrinter = true;
    // A receipt that does not print is told of in the print's one box, with what became of the
    // sale.
    PrintEngine::runPrintJobNoting(
            salePaid ? QStringLiteral("Salget er betalt og lagret. Kvitteringen kan skrives ut "
                                      "på nytt med kopiknappen.")
                     : QString());
    UseSmallPrinter = false;
    return PrintEngine::lastJobResult();
}

bool ShopSaleHasUnpaidLines(TDatabaseModule *m)
{
    if (!m || !m->ItemsQuery->isActive())
        return false;
    Dataset *items = m->ItemsQuery;
    const Field header = itemField(m, "header");
    const int rows = items->recordCount();
    for (int row = 0; row < rows; ++row) {
        if (items->valueAt(row, header.index()).toString().isEmpty())
            return true;
    }
    return false;
}

Result ShopDeleteUnpaidLines(TDatabaseModule *m, int number)
{
    if (!m)
        return Result::success();
    ItemsWhere = QStringLiteral("usertag=") + QString::number(number) + QStringLiteral(" AND ") +
            unpaidCondition();
    m->ReopenItemsQuery();
    const Result deleted = m->DeleteAllItems();
    ShowShopSale(m, number);
    return deleted;
}
