// Row rules of products, item lines, invoices and accounting entries, and the VAT rates.

#include "core/DataUnit.h"

#include "core/BasicRoutines.h"
#include "core/DataUnitPrivate.h"
#include "core/DocumentTotalsCheck.h"
#include "core/HeldLines.h"
#include "core/LogonState.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlText.h"
#include "platform/TransactionScope.h"

#include <QPointer>
#include <QTimer>

#include <cmath>
#include <memory>

using namespace DataUnitRows;

namespace {

// The transaction a line write of the item query opens when none is open, so that the check of
// its document's state and the write stand or fall together. Ended by the write's after-step,
// or, when the write stopped without one (a delete the server refused), once control returns
// to the event loop.
class LineWriteTransaction : public QObject
{
public:
    LineWriteTransaction(Dataset *items, const QSqlDatabase &db)
        : QObject(items), m_scope(std::make_unique<TransactionScope>(db))
    {
        setObjectName(QStringLiteral("LineWriteTransaction"));
        QTimer::singleShot(0, this, [this] { finish(false); });
    }
    bool isActive() const { return m_scope && m_scope->isActive(); }
    void finish(bool commit)
    {
        if (!m_scope)
            return;
        if (commit)
            m_scope->commit();
        else
            m_scope->rollback();
        m_scope.reset();
        deleteLater();
    }

private:
    std::unique_ptr<TransactionScope> m_scope;
};

LineWriteTransaction *openLineWrite(Dataset &items)
{
    for (auto *t :
         items.findChildren<LineWriteTransaction *>(QString(), Qt::FindDirectChildrenOnly))
        if (t->isActive())
            return t;
    return nullptr;
}

} // namespace

void DataUnitRows::finishLineWrite(Dataset &items, bool commit)
{
    if (LineWriteTransaction *t = openLineWrite(items))
        t->finish(commit);
}

// A post or delete of a line of the document the item query holds: its state is read under the
// lock of its head row in the same transaction as the write. Changed by another workstation
// since the card read it, the write stops, the user is told, and the card reads again what is
// stored.
namespace {

void guardHeldLineWrite(TDatabaseModule &m, Dataset &items)
{
    TradeKind kind = TradeKind::Order;
    int documentId = 0;
    if (&items != m.ItemsQuery || !HeldLinesDocument(&kind, &documentId))
        return;
    const QSqlDatabase db = m.MyConnection;
    // Only orders and invoices change state under their lines; the others need the rights
    // alone.
    const bool locks = kind == TradeKind::Order || kind == TradeKind::Invoice;
    LineWriteTransaction *own = nullptr;
    if (locks && !TransactionScope::inTransaction(db)) {
        own = new LineWriteTransaction(&items, db);
        if (!own->isActive()) {
            own->finish(false);
            own = nullptr;
        }
    }
    // The status the card read its document with, when it shows that document.
    Dataset *head = kind == TradeKind::Order ? m.OrderTable : m.InvoiceTable;
    QString readStatus;
    if (locks && currentId(head) == documentId && head->state() != Dataset::State::Insert) {
        const Field status = head->findField(QStringLiteral("status"));
        if (status.isValid())
            readStatus = status.oldValue().toString();
    }
    // The line as it was read: an order's line that has gone to an invoice since is closed.
    qint64 lineId = 0;
    qint64 readInvoiceId = 0;
    if (items.state() != Dataset::State::Insert) {
        const Field id = items.findField(QStringLiteral("id"));
        const Field invoice = items.findField(QStringLiteral("invoiceid"));
        lineId = id.isValid() ? id.asLargeInt() : 0;
        readInvoiceId = invoice.isValid() ? invoice.oldValue().toLongLong() : 0;
    }
    QString refusal;
    const Result read = HeldLinesRefusal(db, true, &refusal, readStatus, lineId, readInvoiceId);
    if (read && refusal.isEmpty())
        return;
    const QString text = read ? refusal : read.message();
    if (!own && TransactionScope::inTransaction(db))
        // The work that holds the transaction rolls back, reads the lines again and tells.
        throw DatasetError(text);
    if (own)
        own->finish(false);
    if (!read)
        LogLine(QStringLiteral("FEIL: ") + read.detail());
    Prompt::message(text, QString(), MessageKind::Warning);
    QTimer::singleShot(0, &m, [module = QPointer<TDatabaseModule>(&m), kind] {
        if (!module)
            return;
        if (module->ItemsQuery->isEditing())
            module->ItemsQuery->cancel();
        module->ReopenItemsQuery();
        Dataset *head = kind == TradeKind::Order ? module->OrderTable : module->InvoiceTable;
        if (head->isActive() && !head->isEditing())
            head->refreshRecord();
    });
    Dataset::abort();
}

} // namespace

double VatPercent(int vatCode)
{
    switch (vatCode) {
    case 1:
        return 15.0;
    case 2:
        return 12.0;
    case 3:
        return 8.0;
    case 4:
        return 0.0;
    default:
        return 25.0;
    }
}

QDate CalcDueDate(const QString &dateText, const QString &paymentTerm)
{
    const QDate date = ParseDateTimeText(dateText).date();
    if (!date.isValid())
        throw ConvertError(QStringLiteral("'%1' er ikke en gyldig dato").arg(dateText));
    if (paymentTerm.isEmpty()) {
        Prompt::message(QStringLiteral("Antall dager til forfall er ikke satt i fakturaoppsett"));
        return date;
    }
    if (paymentTerm == QLatin1String("Kontant") || paymentTerm == QStringLiteral("Omgående"))
        return date;
    // "7 dager", "14 dager": the days are the number before the first blank.
    int digits = 0;
    if (paymentTerm.size() > 2 && paymentTerm.at(1) == QLatin1Char(' '))
        digits = 1;
    else if (paymentTerm.size() > 3 && paymentTerm.at(2) == QLatin1Char(' '))
        digits = 2;
    if (digits > 0) {
        bool ok = false;
        const int days = paymentTerm.left(digits).toInt(&ok);
        if (ok)
            return date.addDays(days);
    }
    return date;
}

// The computed price with the krone rounding in force: with both switches a multiple of 4
// stays and anything else goes up to the next multiple of 4 above its whole kroner; with
// "KroneAvrunding" alone a price with øre goes up to the next whole krone.
static double roundProductPrice(double price)
{
    if (!RoundPriceToKrone)
        return price;
    // Amounts computed in floating point land a hair off whole kroner (119 as 119.0000000001).
    const double cents = std::round(price * 10000.0) / 10000.0;
    const double whole = std::floor(cents);
    const bool hasFraction = cents != whole;
    if (RoundPriceToKrone4) {
        const qint64 w = qint64(whole);
        if (!hasFraction && w % 4 == 0)
            return double(w);
        return double((w / 4 + 1) * 4);
    }
    return hasFraction ? whole + 1 : whole;
}

// Refuses, with a message, the post of a row whose column is empty.
static void refuseEmpty(Dataset &ds, const char *column, const QString &caption,
                        const QString &what)
{
    if (!field(ds, column).asString().trimmed().isEmpty())
        return;
    Prompt::error(QStringLiteral("%1 må fylles ut. %2 er ikke lagret.").arg(caption, what));
    Dataset::abort();
}

static void requireText(Dataset *table, const char *column, const QString &caption,
                        const QString &what)
{
    table->setHandler(Dataset::BeforePost, [column, caption, what](Dataset &ds) {
        refuseEmpty(ds, column, caption, what);
    });
}

static void productBeforePost(Dataset &ds)
{
    refuseEmpty(ds, "productcode", QStringLiteral("Varenummer"), QStringLiteral("Varen"));
    const double enteredPrice = field(ds, "price").asFloat();
    if (field(ds, "value").asFloat() == 0)
        field(ds, "value").setAsFloat(100);
    const double cost = field(ds, "cost").asFloat();
    const double realCost = cost - cost / 100 * field(ds, "discount").asFloat() +
            field(ds, "freight").asFloat() + field(ds, "direct_cost").asFloat();
    field(ds, "real_cost").setAsFloat(realCost);
    const double addSum = field(ds, "addsum").asFloat();
    const double addPercent = field(ds, "addpercent").asFloat();
    double computed = cost;
    if (addSum != 0 || addPercent != 0)
        computed = realCost + addSum + realCost / 100 * addPercent;
    computed = roundProductPrice(computed);
    int usertag = field(ds, "usertag").asInteger();
    // A sale price typed in this edit is the business's own: kept, and locked so that the
    // formula (here and in the recalculations) leaves it, rather than replaced by what the
    // purchase price gives (0.00 for a new product without one).
    const Field priceField = field(ds, "price");
    const bool typed = ds.state() == Dataset::State::Insert
            ? !priceField.isNull() && enteredPrice != 0
            : priceField.oldValue().isNull() || enteredPrice != priceField.oldValue().toDouble();
    if (usertag == 0 && typed && !priceField.isNull() && enteredPrice != computed) {
        usertag = 1;
        field(ds, "usertag").setAsInteger(1);
    }
    const double price = usertag != 0 ? enteredPrice : computed;
    field(ds, "price").setAsFloat(price);
    field(ds, "user").setAsInteger(CurrentUserId);
    field(ds, "usergroup").setAsInteger(CurrentGroupId);
    if (field(ds, "minstock").asFloat() > field(ds, "maxstock").asFloat())
        field(ds, "maxstock").setValue(field(ds, "minstock").value());
    NewProductUnit = field(ds, "piece").asString();
    NewProductGroup = field(ds, "productgroup").asString();
    NewProductAddPercent = addPercent;
    if (realCost != ProductRealCostBeforeEdit || price != ProductPriceBeforeEdit)
        field(ds, "lastpriceupdate").setAsDate(QDate::currentDate());
    if (field(ds, "recalc_id").asInteger() != 1)
        field(ds, "recalc_id").setAsInteger(0);
    if (usertag != 1)
        field(ds, "usertag").setAsInteger(0);
    NewProductVendor = field(ds, "vendor").asInteger();
}

static void itemNewRecord(Dataset &ds)
{
    setOwner(ds);
    field(ds, "date").setAsDate(QDate::currentDate());
    field(ds, "VATcode").setAsInteger(DefaultVatCode);
    field(ds, "itemremain").setAsFloat(0);
    field(ds, "itemdelivered").setAsFloat(0);
    field(ds, "usertag").setAsInteger(NewItemsUserTag);
    field(ds, "mark").setAsString(QString());
    // A line of a cash sale belongs to the sale only, not to the documents open meanwhile.
    if (NewItemsUserTag == 0) {
        field(ds, "orderid").setAsInteger(CurrentOrderId);
        field(ds, "poid").setAsInteger(CurrentPOId);
        field(ds, "offerid").setAsInteger(CurrentOfferId);
        field(ds, "invoiceid").setAsInteger(CurrentInvoiceId);
        field(ds, "projectid").setAsInteger(CurrentProjectId);
        field(ds, "subprojectid").setAsInteger(CurrentSubProjectId);
        field(ds, "assetid").setAsInteger(CurrentAssetId);
    }
}

// A line saved by itself (a count or price changed in the grid, one line added) is checked
// against its documents' totals before it is written; work that writes lines in a transaction
// has each document's totals checked once, before it commits (a check a line would make a long
// paste slow).
static void checkTotalsBeforePost(Dataset &ds)
{
    const QSqlDatabase db = ds.database();
    const QList<TradeDocument> documents = TradeDocumentsOf(ds);
    if (TransactionScope::inTransaction(db)) {
        CheckDocumentTotalsBeforeCommit(db, documents);
        return;
    }
    PendingItemLine line;
    line.id = ds.state() == Dataset::State::Insert ? 0 : field(ds, "id").asInteger();
    line.price = field(ds, "price").asFloat();
    line.count = field(ds, "itemcount").asFloat();
    line.discount = field(ds, "discount").asFloat();
    line.cost = field(ds, "cost").asFloat();
    line.weight = field(ds, "weight").asFloat();
    line.vatCode = field(ds, "VATcode").asInteger();
    line.productCode = field(ds, "productcode").asString();
    line.group = field(ds, "customerorder").asString();
    const Result r = CheckDocumentTotals(db, documents, &line);
    if (r)
        return;
    LogLine(QStringLiteral("FEIL: ") + r.message() +
            (r.detail().isEmpty() ? QString()
                                  : QStringLiteral(" (") + r.detail() + QLatin1Char(')')));
    // A read that failed (the server gone) leaves the saying to the post, which fails alike.
    if (!r.detail().isEmpty())
        return;
    Prompt::error(r.message());
    Dataset::abort();
}

static void itemBeforePost(Dataset &ds)
{
    checkTotalsBeforePost(ds);
    const double price = field(ds, "price").asFloat();
    const double count = field(ds, "itemcount").asFloat();
    field(ds, "sum").setAsFloat((price - price / 100 * field(ds, "discount").asFloat()) * count);
    field(ds, "sumcost").setAsFloat(field(ds, "cost").asFloat() * count);
    CurrentItemMark = field(ds, "mark").asString();
    field(ds, "itemremain").setAsFloat(count - field(ds, "itemdelivered").asFloat());
}

static void itemCalcFields(Dataset &ds)
{
    try {
        const double vat = VatPercent(field(ds, "VATcode").asInteger());
        const double price = field(ds, "price").asFloat();
        const double sum = field(ds, "sum").asFloat();
        field(ds, "priceVAT").setAsFloat(price + price / 100 * vat);
        field(ds, "sumVAT").setAsFloat(sum + sum / 100 * vat);
    } catch (const std::exception &) {
        LogLine(QStringLiteral("FEIL: ItemsQueryCalcFields O=") + QString::number(CurrentOrderId));
    }
}

void TDatabaseModule::installRowRules()
{
    // Products
    ProductTable->addCalculatedField(QStringLiteral("PriceInclVAT"), FieldType::Float);
    // The product's amounts are kept as floating numbers: every list shows them in kroner
    // and øre, as the amounts kept as DECIMAL show theirs.
    for (const char *amount : {"PriceInclVAT", "price", "cost", "currencycost", "freight", "addsum",
                               "direct_cost", "real_cost"})
        ProductTable->setDisplayDecimals(QString::fromLatin1(amount), 2);
    ProductTable->setHandler(Dataset::OnNewRecord, [](Dataset &ds) {
        setOwner(ds);
        field(ds, "value").setAsFloat(100);
        field(ds, "web").setAsInteger(0);
        field(ds, "sale").setAsInteger(0);
        field(ds, "user_favorite").setAsInteger(0);
        field(ds, "lastpriceupdate").setAsDate(QDate::currentDate());
        field(ds, "ownproduction").setAsInteger(0);
        field(ds, "piece").setAsString(NewProductUnit);
        field(ds, "productgroup").setAsString(NewProductGroup);
        field(ds, "addpercent").setAsFloat(NewProductAddPercent);
        field(ds, "addsum").setAsFloat(0);
        field(ds, "vatcode").setAsInteger(0);
        for (const char *name :
             {"instock", "insale", "inorder", "direct_cost", "freight", "discount"})
            field(ds, name).setAsFloat(0);
        field(ds, "recalc_id").setAsInteger(0);
        field(ds, "vendor").setAsInteger(NewProductVendor);
    });
    ProductTable->setHandler(Dataset::BeforeEdit, [](Dataset &ds) {
        ProductPriceBeforeEdit = field(ds, "price").asFloat();
        ProductRealCostBeforeEdit = field(ds, "real_cost").asFloat();
    });
    ProductTable->setHandler(Dataset::BeforePost, productBeforePost);
    ProductTable->setHandler(Dataset::OnCalcFields, [](Dataset &ds) {
        const double price = field(ds, "price").asFloat();
        field(ds, "PriceInclVAT")
                .setAsFloat(price + price / 100 * VatPercent(field(ds, "vatcode").asInteger()));
    });
    setDeleteHandler(ProductTable, [](Dataset &ds) {
        if (ConfirmItemDelete &&
            !Prompt::askYesNo(QStringLiteral("Vil du slette dette produktet fra varelisten (") +
                                      ds.tableName() + QStringLiteral(")?"),
                              false))
            Dataset::abort();
    });

    // Item lines, through either item query
    for (Dataset *items : {ItemsQuery, ItemsQuery2}) {
        items->addCalculatedField(QStringLiteral("priceVAT"), FieldType::Float);
        items->addCalculatedField(QStringLiteral("sumVAT"), FieldType::Float);
        items->setHandler(Dataset::OnNewRecord, itemNewRecord);
        items->setHandler(Dataset::BeforePost, [this](Dataset &ds) {
            itemBeforePost(ds);
            guardHeldLineWrite(*this, ds);
        });
        items->setHandler(Dataset::OnPostError, [](Dataset &ds) { finishLineWrite(ds, false); });
        items->setHandler(Dataset::OnCalcFields, itemCalcFields);
        setDeleteHandler(items, [this](Dataset &ds) {
            if (ConfirmItemDelete &&
                !Prompt::askYesNo(QStringLiteral("Slette denne varelinjen?"), false))
                Dataset::abort();
            guardHeldLineWrite(*this, ds);
            // What the line took from stock (or put into it) goes back.
            const double volume = field(ds, "volume").asFloat();
            if (volume <= 0)
                return;
            QString sign;
            if (CurrentOrderId != 0 || CurrentInvoiceId != 0)
                sign = QStringLiteral("+");
            else if (CurrentPOId != 0)
                sign = QStringLiteral("-");
            else
                return;
            const QString code = field(ds, "productcode").asString();
            if (!ExecuteSQL(QStringLiteral("UPDATE ") +
                            SqlText::quoteIdentifier(ProductTable->tableName()) +
                            QStringLiteral(" SET instock=instock") + sign +
                            QString::number(volume, 'f', 4) +
                            QStringLiteral(" WHERE productcode=") + SqlText::quote(code)) &&
                TransactionScope::inTransaction(MyConnection) && !openLineWrite(ds))
                // Work that deletes lines in one transaction (all lines of a document) is
                // undone rather than losing what a line took from stock.
                throw DatasetError(
                        QStringLiteral("Kunne ikke legge varen %1 tilbake på lager.").arg(code));
        });
    }

    // Invoices
    InvoiceTable->addCalculatedField(QStringLiteral("SumInclVAT"), FieldType::Float);
    InvoiceTable->setHandler(Dataset::OnNewRecord, [](Dataset &ds) {
        try {
            const QDate today = QDate::currentDate();
            const QString terms = RegReadString(QStringLiteral("FakturaDager"));
            setOwner(ds);
            field(ds, "orderdate").setAsDate(today);
            field(ds, "userid").setAsInteger(CurrentUserId);
            field(ds, "status").setAsString(QStringLiteral("Ikke fakturert"));
            field(ds, "ordernumber").setAsInteger(LastInvoiceNumber + 1);
            field(ds, "department").setAsString(UserDepartment);
            field(ds, "vatcode").setAsInteger(0);
            field(ds, "payment").setAsString(terms);
            field(ds, "deliverydate").setAsDate(today);
            field(ds, "paymentdate").setAsDate(CalcDueDate(DateText(today), terms));
            field(ds, "currency").setAsString(QStringLiteral("NOK"));
            if (ProjectFilterId > 0)
                field(ds, "projectid").setAsInteger(ProjectFilterId);
            field(ds, "object_tag").setAsInteger(0);
        } catch (const std::exception &e) {
            LogLine(QStringLiteral("FEIL: ") + QString::fromUtf8(e.what()));
            Prompt::message(QStringLiteral("Feil før insetting av faktura"), QString(),
                            MessageKind::Error);
        }
    });
    InvoiceTable->setHandler(Dataset::OnCalcFields, [](Dataset &ds) {
        field(ds, "SumInclVAT")
                .setAsFloat(field(ds, "ordertotal").asFloat() + field(ds, "orderVAT").asFloat());
    });
    // Only an invoice that was never sent may go; the others are part of the accounts.
    setDeleteHandler(InvoiceTable, [](Dataset &ds) {
        if (field(ds, "status").asString() != QLatin1String("Ikke fakturert")) {
            Prompt::message(QStringLiteral("Kan ikke slette denne fakturaen."), QString(),
                            MessageKind::Warning);
            Dataset::abort();
        }
        if (!Prompt::askYesNo(QStringLiteral("Slette denne fakturaen?"), false))
            Dataset::abort();
    });

    // Accounting entries (numbering in DataUnitNumbering.cpp)
    EntriesTable->addCalculatedField(QStringLiteral("inclvat"), FieldType::Float);
    EntriesTable->setHandler(Dataset::OnNewRecord, [](Dataset &ds) {
        setOwner(ds);
        if (!LastEntryDate.isValid())
            LastEntryDate = QDate::currentDate();
        field(ds, "entrydate").setAsDate(LastEntryDate);
        field(ds, "vatcode").setAsInteger(0);
        field(ds, "entryno").setAsInteger(NextEntryNo);
    });
    EntriesTable->setHandler(Dataset::OnCalcFields, [](Dataset &ds) {
        field(ds, "inclvat").setAsFloat(field(ds, "sum").asFloat() + field(ds, "vatsum").asFloat());
    });

    // What the rules above (and the totals and balances) work out is shown, never typed: a
    // value typed there was replaced without a word when the row was saved.
    const QList<QPair<Dataset *, QList<const char *>>> computed = {
            {ProductTable, {"real_cost"}},
            {ItemsQuery, {"sum", "sumcost", "itemremain"}},
            {ItemsQuery2, {"sum", "sumcost", "itemremain"}},
            {PackageTable, {"sumcost"}},
            {EntriesTable, {"vatsum"}},
            {AccountTable, {"sum"}},
            {OrderTable, {"ordertotal", "ordercost", "orderVAT", "profit", "weight"}},
            {OfferTable, {"ordertotal", "ordercost", "orderVAT", "profit", "weight"}},
            {POTable, {"ordertotal", "ordercost", "orderVAT", "profit", "weight"}},
            {InvoiceTable, {"ordertotal", "ordercost", "orderVAT", "profit", "weight"}}};
    for (const auto &[table, columns] : computed) {
        for (const char *column : columns)
            table->setComputedField(QString::fromLatin1(column));
    }

    // A company without its name is none: a card saved with every field empty stored a
    // nameless row. (The product's code is required by its own rule above.)
    requireText(CompanyTable, "companyname", QStringLiteral("Firmanavn"),
                QStringLiteral("Firmaet"));
}
