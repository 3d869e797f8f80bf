#include "core/DataUnitWrites.h"

#include "core/DataUnit.h"
#include "core/ProgramLog.h"
#include "platform/Dataset.h"
#include "platform/DbConnection.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/TransactionScope.h"

#include <QSqlDatabase>
#include <QSqlError>

namespace DataUnitWrites {

namespace {

// A failure that came of a lost connection: the failure's own message becomes what was not
// done, after the loss; its words and detail go to the log.
Result lostConnection(const Result &r)
{
    const QString what =
            r.message().isEmpty() ? QStringLiteral("Endringene ble ikke lagret.") : r.message();
    return Result::failure(
            DbConnection::lostConnectionText(what),
            r.message() + (r.detail().isEmpty() ? QString() : QStringLiteral(": ") + r.detail()));
}

} // namespace

Result runWrite(const QSqlDatabase &db, const QList<Dataset *> &datasets,
                const std::function<Result()> &work)
{
    struct Saved
    {
        Dataset *ds;
        bool reporting;
        bool wasEditing;
    };
    QList<Saved> saved;
    for (Dataset *ds : datasets) {
        saved.append({ds, ds->reportErrors(), ds->isEditing()});
        ds->setReportErrors(false);
    }
    Result result;
    {
        TransactionScope tx(db);
        if (!tx.isActive()) {
            result = Result::failure(
                    QStringLiteral("Kunne ikke starte en transaksjon mot databasen."),
                    tx.startError());
        } else {
            try {
                result = work();
            } catch (const OperationAborted &) {
                result = Result::failure(QString());
            } catch (const RefusalError &e) {
                result = Result::refusal(e.message());
            } catch (const std::exception &e) {
                result = Result::failure(QString::fromUtf8(e.what()));
            }
            if (result)
                result = tx.commit();
            else
                tx.rollback();
            // Asked before the datasets are read again, which would bring the connection
            // back: the work's own words say what failed, not that the connection went.
            if (!result && !DbConnection::isLostConnectionText(result.message()) &&
                DbConnection::isGone(db))
                result = lostConnection(result);
        }
    }
    // What the work posted went with the rollback; a caller's transaction that is still open
    // re-reads its datasets when it ends. Their reading is part of the failed action, which
    // says once what was not saved: their own failures go to the log.
    if (!result && !TransactionScope::inTransaction(db)) {
        for (const Saved &s : std::as_const(saved)) {
            if (s.ds->isEditing() && !s.wasEditing)
                s.ds->cancel();
            if (!s.ds->isActive() || s.ds->isEditing())
                continue;
            // The row a card shows stays on it, as stored, also when another workstation's
            // change has taken it out of the list's filter (an invoice booked there).
            // A row gone from its table (deleted at another workstation) is not swapped for
            // another one silently: the cards on it hear that it is gone (keptRowGone).
            if (s.ds->refreshRecord() ||
                (s.ds->bookmark().isValid() && !s.ds->holdsRowInReach(s.ds->bookmark())))
                s.ds->refreshKeepingCurrent();
            else
                s.ds->refresh();
        }
    }
    for (const Saved &s : std::as_const(saved))
        s.ds->setReportErrors(s.reporting);
    return report(db, result);
}

Result runCommittedWrite(const QSqlDatabase &db, const QList<Dataset *> &datasets,
                         const std::function<Result()> &work)
{
    // Applies to the next transaction only, the one runWrite begins.
    if (!TransactionScope::inTransaction(db)) {
        SqlQuery level(db);
        if (!level.exec(QStringLiteral("SET TRANSACTION ISOLATION LEVEL READ COMMITTED")))
            LogLine(QStringLiteral("FEIL: kan ikke sette READ COMMITTED (") +
                    level.lastError().text() + QLatin1Char(')'));
    }
    return runWrite(db, datasets, work);
}

Result report(const QSqlDatabase &db, const Result &given)
{
    if (given.ok() || given.message().isEmpty())
        return given;
    Result r = given;
    if (!TransactionScope::inTransaction(db) && !DbConnection::isLostConnectionText(r.message()) &&
        DbConnection::isGone(db))
        r = lostConnection(r);
    // A line written by a statement of the work, not by a dataset that says it itself.
    if (const QString definer = DbConnection::definerProblemText(r.detail(), db.userName());
        !definer.isEmpty() && !r.message().contains(definer))
        r = Result::failure(r.message() + QLatin1Char(' ') + definer, r.detail());
    LogLine(QStringLiteral("FEIL: ") + r.message() +
            (r.detail().isEmpty() ? QString()
                                  : QStringLiteral(" (") + r.detail() + QLatin1Char(')')));
    if (TransactionScope::inTransaction(db))
        return r;
    // A reader before it may have told of the loss already: the user hears of it once.
    if (!DbConnection::isLostConnectionText(r.message()) || DbConnection::tellLossOnce())
        Prompt::failure(r);
    return r;
}

Result notice(const QSqlDatabase &db, const QString &message)
{
    if (!TransactionScope::inTransaction(db))
        Prompt::refuse(message);
    return Result::refusal(message);
}

Result failedStep(const QString &message)
{
    return Result::failure(message);
}

Result failedInsert(const Dataset &ds, const QString &message)
{
    return Result::failure(ds.insertRefused() ? QString() : message);
}

Result editEachRow(const QSqlDatabase &db, Dataset *ds,
                   const std::function<bool(Dataset &)> &wanted,
                   const std::function<void(Dataset &)> &change, const QString &editFailed,
                   const std::function<void(int, int)> &progress)
{
    // The walk ends on the last row, or on the row it stopped at: a card open on the dataset
    // notes its own row first.
    AnnounceViewChange(ds);
    return runWrite(db, {ds}, [&]() -> Result {
        ControlsOff quiet(ds);
        const int rows = progress ? ds->recordCount() : 0;
        int done = 0;
        ds->first();
        while (!ds->eof()) {
            if (progress)
                progress(done++, rows);
            if (wanted(*ds)) {
                if (!ds->edit())
                    return failedStep(editFailed);
                change(*ds);
                const Result posted = ds->post();
                if (!posted)
                    return posted;
            }
            ds->next();
        }
        return Result::success();
    });
}

ControlsOff::ControlsOff(Dataset *ds) : m_ds(ds)
{
    m_ds->disableControls();
}

ControlsOff::~ControlsOff()
{
    m_ds->enableControls();
}

LockedRows::LockedRows(Dataset *query) : m_query(query) { }

LockedRows::~LockedRows()
{
    if (!m_locked)
        return;
    // Kept only once the transaction has ended: rows the work's rollback took back have been
    // read again by then.
    if (m_keep && !TransactionScope::inTransaction(m_query->database()) &&
        m_query->sql() == LockingSelect(m_sql) && m_query->adoptSql(m_sql)) {
        if (m_row.isValid())
            m_query->gotoBookmark(m_row);
        return;
    }
    m_query->setSql(m_sql);
    if (m_query->open() && m_row.isValid())
        m_query->gotoBookmark(m_row);
}

QString LockingSelect(const QString &sql)
{
    QString text = sql.trimmed();
    while (text.endsWith(QLatin1Char(';')))
        text = text.chopped(1).trimmed();
    if (!text.endsWith(QLatin1String("FOR UPDATE"), Qt::CaseInsensitive))
        text += QStringLiteral(" FOR UPDATE");
    return text;
}

Result LockedRows::begin()
{
    if (!m_query->checkBrowseMode())
        return Result::failure(QString());
    if (!m_locked) {
        m_sql = m_query->sql();
        m_row = m_query->bookmark();
    }
    m_locked = true;
    return Result::success();
}

Result LockedRows::lockedByWork()
{
    return begin();
}

Result LockedRows::lock()
{
    const Result begun = begin();
    if (!begun)
        return begun;
    const QString text = LockingSelect(m_sql);
    m_query->setSql(text);
    const Result opened = m_query->open();
    if (opened && m_row.isValid())
        m_query->gotoBookmark(m_row);
    return opened;
}

NumberHold::NumberHold(const QSqlDatabase &db, const QString &table)
    : m_db(db), m_lock(std::make_shared<NumberLock>(db, table, NumberLockTimeoutSeconds))
{
    if (!m_lock->isHeld())
        LogLine(QStringLiteral("FEIL: fikk ikke nummerlåsen for ") + table + QStringLiteral(": ") +
                m_lock->error());
}

NumberHold::~NumberHold()
{
    std::shared_ptr<NumberLock> lock = std::move(m_lock);
    if (lock && lock->isHeld())
        TransactionScope::whenFinished(m_db, [lock] { lock->release(); });
}

bool NumberHold::isHeld() const
{
    return m_lock && m_lock->isHeld();
}

Result NumberHold::failure() const
{
    if (m_lock && m_lock->connectionLost())
        return report(m_db,
                      Result::failure(DbConnection::lostConnectionText(
                                              QStringLiteral("Nummeret kunne ikke tildeles, og "
                                                             "ingenting er lagret.")),
                                      m_lock->error()));
    return report(m_db,
                  Result::failure(QStringLiteral("Kan ikke tildele nummer nå, databasen er "
                                                 "opptatt. Prøv igjen."),
                                  m_lock ? m_lock->error() : QString()));
}

LostConnectionMessage::LostConnectionMessage(const QString &notDone)
    : m_notDone(notDone), m_losses(DbConnection::lossesNoticed())
{ }

LostConnectionMessage::~LostConnectionMessage()
{
    restore();
    // A loss told before this action began keeps its readers quiet, not its message; a loss
    // a later read got over is none.
    if (m_lost || (DbConnection::lossesNoticed() != m_losses && DbConnection::lossTold())) {
        DbConnection::tellLossOnce();
        Prompt::error(DbConnection::lostConnectionText(m_notDone));
    }
}

void LostConnectionMessage::showDetailedMessage(const QString &text, const QString &detail,
                                                const QString &caption, MessageKind kind)
{
    if (DbConnection::isLostConnectionText(text))
        m_lost = true;
    else
        PromptRelay::showDetailedMessage(text, detail, caption, kind);
}

bool MessagesAfterWork::askYesNo(const QString &question, bool defaultYes)
{
    LogLine(QStringLiteral("FEIL: spørsmål under lagring, svart ") +
            (defaultYes ? QStringLiteral("ja") : QStringLiteral("nei")) + QStringLiteral(": ") +
            question);
    return defaultYes;
}

bool MessagesAfterWork::inputText(const QString &, const QString &, QString &, bool)
{
    return false;
}

} // namespace DataUnitWrites
