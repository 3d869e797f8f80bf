/*
 * Tests the to-do start page against a seeded database, with a fixed today supplied through the
 * page and the reminder checks. Each test builds a fresh DataModuleFixture in init and drops it,
 * and the global page forms, in cleanup. The tests call the to-do functions on the module directly
 * (refresh, tick, select, the reminder checks) and also drive the page's widgets. insertTask and
 * status read and write the calendar table straight through SQL, so the results are checked in the
 * stored rows and not only in what the page shows.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "projects/CalendarTodoList.h"
#include "projects/ui/CalendarData.h"
#include "projects/ui/CalendarTodoList.h"

#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QtTest>

// The to-do start page on the seed business with a fixed today, 14 December 2026.
class TestToDoList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void equalTextsTickTheirOwnRow();
    void quotesAndAnotherUsersTask();
    void reminderTexts();
    void emptyReminders();
    void pageShowsTasksEntriesAndReminders();
    void tickingAndAddingOnThePage();

private:
    // Adds an open task for userid and returns its new id, or 0 if the insert fails.
    int insertTask(const QString &subject, int userid, const QString &persons = QString());
    // Reads the stored status of a calendar row; a row ticked off through TickToDo reads 20.
    int status(int id) const;
    std::unique_ptr<DataModuleFixture> f;
    // Borrowed from the fixture and only valid between init and cleanup.
    TDatabaseModule *m = nullptr;
    const QDate m_today {2026, 12, 14};
};

void TestToDoList::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
}

void TestToDoList::cleanup()
{
    // The forms are globals that outlive a test, so they are deleted here so that the next test
    // builds them anew against its own fixture.
    delete CalendarToDoListForm;
    delete CalendarDataForm;
    m = nullptr;
    f.reset();
}

int TestToDoList::insertTask(const QString &subject, int userid, const QString &persons)
{
    QSqlQuery q(f->db());
    // Event type 1024 is the kind the to-do queries count, as the later COUNT check shows; status
    // 0 keeps the row open.
    q.prepare(QStringLiteral("INSERT INTO calendar (event_type, status, subject, userid, persons, "
                             "priority, time_from, time_to, timetype) VALUES "
                             "(1024, 0, ?, ?, ?, 0, '2026-12-14 08:00:00', "
                             "'2026-12-14 16:00:00', 0)"));
    q.addBindValue(subject);
    q.addBindValue(userid);
    q.addBindValue(persons);
    if (!q.exec())
        return 0;
    return q.lastInsertId().toInt();
}

int TestToDoList::status(int id) const
{
    return f->scalar(QStringLiteral("SELECT status FROM calendar WHERE id=%1").arg(id)).toInt();
}

void TestToDoList::equalTextsTickTheirOwnRow()
{
    // Three rows with the same subject show that ticking goes by id and not by text; the third
    // belongs to user 2 and is kept out of the own-tasks list.
    const int first = insertTask(QStringLiteral("Samme tekst"), 1);
    const int second = insertTask(QStringLiteral("Samme tekst"), 1);
    const int others = insertTask(QStringLiteral("Samme tekst"), 2, QStringLiteral("HS"));
    QList<int> ids;
    for (const ToDoLine &line : RefreshToDoLines(*m, false))
        ids << line.id;
    QVERIFY(ids.contains(first) && ids.contains(second) && !ids.contains(others));
    // Only the second row may move to 20; its twin and the foreign row stay at 0.
    QVERIFY(TickToDo(*m, second));
    QCOMPARE(status(second), 20);
    QCOMPARE(status(first), 0);
    QCOMPARE(status(others), 0);
    // The list's filter is back in force.
    QCOMPARE(m->CalendarTable->filterSql(), MyToDoString(false));
}

void TestToDoList::quotesAndAnotherUsersTask()
{
    // Double and single quotes, a backslash and a percent sign must survive the round trip through
    // the list, the row selection and the tick.
    const QString text = QStringLiteral("Sjekk \"måler\" og 'tavle' \\ 50%");
    const int quoted = insertTask(text, 1);
    // Owned by user 3 but names the current user in persons, so it appears only when involved
    // tasks are asked for.
    const int involved = insertTask(QStringLiteral("Hjelpe ØB"), 3, QStringLiteral("IL, HS"));
    const int foreign = insertTask(QStringLiteral("Ikke min"), 2);
    auto lines = [this](bool involvedToo) {
        QStringList texts;
        for (const ToDoLine &line : RefreshToDoLines(*m, involvedToo))
            texts << line.text;
        return texts;
    };
    QVERIFY(lines(false).contains(text));
    QVERIFY(!lines(false).contains(QStringLiteral("Hjelpe ØB")));
    QVERIFY(lines(true).contains(QStringLiteral("Hjelpe ØB")));
    QVERIFY(!lines(true).contains(QStringLiteral("Ikke min")));
    SelectToDoRow(*m, quoted);
    QCOMPARE(m->CalendarTable->fieldByName(QStringLiteral("subject")).asString(), text);
    QVERIFY(TickToDo(*m, quoted));
    QCOMPARE(status(quoted), 20);
    // A task the user neither owns nor is named in is never changed through the page.
    QVERIFY(!TickToDo(*m, foreign));
    QCOMPARE(status(foreign), 0);
    QVERIFY(TickToDo(*m, involved));
    QCOMPARE(status(involved), 20);
}

void TestToDoList::reminderTexts()
{
    // Certificate rows with an expired date, a null usertag and usertag 1, added next to the seed
    // rows; the label still names a seed certificate.
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO certificate (id, certtype, date_expire, usertag) VALUES "
            "(2, 'Truckførerbevis', '2026-12-10', 0), (3, 'Uten merke', '2026-12-20', NULL), "
            "(4, 'Ikke påminn', '2026-12-20', 1)")));
    const CertificateReminder cert = CheckCertificate(*m, m_today);
    QVERIFY(cert.shown);
    QCOMPARE(cert.label, QStringLiteral("FSE-kurs utgår om 16 dager (30.12.2026)"));
    QCOMPARE(cert.text,
             QStringLiteral("Det er 2 sertifikater som snart går ut, eller må fornyes."));

    // With only the seed deviations, the newest is 6 days old and shown in red, while the count of
    // 2 and the oldest at 24 days stay black.
    const DeviationReminder one = CheckDeviation(*m, m_today);
    QVERIFY(one.shown);
    QCOMPARE(one.count, 2);
    QCOMPARE(one.newest, 6);
    QCOMPARE(one.oldest, 24);
    QCOMPARE(one.newestColor, QColor(Qt::red));
    QCOMPARE(one.countColor, QColor(Qt::black));
    QCOMPARE(one.oldestColor, QColor(Qt::black));
    QCOMPARE(one.text,
             QStringLiteral("Det er 2 åpne avvik. Det er 6 dager siden siste "
                            "registrerte avvik. Eldste åpne avvik er 24 dager."));
    // The row with status 5 is not counted and the one with status 0 is: 2 seed rows plus 1 plus
    // the 8 rows built below gives 11, and the status 0 row, 74 days old, becomes the oldest.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO deviations (id, deviationdate, status) VALUES "
                                   "(1, '2026-10-01', 0), (2, '2026-12-01', 5)")));
    QString rows;
    // Builds eight value tuples with ids 10 to 17, with a comma before each but the first.
    for (int i = 0; i < 8; ++i)
        rows += QStringLiteral("%1(%2, '2026-12-05', 1)").arg(i ? ", " : "").arg(10 + i);
    QVERIFY(f->exec(QStringLiteral("INSERT INTO deviations (id, deviationdate, status) VALUES ") +
                    rows));
    const DeviationReminder many = CheckDeviation(*m, m_today);
    QCOMPARE(many.count, 11);
    QCOMPARE(many.newest, 6);
    QCOMPARE(many.oldest, 74);
    QCOMPARE(many.countColor, QColor(Qt::red));
    QCOMPARE(many.oldestColor, QColor(Qt::red));

    QVERIFY(f->exec(QStringLiteral("DELETE FROM orders")));
    // Row 4 is done and row 5 belongs to user 2 without naming the user, so 3 orders count; row 2
    // counts through its persons list. The oldest counted one is 10 days old, so row 5's older
    // date is never used.
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO orders (id, ordernumber, status, userid, persons, orderdate) VALUES "
            "(1, 1, 'Pågående', 1, '', '2026-12-04'), (2, 2, 'Ikke startet', 2, 'IL, HS', "
            "'2026-12-10'), (3, 3, 'Venter på kontroll', 1, '', '2026-12-12'), "
            "(4, 4, 'Ferdig', 1, '', '2026-01-01'), (5, 5, 'Pågående', 2, 'ØB', '2026-01-01')")));
    const OpenReminder orders = CheckOrder(*m, m_today);
    QVERIFY(orders.shown);
    QCOMPARE(orders.text,
             QStringLiteral("Du har totalt 3 åpne ordrer.  Det er 1 pågående "
                            "ordrer. 1 ordrer er ikke startet. 1 ordrer venter på "
                            "kontroll. Eldste ordre er 10 dager gammel."));
    QVERIFY(f->exec(QStringLiteral("DELETE FROM po")));
    // Rows 3 (user 2) and 4 (fully received) drop out, which leaves 2; only row 1 is still
    // ordered, and at 13 days it is the oldest.
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO po (id, ordernumber, status, userid, orderdate) VALUES "
            "(1, 1, 'Bestilt', 1, '2026-12-01'), (2, 2, 'Delvis mottatt', 1, '2026-12-10'), "
            "(3, 3, 'Bestilt', 2, '2026-11-01'), (4, 4, 'Alt mottatt', 1, '2026-11-01')")));
    const OpenReminder po = CheckPO(*m, m_today);
    QVERIFY(po.shown);
    QCOMPARE(po.text,
             QStringLiteral("Du har 2 innkjøp som ikke er mottatt. Det er 1 innkjøp "
                            "som ikke er ordrebekreftet. Eldste innkjøp er 13 dager "
                            "gammelt."));
}

void TestToDoList::emptyReminders()
{
    // Empties every reminder source so that each check meets zero rows.
    for (const char *table : {"certificate", "deviations", "orders", "po"})
        QVERIFY(f->exec(QStringLiteral("DELETE FROM ") + QLatin1String(table)));
    QVERIFY(!CheckCertificate(*m, m_today).shown);
    QVERIFY(!CheckDeviation(*m, m_today).shown);
    const OpenReminder orders = CheckOrder(*m, m_today);
    QVERIFY(!orders.shown);
    // The order text is still built when nothing is open, with an age of 0 days, but it is not
    // shown.
    QCOMPARE(orders.text,
             QStringLiteral("Du har totalt 0 åpne ordrer.  Eldste ordre er 0 dager gammel."));
    const OpenReminder po = CheckPO(*m, m_today);
    QVERIFY(!po.shown);
    QCOMPARE(po.text, QStringLiteral("Du har 0 innkjøp som ikke er mottatt."));
}

void TestToDoList::pageShowsTasksEntriesAndReminders()
{
    auto *page = EnsureCalendarToDoListForm();
    page->setToday(m_today);
    page->show();
    // The period runs over seven days starting at the fixed today.
    QCOMPARE(PeriodFrom, QStringLiteral("2026.12.14"));
    QCOMPARE(PeriodTo, QStringLiteral("2026.12.20"));
    QStringList tasks;
    for (int i = 0; i < page->ToDoList->count(); ++i)
        tasks << page->ToDoList->item(i)->text();
    QCOMPARE(tasks,
             QStringList({"Bestille sikringer til Åsane Borettslag",
                          "Ringe Fjellheim Bygg om tilbudet",
                          "Kontrollere \"varsel\" om el-tilsyn; svare innen fredag"}));
    // The first row is selected, while LastToDoIndex stays at -1 since no row has been remembered
    // yet.
    QCOMPARE(page->ToDoList->currentRow(), 0);
    QCOMPARE(page->LastToDoIndex, -1);
    QCOMPARE(page->CalendarList->count(), 2);
    QCOMPARE(page->CalendarList->item(0)->text(),
             QStringLiteral("15.12.2026 09:00-10:30  Planleggingsmøte, uke 51"));
    QCOMPARE(page->CalendarList->item(1)->text(),
             QStringLiteral("17.12.2026 13:00-14:00  Befaring hos Bakeriet på Torget"));
    // The panels are visible because the seed data holds certificates and deviations, the same
    // ones used in reminderTexts.
    QVERIFY(!page->CertificatePanel->isHidden());
    QCOMPARE(page->CertificateLabel->text(),
             QStringLiteral("FSE-kurs utgår om 16 dager (30.12.2026)"));
    QVERIFY(!page->DeviationPanel->isHidden());
    QCOMPARE(page->DeviationDays->text(), QStringLiteral("6"));
    QCOMPARE(page->DeviationDays->palette().color(QPalette::WindowText), QColor(Qt::red));
    QCOMPARE(page->DeviationCount->palette().color(QPalette::WindowText), QColor(Qt::black));
    // The involved box shows the setting and brings in the tasks naming the user.
    QVERIFY(!page->InvolvedBox->isChecked());
    // Owned by user 2 but names the user in persons, so it stays hidden until the involved box is
    // turned on.
    const int involved = insertTask(QStringLiteral("Bistå IL"), 2, QStringLiteral("HS"));
    QVERIFY(involved > 0);
    page->InvolvedBox->click();
    // Clicking the box both stores the setting and refreshes the list with the involved task.
    QVERIFY(RegReadBool(QStringLiteral("ShowInvolvedInToDo")));
    QVERIFY(!page->ToDoList->findItems(QStringLiteral("Bistå IL"), Qt::MatchExactly).isEmpty());
    // Opening a task shows the entry card on that row.
    for (int i = 0; i < page->ToDoList->count(); ++i) {
        // Each list item carries its calendar id under Qt::UserRole; 902 is a seed task.
        if (page->ToDoList->item(i)->data(Qt::UserRole).toInt() == 902)
            page->ToDoList->setCurrentRow(i);
    }
    page->OpenToDo();
    QVERIFY(CalendarDataForm && CalendarDataForm->isVisible());
    // Opening moves the calendar table to the opened row.
    QCOMPARE(m->CalendarTable->fieldByName(QStringLiteral("id")).asInteger(), 902);
}

void TestToDoList::tickingAndAddingOnThePage()
{
    auto *page = EnsureCalendarToDoListForm();
    page->setToday(m_today);
    page->show();
    const int before = page->ToDoList->count();
    // On the seed data the second row holds task 902.
    QListWidgetItem *item = page->ToDoList->item(1);
    QCOMPARE(item->data(Qt::UserRole).toInt(), 902);
    item->setCheckState(Qt::Checked);
    // QTRY_COMPARE waits until the list has refreshed after the check-state change and the row has
    // gone.
    QTRY_COMPARE(page->ToDoList->count(), before - 1);
    QCOMPARE(status(902), 20);

    // The fixture's prompt answers the input dialog that NewToDoClick opens.
    f->prompt().inputAnswers = {QStringLiteral("Hente stige på lageret")};
    page->NewToDoClick();
    QCOMPARE(page->ToDoList->count(), before);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM calendar WHERE event_type=1024 "
                                      "AND userid=1 AND subject='Hente stige på lageret'"))
                     .toInt(),
             1);
    const int rows = f->scalar(QStringLiteral("SELECT COUNT(*) FROM calendar")).toInt();
    // An empty answer must add no row at all, so the table count is compared before and after.
    f->prompt().inputAnswers = {QString()};
    page->NewToDoClick();
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM calendar")).toInt(), rows);
}

QTEST_MAIN(TestToDoList)
#include "tst_todolist.moc"
