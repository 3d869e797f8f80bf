#pragma once

#include "core/ui/BvWindow.h"
#include "trade/ui/TradeList.h"

#include <QString>

class CaptionPanel;
class QLabel;
class QMenu;
class TItemsButtonsFram;

// "Varetransaksjoner": the item lines of every document kind that ItemsQuery holds under the
// where part its opener set. It searches them, finds a serial number, limits them to a period
// and opens the document owning a line. The grid is editable only with the administer right
// on the lines.
class TItemsListForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TItemsListForm(QWidget *parent = nullptr);
    ~TItemsListForm() override;

    CaptionPanel *MainPanel = nullptr;
    TItemsButtonsFram *ItemsButtonsFram1 = nullptr;
    TradeListGrid *ItemsGrid = nullptr;
    QMenu *PopupMenu1 = nullptr;

    // The filters; each reads the lines again.
    void VisAlle1Click();
    void Tidsperiode1Click();
    void SerialSearch1Click();
    void FiltrerEtter1Click(); // asks for the text
    void searchFor(const QString &text);
    void sortBy(const QString &field);
    // Opens the document of the line in the column's cell, modally; nothing for an empty cell
    // or a column that names no document.
    void openDocument(int row, int column);

    void Ny1Click();
    void Slett1Click();
    void Oppdater1Click();
    void Image6Click();
    void runPanelCommand(int number);

    void FormShow();
    void FormClose();
    // The grid editable in administrator mode, and the caption's marks.
    void rightsChanged() override;

protected:
    // The list shows item lines: without the read right on them it does not open, and the
    // trade cards it closes stay open.
    bool showAllowed() override;
    void formShow() override { FormShow(); }
    void formClose() override { FormClose(); }
    void contextMenuEvent(QContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void buildPopupMenu();
    void setWhere(const QString &where);
};

extern TItemsListForm *ItemsListForm;
TItemsListForm *EnsureItemsListForm();
// Shows the list on the lines of ItemsWhere as it stands; modal shows it modally.
void ShowItemsList(bool modal = false);
// Shows the list on the lines of where (ItemsWhere set, the lines read); with modal, shown
// modally and ItemsWhere restored afterwards.
void ShowItemsListWhere(const QString &where, bool modal);
// The product list's "Varetransaksjoner": the product's lines, modally, with the filters of
// the order, offer, invoice and purchase tables emptied; ItemsWhere is restored afterwards.
void ShowProductItemsList(const QString &productCode);
// The company list's "Varetransaksjoner": the company's lines.
void ShowCompanyItemsList(int companyId);
// The main window's "Varetransaksjoner": the filters of the purchase, order, offer, invoice
// and company tables emptied, then the list as it was last filtered.
void ShowItemsListFromMain();

// A small window of figures: a caption panel with a close picture over rows of captions
// and right-aligned values.
class TItemsFiguresWindow : public BvWindow
{
    Q_OBJECT
public:
    CaptionPanel *MainPanel = nullptr;

protected:
    TItemsFiguresWindow(const QString &objectName, const QString &caption, QWidget *parent);
    // A row: the caption, the value label (named), and an optional unit after it.
    QLabel *addRow(const QString &caption, const QString &valueName,
                   const QString &unit = QString());
    void formClose() override;

private:
    int m_rows = 0;
};

// "Varestatus": the sums of the lines ItemsQuery holds, worked out each time it shows.
class TItemsStatusForm : public TItemsFiguresWindow
{
    Q_OBJECT
public:
    explicit TItemsStatusForm(QWidget *parent = nullptr);
    QLabel *LD1, *LD4, *LDCost, *LD2, *LD2b, *LCC, *LCM, *LCW, *LKG, *LIC, *LOC, *LxC;

protected:
    void formShow() override;
};

// "Varetransaksjoner" sums: lines, first and last date, cost and price per document kind.
class TItemsSumForm : public TItemsFiguresWindow
{
    Q_OBJECT
public:
    explicit TItemsSumForm(QWidget *parent = nullptr);
    QLabel *CountLabel, *FromLabel, *ToLabel;
    QLabel *Cost[4], *Price[4]; // offer, purchase, order, invoice

protected:
    void formShow() override;
};

// The toolbar's "Summer varelisten".
void ShowItemsStatus();
void ShowItemsSums();
