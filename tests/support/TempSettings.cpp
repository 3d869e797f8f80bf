#include "TempSettings.h"

#include "core/textfil.h"
#include "core/zb_reg.h"

#include <QDir>

TempSettings::TempSettings(bool cloudMode)
{
    m_hadAppData = qEnvironmentVariableIsSet("APPDATA");
    m_oldAppData = qgetenv("APPDATA");
    qputenv("APPDATA", QFile::encodeName(appData()));
    QDir().mkpath(etcFolder());

    IniReadOnly = false;
    CloudMode = false;
    LoggedOnUserName.clear();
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
