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
class QComboBox;
class QFrame;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QMenu;
class QVBoxLayout;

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

// The window of a document list: the caption panel with its menu picture (docking into the
// main window's bottom dock site on a double-click), the filter bar with the filter list and
// the box of its "Filter ..." entry, the grid, the pop-up menu and Escape closing the window.
class TTradeListForm : public BvWindow
{
    Q_OBJECT
public:
    CaptionPanel *MainPanel = nullptr;
    QFrame *FilterPanel = nullptr;
    QComboBox *ComboBox1 = nullptr; // the filter list
    QLineEdit *Edit1 = nullptr; // the text of "Filter ..."
    QMenu *PopupMenu1 = nullptr;

    // The filter chosen in ComboBox1 applied to the dataset.
    virtual void ComboBox1CloseUp() = 0;
    virtual void Edit1Change(const QString &text) = 0;
    virtual void Image6Click() = 0; // the side command panel
    virtual void Rediger1Click() = 0;
    // Chooses the filter's position in ComboBox1 and applies it (the menu's filter entries).
    void chooseFilter(int position);
    void Oppdater1Click();
    // Shows the list; an open one is only brought forward (showing it again would put it back
    // in its stored place and move it to the newest row).
    void showList();
    // The main window's panel: the list shown, then the filter box's choice applied, which is
    // then the one read of the list.
    void showListThenFilter();

protected:
    TTradeListForm(Dataset *dataset, const QString &objectName, const QString &caption,
                   const QStringList &filters, int firstFilter, QWidget *parent);
    Dataset *dataset() const { return m_dataset; }
    bool hasRow() const;
    QHBoxLayout *filterBar() const { return m_bar; }
    // Lays the grid under the filter bar.
    void addGrid(TTradeListGrid *grid);
    void setFilter(const QString &filter);
    // The show work both lists share: caption and filter bar painted, the placement restored,
    // the dataset opened on its newest row (or only opened when the filter follows).
    void showFrame(const QString &placementName);
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    Dataset *m_dataset;
    QVBoxLayout *m_layout = nullptr;
    QHBoxLayout *m_bar = nullptr;
    bool m_filterFollowsShow = false;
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

    // The sums of every row the dataset lists, read from the rows it holds.
    void ShowStatus();

protected:
    TTradeStatusForm(Dataset *dataset, const QString &objectName, const QString &caption,
                     const QString &sumCaption, std::function<QString(int count)> countCaption,
                     bool withProfit, QWidget *parent);
    // The window it centres on when nothing else is active.
    virtual QWidget *listWindow() const = 0;
    void formShow() override;

private:
    Dataset *m_dataset;
    std::function<QString(int)> m_countCaption;
};
