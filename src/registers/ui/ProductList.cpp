/*
 * Builds and runs the product register's list window over the product table that DatabaseModule
 * shares with other windows. The grid, the filter strip (filter box, product-code frame, "Brukt
 * siste år"), the selections grid, the document-lines grid and the popup menu all act on that one
 * dataset. A filter goes from ComboBox1CloseUp or a menu entry through ApplyProductFilter, which
 * adds the code and usage conditions, to applyFilter, which checks it, claims it for the shared
 * view and opens the table; UpdateStatusbar then asks for the row count after the next paint.
 * m_filterShown and m_ownEntry keep the filter box matching the filter in force when other windows
 * reread the table. pickFor switches Enter from opening the card to adding the product to the
 * opener's document.
 */
#include "registers/ui/ProductList.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DatasetRights.h"
#include "core/DesktopLook.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/CountAfterPaint.h"
#include "core/ui/Docking.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/LinkUnit.h"
#include "core/ui/ListMenu.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/MenuText.h"
#include "core/ui/OpenerWatch.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowHooks.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/DatasetHint.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"
#include "registers/CompanySelect.h"
#include "registers/ProductList.h"
#include "registers/ui/CompanySelect.h"
#include "registers/ui/PriceUpdate.h"
#include "registers/ui/ProductData.h"
#include "registers/ui/ProductGroup.h"
#include "registers/ui/ProductImport.h"
#include "registers/ui/ProductPrint.h"
#include "registers/ui/ProductSetup.h"
#include "registers/ui/ProductStore.h"
#include "registers/ui/ProductTerminal.h"
#include "registers/ui/StockLocations.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QSignalBlocker>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

// Created by EnsureProductListForm. It is cleared by the destructor, but only while it still
// points at that form, and by the quit hook.
TProductListForm *ProductListForm = nullptr;

namespace {

// The key under which formShow restores the window placement and formClose saves it.
const QString ProductListPlacementName = QStringLiteral("ProductListForm");
// Holds the last search text. FiltrerEtter1Click pre-fills its prompt with it, search writes it,
// and Image6Click copies it for the side panel.
const QString ProductListSearchKey = QStringLiteral("LastSearchProduct");
// The delegate custom-paints this column, and GridTitleClick refuses to sort by it.
const QString FavouriteField = QStringLiteral("user_favorite");

// May return null before the module exists, so every caller checks the result before using it.
TDatabaseModule *productListModule()
{
    return DatabaseModule;
}

// Null when there is no module. Callers check this before touching the table.
Dataset *productListProductTable()
{
    return DatabaseModule ? DatabaseModule->ProductTable : nullptr;
}

// True only when the table is open and holds at least one row. Menu commands that read the current
// row test this first.
bool productListHasProduct()
{
    Dataset *ds = productListProductTable();
    return ds && ds->isActive() && !ds->isEmpty();
}

// Returns an empty string when there is no product. With no current product, menu captions
// therefore end after their fixed text, such as "Leverandør ".
QString productListProductText(const char *name)
{
    return productListHasProduct()
            ? productListProductTable()->fieldByName(QString::fromLatin1(name)).asString()
            : QString();
}

// Reads a value at a given model row, not at the dataset's current record, so each painted row
// uses its own dates. Only QDateTime and QDate values give a date. A null or any other type gives
// an invalid QDate, which the delegate treats as no movement.
QDate rowDate(Dataset *ds, int row, const QString &name)
{
    const Field f = ds->findField(name);
    if (!f.isValid())
        return QDate();
    const QVariant v = ds->valueAt(row, f.index());
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    return QDate();
}

// The favourite column drawn: a white cell, a lime block for a favourite and a green one for a
// product that moved within the last year.
class ProductGridDelegate : public QStyledItemDelegate
{
public:
    // The model is not owned. It must outlive the delegate, which the grid owns.
    ProductGridDelegate(DatasetModel *model, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model)
    { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        Dataset *ds = m_model->dataset();
        // Only the favourite column is drawn here. Every other column, and a model without a
        // dataset, gets the default painting.
        if (!ds || m_model->fieldName(index.column()) != FavouriteField) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const int row = index.row();
        const QRect r = option.rect;
        painter->save();
        // The white background is inset one pixel at the left, top and bottom, so the grid lines
        // stay visible.
        painter->fillRect(r.adjusted(1, 1, 0, -1), Qt::white);
        const Field fav = ds->findField(FavouriteField);
        // Only a stored 1 counts as a favourite. In a 22 by 20 px cell the lime block runs from 6
        // px in to the right edge and from 7 px to 7 px above the bottom, which makes it 16 by 6
        // px.
        if (fav.isValid() && ds->valueAt(row, fav.index()).toInt() == 1)
            painter->fillRect(r.adjusted(6, 7, 0, -7), QColor(0x00, 0xFF, 0x00));
        const QDate today = QDate::currentDate();
        const QDate lastSale = rowDate(ds, row, QStringLiteral("lastsale"));
        const QDate lastOrder = rowDate(ds, row, QStringLiteral("lastorder"));
        // The check is strictly later than today. A sale 364 days ago, plus 365 days, is tomorrow,
        // so the block is green. A sale exactly 365 days ago gives today, so it is not. The green
        // block is painted after the lime one and inset further, so when both apply it sits inside
        // it.
        if ((lastSale.isValid() && lastSale.addDays(365) > today) ||
            (lastOrder.isValid() && lastOrder.addDays(365) > today))
            painter->fillRect(r.adjusted(8, 9, -3, -9), QColor(0x00, 0x80, 0x00));
        painter->restore();
    }

    QString displayText(const QVariant &value, const QLocale &locale) const override
    {
        return QStyledItemDelegate::displayText(value, locale);
    }

private:
    DatasetModel *m_model;
};

// Builds a read-only grid that selects one whole row at a time. The row height is scaled from 20
// px to the parent's screen, like the rest of the form's sizes.
QTableView *sideGrid(const QString &name, QWidget *parent)
{
    auto *grid = new QTableView(parent);
    grid->setObjectName(name);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setWordWrap(false);
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(scaledPixels(20, parent));
    return grid;
}

// A side grid and its dataset stand on the same row, whichever of them moves.
void followRows(QTableView *grid, Dataset *ds)
{
    // Grid to dataset: setRecNo is one-based, so grid row 0 becomes record 1. The move is skipped
    // while the dataset is editing, so an unsaved edit is not moved away from. It is also skipped
    // when the dataset is already on that row, which stops the two directions from feeding each
    // other.
    QObject::connect(grid->selectionModel(), &QItemSelectionModel::currentRowChanged, grid,
                     [ds](const QModelIndex &current) {
                         if (current.isValid() && ds->isActive() &&
                             ds->currentRow() != current.row() && !ds->isEditing())
                             ds->setRecNo(current.row() + 1);
                     });
    // Dataset to grid: showRow selects the dataset's current row in the grid. It does nothing with
    // no current row, with a row the model does not hold yet, or when the grid is already there.
    auto showRow = [grid, ds] {
        const int row = ds->isActive() ? ds->currentRow() : -1;
        if (row < 0 || row >= grid->model()->rowCount() || grid->currentIndex().row() == row)
            return;
        const QModelIndex index = grid->model()->index(row, 0);
        grid->selectionModel()->setCurrentIndex(
                index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    };
    // Only negative field values reselect the row. A change to one field, which carries its index,
    // leaves the selection alone.
    QObject::connect(ds, &Dataset::dataChanged, grid, [showRow](int field) {
        if (field < 0)
            showRow();
    });
    // Both resets are followed, because the dataset's and the model's may come in either order.
    // Whichever comes second finds the rows it needs.
    QObject::connect(ds, &Dataset::resetDone, grid, showRow);
    QObject::connect(grid->model(), &QAbstractItemModel::modelReset, grid, showRow);
}

} // namespace

// ---------------------------------------------------------------- building the list

TProductListForm::TProductListForm(QWidget *parent)
    : TRegisterListForm(productListProductTable(), QStringLiteral("ProductListForm"),
                        QStringLiteral("Vareregister"), QStringLiteral("productcode"), parent)
{
    setWindowTitle(QStringLiteral("Vareliste"));
    Grid->setObjectName(QStringLiteral("ProductGrid"));
    // Each entry gives a field name, a column title and a width. The narrow first column is the
    // favourite marker that the delegate paints.
    setColumns({{"user_favorite", ".", 22},
                {"productcode", "Varenummer", 110},
                {"producttext", "Tekst", 300},
                {"instock", "Lager", 60},
                {"price", "Utpris", 80},
                {"piece", "Enhet", 50},
                {"PriceInclVAT", "Inkl. MVA", 80},
                {"productgroup", "Varegruppe", 100},
                {"EAN", "EAN", 120},
                {"lastsale", "Sist UT", 90},
                {"lastorder", "Sist INN", 90},
                {"firstsale", "Først INN", 90},
                {"product_companyname", "Leverandør", 180},
                {"real_cost", "Kostpris", 80},
                {"vendorid2", "Prod. Varenr. ", 110}});
    // The grid owns the delegate, which reads the favourite and date fields through the list's
    // model.
    Grid->setItemDelegate(new ProductGridDelegate(model(), Grid));
    Grid->horizontalHeader()->setSectionsMovable(true);
    // A header click sorts the dataset; see GridTitleClick.
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TProductListForm::GridTitleClick);
    // Enter in the quick find acts as Enter in the grid on the product found, with the typed
    // text kept selected.
    disconnect(GotoEdit, &QLineEdit::returnPressed, nullptr, nullptr);
    connect(GotoEdit, &QLineEdit::returnPressed, this, [this] {
        GotoEdit->selectAll();
        GotoEditEnter();
    });
    // The object name matches the handler Image6Click that the caption's menu button runs.
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image6"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TProductListForm::Image6Click);
    DockOnCaptionDoubleClick(MainPanel, this);

    // Must come before the connections below, because it creates ComboBox1, and before anything
    // that shows the count.
    buildFilterPanel();
    // showCount runs only after the grid viewport has painted, so counting does not delay the
    // first rows on screen.
    m_counter = new CountAfterPaint(
            Grid->viewport(), [this] { showCount(); }, this);
    // The count is of the rows shown: a product added, saved or deleted here changes it.
    if (Dataset *ds = productListProductTable()) {
        // The stock list and the look-ups filter the same products: this list's own filter
        // comes back when it is in front again or refreshed.
        new SharedListView(this, ds);
        // The entry the filter box shows for this list's own filter, chosen here.
        connect(ComboBox1, &QComboBox::currentIndexChanged, this, [this](int index) {
            // While FilterFor is set, the list is filtering for another window, and a change of
            // entry is not recorded as this list's own.
            if (!FilterFor)
                m_ownEntry = index;
        });
        // A deleted row changes the number shown.
        connect(ds, &Dataset::rowRemoved, this, &TProductListForm::countWhenShown);
        // The list's products are shared: a scan or find elsewhere (the cash register, "Hent
        // vare") reads them again with the filter cleared. Read again with the same filter (a
        // restore, a refresh), the rows may be others all the same: counted again (after the
        // paint, with any count the read asked for itself).
        connect(ds, &Dataset::resetDone, this, [this, ds] {
            // A hidden list skips this; formShow refreshes the caption, the filter box and the
            // count when it is shown again.
            if (!isVisible())
                return;
            // The table was reread under a filter this list did not set, so the filter box is
            // matched to it again.
            if (ds->filterSql() != m_filterShown)
                showFilterInForce();
            countWhenShown();
        });
        // Back in Browse after an insert, edit or cancel, the rows may have changed, so they are
        // counted again.
        connect(ds, &Dataset::stateChanged, this, [this, ds] {
            if (ds->state() == Dataset::State::Browse)
                countWhenShown();
        });
        // The location is changed from other windows too (the stock list): the caption and
        // count name the table the grid shows.
        connect(ds, &Dataset::resetDone, this, [this, ds] {
            // m_tableShown is the table that the caption last named. A different table name means
            // the location was switched elsewhere.
            if (isVisible() && ds->tableName() != m_tableShown)
                UpdateStatusbar();
        });
    }
    // Must follow the filter panel: it takes Grid out of the form's layout and puts it into the
    // splitters.
    buildSideGrids();
    buildPopupMenu();
    // The saved column layout is loaded only when the "LoadDBGridValues" setting is on. formClose
    // saves it either way.
    if (RegReadBool(QStringLiteral("LoadDBGridValues")))
        LoadGridLayout(Grid);
    // This is the starting size. formShow restores any saved placement over it.
    resize(scaledPixels(1100, this), scaledPixels(620, this));
}

TProductListForm::~TProductListForm()
{
    // Another instance may have taken the global since, so it is cleared only if it still points
    // at this form.
    if (ProductListForm == this)
        ProductListForm = nullptr;
}

// Shared builder of the filter strip. The sort panel's layout must be a QHBoxLayout, because the
// cast result is used unchecked. The widgets go in at positions 1 to 3, after the strip's first
// item. filterChosen runs on activated, which is sent only for a user's pick and not for
// setCurrentIndex. codesChanged runs on each typed change to a code box and on each click of the
// checkbox.
ProductFilterStrip AddProductFilterStrip(QFrame *sortPanel, const QStringList &names,
                                         const std::function<void()> &filterChosen,
                                         const std::function<void()> &codesChanged)
{
    auto *strip = qobject_cast<QHBoxLayout *>(sortPanel->layout());
    ProductFilterStrip parts;
    parts.filters = new QComboBox(sortPanel);
    parts.filters->setObjectName(QStringLiteral("ComboBox1"));
    parts.filters->addItems(names);
    // Up to ProductFilterCount entries are listed before the popup scrolls.
    parts.filters->setMaxVisibleItems(ProductFilterCount);
    QObject::connect(parts.filters, &QComboBox::activated, sortPanel, filterChosen);
    strip->insertWidget(1, parts.filters);
    parts.codes = new TProductCodeFrame(sortPanel);
    parts.codes->setObjectName(QStringLiteral("ProductCodeFrame1"));
    // Stays hidden until showCodeFrame finds the "UseProductCode" setting on.
    parts.codes->hide();
    // The Data boxes are copied and Standard is appended, so one loop connects every code box.
    QList<QLineEdit *> codeEdits = parts.codes->Data;
    codeEdits << parts.codes->Standard;
    for (QLineEdit *edit : std::as_const(codeEdits))
        QObject::connect(edit, &QLineEdit::textEdited, sortPanel, codesChanged);
    strip->insertWidget(2, parts.codes);
    parts.usedLastYear = new QCheckBox(QStringLiteral("Brukt siste år"), sortPanel);
    parts.usedLastYear->setObjectName(QStringLiteral("OftenUSe"));
    QObject::connect(parts.usedLastYear, &QCheckBox::clicked, sortPanel, codesChanged);
    strip->insertWidget(3, parts.usedLastYear);
    return parts;
}

void TProductListForm::buildFilterPanel()
{
    auto *strip = qobject_cast<QHBoxLayout *>(SortPanel->layout());
    const ProductFilterStrip parts = AddProductFilterStrip(
            SortPanel, ProductListFilterNames(), [this] { ComboBox1CloseUp(); },
            [this] { codesChanged(); });
    ComboBox1 = parts.filters;
    ProductCodeFrame1 = parts.codes;
    OftenUSe = parts.usedLastYear;
    // The entry shown before any filter is known. formShow then sets it from the filter actually
    // in force.
    ComboBox1->setCurrentIndex(ProductFilterPopular);
    ProgressBar1 = new QProgressBar(SortPanel);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setMaximumWidth(scaledPixels(200, this));
    ProgressBar1->hide();
    // Appended at the end of the strip. withProgress shows it only while it runs.
    strip->addWidget(ProgressBar1);
    InfoLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

void TProductListForm::buildSideGrids()
{
    TDatabaseModule *m = productListModule();
    auto *layout = qobject_cast<QVBoxLayout *>(this->layout());
    // Grid is moved out of the form's own layout, which must be a QVBoxLayout, into the splitters
    // built below.
    layout->removeWidget(Grid);

    ItemsSplitter = new QSplitter(Qt::Vertical, this);
    ItemsSplitter->setObjectName(QStringLiteral("ItemsSplitter"));
    GroupSplitter = new QSplitter(Qt::Horizontal, ItemsSplitter);
    GroupSplitter->setObjectName(QStringLiteral("GroupSplitter"));
    GroupSplitter->addWidget(Grid);

    Groupgrid = sideGrid(QStringLiteral("Groupgrid"), this);
    // Without a module the model gets a null dataset, so the grid stays empty and followRows is
    // not connected.
    m_groupModel = new DatasetModel(m ? m->ProductGroupTable : nullptr, this);
    m_groupModel->setEditable(false);
    m_groupModel->setColumns({QStringLiteral("productname")});
    m_groupModel->setColumnTitle(0, QStringLiteral("Vareutvalg"));
    Groupgrid->setModel(m_groupModel);
    Groupgrid->horizontalHeader()->setStretchLastSection(true);
    connect(Groupgrid, &QTableView::doubleClicked, this, &TProductListForm::GroupgridDblClick);
    GroupSplitter->addWidget(Groupgrid);
    // The product grid takes all extra width, so a resize keeps the selections pane at its width.
    GroupSplitter->setStretchFactor(0, 1);

    Itemsgrid = sideGrid(QStringLiteral("Itemsgrid"), this);
    // Lists the lines of the open document. It is shown only while picking for a document.
    m_itemsModel = new DatasetModel(m ? m->ItemsQuery : nullptr, this);
    m_itemsModel->setEditable(false);
    const QList<std::pair<QString, QString>> itemColumns = {
            {QStringLiteral("productcode"), QStringLiteral("Varenummer")},
            {QStringLiteral("producttext"), QStringLiteral("Tekst")},
            {QStringLiteral("itemcount"), QStringLiteral("Antall")},
            {QStringLiteral("piece"), QStringLiteral("Enhet")},
            {QStringLiteral("cost"), QStringLiteral("Kostpris")},
            {QStringLiteral("price"), QStringLiteral("Utpris")},
            {QStringLiteral("mark"), QStringLiteral("Merke")}};
    QStringList fields;
    for (const auto &c : itemColumns)
        fields << c.first;
    m_itemsModel->setColumns(fields);
    for (int i = 0; i < itemColumns.size(); ++i)
        m_itemsModel->setColumnTitle(i, itemColumns.at(i).second);
    Itemsgrid->setModel(m_itemsModel);
    // Column 1 is the product text.
    SetGridColumnWidth(Itemsgrid, 1, 300);
    ItemsSplitter->addWidget(GroupSplitter);
    ItemsSplitter->addWidget(Itemsgrid);
    ItemsSplitter->setStretchFactor(0, 1);
    // updatePickMode shows it only while picking for a document.
    Itemsgrid->hide();
    layout->addWidget(ItemsSplitter, 1);
    if (m) {
        followRows(Groupgrid, m->ProductGroupTable);
        followRows(Itemsgrid, m->ItemsQuery);
    }

    // A missing or zero setting is read as 10, the stored width that means closed.
    auto stored = [](const char *key) {
        const int v = RegReadInt(QString::fromLatin1(key));
        return v == 0 ? 10 : v;
    };
    // The selections' pane is either closed or wide enough for its names: the stored width of
    // 10 (closed) came out as a 70 px strip at the grid's own minimum, its names cut.
    Groupgrid->setMinimumWidth(scaledPixels(160, this));
    GroupSplitter->setCollapsible(1, true);
    // Example: a stored 10 scales to about 10 px. That is less than the 160 px minimum, so the
    // pane opens closed at 0. A stored 250 opens it 250 px wide at 100 % scaling.
    int groupWidth = scaledPixels(stored("ProductGroupItemSplitter"), this);
    if (groupWidth < Groupgrid->minimumWidth())
        groupWidth = 0;
    // qMax keeps the grid's share at 1 px or more when the window is narrower than the stored
    // pane, so the sizes are never negative.
    GroupSplitter->setSizes({qMax(1, width() - groupWidth), groupWidth});
    const int itemsHeight = scaledPixels(stored("ProductItemSplitter"), this);
    ItemsSplitter->setSizes({qMax(1, height() - itemsHeight), itemsHeight});
    // Each drag stores the pane's current width, which the next build reads back.
    connect(GroupSplitter, &QSplitter::splitterMoved, this, [this] {
        RegWriteInt(QStringLiteral("ProductGroupItemSplitter"), Groupgrid->width());
    });
    connect(ItemsSplitter, &QSplitter::splitterMoved, this,
            [this] { RegWriteInt(QStringLiteral("ProductItemSplitter"), Itemsgrid->height()); });

    // The context menu of the selections grid only. It is popped up at the clicked point in screen
    // coordinates.
    GroupPopup = new QMenu(this);
    GroupPopup->setObjectName(QStringLiteral("GroupPopup"));
    addEntry(GroupPopup, "RedigerVareutvalg1", "Rediger vareutvalg", {},
             [] { ShowProductGroupDataForm(); });
    Groupgrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Groupgrid, &QWidget::customContextMenuRequested, this, [this](const QPoint &pos) {
        GroupPopup->popup(Groupgrid->viewport()->mapToGlobal(pos));
    });
}

void TProductListForm::buildPopupMenu()
{
    QMenu *p = PopupMenu1;
    // Supplies the actions for the base's standard list entries: new, open card, delete and
    // refresh.
    addListEditEntries(this, p,
                       {[this] { NyClick(); }, [this] { showCard(); }, [this] { SlettClick(); },
                        [this] { OppdaterClick(); }});
    addEntry(p, "UtskriftAvLister1", "Utskrift av lister", QKeySequence(Qt::CTRL | Qt::Key_P),
             [this] { UtskriftAvListerClick(); });
    addEntry(p, "UtskriftAvEtikett1", "Utskrift av etikett", QKeySequence(Qt::Key_F8),
             [this] { UtskriftAvEtikettClick(); });

    // Choosing the submenu entry itself runs the typed-text filter.
    QMenu *filter = addFilterMenu(this, p, [this] { chooseFilter(ProductFilterText); });
    filter->setObjectName(QStringLiteral("Filter1"));
    // Each entry gets its own closure over its filter position. It goes through chooseFilter, so a
    // menu pick and a pick in the filter box take the same path.
    auto choose = [this](int position) { return [this, position] { chooseFilter(position); }; };
    addEntry(filter, "Favoritter1", "Favoritter", {}, choose(ProductFilterFavourites));
    // Kept so that updatePopupMenu can put the current product's vendor into the caption.
    m_vendorFavourites = addEntry(filter, "FavoritterFra1", "Favoritter fra", {},
                                  choose(ProductFilterVendorFavourites));
    m_thisGroup = addEntry(filter, "DenneVaregruppe1", "Denne varegruppe", {},
                           choose(ProductFilterThisGroup));
    addEntry(filter, "VaregrupperOgUtvalg1", "Varegrupper og utvalg ...",
             QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F), choose(ProductFilterSelections));
    m_thisVendor =
            addEntry(filter, "Leverandor1", "Leverandør", {}, choose(ProductFilterThisVendor));
    const QList<std::tuple<const char *, const char *, int>> fixed = {
            {"Lagervare1", "Lagervare", ProductFilterStockItems},
            {"PaLager1", "På lager", ProductFilterInStock},
            {"Varelager1", "Varelager (på lager og lagervare)", ProductFilterStock},
            {"VarerUnderMinimum1", "Varer under minimum", ProductFilterBelowMinimum},
    };
    for (const auto &[name, text, position] : fixed)
        addEntry(filter, name, text, {}, choose(position));
    m_belowMinimumVendor = addEntry(filter, "VarerUnderMinimumFra1", "Varer under minimum fra", {},
                                    choose(ProductFilterBelowMinimumVendor));
    const QList<std::tuple<const char *, const char *, int>> more = {
            {"Egenproduserte1", "Egenproduserte vare", ProductFilterOwnProduction},
            {"Ukurante1", "Ukurante varer", ProductFilterUnmarketable},
            {"Nettbutikken1", "I nettbutikken", ProductFilterWebShop},
            {"Pakker1", "Pakker", ProductFilterPackages},
            {"Populare1", "Populære produkt", ProductFilterPopular},
            {"Bevegelse1", "Bevegelse siste år", ProductFilterMovedLastYear},
            {"VelgLeverandor1", "Velg leverandør ....", ProductFilterChooseVendor},
            {"VelgProdusent1", "Velg produsent ....", ProductFilterChooseProducer},
            {"MottattIDag1", "Mottatt i dag", ProductFilterReceivedToday},
    };
    for (const auto &[name, text, position] : more)
        addEntry(filter, name, text, {}, choose(position));
    addEntry(filter, "VisAlle1", "Vis alle", QKeySequence(Qt::CTRL | Qt::Key_A),
             choose(ProductFilterAll));

    QMenu *stock = p->addMenu(QStringLiteral("Lager og prisjusteringer"));
    stock->setObjectName(QStringLiteral("LagerOgPrisjusteringer1"));
    addEntry(stock, "LeggTil1", "Legg til 1 på lager", {}, [this] { StockPlusClick(); });
    addEntry(stock, "Trekk1", "Trekk 1 fra lager", {}, [this] { StockMinusClick(); });
    stock->addSeparator();
    // The entries in m_adminEntries are enabled only for users with the admin right on "product".
    // updatePopupMenu checks this each time the menu opens. The numbers 0 to 2 are passed on as
    // StockStatement values.
    m_adminEntries << addEntry(stock, "SettTilbake1", "Sett varelager tilbake til opptelt verdi",
                               {}, [this] { stockStatement(0); });
    m_adminEntries << addEntry(stock, "SettTil01", "Sett varelager til 0", {},
                               [this] { stockStatement(1); });
    m_adminEntries << addEntry(stock, "SettSomOpptelt1", "Sett varelager som opptelt verdi", {},
                               [this] { stockStatement(2); });
    stock->addSeparator();
    addEntry(stock, "Rekalkuler1", "Rekalkuler alle varer", {}, [this] { RecalcClick(); });
    addEntry(stock, "RekalkulerKrone1", "Rekalkuler alle varer med kroneavrunding", {},
             [this] { RecalcRoundedClick(); });
    m_adminEntries << addEntry(stock, "Prisjustering1", "Prisjustering", {},
                               [] { ShowProductPriceUpdate(); });
    addEntry(stock, "PrisjusteringVekt1", "Prisjustering på vekt", {},
             [] { ShowProductPriceWeight(); });
    m_adminEntries << addEntry(stock, "ImporterPrisliste1", "Importer prisliste", {},
                               [] { ShowProductImportForm(); });
    m_adminEntries << addEntry(stock, "ImporterRabattliste1", "Importer rabattliste", {},
                               [] { ShowProductImportDiscountForm(); });
    stock->addSeparator();
    addEntry(stock, "Varelagerstatus1", "Varelagerstatus", {}, [] { ShowProductStatus(); });
    addEntry(stock, "Vareforbruk1", "Vareforbruk", {}, [] { ShowProductCount(); });
    addEntry(stock, "SkiftLager1", "Skift til annet lager", {}, [this] { SkiftLagerClick(); });
    addEntry(stock, "KopierTilLager1", "Kopier og oppdater varer til annet lager",
             QKeySequence(Qt::Key_F7), [] { ShowProductUpdate(); });
    addEntry(stock, "Handterminal1", "Oppdater lager fra håndterminal", QKeySequence(Qt::Key_F4),
             [] { ShowProductTerminalDialog(TerminalStock); });

    addEntry(p, "GenererEAN1", "Generer EAN-nummer", {}, [this] { GenererEanClick(); });
    QMenu *charset = p->addMenu(QStringLiteral("Tegnsett"));
    charset->setObjectName(QStringLiteral("Tegnsett1"));
    addEntry(charset, "FiksStorAEOA1", "Fiks stor ÆØÅ", {}, [this] { FiksStorAEOAClick(); });
    addEntry(p, "OppdaterDenne1", "Oppdater denne vare fra varetransaksjoner", {},
             [this] { OppdaterDenneClick(); });
    addEntry(p, "OppdaterValgte1",
             "Oppdater valgte varer fra varetransaksjoner og slett favoritter på ikke brukte "
             "varer",
             {}, [this] { OppdaterValgteClick(); });
    addEntry(p, "SettDokumentId1", "Sett dokument.ID på valgte varer", {},
             [this] { SettDokumentIdClick(); });

    // Kept so that updatePopupMenu can hide it when neither document entry is shown.
    m_documentSeparator = p->addSeparator();
    // Ctrl with the key left of Z on Nordic keyboards.
    m_toDocument = addEntry(p, "HentTilOrdre1", "Hent til ordre",
                            QKeySequence(Qt::CTRL | Qt::Key_Less), [this] { HentTilOrdreClick(); });
    m_allToPO = addEntry(p, "HentAlleTilBestilling1", "Hent alle til bestilling", {},
                         [this] { HentAlleTilBestillingClick(); });
    p->addSeparator();
    addEntry(p, "KopierVare1", "Kopier vare", {}, [this] { KopierVareClick(); });
    addEntry(p, "LimInn1", "Lim inn", {}, [this] { LimInnClick(); });
    addEntry(p, "TekniskInformasjon1", "Teknisk informasjon", {}, [] {
        if (productListHasProduct())
            ShowProductTecDataForm();
    });
    addEntry(p, "Dokumenter1", "Dokumenter", {}, [] {
        OpenWindow(&WindowHooks::showDatasetDocuments, DatabaseModule->ProductTable,
                   QStringLiteral("productid"), QStringLiteral("Dokument til varenr. "),
                   QStringLiteral("productcode"));
    });
    addEntry(p, "Varetransaksjoner1", "Varetransaksjoner", {}, [] {
        if (productListHasProduct())
            OpenWindow(&WindowHooks::showProductItems, productListProductText("productcode"));
    });
    // Recomputed on every opening, so captions follow the current row and the open documents. It
    // also runs once here, so the shortcuts start out in the right state.
    connect(p, &QMenu::aboutToShow, this, &TProductListForm::updatePopupMenu);
    updatePopupMenu();
}

void TProductListForm::updatePopupMenu()
{
    const QString group = productListProductText("productgroup");
    // The group entry is hidden when the product has no group. The vendor entries stay visible and
    // keep their fixed text when the vendor name is empty.
    m_thisGroup->setVisible(!group.isEmpty());
    m_thisGroup->setText(MenuText(QStringLiteral("Varegruppe ") + group));
    const QString vendor = productListProductText("product_companyname");
    m_thisVendor->setText(MenuText(QStringLiteral("Leverandør ") + vendor));
    m_vendorFavourites->setText(MenuText(QStringLiteral("Favoritter fra ") + vendor));
    m_belowMinimumVendor->setText(MenuText(QStringLiteral("Varer under minimum fra ") + vendor));
    const bool admin = HasAdminRight(QStringLiteral("product"));
    for (QAction *a : std::as_const(m_adminEntries))
        a->setEnabled(admin);

    // The document being edited, later ones winning as the captions say; its number is that of
    // the card's own document, whatever row a list put the head dataset on.
    QString target;
    TDatabaseModule *m = productListModule();
    auto number = [m](TradeKind kind) { return OpenDocumentNumber(*m, kind); };
    // The later tests overwrite target, so a purchase order wins over an offer, an offer over an
    // order, and an order over an invoice. With an order and a PO both open, the caption reads
    // "Hent til bestilling" plus the PO's number.
    if (m && CurrentInvoiceId > 0)
        target = QStringLiteral("Hent til faktura ") + number(TradeKind::Invoice);
    if (m && CurrentOrderId > 0)
        target = QStringLiteral("Hent til ordre ") + number(TradeKind::Order);
    if (m && CurrentOfferId > 0)
        target = QStringLiteral("Hent til tilbud ") + number(TradeKind::Offer);
    if (m && CurrentPOId > 0)
        target = QStringLiteral("Hent til bestilling ") + number(TradeKind::PO);
    m_toDocument->setVisible(!target.isEmpty());
    if (!target.isEmpty())
        m_toDocument->setText(MenuText(target));
    // Only a purchase order takes all listed products at once.
    m_allToPO->setVisible(m && CurrentPOId > 0);
    if (m && CurrentPOId > 0)
        m_allToPO->setText(
                MenuText(QStringLiteral("Hent alle til bestilling ") + number(TradeKind::PO)));
    m_documentSeparator->setVisible(m_toDocument->isVisible() || m_allToPO->isVisible());
}

// ---------------------------------------------------------------- show and close

void TProductListForm::formShow()
{
    TDatabaseModule *m = productListModule();
    // Without a module nothing is painted, restored or opened.
    if (!m)
        return;
    PaintCaptionPanel(MainPanel);
    paintPanel(SortPanel, DesktopColorDetailPanel);
    RestoreWindowPlacement(this, ProductListPlacementName, WindowModeName);
    Dataset *ds = m->ProductTable;
    // When the "OpenProductsEmpty" setting is on, the filter id=0 is put on the table before it is
    // opened.
    if (RegReadBool(QStringLiteral("OpenProductsEmpty")))
        SetSharedFilter(ds, QStringLiteral("id=0"));
    // Opened only when closed, so a table already open keeps its filter and its current row.
    if (!ds->isActive())
        m->TableOpen(ds, false, false);
    // The selections' pane stays empty for a user who may not read them: the product list
    // itself is what was asked for, and a refusal box at each opening said nothing of it.
    OpenLookupList(*m, m->ProductGroupTable);
    UpdateStatusbar();
    showFilterInForce();
    // Shown as the table stands (an opener's filter, or another list's): that filter is this
    // list's from now on.
    SharedListView::adoptIn(this);
    // Recorded after the adoption, so it is the entry that now stands for the adopted filter.
    m_ownEntry = ComboBox1->currentIndex();
    updatePickMode();
    showCodeFrame();
    showCurrentRow();
    // The window opens ready for the quick find.
    GotoEdit->setFocus();
}

void TProductListForm::showFilterInForce()
{
    const Dataset *ds = productListProductTable();
    if (!ds)
        return;
    // The resetDone handler compares the filter against this value to notice a reread with a
    // different filter.
    m_filterShown = ds->filterSql();
    // Blocked so the currentIndexChanged handler does not overwrite m_ownEntry with the entry that
    // is only being displayed here.
    const QSignalBlocker quiet(ComboBox1);
    const SharedListView *view = SharedListView::of(this);
    // The order of the tests sets priority. First comes the filter this list's view holds, then an
    // empty filter (Vis alle), then today's popular filter. Any other filter is shown as a
    // typed-text filter.
    if (view && view->hasFilter() && view->filter() == m_filterShown)
        ComboBox1->setCurrentIndex(m_ownEntry);
    else if (m_filterShown.isEmpty())
        ComboBox1->setCurrentIndex(ProductFilterAll);
    else if (m_filterShown == ProductListFilterText(ProductFilterPopular, {}, QDate::currentDate()))
        ComboBox1->setCurrentIndex(ProductFilterPopular);
    else
        ComboBox1->setCurrentIndex(ProductFilterText);
}

void TProductListForm::updatePickMode()
{
    // The lines at the foot are the document's picked into; a package's parts are not lines.
    Itemsgrid->setVisible(ProductPickMode && m_pickPackageId == 0);
}

// Any earlier pick ends first, so the old opener stops being watched. Pick mode is on only with a
// real opener. A non-zero packageId means picking parts for a package, which keeps the lines grid
// hidden.
void TProductListForm::pickFor(QWidget *opener, int packageId)
{
    endPicking();
    ProductPickMode = opener != nullptr;
    m_pickOpener = opener;
    m_pickPackageId = packageId;
    // The window picked for has closed: nothing is picked for it any more.
    WatchOpener(this, opener, [this] { endPicking(); });
    updatePickMode();
}

// Runs from formClose, from a new pickFor and when the opener closes. Afterwards Enter opens the
// card again.
void TProductListForm::endPicking()
{
    StopWatchingOpener(this);
    m_pickOpener = nullptr;
    m_pickPackageId = 0;
    ProductPickMode = false;
    updatePickMode();
}

void TProductListForm::showCodeFrame()
{
    // The setting is read on every call, so changing it in the setup window takes effect at the
    // next call.
    const bool codes = RegReadBool(QStringLiteral("UseProductCode"));
    ProductCodeFrame1->setVisible(codes);
    if (codes) {
        ProductCodeFrame1->LoadProductCodeCaptions();
        ProductCodeFrame1->LoadProductCodes();
    }
}

void TProductListForm::formClose()
{
    SaveGridLayout(Grid);
    SaveWindowPlacement(this, ProductListPlacementName, WindowModeName);
    endPicking();
    // The typed codes are saved only while the code frame is in use, matching showCodeFrame.
    if (RegReadBool(QStringLiteral("UseProductCode")))
        ProductCodeFrame1->SaveProductCodes();
}

// ---------------------------------------------------------------- filters

void TProductListForm::ApplyProductFilter(const QString &where)
{
    // Keeps the base condition without the extras, so codesChanged can reapply it with new code
    // and usage conditions.
    CurrentProductFilter = where;
    const bool codes = RegReadBool(QStringLiteral("UseProductCode"));
    // With codes off, both the code list and the standard code are empty, so they add no
    // condition.
    QStringList codeTexts;
    if (codes) {
        for (const QLineEdit *edit : std::as_const(ProductCodeFrame1->Data))
            codeTexts << edit->text();
    }
    const QString extra = ProductExtraConditions(
            codeTexts, codes ? ProductCodeFrame1->Standard->text() : QString(),
            OftenUSe->isChecked(), QDate::currentDate());
    applyFilter(CombineProductFilter(where, extra));
}

void TProductListForm::ApplyProductFilterAs(int position, const QString &where)
{
    {
        // Blocked in an inner scope, so only this setCurrentIndex is silent. m_ownEntry is not
        // updated for it.
        const QSignalBlocker quiet(ComboBox1);
        ComboBox1->setCurrentIndex(position);
    }
    ApplyProductFilter(where);
}

void TProductListForm::applyFilter(const QString &filter)
{
    TDatabaseModule *m = productListModule();
    if (!m)
        return;
    {
        // The wait cursor lasts only for the check and the read, not the status update after them.
        WaitCursor wait(CursorShape::SqlWait);
        QString hint;
        // On failure the detail goes to the log, the user sees the message, and the table is left
        // under its old filter.
        const Result checked = CheckProductFilter(*m, filter, &hint);
        if (!checked) {
            LogLine(QStringLiteral("SQL ERROR: ") + checked.detail());
            Prompt::message(checked.message(), QString(), MessageKind::Error);
            return;
        }
        SetTableHint(m->ProductTable, filter, hint);
        // The filter box already tells the filter chosen here.
        m_filterShown = filter;
        // The owner's view claims the filter, so showFilterInForce later recognises it as this
        // list's own entry.
        if (SharedListView *view = SharedListView::of(filterOwner()))
            view->claimFilter(filter);
        // A product card open behind the list keeps its row.
        SetSharedFilter(m->ProductTable, filter);
        if (!m->ProductTable->isActive())
            m->TableOpen(m->ProductTable, false, false);
    }
    UpdateStatusbar();
}

QWidget *TProductListForm::filterOwner()
{
    // When the window filtered for has gone, the list itself owns the filter.
    return FilterFor ? FilterFor.data() : this;
}

void TProductListForm::UpdateStatusbar()
{
    Dataset *ds = productListProductTable();
    if (!ds)
        return;
    // Recorded for the resetDone check that notices a switch of location.
    m_tableShown = ds->tableName();
    MainPanel->setCaption(QStringLiteral("Vareregister (") + ds->tableName() + QLatin1Char(')'));
    // Counted by the server once the first rows are on screen.
    m_counter->request();
}

void TProductListForm::rightsChanged()
{
    // A change of rights recounts at once instead of waiting for a paint.
    UpdateStatusbar();
    m_counter->countNow();
}

void TProductListForm::countWhenShown()
{
    if (isVisible())
        UpdateStatusbar();
}

void TProductListForm::showCount()
{
    InfoLabel->setText(ProductCountText());
}

// With every row fetched in both directions, the loaded count is exact. Otherwise the server
// counts under the same filter, wrapped in parentheses so that "a OR b" stays one condition. If
// the query fails, the rows loaded so far are counted. A missing or closed table reads "0 stk".
QString ProductCountText()
{
    Dataset *ds = productListProductTable();
    if (!ds || !ds->isActive())
        return QStringLiteral("0 stk");
    int count = 0;
    if (!ds->canFetchMore() && !ds->canFetchBefore()) {
        count = ds->recordCount();
    } else {
        SqlQuery q(ds->database());
        QString sql =
                QStringLiteral("SELECT COUNT(*) FROM ") + SqlText::quoteIdentifier(ds->tableName());
        if (!ds->filterSql().isEmpty())
            sql += QStringLiteral(" WHERE (") + ds->filterSql() + QLatin1Char(')');
        count = q.exec(sql) && q.next() ? q.value(0).toInt() : ds->recordCount();
    }
    return QString::number(count) + QStringLiteral(" stk");
}

int TProductListForm::currentVendor() const
{
    // Returns 0 when there is no product, which the vendor-bound filters treat as no vendor.
    return productListHasProduct()
            ? productListProductTable()->fieldByName(QStringLiteral("vendor")).asInteger()
            : 0;
}

void TProductListForm::chooseFilter(int position)
{
    ComboBox1->setCurrentIndex(position);
    ComboBox1CloseUp();
}

void TProductListForm::ComboBox1CloseUp()
{
    // Focus moves to the grid first, so keys go to the list even when the pick ends early.
    Grid->setFocus();
    // The list's read right is asked before anything is typed or chosen for a filter (a change
    // of user may have closed the list).
    if (!listRowsReadable(productListProductTable()))
        return;
    const int position = ComboBox1->currentIndex();
    // Carries the current product's vendor and group for the "this vendor" and "this group"
    // filters.
    ProductFilterRow row;
    row.vendor = currentVendor();
    row.group = productListProductText("productgroup");
    switch (position) {
    case ProductFilterAll:
        // An empty base condition leaves only the code and usage conditions.
        ApplyProductFilter(QString());
        return;
    case ProductFilterText:
        FiltrerEtter1Click();
        return;
    case ProductFilterSelections:
        ShowProductGroupListFor(filterOwner());
        return;
    case ProductFilterChooseVendor:
    // The chosen company replaces the current vendor. A cancelled choice, with an id of 0 or less,
    // leaves the filter unchanged.
    case ProductFilterChooseProducer: {
        const int id =
                SelectCompany(position == ProductFilterChooseVendor ? CompanySelectProductVendor
                                                                    : CompanySelectProductVendor2);
        if (id > 0) {
            row.vendor = id;
            ApplyProductFilter(ProductListFilterText(position, row, QDate::currentDate()));
        }
        return;
    }
    default:
        break;
    }
    // Vendor-bound filters are refused when the current product, or an empty list, gives no
    // vendor.
    if (ProductFilterNeedsVendor(position) && row.vendor <= 0) {
        Prompt::message(NoVendorText(position));
        return;
    }
    ApplyProductFilter(ProductListFilterText(position, row, QDate::currentDate()));
}

void TProductListForm::FiltrerEtter1Click()
{
    // The prompt starts from the last search. On cancel the filter box is set to the text entry.
    QString text = RegReadString(ProductListSearchKey);
    if (Prompt::inputText(QString(), QStringLiteral("Filter på produkt:"), text))
        search(text);
    else
        ComboBox1->setCurrentIndex(ProductFilterText);
}

// Text that yields no filter is neither saved nor applied. The filter box goes to the text entry
// either way, without a blocker, so m_ownEntry records it unless FilterFor is set.
void TProductListForm::search(const QString &text)
{
    const QString filter = ProductSearchFilter(text);
    if (!filter.isEmpty()) {
        RegWriteString(ProductListSearchKey, text);
        ApplyProductFilter(filter);
    }
    ComboBox1->setCurrentIndex(ProductFilterText);
}

// Reapplies the stored base condition, so only the code and usage conditions change.
void TProductListForm::codesChanged()
{
    ApplyProductFilter(CurrentProductFilter);
}

void TProductListForm::GridTitleClick(int column)
{
    const QString field = model()->fieldName(column);
    Dataset *ds = productListProductTable();
    // Unnamed columns and the favourite column are not sorted.
    if (!ds || field.isEmpty() || field == FavouriteField)
        return;
    QString order = field;
    // These columns are sorted by a related field: the vendor name by vendorid, and the price with
    // VAT by price.
    if (field == QLatin1String("product_companyname"))
        order = QStringLiteral("vendorid");
    else if (field == QLatin1String("PriceInclVAT"))
        order = QStringLiteral("price");
    {
        WaitCursor wait(CursorShape::SqlWait);
        ds->setOrderFields(order);
    }
    UpdateStatusbar();
}

// ---------------------------------------------------------------- keys and the card

bool TProductListForm::eventFilter(QObject *watched, QEvent *event)
{
    // Only unmodified keys are handled. The keypad modifier is masked out for that test but kept,
    // so only keypad plus and minus step the stock. The main keyboard's plus and minus, and every
    // other key, fall through to the base class.
    if (watched == Grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::NoModifier) {
            const bool keypad = key->modifiers().testFlag(Qt::KeypadModifier);
            switch (key->key()) {
            case Qt::Key_Return:
            case Qt::Key_Enter:
                GridEnter();
                // Returning true consumes the key, so the grid does not also move to the next row.
                return true;
            case Qt::Key_Space:
                if (TDatabaseModule *m = productListModule())
                    ToggleProductFavourite(*m);
                return true;
            case Qt::Key_Plus:
                if (keypad) {
                    StockPlusClick();
                    return true;
                }
                break;
            case Qt::Key_Minus:
                if (keypad) {
                    StockMinusClick();
                    return true;
                }
                break;
            default:
                break;
            }
        }
    }
    return TRegisterListForm::eventFilter(watched, event);
}

void TProductListForm::openCard()
{
    showCard();
}

void TProductListForm::openRow()
{
    GridEnter();
}

bool TProductListForm::findOutsideList(const QString &text)
{
    TDatabaseModule *m = productListModule();
    // Read before showFilterInForce changes the filter box, so the message names the filter that
    // was dropped.
    const QString filterName = ComboBox1->currentText();
    bool notFound = false;
    // A miss with notFound set is reported. Either way false is returned and the filter is left
    // alone.
    if (!LocateProductByCodeStart(m, text, &notFound)) {
        if (notFound)
            Prompt::refuse(QStringLiteral("Fant ingen vare med varenummer som begynner med «%1».")
                                   .arg(text));
        return false;
    }
    // The read that found the product cleared the filter; the list says so, as it would had
    // the user chosen "Alle".
    CurrentProductFilter.clear();
    {
        const QSignalBlocker quiet(OftenUSe);
        OftenUSe->setChecked(false);
    }
    showFilterInForce();
    UpdateStatusbar();
    Prompt::message(QStringLiteral("Varenr. %1 er ikke med i filteret «%2». Filteret er fjernet, "
                                   "og listen viser alle varer.")
                            .arg(productListProductText("productcode"), filterName));
    return true;
}

void TProductListForm::GridEnter()
{
    if (!productListHasProduct())
        return;
    // Without pick mode, or once the opener has gone, Enter opens the card.
    if (!ProductPickMode || !m_pickOpener) {
        showCard();
        return;
    }
    // The count goes where the opener edits; a document's sums follow its new lines.
    const int packageId = m_pickPackageId;
    // The product is added through the opener's addItems hook. Only a document, not a package, has
    // its sums recalculated, and only when the hook reports lines added.
    if (OpenWindow(&WindowHooks::addItems, 0, packageId) > 0 && packageId == 0)
        if (TDatabaseModule *m = productListModule())
            RecalcOpenDocument(*m);
}

void TProductListForm::showCard()
{
    // Also allowed on an empty table while a row is being edited, so that a new row from NyClick
    // opens in the card.
    if (!productListHasProduct() &&
        !(productListProductTable() && productListProductTable()->isEditing()))
        return;
    if (ShowProductCardHook)
        ShowProductCardHook();
    else
        Prompt::notAvailableYet(); // the program installs the card at start-up
}

void TProductListForm::NyClick()
{
    Dataset *ds = productListProductTable();
    // Stops when the list's rows may not be opened or the insert fails.
    if (!listRowsOpen(ds, this) || !ds->insert())
        return;
    if (ShowProductCardHook)
        ShowProductCardHook();
    else {
        // With no card to fill it, the inserted row is cancelled, so no empty product is left in
        // edit.
        ds->cancel();
        Prompt::notAvailableYet(); // the program installs the card at start-up
    }
}

void TProductListForm::SlettClick()
{
    if (productListHasProduct())
        productListProductTable()->deleteRecord();
    // The count is refreshed even when nothing was deleted.
    UpdateStatusbar();
}

void TProductListForm::OppdaterClick()
{
    if (Dataset *ds = productListProductTable()) {
        WaitCursor wait(CursorShape::SqlWait);
        // Rereads under the owner's filter, which keeps a filter set for another window.
        refreshListRows(ds, filterOwner());
    }
    UpdateStatusbar();
}

// ---------------------------------------------------------------- commands

void TProductListForm::HentTilOrdreClick()
{
    TDatabaseModule *m = productListModule();
    if (!m || !productListHasProduct())
        return;
    // Needs at least one open document of any kind. updatePopupMenu picks the caption.
    if (CurrentOrderId <= 0 && CurrentPOId <= 0 && CurrentOfferId <= 0 && CurrentInvoiceId <= 0)
        return;
    if (m->AddProductToItems(1, true))
        RecalcOpenDocument(*m);
}

void TProductListForm::HentAlleTilBestillingClick()
{
    TDatabaseModule *m = productListModule();
    // Runs only while a purchase order is open, matching the visibility of its menu entry.
    if (!m || CurrentPOId <= 0)
        return;
    WaitCursor wait;
    if (AddListedProductsToPO(*m))
        RecalcOpenDocument(*m);
}

void TProductListForm::StockPlusClick()
{
    if (TDatabaseModule *m = productListModule())
        StepProductStock(*m, 1);
}

void TProductListForm::StockMinusClick()
{
    if (TDatabaseModule *m = productListModule())
        StepProductStock(*m, -1);
}

void TProductListForm::stockStatement(int which)
{
    // The number from the menu (0, 1 or 2) is passed on as a StockStatement.
    if (TDatabaseModule *m = productListModule())
        RunStockStatement(*m, StockStatement(which));
    UpdateStatusbar();
}

void TProductListForm::RecalcClick()
{
    if (TDatabaseModule *m = productListModule())
        m->RecalcProductPrices();
}

// work gets a callback that is called with a zero-based row index and the row total. The first
// call sets the maximum, never below 1. The bar moves every 50th row and on the last. Example with
// 120 rows: index 0 shows 1, index 50 shows 51, index 100 shows 101, and index 119 shows 120.
void TProductListForm::withProgress(
        const std::function<void(const std::function<void(int, int)> &)> &work)
{
    WaitCursor wait;
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    work([this](int done, int rows) {
        if (done == 0)
            ProgressBar1->setMaximum(qMax(1, rows));
        if (done % 50 == 0 || done + 1 == rows) {
            ProgressBar1->setValue(done + 1);
            // Repaints the bar but excludes user input, so no click runs in the middle of the
            // work.
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        }
    });
    ProgressBar1->hide();
    // The work may have changed rows, so the count is refreshed.
    UpdateStatusbar();
}

void TProductListForm::RecalcRoundedClick()
{
    if (TDatabaseModule *m = productListModule())
        withProgress([m](const ProductProgress &step) { RoundListedPrices(*m, step); });
}

void TProductListForm::GenererEanClick()
{
    if (TDatabaseModule *m = productListModule())
        withProgress([m](const ProductProgress &step) { GenerateProductEans(*m, step); });
}

void TProductListForm::FiksStorAEOAClick()
{
    if (TDatabaseModule *m = productListModule())
        withProgress([m](const ProductProgress &step) { FixListedNordicCapitals(*m, step); });
}

void TProductListForm::OppdaterDenneClick()
{
    if (TDatabaseModule *m = productListModule()) {
        WaitCursor wait(CursorShape::SqlWait);
        UpdateProductDatesFromItems(*m);
    }
}

void TProductListForm::OppdaterValgteClick()
{
    if (TDatabaseModule *m = productListModule())
        withProgress(
                [m](const ProductProgress &step) { UpdateListedProductDatesFromItems(*m, step); });
}

void TProductListForm::SettDokumentIdClick()
{
    TDatabaseModule *m = productListModule();
    QString text;
    // Refused before the id is typed.
    if (!m || !MayChangeListedProducts() ||
        !Prompt::inputText(QString(), QStringLiteral("Dokument-ID:"), text))
        return;
    // text is captured by reference; withProgress runs synchronously, so it is still alive when
    // the work reads it.
    withProgress([m, &text](const ProductProgress &step) { SetListedDocumentId(*m, text, step); });
}

void TProductListForm::KopierVareClick()
{
    // Copies only when there is a current product to copy.
    if (TDatabaseModule *m = productListModule(); m && productListHasProduct())
        m->CopyProductToClipFile(true);
}

void TProductListForm::LimInnClick()
{
    if (TDatabaseModule *m = productListModule())
        m->PasteProductsFromClipFile(false, true);
    // Pasting adds rows, so the count is refreshed.
    UpdateStatusbar();
}

void TProductListForm::UtskriftAvListerClick()
{
    ShowProductPrintForm();
}

void TProductListForm::UtskriftAvEtikettClick()
{
    ShowProductLabelPrintForm();
}

void TProductListForm::showLinks()
{
    ShowProductLinks(this);
}

void TProductListForm::SkiftLagerClick()
{
    ShowProductLocationSelect();
    // The location may have changed, so the caption and count are refreshed.
    UpdateStatusbar();
}

void TProductListForm::GroupgridDblClick()
{
    ApplyProductSelection(filterOwner());
}

// ---------------------------------------------------------------- the side panel

void TProductListForm::Image6Click()
{
    // Panel command 3 reads LastInputStr back, so the panel's search starts from the list's last
    // search.
    RegWriteString(QStringLiteral("LastInputStr"), RegReadString(ProductListSearchKey));
    // BuildMenuPanel returns the number of the command chosen, which runPanelCommand carries out.
    runPanelCommand(BuildMenuPanel(0, 0, QStringLiteral("Vareregister"),
                                   QStringLiteral("OESZLPT-121-122"), this));
}

// Numbers that are not listed do nothing.
void TProductListForm::runPanelCommand(int number)
{
    switch (number) {
    case 1:
        NyClick();
        break;
    case 2:
        showCard();
        break;
    case 3:
        search(RegReadString(QStringLiteral("LastInputStr")));
        break;
    case 4:
        SlettClick();
        break;
    case 6:
        showLinks();
        break;
    case 7:
        UtskriftAvListerClick();
        break;
    case 9:
        close();
        break;
    case 13:
        OppdaterClick();
        break;
    case 31:
        chooseFilter(ProductFilterAll);
        break;
    case 105:
        // Resets the panes to 200 px for the document lines and 270 px for the selections, scaled.
        // qMax keeps the grid's share at 1 px or more.
        ItemsSplitter->setSizes({qMax(1, ItemsSplitter->height() - scaledPixels(200, this)),
                                 scaledPixels(200, this)});
        GroupSplitter->setSizes({qMax(1, GroupSplitter->width() - scaledPixels(270, this)),
                                 scaledPixels(270, this)});
        break;
    case 121:
        UtskriftAvEtikettClick();
        break;
    case 8:
        ShowProductSetupForm();
        // The code frame is re-read after the setup window, so it follows the current
        // "UseProductCode" setting.
        showCodeFrame();
        break;
    case 5:
        ShowProductStatus();
        break;
    case 122:
        SkiftLagerClick();
        break;
    case 12:
        ShowProductTerminalDialog(TerminalStock);
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- openers

TProductListForm *EnsureProductListForm()
{
    // Created on first use. At quit it is deleted and the global is nulled, so a later call does
    // not reuse a freed form.
    if (!ProductListForm) {
        ProductListForm = new TProductListForm;
        DeleteAtQuit(ProductListForm, [] { ProductListForm = nullptr; });
    }
    return ProductListForm;
}

void ShowProductList()
{
    // The window is the product register's list: refused once, it does not open.
    TDatabaseModule *m = productListModule();
    // Refused without read rights on the product table; the window is then not created or shown.
    // m->ProductTable is dereferenced, so the module must hold it.
    if (!m || !m->MayReadTable(m->ProductTable->tableName()))
        return;
    TProductListForm *form = EnsureProductListForm();
    // A form already showing gets its pick mode applied here, before it is brought to the front.
    if (form->isVisible())
        form->updatePickMode();
    ShowInFront(form);
}

void ShowProductListForPicking(QWidget *opener, int packageId)
{
    if (!productListModule())
        return;
    TProductListForm *form = EnsureProductListForm();
    // Set before the form is shown, so formShow and the lines grid already reflect the pick.
    form->pickFor(opener, packageId);
    // The opener went to a product in the table ("Gå til denne varen i vareregisteret"): the
    // list, open already, shows the products as the opener left them.
    if (form->isVisible())
        SharedListView::adoptIn(form);
    ShowProductList();
}
