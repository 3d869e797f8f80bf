/*
 * Lets the user pick the receipt printer, its four margins and three print options, and keeps them
 * in the settings store. formShow fills the printer list from ReceiptPrinter::printerChoices and
 * loads the stored values; formClose writes them back. The stored printer is matched first by
 * index and then by name. A stored name missing from the list is held in m_absentPrinter and is
 * not overwritten until the user picks an entry, which the combo's activated signal records in
 * m_choiceMade. The margin and option tables pair a member pointer with a settings key, so loading
 * and saving run the same loops.
 */
#include "trade/ui/SmallPrinterSetup.h"

#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"
#include "platform/ui/DbControls.h"
#include "printing/ReceiptPrinter.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

// The one shared instance. EnsureSmallPrinterSetupForm sets it, and the destructor or the quit
// hook clears it.
TSmallPrinterSetupForm *SmallPrinterSetupForm = nullptr;

namespace {

const QString SmallPrinterSetupPlacementName = QStringLiteral("SmallPrinterSetupForm");

// Binds a margin edit to its settings key. The member pointer lets formShow and formClose walk the
// same table on this form.
struct MarginField
{
    QLineEdit *TSmallPrinterSetupForm::*edit;
    const char *key;
};
const MarginField Margins[] = {{&TSmallPrinterSetupForm::LM, "SmallPrinterMargin_Left"},
                               {&TSmallPrinterSetupForm::RM, "SmallPrinterMargin_Right"},
                               {&TSmallPrinterSetupForm::TM, "SmallPrinterMargin_Top"},
                               {&TSmallPrinterSetupForm::BM, "SmallPrinterMargin_Bottom"}};

// Binds an option check box to its settings key, read as a bool in formShow and written in
// formClose.
struct OptionBox
{
    QCheckBox *TSmallPrinterSetupForm::*box;
    const char *key;
};
const OptionBox Options[] = {{&TSmallPrinterSetupForm::PVAT, "SmallPrinterPrintVAT"},
                             {&TSmallPrinterSetupForm::PPC, "SmallPrinterPrintProductCode"},
                             {&TSmallPrinterSetupForm::FF, "SmallPrinterFormFeed"}};

} // namespace

TSmallPrinterSetupForm::TSmallPrinterSetupForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("SmallPrinterSetupForm"));
    setWindowTitle(QStringLiteral("Oppsett kvitteringsskriver"));
    const ClosableFrame frame = buildClosableFrame(this, 0, QStringLiteral("Kvitteringsskriver"));
    m_caption = frame.caption;
    QWidget *body = frame.body;
    auto *form = new QFormLayout(body);
    const int pad = scaledPixels(16, this);
    form->setContentsMargins(pad, pad, pad, pad);
    PrintCombo = new QComboBox(body);
    PrintCombo->setObjectName(QStringLiteral("PrintCombo"));
    form->addRow(QStringLiteral("Skriver:"), PrintCombo);
    // Adds one labelled line edit per margin. The object name is the member's name, and the label
    // is UTF-8 because of the Norwegian letters.
    auto margin = [body, form](const char *name, const char *label) {
        auto *e = new QLineEdit(body);
        e->setObjectName(QString::fromLatin1(name));
        form->addRow(QString::fromUtf8(label), e);
        return e;
    };
    LM = margin("LM", "Venstre:");
    RM = margin("RM", "Høyre:");
    TM = margin("TM", "Topp:");
    BM = margin("BM", "Bunn:");
    auto box = [body, form](const char *name, const char *text) {
        auto *b = new QCheckBox(QString::fromUtf8(text), body);
        b->setObjectName(QString::fromLatin1(name));
        form->addRow(b);
        return b;
    };
    PVAT = box("PVAT", "Ta med mva prosentsats");
    PPC = box("PPC", "Ta med varenummer");
    FF = box("FF", "Løse ark i skriver (ikke rull)");
    // activated is emitted only for a choice made by the user, not for setCurrentIndex. So the
    // selection that formShow makes from the stored values does not count as a choice.
    connect(PrintCombo, &QComboBox::activated, this, [this] { m_choiceMade = true; });
    resize(scaledPixels(520, this), scaledPixels(420, this));
}

TSmallPrinterSetupForm::~TSmallPrinterSetupForm()
{
    // Clears the global only if it still points here, so an instance created later is not
    // forgotten.
    if (SmallPrinterSetupForm == this)
        SmallPrinterSetupForm = nullptr;
}

void TSmallPrinterSetupForm::formShow()
{
    PaintCaptionPanel(m_caption);
    RestoreWindowPlacement(this, SmallPrinterSetupPlacementName, WindowModeName);
    PrintCombo->clear();
    SizeApartFromEntries(PrintCombo);
    PrintCombo->addItems(ReceiptPrinter::printerChoices());
    const int index = RegReadInt(QStringLiteral("SmallPrinterIndex"));
    // A stored index outside the list selects nothing. For example, 5 with three printers gives
    // -1, and so does a negative value.
    PrintCombo->setCurrentIndex(index >= 0 && index < PrintCombo->count() ? index : -1);
    // The name wins over the index: the system's list may have changed since.
    const QString name = RegReadString(QStringLiteral("SmallPrinterName"));
    // The name is assumed absent until an entry with the same text is found. If several entries
    // match, the last one stays selected.
    m_absentPrinter = name;
    for (int i = 0; i < PrintCombo->count(); ++i) {
        if (PrintCombo->itemText(i) == name) {
            PrintCombo->setCurrentIndex(i);
            m_absentPrinter.clear();
        }
    }
    // Reset on every showing, so a choice from an earlier showing does not allow the printer to be
    // overwritten now.
    m_choiceMade = false;
    for (const MarginField &m : Margins) {
        // A margin with no stored text is shown as "0".
        const QString text = RegReadString(QString::fromLatin1(m.key));
        (this->*m.edit)->setText(text.isEmpty() ? QStringLiteral("0") : text);
    }
    for (const OptionBox &o : Options)
        (this->*o.box)->setChecked(RegReadBool(QString::fromLatin1(o.key)));
}

void TSmallPrinterSetupForm::formClose()
{
    SaveWindowPlacement(this, SmallPrinterSetupPlacementName, WindowModeName);
    // No printer chosen: the receipt goes to the default printer.
    const int index = PrintCombo->currentIndex();
    // The printer is saved only when no stored printer is missing from the list, or when the user
    // picked one. Example: a stored name not offered keeps m_absentPrinter set, and closing
    // without touching the combo leaves both stored values as they were.
    if (m_absentPrinter.isEmpty() || m_choiceMade) {
        RegWriteInt(QStringLiteral("SmallPrinterIndex"), index);
        RegWriteString(QStringLiteral("SmallPrinterName"),
                       index >= 0 ? PrintCombo->currentText() : QString());
    }
    // Margins are saved exactly as typed, with no numeric check here.
    for (const MarginField &m : Margins)
        RegWriteString(QString::fromLatin1(m.key), (this->*m.edit)->text());
    for (const OptionBox &o : Options)
        RegWriteBool(QString::fromLatin1(o.key), (this->*o.box)->isChecked());
}

TSmallPrinterSetupForm *EnsureSmallPrinterSetupForm()
{
    if (!SmallPrinterSetupForm) {
        SmallPrinterSetupForm = new TSmallPrinterSetupForm;
        // The quit hook deletes the form and clears the global, so a later Ensure call builds a
        // new one.
        DeleteAtQuit(SmallPrinterSetupForm, [] { SmallPrinterSetupForm = nullptr; });
    }
    return SmallPrinterSetupForm;
}

void ShowSmallPrinterSetup()
{
    TSmallPrinterSetupForm *form = EnsureSmallPrinterSetupForm();
    // The full-screen flag is added to the current state before the modal show.
    form->setWindowState(form->windowState() | Qt::WindowFullScreen);
    form->showModal();
}
