/*
 * Builds the invoice list's filter conditions, row colour, sort expression, panel code and
 * captions as plain values, and carries out its two writes through the data module. Filter
 * conditions are SQL text joined from pieces, with dates quoted as ISO literals. Filter positions
 * follow InvoiceListFilter, so the names list and the switch must keep that order.
 * MarkInvoiceCredited checks that the invoice is booked before asking the user, then checks again
 * inside the committed write.
 */
#include "trade/InvoiceList.h"

#include "core/DataUnit.h"
#include "core/DataUnitWrites.h"
#include "core/DeleteRight.h"
#include "core/TradeKinds.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "trade/InvoiceData.h"
#include "trade/OrderData.h"
#include "trade/OrderList.h"

using namespace DataUnitWrites;

namespace {

// A date becomes an ISO literal in single quotes, such as 'YYYY-MM-DD', ready to be joined into a
// condition.
QString dayText(const QDate &date)
{
    return QLatin1Char('\'') + date.toString(Qt::ISODate) + QLatin1Char('\'');
}

// The states are compared byte for byte, as every list compares them: an invoice whose status
// is stored in other letters is in no state.
QString statusIs(const char *status)
{
    return ExactStatusCondition(QString::fromUtf8(status));
}

QString neitherCreditNoteNorFaulty()
{
    return ExactStatusNotIn({QStringLiteral("Kreditnota"), QStringLiteral("Feil")});
}

// A null, inactive or empty dataset has no current row, so there is nothing to act on.
bool invoiceListHasRow(Dataset *ds)
{
    return ds && ds->isActive() && !ds->isEmpty();
}

} // namespace

// The entries are in InvoiceListFilter order, from "Alle" at 0 to "Velg kunde ...." at 11;
// reordering them changes which condition each entry picks.
const QStringList &InvoiceListFilterNames()
{
    static const QStringList names = {
            QStringLiteral("Alle"),           QStringLiteral("Filter ..."),
            QStringLiteral("Ikke fakturert"), QStringLiteral("Fakturert"),
            QStringLiteral("Utestående"),     QStringLiteral("Forfalt"),
            QStringLiteral("Purring"),        QStringLiteral("Betalt"),
            QStringLiteral("Feil"),           QStringLiteral("Denne kunden"),
            QStringLiteral("Siste uke"),      QStringLiteral("Velg kunde ...."),
    };
    return names;
}

// Positions 0, 1 and 11, and any out-of-range number, fall to default and give an empty condition.
QString InvoiceListFilterText(int position, const QDate &today, int thisCompanyId)
{
    const QString d = dayText(today);
    switch (position) {
    case InvoiceFilterNotInvoiced:
        return statusIs("Ikke fakturert");
    case InvoiceFilterInvoiced:
        return statusIs("Fakturert");
    case InvoiceFilterOutstanding:
        // Outstanding means neither a credit note nor faulty, and either status "Fakturert" or
        // unpaid (payd below 1) with a payment date before today.
        return QLatin1Char('(') + neitherCreditNoteNorFaulty() + QStringLiteral(") AND ((") +
                statusIs("Fakturert") + QStringLiteral(") OR (payd<1 and paymentdate<") + d +
                QStringLiteral("))");
    case InvoiceFilterOverdue:
        // Overdue leaves out the status test on "Fakturert" and needs only unpaid and past due,
        // again excluding credit notes and faulty invoices.
        return QStringLiteral("(payd<1 and paymentdate<") + d + QStringLiteral(") AND ") +
                neitherCreditNoteNorFaulty();
    case InvoiceFilterReminded:
        return statusIs("Purring");
    case InvoiceFilterPaid:
        return statusIs("Betalt");
    case InvoiceFilterFaulty:
        return statusIs("Feil");
    case InvoiceFilterThisCustomer:
        return InvoiceCompanyFilter(thisCompanyId);
    case InvoiceFilterLastWeek:
        return InvoiceLastWeekFilter(today);
    default:
        return QString();
    }
}

QString InvoiceCompanyFilter(int companyId)
{
    return QStringLiteral("companyid=") + QString::number(companyId);
}

QString InvoiceLastWeekFilter(const QDate &today)
{
    // The comparison is strict, so an invoice dated exactly seven days back is not counted.
    return QStringLiteral("orderdate>") + dayText(today.addDays(-7));
}

QColor InvoiceRowTextColor(const QString &status, const QDate &dueDate, int payd,
                           const QDate &today)
{
    // "Betalt" is tested first, so a paid invoice stays grey even when InvoiceOverdue would hold.
    if (status == QLatin1String("Betalt"))
        return QColor(128, 128, 128);
    if (InvoiceOverdue(dueDate, payd, today))
        return QColor(255, 0, 0);
    return QColor();
}

QString InvoiceListSortField(const QString &fieldName)
{
    // An amount left empty counts as 0, as the column shows it.
    if (fieldName == QLatin1String("SumInclVAT"))
        return QStringLiteral("IFNULL(ordertotal,0)+IFNULL(orderVAT,0)");
    return OrderListSortField(fieldName);
}

QString InvoiceListPanelCode(int payd)
{
    const QString code = QStringLiteral("NEDLZPO");
    // A payd of 0 or below gives "102-NEDLZPO"; a payd of 1 gives plain "NEDLZPO".
    return payd <= 0 ? QStringLiteral("102-") + code : code;
}

bool InvoicePaymentOffered(int payd, const QString &status)
{
    // Only a payd of exactly 0 counts as unpaid here, unlike the panel code, which uses 0 or
    // below.
    return payd == 0 && status != QLatin1String("Ikke fakturert");
}

QString InvoiceTotalsCaption(int count)
{
    return QStringLiteral("Sum ") + QString::number(count) + QStringLiteral(" fakturaer:");
}

Result InsertNewInvoice(TDatabaseModule &m, const QDate &today)
{
    return InsertNewHead(m, m.InvoiceTable, InvoiceLastWeekFilter(today));
}

Result MarkInvoiceCredited(TDatabaseModule &m)
{
    Dataset *invoice = m.InvoiceTable;
    // With no current row this does nothing and reports success.
    if (!invoiceListHasRow(invoice))
        return Result::success();
    if (!WriteAllowed(QStringLiteral("invoice")))
        return Result::failure(QString());
    // "Kreditert" ends the approval question: only a booked sale is credited (one not yet
    // booked is changed or deleted instead).
    const Result booked = RefuseUnbookedInvoice(m, false);
    if (!booked)
        return booked;
    // The second argument makes "Nei" the default answer.
    if (!Prompt::askYesNo(QStringLiteral("Vil du merke denne som kreditert?"), false))
        return Result::failure(QString());
    MessagesAfterWork held;
    return runCommittedWrite(m.MyConnection, {invoice}, [&]() -> Result {
        // The booking check is repeated inside the committed write, after the prompt, before any
        // field changes.
        const Result stillBooked = RefuseUnbookedInvoice(m, true);
        if (!stillBooked)
            return stillBooked;
        // The row is put into edit only when it is not already being edited.
        if (!invoice->isEditing() && !invoice->edit())
            return failedStep(QStringLiteral("Kan ikke endre fakturaen."));
        invoice->fieldByName(QStringLiteral("status")).setAsString(QStringLiteral("Kreditert"));
        invoice->fieldByName(QStringLiteral("payd")).setAsInteger(1);
        // Status and payd are both set before this single post, so both are saved together.
        return PostInvoiceShown(m);
    });
}
