#include "trade/ui/OrderList.h"

#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/Felles.h"
#include "core/LogonState.h"
#include "core/WindowUnit.h"
#include "core/ui/BvIcons.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/Docking.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/ListMenu.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/WindowPlacement.h"
#include "core/zb_basic.h"
#include "core/zb_reg.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "projects/ui/DateUnit.h"
#include "registers/CompanySelect.h"
#include "registers/ui/CompanySelect.h"
#include "trade/OrderData.h"
#include "trade/OrderList.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/OrderPrint.h"
#include "trade/ui/OrderSetup.h"
#include "trade/ui/TradeList.h"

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

TOrderListForm *OrderListForm = nullptr;
TOrderStatusForm *OrderStatusForm = nullptr;

namespace {

const QString PlacementName = QStringLiteral("OrderListForm");
const QString HoursField = QStringLiteral("discount");

TDatabaseModule *module()
{
    return DatabaseModule;
}

Dataset *orderTable()
{
    return DatabaseModule ? DatabaseModule->OrderTable : nullptr;
}

bool hasOrder()
{
    Dataset *order = orderTable();
    return order && order->isActive() && !order->isEmpty();
}

const QList<TradeListColumn> listColumns = {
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
void showOrderSetup()
{
    ShowOrderSetup();
}
void showOrderLinks()
{
    ShowOrderLinks(OrderListForm);
}
// The resource plan comes with its print; its opener is connected here.
void printResourcePlan()
{
    Prompt::notAvailableYet();
}

QVariant rowValue(Dataset *ds, int row, const QString &name)
{
    const Field f = ds->findField(name);
    return f.isValid() ? ds->valueAt(row, f.index()) : QVariant();
}

QDate rowDate(Dataset *ds, int row, const QString &name)
{
    const QVariant v = rowValue(ds, row, name);
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate::fromString(v.toString(), Qt::ISODate);
}

// Each row in its order's colour; the hours column drawn as bars.
class OrderListDelegate : public QStyledItemDelegate
{
public:
    OrderListDelegate(DatasetModel *model, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model)
    { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        Dataset *ds = m_model->dataset();
        if (!ds || m_model->fieldName(index.column()) != HoursField) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const int row = index.row();
        const OrderBars bars = OrderHoursBars(
                option.rect, rowValue(ds, row, QStringLiteral("volume")).toDouble(),
                rowValue(ds, row, HoursField).toDouble(),
                option.state.testFlag(QStyle::State_Selected),
                rowDate(ds, row, QStringLiteral("startdate")),
                rowDate(ds, row, QStringLiteral("deliverydate")), QDate::currentDate());
        painter->save();
        for (const OrderBarPart &part : bars.parts)
            painter->fillRect(part.rect, part.color);
        painter->restore();
    }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        Dataset *ds = m_model->dataset();
        if (!ds)
            return;
        const QVariant tag = rowValue(ds, index.row(), QStringLiteral("usertag"));
        const QColor color =
                OrderRowTextColor(tag.isNull() ? 0 : tag.toInt(),
                                  rowValue(ds, index.row(), QStringLiteral("status")).toString());
        if (color.isValid()) {
            option->palette.setColor(QPalette::Text, color);
            option->palette.setColor(QPalette::HighlightedText, color);
        }
    }

private:
    DatasetModel *m_model;
};

} // namespace

// ---------------------------------------------------------------- building the list

TOrderListForm::TOrderListForm(QWidget *parent)
    : TTradeListForm(DatabaseModule ? DatabaseModule->OrderTable : nullptr,
                     QStringLiteral("OrderListForm"), QStringLiteral("Ordre"),
                     OrderListFilterNames(), OrderFilterOpen, parent)
{
    buildFilterBar();
    buildGrid();
    addGrid(OrderListGrid);
    buildPopupMenu();

    if (RegReadBool(QStringLiteral("LoadDBGridValues")))
        LoadGridLayout(OrderListGrid);
    cMine->setChecked(RegReadBool(QStringLiteral("OrderFilterMine")));
    Involved->setChecked(RegReadBool(QStringLiteral("OrderFilterInvolved")));
    // Connected after the stored state is set: creating the list filters nothing.
    connect(cMine, &QCheckBox::clicked, this, &TOrderListForm::ComboBox1CloseUp);
    connect(Involved, &QCheckBox::clicked, this, &TOrderListForm::ComboBox1CloseUp);

    if (TDatabaseModule *m = module()) {
        connect(m, &TDatabaseModule::OrderSourceStateChange, this, &TOrderListForm::updateCaption);
        DataSource *source = m->OrderSource;
        connect(source, &DataSource::dataChanged, this, [this](const Field &field) {
            if (!field.isValid())
                showCurrentRow();
        });
        connect(source, &DataSource::stateChanged, this, &TOrderListForm::showCurrentRow);
    }
    OrderListNy1ClickHook = [] { EnsureOrderListForm()->Ny1Click(); };
    resize(scaledPixels(1100, this), scaledPixels(600, this));
}

TOrderListForm::~TOrderListForm()
{
    if (OrderListForm == this) {
        OrderListForm = nullptr;
        OrderListNy1ClickHook = nullptr;
    }
}

void TOrderListForm::buildFilterBar()
{
    QHBoxLayout *bar = filterBar();
    SpeedFindEdit = new QLineEdit(FilterPanel);
    SpeedFindEdit->setObjectName(QStringLiteral("SpeedFindEdit"));
    SpeedFindEdit->setMaximumWidth(scaledPixels(140, this));
    SpeedFindEdit->installEventFilter(this);
    connect(SpeedFindEdit, &QLineEdit::textEdited, this, &TOrderListForm::SpeedFindEditChange);
    connect(SpeedFindEdit, &QLineEdit::returnPressed, this, &TOrderListForm::Rediger1Click);
    bar->insertWidget(0, SpeedFindEdit);
    QWidget::setTabOrder(SpeedFindEdit, ComboBox1);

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

    DepartmentCombo = new QComboBox(FilterPanel);
    DepartmentCombo->setObjectName(QStringLiteral("DepartmentCombo"));
    DepartmentCombo->setToolTip(QStringLiteral("Avdeling"));
    DepartmentCombo->setEditable(true);
    DepartmentCombo->setInsertPolicy(QComboBox::NoInsert);
    DepartmentCombo->setMinimumWidth(scaledPixels(160, this));
    connect(DepartmentCombo, &QComboBox::activated, this, &TOrderListForm::ComboBox1CloseUp);
    // A typed department counts once the typing is done: run per key, the period chooser or
    // the company picker would open on every key, and "Filter ..." would take the focus.
    connect(DepartmentCombo->lineEdit(), &QLineEdit::editingFinished, this,
            &TOrderListForm::DepartmentComboExit);
    bar->addWidget(DepartmentCombo);
    bar->addStretch(1);
}

void TOrderListForm::buildGrid()
{
    TDatabaseModule *m = module();
    auto *grid = new TTradeListGrid(m ? m->OrderTable : nullptr, QStringLiteral("OrderListGrid"),
                                    listColumns, OrderListSortField, this);
    OrderListGrid = grid;
    m_model = grid->datasetModel();
    OrderListGrid->setItemDelegate(new OrderListDelegate(m_model, OrderListGrid));
}

void TOrderListForm::buildPopupMenu()
{
    auto add = [this](QMenu *menu, const QString &text, const QKeySequence &key,
                      std::function<void()> slot) {
        return addMenuEntry(this, menu, QString(), text, key, std::move(slot));
    };
    auto choose = [this](int position) { return [this, position] { chooseFilter(position); }; };
    addListEditEntries(this, PopupMenu1,
                       {[this] { Ny1Click(); }, [this] { Rediger1Click(); },
                        [this] { Slett1Click(); }, [this] { Oppdater1Click(); }});
    add(PopupMenu1, QStringLiteral("Utskrift av listen"), QKeySequence(Qt::CTRL | Qt::Key_P),
        [this] { UtskriftAvListen1Click(); });

    QMenu *filter = addFilterMenu(this, PopupMenu1, choose(OrderFilterText));
    filter->setObjectName(QStringLiteral("Filter1"));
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

    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        ThisCustomerAction->setText(
                hasOrder() ? orderTable()->fieldByName(QStringLiteral("companyname")).asString()
                           : QString());
    });
}

// ---------------------------------------------------------------- show and close

void TOrderListForm::FormShow()
{
    TDatabaseModule *m = module();
    if (!m)
        return;
    showFrame(PlacementName);
    if (OrderDataForm)
        OrderDataForm->UpdateButtons();
    Colorimage->setVisible(HasAdminRight(QStringLiteral("orders")));
    fillDepartments();
    updateCaption();
    showCurrentRow();
    SpeedFindEdit->setFocus();
}

void TOrderListForm::FormClose()
{
    SaveGridLayout(OrderListGrid);
    SaveWindowPlacement(this, PlacementName, WindowModeName);
    RegWriteBool(QStringLiteral("OrderFilterMine"), cMine->isChecked());
    RegWriteBool(QStringLiteral("OrderFilterInvolved"), Involved->isChecked());
}

void TOrderListForm::fillDepartments()
{
    // Refilled from the settings, keeping what the box holds (the filter goes on as it was).
    const QString text = DepartmentCombo->currentText();
    const QSignalBlocker block(DepartmentCombo);
    DepartmentCombo->clear();
    DepartmentCombo->addItems(DepartmentChoices());
    DepartmentCombo->setCurrentIndex(DepartmentCombo->findText(text));
    DepartmentCombo->setEditText(text);
}

void TOrderListForm::updateCaption()
{
    Dataset *order = orderTable();
    MainPanel->setCaption(order && order->isReadOnly() ? QStringLiteral("Ordre (skrivebeskyttet)")
                                                       : QStringLiteral("Ordre"));
}

// ---------------------------------------------------------------- the grid and the row

void TOrderListForm::showCurrentRow()
{
    OrderListGrid->showCurrentRow();
}

void TOrderListForm::SpeedFindEditChange(const QString &text)
{
    Dataset *ds = orderTable();
    if (!ds || !ds->isActive())
        return;
    const int row = FindRowByPrefix(ds, QStringLiteral("ordernumber"), text);
    if (row >= 0)
        ds->setRecNo(row + 1);
}

bool TOrderListForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == SpeedFindEdit && event->type() == QEvent::FocusIn)
        QTimer::singleShot(0, SpeedFindEdit, &QLineEdit::selectAll);
    return BvWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- filters

OrderListBoxes TOrderListForm::boxes() const
{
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

void TOrderListForm::ComboBox1CloseUp()
{
    Dataset *ds = orderTable();
    if (!ds)
        return;
    OrderDepartmentFilter = DepartmentCombo->currentText();
    // Before a chooser opens: its taking the focus ends the department box's editing again.
    m_appliedDepartment = OrderDepartmentFilter;
    const int position = ComboBox1->currentIndex();
    const OrderListBoxes b = boxes();
    Edit1->setVisible(position == OrderFilterText);
    switch (position) {
    case OrderFilterText: {
        const QString text = RegReadString(QStringLiteral("OrderSearchStr"));
        Edit1->setText(text);
        Edit1->setFocus();
        Edit1Change(text);
        break;
    }
    case OrderFilterThisCustomer:
        setFilter(OrderListFilterText(
                position, b,
                hasOrder() ? ds->fieldByName(QStringLiteral("companyid")).asInteger() : 0));
        break;
    case OrderFilterPeriod:
        if (SelectPeriod())
            setFilter(OrderPeriodFilter(b));
        break;
    case OrderFilterCustomerList: {
        const int companyId = SelectCompany(CompanySelectOrders);
        if (companyId > 0) {
            WaitCursor wait(CursorShape::SqlWait);
            setFilter(OrderCompanyFilter(companyId, b));
        }
        break;
    }
    default:
        setFilter(OrderListFilterText(position, b));
        break;
    }
}

void TOrderListForm::DepartmentComboExit()
{
    if (DepartmentCombo->currentText() != m_appliedDepartment)
        ComboBox1CloseUp();
}

void TOrderListForm::Edit1Change(const QString &text)
{
    if (text.isEmpty())
        return;
    setFilter(OrderTextFilter(text));
    RegWriteString(QStringLiteral("OrderSearchStr"), text);
}

void TOrderListForm::MineInvolverte1Click()
{
    setFilter(OrderMineInvolvedFilter(boxes()));
}

// ---------------------------------------------------------------- commands

void TOrderListForm::Ny1Click()
{
    // The new order is made among the open orders, as the filter box then says.
    const QString extra = OtherSearchStr();
    ComboBox1->setCurrentIndex(OrderFilterOpen);
    Edit1->hide();
    NewOrderNy1Click(extra);
}

void TOrderListForm::Rediger1Click()
{
    if (hasOrder())
        ShowOrderDataForm();
}

void TOrderListForm::Slett1Click()
{
    if (TDatabaseModule *m = module(); m && hasOrder())
        m->DeleteOrder();
}

void TOrderListForm::UtskriftAvListen1Click()
{
    showOrderListPrint();
}

void TOrderListForm::SettStatusSomFerdig1Click()
{
    if (TDatabaseModule *m = module())
        SetOrderStatusDone(*m);
}

void TOrderListForm::HentTabelloppsett1Click()
{
    LoadGridLayout(OrderListGrid);
}

void TOrderListForm::Resursplan1Click()
{
    printResourcePlan();
}

void TOrderListForm::EndreFarge1Click()
{
    if (TDatabaseModule *m = module())
        StepOrderColour(*m);
}

void TOrderListForm::Image6Click()
{
    runPanelCommand(BuildMenuPanel(0, 0, QStringLiteral("Ordre"), QStringLiteral("OEPSLZ"), this));
}

void TOrderListForm::runPanelCommand(int number)
{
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
        EnsureOrderStatusForm()->show();
        EnsureOrderStatusForm()->raise();
        break;
    case 6:
        showOrderLinks();
        break;
    case 7:
        UtskriftAvListen1Click();
        break;
    case 8:
        showOrderSetup();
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
    if (module())
        EnsureOrderListForm()->showList();
}

void ShowOrderListFromMain()
{
    if (module())
        EnsureOrderListForm()->showListThenFilter();
}

// ---------------------------------------------------------------- the totals window

TOrderStatusForm::TOrderStatusForm(QWidget *parent)
    : TTradeStatusForm(DatabaseModule ? DatabaseModule->OrderTable : nullptr,
                       QStringLiteral("OrderStatusForm"), QStringLiteral("Ordrestatus"),
                       QStringLiteral("Totalsum ordrer:"), OrderTotalsCaption, true, parent)
{ }

TOrderStatusForm::~TOrderStatusForm()
{
    if (OrderStatusForm == this)
        OrderStatusForm = nullptr;
}

QWidget *TOrderStatusForm::listWindow() const
{
    return OrderListForm;
}

TOrderStatusForm *EnsureOrderStatusForm()
{
    if (!OrderStatusForm) {
        OrderStatusForm = new TOrderStatusForm;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete OrderStatusForm;
            OrderStatusForm = nullptr;
        });
    }
    return OrderStatusForm;
}
