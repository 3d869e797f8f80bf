/*
 * Runs the "Varetransaksjoner" list window over the shared ItemsQuery, its openers, and two modal
 * figures windows over the same query. The constructor builds a caption panel, the item-line
 * button frame and a TradeListGrid whose delegate colours rows by user_favorite, and FormShow
 * closes the document cards before reopening the query with the current ItemsWhere. Every filter,
 * search and sort goes through SharedListView::readQueryFor, which rewrites ItemsWhere or
 * ItemsOrderBy and reopens the query. A double-click opens the document named by the clicked
 * column modally, then restores the list's filter and row. The openers check the read right on
 * "items" before creating the single window held in ItemsListForm.
 */
#include "trade/ui/ItemsList.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DeleteRight.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/DateUnit.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/InputDialog.h"
#include "core/ui/ListMenu.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "platform/SqlText.h"
#include "trade/ItemsFrame.h"
#include "trade/ItemsList.h"
#include "trade/ItemsMenu.h"
#include "trade/ui/InvoiceData.h"
#include "trade/ui/ItemsFrame.h"
#include "trade/ui/ItemsMenu.h"
#include "trade/ui/OfferData.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/POData.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QToolButton>

// The one list window: EnsureItemsListForm creates it, and both the destructor and the quit hook
// set it back to null.
TItemsListForm *ItemsListForm = nullptr;

namespace {

// Settings name under which the window's placement is saved and restored.
const QString ItemsListPlacementName = QStringLiteral("ItemsListForm");
// Settings key of the last search text; Image6Click also copies it into "LastInputStr" for the
// menu panel.
const QString ItemsListSearchKey = QStringLiteral("ItemsSearchStr");
// Settings key of the last serial searched, offered again as the next prompt's default.
const QString SerialKey = QStringLiteral("LastSerialSearch");
// Right area passed to AdministerAllowed and MayReadTable for the list's edits and figures.
const QString ItemsArea = QStringLiteral("items");

// Null while DatabaseModule is missing, so the guards (listRowsReadable, listRowsOpen,
// openDocument) see no rows instead of reaching into a missing module.
Dataset *itemsListItems()
{
    return DatabaseModule ? DatabaseModule->ItemsQuery : nullptr;
}

// The list grid's columns in display order: field, title and width.
const QList<TradeListColumn> itemsListListColumns = {
        {"date", "Dato", 120},
        {"productcode", "Varenr.", 100},
        {"producttext", "Varetekst", 250},
        {"itemcount", "Antall", 60},
        {"itemdelivered", "Levert", 60},
        {"itemremain", "Rest", 60},
        {"piece", "Enhet", 45},
        {"usertag", "KTR", 45},
        {"offernumber", "Tilbud", 60},
        {"ordernumber", "Ordre", 60},
        {"ponumber", "Innkjøp", 60},
        {"invoicenumber", "Faktura", 60},
        {"projectnumber", "Prosjektnr.", 80},
        {"systemnumber", "Systemnr.", 80},
        {"cost", "Kostpris", 80},
        {"price", "Utpris", 80},
        {"serial", "Serienummer", 100},
        {"volume", "Lev.", 50},
        {"customerorder", "Linjekode", 80},
        {"from_pos", "Prod varenr.", 100},
        {"mark", "Merk/Avsnitt", 100},
        {"updated", "updated", 120},
        {"initials", "initials", 50},
        {"to_location", "Kunderef.", 100},
};

// Returns an invalid QColor for a null user_favorite; otherwise the value goes to
// ItemLineTextColor with false as its second argument.
QColor lineColor(Dataset *ds, int row)
{
    const QVariant v = ListRowValue(ds, row, QStringLiteral("user_favorite"));
    return v.isNull() ? QColor() : ItemLineTextColor(v.toInt(), false);
}

// The head table filtered to the one document, the card shown modally, the filter emptied.
void showDocumentModally(Dataset *head, int id, const std::function<void()> &show)
{
    // m is used unchecked: openDocument, the only caller, has already returned when DatabaseModule
    // is null.
    TDatabaseModule *m = DatabaseModule;
    // The card is the document's: refused once, it does not open.
    if (!m->MayReadTable(head->tableName()))
        return;
    // Limits the head table to the one row, e.g. "id=42", so the card opens on that document.
    head->setFilterSql(QStringLiteral("id=") + QString::number(id));
    m->TableOpen(head, true, false);
    // The callbacks show the card modally, so the filter is only emptied after the card has
    // closed.
    show();
    head->setFilterSql(QString());
}

} // namespace

// ---------------------------------------------------------------- building the list

TItemsListForm::TItemsListForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("ItemsListForm"));
    setWindowTitle(QStringLiteral("Varetransaksjoner"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The caption panel's button runs Image6Click, the menu panel of commands.
    MainPanel = AddListCaption(this, layout, QStringLiteral("Varetransaksjoner"),
                               [this] { Image6Click(); });

    ItemsButtonsFram1 = new TItemsButtonsFram(this);
    ItemsButtonsFram1->setObjectName(QStringLiteral("ItemsButtonsFram1"));
    layout->addWidget(ItemsButtonsFram1);

    // The grid reads the shared item query directly, and that query may be null before the module
    // exists.
    ItemsGrid = new TradeListGrid(itemsListItems(), QStringLiteral("ItemsGrid"),
                                  itemsListListColumns, this);
    // The delegate paints each row's text with lineColor over the grid's model.
    ItemsGrid->setItemDelegate(
            new TradeListDelegate(ItemsGrid->datasetModel(), lineColor, ItemsGrid));
    // A title click passes the column's field to sortBy.
    connect(ItemsGrid, &TradeListGrid::titleClicked, this, &TItemsListForm::sortBy);
    // The list's filter and order are its own, whatever a card or another window reads into
    // the shared item query meanwhile.
    if (Dataset *items = itemsListItems())
        (new SharedListView(this, items))->setModuleQuery();
    // Enter posts a pending edit; a double-click opens the cell's document.
    connect(ItemsGrid, &TradeListGrid::rowOpened, this, [] {
        // Only a row in edit state is posted, so Enter on an unedited row changes nothing.
        if (Dataset *ds = itemsListItems(); ds && ds->isEditing())
            ds->post();
    });
    connect(ItemsGrid, &QTableView::doubleClicked, this,
            [this](const QModelIndex &index) { openDocument(index.row(), index.column()); });
    layout->addWidget(ItemsGrid, 1);
    // FormShow attaches again on every showing, so the frame works on this grid after another
    // window has used it.
    ItemsButtonsFram1->attach(ItemsGrid, ItemsFrameHost::ItemTransactions);
    buildPopupMenu();
    resize(scaledPixels(1100, this), scaledPixels(600, this));
}

TItemsListForm::~TItemsListForm()
{
    if (ItemsListForm == this)
        ItemsListForm = nullptr;
}

void TItemsListForm::buildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Entry names are Latin-1 and texts UTF-8, so titles such as "Søk på serienummer" keep their
    // letters.
    auto add = [this](QMenu *menu, const char *name, const char *text, const QKeySequence &key,
                      std::function<void()> slot) {
        return addMenuEntry(this, menu, QString::fromLatin1(name), QString::fromUtf8(text), key,
                            std::move(slot));
    };
    add(PopupMenu1, "Ny1", "Ny", QKeySequence(Qt::CTRL | Qt::Key_N), [this] { Ny1Click(); });
    add(PopupMenu1, "Slett1", "Slett", QKeySequence(Qt::CTRL | Qt::Key_Delete),
        [this] { Slett1Click(); });
    add(PopupMenu1, "Oppdater1", "Oppdater", QKeySequence(Qt::Key_F5),
        [this] { Oppdater1Click(); });
    // The filter submenu's own entry runs the free-text search; the serial, period and show-all
    // entries are added under it.
    QMenu *filter = addFilterMenu(this, PopupMenu1, [this] { FiltrerEtter1Click(); });
    filter->setObjectName(QStringLiteral("Filter1"));
    add(filter, "SerialSearch1", "Søk på serienummer", QKeySequence(Qt::CTRL | Qt::ALT | Qt::Key_F),
        [this] { SerialSearch1Click(); });
    add(filter, "Tidsperiode1", "Tidsperiode", QKeySequence(), [this] { Tidsperiode1Click(); });
    add(filter, "VisAlle1", "Vis alle", QKeySequence(Qt::CTRL | Qt::Key_A),
        [this] { VisAlle1Click(); });
    QMenu *certificate = PopupMenu1->addMenu(QStringLiteral("Sertifikat"));
    certificate->setObjectName(QStringLiteral("Sertifikat1"));
    // The certificate entries call the shared item-line handlers directly rather than members of
    // this window.
    add(certificate, "VisSertifikat1", "Vis sertifikat", QKeySequence(Qt::Key_F6),
        ItemsShowCertificateClick);
    add(certificate, "SjekkSertifikat1", "Sjekk sertifikat i varelinjer", QKeySequence(),
        ItemsCheckCertificatesClick);
    add(certificate, "SertifikatListe1", "Utskrift av sertifikatliste", QKeySequence(),
        ItemsPrintCertificatesClick);
}

// ---------------------------------------------------------------- show and close

void TItemsListForm::rightsChanged()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    // The admin right decides both the model's editability and the edit triggers, so a
    // non-administrator can neither type nor start an editor.
    const bool admin = HasAdminRight(QStringLiteral("items"));
    ItemsGrid->datasetModel()->setEditable(admin);
    ItemsGrid->setEditTriggers(admin ? QAbstractItemView::EditKeyPressed |
                                               QAbstractItemView::AnyKeyPressed |
                                               QAbstractItemView::SelectedClicked
                                     : QAbstractItemView::NoEditTriggers);
    QString caption = QStringLiteral("Varetransaksjoner");
    // For example, a read-only query and an administrator give "Varetransaksjoner
    // (skrivebeskyttet) [ADMINISTRATOR]".
    if (m->ItemsQuery->isReadOnly())
        caption += QStringLiteral(" (skrivebeskyttet)");
    if (admin)
        caption += QStringLiteral(" [ADMINISTRATOR]");
    MainPanel->setCaption(caption);
    setWindowTitle(caption);
}

bool TItemsListForm::showAllowed()
{
    // Without a database module the window may show; mayListItems, by contrast, refuses then.
    return !DatabaseModule || DatabaseModule->MayReadTable(QStringLiteral("items"));
}

void TItemsListForm::FormShow()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    PaintCaptionPanel(MainPanel);
    paintPanel(ItemsButtonsFram1, DesktopColorSmallPanel);
    RestoreWindowPlacement(this, ItemsListPlacementName, WindowModeName);
    // No document is edited while its lines are listed here.
    CloseInvoiceForm();
    CloseOrderForm();
    ClosePOForm();
    CloseOfferForm();
    // The query is read again with the current ItemsWhere, which the openers may have just set.
    m->ReopenItemsQuery();
    SharedListView::noteQueryFor(this);
    // Rights are applied after the reopen, since the read-only state of the query goes into the
    // caption.
    rightsChanged();
    ItemsButtonsFram1->attach(ItemsGrid, ItemsFrameHost::ItemTransactions);
    LoadGridLayout(ItemsGrid);
    // The dataset's current row becomes the grid's, after the layout has been loaded.
    ItemsGrid->showCurrentRow();
    ItemsGrid->setFocus();
}

void TItemsListForm::FormClose()
{
    SaveWindowPlacement(this, ItemsListPlacementName, WindowModeName);
    // The frame's sum, print and cMine controls are hidden and ItemsOwnOnly is cleared when the
    // window closes.
    ItemsButtonsFram1->SumItemsButton->hide();
    ItemsButtonsFram1->PrintItemsButton->hide();
    ItemsButtonsFram1->cMine->hide();
    ItemsOwnOnly = false;
    SaveGridLayout(ItemsGrid);
}

void TItemsListForm::keyPressEvent(QKeyEvent *event)
{
    // CloseListOnEscape handles Escape; any key it does not take goes to the base window.
    if (!CloseListOnEscape(this, event))
        BvWindow::keyPressEvent(event);
}

void TItemsListForm::contextMenuEvent(QContextMenuEvent *event)
{
    PopupMenu1->popup(event->globalPos());
}

// ---------------------------------------------------------------- filters and sorting

void TItemsListForm::setWhere(const QString &where)
{
    // The new filter and the reopen happen inside readQueryFor, the same path sortBy takes.
    SharedListView::readQueryFor(this, [&where] {
        ItemsWhere = where;
        if (DatabaseModule)
            DatabaseModule->ReopenItemsQuery();
    });
}

void TItemsListForm::VisAlle1Click()
{
    setWhere(ItemsShowAllWhere(ProjectFilterId));
}

void TItemsListForm::Tidsperiode1Click()
{
    // The period applies only when the rows are readable and SelectPeriod returned true with a
    // chosen period.
    if (listRowsReadable(itemsListItems()) && SelectPeriod())
        setWhere(ItemsPeriodWhere(PeriodFrom, PeriodTo));
}

void TItemsListForm::SerialSearch1Click()
{
    // The list's read right is asked before anything is typed for it (a change of user may
    // have closed the list).
    if (!listRowsReadable(itemsListItems()))
        return;
    const QString serial =
            InputText(QStringLiteral("Serienummer / sporingsnummer:"), RegReadString(SerialKey));
    // Empty input leaves both the filter and the stored serial unchanged.
    if (serial.isEmpty())
        return;
    // Stored before filtering, so the next serial prompt offers it again.
    RegWriteString(SerialKey, serial);
    setWhere(ItemsSerialWhere(serial, ProjectFilterId));
}

void TItemsListForm::FiltrerEtter1Click()
{
    if (listRowsReadable(itemsListItems()))
        searchFor(InputText(QStringLiteral("Søk etter:"), RegReadString(ItemsListSearchKey)));
}

void TItemsListForm::searchFor(const QString &text)
{
    // Empty text changes nothing: e.g. menu-panel command 3 with an empty "LastInputStr" keeps the
    // current filter.
    if (text.isEmpty())
        return;
    RegWriteString(ItemsListSearchKey, text);
    setWhere(ItemsSearchWhere(text, ProjectFilterId));
}

void TItemsListForm::sortBy(const QString &field)
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    SharedListView::readQueryFor(this, [m, &field] {
        // The title's field is mapped by ItemsListSortField, and sortListQuery updates
        // ItemsOrderBy and reopens the query through the callback.
        sortListQuery(m->ItemsQuery, &ItemsOrderBy, ItemsListSortField(field),
                      [m] { m->ReopenItemsQuery(); });
    });
}

// ---------------------------------------------------------------- the line's document

void TItemsListForm::openDocument(int row, int column)
{
    TDatabaseModule *m = DatabaseModule;
    Dataset *ds = itemsListItems();
    // Nothing opens for a missing module, an inactive query or a negative row (no current cell).
    if (!m || !ds || !ds->isActive() || row < 0)
        return;
    // The clicked column's field chooses the document; a column that names none gives None and the
    // click does nothing.
    const ItemDocument document =
            ItemsDocumentOfColumn(ItemsGrid->datasetModel()->fieldName(column));
    if (document == ItemDocument::None)
        return;
    // A null or non-positive id, such as a line without an invoice, opens nothing.
    const int id = ListRowValue(ds, row, ItemsDocumentIdField(document)).toInt();
    if (id <= 0)
        return;
    // Kept because the card reads its own lines into the shared query and replaces the list's
    // filter.
    const QString where = ItemsWhere;
    // Record numbers start at 1: grid row 4 is record 5.
    if (ds->currentRow() != row)
        ds->setRecNo(row + 1);
    // The bookmark brings the same line back after the card has re-read the query.
    const QVariant mark = ds->bookmark();
    switch (document) {
    case ItemDocument::PO:
        showDocumentModally(m->POTable, id, [] { ShowPOForm(true); });
        break;
    case ItemDocument::Offer:
        showDocumentModally(m->OfferTable, id, [] { EnsureOfferDataForm()->showModal(); });
        break;
    case ItemDocument::Order:
        showDocumentModally(m->OrderTable, id, [] { EnsureOrderDataForm()->showModal(); });
        break;
    case ItemDocument::Invoice:
        showDocumentModally(m->InvoiceTable, id, [] { ShowInvoiceForm(true); });
        break;
    case ItemDocument::None:
        // Never reached: None has already returned.
        return;
    }
    // The card read its own lines, in its own order, into the query: the list's come back.
    setWhere(where);
    ds->gotoBookmark(mark);
    ItemsGrid->showCurrentRow();
}

// ---------------------------------------------------------------- commands

void TItemsListForm::Ny1Click()
{
    // The lines are edited here only by an administrator of them (the grid is read-only
    // otherwise).
    if (Dataset *ds = itemsListItems(); listRowsOpen(ds, this) && AdministerAllowed(ItemsArea))
        ds->append();
}

void TItemsListForm::Slett1Click()
{
    if (AdministerAllowed(ItemsArea))
        ItemsButtonsFram1->SletteKnappClick();
}

void TItemsListForm::Oppdater1Click()
{
    refreshListRows(itemsListItems(), this);
}

void TItemsListForm::Image6Click()
{
    RegWriteString(QStringLiteral("LastInputStr"), RegReadString(ItemsListSearchKey));
    runPanelCommand(BuildMenuPanel(0, 0, QStringLiteral("Varetransaksjoner"),
                                   QStringLiteral("ESZ-146-147"), this));
}

void TItemsListForm::runPanelCommand(int number)
{
    // Each number is a menu-panel command; any number without a case does nothing.
    switch (number) {
    case 1:
        Ny1Click();
        break;
    case 2: {
        // Opens the current cell's document exactly as a double-click on it would.
        const QModelIndex index = ItemsGrid->currentIndex();
        openDocument(index.row(), index.column());
        break;
    }
    case 3:
        searchFor(RegReadString(QStringLiteral("LastInputStr")));
        break;
    case 4:
        Slett1Click();
        break;
    case 5:
        ShowItemsSums();
        break;
    case 9:
        close();
        break;
    case 13:
        Oppdater1Click();
        break;
    case 31:
        VisAlle1Click();
        break;
    case 146:
        SerialSearch1Click();
        break;
    case 147:
        Tidsperiode1Click();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- openers

TItemsListForm *EnsureItemsListForm()
{
    // Created on first use; DeleteAtQuit nulls the pointer so no later call reaches a deleted
    // window.
    if (!ItemsListForm) {
        ItemsListForm = new TItemsListForm;
        DeleteAtQuit(ItemsListForm, [] { ItemsListForm = nullptr; });
    }
    return ItemsListForm;
}

namespace {
// Every opener of the list asks first: without the read right on the lines the refusal is
// shown and no list opens.
bool mayListItems()
{
    // Unlike showAllowed, a missing module refuses here.
    return DatabaseModule && DatabaseModule->MayReadTable(QStringLiteral("items"));
}

void showList(bool modal)
{
    TItemsListForm *list = EnsureItemsListForm();
    if (modal)
        list->showModal();
    else
        list->showCard();
}

void showListWhere(const QString &where, bool modal)
{
    // For a modal list the previous filter is restored and the query reopened after it closes; a
    // non-modal list keeps the new filter.
    const QString before = ItemsWhere;
    ItemsWhere = where;
    showList(modal);
    if (modal) {
        ItemsWhere = before;
        DatabaseModule->ReopenItemsQuery();
    }
}
} // namespace

void ShowItemsList(bool modal)
{
    if (mayListItems())
        showList(modal);
}

void ShowItemsListWhere(const QString &where, bool modal)
{
    if (mayListItems())
        showListWhere(where, modal);
}

namespace {
// The look-up columns then name every document, not only those of the lists' filters.
void emptyDocumentFilters(bool company)
{
    TDatabaseModule *m = DatabaseModule;
    // Shared filters of all four document tables are emptied; the company table only when asked.
    for (Dataset *table : {m->POTable, m->OrderTable, m->OfferTable, m->InvoiceTable})
        SetSharedFilter(table, QString());
    if (company)
        SetSharedFilter(m->CompanyTable, QString());
}
} // namespace

void ShowItemsListFromMain()
{
    if (!mayListItems())
        return;
    // Opened from the main window the company filter is emptied as well, unlike the product list.
    emptyDocumentFilters(true);
    // The list shows no filter of its own: it opens on every line (of the filtered project),
    // not on the lines another window last read into the shared item query ("id<1" at start,
    // one withdrawal's after "Vareuttak").
    ItemsWhere = ItemsShowAllWhere(ProjectFilterId);
    showList(false);
}

void ShowProductItemsList(const QString &productCode)
{
    if (!mayListItems())
        return;
    emptyDocumentFilters(false);
    // The product code is quoted for SQL; the list is modal, so the filter before it returns when
    // it closes.
    showListWhere(QStringLiteral("productcode=") + SqlText::quote(productCode), true);
}

void ShowCompanyItemsList(int companyId)
{
    // A non-positive id returns before the right is asked; the list is non-modal, so the customer
    // filter stays in ItemsWhere.
    if (companyId <= 0 || !mayListItems())
        return;
    showListWhere(QStringLiteral("customerid=") + QString::number(companyId), false);
}

// ---------------------------------------------------------------- the figures windows

TItemsFiguresWindow::TItemsFiguresWindow(const QString &objectName, const QString &caption,
                                         QWidget *parent)
    : BvWindow(parent)
{
    setObjectName(objectName);
    setWindowTitle(caption);
    // A frameless dialog: it closes through the caption panel's close button.
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(caption);
    MainPanel->menuButton()->hide();
    connect(MainPanel->addCloseButton(QStringLiteral("CloseImage")), &QToolButton::clicked, this,
            &QWidget::close);
    layout->addWidget(MainPanel);
    auto *body = new QWidget(this);
    // Named so addRow can find the body again by name.
    body->setObjectName(QStringLiteral("Body"));
    auto *grid = new QGridLayout(body);
    const int margin = scaledPixels(12, this);
    grid->setContentsMargins(margin, margin, margin, margin);
    layout->addWidget(body, 1);
}

QLabel *TItemsFiguresWindow::addRow(const QString &caption, const QString &valueName,
                                    const QString &unit)
{
    // Each row puts the caption in column 0, the right-aligned value in column 1 and an optional
    // unit in column 2; m_rows is the next free row.
    auto *body = findChild<QWidget *>(QStringLiteral("Body"));
    auto *grid = static_cast<QGridLayout *>(body->layout());
    grid->addWidget(new QLabel(caption, body), m_rows, 0);
    auto *value = new QLabel(body);
    value->setObjectName(valueName);
    value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    value->setMinimumWidth(scaledPixels(110, this));
    grid->addWidget(value, m_rows, 1);
    if (!unit.isEmpty())
        grid->addWidget(new QLabel(unit, body), m_rows, 2);
    ++m_rows;
    return value;
}

void TItemsFiguresWindow::formClose()
{
    SaveWindowPlacement(this, objectName(), QString());
}

TItemsStatusForm::TItemsStatusForm(QWidget *parent)
    : TItemsFiguresWindow(QStringLiteral("ItemsStatusForm"), QStringLiteral("Varestatus"), parent)
{
    LD1 = addRow(QStringLiteral("Utpris varelinjer:"), QStringLiteral("LD1"),
                 QStringLiteral("eks. mva"));
    // An empty caption makes this row a second value under the previous one, here the sum
    // including VAT.
    LD4 = addRow(QString(), QStringLiteral("LD4"), QStringLiteral("inkl. mva"));
    LDCost = addRow(QStringLiteral("Kostpris varelinjer:"), QStringLiteral("LDCost"));
    LD2 = addRow(QStringLiteral("Forteneste:"), QStringLiteral("LD2"));
    LD2b = addRow(QString(), QStringLiteral("LD2b"));
    LCC = addRow(QStringLiteral("Sum deler:"), QStringLiteral("LCC"), QStringLiteral("STK"));
    LCM = addRow(QStringLiteral("Sum meter:"), QStringLiteral("LCM"), QStringLiteral("MTR"));
    LCW = addRow(QStringLiteral("Sum timer:"), QStringLiteral("LCW"), QStringLiteral("TIM"));
    LKG = addRow(QStringLiteral("Sum vekt:"), QStringLiteral("LKG"), QStringLiteral("KG"));
    LIC = addRow(QStringLiteral("Innkjøp"), QStringLiteral("LIC"));
    LOC = addRow(QStringLiteral("Ordre:"), QStringLiteral("LOC"));
    LxC = addRow(QStringLiteral("Rest lager:"), QStringLiteral("LxC"));
}

void TItemsStatusForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    // The wait cursor lasts while the figures are read and filled.
    WaitCursor wait(CursorShape::SqlWait);
    // The status figures are taken over the shared item query as the list last read it.
    const ItemsStatus s = ItemsStatusOf(itemsListItems());
    LD1->setText(FormatAmount(s.sum, 100, 2));
    LD4->setText(FormatAmount(s.sumVat, 100, 2));
    LDCost->setText(FormatAmount(s.cost, 100, 2));
    LD2->setText(FormatAmount(s.profit(), 100, 2));
    LD2b->setText(FormatNumber(PercentOf(s.sum, s.profit()), 3, 1) + QLatin1Char('%'));
    LCC->setText(FormatNumber(s.pieces, 100, 1));
    LCM->setText(FormatNumber(s.metres, 100, 1));
    LCW->setText(FormatNumber(s.hours, 100, 1));
    LKG->setText(FormatNumber(s.weight, 100, 1));
    LIC->setText(FormatNumber(s.purchased, 100, 1));
    LOC->setText(FormatNumber(s.ordered, 100, 1));
    LxC->setText(FormatNumber(s.rest(), 100, 1));
}

TItemsSumForm::TItemsSumForm(QWidget *parent)
    : TItemsFiguresWindow(QStringLiteral("ItemsSumForm"), QStringLiteral("Varetransaksjoner"),
                          parent)
{
    CountLabel = addRow(QStringLiteral("Antall varelinjer:"), QStringLiteral("CountLabel"));
    FromLabel = addRow(QStringLiteral("Fra dato:"), QStringLiteral("FromLabel"));
    ToLabel = addRow(QStringLiteral("Til dato:"), QStringLiteral("ToLabel"));
    // Parallel arrays: index 0 is offer, 1 purchase, 2 order, 3 invoice, matching the order of
    // Cost, Price and the sums' arrays.
    const char *kinds[4] = {"Tilbud:", "Innkjøp", "Ordre:", "Faktura:"};
    const char *names[4] = {"Offer", "PO", "Order", "Invoice"};
    for (int kind = 0; kind < 4; ++kind) {
        // A heading row: its value label is left without a name and unused.
        addRow(QString::fromUtf8(kinds[kind]), QString());
        // Value labels are named by kind, e.g. "CostPO" for index 1.
        Cost[kind] = addRow(QStringLiteral("Kostpris:"),
                            QStringLiteral("Cost") + QLatin1String(names[kind]));
        Price[kind] = addRow(QStringLiteral("Utpris:"),
                             QStringLiteral("Price") + QLatin1String(names[kind]));
    }
}

void TItemsSumForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, objectName(), QString());
    WaitCursor wait(CursorShape::SqlWait);
    // The sums are over the shared query's lines, with today's date passed to SumItemLines.
    const ItemsSums s = SumItemLines(itemsListItems(), QDate::currentDate());
    // For example, 12 lines show "12 stk".
    CountLabel->setText(QString::number(s.count) + QStringLiteral(" stk"));
    FromLabel->setText(DateText(s.from));
    ToLabel->setText(DateText(s.to));
    for (int kind = 0; kind < 4; ++kind) {
        Cost[kind]->setText(FormatAmount(s.cost[kind], 100, 2));
        Price[kind]->setText(FormatAmount(s.price[kind], 100, 2));
    }
}

void ShowItemsStatus()
{
    // The figures are the lines': a window of zeros is no answer to a refused read.
    if (DatabaseModule && !DatabaseModule->MayReadTable(ItemsArea))
        return;
    // A stack window shown modally, so it is destroyed once it has closed.
    TItemsStatusForm window;
    window.showModal();
}

void ShowItemsSums()
{
    // The same rule as the status window: a refused read on the lines opens no figures window.
    if (DatabaseModule && !DatabaseModule->MayReadTable(ItemsArea))
        return;
    TItemsSumForm window;
    window.showModal();
}
