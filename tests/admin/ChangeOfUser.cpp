/*
 * Sets the log-on globals and the user table by hand, installs the picker, and only then makes and
 * shows the main window, which it publishes through MainForm6.
 */
#include "ChangeOfUser.h"

#include "DataModuleFixture.h"
#include "TestDatabase.h"

#include "admin/ui/SelectUser.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/MainUnit.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "shell/MainUnit.h"

#include <QtTest>

std::unique_ptr<TMainForm6> LogOnForChangeOfUser(DataModuleFixture &f)
{
    TDatabaseModule *m = f.module();
    DatabaseServer = TestDatabase::socketPath();
    DatabaseName = f.database().name();
    RegWriteBool(QStringLiteral("NotLoadParameters"), true);
    LoggedOnUserName = QStringLiteral("hakon");
    // The rights come from the stored row with id 1.
    UserRights = f.scalar(QStringLiteral("SELECT CAST(parameter AS CHAR) FROM users WHERE id=1"))
                         .toString();
    IsAdministrator = false;
    m->UserTable->setFilterSql(QStringLiteral("defaultgroup=147"));
    m->TableOpen(m->UserTable, false, false);
    InstallSelectUser();
    auto main = std::make_unique<TMainForm6>();
    MainForm6 = main.get();
    main->show();
    if (!QTest::qWaitForWindowExposed(main.get())) {
        // Cleared before the unique_ptr destroys the window, so the global never dangles.
        MainForm6 = nullptr;
        return nullptr;
    }
    return main;
}
