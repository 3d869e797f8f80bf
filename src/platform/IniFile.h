#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// An ini file held in memory: sections of key/value pairs, names compared without regard to
// case, the order of sections and keys kept as read. Written whole and atomically. Files are
// read as UTF-8 (a byte-order mark is skipped); a file that is not valid UTF-8 is read as
// Windows-1252, as files from the Windows desktop are. Lines that are neither a section nor
// a key are kept in place, so nothing the user wrote is lost.
class IniFile
{
public:
    IniFile() = default;

    // Reads the file; a missing file gives an empty store. False when it exists but cannot
    // be read.
    bool load(const QString &path);
    void loadText(const QString &text);
    // Writes the whole store to its path (atomically). False with a reason on failure.
    bool save(QString *error = nullptr) const;
    bool saveAs(const QString &path, QString *error = nullptr) const;
    // As save(), but a file that already holds exactly the text it would write is left as it
    // is: writing it again would change nothing in it.
    bool saveIfChanged(QString *error = nullptr) const;
    QString toText() const;

    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }
    bool wasWindows1252() const { return m_wasWindows1252; }

    bool hasSection(const QString &section) const;
    bool hasKey(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key,
                  const QString &defaultValue = QString()) const;
    void setValue(const QString &section, const QString &key, const QString &value);
    void removeKey(const QString &section, const QString &key);
    void removeSection(const QString &section);
    void clear();

    QStringList sectionNames() const;
    QStringList keys(const QString &section) const;

    static QString decode(const QByteArray &bytes, bool *wasWindows1252 = nullptr);

private:
    struct Entry
    {
        QString key; // empty for a kept line that is not a key
        QString value; // for a kept line: the line itself
    };
    struct Section
    {
        QString name;
        // False only for the lines before the first section; a header with an empty name
        // ("[]") is kept as written, so its keys never join the section before it.
        bool headed = true;
        QList<Entry> entries;
        QHash<QString, qsizetype> keyIndex; // folded key -> position in entries
    };

    static bool write(const QString &path, const QByteArray &bytes, QString *error);
    static QString folded(const QString &name) { return name.toCaseFolded(); }
    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
    Section &sectionFor(const QString &name);
    static const Entry *findEntry(const Section &s, const QString &key);
    static void reindexKeys(Section &s);
    void reindexSections();

    QString m_path;
    QList<Section> m_sections; // the first may be unheaded: lines before any section
    QHash<QString, qsizetype> m_sectionIndex; // folded name of a headed section -> position
    bool m_wasWindows1252 = false;
};
