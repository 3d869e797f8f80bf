#pragma once

#include <QString>
#include <QStringList>

// The country list "ISO-3166.txt" in the import folder: one country a line, fields separated
// by ";" (name, alpha-2, alpha-3, numeric code, telephone prefix, currency), and the flag
// pictures "Flag" + numeric code + ".png" beside it.

// The country the country window shows when it opens ("578", Norway, at start).
extern QString CountryShowCode;

QString CountryFilePath();
extern const QString CountryFileServerPath;
// The flag picture of a numeric code in the import folder, and its path on the server.
QString CountryFlagPath(const QString &numericCode);
QString CountryFlagServerPath(const QString &numericCode);
// Flags are kept only for codes of exactly three digits (anything else would name a file
// outside the pattern).
bool IsFlagCode(const QString &numericCode);

// Downloads the country file when it is not in the import folder; false when it is still
// missing.
bool EnsureCountryFile();

// Whether a look-up may fetch a missing country file (never while a page is being drawn).
enum class CountryDownload { Allowed, Never };

// The code with "0" put in front up to three characters; "000" gives the empty text.
QString CountryCodeText(const QString &code);
// The fields of the first line whose numeric code (field 4) equals the code; empty when the
// file cannot be read or no line has it.
QStringList CountryFieldsByCode(const QString &code, CountryDownload download);
// Field 1 (name) and field 2 (alpha-2) of that line; empty when there is none.
QString CountryNameByCode(const QString &code, CountryDownload download = CountryDownload::Allowed);
QString CountryAlpha2ByCode(const QString &code,
                            CountryDownload download = CountryDownload::Allowed);
// The fields of the first line containing the text, without regard to case; empty when none.
QStringList CountryFieldsContaining(const QString &text);
// The fields of a line, always six (missing ones empty).
QStringList CountryLineFields(const QString &line);
