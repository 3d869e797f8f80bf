/*
 * Drives the calendar entry card and the calendar list on the seed business through a fresh
 * DataModuleFixture for each test. init opens the calendar table on the rows above id 900 in id
 * order, and cleanup deletes every calendar form the tests may have shown before the fixture is
 * dropped. Cards are reached either by locating a row and showing the card (openCard) or through
 * the list's "Ny" (newEntryCard). Keys go in through typeInto. Results are read back from the
 * table's fields, from SQL on the database, and from the messages and captions the fixture's
 * prompt records.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "platform/Dataset.h"
#include "platform/ui/DbControls.h"
#include "projects/ui/CalendarData.h"
#include "projects/ui/CalendarList.h"
#include "projects/ui/CalendarPopup.h"
#include "projects/ui/CalendarRegData.h"
#include "projects/ui/CalendarRegList.h"
#include "projects/ui/CalendarTodoList.h"
#include "trade/ui/TradeCard.h"

#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// The calendar entry card and the calendar list on the seed business (entries 904, 905).
class TestCalendarWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void kindsByListPosition_data();
    void kindsByListPosition();
    void projectHoursLeaveTheListAlone();
    void endBeforeStartMovesToTheStart();
    void laterStartTakesTheEndAlong();
    void allDayStoresDates();
    void saveAndCancelThroughTheRegistrationCard();
    void listFiltersAndSorting();
    void exportToAFolderThatCannotBeWritten();
    void typedDatesAreStored_data();
    void typedDatesAreStored();
    void impossibleDateIsRefused_data();
    void impossibleDateIsRefused();
    void newRefusedOpensNoCard_data();
    void newRefusedOpensNoCard();

private:
    // "Ny" in the calendar list: the card on a new entry.
    TCalendarDataForm *newEntryCard();
    // Ctrl+A and the text key by key into the card's box, then how the user goes on: "Enter",
    // "Tab" (the next field) or nothing (straight to "Lagre").
    void typeInto(TCalendarDataForm *card, const char *box, const QString &text,
                  const QString &then);
    // The highest calendar id in the database; taken before and after a save, a larger value shows
    // that a new row was stored and names it.
    int newestEntry();
    TCalendarDataForm *openCard(int id);
    // Owns the test database and the data module for one test; rebuilt in init and dropped in
    // cleanup.
    std::unique_ptr<DataModuleFixture> f;
    // Borrowed from the fixture, so it is cleared before the fixture is reset.
    TDatabaseModule *m = nullptr;
};

void TestCalendarWindows::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // Only rows above 900 are read, which takes in the seed entries 904 and 905; ordering by id
    // keeps their positions the same in every test.
    m->CalendarTable->setFilterSql(QStringLiteral("id>900"));
    m->CalendarTable->setOrderFields(QStringLiteral("id"));
    m->TableOpen(m->CalendarTable, false, false);
    QVERIFY(m->CalendarTable->isActive());
}

void TestCalendarWindows::cleanup()
{
    // The forms are globals shown by the Show and Ensure functions. Deleting them lets the next
    // test build new ones on its own fixture, and deleting a null pointer does nothing, so forms a
    // test never opened need no check.
    delete CalendarDataForm;
    delete CalendarListForm;
    delete CalendarRegDataForm;
    delete CalendarRegListForm;
    delete CalendarToDoListForm;
    m = nullptr;
    f.reset();
}

TCalendarDataForm *TestCalendarWindows::openCard(int id)
{
    // A missing id returns null, so the test's QVERIFY(card) fails rather than showing the card on
    // whatever row the table stood on.
    if (!m->CalendarTable->locate(QStringLiteral("id"), id))
        return nullptr;
    // The card shows the table's current row, so the locate has to come first.
    ShowCalendarData();
    return CalendarDataForm;
}

void TestCalendarWindows::kindsByListPosition_data()
{
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("stored");
    QTest::addColumn<bool>("projectPanel");
    QTest::addColumn<bool>("contactPanel");
    // Each row gives a caption in the kind list, the event_type value choosing it must store, and
    // which of the two panels it shows: only "Møte" shows the contact panel, and only
    // "Prosjektoppføring" shows the project panel.
    QTest::newRow("Oppgave") << "Oppgave" << 1024 << false << false;
    QTest::newRow("Helligdag") << "Helligdag" << 32 << false << false;
    QTest::newRow("Arrangement") << "Arrangement" << 2048 << false << false;
    QTest::newRow("Møte") << "Møte" << 2 << false << true;
    QTest::newRow("Prosjektoppføring") << "Prosjektoppføring" << 1028 << true << false;
    QTest::newRow("Kalender") << "Kalender" << 0 << false << false;
}

void TestCalendarWindows::kindsByListPosition()
{
    QFETCH(QString, caption);
    QFETCH(int, stored);
    QFETCH(bool, projectPanel);
    QFETCH(bool, contactPanel);
    TCalendarDataForm *card = openCard(905);
    QVERIFY(card && card->isVisible());
    QCOMPARE(card->windowTitle(), QStringLiteral("Kalenderdata [905]"));
    // The list holds 12 kinds, while the rows here cover six of them.
    QCOMPARE(card->EventTypeCombo->count(), 12);
    const int position = card->EventTypeCombo->findText(caption);
    QVERIFY(position >= 0);
    // Called with the list position, as the combo's choice would call it; it must put the row into
    // edit and write the stored value.
    card->EventTypeChosen(position);
    QVERIFY(m->CalendarTable->isEditing());
    QCOMPARE(m->CalendarTable->fieldByName(QStringLiteral("event_type")).asInteger(), stored);
    QCOMPARE(card->ProjectPanel->isVisible(), projectPanel);
    QCOMPARE(card->ContactPanel->isVisible(), contactPanel);
    QCOMPARE(card->EventTypeCombo->currentIndex(), position);
}

void TestCalendarWindows::projectHoursLeaveTheListAlone()
{
    TCalendarDataForm *card = openCard(904); // a meeting: the contact panel
    QVERIFY(card);
    QCOMPARE(card->EventTypeCombo->currentText(), QStringLiteral("Møte"));
    QVERIFY(card->ContactPanel->isVisible());
    QVERIFY(m->CalendarTable->edit());
    // A value written straight into the field, not chosen in the list. The panels follow the
    // stored value and hide, while the list keeps showing "Møte".
    m->CalendarTable->fieldByName(QStringLiteral("event_type")).setAsInteger(4);
    QCOMPARE(card->EventTypeCombo->currentText(), QStringLiteral("Møte"));
    QVERIFY(!card->ContactPanel->isVisible());
    QVERIFY(!card->ProjectPanel->isVisible());
}

void TestCalendarWindows::endBeforeStartMovesToTheStart()
{
    TCalendarDataForm *card = openCard(905); // 17.12.2026 13:00-14:00
    QVERIFY(card);
    QCOMPARE(card->FromClock->text(), QStringLiteral("13:00"));
    QCOMPARE(card->ToClock->text(), QStringLiteral("14:00"));
    // 11:15 is before the 13:00 start, so on leaving the end clock time_to becomes the start,
    // 17.12.2026 13:00, and the clock text is rewritten to match. ClockExit is called with false
    // after the end clock is changed and with true after the start clock.
    card->ToClock->setText(QStringLiteral("11:15"));
    card->ClockExit(false);
    const QDateTime start(QDate(2026, 12, 17), QTime(13, 0));
    QCOMPARE(m->CalendarTable->fieldByName(QStringLiteral("time_to")).asDateTime(), start);
    QCOMPARE(card->ToClock->text(), QStringLiteral("13:00"));
    // A clock text that is no time stores nothing and says so.
    card->FromClock->setText(QStringLiteral("27:00"));
    // 27 is no hour, so the message is recorded and time_from keeps 13:00.
    card->ClockExit(true);
    QCOMPARE(f->prompt().messages.last(), QStringLiteral("'27:00' er ikke et gyldig klokkeslett."));
    QCOMPARE(m->CalendarTable->fieldByName(QStringLiteral("time_from")).asDateTime(), start);
}

// An entry put on a later day by its start keeps its length: the end is not pulled back to
// the start, so a day's work moved to tomorrow is still a day's work.
void TestCalendarWindows::laterStartTakesTheEndAlong()
{
    TCalendarDataForm *card = openCard(905); // 17.12.2026 13:00-14:00
    QVERIFY(card);
    // Typed over the stored date: the first key puts the row into edit and is kept.
    typeInto(card, "FromDate", QStringLiteral("18.12.2026"), QStringLiteral("Enter"));
    QCOMPARE(m->CalendarTable->fieldByName(QStringLiteral("time_from")).asDateTime(),
             QDateTime(QDate(2026, 12, 18), QTime(13, 0)));
    QCOMPARE(m->CalendarTable->fieldByName(QStringLiteral("time_to")).asDateTime(),
             QDateTime(QDate(2026, 12, 18), QTime(14, 0)));
    QCOMPARE(card->ToDate->text(), QStringLiteral("18.12.2026"));
    QCOMPARE(card->ToClock->text(), QStringLiteral("14:00"));
    // A start moved within the entry leaves the end where it was.
    card->FromClock->setText(QStringLiteral("13:30"));
    card->ClockExit(true);
    QCOMPARE(m->CalendarTable->fieldByName(QStringLiteral("time_to")).asDateTime(),
             QDateTime(QDate(2026, 12, 18), QTime(14, 0)));
    // Drops the edits instead of storing them.
    m->CalendarTable->cancel();
}

void TestCalendarWindows::allDayStoresDates()
{
    TCalendarDataForm *card = openCard(905);
    QVERIFY(card);
    QVERIFY(card->FromClock->isVisible());
    // The click writes allday=1 and hides both clock boxes, which leaves only the dates.
    card->AllDayBox->click();
    QCOMPARE(m->CalendarTable->fieldByName(QStringLiteral("allday")).asInteger(), 1);
    QVERIFY(!card->FromClock->isVisible());
    QVERIFY(!card->ToClock->isVisible());
    typeInto(card, "FromDate", QStringLiteral("18.12.2026"), QStringLiteral("Tab"));
    typeInto(card, "ToDate", QStringLiteral("19.12.2026"), QStringLiteral("Tab"));
    // With no clocks, each typed date is stored at midnight.
    QCOMPARE(m->CalendarTable->fieldByName(QStringLiteral("time_from")).asDateTime(),
             QDateTime(QDate(2026, 12, 18), QTime(0, 0)));
    QCOMPARE(m->CalendarTable->fieldByName(QStringLiteral("time_to")).asDateTime(),
             QDateTime(QDate(2026, 12, 19), QTime(0, 0)));
}

void TestCalendarWindows::saveAndCancelThroughTheRegistrationCard()
{
    TCalendarDataForm *card = openCard(905);
    QVERIFY(card);
    // The save button shows only while the row is being edited; it appears as soon as a field
    // changes.
    QVERIFY(!card->MainPanel->saveButton()->isVisible());
    QVERIFY(m->CalendarTable->edit());
    m->CalendarTable->fieldByName(QStringLiteral("location"))
            .setAsString(QStringLiteral("Torget 5"));
    QVERIFY(card->MainPanel->saveButton()->isVisible());
    card->Lagre1Click();
    QVERIFY(!m->CalendarTable->isEditing());
    // Read from the database, not the dataset, so the post is shown to have reached the table; the
    // card stays open after a save.
    QCOMPARE(f->scalar(QStringLiteral("SELECT location FROM calendar WHERE id=905")).toString(),
             QStringLiteral("Torget 5"));
    QVERIFY(card->isVisible());
    // A new row cancelled closes the card.
    QVERIFY(m->CalendarTable->insert());
    card->CancelClick();
    QVERIFY(!m->CalendarTable->isEditing());
    QVERIFY(!card->isVisible());
}

void TestCalendarWindows::listFiltersAndSorting()
{
    // These globals are read when the list is shown, setting its buttons and its filter.
    CalendarShowToDo = false;
    CalendarShowHours = false;
    CalendarStatusFilter = true;
    CalendarReadFilter = false;
    CalendarUserFilter = true;
    CalendarOnlyMine = true;
    ShowCalendarList();
    TCalendarListForm *list = CalendarListForm;
    QVERIFY(list && list->isVisible());
    QVERIFY(list->MineButton->isChecked());
    QVERIFY(list->IkkeUtfortButton->isChecked());
    QVERIFY(m->CalendarTable->filterSql().contains(QStringLiteral("userid=1")));
    QCOMPARE(m->CalendarTable->recordCount(), 2); // the meeting and the appointment
    list->AlleButton->click();
    QVERIFY(!CalendarOnlyMine);
    QVERIFY(!m->CalendarTable->filterSql().contains(QStringLiteral("userid=1")));
    // The first click turns on the status condition for done entries and releases "Ikke utført";
    // the second click takes the status condition away.
    list->FerdigButton->click();
    QVERIFY(CalendarShowDone && CalendarStatusFilter);
    QVERIFY(!list->IkkeUtfortButton->isChecked());
    QVERIFY(m->CalendarTable->filterSql().contains(QStringLiteral("status=20")));
    list->FerdigButton->click(); // up: no status condition
    QVERIFY(!CalendarStatusFilter);
    // The title clicked picks the order: column 1 orders by userid and column 2 by subject.
    list->GridTitleClick(1);
    QCOMPARE(m->CalendarTable->orderFields(), QStringLiteral("userid"));
    list->GridTitleClick(2);
    QCOMPARE(m->CalendarTable->orderFields(), QStringLiteral("subject"));
}

void TestCalendarWindows::exportToAFolderThatCannotBeWritten()
{
    ShowCalendarList();
    QTemporaryDir dir;
    // A plain file named "fil" means "fil/HS.ics" has a file where its folder should be, so the
    // export cannot create it; the directory and its contents go when dir goes out of scope.
    QFile plain(dir.filePath(QStringLiteral("fil")));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString file = dir.filePath(QStringLiteral("fil/HS.ics"));
    // The failure is shown as a message that starts with the text and the path, under the caption
    // "FEIL".
    CalendarListForm->ExportTo(file);
    QVERIFY(!f->prompt().messages.isEmpty());
    QVERIFY(f->prompt().messages.last().startsWith(
            QStringLiteral("Feil under oppretting av ny fil: ") + file));
    QCOMPARE(f->prompt().captions.last(), QStringLiteral("FEIL"));
    const QString good = dir.filePath(QStringLiteral("HS.ics"));
    // The same export into the directory itself writes the file, so the failure above came from
    // the path alone.
    CalendarListForm->ExportTo(good);
    QVERIFY(QFile::exists(good));
}

TCalendarDataForm *TestCalendarWindows::newEntryCard()
{
    ShowCalendarList();
    // true asks the list for the card on a new entry; null is returned when no visible card
    // results.
    CalendarListForm->ShowCard(true);
    return CalendarDataForm && CalendarDataForm->isVisible() ? CalendarDataForm : nullptr;
}

void TestCalendarWindows::typeInto(TCalendarDataForm *card, const char *box, const QString &text,
                                   const QString &then)
{
    // Found as a plain widget: the keys go where the user's would, whatever the box is made of.
    auto *widget = card->findChild<QWidget *>(QString::fromLatin1(box));
    // Every key below goes to this widget, so a wrong name stops the test here.
    QVERIFY(widget);
    // Focus reaches a widget only in the active window, so the card is made active first.
    QApplication::setActiveWindow(card);
    widget->setFocus();
    // Ctrl+A after the click selects what the box holds, so the typed text replaces it instead of
    // being added to it.
    QTest::mouseClick(widget, Qt::LeftButton);
    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(widget, text);
    // "Tab" moves the focus to the subject box rather than pressing the key, so the date box is
    // left the way focus leaves it. Any other value, "Lagre" here, keeps the focus in the box, so
    // the save click is what ends the edit.
    if (then == QLatin1String("Enter"))
        QTest::keyClick(widget, Qt::Key_Return);
    else if (then == QLatin1String("Tab"))
        card->SubjectEdit->setFocus();
}

int TestCalendarWindows::newestEntry()
{
    return f->scalar(QStringLiteral("SELECT MAX(id) FROM calendar")).toInt();
}

void TestCalendarWindows::typedDatesAreStored_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("then");
    QTest::addColumn<QDate>("stored");
    // Every typed form must give the same date. For example "24.06.31" and "24062031" both store
    // 24.06.2031, and "050231" stores 05.02.2031.
    const QDate midsummer(2031, 6, 24);
    // Each of the three main forms is tried with each way of going on: the save button, Enter, and
    // leaving the box.
    for (const char *then : {"Lagre", "Enter", "Tab"}) {
        QTest::addRow("dd.mm.yyyy, %s", then) << "FromDate"
                                              << "24.06.2031" << then << midsummer;
        QTest::addRow("ddmmyyyy, %s", then) << "FromDate"
                                            << "24062031" << then << midsummer;
        QTest::addRow("dd.mm.yy, %s", then) << "FromDate"
                                            << "24.06.31" << then << midsummer;
    }
    QTest::newRow("d.m.yyyy") << "FromDate"
                              << "5.2.2031"
                              << "Lagre" << QDate(2031, 2, 5);
    QTest::newRow("ddmmyy") << "FromDate"
                            << "050231"
                            << "Tab" << QDate(2031, 2, 5);
    QTest::newRow("end date") << "ToDate"
                              << "24.06.2031"
                              << "Lagre" << midsummer;
    QTest::newRow("end date, ddmmyy") << "ToDate"
                                      << "240631"
                                      << "Enter" << midsummer;
}

// "Kalender", "Ny": a date typed into "Fra:" or "Til:" as users type dates is the date the
// entry is stored on, at the time the clock field shows.
void TestCalendarWindows::typedDatesAreStored()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, then);
    QFETCH(QDate, stored);
    const int before = newestEntry();
    TCalendarDataForm *card = newEntryCard();
    QVERIFY(card);
    const bool from = box == QLatin1String("FromDate");
    // The clock text is read before typing; the saved time must equal it, so typing a date leaves
    // the time of day alone.
    const QString clock = (from ? card->FromClock : card->ToClock)->text();
    typeInto(card, qPrintable(box), typed, then);
    // With "Lagre" the box is never left before the save, so only Enter and Tab are expected to
    // rewrite the text as dd.MM.yyyy.
    if (then != QLatin1String("Lagre"))
        QCOMPARE(card->findChild<QWidget *>(box)->property("text").toString(),
                 stored.toString(QStringLiteral("dd.MM.yyyy")));
    card->MainPanel->saveButton()->click();
    // An empty message list means the save refused nothing.
    QCOMPARE(f->prompt().messages, QStringList());
    QVERIFY(!m->CalendarTable->isEditing());
    const int id = newestEntry();
    QVERIFY(id > before);
    const QDateTime saved =
            f->scalar(QStringLiteral("SELECT %1 FROM calendar WHERE id=%2")
                              .arg(from ? QStringLiteral("time_from") : QStringLiteral("time_to"))
                              .arg(id))
                    .toDateTime();
    // The column read is time_from for "Fra:" and time_to for "Til:".
    QCOMPARE(saved.date(), stored);
    QCOMPARE(saved.time().toString(QStringLiteral("HH:mm")), clock);
}

void TestCalendarWindows::impossibleDateIsRefused_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("then");
    QTest::addColumn<QStringList>("messages");
    // Each message takes the focus as a message box does.
    QTest::addColumn<bool>("boxTakesFocus");
    // 31.02 does not exist; the text repeats what was typed.
    const QString refused = QStringLiteral("'31.02.2031' er ikke en gyldig dato.");
    // The save names the field.
    auto notSaved = [](const QString &refusal) -> QString {
        // For example, notSaved(refused) gives "Fra: '31.02.2031' er ikke en gyldig dato. Posten
        // er ikke lagret."
        return QStringLiteral("Fra: ") + refusal + QStringLiteral(" Posten er ikke lagret.");
    };
    QTest::newRow("no such day, Lagre") << "31.02.2031"
                                        << "Lagre" << QStringList {notSaved(refused)} << false;
    QTest::newRow("no such day, Lagre, the box taking the focus")
            << "31.02.2031"
            << "Lagre" << QStringList {notSaved(refused)} << true;
    // Told as the box is left; the save it stops does not tell it again.
    QTest::newRow("no such day, Enter") << "31.02.2031"
                                        << "Enter" << QStringList {refused} << false;
    QTest::newRow("no such day, Tab") << "31.02.2031"
                                      << "Tab" << QStringList {refused} << false;
    const QString threeDigits = QStringLiteral("'24.06.203' er ikke en gyldig dato.");
    // A three-digit year and a date with no year are both refused, the first at the save and the
    // second on leaving the box.
    QTest::newRow("three-digit year") << "24.06.203"
                                      << "Lagre" << QStringList {notSaved(threeDigits)} << false;
    const QString noYear = QStringLiteral("'24.06' er ikke en gyldig dato.");
    QTest::newRow("no year") << "24.06"
                             << "Tab" << QStringList {noYear} << false;
}

// A date that does not exist is refused in the card in one box, and nothing is stored: not
// the entry on the date it had before. The box stays marked until the date is put right.
void TestCalendarWindows::impossibleDateIsRefused()
{
    QFETCH(QString, typed);
    QFETCH(QString, then);
    QFETCH(QStringList, messages);
    QFETCH(bool, boxTakesFocus);
    // Checksums of every table; equal checksums afterwards show that nothing at all was written.
    const QStringList before = f->tableChecksums();
    TCalendarDataForm *card = newEntryCard();
    QVERIFY(card);
    // Set only for the first save and cleared right after, so the later steps run with messages
    // that leave the focus alone.
    f->prompt().messagesTakeFocus = boxTakesFocus;
    typeInto(card, "FromDate", typed, then);
    card->MainPanel->saveButton()->click();
    f->prompt().messagesTakeFocus = false;
    QCOMPARE(f->prompt().messages, messages);
    QCOMPARE(card->findChild<QWidget *>(QStringLiteral("FromDate"))->property("text").toString(),
             typed);
    QVERIFY(m->CalendarTable->isEditing());
    QCOMPARE(f->tableChecksums(), before);
    // The box stays marked after the refusal while the row stays in edit.
    QVERIFY(IsMarkedRefused(card->FromDate));
    // Saved again: still refused, and not told again.
    card->MainPanel->saveButton()->click();
    // Worked: with "Lagre" the first save gave one message and the second adds one more, 1 + 1 =
    // 2; with Enter or Tab the refusal came on leaving the box and neither save adds any, so 1
    // stays 1.
    QCOMPARE(f->prompt().messages.size(), messages.size() + (then == QLatin1String("Lagre")));
    QVERIFY(m->CalendarTable->isEditing());
    QCOMPARE(f->tableChecksums(), before);
    // Put right, it is stored as typed.
    typeInto(card, "FromDate", QStringLiteral("24.06.2031"), QStringLiteral("Lagre"));
    // Typing a valid date clears the mark before any save.
    QVERIFY(!IsMarkedRefused(card->FromDate));
    card->MainPanel->saveButton()->click();
    QVERIFY(!m->CalendarTable->isEditing());
    QCOMPARE(f->scalar(QStringLiteral("SELECT DATE(time_from) FROM calendar WHERE id=%1")
                               .arg(newestEntry()))
                     .toDate(),
             QDate(2031, 6, 24));
}

void TestCalendarWindows::newRefusedOpensNoCard_data()
{
    QTest::addColumn<QString>("route");
    // Each route is a way to ask for a new calendar row: the menu's "Ny" or the panel's command on
    // the calendar list and on the time registration list, and the to-do list's new task.
    for (const char *route : {"Kalender: Ny", "Kalender: NY on the panel", "Timeregistrering: Ny",
                              "Timeregistrering: NY on the panel", "Ny oppgave"})
        QTest::newRow(route) << QString::fromLatin1(route);
}

// Without the insert right on the calendar, "Ny" is refused once and opens nothing: no empty
// card stays behind to refuse each key typed into it, and no question is asked for a row that
// cannot be stored.
void TestCalendarWindows::newRefusedOpensNoCard()
{
    QFETCH(QString, route);
    const QVariant rows = f->scalar(QStringLiteral("SELECT COUNT(*) FROM calendar"));
    IsAdministrator = false;
    UserRights = QStringLiteral("calendar=RWDF;project=R;users=R;");
    // One answer is waiting; if any question were asked it would take it, so a size of one
    // afterwards means nothing was asked.
    f->prompt().inputAnswers = {QStringLiteral("Ring kunden")};
    if (route.startsWith(QLatin1String("Kalender"))) {
        TCalendarListForm *list = EnsureCalendarListForm();
        if (route.endsWith(QLatin1String("panel")))
            list->runPanelCommand(1);
        else
            list->CalendarMenu->Ny1Click();
    } else if (route.startsWith(QLatin1String("Timeregistrering"))) {
        TCalendarRegListForm *list = EnsureCalendarRegListForm();
        if (route.endsWith(QLatin1String("panel")))
            list->runPanelCommand(1);
        else
            list->CalendarMenu->Ny1Click();
    } else {
        EnsureCalendarToDoListForm()->NewToDoClick();
    }
    // Runs queued events so any card or question the request scheduled would show up before the
    // checks.
    QCoreApplication::processEvents();
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral(
                     "Du har ikke tilgang til å legge inn nye poster i tabellen Kalender.")});
    QCOMPARE(f->prompt().inputAnswers.size(), 1); // nothing was asked
    // A card may exist from before, but none may be shown.
    QVERIFY(!CalendarDataForm || !CalendarDataForm->isVisible());
    QVERIFY(!CalendarRegDataForm || !CalendarRegDataForm->isVisible());
    QVERIFY(!m->CalendarTable->isEditing());
    // The row count is unchanged, so nothing was inserted along any route.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM calendar")), rows);
}

QTEST_MAIN(TestCalendarWindows)
#include "tst_calendarwindows.moc"
