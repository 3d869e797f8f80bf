/*
 * Builds and takes down a private settings home around one test: the constructor points APPDATA at
 * the temporary folder, resets the core globals and opens a fresh main settings file there, and
 * the destructor releases the store and restores APPDATA.
 */
#include "TempSettings.h"

#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/IniFile.h"

#include <QDir>

TempSettings::TempSettings(bool cloudMode)
{
    m_hadAppData = qEnvironmentVariableIsSet("APPDATA");
    m_oldAppData = qgetenv("APPDATA");
    // APPDATA changes before the folder and the store are made, so both land inside the temporary
    // folder.
    qputenv("APPDATA", QFile::encodeName(appData()));
    QDir().mkpath(etcFolder());

    IniReadOnly = false;
    CloudMode = false;
    LoggedOnUserName = QStringLiteral("tester");
    UserOption.clear();
    LoggingOn = false;
    VerboseLog = false;
    ErrorCount = WarningCount = HintCount = 0;
    LogLines.clear();
    LogFolder.clear();
    EtcFolder = etcFolder();
    SettingsIniPath = EtcFolder + QStringLiteral("pluvento.ini");
    RegOpenIni(SettingsIniPath);
    RegWriteBool(QStringLiteral("NimbraConfig"), cloudMode);
    CloudMode = cloudMode;
}

TempSettings::~TempSettings()
{
    SettingsIni.reset();
    IniReadOnly = false;
    CloudMode = false;
    LoggedOnUserName.clear();
    if (m_hadAppData)
        qputenv("APPDATA", m_oldAppData);
    else
        qunsetenv("APPDATA");
}

QString TempSettings::etcFolder() const
{
    return appData() + QStringLiteral("/Pluvento/etc/");
}

QString TempSettings::userIniPath() const
{
    return UserIniPath();
}

QString TempSettings::userValue(const QString &section, const QString &key) const
{
    // A fresh IniFile is loaded on every call, so the value is what the file on disk holds now.
    IniFile ini;
    ini.load(UserIniPath());
    return ini.value(section, key);
}
