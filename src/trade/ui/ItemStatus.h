#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class DatasetModel;
class QLabel;
class QTableView;

// "Lagerstatus": each line of the open document with the stock of its product at every
// stock location.
class TItemStatusForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TItemStatusForm(QWidget *parent = nullptr);
    ~TItemStatusForm() override;

    CaptionPanel *MainPanel = nullptr;
    QTableView *DBGrid1 = nullptr;
    DatasetModel *model() const { return m_model; }
    // Replaces the query's SQL and column titles and opens it; false when it could not be read.
    bool openStock();
    void Image3Click();
    // The stock read again under the new user's rights (a change of user closed it).
    void rightsChanged() override;

protected:
    void formShow() override;
    void formClose() override;

private:
    DatasetModel *m_model = nullptr;
};

extern TItemStatusForm *ItemStatusForm;
TItemStatusForm *EnsureItemStatusForm();
// "Vis lagerstatus" of the item toolbar.
void ShowItemStock();
