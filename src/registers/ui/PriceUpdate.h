#pragma once

#include "core/ui/BvWindow.h"

#include <QList>

class CaptionPanel;
class DatasetModel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;

// "Prisoppdatering": bulk changes of cost, discount, add-ons and VAT code of the location in
// use, by group and vendor.
class TProductPriceUpdateForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TProductPriceUpdateForm(QWidget *parent = nullptr);
    ~TProductPriceUpdateForm() override;

    CaptionPanel *MainPanel = nullptr;
    QLabel *CompanyLabel = nullptr; // the company shown; a click opens the picker
    // In the order of the statement: cost, discount, direct cost, freight, add percent, add
    // sum, VAT code.
    QList<QCheckBox *> ValueBoxes;
    QList<QLineEdit *> ValueEdits;
    QCheckBox *GroupBox = nullptr; // "Gjelder varegruppe"
    QLineEdit *GroupEdit = nullptr;
    QCheckBox *VendorBox = nullptr; // "Gjelder leverandør"
    QPushButton *UpdateButton = nullptr; // "Oppdater priser"
    QPushButton *RecalcButton = nullptr; // "Rekalkuler alle varer"

    void OppdaterPriserClick();
    void RekalkulerClick();
    void CompanyClick();

protected:
    void formShow() override;
    void formClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showCompany();

    int m_companyId = 0; // the company shown, chosen in the picker
};

extern TProductPriceUpdateForm *ProductPriceUpdateForm;
TProductPriceUpdateForm *EnsureProductPriceUpdateForm();
void ShowProductPriceUpdate();

// "Prisjustering på vekt".
class TProductPriceWeightForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TProductPriceWeightForm(QWidget *parent = nullptr);
    ~TProductPriceWeightForm() override;

    CaptionPanel *MainPanel = nullptr;
    QLineEdit *GroupEdit = nullptr; // "Varegruppe:"
    QLineEdit *PriceEdit = nullptr; // "Kr pr KG:"
    QPushButton *UpdateButton = nullptr;

    void OppdaterPriserClick();

protected:
    void formShow() override;
    void formClose() override;
};

extern TProductPriceWeightForm *ProductPriceWeightForm;
TProductPriceWeightForm *EnsureProductPriceWeightForm();
void ShowProductPriceWeight();

// "Pakke": the parts of the package product ProductTable stands on.
class TPackageListForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TPackageListForm(QWidget *parent = nullptr);
    ~TPackageListForm() override;

    CaptionPanel *MainPanel = nullptr;
    QLabel *CaptionLabel = nullptr; // "Pakkeliste: " code text
    QTableView *Grid = nullptr;

    void runPanelCommand(int number);
    void Image1Click();
    // The package cost rule on the package shown.
    void RefreshCost();

protected:
    void formShow() override;
    void formClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    DatasetModel *m_model = nullptr;
    QMenu *m_popup = nullptr;
    int m_packageId = 0; // the package product whose lines show
};

extern TPackageListForm *PackageListForm;
TPackageListForm *EnsurePackageListForm();
// Shows the package list for the current product (the product card's "Pakkelinjer").
void ShowPackageList();
