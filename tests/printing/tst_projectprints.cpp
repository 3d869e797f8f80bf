/*
 * Runs the project list and project report layouts on the recording paper printer and checks their
 * texts, fonts, millimetre positions and page counts. Other tests print the same layouts to PDF,
 * or through the list window's and the print form's commands into a fake spooler. init builds a
 * fresh fixture database and resets the global print title and section flags. The layouts print
 * from the current ProjectTable row and read the accounts table, so each test calls openProjects,
 * and where needed accounts, before printing. cleanup deletes the global forms before it drops the
 * fixture.
 */
#include "LayoutTestSupport.h"
#include "TestDatabase.h"

#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "printing/PrintProjects.h"
#include "projects/ui/ProjectList.h"

#include <QCheckBox>
#include <QTemporaryDir>
#include <QtTest>

using AccountRows = QList<QPair<int, int>>;

// The project list and the project report on small fixtures, asserted on the paper run's
// recording (600 dpi, margins 10 mm: a text at x starts at 11 + x mm, a right-aligned one
// ends at 10 + x mm).
class TestProjectPrints : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void projectList();
    void reportHead();
    void accountPlan_data();
    void accountPlan();
    void partPages();
    void printsAsPdf();
    void printCommands();

private:
    // Sets the SQL filter before TableOpen so the open query uses it, then locates standOn so it
    // becomes the current row the layouts print from; a failed open or locate fails the test.
    void openProjects(const QString &filter, int standOn);
    // Inserts each (account, budget) pair under project 9201, plus one account of project 9202
    // that no plan of 9201 may show.
    void accounts(const AccountRows &rows);

    // Owns the test database; a new one is built in each init.
    std::unique_ptr<LayoutFixture> f;
    // Borrowed from f; cleanup clears it before f is destroyed.
    TDatabaseModule *m = nullptr;
};

namespace {

// Returns every recorded text whose style has the bold bit set, bold-underlined ones included, in
// recording order.
QStringList boldTexts(const PrintRecording &rec)
{
    QStringList out;
    for (const PrintOp &op : rec.opsOf(PrintOpKind::Text)) {
        if (op.font.style & PrintBold)
            out << op.text;
    }
    return out;
}

} // namespace

void TestProjectPrints::init()
{
    f = std::make_unique<LayoutFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // Project 9201 fills every field, with status 12, calculated and spent hours 200 and 50, and
    // costs 10000 and 12500. Project 9202 is nearly empty and has no parts. Part 9211 has a
    // company, no contact and a note; part 9212 has a contact, no company and no note. The doubled
    // quote is the SQL escape and must print as a single one.
    const QStringList rows = {
            "INSERT INTO company (id, companyname) VALUES (9301, 'Bryggen Eiendom AS')",
            "INSERT INTO contact (id, realname, mobilephone) VALUES (9401, 'Kari O''Neill', "
            "'900 11 222')",
            "INSERT INTO project (id, projectnumber, projectname, startdate, enddate, "
            "projectstatus, internalcontact, department, persons, projectcompany, "
            "projectcontact, projectlocation, adminaddress, object_text, calc_hours, acc_hours, "
            "calc_cost, acc_cost) VALUES (9201, 'PRJ-1', 'Kaiombygging', '2026-06-01', "
            "'2026-06-30', 12, 1, 'Bygg', 'Ola, Kari', 9301, 9401, 'Bryggen 1\\n5003 Bergen', '', "
            "'Første linje\\nAndre linje', 200, 50, 10000, 12500), (9202, 'PRJ-2', 'Uten deler', "
            "'2026-06-01', '2026-06-30', 10, 0, '', '', 0, 0, '', '', '', 0, 0, 0, 0)",
            "INSERT INTO subproject (id, project, systemnumber, systemname, systemstatus, "
            "systemcompany, systemcontact, object_text, calc_hours, acc_hours) VALUES "
            "(9211, 9201, 'S1', 'Fundament', 15, 9301, 0, 'Grav ut', 10, 5), "
            "(9212, 9201, 'S2', 'Dekke', 5, 0, 9401, '', 0, 0)",
    };
    for (const QString &sql : rows)
        QVERIFY2(f->exec(sql), qPrintable(sql));
    // These globals outlive a test, so each test starts with the title set and all three report
    // sections off.
    PrintTitle = QStringLiteral("Prosjekt PRJ-1");
    PrintProjectData = false;
    PrintProjectStatus = false;
    PrintSystemData = false;
}

void TestProjectPrints::cleanup()
{
    // delete on a null pointer does nothing, so tests that never opened a form need no check here.
    delete ProjectPrintForm;
    delete ProjectListForm;
    m = nullptr;
    f.reset();
}

void TestProjectPrints::openProjects(const QString &filter, int standOn)
{
    m->ProjectTable->setFilterSql(filter);
    m->TableOpen(m->ProjectTable, false, false);
    QVERIFY(m->ProjectTable->isActive());
    QVERIFY(m->ProjectTable->locate(QStringLiteral("id"), standOn));
}

void TestProjectPrints::accounts(const AccountRows &rows)
{
    for (const auto &[account, budget] : rows)
        QVERIFY(f->exec(QStringLiteral("INSERT INTO accounts (account, accountname, budget, "
                                       "projectid) VALUES (%1, 'Konto %1', %2, 9201)")
                                .arg(account)
                                .arg(budget)));
    // Another project's account is no part of this plan.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO accounts (account, accountname, budget, "
                                   "projectid) VALUES (3000, 'Annen', 999, 9202)")));
}

// Every project from the first, 0.75 line after each fifth, the column head again on later
// pages; the list is left on its row.
void TestProjectPrints::projectList()
{
    // arg(i, 3, 10, '0') pads i to three digits: 7 gives L-007 and Liste «007».
    for (int i = 1; i <= 70; ++i)
        QVERIFY(f->exec(QStringLiteral("INSERT INTO project (id, projectnumber, projectname, "
                                       "projectstatus) VALUES (%1, 'L-%2', 'Liste «%2»', 10)")
                                .arg(9600 + i)
                                .arg(i, 3, 10, QLatin1Char('0'))));
    // The list holds only these 70 projects and stands on the tenth, which must still be current
    // once printing is done.
    openProjects(QStringLiteral("id>9600"), 9610);
    const PrintRecording rec = paperRun(PrintProjectList);
    QVERIFY(rec.pages.size() >= 2);
    QVERIFY(rec.texts(0).contains(QStringLiteral("Prosjektliste")));
    // By the margin rule a text at x starts at 11 + x mm: the number column is at x = 2 (13 mm)
    // and the text column at x = 20 (31 mm).
    QCOMPARE(leftMM(rec, QStringLiteral("Prosjektnr.")), 13);
    QCOMPARE(leftMM(rec, QStringLiteral("Tekst")), 31);
    QCOMPARE(rec.findText(QStringLiteral("Tekst"))->font.style, PrintBold | PrintUnderline);
    QCOMPARE(leftMM(rec, QStringLiteral("Liste «001»")), 31);
    QVERIFY(rec.texts(1).contains(QStringLiteral("Prosjektnr.")));
    QVERIFY(!rec.texts(1).contains(QStringLiteral("Prosjektliste")));
    // A normal step is one line and the step after the fifth row is 1.75 lines, so a 1.5 factor
    // tells them apart with room for rounding.
    const double gap1 = mmTop(rec, *rec.findText(QStringLiteral("L-002"))) -
            mmTop(rec, *rec.findText(QStringLiteral("L-001")));
    const double gap5 = mmTop(rec, *rec.findText(QStringLiteral("L-006"))) -
            mmTop(rec, *rec.findText(QStringLiteral("L-005")));
    QVERIFY(gap5 > gap1 * 1.5);
    // Counts rows over all pages; exactly 70 shows that no row is lost or repeated at a page
    // break.
    int rows = 0;
    for (const QString &t : rec.texts())
        rows += t.startsWith(QStringLiteral("L-")) ? 1 : 0;
    QCOMPARE(rows, 70);
    QCOMPARE(m->ProjectTable->fieldByName(QStringLiteral("id")).asInteger(), 9610);
}

// Status 12 prints no status text; responsible, customer and contact by their ids; notes at
// their line breaks; the calculation with its percentages.
void TestProjectPrints::reportHead()
{
    // Both projects pass the filter, but only the current one, 9201, is printed; with parts off
    // that is one page.
    openProjects(QStringLiteral("id IN (9201, 9202)"), 9201);
    PrintProjectData = true;
    PrintProjectStatus = true;
    // Saved so the test can show that printing leaves the company table's filter as it was.
    const QString companies = m->CompanyTable->filterSql();
    const PrintRecording rec = paperRun(PrintProjectReport);
    const QStringList texts = rec.texts();
    QCOMPARE(rec.pages.size(), 1);
    QVERIFY(texts.contains(QStringLiteral("Kaiombygging")));
    QCOMPARE(rec.findText(QStringLiteral("Kaiombygging"))->font.style, int(PrintBold));
    QVERIFY(texts.contains(QStringLiteral("Startdato: 01.06.2026")));
    QVERIFY(texts.contains(QStringLiteral("Status: ")));
    // Only the start of the line for internalcontact 1 is compared, because more text follows it.
    QVERIFY(textStartingWith(rec, QStringLiteral("Ansvarlig: HS  ")));
    QVERIFY(texts.contains(QStringLiteral("Avdeling: Bygg")));
    QVERIFY(texts.contains(QStringLiteral("Involverte: Ola, Kari")));
    QVERIFY(texts.contains(QStringLiteral("Bryggen Eiendom AS")));
    QVERIFY(texts.contains(QStringLiteral("Kari O'Neill, 900 11 222")));
    QVERIFY(texts.contains(QStringLiteral("Prosjektadresse:")));
    // The project address is split at its line break, and its second line starts at x = 2.
    QCOMPARE(leftMM(rec, QStringLiteral("5003 Bergen")), 13);
    // adminaddress is empty, so its heading is left out.
    QVERIFY(!texts.contains(QStringLiteral("Administrasjonsadresse:")));
    QVERIFY(texts.contains(QStringLiteral("Første linje")));
    QVERIFY(texts.contains(QStringLiteral("Andre linje")));
    QVERIFY(texts.contains(QStringLiteral("S1 Fundament")));
    QVERIFY(texts.contains(QStringLiteral("S2 Dekke")));
    // Worked numbers: 200 calculated hours end at x = 40. 50 of 200 spent is 25.0 percent, ending
    // at x = 100. Spent cost 12500 has a space as thousands separator and ends at x = 70. 12500 of
    // 10000 is 125.0 percent.
    QCOMPARE(rightMM(rec, QStringLiteral("200.0")), 10 + 40);
    QCOMPARE(rightMM(rec, QStringLiteral("25.0")), 10 + 100);
    QCOMPARE(rightMM(rec, QStringLiteral("12 500.00")), 10 + 80);
    QVERIFY(texts.contains(QStringLiteral("125.0")));
    // The account plan prints only when the PrintProjectAccount setting is written true, which
    // this test does not do.
    QVERIFY(!texts.contains(QStringLiteral("KONTOPLAN:")));
    QCOMPARE(m->CompanyTable->filterSql(), companies);
}

void TestProjectPrints::accountPlan_data()
{
    QTest::addColumn<AccountRows>("rows");
    // Each subtotal is an amount followed by its share of the revenue.
    QTest::addColumn<QStringList>("bold"); // the subtotals in order
    QTest::addColumn<QStringList>("plain"); // texts that must appear
    // Revenue 100 000 is 100.0 percent; the costs 60 000 and 10 000 give 60.0 and 10.0. The profit
    // is 100 000 - 60 000 - 10 000 = 30 000, which is 30.0 percent.
    QTest::newRow("three thousands")
            << AccountRows {{3000, 100000}, {4000, 60000}, {5000, 10000}}
            << QStringList {"100 000.00", "100.0", "60 000.00", "60.0", "10 000.00", "10.0"}
            << QStringList {"Fortjeneste", "30 000.00", "30.0"};
    // After a jump to 5100 the 5000s stay one group.
    QTest::newRow("jump") << AccountRows {{3000, 100}, {5100, 10}, {5900, 20}, {7000, 5}}
                          << QStringList {"100.00", "100.0", "30.00", "30.0", "5.00", "5.0"}
                          << QStringList {"65.00", "65.0"};
    // With no revenue the share prints as 0.0, and the profit is the negative cost.
    QTest::newRow("costs only") << AccountRows {{4000, 500}} << QStringList {"500.00", "0.0"}
                                << QStringList {"-500.00"};
}

void TestProjectPrints::accountPlan()
{
    QFETCH(AccountRows, rows);
    QFETCH(QStringList, bold);
    QFETCH(QStringList, plain);
    accounts(rows);
    openProjects(QStringLiteral("id IN (9201, 9202)"), 9201);
    // The plan is the printed project's, whichever project a card last had open.
    CurrentProjectId = 9202;
    // The account table is left filtered on the other project; the plan must still show 9201's
    // accounts, and the filter must be unchanged afterwards.
    m->AccountTable->setFilterSql(QStringLiteral("projectid=9202"));
    m->TableOpen(m->AccountTable, false, false);
    RegWriteBool(QStringLiteral("PrintProjectAccount"), true);
    const PrintRecording rec = paperRun(PrintProjectReport);
    const QStringList texts = rec.texts();
    QVERIFY(texts.contains(QStringLiteral("KONTOPLAN:")));
    // The other project's account 3000 must not appear in this plan.
    QVERIFY(!texts.contains(QStringLiteral("3000 Annen")));
    QStringList subtotals = boldTexts(rec);
    // Drops the bold texts up to and including the plan heading, so only the subtotals are
    // compared, in order. If the heading were missing, indexOf gives -1 and the whole list would
    // be compared.
    subtotals = subtotals.mid(subtotals.indexOf(QStringLiteral("KONTOPLAN:")) + 1);
    QCOMPARE(subtotals, bold);
    for (const QString &t : plain)
        QVERIFY2(texts.contains(t), qPrintable(t));
    QCOMPARE(m->AccountTable->filterSql(), QStringLiteral("projectid=9202"));
}

// One page per part with its own head, customer, contact and note; none for a project
// without parts.
void TestProjectPrints::partPages()
{
    openProjects(QStringLiteral("id IN (9201, 9202)"), 9201);
    PrintSystemData = true;
    PrintProjectData = true;
    PrintProjectStatus = true;
    // Saved so the test can show that the parts table's filter is unchanged after printing.
    const QString parts = m->SubProjectTable->filterSql();
    PrintRecording rec = paperRun(PrintProjectReport);
    // One page for the project plus one page for each of its two parts: 1 + 2 = 3.
    QCOMPARE(rec.pages.size(), 3);
    QVERIFY(rec.texts(1).contains(QStringLiteral("S1 Fundament")));
    // Part S1 has systemstatus 15; S2's status 5 is checked on the next page.
    QVERIFY(rec.texts(1).contains(QStringLiteral("Status: Midlertidig stoppet")));
    QVERIFY(rec.texts(1).contains(QStringLiteral("Kunde:")));
    // S1 has a company but contact 0, so only the customer line appears; S2 is the reverse.
    QVERIFY(!rec.texts(1).contains(QStringLiteral("Kontakt:")));
    QVERIFY(rec.texts(1).contains(QStringLiteral("Grav ut")));
    // S1 spent 5 of 10 calculated hours, which is 50.0 percent.
    QVERIFY(rec.texts(1).contains(QStringLiteral("50.0")));
    QVERIFY(rec.texts(2).contains(QStringLiteral("S2 Dekke")));
    QVERIFY(rec.texts(2).contains(QStringLiteral("Status: Ikke startet")));
    QVERIFY(rec.texts(2).contains(QStringLiteral("Kontakt:")));
    // S2's note is empty, so no note heading is printed.
    QVERIFY(!rec.texts(2).contains(QStringLiteral("Notat:")));
    QCOMPARE(m->SubProjectTable->filterSql(), parts);

    // The same filter, now standing on 9202, which has no parts: one page and no parts heading.
    openProjects(QStringLiteral("id IN (9201, 9202)"), 9202);
    rec = paperRun(PrintProjectReport);
    QCOMPARE(rec.pages.size(), 1);
    QVERIFY(!rec.texts().contains(QStringLiteral("Prosjektsystemer:")));
}

void TestProjectPrints::printsAsPdf()
{
    // Two accounts give the plan a profit line: 1000 - 250 = 750.
    accounts({{3000, 1000}, {4000, 250}});
    openProjects(QStringLiteral("id IN (9201, 9202)"), 9201);
    RegWriteBool(QStringLiteral("PrintProjectAccount"), true);
    PrintSystemData = true;
    QTemporaryDir dir;
    QString error;
    // pdfText takes no layout argument, so the layout is chosen through PrintLayoutProc before
    // each call.
    PrintLayoutProc = PrintProjectReport;
    const QString report = pdfText(dir.path(), QStringLiteral("prosjekt"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(report.contains(QStringLiteral("Kaiombygging")));
    QVERIFY(report.contains(QStringLiteral("Fortjeneste")));
    QVERIFY(report.contains(QStringLiteral("S2 Dekke")));
    // The list uses the filter from openProjects, which includes 9202, so PRJ-2 must appear.
    PrintLayoutProc = PrintProjectList;
    const QString list = pdfText(dir.path(), QStringLiteral("prosjektliste"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(list.contains(QStringLiteral("Prosjektliste")));
    QVERIFY(list.contains(QStringLiteral("PRJ-2")));
}

// The list's print command and the report window's "Skriv ut" print at once on the printer.
void TestProjectPrints::printCommands()
{
    // The fake spooler collects jobs. Kontor is its only printer and is also written as the
    // default.
    FakeSpooler spooler;
    spooler.knownPrinters = {QStringLiteral("Kontor")};
    RegWriteString(QStringLiteral("DefaultPrinterName"), QStringLiteral("Kontor"));
    // Even with this setting at 1, each command must queue its job at once, as the job counts
    // right after each command show.
    RegWriteString(QStringLiteral("Skriver_VisDialog"), QStringLiteral("1"));
    QVERIFY(f->exec(QStringLiteral("UPDATE project SET projectstatus=10 WHERE id=9201")));
    ShowProjectList();
    // Lets any events posted while the window opens run before its command is used.
    QCoreApplication::processEvents();
    QVERIFY(ProjectListForm);
    // Command 7 is the list's print command and must queue exactly one job, titled with the list
    // heading.
    ProjectListForm->runPanelCommand(7);
    QCOMPARE(spooler.jobs.size(), 1);
    QCOMPARE(spooler.jobs.at(0).title, QStringLiteral("Prosjektliste"));
    QVERIFY(spooler.jobs.at(0).pages.texts().contains(QStringLiteral("Prosjektnr.")));
    QVERIFY(spooler.jobs.at(0).pages.texts().contains(QStringLiteral("Kaiombygging")));

    QVERIFY(m->ProjectTable->locate(QStringLiteral("id"), 9201));
    TProjectPrintForm *form = EnsureProjectPrintForm();
    form->show();
    // Parts on and project data off gives 3 pages: the project page plus two part pages. Printing
    // also writes the choices back to the globals and the setting store.
    form->cSystemData->setChecked(true);
    form->cProjectData->setChecked(false);
    form->PrintButtonClick();
    QCOMPARE(spooler.jobs.size(), 2);
    QCOMPARE(spooler.jobs.at(1).title, QStringLiteral("Prosjekt PRJ-1"));
    QCOMPARE(spooler.jobs.at(1).pages.pages.size(), 3);
    QVERIFY(PrintSystemData);
    QVERIFY(!PrintProjectData);
    QVERIFY(RegReadBool(QStringLiteral("PrintSystemData")));
    // Printing closes the window and shows no message.
    QVERIFY(!form->isVisible());
    QVERIFY(f->data().prompt().messages.isEmpty());
}

QTEST_MAIN(TestProjectPrints)
#include "tst_projectprints.moc"
