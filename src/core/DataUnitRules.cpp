// Row rules of products, item lines, invoices and accounting entries, and the VAT rates.

#include "core/DataUnit.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnitPrivate.h"
#include "core/DeleteRight.h"
#include "core/DocumentTotalsCheck.h"
#include "core/HeldLines.h"
#include "core/LogonState.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "platform/Dataset.h"
#include "platform/DbConnection.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"
#include "platform/TransactionScope.h"

#include <QDateTime>
#include <QPointer>
#include <QSqlError>
#include <QTimer>

#include <cmath>
#include <memory>

using namespace DataUnitRows;

namespace {

// The transaction a row write (a line of the item query, a document's head) opens when none is
// open, so that the check of its document's state and the write stand or fall together. Ended by
// the write's after-step, or, when the write stopped without one (a delete the server refused),
// once control returns to the event loop.
class RowWriteTransaction : public QObject
{
public:
    RowWriteTransaction(Dataset *items, const QSqlDatabase &db)
        : QObject(items), m_scope(std::make_unique<TransactionScope>(db))
    {
        setObjectName(QStringLiteral("RowWriteTransaction"));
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

RowWriteTransaction *openRowWrite(Dataset &ds)
{
    for (auto *t : ds.findChildren<RowWriteTransaction *>(QString(), Qt::FindDirectChildrenOnly))
        if (t->isActive())
            return t;
    return nullptr;
}

} // namespace

void DataUnitRows::finishRowWrite(Dataset &ds, bool commit)
{
    if (RowWriteTransaction *t = openRowWrite(ds))
        t->finish(commit);
}

// A post or delete of a line of the document the item query holds: its state is read under the
// lock of its head row in the same transaction as the write. Changed by another workstation
// since the card read it, the write stops, the user is told, and the card reads again what is
// stored.
namespace {

// A transaction of the write's own, when none is open (null when another is, or none could
// start).
RowWriteTransaction *beginRowWrite(Dataset &ds, const QSqlDatabase &db)
{
    // One check of the same write may have opened it already.
    if (RowWriteTransaction *t = openRowWrite(ds))
        return t;
    if (TransactionScope::inTransaction(db))
        return nullptr;
    // Its check is the first statement of a save: a connection lost since the last one is
    // restored here, as the number lock does, before anything is read for the write.
    for (int attempt = 0; attempt < 2; ++attempt) {
        auto *own = new RowWriteTransaction(&ds, db);
        if (own->isActive())
            return own;
        own->finish(false);
        if (attempt > 0 || !DbConnection::isGone(db) || !DbConnection::reconnect(db))
            break;
    }
    return nullptr;
}

// Stops a write its check refused (refusal), or could not make (read failed). Inside work that
// holds the transaction the work rolls back, reads again and tells; otherwise the user is told
// here, and reread runs once control is back in the event loop.
[[noreturn]] void refuseRowWrite(const QSqlDatabase &db, RowWriteTransaction *own,
                                 const Result &read, const QString &refusal, QObject *context,
                                 const std::function<void()> &reread)
{
    const QString text = read ? refusal : read.message();
    if (!own && TransactionScope::inTransaction(db)) {
        if (read)
            throw RefusalError(text);
        throw DatasetError(text);
    }
    if (own)
        own->finish(false);
    if (!read)
        LogLine(QStringLiteral("FEIL: ") + read.detail());
    Prompt::failure(read ? Result::refusal(text) : Result::failure(text));
    if (reread)
        QTimer::singleShot(0, context, reread);
    Dataset::abort();
}

void guardHeldLineWrite(TDatabaseModule &m, Dataset &items)
{
    TradeKind kind = TradeKind::Order;
    int documentId = 0;
    if (&items != m.ItemsQuery || !HeldLinesDocument(&kind, &documentId))
        return;
    // The document checked and locked is the one the line is stored into (a new line takes the
    // card's document), whatever lines the query was read with.
    const Field link = items.findField(TradeKindOf(kind).linkColumn);
    if (link.isValid() && link.asInteger() > 0)
        documentId = link.asInteger();
    const QSqlDatabase db = m.MyConnection;
    // Every document's head row is locked with the write: deleted at another workstation, it
    // takes no line. Only orders and invoices change state under their lines as well.
    RowWriteTransaction *own = beginRowWrite(items, db);
    const bool closes = kind == TradeKind::Order || kind == TradeKind::Invoice;
    // The status the card read its document with, when it shows that document.
    const QString readStatus = closes ? DocumentReadStatus(m, kind, documentId) : QString();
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
    const Result read = DocumentLinesRefusal(db, kind, documentId, true, &refusal, readStatus,
                                             lineId, readInvoiceId);
    if (read && refusal.isEmpty())
        return;
    if (read && refusal == DocumentGoneText(kind)) {
        m.DocumentGone(kind, documentId);
        refuseRowWrite(db, own, read, refusal, &m, [module = QPointer<TDatabaseModule>(&m)] {
            if (module && module->ItemsQuery->isEditing())
                module->ItemsQuery->cancel();
        });
    }
    refuseRowWrite(db, own, read, refusal, &m, [module = QPointer<TDatabaseModule>(&m), kind] {
        if (!module)
            return;
        if (module->ItemsQuery->isEditing())
            module->ItemsQuery->cancel();
        module->ReopenItemsQuery();
        Dataset *head = module->HeadTable(kind);
        if (head->isActive() && !head->isEditing())
            head->refreshRecord();
    });
}

// Set on a dataset that takes rows copied from another system.
const char *const ChosenRowsUncheckedProperty = "bvChosenRowsUnchecked";

// A row a document points at, chosen on its card from a look-up list.
struct RowReference
{
    const char *column;
    const char *table; // also the area whose read right the check needs
    const char *gone; // the refusal
};

const char *const companyGone =
        "Firmaet som er valgt, finnes ikke lenger (det er slettet). Velg et annet firma; "
        "endringen ble ikke lagret.";
const char *const contactGone =
        "Kontaktpersonen som er valgt, finnes ikke lenger (den er slettet). Velg en annen; "
        "endringen ble ikke lagret.";
const char *const vendorGone =
        "Leverandøren som er valgt, finnes ikke lenger (den er slettet). Velg en annen; "
        "endringen ble ikke lagret.";
const char *const producerGone =
        "Produsenten som er valgt, finnes ikke lenger (den er slettet). Velg en annen; "
        "endringen ble ikke lagret.";
const char *const userGone =
        "Brukeren som er valgt, finnes ikke lenger (den er slettet). Velg en annen; "
        "endringen ble ikke lagret.";
const char *const projectGone =
        "Prosjektet som er valgt, finnes ikke lenger (det er slettet). Velg et annet prosjekt; "
        "endringen ble ikke lagret.";
const char *const subProjectGone =
        "Prosjektdelen som er valgt, finnes ikke lenger (den er slettet). Velg en annen; "
        "endringen ble ikke lagret.";

const char *const orderGone =
        "Ordren som er valgt, finnes ikke lenger (den er slettet). Velg en annen; "
        "endringen ble ikke lagret.";

const RowReference companyChosen = {"companyid", "company", companyGone};
const RowReference contactChosen = {"external_contact", "contact", contactGone};
const RowReference vendorChosen = {"vendorid", "company", vendorGone};
const RowReference userChosen = {"userid", "users", userGone};
const RowReference projectChosen = {"projectid", "project", projectGone};
const RowReference systemChosen = {"systemid", "subproject", subProjectGone};

// The rows the other cards choose, under the names their tables give them.
const RowReference externalCompany = {"external_company", "company", companyGone};
const RowReference projectCompany = {"projectcompany", "company", companyGone};
const RowReference projectContact = {"projectcontact", "contact", contactGone};
const RowReference systemCompany = {"systemcompany", "company", companyGone};
const RowReference systemContact = {"systemcontact", "contact", contactGone};
const RowReference internalContact = {"internalcontact", "users", userGone};
const RowReference vendorCompany = {"vendor", "company", vendorGone};
const RowReference producer = {"vendor2", "company", producerGone};
const RowReference assetUser = {"assetuser", "users", userGone};
const RowReference certificateCompany = {"certcompany", "company", companyGone};
const RowReference certifier = {"certifier", "company", companyGone};
const RowReference certificateOwner = {"certowner", "users", userGone};
const RowReference deviationContact = {"contactid", "contact", contactGone};
const RowReference mainPerson = {"mainperson", "users", userGone};
const RowReference documentOwner = {"user", "users", userGone};
const RowReference newsAuthor = {"author", "users", userGone};
const RowReference defaultContact = {"defaultcontact", "contact", contactGone};
const RowReference ownContact = {"mycontact", "users", userGone};
const RowReference entrySubProject = {"subprojectid", "subproject", subProjectGone};
const RowReference calendarOrder = {"orderid", "orders", orderGone};

// Whether the write sets the column to a row id (a new row's, or one changed since read).
bool setsReference(Dataset &ds, const char *column)
{
    const Field f = ds.findField(QString::fromLatin1(column));
    if (!f.isValid() || f.value().toLongLong() <= 0)
        return false;
    return ds.state() == Dataset::State::Insert ||
            f.value().toLongLong() != f.oldValue().toLongLong();
}

// The first of refs that the write sets to a row that is not there, read with a shared lock
// in the write's transaction: a row deleted on another workstation is not pointed at.
Result missingReference(const QSqlDatabase &db, Dataset &ds,
                        const QList<const RowReference *> &refs, QString *refusal)
{
    for (const RowReference *ref : refs) {
        const QString table = QString::fromLatin1(ref->table);
        if (!setsReference(ds, ref->column) || !HasReadRight(table))
            continue;
        SqlQuery row(db);
        row.prepare(QStringLiteral("SELECT 1 FROM ") + SqlText::quoteIdentifier(table) +
                    QStringLiteral(" WHERE id=? LOCK IN SHARE MODE"));
        row.addBindValue(ds.findField(QString::fromLatin1(ref->column)).value().toLongLong());
        if (!row.exec()) {
            const QSqlError e = row.lastError();
            return Result::failure(DbConnection::isConnectionLost(e)
                                           ? lostSaveText(ds.updatingTable())
                                           : QStringLiteral("Kunne ikke lese det som er valgt i "
                                                            "kortet."),
                                   e.text());
        }
        if (!row.next()) {
            *refusal = QString::fromUtf8(ref->gone);
            return Result::success();
        }
    }
    return Result::success();
}

// A write of a row that points at others: refused, with the card still in edit to choose
// again, when a chosen row is gone.
void guardReferences(Dataset &ds, const QList<const RowReference *> &refs)
{
    if (ds.property(ChosenRowsUncheckedProperty).toBool())
        return;
    bool sets = false;
    for (const RowReference *ref : refs)
        sets = sets || setsReference(ds, ref->column);
    if (!sets)
        return;
    const QSqlDatabase db = ds.database();
    RowWriteTransaction *own = beginRowWrite(ds, db);
    QString refusal;
    const Result read = missingReference(db, ds, refs, &refusal);
    if (read && refusal.isEmpty())
        return;
    refuseRowWrite(db, own, read, refusal, nullptr, {});
}

// The rows each card chooses from a look-up list and stores: companies, contacts, users,
// projects and their parts.
QList<const RowReference *> chosenRows(TDatabaseModule &m, const Dataset *ds)
{
    for (TradeKind kind : TradeKinds())
        if (ds == m.HeadTable(kind))
            return {&companyChosen, &contactChosen, &userChosen, &projectChosen, &systemChosen};
    if (ds == m.DeviationTable)
        return {&companyChosen, &vendorChosen,  &deviationContact, &userChosen,
                &mainPerson,    &projectChosen, &systemChosen};
    if (ds == m.ProjectTable)
        return {&projectCompany, &projectContact, &internalContact};
    if (ds == m.SubProjectTable)
        return {&systemCompany, &systemContact, &internalContact};
    if (ds == m.CalendarTable || ds == m.JobQuery)
        return {&externalCompany, &contactChosen, &userChosen,
                &projectChosen,   &systemChosen,  &calendarOrder};
    if (ds == m.AssetTable)
        return {&vendorCompany, &assetUser, &projectChosen, &systemChosen};
    if (ds == m.CertificateTable)
        return {&certificateCompany, &certifier, &certificateOwner};
    if (ds == m.DocumentQuery)
        return {&companyChosen, &contactChosen, &documentOwner, &projectChosen, &systemChosen};
    if (ds == m.NewsTable)
        return {&newsAuthor};
    if (ds == m.CompanyTable)
        return {&defaultContact, &ownContact};
    if (ds == m.ContactQuery)
        return {&companyChosen};
    // Whichever table the products are read from (a stock location's too).
    if (ds == m.ProductTable)
        return {&vendorCompany, &producer};
    if (ds == m.EntriesTable)
        return {&companyChosen, &projectChosen, &entrySubProject};
    return {};
}

} // namespace

void DataUnitRows::guardChosenRowWrite(TDatabaseModule &m, Dataset &ds)
{
    guardReferences(ds, chosenRows(m, &ds));
}

// A write of a document's head: refused when its stored status has closed the document since
// the card read it, and when a row chosen for it is gone; the check and the write are one
// transaction. Refused for the status, the card shows what is stored.
void DataUnitRows::guardHeadWrite(TDatabaseModule &m, Dataset &head)
{
    TradeKind kind = TradeKind::Order;
    for (TradeKind k : TradeKinds())
        if (m.HeadTable(k) == &head)
            kind = k;
    const QSqlDatabase db = head.database();
    const int id = head.state() == Dataset::State::Insert ? 0 : currentId(&head);
    // A post that writes nothing reads nothing either.
    if (id > 0 && head.hasChangesToWrite()) {
        RowWriteTransaction *own = beginRowWrite(head, db);
        const Field status = head.findField(QStringLiteral("status"));
        QString refusal;
        const Result read = HeadWriteRefusal(
                db, kind, id, status.isValid() ? status.oldValue().toString() : QString(),
                &refusal);
        // Gone: the card leaves the row rather than read it again.
        if (read && refusal == DocumentGoneText(kind)) {
            m.DocumentGone(kind, id);
            refuseRowWrite(db, own, read, refusal, &m, {});
        }
        if (!read || !refusal.isEmpty())
            refuseRowWrite(db, own, read, refusal, &m, [ds = QPointer<Dataset>(&head)] {
                if (!ds)
                    return;
                if (ds->isEditing())
                    ds->cancel();
                ds->refreshRecord();
            });
    }
    guardChosenRowWrite(m, head);
}

void DataUnitRows::guardChosenRows(TDatabaseModule &m, Dataset *ds,
                                   std::function<void(Dataset &)> before,
                                   std::function<void(Dataset &)> after)
{
    ds->setHandler(Dataset::BeforePost, [&m, before = std::move(before)](Dataset &d) {
        if (before)
            before(d);
        guardChosenRowWrite(m, d);
    });
    // Stored (or not) before the dataset's own after-step reads anything again.
    ds->setHandler(Dataset::AfterPost, [after = std::move(after)](Dataset &d) {
        finishRowWrite(d, true);
        if (after)
            after(d);
    });
    ds->setHandler(Dataset::OnPostError, [](Dataset &d) { finishRowWrite(d, false); });
}

namespace {

// What one kind of trade document is called in a count: one, and more than one.
struct DocumentNoun
{
    TradeKind kind;
    const char *one;
    const char *more;
};

const DocumentNoun documentNouns[] = {{TradeKind::Offer, "tilbud", "tilbud"},
                                      {TradeKind::Order, "ordre", "ordrer"},
                                      {TradeKind::PO, "innkjøp", "innkjøp"},
                                      {TradeKind::Invoice, "faktura", "fakturaer"}};

// The refusal of a company's delete while offers, orders, purchase orders or invoices point at
// it (empty when none does): they are part of the accounts, and would name no one. Read with
// the company's row locked in the delete's transaction: a document saved for it meanwhile on
// another workstation waits for the delete, and then finds its company gone.
Result companyInUseRefusal(const QSqlDatabase &db, qint64 companyId, QString *refusal)
{
    for (const DocumentNoun &noun : documentNouns) {
        if (!HasReadRight(TradeKindOf(noun.kind).rightsArea)) {
            *refusal = QStringLiteral(
                    "Firmaet kan ikke slettes: du har ikke lesetilgang til alle tilbud, ordrer, "
                    "innkjøp og fakturaer, og de kan vise til firmaet. Ingenting er slettet.");
            return Result::success();
        }
    }
    const QString unread = QStringLiteral(
            "Kunne ikke lese om dokumenter viser til firmaet. Ingenting er slettet.");
    SqlQuery q(db);
    q.prepare(QStringLiteral("SELECT id FROM company WHERE id=? FOR UPDATE"));
    q.addBindValue(companyId);
    if (!q.exec())
        return Result::failure(unread, q.lastError().text());
    QStringList counts;
    for (const DocumentNoun &noun : documentNouns)
        counts << QStringLiteral("(SELECT COUNT(*) FROM ") +
                        SqlText::quoteIdentifier(TradeKindOf(noun.kind).headTable) +
                        QStringLiteral(" WHERE companyid=?)");
    q.prepare(QStringLiteral("SELECT ") + counts.join(QStringLiteral(", ")));
    for (qsizetype i = 0; i < counts.size(); ++i)
        q.addBindValue(companyId);
    if (!q.exec() || !q.next())
        return Result::failure(unread, q.lastError().text());
    QStringList held;
    for (int i = 0; i < int(counts.size()); ++i) {
        const qint64 n = q.value(i).toLongLong();
        if (n > 0)
            held << QString::number(n) + QLatin1Char(' ') +
                            QString::fromUtf8(n == 1 ? documentNouns[i].one
                                                     : documentNouns[i].more);
    }
    if (held.isEmpty())
        return Result::success();
    const QString last = held.takeLast();
    const QString listed =
            held.isEmpty() ? last : held.join(QStringLiteral(", ")) + QStringLiteral(" og ") + last;
    *refusal = QStringLiteral("Firmaet kan ikke slettes: det har %1. Ingenting er slettet.")
                       .arg(listed);
    return Result::success();
}

// A company's BeforeDelete after its question: refused, with nothing deleted, while trade
// documents point at it; otherwise the delete runs in the transaction of the check (ended by
// the after-delete step).
void guardCompanyDelete(Dataset &company)
{
    const QSqlDatabase db = company.database();
    RowWriteTransaction *own = beginRowWrite(company, db);
    QString refusal;
    const Result read = companyInUseRefusal(db, currentId(&company), &refusal);
    if (read && refusal.isEmpty())
        return;
    refuseRowWrite(db, own, read, refusal, nullptr, {});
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
        // The date it falls due on is said with it: the user is not left to guess.
        Prompt::message(QStringLiteral("Antall dager til forfall er ikke satt i fakturaoppsett") +
                        QStringLiteral("\nForfallsdatoen er satt lik fakturadatoen."));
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
    Prompt::refuse(QStringLiteral("%1 må fylles ut. %2 er ikke lagret.").arg(caption, what));
    Dataset::abort();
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
    if (differs(realCost, ProductRealCostBeforeEdit) || differs(price, ProductPriceBeforeEdit))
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
    // Checked (and stored) before the commit, as the line's change (LinesChanging).
    if (TransactionScope::inTransaction(db))
        return;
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
    Prompt::refuse(r.message());
    Dataset::abort();
}

// The products a line's write changes the quantities on order of: its code, and the one it
// had before.
static QStringList lineProducts(Dataset &ds)
{
    const Field code = field(ds, "productcode");
    QStringList codes = {code.asString()};
    if (ds.state() == Dataset::State::Edit && code.oldValue().toString() != codes.first())
        codes << code.oldValue().toString();
    return codes;
}

// A line of a cash sale or a project withdrawal (a project and no document): the sale's
// payment and the withdrawal window deliver such lines whole as soon as they are stored.
static bool deliveredWhereAdded(Dataset &ds)
{
    if (field(ds, "usertag").asInteger() != 0)
        return true;
    for (const char *document : {"orderid", "poid", "offerid", "invoiceid"}) {
        if (field(ds, document).asInteger() != 0)
            return false;
    }
    return field(ds, "projectid").asInteger() != 0 || field(ds, "subprojectid").asInteger() != 0;
}

static bool changedNumber(Dataset &ds, const char *name)
{
    const Field f = field(ds, name);
    return f.value().toDouble() != f.oldValue().toDouble();
}

// The delivered (received) count and what the line has moved decide what the next delivery or
// receipt takes from stock: a write that changes them, or a line delivered as soon as it is
// stored, needs the right to change stock. Refused with the stored counts shown again.
static void guardStockCounts(Dataset &ds)
{
    const bool marks = changedNumber(ds, "itemdelivered") || changedNumber(ds, "volume");
    const bool delivers = deliveredWhereAdded(ds) &&
            (ds.state() == Dataset::State::Insert || changedNumber(ds, "itemcount"));
    if (!marks && !delivers)
        return;
    if (TDatabaseModule::StockChangeAllowed())
        return;
    const bool inserting = ds.state() == Dataset::State::Insert;
    for (const char *name : {"itemdelivered", "volume"})
        field(ds, name).setValue(inserting ? QVariant(0.0) : field(ds, name).oldValue());
    if (delivers && !inserting)
        field(ds, "itemcount").setValue(field(ds, "itemcount").oldValue());
    Dataset::abort();
}

static void itemBeforePost(Dataset &ds)
{
    guardStockCounts(ds);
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
    // A deviation's cost and an equipment's price are amounts as well, kept as floating numbers.
    DeviationTable->setDisplayDecimals(QStringLiteral("cost"), 2);
    AssetTable->setDisplayDecimals(QStringLiteral("price"), 2);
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
    // Its suppliers are chosen from the companies.
    guardChosenRows(*this, ProductTable, productBeforePost);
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
        // Amounts with VAT are kroner and øre wherever the lines show: 62.50 beside 76.25.
        for (const char *amount : {"priceVAT", "sumVAT"})
            items->setDisplayDecimals(QString::fromLatin1(amount), 2);
        items->setHandler(Dataset::OnNewRecord, itemNewRecord);
        // A new line of an open cash sale or of a project withdrawal is delivered as soon as
        // it is stored: refused before it begins without the right to change stock.
        items->setInsertCheck([](Dataset &d) {
            if (!InsertAllowed(d))
                return false;
            const bool sale = NewItemsUserTag != 0;
            const bool withdrawal = CurrentOrderId == 0 && CurrentPOId == 0 &&
                    CurrentOfferId == 0 && CurrentInvoiceId == 0 &&
                    (CurrentProjectId != 0 || CurrentSubProjectId != 0);
            if (!sale && !withdrawal)
                return true;
            return bool(StockChangeAllowed());
        });
        items->setHandler(Dataset::BeforePost, [this](Dataset &ds) {
            itemBeforePost(ds);
            guardHeldLineWrite(*this, ds);
            LinesChanging(TradeDocumentsOf(ds), lineProducts(ds));
        });
        items->setHandler(Dataset::OnPostError, [](Dataset &ds) { finishRowWrite(ds, false); });
        items->setHandler(Dataset::OnCalcFields, itemCalcFields);
        setDeleteHandler(items, [this](Dataset &ds) {
            // What the line took from stock (or put into it) goes back.
            const double volume = field(ds, "volume").asFloat();
            QString sign;
            if (volume > 0 && (CurrentOrderId != 0 || CurrentInvoiceId != 0))
                sign = QStringLiteral("+");
            else if (volume > 0 && CurrentPOId != 0)
                sign = QStringLiteral("-");
            // Refused before the question when the stock it moves may not be changed.
            if (!sign.isEmpty()) {
                if (!StockChangeAllowed())
                    Dataset::abort();
            }
            if (ConfirmItemDelete &&
                !Prompt::askYesNo(QStringLiteral("Slette denne varelinjen?"), false))
                Dataset::abort();
            guardHeldLineWrite(*this, ds);
            LinesChanging(TradeDocumentsOf(ds), lineProducts(ds));
            if (sign.isEmpty())
                return;
            const QString code = field(ds, "productcode").asString();
            if (!ExecuteSQL(QStringLiteral("UPDATE ") +
                            SqlText::quoteIdentifier(ProductTable->tableName()) +
                            QStringLiteral(" SET instock=instock") + sign +
                            QString::number(volume, 'f', 4) +
                            QStringLiteral(" WHERE productcode=") + SqlText::quote(code)) &&
                TransactionScope::inTransaction(MyConnection) && !openRowWrite(ds))
                // Work that deletes lines in one transaction (all lines of a document) is
                // undone rather than losing what a line took from stock.
                throw DatasetError(
                        QStringLiteral("Kunne ikke legge varen %1 tilbake på lager.").arg(code));
        });
    }

    // Cards outside the trade documents point at rows chosen from the look-up lists (the
    // calendar's rules install its own, the entries' numbering its own).
    const auto reread = [this](Dataset &ds) { refreshAfterPost(ds); };
    for (Dataset *ds : {DeviationTable, JobQuery, CertificateTable, NewsTable})
        guardChosenRows(*this, ds);
    for (Dataset *ds : {ProjectTable, SubProjectTable, AssetTable, ContactQuery})
        guardChosenRows(*this, ds, {}, reread);
    // A company without its name is none: a card saved with every field empty stored a
    // nameless row. (The product's code is required by its own rule above.)
    guardChosenRows(
            *this, CompanyTable,
            [](Dataset &ds) {
                refuseEmpty(ds, "companyname", QStringLiteral("Firmanavn"),
                            QStringLiteral("Firmaet"));
            },
            reread);
    // Asked first: no question while the check's transaction is open.
    setDeleteHandler(CompanyTable, [this](Dataset &ds) {
        sharedDeleteQuestion(ds);
        guardCompanyDelete(ds);
    });
    guardChosenRows(*this, DocumentQuery, [](Dataset &ds) {
        field(ds, "updated").setAsDateTime(QDateTime::currentDateTime());
    });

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
            // A row half made is not kept: a new invoice is whole or not made.
            LogLine(QStringLiteral("FEIL: ") + QString::fromUtf8(e.what()));
            Prompt::message(QStringLiteral("Feil før insetting av faktura"), QString(),
                            MessageKind::Error);
            Dataset::abort();
        }
    });
    InvoiceTable->setHandler(Dataset::OnCalcFields, [](Dataset &ds) {
        field(ds, "SumInclVAT")
                .setAsFloat(field(ds, "ordertotal").asFloat() + field(ds, "orderVAT").asFloat());
    });
    // Only an invoice that was never sent may go; the others are part of the accounts.
    setDeleteHandler(InvoiceTable, [](Dataset &ds) {
        if (field(ds, "status").asString() != QLatin1String("Ikke fakturert")) {
            Prompt::refuse(QStringLiteral("Kan ikke slette denne fakturaen."));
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
            {InvoiceTable, {"ordertotal", "ordercost", "orderVAT", "profit", "weight"}},
            {DocumentQuery, {"updated"}}};
    for (const auto &[table, columns] : computed) {
        for (const char *column : columns)
            table->setComputedField(QString::fromLatin1(column));
    }
}

void SetChosenRowsUnchecked(Dataset *ds, bool unchecked)
{
    ds->setProperty(ChosenRowsUncheckedProperty, unchecked);
}
