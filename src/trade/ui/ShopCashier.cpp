/*
 * Runs the full-screen, modal cash register: the current sale's lines and total on the left, and
 * on the right the quick keys, the entry field, the on-screen keyboard and card or cash payment. A
 * sale moves through SaleState. NewButtonClick takes a new number and enters Selling, and pay
 * stores the payment and enters PaidInCash or PaidByCard. setState enables the panels to match
 * each state. Lines come from the quick keys, EAN entry in Edit1 or the product list, and each
 * path updates m_total before showTotal writes it to CashSumLabel. formShow saves NewItemsUserTag
 * and formClose puts it back, so the window underneath resumes adding to its own sale.
 */
#include "trade/ui/ShopCashier.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/MenuText.h"
#include "core/ui/ScreenKeyboard.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowHooks.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "registers/ProductList.h"
#include "registers/ui/ProductList.h"
#include "trade/ItemsFrame.h"
#include "trade/ui/ItemsGrid.h"
#include "trade/ui/Shop.h"
#include "trade/ui/ShopCashierSetup.h"
#include "trade/ui/ShopReport.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

// The one register window, made by EnsureShopCashierForm. The destructor and the DeleteAtQuit
// callback reset it to null, so the next call builds a new one.
TShopCashierForm *ShopCashierForm = nullptr;

namespace {

const QString ShopCashierPlacementName = QStringLiteral("ShopCashierForm");

// Before the first sale there is no sale to number.
QString saleCaption(int number)
{
    // takeLastSale gives 0 when there is no database module, which shows "Kasse". A sale numbered
    // 57 shows "Kassetransaksjon nr. 57".
    if (number <= 0)
        return QStringLiteral("Kasse");
    return QStringLiteral("Kassetransaksjon nr. ") + QString::number(number);
}

// A tall, bold button for touch use. With NoFocus a tap leaves keyboard focus where it was,
// normally in Edit1, so scanned codes keep going there.
QPushButton *bigButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setObjectName(name);
    b->setMinimumHeight(scaledPixels(48, parent));
    b->setFocusPolicy(Qt::NoFocus);
    QFont f = b->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    b->setFont(f);
    return b;
}

// These also take no focus, for the same reason as the big buttons.
QToolButton *captionButton(const QString &name, const QString &text, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setText(text);
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

// True when Shift, Control and Alt are all up. Shift+F1, for example, is not taken as quick key 1
// and passes on to the default handling.
bool plainKey(const QKeyEvent *key)
{
    return !(key->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
}

} // namespace

TShopCashierForm::TShopCashierForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("ShopCashierForm"));
    setWindowTitle(QStringLiteral("Kasse"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_caption = new CaptionPanel(this);
    m_caption->setObjectName(QStringLiteral("CaptionPanel"));
    CaptionLabel = m_caption->captionLabel();
    CaptionLabel->setObjectName(QStringLiteral("CaptionLabel"));
    m_caption->setCaption(QStringLiteral("Kasse"));
    MenuButton = m_caption->menuButton();
    MenuButton->setObjectName(QStringLiteral("MenuButton"));
    NewButton = captionButton(QStringLiteral("NewButton"), QStringLiteral("NY"), m_caption);
    BongCopyButton = captionButton(QStringLiteral("BongCopyButton"),
                                   QStringLiteral("Kvitteringskopi"), m_caption);
    m_caption->contentLayout()->addWidget(NewButton);
    m_caption->contentLayout()->addWidget(BongCopyButton);
    layout->addWidget(m_caption);

    auto *body = new QHBoxLayout;
    const int pad = scaledPixels(8, this);
    body->setContentsMargins(pad, pad, pad, pad);
    layout->addLayout(body, 1);

    // Left: the sale's lines, the total and the line commands.
    auto *left = new QVBoxLayout;
    // Without a database module the grid gets a null source.
    DBGrid1 = new TItemsGrid(DatabaseModule ? DatabaseModule->ItemsSource : nullptr,
                             QStringLiteral("DBGrid1"), this);
    // The sale's lines are the register's, whatever another window reads into the shared item
    // query meanwhile: they come back when the register is in front and before it pays.
    if (DatabaseModule)
        (new SharedListView(this, DatabaseModule->ItemsQuery))->setModuleQuery([this] {
            // NewItemsUserTagShown is read each time the lambda runs, so a sale started later by
            // NY is the one that gets reapplied.
            return ShopSaleLinesSelected(NewItemsUserTagShown);
        });
    DBGrid1->setGridColumns({{QStringLiteral("producttext"), QStringLiteral("produkt"), 200},
                             {QStringLiteral("priceVAT"), QStringLiteral("pris"), 90},
                             {QStringLiteral("itemcount"), QStringLiteral("antall"), 70},
                             {QStringLiteral("sumVAT"), QStringLiteral("sum"), 100}});
    // The filter recounts the total whenever the grid loses focus (see eventFilter).
    DBGrid1->installEventFilter(this);
    left->addWidget(DBGrid1, 1);
    auto *totalLine = new QHBoxLayout;
    auto *totalTitle = new QLabel(QStringLiteral("TOTAL:"), this);
    CashSumLabel = new QLabel(this);
    CashSumLabel->setObjectName(QStringLiteral("CashSumLabel"));
    CashSumLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QLabel *l : {totalTitle, CashSumLabel}) {
        QFont f = l->font();
        f.setPointSize(f.pointSize() * 2);
        f.setBold(true);
        l->setFont(f);
    }
    totalLine->addWidget(totalTitle);
    totalLine->addWidget(CashSumLabel, 1);
    left->addLayout(totalLine);
    ButtonPanel = new QWidget(this);
    ButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    auto *lineButtons = new QHBoxLayout(ButtonPanel);
    lineButtons->setContentsMargins(0, 0, 0, 0);
    SletteKnapp =
            bigButton(QStringLiteral("SletteKnapp"), QStringLiteral("Slett post"), ButtonPanel);
    SpeedButton1 =
            bigButton(QStringLiteral("SpeedButton1"), QStringLiteral("Vareregister"), ButtonPanel);
    lineButtons->addWidget(SletteKnapp);
    lineButtons->addWidget(SpeedButton1);
    left->addWidget(ButtonPanel);
    body->addLayout(left, 2);

    // Right: the quick keys, the entry field with its keyboard, and payment.
    SalePanel = new QWidget(this);
    SalePanel->setObjectName(QStringLiteral("SalePanel"));
    auto *sale = new QVBoxLayout(SalePanel);
    sale->setContentsMargins(pad, 0, 0, 0);
    auto *keys = new QGridLayout;
    // Key n goes to row (n-1)/4 and column (n-1)%4, so key 6 sits at row 1, column 1. Buttons
    // holds key n at index n-1, and takeLastSale relies on that order when it sets the captions.
    for (int n = 1; n <= ShopQuickKeyCount; ++n) {
        QPushButton *b =
                bigButton(QStringLiteral("Button") + QString::number(n), QString(), SalePanel);
        b->setProperty("Tag", n);
        // n is captured by value, so each button sends its own key number.
        connect(b, &QPushButton::clicked, this, [this, n] { QuickKeyClick(n); });
        keys->addWidget(b, (n - 1) / 4, (n - 1) % 4);
        Buttons << b;
    }
    sale->addLayout(keys);
    auto *entry = new QHBoxLayout;
    Edit1 = new QLineEdit(SalePanel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    // Enter and F1–F12 in Edit1 are taken over in eventFilter.
    Edit1->installEventFilter(this);
    QFont big = Edit1->font();
    big.setPointSize(big.pointSize() * 2);
    Edit1->setFont(big);
    StarKey = captionButton(QStringLiteral("StarKey"), QStringLiteral("*"), SalePanel);
    StarKey->setFont(big);
    // Inserts at the cursor, building the "amount*count" text that QuickKeyClick passes to
    // ShopQuickKeyAdd.
    connect(StarKey, &QToolButton::clicked, this, [this] { Edit1->insert(QStringLiteral("*")); });
    entry->addWidget(Edit1, 1);
    entry->addWidget(StarKey);
    sale->addLayout(entry);
    TouchKeyboard = new ScreenKeyboard(ScreenKeyboard::Layout::Full, SalePanel);
    sale->addWidget(TouchKeyboard);
    auto *payment = new QHBoxLayout;
    ButtonCard = bigButton(QStringLiteral("ButtonCard"), QStringLiteral("KORT"), SalePanel);
    CashButton = bigButton(QStringLiteral("CashButton"), QStringLiteral("KONTANT"), SalePanel);
    payment->addWidget(ButtonCard);
    payment->addWidget(CashButton);
    sale->addLayout(payment);
    // Visible only in PaidInCash, where Edit2 takes the amount handed over and ChangeLabel shows
    // the change.
    CashCalcPanel = new QWidget(SalePanel);
    CashCalcPanel->setObjectName(QStringLiteral("CashCalcPanel"));
    auto *calc = new QHBoxLayout(CashCalcPanel);
    calc->setContentsMargins(0, 0, 0, 0);
    calc->addWidget(new QLabel(QStringLiteral("Betalt:"), CashCalcPanel));
    Edit2 = new QLineEdit(CashCalcPanel);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setFont(big);
    calc->addWidget(Edit2, 1);
    calc->addWidget(new QLabel(QStringLiteral("Tilbake:"), CashCalcPanel));
    ChangeLabel = new QLabel(CashCalcPanel);
    ChangeLabel->setObjectName(QStringLiteral("ChangeLabel"));
    ChangeLabel->setFont(big);
    calc->addWidget(ChangeLabel, 1);
    sale->addWidget(CashCalcPanel);
    sale->addStretch(1);
    body->addWidget(SalePanel, 3);

    connect(NewButton, &QToolButton::clicked, this, &TShopCashierForm::NewButtonClick);
    connect(BongCopyButton, &QToolButton::clicked, this, &TShopCashierForm::BongCopyButtonClick);
    connect(m_caption, &CaptionPanel::menuRequested, this, &TShopCashierForm::MenuButtonClick);
    connect(ButtonCard, &QPushButton::clicked, this, &TShopCashierForm::ButtonCardClick);
    connect(CashButton, &QPushButton::clicked, this, &TShopCashierForm::CashButtonClick);
    connect(Edit2, &QLineEdit::textChanged, this, &TShopCashierForm::Edit2Change);
    connect(SletteKnapp, &QPushButton::clicked, this, &TShopCashierForm::DeleteButtonClick);
    connect(SpeedButton1, &QPushButton::clicked, this, &TShopCashierForm::SpeedButton1Click);

    // The window starts in Viewing: the sale panel and the line buttons are disabled until NY is
    // pressed.
    setState(SaleState::Viewing);
    resize(scaledPixels(1024, this), scaledPixels(700, this));
}

TShopCashierForm::~TShopCashierForm()
{
    // Clears the global only when it points at this window.
    if (ShopCashierForm == this)
        ShopCashierForm = nullptr;
}

void TShopCashierForm::takeLastSale(bool showLines)
{
    // Closes the offer, order, PO and invoice windows and runs the closeItemsProject hook before
    // the register reads its sale.
    CloseOfferForm();
    CloseOrderForm();
    ClosePOForm();
    CloseInvoiceForm();
    OpenWindow(&WindowHooks::closeItemsProject);
    // Each caption is read again from the setting "CashString<n>", which the setup window writes.
    for (int n = 1; n <= ShopQuickKeyCount; ++n)
        Buttons.at(n - 1)->setText(
                MenuText(RegReadString(QStringLiteral("CashString") + QString::number(n))));
    TDatabaseModule *m = DatabaseModule;
    // The shown sale and the sale that new lines join are both set to the highest stored sale
    // number, or to 0 without a database module.
    NewItemsUserTagShown = m ? HighestShopSaleNumber(m->MyConnection) : 0;
    NewItemsUserTag = NewItemsUserTagShown;
    // When called from ConfigButtonClick with false, only the captions and numbers are refreshed.
    // The grid, caption and total stay as they were.
    if (!showLines)
        return;
    PaintCaptionPanel(m_caption);
    ShowShopSale(m, NewItemsUserTagShown);
    m_caption->setCaption(saleCaption(NewItemsUserTagShown));
    m_total = ShopSaleTotal(m);
    showTotal();
}

bool TShopCashierForm::showAllowed()
{
    // Without a database module the check passes. ShowShopCashier refuses to open in that case
    // anyway.
    return !DatabaseModule || DatabaseModule->MayReadTable(QStringLiteral("items"));
}

void TShopCashierForm::formShow()
{
    // Opened over the keyboard sale window, its sale is the one new lines join again after.
    m_saleBefore = NewItemsUserTag;
    RestoreWindowPlacement(this, ShopCashierPlacementName, WindowModeName);
    takeLastSale(true);
    // Only the first show forces Viewing. Later shows keep the state the register was closed in,
    // such as PaidInCash with its change panel.
    if (!m_shownBefore)
        setState(SaleState::Viewing);
    m_shownBefore = true;
}

void TShopCashierForm::formClose()
{
    SaveWindowPlacement(this, ShopCashierPlacementName, WindowModeName);
    // The number saved in formShow is restored, so the keyboard sale window's new lines join its
    // own sale again.
    NewItemsUserTag = m_saleBefore;
    m_saleBefore = 0;
    m_sale.release();
}

void TShopCashierForm::setState(SaleState state)
{
    // Viewing and PaidByCard disable both panels and show NY. Selling enables both and hides NY.
    // PaidInCash enables only the sale panel, so Edit2 can be typed into, and shows the change
    // panel.
    m_state = state;
    const bool selling = state == SaleState::Selling;
    SalePanel->setEnabled(selling || state == SaleState::PaidInCash);
    ButtonPanel->setEnabled(selling);
    CashCalcPanel->setVisible(state == SaleState::PaidInCash);
    NewButton->setVisible(!selling);
}

void TShopCashierForm::showTotal()
{
    CashSumLabel->setText(FormatAmount(m_total, 100, 2));
}

void TShopCashierForm::NewButtonClick()
{
    TDatabaseModule *m = DatabaseModule;
    // Needs a database module and ShopSaleAllowed(). Otherwise nothing changes.
    if (!m || !ShopSaleAllowed())
        return;
    // The new number is stored under "ShopTransaction". The total starts at 0, and focus goes to
    // Edit1 ready for the first scan.
    NewItemsUserTagShown = m_sale.take(m->MyConnection, 0);
    RegWriteInt(QStringLiteral("ShopTransaction"), NewItemsUserTagShown);
    ShowNewShopSale(m, NewItemsUserTagShown);
    m_total = 0;
    showTotal();
    setState(SaleState::Selling);
    Edit1->clear();
    Edit1->setFocus();
    m_caption->setCaption(saleCaption(NewItemsUserTagShown));
}

void TShopCashierForm::QuickKeyClick(int n)
{
    // Ignored unless the sale panel is enabled, which is true in Selling and PaidInCash.
    if (!SalePanel->isEnabled())
        return;
    double lineSum = 0;
    const ShopKeyStep step = ShopQuickKeyAdd(DatabaseModule, n, Edit1->text(), &lineSum);
    // Only an Added step clears the entry and adds that line's sum to the running total. Any other
    // step leaves the typed text in place for another try.
    if (step == ShopKeyStep::Added) {
        Edit1->clear();
        m_total += lineSum;
        showTotal();
    }
    Edit1->setFocus();
}

void TShopCashierForm::EanEnter()
{
    if (!SalePanel->isEnabled())
        return;
    if (!ShopAddByEan(DatabaseModule, Edit1->text())) {
        // The next scan replaces the code that was not found.
        Edit1->selectAll();
        Edit1->setFocus();
        return;
    }
    // After a scan the total is read again from the stored sale rather than added up, unlike
    // QuickKeyClick.
    m_total = ShopSaleTotal(DatabaseModule);
    showTotal();
    Edit1->clear();
    Edit1->setFocus();
}

// kind is 1 for cash and 2 for card, as the two button handlers pass it.
void TShopCashierForm::pay(int kind)
{
    TDatabaseModule *m = DatabaseModule;
    if (!m || !SalePanel->isEnabled())
        return;
    // Restores the sale's own lines in ItemsQuery before they are checked and paid, in case
    // another window has read other lines into it.
    SharedListView::reapplyFor(this);
    // Read before ShopPay, so the receipt prints only for a sale that had lines when it was paid.
    const bool hadLines = !m->ItemsQuery->isEmpty();
    // The payment is stored before anything is printed: a receipt that fails loses nothing.
    if (!ShopPay(m, kind))
        return;
    m_total = ShopSaleTotal(m);
    showTotal();
    setState(kind == 1 ? SaleState::PaidInCash : SaleState::PaidByCard);
    if (kind == 1) {
        // A cash sale moves focus to the paid field, so the amount can be typed at once.
        Edit2->clear();
        Edit2->setFocus();
    }
    // The automatic receipt also depends on the "PrintBong" setting, which the setup window's
    // check box writes.
    if (hadLines && RegReadBool(QStringLiteral("PrintBong")))
        printReceipt(true);
}

void TShopCashierForm::ButtonCardClick()
{
    pay(2);
}

void TShopCashierForm::CashButtonClick()
{
    pay(1);
}

void TShopCashierForm::Edit2Change()
{
    // The total is parsed back from the label, so the displayed amount is used. Paid 500 against
    // 347.50 gives 152.50, and underpaying gives a negative amount.
    ChangeLabel->setText(
            FormatAmount(ParseNumber(Edit2->text()) - ParseNumber(CashSumLabel->text()), 100, 2));
}

void TShopCashierForm::printReceipt(bool afterPayment)
{
    // The receipt of the sale the caption names, read again by its number.
    ShopPrintReceipt(DatabaseModule, NewItemsUserTagShown, true, afterPayment);
    // The total is read again after printing.
    m_total = ShopSaleTotal(DatabaseModule);
    showTotal();
}

void TShopCashierForm::BongCopyButtonClick()
{
    // The receipt counts as after payment only in the two paid states.
    printReceipt(m_state == SaleState::PaidByCard || m_state == SaleState::PaidInCash);
}

void TShopCashierForm::DeleteButtonClick()
{
    TDatabaseModule *m = DatabaseModule;
    // The sale's own lines, on the line the cashier stood on, when another window read others.
    SharedListView::reapplyFor(this);
    // Does nothing without a module, or when the sale's query is inactive or empty.
    if (!m || !m->ItemsQuery->isActive() || m->ItemsQuery->isEmpty())
        return;
    // The grid row is 0-based and setRecNo is 1-based, so row 2 selects record 3. With no current
    // row (-1) the record pointer is left where it was.
    const int row = DBGrid1->currentIndex().row();
    if (row >= 0)
        m->ItemsQuery->setRecNo(row + 1);
    ItemLineCommands::deleteCurrentLine(m);
    Recount();
}

void TShopCashierForm::Recount()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m || !m->ItemsQuery->isActive())
        return;
    // Refreshing the query lets the grid show inserted or deleted lines before the total is read
    // again.
    m->ItemsQuery->refresh();
    m_total = ShopSaleTotal(m);
    showTotal();
}

void TShopCashierForm::SpeedButton1Click()
{
    // Over the modal cash register the list takes input only when modal itself; the lines
    // picked there join the sale.
    TProductListForm *list = EnsureProductListForm();
    list->pickFor(this, 0);
    list->showModal();
    // Runs when the modal list has closed, so lines picked there are counted.
    Recount();
}

void TShopCashierForm::MenuButtonClick()
{
    // The code gets "OE" in front only for a user with the admin right on items. The panel's
    // chosen command goes to MenuCommand.
    QString code = QStringLiteral("-113");
    if (HasAdminRight(QStringLiteral("items")))
        code.prepend(QStringLiteral("OE"));
    MenuCommand(BuildMenuPanel(0, 0, QStringLiteral("Kasse"), code, this));
}

void TShopCashierForm::MenuCommand(int command)
{
    // Any command number not listed does nothing.
    switch (command) {
    case 1:
        NewButtonClick();
        break;
    case 2:
        ShowShopForm();
        break;
    case 4:
        DeleteButtonClick();
        break;
    case 8:
        ConfigButtonClick();
        break;
    case 9:
        close();
        break;
    case 13:
        Recount();
        break;
    case 113:
        ShowShopReport();
        break;
    default:
        break;
    }
}

void TShopCashierForm::ConfigButtonClick()
{
    ShowShopCashierSetup();
    // The setup window writes the key settings in its formClose. takeLastSale(false) then reloads
    // only the captions and sale numbers.
    takeLastSale(false);
}

bool TShopCashierForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only unmodified keys in Edit1 are taken. Return or Enter scans the code, and F1 to F12 press
    // quick keys 1 to 12, so keys above 12 can only be tapped. Both are consumed.
    if (watched == Edit1 && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (plainKey(key)) {
            if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
                EanEnter();
                return true;
            }
            if (key->key() >= Qt::Key_F1 && key->key() <= Qt::Key_F12) {
                QuickKeyClick(key->key() - Qt::Key_F1 + 1);
                return true;
            }
        }
    }
    // The focus-out recount runs only while the window is visible, and the event still goes on to
    // the grid.
    if (watched == DBGrid1 && event->type() == QEvent::FocusOut && isVisible())
        Recount();
    return BvWindow::eventFilter(watched, event);
}

TShopCashierForm *EnsureShopCashierForm()
{
    // Built once, on first use.
    if (!ShopCashierForm) {
        ShopCashierForm = new TShopCashierForm;
        DeleteAtQuit(ShopCashierForm, [] { ShopCashierForm = nullptr; });
    }
    return ShopCashierForm;
}

void ShowShopCashier()
{
    // Without a database module the register does not open.
    if (!DatabaseModule)
        return;
    TShopCashierForm *form = EnsureShopCashierForm();
    // Full screen is added to the window's current state flags before the modal show.
    form->setWindowState(form->windowState() | Qt::WindowFullScreen);
    form->showModal();
}
