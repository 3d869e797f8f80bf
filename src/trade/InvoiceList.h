#pragma once

// The work of the invoice list (trade/ui/InvoiceList.h) that needs no window: its filters, the
// colour of a row, the side panel, the new invoice and "Merk som kreditert".

#include "platform/Result.h"

#include <QColor>
#include <QDate>
#include <QString>
#include <QStringList>

class TDatabaseModule;

// The entries of the list's filter box, by position.
enum InvoiceListFilter : int {
    InvoiceFilterAll = 0, // "Alle"
    InvoiceFilterText = 1, // "Filter ..."
    InvoiceFilterNotInvoiced = 2,
    InvoiceFilterInvoiced = 3,
    InvoiceFilterOutstanding = 4, // "Utestående"
    InvoiceFilterOverdue = 5, // "Forfalt"
    InvoiceFilterReminded = 6, // "Purring"
    InvoiceFilterPaid = 7,
    InvoiceFilterFaulty = 8, // "Feil"
    InvoiceFilterThisCustomer = 9,
    InvoiceFilterLastWeek = 10,
    InvoiceFilterChooseCustomer = 11, // "Velg kunde ...."
    InvoiceFilterCount = 12
};
const QStringList &InvoiceListFilterNames();

// The filter of a position that needs no more than today and the current row's company
// (position 9); empty for "Alle" and for the positions that ask (1 and 11).
QString InvoiceListFilterText(int position, const QDate &today, int thisCompanyId = 0);
// "Velg kunde ....": the chosen company's invoices.
QString InvoiceCompanyFilter(int companyId);
// The invoices dated in the last seven days ("Siste uke", and where "Ny" makes its invoice).
QString InvoiceLastWeekFilter(const QDate &today);

// A paid invoice in grey, an overdue one in red; invalid for the grid's own colour.
QColor InvoiceRowTextColor(const QString &status, const QDate &dueDate, int payd,
                           const QDate &today);

// The order a click on the title of the column showing the field sorts by: "Inkl. mva", worked
// out on the workstation, by its sum as the server works it out; the others as the order
// list's titles.
QString InvoiceListSortField(const QString &fieldName);

// "NEDLZPO", preceded by "102-" (the payment) while the invoice is not paid.
QString InvoiceListPanelCode(int payd);
// "Betal faktura" is offered for an unpaid invoice that has been sent.
bool InvoicePaymentOffered(int payd, const QString &status);

// "Sum <n> fakturaer:".
QString InvoiceTotalsCaption(int count);

// "Ny": InvoiceTable filtered to the last week, a pending change saved, a row inserted (the
// data module numbers it), saved at once and put into edit.
Result InsertNewInvoice(TDatabaseModule &m, const QDate &today);
// "Merk som kreditert": "Vil du merke denne som kreditert?" (default Nei), then "Kreditert"
// and payd 1, saved.
Result MarkInvoiceCredited(TDatabaseModule &m);
