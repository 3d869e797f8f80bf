/*
 * Shows the calculation for the current project row. Calculated hours and cost are edited through
 * the project data source, and RecalcProjectFigures works out the registered hours and cost of a
 * chosen period, shown for the whole project in two labels and per part in a read-only table. The
 * period comes from PeriodFrom and PeriodTo and is chosen by clicking either read-only date field;
 * choosing one also filters the calendar table and recalculates. The refresh button and the two
 * include boxes recalculate with the current period. Save and Cancel post or cancel the project
 * table and are enabled only while it is in edit, following the source's state changes.
 */
#include "projects/ui/ProjectCalc.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/WindowUnit.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/DateUnit.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/ui/DbControls.h"
#include "projects/ProjectCalc.h"
#include "projects/ui/ProjectList.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

TProjectCalcForm *ProjectCalcForm = nullptr;

namespace {

const QString ProjectCalcPlacementName = QStringLiteral("ProjectCalcForm");

QString periodText(const QString &period)
{
    // An invalid date gives empty text rather than a placeholder, so an unset period shows blank
    // fields.
    const QDate d = ProjectPeriodDate(period);
    return d.isValid() ? d.toString(QStringLiteral("dd.MM.yyyy")) : QString();
}

QString figure(double value)
{
    // FormatAmount pads to width 12 with 2 decimals; the padding is trimmed so right-aligned
    // labels and cells line up on their own alignment.
    return FormatAmount(value, 12, 2).trimmed();
}

} // namespace

TProjectCalcForm::TProjectCalcForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("ProjectCalcForm"));
    setWindowTitle(QStringLiteral("Kalkulasjon"));
    TDatabaseModule *m = DatabaseModule;
    // The source may be null; the DbEdits get it as it is, and the state connection at the end is
    // made only when it exists.
    DataSource *source = m ? m->ProjectSource : nullptr;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->menuButton()->hide();
    connect(MainPanel->addCloseButton(QStringLiteral("CloseImage")), &QToolButton::clicked, this,
            &QWidget::close);
    layout->addWidget(MainPanel);

    auto *body = new QWidget(this);
    auto *grid = new QGridLayout(body);
    auto label = [body](const QString &text) { return new QLabel(text, body); };
    // Builds a named, right-aligned label for a registered figure; recalculate fills it.
    auto value = [body](const char *name) {
        auto *l = new QLabel(body);
        l->setObjectName(QString::fromLatin1(name));
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    grid->addWidget(label(QStringLiteral("Kalkulert")), 0, 1);
    grid->addWidget(label(QStringLiteral("Registrert hittil")), 0, 2);
    grid->addWidget(label(QStringLiteral("Timeforbruk:")), 1, 0);
    CalcHoursEdit = new DbEdit(source, QStringLiteral("calc_hours"), body);
    CalcHoursEdit->setObjectName(QStringLiteral("CalcHoursEdit"));
    grid->addWidget(CalcHoursEdit, 1, 1);
    AccHoursLabel = value("AccHoursLabel");
    grid->addWidget(AccHoursLabel, 1, 2);
    grid->addWidget(label(QStringLiteral("Kostnader:")), 2, 0);
    CalcCostEdit = new DbEdit(source, QStringLiteral("calc_cost"), body);
    CalcCostEdit->setObjectName(QStringLiteral("CalcCostEdit"));
    grid->addWidget(CalcCostEdit, 2, 1);
    AccCostLabel = value("AccCostLabel");
    grid->addWidget(AccCostLabel, 2, 2);

    SaveButton = new QPushButton(QStringLiteral("Lagre"), body);
    SaveButton->setObjectName(QStringLiteral("SaveButton"));
    // Ctrl+S saves and Ctrl+Z cancels the project row, the same as the buttons.
    SaveButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    CancelButton = new QPushButton(QStringLiteral("Avbryt"), body);
    CancelButton->setObjectName(QStringLiteral("CancelButton"));
    CancelButton->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    // Both buttons act on the project table only while it is in edit; outside edit a click does
    // nothing.
    connect(SaveButton, &QPushButton::clicked, this, [] {
        if (Dataset *p = DatabaseModule ? DatabaseModule->ProjectTable : nullptr;
            p && p->isEditing())
            p->post();
    });
    connect(CancelButton, &QPushButton::clicked, this, [] {
        if (Dataset *p = DatabaseModule ? DatabaseModule->ProjectTable : nullptr;
            p && p->isEditing())
            p->cancel();
    });
    grid->addWidget(SaveButton, 1, 3);
    grid->addWidget(CancelButton, 2, 3);

    grid->addWidget(label(QStringLiteral("Periode:")), 3, 0);
    grid->addWidget(label(QStringLiteral("Fra:")), 4, 0);
    FromEdit = new QLineEdit(body);
    FromEdit->setObjectName(QStringLiteral("FromEdit"));
    // Read-only: the period changes only through the picker that the event filter opens on a mouse
    // press.
    FromEdit->setReadOnly(true);
    FromEdit->installEventFilter(this);
    grid->addWidget(FromEdit, 4, 1);
    grid->addWidget(label(QStringLiteral("Til:")), 5, 0);
    ToEdit = new QLineEdit(body);
    ToEdit->setObjectName(QStringLiteral("ToEdit"));
    ToEdit->setReadOnly(true);
    ToEdit->installEventFilter(this);
    grid->addWidget(ToEdit, 5, 1);
    cOrders = new QCheckBox(QStringLiteral("Ta med ordre"), body);
    cOrders->setObjectName(QStringLiteral("cOrders"));
    cPurchases = new QCheckBox(QStringLiteral("Ta med innkjøp"), body);
    cPurchases->setObjectName(QStringLiteral("cPurchases"));
    // Toggling either include box recalculates at once, so the shown figures always match the
    // boxes.
    for (QCheckBox *box : {cOrders, cPurchases})
        connect(box, &QCheckBox::clicked, this, &TProjectCalcForm::SpeedButton5Click);
    grid->addWidget(cOrders, 4, 2);
    grid->addWidget(cPurchases, 5, 2);
    SpeedButton5 = new QToolButton(body);
    SpeedButton5->setObjectName(QStringLiteral("SpeedButton5"));
    SpeedButton5->setText(QStringLiteral("Oppdater"));
    connect(SpeedButton5, &QToolButton::clicked, this, &TProjectCalcForm::SpeedButton5Click);
    grid->addWidget(SpeedButton5, 4, 3);
    layout->addWidget(body);

    // Five columns, matching the five cells recalculate builds per part.
    PartGrid = new QTableWidget(0, 5, this);
    PartGrid->setObjectName(QStringLiteral("PartGrid"));
    PartGrid->setHorizontalHeaderLabels(
            {QStringLiteral("Prosjektdelnr."), QStringLiteral("Kalk. timer"),
             QStringLiteral("Reg. timer"), QStringLiteral("Kalk. kost."),
             QStringLiteral("Reg. kost")});
    PartGrid->verticalHeader()->hide();
    // The part table only shows figures; nothing is typed into it.
    PartGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(PartGrid, 1);
    // UpdateButtons runs on every state change of the source, so Save and Cancel follow edit and
    // browse.
    if (source)
        connect(source, &DataSource::stateChanged, this, &TProjectCalcForm::UpdateButtons);
    resize(scaledPixels(620, this), scaledPixels(460, this));
}

TProjectCalcForm::~TProjectCalcForm()
{
    if (ProjectCalcForm == this)
        ProjectCalcForm = nullptr;
}

void TProjectCalcForm::formShow()
{
    MainPanel->setCaption(QStringLiteral("Kalkulasjon prosjekt ") +
                          CurrentProjectRowText("projectnumber"));
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, ProjectCalcPlacementName, WindowModeName);
    // The period text, the button states and then the figures are brought up to date each time the
    // window shows.
    showPeriod();
    UpdateButtons();
    // opening is true only here, on the run as the window shows.
    recalculate(true);
}

void TProjectCalcForm::formClose()
{
    SaveWindowPlacement(this, ProjectCalcPlacementName, WindowModeName);
}

void TProjectCalcForm::UpdateButtons()
{
    Dataset *p = DatabaseModule ? DatabaseModule->ProjectTable : nullptr;
    const bool editing = p && p->isEditing();
    SaveButton->setEnabled(editing);
    CancelButton->setEnabled(editing);
}

void TProjectCalcForm::showPeriod()
{
    FromEdit->setText(periodText(PeriodFrom));
    ToEdit->setText(periodText(PeriodTo));
}

bool TProjectCalcForm::eventFilter(QObject *watched, QEvent *event)
{
    // A mouse press on either date field opens the period picker and is consumed, so the read-only
    // field gets no caret or selection.
    if ((watched == FromEdit || watched == ToEdit) && event->type() == QEvent::MouseButtonPress) {
        PeriodClick();
        return true;
    }
    return BvWindow::eventFilter(watched, event);
}

void TProjectCalcForm::PeriodClick()
{
    // A cancelled picker leaves the period, the calendar filter and the figures unchanged.
    if (!SelectPeriod())
        return;
    if (DatabaseModule) {
        // The calendar table's view change is announced before its filter is changed to
        // CalendarExtraWhere.
        AnnounceViewChange(DatabaseModule->CalendarTable);
        DatabaseModule->SetCalendarFilter(CalendarExtraWhere);
    }
    showPeriod();
    SpeedButton5Click();
}

void TProjectCalcForm::SpeedButton5Click()
{
    recalculate(false);
}

void TProjectCalcForm::recalculate(bool opening)
{
    TDatabaseModule *m = DatabaseModule;
    const int id = CurrentProjectRowId();
    // Runs only with a database module and a positive project row id.
    if (!m || id <= 0)
        return;
    ProjectCalculation calc;
    // The include boxes decide whether orders and purchases count; the last argument is false on
    // the opening run and true on every later one.
    if (!RecalcProjectFigures(*m, id, ProjectPeriodDate(PeriodFrom), ProjectPeriodDate(PeriodTo),
                              cOrders->isChecked(), cPurchases->isChecked(), &calc, !opening)) {
        // Figures not read are blank, never another project's or period's.
        AccHoursLabel->clear();
        AccCostLabel->clear();
        PartGrid->setRowCount(0);
        return;
    }
    AccHoursLabel->setText(figure(calc.project.accHours));
    AccCostLabel->setText(figure(calc.project.accCost));
    // The row count is set first so setItem can fill each row by index; row order follows
    // calc.parts.
    PartGrid->setRowCount(calc.parts.size());
    int row = 0;
    for (const ProjectFigures &f : std::as_const(calc.parts)) {
        const QStringList cells = {f.number, figure(f.calcHours), figure(f.accHours),
                                   figure(f.calcCost), figure(f.accCost)};
        for (int c = 0; c < cells.size(); ++c) {
            auto *item = new QTableWidgetItem(cells.at(c));
            // Column 0 is the part number and stays left-aligned; the four figure columns are
            // right-aligned.
            if (c > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            PartGrid->setItem(row, c, item);
        }
        ++row;
    }
}

TProjectCalcForm *EnsureProjectCalcForm()
{
    if (!ProjectCalcForm) {
        ProjectCalcForm = new TProjectCalcForm;
        // Created once and reused; DeleteAtQuit resets the shared pointer when it is deleted at
        // quit.
        DeleteAtQuit(ProjectCalcForm, [] { ProjectCalcForm = nullptr; });
    }
    return ProjectCalcForm;
}

void ShowProjectCalcForm()
{
    // Without a database module no window is created or shown.
    if (DatabaseModule)
        ShowInFront(EnsureProjectCalcForm());
}
