/*
 * Shows and stores the invoice defaults kept in the settings store: days to due date, the invoice
 * fee and the threshold under which it applies, the reminder fee, two text lines each for invoices
 * and reminders, the interest percentage and an ask-for-fee flag. The constructor only builds the
 * widgets. formShow restores the placement and loads each box from its key; formClose saves the
 * placement and writes each box back under the same key, so edits take effect only when the window
 * closes, and any close saves. One instance lives in InvoiceSetupForm, created by
 * EnsureInvoiceSetupForm and deleted at quit.
 */
#include "trade/ui/InvoiceSetup.h"

#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>
#include <QVBoxLayout>

TInvoiceSetupForm *InvoiceSetupForm = nullptr;

namespace {

// One name for both restoring and saving, so the geometry restored is the one saved last.
const QString InvoiceSetupPlacementName = QStringLiteral("InvoiceSetupForm");
// The one setting read and written as an integer; a single constant keeps both sides on the same
// key.
const QString AskFeeKey = QStringLiteral("SpørEtterGebyr");

// Gives each edit an object name; callers pass plain ASCII names, so Latin-1 conversion suffices.
QLineEdit *settingEdit(const char *name, QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    return edit;
}

} // namespace

TInvoiceSetupForm::TInvoiceSetupForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("InvoiceSetupForm"));
    setWindowTitle(QStringLiteral("Fakturaoppsett"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(QStringLiteral("Fakturaoppsett"));
    // This window offers no menu, only the close button added next.
    MainPanel->menuButton()->hide();
    Image1 = MainPanel->addCloseButton(QStringLiteral("Image1"));
    connect(Image1, &QToolButton::clicked, this, &QWidget::close);
    layout->addWidget(MainPanel);

    auto *form = new QFormLayout;
    const int pad = scaledPixels(16, this);
    form->setContentsMargins(pad, pad, pad, pad);
    DaysCombo = new QComboBox(this);
    DaysCombo->setObjectName(QStringLiteral("DaysCombo"));
    // Editable, so the entries are only suggestions: text such as "21 dager" can be typed and is
    // stored exactly as typed.
    DaysCombo->setEditable(true);
    DaysCombo->addItems({QStringLiteral("Omgående"), QStringLiteral("7 dager"),
                         QStringLiteral("10 dager"), QStringLiteral("14 dager"),
                         QStringLiteral("30 dager"), QStringLiteral("45 dager"),
                         QStringLiteral("60 dager"), QStringLiteral("90 dager")});
    form->addRow(QStringLiteral("Antall dager til forfall"), DaysCombo);
    FeeEdit = settingEdit("FeeEdit", this);
    form->addRow(QStringLiteral("Fakturagebyr"), FeeEdit);
    FeeUnderEdit = settingEdit("FeeUnderEdit", this);
    form->addRow(QStringLiteral("Fakturagebyr under..."), FeeUnderEdit);
    ReminderFeeEdit = settingEdit("ReminderFeeEdit", this);
    form->addRow(QStringLiteral("Purregebyr"), ReminderFeeEdit);
    InvoiceText1Edit = settingEdit("InvoiceText1Edit", this);
    InvoiceText2Edit = settingEdit("InvoiceText2Edit", this);
    form->addRow(QStringLiteral("Tekst på faktura"), InvoiceText1Edit);
    // An empty label sets the second text line under the first without a caption of its own; the
    // reminder lines below follow the same pattern.
    form->addRow(QString(), InvoiceText2Edit);
    ReminderText1Edit = settingEdit("ReminderText1Edit", this);
    ReminderText2Edit = settingEdit("ReminderText2Edit", this);
    form->addRow(QStringLiteral("Tekst på purring"), ReminderText1Edit);
    form->addRow(QString(), ReminderText2Edit);
    InterestEdit = settingEdit("InterestEdit", this);
    form->addRow(QStringLiteral("Rentenota prosent"), InterestEdit);
    AskFeeCheck = new QCheckBox(QStringLiteral("Spør etter gebyr"), this);
    AskFeeCheck->setObjectName(QStringLiteral("AskFeeCheck"));
    form->addRow(QString(), AskFeeCheck);
    // Stretch 1 gives the form the extra height, with the caption panel above kept at its own
    // size.
    layout->addLayout(form, 1);
    resize(scaledPixels(520, this), scaledPixels(400, this));
}

TInvoiceSetupForm::~TInvoiceSetupForm()
{
    if (InvoiceSetupForm == this)
        InvoiceSetupForm = nullptr;
}

void TInvoiceSetupForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, InvoiceSetupPlacementName, WindowModeName);
    // Setting the edit text rather than picking an item lets a stored value that matches no list
    // entry, or an empty one, show as it is.
    DaysCombo->setEditText(RegReadString(QStringLiteral("FakturaDager")));
    FeeEdit->setText(RegReadString(QStringLiteral("FakturaGebyr")));
    FeeUnderEdit->setText(RegReadString(QStringLiteral("FakturaGebyrUnder")));
    ReminderFeeEdit->setText(RegReadString(QStringLiteral("PurreGebyr")));
    InvoiceText1Edit->setText(RegReadString(QStringLiteral("FakturaTekst1")));
    InvoiceText2Edit->setText(RegReadString(QStringLiteral("FakturaTekst2")));
    ReminderText1Edit->setText(RegReadString(QStringLiteral("PurreTekst1")));
    ReminderText2Edit->setText(RegReadString(QStringLiteral("PurreTekst2")));
    InterestEdit->setText(RegReadString(QStringLiteral("RentenotaProsent")));
    // Any stored value other than 1 leaves the box unchecked.
    AskFeeCheck->setChecked(RegReadInt(AskFeeKey) == 1);
}

// Every box is written back, an empty one as an empty value.
void TInvoiceSetupForm::formClose()
{
    SaveWindowPlacement(this, InvoiceSetupPlacementName, WindowModeName);
    // currentText of the editable combo is what is shown, so a typed value is saved even if it is
    // not in the list.
    RegWriteString(QStringLiteral("FakturaDager"), DaysCombo->currentText());
    RegWriteString(QStringLiteral("FakturaGebyr"), FeeEdit->text());
    RegWriteString(QStringLiteral("FakturaGebyrUnder"), FeeUnderEdit->text());
    RegWriteString(QStringLiteral("PurreGebyr"), ReminderFeeEdit->text());
    RegWriteString(QStringLiteral("FakturaTekst1"), InvoiceText1Edit->text());
    RegWriteString(QStringLiteral("FakturaTekst2"), InvoiceText2Edit->text());
    RegWriteString(QStringLiteral("PurreTekst1"), ReminderText1Edit->text());
    RegWriteString(QStringLiteral("PurreTekst2"), ReminderText2Edit->text());
    RegWriteString(QStringLiteral("RentenotaProsent"), InterestEdit->text());
    // Written as 1 or 0, matching the == 1 test on reading.
    RegWriteInt(AskFeeKey, AskFeeCheck->isChecked() ? 1 : 0);
}

TInvoiceSetupForm *EnsureInvoiceSetupForm()
{
    if (!InvoiceSetupForm) {
        InvoiceSetupForm = new TInvoiceSetupForm;
        // The callback resets the global, so a call after the deletion builds a fresh window.
        DeleteAtQuit(InvoiceSetupForm, [] { InvoiceSetupForm = nullptr; });
    }
    return InvoiceSetupForm;
}

void ShowInvoiceSetup()
{
    // EnsureInvoiceSetupForm reuses the existing window, so a second call brings the open one
    // forward rather than opening another.
    ShowInFront(EnsureInvoiceSetupForm());
}
