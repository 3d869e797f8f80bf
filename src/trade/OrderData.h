#pragma once

// The work of the order card (trade/ui/OrderData.h) that needs no window: its texts and
// lists, when it may be edited, what a chosen company fills in, the status changes with their
// questions, the deliveries and the new order of "Ny".

#include "platform/Result.h"

#include <QString>
#include <QStringList>

class Dataset;
class TDatabaseModule;
enum class TradeKind;

// The payment terms the order card offers ("Kontant" ... "Fri måned og 60 dager").
extern const QStringList PaymentTermText;
// The offer card's own terms: the order's without the 45 days.
extern const QStringList OfferPaymentTermText;
// The currencies offered; any other may be typed.
extern const QStringList OrderCurrencyTexts;

// "Ordredata", with " (skrivebeskyttet)" and " (varelinjer skrivebeskyttet)".
QString OrderDataCaption(bool orderReadOnly, bool itemsReadOnly);
// The head may be changed: the order is not invoiced and the user has write right on
// "orders". Its lines likewise with the write right on "items".
bool OrderHeadEditable(const QString &status);
bool OrderLinesEditable(const QString &status);

// "12.5 %": the profit as a share of the total (0 when the total is not above 0).
QString ProfitPercentText(double profit, double total);
// "75%": the hours used as a share of the hours estimated (0 when either is 0).
QString HourPercentText(double estimated, double used);

// The departments of the settings: "Arbeid_Timekonto<n>", two blanks and "Avdeling<n>" for n
// from 1 to 9, trimmed, those that are not empty.
QStringList DepartmentChoices();
// The lines of a text file (the standard texts, the delivery texts); none when it is missing.
QStringList TextFileLines(const QString &path);

// A document's PDF file: the folder of setting "PDF-mappe" and TradeDocumentPdfName.
QString DocumentPdfPath(TradeKind kind, const QString &number);
// The order's PDF file: the folder of setting "PDF-mappe", "O", the number and ".PDF".
QString OrderPdfPath(const QString &orderNumber);
// The code of the card's side panel: "OMPL-128-129-141-151", with "-126-127-T" for an order
// that may be edited, "@" when its PDF file exists and "+" in front when it has a note.
QString OrderSidePanelCode(bool editable, bool pdfExists, bool hasNote);

// A company was chosen for the order OrderTable stands on (in edit): an empty delivery address
// gets the company's address, an empty "Deres kontakt" its default contact, and the contact
// list offers the company's contacts.
void ApplyOrderCompany(TDatabaseModule &m);
// The same for the head row of any trade document (the invoice card's company); without
// fillAddress the delivery address is left as it is (the purchase order's).
void ApplyHeadCompany(TDatabaseModule &m, Dataset *head, bool fillAddress = true);

// Saves the row OrderTable stands on, and keeps the order in the table: a status that the
// table's filter hides (an order just invoiced or finished) does not take it off the card;
// the list drops it at its next refresh.
Result PostOrderShown(TDatabaseModule &m);
// The same for the head row of any trade document.
Result PostHeadShown(Dataset *head);
// After a status and its work failed as one: the head shows what is stored (read again; without
// the server, its status as the card read it, readStatus).
void ShowStoredHead(Dataset *head, const QString &readStatus);

// "Lever hele ordren": "Levere alt i ordren?" (default Ja), then every line delivered in full
// unless the order's status (as it stands in OrderTable) is closed.
// declined, when given, tells a "no" to the question from a delivery that failed. status,
// when given, is stored with the delivery in one transaction; statusStored tells whether it was
// (not when the order was closed and nothing was delivered).
Result DeliverWholeOrder(TDatabaseModule &m, bool *declined = nullptr,
                         const QString &status = QString(), bool *statusStored = nullptr);
// "Lever ordre": the lines delivered as far as their remaining counts go.
Result DeliverOrderLines(TDatabaseModule &m);
// "Lever tilgjengelige varer": each line's delivered count as far as stock allows, which the
// order's next delivery takes from stock. Like every delivery from the card it needs the write
// right on the lines and the right to change stock, refused once before anything is read.
Result DeliverAvailableOrderItems(TDatabaseModule &m);
// The same as the card closes, only for a user who may write the order's lines and move stock.
Result DeliverOrderLinesOnClose(TDatabaseModule &m);

// A status chosen on the card, while OrderTable still holds the old one: "Ferdig", "Venter på
// kontroll" and "Kontant" first offer "Lever hele ordren"; "Faktura" asks "Opprette faktura?"
// and "Kreditordre" "Gjør ordren om til kreditordre?" (default Nei), a "Ja" converting the
// order. The chosen status then goes into the row (in edit); after a conversion the row is
// saved at once. A "Nei" keeps the chosen status without converting; a conversion that fails
// leaves the old status (the failure is returned and has been shown). converted tells whether
// a conversion ran.
Result ChangeOrderStatus(TDatabaseModule &m, const QString &status, bool *converted = nullptr);

// The open orders ("Ikke ferdig"), limited to the project lists are limited to, and the extra
// condition of the order list's boxes.
QString OpenOrdersFilter(const QString &extraCondition);
// A new order: a pending edit saved, OrderTable filtered to the open orders, a row inserted
// (the data module numbers it), saved at once and put into edit.
Result InsertNewOrder(TDatabaseModule &m, const QString &extraCondition = QString());
// The same for any trade document's head dataset, under the given filter.
Result InsertNewHead(TDatabaseModule &m, Dataset *head, const QString &filter);
