/*
 * Holds an INI file as ordered sections of entries. Comment and blank lines are kept as keyless
 * entries, so a rewrite keeps the file's layout, and indexes lead from folded section names and
 * keys to positions. load decodes the bytes through TextEncoding, loadText parses them, and toText
 * builds CRLF lines that save, saveAs and saveIfChanged write as UTF-8 through QSaveFile.
 * setValue, removeKey and removeSection also record each change they make. saveChanges, under a
 * lock file, loads the file as it stands, replays those changes on it and writes the merge, so
 * edits by other programs in between are kept.
 */
#include "platform/IniFile.h"

#include "platform/ErrorWords.h"
#include "platform/TextEncoding.h"

#include <QFile>
#include <QLockFile>
#include <QSaveFile>

TextEncoding::Decoded IniFile::decode(const QByteArray &bytes)
{
    return TextEncoding::readText(bytes, TextEncoding::Codec::Windows1252);
}

bool IniFile::load(const QString &path)
{
    // The path is kept for a later save even when reading fails; a missing file counts as empty
    // and loads with true.
    m_path = path;
    clear();
    m_changes.clear();
    m_wasWindows1252 = false;
    m_refusal.clear();
    QFile f(path);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const TextEncoding::Decoded d = decode(f.readAll());
    if (d.refused()) {
        // A refused decoding leaves its reason for refusal() and loads nothing.
        m_refusal = d.refusal(path);
        return false;
    }
    // Remembers whether decoding fell back to the code page.
    m_wasWindows1252 = d.found == TextEncoding::Found::CodePage;
    loadText(d.text);
    return true;
}

void IniFile::loadText(const QString &text)
{
    clear();
    qsizetype current = -1;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        // split leaves an empty last piece after a final line end; kept, it would add a blank line
        // at each save.
        if (i == lines.size() - 1 && line.isEmpty())
            break; // the final line end
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            // A repeated section continues the first one, so no key is lost.
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
            // sectionFor returns the existing section for a repeated name, so its keys join the
            // first one.
            sectionFor(name);
            current = m_sectionIndex.value(folded(name));
            continue;
        }
        // Lines before any header go into an unheaded section with an empty name, which is not
        // indexed and which findSection never returns.
        if (current < 0) {
            m_sections.append(Section {QString(), false, {}, {}});
            current = m_sections.size() - 1;
        }
        Section &s = m_sections[current];
        const int eq = line.indexOf(QLatin1Char('='));
        // Only a line with "=" after at least one character, and not starting with ";", can be a
        // key, so "=x" and "; a=b" stay keyless lines.
        if (eq > 0 && !trimmed.startsWith(QLatin1Char(';'))) {
            const QString key = line.left(eq).trimmed();
            if (!key.isEmpty()) {
                // The value keeps its spaces; only the key is trimmed.
                const QString value = line.mid(eq + 1);
                const auto at = s.keyIndex.constFind(folded(key));
                // A duplicate key keeps its first position and takes the last value.
                if (at != s.keyIndex.constEnd()) {
                    s.entries[*at].value = value;
                } else {
                    s.keyIndex.insert(folded(key), s.entries.size());
                    s.entries.append(Entry {key, value});
                }
                continue;
            }
        }
        s.entries.append(Entry {QString(), line});
    }
}

QString IniFile::toText() const
{
    QString out;
    bool endsBlank = true; // nothing written yet needs no separating blank line
    for (const Section &s : m_sections) {
        // An unheaded section without lines writes nothing.
        if (!s.headed && s.entries.isEmpty())
            continue;
        if (s.headed) {
            // A blank line goes before a header unless the text so far already ends in one.
            if (!endsBlank)
                out += QLatin1String("\r\n");
            out += QLatin1Char('[') + s.name + QLatin1String("]\r\n");
        }
        endsBlank = false;
        for (const Entry &e : s.entries) {
            if (e.key.isEmpty())
                out += e.value + QLatin1String("\r\n");
            else
                out += e.key + QLatin1Char('=') + e.value + QLatin1String("\r\n");
            // A section whose last entry is a blank line needs no extra separator before the next
            // header.
            endsBlank = e.key.isEmpty() && e.value.trimmed().isEmpty();
        }
        if (!s.headed)
            endsBlank = true; // lines before the first section: no blank line added
    }
    return out;
}

bool IniFile::save(QString *error) const
{
    return saveAs(m_path, error);
}

bool IniFile::saveAs(const QString &path, QString *error) const
{
    return write(path, toText().toUtf8(), error);
}

bool IniFile::saveIfChanged(QString *error) const
{
    const QByteArray bytes = toText().toUtf8();
    QFile f(m_path);
    // Equal size and equal bytes leave the file untouched: no write and no new modification time.
    if (f.size() == bytes.size() && f.open(QIODevice::ReadOnly) && f.readAll() == bytes)
        return true;
    return write(m_path, bytes, error);
}

bool IniFile::saveChanges(QString *error)
{
    // Other programs on the same file serialise their writes on the lock; a lock left by a
    // program that died is taken over once it is stale.
    if (m_changes.isEmpty())
        return true;
    QLockFile lock(m_path + QStringLiteral(".lock"));
    // A lock older than 10 seconds counts as stale, and the wait for it lasts at most 5 seconds.
    lock.setStaleLockTime(10000);
    if (!lock.tryLock(5000)) {
        if (error)
            *error = lock.error() == QLockFile::LockFailedError
                    ? QStringLiteral("filen er i bruk av et annet program")
                    : QStringLiteral("ingen tilgang til mappen");
        return false;
    }
    IniFile current;
    // The file as it stands now, with other programs' writes, is the base for the merge.
    if (!current.load(m_path)) {
        if (error)
            *error = current.refusal().isEmpty() ? QStringLiteral("filen kan ikke leses")
                                                 : current.refusal();
        return false;
    }
    // Changes are replayed in the order they were made.
    for (const Change &c : std::as_const(m_changes))
        current.apply(c);
    current.m_changes.clear();
    if (!current.saveIfChanged(error))
        return false;
    *this = std::move(current);
    return true;
}

void IniFile::apply(const Change &c)
{
    switch (c.kind) {
    case Change::Set:
        setValue(c.section, c.key, c.value);
        break;
    case Change::RemoveKey:
        removeKey(c.section, c.key);
        break;
    case Change::RemoveSection:
        removeSection(c.section);
        break;
    }
}

// QSaveFile replaces the target only on commit, so a failed write leaves the old file as it was.
bool IniFile::write(const QString &path, const QByteArray &bytes, QString *error)
{
    QSaveFile f(path);
    // The reason is shown to the user: in Norwegian words, not the system's text.
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = ErrorWords::ofFile(f);
        return false;
    }
    f.write(bytes);
    if (!f.commit()) {
        if (error)
            *error = ErrorWords::ofFile(f);
        return false;
    }
    return true;
}

// A section is named by what a caller asks for; the headed section without a name is kept
// for the file's sake and found by none.
const IniFile::Section *IniFile::findSection(const QString &name) const
{
    // The unheaded section has an empty name, so an empty name finds nothing.
    if (name.isEmpty())
        return nullptr;
    const auto at = m_sectionIndex.constFind(folded(name));
    return at == m_sectionIndex.constEnd() ? nullptr : &m_sections.at(*at);
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    if (name.isEmpty())
        return nullptr;
    const auto at = m_sectionIndex.constFind(folded(name));
    return at == m_sectionIndex.constEnd() ? nullptr : &m_sections[*at];
}

IniFile::Section &IniFile::sectionFor(const QString &name)
{
    const auto at = m_sectionIndex.constFind(folded(name));
    if (at != m_sectionIndex.constEnd())
        return m_sections[*at];
    // A new section is headed and goes at the end of the file.
    m_sectionIndex.insert(folded(name), m_sections.size());
    m_sections.append(Section {name, true, {}, {}});
    return m_sections.last();
}

const IniFile::Entry *IniFile::findEntry(const Section &s, const QString &key)
{
    const auto at = s.keyIndex.constFind(folded(key));
    return at == s.keyIndex.constEnd() ? nullptr : &s.entries.at(*at);
}

void IniFile::reindexKeys(Section &s)
{
    // Removal shifts positions, so the index is rebuilt from the entries.
    s.keyIndex.clear();
    for (qsizetype i = 0; i < s.entries.size(); ++i) {
        if (!s.entries.at(i).key.isEmpty())
            s.keyIndex.insert(folded(s.entries.at(i).key), i);
    }
}

void IniFile::reindexSections()
{
    m_sectionIndex.clear();
    for (qsizetype i = 0; i < m_sections.size(); ++i) {
        if (m_sections.at(i).headed)
            m_sectionIndex.insert(folded(m_sections.at(i).name), i);
    }
}

bool IniFile::hasSection(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    const Section *s = findSection(section);
    return s && findEntry(*s, key);
}

QString IniFile::value(const QString &section, const QString &key,
                       const QString &defaultValue) const
{
    const Section *s = findSection(section);
    const Entry *e = s ? findEntry(*s, key) : nullptr;
    return e ? e->value : defaultValue;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    // An empty section or blank key is ignored and records no change.
    if (section.isEmpty() || key.trimmed().isEmpty())
        return;
    // Line ends inside a value would break the file into new keys.
    QString v = value;
    // "a\r\nb" is stored as "a  b".
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    Section &s = sectionFor(section);
    // The key is trimmed, so " Name" and "Name" are the same key.
    const auto found = s.keyIndex.constFind(folded(key.trimmed()));
    if (found != s.keyIndex.constEnd()) {
        // Setting the value that stands is no change: it must not undo another program's.
        if (s.entries.at(*found).value != v) {
            s.entries[*found].value = v;
            m_changes.append({Change::Set, section, key.trimmed(), v});
        }
        return;
    }
    m_changes.append({Change::Set, section, key.trimmed(), v});
    // Keep the new key before trailing blank lines of the section (which hold no key, so no
    // key's position moves).
    qsizetype at = s.entries.size();
    // For entries [a=1, "", ""] the new key goes in at position 1, before the two blank lines.
    while (at > 0 && s.entries.at(at - 1).key.isEmpty() &&
           s.entries.at(at - 1).value.trimmed().isEmpty())
        --at;
    s.entries.insert(at, Entry {key.trimmed(), v});
    s.keyIndex.insert(folded(key.trimmed()), at);
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    if (Section *s = findSection(section)) {
        // Every entry with that folded key is removed, duplicates too; a change is recorded only
        // when something went.
        if (s->entries.removeIf([&](const Entry &e) {
                return !e.key.isEmpty() && folded(e.key) == folded(key);
            }) > 0) {
            reindexKeys(*s);
            m_changes.append({Change::RemoveKey, section, key, QString()});
        }
    }
}

void IniFile::removeSection(const QString &section)
{
    if (section.isEmpty())
        return;
    // All headed sections with that folded name go; the unheaded one is never matched.
    if (m_sections.removeIf([&](const Section &s) {
            return s.headed && folded(s.name) == folded(section);
        }) > 0) {
        reindexSections();
        m_changes.append({Change::RemoveSection, section, QString(), QString()});
    }
}

void IniFile::clear()
{
    m_sections.clear();
    m_sectionIndex.clear();
}

QStringList IniFile::sectionNames() const
{
    QStringList out;
    for (const Section &s : m_sections) {
        // The unheaded section, and a headed "[]", have empty names and are not listed.
        if (!s.name.isEmpty())
            out << s.name;
    }
    return out;
}

QStringList IniFile::keys(const QString &section) const
{
    QStringList out;
    if (const Section *s = findSection(section)) {
        for (const Entry &e : s->entries) {
            if (!e.key.isEmpty())
                out << e.key;
        }
    }
    return out;
}
