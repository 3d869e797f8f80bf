/*
 * Gives each test its own settings store: APPDATA points at a temporary folder, the etc folder and
 * main settings path are built under it and opened, and user values are read back from disk.
 */
#include "SettingsFixture.h"

#include "core/zb_reg.h"
#include "platform/IniFile.h"

#include <QDir>

SettingsFixture::SettingsFixture()
{
    qputenv("APPDATA", m_dir.path().toUtf8());
    EtcFolder = m_dir.path() + QStringLiteral("/Pluvento/etc/");
    QDir().mkpath(EtcFolder);
    SettingsIniPath = EtcFolder + QStringLiteral("pluvento.ini");
    LoggedOnUserName = QStringLiteral("tester");
    CloudMode = false;
    IniReadOnly = false;
    RegOpenIni(SettingsIniPath);
}

SettingsFixture::~SettingsFixture()
{
    // Runs before the members are destroyed, so the settings file is closed before m_dir removes
    // its folder.
    SettingsIni.reset();
}

QString SettingsFixture::userIniPath() const
{
    return UserIniPath();
}

QString SettingsFixture::userValue(const QString &section, const QString &key) const
{
    IniFile ini;
    ini.load(UserIniPath());
    return ini.value(section, key);
}
