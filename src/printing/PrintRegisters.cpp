/*
 * Draws the register prints: the document, equipment and employee lists, the certificate list of a
 * document's item lines, the counter receipt, and the document note or letter. Each print reads
 * the current rows of one of DatabaseModule's shared datasets. Values from other tables go through
 * PrintMayRead or PrintLookUpById, so a missing right only leaves them out. Each list pairs a head
 * routine with a row routine whose result tells whether another row fits. The document and
 * equipment lists hand these to PrintPlainList, while the employee and certificate lists drive
 * them through PrintListRows with a page-turn lambda.
 */
#include "printing/PrintRegisters.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"
#include "printing/PrintEngine.h"
#include "printing/PrintLists.h"
#include "printing/PrintReads.h"
#include "printing/PrintUnit.h"

// Note options, read by PrintDocumentNote as it draws: a letter layout without a page title, and a
// closing greeting that takes the place of the sender line.
bool NoteAsLetter = false;
bool NoteWithGreeting = false;

namespace {

// Rows drawn since the last head, shared by the document and equipment lists; each of their heads
// sets it to 0.
int printRegistersG_rowsOnPage = 0;
// Running number of the certificate rows actually printed. Only PrintCertificateList resets it, so
// the numbering continues across page turns.
int g_certificateLine = 0;

Field printRegistersFieldOf(Dataset *ds, const char *name)
{
    return ds->findField(QString::fromLatin1(name));
}

QString printRegistersTextOf(Dataset *ds, const char *name)
{
    return FieldText(printRegistersFieldOf(ds, name));
}

void printRegistersSetBodyFont(int size)
{
    const QString name = RegReadString(QStringLiteral("Skriver_Font"));
    // An empty "Skriver_Font" setting falls back to Verdana.
    PrintSetFont(name.isEmpty() ? QStringLiteral("Verdana") : name, size);
}

void boldUnderlined()
{
    PrintSetFontStyle(PrintBold | PrintUnderline);
}

// Space after every fifth row of a page.
void spaceAfterFifth()
{
    // Counted per page: rows 5, 10 and 15 of a page are each followed by three quarters of a line
    // of space.
    ++printRegistersG_rowsOnPage;
    if (printRegistersG_rowsOnPage % 5 == 0)
        PrintLinesDown(0.75);
}

// The frame of a ruled list's item area down to the bottom margin, its shaded head line, the
// head texts and the dashed column rules.
struct RuledHead
{
    int x;
    const char *text;
};

void printRuledHead(std::initializer_list<RuledHead> heads, std::initializer_list<int> rules)
{
    PrintSetTextColor(Qt::black);
    PrintLinesDown(1);
    // The frame runs from the cursor's current height down to the bottom margin, so it must be
    // drawn before the cursor moves to the first row.
    PrintCanvas->rectangle(PrintMarginRect.Left, PrintToDevice(PrintY), PrintMarginRect.Right,
                           PrintMarginRect.Bottom);
    PrintShadeLine();
    for (const RuledHead &h : heads)
        PrintTextAt(h.x, QString::fromUtf8(h.text));
    PrintSetFillColor(Qt::white);
    // Each rule sits one millimetre left of its column's text, for example at 18 for the name
    // column at 20.
    for (int x : rules)
        PrintColumnRule(x, 0, 0);
    PrintLinesDown(1.5);
}

// The manufacturer of a manufacturer's product number: the first word of the name of the
// company that supplies the product carrying that number.
QString manufacturerOf(const QString &productNumber)
{
    // An empty number returns at once, before any right is checked, so no table is counted as left
    // out.
    if (productNumber.isEmpty())
        return QString();
    // Read from the products and their suppliers at once: each one the user may not read
    // counts as left out.
    const bool products = PrintMayRead(QStringLiteral("product"));
    if (!PrintMayRead(QStringLiteral("company")) || !products)
        return QString();
    const QString productTable = DatabaseModule->ProductTable->tableName();
    // The table name goes into the SQL text instead of being bound, so only a plain identifier is
    // used; any other name gives an empty manufacturer.
    if (!SqlText::isPlainIdentifier(productTable))
        return QString();
    SqlQuery q(DatabaseModule->MyConnection);
    q.prepare(QStringLiteral("SELECT c.companyname FROM ") +
              SqlText::quoteIdentifier(productTable) +
              QStringLiteral(" p JOIN `company` c ON c.id=p.vendor2 WHERE p.vendorid2=? "
                             "ORDER BY p.id LIMIT 1"));
    q.addBindValue(productNumber);
    // Several products sharing the number give the supplier of the lowest id, because of the ORDER
    // BY; no match gives an empty text.
    if (!q.exec() || !q.next())
        return QString();
    const QString name = q.value(0).toString();
    const qsizetype blank = name.indexOf(QLatin1Char(' '));
    // The cut keeps the space after the first word, so "Alpha Beta" yields "Alpha "; a one-word
    // name is returned whole.
    return blank < 0 ? name : name.left(blank + 1);
}

// The reference of the first certificate document tagged with the manufacturer's number and
// the serial; false when there is none.
bool certificateReference(const QString &productNumber, const QString &serial, QString *reference)
{
    if (!PrintMayRead(QStringLiteral("document")))
        return false;
    SqlQuery q(DatabaseModule->MyConnection);
    // Only a certificate the user may read: the documents' row access holds here too.
    const QString sql =
            QStringLiteral("SELECT reference FROM `document` WHERE ") +
            TDatabaseModule::DocumentAccessWhere(
                    QStringLiteral("department LIKE ") +
                    SqlText::likePattern(QStringLiteral("[MAN=") + productNumber +
                                         QLatin1Char(']')) +
                    QStringLiteral(" AND department LIKE ") +
                    SqlText::likePattern(QStringLiteral("[SER=") + serial + QLatin1Char(']'))) +
            QStringLiteral(" ORDER BY id LIMIT 1");
    // The department text must contain both tags, for example [MAN=P1] and [SER=S7] for product
    // number P1 and serial S7. With several matches, the lowest id is taken.
    if (!q.exec(sql) || !q.next())
        return false;
    *reference = q.value(0).toString();
    return true;
}

} // namespace

// ---------------------------------------------------------------- document list

void PrintDocumentListHead()
{
    boldUnderlined();
    PrintTextAt(2, QStringLiteral("ID"));
    PrintTextAt(15, QStringLiteral("Navn"));
    PrintLinesDown(1);
    PrintSetFontStyle(0);
    printRegistersG_rowsOnPage = 0;
}

bool PrintDocumentListRow()
{
    // Reads the row PrintPlainList has made current.
    Dataset *t = DatabaseModule->DocumentQuery;
    PrintTextAt(2, printRegistersTextOf(t, "id"));
    PrintTextAt(15, PrintFitText(printRegistersTextOf(t, "subject"), PrintWidthMM() - 16));
    PrintLinesDown(1);
    spaceAfterFifth();
    // Room is checked after the row: false once fewer than two lines remain.
    return !PrintNoRoomFor(2);
}

void PrintDocumentList()
{
    if (DatabaseModule)
        PrintPlainList(DatabaseModule->DocumentQuery, QStringLiteral("Dokumentliste"),
                       PrintDocumentListHead, PrintDocumentListRow);
}

// ---------------------------------------------------------------- equipment list

void PrintAssetListHead()
{
    boldUnderlined();
    PrintTextAt(1, QStringLiteral("Nr."));
    PrintTextAt(35, QStringLiteral("Navn"));
    PrintTextAt(100, QStringLiteral("Modell"));
    PrintTextAt(160, QStringLiteral("Serienummer"));
    PrintLinesDown(1);
    PrintSetFontStyle(0);
    printRegistersG_rowsOnPage = 0;
}

bool PrintAssetListRow()
{
    Dataset *t = DatabaseModule->AssetTable;
    // The fixed widths keep each column short of the next column's start; the serial column takes
    // what is left of the printable width.
    PrintTextAt(1, PrintFitText(printRegistersTextOf(t, "assetnumber"), 33));
    PrintTextAt(35, PrintFitText(printRegistersTextOf(t, "assetname"), 64));
    PrintTextAt(100, PrintFitText(printRegistersTextOf(t, "model"), 59));
    PrintTextAt(160, PrintFitText(printRegistersTextOf(t, "serial"), PrintWidthMM() - 161));
    PrintLinesDown(1);
    spaceAfterFifth();
    return !PrintNoRoomFor(2);
}

void PrintAssetList()
{
    if (DatabaseModule)
        PrintPlainList(DatabaseModule->AssetTable, QStringLiteral("Utstyrsliste"),
                       PrintAssetListHead, PrintAssetListRow);
}

// ---------------------------------------------------------------- employee list

void PrintEmployeeListHead()
{
    // Head texts stand at 2, 20, 80 and 110 mm, and the rules at 18, 78 and 108 mm separate them.
    printRuledHead({{2, "Initialer"}, {20, "Navn"}, {80, "Mobiltelefon"}, {110, "epost"}},
                   {18, 78, 108});
}

bool PrintEmployeeListRow()
{
    Dataset *t = DatabaseModule->UserTable;
    // Room is measured before the row is drawn, so the row that ends a page is still drawn, and
    // the false result asks for a page turn after it.
    const bool room = !PrintNoRoomFor(3);
    PrintTextAt(2, PrintFitText(printRegistersTextOf(t, "initials"), 16));
    PrintTextAt(20, PrintFitText(printRegistersTextOf(t, "realname"), 58));
    PrintTextAt(80, PrintFitText(printRegistersTextOf(t, "mobilephone"), 28));
    PrintTextAt(110, PrintFitText(printRegistersTextOf(t, "email"), PrintWidthMM() - 111));
    PrintLinesDown(1);
    PrintRowRule(0, 0);
    return room;
}

void PrintEmployeeList()
{
    Dataset *table = DatabaseModule ? DatabaseModule->UserTable : nullptr;
    // OpenForPrint decides whether the table is printed; a null table from a missing module is
    // passed to it as well.
    if (!OpenForPrint(table))
        return;
    WaitCursor wait;
    const QString title = QStringLiteral("Ansatte");
    PrintPageHeader(title, true);
    PrintEmployeeListHead();
    ListPrintRows rows(table);
    // Rows start at the first one, whatever row the register was showing.
    table->first();
    // The lambda turns the page and redraws both the page header and the ruled head before the
    // rows go on.
    PrintListRows(table, PrintEmployeeListRow, [&title] {
        PrintNewPage();
        PrintPageHeader(title, true);
        PrintEmployeeListHead();
    });
}

// ---------------------------------------------------------------- certificate list

void PrintCertificateListHead()
{
    // The size is chosen inside the head, so every page's head follows the current
    // BigItemListFont.
    PrintSetFontSize(BigItemListFont ? 10 : 8);
    printRuledHead({{2, "Nr."},
                    {10, "Dato"},
                    {30, "Sertifikat nr."},
                    {50, "Linjekode"},
                    {65, "Kunderef."},
                    {85, "Beskrivelse"},
                    {195, "Antall"},
                    {210, "Produsent"},
                    {235, "Produktnr."},
                    {265, "Kode"}},
                   {9, 29, 49, 64, 84, 194, 209, 234, 264});
}

bool PrintCertificateListRow()
{
    Dataset *items = DatabaseModule->ItemsQuery;
    // As in the employee list, room is measured before drawing. A line without a certificate still
    // returns it, so a page can also turn on a skipped line.
    const bool room = !PrintNoRoomFor(2);
    const QString productNumber = printRegistersTextOf(items, "from_pos");
    const QString serial = printRegistersTextOf(items, "serial");
    QString reference;
    // Lines without a certificate document are skipped entirely and get no number.
    if (!certificateReference(productNumber, serial, &reference))
        return room;
    ++g_certificateLine;
    PrintTextAt(2, QString::number(g_certificateLine));
    // Date and code come from the DAT and COD tags in the certificate's reference text.
    PrintTextAt(10, PrintFitText(GetTagValue(QStringLiteral("DAT"), reference), 19));
    PrintTextAt(30, PrintFitText(serial, 19));
    PrintTextAt(50, PrintFitText(printRegistersTextOf(items, "customerorder"), 14));
    PrintTextAt(65, PrintFitText(printRegistersTextOf(items, "to_location"), 19));
    PrintTextAt(85, PrintFitText(printRegistersTextOf(items, "producttext"), 100));
    PrintTextAt(
            195,
            PrintFitText(FormatNumber(FieldNumber(printRegistersFieldOf(items, "itemcount")), 0, 0),
                         14));
    // manufacturerOf runs its own query for every printed row.
    PrintTextAt(210, PrintFitText(manufacturerOf(productNumber), 24));
    PrintTextAt(235, PrintFitText(productNumber, 29));
    PrintTextAt(265,
                PrintFitText(GetTagValue(QStringLiteral("COD"), reference), PrintWidthMM() - 266));
    PrintSetTextColor(Qt::black);
    PrintLinesDown(1);
    PrintRowRule(0, 0);
    return room;
}

void PrintCertificateList()
{
    // An inactive item query draws nothing, not even a page head.
    if (!DatabaseModule || !DatabaseModule->ItemsQuery->isActive())
        return;
    Dataset *items = DatabaseModule->ItemsQuery;
    WaitCursor wait;
    const QString title = QStringLiteral("Sertifikatliste");
    PrintPageHeader(title, true);
    PrintCertificateListHead();
    // Numbering restarts at each print, before the first row.
    g_certificateLine = 0;
    ListPrintRows rows(items);
    items->first();
    PrintListRows(items, PrintCertificateListRow, [&title] {
        PrintNewPage();
        PrintPageHeader(title, true);
        PrintCertificateListHead();
    });
}

// ---------------------------------------------------------------- receipt

void PrintCounterHead(const QString &title)
{
    PrintSetBold(false);
    // The counter head always starts at the top left of the page with pen width 1, whatever the
    // cursor held before.
    PrintSetX(0);
    PrintSetY(0);
    PrintCanvas->penWidth = 1;
    // Each line centred on the narrow paper; one wider than it ends with "…" rather than
    // running off both edges.
    const auto centred = [](const QString &text) {
        PrintTextCentred(PrintFitTextEllipsis(text, PrintWidthMM()));
    };
    printRegistersSetBodyFont(15);
    centred(RegReadString(QStringLiteral("Firma_Navn")));
    PrintLinesDown(1);
    PrintSetFontSize(8);
    centred(PrintLabelled(QStringLiteral(" Org.nr: "),
                          RegReadString(QStringLiteral("Firma_OrgNr"))));
    PrintLinesDown(1);
    centred(RegReadString(QStringLiteral("Firma_PostNr")) + QLatin1Char(' ') +
            RegReadString(QStringLiteral("Firma_PostSted")) +
            PrintLabelled(QStringLiteral(" Telefon: "),
                          RegReadString(QStringLiteral("Firma_Telefon"))));
    PrintLinesDown(2);
    PrintSetFontSize(15);
    PrintTextCentred(title);
    PrintLinesDown(1);
}

void PrintReceiptHead()
{
    PrintCounterHead(QStringLiteral("KVITTERING"));
    PrintSetFontSize(8);
    // The time of printing and NewItemsUserTag share one centred line.
    PrintTextCentred(NowText() + QStringLiteral(" - ") + QString::number(NewItemsUserTag));
    PrintLinesDown(2);
}

void PrintReceipt()
{
    if (!DatabaseModule || !DatabaseModule->ItemsQuery->isActive())
        return;
    Dataset *items = DatabaseModule->ItemsQuery;
    // Three settings, read once per print: form feed per page, product code before the text, and a
    // VAT line under each item.
    const bool formFeed = RegReadBool(QStringLiteral("SmallPrinterFormFeed"));
    const bool withCode = RegReadBool(QStringLiteral("SmallPrinterPrintProductCode"));
    const bool withVat = RegReadBool(QStringLiteral("SmallPrinterPrintVAT"));
    // A roll without form feeds goes on over the next page without a head; the text never
    // runs past the end of the paper.
    auto newPageIfFull = [formFeed](int lines) {
        if (!PrintNoRoomFor(lines))
            return;
        PrintNewPage();
        // With form feeds, each new page gets the full receipt head; without them, the cursor just
        // returns to the top of the next page.
        if (formFeed)
            PrintReceiptHead();
        else
            PrintSetY(0);
    };
    PrintReceiptHead();
    const Field code = printRegistersFieldOf(items, "productcode");
    const Field text = printRegistersFieldOf(items, "producttext");
    const Field sum = printRegistersFieldOf(items, "sum");
    const Field sumVat = printRegistersFieldOf(items, "sumVAT");
    const Field vatCode = printRegistersFieldOf(items, "VATcode");
    const Field header = printRegistersFieldOf(items, "header");
    double total = 0;
    double vat = 0;
    QString lastHeader;
    ListPrintRows rows(items);
    for (items->first(); !items->eof(); items->next()) {
        const double withVatAmount = FieldNumber(sumVat);
        // The line's VAT is the amount with VAT minus the amount without it, for example 125 − 100
        // = 25.
        const double lineVat = withVatAmount - FieldNumber(sum);
        const QString line =
                withCode ? FieldText(code) + QLatin1Char(' ') + FieldText(text) : FieldText(text);
        // A long text wraps before the amount column: the customer reads it whole.
        QStringList lines = WrapPrintText(line, PrintWidthMM() - 6 - 5 - 20);
        // An empty text still gets one line, so its amount is printed.
        if (lines.isEmpty())
            lines << QString();
        // An item's text lines and its VAT line are kept on one page; two text lines with VAT need
        // three free lines.
        newPageIfFull(int(lines.size()) + (withVat ? 1 : 0));
        for (qsizetype i = 0; i < lines.size(); ++i) {
            PrintTextAt(5, lines.at(i));
            if (i == 0)
                PrintTextAtRightMargin(5, PrintAmount(withVatAmount));
            PrintLinesDown(1);
        }
        if (withVat) {
            PrintTextAt(10,
                        QStringLiteral("herav ") +
                                QString::number(VatPercent(FieldInteger(vatCode)), 'f', 0) +
                                QStringLiteral("% mva = ") + PrintAmount(lineVat));
            PrintLinesDown(1);
        }
        total += withVatAmount;
        vat += lineVat;
        // Only the last row's header is kept; its first character selects the payment line after
        // the totals.
        lastHeader = FieldText(header);
    }
    // The totals and the payment line stay together.
    newPageIfFull(6);
    // The six lines checked above are this blank line, MVA, TOTAL, the two line feeds and the
    // payment line.
    PrintLinesDown(1);
    PrintSetBold(true);
    PrintTextAt(30, QStringLiteral("MVA:"));
    PrintTextAtRightMargin(5, PrintAmount(vat));
    PrintLinesDown(1);
    PrintTextAt(30, QStringLiteral("TOTAL:"));
    PrintTextAtRightMargin(5, PrintAmount(total));
    PrintSetBold(false);
    PrintLinesDown(2);
    // A first character of 1 prints paid in cash and 2 prints paid by card. Any other character,
    // or no rows at all (the empty header is taken as 0), prints no payment line.
    const QChar kind = lastHeader.isEmpty() ? QLatin1Char('0') : lastHeader.at(0);
    if (kind == QLatin1Char('1'))
        PrintTextCentred(QStringLiteral("BETALT KONTANT"));
    else if (kind == QLatin1Char('2'))
        PrintTextCentred(QStringLiteral("BETALT MED KORT"));
}

// ---------------------------------------------------------------- note

namespace {

// One value of a record by its id (PrintLookUpById): the shared datasets and their filters
// stay as they are, so a finished order is found although the order list hides it.
bool lookUpById(const char *table, const char *column, int id, QString *value)
{
    QStringList v;
    if (!PrintLookUpById(QLatin1String(table), QLatin1String(column), id, &v))
        return false;
    *value = v.at(0);
    return true;
}

void noteValue(const QString &label, const QString &value)
{
    PrintTextAt(100, label);
    // The label stands at 100 mm, and the value starts at 120 mm, cut to the rest of the printable
    // width.
    PrintTextAt(120, PrintFitText(value, PrintWidthMM() - 121));
    PrintLinesDown(1);
}

void noteLookUp(const QString &label, const char *table, const char *column, int id)
{
    QString value;
    // A failed lookup (id below 1, no right or no row) leaves out the label as well.
    if (lookUpById(table, column, id, &value))
        noteValue(label, value);
}

void notePageHead(const QString &title)
{
    PrintPageHeader(title, true);
    // Bold stays on after the head; PrintDocumentNote switches it off after the subject.
    PrintSetBold(true);
}

} // namespace

void PrintDocumentNote()
{
    if (!DatabaseModule || !DatabaseModule->DocumentQuery->isActive() ||
        DatabaseModule->DocumentQuery->isEmpty())
        return;
    Dataset *doc = DatabaseModule->DocumentQuery;
    WaitCursor wait;
    const QString id = printRegistersTextOf(doc, "id");
    // A letter has no page title; a note's title, NOTAT and the document id, is repeated on every
    // page.
    const QString title = NoteAsLetter ? QString() : QStringLiteral("NOTAT ") + id;
    notePageHead(title);
    QString owner;
    // The owner is looked up in both layouts because the closing greeting uses the name too.
    const bool ownerFound = lookUpById("users", "realname",
                                       FieldInteger(printRegistersFieldOf(doc, "user")), &owner);
    if (NoteAsLetter) {
        PrintSetY(10);
        noteValue(QStringLiteral("Dato:"), printRegistersTextOf(doc, "document_created"));
        // With a greeting, the sender's name is printed under it instead of here.
        if (!NoteWithGreeting) {
            noteValue(QStringLiteral("Fra:"), owner);
            PrintLinesDown(1);
        }
        noteValue(QStringLiteral("Dok.ID:"), id);
        const QString category = printRegistersTextOf(doc, "category");
        if (!category.isEmpty())
            noteValue(QStringLiteral("Dok. kat.:"), category);
        noteLookUp(QStringLiteral("Prosjekt:"), "project",
                   "CONCAT(IFNULL(projectnumber,''),' ',IFNULL(projectname,''))",
                   FieldInteger(printRegistersFieldOf(doc, "projectid")));
        noteLookUp(QStringLiteral("System:"), "subproject",
                   "CONCAT(IFNULL(systemnumber,''),' ',IFNULL(systemname,''))",
                   FieldInteger(printRegistersFieldOf(doc, "systemid")));
        noteLookUp(QStringLiteral("Ordre:"), "orders", "ordernumber",
                   FieldInteger(printRegistersFieldOf(doc, "orderid")));
        noteLookUp(QStringLiteral("Tilbud:"), "offer", "ordernumber",
                   FieldInteger(printRegistersFieldOf(doc, "offerid")));
        noteLookUp(QStringLiteral("Innkjøp:"), "po", "ordernumber",
                   FieldInteger(printRegistersFieldOf(doc, "poid")));
        noteLookUp(QStringLiteral("Faktura:"), "invoice", "ordernumber",
                   FieldInteger(printRegistersFieldOf(doc, "invoiceid")));
        const int deviation = FieldInteger(printRegistersFieldOf(doc, "otherid"));
        // The deviation is shown by its id number, without a lookup.
        if (deviation > 0)
            noteValue(QStringLiteral("Avvik:"), QString::number(deviation));
        const int contactId = FieldInteger(printRegistersFieldOf(doc, "userid"));
        const int companyId = FieldInteger(printRegistersFieldOf(doc, "companyid"));
        if (contactId >= 1 || companyId >= 1) {
            // The addressee stands where a window envelope shows it, whatever the block
            // above holds.
            PrintY = 50;
            PrintTextAt(2, QStringLiteral("TIL:"));
            PrintLinesDown(1);
            QString contact;
            if (lookUpById("contact", "realname", contactId, &contact)) {
                PrintTextAt(2, contact);
                PrintLinesDown(1);
            }
            if (LocatePrintCompany(companyId)) {
                // The address lines end at the middle of the page, as in the documents'
                // address block.
                HeadWidth = PrintMarginRect.Right - PrintMarginRect.Left;
                // HeadMidX is half the margin width, for example 90 for a width of 180, so the
                // address lines end mid-page.
                HeadMidX = HeadWidth / 2;
                PrintCompanyAddress(2);
            }
        }
    } else {
        // The owner's initials come from the users.
        const QString initials = FieldInteger(printRegistersFieldOf(doc, "user")) > 0 &&
                        PrintMayRead(QStringLiteral("users"))
                ? printRegistersTextOf(doc, "initials")
                : QString();
        // Without an owner id or the users right, initials stays empty and the line begins with a
        // lone space.
        PrintTextAtRightMargin(
                0,
                initials + QLatin1Char(' ') + printRegistersTextOf(doc, "document_created") +
                        QStringLiteral(", sist endret:") + printRegistersTextOf(doc, "updated"));
    }
    PrintLinesDown(2);
    PrintSetFontSize(14);
    PrintLine(PrintFitText(printRegistersTextOf(doc, "subject"), PrintWidthMM() - 1));
    PrintLinesDown(2);
    PrintSetBold(false);
    PrintSetFontSize(9);
    // The text as the note window shows it: its lines wrapped at the width of the page.
    const QStringList lines =
            WrapPrintText(printRegistersTextOf(doc, "object_text"), PrintWidthMM() - 3);
    // notePageHead turns bold on, so each new page has its weight and the body size of 9 set
    // again.
    auto nextPage = [&title] {
        PrintNewPage();
        notePageHead(title);
        PrintSetBold(false);
        PrintSetFontSize(9);
    };
    // The page turn waits until another line is due, so a text ending exactly at the bottom leaves
    // no empty page.
    bool full = false;
    for (const QString &line : lines) {
        if (full)
            nextPage();
        PrintTextAt(2, line);
        PrintLinesDown(1);
        full = PrintNoRoomFor(2);
    }
    if (NoteAsLetter && NoteWithGreeting) {
        // The greeting and the name stay together.
        if (PrintNoRoomFor(4))
            nextPage();
        PrintLinesDown(2);
        PrintTextAt(2, QStringLiteral("Med vennlig hilsen,"));
        PrintLinesDown(1);
        // When the owner was not found, the greeting stands without a name.
        if (ownerFound)
            PrintTextAt(2, owner);
    }
}

// The tables the prints of this file are made of (what else they read, they read as the
// user may).
static const PrintLayoutTables printRegistersTables[] = {
        {PrintDocumentList, {"document"}},
        {PrintAssetList, {"asset"}},
        {PrintEmployeeList, {"users"}},
        // A line is listed with its certificate document only.
        {PrintCertificateList, {"items", "document"}},
        {PrintReceipt, {"items"}},
        {PrintDocumentNote, {"document"}},
};
