/*
 * Draws a month-by-month grid of hour totals straight onto a frameless window. Scantabell fills
 * HourSums for CurrentYear from CalendarTable, or clears them when there is no database module,
 * both on show and on each activation. paintEvent then draws ten value columns over thirteen rows
 * from HourSums. Placement is restored in formShow and saved in formClose, and
 * EnsureCalendarRegSumForm makes the single global instance on demand.
 */
#include "projects/ui/CalendarRegSum.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "projects/CalendarReg.h"

#include <QBoxLayout>
#include <QEvent>
#include <QPainter>
#include <QToolButton>

// The one instance. The destructor and the quit hook both set it back to null, so
// EnsureCalendarRegSumForm then builds a new one.
TCalendarRegSumForm *CalendarRegSumForm = nullptr;

namespace {
const QString CalendarRegSumPlacementName = QStringLiteral("CalendarRegSumForm");
}

TCalendarRegSumForm::TCalendarRegSumForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("CalendarRegSumForm"));
    setWindowTitle(QStringLiteral("Timeoversikt"));
    setWindowFlag(Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(QStringLiteral("Timeoversikt"));
    QToolButton *closeButton = MainPanel->addCloseButton(QStringLiteral("CloseButton"));
    connect(closeButton, &QToolButton::clicked, this, &QWidget::close);
    layout->addWidget(MainPanel);
    // The stretch keeps the caption at the top and leaves the rest of the window empty for
    // paintEvent.
    layout->addStretch(1);
    // Unscaled pixels, to match paintEvent's fixed coordinates: the grid reaches x = 200 + 100 ×
    // 10 + 1 = 1201 and y = 100 + 34 × 13 + 34 = 576.
    resize(1220, 600);
}

TCalendarRegSumForm::~TCalendarRegSumForm()
{
    if (CalendarRegSumForm == this)
        CalendarRegSumForm = nullptr;
}

void TCalendarRegSumForm::Scantabell()
{
    WaitCursor wait(CursorShape::Hourglass);
    if (DatabaseModule)
        ScanHourSums(*DatabaseModule->CalendarTable, CurrentYear.toInt());
    else
        ClearHourSums();
    update();
}

void TCalendarRegSumForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, CalendarRegSumPlacementName, WindowModeName);
    Scantabell();
}

void TCalendarRegSumForm::formClose()
{
    SaveWindowPlacement(this, CalendarRegSumPlacementName, WindowModeName);
}

void TCalendarRegSumForm::changeEvent(QEvent *event)
{
    // Each activation scans again, so hours changed in other windows appear when the user comes
    // back; a hidden window is not scanned.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && isVisible())
        Scantabell();
    BvWindow::changeEvent(event);
}

void TCalendarRegSumForm::paintEvent(QPaintEvent *event)
{
    BvWindow::paintEvent(event);
    SetHourDecimals();
    QPainter p(this);
    const int colWidth = 100;
    const int rowHeight = 34;
    const int inset = 6;
    QFont titleFont = font();
    titleFont.setPointSize(14);
    titleFont.setBold(true);
    p.setFont(titleFont);
    // Titles in the window's text colour: the desktop background colour would hide them.
    p.setPen(palette().color(QPalette::WindowText));
    const QStringList titles = {"timer",  "50%",   "100%",  "sum",  "avsp.",
                                "fråvær", "ferie", "total", "min.", "diff."};
    for (int n = 1; n <= 10; ++n) {
        // Title n sits over value column n at x = 200 + 100 × (n − 1). Its box spans y 82 to 116
        // and is bottom-aligned, just above the first row at y 134.
        const QRect r(200 + colWidth * (n - 1), 108 - rowHeight + 8, colWidth - inset, rowHeight);
        p.drawText(r, Qt::AlignRight | Qt::AlignBottom, titles.at(n - 1));
    }
    p.setFont(font());
    for (int m = 1; m <= 13; ++m) {
        const int y = 100 + rowHeight * m;
        // Only months 1 to 12 get a label box; row 13 has values but no label.
        if (m <= 12) {
            p.setPen(Qt::gray);
            p.setBrush(Qt::white);
            p.drawRect(QRect(QPoint(10, y - 1), QPoint(220, y + rowHeight)));
            p.setPen(Qt::black);
            p.drawText(15, y + 5, 180, rowHeight - 5, Qt::AlignLeft | Qt::AlignTop,
                       MonthNames.value(m - 1));
        }
        const int column = m;
        // The fourth column, "sum", adds HourSums rows 1 to 3, e.g. 7.5 + 2 + 0 = 9.5. The other
        // nine columns read rows 1 to 9 in order.
        const double values[10] = {HourSums[1][column],
                                   HourSums[2][column],
                                   HourSums[3][column],
                                   HourSums[1][column] + HourSums[2][column] + HourSums[3][column],
                                   HourSums[4][column],
                                   HourSums[5][column],
                                   HourSums[6][column],
                                   HourSums[7][column],
                                   HourSums[8][column],
                                   HourSums[9][column]};
        for (int n = 0; n < 10; ++n) {
            const int x = 200 + colWidth * n;
            p.setPen(Qt::gray);
            p.setBrush(Qt::white);
            p.drawRect(QRect(QPoint(x, y - 1), QPoint(x + 101, y + rowHeight)));
            // A value of exactly zero leaves its cell blank; negative values are drawn red.
            if (values[n] == 0)
                continue;
            p.setPen(values[n] < 0 ? Qt::red : Qt::black);
            p.drawText(QRect(x, y + 5, colWidth - inset, rowHeight - 5),
                       Qt::AlignRight | Qt::AlignTop,
                       FormatNumber(values[n], 7, HourDecimals).trimmed());
        }
    }
}

TCalendarRegSumForm *EnsureCalendarRegSumForm()
{
    if (!CalendarRegSumForm) {
        CalendarRegSumForm = new TCalendarRegSumForm;
        DeleteAtQuit(CalendarRegSumForm, [] { CalendarRegSumForm = nullptr; });
    }
    return CalendarRegSumForm;
}

void ShowCalendarRegSum()
{
    if (!DatabaseModule)
        return;
    TCalendarRegSumForm *form = EnsureCalendarRegSumForm();
    form->showCard();
    ShowInFront(form);
}
