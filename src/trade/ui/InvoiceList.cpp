/*
 * Builds the "Fakturaer" window over DatabaseModule->InvoiceTable, which is shared through a
 * SharedListView. The window has a caption, a filter bar with a combo box and a search edit, a
 * grid coloured per row, and a context menu. Every filter passes through ComboBox1CloseUp, whether
 * it is chosen in the box, through chooseFilter from the menu, or by FormShow. Each path ends in
 * setFilter, which hands the filter text to the SharedListView. Commands come from the context
 * menu, from opening a grid row and from the caption panel's numbered list, which runPanelCommand
 * dispatches. ShowInvoiceList keeps the single list in InvoiceListForm and sets keepFilter before
 * each show, and EnsureInvoiceStatusForm does the same for the totals window.
 */
#include "trade/ui/InvoiceList.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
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
#include "printing/PrintEngine.h"
#include "printing/PrintTrade.h"
#include "registers/CompanySelect.h"
#include "registers/ui/CompanySelect.h"
#include "trade/InvoiceData.h"
#include "trade/InvoiceList.h"
#include "trade/OrderList.h"
#include "trade/ui/InvoiceData.h"
#include "trade/ui/InvoicePayment.h"
#include "trade/ui/InvoiceSetup.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QToolButton>

TInvoiceListForm *InvoiceListForm = nullptr;
TInvoiceStatusForm *InvoiceStatusForm = nullptr;

namespace {

// This name is the key under which the window's placement is saved and restored.
const QString InvoiceListPlacementName = QStringLiteral("InvoiceListForm");

Dataset *invoiceListInvoiceTable()
{
    return DatabaseModule ? DatabaseModule->InvoiceTable : nullptr;
}

bool invoiceListHasInvoice()
{
    // The list counts as having an invoice exactly when InvoiceRow gives a row.
    return InvoiceRow() != nullptr;
}

int currentInt(const char *field)
{
    // The result is 0 when there is no invoice, so a company filter built from it matches no real
    // company id.
    return invoiceListHasInvoice()
            ? invoiceListInvoiceTable()->fieldByName(QString::fromLatin1(field)).asInteger()
            : 0;
}

// Each entry gives the field name, the column heading and a width.
const QList<TradeListColumn> invoiceListListColumns = {
        {"ordernumber", "Fakturanr.", 100}, {"orderdate", "Dato", 120},
        {"companyname", "Navn", 300},       {"status", "Status", 150},
        {"ordertotal", "Fakturasum", 120},  {"SumInclVAT", "Inkl. mva", 120},
        {"subject", "Tekst", 400},
};

// The colour is worked out from each painted row's own values, not from the current row, and
// compared with today's date at paint time.
QColor invoiceRowColor(Dataset *ds, int row)
{
    return InvoiceRowTextColor(ListRowValue(ds, row, QStringLiteral("status")).toString(),
                               ListRowDate(ds, row, QStringLiteral("paymentdate")),
                               ListRowValue(ds, row, QStringLiteral("payd")).toInt(),
                               QDate::currentDate());
}

} // namespace

// ---------------------------------------------------------------- building the list

TInvoiceListForm::TInvoiceListForm(QWidget *parent) : BvWindow(parent)
{
    // The shared view is made first with this window as its parent, so adoptIn, of() and the
    // filters below can find it.
    new SharedListView(this, invoiceListInvoiceTable());
    setObjectName(QStringLiteral("InvoiceListForm"));
    setWindowTitle(QStringLiteral("Fakturaer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    MainPanel =
            AddListCaption(this, layout, QStringLiteral("Fakturaer"), [this] { Image6Click(); });
    QHBoxLayout *bar = AddFilterBar(this, layout, &FilterPanel);
    AddFilterChoice(this, bar, InvoiceListFilterNames(), InvoiceFilterOutstanding, &ComboBox1,
                    &Edit1);
    // activated fires only on a choice made by the user, so code that calls setCurrentIndex must
    // call ComboBox1CloseUp itself.
    connect(ComboBox1, &QComboBox::activated, this, &TInvoiceListForm::ComboBox1CloseUp);
    // textEdited does not fire on setText, which is why the text filter calls Edit1Change
    // directly.
    connect(Edit1, &QLineEdit::textEdited, this, &TInvoiceListForm::Edit1Change);
    bar->addStretch(1);

    TDatabaseModule *m = DatabaseModule;
    OrderGrid = new TradeListGrid(m ? m->InvoiceTable : nullptr, QStringLiteral("OrderGrid"),
                                  invoiceListListColumns, this);
    OrderGrid->setItemDelegate(
            new TradeListDelegate(OrderGrid->datasetModel(), invoiceRowColor, OrderGrid));
    if (m) {
        // The two money columns are shown with two decimals.
        m->InvoiceTable->setDisplayDecimals(QStringLiteral("ordertotal"), 2);
        m->InvoiceTable->setDisplayDecimals(QStringLiteral("SumInclVAT"), 2);
        // A change whose field is invalid concerns the whole row or dataset, so the grid scrolls
        // back to the current row; changes to a single field are ignored here.
        connect(m->InvoiceSource, &DataSource::dataChanged, OrderGrid, [this](const Field &field) {
            if (!field.isValid())
                OrderGrid->showCurrentRow();
        });
        connect(m->InvoiceSource, &DataSource::stateChanged, OrderGrid,
                &TradeListGrid::showCurrentRow);
    }
    // A click on a heading sorts the table by the field that InvoiceListSortField gives for that
    // column.
    connect(OrderGrid, &TradeListGrid::titleClicked, this, [](const QString &field) {
        if (Dataset *ds = invoiceListInvoiceTable())
            ds->setOrderFields(InvoiceListSortField(field));
    });
    // Opening a row has the same effect as "Rediger".
    connect(OrderGrid, &TradeListGrid::rowOpened, this, &TInvoiceListForm::Rediger1Click);
    layout->addWidget(OrderGrid, 1);
    buildPopupMenu();
    resize(scaledPixels(1100, this), scaledPixels(600, this));
}

TInvoiceListForm::~TInvoiceListForm()
{
    if (InvoiceListForm == this)
        InvoiceListForm = nullptr;
}

void TInvoiceListForm::buildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto add = [this](QMenu *menu, const QString &text, const QKeySequence &key,
                      std::function<void()> slot) {
        return addMenuEntry(this, menu, QString(), text, key, std::move(slot));
    };
    // choose makes one closure for each filter position, which is used for the text-filter entry.
    auto choose = [this](int position) { return [this, position] { chooseFilter(position); }; };
    // AddListMenuStart is given the new, edit, delete and refresh commands, the list print and the
    // text filter, and returns the filter submenu that the loop below fills.
    QMenu *filter = AddListMenuStart(
            this, PopupMenu1,
            {[this] { Ny1Click(); }, [this] { Rediger1Click(); }, [this] { Slett1Click(); },
             [this] { Oppdater1Click(); }},
            [this] { UtskriftAvListen1Click(); }, choose(InvoiceFilterText));
    const QList<std::pair<QString, int>> filters = {
            {QStringLiteral("Ikke fakturert"), InvoiceFilterNotInvoiced},
            {QStringLiteral("Fakturert"), InvoiceFilterInvoiced},
            {QStringLiteral("Utestående fordringer"), InvoiceFilterOutstanding},
            {QStringLiteral("Forfalt"), InvoiceFilterOverdue},
            {QStringLiteral("Purring"), InvoiceFilterReminded},
            {QStringLiteral("Betalt"), InvoiceFilterPaid},
            {QStringLiteral("Feil"), InvoiceFilterFaulty},
            {QStringLiteral("Denne kunden"), InvoiceFilterThisCustomer},
            {QStringLiteral("Siste uke"), InvoiceFilterLastWeek},
            {QStringLiteral("Velg kunde ...."), InvoiceFilterChooseCustomer},
    };
    // The menu's filters leave the box as it is.
    for (const auto &[text, position] : filters) {
        // The signal blocker and the restore of the shown index let a menu filter apply while the
        // combo box keeps showing its earlier choice. chooseFilter needs the new index only while
        // ComboBox1CloseUp reads it.
        QAction *a = add(filter, text, QKeySequence(), [this, position = position] {
            const QSignalBlocker quiet(ComboBox1);
            const int shown = ComboBox1->currentIndex();
            chooseFilter(position);
            ComboBox1->setCurrentIndex(shown);
        });
        // This action is kept so it can be captioned with the company name each time the menu
        // opens.
        if (position == InvoiceFilterThisCustomer)
            ThisCustomerAction = a;
    }
    // "Vis alle" sets an empty filter, which lists every invoice the table holds.
    add(filter, QStringLiteral("Vis alle"), QKeySequence(Qt::CTRL | Qt::Key_A),
        [this] { setFilter(QString()); });
    PayAction = add(PopupMenu1, QStringLiteral("Betal faktura"), QKeySequence(),
                    [this] { BetalFaktura1Click(); });
    add(PopupMenu1, QStringLiteral("Merk som kreditert"), QKeySequence(),
        [this] { MerkSomKreditert1Click(); });
    // The menu is refreshed each time it opens, for the current row. The caption of "Denne kunden"
    // is empty without an invoice, and "Betal faktura" shows only when InvoicePaymentOffered
    // accepts the row's payd and status.
    connect(PopupMenu1, &QMenu::aboutToShow, this, [this] {
        ThisCustomerAction->setText(MenuText(
                invoiceListHasInvoice() ? invoiceListInvoiceTable()
                                                  ->fieldByName(QStringLiteral("companyname"))
                                                  .asString()
                                        : QString()));
        PayAction->setVisible(invoiceListHasInvoice() &&
                              InvoicePaymentOffered(currentInt("payd"),
                                                    invoiceListInvoiceTable()
                                                            ->fieldByName(QStringLiteral("status"))
                                                            .asString()));
    });
}

// ---------------------------------------------------------------- show and close

void TInvoiceListForm::FormShow()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    PaintCaptionPanel(MainPanel);
    paintPanel(this, DesktopColorFormBackground);
    paintPanel(FilterPanel, DesktopColorDetailPanel);
    RestoreWindowPlacement(this, InvoiceListPlacementName, WindowModeName);
    // Shown by its opener: the filter the opener set is the list's own until it chooses one.
    SharedListView::adoptIn(this);
    // The filter chosen right after reads the list once.
    if (keepFilter || !m->InvoiceTable->isActive())
        m->TableOpen(m->InvoiceTable, true, keepFilter);
    // While the opener's filter is kept, the filter bar is hidden, so the user cannot replace that
    // filter.
    FilterPanel->setVisible(!keepFilter);
    // Without keepFilter, every show starts again on the outstanding invoices.
    if (!keepFilter)
        chooseFilter(InvoiceFilterOutstanding);
    OrderGrid->showCurrentRow();
    OrderGrid->setFocus();
}

void TInvoiceListForm::FormClose()
{
    SaveWindowPlacement(this, InvoiceListPlacementName, WindowModeName);
    CloseInvoiceForm();
}

void TInvoiceListForm::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the list through CloseListOnEscape; every other key goes to the base window.
    if (!CloseListOnEscape(this, event))
        BvWindow::keyPressEvent(event);
}

void TInvoiceListForm::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->popup(event->globalPos());
}

// ---------------------------------------------------------------- filters

void TInvoiceListForm::setFilter(const QString &filter)
{
    // Without an invoice table, a filter is dropped silently.
    if (invoiceListInvoiceTable())
        SharedListView::of(this)->setFilter(filter);
}

void TInvoiceListForm::chooseFilter(int position)
{
    // setCurrentIndex does not emit activated, so the close-up handler is called directly.
    ComboBox1->setCurrentIndex(position);
    ComboBox1CloseUp();
}

void TInvoiceListForm::ComboBox1CloseUp()
{
    // The list's read right is asked before anything is chosen for a filter (a change of user
    // may have closed the list).
    if (!listRowsReadable(invoiceListInvoiceTable()))
        return;
    const int position = ComboBox1->currentIndex();
    // The search box is shown only for the text filter and hidden for every other position.
    Edit1->setVisible(position == InvoiceFilterText);
    switch (position) {
    case InvoiceFilterText: {
        // The last search text is restored, and Edit1Change applies it and stores it again. A
        // stored empty text leaves the current filter as it is.
        const QString text = RegReadString(QStringLiteral("InvoiceSearchStr"));
        Edit1->setText(text);
        Edit1->setFocus();
        Edit1Change(text);
        break;
    }
    case InvoiceFilterChooseCustomer: {
        // A company id of 0 or less, as when the choice is cancelled, leaves the filter unchanged.
        const int companyId = SelectCompany(CompanySelectInvoices);
        if (companyId > 0) {
            WaitCursor wait(CursorShape::SqlWait);
            setFilter(InvoiceCompanyFilter(companyId));
        }
        break;
    }
    default:
        // The remaining positions are turned into filter text from today's date and the current
        // invoice's company id (0 without an invoice), which the "Denne kunden" filter needs.
        setFilter(InvoiceListFilterText(position, QDate::currentDate(), currentInt("companyid")));
        break;
    }
}

void TInvoiceListForm::Edit1Change(const QString &text)
{
    // An empty search neither changes the filter nor overwrites the stored text.
    if (text.isEmpty())
        return;
    setFilter(OrderTextFilter(text));
    RegWriteString(QStringLiteral("InvoiceSearchStr"), text);
}

// ---------------------------------------------------------------- commands

void TInvoiceListForm::Ny1Click()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    // Setting the index does not emit activated, so no filter read happens before claimFilter.
    ComboBox1->setCurrentIndex(InvoiceFilterLastWeek);
    Edit1->hide();
    // The new row's filter, chosen above, is the list's own.
    const QDate today = QDate::currentDate();
    SharedListView::of(this)->claimFilter(InvoiceLastWeekFilter(today));
    // The card opens only when InsertNewInvoice reports that the new row was made.
    if (InsertNewInvoice(*m, today))
        ShowInvoiceForm(false);
}

void TInvoiceListForm::Rediger1Click()
{
    if (invoiceListHasInvoice())
        ShowInvoiceForm(false);
}

void TInvoiceListForm::Slett1Click()
{
    // The data module refuses an invoice that has been sent; shared lines stay with their
    // order.
    if (TDatabaseModule *m = DatabaseModule; m && invoiceListHasInvoice())
        m->DeleteInvoice();
}

void TInvoiceListForm::Oppdater1Click()
{
    refreshListRows(invoiceListInvoiceTable(), this);
}

void TInvoiceListForm::UtskriftAvListen1Click()
{
    // The print layout, title and orientation are globals that must be set before RunPrintJob
    // reads them.
    PrintLayoutProc = PrintInvoiceList;
    PrintTitle = QStringLiteral("Fakturaliste");
    PrintForceLandscape = false;
    RunPrintJob();
}

void TInvoiceListForm::BetalFaktura1Click()
{
    if (invoiceListHasInvoice())
        ShowInvoicePayment();
}

void TInvoiceListForm::MerkSomKreditert1Click()
{
    if (TDatabaseModule *m = DatabaseModule)
        MarkInvoiceCredited(*m);
}

void TInvoiceListForm::Image6Click()
{
    // The panel's entries are chosen by InvoiceListPanelCode from the current invoice's payd (0
    // without one), and the number picked goes to runPanelCommand.
    runPanelCommand(BuildMenuPanel(0, 0, QStringLiteral("Fakturaer"),
                                   InvoiceListPanelCode(currentInt("payd")), this));
}

void TInvoiceListForm::runPanelCommand(int number)
{
    // Numbers with no case, including 0, do nothing.
    switch (number) {
    case 1:
        Ny1Click();
        break;
    case 2:
        Rediger1Click();
        break;
    case 4:
        Slett1Click();
        break;
    case 5:
        ShowInFront(EnsureInvoiceStatusForm());
        break;
    case 6:
        // Without the card the list itself owns the links pop-up.
        ShowInvoiceLinks(InvoiceDataForm ? static_cast<QWidget *>(InvoiceDataForm) : this);
        break;
    case 7:
        UtskriftAvListen1Click();
        break;
    case 8:
        ShowInvoiceSetup();
        break;
    case 9:
        close();
        break;
    case 13:
        Oppdater1Click();
        break;
    case 102:
        BetalFaktura1Click();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- openers

void ShowInvoiceList(bool modal, bool keepFilter)
{
    // The read right on the invoice table is checked before the window is created or shown.
    if (!DatabaseModule || !DatabaseModule->MayReadTable(QStringLiteral("invoice")))
        return;
    if (!InvoiceListForm) {
        InvoiceListForm = new TInvoiceListForm;
        DeleteAtQuit(InvoiceListForm, [] { InvoiceListForm = nullptr; });
    }
    // keepFilter must be set before the show, because FormShow reads it.
    InvoiceListForm->keepFilter = keepFilter;
    if (modal) {
        // After a modal show the window is deleted, and its destructor clears InvoiceListForm, so
        // the next call builds a fresh list.
        InvoiceListForm->showModal();
        delete InvoiceListForm;
        return;
    }
    // Shown again, its filter work runs as on a first show.
    InvoiceListForm->showCard();
}

// ---------------------------------------------------------------- the totals window

TInvoiceStatusForm::TInvoiceStatusForm(QWidget *parent)
    : TTradeStatusWindow(
              QStringLiteral("InvoiceStatusForm"), QStringLiteral("Fakturastatus"),
              DatabaseModule ? DatabaseModule->InvoiceTable : nullptr, InvoiceTotalsCaption,
              [] { return static_cast<QWidget *>(InvoiceListForm); }, parent)
{ }

// The global is cleared only if it still points at this instance.
TInvoiceStatusForm::~TInvoiceStatusForm()
{
    if (InvoiceStatusForm == this)
        InvoiceStatusForm = nullptr;
}

// The window is created once, registered with DeleteAtQuit, and reused; its owner callback reads
// InvoiceListForm each time, which may be null.
TInvoiceStatusForm *EnsureInvoiceStatusForm()
{
    if (!InvoiceStatusForm) {
        InvoiceStatusForm = new TInvoiceStatusForm;
        DeleteAtQuit(InvoiceStatusForm, [] { InvoiceStatusForm = nullptr; });
    }
    return InvoiceStatusForm;
}
