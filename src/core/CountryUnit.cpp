/*
 * Finds countries in the semicolon-separated country file of the import folder and builds the
 * local and server paths of that file and of the flag pictures. Each look-up goes through
 * readCountryLines, which may first fetch a missing file with EnsureCountryFile, reads every line,
 * splits each into six fields with CountryLineFields and returns the first line that matches.
 */
#include "core/CountryUnit.h"

#include "core/BasicRoutines.h"
#include "core/PostalCodes.h"
#include "core/SettingsStore.h"

#include <QFile>

QString CountryShowCode = QStringLiteral("578");

const QString CountryFileServerPath = QStringLiteral("/ftp/textfiles/ISO-3166.txt");

QString CountryFilePath()
{
    return pluventopath(QStringLiteral("import")) + QStringLiteral("ISO-3166.txt");
}

QString CountryFlagPath(const QString &numericCode)
{
    return pluventopath(QStringLiteral("import")) + QStringLiteral("Flag") + numericCode +
            QStringLiteral(".png");
}

QString CountryFlagServerPath(const QString &numericCode)
{
    return QStringLiteral("/ftp/images/Flag") + numericCode + QStringLiteral(".png");
}

bool IsFlagCode(const QString &numericCode)
{
    if (numericCode.size() != 3)
        return false;
    for (const QChar c : numericCode) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool EnsureCountryFile()
{
    if (QFile::exists(CountryFilePath()))
        return true;
    return DownloadReferenceFile(CountryFilePath(), CountryFileServerPath);
}

// Pads on the left only: "47" becomes "047", while "" and "0" become "000" and so the empty text;
// "1234" stays as it is.
QString CountryCodeText(const QString &code)
{
    QString text = code;
    while (text.size() < 3)
        text.prepend(QLatin1Char('0'));
    return text == QLatin1String("000") ? QString() : text;
}

QStringList CountryLineFields(const QString &line)
{
    QStringList fields;
    for (int i = 1; i <= 6; ++i)
        fields << GetSemicolonField(line, i);
    return fields;
}

namespace {

// The result of EnsureCountryFile is not used; the file's presence is checked again, so a failed
// download and the Never case both give false when there is no file.
bool readCountryLines(CountryDownload download, QStringList *lines)
{
    if (download == CountryDownload::Allowed)
        EnsureCountryFile();
    if (!QFile::exists(CountryFilePath()))
        return false;
    return ReadReferenceFile(CountryFilePath(), lines);
}

} // namespace

QStringList CountryFieldsByCode(const QString &code, CountryDownload download)
{
    const QString wanted = CountryCodeText(code.trimmed());
    QStringList lines;
    if (wanted.isEmpty() || !readCountryLines(download, &lines))
        return {};
    for (const QString &line : lines) {
        const QStringList fields = CountryLineFields(line);
        // Index 3 is the fourth field, the numeric code, compared as padded text, so "47" finds a
        // line holding "047".
        if (fields.at(3) == wanted)
            return fields;
    }
    return {};
}

QString CountryNameByCode(const QString &code, CountryDownload download)
{
    const QStringList fields = CountryFieldsByCode(code, download);
    return fields.isEmpty() ? QString() : fields.at(0);
}

QString CountryAlpha2ByCode(const QString &code, CountryDownload download)
{
    const QStringList fields = CountryFieldsByCode(code, download);
    return fields.isEmpty() ? QString() : fields.at(1);
}

QStringList CountryFieldsContaining(const QString &text)
{
    QStringList lines;
    if (text.isEmpty() || !readCountryLines(CountryDownload::Allowed, &lines))
        return {};
    for (const QString &line : lines) {
        // The match is on the whole line, so the text may hit any field, not just the name.
        if (line.contains(text, Qt::CaseInsensitive))
            return CountryLineFields(line);
    }
    return {};
}
