#pragma once

#include <QString>

class Dataset;

// The tests every delete, new row or change passes before it asks or writes anything: true
// with the letter on the area in the user's rights ("D", "I", "W"); otherwise the one refusal,
// naming the table, is logged and shown, and the result is false.
bool DeleteAllowed(const QString &area);
bool InsertAllowed(const QString &area);
bool WriteAllowed(const QString &area);
// The area whose rights guard the dataset's rows; empty for a dataset on another's connection
// (the statement gate's rule): the rights text speaks of the business database's tables, and
// windows on the central server's tables are guarded by that server's own account.
QString RightsAreaOf(const Dataset &ds);
// The same tests for the table a dataset writes to ("product" for any stock location's table,
// "document" for the documents' data table).
bool DeleteAllowed(const Dataset &ds);
bool InsertAllowed(const Dataset &ds);

// The same test for the table a dataset writes to: a dataset opened read-only for a user
// without the write right is refused in these words, not in a text of its own.
bool WriteAllowed(const Dataset &ds);

// The words of the refusal of one letter on an area, naming its table as the user knows it:
// "Ingen tilgang til tabellen Ordrer" (R), "Du har ikke tilgang til å endre tabellen Ordrer."
// (W), and likewise for D, I and A. Every refusal of a missing right says it this way.
QString MissingRightText(const QString &area, QChar letter);
// The words of the first letter of a rights text ("orders=RW;items=RW;") the user does not
// hold; empty when every letter is held. Nothing is shown or logged.
QString MissingRightRefusal(const QString &needs);

// An administrator's command of an area ("A" on it): true with the right; otherwise the one
// refusal, naming the table, is logged and shown, and the result is false.
bool AdministerAllowed(const QString &area);

// The user administrator's own work ("A" on users: the database tools' SQL, the whole backup,
// the server accounts): tested before anything is asked or chosen for it. Without the right the
// one refusal the statement gate gives such work is logged and shown, and the result is false.
bool UserAdministrationAllowed();
void RefuseUserAdministration();

// The rights a whole route needs on every table it touches, written as a rights text
// ("subproject=RW;calendar=R;"; "S" is the right to change stock): tested before the route
// asks, reads or writes anything, so that it is done whole or not at all. The first letter
// missing is refused once, in the words its own test uses (a read as TableOpen refuses it).
bool RouteAllowed(const QString &needs);
// The same for work the program does by itself (on opening, saving or closing a card): a
// missing letter is only logged, naming the work, and the caller skips it without a box.
bool RouteHeld(const QString &needs, const QString &work);
