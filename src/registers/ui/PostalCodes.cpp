/*
 * Looks up a postal code in the postal-code file and shows its place, municipality number,
 * municipality, county and category in a frameless, modeless dialog. HentPostnummer does the
 * lookup. It runs when the window is shown, when exactly four characters are in the field, after
 * the file is downloaded, and when ShowPostnummerForm puts a code into a visible window. A file
 * that fails to load reveals the download button. One instance lives in PostnummerForm, created on
 * demand and deleted when the application quits.
 */
#include "registers/ui/PostalCodes.h"

#include "core/DesktopLook.h"
#include "core/PostalCodes.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TPostnummerForm *PostnummerForm = nullptr;

TPostnummerForm::TPostnummerForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("PostnummerForm"));
    setWindowTitle(QStringLiteral("Postnummer"));
    setModal(false);
    const ClosableFrame frame = buildClosableFrame(this, 2, QStringLiteral("Postnummer"));
    MainPanel = frame.caption;
    QWidget *panel = frame.body;
    auto *form = new QFormLayout(panel);
    ePostNr = new QLineEdit(panel);
    ePostNr->setObjectName(QStringLiteral("ePostNr"));
    // With at most four characters, the lookup fires when the field reaches its full length.
    ePostNr->setMaxLength(4);
    connect(ePostNr, &QLineEdit::textChanged, this, &TPostnummerForm::ePostNrChange);
    form->addRow(QStringLiteral("Postnummer:"), ePostNr);
    // The value labels can be selected with the mouse, so looked-up text can be copied.
    auto value = [panel](const char *name) {
        auto *l = new QLabel(panel);
        l->setObjectName(QString::fromLatin1(name));
        l->setTextInteractionFlags(Qt::TextSelectableByMouse);
        return l;
    };
    lPostSted = value("lPostSted");
    Lkommunenr = value("Lkommunenr");
    lKommune = value("lKommune");
    lFylke = value("lFylke");
    lKategori = value("lKategori");
    form->addRow(QStringLiteral("Poststed:"), lPostSted);
    form->addRow(QStringLiteral("Kommunenr.:"), Lkommunenr);
    form->addRow(QStringLiteral("Kommune:"), lKommune);
    form->addRow(QStringLiteral("Fylke:"), lFylke);
    form->addRow(QStringLiteral("Kategori:"), lKategori);
    LastNedKnapp = new QPushButton(QStringLiteral("Last ned postfil"), panel);
    LastNedKnapp->setObjectName(QStringLiteral("LastNedKnapp"));
    // The button stays hidden until the postal file fails to load.
    LastNedKnapp->hide();
    connect(LastNedKnapp, &QPushButton::clicked, this, &TPostnummerForm::LastNedKnappClick);
    form->addRow(LastNedKnapp);
    resize(scaledPixels(360, this), scaledPixels(260, this));
}

TPostnummerForm::~TPostnummerForm()
{
    if (PostnummerForm == this)
        PostnummerForm = nullptr;
}

void TPostnummerForm::HentPostnummer()
{
    PostalFile file;
    // If the file cannot be loaded, the earlier results stay on screen and the download is
    // offered.
    if (!file.load()) {
        LastNedKnapp->show();
        return;
    }
    PostalEntry e;
    if (file.find(ePostNr->text(), &e)) {
        lPostSted->setText(e.place);
        Lkommunenr->setText(e.municipalityNumber);
        // The county is derived from the municipality number and not read from the entry.
        lFylke->setText(CountyName(e.municipalityNumber));
        lKommune->setText(e.municipality);
        lKategori->setText(PostalCategoryText(e.category));
    } else {
        // An unknown code marks all five values with "?" instead of leaving the last match.
        for (QLabel *l : {lPostSted, Lkommunenr, lFylke, lKommune, lKategori})
            l->setText(QStringLiteral("?"));
    }
}

void TPostnummerForm::ePostNrChange(const QString &text)
{
    // Only the fourth character triggers a lookup; deleting back to three keeps the previous
    // results.
    if (text.size() == 4)
        HentPostnummer();
}

void TPostnummerForm::LastNedKnappClick()
{
    // If the download fails, the button stays visible for another try.
    if (!DownloadReferenceFile(PostalFilePath(), PostalFileServerPath))
        return;
    HentPostnummer();
    // The button is hidden only after a successful download and the new lookup.
    LastNedKnapp->hide();
}

void TPostnummerForm::showEvent(QShowEvent *event)
{
    PaintCaptionPanel(MainPanel);
    // The frame colour covers the whole dialog, and the child named "Panel1" gets the form
    // background.
    paintPanel(this, DesktopColorFrame);
    paintPanel(findChild<QWidget *>(QStringLiteral("Panel1")), DesktopColorFormBackground);
    HentPostnummer();
    QDialog::showEvent(event);
}

TPostnummerForm *EnsurePostnummerForm()
{
    if (!PostnummerForm) {
        PostnummerForm = new TPostnummerForm;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete PostnummerForm;
            PostnummerForm = nullptr;
        });
    }
    return PostnummerForm;
}

void ShowPostnummerForm(const QString &code)
{
    TPostnummerForm *form = EnsurePostnummerForm();
    {
        // Blocking signals keeps setText from calling ePostNrChange, so a four-character code is
        // looked up once, either by showEvent or by the explicit call below, not twice.
        const QSignalBlocker block(form->ePostNr);
        form->ePostNr->setText(code);
    }
    if (form->isVisible())
        form->HentPostnummer();
    form->show();
    form->raise();
}
