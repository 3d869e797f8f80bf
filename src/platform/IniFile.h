#pragma once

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
        QList<Entry> entries;
    };

    const Section *findSection(const QString &name) const;
    Section *findSection(const QString &name);
    Section &sectionFor(const QString &name);

    QString m_path;
    QList<Section> m_sections; // the first may have an empty name: lines before any section
    bool m_wasWindows1252 = false;
};
