// The user's and the business's settings files kept in the database.

#include "core/DataUnit.h"

#include "core/DeleteRight.h"
#include "core/LogonState.h"
#include "core/ParameterUnit.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlText.h"

// Reads a settings file into the inifile column of the table's one row, without the log-on
// and the passwords: every user who may read the table reads the column, and the program's
// own unscrambling gives a scrambled password back. A file that cannot be read is shown and
// leaves the row in edit, as a failed load into a card does.
static bool storeFileInRow(Dataset *table, const QString &filter, const QString &path)
{
    table->setFilterSql(filter);
    if (!table->isActive() && !table->open())
        return false;
    if (table->isEmpty())
        return true;
    if (!table->edit())
        return false;
    Field inifile = table->fieldByName(QStringLiteral("inifile"));
    const Result loaded = inifile.loadFromFile(path);
    if (!loaded) {
        Prompt::error(loaded.message());
        return false;
    }
    inifile.setAsString(SettingsTextWithoutPasswords(inifile.asString()));
    return bool(table->post());
}

void TDatabaseModule::UpDateIniFiles()
{
    if (ConnectionState <= 0)
        return;
    // Both rows or neither: the user's own and the business's.
    if (!RouteAllowed(QStringLiteral("users=RW;company=RW;")))
        return;
    if (!storeFileInRow(UserTable, QStringLiteral("username=") + SqlText::quote(LoggedOnUserName),
                        UserIniPath()))
        return;
    // Switching files writes the main settings file to disk first.
    RegUseUserIni();
    storeFileInRow(CompanyTable, QStringLiteral("id=") + QString::number(UserCompanyId),
                   SettingsIniPath);
    RegUseMainIni();
}
