/*
 * The order card: it builds the head panels, the popup menu and the side-panel commands over the
 * shared trade card window, with a resources panel beside the lines. Showing closes the other
 * trade cards, reads the order row (or the whole table) again, opens the order's lines a screenful
 * first, works out the totals, then locks the head and lines by the stored status. Commands act on
 * the current row of DatabaseModule's OrderTable, and most helpers first check that the table is
 * open and not empty. The card, its note window and the links dialog each run as a single instance
 * that is created on demand and cleared at quit.
 */
#include "trade/ui/OrderData.h"

#include "admin/ui/PersonsSelect.h"
#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/DeleteRight.h"
#include "core/DesktopLook.h"
#include "core/ItemsReadInStep.h"
#include "core/SendMail.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "core/WindowUnit.h"
#include "core/ui/BvIcons.h"
#include "core/ui/Docking.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/LinkUnit.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowHooks.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"
#include "registers/CompanySelect.h"
#include "registers/ui/CompanyList.h"
#include "registers/ui/CompanySelect.h"
#include "registers/ui/ContactList.h"
#include "registers/ui/ProductTerminal.h"
#include "trade/OrderData.h"
#include "trade/ui/IncoTerms.h"
#include "trade/ui/ItemsFrame.h"
#include "trade/ui/ItemsGrid.h"
#include "trade/ui/ItemsMenu.h"
#include "trade/ui/OrderList.h"
#include "trade/ui/OrderPrint.h"
#include "trade/ui/OrderResources.h"
#include "trade/ui/OrderSetup.h"
#include "trade/ui/POList.h"
#include "trade/ui/TradeCard.h"

#include <QApplication>
#include <QBoxLayout>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

// Single card instance: set by EnsureOrderDataForm, and cleared by the destructor and at quit.
TOrderDataForm *OrderDataForm = nullptr;
TOrderMemoForm *OrderMemoForm = nullptr;
// When set, the card's "Ny post" runs this hook instead of NewOrderNy1Click.
std::function<void()> OrderListNy1ClickHook;

namespace {

const QString OrderDataPlacementName = QStringLiteral("OrderDataForm");
const QString OrderDataMemoPlacementName = QStringLiteral("OrderMemoForm");

TDatabaseModule *orderDataModule()
{
    return DatabaseModule;
}

Dataset *orderDataOrderTable()
{
    return DatabaseModule ? DatabaseModule->OrderTable : nullptr;
}

// True only when the order table exists, is open and has a row.
bool orderDataHasOrder()
{
    Dataset *order = orderDataOrderTable();
    return order && order->isActive() && !order->isEmpty();
}

// When the list already stands on the order the card shows, that row alone is read again:
// the card shows one order, and reading the whole open-order list again would only find the
// same row. The list is read again when the row is gone, and where opening the table would
// change how it is held (read-only for a user who may not write).
bool rereadShownOrder()
{
    Dataset *order = orderDataOrderTable();
    // A row being edited is not read again here; returning false sends FormShow to TableOpen
    // instead.
    if (!orderDataHasOrder() || order->isEditing())
        return false;
    // A writable table held for a user without write rights is opened again through TableOpen, not
    // refreshed in place.
    if (!order->isReadOnly() && !HasWriteRight(TDatabaseModule::TableArea(order)))
        return false;
    // Returns false when the row can no longer be read, and the caller then opens the table.
    return order->refreshRecord();
}

QString orderText(const char *field)
{
    return orderDataHasOrder()
            ? orderDataOrderTable()->fieldByName(QString::fromLatin1(field)).asString()
            : QString();
}

// The windows these open come with the links, the time registrations,
// the resources panel, the FDV documents, the company and contact
// cards, the persons picker and the equipment picker; each connects its opener here.
void showOrderPrint()
{
    ShowOrderPrint();
}
void orderDataShowOrderSetup()
{
    ShowOrderSetup();
}
// Kind 1 "PAKKSEDDEL" or 2 "PLUKKLISTE" of the delivery print window.
void showDeliveryPrint(int heading)
{
    // Kind 1 gives index 0 and kind 2 gives index 1.
    ShowOrderDeliveryPrint(heading - 1);
}
void orderDataShowOrderLinks()
{
    ShowOrderLinks(OrderDataForm);
}
void showOrderHours()
{
    // Hours open only for a saved order with a positive id.
    if (CurrentOrderId > 0)
        OpenWindow(&WindowHooks::showOrderHours, CurrentOrderId);
}
void orderDataShowHandTerminal()
{
    ShowProductTerminalDialog(TerminalOrder, OrderDataForm);
}
void toggleResources()
{
    if (OrderDataForm)
        OrderDataForm->ResPanel->toggle();
}
void orderDataShowFdvDocuments()
{
    ItemsShowFdvDocumentsClick();
}
void selectPersons()
{
    if (DatabaseModule)
        SelectPersons(DatabaseModule->OrderTable);
}
void pickAsset()
{
    // An id of 0 means nothing was picked; the field is set only when the row can be put into
    // edit.
    if (const int id = OpenWindow(&WindowHooks::pickAsset);
        id != 0 && orderDataHasOrder() && orderDataOrderTable()->edit())
        orderDataOrderTable()->fieldByName(QStringLiteral("assetid")).setAsInteger(id);
}
// To the order's contact; the order's PDF goes along when the file is there.
void sendOrderMail()
{
    if (!orderDataHasOrder())
        return;
    const QString number = orderText("ordernumber");
    // The mail's subject is for example "Ordre 1042 Service"; the body is empty, and the contact
    // comes from external_contact read as an integer.
    SendDocumentMail(ContactEmailAddress(orderText("external_contact").toInt()),
                     QStringLiteral("Ordre ") + number + QLatin1Char(' ') + orderText("subject"),
                     QString(), OrderPdfPath(number));
}

} // namespace

// ---------------------------------------------------------------- building the card

TOrderDataForm::TOrderDataForm(QWidget *parent)
    : TTradeCardWindow(TradeKind::Order,
                       orderDataModule() ? orderDataModule()->OrderSource : nullptr,
                       QStringLiteral("OrderDataForm"), QStringLiteral("Ordredata"), parent)
{
    // The layout change below needs the grid to be a direct item of the card's top box layout;
    // otherwise no resources panel is made and ResPanel stays null.
    buildCard(QStringLiteral("OrderGrid"), OrderGridColumns(), ItemsFrameHost::Order);
    OrderGrid = grid();
    // The resources panel sits right of the lines.
    if (auto *column = qobject_cast<QBoxLayout *>(layout())) {
        // The grid's index is kept so the new row takes its place with the same stretch.
        const int at = column->indexOf(OrderGrid);
        column->removeWidget(OrderGrid);
        auto *row = new QHBoxLayout;
        row->setSpacing(0);
        row->addWidget(OrderGrid, 1);
        ResPanel = new TOrderResPanel(this);
        row->addWidget(ResPanel);
        column->insertLayout(at, row, 1);
    }

    // A change of the head's vatcode while the card is visible is passed on to the lines.
    followHead(&TDatabaseModule::OrderSourceStateChange, [this](const QString &field) {
        if (field == QLatin1String("vatcode") && isVisible())
            ApplyHeadVatCode(TradeKind::Order);
    });
    finishCard();
    // Hours changed elsewhere update the hour percentage; the destructor clears this hook.
    OrderHoursChangedHook = [this] { DBEdit12Change(); };
}

TOrderDataForm::~TOrderDataForm()
{
    // The globals are cleared only when this is the current instance, so a stray second form
    // leaves them alone.
    if (OrderDataForm == this) {
        OrderDataForm = nullptr;
        OrderHoursChangedHook = nullptr;
    }
}

void TOrderDataForm::buildHead()
{
    DataSource *s = m_source;
    StdPanel = new CardFieldPanel(QStringLiteral("StdPanel"), 3, this);
    CardFieldPanel *p = StdPanel;
    addNumberField(p, 0, QStringLiteral("Ordrenr.:"));
    addOrderDateField(p, 0);
    addCompanyField(p, 0);
    addUserField(p, 0);
    addContactField(p, 0);
    addStatusField(p, 0, OrderStatusText);
    // Choosing a status runs the conversion and edit-right update in StatusComboChange.
    connect(StatusCombo, &DbStatusCombo::statusChosen, this, &TOrderDataForm::StatusComboChange);
    addAddressField(p, 1);
    addConditionField(p, 1);
    addPaymentField(p, 1);
    addTextField(p, 1);
    addTotalField(p, 2, QStringLiteral("Ordresum:"));
    OrderVatEdit = cardEdit(s, QStringLiteral("orderVAT"), QStringLiteral("OrderVatEdit"), p);
    StdPanel->addField(2, QStringLiteral("MVA:"), OrderVatEdit);
    addVatCodeField(p, 2, QStringLiteral("MK:"),
                    QStringLiteral("Oppdater til samme momskode på alle varelinjer"));
    addProfitField(p, 2);
    WeightEdit = cardEdit(s, QStringLiteral("weight"), QStringLiteral("WeightEdit"), p);
    StdPanel->addField(2, QStringLiteral("Vekt kg:"), WeightEdit);
    addKalkField(p, 2);
    KalkCheck->setToolTip(QStringLiteral("Velg KAL for å bruke ordre som kalkulasjon"));
    StdPanel->finish();
}

void TOrderDataForm::buildExtended()
{
    TDatabaseModule *m = orderDataModule();
    DataSource *s = m_source;
    ExtPanel = new CardFieldPanel(QStringLiteral("ExtPanel"), 3, this);
    CardFieldPanel *p = ExtPanel;

    addProjectFields(p, 0);
    AssetCombo = cardLookup(s, QStringLiteral("assetid"), m ? m->AssetTable : nullptr,
                            QStringLiteral("assetnumber;assetname"), 20,
                            QStringLiteral("AssetCombo"), p);
    AssetPickButton =
            cardPickButton(QStringLiteral("AssetPickButton"), QStringLiteral("Velg utstyr"), p);
    // The button puts the row into edit before pickAsset, which also needs a successful edit
    // before it writes assetid.
    connect(AssetPickButton, &QToolButton::clicked, this, [] {
        if (orderDataHasOrder() && orderDataOrderTable()->edit())
            pickAsset();
    });
    AssetClearButton = clearingButton(QStringLiteral("AssetClearButton"), "assetid", p);
    ExtPanel->addField(0, QStringLiteral("Utstyr:"), AssetCombo,
                       {AssetPickButton, AssetClearButton});
    JobCombo = cardLookup(s, QStringLiteral("jobid"), jobList(), QStringLiteral("job;subject"), 15,
                          QStringLiteral("JobCombo"), p);
    JobClearButton = clearingButton(QStringLiteral("JobClearButton"), "jobid", p);
    ExtPanel->addField(0, QStringLiteral("Jobb:"), JobCombo, {JobClearButton});

    addPriceLockField(p, 1);
    addCurrencyField(p, 1);
    TransportCombo = cardCombo(s, QStringLiteral("transport"), {}, true,
                               QStringLiteral("TransportCombo"), p);
    ExtPanel->addField(1, QStringLiteral("Transport:"), TransportCombo);
    addDepartmentField(p, 1);

    PersonsEdit = cardEdit(s, QStringLiteral("persons"), QStringLiteral("PersonsEdit"), p);
    // The filter lets a double-click on the field open the persons picker (see eventFilter).
    PersonsEdit->installEventFilter(this);
    PersonsButton =
            cardPickButton(QStringLiteral("PersonsButton"), QStringLiteral("Velg involverte"), p);
    connect(PersonsButton, &QToolButton::clicked, this, [] { selectPersons(); });
    ExtPanel->addField(2, QStringLiteral("Involverte:"), PersonsEdit, {PersonsButton});
    StartDateEdit =
            cardDateEdit(s, QStringLiteral("startdate"), QStringLiteral("StartDateEdit"), p);
    StartDateButton =
            cardPickButton(QStringLiteral("StartDateButton"), QStringLiteral("Velg dato"), p);
    connect(StartDateButton, &QToolButton::clicked, this, [this] { PickDateInto(StartDateEdit); });
    ExtPanel->addField(2, QStringLiteral("Startdato:"), StartDateEdit, {StartDateButton});
    addDeliveryDateField(p, 2);
    EstimatedHoursEdit =
            cardEdit(s, QStringLiteral("volume"), QStringLiteral("EstimatedHoursEdit"), p);
    ExtPanel->addField(2, QStringLiteral("Timer beregnet:"), EstimatedHoursEdit);
    // Hours used are shown from the "discount" field and cannot be typed into; read-only is set
    // again on each refresh so a refresh does not make it editable.
    HoursUsedEdit = cardEdit(s, QStringLiteral("discount"), QStringLiteral("HoursUsedEdit"), p);
    HoursUsedEdit->setReadOnly(true);
    connect(HoursUsedEdit->link(), &DbFieldLink::refreshNeeded, HoursUsedEdit,
            [this] { HoursUsedEdit->setReadOnly(true); });
    // The label is filled by DBEdit12Change from estimated and used hours.
    HourPercent = cardValueLabel(QStringLiteral("HourPercent"), p);
    ExtPanel->addField(2, QStringLiteral("Timeforbruk:"), HoursUsedEdit, {HourPercent});
    ExtPanel->finish();
}

void TOrderDataForm::buildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    auto add = [this](QMenu *menu, const QString &name, const QString &caption,
                      const QKeySequence &keys, std::function<void()> handler) {
        return addCardMenuEntry(this, menu, name, caption, keys, std::move(handler));
    };
    add(PopupMenu1, QStringLiteral("Lagre1"), QStringLiteral("Lagre"),
        QKeySequence(Qt::CTRL | Qt::Key_S), [this] { Lagre1Click(); });
    add(PopupMenu1, QStringLiteral("Avbryt1"), QStringLiteral("Avbryt"),
        QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { Avbryt1Click(); });
    add(PopupMenu1, QStringLiteral("NyPost1"), QStringLiteral("Ny post"),
        QKeySequence(Qt::CTRL | Qt::Key_N), [this] { NyPost1Click(); });
    add(PopupMenu1, QStringLiteral("SlettOrdre1"), QStringLiteral("Slett ordre"),
        QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] { SlettOrdre1Click(); });
    add(PopupMenu1, QStringLiteral("ForrigePost1"), QStringLiteral("Forrige post"),
        QKeySequence(Qt::Key_PageUp), [this] { ForrigePost1Click(); });
    add(PopupMenu1, QStringLiteral("NestePost1"), QStringLiteral("Neste post"),
        QKeySequence(Qt::Key_PageDown), [this] { NestePost1Click(); });
    add(PopupMenu1, QStringLiteral("Oppdater1"), QStringLiteral("Oppdater"),
        QKeySequence(Qt::Key_F5), [this] { Oppdater1Click(); });
    add(PopupMenu1, QStringLiteral("Terminal1"), QStringLiteral("Hent fra Håndterminal"),
        QKeySequence(Qt::Key_F4), [] { orderDataShowHandTerminal(); });
    add(PopupMenu1, QStringLiteral("SendMail1"), QStringLiteral("Send på epost"),
        QKeySequence(Qt::CTRL | Qt::Key_E), [] { sendOrderMail(); });
    add(PopupMenu1, QStringLiteral("OrderPrint1"), QStringLiteral("Ordreutskrift"),
        QKeySequence(Qt::CTRL | Qt::Key_P), [] { showOrderPrint(); });
    QMenu *delivery = PopupMenu1->addMenu(QStringLiteral("Levering"));
    delivery->setObjectName(QStringLiteral("Levering1"));
    add(delivery, QStringLiteral("LeverOrdre1"), QStringLiteral("Lever ordre"), {},
        [this] { LeverOrdre1Click(); });
    add(delivery, QStringLiteral("LeverHeleOrdren1"), QStringLiteral("Lever hele ordren"), {},
        [this] { LeverHeleOrdren1Click(); });
    add(delivery, QStringLiteral("LeverTilgjengelige1"),
        QStringLiteral("Lever tilgjengelige varer"), {}, [this] { LeverTilgjengelige1Click(); });
    add(delivery, QStringLiteral("Pakkseddel1"), QStringLiteral("Pakkseddel"),
        QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P), [] { showDeliveryPrint(1); });
    add(delivery, QStringLiteral("Plukkliste1"), QStringLiteral("Plukkliste"), {},
        [] { showDeliveryPrint(2); });
    add(PopupMenu1, QStringLiteral("VisNotat1"), QStringLiteral("Vis notat"), {},
        [this] { VisNotat1Click(); });
    add(PopupMenu1, QStringLiteral("VisTimer1"), QStringLiteral("Vis timer på ordre"), {},
        [] { showOrderHours(); });
    add(PopupMenu1, QStringLiteral("VisResurser1"), QStringLiteral("Vis resurser"),
        QKeySequence(Qt::Key_F8), [] { toggleResources(); });

    // Entries are enabled afresh each time the menu opens, from the edit state and the PDF file.
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TOrderDataForm::updatePopupEntries);
}

void TOrderDataForm::updatePopupEntries()
{
    const bool editing = orderDataOrderTable() && orderDataOrderTable()->isEditing();
    auto entry = [this](const char *name) {
        return PopupMenu1->findChild<QAction *>(QString::fromLatin1(name));
    };
    entry("Lagre1")->setEnabled(editing);
    entry("Avbryt1")->setEnabled(editing);
    entry("NyPost1")->setEnabled(!editing);
    // Mail is offered only when the order's PDF file exists.
    entry("SendMail1")
            ->setEnabled(orderDataHasOrder() &&
                         QFileInfo::exists(OrderPdfPath(orderText("ordernumber"))));
}

// ---------------------------------------------------------------- showing and closing

void TOrderDataForm::fillTextCombos()
{
    // The lists are offered, the field keeps its text.
    fillTextCombo();
    // The transport list is filled again only when the file exists; otherwise it keeps its
    // previous entries. Signals are blocked so that clearing and refilling raise no change
    // signals.
    if (QFileInfo::exists(DeliveryTextsFile())) {
        const QSignalBlocker quiet(TransportCombo);
        TransportCombo->clear();
        SizeApartFromEntries(TransportCombo);
        TransportCombo->addItems(TextFileLines(DeliveryTextsFile()));
        TransportCombo->refresh();
    }
}

void TOrderDataForm::FormShow()
{
    TDatabaseModule *m = orderDataModule();
    if (!m)
        return;
    m_inShow = true;
    // The other trade cards close before this one shows.
    ClosePOForm();
    CloseInvoiceForm();
    CloseOfferForm();

    paintCard(OrderDataPlacementName, DesktopColorFrame);
    fillTextCombos();
    openLookupLists();
    Dataset *order = m->OrderTable;
    // When object_tag is 1, lines are sorted by mark, customer order and product code; otherwise
    // ItemsOrderBy stays as it was.
    if (orderDataHasOrder() && order->fieldByName(QStringLiteral("object_tag")).asInteger() == 1)
        ItemsOrderBy = QStringLiteral("mark,customerorder,productcode");

    ApplyHeadVatCode(TradeKind::Order);
    // The whole table is opened only when the shown row could not be read again in place.
    if (!rereadShownOrder())
        m->TableOpen(order, true, false);
    TradeCardShown(TradeKind::Order, headId());
    // Remembered for other windows, for example id 1042 with "Ordre 1042".
    LastOrderId = CurrentOrderId;
    LastOrderText = QStringLiteral("Ordre ") + orderText("ordernumber");

    // The lines just opened are those the totals would read again.
    ItemsReadInStep step(m);
    // A screenful of lines by itself: the server is done with the read before the totals
    // stamp and sum the same lines, instead of still sending the rest of a long order while
    // they run. The rest comes when the grid scrolls to it or a routine walks the lines.
    m->ItemsQuery->setFirstPage(ItemsScreenful);
    m->OpenDocumentItems(QStringLiteral("order"), CurrentOrderId);
    // The first-page limit is reset so later opens of the items query read all rows at once.
    m->ItemsQuery->setFirstPage(0);
    m->RecalcOrderTotals();

    applyEditRights();

    fillDepartments();

    finishShow();
}

void TOrderDataForm::FormClose()
{
    closeCard(OrderDataPlacementName, [] { DeliverOrderLinesOnClose(*orderDataModule()); });
}

// ---------------------------------------------------------------- state of the row

void TOrderDataForm::idChanged()
{
    // The card follows the new head id without order numbering; the resources panel is refreshed
    // when it exists.
    followHeadId(NoOrderNumbering);
    if (ResPanel)
        ResPanel->refresh();
}

void TOrderDataForm::recalcTotals()
{
    if (TDatabaseModule *m = orderDataModule()) {
        m->RecalcOrderTotals();
        updateLabels();
    }
}

void TOrderDataForm::applyEditRights()
{
    QString status;
    if (orderDataHasOrder()) {
        // The stored status: a status chosen but not saved does not lock the card yet.
        status = orderDataOrderTable()->fieldByName(QStringLiteral("status")).oldValue().toString();
    }
    // The head is editable only for an existing order whose stored status allows it; lines are
    // read-only with no order or when the status forbids them.
    const bool head = orderDataHasOrder() && OrderHeadEditable(status);
    StdPanel->setEnabled(head);
    ExtPanel->setEnabled(head);
    OrderGrid->setLinesReadOnly(!orderDataHasOrder() || !OrderLinesEditable(status));
}

void TOrderDataForm::updateCaption()
{
    TDatabaseModule *m = orderDataModule();
    if (!m)
        return;
    MainPanel->setCaption(
            OrderDataCaption(m->OrderTable->isReadOnly(), m->ItemsQuery->isReadOnly()));
    // The title shows the head id, for example "Ordredata [1042]".
    setWindowTitle(QStringLiteral("Ordredata [") + QString::number(headId()) + QLatin1Char(']'));
}

void TOrderDataForm::updateLabels()
{
    TTradeCardWindow::updateLabels();
    DBEdit12Change();
}

void TOrderDataForm::DBEdit12Change()
{
    if (!orderDataHasOrder()) {
        HourPercent->clear();
        return;
    }
    Dataset *order = orderDataOrderTable();
    // Estimated hours come from "volume" and hours used from "discount", as bound in
    // buildExtended.
    HourPercent->setText(HourPercentText(order->fieldByName(QStringLiteral("volume")).asFloat(),
                                         order->fieldByName(QStringLiteral("discount")).asFloat()));
}

// ---------------------------------------------------------------- commands

void TOrderDataForm::Lagre1Click()
{
    saveHead();
}

void TOrderDataForm::NyPost1Click()
{
    TDatabaseModule *m = orderDataModule();
    // Refused before the card closes for it.
    if (!m || !InsertAllowed(*m->OrderTable))
        return;
    // Totals are brought up to date before the card closes for the new order.
    m->RecalcOrderTotals();
    close();
    if (OrderListNy1ClickHook)
        OrderListNy1ClickHook();
    else
        NewOrderNy1Click();
}

void TOrderDataForm::SlettOrdre1Click()
{
    TDatabaseModule *m = orderDataModule();
    if (!m || !orderDataHasOrder())
        return;
    // The source is told of the change only after a successful delete.
    if (m->DeleteOrder())
        sourceDataChanged();
}

void TOrderDataForm::Oppdater1Click()
{
    refreshHead();
}

void TOrderDataForm::LeverOrdre1Click()
{
    if (TDatabaseModule *m = orderDataModule())
        DeliverOrderLines(*m);
}

void TOrderDataForm::LeverHeleOrdren1Click()
{
    if (TDatabaseModule *m = orderDataModule())
        DeliverWholeOrder(*m);
}

void TOrderDataForm::LeverTilgjengelige1Click()
{
    if (TDatabaseModule *m = orderDataModule())
        DeliverAvailableOrderItems(*m);
}

void TOrderDataForm::VisNotat1Click()
{
    TOrderMemoForm *memo = EnsureOrderMemoForm();
    memo->show();
    memo->raise();
}

void TOrderDataForm::KopierOrdre1Click()
{
    TDatabaseModule *m = orderDataModule();
    if (!m || !orderDataHasOrder())
        return;
    // Asked only when "Ja" may make the copy: a new order, given the copied head, with new
    // lines.
    if (!InsertAllowed(*m->OrderTable) || !WriteAllowed(QStringLiteral("orders")) ||
        !InsertAllowed(QStringLiteral("items")))
        return;
    if (!Prompt::askYesNo(QStringLiteral("Vil du kopiere denne ordren?"), false))
        return;
    // The lines and the head are copied before the new order is made; if either copy fails,
    // nothing more is done.
    if (!m->CopyItemsToClipFile(true, false) || !m->CopyOrderHeader())
        return;
    // NyPost1Click closes this card and shows a new order; the kept id shows whether a different,
    // non-zero order has taken its place.
    const int copied = headId();
    NyPost1Click();
    // Nothing is pasted unless a new order stands in the card.
    if (!OrderDataForm || !OrderDataForm->isVisible() || headId() == copied || headId() == 0)
        return;
    if (!m->PasteOrderHeader())
        return;
    // Lines are pasted after the head, then the totals are worked out again.
    m->PasteItemsFromClipFile();
    m->RecalcOrderTotals();
}

void TOrderDataForm::Image4Click()
{
    const bool editable = StdPanel->isEnabled();
    const bool pdf =
            orderDataHasOrder() && QFileInfo::exists(OrderPdfPath(orderText("ordernumber")));
    const bool note = !orderText("object_text").isEmpty();
    // The panel returns the number of the chosen command; its entries depend on editability, the
    // PDF file and whether a note exists.
    runPanelCommand(BuildMenuPanel(x(), y(), QStringLiteral("Ordredata"),
                                   OrderSidePanelCode(editable, pdf, note), this));
}

void TOrderDataForm::runPanelCommand(int number)
{
    // Numbers not listed here are ignored.
    switch (number) {
    case 6:
        orderDataShowOrderLinks();
        break;
    case 7:
        showOrderPrint();
        break;
    case 8:
        orderDataShowOrderSetup();
        break;
    case 9:
        close();
        break;
    case 10:
        VisNotat1Click();
        break;
    case 11:
        sendOrderMail();
        break;
    case 12:
        orderDataShowHandTerminal();
        break;
    case 126:
        LeverHeleOrdren1Click();
        break;
    case 127:
        LeverTilgjengelige1Click();
        break;
    case 128:
        showDeliveryPrint(1);
        break;
    case 129:
        KopierOrdre1Click();
        break;
    case 141:
        toggleResources();
        break;
    case 151:
        orderDataShowFdvDocuments();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- head events

void TOrderDataForm::StatusComboChange(const QString &status)
{
    TDatabaseModule *m = orderDataModule();
    if (!m || !orderDataHasOrder())
        return;
    // A status that converts (a credit order) works on the lines the grid holds: the head's.
    checkLines();
    ChangeOrderStatus(*m, status);
    // Edit rights follow the stored status (oldValue), so they change only once ChangeOrderStatus
    // has stored the new one.
    StatusCombo->refresh();
    applyEditRights();
    updateCaption();
}

// ---------------------------------------------------------------- keys

bool TOrderDataForm::eventFilter(QObject *watched, QEvent *event)
{
    // A double-click on the persons field opens the picker and is used up here.
    if (watched == PersonsEdit && event->type() == QEvent::MouseButtonDblClick) {
        selectPersons();
        return true;
    }
    return TTradeCardWindow::eventFilter(watched, event);
}

// ---------------------------------------------------------------- openers

TOrderDataForm *EnsureOrderDataForm()
{
    if (!OrderDataForm) {
        OrderDataForm = new TOrderDataForm;
        DeleteAtQuit(OrderDataForm, [] { OrderDataForm = nullptr; });
    }
    return OrderDataForm;
}

void ShowOrderDataForm()
{
    if (!orderDataModule())
        return;
    TOrderDataForm *form = EnsureOrderDataForm();
    form->showCard();
}

bool NewOrderNy1Click(const std::function<QString()> &extraCondition)
{
    TDatabaseModule *m = orderDataModule();
    if (!m)
        return false;
    // With no condition given, the extra filter part is an empty string.
    auto extra = [extraCondition] { return extraCondition ? extraCondition() : QString(); };
    // The order list shows the new order under the open orders' filter, its own from now.
    if (SharedListView *view = SharedListView::of(OrderListForm))
        view->claimUserFilter([extra] { return OpenOrdersFilter(extra()); });
    // A failed insert returns false without showing the card.
    if (!InsertNewOrder(*m, extra()))
        return false;
    ShowOrderDataForm();
    return true;
}

void InstallOrderCard()
{
    ShowOrderCardHook = [](int orderId) {
        TDatabaseModule *m = orderDataModule();
        if (!m)
            return;
        Dataset *order = m->OrderTable;
        // The table moves only when it is open and on another row; the bookmark read as an integer
        // is the order id.
        if (order->isActive() && order->bookmark().toInt() != orderId)
            order->gotoBookmark(orderId);
        ShowOrderDataForm();
    };
}

// ---------------------------------------------------------------- the note window

TOrderMemoForm::TOrderMemoForm(QWidget *parent)
    : TTradeMemoWindow(OrderDataMemoPlacementName, QStringLiteral("Ordrenotat"),
                       DatabaseModule ? DatabaseModule->OrderSource : nullptr, parent)
{ }

TOrderMemoForm::~TOrderMemoForm()
{
    if (OrderMemoForm == this)
        OrderMemoForm = nullptr;
}

TOrderMemoForm *EnsureOrderMemoForm()
{
    if (!OrderMemoForm) {
        OrderMemoForm = new TOrderMemoForm;
        // The note window is deleted at quit and its pointer cleared.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete OrderMemoForm;
            OrderMemoForm = nullptr;
        });
    }
    return OrderMemoForm;
}

void ShowOrderLinks(QWidget *owner)
{
    if (!orderDataHasOrder())
        return;
    // ShowLinks returns the chosen link: 6 is the purchase-order list, 1 documents, 10 deviations
    // and 3 hours; any other value does nothing.
    switch (ShowLinks(owner, QStringLiteral("136A"),
                      QStringLiteral("ORDRE ") + orderText("ordernumber"))) {
    case 6:
        // An id of "57" gives the filter "orderid=57".
        ShowPOListFiltered(QStringLiteral("orderid=") + QString::number(orderText("id").toInt()));
        break;
    case 1:
        OpenWindow(&WindowHooks::showDatasetDocuments, DatabaseModule->OrderTable,
                   QStringLiteral("orderid"), QStringLiteral("Ordre: "),
                   QStringLiteral("ordernumber"));
        break;
    case 10:
        OpenWindow(&WindowHooks::showDeviationList,
                   QStringLiteral("orderid=") + QString::number(orderText("id").toInt()));
        break;
    case 3:
        showOrderHours();
        break;
    default:
        break;
    }
}
