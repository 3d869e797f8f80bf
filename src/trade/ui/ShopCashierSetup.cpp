/*
 * Edits the cash register's quick keys and receipt options in a full-screen, modal grid with one
 * row per key. Columns 1 to 5 are settings named by a column prefix plus the key number. formShow
 * reads them into the grid, and formClose writes every cell back, so key edits take effect only
 * when the window closes. The two check boxes write their settings the moment they are clicked,
 * and the two buttons open the printer setup windows.
 */
#include "trade/ui/ShopCashierSetup.h"

#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/WindowPlacement.h"
#include "printing/ui/PrintSetup.h"
#include "trade/Shop.h"
#include "trade/ui/SmallPrinterSetup.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QHeaderView>
#include <QPushButton>
#include <QTableWidget>
#include <QToolButton>

// Reset to null by the destructor and the DeleteAtQuit callback.
TShopCashierSetupForm *ShopCashierSetupForm = nullptr;

namespace {

const QString ShopCashierSetupPlacementName = QStringLiteral("ShopCashierSetupForm");
// The settings of columns 1 to 5, each followed by the key's number.
const char *const ColumnKeys[] = {"CashType", "CashString", "CashVAT", "CashDefaultSum",
                                  "CashCostPercent"};

// column must be 1 to 5 and indexes ColumnKeys from 0. Column 3 with key 7 gives "CashVAT7".
QString cellKey(int column, int key)
{
    return QString::fromLatin1(ColumnKeys[column - 1]) + QString::number(key);
}

} // namespace

TShopCashierSetupForm::TShopCashierSetupForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("ShopCashierSetupForm"));
    setWindowTitle(QStringLiteral("Kasseoppsett"));
    const ClosableFrame frame = buildClosableFrame(this, 0, QStringLiteral("Kasseoppsett"));
    m_caption = frame.caption;
    auto *layout = new QVBoxLayout(frame.body);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // Column 0 holds the key number, and columns 1 to 5 map to ColumnKeys in order.
    StringGrid1 = new QTableWidget(ShopQuickKeyCount, 6, frame.body);
    StringGrid1->setObjectName(QStringLiteral("StringGrid1"));
    StringGrid1->setHorizontalHeaderLabels(
            {QString(), QStringLiteral("Varenr"), QStringLiteral("Tekst"), QStringLiteral("MK"),
             QStringLiteral("Utpris inkl. mva"), QStringLiteral("Påslag i %")});
    StringGrid1->verticalHeader()->hide();
    // The third column takes the spare width.
    StringGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
    FitGridColumnsToTitles(StringGrid1);
    for (int row = 0; row < ShopQuickKeyCount; ++row) {
        auto *number = new QTableWidgetItem(QString::number(row + 1));
        // The number cell is enabled only, so it can be neither edited nor selected.
        number->setFlags(Qt::ItemIsEnabled);
        StringGrid1->setItem(row, 0, number);
        // Every settings cell gets an item here, so formShow and formClose can call item() without
        // a null check.
        for (int column = 1; column <= 5; ++column)
            StringGrid1->setItem(row, column, new QTableWidgetItem);
    }
    layout->addWidget(StringGrid1, 1);

    BottomPanel = new QWidget(frame.body);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    BottomPanel->setAutoFillBackground(true);
    auto *bottom = new QHBoxLayout(BottomPanel);
    PrintVAT = new QCheckBox(QStringLiteral("Spesifiser MVA på kassalapp"), BottomPanel);
    PrintVAT->setObjectName(QStringLiteral("PrintVAT"));
    PrintBong = new QCheckBox(QStringLiteral("Automatisk utskrift av kvittering"), BottomPanel);
    PrintBong->setObjectName(QStringLiteral("PrintBong"));
    SmallPrinterButton =
            new QPushButton(QStringLiteral("Innstillinger Kvitteringsskriver"), BottomPanel);
    SmallPrinterButton->setObjectName(QStringLiteral("SmallPrinterButton"));
    PrintSetupButton = new QPushButton(QStringLiteral("Utskrifts- innstillinger"), BottomPanel);
    PrintSetupButton->setObjectName(QStringLiteral("PrintSetupButton"));
    bottom->addWidget(PrintVAT);
    bottom->addWidget(PrintBong);
    bottom->addStretch(1);
    bottom->addWidget(SmallPrinterButton);
    bottom->addWidget(PrintSetupButton);
    layout->addWidget(BottomPanel);

    // QCheckBox::clicked fires only on user clicks, not on the setChecked calls in formShow, so
    // loading the boxes writes nothing back.
    connect(PrintVAT, &QCheckBox::clicked, this,
            [](bool on) { RegWriteBool(QStringLiteral("SmallPrinterPrintVAT"), on); });
    connect(PrintBong, &QCheckBox::clicked, this,
            [](bool on) { RegWriteBool(QStringLiteral("PrintBong"), on); });
    connect(SmallPrinterButton, &QPushButton::clicked, this, [] { ShowSmallPrinterSetup(); });
    connect(PrintSetupButton, &QPushButton::clicked, this, [] { ShowPrintSetup(); });
    resize(scaledPixels(900, this), scaledPixels(560, this));
}

TShopCashierSetupForm::~TShopCashierSetupForm()
{
    if (ShopCashierSetupForm == this)
        ShopCashierSetupForm = nullptr;
}

void TShopCashierSetupForm::formShow()
{
    PaintCaptionPanel(m_caption);
    paintPanel(BottomPanel, DesktopColorTopPanel);
    RestoreWindowPlacement(this, ShopCashierSetupPlacementName, WindowModeName);
    // The settings are read again on every show, so the grid reflects the stored values, not
    // earlier unsaved edits.
    for (int row = 0; row < ShopQuickKeyCount; ++row) {
        for (int column = 1; column <= 5; ++column)
            StringGrid1->item(row, column)->setText(RegReadString(cellKey(column, row + 1)));
    }
    PrintVAT->setChecked(RegReadBool(QStringLiteral("SmallPrinterPrintVAT")));
    PrintBong->setChecked(RegReadBool(QStringLiteral("PrintBong")));
}

void TShopCashierSetupForm::formClose()
{
    SaveWindowPlacement(this, ShopCashierSetupPlacementName, WindowModeName);
    // Every cell is written, including empty ones, which store an empty string for that key.
    for (int row = 0; row < ShopQuickKeyCount; ++row) {
        for (int column = 1; column <= 5; ++column)
            RegWriteString(cellKey(column, row + 1), StringGrid1->item(row, column)->text());
    }
}

TShopCashierSetupForm *EnsureShopCashierSetupForm()
{
    // Built once, on first use.
    if (!ShopCashierSetupForm) {
        ShopCashierSetupForm = new TShopCashierSetupForm;
        DeleteAtQuit(ShopCashierSetupForm, [] { ShopCashierSetupForm = nullptr; });
    }
    return ShopCashierSetupForm;
}

void ShowShopCashierSetup()
{
    TShopCashierSetupForm *form = EnsureShopCashierSetupForm();
    // Full screen is added to the current state flags, then the window shows modally.
    form->setWindowState(form->windowState() | Qt::WindowFullScreen);
    form->showModal();
}
