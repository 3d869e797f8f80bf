/*
 * Builds the printer set-up window, fills its controls from the stored settings in formShow and
 * writes them back in formClose. Three tables pair a member pointer to a check box or line edit
 * with its setting key, so the load loop and the save loop stay in step; adding a row to one table
 * covers both directions. The printer is stored both by index and by name. A stored name that is
 * no longer installed is held in m_absentPrinter and m_absentPrinterIndex and written back as it
 * was, unless the user picks a printer from the list or ticks the standard printer. One window
 * lives in the global PrintSetupForm, made by EnsurePrintSetupForm and shown modally by
 * ShowPrintSetup.
 */
#include "printing/ui/PrintSetup.h"

#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/BvIcons.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/TextEditorWindow.h"
#include "core/ui/WindowPlacement.h"
#include "platform/ui/DbControls.h"
#include "printing/PrintEngine.h"
#include "printing/PrintSetup.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QFontDialog>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>

TPrintSetupForm *PrintSetupForm = nullptr;

namespace {

const QString PrintSetupPlacementName = QStringLiteral("PrintSetupForm");
const QString PlacementMode = QStringLiteral("Win8");

// Check boxes stored as 1 or 0.
struct NumberFlag
{
    // Pointer to a check-box member; (this->*box) reaches that box on the current form. These keys
    // hold integers: a box shows checked only when the stored value is exactly 1, so a stored 2
    // shows unchecked and is written back as 0.
    QCheckBox *TPrintSetupForm::*box;
    const char *key;
};
const NumberFlag NumberFlags[] = {
        {&TPrintSetupForm::VisSkriver, "Skriver_VisDialog"},
        {&TPrintSetupForm::FortryktBrev, "Skriver_FortryktHeader"},
        {&TPrintSetupForm::LHJH, "PrnLHJH"},
        {&TPrintSetupForm::BrevSidenummer, "Skriver_BrevSidenummer"},
        {&TPrintSetupForm::konvolutt, "Skriver_Konvolutt"},
};

// Same shape as NumberFlag, but these keys are read and written through RegReadBool and
// RegWriteBool rather than as integers.
struct BoolFlag
{
    QCheckBox *TPrintSetupForm::*box;
    const char *key;
};
const BoolFlag BoolFlags[] = {
        {&TPrintSetupForm::Orientering, "RotatedView"},
        {&TPrintSetupForm::UseLang, "UseTranselate"},
        {&TPrintSetupForm::Logo, "UseLogo"},
        {&TPrintSetupForm::PrintOwner, "PrintOwnerInfo"},
        {&TPrintSetupForm::PrintColorLines, "PrintColorLines"},
};

// Margin edits show the stored integer as text. On close the text goes through PrintSetupMargin
// before it is written.
struct Margin
{
    QLineEdit *TPrintSetupForm::*edit;
    const char *key;
};
const Margin Margins[] = {
        {&TPrintSetupForm::topp, "Skriver_ToppMarg"},
        {&TPrintSetupForm::bunn, "Skriver_BunnMarg"},
        {&TPrintSetupForm::venstre, "Skriver_VenstreMarg"},
        {&TPrintSetupForm::hoyre, "Skriver_HoyreMarg"},
};

// Converts the tables' char keys to QString. fromLatin1 reads each byte as one character, so the
// keys are meant to stay plain ASCII.
QString key(const char *name)
{
    return QString::fromLatin1(name);
}

QCheckBox *checkBox(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QCheckBox(caption, parent);
    b->setObjectName(name);
    return b;
}

// The width is given in unscaled pixels and passed through scaledPixels against the parent, as
// elsewhere in the form.
QLineEdit *lineEdit(const QString &name, int width, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(name);
    e->setMaximumWidth(scaledPixels(width, parent));
    return e;
}

} // namespace

// Only builds and connects the controls. Stored values are loaded in formShow, so a form that has
// never been shown has empty edits.
TPrintSetupForm::TPrintSetupForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("PrintSetupForm"));
    setWindowTitle(QStringLiteral("Utskriftsinnstillinger"));
    // The frame is removed and the CaptionPanel below supplies the caption and the close button
    // (Image1).
    setWindowFlag(Qt::FramelessWindowHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(QStringLiteral("Utskriftsinnstillinger"));
    MainPanel->menuButton()->hide();
    Image1 = MainPanel->addCloseButton(QStringLiteral("Image1"));
    connect(Image1, &QToolButton::clicked, this, &TPrintSetupForm::Image1Click);
    layout->addWidget(MainPanel);

    auto *body = new QHBoxLayout;
    const int pad = scaledPixels(16, this);
    body->setContentsMargins(pad, pad, pad, pad);
    body->setSpacing(pad * 2);
    layout->addLayout(body, 1);

    // Printer, paper and page.
    auto *left = new QVBoxLayout;
    auto *printerForm = new QFormLayout;
    Skriver = new QComboBox(this);
    Skriver->setObjectName(QStringLiteral("Skriver"));
    Skriver->setMinimumWidth(scaledPixels(260, this));
    // Shown while no printer is selected (index -1). formShow switches it to the "none installed"
    // text when the printer list is empty.
    Skriver->setPlaceholderText(QStringLiteral("Ingen skriver valgt"));
    printerForm->addRow(QStringLiteral("Skriver:"), Skriver);
    left->addLayout(printerForm);
    StandardSkriver = checkBox(QStringLiteral("StandardSkriver"),
                               QStringLiteral("Bruk standardskriver"), this);
    Orientering = checkBox(QStringLiteral("Orientering"), QStringLiteral("Liggende ark"), this);
    VisSkriver = checkBox(QStringLiteral("VisSkriver"), QStringLiteral("Direkte utskrift"), this);
    VisSkriver->setToolTip(QStringLiteral("Bruker ikke skriver-dialogboks"));
    FortryktBrev = checkBox(QStringLiteral("FortryktBrev"),
                            QStringLiteral("Bruk fortrykte brevark"), this);
    LHJH = checkBox(QStringLiteral("LHJH"),
                    QStringLiteral("Høyrejuster header\n(på fortrykte brevark)"), this);
    BrevSidenummer =
            checkBox(QStringLiteral("BrevSidenummer"), QStringLiteral("Sidenummer på ark"), this);
    konvolutt = checkBox(QStringLiteral("konvolutt"), QStringLiteral("Mat inn konvolutt på langs"),
                         this);
    // Hidden, but still listed in NumberFlags, so Skriver_Konvolutt is read on show and written
    // back as 1 or 0 on close.
    konvolutt->hide();
    for (QCheckBox *b :
         {StandardSkriver, Orientering, VisSkriver, FortryktBrev, LHJH, BrevSidenummer, konvolutt})
        left->addWidget(b);

    MarginBox = new QGroupBox(QStringLiteral(" Marger i millimeter: "), this);
    MarginBox->setObjectName(QStringLiteral("MarginBox"));
    auto *marginForm = new QFormLayout(MarginBox);
    topp = lineEdit(QStringLiteral("topp"), 60, this);
    bunn = lineEdit(QStringLiteral("bunn"), 60, this);
    venstre = lineEdit(QStringLiteral("venstre"), 60, this);
    hoyre = lineEdit(QStringLiteral("hoyre"), 60, this);
    Giro = lineEdit(QStringLiteral("Giro"), 60, this);
    marginForm->addRow(QStringLiteral("topp:"), topp);
    marginForm->addRow(QStringLiteral("bunn:"), bunn);
    marginForm->addRow(QStringLiteral("venstre:"), venstre);
    marginForm->addRow(QStringLiteral("høyre:"), hoyre);
    marginForm->addRow(QStringLiteral("giro:"), Giro);
    // The giro row is hidden, yet Giro is still loaded from and saved to Girojustering, through
    // PrintSetupGiro on close.
    marginForm->setRowVisible(Giro, false);
    left->addWidget(MarginBox);
    auto *logoForm = new QFormLayout;
    LogoJust = lineEdit(QStringLiteral("LogoJust"), 60, this);
    logoForm->addRow(QStringLiteral("logojustering:"), LogoJust);
    left->addLayout(logoForm);
    left->addStretch(1);
    body->addLayout(left);

    // Header font, language, logo and the look of the lines.
    auto *right = new QVBoxLayout;
    auto *fontRow = new QHBoxLayout;
    FontHeader = new QComboBox(this);
    FontHeader->setObjectName(QStringLiteral("FontHeader"));
    FontHeader->setEditable(true);
    // NoInsert keeps typed family names out of the list. What is saved is the edit text
    // (currentText), so a typed name is kept anyway.
    FontHeader->setInsertPolicy(QComboBox::NoInsert);
    FontHeader->addItems({QStringLiteral("Arial"), QStringLiteral("Arial Black"),
                          QStringLiteral("Comic Sans MS"), QStringLiteral("Courier"),
                          QStringLiteral("Courier New"), QStringLiteral("Times New Roman"),
                          QStringLiteral("Verdana")});
    FontHeader->setToolTip(QStringLiteral("Dobbelklikk for å hent ny font"));
    // The filter is placed on the combo's inner line edit, because that edit, not the combo,
    // receives the double-click handled in eventFilter.
    FontHeader->lineEdit()->installEventFilter(this);
    Button3 = new QPushButton(QStringLiteral("..."), this);
    Button3->setObjectName(QStringLiteral("Button3"));
    Button3->setMaximumWidth(scaledPixels(32, this));
    fontRow->addWidget(new QLabel(QStringLiteral("Headerfont:"), this));
    fontRow->addWidget(FontHeader, 1);
    fontRow->addWidget(Button3);
    right->addLayout(fontRow);

    right->addWidget(new QLabel(QStringLiteral("Språk på utskrifter:"), this));
    UseLang = checkBox(QStringLiteral("UseLang"), QStringLiteral("Bruk oversetting"), this);
    right->addWidget(UseLang);
    auto *langRow = new QHBoxLayout;
    LangExt = lineEdit(QStringLiteral("LangExt"), 80, this);
    SpeedButton1 = new QToolButton(this);
    SpeedButton1->setObjectName(QStringLiteral("SpeedButton1"));
    SpeedButton1->setIcon(bvIcon(QStringLiteral("document-edit")));
    SpeedButton1->setToolTip(QStringLiteral("Rediger språkfilen"));
    Button1 = new QPushButton(QStringLiteral("Last ned"), this);
    Button1->setObjectName(QStringLiteral("Button1"));
    langRow->addWidget(new QLabel(QStringLiteral("Språk:"), this));
    langRow->addWidget(LangExt);
    langRow->addWidget(SpeedButton1);
    langRow->addWidget(Button1);
    langRow->addStretch(1);
    right->addLayout(langRow);

    Logo = checkBox(QStringLiteral("Logo"), QStringLiteral("Bruk logo i utskrift"), this);
    PrintOwner = checkBox(QStringLiteral("PrintOwner"), QStringLiteral("Vis utskriftsinformasjon"),
                          this);
    PrintColorLines = checkBox(QStringLiteral("PrintColorLines"),
                               QStringLiteral("Skriv fargelinjer i farger"), this);
    right->addWidget(Logo);
    right->addWidget(PrintOwner);
    auto *ownerNote =
            new QLabel(QStringLiteral("Initialer, dato og klokkeslett nederst på siden"), this);
    ownerNote->setIndent(scaledPixels(24, this));
    right->addWidget(ownerNote);
    right->addWidget(PrintColorLines);
    auto *grayRow = new QHBoxLayout;
    GrayColorBox = new QComboBox(this);
    GrayColorBox->setObjectName(QStringLiteral("GrayColorBox"));
    GrayColorBox->addItems({QStringLiteral("Grått"), QStringLiteral("Gult"),
                            QStringLiteral("Magenta"), QStringLiteral("Turkis")});
    grayRow->addWidget(new QLabel(QStringLiteral("Gråtoning:"), this));
    grayRow->addWidget(GrayColorBox);
    grayRow->addStretch(1);
    right->addLayout(grayRow);

    Button2 = new QPushButton(QStringLiteral("Testutskrift"), this);
    Button2->setObjectName(QStringLiteral("Button2"));
    right->addWidget(Button2, 0, Qt::AlignLeft);
    right->addStretch(1);
    body->addLayout(right);
    body->addStretch(1);

    // All four boxes run OrienteringClick, which only copies Orientering into PrintLandscape.
    // Logo, PrintOwner and PrintColorLines themselves take effect only when the form is closed.
    connect(Orientering, &QCheckBox::clicked, this, &TPrintSetupForm::OrienteringClick);
    connect(Logo, &QCheckBox::clicked, this, &TPrintSetupForm::OrienteringClick);
    connect(PrintOwner, &QCheckBox::clicked, this, &TPrintSetupForm::OrienteringClick);
    connect(PrintColorLines, &QCheckBox::clicked, this, &TPrintSetupForm::OrienteringClick);
    connect(StandardSkriver, &QCheckBox::clicked, this, &TPrintSetupForm::StandardSkriverClick);
    // Picking any entry drops a held, uninstalled printer, so formClose writes the visible choice
    // instead of the stored one.
    connect(Skriver, &QComboBox::activated, this, [this] { m_absentPrinter.clear(); });
    connect(Button3, &QPushButton::clicked, this, &TPrintSetupForm::FontHeaderDblClick);
    connect(Button1, &QPushButton::clicked, this, &TPrintSetupForm::Button1Click);
    connect(SpeedButton1, &QToolButton::clicked, this, &TPrintSetupForm::SpeedButton1Click);
    connect(Button2, &QPushButton::clicked, this, &TPrintSetupForm::Button2Click);
    resize(scaledPixels(800, this), scaledPixels(560, this));
}

TPrintSetupForm::~TPrintSetupForm()
{
    // Resets the global only when it still points at this window, so deleting some other instance
    // leaves it alone.
    if (PrintSetupForm == this)
        PrintSetupForm = nullptr;
}

bool TPrintSetupForm::eventFilter(QObject *watched, QEvent *event)
{
    // Returning true consumes the double-click, so the edit does not also select a word, and the
    // font dialog opens in its place.
    if (watched == FontHeader->lineEdit() && event->type() == QEvent::MouseButtonDblClick) {
        FontHeaderDblClick();
        return true;
    }
    return BvWindow::eventFilter(watched, event);
}

void TPrintSetupForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, PrintSetupPlacementName, PlacementMode);
    for (const NumberFlag &f : NumberFlags)
        (this->*f.box)->setChecked(RegReadInt(key(f.key)) == 1);
    for (const BoolFlag &f : BoolFlags)
        (this->*f.box)->setChecked(RegReadBool(key(f.key)));
    for (const Margin &m : Margins)
        (this->*m.edit)->setText(QString::number(RegReadInt(key(m.key))));
    Giro->setText(QString::number(RegReadInt(QStringLiteral("Girojustering"))));
    LogoJust->setText(RegReadString(QStringLiteral("Skriver_Logojustering")));
    FontHeader->setEditText(RegReadString(QStringLiteral("Skriver_HeaderFont")));
    const QString lang = RegReadString(QStringLiteral("TranselateLang"));
    // "no" applies only when the key is absent. An existing key that holds an empty string shows
    // an empty field.
    LangExt->setText(RegKeyExists(QStringLiteral("TranselateLang")) ? lang : QStringLiteral("no"));
    const int gray = RegReadInt(QStringLiteral("GrayColorFill"));
    // A stored index outside the four shades falls back to the first. For example, a stored 7
    // shows "Grått".
    GrayColorBox->setCurrentIndex(gray >= 0 && gray < GrayColorBox->count() ? gray : 0);

    const QStringList printers = PrintEngine::printerNames();
    Skriver->clear();
    SizeApartFromEntries(Skriver);
    Skriver->addItems(printers);
    Skriver->setPlaceholderText(printers.isEmpty() ? QStringLiteral("Ingen skriver er installert")
                                                   : QStringLiteral("Ingen skriver valgt"));
    const int index = RegReadInt(QStringLiteral("Skriver_Index"));
    // An index out of range (say 5 with three printers installed) selects nothing. The
    // standard-printer box is ticked only when the stored index is exactly -1.
    Skriver->setCurrentIndex(index >= 0 && index < printers.size() ? index : -1);
    StandardSkriver->setChecked(index == -1);
    m_absentPrinter.clear();
    m_absentPrinterIndex = -1;
    const QString stored = RegReadString(QStringLiteral("DefaultPrinterName"));
    if (!stored.isEmpty()) {
        // The stored name takes precedence over the index. lastIndexOf means that with duplicate
        // printer names the last match is selected, and a name not found gives -1, which shows no
        // selection.
        const int found = printers.lastIndexOf(stored);
        Skriver->setCurrentIndex(found);
        // Another printer in the stored place would print the user's jobs elsewhere
        // unasked; the list shows none and the stored choice stays.
        if (found < 0) {
            m_absentPrinter = stored;
            m_absentPrinterIndex = index;
        }
    }
    // PrintLanguage changes only when the field passes IsPrintLanguageCode. The default "no" is
    // checked the same way.
    if (!LangExt->text().isEmpty() && IsPrintLanguageCode(LangExt->text()))
        PrintLanguage = LangExt->text();
}

void TPrintSetupForm::formClose()
{
    SaveWindowPlacement(this, PrintSetupPlacementName, PlacementMode);
    // With nothing held, the visible choice is written: for example index 2 and that printer's
    // name, or -1 and an empty name when nothing is selected. Otherwise the held pair goes back
    // unchanged, so the next show finds the same missing printer.
    if (m_absentPrinter.isEmpty()) {
        RegWriteInt(QStringLiteral("Skriver_Index"), Skriver->currentIndex());
        RegWriteString(QStringLiteral("DefaultPrinterName"),
                       Skriver->currentIndex() >= 0 ? Skriver->currentText() : QString());
    } else {
        RegWriteInt(QStringLiteral("Skriver_Index"), m_absentPrinterIndex);
        RegWriteString(QStringLiteral("DefaultPrinterName"), m_absentPrinter);
    }
    for (const NumberFlag &f : NumberFlags)
        RegWriteInt(key(f.key), (this->*f.box)->isChecked() ? 1 : 0);
    for (const BoolFlag &f : BoolFlags)
        RegWriteBool(key(f.key), (this->*f.box)->isChecked());
    for (const Margin &m : Margins)
        RegWriteInt(key(m.key), PrintSetupMargin((this->*m.edit)->text()));
    RegWriteInt(QStringLiteral("Girojustering"), PrintSetupGiro(Giro->text()));
    RegWriteString(QStringLiteral("Skriver_Logojustering"), LogoJust->text());
    RegWriteString(QStringLiteral("Skriver_HeaderFont"), FontHeader->currentText());
    RegWriteString(QStringLiteral("TranselateLang"), LangExt->text());
    RegWriteInt(QStringLiteral("GrayColorFill"), GrayColorBox->currentIndex());
}

void TPrintSetupForm::OrienteringClick()
{
    // Unlike the other settings, this takes effect at once for prints run while the window is
    // open. RotatedView itself is still written only on close.
    PrintLandscape = Orientering->isChecked();
}

void TPrintSetupForm::StandardSkriverClick()
{
    // Unticking does nothing. Ticking clears the selection and any held printer, so formClose then
    // writes index -1 and an empty name.
    if (!StandardSkriver->isChecked())
        return;
    Skriver->setCurrentIndex(-1);
    m_absentPrinter.clear();
}

void TPrintSetupForm::FontHeaderDblClick()
{
    bool ok = false;
    // The dialog starts from the family named in the edit. Only the chosen family is kept; size
    // and style are dropped, and cancelling leaves the text as it was.
    const QFont font = QFontDialog::getFont(
            &ok, QFont(FontHeader->currentText()), this, QStringLiteral("Headerfont"),
            QFontDialog::ScalableFonts | QFontDialog::DontUseNativeDialog);
    if (ok)
        FontHeader->setEditText(font.family());
}

void TPrintSetupForm::Button1Click()
{
    DownloadPrintLanguage(LangExt->text());
}

void TPrintSetupForm::SpeedButton1Click()
{
    const QString code = LangExt->text();
    // An invalid code stops here, leaving PrintLanguage as it was.
    if (!CheckPrintLanguageCode(code))
        return;
    // PrintLanguage is set before PrintLanguageFileName is called, both for the existence check
    // and for the editor's file name.
    PrintLanguage = code;
    if (!QFile::exists(PrintLanguageFileName()))
        DownloadPrintLanguage(code);
    EditorFileName = PrintLanguageFileName();
    EditTextFileModal(EditorFileName);
}

void TPrintSetupForm::Button2Click()
{
    // The title and layout procedure are globals read by the print job, so both must be set before
    // RunPrintJob.
    PrintTitle = QStringLiteral("TEST");
    PrintLayoutProc = PrintTestPage;
    RunPrintJob();
}

void TPrintSetupForm::Image1Click()
{
    close();
}

TPrintSetupForm *EnsurePrintSetupForm()
{
    if (!PrintSetupForm) {
        PrintSetupForm = new TPrintSetupForm;
        // Made once on first use. The DeleteAtQuit callback resets the global to null, so later
        // code never sees a dangling pointer.
        DeleteAtQuit(PrintSetupForm, [] { PrintSetupForm = nullptr; });
    }
    return PrintSetupForm;
}

void ShowPrintSetup()
{
    EnsurePrintSetupForm()->showModal();
}
