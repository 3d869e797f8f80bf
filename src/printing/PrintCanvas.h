#pragma once

#include "platform/Barcode.h"

#include <QColor>
#include <QImage>
#include <QList>
#include <QPoint>
#include <QPointF>
#include <QPolygon>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>
#include <memory>

class QFont;
class QFontMetrics;
class QPaintDevice;
class QPainter;

// The drawing surface of the print engine: a canvas in device pixels with a font, a pen and
// a brush, as the layouts know it. It does not paint: it records every drawing operation of
// a run, so one run can be shown on the preview sheet, replayed on a printer, written to a
// PDF or an image, and examined by tests. Texts are measured on the device the run is meant
// for, so page breaks come out as they will on paper.

// Font style bits as the layouts combine them.
enum PrintFontStyle { PrintBold = 1, PrintItalic = 2, PrintUnderline = 4, PrintStrikeOut = 8 };

struct PrintFont
{
    QString name = QStringLiteral("Arial");
    int size = 10; // points at the canvas's resolution
    int style = 0; // PrintFontStyle bits
    QColor color = Qt::black;
    int orientation = 0; // tenths of a degree, counter-clockwise
};

enum class PrintOpKind {
    Text,
    Line,
    Polyline,
    Rectangle,
    RoundRect,
    Ellipse,
    Arc,
    Picture,
    Barcode,
    Polygon
};

// What only polylines, pictures and barcodes carry, held apart so the many texts and lines
// of a long print stay small; copies of an operation share it.
struct PrintOpShapes
{
    QPolygon points;
    QImage image;
    BarcodeShapes barcode; // already laid into the operation's rect
};

// One recorded drawing operation; every coordinate is in device pixels of the run.
struct PrintOp
{
    PrintOpKind kind = PrintOpKind::Line;
    // Text: the text cell before any turning; shapes: the box; pictures and barcodes: the
    // target rectangle.
    QRect rect;
    // A text placed by a position in fractions of a pixel: what its start lies right of
    // rect.x() (-0.5 to 0.5), so that a right-aligned text ends on its column on any device.
    float subPixelX = 0;
    QPoint from, to; // line ends; the arc's two radial points
    QSize corner; // the corner ellipse of a rounded rectangle
    QString text; // the text as printed (translated); a barcode's data
    PrintFont font;
    int pixelSize = 0; // the font's height in device pixels
    int ascent = 0;
    QColor penColor = Qt::black;
    int penWidth = 1;
    Qt::PenStyle penStyle = Qt::SolidLine;
    QColor brushColor = Qt::white;
    Qt::BrushStyle brushStyle = Qt::SolidPattern;
    QRect bounds; // all the operation may touch
    std::shared_ptr<const PrintOpShapes> shapes; // null for every other kind

    // A polyline's points, a picture, a barcode's shapes; empty for other kinds.
    const QPolygon &points() const;
    const QImage &image() const;
    const BarcodeShapes &barcode() const;
};

// Every member moves as its bytes: long recordings grow without copying their operations.
Q_DECLARE_TYPEINFO(PrintOp, Q_RELOCATABLE_TYPE);

struct PrintPage
{
    QList<PrintOp> ops;
};
Q_DECLARE_TYPEINFO(PrintPage, Q_RELOCATABLE_TYPE);

struct PrintRecording
{
    bool onPaper = false;
    double scale = 1; // device pixels per millimetre
    int dpi = 96; // the canvas's resolution for font sizes
    QSize sheetSize; // the printable page, or the whole preview sheet
    // Where the printable page really begins, less where the device puts the origin (whole
    // pixels), in pixels: a job on paper is painted shifted by it.
    QPointF originShift;
    bool landscape = false;
    QList<PrintPage> pages;

    // Millimetres from the canvas origin, for callers that reason in the layouts' units.
    QRectF toMM(const QRect &r) const;
    QPointF toMM(const QPoint &p) const;
    // The operations of one kind on a page, in drawing order.
    QList<PrintOp> opsOf(PrintOpKind kind, int page = -1) const;
    // The texts of a page (all pages with -1), in drawing order.
    QStringList texts(int page = -1) const;
    // The first text operation whose text is exactly the given one; nullptr when none.
    const PrintOp *findText(const QString &text, int page = -1) const;
};

// The font family that stands for a Windows font name: the metric-compatible Liberation
// fonts for Arial, Times New Roman and Courier New, DejaVu Sans for Verdana.
QString PrintFontFamily(const QString &name);
QFont PrintQFont(const PrintFont &font, int pixelSize);

class TPrintCanvas
{
public:
    // Starts recording into the recording's last page; texts are measured on the device
    // (nullptr: the screen's metrics).
    void begin(PrintRecording *recording, const QPaintDevice *measure);
    void end();
    bool isActive() const { return m_recording != nullptr; }
    void newPage();
    // Called with each page as the next one begins: a finished page is never drawn on
    // again, so it may be written out while the run goes on. Empty: nobody is told.
    void setPageFinished(std::function<void(const PrintPage &)> finished);
    // The font, pen and brush a canvas starts with.
    void resetTools();

    PrintFont &font() { return m_font; }
    const PrintFont &font() const { return m_font; }
    QColor penColor = Qt::black;
    int penWidth = 1;
    Qt::PenStyle penStyle = Qt::SolidLine;
    QColor brushColor = Qt::white;
    Qt::BrushStyle brushStyle = Qt::SolidPattern;

    int textWidth(const QString &text) const; // textAdvance, rounded
    // The width the text's glyphs take when drawn, in fractions of a pixel: what a text
    // aligned on its right end or its centre is placed by.
    double textAdvance(const QString &text) const;
    int textHeight(const QString &text) const;
    int fontPixelSize() const;

    void textOut(int x, int y, const QString &text);
    // The text starting at a position in fractions of a pixel.
    void textOutAt(double x, int y, const QString &text);
    void moveTo(int x, int y);
    void lineTo(int x, int y);
    QPoint penPos() const { return m_penPos; }
    void polyline(const QPolygon &points);
    // A closed shape filled with the brush and outlined with the pen.
    void polygon(const QPolygon &points);
    void rectangle(int x1, int y1, int x2, int y2);
    void roundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight);
    void ellipse(int x1, int y1, int x2, int y2);
    // The ellipse in the box from the ray through (x3, y3) counter-clockwise to the ray
    // through (x4, y4), both rays from the box's centre.
    void arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4);
    void draw(int x, int y, const QImage &image);
    void stretchDraw(const QRect &target, const QImage &image);
    void drawBarcode(const QRect &box, const BarcodeShapes &shapes, const QString &data);

private:
    PrintOp makeOp(PrintOpKind kind) const;
    void add(PrintOp op);
    // The metrics of the font in force on the device; each font is made once per run.
    struct Face;
    Face &face() const;

    PrintRecording *m_recording = nullptr;
    const QPaintDevice *m_measure = nullptr;
    PrintFont m_font;
    QPoint m_penPos;
    std::function<void(const PrintPage &)> m_pageFinished;
    struct MetricsCache;
    mutable std::shared_ptr<MetricsCache> m_metrics;
};

// What a page is painted on: white paper (a printer's sheet, a PDF page, an image or a
// preview sheet filled white first) or anything else.
enum class PrintBackground { Any, WhitePaper };

// Paints one recorded page; operations wholly outside a valid clip rectangle are skipped.
void ReplayPrintPage(QPainter &painter, const PrintPage &page, const QRect &clip = QRect(),
                     PrintBackground background = PrintBackground::Any);
