/*
 * Builds the invoice print window on top of the order print window, adding a heading combo, and
 * drives one print of the current invoice row. On showing, formShow resets the printed flag,
 * switches the heading to the credit-note text for a credit note and stores "UseKALK" from the
 * row's object_tag. BitBtn1Click fills the shared print settings (title, layout procedure,
 * orientation, price lock), holds the reminder figures and hands over to previewOrPrint before
 * closing. One window at a time lives in InvoicePrintForm; it is created on demand and deleted
 * when the application quits.
 */
#include "trade/ui/InvoicePrint.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "printing/PrintEngine.h"
#include "printing/PrintTrade.h"
#include "printing/PrintUnit.h"
#include "printing/ui/ItemsPrintFrame.h"
#include "trade/InvoiceData.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

TInvoicePrintForm *InvoicePrintForm = nullptr;

TInvoicePrintForm::TInvoicePrintForm(QWidget *parent)
    : TOrderPrintWindow(parent, QStringLiteral("InvoicePrintForm"),
                        QStringLiteral("Fakturautskrift"), QStringLiteral("Fakturautskrift"),
                        QStringLiteral("Forhåndvisning"), true)
{
    OrderHeaderCombo = addHeadingCombo(QStringLiteral("Fakturaoverskrift:"),
                                       {QStringLiteral("FAKTURA"), QStringLiteral("FAKTURAKOPI"),
                                        QStringLiteral("KREDITNOTA"), QStringLiteral("PURRING")},
                                       true);
    finishOptions();
    openMaximised();
}

TInvoicePrintForm::~TInvoicePrintForm()
{
    // The global is cleared only if it still points here, so a later EnsureInvoicePrintForm builds
    // a new window instead of returning a freed one.
    if (InvoicePrintForm == this)
        InvoicePrintForm = nullptr;
}

void TInvoicePrintForm::formShow()
{
    showFrame();
    // Reset on each showing, so printed() reflects only this showing; closing without the print
    // button leaves it false.
    m_printed = false;
    // Only a credit note changes the heading; for any other status the combo keeps the text it
    // held when the window was last used.
    if (InvoiceRowText("status") == QLatin1String("Kreditnota"))
        OrderHeaderCombo->setEditText(QStringLiteral("KREDITNOTA"));
    if (InvoiceRow())
        RegWriteBool(QStringLiteral("UseKALK"), InvoiceRowText("object_tag") == QLatin1String("1"));
    IPFrame1->LoadItemPrintOptions(QStringLiteral("-ptl-pp"));
}

void TInvoicePrintForm::BitBtn1Click()
{
    if (!InvoiceRow())
        return;
    IPFrame1->SaveItemPrintOptions();
    PrintTotalLine = true;
    // An order number 1042 gives "F1042", or "F1042_PURRING" when PrintReminder is set.
    PrintTitle = QStringLiteral("F") + InvoiceRowText("ordernumber");
    if (PrintReminder)
        PrintTitle += QStringLiteral("_PURRING");
    InvoiceTitle = OrderHeaderCombo->currentText();
    PrintLayoutProc = PrintInvoice;
    PrintForceLandscape = false;
    // A price lock of "1" turns item prices off in the print; any other value prints them.
    PrintPriceLocked = InvoiceRowText("pricelock") == QLatin1String("1");
    PrintItemPrice = !PrintPriceLocked;
    // A reminder's fees are those of the invoice as its print starts, however often the
    // preview draws it and whenever the reminder is stored.
    HoldReminderFigures();
    m_printed = true;
    previewOrPrint();
    close();
}

TInvoicePrintForm *EnsureInvoicePrintForm()
{
    if (!InvoicePrintForm) {
        InvoicePrintForm = new TInvoicePrintForm;
        // The window has no parent, so it is deleted here at quit and the global reset with it.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete InvoicePrintForm;
            InvoicePrintForm = nullptr;
        });
    }
    return InvoicePrintForm;
}
