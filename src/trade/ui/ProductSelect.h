#pragma once

#include <QDialog>

class CaptionPanel;
class Dataset;
class DatasetModel;
class QLabel;
class QTableView;
class QToolButton;

// The picker of product codes used on item lines: the rows of ProductMiniQuery, Enter or a
// double-click takes the code of the row, the close picture cancels.
class TProductSelectForm : public QDialog
{
    Q_OBJECT
public:
    explicit TProductSelectForm(QWidget *parent = nullptr);
    ~TProductSelectForm() override;

    CaptionPanel *captionPanel() const { return m_caption; }
    QLabel *TopLabel() const;
    QToolButton *Image2() const { return m_close; }
    QTableView *grid() const { return m_grid; }
    DatasetModel *model() const { return m_model; }

    void setRows(Dataset *query);
    // Takes the code of the grid's current row and closes.
    void ChooseCurrent();
    void Image2Click();

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CaptionPanel *m_caption;
    QToolButton *m_close;
    QTableView *m_grid;
    DatasetModel *m_model;
};

extern TProductSelectForm *ProductSelectForm;
TProductSelectForm *EnsureProductSelectForm();

// Shows the codes of the item lines that meet the condition (ItemsLinkCondition) under the
// caption, modally, and gives the chosen code; empty when cancelled.
QString PickProductCode(const QString &caption, const QString &condition);
