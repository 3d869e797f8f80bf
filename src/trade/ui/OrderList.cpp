/*
 * The order list window shows OrderTable in a grid and filters it through a bar of a quick search,
 * a filter chooser, a free-text box, two check boxes and a department box, and a pop-up menu;
 * TOrderStatusForm is its totals window. The chooser's position decides in ComboBox1CloseUp which
 * filter text is built and whether it is applied as fixed text (setFilter) or as a function handed
 * to the SharedListView (setUserFilter). The boxes are read as one OrderListBoxes snapshot at the
 * moment a filter is chosen. OrderListForm, OrderStatusForm and OrderListNy1ClickHook are shared
 * globals: the Ensure functions create the windows on first use and delete them at quit, and each
 * destructor clears the globals only when it is the registered instance.
 */
#include "trade/ui/OrderList.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/WindowUnit.h"
#include "core/ui/BvIcons.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/DateUnit.h"
#include "core/ui/Docking.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/ListMenu.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/MenuText.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "registers/CompanySelect.h"
#include "registers/ui/CompanySelect.h"
#include "trade/OrderData.h"
#include "trade/OrderList.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/OrderPrint.h"
#include "trade/ui/OrderSetup.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

// The single instances, created by EnsureOrderListForm and EnsureOrderStatusForm and reset to null
// by their destructors.
TOrderListForm *OrderListForm = nullptr;
TOrderStatusForm *OrderStatusForm = nullptr;

namespace {

const QString OrderListPlacementName = QStringLiteral("OrderListForm");
const QString StatusPlacementName = QStringLiteral("OrderStatusForm");
// The "Timeforbruk" column reads this field, and OrderListDelegate draws that column as bars
// instead of text.
const QString HoursField = QStringLiteral("discount");

// Set while the main window shows the list and applies the chosen filter next.
bool orderListFilterFollowsShow = false;

// May return null before the data module exists, so every caller checks the result.
TDatabaseModule *orderListModule()
{
    return DatabaseModule;
}

Dataset *orderListOrderTable()
{
    return DatabaseModule ? DatabaseModule->OrderTable : nullptr;
}

// True only when the table exists, is open and has a row; it guards every command that reads the
// current order.
bool orderListHasOrder()
{
    Dataset *order = orderListOrderTable();
    return order && order->isActive() && !order->isEmpty();
}

// Each entry names a field, its heading and a number that is passed to TradeListGrid. The grid
// shows the columns in this order, with the hours column last.
const QList<TradeListColumn> orderListListColumns = {
        {"ordernumber", "Ordrenr.", 100},
        {"orderdate", "Dato", 120},
        {"companyname", "Navn", 300},
        {"status", "Status", 195},
        {"subject", "Tekst", 400},
        {"contact_int", "Vår kontakt", 225},
        {"contact_ex", "Deres kontakt", 225},
        {"ordertotal", "Ordresum", 120},
        {"startdate", "Startdato", 140},
        {"deliverydate", "Lever.dato", 140},
        {"projectnumber", "Prosjektnr.", 120},
        {"systemnumber", "Systemnr.", 120},
        {"department", "Avdeling", 200},
        {"discount", "Timeforbruk", 120},
};

void showOrderListPrint()
{
    ShowOrderListPrint();
}
void orderListShowOrderSetup()
{
    ShowOrderSetup();
}
void orderListShowOrderLinks()
{
    ShowOrderLinks(OrderListForm);
}
// Creates the list print form if needed and prints the resource plan at once.
void printResourcePlan()
{
    EnsureOrderListPrintForm()->PrintResourcePlanNow();
}

// Each row in its order's colour; the hours column drawn as bars.
class OrderListDelegate : public TradeListDelegate
{
public:
    // Each row's text colour comes from OrderRowTextColor, using the row's usertag and status.
    OrderListDelegate(DatasetModel *model, QObject *parent)
        : TradeListDelegate(
                  model,
                  [](Dataset *ds, int row) {
                      // A null usertag counts as 0.
                      const QVariant tag = ListRowValue(ds, row, QStringLiteral("usertag"));
                      return OrderRowTextColor(
                              tag.isNull() ? 0 : tag.toInt(),
                              ListRowValue(ds, row, QStringLiteral("status")).toString());
                  },
                  parent)
    { }

    // Only the hours column is painted here. Its cell is filled with the parts that OrderHoursBars
    // works out from the volume, the hours, the selection state, the start and delivery dates and
    // today's date.
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        Dataset *ds = model()->dataset();
        // Without a dataset, or for any other column, the default item painting is used.
        if (!ds || model()->fieldName(index.column()) != HoursField) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const int row = index.row();
        const OrderBars bars = OrderHoursBars(
                option.rect, ListRowValue(ds, row, QStringLiteral("volume")).toDouble(),
                ListRowValue(ds, row, HoursField).toDouble(),
                option.state.testFlag(QStyle::State_Selected),
                ListRowDate(ds, row, QStringLiteral("startdate")),
                ListRowDate(ds, row, QStringLiteral("deliverydate")), QDate::currentDate());
        // The save and restore leave the painter as the view passed it for the next cell.
        painter->save();
        for (const OrderBarPart &part : bars.parts)
            painter->fillRect(part.rect, part.color);
        painter->restore();
    }
};

} // namespace

// ---------------------------------------------------------------- building the list

TOrderListForm::TOrderListForm(QWidget *parent) : BvWindow(parent)
{
    // The view is parented to this window and bound to OrderTable. setFilter and setUserFilter
    // find it again through SharedListView::of(this), so it must exist before any filter is
    // applied.
    new SharedListView(this, orderListOrderTable());
    setObjectName(QStringLiteral("OrderListForm"));
    setWindowTitle(QStringLiteral("Ordre"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Clicking the caption opens the command panel through Image6Click.
    MainPanel = AddListCaption(this, layout, QStringLiteral("Ordre"), [this] { Image6Click(); });
    buildFilterBar(layout);
    buildGrid();
    layout->addWidget(OrderListGrid, 1);
    buildPopupMenu();

    // The stored column layout is loaded only when the LoadDBGridValues setting is on.
    if (RegReadBool(QStringLiteral("LoadDBGridValues")))
        LoadGridLayout(OrderListGrid);
    cMine->setChecked(RegReadBool(QStringLiteral("OrderFilterMine")));
    Involved->setChecked(RegReadBool(QStringLiteral("OrderFilterInvolved")));
    // Connected after the stored state is set: creating the list filters nothing.
    connect(cMine, &QCheckBox::clicked, this, &TOrderListForm::ComboBox1CloseUp);
    connect(Involved, &QCheckBox::clicked, this, &TOrderListForm::ComboBox1CloseUp);

    // With no module, the list follows no state or data changes.
    if (TDatabaseModule *m = orderListModule()) {
        connect(m, &TDatabaseModule::OrderSourceStateChange, this, &TOrderListForm::updateCaption);
        DataSource *source = m->OrderSource;
        // Only a change not tied to one valid field redraws the current row; edits of a single
        // field do not.
        connect(source, &DataSource::dataChanged, this, [this](const Field &field) {
            if (!field.isValid())
                showCurrentRow();
        });
        connect(source, &DataSource::stateChanged, this, &TOrderListForm::showCurrentRow);
    }
    // Lets the order card's "Ny post" and "Kopier ordre" run the list's Ny1Click with the list's
    // filter boxes. The destructor unsets it again.
    OrderListNy1ClickHook = [] { EnsureOrderListForm()->Ny1Click(); };
    resize(scaledPixels(1100, this), scaledPixels(600, this));
}

TOrderListForm::~TOrderListForm()
{
    // Another instance being deleted leaves the registered window and its hook in place.
    if (OrderListForm == this) {
        OrderListForm = nullptr;
        OrderListNy1ClickHook = nullptr;
    }
}

void TOrderListForm::buildFilterBar(QBoxLayout *layout)
{
    QHBoxLayout *bar = AddFilterBar(this, layout, &FilterPanel);

    SpeedFindEdit = new QLineEdit(FilterPanel);
    SpeedFindEdit->setObjectName(QStringLiteral("SpeedFindEdit"));
    SpeedFindEdit->setMaximumWidth(scaledPixels(140, this));
    // Watched so that focusing the quick search selects its text (see eventFilter).
    SpeedFindEdit->installEventFilter(this);
    connect(SpeedFindEdit, &QLineEdit::textEdited, this, &TOrderListForm::SpeedFindEditChange);
    connect(SpeedFindEdit, &QLineEdit::returnPressed, this, &TOrderListForm::SpeedFindEditEnter);
    bar->addWidget(SpeedFindEdit);

    ComboBox1 = new QComboBox(FilterPanel);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(OrderListFilterNames());
    ComboBox1->setMaxVisibleItems(OrderFilterCount);
    // The list opens on the open-orders filter position.
    ComboBox1->setCurrentIndex(OrderFilterOpen);
    connect(ComboBox1, &QComboBox::activated, this, &TOrderListForm::ComboBox1CloseUp);
    bar->addWidget(ComboBox1);

    Edit1 = new QLineEdit(FilterPanel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaximumWidth(scaledPixels(160, this));
    // Stays hidden until the text filter is chosen; ComboBox1CloseUp shows it only for that
    // position.
    Edit1->hide();
    connect(Edit1, &QLineEdit::textEdited, this, &TOrderListForm::Edit1Change);
    bar->addWidget(Edit1);

    cMine = new QCheckBox(QStringLiteral("Mine"), FilterPanel);
    cMine->setObjectName(QStringLiteral("cMine"));
    bar->addWidget(cMine);
    Involved = new QCheckBox(QStringLiteral("Involvert"), FilterPanel);
    Involved->setObjectName(QStringLiteral("Involved"));
    bar->addWidget(Involved);

    Colorimage = new QToolButton(FilterPanel);
    Colorimage->setObjectName(QStringLiteral("Colorimage"));
    Colorimage->setToolTip(QStringLiteral("Endre farge på varelinje"));
    Colorimage->setAutoRaise(true);
    Colorimage->setFocusPolicy(Qt::NoFocus);
    Colorimage->setText(QStringLiteral("■"));
    connect(Colorimage, &QToolButton::clicked, this, &TOrderListForm::EndreFarge1Click);
    bar->addWidget(Colorimage);

    // Choosing an entry from the list applies the filter at once, through ComboBox1CloseUp.
    DepartmentCombo = AddDepartmentBox(FilterPanel, bar);
    connect(DepartmentCombo, &QComboBox::activated, this, &TOrderListForm::ComboBox1CloseUp);
    // A typed department counts once the typing is done: run per key, the period chooser or
    // the company picker would open on every key, and "Filter ..." would take the focus.
    connect(DepartmentCombo->lineEdit(), &QLineEdit::editingFinished, this,
            &TOrderListForm::DepartmentComboExit);
    bar->addStretch(1);
}

void TOrderListForm::buildGrid()
{
    TDatabaseModule *m = orderListModule();
    // With no module the grid is built over no table.
    OrderListGrid = new TradeListGrid(m ? m->OrderTable : nullptr, QStringLiteral("OrderListGrid"),
                                      orderListListColumns, this);
    m_model = OrderListGrid->datasetModel();
    OrderListGrid->setItemDelegate(new OrderListDelegate(m_model, OrderListGrid));
    if (m)
        m->OrderTable->setDisplayDecimals(QStringLiteral("ordertotal"), 2);
    // A title click sorts OrderTable by OrderListSortField of the column's field.
    connect(OrderListGrid, &TradeListGrid::titleClicked, this, [](const QString &field) {
        if (Dataset *ds = orderListOrderTable())
            ds->setOrderFields(OrderListSortField(field));
    });
    // Opening a row opens the card, as "Rediger" does.
    connect(OrderListGrid, &TradeListGrid::rowOpened, this, &TOrderListForm::Rediger1Click);
}

void TOrderListForm::buildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Adds a menu entry with no icon name and binds it to this window.
    auto add = [this](QMenu *menu, const QString &text, const QKeySequence &key,
                      std::function<void()> slot) {
        return addMenuEntry(this, menu, QString(), text, key, std::move(slot));
    };
    // Builds a menu action that sets the chooser to the given position and applies it, just as
    // picking that position in the box would.
    auto choose = [this](int position) { return [this, position] { chooseFilter(position); }; };

    // The shared start of the list menu gets Ny, Rediger, Slett and Oppdater, the print entry and
    // the text filter. It returns the filter submenu that the entries below are added to.
    QMenu *filter = AddListMenuStart(
            this, PopupMenu1,
            {[this] { Ny1Click(); }, [this] { Rediger1Click(); }, [this] { Slett1Click(); },
             [this] { Oppdater1Click(); }},
            [this] { UtskriftAvListen1Click(); }, choose(OrderFilterText));
    // Menu texts mapped to their positions in the filter chooser.
    const QList<std::pair<QString, int>> statuses = {
            {QStringLiteral("Ikke startet"), OrderFilterNotStarted},
            {QStringLiteral("Pågående"), OrderFilterInProgress},
            {QStringLiteral("Utsatt"), OrderFilterPostponed},
            {QStringLiteral("Venter på andre"), OrderFilterWaiting},
            {QStringLiteral("Ferdig"), OrderFilterDone},
            {QStringLiteral("Faktura"), OrderFilterInvoice},
            {QStringLiteral("Kontant"), OrderFilterCash},
            {QStringLiteral("Ikke ferdig"), OrderFilterOpen},
    };
    for (const auto &[text, position] : statuses)
        add(filter, text, QKeySequence(), choose(position));
    // Kept as a member so that its text can be set each time the menu is shown.
    ThisCustomerAction = add(filter, QStringLiteral("Denne leverandøren"), QKeySequence(),
                             choose(OrderFilterThisCustomer));
    add(filter, QStringLiteral("Mine involverte"), QKeySequence(),
        [this] { MineInvolverte1Click(); });
    add(filter, QStringLiteral("Venter på kontroll"), QKeySequence(),
        choose(OrderFilterAwaitingCheck));
    add(filter, QStringLiteral("Tidsperiode"), QKeySequence(), choose(OrderFilterPeriod));
    add(filter, QStringLiteral("Velg leverandør"), QKeySequence(), choose(OrderFilterCustomerList));
    add(filter, QStringLiteral("Vis alle"), QKeySequence(Qt::CTRL | Qt::Key_A),
        choose(OrderFilterAll));
    add(filter, QStringLiteral("Ferdig resursplanlagt"), QKeySequence(),
        choose(OrderFilterPlanned));
    add(filter, QStringLiteral("Ikke ferdig resursplanlagt"), QKeySequence(),
        choose(OrderFilterNotPlanned));

    QMenu *advanced = PopupMenu1->addMenu(QStringLiteral("Avansert"));
    advanced->setObjectName(QStringLiteral("Avansert1"));
    add(advanced, QStringLiteral("Sett status som Ferdig"), QKeySequence(),
        [this] { SettStatusSomFerdig1Click(); });
    add(advanced, QStringLiteral("Hent tabelloppsett (kolonnebredder og posisjon)"), QKeySequence(),
        [this] { HentTabelloppsett1Click(); });
    add(PopupMenu1, QStringLiteral("Resursplan"), QKeySequence(Qt::Key_F8),
        [this] { Resursplan1Click(); });
    add(PopupMenu1, QStringLiteral("Endre farge"), QKeySequence(Qt::Key_Space),
        [this] { EndreFarge1Click(); });

    // Before each showing, this entry takes the current order's company name, or an empty text
    // when there is no order.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        ThisCustomerAction->setText(
                MenuText(orderListHasOrder() ? orderListOrderTable()
                                                       ->fieldByName(QStringLiteral("companyname"))
                                                       .asString()
                                             : QString()));
    });
}

// ---------------------------------------------------------------- show and close

void TOrderListForm::FormShow()
{
    // Without the data module nothing is shown or refreshed.
    TDatabaseModule *m = orderListModule();
    if (!m)
        return;
    // The last argument is true only while ShowOrderListFromMain is running.
    ShowListFrame(this, MainPanel, FilterPanel, OrderListPlacementName, m->OrderTable,
                  orderListFilterFollowsShow);
    // The order card's buttons are updated only when the card already exists.
    if (OrderDataForm)
        OrderDataForm->UpdateButtons();
    rightsChanged();
    fillDepartments();
    showCurrentRow();
    SpeedFindEdit->setFocus();
}

void TOrderListForm::rightsChanged()
{
    // The colour button is shown only to users with the admin right on orders.
    Colorimage->setVisible(HasAdminRight(QStringLiteral("orders")));
    updateCaption();
}

// Stores the layout, the placement and both check boxes; the constructor reads the check boxes
// back.
void TOrderListForm::FormClose()
{
    SaveGridLayout(OrderListGrid);
    SaveWindowPlacement(this, OrderListPlacementName, WindowModeName);
    RegWriteBool(QStringLiteral("OrderFilterMine"), cMine->isChecked());
    RegWriteBool(QStringLiteral("OrderFilterInvolved"), Involved->isChecked());
}

void TOrderListForm::fillDepartments()
{
    FillDepartmentBox(DepartmentCombo);
}

void TOrderListForm::updateCaption()
{
    Dataset *order = orderListOrderTable();
    // Marks the caption when OrderTable is read-only.
    MainPanel->setCaption(order && order->isReadOnly() ? QStringLiteral("Ordre (skrivebeskyttet)")
                                                       : QStringLiteral("Ordre"));
}

// ---------------------------------------------------------------- the grid and the row

void TOrderListForm::showCurrentRow()
{
    OrderListGrid->showCurrentRow();
}

// Sorts the same way as the grid's titleClicked signal, but from a column index; a column with no
// field name is ignored.
void TOrderListForm::OrderListGridTitleClick(int column)
{
    Dataset *ds = orderListOrderTable();
    const QString field = m_model->fieldName(column);
    if (!ds || field.isEmpty())
        return;
    ds->setOrderFields(OrderListSortField(field));
}

// Moves to the row whose order number starts with the typed text. setRecNo counts from 1, so found
// row 0 becomes record 1. Without a match the position stays where it was.
void TOrderListForm::SpeedFindEditChange(const QString &text)
{
    Dataset *ds = orderListOrderTable();
    if (!ds || !ds->isActive())
        return;
    const int row = FindRowByPrefix(ds, QStringLiteral("ordernumber"), text);
    if (row >= 0)
        ds->setRecNo(row + 1);
}

// With empty text, Enter simply opens the card on the current row. Otherwise it first moves to the
// matching order, or shows a message and stops when there is none.
void TOrderListForm::SpeedFindEditEnter()
{
    const QString text = SpeedFindEdit->text();
    Dataset *ds = orderListOrderTable();
    if (!text.isEmpty()) {
        const int row = GotoRow(ds, QStringLiteral("ordernumber"), text);
        if (row < 0) {
            Prompt::refuse(NothingFoundInListText(text));
            return;
        }
        if (ds->currentRow() != row)
            ds->setRecNo(row + 1);
    }
    Rediger1Click();
}

bool TOrderListForm::eventFilter(QObject *watched, QEvent *event)
{
    // Queued, so the select-all runs after the focus-in event has been handled.
    if (watched == SpeedFindEdit && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, SpeedFindEdit, &QLineEdit::selectAll);
    return BvWindow::eventFilter(watched, event);
}

void TOrderListForm::keyPressEvent(QKeyEvent *event)
{
    // Escape is handled by CloseListOnEscape; any key it does not take goes to the base window.
    if (!CloseListOnEscape(this, event))
        BvWindow::keyPressEvent(event);
}

void TOrderListForm::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->popup(event->globalPos());
}

// ---------------------------------------------------------------- filters

OrderListBoxes TOrderListForm::boxes() const
{
    // A snapshot of the box states; the filters capture it when they are chosen.
    OrderListBoxes b;
    b.mine = cMine->isChecked();
    b.involved = Involved->isChecked();
    b.department = DepartmentCombo->currentText();
    return b;
}

QString TOrderListForm::OtherSearchStr() const
{
    return OrderListOtherSearchStr(boxes(), CurrentUserId, UserInitials);
}

void TOrderListForm::setFilter(const QString &filter)
{
    // Without OrderTable no filter is set.
    if (orderListOrderTable())
        SharedListView::of(this)->setFilter(filter);
}

void TOrderListForm::setUserFilter(std::function<QString()> workOut)
{
    if (orderListOrderTable())
        SharedListView::of(this)->setUserFilter(std::move(workOut));
}

void TOrderListForm::chooseFilter(int position)
{
    ComboBox1->setCurrentIndex(position);
    ComboBox1CloseUp();
}

void TOrderListForm::ComboBox1CloseUp()
{
    Dataset *ds = orderListOrderTable();
    // The list's read right is asked before anything is chosen for a filter (a change of user
    // may have closed the list).
    if (!ds || !listRowsReadable(ds))
        return;
    // The chosen department is stored in the shared OrderDepartmentFilter before any filter is
    // built.
    OrderDepartmentFilter = DepartmentCombo->currentText();
    // Before a chooser opens: its taking the focus ends the department box's editing again.
    m_appliedDepartment = OrderDepartmentFilter;
    const int position = ComboBox1->currentIndex();
    const OrderListBoxes b = boxes();
    // The text box is shown only for the text filter.
    Edit1->setVisible(position == OrderFilterText);
    switch (position) {
    // Restores the last search text and applies it. Edit1Change ignores an empty text, so an empty
    // stored text leaves the current filter as it was.
    case OrderFilterText: {
        const QString text = RegReadString(QStringLiteral("OrderSearchStr"));
        Edit1->setText(text);
        Edit1->setFocus();
        Edit1Change(text);
        break;
    }
    // A fixed filter on the current order's company id, or on 0 when there is no current order.
    case OrderFilterThisCustomer:
        setFilter(OrderListFilterText(
                position, b,
                orderListHasOrder() ? ds->fieldByName(QStringLiteral("companyid")).asInteger()
                                    : 0));
        break;
    // If the period chooser is cancelled, the current filter stays.
    case OrderFilterPeriod:
        if (SelectPeriod())
            setUserFilter([b] { return OrderPeriodFilter(b); });
        break;
    // Only a positive company id from the picker sets a filter.
    case OrderFilterCustomerList: {
        const int companyId = SelectCompany(CompanySelectOrders);
        if (companyId > 0) {
            WaitCursor wait(CursorShape::SqlWait);
            setUserFilter([companyId, b] { return OrderCompanyFilter(companyId, b); });
        }
        break;
    }
    // The position and the boxes are captured now. A later change to the boxes counts only when
    // this method runs again.
    default:
        setUserFilter([position, b] { return OrderListFilterText(position, b); });
        break;
    }
}

// Runs the filter only when the typed department differs from the one last applied, so the focus
// leaving the box after ComboBox1CloseUp does not run it twice.
void TOrderListForm::DepartmentComboExit()
{
    if (DepartmentCombo->currentText() != m_appliedDepartment)
        ComboBox1CloseUp();
}

// Each non-empty edit filters at once and is stored under OrderSearchStr, which the text filter
// restores next time.
void TOrderListForm::Edit1Change(const QString &text)
{
    if (text.isEmpty())
        return;
    setFilter(OrderTextFilter(text));
    RegWriteString(QStringLiteral("OrderSearchStr"), text);
}

// Leaves the chooser's position as it is.
void TOrderListForm::MineInvolverte1Click()
{
    setUserFilter([b = boxes()] { return OrderMineInvolvedFilter(b); });
}

// ---------------------------------------------------------------- commands

void TOrderListForm::Ny1Click()
{
    // The new order is made among the open orders, as the filter box then says.
    ComboBox1->setCurrentIndex(OrderFilterOpen);
    Edit1->hide();
    // The extra condition reads the box states as they are at this click.
    NewOrderNy1Click(
            [b = boxes()] { return OrderListOtherSearchStr(b, CurrentUserId, UserInitials); });
}

void TOrderListForm::Rediger1Click()
{
    if (orderListHasOrder())
        ShowOrderDataForm();
}

void TOrderListForm::Slett1Click()
{
    // Deletes only when there is a current order.
    if (TDatabaseModule *m = orderListModule(); m && orderListHasOrder())
        m->DeleteOrder();
}

void TOrderListForm::Oppdater1Click()
{
    refreshListRows(orderListOrderTable(), this);
}

void TOrderListForm::UtskriftAvListen1Click()
{
    showOrderListPrint();
}

void TOrderListForm::SettStatusSomFerdig1Click()
{
    if (TDatabaseModule *m = orderListModule())
        SetOrderStatusDone(*m);
}

void TOrderListForm::HentTabelloppsett1Click()
{
    LoadGridLayout(OrderListGrid);
}

void TOrderListForm::Resursplan1Click()
{
    // The planned filter is applied before the resource plan is printed.
    chooseFilter(OrderFilterPlanned);
    printResourcePlan();
}

void TOrderListForm::EndreFarge1Click()
{
    if (TDatabaseModule *m = orderListModule())
        StepOrderColour(*m);
}

void TOrderListForm::Image6Click()
{
    // The panel returns the number of the chosen command, which runPanelCommand carries out.
    runPanelCommand(BuildMenuPanel(0, 0, QStringLiteral("Ordre"), QStringLiteral("OEPSLZ"), this));
}

void TOrderListForm::runPanelCommand(int number)
{
    // Numbers not listed here do nothing.
    switch (number) {
    case 1:
        Ny1Click();
        break;
    case 2:
        Rediger1Click();
        break;
    case 3:
        // Unlike a change of Edit1, an empty text applies too: every order matches it.
        setFilter(OrderTextFilter(RegReadString(QStringLiteral("LastInputStr"))));
        break;
    case 4:
        Slett1Click();
        break;
    case 5:
        // The totals window is created on first use and brought to the front.
        EnsureOrderStatusForm()->show();
        EnsureOrderStatusForm()->raise();
        break;
    case 6:
        orderListShowOrderLinks();
        break;
    case 7:
        UtskriftAvListen1Click();
        break;
    case 8:
        orderListShowOrderSetup();
        break;
    case 9:
        close();
        break;
    case 13:
        Oppdater1Click();
        break;
    case 31:
        chooseFilter(OrderFilterAll);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- openers

TOrderListForm *EnsureOrderListForm()
{
    // Created once and deleted when the application quits; the destructor then clears the hook and
    // the global.
    if (!OrderListForm) {
        OrderListForm = new TOrderListForm;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete OrderListForm;
            OrderListForm = nullptr;
        });
    }
    return OrderListForm;
}

void ShowOrderList()
{
    // The list opens only when the module exists and the user may read the "orders" table.
    if (!orderListModule() || !orderListModule()->MayReadTable(QStringLiteral("orders")))
        return;
    SharedListView::adoptIn(EnsureOrderListForm());
    ShowInFront(EnsureOrderListForm());
}

void ShowOrderListFromMain()
{
    // The flag is set only for the time ShowOrderList runs. The chooser's current filter is
    // applied afterwards.
    orderListFilterFollowsShow = true;
    ShowOrderList();
    orderListFilterFollowsShow = false;
    if (OrderListForm)
        OrderListForm->ComboBox1CloseUp();
}

// ---------------------------------------------------------------- the totals window

TOrderStatusForm::TOrderStatusForm(QWidget *parent)
    : TTradeStatusWindow(
              StatusPlacementName, QStringLiteral("Ordrestatus"),
              DatabaseModule ? DatabaseModule->OrderTable : nullptr, OrderTotalsCaption,
              [] { return static_cast<QWidget *>(OrderListForm); }, parent)
{ }

// Clears the global only when this is the registered instance.
TOrderStatusForm::~TOrderStatusForm()
{
    if (OrderStatusForm == this)
        OrderStatusForm = nullptr;
}

TOrderStatusForm *EnsureOrderStatusForm()
{
    // Created once and deleted when the application quits.
    if (!OrderStatusForm) {
        OrderStatusForm = new TOrderStatusForm;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete OrderStatusForm;
            OrderStatusForm = nullptr;
        });
    }
    return OrderStatusForm;
}
