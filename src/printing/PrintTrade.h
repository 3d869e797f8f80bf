#pragma once

#include <QDate>
#include <QString>

// The offer, purchase-order, invoice (credit note, reminder) and invoice-list prints. The
// documents run the shared document body of PrintUnit over the current row of OfferTable,
// POTable or InvoiceTable and its lines; what sets them apart (titles, head blocks, closing
// texts and totals) is here. The print windows set the globals below before they install a
// layout.

// Option globals.
extern QString OfferTitle; // "TILBUD"
extern bool OfferPrintStdText; // "OfferPrintStdText"
// The offer print window's standard text ("OfferStandardText.txt" in the "etc" folder), one
// printed line per line.
extern QString OfferStandardText;
extern QString POTitle; // "BESTILLING"
extern QString InvoiceTitle; // "FAKTURA"; "KREDITNOTA" prints no invoice texts
extern bool PrintReminder;
// Read from "PurreGebyr" by every invoice print (64 when that is 0, empty or not a number),
// rounded to øre.
extern double ReminderFee;

// The figures of one reminder: its own fee and the earlier reminder's fee and date (0 and
// empty for none), on the invoice they were worked out for.
struct TReminderFigures
{
    int invoiceId = 0;
    double fee = 0;
    double earlierFee = 0;
    QString earlierDate;
};
// A reminder's figures are worked out once, as its print starts, and held for every drawing of
// that print: the preview draws the layout again on each repaint and for the print made from
// it, and by then the reminder's fee may be stored as the invoice's first one. Called by the
// print window as it starts a print: with PrintReminder the figures of the invoice row shown
// are held (and ReminderFee set to its fee), else none are.
void HoldReminderFigures();
// What a reminder on the invoice row shown prints: the figures held when they are this
// invoice's, else worked out from the row and the settings as they are now.
TReminderFigures ReminderFiguresShown();

// Layout routines.
void PrintOffer();
void PrintPurchaseOrder();
void PrintInvoice();
void PrintInvoiceList();

// Their parts.
void PrintOfferHead();
void PrintOfferTotals();
void PrintPOHead();
void PrintPOTotals();
void PrintInvoiceHead();
void PrintInvoiceTotals();
void PrintInvoiceListHeads();
void PrintInvoiceListLine();

// With the setting "UseDayWeekConvert" a delivery date as the time from today ("Omgående",
// "3 dager", "1 til 2 uker", "En måned" ...), else (and for a past date or one more than 60
// days ahead) the date itself; empty for no date.
QString DeliveryTimeText(const QDate &date);

// An amount to whole øre, halves away from zero, as the decimal text of the amount shows it
// (2.675 is 2.68 although its binary value lies below).
double RoundToOre(double amount);
