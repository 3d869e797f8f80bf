/*
 * Two windows over the stock locations. The picker keeps a hidden grid with one row per location
 * (name, table) that is filled from the settings on show. Its list mirrors the grid's first
 * column, choosing a row switches the product table to that row's table, and closing writes the
 * grid back. The copy-and-update window fills both location combos from ProductUpdateTables and
 * passes the chosen locations, the code-or-group mode and its text to the update, copy and backup
 * routines. Each window is made once through its Ensure function and clears its global pointer
 * when it is destroyed.
 */
#include "registers/ui/StockLocations.h"

#include "core/DataUnit.h"
#include "core/DeleteRight.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/FolderPicker.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "registers/StockLocations.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QToolButton>

// Single shared instance, set by EnsureProductLocationSelectForm and reset to null by the
// destructor or the quit callback.
TProductLocationSelectForm *ProductLocationSelectForm = nullptr;
TProductUpdateForm *ProductUpdateForm = nullptr;

namespace {

const QString OnlyPos = QStringLiteral("OnlyPos");

// Location n is stored under its own key, e.g. n = 3 gives "ProductLocationName_3", and it sits in
// grid row n - 1.
QString nameKey(int n)
{
    return QStringLiteral("ProductLocationName_") + QString::number(n);
}

QString tableKey(int n)
{
    return QStringLiteral("ProductLocationTable_") + QString::number(n);
}

// The returned item is handed straight to QTableWidget::setItem, which takes ownership.
QTableWidgetItem *cell(const QString &text)
{
    return new QTableWidgetItem(text);
}

} // namespace

// ---------------------------------------------------------------- the location picker

TProductLocationSelectForm::TProductLocationSelectForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("ProductLocationSelectForm"));
    setWindowTitle(QStringLiteral("Endre varelager"));
    const ClosableFrame frame = buildClosableFrame(this, 0, QStringLiteral("Endre varelager"));
    MainPanel = frame.caption;
    auto *body = new QVBoxLayout(frame.body);
    m_listPanel = new QWidget(frame.body);
    m_listPanel->setObjectName(QStringLiteral("ListPanel"));
    auto *list = new QHBoxLayout(m_listPanel);
    Store = new QListWidget(m_listPanel);
    Store->setObjectName(QStringLiteral("Store"));
    list->addWidget(Store, 1);
    auto *buttons = new QVBoxLayout;
    Velg = new QPushButton(QStringLiteral("Velg"), m_listPanel);
    Velg->setObjectName(QStringLiteral("Velg"));
    connect(Velg, &QPushButton::clicked, this, &TProductLocationSelectForm::VelgClick);
    connect(Store, &QListWidget::itemDoubleClicked, this, &TProductLocationSelectForm::VelgClick);
    ExpandButton = new QToolButton(m_listPanel);
    ExpandButton->setObjectName(QStringLiteral("ExpandButton"));
    ExpandButton->setText(QStringLiteral("..."));
    ExpandButton->setToolTip(QStringLiteral("Vis lagrene"));
    connect(ExpandButton, &QToolButton::clicked, this, &TProductLocationSelectForm::ExpandClick);
    buttons->addWidget(Velg);
    buttons->addWidget(ExpandButton);
    buttons->addStretch(1);
    list->addLayout(buttons);
    body->addWidget(m_listPanel);

    // Row n - 1 holds location n, so row 0 is location 1, whose table is always "product".
    Grid = new QTableWidget(StockLocationCount, 2, frame.body);
    Grid->setObjectName(QStringLiteral("StringGrid1"));
    Grid->setHorizontalHeaderLabels(
            {QStringLiteral("Navn på lager"), QStringLiteral("Tabellnavn")});
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setDefaultSectionSize(scaledPixels(300, this));
    Grid->verticalHeader()->setDefaultSectionSize(scaledPixels(30, this));
    // The filter lets a focus-out of the grid rebuild the list, so edited names show up in it.
    Grid->installEventFilter(this);
    // The grid stays hidden until the "..." button is pressed.
    Grid->hide();
    body->addWidget(Grid, 1);
    resize(scaledPixels(620, this), scaledPixels(240, this));
}

TProductLocationSelectForm::~TProductLocationSelectForm()
{
    if (ProductLocationSelectForm == this)
        ProductLocationSelectForm = nullptr;
}

void TProductLocationSelectForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, QStringLiteral("ProductLocationSelectForm"), OnlyPos);
    paintPanel(this, DesktopColorFrame);
    // Row 0 is not read from the settings: its table is fixed, and its placeholder name is
    // replaced a few lines below.
    Grid->setItem(0, 0, cell(QStringLiteral("Standard lager")));
    Grid->setItem(0, 1, cell(QStringLiteral("product")));
    for (int n = 2; n <= StockLocationCount; ++n) {
        // Rows 1 and up take locations 2 to StockLocationCount from the settings.
        Grid->setItem(n - 1, 0, cell(RegReadString(nameKey(n))));
        Grid->setItem(n - 1, 1, cell(RegReadString(tableKey(n))));
    }
    Grid->item(0, 0)->setText(StockLocationName(1));
    // Location 1 is always "product".
    Grid->item(0, 1)->setFlags(Grid->item(0, 1)->flags() & ~Qt::ItemIsEditable);
    // Every show collapses the grid again and fits the height to the caption plus the list panel.
    Grid->hide();
    resize(width(), MainPanel->sizeHint().height() + m_listPanel->sizeHint().height());
    // This has to run after the grid is filled, because the list copies the grid's first column.
    LoadStore();
}

void TProductLocationSelectForm::ExpandClick()
{
    Grid->show();
    // The grid needs one 30 px row per location plus one for the header, plus 8 px; at scale 1
    // with 6 locations that is 30 * 7 + 8 = 218 px added.
    resize(width(),
           MainPanel->sizeHint().height() + m_listPanel->sizeHint().height() +
                   scaledPixels(30, this) * (StockLocationCount + 1) + scaledPixels(8, this));
}

bool TProductLocationSelectForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Grid && event->type() == QEvent::FocusOut)
        LoadStore();
    // The event is passed on, not consumed, so the grid still handles its own focus change.
    return BvWindow::eventFilter(watched, event);
}

void TProductLocationSelectForm::LoadStore()
{
    Store->clear();
    // A row with no item still adds an empty entry, so list row i always matches grid row i.
    for (int row = 0; row < StockLocationCount; ++row) {
        const QTableWidgetItem *item = Grid->item(row, 0);
        Store->addItem(item ? item->text() : QString());
    }
    // Preselects the first location so that Velg has a row to use.
    Store->setCurrentRow(0);
}

void TProductLocationSelectForm::VelgClick()
{
    // With no current row, currentRow() is -1 and qMax turns it into row 0, the "product" table.
    const int row = qMax(0, Store->currentRow());
    const QTableWidgetItem *item = Grid->item(row, 1);
    // Row 0 is forced to "product" whatever its cell says; any other row uses its table cell, or
    // an empty name if the cell has no item.
    const QString table = row == 0 ? QStringLiteral("product") : (item ? item->text() : QString());
    // Without a database module the window only closes.
    if (DatabaseModule)
        SwitchProductLocation(*DatabaseModule, table);
    close();
}

void TProductLocationSelectForm::formClose()
{
    SaveWindowPlacement(this, QStringLiteral("ProductLocationSelectForm"), OnlyPos);
    // Only locations 2 and up are written here; table names are trimmed, names are not, and a
    // missing cell is stored as an empty string.
    for (int n = 2; n <= StockLocationCount; ++n) {
        const QTableWidgetItem *name = Grid->item(n - 1, 0);
        const QTableWidgetItem *table = Grid->item(n - 1, 1);
        RegWriteString(nameKey(n), name ? name->text() : QString());
        RegWriteString(tableKey(n), table ? table->text().trimmed() : QString());
    }
    // Location 1 keeps only its name, because its table is always "product".
    if (const QTableWidgetItem *first = Grid->item(0, 0))
        RegWriteString(nameKey(1), first->text());
}

TProductLocationSelectForm *EnsureProductLocationSelectForm()
{
    if (!ProductLocationSelectForm) {
        ProductLocationSelectForm = new TProductLocationSelectForm;
        // The quit callback resets the global so that a later Ensure call does not return a
        // deleted window.
        DeleteAtQuit(ProductLocationSelectForm, [] { ProductLocationSelectForm = nullptr; });
    }
    return ProductLocationSelectForm;
}

void ShowProductLocationSelect()
{
    // The location chosen is read as the product table: refused before a choice is offered.
    if (DatabaseModule && RouteAllowed(QStringLiteral("product=R;")))
        EnsureProductLocationSelectForm()->showModal();
}

// ---------------------------------------------------------------- copy and update

TProductUpdateForm::TProductUpdateForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("ProductUpdateForm"));
    setWindowTitle(QStringLiteral("Kopier og oppdater varer"));
    const ClosableFrame frame =
            buildClosableFrame(this, 0, QStringLiteral("Kopier og oppdater varer"));
    MainPanel = frame.caption;
    auto *form = new QFormLayout(frame.body);
    FromList = new QComboBox(frame.body);
    FromList->setObjectName(QStringLiteral("FromList"));
    ToList = new QComboBox(frame.body);
    ToList->setObjectName(QStringLiteral("ToList"));
    form->addRow(QStringLiteral("Fra varelager:"), FromList);
    form->addRow(QStringLiteral("Til varelager:"), ToList);
    ByCode = new QRadioButton(QStringLiteral("Varenummer:"), frame.body);
    ByCode->setObjectName(QStringLiteral("ByCode"));
    ByCode->setChecked(true);
    CodeEdit = new QLineEdit(frame.body);
    CodeEdit->setObjectName(QStringLiteral("CodeEdit"));
    ByGroup = new QRadioButton(QStringLiteral("Varegruppe:"), frame.body);
    ByGroup->setObjectName(QStringLiteral("ByGroup"));
    GroupEdit = new QLineEdit(frame.body);
    GroupEdit->setObjectName(QStringLiteral("GroupEdit"));
    form->addRow(ByCode, CodeEdit);
    form->addRow(ByGroup, GroupEdit);
    auto *buttons = new QHBoxLayout;
    UpdateButton = new QPushButton(QStringLiteral("Oppdater"), frame.body);
    UpdateButton->setObjectName(QStringLiteral("UpdateButton"));
    CopyButton = new QPushButton(QStringLiteral("Kopier"), frame.body);
    CopyButton->setObjectName(QStringLiteral("CopyButton"));
    BackupButton = new QPushButton(QStringLiteral("Backup"), frame.body);
    BackupButton->setObjectName(QStringLiteral("BackupButton"));
    buttons->addWidget(UpdateButton);
    buttons->addWidget(CopyButton);
    buttons->addWidget(BackupButton);
    form->addRow(buttons);
    connect(UpdateButton, &QPushButton::clicked, this, &TProductUpdateForm::OppdaterClick);
    connect(CopyButton, &QPushButton::clicked, this, &TProductUpdateForm::KopierClick);
    connect(BackupButton, &QPushButton::clicked, this, &TProductUpdateForm::BackupClick);
    resize(scaledPixels(420, this), scaledPixels(240, this));
}

TProductUpdateForm::~TProductUpdateForm()
{
    if (ProductUpdateForm == this)
        ProductUpdateForm = nullptr;
}

void TProductUpdateForm::formShow()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    Dataset *products = m->ProductTable;
    // Code and group are prefilled from the current product row only when the table is open and
    // has rows; otherwise both edits are cleared.
    const bool row = products->isActive() && !products->isEmpty();
    CodeEdit->setText(row ? products->fieldByName(QStringLiteral("productcode")).asString()
                          : QString());
    GroupEdit->setText(row ? products->fieldByName(QStringLiteral("productgroup")).asString()
                           : QString());
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, QStringLiteral("ProductUpdateForm"), OnlyPos);
    paintPanel(this, DesktopColorFrame);
    const QStringList tables = ProductUpdateTables(*m);
    // Both combos get the same table list, so the saved indices below refer to the same order.
    for (QComboBox *list : {FromList, ToList}) {
        list->clear();
        list->addItems(tables);
    }
    // The saved index is clamped to the list, e.g. a stored 7 with 4 tables selects index 3.
    FromList->setCurrentIndex(
            qBound(0, RegReadInt(QStringLiteral("ProductUpdateFromIndex")), tables.size() - 1));
    ToList->setCurrentIndex(
            qBound(0, RegReadInt(QStringLiteral("ProductUpdateToIndex")), tables.size() - 1));
}

void TProductUpdateForm::formClose()
{
    // Positions are saved, not names, so a changed table list can restore a different location.
    RegWriteInt(QStringLiteral("ProductUpdateFromIndex"), FromList->currentIndex());
    RegWriteInt(QStringLiteral("ProductUpdateToIndex"), ToList->currentIndex());
    SaveWindowPlacement(this, QStringLiteral("ProductUpdateForm"), OnlyPos);
}

void TProductUpdateForm::OppdaterClick()
{
    if (!DatabaseModule)
        return;
    // The radio button picks both the match mode and which edit's text is sent.
    const bool byCode = ByCode->isChecked();
    int changed = 0;
    const Result r =
            UpdateLocationProducts(*DatabaseModule, FromList->currentText(), ToList->currentText(),
                                   byCode ? ProductUpdateBy::Code : ProductUpdateBy::Group,
                                   byCode ? CodeEdit->text() : GroupEdit->text(), &changed);
    // A refusal has been shown by the update itself.
    if (!r && !r.message().isEmpty())
        Prompt::errorWithDetail(r.message(), r.detail());
    else if (r)
        Prompt::message(QString::number(changed) + QStringLiteral(" varer oppdatert."));
    // The open product table is refreshed whether or not the update succeeded, so views show the
    // stored state.
    if (DatabaseModule->ProductTable->isActive())
        DatabaseModule->ProductTable->refresh();
}

void TProductUpdateForm::KopierClick()
{
    if (!DatabaseModule)
        return;
    const bool byCode = ByCode->isChecked();
    // The copy fills both counters, and CopyResultText turns them into the message shown.
    int copied = 0;
    int existing = 0;
    const Result r =
            CopyLocationProducts(*DatabaseModule, FromList->currentText(), ToList->currentText(),
                                 byCode ? ProductUpdateBy::Code : ProductUpdateBy::Group,
                                 byCode ? CodeEdit->text() : GroupEdit->text(), &copied, &existing);
    // A failure has been shown by the copy itself.
    if (!r)
        return;
    Prompt::message(CopyResultText(copied, existing));
    // The refresh is reached only after a successful copy.
    if (DatabaseModule->ProductTable->isActive())
        DatabaseModule->ProductTable->refresh();
}

void TProductUpdateForm::BackupClick()
{
    if (!DatabaseModule)
        return;
    // Refused before a folder is asked for.
    if (!RouteAllowed(QStringLiteral("product=R;")))
        return;
    // The folder dialog starts in the program's backup folder; an empty result means it was
    // cancelled and nothing runs.
    const QString folder = SelectFolder(pluventopath(QStringLiteral("backup")));
    if (folder.isEmpty())
        return;
    // Only the table of the "to" location is backed up.
    const Result r = BackupLocationTable(*DatabaseModule, ToList->currentText(), folder);
    // A failure with an empty message is not shown again here.
    if (!r && !r.message().isEmpty())
        Prompt::errorWithDetail(r.message(), r.detail());
}

TProductUpdateForm *EnsureProductUpdateForm()
{
    // Made on first use, like the picker, with the global cleared at quit.
    if (!ProductUpdateForm) {
        ProductUpdateForm = new TProductUpdateForm;
        DeleteAtQuit(ProductUpdateForm, [] { ProductUpdateForm = nullptr; });
    }
    return ProductUpdateForm;
}

void ShowProductUpdate()
{
    // Every command of the window reads the locations' products: refused once, it does not
    // open.
    if (DatabaseModule && RouteAllowed(QStringLiteral("product=R;")))
        ShowInFront(EnsureProductUpdateForm());
}
