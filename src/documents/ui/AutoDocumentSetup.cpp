/*
 * Edits document-handling settings on four tabbed form pages, with a bottom strip that opens the
 * web folder setup. formShow fills the controls from the settings store and formClose writes them
 * back, so a control added to one must be added to the other. Two checkboxes drive the enabled
 * state of other controls through updateEnabled, and the slider drives its label through
 * updateTimerLabel. Both are also called after loading, because their signals fire only on a
 * change. Before it is saved, the pull address is passed to WebAddressRefusal, and a refused
 * address is not stored.
 */
#include "documents/ui/AutoDocumentSetup.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/WebDocuments.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/FolderPicker.h"
#include "core/ui/WindowPlacement.h"
#include "documents/ui/WebFolderSetup.h"
#include "platform/DatasetValues.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QStyle>
#include <QTabWidget>
#include <QToolButton>

namespace {

// The key under which formShow restores and formClose saves the window placement.
const QString AutoDocumentSetupPlacementName = QStringLiteral("AutoDocumentSetupForm");

// The checkbox goes in the field column with an empty label; it is created without a parent and
// addRow reparents it to the page widget.
QCheckBox *check(QFormLayout *form, const char *text, const char *name)
{
    auto *box = new QCheckBox(QString::fromUtf8(text));
    box->setObjectName(QString::fromLatin1(name));
    form->addRow(QString(), box);
    return box;
}

QLineEdit *edit(QFormLayout *form, const char *label, const char *name)
{
    auto *e = new QLineEdit;
    e->setObjectName(QString::fromLatin1(name));
    form->addRow(QString::fromUtf8(label), e);
    return e;
}

// The page widget and its form layout are made together, so rows added to the returned layout land
// on that tab.
QFormLayout *page(QTabWidget *tabs, const char *title)
{
    auto *w = new QWidget;
    auto *form = new QFormLayout(w);
    form->setContentsMargins(10, 10, 10, 10);
    tabs->addTab(w, QString::fromUtf8(title));
    return form;
}

// A number typed in the dialog, or the fallback when the text is none.
int typedNumber(const QLineEdit *e, int fallback)
{
    int n = 0;
    // When tryParseWhole reports failure, n is ignored and the fallback is returned instead.
    return DatasetValues::tryParseWhole(e->text(), &n) ? n : fallback;
}

} // namespace

TAutoDocumentSetupForm::TAutoDocumentSetupForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("AutoDocumentSetupForm"));
    setWindowTitle(QStringLiteral("Autodokument oppsett"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = AddSettingsCaption(this, layout, QStringLiteral("Innstillinger for dokument"));

    PageControl = new QTabWidget(this);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    layout->addWidget(PageControl, 1);

    // Tab order follows creation order: Bruk, Filslepp og Import, Automatisk Import, Annet.
    QFormLayout *use = page(PageControl, "Bruk");
    PictureIntervalEdit = edit(use, "Intervall for lysbildevisning:", "PictureIntervalEdit");
    FilterCharsEdit = edit(use, "Antall tegn før programmet starter å søke:", "FilterCharsEdit");
    FullScreenCheck = check(use, "Alltid åpne bilder i fullskjerm", "FullScreenCheck");
    SearchWordsCheck =
            check(use, "Søk kun på hele ord (raskt i store databaser)", "SearchWordsCheck");
    NoTypeIndexCheck = check(use, "Raskt søk etter bilder", "NoTypeIndexCheck");
    UseBrowserCheck = check(use, "Åpne lenker til dokument i nettleser", "UseBrowserCheck");
    SingleClickCheck = check(use, "Bruk enkeltklikk for å åpne dokument", "SingleClickCheck");
    AccessPanelCheck = check(use, "Vis valg for rettigheter i dokumentliste", "AccessPanelCheck");
    SortPanelCheck = check(use, "Vis valg for filtype i dokumentliste", "SortPanelCheck");
    BlobFileCheck = check(use, "Egen tabell for dokumentdata", "BlobFileCheck");

    QFormLayout *import = page(PageControl, "Filslepp og Import");
    CategoryEdit = edit(import, "Standard kategori:", "CategoryEdit");
    FilePrefixEdit = edit(import, "Prefiks i filnavn:", "FilePrefixEdit");
    TumbWidthEdit = edit(import, "Bredde:", "TumbWidthEdit");
    PictureWidthCombo = new QComboBox;
    PictureWidthCombo->setObjectName(QStringLiteral("PictureWidthCombo"));
    // Editable, so a width outside the five offered values can be typed; formClose saves
    // currentText whatever it holds.
    PictureWidthCombo->setEditable(true);
    PictureWidthCombo->addItems({"1024", "1280", "1366", "1920", "2560"});
    import->addRow(QStringLiteral("Maksimal bredde på bilde:"), PictureWidthCombo);
    InsertDataCheck = check(import, "Flytt dokument inn i databasen", "InsertDataCheck");
    DeleteFilesCheck =
            check(import, "Slett filer etter flytting til databasen", "DeleteFilesCheck");
    ShowFormCheck = check(import, "Vis dialogboks for hver fil", "ShowFormCheck");
    ConfirmOverwriteCheck = check(import, "Bekreft overskriving av fil", "ConfirmOverwriteCheck");
    IgnoreErrorCheck = check(import, "Ignorér feilmeldinger", "IgnoreErrorCheck");
    CreateTumbCheck = check(import, "Lag miniatyrbilder (tumbnails) av bilder", "CreateTumbCheck");
    PrivateEmailCheck = check(import, "Sett epost som privat", "PrivateEmailCheck");
    DatePrefixCheck = check(import, "Bruk dato som prefiks", "DatePrefixCheck");
    PicturePrefixCheck = check(import, "Prefiks kun på bilder", "PicturePrefixCheck");
    CertificateDialogCheck =
            check(import, "Vis dialogboks for sertifikat i innkjøp", "CertificateDialogCheck");
    FolderAsCategoryCheck = check(import, "Bruk mappenavn som kategori", "FolderAsCategoryCheck");
    // Keeps dependent controls in step as the user toggles; they also fire during formShow's
    // setChecked when the value changes.
    connect(DatePrefixCheck, &QCheckBox::toggled, this, [this] { updateEnabled(); });
    connect(FolderAsCategoryCheck, &QCheckBox::toggled, this, [this] { updateEnabled(); });

    QFormLayout *automatic = page(PageControl, "Automatisk Import");
    auto *folderRow = new QHBoxLayout;
    FolderEdit = new QLineEdit;
    FolderEdit->setObjectName(QStringLiteral("FolderEdit"));
    FolderButton = new QToolButton;
    FolderButton->setObjectName(QStringLiteral("FolderButton"));
    FolderButton->setText(QStringLiteral("..."));
    folderRow->addWidget(FolderEdit, 1);
    folderRow->addWidget(FolderButton);
    automatic->addRow(QStringLiteral("Importmappe:"), folderRow);
    connect(FolderButton, &QToolButton::clicked, this,
            [this] { FolderEdit->setText(SelectFolder(FolderEdit->text())); });
    MaxFilesEdit = edit(automatic, "Max antall filer:", "MaxFilesEdit");
    TimerTrack = new QSlider(Qt::Horizontal);
    TimerTrack->setObjectName(QStringLiteral("TimerTrack"));
    // Seconds, 0 to 60; formShow clamps the stored value into this range so slider and label
    // agree.
    TimerTrack->setRange(0, 60);
    automatic->addRow(new QLabel(QStringLiteral("Tidsintervall for søk i importmappe")));
    TimerLabel = new QLabel;
    TimerLabel->setObjectName(QStringLiteral("TimerLabel"));
    TimerLabel->setMinimumWidth(scaledPixels(80, this));
    auto *timerRow = new QHBoxLayout;
    timerRow->addWidget(TimerTrack, 1);
    timerRow->addWidget(TimerLabel);
    automatic->addRow(timerRow);
    // The label follows each slider move, including the setValue in formShow when it changes the
    // value.
    connect(TimerTrack, &QSlider::valueChanged, this, [this] { updateTimerLabel(); });

    QFormLayout *other = page(PageControl, "Annet");
    PullCombo = new QComboBox;
    PullCombo->setObjectName(QStringLiteral("PullCombo"));
    // Editable so an address not among the proposals can be typed.
    PullCombo->setEditable(true);
    PullCombo->setMinimumWidth(scaledPixels(360, this));
    other->addRow(QStringLiteral("Lenke til dokument (ID):"), PullCombo);

    BottomPanel = new QFrame(this);
    BottomPanel->setObjectName(QStringLiteral("BottomPanel"));
    auto *bottom = new QHBoxLayout(BottomPanel);
    WebFolderButton = new QToolButton(BottomPanel);
    WebFolderButton->setObjectName(QStringLiteral("WebFolderButton"));
    WebFolderButton->setText(QStringLiteral("WEB-MAPPER"));
    WebFolderButton->setIcon(style()->standardIcon(QStyle::SP_DirLinkIcon));
    WebFolderButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    WebFolderButton->setAutoRaise(true);
    bottom->addWidget(WebFolderButton);
    bottom->addStretch(1);
    // Opens the other setup on its own; nothing on this form is passed to it.
    connect(WebFolderButton, &QToolButton::clicked, this, [] { ShowWebfolderSetup(); });
    layout->addWidget(BottomPanel);
    resize(scaledPixels(560, this), scaledPixels(520, this));
}

void TAutoDocumentSetupForm::updateTimerLabel()
{
    // Example: 0 gives "AV", 60 gives "1 minutt", 30 gives "30 sekund".
    const int seconds = TimerTrack->value();
    TimerLabel->setText(seconds == 0 ? QStringLiteral("AV")
                                : seconds == 60
                                ? QStringLiteral("1 minutt")
                                : QString::number(seconds) + QStringLiteral(" sekund"));
}

void TAutoDocumentSetupForm::updateEnabled()
{
    // A disabled control keeps its checked state and text, and formClose still saves them.
    PicturePrefixCheck->setEnabled(DatePrefixCheck->isChecked());
    CategoryEdit->setEnabled(!FolderAsCategoryCheck->isChecked());
}

void TAutoDocumentSetupForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    paintPanel(BottomPanel, DesktopColorTopPanel);
    // Placement is restored before the fields are filled; formClose saves it last.
    RestoreWindowPlacement(this, AutoDocumentSetupPlacementName, WindowModeName);
    auto readBool = [](const char *key) { return RegReadBool(QString::fromLatin1(key)); };
    auto readText = [](const char *key) { return RegReadString(QString::fromLatin1(key)); };
    PictureIntervalEdit->setText(
            QString::number(RegReadInt(QStringLiteral("AutoDocumentPictureIntervall"))));
    FilterCharsEdit->setText(QString::number(RegReadInt(QStringLiteral("DocumentFilterChars"))));
    FullScreenCheck->setChecked(readBool("AutoDocumentOpenPictureFullScreen"));
    SearchWordsCheck->setChecked(readBool("DocumentSearchWords"));
    NoTypeIndexCheck->setChecked(readBool("AutoDocument_NoTypeIndex"));
    UseBrowserCheck->setChecked(readBool("AutoDocument_UseBrowser"));
    SingleClickCheck->setChecked(readBool("AutoDocument_UseSingleClick"));
    // These two are filled from AnyDocumentAccessShown and AnyDocumentTypeShown rather than a key,
    // while formClose writes them under AutoDocument_ShowAccessPanel and
    // AutoDocument_ShowSortPanel.
    AccessPanelCheck->setChecked(AnyDocumentAccessShown());
    SortPanelCheck->setChecked(AnyDocumentTypeShown());
    BlobFileCheck->setChecked(readBool("AutoDocument_BlobFile"));
    CategoryEdit->setText(readText("AutoDocumentCategory"));
    FilePrefixEdit->setText(readText("AutoDocumentFilePrefix"));
    TumbWidthEdit->setText(readText("AutoDocumentTumbWidth"));
    PictureWidthCombo->setEditText(readText("AutoDocumentPictureWidth"));
    InsertDataCheck->setChecked(readBool("AutoDocumentInsertData"));
    DeleteFilesCheck->setChecked(readBool("AutoDocumentDeleteFiles"));
    ShowFormCheck->setChecked(readBool("AutodocumentShowForm"));
    ConfirmOverwriteCheck->setChecked(readBool("AutoDocumentConfirmOverwrite"));
    IgnoreErrorCheck->setChecked(readBool("AutoDocument_IgnoreError"));
    CreateTumbCheck->setChecked(readBool("AutoDocumentCreateTumb"));
    PrivateEmailCheck->setChecked(readBool("AutoDocument_PrivateEmail"));
    DatePrefixCheck->setChecked(readBool("AutoDocument_UseDatePrefix"));
    PicturePrefixCheck->setChecked(readBool("AutoDocument_UsePicturePrefix"));
    CertificateDialogCheck->setChecked(readBool("AutoDocument_CertificateDialog"));
    FolderAsCategoryCheck->setChecked(readBool("UseFolderAsCategory"));
    FolderEdit->setText(readText("AutoDocumentFolder"));
    MaxFilesEdit->setText(readText("AutoDocumentMaxFiles"));
    // A stored 90 becomes 60, a negative value 0.
    TimerTrack->setValue(qBound(0, RegReadInt(QStringLiteral("AutoDocumentTimer")), 60));
    // Called directly because setValue emits valueChanged only on a change, so a stored 0 on a
    // fresh slider would leave the label empty.
    updateTimerLabel();
    PullCombo->clear();
    SizeApartFromEntries(PullCombo);
    // The proposal, if any, is offered as a list entry, while the stored address set next is what
    // the edit field shows.
    const QString proposal = ProposedPullUrl();
    if (!proposal.isEmpty())
        PullCombo->addItem(proposal);
    PullCombo->setEditText(readText("DOC_URL_PULL"));
    // Called directly for the same reason: toggled fires only when the state changes.
    updateEnabled();
}

void TAutoDocumentSetupForm::formClose()
{
    auto writeBool = [](const char *key, const QCheckBox *box) {
        RegWriteBool(QString::fromLatin1(key), box->isChecked());
    };
    auto writeText = [](const char *key, const QString &text) {
        RegWriteString(QString::fromLatin1(key), text);
    };
    RegWriteInt(QStringLiteral("AutoDocumentPictureIntervall"),
                typedNumber(PictureIntervalEdit, 10));
    RegWriteInt(QStringLiteral("DocumentFilterChars"), typedNumber(FilterCharsEdit, 0));
    writeBool("AutoDocumentOpenPictureFullScreen", FullScreenCheck);
    writeBool("DocumentSearchWords", SearchWordsCheck);
    writeBool("AutoDocument_NoTypeIndex", NoTypeIndexCheck);
    writeBool("AutoDocument_UseBrowser", UseBrowserCheck);
    writeBool("AutoDocument_UseSingleClick", SingleClickCheck);
    writeBool("AutoDocument_ShowAccessPanel", AccessPanelCheck);
    writeBool("AutoDocument_ShowSortPanel", SortPanelCheck);
    writeBool("AutoDocument_BlobFile", BlobFileCheck);
    writeText("AutoDocumentCategory", CategoryEdit->text());
    writeText("AutoDocumentFilePrefix", FilePrefixEdit->text());
    writeText("AutoDocumentTumbWidth", TumbWidthEdit->text());
    writeText("AutoDocumentPictureWidth", PictureWidthCombo->currentText());
    writeBool("AutoDocumentInsertData", InsertDataCheck);
    writeBool("AutoDocumentDeleteFiles", DeleteFilesCheck);
    writeBool("AutoDocumentShowForm", ShowFormCheck);
    writeBool("AutoDocumentConfirmOverwrite", ConfirmOverwriteCheck);
    writeBool("AutoDocument_IgnoreError", IgnoreErrorCheck);
    writeBool("AutoDocumentCreateTumb", CreateTumbCheck);
    writeBool("AutoDocument_PrivateEmail", PrivateEmailCheck);
    writeBool("AutoDocument_UseDatePrefix", DatePrefixCheck);
    writeBool("AutoDocument_UsePicturePrefix", PicturePrefixCheck);
    writeBool("AutoDocument_CertificateDialog", CertificateDialogCheck);
    writeBool("UseFolderAsCategory", FolderAsCategoryCheck);
    // Surrounding spaces are trimmed before WithFinalSlash handles the end of the path.
    writeText("AutoDocumentFolder", WithFinalSlash(FolderEdit->text().trimmed()));
    // Saved as typed, without the number check the two fields above get.
    writeText("AutoDocumentMaxFiles", MaxFilesEdit->text());
    RegWriteInt(QStringLiteral("AutoDocumentTimer"), TimerTrack->value());
    const QString pull = PullCombo->currentText().trimmed();
    const QString refusal = WebAddressRefusal(pull);
    // An empty refusal means the address is accepted; otherwise a warning shows and the previously
    // stored address stays.
    if (refusal.isEmpty())
        writeText("DOC_URL_PULL", pull);
    else
        Prompt::message(refusal, QString(), MessageKind::Warning);
    SaveWindowPlacement(this, AutoDocumentSetupPlacementName, WindowModeName);
}

void ShowAutoDocumentSetup()
{
    // A stack instance is built on each call and destroyed when the function returns, so only what
    // formClose stored carries over.
    TAutoDocumentSetupForm form;
    form.showModal();
}
