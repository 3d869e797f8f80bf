#pragma once

#include "core/DataUnit.h"

#include <QString>
#include <QStringList>

#include <functional>

// The document prints and their shared parts: the address block, the head block beside it,
// the item lines with their second lines, group heads and sums by section mark, the totals
// box, and the one body loop that the order, offer, purchase-order and invoice prints run
// over their lines. The order's own prints (order, delivery note, pick list, order list,
// production list) live here as well.
//
// Positions are millimetres as in the engine: a text "at x" goes through PrintTextAt(x, ...),
// "right at x" through PrintTextAtRightMargin(x, ...).

// ---------------------------------------------------------------- option globals
// The item print options frame stores each in the settings key of the same name and copies
// it here before every document print; the print windows force some of them.

extern bool PrintItemPrice; // price columns; otherwise only unit and count
extern bool PrintCost; // cost prices instead of sale prices
extern bool PrintTotalLine; // the totals box
extern bool PrintTotalWeight; // the document's weight in the head block
extern bool UseKALK; // calculation layout
extern bool UseLineCode; // the code column shows the line code
extern bool PrintCustomerRef; // the code column adds the customer's reference
extern bool RMPrefixPO; // the product number loses its prefix up to its first "."
extern bool UseVendorProductCode; // a second line with the manufacturer's number
extern bool ProductPrintDetails; // second lines with the product's internal text and standard
// The item line reads the setting "PrintExtraItemText" at every line; this copy is what the
// frame last stored.
extern bool PrintExtraItemText;
extern bool ItemPrintWeightLine; // a weight line
extern bool ItemPrintVAT; // prices and sums with VAT
extern bool ItemPrintDate; // the line's date on a line of its own above it
extern bool BlankItemLine; // an empty line after every item line
extern bool OrderNoPriceNoPrint; // lines with price 0 are left out
extern bool BigItemListFont; // heads and lines in 10 pt instead of 8 pt
extern bool AlwaysPrintMark; // a group head at each change of section mark
extern bool PrintMarkPrice; // group sums of price
extern bool PrintMarkWeight; // group sums of weight
extern bool PrintUserOrder; // keep the order the document window shows
extern bool UseDayWeekConvert; // delivery times as text
extern bool PrintPriceLocked; // totals use the document's locked price

// The order prints' own options.
extern QString OrderTitle; // "ORDRE" at start; the delivery print's "PAKKSEDDEL"/"PLUKKLISTE"
extern bool PrintPallet; // the delivery print's pallet column
extern bool PrintOrderTotal; // amounts and totals in the order list

// ---------------------------------------------------------------- working state
// Reset by each document layout.

extern QString CurrentGroupMark;
extern QString PreviousGroupMark;
extern double GroupSum;
extern double GroupCostSum;
extern double GroupWeightSum;
extern int HeadValueX; // mm
extern int HeadLabelX; // mm
extern int HeadMidX; // device pixels from the canvas origin
extern int HeadWidth; // device pixels
extern int HeadBlockBottom; // mm from the canvas origin
// Set by PrintOrder while it draws a back order: lines with nothing left are left out and,
// without price columns, the count column shows what is left. False for every other print.
extern bool PrintBackOrder;

// ---------------------------------------------------------------- look-ups
// Each by its own bound SELECT: the shared company, project and product datasets are never
// moved or filtered by a print.

struct TPrintCompany
{
    bool found = false;
    QString custno;
    QString companyname;
    QString streetaddress;
    QString postaladdress;
    QString postalcode;
    QString city;
    QString country; // numeric country code as text
};
// The company PrintCompanyAddress prints.
extern TPrintCompany PrintCompany;
// Reads the company into PrintCompany; false (and PrintCompany not found) when it is gone or
// the user may not read the companies.
bool LocatePrintCompany(int companyId);
// Whether a document's head prints: its company read into PrintCompany, or one the user may
// not read (PrintCompany then not found, and the address block prints without its lines).
// False when the company is gone.
bool PrintHeadCompany(int companyId);
// The project's number and the project part's number; false when the row is gone (or the
// id is 0 or less) or the user may not read the table.
bool PrintProjectNumber(int projectId, QString *number);
bool PrintSystemNumber(int systemId, QString *number);
// Whether the values that hang on a document's project print: the project found (its number
// in *number), or one the user may not read (the number left out, empty).
bool PrintProjectStands(int projectId, QString *number);
// A column the dataset shows from another table through a look-up list (key the column that
// names the row): empty for no row, and, the table left out, for a user who may not read it.
QString PrintLookedUp(Dataset *ds, const char *column, const char *key, const char *table);
// The product register's internal text and standard of a product number, on the current
// stock-location table; false when the number is not there. Answers from what the document
// body read for its lines when it can.
bool PrintProductDetails(const QString &productCode, QString *internalText, QString *standard);
// Reads the details of every product the lines of ItemsQuery name, in one statement.
void PreloadPrintProductDetails();
// Forgets what was read (the next drawing reads the register again).
void ClearPrintProductDetails();

// ---------------------------------------------------------------- parts

// The address block at the current position; sets HeadValueX, HeadLabelX, HeadBlockBottom and
// returns the print position to where the block began.
void PrintAddressBlock(const QString &deliveryAddress, const QString &subject);
// PrintCompany's address lines at x.
void PrintCompanyAddress(int x);
// A label at HeadLabelX and its value at HeadValueX (cut at the right margin), one line down.
void PrintHeadValue(const QString &label, const QString &value);
// "Vår referanse:" and "Deres referanse:" of a document's head, each read from its table
// (PrintLookedUp).
void PrintHeadReferences(Dataset *head);
// "Prosjektnr:" and "Systemnr:" of the document's project and project part.
void PrintProjectHeadValues(int projectId, int systemId);
// Items start below both the address block and the head values beside it.
void EndHeadBlock();
void PrintItemHeads();
// One item line of ItemsQuery's current row with its second lines; true while there is
// room for three more lines.
bool PrintItemLine();
// The lines PrintItemLine would take for the current row (0 for a line it leaves out).
int ItemLineLines();
void PrintGroupHead();
void PrintGroupSum();
// The lines PrintGroupSum takes.
int GroupSumLines();
void PrintTotalsBox(const QString &label1, const QString &label2, const QString &label3,
                    double value1, double value2, double value3);
// The same box with each label and value right at its own column (x1, x2, x3).
void PrintTotalsBoxAt(const QString &label1, const QString &label2, const QString &label3,
                      double value1, double value2, double value3, int x1, int x2, int x3);
QString ItemPriceText();
QString ItemSumText();
// Whether the current row counts in the group sums under the calculation layout: with
// UseKALK only lines with a line code and without a product number.
bool KalkLineCounts();
// The lines of a note wrapped at the right margin, each at most width mm wide.
QStringList WrapPrintText(const QString &text, int width);

// ---------------------------------------------------------------- the document body
// What differs per document print; PrintDocumentBody runs the rest.
struct TDocumentBody
{
    TradeKind kind = TradeKind::Order; // which totals recalculation reloads the lines
    QString title; // the page head's title
    std::function<void()> headBlock; // ends with EndHeadBlock
    bool markIgnoresCase = false; // the order print compares section marks without case
    // Whether the current row adds to the group sums; unset: every row.
    std::function<bool()> countsInSums;
    // Whether the totals box prints at the foot: the blocks keep its two lines free.
    bool totalsBox = false;
    QString note; // the document's note, wrapped at the right margin
    // Closing texts and totals, drawn after the note.
    std::function<void()> closing;
    // Lines the closing texts take (tested as one block before they are drawn).
    int closingLines = 0;
    // When set, counts them instead, in the font the closing texts will be drawn in.
    std::function<int()> countClosingLines;
};
void PrintDocumentBody(const TDocumentBody &body);

// The frame and shaded line of a list's column heads, bold, and what follows its heads.
void PrintListHeadsStart();
void PrintListHeadsEnd();

// ---------------------------------------------------------------- order prints

// The choices a print job keeps for all its drawings (every repaint of the preview, every
// copy), taken when the print window installs the layout.
struct TOrderPrintChoices
{
    int orderPrintType = 0; // "OrderPrintType": 3 is the back order
    int deliveryKind = 0; // "OrderDeliveryPrintType" 0 to 4
    int lineId = 0; // the chosen line
    QString lineMark;
    int lineColour = 0;
    QString linePallet;
    double lineWeight = 0; // weight × count of the chosen line
    bool lineFound = false;
};
extern TOrderPrintChoices OrderPrintChoices;
// "OrderPrintType" from the settings (0 when out of range or not a number).
void CaptureOrderPrintChoices();
// "OrderDeliveryPrintType" and the line ItemsQuery stands on.
void CaptureDeliveryPrintChoices();

// The heading an order print proposes: "KREDITORDRE" for an order of status "Kreditordre";
// for any other order a heading reading "KREDITORDRE" (with or without " KOSTPRIS") returns to
// "ORDRE", and other headings are kept.
QString OrderPrintHeading(const QString &status, const QString &heading);

// Layouts (TPrintLayoutProc).
void PrintOrder();
void PrintOrderDelivery();
void PrintOrderList();
void PrintProductionList();

// Their parts.
void PrintOrderHead();
void PrintOrderTotals();
void PrintDeliveryHead();
void PrintDeliveryHeads();
bool PrintDeliveryLine();
double DeliveryWeight();
void PrintOrderListHeads();
bool PrintOrderListLine();
void PrintProductionListHeads();
bool PrintProductionListLine();
