/*
 * Lets the user pick a company from a query that depends on a kind, in a frameless modal dialog
 * with a name column, an optional count column and a prefix search field. SelectCompany builds the
 * SQL, checks read access to its tables, opens CompanyMiniQuery and hands it to the one shared
 * dialog through setRows. It then centres the dialog on the primary screen and runs it. The dialog
 * writes its answer into the global SelectedCompanyId, which SelectCompany resets to -1 before
 * opening and returns afterwards.
 */
#include "registers/ui/CompanySelect.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/ui/BvIcons.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "registers/CompanySelect.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTableView>
#include <QToolButton>

TCompanySelectForm *CompanySelectForm = nullptr;
int SelectedCompanyId = -1;

namespace {

const QString NameField = QStringLiteral("companyname");
// The count column is addressed by its expression text, as the query names it.
const QString CountField = QStringLiteral("COUNT(*)");
// ChooseCurrent looks the id up under cid, so a query without a cid column makes every choice 0.
const QString IdField = QStringLiteral("cid");

} // namespace

TCompanySelectForm::TCompanySelectForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("CompanySelectForm"));
    setWindowTitle(QStringLiteral("Velg firma"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_caption = new CaptionPanel(this);
    m_caption->setCaption(QStringLiteral("Velg firma"));
    m_caption->menuButton()->hide();
    m_close = m_caption->addCloseButton(QStringLiteral("CloseImage"));
    connect(m_close, &QToolButton::clicked, this, &TCompanySelectForm::CloseImageClick);
    layout->addWidget(m_caption);

    // The model starts without a dataset; setRows attaches the query each time the picker is used.
    m_model = new DatasetModel(nullptr, this);
    m_model->setEditable(false);
    m_model->setColumns({NameField, CountField});
    m_model->setColumnTitle(0, QStringLiteral("Firmanavn"));
    m_model->setColumnTitle(1, QStringLiteral("Antall"));
    m_grid = new QTableView(this);
    m_grid->setObjectName(QStringLiteral("DBGrid1"));
    m_grid->setModel(m_model);
    m_grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grid->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grid->verticalHeader()->hide();
    m_grid->horizontalHeader()->setStretchLastSection(true);
    connect(m_grid, &QTableView::doubleClicked, this, &TCompanySelectForm::ChooseCurrent);
    layout->addWidget(m_grid, 1);

    m_searchPanel = new QFrame(this);
    m_searchPanel->setObjectName(QStringLiteral("SearchPanel"));
    auto *search = new QHBoxLayout(m_searchPanel);
    const int margin = scaledPixels(6, this);
    search->setContentsMargins(margin, margin, margin, margin);
    auto *label = new QLabel(QStringLiteral("Søk:"), m_searchPanel);
    m_find = new QLineEdit(m_searchPanel);
    m_find->setObjectName(QStringLiteral("SpeedFindEdit"));
    label->setBuddy(m_find);
    search->addWidget(label);
    search->addWidget(m_find, 1);
    connect(m_find, &QLineEdit::textEdited, this, &TCompanySelectForm::SpeedFindEditChange);
    connect(m_find, &QLineEdit::returnPressed, this, &TCompanySelectForm::SpeedFindEditEnter);
    layout->addWidget(m_searchPanel);

    resize(scaledPixels(420, this), scaledPixels(520, this));
}

TCompanySelectForm::~TCompanySelectForm()
{
    if (CompanySelectForm == this)
        CompanySelectForm = nullptr;
}

void TCompanySelectForm::setRows(Dataset *query, bool showCount)
{
    m_model->setDataset(query);
    SetGridColumnWidth(m_grid, 0, 300);
    SetGridColumnWidth(m_grid, 1, 80);
    // Column 1 is the count, hidden unless showCount is true.
    m_grid->setColumnHidden(1, !showCount);
    // An empty result leaves no current row, so Enter or a double-click chooses nothing and the
    // dialog stays open.
    if (m_model->rowCount() > 0)
        moveToRow(0);
}

void TCompanySelectForm::showEvent(QShowEvent *event)
{
    PaintCaptionPanel(m_caption);
    paintPanel(m_searchPanel, DesktopColorDetailPanel);
    // Cleared on every show, because one dialog is reused across picks.
    m_find->clear();
    m_find->setFocus();
    QDialog::showEvent(event);
}

void TCompanySelectForm::moveToRow(int row)
{
    Dataset *ds = m_model->dataset();
    if (!ds || row < 0)
        return;
    // Record numbers are 1-based: grid row 0 is record 1. The dataset and the grid selection move
    // together.
    ds->setRecNo(row + 1);
    const QModelIndex index = m_model->index(row, 0);
    m_grid->selectionModel()->setCurrentIndex(
            index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    m_grid->scrollTo(index);
}

void TCompanySelectForm::SpeedFindEditChange(const QString &text)
{
    // Each edit jumps to the first prefix match. A row below 0 means no match, and moveToRow then
    // leaves the selection where it was.
    moveToRow(FindRowByPrefix(m_model->dataset(), NameField, text));
}

void TCompanySelectForm::SpeedFindEditEnter()
{
    const QString text = m_find->text();
    // With text, GotoRow must find a row, or a message is shown and the dialog stays open. With
    // empty text, the current row is chosen as it is.
    if (!text.isEmpty()) {
        const int row = GotoRow(m_model->dataset(), NameField, text);
        if (row < 0) {
            Prompt::refuse(NothingFoundInListText(text));
            return;
        }
        moveToRow(row);
    }
    ChooseCurrent();
}

void TCompanySelectForm::ChooseCurrent()
{
    Dataset *ds = m_model->dataset();
    const int row = m_grid->currentIndex().row();
    // With no dataset, a closed query or no current row, nothing is chosen and the dialog stays
    // open.
    if (!ds || !ds->isActive() || row < 0)
        return;
    const Field id = ds->findField(IdField);
    const Field name = ds->findField(NameField);
    // The row of the rows without a company (gone, or outside the project) has no company
    // name, and its cid is only that of one of its rows: 0, which callers take as no choice.
    const bool noCompany = name.isValid() && ds->valueAt(row, name.index()).isNull();
    SelectedCompanyId = id.isValid() && !noCompany ? ds->valueAt(row, id.index()).toInt() : 0;
    accept();
}

void TCompanySelectForm::CloseImageClick()
{
    // Set explicitly, so a value left from an earlier choice is not returned.
    SelectedCompanyId = -1;
    reject();
}

TCompanySelectForm *EnsureCompanySelectForm()
{
    if (!CompanySelectForm) {
        CompanySelectForm = new TCompanySelectForm;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete CompanySelectForm;
            CompanySelectForm = nullptr;
        });
    }
    return CompanySelectForm;
}

int SelectCompany(int kind, bool withAddress)
{
    TDatabaseModule *module = DatabaseModule;
    if (!module)
        return -1;
    const QString sql = CompanySelectSql(kind, module->ProductTable->tableName(), ProjectFilterId);
    // An empty SQL text, or missing read access to any table the kind uses, returns -1 before the
    // query is touched.
    if (sql.isEmpty() ||
        !module->MayReadTables(CompanySelectTables(kind, module->ProductTable->tableName())))
        return -1;
    Dataset *query = module->CompanyMiniQuery;
    // CompanyMiniQuery is shared, so it is closed and given new SQL on each call.
    query->close();
    query->setSql(sql);
    SelectedCompanyId = -1;
    {
        // The wait cursor covers only the open and is gone before the dialog shows. A failed open
        // returns -1 without any dialog.
        WaitCursor wait(CursorShape::SqlWait);
        if (!query->open())
            return -1;
    }

    TCompanySelectForm *form = EnsureCompanySelectForm();
    // Counts are shown for every kind except CompanySelectAll.
    form->setRows(query, kind != CompanySelectAll);
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r = form->frameGeometry();
        // For example, an available area of 1920×1040 has its centre at (960,520), so a 420×520
        // frame gets its top-left corner at (750,260).
        r.moveCenter(screen->availableGeometry().center());
        form->move(r.topLeft());
    }
    // Dismissing the dialog some other way, such as with Escape, leaves the -1 set above.
    form->exec();

    // Every company chosen becomes the current one (the table moves onto it), also when no
    // address is wanted; the caller takes the id, not the table's row, which other windows
    // move too.
    if (kind == CompanySelectAll) {
        // Also called when the result is -1 or 0. Only a non-empty address is written, and only
        // when withAddress is true.
        const QString address = CompanyAddressText(module, SelectedCompanyId);
        if (withAddress && !address.isEmpty())
            PutDeliveryAddress(module, address);
    }
    return SelectedCompanyId;
}
