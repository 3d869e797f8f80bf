#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class QFrame;
class QPushButton;
class TItemsButtonsFram;
class TItemsGrid;
class TradeListGrid;

// "Vareuttak på prosjekt": the withdrawal lines of a project or part, typed through the
// item-line toolbar and menu, delivered from stock when the grid is left or the window closes,
// and moved onto an order. While it shows, new item lines take its project and part.
class TItemsProjectForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TItemsProjectForm(QWidget *parent = nullptr);
    ~TItemsProjectForm() override;

    CaptionPanel *MainPanel = nullptr;
    QFrame *LeftPanel = nullptr;
    TradeListGrid *ProjectGrid = nullptr;
    TradeListGrid *PartGrid = nullptr;
    QFrame *OrderPanel = nullptr;
    QPushButton *OrderButton = nullptr; // "Overfør til ordre"
    TradeListGrid *OrderGrid = nullptr;
    TItemsButtonsFram *ItemsButtonsFram1 = nullptr;
    TItemsGrid *ItemsGrid = nullptr;

    void ProjectClick();
    void PartClick();
    void OrderClick();
    void CaptionDoubleClick();
    void OrderButtonClick();
    // DeliverItems for the lines shown.
    void deliverShownLines();

    // The order picture and grid go with the administrator's right on the lines.
    void rightsChanged() override;

protected:
    void formShow() override;
    void formClose() override;

private:
    void reopen(const QString &where);

    // The CurrentProjectId and CurrentSubProjectId the window set.
    int m_projectIdSet = 0;
    int m_partIdSet = 0;
};

extern TItemsProjectForm *ItemsProjectForm;
TItemsProjectForm *EnsureItemsProjectForm();
// The main window's "Vareuttak".
void ShowItemsProjectForm();
// The cash register closes the window when it opens.
void CloseItemsProjectForm();
