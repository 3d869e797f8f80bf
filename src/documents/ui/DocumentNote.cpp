/*
 * Edits, prints and opens the text of the row currently held by DatabaseModule's DocumentQuery.
 * TDocumentNoteForm binds its data-aware controls to the DataSource returned by source(), so the
 * subject, date, author, private flag and body all read and write that one row. The caption
 * panel's save and cancel buttons post or cancel the dataset, and closing the form posts any
 * pending edit. The note's menu opens TDocumentNotePrintForm modally; it sets the shared print
 * globals for one job and restores the translation setting afterwards. Each window is created on
 * first use, kept in a file-level pointer, and that pointer is cleared by DeleteAtQuit or by the
 * destructor.
 */
#include "documents/ui/DocumentNote.h"

#include "core/DataUnit.h"
#include "core/DatasetRights.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/Docking.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/WindowPlacement.h"
#include "documents/ui/DocumentData.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/ui/DbControls.h"
#include "printing/PrintEngine.h"
#include "printing/PrintRegisters.h"
#include "printing/ui/PrinterFrame.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

// The one shared note window. EnsureDocumentNoteForm fills this pointer. The destructor clears it
// only while it still points at the instance being destroyed.
TDocumentNoteForm *DocumentNoteForm = nullptr;

namespace {

// Returns null until DatabaseModule exists, and every caller checks the result before using it.
Dataset *documentNoteDocuments()
{
    return DatabaseModule ? DatabaseModule->DocumentQuery : nullptr;
}

DataSource *source()
{
    return DatabaseModule ? DatabaseModule->Documentsource : nullptr;
}

// Returns an empty string when there is no dataset, when it is closed, or when it has no rows. The
// caption then reads "Notat " with no number, and formClose stores 0 in LastMemoId because toInt
// fails.
QString currentId()
{
    Dataset *ds = documentNoteDocuments();
    return ds && ds->isActive() && !ds->isEmpty() ? ds->fieldByName(QStringLiteral("id")).asString()
                                                  : QString();
}

// File-local windows for printing and for the plain memo, created on demand by
// ShowDocumentNotePrint and ShowMemoForm.
TDocumentNotePrintForm *NotePrintForm = nullptr;
TMemoForm *MemoForm = nullptr;

} // namespace

TDocumentNoteForm::TDocumentNoteForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("DocumentNoteForm"));
    setWindowTitle(QStringLiteral("Notat"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = new CardCaption(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(QStringLiteral("Notat"));
    BackButton = MainPanel->menuButton();
    BackButton->setObjectName(QStringLiteral("BackButton"));
    // BackButton is the panel's own menu button, and its menuRequested signal opens the menu
    // through BackButtonClick.
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TDocumentNoteForm::BackButtonClick);
    connect(MainPanel->saveButton(), &QToolButton::clicked, this,
            &TDocumentNoteForm::SaveButtonClick);
    connect(MainPanel->cancelButton(), &QToolButton::clicked, this,
            &TDocumentNoteForm::CancelButtonClick);
    // Double-clicking the caption docks the form on the right and hides the back button. formClose
    // shows the button again.
    connect(MainPanel, &CaptionPanel::doubleClicked, this, [this] {
        BackButton->hide();
        DockIntoMainWindow(this, DockSite::Right);
    });
    layout->addWidget(MainPanel);

    auto *head = new QWidget(this);
    auto *grid = new QGridLayout(head);
    // Every editor binds to this same source, so all of them show and change one document row. The
    // source is null when DatabaseModule is missing.
    DataSource *s = source();
    auto *subject = new DbEdit(s, QStringLiteral("subject"), head);
    subject->setObjectName(QStringLiteral("SubjectEdit"));
    auto *date = new DbDateEdit(head);
    date->setObjectName(QStringLiteral("DateEdit"));
    date->setField(s, QStringLiteral("document_created"));
    auto *author = new DbLookupCombo(head);
    author->setObjectName(QStringLiteral("AuthorCombo"));
    // The author list comes from UserQS keyed by "id", shows the initials;realname fields, and
    // writes the chosen key into the row's "user" field.
    author->setList(DatabaseModule ? DatabaseModule->UserQS : nullptr, QStringLiteral("id"),
                    QStringLiteral("initials;realname"));
    author->setField(s, QStringLiteral("user"));
    auto *priv = new DbCheckBox(QStringLiteral("Privat"), head);
    priv->setObjectName(QStringLiteral("PrivateCheck"));
    // The private flag is stored in rwx_group, as "0" when checked and "7" when not. The order
    // matches valueCheck in the news card, which passes its on value first.
    priv->setValues(QStringLiteral("0"), QStringLiteral("7"));
    priv->setField(s, QStringLiteral("rwx_group"));
    grid->addWidget(subject, 0, 0, 1, 4);
    grid->addWidget(new QLabel(QStringLiteral("Dato:"), head), 1, 0);
    grid->addWidget(date, 1, 1);
    grid->addWidget(new QLabel(QStringLiteral("Forfatter:"), head), 1, 2);
    grid->addWidget(author, 1, 3);
    grid->addWidget(priv, 2, 0, 1, 2);
    layout->addWidget(head);
    // The memo gets stretch factor 1, so it takes all the extra height while the caption and
    // header rows keep their size.
    Memo = new DbMemo(s, QStringLiteral("object_text"), this);
    Memo->setObjectName(QStringLiteral("Memo"));
    layout->addWidget(Memo, 1);
    // The database module can retitle this form through DocumentNoteCaptionChange.
    if (DatabaseModule)
        connect(DatabaseModule, &TDatabaseModule::DocumentNoteCaptionChange, this,
                &TDocumentNoteForm::setCaptionId);
    // The starting size is 520×480, scaled for the display. The placement restored in formShow may
    // replace it.
    resize(scaledPixels(520, this), scaledPixels(480, this));
}

TDocumentNoteForm::~TDocumentNoteForm()
{
    if (DocumentNoteForm == this)
        DocumentNoteForm = nullptr;
}

void TDocumentNoteForm::setCaptionId(const QString &caption)
{
    MainPanel->setCaption(caption);
}

// The save and cancel buttons are shown only while the dataset is editing.
void TDocumentNoteForm::UpdateButtons()
{
    Dataset *ds = documentNoteDocuments();
    MainPanel->showEditButtons(ds && ds->isEditing());
}

void TDocumentNoteForm::SaveButtonClick()
{
    Dataset *ds = documentNoteDocuments();
    // The caption is refreshed only after post succeeds, so a newly inserted note shows its id
    // once it is stored. A failed post leaves both the caption and the edit state unchanged.
    if (ds && ds->isEditing() && ds->post())
        setCaptionId(QStringLiteral("Notat ") + currentId());
}

void TDocumentNoteForm::CancelButtonClick()
{
    Dataset *ds = documentNoteDocuments();
    if (!ds || !ds->isEditing())
        return;
    // The state is read before cancel(), because cancel() leaves insert mode. Cancelling an insert
    // closes the form, while cancelling an edit keeps it open.
    const bool inserting = ds->state() == Dataset::State::Insert;
    ds->cancel();
    if (inserting)
        close();
}

void TDocumentNoteForm::BackButtonClick()
{
    // The menu returns the chosen item number: 6 opens the document card, 7 the print dialog and 9
    // closes the form. Any other result, including a dismissed menu, does nothing.
    switch (BuildMenuPanel(0, 0, QStringLiteral("Notat ") + currentId(), QStringLiteral("LP"),
                           this)) {
    case 6: // the links
        ShowDocumentCard(false);
        break;
    case 7:
        ShowDocumentNotePrint();
        break;
    case 9:
        close();
        break;
    default:
        break;
    }
}

void TDocumentNoteForm::formShow()
{
    // The user lookup is opened before the author combo needs to show initials.
    if (DatabaseModule)
        OpenLookupList(*DatabaseModule, DatabaseModule->UserTable);
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, QStringLiteral("DocumentNoteForm"), WindowModeName);
    // The caption carries the row id, so id 42 gives "Notat 42".
    setCaptionId(QStringLiteral("Notat ") + currentId());
    UpdateButtons();
}

void TDocumentNoteForm::formClose()
{
    // Closing saves; there is no question.
    Dataset *ds = documentNoteDocuments();
    if (ds && ds->isEditing())
        ds->post();
    // Records the row being left, or 0 when there was none.
    LastMemoId = currentId().toInt();
    BackButton->show();
    // The placement is saved under the same key that formShow restores from.
    SaveWindowPlacement(this, QStringLiteral("DocumentNoteForm"), WindowModeName);
}

// Creates the form lazily. The DeleteAtQuit callback clears the global, so a later call never sees
// a deleted window.
TDocumentNoteForm *EnsureDocumentNoteForm()
{
    if (!DocumentNoteForm) {
        DocumentNoteForm = new TDocumentNoteForm;
        DeleteAtQuit(DocumentNoteForm, [] { DocumentNoteForm = nullptr; });
    }
    return DocumentNoteForm;
}

void ShowDocumentNote()
{
    EnsureDocumentNoteForm()->showCard();
}

// ---------------------------------------------------------------- note print

TDocumentNotePrintForm::TDocumentNotePrintForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("DocumentNotePrintForm"));
    setWindowTitle(QStringLiteral("Utskrift av notat"));
    // The print form is built on a closable frame whose body holds every control below.
    const ClosableFrame frame = buildClosableFrame(this, 4, QStringLiteral("Utskrift av notat"));
    auto *layout = new QVBoxLayout(frame.body);
    layout->addWidget(new QLabel(QStringLiteral("Skriv ut som:"), frame.body));
    AsNote = new QRadioButton(QStringLiteral("Notat"), frame.body);
    AsNote->setObjectName(QStringLiteral("AsNote"));
    AsNote->setChecked(true);
    AsLetter = new QRadioButton(QStringLiteral("Brev"), frame.body);
    AsLetter->setObjectName(QStringLiteral("AsLetter"));
    layout->addWidget(AsNote);
    layout->addWidget(AsLetter);
    GreetingCheck = new QCheckBox(QStringLiteral("Legg til hilsen under tekst"), frame.body);
    GreetingCheck->setObjectName(QStringLiteral("GreetingCheck"));
    // The greeting option appears only while "Brev" is chosen, because the toggled signal drives
    // setVisible directly.
    GreetingCheck->hide();
    connect(AsLetter, &QRadioButton::toggled, GreetingCheck, &QWidget::setVisible);
    layout->addWidget(GreetingCheck);
    TranslateCheck = new QCheckBox(QStringLiteral("Bruk språkoversetting"), frame.body);
    TranslateCheck->setObjectName(QStringLiteral("TranslateCheck"));
    layout->addWidget(TranslateCheck);
    PrinterFrame = new TPrinterFrame(frame.body);
    layout->addWidget(PrinterFrame);
    auto *print = new QPushButton(QStringLiteral("Skriv ut"), frame.body);
    print->setObjectName(QStringLiteral("PrintButton"));
    connect(print, &QPushButton::clicked, this, &TDocumentNotePrintForm::PrintButtonClick);
    layout->addWidget(print);
}

void TDocumentNotePrintForm::formShow()
{
    PaintCaptionPanel(findChild<CaptionPanel *>());
}

void TDocumentNotePrintForm::PrintButtonClick()
{
    Dataset *ds = documentNoteDocuments();
    if (!ds || !ds->isActive())
        return;
    // Pending edits are posted first, so the printout shows the text the user sees.
    if (ds->isEditing())
        ds->post();
    // The saved UseTranselate value is kept and restored after the job. The check box therefore
    // affects only this one print, not the stored preference.
    const bool kept = RegReadBool(QStringLiteral("UseTranselate"));
    RegWriteBool(QStringLiteral("UseTranselate"), TranslateCheck->isChecked());
    // The print engine reads these globals during RunPrintJob, so they must be set before it runs.
    // A note never gets a greeting, even if the box was left checked earlier under "Brev".
    PrintTitle = ds->fieldByName(QStringLiteral("subject")).asString();
    NoteAsLetter = AsLetter->isChecked();
    NoteWithGreeting = NoteAsLetter && GreetingCheck->isChecked();
    PrintLayoutProc = PrintDocumentNote;
    RunPrintJob();
    RegWriteBool(QStringLiteral("UseTranselate"), kept);
    close();
}

// The same form instance is reused, so the choices made last time remain on the next print.
void ShowDocumentNotePrint()
{
    if (!NotePrintForm) {
        NotePrintForm = new TDocumentNotePrintForm;
        DeleteAtQuit(NotePrintForm, [] { NotePrintForm = nullptr; });
    }
    NotePrintForm->showModal();
}

// ---------------------------------------------------------------- text window

TMemoForm::TMemoForm(QWidget *parent)
    : TTradeMemoWindow(QStringLiteral("MemoForm"), QStringLiteral("Notat til dukument"), source(),
                       parent)
{ }

// The plain memo window is created on first use and bound to the document source.
void ShowMemoForm()
{
    if (!MemoForm) {
        MemoForm = new TMemoForm;
        DeleteAtQuit(MemoForm, [] { MemoForm = nullptr; });
    }
    MemoForm->showCard();
}
