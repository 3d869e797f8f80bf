#pragma once

#include <QString>
#include <QStringList>

// The Norwegian postal-code list "postnummer.txt" in the import folder: one code a line,
// fields separated by TAB (code, place, municipality number, municipality, category).

// The file's place in the import folder.
QString PostalFilePath();
// Download path of the file on the maker's download server.
extern const QString PostalFileServerPath;

// The lines of a reference file of the import folder, decoded as UTF-8 when valid, else as
// Windows-1252. False, after the text-file routine's message, when it cannot be opened; false
// after a message naming the line when a line holds a NUL character or the file stops in a
// last line with fewer TAB-separated fields than wholeFields (0: any line is whole).
bool ReadReferenceFile(const QString &path, QStringList *lines, int wholeFields = 0);

// One line of the postal-code file split into its fields (missing fields are empty).
struct PostalEntry
{
    QString code;
    QString place;
    QString municipalityNumber;
    QString municipality;
    QString category;
};
PostalEntry ParsePostalLine(const QString &line);

// The postal-code file read once, for look-ups of many codes.
class PostalFile
{
public:
    // False after the file routine's message when the file cannot be opened.
    bool load(const QString &path = PostalFilePath());
    bool isLoaded() const { return m_loaded; }
    // The first line whose first four characters equal the code; false when none.
    bool find(const QString &code, PostalEntry *entry) const;
    // The postal place of the code; empty when the code is not in the file.
    QString place(const QString &code) const;

private:
    QStringList m_lines;
    bool m_loaded = false;
};

// The postal place of the code; empty when no line matches or the file cannot be opened (its
// message shown). When fileRead is given it tells whether the file was read.
QString PostalPlace(const QString &code, bool *fileRead = nullptr);
// "Gateadresse" and the others for the category letters B, F, G, K, P and S; empty else.
QString PostalCategoryText(const QString &category);
// The county of a municipality number (its first two digits); empty when unknown.
QString CountyName(const QString &municipalityNumber);

// Fetches a reference file from the maker's download server into localPath (the old file
// kept when it fails); false when it failed, its message shown.
bool DownloadReferenceFile(const QString &localPath, const QString &serverPath);
