/*
 * Runs the clock window's count-down and stopwatch against a clock that can be swapped, and stores
 * their settings. ClockTimers keeps only the end or start moment. On each tick it derives the
 * texts, the stopwatch colour and the beeps from TimerNow and the settings it is passed.
 * ReadTimerSettings and WriteTimerSettings switch to the default section and then restore the
 * section that was current, so the caller's section is left as it was.
 */
#include "admin/TimerUnit.h"

#include "core/SettingsStore.h"

#include <QRegularExpression>

namespace {

std::function<QDateTime()> g_clock;

void setIfTime(QString &target, const QString &stored)
{
    // A stored text that does not parse leaves the struct's default in place.
    if (ParseTimerText(stored) >= 0)
        target = stored;
}

} // namespace

void SetTimerClock(std::function<QDateTime()> clock)
{
    g_clock = std::move(clock);
}

QDateTime TimerNow()
{
    return g_clock ? g_clock() : QDateTime::currentDateTime();
}

int ParseTimerText(const QString &text)
{
    // Exactly two digits per part: "5:00:00" is refused, while blanks around the text are trimmed
    // first. Example: "01:30:00" gives 5400.
    static const QRegularExpression re(QStringLiteral(R"(^(\d{2}):(\d{2}):(\d{2})$)"));
    const QRegularExpressionMatch m = re.match(text.trimmed());
    if (!m.hasMatch())
        return -1;
    const int h = m.captured(1).toInt(), min = m.captured(2).toInt(), sec = m.captured(3).toInt();
    if (h > 23 || min > 59 || sec > 59)
        return -1;
    return h * 3600 + min * 60 + sec;
}

QString TimerText(qint64 seconds)
{
    // Negatives count as 0 and whole days wrap: 90000 seconds gives "01:00:00".
    const qint64 s = qMax<qint64>(0, seconds) % 86400;
    auto two = [](qint64 v) { return QString::number(v).rightJustified(2, QLatin1Char('0')); };
    return two(s / 3600) + QLatin1Char(':') + two(s / 60 % 60) + QLatin1Char(':') + two(s % 60);
}

TimerSettings ReadTimerSettings()
{
    // Saved before RegDefaultSection switches, so the caller's section can be restored.
    const QString saved = CurrentIniSection;
    RegDefaultSection();
    TimerSettings t;
    setIfTime(t.countDown, RegReadString(QStringLiteral("CounterDown")));
    t.countDownSound = RegReadBool(QStringLiteral("CounterDownSound"));
    t.countUpAuto = RegReadBool(QStringLiteral("CounterUpAuto"));
    setIfTime(t.countUp, RegReadString(QStringLiteral("CounterUp")));
    t.countUpSound = RegReadBool(QStringLiteral("CounterUpSound"));
    RegSetSection(saved);
    return t;
}

void WriteTimerSettings(const TimerSettings &t)
{
    const QString saved = CurrentIniSection;
    RegDefaultSection();
    RegWriteString(QStringLiteral("CounterDown"), t.countDown);
    RegWriteBool(QStringLiteral("CounterDownSound"), t.countDownSound);
    RegWriteBool(QStringLiteral("CounterUpAuto"), t.countUpAuto);
    RegWriteString(QStringLiteral("CounterUp"), t.countUp);
    RegWriteBool(QStringLiteral("CounterUpSound"), t.countUpSound);
    RegSetSection(saved);
}

bool ClockTimers::startCountDown(const QString &length)
{
    // An invalid length leaves the current state alone, including a count-down that is already
    // running.
    const int seconds = ParseTimerText(length);
    if (seconds < 0)
        return false;
    m_end = TimerNow().addSecs(seconds);
    m_countDownRunning = true;
    return true;
}

void ClockTimers::startCountUp()
{
    m_start = TimerNow();
    m_countUpRunning = true;
    // Every start resets the colour, so a Red from the previous run is cleared.
    m_colour = CountUpColour::Yellow;
}

void ClockTimers::tick(const TimerSettings &settings)
{
    const QDateTime now = TimerNow();
    if (m_countDownRunning) {
        const qint64 remaining = now.msecsTo(m_end);
        // Beeps on each tick from three seconds before the end, including the tick that ends the
        // count. beep may be empty.
        if (now >= m_end.addSecs(-3) && settings.countDownSound && beep)
            beep();
        if (remaining <= 0) {
            m_countDownRunning = false;
            if (settings.countUpAuto) {
                startCountUp();
                // Backdated by one second, so the count-up block below shows "00:00:01" on this
                // same tick.
                m_start = now.addSecs(-1);
            }
        } else {
            // Truncates to whole seconds: 400 ms left shows "00:00:00".
            m_countDownText = TimerText(remaining / 1000);
        }
    }
    if (m_countUpRunning) {
        const qint64 elapsed = m_start.msecsTo(now) / 1000;
        m_countUpText = TimerText(elapsed);
        // Parsed on every tick, so a limit changed in the settings takes effect at once. An
        // invalid limit never turns the display red. Example: "00:00:15" turns it red once elapsed
        // reaches 15, then beeps on every later tick if sound is on.
        const int limit = ParseTimerText(settings.countUp);
        if (limit >= 0 && limit <= elapsed) {
            m_colour = CountUpColour::Red;
            if (settings.countUpSound && beep)
                beep();
        }
    }
}
