/*
 * Holds the column lists for the item grids and the grid view that shows ItemsQuery's lines
 * through a DatasetModel. The order grid's table is the master list; the invoice, offer and PO
 * lists pick fields from it by name and rename some titles. TItemsGrid keeps the grid's current
 * row and the dataset's current record in step both ways, and m_syncing stops one move from
 * echoing back. Its delegate colours lines, adds a pick button to the product-code editor, and
 * sends a plain Enter through finishEditing() to GridKeyDown(). GridKeyDown() posts a line, picks
 * a product or adds a line, depending on the key.
 */
#include "trade/ui/ItemsGrid.h"

#include "core/DataUnit.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/ListMenu.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/ui/DbControls.h"
#include "trade/ItemsMenu.h"
#include "trade/ProductSelect.h"
#include "trade/ui/ItemsMenu.h"
#include "trade/ui/ProductSelect.h"

#include <QAction>
#include <QApplication>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMetaProperty>
#include <QPainter>
#include <QPointer>
#include <QStyledItemDelegate>

// The list is built once, on the first call. A width of 0 means setGridColumns() leaves that
// column's width as the view has it.
const QList<ItemsGridColumn> &OrderGridColumns()
{
    static const QList<ItemsGridColumn> columns = {
            {QStringLiteral("productcode"), QStringLiteral("Varenr."), 120},
            {QStringLiteral("producttext"), QStringLiteral("Varetekst"), 400},
            {QStringLiteral("price"), QStringLiteral("Pris"), 120,
             Qt::AlignRight | Qt::AlignVCenter},
            {QStringLiteral("itemcount"), QStringLiteral("Antall"), 70},
            {QStringLiteral("piece"), QStringLiteral("Enhet"), 50, Qt::AlignCenter},
            {QStringLiteral("discount"), QStringLiteral("Rabatt"), 50},
            {QStringLiteral("sum"), QStringLiteral("Sum"), 135},
            {QStringLiteral("mark"), QStringLiteral("Merk"), 200},
            {QStringLiteral("cost"), QStringLiteral("Kostpris"), 120},
            {QStringLiteral("sumcost"), QStringLiteral("Sum kostpris"), 135},
            {QStringLiteral("VATcode"), QStringLiteral("mk"), 30},
            {QStringLiteral("itemdelivered"), QStringLiteral("Levert"), 0},
            {QStringLiteral("itemremain"), QStringLiteral("Rest"), 0},
            {QStringLiteral("serial"), QStringLiteral("Serienr."), 150},
            {QStringLiteral("volume"), QStringLiteral("Lev."), 0},
            {QStringLiteral("date"), QStringLiteral("Dato"), 80},
            {QStringLiteral("weight"), QStringLiteral("Vekt"), 70},
            {QStringLiteral("customerorder"), QStringLiteral("Linjekode"), 300},
            {QStringLiteral("EAN"), QStringLiteral("EAN"), 120},
            {QStringLiteral("from_pos"), QStringLiteral("Prod. vnr."), 120},
            {QStringLiteral("to_pos"), QStringLiteral("Pallenr."), 100},
            {QStringLiteral("from_location"), QStringLiteral("Ekstra tekstlinje"), 300},
            {QStringLiteral("to_location"), QStringLiteral("Kunderef."), 200},
            {QStringLiteral("rec_lock"), QStringLiteral("Lås"), 27},
    };
    return columns;
}

namespace {

// The order grid's titles and widths of the fields, in the fields' order.
QList<ItemsGridColumn> pickOrderColumns(std::initializer_list<const char *> fields)
{
    // The output follows the order of fields, not that of the order table. A name not in the table
    // is dropped, and a name given twice appears twice.
    QList<ItemsGridColumn> list;
    for (const char *field : fields) {
        for (const ItemsGridColumn &c : OrderGridColumns()) {
            if (c.field == QLatin1String(field))
                list << c;
        }
    }
    return list;
}

} // namespace

const QList<ItemsGridColumn> &InvoiceGridColumns()
{
    static const QList<ItemsGridColumn> columns = [] {
        // The invoice grid puts "date" after "to_location", unlike the order grid, and shows no
        // volume, pallet or lock columns.
        QList<ItemsGridColumn> list = pickOrderColumns(
                {"productcode",   "producttext",   "price",      "itemcount",   "piece",
                 "discount",      "sum",           "mark",       "cost",        "sumcost",
                 "VATcode",       "itemdelivered", "itemremain", "serial",      "weight",
                 "customerorder", "EAN",           "from_pos",   "to_location", "date",
                 "from_location"});
        for (ItemsGridColumn &c : list) {
            if (c.field == QLatin1String("serial"))
                c.title = QStringLiteral("Serie nr.");
            else if (c.field == QLatin1String("from_pos"))
                c.title = QStringLiteral("Prod vnr.");
        }
        return list;
    }();
    return columns;
}

const QList<ItemsGridColumn> &OfferGridColumns()
{
    // No titles change here, so the picked list is used as it comes.
    static const QList<ItemsGridColumn> columns =
            pickOrderColumns({"productcode", "producttext", "price", "itemcount", "piece",
                              "discount", "sum", "mark", "cost", "sumcost", "VATcode", "weight",
                              "customerorder", "EAN", "from_pos", "to_location", "from_location"});
    return columns;
}

const QList<ItemsGridColumn> &POGridColumns()
{
    static const QList<ItemsGridColumn> columns = [] {
        QList<ItemsGridColumn> list = pickOrderColumns(
                {"productcode", "producttext", "cost", "itemcount", "itemdelivered", "itemremain",
                 "piece", "sumcost", "mark", "VATcode", "serial", "weight", "customerorder", "EAN",
                 "from_pos", "to_location", "from_location"});
        const QHash<QString, QString> titles = {
                {QStringLiteral("cost"), QStringLiteral("Pris")},
                {QStringLiteral("itemdelivered"), QStringLiteral("Mottatt")},
                {QStringLiteral("VATcode"), QStringLiteral("M.K.")},
                {QStringLiteral("serial"), QStringLiteral("Serie nr.")}};
        for (ItemsGridColumn &c : list)
            c.title = titles.value(c.field, c.title);
        return list;
    }();
    return columns;
}

namespace {

// A small picture of "..." for the product code's button.
QIcon ellipsisIcon(const QWidget *widget)
{
    // The picture is 16 pixels at the base scale, with the text drawn in the widget's button-text
    // colour.
    const int size = scaledPixels(16, widget);
    QPixmap pixmap(size, size);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setPen(widget->palette().color(QPalette::ButtonText));
    p.drawText(pixmap.rect(), Qt::AlignCenter, QStringLiteral("..."));
    return QIcon(pixmap);
}

class ItemsGridDelegate : public DbGridDelegate
{
public:
    explicit ItemsGridDelegate(TItemsGrid *grid) : DbGridDelegate(grid), m_grid(grid) { }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        // Base styling comes first. The line's text colour and the cell's background override it
        // only when given, so an invalid colour or NoBrush keeps the default.
        QStyledItemDelegate::initStyleOption(option, index);
        const QColor text = m_grid->lineTextColor(index.row());
        if (text.isValid())
            option->palette.setColor(QPalette::Text, text);
        const QBrush background = m_grid->cellBackground(index);
        if (background.style() != Qt::NoBrush)
            option->backgroundBrush = background;
    }

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override
    {
        QWidget *editor = DbGridDelegate::createEditor(parent, option, index);
        auto *line = qobject_cast<QLineEdit *>(editor);
        // Only a line-edit editor on the productcode column gets the pick button. Other columns
        // and other editor types are returned unchanged.
        if (line &&
            m_grid->datasetModel()->fieldName(index.column()) == QLatin1String("productcode")) {
            QAction *pick = line->addAction(ellipsisIcon(m_grid), QLineEdit::TrailingPosition);
            pick->setObjectName(QStringLiteral("EditButton"));
            pick->setToolTip(QStringLiteral("Velg vare"));
            // A guarded pointer, so the queued call does nothing if the grid has been destroyed
            // before it runs.
            QPointer<TItemsGrid> grid(m_grid);
            // After the click is over: the handler closes this editor.
            connect(pick, &QAction::triggered, m_grid, [grid] {
                QMetaObject::invokeMethod(
                        grid,
                        [grid] {
                            if (grid)
                                grid->GridEditButtonClick();
                        },
                        Qt::QueuedConnection);
            });
        }
        return editor;
    }

    // As the base writes the value, but a value the line refuses (its reason has been shown)
    // is remembered: Enter then saves nothing.
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        // The editor's user property (a line edit's text) is written through setData(). An editor
        // without one falls back to the base, which leaves m_refused as it was.
        const QMetaProperty value = editor->metaObject()->userProperty();
        if (!value.isValid()) {
            QStyledItemDelegate::setModelData(editor, model, index);
            return;
        }
        m_refused = !model->setData(index, value.read(editor), Qt::EditRole);
    }

    // Qt writes an editor's value only after its Enter has been handled, so the line would
    // not yet be in edit when the grid's Enter rule looks at it: the value goes in first.
    bool eventFilter(QObject *object, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
            const bool plain = !(key->modifiers() &
                                 (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
            // Only for the editor of the current cell. Enter with Shift, Ctrl or Alt, or Enter in
            // any other editor, goes the normal way.
            if (enter && plain && object == m_grid->indexWidget(m_grid->currentIndex())) {
                // Reset here, then finishEditing() commits through setModelData(), which sets the
                // flag again on refusal. Only an accepted value lets GridKeyDown() post or pick,
                // and the key is consumed either way.
                m_refused = false;
                m_grid->finishEditing();
                if (!m_refused)
                    m_grid->GridKeyDown(key);
                return true;
            }
        }
        return QStyledItemDelegate::eventFilter(object, event);
    }

private:
    TItemsGrid *m_grid;
    // mutable because setModelData() is const but must record the refusal.
    mutable bool m_refused = false;
};

} // namespace

TItemsGrid::TItemsGrid(DataSource *items, const QString &objectName, QWidget *parent)
    : QTableView(parent), m_source(items)
{
    setObjectName(objectName);
    // A null source gives a model with no dataset. Every method that needs the dataset checks for
    // null.
    m_model = new DatasetModel(items ? items->dataset() : nullptr, this);
    m_delegate = new ItemsGridDelegate(this);
    setItemDelegate(m_delegate);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setTabKeyNavigation(true);
    verticalHeader()->setDefaultSectionSize(scaledPixels(22, this));
    verticalHeader()->setFixedWidth(scaledPixels(14, this));
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(true);
    horizontalHeader()->setSectionsMovable(true);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TItemsGrid::GridTitleClick);
    // This is the grid-to-dataset direction; showCurrentRow() is the dataset-to-grid one.
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            &TItemsGrid::currentRowMoved);
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        // A reset clears the view's current index. The column is saved here so showCurrentRow()
        // can restore it, along with whether the focus was inside the grid.
        if (currentIndex().isValid())
            m_column = currentIndex().column();
        const QWidget *focus = QApplication::focusWidget();
        m_hadFocus = focus && (focus == this || isAncestorOf(focus));
    });
    // An editor open while the lines are read again goes with them; the focus stays here.
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        if (m_hadFocus && isVisible())
            setFocus();
        m_hadFocus = false;
    });
    if (items) {
        connect(items, &DataSource::dataChanged, this, [this](const Field &field) {
            // Only a change reported with no field moves the grid's row; an edit to one field
            // leaves the row where it is.
            if (!field.isValid())
                showCurrentRow();
        });
        connect(items, &DataSource::stateChanged, this, &TItemsGrid::showCurrentRow);
        if (Dataset *ds = items->dataset()) {
            // Two display decimals on the four money fields.
            for (const char *name : {"price", "sum", "cost", "sumcost"})
                ds->setDisplayDecimals(QString::fromLatin1(name), 2);
        }
    }
    // Starts editable, which sets the model's editability and the edit triggers together.
    setLinesReadOnly(false);
}

TItemsGrid::~TItemsGrid() = default;

void TItemsGrid::setGridColumns(const QList<ItemsGridColumn> &columns)
{
    QStringList fields;
    for (const ItemsGridColumn &c : columns)
        fields << c.field;
    // Columns are set by field first, then titles, alignment and widths by position. A zero
    // alignment or width keeps what the model or the view already has.
    m_model->setColumns(fields);
    for (int i = 0; i < columns.size(); ++i) {
        m_model->setColumnTitle(i, columns[i].title);
        if (columns[i].titleAlignment)
            m_model->setColumnTitleAlignment(i, columns[i].titleAlignment);
        if (columns[i].width > 0)
            SetGridColumnWidth(this, i, columns[i].width);
    }
}

int TItemsGrid::columnOfField(const QString &field) const
{
    return m_model->columnOf(field);
}

void TItemsGrid::setLinesReadOnly(bool readOnly)
{
    // m_readOnly also blocks the key commands in GridKeyDown() and the product pick in
    // GridEditButtonClick().
    m_readOnly = readOnly;
    m_model->setEditable(!readOnly);
    setEditTriggers(readOnly
                            ? QAbstractItemView::NoEditTriggers
                            : QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                                    QAbstractItemView::AnyKeyPressed);
}

void TItemsGrid::currentRowMoved(const QModelIndex &current)
{
    Dataset *ds = m_model->dataset();
    if (m_syncing || !current.isValid() || !ds || !ds->isActive())
        return;
    if (ds->currentRow() == current.row())
        return;
    m_syncing = true;
    // Clicking grid row 2 calls setRecNo(3). m_syncing stops the dataset's own notifications from
    // moving the grid back during the move.
    ds->setRecNo(current.row() + 1);
    m_syncing = false;
    // A line that could not be saved keeps the dataset where it was.
    if (ds->currentRow() != current.row())
        QMetaObject::invokeMethod(this, &TItemsGrid::showCurrentRow, Qt::QueuedConnection);
}

void TItemsGrid::showCurrentRow()
{
    Dataset *ds = m_model->dataset();
    // Returns early while currentRowMoved() is moving the dataset, so the signals it triggers
    // don't move the grid halfway through.
    if (m_syncing || !ds || !ds->isActive())
        return;
    const int row = ds->currentRow();
    if (row < 0 || row >= m_model->rowCount())
        return;
    if (currentIndex().row() == row)
        return;
    m_syncing = true;
    // After a reset the current index is invalid, so the saved m_column is used instead. qBound
    // keeps it inside the model's columns, and a saved column past the last becomes the last.
    const int column = currentIndex().isValid() ? currentIndex().column() : m_column;
    const QModelIndex index = m_model->index(row, qBound(0, column, m_model->columnCount() - 1));
    selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect);
    m_syncing = false;
}

static QVariant valueAt(Dataset *ds, int row, const char *name)
{
    // Reads by field name from any row, not only the current one. A missing field gives a null
    // QVariant, which reads as 0 or an empty string.
    const Field f = ds->findField(QString::fromLatin1(name));
    return f.isValid() ? ds->valueAt(row, f.index()) : QVariant();
}

QColor TItemsGrid::lineTextColor(int row) const
{
    Dataset *ds = m_model->dataset();
    if (!ds || !ds->isActive() || row < 0 || row >= m_model->rowCount())
        return QColor();
    // A tag of 0 greys nothing. With any other tag, every line that isn't header text for that tag
    // is greyed.
    const int tag = tenderTag();
    const bool greyed = tag != 0 &&
            !IsTenderHeaderText(tag, valueAt(ds, row, "productcode").toString(),
                                valueAt(ds, row, "customerorder").toString());
    return ItemLineTextColor(valueAt(ds, row, "user_favorite").toInt(), greyed);
}

QBrush TItemsGrid::cellBackground(const QModelIndex &index) const
{
    Dataset *ds = m_model->dataset();
    if (!ds || !ds->isActive() || !index.isValid() || index.row() >= m_model->rowCount())
        return QBrush();
    // Only the price cell of a line whose rec_lock is 1 gets the locked-price background.
    if (m_model->fieldName(index.column()) == QLatin1String("price") &&
        valueAt(ds, index.row(), "rec_lock").toInt() == 1)
        return QBrush(LockedPriceColor());
    return QBrush();
}

void TItemsGrid::finishEditing()
{
    // The value is committed before the editor closes. Focus returns to the grid only if the
    // editor had it, so a commit caused by a click elsewhere keeps the focus where the user put
    // it.
    QWidget *editor = indexWidget(currentIndex());
    if (!editor)
        return;
    const bool focused = editor->hasFocus();
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (focused)
        setFocus();
}

void TItemsGrid::GridTitleClick(int column)
{
    TDatabaseModule *m = DatabaseModule;
    const QString field = m_model->fieldName(column);
    if (!m || field.isEmpty())
        return;
    // A line that cannot leave edit (checkBrowseMode() false) blocks the sort.
    if (Dataset *ds = m_model->dataset(); ds && ds->isActive() && !ds->checkBrowseMode())
        return;
    SharedListView::readQueryFor(this, [this, m, &field] {
        // m_orderOf, when set by the host, chooses the order for the clicked field; otherwise
        // ItemsOrderForColumn() does.
        sortListQuery(m->ItemsQuery, &ItemsOrderBy,
                      m_orderOf ? m_orderOf(field) : ItemsOrderForColumn(field),
                      [m] { m->ReopenItemsQuery(); });
    });
}

void TItemsGrid::GridEditButtonClick()
{
    TDatabaseModule *m = DatabaseModule;
    Dataset *ds = m_model->dataset();
    if (!m || !ds || !ds->isActive() || m_readOnly)
        return;
    // Closed without commitData(), so text typed in the cell is dropped before the product's
    // values are filled in.
    if (QWidget *editor = indexWidget(currentIndex()))
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    // The line takes the chosen product's cost and price: refused before the line is edited.
    if (!m->MayReadTable(m->ProductTable->tableName()))
        return;
    // The line is put into edit before the picker opens. A cancelled pick or a failed fill leaves
    // the line in edit.
    if (!ds->isEditing() && !ds->edit())
        return;
    const QString code = PickProductCode(
            QStringLiteral("Velg vare fra prosjekt"),
            ItemsLinkCondition(QStringLiteral("projectid"), OpenDocumentProjectId(*m)));
    // An empty code means the pick was cancelled.
    if (code.isEmpty())
        return;
    if (!FillItemFromProduct(*m, code))
        return;
    // After the fill, the cursor goes to the itemcount cell of the current line. It stays where it
    // is if that column is not shown.
    const int column = columnOfField(QStringLiteral("itemcount"));
    if (column >= 0 && ds->currentRow() >= 0) {
        setCurrentIndex(m_model->index(ds->currentRow(), column));
        setFocus();
    }
}

bool TItemsGrid::GridKeyDown(QKeyEvent *event)
{
    Dataset *ds = m_model->dataset();
    if (!ds || !ds->isActive())
        return false;
    // Only Shift, Ctrl and Alt count, so keypad Enter, which carries the keypad modifier, still
    // counts as a plain Enter.
    const Qt::KeyboardModifiers held =
            event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
    const int key = event->key();
    const bool enter = key == Qt::Key_Return || key == Qt::Key_Enter;
    // Keys an open editor passes on (Down, Insert, the menu's) work on what it holds.
    if (indexWidget(currentIndex()) && !enter && key != Qt::Key_Escape)
        finishEditing();
    if (enter && held == Qt::NoModifier && ds->isEditing()) {
        // A new line with itemcount 0 and no text opens the product picker on Enter instead of
        // saving a blank line. Any other line in edit is posted.
        const bool empty = ds->fieldByName(QStringLiteral("itemcount")).asFloat() == 0 &&
                ds->fieldByName(QStringLiteral("producttext")).asString().isEmpty();
        if (empty)
            GridEditButtonClick();
        else
            ds->post();
        return true;
    }
    // Ctrl+Enter and Ctrl+Alt+Space come before the read-only check, so both are consumed on a
    // read-only grid too. The colour step still does nothing there.
    if (enter && held == Qt::ControlModifier) {
        ItemsProductDataClick();
        return true;
    }
    if (key == Qt::Key_Space && held == (Qt::ControlModifier | Qt::AltModifier)) {
        if (TDatabaseModule *m = DatabaseModule; m && !m_readOnly)
            StepItemColour(*m);
        return true;
    }
    // Everything below applies only to an editable grid and to keys without Shift, Ctrl or Alt.
    if (m_readOnly || held != Qt::NoModifier)
        return false;
    if (key == Qt::Key_Insert) {
        ds->insert();
        return true;
    }
    // Down on the last row appends a line unless that row is already an insert. With 5 rows and
    // the dataset on row 4, a line is appended.
    if (key == Qt::Key_Down && ds->currentRow() == m_model->rowCount() - 1 &&
        ds->state() != Dataset::State::Insert) {
        ds->append();
        return true;
    }
    // Escape cancels only a line in edit. Otherwise the key falls through to the view.
    if (key == Qt::Key_Escape && ds->isEditing()) {
        ds->cancel();
        return true;
    }
    // Returning false lets keyPressEvent() pass the key on to QTableView.
    return false;
}

bool TItemsGrid::edit(const QModelIndex &index, EditTrigger trigger, QEvent *event)
{
    // A cell is typed in on a line of the window's own: when another window has read other
    // lines into the query since, they are put back and the cell is not opened on a line that
    // has moved under it. (A current cell moved by another window's read opens nothing.)
    const bool opens = trigger == AllEditTriggers ||
            (trigger != CurrentChanged && (editTriggers() & trigger) != 0);
    // Not checked while a cell is already being edited. A true result from reapplyFor() means the
    // lines changed under the cell, so no editor opens.
    if (opens && state() != EditingState && SharedListView::reapplyFor(this))
        return false;
    return QTableView::edit(index, trigger, event);
}

void TItemsGrid::keyPressEvent(QKeyEvent *event)
{
    // A key GridKeyDown() handled goes no further; any other key gets the view's normal navigation
    // and editing.
    if (GridKeyDown(event)) {
        event->accept();
        return;
    }
    QTableView::keyPressEvent(event);
}
