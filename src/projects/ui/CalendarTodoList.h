#pragma once

#include "core/ui/BvWindow.h"

#include <QDate>

class CaptionPanel;
class QCalendarWidget;
class QCheckBox;
class QFrame;
class QLabel;
class QListWidget;
class QListWidgetItem;
class QPushButton;
class QToolButton;

// The user's start page: open tasks as a check list, this period's calendar entries, and the
// reminders of certificates, deviations, orders and purchases.
class TCalendarToDoListForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TCalendarToDoListForm(QWidget *parent = nullptr);
    ~TCalendarToDoListForm() override;

    CaptionPanel *MainPanel = nullptr;
    QFrame *ToDoPanel = nullptr; // left: the tasks
    QFrame *CalendarPanel = nullptr;
    QFrame *ReminderPanel = nullptr;
    QListWidget *ToDoList = nullptr; // each item's data is the row's id
    QListWidget *CalendarList = nullptr;
    QCalendarWidget *MonthCalendar = nullptr;
    QCheckBox *InvolvedBox = nullptr;
    QToolButton *NewImage = nullptr;
    QToolButton *OpenImage = nullptr;
    QToolButton *PrintImage = nullptr;
    QToolButton *CloseImage = nullptr;
    QPushButton *OpenInTimeRegButton = nullptr; // "Åpne oppgave i timeregistrering"
    QFrame *CertificatePanel = nullptr;
    QLabel *CertificateLabel = nullptr;
    QLabel *CertificateText = nullptr;
    QFrame *DeviationPanel = nullptr;
    QLabel *DeviationDays = nullptr; // the big figure: days since the newest
    QLabel *DeviationCount = nullptr;
    QLabel *DeviationOldest = nullptr;
    QLabel *DeviationText = nullptr;
    QFrame *OrderPanel = nullptr;
    QLabel *OrderText = nullptr;
    QFrame *POPanel = nullptr;
    QLabel *POText = nullptr;
    // One quiet line naming the lists left out for want of the read right; hidden otherwise.
    QLabel *LeftOutLabel = nullptr;
    int LastToDoIndex = -1;

    // The day the reminders count from; the current date unless set (tests).
    void setToday(const QDate &today) { m_today = today; }
    QDate today() const;

    // "Oppdater" (F5): the lists and reminders read again.
    void updateForm();
    // After a change of user: the lists and reminders read again for the new user; the
    // other windows keep what they show of the tables the page reads.
    void rightsChanged() override;
    void RefreshToDOlist();
    void RefreshCalendarlist();
    void CheckReminders();
    void InvolvedBoxClick();
    void ToDoItemChanged(QListWidgetItem *item);
    void ToDoItemClicked(QListWidgetItem *item);
    void OpenToDo(); // the selected task in the calendar entry card
    void OpenToDoInTimeReg();
    void NewToDoClick();
    void CalendarItemClicked(QListWidgetItem *item);
    void MonthCalendarClick();
    void PrintClick();
    // The page's links: "Kalender", "timeregistrering", "Ordre", "Innkjøp", "Avvik",
    // "Sertifikater".
    void LinkClick(const QString &link);

protected:
    void formShow() override;
    void formClose() override;

private:
    int selectedToDoId() const;
    bool m_filling = false;
    QDate m_today;
};

extern TCalendarToDoListForm *CalendarToDoListForm;
TCalendarToDoListForm *EnsureCalendarToDoListForm();
void ShowToDoList();
