#pragma once

// The business's own settings: its name, address and numbers, departments and hour accounts
// (keys of the main settings file), and the standard-text lists (text files in the settings
// folder). The window is admin/ui/BusinessSetup.h.

#include "platform/Result.h"
#include "platform/TextEncoding.h"

#include <QString>
#include <QStringList>

// The keys of the company settings, in the order they are written.
QStringList CompanySettingsKeys();

// A standard-text list as the window edits it: the whole text, lines joined by "\n", and
// how the file held it, so that it is written back the same way.
struct SettingsTextFile
{
    QString path;
    QString text;
    TextEncoding::Codec codec = TextEncoding::Codec::Utf8;
    bool byteOrderMark = false;
    QString lineEnd = QStringLiteral("\r\n");
    bool refused = false; // the decoder refused the file: it is never written over
};

// The five lists in the order they are read: standard texts, "RAVLO.TXV", "RAVLO.TXP",
// "RAVLO.TXB", delivery texts; the first is the one whose failure is reported.
struct CompanyTextList
{
    QString caption; // the page of "&Tekster"
    QString path;
};
QList<CompanyTextList> CompanyTextLists();
// The same lists' indexes in the order they are written.
QList<int> CompanyTextWriteOrder();

// Reads the file into list. False (list unchanged) when the file is missing or cannot be
// read; error then says why, empty for a missing file. A file the decoder refuses is marked
// refused, and error is the whole message.
bool ReadSettingsTextFile(SettingsTextFile &list, QString *error = nullptr);
// Writes the list whole: a temporary file beside it, renamed over it, so a failure leaves
// the old file as it was. A text that the file's 8-bit code page cannot hold is written in
// UTF-8 rather than losing characters. A read-only file or folder is not written.
// Failure: "Kan ikke skrive filen <path>: <reason>".
Result WriteSettingsTextFile(const SettingsTextFile &list);

// What the window shows: the keys' texts (in the order of CompanySettingsKeys) and the five
// lists (in the order of CompanyTextLists).
struct CompanySettings
{
    QStringList values;
    QList<SettingsTextFile> lists;
};
// Empty texts, and the lists pointing at their files, new ones in UTF-8.
CompanySettings EmptyCompanySettings();
// Fills every value from its key and every list from its file; a missing list file keeps
// what settings held. A standard-texts file that cannot be read is said ("Feil under
// åpning av filen med standardtekster."); the other four are passed over silently.
void ReadCompanySettings(CompanySettings &settings);
// Writes every key (in memory), then every list in its writing order, stopping at the first
// file that cannot be written (the keys and files before it stay written); then writes the
// settings file and makes the main settings file current again.
Result WriteCompanySettings(const CompanySettings &settings);
