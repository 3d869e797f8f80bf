#pragma once

// Helpers of the data module's trade routines: work that writes several rows, and failures
// shown only once no transaction is open.

#include "platform/Result.h"

#include <QList>
#include <QString>

#include <functional>

class Dataset;
class QSqlDatabase;

namespace DataUnitWrites {

// Runs work in one transaction on db (joining one that is open). While it runs the datasets
// show no failures themselves; a failed Result, a stop by Dataset::abort() or an exception of
// a dataset or its rules rolls the work back, the datasets are read again so they show what
// the database holds, and the failure is reported.
Result runWrite(const QSqlDatabase &db, const QList<Dataset *> &datasets,
                const std::function<Result()> &work);

// Logs a failure and shows it when no transaction is open any more (a routine that called
// with its own transaction open shows it when that ends). Returns r.
Result report(const QSqlDatabase &db, const Result &r);

// An expected stop the user is told about ("Det er ingenting å lime inn"): shown as a plain
// message when no transaction is open, and returned as a failure carrying it.
Result notice(const QSqlDatabase &db, const QString &message);

// A dataset step that answered false without a Result of its own.
Result failedStep(const QString &message);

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

} // namespace DataUnitWrites
