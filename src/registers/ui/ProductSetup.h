#pragma once

#include "core/ui/BvWindow.h"

#include <QFrame>
#include <QList>

class CaptionPanel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QWidget;

// "Innstillinger vareregister": the product register's switches, stored on close.
class TProductSetupForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TProductSetupForm(QWidget *parent = nullptr);
    ~TProductSetupForm() override;

    CaptionPanel *MainPanel = nullptr;
    QCheckBox *KroneAvrunding = nullptr;
    QCheckBox *Krone4Avrunding = nullptr;
    QCheckBox *OpenProductsEmpty = nullptr;
    QCheckBox *UseProductCode = nullptr;
    QWidget *CodeTextPanel = nullptr;
    QList<QLineEdit *> CodeTextEdits;

protected:
    void formShow() override;
    void formClose() override;
};

// The six extra product codes and the standard as search fields of the product lists.
class TProductCodeFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TProductCodeFrame(QWidget *parent = nullptr);

    QList<QLabel *> Codes; // Code1 ... Code6
    QLabel *StandardLabel = nullptr;
    QList<QLineEdit *> Data; // Data1 ... Data6
    QLineEdit *Standard = nullptr;

    // Labels from "ProductCodeText1" ... "ProductCodeText6".
    void LoadProductCodeCaptions();
    // Edits from "ProductCodeData1" ... "ProductCodeData6" and "ProductStandard".
    void LoadProductCodes();
    void SaveProductCodes();
};

extern TProductSetupForm *ProductSetupForm;
TProductSetupForm *EnsureProductSetupForm();
// Modal; the lists re-run their settings-dependent steps when it returns.
void ShowProductSetupForm();
