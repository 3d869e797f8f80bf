#pragma once

#include "trade/ui/TradeList.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QWidget;
class TPrinterFrame;

// "Utstyr": AssetTable by status, service, priority, type, user and number structure
// (locations, systems, components), searched in its texts; components stand indented under
// their system while the list is ordered by number.
class TAssetListForm : public TTradeListWindow
{
    Q_OBJECT
public:
    explicit TAssetListForm(QWidget *parent = nullptr);
    ~TAssetListForm() override;

    CaptionPanel *MainPanel = nullptr;
    QFrame *FilterPanel = nullptr;
    QLineEdit *Edit1 = nullptr; // the search field of "Filter ...."
    TradeListGrid *AssetGrid = nullptr;

    void ComboBox1CloseUp() override;
    void applyFilter(int position);
    // The search with a text; an empty one changes nothing.
    void search(const QString &text);
    void Edit1Change(const QString &text);
    void FiltrerEtterClick();
    void searchLastInput();
    void VisUndernivaClick();
    void Ny1Click();
    void Rediger1Click();
    void Slett1Click();
    void UtskriftClick();
    void Image6Click();
    void runPanelCommand(int number);

protected:
    void formShow() override;
    void formClose() override;

private:
    void buildPopupMenu();
};

extern TAssetListForm *AssetListForm;
TAssetListForm *EnsureAssetListForm();
// The main window's "Utstyr".
void ShowAssetList();
// The main window's "Utstyr": the rows of the filter its list shows, not the one supplier's
// equipment the company list last asked for.
void ShowAssetListFromMain();
// The list showing the equipment of a filter (a project's, a part's, a supplier's).
void ShowAssetListFiltered(const QString &filter);
// "Tilknytninger" of AssetTable's current row.
void ShowAssetLinks(QWidget *owner);

// "Utstyrutskrift": the equipment list or the equipment resource plan, with its options.
class TAssetListPrintForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TAssetListPrintForm(QWidget *parent = nullptr);
    ~TAssetListPrintForm() override;

    CaptionPanel *MainPanel = nullptr;
    QRadioButton *ListChoice = nullptr; // "Utstyrsliste"
    QRadioButton *PlanChoice = nullptr; // "Utstyr resursplan"
    QWidget *PlanPanel = nullptr;
    QLineEdit *StartDateEdit = nullptr;
    QCheckBox *PreviewCheck = nullptr; // "Forhåndsvisning"
    TPrinterFrame *PrinterFrame1 = nullptr;
    QPushButton *PrintButton = nullptr;
    QList<QCheckBox *> options() const;

    void PrintButtonClick();
    void StartDateButtonClick();

protected:
    void formShow() override;
    void formClose() override;

private:
    void storeOptions();
    void choiceChanged();

    QList<std::pair<QCheckBox *, QString>> m_options;
};

extern TAssetListPrintForm *AssetListPrintForm;
TAssetListPrintForm *EnsureAssetListPrintForm();
