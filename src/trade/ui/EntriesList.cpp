/*
 * Builds the entries list window and the entry card over the EntriesTable of DatabaseModule. The
 * list lets entries be typed in the grid as well as in the card. It filters them by text, period
 * or company through its SharedListView, sorts on a clicked column header and starts the entries
 * printout and an account's balance list; its popup menu and the command panel lead to the same
 * click methods. The card lays out every field of an entry in two groups and keeps the VAT and the
 * read-only sum with VAT in step with what is typed. While the card is visible, it records the
 * entry it shows in CurrentEntryId. Each window is one global instance, made on first use by
 * ShowEntriesList or ShowEntryForm, and InstallEntryCard lets other code open the card modally on
 * a given entry id.
 */
#include "trade/ui/EntriesList.h"

#include "admin/ui/Calculator.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DatasetRights.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/CardParts.h"
#include "core/ui/DateUnit.h"
#include "core/ui/Docking.h"
#include "core/ui/ListMenu.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/SharedListView.h"
#include "core/ui/ShellLinks.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "platform/ui/GridEdits.h"
#include "printing/PrintAccounts.h"
#include "printing/PrintEngine.h"
#include "registers/CompanySelect.h"
#include "registers/ui/CompanySelect.h"
#include "trade/AccountList.h"
#include "trade/EntriesList.h"
#include "trade/ui/TradeCard.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QTableView>
#include <QToolButton>

// Set by ShowEntriesList and ShowEntryForm on first use. Each destructor resets its pointer only
// if it still points to that window, and the DeleteAtQuit callbacks clear them at quit.
TEntriesListForm *EntriesListForm = nullptr;
TEntriesDataForm *EntriesDataForm = nullptr;

namespace {

// Null while there is no DatabaseModule, so callers test the result; the constructors below pass
// it to their base classes too.
Dataset *entriesTable()
{
    return DatabaseModule ? DatabaseModule->EntriesTable : nullptr;
}

// True only when there is a current row to read: EntriesTable exists, is open and is not empty.
// SaldolisteClick relies on it before reading to_account.
bool hasEntry()
{
    Dataset *ds = entriesTable();
    return ds && ds->isActive() && !ds->isEmpty();
}

// "Firma" orders by the company's number and "inkl. mva." by the sum: neither is a column.
QString sortFieldOf(const QString &field)
{
    // Example: a click on the "Firma" header passes companyname, and the table is ordered by
    // companyid instead; any other field is used as it is.
    if (field == QLatin1String("companyname"))
        return QStringLiteral("companyid");
    if (field == QLatin1String("inclvat"))
        return QStringLiteral("sum");
    return field;
}

// The company name is a look-up and the amount with VAT is computed: neither is typed in the grid.
class EntriesModel : public DatasetModel
{
public:
    using DatasetModel::DatasetModel;
    // Clearing ItemIsEditable on the two computed columns keeps the grid from opening an editor
    // there; every other column keeps the flags DatasetModel gives it.
    Qt::ItemFlags flags(const QModelIndex &index) const override
    {
        Qt::ItemFlags fl = DatasetModel::flags(index);
        const QString field = fieldName(index.column());
        if (field == QLatin1String("companyname") || field == QLatin1String("inclvat"))
            fl &= ~Qt::ItemIsEditable;
        return fl;
    }
};

} // namespace

// ---------------------------------------------------------------- the list

TEntriesListForm::TEntriesListForm(QWidget *parent)
    : TRegisterListForm(entriesTable(), QStringLiteral("EntriesListForm"),
                        QStringLiteral("Posteringsliste"), QStringLiteral("entryno"), parent)
{
    // Its openers (the account list, the company and equipment cards) and the recomputation
    // of the balances filter the same entries: the list's own filter comes back when it is in
    // front again or refreshed.
    new SharedListView(this, entriesTable());
    // Both the menu button and the panel's menuRequested signal lead to Image6Click, which builds
    // and runs the command panel.
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image6"));
    MainPanel->menuButton()->setToolTip(QStringLiteral("Vis meny"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TEntriesListForm::Image6Click);
    DockOnCaptionDoubleClick(MainPanel, this);
    // A click on either period field runs EtterDatoClick, the same path as "Etter dato ..." in the
    // popup menu.
    Period = AddPeriodFields(MainPanel, [this] { EtterDatoClick(); });
    SortPanel->hide();
    Grid->setObjectName(QStringLiteral("EntriesGrid"));
    // Entries are typed in the grid as well as in the card; a double-click still opens the card.
    setModel(new EntriesModel(entriesTable(), this));
    // The grid is editable: an edit key or any typed key opens an editor on the current cell, and
    // a submitted editor posts the row through postGridEdit.
    model()->setEditable(true);
    Grid->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    PostRowOnEditorSubmit(Grid, [this] { postGridEdit(); });
    setColumns({{"entryno", "Nr.", 60},
                {"entrydate", "Dato", 90},
                {"from_account", "Fra konto", 70},
                {"to_account", "Til konto", 70},
                {"sum", "Sum", 100},
                {"inclvat", "inkl. mva.", 100},
                {"companyid", "Firmanr.", 70},
                {"companyname", "Firma", 200},
                {"entrytext", "Tekst", 240},
                {"vatcode", "MVA-kode", 70},
                {"vatsum", "MVA", 90},
                {"invoiceno", "Fakturanr.", 90},
                {"department", "Avdeling", 100}});
    // Two decimals for the three amount columns, set on the dataset itself rather than on the
    // grid.
    if (Dataset *ds = entriesTable()) {
        for (const char *amount : {"sum", "inclvat", "vatsum"})
            ds->setDisplayDecimals(QString::fromLatin1(amount), 2);
    }
    // A header click orders the dataset by that column's field, mapped through sortFieldOf; a
    // column without a field name leaves the order as it was.
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        const QString field = model()->fieldName(column);
        if (Dataset *ds = entriesTable(); ds && !field.isEmpty())
            ds->setOrderFields(sortFieldOf(field));
    });
    buildPopupMenu();
    resize(scaledPixels(1100, this), scaledPixels(600, this));
}

TEntriesListForm::~TEntriesListForm()
{
    if (EntriesListForm == this)
        EntriesListForm = nullptr;
}

void TEntriesListForm::buildPopupMenu()
{
    QMenu *p = PopupMenu1;
    // The four shared list actions come first in the order new, edit, delete and refresh; the
    // filter, print and main-menu entries follow.
    addListEditEntries(this, p,
                       {[this] { Ny1Click(); }, [this] { Rediger1Click(); },
                        [this] { Slett1Click(); }, [this] { Oppdater1Click(); }});
    QMenu *filter = addFilterMenu(this, p, [this] { FiltrerEtterClick(); });
    addEntry(filter, "EtterDato1", "Etter dato ...", {}, [this] { EtterDatoClick(); });
    addEntry(filter, "Firmaer1", "Firmaer", {}, [this] { FirmaerClick(); });
    addEntry(filter, "VisAlle1", "Vis alle", QKeySequence(Qt::CTRL | Qt::Key_A),
             [this] { VisAlleClick(); });
    QMenu *print = p->addMenu(QStringLiteral("Utskrift"));
    print->setObjectName(QStringLiteral("Utskrift1"));
    addEntry(print, "Posteringsliste1", "Posteringsliste", QKeySequence(Qt::CTRL | Qt::Key_P),
             [this] { PosteringslisteClick(); });
    addEntry(print, "Saldoliste1", "Saldoliste", {}, [this] { SaldolisteClick(); });
    // F10 brings the main window to the front when it exists and does nothing otherwise.
    addEntry(p, "Hovedmeny1", "Hovedmeny", QKeySequence(Qt::Key_F10), [] {
        if (MainForm6)
            ShowInFront(MainForm6);
    });
}

void TEntriesListForm::formShow()
{
    // Without DatabaseModule the show stops here, before any painting or placement.
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    paintPanel(this, DesktopColorFormBackground);
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, QStringLiteral("EntriesListForm"), WindowModeName);
    // In the filter the caller set, at the newest entry.
    if (!m->EntriesTable->isActive())
        m->TableOpen(m->EntriesTable, true, true);
    else
        m->EntriesTable->last();
    SharedListView::adoptIn(this);
    // The period fields are refreshed on each show, because the period may have changed while the
    // list was hidden.
    Period.show();
    showCurrentRow();
    Grid->setFocus();
}

void TEntriesListForm::formClose()
{
    // When SubmitOpenEditor reports false, the row is posted here with postGridEdit before the
    // window's placement is saved.
    if (!SubmitOpenEditor(Grid))
        postGridEdit();
    SaveWindowPlacement(this, QStringLiteral("EntriesListForm"), WindowModeName);
}

bool TEntriesListForm::eventFilter(QObject *watched, QEvent *event)
{
    // Enter after typing in a cell stores the entry; on a row not being edited it opens the card
    // as in the other lists.
    if (watched == Grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        Dataset *ds = entriesTable();
        // Only a plain Return or Enter counts: the keypad flag is masked off so keypad Enter
        // matches, while Enter with Shift or Ctrl goes on to the base filter. Returning true
        // swallows the key, so the base class does not also open the card.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            ((ds && ds->isEditing()) || GridEditorOpen(Grid))) {
            postGridEdit();
            return true;
        }
    }
    return TRegisterListForm::eventFilter(watched, event);
}

// The list's card is the entry card, opened without being modal.
void TEntriesListForm::openCard()
{
    ShowEntryForm(false);
}

void TEntriesListForm::setFilter(const QString &filter)
{
    Dataset *ds = entriesTable();
    if (!ds)
        return;
    WaitCursor wait(CursorShape::SqlWait);
    // The filter is applied through the SharedListView set up in the constructor rather than on
    // the dataset directly; the wait cursor covers the new query.
    SharedListView::of(this)->setFilter(filter);
}

void TEntriesListForm::FiltrerEtterClick()
{
    QString text;
    // The list's read right is asked before anything is typed for it (a change of user may
    // have closed the list).
    if (listRowsReadable(dataset()) &&
        Prompt::inputText(QString(), QStringLiteral("Filter på posteringer:"), text))
        search(text);
}

void TEntriesListForm::search(const QString &text)
{
    // An empty text leaves the current filter in place rather than showing all entries.
    if (!text.isEmpty())
        setFilter(EntriesSearchFilter(text));
}

void TEntriesListForm::EtterDatoClick()
{
    // The list's read right is asked before the period or company is chosen (a change of user
    // may have closed the list).
    if (!listRowsReadable(dataset()))
        return;
    // If no period is chosen, the filter stays as it was, but the period fields are refreshed
    // either way.
    if (SelectPeriod())
        setFilter(EntryDateFilter);
    Period.show();
}

void TEntriesListForm::FirmaerClick()
{
    if (!listRowsReadable(dataset()))
        return;
    // Only a positive id filters. Example: id 42 gives the filter companyid=42, while zero or
    // below changes nothing.
    const int companyId = SelectCompany(CompanySelectEntries);
    if (companyId > 0)
        setFilter(QStringLiteral("companyid=") + QString::number(companyId));
}

void TEntriesListForm::VisAlleClick()
{
    // "Vis alle" shows all entries of the chosen period, since it sets the date filter rather than
    // an empty filter.
    setFilter(EntryDateFilter);
}

void TEntriesListForm::PosteringslisteClick()
{
    // The global print settings are set before RunPrintJob reads them: landscape, the title and
    // PrintEntriesList as the layout.
    PrintForceLandscape = true;
    PrintTitle = QStringLiteral("Posteringsliste");
    PrintLayoutProc = PrintEntriesList;
    RunPrintJob();
}

void TEntriesListForm::SaldolisteClick()
{
    TDatabaseModule *m = DatabaseModule;
    // The account's entries are the list: refused before its number is typed.
    if (!m || !m->MayReadTable(QStringLiteral("entries")))
        return;
    // The prompt starts with the current entry's to_account when there is a row. A cancelled or
    // empty prompt stops here.
    QString text = hasEntry() ? entriesTable()->fieldByName(QStringLiteral("to_account")).asString()
                              : QString();
    if (!Prompt::inputText(QString(), QStringLiteral("Kontonummer"), text) || text.isEmpty())
        return;
    int account = 0;
    // BalanceListAccount turns the typed text into an account number and may refuse it. Printing
    // runs only when PrepareBalanceList also succeeds.
    if (!BalanceListAccount(text, &account))
        return;
    if (PrepareBalanceList(*m, account))
        RunPrintJob();
}

void TEntriesListForm::Image6Click()
{
    // The number of the chosen command goes straight to runPanelCommand.
    runPanelCommand(BuildMenuPanel(0, 0, QStringLiteral("Posteringsliste"),
                                   QStringLiteral("ESP-107-140"), this));
}

void TEntriesListForm::runPanelCommand(int number)
{
    // Maps the panel's command numbers to the same click methods the popup menu uses. Number 3
    // repeats a search with the text stored under LastInputStr; any number not listed does
    // nothing.
    switch (number) {
    case 1:
        Ny1Click();
        break;
    case 2:
        Rediger1Click();
        break;
    case 3:
        search(RegReadString(QStringLiteral("LastInputStr")));
        break;
    case 4:
        Slett1Click();
        break;
    case 7:
        PosteringslisteClick();
        break;
    case 9:
        close();
        break;
    case 13:
        Oppdater1Click();
        break;
    case 31:
        VisAlleClick();
        break;
    case 107:
        SaldolisteClick();
        break;
    case 140:
        FirmaerClick();
        break;
    default:
        break;
    }
}

void ShowEntriesList(bool modal)
{
    // Without the read right on the entries table, nothing happens and no window is made.
    if (!DatabaseModule || !DatabaseModule->MayReadTable(QStringLiteral("entries")))
        return;
    if (!EntriesListForm) {
        EntriesListForm = new TEntriesListForm;
        DeleteAtQuit(EntriesListForm, [] { EntriesListForm = nullptr; });
    }
    // A modal list is deleted once showModal returns; its destructor clears EntriesListForm, so
    // the next call builds a new one.
    if (modal) {
        EntriesListForm->showModal();
        delete EntriesListForm;
        return;
    }
    EntriesListForm->showCard();
}

void ShowEntriesListFromMain()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m || !m->MayReadTable(QStringLiteral("entries")))
        return;
    // The shared filter is reset to the period filter only when it differs, for example after a
    // company or account window narrowed it.
    if (m->EntriesTable->filterSql() != EntryDateFilter)
        SetSharedFilter(m->EntriesTable, EntryDateFilter);
    ShowEntriesList(false);
}

// ---------------------------------------------------------------- "Sum:"

EntrySumEdit::EntrySumEdit(DataSource *source, QWidget *parent)
    : DbEdit(source, QStringLiteral("sum"), parent)
{
    setObjectName(QStringLiteral("SumEdit"));
    // Needed for the drag events below to reach this edit at all.
    setAcceptDrops(true);
}

bool EntrySumEdit::acceptsDrop(const QMimeData *data, const QObject *source)
{
    // Labels of the program only: a text from another program is no result of ours.
    return data && data->hasText() && qobject_cast<const QLabel *>(source) != nullptr;
}

bool EntrySumEdit::takeDrop(const QMimeData *data, const QObject *source)
{
    // The dropped text is parsed as a number and written through the field link, and refresh then
    // shows the stored value. A refused drop or a failed write returns false, so dropEvent ignores
    // it.
    if (!acceptsDrop(data, source) || !link()->write(ParseNumber(data->text())))
        return false;
    refresh();
    return true;
}

void EntrySumEdit::dragEnterEvent(QDragEnterEvent *event)
{
    // Enter and move use the same test as the drop itself, so a refused drop is shown as refused
    // over the whole edit.
    if (acceptsDrop(event->mimeData(), event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void EntrySumEdit::dragMoveEvent(QDragMoveEvent *event)
{
    if (acceptsDrop(event->mimeData(), event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void EntrySumEdit::dropEvent(QDropEvent *event)
{
    if (takeDrop(event->mimeData(), event->source()))
        event->acceptProposedAction();
    else
        event->ignore();
}

// ---------------------------------------------------------------- the card

TEntriesDataForm::TEntriesDataForm(QWidget *parent)
    : TRegisterCardForm(entriesTable(), DatabaseModule ? DatabaseModule->EntriesSource : nullptr,
                        QStringLiteral("EntriesDataForm"), QStringLiteral("Posteringsdata"), parent)
{
    // m may be null; each lookup below then gets a null list.
    TDatabaseModule *m = DatabaseModule;
    DataSource *s = source();
    CardFieldPanel *panel = addFieldPanel();
    // The two helpers bind a field of the entry's source to a control on the panel. The first
    // argument of addField puts each field in the first or second group.
    auto edit = [s, panel](const char *field, const char *name) {
        return cardEdit(s, QString::fromLatin1(field), QString::fromLatin1(name), panel);
    };
    auto lookup = [s, panel](const char *field, Dataset *list, const char *fields, int rows,
                             const char *name) {
        return cardLookup(s, QString::fromLatin1(field), list, QString::fromLatin1(fields), rows,
                          QString::fromLatin1(name), panel);
    };
    panel->addField(0, QStringLiteral("Nr.:"), edit("entryno", "EntryNoEdit"));
    DateEdit = cardDateEdit(s, QStringLiteral("entrydate"), QStringLiteral("DateEdit"), panel);
    panel->addField(0, QStringLiteral("Dato:"), DateEdit);
    panel->addField(
            0, QStringLiteral("Firma:"),
            lookup("companyid", m ? m->CompanyQS : nullptr, "companyname", 25, "CompanyCombo"));
    // The entries name their accounts by number, not by row.
    m_accounts = cardList(this, QStringLiteral("accounts"), AccountChoicesSql());
    // INN binds to_account and UT binds from_account. Both combos list account and accountname
    // from m_accounts and store the account number.
    for (const auto &[label, field, name] :
         {std::tuple {"INN:", "to_account", "ToAccountCombo"},
          std::tuple {"UT:", "from_account", "FromAccountCombo"}}) {
        auto *account = new DbLookupCombo(panel);
        account->setObjectName(QString::fromLatin1(name));
        account->setList(m_accounts, QStringLiteral("account"),
                         QStringLiteral("account;accountname"));
        account->setDropDownRows(20);
        account->setField(s, QString::fromLatin1(field));
        panel->addField(0, QString::fromLatin1(label), account);
    }
    SumEdit = new EntrySumEdit(s, panel);
    CalculatorButton = cardTextButton(QStringLiteral("CalculatorButton"), QStringLiteral("="),
                                      QStringLiteral("Kalkulator"), panel);
    connect(CalculatorButton, &QToolButton::clicked, this, [] { ShowCalculator(); });
    panel->addField(0, QStringLiteral("Sum:"), SumEdit, {CalculatorButton});
    // The VAT code is one of 0 to 4, and VatPercent turns it into the rate used in the handler
    // below.
    panel->addField(0, QStringLiteral("MVA-kode:"),
                    cardCombo(s, QStringLiteral("vatcode"),
                              {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                               QStringLiteral("3"), QStringLiteral("4")},
                              false, QStringLiteral("VatCodeCombo"), panel));
    panel->addField(0, QStringLiteral("MVA:"), edit("vatsum", "VatSumEdit"));
    // The sum with VAT is not a field of the entry: showInclVat computes it, so the edit is
    // read-only.
    InclVatEdit = new QLineEdit(panel);
    InclVatEdit->setObjectName(QStringLiteral("InclVatEdit"));
    InclVatEdit->setReadOnly(true);
    panel->addField(0, QStringLiteral("Inkl. MVA:"), InclVatEdit);
    panel->addField(0, QStringLiteral("Tekst:"), edit("entrytext", "TextEdit"));

    panel->addField(
            1, QStringLiteral("Prosjekt:"),
            lookup("projectid", m ? m->ProjectTable : nullptr, "projectname", 20, "ProjectCombo"),
            {clearButton(QStringLiteral("ProjectClearButton"), "projectid", panel)});
    panel->addField(1, QStringLiteral("Prosjektdel:"),
                    cardPartLookup(s, QStringLiteral("subprojectid"), QStringLiteral("projectid"),
                                   QStringLiteral("systemname"), 20,
                                   QStringLiteral("SubProjectCombo"), panel),
                    {clearButton(QStringLiteral("SubProjectClearButton"), "subprojectid", panel)});
    panel->addField(1, QStringLiteral("Utstyr:"),
                    lookup("assetid", m ? m->AssetTable : nullptr, "assetnumber", 20, "AssetCombo"),
                    {clearButton(QStringLiteral("AssetClearButton"), "assetid", panel)});
    panel->addField(1, QStringLiteral("Utstyrdel:"), edit("subassetid", "SubAssetEdit"));
    panel->addField(1, QStringLiteral("Avdeling:"), edit("department", "DepartmentEdit"));
    panel->addField(1, QStringLiteral("Fakturanummer:"), edit("invoiceno", "InvoiceNoEdit"));
    panel->addField(
            1, QStringLiteral("Dokument-ID:"),
            lookup("documentid", m ? m->DocumentQuery : nullptr, "id;subject", 14, "DocumentCombo"),
            {clearButton(QStringLiteral("DocumentClearButton"), "documentid", panel)});
    auto *note = new DbMemo(s, QStringLiteral("object_text"), panel);
    note->setObjectName(QStringLiteral("NoteMemo"));
    panel->addField(1, QString(), note, {}, 3);
    panel->finish();

    // A new entry starts at its date.
    if (auto *add = PopupMenu1->findChild<QAction *>(QStringLiteral("NyPost1")))
        connect(add, &QAction::triggered, this, [this] {
            // Focus moves to the date only when the action actually put the dataset into insert
            // state.
            if (dataset() && dataset()->state() == Dataset::State::Insert)
                DateEdit->setFocus();
        });
    if (s) {
        // Example: sum 1000 with a code whose VatPercent is 25 sets vatsum to 1000 / 100 * 25 =
        // 250, and the read-only field then shows 1250.00.
        connect(s, &DataSource::dataChanged, this, [this](const Field &field) {
            // The VAT follows the amount and the code as they are typed, as the save will set
            // it; only while the card shows the entry, so that routines filling an entry of
            // their own (a payment keeps its invoice's VAT) are left alone.
            Dataset *ds = dataset();
            if (field.isValid() && isVisible() && ds && ds->isEditing() &&
                (field.name() == QLatin1String("sum") || field.name() == QLatin1String("vatcode")))
                ds->fieldByName(QStringLiteral("vatsum"))
                        .setAsFloat(
                                ds->fieldByName(QStringLiteral("sum")).asFloat() / 100 *
                                VatPercent(ds->fieldByName(QStringLiteral("vatcode")).asInteger()));
            // An invalid field, or a change of sum or vatsum, refreshes the sum with VAT.
            if (!field.isValid() || field.name() == QLatin1String("vatsum") ||
                field.name() == QLatin1String("sum"))
                showInclVat();
        });
    }
    watchKeys();
    resize(scaledPixels(900, this), scaledPixels(520, this));
}

TEntriesDataForm::~TEntriesDataForm()
{
    if (EntriesDataForm == this)
        EntriesDataForm = nullptr;
    // With the card gone, no entry is left for a stored document to link to.
    CurrentEntryId = 0;
}

QToolButton *TEntriesDataForm::clearButton(const QString &objectName, const char *field,
                                           QWidget *parent)
{
    QToolButton *b = cardClearButton(objectName, parent);
    connect(b, &QToolButton::clicked, this, [this, field] {
        // Clears the lookup by writing 0 into its field. This happens only when there is a row and
        // edit() puts the dataset into editing.
        if (hasRow() && dataset()->edit())
            dataset()->fieldByName(QString::fromLatin1(field)).setAsInteger(0);
    });
    return b;
}

void TEntriesDataForm::showInclVat()
{
    // Without a row the field is emptied; otherwise it shows sum plus vatsum with two decimals.
    if (!hasRow()) {
        InclVatEdit->clear();
        return;
    }
    Dataset *ds = dataset();
    InclVatEdit->setText(FormatNumber(ds->fieldByName(QStringLiteral("sum")).asFloat() +
                                              ds->fieldByName(QStringLiteral("vatsum")).asFloat(),
                                      0, 2));
}

void TEntriesDataForm::formShow()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, QStringLiteral("EntriesDataForm"), WindowModeName);
    // The lookup tables and the card's own account list are opened on each show, before the
    // buttons and the sum with VAT are drawn.
    m->OpenLookupTables();
    openCardList(m_accounts);
    UpdateButtons();
    showInclVat();
    // Records the shown entry for document links. updateCaption keeps it current while the card is
    // visible, and formClose clears it.
    CurrentEntryId = currentId();
    // A card opened on a new entry starts at the date.
    if (dataset() && dataset()->state() == Dataset::State::Insert)
        DateEdit->setFocus();
}

void TEntriesDataForm::formClose()
{
    SaveWindowPlacement(this, QStringLiteral("EntriesDataForm"), WindowModeName);
    CurrentEntryId = 0;
}

void TEntriesDataForm::updateCaption()
{
    // Example: entry 315 gives the caption "Postering [315]" on both the window and the panel.
    const QString caption =
            QStringLiteral("Postering [") + QString::number(currentId()) + QLatin1Char(']');
    setWindowTitle(caption);
    MainPanel->setCaption(caption);
    // A stored document links to the entry the open card shows, also one posted or reached
    // with "Neste post" after the card opened.
    if (isVisible())
        CurrentEntryId = currentId();
}

void ShowEntryForm(bool modal)
{
    if (!DatabaseModule)
        return;
    if (!EntriesDataForm) {
        EntriesDataForm = new TEntriesDataForm;
        DeleteAtQuit(EntriesDataForm, [] { EntriesDataForm = nullptr; });
    }
    // A modal card is deleted once showModal returns and is made again on the next call.
    if (modal) {
        EntriesDataForm->showModal();
        delete EntriesDataForm;
        return;
    }
    EntriesDataForm->showCard();
}

void InstallEntryCard()
{
    // The hook moves EntriesTable to the row with the given id and opens the card modally. A
    // missing table or an id not found does nothing.
    ShowEntryCardHook = [](int entryId) {
        Dataset *entries = entriesTable();
        if (!entries || !LocateRegisterRow(entries, entryId))
            return;
        ShowEntryForm(true);
    };
}
