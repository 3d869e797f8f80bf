/*
 * Runs Qt Test checks on the data module's rules that need no database. Each *_data slot builds
 * named rows of inputs and expected results, and the slot of the same name fetches one row, sets
 * the shared logon globals (UserRights, IsAdministrator, UserInitials) and compares the function's
 * answer. init gives each test a fresh TempSettings and ScriptedPrompt and resets the globals, and
 * cleanup releases them and turns logging off again. Tests that read work-time settings write them
 * first with RegWriteString and RegWriteInt, so no result depends on settings left by an earlier
 * test.
 */
#include "ScriptedPrompt.h"
#include "TempSettings.h"
#include "core/AccessRights.h"
#include "core/CodeSets.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Field.h"
#include "platform/SqlText.h"

#include <QtTest>

// The data module's rules that need no database: rights, row-access texts, quoting, the
// query builder, VAT, due dates, the hours split and the code sets.
class TestDataRules : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void rightsTable_data();
    void rightsTable();
    void showRight_data();
    void showRight();
    void rowAccessFilterTexts_data();
    void rowAccessFilterTexts();
    void quoting_data();
    void quoting();
    void plainIdentifiers();
    void selectBuilder_data();
    void selectBuilder();
    void queryHintAppliesOnce();
    void tableNameIndex_data();
    void tableNameIndex();
    void vatPercent_data();
    void vatPercent();
    void dueDates_data();
    void dueDates();
    void dueDateOfNoDateFails();
    void hoursSplit_data();
    void hoursSplit();
    void hoursSplitSettings_data();
    void hoursSplitSettings();
    void codeSets();
    void documentDetailTypes();

private:
    // Replaced in init and released in cleanup, so each test gets its own instance.
    std::unique_ptr<TempSettings> m_settings;
    // dueDates reads its messages list to check what CalcDueDate showed the user.
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

void TestDataRules::init()
{
    m_settings = std::make_unique<TempSettings>();
    m_prompt = std::make_unique<ScriptedPrompt>();
    ResetDataUnitState();
    IsAdministrator = false;
    UserRights.clear();
    // User 5, group 100 and initials HS are the values the rowAccessFilterTexts rows expect to
    // see, as in calendar.user=5 and calendar.usergroup=100.
    CurrentUserId = 5;
    CurrentGroupId = 100;
    UserInitials = QStringLiteral("HS");
}

void TestDataRules::cleanup()
{
    m_prompt.reset();
    m_settings.reset();
    // LoggingOn and VerboseLog are switched on by queryHintAppliesOnce, so they are reset here to
    // keep later tests from logging.
    IsAdministrator = false;
    UserRights.clear();
    LoggingOn = false;
    VerboseLog = false;
}

void TestDataRules::rightsTable_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("letter");
    QTest::addColumn<bool>("expected");

    // A rights text is a run of area=LETTERS; entries, here split by CRLF.
    const QString userAdmin = QStringLiteral("users=RWDIA;\r\n");
    const QString ordersRead = QStringLiteral("orders=R;\r\n");
    QTest::newRow("letter granted") << ordersRead << false << "orders"
                                    << "R" << true;
    QTest::newRow("letter missing") << ordersRead << false << "orders"
                                    << "W" << false;
    // Letters are matched case-sensitively, so rw grants neither R nor W.
    QTest::newRow("letters are upper case") << "orders=rw;\r\n"
                                            << false << "orders"
                                            << "R" << false;
    // An administrator is granted every letter, even with an empty rights text.
    QTest::newRow("administrator, no text") << "" << true << "orders"
                                            << "W" << true;
    QTest::newRow("administrator, letter missing") << ordersRead << true << "orders"
                                                   << "W" << true;
    QTest::newRow("empty text") << "" << false << "orders"
                                << "R" << false;
    QTest::newRow("area not listed") << ordersRead << false << "offer"
                                     << "R" << false;
    // An area missing from the text is still granted when the text carries users=RWDIA, while the
    // singular area user is not granted by this fallback (see the row below).
    QTest::newRow("not listed, user administrator") << userAdmin << false << "offer"
                                                    << "R" << true;
    // The singular area names user and account are expected to find the plural entries users and
    // accounts.
    QTest::newRow("user finds users") << userAdmin << false << "user"
                                      << "R" << true;
    QTest::newRow("users itself") << userAdmin << false << "users"
                                  << "A" << true;
    QTest::newRow("user never by the fallback") << ordersRead << false << "user"
                                                << "R" << false;
    QTest::newRow("account finds accounts") << "accounts=RW;\r\n"
                                            << false << "account"
                                            << "W" << true;
    // Entries are matched by whole name, so subproject=RW does not grant W on project and the
    // later project=R decides.
    QTest::newRow("project is not subproject") << "subproject=RW;\r\nproject=R;\r\n"
                                               << false << "project"
                                               << "W" << false;
    QTest::newRow("project listed after subproject") << "subproject=RW;\r\nproject=RW;\r\n"
                                                     << false << "project"
                                                     << "W" << true;
    QTest::newRow("product is not productview") << "productview=RWDIA;\r\nproduct=R;\r\n"
                                                << false << "product"
                                                << "W" << false;
    QTest::newRow("only productview listed") << "productview=RWDIA;\r\n"
                                             << false << "product"
                                             << "R" << false;
    // An entry only counts once closed by ';', and a fragment without '=' does not grant the area
    // it names.
    QTest::newRow("entry without closing ;") << "orders=RW" << false << "orders"
                                             << "R" << false;
    QTest::newRow("entry without =") << "orders;offer=RW;" << false << "orders"
                                     << "R" << false;
    // Entries need not be split by line ends.
    QTest::newRow("no line ends") << "offer=R;orders=RW;" << false << "orders"
                                  << "W" << true;
    QTest::newRow("file carries O") << "file=O;\r\n"
                                    << false << "file"
                                    << "O" << true;
    // Area names are also compared case-sensitively: Orders does not find orders.
    QTest::newRow("case of the area") << ordersRead << false << "Orders"
                                      << "R" << false;
}

void TestDataRules::rightsTable()
{
    QFETCH(QString, rights);
    QFETCH(bool, administrator);
    QFETCH(QString, area);
    QFETCH(QString, letter);
    QFETCH(bool, expected);
    UserRights = rights;
    IsAdministrator = administrator;
    QCOMPARE(HasRight(area, letter), expected);
    // The per-letter wrappers are checked against the same expectation, so each must agree with
    // HasRight for R, W and A.
    if (letter == QLatin1String("R"))
        QCOMPARE(HasReadRight(area), expected);
    if (letter == QLatin1String("W"))
        QCOMPARE(HasWriteRight(area), expected);
    if (letter == QLatin1String("A"))
        QCOMPARE(HasAdminRight(area), expected);
}

void TestDataRules::showRight_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("administrator");
    QTest::addColumn<QString>("area");
    QTest::addColumn<bool>("expected");
    QTest::newRow("F granted") << "orders=RF;\r\n" << false << "orders" << true;
    QTest::newRow("R without F") << "orders=R;\r\n" << false << "orders" << false;
    // Unlike HasRight, the administrator flag alone does not give the F right.
    QTest::newRow("administrator without text") << "" << true << "orders" << false;
    // The users=... fallback that HasRight applies to unlisted areas does not apply to F either.
    QTest::newRow("not listed, even for a user administrator") << "users=RWDIAF;\r\n"
                                                               << false << "offer" << false;
    QTest::newRow("product is not productview") << "productview=RF;\r\nproduct=R;\r\n"
                                                << false << "product" << false;
}

void TestDataRules::showRight()
{
    QFETCH(QString, rights);
    QFETCH(bool, administrator);
    QFETCH(QString, area);
    QFETCH(bool, expected);
    UserRights = rights;
    IsAdministrator = administrator;
    QCOMPARE(HasShowRight(area), expected);
}

void TestDataRules::rowAccessFilterTexts_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<bool>("withPersons");
    QTest::addColumn<QString>("initials");
    QTest::addColumn<QString>("expected");
    // The text lets a row through when it belongs to the user, when its group matches and
    // rwx_group is above 3, or when rwx_all is above 3.
    QTest::newRow("calendar") << "calendar" << false << "HS"
                              << "(calendar.user=5 OR (calendar.usergroup=100 AND "
                                 "(calendar.rwx_group>3)) OR (calendar.rwx_all>3))";
    QTest::newRow("document with persons")
            << "document" << true << "HS"
            << "(document.user=5 OR (document.usergroup=100 AND (document.rwx_group>3)) OR "
               "(document.rwx_all>3) OR document.persons LIKE '%HS%')";
    // A quote in the initials is escaped with a backslash inside the LIKE text.
    QTest::newRow("quote in initials")
            << "document" << true << "O'B"
            << "(document.user=5 OR (document.usergroup=100 AND (document.rwx_group>3)) OR "
               "(document.rwx_all>3) OR document.persons LIKE '%O\\'B%')";
    // The C++ literal yields two backslashes before each wildcard, so once the string literal is
    // unescaped the LIKE pattern sees \% and \_ and matches those characters literally.
    QTest::newRow("wildcards in initials")
            << "document" << true << "%_"
            << "(document.user=5 OR (document.usergroup=100 AND (document.rwx_group>3)) OR "
               "(document.rwx_all>3) OR document.persons LIKE '%\\\\%\\\\_%')";
}

void TestDataRules::rowAccessFilterTexts()
{
    QFETCH(QString, table);
    QFETCH(bool, withPersons);
    QFETCH(QString, initials);
    QFETCH(QString, expected);
    UserInitials = initials;
    QCOMPARE(RowAccessFilter(table, withPersons), expected);
}

void TestDataRules::quoting_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("quoted");
    QTest::addColumn<QString>("like");
    // quote wraps the text in single quotes and escapes quotes and backslashes, and likePattern
    // also adds % at both ends and escapes the LIKE wildcards.
    QTest::newRow("plain") << "abc"
                           << "'abc'"
                           << "'%abc%'";
    QTest::newRow("injection") << "x' OR '1'='1"
                               << "'x\\' OR \\'1\\'=\\'1'"
                               << "'%x\\' OR \\'1\\'=\\'1%'";
    // quote doubles the trailing backslash to two, and likePattern gives four: it is escaped once
    // for LIKE and once more for the string literal.
    QTest::newRow("trailing backslash") << "abc\\"
                                        << "'abc\\\\'"
                                        << "'%abc\\\\\\\\%'";
    // A percent sign passes quote unchanged but is escaped in the LIKE pattern.
    QTest::newRow("percent") << "50%"
                             << "'50%'"
                             << "'%50\\\\%%'";
    QTest::newRow("underscore") << "a_b"
                                << "'a_b'"
                                << "'%a\\\\_b%'";
    // Empty input gives '' and '%%', which matches any value.
    QTest::newRow("empty") << ""
                           << "''"
                           << "'%%'";
}

void TestDataRules::quoting()
{
    QFETCH(QString, typed);
    QFETCH(QString, quoted);
    QFETCH(QString, like);
    QCOMPARE(SqlText::quote(typed), quoted);
    QCOMPARE(SqlText::likePattern(typed), like);
}

void TestDataRules::plainIdentifiers()
{
    // Letters, digits and underscores pass; empty text, spaces, semicolons, backticks, dots and a
    // 65-character name are rejected.
    QVERIFY(SqlText::isPlainIdentifier(QStringLiteral("product2")));
    QVERIFY(SqlText::isPlainIdentifier(QStringLiteral("lager_bergen")));
    QVERIFY(!SqlText::isPlainIdentifier(QString()));
    QVERIFY(!SqlText::isPlainIdentifier(QStringLiteral("product; DROP TABLE users")));
    QVERIFY(!SqlText::isPlainIdentifier(QStringLiteral("prod`uct")));
    QVERIFY(!SqlText::isPlainIdentifier(QStringLiteral("brevandolin.product")));
    QVERIFY(!SqlText::isPlainIdentifier(QString(65, QLatin1Char('a'))));
    // quoteIdentifier wraps the name in backticks.
    QCOMPARE(SqlText::quoteIdentifier(QStringLiteral("product")), QStringLiteral("`product`"));
}

void TestDataRules::selectBuilder_data()
{
    QTest::addColumn<QStringList>("parts"); // list, table, join, on, where, extra, order
    QTest::addColumn<QString>("expected");
    // A where part ending in '=' has no value yet, so it is dropped and the extra part alone forms
    // the WHERE clause.
    QTest::newRow("where ending in = is dropped")
            << QStringList {"*", "items", "", "", "orderid=", "usertag=0", ""}
            << "SELECT * FROM items WHERE usertag=0";
    // Where and extra are joined with AND, and the order part becomes ORDER BY.
    QTest::newRow("where and extra")
            << QStringList {"*", "items", "", "", "orderid=5", "usertag=0", "mark,productcode"}
            << "SELECT * FROM items WHERE orderid=5 AND usertag=0 ORDER BY mark,productcode";
    QTest::newRow("initial item parts")
            << QStringList {"*", "items", "", "", "id<1", "", "mark,productcode"}
            << "SELECT * FROM items WHERE id<1 ORDER BY mark,productcode";
    // A join table with its ON condition gives a LEFT JOIN.
    QTest::newRow("contact join")
            << QStringList {"contact.*, companyname",
                            "contact",
                            "company",
                            "contact.companyid=company.id",
                            "",
                            "",
                            "realname"}
            << "SELECT contact.*, companyname FROM contact LEFT JOIN company ON "
               "contact.companyid=company.id ORDER BY realname";
    QTest::newRow("nothing but the table")
            << QStringList {"*", "jobs", "", "", "", "", ""} << "SELECT * FROM jobs";
}

void TestDataRules::selectBuilder()
{
    QFETCH(QStringList, parts);
    QFETCH(QString, expected);
    // A user who may read the joined table (the join is left out for one who may not).
    const bool wasAdministrator = IsAdministrator;
    IsAdministrator = true;
    const QString text =
            SelectBuilder(parts[0], parts[1], parts[2], parts[3], parts[4], parts[5], parts[6]);
    // Restored before QCOMPARE, which returns from the test on failure and would otherwise leave
    // the administrator flag set.
    IsAdministrator = wasAdministrator;
    QCOMPARE(text, expected);
}

void TestDataRules::queryHintAppliesOnce()
{
    // Both flags are needed for built texts to reach LogLines.
    LoggingOn = true;
    VerboseLog = true;
    LogLines.clear();
    // QueryHint is a one-shot text placed right after the table name by the next SelectBuilder
    // call.
    QueryHint = QStringLiteral("ignore key(document_type_index)");
    const QString first = SelectBuilder(QStringLiteral("*"), QStringLiteral("document"), QString(),
                                        QString(), QStringLiteral("id=1"), QString(), QString());
    // The expected text keeps two spaces between the hint and WHERE, so the exact spacing is
    // pinned.
    QCOMPARE(first,
             QStringLiteral("SELECT * FROM document ignore key(document_type_index)  WHERE id=1"));
    // The builder clears the hint after using it once.
    QVERIFY(QueryHint.isEmpty());
    const QString second = SelectBuilder(QStringLiteral("*"), QStringLiteral("document"), QString(),
                                         QString(), QStringLiteral("id=1"), QString(), QString());
    QCOMPARE(second, QStringLiteral("SELECT * FROM document WHERE id=1"));
    // With detailed logging every built text is logged.
    QCOMPARE(LogLines.size(), 2);
    // Each log line ends with a space followed by the built text.
    QVERIFY(LogLines.last().endsWith(QLatin1Char(' ') + second));
}

void TestDataRules::tableNameIndex_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("displayName");
    // TableNames holds 25 entries; index 24 is unknown and is returned for any name not found, a
    // wrongly cased one included.
    QTest::newRow("orders") << "orders" << 12 << "Ordrer";
    QTest::newRow("case matters") << "Orders" << 24 << "Ukjent";
    QTest::newRow("first") << "deviations" << 0 << "Avvik";
    QTest::newRow("last real") << "productview" << 23 << "Varegrupper";
    QTest::newRow("unknown itself") << "unknown" << 24 << "Ukjent";
    QTest::newRow("po") << "po" << 6 << "Innkjøp";
}

void TestDataRules::tableNameIndex()
{
    QFETCH(QString, name);
    QFETCH(int, index);
    QFETCH(QString, displayName);
    QCOMPARE(TableNames.size(), 25);
    QCOMPARE(TableDisplayNames.size(), 25);
    QCOMPARE(TableNameIndex(name), index);
    QCOMPARE(TableDisplayNames.at(TableNameIndex(name)), displayName);
}

void TestDataRules::vatPercent_data()
{
    QTest::addColumn<int>("code");
    QTest::addColumn<double>("percent");
    // Codes 0 to 4 map to fixed rates, and any code outside that range is treated as code 0 (25%).
    QTest::newRow("0") << 0 << 25.0;
    QTest::newRow("1") << 1 << 15.0;
    QTest::newRow("2") << 2 << 12.0;
    QTest::newRow("3") << 3 << 8.0;
    QTest::newRow("4") << 4 << 0.0;
    QTest::newRow("7 counts as 0") << 7 << 25.0;
    QTest::newRow("-1 counts as 0") << -1 << 25.0;
}

void TestDataRules::vatPercent()
{
    QFETCH(int, code);
    QFETCH(double, percent);
    QCOMPARE(VatPercent(code), percent);
}

void TestDataRules::dueDates_data()
{
    QTest::addColumn<QString>("terms");
    QTest::addColumn<QDate>("due");
    QTest::addColumn<QStringList>("messages");
    // The invoice date is 01.03.2015, so 14 dager gives 15 March and 30 dager gives 31 March.
    QTest::newRow("14 dager") << "14 dager" << QDate(2015, 3, 15) << QStringList();
    QTest::newRow("7 dager") << "7 dager" << QDate(2015, 3, 8) << QStringList();
    QTest::newRow("30 dager") << "30 dager" << QDate(2015, 3, 31) << QStringList();
    // For these terms the due date equals the invoice date, with no message.
    QTest::newRow("Kontant") << "Kontant" << QDate(2015, 3, 1) << QStringList();
    QTest::newRow("Omgående") << "Omgående" << QDate(2015, 3, 1) << QStringList();
    QTest::newRow("free month") << "Fri måned og 30 dager" << QDate(2015, 3, 1) << QStringList();
    // Empty terms also give the invoice date, and the user is shown this message through the
    // prompt.
    QTest::newRow("empty") << "" << QDate(2015, 3, 1)
                           << QStringList {
                                      "Antall dager til forfall er ikke satt i fakturaoppsett\n"
                                      "Forfallsdatoen er satt lik fakturadatoen."};
}

void TestDataRules::dueDates()
{
    QFETCH(QString, terms);
    QFETCH(QDate, due);
    QFETCH(QStringList, messages);
    QCOMPARE(CalcDueDate(QStringLiteral("01.03.2015"), terms), due);
    // Rows whose message list is empty expect nothing to have been shown.
    QCOMPARE(m_prompt->messages, messages);
}

void TestDataRules::dueDateOfNoDateFails()
{
    // A date that cannot exist makes CalcDueDate throw ConvertError instead of returning a date.
    QVERIFY_THROWS_EXCEPTION(ConvertError,
                             CalcDueDate(QStringLiteral("32.13.2015"), QStringLiteral("14 dager")));
}

void TestDataRules::hoursSplit_data()
{
    QTest::addColumn<QDateTime>("from");
    QTest::addColumn<QDateTime>("to");
    QTest::addColumn<double>("normal");
    QTest::addColumn<double>("h50");
    QTest::addColumn<double>("h100");
    // 10 March 2015 was a Tuesday.
    auto at = [](int day, int h, int m, int s = 0) {
        return QDateTime(QDate(2015, 3, day), QTime(h, m, s));
    };
    // With the working day 08:00-16:00 and a 30-minute break at 11:30, 8 - 0.5 = 7.5 hours are
    // normal, and 07-08 plus 16-18 give 3 hours at 50%.
    QTest::newRow("weekday over the working day")
            << at(10, 7, 0) << at(10, 18, 0) << 7.5 << 3.0 << 0.0;
    QTest::newRow("the working day") << at(10, 8, 0) << at(10, 16, 0) << 7.5 << 0.0 << 0.0;
    // The expected split puts 17-21 at 50% (4 hours) and 21-23 at 100% (2 hours).
    QTest::newRow("evening into the night") << at(10, 17, 0) << at(10, 23, 0) << 0.0 << 4.0 << 2.0;
    QTest::newRow("night only") << at(10, 22, 0) << at(10, 23, 30) << 0.0 << 0.0 << 1.5;
    QTest::newRow("ends before the working day")
            << at(10, 5, 0) << at(10, 7, 0) << 0.0 << 2.0 << 0.0;
    // The expected result counts all 8 hours from 22:00 to 06:00 the next day at 100%.
    QTest::newRow("over midnight") << at(10, 22, 0) << at(11, 6, 0) << 0.0 << 0.0 << 8.0;
    // On Saturday the 4 hours less the 30-minute break give 3.5 at 50%; the same span on Sunday
    // gives 3.5 at 100%.
    QTest::newRow("Saturday with the break") << at(14, 10, 0) << at(14, 14, 0) << 0.0 << 3.5 << 0.0;
    QTest::newRow("Sunday with the break") << at(15, 10, 0) << at(15, 14, 0) << 0.0 << 0.0 << 3.5;
    // The break 11:30-12:00 ends as the entry starts, so nothing is cut from the 2 hours.
    QTest::newRow("break starting before the entry")
            << at(10, 12, 0) << at(10, 14, 0) << 2.0 << 0.0 << 0.0;
    // The entry lies wholly inside the break, so every share is zero.
    QTest::newRow("entry shorter than its break")
            << at(10, 11, 30) << at(10, 11, 40) << 0.0 << 0.0 << 0.0;
    // 20 minutes is 0.333... hours, rounded to 0.33.
    QTest::newRow("a third of an hour") << at(10, 8, 0) << at(10, 8, 20) << 0.33 << 0.0 << 0.0;
    // 18 seconds is 0.005 hours and rounds down to 0.00, while 54 seconds is 0.015 hours and
    // rounds up to 0.02, both to the even hundredth.
    QTest::newRow("half a hundredth rounds to even, down")
            << at(10, 8, 0) << at(10, 8, 0, 18) << 0.0 << 0.0 << 0.0;
    QTest::newRow("half a hundredth rounds to even, up")
            << at(10, 8, 0) << at(10, 8, 0, 54) << 0.02 << 0.0 << 0.0;
}

void TestDataRules::hoursSplit()
{
    QFETCH(QDateTime, from);
    QFETCH(QDateTime, to);
    QFETCH(double, normal);
    QFETCH(double, h50);
    QFETCH(double, h100);
    // Working day and first break are written for every row, since init gives each test fresh
    // settings.
    RegWriteString(QStringLiteral("Arbeid_ArbeidstidStart"), QStringLiteral("08:00"));
    RegWriteString(QStringLiteral("Arbeid_ArbeidstidSlutt"), QStringLiteral("16:00"));
    RegWriteString(QStringLiteral("Arbeid_PauseTid1"), QStringLiteral("11:30"));
    RegWriteInt(QStringLiteral("Arbeid_PauseLengd1"), 30);
    const CalendarHours h = SplitCalendarHours(from, to);
    // QCOMPARE on doubles compares fuzzily, so 0.33 matches a result already rounded to
    // hundredths.
    QCOMPARE(h.normal, normal);
    QCOMPARE(h.overtime50, h50);
    QCOMPARE(h.overtime100, h100);
}

void TestDataRules::hoursSplitSettings_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<bool>("fails");
    QTest::addColumn<double>("normal");
    // Tuesday 08:00 to 16:00 with the working day 08:00-16:00 and no breaks but the one set.
    QTest::newRow("empty clock field counts as midnight") << "Arbeid_PauseTid2"
                                                          << "  :  " << false << 8.0;
    // A 15-minute break at 12:00 gives 8 - 0.25 = 7.75 normal hours.
    QTest::newRow("break set") << "Arbeid_PauseTid2"
                               << "12:00" << false << 7.75;
    // A clock text that cannot be read makes SplitCalendarHours throw ConvertError.
    QTest::newRow("unreadable clock time") << "Arbeid_PauseTid2"
                                           << "tolv" << true << 0.0;
    // The row's -5 replaces the 15 written earlier, and a negative length throws as well.
    QTest::newRow("negative break") << "Arbeid_PauseLengd2"
                                    << "-5" << true << 0.0;
}

void TestDataRules::hoursSplitSettings()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(bool, fails);
    QFETCH(double, normal);
    RegWriteString(QStringLiteral("Arbeid_ArbeidstidStart"), QStringLiteral("08:00"));
    RegWriteString(QStringLiteral("Arbeid_ArbeidstidSlutt"), QStringLiteral("16:00"));
    RegWriteInt(QStringLiteral("Arbeid_PauseLengd2"), 15);
    // Written after the defaults so the row's value overrides them, as in the negative-break row.
    RegWriteString(key, value);
    const QDateTime from(QDate(2015, 3, 10), QTime(8, 0));
    const QDateTime to(QDate(2015, 3, 10), QTime(16, 0));
    if (fails) {
        QVERIFY_THROWS_EXCEPTION(ConvertError, SplitCalendarHours(from, to));
        return;
    }
    QCOMPARE(SplitCalendarHours(from, to).normal, normal);
}

void TestDataRules::codeSets()
{
    // Entry counts and captions pin each code set; numeric codes are checked where no named
    // constant is used.
    QCOMPARE(TimeType::entries().size(), 7);
    QCOMPARE(TimeType::caption(TimeType::Absence), QStringLiteral("Fravær"));
    QCOMPARE(TimeType::caption(TimeType::ProjectAndTender), QStringLiteral("Prosjekt og anbud"));
    QCOMPARE(AbsenceType::entries().size(), 12);
    QCOMPARE(AbsenceType::caption(19), QStringLiteral("Sykemeldt  >16 dager"));
    QCOMPARE(AbsenceType::caption(26), QStringLiteral("Lønnet helsetime (lege, tannlege etc.)"));
    QVERIFY(CalendarStatusCode::isOpen(19));
    QVERIFY(!CalendarStatusCode::isOpen(CalendarStatusCode::Done));
    QCOMPARE(CalendarEventType::entries().size(), 12);
    QCOMPARE(CalendarEventType::listPosition(CalendarEventType::ProjectEntry), 4);
    QCOMPARE(CalendarEventType::listPosition(CalendarEventType::Absence), 10);
    // A type absent from the list gets position -1.
    QCOMPARE(CalendarEventType::listPosition(CalendarEventType::ProjectHours), -1);
    QCOMPARE(CalendarEventType::caption(2), QStringLiteral("Møte"));
    // Code 1024 counts as a task, code 2048 does not.
    QVERIFY(CalendarEventType::isTask(1024));
    QVERIFY(!CalendarEventType::isTask(2048));
    QCOMPARE(ProjectStatusCode::caption(15), QStringLiteral("Midlertidig stoppet"));
    QCOMPARE(DocumentTypeCode::entries().size(), 14);
    // entries() keeps list order, so the ninth entry has code 1036.
    QCOMPARE(DocumentTypeCode::entries().at(8).code, 1036);
    QCOMPARE(DocumentTypeCode::caption(1039), QStringLiteral("FDV"));
    QCOMPARE(DeviationStatusCode::caption(10), QStringLiteral("Avist"));
    QVERIFY(DeviationStatusCode::isOpen(3));
    QVERIFY(!DeviationStatusCode::isOpen(5));
    QCOMPARE(AssetStatusCode::entries().size(), 11);
    QCOMPARE(AssetStatusCode::caption(8), QStringLiteral("Under reperasjon"));
    QVERIFY(AssetStatusCode::isAvailable(4));
    QVERIFY(!AssetStatusCode::isAvailable(5));
}

void TestDataRules::documentDetailTypes()
{
    using namespace DocumentDetailType;
    QCOMPARE(rows().size(), 69);
    // Extensions are found in both lower and upper case.
    QCOMPARE(codeForExtension(QStringLiteral("pdf")), 1536);
    // The first row of an extension wins.
    QCOMPARE(codeForExtension(QStringLiteral("MSI")), 2053);
    QCOMPARE(codeForExtension(QStringLiteral("OTS")), 1903);
    QCOMPARE(codeForExtension(QStringLiteral("DWG")), 6200);
    // An extension with no row gives code 0.
    QCOMPARE(codeForExtension(QStringLiteral("XYZ")), 0);
    // Later rows are still found by their code.
    QCOMPARE(name(2062), QStringLiteral("Install"));
    QCOMPARE(color(2062), qRgb(0, 0, 255));
    QCOMPARE(name(6509), QStringLiteral("VariCAD"));
    QCOMPARE(color(6509), qRgb(0, 255, 255));
    // An unknown code gives an empty name and black.
    QCOMPARE(name(4711), QString());
    QCOMPARE(color(4711), qRgb(0, 0, 0));
    // Each code maps to one group, and codes outside the named groups fall into Other.
    QCOMPARE(groupOf(1536), Group::Pdf);
    QCOMPARE(groupOf(2064), Group::Program);
    QCOMPARE(groupOf(7003), Group::Drawing);
    QCOMPARE(groupOf(1538), Group::Other);
}

// Provides main with a QCoreApplication and no GUI; the moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestDataRules)
#include "tst_datarules.moc"
