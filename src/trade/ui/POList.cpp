/*
 * Implements the purchase-order list window and its totals window over the module's POTable. The
 * filter combo, the Mine box and the department box together build the list filter through
 * setUserFilter: applyFilter dispatches on a filter position, and search handles free text kept in
 * the settings store. Popup menu entries and the caption's side panel lead to the same command
 * methods, several of which open the card through ShowPOForm. NewPONy1Click moves the list to the
 * "not received" filter and passes that filter to InsertNewPO before it shows the card. Both
 * windows are kept in globals that are created on demand and cleared on destruction.
 */
#include "trade/ui/POList.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/WindowUnit.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/DateUnit.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/LinkUnit.h"
#include "core/ui/ListMenu.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowHooks.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "registers/CompanySelect.h"
#include "registers/ui/CompanySelect.h"
#include "trade/POData.h"
#include "trade/ui/ItemsList.h"
#include "trade/ui/POData.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QMenu>

// Null until each window is created, and reset by that window's destructor.
TPOListForm *POListForm = nullptr;
TPOStatusForm *POStatusForm = nullptr;

namespace {

const QString POListPlacementName = QStringLiteral("POListForm");
const QString POListSearchKey = QStringLiteral("POSearchStr");
const QString MineKey = QStringLiteral("POFilterMine");

Dataset *pOListPoTable()
{
    return DatabaseModule ? DatabaseModule->POTable : nullptr;
}

// Columns in display order, each with a field name, a caption and a width.
const QList<TradeListColumn> pOListListColumns = {
        {"ordernumber", "Best.nr.", 80},
        {"orderdate", "Dato", 100},
        {"companyname", "Navn", 240},
        {"status", "Status", 120},
        {"deliverydate", "Leveringsdato", 100},
        {"subject", "Tekst", 300},
        {"ordercost", "Sum", 100},
        {"contact_int", "Vår kontakt", 140},
        {"contact_ex", "Deres kontakt", 140},
        {"OrderIDnumber", "Ordrenr.", 80},
        {"ProjectNumber", "Prosjektnr.", 90},
        {"SystemNumber", "Systemnr.", 90},
        {"department", "Avdeling", 120},
};

// The text colour of a whole row depends only on that row's status.
QColor rowColor(Dataset *ds, int row)
{
    return PORowTextColor(ListRowValue(ds, row, QStringLiteral("status")).toString());
}

// Cell backgrounds also depend on the column and on the order and delivery dates compared with
// today, so they can change from one day to the next without any change to the data.
QColor cellColor(Dataset *ds, int row, const QString &field)
{
    return POCellBackground(field, ListRowValue(ds, row, QStringLiteral("status")).toString(),
                            ListRowDate(ds, row, QStringLiteral("orderdate")),
                            ListRowDate(ds, row, QStringLiteral("deliverydate")),
                            QDate::currentDate());
}

// Shown from the main window, the filter chosen right after reads the list once.
bool pOListFilterFollowsShow = false;

} // namespace

// ---------------------------------------------------------------- building the list

TPOListForm::TPOListForm(QWidget *parent) : TTradeListWindow(pOListPoTable(), parent)
{
    setObjectName(QStringLiteral("POListForm"));
    setWindowTitle(QStringLiteral("Innkjøp"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The caption's button opens the side panel through Image6Click.
    MainPanel = AddListCaption(this, layout, QStringLiteral("Innkjøp"), [this] { Image6Click(); });
    QHBoxLayout *bar = AddFilterBar(this, layout, &FilterPanel);
    // The filter choice starts at "not received"; the combo's positions follow POListFilterNames.
    AddFilterChoice(this, bar, POListFilterNames(), POFilterNotReceived, &ComboBox1, &Edit1);
    connect(ComboBox1, &QComboBox::activated, this, &TPOListForm::ComboBox1CloseUp);
    connect(Edit1, &QLineEdit::textEdited, this, &TPOListForm::Edit1Change);
    cMine = new QCheckBox(QStringLiteral("Mine"), FilterPanel);
    cMine->setObjectName(QStringLiteral("cMine"));
    cMine->setChecked(RegReadBool(MineKey));
    // The Mine box, the filter choice and the department box all run ComboBox1CloseUp, so the
    // current filter is rebuilt with the new box values.
    connect(cMine, &QCheckBox::clicked, this, &TPOListForm::ComboBox1CloseUp);
    bar->addWidget(cMine);
    DepartmentCombo = AddDepartmentBox(FilterPanel, bar);
    connect(DepartmentCombo, &QComboBox::activated, this, &TPOListForm::ComboBox1CloseUp);
    // Leaving the department text refilters only when it differs from the department last applied,
    // so leaving it unchanged does not read the list again.
    connect(DepartmentCombo->lineEdit(), &QLineEdit::editingFinished, this, [this] {
        if (DepartmentCombo->currentText() != PODepartmentFilter)
            ComboBox1CloseUp();
    });
    bar->addStretch(1);

    Dataset *ds = pOListPoTable();
    OrderGrid = new TradeListGrid(ds, QStringLiteral("OrderGrid"), pOListListColumns, this);
    auto *delegate = new TradeListDelegate(OrderGrid->datasetModel(), rowColor, OrderGrid);
    delegate->setCellBackground(cellColor);
    OrderGrid->setItemDelegate(delegate);
    if (DatabaseModule) {
        DataSource *source = DatabaseModule->PoSource;
        // The current row is shown again only when the signal carries no valid field; a change to
        // a single field does not move the view.
        connect(source, &DataSource::dataChanged, OrderGrid, [this](const Field &field) {
            if (!field.isValid())
                OrderGrid->showCurrentRow();
        });
        connect(source, &DataSource::stateChanged, OrderGrid, &TradeListGrid::showCurrentRow);
    }
    // Clicking a column title sorts POTable by the sort field that POListSortField gives for that
    // column.
    connect(OrderGrid, &TradeListGrid::titleClicked, this, [](const QString &field) {
        if (Dataset *po = pOListPoTable())
            po->setOrderFields(POListSortField(field));
    });
    connect(OrderGrid, &TradeListGrid::rowOpened, this, &TPOListForm::Rediger1Click);
    layout->addWidget(OrderGrid, 1);
    buildPopupMenu();
    // A saved column layout is loaded only when this setting is on, while FormClose always saves
    // the layout.
    if (RegReadBool(QStringLiteral("LoadDBGridValues")))
        LoadGridLayout(OrderGrid);
    resize(scaledPixels(1100, this), scaledPixels(600, this));
}

TPOListForm::~TPOListForm()
{
    if (POListForm == this)
        POListForm = nullptr;
}

void TPOListForm::buildPopupMenu()
{
    auto add = [this](QMenu *menu, const QString &text, const QKeySequence &key,
                      std::function<void()> slot) {
        return addMenuEntry(this, menu, QString(), text, key, std::move(slot));
    };
    // choose goes through chooseFilter, while apply calls applyFilter directly; the entries made
    // with apply take fixed captions instead of names from POListFilterNames.
    auto choose = [this](int position) { return [this, position] { chooseFilter(position); }; };
    auto apply = [this](int position) { return [this, position] { applyFilter(position); }; };
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    addListEditEntries(this, PopupMenu1,
                       {[this] { Ny1Click(); }, [this] { Rediger1Click(); },
                        [this] { Slett1Click(); }, [this] { Oppdater1Click(); }});
    QMenu *filter = addFilterMenu(this, PopupMenu1, choose(POFilterText));
    filter->setObjectName(QStringLiteral("Filter1"));
    for (int position : {POFilterNotOrdered, POFilterNotReceived})
        add(filter, POListFilterNames().at(position), QKeySequence(), choose(position));
    add(filter, QStringLiteral("Mine ikke mottatt"), QKeySequence(),
        apply(POFilterMineNotReceived));
    add(filter, POListFilterNames().at(POFilterReceived), QKeySequence(), choose(POFilterReceived));
    add(filter, QStringLiteral("Alle mine"), QKeySequence(), apply(POFilterAllMine));
    for (int position :
         {POFilterThisSupplier, POFilterPriceRequests, POFilterChooseSupplier, POFilterPeriod})
        add(filter, POListFilterNames().at(position), QKeySequence(), choose(position));
    add(filter, QStringLiteral("Klar til kontering"), QKeySequence(),
        choose(POFilterReadyForBooking));
    add(filter, QStringLiteral("Innkjøp uten ordretilknytning"), QKeySequence(),
        apply(POFilterWithoutOrder));
    add(filter, QStringLiteral("Innkjøp uten systemtilknytning"), QKeySequence(),
        apply(POFilterWithoutSystem));
    add(filter, QStringLiteral("Vis alle"), QKeySequence(Qt::CTRL | Qt::Key_A),
        choose(POFilterAll));
    QMenu *status = PopupMenu1->addMenu(QStringLiteral("Sett status"));
    status->setObjectName(QStringLiteral("SettStatus1"));
    // Setting a status acts on the highlighted row through SetPOListStatus.
    add(status, QStringLiteral("Bestilt"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_B),
        [this] { SetStatusClick(QStringLiteral("Bestilt")); });
    add(status, QStringLiteral("Ordrebekreftet"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O),
        [this] { SetStatusClick(QStringLiteral("Ordrebekreftet")); });
    add(PopupMenu1, QStringLiteral("Tilknytninger"), QKeySequence(), [this] { ShowPOLinks(this); });
    add(PopupMenu1, QStringLiteral("Vis varer i bestilling"), QKeySequence(),
        [this] { VisVarer1Click(); });
}

// ---------------------------------------------------------------- show and close

void TPOListForm::FormShow()
{
    if (!DatabaseModule)
        return;
    // The flag is true only while ShowPOListFromMain is showing the list.
    ShowListFrame(this, MainPanel, FilterPanel, POListPlacementName, pOListPoTable(),
                  pOListFilterFollowsShow);
    // Departments are filled again on every show, so new departments appear without rebuilding the
    // window.
    FillDepartmentBox(DepartmentCombo);
    OrderGrid->showCurrentRow();
    OrderGrid->setFocus();
}

void TPOListForm::FormClose()
{
    SaveGridLayout(OrderGrid);
    SaveWindowPlacement(this, POListPlacementName, WindowModeName);
    // The Mine box is saved on close and read back in the constructor.
    RegWriteBool(MineKey, cMine->isChecked());
}

// ---------------------------------------------------------------- filters

void TPOListForm::ComboBox1CloseUp()
{
    applyFilter(ComboBox1->currentIndex());
}

void TPOListForm::applyFilter(int position)
{
    Dataset *ds = pOListPoTable();
    // The list's read right is asked before anything is chosen for a filter (a change of user
    // may have closed the list).
    if (!ds || !listRowsReadable(ds))
        return;
    // The department is stored globally before the filter is built; the department box's
    // editingFinished handler compares its text with this value.
    PODepartmentFilter = DepartmentCombo->currentText();
    const POListBoxes boxes {cMine->isChecked(), PODepartmentFilter};
    // The text field is visible only while the combo itself is on free text, even when another
    // position is applied from the menu.
    Edit1->setVisible(ComboBox1->currentIndex() == POFilterText);
    switch (position) {
    case POFilterText: {
        // The last stored search is reused; an empty stored search leaves the filter as it was,
        // because search returns early.
        const QString text = RegReadString(POListSearchKey);
        Edit1->setText(text);
        Edit1->setFocus();
        search(text);
        break;
    }
    case POFilterChooseSupplier: {
        // A company id of 0 or less, that is no company chosen, keeps the current filter.
        const int companyId = SelectCompany(CompanySelectPO);
        if (companyId > 0) {
            WaitCursor wait(CursorShape::SqlWait);
            // The filter is given as a function that holds the company and the current box values
            // by copy, so a later change to the boxes needs another applyFilter.
            setUserFilter([companyId, boxes] { return POCompanyFilter(companyId, boxes); });
        }
        break;
    }
    case POFilterPeriod:
        // A cancelled period choice keeps the current filter.
        if (SelectPeriod())
            setUserFilter([boxes] { return POPeriodFilter(boxes); });
        break;
    case POFilterNone:
        break;
    default: {
        // The highlighted row's company is passed so that a position such as POFilterThisSupplier
        // can use it; with no row the id is 0.
        const int companyId =
                hasRow() ? ds->fieldByName(QStringLiteral("companyid")).asInteger() : 0;
        setUserFilter([position, boxes, companyId] {
            return POListFilterText(position, boxes, companyId);
        });
        break;
    }
    }
}

void TPOListForm::search(const QString &text)
{
    // Empty text is ignored, so clearing the field leaves the last filter in place and is not
    // stored.
    if (text.isEmpty())
        return;
    // The box values are read from the widgets here, not from PODepartmentFilter.
    setUserFilter([text, boxes = POListBoxes {cMine->isChecked(), DepartmentCombo->currentText()}] {
        return POTextFilter(text, boxes);
    });
    // The stored text is read again by the free-text filter and copied to LastInputStr by
    // Image6Click.
    RegWriteString(POListSearchKey, text);
}

void TPOListForm::Edit1Change(const QString &text)
{
    search(text);
}

void TPOListForm::searchLastInput()
{
    // Image6Click writes LastInputStr from the stored search, so panel command 3 repeats the last
    // text search.
    search(RegReadString(QStringLiteral("LastInputStr")));
}

// ---------------------------------------------------------------- commands

void TPOListForm::Ny1Click()
{
    NewPONy1Click();
}

void TPOListForm::Rediger1Click()
{
    if (hasRow())
        ShowPOForm(false);
}

void TPOListForm::Slett1Click()
{
    if (DatabaseModule && hasRow())
        DatabaseModule->DeletePO();
}

void TPOListForm::SetStatusClick(const QString &status)
{
    if (DatabaseModule && hasRow())
        SetPOListStatus(*DatabaseModule, status);
}

void TPOListForm::VisVarer1Click()
{
    // Shows item lines with something remaining on any purchase order, not only on the highlighted
    // one.
    ShowItemsListWhere(QStringLiteral("itemremain>0 AND poid>0"), true);
}

void TPOListForm::Image6Click()
{
    // Copies the stored search so that panel command 3 can repeat it through searchLastInput.
    RegWriteString(QStringLiteral("LastInputStr"), RegReadString(POListSearchKey));
    runPanelCommand(BuildMenuPanel(0, 0, QStringLiteral("Innkjøp"), QStringLiteral("ESLZ"), this));
}

void TPOListForm::runPanelCommand(int number)
{
    // Maps panel numbers to commands; a number missing from the table gives an empty function, so
    // nothing runs.
    const QHash<int, std::function<void()>> commands = {
            {1, [this] { Ny1Click(); }},
            {2, [] { ShowPOForm(false); }},
            {3, [this] { searchLastInput(); }},
            {4, [this] { Slett1Click(); }},
            {5, [] { ShowInFront(EnsurePOStatusForm()); }},
            {6, [this] { ShowPOLinks(this); }},
            {9, [this] { close(); }},
            {13, [this] { Oppdater1Click(); }},
            {31, [this] { chooseFilter(POFilterAll); }},
    };
    if (const std::function<void()> command = commands.value(number))
        command();
}

// ---------------------------------------------------------------- openers

TPOListForm *EnsurePOListForm()
{
    if (!POListForm) {
        POListForm = new TPOListForm;
        DeleteAtQuit(POListForm, [] { POListForm = nullptr; });
    }
    return POListForm;
}

void ShowPOList()
{
    // The read right on the po table is checked before the list is created.
    if (!DatabaseModule || !DatabaseModule->MayReadTable(QStringLiteral("po")))
        return;
    SharedListView::adoptIn(EnsurePOListForm());
    ShowInFront(POListForm);
}

void ShowPOListFromMain()
{
    pOListFilterFollowsShow = true;
    ShowPOList();
    // The flag is reset straight away, so later shows from elsewhere do not see it, and the
    // combo's filter is then applied once.
    pOListFilterFollowsShow = false;
    if (POListForm)
        POListForm->ComboBox1CloseUp();
}

void ShowPOListFiltered(const QString &filter)
{
    Dataset *po = pOListPoTable();
    // A non-null po implies that DatabaseModule is set, so the right check can use it.
    if (!po || !DatabaseModule->MayReadTable(QStringLiteral("po")))
        return;
    // The shared filter is set before showing, so the list opens on it.
    SetSharedFilter(po, filter);
    ShowPOList();
}

bool NewPONy1Click()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return false;
    // setCurrentIndex does not emit activated, so the combo moves without running its filter; the
    // filter is claimed below instead.
    if (POListForm)
        POListForm->ComboBox1->setCurrentIndex(POFilterNotReceived);
    // Without an open list the boxes take their default values.
    const POListBoxes boxes = POListForm ? POListBoxes {POListForm->cMine->isChecked(),
                                                        POListForm->DepartmentCombo->currentText()}
                                         : POListBoxes {};
    // The new row's filter, chosen above, is the list's own.
    const QString filter = POListFilterText(POFilterNotReceived, boxes);
    if (SharedListView *view = SharedListView::of(POListForm))
        view->claimUserFilter([boxes] { return POListFilterText(POFilterNotReceived, boxes); });
    // If the insert fails, no card is shown and false is returned, though the list's combo has
    // already been moved.
    if (!InsertNewPO(*m, filter))
        return false;
    ShowPOForm(false);
    return true;
}

void ShowPOLinks(QWidget *owner)
{
    Dataset *po = pOListPoTable();
    // Links are offered only for an open table that has a current order.
    if (!owner || !po || !po->isActive() || po->isEmpty())
        return;
    // Choice 1 opens the order's documents and choice 10 its deviation list; any other choice does
    // nothing. For id 57 the deviation filter is "poid=57".
    const int choice = ShowLinks(owner, QStringLiteral("1A"),
                                 QStringLiteral("INNKJØP ") +
                                         po->fieldByName(QStringLiteral("ordernumber")).asString());
    if (choice == 1)
        OpenWindow(&WindowHooks::showDatasetDocuments, po, QStringLiteral("poid"),
                   QStringLiteral("Innkjøp: "), QStringLiteral("ordernumber"));
    else if (choice == 10)
        OpenWindow(&WindowHooks::showDeviationList,
                   QStringLiteral("poid=") +
                           QString::number(po->fieldByName(QStringLiteral("id")).asInteger()));
}

// ---------------------------------------------------------------- the totals window

TPOStatusForm::TPOStatusForm(QWidget *parent)
    : TTradeStatusWindow(
              QStringLiteral("POStatusForm"), QStringLiteral("Innkjøpsstatus"), pOListPoTable(),
              POTotalsCaption, [] { return static_cast<QWidget *>(POListForm); }, parent, false,
              QStringLiteral("ordercost"))
{ }

TPOStatusForm::~TPOStatusForm()
{
    if (POStatusForm == this)
        POStatusForm = nullptr;
}

TPOStatusForm *EnsurePOStatusForm()
{
    if (!POStatusForm) {
        POStatusForm = new TPOStatusForm;
        DeleteAtQuit(POStatusForm, [] { POStatusForm = nullptr; });
    }
    return POStatusForm;
}
