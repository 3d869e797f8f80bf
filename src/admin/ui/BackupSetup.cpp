/*
 * Edits the two backup target folders and the switch for generating a command file, in a settings
 * window whose loadKeys and saveKeys move the values to and from the settings store. The folders
 * live in the FOLDERS section and the switch in the default section. One instance is kept in a
 * global pointer, which ShowBackupSetup reuses and the destructor clears.
 */
#include "admin/ui/BackupSetup.h"

#include "core/SettingsStore.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QLineEdit>

// The one open instance, or null; ShowBackupSetup creates it on first use.
TBackupOppsettForm *BackupOppsettForm = nullptr;

TBackupOppsettForm::TBackupOppsettForm(QWidget *parent)
    : TSettingsWindow(QStringLiteral("BackupOppsettForm"), QStringLiteral("Oppsett sikkerhetskopi"),
                      QStringLiteral("Oppsett av Sikkerhetskopiering"),
                      QStringLiteral("BackupOppsettForm"), parent)
{
    auto *grid = new QGridLayout;
    PluventoFolder = addFolderRow(grid, 0, QStringLiteral("PluventoFolder"),
                                  QStringLiteral("Pluvento sikkerhetskopi målmappe:"), this);
    WindowsFolder = addFolderRow(grid, 1, QStringLiteral("WindowsFolder"),
                                 QStringLiteral("Windows sikkerhetskopi målmappe:"), this);
    body()->addLayout(grid);
    GenBAT = new QCheckBox(QStringLiteral("Generer kommandofil"), this);
    GenBAT->setObjectName(QStringLiteral("GenBAT"));
    body()->addWidget(GenBAT);
    body()->addStretch(1);
    resize(560, sizeHint().height());
}

TBackupOppsettForm::~TBackupOppsettForm()
{
    // Cleared only when it points at this window, so ShowBackupSetup makes a new window instead of
    // using a deleted one.
    if (BackupOppsettForm == this)
        BackupOppsettForm = nullptr;
}

void TBackupOppsettForm::loadKeys()
{
    RegSetSection(QStringLiteral("FOLDERS"));
    PluventoFolder->setText(RegReadString(QStringLiteral("backup_folder")));
    WindowsFolder->setText(RegReadString(QStringLiteral("windows_backup_folder")));
    // The section is switched back before the switch is read, so GenerateBackupBatFile comes from
    // the default section and not from FOLDERS.
    RegDefaultSection();
    GenBAT->setChecked(RegReadBool(QStringLiteral("GenerateBackupBatFile")));
}

void TBackupOppsettForm::saveKeys()
{
    RegSetSection(QStringLiteral("FOLDERS"));
    RegWriteString(QStringLiteral("backup_folder"), PluventoFolder->text());
    RegWriteString(QStringLiteral("windows_backup_folder"), WindowsFolder->text());
    // The same order as loadKeys, so each key is written to the section it is read from.
    RegDefaultSection();
    RegWriteBool(QStringLiteral("GenerateBackupBatFile"), GenBAT->isChecked());
}

void ShowBackupSetup()
{
    if (!BackupOppsettForm)
        BackupOppsettForm = new TBackupOppsettForm;
    // The same window is shown again on each call and keeps its edits between showings.
    BackupOppsettForm->showModal();
}
