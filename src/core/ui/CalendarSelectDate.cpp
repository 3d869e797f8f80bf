/*
 * A single tool dialog, created on first use, holds a month calendar with Norwegian names and ISO
 * week numbers and lets the user pick a date. PickDate takes the shared form from
 * EnsureCalendarSelectForm, sets it to the date read from the given text, centres it on the active
 * window or the primary screen, applies a stored position if one exists and keeps it on screen. It
 * then runs the form modally, saves its position and returns the chosen date. The global
 * CalendarSelectForm is deleted at quit and cleared by the destructor. PickDateIntoText writes the
 * result as dd.MM.yyyy into a line edit.
 */
#include "core/ui/CalendarSelectDate.h"

#include "core/DateUnit.h"
#include "core/DesktopLook.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Environment.h"
#include "platform/Field.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QStyle>

#include <algorithm>

TCalendarSelectForm *CalendarSelectForm = nullptr;

namespace {

const QString CalendarSelectDatePlacementName = QStringLiteral("CalendarSelectForm");

// The whole calendar on the screen it opens on: an owner low on a small screen (or a stored
// position from a larger one) would cut its bottom rows off.
void keepOnScreen(QWidget *form)
{
    // The size is fixed first, so the frame measured below reflects the layout and the calendar's
    // minimum width.
    form->adjustSize();
    QRect r = form->frameGeometry();
    QScreen *screen = QGuiApplication::screenAt(r.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame the window manager adds is not known before the window shows.
    const int frame = form->isVisible() ? 0 : form->style()->pixelMetric(QStyle::PM_TitleBarHeight);
    // The guessed title-bar height is added before clamping, so the bottom rows still fit once the
    // frame appears.
    r.setHeight(r.height() + frame);
    // With area left 0 and right 1919, a 380-wide form at left 1700 may sit no further right than
    // 1919-380+1=1540, so it moves to 1540. qMax pins a form wider than the area to its left edge.
    r.moveLeft(qBound(area.left(), r.left(), qMax(area.left(), area.right() - r.width() + 1)));
    r.moveTop(qBound(area.top(), r.top(), qMax(area.top(), area.bottom() - r.height() + 1)));
    form->move(r.topLeft());
}

} // namespace

TCalendarSelectForm::TCalendarSelectForm(QWidget *parent)
    : QDialog(parent,
              Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("CalendarSelectForm"));
    setWindowTitle(QStringLiteral("Kalender"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    m_calendar = new QCalendarWidget(this);
    m_calendar->setObjectName(QStringLiteral("MonthCalendar1"));
    m_calendar->setVerticalHeaderFormat(QCalendarWidget::ISOWeekNumbers);
    m_calendar->setGridVisible(true);
    QFont f = m_calendar->font();
    f.setPixelSize(scaledPixels(15, this));
    m_calendar->setFont(f);
    // Must come after the font and the week-number header are set, because it measures the day
    // names with the calendar's font and counts the week column.
    SetUpNorwegianCalendar(m_calendar);
    // Double-click and Enter both come as "activated".
    connect(m_calendar, &QCalendarWidget::activated, this, &TCalendarSelectForm::CalendarDblClick);
    layout->addWidget(m_calendar);
    resize(scaledPixels(380, this), scaledPixels(300, this));
}

TCalendarSelectForm::~TCalendarSelectForm()
{
    // Clears the global only when it points to this form, so no dangling pointer is left whichever
    // way the form is deleted.
    if (CalendarSelectForm == this)
        CalendarSelectForm = nullptr;
}

void TCalendarSelectForm::setDate(const QDate &date)
{
    // The start date is the chosen date until the user activates another.
    m_chosen = date;
    m_calendar->setSelectedDate(date);
    m_calendar->setCurrentPage(date.year(), date.month());
}

void TCalendarSelectForm::CalendarDblClick(const QDate &date)
{
    // accept() ends the exec() in PickDate, which then reads this date.
    m_chosen = date;
    accept();
}

TCalendarSelectForm *EnsureCalendarSelectForm()
{
    if (!CalendarSelectForm) {
        CalendarSelectForm = new TCalendarSelectForm;
        // The form has no parent, so it is deleted here at quit and the global is cleared.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete CalendarSelectForm;
            CalendarSelectForm = nullptr;
        });
    }
    return CalendarSelectForm;
}

QDate PickDate(const QString &dateText)
{
    const QDate start = PickDateStart(dateText, QDate::currentDate());
    TCalendarSelectForm *form = EnsureCalendarSelectForm();
    form->setDate(start);

    QRect around;
    // The calendar itself does not count as the owner, since the form is reused while it may still
    // be active.
    if (QWidget *owner = QApplication::activeWindow(); owner && owner != form)
        around = owner->frameGeometry();
    else if (QScreen *screen = QGuiApplication::primaryScreen())
        around = screen->availableGeometry();
    QRect r = form->frameGeometry();
    r.moveCenter(around.center());
    form->move(r.topLeft());
    // Only a position the user has given it before moves it from its owner's middle.
    if (readWindowPlacement(CalendarSelectDatePlacementName).width > 0)
        RestoreWindowPlacement(form, CalendarSelectDatePlacementName, QStringLiteral("OnlyPos"));

    // Runs after any stored position, so a position saved on a larger screen is pulled back onto
    // this one.
    keepOnScreen(form);

    form->exec();
    SaveWindowPlacement(form, CalendarSelectDatePlacementName, QStringLiteral("OnlyPos"));
    return form->chosenDate();
}

void PickDateIntoText(QLineEdit *edit)
{
    QDate date;
    try {
        date = PickDate(edit->text());
    } catch (const ConvertError &e) {
        Prompt::refuse(e.message());
        return;
    }
    // An invalid date leaves the edit's text as it was.
    if (date.isValid())
        edit->setText(date.toString(QStringLiteral("dd.MM.yyyy")));
}

void SetUpNorwegianCalendar(QCalendarWidget *calendar)
{
    calendar->setLocale(Env::norwegianLocale());
    calendar->setFirstDayOfWeek(Qt::Monday);
    // The heads are written in bold; each column holds the widest name with a margin.
    QFont bold = calendar->font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    int widest = 0;
    for (int day = 1; day <= 7; ++day) {
        widest = std::max(
                widest,
                metrics.horizontalAdvance(calendar->locale().dayName(day, QLocale::ShortFormat)));
    }
    // Eight columns when the week-number column is shown.
    const int columns =
            calendar->verticalHeaderFormat() == QCalendarWidget::NoVerticalHeader ? 7 : 8;
    // With the widest name at 30 pixels and scaledPixels giving 10 and 4, eight columns need
    // 8*(30+10)+4=324 pixels.
    const int needed = columns * (widest + scaledPixels(10, calendar)) + scaledPixels(4, calendar);
    // A larger minimum width already set is kept.
    calendar->setMinimumWidth(std::max(calendar->minimumWidth(), needed));
}
