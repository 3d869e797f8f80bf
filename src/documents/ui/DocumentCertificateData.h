#pragma once

#include "core/ui/BvWindow.h"

class QLabel;
class QLineEdit;

// The certificate tags of the current document: product, serial and certificate number,
// date and code.
class TDocumentCertificateDataForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TDocumentCertificateDataForm(bool fromPurchase, QWidget *parent = nullptr);

    QLabel *SubjectLabel = nullptr;
    QLineEdit *ManEdit = nullptr; // "Produktnummer:"
    QLineEdit *SerEdit = nullptr; // "Serienummer:"
    QLineEdit *CidEdit = nullptr; // "Sertifikatnummer:"
    QLineEdit *DatEdit = nullptr; // "Dato:"
    QLineEdit *CodEdit = nullptr; // "Kode:"

    // "Lagre i dokument": false (the message shown) when a value holds a bracket.
    bool SaveButtonClick();

protected:
    void formShow() override;

private:
    bool m_fromPurchase;
};

// Shown modally, then freed.
void ShowDocumentCertificateData(bool fromPurchase);
