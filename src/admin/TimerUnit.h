#pragma once

#include <QDateTime>
#include <QString>

#include <functional>

// The count-down timer and the stopwatch of the clock window. Times are read from the clock
// at every tick (never counted), so a late tick makes the displays jump.

// The clock the timers read; tests set their own. An empty function restores the system's.
void SetTimerClock(std::function<QDateTime()> clock);
QDateTime TimerNow();

// "hh:mm:ss" with hours 0–23 in seconds; -1 for any other text.
int ParseTimerText(const QString &text);
// Seconds as "hh:mm:ss" (hours of the day, as a time display shows them).
QString TimerText(qint64 seconds);

struct TimerSettings
{
    QString countDown = QStringLiteral("00:00:05"); // "CounterDown"
    bool countDownSound = false; // "CounterDownSound"
    bool countUpAuto = false; // "CounterUpAuto"
    QString countUp = QStringLiteral("00:00:15"); // "CounterUp"
    bool countUpSound = false; // "CounterUpSound"
};
// Read from and written to the section "STANDARD"; a stored text that is no time gives the
// design value.
TimerSettings ReadTimerSettings();
void WriteTimerSettings(const TimerSettings &settings);

class ClockTimers
{
public:
    enum class CountUpColour { Normal, Yellow, Red };

    std::function<void()> beep;

    // False when the length is no time ("Ugyldig tid."): nothing starts then.
    bool startCountDown(const QString &length);
    void stopCountDown() { m_countDownRunning = false; }
    void startCountUp();
    void stopCountUp() { m_countUpRunning = false; }
    void tick(const TimerSettings &settings);

    bool countDownRunning() const { return m_countDownRunning; }
    bool countUpRunning() const { return m_countUpRunning; }
    QString countDownText() const { return m_countDownText; }
    QString countUpText() const { return m_countUpText; }
    CountUpColour countUpColour() const { return m_colour; }

private:
    bool m_countDownRunning = false;
    QDateTime m_end;
    bool m_countUpRunning = false;
    QDateTime m_start;
    QString m_countDownText = QStringLiteral("00:00:00");
    QString m_countUpText = QStringLiteral("00:00:00");
    CountUpColour m_colour = CountUpColour::Normal;
};
