/*
 * Builds a settings window of check boxes, one for each row of a fixed table, each tied to a
 * boolean setting key. loadKeys fills the boxes from the settings store and saveKeys writes them
 * back. Rows marked inverted are stored as the opposite of what the box shows. The box for system
 * temporary files can only be changed while the box for temporary files is checked, both after
 * loading and after each click. One instance lives in the global pointer: it is made on first show
 * and cleared when destroyed.
 */
#include "admin/ui/StartupSetup.h"

#include "admin/ui/KeptWindow.h"
#include "core/SettingsStore.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QLabel>

TOppstartForm *OppstartForm = nullptr;

TOppstartForm::TOppstartForm(QWidget *parent)
    : TSettingsWindow(QStringLiteral("OppstartForm"), QStringLiteral("Oppstart"),
                      QStringLiteral("Oppstart"), QStringLiteral("OppstartForm"), parent)
{
    // One switch: the object name that box() looks it up by, the caption shown, the settings key,
    // and whether the stored value is the negation of the box.
    struct Row
    {
        const char *name;
        const char *caption;
        const char *key;
        bool inverted;
    };
    // Boxes appear in table order. The two inverted rows use keys named for the negative, so their
    // box reads in the positive sense.
    static const Row rows[] = {
            {"Auto", "Automatisk pålogging", "autologon", false},
            {"Debug", "Detaljert logging", "VerboseLogging", false},
            {"LoggFil", "Logg til fil", "LogToFile", false},
            {"SlettLogg", "Slett loggfil ved oppstart", "ClearLogFileOnStartup", false},
            {"SlettTemp", "Slett midlertidige filer", "DeleteTemporaryFiles", false},
            {"SlettSystemTemp", "Slett midlertidige systemfiler", "DeleteSystemTemporaryFiles",
             false},
            {"DirectLog", "Direkte logging til fil", "DirectLogging", false},
            {"Nimbra", "Nettsky modus", "NimbraConfig", false},
            {"LoadDBGridValues", "Hent sist brukte feltverdier i tabeller", "LoadDBGridValues",
             false},
            {"LoadReg", "Last innstillinger fra server ved oppstart", "NotLoadParameters", true},
            {"cUpdate", "Sjekk etter oppdateringer av programmet ved oppstart",
             "NotCheckForUpdates", true},
    };
    for (const Row &r : rows) {
        auto *box = new QCheckBox(QString::fromUtf8(r.caption), this);
        box->setObjectName(QString::fromLatin1(r.name));
        body()->addWidget(box);
        // The column note is added straight after the grid-values box, so it sits indented under
        // it.
        if (qstrcmp(r.name, "LoadDBGridValues") == 0) {
            auto *note = new QLabel(QStringLiteral("(posisjon og bredde på kolonner)"), this);
            note->setIndent(24);
            body()->addWidget(note);
        }
        // m_switches keeps table order; loadKeys and saveKeys walk it and touch no other box.
        m_switches.append({box, QString::fromLatin1(r.key), r.inverted});
    }
    body()->addStretch(1);
    // Looked up by object name after the loop, so these names must match the table's name field or
    // box() returns null.
    m_slettTemp = box(QStringLiteral("SlettTemp"));
    m_slettSystemTemp = box(QStringLiteral("SlettSystemTemp"));
    // clicked fires only on user clicks, so loadKeys sets the enabled state itself after
    // setChecked.
    connect(m_slettTemp, &QCheckBox::clicked, this,
            [this] { m_slettSystemTemp->setEnabled(m_slettTemp->isChecked()); });
}

TOppstartForm::~TOppstartForm()
{
    // Clearing the pointer makes the next ShowOppstartForm build a new window instead of using a
    // destroyed one.
    if (OppstartForm == this)
        OppstartForm = nullptr;
}

QCheckBox *TOppstartForm::box(const QString &objectName) const
{
    return findChild<QCheckBox *>(objectName);
}

void TOppstartForm::loadKeys()
{
    for (const Switch &s : std::as_const(m_switches))
        s.box->setChecked(RegReadBool(s.key) != s.inverted);
    m_slettSystemTemp->setEnabled(m_slettTemp->isChecked());
}

void TOppstartForm::saveKeys()
{
    // The reverse mapping: a checked "LoadReg" box writes true != true, which is false, to
    // NotLoadParameters.
    for (const Switch &s : std::as_const(m_switches))
        RegWriteBool(s.key, s.box->isChecked() != s.inverted);
}

void ShowOppstartForm(bool modal)
{
    // Made on the first call and reused afterwards.
    if (!OppstartForm)
        OppstartForm = new TOppstartForm;
    if (modal)
        OppstartForm->showModal();
    else
        ShowInFront(OppstartForm);
}
