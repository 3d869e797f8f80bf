#pragma once

#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>

#include <functional>

// One database transaction around work that writes several rows. The outermost scope on a
// connection begins the transaction and commits or rolls it back; a scope opened while one
// is already open joins it instead of starting another (MariaDB would silently commit the
// open one). A scope that ends without commit() rolls back; when a joined scope does that,
// the whole transaction is doomed and the outer commit() rolls back and reports failure.
class TransactionScope
{
public:
    explicit TransactionScope(const QSqlDatabase &db);
    ~TransactionScope();
    TransactionScope(const TransactionScope &) = delete;
    TransactionScope &operator=(const TransactionScope &) = delete;

    // False when the transaction could not be started (lost connection, ...).
    bool isActive() const { return m_active; }
    bool joined() const { return m_joined; }
    QString startError() const { return m_startError; }

    // Commits when this is the outermost scope; a joined scope only marks its part done.
    Result commit();
    void rollback();

    static bool inTransaction(const QSqlDatabase &db);
    // Runs work once the transaction open on db has been committed or rolled back (at once
    // when none is open): what must outlast the transaction, such as a lock that keeps other
    // connections away until they can see what it wrote.
    static void whenFinished(const QSqlDatabase &db, std::function<void()> work);
    // A check of what the open transaction wrote, run once before it commits (one check a
    // key: registering a key again keeps the first); a failed check rolls the transaction back
    // and commit() gives its Result. With no transaction open it runs at once, and its Result
    // is returned.
    static Result checkBeforeCommit(const QSqlDatabase &db, const QString &key,
                                    std::function<Result()> check);

private:
    QSqlDatabase m_db;
    bool m_active = false;
    bool m_joined = false;
    bool m_finished = false;
    QString m_startError;
};
