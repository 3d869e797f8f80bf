#pragma once

#include "core/ui/BvWindow.h"

class QComboBox;

// "Utskrift dokument": this document, every listed one, or the list itself.
class TDocumentPrintForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TDocumentPrintForm(QWidget *parent = nullptr);

    QComboBox *PrintCombo = nullptr; // "Utskrift:"

    void PrintButtonClick();

protected:
    void formShow() override;
    void formClose() override;
};

// Modal.
void ShowDocumentPrint();
