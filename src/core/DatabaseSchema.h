#pragma once

#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The business tables (db/schema.sql, built into the program). The set-up creates them once
// in an empty database; the program itself never creates or alters tables.

// Creates every business table in the connection's database. Refuses when the database
// already holds any of them; stops at the first statement the server rejects, removes the
// tables made so far (so the set-up can simply be run again) and gives the server's error
// in the detail. The session's sql_mode is the same afterwards.
Result CreateBusinessSchema(QSqlDatabase db);

// The same for any schema script: the tables it creates are the ones checked and removed.
Result createSchemaFromScript(QSqlDatabase db, const QString &script);

// The built-in schema script, and the tables it creates in its order.
QString businessSchemaScript();
QStringList businessTableNames();
// The tables that a schema script creates, in its order.
QStringList tablesCreatedBy(const QString &script);

// The plain indexes the schema script gives `items`, `product` and `calendar`, by table, index
// name and column. A stock-location table (a table with exactly the columns of `product`)
// carries the ones of `product`.
struct SchemaIndex
{
    QString table;
    QString name;
    QString column;
};
QList<SchemaIndex> businessIndexes();

// Adds those indexes to a database made before they were in the schema script, and to its
// stock-location tables. A column that already leads an index is left alone, so a second run
// changes nothing; *added receives "table.index" for each index made. MariaDB gets
// ADD INDEX IF NOT EXISTS, MySQL the plain form. Not inside a transaction (ALTER TABLE
// commits it).
Result AddMissingBusinessIndexes(QSqlDatabase db, QStringList *added);
