/*
 * Builds and drives one shared context menu for the grids that show item lines, together with the
 * commands its entries run on the database module's ItemsQuery. ItemsPopupMenu creates the menu on
 * first use and deletes it when the application quits. attachTo puts the menu's event filter on a
 * grid: a context-menu event pops the menu up for that grid, and a key press goes through
 * runShortcut. Entries made with addChanging are listed in m_changing; they are disabled on
 * read-only grids and refused when triggered there, while entries in m_orderOnly are shown only
 * when an order is current. Before any handler runs, SharedListView::reapplyFor(m_grid) is called,
 * so the command works on the lines the grid's window shows.
 */
#include "trade/ui/ItemsMenu.h"

#include "core/DataUnit.h"
#include "core/DeleteRight.h"
#include "core/TradeKinds.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/SharedListView.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "printing/PrintEngine.h"
#include "printing/PrintRegisters.h"
#include "printing/PrintUnit.h"
#include "registers/ui/ProductList.h"
#include "registers/ui/ProductTerminal.h"
#include "trade/ItemsMenu.h"
#include "trade/OrderImports.h"
#include "trade/OrderResources.h"
#include "trade/ProductSelect.h"
#include "trade/ui/ItemsAdd.h"
#include "trade/ui/ItemsGrid.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/OrderResources.h"
#include "trade/ui/TradeCard.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QKeyEvent>
#include <QTableView>

namespace {

// The one menu that ItemsPopupMenu creates; the destructor and the aboutToQuit handler reset it to
// null, so a later call builds a new one.
TItemsPopupMenu *g_menu = nullptr;

// Whether a visible entry of the menu or its sub-menus has the key as its shortcut.
bool hasShortcut(const QMenu *menu, const QKeyEvent *event)
{
    // Only an exact match counts, so a key that is just the first part of a longer sequence is not
    // taken as this menu's.
    const QKeySequence pressed(event->keyCombination());
    const QList<QAction *> actions = menu->actions();
    for (const QAction *a : actions) {
        // Hidden entries are skipped, and so is a hidden sub-menu's action, which skips its whole
        // sub-menu: with no order open, the "Timeforbruk" keys are not found here.
        if (!a->isVisible())
            continue;
        // A sub-menu's action carries no shortcut of its own, so the sub-menu's entries are
        // searched in turn.
        if (const QMenu *sub = a->menu()) {
            if (hasShortcut(sub, event))
                return true;
        } else if (!a->shortcut().isEmpty() &&
                   a->shortcut().matches(pressed) == QKeySequence::ExactMatch) {
            return true;
        }
    }
    return false;
}

TDatabaseModule *itemsMenuModule()
{
    return DatabaseModule;
}

Dataset *itemsMenuItems()
{
    // Null when no database module exists, so every caller checks the result or goes through
    // hasLine.
    return DatabaseModule ? DatabaseModule->ItemsQuery : nullptr;
}

bool hasLine()
{
    Dataset *ds = itemsMenuItems();
    // A current line exists only when the query is open and has at least one row; the commands
    // that read the current row return without a word when it is false.
    return ds && ds->isActive() && !ds->isEmpty();
}

QString lineCode()
{
    // An empty string when there is no line, so the product lookups below then search for an empty
    // code.
    return hasLine() ? itemsMenuItems()->fieldByName(QStringLiteral("productcode")).asString()
                     : QString();
}

// Read-only lines (the grid's own state or the lines') are refused with the shared message.
bool linesRefused(QTableView *grid)
{
    // Without a module, nothing is refused and the callers' own module checks end the command.
    TDatabaseModule *m = itemsMenuModule();
    if (!m)
        return false;
    // With a null grid, only the lines' state counts: a closed ItemsQuery is then not refused, and
    // the shared routine is never asked.
    const bool shownReadOnly = ItemsGridReadOnly(grid);
    if (!shownReadOnly && !m->ItemsQuery->isActive())
        return false;
    // RefuseReadOnlyItems returns false to refuse and shows the message itself, which is why its
    // result is inverted here.
    return !RefuseReadOnlyItems(*m, shownReadOnly);
}

// Runs a command of the item lines; its failures have been shown by the routine.
void run(Result (*command)(TDatabaseModule &))
{
    // The Result is dropped; with no module, nothing runs and nothing is shown.
    if (TDatabaseModule *m = itemsMenuModule())
        command(*m);
}

// The windows these open come with the line imports, the resources panel, the document
// archive; each connects its opener here.
// The product list picks for the window the command came from: the document it shows.
void showProductList(QWidget *opener)
{
    ShowProductListForPicking(opener);
}
// A menu command comes from the window of the grid the menu was opened on.
QWidget *menuOpener()
{
    // Null when the menu has no grid; the product list then has no window to pick for.
    QTableView *grid = ItemsPopupMenu()->grid();
    return grid ? grid->window() : nullptr;
}
// The document's sums follow the lines the quick entry added.
void itemsAddByNumber()
{
    // The sums are recalculated only when ShowItemsAddForm returns a positive count; zero or less
    // leaves the document as it was.
    if (ShowItemsAddForm(1) > 0)
        if (TDatabaseModule *m = itemsMenuModule())
            RecalcOpenDocument(*m);
}
void hoursFromCalendar()
{
    if (TDatabaseModule *m = itemsMenuModule())
        AddHoursFromCalendar(*m);
}
// The document of the visible card takes the readings; the invoice card wins over the order
// and purchase cards. With none of them visible the target stays as it was.
void readHandTerminal()
{
    // If several visible cards share a kind, the last one in the top-level list wins. For example,
    // with an order card and an invoice card visible, order is set first, and the invoice check
    // below then replaces it.
    QWidget *order = nullptr, *po = nullptr, *invoice = nullptr;
    const auto windows = QApplication::topLevelWidgets();
    for (QWidget *w : windows) {
        auto *card = qobject_cast<TTradeCardWindow *>(w);
        if (!card || !card->isVisible())
            continue;
        if (card->kind() == TradeKind::Order)
            order = card;
        else if (card->kind() == TradeKind::PO)
            po = card;
        else if (card->kind() == TradeKind::Invoice)
            invoice = card;
    }
    // The starting value is the current TerminalTarget, and the card stays null, so with no card
    // visible the dialog opens on the earlier target without a card.
    int target = TerminalTarget;
    QWidget *card = nullptr;
    if (order) {
        target = TerminalOrder;
        card = order;
    } else if (po) {
        target = TerminalPO;
        card = po;
    }
    // This is checked separately from the order/purchase choice, so a visible invoice card
    // overrides either of them.
    if (invoice) {
        target = TerminalInvoice;
        card = invoice;
    }
    ShowProductTerminalDialog(target, card);
}
void importInventorParts()
{
    TDatabaseModule *m = itemsMenuModule();
    // Refused before a file is chosen: every part becomes a new line, its product read from
    // the register.
    if (!m || !RouteAllowed(InventorPartsNeeds.toString()))
        return;
    // A cancelled dialog returns an empty path, and then nothing is imported.
    const QString path = QFileDialog::getOpenFileName(
            QApplication::activeWindow(), QStringLiteral("Autodesk Inventor (CSV)"), QString(),
            QStringLiteral("CSV-filer (*.csv);;Alle filer (*)"));
    if (!path.isEmpty())
        ImportInventorParts(*m, path);
}
void linesFromPurchases()
{
    if (TDatabaseModule *m = itemsMenuModule())
        AddLinesFromPurchases(*m);
}
void estimatedHoursFromRegister()
{
    if (TDatabaseModule *m = itemsMenuModule())
        AddEstimatedHours(*m);
}
void workLinesFromRegister()
{
    if (TDatabaseModule *m = itemsMenuModule())
        AddWorkLines(*m);
}
void showResources()
{
    // Nothing happens when the order data form or its resources panel has not been created.
    if (OrderDataForm && OrderDataForm->ResPanel)
        OrderDataForm->ResPanel->toggle();
}
void costsFromPurchases()
{
    if (TDatabaseModule *m = itemsMenuModule())
        UpdateCostsFromPurchases(*m);
}
void showDocumentList(const QString &filter, const QString &caption)
{
    // The archive window is reached only through this hook; an empty hook gives the "not available
    // yet" prompt instead of a list.
    if (ShowDocumentListHook)
        ShowDocumentListHook(filter, caption);
    else
        Prompt::notAvailableYet(); // the program installs the archive at start-up
}
// The list is not limited to the project the lists are, so the products' documents show.
void itemsMenuShowFdvDocuments()
{
    TDatabaseModule *m = itemsMenuModule();
    // The products are found through the document's lines and their documents through the
    // products: a refusal is told once, never followed by a list said to be empty.
    if (!m ||
        !m->MayReadTables(
                {QStringLiteral("document"), QStringLiteral("items"), QStringLiteral("product")}))
        return;
    // An empty where means there is no open document to take products from, and the command ends
    // without a message.
    const FdvSource source = FdvSourceOfOpenDocument(*m);
    if (source.where.isEmpty())
        return;
    const QString filter = FdvDocumentFilter(*m, source.where);
    // An empty filter means no product on the document's lines has an FDV document, so the user is
    // told that instead of being shown an empty list.
    if (filter.isEmpty()) {
        Prompt::message(NoFdvDocuments);
        return;
    }
    // ProjectFilterId is zeroed only while the hook runs and is restored when it returns, so other
    // lists keep their project filter.
    const int project = ProjectFilterId;
    ProjectFilterId = 0;
    showDocumentList(filter, source.caption);
    ProjectFilterId = project;
}
void showLineCertificate()
{
    if (!hasLine())
        return;
    // The certificate is looked up by the current line's from_pos and serial fields, in that
    // order.
    showDocumentList(
            CertificateFilter(itemsMenuItems()->fieldByName(QStringLiteral("from_pos")).asString(),
                              itemsMenuItems()->fieldByName(QStringLiteral("serial")).asString()),
            QStringLiteral("Sertifikat: "));
}
void checkLineCertificates()
{
    if (TDatabaseModule *m = itemsMenuModule())
        CheckLineCertificates(*m);
}
// Straight to the printer, landscape: the list's columns reach 265 mm.
void printCertificateList()
{
    TDatabaseModule *m = itemsMenuModule();
    // Each line's certificate is read from the documents.
    if (!m || !m->MayReadTable(QStringLiteral("document")))
        return;
    // The print engine takes its settings from these globals, so they must all be set before
    // RunPrintJob.
    PrintTitle = QStringLiteral("Sertifikatliste");
    // Prices print as locked only when an order is current and OrderTable is open, has a row, and
    // its pricelock field is 1; otherwise the value is false.
    PrintPriceLocked = CurrentOrderId > 0 && m->OrderTable->isActive() &&
            !m->OrderTable->isEmpty() &&
            m->OrderTable->fieldByName(QStringLiteral("pricelock")).asInteger() == 1;
    PrintForceLandscape = true;
    PrintLayoutProc = PrintCertificateList;
    RunPrintJob();
    // Reset after the job so that later print jobs are not forced to landscape.
    PrintForceLandscape = false;
}

void showProductCard()
{
    if (ShowProductCardHook)
        ShowProductCardHook();
    else
        Prompt::notAvailableYet(); // the program installs the card at start-up
}

bool productTableOpen(TDatabaseModule *m)
{
    // The product table is opened on demand. The result is read again afterwards, because a failed
    // open leaves it inactive and the open routine has already told the user.
    if (!m->ProductTable->isActive())
        m->TableOpen(m->ProductTable, false, false);
    return m->ProductTable->isActive();
}

void lockLine()
{
    if (TDatabaseModule *m = itemsMenuModule())
        SetItemPriceLock(*m, true);
}
void unlockLine()
{
    if (TDatabaseModule *m = itemsMenuModule())
        SetItemPriceLock(*m, false);
}
void lockAllLines()
{
    if (TDatabaseModule *m = itemsMenuModule())
        SetAllItemsPriceLock(*m, true);
}
void unlockAllLines()
{
    if (TDatabaseModule *m = itemsMenuModule())
        SetAllItemsPriceLock(*m, false);
}
// Each of these wrappers hands one line routine to run. The menu adds them with addChanging, so
// read-only lines are refused before they get here.
void renameMark()
{
    run(RenameCurrentItemMark);
}
void clearMark()
{
    run(ClearCurrentItemMark);
}
void marksToLineCodes()
{
    run(CopyItemMarksToLineCodes);
}
void marksToExtraText()
{
    run(CopyItemMarksToExtraText);
}
void marksFromExtraText()
{
    run(ItemMarksFromExtraText);
}
void clearAllMarks()
{
    run(ClearAllItemMarks);
}
void renameLineCode()
{
    run(RenameCurrentLineCode);
}
void clearLineCode()
{
    run(ClearCurrentLineCode);
}
void numberLineCodes()
{
    run(NumberLineCodes);
}
void clearColours()
{
    run(ClearItemColours);
}
void updateWeights()
{
    run(UpdateItemWeightsFromRegister);
}
void setMarkup()
{
    run(SetItemMarkup);
}
void formatAsTender()
{
    run(FormatItemsAsTender);
}
void zeroPrices()
{
    run(ZeroItemPrices);
}
void addWorkToLine()
{
    run(AddWorkToCurrentItem);
}
void addWorkToAll()
{
    run(AddWorkToAllItems);
}
void transferEans()
{
    run(TransferItemEansToRegister);
}
void expandPackage()
{
    if (TDatabaseModule *m = itemsMenuModule())
        m->ExpandPackageLine(true);
}
void loadGridLayout()
{
    // This goes through the shared menu, so the layout is loaded into the grid that the menu was
    // last opened or used on.
    ItemsPopupMenu()->LoadGridLayoutClick();
}

} // namespace

// ---------------------------------------------------------------- handlers

void ItemsDeleteLineClick()
{
    // A null grid means only the lines' own read-only state is asked about here, not a grid's.
    if (!hasLine() || linesRefused(nullptr))
        return;
    // The row rules ask "Slette denne varelinjen?" and put back what the line took from stock.
    itemsMenuItems()->deleteRecord();
}

void ItemsProductDataClick()
{
    TDatabaseModule *m = itemsMenuModule();
    if (!m || !hasLine())
        return;
    // The code is read before the product table is opened, and the refusal below names that code.
    const QString code = lineCode();
    // A table that cannot be opened has said so.
    if (!productTableOpen(m))
        return;
    // The card is shown only after LocateProductByCode finds the code; otherwise the code is named
    // in the refusal.
    if (LocateProductByCode(m, code)) {
        showProductCard();
        return;
    }
    Prompt::refuse(QStringLiteral("Finner ikke varenummer ") + code +
                   QStringLiteral(" i vareregisteret"));
}

void ItemsGoToProductClick()
{
    // The opener is the window of the grid the menu acted on, so the product list picks for the
    // document that window shows.
    ItemsGoToProductFor(menuOpener());
}

void ItemsGoToProductFor(QWidget *opener)
{
    TDatabaseModule *m = itemsMenuModule();
    if (!m || !hasLine())
        return;
    const QString code = lineCode();
    if (!productTableOpen(m))
        return;
    // The product list opens only on a found product; otherwise a refusal is shown and nothing
    // opens.
    if (LocateProductByCode(m, code))
        showProductList(opener);
    else
        Prompt::refuse(QStringLiteral("Finner ikke varen i vareregisteret"));
}

void ItemsCopyClick()
{
    // Copying changes no lines, so it has no read-only check, and the menu adds it with add rather
    // than addChanging.
    if (TDatabaseModule *m = itemsMenuModule())
        m->CopyItemsToClipFile(true, false);
}

void ItemsPasteClick()
{
    // Paste and cut check the lines themselves, with no grid, so the refusal also holds when they
    // are called from outside the menu.
    if (TDatabaseModule *m = itemsMenuModule(); m && !linesRefused(nullptr))
        m->PasteItemsFromClipFile();
}

void ItemsDeleteAllClick()
{
    run(DeleteAllItemsAsked);
}

void ItemsCutClick()
{
    if (TDatabaseModule *m = itemsMenuModule(); m && !linesRefused(nullptr))
        m->CutItemsToClipFile();
}

void ItemsRefreshClick()
{
    run(RecalcOpenDocument);
}

void ItemsUpdateFromRegisterClick()
{
    run(UpdateItemFromRegister);
}

void ItemsUpdateAllFromRegisterClick()
{
    run(UpdateAllItemsFromRegister);
}

void ItemsRoundPricesClick()
{
    run(RoundItemPrices);
}

void ItemsSameDiscountClick()
{
    run(SetSameItemDiscount);
}

void ItemsPickFromRegisterClick()
{
    ItemsPickFromRegisterFor(menuOpener());
}

// Lines that refuse inserts are stopped here as well as read-only ones, before the product list
// opens.
void ItemsPickFromRegisterFor(QWidget *opener)
{
    // Every product picked becomes a new line: refused before the list opens to pick it.
    if (TDatabaseModule *m = itemsMenuModule();
        !m || linesRefused(nullptr) || !InsertAllowed(*m->ItemsQuery))
        return;
    showProductList(opener);
}

// ---------------------------------------------------------------- the menu

TItemsPopupMenu::TItemsPopupMenu(QWidget *parent) : QMenu(parent)
{
    // runShortcut and entry look up entries by object name, so each name must stay unique, and
    // names given to setGridKey must match these.
    setObjectName(QStringLiteral("PopupMenu2"));
    addChanging(this, QStringLiteral("DeleteItem1"), QStringLiteral("Slett vare"),
                ItemsDeleteLineClick, QKeySequence(Qt::CTRL | Qt::Key_Delete));
    add(this, QStringLiteral("ProductData1"), QStringLiteral("Varedata (egenskaper for vare)"),
        ItemsProductDataClick, QKeySequence(Qt::CTRL | Qt::Key_Return));
    add(this, QStringLiteral("GoToProduct1"), QStringLiteral("Gå til denne varen i vareregisteret"),
        ItemsGoToProductClick);

    // The sub-menus are children of this menu, and their actions are children of the sub-menus, so
    // the recursive findChild in entry reaches them.
    QMenu *list = addMenu(QStringLiteral("Vareliste"));
    list->setObjectName(QStringLiteral("ItemList1"));
    add(list, QStringLiteral("CopyItems1"), QStringLiteral("Kopier"), ItemsCopyClick);
    addChanging(list, QStringLiteral("PasteItems1"), QStringLiteral("Lim inn"), ItemsPasteClick);
    addChanging(list, QStringLiteral("DeleteAllItems1"), QStringLiteral("Slett"),
                ItemsDeleteAllClick);
    addChanging(list, QStringLiteral("CutItems1"), QStringLiteral("Klipp ut"), ItemsCutClick);

    add(this, QStringLiteral("RefreshItems1"),
        QStringLiteral("Oppdater status og summer vareliste"), ItemsRefreshClick,
        QKeySequence(Qt::Key_F5));

    QMenu *lock = addMenu(QStringLiteral("Lås"));
    lock->setObjectName(QStringLiteral("Lock1"));
    addChanging(lock, QStringLiteral("LockLine1"), QStringLiteral("Lås utpris i varelinje"),
                lockLine);
    addChanging(lock, QStringLiteral("UnlockLine1"), QStringLiteral("Fjern låsing på varelinje"),
                unlockLine);
    addChanging(lock, QStringLiteral("LockAll1"), QStringLiteral("Lås utpris på alle varelinjer"),
                lockAllLines);
    addChanging(lock, QStringLiteral("UnlockAll1"),
                QStringLiteral("Fjern låsing på alle varelinjer"), unlockAllLines);

    QMenu *mark = addMenu(QStringLiteral("Merk / Avsnitt"));
    mark->setObjectName(QStringLiteral("Mark1"));
    addChanging(mark, QStringLiteral("RenameMark1"),
                QStringLiteral("Endre alle merker som er lik valgt merking"), renameMark);
    addChanging(mark, QStringLiteral("ClearMark1"),
                QStringLiteral("Slett alle merker som er lik valgt merking"), clearMark);
    addChanging(mark, QStringLiteral("MarkToLineCode1"), QStringLiteral("Kopier til linjekode"),
                marksToLineCodes);
    addChanging(mark, QStringLiteral("MarkToExtraText1"),
                QStringLiteral("Kopier til ekstra tekstlinje"), marksToExtraText);
    addChanging(mark, QStringLiteral("MarkFromExtraText1"),
                QStringLiteral("Hent fra ekstra tekstlinje"), marksFromExtraText);
    addChanging(mark, QStringLiteral("ClearAllMarks1"), QStringLiteral("Slett alle merker"),
                clearAllMarks);

    QMenu *code = addMenu(QStringLiteral("Linjekode"));
    code->setObjectName(QStringLiteral("LineCode1"));
    addChanging(code, QStringLiteral("RenameLineCode1"), QStringLiteral("Endre"), renameLineCode);
    addChanging(code, QStringLiteral("ClearLineCode1"), QStringLiteral("Slett"), clearLineCode);
    addChanging(code, QStringLiteral("NumberLineCodes1"), QStringLiteral("Auto fyll inn"),
                numberLineCodes);

    QMenu *colour = addMenu(QStringLiteral("Farge"));
    colour->setObjectName(QStringLiteral("Colour1"));
    addChanging(colour, QStringLiteral("ClearColours1"), QStringLiteral("Fjern farger"),
                clearColours);

    addChanging(this, QStringLiteral("UpdateLine1"),
                QStringLiteral("Oppdater varelinje fra vareregisteret"),
                ItemsUpdateFromRegisterClick, QKeySequence(Qt::CTRL | Qt::Key_F5));
    addChanging(this, QStringLiteral("UpdateAllLines1"),
                QStringLiteral("Oppdater alle varer fra vareregisteret"),
                ItemsUpdateAllFromRegisterClick, QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F5));
    addChanging(this, QStringLiteral("UpdateWeights1"),
                QStringLiteral("Oppdater vekt fra vareregister"), updateWeights);

    QMenu *price = addMenu(QStringLiteral("Rabatt og pris"));
    price->setObjectName(QStringLiteral("Price1"));
    addChanging(price, QStringLiteral("RoundPrices1"),
                QStringLiteral("Rund av utpriser på alle varelinjer"), ItemsRoundPricesClick);
    addChanging(price, QStringLiteral("Markup1"), QStringLiteral("Sett fast påslag på utpriser"),
                setMarkup);
    addChanging(price, QStringLiteral("SameDiscount1"),
                QStringLiteral("Sett samme rabatt på alle varelinje"), ItemsSameDiscountClick);
    addChanging(price, QStringLiteral("FormatTender1"),
                QStringLiteral("Formatér og kalkuler som anbud"), formatAsTender);
    addChanging(price, QStringLiteral("ZeroPrices1"), QStringLiteral("Sett utpriser til 0"),
                zeroPrices);
    // Entries added to m_orderOnly are shown only while CurrentOrderId is not 0; updateEntries
    // sets this each time the menu opens or a key arrives.
    m_orderOnly << addChanging(price, QStringLiteral("CostsFromPurchases1"),
                               QStringLiteral("Oppdater kostpriser fra innkjøp"),
                               costsFromPurchases);
    m_orderOnly << addChanging(price, QStringLiteral("WorkIntoLine1"),
                               QStringLiteral("Legg til arbeid i pris på valgt varelinje"),
                               addWorkToLine);
    m_orderOnly << addChanging(price, QStringLiteral("WorkIntoAll1"),
                               QStringLiteral("Legg til arbeid i alle varelinjer"), addWorkToAll);

    addChanging(this, QStringLiteral("PickFromRegister1"),
                QStringLiteral("Plukk varer fra vareregisteret"), ItemsPickFromRegisterClick,
                QKeySequence(Qt::Key_F12));

    QMenu *fetch = addMenu(QStringLiteral("Hent inn varelinjer ...."));
    fetch->setObjectName(QStringLiteral("FetchLines1"));
    addChanging(fetch, QStringLiteral("AddByNumber1"),
                QStringLiteral("Hent inn vare med varenummer"), itemsAddByNumber,
                QKeySequence(Qt::Key_F11));
    m_orderOnly << addChanging(fetch, QStringLiteral("HoursFromCalendar1"),
                               QStringLiteral("Hent timer fra kalender"), hoursFromCalendar);
    addChanging(fetch, QStringLiteral("HandTerminal1"), QStringLiteral("Les inn fra Håndterminal"),
                readHandTerminal, QKeySequence(Qt::Key_F4));
    addChanging(fetch, QStringLiteral("Inventor1"), QStringLiteral("Autodesk Inventor (CSV)"),
                importInventorParts);
    m_orderOnly << addChanging(fetch, QStringLiteral("FromPurchases1"),
                               QStringLiteral("Hent fra innkjøp"), linesFromPurchases);

    QMenu *hours = addMenu(QStringLiteral("Timeforbruk"));
    hours->setObjectName(QStringLiteral("Hours1"));
    // Hiding the sub-menu's own action hides every entry in it, including EstimatedHours1 and
    // ShowResources1, which are not listed one by one.
    m_orderOnly << hours->menuAction();
    addChanging(hours, QStringLiteral("EstimatedHours1"),
                QStringLiteral("Hent beregna timer frå vareregisteret"),
                estimatedHoursFromRegister);
    m_orderOnly << addChanging(
            hours, QStringLiteral("WorkLines1"),
            QStringLiteral("Hent timer fra vareregisteret inn som timer på egne varelinjer"),
            workLinesFromRegister);
    add(hours, QStringLiteral("ShowResources1"), QStringLiteral("Vis resurser"), showResources);

    QMenu *fdv = addMenu(QStringLiteral("FDV og Sertifikat"));
    fdv->setObjectName(QStringLiteral("Fdv1"));
    add(fdv, QStringLiteral("FdvDocuments1"), QStringLiteral("Vis FDV dokumenter"),
        itemsMenuShowFdvDocuments);
    add(fdv, QStringLiteral("Certificate1"), QStringLiteral("Vis sertifikat"), showLineCertificate,
        QKeySequence(Qt::Key_F6));
    add(fdv, QStringLiteral("CheckCertificates1"), QStringLiteral("Sjekk sertifikat i varelinjer"),
        checkLineCertificates);
    add(fdv, QStringLiteral("PrintCertificates1"), QStringLiteral("Utskrift av sertifikatliste"),
        printCertificateList);

    QMenu *advanced = addMenu(QStringLiteral("Avansert"));
    advanced->setObjectName(QStringLiteral("Advanced1"));
    add(advanced, QStringLiteral("LoadLayout1"),
        QStringLiteral("Hent tabelloppsett (kolonner og kolonnebredde)"), loadGridLayout);
    add(advanced, QStringLiteral("TransferEan1"),
        QStringLiteral("Oppdater/overfør EAN til vareregisteret"), transferEans);
    addChanging(advanced, QStringLiteral("ExpandPackage1"),
                QStringLiteral("Ekspandér pakke til varelinjer"), expandPackage);

    // m_grid has been set by popupFor or updateEntries before the menu shows, so visibility and
    // enabled state follow that grid.
    connect(this, &QMenu::aboutToShow, this, [this] { updateEntries(m_grid); });
}

TItemsPopupMenu::~TItemsPopupMenu()
{
    // The QPointer is null for grids that were deleted, and those are skipped.
    for (const QPointer<QTableView> &grid : std::as_const(m_grids)) {
        if (grid)
            grid->removeEventFilter(this);
    }
    // Clearing g_menu lets ItemsPopupMenu build a new menu instead of returning a dangling
    // pointer.
    if (g_menu == this)
        g_menu = nullptr;
}

QAction *TItemsPopupMenu::add(QMenu *menu, const QString &objectName, const QString &caption,
                              void (*handler)(), const QKeySequence &shortcut)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(objectName);
    if (!shortcut.isEmpty()) {
        a->setShortcut(shortcut);
        // Shown in the menu; the attached grids pass their keys on (runShortcut).
        a->setShortcutContext(Qt::WidgetShortcut);
    }
    // A null handler connects nothing, which lets addChanging connect its own refusing handler as
    // the action's only one.
    if (handler)
        connect(a, &QAction::triggered, this, [this, handler] {
            SharedListView::reapplyFor(m_grid);
            handler();
        });
    return a;
}

QAction *TItemsPopupMenu::addChanging(QMenu *menu, const QString &objectName,
                                      const QString &caption, void (*handler)(),
                                      const QKeySequence &shortcut)
{
    // A null handler is passed so that add makes no connection; otherwise the handler would also
    // run without the read-only check.
    QAction *a = add(menu, objectName, caption, nullptr, shortcut);
    // Read-only lines are refused here, whoever triggers the entry.
    connect(a, &QAction::triggered, this, [this, handler] {
        SharedListView::reapplyFor(m_grid);
        if (linesRefused(m_grid))
            return;
        handler();
    });
    // m_changing drives both the disabling in updateEntries and the key refusals in runShortcut.
    m_changing << a;
    return a;
}

QAction *TItemsPopupMenu::entry(const QString &objectName) const
{
    // findChild searches recursively, so entries in sub-menus are found; it returns null for an
    // unknown name.
    return findChild<QAction *>(objectName);
}

void TItemsPopupMenu::attachTo(QTableView *grid)
{
    // A grid that is already attached is ignored, so its filters are not installed twice.
    if (!grid || m_grids.contains(grid))
        return;
    m_grids << grid;
    // DefaultContextMenu makes the grid send ContextMenu events, which the filter catches. The
    // filter goes on both the grid and its viewport, because mouse-made context events arrive at
    // the viewport.
    grid->setContextMenuPolicy(Qt::DefaultContextMenu);
    grid->installEventFilter(this);
    grid->viewport()->installEventFilter(this);
}

void TItemsPopupMenu::detachFrom(QTableView *grid)
{
    if (!grid)
        return;
    grid->removeEventFilter(this);
    grid->viewport()->removeEventFilter(this);
    m_grids.removeAll(grid);
    // Clearing m_grid stops later commands from acting on a grid that has been detached.
    if (m_grid == grid)
        m_grid = nullptr;
}

bool ItemsGridReadOnly(QTableView *grid)
{
    // A null grid counts as writable. A grid is read-only when it has no edit triggers, or when
    // its model is a DatasetModel that is not editable; any other model with edit triggers counts
    // as writable.
    if (!grid)
        return false;
    if (grid->editTriggers() == QAbstractItemView::NoEditTriggers)
        return true;
    auto *model = qobject_cast<DatasetModel *>(grid->model());
    return model && !model->isEditable();
}

void TItemsPopupMenu::updateEntries(QTableView *grid)
{
    // Stores the grid before the entries are set, so the handlers triggered next act on this grid.
    m_grid = grid;
    // The entries act on the lines the grid's window shows.
    SharedListView::reapplyFor(grid);
    const bool orderOpen = CurrentOrderId != 0;
    for (QAction *a : std::as_const(m_orderOnly))
        a->setVisible(orderOpen);
    const bool readOnly = ItemsGridReadOnly(grid);
    for (QAction *a : std::as_const(m_changing))
        a->setEnabled(!readOnly);
}

void TItemsPopupMenu::popupFor(QTableView *grid, const QPoint &globalPos)
{
    m_grid = grid;
    popup(globalPos);
}

void TItemsPopupMenu::setGridKey(QTableView *grid, const QKeySequence &key,
                                 const QString &entryName)
{
    // Entries whose grid is gone are pruned on each call. Duplicates for the same grid and key are
    // kept, and the first one added wins in runShortcut.
    m_gridKeys.removeIf([](const GridKey &k) { return k.grid.isNull(); });
    m_gridKeys.append({grid, key, entryName});
}

bool TItemsPopupMenu::runShortcut(QTableView *grid, const QKeyEvent *event)
{
    // Refreshed first, so the visible and enabled checks below follow this grid and the current
    // order.
    updateEntries(grid);
    const QKeySequence pressed(event->keyCombination());
    for (const GridKey &k : std::as_const(m_gridKeys)) {
        if (k.grid != grid || k.key.matches(pressed) != QKeySequence::ExactMatch)
            continue;
        QAction *a = entry(k.entryName);
        // A key bound to a hidden entry is still consumed, so the grid does not act on it either.
        if (!a || !a->isVisible())
            return true;
        // A changing entry on a read-only grid gives the shared refusal message instead of
        // triggering silently, and the key is consumed.
        if (ItemsGridReadOnly(grid) && m_changing.contains(a)) {
            if (DatabaseModule)
                RefuseReadOnlyItems(*DatabaseModule, true);
            return true;
        }
        // A pending cell edit is written before the command, so that, for example, Ctrl+Return
        // reads the code just typed.
        if (auto *items = qobject_cast<TItemsGrid *>(grid))
            items->finishEditing();
        // A disabled entry consumes the key without running.
        if (a->isEnabled())
            a->trigger();
        return true;
    }
    // The key of an entry that is off on read-only lines says why nothing happens.
    if (ItemsGridReadOnly(grid) && DatabaseModule) {
        for (const QAction *a : std::as_const(m_changing)) {
            if (a->isVisible() && !a->shortcut().isEmpty() &&
                a->shortcut().matches(pressed) == QKeySequence::ExactMatch) {
                RefuseReadOnlyItems(*DatabaseModule, true);
                return true;
            }
        }
    }
    // What a cell editor holds is written first: the command works on the lines as shown.
    if (auto *items = qobject_cast<TItemsGrid *>(grid); items && hasShortcut(this, event))
        items->finishEditing();
    // Any other key is left to TriggerMenuShortcut, whose result tells the filter whether the key
    // was used.
    return TriggerMenuShortcut(this, event);
}

void TItemsPopupMenu::LoadGridLayoutClick()
{
    if (m_grid)
        LoadGridLayout(m_grid);
}

bool TItemsPopupMenu::eventFilter(QObject *watched, QEvent *event)
{
    QTableView *grid = nullptr;
    // The watched object is matched to an attached grid, either the grid itself or its viewport;
    // for anything else the base filter runs.
    for (const QPointer<QTableView> &g : std::as_const(m_grids)) {
        if (g && (watched == g || watched == g->viewport())) {
            grid = g;
            break;
        }
    }
    if (grid) {
        if (event->type() == QEvent::ContextMenu) {
            auto *e = static_cast<QContextMenuEvent *>(event);
            popupFor(grid, e->globalPos());
            return true;
        }
        // Keys are taken only from the grid itself, not its viewport. A key that runShortcut does
        // not use goes on to the grid.
        if (watched == grid && event->type() == QEvent::KeyPress &&
            runShortcut(grid, static_cast<QKeyEvent *>(event)))
            return true;
    }
    return QMenu::eventFilter(watched, event);
}

TItemsPopupMenu *ItemsPopupMenu()
{
    // Created lazily and without a parent, so its lifetime is tied only to the aboutToQuit handler
    // and the destructor.
    if (!g_menu) {
        g_menu = new TItemsPopupMenu;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete g_menu;
            g_menu = nullptr;
        });
    }
    return g_menu;
}

// These entry points let other windows run the same routines as the menu entries; the checks
// inside each routine still apply.
void ItemsShowCertificateClick()
{
    showLineCertificate();
}

void ItemsCheckCertificatesClick()
{
    checkLineCertificates();
}

void ItemsPrintCertificatesClick()
{
    printCertificateList();
}

void ItemsHoursFromCalendarClick()
{
    hoursFromCalendar();
}

void ItemsShowFdvDocumentsClick()
{
    itemsMenuShowFdvDocuments();
}
