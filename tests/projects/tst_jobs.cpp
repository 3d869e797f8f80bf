/*
 * Tests the standard-job screens against a new fixture database for each test. It covers
 * SetJobClock's reading of clock texts, the job card's clock fields, the job list's search and
 * filters, and what opening a job from the list does when the time-registration list is also open.
 * init builds the fixture, clears the global JobWhere filter, orders by the job column and reopens
 * the module's JobQuery, so every test starts on an active, unfiltered query. Messages meant for
 * the user are read back from the fixture's prompt instead of from dialogs. cleanup deletes the
 * global forms a test may have made before the fixture goes.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "platform/Dataset.h"
#include "platform/ui/DbControls.h"
#include "projects/JobList.h"
#include "projects/ui/CalendarRegData.h"
#include "projects/ui/CalendarRegList.h"
#include "projects/ui/JobData.h"
#include "projects/ui/JobList.h"

#include <QApplication>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

// Standard jobs on the seed business: jobs 1 ("Service nødlys", 07:30, 2.5 hours) and 2.
class TestJobs : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void clockTexts_data();
    void clockTexts();
    void cardClockField();
    void typedClockStaysShown_data();
    void typedClockStaysShown();
    void searchWithQuotes();
    void openedFromTheMainWindow();
    void doubleClickOpensTheCard();
    void doubleClickWhileTimeRegistrationListIsOpen();
    void entryWithoutTheCalendarRefusedOnce();

private:
    // Rebuilt in every init and reset in cleanup, so no test sees rows another test wrote.
    std::unique_ptr<DataModuleFixture> f;
    // Borrowed from f; set to nullptr before f is reset so nothing reaches the module after it is
    // gone.
    TDatabaseModule *m = nullptr;
};

void TestJobs::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // JobWhere is global and openedFromTheMainWindow sets it; it is cleared so the reopened query
    // sees every job.
    JobWhere.clear();
    JobOrderBy = QStringLiteral("job");
    // Reopened so the cleared filter and the job order are in effect before any test locates a
    // row.
    m->ReopenJobQuery();
    QVERIFY(m->JobQuery->isActive());
}

void TestJobs::cleanup()
{
    // The forms are globals that outlive a test; deleting them before the fixture keeps the next
    // test from finding windows built over the previous module.
    delete JobListForm;
    delete JobDataForm;
    delete CalendarRegListForm;
    delete CalendarRegDataForm;
    JobWhere.clear();
    m = nullptr;
    f.reset();
}

void TestJobs::clockTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("stored"); // empty: refused, nothing stored
    QTest::addColumn<bool>("refused");
    // Only exactly HH:MM with a real hour is taken, and only the time changes: the stored date
    // stays 1999-01-01, so "08:00" is stored as 1999-01-01 08:00:00.
    QTest::newRow("five characters") << "08:00"
                                     << "1999-01-01 08:00:00" << false;
    QTest::newRow("afternoon") << "16:45"
                               << "1999-01-01 16:45:00" << false;
    QTest::newRow("four characters") << "8:00"
                                     << "" << true;
    QTest::newRow("no such hour") << "25:00"
                                  << "" << true;
    QTest::newRow("letters") << "ab:cd"
                             << "" << true;
    // An empty text is not refused, yet stores nothing: job 1 keeps its 07:30.
    QTest::newRow("empty") << ""
                           << "" << false;
}

void TestJobs::clockTexts()
{
    QFETCH(QString, text);
    QFETCH(QString, stored);
    QFETCH(bool, refused);
    Dataset *job = m->JobQuery;
    QVERIFY(job->locate(QStringLiteral("id"), 1));
    const Result r = SetJobClock(*job, QStringLiteral("time_from"), text);
    // ok() is false exactly for the refused rows, and the message then quotes the text as typed.
    QCOMPARE(!r.ok(), refused);
    if (refused)
        QCOMPARE(r.message(), QStringLiteral("'%1' er ikke et gyldig klokkeslett.").arg(text));
    // SetJobClock may leave the row in edit; posting it makes the database show what was written,
    // so an unposted change cannot hide a wrong value.
    if (job->isEditing())
        QVERIFY(job->post().ok());
    const QString inDb = f->scalar(QStringLiteral("SELECT time_from FROM jobs WHERE id=1"))
                                 .toDateTime()
                                 .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    // Refused and empty rows expect the seed time untouched: for "25:00" the column still reads
    // 1999-01-01 07:30:00.
    QCOMPARE(inDb, stored.isEmpty() ? QStringLiteral("1999-01-01 07:30:00") : stored);
}

void TestJobs::cardClockField()
{
    QVERIFY(m->JobQuery->locate(QStringLiteral("id"), 1));
    ShowJobDataForm();
    QVERIFY(JobDataForm->isVisible());
    QCOMPARE(JobDataForm->windowTitle(), QStringLiteral("Standardjobb [1]"));
    QCOMPARE(JobDataForm->FromClock->text(), QStringLiteral("07:30"));
    // The to time is the from time 07:30 plus the job's 2.5 hours.
    QCOMPARE(JobDataForm->ToClock->text(), QStringLiteral("10:00"));
    JobDataForm->FromClock->setText(QStringLiteral("8:00"));
    // ClockExit does the check of the left field; with "8:00" it warns once and writes nothing to
    // the row.
    JobDataForm->ClockExit(JobDataForm->FromClock);
    QCOMPARE(f->prompt().messages.last(), QStringLiteral("'8:00' er ikke et gyldig klokkeslett."));
    QCOMPARE(f->prompt().kinds.last(), MessageKind::Warning);
    QVERIFY(!m->JobQuery->isModified());
    // Not saved with the time it had while the clock shows another; told once, as the clock
    // was left, and the clock marked.
    const qsizetype told = f->prompt().messages.size();
    QVERIFY(!m->JobQuery->post());
    QCOMPARE(f->prompt().messages.size(), told);
    // The mark is how the refused text is shown on the failed post, in place of a second message.
    QVERIFY(IsMarkedRefused(JobDataForm->FromClock));
    JobDataForm->FromClock->setText(QStringLiteral("06:15"));
    JobDataForm->ClockExit(JobDataForm->FromClock);
    // A valid time puts the row into edit without posting it; closing the card does the post.
    QVERIFY(m->JobQuery->isEditing());
    JobDataForm->close(); // posts
    // Only the time moves; the date part stays 1999-01-01.
    QCOMPARE(f->scalar(QStringLiteral("SELECT time_from FROM jobs WHERE id=1")).toDateTime(),
             QDateTime(QDate(1999, 1, 1), QTime(6, 15)));
}

void TestJobs::typedClockStaysShown_data()
{
    QTest::addColumn<QString>("clock");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("then");
    // Each clock is left both by Tab and by Enter, four rows in all.
    for (const char *then : {"Tab", "Enter"}) {
        QTest::addRow("Fra kl., %s", then) << "FromClock"
                                           << "time_from" << then;
        QTest::addRow("Til kl., %s", then) << "ToClock"
                                           << "time_to" << then;
    }
}

// A clock typed key by key and left: the job going into edit showed its old time in the
// clock, while the row held the one typed.
void TestJobs::typedClockStaysShown()
{
    QFETCH(QString, clock);
    QFETCH(QString, column);
    QFETCH(QString, then);
    QVERIFY(m->JobQuery->locate(QStringLiteral("id"), 1));
    ShowJobDataForm();
    QVERIFY(JobDataForm->isVisible());
    // Focus and key clicks only reach the edit when its form is the active window.
    QApplication::setActiveWindow(JobDataForm);
    auto *edit = JobDataForm->findChild<QLineEdit *>(clock);
    QVERIFY(edit);
    edit->setFocus();
    // Ctrl+A selects the shown 07:30 so the typed text replaces it rather than adding to it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, QStringLiteral("09:15"));
    QTest::keyClick(edit, then == QLatin1String("Tab") ? Qt::Key_Tab : Qt::Key_Return);
    QVERIFY(m->JobQuery->isEditing());
    // Going into edit must not refill the field from the row's old time.
    QCOMPARE(edit->text(), QStringLiteral("09:15"));
    // Lagre1Click saves; no message may be raised and the column must hold 09:15.
    JobDataForm->Lagre1Click();
    QCOMPARE(f->prompt().messages, QStringList());
    QCOMPARE(f->scalar(QStringLiteral("SELECT %1 FROM jobs WHERE id=1").arg(column))
                     .toDateTime()
                     .time(),
             QTime(9, 15));
    // The save must not redraw the field with an older value either.
    QCOMPARE(edit->text(), QStringLiteral("09:15"));
}

// From the main window the list shows every job, not the equipment's jobs its card last asked
// for: the list shows no filter of its own.
void TestJobs::openedFromTheMainWindow()
{
    // A filter as an equipment card leaves it; ShowJobListFromMain must ignore it, so both seed
    // jobs are counted.
    JobWhere = QStringLiteral("assetid=999");
    ShowJobListFromMain();
    QVERIFY(JobListForm && JobListForm->isVisible());
    QCOMPARE(m->JobQuery->recordCount(), 2);
}

void TestJobs::searchWithQuotes()
{
    auto *list = EnsureJobListForm();
    list->show();
    // Apostrophe, double quotes and a percent sign must reach the search as plain text: the query
    // stays active and just finds nothing.
    list->SearchFor(QStringLiteral("Sørlie's \"AS\" 100%"));
    QVERIFY(m->JobQuery->isActive());
    QCOMPARE(m->JobQuery->recordCount(), 0);
    // Only one seed job matches, the one with job number 101.
    list->SearchFor(QStringLiteral("nødlys"));
    QCOMPARE(m->JobQuery->recordCount(), 1);
    QCOMPARE(m->JobQuery->fieldByName(QStringLiteral("job")).asInteger(), 101);
    // The note is searched as well; an empty text changes nothing.
    list->SearchFor(QStringLiteral("batterier"));
    QCOMPARE(m->JobQuery->recordCount(), 1);
    list->SearchFor(QString());
    QCOMPARE(m->JobQuery->recordCount(), 1);
    // VisAlleClick drops the search, so both jobs return.
    list->VisAlleClick();
    QCOMPARE(m->JobQuery->recordCount(), 2);
    // FiltrerEtterClick asks for a text, answered here from inputAnswers; the filter lands on job
    // 102.
    f->prompt().inputAnswers = {QStringLiteral("termografering")};
    list->FiltrerEtterClick();
    QCOMPARE(m->JobQuery->fieldByName(QStringLiteral("job")).asInteger(), 102);
}

void TestJobs::doubleClickOpensTheCard()
{
    auto *list = EnsureJobListForm();
    list->show();
    QVERIFY(m->JobQuery->locate(QStringLiteral("id"), 2));
    // Counted before and after to show that opening the card from the list adds no calendar row
    // when no time-registration list is open.
    const int rows = f->scalar(QStringLiteral("SELECT COUNT(*) FROM calendar")).toInt();
    list->OpenJob();
    QVERIFY(JobDataForm && JobDataForm->isVisible());
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM calendar")).toInt(), rows);
}

void TestJobs::doubleClickWhileTimeRegistrationListIsOpen()
{
    // With the time-registration list open, opening a job makes a new calendar row for it and
    // shows that row's card instead of the job card.
    EnsureCalendarRegListForm()->show();
    auto *list = EnsureJobListForm();
    list->show();
    QVERIFY(m->JobQuery->locate(QStringLiteral("id"), 1));
    const int rows = f->scalar(QStringLiteral("SELECT COUNT(*) FROM calendar")).toInt();
    list->OpenJob();
    // Exactly one calendar row is added.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM calendar")).toInt(), rows + 1);
    QVERIFY(!list->isVisible());
    // The job card may be absent or hidden; either way it is not shown.
    QVERIFY(!JobDataForm || !JobDataForm->isVisible());
    QVERIFY(CalendarRegDataForm && CalendarRegDataForm->isVisible());
    // The new row takes job 1, its name as subject and its clock times moved onto today's date.
    Dataset *c = m->CalendarTable;
    QCOMPARE(c->fieldByName(QStringLiteral("job")).asInteger(), 1);
    QCOMPARE(c->fieldByName(QStringLiteral("subject")).asString(),
             QStringLiteral("Service nødlys"));
    // 2.5 hours from 07:30 today.
    QCOMPARE(c->fieldByName(QStringLiteral("time_from")).asDateTime(),
             QDateTime(QDate::currentDate(), QTime(7, 30)));
    QCOMPARE(c->fieldByName(QStringLiteral("time_to")).asDateTime(),
             QDateTime(QDate::currentDate(), QTime(10, 0)));
}

// "Lag oppføring" by a user who may not read the calendar: the table's refusal is all it says.
void TestJobs::entryWithoutTheCalendarRefusedOnce()
{
    ShowJobListFromMain();
    QVERIFY(JobListForm && JobListForm->isVisible());
    // Rights are narrowed only after the list is open; the rights text names the jobs table and
    // not the calendar.
    IsAdministrator = false;
    UserRights = QStringLiteral("jobs=RWDIF;\r\n");
    QTest::mouseClick(JobListForm->LagOppforingButton, Qt::LeftButton);
    // Only the table's own refusal is shown: one message and nothing after it.
    QCOMPARE(f->prompt().messages, QStringList {"Ingen tilgang til tabellen Kalender"});
    // No calendar row for job 1 was stored either.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM calendar WHERE job=1")).toInt(), 0);
}

QTEST_MAIN(TestJobs)
#include "tst_jobs.moc"
