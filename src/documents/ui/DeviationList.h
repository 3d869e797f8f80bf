#pragma once

#include "trade/ui/TradeList.h"

class CaptionPanel;
class QFrame;
class QLineEdit;

// "Avvik og RUH": the rows of DeviationTable under the filter its opener set or the one chosen
// in its filter list, with a search in the texts. It makes, opens and deletes deviations and
// opens the statistics window.
class TDeviationListForm : public TTradeListWindow
{
    Q_OBJECT
public:
    explicit TDeviationListForm(QWidget *parent = nullptr);
    ~TDeviationListForm() override;

    CaptionPanel *MainPanel = nullptr;
    QFrame *FilterPanel = nullptr;
    QLineEdit *Edit1 = nullptr; // the search of "Filter ..."
    TradeListGrid *DeviationGrid = nullptr;

    void ComboBox1CloseUp() override;
    void Edit1Change(const QString &text);
    void Ny1Click();
    void Rediger1Click();
    void Slett1Click();
    void Summer1Click();
    void Image6Click(); // the side command panel
    void runPanelCommand(int number);

protected:
    void formShow() override;
    void formClose() override;

private:
    void buildPopupMenu();
};

extern TDeviationListForm *DeviationListForm;
TDeviationListForm *EnsureDeviationListForm();
// Shows the list with the filter as it stands.
void ShowDeviationList();
// DeviationTable filtered as given (an opener's link condition), then the list shown.
void ShowDeviationListFiltered(const QString &filter);
