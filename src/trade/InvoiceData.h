#pragma once

// The work of the invoice card (trade/ui/InvoiceData.h) that needs no window: when it may be
// changed, its side panel, the reminder label and the reminders, the credit note, the
// approval after a print and the number of a first invoice.

#include "platform/Result.h"

#include <QDate>
#include <QString>

class Dataset;
class TDatabaseModule;

// InvoiceTable of the program's data module when it stands on a row, else nullptr; and a
// field of that row as text (empty without one).
Dataset *InvoiceRow();
QString InvoiceRowText(const char *field);

// The invoice's PDF file: the folder of setting "PDF-mappe", "F", the number and ".PDF".
QString InvoicePdfPath(const QString &invoiceNumber);
// "LPOTM-PP-104", with "@" when the PDF file exists and "-103" ("Purring") for an overdue
// invoice.
QString InvoiceSidePanelCode(bool pdfExists, bool overdue);
// Unpaid (payd below 1) with its due date before today.
bool InvoiceOverdue(const QDate &dueDate, int payd, const QDate &today);
// "Purret: " and the two reminder dates for an overdue invoice, else empty.
QString InvoiceReminderLabel(bool overdue, const QString &date1, const QString &date2);

// The number may be typed only on the first invoice ("1") while it is "Ikke fakturert".
bool InvoiceNumberEditable(const QString &number, const QString &storedStatus);
// A number typed into the card for the invoice InvoiceTable stands on: refused (and shown)
// when another invoice has it.
Result CheckInvoiceNumberFree(TDatabaseModule &m, const QString &number);

// "Godkjenne faktura?" is asked after a print exactly when the booking would book: not for
// "Fakturert", "Betalt", "Purring" and "Kreditert", and for "Kreditnota" only while unpaid.
bool InvoiceApprovalAsked(const QString &storedStatus, int payd);
// Whether the user holds every right the booking needs (write on invoices, read and write on
// entries); without them the question is not asked and the one line below is shown instead.
bool InvoiceApprovalAllowed();
QString InvoiceApprovalRefusedText();
// After the print window: the question (default Nei) for an invoice that would be booked, and
// on "Ja" the booking. booked tells whether it was booked.
Result ApproveInvoiceAfterPrint(TDatabaseModule &m, bool *booked = nullptr);
// A reminder, a payment or a status that marks the invoice as sent is only for a booked
// invoice: the one message for an invoice not yet approved.
QString InvoiceApproveFirstText();
// Before a reminder: an invoice not yet booked is approved first, as a print approves it
// ("Godkjenne faktura?", default Nei; on Ja PostInvoiceEntry). booked tells whether it
// stands booked afterwards (booked before, or now); a user who may not book it is told once.
Result ApproveInvoiceBeforeReminder(TDatabaseModule &m, bool *booked);
// Refused (InvoiceApproveFirstText) when the invoice InvoiceTable stands on is stored as not
// yet booked; with lock read under a row lock inside the caller's transaction, and returned
// to it untold.
Result RefuseUnbookedInvoice(TDatabaseModule &m, bool lock);

// The company chosen on the card fills what is empty (as on the order card).
void ApplyInvoiceCompany(TDatabaseModule &m);
// Saves the invoice the card shows and keeps it in InvoiceTable under a filter that now hides
// it.
Result PostInvoiceShown(TDatabaseModule &m);

// "Kreditnota" chosen in the status list: in one transaction every line of the invoice with a
// positive count gets its negative count and the invoice is saved as "Kreditnota". Refused
// while a line also belongs to an order ("Fakturaen deler varelinjer med ordre N. Lag en
// kreditordre fra ordren i stedet."); nothing changes then.
Result NegateInvoiceItemCounts(TDatabaseModule &m);
// A status other than "Kreditnota" chosen in the status list: the field only (in edit). On an
// invoice not yet booked "Fakturert" is its approval (booked tells whether it was booked),
// and "Betalt", "Purring" and "Kreditert" are refused (InvoiceApproveFirstText).
Result ChangeInvoiceStatus(TDatabaseModule &m, const QString &status, bool *booked = nullptr);

// "Purring" after the print window closed through "Skriv ut": the status "Purring" and the
// fee with today's date, in the first pair while remaindersum1 is not above 0, else in the
// second (a third reminder overwrites the second); saved in one transaction that finds the
// invoice booked, else refused (InvoiceApproveFirstText) and nothing stored.
Result StoreInvoiceReminder(TDatabaseModule &m, double fee, const QDate &today);
