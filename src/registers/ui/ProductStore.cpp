/*
 * Three windows over product data. The stock list shows the product table in an editable grid,
 * next to a list of saved product selections. Its filters, commands and context menu run through
 * the product list window, with that list's FilterFor set to this window for the call, so both
 * lists work on one table while each keeps its own filter. The stock status window reads totals
 * for the filter in use when it opens, narrows the shared table to products in stock, and restores
 * the kept filter on close. The consumption window rebuilds a query over item lines for one
 * document kind, a sort column and the chosen period.
 */
#include "registers/ui/ProductStore.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DatasetRights.h"
#include "core/DesktopLook.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/CountAfterPaint.h"
#include "core/ui/DateUnit.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/ListMenu.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridEdits.h"
#include "printing/PrintEngine.h"
#include "printing/PrintStock.h"
#include "registers/ProductList.h"
#include "registers/ui/ProductData.h"
#include "registers/ui/ProductGroup.h"
#include "registers/ui/ProductList.h"
#include "registers/ui/ProductPrint.h"
#include "registers/ui/ProductSetup.h"
#include "registers/ui/ProductTerminal.h"
#include "registers/ui/StockLocations.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QSplitter>
#include <QTableView>
#include <QToolButton>

// Each pointer is null until its Ensure function builds the window. It is cleared again by the
// window's destructor or by its quit callback.
TProductStoreForm *ProductStoreForm = nullptr;
TProductStatusForm *ProductStatusForm = nullptr;
TProductCountForm *ProductCountForm = nullptr;

namespace {

// The last text searched in this list. Before the panel menu opens, it is copied to LastInputStr,
// so command 3 can run it again.
const QString StoreSearchKey = QStringLiteral("LastSearchProductStore");

Dataset *productStoreProductTable()
{
    return DatabaseModule ? DatabaseModule->ProductTable : nullptr;
}

// For a table named "product" the caption is "LagerListe (product)". Without a module the
// parentheses are empty.
QString storeCaption()
{
    Dataset *ds = productStoreProductTable();
    return QStringLiteral("LagerListe (") + (ds ? ds->tableName() : QString()) + QLatin1Char(')');
}

} // namespace

// ---------------------------------------------------------------- the stock list

TProductStoreForm::TProductStoreForm(QWidget *parent)
    : TRegisterListForm(productStoreProductTable(), QStringLiteral("ProductStoreForm"),
                        QStringLiteral("Lagerliste"), QStringLiteral("productcode"), parent)
{
    // Its cost price is computed by the price formula: the model leaves it uneditable.
    setModel(new DatasetModel(productStoreProductTable(), this));
    model()->setEditable(true);
    // The product list's filter routines set this list's filters on the products both show;
    // each list keeps its own.
    new SharedListView(this, productStoreProductTable());
    Grid->setObjectName(QStringLiteral("ProductStoreGrid"));
    // The count text is set only after the grid's viewport paints. UpdateStatusbar asks for it
    // with request(), and rightsChanged forces it with countNow().
    m_counter = new CountAfterPaint(
            Grid->viewport(), [this] { InfoLabel->setText(ProductCountText()); }, this);
    // Typing any key on a cell starts editing that cell.
    Grid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                          QAbstractItemView::AnyKeyPressed);
    Grid->setSelectionBehavior(QAbstractItemView::SelectItems);
    Grid->verticalHeader()->show();
    // Every slot connected to doubleClicked is dropped, so a double click only opens the cell
    // editor.
    disconnect(Grid, &QTableView::doubleClicked, nullptr, nullptr);
    Grid->setItemDelegate(new DbGridDelegate(Grid));
    // Submitting a cell editor posts the row through postEdit.
    PostRowOnEditorSubmit(Grid, [this] { postEdit(); });
    // The location is changed from other windows too (the product list's menu, which this
    // list shares): the caption and count name the table the grid shows.
    if (Dataset *ds = productStoreProductTable()) {
        // Read again on the same table (a restore, a refresh), the rows may be others all the
        // same: counted again after the paint.
        connect(ds, &Dataset::resetDone, this, [this] {
            if (isVisible())
                UpdateStatusbar();
        });
        // The products are shared with the product list: one added or deleted there (or
        // here) changes the count under this list as well.
        connect(ds, &Dataset::rowRemoved, this, [this] {
            if (isVisible())
                UpdateStatusbar();
        });
        // The count is refreshed only when the table returns to browse, after a post or cancel,
        // and not while a row is being edited or inserted.
        connect(ds, &Dataset::stateChanged, this, [this, ds] {
            if (isVisible() && ds->state() == Dataset::State::Browse)
                UpdateStatusbar();
        });
    }
    // Each entry gives a field name, a column title and a width. formShow replaces the code1 to
    // code6 titles with the stored code captions.
    setColumns({{"EAN", "EAN", 110},
                {"productcode", "varenr.", 100},
                {"productgroup", "gruppe", 70},
                {"producttext", "tekst", 250},
                {"instock", "lager", 60},
                {"minstock", "minimum", 60},
                {"maxstock", "maksimum", 60},
                {"insale", "I ordre", 60},
                {"inorder", "I bestilling", 60},
                {"piece", "enhet", 50},
                {"firstsale", "Først inn", 90},
                {"lastorder", "Siste inn", 90},
                {"lastsale", "Sist ut", 90},
                {"lastpriceupdate", "Prisoppdatert", 90},
                {"updated", "Oppdatert", 90},
                {"location", "Lokasjon", 80},
                {"locationpos", "Posisjon", 70},
                {"ownproduction", "egenprod.", 60},
                {"internalwork", "arbeid", 60},
                {"weight", "vekt", 60},
                {"inrecentstock", "telling", 60},
                {"inrecentstockdate", "telledato", 90},
                {"value", "Kuranse %", 60},
                {"cost", "Innpris", 70},
                {"discount", "Rabatt", 60},
                {"real_cost", "Kostpris", 70},
                {"addpercent", "Påslag %", 60},
                {"addsum", "Påslag kr", 60},
                {"price", "Utpris", 70},
                {"vendorid2", "Prod. Varenr.", 100},
                {"standard", "standard", 80},
                {"code1", "code1", 60},
                {"code2", "code2", 60},
                {"code3", "code3", 60},
                {"code4", "code4", 60},
                {"code5", "code5", 60},
                {"code6", "code6", 60}});
    // A header click reorders the shared product table by that column's field, under a wait
    // cursor. A column without a field name does nothing, and the vendor-name column sorts by
    // vendorid.
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const QString field = model()->fieldName(column);
        if (Dataset *ds = productStoreProductTable(); ds && !field.isEmpty()) {
            WaitCursor wait(CursorShape::SqlWait);
            ds->setOrderFields(field == QLatin1String("product_companyname")
                                       ? QStringLiteral("vendorid")
                                       : field);
        }
    });
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image6"));
    // The caption panel's menu button opens the command panel.
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TProductStoreForm::Image6Click);

    QStringList names = ProductListFilterNames();
    // Here "Mottatt i dag" comes before the last year's moves and the pickers.
    names.removeAt(ProductFilterReceivedToday);
    names.insert(17, QStringLiteral("Motatt i dag"));
    // ProductListPosition maps the moved entry 17, and the entries after it, back to the product
    // list's filter numbers. Choosing a filter runs ComboBox1CloseUp, and changing the codes runs
    // codesChanged.
    const ProductFilterStrip parts = AddProductFilterStrip(
            SortPanel, names, [this] { ComboBox1CloseUp(); }, [this] { codesChanged(); });
    ComboBox1 = parts.filters;
    ProductCodeFrame1 = parts.codes;
    // OftenUSe is the strip's "used last year" box. codesChanged copies its state to the product
    // list, and showCodeFrame copies the list's state back into it.
    OftenUSe = parts.usedLastYear;

    // The product selections at the right.
    auto *layout = qobject_cast<QVBoxLayout *>(this->layout());
    // The grid is taken out of the base layout and placed in a splitter, with the selections grid
    // on the right. The split starts at about 900 to 200 scaled pixels, and only the grid side
    // stretches.
    layout->removeWidget(Grid);
    auto *splitter = new QSplitter(Qt::Horizontal, this);
    splitter->addWidget(Grid);
    Groupgrid = new QTableView(this);
    Groupgrid->setObjectName(QStringLiteral("Groupgrid"));
    Groupgrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Groupgrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Groupgrid->verticalHeader()->hide();
    auto *groups =
            new DatasetModel(DatabaseModule ? DatabaseModule->ProductGroupTable : nullptr, this);
    groups->setEditable(false);
    groups->setColumns({QStringLiteral("productname")});
    groups->setColumnTitle(0, QStringLiteral("Vareutvalg"));
    Groupgrid->setModel(groups);
    Groupgrid->horizontalHeader()->setStretchLastSection(true);
    // Model rows count from 0 and table records from 1, so row 0 selects record 1. The chosen
    // selection is then applied and the count refreshed.
    connect(Groupgrid, &QTableView::doubleClicked, this, [this](const QModelIndex &index) {
        if (DatabaseModule && index.isValid())
            DatabaseModule->ProductGroupTable->setRecNo(index.row() + 1);
        ApplyProductSelection(this);
        UpdateStatusbar();
    });
    splitter->addWidget(Groupgrid);
    splitter->setStretchFactor(0, 1);
    splitter->setSizes({scaledPixels(900, this), scaledPixels(200, this)});
    layout->addWidget(splitter, 1);

    // The saved column layout is restored only when LoadDBGridValues is set, but it is saved on
    // every close.
    if (RegReadBool(QStringLiteral("LoadDBGridValues")))
        LoadGridLayout(Grid);
    resize(scaledPixels(1100, this), scaledPixels(600, this));
}

TProductStoreForm::~TProductStoreForm()
{
    if (ProductStoreForm == this)
        ProductStoreForm = nullptr;
}

// Translates a combo index of this list into the product list's filter number. Index 17 is the
// moved "received today" entry, and 18 to 20 are the three entries that followed it. Any other
// index is passed on unchanged; 3, for example, stays 3.
int TProductStoreForm::ProductListPosition(int entry)
{
    switch (entry) {
    case 17:
        return ProductFilterReceivedToday;
    case 18:
        return ProductFilterMovedLastYear;
    case 19:
        return ProductFilterChooseVendor;
    case 20:
        return ProductFilterChooseProducer;
    default:
        return entry;
    }
}

void TProductStoreForm::formShow()
{
    TDatabaseModule *m = DatabaseModule;
    // Without the database module nothing is painted, filtered or opened.
    if (!m)
        return;
    PaintCaptionPanel(MainPanel);
    paintPanel(SortPanel, DesktopColorDetailPanel);
    RestoreWindowPlacement(this, QStringLiteral("ProductStoreForm"), WindowModeName);
    // The stock filter, built with today's date, is applied through the product list before the
    // table is opened.
    forThisList([](TProductListForm *list) {
        list->ApplyProductFilterAs(ProductFilterStock,
                                   ProductListFilterText(ProductFilterStock, ProductFilterRow(),
                                                         QDate::currentDate()));
    });
    m->TableOpen(m->ProductTable, true, false);
    OpenLookupList(*m, m->ProductGroupTable);
    {
        // Signals are blocked so that setting the combo to the stock filter does not run the
        // filter callback a second time.
        const QSignalBlocker quiet(ComboBox1);
        ComboBox1->setCurrentIndex(ProductFilterStock);
    }
    for (int i = 1; i <= 6; ++i) {
        // A code column is retitled only when it exists and its caption is set; otherwise it keeps
        // "code1" and so on.
        const int column = model()->columnOf(QStringLiteral("code") + QString::number(i));
        const QString title = RegReadString(QStringLiteral("ProductCodeText") + QString::number(i));
        if (column >= 0 && !title.isEmpty())
            model()->setColumnTitle(column, title);
    }
    showCodeFrame();
    UpdateStatusbar();
    showCurrentRow();
}

void TProductStoreForm::showCodeFrame()
{
    // The code frame is shown and loaded only while UseProductCode is set; the setup window
    // changes that key.
    const bool codes = RegReadBool(QStringLiteral("UseProductCode"));
    ProductCodeFrame1->setVisible(codes);
    if (codes) {
        ProductCodeFrame1->LoadProductCodeCaptions();
        ProductCodeFrame1->LoadProductCodes();
    }
    if (ProductListForm)
        OftenUSe->setChecked(ProductListForm->OftenUSe->isChecked());
}

void TProductStoreForm::formClose()
{
    if (!SubmitOpenEditor(Grid))
        postEdit();
    // A refused row (told once) is not left pending in the table every product window shares.
    if (Dataset *ds = productStoreProductTable(); ds && ds->isEditing())
        ds->cancel();
    // The grid layout and window placement are saved on every close. The codes are saved only
    // while code search is on.
    SaveGridLayout(Grid);
    SaveWindowPlacement(this, QStringLiteral("ProductStoreForm"), WindowModeName);
    if (RegReadBool(QStringLiteral("UseProductCode")))
        ProductCodeFrame1->SaveProductCodes();
}

void TProductStoreForm::UpdateStatusbar()
{
    // m_tableShown records which table the grid shows at this update.
    if (Dataset *ds = productStoreProductTable())
        m_tableShown = ds->tableName();
    MainPanel->setCaption(storeCaption());
    setWindowTitle(storeCaption());
    // The count itself waits for the next paint of the grid.
    m_counter->request();
}

void TProductStoreForm::rightsChanged()
{
    UpdateStatusbar();
    // After a rights change the count is made at once, not after a paint.
    m_counter->countNow();
}

void TProductStoreForm::codesChanged()
{
    // The product list's filter reads from the list's own code frame, so this list's codes and
    // "used last year" box are copied there first. The copy covers the shorter of the two sets of
    // edits. The list's current filter is then run again for this window.
    TProductListForm *list = EnsureProductListForm();
    for (int i = 0; i < ProductCodeFrame1->Data.size() && i < list->ProductCodeFrame1->Data.size();
         ++i)
        list->ProductCodeFrame1->Data[i]->setText(ProductCodeFrame1->Data[i]->text());
    list->ProductCodeFrame1->Standard->setText(ProductCodeFrame1->Standard->text());
    list->OftenUSe->setChecked(OftenUSe->isChecked());
    forThisList(
            [](TProductListForm *list) { list->ApplyProductFilter(list->CurrentProductFilter); });
    UpdateStatusbar();
}

void TProductStoreForm::ComboBox1CloseUp()
{
    Grid->setFocus();
    // The text entry asks for a search text, prefilled with the last search. A refused read or a
    // cancelled prompt leaves the filter and the count as they were.
    const int entry = ComboBox1->currentIndex();
    if (entry == ProductFilterText) {
        QString text = RegReadString(StoreSearchKey);
        // The list's read right is asked before anything is typed for it (a change of user may
        // have closed the list).
        if (listRowsReadable(productStoreProductTable()) &&
            Prompt::inputText(QString(), QStringLiteral("Filter på produkt:"), text))
            search(text);
        return;
    }
    forThisList(
            [entry](TProductListForm *list) { list->chooseFilter(ProductListPosition(entry)); });
    UpdateStatusbar();
}

void TProductStoreForm::search(const QString &text)
{
    // The filter and the stored text change only when ProductSearchFilter returns a non-empty
    // filter. The combo shows the text entry in either case.
    const QString filter = ProductSearchFilter(text, true);
    if (!filter.isEmpty()) {
        RegWriteString(StoreSearchKey, text);
        forThisList([&filter](TProductListForm *list) {
            list->ApplyProductFilterAs(ProductFilterText, filter);
        });
    }
    ComboBox1->setCurrentIndex(ProductFilterText);
    UpdateStatusbar();
}

void TProductStoreForm::forThisList(const std::function<void(TProductListForm *)> &run)
{
    TProductListForm *list = EnsureProductListForm();
    // The product list's filter routines act for this list only while run executes. The rollback
    // puts the earlier FilterFor back when the scope ends, even if run throws.
    const QScopedValueRollback<QPointer<QWidget>> forStore(list->FilterFor, this);
    run(list);
}

void TProductStoreForm::postEdit()
{
    postGridEdit();
}

bool TProductStoreForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // The keypad flag is dropped so keypad Enter counts the same as Return. Any other modifier
        // lets the key through to the base filter.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        if (mods == Qt::NoModifier &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            postEdit();
            // The key is consumed here, so the grid never receives it.
            return true;
        }
    }
    return TRegisterListForm::eventFilter(watched, event);
}

void TProductStoreForm::contextMenuEvent(QContextMenuEvent *event)
{
    // The product list's commands, on the same product table, for this list.
    forThisList([event](TProductListForm *list) { list->PopupMenu1->exec(event->globalPos()); });
}

void TProductStoreForm::openCard()
{
    // When no hook is set, nothing opens.
    if (ShowProductCardHook)
        ShowProductCardHook();
}

void TProductStoreForm::Image6Click()
{
    // The menu's search command reads LastInputStr, so this list's last search is copied there
    // first.
    RegWriteString(QStringLiteral("LastInputStr"), RegReadString(StoreSearchKey));
    // The entry number that BuildMenuPanel returns goes straight to runPanelCommand.
    runPanelCommand(BuildMenuPanel(0, 0, QStringLiteral("Lagerliste"),
                                   QStringLiteral("OESZLPT-121-122"), this));
}

void TProductStoreForm::runPanelCommand(int number)
{
    TProductListForm *list = EnsureProductListForm();
    Dataset *ds = productStoreProductTable();
    // Commands 4, 6, 7 and 121 run on the product list directly. Commands 13 and 31 go through
    // forThisList, so their filter work applies to this list.
    switch (number) {
    case 1:
        // A new row is started only on an active table, and focus moves to the grid only when the
        // insert succeeded.
        if (ds && ds->isActive() && ds->insert())
            Grid->setFocus();
        break;
    case 2:
        openCard();
        break;
    case 3:
        search(RegReadString(QStringLiteral("LastInputStr")));
        break;
    case 4:
        list->SlettClick();
        break;
    case 5:
        ShowProductStatus();
        break;
    case 6:
        list->showLinks();
        break;
    case 7:
        list->UtskriftAvListerClick();
        break;
    case 8:
        ShowProductSetupForm();
        // This runs after the modal setup window returns, so a changed UseProductCode shows or
        // hides the codes at once.
        showCodeFrame();
        break;
    case 9:
        close();
        break;
    case 12:
        ShowProductTerminalDialog(TerminalStock);
        break;
    case 13:
        forThisList([](TProductListForm *list) { list->OppdaterClick(); });
        break;
    case 31:
        forThisList([](TProductListForm *list) { list->chooseFilter(ProductFilterAll); });
        {
            // Blocked so the combo change does not apply the filter a second time.
            const QSignalBlocker quiet(ComboBox1);
            ComboBox1->setCurrentIndex(ProductFilterAll);
        }
        break;
    case 121:
        list->UtskriftAvEtikettClick();
        break;
    case 122:
        ShowProductLocationSelect();
        break;
    default:
        break;
    }
    // Every command, including an unknown number, ends with a status update.
    UpdateStatusbar();
}

TProductStoreForm *EnsureProductStoreForm()
{
    // Built on first use and reused while it lives; the quit callback clears the pointer.
    if (!ProductStoreForm) {
        ProductStoreForm = new TProductStoreForm;
        DeleteAtQuit(ProductStoreForm, [] { ProductStoreForm = nullptr; });
    }
    return ProductStoreForm;
}

// With no module at all, the window does not open either.
void ShowProductStore()
{
    // The window is the list of its table: refused once, it does not open.
    if (DatabaseModule && DatabaseModule->MayReadTable(DatabaseModule->ProductTable->tableName()))
        ShowInFront(EnsureProductStoreForm());
}

// ---------------------------------------------------------------- the stock status

const QStringList &TProductStatusForm::StockStatusLabels()
{
    // Eleven labels. Their order matches the units array in the constructor and the texts in
    // showFigures, and the first seven are the ones that get printed.
    static const QStringList labels = {
            QStringLiteral("Varer i vareregisteret"), QStringLiteral("Favorittvarer"),
            QStringLiteral("Varer på lager"),         QStringLiteral("Lagervare"),
            QStringLiteral("Kostpris varelager"),     QStringLiteral("Varelagerverdi"),
            QStringLiteral("Salgsverdi varelager"),   QStringLiteral("Varer i filterutvalg"),
            QStringLiteral("Kostpris filterutvalg"),  QStringLiteral("Vekt filterutvalg"),
            QStringLiteral("Vekt varelager")};
    return labels;
}

TProductStatusForm::TProductStatusForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("ProductStatusForm"));
    setWindowTitle(QStringLiteral("Varelagerstatus"));
    const ClosableFrame frame = buildClosableFrame(this, 0, QStringLiteral("Varelagerstatus"));
    MainPanel = frame.caption;
    auto *grid = new QGridLayout(frame.body);
    // One unit per label row, in the same order as the labels.
    static const char *const units[] = {"stk", "stk", "stk", "stk", "Kr", "Kr",
                                        "Kr",  "stk", "Kr",  "Kg",  "Kg"};
    const QStringList &labels = StockStatusLabels();
    for (int i = 0; i < labels.size(); ++i) {
        grid->addWidget(new QLabel(labels.at(i), frame.body), i, 0);
        auto *value = new QLabel(frame.body);
        value->setObjectName(QStringLiteral("Value") + QString::number(i + 1));
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->addWidget(value, i, 1);
        grid->addWidget(new QLabel(QString::fromLatin1(units[i]), frame.body), i, 2);
        Values << value;
    }
    PrintButton = new QPushButton(QStringLiteral("Utskrift"), frame.body);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    connect(PrintButton, &QPushButton::clicked, this, &TProductStatusForm::UtskriftClick);
    // The print button spans all three columns, under the last figure row.
    grid->addWidget(PrintButton, labels.size(), 0, 1, 3, Qt::AlignRight);
    resize(scaledPixels(380, this), scaledPixels(360, this));
}

TProductStatusForm::~TProductStatusForm()
{
    if (ProductStatusForm == this)
        ProductStatusForm = nullptr;
}

void TProductStatusForm::formShow()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, QStringLiteral("ProductStatusForm"), WindowModeName);
    // The wait cursor lasts until formShow returns, covering the figure read and any reopening of
    // the table.
    WaitCursor wait;
    Dataset *ds = m->ProductTable;
    // While this window is open, the shared product table is filtered to products with stock above
    // 0.
    const QString inStock = QStringLiteral("instock>0");
    // A second show while open keeps the filter kept the first time.
    if (!m_holding) {
        m_keptFilter = ds->filterSql();
        m_holding = true;
    }
    // The figures are read with the kept filter, so the filter-selection rows describe the list's
    // filter from before this window, not "instock>0".
    const Result r = ReadStockStatus(*m, m_keptFilter, &Figures);
    // A failure with an empty message is not shown.
    if (!r && !r.message().isEmpty())
        Prompt::errorWithDetail(r.message(), r.detail());
    showFigures();
    // The filter is set, and a closed table reopened, only when the filter is not already
    // "instock>0".
    if (ds->filterSql() != inStock) {
        SetSharedFilter(ds, inStock);
        if (!ds->isActive())
            m->TableOpen(ds, false, false);
    }
    // The product list's status is refreshed so it reflects the narrowed table.
    if (ProductListForm)
        ProductListForm->UpdateStatusbar();
}

void TProductStatusForm::rightsChanged()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    // The figures are reset first, so without the read right every value shows the
    // default-constructed figures.
    Figures = StockStatusFigures();
    if (HasReadRight(QStringLiteral("product"))) {
        const Result r = ReadStockStatus(*m, m_keptFilter, &Figures);
        // The failure is logged rather than shown, because this runs on a rights change.
        if (!r)
            LogLine(QStringLiteral("Varelagerstatus: ") + r.detail());
    }
    showFigures();
}

void TProductStatusForm::showFigures()
{
    const StockStatusFigures &f = Figures;
    auto count = [](qint64 n) { return QString::number(n); };
    // Money is shown with two decimals and weight with none. Each is formatted at width 12 and
    // then trimmed.
    auto money = [](double x) { return FormatAmount(x, 12, 2).trimmed(); };
    auto weight = [](double x) { return FormatAmount(x, 12, 0).trimmed(); };
    const QStringList texts = {count(f.all),          count(f.favourites),
                               count(f.inStock),      count(f.stockItems),
                               money(f.stockCost),    money(f.stockValue),
                               money(f.stockSales),   count(f.selected),
                               money(f.selectedCost), weight(f.selectedWeight),
                               weight(f.stockWeight)};
    // texts.value(i) gives an empty text for any index past the end of texts.
    for (int i = 0; i < Values.size(); ++i)
        Values[i]->setText(texts.value(i));
}

void TProductStatusForm::formClose()
{
    SaveWindowPlacement(this, QStringLiteral("ProductStatusForm"), WindowModeName);
    // Only a window that set the filter restores it. m_holding is then cleared, so the next show
    // keeps the filter afresh. Both lists' status lines are refreshed to match the restored
    // filter.
    if (m_holding && DatabaseModule) {
        SetSharedFilter(DatabaseModule->ProductTable, m_keptFilter);
        if (ProductListForm)
            ProductListForm->UpdateStatusbar();
        if (ProductStoreForm && ProductStoreForm->isVisible())
            ProductStoreForm->UpdateStatusbar();
    }
    m_holding = false;
}

void TProductStatusForm::UtskriftClick()
{
    StockStatusPrintRows.clear();
    static const char *const units[] = {"stk", "stk", "stk", "stk", "Kr", "Kr", "Kr"};
    // Only the first seven rows, up to the sales value, are printed, each with its label, shown
    // value and unit.
    for (int i = 0; i < 7; ++i)
        StockStatusPrintRows.append(
                {StockStatusLabels().at(i), Values.at(i)->text(), QString::fromLatin1(units[i])});
    PrintTitle = QStringLiteral("Varelagerstatus");
    PrintLayoutProc = PrintStockStatus;
    RunPrintJob();
    close();
}

TProductStatusForm *EnsureProductStatusForm()
{
    if (!ProductStatusForm) {
        ProductStatusForm = new TProductStatusForm;
        DeleteAtQuit(ProductStatusForm, [] { ProductStatusForm = nullptr; });
    }
    return ProductStatusForm;
}

void ShowProductStatus()
{
    // The figures are the product register's: refused once, the window does not open.
    if (!DatabaseModule || !DatabaseModule->MayReadTable(DatabaseModule->ProductTable->tableName()))
        return;
    TProductStatusForm *form = EnsureProductStatusForm();
    // A window that is already visible goes through showCard instead of ShowInFront.
    if (form->isVisible())
        form->showCard();
    else
        ShowInFront(form);
}

// ---------------------------------------------------------------- consumption

TProductCountForm::TProductCountForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("ProductCountForm"));
    setWindowTitle(QStringLiteral("Forbruk av varer"));
    const ClosableFrame frame = buildClosableFrame(this, 0, QStringLiteral("Forbruk av varer"));
    MainPanel = frame.caption;
    auto *layout = new QVBoxLayout(frame.body);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Fra:"), frame.body));
    FromEdit = new QLineEdit(frame.body);
    FromEdit->setObjectName(QStringLiteral("FromEdit"));
    FromEdit->setReadOnly(true);
    FromEdit->installEventFilter(this);
    top->addWidget(FromEdit);
    top->addWidget(new QLabel(QStringLiteral("Til:"), frame.body));
    ToEdit = new QLineEdit(frame.body);
    ToEdit->setObjectName(QStringLiteral("ToEdit"));
    ToEdit->setReadOnly(true);
    ToEdit->installEventFilter(this);
    top->addWidget(ToEdit);
    // Each tuple gives the button text, object name, the kind passed to the query, and the
    // caption. "Vis alle" passes an empty kind.
    const QList<std::tuple<const char *, const char *, const char *, const char *>> kinds = {
            {"Faktura", "FakturaButton", "invoiceid", "Forbruk fakturerte varer"},
            {"Innkjøp", "InnkjopButton", "poid", "Forbruk innkjøpte varer"},
            {"Tilbud", "TilbudButton", "offerid", "Forbruk tilbudte varer"},
            {"Ordre", "OrdreButton", "orderid", "Forbruk varer i ordre"},
            {"Vis alle", "VisAlleButton", "", "Forbruk av varer"}};
    for (const auto &[text, name, kind, caption] : kinds) {
        auto *b = new QPushButton(QString::fromUtf8(text), frame.body);
        b->setObjectName(QString::fromLatin1(name));
        const QString k = QString::fromLatin1(kind);
        const QString c = QString::fromUtf8(caption);
        // Each button's kind and caption are captured by value.
        connect(b, &QPushButton::clicked, this, [this, k, c] { showKind(k, c); });
        top->addWidget(b);
    }
    layout->addLayout(top);
    Grid = new QTableView(frame.body);
    Grid->setObjectName(QStringLiteral("DBGrid1"));
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    Grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    Grid->verticalHeader()->hide();
    m_model = new DatasetModel(DatabaseModule ? DatabaseModule->ProductCountQuery : nullptr, this);
    m_model->setEditable(false);
    Grid->setModel(m_model);
    // A header click rebuilds the query for the current kind, using the new sort column.
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const QString field = m_model->fieldName(column);
        if (field.isEmpty() && DatabaseModule)
            return;
        SortColumn = field.isEmpty() ? SortColumn : field;
        BuildProductCountQuery(Kind);
    });
    layout->addWidget(Grid, 1);
    resize(scaledPixels(760, this), scaledPixels(520, this));
}

TProductCountForm::~TProductCountForm()
{
    if (ProductCountForm == this)
        ProductCountForm = nullptr;
}

void TProductCountForm::BuildProductCountQuery(const QString &kind)
{
    if (!DatabaseModule)
        return;
    // The dates come from m_from and m_to, which showPeriod sets. A failure with an empty message
    // is not shown.
    const Result r = ::BuildProductCountQuery(*DatabaseModule, kind, SortColumn, m_from, m_to);
    if (!r && !r.message().isEmpty())
        Prompt::errorWithDetail(r.message(), r.detail());
    SetGridColumnWidth(Grid, 0, 100);
    // Kind is kept so that header clicks and rights changes rebuild the same kind.
    Kind = kind;
}

void TProductCountForm::showKind(const QString &kind, const QString &caption)
{
    MainPanel->setCaption(caption);
    BuildProductCountQuery(kind);
}

void TProductCountForm::rightsChanged()
{
    // The query is rebuilt only when the item lines may be read.
    if (HasReadRight(QStringLiteral("items")))
        BuildProductCountQuery(Kind);
}

void TProductCountForm::PeriodClick()
{
    // The consumption is summed from the item lines: asked before the period is chosen.
    if (!DatabaseModule || !DatabaseModule->MayReadTable(QStringLiteral("items")) ||
        !SelectPeriod())
        return;
    // The new period is shown first, so the rebuilt query uses it.
    showPeriod();
    BuildProductCountQuery(Kind);
}

bool TProductCountForm::eventFilter(QObject *watched, QEvent *event)
{
    // The date fields are read-only. Releasing the mouse on either one opens the period choice,
    // and the event stops there.
    if ((watched == FromEdit || watched == ToEdit) && event->type() == QEvent::MouseButtonRelease) {
        PeriodClick();
        return true;
    }
    return BvWindow::eventFilter(watched, event);
}

void TProductCountForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, QStringLiteral("ProductCountForm"), WindowModeName);
    showPeriod();
    // Every show starts with all kinds and the stored period.
    showKind(QString(), QStringLiteral("Forbruk av varer"));
}

void TProductCountForm::showPeriod()
{
    // The period is taken from the globals PeriodFrom and PeriodTo and shown through SwapDateDots.
    m_from = PeriodFrom;
    m_to = PeriodTo;
    FromEdit->setText(SwapDateDots(m_from));
    ToEdit->setText(SwapDateDots(m_to));
}

void TProductCountForm::formClose()
{
    // The consumption query is closed along with the window.
    if (DatabaseModule)
        DatabaseModule->ProductCountQuery->close();
    SaveWindowPlacement(this, QStringLiteral("ProductCountForm"), WindowModeName);
}

TProductCountForm *EnsureProductCountForm()
{
    if (!ProductCountForm) {
        ProductCountForm = new TProductCountForm;
        DeleteAtQuit(ProductCountForm, [] { ProductCountForm = nullptr; });
    }
    return ProductCountForm;
}

void ShowProductCount()
{
    // The consumption is summed from the item lines.
    if (DatabaseModule && DatabaseModule->MayReadTable(QStringLiteral("items")))
        ShowInFront(EnsureProductCountForm());
}
