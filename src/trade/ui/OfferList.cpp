#include "trade/ui/OfferList.h"

#include "core/DataUnit.h"
#include "core/Felles.h"
#include "core/LogonState.h"
#include "core/WindowUnit.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/Docking.h"
#include "core/ui/ListMenu.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/WindowPlacement.h"
#include "core/zb_basic.h"
#include "core/zb_reg.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "registers/CompanySelect.h"
#include "registers/ui/CompanySelect.h"
#include "trade/OfferData.h"
#include "trade/ui/OfferData.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QToolButton>

TOfferListForm *OfferListForm = nullptr;
TOfferStatusForm *OfferStatusForm = nullptr;

namespace {

const QString PlacementName = QStringLiteral("OfferListForm");
const QString SearchKey = QStringLiteral("OfferSearchStr");

// Set while the main window shows the list and applies the chosen filter next.
bool filterFollowsShow = false;

TDatabaseModule *module()
{
    return DatabaseModule;
}

Dataset *offerTable()
{
    return DatabaseModule ? DatabaseModule->OfferTable : nullptr;
}

bool hasOffer()
{
    Dataset *offer = offerTable();
    return offer && offer->isActive() && !offer->isEmpty();
}

const QList<TradeListColumn> listColumns = {
        {"ordernumber", "Tilbudnr.", 100}, {"orderdate", "Dato", 120},
        {"companyname", "Navn", 300},      {"status", "Status", 150},
        {"subject", "Tekst", 400},         {"ordertotal", "Tilbudsum", 120},
};

QString sortField(const QString &field)
{
    return field == QLatin1String("companyname") ? QStringLiteral("companyid") : field;
}

// Refused offers in purple.
class OfferListDelegate : public QStyledItemDelegate
{
public:
    OfferListDelegate(DatasetModel *model, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model)
    { }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        Dataset *ds = m_model->dataset();
        const Field status = ds ? ds->findField(QStringLiteral("status")) : Field();
        if (!status.isValid() ||
            ds->valueAt(index.row(), status.index()).toString() != QLatin1String("Avslått"))
            return;
        const QColor purple(0x80, 0x00, 0x80);
        option->palette.setColor(QPalette::Text, purple);
        option->palette.setColor(QPalette::HighlightedText, purple);
    }

private:
    DatasetModel *m_model;
};

} // namespace

// ---------------------------------------------------------------- building the list

TOfferListForm::TOfferListForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("OfferListForm"));
    setWindowTitle(QStringLiteral("Tilbud"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(QStringLiteral("Tilbud"));
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image6"));
    MainPanel->menuButton()->setToolTip(QStringLiteral("Vis meny"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TOfferListForm::Image6Click);
    DockOnCaptionDoubleClick(MainPanel, this);
    layout->addWidget(MainPanel);

    FilterPanel = new QFrame(this);
    FilterPanel->setObjectName(QStringLiteral("FilterPanel"));
    FilterPanel->setAutoFillBackground(true);
    auto *bar = new QHBoxLayout(FilterPanel);
    const int margin = scaledPixels(4, this);
    bar->setContentsMargins(margin, margin, margin, margin);
    ComboBox1 = new QComboBox(FilterPanel);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(OfferListFilterNames());
    ComboBox1->setMaxVisibleItems(OfferListFilterNames().size());
    ComboBox1->setCurrentIndex(OfferFilterSent);
    connect(ComboBox1, &QComboBox::activated, this, &TOfferListForm::ComboBox1CloseUp);
    bar->addWidget(ComboBox1);
    Edit1 = new QLineEdit(FilterPanel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaximumWidth(scaledPixels(200, this));
    Edit1->hide();
    connect(Edit1, &QLineEdit::textEdited, this, &TOfferListForm::Edit1Change);
    bar->addWidget(Edit1);
    bar->addStretch(1);
    layout->addWidget(FilterPanel);

    TDatabaseModule *m = module();
    OrderGrid = new TTradeListGrid(m ? m->OfferTable : nullptr, QStringLiteral("OrderGrid"),
                                   listColumns, sortField, this);
    OrderGrid->setItemDelegate(new OfferListDelegate(OrderGrid->datasetModel(), OrderGrid));
    connect(OrderGrid, &TTradeListGrid::editRequested, this, &TOfferListForm::Rediger1Click);
    layout->addWidget(OrderGrid, 1);
    if (m) {
        DataSource *source = m->OfferSource;
        connect(source, &DataSource::dataChanged, this, [this](const Field &field) {
            if (!field.isValid())
                OrderGrid->showCurrentRow();
        });
        connect(source, &DataSource::stateChanged, OrderGrid, &TTradeListGrid::showCurrentRow);
    }
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    buildPopupMenu();
    resize(scaledPixels(1000, this), scaledPixels(560, this));
}

TOfferListForm::~TOfferListForm()
{
    if (OfferListForm == this)
        OfferListForm = nullptr;
}

void TOfferListForm::buildPopupMenu()
{
    auto add = [this](QMenu *menu, const QString &text, const QKeySequence &key,
                      std::function<void()> slot) {
        return addMenuEntry(this, menu, QString(), text, key, std::move(slot));
    };
    auto choose = [this](int position) { return [this, position] { chooseFilter(position); }; };
    addListEditEntries(this, PopupMenu1,
                       {[this] { Ny1Click(); }, [this] { Rediger1Click(); },
                        [this] { Slett1Click(); }, [this] { Oppdater1Click(); }});
    QMenu *filter = addFilterMenu(this, PopupMenu1, choose(OfferFilterText));
    filter->setObjectName(QStringLiteral("Filter1"));
    for (int position : {OfferFilterNotSent, OfferFilterSent, OfferFilterAccepted,
                         OfferFilterRefused})
        add(filter, OfferListFilterNames().at(position), QKeySequence(), choose(position));
    ThisCustomerAction = add(filter, QStringLiteral("Denne kunden"), QKeySequence(),
                             choose(OfferFilterThisCustomer));
    add(filter, QStringLiteral("Mine"), QKeySequence(), choose(OfferFilterMineOpen));
    add(filter, QStringLiteral("Velg kunde ..."), QKeySequence(), choose(OfferFilterChooseCustomer));
    add(filter, QStringLiteral("Vis alle"), QKeySequence(Qt::CTRL | Qt::Key_A),
        choose(OfferFilterAll));
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        ThisCustomerAction->setText(
                hasOffer() ? offerTable()->fieldByName(QStringLiteral("companyname")).asString()
                           : QString());
    });
}

// ---------------------------------------------------------------- show and close

void TOfferListForm::FormShow()
{
    TDatabaseModule *m = module();
    if (!m)
        return;
    PaintCaptionPanel(MainPanel);
    paintPanel(FilterPanel, DesktopColorDetailPanel);
    RestoreWindowPlacement(this, PlacementName, WindowModeName);
    // Shown from the main window, the filter chosen right after reads the list once.
    if (!filterFollowsShow)
        m->TableOpen(m->OfferTable, true, true);
    else if (!m->OfferTable->isActive())
        m->TableOpen(m->OfferTable, true, false);
    OrderGrid->showCurrentRow();
    OrderGrid->setFocus();
}

void TOfferListForm::FormClose()
{
    SaveWindowPlacement(this, PlacementName, WindowModeName);
}

void TOfferListForm::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    BvWindow::keyPressEvent(event);
}

void TOfferListForm::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->popup(event->globalPos());
}

// ---------------------------------------------------------------- filters

void TOfferListForm::setFilter(const QString &filter)
{
    if (Dataset *ds = offerTable())
        ds->setFilterSql(filter);
}

void TOfferListForm::chooseFilter(int position)
{
    ComboBox1->setCurrentIndex(position);
    ComboBox1CloseUp();
}

void TOfferListForm::ComboBox1CloseUp()
{
    Dataset *ds = offerTable();
    if (!ds)
        return;
    const int position = ComboBox1->currentIndex();
    Edit1->setVisible(position == OfferFilterText);
    switch (position) {
    case OfferFilterText: {
        const QString text = RegReadString(SearchKey);
        Edit1->setText(text);
        Edit1->setFocus();
        search(text);
        return;
    }
    case OfferFilterThisCustomer:
        setFilter(OfferListFilterText(
                position, hasOffer() ? ds->fieldByName(QStringLiteral("companyid")).asInteger() : 0,
                CurrentUserId));
        break;
    case OfferFilterChooseCustomer: {
        const int companyId = SelectCompany(CompanySelectOffers);
        if (companyId > 0) {
            WaitCursor wait(CursorShape::SqlWait);
            setFilter(OfferCompanyFilter(companyId));
        }
        break;
    }
    default:
        setFilter(OfferListFilterText(position, 0, CurrentUserId));
        break;
    }
    if (ds->isActive())
        ds->last();
}

void TOfferListForm::search(const QString &text)
{
    if (text.isEmpty())
        return;
    setFilter(OfferTextFilter(text));
    RegWriteString(SearchKey, text);
}

void TOfferListForm::Edit1Change(const QString &text)
{
    search(text);
}

void TOfferListForm::searchLastInput()
{
    search(RegReadString(QStringLiteral("LastInputStr")));
}

// ---------------------------------------------------------------- commands

void TOfferListForm::Ny1Click()
{
    ComboBox1->setCurrentIndex(OfferFilterNotSent);
    Edit1->hide();
    NewOfferNy1Click();
}

void TOfferListForm::Rediger1Click()
{
    if (hasOffer())
        ShowOfferDataForm();
}

void TOfferListForm::Slett1Click()
{
    if (TDatabaseModule *m = module(); m && hasOffer())
        m->DeleteOffer();
}

void TOfferListForm::Oppdater1Click()
{
    if (Dataset *ds = offerTable(); ds && ds->isActive())
        ds->refresh();
}

void TOfferListForm::LinkButtonClick()
{
    ShowOfferLinks(this);
}

void TOfferListForm::Image6Click()
{
    runPanelCommand(BuildMenuPanel(0, 0, QStringLiteral("Tilbud"), QStringLiteral("ESLZ"), this));
}

void TOfferListForm::runPanelCommand(int number)
{
    switch (number) {
    case 1:
        Ny1Click();
        break;
    case 2:
        Rediger1Click();
        break;
    case 3:
        searchLastInput();
        break;
    case 4:
        Slett1Click();
        break;
    case 5:
        ShowInFront(EnsureOfferStatusForm());
        break;
    case 6:
        LinkButtonClick();
        break;
    case 9:
        close();
        break;
    case 13:
        Oppdater1Click();
        break;
    case 31:
        setFilter(QString());
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- openers

TOfferListForm *EnsureOfferListForm()
{
    if (!OfferListForm) {
        OfferListForm = new TOfferListForm;
        DeleteAtQuit(OfferListForm, [] { OfferListForm = nullptr; });
    }
    return OfferListForm;
}

void ShowOfferList()
{
    if (!module())
        return;
    TOfferListForm *form = EnsureOfferListForm();
    form->show();
    form->raise();
    form->activateWindow();
}

void ShowOfferListFromMain()
{
    filterFollowsShow = true;
    ShowOfferList();
    filterFollowsShow = false;
    if (OfferListForm)
        OfferListForm->ComboBox1CloseUp();
}

bool NewOfferNy1Click()
{
    TDatabaseModule *m = module();
    if (!m)
        return false;
    if (OfferListForm)
        OfferListForm->ComboBox1->setCurrentIndex(OfferFilterNotSent);
    if (!InsertNewOffer(*m))
        return false;
    OfferMadeByNew(m->OfferTable->fieldByName(QStringLiteral("id")).asInteger());
    ShowOfferDataForm();
    return true;
}

// ---------------------------------------------------------------- the totals window

TOfferStatusForm::TOfferStatusForm(QWidget *parent)
    : TTradeStatusForm(QStringLiteral("OfferStatusForm"), QStringLiteral("Tilbudstatus"),
                       QStringLiteral("Sum tilbud:"), false, parent)
{ }

TOfferStatusForm::~TOfferStatusForm()
{
    if (OfferStatusForm == this)
        OfferStatusForm = nullptr;
}

QWidget *TOfferStatusForm::listWindow() const
{
    return OfferListForm;
}

void TOfferStatusForm::ShowStatus()
{
    TDatabaseModule *m = module();
    if (!m)
        return;
    const OrderListTotals totals = SumListedOffers(*m);
    Sumlabel->setText(OfferTotalsCaption(totals.count));
    LD1->setText(FormatAmount(totals.total, 12, 2));
    LD4->setText(FormatAmount(totals.totalWithVat, 12, 2));
}

TOfferStatusForm *EnsureOfferStatusForm()
{
    if (!OfferStatusForm) {
        OfferStatusForm = new TOfferStatusForm;
        DeleteAtQuit(OfferStatusForm, [] { OfferStatusForm = nullptr; });
    }
    return OfferStatusForm;
}
