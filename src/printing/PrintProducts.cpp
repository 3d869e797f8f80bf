/*
 * Prints a product label, product lists (price, cost, stock, stock value and a two-column barcode
 * sheet), a list of item transactions and a report of one deviation, all through the shared print
 * engine. The globals below steer each layout. The product and transaction lists pass a line
 * routine and a new-page routine to PrintListRows. Each line routine reads per-print state (g_list
 * or g_transactions) filled in before the walk, and returns false when the page has no room for
 * another line. The deviation report reads the deviation table's current row and fetches names and
 * numbers from other tables through look-ups.
 */
#include "printing/PrintProducts.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DeviationCodes.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"
#include "printing/PrintEngine.h"
#include "printing/PrintLists.h"
#include "printing/PrintReads.h"
#include "printing/PrintUnit.h"
#include "printing/ProductBarcode.h"

#include <QDate>

// Label geometry is in mm. A barcode height or width of 0 is replaced on the first label print,
// and the new value stays in the global.
int ProductLabelMarginLeft = 4;
int ProductLabelMarginTop = 2;
int ProductLabelBarcodeHeight = 10;
int ProductLabelBarcodeWidth = 24;
bool ProductLabelPrintBarcode = true;
bool ProductLabelPrintBarcodeEAN = false;
bool ProductLabelPrintProductCode = true;
bool ProductLabelPrintProductGroup = true;
bool ProductLabelPrintPrice = false;
bool ProductLabelPrintProductText = true;
bool ProductLabelPrintExtraText = false;
int ProductLabelPosLeft = 0;
int ProductLabelPosRight = 0;
int ProductLabelPosTop = 0;

// Product-list options. A ProductListKind outside the ProductPriceList..ProductBarcodeList range
// is printed as a price list.
int ProductListKind = ProductPriceList;
bool ProductPrintBarCode = false;
bool ProductPrintBarCodeEAN = false;
bool ProductPrintDoubleFeed = false;
bool ProductPrintFromStart = false;
bool ProductPrintSeperatorLine = false;
bool ProductPrintProductLine = false;

QString DeviationTitle = QStringLiteral("Avvik");

namespace {

// Null when there is no database module, so callers must check the result (through OpenForPrint)
// before using it.
Dataset *productTable()
{
    return DatabaseModule ? DatabaseModule->ProductTable : nullptr;
}

void printProductsSetBodyFont(int size)
{
    // The configured printer font, or Verdana when the setting is empty.
    const QString name = RegReadString(QStringLiteral("Skriver_Font"));
    PrintSetFont(name.isEmpty() ? QStringLiteral("Verdana") : name, size);
}

// ---------------------------------------------------------------- product list state

// The fields of the product table, found once per print rather than by name on every line.
struct ProductFields
{
    // Field handles are looked up once by name in bind, before the walk, so each printed line
    // reads its columns without a name search.
    Field productcode, producttext, internaltext, productgroup, price, priceInclVat, realCost,
            instock, piece, value, ean;

    void bind(Dataset *t)
    {
        auto f = [t](const char *name) { return t->findField(QString::fromLatin1(name)); };
        productcode = f("productcode");
        producttext = f("producttext");
        internaltext = f("internaltext");
        productgroup = f("productgroup");
        price = f("price");
        priceInclVat = f("PriceInclVAT");
        realCost = f("real_cost");
        instock = f("instock");
        piece = f("piece");
        value = f("value");
        ean = f("EAN");
    }
};

// Per-print state of the product list. PrintProductList resets it to these defaults before each
// print, so no count or total carries over from an earlier print.
struct ProductListState
{
    int kind = ProductPriceList;
    int count = 0;
    double total = 0;
    // Barcode sheet only: whether the next entry goes into the right half of the page.
    bool rightColumn = false;
    int textWidth = 0; // mm the product text may take before the number columns
    ProductFields fields;
};
ProductListState g_list;

QString productListTitle(int kind)
{
    // Any kind without its own case gets the price-list title.
    switch (kind) {
    case ProductCostList:
        return QStringLiteral("KOSTPRISER");
    case ProductStockList:
        return QStringLiteral("LAGERLISTE");
    case ProductStockValueList:
        return QStringLiteral("LAGERVERDI");
    case ProductBarcodeList:
        return QStringLiteral("STREKKODE");
    default:
        return QStringLiteral("PRISLISTE");
    }
}

void barcodeListPageStart()
{
    // The barcode sheet has no page header and starts at the top-left corner of each page.
    PrintSetX(0);
    PrintSetY(0);
    PrintCanvas->penWidth = 1;
}

bool barcodeListLine()
{
    // Each call prints one entry. Calls alternate between the left half and the right half of the
    // page, so two products share each band.
    ProductFields &f = g_list.fields;
    int x = 0;
    if (g_list.rightColumn) {
        // The right entry starts half a page width in and climbs back 4 lines. Without a
        // separator, the left entry moved down 1 + 3 = 4 lines, so both entries of a pair start on
        // the same line.
        x = PaperWidthMM / 2;
        PrintLinesUp(4);
    }
    PrintTextAt(x + 26, PrintFitText(FieldText(f.productcode), 39));
    PrintTextAt(x + 66, FieldText(f.productgroup));
    // The barcode is drawn only when printing to paper. The lines below are still advanced, so the
    // preview breaks its pages in the same places.
    if (PrintingToPrinter)
        PrintProductBarcode(FieldText(f.ean), x + 5, PrintY - 1, 0, 24, 10, ProductPrintBarCodeEAN);
    PrintSetTextColor(Qt::black);
    PrintLinesDown(1);
    PrintTextAt(x + 26, PrintFitText(FieldText(f.producttext), PaperWidthMM / 2 - 30));
    if (ProductPrintSeperatorLine) {
        PrintLinesDown(2);
        PrintRowRule(0, 0);
    } else {
        PrintLinesDown(3);
    }
    // Room is checked after every entry, and the column flips even when the page is full. The
    // new-page routine sets rightColumn back to false.
    const bool room = !PrintNoRoomFor(4);
    g_list.rightColumn = !g_list.rightColumn;
    return room;
}

// ---------------------------------------------------------------- deviation report

Field deviationField(const char *name)
{
    // Reads from the current row of the deviation table. The caller must have checked that
    // DatabaseModule exists.
    return DatabaseModule->DeviationTable->findField(QString::fromLatin1(name));
}

QString deviationText(const char *name)
{
    return FieldText(deviationField(name));
}

// A value the deviation shows from another table (key the column naming its row).
QString deviationLookedUp(const char *name, const char *key, const char *table)
{
    // For example, "userinitials" fetched from "users" through the row named by the deviation's
    // "userid" column.
    return PrintLookedUp(DatabaseModule->DeviationTable, name, key, table);
}

} // namespace

// ---------------------------------------------------------------- barcodes

bool PrintProductBarcode(const QString &ean, int left, int top, int angle, int width, int height,
                         bool showText)
{
    // A blank EAN draws nothing and returns false. If the EAN cannot be encoded, the reason is
    // written to the log and false is returned.
    if (ean.trimmed().isEmpty())
        return false;
    QString error;
    const BarcodeShapes shapes = EncodeProductEan(ean, showText, angle, &error);
    if (shapes.isEmpty()) {
        LogLine(QStringLiteral("PRINT: Strekkoden ") + ean +
                QStringLiteral(" kan ikke skrives ut: ") + error);
        return false;
    }
    // Both corners are converted to device units, and the size is taken as the difference between
    // them. The rectangle then ends exactly where PrintToDevice places left + width and top +
    // height.
    const int x = PrintToDevice(left);
    const int y = PrintToDevice(top);
    PrintCanvas->drawBarcode(
            QRect(x, y, PrintToDevice(left + width) - x, PrintToDevice(top + height) - y), shapes,
            ProductEanBarcode(ean).data);
    return true;
}

// ---------------------------------------------------------------- product label

void PrintProductLabel()
{
    // The label prints the product table's current row. An empty table, or one that cannot be
    // opened for printing, prints nothing.
    Dataset *table = productTable();
    if (!OpenForPrint(table) || table->isEmpty())
        return;
    const int fontSize = RegReadInt(QStringLiteral("LabelPrintFont"));
    if (fontSize > 0)
        PrintSetFontSize(fontSize);
    PrintSetTextColor(Qt::black);
    // A height of 0 becomes three text lines, converted from device units to mm through
    // PrintScale.
    if (ProductLabelBarcodeHeight == 0)
        ProductLabelBarcodeHeight = int(3 * PrintTextHeight() / PrintScale);
    if (ProductLabelBarcodeWidth == 0)
        ProductLabelBarcodeWidth = 24;
    auto text = [table](const char *name) {
        return FieldText(table->findField(QString::fromLatin1(name)));
    };
    if (ProductLabelPrintBarcode)
        PrintProductBarcode(text("EAN"), ProductLabelMarginLeft, ProductLabelMarginTop, 0,
                            ProductLabelBarcodeWidth, ProductLabelBarcodeHeight,
                            ProductLabelPrintBarcodeEAN);
    // Code, group and price form a column to the right of the barcode. With the defaults (left 4,
    // top 2, width 24, height 10), that column starts at x = 4 + 24 + 5 = 33 mm.
    PrintY = ProductLabelMarginTop;
    PrintX = ProductLabelMarginLeft + ProductLabelBarcodeWidth + 5;
    if (ProductLabelPrintProductCode) {
        PrintTextAt(0, text("productcode"));
        PrintLinesDown(1.2);
    }
    if (ProductLabelPrintProductGroup) {
        PrintTextAt(0, QStringLiteral("Varegruppe: ") + text("productgroup"));
        PrintLinesDown(2);
    }
    if (ProductLabelPrintPrice) {
        // FormatAmount pads to 12 characters, and the padding is trimmed so "Kr " sits next to the
        // digits.
        PrintTextAt(
                0,
                QStringLiteral("Kr ") +
                        FormatAmount(FieldNumber(table->findField(QStringLiteral("price"))), 12, 2)
                                .trimmed());
        PrintLinesDown(2);
    }
    // The product text and internal text go below the barcode, at the left margin. With the
    // defaults this is y = 2 + 10 + 3 = 15 mm.
    PrintY = ProductLabelMarginTop + ProductLabelBarcodeHeight + 3;
    PrintX = ProductLabelMarginLeft;
    if (ProductLabelPrintProductText)
        PrintTextAt(0, text("producttext"));
    if (ProductLabelPrintExtraText) {
        PrintLinesDown(1);
        PrintTextAt(0, text("internaltext"));
    }
}

// ---------------------------------------------------------------- product list

void PrintProductListHeads()
{
    // Called at the start of every page. The barcode sheet gets only a blank line instead of
    // column heads.
    printProductsSetBodyFont(8);
    PrintSetTextColor(Qt::black);
    PrintSetBold(true);
    const int kind = g_list.kind;
    if (kind == ProductBarcodeList) {
        PrintLinesDown(1);
        return;
    }
    PrintTextAtRightMargin(2, QStringLiteral("Utskrift dato: ") + DateText(QDate::currentDate()));
    PrintSetBold(false);
    PrintLinesDown(2);
    // Frames the list from the head line down to the bottom margin.
    PrintCanvas->rectangle(PrintMarginRect.Left, PrintToDevice(PrintY), PrintMarginRect.Right,
                           PrintMarginRect.Bottom);
    PrintShadeLine();
    PrintTextAt(2, QStringLiteral("Varenr"));
    PrintTextAt(25, QStringLiteral("Varetekst"));
    // The right-margin offsets (85, 65, 45, 35, 2 mm) must match the ones PrintProductListLine
    // uses for the same kind, or heads and values drift apart.
    switch (kind) {
    case ProductCostList:
        PrintTextAtRightMargin(45, QStringLiteral("Kostpris"));
        break;
    case ProductStockList:
        PrintTextAtRightMargin(45, QStringLiteral("Pålager"));
        break;
    case ProductStockValueList:
        PrintTextAtRightMargin(85, QStringLiteral("Kostpris"));
        PrintTextAtRightMargin(65, QStringLiteral("Pålager"));
        PrintTextAtRightMargin(45, QStringLiteral("Totalt"));
        break;
    default:
        PrintTextAtRightMargin(45, QStringLiteral("Utpris"));
        break;
    }
    PrintTextAtRightMargin(35, QStringLiteral("Enh"));
    if (kind == ProductPriceList)
        PrintTextAtRightMargin(2, QStringLiteral("inkl.mva"));
    else if (kind == ProductStockValueList)
        PrintTextAtRightMargin(2, QStringLiteral("Gruppe"));
    else
        PrintTextAtRightMargin(2, QStringLiteral("Kuranse"));
    PrintSetFillColor(Qt::white);
    PrintLinesDown(2);
}

// Prints the product table's current row in the layout of g_list.kind, and returns whether 3 more
// lines still fit on the page.
bool PrintProductListLine()
{
    const int kind = g_list.kind;
    if (kind == ProductBarcodeList)
        return barcodeListLine();
    ProductFields &f = g_list.fields;
    const double realCost = FieldNumber(f.realCost);
    const double inStock = FieldNumber(f.instock);
    PrintTextAt(2, PrintFitText(FieldText(f.productcode), 22));
    PrintTextAt(25, PrintFitText(FieldText(f.producttext), g_list.textWidth));
    switch (kind) {
    case ProductCostList:
        PrintTextAtRightMargin(45, PrintAmount(realCost));
        break;
    case ProductStockList:
        PrintTextAtRightMargin(45, PrintAmount(inStock));
        break;
    case ProductStockValueList:
        PrintTextAtRightMargin(85, PrintAmount(realCost));
        PrintTextAtRightMargin(65, PrintAmount(inStock));
        PrintTextAtRightMargin(45, PrintAmount(inStock * realCost));
        break;
    default:
        PrintTextAtRightMargin(45, PrintAmount(FieldNumber(f.price)));
        break;
    }
    PrintTextAtRightMargin(35, FieldText(f.piece));
    if (kind == ProductPriceList)
        PrintTextAtRightMargin(2, PrintAmount(FieldNumber(f.priceInclVat)));
    else if (kind == ProductStockValueList)
        PrintTextAtRightMargin(2, FieldText(f.productgroup));
    else
        PrintTextAtRightMargin(2, PrintAmount(FieldNumber(f.value)) + QLatin1Char('%'));
    if (ProductPrintBarCode) {
        // The barcode is drawn on paper only, but its line is kept in the preview too, so
        // that the preview breaks its pages where the paper does.
        if (PrintingToPrinter)
            PrintProductBarcode(FieldText(f.ean), int(PrintMarginRect.Right / PrintScale) - 100,
                                PrintY - 1, 0, 24, 5, ProductPrintBarCodeEAN);
        PrintLinesDown(1);
    }
    PrintLinesDown(1);
    if (ProductPrintDoubleFeed)
        PrintLinesDown(1);
    ++g_list.count;
    // With ProductPrintProductLine, every line gets a rule. Otherwise, with the separator on,
    // every fifth line does (counts 5, 10, 15, ...).
    if (ProductPrintProductLine || (ProductPrintSeperatorLine && g_list.count % 5 == 0))
        PrintRowRule(2, 2);
    // Stock times cost is added up for every kind, but only the stock-value list prints the total.
    g_list.total += inStock * realCost;
    return !PrintNoRoomFor(3);
}

void PrintProductList()
{
    Dataset *table = productTable();
    if (!OpenForPrint(table))
        return;
    WaitCursor wait;
    g_list = ProductListState();
    // Out-of-range kinds fall back to the price list, so the title, heads and lines always agree
    // on one known kind.
    g_list.kind = ProductListKind >= ProductPriceList && ProductListKind <= ProductBarcodeList
            ? ProductListKind
            : ProductPriceList;
    const QString title = productListTitle(g_list.kind);
    auto pageStart = [&title] {
        if (g_list.kind == ProductBarcodeList)
            barcodeListPageStart();
        else
            PrintPageHeader(title, true);
    };
    pageStart();
    if (g_list.kind == ProductBarcodeList && ProductPrintSeperatorLine)
        PrintRowRule(0, 0);
    // rows lives until the function returns, so it spans the whole walk and the total printed
    // after it.
    ListPrintRows rows(table);
    if (ProductPrintFromStart)
        table->first();
    // Fields are bound after the table is opened and positioned, and before the heads and the
    // first line read them.
    g_list.fields.bind(table);
    PrintProductListHeads();
    // The product text ends where the first number column may begin.
    g_list.textWidth = PrintWidthMM() - 26 - (g_list.kind == ProductStockValueList ? 85 : 45) - 20;
    PrintListRows(table, PrintProductListLine, [&pageStart] {
        PrintNewPage();
        pageStart();
        PrintProductListHeads();
        // Each new page of the barcode sheet starts in the left column.
        g_list.rightColumn = false;
    });
    if (g_list.kind == ProductStockValueList) {
        PrintLinesDown(2);
        PrintSetBold(true);
        PrintTextAt(30,
                    QStringLiteral("Total kostpris av totalt ") + QString::number(g_list.count) +
                            QStringLiteral(" vareslag:"));
        PrintTextAtRightMargin(25, PrintAmount(g_list.total));
        PrintSetBold(false);
    }
}

// ---------------------------------------------------------------- item transactions

namespace {

struct TransactionState
{
    // Field handles of the item query, plus a prepared look-up of a product's internal text.
    // canLookUp stays false when the look-up is not allowed or cannot be prepared.
    Field piece, date, volume, productcode, producttext;
    SqlQuery productText;
    bool canLookUp = false;
};
// Points at a stack object of PrintItemTransactions only while its walk runs.
// PrintItemTransactionLine dereferences it, so it must not be called at any other time.
TransactionState *g_transactions = nullptr;

// A number of the project or project part the list is printed for: the joined column when
// the item query carries it, else looked up by the first line's id (or the open card's).
QString projectValue(Dataset *items, const QString &column, const QString &idColumn,
                     const QString &table, int openId)
{
    // Empty when the user may not read the table. Otherwise the id is taken from the current line,
    // and the open card's id is used when the line's id is 0 or missing.
    if (!PrintMayRead(table))
        return QString();
    const QString joined = FieldText(items->findField(column));
    if (!joined.isEmpty())
        return joined;
    int id = FieldInteger(items->findField(idColumn));
    if (id <= 0)
        id = openId;
    QStringList v;
    // The first value the look-up returns, or empty when nothing is found.
    return PrintLookUpById(table, column, id, &v) ? v.at(0) : QString();
}

} // namespace

bool PrintItemTransactionLine()
{
    TransactionState &s = *g_transactions;
    // Unit at the right margin, then date, volume, product code and product text, with 35 mm kept
    // free on the right for the volume and unit.
    PrintTextAtRightMargin(2, FieldText(s.piece));
    PrintTextAt(2, FieldText(s.date));
    PrintTextAtRightMargin(15, PrintAmount(FieldNumber(s.volume)));
    PrintTextAt(22, PrintFitText(FieldText(s.productcode), 22));
    PrintTextAt(45, PrintFitText(FieldText(s.producttext), PrintWidthMM() - 46 - 35));
    PrintLinesDown(1);
    const QString code = FieldText(s.productcode);
    // The bound query runs once per line, using the code as its parameter. A non-empty internal
    // text gets its own indented line under the item.
    if (s.canLookUp && !code.isEmpty()) {
        s.productText.bindValue(0, code);
        if (s.productText.exec() && s.productText.next()) {
            const QString internal = s.productText.value(0).toString();
            if (!internal.isEmpty()) {
                PrintTextAt(37, PrintFitText(internal, PrintWidthMM() - 38));
                PrintLinesDown(1);
            }
        }
    }
    return !PrintNoRoomFor(3);
}

void PrintItemTransactions()
{
    if (!DatabaseModule)
        return;
    // The items query is reopened first, so the print reads fresh rows.
    DatabaseModule->ReopenItemsQuery();
    Dataset *items = DatabaseModule->ItemsQuery;
    WaitCursor wait;
    const QString title = QStringLiteral("Varetransaksjoner");
    PrintPageHeader(title, true);
    PrintAutoLineFeed = true;
    PrintSetBold(true);
    // When the query is not active, only the page header is printed.
    if (!items->isActive())
        return;
    // Moves to the first line, so projectValue takes its ids from the first transaction.
    items->first();
    if (CurrentProjectId > 0)
        PrintLine(QStringLiteral("Prosjekt ") +
                  projectValue(items, QStringLiteral("projectnumber"), QStringLiteral("projectid"),
                               QStringLiteral("project"), CurrentProjectId));
    if (CurrentSubProjectId > 0)
        PrintLine(QStringLiteral("System ") +
                  projectValue(items, QStringLiteral("systemnumber"),
                               QStringLiteral("subprojectid"), QStringLiteral("subproject"),
                               CurrentSubProjectId));
    PrintSetBold(false);
    PrintLinesDown(1);

    TransactionState state;
    auto f = [items](const char *name) { return items->findField(QString::fromLatin1(name)); };
    state.piece = f("piece");
    state.date = f("date");
    state.volume = f("volume");
    state.productcode = f("productcode");
    state.producttext = f("producttext");
    // The product's internal text by one bound look-up per line on the stock location in use,
    // leaving the shared product table where it stands.
    const QString productTableName = DatabaseModule->ProductTable->tableName();
    // The product table's name goes into the SQL text. It is used only when it is a plain
    // identifier, and it is quoted as one.
    if (SqlText::isPlainIdentifier(productTableName) && PrintMayRead(QStringLiteral("product"))) {
        state.productText = SqlQuery(DatabaseModule->MyConnection);
        state.canLookUp = state.productText.prepare(QStringLiteral("SELECT internaltext FROM ") +
                                                    SqlText::quoteIdentifier(productTableName) +
                                                    QStringLiteral(" WHERE productcode=? LIMIT 1"));
    }
    // Set just before the walk and cleared right after, while state is still alive.
    g_transactions = &state;
    PrintListRows(items, PrintItemTransactionLine, [&title] {
        PrintNewPage();
        PrintPageHeader(title, true);
    });
    g_transactions = nullptr;
    PrintLinesDown(2);
}

// ---------------------------------------------------------------- deviation report

void PrintDeviationRow(const QString &label, const QString &value)
{
    // An empty value prints nothing, not even its label, and uses no line.
    if (value.isEmpty())
        return;
    PrintTextAt(12, label);
    PrintTextAt(40, PrintFitText(value, PrintWidthMM() - 41));
    PrintLinesDown(1.3);
}

// An empty or whitespace-only memo prints no section at all.
void PrintDeviationSection(const QString &title, const QString &memo)
{
    if (memo.trimmed().isEmpty())
        return;
    // A title never stands alone at the foot of a page.
    if (PrintNoRoomFor(3))
        PrintNewPage();
    PrintSetBold(true);
    PrintTextAt(7, title);
    PrintSetBold(false);
    PrintLinesDown(1);
    // Wrapped at the right margin (the text starts 8 mm in).
    const QStringList lines = WrapPrintText(memo, PrintWidthMM() - 9);
    bool full = false;
    // A page is started before a line only when the previous line left less than 2 lines of room.
    // So the last line of a section never starts a page that stays empty.
    for (const QString &line : lines) {
        if (full)
            PrintNewPage();
        PrintTextAt(7, line);
        PrintLinesDown(1);
        full = PrintNoRoomFor(2);
    }
    PrintLinesDown(1);
}

// Prints the current row of the deviation table. Nothing is printed when the table is inactive or
// empty.
void PrintDeviation()
{
    if (!DatabaseModule || !DatabaseModule->DeviationTable->isActive() ||
        DatabaseModule->DeviationTable->isEmpty())
        return;
    WaitCursor wait;
    PrintPageHeader(DeviationTitle, true);
    PrintRowRule(0, 0);
    PrintAutoLineFeed = true;
    PrintLinesDown(1);
    PrintSetBold(true);
    PrintSetFontSize(12);
    PrintTextAt(7, PrintFitText(deviationText("subject"), PrintWidthMM() - 8));
    PrintSetBold(false);
    PrintSetFontSize(9);
    PrintLinesDown(1.5);

    PrintDeviationRow(QStringLiteral("Nr.:"), deviationText("id"));
    PrintDeviationRow(QStringLiteral("Status:"),
                      DeviationStatusText(FieldInteger(deviationField("status"))));
    PrintDeviationRow(QStringLiteral("Dato:"), deviationText("deviationdate"));
    PrintDeviationRow(QStringLiteral("Frist:"), deviationText("duedate"));
    PrintDeviationRow(QStringLiteral("Saksbehandler:"),
                      deviationLookedUp("userinitials", "userid", "users"));
    PrintDeviationRow(QStringLiteral("Ansvarlig:"),
                      deviationLookedUp("maininitials", "mainperson", "users"));
    PrintDeviationRow(QStringLiteral("Involverte:"), deviationText("persons"));

    const QString types =
            TickedDeviationItems(DeviationCheckList::Type, deviationText("damagetype"))
                    .join(QStringLiteral(", "));
    // Printed directly rather than through PrintDeviationRow. The 1.3-line advance below happens
    // even when no type is ticked, so an empty type still leaves a gap.
    if (!types.isEmpty()) {
        PrintTextAt(12, QStringLiteral("Type:"));
        PrintTextAt(40, PrintFitText(types, PrintWidthMM() - 41));
    }
    PrintLinesDown(1.3);
    // Each checklist is stored in its own column, named by DeviationCheckListColumn, and only its
    // ticked items are joined with commas.
    auto ticked = [](DeviationCheckList list) {
        return TickedDeviationItems(list,
                                    FieldText(DatabaseModule->DeviationTable->findField(
                                            DeviationCheckListColumn(list))))
                .join(QStringLiteral(", "));
    };
    PrintDeviationRow(QStringLiteral("Årsak:"), ticked(DeviationCheckList::Cause));
    PrintDeviationRow(QStringLiteral("Konsekvens:"), ticked(DeviationCheckList::Impact));
    PrintDeviationRow(QStringLiteral("Standard tiltak:"), ticked(DeviationCheckList::Corrective));
    PrintDeviationRow(QStringLiteral("Alvorlighetsgrad:"),
                      DeviationGradeText(FieldInteger(deviationField("grade"))));

    // The customer block is printed only for a deviation tied to a company. The leading spaces of
    // the labels indent its sub-rows.
    if (FieldInteger(deviationField("companyid")) != 0) {
        PrintLinesDown(1);
        PrintDeviationRow(QStringLiteral("Kunde:"),
                          deviationLookedUp("companyname", "companyid", "company"));
        PrintDeviationRow(QStringLiteral(" kontaktperson:"),
                          deviationLookedUp("contactname", "contactid", "contact"));
        PrintDeviationRow(QStringLiteral(" ordre:"),
                          deviationLookedUp("ordernumber", "orderid", "orders"));
        PrintDeviationRow(QStringLiteral(" faktura.:"),
                          deviationLookedUp("invoicenumber", "invoiceid", "invoice"));
    }
    // The vendor block is printed only when a vendor is set. The vendor's name is looked up in the
    // company table.
    if (FieldInteger(deviationField("vendorid")) != 0) {
        PrintLinesDown(1);
        PrintDeviationRow(QStringLiteral("Leverandør:"),
                          deviationLookedUp("vendorname", "vendorid", "company"));
        PrintDeviationRow(QStringLiteral(" bestillingsnr.:"),
                          deviationLookedUp("ponumber", "poid", "po"));
        PrintDeviationRow(QStringLiteral(" kreditnota:"), deviationText("creditinvoice"));
        PrintDeviationRow(QStringLiteral(" kolli nr.:"), deviationText("kolli"));
    }

    PrintLinesDown(2.5);
    // Each free-text section is skipped when its text is blank. Any section may start a new page,
    // and that page has no header.
    PrintDeviationSection(QStringLiteral("BESKRIVELSE:"), deviationText("description"));
    PrintDeviationSection(QStringLiteral("AVTALT MED LEVERANDØR:"), deviationText("vendortext"));
    PrintDeviationSection(QStringLiteral("AVTALT MED KUNDE:"), deviationText("customersolution"));
    PrintDeviationSection(QStringLiteral("KORRIGERENDE TILTAK:"), deviationText("correctivetext"));
}

// The tables the prints of this file are made of (what else they read, they read as the
// user may).
static const PrintLayoutTables printProductsTables[] = {
        {PrintProductLabel, {"product"}},
        {PrintProductList, {"product"}},
        {PrintItemTransactions, {"items"}},
        {PrintDeviation, {"deviations"}},
};
