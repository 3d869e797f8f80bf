#pragma once

#include "registers/ui/RegisterWindows.h"

class QButtonGroup;
class QComboBox;
class QLabel;
class DbEdit;

// "Dokumentdata": the current row of DocumentQuery, its links, type and file.
class TDocumentDataForm : public TRegisterCardForm
{
    Q_OBJECT
public:
    explicit TDocumentDataForm(QWidget *parent = nullptr);
    ~TDocumentDataForm() override;

    QLabel *LabelFolder = nullptr; // "Mappe:", or "Passord:" while the data is in the database
    DbEdit *FolderEdit = nullptr;
    DbEdit *NameEdit = nullptr;
    QButtonGroup *TypeGroup = nullptr;
    QComboBox *LanguageCombo = nullptr;
    QTimer *AutoDocumentTimer = nullptr; // the watched folder's

    void Lagre1Click() override;
    void Avbryt1Click() override;
    // One run of the folder watch; a missing folder stops the timer until the next start.
    void AutoDocumentTimerTimer();
    // The "..." by "Filnavn:": a file read into the row.
    void loadFile(const QString &path);
    void LoadButtonClick();
    void SaveButtonClick();
    void refreshFromRow();

protected:
    void formShow() override;
    void formClose() override;

private:
    void buildFields();
};

extern TDocumentDataForm *DocumentDataForm;
TDocumentDataForm *EnsureDocumentDataForm();
// Starts the folder watch when one is set up (at start-up): it is the card's timer, so the card
// is created then; otherwise not until it is first asked for.
void StartDocumentFolderWatch();
// "Skann dokumentmappen for nye filer": one run now, also after the card's cancel.
void ScanDocumentFolderNow();
// The card on the current document (modal when asked).
void ShowDocumentCard(bool modal);
// "Lagre dokument til disk": the stored bytes into a file the user names.
void SaveCurrentDocumentToDisk(QWidget *owner);
