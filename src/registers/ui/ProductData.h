#pragma once

#include "platform/ui/DbControls.h"
#include "registers/ui/RegisterWindows.h"

#include <QImage>
#include <QWidget>

class CardFieldPanel;
class DbCheckBox;
class DbEdit;
class DbMemo;
class QLabel;
class QPushButton;
class QToolButton;

// A barcode bound to a column of the current row, drawn through the product barcode routine
// centred into the widget, with its text under it in Courier when asked.
class ProductBarcodeView : public QWidget
{
    Q_OBJECT
public:
    explicit ProductBarcodeView(QWidget *parent = nullptr);
    void setField(DataSource *source, const QString &fieldName);
    void setShowCaption(bool show);
    // The column's text as the row holds it.
    QString text() const;
    // The text a product is given as EAN from this symbol: the code itself when it can be
    // drawn, else empty.
    QString fullEncodedText() const;
    // The symbol as the card draws it, on white, at the size given.
    QImage symbolImage(const QSize &size) const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void paintSymbol(QPainter &painter, const QRect &area) const;

    DbFieldLink m_link;
    bool m_showCaption = false;
};

// "Varedata": the product ProductTable stands on.
class TProductDataForm : public TRegisterCardForm
{
    Q_OBJECT
public:
    explicit TProductDataForm(QWidget *parent = nullptr);
    ~TProductDataForm() override;

    DbEdit *ProductCodeEdit = nullptr;
    DbEdit *EanEdit = nullptr;
    QToolButton *EanButton = nullptr;
    DbCheckBox *PackageCheck = nullptr;
    DbEdit *DocumentIdEdit = nullptr;
    QPushButton *ShowDocumentButton = nullptr;
    QPushButton *LinkedDocumentsButton = nullptr;
    CardFieldPanel *CodePanel = nullptr;
    QList<QLabel *> CodeLabels;
    // `EAN` draws the product's EAN on the card; `EAN_P` holds the product code, not drawn.
    ProductBarcodeView *EAN = nullptr;
    ProductBarcodeView *EAN_P = nullptr;

    void UpdateButtons();
    void EanButtonClick();
    void ShowDocumentClick();
    void DocumentsClick();
    void TecDataClick();
    void Image4Click();
    void runPanelCommand(int number);
    // The side panel's code: "-130" only while the product is a package.
    QString panelCode() const;

protected:
    void formShow() override;
    void formClose() override;
    void updateCaption() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFields();
    void followPackage();
    void followDocumentId();

    int m_packageIdSet = 0; // the CurrentPackageId the card set when shown
};

// "Teknisk produktinformasjon": further columns of the card's row.
class TProductTecDataForm : public TRegisterCardForm
{
    Q_OBJECT
public:
    explicit TProductTecDataForm(QWidget *parent = nullptr);
    ~TProductTecDataForm() override;

    DbEdit *PictureEdit = nullptr;
    DbEdit *DrawingEdit = nullptr;
    DbEdit *FolderEdit = nullptr;
    QLabel *PictureImage = nullptr;

    // Shows the picture of the row when pictures are used ("DOC_URL_USEIMAGES").
    void ShowPicture();
    void PictureButtonClick();
    void DrawingButtonClick();
    void FolderButtonClick();

protected:
    void formShow() override;
    void formClose() override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void chooseDocumentInto(const QString &fieldName, const QString &filter);
};

extern TProductDataForm *ProductDataForm;
extern TProductTecDataForm *ProductTecDataForm;
TProductDataForm *EnsureProductDataForm();
TProductTecDataForm *EnsureProductTecDataForm();
// Shows the card on ProductTable's current row.
void ShowProductDataForm();
void ShowProductTecDataForm();
// The product links pop-up ("Dokumenter", "Varetransaksjoner") of the current product.
void ShowProductLinks(QWidget *owner);
// Makes the card the one the data module shows after a paste and the item menu's "Varedata".
void InstallProductCard();
// The item toolbar's "new product from the line": the card on a new product filled from the
// current item line, left unsaved.
void NewProductFromItemLineClick();
