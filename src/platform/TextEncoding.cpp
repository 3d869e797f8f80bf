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

QString decodeUtf8OrWindows1252(const QByteArray &bytes, bool *wasWindows1252)
{
    QByteArray data = bytes;
    if (data.startsWith("\xEF\xBB\xBF"))
        data.remove(0, 3);
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8.decode(data);
    if (!utf8.hasError()) {
        if (wasWindows1252)
            *wasWindows1252 = false;
        return text;
    }
    if (wasWindows1252)
        *wasWindows1252 = true;
    return decode(data, Codec::Windows1252);
}

bool fitsWindows1252(const QString &text)
{
    bool ok = true;
    encode(text, Codec::Windows1252, &ok);
    return ok;
}

} // namespace TextEncoding
