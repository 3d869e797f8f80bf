#pragma once

#include <QString>

// The rules behind the printer set-up window: how its entries are stored and how the print
// language file is fetched.

// A margin entry: a whole number of millimetres, 25 when the entry is empty, not a whole
// number or below zero (the page would start outside the paper).
int PrintSetupMargin(const QString &text);
// The giro adjustment entry: a whole number, -4 when it is not one.
int PrintSetupGiro(const QString &text);

// A language code names a file in the settings folder and a file on the download server,
// so only letters, digits, "-" and "_" are taken.
bool IsPrintLanguageCode(const QString &code);
// "Ugyldig språkkode." shown when the code is refused.
bool CheckPrintLanguageCode(const QString &code);
// Makes the code the print language and fetches its file "language." + code from the
// download server's text files into the settings folder. False (the reason shown) when the
// code is refused or the download fails; nothing is fetched for a refused code.
bool DownloadPrintLanguage(const QString &code);
