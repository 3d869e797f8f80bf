/*
 * Opens a new message in an outside mail program. SendMail reads the user's mail settings,
 * BuildMailCommand turns the program name into an executable and an argument list, and Shell
 * starts it without a shell. The three -compose programs take one argument built by composeText;
 * every other name goes to the desktop's mail helper. MailProgramName is shared state, overwritten
 * by each sending.
 */
#include "core/SendMail.h"

#include "core/DataUnit.h"
#include "core/DeleteRight.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"
#include "platform/SqlQuery.h"

#include <QFileInfo>
#include <QStandardPaths>

QString MailProgramName = QStringLiteral("Thunderbird");

const QString SystemMailProgram = QStringLiteral("Standardprogram for operativsystemet");

namespace {

const QString DesktopMailHelper = QStringLiteral("xdg-email");
const QString NoSystemMailProgramText =
        QStringLiteral("Finner ikke noe e-postprogram for operativsystemet. Installer et "
                       "e-postprogram, eller velg et annet i epostoppsettet.");

const QString ExternalOffText =
        QStringLiteral("Velg «Bruk epostprogram til sending» i epostoppsettet for å sende e-post.");

// A "'" would end the quoted value in the composer's parameter text and let the rest of
// the value pass for further fields (another attachment, say); the typographic one reads
// the same in a letter.
QString composeValue(const QString &value)
{
    QString v = value;
    v.replace(QLatin1Char('\''), QChar(0x2019));
    return v;
}

// Wraps a value in apostrophes after composeValue has replaced any inside it, so O'Neil becomes
// 'O’Neil'.
QString sendMailQuoted(const QString &value)
{
    return QLatin1Char('\'') + composeValue(value) + QLatin1Char('\'');
}

// The "-compose" text of the Mozilla family: each field only when it has a value.
QString composeText(bool seaMonkey, const QString &recipient, const QString &subject,
                    const QString &body, const QString &attachment)
{
    QString text = QStringLiteral("to=") + sendMailQuoted(recipient);
    if (!subject.isEmpty())
        text += QStringLiteral(",subject=") +
                (seaMonkey ? composeValue(subject) : sendMailQuoted(subject));
    if (!body.isEmpty())
        text += QStringLiteral(",body=") + sendMailQuoted(body);
    if (!attachment.isEmpty())
        text += QStringLiteral(",attachment=") +
                sendMailQuoted(seaMonkey ? FileUrl(attachment) : attachment);
    return text;
}

} // namespace

QStringList MailProgramChoices()
{
    return {QStringLiteral("Lotus Notes"),
            QStringLiteral("Microsoft Mail"),
            QStringLiteral("Mozilla"),
            QStringLiteral("Outlook"),
            QStringLiteral("Outlook Express"),
            QStringLiteral("SeaMonkey"),
            SystemMailProgram,
            QStringLiteral("Thunderbird")};
}

MailCommand BuildMailCommand(const QString &mailProgram, const QString &recipient,
                             const QString &subject, const QString &body, const QString &attachment)
{
    // Names compare exactly, as the settings window writes them.
    if (mailProgram == QLatin1String("Lotus Notes"))
        return {QStringLiteral("notes"), {QStringLiteral("mailto:") + recipient}};
    if (mailProgram == QLatin1String("Mozilla") || mailProgram == QLatin1String("Thunderbird") ||
        mailProgram == QLatin1String("SeaMonkey")) {
        const bool seaMonkey = mailProgram == QLatin1String("SeaMonkey");
        // The executable is the settings name lowercased; SendMail then looks it up on PATH.
        return {mailProgram.toLower(),
                {QStringLiteral("-compose"),
                 composeText(seaMonkey, recipient, subject, body, attachment)}};
    }
    // Every other name, the Windows-only ones too, and the system's own choice: the
    // desktop's composer.
    MailCommand c {DesktopMailHelper, {}};
    // Options come first and the recipient last as a plain argument; an empty recipient is left
    // out, and the helper then opens a message without one.
    if (!subject.isEmpty())
        c.arguments << QStringLiteral("--subject") << subject;
    if (!body.isEmpty())
        c.arguments << QStringLiteral("--body") << body;
    if (!attachment.isEmpty())
        c.arguments << QStringLiteral("--attach") << attachment;
    if (!recipient.isEmpty())
        c.arguments << recipient;
    return c;
}

void SendMail(const QString &recipient, const QString &subject, const QString &body,
              const QString &attachment)
{
    // RegUseUserIni saves the open file, switches and resets the section to STANDARD, so Smtp is
    // chosen after it; the main file and default section come back before any return. In CloudMode
    // or a read-only store, the Smtp keys come from the file already open.
    RegUseUserIni();
    RegSetSection(QStringLiteral("Smtp"));
    MailProgramName = RegReadString(QStringLiteral("MailProgram"));
    const bool external = RegReadBool(QStringLiteral("ExternalProgram"));
    RegUseMainIni();
    RegDefaultSection();
    if (!external) {
        Prompt::message(ExternalOffText);
        return;
    }

    const MailCommand command =
            BuildMailCommand(MailProgramName, recipient, subject, body, attachment);
    if (QStandardPaths::findExecutable(command.program).isEmpty()) {
        const QString text = QStringLiteral("Finner ikke e-postprogrammet ") + command.program +
                QLatin1Char('.');
        LogLine(QStringLiteral("SEND: ") + text);
        Prompt::error(text);
        return;
    }
    LogLine(QStringLiteral("SEND: ") + command.program + QLatin1Char(' ') +
            command.arguments.join(QLatin1Char(' ')));
    // The helper is started by the path found on PATH; the other programs are started by name.
    if (command.program == DesktopMailHelper) {
        // The desktop's helper only hands the message on: whether it found a mail program is
        // its answer, not its start.
        Shell::startAnswering(QStandardPaths::findExecutable(command.program), command.arguments,
                              NoSystemMailProgramText);
        return;
    }
    QString error;
    if (!Shell::startProgram(command.program, command.arguments, QString(), &error)) {
        LogLine(QStringLiteral("SEND: ") + error);
        Prompt::error(error);
    }
}

QString FileUrl(const QString &path)
{
    QString p = path;
    p.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!p.startsWith(QLatin1Char('/')))
        p.prepend(QLatin1Char('/'));
    return QStringLiteral("file://") + p;
}

void SendDocumentMail(const QString &recipient, const QString &subject, const QString &body,
                      const QString &pdfPath)
{
    // An empty path, a folder or a missing file sends the message without an attachment.
    const bool attach = !pdfPath.isEmpty() && QFileInfo(pdfPath).isFile();
    SendMail(recipient, subject, body, attach ? pdfPath : QString());
}

QString ContactEmailAddress(int contactId)
{
    // Empty when there is no database module, the id is 0 or less, the route is not held, the
    // statement fails or no row matches; a found address is trimmed.
    if (!DatabaseModule || contactId <= 0)
        return QString();
    // The mail still opens, without a recipient, for a user who may not read the contacts.
    if (!RouteHeld(QStringLiteral("contact=R;"), QStringLiteral("EPOST")))
        return QString();
    SqlQuery q(DatabaseModule->MyConnection);
    q.prepare(QStringLiteral("SELECT email FROM contact WHERE id=?"));
    q.addBindValue(contactId);
    if (!q.exec() || !q.next())
        return QString();
    return q.value(0).toString().trimmed();
}
