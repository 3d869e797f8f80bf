#pragma once

#include "core/ui/BvWindow.h"
#include "registers/ProductImport.h"

#include <QList>

#include <functional>

class CaptionPanel;
class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;

// One field's "Pos." and "Lengd" boxes (and, in the price list, its preview).
struct ImportFieldRow
{
    QString label;
    QString column; // the product column whose length bounds the field; empty for none
    QLineEdit *pos = nullptr;
    QLineEdit *len = nullptr;
    QLineEdit *preview = nullptr;
};

// The file row, the field grid, the progress bar and the counts both import windows show.
class TImportWindowBase : public BvWindow
{
    Q_OBJECT
public:
    CaptionPanel *MainPanel = nullptr;
    QLineEdit *FileNameEdit = nullptr;
    QPushButton *BrowseButton = nullptr;
    QProgressBar *ProgressBar = nullptr;
    QLabel *ResultLabel = nullptr;
    QList<ImportFieldRow> Fields;

protected:
    TImportWindowBase(const QString &objectName, const QString &caption, QWidget *parent);
    void formShow() override;
    void formClose() override;
    // A row of the field grid; withPreview adds the read-only preview box.
    ImportFieldRow &addField(const QString &label, const QString &column, int pos, int len,
                             bool withPreview);
    // The fields as numbers, or the message shown and false.
    bool parseFields(QList<ImportField> *fields);
    // "Veg importfil" in the import folder; true when a file was chosen.
    bool chooseFile();
    ImportProgress progress();
    void showCounts(const ImportCounts &counts);
    QVBoxLayout *body() const { return m_body; }
    QGridLayout *fieldGrid() const { return m_grid; }

private:
    QString m_placement;
    QVBoxLayout *m_body = nullptr;
    QGridLayout *m_grid = nullptr;
};

// "Importer prisliste".
class TProductImportForm : public TImportWindowBase
{
    Q_OBJECT
public:
    explicit TProductImportForm(QWidget *parent = nullptr);
    ~TProductImportForm() override;

    QComboBox *ImportMode = nullptr;
    QCheckBox *UpdateText = nullptr;
    QCheckBox *UpdateGroup = nullptr;
    QCheckBox *TextConvert = nullptr;
    QCheckBox *OnlyPrice = nullptr;
    QCheckBox *UseVendor = nullptr;
    QPushButton *VendorName = nullptr;
    QPushButton *ImportButton = nullptr;
    QPushButton *TestButton = nullptr;
    QPushButton *RecalcButton = nullptr;
    int VendorId = 0;

    void CheckFile();
    void ImportProduct(bool test);
    // The options as the boxes say; false (message shown) when a field is wrong.
    bool options(PriceListOptions *o);

protected:
    void formShow() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void chooseVendor();
    std::function<void()> m_previewWhenNamed;
};

// "Importer rabattliste".
class TProductImportDiscountForm : public TImportWindowBase
{
    Q_OBJECT
public:
    explicit TProductImportDiscountForm(QWidget *parent = nullptr);
    ~TProductImportDiscountForm() override;

    QCheckBox *BeNice = nullptr;
    QPushButton *ImportButton = nullptr;
    // The pause between lines under BeNice (tests shorten it).
    int PauseMilliseconds = 2000;

    void ImportDiscounts();
};

extern TProductImportForm *ProductImportForm;
extern TProductImportDiscountForm *ProductImportDiscountForm;
TProductImportForm *EnsureProductImportForm();
TProductImportDiscountForm *EnsureProductImportDiscountForm();
void ShowProductImportForm();
void ShowProductImportDiscountForm();
