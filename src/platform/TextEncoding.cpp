#include "platform/TextEncoding.h"

#include <QStringDecoder>
#include <QStringEncoder>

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

// Stops at the first byte that is not UTF-8 (a code-page file gives itself away early),
// and refuses what the decoder would replace: overlong forms, surrogates, beyond U+10FFFF.
bool isValidUtf8(const QByteArray &bytes)
{
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.constData());
    const auto *end = p + bytes.size();
    while (p < end) {
        const unsigned char c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        unsigned char low = 0x80, high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            if (c == 0xE0)
                low = 0xA0;
            else if (c == 0xED)
                high = 0x9F;
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            if (c == 0xF0)
                low = 0x90;
            else if (c == 0xF4)
                high = 0x8F;
        } else {
            return false;
        }
        if (end - p <= more)
            return false;
        if (p[1] < low || p[1] > high)
            return false;
        for (int i = 2; i <= more; ++i) {
            if (p[i] < 0x80 || p[i] > 0xBF)
                return false;
        }
        p += more + 1;
    }
    return true;
}

QString decodeText(const QByteArray &bytes, Codec codePage, Found *found)
{
    Found how = Found::Utf8;
    QString text;
    if (bytes.startsWith("\xEF\xBB\xBF")) {
        how = Found::Utf8Bom;
        text = QString::fromUtf8(bytes.constData() + 3, bytes.size() - 3);
    } else if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF")) {
        const bool little = bytes.startsWith("\xFF\xFE");
        how = little ? Found::Utf16LE : Found::Utf16BE;
        QStringDecoder utf16(little ? QStringConverter::Utf16LE : QStringConverter::Utf16BE,
                             QStringConverter::Flag::Stateless);
        text = utf16.decode(QByteArrayView(bytes).sliced(2));
    } else if (isValidUtf8(bytes)) {
        text = QString::fromUtf8(bytes);
    } else {
        how = Found::CodePage;
        text = decode(bytes, codePage);
    }
    if (found)
        *found = how;
    return text;
}

bool hasNul(const QString &line)
{
    return line.contains(QChar(u'\0'));
}

QString decodeUtf8OrWindows1252(const QByteArray &bytes, bool *wasWindows1252)
{
    Found found = Found::Utf8;
    const QString text = decodeText(bytes, Codec::Windows1252, &found);
    if (wasWindows1252)
        *wasWindows1252 = found == Found::CodePage;
    return text;
}

bool fitsWindows1252(const QString &text)
{
    bool ok = true;
    encode(text, Codec::Windows1252, &ok);
    return ok;
}

} // namespace TextEncoding
