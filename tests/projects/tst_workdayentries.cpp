/*
 * Drives the calendar card and the work-setup window through their widgets against the test
 * database from DataModuleFixture, then checks what reached the calendar table and the settings
 * store. Each test gets a fresh fixture in init, which writes known work-day hours and opens the
 * calendar table filtered to ids above 900. cleanup deletes the global forms before the fixture
 * goes, since they are bound to its module. Data rows choose between a new entry made from the
 * calendar list and an existing entry located by id. The fixture's prompt is scripted, so the
 * questions asked and the messages shown can be compared as plain lists.
 */
#include "DataModuleFixture.h"
#include "ScriptedPrompt.h"
#include "TestDatabase.h"
#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/CardParts.h"
#include "platform/Dataset.h"
#include "platform/IniFile.h"
#include "platform/ui/DbControls.h"
#include "projects/ui/CalendarData.h"
#include "projects/ui/CalendarList.h"
#include "projects/ui/CalendarRegData.h"
#include "projects/ui/WorkSetup.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QToolButton>
#include <QtTest>

// The work day as the calendar keeps it: an entry for the whole day is stored as dates, and
// the work settings are written when the window stays open to put the work day in.
class TestWorkdayEntries : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void allDayEntryStoredAsDates_data();
    void allDayEntryStoredAsDates();
    void workSettingsWrittenWhenKeptOpen_data();
    void workSettingsWrittenWhenKeptOpen();

private:
    // Makes the card the active window and focuses the box before clicking, so the key events
    // reach it. Ctrl+A selects what the box holds, so the typed text replaces the proposed date,
    // and Return ends the edit.
    void typeDate(TCalendarDataForm *card, QWidget *box, const QString &text);
    // Rebuilt by init for every test row and released by cleanup; m points into it and is only
    // valid between the two.
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

void TestWorkdayEntries::init()
{
    f = std::make_unique<DataModuleFixture>();
    // Stops the test with the fixture's own error text when the database could not be set up.
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // Written before any window opens, so the setup window in workSettingsWrittenWhenKeptOpen
    // shows 07:00 in its start field.
    RegWriteString(QStringLiteral("Arbeid_ArbeidstidStart"), QStringLiteral("07:00"));
    RegWriteString(QStringLiteral("Arbeid_ArbeidstidSlutt"), QStringLiteral("15:30"));
    // Only ids above 900 are loaded, the range that holds entry 905 used by the last data row.
    m->CalendarTable->setFilterSql(QStringLiteral("id>900"));
    m->CalendarTable->setOrderFields(QStringLiteral("id"));
    m->TableOpen(m->CalendarTable, false, false);
    QVERIFY(m->CalendarTable->isActive());
}

void TestWorkdayEntries::cleanup()
{
    // The forms go before the fixture because they are bound to its module; deleting a null
    // pointer does nothing, so tests that never opened a form are covered too.
    delete CalendarDataForm;
    delete CalendarListForm;
    delete CalendarRegDataForm;
    delete WorkSetupForm;
    // Cleared before the reset, so no pointer into the freed module is left behind.
    m = nullptr;
    f.reset();
}

void TestWorkdayEntries::typeDate(TCalendarDataForm *card, QWidget *box, const QString &text)
{
    QApplication::setActiveWindow(card);
    box->setFocus();
    QTest::mouseClick(box, Qt::LeftButton);
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

void TestWorkdayEntries::allDayEntryStoredAsDates_data()
{
    QTest::addColumn<int>("entry"); // 0: "Ny" in the calendar list
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QDate>("fromDate");
    QTest::addColumn<QDate>("toDate");
    // The first row keeps the dates the card proposes, which the test expects to be today, so the
    // expected values are computed at run time.
    const QDate today = QDate::currentDate();
    QTest::newRow("new, dates as proposed") << 0 << ""
                                            << "" << today << today;
    QTest::newRow("new, the start typed") << 0 << "23.12.2026"
                                          << "" << QDate(2026, 12, 23) << QDate(2026, 12, 23);
    QTest::newRow("new, both typed") << 0 << "23.12.2026"
                                     << "27.12.2026" << QDate(2026, 12, 23) << QDate(2026, 12, 27);
    // For an existing entry the expected dates are left invalid here and read from its row in the
    // test itself.
    QTest::newRow("an entry with times") << 905 << ""
                                         << "" << QDate() << QDate();
}

// "Full dag" ticked, the dates typed or left, "Lagre": the start and the end at 00:00.
void TestWorkdayEntries::allDayEntryStoredAsDates()
{
    QFETCH(int, entry);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QDate, fromDate);
    QFETCH(QDate, toDate);
    // Entry 0 opens a new card from the calendar list; any other value moves the table to that id
    // and opens the card on that row.
    if (entry == 0) {
        ShowCalendarList();
        CalendarListForm->ShowCard(true);
    } else {
        QVERIFY(m->CalendarTable->locate(QStringLiteral("id"), entry));
        // The expected dates are the ones already stored: ticking the whole-day box must keep the
        // days and only set both times to 00:00.
        fromDate = m->CalendarTable->fieldByName(QStringLiteral("time_from")).asDateTime().date();
        toDate = m->CalendarTable->fieldByName(QStringLiteral("time_to")).asDateTime().date();
        // Precondition: the end must carry a real time, or the final check at 00:00 would pass
        // without the card doing anything.
        QVERIFY(m->CalendarTable->fieldByName(QStringLiteral("time_to")).asDateTime().time() !=
                QTime(0, 0));
        ShowCalendarData();
    }
    TCalendarDataForm *card = CalendarDataForm;
    QVERIFY(card && card->isVisible());
    // Clicked rather than set with setChecked, so the box's own click handling runs as it would
    // for a user.
    QTest::mouseClick(card->AllDayBox, Qt::LeftButton);
    QVERIFY(card->AllDayBox->isChecked());
    // An empty text leaves the proposed date as it is.
    if (!from.isEmpty())
        typeDate(card, card->findChild<QWidget *>(QStringLiteral("FromDate")), from);
    if (!to.isEmpty())
        typeDate(card, card->findChild<QWidget *>(QStringLiteral("ToDate")), to);
    card->MainPanel->saveButton()->click();
    // A refused save would show a message and leave the table in edit, so both must be absent.
    QCOMPARE(f->prompt().messages, QStringList());
    QVERIFY(!m->CalendarTable->isEditing());
    // For a new entry the highest id in the table is the row just saved.
    const int id =
            entry ? entry : f->scalar(QStringLiteral("SELECT MAX(id) FROM calendar")).toInt();
    // CONCAT renders the flag and both datetimes as one text; the "both typed" row, for example,
    // expects "1 2026-12-23 00:00:00 2026-12-27 00:00:00".
    QCOMPARE(f->scalar(QStringLiteral("SELECT CONCAT(allday, ' ', time_from, ' ', time_to) FROM "
                                      "calendar WHERE id=%1")
                               .arg(id))
                     .toString(),
             QStringLiteral("1 %1 00:00:00 %2 00:00:00")
                     .arg(fromDate.toString(Qt::ISODate), toDate.toString(Qt::ISODate)));
}

void TestWorkdayEntries::workSettingsWrittenWhenKeptOpen_data()
{
    // The scripted reply to the single question asked on closing; true keeps the window open.
    QTest::addColumn<bool>("answer");
    QTest::newRow("Ja: kept open") << true;
    QTest::newRow("Nei: closed") << false;
}

// The work-day start emptied, another hour price typed, the caption's close picture: the keys
// are written at once, whether the window stays open for the work day or closes.
void TestWorkdayEntries::workSettingsWrittenWhenKeptOpen()
{
    QFETCH(bool, answer);
    // A known starting price, so the typed 980 is a real change.
    RegWriteString(QStringLiteral("Arbeid_Timepris"), QStringLiteral("750"));
    auto *w = new TWorkSetupForm;
    w->show();
    QApplication::setActiveWindow(w);
    // Texts maps setting keys to their line edits; a null value means the window has no field for
    // that key.
    QLineEdit *start = w->Texts.value(QStringLiteral("Arbeid_ArbeidstidStart"));
    QLineEdit *price = w->Texts.value(QStringLiteral("Arbeid_Timepris"));
    QVERIFY(start && price);
    QCOMPARE(start->text(), QStringLiteral("07:00"));
    start->setFocus();
    // Ctrl+A then Delete empties the start field, which makes closing ask about the work day.
    QTest::keyClick(start, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(start, Qt::Key_Delete);
    price->setFocus();
    QTest::keyClick(price, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(price, QStringLiteral("980"));
    // Queued before the click, because the question is asked during the close.
    f->prompt().yesNoAnswers = {answer};
    // The close picture of the caption panel, found by its object name.
    auto *close = w->MainPanel->findChild<QToolButton *>(QStringLiteral("CloseButton"));
    QVERIFY(close);
    QTest::mouseClick(close, Qt::LeftButton);
    QCOMPARE(f->prompt().questions,
             QStringList {QStringLiteral("Arbeidstid er ikke innlagt, legge det inn nå ?")});
    // The window stays visible only when the answer was yes.
    QCOMPARE(w->isVisible(), answer);
    // Both keys are written whichever answer is given: the new price and the emptied start.
    QCOMPARE(RegReadString(QStringLiteral("Arbeid_Timepris")), QStringLiteral("980"));
    QCOMPARE(RegReadString(QStringLiteral("Arbeid_ArbeidstidStart")), QString());
    // And in the settings file, as the program would find it after a crash.
    IniFile file;
    // Read from the file itself rather than through RegReadString, so the value is shown to have
    // reached the disk.
    QVERIFY(file.load(SettingsIniPath));
    QCOMPARE(file.value(QStringLiteral("STANDARD"), QStringLiteral("Arbeid_Timepris")),
             QStringLiteral("980"));
    // w was made here with new and has no parent, so the test deletes it.
    delete w;
}

QTEST_MAIN(TestWorkdayEntries)
#include "tst_workdayentries.moc"
