#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class DatasetModel;
class QLineEdit;
class QTableView;

// "Bytt bruker": picks a user of UserTable (under the filter in force) and changes to that
// user.
class TSelectUserForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TSelectUserForm(QWidget *parent = nullptr);

    CaptionPanel *MainPanel = nullptr;
    QWidget *SearchPanel = nullptr;
    QLineEdit *SearchEdit = nullptr;
    QTableView *Grid = nullptr;

    bool userChosen() const { return m_chosen; }
    void SearchEditChange(const QString &text);
    void GridDblClick();

protected:
    void formShow() override;

private:
    DatasetModel *m_model = nullptr;
    bool m_chosen = false;
};

// The change of user from UserTable's current row: a user without "A" on "users" gives the
// row's password ("Passord for <navn>:"), tried on a connection of its own; false when it
// was refused or not given (nothing changed then).
bool ChangeUserFromCurrentRow();
// Shows the picker modally; true when a user was chosen.
bool RunSelectUser();
// Makes the picker the status strip's and the lists' change of user.
void InstallSelectUser();
