/*
 * Builds the "Klokke" window with two columns, a count-down timer and a stopwatch, each with START
 * and STOP buttons and a large time display, plus two settings panels that start hidden. A
 * one-second QTimer started in the constructor calls timers.tick with the current settings read
 * from the edits, then showTimes copies the times into the labels and colours the stopwatch by
 * timers.countUpColour. Stored settings are loaded into the edits on every show and written back
 * when the settings button hides the panels. EnsureTimerForm keeps the single window in TimerForm
 * until quit, and the destructor clears that pointer.
 */
#include "admin/ui/TimerUnit.h"

#include "core/DesktopLook.h"
#include "core/ui/BvIcons.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

// Incremented once for every beep the clock makes, since timers.beep is set to TimerBeep.
int TimerBeepCount = 0;
TTimerForm *TimerForm = nullptr;

void TimerBeep()
{
    ++TimerBeepCount;
    QApplication::beep();
}

namespace {

// Shared warning for both START buttons when the edit's text does not parse as a time.
const QString InvalidTime = QStringLiteral("Ugyldig tid.");

QLabel *display(const QString &name, QWidget *parent)
{
    auto *l = new QLabel(QStringLiteral("00:00:00"), parent);
    l->setObjectName(name);
    QFont f = l->font();
    f.setPointSize(28);
    f.setBold(true);
    l->setFont(f);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

// The mask permits only digits in the hh:mm:ss places, but a place may be left blank, so each
// START still parses the text.
QLineEdit *timeEdit(const QString &name, const QString &text, QWidget *parent)
{
    auto *e = new QLineEdit(text, parent);
    e->setObjectName(name);
    e->setInputMask(QStringLiteral("00:00:00"));
    return e;
}

} // namespace

TTimerForm::TTimerForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("TimerForm"));
    setWindowTitle(QStringLiteral("Klokke"));
    const ClosableFrame frame = buildClosableFrame(this, 2, QStringLiteral("Klokker"));
    CaptionPanel1 = frame.caption;
    SettingsImage = new QToolButton(CaptionPanel1);
    SettingsImage->setObjectName(QStringLiteral("SettingsImage"));
    SettingsImage->setAutoRaise(true);
    SettingsImage->setToolTip(QStringLiteral("Innstillinger"));
    SettingsImage->setIcon(bvIcon(QStringLiteral("configure")));
    SettingsImage->setFocusPolicy(Qt::NoFocus);
    // The settings button goes just before the caption's last item.
    CaptionPanel1->contentLayout()->insertWidget(CaptionPanel1->contentLayout()->count() - 1,
                                                 SettingsImage);
    connect(SettingsImage, &QToolButton::clicked, this, &TTimerForm::SettingsImageClick);

    auto *grid = new QGridLayout(frame.body);
    // Builds one column: caption in row 0, START/STOP in row 1 and the display in row 2. It fills
    // the passed member pointers and names the widgets prefix + "Start", "Stop" and "Label".
    auto column = [this, grid](int col, const QString &title, QPushButton *&start,
                               QPushButton *&stop, QLabel *&shown, const QString &prefix) {
        auto *caption = new QLabel(title, this);
        QFont f = caption->font();
        f.setBold(true);
        caption->setFont(f);
        grid->addWidget(caption, 0, col, Qt::AlignCenter);
        auto *buttons = new QHBoxLayout;
        start = new QPushButton(QStringLiteral("START"), this);
        start->setObjectName(prefix + QStringLiteral("Start"));
        stop = new QPushButton(QStringLiteral("STOP"), this);
        stop->setObjectName(prefix + QStringLiteral("Stop"));
        buttons->addWidget(start);
        buttons->addWidget(stop);
        grid->addLayout(buttons, 1, col);
        shown = display(prefix + QStringLiteral("Label"), this);
        grid->addWidget(shown, 2, col);
    };
    column(0, QStringLiteral("TIDSUR"), CountDownStart, CountDownStop, CountDownLabel,
           QStringLiteral("CountDown"));
    column(1, QStringLiteral("STOPPEKLOKKE"), CountUpStart, CountUpStop, CountUpLabel,
           QStringLiteral("CountUp"));

    // A default TimerSettings gives the edits their first text; formShow replaces it with the
    // stored values.
    const TimerSettings design;
    CountDownSettings = new QWidget(this);
    CountDownSettings->setObjectName(QStringLiteral("CountDownSettings"));
    auto *down = new QVBoxLayout(CountDownSettings);
    down->addWidget(new QLabel(QStringLiteral("INNSTILLING TIDSUR"), CountDownSettings));
    CountDownEdit = timeEdit(QStringLiteral("CountDownEdit"), design.countDown, CountDownSettings);
    down->addWidget(CountDownEdit);
    CountDownSound = new QCheckBox(QStringLiteral("Lydsignal"), CountDownSettings);
    CountDownSound->setObjectName(QStringLiteral("CountDownSound"));
    down->addWidget(CountDownSound);
    CountUpAuto = new QCheckBox(QStringLiteral("Start opptelling når nedtelling er ferdig"),
                                CountDownSettings);
    CountUpAuto->setObjectName(QStringLiteral("CountUpAuto"));
    down->addWidget(CountUpAuto);
    grid->addWidget(CountDownSettings, 3, 0);

    CountUpSettings = new QWidget(this);
    CountUpSettings->setObjectName(QStringLiteral("CountUpSettings"));
    auto *up = new QVBoxLayout(CountUpSettings);
    up->addWidget(new QLabel(QStringLiteral("INNSTILLING STOPPEKLOKKE"), CountUpSettings));
    CountUpEdit = timeEdit(QStringLiteral("CountUpEdit"), design.countUp, CountUpSettings);
    up->addWidget(CountUpEdit);
    CountUpSound = new QCheckBox(QStringLiteral("Lydsignal"), CountUpSettings);
    CountUpSound->setObjectName(QStringLiteral("CountUpSound"));
    up->addWidget(CountUpSound);
    up->addStretch(1);
    grid->addWidget(CountUpSettings, 3, 1);
    CountDownSettings->hide();
    CountUpSettings->hide();

    connect(CountDownStart, &QPushButton::clicked, this, [this] {
        // A false return means the text was rejected; the warning is shown and nothing else
        // changes.
        if (!timers.startCountDown(CountDownEdit->text()))
            Prompt::message(InvalidTime, QString(), MessageKind::Warning);
    });
    connect(CountDownStop, &QPushButton::clicked, this, [this] { timers.stopCountDown(); });
    connect(CountUpStart, &QPushButton::clicked, this, [this] {
        // startCountUp takes no text, so the edit is checked here. Its value reaches the timers
        // only through settings() on each tick.
        if (ParseTimerText(CountUpEdit->text()) < 0) {
            Prompt::message(InvalidTime, QString(), MessageKind::Warning);
            return;
        }
        timers.startCountUp();
        // Repaints at once, so the labels don't wait up to a second for the next tick.
        showTimes();
    });
    connect(CountUpStop, &QPushButton::clicked, this, [this] { timers.stopCountUp(); });

    // Routes every beep through TimerBeep, so each one is counted.
    timers.beep = TimerBeep;
    CountDownTimer = new QTimer(this);
    CountDownTimer->setObjectName(QStringLiteral("CountDownTimer"));
    // Ticks every 1000 ms from construction on, whether or not either clock runs. Starting and
    // stopping only change the state that tick reads.
    CountDownTimer->setInterval(1000);
    connect(CountDownTimer, &QTimer::timeout, this, &TTimerForm::CountDownTimerTimer);
    CountDownTimer->start();
}

TimerSettings TTimerForm::settings() const
{
    // A snapshot of the settings controls at this moment, so a change to an edit or box takes
    // effect at the next tick.
    TimerSettings t;
    t.countDown = CountDownEdit->text();
    t.countDownSound = CountDownSound->isChecked();
    t.countUpAuto = CountUpAuto->isChecked();
    t.countUp = CountUpEdit->text();
    t.countUpSound = CountUpSound->isChecked();
    return t;
}

void TTimerForm::showTimes()
{
    CountDownLabel->setText(timers.countDownText());
    CountUpLabel->setText(timers.countUpText());
    // Any other colour leaves the style sheet empty, which returns the label to its normal colour.
    QString colour;
    switch (timers.countUpColour()) {
    case ClockTimers::CountUpColour::Yellow:
        colour = QStringLiteral("color: #ffff00;");
        break;
    case ClockTimers::CountUpColour::Red:
        colour = QStringLiteral("color: #ff0000;");
        break;
    default:
        break;
    }
    CountUpLabel->setStyleSheet(colour);
}

void TTimerForm::CountDownTimerTimer()
{
    // Advance first, then show, so the labels show the state after this second.
    timers.tick(settings());
    showTimes();
}

void TTimerForm::SettingsImageClick()
{
    // Stores only when the panels are visible, that is when this click is about to hide them.
    // Opening them writes nothing.
    if (!CountDownSettings->isHidden())
        WriteTimerSettings(settings());
    // Both panels follow CountDownSettings, so they show and hide together.
    const bool show = CountDownSettings->isHidden();
    CountDownSettings->setVisible(show);
    CountUpSettings->setVisible(show);
    // The settings make the window taller: it grows within the screen.
    adjustSize();
    fitOnScreen(this);
}

void TTimerForm::formShow()
{
    PaintCaptionPanel(CaptionPanel1);
    paintPanel(this, DesktopColorFrame);
    // Stored values replace whatever was typed before, each time the window is shown.
    const TimerSettings stored = ReadTimerSettings();
    CountDownEdit->setText(stored.countDown);
    CountUpEdit->setText(stored.countUp);
    CountDownSound->setChecked(stored.countDownSound);
    CountUpAuto->setChecked(stored.countUpAuto);
    CountUpSound->setChecked(stored.countUpSound);
    // The clock keeps no placement of its own: each time it comes up it stands in the middle
    // of the screen at its own size, wholly on it (Qt's own placement put its bottom under the
    // status strip).
    if (!isVisible())
        centreOnScreen(this);
}

TTimerForm::~TTimerForm()
{
    // Clears the global only when it points at this instance, so deleting some other instance
    // leaves it alone.
    if (TimerForm == this)
        TimerForm = nullptr;
}

TTimerForm *EnsureTimerForm()
{
    // Created on first use. The quit callback clears the pointer, so nothing reads a freed window
    // afterwards.
    if (!TimerForm) {
        TimerForm = new TTimerForm;
        DeleteAtQuit(TimerForm, [] { TimerForm = nullptr; });
    }
    return TimerForm;
}

void ShowTimerForm()
{
    ShowInFront(EnsureTimerForm());
}
