/*
 * Builds the SQL filters of the employee list, tests an account and password on a connection of
 * its own, and changes the logged-on user without a new log-on. ChangeToUserId first notes what
 * every window of the data module shows, then reads the new user's row through the module's user
 * table and takes the log-on state from it. It then has the module read the noted datasets again.
 * The user table's filter and open state are shared with the rest of the program, so a failed read
 * puts both back before refusing. PersonsEntries and PickedPersonsText split and merge the
 * comma-separated initials of a card.
 */
#include "admin/UserList.h"

#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/DatasetRights.h"
#include "core/Logon.h"
#include "core/LogonState.h"
#include "core/ProgramLog.h"
#include "platform/Dataset.h"
#include "platform/DbConnection.h"
#include "platform/Prompt.h"
#include "platform/SqlText.h"

#include <QSqlDatabase>

namespace {

// A connection name of its own, so the trial never opens, closes or removes the program's working
// connection.
const QString TrialConnection = QStringLiteral("bv_trial_logon");

} // namespace

QString UserActiveFilter()
{
    return QStringLiteral("activ=1");
}

QString UserSearchFilter(const QString &text)
{
    // The same pattern goes into each of the four clauses, which are joined by OR, so a row
    // matches when any one of the columns does.
    const QString pattern = SqlText::likePattern(text);
    QStringList parts;
    for (const char *column : {"realname", "department", "title", "username"})
        parts << QString::fromLatin1(column) + QStringLiteral(" like ") + pattern;
    return parts.join(QStringLiteral(" OR "));
}

bool HoldsUserAdminRight()
{
    // Only the letter A on the "users" entry counts; the area's other letters grant no user
    // administration.
    return RightsLetters(UserRights, QStringLiteral("users")).contains(QLatin1Char('A'));
}

Result TrialLogon(const QString &userName, const QString &password)
{
    const Result refused = Result::failure(QStringLiteral("Feil passord eller brukernavn."));
    // A name of only blanks counts as empty too, and is refused before any connection is made.
    if (userName.trimmed().isEmpty())
        return refused;
    DbConnection::Settings s;
    s.server = DatabaseServer;
    s.database = DatabaseName;
    s.user = userName;
    s.password = password;
    Result r = DbConnection::open(TrialConnection, s);
    // The handle asked for with open set to false is a temporary that dies with this statement, so
    // no handle is left when removeDatabase runs; both steps run whether the log-on succeeded or
    // not.
    QSqlDatabase::database(TrialConnection, false).close();
    QSqlDatabase::removeDatabase(TrialConnection);
    // The server's words stay out of the message: they would tell an account that exists
    // from one that does not.
    return r ? Result::success() : Result::failure(refused.message(), r.detail());
}

QString SwitchUserNamesSql(const QString &filter)
{
    QString sql = QStringLiteral("SELECT `id`, `realname`, `username` FROM `users`");
    // A blank filter gives no WHERE clause; e.g. "activ=1" gives "SELECT `id`, `realname`,
    // `username` FROM `users` WHERE activ=1 ORDER BY `realname`". The filter is pasted in as it
    // stands.
    if (!filter.trimmed().isEmpty())
        sql += QStringLiteral(" WHERE ") + filter;
    return sql + QStringLiteral(" ORDER BY `realname`");
}

bool ChangeToUserId(int id)
{
    TDatabaseModule *m = DatabaseModule;
    // An id of 0 or below names no row, so it is refused before anything is touched.
    if (!m || id <= 0)
        return false;
    if (AnyDatasetEditing(*m)) {
        Prompt::message(QStringLiteral("Lagre eller avbryt endringene du holder på med før du "
                                       "bytter bruker."),
                        QString(), MessageKind::Warning);
        return false;
    }
    // What every window shows, before the user's row is read through the user table.
    const QList<TDatabaseModule::SharedView> shown = m->NoteSharedViews();
    Dataset *users = m->UserTable;
    // Both are kept so that a failed read can leave the table as it was found.
    const QString groupFilter = users->filterSql();
    const bool wasOpen = users->isActive();
    const Result r = ReadUserRow(users, QStringLiteral("id=") + QString::number(id));
    // A read that succeeds but finds no row is a failure too.
    if (!r || users->isEmpty()) {
        LogLine(QStringLiteral("DB: Kan ikke lese brukeren ") + QString::number(id) +
                QStringLiteral(": ") + r.detail());
        users->close();
        users->setFilterSql(groupFilter);
        // Opened again only when it was open before the read, so a closed table stays closed.
        if (wasOpen)
            m->TableOpen(users, false, false);
        Prompt::message(QStringLiteral("Kan ikke lese brukeren fra databasen. Brukeren er ikke "
                                       "byttet."),
                        QString(), MessageKind::Error);
        return false;
    }
    TakeOverUserRow(users);
    IsAdministrator = false;
    users->close();
    // The filter on the single id used for the read gives way to the group filter, built from
    // CurrentGroupId once TakeOverUserRow has run.
    users->setFilterSql(QStringLiteral("defaultgroup=") + QString::number(CurrentGroupId));
    // Nothing read or opened for the user before stays as it was: what the new user may not
    // read goes, the rest is read again with the new user's write rights, each window on its
    // filter and row.
    m->ReadNotedAgain(shown);
    OpenLookupList(*m, users);
    return true;
}

bool ChangeToUserRow(Dataset *users)
{
    if (!users || !users->isActive() || users->isEmpty())
        return false;
    // The id field of the current row is handed on, so ChangeToUserId's checks and refusals apply
    // unchanged.
    return ChangeToUserId(users->fieldByName(QStringLiteral("id")).asInteger());
}

QStringList PersonsEntries(const QString &persons)
{
    QStringList entries;
    // E.g. " AB, ,CD," gives ["AB", "CD"]: blanks around entries go, and empty pieces are dropped.
    for (const QString &part : persons.split(QLatin1Char(','))) {
        const QString entry = part.trimmed();
        if (!entry.isEmpty())
            entries << entry;
    }
    return entries;
}

QString PickedPersonsText(const QStringList &ticked, const QStringList &shown,
                          const QString &oldPersons)
{
    QStringList result = ticked;
    for (const QString &entry : PersonsEntries(oldPersons)) {
        // E.g. ticked ["AB"], shown ["AB", "CD"], old "CD, XY, XY" gives "AB, XY": CD was shown
        // and not ticked, so it goes. XY named no shown user and is kept once.
        if (!shown.contains(entry) && !result.contains(entry))
            result << entry;
    }
    return result.join(QStringLiteral(", "));
}
