#include "trade/InvoicePayment.h"

#include "core/DataUnit.h"
#include "core/DataUnitPrivate.h"
#include "core/DataUnitWrites.h"
#include "core/zb_reg.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "printing/PrintTrade.h"

#include <QSqlError>
#include <QSqlQuery>

using namespace DataUnitRows;
using namespace DataUnitWrites;

namespace {

// What the entry was proposed with, to tell whether the user kept it.
struct Proposal
{
    int invoiceId = 0;
    double sum = 0;
    int vatCode = 0;
};
Proposal proposal;

const QString postFailed = QStringLiteral("Kunne ikke registrere betalingen.");

Result stepFailure(const Result &step)
{
    if (step.message().isEmpty())
        return Result::failure(postFailed, step.detail());
    return step;
}

} // namespace

Result PrepareInvoicePayment(TDatabaseModule &m)
{
    Dataset *invoice = m.InvoiceTable;
    const int invoiceId = invoice->isActive() && invoice->state() != Dataset::State::Insert
            ? currentId(invoice)
            : 0;
    if (invoiceId <= 0)
        return notice(m.MyConnection,
                      QStringLiteral("Fakturaen må være lagret før den kan "
                                     "betales."));
    if (!invoice->checkBrowseMode())
        return Result::failure(QString());
    m.TableOpen(m.EntriesTable, true, false);
    m.TableOpen(m.AccountTable, true, false);
    Dataset *entry = m.EntriesTable;
    if (!entry->isActive())
        return Result::failure(QString());
    if (!entry->insert())
        return report(m.MyConnection, Result::failure(postFailed));
    proposal = {invoiceId, field(*invoice, "ordertotal").asFloat(),
                field(*invoice, "vatcode").asInteger()};
    const QString number = field(*invoice, "ordernumber").asString();
    field(*entry, "entrydate").setAsDate(QDate::currentDate());
    field(*entry, "companyid").setAsInteger(field(*invoice, "companyid").asInteger());
    field(*entry, "invoiceno").setAsString(number);
    field(*entry, "sum").setAsFloat(proposal.sum);
    field(*entry, "vatsum").setAsFloat(field(*invoice, "orderVAT").asFloat());
    field(*entry, "entrytext").setAsString(QStringLiteral("Betaling faktura ") + number);
    field(*entry, "vatcode").setAsInteger(proposal.vatCode);
    field(*entry, "to_account").setAsInteger(RegReadInt(QStringLiteral("PosteringKontoBank")));
    field(*entry, "from_account")
            .setAsInteger(RegReadInt(QStringLiteral("PosteringKontoFordring")));
    return Result::success();
}

Result ApproveInvoicePayment(TDatabaseModule &m)
{
    Dataset *entry = m.EntriesTable;
    Dataset *invoice = m.InvoiceTable;
    const QSqlDatabase db = m.MyConnection;
    if (!entry->isActive() || entry->state() != Dataset::State::Insert || proposal.invoiceId <= 0)
        return notice(db, QStringLiteral("Det er ingen betaling å registrere."));

    double sum = 0;
    double vatSum = 0;
    int toAccount = 0;
    int fromAccount = 0;
    QString problem;
    try {
        if (field(*entry, "sum").isNull())
            problem = QStringLiteral("Sum: må være et tall.");
        else if (field(*entry, "vatsum").isNull())
            problem = QStringLiteral("MVA: må være et tall.");
        sum = field(*entry, "sum").asFloat();
        vatSum = field(*entry, "vatsum").asFloat();
        toAccount = field(*entry, "to_account").asInteger();
        fromAccount = field(*entry, "from_account").asInteger();
    } catch (const std::exception &) {
        problem = QStringLiteral("Sum: og MVA: må være tall.");
    }
    if (problem.isEmpty() && toAccount <= 0)
        problem = QStringLiteral("Velg konto i INN:.");
    if (problem.isEmpty() && fromAccount <= 0)
        problem = QStringLiteral("Velg konto i UT:.");
    if (!problem.isEmpty())
        return notice(db, problem + QStringLiteral(" Betalingen er ikke registrert."));

    if (currentId(invoice) != proposal.invoiceId && !invoice->gotoBookmark(proposal.invoiceId))
        return report(db, Result::failure(QStringLiteral("Fakturaen finnes ikke lenger.")));
    const double invoiceTotal = field(*invoice, "ordertotal").asFloat();
    if (RoundToOre(sum) < RoundToOre(invoiceTotal) &&
        !Prompt::askYesNo(QStringLiteral("Beløpet er mindre enn fakturasummen. Vil du likevel "
                                         "registrere fakturaen som betalt?"),
                          false))
        return Result::failure(QString());
    // The invoice's own VAT, counted line by line, stays when the amount and code are those
    // proposed; otherwise the entry's rule gives the VAT of its one code.
    const bool keepVat = RoundToOre(sum) == RoundToOre(proposal.sum) &&
            field(*entry, "vatcode").asInteger() == proposal.vatCode;

    WaitCursor wait(CursorShape::SqlWait);
    MessagesAfterWork held;
    NumberHold numbers(db, QStringLiteral("entries"));
    if (!numbers.isHeld())
        return numbers.failure();
    const int invoiceId = proposal.invoiceId;
    const Result result = runCommittedWrite(db, {invoice, entry}, [&]() -> Result {
        // Read under a lock: two workstations paying the same invoice pay it once.
        QSqlQuery stored(db);
        stored.prepare(QStringLiteral("SELECT IFNULL(payd,0) FROM invoice WHERE id=? FOR UPDATE"));
        stored.addBindValue(invoiceId);
        if (!stored.exec())
            return Result::failure(postFailed, stored.lastError().text());
        if (!stored.next())
            return Result::failure(QStringLiteral("Fakturaen finnes ikke lenger."));
        if (stored.value(0).toInt() >= 1)
            return Result::failure(QStringLiteral("Fakturaen er allerede betalt."));

        const QDate paidDate = field(*entry, "entrydate").asDate();
        const Result entryPosted = entry->post();
        if (!entryPosted)
            return stepFailure(entryPosted);
        if (keepVat) {
            QSqlQuery vat(db);
            vat.prepare(QStringLiteral("UPDATE entries SET vatsum=? WHERE id=LAST_INSERT_ID()"));
            vat.addBindValue(vatSum);
            if (!vat.exec())
                return Result::failure(postFailed, vat.lastError().text());
        }
        if (!invoice->edit())
            return Result::failure(postFailed);
        field(*invoice, "status").setAsString(QStringLiteral("Betalt"));
        field(*invoice, "payd").setAsInteger(1);
        field(*invoice, "payd_date").setAsDate(paidDate);
        field(*invoice, "sum_paid").setAsFloat(sum);
        const Result invoicePosted = invoice->post();
        if (!invoicePosted)
            return stepFailure(invoicePosted);
        return Result::success();
    });
    if (result) {
        proposal = Proposal();
        entry->refresh();
    }
    return result;
}

void CancelInvoicePayment(TDatabaseModule &m)
{
    if (m.EntriesTable->isActive() && m.EntriesTable->isEditing())
        m.EntriesTable->cancel();
    proposal = Proposal();
}
