#include "admin/UserList.h"

#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/Logon.h"
#include "core/LogonState.h"
#include "platform/Dataset.h"
#include "platform/DbConnection.h"
#include "platform/SqlText.h"

#include <QSqlDatabase>

namespace {

const QString TrialConnection = QStringLiteral("bv_trial_logon");

} // namespace

QString UserActiveFilter()
{
    return QStringLiteral("activ=1");
}

QString UserSearchFilter(const QString &text)
{
    const QString pattern = SqlText::likePattern(text);
    QStringList parts;
    for (const char *column : {"realname", "department", "title", "username"})
        parts << QString::fromLatin1(column) + QStringLiteral(" like ") + pattern;
    return parts.join(QStringLiteral(" OR "));
}

bool HoldsUserAdminRight()
{
    return RightsLetters(UserRights, QStringLiteral("users")).contains(QLatin1Char('A'));
}

Result TrialLogon(const QString &userName, const QString &password)
{
    const Result refused = Result::failure(QStringLiteral("Feil passord eller brukernavn."));
    if (userName.trimmed().isEmpty())
        return refused;
    DbConnection::Settings s;
    s.server = DatabaseServer;
    s.database = DatabaseName;
    s.user = userName;
    s.password = password;
    Result r = DbConnection::open(TrialConnection, s);
    QSqlDatabase::database(TrialConnection, false).close();
    QSqlDatabase::removeDatabase(TrialConnection);
    // The server's words stay out of the message: they would tell an account that exists
    // from one that does not.
    return r ? Result::success() : Result::failure(refused.message(), r.detail());
}

void ChangeToUserRow(Dataset *users)
{
    if (!users || !users->isActive() || users->isEmpty())
        return;
    TakeOverUserRow(users);
    IsAdministrator = false;
    users->setFilterSql(QStringLiteral("defaultgroup=") + QString::number(CurrentGroupId));
    // Rows read for the user before stay out of the new user's windows.
    if (DatabaseModule)
        DatabaseModule->CloseUnreadableDatasets();
}

QStringList PersonsEntries(const QString &persons)
{
    QStringList entries;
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
        if (!shown.contains(entry) && !result.contains(entry))
            result << entry;
    }
    return result.join(QStringLiteral(", "));
}
