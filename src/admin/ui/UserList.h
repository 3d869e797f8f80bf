#pragma once

#include "registers/ui/RegisterWindows.h"

class QComboBox;

// "Personal": the employees of UserTable, their filters and search, and the way to their
// card, rights, groups and the change of user.
class CountAfterPaint;

class TUserListForm : public TRegisterListForm
{
    Q_OBJECT
public:
    explicit TUserListForm(QWidget *parent = nullptr);
    ~TUserListForm() override;

    QComboBox *ComboBox1 = nullptr; // "Alle", "Filter ...", "Aktive", ...
    QLineEdit *SearchEdit = nullptr;

    void setFilter(const QString &filter);
    void ComboBox1CloseUp(int index);
    // The search edit's text, or from the side panel "LastInputStr".
    void Sketter1Click(bool fromPanel = false);
    void Brukertilgang1Click();
    void ByttBruker1Click();
    void Image1Click();
    void runPanelCommand(int number);
    void GridTitleClick(int column);
    void updateCount();

protected:
    void formShow() override;
    void formClose() override;
    void openCard() override;

private:
    void buildPopupMenu();
    void updatePopupEntries();
    CountAfterPaint *m_counter = nullptr;
};

extern TUserListForm *UserListForm;
// Modal: shown, then freed. Otherwise shown and kept.
void ShowUserList(bool modal);
