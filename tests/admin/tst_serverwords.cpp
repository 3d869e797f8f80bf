/*
 * Forces each path by which a database server error reaches a message box to fail against a real
 * server, then checks that the shown text holds the expected Norwegian phrase and none of the
 * server's English words, while the fixture's log does hold those words. runRoute sets up each
 * failure, with a trigger or account created through a separate administrator connection, a
 * duplicate key, a bad filter, a SQL file, an overlong account name or a killed connection, and
 * then performs the edit or call that meets it. Accounts created on the way are recorded and
 * dropped in cleanup.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"

#include "admin/UserAccess.h"
#include "admin/ui/SetupAdvanced.h"
#include "core/DataUnit.h"
#include "core/DataUnitWrites.h"
#include "platform/Dataset.h"

#include <QFile>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// Every route by which a refusal of the database server reaches a message box, each forced to
// fail on the real server: the box holds Norwegian words only, the server's own (English) text
// is in the log.
class TestServerWords : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void serverTextGoesToTheLog_data();
    void serverTextGoesToTheLog();

private:
    // Runs as the server's administrator on the test's database.
    bool asAdmin(const QString &sql);
    void runRoute(const QString &route);

    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
    // Accounts created by runRoute, dropped in cleanup.
    QStringList m_accounts;
    QTemporaryDir m_dir;
};

// Most routes edit the current company row, so the company table must be open and hold at least
// one row.
void TestServerWords::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    m->TableOpen(m->CompanyTable, false, false);
    QVERIFY(m->CompanyTable->isActive());
    QVERIFY(!m->CompanyTable->isEmpty());
}

void TestServerWords::cleanup()
{
    // Its own connection name, separate from asAdmin's; DROP USER IF EXISTS tolerates a row that
    // failed before its account was created.
    QSqlDatabase admin = TestDatabase::openAdminConnection(QStringLiteral("serverwords_admin"));
    for (const QString &account : std::as_const(m_accounts))
        QSqlQuery(admin).exec(QStringLiteral("DROP USER IF EXISTS '%1'@'%'").arg(account));
    admin.close();
    // The handle is released before removeDatabase, because Qt warns when a connection is removed
    // while still in use.
    admin = QSqlDatabase();
    QSqlDatabase::removeDatabase(QStringLiteral("serverwords_admin"));
    m_accounts.clear();
    m = nullptr;
    f.reset();
}

// The scoped block destroys the query and connection before removeDatabase; a failing statement is
// printed with the server's error and false returned.
bool TestServerWords::asAdmin(const QString &sql)
{
    const QString name = QStringLiteral("serverwords_db");
    bool ok = false;
    {
        QSqlDatabase admin = TestDatabase::openAdminConnection(name, f->database().name());
        QSqlQuery q(admin);
        ok = q.exec(sql);
        if (!ok)
            qWarning() << sql << q.lastError().text();
        admin.close();
    }
    QSqlDatabase::removeDatabase(name);
    return ok;
}

void TestServerWords::serverTextGoesToTheLog_data()
{
    QTest::addColumn<QString>("route");
    // Matched case-insensitively as a regular expression, so "gone away|Lost connection" accepts
    // either wording.
    QTest::addColumn<QString>("english"); // the server's words, a pattern
    QTest::addColumn<QString>("norwegian"); // what the box says instead
    QTest::newRow("lagre: for lang verdi")
            << QStringLiteral("tooLong") << QStringLiteral("Data too long")
            << QStringLiteral("for lang for feltet");
    QTest::newRow("lagre: dobbel nøkkel")
            << QStringLiteral("duplicate") << QStringLiteral("Duplicate entry")
            << QStringLiteral("finnes fra før");
    // The table named as the user knows it.
    QTest::newRow("lagre: rettighet mangler")
            << QStringLiteral("missingRight") << QStringLiteral("command denied")
            << QStringLiteral("har ikke rettighet til dette i tabellen «Firmaer»");
    QTest::newRow("lagre: utløserens eier er borte")
            << QStringLiteral("goneDefiner") << QStringLiteral("does not exist")
            << QStringLiteral("brevandolin6-oppsett");
    QTest::newRow("slette: avvist av databasen")
            << QStringLiteral("deleteRefused") << QStringLiteral("is not allowed")
            << QStringLiteral("avviste");
    QTest::newRow("lese: ukjent felt i filteret")
            << QStringLiteral("unknownColumn") << QStringLiteral("Unknown column")
            << QStringLiteral("finnes ikke i databasen");
    QTest::newRow("Kjør SQL fra fil: dobbel nøkkel")
            << QStringLiteral("sqlFile") << QStringLiteral("Duplicate entry")
            << QStringLiteral("finnes fra før");
    QTest::newRow("Opprett bruker på server: for langt navn")
            << QStringLiteral("createAccount") << QStringLiteral("too long")
            << QStringLiteral("for langt");
    // Last: the connection is gone afterwards.
    QTest::newRow("lagre: forbindelsen brutt")
            << QStringLiteral("lostConnection") << QStringLiteral("gone away|Lost connection")
            << QStringLiteral("Mistet forbindelsen");
}

void TestServerWords::runRoute(const QString &route)
{
    Dataset *companies = m->CompanyTable;
    // Changes the current company's phone and expects post to fail; which failure depends on what
    // the route set up beforehand.
    auto editAndPost = [companies] {
        QVERIFY(companies->edit());
        companies->fieldByName(QStringLiteral("phone")).setAsString(QStringLiteral("55 00 00 00"));
        QVERIFY(!companies->post());
    };
    if (route == QLatin1String("tooLong")) {
        // The trigger sets companyname to 5000 characters on every update, so the phone edit fails
        // whatever value it writes.
        QVERIFY(asAdmin(QStringLiteral("CREATE TRIGGER bv_long BEFORE UPDATE ON company FOR EACH "
                                       "ROW SET NEW.companyname = REPEAT('x', 5000)")));
        editAndPost();
    } else if (route == QLatin1String("duplicate")) {
        // A new row with id 1, which the expected duplicate error presumes already exists.
        QVERIFY(companies->insert());
        companies->fieldByName(QStringLiteral("id")).setAsInteger(1);
        companies->fieldByName(QStringLiteral("companyname")).setAsString(QStringLiteral("Ny AS"));
        QVERIFY(!companies->post());
    } else if (route == QLatin1String("missingRight") || route == QLatin1String("goneDefiner")) {
        // "bvsw_" plus the last 12 characters of the database name; missingRight creates this
        // account with no rights, while goneDefiner names it without creating it, so the trigger's
        // definer does not exist.
        const QString account = QStringLiteral("bvsw_") + f->database().name().right(12);
        if (route == QLatin1String("missingRight")) {
            m_accounts << account;
            QVERIFY(asAdmin(QStringLiteral("CREATE USER '%1'@'%'").arg(account)));
        }
        QVERIFY(asAdmin(QStringLiteral("CREATE DEFINER='%1'@'%' TRIGGER bv_definer BEFORE UPDATE "
                                       "ON company FOR EACH ROW SET NEW.phone = NEW.phone")
                                .arg(account)));
        editAndPost();
    } else if (route == QLatin1String("deleteRefused")) {
        // The trigger raises SQLSTATE 45000 with its own text, so the delete fails on the server
        // and not in the program's own checks.
        QVERIFY(asAdmin(QStringLiteral("CREATE TRIGGER bv_nodelete BEFORE DELETE ON company FOR "
                                       "EACH ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = "
                                       "'Deleting companies is not allowed'")));
        // One that no document points at: the server has the last word.
        QVERIFY(companies->locate(QStringLiteral("id"), 3));
        // Answers yes to the delete question so the delete reaches the server.
        f->prompt().yesNoAnswers << true;
        companies->deleteRecord();
    } else if (route == QLatin1String("unknownColumn")) {
        // Setting the filter is the whole route; the message must come from the read it causes.
        companies->setFilterSql(QStringLiteral("no_such_column=1"));
    } else if (route == QLatin1String("sqlFile")) {
        const QString path = m_dir.filePath(QStringLiteral("feil.sql"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Inserts id 1 again, so the script meets the same duplicate key as the duplicate route.
        file.write("INSERT INTO company (id, companyname) VALUES (1, 'Dobbel AS');\n");
        file.close();
        TSetupAdvForm form;
        form.RunSqlScriptFile(path);
    } else if (route == QLatin1String("createAccount")) {
        // As "Opprett bruker på server" hands its failure on.
        DataUnitWrites::report(f->db(),
                               CreateServerAccount(f->db(), QString(200, QLatin1Char('a')),
                                                   QStringLiteral("passord1")));
    } else if (route == QLatin1String("lostConnection")) {
        // Reads this connection's server id so the administrator connection can kill it; the next
        // post then meets a lost connection.
        QSqlQuery id(f->db());
        QVERIFY(id.exec(QStringLiteral("SELECT CONNECTION_ID()")) && id.next());
        QVERIFY(asAdmin(QStringLiteral("KILL %1").arg(id.value(0).toLongLong())));
        editAndPost();
    } else {
        // An unknown route name fails the row.
        QFAIL(qPrintable(route));
    }
}

void TestServerWords::serverTextGoesToTheLog()
{
    QFETCH(QString, route);
    QFETCH(QString, english);
    QFETCH(QString, norwegian);
    // Cleared so only messages from this route are judged.
    f->prompt().messages.clear();
    runRoute(route);
    // A QVERIFY inside runRoute returns only from runRoute, so its failure is checked here.
    if (QTest::currentTestFailed())
        return;
    const QRegularExpression server(english, QRegularExpression::CaseInsensitiveOption);
    const QStringList shown = f->prompt().messages;
    QVERIFY2(!shown.isEmpty(), "no message shown");
    const QString all = shown.join(QLatin1Char('\n'));
    QVERIFY2(all.contains(norwegian), qPrintable(all));
    // The message boxes must not show any of the server's own words.
    QVERIFY2(!server.match(all).hasMatch(), qPrintable(all));
    // The box's details (shown nowhere) aside, the server's words are in the log.
    const QString log = f->logTexts().join(QLatin1Char('\n'));
    QVERIFY2(server.match(log).hasMatch(), qPrintable(log));
}

QTEST_MAIN(TestServerWords)
#include "tst_serverwords.moc"
