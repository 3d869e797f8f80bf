#pragma once

#include <QBrush>
#include <QColor>
#include <QList>
#include <QString>
#include <QTableView>

#include <functional>

class DataSource;
class DatasetModel;
class QStyledItemDelegate;

// One column of an item grid: the field of table items, its title, width in pixels (0: the
// default width) and where the title stands (none: the header's own alignment).
struct ItemsGridColumn
{
    QString field;
    QString title;
    int width;
    Qt::Alignment titleAlignment = {};
};

// The columns of the order grid, in their order.
const QList<ItemsGridColumn> &OrderGridColumns();
// The columns of the invoice grid, in their order.
const QList<ItemsGridColumn> &InvoiceGridColumns();
// The columns of the offer grid: those of the order grid an offer has (no delivery, serial,
// date, pallet or lock).
const QList<ItemsGridColumn> &OfferGridColumns();
// The columns of the purchase-order grid: the cost as "Pris", the received count as "Mottatt".
const QList<ItemsGridColumn> &POGridColumns();

// The grid of a document's item lines on ItemsQuery, for the order card and the other cards
// that show lines: lines painted in their colour (grey in a tender for lines that head no
// group), the price of a locked line on sky blue, a click on a title sorting the lines, the
// product code's "..." picking a code from the lines of the document's project, and the keys
// Enter (save the line, or pick a product for an empty one), Ctrl+Enter (the product's card),
// Ctrl+Alt+Space (the line's colour one step on), Insert and Down past the last line (a new
// line), Escape (undo the line's changes). The item-line menu (ItemsMenu.h) attaches itself.
class TItemsGrid : public QTableView
{
    Q_OBJECT
public:
    TItemsGrid(DataSource *items, const QString &objectName, QWidget *parent = nullptr);
    ~TItemsGrid() override;

    DatasetModel *datasetModel() const { return m_model; }
    DataSource *itemsSource() const { return m_source; }
    void setGridColumns(const QList<ItemsGridColumn> &columns);
    // The model's column of a field, -1 when not shown.
    int columnOfField(const QString &field) const;

    // Read-only: nothing can be typed, and the menu's entries that change lines are off.
    void setLinesReadOnly(bool readOnly);
    bool linesReadOnly() const { return m_readOnly; }
    // The head's object_tag of the document shown (tender layout at 1); read while painting.
    void setTenderTag(std::function<int()> tag) { m_tenderTag = std::move(tag); }
    int tenderTag() const { return m_tenderTag ? m_tenderTag() : 0; }
    // The order a title click reads the lines in, by the column's field (unset: the
    // documents' own order by mark, customer order and code).
    void setOrderForColumn(std::function<QString(const QString &)> orderOf)
    {
        m_orderOf = std::move(orderOf);
    }

    // The handlers, also for other windows: keys (true when the key was taken), a title
    // click, and the "..." of the product code.
    bool GridKeyDown(QKeyEvent *event);
    void GridTitleClick(int column);
    void GridEditButtonClick();

    // Shows the dataset's current row as the grid's current row.
    void showCurrentRow();
    // Writes what an open cell editor holds into the line and closes the editor, keeping the
    // focus in the grid (before a command works on the lines).
    void finishEditing();

    // How a cell is painted: the line's text colour (invalid: the grid's own) and the cell's
    // background (none: the grid's own).
    QColor lineTextColor(int row) const;
    QBrush cellBackground(const QModelIndex &index) const;

    using QTableView::edit;

protected:
    void keyPressEvent(QKeyEvent *event) override;
    bool edit(const QModelIndex &index, EditTrigger trigger, QEvent *event) override;

private:
    void currentRowMoved(const QModelIndex &current);

    DataSource *m_source;
    DatasetModel *m_model;
    QStyledItemDelegate *m_delegate;
    std::function<int()> m_tenderTag;
    std::function<QString(const QString &)> m_orderOf;
    bool m_readOnly = false;
    bool m_syncing = false;
    int m_column = 0; // the current column, kept while the lines are read again
    bool m_hadFocus = false; // the grid or its editor had the focus when the lines were read
};
