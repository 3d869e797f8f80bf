#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// The one way the program opens a web address: links of documents, the cards' home pages,
// the country window's reference pages, the marking-code window's link, the program
// information's link to the maker and the main window's portal link all call OpenWebPage.
// The pages open in the desktop's own browser; the switch "StandardNettleser" (per user)
// decides only how the address is read, as the built-in reader of the old program did.
// Only http, https, mailto and file addresses open, and a file address never opens a
// program.

// The address the reader shows next; the last one OpenWebPage was given, never cleared.
extern QString WebReaderUrl;

// With "StandardNettleser" off: "http://" in front of an address without "://", opened at
// once. On: the address unchanged becomes WebReaderUrl and the reader shows it.
void OpenWebPage(const QString &address);
// The reader: the address of WebReaderUrl, else of the command line, else the home page
// "NettleserHjemmeside" (asked for when missing), else the maker's address.
void ShowWebReader(bool modal);

// The address the reader's showing steps settle on; empty when none. The settings window
// and the question come through the hooks below.
QString WebReaderAddress(const QStringList &arguments);

// Opens an address after the checks above; false (with "Kan ikke åpne adressen <adresse>."
// shown) when it is refused or the desktop cannot open it.
bool OpenCheckedAddress(const QString &address);

// Hooks: how an allowed address reaches the desktop (tests record it); the settings window
// of the reader (ShowWebReaderSetup); the test that tells a program file from a document,
// which comes with the document archive: until it is installed file addresses do not open.
void SetWebPageOpener(std::function<bool(const QUrl &url)> opener);
void SetWebReaderSetupHook(std::function<void()> showSetup);
void SetProgramFileTest(std::function<bool(const QString &path)> isProgramFile);
void ShowWebReaderSetup();
