/*
 * Shows the stock status grid: a read-only table over the database module's ItemStoreQuery, whose
 * SQL and column titles come from BuildItemStockQuery. ShowItemStock checks the read rights on
 * items and product, creates the single window on demand and shows it only if openStock managed to
 * open the query. rightsChanged reopens the query when the new user has both read rights. formShow
 * and formClose only restore and save the placement and paint the caption.
 */
#include "trade/ui/ItemStatus.h"

#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "registers/StockLocations.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>

TItemStatusForm *ItemStatusForm = nullptr;

TItemStatusForm::TItemStatusForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("ItemStatusForm"));
    setWindowTitle(QStringLiteral("Lagerstatus"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(QStringLiteral("Lagerstatus"));
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image3"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TItemStatusForm::Image3Click);
    layout->addWidget(MainPanel);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    // With no database module at this point the model is built over a null query.
    m_model = new DatasetModel(DatabaseModule ? DatabaseModule->ItemStoreQuery : nullptr, this);
    // Both the model and the grid refuse edits, so the stock can only be viewed.
    m_model->setEditable(false);
    DBGrid1->setModel(m_model);
    layout->addWidget(DBGrid1, 1);
    resize(scaledPixels(900, this), scaledPixels(400, this));
}

TItemStatusForm::~TItemStatusForm()
{
    if (ItemStatusForm == this)
        ItemStatusForm = nullptr;
}

bool TItemStatusForm::openStock()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return false;
    const ItemStockQuery stock = BuildItemStockQuery(*m);
    Dataset *q = m->ItemStoreQuery;
    {
        // The wait cursor lasts only for closing and reopening; if opening fails the function
        // returns before the model's columns or titles change.
        WaitCursor wait(CursorShape::SqlWait);
        q->close();
        q->setSql(stock.sql);
        if (!q->open())
            return false;
    }
    // The columns follow the field names of the opened query, so the grid matches whatever fields
    // the statement yields.
    QStringList fields = q->fieldNames();
    m_model->setColumns(fields);
    // The names are the business's own texts: they stay out of the statement.
    for (int i = 0; i < stock.titles.size() && i < fields.size(); ++i) {
        m_model->setColumnTitle(i, stock.titles.at(i));
        // Columns 0 and 1 (widths 150 and 500 below) are left as they are; every later column, the
        // stock per location, is right-aligned.
        if (i >= 2)
            m_model->setColumnTitleAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    }
    SetGridColumnWidth(DBGrid1, 0, 150);
    SetGridColumnWidth(DBGrid1, 1, 500);
    return true;
}

void TItemStatusForm::formShow()
{
    RestoreWindowPlacement(this, QStringLiteral("ItemStatusForm"), WindowModeName);
    PaintCaptionPanel(MainPanel);
}

void TItemStatusForm::rightsChanged()
{
    // The result of openStock is ignored here; without both rights the grid keeps what it showed.
    if (HasReadRight(QStringLiteral("items")) && HasReadRight(QStringLiteral("product")))
        openStock();
}

void TItemStatusForm::formClose()
{
    SaveWindowPlacement(this, QStringLiteral("ItemStatusForm"), WindowModeName);
}

void TItemStatusForm::Image3Click()
{
    // Only a menu result of 9 closes the window; any other result leaves it open.
    if (BuildMenuPanel(0, 0, QStringLiteral("Lagerstatus"), QString(), this) == 9)
        close();
}

TItemStatusForm *EnsureItemStatusForm()
{
    if (!ItemStatusForm) {
        ItemStatusForm = new TItemStatusForm;
        DeleteAtQuit(ItemStatusForm, [] { ItemStatusForm = nullptr; });
    }
    return ItemStatusForm;
}

void ShowItemStock()
{
    // The lines' stock per location: read only with the read right on the lines and on the
    // products (every location's table goes by the products' rights). A stock not read opens
    // no window.
    if (!DatabaseModule ||
        !DatabaseModule->MayReadTables({QStringLiteral("items"), QStringLiteral("product")}))
        return;
    TItemStatusForm *form = EnsureItemStatusForm();
    // A failed open leaves the window created but not shown.
    if (form->openStock())
        ShowInFront(form);
}
