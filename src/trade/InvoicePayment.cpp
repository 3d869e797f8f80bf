#include "trade/InvoicePayment.h"

#include "core/DataUnit.h"
#include "core/DataUnitPrivate.h"
#include "core/DataUnitWrites.h"
#include "core/DeleteRight.h"
#include "core/PostingAccounts.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "printing/PrintTrade.h"
#include "trade/InvoiceData.h"

#include <QDate>
#include <QSqlError>

#include <functional>

using namespace DataUnitRows;
using namespace DataUnitWrites;

namespace {

// What the entry was proposed with, to tell whether the user kept it.
struct Proposal
{
    int headId = 0;
    double sum = 0;
    int vatCode = 0;
    QString fromKey; // the settings the accounts were proposed from
    QString toKey;
};
Proposal proposal;

const QString postFailed = QStringLiteral("Kunne ikke registrere betalingen.");

Result stepFailure(const Result &step)
{
    if (step.message().isEmpty())
        return Result::failure(postFailed, step.detail());
    return step;
}

int headIdOf(Dataset *head)
{
    return head->isActive() && head->state() != Dataset::State::Insert ? currentId(head) : 0;
}

// A row inserted into EntriesTable (opened when it is not) for the head's payment: today, the
// head's company, the sum of its sum field, its VAT and VAT code, the text and the accounts
// of the two settings; remembered as the proposal.
Result insertEntry(TDatabaseModule &m, Dataset *head, const char *sumField, const QString &text,
                   const QString &fromKey, const QString &toKey)
{
    // The entries open read-only without the write right, and the kept VAT is written into
    // the entry after its post: both letters before anything is opened or added.
    if (!RouteAllowed(QStringLiteral("entries=IW;")))
        return Result::failure(QString());
    m.TableOpen(m.EntriesTable, true, false);
    m.TableOpen(m.AccountTable, true, false);
    Dataset *entry = m.EntriesTable;
    if (!entry->isActive())
        return Result::failure(QString());
    // The entries are left on the payment's entry: an entry card open behind keeps its own.
    AnnounceViewChange(entry);
    if (!entry->insert())
        return report(m.MyConnection, failedInsert(*entry, postFailed));
    proposal = {headIdOf(head), field(*head, sumField).asFloat(),
                field(*head, "vatcode").asInteger(), fromKey, toKey};
    field(*entry, "entrydate").setAsDate(QDate::currentDate());
    field(*entry, "companyid").setAsInteger(field(*head, "companyid").asInteger());
    field(*entry, "sum").setAsFloat(proposal.sum);
    field(*entry, "vatsum").setAsFloat(field(*head, "orderVAT").asFloat());
    field(*entry, "entrytext").setAsString(text);
    field(*entry, "vatcode").setAsInteger(proposal.vatCode);
    field(*entry, "from_account").setAsInteger(PostingAccount(fromKey));
    field(*entry, "to_account").setAsInteger(PostingAccount(toKey));
    return Result::success();
}

// The pending entry's sum, VAT and accounts, refused with a message when one is missing;
// keepVat tells whether the head's own VAT stays (the sum and code as proposed).
Result checkEntry(const QSqlDatabase &db, Dataset *entry, double *sum, double *vatSum,
                  bool *keepVat)
{
    if (!entry->isActive() || entry->state() != Dataset::State::Insert || proposal.headId <= 0)
        return notice(db, QStringLiteral("Det er ingen betaling å registrere."));
    // A field showing what it refused (a date that does not exist) is not booked as the value
    // it had before; a refusal told as the field was left is not told again.
    if (entry->refusedInputTold())
        return Result::refusal(QString());
    if (const QString refused = entry->refusedInput(); !refused.isEmpty())
        return notice(db, refused + QStringLiteral(" Betalingen er ikke registrert."));
    int toAccount = 0;
    int fromAccount = 0;
    QString problem;
    try {
        if (field(*entry, "sum").isNull())
            problem = QStringLiteral("Sum: må være et tall.");
        else if (field(*entry, "vatsum").isNull())
            problem = QStringLiteral("MVA: må være et tall.");
        *sum = field(*entry, "sum").asFloat();
        *vatSum = field(*entry, "vatsum").asFloat();
        toAccount = field(*entry, "to_account").asInteger();
        fromAccount = field(*entry, "from_account").asInteger();
    } catch (const std::exception &) {
        problem = QStringLiteral("Sum: og MVA: må være tall.");
    }
    if (problem.isEmpty() && (toAccount <= 0 || fromAccount <= 0)) {
        if (toAccount > 0)
            problem = QStringLiteral("Velg konto i feltet «UT».");
        else if (fromAccount > 0)
            problem = QStringLiteral("Velg konto i feltet «INN».");
        else
            problem = QStringLiteral("Velg konto i feltene «INN» og «UT».");
        // An empty field that was proposed from a setting naming no account: where to set it.
        QStringList unset;
        if (toAccount <= 0)
            unset << proposal.toKey;
        if (fromAccount <= 0)
            unset << proposal.fromKey;
        const QString settings = MissingPostingAccountsText(unset);
        if (!settings.isEmpty())
            problem += QLatin1Char(' ') + settings;
    }
    if (!problem.isEmpty())
        return notice(db, problem + QStringLiteral(" Betalingen er ikke registrert."));
    // The head's own VAT, counted line by line, stays when the amount and code are those
    // proposed; otherwise the entry's rule gives the VAT of its one code.
    *keepVat = RoundToOre(*sum) == RoundToOre(proposal.sum) &&
            field(*entry, "vatcode").asInteger() == proposal.vatCode;
    return Result::success();
}

// Posts the pending entry inside the caller's transaction, its VAT written after the entry's
// rule when it is kept.
Result postEntry(const QSqlDatabase &db, Dataset *entry, bool keepVat, double vatSum)
{
    const Result entryPosted = entry->post();
    if (!entryPosted)
        return stepFailure(entryPosted);
    if (keepVat) {
        SqlQuery vat(db);
        vat.prepare(QStringLiteral("UPDATE entries SET vatsum=? WHERE id=LAST_INSERT_ID()"));
        vat.addBindValue(vatSum);
        if (!vat.exec())
            return Result::failure(postFailed, vat.lastError().text());
    }
    return Result::success();
}

// What sets the approval of one payment apart: checks before the transaction (which may stop
// it), a check first in the transaction, and the head's own fields beside its status.
struct PaymentSteps
{
    std::function<Result(double sum)> ready;
    std::function<Result()> locked;
    std::function<void(const QDate &paidDate, double sum)> fill;
};

// The pending entry checked, then posted with the head saved as "Betalt", all or nothing.
Result approvePayment(TDatabaseModule &m, Dataset *head, const PaymentSteps &steps)
{
    LostConnectionMessage lost(QStringLiteral("Betalingen ble ikke registrert."));
    Dataset *entry = m.EntriesTable;
    const QSqlDatabase db = m.MyConnection;
    double sum = 0;
    double vatSum = 0;
    bool keepVat = false;
    const Result checked = checkEntry(db, entry, &sum, &vatSum, &keepVat);
    if (!checked)
        return checked;
    // The entry is added (and changed after, when the head's VAT is kept) and the head saved
    // as paid: every right before the question and the transaction.
    QString needs = QStringLiteral("entries=I");
    if (keepVat)
        needs += QLatin1Char('W');
    needs += QLatin1Char(';') + TDatabaseModule::TableArea(head) + QStringLiteral("=W;");
    if (!RouteAllowed(needs))
        return Result::failure(QString());
    if (steps.ready) {
        const Result ready = steps.ready(sum);
        if (!ready)
            return ready;
    }
    WaitCursor wait(CursorShape::SqlWait);
    MessagesAfterWork held;
    NumberHold numbers(db, QStringLiteral("entries"));
    if (!numbers.isHeld())
        return numbers.failure();
    const Result result = runCommittedWrite(db, {head, entry}, [&]() -> Result {
        if (steps.locked) {
            const Result locked = steps.locked();
            if (!locked)
                return locked;
        }
        const QDate paidDate = field(*entry, "entrydate").asDate();
        const Result entryPosted = postEntry(db, entry, keepVat, vatSum);
        if (!entryPosted)
            return entryPosted;
        if (!head->isEditing() && !head->edit())
            return Result::failure(postFailed);
        field(*head, "status").setAsString(QStringLiteral("Betalt"));
        if (steps.fill)
            steps.fill(paidDate, sum);
        const Result headPosted = head->post();
        return headPosted ? headPosted : stepFailure(headPosted);
    });
    if (result) {
        proposal = Proposal();
        entry->refresh();
    }
    return result;
}

} // namespace

Result PrepareInvoicePayment(TDatabaseModule &m)
{
    Dataset *invoice = m.InvoiceTable;
    if (headIdOf(invoice) <= 0)
        return notice(m.MyConnection,
                      QStringLiteral("Fakturaen må være lagret før den kan "
                                     "betales."));
    if (!invoice->checkBrowseMode())
        return Result::failure(QString());
    // The right at its gate first; then a payment of a sale never booked would leave the sale
    // out of the accounts for good.
    if (!RouteAllowed(QStringLiteral("entries=IW;")))
        return Result::failure(QString());
    const Result booked = RefuseUnbookedInvoice(m, false);
    if (!booked)
        return booked;
    const QString number = field(*invoice, "ordernumber").asString();
    const Result inserted = insertEntry(
            m, invoice, "ordertotal", QStringLiteral("Betaling faktura ") + number,
            QStringLiteral("PosteringKontoFordring"), QStringLiteral("PosteringKontoBank"));
    if (inserted)
        field(*m.EntriesTable, "invoiceno").setAsString(number);
    return inserted;
}

Result ApproveInvoicePayment(TDatabaseModule &m)
{
    Dataset *invoice = m.InvoiceTable;
    const QSqlDatabase db = m.MyConnection;
    const int invoiceId = proposal.headId;
    auto ready = [&](double sum) -> Result {
        if (currentId(invoice) != invoiceId) {
            // Back on the invoice paid: a card open on another invoice keeps it.
            AnnounceViewChange(invoice);
            if (!invoice->gotoBookmark(invoiceId))
                return report(db, Result::failure(QStringLiteral("Fakturaen finnes ikke lenger.")));
        }
        const double invoiceTotal = field(*invoice, "ordertotal").asFloat();
        if (RoundToOre(sum) < RoundToOre(invoiceTotal) &&
            !Prompt::askYesNo(QStringLiteral("Beløpet er mindre enn fakturasummen. Vil du "
                                             "likevel registrere fakturaen som betalt?"),
                              false))
            return Result::failure(QString());
        return Result::success();
    };
    auto locked = [&]() -> Result {
        // Read under a lock: two workstations paying the same invoice pay it once.
        SqlQuery stored(db);
        stored.prepare(QStringLiteral("SELECT IFNULL(payd,0) FROM invoice WHERE id=? FOR UPDATE"));
        stored.addBindValue(invoiceId);
        if (!stored.exec())
            return Result::failure(postFailed, stored.lastError().text());
        if (!stored.next())
            return Result::failure(QStringLiteral("Fakturaen finnes ikke lenger."));
        if (stored.value(0).toInt() >= 1)
            return Result::failure(QStringLiteral("Fakturaen er allerede betalt."));
        // Booked as stored, under the same lock.
        return RefuseUnbookedInvoice(m, true);
    };
    auto fill = [&](const QDate &paidDate, double sum) {
        field(*invoice, "payd").setAsInteger(1);
        field(*invoice, "payd_date").setAsDate(paidDate);
        field(*invoice, "sum_paid").setAsFloat(sum);
    };
    return approvePayment(m, invoice, {ready, locked, fill});
}

void CancelInvoicePayment(TDatabaseModule &m)
{
    if (m.EntriesTable->isActive() && m.EntriesTable->isEditing())
        m.EntriesTable->cancel();
    proposal = Proposal();
}

Result PreparePOPayment(TDatabaseModule &m)
{
    Dataset *po = m.POTable;
    if (headIdOf(po) <= 0)
        return notice(m.MyConnection,
                      QStringLiteral("Bestillingen må være lagret før den kan betales."));
    // The order may stand in edit with "Betalt" chosen: it is saved with the entry.
    return insertEntry(m, po, "ordercost",
                       QStringLiteral("Betaling innkjøp ") + field(*po, "ordernumber").asString(),
                       QStringLiteral("PosteringKontoBank"),
                       QStringLiteral("PosteringKontoInnkjøp"));
}

Result ApprovePOPayment(TDatabaseModule &m)
{
    Dataset *po = m.POTable;
    const int poId = proposal.headId;
    auto ready = [&](double) -> Result {
        if (currentId(po) != poId)
            return report(m.MyConnection,
                          Result::failure(QStringLiteral("Bestillingen finnes ikke lenger.")));
        return Result::success();
    };
    const Result result = approvePayment(m, po, {ready, {}, {}});
    // Both rolled back: the order shows its stored status again, its other changes kept.
    if (!result && po->isEditing() && currentId(po) == poId) {
        SqlQuery stored(m.MyConnection);
        stored.prepare(QStringLiteral("SELECT status FROM po WHERE id=?"));
        stored.addBindValue(poId);
        if (stored.exec() && stored.next())
            field(*po, "status").setAsString(stored.value(0).toString());
    }
    return result;
}

void CancelPOPayment(TDatabaseModule &m)
{
    CancelInvoicePayment(m);
}
