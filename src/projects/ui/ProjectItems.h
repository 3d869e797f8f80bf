#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class Dataset;
class QComboBox;
class QSplitter;
class TradeListGrid;

// "Vareforbruk": what a project or part consumed per product, in all its lines and in its
// purchases, orders and withdrawals; the four grids stand on the same product.
class TProjectItemsForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TProjectItemsForm(QWidget *parent = nullptr);
    ~TProjectItemsForm() override;

    CaptionPanel *MainPanel = nullptr;
    QComboBox *ComboBox1 = nullptr; // "Alle varer", "Leverte varer", "Varer i rest"
    TradeListGrid *AllGrid = nullptr; // "Vareliste"
    TradeListGrid *POGrid = nullptr; // "Innkjøp"
    TradeListGrid *OrderGrid = nullptr; // "Ordre"
    TradeListGrid *StockGrid = nullptr; // "Lageruttak"
    QSplitter *Panel1 = nullptr; // the left panel's width
    QSplitter *RightPanel = nullptr; // the heights of the purchase and order grids

    // " and subprojectid=<S>" while opened for a part, else empty.
    QString PartCondition;
    int PartId = 0;
    int ActiveGrid = 0; // 1 purchases, 2 orders, 3 all lines, 4 withdrawals, 0 none
    int SavedProjectId = 0;

    // The four queries built and opened for the combo's column.
    void UpdateButtonClick();
    // The other grids follow the product of the grid with the focus.
    void SelectProduct(TradeListGrid *from);
    // The item transactions of the grid's product.
    void ShowTransactions(TradeListGrid *from);
    Dataset *query(int grid) const; // 1 to 4 as ActiveGrid
    // Read again for the user now (or for the lines a restore put in); nothing without the
    // read right on the item lines.
    void rightsChanged() override;

protected:
    void formShow() override;
    void formClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QList<TradeListGrid *> grids() const;
    Dataset *m_queries[4] = {};
};

extern TProjectItemsForm *ProjectItemsForm;
TProjectItemsForm *EnsureProjectItemsForm();
// Shows the window with its heading, for a part when partId is above 0.
void ShowProjectItemsForm(const QString &heading, int partId);
