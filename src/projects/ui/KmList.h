#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class DatasetModel;
class QTableView;

// "Kilometerliste": the trips of table km, edited in the grid. The data module works out "Km"
// from the two readings when a row is posted.
class TKmListForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TKmListForm(QWidget *parent = nullptr);
    ~TKmListForm() override;

    CaptionPanel *MainPanel = nullptr;
    QTableView *DBGrid1 = nullptr;
    DatasetModel *model() const { return m_model; }

    void MenuButtonClick();

protected:
    void formShow() override;
    void formClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    DatasetModel *m_model = nullptr;
};

extern TKmListForm *KmListForm;
TKmListForm *EnsureKmListForm();
void ShowKmList();
