/*
 * Reads the postal-code list and other reference files of the import folder and answers look-ups
 * on them. ReadReferenceFile loads a file's lines and checks them, PostalFile keeps those lines,
 * find scans them for a code, and ParsePostalLine splits the matching line into its fields.
 * PostalPlace loads the file again on every call, so many look-ups should share one loaded
 * PostalFile. PostalCategoryText and CountyName turn a line's category letter and municipality
 * number into words.
 */
#include "core/PostalCodes.h"

#include "core/HttpDownload.h"
#include "core/ImportFile.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Prompt.h"

#include <QFile>

const QString PostalFileServerPath = QStringLiteral("/ftp/textfiles/postnummer.txt");

QString PostalFilePath()
{
    // The file name is appended directly to the path that pluventopath gives for the "import"
    // folder.
    return pluventopath(QStringLiteral("import")) + QStringLiteral("postnummer.txt");
}

bool ReadReferenceFile(const QString &path, QStringList *lines, int wholeFields)
{
    ImportFile file;
    if (!ReadImportFile(path, &file))
        return false;
    // A cut file would give its last entry's code a place that is wrong or empty.
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        // The third argument tells whether this line has at least wholeFields TAB-separated
        // fields. "0301\tOSLO" has one TAB and so two fields, short of the 3 a postal entry needs.
        // With wholeFields 0 every line passes.
        const QString problem = ImportLineProblem(
                file, i, file.lines.at(i).count(QLatin1Char('\t')) + 1 >= wholeFields);
        if (!problem.isEmpty()) {
            Prompt::refuse(QStringLiteral("Filen %1 kan ikke brukes: ").arg(path) +
                           ImportRefusal(int(i + 1), problem));
            return false;
        }
    }
    *lines = file.lines;
    return true;
}

PostalEntry ParsePostalLine(const QString &line)
{
    const QStringList f = line.split(QLatin1Char('\t'));
    PostalEntry e;
    // The code is the first four characters, whatever the separators are: "0150\tOSLO" gives
    // "0150", and a line shorter than four characters gives all of it.
    e.code = line.left(4);
    // A line without a second TAB has no place: the place ends at that TAB.
    if (f.size() > 2) {
        e.place = f.at(1);
        e.municipalityNumber = f.at(2);
    }
    if (f.size() > 3)
        e.municipality = f.at(3);
    if (f.size() > 4)
        e.category = f.mid(4).join(QLatin1Char('\t'));
    return e;
}

bool PostalFile::load(const QString &path)
{
    // Code, place and municipality number make an entry.
    m_loaded = ReadReferenceFile(path, &m_lines, 3);
    return m_loaded;
}

bool PostalFile::find(const QString &code, PostalEntry *entry) const
{
    for (const QString &line : m_lines) {
        // This is an exact four-character match, so the code must be given whole ("0150", not
        // "150"). When the file repeats a code, its first line wins.
        if (line.left(4) == code) {
            *entry = ParsePostalLine(line);
            return true;
        }
    }
    return false;
}

QString PostalFile::place(const QString &code) const
{
    PostalEntry e;
    return find(code, &e) ? e.place : QString();
}

QString PostalPlace(const QString &code, bool *fileRead)
{
    // The file is read and checked again on every call, and any message it brings is shown each
    // time.
    PostalFile file;
    const bool read = file.load();
    if (fileRead)
        *fileRead = read;
    return read ? file.place(code) : QString();
}

QString PostalCategoryText(const QString &category)
{
    static const QList<std::pair<QString, QString>> texts = {
            {QStringLiteral("B"), QStringLiteral("Både gateadresse og postboks")},
            {QStringLiteral("F"), QStringLiteral("Flere bruksområder (felles)")},
            {QStringLiteral("G"), QStringLiteral("Gateadresse")},
            {QStringLiteral("K"), QStringLiteral("Kunde med eget postnummer")},
            {QStringLiteral("P"), QStringLiteral("Postboksadresse")},
            {QStringLiteral("S"), QStringLiteral("Serviceboks")},
    };
    for (const auto &[letter, text] : texts) {
        // The match is case-sensitive: "g" gives an empty text.
        if (category == letter)
            return text;
    }
    return QString();
}

QString CountyName(const QString &municipalityNumber)
{
    static const char *const counties[] = {"",
                                           "ØSTFOLD",
                                           "AKERSHUS",
                                           "OSLO",
                                           "HEDMARK",
                                           "OPPLAND",
                                           "BUSKERUD",
                                           "VESTFOLD",
                                           "TELEMARK",
                                           "AUST-AGDER",
                                           "VEST-AGDER",
                                           "ROGALAND",
                                           "HORDALAND",
                                           "",
                                           "SOGN OG FJORDANE",
                                           "MØRE OG ROMSDAL",
                                           "SØR-TRØNDELAG",
                                           "NORD-TRØNDELAG",
                                           "NORDLAND",
                                           "TROMS",
                                           "FINNMARK",
                                           "SVALBARD",
                                           "JAN MAYEN",
                                           "KONTINENTALSOKKELEN"};
    // The counties of the regional reform, which current postal files use.
    static const QList<std::pair<int, const char *>> newer = {
            {30, "VIKEN"},    {31, "ØSTFOLD"},   {32, "AKERSHUS"},
            {33, "BUSKERUD"}, {34, "INNLANDET"}, {38, "VESTFOLD OG TELEMARK"},
            {39, "VESTFOLD"}, {40, "TELEMARK"},  {42, "AGDER"},
            {46, "VESTLAND"}, {50, "TRØNDELAG"}, {54, "TROMS OG FINNMARK"},
            {55, "TROMS"},    {56, "FINNMARK"},
    };
    // The first two characters pick the county. "0301" gives 3, which is "OSLO" from the first
    // table. "3001" gives 30, past that table's 24 entries, so the name "VIKEN" comes from the
    // newer list. Anything other than two digits gives an empty text.
    const QString digits = municipalityNumber.left(2);
    if (digits.size() != 2 || !digits.at(0).isDigit() || !digits.at(1).isDigit())
        return QString();
    const int county = digits.toInt();
    // Numbers 0 to 23 are answered by the first table alone, even where its entry is empty; only
    // numbers from 24 up reach the newer list.
    if (county < int(std::size(counties)))
        return QString::fromUtf8(counties[county]);
    for (const auto &[number, name] : newer) {
        if (number == county)
            return QString::fromUtf8(name);
    }
    return QString();
}

bool DownloadReferenceFile(const QString &localPath, const QString &serverPath)
{
    // With no server set up the download says so and the file stays as it is.
    return DownloadFile(localPath, DownloadServerUrl(serverPath));
}
