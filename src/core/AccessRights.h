#pragma once

#include <QString>
#include <QStringList>

// Table rights and row access of the logged-on user. The rights text (users.parameter) holds
// entries of an area name, "=", the right letters and ";" (line ends between entries are
// ignored): "R" read, "W" write, "D" delete, "I" insert, "A" administer, "F" show the module
// on the main window; area "file" also carries "O".

// The area names of the rights text (RightsArea); table areas equal the table names.
const QStringList &RightsAreas();

// The letters that a rights text grants on an area. An entry counts for the area when its
// name equals the area or the area followed by "s" ("user" finds "users=", "account" finds
// "accounts="); the first such entry decides. An entry without "=" or without its closing
// ";" grants nothing. found tells whether any entry counted. Every test of rights, and the
// rights editor, read the text through this one function.
QString RightsLetters(const QString &rightsText, const QString &area, bool *found = nullptr);

// Against UserRights: true in administrator mode; false with an empty rights text; the
// area's letters when an entry counts for it; otherwise true only for a user administrator
// ("A" on "user") and an area other than "user".
bool HasRight(const QString &area, const QString &letter);
bool HasReadRight(const QString &area);
bool HasWriteRight(const QString &area);
bool HasAdminRight(const QString &area);
// "F" on the area, read from the rights text alone (no administrator override).
bool HasShowRight(const QString &area);

// The SQL condition limiting a table's rows to those the user owns, shares through the group,
// or that are open to all; with persons also those whose persons name the user's initials.
QString RowAccessFilter(const QString &table, bool withPersons);
