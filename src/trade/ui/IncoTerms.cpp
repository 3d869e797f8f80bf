/*
 * Shows a tool window of the delivery terms. Each entry of Terms becomes a bold radio button with
 * a wrapped, indented explanation under it. The window is one global instance: EnsureIncoTermsForm
 * makes it on the first call, centres it on the main window or else on the primary screen, and
 * deletes it when the application quits; ShowIncoTermsForm brings it to the front. The buttons and
 * labels are kept in m_terms and m_explanations in the order of Terms. DeliveryConditionTerms is a
 * separate list of codes that the window does not read.
 */
#include "trade/ui/IncoTerms.h"

#include "core/ui/ShellLinks.h"
#include "core/ui/WindowPlacement.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>
#include <QScreen>

// Set by EnsureIncoTermsForm, and cleared by the destructor and by the quit handler.
TIncoTermsForm *IncoTermsForm = nullptr;

// Eleven three-letter codes kept as a plain list for other code; the window below builds its
// buttons from Terms instead.
const QStringList DeliveryConditionTerms = {
        QStringLiteral("EXW"), QStringLiteral("FCA"), QStringLiteral("FAS"), QStringLiteral("FOB"),
        QStringLiteral("CIF"), QStringLiteral("CPT"), QStringLiteral("CIP"), QStringLiteral("DES"),
        QStringLiteral("DEQ"), QStringLiteral("DAP"), QStringLiteral("DDP")};

namespace {

struct Term
{
    // Both strings are UTF-8 literals read with QString::fromUtf8, so the dashes and Norwegian
    // letters come through unchanged.
    const char *name;
    const char *explanation;
};

// This order is the order of the radio buttons on screen and of m_terms and m_explanations.
const Term Terms[] = {
        {"EXW – Ex Works (angitt sted)",
         "Selgeren stiller varene til rådighet for kjøperen i egne lokaler eller på et annet "
         "angitt sted, uten å fortolle dem for eksport og uten å laste dem. Kjøperen bærer all "
         "kostnad og risiko derfra. Kan brukes for alle transportformer."},
        {"FCA – Free Carrier (angitt sted)",
         "Selgeren leverer varene fortollet for eksport til transportøren kjøperen har valgt, "
         "i egne lokaler eller på et annet angitt sted. Risikoen går over til kjøperen når "
         "varene er overlevert transportøren. Kan brukes for alle transportformer."},
        {"FAS – Free Alongside Ship (angitt lastehavn)",
         "Selgeren leverer varene fortollet for eksport langs skipssiden i den angitte "
         "lastehavnen. Kjøperen bærer all kostnad og risiko fra da av. Bare for sjøtransport "
         "og transport på innlands vannveier."},
        {"FOB – Free On Board (angitt lastehavn)",
         "Selgeren leverer varene fortollet for eksport om bord i skipet kjøperen har valgt i "
         "den angitte lastehavnen. Risikoen går over når varene er om bord. Bare for "
         "sjøtransport og transport på innlands vannveier."},
        {"CFR – Cost and Freight (angitt lossehavn)",
         "Selgeren leverer varene fortollet for eksport om bord i skipet og betaler frakten til "
         "den angitte lossehavnen. Risikoen går over til kjøperen allerede når varene er om bord "
         "i lastehavnen. Bare for sjøtransport og transport på innlands vannveier."},
        {"CIF – Cost, Insurance and Freight (angitt lossehavn)",
         "Som CFR, men selgeren tegner og betaler også en transportforsikring med minstedekning "
         "for kjøperens risiko fram til lossehavnen. Risikoen går over når varene er om bord i "
         "lastehavnen. Bare for sjøtransport og transport på innlands vannveier."},
        {"CPT – Carriage Paid To (angitt destinasjon)",
         "Selgeren leverer varene fortollet for eksport til sin transportør og betaler frakten "
         "til det angitte bestemmelsesstedet. Risikoen går over til kjøperen når varene er "
         "overlevert den første transportøren. Kan brukes for alle transportformer."},
        {"CIP – Carriage and Insurance Paid to (angitt destinasjon)",
         "Som CPT, men selgeren tegner og betaler også en transportforsikring for kjøperens "
         "risiko fram til bestemmelsesstedet. Risikoen går over når varene er overlevert den "
         "første transportøren. Kan brukes for alle transportformer."},
        {"DAT - Delivered At Terminal",
         "Selgeren betaler transporten og leverer varene losset på en angitt terminal i "
         "bestemmelseshavnen eller på bestemmelsesstedet, og bærer risikoen til lossingen er "
         "gjort. Kjøperen fortoller for import. Kan brukes for alle transportformer."},
        {"DAP - Delivered At Place",
         "Selgeren betaler transporten og bærer risikoen til varene står klare for lossing på "
         "transportmiddelet på det angitte bestemmelsesstedet. Kjøperen losser, fortoller for "
         "import og betaler toll og avgifter. Kan brukes for alle transportformer."},
        {"DDP – Delivered Duty Paid (angitt destinasjon)",
         "Selgeren bærer all kostnad og risiko fram til det angitte bestemmelsesstedet og "
         "fortoller for import med toll og avgifter betalt; varene leveres klare for lossing. "
         "Selgerens største forpliktelse. Kan brukes for alle transportformer."},
};

} // namespace

// A tool window with only a title and a close button: CustomizeWindowHint drops the default
// minimise and maximise buttons.
TIncoTermsForm::TIncoTermsForm(QWidget *parent)
    : QWidget(parent,
              Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint)
{
    setObjectName(QStringLiteral("IncoTermsForm"));
    setWindowTitle(QStringLiteral("Leveringsbetingelser"));
    auto *layout = new QVBoxLayout(this);
    const int margin = scaledPixels(8, this);
    layout->setContentsMargins(margin, margin, margin, margin);

    m_group = new QGroupBox(QStringLiteral("Incoterms 2011"), this);
    m_group->setObjectName(QStringLiteral("RadioGroup1"));
    layout->addWidget(m_group);
    auto *terms = new QVBoxLayout(m_group);
    terms->setSpacing(scaledPixels(2, this));
    const int indent = scaledPixels(24, this);
    // For each term a radio button is followed by its label. The label is indented by 24 scaled
    // pixels, so the text sits under the button's caption, with 4 pixels below it before the next
    // term.
    for (const Term &term : Terms) {
        auto *button = new QRadioButton(QString::fromUtf8(term.name), m_group);
        QFont bold = button->font();
        bold.setBold(true);
        button->setFont(bold);
        auto *label = new QLabel(QString::fromUtf8(term.explanation), m_group);
        label->setWordWrap(true);
        label->setContentsMargins(indent, 0, 0, scaledPixels(4, this));
        terms->addWidget(button);
        terms->addWidget(label);
        m_terms << button;
        m_explanations << label;
    }
    // The stretch keeps the terms packed at the top when the window is taller than they need.
    terms->addStretch(1);
    resize(scaledPixels(894, this), scaledPixels(676, this));
}

TIncoTermsForm::~TIncoTermsForm()
{
    // The global is cleared only when it points to this window.
    if (IncoTermsForm == this)
        IncoTermsForm = nullptr;
}

TIncoTermsForm *EnsureIncoTermsForm()
{
    if (!IncoTermsForm) {
        IncoTermsForm = new TIncoTermsForm;
        // The window is centred on the main window when there is one, otherwise on the free area
        // of the primary screen.
        QRect around;
        if (MainForm6)
            around = MainForm6->frameGeometry();
        else if (QScreen *screen = QGuiApplication::primaryScreen())
            around = screen->availableGeometry();
        // The size set in the constructor is moved so that its centre lies on the centre of that
        // area.
        QRect r = IncoTermsForm->frameGeometry();
        r.moveCenter(around.center());
        IncoTermsForm->move(r.topLeft());
        // The window is made without a parent, so it is deleted here when the application is about
        // to quit and the global is cleared with it.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete IncoTermsForm;
            IncoTermsForm = nullptr;
        });
    }
    return IncoTermsForm;
}

void ShowIncoTermsForm()
{
    // Makes the window on the first call, then raises it.
    ShowInFront(EnsureIncoTermsForm());
}
