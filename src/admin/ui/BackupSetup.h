#pragma once

#include "admin/ui/SettingsWindow.h"

class QCheckBox;
class QLineEdit;

// The backup folders and the switch of the command file.
class TBackupOppsettForm : public TSettingsWindow
{
    Q_OBJECT
public:
    explicit TBackupOppsettForm(QWidget *parent = nullptr);
    ~TBackupOppsettForm() override;

    QLineEdit *PluventoFolder;
    QLineEdit *WindowsFolder;
    QCheckBox *GenBAT;

protected:
    void loadKeys() override;
    void saveKeys() override;
};

extern TBackupOppsettForm *BackupOppsettForm;
// Offered on the database tools page; modal.
void ShowBackupSetup();
