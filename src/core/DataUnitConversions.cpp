// Documents made from other documents: an order into an invoice or a credit order, an offer
// into an order or a purchase order, and an approved invoice into an accounting entry.

#include "core/DataUnit.h"

#include "core/BasicRoutines.h"
#include "core/DataUnitPrivate.h"
#include "core/DataUnitWrites.h"
#include "core/DeleteRight.h"
#include "core/HeldLines.h"
#include "core/PostingAccounts.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"

#include <QSqlError>

#include <cmath>
#include <optional>

using namespace DataUnitRows;
using namespace DataUnitWrites;

std::function<void(int)> ShowOrderCardHook;
std::function<void(int)> ShowPOCardHook;
std::function<void(int)> ShowEntryCardHook;

namespace {

void copyFields(Dataset &from, Dataset &to, std::initializer_list<const char *> names)
{
    for (const char *name : names)
        field(to, name).setValue(field(from, name).value());
}

// A document without a delivery date gives one without, whatever the new row's rules gave.
void copyDeliveryDate(Dataset &from, Dataset &to)
{
    const QDate date = field(from, "deliverydate").asDate();
    if (date.isValid())
        field(to, "deliverydate").setAsDate(date);
    else
        field(to, "deliverydate").clear();
}

// The terms CalcDueDate reads a number of days from (none for "Kontant" and "Omgående");
// any other text gives the due date no meaning of its own.
bool termGivesDueDate(const QString &term)
{
    if (term == QLatin1String("Kontant") || term == QStringLiteral("Omgående"))
        return true;
    int digits = 0;
    if (term.size() > 2 && term.at(1) == QLatin1Char(' '))
        digits = 1;
    else if (term.size() > 3 && term.at(2) == QLatin1Char(' '))
        digits = 2;
    bool ok = false;
    if (digits > 0)
        term.left(digits).toInt(&ok);
    return ok;
}

// The id of the row the last insert on the connection wrote (the head just posted; the
// dataset itself may stand elsewhere once its refresh after the post has run).
int lastInsertId(const QSqlDatabase &db)
{
    SqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT LAST_INSERT_ID()")) || !q.next())
        return 0;
    return q.value(0).toInt();
}

// A failure of a step, under the routine's own message; the step's words go to the log.
Result underMessage(const QString &message, const Result &step)
{
    QString detail = step.message();
    if (!step.detail().isEmpty())
        detail += (detail.isEmpty() ? QString() : QStringLiteral(": ")) + step.detail();
    return Result::failure(message, detail);
}

// The source document's new status, stored in the transaction of the document made of it:
// the two are stored together or not at all.
Result storeSourceStatus(Dataset &head, const QString &status)
{
    if (!head.isEditing() && !head.edit())
        return Result::failure(QStringLiteral("Kunne ikke sette status på dokumentet."));
    field(head, "status").setAsString(status);
    return head.post();
}

// The current-document ids as the cards keep them, put back unless a card took over.
class CurrentDocuments
{
public:
    CurrentDocuments()
        : m_offer(CurrentOfferId), m_order(CurrentOrderId), m_po(CurrentPOId),
          m_invoice(CurrentInvoiceId), m_vatCode(DefaultVatCode)
    { }
    ~CurrentDocuments()
    {
        if (!m_keep)
            restore();
    }
    CurrentDocuments(const CurrentDocuments &) = delete;
    CurrentDocuments &operator=(const CurrentDocuments &) = delete;
    void keep() { m_keep = true; }
    void restore() const
    {
        CurrentOfferId = m_offer;
        CurrentOrderId = m_order;
        CurrentPOId = m_po;
        CurrentInvoiceId = m_invoice;
        DefaultVatCode = m_vatCode;
    }

private:
    int m_offer;
    int m_order;
    int m_po;
    int m_invoice;
    int m_vatCode;
    bool m_keep = false;
};

// A line added while a cash sale is open would belong to the sale only.
class NoOpenSale
{
public:
    NoOpenSale() : m_tag(NewItemsUserTag) { NewItemsUserTag = 0; }
    ~NoOpenSale() { NewItemsUserTag = m_tag; }
    NoOpenSale(const NoOpenSale &) = delete;
    NoOpenSale &operator=(const NoOpenSale &) = delete;

private:
    int m_tag;
};

} // namespace

// ---------------------------------------------------------------- rights of a conversion

bool TDatabaseModule::MayConvertOrder(const QString &status)
{
    if (status == QLatin1String("Kreditordre"))
        return WriteAllowed(QStringLiteral("items"));
    if (status != QLatin1String("Faktura"))
        return true;
    // The invoice is new, the order's lines get its id and the order its status.
    return MayReadTable(QStringLiteral("invoice")) && InsertAllowed(QStringLiteral("invoice")) &&
            WriteAllowed(QStringLiteral("items")) && WriteAllowed(QStringLiteral("orders"));
}

bool TDatabaseModule::MayMakeFromOffer(TradeKind kind)
{
    const TradeKindInfo &info = TradeKindOf(kind);
    return MayReadTable(info.headTable) && InsertAllowed(info.rightsArea) &&
            InsertAllowed(QStringLiteral("items"));
}

// ---------------------------------------------------------------- order to invoice

Result TDatabaseModule::ConvertOrderByStatus(const QString &status, int *newInvoiceId)
{
    if (newInvoiceId)
        *newInvoiceId = 0;
    if (!MayConvertOrder(status))
        return Result::failure(QString());
    LostConnectionMessage lost(status == QLatin1String("Kreditordre")
                                       ? QStringLiteral("Ordren ble ikke gjort om til kreditordre.")
                                       : QStringLiteral("Fakturaen ble ikke laget, og ordren er "
                                                        "som før."));
    if (status == QLatin1String("Kreditordre")) {
        if (!ItemsQuery->isActive())
            return Result::success();
        WaitCursor wait(CursorShape::SqlWait);
        MessagesAfterWork held;
        LockedRows lines(ItemsQuery);
        // The order whose lines these are takes its new status with them.
        TradeKind heldKind = TradeKind::Offer;
        int heldId = 0;
        Dataset *order = HeldLinesDocument(&heldKind, &heldId) && heldKind == TradeKind::Order &&
                        currentId(OrderTable) == heldId
                ? OrderTable
                : nullptr;
        QList<Dataset *> written = {ItemsQuery};
        if (order)
            written.append(order);
        return runCommittedWrite(MyConnection, written, [&]() -> Result {
            const QString failed = QStringLiteral("Kunne ikke gjøre om ordren til kreditordre.");
            const Result locked = lines.lock();
            if (!locked)
                return underMessage(failed, locked);
            ControlsOff quiet(ItemsQuery);
            Dataset &line = *ItemsQuery;
            line.first();
            while (!line.eof()) {
                const double count = field(line, "itemcount").asFloat();
                if (count > 0) {
                    // A line shared with an invoice that has gone out would change the invoice.
                    const int invoiceId = field(line, "invoiceid").asInteger();
                    if (invoiceId > 0) {
                        SqlQuery invoice(MyConnection);
                        invoice.prepare(QStringLiteral("SELECT status FROM invoice WHERE id=?"));
                        invoice.addBindValue(invoiceId);
                        if (!invoice.exec())
                            return Result::failure(failed, invoice.lastError().text());
                        if (invoice.next() && !IsInvoiceChangeable(invoice.value(0).toString()))
                            return Result::failure(
                                    QStringLiteral("Ordren er fakturert, og fakturaen kan ikke "
                                                   "endres lenger. Varelinjene er ikke endret."));
                    }
                    if (!line.edit())
                        return Result::failure(failed);
                    field(line, "itemcount").setAsFloat(-count);
                    const Result posted = line.post();
                    if (!posted)
                        return underMessage(failed, posted);
                }
                line.next();
            }
            if (order) {
                const Result stored = storeSourceStatus(*order, status);
                if (!stored)
                    return underMessage(failed, stored);
            }
            return Result::success();
        });
    }
    if (status != QLatin1String("Faktura"))
        return Result::success();

    // The order's own id: with none, "WHERE orderid=0" would take the lines of every invoice,
    // offer, purchase and sale that belongs to no order.
    const int orderId = OrderTable->state() == Dataset::State::Insert ? 0 : currentId(OrderTable);
    if (orderId <= 0)
        return report(MyConnection,
                      Result::failure(QStringLiteral("Ordren må være lagret før den kan gjøres "
                                                     "om til faktura.")));

    WaitCursor wait(CursorShape::SqlWait);
    MessagesAfterWork held;
    bool told = true;
    // The invoices are left filtered and on the new invoice.
    AnnounceViewChange(InvoiceTable);
    try {
        InvoiceTable->setFilterSql(
                QStringLiteral("orderdate>") +
                SqlText::quote(SqlDate(DateText(QDate::currentDate().addDays(-7)))));
        if (!InvoiceTable->isActive())
            TableOpen(InvoiceTable, true, false);
    } catch (const std::exception &e) {
        LogLine(QStringLiteral("FEIL: ") + QString::fromUtf8(e.what()));
        told = false;
    }
    // The table's reading and TableOpen say themselves why the invoices are not open.
    if (!InvoiceTable->isActive())
        return report(MyConnection,
                      Result::failure(told ? QString()
                                           : QStringLiteral("Feil før insetting av faktura")));

    NumberHold numbers(MyConnection, QStringLiteral("invoice"));
    if (!numbers.isHeld())
        return numbers.failure();
    int invoiceId = 0;
    const QString itemsWhere = ItemsWhere;
    const QString itemsOrderBy = ItemsOrderBy;
    const bool itemsOwnOnly = ItemsOwnOnly;
    const Result result =
            runCommittedWrite(MyConnection, {InvoiceTable, OrderTable}, [&]() -> Result {
                // An order deleted at another workstation meanwhile makes no invoice.
                QString gone;
                if (const Result read =
                            HeadGoneRefusal(MyConnection, TradeKind::Order, orderId, &gone);
                    !read)
                    return read;
                if (!gone.isEmpty()) {
                    DocumentGone(TradeKind::Order, orderId);
                    return Result::refusal(gone);
                }
                // Locked first: a second conversion of the same order waits here, then finds the
                // lines invoiced.
                SqlQuery lines(MyConnection);
                lines.prepare(
                        QStringLiteral("SELECT IFNULL(invoiceid,0) FROM items WHERE orderid=? "
                                       "FOR UPDATE"));
                lines.addBindValue(orderId);
                if (!lines.exec())
                    return Result::failure(QStringLiteral("Kunne ikke lese varelinjene i ordren."),
                                           lines.lastError().text());
                while (lines.next()) {
                    if (lines.value(0).toInt() != 0)
                        return Result::failure(QStringLiteral("Ordren er allerede fakturert: "
                                                              "varelinjene hører til en faktura."));
                }

                Dataset &order = *OrderTable;
                Dataset &invoice = *InvoiceTable;
                if (!invoice.insert())
                    return failedInsert(invoice, QStringLiteral("Kan ikke opprett ny faktura"));
                const QString copyFailed = QStringLiteral("Feil i oppretting av faktura fra ordre");
                try {
                    if (!invoice.isEditing() && !invoice.edit())
                        return Result::failure(copyFailed);
                    copyFields(order, invoice,
                               {"companyid", "userid", "external_contact", "subject", "department",
                                "projectid", "systemid", "assetid", "jobid", "pricelock",
                                "lockedprice", "pricelocktext", "payment", "deliverycondition",
                                "transport", "volume", "weight", "vatcode", "currency"});
                    copyDeliveryDate(order, invoice);
                    field(invoice, "deliveryaddress")
                            .setAsBytes(field(order, "deliveryaddress").asBytes());
                    // The printed term and the due date agree.
                    const QString term = field(order, "payment").asString();
                    if (termGivesDueDate(term))
                        field(invoice, "paymentdate")
                                .setAsDate(CalcDueDate(
                                        DateText(field(invoice, "orderdate").asDate()), term));
                } catch (const std::exception &e) {
                    return Result::failure(copyFailed, QString::fromUtf8(e.what()));
                }
                const Result posted = invoice.post();
                if (!posted)
                    return underMessage(QStringLiteral("Feil i lagring av faktura"), posted);
                invoiceId = lastInsertId(MyConnection);
                if (invoiceId <= 0)
                    return Result::failure(QStringLiteral("Feil i lagring av faktura"));
                if (currentId(InvoiceTable) != invoiceId)
                    invoice.gotoBookmark(invoiceId);

                QString refused;
                if (!ExecuteSQL(QStringLiteral("UPDATE items SET invoiceid=? WHERE orderid=?"),
                                {invoiceId, orderId}, SqlLogging::Logged, &refused))
                    return Result::failure(
                            QStringLiteral("Kunne ikke knytte varelinjene i ordren til fakturaen."),
                            refused);
                // Lists, prints and the EHF invoice read the stored totals before any card shows
                // the invoice.
                const Result totals = recalcDocumentTotals(TradeKind::Invoice);
                if (!totals)
                    return underMessage(QStringLiteral("Kunne ikke summere fakturaen."), totals);
                const Result closed = storeSourceStatus(order, status);
                if (!closed)
                    return underMessage(QStringLiteral("Kunne ikke sette ordren til «Faktura»."),
                                        closed);
                LogLine(QStringLiteral("CurrentOrderID:") + QString::number(CurrentOrderId));
                return Result::success();
            });
    // The totals showed the invoice's lines; the order's are shown again, now with their
    // invoice.
    ItemsWhere = itemsWhere;
    ItemsOrderBy = itemsOrderBy;
    ItemsOwnOnly = itemsOwnOnly;
    ReopenItemsQuery();
    if (!result)
        return result;
    if (newInvoiceId)
        *newInvoiceId = invoiceId;
    return result;
}

// ---------------------------------------------------------------- offer to order or purchase

// The offer OfferTable stands on becomes a new head of the kind (order or purchase order),
// and the lines ItemsQuery shows are copied into it through the item clip file.
static Result offerToDocument(TDatabaseModule &m, TradeKind kind, int *newId)
{
    if (newId)
        *newId = 0;
    const QSqlDatabase db = m.MyConnection;
    const bool toOrder = kind == TradeKind::Order;
    const QString failed = toOrder ? QStringLiteral("Kunne ikke lage ordre av tilbudet.")
                                   : QStringLiteral("Kunne ikke lage innkjøp av tilbudet.");
    // Gone before the new card shows: what its user does there is another action.
    std::optional<LostConnectionMessage> lost;
    lost.emplace(toOrder ? QStringLiteral("Ordren ble ikke laget av tilbudet.")
                         : QStringLiteral("Innkjøpet ble ikke laget av tilbudet."));
    Dataset *offer = m.OfferTable;
    if (!offer->isActive() || offer->isEmpty())
        return notice(db, QStringLiteral("Det er ikke valgt noe tilbud."));
    if (!m.MayMakeFromOffer(kind))
        return Result::failure(QString());
    const Result copied = m.CopyItemsToClipFile(true, false);
    if (!copied)
        return copied;

    const TradeKindInfo &info = TradeKindOf(kind);
    Dataset *head = m.HeadTable(kind);
    const std::function<void(int)> &showCard = toOrder ? ShowOrderCardHook : ShowPOCardHook;
    CurrentDocuments shownBefore;
    int id = 0;
    {
        WaitCursor wait(CursorShape::SqlWait);
        MessagesAfterWork held;
        // The list then shows every document, the new one among them.
        AnnounceViewChange(head);
        if (!head->filterSql().isEmpty())
            head->setFilterSql(QString());
        if (!head->isActive())
            m.TableOpen(head, true, false);
        if (!head->isActive() || !head->checkBrowseMode())
            return Result::failure(QString());

        NumberHold numbers(db, info.headTable);
        if (!numbers.isHeld())
            return numbers.failure();
        const QString itemsWhere = ItemsWhere;
        const int offerId = currentId(offer);
        const Result result = runCommittedWrite(db, {offer, head, m.ItemsQuery}, [&]() -> Result {
            // An offer deleted at another workstation meanwhile makes nothing.
            QString gone;
            if (const Result read = HeadGoneRefusal(db, TradeKind::Offer, offerId, &gone); !read)
                return read;
            if (!gone.isEmpty()) {
                m.DocumentGone(TradeKind::Offer, offerId);
                return Result::refusal(gone);
            }
            // The offer's acceptance first, under its row's lock: an offer another workstation
            // has made an order of since is refused before anything is made.
            if (toOrder) {
                const Result accepted = storeSourceStatus(*offer, QStringLiteral("Tilsagn"));
                if (!accepted)
                    return underMessage(failed, accepted);
            }
            if (!head->insert())
                return failedInsert(*head, failed);
            try {
                if (!head->isEditing() && !head->edit())
                    return Result::failure(failed);
                if (toOrder) {
                    copyFields(*offer, *head,
                               {"companyid",
                                "userid",
                                "external_contact",
                                "subject",
                                "department",
                                "projectid",
                                "systemid",
                                "assetid",
                                "jobid",
                                "pricelock",
                                "lockedprice",
                                "pricelocktext",
                                "payment",
                                "deliverycondition",
                                "transport",
                                "volume",
                                "weight",
                                "vatcode",
                                "currency",
                                "object_text"});
                    copyDeliveryDate(*offer, *head);
                    field(*head, "deliveryaddress")
                            .setAsBytes(field(*offer, "deliveryaddress").asBytes());
                } else {
                    // The supplier is chosen on the purchase order's card.
                    copyFields(*offer, *head,
                               {"userid", "subject", "department", "projectid", "systemid",
                                "assetid", "jobid", "volume", "weight", "vatcode", "currency"});
                }
            } catch (const std::exception &e) {
                return Result::failure(failed, QString::fromUtf8(e.what()));
            }
            const Result posted = head->post();
            if (!posted)
                return underMessage(failed, posted);
            id = lastInsertId(db);
            if (id <= 0)
                return Result::failure(failed);
            if (currentId(head) != id)
                head->gotoBookmark(id);

            // As showing the new document's card sets them: the pasted lines belong to it
            // only, not also to the offer.
            CurrentOfferId = CurrentOrderId = CurrentPOId = CurrentInvoiceId = 0;
            *info.currentId = id;
            ApplyHeadVatCode(kind);
            ItemsWhere = info.linkColumn + QLatin1Char('=') + QString::number(id);
            m.ReopenItemsQuery();
            NoOpenSale noSale;
            const Result pasted = m.PasteItemsFromClipFile();
            if (!pasted)
                return underMessage(failed, pasted);
            return Result::success();
        });
        if (!result || !showCard) {
            // No card shows the new document: what was shown stays shown.
            shownBefore.restore();
            ItemsWhere = itemsWhere;
            m.ReopenItemsQuery();
            if (!result)
                return result;
            Prompt::notAvailableYet(); // the program installs both cards at start-up
        }
    }
    if (newId)
        *newId = id;
    // Shown once the work is committed and its messages are out; the card takes over the
    // current-document ids.
    lost.reset();
    if (showCard) {
        shownBefore.keep();
        showCard(id);
    }
    return Result::success();
}

Result TDatabaseModule::CreateOrderFromOffer(const QString &status, int *newOrderId)
{
    if (newOrderId)
        *newOrderId = 0;
    if (status != QLatin1String("Tilsagn"))
        return Result::success();
    return offerToDocument(*this, TradeKind::Order, newOrderId);
}

Result TDatabaseModule::CreatePOFromOffer(int *newPOId)
{
    return offerToDocument(*this, TradeKind::PO, newPOId);
}

// ---------------------------------------------------------------- booking an invoice

// States in which an invoice has been booked already.
static bool isBooked(const QString &status)
{
    return status == QLatin1String("Fakturert") || status == QLatin1String("Betalt") ||
            status == QLatin1String("Purring") || status == QLatin1String("Kreditert");
}

Result TDatabaseModule::PostInvoiceEntry(int *newEntryId)
{
    if (newEntryId)
        *newEntryId = 0;
    // Gone before the entry card shows: what its user does there is another action.
    std::optional<LostConnectionMessage> lost;
    lost.emplace(QStringLiteral("Fakturaen ble ikke bokført."));
    const int invoiceId =
            InvoiceTable->state() == Dataset::State::Insert ? 0 : currentId(InvoiceTable);
    if (invoiceId <= 0)
        return report(MyConnection,
                      Result::failure(QStringLiteral("Fakturaen må være lagret før den kan "
                                                     "bokføres.")));
    // An entry from or to no account would leave the books out of balance.
    if (const QString refused = InvoiceBookingRefusal(); !refused.isEmpty())
        return report(MyConnection, Result::refusal(refused));
    // What the card has typed is saved first, so a failed booking undoes only its own changes.
    if (!InvoiceTable->checkBrowseMode())
        return Result::failure(QString());
    const int invoiceAccount = PostingAccount(QStringLiteral("PosteringKontoFaktura"));
    const int receivablesAccount = PostingAccount(QStringLiteral("PosteringKontoFordring"));
    // The entries stand on the new entry, which the entry card then shows.
    AnnounceViewChange(EntriesTable);
    TableOpen(EntriesTable, true, false);
    if (!EntriesTable->isActive())
        return Result::failure(QString());

    const QString failed = QStringLiteral("Kunne ikke bokføre fakturaen.");
    int entryId = 0;
    Result result;
    {
        WaitCursor wait(CursorShape::SqlWait);
        MessagesAfterWork held;
        NumberHold numbers(MyConnection, QStringLiteral("entries"));
        if (!numbers.isHeld())
            return numbers.failure();
        result = runCommittedWrite(MyConnection, {InvoiceTable, EntriesTable}, [&]() -> Result {
            // The stored state decides, read under a lock: two workstations approving the
            // same invoice book it once.
            SqlQuery stored(MyConnection);
            stored.prepare(QStringLiteral("SELECT status, IFNULL(payd,0) FROM invoice WHERE id=? "
                                          "FOR UPDATE"));
            stored.addBindValue(invoiceId);
            if (!stored.exec())
                return Result::failure(failed, stored.lastError().text());
            // Deleted at another workstation: nothing to book.
            if (!stored.next()) {
                DocumentGone(TradeKind::Invoice, invoiceId);
                return Result::refusal(DocumentGoneText(TradeKind::Invoice));
            }
            const QString status = stored.value(0).toString();
            const bool creditNote = status == QLatin1String("Kreditnota");
            if (isBooked(status) || (creditNote && stored.value(1).toInt() >= 1))
                return Result::failure(QStringLiteral("Fakturaen er allerede bokført."));

            Dataset &invoice = *InvoiceTable;
            Dataset &entry = *EntriesTable;
            if (!invoice.edit())
                return Result::failure(failed);
            try {
                if (creditNote)
                    field(invoice, "payd").setAsInteger(1);
                else
                    field(invoice, "status").setAsString(QStringLiteral("Fakturert"));
                if (!entry.insert())
                    return failedInsert(entry, failed);
                field(entry, "entrydate").setAsDate(QDate::currentDate());
                field(entry, "companyid").setAsInteger(field(invoice, "companyid").asInteger());
                field(entry, "sum").setAsFloat(std::abs(field(invoice, "ordertotal").asFloat()));
                field(entry, "entrytext").setAsString(field(invoice, "subject").asString());
                field(entry, "vatcode").setAsInteger(field(invoice, "vatcode").asInteger());
                field(entry, "projectid").setAsInteger(field(invoice, "projectid").asInteger());
                field(entry, "subprojectid").setAsInteger(field(invoice, "systemid").asInteger());
                field(entry, "assetid").setAsInteger(field(invoice, "assetid").asInteger());
                field(entry, "invoiceno").setAsString(field(invoice, "ordernumber").asString());
                field(entry, "from_account")
                        .setAsInteger(creditNote ? receivablesAccount : invoiceAccount);
                field(entry, "to_account")
                        .setAsInteger(creditNote ? invoiceAccount : receivablesAccount);
            } catch (const std::exception &e) {
                return Result::failure(failed, QString::fromUtf8(e.what()));
            }
            const Result entryPosted = entry.post();
            if (!entryPosted)
                return underMessage(failed, entryPosted);
            entryId = lastInsertId(MyConnection);
            if (entryId <= 0)
                return Result::failure(failed);
            // The entry's own step puts the rate of its one VAT code into vatsum; the booking
            // keeps the invoice's VAT, counted line by line. A credit note's swapped accounts
            // carry its direction, so its VAT is stored positive like its sum: sum + VAT then
            // moves the whole amount back.
            if (!ExecuteSQL(QStringLiteral("UPDATE entries SET vatsum=? WHERE id=?"),
                            {std::abs(field(invoice, "orderVAT").asFloat()), entryId}))
                return Result::failure(failed);
            const Result reread = entry.refresh();
            if (!reread)
                return underMessage(failed, reread);
            if (currentId(EntriesTable) != entryId)
                entry.gotoBookmark(entryId);
            const Result invoicePosted = invoice.post();
            if (!invoicePosted)
                return underMessage(failed, invoicePosted);
            return Result::success();
        });
    }
    if (!result)
        return result;
    if (newEntryId)
        *newEntryId = entryId;
    lost.reset();
    if (ShowEntryCardHook)
        ShowEntryCardHook(entryId);
    else
        Prompt::notAvailableYet(); // the program installs the card at start-up
    return result;
}
