#pragma once

#include "platform/Result.h"

#include <QString>

#include <functional>

class Dataset;
class TDatabaseModule;

// The batch tidying of names, places and phone numbers of contacts and companies.

QString RemoveBlanks(const QString &text);
QString RemoveHyphens(const QString &text);
// Blanks between groups of digits: two at a time (22 12 34 56), or in mobile style three,
// two and three (412 34 567); a "+" country prefix kept in front. An empty number or one that
// begins with "0" is left as it is.
QString FormatPhoneNumber(const QString &text, bool mobileStyle);
QString AddNorwegianPrefix(const QString &text);
QString RemoveNorwegianPrefix(const QString &text);
// Words capitalised; a name ending in " AS" keeps "AS" in capitals.
QString FormatCompanyName(const QString &name);
QString RemoveDoubleBlanks(const QString &text);

// The operations ticked in the clean-up window, applied in this order.
struct CleanupOptions
{
    bool formatName = false; // "Formater navn"
    bool updatePostalPlace = false; // "Oppdater poststed"
    bool upperCaseCity = false; // "Store bokstaver på poststed"
    bool removeHyphens = false; // "Fjern bindestrek i telefonnummer"
    bool removeBlanks = false; // "Fjern blanke i telefonnummer"
    bool formatPhone = false; // "Formatér telefonnummer"
    bool addPrefix = false; // "Legg til +47 på norske nummer"
    bool removePrefix = false; // "Fjern +47 på norske nummer"
    bool removeDoubleBlanks = false; // "Fjern doble blanke" (companies)
};

enum class CleanupTarget { Contacts, Companies };

// Applies the options to every row the target's dataset holds in its current filter
// (ContactQuery or CompanyTable) and writes the rows that changed, all in one transaction;
// the dataset is read again afterwards. progress is told each row (done, total). With
// "Oppdater poststed" the postal file is read first; when it cannot be, nothing is done.
Result RunCleanup(TDatabaseModule &module, CleanupTarget target, const CleanupOptions &options,
                  const std::function<void(int done, int total)> &progress = {});
