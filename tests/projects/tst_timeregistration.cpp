/*
 * Drives the time-registration forms and data-module routines against a test database, one QtTest
 * slot per behaviour. Most tests build their own calendar rows through calendarRow, which lays
 * overrides over a default 7.5 h registration and inserts it with a prepared statement. They then
 * open the calendar table with a filter, drive a card, list or settings form, and check both the
 * widgets and the stored rows through the fixture's SQL helpers. init gives every test an empty
 * calendar table and fixed work-time settings, and cleanup deletes the shared forms and resets the
 * global order, project and filter state. paintedBoxes alone runs without a database.
 */
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "TestDatabase.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DateUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/ui/CardParts.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"
#include "projects/CalendarReg.h"
#include "projects/ui/CalendarPopup.h"
#include "projects/ui/CalendarRegData.h"
#include "projects/ui/CalendarRegList.h"
#include "projects/ui/WorkSetup.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QFileDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// Time registrations on the seed business: the card's entry rules, the list's filters and
// openers, the overview's sums, the work settings and the transfer of hours to an order.
// Work day 07:00-15:00, a break at 11:00 of 30 minutes.
class TestTimeRegistration : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // QtTest calls init before and cleanup after every test function, and again for every data row
    // of a data-driven one, so each row starts from a fresh fixture.
    void init();
    void cleanup();

    // Each name_data slot fills the table that QtTest runs its namesake against, one run per row.
    void cardEntries_data();
    void cardEntries();
    void refusedEntries_data();
    void refusedEntries();
    void typedTimesAreStored_data();
    void typedTimesAreStored();
    void typedImpossibleDateToldOnce_data();
    void typedImpossibleDateToldOnce();
    void lockKeepsPerson();
    void timeTypeChange();
    void absenceDoneOrOpen_data();
    void absenceDoneOrOpen();
    void filterBar();
    void openersThenShowAll();
    void popUpExportsTheListedRows();
    void paintedBoxes_data();
    void paintedBoxes();
    void hourSums();
    void workSettingsRoundTrip();
    void workSettingsRefused_data();
    void workSettingsRefused();
    void copyJob();
    void summaries();
    void hoursToOrder_data();
    void hoursToOrder();
    void hoursToOrderFailingLine();
    void newHoursFromOrderAndProject();
    void emptyOvertimeCountsAsNone_data();
    void emptyOvertimeCountsAsNone();
    void cardStoresNoEmptyHours();

private:
    int calendarRow(const QVariantMap &values);
    // A registration as the sample business has on order 5128, open in the card.
    TCalendarRegDataForm *cardOnRegistration();
    // Ctrl+A and the text key by key into the card's box, then "Tab", "Enter" or nothing.
    void typeInto(TCalendarRegDataForm *card, const QString &box, const QString &text,
                  const QString &then);
    // Forwards to the fixture; the tests pass it one-value queries such as counts and single
    // fields.
    QVariant scalar(const QString &sql) { return f->scalar(sql); }
    void openCalendar(const QString &filter = QStringLiteral("1=1"));

    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

// Inserts one calendar row built from a default registration: user 3, time type 1, status 20,
// 03.12.2026 08:00-16:00, 7.5 normal hours and no overtime. The given values are laid over it, and
// an override holding a null QVariant stores NULL, which emptyOvertimeCountsAsNone relies on.
int TestTimeRegistration::calendarRow(const QVariantMap &values)
{
    QVariantMap v = {{"user", 1},
                     {"usergroup", 147},
                     {"userid", 3},
                     {"timetype", 1},
                     {"status", 20},
                     {"read_order", 0},
                     {"subject", QStringLiteral("Montering")},
                     {"time_from", QDateTime(QDate(2026, 12, 3), QTime(8, 0))},
                     {"time_to", QDateTime(QDate(2026, 12, 3), QTime(16, 0))},
                     {"hours", 7.5},
                     {"hours_50", 0},
                     {"hours_100", 0}};
    // insert replaces a default that has the same key, so overrides win, and keys that are not
    // defaults, such as orderid, are added.
    for (auto it = values.begin(); it != values.end(); ++it)
        v.insert(it.key(), it.value());
    // Both loops walk the same QVariantMap, whose keys come out sorted, so the quoted column list,
    // the placeholders and the bound values stay in one order.
    QStringList names, marks;
    for (auto it = v.begin(); it != v.end(); ++it) {
        names << QLatin1Char('`') + it.key() + QLatin1Char('`');
        marks << QStringLiteral("?");
    }
    QSqlQuery q(f->db());
    q.prepare(QStringLiteral("INSERT INTO calendar (%1) VALUES (%2)")
                      .arg(names.join(QLatin1Char(',')), marks.join(QLatin1Char(','))));
    for (const QVariant &value : std::as_const(v))
        q.addBindValue(value);
    // A failed insert does not stop the test here; only the driver's error text is logged.
    if (!q.exec())
        qWarning() << q.lastError().text();
    // The auto-increment id lets the tests locate or query exactly this row.
    return q.lastInsertId().toInt();
}

// Opens the calendar table and sets its SQL filter; the default 1=1 matches every row, so the card
// can reach any row a test inserted.
void TestTimeRegistration::openCalendar(const QString &filter)
{
    m->TableOpen(m->CalendarTable, false, false);
    m->CalendarTable->setFilterSql(filter);
}

void TestTimeRegistration::init()
{
    // The colour table needs no database.
    if (qstrcmp(QTest::currentTestFunction(), "paintedBoxes") == 0)
        return;
    // Each test run gets a new fixture, and a failed setup reports the fixture's own error text.
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // The seed's week of registrations would mix with each test's own rows.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM calendar")));
    RegWriteString(QStringLiteral("Arbeid_ArbeidstidStart"), QStringLiteral("07:00"));
    RegWriteString(QStringLiteral("Arbeid_ArbeidstidSlutt"), QStringLiteral("15:00"));
    RegWriteString(QStringLiteral("Arbeid_PauseTid1"), QStringLiteral("11:00"));
    RegWriteInt(QStringLiteral("Arbeid_PauseLengd1"), 30);
    // These are the stored values the settings tests read back: workSettingsRoundTrip expects
    // Arbeid_Kostpris 420, and workSettingsRefused expects Arbeid_Timepris to stay 750.
    RegWriteString(QStringLiteral("Arbeid_Timepris"), QStringLiteral("750"));
    RegWriteString(QStringLiteral("Arbeid_Kostpris"), QStringLiteral("420"));
    RegWriteString(QStringLiteral("Arbeid_Varenummer"), QStringLiteral("ARB"));
    // Overtime billing starts off, and workSettingsRoundTrip checks that it reads back as on after
    // setting it.
    RegWriteBool(QStringLiteral("Arbeid_FakturerOvertid"), false);
    // A date typed as day and month only takes this year, as the 05.03 row of cardEntries checks;
    // hourSums also asks ScanHourSums for 2015.
    CurrentYear = QStringLiteral("2015");
}

void TestTimeRegistration::cleanup()
{
    // The shared forms are deleted after each test, and the global order, project and filter
    // settings below are reset, so no test sees another's state.
    delete CalendarRegDataForm;
    delete CalendarRegListForm;
    delete WorkSetupForm;
    CurrentOrderId = 0;
    CurrentProjectId = 0;
    CurrentSubProjectId = 0;
    CalendarDataCardVisibleHook = nullptr;
    CalendarOnlyMine = false;
    m = nullptr;
    // The fixture is released last, after every form and pointer that uses its module.
    f.reset();
}

// ---------------------------------------------------------------- the card

void TestTimeRegistration::cardEntries_data()
{
    // Each row holds the texts typed into Dato, Fra and Til, the times that must be stored, and
    // the expected normal, 50 % and 100 % hours, in that order.
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QDateTime>("storedFrom");
    QTest::addColumn<QDateTime>("storedTo");
    QTest::addColumn<QList<double>>("hours");
    const QDate tue(2015, 3, 3);
    // Nothing in "Til:" is 00:00, which sorts first: midnight the next day.
    QTest::newRow("8 and nothing")
            << "03.03.2015"
            << "8"
            << "" << QDateTime(tue, QTime(8, 0)) << QDateTime(tue.addDays(1), QTime(0, 0))
            << QList<double> {6.5, 6, 3};
    // A Til earlier than Fra runs over midnight: 22:00 to 06:00 is stored as ending the next day,
    // with all 8 hours counted at 100 %.
    QTest::newRow("night shift") << "03.03.2015"
                                 << "2200"
                                 << "0600" << QDateTime(tue, QTime(22, 0))
                                 << QDateTime(tue.addDays(1), QTime(6, 0))
                                 << QList<double> {0, 0, 8};
    // 05.03 with CurrentYear 2015 becomes 05.03.2015 08:00-16:00. The 7 hours inside the
    // 07:00-15:00 day, less the 30-minute break, give 6.5, and 15:00-16:00 adds 1 hour at 50 %.
    QTest::newRow("day and month take CurrentYear")
            << "05.03"
            << "0800"
            << "16" << QDateTime(QDate(2015, 3, 5), QTime(8, 0))
            << QDateTime(QDate(2015, 3, 5), QTime(16, 0)) << QList<double> {6.5, 1, 0};
    // Digits without dots and a two-digit year must land on the same Tuesday, with the same split
    // as the dotted form.
    QTest::newRow("digits alone") << "03032015"
                                  << "8"
                                  << "16" << QDateTime(tue, QTime(8, 0))
                                  << QDateTime(tue, QTime(16, 0)) << QList<double> {6.5, 1, 0};
    QTest::newRow("two-digit year") << "3.3.15"
                                    << "8"
                                    << "16" << QDateTime(tue, QTime(8, 0))
                                    << QDateTime(tue, QTime(16, 0)) << QList<double> {6.5, 1, 0};
    // On a Saturday no hours are normal: the 8 hours less the break go to 50 % as 7.5.
    QTest::newRow("saturday") << "07.03.2015"
                              << "8"
                              << "16" << QDateTime(QDate(2015, 3, 7), QTime(8, 0))
                              << QDateTime(QDate(2015, 3, 7), QTime(16, 0))
                              << QList<double> {0, 7.5, 0};
    // A Fra of 0 is midnight at the start of the typed date, not the day after, and the hour to
    // 01:00 counts at 50 %.
    QTest::newRow("midnight start") << "03.03.2015"
                                    << "0"
                                    << "0100" << QDateTime(tue, QTime(0, 0))
                                    << QDateTime(tue, QTime(1, 0)) << QList<double> {0, 1, 0};
}

void TestTimeRegistration::cardEntries()
{
    QFETCH(QString, date);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QDateTime, storedFrom);
    QFETCH(QDateTime, storedTo);
    QFETCH(QList<double>, hours);
    openCalendar();
    TCalendarRegDataForm *card = EnsureCalendarRegDataForm();
    card->show();
    // A new row puts the calendar table into edit; Lagre1Click must take it out of edit without
    // raising a prompt.
    card->Nypost1Click();
    QVERIFY(m->CalendarTable->isEditing());
    card->DateEdit->setText(date);
    card->FromEdit->setText(from);
    card->ToEdit->setText(to);
    card->Lagre1Click();
    QVERIFY(!m->CalendarTable->isEditing());
    QVERIFY(f->prompt().messages.isEmpty());
    const int id = m->CalendarTable->fieldByName(QStringLiteral("id")).asInteger();
    // After a save the card holds the stored row's id in LastCalendarId.
    QCOMPARE(LastCalendarId, id);
    QSqlQuery q(f->db());
    QVERIFY(q.exec(QStringLiteral("SELECT time_from, time_to, hours, hours_50, hours_100, "
                                  "timetype FROM calendar WHERE id=%1")
                           .arg(id)));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDateTime(), storedFrom);
    QCOMPARE(q.value(1).toDateTime(), storedTo);
    // The three hour counts are compared as one list, so a failing row shows all of them at once.
    QCOMPARE((QList<double> {q.value(2).toDouble(), q.value(3).toDouble(), q.value(4).toDouble()}),
             hours);
    // New rows made on the card are time type 1.
    QCOMPARE(q.value(5).toInt(), 1);
    // After the save the Dato box shows the stored date as dd.MM.yyyy, whatever form was typed.
    QCOMPARE(card->DateEdit->text(), storedFrom.date().toString(QStringLiteral("dd.MM.yyyy")));
}

void TestTimeRegistration::refusedEntries_data()
{
    QTest::addColumn<QString>("date");
    QTest::addColumn<QString>("from");
    // Bad hours are refused with the same 'gyldig dato' message as bad dates, because the date and
    // the time are checked together, as the '31.02.2026 07:00' message in
    // typedImpossibleDateToldOnce shows.
    QTest::newRow("no such date") << "32.13"
                                  << "8";
    QTest::newRow("no such hour") << "03.03.2015"
                                  << "25:00";
    QTest::newRow("second colon") << "03.03.2015"
                                  << "8:30";
    QTest::newRow("letters") << "abc"
                             << "8";
}

void TestTimeRegistration::refusedEntries()
{
    QFETCH(QString, date);
    QFETCH(QString, from);
    openCalendar();
    const QVariant before = scalar(QStringLiteral("SELECT COUNT(*) FROM calendar"));
    TCalendarRegDataForm *card = EnsureCalendarRegDataForm();
    card->show();
    card->Nypost1Click();
    card->DateEdit->setText(date);
    card->FromEdit->setText(from);
    card->ToEdit->setText(QStringLiteral("16"));
    card->Lagre1Click();
    // There must be exactly one message, the row must stay in edit, and nothing may be inserted.
    QCOMPARE(f->prompt().messages.size(), 1);
    QVERIFY(f->prompt().messages.first().contains(QStringLiteral("er ikke en gyldig dato")));
    QVERIFY(m->CalendarTable->isEditing());
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM calendar")), before);
    // Avbryt drops the unsaved row so the table is not left editing.
    card->Avbryt();
}

// Inserts a 04.12.2026 07:00-15:00 registration on order id 2, which is order number 5128 as
// summaries finds it. It then positions the calendar table on that row and opens the card through
// ShowCalendarRegData. It returns nullptr if the row cannot be located or the card did not appear.
TCalendarRegDataForm *TestTimeRegistration::cardOnRegistration()
{
    const int id = calendarRow({{"orderid", 2},
                                {"subject", QStringLiteral("Montering kurs steinovn")},
                                {"time_from", QDateTime(QDate(2026, 12, 4), QTime(7, 0))},
                                {"time_to", QDateTime(QDate(2026, 12, 4), QTime(15, 0))}});
    openCalendar();
    if (!m->CalendarTable->locate(QStringLiteral("id"), id))
        return nullptr;
    ShowCalendarRegData();
    TCalendarRegDataForm *card = CalendarRegDataForm;
    if (!card || !card->isVisible())
        return nullptr;
    // QTest key clicks reach only a focused widget, and focus needs the card to be the active
    // window.
    QApplication::setActiveWindow(card);
    return card;
}

void TestTimeRegistration::typeInto(TCalendarRegDataForm *card, const QString &box,
                                    const QString &text, const QString &then)
{
    auto *edit = card->findChild<QLineEdit *>(box);
    QVERIFY(edit);
    edit->setFocus();
    // Ctrl+A selects the box's text, so the typed keys replace it instead of adding to it.
    QTest::keyClick(edit, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(edit, text);
    // Any other value of then, such as Lagre or Neste post, sends no key and leaves the box
    // focused for the caller's next step.
    if (then == QLatin1String("Enter"))
        QTest::keyClick(edit, Qt::Key_Return);
    else if (then == QLatin1String("Tab"))
        QTest::keyClick(edit, Qt::Key_Tab);
}

void TestTimeRegistration::typedTimesAreStored_data()
{
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("then");
    QTest::addColumn<QString>("shown"); // the box once left
    QTest::addColumn<QDateTime>("storedFrom");
    QTest::addColumn<QDateTime>("storedTo");
    const QDate dec17(2026, 12, 17);
    const QDate feb1(2027, 2, 1);
    const QTime seven(7, 0);
    const QTime three(15, 0);
    // DateRow pairs a format's label and typed text with the date it must mean.
    struct DateRow
    {
        const char *name;
        const char *typed;
        QDate date;
    };
    const DateRow dates[] = {{"dd.mm.yyyy", "17.12.2026", dec17},
                             {"d.m.yyyy", "1.2.2027", feb1},
                             {"ddmmyyyy", "17122026", dec17},
                             {"dd.mm.yy", "17.12.26", dec17},
                             {"ddmmyy", "010227", feb1}};
    // Each leaving key runs over the five date forms and the three time rows, 16 rows in all. A
    // typed date keeps the stored 07:00-15:00, and a typed time keeps 04.12.2026.
    for (const char *then : {"Tab", "Enter"}) {
        for (const DateRow &d : dates)
            QTest::addRow("Dato: %s, %s", d.name, then)
                    << "DateEdit" << d.typed << then
                    << d.date.toString(QStringLiteral("dd.MM.yyyy")) << QDateTime(d.date, seven)
                    << QDateTime(d.date, three);
        // Times stay in the box as typed: 0930 is still 0930 once left, while a date left with Tab
        // or Enter is shown as dd.MM.yyyy.
        QTest::addRow("Fra: hh:mm, %s", then)
                << "FromEdit"
                << "09:30" << then << "09:30" << QDateTime(QDate(2026, 12, 4), QTime(9, 30))
                << QDateTime(QDate(2026, 12, 4), three);
        QTest::addRow("Til: hh:mm, %s", then)
                << "ToEdit"
                << "16:45" << then << "16:45" << QDateTime(QDate(2026, 12, 4), seven)
                << QDateTime(QDate(2026, 12, 4), QTime(16, 45));
        QTest::addRow("Fra: hhmm, %s", then)
                << "FromEdit"
                << "0930" << then << "0930" << QDateTime(QDate(2026, 12, 4), QTime(9, 30))
                << QDateTime(QDate(2026, 12, 4), three);
    }
    // Straight to "Lagre" from the box: the first key put the row into edit.
    QTest::newRow("Dato: d.m.yyyy, Lagre")
            << "DateEdit"
            << "1.2.2027"
            << "Lagre"
            << "1.2.2027" << QDateTime(feb1, seven) << QDateTime(feb1, three);
    QTest::newRow("Til: hh:mm, Lagre") << "ToEdit"
                                       << "09:30"
                                       << "Lagre"
                                       << "09:30" << QDateTime(QDate(2026, 12, 4), seven)
                                       << QDateTime(QDate(2026, 12, 4), QTime(9, 30));
    // Leaving the row saves it with what the boxes show.
    QTest::newRow("Dato: dd.mm.yyyy, Neste post")
            << "DateEdit"
            << "17.12.2026"
            << "Neste post"
            << "17.12.2026" << QDateTime(dec17, seven) << QDateTime(dec17, three);
    QTest::newRow("Fra: hh:mm, Forrige post")
            << "FromEdit"
            << "09:30"
            << "Forrige post"
            << "09:30" << QDateTime(QDate(2026, 12, 4), QTime(9, 30))
            << QDateTime(QDate(2026, 12, 4), three);
}

// Registration of order 5128 on 04.12.2026 07:00-15:00: a date or time typed key by key and
// left with Tab or Enter stays in its box (the row going into edit showed the stored one
// again) and "Lagre" stores it.
void TestTimeRegistration::typedTimesAreStored()
{
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(QString, then);
    QFETCH(QString, shown);
    QFETCH(QDateTime, storedFrom);
    QFETCH(QDateTime, storedTo);
    TCalendarRegDataForm *card = cardOnRegistration();
    QVERIFY(card);
    // The card starts out showing the stored registration's values.
    QCOMPARE(card->DateEdit->text(), QStringLiteral("04.12.2026"));
    QCOMPARE(card->FromEdit->text(), QStringLiteral("07:00"));
    QCOMPARE(card->ToEdit->text(), QStringLiteral("15:00"));
    // The id is read before typing because Neste post and Forrige post move the table to another
    // row.
    const int id = m->CalendarTable->fieldByName(QStringLiteral("id")).asInteger();
    typeInto(card, box, typed, then);
    // The first typed key put the row into edit, so the save button is now showing.
    QVERIFY(m->CalendarTable->isEditing());
    QCOMPARE(card->findChild<QLineEdit *>(box)->text(), shown);
    QVERIFY(card->MainPanel->saveButton()->isVisible());
    // Rows whose then ends in post leave the row through the card's pop-up menu actions instead of
    // the save button, and leaving the row must save it too.
    if (then.endsWith(QLatin1String("post"))) {
        const QString move = then.startsWith(QLatin1String("Neste"))
                ? QStringLiteral("NestePost1")
                : QStringLiteral("ForrigePost1");
        auto *action = card->PopupMenu1->findChild<QAction *>(move);
        QVERIFY(action);
        action->trigger();
    } else {
        card->MainPanel->saveButton()->click();
    }
    // Comparing against an empty list prints any message that did appear.
    QCOMPARE(f->prompt().messages, QStringList());
    QVERIFY(!m->CalendarTable->isEditing());
    QSqlQuery q(f->db());
    QVERIFY(q.exec(QStringLiteral("SELECT time_from, time_to FROM calendar WHERE id=%1").arg(id)));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDateTime(), storedFrom);
    QCOMPARE(q.value(1).toDateTime(), storedTo);
    // The Dato box is checked only while the table still stands on the tested row; after Neste
    // post or Forrige post it may be on another.
    if (m->CalendarTable->fieldByName(QStringLiteral("id")).asInteger() == id)
        QCOMPARE(card->DateEdit->text(), storedFrom.date().toString(QStringLiteral("dd.MM.yyyy")));
}

void TestTimeRegistration::typedImpossibleDateToldOnce_data()
{
    QTest::addColumn<QString>("then");
    // There is one row per way the typing ends: Tab, Enter, or no key before the save click.
    for (const char *then : {"Tab", "Enter", "Lagre"})
        QTest::newRow(then) << QString::fromLatin1(then);
}

// 31.02.2026 typed in "Dato:": one box, at the save, and the box stays marked; nothing is
// stored, the row stays in edit, and the date put right is stored.
void TestTimeRegistration::typedImpossibleDateToldOnce()
{
    QFETCH(QString, then);
    TCalendarRegDataForm *card = cardOnRegistration();
    QVERIFY(card);
    const int id = m->CalendarTable->fieldByName(QStringLiteral("id")).asInteger();
    typeInto(card, QStringLiteral("DateEdit"), QStringLiteral("31.02.2026"), then);
    // Whatever key ended the typing, the one message comes from the save and not from leaving the
    // box.
    card->MainPanel->saveButton()->click();
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("'31.02.2026 07:00' er ikke en gyldig dato.")});
    QVERIFY(m->CalendarTable->isEditing());
    QCOMPARE(card->DateEdit->text(), QStringLiteral("31.02.2026"));
    // Only the box holding the bad value is marked; Fra stays unmarked.
    QVERIFY(IsMarkedRefused(card->DateEdit));
    QVERIFY(!IsMarkedRefused(card->FromEdit));
    QCOMPARE(scalar(QStringLiteral("SELECT time_from FROM calendar WHERE id=%1").arg(id))
                     .toDateTime(),
             QDateTime(QDate(2026, 12, 4), QTime(7, 0)));
    // Typing a valid date and leaving the box clears the mark. The next save adds no message, so
    // the count stays at 1.
    typeInto(card, QStringLiteral("DateEdit"), QStringLiteral("28.02.2026"), QStringLiteral("Tab"));
    QVERIFY(!IsMarkedRefused(card->DateEdit));
    card->MainPanel->saveButton()->click();
    QCOMPARE(f->prompt().messages.size(), 1);
    QVERIFY(!m->CalendarTable->isEditing());
    QCOMPARE(scalar(QStringLiteral("SELECT time_from FROM calendar WHERE id=%1").arg(id))
                     .toDateTime(),
             QDateTime(QDate(2026, 2, 28), QTime(7, 0)));
}

void TestTimeRegistration::lockKeepsPerson()
{
    // The row belongs to user 2, so new rows can be told apart from the logged-on user's.
    const int id = calendarRow({{"userid", 2}});
    openCalendar();
    QVERIFY(m->CalendarTable->locate(QStringLiteral("id"), id));
    TCalendarRegDataForm *card = EnsureCalendarRegDataForm();
    card->show();
    // With the lock on, a new row takes the person of the row the table stood on; with it off, the
    // new row takes CurrentUserId.
    card->LockBox->setChecked(true);
    card->Nypost1Click();
    QCOMPARE(m->CalendarTable->fieldByName(QStringLiteral("userid")).asInteger(), 2);
    card->Avbryt();
    // The row is located again so the second new row starts from the same position as the first.
    QVERIFY(m->CalendarTable->locate(QStringLiteral("id"), id));
    card->LockBox->setChecked(false);
    card->Nypost1Click();
    QCOMPARE(m->CalendarTable->fieldByName(QStringLiteral("userid")).asInteger(), CurrentUserId);
    card->Avbryt();
}

void TestTimeRegistration::timeTypeChange()
{
    // The subject is empty so the time type's text can be seen filling it.
    const int id = calendarRow({{"subject", QString()}});
    openCalendar();
    QVERIFY(m->CalendarTable->locate(QStringLiteral("id"), id));
    TCalendarRegDataForm *card = EnsureCalendarRegDataForm();
    card->show();
    // An existing row: the text, not the times.
    card->TimeTypeButtons->button(9)->click();
    QCOMPARE(m->CalendarTable->fieldByName(QStringLiteral("subject")).asString(),
             QStringLiteral("Ferie"));
    QCOMPARE(card->FromEdit->text(), QStringLiteral("08:00"));
    QCOMPARE(card->ToEdit->text(), QStringLiteral("16:00"));
    QVERIFY(card->AbsenceGroup->isHidden());
    // Time type 16 shows the absence group, which time type 9 leaves hidden.
    card->TimeTypeButtons->button(16)->click();
    QVERIFY(!card->AbsenceGroup->isHidden());
    card->Avbryt();
    // A new row: "Avspasering" 08:00 to 16:00.
    card->Nypost1Click();
    // Fra is changed first so the check shows that time type 7 puts a new row back to 08:00-16:00.
    card->FromEdit->setText(QStringLiteral("10:00"));
    card->TimeTypeButtons->button(7)->click();
    QCOMPARE(m->CalendarTable->fieldByName(QStringLiteral("subject")).asString(),
             QStringLiteral("Avspasering"));
    QCOMPARE(card->FromEdit->text(), QStringLiteral("08:00"));
    QCOMPARE(card->ToEdit->text(), QStringLiteral("16:00"));
    card->Avbryt();
}

void TestTimeRegistration::absenceDoneOrOpen_data()
{
    QTest::addColumn<int>("timetype2");
    QTest::addColumn<int>("days");
    QTest::addColumn<int>("status");
    QTest::addColumn<int>("expected");
    // Columns are the absence kind in timetype2, the start in days from today, the stored status,
    // and the status RowChanged must leave. A past absence with a kind becomes done (20), a future
    // done one becomes open (0), a past done one stays done, and a row with no kind is left at 0.
    QTest::newRow("yesterday open") << 17 << -1 << 0 << 20;
    QTest::newRow("tomorrow done") << 25 << 1 << 20 << 0;
    QTest::newRow("yesterday done") << 16 << -1 << 20 << 20;
    QTest::newRow("no kind") << 0 << -1 << 0 << 0;
}

void TestTimeRegistration::absenceDoneOrOpen()
{
    QFETCH(int, timetype2);
    QFETCH(int, days);
    QFETCH(int, status);
    QFETCH(int, expected);
    // The dates follow today's date, so past and future keep their meaning whenever the test runs.
    const QDateTime from = QDateTime(QDate::currentDate().addDays(days), QTime(8, 0));
    const int id = calendarRow({{"timetype", 16},
                                {"timetype2", timetype2},
                                {"status", status},
                                {"time_from", from},
                                {"time_to", from.addSecs(3600)}});
    openCalendar();
    QVERIFY(m->CalendarTable->locate(QStringLiteral("id"), id));
    TCalendarRegDataForm *card = EnsureCalendarRegDataForm();
    // RowChanged is called directly with the card never shown.
    card->RowChanged(true);
    QCOMPARE(m->CalendarTable->fieldByName(QStringLiteral("status")).asInteger(), expected);
    // Only a status that changed puts the table into edit, and cancel then drops the change.
    QCOMPARE(m->CalendarTable->isEditing(), expected != status);
    m->CalendarTable->cancel();
}

// ---------------------------------------------------------------- the list

void TestTimeRegistration::filterBar()
{
    // The period fills the list's Fra and Til boxes, which are checked at the end.
    SetPeriod(QDate(2026, 11, 30), QDate(2026, 12, 6));
    ShowCalendarRegList(false);
    TCalendarRegListForm *list = CalendarRegListForm;
    QVERIFY(list && !list->FilterBar->isHidden());
    auto filter = [this] { return m->CalendarTable->filterSql(); };
    // The list's own filter keeps time types above 0 and has no status condition until a button is
    // pressed.
    QVERIFY(filter().contains(QStringLiteral("timetype>0")));
    QVERIFY(!filter().contains(QStringLiteral("status")));
    // Ferdig and IkkeUtfort act as a pair that can also both be up. Pressing one releases the
    // other, and pressing the one that is down releases it and drops the status condition.
    list->FerdigButton->click();
    QVERIFY(filter().contains(QStringLiteral("status=20")));
    QVERIFY(list->FerdigButton->isChecked() && !list->IkkeUtfortButton->isChecked());
    list->IkkeUtfortButton->click();
    QVERIFY(filter().contains(QStringLiteral("status<20")));
    QVERIFY(!list->FerdigButton->isChecked());
    list->IkkeUtfortButton->click(); // both up: done and open together
    QVERIFY(!filter().contains(QStringLiteral("status")));
    // Anfort and IkkeAnfort filter on read_order in the same way.
    list->AnfortButton->click();
    QVERIFY(filter().contains(QStringLiteral("read_order=1")));
    list->IkkeAnfortButton->click();
    QVERIFY(filter().contains(QStringLiteral("read_order=0")));
    list->IkkeAnfortButton->click();
    QVERIFY(!filter().contains(QStringLiteral("read_order")));
    // Mine adds userid=1; Alle removes any user condition and stays checked.
    list->MineButton->click();
    QVERIFY(filter().contains(QStringLiteral("userid=1")));
    list->AlleButton->click();
    QVERIFY(!filter().contains(QStringLiteral("userid=")));
    QVERIFY(list->AlleButton->isChecked());
    QCOMPARE(list->FromEdit->text(), QStringLiteral("30.11.2026"));
    QCOMPARE(list->ToEdit->text(), QStringLiteral("06.12.2026"));
}

// The list's pop-up "Eksporter kalender" writes the rows the list shows as iCalendar, as the
// calendar list's does: a save dialog proposing the user's name, then the file.
void TestTimeRegistration::popUpExportsTheListedRows()
{
    // The two rows are on different orders, and ShowOrderHours(2) narrows the list to order 2, so
    // only the first may reach the file.
    calendarRow({{"orderid", 2}, {"subject", QStringLiteral("Montering tavle")}});
    calendarRow({{"orderid", 1}, {"subject", QStringLiteral("Annen ordre")}});
    ShowCalendarRegList(false);
    ShowOrderHours(2);
    TCalendarRegListForm *list = CalendarRegListForm;
    QVERIFY(list->CalendarMenu->EksporterAction);
    QTemporaryDir dir;
    QString proposed;
    // onNextModal handles the save dialog when it opens. It records the proposed file, points the
    // dialog at the temporary directory and accepts it, so the test never waits on a modal.
    onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        proposed = dialog->selectedFiles().value(0);
        dialog->setDirectory(dir.path());
        QMetaObject::invokeMethod(dialog, "accept");
    });
    list->CalendarMenu->EksporterAction->trigger();
    QVERIFY2(f->prompt().messages.isEmpty(), qPrintable(f->prompt().messages.join('|')));
    // The proposed name ends with the logged-on user's name plus .ics, and the file is written
    // under that name in the chosen directory.
    QVERIFY(proposed.endsWith(LoggedOnUserName + QStringLiteral(".ics")));
    QFile file(dir.filePath(LoggedOnUserName + QStringLiteral(".ics")));
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray ics = file.readAll();
    // iCalendar lines end in CR LF, so the checks include those characters.
    QVERIFY(ics.startsWith("BEGIN:VCALENDAR\r\n"));
    QVERIFY(ics.contains("SUMMARY;LANGUAGE=no:Montering tavle\r\n"));
    QVERIFY(!ics.contains("Annen ordre"));
}

void TestTimeRegistration::openersThenShowAll()
{
    // Order 2 gets a row of user 2 that is open and of time type 0, and a row dated 2019; order 1
    // gets one row.
    calendarRow({{"orderid", 2}, {"userid", 2}, {"status", 0}, {"timetype", 0}});
    calendarRow({{"orderid", 2}, {"time_from", QDateTime(QDate(2019, 1, 2), QTime(8, 0))}});
    calendarRow({{"orderid", 1}});
    // The openers must ignore these two switches.
    CalendarOnlyMine = true;
    CalendarUserFilter = true;
    ShowCalendarRegList(false);
    // The order opener sets a bare orderid filter and hides the filter bar, so both order-2 rows
    // count whatever their user, date, status or type.
    ShowOrderHours(2);
    TCalendarRegListForm *list = CalendarRegListForm;
    QCOMPARE(m->CalendarTable->filterSql(), QStringLiteral("orderid=2"));
    QVERIFY(list->FilterBar->isHidden());
    QCOMPARE(m->CalendarTable->recordCount(), 2);
    // With its last argument true, the project opener adds the sub-project as systemid and time
    // type 3; the extra-hours opener with false keeps only projectid.
    ShowProjectHours(4, 5, true);
    QCOMPARE(m->CalendarTable->filterSql(),
             QStringLiteral("projectid=4 AND systemid=5 AND timetype=3"));
    ShowProjectExtraHours(4, false);
    QCOMPARE(m->CalendarTable->filterSql(), QStringLiteral("projectid=4"));
    ShowAssetHours(7);
    QCOMPARE(m->CalendarTable->filterSql(), QStringLiteral("assetid=7"));
    list->runPanelCommand(31);
    // The switches' filter again, without the owner, done and transferred conditions.
    const QString all = m->CalendarTable->filterSql();
    QVERIFY(all.contains(QStringLiteral("timetype>0")));
    QVERIFY(!all.contains(QStringLiteral("userid=")));
    QVERIFY(!all.contains(QStringLiteral("status")));
    QVERIFY(!all.contains(QStringLiteral("read_order")));
}

void TestTimeRegistration::paintedBoxes_data()
{
    QTest::addColumn<int>("column");
    QTest::addColumn<QVariantList>("row"); // timetype, status, outdoor, read, order, project, co.
    QTest::addColumn<QColor>("color");
    using C = CalendarBoxColumn;
    // An invalid QColor is expected where a box is left unpainted.
    const QColor none;
    // In the ReadOrder column, unread hours on an order, a project extra row or a company row are
    // red and read ones green; time type 2 gets no colour even with an order and a project.
    QTest::newRow("order hours not read")
            << int(C::ReadOrder) << QVariantList {1, 20, 0, 0, 5, 0, 0} << QColor(255, 0, 0);
    QTest::newRow("order hours read")
            << int(C::ReadOrder) << QVariantList {1, 20, 0, 1, 5, 0, 0} << QColor(0, 255, 0);
    QTest::newRow("project extra")
            << int(C::ReadOrder) << QVariantList {3, 20, 0, 0, 0, 4, 0} << QColor(255, 0, 0);
    QTest::newRow("company one") << int(C::ReadOrder) << QVariantList {1, 20, 0, 0, 0, 0, 1}
                                 << QColor(255, 0, 0);
    QTest::newRow("not billable") << int(C::ReadOrder) << QVariantList {2, 20, 0, 0, 5, 4, 0}
                                  << none;
    // Outdoor rows are grey in their column and indoor ones unpainted. The Status column paints
    // done (20) green and status 10 yellow.
    QTest::newRow("outdoor") << int(C::Outdoor) << QVariantList {1, 0, 1, 0, 0, 0, 0}
                             << QColor(128, 128, 128);
    QTest::newRow("indoor") << int(C::Outdoor) << QVariantList {1, 0, 0, 0, 0, 0, 0} << none;
    QTest::newRow("done") << int(C::Status) << QVariantList {1, 20, 0, 0, 0, 0, 0}
                          << QColor(0, 128, 0);
    QTest::newRow("open") << int(C::Status) << QVariantList {1, 10, 0, 0, 0, 0, 0}
                          << QColor(255, 255, 0);
    // Time-type colours, keyed by type and status: types 1 and 3 differ between status 20 and 0,
    // and type 0 is white.
    const QList<QPair<QVariantList, QColor>> types = {
            {{1, 20}, QColor(128, 0, 128)},   {{1, 0}, QColor(255, 0, 255)},
            {{2, 0}, QColor(0, 0, 255)},      {{3, 20}, QColor(0, 0, 128)},
            {{3, 0}, QColor(0, 0, 255)},      {{4, 0}, QColor(0, 0, 0)},
            {{7, 0}, QColor(166, 202, 240)},  {{9, 0}, QColor(192, 192, 192)},
            {{16, 0}, QColor(128, 128, 128)}, {{0, 0}, QColor(255, 255, 255)}};
    // Each pair's two values are padded with five zeros to make the seven-value row.
    for (const auto &[values, color] : types)
        QTest::addRow("type %d status %d", values[0].toInt(), values[1].toInt())
                << int(C::TimeType) << (values + QVariantList {0, 0, 0, 0, 0}) << color;
}

void TestTimeRegistration::paintedBoxes()
{
    QFETCH(int, column);
    QFETCH(QVariantList, row);
    QFETCH(QColor, color);
    // CalendarBoxColor works on a plain row struct, so the colours are checked without a table,
    // which is why init skips this test.
    CalendarBoxRow r;
    r.timetype = row[0].toInt();
    r.status = row[1].toInt();
    r.outdoor = row[2].toInt();
    r.readOrder = row[3].toInt();
    r.orderId = row[4].toInt();
    r.projectId = row[5].toInt();
    r.company = row[6].toInt();
    QCOMPARE(CalendarBoxColor(CalendarBoxColumn(column), r), color);
}

// ---------------------------------------------------------------- the overview

void TestTimeRegistration::hourSums()
{
    auto at = [](int y, int mo, int d) { return QDateTime(QDate(y, mo, d), QTime(8, 0)); };
    // Every time type, in two years' Marches and a January.
    calendarRow({{"timetype", 1},
                 {"time_from", at(2015, 3, 2)},
                 {"hours", 7},
                 {"hours_50", 2},
                 {"hours_100", 1}});
    calendarRow({{"timetype", 3}, {"time_from", at(2014, 3, 3)}, {"hours", 4}});
    calendarRow({{"timetype", 0}, {"time_from", at(2015, 3, 4)}, {"hours", 1}});
    calendarRow({{"timetype", 7}, {"time_from", at(2015, 3, 5)}, {"hours", 7.5}});
    calendarRow(
            {{"timetype", 16}, {"timetype2", 17}, {"time_from", at(2015, 3, 6)}, {"hours", 7.5}});
    calendarRow({{"timetype", 9}, {"time_from", at(2015, 1, 6)}, {"hours", 7.5}});
    openCalendar();
    // ScanHourSums reads the whole table and fills HourSums. The first index picks the sum and the
    // second the month, with January at 1 and March at 3, as the dated rows show.
    ScanHourSums(*m->CalendarTable, 2015);
    QCOMPARE(HourSums[1][3], 12.0); // 7 + 4 + the calendar entry's 1
    QCOMPARE(HourSums[2][3], 2.0);
    QCOMPARE(HourSums[3][3], 1.0);
    QCOMPARE(HourSums[4][3], 7.5);
    QCOMPARE(HourSums[5][3], 7.5);
    QCOMPARE(HourSums[6][1], 7.5);
    // Absence and holiday count in "total", time off in lieu does not.
    QCOMPARE(HourSums[7][3], 12.0 + 2 + 1 + 7.5);
    QCOMPARE(HourSums[7][1], 7.5);
    // March 2015 has 22 working days.
    QCOMPARE(HourSums[8][3], 165.0);
    // Row 8 is the norm, 22 days of 7.5 h making 165, and row 9 is the total less the norm: 22.5 -
    // 165.
    QCOMPARE(HourSums[9][3], 22.5 - 165.0);
    // Index 13 holds the year, so the 22.5 hours of March plus the 7.5 of January make 30.
    QCOMPARE(HourSums[7][13], 30.0);
    // The scan leaves the table at its end.
    QVERIFY(m->CalendarTable->eof());
    // Arbeid_ToDesimaler set gives two decimals for hours; cleared, it gives one.
    RegWriteBool(QStringLiteral("Arbeid_ToDesimaler"), true);
    SetHourDecimals();
    QCOMPARE(HourDecimals, 2);
    RegWriteBool(QStringLiteral("Arbeid_ToDesimaler"), false);
    SetHourDecimals();
    QCOMPARE(HourDecimals, 1);
}

// ---------------------------------------------------------------- work settings

void TestTimeRegistration::workSettingsRoundTrip()
{
    // These values are stored before the form exists, so LoadSettings must show them.
    RegWriteString(QStringLiteral("Arbeid_BorteProsent"), QStringLiteral("JA"));
    RegWriteString(QStringLiteral("Arbeid_KostprisReise"), QStringLiteral("310"));
    RegWriteInt(QStringLiteral("Arbeid_PauseLengd2"), 15);
    RegWriteBool(QStringLiteral("Arbeid_FakturerOvertid"), true);
    // Texts and Numbers map each setting key to the box that edits it.
    auto *w = new TWorkSetupForm;
    w->LoadSettings();
    QCOMPARE(w->Texts.value(QStringLiteral("Arbeid_KostprisReise"))->text(), QStringLiteral("310"));
    QCOMPARE(w->Texts.value(QStringLiteral("Arbeid_Kostpris"))->text(), QStringLiteral("420"));
    QVERIFY(w->ProsentButton->isChecked());
    // SaveSettings writes the boxes back, so the work-day start of 07:00 from init, left
    // untouched, comes out unchanged.
    QVERIFY(w->SaveSettings());
    QCOMPARE(RegReadString(QStringLiteral("Arbeid_BorteProsent")), QStringLiteral("JA"));
    QCOMPARE(RegReadString(QStringLiteral("Arbeid_ArbeidstidStart")), QStringLiteral("07:00"));
    QCOMPARE(RegReadString(QStringLiteral("Arbeid_KostprisReise")), QStringLiteral("310"));
    QCOMPARE(RegReadInt(QStringLiteral("Arbeid_PauseLengd2")), 15);
    QVERIFY(RegReadBool(QStringLiteral("Arbeid_FakturerOvertid")));
    // Break lengths stay within 0 to 60.
    QSpinBox *length = w->Numbers.value(QStringLiteral("Arbeid_PauseLengd1"));
    length->setValue(90);
    QCOMPARE(length->value(), 60);
    // Anything but "JA" becomes "NEI".
    RegWriteString(QStringLiteral("Arbeid_BorteProsent"), QStringLiteral("kanskje"));
    w->LoadSettings();
    QVERIFY(w->SaveSettings());
    QCOMPARE(RegReadString(QStringLiteral("Arbeid_BorteProsent")), QStringLiteral("NEI"));
    delete w;
}

void TestTimeRegistration::workSettingsRefused_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    // A bad time and a bad number each give one message quoting the typed text.
    QTest::newRow("start 25:00") << "Arbeid_ArbeidstidStart"
                                 << "25:00"
                                 << "'25:00' er ikke et gyldig klokkeslett.";
    QTest::newRow("break 12:75") << "Arbeid_PauseTid2"
                                 << "12:75"
                                 << "'12:75' er ikke et gyldig klokkeslett.";
    QTest::newRow("price") << "Arbeid_Timepris_50"
                           << "mye"
                           << "'mye' er ikke et tall.";
    QTest::newRow("cost") << "Arbeid_Kostpris100"
                          << "1x"
                          << "'1x' er ikke et tall.";
}

void TestTimeRegistration::workSettingsRefused()
{
    QFETCH(QString, key);
    QFETCH(QString, text);
    QFETCH(QString, message);
    auto *w = new TWorkSetupForm;
    w->show();
    w->LoadSettings();
    // A valid change is made next to the bad one to show that it is not written either.
    w->Texts.value(QStringLiteral("Arbeid_Timepris"))->setText(QStringLiteral("999"));
    w->Texts.value(key)->setText(text);
    // Closing the form runs the save; a refused value makes close return false and keeps the form
    // open.
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QCOMPARE(f->prompt().messages, QStringList {message});
    // Nothing written.
    QCOMPARE(RegReadString(QStringLiteral("Arbeid_Timepris")), QStringLiteral("750"));
    delete w;
}

// ---------------------------------------------------------------- data-module routines

void TestTimeRegistration::copyJob()
{
    // Job 71 has 2 hours, a 7-day interval, project 952 and a midnight start. Job 72 has no hours
    // and the clock times 09:15-11:45.
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO jobs (id, user, usergroup, subject, hours, timetype, day_interval, "
            "projectid, time_from, time_to, userid) VALUES "
            "(71, 1, 147, 'Service', 2, 1, 7, 952, '2020-01-01 00:00:00', '2020-01-01 00:00:00', "
            "2),"
            "(72, 1, 147, 'Kontroll', 0, 3, 0, 0, '2020-01-01 09:15:00', '2020-01-01 11:45:00', "
            "3)")));
    // From an entry at 10:00 on a Monday, interval 7: the Monday after, for the job's hours.
    const int id = calendarRow({{"time_from", QDateTime(QDate(2026, 11, 30), QTime(10, 0))},
                                {"time_to", QDateTime(QDate(2026, 11, 30), QTime(11, 0))}});
    openCalendar();
    QVERIFY(m->CalendarTable->locate(QStringLiteral("id"), id));
    // The job query is reopened so it holds the jobs just inserted.
    m->ReopenJobQuery();
    QVERIFY(m->JobQuery->locate(QStringLiteral("id"), 71));
    // With its second argument true, the copy lands one interval after the entry: 30.11.2026 plus
    // 7 days is 07.12.2026 at the entry's 10:00. It lasts the job's 2 hours and takes the job's
    // id, project and user.
    QVERIFY(m->CopyJobToCalendar(true, true));
    Dataset &cal = *m->CalendarTable;
    QCOMPARE(cal.fieldByName(QStringLiteral("time_from")).asDateTime(),
             QDateTime(QDate(2026, 12, 7), QTime(10, 0)));
    QCOMPARE(cal.fieldByName(QStringLiteral("time_to")).asDateTime(),
             QDateTime(QDate(2026, 12, 7), QTime(12, 0)));
    QCOMPARE(cal.fieldByName(QStringLiteral("job")).asInteger(), 71);
    QCOMPARE(cal.fieldByName(QStringLiteral("projectid")).asInteger(), 952);
    QCOMPARE(cal.fieldByName(QStringLiteral("userid")).asInteger(), 2);
    // Today: a job starting at midnight has no start time, the clock's is taken.
    const QTime before = QTime::currentTime();
    QVERIFY(m->CopyJobToCalendar(true, false));
    const QDateTime start = cal.fieldByName(QStringLiteral("time_from")).asDateTime();
    QCOMPARE(start.date(), QDate::currentDate());
    // The start must fall within two minutes of the clock reading taken before the call.
    QVERIFY(qAbs(start.time().secsTo(before)) < 120);
    // 7200 seconds is the job's 2 hours.
    QCOMPARE(start.secsTo(cal.fieldByName(QStringLiteral("time_to")).asDateTime()), 7200);
    // No hours: the job's own clock times on today.
    QVERIFY(m->JobQuery->locate(QStringLiteral("id"), 72));
    QVERIFY(m->CopyJobToCalendar(true, false));
    QCOMPARE(cal.fieldByName(QStringLiteral("time_from")).asDateTime(),
             QDateTime(QDate::currentDate(), QTime(9, 15)));
    QCOMPARE(cal.fieldByName(QStringLiteral("time_to")).asDateTime(),
             QDateTime(QDate::currentDate(), QTime(11, 45)));
}

void TestTimeRegistration::summaries()
{
    // Order 2 gets 5 h plus 1 h at 50 % for user 3, 2 h for user 1, and 9 h in 2025, outside the
    // period.
    calendarRow({{"orderid", 2}, {"hours", 5}, {"hours_50", 1}});
    calendarRow({{"orderid", 2}, {"hours", 2}, {"userid", 1}});
    calendarRow({{"orderid", 2},
                 {"hours", 9},
                 {"time_from", QDateTime(QDate(2025, 1, 2), QTime(8, 0))}});
    calendarRow({{"orderid", 999}, {"hours", 3}}); // the order is gone: empty look-ups
    SetPeriod(QDate(2026, 12, 1), QDate(2026, 12, 31));
    CalendarOnlyMine = false;
    // The order sum groups the period's rows into CalProQuery. Order 5128 gets 2 rows, 5 + 2 = 7
    // hours, 1 at 50 % and a total of 8. The 2025 row stays out, and the row on the missing order
    // gives the second record.
    QVERIFY(m->SumHoursByOrder());
    Dataset &q = *m->CalProQuery;
    q.setOrderFields(QString());
    QCOMPARE(q.recordCount(), 2);
    QVERIFY(q.locate(QStringLiteral("Ordrenummer"), QStringLiteral("5128")));
    QCOMPARE(q.fieldByName(QStringLiteral("Antall")).asInteger(), 2);
    QCOMPARE(q.fieldByName(QStringLiteral("Timer")).asFloat(), 7.0);
    QCOMPARE(q.fieldByName(QStringLiteral("50%")).asFloat(), 1.0);
    QCOMPARE(q.fieldByName(QStringLiteral("Total")).asFloat(), 8.0);
    // Only-mine leaves one record holding the 2 hours of the user 1 row.
    CalendarOnlyMine = true;
    QVERIFY(m->SumHoursByOrder());
    QCOMPARE(m->CalProQuery->recordCount(), 1);
    QCOMPARE(m->CalProQuery->fieldByName(QStringLiteral("Timer")).asFloat(), 2.0);
    CalendarOnlyMine = false;
    // None of these rows has a project or an asset, so both of those sums are empty.
    QVERIFY(m->SumHoursByProject());
    QCOMPARE(m->CalProQuery->recordCount(), 0);
    QVERIFY(m->SumHoursByAsset());
    QCOMPARE(m->CalProQuery->recordCount(), 0);
}

// ---------------------------------------------------------------- "Hent til ordre"

void TestTimeRegistration::hoursToOrder_data()
{
    QTest::addColumn<bool>("withProject");
    QTest::addColumn<bool>("tableElsewhere");
    // With a project, order 2 is linked to project 4. With tableElsewhere, the order table stands
    // on order 1 while CurrentOrderId is 2.
    QTest::newRow("order") << false << false;
    QTest::newRow("order of a project") << true << false;
    QTest::newRow("order table on another row") << false << true;
}

void TestTimeRegistration::hoursToOrder()
{
    QFETCH(bool, withProject);
    QFETCH(bool, tableElsewhere);
    if (withProject) {
        QVERIFY(f->exec(QStringLiteral("INSERT INTO project (id, projectnumber, projectname) "
                                       "VALUES (4, 'P-44', 'Bakeri')")));
        QVERIFY(f->exec(QStringLiteral("UPDATE orders SET projectid=4 WHERE id=2")));
    }
    // The first row under the filter gives the mark: its project number and part number.
    const int done = calendarRow({{"orderid", 2}, {"hours", 6}, {"projectid", 4}});
    // These rows must stay untransferred: an open row, a time type 2 row, and absences of each
    // kind from 16 to 27.
    const int open = calendarRow({{"orderid", 2}, {"status", 0}});
    const int tender = calendarRow({{"orderid", 2}, {"timetype", 2}});
    QList<int> absences;
    for (int kind : {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27})
        absences << calendarRow({{"orderid", 2}, {"timetype", 16}, {"timetype2", kind}});
    // A time type 3 row of project 4 on order 1, which only the project case brings over.
    const int ofProject = calendarRow({{"orderid", 1}, {"projectid", 4}, {"timetype", 3}});
    m->TableOpen(m->OrderTable, false, false);
    m->OrderTable->setFilterSql(QString());
    QVERIFY(m->OrderTable->locate(QStringLiteral("id"), tableElsewhere ? 1 : 2));
    // The transfer goes to CurrentOrderId 2 even when the order table stands on order 1.
    CurrentOrderId = 2;
    m->OpenDocumentItems(QStringLiteral("order"), 2);
    const int linesBefore =
            scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=2")).toInt();
    TCalendarRegListForm *list = EnsureCalendarRegListForm();
    list->CalendarMenu->HentTilOrdre1Click();
    QVERIFY2(f->prompt().messages.isEmpty(), qPrintable(f->prompt().messages.join(';')));
    const int added = scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=2")).toInt() -
            linesBefore;
    // Without the project, one line is added; with it, two are added, and both carry the mark
    // P-44/.
    QCOMPARE(added, withProject ? 2 : 1);
    // Reads a row's read_order and orderid as one text, such as 1/2.
    auto readOrder = [this](int id) {
        return scalar(QStringLiteral("SELECT CONCAT(read_order, '/', orderid) FROM calendar "
                                     "WHERE id=%1")
                              .arg(id))
                .toString();
    };
    // Only the done row of type 1 is marked read; the open, type 2 and absence rows stay at 0.
    QCOMPARE(readOrder(done), QStringLiteral("1/2"));
    QCOMPARE(readOrder(open), QStringLiteral("0/2"));
    QCOMPARE(readOrder(tender), QStringLiteral("0/2"));
    for (int id : std::as_const(absences))
        QCOMPARE(readOrder(id), QStringLiteral("0/2"));
    // The project's registration of another order moves to this one.
    QCOMPARE(readOrder(ofProject), withProject ? QStringLiteral("1/2") : QStringLiteral("0/1"));
    // The filter stays in force.
    QVERIFY(m->CalendarTable->filterSql().startsWith(QStringLiteral("orderid=2")));
    if (withProject)
        QCOMPARE(scalar(QStringLiteral(
                                "SELECT COUNT(*) FROM items WHERE orderid=2 AND mark='P-44/'"))
                         .toInt(),
                 2);
    // The order's totals were summed again with the new lines.
    const double total =
            scalar(QStringLiteral("SELECT ordertotal FROM orders WHERE id=2")).toDouble();
    QVERIFY(total > 24241.0);
}

void TestTimeRegistration::hoursToOrderFailingLine()
{
    const int first = calendarRow({{"orderid", 2}, {"subject", QStringLiteral("Godt")}});
    const int second = calendarRow({{"orderid", 2}, {"subject", QStringLiteral("FEIL her")}});
    // The trigger rejects any item whose producttext contains FEIL, so the line made from the
    // second registration fails to insert.
    QVERIFY(f->exec(
            QStringLiteral("CREATE TRIGGER items_refuse BEFORE INSERT ON items FOR EACH ROW "
                           "BEGIN IF NEW.producttext LIKE '%FEIL%' THEN "
                           "SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Nektet'; END IF; END")));
    m->TableOpen(m->OrderTable, false, false);
    QVERIFY(m->OrderTable->locate(QStringLiteral("id"), 2));
    CurrentOrderId = 2;
    m->OpenDocumentItems(QStringLiteral("order"), 2);
    const QVariant before = scalar(QStringLiteral("SELECT COUNT(*) FROM items"));
    int lines = -1;
    // HoursToOpenOrder reports the failure with false. Neither line stays and neither registration
    // is marked read, so the transfer is all or nothing.
    QVERIFY(!HoursToOpenOrder(*m, &lines));
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM items")), before);
    QCOMPARE(scalar(QStringLiteral("SELECT SUM(read_order) FROM calendar WHERE id IN (%1,%2)")
                            .arg(first)
                            .arg(second))
                     .toInt(),
             0);
}

void TestTimeRegistration::newHoursFromOrderAndProject()
{
    // Order 2 is given a project, a sub-project as systemid and an asset for the new row to copy.
    QVERIFY(f->exec(
            QStringLiteral("UPDATE orders SET projectid=4, systemid=6, assetid=8 WHERE id=2")));
    CurrentOrderId = 2;
    // With an order open, the new row is time type 1 with status 20 and copies the order's ids,
    // external company 7 included.
    QVERIFY(NewRegistrationForOpenDocument(*m));
    Dataset &cal = *m->CalendarTable;
    QCOMPARE(cal.state(), Dataset::State::Insert);
    auto value = [&cal](const char *name) {
        return cal.fieldByName(QString::fromLatin1(name)).asInteger();
    };
    QCOMPARE(
            (QList<int> {value("timetype"), value("orderid"), value("projectid"), value("systemid"),
                         value("assetid"), value("external_company"), value("status")}),
            (QList<int> {1, 2, 4, 6, 8, 7, 20}));
    cal.cancel();
    // With only a project and a sub-project open, the new row is time type 3 with no order and the
    // sub-project as systemid.
    CurrentOrderId = 0;
    CurrentProjectId = 4;
    CurrentSubProjectId = 5;
    QVERIFY(NewRegistrationForOpenDocument(*m));
    QCOMPARE((QList<int> {value("timetype"), value("orderid"), value("projectid"),
                          value("systemid"), value("status")}),
             (QList<int> {3, 0, 4, 5, 20}));
    cal.cancel();
    // The resources panel's new row: a calendar entry unless time registrations are chosen.
    CurrentProjectId = 0;
    CurrentOrderId = 2;
    QVERIFY(NewOrderResourceRow(*m));
    QCOMPARE(value("timetype"), 0);
    QCOMPARE(value("status"), 0);
    // The resource row's subject ends with the current user's initials.
    QCOMPARE(cal.fieldByName(QStringLiteral("subject")).asString(),
             QStringLiteral("ARBEID TILORDNET AV ") + UserInitials);
    cal.cancel();
}

void TestTimeRegistration::emptyOvertimeCountsAsNone_data()
{
    QTest::addColumn<QString>("by"); // the summary: "Prosjekt", "Ordre", "Utstyr"
    QTest::newRow("Prosjektfordeling") << QStringLiteral("Prosjekt");
    QTest::newRow("Ordrefordeling") << QStringLiteral("Ordre");
    QTest::newRow("Utstyr") << QStringLiteral("Utstyr");
}

// Under "Prosjektfordeling" a 7.5 h registration showed an empty Total and 0.0: its 50 % and
// 100 % hours were stored empty (NULL). An empty count is no hours in every sum.
void TestTimeRegistration::emptyOvertimeCountsAsNone()
{
    QFETCH(QString, by);
    // Two rows share project 951, order 2 and asset 901. The first has 7.5 h with both overtime
    // counts NULL; the second has 1 h, 2 h at 50 % and a NULL 100 % count.
    calendarRow({{"projectid", 951},
                 {"orderid", 2},
                 {"assetid", 901},
                 {"hours_50", QVariant()},
                 {"hours_100", QVariant()}});
    calendarRow({{"projectid", 951},
                 {"orderid", 2},
                 {"assetid", 901},
                 {"hours", 1},
                 {"hours_50", 2},
                 {"hours_100", QVariant()}});
    SetPeriod(QDate(2026, 12, 1), QDate(2026, 12, 31));
    CalendarOnlyMine = false;
    // One summary runs per data row, and each is read from CalProQuery.
    if (by == QLatin1String("Prosjekt"))
        QVERIFY(m->SumHoursByProject());
    else if (by == QLatin1String("Ordre"))
        QVERIFY(m->SumHoursByOrder());
    else
        QVERIFY(m->SumHoursByAsset());
    Dataset &q = *m->CalProQuery;
    // Both rows fall into one record: 7.5 + 1 = 8.5 hours, 2 at 50 %, 0 rather than NULL at 100 %,
    // and a total of 8.5 + 2 + 0 = 10.5.
    QCOMPARE(q.recordCount(), 1);
    QCOMPARE(q.fieldByName(QStringLiteral("Timer")).asFloat(), 8.5);
    QCOMPARE(q.fieldByName(QStringLiteral("50%")).asFloat(), 2.0);
    QVERIFY(!q.fieldByName(QStringLiteral("100%")).isNull());
    QCOMPARE(q.fieldByName(QStringLiteral("100%")).asFloat(), 0.0);
    QVERIFY(!q.fieldByName(QStringLiteral("Total")).isNull());
    QCOMPARE(q.fieldByName(QStringLiteral("Total")).asFloat(), 10.5);
}

// The card stores a count left empty as 0, as the sample's rows hold it.
void TestTimeRegistration::cardStoresNoEmptyHours()
{
    openCalendar();
    TCalendarRegDataForm *card = EnsureCalendarRegDataForm();
    card->show();
    card->Nypost1Click();
    QVERIFY(m->CalendarTable->isEditing());
    card->DateEdit->setText(QStringLiteral("03.03.2015"));
    card->FromEdit->setText(QStringLiteral("0800"));
    card->ToEdit->setText(QStringLiteral("1530"));
    // The overtime fields are cleared to NULL on the record before the save.
    m->CalendarTable->fieldByName(QStringLiteral("hours")).setAsFloat(7.5);
    m->CalendarTable->fieldByName(QStringLiteral("hours_50")).clear();
    m->CalendarTable->fieldByName(QStringLiteral("hours_100")).clear();
    card->Lagre1Click();
    QVERIFY(!m->CalendarTable->isEditing());
    const int id = m->CalendarTable->fieldByName(QStringLiteral("id")).asInteger();
    // MySQL's CONCAT gives NULL if any part is NULL, so reading the text 7.5/0/0 shows all three
    // counts were stored.
    QCOMPARE(scalar(QStringLiteral("SELECT CONCAT(hours, '/', hours_50, '/', hours_100) FROM "
                                   "calendar WHERE id=%1")
                            .arg(id))
                     .toString(),
             QStringLiteral("7.5/0/0"));
}

// QTEST_MAIN creates the application object the widgets need and runs every private slot in turn.
QTEST_MAIN(TestTimeRegistration)
#include "tst_timeregistration.moc"
