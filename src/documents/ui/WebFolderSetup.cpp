/*
 * Builds and runs the modal web-folder settings window and gives the advanced window its caption
 * panel. The constructor lays out the controls and wires their signals. formShow fills the
 * controls from the stored keys, falling back to proposed values. formClose writes them back, so
 * nothing is stored while the window is open. updateEnabled ties every other input to the
 * activation checkbox. The Advanced button closes this window before the advanced one is opened.
 */
#include "documents/ui/WebFolderSetup.h"

#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/WebDocuments.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/FolderPicker.h"
#include "core/ui/WindowPlacement.h"
#include "documents/ui/WebFolderSetupAdvanced.h"
#include "platform/Prompt.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

// Both the panel's menu request and its close picture just close the window, which leaves the
// window's own close handling to store its keys. The panel is parented to the window, so the
// window owns it.
CaptionPanel *AddSettingsCaption(QWidget *window, QVBoxLayout *layout, const QString &caption)
{
    auto *panel = new CaptionPanel(window);
    panel->setObjectName(QStringLiteral("MainPanel"));
    panel->setCaption(caption);
    QObject::connect(panel, &CaptionPanel::menuRequested, window, &QWidget::close);
    QObject::connect(panel->addCloseButton(QStringLiteral("CloseImage")), &QToolButton::clicked,
                     window, &QWidget::close);
    layout->addWidget(panel);
    return panel;
}

TWebfolderForm::TWebfolderForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("WebfolderForm"));
    setWindowTitle(QStringLiteral("Oppsett WEB-mapper"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The caption panel sits at the top of the zero-margin layout, and the form below brings its
    // own 10-pixel margins.
    MainPanel = AddSettingsCaption(this, layout, QStringLiteral("Oppsett WEB-mapper"));

    auto *form = new QFormLayout;
    form->setContentsMargins(10, 10, 10, 10);
    ActiveCheck = new QCheckBox(QStringLiteral("Aktiver WEB-mappe"), this);
    ActiveCheck->setObjectName(QStringLiteral("ActiveCheck"));
    form->addRow(QString(), ActiveCheck);
    UrlEdit = new QLineEdit(this);
    UrlEdit->setObjectName(QStringLiteral("UrlEdit"));
    form->addRow(QStringLiteral("URL til dokumenter:"), UrlEdit);
    auto *folderRow = new QHBoxLayout;
    LocalEdit = new QLineEdit(this);
    LocalEdit->setObjectName(QStringLiteral("LocalEdit"));
    FolderButton = new QToolButton(this);
    FolderButton->setObjectName(QStringLiteral("FolderButton"));
    FolderButton->setText(QStringLiteral("..."));
    folderRow->addWidget(LocalEdit, 1);
    folderRow->addWidget(FolderButton);
    form->addRow(QStringLiteral("Lokal dokumentmappe:"), folderRow);
    ImagesCheck = new QCheckBox(QStringLiteral("Last bilder fra WEB"), this);
    ImagesCheck->setObjectName(QStringLiteral("ImagesCheck"));
    form->addRow(QString(), ImagesCheck);
    auto *note = new QLabel(
            QStringLiteral("Laster bilder i fra WEB-mappe, hvis de ikke finnes lokalt på disken."),
            this);
    note->setWordWrap(true);
    form->addRow(QString(), note);
    AdvancedButton = new QPushButton(QStringLiteral("Avansert ..."), this);
    AdvancedButton->setObjectName(QStringLiteral("AdvancedButton"));
    form->addRow(QString(), AdvancedButton);
    layout->addLayout(form);
    layout->addStretch(1);

    // ActiveCheck is left out of updateEnabled's list, so it stays usable to switch the other
    // inputs back on.
    connect(ActiveCheck, &QCheckBox::toggled, this, [this] { updateEnabled(); });
    // The picker starts from the current text, and whatever SelectFolder returns replaces the
    // field's text.
    connect(FolderButton, &QToolButton::clicked, this,
            [this] { LocalEdit->setText(SelectFolder(LocalEdit->text())); });
    connect(AdvancedButton, &QPushButton::clicked, this, [this] {
        close();
        // Opened once this dialog's own modal run has ended.
        QTimer::singleShot(0, [] { ShowWebfolderAdvSetup(); });
    });
    // The 520×260 design size is passed through scaledPixels with this window, so it grows with
    // the display's scaling.
    resize(scaledPixels(520, this), scaledPixels(260, this));
}

void TWebfolderForm::updateEnabled()
{
    // With the box unchecked, the address, local folder, images box, folder button and Advanced
    // button are all disabled together.
    const bool on = ActiveCheck->isChecked();
    for (QWidget *w : {static_cast<QWidget *>(UrlEdit), static_cast<QWidget *>(LocalEdit),
                       static_cast<QWidget *>(ImagesCheck), static_cast<QWidget *>(FolderButton),
                       static_cast<QWidget *>(AdvancedButton)})
        w->setEnabled(on);
}

void TWebfolderForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, QStringLiteral("WebFolderForm"), WindowModeName);
    QString url = RegReadString(QStringLiteral("DOC_URL"));
    // An empty key shows the proposed address. Since formClose writes whatever the field holds,
    // closing the window without edits stores that proposal.
    if (url.isEmpty())
        url = ProposedDocUrl();
    QString local = RegReadString(QStringLiteral("DOC_LOCAL"));
    if (local.isEmpty())
        local = ProposedDocLocal();
    UrlEdit->setText(url);
    LocalEdit->setText(local);
    // setChecked emits toggled only when the state changes, so when the stored value matches the
    // current state no signal fires.
    ActiveCheck->setChecked(RegReadBool(QStringLiteral("DOC_URL_ACTIVE")));
    ImagesCheck->setChecked(RegReadBool(QStringLiteral("DOC_URL_USEIMAGES")));
    // Called directly because the toggled signal may not have fired above.
    updateEnabled();
}

void TWebfolderForm::formClose()
{
    const QString url = UrlEdit->text().trimmed();
    // Only an address for which WebAddressRefusal gives no reason is stored. A refused one leaves
    // the previous DOC_URL in place, and the reason is shown as a warning.
    const QString refusal = WebAddressRefusal(url);
    if (refusal.isEmpty())
        RegWriteString(QStringLiteral("DOC_URL"), WithFinalSlash(url));
    else
        Prompt::message(refusal, QString(), MessageKind::Warning);
    // The local folder is written without that check, but it goes through WithFinalSlash in the
    // same way as the address.
    RegWriteString(QStringLiteral("DOC_LOCAL"), WithFinalSlash(LocalEdit->text().trimmed()));
    RegWriteBool(QStringLiteral("DOC_URL_ACTIVE"), ActiveCheck->isChecked());
    RegWriteBool(QStringLiteral("DOC_URL_USEIMAGES"), ImagesCheck->isChecked());
    SaveWindowPlacement(this, QStringLiteral("WebFolderForm"), WindowModeName);
}

void ShowWebfolderSetup()
{
    // The form lives on the stack, so it exists only for as long as showModal runs.
    TWebfolderForm form;
    form.showModal();
}
