#pragma once

#include <QString>

// The databases holding the seed business that a test program's fixtures use, one after the
// other. Making one from the scripts (the business tables, the seed's rows, the triggers and
// their account) costs the server far more than most tests that run on it, and most tests
// change a table or two. So a database given back is kept, and the next fixture gets it with
// what the test changed put back: the rows of a table whose rows changed and the counters, from
// a copy of the seed's tables made once, and the seed's triggers where the test changed them.
//
// The program keeps what it learnt of a table's columns and indexes by database and table, so
// a database whose tables' columns or indexes may have changed gets a new name, as a new
// database would have: the seed's tables, whole tables made again where the test changed or
// dropped them, move to a new database, where the seed's triggers and grants are made again,
// and what else the test made goes with the old one. That is done where the test changed or
// made tables, views, routines or grants, and after every test of a program whose tests change
// tables' columns or indexes (the test folder's build file looks for such statements in its
// source and sets BV_TEST_CHANGES_TABLES): one of those could change a table the program
// learnt under that name in an earlier test.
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
