/*
 * Builds and runs the offer print window on top of the shared order print window. The constructor
 * adds a heading choice, a standard-text check box remembered in the settings, and an editable box
 * for the standard text. Each show reads the offer table again with its totals, loads the standard
 * text file into the box, and lets the offer's price lock and tag set the item print options. The
 * print button copies the window's choices into the print globals, previews or prints, then
 * closes, and closing writes the box back to the file. One window is kept in OfferPrintForm and is
 * created on first use.
 */
#include "trade/ui/OfferPrint.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "printing/PrintEngine.h"
#include "printing/PrintTrade.h"
#include "printing/PrintUnit.h"
#include "printing/ui/ItemsPrintFrame.h"
#include "printing/ui/PrinterFrame.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

TOfferPrintForm *OfferPrintForm = nullptr;

namespace {

// Null unless the database module exists and its offer table is open with at least one row, so
// callers read fields only when a current offer stands.
Dataset *currentOffer()
{
    Dataset *offers = DatabaseModule ? DatabaseModule->OfferTable : nullptr;
    return offers && offers->isActive() && !offers->isEmpty() ? offers : nullptr;
}

QString offerField(const char *name)
{
    Dataset *offer = currentOffer();
    // Gives an empty string when there is no current offer, so field tests below simply fail
    // instead of reading an empty table.
    return offer ? offer->fieldByName(QString::fromLatin1(name)).asString() : QString();
}

const QString StdTextKey = QStringLiteral("OfferPrintStdText");

} // namespace

TOfferPrintForm::TOfferPrintForm(QWidget *parent)
    : TOrderPrintWindow(parent, QStringLiteral("OfferPrintForm"),
                        QStringLiteral("Utskrift av tilbud"), QStringLiteral("Utskrift av tilbud"),
                        QStringLiteral("Forhåndvisning"), true)
{
    OfferHeaderCombo =
            addHeadingCombo(QStringLiteral("Tilbudoverskrift:"),
                            {QStringLiteral("TILBUD"), QStringLiteral("Foreløbig tilbud"),
                             QStringLiteral("Kostnadsoverslag")},
                            true);
    OfferHeaderCombo->setObjectName(QStringLiteral("OfferHeaderCombo"));
    AddOfferText = new QCheckBox(QStringLiteral("Ta med standardtekst på tilbud"), this);
    AddOfferText->setObjectName(QStringLiteral("AddOfferText"));
    // The check box starts from the saved setting; BitBtn1Click saves it again on each print.
    AddOfferText->setChecked(RegReadBool(StdTextKey));
    optionsLayout()->addWidget(AddOfferText);
    OfferStandardMemo = new QPlainTextEdit(this);
    OfferStandardMemo->setObjectName(QStringLiteral("OfferStandardMemo"));
    optionsLayout()->addWidget(OfferStandardMemo, 1);
    finishOptions();
    resize(scaledPixels(760, this), scaledPixels(640, this));
}

TOfferPrintForm::~TOfferPrintForm()
{
    if (OfferPrintForm == this)
        OfferPrintForm = nullptr;
}

void TOfferPrintForm::formShow()
{
    // The current offer row is kept while the table is read again, so the totals worked out next
    // come from the stored data.
    if (TDatabaseModule *m = DatabaseModule; m && m->OfferTable->isActive()) {
        m->OfferTable->refreshKeepingCurrent();
        m->RecalcOfferTotals();
    }
    showFrame();
    paintPanel(PrinterFrame1->MainPanel, DesktopColorTopPanel);
    m_file = ReadOfferStandardText(OfferStandardTextPath());
    OfferStandardMemo->setPlainText(m_file.text);
    // Fixed price means pricelock is neither "0" nor empty: "1" gives true, while "0" or "" give
    // false. Note that PrintPriceLocked in BitBtn1Click tests only for "1".
    const bool fixedPrice = currentOffer() && offerField("pricelock") != QLatin1String("0") &&
            !offerField("pricelock").isEmpty();
    // The settings are written only when an offer is current; with none, the previous values stay.
    if (currentOffer()) {
        RegWriteBool(QStringLiteral("PrintItemPrice"), !fixedPrice);
        RegWriteBool(QStringLiteral("UseKALK"), offerField("object_tag") == QLatin1String("1"));
    }
    // A fixed price loads the item print options under the "-pp" suffix, and otherwise under no
    // suffix.
    IPFrame1->LoadItemPrintOptions(fixedPrice ? QStringLiteral("-pp") : QString());
}

void TOfferPrintForm::BitBtn1Click()
{
    // With no current offer the button does nothing and the window stays open.
    if (!currentOffer())
        return;
    // Order number "1042" gives the title "T1042".
    PrintTitle = QStringLiteral("T") + offerField("ordernumber");
    OfferPrintStdText = AddOfferText->isChecked();
    RegWriteBool(StdTextKey, OfferPrintStdText);
    OfferStandardText = OfferStandardMemo->toPlainText();
    PrintPriceLocked = offerField("pricelock") == QLatin1String("1");
    PrintForceLandscape = false;
    PrintLayoutProc = PrintOffer;
    IPFrame1->SaveItemPrintOptions();
    const QString heading = OfferHeaderCombo->currentText();
    // When PrintCost is set, the heading "TILBUD" becomes "TILBUD KOSTPRIS".
    OfferTitle = PrintCost ? heading + QStringLiteral(" KOSTPRIS") : heading;
    previewOrPrint();
    // Closing after printing runs formClose, which writes the standard text back.
    close();
}

void TOfferPrintForm::formClose()
{
    TOrderPrintWindow::formClose();
    // Written back whether or not anything was printed; a file that could not be read is left
    // as it is (it would be replaced by an empty box).
    WriteOfferStandardText(m_file, OfferStandardMemo->toPlainText());
}

TOfferPrintForm *EnsureOfferPrintForm()
{
    if (!OfferPrintForm) {
        OfferPrintForm = new TOfferPrintForm;
        // At quit the form is deleted and the pointer cleared; the destructor also clears it when
        // it is this instance.
        DeleteAtQuit(OfferPrintForm, [] { OfferPrintForm = nullptr; });
    }
    return OfferPrintForm;
}

void ShowOfferPrint()
{
    ShowInFront(EnsureOfferPrintForm());
}
