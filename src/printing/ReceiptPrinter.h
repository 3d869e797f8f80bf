#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QString>
#include <QStringList>

struct PrintRecording;

// The receipt printer without a driver. Debian has no driver for ESC/POS receipt printers:
// "SmallPrinterName" then names a device file (beginning with "/") or a CUPS queue without a
// driver ("Local Raw Printer"), and the pages the layout drew are sent as ESC/POS raster
// images, 8 dots per millimetre over the 72 mm the printer can reach.
namespace ReceiptPrinter {

constexpr int DotsPerMM = 8;
constexpr int WidthDots = 576;
// The page a receipt layout draws on: as long as an A4 sheet, so a receipt that breaks pages
// breaks where the drivers of such printers break it.
constexpr int PageHeightMM = 297;

// The printers the set-up offers: those of the spooler (CUPS), then the /dev/usb/lp* devices
// present.
QStringList printerChoices();

// A name beginning with "/" is a device file.
bool isDeviceName(const QString &name);

// The pages of a recording as black-and-white pictures (Format_Mono, 576 dots wide), each
// cut off below its lowest drawing; a page with no drawing gives an empty picture.
QList<QImage> rasterPages(const PrintRecording &recording);

// ESC @, then each page in "GS v 0" bands; with formFeed a feed and cut (GS V 66 0) after
// every page, else after the last one only.
QByteArray escPosStream(const QList<QImage> &pages, bool formFeed);

// The pages of an ESC/POS stream read back as pictures (a new page after each cut), for
// checking what a printer was sent; what is not a raster band or a cut is passed over.
QList<QImage> decodeEscPos(const QByteArray &stream);

// Writes the bytes to the device. Only a character device is written, opened write-only
// without creating or truncating anything.
Result writeToDevice(const QString &device, const QByteArray &bytes);

// Hands the bytes to the CUPS queue through "lp -d <queue> -o raw".
Result sendToRawQueue(const QString &queue, const QByteArray &bytes);

} // namespace ReceiptPrinter
