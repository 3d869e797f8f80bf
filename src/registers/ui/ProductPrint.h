#pragma once

#include "printing/ui/OrderPrintWindow.h"

class QLineEdit;
class QLabel;

// "Utskrift vareliste": the listed products as a price list, cost list, stock list, stock
// value list or barcode list.
class TProductPrintForm : public TOrderPrintWindow
{
    Q_OBJECT
public:
    explicit TProductPrintForm(QWidget *parent = nullptr);
    ~TProductPrintForm() override;
    void BitBtn1Click() override;

    QComboBox *PrintModeCombo = nullptr; // "Utskrift av:"
    QCheckBox *BarcodeBox = nullptr;
    QCheckBox *EanBox = nullptr;
    QCheckBox *DoubleFeedBox = nullptr;
    QCheckBox *FromStartBox = nullptr;
    QCheckBox *SeparatorBox = nullptr;
    QCheckBox *ProductLineBox = nullptr;

protected:
    void formShow() override;
};

// "Etikett": labels of the current product, or of every listed product, on the label printer.
class TProductLabelPrintForm : public TOrderPrintWindow
{
    Q_OBJECT
public:
    explicit TProductLabelPrintForm(QWidget *parent = nullptr);
    ~TProductLabelPrintForm() override;
    void BitBtn1Click() override;

    QLineEdit *MarginTopEdit = nullptr;
    QLineEdit *MarginLeftEdit = nullptr;
    QLineEdit *PosLeftEdit = nullptr; // hidden
    QLineEdit *PosRightEdit = nullptr; // hidden
    QLineEdit *PosTopEdit = nullptr; // hidden
    QCheckBox *BarcodeBox = nullptr;
    QCheckBox *EanBox = nullptr;
    QCheckBox *ProductCodeBox = nullptr;
    QCheckBox *ProductTextBox = nullptr;
    QCheckBox *ExtraTextBox = nullptr;
    QCheckBox *ProductGroupBox = nullptr;
    QCheckBox *PriceBox = nullptr;
    QLineEdit *BarcodeHeightEdit = nullptr;
    QLineEdit *BarcodeWidthEdit = nullptr;
    QLineEdit *FontSizeEdit = nullptr;
    QComboBox *PrinterCombo = nullptr;
    QCheckBox *DirectBox = nullptr;
    QLineEdit *CopiesEdit = nullptr;
    QCheckBox *SelectionBox = nullptr; // "Skriv ut utvalget"

    // Steps of "Skriv ut" that the close button runs too: every option stored and set.
    void storeOptions();

protected:
    void formShow() override;
    void formClose() override;

private:
    bool m_printing = false;
};

extern TProductPrintForm *ProductPrintForm;
extern TProductLabelPrintForm *ProductLabelPrintForm;
void ShowProductPrintForm();
void ShowProductLabelPrintForm();
