#pragma once

#include "ScriptedPrompt.h"
#include "TempSettings.h"
#include "TestDatabase.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

class TDatabaseModule;

// The data module on a fresh database holding the seed business (tests/data/README.md), with
// a private settings store, a scripted prompt, the log on and empty, and the data module's
// state at its start values. The logged-on user is Håkon Sæther (id 1, group 147, "HS") in
// administrator mode; tests that check rights set UserRights and IsAdministrator themselves.
class DataModuleFixture
{
public:
    DataModuleFixture();
    ~DataModuleFixture();

    bool isValid() const { return m_error.isEmpty(); }
    QString error() const { return m_error; }

    QSqlDatabase db() const;
    TDatabaseModule *module() const { return m_module.get(); }
    ScriptedPrompt &prompt() { return *m_prompt; }
    TestDatabase &database() { return *m_database; }

    // One value of a statement run straight on the database (null after an error).
    QVariant scalar(const QString &sql) const;
    bool exec(const QString &sql) const;
    // The logged texts, without their date and time.
    QStringList logTexts() const;
    // "table rows checksum" of every table of the database, one a line: equal before and
    // after an action that stored nothing.
    QStringList tableChecksums() const;

private:
    std::unique_ptr<TestDatabase> m_database;
    std::unique_ptr<TempSettings> m_settings;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    std::unique_ptr<TDatabaseModule> m_module;
    QString m_error;
};
