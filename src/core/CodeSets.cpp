/*
 * Maps the program's numeric codes for time types, absence types, calendar events, project
 * statuses, document types, deviation statuses and asset statuses to their Norwegian captions.
 * Each kind keeps its own static list, built on the first call and handed out by reference, so
 * every caller sees the same entries. Document detail types add a table that ties a file extension
 * to a code, a short name and a colour. A separate range check then sorts any code into a group.
 * Every lookup scans its list from the top and takes the first match; a code that isn't there
 * gives an empty text, 0, black or -1, depending on the lookup.
 */
#include "core/CodeSets.h"

// Shared by the caption() functions below. It walks the list in order and returns the caption of
// the first entry whose code matches. An unknown code gives an empty QString, which callers can't
// tell apart from an entry whose caption is empty.
static QString captionIn(const QList<CodeEntry> &list, int code)
{
    for (const CodeEntry &e : list) {
        if (e.code == code)
            return e.caption;
    }
    return QString();
}

namespace TimeType {
const QList<CodeEntry> &entries()
{
    // A function-local static is built once, on the first call, and C++ makes that start-up safe
    // across threads. The reference returned stays valid for the rest of the program, so callers
    // may keep it.
    static const QList<CodeEntry> list = {
            {HourlyWork, QStringLiteral("Timearbeid")},
            {ProjectAndTender, QStringLiteral("Prosjekt og anbud")},
            {ProjectExtra, QStringLiteral("Prosjekt tillegg")},
            {WarrantyWork, QStringLiteral("Garantiarbeid")},
            {TimeOffInLieu, QStringLiteral("Avspasering")},
            {Holiday, QStringLiteral("Ferie")},
            {Absence, QStringLiteral("Fravær")},
    };
    return list;
}

QString caption(int code)
{
    // Calendar is answered ahead of the list and is not one of its entries. caption(Calendar)
    // therefore gives "Kalender", while anything built by walking entries() never meets that code.
    if (code == Calendar)
        return QStringLiteral("Kalender");
    return captionIn(entries(), code);
}
} // namespace TimeType

namespace AbsenceType {
const QList<CodeEntry> &entries()
{
    // Built once like the other lists; caption() below returns these texts exactly as written
    // here.
    static const QList<CodeEntry> list = {
            {SelfCertified, QStringLiteral("Egenmelding")},
            {SickLeave1To3Days, QStringLiteral("Sykemeldt 1-3 dager")},
            {SickLeave4To16Days, QStringLiteral("Sykemeldt 4-16 dager")},
            {SickLeaveOver16Days, QStringLiteral("Sykemeldt  >16 dager")},
            {ChildsIllness, QStringLiteral("Barns sykdom")},
            {CareLeave, QStringLiteral("Omsorgpermisjon")},
            {PaidLeave, QStringLiteral("Lønnet permisjon")},
            {PaidHoliday, QStringLiteral("Lønnet ferie")},
            {UnpaidLeave, QStringLiteral("Ulønnet permisjon")},
            {UnauthorisedAbsence, QStringLiteral("SKOFT")},
            {PaidHealthVisit, QStringLiteral("Lønnet helsetime (lege, tannlege etc.)")},
            {UnpaidHealthVisit, QStringLiteral("Ulønnet helsetime")},
    };
    return list;
}

QString caption(int code)
{
    return captionIn(entries(), code);
}
} // namespace AbsenceType

namespace CalendarEventType {
const QList<CodeEntry> &entries()
{
    static const QList<CodeEntry> list = {
            {Calendar, QStringLiteral("Kalender")},
            {Appointment, QStringLiteral("Avtale")},
            {Meeting, QStringLiteral("Møte")},
            {ExternalEvent, QStringLiteral("Ekstern hendelse")},
            {ProjectEntry, QStringLiteral("Prosjektoppføring")},
            {EquipmentEntry, QStringLiteral("Utstyroppføring")},
            {ToDoTask, QStringLiteral("Oppgave")},
            {TimeOffInLieu, QStringLiteral("Avspasering")},
            {PublicHoliday, QStringLiteral("Helligdag")},
            {Holiday, QStringLiteral("Ferie")},
            {Absence, QStringLiteral("Fravær")},
            {Event, QStringLiteral("Arrangement")},
    };
    return list;
}

QString caption(int code)
{
    return captionIn(entries(), code);
}

// Gives the index of the code in entries(), so the answer follows the order of the list below. For
// example, Appointment, the second entry, gives 1. An absent code gives -1, so check for it before
// using the result as an index.
int listPosition(int code)
{
    const QList<CodeEntry> &list = entries();
    for (int i = 0; i < list.size(); ++i) {
        if (list[i].code == code)
            return i;
    }
    return -1;
}
} // namespace CalendarEventType

namespace ProjectStatusCode {
const QList<CodeEntry> &entries()
{
    static const QList<CodeEntry> list = {
            {NotStarted, QStringLiteral("Ikke startet")},
            {Running, QStringLiteral("Pågående")},
            {Paused, QStringLiteral("Midlertidig stoppet")},
            {Finished, QStringLiteral("Ferdigstilt")},
    };
    return list;
}

QString caption(int code)
{
    return captionIn(entries(), code);
}
} // namespace ProjectStatusCode

namespace DocumentTypeCode {
const QList<CodeEntry> &entries()
{
    static const QList<CodeEntry> list = {
            {TextFile, QStringLiteral("Tekstfil")},
            {MimeDocument, QStringLiteral("MIME dokument")},
            {Picture, QStringLiteral("Bilde")},
            {Document, QStringLiteral("Dokument")},
            {ProgramFile, QStringLiteral("Programfil")},
            {Link, QStringLiteral("Lenke")},
            {Note, QStringLiteral("Notat")},
            {Drawing, QStringLiteral("Tegning")},
            {SafetyDataSheet, QStringLiteral("HMS Datablad")},
            {QualityAssurance, QStringLiteral("Kvalitetssikring")},
            {Standards, QStringLiteral("Standarder")},
            {ProductDataSheet, QStringLiteral("Produktdatablad")},
            {OperationAndMaintenance, QStringLiteral("FDV")},
            {Certificate, QStringLiteral("Sertifikat")},
    };
    return list;
}

QString caption(int code)
{
    return captionIn(entries(), code);
}
} // namespace DocumentTypeCode

namespace DocumentDetailType {
const QList<Row> &rows()
{
    // These colour values are made again on every call, but only the first call uses them, to
    // build the static list. Changing them takes effect only through that first build.
    const QRgb black = qRgb(0, 0, 0);
    const QRgb red = qRgb(255, 0, 0);
    const QRgb maroon = qRgb(128, 0, 0);
    const QRgb green = qRgb(0, 128, 0);
    const QRgb olive = qRgb(128, 128, 0);
    const QRgb navy = qRgb(0, 0, 128);
    const QRgb purple = qRgb(128, 0, 128);
    const QRgb blue = qRgb(0, 0, 255);
    const QRgb fuchsia = qRgb(255, 0, 255);
    const QRgb yellow = qRgb(255, 255, 0);
    const QRgb aqua = qRgb(0, 255, 255);
    // Each row holds an upper-case extension without a dot, a numeric code, a short name and a
    // colour. Some extensions appear twice (MSI, OTS, DWG) and one code appears twice (5127 for
    // TIF and TIFF). The lookups below take the first matching row, so the order of rows decides
    // which one wins.
    static const QList<Row> list = {
            {QStringLiteral("PDF"), 1536, QStringLiteral("PDF"), red},
            {QStringLiteral("XPS"), 1538, QStringLiteral("XPS"), navy},
            {QStringLiteral("RTF"), 1725, QStringLiteral("Rik Tekst"), black},
            {QStringLiteral("DOC"), 1726, QStringLiteral("Word"), navy},
            {QStringLiteral("DOCX"), 1727, QStringLiteral("Word"), navy},
            {QStringLiteral("XLSX"), 1729, QStringLiteral("Excel"), green},
            {QStringLiteral("XLS"), 1730, QStringLiteral("Excel"), green},
            {QStringLiteral("EML"), 1600, QStringLiteral("@"), maroon},
            {QStringLiteral("MSG"), 1601, QStringLiteral("@"), maroon},
            {QStringLiteral("ODT"), 1716, QStringLiteral("ODT"), blue},
            {QStringLiteral("ODS"), 1717, QStringLiteral("ODS"), green},
            {QStringLiteral("ODP"), 1718, QStringLiteral("ODP"), olive},
            {QStringLiteral("ODG"), 1719, QStringLiteral("ODG"), olive},
            {QStringLiteral("ODB"), 1720, QStringLiteral("ODB"), purple},
            {QStringLiteral("JPG"), 5120, QStringLiteral("Jpeg"), fuchsia},
            {QStringLiteral("JPEG"), 5121, QStringLiteral("Jpeg"), fuchsia},
            {QStringLiteral("EXE"), 2048, QStringLiteral("Execute"), black},
            {QStringLiteral("ZIP"), 2060, QStringLiteral("Zip"), yellow},
            {QStringLiteral("PNG"), 5122, QStringLiteral("PNG"), fuchsia},
            {QStringLiteral("TXT"), 2100, QStringLiteral("Text"), black},
            {QStringLiteral("PSD"), 5126, QStringLiteral("Photoshop"), olive},
            {QStringLiteral("SVG"), 6145, QStringLiteral("SVG"), olive},
            {QStringLiteral("DWG"), 6200, QStringLiteral("DWG"), black},
            {QStringLiteral("BMP"), 6123, QStringLiteral("Bitmap"), navy},
            {QStringLiteral("DBF"), 3002, QStringLiteral("DBase"), black},
            {QStringLiteral("XCF"), 5124, QStringLiteral("Gimp"), fuchsia},
            {QStringLiteral("PAS"), 315, QStringLiteral("Pascal"), navy},
            {QStringLiteral("HTM"), 301, QStringLiteral("http://"), navy},
            {QStringLiteral("CSS"), 303, QStringLiteral("CSS"), navy},
            {QStringLiteral("PHP"), 310, QStringLiteral("PHP"), navy},
            {QStringLiteral("XML"), 302, QStringLiteral("XML"), blue},
            {QStringLiteral("SQL"), 3004, QStringLiteral("SQL"), blue},
            {QStringLiteral("HTML"), 300, QStringLiteral("http://"), navy},
            {QStringLiteral("EPS"), 6146, QStringLiteral("EPS"), black},
            {QStringLiteral("PL"), 311, QStringLiteral("Perl"), black},
            {QStringLiteral("AI"), 6148, QStringLiteral("Adobe"), maroon},
            {QStringLiteral("3GP"), 5001, QStringLiteral("Movie"), maroon},
            {QStringLiteral("M4V"), 5006, QStringLiteral("Movie"), maroon},
            {QStringLiteral("MOV"), 5007, QStringLiteral("QuickTime"), maroon},
            {QStringLiteral("PPTX"), 1736, QStringLiteral("Presentation"), black},
            {QStringLiteral("MSI"), 2053, QStringLiteral("Install"), black},
            {QStringLiteral("OTF"), 7002, QStringLiteral("Font"), black},
            {QStringLiteral("TTF"), 7003, QStringLiteral("Font"), black},
            {QStringLiteral("FNT"), 7000, QStringLiteral("Font"), black},
            {QStringLiteral("FON"), 7001, QStringLiteral("Font"), black},
            {QStringLiteral("IPT"), 6504, QStringLiteral("Inventor"), black},
            {QStringLiteral("IAM"), 6505, QStringLiteral("Inventor"), black},
            {QStringLiteral("IDW"), 6506, QStringLiteral("Inventor"), black},
            {QStringLiteral("IPN"), 6507, QStringLiteral("Inventor"), black},
            {QStringLiteral("STP"), 6508, QStringLiteral("STEP"), black},
            {QStringLiteral("LOG"), 1090, QStringLiteral("log"), black},
            {QStringLiteral("INI"), 2091, QStringLiteral("ini"), black},
            {QStringLiteral("CFG"), 2092, QStringLiteral("Config"), black},
            {QStringLiteral("MPP"), 1790, QStringLiteral("Project"), navy},
            {QStringLiteral("PST"), 1619, QStringLiteral("@"), navy},
            {QStringLiteral("APK"), 2061, QStringLiteral("Install"), green},
            {QStringLiteral("MSI"), 2062, QStringLiteral("Install"), blue},
            {QStringLiteral("RPM"), 2063, QStringLiteral("Install"), red},
            {QStringLiteral("DEB"), 2064, QStringLiteral("Install"), black},
            {QStringLiteral("DOTX"), 1901, QStringLiteral("Word-MAL"), navy},
            {QStringLiteral("XLTX"), 1902, QStringLiteral("Excel-MAL"), navy},
            {QStringLiteral("OTS"), 1903, QStringLiteral("Regneark-MAL"), navy},
            {QStringLiteral("OTS"), 1904, QStringLiteral("Tekst-MAL"), navy},
            {QStringLiteral("OTG"), 1905, QStringLiteral("Tegning-MAL"), navy},
            {QStringLiteral("MP4"), 5008, QStringLiteral("MPEG-4 Video"), blue},
            {QStringLiteral("TIF"), 5127, QStringLiteral("Tiff"), fuchsia},
            {QStringLiteral("TIFF"), 5127, QStringLiteral("Tiff"), fuchsia},
            {QStringLiteral("DWG"), 6509, QStringLiteral("VariCAD"), aqua},
            {QStringLiteral("STL"), 6510, QStringLiteral("STL"), black},
    };
    return list;
}

// Gives the code of the first row whose extension equals the upper-cased argument, or 0 when none
// does.
int codeForExtension(const QString &extension)
{
    // Upper-casing makes the match case-blind: "pdf" and "Pdf" both reach the "PDF" row and give
    // 1536. A leading dot is not removed, so ".pdf" becomes ".PDF", matches no row and gives 0.
    // Because the first row wins, "MSI" gives 2053 and "DWG" gives 6200, and codes 2062 and 6509
    // are found only by code, never by extension.
    const QString ext = extension.toUpper();
    for (const Row &r : rows()) {
        if (r.extension == ext)
            return r.code;
    }
    return 0;
}

QString name(int code)
{
    // Takes the first row carrying the code, so 5127 gives "Tiff" whether the file was TIF or
    // TIFF. An unknown code gives an empty text.
    for (const Row &r : rows()) {
        if (r.code == code)
            return r.name;
    }
    return QString();
}

QRgb color(int code)
{
    for (const Row &r : rows()) {
        if (r.code == code)
            return r.color;
    }
    // An unknown code comes back black, the same colour many rows have, so the colour alone does
    // not tell whether the code was known.
    return qRgb(0, 0, 0);
}

// Works on the numeric code alone, not on rows(), so it sorts any integer, including codes that
// have no row. The ranges don't overlap and are tested in order.
Group groupOf(int code)
{
    // Worked cases: 302 (XML) is Source; 1536 is Pdf, but 1538 (XPS) falls through to Other; 1619
    // (PST) is still Mail; 1901 (DOTX) lies outside 1700-1799 and is Other; 2091 (INI) is Program;
    // 3004 (SQL) is Other; 5001 is Video; 5122 is Picture; 7002 (OTF) is Drawing, since 7002 is no
    // more than 7010.
    if (code >= 300 && code <= 399)
        return Group::Source;
    if (code == 1536)
        return Group::Pdf;
    if (code >= 1600 && code <= 1619)
        return Group::Mail;
    if (code >= 1700 && code <= 1799)
        return Group::Office;
    if (code >= 2000 && code <= 2999)
        return Group::Program;
    if (code >= 5000 && code <= 5100)
        return Group::Video;
    if (code >= 5120 && code <= 5299)
        return Group::Picture;
    if (code >= 5900 && code <= 7010)
        return Group::Drawing;
    return Group::Other;
}
} // namespace DocumentDetailType

namespace DeviationStatusCode {
// Built once, like the other code lists; caption() below searches it.
const QList<CodeEntry> &entries()
{
    static const QList<CodeEntry> list = {
            {Registered, QStringLiteral("Registrert")},
            {BeingHandled, QStringLiteral("Under behandling")},
            {Finished, QStringLiteral("Ferdigstilt")},
            {Rejected, QStringLiteral("Avist")},
    };
    return list;
}

QString caption(int code)
{
    return captionIn(entries(), code);
}
} // namespace DeviationStatusCode

namespace AssetStatusCode {
// Built once; caption() below returns these texts exactly as written.
const QList<CodeEntry> &entries()
{
    static const QList<CodeEntry> list = {
            {New, QStringLiteral("Ny, ikke brukt")},
            {Reserved, QStringLiteral("Reservert")},
            {ReadyForUse, QStringLiteral("Klar til bruk")},
            {Spare, QStringLiteral("Reserve")},
            {InUse, QStringLiteral("I drift")},
            {LentOut, QStringLiteral("Utlånt")},
            {OutOfService, QStringLiteral("Ute av drift")},
            {AtService, QStringLiteral("Inne på service")},
            {UnderRepair, QStringLiteral("Under reperasjon")},
            {Defective, QStringLiteral("Defekt")},
            {Scrapped, QStringLiteral("Skrotet")},
    };
    return list;
}

// Returns the caption of the first entry with this code, or an empty text for a code not in the
// list.
QString caption(int code)
{
    return captionIn(entries(), code);
}
} // namespace AssetStatusCode
