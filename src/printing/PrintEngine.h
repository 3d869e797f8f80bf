#pragma once

#include "platform/Barcode.h"
#include "platform/Result.h"
#include "printing/PrintCanvas.h"

#include <QColor>
#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>

class QPaintDevice;
class QPrinter;

// The print engine. Every document and list is drawn by one layout routine through the
// primitives below, in whole millimetres, on the preview sheet or on the printer's page.
//
// A print-options window stores its options, sets PrintTitle (and PrintForceLandscape,
// UseSmallPrinter, UseLabelPrinter or PrintAutoLineFeed where the print needs them),
// installs its layout in PrintLayoutProc and calls ShowPrintPreview or RunPrintJob; a window
// that set UseSmallPrinter or UseLabelPrinter clears it again after RunPrintJob. The engine
// resets scale, margins, print position and page number before each run and calls the
// layout, which begins with PrintPageHeader, tests PrintNoRoomFor before each row and starts
// its own pages with PrintNewPage. "x" and "y" are millimetres from the print position
// (PrintX, PrintY) unless a routine says otherwise.

using TPrintLayoutProc = void (*)();
using TPrintClickProc = void (*)(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

struct TPrintMarginRect
{
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;
};

extern TPrintLayoutProc PrintLayoutProc;
extern QString PrintTitle;
extern TPrintClickProc PrintClickProc;
extern TPrintCanvas *PrintCanvas;
extern bool PrintingToPrinter;
extern double PrintScale;
extern TPrintMarginRect PrintMarginRect;
extern int PrintX;
extern int PrintY;
extern int PrintLineHeight;
extern int PrintMaxTextWidth;
extern int PrintCentreX;
extern int PrintRightMM;
extern int PrintBottomMM;
extern int PrintPageNo;
extern int PrintPageCount;
extern bool PrintLandscape;
extern bool PrintForceLandscape;
extern bool PrintAutoLineFeed;
extern bool UseSmallPrinter;
extern bool UseLabelPrinter;
extern bool PrintDirect;
extern int PaperWidthMM;
extern int PaperHeightMM;
extern int PreviewZoom;
extern QString PrintLanguage;
extern bool PrintTranslate;
extern int PrintTranslateErrors;

// Millimetres to device pixels (to the nearest) and a width in pixels to millimetres
// (truncated).
int PrintToDevice(int mm);
int PrintToMM(int pixels);

void PrintSetX(int x);
void PrintSetY(int y);
void PrintLinesDown(double n);
void PrintLinesUp(double n);

void PrintTextXY(int x, int y, const QString &text);
bool PrintTextAt(int x, const QString &text);
bool PrintTextRight(int x, const QString &text);
bool PrintTextAtRightMargin(int x, const QString &text);
bool PrintTextCentred(const QString &text);
void PrintTextRotated(int angle, int x, int y, const QString &text); // angle in 1/10 degree
// Prints at the left of the line; true while the next line still has room.
bool PrintLine(const QString &text);
QString PrintFitText(const QString &text, int width);
// The text whole when it fits the width (mm) in the current font; else cut, at a word's end
// where one ends in its second half, and ended by "…" so that it fits. For a text that has no
// room to grow: a customer never reads a cut text as if it were whole.
QString PrintFitTextEllipsis(const QString &text, double width);
// The label and its value, or nothing when the value is empty: a bare "Org.nr:" on a page
// reads as a number left out.
QString PrintLabelled(const QString &label, const QString &value);
// The height of one text line of the current font, in device pixels ("@My").
int PrintTextHeight();
int PrintTextWidth(const QString &text);

void PrintSetFont(const QString &name, int size);
void PrintSetFontSize(int points);
int PrintGetFontSize();
void PrintSetBold(bool bold);
void PrintSetFontStyle(int style); // PrintFontStyle bits
void PrintSetTextColor(const QColor &colour);
void PrintSetFillColor(const QColor &colour);
void PrintSetColors(const QColor &fontColour, const QColor &brushColour, Qt::BrushStyle brushStyle);
void PrintSetPenWidth(int n);

void PrintLineSegment(int x, int y, int dx, int dy);
void PrintRectangle(int x1, int y1, int x2, int y2);
void PrintEllipse(int x1, int y1, int x2, int y2);
void PrintArc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
void PrintHatchedBox(int x1, int y1, int x2, int y2, Qt::BrushStyle style);
void PrintArrow(int x, int y, int c, int kind); // kind 3 points right, 5 down
void PrintGrid(const QColor &colour, int xStep, int yStep);
void PrintPageFrame();
void PrintColumnRule(int x, int y, int c);
void PrintRowRule(int a, int b);
void PrintShadeLine();
// A picture stretched into the rectangle; the file variant answers false (and logs) when
// the file cannot be read.
void PrintPicture(const QImage &picture, int x1, int y1, int x2, int y2);
bool PrintPictureFile(const QString &fileName, int x1, int y1, int x2, int y2);
// A barcode in the box at (left, top), width × height, all millimetres from the canvas
// origin (margins not added); angle 0, 90, 180 or 270. False (and logged) when the data
// cannot be encoded.
bool PrintBarcode(BarcodeKind kind, const QString &data, int left, int top, int angle, int width,
                  int height, bool showText);

bool PrintNoRoomFor(int lines);
void PrintNewPage();
void PrintPageHeader(const QString &title, bool companyLineAtFoot);
bool PrintIsLandscape();
void PrintFooterNote(const QString &note);

QString PrintLanguageFileName();
QString TranslatePrintText(const QString &text);
QString LookUpPrintText(const QString &text);

// The preview window (modeless; called again while it is open it draws the newly installed
// layout) and the print job on the printer chosen by name. The preview takes the flags of the
// kind of print (PrintForceLandscape, UseSmallPrinter, UseLabelPrinter) over and clears them;
// a print job clears PrintForceLandscape, and the window that set a printer flag clears it.
// Neither (nor printToPdf) makes anything of a layout whose own tables the user may not read
// (printing/PrintReads.h): the refusal is shown once; what a drawing left out of the other
// tables it reads is said once when it is done.
void ShowPrintPreview();
void RunPrintJob();

// The engine's own layouts.
void PrintTestPage();
void PrintTestHeader(const QString &title);
void PrintClickBeep(Qt::MouseButton button, Qt::KeyboardModifiers shift, int x, int y);

// The printers of the system and the hand-over of one finished copy. The program uses the
// CUPS printers; tests install their own.
class PrintSpooler
{
public:
    virtual ~PrintSpooler() = default;
    // The names of the installed printers, in the system's order.
    virtual QStringList printerNames();
    // False when the system has no printer of that name.
    virtual bool selectPrinter(QPrinter &printer, const QString &name);
    // Begins a job, paints the copy's pages and hands the job over; false when the printer's
    // canvas could not be had.
    virtual bool spool(QPrinter &printer, const PrintRecording &copy);
    // A queue without a driver ("Local Raw Printer"): receipts go to it as ESC/POS bytes.
    virtual bool isRawQueue(const QString &name);
};

namespace PrintEngine {

// Hooks the windows install: the preview window, the printer dialog (true to print) and
// the system beep. Without a window the preview is drawn into previewRecording() only,
// and the printer dialog becomes a yes/no question.
void setPreviewHook(std::function<void()> hook);
void setPrintDialogHook(std::function<bool(QPrinter &)> hook);
void setBeepHook(std::function<void()> hook);

// A print job that could not be made: why, in the user's words ("Utskriften ble ikke skrevet
// ut fordi ..."), a word of the caller's own, and whether it was printed from the preview
// window (which stays open). The engine tells of it once, with this hook's box; without a
// window the reason goes to the Prompt.
struct FailedJob
{
    QString reason;
    QString note;
    bool fromPreview = false;
    QString fileProposal; // a PDF file for the print, in the home folder
};
// What the user does instead: look at the print in the preview, or write it to a PDF file.
struct FailedJobAnswer
{
    enum Choice { Close, Preview, Pdf } choice = Close;
    QString pdfFile; // with Pdf
};
void setJobFailedHook(std::function<FailedJobAnswer(const FailedJob &)> hook);
// RunPrintJob whose box, should the print fail, says the caller's word too (a receipt after a
// paid sale: the sale is stored).
void runPrintJobNoting(const QString &failureNote);
void setSpooler(PrintSpooler *spooler); // not owned; nullptr for the system's printers
// The printers the installed spooler knows.
QStringList printerNames();
// The printer dialog on the printer in force (without a window the yes/no question); false
// when cancelled. For windows that print several jobs after one choice. The file it proposes
// is named after the print asked for now (PrintTitle), never after the print before.
bool askPrinter();

struct SeriesFile;
// The jobs a window prints after one choice in the printer dialog (askPrinter), for as long
// as it lives: a PDF file chosen there takes the pages of every job of the series, written
// once as the series ends (each job would write the file anew, and a job on its own knows no
// file). On a printer each job is spooled as it comes.
class JobSeries
{
public:
    explicit JobSeries(bool chosenInDialog);
    ~JobSeries();
    JobSeries(const JobSeries &) = delete;
    JobSeries &operator=(const JobSeries &) = delete;
    // Writes the file now; false (told, and lastJobResult a failure) when it could not be.
    bool finish();

private:
    std::unique_ptr<SeriesFile> m_file;
};

// Draws the installed layout on the preview sheet as zoom, paper size and orientation say,
// in the kind of print (landscape forced, receipt, label) ShowPrintPreview was called with.
const PrintRecording &refreshPreview();
// The preview's own print drawn again, whatever another window has installed since (which
// stands again afterwards): after a change of user, under the new user's rights.
const PrintRecording &redrawPreview();
// The preview's print on paper: a print job of the kind the preview shows. False when the job
// failed: the preview stays open for another try, or for a PDF file.
bool printPreviewed();
const PrintRecording &previewRecording();

// A run on paper: the device's printable page and resolution. The canvas measures on it.
struct PaperTarget
{
    const QPaintDevice *device = nullptr;
    QSize pagePixels;
    int dpi = 600;
    bool landscape = false;
    bool receipt = false;
    double dotsPerMM = 0; // when above 0, the scale in place of dpi / 25.4
    // The printable page in millimetres as the paper has it, when the device's whole pixels
    // (a PDF page is whole points: A4 is 595 of them, 209.9 mm) differ from it: texts placed
    // from the right margin end where the paper's own size puts that margin.
    QSizeF pageMM;
    // Where that page begins, less where the device puts its origin, in pixels.
    QPointF originShift;
    // Told of each page as the next one begins; the last page is only in the recording.
    std::function<void(const PrintPage &)> pageFinished;
};
PrintRecording runOnPaper(const PaperTarget &target);
// A run on the printer's printable page as its page layout gives it.
PaperTarget printerTarget(const QPrinter &printer);
// The installed layout drawn for a receipt printer without a driver: 8 dots per millimetre,
// 72 mm wide, the origin at the edge of what the printer reaches.
PrintRecording runOnReceiptRaster();
// How the last RunPrintJob ended: a failure carries the reason, which the job has told the user
// already (the printer dialog cancelled is no failure).
Result lastJobResult();

// The installed layout written to a PDF file (paper size PaperWidthMM × PaperHeightMM,
// landscape as "RotatedView" or PrintForceLandscape say), as a print job would draw it.
Result printToPdf(const QString &fileName);
// The installed layout drawn as pages on white pictures of the given resolution.
QList<QImage> printToImages(int dpi);
// A recording painted on pictures, one per page.
QList<QImage> renderPages(const PrintRecording &recording);
// The preview sheet saved as JPEG; a sheet taller than a JPEG can hold is cut into
// pieces, the second and later named with "-2", "-3" ... before the extension.
Result savePreviewJpeg(const PrintRecording &recording, const QString &fileName,
                       QStringList *written = nullptr);

} // namespace PrintEngine
