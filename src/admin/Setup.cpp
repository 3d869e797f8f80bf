/*
 * Moves the user's mail settings between a MailSettings value and the per-user settings file, and
 * supplies the defaults and the port check for the setup window. Reading and writing walk the
 * sections Pop3, Smtp and Email in the same order with the same keys. Both switch the settings
 * store's shared current file and section, and leaveUserSettings puts the store back on the main
 * file.
 */
#include "admin/Setup.h"

#include "core/BasicRoutines.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "platform/DatasetValues.h"
#include "registers/ContactList.h"

namespace {

const QString Pop3 = QStringLiteral("Pop3");
const QString Smtp = QStringLiteral("Smtp");
const QString Email = QStringLiteral("Email");

// Back to the main file and its default section (the per-user file is written first).
void leaveUserSettings()
{
    RegDefaultSection();
    RegUseMainIni();
}

QString key(const char *name)
{
    return QString::fromLatin1(name);
}

} // namespace

MailSettings ReadMailSettings()
{
    MailSettings s;
    RegUseUserIni();
    RegSetSection(Pop3);
    s.popServer = RegReadString(key("ServerName"));
    s.popUser = RegReadString(key("ServerUser"));
    s.popPassword = UnscramblePassword(RegReadString(key("ServerPassword")));
    s.popPort = RegReadString(key("Email_Port"));
    // An empty stored port reads as the POP3 port 110.
    if (s.popPort.isEmpty())
        s.popPort = QStringLiteral("110");
    s.popSsl = RegReadBool(key("Email_SSL"));
    s.startupCheck = RegReadBool(key("StartupCheck"));
    s.scheduler = RegReadBool(key("Scheduler"));
    s.scheduleMinutes = RegReadString(key("ScheduleMinutes"));
    s.hideWindow = RegReadBool(key("HideWindow"));
    s.showList = RegReadBool(key("ShowList"));
    s.showOnNew = RegReadBool(key("ShowOnNew"));
    s.beepOnMail = RegReadBool(key("BeepOnMail"));
    s.showListOnNew = RegReadBool(key("ShowListOnNew"));

    RegSetSection(Smtp);
    s.externalProgram = RegReadBool(key("ExternalProgram"));
    s.smartSmtp = RegReadBool(key("SmartSMTP"));
    s.mailProgram = RegReadString(key("MailProgram"));
    s.smtpServer = RegReadString(key("ServerName"));
    s.smtpUser = RegReadString(key("ServerUser"));
    // Earlier versions kept this one in clear; it is scrambled at the next saving.
    const QString smtpPassword = RegReadString(key("ServerPassword"));
    s.smtpPassword =
            IsScrambledPassword(smtpPassword) ? UnscramblePassword(smtpPassword) : smtpPassword;
    // Any stored value other than 1 reads as 0, so a stored 2 becomes 0.
    s.smtpAuthenticationType = RegReadInt(key("SMTPAuthenticationType")) == 1 ? 1 : 0;
    s.logSmtp = RegReadBool(key("LogSMTP"));

    RegSetSection(Email);
    s.personalEmail = RegReadString(key("PersonalEmail"));
    s.emailName = RegReadString(key("EmailName"));
    // Reading also ends on the main file, so callers never find the store left on the per-user
    // file.
    leaveUserSettings();
    return s;
}

void WriteMailSettings(const MailSettings &s)
{
    RegUseUserIni();
    RegSetSection(Pop3);
    RegWriteString(key("ServerName"), s.popServer);
    RegWriteString(key("ServerUser"), s.popUser);
    // Passwords are always written scrambled, whatever form they were read in.
    RegWriteString(key("ServerPassword"), ScramblePassword(s.popPassword));
    RegWriteString(key("Email_Port"), s.popPort);
    RegWriteBool(key("Email_SSL"), s.popSsl);
    RegWriteBool(key("StartupCheck"), s.startupCheck);
    RegWriteBool(key("Scheduler"), s.scheduler);
    RegWriteString(key("ScheduleMinutes"), s.scheduleMinutes);
    RegWriteBool(key("HideWindow"), s.hideWindow);
    RegWriteBool(key("ShowList"), s.showList);
    RegWriteBool(key("ShowOnNew"), s.showOnNew);
    RegWriteBool(key("BeepOnMail"), s.beepOnMail);
    RegWriteBool(key("ShowListOnNew"), s.showListOnNew);

    RegSetSection(Smtp);
    RegWriteBool(key("ExternalProgram"), s.externalProgram);
    RegWriteBool(key("SmartSMTP"), s.smartSmtp);
    RegWriteString(key("MailProgram"), s.mailProgram);
    RegWriteString(key("ServerName"), s.smtpServer);
    RegWriteString(key("ServerUser"), s.smtpUser);
    RegWriteString(key("ServerPassword"), ScramblePassword(s.smtpPassword));
    RegWriteInt(key("SMTPAuthenticationType"), s.smtpAuthenticationType);
    RegWriteBool(key("LogSMTP"), s.logSmtp);

    RegSetSection(Email);
    RegWriteString(key("PersonalEmail"), s.personalEmail);
    RegWriteString(key("EmailName"), s.emailName);
    leaveUserSettings();
}

// An empty server name also reads as localhost.
QString DatabaseHostName()
{
    // The private server on this machine is reached through a socket path.
    if (DatabaseServer.isEmpty() || DatabaseServer.contains(QLatin1Char('/')))
        return QStringLiteral("localhost");
    // Otherwise the result is the part before the first colon, so "dbhost:3306" gives "dbhost". A
    // name without a colon is returned whole.
    return DatabaseServer.section(QLatin1Char(':'), 0, 0);
}

void FillMailDefaults(MailSettings &s)
{
    // Each field is filled only when it is empty, so values the user typed or saved are never
    // replaced.
    if (s.popUser.isEmpty())
        s.popUser = LoggedOnUserName;
    // A database on this machine gives "mail.localhost".
    if (s.popServer.isEmpty())
        s.popServer = QStringLiteral("mail.") + DatabaseHostName();
    if (s.personalEmail.isEmpty())
        s.personalEmail = UserEmail;
    if (s.emailName.isEmpty())
        s.emailName = UserRealName;
}

bool ParseMailPort(const QString &text, int *port)
{
    int value = 0;
    // *port is written only on success, and it may be null when only the check is wanted.
    if (!DatasetValues::tryParseWhole(text, &value))
        return false;
    if (port)
        *port = value;
    return true;
}
