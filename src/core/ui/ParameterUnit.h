#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class DataSource;
class DatasetModel;
class DbNavigator;
class QLabel;
class QTableView;

// The editor of the server-kept settings: the central parameter table of this business in
// a grid, with a navigator, the side command panel (search, all rows, close) and the filter
// in force shown below.
class TParameterForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TParameterForm(QWidget *parent = nullptr);
    ~TParameterForm() override;

    CaptionPanel *captionPanel() const { return m_caption; }
    QTableView *grid() const { return m_grid; }
    DbNavigator *navigator() const { return m_navigator; }
    QLabel *SqlPanel() const { return m_sqlPanel; }
    DatasetModel *model() const { return m_model; }

    // The side command panel's commands: 3 search with a question, 9 close, 31 all rows.
    void runCommand(int command);
    // The search: asks for the text, or takes it from the setting "LastInputStr"; an empty
    // text does nothing.
    void Search(bool ask);
    void ShowAllRows();
    void GridTitleClick(int column);
    void CaptionLabelClick();

protected:
    void formShow() override;
    void formClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // The parameters are the user administrator's: after "Bytt bruker" to a user without the
    // right the editor closes (its grid edits without a command to ask at).
    void rightsChanged() override;

private:
    void MenuButtonClick();
    void setFilter(const QString &filter);
    void showCurrentRow();

    CaptionPanel *m_caption;
    DbNavigator *m_navigator;
    QTableView *m_grid;
    QLabel *m_sqlPanel;
    DataSource *m_source;
    DatasetModel *m_model;
    bool m_syncing = false;
};

extern TParameterForm *ParameterForm;

// Shows the editor (not modally), making it on first use.
void ShowParameterForm();
