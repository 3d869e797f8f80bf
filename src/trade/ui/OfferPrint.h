#pragma once

#include "trade/OfferData.h"
#include "trade/ui/OrderPrint.h"

class QPlainTextEdit;

// "Utskrift av tilbud": the current offer under a heading, with or without the standard text
// of "OfferStandardText.txt", which the window shows for editing and writes back on close.
class TOfferPrintForm : public TOrderPrintWindow
{
    Q_OBJECT
public:
    explicit TOfferPrintForm(QWidget *parent = nullptr);
    ~TOfferPrintForm() override;
    void BitBtn1Click() override;

    QComboBox *OfferHeaderCombo = nullptr;
    QCheckBox *AddOfferText = nullptr;
    QPlainTextEdit *OfferStandardMemo = nullptr;

protected:
    void formShow() override;
    void formClose() override;

private:
    OfferStandardTextFile m_file;
};

extern TOfferPrintForm *OfferPrintForm;
TOfferPrintForm *EnsureOfferPrintForm();
// The offer card's "Utskrift": the print window, not modal.
void ShowOfferPrint();
