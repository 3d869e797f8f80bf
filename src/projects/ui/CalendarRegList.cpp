/*
 * The time registration list over CalendarTable: the constructor sets the columns, a delegate that
 * paints coloured boxes in four of them, the shared calendar pop-up menu, and a filter bar of six
 * checkable buttons and two read-only period boxes. The bar's handlers change CalendarMenu's own
 * Switches and then call refilter, while UpdateButtons copies those Switches back into the bar.
 * Openers either set PendingFilter, which formShow hands to the menu once and then clears, or work
 * through the program's calendar flags. The command panel's choices are dispatched by
 * runPanelCommand. A single window is kept in CalendarRegListForm, made on demand by
 * EnsureCalendarRegListForm.
 */
#include "projects/ui/CalendarRegList.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DateUnit.h"
#include "core/DesktopLook.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/DateUnit.h"
#include "core/ui/LinkUnit.h"
#include "core/ui/ListMenu.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/ShellLinks.h"
#include "core/ui/WindowPlacement.h"
#include "documents/ui/DocumentList.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "projects/CalendarReg.h"
#include "projects/ui/CalendarPopup.h"
#include "projects/ui/CalendarRegData.h"
#include "projects/ui/CalendarRegPrint.h"
#include "projects/ui/CalendarRegSum.h"
#include "projects/ui/JobList.h"
#include "projects/ui/WorkSetup.h"

#include <QBoxLayout>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

// The single list window; the destructor and the quit hook both reset it, so
// EnsureCalendarRegListForm builds a new one after either.
TCalendarRegListForm *CalendarRegListForm = nullptr;

namespace {

// Settings name under which the window's placement is saved and restored, together with
// WindowModeName.
const QString CalendarRegListPlacementName = QStringLiteral("CalendarRegListForm");

// Null while DatabaseModule is not set; CalGridTitleClick and runPanelCommand's callers go through
// this, and CalGridTitleClick returns on null.
Dataset *calendarRegListCalendar()
{
    return DatabaseModule ? DatabaseModule->CalendarTable : nullptr;
}

// The painted columns: a white cell with a coloured box, or none.
class CalendarBoxDelegate : public QStyledItemDelegate
{
public:
    // Keeps the model so that paint can map a column to its field name and reach the dataset
    // behind it.
    CalendarBoxDelegate(DatasetModel *model, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model)
    { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // The base paints text and selection first; a painted column then covers the cell with
        // white and its box, and every other column returns with the base painting alone.
        QStyledItemDelegate::paint(painter, option, index);
        const QString name = m_model->fieldName(index.column());
        CalendarBoxColumn kind;
        // Column 0 is taken as the time-type box by position, whatever its field; the other three
        // kinds are chosen by field name.
        if (index.column() == 0)
            kind = CalendarBoxColumn::TimeType;
        else if (name == QLatin1String("status"))
            kind = CalendarBoxColumn::Status;
        else if (name == QLatin1String("outdoor"))
            kind = CalendarBoxColumn::Outdoor;
        else if (name == QLatin1String("read_order"))
            kind = CalendarBoxColumn::ReadOrder;
        else
            return;
        Dataset *ds = m_model->dataset();
        // Reads one field of the painted row as an int; a field the dataset lacks counts as 0
        // instead of failing.
        auto value = [&](const char *field) {
            const Field f = ds->findField(QString::fromLatin1(field));
            return f.isValid() ? ds->valueAt(index.row(), f.index()).toInt() : 0;
        };
        // The row's values are gathered for each painted column; CalendarBoxColor picks the colour
        // from the kind together with these.
        CalendarBoxRow row;
        row.timetype = value("timetype");
        row.status = value("status");
        row.outdoor = value("outdoor");
        row.readOrder = value("read_order");
        row.orderId = value("orderid");
        row.projectId = value("projectid");
        row.company = value("external_company");
        // Shrinks the cell by one pixel top and bottom, and column 0 also by one on the left: a
        // rect at (0,0) of 24×20 becomes (1,1) 23×18, and the box inside it (6,5) 18×10.
        QRect cell = option.rect.adjusted(kind == CalendarBoxColumn::TimeType ? 1 : 0, 1, 0, -1);
        painter->fillRect(cell, Qt::white);
        const QColor color = CalendarBoxColor(kind, row);
        // An invalid colour means no box, so the cell stays plain white.
        if (color.isValid())
            painter->fillRect(cell.adjusted(5, 4, 0, -4), color);
    }

private:
    DatasetModel *m_model;
};

// Checkable buttons for the filter bar; the caller connects clicked, which passes the new checked
// state to the handlers that take a bool.
QToolButton *calendarRegListFilterButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setCheckable(true);
    b->setAutoRaise(false);
    return b;
}

} // namespace

TCalendarRegListForm::TCalendarRegListForm(QWidget *parent)
    : TRegisterListForm(calendarRegListCalendar(), QStringLiteral("CalendarRegListForm"),
                        QStringLiteral("Timeregistrering"), QStringLiteral("subject"), parent)
{
    // The order fixes the indices used below: column 0 is "timetype", which the delegate paints by
    // position, and columns 6 to 8 are the three hour columns aligned right.
    setColumns({{"timetype", "T", 24},
                {"status", "S", 24},
                {"calendar_initials", "Initialer", 60},
                {"ShortFrom", "Tidspunkt", 140},
                {"outdoor", ".", 20},
                {"subject", "Tekst", 220},
                {"hours", "Timer", 50},
                {"hours_50", "50%", 50},
                {"hours_100", "100%", 50},
                {"read_order", ".", 20},
                {"ordernumber", "Ordre", 70},
                {"projectnumber", "Prosjekt", 70},
                {"systemnumber", "System", 70},
                {"assetnumber", "Utstyr", 70},
                {"subassetid", "Utstyrdel", 60},
                {"job", "Jobbnr.", 50}});
    Grid->setObjectName(QStringLiteral("CalGrid"));
    Grid->setItemDelegate(new CalendarBoxDelegate(model(), Grid));
    // Indices 6, 7 and 8 are "hours", "hours_50" and "hours_100" as listed in setColumns;
    // reordering that list means changing these numbers.
    for (int c : {6, 7, 8})
        model()->setHeaderData(c, Qt::Horizontal, int(Qt::AlignRight | Qt::AlignVCenter),
                               Qt::TextAlignmentRole);
    // A header click orders the table by that column (CalGridTitleClick).
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TCalendarRegListForm::CalGridTitleClick);
    // The shared pop-up takes the grid's right click and double-click.
    disconnect(Grid, &QTableView::doubleClicked, nullptr, nullptr);
    CalendarMenu = new TCalendarPopupMenu(this);
    CalendarMenu->attach(Grid);
    // With insert the card opens on a new registration; otherwise openCard, which opens nothing
    // without a current row.
    CalendarMenu->showCard = [this](bool insert) {
        if (insert)
            ShowNewCalendarRegData();
        else
            openCard();
    };
    // When the menu changes its filter, the bar is resynced from the switches.
    CalendarMenu->filterChanged = [this] { UpdateButtons(); };
    GotoEdit->hide();

    // Three pairs of buttons, each pair followed by a gap, then the period boxes; the bar goes in
    // at position 2 of the form's layout, which the cast below takes to be a box layout.
    FilterBar = new QFrame(this);
    FilterBar->setObjectName(QStringLiteral("FilterBar"));
    FilterBar->setAutoFillBackground(true);
    auto *bar = new QHBoxLayout(FilterBar);
    MineButton = calendarRegListFilterButton(QStringLiteral("MineButton"), QStringLiteral("Mine"),
                                             FilterBar);
    AlleButton = calendarRegListFilterButton(QStringLiteral("AlleButton"), QStringLiteral("Alle"),
                                             FilterBar);
    IkkeUtfortButton = calendarRegListFilterButton(QStringLiteral("IkkeUtfortButton"),
                                                   QStringLiteral("Ikke utført"), FilterBar);
    FerdigButton = calendarRegListFilterButton(QStringLiteral("FerdigButton"),
                                               QStringLiteral("Ferdig"), FilterBar);
    IkkeAnfortButton = calendarRegListFilterButton(QStringLiteral("IkkeAnfortButton"),
                                                   QStringLiteral("Ikke anført"), FilterBar);
    AnfortButton = calendarRegListFilterButton(QStringLiteral("AnfortButton"),
                                               QStringLiteral("Anført"), FilterBar);
    connect(MineButton, &QToolButton::clicked, this, &TCalendarRegListForm::MineClick);
    connect(AlleButton, &QToolButton::clicked, this, &TCalendarRegListForm::AlleClick);
    connect(IkkeUtfortButton, &QToolButton::clicked, this, &TCalendarRegListForm::IkkeUtfortClick);
    connect(FerdigButton, &QToolButton::clicked, this, &TCalendarRegListForm::FerdigClick);
    connect(IkkeAnfortButton, &QToolButton::clicked, this, &TCalendarRegListForm::IkkeAnfortClick);
    connect(AnfortButton, &QToolButton::clicked, this, &TCalendarRegListForm::AnfortClick);
    for (QToolButton *b : {MineButton, AlleButton})
        bar->addWidget(b);
    bar->addSpacing(scaledPixels(12, this));
    for (QToolButton *b : {IkkeUtfortButton, FerdigButton})
        bar->addWidget(b);
    bar->addSpacing(scaledPixels(12, this));
    for (QToolButton *b : {IkkeAnfortButton, AnfortButton})
        bar->addWidget(b);
    bar->addSpacing(scaledPixels(12, this));
    FromEdit = new QLineEdit(FilterBar);
    FromEdit->setObjectName(QStringLiteral("FromEdit"));
    ToEdit = new QLineEdit(FilterBar);
    ToEdit->setObjectName(QStringLiteral("ToEdit"));
    // The period boxes cannot be typed in; the event filter turns a mouse press on either into
    // PeriodClick.
    for (QLineEdit *e : {FromEdit, ToEdit}) {
        e->setReadOnly(true);
        e->setMaximumWidth(scaledPixels(90, this));
        e->installEventFilter(this);
    }
    bar->addWidget(new QLabel(QStringLiteral("Fra:"), FilterBar));
    bar->addWidget(FromEdit);
    bar->addWidget(new QLabel(QStringLiteral("Til:"), FilterBar));
    bar->addWidget(ToEdit);
    bar->addStretch(1);
    static_cast<QBoxLayout *>(layout())->insertWidget(2, FilterBar);

    // The caption panel's menu button opens the command panel.
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image1"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TCalendarRegListForm::Image1Click);
}

TCalendarRegListForm::~TCalendarRegListForm()
{
    // Clears the global only if it points here, so deleting another instance leaves the registered
    // window in place.
    if (CalendarRegListForm == this)
        CalendarRegListForm = nullptr;
}

void TCalendarRegListForm::formShow()
{
    // Without a database module nothing is read or restored.
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    PaintCaptionPanel(MainPanel);
    paintPanel(FilterBar, DesktopColorDetailPanel);
    // The opener's switches (or its filter) become the list's own.
    CalendarMenu->Switches = CalendarSwitches::current();
    // To-do items stay out of this list whatever the copied switches say.
    CalendarMenu->Switches.showToDo = false;
    CalendarMenu->DirectFilter = PendingFilter;
    // With an opener's filter the bar is hidden; it stays hidden until ShowCalendarRegList shows
    // it again.
    if (!PendingFilter.isEmpty())
        FilterBar->hide();
    // Cleared so that it serves a single showing; the next one without an opener goes by the
    // switches alone.
    PendingFilter.clear();
    // The filter is set before TableOpen, then the bar and the current row are shown from the
    // result.
    CalendarMenu->ApplyFilter();
    RestoreWindowPlacement(this, CalendarRegListPlacementName, WindowModeName);
    m->TableOpen(m->CalendarTable, false, false);
    UpdateButtons();
    showCurrentRow();
}

void TCalendarRegListForm::formClose()
{
    SaveWindowPlacement(this, CalendarRegListPlacementName, WindowModeName);
}

void TCalendarRegListForm::changeEvent(QEvent *event)
{
    // On each activation the bar is read again from the switches and the calendar admin right; the
    // base still gets the event.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        UpdateButtons();
    TRegisterListForm::changeEvent(event);
}

bool TCalendarRegListForm::eventFilter(QObject *watched, QEvent *event)
{
    // The press is consumed (true), so the read-only box does not take it, and opens the period
    // chooser instead; every other event goes to the base.
    if ((watched == FromEdit || watched == ToEdit) && event->type() == QEvent::MouseButtonPress) {
        PeriodClick();
        return true;
    }
    return TRegisterListForm::eventFilter(watched, event);
}

void TCalendarRegListForm::UpdateButtons()
{
    const CalendarSwitches &own = CalendarMenu->Switches;
    // "Mine" and "Alle" are enabled only with the calendar admin right.
    const bool admin = HasAdminRight(QStringLiteral("calendar"));
    MineButton->setEnabled(admin);
    AlleButton->setEnabled(admin);
    // Each pair shows one filter: neither is checked while its filter is off, otherwise the one
    // matching the switch, e.g. statusFilter on and showDone off gives "Ikke utført" checked and
    // "Ferdig" unchecked.
    MineButton->setChecked(own.userFilter && own.onlyMine);
    AlleButton->setChecked(own.userFilter && !own.onlyMine);
    IkkeUtfortButton->setChecked(own.statusFilter && !own.showDone);
    FerdigButton->setChecked(own.statusFilter && own.showDone);
    IkkeAnfortButton->setChecked(own.readFilter && !own.showRead);
    AnfortButton->setChecked(own.readFilter && own.showRead);
    FromEdit->setText(SwapDateDots(own.periodFrom));
    ToEdit->setText(SwapDateDots(own.periodTo));
}

void TCalendarRegListForm::refilter()
{
    if (!DatabaseModule)
        return;
    // Does nothing without a database module; otherwise hands the menu the switches' extra
    // condition again, after a click handler has changed Switches.
    CalendarMenu->SetExtraFilter(CalendarMenu->Switches.extraWhere);
}

void TCalendarRegListForm::MineClick()
{
    // Turns the user filter on as well, so "Mine" always ends checked.
    CalendarMenu->Switches.onlyMine = true;
    CalendarMenu->Switches.userFilter = true;
    refilter();
}

void TCalendarRegListForm::AlleClick()
{
    // Leaves userFilter as it is: with it on, "Alle" shows checked; with it off, neither button
    // does.
    CalendarMenu->Switches.onlyMine = false;
    refilter();
}

void TCalendarRegListForm::IkkeUtfortClick(bool down)
{
    // down is the new checked state: checking turns the status filter on and sets its direction;
    // unchecking turns it off and leaves showDone as it was. FerdigClick and the two read-filter
    // handlers follow the same pattern.
    CalendarMenu->Switches.statusFilter = down;
    if (down)
        CalendarMenu->Switches.showDone = false;
    refilter();
}

void TCalendarRegListForm::FerdigClick(bool down)
{
    CalendarMenu->Switches.statusFilter = down;
    if (down)
        CalendarMenu->Switches.showDone = true;
    refilter();
}

void TCalendarRegListForm::IkkeAnfortClick(bool down)
{
    CalendarMenu->Switches.readFilter = down;
    if (down)
        CalendarMenu->Switches.showRead = false;
    refilter();
}

void TCalendarRegListForm::AnfortClick(bool down)
{
    CalendarMenu->Switches.readFilter = down;
    if (down)
        CalendarMenu->Switches.showRead = true;
    refilter();
}

void TCalendarRegListForm::PeriodClick()
{
    // The chooser starts from this list's period and sets the program's, which the list
    // then takes as its own.
    CalendarMenu->UseOwnRows();
    // The list's read right is asked before the period is chosen (a change of user may have
    // closed the list).
    if (listRowsReadable(calendarRegListCalendar()) && SelectPeriod()) {
        // The period the chooser set for the program becomes this list's own.
        CalendarMenu->Switches.periodFrom = PeriodFrom;
        CalendarMenu->Switches.periodTo = PeriodTo;
        refilter();
    }
    // Runs even when the chooser is cancelled or refused, so the boxes show the list's period
    // again.
    UpdateButtons();
}

void TCalendarRegListForm::CalGridTitleClick(int column)
{
    Dataset *ds = calendarRegListCalendar();
    const QString name = model()->fieldName(column);
    // A column with no field name, or no table, is ignored.
    if (!ds || name.isEmpty())
        return;
    // Columns showing looked-up text are ordered by their stored key: a click on "Ordre" orders by
    // "orderid", not "ordernumber"; any other column orders by its own field name.
    static const QList<QPair<QString, QString>> byId = {
            {QStringLiteral("calendar_initials"), QStringLiteral("userid")},
            {QStringLiteral("ordernumber"), QStringLiteral("orderid")},
            {QStringLiteral("projectnumber"), QStringLiteral("projectid")},
            {QStringLiteral("systemnumber"), QStringLiteral("systemid")},
            {QStringLiteral("assetnumber"), QStringLiteral("assetid")},
            {QStringLiteral("ShortFrom"), QStringLiteral("time_from")}};
    QString order = name;
    for (const auto &[shown, stored] : byId) {
        if (shown == name)
            order = stored;
    }
    // The wait cursor lasts for the reordering by setOrderFields.
    WaitCursor wait(CursorShape::SqlWait);
    ds->setOrderFields(order);
}

void TCalendarRegListForm::openCard()
{
    if (hasRow())
        ShowCalendarRegData();
}

void TCalendarRegListForm::Image1Click()
{
    // The panel offers the commands this window answers: new/edit/refresh/delete, search,
    // links, sums, print, the work settings and the standard jobs.
    QString code = QStringLiteral("ESLZPO-109-343");
    const bool userAdmin = HasAdminRight(QStringLiteral("users"));
    if (userAdmin) {
        // With the users admin right the panel also offers the entry runPanelCommand answers at
        // 150, the user chooser, and IsAdministrator is set.
        code += QStringLiteral("-150");
        IsAdministrator = true;
    }
    // BuildMenuPanel returns the chosen command's number, which runPanelCommand dispatches.
    runPanelCommand(BuildMenuPanel(0, 0, QStringLiteral("Timeregistrering"), code, this));
}

void TCalendarRegListForm::runPanelCommand(int number)
{
    Dataset *ds = calendarRegListCalendar();
    // A number without a case does nothing.
    switch (number) {
    case 1:
        // The entry date is set to today before the card opens on a new registration.
        CalendarEntryDate = QDate::currentDate();
        ShowNewCalendarRegData();
        break;
    case 2:
        openCard();
        break;
    case 3:
        // Filters by the last search text read from the settings.
        CalendarMenu->FilterBy(RegReadString(QStringLiteral("LastInputStr")));
        break;
    case 4:
        Slett1Click();
        break;
    case 5:
        CalendarMenu->UseOwnRows();
        ShowCalendarRegSum();
        break;
    case 6:
        // Only with a current row, and only when ShowLinks returns 1, opens the document list for
        // this registration's id with its subject in the title.
        if (hasRow() &&
            ShowLinks(this, QStringLiteral("1"), QStringLiteral("TIMEREGISTRERING")) == 1)
            ShowDocumentList(
                    QStringLiteral("document.calendarid=") +
                            QString::number(ds->fieldByName(QStringLiteral("id")).asInteger()),
                    QStringLiteral("Timeregistrering: ") +
                            ds->fieldByName(QStringLiteral("subject")).asString());
        break;
    case 7:
        CalendarMenu->UseOwnRows();
        // When the table is open its rows are ordered by time_from and refreshed before the print
        // window opens.
        if (ds && ds->isActive()) {
            ds->setOrderFields(QStringLiteral("time_from"));
            ds->refresh();
        }
        ShowCalendarRegPrint();
        break;
    case 8:
        ShowWorkSetup();
        break;
    case 9:
        close();
        break;
    case 13:
        Oppdater1Click();
        break;
    case 31:
        CalendarMenu->SetExtraFilter(QString());
        break;
    case 109:
        ShowJobList();
        break;
    case 150:
        // After a user is chosen the list turns to the user filter with onlyMine, as MineClick
        // does.
        if (ShowSelectUser()) {
            CalendarMenu->Switches.onlyMine = true;
            CalendarMenu->Switches.userFilter = true;
            refilter();
        }
        break;
    default:
        break;
    }
}

void TCalendarRegListForm::showFiltered(const QString &filter)
{
    // Unlike PendingFilter, applies at once to a list already shown and neither opens the table
    // nor restores placement.
    FilterBar->hide();
    if (!DatabaseModule)
        return;
    CalendarMenu->DirectFilter = filter;
    CalendarMenu->ApplyFilter();
    UpdateButtons();
}

TCalendarRegListForm *EnsureCalendarRegListForm()
{
    if (!CalendarRegListForm) {
        CalendarRegListForm = new TCalendarRegListForm;
        // Made on first use; the quit hook resets the global when the window is deleted.
        DeleteAtQuit(CalendarRegListForm, [] { CalendarRegListForm = nullptr; });
    }
    return CalendarRegListForm;
}

void ShowCalendarRegList(bool byClick)
{
    // The window is the list of its table: refused once, it does not open.
    if (!DatabaseModule || !DatabaseModule->MayReadTable(QStringLiteral("calendar")))
        return;
    // Resets the program's calendar flags to hours only, with the status and read filters off and
    // no extra condition; byClick also sets this week as the period.
    CalendarShowToDo = false;
    CalendarShowHours = true;
    CalendarStatusFilter = false;
    CalendarReadFilter = false;
    CalendarExtraWhere.clear();
    if (byClick)
        ApplyPeriod(PeriodThisWeek);
    TCalendarRegListForm *list = EnsureCalendarRegListForm();
    // Shown again because an opener may have hidden it.
    list->FilterBar->show();
    list->showCard();
}

// Every registration of the record: the owner, done and transferred conditions are off, and
// the filter replaces the whole of the list's.
static void showRecordHours(const QString &filter)
{
    if (!DatabaseModule || !DatabaseModule->MayReadTable(QStringLiteral("calendar")))
        return;
    // Unlike ShowCalendarRegList, neither the period nor the extra condition is reset here, only
    // these three filters.
    CalendarStatusFilter = false;
    CalendarUserFilter = false;
    CalendarReadFilter = false;
    TCalendarRegListForm *list = EnsureCalendarRegListForm();
    list->PendingFilter = filter;
    list->showCard();
}

void ShowProjectHours(int projectId, int subProjectId, bool extraOnly)
{
    // For projectId 12, subProjectId 3 and extraOnly this gives "projectid=12 AND systemid=3 AND
    // timetype=3".
    QString filter = QStringLiteral("projectid=") + QString::number(projectId) +
            QStringLiteral(" AND systemid=") + QString::number(subProjectId);
    if (extraOnly)
        filter += QStringLiteral(" AND timetype=3");
    showRecordHours(filter);
}

void ShowProjectExtraHours(int projectId, bool extraOnly)
{
    QString filter = QStringLiteral("projectid=") + QString::number(projectId);
    if (extraOnly)
        filter += QStringLiteral(" AND timetype=3");
    showRecordHours(filter);
}

void ShowAssetHours(int assetId)
{
    showRecordHours(QStringLiteral("assetid=") + QString::number(assetId));
}

void ShowOrderHours(int orderId)
{
    showRecordHours(QStringLiteral("orderid=") + QString::number(orderId));
}

void ShowCompanyHours(int companyId)
{
    // The registrations are the window: refused once, it does not open.
    if (!DatabaseModule || !DatabaseModule->MayReadTable(QStringLiteral("calendar")))
        return;
    CalendarShowToDo = false;
    CalendarShowHours = true;
    // Unlike the other openers, this sets the module's calendar filter directly instead of
    // PendingFilter, leaves the status, user and read flags as they are, and brings the window to
    // the front.
    AnnounceViewChange(DatabaseModule->CalendarTable);
    DatabaseModule->SetCalendarFilter(QStringLiteral("external_company=") +
                                      QString::number(companyId));
    TCalendarRegListForm *list = EnsureCalendarRegListForm();
    list->FilterBar->hide();
    list->showCard();
    ShowInFront(list);
}

void ShowContactHours(int contactId)
{
    if (!DatabaseModule || !DatabaseModule->MayReadTable(QStringLiteral("calendar")))
        return;
    // No calendar flags are reset here; PendingFilter alone narrows the next showing.
    TCalendarRegListForm *list = EnsureCalendarRegListForm();
    list->PendingFilter = QStringLiteral("external_contact=") + QString::number(contactId);
    list->showCard();
}
