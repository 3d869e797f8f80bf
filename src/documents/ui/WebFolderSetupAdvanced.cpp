/*
 * Builds and runs the modal window for the advanced web-folder settings: a nine-row grid pairing
 * web folders with local folders, the pull address, and the document server's switch, address and
 * port. formShow loads the grid row by row from numbered keys and fills the other controls.
 * formClose checks every web address with WebAddressRefusal, stores only the accepted ones, and
 * gathers the refusals into one warning.
 */
#include "documents/ui/WebFolderSetupAdvanced.h"
#include "documents/ui/WebFolderSetup.h"

#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/WebDocuments.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/FolderPicker.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>
#include <QToolButton>

namespace {

// side 0 is the web column and side 1 the local column, and n counts from 1. For example,
// pairKey(1, 3) gives "DOC_URL_TRANSELATE_1_3", which is the local folder of grid row 2.
QString pairKey(int side, int n)
{
    return QStringLiteral("DOC_URL_TRANSELATE_%1_%2").arg(side).arg(n);
}

QString cell(const QTableWidget *grid, int row, int column)
{
    // A cell that was never given an item reads as an empty string. Otherwise the text is trimmed,
    // so a cell holding only blanks also counts as empty.
    const QTableWidgetItem *item = grid->item(row, column);
    return item ? item->text().trimmed() : QString();
}

} // namespace

TWebfolderAdvForm::TWebfolderAdvForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("WebfolderAdvForm"));
    setWindowTitle(QStringLiteral("WEB-mapper, avanserte instillinger"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainPanel = AddSettingsCaption(this, layout, QStringLiteral("WEB-mappeoversetting"));

    auto *body = new QVBoxLayout;
    body->setContentsMargins(10, 10, 10, 10);
    TranslateCheck = new QCheckBox(QStringLiteral("Bruk oversetting av mappeplasseringer"), this);
    TranslateCheck->setObjectName(QStringLiteral("TranslateCheck"));
    body->addWidget(TranslateCheck);
    PairGrid = new QTableWidget(PairCount, 2, this);
    PairGrid->setObjectName(QStringLiteral("PairGrid"));
    PairGrid->setHorizontalHeaderLabels(
            {QStringLiteral("WEB-mappe"), QStringLiteral("Lokal mappe")});
    PairGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    body->addWidget(PairGrid, 1);
    // The column is ignored: a double-click anywhere in a row opens the picker on that row's local
    // folder and puts the result in column 1. The grid takes ownership of the new item and drops
    // the old one.
    connect(PairGrid, &QTableWidget::cellDoubleClicked, this, [this](int row, int) {
        const QString chosen = SelectFolder(cell(PairGrid, row, 1));
        PairGrid->setItem(row, 1, new QTableWidgetItem(chosen));
    });
    auto *form = new QFormLayout;
    PullCombo = new QComboBox(this);
    PullCombo->setObjectName(QStringLiteral("PullCombo"));
    PullCombo->setEditable(true);
    form->addRow(QStringLiteral("URL til generering av filer i database (pull):"), PullCombo);
    ServerCheck = new QCheckBox(QStringLiteral("Start dokumentserver (HTTP)'"), this);
    ServerCheck->setObjectName(QStringLiteral("ServerCheck"));
    form->addRow(QString(), ServerCheck);
    IpEdit = new QLineEdit(QStringLiteral("0.0.0.0"), this);
    IpEdit->setObjectName(QStringLiteral("IpEdit"));
    form->addRow(QStringLiteral("Lytt på IP-adresse:"), IpEdit);
    PortEdit = new QLineEdit(QStringLiteral("80"), this);
    PortEdit->setObjectName(QStringLiteral("PortEdit"));
    form->addRow(QStringLiteral("Port:"), PortEdit);
    body->addLayout(form);
    layout->addLayout(body, 1);
    resize(scaledPixels(640, this), scaledPixels(480, this));
}

void TWebfolderAdvForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, QStringLiteral("WebfolderAdvForm"), WindowModeName);
    // Keys are numbered 1..PairCount while grid rows are 0-based, hence n - 1.
    for (int n = 1; n <= PairCount; ++n) {
        PairGrid->setItem(n - 1, 0, new QTableWidgetItem(RegReadString(pairKey(0, n))));
        PairGrid->setItem(n - 1, 1, new QTableWidgetItem(RegReadString(pairKey(1, n))));
    }
    TranslateCheck->setChecked(RegReadBool(QStringLiteral("DOC_URL_TRANSELATE")));
    PullCombo->clear();
    SizeApartFromEntries(PullCombo);
    const QString proposal = ProposedPullUrl();
    // The proposal becomes the only list entry, offered as a choice rather than filled in.
    if (!proposal.isEmpty())
        PullCombo->addItem(proposal);
    // Set after addItem because adding the first item to an empty editable combo makes it current
    // and shows its text. This line replaces that text with the stored value, even when the stored
    // value is empty.
    PullCombo->setEditText(RegReadString(QStringLiteral("DOC_URL_PULL")));
    ServerCheck->setChecked(RegReadBool(QStringLiteral("Doc_HTTP_Server_ENABLED")));
    // Empty keys keep the design values in view; they are stored only.
    const QString ip = RegReadString(QStringLiteral("Doc_HTTP_Server_IP"));
    if (!ip.isEmpty())
        IpEdit->setText(ip);
    const QString port = RegReadString(QStringLiteral("Doc_HTTP_Server_PORT"));
    if (!port.isEmpty())
        PortEdit->setText(port);
}

void TWebfolderAdvForm::formClose()
{
    QStringList refusals;
    for (int n = 1; n <= PairCount; ++n) {
        const QString web = cell(PairGrid, n - 1, 0);
        // An empty web cell skips the whole row, local column included, so nothing for that n is
        // written.
        if (web.isEmpty())
            continue;
        const QString refusal = WebAddressRefusal(web);
        if (!refusal.isEmpty()) {
            refusals << refusal;
            // A refused row stores neither side, and its earlier pair stays stored.
            continue;
        }
        RegWriteString(pairKey(0, n), WithFinalSlash(web));
        RegWriteString(pairKey(1, n), WithFinalSlash(cell(PairGrid, n - 1, 1)));
    }
    RegWriteBool(QStringLiteral("DOC_URL_TRANSELATE"), TranslateCheck->isChecked());
    const QString pull = PullCombo->currentText().trimmed();
    const QString refusal = WebAddressRefusal(pull);
    if (refusal.isEmpty())
        RegWriteString(QStringLiteral("DOC_URL_PULL"), pull);
    else
        refusals << refusal;
    // Port and IP are stored as typed, with no check.
    RegWriteString(QStringLiteral("Doc_HTTP_Server_PORT"), PortEdit->text());
    RegWriteString(QStringLiteral("Doc_HTTP_Server_IP"), IpEdit->text());
    RegWriteBool(QStringLiteral("Doc_HTTP_Server_ENABLED"), ServerCheck->isChecked());
    // If rows 2 and 5 are refused for the same reason, that reason appears once in the warning.
    refusals.removeDuplicates();
    if (!refusals.isEmpty())
        Prompt::message(refusals.join(QLatin1Char('\n')), QString(), MessageKind::Warning);
    SaveWindowPlacement(this, QStringLiteral("WebfolderAdvForm"), WindowModeName);
}

void ShowWebfolderAdvSetup()
{
    TWebfolderAdvForm form;
    form.showModal();
}
