/*
 * Builds the SQL condition texts for the project and part lists, the status and filter captions,
 * the department lines from the settings and the persons text of initials, and corrects a
 * project's dates. Text a user typed enters a condition only through SqlText::likePattern, and ids
 * enter only as numbers. CorrectProjectDates runs three statements in one TransactionScope: it
 * updates the parts from their done calendar registrations, collects the registered users'
 * initials, then updates the project from its parts. On a failure it rolls back. After a
 * successful commit it calls RereadProjectRows, so the shown ProjectTable and SubProjectTable rows
 * match what was written.
 */
#include "projects/ProjectList.h"

#include "core/DataUnit.h"
#include "core/DeleteRight.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"
#include "platform/TransactionScope.h"

#include <QDateTime>
#include <QSqlError>

namespace {

// Shared by every failure path of CorrectProjectDates; the database's own error text goes along as
// the detail.
const QString correctFailed = QStringLiteral("Kunne ikke korrigere datoene, ingenting er endret.");

// Builds one "column like pattern" term per column, joined with OR, so a row matches when any of
// the columns holds the text; for example, columns a and b give "a like P OR b like P". The result
// has no parentheses of its own.
QString likeAny(const QStringList &columns, const QString &typed)
{
    // The pattern is made once and reused for every column.
    const QString pattern = SqlText::likePattern(typed);
    QStringList parts;
    for (const QString &c : columns)
        parts << c + QStringLiteral(" like ") + pattern;
    return parts.join(QStringLiteral(" OR "));
}

} // namespace

const QList<int> &ProjectStatusCodes()
{
    // A function-local static, built on the first call; every later call returns the same list by
    // reference.
    static const QList<int> codes = {ProjectNotStarted, ProjectRunning, ProjectPaused, ProjectDone};
    return codes;
}

QString ProjectStatusCaption(int code)
{
    switch (code) {
    case ProjectNotStarted:
        return QStringLiteral("Ikke startet");
    case ProjectRunning:
        return QStringLiteral("Pågående");
    case ProjectPaused:
        return QStringLiteral("Midlertidig stoppet");
    case ProjectDone:
        return QStringLiteral("Ferdigstilt");
    // Any code outside the four gets an empty caption rather than an error.
    default:
        return QString();
    }
}

const QStringList &ProjectListFilterNames()
{
    // The positions must line up with the first six ProjectListFilter values; the menu-only
    // filters 6 to 8 have no entry here.
    static const QStringList names = {
            QStringLiteral("Alle"),
            QStringLiteral("Filter"),
            QStringLiteral("Mine"),
            QStringLiteral("Pågående"),
            QStringLiteral("Midlertidig stoppet"),
            QStringLiteral("Ferdigstilte"),
    };
    return names;
}

QString ProjectListFilterText(int position, int userId, const QString &initials)
{
    // Formatted once, for the three cases that test internalcontact.
    const QString user = QString::number(userId);
    switch (position) {
    // Running projects where the user is the internal contact or the initials appear in persons.
    // The OR is in parentheses so it stays under the status test; userId 7 gives "projectstatus=10
    // and (internalcontact=7 OR persons like <pattern>)".
    case ProjectFilterMine:
        return QStringLiteral("projectstatus=10 and (internalcontact=") + user +
                QStringLiteral(" OR persons like ") + SqlText::likePattern(initials) +
                QLatin1Char(')');
    case ProjectFilterRunning:
        return QStringLiteral("projectstatus=10");
    case ProjectFilterPaused:
        return QStringLiteral("projectstatus=15");
    case ProjectFilterDone:
        return QStringLiteral("projectstatus=20");
    // "<20" takes not started (5), running (10) and paused (15).
    case ProjectFilterStarted:
        return QStringLiteral("projectstatus<20");
    case ProjectFilterMineRunning:
        return QStringLiteral("projectstatus<20 and internalcontact=") + user;
    case ProjectFilterAllMine:
        return QStringLiteral("internalcontact=") + user;
    // "Alle", "Filter" and unknown positions give no condition at all.
    default:
        return QString();
    }
}

QString ProjectSearchFilter(const QString &typed)
{
    // Empty text gives no condition, rather than a pattern that matches every row.
    if (typed.isEmpty())
        return QString();
    return likeAny({QStringLiteral("projectname"), QStringLiteral("department"),
                    QStringLiteral("projectlocation")},
                   typed);
}

QString SubProjectSearchFilter(const QString &typed)
{
    if (typed.isEmpty())
        return QString();
    return likeAny({QStringLiteral("systemnumber"), QStringLiteral("systemname"),
                    QStringLiteral("department")},
                   typed);
}

QString ProjectRelatedFilter(int projectId, int partId, const QString &partColumn)
{
    // A partId of 0 or less leaves only the project test; (3, 8, "subprojectid") gives
    // "projectid=3 and subprojectid=8". partColumn is pasted in as it stands, so it must be a
    // column name from code.
    QString s = QStringLiteral("projectid=") + QString::number(projectId);
    if (partId > 0)
        s += QStringLiteral(" and ") + partColumn + QLatin1Char('=') + QString::number(partId);
    return s;
}

QStringList ProjectDepartmentLines()
{
    QStringList lines;
    // Slots 1 to 9; a slot without an account is skipped, so the list can be shorter and holds no
    // slot numbers.
    for (int i = 1; i <= 9; ++i) {
        const QString account =
                RegReadString(QStringLiteral("Arbeid_Timekonto") + QString::number(i));
        if (!account.isEmpty())
            lines << account + QStringLiteral("  ") +
                            RegReadString(QStringLiteral("Avdeling") + QString::number(i));
    }
    return lines;
}

QString AddPersonInitials(const QString &persons, const QString &initials)
{
    // Both the initials and each entry are trimmed before comparing, so "AB" is found in "CD,
    // AB".
    const QString added = initials.trimmed();
    if (added.isEmpty())
        return persons;
    // SkipEmptyParts drops the empty pieces left by doubled or trailing commas.
    const QStringList entries = persons.split(QLatin1Char(','), Qt::SkipEmptyParts);
    for (const QString &e : entries)
        if (e.trimmed() == added)
            return persons;
    // "CD" plus "AB" gives "CD, AB", and "" plus "AB" gives "AB"; the existing text is kept
    // exactly as it was.
    return persons.isEmpty() ? added : persons + QStringLiteral(", ") + added;
}

void RereadProjectRows(TDatabaseModule &m, int projectId)
{
    // Only what was written is read again: the project's own row, and its parts when they are
    // the ones listed. A row being typed in keeps what was typed.
    Dataset *project = m.ProjectTable;
    // The id test keeps another project's current row from being reread in place of this one.
    if (project->state() == Dataset::State::Browse && !project->isEmpty() &&
        project->fieldByName(QStringLiteral("id")).asInteger() == projectId)
        project->refreshRecord();
    Dataset *parts = m.SubProjectTable;
    // The parts are refreshed only when the filter text is exactly "project=<id>"; any other text,
    // even an equivalent one, skips the refresh.
    if (parts->state() == Dataset::State::Browse &&
        parts->filterSql() == QStringLiteral("project=") + QString::number(projectId))
        parts->refresh();
}

Result CorrectProjectDates(TDatabaseModule &m, int projectId, const QDate &todayGiven)
{
    // An id of 0 or less succeeds at once, without checking rights or touching the database.
    if (projectId <= 0)
        return Result::success();
    // The parts' and the project's dates and persons come from the registrations: every
    // right first, so the correction is done whole or not at all.
    if (!RouteAllowed(QStringLiteral("subproject=RW;project=W;calendar=R;users=R;")))
        return Result::refusal(QString());
    // A valid given date replaces the clock, so tests can pin today.
    const QDate today = todayGiven.isValid() ? todayGiven : QDate::currentDate();
    // Bound to "c.time_from>?": registrations starting at or before this moment count neither for
    // the dates nor for the initials.
    const QDateTime skipUpTo(QDate(1992, 1, 1), QTime(0, 0));
    const QSqlDatabase db = m.MyConnection;
    WaitCursor wait(CursorShape::SqlWait);
    // Kept outside the block so the TransactionScope has ended before the error prompt and the
    // reread.
    Result result;
    {
        TransactionScope transaction(db);
        // No transaction could be started, so nothing has run and there is nothing to roll back.
        if (!transaction.isActive())
            return Result::failure(correctFailed, transaction.startError());
        // Rolls back first, so the statements already run are undone, then reports the failing
        // query's error.
        auto fail = [&](const SqlQuery &q) {
            transaction.rollback();
            return Result::failure(correctFailed, q.lastError().text());
        };
        SqlQuery q(db);
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM subproject WHERE project=?"));
        q.addBindValue(projectId);
        // A failed exec and a missing count row are both treated as failure.
        if (!q.exec() || !q.next())
            return fail(q);
        // A project without parts: the empty transaction is rolled back and nothing is updated,
        // prompted or reread.
        if (q.value(0).toInt() == 0) {
            transaction.rollback();
            return Result::success();
        }
        // Done registrations of the parts, those up to the first day of 1992 left out.
        const QString done = QStringLiteral(
                " FROM calendar c JOIN subproject s ON s.id=c.systemid WHERE s.project=? AND "
                "c.status=20 AND c.time_from>?");
        SqlQuery parts(db);
        // For each part the subquery gives the earliest start f and latest end t of its done
        // registrations. The start becomes DATE(f) when f exists and falls before today, and today
        // otherwise, so a part with no registrations starts today. The end moves to DATE(t) only
        // when t is later than the stored end. The LEFT JOIN keeps parts without registrations in
        // the update.
        parts.prepare(QStringLiteral("UPDATE subproject p LEFT JOIN (SELECT c.systemid, "
                                     "MIN(c.time_from) AS f, MAX(c.time_to) AS t") +
                      done +
                      QStringLiteral(" GROUP BY c.systemid) a ON a.systemid=p.id SET "
                                     "p.startdate=IF(a.f IS NOT NULL AND DATE(a.f)<?, DATE(a.f), "
                                     "?), p.enddate=IF(a.t IS NOT NULL AND a.t>p.enddate, "
                                     "GREATEST(p.enddate, DATE(a.t)), p.enddate) "
                                     "WHERE p.project=?"));
        // The order follows the placeholders: the project and skipUpTo in the subquery, today
        // twice in the IF, and the project in the outer WHERE.
        parts.addBindValue(projectId);
        parts.addBindValue(skipUpTo);
        parts.addBindValue(today);
        parts.addBindValue(today);
        parts.addBindValue(projectId);
        if (!parts.exec())
            return fail(parts);
        // Initials in the order the parts and their first registrations come.
        SqlQuery users(db);
        // The rows are read once, in order.
        users.setForwardOnly(true);
        // One row per part and user, ordered by part number, part id and that user's first
        // registration on the part. AddPersonInitials drops repeats, so each user keeps their
        // first place: AB then CD on part 1, and CD then EF on part 2, give "AB, CD, EF". A
        // registration without a users row gives empty initials, which are ignored.
        users.prepare(QStringLiteral(
                "SELECT u.initials, MIN(c.time_from) AS firstreg FROM calendar c JOIN subproject "
                "s ON s.id=c.systemid LEFT JOIN users u ON u.id=c.userid WHERE s.project=? AND "
                "c.status=20 AND c.time_from>? GROUP BY s.systemnumber, s.id, c.userid, "
                "u.initials ORDER BY s.systemnumber, s.id, firstreg"));
        users.addBindValue(projectId);
        users.addBindValue(skipUpTo);
        if (!users.exec())
            return fail(users);
        // Not a null string: that binds as NULL, and nobody registered is the empty text.
        QString persons = QStringLiteral("");
        while (users.next())
            persons = AddPersonInitials(persons, users.value(0).toString());
        SqlQuery project(db);
        // The project starts on its earliest part start; every part was just given one that is
        // today or earlier. Its end is the latest part end above the literal cut-off, and IFNULL
        // keeps the old end when no part has one. persons is overwritten, even when it is empty.
        project.prepare(QStringLiteral(
                "UPDATE project p JOIN (SELECT MIN(startdate) AS f, MAX(IF(enddate>'1992-09-05', "
                "enddate, NULL)) AS t FROM subproject WHERE project=?) a SET p.persons=?, "
                "p.startdate=a.f, p.enddate=IFNULL(a.t, p.enddate) WHERE p.id=?"));
        // The order is the subquery's project, the persons text, then the project id of the outer
        // WHERE.
        project.addBindValue(projectId);
        project.addBindValue(persons);
        project.addBindValue(projectId);
        if (!project.exec())
            return fail(project);
        // The commit's outcome becomes the function's result.
        result = transaction.commit();
    }
    // Only a failed commit is prompted here; the statement failures above return to the caller
    // without a prompt.
    if (!result) {
        Prompt::errorWithDetail(result.message(), result.detail());
        return result;
    }
    // Reached only after a successful commit.
    RereadProjectRows(m, projectId);
    return result;
}
