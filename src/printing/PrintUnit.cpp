#include "printing/PrintUnit.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/CountryUnit.h"
#include "core/DataUnitWrites.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"
#include "printing/PrintEngine.h"
#include "printing/PrintReads.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstring>

bool PrintItemPrice = true;
bool PrintCost = false;
bool PrintTotalLine = false;
bool PrintTotalWeight = false;
bool UseKALK = false;
bool UseLineCode = false;
bool PrintCustomerRef = false;
bool RMPrefixPO = false;
bool UseVendorProductCode = false;
bool ProductPrintDetails = false;
bool PrintExtraItemText = false;
bool ItemPrintWeightLine = false;
bool ItemPrintVAT = false;
bool ItemPrintDate = true;
bool BlankItemLine = false;
bool OrderNoPriceNoPrint = false;
bool BigItemListFont = false;
bool AlwaysPrintMark = false;
bool PrintMarkPrice = false;
bool PrintMarkWeight = false;
bool PrintUserOrder = false;
bool UseDayWeekConvert = false;
bool PrintPriceLocked = false;

QString OrderTitle = QStringLiteral("ORDRE");
bool PrintPallet = false;
bool PrintOrderTotal = false;

QString CurrentGroupMark;
QString PreviousGroupMark;
double GroupSum = 0;
double GroupCostSum = 0;
double GroupWeightSum = 0;
int HeadValueX = 0;
int HeadLabelX = 0;
int HeadMidX = 0;
int HeadWidth = 0;
int HeadBlockBottom = 0;
bool PrintBackOrder = false;

TPrintCompany PrintCompany;
TOrderPrintChoices OrderPrintChoices;

namespace {

Dataset *items()
{
    return DatabaseModule ? DatabaseModule->ItemsQuery : nullptr;
}

Dataset *orders()
{
    return DatabaseModule ? DatabaseModule->OrderTable : nullptr;
}

// The columns a document body has found while it runs over its lines: an item line reads
// some twenty values, each of them twice (measured, then drawn), and finding each by its
// name again on every line costs more than reading it. Only while the body's loop runs,
// when nothing reopens the lines with other columns; keyed by the name's literal. The
// settings an item line consults are read once for the loop too: nothing stores them while
// a print draws, and reading them on every line cost as much as a line's values. A value is
// kept with the row it was read on: a line is measured and then drawn, and several parts
// of it ask for the same column (the product number for the code, the details and the
// colour), so each is converted once per row.
struct FoundColumns
{
    struct Entry
    {
        Dataset *ds;
        const char *name;
        Field field;
        int textRow = -1;
        QString text;
        int numberRow = -1;
        double number = 0;
    };
    bool active = false;
    QList<Entry> entries;
    bool colourLines = false;
    bool extraText = false;
};
FoundColumns g_found;

bool colourLinesSetting()
{
    return g_found.active ? g_found.colourLines : RegReadBool(QStringLiteral("PrintColorLines"));
}

bool extraTextSetting()
{
    return g_found.active ? g_found.extraText : RegReadBool(QStringLiteral("PrintExtraItemText"));
}

class KeepFoundColumns
{
public:
    KeepFoundColumns()
    {
        g_found.colourLines = RegReadBool(QStringLiteral("PrintColorLines"));
        g_found.extraText = RegReadBool(QStringLiteral("PrintExtraItemText"));
        g_found.active = true;
    }
    ~KeepFoundColumns()
    {
        g_found.active = false;
        g_found.entries.clear();
    }
};

// The column's entry while a body's loop runs; nullptr outside it.
FoundColumns::Entry *foundEntry(Dataset *ds, const char *name)
{
    if (!g_found.active)
        return nullptr;
    for (FoundColumns::Entry &e : g_found.entries) {
        if (e.name == name && e.ds == ds)
            return &e;
    }
    FoundColumns::Entry &e = g_found.entries.emplaceBack();
    e.ds = ds;
    e.name = name;
    e.field = ds->findField(QString::fromLatin1(name));
    return &e;
}

Field column(Dataset *ds, const char *name)
{
    const FoundColumns::Entry *e = foundEntry(ds, name);
    return e ? e->field : ds->findField(QString::fromLatin1(name));
}

QString fieldText(const Field &f)
{
    return f.isValid() ? f.asString() : QString();
}

double fieldNumber(const Field &f)
{
    if (!f.isValid())
        return 0;
    try {
        return f.asFloat();
    } catch (const ConvertError &) {
        return 0;
    }
}

// Values of the current row; a column the dataset lacks reads empty.
QString text(Dataset *ds, const char *name)
{
    FoundColumns::Entry *e = foundEntry(ds, name);
    if (!e)
        return fieldText(ds->findField(QString::fromLatin1(name)));
    const int row = ds->currentRow();
    if (row < 0 || e->textRow != row) {
        e->text = fieldText(e->field);
        e->textRow = row;
    }
    return e->text;
}

double number(Dataset *ds, const char *name)
{
    FoundColumns::Entry *e = foundEntry(ds, name);
    if (!e)
        return fieldNumber(ds->findField(QString::fromLatin1(name)));
    const int row = ds->currentRow();
    if (row < 0 || e->numberRow != row) {
        e->number = fieldNumber(e->field);
        e->numberRow = row;
    }
    return e->number;
}

int whole(Dataset *ds, const char *name)
{
    return int(number(ds, name));
}

// A date column's value as it is: going through a date and time would consult the time zone
// for every row of a long list.
QDate fieldDate(const Field &f)
{
    return f.type() == FieldType::Date ? f.value().toDate() : f.asDate();
}

// A date as day.month.year with two-digit day and month. Written digit by digit: the
// format parser would cost more than the rest of a list line's values. Years outside four
// digits go the parser's way.
QString dayText(const QDate &d)
{
    if (!d.isValid())
        return QString();
    int year = 0, month = 0, day = 0;
    d.getDate(&year, &month, &day);
    if (year < 1000 || year > 9999)
        return d.toString(QStringLiteral("dd.MM.yyyy"));
    QString s(10, Qt::Uninitialized);
    QChar *c = s.data();
    const auto digit = [](int v) { return QChar(char16_t(u'0' + v)); };
    c[0] = digit(day / 10);
    c[1] = digit(day % 10);
    c[2] = QLatin1Char('.');
    c[3] = digit(month / 10);
    c[4] = digit(month % 10);
    c[5] = QLatin1Char('.');
    c[6] = digit(year / 1000);
    c[7] = digit(year / 100 % 10);
    c[8] = digit(year / 10 % 10);
    c[9] = digit(year % 10);
    return s;
}

QString printUnitDateText(Dataset *ds, const char *name)
{
    const Field f = column(ds, name);
    return f.isValid() ? dayText(fieldDate(f)) : QString();
}

// The lines of an order repeat the same counts, weights and prices: the text of a value is
// kept rather than formatted again. Keyed by the value's bits, so that -0 and 0 stay apart.
using NumberFormat = QString (*)(double);
QString keptText(QHash<quint64, QString> &texts, double value, NumberFormat format)
{
    quint64 key = 0;
    std::memcpy(&key, &value, sizeof key);
    const auto it = texts.constFind(key);
    if (it != texts.constEnd())
        return *it;
    if (texts.size() >= 4096)
        texts.clear();
    return *texts.insert(key, format(value));
}

QString amount(double value)
{
    static QHash<quint64, QString> texts;
    return keptText(texts, value, [](double v) { return FormatAmount(v, 100, 2); });
}

QString count(double value)
{
    static QHash<quint64, QString> texts;
    return keptText(texts, value, [](double v) { return FormatNumberTrim(v, 100, 2); });
}

QString kg(double value)
{
    static QHash<quint64, QString> texts;
    return keptText(texts, value, [](double v) -> QString {
        return FormatNumberTrim(v, 100, 3) + QStringLiteral(" kg");
    });
}

int textColumn()
{
    return PrintIsLandscape() ? 45 : 25;
}

int itemFontSize()
{
    return BigItemListFont ? 10 : 8;
}

QString bodyFontName()
{
    return RegReadString(QStringLiteral("Skriver_Font"));
}

// A text at x cut where the next column begins (limit in mm from the left margin): the
// business's own lists keep one line per row.
void fitAt(int x, int limit, const QString &value)
{
    PrintTextAt(x, PrintFitText(value, limit - x - 1));
}

// A text's lines no wider than width mm; one empty line for an empty text.
QStringList wrapLines(const QString &value, int width)
{
    QStringList lines = WrapPrintText(value, width);
    if (lines.isEmpty())
        lines << QString();
    return lines;
}

// A text at x wrapped where the next column begins (limit in mm from the left margin), one
// line down between its lines: the block grows rather than losing the text's end.
void wrapAt(int x, int limit, const QString &value)
{
    const QStringList lines = wrapLines(value, limit - x - 1);
    for (int i = 0; i < lines.size(); ++i) {
        if (i > 0)
            PrintLinesDown(1);
        PrintTextAt(x, lines.at(i));
    }
}

// The width left for a text at x before the right margin, less room for a right-aligned
// text ending there (in mm).
int toRightMargin(int x, int reserve = 0)
{
    return PrintRightMM - PrintX - x - 2 - reserve;
}

// The settings value as a whole number from low to high; 0 otherwise.
int choiceSetting(const QString &key, int high)
{
    bool ok = false;
    const int v = RegReadString(key).trimmed().toInt(&ok);
    return ok && v >= 0 && v <= high ? v : 0;
}

QString productTableName()
{
    const QString name = DatabaseModule && DatabaseModule->ProductTable
            ? DatabaseModule->ProductTable->tableName()
            : QString();
    return SqlText::isPlainIdentifier(name) ? name : QStringLiteral("product");
}

struct ProductDetails
{
    bool found = false;
    QString internalText;
    QString standard;
};

// What the document body read of the products its lines name. The lines are read a batch
// at a time, as the body reaches them, so that the first page does not wait for the whole
// document: a print written page by page is under way while the rest is read.
struct ProductDetailsRead
{
    QHash<QString, ProductDetails> byCode;
    bool inBatches = false; // the body reads the lines' products ahead
    int linesRead = 0; // of the item query, from its first row
};
ProductDetailsRead g_products;

// The lines of one item line; the drawing and the measuring share the rules.
class LineMeter
{
public:
    explicit LineMeter(bool draw) : m_draw(draw) { }
    bool drawing() const { return m_draw; }
    void down(int n = 1)
    {
        m_lines += n;
        if (m_draw)
            PrintLinesDown(n);
    }
    void at(int x, const QString &value)
    {
        if (m_draw)
            PrintTextAt(x, value);
    }
    void right(int x, const QString &value)
    {
        if (m_draw)
            PrintTextAtRightMargin(x, value);
    }
    // Two wrapped texts beside each other, line by line; as many lines as the longer. What
    // else stands on the first line is drawn by onFirstLine, after its two texts.
    void sideBySide(int x1, const QStringList &first, int x2, const QStringList &second,
                    const std::function<void()> &onFirstLine = {})
    {
        const qsizetype rows = std::max(first.size(), second.size());
        for (qsizetype i = 0; i < rows; ++i) {
            if (i > 0)
                down();
            if (i < first.size())
                at(x1, first.at(i));
            if (i < second.size())
                at(x2, second.at(i));
            if (i == 0 && m_draw && onFirstLine)
                onFirstLine();
        }
    }
    // The text at x wrapped to width mm, one line down between its lines.
    void block(int x, int width, const QString &value)
    {
        const QStringList lines = wrapLines(value, width);
        for (int i = 0; i < lines.size(); ++i) {
            if (i > 0)
                down();
            at(x, lines.at(i));
        }
    }
    int lines() const { return m_lines; }

private:
    bool m_draw;
    int m_lines = 0;
};

} // namespace

// ---------------------------------------------------------------- look-ups

bool LocatePrintCompany(int companyId)
{
    PrintCompany = TPrintCompany();
    QStringList v;
    if (!PrintLookUpById(QStringLiteral("company"),
                         QStringLiteral("custno, companyname, streetaddress, postaladdress, "
                                        "postalcode, city, country"),
                         companyId, &v))
        return false;
    PrintCompany.found = true;
    PrintCompany.custno = v.at(0);
    PrintCompany.companyname = v.at(1);
    PrintCompany.streetaddress = v.at(2);
    PrintCompany.postaladdress = v.at(3);
    PrintCompany.postalcode = v.at(4);
    PrintCompany.city = v.at(5);
    PrintCompany.country = v.at(6);
    return true;
}

bool PrintHeadCompany(int companyId)
{
    return LocatePrintCompany(companyId) ||
            (companyId > 0 && !HasReadRight(QStringLiteral("company")));
}

static bool numberById(const char *table, const char *column, int id, QString *number)
{
    QStringList v;
    if (!PrintLookUpById(QLatin1String(table), QLatin1String(column), id, &v))
        return false;
    *number = v.at(0);
    return true;
}

bool PrintProjectNumber(int projectId, QString *number)
{
    return numberById("project", "projectnumber", projectId, number);
}

bool PrintSystemNumber(int systemId, QString *number)
{
    return numberById("subproject", "systemnumber", systemId, number);
}

bool PrintProjectStands(int projectId, QString *number)
{
    number->clear();
    return PrintProjectNumber(projectId, number) ||
            (projectId > 0 && !HasReadRight(QStringLiteral("project")));
}

QString PrintLookedUp(Dataset *ds, const char *column, const char *key, const char *table)
{
    if (!ds || whole(ds, key) <= 0 || !PrintMayRead(QLatin1String(table)))
        return QString();
    return text(ds, column);
}

namespace {

// The details of the products named by the item query's lines from row `from` on, up to
// `count` lines, in one statement; the lines are fetched as far as that.
void readProductDetails(Dataset *ds, int from, int count)
{
    const Field code = ds->findField(QStringLiteral("productcode"));
    if (!code.isValid() || !PrintMayRead(QStringLiteral("product")))
        return;
    while (ds->fetchedCount() < from + count && ds->canFetchMore())
        ds->fetchMore();
    const int to = std::min(from + count, ds->fetchedCount());
    g_products.linesRead = std::max(g_products.linesRead, to);
    QStringList codes;
    QSet<QString> seen;
    for (int row = from; row < to; ++row) {
        const QString c = ds->valueAt(row, code.index()).toString();
        if (!c.isEmpty() && !g_products.byCode.contains(c) && !seen.contains(c)) {
            seen.insert(c);
            codes << c;
        }
    }
    if (codes.isEmpty())
        return;
    // The numbers go in quoted rather than bound: a statement of hundreds of markers costs
    // the client and the server more to prepare and bind than to run.
    QString in;
    for (const QString &c : std::as_const(codes)) {
        if (!in.isEmpty())
            in += QLatin1Char(',');
        in += SqlText::quote(c);
    }
    SqlQuery q(DatabaseModule->MyConnection);
    q.setForwardOnly(true);
    if (!q.exec(QStringLiteral("SELECT productcode, internaltext, standard FROM ") +
                SqlText::quoteIdentifier(productTableName()) +
                QStringLiteral(" WHERE productcode IN (") + in + QLatin1Char(')')))
        return; // each line then looks its product up alone
    // A number the register spells otherwise (its collation ignores case) is left to the
    // line's own look-up.
    QSet<QString> returned;
    while (q.next()) {
        const QString c = q.value(0).toString();
        returned.insert(c.toCaseFolded());
        if (seen.contains(c) && !g_products.byCode.contains(c))
            g_products.byCode.insert(c, {true, q.value(1).toString(), q.value(2).toString()});
    }
    for (const QString &c : std::as_const(codes)) {
        if (!g_products.byCode.contains(c) && !returned.contains(c.toCaseFolded()))
            g_products.byCode.insert(c, ProductDetails());
    }
}

// The first batch covers a first page; the later ones are larger.
const int kFirstDetailsBatch = 50;
const int kDetailsBatch = 500;

} // namespace

bool PrintProductDetails(const QString &productCode, QString *internalText, QString *standard)
{
    auto it = g_products.byCode.constFind(productCode);
    if (it == g_products.byCode.constEnd() && g_products.inBatches && DatabaseModule) {
        // The body has come past what was read: the next batch from this line on.
        Dataset *ds = items();
        const int row = ds && ds->isActive() ? ds->currentRow() : -1;
        if (row >= g_products.linesRead) {
            readProductDetails(ds, row, kDetailsBatch);
            it = g_products.byCode.constFind(productCode);
        }
    }
    if (it == g_products.byCode.constEnd()) {
        ProductDetails d;
        // A line's product details are printed only for a user who may read the products.
        if (DatabaseModule && PrintMayRead(QStringLiteral("product"))) {
            SqlQuery q(DatabaseModule->MyConnection);
            q.prepare(QStringLiteral("SELECT internaltext, standard FROM ") +
                      SqlText::quoteIdentifier(productTableName()) +
                      QStringLiteral(" WHERE productcode=? LIMIT 1"));
            q.addBindValue(productCode);
            if (q.exec() && q.next()) {
                d.found = true;
                d.internalText = q.value(0).toString();
                d.standard = q.value(1).toString();
            }
        }
        it = g_products.byCode.insert(productCode, d);
    }
    *internalText = it->internalText;
    *standard = it->standard;
    return it->found;
}

void PreloadPrintProductDetails()
{
    Dataset *ds = items();
    if (!DatabaseModule || !ds || !ds->isActive() || ds->isEmpty())
        return;
    g_products.inBatches = true;
    readProductDetails(ds, 0, kFirstDetailsBatch);
}

void ClearPrintProductDetails()
{
    g_products = ProductDetailsRead();
}

// ---------------------------------------------------------------- parts

// The address lines stop at the block's frame.
static int addressLimit()
{
    return int(HeadMidX / PrintScale) - PrintX;
}

void PrintAddressBlock(const QString &deliveryAddress, const QString &subject)
{
    PrintLinesDown(1);
    HeadWidth = PrintMarginRect.Right - PrintMarginRect.Left;
    HeadValueX = int((HeadWidth - HeadWidth / 4) / PrintScale);
    HeadMidX = HeadWidth / 2;
    PrintSetFontSize(9);
    HeadLabelX =
            HeadValueX - int(PrintTextWidth(QStringLiteral("Leveringsbetingelse:  ")) / PrintScale);

    const int h = PrintCanvas->textHeight(QStringLiteral("Vj"));
    const int y0 = int(PrintY * PrintScale - PrintLineHeight * PrintScale / 6);
    int y1 = int(PrintY * PrintScale) + 6 * (h + h / 5);

    const int top = PrintY;
    PrintCompanyAddress(2);
    // An address whose lines wrapped stays inside the frame: the frame grows with it.
    y1 = std::max(y1, PrintToDevice(PrintY) + h / 5);
    const int left = PrintMarginRect.Left;
    PrintCanvas->moveTo(left, y0);
    PrintCanvas->lineTo(HeadMidX, y0);
    PrintCanvas->lineTo(HeadMidX, y1);
    PrintCanvas->lineTo(left, y1);
    PrintCanvas->lineTo(left, y0);
    PrintLinesDown(2);
    if (!deliveryAddress.isEmpty()) {
        PrintLinesDown(1);
        PrintTextAt(2, QStringLiteral("Vareadresse:"));
        PrintLinesDown(1);
        const QStringList lines = QString(deliveryAddress)
                                          .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                          .split(QLatin1Char('\n'));
        for (const QString &line : lines) {
            wrapAt(2, addressLimit(), line);
            PrintLinesDown(1);
        }
    }
    if (!subject.isEmpty()) {
        PrintLinesDown(1);
        PrintSetBold(true);
        wrapAt(2, addressLimit(), subject);
        PrintLinesDown(1);
        PrintSetBold(false);
    }
    HeadBlockBottom = PrintY;
    PrintY = top;
}

void PrintCompanyAddress(int x)
{
    const TPrintCompany &c = PrintCompany;
    // A company the user may not read leaves its lines out; the rest of the head stands.
    if (!c.found)
        return;
    const bool foreign = c.country != QLatin1String("578") && c.country != QLatin1String("47");
    const int limit = addressLimit();
    if (!c.custno.isEmpty())
        wrapAt(x, limit, c.custno);
    PrintLinesDown(1);
    // A company without a street or postal address has no blank line in its address.
    for (const QString &line : {c.companyname, c.streetaddress, c.postaladdress}) {
        if (line.trimmed().isEmpty())
            continue;
        wrapAt(x, limit, line);
        PrintLinesDown(1);
    }
    QString postal = c.postalcode;
    if (foreign)
        postal = CountryAlpha2ByCode(c.country, CountryDownload::Never) + QLatin1Char('-') + postal;
    wrapAt(x, limit, postal + QLatin1Char(' ') + c.city);
    PrintLinesDown(1);
    if (foreign) {
        wrapAt(x, limit, CountryNameByCode(c.country, CountryDownload::Never));
        PrintLinesDown(1);
    }
}

void PrintHeadValue(const QString &label, const QString &value)
{
    // A label without its value is left out rather than printed bare.
    if (value.trimmed().isEmpty())
        return;
    PrintTextAt(HeadLabelX, label);
    const QStringList lines = wrapLines(value, toRightMargin(HeadValueX));
    for (const QString &line : lines) {
        PrintTextAt(HeadValueX, line);
        PrintLinesDown(1);
    }
}

void PrintHeadReferences(Dataset *head)
{
    PrintHeadValue(QStringLiteral("Vår referanse:"),
                   PrintLookedUp(head, "contact_int", "userid", "users"));
    PrintHeadValue(QStringLiteral("Deres referanse:"),
                   PrintLookedUp(head, "contact_ex", "external_contact", "contact"));
}

void PrintProjectHeadValues(int projectId, int systemId)
{
    QString number;
    if (!PrintProjectStands(projectId, &number))
        return;
    PrintHeadValue(QStringLiteral("Prosjektnr:"), number);
    if (systemId != 0 && PrintSystemNumber(systemId, &number))
        PrintHeadValue(QStringLiteral("Systemnr:"), number);
}

void EndHeadBlock()
{
    if (PrintY < HeadBlockBottom)
        PrintSetY(HeadBlockBottom);
    PrintSetFont(bodyFontName(), 8);
}

void PrintItemHeads()
{
    PrintSetFontSize(itemFontSize());
    PrintSetTextColor(Qt::black);
    PrintLinesDown(1);
    PrintCanvas->rectangle(PrintMarginRect.Left, PrintToDevice(PrintY), PrintMarginRect.Right,
                           PrintMarginRect.Bottom);
    PrintShadeLine();
    const QString codeHead =
            UseLineCode || UseKALK ? QStringLiteral("Kode") : QStringLiteral("Varenr.");
    if (PrintItemPrice) {
        PrintTextAtRightMargin(2, QStringLiteral("Total"));
        PrintTextAtRightMargin(27, QStringLiteral("Enh."));
        PrintTextAtRightMargin(35, QStringLiteral("Antall"));
        PrintTextAtRightMargin(51, QStringLiteral("Pris"));
        if (!PrintCost && DocumentHasDiscount)
            PrintTextAtRightMargin(73, QStringLiteral("Rabatt"));
    } else {
        PrintTextAtRightMargin(2, QStringLiteral("Enh."));
        PrintTextAtRightMargin(15, QStringLiteral("Antall"));
    }
    PrintTextAt(2, codeHead);
    PrintTextAt(textColumn(), QStringLiteral("Varetekst"));
    PrintSetFillColor(Qt::white);
    PrintLinesDown(1.5);
}

static bool skipItemLine(Dataset *ds)
{
    if (PrintBackOrder && number(ds, "itemremain") == 0)
        return true;
    if (UseKALK && !PrintCost && !KalkLineCounts())
        return true;
    return OrderNoPriceNoPrint && number(ds, "price") == 0;
}

static QString itemCodeText(Dataset *ds)
{
    const QString product = text(ds, "productcode");
    const QString lineCode = text(ds, "customerorder");
    QString code;
    if (!UseLineCode && !PrintCustomerRef) {
        code = UseKALK && product.isEmpty() ? lineCode : product;
        if (RMPrefixPO) {
            const qsizetype dot = code.indexOf(QLatin1Char('.'));
            if (dot >= 0)
                code = code.mid(dot + 1);
        }
        return code;
    }
    if (UseLineCode || (UseKALK && product.isEmpty()))
        code = lineCode;
    if (PrintCustomerRef) {
        const QString ref = text(ds, "to_location");
        if (code.isEmpty())
            code = ref;
        else if (!ref.isEmpty())
            code += QStringLiteral(" - ") + ref;
    }
    return code;
}

static QColor itemColour(Dataset *ds)
{
    const bool kalkProduct = UseKALK && !text(ds, "productcode").isEmpty();
    const QColor grey(128, 128, 128);
    QColor colour = kalkProduct ? grey : PrintCanvas->font().color;
    if (colourLinesSetting()) {
        switch (whole(ds, "user_favorite")) {
        case 0:
        case 4: // white would vanish on the paper while the line still counts in the sums
            colour = kalkProduct ? grey : QColor(Qt::black);
            break;
        case 1:
            colour = QColor(0, 128, 0);
            break;
        case 2:
            colour = QColor(0, 0, 255);
            break;
        case 3:
            colour = QColor(255, 0, 0);
            break;
        default:
            break;
        }
    }
    return colour;
}

// The product's second lines and the rest of an item line below its first line, at column x.
static void itemSecondLines(Dataset *ds, LineMeter &m, int x, bool weightLine)
{
    // Each text wraps between its column and the right margin.
    const int width = toRightMargin(x);
    bool second = false;
    const QString vendorCode = text(ds, "from_pos");
    if (UseVendorProductCode && !vendorCode.isEmpty()) {
        m.block(2, x - 3, vendorCode);
        second = true;
    }
    const QString product = text(ds, "productcode");
    if (ProductPrintDetails && !product.isEmpty()) {
        QString internalText, standard;
        if (PrintProductDetails(product, &internalText, &standard)) {
            if (!internalText.isEmpty()) {
                m.block(x, width, internalText);
                second = true;
            }
            if (!standard.isEmpty()) {
                if (second)
                    m.down();
                m.block(x, width, standard);
                second = true;
            }
        }
    }
    const QString serial = text(ds, "serial");
    if (!serial.isEmpty()) {
        m.block(x, width, QStringLiteral("  # ") + serial);
        m.down();
    } else if (second) {
        m.down();
    }
    const double weight = number(ds, "weight");
    if (weightLine && ItemPrintWeightLine && weight != 0) {
        m.at(x + 10, QStringLiteral("vekt: ") + kg(weight * number(ds, "itemcount")));
        m.down();
    }
    const QString extra = text(ds, "from_location");
    if (!extra.isEmpty() && extraTextSetting()) {
        // Italic when measured too: the wrap follows the face it is drawn in.
        PrintSetFontStyle(PrintItalic);
        m.block(x, width, extra);
        PrintSetFontStyle(0);
        m.down();
    }
}

static void itemLine(Dataset *ds, LineMeter &m)
{
    const int column = textColumn();
    if (m.drawing())
        PrintCanvas->font().color = itemColour(ds);
    if (ItemPrintDate) {
        m.at(2, printUnitDateText(ds, "date"));
        m.down();
    }
    // The code and the product text wrap within their columns; the line grows by the longer.
    const int paperWidth = PrintIsLandscape() ? PaperHeightMM : PaperWidthMM;
    const QStringList code = wrapLines(itemCodeText(ds), column - 3);
    const QStringList product = wrapLines(text(ds, "producttext"), paperWidth - PrintX - 115);
    m.sideBySide(2, code, column, product, [ds] {
        if (PrintItemPrice) {
            PrintTextAtRightMargin(2, ItemSumText());
            PrintTextAtRightMargin(27, text(ds, "piece"));
            PrintTextAtRightMargin(35, count(number(ds, "itemcount")));
            PrintTextAtRightMargin(51, ItemPriceText());
            const double discount = number(ds, "discount");
            if (!PrintCost && discount > 0)
                PrintTextAtRightMargin(73, count(discount) + QLatin1Char('%'));
        } else {
            PrintTextAtRightMargin(2, text(ds, "piece"));
            PrintTextAtRightMargin(15,
                                   count(number(ds, PrintBackOrder ? "itemremain" : "itemcount")));
        }
    });
    m.down();
    itemSecondLines(ds, m, column, true);
    if (BlankItemLine)
        m.down();
}

bool PrintItemLine()
{
    Dataset *ds = items();
    bool answer = !PrintNoRoomFor(3);
    if (!ds || !ds->isActive() || ds->isEmpty() || skipItemLine(ds))
        return answer;
    LineMeter m(true);
    itemLine(ds, m);
    answer = !PrintNoRoomFor(3);
    PrintCanvas->font().color = Qt::black;
    return answer;
}

int ItemLineLines()
{
    Dataset *ds = items();
    if (!ds || !ds->isActive() || ds->isEmpty() || skipItemLine(ds))
        return 0;
    LineMeter m(false);
    itemLine(ds, m);
    return m.lines();
}

void PrintGroupHead()
{
    if (!AlwaysPrintMark)
        return;
    PrintSetBold(true);
    PrintTextAt(textColumn(), CurrentGroupMark + QLatin1Char(':'));
    PrintLinesDown(1);
    PrintSetBold(false);
}

void PrintGroupSum()
{
    PrintSetBold(!OrderNoPriceNoPrint);
    const int column = textColumn();
    if (PrintMarkPrice) {
        if (PrintCost) {
            PrintTextAtRightMargin(2, FormatAmount(GroupCostSum, 12, 2));
            if (CurrentPOId <= 0) {
                PrintTextAt(column,
                            QStringLiteral("SUM ") + PreviousGroupMark +
                                    QStringLiteral(":  Utpris: ") + amount(GroupSum) +
                                    QStringLiteral("  Fortjeneste: ") +
                                    amount(GroupSum - GroupCostSum));
            } else {
                PrintTextAt(column,
                            QStringLiteral("SUM ") + PreviousGroupMark + QStringLiteral(": "));
            }
        } else {
            PrintTextAt(column, QStringLiteral("SUM ") + PreviousGroupMark);
            PrintTextAtRightMargin(2, FormatAmount(GroupSum, 16, 2));
        }
    }
    if (PrintMarkWeight) {
        PrintLinesDown(1);
        PrintTextAtRightMargin(40,
                               QStringLiteral("Sum vekt ") + PreviousGroupMark +
                                       QStringLiteral(":  ") + kg(GroupWeightSum));
    }
    PrintSetBold(false);
    PrintLinesDown(2);
    GroupSum = 0;
    GroupCostSum = 0;
    GroupWeightSum = 0;
}

int GroupSumLines()
{
    return PrintMarkWeight ? 2 : 1;
}

// The box at the foot of the page with the labels on the line above it; positions right
// at x for each of the three values.
static void totalsBox(const QString (&labels)[3], const double (&values)[3], const int (&x)[3])
{
    const int foot = int(PrintMarginRect.Bottom / PrintScale);
    PrintY = foot - PrintLineHeight - 1;
    PrintCanvas->rectangle(PrintMarginRect.Left, PrintToDevice(PrintY), PrintMarginRect.Right,
                           PrintMarginRect.Bottom);
    PrintY = foot - 2 * PrintLineHeight - 1;
    for (int i = 2; i >= 0; --i)
        PrintTextAtRightMargin(x[i], labels[i]);
    PrintSetBold(true);
    PrintY = foot - PrintLineHeight;
    for (int i : {1, 0, 2})
        PrintTextAtRightMargin(x[i], amount(values[i]));
    PrintSetBold(false);
}

void PrintTotalsBox(const QString &label1, const QString &label2, const QString &label3,
                    double value1, double value2, double value3)
{
    totalsBox({label1, label2, label3}, {value1, value2, value3}, {70, 35, 2});
}

void PrintTotalsBoxAt(const QString &label1, const QString &label2, const QString &label3,
                      double value1, double value2, double value3, int x1, int x2, int x3)
{
    totalsBox({label1, label2, label3}, {value1, value2, value3}, {x1, x2, x3});
}

static QString withVat(double value)
{
    Dataset *ds = items();
    if (ItemPrintVAT && ds)
        value += value / 100 * VatPercent(whole(ds, "VATcode"));
    return amount(value);
}

QString ItemPriceText()
{
    Dataset *ds = items();
    return ds ? withVat(number(ds, PrintCost ? "cost" : "price")) : QString();
}

QString ItemSumText()
{
    Dataset *ds = items();
    return ds ? withVat(number(ds, PrintCost ? "sumcost" : "sum")) : QString();
}

bool KalkLineCounts()
{
    Dataset *ds = items();
    return ds && !text(ds, "customerorder").isEmpty() && text(ds, "productcode").isEmpty();
}

QStringList WrapPrintText(const QString &value, int width)
{
    QStringList out;
    // Measured in device pixels: a width rounded down to whole millimetres would let a line
    // run up to a millimetre past its room.
    const double room = width * PrintScale;
    auto fits = [room](const QString &t) { return PrintTextWidth(t) <= room; };
    // Most texts are one line that fits: measured once.
    const bool oneParagraph =
            !value.contains(QLatin1Char('\n')) && !value.contains(QLatin1Char('\r'));
    if (oneParagraph && fits(value)) {
        if (!value.isEmpty())
            out << value;
        return out;
    }
    const QStringList paragraphs = QString(value)
                                           .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                           .replace(QLatin1Char('\r'), QLatin1Char('\n'))
                                           .split(QLatin1Char('\n'));
    for (const QString &paragraph : paragraphs) {
        QString line;
        const QStringList words = paragraph.split(QLatin1Char(' '));
        for (const QString &word : words) {
            const QString tried = line.isEmpty() ? word : line + QLatin1Char(' ') + word;
            if (fits(tried)) {
                line = tried;
                continue;
            }
            if (!line.isEmpty())
                out << line;
            // A word wider than the line is broken where it reaches the margin.
            line = word;
            while (!line.isEmpty() && !fits(line)) {
                QString head = line;
                while (head.size() > 1 && !fits(head))
                    head.chop(1);
                out << head;
                line = line.mid(head.size());
            }
        }
        out << line;
    }
    while (!out.isEmpty() && out.constLast().isEmpty())
        out.removeLast();
    return out;
}

// ---------------------------------------------------------------- the document body

namespace {

// Page turns of the body: a block that would run into the bottom margin (less the totals
// box's lines) starts a new page, unless the page has just begun.
class BodyPages
{
public:
    explicit BodyPages(const TDocumentBody &body) : m_body(body), m_reserve(body.totalsBox ? 2 : 0)
    { }
    void itemPage()
    {
        PrintNewPage();
        PrintPageHeader(m_body.title, true);
        PrintItemHeads();
        m_fresh = true;
    }
    void textPage(int fontSize)
    {
        PrintNewPage();
        PrintPageHeader(m_body.title, true);
        if (m_body.headBlock)
            m_body.headBlock();
        PrintSetFont(bodyFontName(), fontSize);
        PrintSetBold(false);
        m_fresh = true;
    }
    bool noRoom(int lines) const
    {
        if (m_fresh)
            return false;
        if (PrintNoRoomFor(lines + m_reserve))
            return true;
        // The totals box's labels stand two lines and a millimetre above the whole millimetre
        // of the bottom margin: the block ends above them, whatever fraction the margin has.
        return m_reserve > 0 &&
                PrintY + (lines + m_reserve) * PrintLineHeight + 1 >
                PrintToMM(PrintMarginRect.Bottom);
    }
    void drawn() { m_fresh = false; }

private:
    const TDocumentBody &m_body;
    int m_reserve;
    bool m_fresh = false;
};

bool marksDiffer(const QString &a, const QString &b, bool ignoreCase)
{
    return a.compare(b, ignoreCase ? Qt::CaseInsensitive : Qt::CaseSensitive) != 0;
}

} // namespace

void PrintDocumentBody(const TDocumentBody &body)
{
    WaitCursor wait(CursorShape::Hourglass);
    // Without the read right on the lines the head, note and totals print without them.
    const bool lines = PrintMayRead(QStringLiteral("items"));
    if (!PrintUserOrder)
        ItemsOrderBy = QStringLiteral("mark,productcode,producttext");
    if (DatabaseModule && lines)
        DatabaseModule->RecalcTotals(body.kind);
    ClearPrintProductDetails();
    if (ProductPrintDetails && lines)
        PreloadPrintProductDetails();

    HeadBlockBottom = 0;
    PrintPageHeader(body.title, true);
    if (body.headBlock)
        body.headBlock();
    PrintItemHeads();

    CurrentGroupMark.clear();
    PreviousGroupMark.clear();
    GroupSum = 0;
    GroupCostSum = 0;
    GroupWeightSum = 0;
    BodyPages pages(body);
    Dataset *ds = items();
    if (lines && ds && ds->isActive() && !ds->isEmpty()) {
        const QVariant current = ds->bookmark();
        DataUnitWrites::ControlsOff quiet(ds);
        const KeepFoundColumns found;
        const Field mark = ds->findField(QStringLiteral("mark"));
        for (ds->first(); !ds->eof(); ds->next()) {
            PreviousGroupMark = CurrentGroupMark;
            CurrentGroupMark = mark.isValid() ? mark.asString() : QString();
            if (marksDiffer(PreviousGroupMark, CurrentGroupMark, body.markIgnoresCase)) {
                if (GroupSum != 0) {
                    if (pages.noRoom(GroupSumLines()))
                        pages.itemPage();
                    PrintGroupSum();
                    pages.drawn();
                }
                if (AlwaysPrintMark) {
                    if (pages.noRoom(1))
                        pages.itemPage();
                    PrintGroupHead();
                    pages.drawn();
                }
            }
            if (!body.countsInSums || body.countsInSums()) {
                GroupSum += number(ds, "sum");
                GroupCostSum += number(ds, "sumcost");
                GroupWeightSum += number(ds, "weight") * number(ds, "itemcount");
            }
            const int lines = ItemLineLines();
            if (lines > 0 && pages.noRoom(lines))
                pages.itemPage();
            const bool room = PrintItemLine();
            if (lines > 0)
                pages.drawn();
            if (!room)
                pages.itemPage();
        }
        PreviousGroupMark = CurrentGroupMark;
        if (!CurrentGroupMark.isEmpty()) {
            if (pages.noRoom(GroupSumLines()))
                pages.itemPage();
            PrintGroupSum();
            pages.drawn();
        }
        ds->gotoBookmark(current);
    }

    const int fontSize = PrintGetFontSize();
    PrintLinesDown(2);
    const QStringList note = body.note.trimmed().isEmpty()
            ? QStringList()
            : WrapPrintText(body.note, toRightMargin(2));
    if (!note.isEmpty()) {
        PrintLinesDown(1);
        PrintSetBold(false);
        for (int i = 0; i < note.size(); ++i) {
            if (pages.noRoom(1))
                pages.textPage(fontSize);
            PrintTextAt(2, note.at(i));
            pages.drawn();
            PrintLinesDown(1);
            if (i + 1 < note.size() && PrintNoRoomFor(2))
                pages.textPage(fontSize);
        }
    }
    const int closingLines = body.countClosingLines ? body.countClosingLines() : body.closingLines;
    if (closingLines > 0 && pages.noRoom(closingLines))
        pages.textPage(fontSize);
    if (body.closing)
        body.closing();
}

// ---------------------------------------------------------------- order prints

void CaptureOrderPrintChoices()
{
    OrderPrintChoices.orderPrintType = choiceSetting(QStringLiteral("OrderPrintType"), 3);
}

void CaptureDeliveryPrintChoices()
{
    TOrderPrintChoices &c = OrderPrintChoices;
    c.deliveryKind = choiceSetting(QStringLiteral("OrderDeliveryPrintType"), 4);
    c.lineFound = false;
    c.lineId = 0;
    c.lineMark.clear();
    c.lineColour = 0;
    c.linePallet.clear();
    c.lineWeight = 0;
    Dataset *ds = items();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    c.lineFound = true;
    c.lineId = whole(ds, "id");
    c.lineMark = text(ds, "mark");
    c.lineColour = whole(ds, "user_favorite");
    c.linePallet = text(ds, "to_pos");
    c.lineWeight = number(ds, "weight") * number(ds, "itemcount");
}

static QString orderNote(Dataset *order)
{
    return text(order, "object_text");
}

void PrintOrderHead()
{
    Dataset *o = orders();
    if (!o || !o->isActive() || o->isEmpty() || !PrintHeadCompany(whole(o, "companyid")))
        return;
    PrintAddressBlock(text(o, "deliveryaddress"), text(o, "subject"));
    PrintSetBold(true);
    PrintHeadValue(QStringLiteral("Nummer:"), text(o, "ordernumber"));
    PrintSetBold(false);
    PrintHeadValue(QStringLiteral("Dato:"), printUnitDateText(o, "orderdate"));
    const QString start = printUnitDateText(o, "startdate");
    if (!start.isEmpty() && OrderTitle != QLatin1String("ORDREBEKREFTELSE"))
        PrintHeadValue(QStringLiteral("Startdato:"), start);
    const QString delivery = printUnitDateText(o, "deliverydate");
    if (!delivery.isEmpty())
        PrintHeadValue(QStringLiteral("Leveringsdato:"), delivery);
    PrintHeadReferences(o);
    if (PrintItemPrice) {
        const char *const keys[][2] = {{"Betalingsbetingelse:", "payment"},
                                       {"Leveringsbetingelse:", "deliverycondition"},
                                       {"Valuta:", "currency"}};
        for (const auto &k : keys) {
            const QString v = text(o, k[1]);
            if (!v.isEmpty())
                PrintHeadValue(QString::fromUtf8(k[0]), v);
        }
    }
    PrintProjectHeadValues(whole(o, "projectid"), whole(o, "systemid"));
    const QString department = text(o, "department");
    if (!department.isEmpty())
        PrintHeadValue(QStringLiteral("Avdeling:"), department);
    if (PrintTotalWeight)
        PrintHeadValue(QStringLiteral("Vekt:"), kg(number(o, "weight")));
    EndHeadBlock();
}

void PrintOrderTotals()
{
    Dataset *o = orders();
    if (!PrintTotalLine || !o || !o->isActive() || o->isEmpty())
        return;
    if (PrintCost) {
        const double sale = PrintPriceLocked ? number(o, "lockedprice") : number(o, "ordertotal");
        totalsBox({QStringLiteral("Utpris"), QStringLiteral("Fortjeneste"),
                   QStringLiteral("Kostpris total")},
                  {sale, number(o, "profit"), number(o, "ordercost")}, {70, 35, 2});
        return;
    }
    const double vat = number(o, "orderVAT");
    const double total =
            whole(o, "pricelock") == 1 ? number(o, "lockedprice") : number(o, "ordertotal");
    totalsBox({QStringLiteral("Total"), QStringLiteral("Mva"), QStringLiteral("Inkl. mva")},
              {total, vat, vat + total}, {50, 25, 2});
}

QString OrderPrintHeading(const QString &status, const QString &heading)
{
    const QString credit = QStringLiteral("KREDITORDRE");
    if (status == QLatin1String("Kreditordre"))
        return heading.startsWith(credit) ? heading : credit;
    if (heading.startsWith(credit))
        return QStringLiteral("ORDRE") + heading.mid(credit.size());
    return heading;
}

void PrintOrder()
{
    Dataset *o = orders();
    TDocumentBody body;
    body.kind = TradeKind::Order;
    // A heading left at "KREDITORDRE" from a credit order does not carry over to another.
    const QString status = o && o->isActive() && !o->isEmpty() ? text(o, "status") : QString();
    body.title = status == QLatin1String("Kreditordre") ? OrderTitle
                                                        : OrderPrintHeading(status, OrderTitle);
    body.headBlock = PrintOrderHead;
    body.markIgnoresCase = true;
    body.countsInSums = [] { return !UseKALK || KalkLineCounts(); };
    body.totalsBox = PrintTotalLine;
    body.closing = PrintOrderTotals;
    PrintBackOrder = OrderPrintChoices.orderPrintType == 3;
    struct BackOrderOff
    {
        ~BackOrderOff() { PrintBackOrder = false; }
    } off;
    if (o && o->isActive() && !o->isEmpty())
        body.note = orderNote(o);
    PrintDocumentBody(body);
}

// ---------------------------------------------------------------- delivery note, pick list

namespace {

double g_deliveryWeight = 0;

bool isPickList()
{
    return OrderTitle == QLatin1String("PLUKKLISTE");
}

// Whether the row belongs to the chosen section, colour or pallet of the delivery kind.
bool inChosenSet(Dataset *ds)
{
    const TOrderPrintChoices &c = OrderPrintChoices;
    switch (c.deliveryKind) {
    case 1:
        return text(ds, "mark") == c.lineMark;
    case 3:
        return whole(ds, "user_favorite") == c.lineColour;
    case 4:
        return text(ds, "to_pos") == c.linePallet;
    default:
        return true;
    }
}

bool skipDeliveryLine(Dataset *ds)
{
    if (!inChosenSet(ds))
        return true;
    if (OrderNoPriceNoPrint && number(ds, "price") == 0)
        return true;
    Dataset *o = orders();
    return o && o->isActive() && !o->isEmpty() && whole(o, "object_tag") == 1 &&
            !text(ds, "productcode").isEmpty();
}

void deliveryLine(Dataset *ds, LineMeter &m)
{
    if (m.drawing()) {
        if (isPickList()) {
            PrintTextAtRightMargin(2, QStringLiteral("__________"));
            PrintTextAtRightMargin(46, QStringLiteral("__________"));
        } else {
            PrintTextAtRightMargin(2, count(number(ds, "itemremain")));
            PrintTextAtRightMargin(46, count(number(ds, "itemdelivered")));
            if (PrintPallet)
                PrintTextAtRightMargin(62, text(ds, "to_pos"));
        }
        PrintTextAtRightMargin(22, text(ds, "piece"));
        PrintTextAtRightMargin(30, count(number(ds, "itemcount")));
    }
    // The code and the text wrap within their columns, the text before the count columns
    // (the pallet column when it prints); the line grows by the longer.
    const int counts = PrintPallet && !isPickList() ? 66 : 50;
    const QStringList code =
            wrapLines(UseLineCode ? text(ds, "customerorder") : text(ds, "productcode"), 22);
    const QStringList product = wrapLines(text(ds, "producttext"), toRightMargin(25, counts));
    m.sideBySide(2, code, 25, product);
    m.down();
    itemSecondLines(ds, m, 25, false);
    if (ItemPrintWeightLine)
        m.at(35, QStringLiteral("vekt: ") + kg(number(ds, "weight") * number(ds, "itemcount")));
    m.down();
    if (BlankItemLine)
        m.down();
}

} // namespace

double DeliveryWeight()
{
    Dataset *ds = items();
    if (!ds || !ds->isActive() || !PrintMayRead(QStringLiteral("items")))
        return 0;
    ds->fetchAll();
    const TOrderPrintChoices &c = OrderPrintChoices;
    const Field weight = ds->findField(QStringLiteral("weight"));
    const Field itemcount = ds->findField(QStringLiteral("itemcount"));
    const Field key = ds->findField(QLatin1String(c.deliveryKind == 1           ? "mark"
                                                          : c.deliveryKind == 3 ? "user_favorite"
                                                                                : "to_pos"));
    if (!weight.isValid() || !itemcount.isValid() || !key.isValid())
        return 0;
    const QVariant chosen = c.deliveryKind == 1 ? QVariant(c.lineMark)
            : c.deliveryKind == 3               ? QVariant(c.lineColour)
                                                : QVariant(c.linePallet);
    double sum = 0;
    for (int row = 0; row < ds->fetchedCount(); ++row) {
        const QVariant v = ds->valueAt(row, key.index());
        const bool same = c.deliveryKind == 3 ? v.toInt() == chosen.toInt()
                                              : v.toString() == chosen.toString();
        if (same)
            sum += ds->valueAt(row, weight.index()).toDouble() *
                    ds->valueAt(row, itemcount.index()).toDouble();
    }
    return sum;
}

void PrintDeliveryHead()
{
    Dataset *o = orders();
    if (!o || !o->isActive() || o->isEmpty() || !PrintHeadCompany(whole(o, "companyid")))
        return;
    const TOrderPrintChoices &c = OrderPrintChoices;
    PrintAddressBlock(text(o, "deliveryaddress"), text(o, "subject"));
    PrintHeadValue(QStringLiteral("Ordrenummer:"), text(o, "ordernumber"));
    PrintHeadValue(QStringLiteral("Dato:"), printUnitDateText(o, "orderdate"));
    PrintHeadValue(QStringLiteral("Leveringstid:"), printUnitDateText(o, "deliverydate"));
    PrintHeadReferences(o);
    const QString condition = text(o, "deliverycondition");
    if (!condition.isEmpty())
        PrintHeadValue(QStringLiteral("Leveringsbetingelse:"), condition);
    PrintProjectHeadValues(whole(o, "projectid"), whole(o, "systemid"));
    const QString department = text(o, "department");
    if (!department.isEmpty()) {
        PrintLinesDown(1);
        PrintHeadValue(QStringLiteral("Avdeling:"), department);
    }
    if (c.deliveryKind == 4)
        PrintHeadValue(QStringLiteral("PalleNr."), c.linePallet);
    if (PrintTotalWeight) {
        double weight = 0;
        if (c.deliveryKind == 0)
            weight = number(o, "weight");
        else if (c.deliveryKind == 2)
            weight = c.lineWeight;
        else
            weight = DeliveryWeight();
        PrintHeadValue(QStringLiteral("Vekt:"), kg(weight));
    }
    EndHeadBlock();
}

void PrintDeliveryHeads()
{
    PrintSetFontSize(itemFontSize());
    PrintSetTextColor(Qt::black);
    PrintLinesDown(1);
    PrintCanvas->rectangle(PrintMarginRect.Left, PrintToDevice(PrintY), PrintMarginRect.Right,
                           PrintMarginRect.Bottom);
    PrintShadeLine();
    PrintTextAtRightMargin(2, QStringLiteral("Rest"));
    PrintTextAtRightMargin(22, QStringLiteral("Enh."));
    PrintTextAtRightMargin(30, QStringLiteral("Ordre"));
    PrintTextAtRightMargin(46, QStringLiteral("Levert"));
    if (PrintPallet)
        PrintTextAtRightMargin(62, QStringLiteral("Pallenr."));
    PrintTextAt(2, UseLineCode ? QStringLiteral("Kode") : QStringLiteral("Varenr."));
    PrintTextAt(25, QStringLiteral("Varetekst"));
    PrintSetFillColor(Qt::white);
    PrintLinesDown(1.5);
}

bool PrintDeliveryLine()
{
    Dataset *ds = items();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return true;
    if (skipDeliveryLine(ds))
        return OrderNoPriceNoPrint && number(ds, "price") == 0 && inChosenSet(ds)
                ? !PrintNoRoomFor(3)
                : true;
    g_deliveryWeight += number(ds, "weight") * number(ds, "itemcount");
    LineMeter m(true);
    deliveryLine(ds, m);
    return !PrintNoRoomFor(3);
}

static int deliveryLineLines(Dataset *ds)
{
    if (skipDeliveryLine(ds))
        return 0;
    LineMeter m(false);
    deliveryLine(ds, m);
    return m.lines();
}

void PrintOrderDelivery()
{
    WaitCursor wait(CursorShape::Hourglass);
    const TOrderPrintChoices &c = OrderPrintChoices;
    PrintPageHeader(OrderTitle, true);
    g_deliveryWeight = 0;
    HeadBlockBottom = 0;
    ClearPrintProductDetails();
    Dataset *ds = items();
    const bool lines =
            PrintMayRead(QStringLiteral("items")) && ds && ds->isActive() && !ds->isEmpty();
    const QVariant current = lines ? ds->bookmark() : QVariant();
    if (ProductPrintDetails && lines)
        PreloadPrintProductDetails();
    PrintDeliveryHead();
    PrintDeliveryHeads();
    if (lines) {
        DataUnitWrites::ControlsOff quiet(ds);
        if (c.deliveryKind == 2) {
            if (c.lineFound && ds->locate(QStringLiteral("id"), c.lineId))
                PrintDeliveryLine();
        } else {
            bool fresh = false;
            for (ds->first(); !ds->eof(); ds->next()) {
                const int n = deliveryLineLines(ds);
                if (n > 0 && !fresh && PrintNoRoomFor(n)) {
                    PrintNewPage();
                    PrintPageHeader(OrderTitle, true);
                    PrintDeliveryHeads();
                }
                fresh = false;
                if (!PrintDeliveryLine()) {
                    PrintNewPage();
                    PrintPageHeader(OrderTitle, true);
                    PrintDeliveryHeads();
                    fresh = true;
                }
            }
        }
        ds->gotoBookmark(current);
    }
    if (c.deliveryKind == 1) {
        PrintLinesDown(2);
        PrintTextAt(20,
                    QStringLiteral("VEKT:  ") + FormatNumberTrim(g_deliveryWeight, 100, 3) +
                            QStringLiteral(" kg"));
    }
}

// ---------------------------------------------------------------- order list, production list

namespace {

// The columns of the order table a list reads, taken once per drawing.
struct OrderColumns
{
    Field ordernumber, orderdate, startdate, deliverydate, companyname, subject, status, persons,
            ordertotal, ordercost;
    // The customers' names come from the companies: left out for a user who may not read them.
    bool names = PrintMayRead(QStringLiteral("company"));
    explicit OrderColumns(Dataset *o)
        : ordernumber(o->findField(QStringLiteral("ordernumber"))),
          orderdate(o->findField(QStringLiteral("orderdate"))),
          startdate(o->findField(QStringLiteral("startdate"))),
          deliverydate(o->findField(QStringLiteral("deliverydate"))),
          companyname(o->findField(QStringLiteral("companyname"))),
          subject(o->findField(QStringLiteral("subject"))),
          status(o->findField(QStringLiteral("status"))),
          persons(o->findField(QStringLiteral("persons"))),
          ordertotal(o->findField(QStringLiteral("ordertotal"))),
          ordercost(o->findField(QStringLiteral("ordercost")))
    { }
};

QString valueText(const Field &f)
{
    return f.isValid() ? f.asString() : QString();
}

QString printUnitDateValue(const Field &f)
{
    return f.isValid() ? dayText(fieldDate(f)) : QString();
}

double amountValue(const Field &f)
{
    return f.isValid() ? f.value().toDouble() : 0.0;
}

OrderColumns *g_columns = nullptr;
int printUnitG_listCount = 0;
double printUnitG_listTotal = 0;
double g_listCost = 0;

// Runs a list over the order table as its list window filtered it: the current order is
// kept and the table's controls are off while the list draws.
void runOrderList(const QString &title, void (*heads)(), bool (*line)(), bool rules)
{
    WaitCursor wait(CursorShape::Hourglass);
    PrintPageHeader(title, true);
    Dataset *o = orders();
    heads();
    if (!o || !o->isActive() || o->isEmpty())
        return;
    const QVariant current = o->bookmark();
    DataUnitWrites::ControlsOff quiet(o);
    OrderColumns columns(o);
    g_columns = &columns;
    int counter = 1;
    for (o->first(); !o->eof();) {
        const bool room = line();
        o->next();
        if (rules) {
            if (counter % 5 == 0)
                PrintRowRule(0, 0);
            ++counter;
        }
        if (!room || (!rules && PrintNoRoomFor(3))) {
            PrintNewPage();
            PrintPageHeader(title, true);
            heads();
            counter = 1;
        }
    }
    g_columns = nullptr;
    o->gotoBookmark(current);
}

} // namespace

void PrintListHeadsStart()
{
    PrintSetFont(bodyFontName(), 8);
    PrintSetTextColor(Qt::black);
    PrintSetBold(true);
    PrintLinesDown(1);
    PrintCanvas->rectangle(PrintMarginRect.Left, PrintToDevice(PrintY), PrintMarginRect.Right,
                           PrintMarginRect.Bottom);
    PrintShadeLine();
}

void PrintListHeadsEnd()
{
    PrintSetFillColor(Qt::white);
    PrintSetBold(false);
    PrintLinesDown(2);
}

void PrintOrderListHeads()
{
    PrintListHeadsStart();
    PrintTextAt(2, QStringLiteral("Nummer"));
    PrintTextAt(20, QStringLiteral("Dato"));
    PrintTextAt(40, QStringLiteral("Navn"));
    PrintTextAt(85, QStringLiteral("Tekst"));
    PrintTextAt(140, QStringLiteral("Status"));
    if (PrintOrderTotal)
        PrintTextAtRightMargin(2, QStringLiteral("Pris eks. mva"));
    PrintListHeadsEnd();
}

bool PrintOrderListLine()
{
    if (!g_columns)
        return true;
    const OrderColumns &c = *g_columns;
    fitAt(2, 20, valueText(c.ordernumber));
    fitAt(20, 40, printUnitDateValue(c.orderdate));
    fitAt(40, 85, c.names ? valueText(c.companyname) : QString());
    fitAt(85, 140, valueText(c.subject));
    const double total = amountValue(c.ordertotal);
    if (PrintOrderTotal) {
        const QString sum = amount(total);
        PrintTextAtRightMargin(2, sum);
        PrintTextAt(140,
                    PrintFitText(valueText(c.status),
                                 toRightMargin(140, int(PrintTextWidth(sum) / PrintScale) + 2)));
    } else {
        PrintTextAt(140, PrintFitText(valueText(c.status), toRightMargin(140)));
    }
    ++printUnitG_listCount;
    printUnitG_listTotal += total;
    g_listCost += amountValue(c.ordercost);
    PrintLinesDown(1);
    return !PrintNoRoomFor(3);
}

void PrintOrderList()
{
    printUnitG_listCount = 0;
    printUnitG_listTotal = 0;
    g_listCost = 0;
    runOrderList(QStringLiteral("Ordreliste"), PrintOrderListHeads, PrintOrderListLine, false);
    PrintLinesDown(2);
    if (!PrintOrderTotal)
        return;
    PrintSetBold(true);
    PrintTextAt(40,
                QStringLiteral("Total utpris eks. mva av totalt ") +
                        QString::number(printUnitG_listCount) + QStringLiteral(" poster:"));
    PrintTextAtRightMargin(2, amount(printUnitG_listTotal));
    PrintLinesDown(1);
    PrintTextAt(40, QStringLiteral("Kostpris"));
    PrintTextAtRightMargin(2, amount(g_listCost));
    PrintLinesDown(1);
    // A total of 0 has no share to show.
    const QString share = printUnitG_listTotal != 0 ? QStringLiteral("  (") +
                    FormatAmount((printUnitG_listTotal - g_listCost) / printUnitG_listTotal * 100,
                                 100, 1) +
                    QStringLiteral("%)")
                                                    : QString();
    PrintTextAt(40, QStringLiteral("Fortjeneste") + share);
    PrintTextAtRightMargin(2, amount(printUnitG_listTotal - g_listCost));
    PrintSetBold(false);
}

void PrintProductionListHeads()
{
    PrintListHeadsStart();
    PrintTextAt(2, QStringLiteral("Nr."));
    PrintTextAt(15, QStringLiteral("Startdato"));
    PrintTextAt(32, QStringLiteral("Lev. dato"));
    PrintTextAt(50, QStringLiteral("Personer"));
    PrintTextAt(100, QStringLiteral("Navn"));
    PrintTextAt(145, QStringLiteral("Status"));
    PrintTextAt(180, QStringLiteral("Tekst"));
    PrintListHeadsEnd();
}

bool PrintProductionListLine()
{
    if (!g_columns)
        return true;
    const OrderColumns &c = *g_columns;
    fitAt(2, 15, valueText(c.ordernumber));
    fitAt(15, 32, printUnitDateValue(c.startdate));
    fitAt(32, 50, printUnitDateValue(c.deliverydate));
    fitAt(100, 145, c.names ? valueText(c.companyname) : QString());
    const int size = PrintGetFontSize();
    PrintSetFontSize(size - 1);
    fitAt(50, 100, valueText(c.persons));
    PrintSetFontSize(size);
    PrintTextAt(180, PrintFitText(valueText(c.subject), toRightMargin(180)));
    fitAt(145, 180, valueText(c.status));
    PrintLinesDown(1);
    return !PrintNoRoomFor(3);
}

void PrintProductionList()
{
    runOrderList(QStringLiteral("Produksjonsliste"), PrintProductionListHeads,
                 PrintProductionListLine, true);
    PrintLinesDown(2);
}

// The tables the prints of this file are made of (what else they read, they read as the
// user may).
static const PrintLayoutTables printUnitTables[] = {
        {PrintOrder, {"orders"}},
        {PrintOrderDelivery, {"orders"}},
        {PrintOrderList, {"orders"}},
        {PrintProductionList, {"orders"}},
};
