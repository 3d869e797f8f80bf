/*
 * Shows a card for the current DocumentQuery row through Documentsource. The card holds the text,
 * owner, access checks, persons, links to other records with clear buttons, document type, file
 * data and language. Controls not bound to a field (folder label, type radios, language) are
 * refreshed from the row on each dataChanged. The buttons of this card and of the note window are
 * updated on each stateChanged. The same window owns the folder-watch timer, built at start when
 * an interval is set. Each tick runs RunAutoDocumentScan, and a save or cancel made while ScanBusy
 * closes the card; a cancel also stops the watch.
 */
#include "documents/ui/DocumentData.h"

#include "admin/ui/PersonsSelect.h"
#include "core/AccessRights.h"
#include "core/CodeSets.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/WebDocuments.h"
#include "core/ui/CardParts.h"
#include "core/ui/WindowPlacement.h"
#include "documents/DocumentData.h"
#include "documents/ImportFolder.h"
#include "documents/ui/DocumentNote.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "trade/ui/TradeCard.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>

// Set by EnsureDocumentDataForm; cleared by the destructor and at quit, so the next request builds
// a new card.
TDocumentDataForm *DocumentDataForm = nullptr;

namespace {

const QString DocumentDataPlacementName = QStringLiteral("DocumentDataForm");

Dataset *documentDataDocuments()
{
    return DatabaseModule ? DatabaseModule->DocumentQuery : nullptr;
}

// Each label is paired with the number written to countrycode. The first entry is what
// refreshFromRow shows when the row's code matches none.
const QList<std::pair<int, const char *>> Languages = {
        {578, "Norsk"}, {826, "Engelsk"}, {276, "Tysk"}, {250, "Fransk"}, {724, "Spansk"}};

// Offered in the MIME combo as proposals for document_mime.
const QStringList MimeProposals = {"application/acad",
                                   "application/doc",
                                   "application/exe",
                                   "application/pdf",
                                   "application/postscript",
                                   "application/ppt",
                                   "application/xml",
                                   "application/zip",
                                   "audio/mp3",
                                   "audio/wav",
                                   "image/bmp",
                                   "image/gif",
                                   "image/jpeg",
                                   "image/jpg",
                                   "image/png",
                                   "image/svg+xml",
                                   "image/tiff",
                                   "message/rfc822",
                                   "text/css",
                                   "text/html",
                                   "text/javascript",
                                   "text/plain"};

} // namespace

// The base card is given the shared query and its data source, both null when there is no module.
TDocumentDataForm::TDocumentDataForm(QWidget *parent)
    : TRegisterCardForm(documentDataDocuments(),
                        DatabaseModule ? DatabaseModule->Documentsource : nullptr,
                        QStringLiteral("DocumentDataForm"), QStringLiteral("Dokumentdata"), parent)
{
    buildFields();
    PopupMenu1->addSeparator();
    addMenuEntry(this, PopupMenu1, QStringLiteral("Lagredokument1"),
                 QStringLiteral("Lagre dokument"), {}, [] {});
    addMenuEntry(this, PopupMenu1, QStringLiteral("Visnotatfelt1"), QStringLiteral("Vis notatfelt"),
                 {}, [] { ShowMemoForm(); });
    watchKeys();
    AutoDocumentTimer = new QTimer(this);
    AutoDocumentTimer->setObjectName(QStringLiteral("AutoDocumentTimer"));
    // Read once: a change in the settings takes effect at the next start.
    const int seconds = RegReadInt(QStringLiteral("AutoDocumentTimer"));
    AutoDocumentTimer->setInterval(qMax(seconds, 0) * 1000);
    connect(AutoDocumentTimer, &QTimer::timeout, this, &TDocumentDataForm::AutoDocumentTimerTimer);
    if (seconds > 0)
        AutoDocumentTimer->start();
    if (DataSource *s = source()) {
        // Every change of the row's data refreshes the hand-driven controls, because they are not
        // bound to fields.
        connect(s, &DataSource::dataChanged, this, [this] { refreshFromRow(); });
        connect(s, &DataSource::stateChanged, this, [this] {
            // The note window shares the row, so its buttons follow the same state changes.
            UpdateButtons();
            if (DocumentNoteForm)
                DocumentNoteForm->UpdateButtons();
        });
    }
    resize(scaledPixels(980, this), scaledPixels(600, this));
}

TDocumentDataForm::~TDocumentDataForm()
{
    if (DocumentDataForm == this)
        DocumentDataForm = nullptr;
}

void TDocumentDataForm::buildFields()
{
    DataSource *s = source();
    TDatabaseModule *m = DatabaseModule;
    CardFieldPanel *panel = addFieldPanel();
    auto edit = [s, panel](const char *field, const char *name) {
        return cardEdit(s, QString::fromLatin1(field), QString::fromLatin1(name), panel);
    };
    // A check writes the first string when checked and the second when cleared.
    auto check = [s, panel](const char *field, const char *text, const char *name, const char *on,
                            const char *off) {
        auto *box = new DbCheckBox(QString::fromUtf8(text), panel);
        box->setObjectName(QString::fromLatin1(name));
        box->setValues(QString::fromLatin1(on), QString::fromLatin1(off));
        box->setField(s, QString::fromLatin1(field));
        return box;
    };
    panel->addField(0, QStringLiteral("Tekst:"), edit("subject", "SubjectEdit"));
    panel->addField(0, QStringLiteral("Kategori:"), edit("category", "CategoryEdit"));
    panel->addField(0, QStringLiteral("Eier:"),
                    cardLookup(s, QStringLiteral("user"), m ? m->UserQS : nullptr,
                               QStringLiteral("initials;realname"), 15,
                               QStringLiteral("OwnerCombo"), panel));
    // Checked writes "5" to rwx_all, cleared writes "0".
    panel->addField(0, QString(),
                    check("rwx_all", "Offentlig publisert", "PublishedCheck", "5", "0"));
    // Inverted: checked writes "0" to rwx_group, cleared writes "7".
    panel->addField(0, QString(), check("rwx_group", "Privat", "PrivateCheck", "0", "7"));
    QToolButton *persons =
            cardPickButton(QStringLiteral("PersonsButton"), QStringLiteral("Velg personer"), panel);
    connect(persons, &QToolButton::clicked, this, [this] {
        // Persons are picked only when there is a row or an edit in progress, so a click on an
        // empty card does nothing.
        if (hasRow() || dataset()->isEditing())
            SelectPersons(dataset());
    });
    panel->addField(0, QStringLiteral("Personer:"), edit("persons", "PersonsEdit"), {persons});

    // The links, each with its "X" that clears it.
    struct Link
    {
        const char *label;
        const char *field;
        Dataset *list;
        const char *listFields;
        int column;
        // The parts of the document's own project, from a list of the card's own.
        bool projectParts = false;
    };
    // The links whose lists are the card's own.
    struct OwnLink
    {
        const char *label;
        const char *field;
        const char *table;
        const char *sql;
        const char *listFields;
        int column;
    };
    // Placed in this order, mostly in column 1. The lists are shared module queries, which are
    // null without a module. Combo names are the field plus "Combo", as in "companyidCombo".
    const QList<Link> links = {
            {"Firma:", "companyid", m ? m->CompanyQS : nullptr, "companyname", 1},
            {"Kontakt:", "userid", m ? m->ContactQS : nullptr, "realname", 1},
            {"Prosjekt:", "projectid", m ? m->ProjectQS : nullptr, "projectnumber;projectname", 1},
            {"System:", "systemid", nullptr, "systemnumber;systemname", 1, true},
            {"Utstyr:", "assetid", m ? m->AssetQS : nullptr, "assetnumber;assetname", 1},
            {"Tilbud:", "offerid", m ? m->OfferQS : nullptr, "ordernumber", 1},
            {"Ordre:", "orderid", m ? m->OrderQS : nullptr, "ordernumber", 1},
            {"Innkjøp:", "poid", m ? m->PoQS : nullptr, "ordernumber", 1},
            {"Faktura:", "invoiceid", m ? m->InvoiceQS : nullptr, "ordernumber", 1}};
    // Built on the card's own SQL. News and banner go to column 1, and deviations to column 2,
    // showing id and subject.
    const QList<OwnLink> ownLinks = {
            {"Nyhet:", "newsid", "news",
             "SELECT `id`, `header` FROM `news` ORDER BY `newsdate` DESC, `id` DESC", "header", 1},
            {"WEB", "bannerid", "banner",
             "SELECT `id`, `object_name` FROM `banner` ORDER BY `object_name`, `id`", "object_name",
             1},
            {"Avvik:", "otherid", "deviations",
             "SELECT `id`, `subject` FROM `deviations` ORDER BY `id` DESC", "id;subject", 2}};
    // The clear button, named after the field plus "Clear", writes 0 rather than null to the link,
    // putting the row into edit first. An inactive dataset or a refused edit leaves the row
    // unchanged.
    auto withClear = [this, panel](int column, const char *label, const QString &field,
                                   QWidget *control) {
        QToolButton *clear = cardClearButton(field + QStringLiteral("Clear"), panel);
        connect(clear, &QToolButton::clicked, this, [this, field] {
            Dataset *ds = dataset();
            if (!ds || !ds->isActive() || (!ds->isEditing() && !ds->edit()))
                return;
            ds->fieldByName(field).setAsInteger(0);
        });
        panel->addField(column, QString::fromUtf8(label), control, {clear});
    };
    // The job link comes first in column 1, before the shared-list links.
    withClear(1, "Jobb:", QStringLiteral("jobid"),
              cardOwnLookup(s, QStringLiteral("jobid"), QStringLiteral("jobs"),
                            QStringLiteral("SELECT `id`, `job`, `subject` FROM `jobs` ORDER BY "
                                           "`job`, `id`"),
                            QStringLiteral("job;subject"), 15, QStringLiteral("jobidCombo"),
                            panel));
    for (const Link &l : links) {
        const QString field = QString::fromLatin1(l.field);
        QWidget *control = nullptr;
        if (l.projectParts)
            control = cardPartLookup(s, field, QStringLiteral("projectid"),
                                     QString::fromLatin1(l.listFields), 15,
                                     field + QStringLiteral("Combo"), panel);
        else
            control = cardLookup(s, field, l.list, QString::fromLatin1(l.listFields), 15,
                                 field + QStringLiteral("Combo"), panel);
        // Each link gets its label, control and clear button as one row of its column.
        withClear(l.column, l.label, field, control);
        // The product stands after the project part, as the links are read.
        if (field == QLatin1String("systemid"))
            withClear(
                    1, "Produkt:", QStringLiteral("productid"),
                    cardSearchLookup(s, QStringLiteral("productid"), QStringLiteral("product"),
                                     {QStringLiteral("productcode"), QStringLiteral("producttext")},
                                     {QStringLiteral("productcode"), QStringLiteral("producttext")},
                                     QStringLiteral("`productcode`"),
                                     QStringLiteral("productidCombo"), panel));
    }
    for (const OwnLink &l : ownLinks) {
        const QString field = QString::fromLatin1(l.field);
        withClear(l.column, l.label, field,
                  cardOwnLookup(s, field, QString::fromLatin1(l.table), QString::fromLatin1(l.sql),
                                QString::fromLatin1(l.listFields), 15,
                                field + QStringLiteral("Combo"), panel));
    }
    // The calendar grows by years of entries: searched, as the products are.
    withClear(2, "Kalender:", QStringLiteral("calendarid"),
              cardSearchLookup(s, QStringLiteral("calendarid"), QStringLiteral("calendar"),
                               {QStringLiteral("time_from"), QStringLiteral("subject")},
                               {QStringLiteral("subject")},
                               QStringLiteral("`time_from` DESC, `id` DESC"),
                               QStringLiteral("calendaridCombo"), panel));

    // The type and the file.
    auto *typeBox = new QFrame(panel);
    typeBox->setObjectName(QStringLiteral("TypeRadioGroup"));
    auto *typeLayout = new QGridLayout(typeBox);
    typeLayout->setContentsMargins(0, 0, 0, 0);
    // Each radio's id is its DocumentTypeCode, laid out two per row: the fifth entry (n = 4) goes
    // to row 2, column 0.
    TypeGroup = new QButtonGroup(this);
    int n = 0;
    for (const CodeEntry &e : DocumentTypeCode::entries()) {
        auto *radio = new QRadioButton(e.caption, typeBox);
        TypeGroup->addButton(radio, e.code);
        typeLayout->addWidget(radio, n / 2, n % 2);
        ++n;
    }
    // idClicked fires on clicks only, so refreshFromRow's setChecked does not write the type back
    // into the row.
    connect(TypeGroup, &QButtonGroup::idClicked, this, [this](int code) {
        Dataset *ds = dataset();
        if (!ds || !ds->isActive() || (!ds->isEditing() && !ds->edit()))
            return;
        ds->fieldByName(QStringLiteral("document_type")).setAsInteger(code);
    });
    panel->addField(2, QStringLiteral("Dokumenttype:"), typeBox, {}, 4);
    panel->addField(2, QString(),
                    check("dataincluded", "Data i databasen", "DataIncludedCheck", "1", "0"));
    panel->addField(2, QStringLiteral("MIME:"),
                    cardCombo(s, QStringLiteral("document_mime"), MimeProposals, true,
                              QStringLiteral("MimeCombo"), panel));
    panel->addField(2, QStringLiteral("Filinfo / Revisjon:"), edit("document_info", "InfoEdit"));
    panel->addField(2, QStringLiteral("Størrelse:"), edit("document_size", "SizeEdit"));
    panel->addField(2, QStringLiteral("Lastet:"), edit("regnumber", "CountEdit"));
    // FolderEdit and its label are kept because refreshFromRow turns them into a password field
    // when the data is in the database.
    FolderEdit = edit("document_path", "FolderEdit");
    LabelFolder = panel->addField(2, QStringLiteral("Mappe:"), FolderEdit);
    LabelFolder->setObjectName(QStringLiteral("LabelFolder"));
    NameEdit = edit("document_name", "NameEdit");
    QToolButton *load =
            cardPickButton(QStringLiteral("LoadButton"), QStringLiteral("Hent fil"), panel);
    connect(load, &QToolButton::clicked, this, &TDocumentDataForm::LoadButtonClick);
    QToolButton *save = cardTextButton(QStringLiteral("SaveFileButton"), QStringLiteral("S"),
                                       QStringLiteral("Lagre til disk"), panel);
    connect(save, &QToolButton::clicked, this, &TDocumentDataForm::SaveButtonClick);
    panel->addField(2, QStringLiteral("Filnavn:"), NameEdit, {load, save});
    panel->addField(2, QStringLiteral("Spesifikk dokumenttype:"), edit("object_tag", "DetailEdit"));
    panel->addField(2, QStringLiteral("Endret:"), edit("updated", "UpdatedEdit"));
    panel->addField(2, QStringLiteral("Opprettet:"),
                    cardDateEdit(s, QStringLiteral("document_created"),
                                 QStringLiteral("CreatedEdit"), panel));
    LanguageCombo = new QComboBox(panel);
    LanguageCombo->setObjectName(QStringLiteral("LanguageCombo"));
    for (const auto &[code, text] : Languages)
        LanguageCombo->addItem(QString::fromUtf8(text), code);
    // activated fires only on the user's choice, so refreshFromRow's setCurrentIndex writes
    // nothing to countrycode.
    connect(LanguageCombo, qOverload<int>(&QComboBox::activated), this, [this](int index) {
        Dataset *ds = dataset();
        if (!ds || !ds->isActive() || (!ds->isEditing() && !ds->edit()))
            return;
        ds->fieldByName(QStringLiteral("countrycode"))
                .setAsInteger(LanguageCombo->itemData(index).toInt());
    });
    panel->addField(2, QStringLiteral("Språk:"), LanguageCombo);
    panel->finish();
}

void TDocumentDataForm::refreshFromRow()
{
    Dataset *ds = dataset();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    // Only exactly "1" counts as data in the database here.
    const bool included =
            ds->fieldByName(QStringLiteral("dataincluded")).asString() == QLatin1String("1");
    LabelFolder->setText(included ? QStringLiteral("Passord:") : QStringLiteral("Mappe:"));
    FolderEdit->setEchoMode(included ? QLineEdit::Password : QLineEdit::Normal);
    const int type = ds->fieldByName(QStringLiteral("document_type")).value().toInt();
    // A type with no radio leaves the radio checked before it as it was.
    if (QAbstractButton *b = TypeGroup->button(type))
        b->setChecked(true);
    const int code = ds->fieldByName(QStringLiteral("countrycode")).value().toInt();
    const int index = LanguageCombo->findData(code);
    // A code missing from the list shows the first entry without writing it to the row.
    LanguageCombo->setCurrentIndex(index < 0 ? 0 : index);
    MainPanel->setCaption(QStringLiteral("Dokument ID: ") +
                          ds->fieldByName(QStringLiteral("id")).asString());
}

void TDocumentDataForm::formShow()
{
    // The projects and deviations are the card's look-ups: a user who may not read them
    // finds them empty, without a box each time a document opens.
    if (TDatabaseModule *m = DatabaseModule) {
        // The project table is opened at every show when it may be read; the deviation table only
        // when it is not already active.
        if (HasReadRight(QStringLiteral("project")))
            m->TableOpen(m->ProjectTable, true, false);
        if (!m->DeviationTable->isActive() && HasReadRight(QStringLiteral("deviations")))
            m->TableOpen(m->DeviationTable, true, false);
    }
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, DocumentDataPlacementName, WindowModeName);
    // The row is read at each show, then the buttons are updated to the dataset's state.
    refreshFromRow();
    UpdateButtons();
}

void TDocumentDataForm::formClose()
{
    SaveWindowPlacement(this, DocumentDataPlacementName, WindowModeName);
}

void TDocumentDataForm::Lagre1Click()
{
    TRegisterCardForm::Lagre1Click();
    // A card shown by the folder scan closes after its save; outside a scan it stays open.
    if (ScanBusy)
        close();
}

void TDocumentDataForm::Avbryt1Click()
{
    TRegisterCardForm::Avbryt1Click();
    // A cancel while the scan shows its card stops the watch until the next start (or the
    // user's own scan). A cancelled new row outside a scan leaves the watch alone.
    if (ScanBusy) {
        AutoDocumentTimer->stop();
        ScanStopRequested = true;
        close();
    }
}

void TDocumentDataForm::AutoDocumentTimerTimer()
{
    // Only a missing folder or a refused scan stop the timer; other results keep it ticking.
    const ScanResult scan = RunAutoDocumentScan();
    if (scan == ScanResult::FolderMissing || scan == ScanResult::Refused)
        AutoDocumentTimer->stop();
}

void TDocumentDataForm::LoadButtonClick()
{
    Dataset *ds = dataset();
    if (!ds || !ds->isActive())
        return;
    // Here any value other than "0" or empty counts as stored in the database, and the dialog then
    // starts in the user's documents folder.
    const bool included =
            ds->fieldByName(QStringLiteral("dataincluded")).asString() != QLatin1String("0") &&
            !ds->fieldByName(QStringLiteral("dataincluded")).asString().isEmpty();
    const QString stored = ds->fieldByName(QStringLiteral("document_path")).asString();
    QString folder = included ? UserDocumentsFolder() : LocalFolderForUrl(stored);
    // A file kept where it lies names its folder itself; a new row starts among the user's
    // documents rather than at the root.
    if (folder.isEmpty())
        folder = stored.startsWith(QLatin1Char('/')) ? stored : UserDocumentsFolder();
    // The dialog starts on the row's file, such as "Dokumenter/tegning.pdf", or on the folder
    // alone when the name is empty.
    const QString start =
            folder + QLatin1Char('/') + ds->fieldByName(QStringLiteral("document_name")).asString();
    const QString path = chooseForCardRow(
            ds, [this, &start] { return QFileDialog::getOpenFileName(this, QString(), start); });
    // A cancelled dialog returns an empty path, and nothing is loaded.
    if (!path.isEmpty())
        loadFile(path);
}

void TDocumentDataForm::loadFile(const QString &path)
{
    Dataset *ds = dataset();
    if (!ds || !ds->isActive())
        return;
    // The file's contents are stored in the row only when dataincluded is exactly "1".
    const bool store =
            ds->fieldByName(QStringLiteral("dataincluded")).asString() == QLatin1String("1");
    FillDocumentFromFile(path, store, false);
}

void TDocumentDataForm::SaveButtonClick()
{
    SaveCurrentDocumentToDisk(this);
}

TDocumentDataForm *EnsureDocumentDataForm()
{
    if (!DocumentDataForm) {
        DocumentDataForm = new TDocumentDataForm;
        // When the application quits the card is deleted and the pointer cleared.
        DeleteAtQuit(DocumentDataForm, [] { DocumentDataForm = nullptr; });
    }
    return DocumentDataForm;
}

void StartDocumentFolderWatch()
{
    // The watch is the card's timer: without one set up, the card is built when it is first
    // asked for, not at every start before the main window is painted.
    if (RegReadInt(QStringLiteral("AutoDocumentTimer")) > 0)
        EnsureDocumentDataForm();
}

void ScanDocumentFolderNow()
{
    // A stop left by a cancelled scan card is cleared before scanning at once; a stopped timer is
    // not restarted here.
    ScanStopRequested = false;
    EnsureDocumentDataForm()->AutoDocumentTimerTimer();
}

void ShowDocumentCard(bool modal)
{
    TDocumentDataForm *f = EnsureDocumentDataForm();
    if (modal) {
        // A card already shown non-modally is closed first, so it can be run modally.
        if (f->isVisible())
            f->close();
        f->showModal();
    } else {
        f->showCard();
    }
}

void SaveCurrentDocumentToDisk(QWidget *owner)
{
    Dataset *ds = documentDataDocuments();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    // Only a row that keeps its data in the database ("1") has anything to save; otherwise nothing
    // happens.
    if (ds->fieldByName(QStringLiteral("dataincluded")).asString() != QLatin1String("1"))
        return;
    const int id = ds->fieldByName(QStringLiteral("id")).asInteger();
    // The proposed name is built from the row's document name and id, inside the user's documents
    // folder.
    const QString name =
            DocumentFileName(ds->fieldByName(QStringLiteral("document_name")).asString(), id);
    const QString path = QFileDialog::getSaveFileName(
            owner, QString(), UserDocumentsFolder() + QLatin1Char('/') + name);
    // A cancelled dialog shows nothing; a failed save shows a message naming the path.
    if (!path.isEmpty() && !SaveDocumentDataAs(path))
        Prompt::message(QStringLiteral("Kan ikke lagre dokumentet til ") + path + QLatin1Char('.'));
}
