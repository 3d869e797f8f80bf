#pragma once

#include <QByteArray>
#include <QString>

// The 8-bit code pages of files exchanged with Windows programs, through Qt's ICU codecs, and
// the one reading of a text file's bytes that every file reader goes through.
namespace TextEncoding {

enum class Codec { Utf8, Windows1252, Ibm865, Ibm850 };

// How readText read a file. Mixed: valid multi-byte UTF-8 sequences and bytes that are not
// UTF-8 in one file, which neither reading gives back whole: refused.
enum class Found { Utf8Bom, Utf16LE, Utf16BE, Utf8, CodePage, Mixed };

struct Decoded
{
    QString text; // empty when refused
    Found found = Found::Utf8;
    int badLine = 0; // Mixed: the 1-based line of the first byte that is not UTF-8

    bool refused() const { return found == Found::Mixed; }
    // Why a refused file cannot be read, in Norwegian, to follow "Kan ikke lese filen X: ".
    QString problem() const;
    // The whole message of a refused file: "Kan ikke lese filen X: <problem>. Ingenting er
    // lest inn."
    QString refusal(const QString &path) const;
};

// The one reading of a text file's bytes that every file reader goes through: a byte-order
// mark (UTF-8, UTF-16 LE or BE) decides and is dropped; without one, bytes that are valid
// UTF-8 are UTF-8, and a file with no multi-byte UTF-8 sequence at all is in the code page
// its kind names. A file holding both valid multi-byte sequences and bytes that are not UTF-8
// is refused: read whole in the code page its UTF-8 letters would be garbled, read as UTF-8
// its other bytes would be lost. Programs that write UTF-16 put the mark first, so a file
// without it is never taken for UTF-16: its NUL characters stay in the text for the reader
// to refuse.
Decoded readText(const QByteArray &bytes, Codec codePage);
// Valid UTF-8 as the decoder takes it (no overlong forms, surrogates or code points beyond
// U+10FFFF); stops at the first byte that is not.
bool isValidUtf8(const QByteArray &bytes);
// Whether a line of a file holds a NUL character (a field no column can take).
bool hasNul(const QString &line);

QString decode(const QByteArray &bytes, Codec codec);
// False in *lossless when a character has no place in the code page (it becomes "?").
QByteArray encode(const QString &text, Codec codec, bool *lossless = nullptr);
bool fitsWindows1252(const QString &text);

} // namespace TextEncoding
