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
    QString column; // columns of a composite index joined by ","
};
QList<SchemaIndex> businessIndexes();

// `product` and the stock locations' tables: every base table whose columns are exactly
// those of `product` (made by CREATE TABLE ... LIKE `product`), by name.
Result StockLocationTables(QSqlDatabase db, QStringList *tables);

// Adds those indexes to a database made before they were in the schema script, and to its
// stock-location tables. Columns an index already starts with are left alone (an index of
// this list counts for its whole column list only), so a second run changes nothing; *added
// receives "table.index" for each index made. MariaDB gets ADD INDEX IF NOT EXISTS, MySQL the
// plain form. Not inside a transaction (ALTER TABLE commits it).
Result AddMissingBusinessIndexes(QSqlDatabase db, QStringList *added);

// Adds the table of the kept sums of the documents' item lines and the triggers on `items`
// that take them away, to a database made before they were in the schema script, and
// replaces a trigger whose body is an earlier one or that runs as another account than
// ItemSumsDefiner (a person's: when that account is removed, every write of a line fails).
// The triggers run as that account, which this makes (locked, with only the rights they use);
// where it cannot be made or named as their definer, no trigger is made, those of another
// account are dropped and *notMade receives the server's words: the kept sums are then not
// used. What is up to date is left alone, so a second run changes nothing; sums kept while a
// trigger was missing are dropped. *added receives the name of each table and trigger made or
// replaced. Not inside a transaction (CREATE TABLE commits it).
Result AddMissingItemSums(QSqlDatabase db, QStringList *added, QString *notMade = nullptr);
// The account the triggers on `items` run as, quoted for SQL ("`name`@`host`").
QString ItemSumsDefiner();
// The names of those triggers, as the schema script makes them.
QStringList ItemSumsTriggers();
// Drops them: a table with triggers cannot move to another database, as a restore moves the
// tables it replaces.
Result DropItemSumsTriggers(QSqlDatabase db);

// For a writer of many item lines in one transaction: while held, the triggers leave the kept
// sums alone for the lines this connection writes, and the writer takes away those of the
// documents it wrote lines of itself, with one statement after its last write and before its
// commit, instead of a trigger's statement for every line. Released by the destructor, also
// when the transaction failed. Where the database keeps no sums, nothing is done.
class ItemSumsByWriter
{
public:
    explicit ItemSumsByWriter(QSqlDatabase db);
    ~ItemSumsByWriter();
    ItemSumsByWriter(const ItemSumsByWriter &) = delete;
    ItemSumsByWriter &operator=(const ItemSumsByWriter &) = delete;

    Result hold();
    // Every document's: every line was written.
    Result forgetAll();
    // Those of the documents whose lines hold one of docIds in linkColumn and no document in
    // the other link columns, as the triggers of such lines take them.
    Result forget(const QString &linkColumn, const QList<int> &docIds);
    // Those of every document that a line of `items` matching condition (SQL on `items`)
    // belongs to, by any of its links: for a statement that changed those lines' values but
    // none of their links, with one statement after it.
    Result forgetOfLines(const QString &condition);

private:
    Result exec(const QString &sql);
    Result execForget(const QString &sql);
    QSqlDatabase m_db;
    bool m_held = false;
};

// "FORCE INDEX FOR ORDER BY (`name`)" when an index of the table starts with exactly the
// columns of orderBy, ascending ("mark,productcode"), else empty. Without LIMIT the server
// would sort the whole result before sending its first row; reading along the index streams
// the first rows at once, in the same order. Worth it only where most of the table is read:
// for a few rows found by another condition the walk along the index costs more than the
// sort. The table's indexes are asked once per database and table.
QString OrderIndexHint(const QSqlDatabase &db, const QString &table, const QString &orderBy);
// OrderIndexHint when the filter keeps much of the table, as a sample of its first rows
// tells; empty for a filter that finds few rows, which the server reads faster by its own plan;
// "IGNORE INDEX FOR ORDER BY (`name`)" for one that keeps no row of the sample, which the
// server would otherwise look for along the index, row by row through the whole table, to
// fill a screen it never fills.
QString DenseOrderIndexHint(const QSqlDatabase &db, const QString &table, const QString &orderBy,
                            const QString &filter);
// "FORCE INDEX (`name`)" of the same index, under the same rules: the index is the only way
// in. A filter over columns of other indexes ("web=1 OR sale=1") otherwise lets the server
// merge those indexes and sort every row it found before the first one goes out, the order
// hint notwithstanding.
// *filterRead (when given) tells whether the server read the filter for the sample, which
// then checks it as well.
QString DenseIndexWalkHint(const QSqlDatabase &db, const QString &table, const QString &orderBy,
                           const QString &filter, bool *filterRead = nullptr);
// "FORCE INDEX (`a`, `b`)" of those of the named indexes the table has (a database made
// before them may lack them), empty when it has none: the server chooses among them and never
// reads the whole table instead.
QString IndexChoiceHint(const QSqlDatabase &db, const QString &table, const QStringList &names);
