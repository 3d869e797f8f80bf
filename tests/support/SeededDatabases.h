#pragma once

#include <QString>

// The databases holding the seed business that a test program's fixtures use, one after the
// other. Making one from the scripts (the business tables, the seed's rows, the triggers and
// their account) costs the server far more than most tests that run on it, and most tests
// change a table or two. So a database given back is kept, and the next fixture gets it with
// what the test changed put back: the rows of a table whose rows changed and the counters, from
// a copy of the seed's tables made once, and the seed's triggers where the test changed them.
//
// The program keeps what it learnt of a table's columns and indexes by database and table. A
// test that changes them (the test folder's build file looks for such statements in its
// source and sets BV_TEST_CHANGES_TABLES) gets its database under a new name every time, as a
// new database would come: the seed's tables, whole tables put back where the test changed
// them, move to a new database, and what else the test made goes with the old one. Elsewhere a
// database whose tables were changed, made or dropped goes.
//
// Where putting back fails, the database goes and a new one is made from the scripts. The
// databases left are dropped when the program ends.
namespace SeededDatabases {

// The name of a database in the seed's state, not used by anybody; an empty text with *error
// set when none could be made.
QString take(QString *error);
// Gives a database that take() returned back once every connection of the test to it is
// closed.
void giveBack(const QString &name);

} // namespace SeededDatabases
