#pragma once

#include "registers/StockLocations.h"
#include "registers/ui/RegisterWindows.h"

#include <functional>

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class TProductCodeFrame;
class TProductListForm;

// "Lagerliste": the stock columns of the product table in use, edited in place, under the
// product list's filters.
class CountAfterPaint;

class TProductStoreForm : public TRegisterListForm
{
    Q_OBJECT
public:
    explicit TProductStoreForm(QWidget *parent = nullptr);
    ~TProductStoreForm() override;

    QComboBox *ComboBox1 = nullptr;
    TProductCodeFrame *ProductCodeFrame1 = nullptr;
    QCheckBox *OftenUSe = nullptr;
    QTableView *Groupgrid = nullptr;

    // The position of the product list's filter that an entry of this list runs.
    static int ProductListPosition(int entry);
    void ComboBox1CloseUp();
    void search(const QString &text);
    void UpdateStatusbar();
    // The caption and count of the rows shown for the user logged on now.
    void rightsChanged() override;
    void runPanelCommand(int number);
    void Image6Click();
    // Enter: a row being edited is posted; a refusal keeps it in edit with its message.
    void postEdit();

protected:
    void formShow() override;
    void formClose() override;
    void openCard() override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void showCodeFrame();
    void codesChanged();
    // Runs the product list's filter routines for this list: the filter they set is this
    // list's own.
    void forThisList(const std::function<void(TProductListForm *)> &run);

    CountAfterPaint *m_counter = nullptr;
    QString m_tableShown; // the location the caption names
};

extern TProductStoreForm *ProductStoreForm;
TProductStoreForm *EnsureProductStoreForm();
void ShowProductStore();

// "Varelagerstatus": counts and values of the stock; holds the product table on
// "instock>0" while open.
class TProductStatusForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TProductStatusForm(QWidget *parent = nullptr);
    ~TProductStatusForm() override;

    CaptionPanel *MainPanel = nullptr;
    QPushButton *PrintButton = nullptr; // "Utskrift"
    // The value labels, in the order of StockStatusLabels().
    QList<QLabel *> Values;
    StockStatusFigures Figures;

    static const QStringList &StockStatusLabels();
    void UtskriftClick();
    // The figures for the user logged on now: none without the read right, without a box.
    void rightsChanged() override;

protected:
    void formShow() override;
    void formClose() override;

private:
    void showFigures();

    QString m_keptFilter;
    bool m_holding = false;
};

extern TProductStatusForm *ProductStatusForm;
TProductStatusForm *EnsureProductStatusForm();
void ShowProductStatus();

// "Forbruk av varer": the item lines of a period summed per product code.
class TProductCountForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TProductCountForm(QWidget *parent = nullptr);
    ~TProductCountForm() override;

    CaptionPanel *MainPanel = nullptr;
    QLineEdit *FromEdit = nullptr; // "Fra:"
    QLineEdit *ToEdit = nullptr; // "Til:"
    QTableView *Grid = nullptr;
    QString Kind; // the document kind column last used
    QString SortColumn = QStringLiteral("antall");

    void BuildProductCountQuery(const QString &kind);
    void showKind(const QString &kind, const QString &caption);
    void PeriodClick();
    // The consumption summed again under the new user's rights (a change of user closed it).
    void rightsChanged() override;

protected:
    void formShow() override;
    void formClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The shared period becomes the window's, shown in "Fra:" and "Til:".
    void showPeriod();

    DatasetModel *m_model = nullptr;
    // The period the window shows: the shared period when shown or chosen here. Other windows
    // put their own in the shared one (a time registration list in front again).
    QString m_from;
    QString m_to;
};

extern TProductCountForm *ProductCountForm;
TProductCountForm *EnsureProductCountForm();
void ShowProductCount();
