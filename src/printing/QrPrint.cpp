/*
 * Takes the QR window's text and its three typed edits from the four globals and either rasterises
 * the code into a picture or prints copies of it in a grid. ReadQRPrintOptions turns the edits
 * into count, size and distance with floors and defaults, and QRTextUsable test-encodes the text.
 * QRCodeImage scales the encoder's bars to whole pixels, and PrintQRCodes spreads copies over rows
 * and pages. Both paths stop on text QRTextUsable rejects.
 */
#include "printing/QrPrint.h"

#include "platform/Barcode.h"
#include "printing/PrintEngine.h"

#include <QPainter>

#include <algorithm>
#include <cmath>

QString QRPrintText;
QString QRPrintSize;
QString QRPrintCount;
QString QRPrintDistance;

namespace {

constexpr int QuietModules = 4;

int wholeNumber(const QString &text, bool *ok)
{
    return text.trimmed().toInt(ok);
}

QString norwegianReason(const QString &zintText)
{
    // Only an encoder message containing "too long" gets a fixed sentence; any other is wrapped
    // with the encoder's own words.
    if (zintText.contains(QLatin1String("too long"), Qt::CaseInsensitive))
        return QStringLiteral("Teksten er for lang til å bli QR-kode.");
    return QStringLiteral("Teksten kan ikke bli QR-kode (%1).").arg(zintText);
}

} // namespace

QRPrintOptions ReadQRPrintOptions(const QString &size, const QString &count,
                                  const QString &distance)
{
    QRPrintOptions o;
    bool ok = false;
    o.count = wholeNumber(count, &ok);
    if (!ok)
        o.count = 1;
    // A count typed as 0 or below parses as a number but is raised to 1 here.
    o.count = std::max(o.count, 1);
    o.size = wholeNumber(size, &ok);
    // A size below the floor falls back to the default rather than to the floor: "5" gives 25, not
    // 8.
    if (!ok || o.size < 8)
        o.size = 25;
    o.distance = wholeNumber(distance, &ok);
    if (!ok || o.distance < 4)
        o.distance = 10;
    return o;
}

bool QRTextUsable(const QString &text, QString *reason)
{
    if (text.isEmpty()) {
        if (reason)
            *reason = QStringLiteral("Skriv inn teksten som skal bli QR-kode.");
        return false;
    }
    QString error;
    if (EncodeBarcode(BarcodeKind::QrCode, text, false, 0, &error).isEmpty()) {
        if (reason)
            *reason = norwegianReason(error);
        return false;
    }
    return true;
}

QImage QRCodeImage(const QString &text, int pixelsPerModule, QString *reason)
{
    if (!QRTextUsable(text, reason))
        return QImage();
    const BarcodeShapes shapes = EncodeBarcode(BarcodeKind::QrCode, text, false, 0);
    // A QR symbol is square; its bars are runs of modules one row high, so the lowest bar
    // height is the module.
    double module = shapes.size.height();
    for (const QRectF &r : shapes.bars)
        module = std::min(module, r.height());
    // Bar positions divided by the module give whole module units; for example, a width of 42 with
    // module 2 gives 21 modules, and at 4 pixels per module the side is (21 + 8) × 4 = 116 pixels.
    const int modules = int(std::lround(shapes.size.width() / module));
    const int ppm = std::max(pixelsPerModule, 1);
    const int side = (modules + 2 * QuietModules) * ppm;
    QImage image(side, side, QImage::Format_Grayscale8);
    image.fill(Qt::white);
    QPainter p(&image);
    for (const QRectF &r : shapes.bars) {
        const int x = int(std::lround(r.x() / module));
        const int y = int(std::lround(r.y() / module));
        const int w = int(std::lround(r.width() / module));
        const int h = int(std::lround(r.height() / module));
        p.fillRect((x + QuietModules) * ppm, (y + QuietModules) * ppm, w * ppm, h * ppm, Qt::black);
    }
    p.end();
    return image;
}

void PrintQRCodes()
{
    const QRPrintOptions o = ReadQRPrintOptions(QRPrintSize, QRPrintCount, QRPrintDistance);
    if (!QRTextUsable(QRPrintText, nullptr))
        return;
    const int pitch = o.size + o.distance;
    // A positive right or bottom print limit takes the place of the paper's size.
    const int paperWidth = PrintRightMM > 0 ? PrintRightMM : PaperWidthMM;
    const int paperHeight = PrintBottomMM > 0 ? PrintBottomMM : PaperHeightMM;
    // As many codes in a row, and rows on a page, as the paper holds; at least one.
    const int perRow = std::max(1, (paperWidth - o.distance / 2 - o.size) / pitch + 1);
    const int perPage = std::max(1, (paperHeight - o.distance / 2 - o.size) / pitch + 1);
    // The preview turns a page by moving the margins down its one long sheet.
    const int firstTop = PrintToMM(PrintMarginRect.Top);
    int pageOffset = 0;
    for (int i = 0; i < o.count; ++i) {
        // With 6 per row and 8 rows there are 48 per page, so copy 48 opens the second page at
        // slot 0.
        const int onPage = i % (perRow * perPage);
        if (i > 0 && onPage == 0) {
            PrintNewPage();
            // Later pages are placed by how far the top margin has moved since the first page.
            pageOffset = PrintToMM(PrintMarginRect.Top) - firstTop;
        }
        const int left = o.distance / 2 + (onPage % perRow) * pitch;
        const int top = pageOffset + o.distance / 2 + (onPage / perRow) * pitch;
        PrintBarcode(BarcodeKind::QrCode, QRPrintText, left, top, 0, o.size, o.size, false);
    }
}
