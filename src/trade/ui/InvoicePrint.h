#pragma once

#include "trade/ui/OrderPrint.h"

class QComboBox;

// "Fakturautskrift": the current invoice in one of its headings (a reminder as well), shown
// modally by the invoice card. printed() tells whether it closed through "Skriv ut".
class TInvoicePrintForm : public TOrderPrintWindow
{
    Q_OBJECT
public:
    explicit TInvoicePrintForm(QWidget *parent = nullptr);
    ~TInvoicePrintForm() override;
    void BitBtn1Click() override;
    bool printed() const { return m_printed; }

    QComboBox *OrderHeaderCombo = nullptr;

protected:
    void formShow() override;

private:
    bool m_printed = false;
};

extern TInvoicePrintForm *InvoicePrintForm;
TInvoicePrintForm *EnsureInvoicePrintForm();
