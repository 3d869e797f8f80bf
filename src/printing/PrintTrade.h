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
