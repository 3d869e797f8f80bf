/*
 * Shows what a project, or one of its parts, consumed per product, in four read-only grids: all
 * lines on the left, and purchases, orders and withdrawals stacked on the right. Each grid reads
 * its own query, and UpdateButtonClick rebuilds all four together from the combo's column, the
 * resolved project and PartId. Focus events keep ActiveGrid on the focused grid. Only that grid's
 * row moves bring the others to the same product code. Opening a row lists that product's item
 * transactions. formShow points CurrentProjectId at the project list's row, and formClose restores
 * it and saves the splitter sizes and grid layouts.
 */
#include "projects/ui/ProjectItems.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/WindowUnit.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlText.h"
#include "projects/ItemsProject.h"
#include "projects/ui/ProjectList.h"
#include "trade/ui/ItemsList.h"
#include "trade/ui/TradeList.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QEvent>
#include <QItemSelectionModel>
#include <QLabel>
#include <QSplitter>

// The single window. EnsureProjectItemsForm creates it, and both DeleteAtQuit and the destructor
// set it back to null.
TProjectItemsForm *ProjectItemsForm = nullptr;

namespace {

const QString ProjectItemsPlacementName = QStringLiteral("ProjectItemsForm");
// All four grids share these columns. "varenr" is the product code that SelectProduct and
// ShowTransactions read from the current row.
const QList<TradeListColumn> columns = {
        {"varenr", "Varenr.", 90}, {"varetekst", "Varetekst", 220}, {"antall", "Antall", 70},
        {"enh", "Enh.", 50},       {"linjer", "Linjer", 50},
};
// The grids by ActiveGrid's numbers and their statements.
const ConsumptionGrid kinds[4] = {ConsumptionGrid::Purchases, ConsumptionGrid::Orders,
                                  ConsumptionGrid::AllLines, ConsumptionGrid::Withdrawals};

// The label is added without stretch and the grid with stretch 1, so the grid takes all the height
// the label does not need.
TradeListGrid *titledGrid(QWidget *parent, QBoxLayout *layout, Dataset *ds, const char *name,
                          const QString &title)
{
    auto *label = new QLabel(title, parent);
    layout->addWidget(label);
    auto *grid = new TradeListGrid(ds, QString::fromLatin1(name), columns, parent);
    layout->addWidget(grid, 1);
    return grid;
}

} // namespace

TProjectItemsForm::TProjectItemsForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("ProjectItemsForm"));
    setWindowTitle(QStringLiteral("Vareforbruk"));
    // One query per grid, reached as query(1) to query(4). Without DatabaseModule they are left
    // without a connection.
    for (Dataset *&q : m_queries) {
        q = new Dataset(Dataset::Kind::Query, this);
        if (DatabaseModule)
            q->setDatabase(DatabaseModule->MyConnection);
        q->setReadOnly(true);
    }
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(QStringLiteral("Vareforbruk"));
    // Only command 9 from the menu panel is handled here, and it closes the window.
    connect(MainPanel, &CaptionPanel::menuRequested, this, [this] {
        if (BuildMenuPanel(0, 0, QStringLiteral("Vareforbruk"), QString(), this) == 9)
            close();
    });
    ComboBox1 = new QComboBox(MainPanel);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    ComboBox1->addItems({QStringLiteral("Alle varer"), QStringLiteral("Leverte varer"),
                         QStringLiteral("Varer i rest")});
    // Picking another choice rereads all four queries with the column for that choice.
    connect(ComboBox1, &QComboBox::activated, this, &TProjectItemsForm::UpdateButtonClick);
    MainPanel->contentLayout()->addWidget(ComboBox1);
    layout->addWidget(MainPanel);

    Panel1 = new QSplitter(Qt::Horizontal, this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *left = new QWidget(Panel1);
    auto *leftLayout = new QVBoxLayout(left);
    // The all-lines grid is built first but reads query 3, because its number is 3 in ActiveGrid's
    // numbering.
    AllGrid = titledGrid(left, leftLayout, query(3), "AllGrid", QStringLiteral("Vareliste"));
    RightPanel = new QSplitter(Qt::Vertical, Panel1);
    QWidget *parts[3];
    QVBoxLayout *partLayouts[3];
    for (int i = 0; i < 3; ++i) {
        parts[i] = new QWidget(RightPanel);
        partLayouts[i] = new QVBoxLayout(parts[i]);
    }
    POGrid = titledGrid(parts[0], partLayouts[0], query(1), "POGrid", QStringLiteral("Innkjøp"));
    OrderGrid =
            titledGrid(parts[1], partLayouts[1], query(2), "OrderGrid", QStringLiteral("Ordre"));
    StockGrid = titledGrid(parts[2], partLayouts[2], query(4), "StockGrid",
                           QStringLiteral("Lageruttak"));
    layout->addWidget(Panel1, 1);
    // Row changes and opened rows pass their grid along, so the handlers can find its number. The
    // event filter sees focus changes and sets ActiveGrid from them.
    for (TradeListGrid *g : grids()) {
        g->installEventFilter(this);
        connect(g->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
                [this, g] { SelectProduct(g); });
        connect(g, &TradeListGrid::rowOpened, this, [this, g] { ShowTransactions(g); });
    }
    // Saved column layouts are applied only while the LoadDBGridValues setting is on.
    if (RegReadBool(QStringLiteral("LoadDBGridValues")))
        for (TradeListGrid *g : grids())
            LoadGridLayout(g);
    resize(scaledPixels(1000, this), scaledPixels(620, this));
    // A stored width of 0 or less counts as nothing saved, and the default split is kept. With a
    // stored 300 and a width of 1000, the halves are 300 and 700.
    const int panel = RegReadInt(QStringLiteral("ProjectItemsPanel1"));
    if (panel > 0)
        Panel1->setSizes({panel, width() - panel});
    const int po = RegReadInt(QStringLiteral("ProjectItemsPOGrid"));
    const int order = RegReadInt(QStringLiteral("ProjectItemsOrderGrid"));
    // The withdrawals grid gets the height that is left, at least 1. With 200 and 150 stored and a
    // height of 620, the sizes are 200, 150 and 270.
    if (po > 0 && order > 0)
        RightPanel->setSizes({po, order, qMax(1, height() - po - order)});
    PartCondition.clear();
}

TProjectItemsForm::~TProjectItemsForm()
{
    // The global is cleared only when it still points at this window.
    if (ProjectItemsForm == this)
        ProjectItemsForm = nullptr;
    // The grids go before their queries, which are children made first.
    for (TradeListGrid *g : grids())
        delete g;
}

QList<TradeListGrid *> TProjectItemsForm::grids() const
{
    return {POGrid, OrderGrid, AllGrid, StockGrid};
}

Dataset *TProjectItemsForm::query(int grid) const
{
    // Any number outside 1 to 4 gives null. A grid missing from grids() gives indexOf -1 + 1 = 0,
    // which also gives null.
    return grid >= 1 && grid <= 4 ? m_queries[grid - 1] : nullptr;
}

void TProjectItemsForm::formShow()
{
    // Keeps the caller's CurrentProjectId so that formClose can put it back.
    SavedProjectId = CurrentProjectId;
    CurrentProjectId = CurrentProjectRowId();
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, ProjectItemsPlacementName, WindowModeName);
    paintPanel(this, DesktopColorDetailPanel);
    // Until a grid gets focus, the all-lines grid counts as the one the others follow.
    ActiveGrid = 3;
    UpdateButtonClick();
}

void TProjectItemsForm::formClose()
{
    for (TradeListGrid *g : grids())
        SaveGridLayout(g);
    // With ActiveGrid at 0, SelectProduct ignores every row change until a grid gets focus again.
    ActiveGrid = 0;
    // Only the left width and the first two right heights are stored; the constructor derives the
    // third height.
    const QList<int> widths = Panel1->sizes();
    const QList<int> heights = RightPanel->sizes();
    RegWriteInt(QStringLiteral("ProjectItemsPanel1"), widths.value(0));
    RegWriteInt(QStringLiteral("ProjectItemsPOGrid"), heights.value(0));
    RegWriteInt(QStringLiteral("ProjectItemsOrderGrid"), heights.value(1));
    SaveWindowPlacement(this, ProjectItemsPlacementName, WindowModeName);
    // The part state is cleared, so the window covers the whole project until ShowProjectItemsForm
    // sets a part again.
    PartCondition.clear();
    PartId = 0;
    CurrentProjectId = SavedProjectId;
}

void TProjectItemsForm::UpdateButtonClick()
{
    const QString column = ConsumptionColumn(ComboBox1->currentIndex());
    // The project is taken from the list filter, else the current project, else the list's current
    // row. If all three are 0, the statements are still built with 0.
    int project = ProjectFilterId;
    if (project <= 0)
        project = CurrentProjectId;
    if (project <= 0)
        project = CurrentProjectRowId();
    WaitCursor wait(CursorShape::SqlWait);
    // All four are closed before any is read: the grid of all lines, read first, then has no
    // old rows of the others to look its product up in, which would be thrown away at once.
    for (Dataset *q : m_queries)
        q->close();
    // In the order all lines, purchases, orders, withdrawals.
    for (int grid : {3, 1, 2, 4}) {
        // The grid's number picks its statement kind. For example, grid 3 uses kinds[2], which is
        // AllLines.
        Dataset *q = query(grid);
        const QString sql = ConsumptionStatement(kinds[grid - 1], column, project, PartId);
        q->setSql(sql);
        if (VerboseLog)
            LogLine(QStringLiteral("SQL: ") + sql);
        q->open();
    }
    // Saved layouts are applied again, since the grids were just reopened.
    if (RegReadBool(QStringLiteral("LoadDBGridValues")))
        for (TradeListGrid *g : grids())
            LoadGridLayout(g);
}

void TProjectItemsForm::rightsChanged()
{
    // Without the read right on item lines, all four queries are closed and the grids stay empty.
    if (HasReadRight(QStringLiteral("items"))) {
        UpdateButtonClick();
        return;
    }
    for (Dataset *q : m_queries)
        q->close();
}

void TProjectItemsForm::SelectProduct(TradeListGrid *from)
{
    // Only the focused grid moves the others. If a grid whose row was just moved by locate reports
    // its own change, it fails this test, so the grids do not chase each other.
    const int number = grids().indexOf(from) + 1;
    if (number != ActiveGrid)
        return;
    Dataset *source = query(number);
    if (!source->isActive() || source->isEmpty())
        return;
    const QString code = source->fieldByName(QStringLiteral("varenr")).asString();
    // Each other open grid with rows moves to the same product code. A grid that lacks the product
    // keeps its current row.
    for (int other = 1; other <= 4; ++other) {
        Dataset *q = query(other);
        if (other == number || !q->isActive() || q->isEmpty())
            continue;
        if (q->locate(QStringLiteral("varenr"), code))
            grids().at(other - 1)->showCurrentRow();
    }
}

void TProjectItemsForm::ShowTransactions(TradeListGrid *from)
{
    TDatabaseModule *m = DatabaseModule;
    // A grid that is not one of the four gets a null query and is ignored.
    Dataset *source = query(grids().indexOf(from) + 1);
    if (!m || !source || !source->isActive() || source->isEmpty())
        return;
    int project = ProjectFilterId;
    if (project <= 0)
        project = CurrentProjectId;
    if (project <= 0)
        project = CurrentProjectRowId();
    // The shared filters on these five tables are cleared before the item list opens.
    for (Dataset *head :
         {m->POTable, m->OrderTable, m->OfferTable, m->InvoiceTable, m->CompanyTable})
        SetSharedFilter(head, QString());
    const QString code = source->fieldByName(QStringLiteral("varenr")).asString();
    // For project 12, part 5 and product code A1, the filter is "projectid=12 and subprojectid=5
    // and productcode=" followed by A1 as quoted by SqlText::quote.
    ShowItemsListWhere(QStringLiteral("projectid=") + QString::number(project) + PartCondition +
                               QStringLiteral(" and productcode=") + SqlText::quote(code),
                       false);
}

bool TProjectItemsForm::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
        // indexOf compares pointers, so any object that is not a grid gets 0 and leaves ActiveGrid
        // alone. Focus-out sets 0, so no grid drives the others then.
        const int number = grids().indexOf(static_cast<TradeListGrid *>(watched)) + 1;
        if (number > 0)
            ActiveGrid = event->type() == QEvent::FocusIn ? number : 0;
    }
    return BvWindow::eventFilter(watched, event);
}

TProjectItemsForm *EnsureProjectItemsForm()
{
    if (!ProjectItemsForm) {
        ProjectItemsForm = new TProjectItemsForm;
        DeleteAtQuit(ProjectItemsForm, [] { ProjectItemsForm = nullptr; });
    }
    return ProjectItemsForm;
}

void ShowProjectItemsForm(const QString &heading, int partId)
{
    // The consumption is read from the item lines.
    if (!DatabaseModule || !DatabaseModule->MayReadTable(QStringLiteral("items")))
        return;
    TProjectItemsForm *form = EnsureProjectItemsForm();
    form->MainPanel->setCaption(heading);
    form->PartId = partId;
    // For part 5 this gives " and subprojectid=5". For 0 or less it gives an empty condition, and
    // the whole project is shown.
    form->PartCondition =
            partId > 0 ? QStringLiteral(" and subprojectid=") + QString::number(partId) : QString();
    // An open window is reread at once with the new part and heading.
    if (form->isVisible())
        form->UpdateButtonClick();
    ShowInFront(form);
}
