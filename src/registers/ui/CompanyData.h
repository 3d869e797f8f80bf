#pragma once

#include "core/CountryUnit.h"
#include "registers/ui/RegisterWindows.h"

class Dataset;
class DbCheckBox;
class DbComboBox;
class DbEdit;
class DbLookupCombo;
class DbMemo;
class QLabel;
class QToolButton;

// "Firmadata": one company of CompanyTable, with its contacts and folder.
class TCompanyDataForm : public TRegisterCardForm
{
    Q_OBJECT
public:
    explicit TCompanyDataForm(QWidget *parent = nullptr);
    ~TCompanyDataForm() override;

    DbEdit *NameEdit = nullptr;
    DbEdit *EmailEdit = nullptr;
    DbEdit *HomepageEdit = nullptr;
    DbLookupCombo *DefaultContactCombo = nullptr;
    DbEdit *CountryEdit = nullptr;
    QLabel *CountryLabel = nullptr;
    DbComboBox *BranchCombo = nullptr;
    DbEdit *FolderEdit = nullptr;
    QToolButton *DefaultContactButton = nullptr;
    QToolButton *AdminButton = nullptr;

    // The contact list of the company ("Kontakter for ..."); refused for a company not saved.
    void Kontakter1Click();
    // The contact card on the company's default contact, else on the first of its contacts,
    // else on a new contact of the company.
    void DefaultContactButtonClick();
    void HomepageButtonClick();
    void EmailButtonClick();
    void OpenLocalFolderClick();
    void OpenFolderInBrowserClick();
    void InsertFolderClick();
    void CountryCodeChange();
    void refreshCountryLabel(CountryDownload download);
    void FormShow() { formShow(); }
    void Admin1Click();
    void Image4Click();
    void runPanelCommand(int number);

    // The "Kontakt:" list with the rest: read again for the user now, or for the rows a
    // restore put in.
    void rightsChanged() override;

protected:
    void formShow() override;
    void formClose() override;
    void updateCaption() override;

private:
    void buildFields();
    void fillBranches();
    // The contacts of the company shown, for the "Kontakt:" list: read when the card shows
    // another company and when a contact is saved or deleted.
    void readContacts();
    // A company being added has no contacts yet: says so, and false.
    bool companySaved();

    Dataset *m_contacts = nullptr;
    int m_contactsOf = -1;
};

extern TCompanyDataForm *CompanyDataForm;
TCompanyDataForm *EnsureCompanyDataForm();
// Shows the card on CompanyTable's current row.
void ShowCompanyDataForm();
// The links pop-up of the current company.
void ShowCompanyLinks(QWidget *owner);
