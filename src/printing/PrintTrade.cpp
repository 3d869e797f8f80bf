#include "printing/PrintTrade.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DataUnitWrites.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "printing/PrintEngine.h"
#include "printing/PrintReads.h"
#include "printing/PrintUnit.h"

#include <cmath>

QString OfferTitle = QStringLiteral("TILBUD");
bool OfferPrintStdText = false;
QString OfferStandardText;
QString POTitle = QStringLiteral("BESTILLING");
QString InvoiceTitle = QStringLiteral("FAKTURA");
bool PrintReminder = false;
double ReminderFee = 60;

namespace {

// Sums of the invoice list, kept between its heads, lines and totals.
int printTradeG_listCount = 0;
double printTradeG_listTotal = 0;
double g_listVat = 0;

// The document's dataset when it stands on a row; nullptr otherwise (no data module, a closed
// or empty table), and the part prints nothing.
Dataset *document(Dataset *TDatabaseModule::*table)
{
    if (!DatabaseModule)
        return nullptr;
    Dataset *ds = DatabaseModule->*table;
    return ds && ds->isActive() && !ds->isEmpty() ? ds : nullptr;
}

// Values of the document's current row; a column the dataset lacks reads empty, a value that
// is no number reads 0.
Field col(Dataset *ds, const char *name)
{
    return ds->findField(QString::fromLatin1(name));
}

QString printTradeTextOf(Dataset *ds, const char *name)
{
    const Field f = col(ds, name);
    return f.isValid() ? f.asString() : QString();
}

QDate printTradeDateValue(Dataset *ds, const char *name)
{
    const Field f = col(ds, name);
    return f.isValid() ? f.asDate() : QDate();
}

QString dateOf(Dataset *ds, const char *name)
{
    const QDate d = printTradeDateValue(ds, name);
    return d.isValid() ? DateText(d) : QString();
}

double numberOf(Dataset *ds, const char *name)
{
    const Field f = col(ds, name);
    if (!f.isValid())
        return 0;
    try {
        return f.asFloat();
    } catch (const std::exception &) {
        return 0;
    }
}

// A stored amount as the print uses it: in whole øre.
double amountOf(Dataset *ds, const char *name)
{
    return RoundToOre(numberOf(ds, name));
}

int idOf(Dataset *ds, const char *name)
{
    return int(numberOf(ds, name));
}

// "Nummer:" and the document's number in bold, the first line of every head block.
void printNumber(Dataset *head)
{
    PrintSetBold(true);
    PrintHeadValue(QStringLiteral("Nummer:"), printTradeTextOf(head, "ordernumber"));
    PrintSetBold(false);
}

void printWhenSet(const QString &label, const QString &value)
{
    if (!value.isEmpty())
        PrintHeadValue(label, value);
}

// The head's company is read by its own statement; a document whose company is gone prints
// no address block and no head values, one whose company the user may not read prints them
// without the company's lines.
bool beginHead(Dataset *head)
{
    if (!head || !PrintHeadCompany(idOf(head, "companyid")))
        return false;
    PrintAddressBlock(printTradeTextOf(head, "deliveryaddress"), printTradeTextOf(head, "subject"));
    printNumber(head);
    PrintHeadValue(QStringLiteral("Dato:"), dateOf(head, "orderdate"));
    return true;
}

// Payment and delivery terms (each when given) and the currency, with the price columns.
void printTerms(Dataset *head)
{
    if (!PrintItemPrice)
        return;
    printWhenSet(QStringLiteral("Betalingsbetingelse:"), printTradeTextOf(head, "payment"));
    printWhenSet(QStringLiteral("Leveringsbetingelse:"),
                 printTradeTextOf(head, "deliverycondition"));
    PrintHeadValue(QStringLiteral("Valuta:"), printTradeTextOf(head, "currency"));
}

void printDepartment(Dataset *head)
{
    printWhenSet(QStringLiteral("Avdeling:"), printTradeTextOf(head, "department"));
}

// The document's note as the row holds it: the note window need not be open, and the
// preview shows what the paper will.
QString noteOf(Dataset *head)
{
    return head ? printTradeTextOf(head, "object_text") : QString();
}

// The net amount of the totals: the locked price when the document's price is locked.
double netAmount(Dataset *head, const char *computed)
{
    return idOf(head, "pricelock") == 1 ? amountOf(head, "lockedprice") : amountOf(head, computed);
}

// The customer order a purchase order serves, read by its own statement: the order dataset's
// filter (only open orders, one customer's ...) must not hide a finished order.
QString linkedOrderNumber(int orderId)
{
    QStringList v;
    return PrintLookUpById(QStringLiteral("orders"), QStringLiteral("ordernumber"), orderId, &v)
            ? v.at(0)
            : QString();
}

// "PurreGebyr" as the reminder fee; 0, empty or not a number gives the standard fee.
double readReminderFee()
{
    const QString text = RegReadString(QStringLiteral("PurreGebyr"));
    double fee = 0;
    if (!TryParseNumber(text, &fee) && !text.trimmed().isEmpty())
        LogLine(QStringLiteral("PRINT: PurreGebyr er ikke et tall: ") + text);
    if (fee == 0)
        fee = 64;
    return RoundToOre(fee);
}

// The figures of the reminder whose print started last; invoice id 0 when none is held.
TReminderFigures &heldReminder()
{
    static TReminderFigures held;
    return held;
}

// A reminder's figures from the invoice row as it stands: the fee from the settings, the
// earlier reminder from the first pair.
TReminderFigures reminderFiguresOf(Dataset *invoice)
{
    TReminderFigures r;
    r.fee = readReminderFee();
    if (!invoice)
        return r;
    r.invoiceId = idOf(invoice, "id");
    const double earlier = amountOf(invoice, "remaindersum1");
    if (earlier > 0) {
        r.earlierFee = earlier;
        r.earlierDate = dateOf(invoice, "remainderdate1");
    }
    return r;
}

} // namespace

void HoldReminderFigures()
{
    if (!PrintReminder) {
        heldReminder() = TReminderFigures();
        return;
    }
    heldReminder() = reminderFiguresOf(document(&TDatabaseModule::InvoiceTable));
    ReminderFee = heldReminder().fee;
}

TReminderFigures ReminderFiguresShown()
{
    Dataset *invoice = document(&TDatabaseModule::InvoiceTable);
    const TReminderFigures &held = heldReminder();
    if (invoice && held.invoiceId > 0 && held.invoiceId == idOf(invoice, "id"))
        return held;
    return reminderFiguresOf(invoice);
}

double RoundToOre(double amount)
{
    if (!std::isfinite(amount))
        return 0;
    // Fifteen significant digits give back the decimal the amount was written as.
    const double ore = QString::number(amount * 100, 'g', 15).toDouble();
    return std::round(ore) / 100;
}

QString DeliveryTimeText(const QDate &date)
{
    if (!date.isValid())
        return QString();
    if (!RegReadBool(QStringLiteral("UseDayWeekConvert")))
        return DateText(date);
    const qint64 days = QDate::currentDate().daysTo(date);
    if (days == 0)
        return QStringLiteral("Omgående");
    if (days >= 1 && days <= 6)
        return QString::number(days) + QStringLiteral(" dager");
    if (days == 7)
        return QStringLiteral("1 uke");
    if (days >= 8 && days <= 13)
        return QStringLiteral("1 til 2 uker");
    if (days == 14)
        return QStringLiteral("2 uker");
    if (days >= 15 && days <= 20)
        return QStringLiteral("2 til 3 uker");
    if (days == 21)
        return QStringLiteral("3 uker");
    if (days >= 22 && days <= 27)
        return QStringLiteral("3 til 4 uker");
    if (days == 28)
        return QStringLiteral("4 uker");
    if (days >= 29 && days <= 41)
        return QStringLiteral("En måned");
    if (days == 42)
        return QStringLiteral("6 uker");
    if (days >= 43 && days <= 60)
        return QStringLiteral("2 måneder");
    return DateText(date);
}

// ---------------------------------------------------------------- head blocks

void PrintOfferHead()
{
    Dataset *offer = document(&TDatabaseModule::OfferTable);
    if (!beginHead(offer))
        return;
    const QDate delivery = printTradeDateValue(offer, "deliverydate");
    if (delivery.isValid())
        PrintHeadValue(QStringLiteral("Leveringstid:"), DeliveryTimeText(delivery));
    PrintHeadReferences(offer);
    printTerms(offer);
    PrintProjectHeadValues(idOf(offer, "projectid"), idOf(offer, "systemid"));
    printDepartment(offer);
    EndHeadBlock();
}

void PrintPOHead()
{
    Dataset *po = document(&TDatabaseModule::POTable);
    if (!beginHead(po))
        return;
    const QString delivery = dateOf(po, "deliverydate");
    if (!delivery.isEmpty())
        PrintHeadValue(QStringLiteral("Leveringstid:"), delivery);
    PrintLinesDown(1);
    PrintHeadReferences(po);
    PrintLinesDown(1);
    printTerms(po);
    const int projectId = idOf(po, "projectid");
    QString projectNumber;
    if (PrintProjectStands(projectId, &projectNumber)) {
        PrintProjectHeadValues(projectId, idOf(po, "systemid"));
        const int orderId = idOf(po, "orderid");
        if (orderId != 0)
            PrintHeadValue(QStringLiteral("Ordrenr:"), linkedOrderNumber(orderId));
    }
    printDepartment(po);
    EndHeadBlock();
}

void PrintInvoiceHead()
{
    Dataset *invoice = document(&TDatabaseModule::InvoiceTable);
    if (!beginHead(invoice))
        return;
    PrintHeadValue(QStringLiteral("Leveringstid:"), dateOf(invoice, "deliverydate"));
    PrintHeadReferences(invoice);
    PrintHeadValue(QStringLiteral("Betalingsbetingelse:"), printTradeTextOf(invoice, "payment"));
    PrintHeadValue(QStringLiteral("Bankgiro:"), RegReadString(QStringLiteral("Firma_KontoNr")));
    PrintHeadValue(QStringLiteral("Foretaksregisteret:"),
                   RegReadString(QStringLiteral("Firma_OrgNr")));
    const QString due = dateOf(invoice, "paymentdate");
    PrintHeadValue(QStringLiteral("Forfallsdato:"),
                   PrintReminder ? QStringLiteral("OMGÅENDE (") + due + QLatin1Char(')') : due);
    printWhenSet(QStringLiteral("Leveringsbetingelse:"),
                 printTradeTextOf(invoice, "deliverycondition"));
    PrintHeadValue(QStringLiteral("Valuta:"), printTradeTextOf(invoice, "currency"));
    PrintProjectHeadValues(idOf(invoice, "projectid"), idOf(invoice, "systemid"));
    printDepartment(invoice);
    EndHeadBlock();
}

// ---------------------------------------------------------------- totals

void PrintOfferTotals()
{
    Dataset *offer = document(&TDatabaseModule::OfferTable);
    if (!PrintTotalLine || !offer)
        return;
    const double net = netAmount(offer, "ordertotal");
    if (PrintCost) {
        PrintTotalsBox(QStringLiteral("Utpris"), QStringLiteral("Fortjeneste"),
                       QStringLiteral("Kostpris total"), net, amountOf(offer, "profit"),
                       amountOf(offer, "ordercost"));
    } else {
        const double vat = amountOf(offer, "orderVAT");
        PrintTotalsBox(QStringLiteral("Total"), QStringLiteral("Mva"), QStringLiteral("Inkl. mva"),
                       net, vat, vat + net);
    }
}

void PrintPOTotals()
{
    Dataset *po = document(&TDatabaseModule::POTable);
    if (!PrintTotalLine || !po)
        return;
    const double net = netAmount(po, "ordercost");
    const double vat = amountOf(po, "orderVAT");
    PrintTotalsBox(QStringLiteral("Total:"), QStringLiteral("mva"), QStringLiteral("Inkl. mva"),
                   net, vat, vat + net);
}

namespace {

// The totals box with the fees of the reminder given (none without PrintReminder).
void invoiceTotals(const TReminderFigures &reminder)
{
    Dataset *invoice = document(&TDatabaseModule::InvoiceTable);
    if (!invoice)
        return;
    const double fees = PrintReminder ? reminder.fee + reminder.earlierFee : 0;
    const double net = netAmount(invoice, "ordertotal") + fees;
    const double vat = amountOf(invoice, "orderVAT");
    PrintTotalsBoxAt(QStringLiteral("Inkl. mva"), QStringLiteral("Mva"), QStringLiteral("Total"),
                     net + vat, vat, net, 2, 25, 50);
}

} // namespace

void PrintInvoiceTotals()
{
    invoiceTotals(PrintReminder ? ReminderFiguresShown() : TReminderFigures());
}

// ---------------------------------------------------------------- the documents

namespace {

// Lines of a closing text as the room test counts them: wrapped at the right margin.
QStringList closingLines(const QString &text)
{
    return WrapPrintText(text, PrintRightMM - PrintX - 4);
}

// The invoice's closing texts: with a reminder the earlier reminder fee, this fee and the two
// reminder texts, else (not on a credit note) the two invoice texts. Long texts wrap at the
// right margin. Drawn with draw set, else only counted; answers the lines taken.
int invoiceTexts(bool draw, const TReminderFigures &reminder)
{
    Dataset *invoice = document(&TDatabaseModule::InvoiceTable);
    if (!invoice)
        return 0;
    int lines = 0;
    auto down = [&](int n) {
        lines += n;
        if (draw)
            PrintLinesDown(n);
    };
    // Every line of the text at x, one line down between them (and after the last with
    // after set).
    auto text = [&](int x, const QString &t, bool after) {
        const QStringList parts = closingLines(t);
        for (int i = 0; i < parts.size(); ++i) {
            if (i > 0)
                down(1);
            if (draw)
                PrintTextAt(x, parts.at(i));
        }
        if (after)
            down(1);
    };
    if (PrintReminder) {
        if (reminder.earlierFee > 0) {
            if (draw) {
                PrintTextAtRightMargin(2, FormatNumber(reminder.earlierFee, 100, 2));
                PrintTextAt(25, QStringLiteral("Purregebyr ") + reminder.earlierDate);
            }
            down(1);
        }
        if (draw) {
            PrintTextAtRightMargin(2, FormatNumber(reminder.fee, 100, 2));
            PrintTextAt(25, QStringLiteral("PURREGEBYR"));
        }
        down(1);
        text(2, RegReadString(QStringLiteral("PurreTekst1")), true);
        text(2, RegReadString(QStringLiteral("PurreTekst2")), false);
    } else if (InvoiceTitle != QLatin1String("KREDITNOTA")) {
        down(1);
        text(2, RegReadString(QStringLiteral("FakturaTekst1")), true);
        text(2, RegReadString(QStringLiteral("FakturaTekst2")), false);
    }
    return lines + 1;
}

} // namespace

void PrintOffer()
{
    TDocumentBody body;
    body.kind = TradeKind::Offer;
    body.title = OfferTitle;
    body.headBlock = PrintOfferHead;
    body.countsInSums = [] { return !UseKALK || KalkLineCounts(); };
    body.totalsBox = PrintTotalLine;
    // The standard text follows the note after an empty line, paged as the note is.
    QString note = noteOf(document(&TDatabaseModule::OfferTable));
    if (OfferPrintStdText && !OfferStandardText.isEmpty()) {
        while (!note.isEmpty() && note.back().isSpace())
            note.chop(1);
        note = note.isEmpty() ? OfferStandardText
                              : note + QStringLiteral("\n\n") + OfferStandardText;
    }
    body.note = note;
    body.closing = PrintOfferTotals;
    PrintDocumentBody(body);
}

void PrintPurchaseOrder()
{
    // Cost prices for this drawing only: a later print that stores no options (the invoice
    // card's quick preview) must not show them.
    const bool costBefore = PrintCost;
    PrintCost = true;
    TDocumentBody body;
    body.kind = TradeKind::PO;
    body.title = POTitle;
    body.headBlock = PrintPOHead;
    body.totalsBox = PrintTotalLine;
    body.note = noteOf(document(&TDatabaseModule::POTable));
    const bool confirm = RegReadBool(QStringLiteral("UseOrderConfirmMail"));
    const QString mail = RegReadString(QStringLiteral("OrderConfirmMail"));
    body.closingLines = confirm ? 3 : 0;
    body.closing = [confirm, mail] {
        if (confirm) {
            PrintLinesDown(2);
            PrintTextAt(20, QStringLiteral("Ordrebekreftelse sendes til ") + mail);
        }
        PrintPOTotals();
    };
    PrintDocumentBody(body);
    PrintCost = costBefore;
}

void PrintInvoice()
{
    // One drawing shows one set of figures: those held for a reminder whose print is under
    // way, else those of the row and settings as they are now.
    const TReminderFigures reminder = ReminderFiguresShown();
    ReminderFee = reminder.fee;
    TDocumentBody body;
    body.kind = TradeKind::Invoice;
    body.title = InvoiceTitle;
    body.headBlock = PrintInvoiceHead;
    body.totalsBox = true;
    body.note = noteOf(document(&TDatabaseModule::InvoiceTable));
    body.countClosingLines = [reminder] { return invoiceTexts(false, reminder); };
    body.closing = [reminder] {
        invoiceTexts(true, reminder);
        invoiceTotals(reminder);
    };
    PrintDocumentBody(body);
}

// ---------------------------------------------------------------- invoice list

void PrintInvoiceListHeads()
{
    PrintListHeadsStart();
    PrintTextAt(2, QStringLiteral("Nummer"));
    PrintTextAt(20, QStringLiteral("Dato"));
    PrintTextAt(40, QStringLiteral("Navn"));
    PrintTextAt(85, QStringLiteral("Tekst"));
    PrintTextAt(140, QStringLiteral("Status"));
    PrintTextAtRightMargin(2, QStringLiteral("Pris eks. mva"));
    PrintListHeadsEnd();
}

void PrintInvoiceListLine()
{
    Dataset *invoices = document(&TDatabaseModule::InvoiceTable);
    if (!invoices)
        return;
    const double total = amountOf(invoices, "ordertotal");
    const QString sum = FormatAmount(total, 100, 2);
    // Each text is cut where the next column begins; the status where the amount begins.
    auto at = [](int x, int next, const QString &value) {
        PrintTextAt(x, PrintFitText(value, next - x - 1));
    };
    at(2, 20, printTradeTextOf(invoices, "ordernumber"));
    at(20, 40, dateOf(invoices, "orderdate"));
    at(40, 85, PrintLookedUp(invoices, "companyname", "companyid", "company"));
    at(85, 140, printTradeTextOf(invoices, "subject"));
    PrintTextAtRightMargin(2, sum);
    at(140, PrintRightMM - PrintX - 4 - int(PrintTextWidth(sum) / PrintScale),
       printTradeTextOf(invoices, "status"));
    ++printTradeG_listCount;
    printTradeG_listTotal += total;
    g_listVat += amountOf(invoices, "orderVAT");
    PrintLinesDown(1);
}

void PrintInvoiceList()
{
    WaitCursor wait(CursorShape::Hourglass);
    const QString title = QStringLiteral("Fakturaliste");
    PrintPageHeader(title, true);
    printTradeG_listCount = 0;
    printTradeG_listTotal = 0;
    g_listVat = 0;
    PrintInvoiceListHeads();
    Dataset *invoices = document(&TDatabaseModule::InvoiceTable);
    if (invoices) {
        const QVariant current = invoices->bookmark();
        DataUnitWrites::ControlsOff quiet(invoices);
        for (invoices->first(); !invoices->eof(); invoices->next()) {
            PrintInvoiceListLine();
            if (PrintNoRoomFor(3)) {
                PrintNewPage();
                PrintPageHeader(title, true);
                PrintInvoiceListHeads();
            }
        }
        invoices->gotoBookmark(current);
    }
    // The three total lines stay above the bottom margin.
    if (PrintNoRoomFor(6)) {
        PrintNewPage();
        PrintPageHeader(title, true);
        PrintSetFont(RegReadString(QStringLiteral("Skriver_Font")), 8);
    }
    PrintLinesDown(2);
    PrintSetBold(true);
    PrintTextAt(20,
                QStringLiteral("Total utpris eks. mva av totalt ") +
                        QString::number(printTradeG_listCount) + QStringLiteral(" poster:"));
    PrintTextAtRightMargin(2, FormatAmount(printTradeG_listTotal, 100, 2));
    PrintLinesDown(1.5);
    PrintTextAt(20, QStringLiteral("Herav moms: "));
    PrintTextAtRightMargin(2, FormatAmount(g_listVat, 100, 2));
    PrintLinesDown(1.5);
    PrintTextAt(20, QStringLiteral("Total utpris inkl. mva "));
    PrintTextAtRightMargin(2, FormatAmount(printTradeG_listTotal + g_listVat, 100, 2));
    PrintSetBold(false);
}

// The tables the prints of this file are made of (what else they read, they read as the
// user may).
static const PrintLayoutTables printTradeTables[] = {
        {PrintOffer, {"offer"}},
        {PrintPurchaseOrder, {"po"}},
        {PrintInvoice, {"invoice"}},
        {PrintInvoiceList, {"invoice"}},
};
