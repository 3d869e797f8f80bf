#include "trade/ui/InvoicePrint.h"

#include "core/DataUnit.h"
#include "core/Felles.h"
#include "core/ui/WindowPlacement.h"
#include "core/zb_reg.h"
#include "platform/Dataset.h"
#include "printing/PrintTrade.h"
#include "printing/PrintUnit.h"
#include "printing/utskrift.h"
#include "trade/ui/ItemsPrintFrame.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

TInvoicePrintForm *InvoicePrintForm = nullptr;

namespace {

Dataset *currentInvoice()
{
    Dataset *invoices = DatabaseModule ? DatabaseModule->InvoiceTable : nullptr;
    return invoices && invoices->isActive() && !invoices->isEmpty() ? invoices : nullptr;
}

QString invoiceField(const char *name)
{
    Dataset *invoices = currentInvoice();
    return invoices ? invoices->fieldByName(QString::fromLatin1(name)).asString() : QString();
}

} // namespace

TInvoicePrintForm::TInvoicePrintForm(QWidget *parent)
    : TOrderPrintWindow(parent, QStringLiteral("InvoicePrintForm"),
                        QStringLiteral("Fakturautskrift"), QStringLiteral("Fakturautskrift"),
                        QStringLiteral("Forhåndvisning"), true)
{
    optionsLayout()->addWidget(new QLabel(QStringLiteral("Fakturaoverskrift:"), this));
    OrderHeaderCombo = new QComboBox(this);
    OrderHeaderCombo->setObjectName(QStringLiteral("OrderHeaderCombo"));
    OrderHeaderCombo->setEditable(true);
    OrderHeaderCombo->setInsertPolicy(QComboBox::NoInsert);
    OrderHeaderCombo->addItems({QStringLiteral("FAKTURA"), QStringLiteral("FAKTURAKOPI"),
                                QStringLiteral("KREDITNOTA"), QStringLiteral("PURRING")});
    OrderHeaderCombo->setCurrentIndex(0);
    optionsLayout()->addWidget(OrderHeaderCombo);
    optionsLayout()->addWidget(PreView);
    optionsLayout()->addWidget(BitBtn1, 0, Qt::AlignLeft);
    optionsLayout()->addStretch(1);
    resize(scaledPixels(640, this), scaledPixels(620, this));
}

TInvoicePrintForm::~TInvoicePrintForm()
{
    if (InvoicePrintForm == this)
        InvoicePrintForm = nullptr;
}

void TInvoicePrintForm::formShow()
{
    showFrame();
    m_printed = false;
    if (invoiceField("status") == QLatin1String("Kreditnota"))
        OrderHeaderCombo->setEditText(QStringLiteral("KREDITNOTA"));
    if (currentInvoice())
        RegWriteBool(QStringLiteral("UseKALK"), invoiceField("object_tag") == QLatin1String("1"));
    IPFrame1->LoadItemPrintOptions(QStringLiteral("-ptl-pp"));
}

void TInvoicePrintForm::BitBtn1Click()
{
    if (!currentInvoice())
        return;
    IPFrame1->SaveItemPrintOptions();
    PrintTotalLine = true;
    PrintTitle = QStringLiteral("F") + invoiceField("ordernumber");
    if (PrintReminder)
        PrintTitle += QStringLiteral("_PURRING");
    InvoiceTitle = OrderHeaderCombo->currentText();
    PrintLayoutProc = PrintInvoice;
    PrintForceLandscape = false;
    PrintPriceLocked = invoiceField("pricelock") == QLatin1String("1");
    PrintItemPrice = !PrintPriceLocked;
    m_printed = true;
    previewOrPrint();
    close();
}

TInvoicePrintForm *EnsureInvoicePrintForm()
{
    if (!InvoicePrintForm) {
        InvoicePrintForm = new TInvoicePrintForm;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete InvoicePrintForm;
            InvoicePrintForm = nullptr;
        });
    }
    return InvoicePrintForm;
}
