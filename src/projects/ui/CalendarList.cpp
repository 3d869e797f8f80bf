/*
 * Runs the "Kalender" list window over CalendarTable: an editable grid with sortable titles, a
 * filter bar of four toggle buttons, and the command panel. Filtering and most commands go through
 * a TCalendarPopupMenu that the window owns and attaches to the grid. The buttons and the menu
 * share one state, CalendarMenu->Switches. A button click writes the switches and calls refilter,
 * which reapplies them through the menu. The menu's filterChanged callback then sets every button
 * from the switches again through UpdateButtons. formShow seeds the switches from the module's
 * current ones each time the window is shown, and EnsureCalendarListForm keeps a single window.
 */
#include "projects/ui/CalendarList.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/LinkUnit.h"
#include "core/ui/ListMenu.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/WindowPlacement.h"
#include "documents/ui/DocumentList.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "projects/CalendarList.h"
#include "projects/ui/CalendarData.h"
#include "projects/ui/CalendarPopup.h"

#include <QAbstractItemDelegate>
#include <QButtonGroup>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

// The one list window, or null; the destructor and the quit handler both reset it, so
// EnsureCalendarListForm makes a new one after either.
TCalendarListForm *CalendarListForm = nullptr;

namespace {

const QString CalendarListPlacementName = QStringLiteral("CalendarListForm");

// Null while no database module exists, so the form can still be constructed without one.
Dataset *calendarListCalendarTable()
{
    return DatabaseModule ? DatabaseModule->CalendarTable : nullptr;
}

// Checkable and auto-raised, so each button's down state shows whether its switch is on.
QToolButton *calendarListFilterButton(const char *name, const char *text, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(text));
    b->setCheckable(true);
    b->setAutoRaise(true);
    return b;
}

} // namespace

TCalendarListForm::TCalendarListForm(QWidget *parent)
    : TRegisterListForm(calendarListCalendarTable(), QStringLiteral("CalendarListForm"),
                        QStringLiteral("Kalender"), QStringLiteral("subject"), parent)
{
    model()->setEditable(true);
    Grid->setObjectName(QStringLiteral("CalGrid"));
    // Editing starts from a key only, since a double-click is handed to the pop-up menu further
    // down.
    Grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    // A double-click is the pop-up's "Rediger", which the shared menu connects.
    disconnect(Grid, &QTableView::doubleClicked, nullptr, nullptr);
    // Queued, so postGridEdit runs only after closeEditor has returned.
    connect(
            Grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, this,
            [this] { postGridEdit(); }, Qt::QueuedConnection);
    setColumns({{"time_from", "Fra", 150},
                {"calendar_initials", "Eier", 60},
                {"subject", "Emne", 360},
                {"priority", "Prioritet", 70}});
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TCalendarListForm::GridTitleClick);

    // The search strip becomes the filter bar of the switches.
    GotoEdit->hide();
    // SortPanel's layout is taken to be a horizontal box; the four buttons go to its front, at
    // positions 0 to 3, ahead of what it already held.
    auto *bar = static_cast<QHBoxLayout *>(SortPanel->layout());
    MineButton = calendarListFilterButton("MineButton", "Mine", SortPanel);
    AlleButton = calendarListFilterButton("AlleButton", "Alle", SortPanel);
    // The owner pair is an exclusive group, so pressing one raises the other; UpdateButtons lifts
    // that rule briefly so both can be up.
    auto *owner = new QButtonGroup(this);
    owner->addButton(MineButton);
    owner->addButton(AlleButton);
    IkkeUtfortButton = calendarListFilterButton("IkkeUtfortButton", "Ikke utført", SortPanel);
    FerdigButton = calendarListFilterButton("FerdigButton", "Ferdig", SortPanel);
    // Group 2 may have both buttons up.
    connect(IkkeUtfortButton, &QToolButton::clicked, this, [this](bool down) {
        // Pressing one status button raises the other; releasing it leaves both up, which
        // IkkeUtfortClick and FerdigClick read as no status filter.
        if (down)
            FerdigButton->setChecked(false);
        IkkeUtfortClick(down);
    });
    connect(FerdigButton, &QToolButton::clicked, this, [this](bool down) {
        if (down)
            IkkeUtfortButton->setChecked(false);
        FerdigClick(down);
    });
    connect(MineButton, &QToolButton::clicked, this, &TCalendarListForm::MineClick);
    connect(AlleButton, &QToolButton::clicked, this, &TCalendarListForm::AlleClick);
    int at = 0;
    for (QToolButton *b : {MineButton, AlleButton, IkkeUtfortButton, FerdigButton})
        bar->insertWidget(at++, b);

    MainPanel->menuButton()->setObjectName(QStringLiteral("Image6"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TCalendarListForm::Image6Click);

    CalendarMenu = new TCalendarPopupMenu(this);
    CalendarMenu->showCard = [this](bool insert) { ShowCard(insert); };
    CalendarMenu->filterChanged = [this] { UpdateButtons(); };
    // attach connects doubleClicked to "Rediger" again, so it must stay after the disconnect
    // above, which removes every receiver of that signal.
    CalendarMenu->attach(Grid);
    // The same menu also serves as the base form's pop-up.
    PopupMenu1 = CalendarMenu;
    resize(scaledPixels(800, this), scaledPixels(520, this));
}

TCalendarListForm::~TCalendarListForm()
{
    if (CalendarListForm == this)
        CalendarListForm = nullptr;
}

void TCalendarListForm::formShow()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    PaintCaptionPanel(MainPanel);
    paintPanel(SortPanel, DesktopColorDetailPanel);
    MainPanel->setCaption(QStringLiteral("Kalender"));
    Grid->setColumnHidden(0, false);
    RestoreWindowPlacement(this, CalendarListPlacementName, WindowModeName);
    // The opener's switches become the list's own; the status buttons always filter here.
    CalendarSwitches &own = CalendarMenu->Switches;
    // A copy, so the switches stay this list's own; the menu's filter source makes them the
    // module's current ones again whenever it applies them.
    own = CalendarSwitches::current();
    own.extraWhere.clear();
    own.statusFilter = true;
    // Clearing DirectFilter first makes ApplyFilter use the switches rather than a filter left
    // from the last time the list was open.
    CalendarMenu->DirectFilter.clear();
    CalendarMenu->ApplyFilter();
    m->TableOpen(m->CalendarTable, false, false);
    // setChecked emits no clicked signal, so the buttons follow the switches without filtering
    // again.
    MineButton->setChecked(own.onlyMine);
    AlleButton->setChecked(!own.onlyMine);
    FerdigButton->setChecked(own.showDone);
    IkkeUtfortButton->setChecked(!own.showDone);
    showCurrentRow();
    Grid->setFocus();
}

void TCalendarListForm::formClose()
{
    SaveWindowPlacement(this, CalendarListPlacementName, WindowModeName);
}

void TCalendarListForm::changeEvent(QEvent *event)
{
    TRegisterListForm::changeEvent(event);
    // Each activation sets the buttons from the switches again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        UpdateButtons();
}

void TCalendarListForm::UpdateButtons()
{
    const CalendarSwitches &own = CalendarMenu->Switches;
    // Both buttons of a group may be up: the group is not exclusive while the switches say so.
    for (QToolButton *b : {MineButton, AlleButton})
        b->group()->setExclusive(false);
    MineButton->setChecked(own.userFilter && own.onlyMine);
    AlleButton->setChecked(own.userFilter && !own.onlyMine);
    // Exclusive again only after both are set, so a later click on one owner button still raises
    // the other.
    MineButton->group()->setExclusive(true);
    IkkeUtfortButton->setChecked(own.statusFilter && !own.showDone);
    FerdigButton->setChecked(own.statusFilter && own.showDone);
}

void TCalendarListForm::refilter()
{
    if (!DatabaseModule)
        return;
    WaitCursor wait(CursorShape::SqlWait);
    // The menu clears any DirectFilter, keeps the extra condition as it stands, and calls
    // filterChanged, which runs UpdateButtons.
    CalendarMenu->SetExtraFilter(CalendarMenu->Switches.extraWhere);
}

void TCalendarListForm::MineClick()
{
    // The owner condition needs both: an opener of the registration list that turned the
    // user filter off leaves this list alone.
    CalendarMenu->Switches.onlyMine = true;
    CalendarMenu->Switches.userFilter = true;
    refilter();
}

void TCalendarListForm::AlleClick()
{
    // userFilter is left as it is; if it is off, UpdateButtons shows Alle up again after the
    // refilter, because Alle's down state needs userFilter.
    CalendarMenu->Switches.onlyMine = false;
    refilter();
}

void TCalendarListForm::IkkeUtfortClick(bool down)
{
    // Releasing a status button turns the status filter off; pressing one sets showDone to that
    // button's side. Example: Ferdig pressed and then released gives statusFilter false, with
    // showDone still true.
    CalendarMenu->Switches.statusFilter = down;
    if (down)
        CalendarMenu->Switches.showDone = false;
    refilter();
}

void TCalendarListForm::FerdigClick(bool down)
{
    CalendarMenu->Switches.statusFilter = down;
    if (down)
        CalendarMenu->Switches.showDone = true;
    refilter();
}

void TCalendarListForm::GridTitleClick(int column)
{
    const QString field = model()->fieldName(column);
    Dataset *ds = dataset();
    if (!ds || field.isEmpty())
        return;
    // The owner column shows initials but is sorted by userid; a column with no field name was
    // already turned away above.
    ds->setOrderFields(field == QLatin1String("calendar_initials") ? QStringLiteral("userid")
                                                                   : field);
}

void TCalendarListForm::openCard()
{
    ShowCard(false);
}

void TCalendarListForm::ShowCard(bool insert)
{
    Dataset *ds = dataset();
    // A list closed for a change of user says why "Ny" does nothing.
    if (insert ? !listRowsOpen(ds, this) : !ds || !ds->isActive())
        return;
    // Editing an empty list opens nothing.
    if (!insert && ds->isEmpty())
        return;
    // The card shows the new row, or does not open: a refused "Ny" leaves no card behind.
    if (insert && !ds->insert())
        return;
    ShowCalendarData();
}

void TCalendarListForm::Eksporterkalender1Click()
{
    CalendarMenu->EksporterKalender1Click();
}

void TCalendarListForm::ExportTo(const QString &fileName)
{
    CalendarMenu->ExportTo(fileName);
}

void TCalendarListForm::showLinks()
{
    if (!hasRow())
        return;
    // Only a result of 1 from ShowLinks opens the document list, filtered on this row's id and
    // titled with its subject.
    if (ShowLinks(this, QStringLiteral("1"), QStringLiteral("KALENDER")) != 1)
        return;
    Dataset *ds = dataset();
    ShowDocumentList(QStringLiteral("document.calendarid=") +
                             QString::number(ds->fieldByName(QStringLiteral("id")).asInteger()),
                     QStringLiteral("Kalender: ") +
                             ds->fieldByName(QStringLiteral("subject")).asString());
}

void TCalendarListForm::Image6Click()
{
    // The panel returns the chosen command's number, which runPanelCommand carries out.
    runPanelCommand(BuildMenuPanel(0, 0, QStringLiteral("Kalender"), QStringLiteral("ESL"), this));
}

void TCalendarListForm::runPanelCommand(int number)
{
    // A number without a case, such as 5, does nothing. 3 filters by the text stored under the
    // setting "LastInputStr", and 31 clears the extra condition.
    switch (number) {
    case 1:
        ShowCard(true);
        break;
    case 2:
        ShowCard(false);
        break;
    case 3:
        CalendarMenu->FilterBy(RegReadString(QStringLiteral("LastInputStr")));
        break;
    case 4:
        CalendarMenu->Slett1Click();
        break;
    case 6:
        showLinks();
        break;
    case 9:
        close();
        break;
    case 13:
        CalendarMenu->Oppdater1Click();
        break;
    case 31:
        CalendarMenu->SetExtraFilter(QString());
        break;
    default:
        break;
    }
}

TCalendarListForm *EnsureCalendarListForm()
{
    // Made once on first use; DeleteAtQuit also resets the pointer, so nothing reaches a deleted
    // window.
    if (!CalendarListForm) {
        CalendarListForm = new TCalendarListForm;
        DeleteAtQuit(CalendarListForm, [] { CalendarListForm = nullptr; });
    }
    return CalendarListForm;
}

void ShowCalendarList()
{
    // The window is the list of its table: refused once, it does not open.
    if (DatabaseModule && DatabaseModule->MayReadTable(QStringLiteral("calendar")))
        ShowInFront(EnsureCalendarListForm());
}
