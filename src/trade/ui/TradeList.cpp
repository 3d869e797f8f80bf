/*
 * Shared pieces of the trade list windows: helpers that read a listed row's values and build and
 * paint the caption strip, filter bar, department box and menu start; a delegate that colours
 * rows; TradeListGrid, a table view over a Dataset through a DatasetModel; the list window base;
 * and TTradeStatusWindow, which sums the listed rows. TradeListGrid keeps the view's current row
 * and the dataset's current row in step, with m_syncing stopping each side from echoing the other.
 * Once editInPlace has run, a row typed into is posted through the callback it was given, on
 * Enter, on leaving the row or when an editor submits.
 */
#include "trade/ui/TradeList.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/Docking.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridEdits.h"
#include "platform/ui/RowsOnReturn.h"
#include "trade/OrderData.h"
#include "trade/OrderList.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFrame>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

// An unknown field name gives an invalid QVariant rather than an error, so callers can ask for
// fields a list may lack.
QVariant ListRowValue(Dataset *ds, int row, const QString &name)
{
    const Field f = ds->findField(name);
    return f.isValid() ? ds->valueAt(row, f.index()) : QVariant();
}

// A QDate is taken as it is and a QDateTime gives its date part; anything else is parsed as ISO
// text, so a null value or non-ISO text gives an invalid QDate.
QDate ListRowDate(Dataset *ds, int row, const QString &name)
{
    const QVariant v = ListRowValue(ds, row, name);
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    return QDate::fromString(v.toString(), Qt::ISODate);
}

CaptionPanel *AddListCaption(QWidget *list, QBoxLayout *layout, const QString &caption,
                             std::function<void()> menu)
{
    auto *panel = new CaptionPanel(list);
    panel->setObjectName(QStringLiteral("MainPanel"));
    panel->setCaption(caption);
    panel->menuButton()->setObjectName(QStringLiteral("Image6"));
    panel->menuButton()->setToolTip(QStringLiteral("Vis meny"));
    // The list is the connection's context, so the menu callback is dropped with the list.
    QObject::connect(panel, &CaptionPanel::menuRequested, list, std::move(menu));
    DockOnCaptionDoubleClick(panel, list);
    layout->addWidget(panel);
    return panel;
}

// The frame comes back through the out-parameter; callers add their filter controls to the
// returned bar, whose margins are 4 scaled pixels.
QHBoxLayout *AddFilterBar(QWidget *list, QBoxLayout *layout, QFrame **panel)
{
    *panel = new QFrame(list);
    (*panel)->setObjectName(QStringLiteral("FilterPanel"));
    (*panel)->setAutoFillBackground(true);
    auto *bar = new QHBoxLayout(*panel);
    const int margin = scaledPixels(4, list);
    bar->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(*panel);
    return bar;
}

void AddFilterChoice(QWidget *list, QHBoxLayout *bar, const QStringList &filters, int first,
                     QComboBox **combo, QLineEdit **edit)
{
    // The combo and edit are parented to the bar's own frame, so the bar must already sit on a
    // widget, as AddFilterBar's does.
    QWidget *panel = bar->parentWidget();
    *combo = new QComboBox(panel);
    (*combo)->setObjectName(QStringLiteral("ComboBox1"));
    (*combo)->addItems(filters);
    (*combo)->setMaxVisibleItems(filters.size());
    (*combo)->setCurrentIndex(first);
    bar->addWidget(*combo);
    *edit = new QLineEdit(panel);
    (*edit)->setObjectName(QStringLiteral("Edit1"));
    (*edit)->setMaximumWidth(scaledPixels(160, list));
    (*edit)->hide();
    bar->addWidget(*edit);
}

QComboBox *AddDepartmentBox(QWidget *list, QHBoxLayout *bar)
{
    auto *box = new QComboBox(list);
    box->setObjectName(QStringLiteral("DepartmentCombo"));
    box->setToolTip(QStringLiteral("Avdeling"));
    box->setEditable(true);
    // NoInsert keeps typed text out of the entries, so the list holds only the department choices.
    box->setInsertPolicy(QComboBox::NoInsert);
    box->setMinimumWidth(scaledPixels(160, list));
    bar->addWidget(box);
    return box;
}

void FillDepartmentBox(QComboBox *box)
{
    // The text is kept across the refill, and signals are blocked so clearing and refilling fire
    // no change handlers.
    const QString text = box->currentText();
    const QSignalBlocker block(box);
    box->clear();
    SizeApartFromEntries(box);
    box->addItems(DepartmentChoices());
    // findText gives -1 when the old text is not among the new choices; setEditText then puts the
    // typed text back all the same.
    box->setCurrentIndex(box->findText(text));
    box->setEditText(text);
}

void ShowListFrame(QWidget *list, CaptionPanel *caption, QFrame *filterPanel,
                   const QString &placementName, Dataset *ds, bool filterFollows)
{
    // Painting and placement happen even when there is no database module or dataset; only the
    // opening is skipped.
    PaintCaptionPanel(caption);
    paintPanel(filterPanel, DesktopColorDetailPanel);
    RestoreWindowPlacement(list, placementName, WindowModeName);
    TDatabaseModule *m = DatabaseModule;
    if (!m || !ds)
        return;
    // Shown by its opener: the filter the opener set is the list's own until it chooses one.
    SharedListView::adoptIn(list);
    // Without filterFollows the dataset is opened on every show; with it, only when it is not
    // already active, so the current filter and row survive.
    if (!filterFollows)
        m->TableOpen(ds, true, true);
    else if (!ds->isActive())
        m->TableOpen(ds, true, false);
}

bool CloseListOnEscape(QWidget *list, QKeyEvent *event)
{
    // Only a bare Escape closes; with any modifier it returns false so the caller passes the key
    // on.
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier)
        return false;
    event->accept();
    list->close();
    return true;
}

QMenu *AddListMenuStart(QWidget *list, QMenu *menu, const ListEditHandlers &edit,
                        std::function<void()> print, std::function<void()> filterBy)
{
    // The edit entries come first, then the Ctrl+P print entry, then the filter submenu, which is
    // returned for the caller to fill.
    addListEditEntries(list, menu, edit);
    addMenuEntry(list, menu, QString(), QStringLiteral("Utskrift av listen"),
                 QKeySequence(Qt::CTRL | Qt::Key_P), std::move(print));
    QMenu *filter = addFilterMenu(list, menu, std::move(filterBy));
    filter->setObjectName(QStringLiteral("Filter1"));
    return filter;
}

TradeListDelegate::TradeListDelegate(DatasetModel *model,
                                     std::function<QColor(Dataset *, int)> colorOf, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model), m_colorOf(std::move(colorOf))
{ }

void TradeListDelegate::initStyleOption(QStyleOptionViewItem *option,
                                        const QModelIndex &index) const
{
    // The base options are set first; colours below only override them.
    QStyledItemDelegate::initStyleOption(option, index);
    Dataset *ds = m_model->dataset();
    if (!ds)
        return;
    const QColor color = m_colorOf(ds, index.row());
    if (color.isValid()) {
        // The highlighted text gets the same colour, so a selected row keeps its colour; an
        // invalid colour leaves the style's.
        option->palette.setColor(QPalette::Text, color);
        option->palette.setColor(QPalette::HighlightedText, color);
    }
    if (m_backgroundOf) {
        // The background callback is optional and also gets the column's field name, so single
        // cells can be marked.
        const QColor background =
                m_backgroundOf(ds, index.row(), m_model->fieldName(index.column()));
        if (background.isValid())
            option->backgroundBrush = background;
    }
}

// ---------------------------------------------------------------- TradeListGrid

TradeListGrid::TradeListGrid(Dataset *ds, const QString &objectName,
                             const QList<TradeListColumn> &columns, QWidget *parent)
    : QTableView(parent), m_ds(ds)
{
    setObjectName(objectName);
    m_model = new DatasetModel(ds, this);
    // The model starts read-only; editInPlace is the only place that opens it for editing.
    m_model->setEditable(false);
    QStringList fields;
    for (const TradeListColumn &c : columns)
        fields << QString::fromLatin1(c.field);
    // Model columns follow the list's order, so column n's title and width below come from the nth
    // TradeListColumn.
    m_model->setColumns(fields);
    setModel(m_model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setWordWrap(false);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(scaledPixels(22, this));
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(true);
    horizontalHeader()->setSectionsMovable(true);
    int column = 0;
    for (const TradeListColumn &c : columns) {
        m_model->setColumnTitle(column, QString::fromUtf8(c.title));
        SetGridColumnWidth(this, column, c.width);
        ++column;
    }
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int section) {
        const QString field = m_model->fieldName(section);
        // A column with no field name sends no title click.
        if (!field.isEmpty())
            Q_EMIT titleClicked(field);
    });
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    currentRowMoved(current.row());
            });
    connect(this, &QTableView::doubleClicked, this, &TradeListGrid::rowOpened);
    // After a reset the view would lose its row, so it is taken again from the dataset.
    connect(m_model, &QAbstractItemModel::modelReset, this, &TradeListGrid::showCurrentRow);
    RereadRowsOnReturn(this);
}

void TradeListGrid::showCurrentRow()
{
    // The guard stops the selection change below from calling back into currentRowMoved.
    if (m_syncing || !m_ds || !m_ds->isActive())
        return;
    const int row = m_ds->currentRow();
    if (row < 0 || row >= m_model->rowCount() || currentIndex().row() == row)
        return;
    m_syncing = true;
    // The current column is kept; with none, currentIndex().column() is -1 and qMax makes it 0.
    const QModelIndex index = m_model->index(row, qMax(0, currentIndex().column()));
    selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
    m_syncing = false;
}

void TradeListGrid::editInPlace(const QStringList &fields, std::function<void()> postRow)
{
    m_postRow = std::move(postRow);
    m_model->setEditableFields(fields);
    m_model->setEditable(true);
    // A double-click opens the row, as in the read-only lists.
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setItemDelegate(new DbGridDelegate(this));
    if (m_ds)
        connect(m_ds, &Dataset::stateChanged, this, [this] {
            // Leaving edit, whether posted or cancelled, clears the typed mark so the next edit
            // starts fresh.
            if (!m_ds->isEditing())
                m_typed = false;
        });
    // An editor's submit posts the row only when it holds typing of the grid's own.
    PostRowOnEditorSubmit(this, [this] {
        if (typedIn())
            m_postRow();
    });
}

bool TradeListGrid::typedIn() const
{
    // A row the card edits is the card's to save or cancel, a new row too: the grid stores or
    // cancels only what was typed in it (the card's changes to the same row go with it).
    return m_postRow && m_typed && m_ds && m_ds->state() == Dataset::State::Edit;
}

void TradeListGrid::commitData(QWidget *editor)
{
    QTableView::commitData(editor);
    // Only rows in Edit state are marked typed; a row in any other state, such as a new one, stays
    // the card's.
    if (m_postRow && m_ds && m_ds->state() == Dataset::State::Edit)
        m_typed = true;
}

void TradeListGrid::finishEditing()
{
    // The row is posted here only when SubmitOpenEditor returns false; otherwise the submit hook
    // from editInPlace does it.
    if (m_postRow && !SubmitOpenEditor(this) && typedIn())
        m_postRow();
}

void TradeListGrid::currentRowMoved(int row)
{
    // Row moves that come from showCurrentRow, or that land on the dataset's own row, are ignored.
    if (m_syncing || !m_ds || !m_ds->isActive() || m_ds->currentRow() == row)
        return;
    m_syncing = true;
    // A row typed in is stored as Enter stores it before another becomes current.
    if (typedIn())
        m_postRow();
    // The dataset counts records from 1: view row 0 becomes record 1. A typed row that failed to
    // post blocks the move.
    if (!typedIn())
        m_ds->setRecNo(row + 1);
    m_syncing = false;
    // A row being edited that could not be saved keeps the dataset where it was.
    if (m_ds->currentRow() != row)
        QMetaObject::invokeMethod(this, &TradeListGrid::showCurrentRow, Qt::QueuedConnection);
}

void TradeListGrid::keyPressEvent(QKeyEvent *event)
{
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    // The keypad flag is ignored, so the numpad's Enter counts as plain Enter here.
    if (m_postRow && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        // Enter that a cell's editor passes on belongs to the edit: the editor stores the row
        // once it has closed.
        if (enter && GridEditorOpen(this)) {
            event->accept();
            return;
        }
        // With a typed row, Enter posts it and Escape cancels it, and neither goes further.
        if ((enter || event->key() == Qt::Key_Escape) && typedIn()) {
            event->accept();
            if (enter)
                m_postRow();
            else
                m_ds->cancel();
            return;
        }
    }
    // A plain Enter with nothing typed opens the row, as a double-click does.
    if (enter && event->modifiers() == Qt::NoModifier) {
        event->accept();
        Q_EMIT rowOpened();
        return;
    }
    QTableView::keyPressEvent(event);
}

// ---------------------------------------------------------------- TTradeStatusWindow

TTradeListWindow::TTradeListWindow(Dataset *head, QWidget *parent) : BvWindow(parent), m_head(head)
{
    // setFilter and setUserFilter later reach this view through SharedListView::of.
    new SharedListView(this, head);
}

void TTradeListWindow::chooseFilter(int position)
{
    // Setting the index and then running the close-up handler makes a chosen position act as if
    // the user had picked it.
    ComboBox1->setCurrentIndex(position);
    ComboBox1CloseUp();
}

void TTradeListWindow::Oppdater1Click()
{
    refreshListRows(m_head, this);
}

bool TTradeListWindow::hasRow() const
{
    // False for no head, a closed head or one with no rows.
    return m_head && m_head->isActive() && !m_head->isEmpty();
}

void TTradeListWindow::setFilter(const QString &filter)
{
    if (m_head)
        SharedListView::of(this)->setFilter(filter);
}

void TTradeListWindow::setUserFilter(std::function<QString()> workOut)
{
    if (m_head)
        SharedListView::of(this)->setUserFilter(std::move(workOut));
}

void TTradeListWindow::keyPressEvent(QKeyEvent *event)
{
    if (!CloseListOnEscape(this, event))
        BvWindow::keyPressEvent(event);
}

void TTradeListWindow::contextMenuEvent(QContextMenuEvent *event)
{
    // The menu opens at the pointer; PopupMenu1 must exist before any right-click.
    PopupMenu1->popup(event->globalPos());
}

TTradeStatusWindow::TTradeStatusWindow(const QString &objectName, const QString &caption,
                                       Dataset *head, QString (*sumCaption)(int),
                                       QWidget *(*list)(), QWidget *parent, bool withProfit,
                                       const QString &totalField)
    : BvWindow(parent), m_head(head), m_totalField(totalField), m_sumCaption(sumCaption),
      m_list(list)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // Its own caption panel is its only caption; it moves by that panel.
    setWindowFlags(Qt::Tool | Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(caption);
    MainPanel->menuButton()->hide();
    QToolButton *closeImage = MainPanel->addCloseButton(QStringLiteral("CloseImage"));
    connect(closeImage, &QToolButton::clicked, this, &QWidget::close);
    layout->addWidget(MainPanel);

    auto *body = new QWidget(this);
    auto *grid = new QGridLayout(body);
    const int margin = scaledPixels(12, this);
    grid->setContentsMargins(margin, margin, margin, margin);
    auto label = [body](const QString &name, const QString &text) {
        auto *l = new QLabel(text, body);
        l->setObjectName(name);
        return l;
    };
    auto amount = [&label](const QString &name) {
        QLabel *l = label(name, QString());
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        return l;
    };
    // sumCaption turns a row count into the sum line's caption; 0 is its text before the first
    // count.
    Sumlabel = label(QStringLiteral("Sumlabel"), sumCaption(0));
    LD1 = amount(QStringLiteral("LD1"));
    LD4 = amount(QStringLiteral("LD4"));
    // The profit labels are made only with withProfit; ShowStatus fills the profit only when LD2
    // is set.
    if (withProfit) {
        LD2 = amount(QStringLiteral("LD2"));
        LD2b = amount(QStringLiteral("LD2b"));
    }
    // Row 0 holds the count caption and the total before VAT, row 1 the total with VAT, row 2 the
    // profit.
    grid->addWidget(Sumlabel, 0, 0);
    grid->addWidget(LD1, 0, 1);
    grid->addWidget(label(QStringLiteral("Label1"), QStringLiteral("eks. mva")), 0, 2);
    grid->addWidget(LD4, 1, 1);
    grid->addWidget(label(QStringLiteral("Label4"), QStringLiteral("inkl. mva")), 1, 2);
    if (withProfit) {
        grid->addWidget(label(QStringLiteral("Label2"), QStringLiteral("Forteneste:")), 2, 0);
        grid->addWidget(LD2, 2, 1);
        grid->addWidget(LD2b, 2, 2);
    }
    layout->addWidget(body, 1);
}

void TTradeStatusWindow::formShow()
{
    PaintCaptionPanel(MainPanel);
    // Centred on the window that opened it, unless the user has placed it before.
    QWidget *owner = QApplication::activeWindow();
    // With no other active window, the list given at construction is the one to centre on.
    if (!owner || owner == this)
        owner = m_list();
    if (owner && owner != this && owner->isVisible()) {
        adjustSize();
        QRect r = frameGeometry();
        r.moveCenter(owner->frameGeometry().center());
        move(r.topLeft());
    }
    // A stored width above 0 marks a saved placement, whose position then replaces the centring.
    if (readWindowPlacement(objectName()).width > 0)
        RestoreWindowPlacement(this, objectName(), QStringLiteral("OnlyPos"));
    ShowStatus();
}

void TTradeStatusWindow::formClose()
{
    // Saved under the object's name, which formShow reads back for position only.
    SaveWindowPlacement(this, objectName(), QString());
}

void TTradeStatusWindow::ShowStatus()
{
    WaitCursor wait(CursorShape::SqlWait);
    // The listed rows are summed with the wait cursor showing; each amount is set with
    // FormatAmount(value, 12, 2).
    const OrderListTotals totals = SumListedRows(m_head, m_totalField);
    Sumlabel->setText(m_sumCaption(totals.count));
    LD1->setText(FormatAmount(totals.total, 12, 2));
    LD4->setText(FormatAmount(totals.totalWithVat, 12, 2));
    if (LD2) {
        LD2->setText(FormatAmount(totals.profit, 12, 2));
        // The share text is worked out from the profit and the total before VAT.
        LD2b->setText(OrderProfitShareText(totals.profit, totals.total));
    }
}
