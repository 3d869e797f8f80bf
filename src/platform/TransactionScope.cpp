/*
 * Keeps one shared transaction per connection name in a process-wide table, so scopes opened
 * inside each other share it. The first scope on a connection starts the database transaction at
 * depth 1. Later scopes only raise the depth, and their commit or rollback lowers it again; a
 * rollback also dooms the whole. The outermost commit runs the queued checks while the transaction
 * is still open, then commits or rolls back, and runs the queued whenFinished work on every path.
 * The static helpers queue work while depth is above zero and run it at once otherwise.
 */
#include "platform/TransactionScope.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QSqlError>

namespace {

struct TxState
{
    int depth = 0;
    // Set by a joined scope's rollback; the outer commit then rolls back instead of committing.
    bool doomed = false;
    QList<std::function<void()>> whenFinished;
    QList<std::function<Result()>> beforeCommit;
    // Keys already registered; a later check under the same key is dropped, so the first one
    // stays.
    QSet<QString> checkKeys;
};

// Keyed by connection name: QSqlDatabase cannot tell whether a transaction is open.
QHash<QString, TxState> &states()
{
    static QHash<QString, TxState> s;
    return s;
}

// Ends the connection's state and hands back the work waiting for the end.
QList<std::function<void()>> takeState(const QSqlDatabase &db)
{
    // operator[] inserts an empty state when none exists, so the work list is then empty.
    QList<std::function<void()>> work = states()[db.connectionName()].whenFinished;
    states().remove(db.connectionName());
    return work;
}

void runAll(const QList<std::function<void()>> &work)
{
    for (const std::function<void()> &w : work)
        w();
}

} // namespace

TransactionScope::TransactionScope(const QSqlDatabase &db) : m_db(db)
{
    TxState &st = states()[m_db.connectionName()];
    if (st.depth > 0) {
        m_joined = true;
        m_active = true;
        ++st.depth;
        return;
    }
    if (!m_db.transaction()) {
        m_startError = m_db.lastError().text();
        // Drops the entry that operator[] created above, so inTransaction stays false for this
        // connection.
        states().remove(m_db.connectionName());
        return;
    }
    st.depth = 1;
    st.doomed = false;
    m_active = true;
}

TransactionScope::~TransactionScope()
{
    if (m_active && !m_finished)
        rollback();
}

Result TransactionScope::commit()
{
    if (!m_active)
        return Result::failure(QStringLiteral("Kunne ikke starte en transaksjon mot databasen."),
                               m_startError);
    if (m_finished)
        return Result::success();
    m_finished = true;
    TxState &st = states()[m_db.connectionName()];
    if (m_joined) {
        --st.depth;
        return st.doomed ? Result::failure(QStringLiteral("Transaksjonen ble avbrutt."))
                         : Result::success();
    }
    // The checks run while the transaction is still open, so a refusal takes its work back.
    const QList<std::function<Result()>> checks = st.beforeCommit;
    Result checked = Result::success();
    for (const std::function<Result()> &check : checks) {
        // Looked up again on each pass, since a check may change the table; a check that dooms the
        // transaction stops the rest.
        if (!checked || states()[m_db.connectionName()].doomed)
            break;
        checked = check();
    }
    const bool doomed = states()[m_db.connectionName()].doomed;
    // Taken before the database ends the transaction, so work that calls whenFinished from here
    // runs at once.
    const QList<std::function<void()>> finished = takeState(m_db);
    if (!checked) {
        m_db.rollback();
        runAll(finished);
        return checked;
    }
    if (doomed) {
        m_db.rollback();
        runAll(finished);
        return Result::failure(QStringLiteral("Endringene ble ikke lagret fordi en del av "
                                              "arbeidet mislyktes."));
    }
    if (!m_db.commit()) {
        const QString err = m_db.lastError().text();
        m_db.rollback();
        runAll(finished);
        return Result::failure(QStringLiteral("Endringene kunne ikke lagres i databasen."), err);
    }
    runAll(finished);
    return Result::success();
}

void TransactionScope::rollback()
{
    if (!m_active || m_finished)
        return;
    m_finished = true;
    if (m_joined) {
        TxState &st = states()[m_db.connectionName()];
        --st.depth;
        st.doomed = true;
        return;
    }
    const QList<std::function<void()>> finished = takeState(m_db);
    m_db.rollback();
    runAll(finished);
}

bool TransactionScope::inTransaction(const QSqlDatabase &db)
{
    const auto it = states().constFind(db.connectionName());
    return it != states().constEnd() && it->depth > 0;
}

Result TransactionScope::checkBeforeCommit(const QSqlDatabase &db, const QString &key,
                                           std::function<Result()> check)
{
    const auto it = states().find(db.connectionName());
    // No transaction is open, so the check runs now and its Result goes straight to the caller.
    if (it == states().end() || it->depth <= 0)
        return check();
    if (!it->checkKeys.contains(key)) {
        it->checkKeys.insert(key);
        it->beforeCommit.append(std::move(check));
    }
    return Result::success();
}

void TransactionScope::whenFinished(const QSqlDatabase &db, std::function<void()> work)
{
    const auto it = states().find(db.connectionName());
    if (it == states().end() || it->depth <= 0) {
        work();
        return;
    }
    it->whenFinished.append(std::move(work));
}
