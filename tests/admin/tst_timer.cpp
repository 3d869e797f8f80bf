/*
 * Tests the clock window's count-down and stopwatch with a clock the test controls. SetTimerClock
 * makes the form read m_now, and the form's own repeating timer is stopped. Each step sets the
 * time and calls the tick handler by hand, so no test waits. TimerBeepCount counts beeps where a
 * sound would play. Each test gets fresh settings and a prompt recorder; cleanup deletes the
 * global form and removes the injected clock.
 */
#include "ScriptedPrompt.h"
#include "TempSettings.h"

#include "admin/TimerUnit.h"
#include "admin/ui/TimerUnit.h"
#include "core/SettingsStore.h"

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// The clock window driven by a clock the test sets: no waiting.
class TestTimer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void timeTexts_data();
    void timeTexts();
    void countDownBeepsInLastThreeSeconds();
    void countDownStartsStopwatchAtOneSecond();
    void stopwatchTurnsRedAndBeeps();
    void lateTicksJump();
    void invalidTimeStartsNothing();
    void keysStoredAndRead();
    void standsInTheMiddleOnTheScreen();

private:
    // Sets the injected "now" to the fixed start plus the given seconds. tickAt then runs one
    // tick, so what the form shows comes from clock time, not from the number of ticks.
    void at(int seconds) { m_now = m_start.addSecs(seconds); }
    void tickAt(int seconds)
    {
        at(seconds);
        m_form->CountDownTimerTimer();
    }

    std::unique_ptr<TempSettings> m_settings;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    TTimerForm *m_form = nullptr;
    // Only offsets from this start matter; the date itself is never checked.
    QDateTime m_start = QDateTime(QDate(2026, 3, 2), QTime(12, 0, 0));
    QDateTime m_now;
};

void TestTimer::init()
{
    m_settings = std::make_unique<TempSettings>();
    m_prompt = std::make_unique<ScriptedPrompt>();
    m_now = m_start;
    // The lambda captures this. cleanup removes it so nothing reads m_now after the test object is
    // gone.
    SetTimerClock([this] { return m_now; });
    // Reset so each test counts only its own beeps.
    TimerBeepCount = 0;
    m_form = EnsureTimerForm();
    m_form->show();
    // The test ticks by hand.
    m_form->CountDownTimer->stop();
}

void TestTimer::cleanup()
{
    // m_form points at the same global form, so it is cleared once that form is deleted.
    delete TimerForm;
    m_form = nullptr;
    SetTimerClock(nullptr);
    m_prompt.reset();
    m_settings.reset();
}

// ParseTimerText takes hh:mm:ss with hours 0–23 and minutes and seconds 0–59, and returns -1 for
// anything else, including the blanks an input mask leaves. Valid rows must also come back
// unchanged through TimerText, e.g. 86399 → "23:59:59".
void TestTimer::timeTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("seconds");
    QTest::newRow("design") << "00:00:05" << 5;
    QTest::newRow("hours") << "23:59:59" << 86399;
    QTest::newRow("hour 24") << "24:00:00" << -1;
    QTest::newRow("minutes 60") << "00:60:00" << -1;
    QTest::newRow("mask left blanks") << "1::" << -1;
    QTest::newRow("words") << "ti sekunder" << -1;
}

void TestTimer::timeTexts()
{
    QFETCH(QString, text);
    QFETCH(int, seconds);
    QCOMPARE(ParseTimerText(text), seconds);
    if (seconds >= 0)
        QCOMPARE(TimerText(seconds), text);
}

// A 10-second count-down shows 10 minus the elapsed seconds. At 10 s it stops, leaving "00:00:01"
// on the display. Beeps come at 7, 8, 9 and 10 s, when 3, 2, 1 and 0 seconds remain, which makes
// four. Without CountUpAuto, the stopwatch does not start afterwards.
void TestTimer::countDownBeepsInLastThreeSeconds()
{
    m_form->CountDownEdit->setText(QStringLiteral("00:00:10"));
    m_form->CountDownSound->setChecked(true);
    m_form->CountDownStart->click();
    QStringList shown;
    QList<int> beeps;
    for (int s = 1; s <= 11; ++s) {
        tickAt(s);
        shown << m_form->CountDownLabel->text();
        beeps << TimerBeepCount;
    }
    QCOMPARE(shown.at(0), QStringLiteral("00:00:09"));
    QCOMPARE(shown.at(8), QStringLiteral("00:00:01"));
    // Stopped at 10 seconds; the display keeps its last value.
    QCOMPARE(shown.at(9), QStringLiteral("00:00:01"));
    QCOMPARE(shown.at(10), QStringLiteral("00:00:01"));
    QCOMPARE(beeps, QList<int>({0, 0, 0, 0, 0, 0, 1, 2, 3, 4, 4}));
    QVERIFY(!m_form->timers.countDownRunning());
    QVERIFY(!m_form->timers.countUpRunning());
}

// With CountUpAuto, reaching zero at 10 s starts the stopwatch already showing one second, in
// yellow. No beeps, because neither sound box is checked.
void TestTimer::countDownStartsStopwatchAtOneSecond()
{
    m_form->CountDownEdit->setText(QStringLiteral("00:00:10"));
    m_form->CountUpAuto->setChecked(true);
    m_form->CountDownStart->click();
    tickAt(10);
    QVERIFY(m_form->timers.countUpRunning());
    QCOMPARE(m_form->CountUpLabel->text(), QStringLiteral("00:00:01"));
    QCOMPARE(m_form->timers.countUpColour(), ClockTimers::CountUpColour::Yellow);
    tickAt(11);
    QCOMPARE(m_form->CountUpLabel->text(), QStringLiteral("00:00:02"));
    QCOMPARE(TimerBeepCount, 0);
}

// The stopwatch stays yellow up to 14 s. At 15 s it turns red, with "#ff0000" in its style sheet,
// and beeps once, then again on each later running tick. After Stop, ticks change nothing: it
// holds "00:00:16" and red.
void TestTimer::stopwatchTurnsRedAndBeeps()
{
    m_form->CountUpSound->setChecked(true);
    m_form->CountUpStart->click();
    QCOMPARE(m_form->timers.countUpColour(), ClockTimers::CountUpColour::Yellow);
    tickAt(14);
    QCOMPARE(m_form->timers.countUpColour(), ClockTimers::CountUpColour::Yellow);
    QCOMPARE(TimerBeepCount, 0);
    tickAt(15);
    QCOMPARE(m_form->timers.countUpColour(), ClockTimers::CountUpColour::Red);
    QVERIFY(m_form->CountUpLabel->styleSheet().contains(QStringLiteral("#ff0000")));
    QCOMPARE(TimerBeepCount, 1);
    tickAt(16);
    QCOMPARE(TimerBeepCount, 2);
    m_form->CountUpStop->click();
    tickAt(17);
    QCOMPARE(TimerBeepCount, 2);
    QCOMPARE(m_form->CountUpLabel->text(), QStringLiteral("00:00:16"));
    QCOMPARE(m_form->timers.countUpColour(), ClockTimers::CountUpColour::Red);
}

// Between 1 s and 7 s no tick runs, yet both displays jump to the clock's elapsed time (7 s up, 60
// − 7 = 53 s down).
void TestTimer::lateTicksJump()
{
    m_form->CountUpStart->click();
    m_form->CountDownEdit->setText(QStringLiteral("00:01:00"));
    m_form->CountDownStart->click();
    tickAt(1);
    QCOMPARE(m_form->CountUpLabel->text(), QStringLiteral("00:00:01"));
    tickAt(7);
    QCOMPARE(m_form->CountUpLabel->text(), QStringLiteral("00:00:07"));
    QCOMPARE(m_form->CountDownLabel->text(), QStringLiteral("00:00:53"));
}

// Each rejected time shows "Ugyldig tid." once and starts no timer, so the two messages land at
// indices 0 and 1.
void TestTimer::invalidTimeStartsNothing()
{
    m_form->CountDownEdit->setText(QStringLiteral("25:00:00"));
    m_form->CountDownStart->click();
    QCOMPARE(m_prompt->messages.value(0), QStringLiteral("Ugyldig tid."));
    QVERIFY(!m_form->timers.countDownRunning());
    m_form->CountUpEdit->setText(QStringLiteral("00:61:00"));
    m_form->CountUpStart->click();
    QCOMPARE(m_prompt->messages.value(1), QStringLiteral("Ugyldig tid."));
    QVERIFY(!m_form->timers.countUpRunning());
}

// SettingsImage toggles both settings panels. Closing them stores the edits and boxes under the
// "Counter…" keys in the default section.
void TestTimer::keysStoredAndRead()
{
    QVERIFY(m_form->CountDownSettings->isHidden());
    m_form->SettingsImage->click();
    QVERIFY(!m_form->CountDownSettings->isHidden());
    QVERIFY(!m_form->CountUpSettings->isHidden());
    m_form->CountDownEdit->setText(QStringLiteral("00:02:30"));
    m_form->CountDownSound->setChecked(true);
    m_form->CountUpAuto->setChecked(true);
    m_form->CountUpEdit->setText(QStringLiteral("01:00:00"));
    m_form->SettingsImage->click();
    QVERIFY(m_form->CountDownSettings->isHidden());
    RegDefaultSection();
    QCOMPARE(RegReadString(QStringLiteral("CounterDown")), QStringLiteral("00:02:30"));
    QCOMPARE(RegReadBool(QStringLiteral("CounterDownSound")), true);
    QCOMPARE(RegReadBool(QStringLiteral("CounterUpAuto")), true);
    QCOMPARE(RegReadString(QStringLiteral("CounterUp")), QStringLiteral("01:00:00"));
    QCOMPARE(RegReadBool(QStringLiteral("CounterUpSound")), false);

    // A stored value that does not parse is read back as "00:00:15", while the valid count-down
    // value is kept.
    RegWriteString(QStringLiteral("CounterUp"), QStringLiteral("kvart over"));
    const TimerSettings read = ReadTimerSettings();
    QCOMPARE(read.countDown, QStringLiteral("00:02:30"));
    QCOMPARE(read.countUp, QStringLiteral("00:00:15"));

    // Showing the form again reloads its edits and boxes from the settings.
    m_form->hide();
    m_form->show();
    QCOMPARE(m_form->CountDownEdit->text(), QStringLiteral("00:02:30"));
    QCOMPARE(m_form->CountUpEdit->text(), QStringLiteral("00:00:15"));
    QVERIFY(m_form->CountUpAuto->isChecked());
}

// Qt's own placement put the clock's bottom under the status strip, and a clock placed before
// its first show stood where a window of Qt's default 640×480 would have been centred: it comes
// up in the middle of the screen at its own size, the first time and every time after, whatever
// window it was called from, and its settings keep it on the screen.
void TestTimer::standsInTheMiddleOnTheScreen()
{
    // Rebuilt so this form has never been shown before the checks.
    delete TimerForm;
    m_form = EnsureTimerForm(); // never shown
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget owner;
    // The owner window is inset and narrower by a third, so being centred on it would differ from
    // being centred on the screen.
    owner.setGeometry(area.adjusted(40, 30, -area.width() / 3, -20));
    owner.show();
    QApplication::setActiveWindow(&owner);
    QVERIFY(QTest::qWaitForWindowActive(&owner));
    // The first show and a later one must both come up at the size hint and centred on the
    // available area, within 2 pixels.
    for (int shown = 0; shown < 2; ++shown) {
        ShowTimerForm();
        QVERIFY(m_form->isVisible());
        QCOMPARE(m_form->size(), m_form->sizeHint());
        const QPoint off = m_form->frameGeometry().center() - area.center();
        QVERIFY2(off.manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2").arg(off.x()).arg(off.y())));
        m_form->hide();
    }
    // Opening the settings panels enlarges the window, but its frame must stay inside the
    // available area.
    ShowTimerForm();
    m_form->SettingsImage->click();
    QVERIFY(!m_form->CountDownSettings->isHidden());
    QVERIFY(area.contains(m_form->frameGeometry()));
}

QTEST_MAIN(TestTimer)
#include "tst_timer.moc"
