#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class QTableView;

// "Grupper": the rows of table groups, edited in the grid.
class TGroupForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TGroupForm(QWidget *parent = nullptr);

    CaptionPanel *MainPanel = nullptr;
    QTableView *Grid = nullptr;

    void Image1Click();

protected:
    void formShow() override;
    void formClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

// Shows the group window modally and frees it.
void ShowGroups();
