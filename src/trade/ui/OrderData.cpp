#include "trade/ui/OrderData.h"
#include "admin/sendmail.h"

#include "admin/ui/PersonsSelect.h"
#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/Felles.h"
#include "core/WindowUnit.h"
#include "core/ui/BvIcons.h"
#include "core/ui/Docking.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/LinkUnit.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/WindowPlacement.h"
#include "core/zb_reg.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "registers/CompanySelect.h"
#include "registers/ui/CompanyList.h"
#include "registers/ui/CompanySelect.h"
#include "registers/ui/ContactList.h"
#include "trade/OrderData.h"
#include "trade/TradeKinds.h"
#include "trade/ui/IncoTerms.h"
#include "trade/ui/ItemsFrame.h"
#include "trade/ui/ItemsGrid.h"
#include "trade/ui/ItemsMenu.h"
#include "trade/ui/OrderPrint.h"
#include "trade/ui/OrderSetup.h"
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

TOrderDataForm *OrderDataForm = nullptr;
TOrderMemoForm *OrderMemoForm = nullptr;
std::function<void()> OrderListNy1ClickHook;

namespace {

const QString PlacementName = QStringLiteral("OrderDataForm");
const QString MemoPlacementName = QStringLiteral("OrderMemoForm");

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

QString orderText(const char *field)
{
    return hasOrder() ? orderTable()->fieldByName(QString::fromLatin1(field)).asString()
                      : QString();
}

// The windows these open come with the links, the time registrations,
// the hand-held terminal, the resources panel, the FDV documents, the company and contact
// cards, the persons picker and the equipment picker; each connects its opener here.
void showOrderPrint()
{
    ShowOrderPrint();
}
void showOrderSetup()
{
    ShowOrderSetup();
}
// Kind 1 "PAKKSEDDEL" or 2 "PLUKKLISTE" of the delivery print window.
void showDeliveryPrint(int heading)
{
    ShowOrderDeliveryPrint(heading - 1);
}
void showOrderLinks()
{
    ShowOrderLinks(OrderDataForm);
}
void showOrderHours()
{
    Prompt::notAvailableYet();
}
void showHandTerminal()
{
    Prompt::notAvailableYet();
}
void toggleResources()
{
    Prompt::notAvailableYet();
}
void showFdvDocuments()
{
    Prompt::notAvailableYet();
}
void selectPersons()
{
    if (DatabaseModule)
        SelectPersons(DatabaseModule->OrderTable);
}
void pickAsset()
{
    Prompt::notAvailableYet();
}
// To the order's contact; the order's PDF goes along when the file is there.
void sendOrderMail()
{
    if (!hasOrder())
        return;
    const QString number = orderText("ordernumber");
    SendDocumentMail(ContactEmailAddress(orderText("external_contact").toInt()),
                     QStringLiteral("Ordre ") + number + QLatin1Char(' ') + orderText("subject"),
                     QString(), OrderPdfPath(number));
}

} // namespace

// ---------------------------------------------------------------- building the card

TOrderDataForm::TOrderDataForm(QWidget *parent)
    : TTradeCardWindow(TradeKind::Order, module() ? module()->OrderSource : nullptr,
                       QStringLiteral("OrderDataForm"), QStringLiteral("Ordredata"), parent)
{
    TDatabaseModule *m = module();
    buildCard(QStringLiteral("OrderGrid"), OrderGridColumns(), ItemsFrameHost::Order);
    OrderGrid = grid();

    if (m_source) {
        connect(m_source, &DataSource::dataChanged, this, [this](const Field &field) {
            if (!field.isValid() || field.name() == QLatin1String("id") ||
                field.name() == QLatin1String("status"))
                sourceDataChanged();
            else if (field.name() == QLatin1String("vatcode") && isVisible())
                ApplyHeadVatCode(TradeKind::Order);
            updateLabels();
        });
    }
    if (m) {
        connect(m, &TDatabaseModule::OrderSourceStateChange, this, &TOrderDataForm::UpdateButtons);
        connect(m, &TDatabaseModule::OrderSourceStateChange, this,
                &TOrderDataForm::sourceDataChanged);
    }
    finishCard();
    OrderHoursChangedHook = [this] { DBEdit12Change(); };
}

TOrderDataForm::~TOrderDataForm()
{
    if (OrderDataForm == this) {
        OrderDataForm = nullptr;
        OrderHoursChangedHook = nullptr;
    }
}

void TOrderDataForm::buildHead()
{
    TDatabaseModule *m = module();
    DataSource *s = m_source;
    StdPanel = new CardFieldPanel(QStringLiteral("StdPanel"), 3, this);
    QWidget *p = StdPanel;

    OrderNumberEdit =
            cardEdit(s, QStringLiteral("ordernumber"), QStringLiteral("OrderNumberEdit"), p);
    OrderNumberEdit->setReadOnly(true);
    QFont bold = OrderNumberEdit->font();
    bold.setBold(true);
    OrderNumberEdit->setFont(bold);
    // Shown, never typed: the number is handed out when the order is saved.
    OrderNumberEdit->setFocusPolicy(Qt::ClickFocus);
    connect(OrderNumberEdit->link(), &DbFieldLink::refreshNeeded, OrderNumberEdit,
            [this] { OrderNumberEdit->setReadOnly(true); });
    StdPanel->addField(0, QStringLiteral("Ordrenr.:"), OrderNumberEdit);

    OrderDateEdit =
            cardDateEdit(s, QStringLiteral("orderdate"), QStringLiteral("OrderDateEdit"), p);
    StdPanel->addField(0, QStringLiteral("Dato:"), OrderDateEdit);

    CompanyCombo = cardLookup(s, QStringLiteral("companyid"), m ? m->CompanyQS : nullptr,
                              QStringLiteral("companyname"), 25, QStringLiteral("CompanyCombo"), p);
    CompanyButton = cardPickButton(QStringLiteral("CompanyButton"), QStringLiteral("Vis firma"), p);
    connect(CompanyCombo, &DbLookupCombo::keyChosen, this, &TOrderDataForm::CompanyCloseUp);
    connect(CompanyButton, &QToolButton::clicked, this, [] {
        if (hasOrder())
            ShowCompanyCardById(orderTable()->fieldByName(QStringLiteral("companyid")).asInteger());
    });
    StdPanel->addField(0, QStringLiteral("Firma:"), CompanyCombo, {CompanyButton});

    UserCombo = cardLookup(s, QStringLiteral("userid"), m ? m->UserQS : nullptr,
                           QStringLiteral("realname"), 15, QStringLiteral("UserCombo"), p);
    StdPanel->addField(0, QStringLiteral("Vår kontakt:"), UserCombo);

    ContactCombo = cardLookup(s, QStringLiteral("external_contact"), m ? m->ContactQuery : nullptr,
                              QStringLiteral("realname"), 15, QStringLiteral("ContactCombo"), p);
    ContactClearButton = cardClearButton(QStringLiteral("ContactClearButton"), p);
    ContactButton =
            cardPickButton(QStringLiteral("ContactButton"), QStringLiteral("Vis kontakt"), p);
    connect(ContactCombo, &DbLookupCombo::keyChosen, this, &TTradeCardWindow::ContactCloseUp);
    connect(ContactClearButton, &QToolButton::clicked, this, &TOrderDataForm::ContactClearClick);
    connect(ContactButton, &QToolButton::clicked, this, [] {
        if (hasOrder())
            ShowContactCardById(
                    orderTable()->fieldByName(QStringLiteral("external_contact")).asInteger());
    });
    StdPanel->addField(0, QStringLiteral("Deres kontakt:"), ContactCombo,
                       {ContactClearButton, ContactButton});

    StatusCombo = new DbStatusCombo(OrderStatusText, p);
    StatusCombo->setObjectName(QStringLiteral("StatusCombo"));
    StatusCombo->setMaxVisibleItems(OrderStatusText.size());
    StatusCombo->setField(s, QStringLiteral("status"));
    connect(StatusCombo, &DbStatusCombo::statusChosen, this, &TOrderDataForm::StatusComboChange);
    StdPanel->addField(0, QStringLiteral("Status:"), StatusCombo);

    DeliveryAddressMemo = new DbMemo(s, QStringLiteral("deliveryaddress"), p);
    DeliveryAddressMemo->setObjectName(QStringLiteral("DeliveryAddressMemo"));
    DeliveryAddressMemo->setTabChangesFocus(true);
    DeliveryAddressMemo->setMaximumHeight(scaledPixels(84, this));
    SpeedButton9 = cardTextButton(QStringLiteral("SpeedButton9"), QStringLiteral("..."),
                                  QStringLiteral("Hent adresse fra firmaregisteret"), p);
    connect(SpeedButton9, &QToolButton::clicked, this, &TOrderDataForm::SpeedButton9Click);
    StdPanel->addField(1, QStringLiteral("Leveringsadresse:"), DeliveryAddressMemo, {SpeedButton9},
                       3);

    DeliveryConditionCombo =
            cardCombo(s, QStringLiteral("deliverycondition"), DeliveryConditionTerms, true,
                      QStringLiteral("DeliveryConditionCombo"), p);
    IncoTermsButton = cardTextButton(QStringLiteral("IncoTermsButton"), QStringLiteral("?"),
                                     QStringLiteral("Leveringsbetingelser (Incoterms)"), p);
    connect(IncoTermsButton, &QToolButton::clicked, this, [] { ShowIncoTermsForm(); });
    QLabel *conditionLabel = StdPanel->addField(1, QStringLiteral("Leveringsbetingelse:"),
                                                DeliveryConditionCombo, {IncoTermsButton});
    conditionLabel->setObjectName(QStringLiteral("DeliveryConditionLabel"));
    conditionLabel->setCursor(Qt::PointingHandCursor);
    conditionLabel->installEventFilter(this);

    PaymentCombo = cardCombo(s, QStringLiteral("payment"), PaymentTermText, false,
                             QStringLiteral("PaymentCombo"), p);
    StdPanel->addField(1, QStringLiteral("Betalingsbetingelse:"), PaymentCombo);

    StdTextCombo =
            cardCombo(s, QStringLiteral("subject"), {}, true, QStringLiteral("StdTextCombo"), p);
    StdTextCombo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    StdTextCombo->setMinimumContentsLength(30);
    if (QLineEdit *edit = StdTextCombo->lineEdit()) {
        edit->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(edit, &QWidget::customContextMenuRequested, this, [this, edit](const QPoint &at) {
            QMenu menu(this);
            QAction *copy = menu.addAction(QStringLiteral("Kopier"));
            copy->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
            copy->setEnabled(edit->hasSelectedText());
            QAction *paste = menu.addAction(QStringLiteral("Lim inn"));
            paste->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_V));
            QAction *chosen = menu.exec(edit->mapToGlobal(at));
            if (chosen == copy)
                QGuiApplication::clipboard()->setText(edit->selectedText());
            else if (chosen == paste && StdTextCombo->link()->beginEdit()) {
                edit->insert(QGuiApplication::clipboard()->text());
                StdTextCombo->link()->write(edit->text());
            }
        });
    }
    StdPanel->addField(1, QStringLiteral("Tekst:"), StdTextCombo);

    OrderTotalEdit = cardEdit(s, QStringLiteral("ordertotal"), QStringLiteral("OrderTotalEdit"), p);
    StdPanel->addField(2, QStringLiteral("Ordresum:"), OrderTotalEdit);
    OrderVatEdit = cardEdit(s, QStringLiteral("orderVAT"), QStringLiteral("OrderVatEdit"), p);
    StdPanel->addField(2, QStringLiteral("MVA:"), OrderVatEdit);
    VatCodeEdit = cardEdit(s, QStringLiteral("vatcode"), QStringLiteral("VatCodeEdit"), p);
    VatCodeEdit->setToolTip(QStringLiteral("Momskode: 0=Vanlig moms 1=matmoms 4=uten moms"));
    VatCodeEdit->setMaximumWidth(scaledPixels(60, this));
    SpeedButton1 =
            cardTextButton(QStringLiteral("SpeedButton1"), QStringLiteral("="),
                           QStringLiteral("Oppdater til samme momskode på alle varelinjer"), p);
    connect(SpeedButton1, &QToolButton::clicked, this, &TOrderDataForm::SpeedButton1Click);
    StdPanel->addField(2, QStringLiteral("MK:"), VatCodeEdit, {SpeedButton1});
    ProfitEdit = cardEdit(s, QStringLiteral("profit"), QStringLiteral("ProfitEdit"), p);
    ProfitEdit->setEnabled(false);
    profitpercent = cardValueLabel(QStringLiteral("profitpercent"), p);
    StdPanel->addField(2, QStringLiteral("Fortjeneste:"), ProfitEdit, {profitpercent});
    WeightEdit = cardEdit(s, QStringLiteral("weight"), QStringLiteral("WeightEdit"), p);
    StdPanel->addField(2, QStringLiteral("Vekt kg:"), WeightEdit);
    KalkCheck = cardCheck(s, QStringLiteral("object_tag"), QStringLiteral("KALK"),
                          QStringLiteral("KalkCheck"), p);
    KalkCheck->setToolTip(QStringLiteral("Velg KAL for å bruke ordre som kalkulasjon"));
    StdPanel->addField(2, QString(), KalkCheck);
    StdPanel->finish();
}

void TOrderDataForm::buildExtended()
{
    TDatabaseModule *m = module();
    DataSource *s = m_source;
    ExtPanel = new CardFieldPanel(QStringLiteral("ExtPanel"), 3, this);
    QWidget *p = ExtPanel;

    auto clearing = [this, p](const QString &name, const char *field) {
        QToolButton *b = cardClearButton(name, p);
        connect(b, &QToolButton::clicked, this, [this, field] { clearField(field); });
        return b;
    };
    ProjectCombo = cardLookup(s, QStringLiteral("projectid"), m ? m->ProjectTable : nullptr,
                              QStringLiteral("projectnumber;projectname"), 20,
                              QStringLiteral("ProjectCombo"), p);
    ProjectClearButton = clearing(QStringLiteral("ProjectClearButton"), "projectid");
    ExtPanel->addField(0, QStringLiteral("Prosjekt:"), ProjectCombo, {ProjectClearButton});
    SystemCombo = cardLookup(s, QStringLiteral("systemid"), m ? m->SubProjectTable : nullptr,
                             QStringLiteral("systemnumber;systemname"), 15,
                             QStringLiteral("SystemCombo"), p);
    SystemClearButton = clearing(QStringLiteral("SystemClearButton"), "systemid");
    ExtPanel->addField(0, QStringLiteral("System:"), SystemCombo, {SystemClearButton});
    AssetCombo = cardLookup(s, QStringLiteral("assetid"), m ? m->AssetTable : nullptr,
                            QStringLiteral("assetnumber;assetname"), 20,
                            QStringLiteral("AssetCombo"), p);
    AssetPickButton =
            cardPickButton(QStringLiteral("AssetPickButton"), QStringLiteral("Velg utstyr"), p);
    connect(AssetPickButton, &QToolButton::clicked, this, [] {
        if (hasOrder() && orderTable()->edit())
            pickAsset();
    });
    AssetClearButton = clearing(QStringLiteral("AssetClearButton"), "assetid");
    ExtPanel->addField(0, QStringLiteral("Utstyr:"), AssetCombo,
                       {AssetPickButton, AssetClearButton});
    JobCombo = cardLookup(s, QStringLiteral("jobid"), m ? m->JobQuery : nullptr,
                          QStringLiteral("job;subject"), 15, QStringLiteral("JobCombo"), p);
    JobClearButton = clearing(QStringLiteral("JobClearButton"), "jobid");
    ExtPanel->addField(0, QStringLiteral("Jobb:"), JobCombo, {JobClearButton});

    PriceLockCheck = cardCheck(s, QStringLiteral("pricelock"), QStringLiteral("Fast pris"),
                               QStringLiteral("PriceLockCheck"), p);
    LockedPriceEdit =
            cardEdit(s, QStringLiteral("lockedprice"), QStringLiteral("LockedPriceEdit"), p);
    ExtPanel->addField(1, PriceLockCheck, LockedPriceEdit);
    ExtPanel->addField(1, QStringLiteral("Valuta:"),
                       CurrencyCombo = cardCombo(s, QStringLiteral("currency"), OrderCurrencyTexts,
                                                 true, QStringLiteral("CurrencyCombo"), p));
    TransportCombo = cardCombo(s, QStringLiteral("transport"), {}, true,
                               QStringLiteral("TransportCombo"), p);
    ExtPanel->addField(1, QStringLiteral("Transport:"), TransportCombo);
    DepartmentCombo = cardCombo(s, QStringLiteral("department"), {}, true,
                                QStringLiteral("DepartmentCombo"), p);
    ExtPanel->addField(1, QStringLiteral("Avdeling:"), DepartmentCombo);

    PersonsEdit = cardEdit(s, QStringLiteral("persons"), QStringLiteral("PersonsEdit"), p);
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
    DateEdit = cardDateEdit(s, QStringLiteral("deliverydate"), QStringLiteral("DateEdit"), p);
    DateButton = cardPickButton(QStringLiteral("DateButton"), QStringLiteral("Velg dato"), p);
    connect(DateButton, &QToolButton::clicked, this, [this] { PickDateInto(DateEdit); });
    ExtPanel->addField(2, QStringLiteral("Leveringsdato:"), DateEdit, {DateButton});
    EstimatedHoursEdit =
            cardEdit(s, QStringLiteral("volume"), QStringLiteral("EstimatedHoursEdit"), p);
    ExtPanel->addField(2, QStringLiteral("Timer beregnet:"), EstimatedHoursEdit);
    HoursUsedEdit = cardEdit(s, QStringLiteral("discount"), QStringLiteral("HoursUsedEdit"), p);
    HoursUsedEdit->setReadOnly(true);
    connect(HoursUsedEdit->link(), &DbFieldLink::refreshNeeded, HoursUsedEdit,
            [this] { HoursUsedEdit->setReadOnly(true); });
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
        QKeySequence(Qt::Key_F4), [] { showHandTerminal(); });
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

    connect(PopupMenu1, &QMenu::aboutToShow, this, &TOrderDataForm::updatePopupEntries);
}

void TOrderDataForm::updatePopupEntries()
{
    const bool editing = orderTable() && orderTable()->isEditing();
    auto entry = [this](const char *name) {
        return PopupMenu1->findChild<QAction *>(QString::fromLatin1(name));
    };
    entry("Lagre1")->setEnabled(editing);
    entry("Avbryt1")->setEnabled(editing);
    entry("NyPost1")->setEnabled(!editing);
    entry("SendMail1")
            ->setEnabled(hasOrder() && QFileInfo::exists(OrderPdfPath(orderText("ordernumber"))));
}

// ---------------------------------------------------------------- showing and closing

void TOrderDataForm::fillTextCombos()
{
    // The lists are offered, the field keeps its text.
    auto fill = [](DbComboBox *combo, const QString &path) {
        if (!QFileInfo::exists(path))
            return;
        combo->clear();
        combo->addItems(TextFileLines(path));
        combo->refresh();
    };
    fill(StdTextCombo, StandardTextsFile());
    fill(TransportCombo, DeliveryTextsFile());
}

void TOrderDataForm::FormShow()
{
    TDatabaseModule *m = module();
    if (!m)
        return;
    m_inShow = true;
    ClosePOForm();
    CloseInvoiceForm();
    CloseOfferForm();

    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, PlacementName, WindowModeName);
    paintPanel(StdPanel, DesktopColorDetailPanel);
    paintPanel(ExtPanel, DesktopColorDetailPanel);
    paintPanel(ItemsButtonsPanel, DesktopColorFrame);

    fillTextCombos();
    // The look-up lists of the head (the log-on opens them; a failed one stays closed).
    for (Dataset *list : {m->CompanyQS, m->UserQS}) {
        if (!list->isActive())
            list->open();
    }
    Dataset *order = m->OrderTable;
    if (hasOrder() && order->fieldByName(QStringLiteral("object_tag")).asInteger() == 1)
        ItemsOrderBy = QStringLiteral("mark,customerorder,productcode");

    ApplyHeadVatCode(TradeKind::Order);
    m->TableOpen(order, true, false);
    TradeCardShown(TradeKind::Order, headId());
    LastOrderId = CurrentOrderId;
    LastOrderText = QStringLiteral("Ordre ") + orderText("ordernumber");

    m->OpenDocumentItems(QStringLiteral("order"), CurrentOrderId);
    m->RecalcOrderTotals();

    applyEditRights();

    DepartmentCombo->clear();
    DepartmentCombo->addItems(DepartmentChoices());
    DepartmentCombo->refresh();
    m->ProjectTable->setFilterSql(QStringLiteral("projectstatus=10"));

    m_shownId = headId();
    updateCaption();
    updateLabels();
    UpdateButtons();
    // A new order starts with its customer.
    if (hasOrder() && order->fieldByName(QStringLiteral("companyid")).asInteger() == 0 &&
        CompanyCombo->isEnabled())
        CompanyCombo->setFocus();
    else
        OrderTotalEdit->setFocus();
    m_inShow = false;
}

void TOrderDataForm::FormClose()
{
    TDatabaseModule *m = module();
    SaveGridLayout(OrderGrid);
    SaveWindowPlacement(this, PlacementName, WindowModeName);
    if (m) {
        // Kept in the table: the delivery and the totals below are the shown order's.
        PostOrderShown(*m);
        if (ItemsPopupMenu()->isVisible())
            ItemsPopupMenu()->close();
        DeliverOrderLines(*m);
        m->RecalcOrderTotals();
    }
    TradeCardClosed(TradeKind::Order);
    m_shownId = -1;
}

// ---------------------------------------------------------------- state of the row

void TOrderDataForm::idChanged()
{
    TDatabaseModule *m = module();
    if (!m || NoOrderNumbering)
        return;
    Dataset *order = m->OrderTable;
    // A new order gets its id (and number) before lines are added to it.
    if (order->state() == Dataset::State::Insert)
        order->post();
    updateCaption();
    const int id = headId();
    if (!isVisible() || m_inShow || id == m_shownId)
        return;
    m_shownId = id;
    TradeCardRowChanged(TradeKind::Order, id);
    ApplyHeadVatCode(TradeKind::Order);
    m->RecalcOrderTotals();
    applyEditRights();
    updateLabels();
}

void TOrderDataForm::recalcTotals()
{
    if (TDatabaseModule *m = module()) {
        m->RecalcOrderTotals();
        updateLabels();
    }
}

void TOrderDataForm::applyEditRights()
{
    QString status;
    if (hasOrder()) {
        // The stored status: a status chosen but not saved does not lock the card yet.
        status = orderTable()->fieldByName(QStringLiteral("status")).oldValue().toString();
    }
    const bool head = hasOrder() && OrderHeadEditable(status);
    StdPanel->setEnabled(head);
    ExtPanel->setEnabled(head);
    OrderGrid->setLinesReadOnly(!hasOrder() || !OrderLinesEditable(status));
}

void TOrderDataForm::updateCaption()
{
    TDatabaseModule *m = module();
    if (!m)
        return;
    MainPanel->setCaption(
            OrderDataCaption(m->OrderTable->isReadOnly(), m->ItemsQuery->isReadOnly()));
    setWindowTitle(QStringLiteral("Ordredata [") + QString::number(headId()) + QLatin1Char(']'));
}

void TOrderDataForm::updateLabels()
{
    if (!hasOrder()) {
        profitpercent->clear();
        HourPercent->clear();
        return;
    }
    Dataset *order = orderTable();
    profitpercent->setText(
            ProfitPercentText(order->fieldByName(QStringLiteral("profit")).asFloat(),
                              order->fieldByName(QStringLiteral("ordertotal")).asFloat()));
    DBEdit12Change();
}

void TOrderDataForm::DBEdit12Change()
{
    if (!hasOrder()) {
        HourPercent->clear();
        return;
    }
    Dataset *order = orderTable();
    HourPercent->setText(HourPercentText(order->fieldByName(QStringLiteral("volume")).asFloat(),
                                         order->fieldByName(QStringLiteral("discount")).asFloat()));
}

// ---------------------------------------------------------------- commands

void TOrderDataForm::Lagre1Click()
{
    TDatabaseModule *m = module();
    if (!m || !m->OrderTable->isEditing())
        return;
    if (!PostOrderShown(*m))
        return;
    TradeCardRowChanged(TradeKind::Order, headId());
    ApplyHeadVatCode(TradeKind::Order);
    m->RecalcOrderTotals();
}

void TOrderDataForm::NyPost1Click()
{
    TDatabaseModule *m = module();
    if (!m)
        return;
    m->RecalcOrderTotals();
    close();
    if (OrderListNy1ClickHook)
        OrderListNy1ClickHook();
    else
        NewOrderNy1Click();
}

void TOrderDataForm::SlettOrdre1Click()
{
    TDatabaseModule *m = module();
    if (!m || !hasOrder())
        return;
    if (m->DeleteOrder())
        sourceDataChanged();
}

void TOrderDataForm::ForrigePost1Click()
{
    if (hasOrder())
        orderTable()->prior();
}

void TOrderDataForm::NestePost1Click()
{
    if (hasOrder())
        orderTable()->next();
}

void TOrderDataForm::Oppdater1Click()
{
    TDatabaseModule *m = module();
    if (!m || !m->OrderTable->isActive())
        return;
    // Saved first and kept in the table: a status the filter hides would otherwise make the
    // refresh land on another order, whose totals would then be recomputed.
    if (!PostOrderShown(*m))
        return;
    m->OrderTable->refresh();
    m->RecalcOrderTotals();
}

void TOrderDataForm::LeverOrdre1Click()
{
    if (TDatabaseModule *m = module())
        DeliverOrderLines(*m);
}

void TOrderDataForm::LeverHeleOrdren1Click()
{
    if (TDatabaseModule *m = module())
        DeliverWholeOrder(*m);
}

void TOrderDataForm::LeverTilgjengelige1Click()
{
    if (TDatabaseModule *m = module())
        m->DeliverAvailableItems();
}

void TOrderDataForm::VisNotat1Click()
{
    TOrderMemoForm *memo = EnsureOrderMemoForm();
    memo->show();
    memo->raise();
}

void TOrderDataForm::KopierOrdre1Click()
{
    TDatabaseModule *m = module();
    if (!m || !hasOrder())
        return;
    if (!Prompt::askYesNo(QStringLiteral("Vil du kopiere denne ordren?"), false))
        return;
    if (!m->CopyItemsToClipFile(true, false) || !m->CopyOrderHeader())
        return;
    const int copied = headId();
    NyPost1Click();
    // Nothing is pasted unless a new order stands in the card.
    if (!OrderDataForm || !OrderDataForm->isVisible() || headId() == copied || headId() == 0)
        return;
    if (!m->PasteOrderHeader())
        return;
    m->PasteItemsFromClipFile();
    m->RecalcOrderTotals();
}

void TOrderDataForm::Image4Click()
{
    const bool editable = StdPanel->isEnabled();
    const bool pdf = hasOrder() && QFileInfo::exists(OrderPdfPath(orderText("ordernumber")));
    const bool note = !orderText("object_text").isEmpty();
    runPanelCommand(BuildMenuPanel(x(), y(), QStringLiteral("Ordredata"),
                                   OrderSidePanelCode(editable, pdf, note), this));
}

void TOrderDataForm::runPanelCommand(int number)
{
    switch (number) {
    case 6:
        showOrderLinks();
        break;
    case 7:
        showOrderPrint();
        break;
    case 8:
        showOrderSetup();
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
        showHandTerminal();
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
        showFdvDocuments();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- head events

void TOrderDataForm::StatusComboChange(const QString &status)
{
    TDatabaseModule *m = module();
    if (!m || !hasOrder())
        return;
    ChangeOrderStatus(*m, status);
    StatusCombo->refresh();
    applyEditRights();
    updateCaption();
}

void TOrderDataForm::CompanyCloseUp()
{
    if (TDatabaseModule *m = module())
        ApplyOrderCompany(*m);
}

void TOrderDataForm::ContactClearClick()
{
    TDatabaseModule *m = module();
    if (!m)
        return;
    clearField("external_contact");
    ContactWhere.clear();
    m->ReopenContactQuery();
}

void TOrderDataForm::SpeedButton9Click()
{
    SelectCompany(CompanySelectAll);
}

void TOrderDataForm::SpeedButton1Click()
{
    TDatabaseModule *m = module();
    if (!m || !hasOrder())
        return;
    if (!PostOrderShown(*m))
        return;
    ApplyHeadVatCode(TradeKind::Order);
    m->SetItemsVatCode(DefaultVatCode);
}

// ---------------------------------------------------------------- keys

bool TOrderDataForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease &&
        watched->objectName() == QLatin1String("DeliveryConditionLabel")) {
        ShowIncoTermsForm();
        return true;
    }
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
    if (!module())
        return;
    TOrderDataForm *form = EnsureOrderDataForm();
    form->showCard();
}

bool NewOrderNy1Click(const QString &extraCondition)
{
    TDatabaseModule *m = module();
    if (!m)
        return false;
    if (!InsertNewOrder(*m, extraCondition))
        return false;
    ShowOrderDataForm();
    return true;
}

void InstallOrderCard()
{
    ShowOrderCardHook = [](int orderId) {
        TDatabaseModule *m = module();
        if (!m)
            return;
        Dataset *order = m->OrderTable;
        if (order->isActive() && order->bookmark().toInt() != orderId)
            order->gotoBookmark(orderId);
        ShowOrderDataForm();
    };
}

// ---------------------------------------------------------------- the note window

TOrderMemoForm::TOrderMemoForm(QWidget *parent)
    : TTradeMemoWindow(MemoPlacementName, QStringLiteral("Ordrenotat"),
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
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete OrderMemoForm;
            OrderMemoForm = nullptr;
        });
    }
    return OrderMemoForm;
}

void ShowOrderLinks(QWidget *owner)
{
    if (!hasOrder())
        return;
    // The document list, the hours, the purchase list and the deviation list come later;
    // until then a choice changes no filter.
    switch (ShowLinks(owner, QStringLiteral("136A"),
                      QStringLiteral("ORDRE ") + orderText("ordernumber"))) {
    case 1:
    case 6:
    case 10:
        Prompt::notAvailableYet();
        break;
    case 3:
        showOrderHours();
        break;
    default:
        break;
    }
}
