/*
 * Edits the work settings used by hours registration: working-day start and end, four breaks,
 * hourly prices, allowances, the away supplement and a per-kilometre price, each kept as a key in
 * the settings store. The constructor builds the widgets and files each one under its key in
 * Texts, Numbers or Switches. LoadSettings and SaveSettings then walk the key arrays and look the
 * widgets up by key, so every key in an array needs a widget of the matching kind. Showing the
 * window loads the keys, and closing it checks and saves them; a failed check, or a request to
 * enter the working hours now, keeps it open. ShowWorkSetup creates the single window on demand
 * and shows it modally.
 */
#include "projects/ui/WorkSetup.h"

#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Prompt.h"
#include "projects/CalendarReg.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>

#include <stdexcept>

// Null until ShowWorkSetup creates the window, and null again once it is destroyed.
TWorkSetupForm *WorkSetupForm = nullptr;

namespace {

// Must be the same name in formShow and formClose so the saved placement is found again.
const QString WorkSetupPlacementName = QStringLiteral("WorkSetupForm");
// In Qt mask syntax: one required digit, then optional digits around a fixed colon, with '_' shown
// for unfilled places.
const QString ClockMask = QStringLiteral("90:00;_");

// Keys in the window's order; the writes follow it.
const char *const TextKeys[] = {
        "Arbeid_ArbeidstidStart", "Arbeid_ArbeidstidSlutt", "Arbeid_PauseTid1",
        "Arbeid_PauseTid2",       "Arbeid_PauseTid3",       "Arbeid_PauseTid4",
        "SalaryStartDate",        "Arbeid_Timepris",        "Arbeid_Timepris_50",
        "Arbeid_Timepris_100",    "Arbeid_Reise",           "Arbeid_Kostpris",
        "Arbeid_Kostpris50",      "Arbeid_Kostpris100",     "Arbeid_KostprisReise",
        "Arbeid_Varenummer",      "Arbeid_Varenummer50",    "Arbeid_Varenummer100",
        "Arbeid_VarenummerReise", "Arbeid_KmSumBil",        "Arbeid_KmSumPassasjer",
        "Arbeid_KmSumHenger",     "Arbeid_KmSumUtstyr",     "Arbeid_Diettpenger",
        "Arbeid_KmUtpris"};
// Spin boxes: the four break lengths (0 to 60 minutes in steps of 5) and the away supplement (0 to
// 100).
const char *const NumberKeys[] = {"Arbeid_PauseLengd1", "Arbeid_PauseLengd2", "Arbeid_PauseLengd3",
                                  "Arbeid_PauseLengd4", "Arbeid_Bortetillegg"};
// Check boxes, written as booleans.
const char *const SwitchKeys[] = {"AutoCorrectHours", "Arbeid_ToDesimaler",
                                  "Arbeid_FakturerOvertid"};

} // namespace

TWorkSetupForm::TWorkSetupForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("WorkSetupForm"));
    setWindowTitle(QStringLiteral("Innstillinger arbeid"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(QStringLiteral("Innstillinger arbeid"));
    QToolButton *closeButton = MainPanel->addCloseButton(QStringLiteral("CloseButton"));
    connect(closeButton, &QToolButton::clicked, this, &QWidget::close);
    layout->addWidget(MainPanel);
    auto *body = new QWidget(this);
    auto *columns = new QHBoxLayout(body);
    layout->addWidget(body, 1);
    auto *left = new QVBoxLayout;
    auto *right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);

    // Names each line edit after its key and files it in Texts. With clock set, it also gets
    // ClockMask.
    auto text = [this](const char *key, QWidget *parent, bool clock = false) {
        auto *e = new QLineEdit(parent);
        e->setObjectName(QString::fromLatin1(key));
        if (clock)
            e->setInputMask(ClockMask);
        Texts.insert(QString::fromLatin1(key), e);
        return e;
    };
    auto *day = new QGroupBox(QStringLiteral("Arbeidstid"), body);
    auto *dayGrid = new QGridLayout(day);
    dayGrid->addWidget(new QLabel(QStringLiteral("Normalarbeidstid  start"), day), 0, 0);
    dayGrid->addWidget(text("Arbeid_ArbeidstidStart", day, true), 0, 1);
    dayGrid->addWidget(new QLabel(QStringLiteral("Normalarbeidstid slutt"), day), 1, 0);
    dayGrid->addWidget(text("Arbeid_ArbeidstidSlutt", day, true), 1, 1);
    left->addWidget(day);

    auto *breaks = new QGroupBox(QStringLiteral("&Pauser"), body);
    auto *breakGrid = new QGridLayout(breaks);
    breakGrid->addWidget(new QLabel(QStringLiteral("kl."), breaks), 0, 1);
    breakGrid->addWidget(new QLabel(QStringLiteral("minutt"), breaks), 0, 2);
    // k from 1 to 4 yields "Arbeid_PauseTid1" to 4 and "Arbeid_PauseLengd1" to 4, matching the key
    // arrays. The grid row is k because row 0 holds the headings.
    for (int k = 1; k <= 4; ++k) {
        breakGrid->addWidget(new QLabel(QString::number(k), breaks), k, 0);
        const QByteArray clockKey = "Arbeid_PauseTid" + QByteArray::number(k);
        auto *e = new QLineEdit(breaks);
        e->setObjectName(QString::fromLatin1(clockKey));
        e->setInputMask(ClockMask);
        Texts.insert(QString::fromLatin1(clockKey), e);
        breakGrid->addWidget(e, k, 1);
        const QString lengthKey = QStringLiteral("Arbeid_PauseLengd") + QString::number(k);
        auto *spin = new QSpinBox(breaks);
        spin->setObjectName(lengthKey);
        // A stored length outside 0 to 60 is clamped by QSpinBox when loaded, and saved clamped.
        spin->setRange(0, 60);
        spin->setSingleStep(5);
        Numbers.insert(lengthKey, spin);
        breakGrid->addWidget(spin, k, 2);
    }
    left->addWidget(breaks);

    auto toggle = [this](const char *key, const QString &caption, QWidget *parent) {
        auto *c = new QCheckBox(caption, parent);
        c->setObjectName(QString::fromLatin1(key));
        Switches.insert(QString::fromLatin1(key), c);
        return c;
    };
    left->addWidget(toggle("AutoCorrectHours",
                           QStringLiteral("Autokorriger timeantall i timeregsitrering"), body));
    auto *help = new QLabel(QStringLiteral("Summerer timer etter klokkeslett og trekker i fra "
                                           "pauser i gjeldende tidsrom."),
                            body);
    help->setWordWrap(true);
    left->addWidget(help);
    auto *salary = new QHBoxLayout;
    salary->addWidget(new QLabel(QStringLiteral("Beregning av lønn fra den "), body));
    salary->addWidget(text("SalaryStartDate", body));
    salary->addWidget(new QLabel(QStringLiteral("i hver måned."), body));
    left->addLayout(salary);
    left->addWidget(toggle("Arbeid_ToDesimaler",
                           QStringLiteral("Bruk 2 desimaler i timeregistrering"), body));
    left->addWidget(toggle("Arbeid_FakturerOvertid", QStringLiteral("Fakturer overtid"), body));
    left->addStretch(1);

    auto *prices = new QGroupBox(QStringLiteral("Timepriser:"), body);
    auto *priceGrid = new QGridLayout(prices);
    priceGrid->addWidget(new QLabel(QStringLiteral("Utpris"), prices), 0, 1);
    priceGrid->addWidget(new QLabel(QStringLiteral("Kostpris"), prices), 0, 2);
    priceGrid->addWidget(new QLabel(QStringLiteral("VareNr."), prices), 0, 3);
    // Each row is a label plus keys for sale price, cost price and item number. The "50%" row, for
    // example, binds Arbeid_Timepris_50, Arbeid_Kostpris50 and Arbeid_Varenummer50 at grid row 2.
    const struct
    {
        const char *row;
        const char *price;
        const char *cost;
        const char *code;
    } priceRows[] = {{"Ordinær", "Arbeid_Timepris", "Arbeid_Kostpris", "Arbeid_Varenummer"},
                     {"50%", "Arbeid_Timepris_50", "Arbeid_Kostpris50", "Arbeid_Varenummer50"},
                     {"100%", "Arbeid_Timepris_100", "Arbeid_Kostpris100", "Arbeid_Varenummer100"},
                     {"Reise", "Arbeid_Reise", "Arbeid_KostprisReise", "Arbeid_VarenummerReise"}};
    // Starts at 1 because row 0 holds the column headings.
    int row = 1;
    for (const auto &r : priceRows) {
        priceGrid->addWidget(new QLabel(QString::fromUtf8(r.row), prices), row, 0);
        priceGrid->addWidget(text(r.price, prices), row, 1);
        priceGrid->addWidget(text(r.cost, prices), row, 2);
        priceGrid->addWidget(text(r.code, prices), row, 3);
        ++row;
    }
    right->addWidget(prices);

    auto *allowance = new QGroupBox(QStringLiteral("Godtgjørelse:"), body);
    auto *allowGrid = new QGridLayout(allowance);
    const QList<QPair<const char *, const char *>> rates = {{"personbil", "Arbeid_KmSumBil"},
                                                            {"passasjer", "Arbeid_KmSumPassasjer"},
                                                            {"henger", "Arbeid_KmSumHenger"},
                                                            {"utstyr", "Arbeid_KmSumUtstyr"},
                                                            {"Diettpenger", "Arbeid_Diettpenger"}};
    row = 0;
    for (const auto &[caption, key] : rates) {
        allowGrid->addWidget(new QLabel(QString::fromUtf8(caption), allowance), row, 0);
        allowGrid->addWidget(text(key, allowance), row, 1);
        ++row;
    }
    right->addWidget(allowance);

    auto *away = new QGroupBox(QStringLiteral("Bortetillegg"), body);
    auto *awayRow = new QHBoxLayout(away);
    // The two radio buttons share the group box as parent, so Qt makes them exclusive; they stand
    // for Arbeid_BorteProsent, which none of the key arrays hold.
    KronerButton = new QRadioButton(QStringLiteral("Kroner"), away);
    KronerButton->setObjectName(QStringLiteral("KronerButton"));
    ProsentButton = new QRadioButton(QStringLiteral("Prosent"), away);
    ProsentButton->setObjectName(QStringLiteral("ProsentButton"));
    auto *awaySpin = new QSpinBox(away);
    awaySpin->setObjectName(QStringLiteral("Arbeid_Bortetillegg"));
    awaySpin->setRange(0, 100);
    Numbers.insert(QStringLiteral("Arbeid_Bortetillegg"), awaySpin);
    awayRow->addWidget(KronerButton);
    awayRow->addWidget(ProsentButton);
    awayRow->addWidget(awaySpin);
    right->addWidget(away);

    auto *km = new QGroupBox(QStringLiteral(" Biltakster ut: "), body);
    auto *kmRow = new QHBoxLayout(km);
    kmRow->addWidget(new QLabel(QStringLiteral("Pris pr kilometer"), km));
    kmRow->addWidget(text("Arbeid_KmUtpris", km));
    right->addWidget(km);
    right->addStretch(1);
}

TWorkSetupForm::~TWorkSetupForm()
{
    if (WorkSetupForm == this)
        WorkSetupForm = nullptr;
}

void TWorkSetupForm::LoadSettings()
{
    // Texts.value yields null for a key with no widget, so this loop depends on the constructor
    // having filed every TextKeys entry.
    for (const char *key : TextKeys) {
        const QString k = QString::fromLatin1(key);
        Texts.value(k)->setText(RegReadString(k));
    }
    for (const char *key : NumberKeys) {
        const QString k = QString::fromLatin1(key);
        Numbers.value(k)->setValue(RegReadInt(k));
    }
    for (const char *key : SwitchKeys) {
        const QString k = QString::fromLatin1(key);
        Switches.value(k)->setChecked(RegReadBool(k));
    }
    // Only the exact text "JA" means percent; any other stored text, including empty, selects
    // Kroner.
    const bool percent =
            RegReadString(QStringLiteral("Arbeid_BorteProsent")) == QLatin1String("JA");
    ProsentButton->setChecked(percent);
    KronerButton->setChecked(!percent);
}

// A clock field's text without the mask's blanks ("  :  " is empty).
static QString fieldText(const QLineEdit *edit)
{
    // A field without a mask comes back exactly as typed.
    if (edit->inputMask().isEmpty())
        return edit->text();
    const QString t = edit->text();
    QString compact = t;
    compact.remove(QLatin1Char(' '));
    // "07:30" stays as is and " 7:3 " becomes "7:3", while an all-blank "  :  " compacts to ":"
    // and comes back empty.
    return compact == QLatin1String(":") ? QString() : compact;
}

bool TWorkSetupForm::SaveSettings()
{
    // All texts are gathered in TextKeys order so CheckWorkSettings sees them together before
    // anything is written.
    QList<WorkSettingText> values;
    for (const char *key : TextKeys) {
        const QString k = QString::fromLatin1(key);
        values.append({k, fieldText(Texts.value(k))});
    }
    // When the check fails, nothing is written: its message is shown and false is returned.
    if (const Result r = CheckWorkSettings(values); !r) {
        Prompt::error(r.message());
        return false;
    }
    // The texts are written first, then the numbers, the switches and the away flag as "JA" or
    // "NEI".
    for (const WorkSettingText &v : std::as_const(values))
        RegWriteString(v.key, v.text);
    for (const char *key : NumberKeys) {
        const QString k = QString::fromLatin1(key);
        RegWriteInt(k, Numbers.value(k)->value());
    }
    for (const char *key : SwitchKeys) {
        const QString k = QString::fromLatin1(key);
        RegWriteBool(k, Switches.value(k)->isChecked());
    }
    RegWriteString(QStringLiteral("Arbeid_BorteProsent"),
                   ProsentButton->isChecked() ? QStringLiteral("JA") : QStringLiteral("NEI"));
    return true;
}

void TWorkSetupForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, WorkSetupPlacementName, WindowModeName);
    // Loaded on every show, so the widgets mirror the store rather than earlier unsaved edits.
    LoadSettings();
}

bool TWorkSetupForm::formCloseQuery()
{
    // The keys are written also when the window stays open for the work-day start, and
    // into the settings file at once: the window may stay open for long.
    if (!SaveSettings())
        return false;
    // A failed file write is only reported, and the close goes ahead, because the keys are already
    // in the store. Only std::runtime_error is caught here.
    try {
        RegWriteFile();
    } catch (const std::runtime_error &e) {
        Prompt::error(QString::fromUtf8(e.what()));
    }
    // With no start time set, answering yes keeps the window open so it can be filled in; either
    // way the settings are already saved.
    if (fieldText(Texts.value(QStringLiteral("Arbeid_ArbeidstidStart"))).isEmpty() &&
        Prompt::askYesNo(QStringLiteral("Arbeidstid er ikke innlagt, legge det inn nå ?"), true))
        return false;
    return true;
}

void TWorkSetupForm::formClose()
{
    SaveWindowPlacement(this, WorkSetupPlacementName, WindowModeName);
}

void ShowWorkSetup()
{
    // The window is made once; the quit hook nulls the global when it is deleted at quit.
    if (!WorkSetupForm) {
        WorkSetupForm = new TWorkSetupForm;
        DeleteAtQuit(WorkSetupForm, [] { WorkSetupForm = nullptr; });
    }
    WorkSetupForm->showModal();
}
