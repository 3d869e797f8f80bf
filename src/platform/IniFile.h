#pragma once

#include "platform/TextEncoding.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

// An ini file held in memory: sections of key/value pairs, names compared without regard to
// case, the order of sections and keys kept as read. Written whole and atomically. Files are
// read by TextEncoding::readText, Windows-1252 the code page of files from the Windows
// desktop; a file it refuses is not read. Lines that are neither a section nor a key are kept
// in place, so nothing the user wrote is lost.
class IniFile
{
public:
    IniFile() = default;

    // Reads the file; a missing file gives an empty store. False when it exists but cannot
    // be read, or the decoder refuses it (refusal() then says why).
    bool load(const QString &path);
    void loadText(const QString &text);
    // Writes the whole store to its path (atomically). False with a reason on failure.
    bool save(QString *error = nullptr) const;
    bool saveAs(const QString &path, QString *error = nullptr) const;
    // As save(), but a file that already holds exactly the text it would write is left as it
    // is: writing it again would change nothing in it.
    bool saveIfChanged(QString *error = nullptr) const;
    // Writes only what this store changed since it was read: the file is read again under a
    // lock, the changes made here are applied to what it holds now, and the result is written
    // atomically and becomes this store's content. Another program on the same file keeps
    // the keys it wrote meanwhile. False with a reason when the file cannot be read or
    // written (the store is then unchanged).
    bool saveChanges(QString *error = nullptr);
    // Whether a key, a removal or a section was changed since the store was read or saved.
    bool hasChanges() const { return !m_changes.isEmpty(); }
    QString toText() const;

    QString path() const { return m_path; }
    void setPath(const QString &path) { m_path = path; }
    bool wasWindows1252() const { return m_wasWindows1252; }
    // After a load the decoder refused (TextEncoding::readText): its message, else empty.
    QString refusal() const { return m_refusal; }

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

    static TextEncoding::Decoded decode(const QByteArray &bytes);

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

    // One change made by setValue, removeKey or removeSection, kept for saveChanges.
    struct Change
    {
        enum Kind { Set, RemoveKey, RemoveSection } kind;
        QString section;
        QString key;
        QString value;
    };
    void apply(const Change &c);

    QString m_path;
    QList<Change> m_changes;
    QList<Section> m_sections; // the first may be unheaded: lines before any section
    QHash<QString, qsizetype> m_sectionIndex; // folded name of a headed section -> position
    bool m_wasWindows1252 = false;
    QString m_refusal;
};
