/*
 * Turns text into barcode geometry through zint's vector output and draws it with QPainter.
 * EncodeBarcode sets up a zint symbol for the chosen kind, encodes the UTF-8 bytes of the data,
 * and copies zint's rectangles, hexagons, circles and strings into a BarcodeShapes in zint's own
 * units. fittedInto scales those shapes into a target box, and PaintBarcode then draws the result.
 * The shape lists stay independent of any painter until painting.
 */
#include "platform/Barcode.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPen>

#include <zint.h>

#include <cmath>
#include <memory>

namespace {

// An enum value outside the four cases falls through to Code128.
int symbologyOf(BarcodeKind kind)
{
    switch (kind) {
    case BarcodeKind::Code128:
        return BARCODE_CODE128;
    case BarcodeKind::Gs1_128:
        return BARCODE_GS1_128;
    case BarcodeKind::Ean13:
        return BARCODE_EANX;
    case BarcodeKind::QrCode:
        return BARCODE_QRCODE;
    }
    return BARCODE_CODE128;
}

QPolygonF hexagon(double x, double y, double diameter, int rotation)
{
    // Six corners around the centre: r is the corner distance, half is r/2, and side is √3/2·r.
    // For a diameter of 2, r is 1, half is 0.5 and side is about 0.866.
    const double r = diameter / 2;
    const double half = r / 2;
    const double side = std::sqrt(3.0) / 2 * r;
    QPolygonF p;
    // At 90 or 270 there are corners at (x±r, y), giving flat top and bottom edges. Otherwise the
    // corners sit at (x, y±r), giving flat sides.
    if (rotation == 90 || rotation == 270) {
        p << QPointF(x + r, y) << QPointF(x + half, y + side) << QPointF(x - half, y + side)
          << QPointF(x - r, y) << QPointF(x - half, y - side) << QPointF(x + half, y - side);
    } else {
        p << QPointF(x, y + r) << QPointF(x + side, y + half) << QPointF(x + side, y - half)
          << QPointF(x, y - r) << QPointF(x - side, y - half) << QPointF(x - side, y + half);
    }
    return p;
}

// Lets the unique_ptr call ZBarcode_Delete on every return path, including the error returns.
struct SymbolDeleter
{
    void operator()(zint_symbol *s) const { ZBarcode_Delete(s); }
};

} // namespace

BarcodeShapes EncodeBarcode(BarcodeKind kind, const QString &data, bool showText, int rotation,
                            QString *error)
{
    BarcodeShapes shapes;
    std::unique_ptr<zint_symbol, SymbolDeleter> symbol(ZBarcode_Create());
    if (!symbol) {
        if (error)
            *error = QStringLiteral("zint: ingen minne");
        return shapes;
    }
    symbol->symbology = symbologyOf(kind);
    symbol->show_hrt = showText ? 1 : 0;
    // In GS1 mode zint checks and encodes the data as GS1 element strings. Every other kind gets
    // the plain UTF-8 bytes.
    symbol->input_mode = kind == BarcodeKind::Gs1_128 ? GS1_MODE : UNICODE_MODE;
    // QR codes carry their text as UTF-8, and say so (ECI 26), whatever letters it holds.
    if (kind == BarcodeKind::QrCode)
        symbol->eci = 26;
    const QByteArray bytes = data.toUtf8();
    int rc = ZBarcode_Encode(symbol.get(),
                             reinterpret_cast<const unsigned char *>(bytes.constData()),
                             int(bytes.size()));
    // zint returns values below ZINT_ERROR for success or warnings, so a warning still goes on to
    // build the vector.
    if (rc < ZINT_ERROR)
        rc = ZBarcode_Buffer_Vector(symbol.get(), rotation);
    // A missing vector counts as failure even without an error code, so the code below can rely on
    // v.
    if (rc >= ZINT_ERROR || !symbol->vector) {
        if (error)
            *error = QString::fromUtf8(symbol->errtxt);
        return shapes;
    }

    const zint_vector *v = symbol->vector;
    // The size includes whatever zint places around the bars, such as text and quiet zones, in
    // zint's units.
    shapes.size = QSizeF(v->width, v->height);
    for (const zint_vector_rect *r = v->rectangles; r; r = r->next) {
        const QRectF rect(r->x, r->y, r->width, r->height);
        // Colour 8 is white: the gaps zint cuts into filled areas.
        if (r->colour == 8)
            shapes.backgroundBars << rect;
        else
            shapes.bars << rect;
    }
    for (const zint_vector_hexagon *h = v->hexagons; h; h = h->next)
        shapes.hexagons << hexagon(h->x, h->y, h->diameter, h->rotation);
    for (const zint_vector_circle *c = v->circles; c; c = c->next) {
        BarcodeDisc d;
        // zint gives circles by their centre, which is turned into the bounding box that
        // drawEllipse takes.
        d.box = QRectF(c->x - c->diameter / 2, c->y - c->diameter / 2, c->diameter, c->diameter);
        d.ringWidth = c->width;
        // Any non-zero colour is taken as background and painted white.
        d.background = c->colour != 0;
        shapes.discs << d;
    }
    for (const zint_vector_string *s = v->strings; s; s = s->next) {
        BarcodeText t;
        t.position = QPointF(s->x, s->y);
        t.fontSize = s->fsize;
        t.width = s->width;
        t.rotation = s->rotation;
        // halign 1 is left, 2 is right, and any other value is centred.
        t.alignment = s->halign == 1 ? Qt::AlignLeft
                : s->halign == 2     ? Qt::AlignRight
                                     : Qt::AlignHCenter;
        // length is taken as a byte count of zint's UTF-8 text, so the text need not be
        // terminated.
        t.text = QString::fromUtf8(reinterpret_cast<const char *>(s->text), s->length);
        shapes.texts << t;
    }
    return shapes;
}

BarcodeShapes BarcodeShapes::fittedInto(const QRectF &box) const
{
    BarcodeShapes out;
    out.size = box.size();
    // A zero-sized symbol yields a BarcodeShapes with only the box size set and no shapes.
    if (size.width() <= 0 || size.height() <= 0)
        return out;
    // x and y are scaled separately, so the aspect ratio is not kept. A 100×50 symbol in the box
    // (10, 20, 200, 50) gets sx = 2 and sy = 1, and a bar at (5, 0, 2, 50) becomes (20, 20, 4,
    // 50).
    const double sx = box.width() / size.width();
    const double sy = box.height() / size.height();
    const auto mapPoint = [&](const QPointF &p) {
        return QPointF(box.x() + p.x() * sx, box.y() + p.y() * sy);
    };
    const auto mapRect = [&](const QRectF &r) {
        return QRectF(mapPoint(r.topLeft()), QSizeF(r.width() * sx, r.height() * sy));
    };
    for (const QRectF &r : bars)
        out.bars << mapRect(r);
    for (const QRectF &r : backgroundBars)
        out.backgroundBars << mapRect(r);
    for (const QPolygonF &h : hexagons) {
        QPolygonF m;
        for (const QPointF &p : h)
            m << mapPoint(p);
        out.hexagons << m;
    }
    for (const BarcodeDisc &d : discs) {
        BarcodeDisc m = d;
        m.box = mapRect(d.box);
        // The smaller factor keeps a ring from thickening past the shorter side of its stretched
        // box.
        m.ringWidth = d.ringWidth * std::min(sx, sy);
        out.discs << m;
    }
    for (const BarcodeText &t : texts) {
        BarcodeText m = t;
        const bool upright = t.rotation == 0 || t.rotation == 180;
        m.position = mapPoint(t.position);
        // For upright text the font height runs along y and the width along x. At 90 or 270 the
        // two swap, so each gets the other factor.
        m.fontSize = t.fontSize * (upright ? sy : sx);
        m.width = t.width * (upright ? sx : sy);
        out.texts << m;
    }
    return out;
}

void PaintBarcode(QPainter &painter, const BarcodeShapes &shapes, const QColor &colour,
                  const QString &fontFamily)
{
    painter.save();
    // With no pen, the shapes are filled without an outline that would widen them.
    painter.setPen(Qt::NoPen);
    painter.setBrush(colour);
    for (const QRectF &r : shapes.bars)
        painter.drawRect(r);
    for (const QPolygonF &h : shapes.hexagons)
        painter.drawPolygon(h);
    // The white cut-outs are painted after the bars, so they land on top of them.
    painter.setBrush(Qt::white);
    for (const QRectF &r : shapes.backgroundBars)
        painter.drawRect(r);
    for (const BarcodeDisc &d : shapes.discs) {
        const QColor c = d.background ? QColor(Qt::white) : colour;
        // A ring is drawn with a pen of its width and no fill. A filled disc takes the opposite
        // setup.
        if (d.ringWidth > 0) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(c, d.ringWidth));
        } else {
            painter.setPen(Qt::NoPen);
            painter.setBrush(c);
        }
        painter.drawEllipse(d.box);
    }

    // Also undoes any ring pen left over from the disc loop.
    painter.setPen(colour);
    for (const BarcodeText &t : shapes.texts) {
        QFont font(fontFamily);
        // The size is rounded and kept at 1 or more, because setPixelSize needs a positive value.
        font.setPixelSize(std::max(1, int(std::lround(t.fontSize))));
        // Measured against the painter's device, so the width matches what will actually be drawn.
        const QFontMetricsF fm(font, painter.device());
        const double w = fm.horizontalAdvance(t.text);
        // Squeeze a text wider than zint allows rather than let it run over the bars' ends.
        const double squeeze = t.width > 0 && w > t.width ? t.width / w : 1.0;
        // x shifts the baseline start so that position marks the centre or the right end. With
        // t.width 80 and a measured w of 100, squeeze is 0.8, and centred text starts at -40.
        double x = 0;
        if (t.alignment & Qt::AlignHCenter)
            x = -w * squeeze / 2;
        else if (t.alignment & Qt::AlignRight)
            x = -w * squeeze;
        painter.save();
        // Order matters: the text moves to its anchor, then rotates about it, then shifts along
        // the rotated baseline, and only then narrows horizontally.
        painter.translate(t.position);
        painter.rotate(t.rotation);
        painter.translate(x, 0);
        painter.scale(squeeze, 1);
        painter.setFont(font);
        painter.drawText(QPointF(0, 0), t.text);
        painter.restore();
    }
    // Restores the caller's pen, brush and font.
    painter.restore();
}
