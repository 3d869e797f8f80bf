#pragma once

#include "admin/TimerUnit.h"
#include "core/ui/BvWindow.h"

class CaptionPanel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTimer;
class QToolButton;

// Every beep of the clock goes through here; tests read the count.
extern int TimerBeepCount;
void TimerBeep();

// "Klokke": a count-down timer and a stopwatch.
class TTimerForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TTimerForm(QWidget *parent = nullptr);
    ~TTimerForm() override;

    // One tick of the window timer.
    void CountDownTimerTimer();
    // The settings picture: stores the keys when the settings show, then shows or hides them.
    void SettingsImageClick();

    ClockTimers timers;
    CaptionPanel *CaptionPanel1 = nullptr;
    QToolButton *SettingsImage = nullptr;
    QTimer *CountDownTimer = nullptr;
    QPushButton *CountDownStart = nullptr;
    QPushButton *CountDownStop = nullptr;
    QLabel *CountDownLabel = nullptr;
    QPushButton *CountUpStart = nullptr;
    QPushButton *CountUpStop = nullptr;
    QLabel *CountUpLabel = nullptr;
    QWidget *CountDownSettings = nullptr;
    QWidget *CountUpSettings = nullptr;
    QLineEdit *CountDownEdit = nullptr;
    QCheckBox *CountDownSound = nullptr;
    QCheckBox *CountUpAuto = nullptr;
    QLineEdit *CountUpEdit = nullptr;
    QCheckBox *CountUpSound = nullptr;

protected:
    void formShow() override;

private:
    TimerSettings settings() const;
    void showTimes();
};

extern TTimerForm *TimerForm;
TTimerForm *EnsureTimerForm();
void ShowTimerForm();
