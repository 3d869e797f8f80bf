#include "platform/TextEncoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>

namespace TextEncoding {

static const char *codecName(Codec codec)
{
    switch (codec) {
    case Codec::Utf8:
        return "UTF-8";
    case Codec::Windows1252:
        return "windows-1252";
    case Codec::Ibm865:
        return "IBM865";
    case Codec::Ibm850:
        return "IBM850";
    }
    return "UTF-8";
}

QString decode(const QByteArray &bytes, Codec codec)
{
    if (codec == Codec::Utf8)
        return QString::fromUtf8(bytes);
    QStringDecoder d(codecName(codec));
    if (!d.isValid())
        return QString::fromLatin1(bytes);
    return d.decode(bytes);
}

QByteArray encode(const QString &text, Codec codec, bool *lossless)
{
    if (codec == Codec::Utf8) {
        if (lossless)
            *lossless = true;
        return text.toUtf8();
    }
    QStringEncoder e(codecName(codec), QStringEncoder::Flag::Stateless);
    if (!e.isValid()) {
        if (lossless)
            *lossless = false;
        return text.toLatin1();
    }
    QByteArray out = e.encode(text);
    if (lossless)
        *lossless = !e.hasError();
    return out;
}

namespace {

// The length of the valid UTF-8 sequence at p, 0 when there is none: the decoder replaces
// overlong forms, surrogates and code points beyond U+10FFFF, so they are no UTF-8 here.
int sequenceLength(const uchar *p, const uchar *end)
{
    const uchar lead = p[0];
    int n = 0;
    uchar low = 0x80;
    uchar high = 0xBF;
    if (lead >= 0xC2 && lead <= 0xDF) {
        n = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        n = 3;
        if (lead == 0xE0)
            low = 0xA0;
        else if (lead == 0xED)
            high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        n = 4;
        if (lead == 0xF0)
            low = 0x90;
        else if (lead == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (end - p < n || p[1] < low || p[1] > high)
        return 0;
    for (int i = 2; i < n; ++i) {
        if (p[i] < 0x80 || p[i] > 0xBF)
            return 0;
    }
    return n;
}

struct Scan
{
    const uchar *firstBad = nullptr; // the first byte that is not UTF-8
    bool multiByte = false; // a valid multi-byte sequence was seen
};

// Stops as soon as the answer is known: at the first bad byte when a multi-byte sequence
// came before it (or when stopAtBad), else at the first multi-byte sequence after one.
Scan scanUtf8(const uchar *p, const uchar *end, bool stopAtBad)
{
    Scan s;
    while (p < end && !(s.firstBad && (s.multiByte || stopAtBad))) {
        // Text files are mostly ASCII: eight bytes at a time.
        if (end - p >= 8) {
            quint64 chunk;
            std::memcpy(&chunk, p, 8);
            if ((chunk & 0x8080808080808080ULL) == 0) {
                p += 8;
                continue;
            }
        }
        if (*p < 0x80) {
            ++p;
        } else if (const int n = sequenceLength(p, end)) {
            s.multiByte = true;
            p += n;
        } else {
            if (!s.firstBad)
                s.firstBad = p;
            ++p;
        }
    }
    return s;
}

} // namespace

bool isValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.constData());
    return !scanUtf8(p, p + bytes.size(), true).firstBad;
}

QString Decoded::problem() const
{
    if (!refused())
        return QString();
    return QStringLiteral("den har både UTF-8-tegn og tegn som ikke er UTF-8 (det første på "
                          "linje %1), og kan ikke leses uten at teksten blir feil")
            .arg(badLine);
}

QString Decoded::refusal(const QString &path) const
{
    return QStringLiteral("Kan ikke lese filen %1: %2. Ingenting er lest inn.")
            .arg(path, problem());
}

Decoded readText(const QByteArray &bytes, Codec codePage)
{
    Decoded d;
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        d.found = little ? Found::Utf16LE : Found::Utf16BE;
        QStringDecoder utf16(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                             QStringConverter::Flag::Stateless);
        d.text = utf16.decode(QByteArrayView(bytes).sliced(2));
        return d;
    }
    const qsizetype bom = bytes.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    const auto *begin = reinterpret_cast<const uchar *>(bytes.constData()) + bom;
    const auto *end = reinterpret_cast<const uchar *>(bytes.constData()) + bytes.size();
    const Scan scan = scanUtf8(begin, end, false);
    const QByteArrayView body(reinterpret_cast<const char *>(begin), end - begin);
    // A byte-order mark says UTF-8 as plainly as any letter.
    if (scan.firstBad && (scan.multiByte || bom > 0)) {
        d.found = Found::Mixed;
        d.badLine = 1 + int(std::count(begin, scan.firstBad, uchar('\n')));
    } else if (scan.firstBad) {
        d.found = Found::CodePage;
        d.text = decode(body.toByteArray(), codePage);
    } else {
        d.found = bom > 0 ? Found::Utf8Bom : Found::Utf8;
        d.text = QString::fromUtf8(body);
    }
    return d;
}

bool hasNul(const QString &line)
{
    return line.contains(QChar(u'\0'));
}

bool fitsWindows1252(const QString &text)
{
    bool ok = true;
    encode(text, Codec::Windows1252, &ok);
    return ok;
}

} // namespace TextEncoding
