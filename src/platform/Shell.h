#pragma once

#include <QString>
#include <QStringList>

// Starting programs and opening documents. Never through a command shell: programs get an
// argument list, documents and web addresses go to the desktop's handler.
namespace Shell {

// Starts a program detached. A path that is a document (not an executable) is opened with
// the desktop's handler instead, as the Windows shell's "open" verb would.
bool startProgram(const QString &program, const QStringList &arguments,
                  const QString &workingFolder, QString *error = nullptr);
// Splits a parameter text the way a command line would, without running a shell.
QStringList splitParameters(const QString &parameters);
bool openDocument(const QString &pathOrUrl);
// Starts a helper of the desktop that hands a request on to another program (xdg-email to
// the mail program): should it end with an error soon after, finding no such program, the
// message is shown once.
void startAnswering(const QString &program, const QStringList &arguments,
                    const QString &failureMessage);
// The program's own way to the desktop (installed once at start-up): openDocument and
// QDesktopServices::openUrl hand files, folders and web addresses to xdg-open, and a request
// xdg-open finds no program for is said in a message instead of coming to nothing.
void installDesktopOpener();
// Prints a file on the default printer through CUPS' lp.
bool printFile(const QString &path, QString *error = nullptr);
// A program of the maker ("vendrup.exe", ...) is looked for beside our own program, with and
// without its ".exe"; empty when missing.
QString findMakerProgram(const QString &name);

} // namespace Shell
