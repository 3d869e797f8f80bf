/*
 * Builds the clean-up window that formats either contacts or companies. The constructor lays out
 * one check box per clean-up operation. options() turns the boxes into CleanupOptions, and
 * FormatButtonClick hands them to RunCleanup with a callback that drives the progress bar.
 * PhoneBoxClick disables whichever phone box conflicts with a checked one, and options() counts a
 * disabled box as off. TContactFormatForm is the contacts variant, kept as one lazily created
 * instance in ContactFormatForm.
 */
#include "registers/ui/ContactFormat.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>

TContactFormatForm *ContactFormatForm = nullptr;

TFormatForm::TFormatForm(CleanupTarget target, QWidget *parent) : BvWindow(parent), m_target(target)
{
    // Only the company target gets the double-blank box, so on the contact form RMdouble stays
    // null.
    const bool companies = target == CleanupTarget::Companies;
    setWindowTitle(companies ? QStringLiteral("Formater av firmainformasjon")
                             : QStringLiteral("Formatering av kontaktinformasjon"));
    const ClosableFrame frame = buildClosableFrame(
            this, 0,
            companies ? QStringLiteral("Formatér firmaer") : QStringLiteral("Formatér kontakter"));
    MainPanel = frame.caption;
    QWidget *panel = frame.body;
    auto *boxes = new QVBoxLayout(panel);
    auto box = [panel, boxes](const char *name, const char *text) {
        auto *b = new QCheckBox(QString::fromUtf8(text), panel);
        b->setObjectName(QString::fromLatin1(name));
        boxes->addWidget(b);
        return b;
    };
    FormatRealName = box("FormatRealName", "Formater navn");
    UpdatePostalcode = box("UpdatePostalcode", "Oppdater poststed");
    FormatCity = box("FormatCity", "Store bokstaver på poststed");
    RmHyp = box("RmHyp", "Fjern bindestrek i telefonnummer");
    RmBlank = box("RmBlank", "Fjern blanke i telefonnummer");
    FmtPhone = box("FmtPhone", "Formatér telefonnummer");
    Add47 = box("Add47", "Legg til +47 på norske nummer");
    Rm47 = box("Rm47", "Fjern +47 på norske nummer");
    if (companies)
        RMdouble = box("RMdouble", "Fjern doble blanke");
    // Only these five phone boxes take part in the exclusion rules of PhoneBoxClick.
    for (QCheckBox *b : {RmHyp, RmBlank, FmtPhone, Add47, Rm47})
        connect(b, &QCheckBox::clicked, this, &TFormatForm::PhoneBoxClick);
    FormatButton = new QPushButton(QStringLiteral("Formatér"), panel);
    FormatButton->setObjectName(QStringLiteral("FormatButton"));
    connect(FormatButton, &QPushButton::clicked, this, &TFormatForm::FormatButtonClick);
    boxes->addWidget(FormatButton);
    ProgressBar1 = new QProgressBar(panel);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->hide();
    boxes->addWidget(ProgressBar1);
}

CleanupOptions TFormatForm::options() const
{
    CleanupOptions o;
    o.formatName = FormatRealName->isChecked();
    o.updatePostalPlace = UpdatePostalcode->isChecked();
    o.upperCaseCity = FormatCity->isChecked();
    // A box that PhoneBoxClick disabled counts as unchecked, whatever its tick shows.
    o.removeHyphens = RmHyp->isEnabled() && RmHyp->isChecked();
    o.removeBlanks = RmBlank->isEnabled() && RmBlank->isChecked();
    o.formatPhone = FmtPhone->isEnabled() && FmtPhone->isChecked();
    o.addPrefix = Add47->isEnabled() && Add47->isChecked();
    o.removePrefix = Rm47->isEnabled() && Rm47->isChecked();
    // On the contact form RMdouble is null, so this option is always false there.
    o.removeDoubleBlanks = RMdouble && RMdouble->isChecked();
    return o;
}

void TFormatForm::PhoneBoxClick()
{
    // Formatting a number excludes removing hyphens or blanks, and adding +47 excludes removing
    // it. Each side is disabled while the other is checked. For example, ticking FmtPhone disables
    // RmBlank and RmHyp, and unticking it enables them again.
    FmtPhone->setEnabled(!RmBlank->isChecked() && !RmHyp->isChecked());
    RmBlank->setEnabled(!FmtPhone->isChecked());
    RmHyp->setEnabled(!FmtPhone->isChecked());
    Rm47->setEnabled(!Add47->isChecked());
    Add47->setEnabled(!Rm47->isChecked());
}

void TFormatForm::FormatButtonClick()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    // The button is hidden while RunCleanup runs so no second run can start. The callback sets the
    // maximum on every step, so the total comes from RunCleanup itself. Once it returns, the bar
    // goes away and the button comes back.
    FormatButton->hide();
    ProgressBar1->setValue(0);
    ProgressBar1->show();
    RunCleanup(*m, m_target, options(), [this](int done, int total) {
        ProgressBar1->setMaximum(total);
        ProgressBar1->setValue(done);
    });
    ProgressBar1->hide();
    FormatButton->show();
}

void TFormatForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    // Panel1 is looked up by object name, and findChild gives null when no child has that name.
    paintPanel(findChild<QWidget *>(QStringLiteral("Panel1")), DesktopColorFormBackground);
}

TContactFormatForm::TContactFormatForm(QWidget *parent)
    : TFormatForm(CleanupTarget::Contacts, parent)
{
    setObjectName(QStringLiteral("ContactFormatForm"));
}

TContactFormatForm::~TContactFormatForm()
{
    // The global is cleared only when it points at this instance.
    if (ContactFormatForm == this)
        ContactFormatForm = nullptr;
}

TContactFormatForm *EnsureContactFormatForm()
{
    if (!ContactFormatForm) {
        ContactFormatForm = new TContactFormatForm;
        // The single instance is deleted when the application is about to quit, and the pointer is
        // reset so nothing uses it afterwards.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete ContactFormatForm;
            ContactFormatForm = nullptr;
        });
    }
    return ContactFormatForm;
}
