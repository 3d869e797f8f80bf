#pragma once

#include <QByteArray>
#include <QString>

// The 8-bit code pages of files exchanged with Windows programs, through Qt's ICU codecs, and
// the one reading of a text file's bytes that every file reader goes through.
namespace TextEncoding {

enum class Codec { Utf8, Windows1252, Ibm865, Ibm850 };

// How decodeText read a file.
enum class Found { Utf8Bom, Utf16LE, Utf16BE, Utf8, CodePage };

// A text file's bytes as text: a byte-order mark (UTF-8, UTF-16 LE or BE) decides and is
// dropped; without one, bytes that are valid UTF-8 are UTF-8, any others the file's code page.
// Programs that write UTF-16 put the mark first, so a file without it is never taken for
// UTF-16: its NUL characters stay in the text for the reader to refuse.
QString decodeText(const QByteArray &bytes, Codec codePage, Found *found = nullptr);
// Valid UTF-8 as the decoder takes it (no overlong forms, surrogates or code points beyond
// U+10FFFF); stops at the first byte that is not.
bool isValidUtf8(const QByteArray &bytes);
// Whether a line of a file holds a NUL character (a field no column can take).
bool hasNul(const QString &line);

QString decode(const QByteArray &bytes, Codec codec);
// False in *lossless when a character has no place in the code page (it becomes "?").
QByteArray encode(const QString &text, Codec codec, bool *lossless = nullptr);
// decodeText with Windows-1252 as the code page; *wasWindows1252 tells whether it was used.
QString decodeUtf8OrWindows1252(const QByteArray &bytes, bool *wasWindows1252 = nullptr);
bool fitsWindows1252(const QString &text);

} // namespace TextEncoding
