#include "printing/PrintEngine.h"

#include "printing/PrintReads.h"
#include "printing/ReceiptPrinter.h"

#include "core/BasicRoutines.h"
#include "core/LogonState.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Prompt.h"
#include "platform/Result.h"

#include <QDate>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QImageReader>
#include <QImageWriter>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>
#include <QScopedValueRollback>
#include <QTime>

#include <cmath>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <utility>

TPrintLayoutProc PrintLayoutProc = PrintTestPage;
QString PrintTitle = QStringLiteral("utskrift");
TPrintClickProc PrintClickProc = PrintClickBeep;
bool PrintingToPrinter = false;
double PrintScale = 5;
TPrintMarginRect PrintMarginRect;
int PrintX = 0;
int PrintY = 0;
int PrintLineHeight = 0;
int PrintMaxTextWidth = 0;
int PrintCentreX = 0;
int PrintRightMM = 0;
int PrintBottomMM = 0;
int PrintPageNo = 1;
int PrintPageCount = 0;
bool PrintLandscape = false;
bool PrintForceLandscape = false;
bool PrintAutoLineFeed = false;
bool UseSmallPrinter = false;
bool UseLabelPrinter = false;
bool PrintDirect = false;
int PaperWidthMM = 210;
int PaperHeightMM = 297;
int PreviewZoom = 5;
QString PrintLanguage = QStringLiteral("no");
bool PrintTranslate = false;
int PrintTranslateErrors = 0;

// The jobs of a series (PrintEngine::JobSeries) going into one file chosen in the printer
// dialog: their pages, gathered, and the page layout they were drawn on.
struct PrintEngine::SeriesFile
{
    QString fileName;
    PrintRecording pages;
    QPageLayout layout;
    bool any = false;
};

namespace {

TPrintCanvas g_previewCanvas;
TPrintCanvas g_paperCanvas;
PrintRecording g_preview;

std::function<void()> g_previewHook;
std::function<bool(QPrinter &)> g_dialogHook;
std::function<void()> g_beepHook;
std::function<PrintEngine::FailedJobAnswer(const PrintEngine::FailedJob &)> g_failedHook;
PrintSpooler g_systemSpooler;
PrintSpooler *g_spooler = nullptr;
std::unique_ptr<QPrinter> g_printer;
using SeriesFile = PrintEngine::SeriesFile;
SeriesFile *g_seriesFile = nullptr;
Result g_lastJob;

// What one drawing of a layout needs beyond the globals.
struct Run
{
    bool active = false;
    bool onPaper = false;
    bool paperLandscape = false;
    bool receipt = false; // the receipt printer's paper and margins
    PrintRecording *recording = nullptr;
    int segmentHeight = 0; // the preview's ten paper heights, in device pixels
    // The margin lines in fractions of a pixel, from the sheet's size in millimetres: what a
    // text aligned on the right margin or centred between the margins is placed by.
    double leftLine = 0;
    double rightLine = 0;
    // The sheet in fractions of a pixel as the paper's millimetres give it; 0: its whole
    // pixels.
    double sheetWidth = 0;
    double sheetHeight = 0;
    std::optional<QHash<QString, QString>> translations;
    // What the page head and foot read of the settings, read once per run: every page of
    // a long list asked for the same dozen values again.
    QHash<QString, QString> headSettings;
};
Run g_run;

// The kind of print a window asked for with the flags it set before its call: a modeless
// preview keeps drawing that kind at every repaint, and its "Utskrift" prints it, while the
// flags themselves are cleared so that the next print starts from its own kind.
struct PrintKind
{
    bool forceLandscape = false;
    bool receipt = false;
    bool label = false;
    // What the preview last drew and under which title: its "Utskrift" prints that, whatever
    // another window has installed since.
    TPrintLayoutProc layout = nullptr;
    QString title;

    // The kind a window asked for with what it installed and set.
    static PrintKind asked()
    {
        return {PrintForceLandscape, UseSmallPrinter, UseLabelPrinter, PrintLayoutProc, PrintTitle};
    }
    // Installs it again, for a print of that kind.
    void install() const
    {
        if (layout)
            PrintLayoutProc = layout;
        PrintTitle = title;
        PrintForceLandscape = forceLandscape;
        UseSmallPrinter = receipt;
        UseLabelPrinter = label;
    }
};
PrintKind g_previewKind;

// What the caller of the job under way adds to it: printed from the preview window, and a word
// of its own for the box that tells of a failure.
struct JobCaller
{
    bool fromPreview = false;
    QString failureNote;
};
JobCaller g_jobCaller;

QString headSetting(const QString &key)
{
    if (!g_run.active)
        return RegReadString(key);
    auto it = g_run.headSettings.constFind(key);
    if (it == g_run.headSettings.constEnd())
        it = g_run.headSettings.insert(key, RegReadString(key));
    return *it;
}

// As the settings read a whole number: 0 when it is not one.
int headSettingInt(const QString &key)
{
    bool ok = false;
    const int v = headSetting(key).trimmed().toInt(&ok);
    return ok ? v : 0;
}

const QString kFontDefault = QStringLiteral("Verdana");
// The page head's name and title when no header font is set.
const QString kHeaderFontDefault = QStringLiteral("Arial");

PrintSpooler &spooler()
{
    return g_spooler ? *g_spooler : g_systemSpooler;
}

QPrinter &printerInForce()
{
    if (!g_printer)
        g_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *g_printer;
}

int dev(int mm)
{
    return PrintToDevice(mm);
}

// Widths and heights: whole millimetres, truncated (a text "fits" when this is at most its
// room; the line height is this plus one).
int toMM(double pixels)
{
    return int(pixels / PrintScale);
}

// Positions: the nearest whole millimetre. Truncating a margin line that lies a hair inside
// its millimetre (10 mm is 118.1 pixels at 300 dpi, 236.2 at 600) would move everything
// drawn from it a whole millimetre.
int positionMM(double pixels)
{
    return int(std::lround(pixels / PrintScale));
}

// A position in millimetres (fractions allowed) in device pixels, to the nearest.
int devAt(double mm)
{
    return int(std::lround(PrintScale * mm));
}

// The distance from the left margin line to the right one, in device pixels: Right is the
// last pixel inside the margins.
int marginWidth()
{
    return PrintMarginRect.Right + 1 - PrintMarginRect.Left;
}

// Delphi's Round: halves go to the even number.
int roundEven(double v)
{
    return int(std::nearbyint(v));
}

void recomputeLineHeight()
{
    PrintLineHeight = toMM(PrintCanvas->textHeight(QStringLiteral("@My"))) + 1;
}

void afterText(const QString &printed)
{
    recomputeLineHeight();
    const int w = toMM(PrintCanvas->textWidth(printed));
    if (w > PrintMaxTextWidth)
        PrintMaxTextWidth = w;
}

// Draws an already translated text with its top-left corner at the millimetre point.
void drawText(int xmm, int ymm, const QString &printed)
{
    PrintCanvas->textOut(dev(xmm), dev(ymm), printed);
    afterText(printed);
}

void lineMM(int x1, int y1, int x2, int y2)
{
    PrintCanvas->moveTo(dev(x1), dev(y1));
    PrintCanvas->lineTo(dev(x2), dev(y2));
}

// Lines every step over a millimetre area, measured from the canvas origin.
void gridArea(const QColor &colour, int x1, int y1, int x2, int y2, int xStep, int yStep)
{
    const QColor saved = PrintCanvas->penColor;
    PrintCanvas->penColor = colour;
    PrintCanvas->penWidth = 1;
    PrintCanvas->penStyle = Qt::SolidLine;
    if (xStep > 0) {
        for (int x = x1; x <= x2; x += xStep)
            lineMM(x, y1, x, y2);
    }
    // A step below one millimetre would never reach the foot of the page.
    if (yStep >= 1) {
        for (int y = y1; y <= y2; y += yStep)
            lineMM(x1, y, x2, y);
    }
    PrintCanvas->penColor = saved;
}

void resetPen()
{
    PrintCanvas->penColor = Qt::black;
    PrintCanvas->penStyle = Qt::SolidLine;
    PrintCanvas->penWidth = 1;
}

// Step 1 of the reset: the margins in millimetres, left, top, right, bottom.
void readMargins(int m[4])
{
    if (g_run.receipt) {
        m[0] = RegReadInt(QStringLiteral("SmallPrinterMargin_Left"));
        m[1] = RegReadInt(QStringLiteral("SmallPrinterMargin_Top"));
        m[2] = RegReadInt(QStringLiteral("SmallPrinterMargin_Right"));
        m[3] = RegReadInt(QStringLiteral("SmallPrinterMargin_Bottom"));
    } else {
        m[0] = RegReadInt(QStringLiteral("Skriver_VenstreMarg"));
        m[1] = RegReadInt(QStringLiteral("Skriver_ToppMarg"));
        m[2] = RegReadInt(QStringLiteral("Skriver_HoyreMarg"));
        m[3] = RegReadInt(QStringLiteral("Skriver_BunnMarg"));
    }
}

void resetMargins(const QSize &sheet)
{
    int m[4];
    readMargins(m);
    PrintX = m[0];
    PrintY = m[1];
    // The lines lie where the paper's millimetres put them, not the device's whole pixels (a
    // PDF page is whole points: A4 is 2479 pixels at 300 dpi, 2480.3 by its millimetres), so
    // that the frames and rules drawn along them meet the texts aligned on them.
    const double width = g_run.sheetWidth > 0 ? g_run.sheetWidth : double(sheet.width());
    const double height = g_run.sheetHeight > 0 ? g_run.sheetHeight : double(sheet.height());
    g_run.leftLine = PrintScale * m[0];
    g_run.rightLine = width - PrintScale * m[2];
    PrintMarginRect.Left = dev(PrintX);
    PrintMarginRect.Top = dev(PrintY);
    PrintMarginRect.Right = int(std::lround(g_run.rightLine)) - 1;
    PrintMarginRect.Bottom = int(std::lround(height - PrintScale * m[3])) - 1;
    PrintCentreX = positionMM(marginWidth() / 2.0);
    PrintRightMM = positionMM(PrintMarginRect.Right + 1);
    PrintBottomMM = positionMM(PrintMarginRect.Bottom + 1);
    PrintPageNo = 1;
    PrintPageCount = 0;
    PrintTranslate = RegReadBool(QStringLiteral("UseTranselate"));
    PrintLanguage = RegReadString(QStringLiteral("TranselateLang"));
}

void resetPreview(PrintRecording &rec)
{
    // A receipt is drawn as the receipt printer prints it: 80 mm wide, never turned.
    g_run.receipt = g_previewKind.receipt;
    if (g_run.receipt) {
        PaperWidthMM = 80;
        PrintLandscape = false;
    } else if (g_previewKind.forceLandscape) {
        PrintLandscape = true;
    }
    const int zoom = std::max(1, PreviewZoom);
    const int width = zoom * (PrintLandscape ? PaperHeightMM : PaperWidthMM);
    const int height = 10 * zoom * (PrintLandscape ? PaperWidthMM : PaperHeightMM);
    PrintScale = zoom;
    rec.onPaper = false;
    g_run.onPaper = false;
    rec.scale = PrintScale;
    // The preview's font sizes are screen points, as the sheet's canvas had them.
    rec.dpi = 96;
    rec.sheetSize = QSize(width, height);
    rec.landscape = PrintLandscape;
    g_run.segmentHeight = height;
    resetMargins(rec.sheetSize);
}

void resetPaper(PrintRecording &rec, const PrintEngine::PaperTarget &target)
{
    g_run.receipt = target.receipt || UseSmallPrinter;
    PaperWidthMM = target.receipt ? 80 : 210;
    // Millimetres are the device's own: dots per inch over 25.4, not the page's pixel width
    // over the paper's width, which would stretch every print by the unprintable edges.
    PrintScale = target.dotsPerMM > 0 ? target.dotsPerMM : target.dpi / 25.4;
    rec.onPaper = true;
    g_run.onPaper = true;
    rec.scale = PrintScale;
    rec.dpi = target.dpi;
    rec.sheetSize = target.pagePixels;
    rec.originShift = target.originShift;
    if (!target.pageMM.isEmpty()) {
        g_run.sheetWidth = target.pageMM.width() * PrintScale;
        g_run.sheetHeight = target.pageMM.height() * PrintScale;
    }
    rec.landscape = target.landscape;
    g_run.paperLandscape = target.landscape;
    resetMargins(rec.sheetSize);
}

// Draws the installed layout once into the recording, on the given canvas.
void runLayout(PrintRecording &rec, TPrintCanvas &canvas, const QPaintDevice *measure,
               const std::function<void(PrintRecording &)> &reset)
{
    // Messages that the drawing raises (a missing language file) wait until the drawing is
    // done: a box shown in the middle of it would leave half a page on the sheet.
    MessageHold deferred;
    canvas.begin(&rec, measure);
    TPrintCanvas *const savedCanvas = PrintCanvas;
    PrintCanvas = &canvas;
    g_run = Run();
    g_run.active = true;
    g_run.recording = &rec;
    // The paper width and orientation of a run are its own (a receipt's 80 mm, a forced
    // landscape); the preview's chosen size and orientation stand again afterwards.
    struct Finish
    {
        TPrintCanvas &canvas;
        TPrintCanvas *savedCanvas;
        int paperWidth;
        bool landscape;
        ~Finish()
        {
            canvas.end();
            g_run = Run();
            PrintCanvas = savedCanvas;
            PaperWidthMM = paperWidth;
            PrintLandscape = landscape;
        }
    } finish {canvas, savedCanvas, PaperWidthMM, PrintLandscape};
    // Nothing a run of another layout left behind (a font, a shade, a list's line feed)
    // reaches this one.
    canvas.resetTools();
    PrintAutoLineFeed = false;
    PrintMaxTextWidth = 0;
    reset(rec);
    recomputeLineHeight();
    if (PrintLayoutProc && PrintReads::beginDrawing())
        PrintLayoutProc();
}

QString companyLine()
{
    QString line;
    if (headSettingInt(QStringLiteral("PrintOwnerInfo")) != 0) {
        line = QStringLiteral("[") + DateText(QDate::currentDate()) + QLatin1Char(' ') +
                QTime::currentTime().toString(QStringLiteral("hh:mm:ss")) + QStringLiteral("  ") +
                UserInitials + QStringLiteral("]  ");
    }
    // A business without a name or place gets no line of bare blanks.
    QStringList place;
    for (const char *key : {"Firma_Navn", "Firma_PostNr", "Firma_PostSted"}) {
        const QString value = headSetting(QString::fromLatin1(key)).trimmed();
        if (!value.isEmpty())
            place << value;
    }
    line += place.join(QLatin1Char(' '));
    for (const auto &[label, key] :
         {std::pair {" Telefon: ", "Firma_Telefon"}, std::pair {" Telefax: ", "Firma_Telefax"},
          std::pair {" Org.nr: ", "Firma_OrgNr"}, std::pair {"  Epost:", "Firma_Epost"}})
        line += PrintLabelled(QString::fromUtf8(label), headSetting(QString::fromLatin1(key)));
    if (headSettingInt(QStringLiteral("Skriver_BrevSidenummer")) == 1) {
        line += QStringLiteral("  -  side ") + QString::number(PrintPageNo);
        // The count is an estimate made at a list's first page break; a page beyond it
        // carries its own number alone rather than "side 4 av 3".
        if (PrintPageCount > 0 && PrintPageNo <= PrintPageCount)
            line += QStringLiteral(" av ") + QString::number(PrintPageCount);
    }
    return line;
}

// The logo at the size its file gives it (dots per metre), so that it comes out as large
// on a 600-dpi printer as it was made. True when it was drawn.
bool drawLogo()
{
    const QString path = EtcFolder + QStringLiteral("logo.jpg");
    if (!QFileInfo(path).isFile())
        return false;
    QImageReader reader(path);
    const QImage logo = reader.read();
    if (logo.isNull()) {
        LogLine(QStringLiteral("FEIL: Kan ikke lese logo ") + path + QStringLiteral(": ") +
                reader.errorString());
        return false;
    }
    const double dpmX = logo.dotsPerMeterX() > 0 ? logo.dotsPerMeterX() : 3780.0;
    const double dpmY = logo.dotsPerMeterY() > 0 ? logo.dotsPerMeterY() : 3780.0;
    const int w = int(std::lround(logo.width() * 1000.0 / dpmX * PrintScale));
    const int h = int(std::lround(logo.height() * 1000.0 / dpmY * PrintScale));
    PrintCanvas->stretchDraw(QRect(dev(PrintX + 1), dev(PrintY), w, h), logo);
    return true;
}

QHash<QString, QString> readLanguageFile(bool *ok)
{
    QHash<QString, QString> table;
    TextFile f;
    const QString file = PrintLanguageFileName();
    if (OpenTextRead(f, file) != 0) {
        *ok = false;
        return table;
    }
    while (!f.eof()) {
        const QString line = ReadTextLine(f);
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString key = line.left(eq).toUpper();
        // The first line of a key wins.
        if (!table.contains(key))
            table.insert(key, line.mid(eq + 1));
    }
    CloseTextFile(f);
    *ok = true;
    return table;
}

void languageFileMissing()
{
    PrintTranslate = false;
    ++PrintTranslateErrors;
    LogLine(QStringLiteral("FEIL: Finner ikke språkfilen [") +
            QString::number(PrintTranslateErrors) + QStringLiteral("] ") + PrintLanguageFileName() +
            QStringLiteral(", deaktiverer språkstøtte for denne utskriften."));
    if (PrintTranslateErrors > 5) {
        Prompt::message(QStringLiteral("Deaktiverer språkstøtte på grunn av for mange feil."));
        RegWriteBool(QStringLiteral("UseTranselate"), false);
        PrintTranslateErrors = 0;
    }
}

QPageLayout::Orientation orientationOf(bool landscape)
{
    return landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

} // namespace

TPrintCanvas *PrintCanvas = &g_previewCanvas;

// ------------------------------------------------------------------------ units and position

int PrintToDevice(int mm)
{
    return devAt(mm);
}

int PrintToMM(int pixels)
{
    return toMM(pixels);
}

void PrintSetX(int x)
{
    PrintX = positionMM(PrintMarginRect.Left) + x;
}

void PrintSetY(int y)
{
    PrintY = positionMM(PrintMarginRect.Top) + y;
}

void PrintLinesDown(double n)
{
    PrintY = roundEven(PrintY + n * PrintLineHeight);
}

void PrintLinesUp(double n)
{
    PrintY = roundEven(PrintY - n * PrintLineHeight);
}

// ------------------------------------------------------------------------ texts

void PrintTextXY(int x, int y, const QString &text)
{
    drawText(PrintX + x, PrintY + y, TranslatePrintText(text));
}

bool PrintTextAt(int x, const QString &text)
{
    PrintTextXY(x + 1, 0, text);
    return true;
}

// Both place the text by the width its glyphs take, in fractions of a device pixel, and round
// the start once: a start rounded to whole millimetres would leave the end up to a millimetre
// short of its column, and whole-pixel widths up to a pixel.
bool PrintTextRight(int x, const QString &text)
{
    const QString t = TranslatePrintText(text);
    const double end = PrintScale * (PrintX + x);
    PrintCanvas->textOutAt(end - PrintCanvas->textAdvance(t), dev(PrintY), t);
    afterText(t);
    return true;
}

// The distance between the margin lines as the paper's millimetres put them, in fractions of
// a pixel: the device's whole pixels (and a PDF's whole points) would end every column of a
// document a little short and put a centred text off the middle.
static double exactMarginWidth()
{
    return g_run.active ? g_run.rightLine - g_run.leftLine : marginWidth();
}

bool PrintTextAtRightMargin(int x, const QString &text)
{
    const QString t = TranslatePrintText(text);
    const double end = PrintScale * (PrintX - x - 1) + exactMarginWidth();
    PrintCanvas->textOutAt(end - PrintCanvas->textAdvance(t), dev(PrintY), t);
    afterText(t);
    return true;
}

bool PrintTextCentred(const QString &text)
{
    const QString t = TranslatePrintText(text);
    const double start =
            PrintScale * PrintX + (exactMarginWidth() - PrintCanvas->textAdvance(t)) / 2;
    PrintCanvas->textOutAt(start, dev(PrintY), t);
    afterText(t);
    return true;
}

void PrintTextRotated(int angle, int x, int y, const QString &text)
{
    const int saved = PrintCanvas->font().orientation;
    PrintCanvas->font().orientation = angle;
    PrintTextXY(x, y, text);
    PrintCanvas->font().orientation = saved;
}

bool PrintLine(const QString &text)
{
    PrintTextAt(0, text);
    const bool room = dev(PrintY + PrintLineHeight) < PrintMarginRect.Bottom;
    if (PrintAutoLineFeed)
        PrintLinesDown(1);
    return room;
}

QString PrintLabelled(const QString &label, const QString &value)
{
    return value.trimmed().isEmpty() ? QString() : label + value;
}

QString PrintFitTextEllipsis(const QString &text, double width)
{
    const double room = width * PrintScale;
    if (PrintCanvas->textWidth(text) <= room)
        return text;
    const QString mark = QStringLiteral("…");
    QString t = text;
    // Cut back to a whole word where one ends inside the room, else mid-word.
    while (!t.isEmpty() && PrintCanvas->textWidth(t + mark) > room)
        t.chop(1);
    const qsizetype blank = t.lastIndexOf(QLatin1Char(' '));
    if (blank > 0 && blank >= t.size() / 2)
        t.truncate(blank);
    while (!t.isEmpty() && t.back().isSpace())
        t.chop(1);
    return t.isEmpty() ? QString() : t + mark;
}

QString PrintFitText(const QString &text, int width)
{
    if (width < 5)
        return QString();
    if (width >= 1000)
        return text;
    QString t = text;
    while (!t.isEmpty() && toMM(PrintCanvas->textWidth(t)) > width)
        t.chop(1);
    return t;
}

int PrintTextHeight()
{
    return PrintCanvas->textHeight(QStringLiteral("@My"));
}

int PrintTextWidth(const QString &text)
{
    return PrintCanvas->textWidth(text);
}

// ------------------------------------------------------------------------ fonts and colours

void PrintSetFont(const QString &name, int size)
{
    if (!name.isEmpty())
        PrintCanvas->font().name = name;
    PrintSetFontSize(size);
}

void PrintSetFontSize(int points)
{
    if (PrintingToPrinter)
        PrintCanvas->font().size = points;
    else
        PrintCanvas->font().size = roundEven(points / 3.85 * PrintScale);
    recomputeLineHeight();
}

int PrintGetFontSize()
{
    if (PrintingToPrinter)
        return PrintCanvas->font().size;
    return roundEven(PrintCanvas->font().size / PrintScale * 3.85);
}

void PrintSetBold(bool bold)
{
    PrintCanvas->font().style = bold ? PrintBold : 0;
}

void PrintSetFontStyle(int style)
{
    PrintCanvas->font().style = style & (PrintBold | PrintItalic | PrintUnderline | PrintStrikeOut);
}

void PrintSetTextColor(const QColor &colour)
{
    PrintCanvas->font().color =
            RegReadInt(QStringLiteral("Skriver_BrukFarge")) == -2 ? QColor(Qt::black) : colour;
}

void PrintSetFillColor(const QColor &colour)
{
    PrintCanvas->brushColor = colour;
    // As on the Windows canvas, giving a clear brush a colour makes it solid.
    if (PrintCanvas->brushStyle == Qt::NoBrush)
        PrintCanvas->brushStyle = Qt::SolidPattern;
}

void PrintSetColors(const QColor &fontColour, const QColor &brushColour, Qt::BrushStyle brushStyle)
{
    PrintSetTextColor(fontColour);
    PrintCanvas->brushColor = brushColour;
    PrintCanvas->brushStyle = brushStyle;
}

void PrintSetPenWidth(int n)
{
    PrintCanvas->penWidth = std::max(1, int(PrintScale / 3) * n);
}

// ------------------------------------------------------------------------ shapes

void PrintLineSegment(int x, int y, int dx, int dy)
{
    lineMM(PrintX + x, PrintY + y, PrintX + x + dx, PrintY + y + dy);
}

void PrintRectangle(int x1, int y1, int x2, int y2)
{
    PrintCanvas->rectangle(dev(PrintX + x1), dev(PrintY + y1), dev(PrintX + x2), dev(PrintY + y2));
}

void PrintEllipse(int x1, int y1, int x2, int y2)
{
    PrintCanvas->ellipse(dev(PrintX + x1), dev(PrintY + y1), dev(PrintX + x2), dev(PrintY + y2));
}

void PrintArc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    PrintCanvas->arc(dev(PrintX + x1), dev(PrintY + y1), dev(PrintX + x2), dev(PrintY + y2),
                     dev(PrintX + x3), dev(PrintY + y3), dev(PrintX + x4), dev(PrintY + y4));
}

void PrintHatchedBox(int x1, int y1, int x2, int y2, Qt::BrushStyle style)
{
    PrintCanvas->penColor = Qt::white;
    PrintCanvas->brushColor = Qt::black;
    PrintCanvas->brushStyle = style;
    PrintRectangle(x1, y1, x2, y2);
    PrintCanvas->penColor = Qt::black;
    PrintCanvas->brushColor = Qt::white;
    PrintCanvas->brushStyle = Qt::SolidPattern;
}

void PrintArrow(int x, int y, int c, int kind)
{
    const int h = c / 2;
    QList<QPoint> mm;
    if (kind == 3) {
        const int top = y - h;
        const int bottom = top + c;
        mm = {{x, top},
              {x + c, top},
              {x + c, top - c},
              {x + 2 * c + h, y},
              {x + c, bottom + c},
              {x + c, bottom},
              {x, bottom},
              {x, top}};
    } else if (kind == 5) {
        const int left = x - h;
        const int right = left + c;
        mm = {{left, y},          {left, y + c},  {left - c, y + c}, {x, y + 2 * c + h},
              {right + c, y + c}, {right, y + c}, {right, y},        {left, y}};
    } else {
        return;
    }
    QPolygon points;
    for (const QPoint &p : std::as_const(mm))
        points << QPoint(dev(PrintX + p.x()), dev(PrintY + p.y()));
    PrintCanvas->polyline(points);
}

void PrintGrid(const QColor &colour, int xStep, int yStep)
{
    gridArea(colour, PrintX, PrintY, PrintRightMM, PrintBottomMM, xStep, yStep);
}

void PrintPageFrame()
{
    PrintCanvas->penColor = Qt::black;
    PrintCanvas->penStyle = Qt::SolidLine;
    PrintSetPenWidth(2);
    // A frame, not a filled box: it must not cover what the page already holds.
    const Qt::BrushStyle saved = PrintCanvas->brushStyle;
    PrintCanvas->brushStyle = Qt::NoBrush;
    const TPrintMarginRect &m = PrintMarginRect;
    PrintCanvas->rectangle(m.Left, m.Top, m.Right, m.Bottom);
    PrintCanvas->brushStyle = saved;
}

void PrintColumnRule(int x, int y, int c)
{
    PrintCanvas->penColor = QColor(128, 128, 128);
    PrintCanvas->penStyle = Qt::DashLine;
    PrintCanvas->penWidth = int(PrintScale / 3);
    const int px = PrintMarginRect.Left + dev(x);
    PrintCanvas->moveTo(px, dev(PrintY + y));
    PrintCanvas->lineTo(px, PrintMarginRect.Bottom - dev(c));
    resetPen();
}

void PrintRowRule(int a, int b)
{
    PrintCanvas->penColor = QColor(128, 128, 128);
    PrintCanvas->penStyle = Qt::DashLine;
    PrintCanvas->penWidth = int(PrintScale / 3);
    const int y = dev(PrintY) + PrintCanvas->textHeight(QStringLiteral("@My")) / 2;
    PrintCanvas->moveTo(PrintMarginRect.Left + dev(a), y);
    PrintCanvas->lineTo(PrintMarginRect.Right - dev(b), y);
    resetPen();
    PrintLinesDown(1);
}

void PrintShadeLine()
{
    QColor shade(192, 192, 192);
    switch (RegReadInt(QStringLiteral("GrayColorFill"))) {
    case 1:
        shade = QColor(255, 255, 0);
        break;
    case 2:
        shade = QColor(255, 0, 255);
        break;
    case 3:
        shade = QColor(0, 255, 255);
        break;
    default:
        break;
    }
    PrintSetFillColor(shade);
    recomputeLineHeight();
    PrintCanvas->rectangle(PrintMarginRect.Left, dev(PrintY) - int(PrintScale / 4),
                           PrintMarginRect.Right, dev(PrintY) + dev(PrintLineHeight));
}

void PrintPicture(const QImage &picture, int x1, int y1, int x2, int y2)
{
    const int left = dev(PrintX + x1);
    const int top = dev(PrintY + y1);
    PrintCanvas->stretchDraw(QRect(left, top, dev(PrintX + x2) - left, dev(PrintY + y2) - top),
                             picture);
}

bool PrintPictureFile(const QString &fileName, int x1, int y1, int x2, int y2)
{
    QImageReader reader(fileName);
    reader.setAutoTransform(true);
    const QImage picture = reader.read();
    if (picture.isNull()) {
        LogLine(QStringLiteral("FEIL: Kan ikke lese bildet ") + fileName + QStringLiteral(": ") +
                reader.errorString());
        return false;
    }
    PrintPicture(picture, x1, y1, x2, y2);
    return true;
}

bool PrintBarcode(BarcodeKind kind, const QString &data, int left, int top, int angle, int width,
                  int height, bool showText)
{
    QString error;
    const BarcodeShapes shapes = EncodeBarcode(kind, data, showText, angle, &error);
    if (shapes.isEmpty()) {
        LogLine(QStringLiteral("FEIL: Kan ikke lage strekkode av ") + data + QStringLiteral(": ") +
                error);
        return false;
    }
    const int x = dev(left);
    const int y = dev(top);
    PrintCanvas->drawBarcode(QRect(x, y, dev(left + width) - x, dev(top + height) - y), shapes,
                             data);
    return true;
}

// ------------------------------------------------------------------------ pages

bool PrintNoRoomFor(int lines)
{
    return dev(PrintY + lines * PrintLineHeight) >= PrintMarginRect.Bottom;
}

void PrintNewPage()
{
    if (!g_run.active) {
        // Outside a drawing there is no page to turn.
    } else if (!g_run.onPaper) {
        // The preview is one sheet of ten paper heights; a layout that goes on past them
        // gets ten more below rather than drawing over the top of the sheet again.
        const int grow = g_run.segmentHeight;
        PrintMarginRect.Top += grow;
        PrintMarginRect.Bottom += grow;
        PrintBottomMM = positionMM(PrintMarginRect.Bottom + 1);
        if (g_run.recording)
            g_run.recording->sheetSize.rheight() += grow;
    } else {
        PrintCanvas->newPage();
    }
    PrintSetX(0);
    PrintSetY(0);
    ++PrintPageNo;
}

void PrintPageHeader(const QString &title, bool companyLineAtFoot)
{
    PrintTitle = title;
    PrintSetBold(false);
    const QString line = companyLine();

    PrintSetX(0);
    PrintSetY(0);
    PrintCanvas->penWidth = 1;
    QString headerFont = headSetting(QStringLiteral("Skriver_HeaderFont"));
    if (headerFont.isEmpty())
        headerFont = kHeaderFontDefault;
    PrintSetFont(headerFont, 20);

    const bool letterhead = headSettingInt(QStringLiteral("Skriver_FortryktHeader")) == 1;
    if (letterhead) {
        if (headSettingInt(QStringLiteral("PrnLHJH")) == 1)
            PrintTextAtRightMargin(0, title);
        else
            PrintTextAt(0, title);
        PrintLinesDown(1);
        PrintSetFont(headSetting(QStringLiteral("Skriver_Font")), 8);
    } else {
        bool logo = false;
        if (PrintingToPrinter && headSettingInt(QStringLiteral("UseLogo")) != 0)
            logo = drawLogo();
        if (!logo) {
            // The name stops 3 mm before the title; a longer one ends with "…".
            const int titleWidth = PrintCanvas->textWidth(TranslatePrintText(title));
            const double room = (marginWidth() - titleWidth) / PrintScale - 5;
            PrintTextAt(0, PrintFitTextEllipsis(headSetting(QStringLiteral("Firma_Navn")), room));
        }
        PrintTextAtRightMargin(0, title);
        PrintLinesDown(1);
        const QString bodyFont = headSetting(QStringLiteral("Skriver_Font"));
        PrintSetFont(bodyFont.isEmpty() ? kFontDefault : bodyFont, 8);
        const bool hasLine = !line.trimmed().isEmpty();
        if (hasLine && companyLineAtFoot) {
            // Small print below the bottom margin line, in screen points on the preview; one
            // line between the margins, so a longer one ends with "…".
            PrintCanvas->font().size = 6;
            const QString t =
                    PrintFitTextEllipsis(TranslatePrintText(line),
                                         (PrintMarginRect.Right + 1 - dev(PrintX)) / PrintScale);
            const int h = PrintCanvas->textHeight(QStringLiteral("@My"));
            PrintCanvas->textOut(dev(PrintX), PrintMarginRect.Bottom + h + 10, t);
            PrintSetFontSize(8);
        } else if (hasLine) {
            PrintTextAt(0, line);
        }
    }
    recomputeLineHeight();
    PrintLinesDown(2);
    if (letterhead)
        PrintLinesDown(headSettingInt(QStringLiteral("Skriver_Logojustering")));
}

bool PrintIsLandscape()
{
    if (PrintingToPrinter)
        return g_run.active ? g_run.paperLandscape
                            : printerInForce().pageLayout().orientation() == QPageLayout::Landscape;
    return PrintLandscape;
}

void PrintFooterNote(const QString &note)
{
    PrintSetFont(RegReadString(QStringLiteral("Skriver_Font")), 8);
    PrintSetTextColor(Qt::black);
    const QString t = TranslatePrintText(note);
    const int h = PrintCanvas->textHeight(QStringLiteral("@My"));
    const int centred = dev(PrintCentreX) - PrintCanvas->textWidth(t) / 2;
    PrintCanvas->textOut(PrintMarginRect.Left + dev(5), PrintMarginRect.Bottom - (h + 10),
                         QString::number(centred) + QLatin1Char('-') + t);
}

// ------------------------------------------------------------------------ translation

QString PrintLanguageFileName()
{
    return EtcFolder + QStringLiteral("language.") + PrintLanguage;
}

QString TranslatePrintText(const QString &text)
{
    if (!PrintTranslate || PrintLanguage == QLatin1String("no"))
        return text;
    return LookUpPrintText(text);
}

QString LookUpPrintText(const QString &text)
{
    // The file is read once per drawing, not once per text.
    if (!g_run.active || !g_run.translations) {
        bool ok = false;
        QHash<QString, QString> table = readLanguageFile(&ok);
        if (!ok) {
            languageFileMissing();
            return text;
        }
        if (!g_run.active)
            return table.value(text.toUpper(), text);
        g_run.translations = std::move(table);
    }
    return g_run.translations->value(text.toUpper(), text);
}

// ------------------------------------------------------------------------ preview and jobs

namespace {

// A receipt printer without a driver gets the drawn pages as ESC/POS raster bytes.
void printRawReceipt(const QString &name)
{
    const PrintRecording pages = PrintEngine::runOnReceiptRaster();
    const QByteArray bytes =
            ReceiptPrinter::escPosStream(ReceiptPrinter::rasterPages(pages),
                                         RegReadBool(QStringLiteral("SmallPrinterFormFeed")));
    const Result sent = ReceiptPrinter::isDeviceName(name)
            ? ReceiptPrinter::writeToDevice(name, bytes)
            : ReceiptPrinter::sendToRawQueue(name, bytes);
    LogLine(QStringLiteral("PRINT: ESC/POS til ") + name + QStringLiteral(": ") +
            (sent ? QStringLiteral("OK") : sent.message()));
    g_lastJob = sent
            ? sent
            : Result::failure(QStringLiteral("Utskriften ble ikke skrevet ut: ") + sent.message(),
                              sent.detail());
}

// What a job may change of the engine and of the printer in force, put back on every way out
// of it: a job that failed half-way (a printer that could not be begun stays "active" in Qt
// and refuses every later setting) must not take the next print with it.
class PrintJobScope
{
public:
    explicit PrintJobScope(bool ownOrientation)
        : m_ownOrientation(ownOrientation), m_landscape(PrintLandscape)
    {
        QPrinter &printer = printerInForce();
        m_printerName = printer.printerName();
        m_pageLayout = printer.pageLayout();
    }
    ~PrintJobScope()
    {
        PrintForceLandscape = false;
        PrintCanvas = &g_previewCanvas;
        PrintingToPrinter = false;
        if (m_ownOrientation)
            PrintLandscape = m_landscape;
        if (!g_printer)
            return;
        if (m_failed || g_printer->printerState() == QPrinter::Active ||
            g_printer->printerState() == QPrinter::Error) {
            // Qt has no way to make such a printer idle again: a new one takes its place,
            // on the printer and paper that were in force before the job.
            g_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
            if (!m_printerName.isEmpty())
                g_printer->setPrinterName(m_printerName);
            g_printer->setPageLayout(m_pageLayout);
        }
        // A file chosen in the printer dialog belongs to the job it was chosen for, and so
        // does the name the dialog proposed for it.
        g_printer->setOutputFileName(QString());
        g_printer->setDocName(QString());
    }
    PrintJobScope(const PrintJobScope &) = delete;
    PrintJobScope &operator=(const PrintJobScope &) = delete;

    void failed() { m_failed = true; }

private:
    bool m_ownOrientation;
    bool m_landscape;
    QString m_printerName;
    QPageLayout m_pageLayout;
    bool m_failed = false;
};

// The name the printer dialog proposes for a file comes from the job's title: this job's own,
// or a neutral one, never the last job's.
QString jobDocName()
{
    const QString title = PrintTitle.trimmed();
    return title.isEmpty() ? QStringLiteral("utskrift") : title;
}

// Why a copy could not be handed to the printer, in the user's words.
QString failedJobReason(const QPrinter &printer, const QString &chosen)
{
    const QString head = QStringLiteral("Utskriften ble ikke skrevet ut fordi ");
    if (!printer.outputFileName().isEmpty())
        return head + QStringLiteral("filen «") + printer.outputFileName() +
                QStringLiteral("» ikke kunne skrives.");
    const QString name = chosen.isEmpty() ? printer.printerName() : chosen;
    if (!name.isEmpty())
        return head + QStringLiteral("skriveren «") + name + QStringLiteral("» ikke tok imot den.");
    if (spooler().printerNames().isEmpty())
        return head + QStringLiteral("det ikke er installert noen skriver på denne maskinen.");
    return head +
            QStringLiteral("ingen skriver er valgt. Velg en i utskriftsinnstillingene, eller slå "
                           "av «Direkte utskrift» for å velge den når du skriver ut.");
}

// A PDF file for the print in the home folder, named after its title.
QString pdfProposal(const QString &title)
{
    QString name = title.trimmed();
    static const QRegularExpression unsafe(QStringLiteral("[/\\:*?\"<>|]"));
    name.replace(unsafe, QStringLiteral("_"));
    if (name.isEmpty())
        name = QStringLiteral("utskrift");
    return QDir::homePath() + QLatin1Char('/') + name + QStringLiteral(".pdf");
}

// Tells of a failed job once, with what the user may do instead: the preview (unless the job
// came from it, which stays open) or a PDF file.
void reportFailedJob(const PrintKind &kind)
{
    if (g_lastJob || g_lastJob.message().isEmpty())
        return;
    PrintEngine::FailedJob job;
    job.reason = g_lastJob.message();
    job.note = g_jobCaller.failureNote;
    job.fromPreview = g_jobCaller.fromPreview;
    job.fileProposal = pdfProposal(kind.title);
    if (!g_failedHook) {
        Prompt::message(job.note.isEmpty() ? job.reason : job.reason + QLatin1Char('\n') + job.note,
                        QStringLiteral("Utskrift"), MessageKind::Error);
        return;
    }
    const PrintEngine::FailedJobAnswer answer = g_failedHook(job);
    // The job's own kind of print, whatever the window that asked for it sets afterwards; its
    // flags as they were once this is done.
    const PrintKind after = PrintKind::asked();
    if (answer.choice == PrintEngine::FailedJobAnswer::Preview && !job.fromPreview) {
        kind.install();
        ShowPrintPreview();
    } else if (answer.choice == PrintEngine::FailedJobAnswer::Pdf && !answer.pdfFile.isEmpty()) {
        kind.install();
        const Result written = PrintEngine::printToPdf(answer.pdfFile);
        LogLine(QStringLiteral("PRINT: PDF-fil ") + answer.pdfFile + QStringLiteral(": ") +
                (written ? QStringLiteral("OK") : written.message()));
        if (!written)
            Prompt::error(written.message());
    }
    after.install();
}

// The job's one word when it is done. A job that did not go out says only that: what a drawing
// left out is said by the preview or file the user may take instead.
void tellJobEnd(const PrintKind &kind)
{
    if (g_lastJob)
        PrintReads::tellLeftOut();
    else
        reportFailedJob(kind);
}

} // namespace

void ShowPrintPreview()
{
    // A print of a table the user may not read is refused before its window shows.
    if (!PrintReads::mayDrawInstalledLayout()) {
        PrintForceLandscape = false;
        return;
    }
    g_previewKind = PrintKind::asked();
    PrintForceLandscape = false;
    UseSmallPrinter = false;
    UseLabelPrinter = false;
    PrintCanvas = &g_previewCanvas;
    PrintingToPrinter = false;
    if (g_previewHook)
        g_previewHook();
    else
        PrintEngine::refreshPreview();
    PrintReads::tellLeftOut();
}

void RunPrintJob()
{
    LogLine(QStringLiteral("PRINT: Skriver ut ") + PrintTitle);
    g_lastJob = Result::success();
    // Refused before the printer dialog: no page, no file (the refusal has been shown).
    if (!PrintReads::mayDrawInstalledLayout()) {
        g_lastJob = Result::failure(QString());
        PrintForceLandscape = false;
        PrintTitle.clear();
        return;
    }
    // The print asked for, kept past the job (which clears its flags): what the user may look at
    // in the preview or write to a PDF file when it fails.
    const PrintKind kind = PrintKind::asked();
    QString name = RegReadString(QStringLiteral("DefaultPrinterName"));
    // A receipt goes to the receipt printer without a question; a business without one (not
    // named, or not installed) prints it as every other print, on the printer or into the
    // file the dialog chooses.
    bool receipt = UseSmallPrinter && !UseLabelPrinter;
    if (receipt) {
        const QString small = RegReadString(QStringLiteral("SmallPrinterName"));
        if (ReceiptPrinter::isDeviceName(small) ||
            (!small.isEmpty() && spooler().isRawQueue(small))) {
            PrintForceLandscape = false;
            printRawReceipt(small);
            PrintTitle.clear();
            PrintCanvas = &g_previewCanvas;
            PrintingToPrinter = false;
            tellJobEnd(kind);
            return;
        }
        if (!small.isEmpty() && spooler().printerNames().contains(small)) {
            name = small;
        } else {
            LogLine(QStringLiteral("PRINT: Ingen kvitteringsskriver ") + small +
                    QStringLiteral(", skriver ut som vanlig utskrift"));
            receipt = false;
        }
    }
    if (UseLabelPrinter)
        name = RegReadString(QStringLiteral("LabelPrinterName"));
    PrintDirect = RegReadInt(QStringLiteral("Skriver_VisDialog")) == 1 || receipt ||
            (UseLabelPrinter && RegReadBool(QStringLiteral("ProductLabelPrintDirect")));

    // A forced or a receipt orientation belongs to this job; the preview keeps its own.
    PrintJobScope scope(PrintForceLandscape || UseSmallPrinter);
    QPrinter &printer = printerInForce();
    // A file chosen in the printer dialog belongs to the job it was chosen for: this job goes
    // to the printer in force, or into a file its own dialog chooses. Without a printer a
    // direct job then fails as such. The jobs of a series go into the file chosen for it.
    SeriesFile *series = g_seriesFile && !g_seriesFile->fileName.isEmpty() ? g_seriesFile : nullptr;
    printer.setOutputFileName(series ? series->fileName : QString());
    QString chosen; // the printer chosen by name, when the system has it
    if (!name.isEmpty() && !series) {
        LogLine(QStringLiteral("PRINT: Setter WinSpool til ") + name);
        if (spooler().selectPrinter(printer, name))
            chosen = name;
        else
            LogLine(QStringLiteral("PRINT: Kan ikke sette printer til ") + name);
    }

    LogLine(QStringLiteral("PRINT: Setter rotering"));
    if (!UseSmallPrinter) {
        const bool landscape = RegReadBool(QStringLiteral("RotatedView")) || PrintForceLandscape;
        printer.setPageOrientation(orientationOf(landscape));
    }
    PrintForceLandscape = false;

    printer.setDocName(jobDocName());
    if (!PrintDirect) {
        if (!PrintEngine::askPrinter())
            return;
        // The dialog's choice is the printer in force.
        chosen.clear();
    } else {
        const bool landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
        LogLine(QStringLiteral("PRINT: Direkte utskrift, Orientering=") +
                (landscape ? QStringLiteral("Landskap") : QStringLiteral("Portrett")));
    }

    PrintLandscape =
            !UseSmallPrinter && printer.pageLayout().orientation() == QPageLayout::Landscape;

    const int copies = UseSmallPrinter ? 1 : std::max(1, printer.copyCount());
    // Each copy is a job of its own, drawn anew, so the spooler must not multiply it.
    printer.setCopyCount(1);
    PrintEngine::PaperTarget target = PrintEngine::printerTarget(printer);
    target.landscape = PrintLandscape;
    target.receipt = UseSmallPrinter;
    for (int copy = 0; copy < copies; ++copy) {
        const PrintRecording pages = PrintEngine::runOnPaper(target);
        if (series) {
            // Written once, as the series ends: each job would write the file anew.
            if (!series->any)
                series->pages = pages;
            else
                series->pages.pages += pages.pages;
            series->any = true;
            series->layout = printer.pageLayout();
            continue;
        }
        if (!spooler().spool(printer, pages)) {
            scope.failed();
            g_lastJob = Result::failure(failedJobReason(printer, chosen),
                                        QStringLiteral("Kan ikke tilordne printpeker"));
            LogLine(QStringLiteral("PRINT: Kan ikke tilordne printpeker: ") + g_lastJob.message());
            break;
        }
    }
    PrintTitle.clear();
    tellJobEnd(kind);
}

PrintEngine::JobSeries::JobSeries(bool chosenInDialog)
{
    if (g_seriesFile)
        return; // the series already open takes these jobs too
    const QString file = chosenInDialog ? printerInForce().outputFileName() : QString();
    if (file.isEmpty())
        return;
    m_file = std::make_unique<SeriesFile>();
    m_file->fileName = file;
    g_seriesFile = m_file.get();
}

PrintEngine::JobSeries::~JobSeries()
{
    finish();
}

bool PrintEngine::JobSeries::finish()
{
    if (!m_file)
        return true;
    if (g_seriesFile == m_file.get())
        g_seriesFile = nullptr;
    const std::unique_ptr<SeriesFile> file = std::move(m_file);
    if (!file->any)
        return true;
    QPrinter &printer = printerInForce();
    const QPageLayout before = printer.pageLayout();
    printer.setOutputFileName(file->fileName);
    printer.setPageLayout(file->layout);
    const bool written = spooler().spool(printer, file->pages);
    if (printer.printerState() == QPrinter::Active || printer.printerState() == QPrinter::Error)
        g_printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    g_printer->setOutputFileName(QString());
    g_printer->setPageLayout(before);
    if (written) {
        LogLine(QStringLiteral("PRINT: Skrevet til ") + file->fileName);
        return true;
    }
    g_lastJob = Result::failure(QStringLiteral("Utskriften ble ikke skrevet ut fordi filen «") +
                                        file->fileName + QStringLiteral("» ikke kunne skrives."),
                                QStringLiteral("Kan ikke tilordne printpeker"));
    LogLine(QStringLiteral("PRINT: ") + g_lastJob.message());
    Prompt::message(g_lastJob.message(), QStringLiteral("Utskrift"), MessageKind::Error);
    return false;
}

bool PrintEngine::askPrinter()
{
    QPrinter &printer = printerInForce();
    // The printer in force outlives its jobs and keeps the last one's name: a window that asks
    // before its jobs (the labels after an offer) would be offered the offer's file.
    printer.setDocName(jobDocName());
    if (g_dialogHook)
        return g_dialogHook(printer);
    const QString target = printer.printerName().isEmpty() ? QStringLiteral("standardskriveren")
                                                           : printer.printerName();
    return Prompt::askYesNo(QStringLiteral("Skrive ut på ") + target + QStringLiteral("?"));
}

bool PrintSpooler::isRawQueue(const QString &name)
{
    const QPrinterInfo info = QPrinterInfo::printerInfo(name);
    return !info.isNull() && info.makeAndModel() == QLatin1String("Local Raw Printer");
}

QStringList PrintSpooler::printerNames()
{
    return QPrinterInfo::availablePrinterNames();
}

bool PrintSpooler::selectPrinter(QPrinter &printer, const QString &name)
{
    if (QPrinterInfo::printerInfo(name).isNull())
        return false;
    printer.setPrinterName(name);
    return true;
}

bool PrintSpooler::spool(QPrinter &printer, const PrintRecording &copy)
{
    QPainter painter;
    if (!painter.begin(&printer))
        return false;
    painter.translate(copy.originShift);
    for (int i = 0; i < copy.pages.size(); ++i) {
        if (i > 0)
            printer.newPage();
        ReplayPrintPage(painter, copy.pages.at(i), QRect(), PrintBackground::WhitePaper);
    }
    return painter.end();
}

void PrintClickBeep(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y)
{
    Q_UNUSED(button)
    Q_UNUSED(shift)
    Q_UNUSED(x)
    Q_UNUSED(y)
    if (g_beepHook)
        g_beepHook();
}

// ------------------------------------------------------------------------ test page

void PrintTestHeader(const QString &title)
{
    PrintPageFrame();
    const int left = positionMM(PrintMarginRect.Left);
    const int top = positionMM(PrintMarginRect.Top);
    gridArea(QColor(176, 255, 255), left + 5, top + 25, PrintRightMM - 5, PrintBottomMM - 5, 4, 4);

    PrintCanvas->penColor = Qt::black;
    PrintSetPenWidth(2);
    PrintCanvas->moveTo(PrintMarginRect.Left, dev(top + 20));
    PrintCanvas->lineTo(PrintMarginRect.Right, dev(top + 20));

    const QColor green(0, 128, 0);
    PrintCanvas->penColor = green;
    PrintCanvas->penWidth = 1;
    PrintCanvas->brushColor = green;
    PrintCanvas->brushStyle = Qt::SolidPattern;
    PrintCanvas->roundRect(dev(left + PrintCentreX + 1), dev(top + 1),
                           PrintMarginRect.Right - dev(1), dev(top + 19), dev(5), dev(5));
    PrintSetX(0);
    PrintSetY(0);
    PrintSetFont(QStringLiteral("Arial"), 20);
    PrintSetTextColor(Qt::white);
    PrintTextXY(PrintCentreX + 4, 2, title);

    PrintCanvas->penColor = Qt::black;
    PrintSetFillColor(Qt::white);
    PrintSetTextColor(Qt::black);
    QString headerFont = RegReadString(QStringLiteral("Skriver_HeaderFont"));
    if (headerFont.isEmpty())
        headerFont = kHeaderFontDefault;
    PrintSetFont(headerFont, 20);
    PrintTextXY(4, 2, RegReadString(QStringLiteral("Firma_Navn")));
    PrintSetFont(QStringLiteral("Arial"), 12);
    PrintTextXY(4, 14,
                RegReadString(QStringLiteral("Firma_PostNr")) + QLatin1Char(' ') +
                        RegReadString(QStringLiteral("Firma_PostSted")));

    PrintSetFont(QStringLiteral("Arial"), 6);
    PrintAutoLineFeed = true;
    PrintMaxTextWidth = 0;
    PrintSetX(60);
    PrintSetY(3);
    for (const char *label : {"epost:", "telefon:", "telefax:", "mobiltlf.:", "org.nr.:"})
        PrintLine(QString::fromUtf8(label));
    PrintSetX(PrintMaxTextWidth + 62);
    PrintSetY(3);
    for (const char *key :
         {"Firma_Epost", "Firma_Telefon", "Firma_Telefax", "Firma_Mobil", "Firma_OrgNr"})
        PrintLine(RegReadString(QString::fromLatin1(key)));

    PrintSetX(0);
    PrintSetY(0);
    PrintCanvas->penWidth = 1;
}

void PrintTestPage()
{
    PrintTestHeader(QStringLiteral("Test utskrift"));

    PrintCanvas->penWidth = 1;
    PrintSetX(10);
    PrintSetY(40);
    PrintLineSegment(20, 0, 140, 0);
    PrintLineSegment(20, 100, 140, 0);
    PrintArc(0, 0, 40, 100, 20, 0, 20, 100);
    PrintEllipse(140, 0, 180, 100);
    PrintEllipse(143, 5, 177, 95);
    PrintSetFont(QStringLiteral("Arial"), 10);
    PrintArrow(113, 10, 2, 3);

    PrintSetX(10);
    PrintSetY(170);
    PrintLineSegment(100, 0, 0, 30);
    PrintSetFont(QStringLiteral("Arial Black"), 12);
    PrintTextXY(10, 0, QStringLiteral("TESTING"));
    PrintHatchedBox(21, 11, 29, 19, Qt::DiagCrossPattern);
    PrintHatchedBox(21, 26, 29, 34, Qt::DiagCrossPattern);
    for (const QString &t :
         {QStringLiteral("Test 123"), QStringLiteral("Ny linje under"),
          QStringLiteral("Skal være på"), QStringLiteral("Samme vertikale linje")}) {
        PrintTextAtRightMargin(100, t);
        PrintLinesDown(1);
    }
    PrintSetY(170);
    PrintSetFont(QStringLiteral("Arial"), 10);
    PrintTextXY(38, 24, QStringLiteral("Testing 1234"));
    PrintFooterNote(QStringLiteral("tegningskilde: TEST"));

    PrintSetX(0);
    PrintSetY(0);
    PrintSetFont(QStringLiteral("Courier New"), 10);
    PrintTextXY(1, 21,
                QStringLiteral("123456789012345678901234567890123456789012345678901234567890"
                               "12345678901234567890123456789012"));
    PrintSetFont(QStringLiteral("Arial"), 22);
    PrintTextXY(1, 31, QStringLiteral("Dette er en test 123 ÆØÅ xxxx Dette er en test 123 ÆØÅ"));
    PrintSetFont(QStringLiteral("Times New Roman"), 16);
    PrintTextXY(1, 41,
                QStringLiteral("Dette er en test 123 ÆØÅ xxxx Dette er en test 123 xxx ÆØÅ "
                               "Dette er en test 123 ÆØÅ"));
    PrintSetFont(QStringLiteral("Arial"), 12);
    for (int degrees = 10; degrees <= 360; degrees += 10)
        PrintTextRotated(degrees * 10, 100, 250,
                         QStringLiteral("Rotert tekst, ") + QString::number(degrees) +
                                 QStringLiteral(" grader"));

    struct GridPage
    {
        QColor fine;
        int fineStep;
        QColor coarse;
        int coarseStep;
    };
    const GridPage gridPages[] = {
            {QColor(192, 192, 192), 1, QColor(128, 128, 128), 10},
            {QColor(0, 255, 255), 1, QColor(0, 0, 128), 10},
            {QColor(128, 128, 128), 1, QColor(0, 0, 0), 10},
            {QColor(), 0, QColor(0, 0, 0), 5},
    };
    for (const GridPage &g : gridPages) {
        PrintNewPage();
        PrintPageHeader(QString(), true);
        if (g.fineStep > 0)
            PrintGrid(g.fine, g.fineStep, g.fineStep);
        PrintGrid(g.coarse, g.coarseStep, g.coarseStep);
    }
    PrintNewPage();
    PrintPageHeader(QString(), true);
    PrintGrid(Qt::black, 0, 7);
}

// ------------------------------------------------------------------------ engine services

namespace PrintEngine {

void setPreviewHook(std::function<void()> hook)
{
    g_previewHook = std::move(hook);
}

void setPrintDialogHook(std::function<bool(QPrinter &)> hook)
{
    g_dialogHook = std::move(hook);
}

void setBeepHook(std::function<void()> hook)
{
    g_beepHook = std::move(hook);
}

void setJobFailedHook(std::function<FailedJobAnswer(const FailedJob &)> hook)
{
    g_failedHook = std::move(hook);
}

void runPrintJobNoting(const QString &failureNote)
{
    // The caller's part in the job under way, for its length.
    const QScopedValueRollback caller(g_jobCaller,
                                      JobCaller {g_jobCaller.fromPreview, failureNote});
    RunPrintJob();
}

void setSpooler(PrintSpooler *spooler)
{
    g_spooler = spooler;
}

QStringList printerNames()
{
    return spooler().printerNames();
}

const PrintRecording &refreshPreview()
{
    PrintRecording rec;
    const bool savedToPrinter = PrintingToPrinter;
    PrintingToPrinter = false;
    g_previewKind.layout = PrintLayoutProc;
    runLayout(rec, g_previewCanvas, nullptr, [](PrintRecording &r) { resetPreview(r); });
    PrintingToPrinter = savedToPrinter;
    // A window that gave no title has the one the page head printed.
    if (g_previewKind.title.trimmed().isEmpty())
        g_previewKind.title = PrintTitle;
    g_preview = std::move(rec);
    return g_preview;
}

const PrintRecording &redrawPreview()
{
    const PrintKind installed = PrintKind::asked();
    g_previewKind.install();
    refreshPreview();
    installed.install();
    return g_preview;
}

bool printPreviewed()
{
    // The print is a job of the preview's own: its layout, title and kind of print. What the
    // window had installed stands again afterwards, whichever way the job ended.
    struct Restore
    {
        TPrintLayoutProc layout = PrintLayoutProc;
        ~Restore()
        {
            PrintLayoutProc = layout;
            UseSmallPrinter = false;
            UseLabelPrinter = false;
            PrintForceLandscape = false;
        }
    } restore;
    g_previewKind.install();
    const QScopedValueRollback caller(g_jobCaller, JobCaller {true, QString()});
    RunPrintJob();
    return bool(g_lastJob);
}

const PrintRecording &previewRecording()
{
    return g_preview;
}

PrintRecording runOnPaper(const PaperTarget &target)
{
    PrintRecording rec;
    const bool savedToPrinter = PrintingToPrinter;
    PrintingToPrinter = true;
    struct Restore
    {
        bool saved;
        ~Restore()
        {
            PrintingToPrinter = saved;
            g_paperCanvas.setPageFinished({});
        }
    } restore {savedToPrinter};
    g_paperCanvas.setPageFinished(target.pageFinished);
    runLayout(rec, g_paperCanvas, target.device,
              [&target](PrintRecording &r) { resetPaper(r, target); });
    return rec;
}

PaperTarget printerTarget(const QPrinter &printer)
{
    PaperTarget target;
    target.device = &printer;
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    target.pagePixels = page.size();
    target.dpi = printer.resolution();
    const QRectF exact = printer.pageRect(QPrinter::Millimeter);
    const double perMM = target.dpi / 25.4;
    target.pageMM = exact.size();
    target.originShift =
            QPointF(exact.left() * perMM - page.left(), exact.top() * perMM - page.top());
    return target;
}

PrintRecording runOnReceiptRaster()
{
    QImage measure(1, 1, QImage::Format_RGB32);
    measure.setDotsPerMeterX(ReceiptPrinter::DotsPerMM * 1000);
    measure.setDotsPerMeterY(ReceiptPrinter::DotsPerMM * 1000);
    PaperTarget target;
    target.device = &measure;
    target.pagePixels = QSize(ReceiptPrinter::WidthDots,
                              ReceiptPrinter::PageHeightMM * ReceiptPrinter::DotsPerMM);
    target.dpi = int(std::lround(ReceiptPrinter::DotsPerMM * 25.4));
    target.dotsPerMM = ReceiptPrinter::DotsPerMM;
    target.receipt = true;
    return runOnPaper(target);
}

Result lastJobResult()
{
    return g_lastJob;
}

namespace {

// Writes the pages of a run into the PDF file on a thread of its own while the layout goes
// on with the next page, so that a long document is written about when its last page is
// laid out. A page handed over is never drawn on again; pages are written in the order
// given.
class PdfPageWriter
{
public:
    explicit PdfPageWriter(QPdfWriter &writer) : m_writer(writer), m_thread([this] { run(); }) { }
    ~PdfPageWriter() { finish(); }
    PdfPageWriter(const PdfPageWriter &) = delete;
    PdfPageWriter &operator=(const PdfPageWriter &) = delete;

    void add(const PrintPage &page)
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_queue.append(page);
        }
        m_ready.notify_one();
    }
    // Waits for every page handed over to be written and closes the file: whether it was
    // written whole.
    bool finish()
    {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_closing = true;
        }
        m_ready.notify_one();
        if (m_thread.joinable())
            m_thread.join();
        return m_written;
    }

private:
    void run()
    {
        QPainter painter;
        const bool begun = painter.begin(&m_writer);
        int pages = 0;
        for (;;) {
            PrintPage page;
            {
                std::unique_lock<std::mutex> lock(m_mutex);
                m_ready.wait(lock, [this] { return m_closing || !m_queue.isEmpty(); });
                if (m_queue.isEmpty())
                    break;
                page = m_queue.takeFirst();
            }
            if (!begun)
                continue; // the pages still come, and are let go
            if (pages++ > 0)
                m_writer.newPage();
            ReplayPrintPage(painter, page, QRect(), PrintBackground::WhitePaper);
        }
        m_written = begun && painter.end();
    }

    QPdfWriter &m_writer;
    std::mutex m_mutex;
    std::condition_variable m_ready;
    QList<PrintPage> m_queue;
    bool m_closing = false;
    bool m_written = false;
    std::thread m_thread; // last: starts when the rest is in place
};

} // namespace

Result printToPdf(const QString &fileName)
{
    if (!PrintReads::mayDrawInstalledLayout())
        return Result::failure(QString());
    // A receipt on its own narrow paper, never turned.
    const bool receipt = UseSmallPrinter;
    const bool landscape =
            !receipt && (RegReadBool(QStringLiteral("RotatedView")) || PrintForceLandscape);
    const QPageSize size(QSizeF(receipt ? 80 : PaperWidthMM, PaperHeightMM), QPageSize::Millimeter);
    QPdfWriter writer(fileName);
    writer.setResolution(600);
    writer.setPageLayout(QPageLayout(size, orientationOf(landscape), QMarginsF(0, 0, 0, 0)));
    writer.setTitle(PrintTitle);
    writer.setCreator(QStringLiteral("Brevandolin 6"));

    PaperTarget target;
    target.device = &writer;
    target.pagePixels = QSize(writer.width(), writer.height());
    target.dpi = writer.resolution();
    target.pageMM = writer.pageLayout().paintRect(QPageLayout::Millimeter).size();
    target.landscape = landscape;
    target.receipt = receipt;
    qsizetype handed = 0;
    bool written = false;
    {
        PdfPageWriter pages(writer);
        target.pageFinished = [&pages, &handed](const PrintPage &page) {
            pages.add(page);
            ++handed;
        };
        const PrintRecording rec = runOnPaper(target);
        for (qsizetype i = handed; i < rec.pages.size(); ++i)
            pages.add(rec.pages.at(i));
        written = pages.finish();
    }
    if (!written || !QFileInfo(fileName).isFile())
        return Result::failure(QStringLiteral("Kan ikke lage PDF-filen ") + fileName);
    PrintReads::tellLeftOut();
    return Result::success();
}

QList<QImage> printToImages(int dpi)
{
    const bool landscape = RegReadBool(QStringLiteral("RotatedView")) || PrintForceLandscape;
    const double pxPerMM = dpi / 25.4;
    QSize page(int(PaperWidthMM * pxPerMM), int(PaperHeightMM * pxPerMM));
    if (landscape)
        page.transpose();
    QImage measure(1, 1, QImage::Format_RGB32);
    measure.setDotsPerMeterX(int(std::lround(pxPerMM * 1000)));
    measure.setDotsPerMeterY(int(std::lround(pxPerMM * 1000)));

    PaperTarget target;
    target.device = &measure;
    target.pagePixels = page;
    target.dpi = dpi;
    target.landscape = landscape;
    return renderPages(runOnPaper(target));
}

QList<QImage> renderPages(const PrintRecording &recording)
{
    QList<QImage> images;
    const int dpm = int(std::lround(recording.scale * 1000));
    for (const PrintPage &page : recording.pages) {
        QImage image(recording.sheetSize, QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        QPainter painter(&image);
        ReplayPrintPage(painter, page, QRect(), PrintBackground::WhitePaper);
        painter.end();
        images << image;
    }
    return images;
}

Result savePreviewJpeg(const PrintRecording &recording, const QString &fileName,
                       QStringList *written)
{
    // JPEG holds at most 65535 pixels each way; pieces are also kept to 64 megapixels so
    // that a large paper at a high zoom does not need gigabytes at once.
    const int maxSide = 65500;
    const int width = recording.sheetSize.width();
    const int height = recording.sheetSize.height();
    if (width <= 0 || height <= 0 || recording.pages.isEmpty())
        return Result::failure(QStringLiteral("Forhåndsvisningen er tom."));
    if (width > maxSide)
        return Result::failure(QStringLiteral("Arket er for bredt til å lagres som JPEG-bilde."));
    const int pieceHeight = std::max(1, std::min(maxSide, 64 * 1024 * 1024 / width));

    const QFileInfo info(fileName);
    const QString base = info.path() + QLatin1Char('/') + info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : QLatin1Char('.') + info.suffix();
    const int dpm = int(std::lround(recording.scale * 1000));
    int piece = 1;
    for (int top = 0; top < height; top += pieceHeight, ++piece) {
        const int h = std::min(pieceHeight, height - top);
        QImage image(width, h, QImage::Format_RGB32);
        image.fill(Qt::white);
        image.setDotsPerMeterX(dpm);
        image.setDotsPerMeterY(dpm);
        {
            QPainter painter(&image);
            painter.translate(0, -top);
            ReplayPrintPage(painter, recording.pages.first(), QRect(0, top, width, h),
                            PrintBackground::WhitePaper);
        }
        const QString name =
                piece == 1 ? fileName : base + QLatin1Char('-') + QString::number(piece) + suffix;
        QImageWriter writer(name, "jpg");
        writer.setQuality(90);
        if (!writer.write(image))
            return Result::failure(QStringLiteral("Kan ikke lagre bildet ") + name,
                                   writer.errorString());
        if (written)
            *written << name;
    }
    return Result::success();
}

} // namespace PrintEngine
