#pragma once

#include <QByteArray>
#include <QString>

// The 8-bit code pages of files exchanged with Windows programs, through Qt's ICU codecs.
namespace TextEncoding {

enum class Codec { Utf8, Windows1252, Ibm865, Ibm850 };

QString decode(const QByteArray &bytes, Codec codec);
// False in *lossless when a character has no place in the code page (it becomes "?").
QByteArray encode(const QString &text, Codec codec, bool *lossless = nullptr);
// UTF-8 (a byte-order mark skipped) when the bytes are valid UTF-8, else Windows-1252.
QString decodeUtf8OrWindows1252(const QByteArray &bytes, bool *wasWindows1252 = nullptr);
bool fitsWindows1252(const QString &text);

} // namespace TextEncoding
