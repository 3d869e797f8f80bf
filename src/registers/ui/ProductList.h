#pragma once

#include "registers/ui/RegisterWindows.h"

#include <QPointer>

#include <functional>

class DatasetModel;
class QCheckBox;
class QComboBox;
class QProgressBar;
class QSplitter;
class TProductCodeFrame;

// "Vareliste": the products of ProductTable (the stock location in use), their filters and
// searches, the stock and price commands, and the picking of products into the open
// document. The product selections stand at the right; in pick mode the open document's
// lines show at the foot. It docks into the main window's bottom dock site on a double-click
// on its caption.
class CountAfterPaint;

class TProductListForm : public TRegisterListForm
{
    Q_OBJECT
public:
    explicit TProductListForm(QWidget *parent = nullptr);
    ~TProductListForm() override;

    QComboBox *ComboBox1 = nullptr; // the filter list
    TProductCodeFrame *ProductCodeFrame1 = nullptr;
    QCheckBox *OftenUSe = nullptr; // "Brukt siste år"
    QProgressBar *ProgressBar1 = nullptr;
    QTableView *Groupgrid = nullptr;
    QTableView *Itemsgrid = nullptr;
    QSplitter *GroupSplitter = nullptr;
    QSplitter *ItemsSplitter = nullptr;
    QMenu *GroupPopup = nullptr;
    QString CurrentProductFilter;
    // The list the filter routines work for while another window (the stock list) runs them:
    // the filter set becomes that list's own, not this list's. Null: this list's own.
    QPointer<QWidget> FilterFor;

    // Sets the fragment, with the code fields and "Brukt siste år", as the product table's
    // filter; a filter the server rejects is reported and the table keeps its state.
    void ApplyProductFilter(const QString &where);
    // The same for a filter chosen elsewhere (the stock list, which shares the products): the
    // filter box shows it as the entry at the position.
    void ApplyProductFilterAs(int position, const QString &where);
    // The caption at once; the count once the first rows show (at once when all are read).
    void UpdateStatusbar();
    // The caption and count of the rows shown for the user logged on now (none without the
    // read right).
    void rightsChanged() override;
    void showCount();
    // The entry of the filter list at the position, as the list shows it afterwards.
    void chooseFilter(int position);
    void ComboBox1CloseUp();
    // "Filtrer etter ...": the text asked for; the side panel's search takes "LastInputStr".
    void FiltrerEtter1Click();
    void search(const QString &text);

    // Enter and double-click: the card, or in pick mode the quick item entry.
    void GridEnter();
    void showCard();
    void NyClick();
    void SlettClick();
    void OppdaterClick();
    void HentTilOrdreClick();
    void HentAlleTilBestillingClick();
    void StockPlusClick();
    void StockMinusClick();
    void stockStatement(int which);
    void RecalcClick();
    void RecalcRoundedClick();
    void GenererEanClick();
    void FiksStorAEOAClick();
    void OppdaterDenneClick();
    void OppdaterValgteClick();
    void SettDokumentIdClick();
    void KopierVareClick();
    void LimInnClick();
    void UtskriftAvListerClick();
    void UtskriftAvEtikettClick();
    void showLinks();
    void Image6Click();
    void runPanelCommand(int number);
    void GridTitleClick(int column);
    void GroupgridDblClick();
    // "Skift til annet lager": the location picker, then the caption and count.
    void SkiftLagerClick();

    // The settings-dependent part of the show step: the code frame.
    void showCodeFrame();
    void updatePickMode();
    // Picks products for the window that opens the list: Enter on a product opens the quick
    // item entry for the parts of package packageId, or with 0 for the lines of the document
    // the opener shows. The picking ends when the opener or the list closes.
    void pickFor(QWidget *opener, int packageId);

protected:
    void formShow() override;
    void formClose() override;
    void openCard() override;
    void openRow() override;
    bool findOutsideList(const QString &text) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFilterPanel();
    void buildSideGrids();
    void buildPopupMenu();
    void updatePopupMenu();
    void codesChanged();
    int currentVendor() const;
    // Runs a command over the listed products with the progress bar; the work is given the
    // bar's step (rows done, rows in all).
    void withProgress(const std::function<void(const std::function<void(int, int)> &)> &work);
    void applyFilter(const QString &filter);
    void countWhenShown();
    // The filter box set to the filter in force.
    void showFilterInForce();
    void endPicking();
    // The list a filter set now belongs to: FilterFor, or this list.
    QWidget *filterOwner();

    QAction *m_thisGroup = nullptr;
    QAction *m_vendorFavourites = nullptr;
    QAction *m_thisVendor = nullptr;
    QAction *m_belowMinimumVendor = nullptr;
    QAction *m_toDocument = nullptr;
    QAction *m_allToPO = nullptr;
    QAction *m_documentSeparator = nullptr;
    QList<QAction *> m_adminEntries;
    DatasetModel *m_groupModel = nullptr;
    DatasetModel *m_itemsModel = nullptr;
    CountAfterPaint *m_counter = nullptr;
    QString m_filterShown; // the filter the filter box tells
    int m_ownEntry = 0; // the filter box's entry for this list's own filter
    QString m_tableShown; // the location the caption names
    QPointer<QWidget> m_pickOpener; // the window products are picked for
    int m_pickPackageId = 0; // its package, 0 for a document's lines
};

// The filter list, the code frame and "Brukt siste år" put into a list's search strip (after
// its find edit), each running its handler; the product list and the stock list share them.
struct ProductFilterStrip
{
    QComboBox *filters = nullptr;
    TProductCodeFrame *codes = nullptr;
    QCheckBox *usedLastYear = nullptr;
};
ProductFilterStrip AddProductFilterStrip(QFrame *sortPanel, const QStringList &names,
                                         const std::function<void()> &filterChosen,
                                         const std::function<void()> &codesChanged);

extern TProductListForm *ProductListForm;
// The count label's text for the products the shared table lists ("123 stk"): counted by the
// server when the rows are read page by page.
QString ProductCountText();

TProductListForm *EnsureProductListForm();
// Shows the list in front (brought forward when open).
void ShowProductList();
// The pick commands of a document's item lines and of the package list: the list, picking for
// the opener (TProductListForm::pickFor).
void ShowProductListForPicking(QWidget *opener, int packageId = 0);
