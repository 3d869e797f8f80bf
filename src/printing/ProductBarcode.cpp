/*
 * Turns a product's EAN text into barcode data: a text opening with a round or square bracket goes
 * to GS1-128 with its round brackets made square, and any other text goes to Code 128 as trimmed.
 * ProductEanFromCode runs a trial encode to decide whether a product code can serve as its own
 * EAN.
 */
#include "printing/ProductBarcode.h"

ProductBarcodeData ProductEanBarcode(const QString &ean)
{
    const QString text = ean.trimmed();
    ProductBarcodeData code;
    if (text.startsWith(QLatin1Char('(')) || text.startsWith(QLatin1Char('['))) {
        // The encoder reads identifiers in square brackets; people write them in round ones.
        QString data = text;
        data.replace(QLatin1Char('('), QLatin1Char('['));
        data.replace(QLatin1Char(')'), QLatin1Char(']'));
        code.kind = BarcodeKind::Gs1_128;
        code.data = data;
    } else {
        code.kind = BarcodeKind::Code128;
        code.data = text;
    }
    return code;
}

BarcodeShapes EncodeProductEan(const QString &ean, bool showText, int rotation, QString *error)
{
    const ProductBarcodeData code = ProductEanBarcode(ean);
    // A text of only spaces trims to empty and stops here with "ingen EAN" without reaching the
    // encoder.
    if (code.data.isEmpty()) {
        if (error)
            *error = QStringLiteral("ingen EAN");
        return BarcodeShapes();
    }
    return EncodeBarcode(code.kind, code.data, showText, rotation, error);
}

QString ProductEanFromCode(const QString &productCode)
{
    // The trial encode draws no text and no rotation, and its shapes are thrown away: only whether
    // they are empty counts.
    if (productCode.trimmed().isEmpty() || EncodeProductEan(productCode, false, 0).isEmpty())
        return QString();
    return productCode;
}

QString NoEanForCodesText(const QStringList &productCodes)
{
    return QStringLiteral("Disse varenumrene kan ikke skrives som strekkode og fikk ikke "
                          "EAN-nummer:\n") +
            productCodes.join(QLatin1Char('\n'));
}
