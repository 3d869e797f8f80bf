#pragma once

// The user's e-mail settings (sections "Pop3", "Smtp" and "Email" of the per-user settings
// file). Only "ExternalProgram" and "MailProgram" are used, by sending (core/SendMail.h);
// the mail servers are kept and can be tested, nothing more. The window is admin/ui/Setup.h.

#include <QString>

struct MailSettings
{
    // "Pop3"
    QString popServer;
    QString popUser;
    QString popPassword; // in clear here, scrambled in the file
    QString popPort;
    bool popSsl = false;
    bool startupCheck = false;
    bool scheduler = false;
    QString scheduleMinutes;
    bool hideWindow = false;
    bool showList = false;
    bool showOnNew = false;
    bool beepOnMail = false;
    bool showListOnNew = false;
    // "Smtp"
    bool externalProgram = false;
    bool smartSmtp = false;
    QString mailProgram;
    QString smtpServer;
    QString smtpUser;
    QString smtpPassword; // in clear here, scrambled in the file
    int smtpAuthenticationType = 0; // 0 "Ingen pålogging", 1 "Enkel pålogging"
    bool logSmtp = false;
    // "Email"
    QString personalEmail;
    QString emailName;
};

// Reads the per-user file; an empty port reads as "110". An SMTP password stored in clear
// (as before it was scrambled) reads as it stands.
MailSettings ReadMailSettings();
// Writes every setting to the per-user file, the passwords scrambled, and writes the file
// to disk; the main settings file is current again afterwards. Throws as the settings store
// does when the file cannot be written.
void WriteMailSettings(const MailSettings &settings);
// The defaults of the empty fields the window fills when it shows: the POP user (the user
// logged on), the POP server ("mail." and the database server's host), the e-mail address
// and the display name of the log-on.
void FillMailDefaults(MailSettings &settings);

// The host of the database server: "localhost" for a server on a socket of this machine.
QString DatabaseHostName();

// The port of the POP server for a test; false when the text is no whole number.
bool ParseMailPort(const QString &text, int *port);
