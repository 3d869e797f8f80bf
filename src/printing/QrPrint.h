#pragma once

#include <QImage>
#include <QString>

// The QR window's code and print: a text (UTF-8) becomes a QR code that prints as a run of
// equal codes or saves as a PNG picture.

// What the window hands the print: the text and the three edits as typed.
extern QString QRPrintText;
extern QString QRPrintSize;
extern QString QRPrintCount;
extern QString QRPrintDistance;

// The edits as the print reads them, in millimetres: count 1 when not a whole number, size
// 25 when not a number or below 8, distance 10 when not a number or below 4.
struct QRPrintOptions
{
    int count = 1;
    int size = 25;
    int distance = 10;
};
QRPrintOptions ReadQRPrintOptions(const QString &size, const QString &count,
                                  const QString &distance);

// Whether the text can become a QR code; otherwise *reason holds why, in Norwegian
// ("Skriv inn teksten som skal bli QR-kode." for no text).
bool QRTextUsable(const QString &text, QString *reason);
// The code with whole pixels per module and a quiet zone of four modules; null when the text
// cannot be encoded.
QImage QRCodeImage(const QString &text, int pixelsPerModule, QString *reason = nullptr);

// The print layout (installed by "Skriv ut"): codes in a row from d/2, d/2 with the distance
// between them, going on in the next row and on the next page where the paper ends.
void PrintQRCodes();
