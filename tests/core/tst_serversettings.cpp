/*
 * Qt Test suite checking how settings rows kept on a central server reach the local settings
 * store, how the local settings file is uploaded into such rows, and how a search filter matches
 * them. Before each test, init builds fresh temporary settings, a scripted prompt and a central
 * test server, and cleanup tears them down in reverse order. Tests seed rows with addParameter,
 * whose arguments are business, machine, user, section, key, value and scope tag. They then call
 * LoadServerSettings, DownloadServerSettings or UploadServerSettings and check the store through
 * RegReadString, the server table through SQL, and the program log through logText.
 */
#include "CentralTestServer.h"
#include "ScriptedPrompt.h"
#include "TempSettings.h"

#include "core/CentralServer.h"
#include "core/ParameterUnit.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"

#include <QFile>
#include <QSqlQuery>
#include <QtTest>

// Server-kept settings: which rows apply and in what order, the keys the central server may
// not set, and the upload of the settings file into rows.
class TestServerSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest runs init before and cleanup after every test function, so no test sees another's
    // settings, rows or log.
    void init();
    void cleanup();

    // Each _data slot fills a table whose rows are run through the test function of the same name.
    void scopePrecedence_data();
    void scopePrecedence();
    void protectedKeysAreSkipped_data();
    void protectedKeysAreSkipped();
    void unstorableRowsAreSkipped();
    void quotesAndBackslashesInNames();
    void withoutServerNothingIsLoaded();
    void uploadedRowsOnlyDownload();

    void uploadRules();
    void uploadTwiceWritesNothing();
    void uploadSkipsWhatDoesNotFit();

    void searchFilterMatchesLiterally_data();
    void searchFilterMatchesLiterally();

private:
    // Joins LogLines into one string so a check can look for a substring anywhere in the log; it
    // only has content because init turns LoggingOn on.
    QString logText() const { return LogLines.join(QLatin1Char('\n')); }
    void writeSettingsFile(const QString &text);
    QStringList rows(const CentralTestServer &central) const;

    std::unique_ptr<TempSettings> m_settings;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    std::unique_ptr<CentralTestServer> m_central;
    // This computer's name, so rows given this machine are the ones that should apply here.
    QString m_machine;
};

void TestServerSettings::init()
{
    m_settings = std::make_unique<TempSettings>();
    m_prompt = std::make_unique<ScriptedPrompt>();
    // Each test starts with no program arguments.
    ProgramArguments.clear();
    LoggingOn = true;
    m_central = std::make_unique<CentralTestServer>();
    // Aborts the test with the server's own error text when the test server could not be set up.
    QVERIFY2(m_central->isValid(), qPrintable(m_central->error()));
    // The upload tests call this again after writeSettingsFile has replaced the file.
    m_central->pointSettingsHere();
    // The business name rows are matched against; quotesAndBackslashesInNames overwrites it with
    // its own name.
    RegWriteString(QStringLiteral("Firma_Navn"), QStringLiteral("Firma AS"));
    m_machine = LocalComputerName();
}

void TestServerSettings::cleanup()
{
    // The server singleton is released before the test server it used is destroyed.
    CentralServer::release();
    m_central.reset();
    m_prompt.reset();
    m_settings.reset();
}

// Replaces the settings file on disk and reopens the store on it.
void TestServerSettings::writeSettingsFile(const QString &text)
{
    QFile f(SettingsIniPath);
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(text.toUtf8());
    f.close();
    // Without reopening, the store would keep what it read from the earlier file.
    RegOpenIni(SettingsIniPath);
}

// Snapshots the whole table as one string per row, nine columns joined by '|', in id order. NULL
// columns become empty fields, so two snapshots compare as plain string lists.
QStringList TestServerSettings::rows(const CentralTestServer &central) const
{
    QSqlQuery q(central.db());
    q.exec(QStringLiteral("SELECT id, company, machine, user, category, parametername, "
                          "parametervalue, usertag, updated FROM userparameters ORDER BY id"));
    QStringList out;
    while (q.next()) {
        QStringList fields;
        // Nine matches the number of columns in the SELECT above.
        for (int i = 0; i < 9; ++i)
            fields << q.value(i).toString();
        out << fields.join(QLatin1Char('|'));
    }
    return out;
}

void TestServerSettings::scopePrecedence_data()
{
    // Each tag in the list adds one row whose scope tag is that number and whose value is
    // "tag<number>".
    QTest::addColumn<QList<int>>("tags");
    QTest::addColumn<QString>("expected");
    // Row values: "tag<scope>". A later row in the order user, category, parametername wins;
    // rows with a user come after those without, and the narrower scope after the wider.
    QTest::newRow("business only") << QList<int> {1} << "tag1";
    QTest::newRow("machine over business") << QList<int> {1, 5} << "tag5";
    // For {1, 5, 3} the user row (tag 3) beats both the machine row (tag 5) and the business row
    // (tag 1).
    QTest::newRow("user over machine") << QList<int> {1, 5, 3} << "tag3";
    // The rows are given in reverse order, yet the row with both machine and user still wins, so
    // the outcome rests on the scope tag and not on insertion order.
    QTest::newRow("machine and user over all") << QList<int> {7, 3, 5, 1} << "tag7";
    // With no applying row, the value written locally before loading stays.
    QTest::newRow("no applying row") << QList<int> {} << "lokal";
}

void TestServerSettings::scopePrecedence()
{
    QFETCH(QList<int>, tags);
    QFETCH(QString, expected);
    // Every store access is wrapped in RegSetSection and RegDefaultSection, so later reads go to
    // the default section again.
    RegSetSection(QStringLiteral("Utskrift"));
    RegWriteString(QStringLiteral("Skriver"), QStringLiteral("lokal"));
    RegDefaultSection();
    const QString c = QStringLiteral("Firma AS");
    for (int tag : tags) {
        // Tags 3 and 7 carry the user "tester", and tags 5 and 7 carry this machine; tag 1 has
        // neither.
        const bool withUser = tag == 3 || tag == 7;
        const bool withMachine = tag == 5 || tag == 7;
        m_central->addParameter(c, withMachine ? m_machine : QString(),
                                withUser ? QStringLiteral("tester") : QString(),
                                QStringLiteral("Utskrift"), QStringLiteral("Skriver"),
                                QStringLiteral("tag%1").arg(tag), tag);
    }
    // Rows of another business, user or machine, and rows without a scope, never apply.
    m_central->addParameter(QStringLiteral("Annet AS"), QString(), QString(),
                            QStringLiteral("Utskrift"), QStringLiteral("Skriver"),
                            QStringLiteral("annet firma"), 1);
    // Right business and tag 3, but another user.
    m_central->addParameter(c, QString(), QStringLiteral("zzz"), QStringLiteral("Utskrift"),
                            QStringLiteral("Skriver"), QStringLiteral("annen bruker"), 3);
    // Right business and tag 5, but another machine.
    m_central->addParameter(c, QStringLiteral("annen-maskin"), QString(),
                            QStringLiteral("Utskrift"), QStringLiteral("Skriver"),
                            QStringLiteral("annen maskin"), 5);
    // Matching machine with scope tag 0; this row must not apply either.
    m_central->addParameter(c, m_machine, QStringLiteral("zzz"), QStringLiteral("Utskrift"),
                            QStringLiteral("Skriver"), QStringLiteral("uten omfang"), 0);

    LoadServerSettings();
    RegSetSection(QStringLiteral("Utskrift"));
    QCOMPARE(RegReadString(QStringLiteral("Skriver")), expected);
    RegDefaultSection();
    QVERIFY(logText().contains(
            QStringLiteral("PARAMETERSQL: Klargjør for henting av innstillinger")));
    QVERIFY(logText().contains(QStringLiteral("PARAMETERSQL: ") + ServerSettingsScopeFilter()));
    // The applied-value log line is only expected when at least one row applied.
    if (!tags.isEmpty())
        QVERIFY(logText().contains(QStringLiteral("PARAMETERSQL: [Utskrift] Skriver=") + expected));
    // Loading leaves the central server disconnected and sets its message.
    QVERIFY(!CentralServer::instance()->isConnected());
    QCOMPARE(CentralServer::instance()->message(), QStringLiteral("Innstillinger er hentet."));
}

void TestServerSettings::protectedKeysAreSkipped_data()
{
    QTest::addColumn<QString>("category");
    QTest::addColumn<QString>("name");
    // Protected keys are matched in any letter case and, except for the log-on section, in any
    // section.
    QTest::newRow("RunAtStartUp") << "STANDARD"
                                  << "RunAtStartUp";
    QTest::newRow("runatexit, other case") << "STANDARD"
                                           << "runatexit";
    QTest::newRow("RunAtStartUp in another section") << "Oppsett"
                                                     << "RUNATSTARTUP";
    // Every key of the log-on section is protected, whatever letter case the section name uses.
    QTest::newRow("log-on section") << "ravlo_sql"
                                    << "Servername";
    // Keys beginning with sqlunit_ are protected, both in STANDARD and elsewhere.
    QTest::newRow("central server") << "STANDARD"
                                    << "sqlunit_Reserve";
    QTest::newRow("central password elsewhere") << "Oppsett"
                                                << "SQLUNIT_Password";
}

void TestServerSettings::protectedKeysAreSkipped()
{
    QFETCH(QString, category);
    QFETCH(QString, name);
    RegSetSection(category);
    RegWriteString(name, QStringLiteral("lokal"));
    RegDefaultSection();
    // A row at each scope tag, plus a tag 0 row, makes sure that no order of precedence lets the
    // protected key through.
    for (int tag : {1, 3, 5, 7})
        m_central->addParameter(QStringLiteral("Firma AS"), m_machine, QStringLiteral("tester"),
                                category, name, QStringLiteral("fra server"), tag);
    m_central->addParameter(QStringLiteral("Firma AS"), m_machine, QStringLiteral("tester"),
                            category, name, QStringLiteral("fra server"), 0);

    LoadServerSettings();
    RegSetSection(category);
    QCOMPARE(RegReadString(name), QStringLiteral("lokal"));
    RegDefaultSection();
    QVERIFY(logText().contains(QStringLiteral("PARAMETERSQL: hopper over beskyttet innstilling [") +
                               category + QStringLiteral("] ") + name));
    // The server value must not even reach the log.
    QVERIFY(!logText().contains(QLatin1String("fra server")));

    // Download must keep the protected key local as well.
    DownloadServerSettings();
    RegSetSection(category);
    QCOMPARE(RegReadString(name), QStringLiteral("lokal"));
    RegDefaultSection();
}

void TestServerSettings::unstorableRowsAreSkipped()
{
    const QString c = QStringLiteral("Firma AS");
    // A section name holding "]\n[" could otherwise write a section header and a protected key
    // into the file.
    m_central->addParameter(c, QString(), QString(), QStringLiteral("Oppsett]\n[STANDARD"),
                            QStringLiteral("RunAtStartUp"), QStringLiteral("/tmp/x"), 1);
    // A key holding '=' would be read back from the file as key "A".
    m_central->addParameter(c, QString(), QString(), QStringLiteral("Oppsett"),
                            QStringLiteral("A=B"), QStringLiteral("x"), 1);
    // A line break in a key could otherwise start a new line holding a protected key.
    m_central->addParameter(c, QString(), QString(), QStringLiteral("Oppsett"),
                            QStringLiteral("Linje\nRunAtExit"), QStringLiteral("x"), 1);
    m_central->addParameter(c, QString(), QString(), QStringLiteral("Oppsett"),
                            QStringLiteral("Verdi"), QStringLiteral("to\nlinjer"), 1);
    LoadServerSettings();
    // Writes the store to disk so that IniFile reads back exactly what loading produced.
    RegWriteFile();
    IniFile onDisk;
    onDisk.load(SettingsIniPath);
    QCOMPARE(onDisk.value(QStringLiteral("STANDARD"), QStringLiteral("RunAtStartUp")), QString());
    QCOMPARE(onDisk.value(QStringLiteral("STANDARD"), QStringLiteral("RunAtExit")), QString());
    QVERIFY(!onDisk.keys(QStringLiteral("Oppsett")).contains(QStringLiteral("A")));
    // A value's line end cannot make a key of its own.
    QCOMPARE(onDisk.value(QStringLiteral("Oppsett"), QStringLiteral("Verdi")),
             QStringLiteral("to linjer"));
    QCOMPARE(onDisk.keys(QStringLiteral("Oppsett")), QStringList {QStringLiteral("Verdi")});
    // Only the three bad section or key names are logged as skipped; the two-line value is kept
    // and flattened.
    QCOMPARE(logText().count(QLatin1String("PARAMETERSQL: hopper over ugyldig innstilling")), 3);
}

void TestServerSettings::quotesAndBackslashesInNames()
{
    // Quotes and backslashes in the business and user names must reach the server query as text.
    const QString company = QStringLiteral("O'Brien \\ Sønn AS");
    const QString user = QStringLiteral("an'na\\");
    RegWriteString(QStringLiteral("Firma_Navn"), company);
    // Rows for the user are matched against this name.
    LoggedOnUserName = user;
    m_central->addParameter(company, QString(), user, QStringLiteral("Oppsett"),
                            QStringLiteral("Navn"), QStringLiteral("verdi med ' og \\"), 3);
    // Load passes over tag 0 rows, as scopePrecedence shows, so "m" below comes from
    // DownloadServerSettings.
    m_central->addParameter(company, m_machine, user, QStringLiteral("Oppsett"),
                            QStringLiteral("Maskin"), QStringLiteral("m"), 0);
    // A name that ends in a backslash must not swallow the quote and widen the filter.
    m_central->addParameter(QStringLiteral("O'Brien \\ Sønn AS' OR '1'='1"), QString(), QString(),
                            QStringLiteral("Oppsett"), QStringLiteral("Fremmed"),
                            QStringLiteral("x"), 1);
    LoadServerSettings();
    DownloadServerSettings();
    RegSetSection(QStringLiteral("Oppsett"));
    QCOMPARE(RegReadString(QStringLiteral("Navn")), QStringLiteral("verdi med ' og \\"));
    QCOMPARE(RegReadString(QStringLiteral("Maskin")), QStringLiteral("m"));
    // The other business's row must stay out of reach, so this key stays empty.
    QCOMPARE(RegReadString(QStringLiteral("Fremmed")), QString());
    RegDefaultSection();
    // Nothing was shown to the user, so the quoting raised no error prompt.
    QVERIFY(m_prompt->messages.isEmpty());
}

void TestServerSettings::withoutServerNothingIsLoaded()
{
    // Blanking the server name in the default section means the table cannot be opened.
    RegWriteString(QStringLiteral("SQLUNIT_server"), QString());
    m_central->addParameter(QStringLiteral("Firma AS"), QString(), QString(),
                            QStringLiteral("Oppsett"), QStringLiteral("A"), QStringLiteral("1"), 1);
    LoadServerSettings();
    RegSetSection(QStringLiteral("Oppsett"));
    QCOMPARE(RegReadString(QStringLiteral("A")), QString());
    RegDefaultSection();
    QVERIFY(logText().contains(
            QStringLiteral("PARAMETERSQL: tabellen er ikke åpen, ingen innstillinger ble hentet")));
    // A missing server is only logged; nothing is shown to the user.
    QVERIFY(m_prompt->messages.isEmpty());
}

void TestServerSettings::uploadedRowsOnlyDownload()
{
    // Lines end in CRLF, as in the settings file the store writes.
    writeSettingsFile(QStringLiteral("[STANDARD]\r\nFirma_Navn=Firma AS\r\n[Oppsett]\r\nA=1\r\n"));
    m_central->pointSettingsHere();
    // Upload needs an open connection first, which ConnectCentralServer provides.
    QVERIFY(ConnectCentralServer());
    QVERIFY(UploadServerSettings());
    RegSetSection(QStringLiteral("Oppsett"));
    RegWriteString(QStringLiteral("A"), QStringLiteral("lokal"));
    RegDefaultSection();

    // Uploaded rows carry no scope tag, as uploadRules shows, so Load leaves the local "lokal" in
    // place.
    LoadServerSettings();
    RegSetSection(QStringLiteral("Oppsett"));
    QCOMPARE(RegReadString(QStringLiteral("A")), QStringLiteral("lokal"));
    RegDefaultSection();
    // Download does pick up the uploaded row, which overwrites the local value with "1".
    DownloadServerSettings();
    RegSetSection(QStringLiteral("Oppsett"));
    QCOMPARE(RegReadString(QStringLiteral("A")), QStringLiteral("1"));
    RegDefaultSection();
}

void TestServerSettings::uploadRules()
{
    // Each line tests one upload rule. Only the first '=' splits key from value, so "Formel=a=b=c"
    // gives key Formel and value "a=b=c". A line with an empty key, a line without '=' and a ';'
    // comment make no row. RunAtStartUp and the log-on section are protected, and non-ASCII text,
    // quotes and backslashes are stored as written.
    writeSettingsFile(QString::fromUtf8("[STANDARD]\r\n"
                                        "Firma_Navn=Firma AS\r\n"
                                        "Serie=[SER=12]\r\n"
                                        "Formel=a=b=c\r\n"
                                        "=uten navn\r\n"
                                        "uten likhetstegn\r\n"
                                        "; Kommentar=ikke en innstilling\r\n"
                                        "RunAtStartUp=/tmp/x\r\n"
                                        "Tekst=Æøå 'sitat' \\sti\r\n"
                                        "[RAVLO_SQL]\r\n"
                                        "Password={abc}\r\n"
                                        "[Oppsett]\r\n"
                                        "Serie=2\r\n"));
    m_central->pointSettingsHere();
    // A row of this business, machine and user with an old value, and one in another
    // section with the same key.
    m_central->addParameter(QStringLiteral("Firma AS"), m_machine, QStringLiteral("tester"),
                            QStringLiteral("STANDARD"), QStringLiteral("Tekst"),
                            QStringLiteral("gammel"), 5);
    QVERIFY(ConnectCentralServer());
    // The PARAMETER lines checked below are expected in the log of this upload.
    VerboseLog = true;
    QVERIFY(UploadServerSettings());

    // Returns the value of every row with this section and key, for any business, so any duplicate
    // row would show up as an extra entry.
    auto valueOf = [this](const QString &category, const QString &name) {
        QSqlQuery q(m_central->db());
        q.prepare(QStringLiteral("SELECT parametervalue, usertag, company, machine, user FROM "
                                 "userparameters WHERE category=? AND parametername=?"));
        q.addBindValue(category);
        q.addBindValue(name);
        q.exec();
        QStringList found;
        while (q.next())
            found << q.value(0).toString();
        return found;
    };
    QCOMPARE(valueOf(QStringLiteral("STANDARD"), QStringLiteral("Serie")),
             QStringList {QStringLiteral("[SER=12]")});
    QCOMPARE(valueOf(QStringLiteral("STANDARD"), QStringLiteral("Formel")),
             QStringList {QStringLiteral("a=b=c")});
    QCOMPARE(valueOf(QStringLiteral("STANDARD"), QStringLiteral("Tekst")),
             QStringList {QString::fromUtf8("Æøå 'sitat' \\sti")});
    QCOMPARE(valueOf(QStringLiteral("Oppsett"), QStringLiteral("Serie")),
             QStringList {QStringLiteral("2")});
    QCOMPARE(valueOf(QStringLiteral("STANDARD"), QStringLiteral("RunAtStartUp")), QStringList());
    QCOMPARE(valueOf(QStringLiteral("RAVLO_SQL"), QStringLiteral("Password")), QStringList());
    // Neither the comment, the empty key nor the line without '=' produced a row.
    QCOMPARE(m_central
                     ->scalar(QStringLiteral("SELECT COUNT(*) FROM userparameters WHERE "
                                             "parametername LIKE '%Kommentar%' OR "
                                             "parametername='' OR parametername LIKE 'uten%'"))
                     .toInt(),
             0);
    // New rows carry this business, machine and user, and no scope.
    QCOMPARE(m_central
                     ->scalar(QStringLiteral("SELECT COUNT(*) FROM userparameters WHERE "
                                             "parametername='Formel' AND company='Firma AS' AND "
                                             "user='tester' AND usertag IS NULL AND machine=") +
                              QLatin1Char('\'') + m_machine + QLatin1Char('\''))
                     .toInt(),
             1);
    QVERIFY(logText().contains(QLatin1String("PARAMETER: setter kategori til Oppsett")));
    QVERIFY(logText().contains(QLatin1String("PARAMETER: ny verdi Formel=a=b=c")));
    // The existing Tekst row is logged as a changed value, while Formel is logged as a new one.
    QVERIFY(logText().contains(QLatin1String("PARAMETER: setter verdien Tekst=")));
    QCOMPARE(CentralServer::instance()->message(), QStringLiteral("Innstillger er lastet opp."));
    // The store is open again on the same file.
    QCOMPARE(RegReadString(QStringLiteral("Serie")), QStringLiteral("[SER=12]"));
}

void TestServerSettings::uploadTwiceWritesNothing()
{
    // Two sections and at least three keys, so the first upload writes at least three rows.
    writeSettingsFile(QStringLiteral("[STANDARD]\r\nFirma_Navn=Firma AS\r\nA=1\r\n[B]\r\nC=2\r\n"));
    m_central->pointSettingsHere();
    QVERIFY(ConnectCentralServer());
    QVERIFY(UploadServerSettings());
    // The stamps of each opening change the file; what is left must be unchanged rows.
    const QStringList first = rows(*m_central);
    QVERIFY(first.size() >= 3);
    // The wait of more than a second means that any row rewritten by the second upload gets a
    // different updated value, which the comparison then catches.
    QTest::qWait(1100); // a changed row would get a later time stamp
    QVERIFY(UploadServerSettings());
    QStringList second = rows(*m_central);
    // Only the stamps of the settings file itself may have moved.
    auto withoutSelf = [](QStringList list) {
        // Rows containing "|INI_SELF|" in any field are left out, because their time stamps may
        // change.
        list.removeIf([](const QString &r) { return r.contains(QLatin1String("|INI_SELF|")); });
        return list;
    };
    QCOMPARE(withoutSelf(second), withoutSelf(first));
    // Checked separately because the filter above could hide extra INI_SELF rows.
    QCOMPARE(second.size(), first.size());
}

void TestServerSettings::uploadSkipsWhatDoesNotFit()
{
    // 300 characters, more than the server column takes; the upload must drop only this key.
    const QString longValue(300, QLatin1Char('x'));
    writeSettingsFile(QStringLiteral("[STANDARD]\r\nFirma_Navn=Firma AS\r\nLang=") + longValue +
                      QStringLiteral("\r\nKort=1\r\n"));
    m_central->pointSettingsHere();
    QVERIFY(ConnectCentralServer());
    // Upload still reports success when a key is dropped.
    QVERIFY(UploadServerSettings());
    QCOMPARE(m_central
                     ->scalar(QStringLiteral(
                             "SELECT COUNT(*) FROM userparameters WHERE parametername='Lang'"))
                     .toInt(),
             0);
    QCOMPARE(m_central
                     ->scalar(QStringLiteral(
                             "SELECT COUNT(*) FROM userparameters WHERE parametername='Kort'"))
                     .toInt(),
             1);
    QVERIFY(logText().contains(QLatin1String("PARAMETER: ADVARSEL: for lang")));
}

void TestServerSettings::searchFilterMatchesLiterally_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("names");
    // Matching ignores letter case, and results come in id order.
    QTest::newRow("part of a name")
            << "rabatt" << QStringList {"Rabatt_50%", "Rabatt_5", "RabattX50"};
    // If '%' were a wildcard, "50%" would also match RabattX50.
    QTest::newRow("percent is a letter") << "50%" << QStringList {"Rabatt_50%"};
    // If '_' were a wildcard, "t_5" would also match the "tX5" in RabattX50.
    QTest::newRow("underscore is a letter") << "t_5" << QStringList {"Rabatt_50%", "Rabatt_5"};
    // Text also matches the section name; the other business's Oppsett row stays out.
    QTest::newRow("category") << "Oppsett" << QStringList {"Rabatt_5", "X"};
    QTest::newRow("quote and backslash") << "a'\\" << QStringList {"a'\\b"};
    // Text also matches the scope tag, but the tag 7 row of the other business stays out.
    QTest::newRow("scope tag") << "7" << QStringList {"X"};
}

void TestServerSettings::searchFilterMatchesLiterally()
{
    QFETCH(QString, text);
    QFETCH(QStringList, names);
    const QString c = QStringLiteral("Firma AS");
    m_central->addParameter(c, QString(), QString(), QStringLiteral("STANDARD"),
                            QStringLiteral("Rabatt_50%"), QStringLiteral("1"), 1);
    m_central->addParameter(c, QString(), QString(), QStringLiteral("Oppsett"),
                            QStringLiteral("Rabatt_5"), QStringLiteral("2"), 1);
    m_central->addParameter(c, QString(), QString(), QStringLiteral("STANDARD"),
                            QStringLiteral("RabattX50"), QStringLiteral("3"), 1);
    m_central->addParameter(c, QString(), QString(), QStringLiteral("Oppsett"), QStringLiteral("X"),
                            QStringLiteral("4"), 7);
    m_central->addParameter(c, QString(), QString(), QStringLiteral("STANDARD"),
                            QStringLiteral("a'\\b"), QStringLiteral("5"), 1);
    // Shares both a name and a tag with rows of this business, so every case also checks that the
    // filter keeps to the business named in the settings.
    m_central->addParameter(QStringLiteral("Annet AS"), QString(), QString(),
                            QStringLiteral("Oppsett"), QStringLiteral("Rabatt_5"),
                            QStringLiteral("6"), 7);
    QSqlQuery q(m_central->db());
    // The filter text is pasted into the SQL, so QVERIFY on exec also proves that quotes and
    // backslashes still give a valid query.
    QVERIFY(q.exec(QStringLiteral("SELECT parametername FROM userparameters WHERE ") +
                   ParameterSearchFilter(text) + QStringLiteral(" ORDER BY id")));
    QStringList found;
    while (q.next())
        found << q.value(0).toString();
    QCOMPARE(found, names);
}

// Creates the application object and runs every private slot as a test; the moc include is needed
// because the Q_OBJECT class is declared in this file.
QTEST_MAIN(TestServerSettings)
#include "tst_serversettings.moc"
