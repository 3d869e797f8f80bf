#pragma once

#include "platform/Result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The rights text as the access window writes it: its areas in their written order, each
// entry "area=letters;" + CR LF with the letters in the order R, W, D, I, A, F, an area
// without letters left out, then the entries of the keys the window does not edit, carried
// over unchanged.

struct UserAccessArea
{
    const char *area;
    const char *caption; // the grid row's caption
};

// The 26 areas in the order they are written.
const QList<UserAccessArea> &UserAccessAreas();
// The grid's rows top to bottom (area names); an empty name is the gap between the two
// blocks of rows.
const QStringList &UserAccessScreenOrder();
// The letters of the grid's columns, left to right: "RWDIAF".
QString UserAccessLetters();
// The captions of the grid's columns, left to right.
const QStringList &UserAccessLetterCaptions();
// The keys carried over, in the order they are written.
const QStringList &KeptRightsKeys();

// The letters of the area that the grid shows ticked: read through RightsLetters, so only
// the area's own entry (or its plural) counts.
QString AccessLettersOf(const QString &rightsText, const QString &area);

// The kept keys' entries of a rights text: for each key in order, the first entry whose
// name is exactly the key, as it stands, once, then CR LF. An entry without its closing
// ";" grants nothing and is not carried over.
QString KeptRightsEntries(const QString &rightsText);

// The new rights text: for each area in written order the ticked letters (any order given;
// written in the order R, W, D, I, A, F), then the kept entries.
QString BuildAccessRightsText(const QList<QString> &lettersPerArea, const QString &kept);

// "Opprett bruker på server": the length rule ("Passord eller brukernavn er for kort."), then
// an account for any host with the password and the four data rights on the connection's
// own database, nothing else. The statements are never logged; the password never shows in
// a message. A refusal carries "Kunne ikke opprette databasebrukeren <navn>: " and the
// server's reason ("Databasebrukeren <navn> finnes allerede." for an existing account, which
// is left as it was).
Result CreateServerAccount(const QSqlDatabase &db, const QString &userName,
                           const QString &password);
// The length rule alone: whether the user name and password are long enough.
bool ServerAccountTextsLongEnough(const QString &userName, const QString &password);
