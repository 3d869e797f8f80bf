#include "core/DataUnitWrites.h"

#include "core/textfil.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/TransactionScope.h"

#include <QSqlDatabase>

namespace DataUnitWrites {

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
            } catch (const std::exception &e) {
                result = Result::failure(QString::fromUtf8(e.what()));
            }
            if (result)
                result = tx.commit();
            else
                tx.rollback();
        }
    }
    for (const Saved &s : std::as_const(saved))
        s.ds->setReportErrors(s.reporting);
    // What the work posted went with the rollback; a caller's transaction that is still open
    // re-reads its datasets when it ends.
    if (!result && !TransactionScope::inTransaction(db)) {
        for (const Saved &s : std::as_const(saved)) {
            if (s.ds->isEditing() && !s.wasEditing)
                s.ds->cancel();
            if (s.ds->isActive() && !s.ds->isEditing())
                s.ds->refresh();
        }
    }
    return report(db, result);
}

Result report(const QSqlDatabase &db, const Result &r)
{
    if (r.ok() || r.message().isEmpty())
        return r;
    LogLine(QStringLiteral("FEIL: ") + r.message() +
            (r.detail().isEmpty() ? QString()
                                  : QStringLiteral(" (") + r.detail() + QLatin1Char(')')));
    if (!TransactionScope::inTransaction(db))
        Prompt::error(r.message());
    return r;
}

Result notice(const QSqlDatabase &db, const QString &message)
{
    if (!TransactionScope::inTransaction(db))
        Prompt::message(message);
    return Result::failure(message);
}

Result failedStep(const QString &message)
{
    return Result::failure(message);
}

ControlsOff::ControlsOff(Dataset *ds) : m_ds(ds)
{
    m_ds->disableControls();
}

ControlsOff::~ControlsOff()
{
    m_ds->enableControls();
}

} // namespace DataUnitWrites
