#pragma once

#include <QSqlDatabase>
#include <QString>

// The sample business of tests/data/seed.sql (tests/data/README.md lists the ids tests can
// rely on), for tests that need realistic rows to work on.
namespace SeedData {

// The seed script in the folder that BV_TEST_DATA names (CTest sets it).
QString scriptPath();

// Makes the business tables in the connection's empty database (CreateBusinessSchema) and
// fills them from the seed, one statement at a time. Returns an empty text on success, else
// what failed: the server's error and the script line the statement began on.
QString load(QSqlDatabase db);

// The sample business's settings (tests/data/seed.ini) written into the open settings store,
// every key of every section, as the set-up's "--eksempeldata" gives them to a new user. False
// when the file cannot be read.
bool applySettings();

} // namespace SeedData
