#pragma once

#include <QString>

// Server-kept settings: rows of the central table userparameters, each a key (parametername)
// of a settings section (category) with its value, kept for a whole business (usertag 1), a
// business and user (3), a business and machine (5), or a business, machine and user (7).
// The business is the setting "Firma_Navn", the user LoggedOnUserName, the machine the
// computer's name.

// Writes the rows of the four scopes into the settings store, in the order user, category,
// parametername, so that a later row overrides an earlier one.
void LoadServerSettings();
// Writes the rows of this business, machine and user (of any scope) into the settings store.
void DownloadServerSettings();
// Writes the main settings file into rows of this business, machine and user: changed
// values are updated, new keys added (without a scope), equal ones left alone. False when
// the parameter table could not be read or a row not saved (the message has been shown).
bool UploadServerSettings();

// Keys that nothing from the central server may set, and that never go there: "RunAtStartUp"
// and "RunAtExit" (they start programs), every key of section "RAVLO_SQL" (the log-on),
// every "SQLUNIT_" key (the central server itself) and every password (IsPasswordSetting);
// compared without regard to case.
bool IsProtectedSetting(const QString &section, const QString &key);
// Keys that hold the log-on or a password: "Username" and "Password" of section "RAVLO_SQL",
// and every key whose name holds "passw" or "passord" (the central server's, the mail
// servers', a server setting's ...); compared without regard to case. Settings stored off the
// machine (in the business database, on the central server), which others may read, never
// carry them, scrambled or not.
bool IsPasswordSetting(const QString &section, const QString &key);
// The settings text without those keys; everything else as it was. removed (when given)
// receives how many keys went.
QString SettingsTextWithoutPasswords(const QString &settingsText, int *removed = nullptr);
// A section and key the settings file can hold as they are (no line ends, no brackets in a
// section name, no "=" in a key).
bool IsStorableSetting(const QString &section, const QString &key);

// The filters of table userparameters (SQL WHERE fragments, every value quoted).
QString ServerSettingsScopeFilter(); // the four scopes of LoadServerSettings
QString ServerSettingsMachineUserFilter(); // this business, machine and user
QString ParameterEditorFilter(); // the editor's first view: this business and user
QString ParameterCompanyFilter(); // every row of this business
QString ParameterSearchFilter(const QString &text);
// The business, user and machine the filters use.
QString ParameterCompanyName();
QString ParameterUserName();
QString ParameterMachineName();
