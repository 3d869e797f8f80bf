/*
 * Runs the offer list window, a grid over OfferTable driven through a SharedListView, with a
 * filter choice, a text search and a pop-up menu. Choosing a filter, whether from the combo or
 * from the menu through chooseFilter, always ends in ComboBox1CloseUp, which checks the read right
 * and sets either a fixed filter or a user filter that works out its text when it runs. The text
 * search is stored under a settings key and read back when the text filter is chosen again.
 * Commands open the offer card on the current row, make a new offer through NewOfferNy1Click, or
 * delete one. The list and its totals window each live in one global, made on first use and
 * cleared by their destructors or at quit.
 */
#include "trade/ui/OfferList.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/WindowUnit.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/Docking.h"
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
#include "trade/OfferData.h"
#include "trade/ui/OfferData.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QToolButton>

TOfferListForm *OfferListForm = nullptr;
TOfferStatusForm *OfferStatusForm = nullptr;

namespace {

// The window's placement is saved and restored under this name.
const QString OfferListPlacementName = QStringLiteral("OfferListForm");
// The settings key of the last text search, written by search and read back when the text filter
// is chosen.
const QString OfferListSearchKey = QStringLiteral("OfferSearchStr");

TDatabaseModule *offerListModule()
{
    return DatabaseModule;
}

Dataset *offerListOfferTable()
{
    return DatabaseModule ? DatabaseModule->OfferTable : nullptr;
}

// Each entry gives a field, the column caption and the column width.
const QList<TradeListColumn> offerListListColumns = {
        {"ordernumber", "Tilbudnr.", 100}, {"orderdate", "Dato", 120},
        {"companyname", "Navn", 300},      {"status", "Status", 150},
        {"subject", "Tekst", 400},         {"ordertotal", "Tilbudsum", 120},
};

// Refused offers in purple.
QColor offerRowColor(Dataset *ds, int row)
{
    // Only an exact status of "Avslått" is coloured; every other row gets an invalid QColor and
    // keeps the delegate's default colour.
    if (ListRowValue(ds, row, QStringLiteral("status")).toString() == QLatin1String("Avslått"))
        return QColor(0x80, 0x00, 0x80);
    return QColor();
}

// Shown from the main window, the filter chosen right after reads the list once.
bool offerListFilterFollowsShow = false;

} // namespace

// ---------------------------------------------------------------- building the list

TOfferListForm::TOfferListForm(QWidget *parent) : BvWindow(parent)
{
    // Made with this window as its parent; setFilter, setUserFilter and NewOfferNy1Click find it
    // again through SharedListView::of.
    new SharedListView(this, offerListOfferTable());
    setObjectName(QStringLiteral("OfferListForm"));
    setWindowTitle(QStringLiteral("Tilbud"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    MainPanel = AddListCaption(this, layout, QStringLiteral("Tilbud"), [this] { Image6Click(); });
    QHBoxLayout *bar = AddFilterBar(this, layout, &FilterPanel);
    AddFilterChoice(this, bar, OfferListFilterNames(), OfferFilterSent, &ComboBox1, &Edit1);
    // activated fires only when the user makes a choice, not on setCurrentIndex, so code that sets
    // the index must call ComboBox1CloseUp itself.
    connect(ComboBox1, &QComboBox::activated, this, &TOfferListForm::ComboBox1CloseUp);
    // textEdited fires only on typing, so the setText in ComboBox1CloseUp does not start a second
    // search.
    connect(Edit1, &QLineEdit::textEdited, this, &TOfferListForm::Edit1Change);
    bar->addStretch(1);

    TDatabaseModule *m = offerListModule();
    OrderGrid = new TradeListGrid(m ? m->OfferTable : nullptr, QStringLiteral("OrderGrid"),
                                  offerListListColumns, this);
    OrderGrid->setItemDelegate(
            new TradeListDelegate(OrderGrid->datasetModel(), offerRowColor, OrderGrid));
    if (m) {
        connect(m->OfferSource, &DataSource::dataChanged, OrderGrid, [this](const Field &field) {
            // Only a change with an invalid field, which means the whole row, shows the current
            // row again; changes to single fields do not.
            if (!field.isValid())
                OrderGrid->showCurrentRow();
        });
        connect(m->OfferSource, &DataSource::stateChanged, OrderGrid,
                &TradeListGrid::showCurrentRow);
    }
    connect(OrderGrid, &TradeListGrid::titleClicked, this, [](const QString &field) {
        if (Dataset *ds = offerListOfferTable())
            ds->setOrderFields(field == QLatin1String("companyname") ? QStringLiteral("companyid")
                                                                     : field);
    });
    connect(OrderGrid, &TradeListGrid::rowOpened, this, &TOfferListForm::Rediger1Click);
    layout->addWidget(OrderGrid, 1);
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
    // choose(position) makes a slot that picks that filter, so every menu entry goes through
    // chooseFilter.
    auto choose = [this](int position) { return [this, position] { chooseFilter(position); }; };
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    addListEditEntries(this, PopupMenu1,
                       {[this] { Ny1Click(); }, [this] { Rediger1Click(); },
                        [this] { Slett1Click(); }, [this] { Oppdater1Click(); }});
    QMenu *filter = addFilterMenu(this, PopupMenu1, choose(OfferFilterText));
    filter->setObjectName(QStringLiteral("Filter1"));
    // These four status entries take their captions from the same name list the combo uses.
    for (int position :
         {OfferFilterNotSent, OfferFilterSent, OfferFilterAccepted, OfferFilterRefused})
        add(filter, OfferListFilterNames().at(position), QKeySequence(), choose(position));
    // Kept so that its caption can be set to the current row's company before each showing.
    ThisCustomerAction = add(filter, QStringLiteral("Denne kunden"), QKeySequence(),
                             choose(OfferFilterThisCustomer));
    add(filter, QStringLiteral("Mine"), QKeySequence(), choose(OfferFilterMineOpen));
    add(filter, QStringLiteral("Velg kunde ..."), QKeySequence(),
        choose(OfferFilterChooseCustomer));
    add(filter, QStringLiteral("Vis alle"), QKeySequence(Qt::CTRL | Qt::Key_A),
        choose(OfferFilterAll));
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        // Without a row, MenuText gets an empty string.
        ThisCustomerAction->setText(
                MenuText(hasRow() ? offerListOfferTable()
                                            ->fieldByName(QStringLiteral("companyname"))
                                            .asString()
                                  : QString()));
    });
}

// ---------------------------------------------------------------- show and close

void TOfferListForm::FormShow()
{
    TDatabaseModule *m = offerListModule();
    if (!m)
        return;
    // The flag is true only while ShowOfferListFromMain is running.
    ShowListFrame(this, MainPanel, FilterPanel, OfferListPlacementName, m->OfferTable,
                  offerListFilterFollowsShow);
    OrderGrid->showCurrentRow();
    OrderGrid->setFocus();
}

void TOfferListForm::FormClose()
{
    SaveWindowPlacement(this, OfferListPlacementName, WindowModeName);
}

void TOfferListForm::keyPressEvent(QKeyEvent *event)
{
    // Escape may close the list; any other key goes to the base window.
    if (!CloseListOnEscape(this, event))
        BvWindow::keyPressEvent(event);
}

void TOfferListForm::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->popup(event->globalPos());
}

bool TOfferListForm::hasRow() const
{
    Dataset *ds = offerListOfferTable();
    return ds && ds->isActive() && !ds->isEmpty();
}

void TOfferListForm::setFilter(const QString &filter)
{
    // Does nothing while there is no table.
    if (offerListOfferTable())
        SharedListView::of(this)->setFilter(filter);
}

void TOfferListForm::setUserFilter(std::function<QString()> workOut)
{
    if (offerListOfferTable())
        SharedListView::of(this)->setUserFilter(std::move(workOut));
}

void TOfferListForm::chooseFilter(int position)
{
    ComboBox1->setCurrentIndex(position);
    // Called directly because setCurrentIndex does not emit activated.
    ComboBox1CloseUp();
}

void TOfferListForm::Oppdater1Click()
{
    refreshListRows(offerListOfferTable(), this);
}

// ---------------------------------------------------------------- filters

void TOfferListForm::ComboBox1CloseUp()
{
    Dataset *ds = offerListOfferTable();
    // The list's read right is asked before anything is chosen for a filter (a change of user
    // may have closed the list).
    if (!ds || !listRowsReadable(ds))
        return;
    const int position = ComboBox1->currentIndex();
    // The search field is visible only for the text filter.
    Edit1->setVisible(position == OfferFilterText);
    switch (position) {
    case OfferFilterText: {
        // The saved search is restored and run; an empty one leaves the filter as it is. The
        // return skips the move to the last row below.
        const QString text = RegReadString(OfferListSearchKey);
        Edit1->setText(text);
        Edit1->setFocus();
        search(text);
        return;
    }
    case OfferFilterThisCustomer: {
        // The company of the current row, or 0 when there is none, is fixed at the moment of
        // choosing; CurrentUserId is read each time the filter text is worked out.
        const int companyId =
                hasRow() ? ds->fieldByName(QStringLiteral("companyid")).asInteger() : 0;
        setUserFilter([position, companyId] {
            return OfferListFilterText(position, companyId, CurrentUserId);
        });
        break;
    }
    case OfferFilterChooseCustomer: {
        const int companyId = SelectCompany(CompanySelectOffers);
        // A result of 0 or less means no company was chosen, and the filter stays as it is.
        if (companyId > 0) {
            WaitCursor wait(CursorShape::SqlWait);
            setFilter(OfferCompanyFilter(companyId));
        }
        break;
    }
    default:
        // Each remaining position, "Mine" and "Vis alle" among them, is worked out with no
        // company.
        setUserFilter([position] { return OfferListFilterText(position, 0, CurrentUserId); });
        break;
    }
    if (ds->isActive())
        ds->last();
}

void TOfferListForm::search(const QString &text)
{
    // Empty text changes nothing, so clearing the search field does not show every row.
    if (text.isEmpty())
        return;
    setFilter(OfferTextFilter(text));
    // Only a non-empty search is stored, so the saved text is never blanked by an empty one.
    RegWriteString(OfferListSearchKey, text);
}

void TOfferListForm::Edit1Change(const QString &text)
{
    search(text);
}

void TOfferListForm::searchLastInput()
{
    // Searches for the text stored under "LastInputStr".
    search(RegReadString(QStringLiteral("LastInputStr")));
}

// ---------------------------------------------------------------- commands

void TOfferListForm::Ny1Click()
{
    ComboBox1->setCurrentIndex(OfferFilterNotSent);
    // The search field is hidden, since the not-sent filter is not the text filter.
    Edit1->hide();
    NewOfferNy1Click();
}

void TOfferListForm::Rediger1Click()
{
    // The card opens only on an existing row.
    if (hasRow())
        ShowOfferDataForm();
}

void TOfferListForm::Slett1Click()
{
    if (TDatabaseModule *m = offerListModule(); m && hasRow())
        m->DeleteOffer();
}

void TOfferListForm::LinkButtonClick()
{
    ShowOfferLinks(this);
}

void TOfferListForm::Image6Click()
{
    // The number chosen on the panel goes to runPanelCommand.
    runPanelCommand(BuildMenuPanel(0, 0, QStringLiteral("Tilbud"), QStringLiteral("ESLZ"), this));
}

void TOfferListForm::runPanelCommand(int number)
{
    // Any number not listed does nothing; 31 clears the filter with an empty string.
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
        // The quit callback clears the global together with the window.
        DeleteAtQuit(OfferListForm, [] { OfferListForm = nullptr; });
    }
    return OfferListForm;
}

void ShowOfferList()
{
    // Every route to the list (panel, links, "Vis tilhørende") is refused here, before the
    // window exists: a refused list shows no window.
    if (!offerListModule() || !offerListModule()->MayReadTable(QStringLiteral("offer")))
        return;
    // The list is adopted before it is shown.
    SharedListView::adoptIn(EnsureOfferListForm());
    ShowInFront(EnsureOfferListForm());
}

void ShowOfferListFromMain()
{
    offerListFilterFollowsShow = true;
    ShowOfferList();
    // The flag is reset before ComboBox1CloseUp, so only the showing itself sees it; the global
    // check covers a list refused above.
    offerListFilterFollowsShow = false;
    if (OfferListForm)
        OfferListForm->ComboBox1CloseUp();
}

bool NewOfferNy1Click()
{
    TDatabaseModule *m = offerListModule();
    if (!m)
        return false;
    if (OfferListForm)
        OfferListForm->ComboBox1->setCurrentIndex(OfferFilterNotSent);
    // The new row's filter, chosen above, is the list's own.
    if (SharedListView *view = SharedListView::of(OfferListForm))
        view->claimUserFilter(
                [] { return OfferListFilterText(OfferFilterNotSent, 0, CurrentUserId); });
    // When the insert fails, nothing is marked and no card opens.
    if (!InsertNewOffer(*m))
        return false;
    // The new row's id is marked before the card shows, so FormShow treats it as the offer "Ny"
    // just made.
    OfferMadeByNew(m->OfferTable->fieldByName(QStringLiteral("id")).asInteger());
    ShowOfferDataForm();
    return true;
}

// ---------------------------------------------------------------- the totals window

TOfferStatusForm::TOfferStatusForm(QWidget *parent)
    : TTradeStatusWindow(
              QStringLiteral("OfferStatusForm"), QStringLiteral("Tilbudstatus"),
              DatabaseModule ? DatabaseModule->OfferTable : nullptr, OfferTotalsCaption,
              [] { return static_cast<QWidget *>(OfferListForm); }, parent, false)
{ }

TOfferStatusForm::~TOfferStatusForm()
{
    // Cleared only while the global still points here.
    if (OfferStatusForm == this)
        OfferStatusForm = nullptr;
}

TOfferStatusForm *EnsureOfferStatusForm()
{
    // Made on first use; the quit callback clears the global.
    if (!OfferStatusForm) {
        OfferStatusForm = new TOfferStatusForm;
        DeleteAtQuit(OfferStatusForm, [] { OfferStatusForm = nullptr; });
    }
    return OfferStatusForm;
}
