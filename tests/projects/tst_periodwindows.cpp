/*
 * Drives the period chooser (TDateUnitForm, through SelectPeriod) and the date picker
 * (TCalendarSelectForm, through PickDate) as a user would, with clicks and keys inside
 * runOnNextModal callbacks that run once the modal window is up. init gives each test its own
 * settings and a scripted prompt, sets the working year to 2015 with this year selected, and tells
 * the chooser that today is 5 March 2015, so the periods it works out do not depend on the real
 * date. Each test then checks the global period strings, date filters and working year that
 * SelectPeriod leaves behind, or the date PickDate returns.
 */
#include "NextModal.h"
#include "ScriptedPrompt.h"
#include "TempSettings.h"

#include "core/BasicRoutines.h"
#include "core/DateUnit.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/CalendarSelectDate.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/DateUnit.h"
#include "platform/Field.h"

#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <QTimer>
#include <QtTest>

// The period chooser and the date picker driven as a user drives them.
class TestPeriodWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void chooserShowsThePeriod();
    void clickedPeriodThenOk();
    void cancelStillSetsThePeriod();
    void doubleClickClosesAccepted();
    void stepButtons();
    void typedDatesThenOk();
    void typedTextThatIsNoDateKeepsTheChooserOpen();
    void arrowKeysChooseToo();
    void yearButtonShowsTheWorkingYear();

    void pickDateTakesTheDayChosen();
    void pickDateClosedOtherwiseKeepsItsDate();
    void pickDateOnEmptyTextOpensOnToday();
    void pickDateOnTextThatIsNoDateShowsNothing();
    void pickDateStaysOnTheScreen();

private:
    // Clicks the period at index by its item rectangle, as a mouse user would; twice turns the
    // click into a double-click.
    static void clickPeriod(TDateUnitForm *form, int index, bool twice = false);

    // Gives each test its own settings, which pickDateTakesTheDayChosen reads the picker's
    // placement back from.
    std::unique_ptr<TempSettings> m_settings;
    // Takes the messages instead of showing them; typedTextThatIsNoDateKeepsTheChooserOpen reads
    // them back.
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

void TestPeriodWindows::clickPeriod(TDateUnitForm *form, int index, bool twice)
{
    QListWidget *list = form->periodList();
    // Clicking at the item's centre lets the list's own mouse handling choose the period rather
    // than setting the row directly.
    const QRect r = list->visualItemRect(list->item(index));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
    // The second press of a double-click arrives as the double-click itself.
    if (twice) {
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, r.center());
    }
}

void TestPeriodWindows::init()
{
    m_settings = std::make_unique<TempSettings>();
    m_prompt = std::make_unique<ScriptedPrompt>();
    // The period globals are yyyy.MM.dd strings that persist between tests, so each is set here.
    CurrentYear = QStringLiteral("2015");
    PeriodFrom = QStringLiteral("2015.01.01");
    PeriodTo = QStringLiteral("2015.12.31");
    EntryDateFilter.clear();
    OrderDateFilter.clear();
    // Choosing this week sets PeriodWeek to that week's number; a quarter leaves it 0.
    PeriodWeek = 0;
    DateUnitPeriod().setSelected(PeriodThisYear);
    // With today on Thursday 5 March 2015, this week runs Monday 2 to Sunday 8 March and this
    // month is March.
    EnsureDateUnitForm()->setToday(QDate(2015, 3, 5));
}

void TestPeriodWindows::cleanup()
{
    m_prompt.reset();
    m_settings.reset();
}

void TestPeriodWindows::chooserShowsThePeriod()
{
    PeriodFrom = QStringLiteral("2015.02.01");
    PeriodTo = QStringLiteral("2015.02.28");
    QString caption, from, to, year, selected;
    int count = 0;
    runOnNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<TDateUnitForm *>(modal);
        QVERIFY(form);
        caption = form->captionPanel()->caption();
        from = form->fromEdit()->text();
        to = form->toEdit()->text();
        year = form->yearButton()->text();
        count = form->periodList()->count();
        selected = form->periodList()->currentItem()->text();
        form->cancelButton()->click();
    });
    // Cancel makes SelectPeriod return false.
    QVERIFY(!SelectPeriod());
    QCOMPARE(caption, QStringLiteral("Velg tidsområde:"));
    QCOMPARE(from, QStringLiteral("01.02.2015"));
    QCOMPARE(to, QStringLiteral("28.02.2015"));
    QCOMPARE(year, QStringLiteral("2015"));
    QCOMPARE(count, 22);
    // The list marks the period selected in init, not one matching the dates: the fields show
    // February while "Dette år" stays chosen.
    QCOMPARE(selected, QStringLiteral("Dette år"));
}

void TestPeriodWindows::clickedPeriodThenOk()
{
    QString from, to;
    runOnNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<TDateUnitForm *>(modal);
        clickPeriod(form, PeriodThisWeek);
        from = form->fromEdit()->text();
        to = form->toEdit()->text();
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
    });
    QVERIFY(SelectPeriod());
    QCOMPARE(from, QStringLiteral("02.03.2015"));
    QCOMPARE(to, QStringLiteral("08.03.2015"));
    QCOMPARE(PeriodFrom, QStringLiteral("2015.03.02"));
    QCOMPARE(PeriodTo, QStringLiteral("2015.03.08"));
    // Both filters are built from the period in the same quoted yyyy.MM.dd form, bounds included.
    QCOMPARE(EntryDateFilter,
             QStringLiteral("entrydate>='2015.03.02' AND entrydate<='2015.03.08'"));
    QCOMPARE(OrderDateFilter,
             QStringLiteral("orderdate>='2015.03.02' AND orderdate<='2015.03.08'"));
    // PeriodWeek holds the week number of the period's Monday.
    QCOMPARE(int(PeriodWeek), WeekNumber(QDate(2015, 3, 2)));
    QVERIFY(!DateUnitForm->isVisible());
}

void TestPeriodWindows::cancelStillSetsThePeriod()
{
    runOnNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<TDateUnitForm *>(modal);
        clickPeriod(form, PeriodQuarter2);
        // Escape cancels, but the clicked period is already stored: SelectPeriod returns false
        // while the globals hold the second quarter.
        QTest::keyClick(form, Qt::Key_Escape);
    });
    QVERIFY(!SelectPeriod());
    QCOMPARE(PeriodFrom, QStringLiteral("2015.04.01"));
    QCOMPARE(PeriodTo, QStringLiteral("2015.06.30"));
    // A quarter leaves no week number.
    QCOMPARE(PeriodWeek, quint16(0));

    runOnNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<TDateUnitForm *>(modal);
        clickPeriod(form, PeriodQuarter3);
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    });
    QVERIFY(!SelectPeriod());
    QCOMPARE(PeriodFrom, QStringLiteral("2015.07.01"));
    QCOMPARE(PeriodTo, QStringLiteral("2015.09.30"));
}

void TestPeriodWindows::doubleClickClosesAccepted()
{
    runOnNextModal([&](QWidget *modal) {
        // No Ok is pressed: the double-click alone accepts the period.
        clickPeriod(qobject_cast<TDateUnitForm *>(modal), PeriodLastYear, true);
    });
    QVERIFY(SelectPeriod());
    // The double-click counts once: one year back.
    QCOMPARE(PeriodFrom, QStringLiteral("2014.01.01"));
    QCOMPARE(PeriodTo, QStringLiteral("2014.12.31"));
    // Last year also moves the working year back to 2014.
    QCOMPARE(CurrentYear, QStringLiteral("2014"));
}

void TestPeriodWindows::stepButtons()
{
    QStringList seen;
    runOnNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<TDateUnitForm *>(modal);
        clickPeriod(form, PeriodThisMonth);
        seen << form->fromEdit()->text() + '-' + form->toEdit()->text();
        QTest::mouseClick(form->backButton(), Qt::LeftButton);
        seen << form->fromEdit()->text() + '-' + form->toEdit()->text();
        QTest::mouseClick(form->forwardButton(), Qt::LeftButton);
        QTest::mouseClick(form->forwardButton(), Qt::LeftButton);
        seen << form->fromEdit()->text() + '-' + form->toEdit()->text();
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
    });
    QVERIFY(SelectPeriod());
    // This month is March; back steps to February with its 28 days, and two steps forward from
    // there land on April.
    QCOMPARE(seen,
             (QStringList {"01.03.2015-31.03.2015", "01.02.2015-28.02.2015",
                           "01.04.2015-30.04.2015"}));
    QCOMPARE(PeriodFrom, QStringLiteral("2015.04.01"));
    QCOMPARE(PeriodTo, QStringLiteral("2015.04.30"));
}

void TestPeriodWindows::typedDatesThenOk()
{
    runOnNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<TDateUnitForm *>(modal);
        form->fromEdit()->clear();
        // The from field takes a date without leading zeros; it is stored as 2015.03.05.
        QTest::keyClicks(form->fromEdit(), QStringLiteral("5.3.2015"));
        form->toEdit()->clear();
        QTest::keyClicks(form->toEdit(), QStringLiteral("20.03.2015"));
        // Enter in a field presses "O&k".
        QTest::keyClick(form->toEdit(), Qt::Key_Return);
    });
    QVERIFY(SelectPeriod());
    QCOMPARE(PeriodFrom, QStringLiteral("2015.03.05"));
    QCOMPARE(PeriodTo, QStringLiteral("2015.03.20"));
}

void TestPeriodWindows::typedTextThatIsNoDateKeepsTheChooserOpen()
{
    bool stillOpen = false;
    QStringList messages;
    runOnNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<TDateUnitForm *>(modal);
        form->fromEdit()->setText(QStringLiteral("1.1.2015' OR '1'='1"));
        // Ok on text that is no date gives one message quoting the text and leaves the chooser
        // open for a second try with real dates.
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
        stillOpen = form->isVisible();
        messages = m_prompt->messages;
        form->fromEdit()->setText(QStringLiteral("01.01.2015"));
        form->toEdit()->setText(QStringLiteral("31.01.2015"));
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
    });
    QVERIFY(SelectPeriod());
    QVERIFY(stillOpen);
    QCOMPARE(messages, QStringList {"'1.1.2015' OR '1'='1' er ikke en gyldig dato."});
    QCOMPARE(PeriodFrom, QStringLiteral("2015.01.01"));
    QCOMPARE(PeriodTo, QStringLiteral("2015.01.31"));
}

void TestPeriodWindows::arrowKeysChooseToo()
{
    QString from;
    runOnNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<TDateUnitForm *>(modal);
        clickPeriod(form, PeriodQuarter1);
        // Down moves from the first to the second quarter and takes it at once, with no further
        // click.
        QTest::keyClick(form->periodList(), Qt::Key_Down);
        from = form->fromEdit()->text();
        QTest::mouseClick(form->okButton(), Qt::LeftButton);
    });
    QVERIFY(SelectPeriod());
    QCOMPARE(from, QStringLiteral("01.04.2015"));
    // The selected index matches the period constants, since clickPeriod uses them as list
    // indexes.
    QCOMPARE(DateUnitPeriod().selected(), int(PeriodQuarter2));
}

void TestPeriodWindows::yearButtonShowsTheWorkingYear()
{
    QStringList captions;
    runOnNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<TDateUnitForm *>(modal);
        clickPeriod(form, PeriodLastYear);
        captions << form->yearButton()->text();
        // Choosing last year leaves the caption at 2015; only after the year button is clicked
        // does it read 2014.
        QTest::mouseClick(form->yearButton(), Qt::LeftButton);
        captions << form->yearButton()->text();
        QTest::mouseClick(form->cancelButton(), Qt::LeftButton);
    });
    // The return value is not needed: only the captions are checked.
    SelectPeriod();
    QCOMPARE(captions, (QStringList {"2015", "2014"}));
}

void TestPeriodWindows::pickDateTakesTheDayChosen()
{
    QDate shown;
    QString title;
    runOnNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<TCalendarSelectForm *>(modal);
        QVERIFY(form);
        title = form->windowTitle();
        shown = form->calendar()->selectedDate();
        auto *view = form->calendar()->findChild<QTableView *>();
        QVERIFY(view);
        view->setFocus();
        // Right moves one day on from the shown 17 November, so Return takes the 18th.
        QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClick(view, Qt::Key_Return);
    });
    QCOMPARE(PickDate(QStringLiteral("17.11.2026")), QDate(2026, 11, 18));
    QCOMPARE(title, QStringLiteral("Kalender"));
    QCOMPARE(shown, QDate(2026, 11, 17));
    QVERIFY(!CalendarSelectForm->isVisible());
    // Its place is kept for the next time.
    QVERIFY(readWindowPlacement(QStringLiteral("CalendarSelectForm")).width > 0);
}

void TestPeriodWindows::pickDateClosedOtherwiseKeepsItsDate()
{
    runOnNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<TCalendarSelectForm *>(modal);
        form->calendar()->setSelectedDate(QDate(2026, 11, 3));
        QTest::keyClick(form, Qt::Key_Escape);
    });
    // Escape throws away the newly selected 3 November; the date given comes back unchanged.
    QCOMPARE(PickDate(QStringLiteral("17.11.2026")), QDate(2026, 11, 17));
}

void TestPeriodWindows::pickDateOnEmptyTextOpensOnToday()
{
    QDate shown;
    runOnNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<TCalendarSelectForm *>(modal);
        shown = form->calendar()->selectedDate();
        form->close();
    });
    const QDate before = QDate::currentDate();
    const QDate picked = PickDate(QString());
    // Either date is accepted, as midnight may pass during the call.
    QVERIFY(picked == before || picked == QDate::currentDate());
    QCOMPARE(shown, picked);
}

void TestPeriodWindows::pickDateOnTextThatIsNoDateShowsNothing()
{
    bool shown = false;
    // A 1 ms timer records, while PickDate runs, whether any modal window comes up.
    auto *watch = new QTimer(this);
    connect(watch, &QTimer::timeout, this,
            [&] { shown |= QApplication::activeModalWidget() != nullptr; });
    watch->start(1);
    try {
        // PickDate must throw ConvertError before any window opens.
        PickDate(QStringLiteral("i morgen"));
        QFAIL("no conversion error");
    } catch (const ConvertError &e) {
        QCOMPARE(e.message(), QStringLiteral("'i morgen' er ikke en gyldig dato."));
    }
    // Lets the timer fire a few more times before it is deleted.
    QTest::qWait(20);
    delete watch;
    QVERIFY(!shown);
    QVERIFY(!CalendarSelectForm || !CalendarSelectForm->isVisible());
}

// Centred on an owner low on the screen, the calendar still shows whole.
void TestPeriodWindows::pickDateStaysOnTheScreen()
{
    QScreen *screen = QGuiApplication::primaryScreen();
    QVERIFY(screen);
    const QRect area = screen->availableGeometry();
    QWidget owner;
    // The owner sits 120 pixels above the bottom of the usable area, close enough that centring
    // alone could push the picker past the bottom edge.
    owner.setGeometry(area.left() + 10, area.bottom() - 120, 300, 100);
    owner.show();
    owner.activateWindow();
    // The owner must be the active window before PickDate is called.
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    QRect shown;
    runOnNextModal([&](QWidget *modal) {
        // frameGeometry includes the title bar, so the whole window must fit in the area.
        shown = modal->frameGeometry();
        modal->close();
    });
    PickDate(QStringLiteral("17.11.2026"));
    QVERIFY(shown.isValid());
    QVERIFY2(area.contains(shown),
             qPrintable(QStringLiteral("%1,%2 %3x%4 outside %5x%6")
                                .arg(shown.x())
                                .arg(shown.y())
                                .arg(shown.width())
                                .arg(shown.height())
                                .arg(area.width())
                                .arg(area.height())));
}

QTEST_MAIN(TestPeriodWindows)
#include "tst_periodwindows.moc"
