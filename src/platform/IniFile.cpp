#include "platform/IniFile.h"

#include "platform/TextEncoding.h"

#include <QFile>
#include <QSaveFile>

QString IniFile::decode(const QByteArray &bytes, bool *wasWindows1252)
{
    return TextEncoding::decodeUtf8OrWindows1252(bytes, wasWindows1252);
}

bool IniFile::load(const QString &path)
{
    m_path = path;
    m_sections.clear();
    m_wasWindows1252 = false;
    QFile f(path);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly))
        return false;
    loadText(decode(f.readAll(), &m_wasWindows1252));
    return true;
}

void IniFile::loadText(const QString &text)
{
    m_sections.clear();
    Section *current = nullptr;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int i = 0; i < lines.size(); ++i) {
        QString line = lines.at(i);
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
        if (i == lines.size() - 1 && line.isEmpty())
            break; // the final line end
        const QString trimmed = line.trimmed();
        if (trimmed.startsWith(QLatin1Char('[')) && trimmed.endsWith(QLatin1Char(']'))) {
            // A repeated section continues the first one, so no key is lost.
            current = &sectionFor(trimmed.mid(1, trimmed.size() - 2).trimmed());
            continue;
        }
        if (!current) {
            m_sections.prepend(Section {});
            current = &m_sections.first();
        }
        const int eq = line.indexOf(QLatin1Char('='));
        if (eq > 0 && !trimmed.startsWith(QLatin1Char(';'))) {
            const QString key = line.left(eq).trimmed();
            if (!key.isEmpty()) {
                const QString value = line.mid(eq + 1);
                bool replaced = false;
                for (Entry &e : current->entries) {
                    if (!e.key.isEmpty() && e.key.compare(key, Qt::CaseInsensitive) == 0) {
                        e.value = value;
                        replaced = true;
                        break;
                    }
                }
                if (!replaced)
                    current->entries.append(Entry {key, value});
                continue;
            }
        }
        current->entries.append(Entry {QString(), line});
    }
}

QString IniFile::toText() const
{
    QString out;
    bool endsBlank = true; // nothing written yet needs no separating blank line
    for (const Section &s : m_sections) {
        if (s.name.isEmpty() && s.entries.isEmpty())
            continue;
        if (!s.name.isEmpty()) {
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
            endsBlank = e.key.isEmpty() && e.value.trimmed().isEmpty();
        }
        if (s.name.isEmpty())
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
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        if (error)
            *error = f.errorString();
        return false;
    }
    f.write(toText().toUtf8());
    if (!f.commit()) {
        if (error)
            *error = f.errorString();
        return false;
    }
    return true;
}

const IniFile::Section *IniFile::findSection(const QString &name) const
{
    for (const Section &s : m_sections) {
        if (!s.name.isEmpty() && s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

IniFile::Section *IniFile::findSection(const QString &name)
{
    for (Section &s : m_sections) {
        if (!s.name.isEmpty() && s.name.compare(name, Qt::CaseInsensitive) == 0)
            return &s;
    }
    return nullptr;
}

IniFile::Section &IniFile::sectionFor(const QString &name)
{
    if (Section *s = findSection(name))
        return *s;
    m_sections.append(Section {name, {}});
    return m_sections.last();
}

bool IniFile::hasSection(const QString &section) const
{
    return findSection(section) != nullptr;
}

bool IniFile::hasKey(const QString &section, const QString &key) const
{
    if (const Section *s = findSection(section)) {
        for (const Entry &e : s->entries) {
            if (!e.key.isEmpty() && e.key.compare(key, Qt::CaseInsensitive) == 0)
                return true;
        }
    }
    return false;
}

QString IniFile::value(const QString &section, const QString &key,
                       const QString &defaultValue) const
{
    if (const Section *s = findSection(section)) {
        for (const Entry &e : s->entries) {
            if (!e.key.isEmpty() && e.key.compare(key, Qt::CaseInsensitive) == 0)
                return e.value;
        }
    }
    return defaultValue;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    if (section.isEmpty() || key.trimmed().isEmpty())
        return;
    // Line ends inside a value would break the file into new keys.
    QString v = value;
    v.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    Section &s = sectionFor(section);
    for (Entry &e : s.entries) {
        if (!e.key.isEmpty() && e.key.compare(key, Qt::CaseInsensitive) == 0) {
            e.value = v;
            return;
        }
    }
    // Keep the new key before trailing blank lines of the section.
    int at = s.entries.size();
    while (at > 0 && s.entries.at(at - 1).key.isEmpty() &&
           s.entries.at(at - 1).value.trimmed().isEmpty())
        --at;
    s.entries.insert(at, Entry {key.trimmed(), v});
}

void IniFile::removeKey(const QString &section, const QString &key)
{
    if (Section *s = findSection(section)) {
        s->entries.removeIf([&](const Entry &e) {
            return !e.key.isEmpty() && e.key.compare(key, Qt::CaseInsensitive) == 0;
        });
    }
}

void IniFile::removeSection(const QString &section)
{
    m_sections.removeIf([&](const Section &s) {
        return !s.name.isEmpty() && s.name.compare(section, Qt::CaseInsensitive) == 0;
    });
}

void IniFile::clear()
{
    m_sections.clear();
}

QStringList IniFile::sectionNames() const
{
    QStringList out;
    for (const Section &s : m_sections) {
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
