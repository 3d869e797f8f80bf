/*
 * Computes a project's accumulated figures over a period and, where write rights allow, stores
 * them. The flow is to check the read rights, load the parts with their calculated figures, then
 * the project's own calculated figures. Calendar hours and item line cost are then summed per
 * part. Both accumulated sums go into project and subproject inside one transaction, and the
 * project rows are read again. Every failed statement is shown to the user and returned as a
 * failure, and `out` is filled whether or not the figures were stored.
 */
#include "projects/ProjectCalc.h"

#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/DeleteRight.h"
#include "core/ProgramLog.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/TransactionScope.h"
#include "projects/ProjectList.h"

#include <QDateTime>
#include <QHash>
#include <QSqlError>

namespace {

const QString calcFailed = QStringLiteral("Kunne ikke regne ut prosjektets tall.");

// Sums of one statement grouped by its first column; the total over every group too.
bool groupedSums(SqlQuery &q, QHash<int, double> *byPart, double *total)
{
    // A failed exec returns false before `total` is reset. Each group's sum is stored under its
    // key, and the total includes every group. For example, rows grouped as {0: 2, 5: 3} give part
    // 5 the value 3 and a total of 5, so rows without a part count only toward the project.
    if (!q.exec())
        return false;
    *total = 0;
    while (q.next()) {
        const double v = q.value(1).toDouble();
        byPart->insert(q.value(0).toInt(), v);
        *total += v;
    }
    return true;
}

} // namespace

// The text is trimmed and must match "yyyy.MM.dd" exactly; any other text gives an invalid QDate.
QDate ProjectPeriodDate(const QString &periodText)
{
    return QDate::fromString(periodText.trimmed(), QStringLiteral("yyyy.MM.dd"));
}

Result RecalcProjectFigures(TDatabaseModule &m, int projectId, const QDate &from, const QDate &to,
                            bool withOrders, bool withPurchases, ProjectCalculation *out,
                            bool tellUnstored)
{
    ProjectCalculation calc;
    calc.project.id = projectId;
    const QSqlDatabase db = m.MyConnection;
    // Starting at midnight and ending at 23:59:59 makes both end days count whole.
    const QDateTime first(from, QTime(0, 0));
    const QDateTime last(to, QTime(23, 59, 59));
    // Everything the figures are read from first: a window showing half of them would
    // mislead. The run as the window opens is no command of the user's: it says nothing and
    // leaves the figures out.
    static const QString reads = QStringLiteral("subproject=R;project=R;calendar=R;items=R;");
    // With `tellUnstored`, RouteAllowed is asked. Otherwise RouteHeld is used under the tag
    // "KALKULASJON". Either refusal returns with an empty message.
    if (tellUnstored ? !RouteAllowed(reads) : !RouteHeld(reads, QStringLiteral("KALKULASJON")))
        return Result::refusal(QString());
    WaitCursor wait(CursorShape::SqlWait);
    // Every statement error passes through here. It prompts with the driver's error text as detail
    // and returns the failure unchanged.
    auto failed = [&](const SqlQuery &q) {
        const Result r = Result::failure(calcFailed, q.lastError().text());
        Prompt::errorWithDetail(r.message(), r.detail());
        return r;
    };

    SqlQuery parts(db);
    parts.setForwardOnly(true);
    parts.prepare(QStringLiteral("SELECT id, systemnumber, IFNULL(calc_hours,0), "
                                 "IFNULL(calc_cost,0) FROM subproject WHERE project=? "
                                 "ORDER BY systemnumber, id"));
    parts.addBindValue(projectId);
    if (!parts.exec())
        return failed(parts);
    while (parts.next()) {
        ProjectFigures f;
        f.id = parts.value(0).toInt();
        f.number = parts.value(1).toString();
        f.calcHours = parts.value(2).toDouble();
        f.calcCost = parts.value(3).toDouble();
        calc.parts << f;
    }
    SqlQuery project(db);
    project.prepare(QStringLiteral("SELECT IFNULL(calc_hours,0), IFNULL(calc_cost,0) FROM "
                                   "project WHERE id=?"));
    project.addBindValue(projectId);
    if (!project.exec())
        return failed(project);
    // A missing project row leaves the calculated figures at 0 rather than failing.
    if (project.next()) {
        calc.project.calcHours = project.value(0).toDouble();
        calc.project.calcCost = project.value(1).toDouble();
    }

    QHash<int, double> hours;
    SqlQuery h(db);
    h.setForwardOnly(true);
    // Only rows lying wholly inside the period count, so a registration that starts before `from`
    // is left out.
    h.prepare(QStringLiteral("SELECT IFNULL(systemid,0), SUM(IFNULL(hours,0)+IFNULL(hours_50,0)+"
                             "IFNULL(hours_100,0)) FROM calendar WHERE projectid=? AND "
                             "(time_from>=? AND time_to<=?) GROUP BY IFNULL(systemid,0)"));
    h.addBindValue(projectId);
    h.addBindValue(first);
    h.addBindValue(last);
    if (!groupedSums(h, &hours, &calc.project.accHours))
        return failed(h);

    // Offer and invoice lines never count; order and purchase lines by the boxes.
    QString kinds = QStringLiteral(" AND offerid=0 AND invoiceid=0");
    if (!withOrders)
        kinds += QStringLiteral(" AND orderid=0");
    if (!withPurchases)
        kinds += QStringLiteral(" AND poid=0");
    QHash<int, double> cost;
    SqlQuery c(db);
    c.setForwardOnly(true);
    c.prepare(QStringLiteral("SELECT IFNULL(subprojectid,0), SUM(IFNULL(sumcost,0)) FROM items "
                             "WHERE projectid=? AND (date>=? AND date<=?)") +
              kinds + QStringLiteral(" GROUP BY IFNULL(subprojectid,0)"));
    c.addBindValue(projectId);
    c.addBindValue(first);
    c.addBindValue(last);
    if (!groupedSums(c, &cost, &calc.project.accCost))
        return failed(c);
    for (ProjectFigures &f : calc.parts) {
        // QHash::value returns 0 for a part with no rows, so every part gets a figure.
        f.accHours = hours.value(f.id);
        f.accCost = cost.value(f.id);
    }

    // The figures are stored in the project and its parts alike, or in neither.
    if (!HasWriteRight(QStringLiteral("project")) ||
        (!calc.parts.isEmpty() && !HasWriteRight(QStringLiteral("subproject")))) {
        // Here the figures are returned with `stored` still false, and the call counts as a
        // success.
        if (out)
            *out = calc;
        if (tellUnstored)
            Prompt::refuse(ProjectCalcNoWriteRight);
        else
            LogLine(QStringLiteral("KALKULASJON: ") + ProjectCalcNoWriteRight);
        return Result::success();
    }
    Result result;
    {
        TransactionScope transaction(db);
        // A transaction that fails to start returns without a prompt, unlike the statement errors.
        if (!transaction.isActive())
            return Result::failure(calcFailed, transaction.startError());
        SqlQuery p(db);
        p.prepare(QStringLiteral("UPDATE project SET acc_hours=?, acc_cost=? WHERE id=?"));
        p.addBindValue(calc.project.accHours);
        p.addBindValue(calc.project.accCost);
        p.addBindValue(projectId);
        if (!p.exec()) {
            transaction.rollback();
            return failed(p);
        }
        if (!calc.parts.isEmpty()) {
            // A single UPDATE carries all parts. For parts 7 and 9 it reads "CASE id WHEN ? THEN ?
            // WHEN ? THEN ? ELSE 0 END" for each column. The values are bound as the hour pairs,
            // then the cost pairs, then the project id, matching the placeholder order.
            QString hoursCase;
            QString costCase;
            QVariantList hourValues;
            QVariantList costValues;
            for (const ProjectFigures &f : std::as_const(calc.parts)) {
                hoursCase += QStringLiteral(" WHEN ? THEN ?");
                costCase += QStringLiteral(" WHEN ? THEN ?");
                hourValues << f.id << f.accHours;
                costValues << f.id << f.accCost;
            }
            SqlQuery s(db);
            s.prepare(QStringLiteral("UPDATE subproject SET acc_hours=CASE id") + hoursCase +
                      QStringLiteral(" ELSE 0 END, acc_cost=CASE id") + costCase +
                      QStringLiteral(" ELSE 0 END WHERE project=?"));
            for (const QVariant &v : std::as_const(hourValues))
                s.addBindValue(v);
            for (const QVariant &v : std::as_const(costValues))
                s.addBindValue(v);
            s.addBindValue(projectId);
            if (!s.exec()) {
                transaction.rollback();
                return failed(s);
            }
        }
        // Commit errors come back as a Result rather than as a statement error.
        result = transaction.commit();
    }
    // Only a failed commit reaches this point; it is shown here because it never passed through
    // `failed`.
    if (!result) {
        Prompt::errorWithDetail(result.message(), result.detail());
        return result;
    }
    calc.stored = true;
    // The project rows are reread only after the commit succeeds, so the lists show the stored
    // values.
    RereadProjectRows(m, projectId);
    if (out)
        *out = calc;
    return result;
}
