/*
 * Keeps the business's settings as two parallel parts: a list of values whose positions match
 * CompanySettingsKeys, and five text lists, each tied to one file. EmptyCompanySettings builds
 * both parts at the right sizes, ReadCompanySettings fills them, and WriteCompanySettings writes
 * them back, so every step indexes by position into the same layout. Each text file remembers its
 * codec, byte order mark and line end when read, and writing restores that form unless the text no
 * longer fits the code page.
 */
#include "admin/BusinessSetup.h"

#include "core/FileErrors.h"
#include "core/SettingsStore.h"
#include "platform/Prompt.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <exception>

namespace {

// These come after the department and hour-account keys, and their order here is their order in
// the values list.
const char *const FirmKeys[] = {"Firma_Navn",    "Firma_PostAdresse", "Firma_GateAdresse",
                                "Firma_PostNr",  "Firma_PostSted",    "Firma_Epost",
                                "Firma_Telefon", "Firma_Telefax",     "Firma_Mobil",
                                "Firma_OrgNr",   "Firma_KontoNr",     "HTML_HomePage"};

Result cannotWrite(const QString &path, const QString &reason)
{
    return Result::failure(QStringLiteral("Kan ikke skrive filen ") + path + QStringLiteral(": ") +
                           reason);
}

} // namespace

// Gives twenty-nine keys: eight "Avdeling", eight "Arbeid_Timekonto", the single
// "Arbeid_Sykelønnskonto" and the twelve FirmKeys. Values are matched to keys by index, so
// inserting a key here shifts every stored value after it.
QStringList CompanySettingsKeys()
{
    QStringList keys;
    for (int n = 1; n <= 8; ++n)
        keys << QStringLiteral("Avdeling") + QString::number(n);
    for (int n = 1; n <= 8; ++n)
        keys << QStringLiteral("Arbeid_Timekonto") + QString::number(n);
    keys << QStringLiteral("Arbeid_Sykelønnskonto");
    for (const char *key : FirmKeys)
        keys << QString::fromLatin1(key);
    return keys;
}

QList<CompanyTextList> CompanyTextLists()
{
    return {{QStringLiteral("Standardtekster"), StandardTextsFile()},
            {QStringLiteral("Tekst for henting av vare"), EtcFolder + QStringLiteral("RAVLO.TXV")},
            {QStringLiteral("Salgstekster"), EtcFolder + QStringLiteral("RAVLO.TXP")},
            {QStringLiteral("Bransjer"), EtcFolder + QStringLiteral("RAVLO.TXB")},
            {QStringLiteral("Leveringsmåte"), DeliveryTextsFile()}};
}

QList<int> CompanyTextWriteOrder()
{
    // Standard texts, "RAVLO.TXP", "RAVLO.TXV", "RAVLO.TXB", delivery texts.
    return {0, 2, 1, 3, 4};
}

bool ReadSettingsTextFile(SettingsTextFile &list, QString *error)
{
    QFile file(list.path);
    if (!file.exists()) {
        if (error)
            error->clear();
        return false;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    const TextEncoding::Decoded d = TextEncoding::readText(bytes, TextEncoding::Codec::Windows1252);
    list.refused = d.refused();
    if (list.refused) {
        if (error)
            *error = d.refusal(list.path);
        return false;
    }
    QString text = d.text;
    // A file the decoder took as the code page is written back in Windows-1252, and any other
    // result counts as UTF-8.
    list.codec = d.found == TextEncoding::Found::CodePage ? TextEncoding::Codec::Windows1252
                                                          : TextEncoding::Codec::Utf8;
    list.byteOrderMark = bytes.startsWith("\xEF\xBB\xBF");
    // Only a text with LF line ends and no CRLF at all keeps "\n". A mixed file, or one with no
    // line break at all, is written back with "\r\n".
    list.lineEnd = text.contains(QLatin1Char('\n')) && !text.contains(QLatin1String("\r\n"))
            ? QStringLiteral("\n")
            : QStringLiteral("\r\n");
    // Inside the program every line ends in "\n" alone: "a\r\nb\r\n" becomes "a\nb" after the chop
    // below.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // Every line of the file ends in a line end; the last one closes the text, it adds no
    // empty entry.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    list.text = text;
    return true;
}

Result WriteSettingsTextFile(const SettingsTextFile &list)
{
    const QFileInfo info(list.path);
    // The write bits decide, as for the settings file: a folder or file the user made
    // read-only stays unwritten, also for a program run as root.
    if (IsFileReadOnly(info.absolutePath()))
        return cannotWrite(list.path, QStringLiteral("mappen er skrivebeskyttet"));
    if (IsFileReadOnly(list.path))
        return cannotWrite(list.path, QStringLiteral("filen er skrivebeskyttet"));

    QString text;
    // An empty list makes an empty file with no line end. Otherwise each "\n" goes back to the
    // file's line end and one more closes the last line, which undoes the read.
    if (!list.text.isEmpty()) {
        text = list.text;
        text.replace(QLatin1Char('\n'), list.lineEnd);
        text += list.lineEnd;
    }
    TextEncoding::Codec codec = list.codec;
    // Falls back to UTF-8 only when some character has no Windows-1252 form. The list itself keeps
    // its codec.
    if (codec != TextEncoding::Codec::Utf8 && !TextEncoding::fitsWindows1252(text))
        codec = TextEncoding::Codec::Utf8;
    QByteArray bytes = TextEncoding::encode(text, codec);
    // The mark is added only to UTF-8 output, so a code-page file that switches to UTF-8 here is
    // written without one.
    if (codec == TextEncoding::Codec::Utf8 && list.byteOrderMark)
        bytes.prepend("\xEF\xBB\xBF");

    QSaveFile file(list.path);
    if (!file.open(QIODevice::WriteOnly))
        return cannotWrite(list.path, FileErrorWords(file));
    if (file.write(bytes) != bytes.size()) {
        const QString reason = FileErrorWords(file);
        file.cancelWriting();
        return cannotWrite(list.path, reason);
    }
    if (!file.commit())
        return cannotWrite(list.path, FileErrorWords(file));
    return Result::success();
}

CompanySettings EmptyCompanySettings()
{
    CompanySettings s;
    for (qsizetype i = 0; i < CompanySettingsKeys().size(); ++i)
        s.values << QString();
    const QList<CompanyTextList> lists = CompanyTextLists();
    for (const CompanyTextList &l : lists) {
        // The other fields keep their defaults (UTF-8, no mark, "\r\n"), so a list whose file does
        // not exist yet is created in that form.
        SettingsTextFile f;
        f.path = l.path;
        s.lists << f;
    }
    return s;
}

void ReadCompanySettings(CompanySettings &settings)
{
    const QStringList keys = CompanySettingsKeys();
    // The values are rebuilt from the keys, but the lists are only read into, so settings must
    // already hold the five lists, as EmptyCompanySettings gives them.
    settings.values.clear();
    for (const QString &key : keys)
        settings.values << RegReadString(key);
    for (qsizetype i = 0; i < settings.lists.size(); ++i) {
        QString error;
        if (ReadSettingsTextFile(settings.lists[i], &error))
            continue;
        // A refusal is shown for any list. For the standard texts a missing file, whose error is
        // empty, stays silent, and an open failure gets the general message.
        if (settings.lists[i].refused)
            Prompt::error(error);
        else if (i == 0 && !error.isEmpty())
            Prompt::error(QStringLiteral("Feil under åpning av filen med standardtekster."));
    }
}

Result WriteCompanySettings(const CompanySettings &settings)
{
    const QStringList keys = CompanySettingsKeys();
    for (qsizetype i = 0; i < keys.size() && i < settings.values.size(); ++i)
        RegWriteString(keys.at(i), settings.values.at(i));
    const QList<int> order = CompanyTextWriteOrder();
    for (int index : order) {
        // A refused list is skipped, so a file the decoder could not read stays unchanged on disk.
        if (index >= settings.lists.size() || settings.lists.at(index).refused)
            continue;
        const Result written = WriteSettingsTextFile(settings.lists.at(index));
        if (!written)
            return written;
    }
    // Runs only after every list file has been written. An exception from writing the settings
    // file is returned as a failure carrying its text.
    try {
        RegWriteFile();
        RegUseMainIni();
    } catch (const std::exception &e) {
        return Result::failure(QString::fromUtf8(e.what()));
    }
    return Result::success();
}
