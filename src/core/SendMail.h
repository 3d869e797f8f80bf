#pragma once

// Sending: a new e-mail opened in the user's own mail program, filled with recipient,
// subject, body and attachment, for the user to send. The system has no mail client of its
// own. Programs are started with argument lists, never through a shell.

#include <QString>
#include <QStringList>

// The mail program of the last sending (setting "MailProgram" of section "Smtp").
extern QString MailProgramName;

// "Standardprogram for operativsystemet": the desktop's own mail composer.
extern const QString SystemMailProgram;
// The mail-program list of the e-mail settings, sorted.
QStringList MailProgramChoices();

struct MailCommand
{
    QString program;
    QStringList arguments;
};
// The program that opens a new e-mail in the named mail program, and its arguments.
MailCommand BuildMailCommand(const QString &mailProgram, const QString &recipient,
                             const QString &subject, const QString &body,
                             const QString &attachment);

// Opens a new e-mail in the program the user's e-mail settings name, when they say to send
// through it; any text may be empty.
void SendMail(const QString &recipient, const QString &subject, const QString &body,
              const QString &attachment);
// A "file://" address of a file.
QString FileUrl(const QString &path);

// A document's letter from its card: the card's PDF goes along when that file exists, else
// the letter goes without it. The program writes no PDF for sending.
void SendDocumentMail(const QString &recipient, const QString &subject, const QString &body,
                      const QString &pdfPath);
// The e-mail address of a contact (table contact, by id); empty when there is none.
QString ContactEmailAddress(int contactId);
