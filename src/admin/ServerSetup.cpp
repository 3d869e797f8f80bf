/*
 * Gives a named server setting its default port and reads its host from the settings store.
 * DefaultServerPort compares names exactly, so "ftp" gets an empty port. ServerSettingHost
 * switches the store's shared current section and returns it to the default section afterwards.
 */
#include "admin/ServerSetup.h"

#include "core/SettingsStore.h"

QString DefaultServerPort(const QString &settingName)
{
    static const QList<QPair<QString, QString>> ports = {
            {QStringLiteral("FTP"), QStringLiteral("21")},
            {QStringLiteral("HTTP"), QStringLiteral("80")},
            {QStringLiteral("LOG"), QStringLiteral("80")},
            {QStringLiteral("CFG"), QStringLiteral("21")},
            {QStringLiteral("SMB"), QStringLiteral("445")},
            {QStringLiteral("MAIL"), QStringLiteral("80")},
            {QStringLiteral("RDP"), QStringLiteral("3389")}};
    for (const auto &[name, port] : ports) {
        if (name == settingName)
            return port;
    }
    return QString();
}

QString ServerSettingHost(const QString &settingName)
{
    RegSetSection(QStringLiteral("SERVER-SETTING-") + settingName);
    const QString host = RegReadString(QStringLiteral("server"));
    RegDefaultSection();
    return host;
}
