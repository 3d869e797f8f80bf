/*
 * Qt Test suite for the projects module, run against a database fixture that init builds fresh
 * before every test function and cleanup destroys after it. init clears the seed's projects and
 * inserts four projects, three parts, twelve registrations and six item lines of its own, then
 * reopens the project and order tables, so each test starts from the same rows whatever the
 * previous one changed. The tests call the module's free functions and forms directly and read
 * results back through dataset filters, grid models and scalar queries on the fixture. Globals
 * such as the current project, the project limit and ItemsWhere are shared between forms and
 * tests, so tests reset them, and cleanup deletes the forms the tests open.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "documents/ui/AssetList.h"
#include "documents/ui/DocumentList.h"
#include "platform/Dataset.h"
#include "platform/ui/DbControls.h"
#include "printing/PrintEngine.h"
#include "printing/PrintPlans.h"
#include "projects/ItemsProject.h"
#include "projects/ProjectCalc.h"
#include "projects/ProjectList.h"
#include "projects/ProjectPlanPrint.h"
#include "projects/ui/CalendarRegList.h"
#include "projects/ui/ItemsProject.h"
#include "projects/ui/ProjectAccount.h"
#include "projects/ui/ProjectCalc.h"
#include "projects/ui/ProjectData.h"
#include "projects/ui/ProjectItems.h"
#include "projects/ui/ProjectList.h"
#include "projects/ui/SubProjectList.h"
#include "trade/ui/InvoiceList.h"
#include "trade/ui/ItemsGrid.h"
#include "trade/ui/ItemsList.h"
#include "trade/ui/OfferList.h"
#include "trade/ui/OrderList.h"
#include "trade/ui/POList.h"
#include "trade/ui/TradeList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QSqlQuery>
#include <QtTest>

// Projects of their own on the seed business, logged on as Håkon Sæther (1, "HS"):
//
//  id   number status user persons     name / location
//  901  P-901  10     1    "KAB, IL"   "Kai O'Brien" / "Storgata 5%"; parts 911 "01", 912 "02"
//  902  P-902  15     2    "IL"        "Tak_1"; no parts
//  903  P-903  20     1                "Bad"
//  904  P-904  5      2    "HS"        "Garasje\x"; part 941 with a registration of 1991 only
//
// Users 3 and 40 carry the initials "KAB" and "AB". Registrations (calendar) and item lines of
// project 901 are listed where the tests use them.
class TestProjects : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init before and cleanup after each test function, so each test gets its own
    // fixture and its own copy of the rows below.
    void init();
    void cleanup();

    // Each _data slot adds rows that Qt Test feeds, one at a time, to the slot of the same name
    // without the suffix, where QFETCH reads them.
    void listFilters_data();
    void listFilters();
    void openedFromTheMainWindow();
    void searches_data();
    void searches();
    void relatedRecords();
    void cardDepartmentsAndContact();
    void correctDates();
    void correctDatesWithoutParts();
    void calculation_data();
    void calculation();
    void calculationWithoutParts();
    void calculationWithoutWriteRight();
    void withdrawalClicks();
    void withdrawalDeliveredOnce();
    void transfer();
    void transferKeepsProjectAndPart();
    void consumption();
    void consumptionSentAsWritten();
    void accountsAndPlanOptions();

private:
    // Returns one column's text over every row, sorted, so a comparison does not depend on the
    // grid's order.
    QStringList listed(QAbstractItemModel *model, int column = 0) const;
    bool sql(const QString &statement);
    // Moves the project table's cursor onto a project and, when partId is above zero, the part
    // table onto that part.
    void standOn(int projectId, int partId = 0);

    // Owned fixture, recreated in init and reset in cleanup; m points into it and is only valid
    // while f lives.
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

bool TestProjects::sql(const QString &statement)
{
    // Its result goes straight into QVERIFY in the tests, so a statement that reports failure
    // fails the test at that line.
    return f->exec(statement);
}

void TestProjects::init()
{
    f = std::make_unique<DataModuleFixture>();
    // A fixture that could not be built ends the test here with its error text, before m or any
    // dataset is used.
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // Each lookup step of the logon is opened up front; any step that fails to open fails the
    // test.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    // Sets the logged-on user: id 1 and initials "HS" are what the "Mine" filters in
    // listFilters_data and the persons list in correctDates are checked against.
    CurrentUserId = 1;
    UserInitials = QStringLiteral("HS");
    // The seed's sample projects step aside: the lists hold this test's projects alone.
    QVERIFY(sql("DELETE FROM items WHERE projectid IN (SELECT id FROM project)"));
    // Rows that refer to projects go first: the subqueries need the project ids still present, so
    // project is cleared last.
    QVERIFY(sql("DELETE FROM calendar WHERE projectid IN (SELECT id FROM project)"));
    QVERIFY(sql("DELETE FROM subproject"));
    QVERIFY(sql("DELETE FROM project"));
    // Users 3 and 40 get "KAB" and "AB", one containing the other, so the persons list in
    // correctDates must keep both.
    QVERIFY(sql("UPDATE users SET initials='KAB' WHERE id=3"));
    QVERIFY(sql("INSERT INTO users (id, username, realname, initials) VALUES (40, 'ab', "
                "'Anne Berg', 'AB')"));
    // Names and locations carry a quote, a percent sign, an underscore and a backslash, which the
    // searches must find literally. The SQL doubles the quote; the C++ literal "\\\\" reaches the
    // server as two backslashes, which MySQL reads as one, so 904's name ends in a single
    // backslash.
    QVERIFY(sql("INSERT INTO project (id, projectnumber, projectname, projectstatus, "
                "internalcontact, persons, department, projectlocation, startdate, enddate, "
                "projectcontact) VALUES "
                "(901, 'P-901', 'Kai O''Brien', 10, 1, 'KAB, IL', 'Montasje', 'Storgata 5%', "
                "'2026-10-01', '2026-12-01', 0),"
                "(902, 'P-902', 'Tak_1', 15, 2, 'IL', 'Salg', '', '2026-09-01', '2026-09-30', 0),"
                "(903, 'P-903', 'Bad', 20, 1, '', '', '', '2026-01-01', '2026-02-01', 0),"
                "(904, 'P-904', 'Garasje\\\\x', 5, 2, 'HS', '', '', '2026-01-01', '2026-03-01', "
                "0)"));
    // Project 901 has two parts, 904 one with zero calculated figures, and 902 and 903 none;
    // calculationWithoutParts and correctDatesWithoutParts rely on 902 having none.
    QVERIFY(sql("INSERT INTO subproject (id, project, systemnumber, systemname, startdate, "
                "enddate, calc_hours, calc_cost) VALUES "
                "(911, 901, '01', 'Føringsveier', '2026-10-01', '2026-11-20', 40, 500),"
                "(912, 901, '02', 'Belysning', '2026-10-01', '2026-12-31', 10, 100),"
                "(941, 904, '01', 'Port', '2026-01-01', '2026-03-01', 0, 0)"));
    // Registrations: done ones (20) on the parts, one not done, one before 1992, one crossing
    // the end of November, one on the project without part.
    QVERIFY(sql("INSERT INTO calendar (id, userid, projectid, systemid, status, time_from, "
                "time_to, hours, hours_50, hours_100) VALUES "
                "(9001, 1, 901, 911, 20, '2026-11-02 08:00', '2026-11-02 16:00', 8, 0, 0),"
                "(9002, 2, 901, 911, 20, '2026-11-03 08:00', '2026-11-03 16:00', 7, 1, 0),"
                "(9003, 1, 901, 911, 20, '2026-11-05 08:00', '2026-11-05 16:00', 8, 0, 0),"
                "(9004, 1, 901, 911, 10, '2026-10-01 08:00', '2026-10-01 16:00', 5, 0, 0),"
                "(9005, 3, 901, 912, 20, '2026-12-20 08:00', '2027-01-05 12:00', 0, 0, 0),"
                "(9006, 40, 901, 912, 20, '2026-12-21 08:00', '2026-12-21 12:00', 0, 0, 0),"
                "(9007, 1, 901, 912, 20, '1991-05-01 08:00', '1991-05-01 12:00', 0, 0, 0),"
                "(9008, 1, 901, 912, 20, '2026-11-30 22:00', '2026-12-01 01:00', 3, 0, 0),"
                "(9009, 1, 901, 912, 20, '2026-11-30 08:00', '2026-11-30 12:00', 4, 0, 0),"
                "(9010, 1, 901, 0, 20, '2026-11-10 08:00', '2026-11-10 10:00', 2, 0, 0),"
                "(9011, 1, 904, 941, 20, '1991-05-01 08:00', '1991-05-01 12:00', 4, 0, 0),"
                "(9012, 1, 902, 0, 20, '2026-11-12 08:00', '2026-11-12 11:00', 3, 0, 0)"));
    // Item lines of project 901: withdrawals, an order line, a purchase line, an offer line,
    // an invoice line, and a withdrawal after November.
    QVERIFY(sql(
            "INSERT INTO items (id, offerid, orderid, poid, invoiceid, usertag, projectid, "
            "subprojectid, date, productcode, producttext, piece, itemcount, itemdelivered, "
            "itemremain, volume, price, cost, `sum`, sumcost) VALUES "
            "(101, 0, 0, 0, 0, 0, 901, 911, '2026-11-05', '1001', 'Kabel A', 'MTR', 10, 0, 10, "
            "0, 10, 10, 100, 100),"
            "(102, 0, 1, 0, 0, 0, 901, 912, '2026-11-06', '1001', 'Kabel B', 'STK', 5, 5, 0, 0, "
            "10, 10, 50, 50),"
            "(103, 0, 0, 1, 0, 0, 901, 911, '2026-11-07', '2001', 'Boks', 'STK', 3, 3, 0, 0, "
            "10, 10, 30, 30),"
            "(104, 1, 0, 0, 0, 0, 901, 911, '2026-11-07', '2002', 'Tilbud', 'STK', 1, 0, 1, 0, "
            "1000, 1000, 1000, 1000),"
            "(105, 0, 0, 0, 1, 0, 901, 911, '2026-11-08', '2003', 'Faktura', 'STK', 1, 1, 0, 0, "
            "2000, 2000, 2000, 2000),"
            "(106, 0, 0, 0, 0, 0, 901, 912, '2026-12-01', '2001', 'Boks', 'STK', 7, 0, 7, 0, 1, "
            "1, 7, 7)"));
    // Filters are cleared before opening, so the project and order tables show every row inserted
    // above.
    for (Dataset *ds : {m->ProjectTable, m->OrderTable}) {
        ds->setFilterSql(QString());
        m->TableOpen(ds, false, false);
    }
    QVERIFY(m->ProjectTable->isActive());
}

void TestProjects::cleanup()
{
    // Deleting a null pointer does nothing, so the forms a test never opened need no check here.
    delete ItemsProjectForm;
    delete ProjectListForm;
    delete ProjectDataForm;
    delete ProjectItemsForm;
    delete ProjectAccountForm;
    delete ProjectPlanPrintForm;
    delete ItemsListForm;
    delete SubProjectListForm;
    delete SubProjectDataForm;
    delete ProjectCalcForm;
    delete ProjectPrintForm;
    delete OrderListForm;
    delete OfferListForm;
    delete POListForm;
    delete InvoiceListForm;
    delete CalendarRegListForm;
    delete AssetListForm;
    // Deletions queued with deleteLater run now, while the fixture and its datasets still exist,
    // so no widget outlives the data it shows.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // calculationWithoutWriteRight turns this global off; restoring it keeps the next test an
    // administrator.
    IsAdministrator = true;
    // m is cleared before the fixture it points into is destroyed.
    m = nullptr;
    f.reset();
}

QStringList TestProjects::listed(QAbstractItemModel *model, int column) const
{
    // A model that loads rows lazily would otherwise report only its first batch in rowCount.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    QStringList values;
    for (int row = 0; row < model->rowCount(); ++row)
        values << model->index(row, column).data().toString();
    // Expected lists in the tests are written in sorted order to match.
    values.sort();
    return values;
}

void TestProjects::standOn(int projectId, int partId)
{
    // A filter left by an earlier step could hide the project and make locate fail.
    m->ProjectTable->setFilterSql(QString());
    // QVERIFY inside a helper returns only from the helper, so the calling test goes on after a
    // failed locate and fails on a later check.
    QVERIFY(m->ProjectTable->locate(QStringLiteral("id"), projectId));
    if (partId > 0)
        QVERIFY(m->SubProjectTable->locate(QStringLiteral("id"), partId));
}

// ---------------------------------------------------------------- the list

void TestProjects::listFilters_data()
{
    // position is the combo index of the filter, filter the SQL the project table must then carry,
    // expected the sorted project numbers listed.
    QTest::addColumn<int>("position");
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("Alle") << int(ProjectFilterAll) << ""
                          << QStringList {"P-901", "P-902", "P-903", "P-904"};
    // Only P-901 passes: status 10 and internal contact 1. P-904 lists "HS" in persons but has
    // status 5, and P-903 has contact 1 but status 20.
    QTest::newRow("Mine") << int(ProjectFilterMine)
                          << "projectstatus=10 and (internalcontact=1 OR persons like '%HS%')"
                          << QStringList {"P-901"};
    QTest::newRow("Pågående") << int(ProjectFilterRunning) << "projectstatus=10"
                              << QStringList {"P-901"};
    QTest::newRow("Midlertidig stoppet")
            << int(ProjectFilterPaused) << "projectstatus=15" << QStringList {"P-902"};
    QTest::newRow("Ferdigstilte") << int(ProjectFilterDone) << "projectstatus=20"
                                  << QStringList {"P-903"};
    // Every status under 20 counts, so P-904 with status 5 joins the running P-901 and the paused
    // P-902.
    QTest::newRow("Oppstartet") << int(ProjectFilterStarted) << "projectstatus<20"
                                << QStringList {"P-901", "P-902", "P-904"};
    QTest::newRow("Mine pågående")
            << int(ProjectFilterMineRunning) << "projectstatus<20 and internalcontact=1"
            << QStringList {"P-901"};
    // The status test is dropped: P-901 and P-903 have internal contact 1, while P-904's "HS" in
    // persons does not count here.
    QTest::newRow("Alle mine") << int(ProjectFilterAllMine) << "internalcontact=1"
                               << QStringList {"P-901", "P-903"};
}

void TestProjects::listFilters()
{
    QFETCH(int, position);
    QFETCH(QString, filter);
    QFETCH(QStringList, expected);
    // Posted events from showing the list are handled before the filter is applied.
    ShowProjectList();
    QCoreApplication::processEvents();
    ProjectListForm->applyFilter(position);
    QCOMPARE(m->ProjectTable->filterSql(), filter);
    QCOMPARE(listed(ProjectListForm->ProjectGrid->model()), expected);
    // The search field stays hidden under these filters; searches checks that it shows under the
    // text filter.
    QVERIFY(ProjectListForm->Edit1->isHidden());
    // The list's close lifts the project limit.
    ProjectFilterId = 901;
    ProjectListForm->close();
    // The limit was set just before close, so this zero can only come from closing the list.
    QCOMPARE(ProjectFilterId, 0);
}

// From the main window the list shows the rows of the filter its list shows: an order card
// left the projects limited to the running ones while the list said "Alle".
void TestProjects::openedFromTheMainWindow()
{
    ShowProjectList();
    QCoreApplication::processEvents();
    ProjectListForm->chooseFilter(ProjectFilterAll);
    const QStringList all = listed(ProjectListForm->ProjectGrid->model());
    ProjectListForm->close();
    // A running-only filter is left on the table; the list opened from the main window must
    // replace it with the filter its combo shows.
    m->ProjectTable->setFilterSql(QStringLiteral("projectstatus=10"));
    ShowProjectListFromMain();
    QCoreApplication::processEvents();
    // The combo reads the all-projects entry, and the rows equal those listed under that filter
    // before, not the narrower table filter.
    QCOMPARE(ProjectListForm->ComboBox1->currentIndex(), int(ProjectFilterAll));
    QCOMPARE(listed(ProjectListForm->ProjectGrid->model()), all);
    // Without this guard, a list of P-901 alone would equal the running-only result and the check
    // above would prove nothing.
    QVERIFY(all.size() > 1);
}

void TestProjects::searches_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    // Each text holds a character that SQL quoting or LIKE treats specially and must match as
    // itself: the quote, the % and _ wildcards, and the backslash.
    QTest::newRow("quote") << "O'Brien" << QStringList {"P-901"};
    QTest::newRow("percent") << "5%" << QStringList {"P-901"};
    QTest::newRow("underscore") << "k_1" << QStringList {"P-902"};
    QTest::newRow("backslash") << "e\\x" << QStringList {"P-904"};
    // The department column is searched too, and case does not matter: "salg" finds P-902's
    // "Salg".
    QTest::newRow("department") << "salg" << QStringList {"P-902"};
    // No project holds this text, so the list must come back empty.
    QTest::newRow("nothing") << "_x_" << QStringList {};
}

void TestProjects::searches()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    ShowProjectList();
    QCoreApplication::processEvents();
    ProjectListForm->chooseFilter(ProjectFilterText);
    QVERIFY(ProjectListForm->Edit1->isVisibleTo(ProjectListForm));
    ProjectListForm->Edit1->setText(typed);
    // The change handler is called directly with the typed text rather than relying on setText to
    // trigger it.
    ProjectListForm->Edit1Change(typed);
    QCOMPARE(listed(ProjectListForm->ProjectGrid->model()), expected);
    // The search text is stored in the settings under ProjectSearchStr, so the list can offer it
    // again.
    QCOMPARE(RegReadString(QStringLiteral("ProjectSearchStr")), typed);
    // An empty text changes nothing.
    const QString before = m->ProjectTable->filterSql();
    // The empty call must leave the filter string exactly as the search set it.
    ProjectListForm->Edit1Change(QString());
    QCOMPARE(m->ProjectTable->filterSql(), before);
    // The part search matches literally too, over every project.
    QCOMPARE(SubProjectSearchFilter(QStringLiteral("0_")),
             QStringLiteral("systemnumber like '%0\\\\_%' OR systemname like '%0\\\\_%' OR "
                            "department like '%0\\\\_%'"));
}

void TestProjects::relatedRecords()
{
    // The cursor is placed on 901 before the related lists open.
    standOn(901);
    // Each kind of related record sets the filter of its own table: projectid alone, or projectid
    // and systemid when a part id is passed.
    ShowProjectRelated(ProjectRelated::Orders, 901);
    QCOMPARE(m->OrderTable->filterSql(), QStringLiteral("projectid=901"));
    ShowProjectRelated(ProjectRelated::Offers, 901, 911);
    QCOMPARE(m->OfferTable->filterSql(), QStringLiteral("projectid=901 and systemid=911"));
    ShowProjectRelated(ProjectRelated::Purchases, 901);
    QCOMPARE(m->POTable->filterSql(), QStringLiteral("projectid=901"));
    ShowProjectRelated(ProjectRelated::Invoices, 901, 912);
    QCOMPARE(m->InvoiceTable->filterSql(), QStringLiteral("projectid=901 and systemid=912"));
    // Item lines name the part subprojectid and are limited through the ItemsWhere global rather
    // than a table filter.
    ShowProjectRelated(ProjectRelated::Items, 901, 911);
    QCOMPARE(ItemsWhere, QStringLiteral("projectid=901 and subprojectid=911"));
    // The registrations: the project's of every time type, its extra hours, a part's.
    ShowProjectRelated(ProjectRelated::Hours, 901);
    // Hours for the whole project carry no timetype condition; only the extra-hours entry below
    // adds one.
    QVERIFY(m->CalendarTable->filterSql().contains(QStringLiteral("projectid=901")));
    QVERIFY(!m->CalendarTable->filterSql().contains(QStringLiteral("timetype")));
    ShowProjectRelated(ProjectRelated::ExtraHours, 901);
    QVERIFY(m->CalendarTable->filterSql().contains(QStringLiteral("timetype=3")));
    // With a part the calendar condition joins projectid and systemid with an upper-case AND, so
    // it is matched as written.
    ShowProjectRelated(ProjectRelated::Hours, 901, 912);
    QVERIFY(m->CalendarTable->filterSql().contains(
            QStringLiteral("projectid=901 AND systemid=912")));
    // The equipment of the project and of a part, in the equipment list.
    ShowProjectRelated(ProjectRelated::Equipment, 901);
    // The equipment list must also be shown, not only filtered.
    QCOMPARE(m->AssetTable->filterSql(), QStringLiteral("projectid=901"));
    QVERIFY(AssetListForm && AssetListForm->isVisible());
    ShowProjectRelated(ProjectRelated::Equipment, 901, 912);
    QCOMPARE(m->AssetTable->filterSql(), QStringLiteral("projectid=901 and systemid=912"));
    // Opening the equipment list leaves the project limit at zero, unlike the documents below,
    // which set it to 901.
    QCOMPARE(ProjectFilterId, 0);
    // The documents open the archive's list on the project.
    InstallDocumentArchive();
    // InstallDocumentArchive runs first so the documents entry has an archive list to open.
    ShowProjectRelated(ProjectRelated::Documents, 901);
    // Visibility is read before the form is deleted, since the model must go before any check can
    // end the test.
    const bool shown = DocumentListForm && DocumentListForm->isVisible();
    // The list's model must not outlive the fixture's datasets, whatever is compared below.
    delete DocumentListForm;
    // The limit is copied and reset before any QVERIFY: a failing check returns at once and would
    // otherwise leave 901 set for the next test.
    const int filterId = ProjectFilterId;
    ProjectFilterId = 0;
    QVERIFY(shown);
    QVERIFY(DocumentWhere.contains(QStringLiteral("document.projectid=901")));
    QCOMPARE(filterId, 901);
}

// ---------------------------------------------------------------- the card

void TestProjects::cardDepartmentsAndContact()
{
    // Slots 1 and 3 of account and department are written; the combo lists each as account, two
    // spaces, department, as the comparison below shows.
    RegWriteString(QStringLiteral("Arbeid_Timekonto1"), QStringLiteral("100"));
    RegWriteString(QStringLiteral("Avdeling1"), QStringLiteral("Salg"));
    RegWriteString(QStringLiteral("Arbeid_Timekonto3"), QStringLiteral("300"));
    RegWriteString(QStringLiteral("Avdeling3"), QStringLiteral("Montasje"));
    standOn(902);
    // The card is opened three times and closed after the first two, so each reopening must set
    // the current project and the limit to 902 again.
    for (int i = 0; i < 3; ++i) {
        ShowProjectDataForm();
        QCOMPARE(CurrentProjectId, 902);
        QCOMPARE(ProjectFilterId, 902);
        // The third opening stays open for the combo and title checks below.
        if (i < 2)
            ProjectDataForm->close();
    }
    QStringList lines;
    for (int i = 0; i < ProjectDataForm->DepartmentCombo->count(); ++i)
        lines << ProjectDataForm->DepartmentCombo->itemText(i);
    QCOMPARE(lines, (QStringList {"100  Salg", "300  Montasje"}));
    QCOMPARE(ProjectDataForm->windowTitle(), QStringLiteral("Prosjektdata [902]"));

    // A company takes its default contact when none is set, and offers its contacts.
    const int contact =
            f->scalar(QStringLiteral("SELECT defaultcontact FROM company WHERE id=5")).toInt();
    // Company 5 of the seed must have a default contact; with 0 the check on CompanyChosen would
    // match the cleared value and prove nothing.
    QVERIFY(contact > 0);
    // Choosing the company fills the contact and limits the contact lookup to that company through
    // ContactWhere.
    ProjectDataForm->CompanyChosen(5);
    QCOMPARE(m->ProjectTable->fieldByName(QStringLiteral("projectcontact")).asInteger(), contact);
    QCOMPARE(ContactWhere, QStringLiteral("companyid=5"));
    // Clearing empties both the contact field and the lookup condition.
    ProjectDataForm->ContactClearClick();
    QCOMPARE(m->ProjectTable->fieldByName(QStringLiteral("projectcontact")).asInteger(), 0);
    QVERIFY(ContactWhere.isEmpty());
    // The edits are cancelled so the project row is not posted with them.
    m->ProjectTable->cancel();
    ProjectDataForm->close();
    // Closing the card resets the current project and the limit to zero.
    QCOMPARE(CurrentProjectId, 0);
    QCOMPARE(ProjectFilterId, 0);
}

void TestProjects::correctDates()
{
    // Today is fixed, so a part whose only registrations fall before 1992 gets a known start.
    const QDate today(2026, 12, 14);
    // Works on project 901: each part's dates from its done (status 20) registrations, then the
    // project's dates and persons from its parts, as the expectations below show.
    QVERIFY(CorrectProjectDates(*m, 901, today));
    // Reads start and end of one row as two minute-precision strings split on '|'; stored dates
    // come back at 00:00, so 911's first registration at 08:00 on 2 November gives "2026-11-02
    // 00:00".
    auto dates = [this](const QString &table, int id) {
        return f->scalar(QStringLiteral("SELECT CONCAT(DATE_FORMAT(startdate,'%Y-%m-%d %H:%i'),"
                                        "'|',DATE_FORMAT(enddate,'%Y-%m-%d %H:%i')) FROM ") +
                         table + QStringLiteral(" WHERE id=") + QString::number(id))
                .toString()
                .split(QLatin1Char('|'));
    };
    // Part 01: its first done registration; its end lies after them and stays.
    QCOMPARE(dates(QStringLiteral("subproject"), 911),
             (QStringList {"2026-11-02 00:00", "2026-11-20 00:00"}));
    // Part 02: its first done registration after 1991; the end grows with the one running
    // into January.
    QCOMPARE(dates(QStringLiteral("subproject"), 912),
             (QStringList {"2026-11-30 00:00", "2027-01-05 00:00"}));
    // The project from its parts (no sentinel of 2020), the initials in order, "AB" beside
    // "KAB", "HS" once.
    QCOMPARE(dates(QStringLiteral("project"), 901),
             (QStringList {"2026-11-02 00:00", "2027-01-05 00:00"}));
    // Registration 9004 of 1 October is not done (status 10) and takes no part in the dates or the
    // persons.
    QCOMPARE(f->scalar(QStringLiteral("SELECT persons FROM project WHERE id=901")).toString(),
             QStringLiteral("HS, IL, KAB, AB"));
    // A part with registrations of 1991 only: today, and nobody listed.
    QVERIFY(CorrectProjectDates(*m, 904, today));
    QCOMPARE(dates(QStringLiteral("subproject"), 941).first(), QStringLiteral("2026-12-14 00:00"));
    // "IS NOT NULL AND =''" yields 1 only for an empty string, telling an emptied persons list
    // from NULL.
    QCOMPARE(f->scalar(QStringLiteral("SELECT persons IS NOT NULL AND persons='' FROM project "
                                      "WHERE id=904"))
                     .toInt(),
             1);
    // 904's start follows its part to today, while its end stays at 1 March, earlier than the new
    // start.
    QCOMPARE(dates(QStringLiteral("project"), 904),
             (QStringList {"2026-12-14 00:00", "2026-03-01 00:00"}));
}

void TestProjects::correctDatesWithoutParts()
{
    // Registration 9012 lies on 902 without a part; the project's dates and its persons "IL" must
    // stay as inserted.
    QVERIFY(CorrectProjectDates(*m, 902, QDate(2026, 12, 14)));
    QCOMPARE(f->scalar(QStringLiteral("SELECT CONCAT(DATE(startdate),' ',DATE(enddate),' ',"
                                      "persons) FROM project WHERE id=902"))
                     .toString(),
             QStringLiteral("2026-09-01 2026-09-30 IL"));
}

// ---------------------------------------------------------------- the calculation

void TestProjects::calculation_data()
{
    QTest::addColumn<bool>("orders");
    QTest::addColumn<bool>("purchases");
    // Expected accumulated cost of the project and of each part: the sumcost of the counted lines
    // dated in November.
    QTest::addColumn<double>("projectCost");
    QTest::addColumn<double>("cost911");
    QTest::addColumn<double>("cost912");
    // Offer (1000) and invoice (2000) lines never count, nor the line of December (7).
    QTest::newRow("neither") << false << false << 100.0 << 100.0 << 0.0;
    QTest::newRow("orders") << true << false << 150.0 << 100.0 << 50.0;
    QTest::newRow("purchases") << false << true << 130.0 << 130.0 << 0.0;
    QTest::newRow("both") << true << true << 180.0 << 130.0 << 50.0;
}

void TestProjects::calculation()
{
    QFETCH(bool, orders);
    QFETCH(bool, purchases);
    QFETCH(double, projectCost);
    QFETCH(double, cost911);
    QFETCH(double, cost912);
    ProjectCalculation calc;
    // Figures for November 2026; the two flags decide whether order and purchase lines count, and
    // calc receives the result.
    QVERIFY(RecalcProjectFigures(*m, 901, QDate(2026, 11, 1), QDate(2026, 11, 30), orders,
                                 purchases, &calc));
    // stored says the figures were written back to the tables; calculationWithoutWriteRight
    // expects it false.
    QVERIFY(calc.stored);
    // Hours: 8 + 8 + 8 (part 01), 4 on 30 November (part 02; the one running into December
    // does not count), 2 on no part; the not-done row of October lies outside.
    QCOMPARE(calc.project.accHours, 30.0);
    QCOMPARE(calc.project.accCost, projectCost);
    // Parts come as 911 then 912. Index 0 is 24 hours: registration 9002 counts as 8, its 7 plain
    // hours plus 1 in hours_50.
    QCOMPARE(calc.parts.size(), 2);
    QCOMPARE(calc.parts.at(0).accHours, 24.0);
    QCOMPARE(calc.parts.at(1).accHours, 4.0);
    // calcHours is read from the part's calc_hours, 40 for 911.
    QCOMPARE(calc.parts.at(0).calcHours, 40.0);
    // The stored figures must print as whole numbers, e.g. "30/150" for the orders row.
    QCOMPARE(f->scalar(QStringLiteral("SELECT CONCAT(acc_hours,'/',acc_cost) FROM project "
                                      "WHERE id=901"))
                     .toString(),
             QStringLiteral("30/") + QString::number(projectCost));
    QCOMPARE(f->scalar(QStringLiteral("SELECT acc_cost FROM subproject WHERE id=911")).toDouble(),
             cost911);
    QCOMPARE(f->scalar(QStringLiteral("SELECT acc_cost FROM subproject WHERE id=912")).toDouble(),
             cost912);
}

void TestProjects::calculationWithoutParts()
{
    // A marker of 99 on part 911, which belongs to 901, must survive the run on 902, so the
    // recalculation touches no other project's part.
    QVERIFY(sql("UPDATE subproject SET acc_hours=99 WHERE id=911"));
    ProjectCalculation calc;
    QVERIFY(RecalcProjectFigures(*m, 902, QDate(2026, 11, 1), QDate(2026, 11, 30), false, false,
                                 &calc));
    // Only registration 9012, 3 hours on 12 November, belongs to 902.
    QCOMPARE(calc.project.accHours, 3.0);
    QVERIFY(calc.parts.isEmpty());
    QCOMPARE(f->scalar(QStringLiteral("SELECT acc_hours FROM project WHERE id=902")).toDouble(),
             3.0);
    QCOMPARE(f->scalar(QStringLiteral("SELECT acc_hours FROM subproject WHERE id=911")).toDouble(),
             99.0);
}

void TestProjects::calculationWithoutWriteRight()
{
    // Without administrator status the rights string decides; it lists the four tables read with R
    // only.
    IsAdministrator = false;
    UserRights = QStringLiteral("project=R;subproject=R;calendar=R;items=R;");
    ProjectCalculation calc;
    QVERIFY(RecalcProjectFigures(*m, 901, QDate(2026, 11, 1), QDate(2026, 11, 30), false, false,
                                 &calc));
    // The figures are still computed in memory, 30 hours as in calculation, but not stored.
    QVERIFY(!calc.stored);
    QCOMPARE(calc.project.accHours, 30.0);
    // acc_hours stays NULL, so nothing was written to the project row.
    QVERIFY(f->scalar(QStringLiteral("SELECT acc_hours FROM project WHERE id=901")).isNull());
    // Exactly one message is shown, the no-write-right text.
    QCOMPARE(f->prompt().messages, QStringList {ProjectCalcNoWriteRight});
}

// ---------------------------------------------------------------- withdrawal

void TestProjects::withdrawalClicks()
{
    // No project row: the lines and ids stay as they were.
    ItemsWhere = QStringLiteral("orderid=1");
    m->ProjectTable->setFilterSql(QStringLiteral("id=0"));
    // Set only to see that the form does not overwrite it when no project row is found.
    CurrentProjectId = 5;
    ShowItemsProjectForm();
    QCOMPARE(ItemsWhere, QStringLiteral("orderid=1"));
    QCOMPARE(CurrentProjectId, 5);
    ItemsProjectForm->close();

    // Standing on part 912, the form limits the lines to that part and appends the withdrawal
    // condition.
    standOn(901, 912);
    ShowItemsProjectForm();
    QCOMPARE(ItemsWhere,
             QStringLiteral("projectid=901 AND subprojectid=912") + WithdrawalCondition);
    QCOMPARE(CurrentProjectId, 901);
    QCOMPARE(CurrentSubProjectId, 912);
    // Column 1 holds the product code; of 912's lines only 106 (2001) passes the withdrawal
    // condition, while 102 carries order 1.
    QCOMPARE(listed(ItemsProjectForm->ItemsGrid->model(), 1), QStringList {"2001"});
    // The order panel's columns all stand within it, each under its heading: the text column
    // lay beyond the panel's edge, its heading out of sight.
    QTableView *orders = ItemsProjectForm->OrderGrid;
    const QHeaderView *heads = orders->horizontalHeader();
    // Three columns; the right edge of the last one must lie within the viewport's width, and the
    // message prints the numbers when it does not.
    QCOMPARE(heads->count(), 3);
    QVERIFY2(heads->sectionViewportPosition(2) + heads->sectionSize(2) <=
                     orders->viewport()->width(),
             qPrintable(QStringLiteral("%1+%2 > %3")
                                .arg(heads->sectionViewportPosition(2))
                                .arg(heads->sectionSize(2))
                                .arg(orders->viewport()->width())));
    // ProjectClick widens the lines to the whole project and clears the part: withdrawals 101
    // (1001) and 106 (2001) remain.
    ItemsProjectForm->ProjectClick();
    QCOMPARE(ItemsWhere, QStringLiteral("projectid=901") + WithdrawalCondition);
    QCOMPARE(CurrentSubProjectId, 0);
    QCOMPARE(listed(ItemsProjectForm->ItemsGrid->model(), 1), (QStringList {"1001", "2001"}));
    // PartClick takes the part under the part table's cursor, here 911, and the condition then
    // names only the part's id.
    QVERIFY(m->SubProjectTable->locate(QStringLiteral("id"), 911));
    ItemsProjectForm->PartClick();
    QCOMPARE(ItemsWhere, QStringLiteral("subprojectid=911") + WithdrawalCondition);
    QCOMPARE(CurrentSubProjectId, 911);
    ItemsProjectForm->CaptionDoubleClick();
    QCOMPARE(ItemsWhere, QStringLiteral("projectid=0") + WithdrawalCondition);
    // A title click sorts by the id behind a number column.
    ItemsProjectForm->ItemsGrid->GridTitleClick(5);
    QCOMPARE(ItemsOrderBy, QStringLiteral("projectid"));
    // Closing the form resets the current project and part to zero.
    ItemsProjectForm->close();
    QCOMPARE(CurrentProjectId, 0);
    QCOMPARE(CurrentSubProjectId, 0);
}

void TestProjects::withdrawalDeliveredOnce()
{
    const QString stock = QStringLiteral("SELECT instock FROM product WHERE productcode='1001'");
    const double before = f->scalar(stock).toDouble();
    standOn(901, 911);
    for (int i = 0; i < 2; ++i) {
        ShowItemsProjectForm();
        ItemsProjectForm->close();
    }
    QCOMPARE(f->scalar(stock).toDouble(), before - 10);
    QCOMPARE(f->scalar(QStringLiteral("SELECT CONCAT(itemdelivered,'/',volume) FROM items "
                                      "WHERE id=101"))
                     .toString(),
             QStringLiteral("10/10"));
}

void TestProjects::transfer()
{
    // The form is opened on the whole project so withdrawals 101 and 106 are the lines listed.
    standOn(901);
    ShowItemsProjectForm();
    ItemsProjectForm->ProjectClick();
    // Counts how many of the two withdrawals ended up on order 1.
    const QString moved = QStringLiteral("SELECT COUNT(*) FROM items WHERE id IN (101,106) AND "
                                         "orderid=1");
    // No order, then a closed order (5129, "Faktura"): refused.
    m->OrderTable->setFilterSql(QStringLiteral("id=0"));
    QVERIFY(!TransferWithdrawalsToOrder(*m));
    m->OrderTable->setFilterSql(QString());
    QVERIFY(m->OrderTable->locate(QStringLiteral("id"), 3));
    QVERIFY(!TransferWithdrawalsToOrder(*m));
    // Each refusal shows its own message, in the order tried.
    QCOMPARE(f->prompt().messages, (QStringList {TransferNoOrder, TransferClosedOrder}));
    // "Nei" changes nothing.
    QVERIFY(m->OrderTable->locate(QStringLiteral("id"), 1));
    // The answers are queued in the fixture's prompt; false answers the confirmation with no.
    f->prompt().yesNoAnswers = {false};
    QVERIFY(TransferWithdrawalsToOrder(*m));
    // The question names the order by its number, not by its id 1.
    QCOMPARE(f->prompt().questions.last(),
             QStringLiteral("Vil du overføre alle varene til ordre 5127?"));
    QCOMPARE(f->scalar(moved).toInt(), 0);
    // "Ja": both withdrawals on the order, its totals summed again, the list empty.
    f->prompt().yesNoAnswers = {true};
    int count = 0;
    // count receives the number of lines moved, 101 and 106.
    QVERIFY(TransferWithdrawalsToOrder(*m, &count));
    QCOMPARE(count, 2);
    QCOMPARE(f->scalar(moved).toInt(), 2);
    // The order total is summed again so it equals the sum of all its lines, rounded to two
    // decimals.
    QCOMPARE(f->scalar(QStringLiteral("SELECT ROUND(ordertotal,2) FROM orders WHERE id=1"))
                     .toDouble(),
             f->scalar(QStringLiteral("SELECT ROUND(SUM(`sum`),2) FROM items WHERE orderid=1"))
                     .toDouble());
    // The list is reloaded with the same condition and comes back empty, since the moved lines now
    // carry an order.
    QCOMPARE(ItemsWhere, QStringLiteral("projectid=901") + WithdrawalCondition);
    QVERIFY(m->ItemsQuery->isEmpty());
}

// Summing the order's totals gives its lines the order's project and part; the moved lines
// keep their own (here the order has none), so the consumption still counts them.
void TestProjects::transferKeepsProjectAndPart()
{
    // With projectid 0 on the order, copying the order's project onto its lines would show as 0
    // below.
    QVERIFY(sql("UPDATE orders SET projectid=0 WHERE id=1"));
    standOn(901);
    ShowItemsProjectForm();
    ItemsProjectForm->ProjectClick();
    m->OrderTable->setFilterSql(QString());
    QVERIFY(m->OrderTable->locate(QStringLiteral("id"), 1));
    f->prompt().yesNoAnswers = {true};
    int count = 0;
    QVERIFY(TransferWithdrawalsToOrder(*m, &count));
    QCOMPARE(count, 2);
    // Each moved line keeps project 901 and its own part, 911 or 912, and carries order 1.
    QCOMPARE(f->scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(id, ':', projectid, ':', "
                                      "subprojectid, ':', orderid) ORDER BY id) FROM items "
                                      "WHERE id IN (101,106)"))
                     .toString(),
             QStringLiteral("101:901:911:1,106:901:912:1"));
    // The total is summed again here too, after the project check above.
    QCOMPARE(f->scalar(QStringLiteral("SELECT ROUND(ordertotal,2) FROM orders WHERE id=1"))
                     .toDouble(),
             f->scalar(QStringLiteral("SELECT ROUND(SUM(`sum`),2) FROM items WHERE orderid=1"))
                     .toDouble());
}

// ---------------------------------------------------------------- consumption

void TestProjects::consumption()
{
    standOn(901);
    // Opens the consumption window for the project under the cursor; ProjectItemsForm then holds
    // it.
    ShowProjectConsumption();
    TProjectItemsForm *w = ProjectItemsForm;
    QVERIFY(w);
    QCOMPARE(w->MainPanel->caption(), QStringLiteral("Vareforbruk for prosjekt P-901 Kai O'Brien"));
    // Each row as product code, quantity, unit and number of lines, from columns 0, 2, 3 and 4.
    // For 1001: 101's 10 and 102's 5 give 15 over 2 lines.
    auto rows = [](TradeListGrid *grid) {
        QStringList out;
        QAbstractItemModel *model = grid->model();
        for (int r = 0; r < model->rowCount(); ++r)
            out << QStringList {model->index(r, 0).data().toString(),
                                model->index(r, 2).data().toString(),
                                model->index(r, 3).data().toString(),
                                model->index(r, 4).data().toString()}
                            .join(QLatin1Char('|'));
        return out;
    };
    // All lines but the offer's: 1001 in two units once, with the unit of its first line.
    QCOMPARE(rows(w->AllGrid), (QStringList {"1001|15|MTR|2", "2001|10|STK|2", "2003|1|STK|1"}));
    QCOMPARE(rows(w->POGrid), QStringList {"2001|3|STK|1"});
    QCOMPARE(rows(w->OrderGrid), QStringList {"1001|5|STK|1"});
    QCOMPARE(rows(w->StockGrid), (QStringList {"1001|10|MTR|1", "2001|7|STK|1"}));
    // "Varer i rest": only lines with something left.
    w->ComboBox1->setCurrentIndex(2);
    // With the remainder choice, 101 (10 left) and 106 (7 left) stay; 102 has 0 left, so the order
    // grid empties.
    w->UpdateButtonClick();
    QCOMPARE(rows(w->AllGrid), (QStringList {"1001|10|MTR|1", "2001|7|STK|1"}));
    QVERIFY(rows(w->OrderGrid).isEmpty());
    // The grid with the focus leads the others to its product.
    w->ComboBox1->setCurrentIndex(0);
    w->UpdateButtonClick();
    // With grid 1 marked active and the purchase grid's only row, 2001, selected, queries 3 and 4
    // must move to 2001 as well.
    w->ActiveGrid = 1;
    w->POGrid->selectRow(0);
    QCOMPARE(w->query(3)->fieldByName(QStringLiteral("varenr")).asString(), QStringLiteral("2001"));
    QCOMPARE(w->query(4)->fieldByName(QStringLiteral("varenr")).asString(), QStringLiteral("2001"));
    // A part's consumption.
    ShowProjectItemsForm(QStringLiteral("Vareforbruk for system 01"), 911);
    QCOMPARE(rows(w->AllGrid), (QStringList {"1001|10|MTR|1", "2001|3|STK|1", "2003|1|STK|1"}));
    w->close();
    // Closing clears the part condition that the part's view set.
    QVERIFY(w->PartCondition.isEmpty());
}

// The four statements go out as they stand, with the project's id in them as a number:
// nothing is prepared, even where they are read on the window's own connection (inside a
// transaction). A new reading leaves every grid on its first product, whichever grid had the
// focus.
void TestProjects::consumptionSentAsWritten()
{
    standOn(901);
    ShowProjectConsumption();
    TProjectItemsForm *w = ProjectItemsForm;
    QVERIFY(w);
    // Reads the session counter of prepared statements from the server, or -1 when it cannot be
    // read.
    auto prepared = [this] {
        QSqlQuery q(f->db());
        if (!q.exec(QStringLiteral("SHOW SESSION STATUS LIKE 'Com_stmt_prepare'")) || !q.next())
            return qint64(-1);
        return q.value(1).toLongLong();
    };
    // Grid 4's query is moved off its first product and grid 3 is marked active, so the reset
    // after reading is visible.
    QVERIFY(w->query(4)->locate(QStringLiteral("varenr"), QStringLiteral("2001")));
    w->ActiveGrid = 3;
    const qint64 before = prepared();
    QVERIFY(before >= 0);
    // The reading runs inside an open transaction, which is then rolled back; the counter must not
    // rise across it.
    QVERIFY(sql("START TRANSACTION"));
    w->UpdateButtonClick();
    QVERIFY(sql("ROLLBACK"));
    QCOMPARE(prepared(), before);
    // Each of the four queries is back on record 1, whichever grid was active.
    for (int grid = 1; grid <= 4; ++grid)
        QCOMPARE(w->query(grid)->recNo(), 1);
    QCOMPARE(w->query(4)->fieldByName(QStringLiteral("varenr")).asString(), QStringLiteral("1001"));
    // Query 3 still holds its three records after the new reading.
    QCOMPARE(w->query(3)->recordCount(), 3);
}

// ---------------------------------------------------------------- accounts and plan

void TestProjects::accountsAndPlanOptions()
{
    standOn(902);
    // The account form's filter follows CurrentProjectId, giving projectid=902.
    CurrentProjectId = 902;
    auto *accounts = new TProjectAccountForm;
    ProjectAccountForm = accounts;
    accounts->show();
    QCOMPARE(m->AccountTable->filterSql(), QStringLiteral("projectid=902"));
    QVERIFY(m->AccountTable->isEmpty());
    // The new row gets no projectid here; the query below shows 902 was filled in on posting.
    QVERIFY(m->AccountTable->append());
    m->AccountTable->fieldByName(QStringLiteral("account")).setAsInteger(7000);
    m->AccountTable->fieldByName(QStringLiteral("budget")).setAsFloat(2500);
    QVERIFY(m->AccountTable->post());
    QCOMPARE(f->scalar(QStringLiteral("SELECT projectid FROM accounts WHERE account=7000")).toInt(),
             902);
    accounts->close();
    // Closing leaves the account filter in place.
    QCOMPARE(m->AccountTable->filterSql(), QStringLiteral("projectid=902"));

    // The plan form is created or reused through EnsureProjectPlanPrintForm.
    TProjectPlanPrintForm *plan = EnsureProjectPlanPrintForm();
    // PRP_Hours is set before show, so option box 4 comes up checked from the settings.
    RegWriteBool(QStringLiteral("PRP_Hours"), true);
    plan->show();
    QVERIFY(plan->OptionBoxes.at(4)->isChecked());
    plan->OptionBoxes.at(0)->setChecked(true);
    plan->OptionBoxes.at(4)->setChecked(false);
    // A start date that cannot be parsed, to see what printing does with it.
    plan->StartDateEdit->setText(QStringLiteral("ikke en dato"));
    f->prompt().yesNoAnswers = {false}; // the printer question
    plan->PrintButtonClick();
    // Printing hides the form and saves the boxes: option 0 as PRP_OrderList true, option 4 as
    // PRP_Hours false.
    QVERIFY(plan->isHidden());
    QVERIFY(RegReadBool(QStringLiteral("PRP_OrderList")));
    QVERIFY(!RegReadBool(QStringLiteral("PRP_Hours")));
    // The start text is saved as typed, even though it is not a date.
    QCOMPARE(RegReadString(ProjectPlanStartKey), QStringLiteral("ikke en dato"));
    // Printed from today, without a message.
    QVERIFY(PrintLayoutProc == (&PrintProjectPlan));
    QCOMPARE(PlanStartDate, QDate::currentDate());
    QVERIFY(f->prompt().messages.isEmpty());
    // The plan offers ten options in all.
    QCOMPARE(ProjectPlanOptions().size(), 10);
}

// QTEST_MAIN creates the application object the widget tests need and runs every private slot; the
// moc include supplies the meta-object for this class, which has no header.
QTEST_MAIN(TestProjects)
#include "tst_projects.moc"
