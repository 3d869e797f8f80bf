#pragma once

#include "registers/ui/RegisterWindows.h"

// "Sertifikatdata": one certificate of CertificateTable, with the picture of its file.
class TCertificateDataForm : public TRegisterCardForm
{
    Q_OBJECT
public:
    explicit TCertificateDataForm(QWidget *parent = nullptr);
    ~TCertificateDataForm() override;

    DbEdit *PictureEdit = nullptr;
    QLabel *PictureImage = nullptr;

    // "..." beside "Bildefil:": the chosen file's path into "picture", shown at once.
    void PictureFileChosen(const QString &path);
    // The picture file of the row (nothing when it is missing or no picture).
    void ShowPicture();
    void Image4Click();

protected:
    void formShow() override;
    void formClose() override;
    void updateCaption() override;
};

extern TCertificateDataForm *CertificateDataForm;
TCertificateDataForm *EnsureCertificateDataForm();
void ShowCertificateDataForm();
