/*
 * Drives the print engine's layout primitives through small layout routines and checks the
 * recording each run leaves: where texts land, how they are fitted and cut, fonts, shapes, page
 * heads and breaks, translation and barcodes. Each test hands a routine or a lambda without
 * captures to previewRun or paperRun. Because such a routine takes no arguments, its inputs travel
 * in the g_ globals, and values it observes while drawing come back in g_seen. Assertions then
 * turn the recorded device pixels back into millimetres through mmLeft, mmTop, toMM and the like.
 * Company details and printer options are written to the settings store before a run, so every
 * test starts from fresh settings.
 */
#include "LayoutTestSupport.h"
#include "PrintTestSupport.h"
#include "ScriptedPrompt.h"

#include "core/BasicRoutines.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"

#include <QFile>
#include <QFontInfo>
#include <QImage>
#include <QPainter>
#include <QtTest>

// The engine's primitives, page head, room test and translation, asserted on the recording
// of a drawing. The preview draws at 5 pixels per millimetre, so its positions are exact
// millimetres; paper runs draw at 600 dpi.
class TestPrintEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void textAlignment_data();
    void textAlignment();
    void positionsAtTwoResolutions_data();
    void positionsAtTwoResolutions();
    void ellipsisWhereNoRoom();
    void longNameEndsBeforeTheTitle();
    void emptyCompanyLabelsLeftOut();
    void rotatedText();
    void textBackgroundOnWhitePaper_data();
    void textBackgroundOnWhitePaper();
    void fitText_data();
    void fitText();
    void linesRoundHalfToEven();
    void fontSizesAndLineHeight();
    void fontsAreMetricCompatible_data();
    void fontsAreMetricCompatible();
    void textColourMayBeForcedBlack();
    void shapesInMillimetres();
    void arrows();
    void gridsAndRules();
    void shadeColour_data();
    void shadeColour();
    void pictureAndFrame();
    void footerNote();
    void roomTestAndNewPage();
    void pageHeadOnPaper();
    void pageHeadInPreview();
    void pageNumbers_data();
    void pageNumbers();
    void letterhead_data();
    void letterhead();
    void logoOnPaperOnly();
    void ownerInfo();
    void previewGrowsPastTenPages();
    void translation();
    void noTranslationForNorwegian();
    void missingLanguageFile();
    void barcodeInsideItsBox_data();
    void barcodeInsideItsBox();
    void barcodeBadData();

private:
    // Created in init and released in cleanup, so each test function gets its own settings;
    // missingLanguageFile also takes its folder to build the language file path it expects in the
    // error message.
    std::unique_ptr<PrintTestSettings> m_settings;
};

namespace {

// Parameters of the small layouts below (a layout routine takes no arguments).
QString g_text;
// Reused with a different meaning by different tests: an x offset, a fitting width, a target page,
// a page count or a barcode angle.
int g_x = 0;
// Picks the branch of a layout's switch: the alignment primitive, the background scene or the
// barcode kind.
int g_kind = 0;
// Set as an input by threePageDocument's callers and as an output by linesUntilPage; the barcode
// test stores its show-text flag here as 0 or 1.
int g_lines = 0;
QString g_title;
// Values the layout routine observes while drawing, read by the test after the run; init clears it
// so a key left by an earlier test cannot satisfy a later check.
QVariantMap g_seen;

// Fills the settings the page head's foot line reads; expectedCompanyLine is the line these exact
// values produce.
void writeCompany()
{
    RegWriteString(QStringLiteral("Firma_Navn"), QStringLiteral("Fjordvik Rør AS"));
    RegWriteString(QStringLiteral("Firma_PostNr"), QStringLiteral("5003"));
    RegWriteString(QStringLiteral("Firma_PostSted"), QStringLiteral("Bergen"));
    RegWriteString(QStringLiteral("Firma_Telefon"), QStringLiteral("55 55 12 34"));
    RegWriteString(QStringLiteral("Firma_OrgNr"), QStringLiteral("987654321"));
    RegWriteString(QStringLiteral("Firma_Epost"), QStringLiteral("post@fjordvik.no"));
}

// The joined foot line as the engine builds it: two spaces before "Epost:" and no space after its
// colon; page numbering, when enabled, appends its own tail after it.
QString expectedCompanyLine()
{
    return QStringLiteral("Fjordvik Rør AS 5003 Bergen Telefon: 55 55 12 34 Org.nr: 987654321  "
                          "Epost:post@fjordvik.no");
}

// Returns the first text op whose text ends with tail, on the given page only or, when page is
// negative, on any page in order; null when nothing matches. Matching the end finds the foot line
// whatever is put before it, such as the owner info prefix or the footer note's leading number.
const PrintOp *opEndingWith(const PrintRecording &rec, const QString &tail, int page = -1)
{
    for (int i = 0; i < rec.pages.size(); ++i) {
        if (page >= 0 && i != page)
            continue;
        for (const PrintOp &op : rec.pages.at(i).ops) {
            if (op.kind == PrintOpKind::Text && op.text.endsWith(tail))
                return &op;
        }
    }
    return nullptr;
}

// True only when a log line ends with a space followed by the whole text, so the text cannot match
// inside a longer word.
bool logHas(const QString &text)
{
    for (const QString &line : std::as_const(LogLines)) {
        if (line.endsWith(QLatin1Char(' ') + text))
            return true;
    }
    return false;
}

// The three-page test document: a head on every page and numbered lines, breaking when a
// line has no room. g_lines lines; the page count is known from the start.
void threePageDocument()
{
    // Set before the first head so the foot line can print "side n av 3" on every page.
    PrintPageCount = 3;
    PrintPageHeader(QStringLiteral("TRESIDER"), true);
    PrintSetFont(QStringLiteral("Arial"), 10);
    for (int i = 1; i <= g_lines; ++i) {
        // Tested before each line, so after a break the new page gets its own head and the body
        // font is set again, since the head leaves its own smaller font behind.
        if (PrintNoRoomFor(1)) {
            PrintNewPage();
            PrintPageHeader(QStringLiteral("TRESIDER"), true);
            PrintSetFont(QStringLiteral("Arial"), 10);
        }
        PrintTextAt(0, QStringLiteral("Linje ") + QString::number(i));
        PrintLinesDown(1);
    }
}

// Lines until the given page number is reached, counting them in g_lines.
void linesUntilPage()
{
    PrintPageHeader(QStringLiteral("LISTE"), true);
    PrintSetFont(QStringLiteral("Arial"), 10);
    g_lines = 0;
    // g_x is the page to reach; the loop ends as soon as PrintNewPage makes it current, so g_lines
    // counts exactly the lines that filled the pages before it.
    while (PrintPageNo < g_x) {
        if (PrintNoRoomFor(1)) {
            PrintNewPage();
            PrintPageHeader(QStringLiteral("LISTE"), true);
            PrintSetFont(QStringLiteral("Arial"), 10);
            // Goes back to the loop test after the break, so no line is drawn on a page that is
            // already the target.
            continue;
        }
        ++g_lines;
        PrintTextAt(0, QStringLiteral("Linje ") + QString::number(g_lines));
        PrintLinesDown(1);
    }
    // Five more lines land on the target page; a document of g_lines lines therefore runs onto
    // exactly that page.
    for (int i = 0; i < 5; ++i) {
        ++g_lines;
        PrintTextAt(0, QStringLiteral("Linje ") + QString::number(g_lines));
        PrintLinesDown(1);
    }
}

} // namespace

void TestPrintEngine::init()
{
    // Each test gets fresh settings, so options and company values written by one test never reach
    // the next.
    m_settings = std::make_unique<PrintTestSettings>();
    g_seen.clear();
}

void TestPrintEngine::cleanup()
{
    m_settings.reset();
}

// kind chooses the primitive in the layout below and x is its argument; the centred case takes
// none.
void TestPrintEngine::textAlignment_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("x");
    QTest::newRow("PrintTextAt") << 0 << 10;
    QTest::newRow("PrintTextRight") << 1 << 100;
    QTest::newRow("PrintTextAtRightMargin") << 2 << 5;
    QTest::newRow("PrintTextCentred") << 3 << 0;
}

void TestPrintEngine::textAlignment()
{
    QFETCH(int, kind);
    QFETCH(int, x);
    g_kind = kind;
    g_x = x;
    // The layout takes no arguments, so the row's values reach it through g_kind and g_x.
    const PrintRecording rec = previewRun([] {
        PrintSetFont(QStringLiteral("Arial"), 10);
        const QString t = QStringLiteral("Leveringsdato:");
        switch (g_kind) {
        case 0:
            PrintTextAt(g_x, t);
            break;
        case 1:
            PrintTextRight(g_x, t);
            break;
        case 2:
            PrintTextAtRightMargin(g_x, t);
            break;
        default:
            PrintTextCentred(t);
            break;
        }
    });
    const PrintOp *op = rec.findText(QStringLiteral("Leveringsdato:"));
    QVERIFY(op);
    QCOMPARE(mmTop(rec, *op), 10.0); // the top margin
    // Right is the last pixel column inside the margin box, so one pixel more divided by the
    // preview's 5 pixels per millimetre gives the margin line in millimetres.
    const double rightMargin = (PrintMarginRect.Right + 1) / rec.scale; // 200 mm
    switch (kind) {
    case 0:
        // PrintTextAt counts x from the 10 mm left margin and leaves 1 mm before the text: x 10
        // starts the text at 21 mm.
        QCOMPARE(mmLeft(rec, *op), 10.0 + x + 1);
        break;
    case 1:
        // PrintTextRight ends the text at x from the left margin with no gap: x 100 ends it at 110
        // mm.
        QCOMPARE(mmRight(rec, *op), 10.0 + x);
        break;
    case 2:
        // Ends x + 1 mm before the right margin line, to the pixel.
        QCOMPARE(mmRight(rec, *op), rightMargin - x - 1);
        break;
    default: {
        // The text's centre in millimetres must lie within 1 mm of the midpoint between the
        // margins, 10 + 190 / 2 = 105 mm.
        const double centre = (op->rect.x() + op->rect.width() / 2.0) / rec.scale;
        QVERIFY(qAbs(centre - (10 + (rightMargin - 10) / 2)) <= 1.0);
        break;
    }
    }
    // The print position does not move with a text.
    QCOMPARE(PrintY, 10);
}

// Positions land on the layouts' millimetres on paper of 300 and 600 dpi: a margin of 10 mm
// is 118.1 and 236.2 pixels there, and the print position must not lose the fraction twice.
void TestPrintEngine::positionsAtTwoResolutions_data()
{
    // Expected values follow from the 10 mm margins on 210 mm paper: PrintTextAt 2 starts at 10 +
    // 2 + 1 = 13, PrintTextAtRightMargin 27 ends at 200 − 27 − 1 = 172, PrintTextRight 100 ends at
    // 110, and the centre is 105.
    QTest::addColumn<int>("dpi");
    QTest::addColumn<int>("kind");
    QTest::addColumn<double>("expected");
    for (int dpi : {300, 600}) {
        const QByteArray at = " at " + QByteArray::number(dpi) + " dpi";
        QTest::addRow("margin%s", at.constData()) << dpi << 0 << 10.0;
        QTest::addRow("PrintTextAt 2%s", at.constData()) << dpi << 1 << 13.0;
        QTest::addRow("PrintTextAtRightMargin 27%s", at.constData()) << dpi << 2 << 172.0;
        QTest::addRow("PrintTextRight 100%s", at.constData()) << dpi << 3 << 110.0;
        QTest::addRow("top%s", at.constData()) << dpi << 4 << 10.0;
        QTest::addRow("PrintTextCentred%s", at.constData()) << dpi << 5 << 105.0;
    }
}

void TestPrintEngine::positionsAtTwoResolutions()
{
    QFETCH(int, dpi);
    QFETCH(int, kind);
    QFETCH(double, expected);
    const PrintRecording rec = paperRun(
            [] {
                // After PrintSetX(0), PrintX reads back as 10, so the setter counts from the left
                // margin while the stored value is absolute millimetres on the sheet.
                PrintSetX(0);
                PrintSetY(0);
                g_seen[QStringLiteral("x")] = PrintX;
                PrintSetFont(QStringLiteral("Arial"), 8);
                PrintTextAt(2, QStringLiteral("Varenr."));
                PrintTextAtRightMargin(27, QStringLiteral("Enh."));
                PrintTextRight(100, QStringLiteral("Antall"));
                PrintTextCentred(QStringLiteral("Midt"));
            },
            dpi);
    // A missing text gives a default op, so the row fails on the compared value rather than
    // dereferencing null.
    const auto op = [&rec](const char *text) {
        const PrintOp *found = rec.findText(QString::fromLatin1(text));
        return found ? *found : PrintOp();
    };
    double mm = 0;
    switch (kind) {
    case 0:
        mm = g_seen.value(QStringLiteral("x")).toInt();
        break;
    case 1:
        mm = mmLeft(rec, op("Varenr."));
        break;
    case 2:
        mm = mmRight(rec, op("Enh."));
        break;
    case 3:
        mm = mmRight(rec, op("Antall"));
        break;
    case 4:
        mm = mmTop(rec, op("Varenr."));
        break;
    default:
        mm = mmLeft(rec, op("Midt")) + mmWidth(rec, op("Midt")) / 2;
        break;
    }
    // A tenth of a millimetre allows for one pixel at 300 dpi; the message prints the measured
    // millimetres when the row fails.
    QVERIFY2(qAbs(mm - expected) <= 0.1, qPrintable(QString::number(mm, 'f', 3)));
}

// A text that has no room to grow ends with "…" and fits; one that fits stays whole.
void TestPrintEngine::ellipsisWhereNoRoom()
{
    previewRun([] {
        PrintSetFont(QStringLiteral("Arial"), 10);
        const QString whole = QStringLiteral("Ladeanlegg for elbil i garasjeanlegget");
        // Widths here are in millimetres: 200 mm holds the whole text and 40 mm forces a cut.
        g_seen[QStringLiteral("fits")] = PrintFitTextEllipsis(whole, 200);
        const QString cut = PrintFitTextEllipsis(whole, 40);
        g_seen[QStringLiteral("cut")] = cut;
        // PrintTextWidth measures in pixels, and dividing by PrintScale gives millimetres to
        // compare with the 40 mm room.
        g_seen[QStringLiteral("cutWidth")] = PrintTextWidth(cut) / PrintScale;
        g_seen[QStringLiteral("tiny")] = PrintFitTextEllipsis(whole, 1);
    });
    QCOMPARE(g_seen.value(QStringLiteral("fits")).toString(),
             QStringLiteral("Ladeanlegg for elbil i garasjeanlegget"));
    const QString cut = g_seen.value(QStringLiteral("cut")).toString();
    QVERIFY2(cut.endsWith(QStringLiteral("…")), qPrintable(cut));
    QVERIFY(QStringLiteral("Ladeanlegg for elbil i garasjeanlegget").startsWith(cut.chopped(1)));
    QVERIFY(g_seen.value(QStringLiteral("cutWidth")).toDouble() <= 40);
    // Cut at a word's end: no half word before the mark.
    QVERIFY2(!cut.chopped(1).endsWith(QStringLiteral("garasje")), qPrintable(cut));
    // One millimetre holds not even the mark itself, so nothing at all is returned.
    QVERIFY(g_seen.value(QStringLiteral("tiny")).toString().isEmpty());
}

// The business's name beside the title: a name too long for the room ends with "…" before
// the title begins, and the whole title stands.
void TestPrintEngine::longNameEndsBeforeTheTitle()
{
    writeCompany();
    RegWriteString(QStringLiteral("Firma_Navn"),
                   QStringLiteral("Vestlandets Elektro, Rør, Ventilasjon og Byggservice AS"));
    const PrintRecording rec =
            paperRun([] { PrintPageHeader(QStringLiteral("ORDREBEKREFTELSE"), true); });
    const PrintOp *title = rec.findText(QStringLiteral("ORDREBEKREFTELSE"));
    const PrintOp *name = textStartingWith(rec, QStringLiteral("Vestlandets"));
    QVERIFY(title && name);
    QVERIFY2(name->text.endsWith(QStringLiteral("…")), qPrintable(name->text));
    // At least 2 mm must separate the cut name's end from the title's start.
    QVERIFY(mmRight(rec, *name) <= mmLeft(rec, *title) - 2);
}

// A foot label whose value is empty is left out, not printed bare.
void TestPrintEngine::emptyCompanyLabelsLeftOut()
{
    writeCompany();
    // An empty value and one of blanks only are both treated as empty, so neither the telephone
    // nor the organisation number label appears.
    RegWriteString(QStringLiteral("Firma_Telefon"), QString());
    RegWriteString(QStringLiteral("Firma_OrgNr"), QStringLiteral("  "));
    const PrintRecording rec = paperRun([] { PrintPageHeader(QStringLiteral("A"), true); });
    // The expected line is the full foot line with both labels and their values gone, keeping the
    // usual two spaces before "Epost:".
    QVERIFY2(rec.findText(QStringLiteral("Fjordvik Rør AS 5003 Bergen  Epost:post@fjordvik.no")),
             qPrintable(rec.texts().join(QLatin1Char('|'))));
}

void TestPrintEngine::rotatedText()
{
    const PrintRecording rec = previewRun([] {
        PrintSetFont(QStringLiteral("Arial"), 12);
        // The position is taken from the margins as for the other primitives: 100 and 50 land at
        // 110 and 60 mm on the 10 mm margins.
        PrintTextRotated(450, 100, 50, QStringLiteral("Rotert"));
        PrintTextXY(0, 0, QStringLiteral("Rett"));
    });
    const PrintOp *turned = rec.findText(QStringLiteral("Rotert"));
    QVERIFY(turned);
    QCOMPARE(turned->font.orientation, 450);
    QCOMPARE(mmLeft(rec, *turned), 110.0);
    QCOMPARE(mmTop(rec, *turned), 60.0);
    QVERIFY(turned->bounds.top() < turned->rect.top() - 10); // it rises to the right
    // The orientation belongs to the rotated call only; the next text on the same font comes out
    // upright.
    QCOMPARE(rec.findText(QStringLiteral("Rett"))->font.orientation, 0);
}

void TestPrintEngine::textBackgroundOnWhitePaper_data()
{
    QTest::addColumn<int>("scene");
    QTest::newRow("alone") << 0;
    QTest::newRow("across a line") << 1;
    QTest::newRow("on a shaded box") << 2;
    QTest::newRow("on the edge of a white box") << 3;
    QTest::newRow("over an earlier text") << 4;
    QTest::newRow("turned, across a line") << 5;
    QTest::newRow("shaded background") << 6;
}

// On white paper a text's white background is left out where nothing lies under it; the
// page must come out as when every background is painted.
void TestPrintEngine::textBackgroundOnWhitePaper()
{
    QFETCH(int, scene);
    g_kind = scene;
    // Drawn at 150 dpi; scenes 1 and 5 cross the text with a 3-wide line, 2 puts it on a grey box,
    // 3 on the edge of a white box, 4 over an earlier wide text, and 6 gives it a yellow
    // background that must always be painted.
    const PrintRecording rec = paperRun(
            [] {
                PrintSetFont(QStringLiteral("Arial"), 12);
                PrintSetFillColor(Qt::white);
                switch (g_kind) {
                case 1:
                case 5:
                    PrintSetPenWidth(3);
                    PrintLineSegment(10, 22, 80, 0);
                    break;
                case 2:
                    PrintSetFillColor(QColor(192, 192, 192));
                    PrintRectangle(10, 18, 100, 30);
                    PrintSetFillColor(Qt::white);
                    break;
                case 3:
                    PrintRectangle(20, 21, 100, 40);
                    break;
                case 4:
                    PrintTextXY(22, 20, QStringLiteral("WWWWWWWW"));
                    break;
                case 6:
                    PrintSetFillColor(Qt::yellow);
                    break;
                }
                if (g_kind == 5)
                    PrintTextRotated(300, 20, 30, QStringLiteral("Rotert tekst"));
                else
                    PrintTextXY(20, 20, QStringLiteral("Varetekst ijW"));
            },
            150);
    QCOMPARE(rec.pages.size(), 1);
    // Replays the recorded page onto a white image in the given background mode, so the two modes
    // can be compared pixel for pixel.
    const auto render = [&rec](PrintBackground background) {
        QImage image(rec.sheetSize, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter painter(&image);
        ReplayPrintPage(painter, rec.pages.first(), QRect(), background);
        painter.end();
        return image;
    };
    const QImage everyBackground = render(PrintBackground::Any);
    QImage blank(rec.sheetSize, QImage::Format_RGB32);
    blank.fill(Qt::white);
    // Guards the next check: a page with nothing drawn would compare equal under either mode.
    QVERIFY(everyBackground != blank);
    // Leaving out white backgrounds must not change a single pixel in any scene.
    QVERIFY(render(PrintBackground::WhitePaper) == everyBackground);
}

void TestPrintEngine::fitText_data()
{
    QTest::addColumn<int>("width");
    QTest::newRow("under 5 mm") << 4;
    QTest::newRow("narrow") << 12;
    QTest::newRow("wide") << 999;
    QTest::newRow("1000 mm") << 1000;
}

void TestPrintEngine::fitText()
{
    QFETCH(int, width);
    g_x = width;
    previewRun([] {
        PrintSetFont(QStringLiteral("Arial"), 10);
        g_text = PrintFitText(QStringLiteral("Rørleggerarbeid på badet i tredje etasje"), g_x);
        // PrintToMM turns the measured pixel width into whole millimetres; w+1 measures the prefix
        // one character longer than the result.
        g_seen[QStringLiteral("w")] = PrintToMM(PrintTextWidth(g_text));
        g_seen[QStringLiteral("w+1")] =
                PrintToMM(PrintTextWidth(QStringLiteral("Rørleggerarbeid på badet i tredje etasje")
                                                 .left(g_text.size() + 1)));
    });
    const QString whole = QStringLiteral("Rørleggerarbeid på badet i tredje etasje");
    // Below 5 mm nothing is returned; from 999 mm up the whole text is kept; in between the result
    // is the longest prefix within the width, proved by the next character overflowing it.
    if (width < 5) {
        QVERIFY(g_text.isEmpty());
    } else if (width >= 999) {
        QCOMPARE(g_text, whole);
    } else {
        QVERIFY(whole.startsWith(g_text));
        QVERIFY(g_text.size() < whole.size());
        QVERIFY(g_seen.value(QStringLiteral("w")).toInt() <= width);
        QVERIFY(g_seen.value(QStringLiteral("w+1")).toInt() > width);
    }
}

void TestPrintEngine::linesRoundHalfToEven()
{
    previewRun([] {
        PrintLineHeight = 5;
        PrintY = 10;
        PrintLinesDown(0.5); // 12.5
        g_seen[QStringLiteral("a")] = PrintY;
        PrintLinesDown(1.5); // 19.5
        g_seen[QStringLiteral("b")] = PrintY;
        PrintLinesUp(1);
        g_seen[QStringLiteral("c")] = PrintY;
    });
    // 12.5 rounds to the even 12, and the next step starts from 12, not 12.5: 12 + 7.5 = 19.5,
    // which rounds to the even 20; one line up then gives 15.
    QCOMPARE(g_seen.value(QStringLiteral("a")).toInt(), 12);
    QCOMPARE(g_seen.value(QStringLiteral("b")).toInt(), 20);
    QCOMPARE(g_seen.value(QStringLiteral("c")).toInt(), 15);
}

void TestPrintEngine::fontSizesAndLineHeight()
{
    const auto layout = [] {
        PrintSetFont(QStringLiteral("Arial"), 10);
        g_seen[QStringLiteral("size")] = PrintCanvas->font().size;
        g_seen[QStringLiteral("get")] = PrintGetFontSize();
        g_seen[QStringLiteral("lh")] = PrintLineHeight;
        g_seen[QStringLiteral("h")] = PrintTextHeight();
        PrintSetFont(QString(), 20);
        g_seen[QStringLiteral("name")] = PrintCanvas->font().name;
        PrintSetPenWidth(3);
        g_seen[QStringLiteral("pen")] = PrintCanvas->penWidth;
    };
    const PrintRecording preview = previewRun(layout);
    // round(10 / 3.85 × 5) screen points
    QCOMPARE(g_seen.value(QStringLiteral("size")).toInt(), 13);
    QCOMPARE(g_seen.value(QStringLiteral("get")).toInt(), 10);
    // The line height is the text height in millimetres, truncated, plus one.
    QCOMPARE(g_seen.value(QStringLiteral("lh")).toInt(),
             int(g_seen.value(QStringLiteral("h")).toInt() / preview.scale) + 1);
    QCOMPARE(g_seen.value(QStringLiteral("name")).toString(), QStringLiteral("Arial"));
    QCOMPARE(g_seen.value(QStringLiteral("pen")).toInt(), 3); // trunc(5 / 3) × 3

    const PrintRecording paper = paperRun(layout);
    // On paper the canvas keeps the point size as given, unlike the scaled screen size in the
    // preview.
    QCOMPARE(g_seen.value(QStringLiteral("size")).toInt(), 10);
    QCOMPARE(g_seen.value(QStringLiteral("get")).toInt(), 10);
    QCOMPARE(g_seen.value(QStringLiteral("pen")).toInt(), 21); // trunc(23.6 / 3) × 3
    // 10 pt Liberation Sans is 93 pixels high at 600 dpi: 3.9 mm, truncated, and 1 more.
    QCOMPARE(g_seen.value(QStringLiteral("lh")).toInt(), 4);
    QCOMPARE(paper.scale, 600 / 25.4);
}

void TestPrintEngine::fontsAreMetricCompatible_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("family");
    QTest::newRow("Arial") << "Arial"
                           << "Liberation Sans";
    QTest::newRow("Arial Black") << "Arial Black"
                                 << "Liberation Sans";
    QTest::newRow("Times New Roman") << "Times New Roman"
                                     << "Liberation Serif";
    QTest::newRow("Courier New") << "Courier New"
                                 << "Liberation Mono";
    QTest::newRow("Verdana") << "Verdana"
                             << "DejaVu Sans";
}

void TestPrintEngine::fontsAreMetricCompatible()
{
    QFETCH(QString, name);
    QFETCH(QString, family);
    PrintFont f;
    f.name = name;
    // The family is resolved through QFontInfo, so each row passes only where the listed
    // substitute font is installed.
    QCOMPARE(QFontInfo(PrintQFont(f, 40)).family(), family);
}

void TestPrintEngine::textColourMayBeForcedBlack()
{
    const auto layout = [] {
        PrintSetTextColor(Qt::red);
        PrintTextAt(0, QStringLiteral("Rød"));
        PrintCanvas->font().color = Qt::blue; // set on the font directly: always kept
        PrintTextAt(0, QStringLiteral("Blå"));
    };
    PrintRecording rec = previewRun(layout);
    QCOMPARE(rec.findText(QStringLiteral("Rød"))->font.color, QColor(Qt::red));
    // With Skriver_BrukFarge at -2, a colour set through PrintSetTextColor prints black, while a
    // colour put on the canvas font directly is kept.
    RegWriteInt(QStringLiteral("Skriver_BrukFarge"), -2);
    rec = previewRun(layout);
    QCOMPARE(rec.findText(QStringLiteral("Rød"))->font.color, QColor(Qt::black));
    QCOMPARE(rec.findText(QStringLiteral("Blå"))->font.color, QColor(Qt::blue));
    // Sets the canvas font back to black once the runs are done, so the directly set blue is not
    // left behind for later drawing.
    PrintCanvas->font().color = Qt::black;
}

void TestPrintEngine::shapesInMillimetres()
{
    const PrintRecording rec = previewRun([] {
        PrintCanvas->penWidth = 1;
        PrintSetFillColor(Qt::white);
        PrintSetX(10);
        PrintSetY(40); // (20, 50) from the canvas origin
        // Shape coordinates add to the print position (20, 50): this line runs from (40, 50) to
        // (180, 50).
        PrintLineSegment(20, 0, 140, 0);
        PrintRectangle(1, 2, 11, 22);
        PrintEllipse(140, 0, 180, 100);
        PrintArc(0, 0, 40, 100, 20, 0, 20, 100);
        PrintHatchedBox(21, 11, 29, 19, Qt::DiagCrossPattern);
        g_seen[QStringLiteral("brush")] = int(PrintCanvas->brushStyle);
    });
    const QList<PrintOp> lines = rec.opsOf(PrintOpKind::Line);
    QCOMPARE(lines.size(), 1);
    QCOMPARE(rec.toMM(lines.first().from), QPointF(40, 50));
    QCOMPARE(rec.toMM(lines.first().to), QPointF(180, 50));

    const QList<PrintOp> boxes = rec.opsOf(PrintOpKind::Rectangle);
    QCOMPARE(boxes.size(), 2);
    // Rectangle (1, 2, 11, 22) from the origin (20, 50) gives corners (21, 52) and (31, 72).
    QCOMPARE(rec.toMM(boxes.at(0).rect.topLeft()), QPointF(21, 52));
    QCOMPARE(rec.toMM(boxes.at(0).rect.bottomRight()), QPointF(31, 72));
    QCOMPARE(boxes.at(0).brushStyle, Qt::SolidPattern);
    // The hatched box: white outline, black diagonal cross; plain brush afterwards.
    QCOMPARE(rec.toMM(boxes.at(1).rect.topLeft()), QPointF(41, 61));
    QCOMPARE(boxes.at(1).penColor, QColor(Qt::white));
    QCOMPARE(boxes.at(1).brushColor, QColor(Qt::black));
    QCOMPARE(boxes.at(1).brushStyle, Qt::DiagCrossPattern);
    // After the hatched box the canvas brush is solid again, so later fills are not hatched.
    QCOMPARE(g_seen.value(QStringLiteral("brush")).toInt(), int(Qt::SolidPattern));

    const QList<PrintOp> ellipses = rec.opsOf(PrintOpKind::Ellipse);
    QCOMPARE(ellipses.size(), 1);
    // Ellipse (140, 0, 180, 100) lands at (160, 50) to (200, 150); the arc's box (0, 0, 40, 100)
    // starts at (20, 50) with its start and end points at x 40.
    QCOMPARE(rec.toMM(ellipses.first().rect.topLeft()), QPointF(160, 50));
    QCOMPARE(rec.toMM(ellipses.first().rect.bottomRight()), QPointF(200, 150));
    const QList<PrintOp> arcs = rec.opsOf(PrintOpKind::Arc);
    QCOMPARE(arcs.size(), 1);
    QCOMPARE(rec.toMM(arcs.first().rect.topLeft()), QPointF(20, 50));
    QCOMPARE(rec.toMM(arcs.first().from), QPointF(40, 50));
    QCOMPARE(rec.toMM(arcs.first().to), QPointF(40, 150));

    // The arc runs counter-clockwise from the top to the bottom: the left half only.
    QImage image(rec.sheetSize.width(), 800, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    PrintPage arcOnly;
    arcOnly.ops << arcs.first();
    ReplayPrintPage(painter, arcOnly);
    painter.end();
    // Counts dark pixels in rows 250 to 749, the arc's 50 to 150 mm, between columns x0 and x1;
    // columns 95 to 200 are 19 to 40 mm, the left half, and 201 to 310 lie right of the 40 mm
    // centre line.
    const auto dark = [&](int x0, int x1) {
        int n = 0;
        for (int y = 250; y < 750; ++y)
            for (int x = x0; x < x1; ++x)
                n += qGray(image.pixel(x, y)) < 128;
        return n;
    };
    QVERIFY(dark(95, 200) > 50);
    QCOMPARE(dark(201, 310), 0);
}

void TestPrintEngine::arrows()
{
    const PrintRecording rec = previewRun([] {
        PrintSetX(10);
        PrintSetY(40);
        // The third argument is the size c and the fourth the direction: 3 gives the
        // right-pointing arrow, 5 the downward one, and 7 adds no polyline, so three calls give
        // two arrows.
        PrintArrow(113, 10, 2, 3);
        PrintArrow(50, 10, 4, 5);
        PrintArrow(50, 10, 4, 7);
    });
    const QList<PrintOp> arrows = rec.opsOf(PrintOpKind::Polyline);
    QCOMPARE(arrows.size(), 2);
    const PrintOp &right = arrows.at(0);
    // Eight points, closed by repeating the first point at the end.
    QCOMPARE(right.points().size(), 8);
    QCOMPARE(right.points().first(), right.points().last());
    // Shaft from x to x + c, c high; tip at x + 2c + c div 2 on line y.
    QCOMPARE(rec.toMM(right.points().at(0)), QPointF(20 + 113, 50 + 10 - 1));
    // With c = 2 the tip is 2c + c div 2 = 5 mm right of x, and the shaft's top edge is c div 2 =
    // 1 mm above line y.
    QCOMPARE(rec.toMM(right.points().at(3)), QPointF(20 + 113 + 5, 50 + 10));
    QCOMPARE(rec.toMM(right.points().at(2)), QPointF(20 + 115, 50 + 10 - 1 - 2));
    const PrintOp &down = arrows.at(1);
    // The downward arrow with c = 4 has its tip 2·4 + 2 = 10 mm below y and its shaft's edge 2 mm
    // left of x.
    QCOMPARE(rec.toMM(down.points().at(3)), QPointF(20 + 50, 50 + 10 + 10));
    QCOMPARE(rec.toMM(down.points().at(0)), QPointF(20 + 50 - 2, 50 + 10));
}

void TestPrintEngine::gridsAndRules()
{
    const PrintRecording rec = previewRun([] {
        PrintCanvas->penColor = Qt::red;
        PrintSetX(0);
        PrintSetY(100);
        PrintGrid(QColor(0, 0, 128), 50, 40);
        // Read after the grid: PrintGrid draws in its own colour and leaves the canvas pen red as
        // it found it.
        g_seen[QStringLiteral("pen")] = PrintCanvas->penColor;
        PrintGrid(Qt::black, 0, 0); // neither way: nothing, and no endless loop
        PrintSetFont(QStringLiteral("Arial"), 10);
        g_seen[QStringLiteral("y")] = PrintY;
        PrintRowRule(2, 3);
        g_seen[QStringLiteral("y2")] = PrintY;
        PrintColumnRule(5, 0, 3);
        g_seen[QStringLiteral("style")] = int(PrintCanvas->penStyle);
    });
    QList<PrintOp> lines = rec.opsOf(PrintOpKind::Line);
    // Vertical every 50 mm from x 10 to 199 (4); horizontal every 40 mm from y 110 down to
    // the preview's bottom margin, ten paper heights down.
    const int expectedHorizontal = (PrintBottomMM - 110) / 40 + 1;
    QCOMPARE(lines.size(), 4 + expectedHorizontal + 2);
    int vertical = 0, horizontal = 0;
    for (int i = 0; i < lines.size() - 2; ++i) {
        const PrintOp &l = lines.at(i);
        QCOMPARE(l.penColor, QColor(0, 0, 128));
        QCOMPARE(l.penWidth, 1);
        if (l.from.x() == l.to.x()) {
            ++vertical;
            QCOMPARE(rec.toMM(l.from).y(), 110.0);
            QCOMPARE(rec.toMM(l.to).y(), double(PrintBottomMM));
        } else {
            ++horizontal;
            QCOMPARE(rec.toMM(l.from).x(), 10.0);
            QCOMPARE(rec.toMM(l.to).x(), double(PrintRightMM));
        }
    }
    QCOMPARE(vertical, 4);
    QCOMPARE(horizontal, expectedHorizontal);
    QCOMPARE(g_seen.value(QStringLiteral("pen")).value<QColor>(), QColor(Qt::red));

    const PrintOp &row = lines.at(lines.size() - 2);
    QCOMPARE(row.penStyle, Qt::DashLine);
    QCOMPARE(row.penColor, QColor(128, 128, 128));
    // The row rule starts 2 mm right of the left margin, ends 3 mm (15 preview pixels) short of
    // the right one, and lies within the line it is drawn on.
    QCOMPARE(rec.toMM(row.from).x(), 12.0);
    QCOMPARE(row.to.x(), PrintMarginRect.Right - 15);
    QCOMPARE(row.from.y(), row.to.y());
    QVERIFY(row.from.y() > 110 * 5 && row.from.y() < (110 + PrintLineHeight) * 5);
    // PrintRowRule moves the print position down exactly one line.
    QCOMPARE(g_seen.value(QStringLiteral("y2")).toInt(),
             g_seen.value(QStringLiteral("y")).toInt() + PrintLineHeight);

    const PrintOp &column = lines.last();
    QCOMPARE(column.penStyle, Qt::DashLine);
    // The column rule stands 5 mm (25 pixels) right of the left margin and stops 3 mm above the
    // bottom margin; afterwards the pen is solid again.
    QCOMPARE(column.from.x(), PrintMarginRect.Left + 25);
    QCOMPARE(column.to.y(), PrintMarginRect.Bottom - 15);
    QCOMPARE(g_seen.value(QStringLiteral("style")).toInt(), int(Qt::SolidLine));
}

void TestPrintEngine::shadeColour_data()
{
    QTest::addColumn<int>("setting");
    QTest::addColumn<QColor>("colour");
    // Settings 0 to 3 pick grey, yellow, magenta and cyan; an unknown value such as 7 falls back
    // to grey.
    QTest::newRow("grått") << 0 << QColor(192, 192, 192);
    QTest::newRow("gult") << 1 << QColor(255, 255, 0);
    QTest::newRow("magenta") << 2 << QColor(255, 0, 255);
    QTest::newRow("turkis") << 3 << QColor(0, 255, 255);
    QTest::newRow("ukjent") << 7 << QColor(192, 192, 192);
}

void TestPrintEngine::shadeColour()
{
    QFETCH(int, setting);
    QFETCH(QColor, colour);
    RegWriteInt(QStringLiteral("GrayColorFill"), setting);
    const PrintRecording rec = previewRun([] {
        PrintSetFont(QStringLiteral("Arial"), 10);
        // Y 30 from the top margin is 40 mm on the sheet, hence the 40 × 5 pixel values below.
        PrintSetY(30);
        PrintShadeLine();
        PrintTextAt(0, QStringLiteral("Varetekst"));
    });
    const QList<PrintOp> boxes = rec.opsOf(PrintOpKind::Rectangle);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().brushColor, colour);
    QCOMPARE(boxes.first().rect.left(), PrintMarginRect.Left);
    QCOMPARE(boxes.first().rect.right(), PrintMarginRect.Right);
    QCOMPARE(boxes.first().rect.top(), 40 * 5 - 1); // trunc(scale / 4) above the line
    QCOMPARE(boxes.first().rect.bottom(), (40 + PrintLineHeight) * 5);
    // The texts that follow keep the shade as their background.
    QCOMPARE(rec.findText(QStringLiteral("Varetekst"))->brushColor, colour);
}

void TestPrintEngine::pictureAndFrame()
{
    const PrintRecording rec = previewRun([] {
        PrintPageFrame();
        // Read after the frame: the frame leaves the canvas pen at width 2.
        g_seen[QStringLiteral("pen")] = PrintCanvas->penWidth;
        PrintSetX(10);
        PrintSetY(20);
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        // A 40 × 20 pixel image is scaled into 30 × 15 mm, placed from the print position (20,
        // 30).
        PrintPicture(picture, 0, 0, 30, 15);
        // A file that cannot be read makes the call return false and writes an error to the log
        // instead of drawing.
        g_seen[QStringLiteral("missing")] =
                PrintPictureFile(EtcFolder + QStringLiteral("finnes-ikke.png"), 0, 0, 5, 5);
    });
    const QList<PrintOp> boxes = rec.opsOf(PrintOpKind::Rectangle);
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes.first().rect,
             QRect(QPoint(PrintMarginRect.Left, PrintMarginRect.Top),
                   QPoint(PrintMarginRect.Right, PrintMarginRect.Bottom)));
    QCOMPARE(boxes.first().brushStyle, Qt::NoBrush);
    QCOMPARE(g_seen.value(QStringLiteral("pen")).toInt(), 2);
    const QList<PrintOp> pictures = rec.opsOf(PrintOpKind::Picture);
    QCOMPARE(pictures.size(), 1);
    QCOMPARE(rec.toMM(pictures.first().rect), QRectF(20, 30, 30, 15));
    QVERIFY(!g_seen.value(QStringLiteral("missing")).toBool());
    QVERIFY(LogLines.last().contains(QStringLiteral("FEIL: Kan ikke lese bildet ")));
}

void TestPrintEngine::footerNote()
{
    const PrintRecording rec = previewRun([] { PrintFooterNote(QStringLiteral("kilde: TEST")); });
    const PrintOp *note = opEndingWith(rec, QStringLiteral("-kilde: TEST"));
    QVERIFY(note);
    // The note sits 5 mm (25 pixels) right of the left margin, its top 2 mm plus its own height
    // above the bottom margin.
    QCOMPARE(note->rect.left(), PrintMarginRect.Left + 25);
    QCOMPARE(note->rect.top(), PrintMarginRect.Bottom - (note->rect.height() + 10));
    // The text before the first '-' is a pixel position that must lie left of the page centre.
    const int centred = note->text.section(QLatin1Char('-'), 0, 0).toInt();
    QVERIFY(centred > 0 && centred < PrintCentreX * 5);
}

void TestPrintEngine::roomTestAndNewPage()
{
    const PrintRecording rec = paperRun([] {
        PrintSetFont(QStringLiteral("Arial"), 10);
        PrintAutoLineFeed = true;
        int n = 0;
        bool room = true;
        // The cap of 500 lines ends the loop even if the room test never fails.
        while (room && n < 500) {
            const int before = PrintY;
            // There is room exactly when the next line's bottom, in device pixels, stays above the
            // bottom margin; PrintLine must report the same and move down one line height.
            const bool expected = PrintToDevice(before + PrintLineHeight) < PrintMarginRect.Bottom;
            room = PrintLine(QStringLiteral("Linje ") + QString::number(++n));
            if (room != expected || PrintY != before + PrintLineHeight)
                g_seen[QStringLiteral("wrong")] = n;
        }
        g_seen[QStringLiteral("lines")] = n;
        // Once PrintLine reports no room, PrintNoRoomFor agrees for a single line.
        g_seen[QStringLiteral("noRoom")] = PrintNoRoomFor(1);
        PrintAutoLineFeed = false;
        const int y = PrintY;
        // With automatic line feed off, PrintLine leaves the print position where it was.
        PrintLine(QStringLiteral("uten linjeskift"));
        g_seen[QStringLiteral("still")] = PrintY == y;
        PrintNewPage();
        g_seen[QStringLiteral("page")] = PrintPageNo;
        g_seen[QStringLiteral("x")] = PrintX;
        g_seen[QStringLiteral("y")] = PrintY;
        g_seen[QStringLiteral("roomAfter")] = !PrintNoRoomFor(3);
        PrintTextAt(0, QStringLiteral("Ny side"));
    });
    QVERIFY(!g_seen.contains(QStringLiteral("wrong")));
    // 277 mm of page between the margins hold about 69 lines of 4 mm.
    QVERIFY(g_seen.value(QStringLiteral("lines")).toInt() > 65);
    QVERIFY(g_seen.value(QStringLiteral("lines")).toInt() < 72);
    QVERIFY(g_seen.value(QStringLiteral("noRoom")).toBool());
    QVERIFY(g_seen.value(QStringLiteral("still")).toBool());
    QCOMPARE(g_seen.value(QStringLiteral("page")).toInt(), 2);
    // The margins' own millimetres (10 mm is 236.2 pixels at 600 dpi).
    QCOMPARE(g_seen.value(QStringLiteral("x")).toInt(), 10);
    QCOMPARE(g_seen.value(QStringLiteral("y")).toInt(), 10);
    QVERIFY(g_seen.value(QStringLiteral("roomAfter")).toBool());
    QCOMPARE(rec.pages.size(), 2);
    QCOMPARE(rec.texts(1), QStringList {QStringLiteral("Ny side")});
    QVERIFY(PrintIsLandscape() == false);
}

void TestPrintEngine::pageHeadOnPaper()
{
    writeCompany();
    RegWriteInt(QStringLiteral("Skriver_BrevSidenummer"), 1);
    g_x = 3;
    // A first paper run only counts how many lines take the document onto its third page.
    paperRun(linesUntilPage);
    const int lines = g_lines;
    g_lines = lines;
    // The same count drawn again must fill exactly three pages, with the last line on the third.
    const PrintRecording rec = paperRun(threePageDocument);
    QCOMPARE(rec.pages.size(), 3);
    for (int page = 0; page < 3; ++page) {
        const PrintOp *name = rec.findText(QStringLiteral("Fjordvik Rør AS"), page);
        const PrintOp *title = rec.findText(QStringLiteral("TRESIDER"), page);
        const QString companyLine = expectedCompanyLine() + QStringLiteral("  -  side ") +
                QString::number(page + 1) + QStringLiteral(" av 3");
        const PrintOp *company = rec.findText(companyLine, page);
        QVERIFY(name && title);
        QVERIFY2(company, qPrintable(rec.texts(page).join(QLatin1Char('|'))));
        // Name and title on the top line; the title ends 1 mm before the right margin.
        QCOMPARE(qRound(mmTop(rec, *name)), 10);
        QCOMPARE(title->rect.top(), name->rect.top());
        // The title ends at 199 mm, 1 mm inside the 200 mm right margin.
        QVERIFY(qAbs(mmRight(rec, *title) - 199) <= 0.1);
        QCOMPARE(PrintFontFamily(title->font.name), QStringLiteral("Liberation Sans"));
        QCOMPARE(title->font.size, 20);
        // The company line in 6 pt below the bottom margin line.
        QCOMPARE(company->font.size, 6);
        QVERIFY(company->rect.top() > PrintMarginRect.Bottom);
        QVERIFY(company->rect.bottom() < rec.sheetSize.height());
        // The first line of the page two lines below the head.
        const QStringList texts = rec.texts(page);
        const auto first = std::find_if(texts.begin(), texts.end(), [](const QString &t) {
            return t.startsWith(QStringLiteral("Linje "));
        });
        QVERIFY(first != texts.end());
        const PrintOp *line = rec.findText(*first, page);
        // The first body line starts more than 8 mm below the head's top line.
        QVERIFY(mmTop(rec, *line) > mmTop(rec, *name) + 8);
    }
    QVERIFY(rec.findText(QStringLiteral("Linje ") + QString::number(lines), 2));
    // Every body line uses the body font, Verdana while "Skriver_Font" is empty.
    const PrintOp *company = opEndingWith(rec, QStringLiteral(" av 3"));
    QCOMPARE(company->font.name, QStringLiteral("Verdana"));
}

void TestPrintEngine::pageHeadInPreview()
{
    writeCompany();
    RegWriteInt(QStringLiteral("Skriver_BrevSidenummer"), 1);
    g_x = 3;
    // The line count comes from a paper run, so the preview draws the very document that takes
    // three pages on paper.
    paperRun(linesUntilPage);
    const PrintRecording rec = previewRun(threePageDocument);
    // One sheet, one head: three pages' lines fit in the preview's ten paper heights.
    QCOMPARE(rec.pages.size(), 1);
    QCOMPARE(rec.texts().count(QStringLiteral("Fjordvik Rør AS")), 1);
    QCOMPARE(rec.texts().count(QStringLiteral("TRESIDER")), 1);
    QVERIFY(rec.findText(expectedCompanyLine() + QStringLiteral("  -  side 1 av 3")));
    // Five pixels per millimetre: 210 mm wide and ten paper heights of 297 mm tall.
    QCOMPARE(rec.sheetSize, QSize(5 * 210, 10 * 5 * 297));
    int lastTop = 0;
    // Every line stands lower than the one before, so no break restarted the drawing on the sheet.
    for (int i = 1; i <= g_lines; ++i) {
        const PrintOp *line = rec.findText(QStringLiteral("Linje ") + QString::number(i));
        QVERIFY(line);
        QVERIFY(line->rect.top() > lastTop);
        lastTop = line->rect.top();
    }
    // The preview's body text after the head is the same 8 points as on paper.
    previewRun([] {
        PrintPageHeader(QStringLiteral("X"), true);
        g_seen[QStringLiteral("size")] = PrintGetFontSize();
    });
    QCOMPARE(g_seen.value(QStringLiteral("size")).toInt(), 8);
}

void TestPrintEngine::pageNumbers_data()
{
    QTest::addColumn<int>("sidenummer");
    QTest::addColumn<int>("count");
    QTest::addColumn<QString>("tail");
    QTest::newRow("av") << 1 << 4 << "  -  side 2 av 4";
    QTest::newRow("uten antall") << 1 << 0 << "  -  side 2";
    // An estimate that proved too small: the page past it carries its number alone.
    QTest::newRow("forbi anslaget") << 1 << 1 << "  -  side 2";
    // With Skriver_BrevSidenummer 0 the second page's foot line ends at the e-mail, whatever the
    // page count.
    QTest::newRow("av") << 0 << 4 << "Epost:post@fjordvik.no";
}

void TestPrintEngine::pageNumbers()
{
    QFETCH(int, sidenummer);
    QFETCH(int, count);
    QFETCH(QString, tail);
    writeCompany();
    RegWriteInt(QStringLiteral("Skriver_BrevSidenummer"), sidenummer);
    g_x = count;
    const PrintRecording rec = paperRun([] {
        // A count of 0 leaves out "av n"; a count of 1 is already passed on page 2, so that page
        // prints its number alone.
        PrintPageCount = g_x;
        PrintPageHeader(QStringLiteral("A"), true);
        PrintNewPage();
        PrintPageHeader(QStringLiteral("A"), true);
    });
    const PrintOp *company = opEndingWith(rec, tail, 1);
    QVERIFY2(company, qPrintable(rec.texts(1).join(QLatin1Char('|'))));
    // The tail is part of the expected line only when it is a page number tail, which starts with
    // a space.
    QCOMPARE(company->text,
             expectedCompanyLine() + (tail.startsWith(QLatin1Char(' ')) ? tail : QString()));
}

void TestPrintEngine::letterhead_data()
{
    QTest::addColumn<int>("rightAligned");
    QTest::newRow("venstre") << 0;
    QTest::newRow("høyre") << 1;
}

void TestPrintEngine::letterhead()
{
    QFETCH(int, rightAligned);
    writeCompany();
    // With the preprinted header setting on, the head prints the title alone and no company texts.
    RegWriteInt(QStringLiteral("Skriver_FortryktHeader"), 1);
    RegWriteInt(QStringLiteral("PrnLHJH"), rightAligned);
    RegWriteString(QStringLiteral("Skriver_Logojustering"), QStringLiteral("3"));
    RegWriteString(QStringLiteral("Skriver_HeaderFont"), QStringLiteral("Times New Roman"));
    const PrintRecording rec = previewRun([] {
        PrintPageHeader(QStringLiteral("FAKTURA"), true);
        g_seen[QStringLiteral("y")] = PrintY;
        g_seen[QStringLiteral("lh")] = PrintLineHeight;
    });
    QCOMPARE(rec.texts(), QStringList {QStringLiteral("FAKTURA")});
    const PrintOp *title = rec.findText(QStringLiteral("FAKTURA"));
    QCOMPARE(title->font.name, QStringLiteral("Times New Roman"));
    // Right-aligned, the title ends within 3 mm of the right margin; otherwise it starts at 11 mm,
    // 1 mm inside the left margin.
    if (rightAligned)
        QVERIFY(mmRight(rec, *title) > PrintMarginRect.Right / rec.scale - 3);
    else
        QCOMPARE(mmLeft(rec, *title), 11.0);
    // One line for the title, two below the head and three for the logo adjustment.
    QVERIFY(g_seen.value(QStringLiteral("y")).toInt() >
            10 + 5 * g_seen.value(QStringLiteral("lh")).toInt());
}

void TestPrintEngine::logoOnPaperOnly()
{
    writeCompany();
    RegWriteBool(QStringLiteral("UseLogo"), true);
    QImage logo(100, 50, QImage::Format_RGB32);
    logo.fill(Qt::darkGreen);
    logo.setDotsPerMeterX(3937); // 100 dpi: 25.4 × 12.7 mm
    logo.setDotsPerMeterY(3937);
    // Saved where the page head looks for the logo, and removed at the end so later tests draw
    // without it.
    QVERIFY(logo.save(EtcFolder + QStringLiteral("logo.jpg"), "JPG"));
    const auto layout = [] { PrintPageHeader(QStringLiteral("ORDRE"), true); };

    const PrintRecording paper = paperRun(layout);
    const QList<PrintOp> pictures = paper.opsOf(PrintOpKind::Picture);
    QCOMPARE(pictures.size(), 1);
    QVERIFY(qAbs(mmWidth(paper, pictures.first()) - 25.4) < 0.1);
    QVERIFY(qAbs(mmHeight(paper, pictures.first()) - 12.7) < 0.1);
    // At the print position + 1 mm, the print position on the 10 mm margin.
    QCOMPARE(qRound(mmLeft(paper, pictures.first())), 11);
    // With a logo drawn, the company name is not printed as text on paper.
    QVERIFY(!paper.findText(QStringLiteral("Fjordvik Rør AS")));

    const PrintRecording preview = previewRun(layout);
    // The preview never draws the logo and prints the company name instead.
    QVERIFY(preview.opsOf(PrintOpKind::Picture).isEmpty());
    QVERIFY(preview.findText(QStringLiteral("Fjordvik Rør AS")));

    QFile::remove(EtcFolder + QStringLiteral("logo.jpg"));
    // Once the file is gone, paper falls back to the printed name as well.
    QVERIFY(paperRun(layout).findText(QStringLiteral("Fjordvik Rør AS")));
}

void TestPrintEngine::ownerInfo()
{
    writeCompany();
    RegWriteBool(QStringLiteral("PrintOwnerInfo"), true);
    const PrintRecording rec = previewRun([] { PrintPageHeader(QStringLiteral("A"), true); });
    const PrintOp *company = opEndingWith(rec, expectedCompanyLine());
    QVERIFY(company);
    // Everything before the foot line is the owner info prefix, opening with a bracket and today's
    // date.
    const QString head = company->text.left(company->text.size() - expectedCompanyLine().size());
    QVERIFY2(head.startsWith(QStringLiteral("[") + DateText(QDate::currentDate()) +
                             QLatin1Char(' ')),
             qPrintable(head));
    QVERIFY(head.endsWith(QStringLiteral("  OLN]  ")));
}

void TestPrintEngine::previewGrowsPastTenPages()
{
    // The layout's second page begins when ten paper heights are full.
    g_x = 2;
    // With g_x at 2 the layout fills the preview's first ten paper heights, breaks once, and adds
    // five lines after the second head.
    const PrintRecording rec = previewRun(linesUntilPage);
    // Ten paper heights of 297 mm at 5 pixels per millimetre, 14850 pixels.
    const int segment = 10 * 5 * 297;
    // The eleventh page starts ten more paper heights below, never over the first.
    QCOMPARE(rec.sheetSize, QSize(5 * 210, 2 * segment));
    QCOMPARE(rec.texts().count(QStringLiteral("LISTE")), 2);
    const PrintOp *secondHead = nullptr;
    // The last matching op is kept, which is the second page's head.
    for (const PrintOp &op : rec.pages.first().ops) {
        if (op.kind == PrintOpKind::Text && op.text == QLatin1String("LISTE")) {
            secondHead = &op;
        }
    }
    // The second head stands 50 pixels, the 10 mm top margin, below the start of the second
    // segment.
    QCOMPARE(secondHead->rect.top(), segment + 50);
    int lastTop = 0;
    for (int i = 1; i <= g_lines; ++i) {
        const PrintOp *line = rec.findText(QStringLiteral("Linje ") + QString::number(i));
        QVERIFY(line->rect.top() > lastTop);
        lastTop = line->rect.top();
    }
    QVERIFY(lastTop > segment);
    // More than 600 lines, as ten paper heights hold over 60 lines each.
    QVERIFY(g_lines > 10 * 60);
}

void TestPrintEngine::translation()
{
    QFile f(EtcFolder + QStringLiteral("language.en"));
    QVERIFY(f.open(QIODevice::WriteOnly));
    // The entries include one with an empty translation and one line without '=', which must be
    // skipped without counting as an error.
    f.write("Varetekst=\r\nFAKTURA=INVOICE\r\nbl\xE5\x62\xE6r=BLUEBERRY\r\n\xD8L=BEER\r\n"
            "\xF8l=ikke denne\r\nlinje uten likhetstegn\r\nLeveringsdato:=Delivery date:\r\n"
            "Pris=Pri\xE6s\r\n");
    f.close();
    RegWriteBool(QStringLiteral("UseTranselate"), true);
    RegWriteString(QStringLiteral("TranselateLang"), QStringLiteral("en"));
    const PrintRecording rec = previewRun([] {
        PrintTextAt(0, QStringLiteral("Varetekst"));
        PrintTextAt(0, QStringLiteral("Faktura"));
        PrintTextRight(100, QStringLiteral("Blåbær"));
        PrintTextCentred(QStringLiteral("øl"));
        // Read once for the whole drawing: later texts need the file no more.
        QFile::remove(PrintLanguageFileName());
        PrintTextAtRightMargin(0, QStringLiteral("Leveringsdato:"));
        PrintTextXY(0, 10, QStringLiteral("Pris"));
        PrintTextAt(0, QStringLiteral("Ukjent tekst"));
    });
    // An empty translation prints an empty text; "Faktura" takes the entry written as FAKTURA, so
    // keys match without regard to case; a text with no entry prints unchanged.
    QCOMPARE(rec.texts(),
             (QStringList {QString(), QStringLiteral("INVOICE"), QStringLiteral("BLUEBERRY"),
                           QStringLiteral("BEER"), QStringLiteral("Delivery date:"),
                           QStringLiteral("Priæs"), QStringLiteral("Ukjent tekst")}));
    // The line without '=' did not count as an error.
    QCOMPARE(PrintTranslateErrors, 0);
}

void TestPrintEngine::noTranslationForNorwegian()
{
    ScriptedPrompt prompt;
    RegWriteBool(QStringLiteral("UseTranselate"), true);
    // For Norwegian no file is opened, so there is no message and no error count.
    RegWriteString(QStringLiteral("TranselateLang"), QStringLiteral("no"));
    const PrintRecording rec = previewRun([] { PrintTextAt(0, QStringLiteral("Varetekst")); });
    QCOMPARE(rec.texts(), QStringList {QStringLiteral("Varetekst")});
    QVERIFY(prompt.messages.isEmpty());
    QCOMPARE(PrintTranslateErrors, 0);
}

void TestPrintEngine::missingLanguageFile()
{
    ScriptedPrompt prompt;
    RegWriteBool(QStringLiteral("UseTranselate"), true);
    RegWriteString(QStringLiteral("TranselateLang"), QStringLiteral("de"));
    const QString file = m_settings->folder() + QStringLiteral("language.de");
    // A lambda without captures can still reach a static local, which is how the layout sees the
    // prompt.
    static ScriptedPrompt *s_prompt;
    s_prompt = &prompt;
    const auto layout = [] {
        PrintTextAt(0, QStringLiteral("Varetekst"));
        PrintTextAt(0, QStringLiteral("Antall"));
        // Nothing is shown while the page is being drawn.
        g_seen[QStringLiteral("during")] = int(s_prompt->messages.size());
    };
    // Each of five runs leaves the texts untranslated, adds one message after the drawing, and
    // counts one more error in both the counter and the log line.
    for (int run = 1; run <= 5; ++run) {
        const PrintRecording rec = previewRun(layout);
        QCOMPARE(rec.texts(),
                 (QStringList {QStringLiteral("Varetekst"), QStringLiteral("Antall")}));
        // During the drawing only the earlier runs' messages exist, so each run's message is shown
        // after the page is drawn.
        QCOMPARE(g_seen.value(QStringLiteral("during")).toInt(), (run - 1));
        QCOMPARE(prompt.messages.size(), run);
        QVERIFY(prompt.messages.last().startsWith(QStringLiteral("Feil under åpning av ") + file +
                                                  QStringLiteral("  (FEILNR.: ")));
        QCOMPARE(prompt.captions.last(), QStringLiteral("FEIL"));
        QCOMPARE(PrintTranslateErrors, run);
        QVERIFY(logHas(QStringLiteral("FEIL: Finner ikke språkfilen [") + QString::number(run) +
                       QStringLiteral("] ") + file +
                       QStringLiteral(", deaktiverer språkstøtte for denne utskriften.")));
    }
    // The sixth run adds two messages, the last announcing deactivation; the setting is turned off
    // and the error counter goes back to 0.
    previewRun(layout);
    QCOMPARE(prompt.messages.size(), 7);
    QCOMPARE(prompt.messages.last(),
             QStringLiteral("Deaktiverer språkstøtte på grunn av for mange feil."));
    QVERIFY(!RegReadBool(QStringLiteral("UseTranselate")));
    QCOMPARE(PrintTranslateErrors, 0);
    // With translation now off, a further run shows nothing more.
    previewRun(layout);
    QCOMPARE(prompt.messages.size(), 7);
}

void TestPrintEngine::barcodeInsideItsBox_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("data");
    QTest::addColumn<int>("angle");
    QTest::addColumn<bool>("text");
    QTest::newRow("EAN-13") << int(BarcodeKind::Ean13) << "590123412345" << 0 << true;
    QTest::newRow("Code 128") << int(BarcodeKind::Code128) << "VARE-1001" << 0 << false;
    QTest::newRow("GS1-128") << int(BarcodeKind::Gs1_128) << "[01]09501101530003" << 0 << true;
    QTest::newRow("QR") << int(BarcodeKind::QrCode) << "https://fjordvik.no/dok?id=12" << 0
                        << false;
    QTest::newRow("Code 128 rotert") << int(BarcodeKind::Code128) << "VARE-1001" << 90 << true;
}

void TestPrintEngine::barcodeInsideItsBox()
{
    QFETCH(int, kind);
    QFETCH(QString, data);
    QFETCH(int, angle);
    QFETCH(bool, text);
    g_kind = kind;
    g_text = data;
    g_x = angle;
    // The show-text flag is kept in g_lines as 0 or 1 and turned back into a bool inside the
    // layout.
    g_lines = text;
    const auto layout = [] {
        // The box is 40 × 15 mm at 20, 30 mm, with the row's angle and text flag.
        g_seen[QStringLiteral("ok")] =
                PrintBarcode(BarcodeKind(g_kind), g_text, 20, 30, g_x, 40, 15, g_lines != 0);
    };
    const PrintRecording rec = paperRun(layout, 300);
    QVERIFY(g_seen.value(QStringLiteral("ok")).toBool());
    const QList<PrintOp> codes = rec.opsOf(PrintOpKind::Barcode);
    QCOMPARE(codes.size(), 1);
    const PrintOp &code = codes.first();
    QCOMPARE(code.text, data);
    QVERIFY(qAbs(rec.toMM(code.rect).x() - 20) < 0.1);
    QVERIFY(qAbs(rec.toMM(code.rect).y() - 30) < 0.1);
    QVERIFY(qAbs(rec.toMM(code.rect).width() - 40) < 0.1);
    QVERIFY(qAbs(rec.toMM(code.rect).height() - 15) < 0.1);
    // Half a pixel on each side allows for bars whose edges round onto the box's own border.
    const QRectF box = QRectF(code.rect).adjusted(-0.5, -0.5, 0.5, 0.5);
    QVERIFY(code.barcode().bars.size() > 10);
    for (const QRectF &bar : code.barcode().bars)
        QVERIFY2(box.contains(bar),
                 qPrintable(QStringLiteral("%1,%2 %3x%4")
                                    .arg(bar.x())
                                    .arg(bar.y())
                                    .arg(bar.width())
                                    .arg(bar.height())));
    // Readable text is laid out only when asked for, and never for a QR code.
    QCOMPARE(!code.barcode().texts.isEmpty(), text && kind != int(BarcodeKind::QrCode));
    for (const BarcodeText &t : code.barcode().texts)
        QVERIFY(box.contains(t.position));

    // Painted, the black stays in the box and fills a fair part of it.
    const QImage page = PrintEngine::renderPages(rec).first();
    int inside = 0, outside = 0;
    // Samples every second pixel in both directions.
    for (int y = 0; y < page.height(); y += 2) {
        for (int x = 0; x < page.width(); x += 2) {
            if (qGray(page.pixel(x, y)) < 100)
                (box.contains(QPointF(x, y)) ? inside : outside)++;
        }
    }
    QCOMPARE(outside, 0);
    // Sampling keeps one pixel in four, so more than area / 4 / 8 dark samples means dark pixels
    // fill over an eighth of the box.
    QVERIFY(inside > code.rect.width() * code.rect.height() / 4 / 8);
}

void TestPrintEngine::barcodeBadData()
{
    const PrintRecording rec = paperRun([] {
        g_seen[QStringLiteral("ok")] =
                PrintBarcode(BarcodeKind::Ean13, QStringLiteral("12AB"), 20, 30, 0, 40, 15, true);
    });
    QVERIFY(!g_seen.value(QStringLiteral("ok")).toBool());
    // A failed barcode records nothing and leaves an error in the log.
    QVERIFY(rec.opsOf(PrintOpKind::Barcode).isEmpty());
    QVERIFY(LogLines.last().contains(QStringLiteral("FEIL: Kan ikke lage strekkode av 12AB: ")));
}

QTEST_MAIN(TestPrintEngine)
#include "tst_printengine.moc"
