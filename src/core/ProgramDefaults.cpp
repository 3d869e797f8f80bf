/*
 * Finds the defaults file, reads it into one shared IniFile on first use, and answers look-ups
 * with trimmed values. LoadProgramDefaults can swap the file at any time, and later look-ups use
 * the new one. The sample log-on is built from default-section settings that fall back to these
 * defaults.
 */
#include "core/ProgramDefaults.h"

#include "core/BasicRoutines.h"
#include "core/SettingsStore.h"
#include "platform/Environment.h"
#include "platform/IniFile.h"

#include <QFileInfo>

#include <memory>

namespace {

const QString BuiltInDefaults = QStringLiteral(":/etc/defaults.ini");

std::unique_ptr<IniFile> g_defaults;
QString g_defaultsPath;

QString lookUpDefaultsFile()
{
    const QString folder = Env::programFolder();
    const QStringList candidates {folder + QStringLiteral("etc/defaults.ini"),
                                  folder + QStringLiteral("../etc/brevandolin6/defaults.ini"),
                                  QStringLiteral("/etc/brevandolin6/defaults.ini")};
    // The first candidate that exists as a file wins and is returned with its absolute path. If
    // none exists, the copy built into the program is used.
    for (const QString &c : candidates) {
        if (QFileInfo(c).isFile())
            return QFileInfo(c).absoluteFilePath();
    }
    return BuiltInDefaults;
}

const IniFile &defaults()
{
    // The first look-up loads with the last path given, which starts empty and so means the usual
    // look-up.
    if (!g_defaults)
        LoadProgramDefaults(g_defaultsPath);
    return *g_defaults;
}

} // namespace

void LoadProgramDefaults(const QString &path)
{
    g_defaultsPath = path;
    auto ini = std::make_unique<IniFile>();
    const QString file = path.isEmpty() ? lookUpDefaultsFile() : path;
    // If the file cannot be read, the defaults are left empty but its path is still kept, so
    // ProgramDefaultsPath names the file that was tried.
    if (!ini->load(file))
        ini->clear();
    ini->setPath(file);
    g_defaults = std::move(ini);
}

QString ProgramDefaultsPath()
{
    return defaults().path();
}

QString ProgramDefault(const QString &section, const QString &key)
{
    return defaults().value(section, key).trimmed();
}

QString RegReadStringOrDefault(const QString &key)
{
    const QString v = RegReadString(key);
    // A setting made only of blanks counts as empty; a real value is returned untrimmed.
    if (!v.trimmed().isEmpty())
        return v;
    return ProgramDefault(CurrentIniSection, key);
}

bool SampleLogon::isAvailable() const
{
    // The name is trimmed when it is read, so a blank name makes the log-in unavailable; the
    // password may be empty.
    return !name.isEmpty() && !server.trimmed().isEmpty() && !database.trimmed().isEmpty();
}

bool SampleLogon::matches(const QString &typedName, const QString &typedPassword) const
{
    // Both comparisons are exact and case-sensitive.
    return isAvailable() && typedName == name && typedPassword == password;
}

SampleLogon SampleLogonAccount()
{
    // The default section is entered only for these reads, and the caller's section is restored
    // before returning.
    const QString saved = CurrentIniSection;
    RegDefaultSection();
    SampleLogon s;
    s.name = RegReadStringOrDefault(QStringLiteral("SampleLogon_Name")).trimmed();
    // Passwords are unscrambled without trimming, so any blanks in them count.
    s.password = UnscramblePassword(RegReadStringOrDefault(QStringLiteral("SampleLogon_Password")));
    s.user = RegReadStringOrDefault(QStringLiteral("SampleLogon_SQLUser")).trimmed();
    s.sqlPassword =
            UnscramblePassword(RegReadStringOrDefault(QStringLiteral("SampleLogon_SQLPassword")));
    s.server = RegReadStringOrDefault(QStringLiteral("SampleLogon_Servername")).trimmed();
    s.database = RegReadStringOrDefault(QStringLiteral("SampleLogon_Database")).trimmed();
    RegSetSection(saved);
    return s;
}
