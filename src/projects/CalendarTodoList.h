#pragma once

#include <QColor>
#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

class Dataset;
class TDatabaseModule;

// The to-do start page's rules: the filters of the user's tasks and calendar entries, the
// selected line by its row id, ticking and adding tasks, and the four reminders. Each rule
// leaves its filter and order on the shared dataset, as the page's windows rely on.

// The page's lists the user may not read, by the captions the page gives them; the page
// leaves them out without reading them and without a message, and says so in one line
// (ToDoLeftOutLine: empty when nothing is left out).
QStringList ToDoListsLeftOut(TDatabaseModule &m);
QString ToDoLeftOutLine(const QStringList &captions);

// The user's open tasks (event type 1024), with ShowInvolvedInToDo also those whose persons
// name the user.
QString MyToDoString(bool showInvolved);
// The user's open calendar entries within PeriodFrom..PeriodTo.
QString MyCalendarString(bool showInvolved);
// One row of the page by its id: a task or entry is always acted on by the row it came from,
// never by its text.
QString ThisToDoString(int id);
QString ThisCalendarString(int id);

struct ToDoLine
{
    int id;
    QString text;
};
// CalendarTable ordered by "priority,time_from,created" with MyToDoString: one line per task.
QList<ToDoLine> RefreshToDoLines(TDatabaseModule &m, bool showInvolved);
// CalendarTable ordered by "time_from,priority,created" with MyCalendarString: ShortFrom, two
// blanks and the subject.
QList<ToDoLine> RefreshCalendarLines(TDatabaseModule &m, bool showInvolved);
// Sets the task's status to 20; the table's filter is set back afterwards. False when the row
// is no longer an open task of the user (nothing changed).
bool TickToDo(TDatabaseModule &m, int id);
// A new task with the subject; nothing for an empty text. False when no row was stored.
bool AddToDo(TDatabaseModule &m, const QString &subject);
// Puts CalendarTable on the one row (for the card that is shown next).
void SelectToDoRow(TDatabaseModule &m, int id);
void SelectCalendarRow(TDatabaseModule &m, int id);

struct CertificateReminder
{
    bool shown = false;
    QString label; // "<certtype> utgår om <n> dager (<date>)"
    QString text;
};
CertificateReminder CheckCertificate(TDatabaseModule &m, const QDate &today);

struct DeviationReminder
{
    bool shown = false;
    int count = 0;
    int newest = 99999; // days since the newest open deviation
    int oldest = 0;
    QColor newestColor, countColor, oldestColor;
    QString text;
};
DeviationReminder CheckDeviation(TDatabaseModule &m, const QDate &today);

struct OpenReminder
{
    bool shown = false;
    QString text;
};
OpenReminder CheckOrder(TDatabaseModule &m, const QDate &today);
OpenReminder CheckPO(TDatabaseModule &m, const QDate &today);

// The lines PrintToDoList prints (the page's task list) and the layout itself.
extern QStringList ToDoPrintLines;
void PrintToDoList();
// "Oppgaveliste for <initials>" on the receipt printer; nothing without a line.
void PrintToDoListOnReceipt(const QStringList &lines);
