#pragma once

// What the document lists (orders, offers, and the purchase and invoice lists after them)
// share: the grid that shows a head dataset and follows its current row both ways, and the
// small totals window over the listed rows.

#include "core/ui/BvWindow.h"

#include <QList>
#include <QString>
#include <QTableView>

#include <functional>

class CaptionPanel;
class Dataset;
class DatasetModel;
class QLabel;

struct TradeListColumn
{
    const char *field;
    const char *title;
    int width;
};

// The grid of a document list: read-only rows of the dataset, the dataset's current row
// selected and the selected row made current, a click on a title sorting the dataset by the
// field the sort rule gives, Enter and a double-click asking for the card.
class TTradeListGrid : public QTableView
{
    Q_OBJECT
public:
    TTradeListGrid(Dataset *dataset, const QString &objectName,
                   const QList<TradeListColumn> &columns,
                   std::function<QString(const QString &field)> sortField, QWidget *parent);

    DatasetModel *datasetModel() const { return m_model; }
    // Selects the dataset's current row (after the dataset moved or was read again).
    void showCurrentRow();

Q_SIGNALS:
    void editRequested();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void currentRowMoved(int row);
    void titleClicked(int column);

    Dataset *m_dataset;
    DatasetModel *m_model;
    std::function<QString(const QString &)> m_sortField;
    bool m_syncing = false;
};

// The totals window of a list: "Sum <n> ...:" with the sum excluding and including VAT, and
// for orders the profit and its share. Its own caption panel is its only caption; it shows
// centred on the window that opened it unless the user has placed it before.
class TTradeStatusForm : public BvWindow
{
    Q_OBJECT
public:
    CaptionPanel *MainPanel = nullptr;
    QLabel *Sumlabel = nullptr;
    QLabel *LD1 = nullptr; // eks. mva
    QLabel *LD4 = nullptr; // inkl. mva
    QLabel *LD2 = nullptr; // profit (orders)
    QLabel *LD2b = nullptr; // profit share (orders)

    virtual void ShowStatus() = 0;

protected:
    TTradeStatusForm(const QString &objectName, const QString &caption,
                     const QString &sumCaption, bool withProfit, QWidget *parent);
    // The window it centres on when nothing else is active.
    virtual QWidget *listWindow() const = 0;
    void formShow() override;
};
