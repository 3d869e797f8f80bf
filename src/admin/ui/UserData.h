#pragma once

#include "registers/ui/RegisterWindows.h"

class DbEdit;

// "Personaldata": the employee card on UserTable's current row.
class TUserDataForm : public TRegisterCardForm
{
    Q_OBJECT
public:
    explicit TUserDataForm(QWidget *parent = nullptr);
    ~TUserDataForm() override;

    DbEdit *EmailEdit = nullptr;
    DbEdit *HomepageEdit = nullptr;

    void Image1Click();

protected:
    void formShow() override;
    void formClose() override;
    void updateCaption() override;

private:
    void buildFields();
};

extern TUserDataForm *UserDataForm;
// Modal: shown, then freed. Otherwise shown and kept.
void ShowUserData(bool modal);
// Closes and frees the card when it exists.
void CloseUserData();
