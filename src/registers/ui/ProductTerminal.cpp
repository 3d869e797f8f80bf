/*
 * Builds two windows for a handheld terminal: a settings window and an import window. The settings
 * window loads its fields from stored settings when shown and writes them all back when closed.
 * The import window hands the chosen mode to a TerminalImport member, then shows that member's
 * error list and file text. ShowProductTerminalDialog sets the shared TerminalTarget before the
 * import window shows, and every import call passes it on. Each window lives in a global pointer
 * that its Ensure function creates on demand; the pointer is cleared by the destructor or at quit.
 */
#include "registers/ui/ProductTerminal.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/FolderPicker.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/OpenerWatch.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Prompt.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QToolButton>

// Both stay null until an Ensure function builds the window, and go back to null when it is
// destroyed, so callers should reach the windows through EnsureProductTerminalForm and
// EnsureProductTerminalDialogForm.
TProductTerminalForm *ProductTerminalForm = nullptr;
TProductTerminalDialogForm *ProductTerminalDialogForm = nullptr;

namespace {

// Placement keys, one per window, used together with WindowModeName when restoring and saving
// placement.
const QString SetupPlacement = QStringLiteral("ProductTerminalForm");
const QString DialogPlacement = QStringLiteral("ProductTerminalDialogForm");

// One combo entry: the caption the user sees and the value written to settings, which is kept as
// the item's data.
struct Choice
{
    const char *caption;
    const char *stored;
};
// Separators store the character itself, for example "\t" for Tab, while LineFeeds store the
// names. The counts 4 and 3 passed to fillChoices must match these array lengths.
const Choice Separators[] = {{"Komma", ","}, {"Semikolon", ";"}, {"Tab", "\t"}, {"Blank", " "}};
const Choice LineFeeds[] = {{"CRLF", "CRLF"}, {"CR", "CR"}, {"LF", "LF"}};

// n must not exceed the array length. The stored string becomes the item data that chooseStored
// searches for and formClose reads back.
void fillChoices(QComboBox *box, const Choice *choices, int n)
{
    for (int i = 0; i < n; ++i)
        box->addItem(QString::fromUtf8(choices[i].caption), QString::fromUtf8(choices[i].stored));
}

// A stored value that matches no entry leaves the box at its first entry.
void chooseStored(QComboBox *box, const QString &stored)
{
    // findData matches on the stored value, so ";" selects index 1 ("Semikolon"), while an unknown
    // value gives -1 and falls back to index 0 ("Komma").
    const int i = box->findData(stored);
    box->setCurrentIndex(i >= 0 ? i : 0);
}

CaptionPanel *addCaption(BvWindow *w, QVBoxLayout *layout, const QString &caption)
{
    auto *panel = new CaptionPanel(w);
    panel->setObjectName(QStringLiteral("MainPanel"));
    panel->setCaption(caption);
    // Its close button closes the window itself, just like closing it from the frame.
    QToolButton *closeButton = panel->addCloseButton(QStringLiteral("Image1"));
    QObject::connect(closeButton, &QToolButton::clicked, w, &QWidget::close);
    layout->addWidget(panel);
    return panel;
}

} // namespace

// ---------------------------------------------------------------- settings window

TProductTerminalForm::TProductTerminalForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("ProductTerminalForm"));
    setWindowTitle(QStringLiteral("Oppsett Håndterminal"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainPanel = addCaption(this, layout, QStringLiteral("Oppsett Håndterminal"));
    // The settings window has no panel menu; only the import window handles menuRequested.
    MainPanel->menuButton()->hide();

    auto *form = new QFormLayout;
    const int pad = scaledPixels(16, this);
    form->setContentsMargins(pad, pad, pad, pad);
    auto *model = new QLabel(QStringLiteral("Unitech HT630"), this);
    model->setObjectName(QStringLiteral("ModelLabel"));
    form->addRow(QStringLiteral("Terminal:"), model);

    auto *folderRow = new QHBoxLayout;
    FolderEdit = new QLineEdit(this);
    FolderEdit->setObjectName(QStringLiteral("FolderEdit"));
    auto *folderButton = new QToolButton(this);
    folderButton->setObjectName(QStringLiteral("FolderButton"));
    folderButton->setText(QStringLiteral("..."));
    // The yellow shape with a red border while the folder is not there.
    FolderWarning = new QLabel(QStringLiteral("!"), this);
    FolderWarning->setObjectName(QStringLiteral("FolderWarning"));
    FolderWarning->setAlignment(Qt::AlignCenter);
    FolderWarning->setFixedSize(scaledPixels(20, this), scaledPixels(20, this));
    FolderWarning->setStyleSheet(QStringLiteral(
            "background: yellow; border: 2px solid red; border-radius: 4px; color: red;"));
    folderRow->addWidget(FolderEdit, 1);
    folderRow->addWidget(folderButton);
    folderRow->addWidget(FolderWarning);
    form->addRow(QStringLiteral("Mappe:"), folderRow);
    connect(folderButton, &QToolButton::clicked, this, [this] {
        FolderEdit->setText(SelectFolder(FolderEdit->text()));
        // Called again because picking the same folder leaves the text unchanged, and then
        // textChanged does not fire.
        updateFolderWarning();
    });
    // The warning follows every keystroke, so the user sees at once whether the typed path is an
    // existing directory.
    connect(FolderEdit, &QLineEdit::textChanged, this, [this] { updateFolderWarning(); });

    FileNameEdit = new QLineEdit(this);
    FileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
    form->addRow(QStringLiteral("Filnavn:"), FileNameEdit);
    SeparatorBox = new QComboBox(this);
    SeparatorBox->setObjectName(QStringLiteral("SeparatorBox"));
    fillChoices(SeparatorBox, Separators, 4);
    form->addRow(QStringLiteral("Feltseperator:"), SeparatorBox);
    LineFeedBox = new QComboBox(this);
    LineFeedBox->setObjectName(QStringLiteral("LineFeedBox"));
    fillChoices(LineFeedBox, LineFeeds, 3);
    form->addRow(QStringLiteral("Linjeskift:"), LineFeedBox);
    DeleteOnDone = new QCheckBox(QStringLiteral("Slett fil etter innlasting"), this);
    DeleteOnDone->setObjectName(QStringLiteral("DeleteOnDone"));
    form->addRow(DeleteOnDone);
    SaveCopy = new QCheckBox(QStringLiteral("Lag arkivkopi"), this);
    SaveCopy->setObjectName(QStringLiteral("SaveCopy"));
    form->addRow(SaveCopy);
    MergeData = new QCheckBox(QStringLiteral("Slå sammen linjer med samme nummer"), this);
    MergeData->setObjectName(QStringLiteral("MergeData"));
    form->addRow(MergeData);

    auto *programRow = new QHBoxLayout;
    ProgramEdit = new QLineEdit(this);
    ProgramEdit->setObjectName(QStringLiteral("ProgramEdit"));
    auto *programButton = new QToolButton(this);
    programButton->setObjectName(QStringLiteral("ProgramButton"));
    programButton->setText(QStringLiteral("..."));
    programRow->addWidget(ProgramEdit, 1);
    programRow->addWidget(programButton);
    form->addRow(QStringLiteral("uTransfer programfil:"), programRow);
    connect(programButton, &QToolButton::clicked, this, [this] {
        // With an empty field the dialog starts at that file name. A cancelled dialog returns an
        // empty string, which leaves the old path in place.
        const QString start = ProgramEdit->text().isEmpty() ? QStringLiteral("uTransfer.exe")
                                                            : ProgramEdit->text();
        const QString chosen = QFileDialog::getOpenFileName(
                this, QStringLiteral("Åpne"), start,
                QStringLiteral("Programfiler (*.exe);;Alle filer (*)"));
        if (!chosen.isEmpty())
            ProgramEdit->setText(chosen);
    });
    layout->addLayout(form);
    layout->addStretch(1);
    resize(scaledPixels(520, this), scaledPixels(400, this));
}

TProductTerminalForm::~TProductTerminalForm()
{
    // The global is cleared only when it points at this window, so a later Ensure call builds a
    // new one.
    if (ProductTerminalForm == this)
        ProductTerminalForm = nullptr;
}

void TProductTerminalForm::updateFolderWarning()
{
    // The warning shows for an empty path, a missing path, or a path that names a file rather than
    // a directory.
    FolderWarning->setVisible(!QFileInfo(FolderEdit->text()).isDir());
}

void TProductTerminalForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, SetupPlacement, WindowModeName);
    FolderEdit->setText(RegReadString(QStringLiteral("ProductTerminalFilePath")));
    FileNameEdit->setText(RegReadString(QStringLiteral("ProductTerminalFilename")));
    // Restored by stored value rather than by index, so reordering the choice arrays keeps old
    // settings valid.
    chooseStored(SeparatorBox, RegReadString(QStringLiteral("TerminalFileSeperator")));
    chooseStored(LineFeedBox, RegReadString(QStringLiteral("TerminalFileLineFeed")));
    DeleteOnDone->setChecked(RegReadBool(QStringLiteral("TerminalFileDeleteOnDone")));
    SaveCopy->setChecked(RegReadBool(QStringLiteral("TerminalFileSaveCopy")));
    ProgramEdit->setText(RegReadString(QStringLiteral("TerminalFileProgram")));
    MergeData->setChecked(RegReadBool(QStringLiteral("MergeTerminalData")));
    // Needed because setText with the text already present emits no textChanged, so the warning
    // would otherwise keep its old state.
    updateFolderWarning();
}

// Everything is saved as it stands, with no checks: a folder that does not exist is stored as
// typed.
void TProductTerminalForm::formClose()
{
    RegWriteString(QStringLiteral("ProductTerminalFilePath"), FolderEdit->text());
    RegWriteString(QStringLiteral("ProductTerminalFilename"), FileNameEdit->text());
    // The data value is what gets stored, for example "\t" or "CRLF", never the caption.
    RegWriteString(QStringLiteral("TerminalFileSeperator"), SeparatorBox->currentData().toString());
    RegWriteString(QStringLiteral("TerminalFileLineFeed"), LineFeedBox->currentData().toString());
    RegWriteBool(QStringLiteral("TerminalFileDeleteOnDone"), DeleteOnDone->isChecked());
    RegWriteBool(QStringLiteral("TerminalFileSaveCopy"), SaveCopy->isChecked());
    RegWriteString(QStringLiteral("TerminalFileProgram"), ProgramEdit->text());
    RegWriteBool(QStringLiteral("MergeTerminalData"), MergeData->isChecked());
    SaveWindowPlacement(this, SetupPlacement, WindowModeName);
}

// ---------------------------------------------------------------- import window

TProductTerminalDialogForm::TProductTerminalDialogForm(QWidget *parent)
    : BvWindow(parent), m_import(DatabaseModule)
{
    setObjectName(QStringLiteral("ProductTerminalDialogForm"));
    setWindowTitle(QStringLiteral("Håndterminal"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainPanel = addCaption(this, layout, QStringLiteral("Håndterminal"));
    // A command chosen from the panel menu goes through runPanelCommand.
    connect(MainPanel, &CaptionPanel::menuRequested, this, [this] {
        runPanelCommand(BuildMenuPanel(0, 0, QStringLiteral("Håndterminal"),
                                       QStringLiteral("O-116"), this));
    });

    auto *body = new QVBoxLayout;
    const int pad = scaledPixels(12, this);
    body->setContentsMargins(pad, pad, pad, pad);
    auto *top = new QHBoxLayout;
    top->addWidget(new QLabel(QStringLiteral("Data fra håndterminal:"), this));
    TM = new QComboBox(this);
    TM->setObjectName(QStringLiteral("TM"));
    top->addWidget(TM, 1);
    ReadButton = new QPushButton(QStringLiteral("Les inn"), this);
    ReadButton->setObjectName(QStringLiteral("ReadButton"));
    top->addWidget(ReadButton);
    body->addLayout(top);
    connect(ReadButton, &QPushButton::clicked, this, [this] { LesInnClick(); });

    // Collapsible panels: a checkable group box folds down to its title when unticked.
    auto collapsible = [this](QGroupBox *box) {
        box->setCheckable(true);
        connect(box, &QGroupBox::toggled, box, [box](bool open) {
            const auto children =
                    box->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly);
            for (QWidget *w : children)
                w->setVisible(open);
            // A folded box is limited to about two text lines so its title and check box stay
            // visible; unfolding removes the limit.
            box->setMaximumHeight(open ? QWIDGETSIZE_MAX : box->fontMetrics().height() * 2);
        });
    };
    ErrorPanel = new QGroupBox(QStringLiteral("Feilmeldinger"), this);
    ErrorPanel->setObjectName(QStringLiteral("ErrorPanel"));
    auto *errorLayout = new QVBoxLayout(ErrorPanel);
    ErrorList = new QListWidget(ErrorPanel);
    ErrorList->setObjectName(QStringLiteral("ErrorList"));
    errorLayout->addWidget(ErrorList);
    RerunButton = new QPushButton(QStringLiteral("Kjør feillisten på nytt"), ErrorPanel);
    RerunButton->setObjectName(QStringLiteral("RerunButton"));
    errorLayout->addWidget(RerunButton);
    collapsible(ErrorPanel);
    body->addWidget(ErrorPanel, 1);
    connect(RerunButton, &QPushButton::clicked, this, [this] { KjorFeillistenClick(); });

    FilePanel = new QGroupBox(QStringLiteral("Innhold i fil fra terminal"), this);
    FilePanel->setObjectName(QStringLiteral("FilePanel"));
    auto *fileLayout = new QVBoxLayout(FilePanel);
    Memo = new QPlainTextEdit(FilePanel);
    Memo->setObjectName(QStringLiteral("Memo"));
    // A custom menu replaces the default edit menu, so a right-click offers only "Lagre filen".
    Memo->setContextMenuPolicy(Qt::CustomContextMenu);
    fileLayout->addWidget(Memo);
    collapsible(FilePanel);
    body->addWidget(FilePanel, 1);
    body->addStretch(0);
    auto *memoMenu = new QMenu(this);
    QAction *save = memoMenu->addAction(QStringLiteral("Lagre filen"));
    save->setObjectName(QStringLiteral("LagreFilen1"));
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    // Ctrl+S works only while the memo has focus, so it does not clash with shortcuts elsewhere in
    // the window.
    save->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    Memo->addAction(save);
    connect(save, &QAction::triggered, this, [this] { LagreFilenClick(); });
    connect(Memo, &QWidget::customContextMenuRequested, this,
            [this, memoMenu](const QPoint &p) { memoMenu->popup(Memo->mapToGlobal(p)); });
    layout->addLayout(body, 1);
    // A checkable box starts ticked, so unticking here emits toggled and both panels start folded.
    ErrorPanel->setChecked(false);
    FilePanel->setChecked(false);
    resize(scaledPixels(640, this), scaledPixels(520, this));
}

TProductTerminalDialogForm::~TProductTerminalDialogForm()
{
    if (ProductTerminalDialogForm == this)
        ProductTerminalDialogForm = nullptr;
}

void TProductTerminalDialogForm::formShow()
{
    // When the stored folder is not a directory, the settings window is shown modally first; the
    // import window goes on showing afterwards either way.
    if (!QFileInfo(TerminalFolder()).isDir())
        ShowProductTerminalForm();
    TM->clear();
    // The list of modes depends on TerminalTarget, so it is rebuilt on every show, and the third
    // entry becomes the default.
    TM->addItems(TerminalModeTexts(TerminalTarget));
    TM->setCurrentIndex(2);
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, DialogPlacement, WindowModeName);
}

void TProductTerminalDialogForm::formClose()
{
    // The archive copy holds the memo text as it stands, including any edits. It is written into
    // the terminal folder under a timestamp, "_" and the stored file name. QSaveFile writes only
    // on commit, and a failed open skips the copy without any message.
    const QString folder = TerminalFolder();
    if (RegReadBool(QStringLiteral("TerminalFileSaveCopy")) && QFileInfo(folder).isDir()) {
        QSaveFile copy(QDir(folder).filePath(
                DateTimeStamp(QDateTime::currentDateTime()) + QLatin1Char('_') +
                RegReadString(QStringLiteral("ProductTerminalFilename"))));
        if (copy.open(QIODevice::WriteOnly)) {
            copy.write(Memo->toPlainText().toUtf8());
            copy.commit();
        }
    }
    SaveWindowPlacement(this, DialogPlacement, WindowModeName);
}

void TProductTerminalDialogForm::showRunState()
{
    // The memo is replaced by the import's file text, so unsaved edits are lost after each run.
    // The file panel is folded again, and the error panel opens only when the run sets
    // errorPanelOpen.
    ErrorList->clear();
    ErrorList->addItems(m_import.errorList);
    ErrorPanel->setChecked(m_import.errorPanelOpen);
    Memo->setPlainText(m_import.fileText);
    FilePanel->setChecked(false);
}

void TProductTerminalDialogForm::LesInnClick()
{
    // Cleared before the run, so only this run's outcome can open the error panel or keep the
    // window open.
    m_import.errorPanelOpen = false;
    const Result r = m_import.readIn(TerminalTarget, TM->currentIndex());
    showRunState();
    // A stock run that listed nothing has done its work.
    if (r && TerminalTarget == TerminalStock && !m_import.errorPanelOpen)
        close();
}

void TProductTerminalDialogForm::KjorFeillistenClick()
{
    m_import.errorPanelOpen = false;
    // The rerun uses the same target and the mode chosen now, just as a fresh reading would.
    m_import.rerunErrorList(TerminalTarget, TM->currentIndex());
    showRunState();
}

void TProductTerminalDialogForm::LagreFilenClick()
{
    // On failure the message names the path given by TerminalFilePath().
    if (!m_import.saveFileText(Memo->toPlainText()))
        Prompt::message(QStringLiteral("Kan ikke lagre filen ") + TerminalFilePath(), QString(),
                        MessageKind::Error);
}

void TProductTerminalDialogForm::runPanelCommand(int number)
{
    // These numbers come from the menu built under "O-116"; any other number is ignored.
    switch (number) {
    case 8:
        ShowProductTerminalForm();
        break;
    case 9:
        close();
        break;
    case 116:
        LagreFilenClick();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- openers

TProductTerminalForm *EnsureProductTerminalForm()
{
    // Created without a parent. DeleteAtQuit registers it with a callback that nulls the global,
    // so the pointer never outlives the window.
    if (!ProductTerminalForm) {
        ProductTerminalForm = new TProductTerminalForm;
        DeleteAtQuit(ProductTerminalForm, [] { ProductTerminalForm = nullptr; });
    }
    return ProductTerminalForm;
}

TProductTerminalDialogForm *EnsureProductTerminalDialogForm()
{
    if (!ProductTerminalDialogForm) {
        ProductTerminalDialogForm = new TProductTerminalDialogForm;
        DeleteAtQuit(ProductTerminalDialogForm, [] { ProductTerminalDialogForm = nullptr; });
    }
    return ProductTerminalDialogForm;
}

void ShowProductTerminalForm()
{
    // Shown modally, so the caller (formShow included) waits until the settings window closes.
    EnsureProductTerminalForm()->showModal();
}

void ShowProductTerminalDialog(int target, QWidget *opener)
{
    // Whatever is chosen in the window, a reading needs these: refused before it opens.
    if (!TerminalImport::targetAllowed(target))
        return;
    // TerminalTarget is shared state, read later by formShow, LesInnClick and KjorFeillistenClick.
    // It is set before showing so that the mode list matches the new target.
    TerminalTarget = target;
    TProductTerminalDialogForm *w = EnsureProductTerminalDialogForm();
    // A window already visible is hidden first, so it is shown again for the new target.
    if (w->isVisible())
        w->hide();
    // Stock readings pass no opener. For any other target the opener is passed along with a
    // callback that closes this window.
    WatchOpener(w, target == TerminalStock ? nullptr : opener, [w] { w->close(); });
    ShowInFront(w);
}
