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

TDatabaseModule *module()
{
    return DatabaseModule;
}

Dataset *offerTable()
{
    return DatabaseModule ? DatabaseModule->OfferTable : nullptr;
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

TOfferListForm::TOfferListForm(QWidget *parent)
    : TTradeListForm(DatabaseModule ? DatabaseModule->OfferTable : nullptr,
                     QStringLiteral("OfferListForm"), QStringLiteral("Tilbud"),
                     OfferListFilterNames(), OfferFilterSent, parent)
{
    filterBar()->addStretch(1);
    TDatabaseModule *m = module();
    OrderGrid = new TTradeListGrid(m ? m->OfferTable : nullptr, QStringLiteral("OrderGrid"),
                                   listColumns, sortField, this);
    OrderGrid->setItemDelegate(new OfferListDelegate(OrderGrid->datasetModel(), OrderGrid));
    addGrid(OrderGrid);
    if (m) {
        DataSource *source = m->OfferSource;
        connect(source, &DataSource::dataChanged, this, [this](const Field &field) {
            if (!field.isValid())
                OrderGrid->showCurrentRow();
        });
        connect(source, &DataSource::stateChanged, OrderGrid, &TTradeListGrid::showCurrentRow);
    }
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
    for (int position :
         {OfferFilterNotSent, OfferFilterSent, OfferFilterAccepted, OfferFilterRefused})
        add(filter, OfferListFilterNames().at(position), QKeySequence(), choose(position));
    ThisCustomerAction = add(filter, QStringLiteral("Denne kunden"), QKeySequence(),
                             choose(OfferFilterThisCustomer));
    add(filter, QStringLiteral("Mine"), QKeySequence(), choose(OfferFilterMineOpen));
    add(filter, QStringLiteral("Velg kunde ..."), QKeySequence(),
        choose(OfferFilterChooseCustomer));
    add(filter, QStringLiteral("Vis alle"), QKeySequence(Qt::CTRL | Qt::Key_A),
        choose(OfferFilterAll));
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        ThisCustomerAction->setText(
                hasRow() ? offerTable()->fieldByName(QStringLiteral("companyname")).asString()
                         : QString());
    });
}

// ---------------------------------------------------------------- show and close

void TOfferListForm::FormShow()
{
    showFrame(PlacementName);
    OrderGrid->showCurrentRow();
    OrderGrid->setFocus();
}

void TOfferListForm::FormClose()
{
    SaveWindowPlacement(this, PlacementName, WindowModeName);
}

// ---------------------------------------------------------------- filters

void TOfferListForm::ComboBox1CloseUp()
{
    Dataset *ds = dataset();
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
                position, hasRow() ? ds->fieldByName(QStringLiteral("companyid")).asInteger() : 0,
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
    if (hasRow())
        ShowOfferDataForm();
}

void TOfferListForm::Slett1Click()
{
    if (TDatabaseModule *m = module(); m && hasRow())
        m->DeleteOffer();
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
    if (module())
        EnsureOfferListForm()->showList();
}

void ShowOfferListFromMain()
{
    if (module())
        EnsureOfferListForm()->showListThenFilter();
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
    : TTradeStatusForm(DatabaseModule ? DatabaseModule->OfferTable : nullptr,
                       QStringLiteral("OfferStatusForm"), QStringLiteral("Tilbudstatus"),
                       QStringLiteral("Sum tilbud:"), OfferTotalsCaption, false, parent)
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

TOfferStatusForm *EnsureOfferStatusForm()
{
    if (!OfferStatusForm) {
        OfferStatusForm = new TOfferStatusForm;
        DeleteAtQuit(OfferStatusForm, [] { OfferStatusForm = nullptr; });
    }
    return OfferStatusForm;
}
