#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class Dataset;
class DatasetModel;
class QLineEdit;
class QTableView;

// "Bytt bruker": picks a user of the users the user table's filter names (the group's) and
// changes to that user. It lists their names as the log-on reads the user's own row, so that
// every user can change user, also one without the right on users.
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
    // The users listed: id, realname and username of each.
    Dataset *names() const { return m_names; }
    void SearchEditChange(const QString &text);
    void GridDblClick();

protected:
    void formShow() override;

private:
    Dataset *m_names = nullptr;
    DatasetModel *m_model = nullptr;
    bool m_chosen = false;
};

// The change of user to a user (id, full name, user name): a user without "A" on "users"
// gives that user's password ("Passord for <navn>:"), tried on a connection of its own; false
// when it was refused or not given (nothing changed then).
bool ChangeToChosenUser(int id, const QString &realName, const QString &userName);
// ChangeToChosenUser from UserTable's current row (the employee list).
bool ChangeUserFromCurrentRow();
// Shows the picker modally; true when a user was chosen.
bool RunSelectUser();
// Makes the picker the status strip's and the lists' change of user.
void InstallSelectUser();
