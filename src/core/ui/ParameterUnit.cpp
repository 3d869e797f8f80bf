/*
 * Edits the central parameter table in a grid with a navigator, a caption panel and a label
 * showing the filter SQL in force. The dataset's current record and the grid's selection follow
 * each other both ways; m_syncing stops one move from echoing back. formShow rebinds to the
 * server's current table, connects, then reopens it under the editor filter. Search, "all rows"
 * and the side panel's commands all go through setFilter, which opens the table and shows the
 * filter text. ShowParameterForm keeps a single window in ParameterForm and deletes it at quit.
 */
#include "core/ui/ParameterUnit.h"

#include "core/AccessRights.h"
#include "core/CentralServer.h"
#include "core/ParameterUnit.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/DbNavigator.h"
#include "core/ui/InputDialog.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/ui/DbControls.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QScrollBar>
#include <QTableView>

TParameterForm *ParameterForm = nullptr;

TParameterForm::TParameterForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("ParameterForm"));
    setWindowTitle(QStringLiteral("Parametere"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_caption = new CaptionPanel(this);
    m_caption->setCaption(QStringLiteral("Parametere"));
    // A press on the caption label is caught in eventFilter and scrolls the grid back to its
    // start.
    m_caption->captionLabel()->installEventFilter(this);
    connect(m_caption, &CaptionPanel::menuRequested, this, &TParameterForm::MenuButtonClick);
    layout->addWidget(m_caption);

    Dataset *table = CentralServer::instance()->ParameterTable();
    m_source = new DataSource(table, this);
    m_navigator = new DbNavigator(this);
    m_navigator->setDataSource(m_source);
    layout->addWidget(m_navigator);

    m_model = new DatasetModel(table, this);
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setItemDelegate(new DbGridDelegate(m_grid));
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->horizontalHeader()->setSectionsClickable(true);
    m_grid->verticalHeader()->hide();
    connect(m_grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TParameterForm::GridTitleClick);
    connect(m_grid->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &current) {
                Dataset *ds = m_source->dataset();
                if (m_syncing || !current.isValid() || !ds || !ds->isActive())
                    return;
                // While the grid moves the dataset, the dataChanged echo into showCurrentRow is
                // ignored.
                m_syncing = true;
                // Model rows count from 0 and record numbers from 1: grid row 0 is record 1.
                ds->setRecNo(current.row() + 1);
                m_syncing = false;
            });
    // Moves made elsewhere (the navigator, a new filter) move the grid's selection.
    connect(m_source, &DataSource::dataChanged, this, [this] { showCurrentRow(); });
    layout->addWidget(m_grid, 1);

    m_sqlPanel = new QLabel(this);
    m_sqlPanel->setObjectName(QStringLiteral("SqlPanel"));
    m_sqlPanel->setWordWrap(true);
    m_sqlPanel->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_sqlPanel->setMargin(scaledPixels(4, this));
    layout->addWidget(m_sqlPanel);

    resize(scaledPixels(900, this), scaledPixels(500, this));
}

TParameterForm::~TParameterForm()
{
    // Clears the global only when it points at this window.
    if (ParameterForm == this)
        ParameterForm = nullptr;
}

void TParameterForm::formShow()
{
    PaintCaptionPanel(m_caption);
    Dataset *table = CentralServer::instance()->ParameterTable();
    // The central server may have been released and made anew since the window was built.
    m_source->setDataset(table);
    m_model->setDataset(table);
    // Without a server connection the filter label is emptied and the table is left unopened.
    if (!ConnectCentralServer()) {
        m_sqlPanel->clear();
        return;
    }
    // Closed and unsorted first, so setFilter opens it anew under the editor filter without an
    // earlier column sort.
    table->close();
    table->setOrderFields(QString());
    setFilter(ParameterEditorFilter());
}

void TParameterForm::formClose()
{
    if (Dataset *ds = m_source->dataset())
        ds->close();
}

void TParameterForm::rightsChanged()
{
    if (!HasAdminRight(QStringLiteral("users"))) {
        // An edit in progress is cancelled before the window closes.
        if (Dataset *ds = m_source->dataset(); ds && ds->isEditing())
            ds->cancel();
        close();
    }
}

void TParameterForm::setFilter(const QString &filter)
{
    Dataset *table = m_source->dataset();
    if (!table)
        return;
    table->setFilterSql(filter);
    // Only a closed table is opened here; an open one already has the new filter set.
    if (!table->isActive())
        table->open();
    m_sqlPanel->setText(table->filterSql());
    showCurrentRow();
}

void TParameterForm::showCurrentRow()
{
    Dataset *ds = m_source->dataset();
    if (m_syncing || !ds || !ds->isActive())
        return;
    const int row = ds->currentRow();
    // A negative row (no current record) leaves the grid's selection as it is.
    if (row < 0)
        return;
    m_syncing = true;
    // Keeps the grid's current column when the row changes; qMax turns the -1 of no current index
    // into column 0.
    const QModelIndex index = m_model->index(row, qMax(0, m_grid->currentIndex().column()));
    m_grid->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_syncing = false;
}

void TParameterForm::MenuButtonClick()
{
    // Code "CS" offers the close entry and the search field (with "VIS ALLE"); a panel left
    // without a choice gives 0, which does nothing.
    runCommand(BuildMenuPanel(0, 0, QStringLiteral("Parametere"), QStringLiteral("CS"), this));
}

void TParameterForm::runCommand(int command)
{
    switch (command) {
    case 3:
        Search(true);
        break;
    case 9:
        close();
        return;
    case 31:
        ShowAllRows();
        break;
    default:
        break;
    }
    // After every command except close, the label shows the filter now in force.
    if (Dataset *ds = m_source->dataset())
        m_sqlPanel->setText(ds->filterSql());
}

void TParameterForm::Search(bool ask)
{
    QString text;
    // When asking, the question starts from the stored text.
    if (ask)
        text = InputText(QStringLiteral("Velg filter på sortering:"),
                         RegReadString(QStringLiteral("LastInputStr")));
    else
        text = RegReadString(QStringLiteral("LastInputStr"));
    if (text.isEmpty())
        return;
    RegWriteString(QStringLiteral("LastSearchParameter"), text);
    setFilter(ParameterSearchFilter(text));
}

void TParameterForm::ShowAllRows()
{
    setFilter(ParameterCompanyFilter());
}

void TParameterForm::GridTitleClick(int column)
{
    Dataset *ds = m_source->dataset();
    const QString field = m_model->fieldName(column);
    if (!ds || field.isEmpty())
        return;
    // The field name is wrapped in backticks as an SQL identifier.
    ds->setOrderFields(QLatin1Char('`') + field + QLatin1Char('`'));
}

void TParameterForm::CaptionLabelClick()
{
    m_grid->horizontalScrollBar()->setValue(0);
    const QModelIndex current = m_grid->currentIndex();
    // With no current row this scrolls to the first row; column 0 pairs with the horizontal scroll
    // reset above.
    m_grid->scrollTo(m_model->index(qMax(0, current.row()), 0));
}

bool TParameterForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_caption->captionLabel() && event->type() == QEvent::MouseButtonPress)
        CaptionLabelClick();
    // The press is not consumed here; the base window's filter decides.
    return BvWindow::eventFilter(watched, event);
}

void ShowParameterForm()
{
    if (!ParameterForm) {
        ParameterForm = new TParameterForm;
        // The window has no parent, so it is deleted at quit, and the pointer is cleared with it.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, ParameterForm, [] {
            delete ParameterForm;
            ParameterForm = nullptr;
        });
    }
    // A second call brings the existing window to the front instead of making another.
    ParameterForm->show();
    ParameterForm->raise();
}
