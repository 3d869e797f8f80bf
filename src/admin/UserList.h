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

// The change of user from the users row the dataset stands on: the log-on state as a log-on
// sets it (companyid only when not 0), administrator mode off, the table's filter the new
// group's. The connection, logoncount and the web-portal password stay as they were.
void ChangeToUserRow(Dataset *users);

// The persons text of a card: initials separated by ",", each entry trimmed, empty ones
// dropped.
QStringList PersonsEntries(const QString &persons);
// The persons text after the picker: the ticked initials in list order, then the old entries
// that named no user the picker showed, joined by ", ".
QString PickedPersonsText(const QStringList &ticked, const QStringList &shown,
                          const QString &oldPersons);
