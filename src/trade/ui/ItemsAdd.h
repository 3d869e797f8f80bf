#pragma once

#include <QDialog>

class CaptionPanel;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QToolButton;
class ScreenKeyboard;

// "Hent vare": a small borderless window with a number pad, through which lines are added to
// the open document by product number, by EAN from a barcode reader, or with a count for the
// product chosen in the product register (ItemsAddMode 0). "00" in the number field closes it.
class TItemsAddForm : public QDialog
{
    Q_OBJECT
public:
    explicit TItemsAddForm(QWidget *parent = nullptr);
    ~TItemsAddForm() override;

    CaptionPanel *captionPanel() const { return m_caption; }
    // Lines (or package parts) added since the window was last shown.
    int addedCount() const { return m_added; }
    // The package whose parts the window adds to; 0: the lines of the document open.
    void setPackageId(int packageId) { m_packageId = packageId; }

    QLineEdit *Edit2; // product number or EAN
    QLineEdit *Edit1; // count
    QComboBox *Edit3; // mark
    QCheckBox *SkipCount;
    QFrame *Shape1; // shown when a code is not found
    QToolButton *GetProjectLabel;
    QToolButton *GetSystemLabel;
    QToolButton *GetOrderLabel;
    QToolButton *Image49; // edits the mark list
    QToolButton *Image4; // closes
    ScreenKeyboard *TouchKeyboard1;

    void Edit2Enter();
    void CountEnter(); // Enter in the count or the mark field
    void SkipCountClick(bool checked);
    void GetOrderLabelClick();
    void GetProjectLabelClick();
    void GetSystemLabelClick();
    void Image49Click();

    void done(int result) override;

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void formShow();
    void pickCode(const QString &caption, const QString &linkColumn, int id);
    void fillMarks();
    void focusNumber();

    CaptionPanel *m_caption;
    int m_added = 0;
    int m_packageId = 0; // what the opener edits (ShowItemsAddForm)
};

extern TItemsAddForm *ItemsAddForm;
TItemsAddForm *EnsureItemsAddForm();

// Sets ItemsAddMode and shows the window modally, centred on the screen, for the window that
// opens it: the parts of package packageId (a package window), or with 0 the lines of the
// document it shows; gives the number of lines (or package parts) added meanwhile.
int ShowItemsAddForm(int mode, int packageId = 0);
