#pragma once

#include "printing/ui/OrderPrintWindow.h"

#include <QStringList>

class CaptionPanel;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QToolButton;
class QVBoxLayout;
class TIPFrame;
class TPrinterFrame;

// "Ordreutskrift": the current order in one of its headings.
class TOrderPrintForm : public TOrderPrintWindow
{
    Q_OBJECT
public:
    explicit TOrderPrintForm(QWidget *parent = nullptr);
    ~TOrderPrintForm() override;
    void BitBtn1Click() override;

    QComboBox *OrderHeaderCombo = nullptr;

protected:
    void formShow() override;
};

// "Ordrelevering": the packing slip or pick list of the current order, of all lines or of
// those sharing the chosen line's section, colour or pallet, or of the chosen line alone.
class TOrderDeliveryPrintForm : public TOrderPrintWindow
{
    Q_OBJECT
public:
    explicit TOrderDeliveryPrintForm(QWidget *parent = nullptr);
    ~TOrderDeliveryPrintForm() override;
    void BitBtn1Click() override;
    // The checked line choice, 0 to 4.
    int lineChoice() const;

    QComboBox *OrderHeaderCombo = nullptr;
    QRadioButton *RadioButton1 = nullptr;
    QRadioButton *RadioButton2 = nullptr;
    QRadioButton *RadioButton3 = nullptr;
    QRadioButton *RadioButton4 = nullptr;
    QRadioButton *RadioButton5 = nullptr;
    QCheckBox *cPall = nullptr;

protected:
    void formShow() override;
};

// "Ordreliste": the listed orders as an order list (with or without totals) or a production
// list; the order resource plan keeps its options here.
class TOrderListPrintForm : public TOrderPrintWindow
{
    Q_OBJECT
public:
    explicit TOrderListPrintForm(QWidget *parent = nullptr);
    ~TOrderListPrintForm() override;
    void BitBtn1Click() override;
    void DateButtonClick();
    // The order list's "Resursplan": the resource plan with the stored options, at once,
    // without showing the window.
    void PrintResourcePlanNow();

    QComboBox *OrderCombo = nullptr;
    QFrame *ORP_Panel = nullptr;
    QLineEdit *StartDate = nullptr;
    QToolButton *DateButton = nullptr;
    QCheckBox *Persons = nullptr;
    QCheckBox *OrderText = nullptr;
    QCheckBox *Asset = nullptr;
    QCheckBox *PO = nullptr;
    QCheckBox *ProgressBar = nullptr;
    QCheckBox *Solid = nullptr;
    QCheckBox *Calendar = nullptr;
    QCheckBox *AutoCalendar = nullptr;
    QCheckBox *HideBlanks = nullptr;

protected:
    void formShow() override;
    void formClose() override;

private:
    void storePlanOptions();
    void loadPlanOptions();
    void printChosen();
};

extern TOrderPrintForm *OrderPrintForm;
extern TOrderDeliveryPrintForm *OrderDeliveryPrintForm;
extern TOrderListPrintForm *OrderListPrintForm;
TOrderPrintForm *EnsureOrderPrintForm();
TOrderDeliveryPrintForm *EnsureOrderDeliveryPrintForm();
TOrderListPrintForm *EnsureOrderListPrintForm();

// The order card's "Ordreutskrift": the order print window, modally.
void ShowOrderPrint();
// The order card's "Pakkseddel" (heading 0) and "Plukkliste" (heading 1).
void ShowOrderDeliveryPrint(int heading);
// The order list's "Utskrift av listen".
void ShowOrderListPrint();
