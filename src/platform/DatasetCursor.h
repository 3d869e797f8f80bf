#pragma once

// Where a dataset's rows come from while it reads them. See DatasetReading.md beside this
// file for why the rows of a list arrive one screen at a time.
//
// Two kinds: a streamed result, read row by row from a reading connection of its own while
// the server is still sending it (the usual case: a list shows its first screen at once and
// never holds a second copy of the result); and the whole result read on the dataset's own
// connection (inside the caller's transaction, where only that connection sees what the
// transaction wrote).

#include <QByteArrayView>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlRecord>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class SqlQuery;

class DatasetCursor
{
public:
    virtual ~DatasetCursor();
    virtual QSqlRecord record() const = 0;
    // False at the end of the rows, or when the rest could not be read (see error()).
    virtual bool next() = 0;
    virtual QVariant value(int column) const = 0;
    // A text column's value as the server sent it (UTF-8), without making a QString of it; a
    // null view for a null value. False when the cursor cannot give it so.
    virtual bool utf8(int column, QByteArrayView *bytes) const;
    // Why next() stopped before the end; NoError when the rows simply ended.
    virtual QSqlError error() const = 0;
    // How the holder reads the rest of a streamed result at once, when reading connections
    // run short and this is the oldest result still coming; empty: not now.
    virtual void setReadRest(std::function<void()> readRest);
    // Gives up the connection of a result still coming: next() then fails as on a lost
    // connection, and the holder sends the statement again when it wants the rest.
    virtual void release();
};

namespace DatasetCursors {

using Binds = QList<QPair<QString, QVariant>>;

// The result of a query that has run on its own connection.
std::unique_ptr<DatasetCursor> whole(std::unique_ptr<SqlQuery> query);

// Whether the SELECT for db may run on a reading connection: db is an open MySQL connection
// with no transaction open (by a TransactionScope or otherwise) and with autocommit on, and
// the statement reads nothing that belongs to db's session and locks nothing.
bool mayStream(const QSqlDatabase &db, const QString &sql);

// Runs the SELECT on a reading connection made like db (same server, database, user and
// session settings) and returns its rows as they arrive. The ":name" placeholders of binds
// are filled in as literals. A reading connection that went away is reconnected and the
// statement sent once more. Null, with the error, when it fails.
std::unique_ptr<DatasetCursor> stream(const QSqlDatabase &db, const QString &sql,
                                      const Binds &binds, QSqlError &error);

// Whether firstPage() may read the SELECT: " LIMIT n" can be put at its end.
bool mayPage(const QString &sql);

// Both questions at once, the statement's text looked through once: on db's own connection,
// streamed (mayStream()) or also paged (mayPage()).
enum class Reading { Own, Stream, Page };
Reading readingOf(const QSqlDatabase &db, const QString &sql);

// As stream(), but only the first rows of the result are read (the statement with a LIMIT
// of one row more), held whole so that the reading connection serves the next statement at
// once: when there were more, next() stops after them as on a given-up connection
// (release()), and the holder sends the statement again for the rest.
std::unique_ptr<DatasetCursor> firstPage(const QSqlDatabase &db, const QString &sql,
                                         const Binds &binds, int rows, QSqlError &error);

// Asks the server for the first pages (rows, and one more) of several SELECTs in one round
// trip on db's own connection, ahead of the reads that want them: firstPage() of the same
// statement with the same rows on db then takes its page from here instead of asking the
// server. The pages are read whole at once, so the connection is free again on return. Statements
// that firstPage() would not page are left out; when one fails, it and those after it are left to
// their own reads. What is not taken stays until dropPagesAhead().
struct PageAhead
{
    QString sql;
    Binds binds;
    int rows = 0;
};
void pagesAhead(const QSqlDatabase &db, const QList<PageAhead> &pages);
void dropPagesAhead();

// The statement with the placeholders of binds replaced by SQL literals; placeholders inside
// quotes, backticks and comments are left alone.
QString withLiterals(const QString &sql, const Binds &binds);

} // namespace DatasetCursors
