#pragma once

#include <QString>

// Settings that name built-in accounts and addresses (the central server's account, the
// hidden sample log-in) take their defaults from the defaults file installed with the
// program, never from the program's code. The file is looked up beside the program
// ("etc/defaults.ini"), then in the installation's configuration folder
// ("../etc/brevandolin6/defaults.ini", "/etc/brevandolin6/defaults.ini"); the copy built into
// the program is the last resort.

// The file the defaults were read from (":/etc/defaults.ini" for the built-in copy).
QString ProgramDefaultsPath();
// The default of a key in a section of the defaults file; empty when it has none.
QString ProgramDefault(const QString &section, const QString &key);
// Reads the defaults from another file (tests, or an administrator's own file); an empty
// path goes back to the usual look-up.
void LoadProgramDefaults(const QString &path = QString());

// The setting of the current section, or its default when the setting is empty.
QString RegReadStringOrDefault(const QString &key);

// The hidden sample log-in of the log-on window: typing its name and password logs on to a
// hosted sample database instead.
struct SampleLogon
{
    QString name; // typed as the user name
    QString password; // typed as the password (unscrambled)
    QString user; // the sample database's account
    QString sqlPassword; // unscrambled
    QString server;
    QString database;

    // Offered only when it has a name to be typed and somewhere to go.
    bool isAvailable() const;
    // The typed user name and password are the sample log-in (and it is available).
    bool matches(const QString &typedName, const QString &typedPassword) const;
};

// From section "STANDARD": "SampleLogon_Name", "SampleLogon_Password" (scrambled),
// "SampleLogon_SQLUser", "SampleLogon_SQLPassword" (scrambled), "SampleLogon_Servername",
// "SampleLogon_Database", each with its default.
SampleLogon SampleLogonAccount();
