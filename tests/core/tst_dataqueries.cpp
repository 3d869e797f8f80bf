/*
 * Runs the data module's query builders against a freshly seeded test database: the calendar
 * filter, the document, item, contact and job queries rebuilt from their where, extra and order
 * parts, and the Find…Id look-ups. Each test gets its own DataModuleFixture in init and reaches
 * the module through m. Messages meant for the user are gathered by the fixture's prompt. A test
 * sets global switches, settings or where parts first, then reopens a query or calls a filter or
 * finder. It then checks both the SQL text built and the rows the dataset or server returned.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/ui/ListMenu.h"
#include "platform/Dataset.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// The calendar filter, the shared queries rebuilt from their parts, and the finders, on the
// seed business.
class TestDataQueries : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Builds the fixture and module for each test; cleanup tears them down again.
    void init();
    void cleanup();

    void calendarFilter_data();
    void calendarFilter();
    void calendarFilterQuotesThePeriod();
    void calendarWeekReadsItsPartOfTheIndex_data();
    void calendarWeekReadsItsPartOfTheIndex();
    void documentFilter_data();
    void documentFilter();
    void documentRowsFollowTheSwitches();
    void initialsAreNoWildcards();
    void itemsQuery_data();
    void itemsQuery();
    void failingPartLeavesQueryClosed();
    void refusedSortLeavesQueryAsItWas_data();
    void refusedSortLeavesQueryAsItWas();
    void contactAndJobQueries();
    void finders();
    void findersKeepMeaning_data();
    void findersKeepMeaning();

private:
    // Builds the full statement the document query is expected to send: the module's
    // DocumentFields, the user join, newest first and at most ten rows, around the given where
    // part.
    QString documentSql(const QString &where) const;
    // Owned here and recreated for every test, so each test starts from the seed business.
    std::unique_ptr<DataModuleFixture> f;
    // Borrowed from f, never deleted here; null between tests.
    TDatabaseModule *m = nullptr;
};

// Access part that opens every calendar filter for the seed's logged-on user 1; expected filters
// append their conditions after " AND ".
static const char *const CalendarAccess =
        "(calendar.user=1 OR (calendar.usergroup=147 AND (calendar.rwx_group>3)) OR "
        "(calendar.rwx_all>3))";
// Same access rule for documents with one more way in: the user's initials in document.persons.
static const char *const DocumentAccess =
        "(document.user=1 OR (document.usergroup=147 AND (document.rwx_group>3)) OR "
        "(document.rwx_all>3) OR document.persons LIKE '%HS%')";

void TestDataQueries::init()
{
    f = std::make_unique<DataModuleFixture>();
    // A fixture that could not connect or seed stops the test here, with its own error text.
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
}

void TestDataQueries::cleanup()
{
    // m points into the fixture, so it is cleared before the fixture goes.
    m = nullptr;
    f.reset();
}

QString TestDataQueries::documentSql(const QString &where) const
{
    return QStringLiteral("SELECT ") + DocumentFields +
            QStringLiteral(" FROM document LEFT JOIN users ON document.user=users.id WHERE ") +
            where + QStringLiteral(" ORDER BY updated DESC LIMIT 10");
}

void TestDataQueries::calendarFilter_data()
{
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<int>("projectFilter");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<QString>("expected");
    // Every expected calendar filter begins with the access part.
    const QString access = QString::fromLatin1(CalendarAccess) + QStringLiteral(" AND ");
    QTest::newRow("start values") << QStringList() << 0 << ""
                                  << access +
                    "event_type<>1024 AND timetype=0 AND userid=1 AND status<20";
    // A non-zero project filter adds projectid as the last condition.
    QTest::newRow("project filter") << QStringList() << 12 << ""
                                    << access +
                    "event_type<>1024 AND timetype=0 AND userid=1 AND status<20 AND projectid=12";
    // ShowToDo turns event_type<>1024 into event_type=1024 and leaves the rest as at the start.
    QTest::newRow("to-dos") << QStringList {"ShowToDo"} << 0 << ""
                            << access + "event_type=1024 AND timetype=0 AND userid=1 AND status<20";
    // ShowHours turns timetype=0 into timetype>0 and adds the period, its end taken to the last
    // second of that day; -StatusFilter drops the status condition.
    QTest::newRow("hours of the period") << QStringList {"ShowHours", "-StatusFilter"} << 0 << ""
                                         << access +
                    "event_type<>1024 AND timetype>0 AND (time_from>='2026.11.01' AND "
                    "time_to<='2026.11.30 23:59:59') AND userid=1";
    // ShowDone turns status<20 into status=20; with ReadFilter, ShowRead gives read_order=1.
    QTest::newRow("done and read") << QStringList {"ShowDone", "ReadFilter", "ShowRead"} << 0 << ""
                                   << access +
                    "event_type<>1024 AND timetype=0 AND userid=1 AND status=20 AND read_order=1";
    // ReadFilter without ShowRead asks for read_order=0.
    QTest::newRow("not yet read") << QStringList {"ReadFilter"} << 0 << ""
                                  << access +
                    "event_type<>1024 AND timetype=0 AND userid=1 AND "
                    "status<20 AND read_order=0";
    // Switching off either OnlyMine or UserFilter removes userid=1.
    QTest::newRow("everybody's") << QStringList {"-OnlyMine"} << 0 << ""
                                 << access + "event_type<>1024 AND timetype=0 AND status<20";
    QTest::newRow("no user filter") << QStringList {"-UserFilter"} << 0 << ""
                                    << access + "event_type<>1024 AND timetype=0 AND status<20";
    // The extra part follows the user part and comes before the project part.
    QTest::newRow("extra condition") << QStringList {"-StatusFilter"} << 3 << "orderid=5"
                                     << access +
                    "event_type<>1024 AND timetype=0 AND userid=1 AND orderid=5 AND projectid=3";
}

void TestDataQueries::calendarFilter()
{
    QFETCH(QStringList, switches);
    QFETCH(int, projectFilter);
    QFETCH(QString, extra);
    QFETCH(QString, expected);
    // A leading '-' switches the global off, anything else switches it on; names not matched below
    // are ignored and change nothing.
    for (const QString &s : switches) {
        const bool on = !s.startsWith(QLatin1Char('-'));
        const QString name = on ? s : s.mid(1);
        if (name == QLatin1String("ShowToDo"))
            CalendarShowToDo = on;
        else if (name == QLatin1String("ShowHours"))
            CalendarShowHours = on;
        else if (name == QLatin1String("OnlyMine"))
            CalendarOnlyMine = on;
        else if (name == QLatin1String("UserFilter"))
            CalendarUserFilter = on;
        else if (name == QLatin1String("StatusFilter"))
            CalendarStatusFilter = on;
        else if (name == QLatin1String("ShowDone"))
            CalendarShowDone = on;
        else if (name == QLatin1String("ReadFilter"))
            CalendarReadFilter = on;
        else if (name == QLatin1String("ShowRead"))
            CalendarShowRead = on;
    }
    // A zero project filter adds no projectid condition.
    ProjectFilterId = projectFilter;
    // Opened before the filter is set, so isActive below shows that the filtered read ran on the
    // server.
    m->TableOpen(m->CalendarTable, false, false);
    // The returned text, the table's filter and the stored extra part must all agree.
    QCOMPARE(m->SetCalendarFilter(extra), expected);
    QCOMPARE(m->CalendarTable->filterSql(), expected);
    QCOMPARE(CalendarExtraWhere, extra);
    QCOMPARE(m->CalendarTable->orderFields(), QStringLiteral("time_from"));
    // The server takes it: the table read its rows again.
    QVERIFY(m->CalendarTable->isActive());
    // A filter the server accepts must not put any message in front of the user.
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestDataQueries::calendarFilterQuotesThePeriod()
{
    CalendarShowHours = true;
    // A period start holding quotes: the filter must keep them backslash-escaped inside the
    // literal, so the OR stays part of the date text and never becomes a condition.
    PeriodFrom = QStringLiteral("2026.11.01' OR '1'='1");
    const QString filter = m->SetCalendarFilter(QString());
    QVERIFY(filter.contains(
            QStringLiteral("(time_from>='2026.11.01\\' OR \\'1\\'=\\'1' AND time_to<=")));
}

void TestDataQueries::calendarWeekReadsItsPartOfTheIndex_data()
{
    QTest::addColumn<bool>("mine");
    // The fixture creates both indexes; an empty index column drops them and expects EXPLAIN to
    // report no key.
    QTest::addColumn<QString>("index"); // empty: a database made before the indexes
    QTest::newRow("Alle") << false << "time_from_time_to_index";
    QTest::newRow("Mine") << true << "userid_time_from_time_to_index";
    QTest::newRow("Alle, made before the indexes") << false << "";
    QTest::newRow("Mine, made before the indexes") << true << "";
}

// The time registration list's week ("Denne uken") on four years of registrations of ten
// users, everybody's or one user's: the server reads the week's part of an index in time
// order, not every registration; the rows are those of a plain scan, in the same order. A
// database made before the indexes shows the same rows.
void TestDataQueries::calendarWeekReadsItsPartOfTheIndex()
{
    QFETCH(bool, mine);
    QFETCH(QString, index);
    // 5000 hourly registrations, each seven hours after the last, spread over users 1 to 10 by seq
    // % 10 + 1 (seq 1 gives user 2); seq_1_to_5000 is MariaDB's sequence table.
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO calendar (user, usergroup, rwx_all, userid, time_from, time_to, "
            "subject, status, timetype, event_type) SELECT 1, 147, 0, seq % 10 + 1, "
            "'2023-01-01 07:00:00' + INTERVAL seq * 7 HOUR, '2023-01-01 08:00:00' + INTERVAL "
            "seq * 7 HOUR, CONCAT('Arbeid ', seq), 20, 1, 0 FROM seq_1_to_5000")));
    if (index.isEmpty()) {
        QVERIFY(f->exec(QStringLiteral("ALTER TABLE calendar DROP INDEX time_from_time_to_index, "
                                       "DROP INDEX userid_time_from_time_to_index")));
    }
    // Refreshes the statistics so the optimizer plans with the 5000 new rows.
    QVERIFY(f->exec(QStringLiteral("ANALYZE TABLE calendar")));
    // Hours of one week with the status and read filters off; mine switches both user switches, so
    // userid enters the filter only in the Mine rows.
    CalendarShowToDo = false;
    CalendarShowHours = true;
    CalendarStatusFilter = false;
    CalendarReadFilter = false;
    CalendarOnlyMine = mine;
    CalendarUserFilter = mine;
    PeriodFrom = QStringLiteral("2026.11.30");
    PeriodTo = QStringLiteral("2026.12.06");
    m->TableOpen(m->CalendarTable, false, false);
    m->SetCalendarFilter(QString());
    // The full statement the table sent, including the FORCE INDEX hint the module writes when an
    // index is present.
    const QString sql = m->CalendarTable->sql();

    QVERIFY(m->CalendarTable->isActive());
    QVERIFY2(f->prompt().messages.isEmpty(), qPrintable(f->prompt().messages.join('\n')));
    QSqlQuery q(f->db());
    // The first EXPLAIN row names the key the server picked: the expected index, or none once both
    // are dropped.
    QVERIFY2(q.exec(QStringLiteral("EXPLAIN ") + sql), qPrintable(q.lastError().text()));
    QVERIFY(q.next());
    QCOMPARE(q.value(QStringLiteral("key")).toString(), index);
    // Read from the index, the rows already come in time order, so no filesort may appear in
    // Extra.
    if (!index.isEmpty()) {
        QVERIFY2(!q.value(QStringLiteral("Extra")).toString().contains(QLatin1String("filesort")),
                 qPrintable(q.value(QStringLiteral("Extra")).toString()));
    }

    // Collects the id column in result order; a failing statement gives an empty list, which the
    // isEmpty check below catches.
    const auto ids = [&](const QString &select) {
        QStringList list;
        QSqlQuery read(f->db());
        if (read.exec(select)) {
            while (read.next())
                list << read.value(QStringLiteral("id")).toString();
        }
        return list;
    };
    // Handler_read_rnd_next counts rows read by full scans; reading the week through the index
    // must add fewer than 20.
    const qint64 scanned = TestDatabase::sessionCounter(f->db(), "Handler_read_rnd_next");
    const QStringList along = ids(sql);
    if (!index.isEmpty()) {
        QVERIFY2(TestDatabase::sessionCounter(f->db(), "Handler_read_rnd_next") - scanned < 20,
                 "the calendar was scanned");
    }
    QVERIFY(!along.isEmpty());
    // The same statement with the hint swapped for IGNORE INDEX on both indexes makes the plain
    // scan; scan != sql fails if the hint was not found.
    QString scan = sql;
    if (!index.isEmpty()) {
        scan.replace(QRegularExpression(QStringLiteral("FROM `calendar` FORCE INDEX \\([^)]*\\)")),
                     QStringLiteral("FROM `calendar` IGNORE INDEX (time_from_time_to_index, "
                                    "userid_time_from_time_to_index)"));
        QVERIFY(scan != sql);
    }
    // The indexed read must give exactly the scan's rows in the same order, and the table must
    // hold that many.
    QCOMPARE(ids(scan), along);
    QCOMPARE(m->CalendarTable->recordCount(), int(along.size()));
}

void TestDataQueries::documentFilter_data()
{
    QTest::addColumn<QStringList>("switches");
    QTest::addColumn<int>("projectFilter");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("expectedWhere");
    QTest::addColumn<QString>("whereAfter"); // DocumentWhere afterwards
    const QString access = QString::fromLatin1(DocumentAccess);
    // Without switches or where only the access part remains, and DocumentWhere stays empty.
    QTest::newRow("no switches") << QStringList() << 0 << "" << access << "";
    // A where part is put in parentheses after the access part and kept unchanged.
    QTest::newRow("link of an order")
            << QStringList() << 0 << "document.orderid=1" << access + " AND (document.orderid=1)"
            << "document.orderid=1";
    QTest::newRow("only PDF") << QStringList {"DocumentShowPDF"} << 0 << ""
                              << access + " AND ((document.object_tag=1536))"
                              << "";
    // Several type switches are OR-ed inside one parenthesised group.
    QTest::newRow("PDF and programs")
            << QStringList {"DocumentShowPDF", "DocumentShowProgram"} << 0 << ""
            << access +
                    " AND ((document.object_tag=1536) OR (document.object_tag BETWEEN 2000 AND "
                    "2999))"
            << "";
    // The sort panel with no type switch chosen asks for document.id=0, which the row test below
    // shows matches nothing.
    QTest::newRow("sort panel, no type") << QStringList {"AutoDocument_ShowSortPanel"} << 0 << ""
                                         << access + " AND document.id=0"
                                         << "";
    // With undefined types on, each listed tag range is excluded and the PDF switch adds no
    // condition of its own.
    QTest::newRow("undefined types and PDF")
            << QStringList {"DocumentShowUndefined", "DocumentShowPDF"} << 0 << ""
            << access +
                    " AND (document.object_tag NOT BETWEEN 5120 AND 5299)"
                    " AND (document.object_tag NOT BETWEEN 1600 AND 1619)"
                    " AND (document.object_tag NOT BETWEEN 1700 AND 1799)"
                    " AND (document.object_tag NOT BETWEEN 5900 AND 7010)"
                    " AND (document.object_tag NOT BETWEEN 300 AND 399)"
                    " AND (document.object_tag NOT BETWEEN 2000 AND 2999)"
                    " AND (document.object_tag NOT BETWEEN 5000 AND 5100)"
            << "";
    // Each owner switch adds one AND condition; the involved one matches the initials as the
    // access part does.
    QTest::newRow("owner switches")
            << QStringList {"DocumentShowMine", "DocumentShowPublished", "DocumentShowPrivate",
                            "DocumentShowShared", "DocumentShowInvolved"}
            << 0 << ""
            << access +
                    " AND document.user=1 AND document.rwx_all>0 AND document.rwx_group=0 AND "
                    "Length(document.persons)>0 AND document.persons LIKE '%HS%'"
            << "";
    QTest::newRow("access panel alone")
            << QStringList {"AutoDocument_ShowAccessPanel"} << 0 << "" << access << "";
    // A where naming one document id replaces the whole filter: no access part, type switches or
    // project filter, and DocumentWhere keeps it.
    QTest::newRow("one document by id")
            << QStringList {"DocumentShowPDF", "DocumentShowMine"} << 12 << "document.id=77"
            << "document.id=77"
            << "document.id=77";
    // The project filter is joined into the where part and written back to DocumentWhere, so the
    // next reopen keeps it.
    QTest::newRow("project filter")
            << QStringList() << 12 << "document.orderid=1"
            << access + " AND ((document.orderid=1) AND (document.projectid=12))"
            << "(document.orderid=1) AND (document.projectid=12)";
    QTest::newRow("project filter alone")
            << QStringList() << 12 << "" << access + " AND ((document.projectid=12))"
            << "(document.projectid=12)";
}

void TestDataQueries::documentFilter()
{
    QFETCH(QStringList, switches);
    QFETCH(int, projectFilter);
    QFETCH(QString, where);
    QFETCH(QString, expectedWhere);
    QFETCH(QString, whereAfter);
    // Switches go to the settings store, where ReopenDocumentQuery reads them.
    for (const QString &s : switches)
        RegWriteBool(s, true);
    ProjectFilterId = projectFilter;
    DocumentWhere = where;
    m->ReopenDocumentQuery();
    QCOMPARE(m->DocumentQuery->sql(), documentSql(expectedWhere));
    QCOMPARE(DocumentWhere, whereAfter);
    QVERIFY(m->DocumentQuery->isActive());
}

void TestDataQueries::documentRowsFollowTheSwitches()
{
    // Only this test's documents, not the seed's.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM document")));
    // 77 belongs to another user and is hidden by access; 78 and 79 are own with different tags;
    // 80 is another's, but its persons hold HS.
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO document (id, user, usergroup, rwx_group, rwx_all, persons, object_tag, "
            "subject) VALUES "
            "(77, 2, 100, 0, 0, 'IL', 1536, 'Skjult'), (78, 1, 147, 0, 0, NULL, 1536, 'PDF'), "
            "(79, 1, 147, 0, 0, NULL, 5122, 'Bilde'), (80, 2, 100, 0, 0, 'HS, IL', 0, 'Deltar')")));
    // Sorted because the query orders by updated, and these rows are all inserted alike.
    auto ids = [this] {
        QList<int> list;
        for (m->DocumentQuery->first(); !m->DocumentQuery->eof(); m->DocumentQuery->next())
            list << m->DocumentQuery->fieldByName(QStringLiteral("id")).asInteger();
        std::sort(list.begin(), list.end());
        return list;
    };
    m->ReopenDocumentQuery();
    // Access alone shows the own rows and the one where HS takes part.
    QCOMPARE(ids(), (QList<int> {78, 79, 80}));
    RegWriteBool(QStringLiteral("DocumentShowPDF"), true);
    m->ReopenDocumentQuery();
    QCOMPARE(ids(), (QList<int> {78}));
    // PDF is switched off again so that only the sort panel decides the next read.
    RegWriteBool(QStringLiteral("DocumentShowPDF"), false);
    RegWriteBool(QStringLiteral("AutoDocument_ShowSortPanel"), true);
    m->ReopenDocumentQuery();
    QCOMPARE(ids(), QList<int>());
    // By its id a document is found whatever its access.
    DocumentWhere = QStringLiteral("document.id=77");
    m->ReopenDocumentQuery();
    QCOMPARE(ids(), (QList<int> {77}));
}

void TestDataQueries::initialsAreNoWildcards()
{
    // Only this test's documents, not the seed's.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM document")));
    // Persons holding a literal % and _ test that the initials are matched as plain text.
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO document (id, user, usergroup, rwx_group, rwx_all, persons) VALUES "
            "(90, 2, 100, 0, 0, 'IL'), (91, 2, 100, 0, 0, 'A%B'), (92, 2, 100, 0, 0, 'X_Y')")));
    // Clears DocumentWhere each time so that only the access rule, through the initials, decides
    // what is seen.
    auto visible = [this](const QString &initials) {
        UserInitials = initials;
        DocumentWhere.clear();
        m->ReopenDocumentQuery();
        QList<int> list;
        for (m->DocumentQuery->first(); !m->DocumentQuery->eof(); m->DocumentQuery->next())
            list << m->DocumentQuery->fieldByName(QStringLiteral("id")).asInteger();
        std::sort(list.begin(), list.end());
        return list;
    };
    QCOMPARE(visible(QStringLiteral("IL")), QList<int> {90});
    // % and _ find only the row holding that character; a quote stays inside the pattern, and a
    // trailing backslash does not swallow the closing quote.
    QCOMPARE(visible(QStringLiteral("%")), QList<int> {91});
    QCOMPARE(visible(QStringLiteral("_")), QList<int> {92});
    QCOMPARE(visible(QStringLiteral("x' OR '1'='1")), QList<int>());
    QCOMPARE(visible(QStringLiteral("IL\\")), QList<int>());
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestDataQueries::itemsQuery_data()
{
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("extra");
    QTest::addColumn<bool>("ownOnly");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("rowsWhere"); // the same rows counted straight
    QTest::newRow("start values") << "id<1"
                                  << "" << false
                                  << "SELECT * FROM items WHERE id<1 ORDER BY mark,productcode"
                                  << "id<1";
    QTest::newRow("lines of an order")
            << "orderid=1"
            << "" << false << "SELECT * FROM items WHERE orderid=1 ORDER BY mark,productcode"
            << "orderid=1";
    // An empty where with ownOnly leaves just the parenthesised user condition.
    QTest::newRow("own lines only")
            << ""
            << "" << true << "SELECT * FROM items WHERE (user=1) ORDER BY mark,productcode"
            << "user=1";
    // A where and the own-lines condition are joined with AND.
    QTest::newRow("own lines of an order")
            << "orderid=2"
            << "" << true
            << "SELECT * FROM items WHERE orderid=2 AND (user=1) ORDER BY mark,productcode"
            << "orderid=2 AND user=1";
    // A where that stops at '=' with no value is dropped, and the extra part stands alone.
    QTest::newRow("id never filled in")
            << "orderid="
            << "id>40" << false << "SELECT * FROM items WHERE id>40 ORDER BY mark,productcode"
            << "id>40";
}

void TestDataQueries::itemsQuery()
{
    QFETCH(QString, where);
    QFETCH(QString, extra);
    QFETCH(bool, ownOnly);
    QFETCH(QString, sql);
    QFETCH(QString, rowsWhere);
    ItemsWhere = where;
    ItemsExtraWhere = extra;
    ItemsOwnOnly = ownOnly;
    m->ReopenItemsQuery();
    QCOMPARE(m->ItemsQuery->sql(), sql);
    QVERIFY(m->ItemsQuery->isActive());
    // The rows read must equal a plain count with the same conditions.
    QCOMPARE(m->ItemsQuery->recordCount(),
             f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE ") + rowsWhere).toInt());
}

void TestDataQueries::failingPartLeavesQueryClosed()
{
    // A column the table lacks: the query stays closed and nothing is shown to the user.
    ItemsWhere = QStringLiteral("finnes_ikke=1");
    m->ReopenItemsQuery();
    QVERIFY(!m->ItemsQuery->isActive());
    QVERIFY(f->prompt().messages.isEmpty());
    // A good where reopens the query; the seed has nine lines for order 2.
    ItemsWhere = QStringLiteral("orderid=2");
    m->ReopenItemsQuery();
    QVERIFY(m->ItemsQuery->isActive());
    QCOMPARE(m->ItemsQuery->recordCount(), 9);
    // The look-ups of a line
    m->PoQS->open();
    ItemsWhere = QStringLiteral("poid=1");
    m->ReopenItemsQuery();
    QCOMPARE(m->ItemsQuery->fieldByName(QStringLiteral("ponumber")).asString(),
             QStringLiteral("7012"));
}

void TestDataQueries::refusedSortLeavesQueryAsItWas_data()
{
    QTest::addColumn<int>("query");
    QTest::newRow("varelinjer") << 0;
    QTest::newRow("kontakter") << 1;
    QTest::newRow("standardjobber") << 2;
    QTest::newRow("dokumenter") << 3;
}

// A title of the item grid sorted by a look-up the query does not select: the query closed,
// and the order stayed in the shared part, so that the next window reading the lines showed
// none. A sort the server refuses leaves the part and the rows as they were.
void TestDataQueries::refusedSortLeavesQueryAsItWas()
{
    QFETCH(int, query);
    // Gives the items query rows; the other three read their seed rows.
    ItemsWhere = QStringLiteral("orderid=2");
    // Each test row picks one dataset, its shared order string and its reopen member.
    const struct
    {
        Dataset *dataset;
        QString *order;
        bool (TDatabaseModule::*reopen)();
    } queries[] = {
            {m->ItemsQuery, &ItemsOrderBy, &TDatabaseModule::ReopenItemsQuery},
            {m->ContactQuery, &ContactOrderBy, &TDatabaseModule::ReopenContactQuery},
            {m->JobQuery, &JobOrderBy, &TDatabaseModule::ReopenJobQuery},
            {m->DocumentQuery, &DocumentOrderBy, &TDatabaseModule::ReopenDocumentQuery},
    };
    const auto &q = queries[query];
    // Re-reads the dataset through its reopen member; sortListQuery calls it after changing the
    // order.
    const auto read = [this, &q] { (m->*q.reopen)(); };
    read();
    QVERIFY(q.dataset->isActive());
    const int rows = q.dataset->recordCount();
    QVERIFY(rows > 0);
    const QString order = *q.order;
    // ordernumber is refused by the server: the order string, the row count and the open dataset
    // must all be as before.
    sortListQuery(q.dataset, q.order, QStringLiteral("ordernumber"), read);
    QVERIFY(q.dataset->isActive());
    QCOMPARE(*q.order, order);
    QCOMPARE(q.dataset->recordCount(), rows);
    // A sort the server takes is stored in the shared order part.
    sortListQuery(q.dataset, q.order, QStringLiteral("id DESC"), read);
    QCOMPARE(*q.order, QStringLiteral("id DESC"));
    QCOMPARE(q.dataset->recordCount(), rows);
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestDataQueries::contactAndJobQueries()
{
    ContactWhere = QStringLiteral("companyid=5");
    m->ReopenContactQuery();
    QCOMPARE(m->ContactQuery->sql(),
             QStringLiteral("SELECT contact.*, companyname FROM contact LEFT JOIN company ON "
                            "contact.companyid=company.id WHERE companyid=5 ORDER BY realname"));
    // companyname comes from the company join and must be filled on the first row.
    QVERIFY(m->ContactQuery->recordCount() >= 1);
    QCOMPARE(m->ContactQuery->fieldByName(QStringLiteral("companyname")).asString(),
             QStringLiteral("Fjellheim Bygg AS"));
    JobWhere = QStringLiteral("userid=1");
    m->ReopenJobQuery();
    QCOMPARE(m->JobQuery->sql(), QStringLiteral("SELECT * FROM jobs WHERE userid=1 ORDER BY job"));
    QVERIFY(m->JobQuery->isActive());
}

void TestDataQueries::finders()
{
    // Rows that give the project, subproject and asset finders something to find.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO project (id, projectnumber, projectstatus) VALUES "
                                   "(7, 'P-7', 10)")));
    QVERIFY(f->exec(QStringLiteral("INSERT INTO subproject (id, project, systemnumber) VALUES "
                                   "(4, 7, 'S-4')")));
    // The asset number holds a non-ASCII letter to test that matching ignores case there too.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO asset (id, assetnumber, status) VALUES "
                                   "(6, '+A1-MÅLER', 2)")));
    // Must open every look-up dataset listed below; objectName names any that failed.
    m->OpenLookupTables();
    for (Dataset *ds : {m->CompanyTable, m->ContactQuery, m->ProjectTable, m->SubProjectTable,
                        m->AssetTable, m->UserTable})
        QVERIFY2(ds->isActive(), qPrintable(ds->objectName()));
    // Initials are matched ignoring case, and the user table is left on the found row.
    QCOMPARE(m->FindUserId(QStringLiteral("hs")), 1);
    QCOMPARE(m->UserTable->fieldByName(QStringLiteral("id")).asInteger(), 1);
    QCOMPARE(m->FindUserId(QStringLiteral("Ingrid Løvås")), 2);
    // Four letters or more are a name, never initials.
    QCOMPARE(m->FindUserId(QStringLiteral("HS  ")), 0);
    // Numbers are matched ignoring case, including Å against å.
    QCOMPARE(m->FindProjectId(QStringLiteral("p-7")), 7);
    QCOMPARE(m->FindSubProjectId(QStringLiteral("S-4")), 4);
    QCOMPARE(m->FindAssetId(QStringLiteral("+a1-måler")), 6);
    // The wanted contact lies outside the current company filter: FindContactId still finds it and
    // clears ContactWhere.
    ContactWhere = QStringLiteral("companyid=7");
    m->ReopenContactQuery();
    QCOMPARE(m->FindContactId(QStringLiteral("guri haugen")), 15);
    QVERIFY(ContactWhere.isEmpty());
    m->TableOpen(m->ProductTable, false, false);
    // The product finder filters ProductTable by the exact code; a code that is missing gives 0.
    QCOMPARE(m->FindProductId(QStringLiteral("1001")), 1);
    QCOMPARE(m->ProductTable->filterSql(), QStringLiteral("productcode='1001'"));
    QCOMPARE(m->FindProductId(QStringLiteral("9999")), 0);
}

void TestDataQueries::findersKeepMeaning_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("filter");
    // Quotes are backslash-escaped and a backslash is doubled, so the typed text stays one
    // literal.
    QTest::newRow("quotes") << "x' OR '1'='1"
                            << "productcode='x\\' OR \\'1\\'=\\'1'";
    QTest::newRow("trailing backslash") << "1001\\"
                                        << "productcode='1001\\\\'";
    // % and _ are compared with = and so keep no wildcard meaning.
    QTest::newRow("percent") << "%"
                             << "productcode='%'";
    QTest::newRow("underscore") << "_"
                                << "productcode='_'";
}

void TestDataQueries::findersKeepMeaning()
{
    QFETCH(QString, typed);
    QFETCH(QString, filter);
    // Project 7 exists so that a 0 from FindProjectId shows the typed text matched nothing rather
    // than an empty table.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO project (id, projectnumber, projectstatus) VALUES "
                                   "(7, 'P-7', 10)")));
    m->OpenLookupTables();
    m->TableOpen(m->ProductTable, false, false);
    // Every finder must give 0 for text that matches no row literally.
    QCOMPARE(m->FindUserId(typed), 0);
    QCOMPARE(m->FindProjectId(typed), 0);
    QCOMPARE(m->FindSubProjectId(typed), 0);
    QCOMPARE(m->FindAssetId(typed), 0);
    QCOMPARE(m->FindContactId(typed), 0);
    QCOMPARE(m->FindProductId(typed), 0);
    // The escaped filter must stay on ProductTable, with the table open and empty.
    QCOMPARE(m->ProductTable->filterSql(), filter);
    QVERIFY(m->ProductTable->isActive());
    QCOMPARE(m->ProductTable->recordCount(), 0);
    QVERIFY(f->prompt().messages.isEmpty());
}

// The tests need no GUI application object.
QTEST_GUILESS_MAIN(TestDataQueries)
#include "tst_dataqueries.moc"
