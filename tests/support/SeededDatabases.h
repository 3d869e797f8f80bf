#pragma once

#include <QString>

// The databases holding the seed business that a test program's fixtures use, one after the
// other. Making one from the scripts (the business tables, the seed's rows, the triggers and
// their account) costs the server far more than most tests that run on it, and most tests
// change a table or two. So a database given back is kept: the next fixture gets its seed
// tables with what the test changed put back (the rows of a table whose rows changed, the
// whole of a table changed or dropped, the counters), from a copy of the seed's tables made
// once, and moved to a new database under a new name, where the seed's triggers are made
// again. What else the test made there (tables, views, triggers, grants) goes with the old
// name. A new name keeps what a new database gives a test: the program keeps what it learnt
// of a table's columns and indexes by database and table, and names its locks after the
// database. Where putting back fails, the database goes and a new one is made from the
// scripts. The databases left are dropped when the program ends.
namespace SeededDatabases {

// The name of a database in the seed's state, not used by anybody; an empty text with *error
// set when none could be made.
QString take(QString *error);
// Gives a database that take() returned back once every connection of the test to it is
// closed.
void giveBack(const QString &name);

} // namespace SeededDatabases
