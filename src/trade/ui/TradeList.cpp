#include "trade/ui/TradeList.h"

#include "core/DataUnit.h"
#include "core/Felles.h"
#include "core/WindowUnit.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/Docking.h"
#include "core/ui/WindowPlacement.h"
#include "core/zb_basic.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "trade/OrderList.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

// ---------------------------------------------------------------- the grid

TTradeListGrid::TTradeListGrid(Dataset *dataset, const QString &objectName,
                               const QList<TradeListColumn> &columns,
                               std::function<QString(const QString &)> sortField, QWidget *parent)
    : QTableView(parent), m_dataset(dataset), m_sortField(std::move(sortField))
{
    setObjectName(objectName);
    m_model = new DatasetModel(dataset, this);
    m_model->setEditable(false);
    QStringList fields;
    for (const TradeListColumn &c : columns)
        fields << QString::fromLatin1(c.field);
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
        setColumnWidth(column, scaledPixels(c.width, this));
        ++column;
    }
    if (dataset)
        dataset->setDisplayDecimals(QStringLiteral("ordertotal"), 2);
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, &TTradeListGrid::titleClicked);
    connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                if (current.isValid())
                    currentRowMoved(current.row());
            });
    connect(this, &QTableView::doubleClicked, this, &TTradeListGrid::editRequested);
    connect(m_model, &QAbstractItemModel::modelReset, this, &TTradeListGrid::showCurrentRow);
}

void TTradeListGrid::showCurrentRow()
{
    Dataset *ds = m_dataset;
    if (m_syncing || !ds || !ds->isActive())
        return;
    const int row = ds->currentRow();
    if (row < 0 || row >= m_model->rowCount() || currentIndex().row() == row)
        return;
    m_syncing = true;
    const int column = qMax(0, currentIndex().column());
    const QModelIndex index = m_model->index(row, column);
    selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(index);
    m_syncing = false;
}

void TTradeListGrid::currentRowMoved(int row)
{
    Dataset *ds = m_dataset;
    if (m_syncing || !ds || !ds->isActive() || ds->currentRow() == row)
        return;
    m_syncing = true;
    ds->setRecNo(row + 1);
    m_syncing = false;
    // A row being edited that could not be saved keeps the table where it was.
    if (ds->currentRow() != row)
        QMetaObject::invokeMethod(this, &TTradeListGrid::showCurrentRow, Qt::QueuedConnection);
}

void TTradeListGrid::titleClicked(int column)
{
    const QString field = m_model->fieldName(column);
    if (!m_dataset || field.isEmpty())
        return;
    m_dataset->setOrderFields(m_sortField ? m_sortField(field) : field);
}

void TTradeListGrid::keyPressEvent(QKeyEvent *event)
{
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        event->modifiers() == Qt::NoModifier) {
        event->accept();
        Q_EMIT editRequested();
        return;
    }
    QTableView::keyPressEvent(event);
}

// ---------------------------------------------------------------- the list window

TTradeListForm::TTradeListForm(Dataset *dataset, const QString &objectName, const QString &caption,
                               const QStringList &filters, int firstFilter, QWidget *parent)
    : BvWindow(parent), m_dataset(dataset)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    m_layout = new QVBoxLayout(this);
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);

    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(caption);
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image6"));
    MainPanel->menuButton()->setToolTip(QStringLiteral("Vis meny"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, [this] { Image6Click(); });
    DockOnCaptionDoubleClick(MainPanel, this);
    m_layout->addWidget(MainPanel);

    FilterPanel = new QFrame(this);
    FilterPanel->setObjectName(QStringLiteral("FilterPanel"));
    FilterPanel->setAutoFillBackground(true);
    m_bar = new QHBoxLayout(FilterPanel);
    const int margin = scaledPixels(4, this);
    m_bar->setContentsMargins(margin, margin, margin, margin);
    ComboBox1 = new QComboBox(FilterPanel);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems(filters);
    ComboBox1->setMaxVisibleItems(filters.size());
    ComboBox1->setCurrentIndex(firstFilter);
    connect(ComboBox1, &QComboBox::activated, this, [this] { ComboBox1CloseUp(); });
    m_bar->addWidget(ComboBox1);
    Edit1 = new QLineEdit(FilterPanel);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setMaximumWidth(scaledPixels(160, this));
    Edit1->hide();
    connect(Edit1, &QLineEdit::textEdited, this,
            [this](const QString &text) { Edit1Change(text); });
    m_bar->addWidget(Edit1);
    m_layout->addWidget(FilterPanel);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
}

bool TTradeListForm::hasRow() const
{
    return m_dataset && m_dataset->isActive() && !m_dataset->isEmpty();
}

void TTradeListForm::addGrid(TTradeListGrid *grid)
{
    m_layout->addWidget(grid, 1);
    connect(grid, &TTradeListGrid::editRequested, this, [this] { Rediger1Click(); });
}

void TTradeListForm::setFilter(const QString &filter)
{
    if (m_dataset)
        m_dataset->setFilterSql(filter);
}

void TTradeListForm::chooseFilter(int position)
{
    ComboBox1->setCurrentIndex(position);
    ComboBox1CloseUp();
}

void TTradeListForm::Oppdater1Click()
{
    if (m_dataset && m_dataset->isActive())
        m_dataset->refresh();
}

void TTradeListForm::showList()
{
    show();
    raise();
    activateWindow();
}

void TTradeListForm::showListThenFilter()
{
    m_filterFollowsShow = true;
    showList();
    m_filterFollowsShow = false;
    ComboBox1CloseUp();
}

void TTradeListForm::showFrame(const QString &placementName)
{
    PaintCaptionPanel(MainPanel);
    paintPanel(FilterPanel, DesktopColorDetailPanel);
    RestoreWindowPlacement(this, placementName, WindowModeName);
    TDatabaseModule *m = DatabaseModule;
    if (!m || !m_dataset)
        return;
    // Shown from the main window, the filter chosen right after reads the list once: the rows
    // are not read before it, nor every one of them to land on the newest.
    if (!m_filterFollowsShow)
        m->TableOpen(m_dataset, true, true);
    else if (!m_dataset->isActive())
        m->TableOpen(m_dataset, true, false);
}

void TTradeListForm::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the list as "Lukk vindu" does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        close();
        return;
    }
    BvWindow::keyPressEvent(event);
}

void TTradeListForm::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->popup(event->globalPos());
}

// ---------------------------------------------------------------- the totals window

TTradeStatusForm::TTradeStatusForm(Dataset *dataset, const QString &objectName,
                                   const QString &caption, const QString &sumCaption,
                                   std::function<QString(int)> countCaption, bool withProfit,
                                   QWidget *parent)
    : BvWindow(parent), m_dataset(dataset), m_countCaption(std::move(countCaption))
{
    setObjectName(objectName);
    setWindowTitle(caption);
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
    Sumlabel = label(QStringLiteral("Sumlabel"), sumCaption);
    LD1 = amount(QStringLiteral("LD1"));
    LD4 = amount(QStringLiteral("LD4"));
    grid->addWidget(Sumlabel, 0, 0);
    grid->addWidget(LD1, 0, 1);
    grid->addWidget(label(QStringLiteral("Label1"), QStringLiteral("eks. mva")), 0, 2);
    grid->addWidget(LD4, 1, 1);
    grid->addWidget(label(QStringLiteral("Label4"), QStringLiteral("inkl. mva")), 1, 2);
    if (withProfit) {
        LD2 = amount(QStringLiteral("LD2"));
        LD2b = amount(QStringLiteral("LD2b"));
        grid->addWidget(label(QStringLiteral("Label2"), QStringLiteral("Forteneste:")), 2, 0);
        grid->addWidget(LD2, 2, 1);
        grid->addWidget(LD2b, 2, 2);
    }
    layout->addWidget(body, 1);
}

void TTradeStatusForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    // Centred on the window that opened it, unless the user has placed it before.
    QWidget *owner = QApplication::activeWindow();
    if (!owner || owner == this)
        owner = listWindow();
    if (owner && owner != this && owner->isVisible()) {
        adjustSize();
        QRect r = frameGeometry();
        r.moveCenter(owner->frameGeometry().center());
        move(r.topLeft());
    }
    if (readWindowPlacement(objectName()).width > 0)
        RestoreWindowPlacement(this, objectName(), QStringLiteral("OnlyPos"));
    ShowStatus();
}

void TTradeStatusForm::ShowStatus()
{
    if (!m_dataset)
        return;
    const OrderListTotals totals = SumListedRows(m_dataset);
    Sumlabel->setText(m_countCaption(totals.count));
    LD1->setText(FormatAmount(totals.total, 12, 2));
    LD4->setText(FormatAmount(totals.totalWithVat, 12, 2));
    if (LD2) {
        LD2->setText(FormatAmount(totals.profit, 12, 2));
        LD2b->setText(OrderProfitShareText(totals.profit, totals.total));
    }
}
