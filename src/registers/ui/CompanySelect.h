#pragma once

#include <QDialog>

class CaptionPanel;
class Dataset;
class DatasetModel;
class QFrame;
class QLineEdit;
class QTableView;
class QToolButton;

// The company picker "Velg firma": the companies of CompanyMiniQuery (with their row counts
// where the kind counts rows), a search field that moves to the first company whose name
// begins with the typed text, Enter or a double-click to choose, the close picture to
// cancel.
class TCompanySelectForm : public QDialog
{
    Q_OBJECT
public:
    explicit TCompanySelectForm(QWidget *parent = nullptr);
    ~TCompanySelectForm() override;

    CaptionPanel *captionPanel() const { return m_caption; }
    QToolButton *closePicture() const { return m_close; }
    QTableView *grid() const { return m_grid; }
    QLineEdit *SpeedFindEdit() const { return m_find; }
    QFrame *searchPanel() const { return m_searchPanel; }
    DatasetModel *model() const { return m_model; }

    // The rows to offer; the "Antall" column shows only when counting.
    void setRows(Dataset *query, bool showCount);

    void SpeedFindEditChange(const QString &text);
    // Enter in the search field: the company found is chosen, never another.
    void SpeedFindEditEnter();
    // Takes the company of the current row (0 for a row without one) and closes.
    void ChooseCurrent();
    void CloseImageClick();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void moveToRow(int row);

    CaptionPanel *m_caption;
    QToolButton *m_close;
    QTableView *m_grid;
    QFrame *m_searchPanel;
    QLineEdit *m_find;
    DatasetModel *m_model;
};

extern TCompanySelectForm *CompanySelectForm;
TCompanySelectForm *EnsureCompanySelectForm();

// The company the picker gave last: -1 until one is chosen, 0 for a row without company.
extern int SelectedCompanyId;

// Shows the picker modally for the kind (CompanySelectKind, 0 to 8) and gives the chosen
// company's id; 0 or less means cancelled. Kind 0 then moves CompanyTable onto the company
// and, unless withAddress is false, writes its address into the delivery address of the
// document being edited, if any. A caller that works on the company chosen keeps the id given
// back: the table's row is moved by other windows too.
int SelectCompany(int kind, bool withAddress = true);
