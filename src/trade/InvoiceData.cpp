/*
 * Works on the invoice row that the data module's InvoiceTable stands on, with ItemsQuery holding
 * its lines. Small helpers decide what the card shows and allows. The approval path reads the
 * invoice's stored status and payd, optionally under a row lock, to decide whether to ask
 * "Godkjenne faktura?" and book through PostInvoiceEntry. A status change goes through that
 * approval, or is refused until the invoice is booked. A credit note negates the line counts,
 * recalculates the totals and saves the invoice inside one write. A reminder is stored in a
 * committed write after a locked check that the invoice is booked.
 */
#include "trade/InvoiceData.h"

#include "core/DataUnit.h"
#include "core/DataUnitWrites.h"
#include "core/HeldLines.h"
#include "core/PostingAccounts.h"
#include "core/TradeKinds.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "trade/OrderData.h"

#include <QSqlError>

#include <optional>

using namespace DataUnitWrites;

namespace {

const QString notInvoiced = QStringLiteral("Ikke fakturert");
const QString creditNote = QStringLiteral("Kreditnota");

// A null, closed or empty dataset all count as having no row.
bool invoiceDataHasRow(Dataset *ds)
{
    return ds && ds->isActive() && !ds->isEmpty();
}

Field invoiceField(Dataset *invoice, const char *name)
{
    return invoice->fieldByName(QString::fromLatin1(name));
}

// A row still being inserted has no stored id yet, so it gives 0; every caller treats an id of 0
// or less as an invoice that is not stored.
int invoiceId(Dataset *invoice)
{
    if (!invoiceDataHasRow(invoice) || invoice->state() == Dataset::State::Insert)
        return 0;
    return invoiceField(invoice, "id").asInteger();
}

// The number of an order one of the invoice's lines also belongs to; empty when none does.
Result sharedOrderNumber(const QSqlDatabase &db, int id, QString *number)
{
    SqlQuery q(db);
    // Only whether such an order exists matters. With no ORDER BY, the query does not fix which
    // order is reported when several share lines.
    q.prepare(QStringLiteral("SELECT o.ordernumber FROM items i JOIN orders o ON o.id=i.orderid "
                             "WHERE i.invoiceid=? AND i.orderid>0 LIMIT 1"));
    q.addBindValue(id);
    if (!q.exec())
        return Result::failure(QStringLiteral("Kunne ikke lese varelinjene."),
                               q.lastError().text());
    // The number is cleared first, so an empty result always means no shared order.
    number->clear();
    if (q.next())
        *number = q.value(0).toString();
    return Result::success();
}

} // namespace

Dataset *InvoiceRow()
{
    // With no data module yet, this counts as no row.
    Dataset *invoice = DatabaseModule ? DatabaseModule->InvoiceTable : nullptr;
    return invoiceDataHasRow(invoice) ? invoice : nullptr;
}

QString InvoiceRowText(const char *field)
{
    Dataset *invoice = InvoiceRow();
    return invoice ? invoiceField(invoice, field).asString() : QString();
}

QString InvoicePdfPath(const QString &invoiceNumber)
{
    return DocumentPdfPath(TradeKind::Invoice, invoiceNumber);
}

QString InvoiceSidePanelCode(bool pdfExists, bool overdue)
{
    // Example: with the PDF present on an overdue invoice, the code is "LPOTM-PP-104@-103".
    QString code = QStringLiteral("LPOTM-PP-104");
    if (pdfExists)
        code += QLatin1Char('@');
    if (overdue)
        code += QStringLiteral("-103");
    return code;
}

bool InvoiceOverdue(const QDate &dueDate, int payd, const QDate &today)
{
    // An invalid due date is never overdue, and any payd of 0 or below counts as unpaid. Example:
    // due yesterday with payd 0 gives true.
    return dueDate.isValid() && dueDate < today && payd < 1;
}

QString InvoiceReminderLabel(bool overdue, const QString &date1, const QString &date2)
{
    if (!overdue)
        return QString();
    return QStringLiteral("Purret: ") + date1 + QLatin1Char(' ') + date2;
}

bool InvoiceNumberEditable(const QString &number, const QString &storedStatus)
{
    // Example: " 1 " on a stored "Ikke fakturert" invoice gives true; "2", or "1" on "Fakturert",
    // gives false.
    return number.trimmed() == QLatin1String("1") && storedStatus == notInvoiced;
}

Result CheckInvoiceNumberFree(TDatabaseModule &m, const QString &number)
{
    const QString typed = number.trimmed();
    if (typed.isEmpty())
        return notice(m.MyConnection, QStringLiteral("Fakturanummeret kan ikke være tomt."));
    SqlQuery q(m.MyConnection);
    // The card's own row is left out by its id. A new row's id is 0, so every stored invoice with
    // the number counts.
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM invoice WHERE ordernumber=? AND id<>?"));
    q.addBindValue(typed);
    q.addBindValue(invoiceId(m.InvoiceTable));
    if (!q.exec() || !q.next())
        return report(m.MyConnection,
                      Result::failure(QStringLiteral("Kunne ikke lese fakturanumrene."),
                                      q.lastError().text()));
    if (q.value(0).toInt() > 0)
        return notice(m.MyConnection,
                      QStringLiteral("Fakturanummeret %1 er allerede brukt.").arg(typed));
    return Result::success();
}

bool InvoiceApprovalAsked(const QString &storedStatus, int payd)
{
    // These four stored statuses never ask. "Kreditnota" asks only while payd is below 1, and
    // every other status, "Ikke fakturert" included, asks. Example: ("Kreditnota", 1) gives false.
    if (storedStatus == QLatin1String("Fakturert") || storedStatus == QLatin1String("Betalt") ||
        storedStatus == QLatin1String("Purring") || storedStatus == QLatin1String("Kreditert"))
        return false;
    return storedStatus != creditNote || payd < 1;
}

bool InvoiceApprovalAllowed()
{
    return HasWriteRight(QStringLiteral("invoice")) && HasReadRight(QStringLiteral("entries")) &&
            HasWriteRight(QStringLiteral("entries")) &&
            HasRight(QStringLiteral("entries"), QStringLiteral("I"));
}

QString InvoiceApprovalRefusedText()
{
    return QStringLiteral("Fakturaen er ikke bokført: det kan en bruker med skrivetilgang til "
                          "Faktura og Posteringer og tilgang til å legge inn nye Posteringer "
                          "gjøre.");
}

namespace {

// The stored status and payd of the invoice, read for itself or, with lock, under a row lock
// (in a transaction). False in found when the row is gone.
Result storedInvoiceState(const QSqlDatabase &db, int id, bool lock, QString *status, int *payd,
                          bool *found)
{
    SqlQuery q(db);
    // IFNULL makes a null payd read as 0, which counts as unpaid. With lock, FOR UPDATE holds the
    // row until the caller's transaction ends, so another workstation cannot change the status
    // between this check and the caller's write.
    QString sql = QStringLiteral("SELECT status, IFNULL(payd,0) FROM invoice WHERE id=?");
    if (lock)
        sql += QStringLiteral(" FOR UPDATE");
    q.prepare(sql);
    q.addBindValue(id);
    if (!q.exec())
        return Result::failure(QStringLiteral("Kunne ikke lese fakturaen."), q.lastError().text());
    *found = q.next();
    *status = *found ? q.value(0).toString() : QString();
    *payd = *found ? q.value(1).toInt() : 0;
    return Result::success();
}

enum class Approval { NotBooked, AlreadyBooked, BookedNow };

// The approval question and the booking as a print asks them. A refusal (no right to book,
// no account to book to) is told once, after lead when one is given.
Result approveInvoice(TDatabaseModule &m, const QString &lead, Approval *outcome)
{
    *outcome = Approval::NotBooked;
    // An invoice that is not stored has nothing to approve: the outcome stays NotBooked and the
    // call succeeds.
    const int id = invoiceId(m.InvoiceTable);
    if (id <= 0)
        return Result::success();
    // Reading the stored state is part of the booking: a lost connection says so once.
    std::optional<LostConnectionMessage> lost;
    // The message guard covers only the read of the stored state. It is reset after that, so the
    // prompts and the booking run without it.
    lost.emplace(QStringLiteral("Fakturaen ble ikke bokført."));
    // What is stored decides: another workstation may have booked it while it was printed.
    QString status;
    int payd = 0;
    bool found = false;
    const Result read = storedInvoiceState(m.MyConnection, id, false, &status, &payd, &found);
    if (!read)
        return report(m.MyConnection, read);
    // Deleted at another workstation: nothing to book, and the card leaves it.
    if (!found) {
        // The card is told the invoice is gone before the refusal is reported.
        m.DocumentGone(TradeKind::Invoice, id);
        return report(m.MyConnection, Result::refusal(DocumentGoneText(TradeKind::Invoice)));
    }
    if (!InvoiceApprovalAsked(status, payd)) {
        *outcome = Approval::AlreadyBooked;
        return Result::success();
    }
    lost.reset();
    // Example: with a lead, the shown refusal reads "Fakturaen må godkjennes før den kan purres. "
    // followed by the reason.
    const QString before = lead.isEmpty() ? QString() : lead + QLatin1Char(' ');
    // Asked only of a user whose "Ja" can book: the booking changes the invoice and writes an
    // entry.
    if (!InvoiceApprovalAllowed()) {
        // Refusals return success with the outcome NotBooked. Callers therefore see no failure,
        // but nothing counts as booked.
        Prompt::refuse(before + InvoiceApprovalRefusedText());
        return Result::success();
    }
    // Nor of one whose "Ja" would book from or to no account.
    if (const QString refused = InvoiceBookingRefusal(); !refused.isEmpty()) {
        Prompt::refuse(before + refused);
        return Result::success();
    }
    // The default answer is Nei, so closing the question books nothing.
    if (!Prompt::askYesNo(QStringLiteral("Godkjenne faktura?"), false))
        return Result::success();
    // Only a successful PostInvoiceEntry sets BookedNow. A failed booking returns its Result with
    // the outcome still NotBooked.
    const Result r = m.PostInvoiceEntry();
    if (r)
        *outcome = Approval::BookedNow;
    return r;
}

} // namespace

Result ApproveInvoiceAfterPrint(TDatabaseModule &m, bool *booked)
{
    Approval outcome = Approval::NotBooked;
    const Result r = approveInvoice(m, QString(), &outcome);
    // booked may be null. Only a booking made in this call counts, not one made earlier.
    if (booked)
        *booked = outcome == Approval::BookedNow;
    return r;
}

QString InvoiceApproveFirstText()
{
    return QStringLiteral("Fakturaen er ikke godkjent og bokført ennå. Godkjenn fakturaen først "
                          "(skriv den ut og svar Ja på «Godkjenne faktura?»). Ingenting er "
                          "endret.");
}

Result ApproveInvoiceBeforeReminder(TDatabaseModule &m, bool *booked)
{
    *booked = false;
    Approval outcome = Approval::NotBooked;
    const Result r = approveInvoice(
            m, QStringLiteral("Fakturaen må godkjennes før den kan purres."), &outcome);
    *booked = r && outcome != Approval::NotBooked;
    return r;
}

Result RefuseUnbookedInvoice(TDatabaseModule &m, bool lock)
{
    const int id = invoiceId(m.InvoiceTable);
    // An invoice not stored yet has no booking either.
    if (id <= 0)
        return lock ? Result::refusal(InvoiceApproveFirstText())
                    : notice(m.MyConnection, InvoiceApproveFirstText());
    QString status;
    int payd = 0;
    bool found = false;
    const Result read = storedInvoiceState(m.MyConnection, id, lock, &status, &payd, &found);
    if (!read)
        return lock ? read : report(m.MyConnection, read);
    if (!found)
        return lock ? Result::failure(QStringLiteral("Fakturaen finnes ikke lenger."))
                    : report(m.MyConnection,
                             Result::failure(QStringLiteral("Fakturaen finnes ikke lenger.")));
    // The decision rests on the stored status, not on what the card currently shows.
    if (InvoiceApprovalAsked(status, payd))
        return lock ? Result::refusal(InvoiceApproveFirstText())
                    : notice(m.MyConnection, InvoiceApproveFirstText());
    return Result::success();
}

void ApplyInvoiceCompany(TDatabaseModule &m)
{
    ApplyHeadCompany(m, m.InvoiceTable);
}

Result PostInvoiceShown(TDatabaseModule &m)
{
    return PostHeadShown(m.InvoiceTable);
}

Result NegateInvoiceItemCounts(TDatabaseModule &m)
{
    Dataset *invoice = m.InvoiceTable;
    const int id = invoiceId(invoice);
    if (id <= 0)
        return Result::success();
    QString order;
    const Result read = sharedOrderNumber(m.MyConnection, id, &order);
    if (!read)
        return report(m.MyConnection, read);
    // Negated here, the order's lines would turn negative too and the order would still
    // count them as invoiced; its own credit order is the way.
    if (!order.isEmpty())
        return notice(m.MyConnection,
                      QStringLiteral("Fakturaen deler varelinjer med ordre %1. Lag en "
                                     "kreditordre fra ordren i stedet.")
                              .arg(order));
    Dataset *items = m.ItemsQuery;
    // The lines are reopened only when ItemsQuery is closed or its filter text is not exactly
    // "invoiceid=<id>" for this invoice.
    if (!items->isActive() || ItemsWhere != QStringLiteral("invoiceid=") + QString::number(id))
        m.OpenDocumentItems(QStringLiteral("invoice"), id);
    MessagesAfterWork held;
    // The lines, the recalculated totals and the status are all written inside one runWrite over
    // both datasets, and the first failing step's Result is returned.
    const Result result = runWrite(m.MyConnection, {invoice, items}, [&]() -> Result {
        if (!items->isEmpty()) {
            const Result lines = editEachRow(
                    m.MyConnection, items,
                    [](Dataset &line) {
                        // Only positive counts are flipped: 3 becomes -3, while -2 and 0 are left
                        // alone. Running this again therefore does not turn lines back to
                        // positive.
                        return line.fieldByName(QStringLiteral("itemcount")).asFloat() > 0;
                    },
                    [](Dataset &line) {
                        Field count = line.fieldByName(QStringLiteral("itemcount"));
                        count.setAsFloat(-count.asFloat());
                    },
                    QStringLiteral("Kan ikke endre antallet på varelinjene."));
            if (!lines)
                return lines;
        }
        // Stored while the invoice is still "Ikke fakturert": the credit note's own sums are
        // what its booking takes.
        const Result totals = m.RecalcInvoiceTotals();
        if (!totals)
            return totals;
        if (!invoice->isEditing() && !invoice->edit())
            return failedStep(QStringLiteral("Kan ikke endre fakturaen."));
        // The status is set after the totals, so the saved row carries the negated sums together
        // with "Kreditnota".
        invoiceField(invoice, "status").setAsString(creditNote);
        return PostInvoiceShown(m);
    });
    return result;
}

Result ChangeInvoiceStatus(TDatabaseModule &m, const QString &status, bool *booked)
{
    if (booked)
        *booked = false;
    Dataset *invoice = m.InvoiceTable;
    if (!invoiceDataHasRow(invoice))
        return Result::success();
    // "Kreditnota" never only sets the field; it always goes through the negation.
    if (status == creditNote)
        return NegateInvoiceItemCounts(m);
    // A status that stops the approval question ("Fakturert", "Betalt", "Purring",
    // "Kreditert") is had only with the booking: "Fakturert" is the approval itself, the
    // others follow it.
    const int id = invoiceId(invoice);
    // Only a stored invoice is checked, and InvoiceApprovalAsked(status, 0) is false only for
    // "Fakturert", "Betalt", "Purring" and "Kreditert". A new invoice gets the field directly.
    if (id > 0 && !InvoiceApprovalAsked(status, 0)) {
        if (status == QLatin1String("Fakturert")) {
            Approval outcome = Approval::NotBooked;
            const Result r = approveInvoice(m, QString(), &outcome);
            // When the invoice was booked before, the field is simply written below. Otherwise the
            // approval's result ends the call, whether it booked or not.
            if (outcome != Approval::AlreadyBooked) {
                if (booked)
                    *booked = outcome == Approval::BookedNow;
                return r;
            }
        } else {
            // "Betalt", "Purring" and "Kreditert" are refused while the stored invoice is not yet
            // booked.
            const Result unbooked = RefuseUnbookedInvoice(m, false);
            if (!unbooked)
                return unbooked;
        }
    }
    if (!invoice->isEditing() && !invoice->edit())
        return Result::failure(QString());
    invoiceField(invoice, "status").setAsString(status);
    return Result::success();
}

Result StoreInvoiceReminder(TDatabaseModule &m, double fee, const QDate &today)
{
    Dataset *invoice = m.InvoiceTable;
    // An invoice that is not stored cannot be booked, so it is refused before any write starts.
    if (invoiceId(invoice) <= 0)
        return Result::refusal(InvoiceApproveFirstText());
    MessagesAfterWork held;
    return runCommittedWrite(m.MyConnection, {invoice}, [&]() -> Result {
        // Never "Purring" without the booking: read under a lock, as stored.
        const Result booked = RefuseUnbookedInvoice(m, true);
        if (!booked)
            return booked;
        if (!invoice->isEditing() && !invoice->edit())
            return failedStep(QStringLiteral("Kan ikke endre fakturaen."));
        invoiceField(invoice, "status").setAsString(QStringLiteral("Purring"));
        // The second pair is used while remaindersum1 is above 0. Example: a first reminder with
        // fee 50 fills remaindersum1 and remainderdate1; the next one fills the second pair, and
        // every later one overwrites it.
        const bool second = invoiceField(invoice, "remaindersum1").asFloat() > 0;
        invoiceField(invoice, second ? "remaindersum2" : "remaindersum1").setAsFloat(fee);
        invoiceField(invoice, second ? "remainderdate2" : "remainderdate1").setAsDate(today);
        return PostInvoiceShown(m);
    });
}
