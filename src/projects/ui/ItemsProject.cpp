#include "projects/ui/ItemsProject.h"

#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/WindowUnit.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "projects/ItemsProject.h"
#include "trade/ItemsList.h"
#include "trade/ui/ItemsFrame.h"
#include "trade/ui/ItemsGrid.h"
#include "trade/ui/ItemsMenu.h"
#include "trade/ui/TradeList.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QSplitter>
#include <QToolButton>

TItemsProjectForm *ItemsProjectForm = nullptr;

namespace {

const QString ItemsProjectPlacementName = QStringLiteral("ItemsProjectForm");

int currentIdOf(Dataset *ds)
{
    if (!ds || !ds->isActive() || ds->isEmpty())
        return 0;
    return ds->fieldByName(QStringLiteral("id")).asInteger();
}

bool inside(QWidget *w, QWidget *area)
{
    return w && (w == area || area->isAncestorOf(w));
}

} // namespace

TItemsProjectForm::TItemsProjectForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("ItemsProjectForm"));
    setWindowTitle(QStringLiteral("Vareuttak på prosjekt"));
    TDatabaseModule *m = DatabaseModule;
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(QStringLiteral("Vareuttak på prosjekt"));
    MainPanel->menuButton()->hide();
    connect(MainPanel, &CaptionPanel::doubleClicked, this, &TItemsProjectForm::CaptionDoubleClick);
    layout->addWidget(MainPanel);

    auto *split = new QSplitter(Qt::Horizontal, this);
    LeftPanel = new QFrame(split);
    LeftPanel->setObjectName(QStringLiteral("LeftPanel"));
    LeftPanel->setAutoFillBackground(true);
    auto *left = new QVBoxLayout(LeftPanel);
    ProjectGrid = new TradeListGrid(
            m ? m->ProjectTable : nullptr, QStringLiteral("ProjectGrid"),
            {{"projectnumber", "Prosjektnr.", 80}, {"projectname", "Prosjektnavn", 180}},
            LeftPanel);
    connect(ProjectGrid, &QTableView::clicked, this, &TItemsProjectForm::ProjectClick);
    left->addWidget(ProjectGrid, 2);
    PartGrid = new TradeListGrid(m ? m->SubProjectTable : nullptr, QStringLiteral("PartGrid"),
                                 {{"systemnumber", "Nr.", 80}, {"systemname", "Navn", 180}},
                                 LeftPanel);
    connect(PartGrid, &QTableView::clicked, this, &TItemsProjectForm::PartClick);
    left->addWidget(PartGrid, 1);
    OrderPanel = new QFrame(LeftPanel);
    OrderPanel->setObjectName(QStringLiteral("OrderPanel"));
    auto *orders = new QVBoxLayout(OrderPanel);
    orders->setContentsMargins(0, 0, 0, 0);
    OrderButton = new QPushButton(QStringLiteral("Overfør til ordre"), OrderPanel);
    OrderButton->setObjectName(QStringLiteral("OrderButton"));
    connect(OrderButton, &QPushButton::clicked, this, &TItemsProjectForm::OrderButtonClick);
    orders->addWidget(OrderButton);
    OrderGrid = new TradeListGrid(m ? m->OrderTable : nullptr, QStringLiteral("OrderGrid"),
                                  {{"ordernumber", "Ordrenr.", 65},
                                   {"companyname", "Navn", 100},
                                   {"subject", "Tekst", 80}},
                                  OrderPanel);
    // All three columns fit the side panel, each under its heading: at their list widths the
    // text column lay beyond the panel's edge with its centred heading out of sight.
    OrderGrid->horizontalHeader()->setStretchLastSection(true);
    connect(OrderGrid, &QTableView::clicked, this, &TItemsProjectForm::OrderClick);
    orders->addWidget(OrderGrid, 1);
    left->addWidget(OrderPanel, 2);

    auto *right = new QWidget(split);
    auto *rightLayout = new QVBoxLayout(right);
    rightLayout->setContentsMargins(0, 0, 0, 0);
    rightLayout->setSpacing(0);
    ItemsButtonsFram1 = new TItemsButtonsFram(right);
    ItemsButtonsFram1->setObjectName(QStringLiteral("ItemsButtonsFram1"));
    rightLayout->addWidget(ItemsButtonsFram1);
    ItemsGrid = new TItemsGrid(m ? m->ItemsSource : nullptr, QStringLiteral("ItemsGrid"), right);
    // The withdrawals shown are the project's, whatever another window reads into the
    // shared item query meanwhile.
    if (m)
        (new SharedListView(this, m->ItemsQuery))->setModuleQuery();
    ItemsGrid->setGridColumns({{QStringLiteral("date"), QStringLiteral("Dato"), 90},
                               {QStringLiteral("productcode"), QStringLiteral("Varenr."), 90},
                               {QStringLiteral("producttext"), QStringLiteral("Varetekst"), 220},
                               {QStringLiteral("itemcount"), QStringLiteral("Antall"), 60},
                               {QStringLiteral("piece"), QStringLiteral("Enhet"), 50},
                               {QStringLiteral("projectnumber"), QStringLiteral("Prosjektnr."), 80},
                               {QStringLiteral("systemnumber"), QStringLiteral("Systemnr."), 80},
                               {QStringLiteral("mark"), QStringLiteral("Merk"), 80},
                               {QStringLiteral("volume"), QStringLiteral("Trekt"), 60},
                               {QStringLiteral("ordernumber"), QStringLiteral("Ordrenr."), 70}});
    // The numbers shown are look-ups: their titles sort by the lines' own links.
    ItemsGrid->setOrderForColumn(ItemsListSortField);
    ItemsPopupMenu()->attachTo(ItemsGrid);
    ItemsButtonsFram1->attach(ItemsGrid, ItemsFrameHost::ProjectWithdrawal);
    rightLayout->addWidget(ItemsGrid, 1);
    split->setStretchFactor(1, 1);
    // The left panel is never narrower than the order grid's columns: the line grid's buttons
    // took all but a strip of it, and the text column lay beyond its edge.
    LeftPanel->setMinimumWidth(scaledPixels(275, this));
    split->setSizes({scaledPixels(275, this), scaledPixels(825, this)});
    layout->addWidget(split, 1);

    // Leaving the line grid delivers its lines (not for the grid's own editors and menus).
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *old, QWidget *now) {
        if (!isVisible() || !inside(old, ItemsGrid) || inside(now, ItemsGrid))
            return;
        if (now && (now->window()->windowFlags() & Qt::Popup) == Qt::Popup)
            return;
        deliverShownLines();
    });
    resize(scaledPixels(1100, this), scaledPixels(600, this));
}

TItemsProjectForm::~TItemsProjectForm()
{
    if (ItemsProjectForm == this)
        ItemsProjectForm = nullptr;
    ItemsPopupMenu()->detachFrom(ItemsGrid);
}

void TItemsProjectForm::reopen(const QString &where)
{
    if (!DatabaseModule)
        return;
    SharedListView::readQueryFor(this, [&where] {
        ItemsWhere = where;
        DatabaseModule->ReopenItemsQuery();
    });
}

void TItemsProjectForm::formShow()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    const int project = currentIdOf(m->ProjectTable);
    // Without a project row the lines and the current ids stay as they were.
    if (project > 0) {
        const int part = currentIdOf(m->SubProjectTable);
        reopen(WithdrawalWhere(project, part));
        CurrentProjectId = m_projectIdSet = project;
        CurrentSubProjectId = m_partIdSet = part;
    }
    PaintCaptionPanel(MainPanel);
    paintPanel(LeftPanel, DesktopColorDetailPanel);
    paintPanel(ItemsButtonsFram1, DesktopColorSmallPanel);
    RestoreWindowPlacement(this, ItemsProjectPlacementName, WindowModeName);
    rightsChanged();
    ItemsButtonsFram1->attach(ItemsGrid, ItemsFrameHost::ProjectWithdrawal);
}

void TItemsProjectForm::rightsChanged()
{
    const bool admin = HasAdminRight(QStringLiteral("items"));
    OrderButton->setEnabled(admin);
    OrderGrid->setEnabled(admin);
}

void TItemsProjectForm::formClose()
{
    deliverShownLines();
    ReleaseCurrentId(CurrentProjectId, m_projectIdSet);
    ReleaseCurrentId(CurrentSubProjectId, m_partIdSet);
    SaveWindowPlacement(this, ItemsProjectPlacementName, WindowModeName);
}

void TItemsProjectForm::deliverShownLines()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m || !m->ItemsQuery->isActive())
        return;
    if (m->ItemsQuery->isEditing() && !m->ItemsQuery->post())
        return;
    // A user who may not change stock cannot have added or changed a withdrawal (the lines
    // refuse it): leaving the grid or the window delivers nothing and says nothing.
    if (!TDatabaseModule::StockChangeRight())
        return;
    m->DeliverItems(0, true);
}

void TItemsProjectForm::ProjectClick()
{
    TDatabaseModule *m = DatabaseModule;
    const int project = m ? currentIdOf(m->ProjectTable) : 0;
    if (project <= 0)
        return;
    reopen(WithdrawalWhere(project, 0));
    CurrentProjectId = m_projectIdSet = project;
    CurrentSubProjectId = m_partIdSet = 0;
    PartGrid->clearSelection();
}

void TItemsProjectForm::PartClick()
{
    TDatabaseModule *m = DatabaseModule;
    const int part = m ? currentIdOf(m->SubProjectTable) : 0;
    if (part <= 0)
        return;
    reopen(WithdrawalWhere(0, part, true));
    CurrentSubProjectId = m_partIdSet = part;
}

void TItemsProjectForm::OrderClick()
{
    TDatabaseModule *m = DatabaseModule;
    const int project = m ? currentIdOf(m->ProjectTable) : 0;
    if (project > 0)
        reopen(WithdrawalWhere(project, currentIdOf(m->SubProjectTable)));
}

void TItemsProjectForm::CaptionDoubleClick()
{
    reopen(WithdrawalWhere(0, 0));
}

void TItemsProjectForm::OrderButtonClick()
{
    if (!DatabaseModule)
        return;
    // The lines moved are those this window shows, read again from its own parts.
    SharedListView::takePartsFor(this);
    TransferWithdrawalsToOrder(*DatabaseModule);
}

TItemsProjectForm *EnsureItemsProjectForm()
{
    if (!ItemsProjectForm) {
        ItemsProjectForm = new TItemsProjectForm;
        DeleteAtQuit(ItemsProjectForm, [] { ItemsProjectForm = nullptr; });
    }
    return ItemsProjectForm;
}

void ShowItemsProjectForm()
{
    TDatabaseModule *m = DatabaseModule;
    // The window lists the project's item lines: without the read right it does not open.
    if (!m || !m->MayReadTable(QStringLiteral("items")))
        return;
    // Opened when closed; an open table keeps its row, which the window starts on. A list the
    // user may not read stays empty, without a box on opening.
    for (Dataset *ds : {m->ProjectTable, m->OrderTable})
        if (!ds->isActive() && HasReadRight(TDatabaseModule::TableArea(ds)))
            m->TableOpen(ds, false, false);
    ShowInFront(EnsureItemsProjectForm());
}

void CloseItemsProjectForm()
{
    if (ItemsProjectForm && ItemsProjectForm->isVisible())
        ItemsProjectForm->close();
}
