/*
 * Builds the order setup window: a caption panel with a close picture above two check boxes, where
 * the second box is usable only while the first is ticked. formShow restores the window's
 * placement, loads both boxes from the settings store and derives the enabled state. Image1Click
 * writes both boxes back and closes, while formClose saves only the placement. One instance lives
 * in the global OrderSetupForm: EnsureOrderSetupForm creates it on demand, and ShowOrderSetup
 * reuses any existing one.
 */
#include "trade/ui/OrderSetup.h"

#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QToolButton>

// Null until EnsureOrderSetupForm creates the window, and null again once that window is
// destroyed.
TOrderSetupForm *OrderSetupForm = nullptr;

namespace {
const QString OrderSetupPlacementName = QStringLiteral("OrderSetupForm");
// Settings keys for the two boxes; reads and writes go through these constants, not through the
// boxes' object names.
const QString SumKey = QStringLiteral("SumHourInOrder");
const QString CheckKey = QStringLiteral("CheckHourInOrder");
} // namespace

TOrderSetupForm::TOrderSetupForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("OrderSetupForm"));
    setWindowTitle(QStringLiteral("Ordreoppsett"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(QStringLiteral("Ordreoppsett"));
    // This caption uses only the close picture, so its menu button is hidden.
    MainPanel->menuButton()->hide();
    Image1 = MainPanel->addCloseButton(QStringLiteral("Image1"));
    connect(Image1, &QToolButton::clicked, this, &TOrderSetupForm::Image1Click);
    layout->addWidget(MainPanel);

    auto *body = new QVBoxLayout;
    const int pad = scaledPixels(16, this);
    body->setContentsMargins(pad, pad, pad, pad);
    SumHourInOrder = new QCheckBox(QStringLiteral("Summer timer i ordreheader"), this);
    SumHourInOrder->setObjectName(QStringLiteral("SumHourInOrder"));
    CheckHourInOrder =
            new QCheckBox(QStringLiteral("Sjekk timer og korriger for prosjekt og system"), this);
    CheckHourInOrder->setObjectName(QStringLiteral("CheckHourInOrder"));
    body->addWidget(SumHourInOrder);
    body->addWidget(CheckHourInOrder);
    body->addStretch(1);
    layout->addLayout(body, 1);
    // Both boxes lead to followSum, so a click on either one works out the enabled state again;
    // clicked fires only on user clicks, which is why formShow calls followSum itself after
    // setChecked.
    connect(SumHourInOrder, &QCheckBox::clicked, this, &TOrderSetupForm::followSum);
    connect(CheckHourInOrder, &QCheckBox::clicked, this, &TOrderSetupForm::followSum);
    resize(scaledPixels(600, this), scaledPixels(300, this));
}

TOrderSetupForm::~TOrderSetupForm()
{
    // The global is cleared only while it still points here, so a newer instance is not lost.
    if (OrderSetupForm == this)
        OrderSetupForm = nullptr;
}

void TOrderSetupForm::followSum()
{
    // Unticking the sum box greys out the check box but keeps its ticked state, which Image1Click
    // still stores.
    CheckHourInOrder->setEnabled(SumHourInOrder->isChecked());
}

void TOrderSetupForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, OrderSetupPlacementName, QStringLiteral("Win8"));
    // The stored values are loaded before followSum so that the enabled state matches the loaded
    // boxes.
    SumHourInOrder->setChecked(RegReadBool(SumKey));
    CheckHourInOrder->setChecked(RegReadBool(CheckKey));
    followSum();
}

void TOrderSetupForm::formClose()
{
    SaveWindowPlacement(this, OrderSetupPlacementName, QStringLiteral("Win8"));
}

void TOrderSetupForm::Image1Click()
{
    RegWriteBool(SumKey, SumHourInOrder->isChecked());
    RegWriteBool(CheckKey, CheckHourInOrder->isChecked());
    close();
}

TOrderSetupForm *EnsureOrderSetupForm()
{
    if (!OrderSetupForm) {
        OrderSetupForm = new TOrderSetupForm;
        // Registers the window for deletion at quit, with a callback that resets the global.
        DeleteAtQuit(OrderSetupForm, [] { OrderSetupForm = nullptr; });
    }
    return OrderSetupForm;
}

void ShowOrderSetup()
{
    ShowInFront(EnsureOrderSetupForm());
}
