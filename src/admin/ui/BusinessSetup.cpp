/*
 * A dialog for the business's settings. It makes one line edit per key of CompanySettingsKeys and
 * one plain-text memo per list of CompanyTextLists, then places the edits on the firm and
 * department tabs by looking each key up. Les and Skriv move all values through m_settings,
 * matching edits and memos to the settings by index, so the order of keys and lists is what ties
 * them together. formShow places the window and reads, and the caption's close button writes
 * before closing. m_result records whether the last step was a successful write.
 */
#include "admin/ui/BusinessSetup.h"

#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Prompt.h"

#include <QBoxLayout>
#include <QFormLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>

namespace {
const QString BusinessSetupPlacementName = QStringLiteral("OppsettDialog");
} // namespace

TOppsettDialog::TOppsettDialog(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("OppsettDialog"));
    setWindowTitle(QStringLiteral("Oppsett"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(QStringLiteral("Firmainnstillinger"));
    MainPanel->menuButton()->hide();
    Image1 = MainPanel->addCloseButton(QStringLiteral("Image1"));
    Image1->setToolTip(QStringLiteral("Lagre og lukk"));
    connect(Image1, &QToolButton::clicked, this, &TOppsettDialog::Image1Click);
    layout->addWidget(MainPanel);

    // The edits are made before the pages, since each page fetches its edits by key through
    // editFor; adding them to a page's layout moves them onto that page.
    const QStringList keys = CompanySettingsKeys();
    for (const QString &key : keys) {
        auto *edit = new QLineEdit(this);
        edit->setObjectName(key);
        Edits << edit;
    }

    auto *body = new QVBoxLayout;
    const int pad = scaledPixels(10, this);
    body->setContentsMargins(pad, pad, pad, pad);
    PageControl1 = new QTabWidget(this);
    PageControl1->setObjectName(QStringLiteral("PageControl1"));
    body->addWidget(PageControl1, 1);
    buildFirmPage();
    buildDepartmentPage();
    buildTextPage();

    auto *buttons = new QHBoxLayout;
    HentButton = new QPushButton(QStringLiteral("Hent"), this);
    HentButton->setObjectName(QStringLiteral("HentButton"));
    BrukButton = new QPushButton(QStringLiteral("Bruk"), this);
    BrukButton->setObjectName(QStringLiteral("BrukButton"));
    AvbrytButton = new QPushButton(QStringLiteral("&Avbryt"), this);
    AvbrytButton->setObjectName(QStringLiteral("AvbrytButton"));
    buttons->addWidget(HentButton);
    buttons->addStretch(1);
    buttons->addWidget(BrukButton);
    buttons->addWidget(AvbrytButton);
    body->addLayout(buttons);
    layout->addLayout(body, 1);
    connect(HentButton, &QPushButton::clicked, this, &TOppsettDialog::Les);
    connect(BrukButton, &QPushButton::clicked, this, &TOppsettDialog::Skriv);
    connect(AvbrytButton, &QPushButton::clicked, this, &QWidget::close);

    // An empty settings value gives Les and Skriv the slots they fill by index before anything is
    // read.
    m_settings = EmptyCompanySettings();
    resize(scaledPixels(640, this), scaledPixels(520, this));
}

QLineEdit *TOppsettDialog::editFor(const QString &key) const
{
    const qsizetype at = CompanySettingsKeys().indexOf(key);
    // The edit at the key's position in CompanySettingsKeys, which is also its position in Edits;
    // null for a key not in the list.
    return at < 0 ? nullptr : Edits.at(at);
}

void TOppsettDialog::buildFirmPage()
{
    auto *page = new QWidget(PageControl1);
    page->setObjectName(QStringLiteral("FirmaPage"));
    auto *form = new QFormLayout(page);
    // Each row pairs a caption with the edit of a key, so the order of these calls is the
    // top-to-bottom order of the form.
    auto row = [this, form](const char *caption, const char *key) {
        form->addRow(QString::fromUtf8(caption), editFor(QString::fromLatin1(key)));
    };
    row("Firmanavn", "Firma_Navn");
    row("Postadresse", "Firma_PostAdresse");
    row("Gateadresse", "Firma_GateAdresse");
    auto *place = new QHBoxLayout;
    QLineEdit *postNr = editFor(QStringLiteral("Firma_PostNr"));
    // The postcode and place share one row, with the postcode held narrow and the place taking the
    // rest of the width.
    postNr->setMaximumWidth(scaledPixels(70, this));
    place->addWidget(postNr);
    place->addWidget(editFor(QStringLiteral("Firma_PostSted")), 1);
    form->addRow(QStringLiteral("Poststed"), place);
    row("E-post", "Firma_Epost");
    row("Telefon", "Firma_Telefon");
    row("Telefax", "Firma_Telefax");
    row("Mobil", "Firma_Mobil");
    row("Org.nr.", "Firma_OrgNr");
    row("Kontonr.", "Firma_KontoNr");
    row("Internett", "HTML_HomePage");
    PageControl1->addTab(page, QStringLiteral("&Firma"));
}

void TOppsettDialog::buildDepartmentPage()
{
    auto *page = new QWidget(PageControl1);
    page->setObjectName(QStringLiteral("AvdelingPage"));
    auto *grid = new QGridLayout(page);
    // Each heading's letter leads to the first box of its column (a label without one would
    // show the "&" itself).
    auto *departmentHeading = new QLabel(QStringLiteral("&Avdeling"), page);
    departmentHeading->setBuddy(editFor(QStringLiteral("Avdeling1")));
    grid->addWidget(departmentHeading, 0, 1);
    auto *accountHeading = new QLabel(QStringLiteral("Time&konto"), page);
    accountHeading->setBuddy(editFor(QStringLiteral("Arbeid_Timekonto1")));
    grid->addWidget(accountHeading, 0, 2);
    // Rows 1 to 8 each hold a number, a department name and that department's hour account; row 0
    // holds the headings.
    for (int n = 1; n <= 8; ++n) {
        grid->addWidget(new QLabel(QString::number(n), page), n, 0);
        grid->addWidget(editFor(QStringLiteral("Avdeling") + QString::number(n)), n, 1);
        grid->addWidget(editFor(QStringLiteral("Arbeid_Timekonto") + QString::number(n)), n, 2);
    }
    // The sick-pay account sits in row 9 under the hour accounts, and the stretch in row 10 keeps
    // the rows packed at the top.
    grid->addWidget(new QLabel(QStringLiteral("Sykelønn"), page), 9, 1, Qt::AlignRight);
    grid->addWidget(editFor(QStringLiteral("Arbeid_Sykelønnskonto")), 9, 2);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 1);
    grid->setRowStretch(10, 1);
    PageControl1->addTab(page, QStringLiteral("&Avdeling"));
}

void TOppsettDialog::buildTextPage()
{
    auto *page = new QWidget(PageControl1);
    page->setObjectName(QStringLiteral("TeksterPage"));
    auto *layout = new QVBoxLayout(page);
    layout->addWidget(
            new QLabel(QStringLiteral("Standardtekster som  brukes i dette programmet"), page));
    TextPages = new QTabWidget(page);
    TextPages->setObjectName(QStringLiteral("TextPages"));
    const QList<CompanyTextList> lists = CompanyTextLists();
    // One memo per list, titled with the list's caption; its index in Memos is the list's index in
    // m_settings.lists.
    for (const CompanyTextList &list : lists) {
        auto *memo = new QPlainTextEdit(TextPages);
        memo->setLineWrapMode(QPlainTextEdit::NoWrap);
        Memos << memo;
        TextPages->addTab(memo, list.caption);
    }
    layout->addWidget(TextPages, 1);
    PageControl1->addTab(page, QStringLiteral("&Tekster"));
}

void TOppsettDialog::Les()
{
    // The file names follow the settings folder in force at the reading.
    const QList<CompanyTextList> lists = CompanyTextLists();
    for (qsizetype i = 0; i < lists.size(); ++i) {
        // The paths are taken fresh and the memos' current text is handed over along with them,
        // before ReadCompanySettings fills the settings.
        m_settings.lists[i].path = lists.at(i).path;
        m_settings.lists[i].text = Memos.at(i)->toPlainText();
    }
    ReadCompanySettings(m_settings);
    for (qsizetype i = 0; i < Edits.size(); ++i)
        Edits.at(i)->setText(m_settings.values.value(i));
    for (qsizetype i = 0; i < Memos.size(); ++i)
        Memos.at(i)->setPlainText(m_settings.lists.at(i).text);
    // A read clears the written state, so after "Hent" follows "Bruk", result() is false again.
    m_result = false;
}

bool TOppsettDialog::Skriv()
{
    for (qsizetype i = 0; i < Edits.size(); ++i)
        m_settings.values[i] = Edits.at(i)->text();
    for (qsizetype i = 0; i < Memos.size(); ++i)
        m_settings.lists[i].text = Memos.at(i)->toPlainText();
    // Everything typed is copied into m_settings first, so a failed write still leaves the
    // settings holding the typed values.
    const Result written = WriteCompanySettings(m_settings);
    if (!written) {
        Prompt::error(written.message());
        return false;
    }
    m_result = true;
    return true;
}

void TOppsettDialog::Image1Click()
{
    // Only a successful write closes the window, so after an error the user's input stays on
    // screen.
    if (Skriv())
        close();
}

void TOppsettDialog::formShow()
{
    PaintCaptionPanel(MainPanel);
    // "OnlyPos" is handed to the placement restore; the stored placement is saved on close.
    RestoreWindowPlacement(this, BusinessSetupPlacementName, QStringLiteral("OnlyPos"));
    // Each showing starts from the stored values, not from what was typed last time.
    Les();
}

void TOppsettDialog::formClose()
{
    SaveWindowPlacement(this, BusinessSetupPlacementName, QString());
}

bool ShowCompanySettings()
{
    // The dialog lives on the stack only for this call; its result is read after the modal showing
    // ends.
    TOppsettDialog dialog;
    dialog.showModal();
    return dialog.result();
}
