#pragma once

#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>

class QPainter;

// Barcodes encoded by zint and kept as plain shapes, so that a symbol can be laid into any
// box on any QPainter: the printed page, the preview sheet, a card on screen.

enum class BarcodeKind { Code128, Gs1_128, Ean13, QrCode };

struct BarcodeText
{
    QPointF position; // on the baseline; x is the left, centre or right end by alignment
    double fontSize = 0; // pixel size of the font
    double width = 0; // width the text should not exceed, 0 for any
    int rotation = 0; // degrees clockwise: 0, 90, 180, 270
    Qt::Alignment alignment = Qt::AlignHCenter;
    QString text;
};

struct BarcodeDisc
{
    QRectF box;
    double ringWidth = 0; // 0 for a filled disc
    bool background = false;
};

struct BarcodeShapes
{
    QSizeF size; // the symbol with its text and quiet zones
    QList<QRectF> bars;
    QList<QRectF> backgroundBars; // bars in the background colour (cut-outs)
    QList<QPolygonF> hexagons;
    QList<BarcodeDisc> discs;
    QList<BarcodeText> texts;

    bool isEmpty() const { return bars.isEmpty() && hexagons.isEmpty() && discs.isEmpty(); }
    // The shapes stretched into the box; rotation was applied when encoding.
    BarcodeShapes fittedInto(const QRectF &box) const;
};

// Encodes the data; rotation is 0, 90, 180 or 270 degrees clockwise. On failure the shapes
// are empty and *error holds zint's reason.
BarcodeShapes EncodeBarcode(BarcodeKind kind, const QString &data, bool showText, int rotation,
                            QString *error = nullptr);

// Paints shapes (already fitted to their place) in the pen colour, with the font family for
// the human-readable text.
void PaintBarcode(QPainter &painter, const BarcodeShapes &shapes, const QColor &colour,
                  const QString &fontFamily);
