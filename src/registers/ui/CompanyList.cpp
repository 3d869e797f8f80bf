/*
 * Lists the companies of CompanyTable in a register list whose rows are coloured by company kind,
 * whose header sorts by the clicked column, and which has a popup menu and a side menu panel.
 * Filters and searches go through SetSharedFilter on the company table itself, so other windows on
 * that table see the same rows. Orders, invoices, offers and entries are opened by first setting a
 * companyid filter on their own shared table and then opening their window. Purchase orders and
 * equipment instead get a filter text passed to the window. One form lives in the global
 * CompanyListForm, and ShowCompanyList checks read access to the company table before showing it.
 */
#include "registers/ui/CompanyList.h"

#include "core/DataUnit.h"
#include "core/DeleteRight.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/ListMenu.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowHooks.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "registers/CompanyList.h"
#include "registers/ui/CompanyData.h"
#include "registers/ui/CompanyFormat.h"

#include <QApplication>
#include <QClipboard>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>

TCompanyListForm *CompanyListForm = nullptr;

namespace {

const QString CompanyListPlacementName = QStringLiteral("CompanyListForm");

// Gives null while DatabaseModule does not exist; formShow and setFilter test for that.
Dataset *companyListCompanyTable()
{
    return DatabaseModule ? DatabaseModule->CompanyTable : nullptr;
}

// Colours each row's text from that row's partner, equipvendor and blacklisted columns, read from
// the dataset by row number rather than through the model's columns.
class CompanyRowDelegate : public QStyledItemDelegate
{
public:
    CompanyRowDelegate(DatasetModel *model, QObject *parent)
        : QStyledItemDelegate(parent), m_model(model)
    { }

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        Dataset *ds = m_model->dataset();
        if (!ds)
            return;
        auto value = [ds, &index](const char *name) {
            const Field f = ds->findField(QString::fromLatin1(name));
            // A column the dataset lacks counts as 0 instead of failing the lookup.
            return f.isValid() ? ds->valueAt(index.row(), f.index()).toInt() : 0;
        };
        const QColor color =
                CompanyRowColor(value("partner"), value("equipvendor"), value("blacklisted"));
        // An invalid colour leaves the palette as the base delegate set it. HighlightedText gets
        // the same colour, so a selected row keeps it.
        if (color.isValid()) {
            option->palette.setColor(QPalette::Text, color);
            option->palette.setColor(QPalette::HighlightedText, color);
        }
    }

private:
    DatasetModel *m_model;
};

} // namespace

TCompanyListForm::TCompanyListForm(QWidget *parent)
    : TRegisterListForm(companyListCompanyTable(), QStringLiteral("CompanyListForm"),
                        QStringLiteral("Firmaer"), QStringLiteral("companyname"), parent)
{
    // Each entry gives the field, the column title and the width.
    setColumns({{"companyname", "Firmanavn", 260},
                {"phone", "Telefon", 100},
                {"telefax", "Telefax", 100},
                {"orgnumber", "org. nr.", 100},
                {"email", "Epost", 180},
                {"homepage", "Hjemmeside", 160},
                {"postalcode", "Postnr.", 60},
                {"city", "Poststed", 140}});
    // Parented to Grid, the delegate is deleted with the grid.
    Grid->setItemDelegate(new CompanyRowDelegate(model(), Grid));
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TCompanyListForm::GridTitleClick);
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image6"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TCompanyListForm::Image6Click);
    buildPopupMenu();
}

TCompanyListForm::~TCompanyListForm()
{
    if (CompanyListForm == this)
        CompanyListForm = nullptr;
}

void TCompanyListForm::buildPopupMenu()
{
    QMenu *p = PopupMenu1;
    // The four handlers are Ny, Rediger, Slett and Oppdater, in that order.
    addListEditEntries(this, p,
                       {[this] { Ny1Click(); }, [this] { Rediger1Click(); },
                        [this] { Slett1Click(); }, [this] { Oppdater1Click(); }});
    QMenu *filter = addFilterMenu(this, p, [this] { FiltrerEtter1Click(); });
    const QList<std::tuple<const char *, const char *, CompanyFilter>> filters = {
            {"Kunder1", "Kunder", CompanyFilter::Customers},
            {"Leverandorer1", "Leverandører", CompanyFilter::Vendors},
            {"Utstyrleverandorer1", "Utstyrleverandører", CompanyFilter::EquipmentVendors},
            {"Partner1", "Avtale eller partner", CompanyFilter::Partners},
            {"Svartelistet1", "Svartelistet", CompanyFilter::Blacklisted},
    };
    // Each entry replaces the whole filter with its kind's text, so the kinds never combine.
    // Writing f = f copies the structured binding, which C++17 lambdas cannot capture by name.
    for (const auto &[name, text, f] : filters)
        addEntry(filter, name, text, {}, [this, f = f] { setFilter(CompanyFilterText(f)); });
    // Ctrl+A clears the filter and shows every company again.
    addEntry(filter, "VisAlle1", "Vis alle", QKeySequence(Qt::CTRL | Qt::Key_A),
             [this] { setFilter(QString()); });
    QMenu *related = p->addMenu(QStringLiteral("Vis tilhørende"));
    addEntry(related, "Kontakter1", "Kontakter", {}, [this] { Kontakter1Click(); });
    addEntry(related, "Dokumenter1", "Dokumenter", {}, [] {
        OpenWindow(&WindowHooks::showDatasetDocuments, DatabaseModule->CompanyTable,
                   QStringLiteral("companyid"), QStringLiteral("Dokument: "),
                   QStringLiteral("companyname"));
    });
    addEntry(related, "Timeregistreringer1", "Timeregistreringer", {}, [this] {
        // Each company-bound entry tests hasRow before it reads id from the current row.
        if (hasRow())
            OpenWindow(&WindowHooks::showCompanyHours,
                       companyListCompanyTable()->fieldByName("id").asInteger());
    });
    addEntry(related, "Varetransaksjoner1", "Varetransaksjoner", {}, [this] {
        if (hasRow())
            OpenWindow(&WindowHooks::showCompanyItems,
                       companyListCompanyTable()->fieldByName("id").asInteger());
    });
    addEntry(related, "Regnskapsposteringer1", "Regnskapsposteringer", {},
             [this] { Regnskapsposteringer1Click(); });
    addEntry(related, "Tilbud1", "Tilbud", {}, [this] { Tilbud1Click(); });
    addEntry(related, "Ordrer1", "Ordrer", {}, [this] { Ordrer1Click(); });
    // Purchase orders are filtered by companyid and equipment by vendor. For example, company 42
    // gives the texts companyid=42 and vendor=42, handed to the opened window rather than set on a
    // shared table.
    addEntry(related, "Innkjop1", "Innkjøp", {}, [this] {
        if (hasRow())
            OpenWindow(&WindowHooks::showPOList,
                       QStringLiteral("companyid=") +
                               QString::number(
                                       companyListCompanyTable()->fieldByName("id").asInteger()));
    });
    addEntry(related, "Fakturaer1", "Fakturaer", {}, [this] { Fakturaer1Click(); });
    addEntry(related, "Utstyr1", "Utstyr", {}, [this] {
        if (hasRow())
            OpenWindow(&WindowHooks::showAssetList,
                       QStringLiteral("vendor=") +
                               QString::number(
                                       companyListCompanyTable()->fieldByName("id").asInteger()));
    });
    QMenu *advanced = p->addMenu(QStringLiteral("Avansert"));
    addEntry(advanced, "FormaterFirmaer1", "Formatér firmaer", {},
             [this] { FormaterFirmaer1Click(); });
    addEntry(advanced, "ImporterCordel1", "Importer frå Cordel tekstfil", {},
             [this] { ImporterCordel1Click(); });
    addEntry(p, "KopierAdresse1", "Kopier adresse til Utklippstavlen", {},
             [this] { KopierAdresse1Click(); });
}

void TCompanyListForm::formShow()
{
    // Without the data module nothing is painted, placed or opened.
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    PaintCaptionPanel(MainPanel);
    paintPanel(SortPanel, DesktopColorDetailPanel);
    RestoreWindowPlacement(this, CompanyListPlacementName, WindowModeName);
    // The company table is opened on every show, after the placement is restored. Only then is the
    // grid moved to the table's current row.
    m->TableOpen(m->CompanyTable, true, false);
    showCurrentRow();
    // Focus goes to the goto field so typing starts at once.
    GotoEdit->setFocus();
}

void TCompanyListForm::formClose()
{
    SaveWindowPlacement(this, CompanyListPlacementName, WindowModeName);
    // A company card open on a row the list's filter showed stays on it.
    SetSharedFilter(companyListCompanyTable(), QString());
}

void TCompanyListForm::GridTitleClick(int column)
{
    // A column with no field name, or a missing table, leaves the order unchanged.
    const QString field = model()->fieldName(column);
    if (Dataset *ds = companyListCompanyTable(); ds && !field.isEmpty())
        ds->setOrderFields(field);
}

void TCompanyListForm::setFilter(const QString &filter)
{
    Dataset *ds = companyListCompanyTable();
    if (!ds)
        return;
    // The wait cursor lives until the function returns, covering the filtered reopen.
    WaitCursor wait(CursorShape::SqlWait);
    // A company card open behind the list keeps its row.
    SetSharedFilter(ds, filter);
}

void TCompanyListForm::FiltrerEtter1Click()
{
    QString text;
    // The list's read right is asked before anything is typed for it (a change of user may
    // have closed the list).
    if (listRowsReadable(dataset()) &&
        Prompt::inputText(QString(), QStringLiteral("Filter på firma:"), text))
        search(text);
}

void TCompanyListForm::search(const QString &text)
{
    // An empty text is ignored rather than clearing the filter, and it is not stored either.
    if (text.isEmpty())
        return;
    setFilter(CompanySearchFilter(text));
    // Stored only after filtering; Image6Click copies it into LastInputStr for the menu panel.
    RegWriteString(QStringLiteral("LastSearchCompany"), text);
}

void TCompanyListForm::Kontakter1Click()
{
    // The contacts are shown through the company card form, which is created first if needed.
    if (hasRow())
        EnsureCompanyDataForm()->Kontakter1Click();
}

void TCompanyListForm::Ordrer1Click()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m || !hasRow())
        return;
    // Ordrer, Fakturaer, Regnskapsposteringer and Tilbud all set companyid=<id> as the shared
    // filter of their own table before opening its list. For example, company 42 opens the order
    // list filtered to companyid=42.
    SetSharedFilter(
            m->OrderTable,
            QStringLiteral("companyid=") +
                    QString::number(companyListCompanyTable()->fieldByName("id").asInteger()));
    OpenWindow(&WindowHooks::showOrderList);
}

void TCompanyListForm::Fakturaer1Click()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m || !hasRow())
        return;
    SetSharedFilter(
            m->InvoiceTable,
            QStringLiteral("companyid=") +
                    QString::number(companyListCompanyTable()->fieldByName("id").asInteger()));
    OpenWindow(&WindowHooks::showInvoiceList, false, true);
}

void TCompanyListForm::Regnskapsposteringer1Click()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m || !hasRow())
        return;
    SetSharedFilter(
            m->EntriesTable,
            QStringLiteral("companyid=") +
                    QString::number(companyListCompanyTable()->fieldByName("id").asInteger()));
    OpenWindow(&WindowHooks::showEntriesList, true);
}

void TCompanyListForm::Tilbud1Click()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m || !hasRow())
        return;
    SetSharedFilter(
            m->OfferTable,
            QStringLiteral("companyid=") +
                    QString::number(companyListCompanyTable()->fieldByName("id").asInteger()));
    OpenWindow(&WindowHooks::showOfferList);
}

void TCompanyListForm::KopierAdresse1Click()
{
    // Nothing is copied when the table has no current row.
    if (DatabaseModule && hasRow())
        QGuiApplication::clipboard()->setText(CompanyClipboardAddress(*DatabaseModule));
}

void TCompanyListForm::FormaterFirmaer1Click()
{
    // The format form is shared, so a second click reuses it and only brings it to the front.
    TCompanyFormatForm *form = EnsureCompanyFormatForm();
    form->show();
    form->raise();
}

void TCompanyListForm::ImporterCordel1Click()
{
    // Refused before a file is chosen: every line becomes a new company.
    if (!InsertAllowed(QStringLiteral("company")))
        return;
    const QString path =
            QFileDialog::getOpenFileName(this, QStringLiteral("Åpne"), QString(),
                                         QStringLiteral("Tekstfiler (*.txt);;Alle filer (*)"));
    if (!path.isEmpty())
        importCordelFile(path);
}

void TCompanyListForm::importCordelFile(const QString &path)
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    // Bound controls stay off while lines are imported and are switched back on after
    // ImportCordelFile returns.
    m->CompanyTable->disableControls();
    ImportCordelFile(*m, path, [this](const QString &line) {
        InfoLabel->setText(line);
        // Each progress line is painted while user input is excluded, so clicks and keys cannot
        // start another action in the middle of the import.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    });
    m->CompanyTable->enableControls();
    // Cleared so the last imported line does not stay on show.
    InfoLabel->clear();
}

void TCompanyListForm::openCard()
{
    ShowCompanyDataForm();
}

void TCompanyListForm::Image6Click()
{
    // The last search text is handed to the panel through LastInputStr, which command 3 reads
    // back.
    RegWriteString(QStringLiteral("LastInputStr"),
                   RegReadString(QStringLiteral("LastSearchCompany")));
    // The number BuildMenuPanel gives back goes straight to runPanelCommand.
    runPanelCommand(
            BuildMenuPanel(0, 0, QStringLiteral("Firmaer"), QStringLiteral("NESADL-112"), this));
}

void TCompanyListForm::runPanelCommand(int number)
{
    // Numbers not listed here, 0 included, do nothing.
    switch (number) {
    case 1:
        Ny1Click();
        break;
    case 2:
        Rediger1Click();
        break;
    case 3:
        // An empty text changes nothing, since search ignores it.
        search(RegReadString(QStringLiteral("LastInputStr")));
        break;
    case 4:
        Slett1Click();
        break;
    case 6:
        ShowCompanyLinks(this);
        break;
    case 9:
        close();
        break;
    case 13:
        Oppdater1Click();
        break;
    case 31:
        // The same as Vis alle: the filter is cleared.
        setFilter(QString());
        break;
    case 112:
        Kontakter1Click();
        break;
    default:
        break;
    }
}

TCompanyListForm *EnsureCompanyListForm()
{
    if (!CompanyListForm) {
        CompanyListForm = new TCompanyListForm;
        // The callback run at quit nulls the global, so a later Ensure call builds a new form.
        DeleteAtQuit(CompanyListForm, [] { CompanyListForm = nullptr; });
    }
    return CompanyListForm;
}

void ShowCompanyList()
{
    // The window is the list of its table: refused once, it does not open.
    if (!DatabaseModule || !DatabaseModule->MayReadTable(QStringLiteral("company")))
        return;
    TCompanyListForm *form = EnsureCompanyListForm();
    ShowInFront(form);
}

void ShowCompanyCardById(int id)
{
    // The card opens only when LocateRegisterRow reports the row found, so an unknown id does
    // nothing.
    if (DatabaseModule && LocateRegisterRow(DatabaseModule->CompanyTable, id))
        ShowCompanyDataForm();
}
