#pragma once

#include <QPointer>

#include "registers/ui/RegisterWindows.h"

class DbEdit;
class DbCheckBox;
class DbMemo;
class QLabel;
class QToolButton;

// "Varegrupper og utvalg": the stored product selections of ProductGroupTable; Enter or a
// double-click applies the selection to the product list.
class TProductGroupListForm : public TRegisterListForm
{
    Q_OBJECT
public:
    explicit TProductGroupListForm(QWidget *parent = nullptr);
    ~TProductGroupListForm() override;

    QAction *Dokumentasjon1 = nullptr;
    QAction *VisBilde1 = nullptr;
    // The list of products (the product list or the stock list) whose filter a selection
    // applied here becomes; null: the one that shows.
    QPointer<QWidget> ForList;

    void NyClick();
    void RedigerClick();
    void DokumentasjonClick();
    void VisBildeClick();
    void Image6Click();
    void runPanelCommand(int number);
    void GridTitleClick(int column);

protected:
    void formShow() override;
    void formClose() override;
    void openCard() override;
    void openRow() override;

private:
    void buildPopupMenu();
};

// "Vareutvalgsdata": one selection.
class TProductGroupDataForm : public TRegisterCardForm
{
    Q_OBJECT
public:
    explicit TProductGroupDataForm(QWidget *parent = nullptr);
    ~TProductGroupDataForm() override;

    DbEdit *TextEdit = nullptr;
    DbEdit *GroupEdit = nullptr;
    DbEdit *FromEdit = nullptr;
    DbEdit *ToEdit = nullptr;
    DbCheckBox *FavouriteBox = nullptr;
    DbCheckBox *StockBox = nullptr;
    DbCheckBox *ProducerBox = nullptr;
    DbMemo *NoteMemo = nullptr;
    DbEdit *PictureEdit = nullptr;
    DbEdit *DocumentEdit = nullptr;
    QToolButton *PictureButton = nullptr;
    QToolButton *DocumentButton = nullptr;
    QLabel *Image1 = nullptr; // the picture

    // The picture shown when "DOC_URL_USEIMAGES" is set and the selection has one.
    void showPicture();
    void PictureButtonClick();
    void DocumentButtonClick();
    // The chosen files stored as web-folder addresses (the dialogs' part left out).
    void setPictureFile(const QString &path);
    void setDocumentFile(const QString &path);
    void DocumentLabelDblClick();

protected:
    void formShow() override;
    void formClose() override;
    // Its close saves a row in edit without asking.
    bool savesOnClose() const override { return true; }
    void updateCaption() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
};

extern TProductGroupListForm *ProductGroupListForm;
extern TProductGroupDataForm *ProductGroupDataForm;
TProductGroupListForm *EnsureProductGroupListForm();
TProductGroupDataForm *EnsureProductGroupDataForm();
void ShowProductGroupList();
// Shown for a list of products (forList), whose filter a selection applied becomes.
void ShowProductGroupListFor(QWidget *forList);
void ShowProductGroupDataForm();
// The current selection as the products' filter, the own filter of forList (else of the list
// the selection list was shown for, else of the product list or stock list that shows); the
// card when no list of products shows.
void ApplyProductSelection(QWidget *forList = nullptr);
// Opens a stored web-folder address's local file with the desktop's handler.
void OpenSelectionFile(const QString &storedUrl);
