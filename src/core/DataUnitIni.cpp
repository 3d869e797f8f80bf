// The user's and the business's settings files kept in the database.

#include "core/DataUnit.h"

#include "core/DeleteRight.h"
#include "core/LogonState.h"
#include "core/ParameterUnit.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/DatasetValues.h"
#include "platform/ErrorWords.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"

namespace {

// A settings file as the inifile column keeps it, without the log-on and the passwords:
// every user who may read the table reads the column, and the program's own unscrambling
// gives a scrambled password back.
Result settingsText(const QString &path, QString *text)
{
    QByteArray bytes;
    Result r = DatasetValues::readFile(path, &bytes);
    if (r)
        r = DatasetValues::decodeText(path, bytes, text);
    if (r)
        *text = SettingsTextWithoutPasswords(*text);
    return r;
}

// The file into the inifile column of the row whose column `key` holds value, by statements
// of their own: the windows' datasets on the table keep their filters and rows. Empty when it
// was stored; otherwise what the message says of it (missing: when no row has the value).
QString storeFile(const QSqlDatabase &db, const QString &table, const QString &key,
                  const QVariant &value, const QString &path, const QString &what,
                  const QString &missing)
{
    SqlQuery find(db);
    find.prepare(QStringLiteral("SELECT `id` FROM ") + SqlText::quoteIdentifier(table) +
                 QStringLiteral(" WHERE ") + SqlText::quoteIdentifier(key) + QStringLiteral("=?"));
    find.addBindValue(value);
    if (!find.exec()) {
        // The server's own words go to the log; the message says what was not stored.
        LogLine(QStringLiteral("SQLERROR: ") + ErrorWords::serverDetail(find.lastError()));
        return ErrorWords::serverMessage(what + QStringLiteral(" er ikke lagret"),
                                         find.lastError());
    }
    if (!find.next())
        return what + QStringLiteral(" er ikke lagret: ") + missing;
    const QVariant id = find.value(0);
    QString text;
    if (const Result read = settingsText(path, &text); !read)
        return what + QStringLiteral(" er ikke lagret: ") + read.message();
    SqlQuery store(db);
    store.prepare(QStringLiteral("UPDATE ") + SqlText::quoteIdentifier(table) +
                  QStringLiteral(" SET `inifile`=? WHERE `id`=?"));
    store.addBindValue(text);
    store.addBindValue(id);
    if (!store.exec()) {
        // The server's own words go to the log; the message says what was not stored.
        LogLine(QStringLiteral("SQLERROR: ") + ErrorWords::serverDetail(store.lastError()));
        return ErrorWords::serverMessage(what + QStringLiteral(" er ikke lagret"),
                                         store.lastError());
    }
    return QString();
}

} // namespace

void TDatabaseModule::UpDateIniFiles()
{
    if (ConnectionState <= 0)
        return;
    // Both rows or neither: the user's own and the business's.
    if (!RouteAllowed(QStringLiteral("users=RW;company=RW;")))
        return;
    QStringList notStored;
    notStored << storeFile(MyConnection, QStringLiteral("users"), QStringLiteral("username"),
                           LoggedOnUserName, UserIniPath(),
                           QStringLiteral("Innstillingsfilen til brukeren ") + LoggedOnUserName,
                           QStringLiteral("brukeren finnes ikke i databasen."));
    // Switching files writes the main settings file to disk first.
    RegUseUserIni();
    RegUseMainIni();
    const QString companyFile = QStringLiteral("Firmaets innstillingsfil (pluvento.ini)");
    const QString noCompany = QStringLiteral("brukeren ") + LoggedOnUserName +
            QStringLiteral(" er ikke knyttet til noe firma.");
    notStored << (UserCompanyId > 0
                          ? storeFile(MyConnection, QStringLiteral("company"), QStringLiteral("id"),
                                      UserCompanyId, SettingsIniPath, companyFile, noCompany)
                          : companyFile + QStringLiteral(" er ikke lagret: ") + noCompany);
    notStored.removeAll(QString());
    if (notStored.isEmpty())
        return;
    for (const QString &line : std::as_const(notStored))
        LogLine(QStringLiteral("FEIL: ") + line);
    Prompt::message(notStored.join(QLatin1Char('\n')), QString(), MessageKind::Warning);
}
