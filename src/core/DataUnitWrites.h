#pragma once

// Helpers of the data module's trade routines: work that writes several rows, and failures
// shown only once no transaction is open.

#include "platform/Prompt.h"
#include "platform/Result.h"

#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class Dataset;
class NumberLock;

namespace DataUnitWrites {

// Runs work in one transaction on db (joining one that is open). While it runs the datasets
// show no failures themselves; a failed Result, a stop by Dataset::abort() or an exception of
// a dataset or its rules rolls the work back, the datasets are read again so they show what
// the database holds, and the failure is reported.
Result runWrite(const QSqlDatabase &db, const QList<Dataset *> &datasets,
                const std::function<Result()> &work);

// runWrite for work that locks rows: a transaction of its own runs at READ COMMITTED, so
// that a locking read by a column without an index keeps only the rows it returns, and every
// read sees what other workstations have committed by then. A transaction that is already
// open is joined as it is.
Result runCommittedWrite(const QSqlDatabase &db, const QList<Dataset *> &datasets,
                         const std::function<Result()> &work);

// Logs a failure and shows it when no transaction is open any more (a routine that called
// with its own transaction open shows it when that ends). Returns r.
Result report(const QSqlDatabase &db, const Result &r);

// An expected stop the user is told about ("Det er ingenting å lime inn"): shown as a refusal
// when no transaction is open, and returned as a refusal carrying it.
Result notice(const QSqlDatabase &db, const QString &message);

// A dataset step that answered false without a Result of its own.
Result failedStep(const QString &message);
// A new row the dataset did not take: refused for the user's right or by the table's rules,
// the refusal has been told and the step says nothing more; otherwise the step fails with
// message.
Result failedInsert(const Dataset &ds, const QString &message);

// Edits and posts every row of ds that wanted() picks, changed by change(), in one transaction
// on db with the dataset's controls off; editFailed is the message when a row cannot be edited.
// The dataset stands on its last row afterwards. progress, when given, hears of each row passed
// (rows done, rows in all).
Result editEachRow(const QSqlDatabase &db, Dataset *ds,
                   const std::function<bool(Dataset &)> &wanted,
                   const std::function<void(Dataset &)> &change, const QString &editFailed,
                   const std::function<void(int, int)> &progress = {});

// Restores a flag when the scope ends, also after an exception.
class FlagGuard
{
public:
    FlagGuard(bool &flag, bool value) : m_flag(flag), m_old(flag) { flag = value; }
    ~FlagGuard() { m_flag = m_old; }
    FlagGuard(const FlagGuard &) = delete;
    FlagGuard &operator=(const FlagGuard &) = delete;

private:
    bool &m_flag;
    bool m_old;
};

// Switches a dataset's controls off for its lifetime.
class ControlsOff
{
public:
    explicit ControlsOff(Dataset *ds);
    ~ControlsOff();
    ControlsOff(const ControlsOff &) = delete;
    ControlsOff &operator=(const ControlsOff &) = delete;

private:
    Dataset *m_ds;
};

// Reads the rows of a query dataset again with a locking read (its SQL followed by
// "FOR UPDATE") inside the open transaction: another workstation working on the same rows
// waits until this transaction ends, and this one sees what the other committed, not what it
// read before; it stands on the row it stood on, when that is still there. When the object goes
// (after the transaction) the query gets its own SQL back and is read again on the row it stood on.
class LockedRows
{
public:
    explicit LockedRows(Dataset *query);
    ~LockedRows();
    LockedRows(const LockedRows &) = delete;
    LockedRows &operator=(const LockedRows &) = delete;

    Result lock();
    // For work that locks the rows by a narrower statement of its own instead: posts a pending
    // edit as lock() does, and when the object goes the query is read again with its own SQL
    // on the row it stood on, as after a locking read, so that it shows what the database
    // holds once the transaction has ended. lock() may still follow.
    Result lockedByWork();
    // After work that committed and posted, inserted and deleted none of the rows: they are
    // still what the database holds, so when the object goes the query keeps them under its
    // own SQL instead of reading them again.
    void keepRows() { m_keep = true; }

private:
    Result begin();

    Dataset *m_query;
    QString m_sql;
    QVariant m_row;
    bool m_locked = false;
    bool m_keep = false;
};

// The locking form of a SELECT: the statement followed by "FOR UPDATE".
QString LockingSelect(const QString &sql);

// The number lock of a head table, taken before work that inserts a head in a transaction
// and kept until that transaction has ended: the lock of the post alone ends before the
// commit, while other workstations cannot yet see the number. Released when the object goes,
// or, when a caller's transaction is still open then, when that one ends.
class NumberHold
{
public:
    NumberHold(const QSqlDatabase &db, const QString &table);
    ~NumberHold();
    NumberHold(const NumberHold &) = delete;
    NumberHold &operator=(const NumberHold &) = delete;

    bool isHeld() const;
    // The failure to report when the lock could not be had.
    Result failure() const;

private:
    QSqlDatabase m_db;
    std::shared_ptr<NumberLock> m_lock;
};

// Holds back what the work shows (messages of the row rules and of the failure) until the
// object goes, so nothing is shown while its transaction is open; a question asked meanwhile
// takes its default answer and is logged.
class MessagesAfterWork : public MessageHold
{
public:
    bool askYesNo(const QString &question, bool defaultYes) override;
    bool inputText(const QString &caption, const QString &label, QString &value,
                   bool masked) override;
};

// One failed action says once that the connection was lost: while the object lives, the
// messages of a lost connection (of the datasets, the number hold, runWrite and report) are
// held back, and when it goes one message is shown in their place, naming what was not done
// (notDone, a Norwegian sentence). Every other message and every question passes through.
class LostConnectionMessage : public PromptRelay
{
public:
    explicit LostConnectionMessage(const QString &notDone);
    ~LostConnectionMessage() override;

    void showDetailedMessage(const QString &text, const QString &detail, const QString &caption,
                             MessageKind kind) override;

private:
    QString m_notDone;
    int m_losses;
    bool m_lost = false;
};

} // namespace DataUnitWrites
