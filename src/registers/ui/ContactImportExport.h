#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class QCheckBox;
class QComboBox;
class QProgressBar;
class QPushButton;

// "Eksporter og Importer Kontakter": the contacts of the contact list out as vCard or Opera
// Hotlist, vCard files in.
class TContactImportExportForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TContactImportExportForm(QWidget *parent = nullptr);
    ~TContactImportExportForm() override;

    CaptionPanel *MainPanel = nullptr;
    QComboBox *FileFormat = nullptr;
    QPushButton *ExportButton = nullptr;
    QPushButton *BitBtn1 = nullptr; // "Importer"
    QCheckBox *CreateCompany = nullptr;
    QProgressBar *ProgressBar = nullptr;

    // With a path the dialogs are skipped (tests); otherwise the user chooses the file.
    void ExportButtonClick(const QString &path = QString());
    void BitBtn1Click(const QString &path = QString());

protected:
    void formShow() override;
    void formClose() override;

private:
    void step(int done, int total, const QString &name);
};

extern TContactImportExportForm *ContactImportExportForm;
TContactImportExportForm *EnsureContactImportExportForm();
void ShowContactImportExportForm();
