/*
 * Declares the card window for one contact of ContactQuery, with edits for name, e-mail, home
 * e-mail and homepage, a company lookup with a clear button, and the functions that create the
 * single instance and show it.
 */
#pragma once

#include "registers/ui/RegisterWindows.h"

class DbEdit;
class DbLookupCombo;
class QToolButton;

// "Kontaktinformasjon": one contact of ContactQuery.
class TContactDataForm : public TRegisterCardForm
{
    Q_OBJECT
public:
    explicit TContactDataForm(QWidget *parent = nullptr);
    ~TContactDataForm() override;

    DbEdit *NameEdit = nullptr;
    DbEdit *EmailEdit = nullptr;
    DbEdit *HomeEmailEdit = nullptr;
    DbEdit *HomepageEdit = nullptr;
    DbLookupCombo *CompanyCombo = nullptr;
    QToolButton *CompanyClearButton = nullptr;

    void CompanyClearClick();
    void Image4Click();
    void runPanelCommand(int number);
    // Public entry that runs the protected formShow(), so code outside the class can trigger it.
    void FormShow() { formShow(); }

protected:
    void formShow() override;
    void formClose() override;
    void updateCaption() override;

private:
    void buildFields();
};

extern TContactDataForm *ContactDataForm;
TContactDataForm *EnsureContactDataForm();
// Shows the card on ContactQuery's current row.
void ShowContactDataForm();
