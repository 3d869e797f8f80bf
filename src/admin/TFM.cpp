/*
 * Builds and takes apart TFM marking codes, and keeps the picking lists as text files. TfmCode
 * joins the chosen fields with "+", "=", ".", "-", using TfmLocationCode and TfmProductCode to cut
 * each drop-down text down to its code. ParseTfmListEntry splits a stored "code,text" entry back
 * at the same separators through takeBefore. The list files live under TfmFolder:
 * WriteMissingTfmLists fills any missing file from TfmDefaultLines, ReadTfmLines decodes them with
 * Windows-1252 as the code page, and WriteTfmLines writes UTF-8. TfmNarrow, TfmFind and
 * TfmAlignIndex work on lines already read, for narrowing, searching and choosing a drop-down
 * item.
 */
#include "admin/TFM.h"

#include "core/SettingsStore.h"
#include "platform/TextEncoding.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// Takes the part of s before sep and leaves the rest in s; without sep the part is empty.
QString takeBefore(QString &s, QChar sep)
{
    // Example: s = "B1=223.01-AB01T" with '=' gives "B1" and leaves "223.01-AB01T". Without the
    // separator, s stays whole, so the next call searches the same text.
    const int at = s.indexOf(sep);
    if (at < 0)
        return QString();
    const QString part = s.left(at);
    // at + 1 removes the separator too, so the next search starts on the following field.
    s.remove(0, at + 1);
    return part;
}

} // namespace

QString TfmLocationCode(const QString &location)
{
    // "B1 BYGG 1" gives "B1" and "LHT1 LEILIGHET 1" gives "LHT1", so codes of any length work.
    const int blank = location.indexOf(QLatin1Char(' '));
    return blank < 0 ? location : location.left(blank);
}

QString TfmProductCode(const QString &product)
{
    QString code = product.left(2);
    // "AB Bjelker" gives "AB"; a line such as "X Y" gives "X " and is cut to "X". A one-character
    // or empty product is returned as it is.
    if (code.size() == 2 && code.at(1) == QLatin1Char(' '))
        code.chop(1);
    return code;
}

QString TfmCode(const TfmFields &f)
{
    // Example: "B1 BYGG 1", "223 Bjelker", "01", "AB Bjelker…", "01" and typeUnique give
    // "+B1=223.01-AB01T". The system is cut to three characters whatever follows them; without
    // typeUnique the identity is added as typed.
    return QLatin1Char('+') + TfmLocationCode(f.location) + QLatin1Char('=') + f.system.left(3) +
            QLatin1Char('.') + f.runningNumber + QLatin1Char('-') + TfmProductCode(f.product) +
            f.typeNumber + (f.typeUnique ? QStringLiteral("T") : f.identity);
}

QString TfmRaiseNumber(const QString &text)
{
    if (text.isEmpty())
        return text;
    // Only ASCII digits pass. isDigit alone would also accept digits of other scripts, which lie
    // above '9'. A sign or a blank returns the text unchanged.
    for (const QChar c : text)
        if (!c.isDigit() || c.unicode() > '9')
            return text;
    bool ok = false;
    const qulonglong value = text.toULongLong(&ok);
    // Fails for numbers too large for 64 bits; the text then comes back unchanged.
    if (!ok)
        return text;
    // rightJustified pads but never cuts, so "0099" gives "0100" and "99" grows to "100".
    return QString::number(value + 1).rightJustified(text.size(), QLatin1Char('0'));
}

TfmListEntry ParseTfmListEntry(const QString &entry)
{
    TfmListEntry e;
    // Only the first comma splits, so the text may itself hold commas.
    const int comma = entry.indexOf(QLatin1Char(','));
    e.code = comma < 0 ? entry : entry.left(comma);
    e.text = comma < 0 ? QString() : entry.mid(comma + 1);
    // The first character is dropped unchecked as the "+". Trace: "+B1=223.01-AB01T,Bjelke" gives
    // location "B1", system "223", number "01", product "AB", typeNumber "01T", text "Bjelke".
    QString rest = e.code.mid(1);
    e.location = takeBefore(rest, QLatin1Char('='));
    e.system = takeBefore(rest, QLatin1Char('.'));
    e.runningNumber = takeBefore(rest, QLatin1Char('-'));
    e.product = rest.left(2);
    e.typeNumber = rest.mid(2);
    return e;
}

QString TfmListEntryText(const QString &code, const QString &text)
{
    return code + QLatin1Char(',') + text;
}

QString TfmListFileName(TfmList list)
{
    switch (list) {
    case TfmList::Location:
        return QStringLiteral("tfm-lokalisering.txt");
    case TfmList::SystemGroup:
        return QStringLiteral("tfm-systemgruppe.txt");
    case TfmList::System:
        return QStringLiteral("tfm-system.txt");
    case TfmList::Product:
        return QStringLiteral("tfm-produkt.txt");
    case TfmList::Text:
        // Text, and any value outside the enum, reaches the return after the switch, so every path
        // returns a name.
        break;
    }
    return QStringLiteral("tfm-tekst.txt");
}

QStringList TfmDefaultLines(TfmList list)
{
    // The published lists are longer; users complete these with the list-edit buttons.
    switch (list) {
    case TfmList::Location:
        return {QStringLiteral("B1 BYGG 1"),       QStringLiteral("B2 BYGG 2"),
                QStringLiteral("HA HALL A"),       QStringLiteral("HB HALL B"),
                QStringLiteral("S1 SONE 1"),       QStringLiteral("S2 SONE 2"),
                QStringLiteral("K1 KAI 1"),        QStringLiteral("K2 KAI 2"),
                QStringLiteral("LHT1 LEILIGHET 1")};
    case TfmList::SystemGroup:
        return {QStringLiteral("21. GRUNN OG FUNDAMENT"),
                QStringLiteral("22. RÅBYGG"),
                QStringLiteral("31. SANITÆR"),
                QStringLiteral("44. LYS"),
                QStringLiteral("62. HEISER"),
                QStringLiteral("78. VANN OG AVLØP (VA-SYSTEMER)"),
                QStringLiteral("90. LEDIG")};
    case TfmList::System:
        return {QStringLiteral("210 Grunn og fundamenter, generelt"),
                QStringLiteral("213 Gulv på grunn. Spunting, pæling"),
                QStringLiteral("214 Fundamenter"), QStringLiteral("223 Bjelker"),
                QStringLiteral("799 Spesialsystem")};
    case TfmList::Product:
        return {QStringLiteral("AB Bjelker, Drager, Dip, Bæring"),
                QStringLiteral("AE Elementer Monteringsferdige, Prefabrikerte elementer")};
    case TfmList::Text:
        break;
    }
    return {QStringLiteral("EKSEMPELTEKST, TRYKK PÅ KNAPPEN TIL VENSTRE FOR Å REDIGERE LISTEN")};
}

QStringList TfmMainSystemGroups()
{
    return {QStringLiteral("1. LEDIG"),
            QStringLiteral("2. BYGNING"),
            QStringLiteral("3. VVS"),
            QStringLiteral("4. ELKRAFT"),
            QStringLiteral("5. TELE OG AUTOMATISERING"),
            QStringLiteral("6. ANDRE INSTALLASJONER"),
            QStringLiteral("7. UTENDØRS"),
            QStringLiteral("9. PROSESSYSTEM FOR BEDRIFTEN")};
}

QStringList TfmProductClasses()
{
    return {QStringLiteral("A. BÆRENDE / ROMDANNENDE"),
            QStringLiteral("B. INNEBYGGENDE"),
            QStringLiteral("C. KOMPLETERENDE"),
            QStringLiteral("D. ÅPNENDE"),
            QStringLiteral("E. BEKLEDENDE"),
            QStringLiteral("F. INNREDENDE VEGGFAST"),
            QStringLiteral("G. MØBLERENDE / UTSTYR / INVENTAR"),
            QStringLiteral("H. HJELPENDE (MOBILT)"),
            QStringLiteral("I. PRODUSERENDE"),
            QStringLiteral("J. FORSTERKENDE"),
            QStringLiteral("K. OVERFØRENDE / TRANSPORTERENDE"),
            QStringLiteral("L. OMFORMENDE / VEKSLENDE"),
            QStringLiteral("M. FILTRERENDE / RENSENDE"),
            QStringLiteral("N. LAGRENDE"),
            QStringLiteral("O. PROSESSERENDE"),
            QStringLiteral("Q. VERNENDE / DEMPENDE"),
            QStringLiteral("R. REGISTRERENDE"),
            QStringLiteral("S. STENGENDE / REGULERENDE"),
            QStringLiteral("U. UTTAKENDE"),
            QStringLiteral("V. UTVENDIG"),
            QStringLiteral("X. EL.PRODUKTER"),
            QStringLiteral("Y. SPESIELT"),
            QStringLiteral("Z. SPESIELLE PROSESSUTSTYR FOR VIRKSOMHETEN")};
}

QString TfmFolder()
{
    return pluventopath(QStringLiteral("data/tfm"));
}

QString TfmListPath(TfmList list)
{
    // Plain joining; the separator is the closing "/" that TfmFolder supplies.
    return TfmFolder() + TfmListFileName(list);
}

bool ReadTfmLines(const QString &path, QStringList *lines)
{
    // Cleared first, so every failing return leaves the list empty.
    lines->clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const TextEncoding::Decoded d =
            TextEncoding::readText(file.readAll(), TextEncoding::Codec::Windows1252);
    if (d.refused())
        return false;
    // Splitting on '\n' and trimming also removes the '\r' of CRLF files.
    for (QString line : d.text.split(QLatin1Char('\n'))) {
        line = line.trimmed();
        if (!line.isEmpty())
            lines->append(line);
    }
    return true;
}

bool WriteTfmLines(const QString &path, const QStringList &lines)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old list in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    for (const QString &line : lines) {
        file.write(line.toUtf8());
        file.write("\n");
    }
    return file.commit();
}

void WriteMissingTfmLists()
{
    for (TfmList list : {TfmList::Location, TfmList::SystemGroup, TfmList::System, TfmList::Product,
                         TfmList::Text}) {
        const QString path = TfmListPath(list);
        // An existing file is never overwritten, so a user's edited lists survive.
        if (!QFileInfo::exists(path))
            WriteTfmLines(path, TfmDefaultLines(list));
    }
}

QStringList TfmNarrow(const QStringList &lines, const QString &item, int n)
{
    QStringList narrowed;
    // An item shorter than n gives an empty list, not every line. Example: "31. SANITÆR" with n =
    // 1 keeps the lines starting with "3".
    if (item.size() < n)
        return narrowed;
    const QString head = item.left(n);
    for (const QString &line : lines)
        if (line.left(n) == head)
            narrowed << line;
    return narrowed;
}

int TfmFind(const QStringList &entries, const QString &text, int from)
{
    const QString wanted = text.toUpper();
    if (wanted.isEmpty())
        return -1;
    // Only a from at or past the end wraps to the first entry. With 3 entries, from = 2 searches
    // nothing and gives -1, while from = 3 restarts at index 0.
    if (from >= entries.size())
        from = -1;
    // qMax also turns any from below -1 into a start at index 0.
    for (int i = qMax(0, from + 1); i < entries.size(); ++i)
        if (entries.at(i).toUpper().contains(wanted))
            return i;
    return -1;
}

int TfmAlignIndex(const QStringList &items, const QString &text, int n)
{
    if (text.size() < n)
        return -1;
    const QString head = text.left(n);
    // The first match wins, so duplicate heads always select the earlier item.
    for (int i = 0; i < items.size(); ++i)
        if (items.at(i).left(n) == head)
            return i;
    return -1;
}
