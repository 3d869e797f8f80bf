#pragma once

#include <QString>

// The account of one named server, kept in section "SERVER-SETTING-" + its name.

// The port a setting gets when none is given: "FTP" 21, "HTTP" 80, "LOG" 80, "CFG" 21,
// "SMB" 445, "MAIL" 80, "RDP" 3389; empty for other names.
QString DefaultServerPort(const QString &settingName);
// The key "server" of the setting.
QString ServerSettingHost(const QString &settingName);
