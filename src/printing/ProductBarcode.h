#pragma once

#include "platform/Barcode.h"

#include <QString>
#include <QStringList>

// The barcode of a product's EAN, as the product card shows it and the product prints print
// it: GS1-128 when the EAN is written with application identifiers ("(01)07012345678900" or
// "[01]07012345678900"), else Code 128 of its text. GS1 data without identifiers is refused
// by the encoder, so plain EAN texts must not go that way.
struct ProductBarcodeData
{
    BarcodeKind kind = BarcodeKind::Code128;
    QString data; // as the encoder takes it
};
ProductBarcodeData ProductEanBarcode(const QString &ean);

// Encoded for drawing; empty shapes (and *error) when the text cannot be encoded or is empty.
BarcodeShapes EncodeProductEan(const QString &ean, bool showText, int rotation,
                               QString *error = nullptr);

// The EAN a product is given from its code: the code itself, as its barcode draws it; empty
// when the code cannot be drawn (empty, or holding characters Code 128 cannot hold).
QString ProductEanFromCode(const QString &productCode);
// The one message naming the codes that got no EAN because they cannot be drawn.
QString NoEanForCodesText(const QStringList &productCodes);
