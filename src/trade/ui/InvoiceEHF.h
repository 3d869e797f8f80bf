#pragma once

#include <QDialog>

class QPlainTextEdit;
class QPushButton;

// "Elektronisk HandelsFormat, EHF": each press of "Lag EHF-faktura" appends the EHF document
// of the invoice InvoiceTable stands on to Memo, or shows why it cannot be made.
class TInvoiceEHFform : public QDialog
{
    Q_OBJECT
public:
    explicit TInvoiceEHFform(QWidget *parent = nullptr);
    ~TInvoiceEHFform() override;

    void Button1Click();

    QPushButton *Button1 = nullptr; // "Lag EHF-faktura"
    QPlainTextEdit *Memo = nullptr;
};

extern TInvoiceEHFform *InvoiceEHFform;
TInvoiceEHFform *EnsureInvoiceEHFform();
// Shows the window of the invoice card's command 104.
void ShowInvoiceEHF();
