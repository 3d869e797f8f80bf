/*
 * Runs a point-of-sale register window: a sale gets a number, its item lines are added through the
 * items frame and grid, and it is paid in cash or by card. The window moves through three
 * SaleState values set by setState, which enables or hides the controls. F4 starts a sale
 * (Selling), F9 or F10 pays it (Paid), and "Avbryt" takes it back to Idle. The last sale number
 * lives in the setting ShopTransaction: a new sale writes the number it took, cancelling steps it
 * back by one, and the arrows browse sales up to it. m_number is the sale shown, and m_dayWhere
 * marks the day view that "I DAG" laid over the shared item query.
 */
#include "trade/ui/Shop.h"

#include "admin/ui/Calculator.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DeleteRight.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "trade/ui/ItemsAdd.h"
#include "trade/ui/ItemsFrame.h"
#include "trade/ui/ItemsGrid.h"
#include "trade/ui/ShopCashier.h"
#include "trade/ui/ShopReport.h"

#include <QBoxLayout>
#include <QDate>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QToolButton>

#include <cmath>

// The single register window; EnsureShopForm makes it, and it is reset to null when deleted.
TShopForm *ShopForm = nullptr;

namespace {

// Key under which the window's placement is saved on close and restored on show.
const QString ShopPlacementName = QStringLiteral("ShopForm");

QToolButton *toolButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    // Buttons take no focus, so a click leaves focus in the grid or in the amount being typed.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QPushButton *keyButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLineEdit *amountField(const QString &name, QWidget *parent, bool readOnly)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setReadOnly(readOnly);
    e->setAlignment(Qt::AlignRight);
    return e;
}

} // namespace

TShopForm::TShopForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("ShopForm"));
    setWindowTitle(QStringLiteral("Pluvento Butikk"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_caption = new CaptionPanel(this);
    m_caption->setObjectName(QStringLiteral("CaptionPanel"));
    m_caption->setCaption(QStringLiteral("Pluvento Butikk"));
    m_caption->menuButton()->hide();
    KalkisKnapp =
            toolButton(QStringLiteral("KalkisKnapp"), QStringLiteral("Kalkulator"), m_caption);
    SpeedButton8 = toolButton(QStringLiteral("SpeedButton8"), QStringLiteral("I DAG"), m_caption);
    ReportButton = toolButton(QStringLiteral("ReportButton"), QStringLiteral("Rapport"), m_caption);
    SpeedButton1 = toolButton(QStringLiteral("SpeedButton1"), QStringLiteral("<"), m_caption);
    SpeedButton2 = toolButton(QStringLiteral("SpeedButton2"), QStringLiteral(">"), m_caption);
    SpeedButton1->setToolTip(QStringLiteral("Forrige salg"));
    SpeedButton2->setToolTip(QStringLiteral("Neste salg"));
    for (QToolButton *b : {KalkisKnapp, SpeedButton8, ReportButton, SpeedButton1, SpeedButton2})
        m_caption->contentLayout()->addWidget(b);
    layout->addWidget(m_caption);

    auto *keys = new QHBoxLayout;
    const int pad = scaledPixels(6, this);
    keys->setContentsMargins(pad, pad, pad, pad);
    kSalg = keyButton(QStringLiteral("kSalg"), QStringLiteral("F4: Nytt salg"), this);
    kKontant = keyButton(QStringLiteral("kKontant"), QStringLiteral("F9: Kontant"), this);
    kKort = keyButton(QStringLiteral("kKort"), QStringLiteral("F10: Kort"), this);
    PrintBtn = keyButton(QStringLiteral("PrintBtn"), QStringLiteral("F8:Utskrift"), this);
    BitBtn1 = keyButton(QStringLiteral("BitBtn1"), QStringLiteral("Avbryt"), this);
    for (QPushButton *b : {kSalg, kKontant, kKort, PrintBtn, BitBtn1})
        keys->addWidget(b);
    keys->addStretch(1);
    keys->addWidget(new QLabel(QStringLiteral("Sum:"), this));
    SumField = amountField(QStringLiteral("SumField"), this, true);
    keys->addWidget(SumField);
    UpdateSumButton = toolButton(QStringLiteral("UpdateSumButton"), QStringLiteral("="), this);
    UpdateSumButton->setToolTip(QStringLiteral("Summer"));
    keys->addWidget(UpdateSumButton);
    BitBtn2 = keyButton(QStringLiteral("BitBtn2"), QStringLiteral("KASSE"), this);
    keys->addWidget(BitBtn2);
    layout->addLayout(keys);

    ItemsButtonsFram1 = new TItemsButtonsFram(this);
    ItemsButtonsFram1->setObjectName(QStringLiteral("ItemsButtonsFram1"));
    layout->addWidget(ItemsButtonsFram1);
    // Without a DatabaseModule the grid gets no source, and the shared view below is not set up.
    DBGrid1 = new TItemsGrid(DatabaseModule ? DatabaseModule->ItemsSource : nullptr,
                             QStringLiteral("DBGrid1"), this);
    // The sale's lines are the register's, whatever another window reads into the shared item
    // query meanwhile: they come back when the register is in front and before it pays.
    if (DatabaseModule)
        (new SharedListView(this, DatabaseModule->ItemsQuery))->setModuleQuery([this] {
            // True while the shared query holds the lines of sale m_number, or still carries
            // exactly the day condition this window set with "I DAG"; an empty m_dayWhere means
            // there is no day view.
            return ShopSaleLinesSelected(m_number) ||
                    (!m_dayWhere.isEmpty() && ItemsWhere == m_dayWhere);
        });
    DBGrid1->setGridColumns({{QStringLiteral("EAN"), QStringLiteral("EAN"), 110},
                             {QStringLiteral("producttext"), QStringLiteral("produkt"), 240},
                             {QStringLiteral("priceVAT"), QStringLiteral("pris"), 80},
                             {QStringLiteral("itemcount"), QStringLiteral("antall"), 60},
                             {QStringLiteral("piece"), QStringLiteral("enh."), 50},
                             {QStringLiteral("discount"), QStringLiteral("rabatt"), 60},
                             {QStringLiteral("sumVAT"), QStringLiteral("sum"), 90},
                             {QStringLiteral("user"), QStringLiteral("Selger"), 60},
                             {QStringLiteral("price"), QStringLiteral("eks.mva."), 80},
                             {QStringLiteral("productcode"), QStringLiteral("varenr."), 100}});
    // The frame works on this grid's lines; its linesChanged signal is connected below so the sum
    // is refreshed after each change.
    ItemsButtonsFram1->attach(DBGrid1, ItemsFrameHost::Shop);
    layout->addWidget(DBGrid1, 1);

    auto *panels = new QHBoxLayout;
    panels->setContentsMargins(pad, pad, pad, pad);
    BetalPanel = new QWidget(this);
    BetalPanel->setObjectName(QStringLiteral("BetalPanel"));
    auto *cash = new QFormLayout(BetalPanel);
    betalsum = amountField(QStringLiteral("betalsum"), BetalPanel, true);
    Betalmed = amountField(QStringLiteral("Betalmed"), BetalPanel, false);
    Tilbake = amountField(QStringLiteral("Tilbake"), BetalPanel, true);
    cash->addRow(QStringLiteral("Å betale"), betalsum);
    cash->addRow(QStringLiteral("Betal med"), Betalmed);
    cash->addRow(QStringLiteral("Tilbake"), Tilbake);
    Panel2 = new QWidget(this);
    Panel2->setObjectName(QStringLiteral("Panel2"));
    auto *card = new QFormLayout(Panel2);
    KortBetalSum = amountField(QStringLiteral("KortBetalSum"), Panel2, true);
    EkstraKort = amountField(QStringLiteral("EkstraKort"), Panel2, false);
    SumKort = amountField(QStringLiteral("SumKort"), Panel2, true);
    card->addRow(QStringLiteral("Å betale"), KortBetalSum);
    card->addRow(QStringLiteral("Ekstra fra kort"), EkstraKort);
    card->addRow(QStringLiteral("Sum kort"), SumKort);
    panels->addWidget(BetalPanel);
    panels->addWidget(Panel2);
    panels->addStretch(1);
    layout->addLayout(panels);
    StatusBar1 = new QStatusBar(this);
    StatusBar1->setObjectName(QStringLiteral("StatusBar1"));
    layout->addWidget(StatusBar1);

    connect(kSalg, &QPushButton::clicked, this, &TShopForm::kSalgClick);
    connect(kKontant, &QPushButton::clicked, this, &TShopForm::kKontantClick);
    connect(kKort, &QPushButton::clicked, this, &TShopForm::kKortClick);
    connect(PrintBtn, &QPushButton::clicked, this, &TShopForm::PrintBtnClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TShopForm::BitBtn1Click);
    connect(BitBtn2, &QPushButton::clicked, this, &TShopForm::BitBtn2Click);
    connect(UpdateSumButton, &QToolButton::clicked, this, &TShopForm::UpdateSumButtonClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TShopForm::SpeedButton1Click);
    connect(SpeedButton2, &QToolButton::clicked, this, &TShopForm::SpeedButton2Click);
    connect(SpeedButton8, &QToolButton::clicked, this, &TShopForm::SpeedButton8Click);
    connect(ReportButton, &QToolButton::clicked, this, &TShopForm::ReportButtonClick);
    connect(KalkisKnapp, &QToolButton::clicked, this, &TShopForm::KalkisKnappClick);
    connect(Betalmed, &QLineEdit::textChanged, this, &TShopForm::BetalmedChange);
    connect(EkstraKort, &QLineEdit::textChanged, this, &TShopForm::EkstraKortChange);
    connect(ItemsButtonsFram1, &TItemsButtonsFram::linesChanged, this,
            &TShopForm::UpdateSumButtonClick);
    // The window takes its function keys before any of its controls.
    const std::pair<int, void (TShopForm::*)()> shortcuts[] = {
            {Qt::Key_F4, &TShopForm::kSalgClick},
            {Qt::Key_F8, &TShopForm::PrintBtnClick},
            {Qt::Key_F9, &TShopForm::kKontantClick},
            {Qt::Key_F10, &TShopForm::kKortClick}};
    // handler = handler copies the structured binding into the lambda, because C++17 cannot
    // capture a structured binding directly.
    for (const auto &[key, handler] : shortcuts) {
        auto *s = new QShortcut(QKeySequence(key), this);
        s->setContext(Qt::WindowShortcut);
        connect(s, &QShortcut::activated, this, [this, handler = handler] {
            // Each key runs only when its button is enabled, so the keys follow the same SaleState
            // rules as the buttons; PrintBtn is never disabled, so F8 always works.
            QPushButton *b = handler == &TShopForm::kSalgClick ? kSalg
                    : handler == &TShopForm::kKontantClick     ? kKontant
                    : handler == &TShopForm::kKortClick        ? kKort
                                                               : PrintBtn;
            if (b->isEnabled())
                (this->*handler)();
        });
    }
    // Applied before the first show, so the payment buttons and "Avbryt" start disabled and both
    // payment panels start hidden.
    setState(SaleState::Idle);
    resize(scaledPixels(1000, this), scaledPixels(640, this));
}

TShopForm::~TShopForm()
{
    if (ShopForm == this)
        ShopForm = nullptr;
}

void TShopForm::setState(SaleState state)
{
    // Idle and Selling hide both payment panels, while Paid leaves them as they are so that pay
    // can show the one that applies. The grid is disabled only in Paid, and F4 works in Idle and
    // in Paid.
    m_state = state;
    kSalg->setEnabled(state != SaleState::Selling);
    kKontant->setEnabled(state == SaleState::Selling);
    kKort->setEnabled(state == SaleState::Selling);
    BitBtn1->setEnabled(state == SaleState::Selling);
    ItemsButtonsFram1->setEnabled(state == SaleState::Selling);
    DBGrid1->setEnabled(state != SaleState::Paid);
    if (state != SaleState::Paid) {
        BetalPanel->hide();
        Panel2->hide();
    }
}

void TShopForm::showNumber()
{
    StatusBar1->showMessage(QString::number(m_number));
    setWindowTitle(QStringLiteral("Pluvento Butikk - Transaksjon nr. ") +
                   QString::number(m_number));
}

void TShopForm::showSale(int number)
{
    // Showing a stored sale ends any day view: m_dayWhere is cleared, so the shared-query check
    // accepts only this sale's lines.
    m_number = number;
    m_dayWhere.clear();
    ShowShopSale(DatabaseModule, number);
}

void TShopForm::formShow()
{
    PaintCaptionPanel(m_caption);
    RestoreWindowPlacement(this, ShopPlacementName, WindowModeName);
    // Opened over "Kasse", the register's sale is the one new lines join again afterwards.
    m_saleBefore = NewItemsUserTag;
    // The window opens on the last stored sale number, not on a new sale; F4 starts a new one.
    showSale(RegReadInt(QStringLiteral("ShopTransaction")));
    showNumber();
    setState(SaleState::Idle);
}

void TShopForm::formClose()
{
    SaveWindowPlacement(this, ShopPlacementName, WindowModeName);
    // Puts back the tag saved in formShow, whatever the sales since then left in it.
    NewItemsUserTag = m_saleBefore;
    m_saleBefore = 0;
    // Releases what m_sale took in kSalgClick, also when the window is closed in the middle of a
    // sale.
    m_sale.release();
}

void TShopForm::kSalgClick()
{
    TDatabaseModule *m = DatabaseModule;
    // A sale starts only with a module and when ShopSaleAllowed agrees; otherwise the state stays
    // as it was.
    if (!m || !ShopSaleAllowed())
        return;
    SumField->clear();
    setState(SaleState::Selling);
    // Asks for the number after the stored one but keeps whatever take returns: with 41 stored it
    // asks for 42, and the returned number is what gets written back and shown.
    const int number =
            m_sale.take(m->MyConnection, RegReadInt(QStringLiteral("ShopTransaction")) + 1);
    RegWriteInt(QStringLiteral("ShopTransaction"), number);
    m_number = number;
    m_dayWhere.clear();
    ShowNewShopSale(m, number);
    DBGrid1->setFocus();
    betalsum->clear();
    KortBetalSum->clear();
    showNumber();
    // The add form opens after the state is Selling, when the items frame is already enabled.
    ShowItemsAddForm(1);
    UpdateSumButtonClick();
}

void TShopForm::UpdateSumButtonClick()
{
    // Cash pays the total rounded to whole units and card pays the exact total: 123.50 gives
    // 124.00 in cash and 123.50 by card, while 123.49 gives 123.00 in cash.
    const double total = ShopSaleTotal(DatabaseModule);
    SumField->setText(FormatAmount(total, 8, 2));
    betalsum->setText(FormatAmount(std::round(total), 8, 2));
    KortBetalSum->setText(FormatAmount(total, 8, 2));
    showNumber();
}

void TShopForm::pay(int kind)
{
    // Paying works only on an open sale, however this method is reached.
    if (m_state != SaleState::Selling)
        return;
    // The register's lines are brought back into the shared query first, so the total and ShopPay
    // work on this sale and not on what another window read.
    SharedListView::reapplyFor(this);
    UpdateSumButtonClick();
    // A payment that fails leaves the sale open and unpaid.
    if (!ShopPay(DatabaseModule, kind))
        return;
    setState(SaleState::Paid);
    // kind 1 is cash and shows BetalPanel; any other kind shows the card panel.
    QWidget *panel = kind == 1 ? BetalPanel : Panel2;
    panel->show();
    // Both inputs are cleared so no amount from an earlier sale carries over; when their text
    // changes, Tilbake and SumKort follow through the change handlers.
    Betalmed->clear();
    EkstraKort->clear();
    (kind == 1 ? Betalmed : EkstraKort)->setFocus();
}

void TShopForm::kKontantClick()
{
    pay(1);
}

void TShopForm::kKortClick()
{
    pay(2);
}

void TShopForm::BetalmedChange()
{
    // Change to give back is the amount given minus the cash amount due: 200 against 124.00 gives
    // 76.00, and less than the amount due gives a negative value.
    Tilbake->setText(
            FormatAmount(ParseNumber(Betalmed->text()) - ParseNumber(betalsum->text()), 8, 2));
}

void TShopForm::EkstraKortChange()
{
    // The card total is the amount due plus any extra drawn: 123.50 plus 200 gives 323.50.
    SumKort->setText(FormatAmount(
            ParseNumber(KortBetalSum->text()) + ParseNumber(EkstraKort->text()), 8, 2));
}

void TShopForm::PrintBtnClick()
{
    // The receipt of the sale the window is numbered with, also after "I DAG" showed the day.
    ShopPrintReceipt(DatabaseModule, m_number, false, m_state == SaleState::Paid);
    // Printing ends a day view: afterwards the shared query counts as the register's only when it
    // holds this sale's lines, and the sum is worked out again.
    m_dayWhere.clear();
    UpdateSumButtonClick();
}

void TShopForm::BitBtn1Click()
{
    TDatabaseModule *m = DatabaseModule;
    if (m_state != SaleState::Selling || !m)
        return;
    SharedListView::reapplyFor(this);
    // A sale without unpaid lines is closed at once; otherwise the lines must be deleted first,
    // and a missing right, a "Nei" or a failed delete leaves the sale open.
    if (ShopSaleHasUnpaidLines(m)) {
        // Asked only when "Ja" may delete the sale's lines.
        if (!DeleteAllowed(QStringLiteral("items")))
            return;
        if (!Prompt::askYesNo(
                    QStringLiteral("Vil du avbryte salget? Varelinjene i salget slettes."), false))
            return;
        if (!ShopDeleteUnpaidLines(m, m_number))
            return;
    }
    SumField->clear();
    setState(SaleState::Idle);
    m_sale.release();
    // The stored number is stepped back by one and that sale is shown: after F4 took 42,
    // cancelling writes 41, and the next F4 asks for 42 again.
    const int number = RegReadInt(QStringLiteral("ShopTransaction")) - 1;
    RegWriteInt(QStringLiteral("ShopTransaction"), number);
    showSale(number);
    betalsum->clear();
    KortBetalSum->clear();
    showNumber();
}

void TShopForm::SpeedButton1Click()
{
    // The arrows stop at 1 and at the stored number, and the sum is refreshed either way.
    if (m_number > 1)
        showSale(m_number - 1);
    UpdateSumButtonClick();
}

void TShopForm::SpeedButton2Click()
{
    if (m_number < RegReadInt(QStringLiteral("ShopTransaction")))
        showSale(m_number + 1);
    UpdateSumButtonClick();
}

void TShopForm::SpeedButton8Click()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    // Every sale line of today.
    m_dayWhere = ShopDayLinesWhere(QDate::currentDate());
    // ItemsWhere is the shared condition the reopened query uses; m_dayWhere keeps a copy so the
    // view check can tell this day view from one another window set.
    ItemsWhere = m_dayWhere;
    m->ReopenItemsQuery();
}

void TShopForm::BitBtn2Click()
{
    ShowShopCashier();
}

void TShopForm::ReportButtonClick()
{
    ShowShopReport();
}

void TShopForm::KalkisKnappClick()
{
    ShowCalculator();
}

TShopForm *EnsureShopForm()
{
    if (!ShopForm) {
        ShopForm = new TShopForm;
        // Deleted when the application quits, with the global reset along with it.
        DeleteAtQuit(ShopForm, [] { ShopForm = nullptr; });
    }
    return ShopForm;
}

void ShowShopForm()
{
    // The shop shows and sells item lines: without the read right on them it does not open.
    if (DatabaseModule && !DatabaseModule->MayReadTable(QStringLiteral("items")))
        return;
    // Without a DatabaseModule the rights check is skipped and the window still opens.
    EnsureShopForm()->showModal();
}
