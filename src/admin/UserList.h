#pragma once

#include "platform/Result.h"

#include <QString>
#include <QStringList>

class Dataset;

// Employees (table users), the change of the logged-on user, and the persons text of cards.

// The filters of the employee list.
QString UserActiveFilter(); // "activ=1"
// The search over name, department, title and user name, the typed text matched literally.
QString UserSearchFilter(const QString &text);

// Whether the logged-on user administers users by the rights text itself ("A" on "users"):
// such a user changes to another without that user's password. Administrator mode does not
// count, since opening the employee list sets it for anyone.
bool HoldsUserAdminRight();

// A log-on on a connection of its own, with the account and password, to the server and
// database the program is connected to; closed again at once. Fails with "Feil passord eller
// brukernavn." when the server refuses (an empty account name is refused without asking).
Result TrialLogon(const QString &userName, const QString &password);

// What the user picker lists to change user from, for every user whatever the rights on
// users: the id, full name and user name of the rows the filter names (the user table's, the
// group's after a log-on), by full name; never a password or the rights text.
QString SwitchUserNamesSql(const QString &filter);

// The change of user to the users row with the id. Refused with a message while a row of the
// data module is being edited (its work would be saved under the new user's rights). The row
// is read as the log-on reads the user's own row; the log-on state is taken from it as a
// log-on sets it (companyid only when not 0), administrator mode goes off, the user table's
// filter becomes the new group's, and every dataset of the module is opened again under the
// new user's rights. The connection, logoncount and the web-portal password stay as they
// were. False when nothing changed.
bool ChangeToUserId(int id);
// ChangeToUserId with the id of the row the dataset stands on.
bool ChangeToUserRow(Dataset *users);

// The persons text of a card: initials separated by ",", each entry trimmed, empty ones
// dropped.
QStringList PersonsEntries(const QString &persons);
// The persons text after the picker: the ticked initials in list order, then the old entries
// that named no user the picker showed, joined by ", ".
QString PickedPersonsText(const QStringList &ticked, const QStringList &shown,
                          const QString &oldPersons);
