/*
 * Writes one XML file at a time through a single QFile held here, with XmlFileName, XmlRootName,
 * XmlCurrentElement and XmlDepth as shared state. XmlOpen must come first: it creates or truncates
 * the file and writes the declaration, an optional style-sheet instruction and the root start tag.
 * XmlStartElement, XmlWriteElement and the typed writers then each add one UTF-8 line ending in
 * CRLF, indented by XmlDepth, and XmlEndElement closes what XmlStartElement opened. XmlClose
 * writes the root end tag and closes the file. Writing with no open file, or a short write, throws
 * std::runtime_error; open and close failures are shown to the user through XmlError.
 */
#include "core/XmlWriter.h"

#include "platform/Prompt.h"

#include <QFile>
#include <QFileInfo>

#include <memory>
#include <stdexcept>

QString XmlFileName;
QString XmlRootName;
QString XmlCurrentElement;
int XmlDepth = 0;

namespace {

std::unique_ptr<QFile> g_file;

struct LetterPair
{
    const char16_t *letter;
    const char16_t *pair;
};

// Each letter's UTF-8 bytes read as Windows-1252 text.
const LetterPair letterPairs[] = {
        {u"æ", u"Ã¦"}, {u"ø", u"Ã¸"}, {u"å", u"Ã¥"}, {u"Æ", u"Ã†"}, {u"Ø", u"Ã˜"}, {u"Å", u"Ã…"},
};

// Every line of the file goes through here, so the CRLF ending and the open-file check hold for
// all output.
void writeLine(const QString &line)
{
    if (!g_file || !g_file->isOpen())
        throw std::runtime_error("XML: ingen fil er åpen");
    const QByteArray bytes = line.toUtf8() + "\r\n";
    if (g_file->write(bytes) != bytes.size())
        throw std::runtime_error(
                QString(QStringLiteral("XML: feil under skriving til ") + XmlFileName)
                        .toStdString());
}

} // namespace

// Quotes are escaped only for attributes, so a"b becomes a&quot;b in the style-sheet href but
// stays a"b as element text.
QString XmlEscape(const QString &text, bool forAttribute)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += forAttribute ? QLatin1String("&quot;") : QLatin1String("\"");
            break;
        case '\'':
            out += forAttribute ? QLatin1String("&apos;") : QLatin1String("'");
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool XmlOpen(const QString &path, const QString &rootName, const QString &styleSheet)
{
    // The absolute path is stored so a later write error names the full file.
    XmlFileName = QFileInfo(path).absoluteFilePath();
    g_file = std::make_unique<QFile>(XmlFileName);
    if (!g_file->open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        // Leaves no closed QFile behind, so writeLine throws rather than writing after a failed
        // open.
        g_file.reset();
        XmlError(7002, QStringLiteral("Kan ikke lage ") + path);
        return false;
    }
    XmlRootName = rootName;
    writeLine(QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>"));
    if (!styleSheet.isEmpty())
        writeLine(QStringLiteral("<?xml-stylesheet href=\"") + XmlEscape(styleSheet, true) +
                  QStringLiteral("\" type=\"text/css\" ?>"));
    writeLine(QLatin1Char('<') + rootName + QLatin1Char('>'));
    return true;
}

QString XmlIndent()
{
    // Root children sit one tab in: depth 0 gives one tab, and after one XmlStartElement depth 1
    // gives two. qMax keeps a negative depth, from more ends than starts, at zero tabs.
    return QString(qMax(0, XmlDepth + 1), QLatin1Char('\t'));
}

int XmlStartElement(const QString &name)
{
    writeLine(XmlIndent() + QLatin1Char('<') + name + QLatin1Char('>'));
    XmlCurrentElement = name;
    ++XmlDepth;
    return 0;
}

int XmlWriteElement(const QString &name, const QString &value)
{
    // Pairs are turned back into their letters before escaping, so a value like that comes out as
    // the letter in UTF-8.
    const QString v = XmlEscape(Utf8PairsToLetters(value));
    writeLine(XmlIndent() + QLatin1Char('<') + name + QLatin1Char('>') + v + QStringLiteral("</") +
              name + QLatin1Char('>'));
    return 0;
}

int XmlWriteInt(const QString &name, qint64 value)
{
    return XmlWriteElement(name, QString::number(value));
}

int XmlWriteByte(const QString &name, int value)
{
    // Clamped to 0..255, so 300 is written as 255 and -5 as 0.
    return XmlWriteElement(name, QString::number(qBound(0, value, 255)));
}

int XmlWriteBool(const QString &name, bool value)
{
    return XmlWriteByte(name, value ? 1 : 0);
}

int XmlEndElement(const QString &name)
{
    // Decremented first, so the end tag gets the same indent as its start tag.
    --XmlDepth;
    // An empty name closes the element last started by XmlStartElement; the name is cleared
    // afterwards.
    const QString n = name.isEmpty() ? XmlCurrentElement : name;
    writeLine(XmlIndent() + QStringLiteral("</") + n + QLatin1Char('>'));
    XmlCurrentElement.clear();
    return 0;
}

bool XmlClose()
{
    // The root end tag is written only when a file is still open and a root name was set.
    if (!XmlRootName.isEmpty() && g_file && g_file->isOpen())
        writeLine(QStringLiteral("</") + XmlRootName + QLatin1Char('>'));
    bool ok = true;
    if (g_file) {
        ok = g_file->flush();
        g_file->close();
        // Checked after close so that an error raised while closing is reported as well as a
        // failed flush.
        ok = ok && g_file->error() == QFileDevice::NoError;
        g_file.reset();
    }
    if (!ok)
        XmlError(7004, QStringLiteral("Feil under lukking av fil"));
    return true;
}

void XmlError(int code, const QString &text)
{
    Prompt::error(QStringLiteral("XML: ") + QString::number(code) + QLatin1Char(' ') + text,
                  QString());
}

QString Utf8PairsToLetters(const QString &text)
{
    QString s = text;
    // Pairs are replaced in table order, each occurrence by its letter.
    for (const LetterPair &p : letterPairs) {
        const QString pair = QString::fromUtf16(p.pair);
        const QString letter = QString::fromUtf16(p.letter);
        while (s.contains(pair))
            s.replace(pair, letter);
    }
    return s;
}

QString LettersToUtf8Pairs(const QString &text)
{
    QString s = text;
    for (const LetterPair &p : letterPairs)
        s.replace(QString::fromUtf16(p.letter), QString::fromUtf16(p.pair));
    return s;
}
