/*
 * Builds the window that exports the contact list as vCard 3.0 or Opera Hotlist and imports vCard
 * files. The combo index picks the format, 0 for vCard and 1 for Opera. Both handlers check the
 * access rule first and ask for a file unless a path is given. They then disable the window and
 * run ExportVCard, ExportOperaHotlist or ImportVCard with step() as the progress callback, which
 * moves the bar and puts the current entry's name in the title. Placement is restored on show and
 * saved on close under one fixed key, and one instance lives in ContactImportExportForm.
 */
#include "registers/ui/ContactImportExport.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Prompt.h"
#include "registers/ContactImportExport.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

TContactImportExportForm *ContactImportExportForm = nullptr;

namespace {

// Settings key under which formShow restores this window's placement and formClose saves it.
const QString ContactImportExportPlacementName = QStringLiteral("ContactImportExportForm");
const QString Caption = QStringLiteral("Eksporter og Importer Kontakter");
const QString VCardFilter = QStringLiteral("VCARD (*.vcf);;Alle filer (*)");

} // namespace

TContactImportExportForm::TContactImportExportForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("ContactImportExportForm"));
    setWindowTitle(Caption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(Caption);
    // This window offers no menu, only the close button added next.
    MainPanel->menuButton()->hide();
    QToolButton *closeButton = MainPanel->addCloseButton(QStringLiteral("Image1"));
    connect(closeButton, &QToolButton::clicked, this, &QWidget::close);
    layout->addWidget(MainPanel);

    auto *body = new QVBoxLayout;
    const int pad = scaledPixels(16, this);
    body->setContentsMargins(pad, pad, pad, pad);
    auto *formatRow = new QHBoxLayout;
    formatRow->addWidget(new QLabel(QStringLiteral("Filformat:"), this));
    FileFormat = new QComboBox(this);
    FileFormat->setObjectName(QStringLiteral("FileFormat"));
    FileFormat->addItems(
            {QStringLiteral("VCARD 3.0"), QStringLiteral("Opera Hotlist version 2.0")});
    formatRow->addWidget(FileFormat, 1);
    body->addLayout(formatRow);
    auto *buttons = new QHBoxLayout;
    ExportButton = new QPushButton(QStringLiteral("Eksporter"), this);
    ExportButton->setObjectName(QStringLiteral("ExportButton"));
    BitBtn1 = new QPushButton(QStringLiteral("Importer"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    buttons->addWidget(ExportButton);
    buttons->addWidget(BitBtn1);
    buttons->addStretch(1);
    body->addLayout(buttons);
    CreateCompany = new QCheckBox(QStringLiteral("Opprett firmaer under import"), this);
    CreateCompany->setObjectName(QStringLiteral("CreateCompany"));
    body->addWidget(CreateCompany);
    body->addStretch(1);
    layout->addLayout(body, 1);
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar->hide();
    layout->addWidget(ProgressBar);
    connect(ExportButton, &QPushButton::clicked, this, [this] { ExportButtonClick(); });
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    resize(scaledPixels(560, this), scaledPixels(300, this));
}

TContactImportExportForm::~TContactImportExportForm()
{
    if (ContactImportExportForm == this)
        ContactImportExportForm = nullptr;
}

void TContactImportExportForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, ContactImportExportPlacementName, WindowModeName);
}

void TContactImportExportForm::formClose()
{
    SaveWindowPlacement(this, ContactImportExportPlacementName, WindowModeName);
}

void TContactImportExportForm::step(int done, int total, const QString &name)
{
    // The first step sets up the bar. qMax keeps the maximum at least 1, so a total of 0 still
    // gives the valid range 0..1.
    if (done == 1) {
        ProgressBar->setMaximum(qMax(1, total));
        ProgressBar->show();
    }
    ProgressBar->setValue(done);
    // The title names the entry being processed until the handler puts Caption back.
    setWindowTitle(name);
    // Lets the bar and title repaint during the run while clicks and keys are held back, so
    // nothing in the window can be triggered mid-run.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TContactImportExportForm::ExportButtonClick(const QString &given)
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    // Index 1 is Opera Hotlist, and every other index exports vCard.
    const bool opera = FileFormat->currentIndex() == 1;
    QString path = given;
    // Refused before a file is named for it.
    if (!ContactExportAllowed(*m))
        return;
    // An empty path means the user chooses the file. The proposed name lies in the export folder
    // and follows the format, contacts.adr for Opera and contacts.vcf otherwise.
    if (path.isEmpty()) {
        const QString proposal = QDir(pluventopath(QStringLiteral("export")))
                                         .filePath(opera ? QStringLiteral("contacts.adr")
                                                         : QStringLiteral("contacts.vcf"));
        path = QFileDialog::getSaveFileName(this, QStringLiteral("Lagre som"), proposal,
                                            VCardFilter);
        // Cancelling the dialog ends the export before the window is touched.
        if (path.isEmpty())
            return;
    }
    auto progress = [this](int d, int t, const QString &n) { step(d, t, n); };
    // The window stays disabled for the whole export, so neither button can start a second run.
    setEnabled(false);
    const Result r =
            opera ? ExportOperaHotlist(*m, path, progress) : ExportVCard(*m, path, progress);
    setEnabled(true);
    ProgressBar->hide();
    setWindowTitle(Caption);
    // Only a failure that carries a message is reported; a failed Result with an empty message
    // passes silently.
    if (!r && !r.message().isEmpty())
        Prompt::message(r.message(), QString(), MessageKind::Error);
}

void TContactImportExportForm::BitBtn1Click(const QString &given)
{
    TDatabaseModule *m = DatabaseModule;
    // Import is offered for vCard only, so with Opera Hotlist chosen the click does nothing.
    if (!m || FileFormat->currentIndex() != 0)
        return;
    QString path = given;
    // The access check also gets the company-creation choice, and the same choice is passed on to
    // ImportVCard.
    if (!ContactImportAllowed(*m, CreateCompany->isChecked()))
        return;
    if (path.isEmpty()) {
        path = QFileDialog::getOpenFileName(this, QStringLiteral("Åpne"), QString(), VCardFilter);
        if (path.isEmpty())
            return;
    }
    setEnabled(false);
    ImportVCard(*m, path, CreateCompany->isChecked(),
                [this](int d, int t, const QString &n) { step(d, t, n); });
    setEnabled(true);
    ProgressBar->hide();
    setWindowTitle(Caption);
}

TContactImportExportForm *EnsureContactImportExportForm()
{
    if (!ContactImportExportForm) {
        ContactImportExportForm = new TContactImportExportForm;
        // Registered with DeleteAtQuit together with a lambda that resets the global pointer.
        DeleteAtQuit(ContactImportExportForm, [] { ContactImportExportForm = nullptr; });
    }
    return ContactImportExportForm;
}

void ShowContactImportExportForm()
{
    ShowInFront(EnsureContactImportExportForm());
}
