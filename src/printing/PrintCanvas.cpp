#include "printing/PrintCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QPainter>
#include <QPen>
#include <QTransform>

#include <cmath>
#include <memory>
#include <vector>

QRectF PrintRecording::toMM(const QRect &r) const
{
    return QRectF(r.x() / scale, r.y() / scale, r.width() / scale, r.height() / scale);
}

QPointF PrintRecording::toMM(const QPoint &p) const
{
    return QPointF(p.x() / scale, p.y() / scale);
}

QList<PrintOp> PrintRecording::opsOf(PrintOpKind kind, int page) const
{
    QList<PrintOp> out;
    for (int i = 0; i < pages.size(); ++i) {
        if (page >= 0 && i != page)
            continue;
        for (const PrintOp &op : pages.at(i).ops) {
            if (op.kind == kind)
                out << op;
        }
    }
    return out;
}

QStringList PrintRecording::texts(int page) const
{
    QStringList out;
    for (const PrintOp &op : opsOf(PrintOpKind::Text, page))
        out << op.text;
    return out;
}

const PrintOp *PrintRecording::findText(const QString &text, int page) const
{
    for (int i = 0; i < pages.size(); ++i) {
        if (page >= 0 && i != page)
            continue;
        for (const PrintOp &op : pages.at(i).ops) {
            if (op.kind == PrintOpKind::Text && op.text == text)
                return &op;
        }
    }
    return nullptr;
}

QString PrintFontFamily(const QString &name)
{
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("arial") || n == QLatin1String("arial black") ||
        n == QLatin1String("helvetica"))
        return QStringLiteral("Liberation Sans");
    if (n == QLatin1String("times new roman") || n == QLatin1String("times"))
        return QStringLiteral("Liberation Serif");
    if (n == QLatin1String("courier new") || n == QLatin1String("courier"))
        return QStringLiteral("Liberation Mono");
    if (n == QLatin1String("verdana") || n == QLatin1String("tahoma"))
        return QStringLiteral("DejaVu Sans");
    return name;
}

QFont PrintQFont(const PrintFont &font, int pixelSize)
{
    QFont f(PrintFontFamily(font.name));
    f.setPixelSize(std::max(1, pixelSize));
    // The glyphs' design advances, in fractions of a pixel, as a PDF draws them: a desktop's
    // hinting would round each one to whole pixels, and right-aligned texts would end short.
    f.setHintingPreference(QFont::PreferNoHinting);
    // Arial Black is Arial's heaviest cut; Liberation Sans has no such face, so ask for the
    // weight instead.
    if (font.name.compare(QLatin1String("Arial Black"), Qt::CaseInsensitive) == 0)
        f.setWeight(QFont::Black);
    else
        f.setBold(font.style & PrintBold);
    f.setItalic(font.style & PrintItalic);
    f.setUnderline(font.style & PrintUnderline);
    f.setStrikeOut(font.style & PrintStrikeOut);
    return f;
}

// ------------------------------------------------------------------------ the canvas

void TPrintCanvas::begin(PrintRecording *recording, const QPaintDevice *measure)
{
    m_recording = recording;
    m_measure = measure;
    m_metrics.reset();
    if (m_recording && m_recording->pages.isEmpty())
        m_recording->pages.append(PrintPage());
}

void TPrintCanvas::end()
{
    if (m_recording && !m_recording->pages.isEmpty())
        m_recording->pages.last().ops.squeeze();
    m_recording = nullptr;
    m_measure = nullptr;
    m_metrics.reset();
}

void TPrintCanvas::setPageFinished(std::function<void(const PrintPage &)> finished)
{
    m_pageFinished = std::move(finished);
}

void TPrintCanvas::resetTools()
{
    m_font = PrintFont();
    penColor = Qt::black;
    penWidth = 1;
    penStyle = Qt::SolidLine;
    brushColor = Qt::white;
    brushStyle = Qt::SolidPattern;
}

void TPrintCanvas::newPage()
{
    if (!m_recording)
        return;
    // A finished page gives back the room its list grew into; long prints keep hundreds.
    // The pages of one print look alike, so the next starts with the room the last one took
    // rather than growing to it step by step, moving every operation each time.
    qsizetype room = 0;
    if (!m_recording->pages.isEmpty()) {
        QList<PrintOp> &ops = m_recording->pages.last().ops;
        ops.squeeze();
        room = ops.size();
        if (m_pageFinished)
            m_pageFinished(m_recording->pages.last());
    }
    m_recording->pages.append(PrintPage());
    m_recording->pages.last().ops.reserve(room);
}

int TPrintCanvas::fontPixelSize() const
{
    const int dpi = m_recording ? m_recording->dpi : 96;
    // As the Windows canvas turns points into a character height: size × dpi / 72, rounded.
    return int(std::lround(m_font.size * double(dpi) / 72.0));
}

// What measuring needs of one font on one device. A layout goes back and forth between a
// few fonts (bold heads, small print at the foot), so each is kept for the whole run with
// the widths of the texts it measured: the same name, date or status comes back on many
// rows, and shaping it again would cost far more than looking it up.
struct TPrintCanvas::Face
{
    QString name;
    int size = 0; // points
    int dpi = 0;
    int style = 0;
    const QPaintDevice *device = nullptr;
    QFontMetrics metrics {QFont()};
    QFontMetricsF advances {QFont()};
    int ascent = 0;
    int height = 0;
    QHash<QString, double> widths;
    // A text is measured to fit it, to draw it and to note its width: the last one is
    // answered before the table is asked.
    QString lastText;
    double lastWidth = 0;
};

struct TPrintCanvas::MetricsCache
{
    std::vector<std::unique_ptr<Face>> faces;
    Face *current = nullptr;
};

namespace {

// Bounds what a run keeps: a long list of unique texts empties the table now and then
// rather than growing it without end.
const qsizetype kMaxWidths = 1 << 16;

} // namespace

TPrintCanvas::Face &TPrintCanvas::face() const
{
    // Asked for several times per text: the font in force is matched on its size and the
    // run's resolution, and its name by identity before content.
    const int dpi = m_recording ? m_recording->dpi : 96;
    if (!m_metrics)
        m_metrics = std::make_shared<MetricsCache>();
    const auto matches = [&](Face &f) {
        if (f.size != m_font.size || f.dpi != dpi || f.style != m_font.style ||
            f.device != m_measure)
            return false;
        if (f.name.constData() == m_font.name.constData())
            return true;
        if (f.name != m_font.name)
            return false;
        f.name = m_font.name; // the same name again, as the layout's own string
        return true;
    };
    Face *c = m_metrics->current;
    if (c && matches(*c))
        return *c;
    for (const std::unique_ptr<Face> &f : m_metrics->faces) {
        if (matches(*f)) {
            m_metrics->current = f.get();
            return *f;
        }
    }
    const int pixelSize = fontPixelSize();
    auto fresh = std::make_unique<Face>();
    fresh->name = m_font.name;
    fresh->size = m_font.size;
    fresh->dpi = dpi;
    fresh->style = m_font.style;
    fresh->device = m_measure;
    const QFont f = PrintQFont(m_font, pixelSize);
    fresh->advances = m_measure ? QFontMetricsF(f, m_measure) : QFontMetricsF(f);
    // Line heights as the desktop's font settings have always made them, so that no page
    // breaks elsewhere.
    QFont hinted = f;
    hinted.setHintingPreference(QFont::PreferDefaultHinting);
    fresh->metrics = m_measure ? QFontMetrics(hinted, m_measure) : QFontMetrics(hinted);
    fresh->ascent = fresh->metrics.ascent();
    fresh->height = fresh->metrics.height();
    c = fresh.get();
    m_metrics->faces.push_back(std::move(fresh));
    m_metrics->current = c;
    return *c;
}

int TPrintCanvas::textWidth(const QString &text) const
{
    return qRound(textAdvance(text));
}

double TPrintCanvas::textAdvance(const QString &text) const
{
    Face &c = face();
    if (!c.lastText.isNull() &&
        ((c.lastText.constData() == text.constData() && c.lastText.size() == text.size()) ||
         c.lastText == text))
        return c.lastWidth;
    auto it = c.widths.constFind(text);
    if (it == c.widths.constEnd()) {
        if (c.widths.size() >= kMaxWidths)
            c.widths.clear();
        it = c.widths.insert(text, c.advances.horizontalAdvance(text));
    }
    c.lastText = text;
    c.lastWidth = *it;
    return c.lastWidth;
}

int TPrintCanvas::textHeight(const QString &text) const
{
    Q_UNUSED(text)
    return face().height;
}

namespace {

const PrintOpShapes &noShapes()
{
    static const PrintOpShapes none;
    return none;
}

} // namespace

const QPolygon &PrintOp::points() const
{
    return shapes ? shapes->points : noShapes().points;
}

const QImage &PrintOp::image() const
{
    return shapes ? shapes->image : noShapes().image;
}

const BarcodeShapes &PrintOp::barcode() const
{
    return shapes ? shapes->barcode : noShapes().barcode;
}

namespace {

void startOp(PrintOp &op, PrintOpKind kind, const TPrintCanvas &canvas)
{
    op.kind = kind;
    op.penColor = canvas.penColor;
    op.penWidth = std::max(1, canvas.penWidth);
    op.penStyle = canvas.penStyle;
    op.brushColor = canvas.brushColor;
    op.brushStyle = canvas.brushStyle;
}

} // namespace

PrintOp TPrintCanvas::makeOp(PrintOpKind kind) const
{
    PrintOp op;
    startOp(op, kind, *this);
    return op;
}

void TPrintCanvas::add(PrintOp op)
{
    if (!m_recording)
        return;
    if (op.bounds.isNull()) {
        const int w = op.penWidth;
        op.bounds = op.rect.normalized().adjusted(-w, -w, w, w);
    }
    m_recording->pages.last().ops.append(std::move(op));
}

void TPrintCanvas::textOut(int x, int y, const QString &text)
{
    if (!m_recording)
        return;
    // Texts are most of a long print's operations: each is made in its place in the page's
    // list rather than built apart and moved there.
    PrintOp &op = m_recording->pages.last().ops.emplaceBack();
    startOp(op, PrintOpKind::Text, *this);
    op.font = m_font;
    op.pixelSize = fontPixelSize();
    const Face &f = face();
    op.ascent = f.ascent;
    op.text = text;
    op.rect = QRect(x, y, textWidth(text), f.height);
    if (m_font.orientation != 0) {
        QTransform t;
        t.translate(x, y);
        t.rotate(-m_font.orientation / 10.0);
        op.bounds =
                t.mapRect(QRect(0, 0, op.rect.width(), op.rect.height())).adjusted(-2, -2, 2, 2);
    } else {
        op.bounds = op.rect.adjusted(-2, -2, 2, 2);
    }
}

void TPrintCanvas::textOutAt(double x, int y, const QString &text)
{
    const int whole = int(std::lround(x));
    textOut(whole, y, text);
    if (m_recording && !m_recording->pages.last().ops.isEmpty())
        m_recording->pages.last().ops.last().subPixelX = float(x - whole);
}

void TPrintCanvas::moveTo(int x, int y)
{
    m_penPos = QPoint(x, y);
}

void TPrintCanvas::lineTo(int x, int y)
{
    PrintOp op = makeOp(PrintOpKind::Line);
    op.from = m_penPos;
    op.to = QPoint(x, y);
    op.rect = QRect(op.from, op.to).normalized();
    m_penPos = op.to;
    add(std::move(op));
}

void TPrintCanvas::polyline(const QPolygon &points)
{
    if (points.isEmpty())
        return;
    PrintOp op = makeOp(PrintOpKind::Polyline);
    auto shapes = std::make_shared<PrintOpShapes>();
    shapes->points = points;
    op.shapes = std::move(shapes);
    op.rect = points.boundingRect();
    m_penPos = points.last();
    add(std::move(op));
}

void TPrintCanvas::polygon(const QPolygon &points)
{
    if (points.isEmpty())
        return;
    PrintOp op = makeOp(PrintOpKind::Polygon);
    auto shapes = std::make_shared<PrintOpShapes>();
    shapes->points = points;
    op.shapes = std::move(shapes);
    op.rect = points.boundingRect();
    add(std::move(op));
}

void TPrintCanvas::rectangle(int x1, int y1, int x2, int y2)
{
    PrintOp op = makeOp(PrintOpKind::Rectangle);
    op.rect = QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized();
    add(std::move(op));
}

void TPrintCanvas::roundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight)
{
    PrintOp op = makeOp(PrintOpKind::RoundRect);
    op.rect = QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized();
    op.corner = QSize(cornerWidth, cornerHeight);
    add(std::move(op));
}

void TPrintCanvas::ellipse(int x1, int y1, int x2, int y2)
{
    PrintOp op = makeOp(PrintOpKind::Ellipse);
    op.rect = QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized();
    add(std::move(op));
}

void TPrintCanvas::arc(int x1, int y1, int x2, int y2, int x3, int y3, int x4, int y4)
{
    PrintOp op = makeOp(PrintOpKind::Arc);
    op.rect = QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized();
    op.from = QPoint(x3, y3);
    op.to = QPoint(x4, y4);
    add(std::move(op));
}

void TPrintCanvas::draw(int x, int y, const QImage &image)
{
    stretchDraw(QRect(QPoint(x, y), image.size()), image);
}

void TPrintCanvas::stretchDraw(const QRect &target, const QImage &image)
{
    if (image.isNull())
        return;
    PrintOp op = makeOp(PrintOpKind::Picture);
    op.rect = target;
    auto shapes = std::make_shared<PrintOpShapes>();
    shapes->image = image;
    op.shapes = std::move(shapes);
    op.bounds = target;
    add(std::move(op));
}

void TPrintCanvas::drawBarcode(const QRect &box, const BarcodeShapes &shapes, const QString &data)
{
    PrintOp op = makeOp(PrintOpKind::Barcode);
    op.rect = box;
    op.text = data;
    auto fitted = std::make_shared<PrintOpShapes>();
    fitted->barcode = shapes.fittedInto(QRectF(box));
    op.shapes = std::move(fitted);
    op.bounds = box;
    add(std::move(op));
}

// ------------------------------------------------------------------------ replay

namespace {

QPen penOf(const PrintOp &op)
{
    QPen pen(op.penColor, op.penWidth, op.penStyle, Qt::RoundCap, Qt::RoundJoin);
    return pen;
}

QBrush brushOf(const PrintOp &op, QPainter &painter)
{
    if (op.brushStyle == Qt::NoBrush)
        return QBrush(Qt::NoBrush);
    QBrush brush(op.brushColor, op.brushStyle);
    if (op.brushStyle != Qt::SolidPattern) {
        // Hatching is 8 pixels apart on any device; on a fine printer that would be a grey
        // blur, so widen it to what it looks like on screen.
        const double k = std::max(1.0, painter.device()->logicalDpiX() / 96.0);
        brush.setTransform(QTransform::fromScale(k, k));
    }
    return brush;
}

// Qt's arc angles are measured on the ellipse's own parameter, counter-clockwise from
// three o'clock, in sixteenths of a degree.
int arcAngle(const QRectF &box, const QPointF &p)
{
    const QPointF c = box.center();
    const double a = box.width() / 2;
    const double b = box.height() / 2;
    if (a <= 0 || b <= 0)
        return 0;
    const double deg = std::atan2(-(p.y() - c.y()) / b, (p.x() - c.x()) / a) * 180.0 / M_PI;
    return int(std::lround(deg * 16));
}

bool isWhite(const QColor &c)
{
    return c == QColor(Qt::white);
}

// Where an operation may have left anything but white on the page: a text's glyphs may
// reach a little outside their cell (overhangs, accents), so it counts wider, most of all
// sideways; a box filled white leaves only its outline.
QList<QRect> inkOf(const PrintOp &op)
{
    const bool whiteInside = op.brushStyle == Qt::NoBrush ||
            (op.brushStyle == Qt::SolidPattern && isWhite(op.brushColor));
    if (op.kind == PrintOpKind::Text) {
        if (!whiteInside)
            return {op.bounds};
        const int mx = std::max(2, op.pixelSize / 3);
        const int my = std::max(2, op.pixelSize / 8);
        return {op.bounds.adjusted(-mx, -my, mx, my)};
    }
    if (op.kind != PrintOpKind::Rectangle || !whiteInside)
        return {op.bounds};
    const QRect &b = op.bounds;
    const int w = 2 * op.penWidth + 1;
    return {QRect(b.left(), b.top(), b.width(), w),
            QRect(b.left(), b.bottom() - w + 1, b.width(), w),
            QRect(b.left(), b.top(), w, b.height()),
            QRect(b.right() - w + 1, b.top(), w, b.height())};
}

// What is already painted on a page, kept in horizontal bands so a text can ask cheaply
// whether anything lies under its cell.
class PaintedBands
{
public:
    bool touches(const QRect &r) const
    {
        for (int b = band(r.top()); b <= band(r.bottom()); ++b) {
            const auto it = m_bands.constFind(b);
            if (it == m_bands.constEnd())
                continue;
            for (const QRect &p : *it) {
                if (p.intersects(r))
                    return true;
            }
        }
        return false;
    }
    void add(const QRect &r)
    {
        if (r.isEmpty())
            return;
        for (int b = band(r.top()); b <= band(r.bottom()); ++b)
            m_bands[b].append(r);
    }

private:
    static int band(int y) { return y >= 0 ? y / kHeight : (y + 1) / kHeight - 1; }
    static constexpr int kHeight = 256;
    QHash<int, QList<QRect>> m_bands;
};

// The painter's tools between operations: a long page sets a font, a pen or a hint only
// when it changes, as every change costs the PDF and printer engines a new graphics state.
class Replay
{
public:
    Replay(QPainter &painter, PrintBackground background)
        : painter(painter), m_whitePaper(background == PrintBackground::WhitePaper)
    { }

    QPainter &painter;

    void setPen(const QPen &pen)
    {
        if (m_penSet && pen == m_pen)
            return;
        painter.setPen(pen);
        m_pen = pen;
        m_penSet = true;
    }
    void setAntialiasing(bool on)
    {
        if (m_antialias == int(on))
            return;
        painter.setRenderHint(QPainter::Antialiasing, on);
        m_antialias = int(on);
    }
    void setFontOf(const PrintOp &op)
    {
        const PrintFont &f = op.font;
        if (m_fontSet && m_pixelSize == op.pixelSize && m_font.style == f.style &&
            m_font.name == f.name)
            return;
        painter.setFont(PrintQFont(f, op.pixelSize));
        m_font = f;
        m_pixelSize = op.pixelSize;
        m_fontSet = true;
    }
    // A text's background hides what lies under it; on white paper, where nothing does, a
    // white one would only be painted over white.
    bool needsBackground(const PrintOp &op) const
    {
        if (op.brushStyle == Qt::NoBrush)
            return false;
        if (!m_whitePaper || !isWhite(op.brushColor))
            return true;
        return m_painted.touches(op.font.orientation != 0 ? op.bounds : op.rect);
    }
    void painted(const PrintOp &op)
    {
        if (!m_whitePaper)
            return;
        for (const QRect &r : inkOf(op))
            m_painted.add(r);
    }

private:
    bool m_whitePaper = false;
    PaintedBands m_painted;
    bool m_penSet = false;
    QPen m_pen;
    int m_antialias = -1;
    bool m_fontSet = false;
    PrintFont m_font;
    int m_pixelSize = 0;
};

void replayOp(Replay &r, const PrintOp &op)
{
    QPainter &painter = r.painter;
    switch (op.kind) {
    case PrintOpKind::Text: {
        r.setFontOf(op);
        r.setPen(QPen(op.font.color));
        const bool background = r.needsBackground(op);
        if (op.font.orientation == 0) {
            if (background)
                painter.fillRect(op.rect, op.brushColor);
            if (op.subPixelX != 0)
                painter.drawText(QPointF(op.rect.x() + op.subPixelX, op.rect.y() + op.ascent),
                                 op.text);
            else
                painter.drawText(QPoint(op.rect.x(), op.rect.y() + op.ascent), op.text);
            break;
        }
        painter.save();
        painter.translate(op.rect.topLeft());
        painter.rotate(-op.font.orientation / 10.0);
        if (background)
            painter.fillRect(QRect(0, 0, op.rect.width(), op.rect.height()), op.brushColor);
        painter.drawText(QPoint(0, op.ascent), op.text);
        painter.restore();
        break;
    }
    case PrintOpKind::Line:
        r.setPen(penOf(op));
        painter.drawLine(op.from, op.to);
        break;
    case PrintOpKind::Polyline:
        r.setPen(penOf(op));
        painter.drawPolyline(op.points());
        break;
    case PrintOpKind::Polygon:
        r.setPen(penOf(op));
        painter.setBrush(brushOf(op, painter));
        painter.drawPolygon(op.points());
        break;
    case PrintOpKind::Rectangle:
        r.setPen(penOf(op));
        painter.setBrush(brushOf(op, painter));
        painter.drawRect(QRectF(op.rect.x(), op.rect.y(), op.rect.width(), op.rect.height()));
        break;
    case PrintOpKind::RoundRect:
        r.setPen(penOf(op));
        painter.setBrush(brushOf(op, painter));
        painter.drawRoundedRect(QRectF(op.rect.x(), op.rect.y(), op.rect.width(), op.rect.height()),
                                op.corner.width() / 2.0, op.corner.height() / 2.0);
        break;
    case PrintOpKind::Ellipse:
        r.setPen(penOf(op));
        painter.setBrush(brushOf(op, painter));
        painter.drawEllipse(QRectF(op.rect.x(), op.rect.y(), op.rect.width(), op.rect.height()));
        break;
    case PrintOpKind::Arc: {
        r.setPen(penOf(op));
        const QRectF box(op.rect.x(), op.rect.y(), op.rect.width(), op.rect.height());
        const int start = arcAngle(box, op.from);
        int span = arcAngle(box, op.to) - start;
        while (span <= 0)
            span += 360 * 16;
        painter.drawArc(box, start, span);
        break;
    }
    case PrintOpKind::Picture:
        painter.drawImage(op.rect, op.image());
        break;
    case PrintOpKind::Barcode:
        PaintBarcode(painter, op.barcode(), Qt::black, PrintFontFamily(QStringLiteral("Arial")));
        break;
    }
}

} // namespace

void ReplayPrintPage(QPainter &painter, const PrintPage &page, const QRect &clip,
                     PrintBackground background)
{
    painter.save();
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    Replay replay(painter, background);
    for (const PrintOp &op : page.ops) {
        if (clip.isValid() && !clip.intersects(op.bounds)) {
            replay.painted(op);
            continue;
        }
        // Straight lines and bars stay crisp, as on the Windows canvas; curves are smoothed.
        replay.setAntialiasing(op.kind == PrintOpKind::Ellipse || op.kind == PrintOpKind::Arc ||
                               op.kind == PrintOpKind::RoundRect);
        replayOp(replay, op);
        replay.painted(op);
    }
    painter.restore();
}
