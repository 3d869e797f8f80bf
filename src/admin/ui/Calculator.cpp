/*
 * A tape calculator. Numbers typed into eInn are evaluated and put on top of a list of entries,
 * each with a tick box. SummerListe works out the totals through computeTotals and spreads the
 * texts over the sum, average, second-calculation and VAT panels. m_recalculating mutes the list's
 * itemChanged signal during bulk changes, so each change is summed once at its end. The panels
 * shown, the options and the tape are stored when the window closes or is destroyed, and read back
 * when it is made. A single instance is kept in KalkulatorForm.
 */
#include "admin/ui/Calculator.h"

#include "core/ui/ScreenKeyboard.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Prompt.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QClipboard>
#include <QColorDialog>
#include <QComboBox>
#include <QDrag>
#include <QDropEvent>
#include <QFontDatabase>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>

using namespace Kalkulator;

TKalkulatorForm *KalkulatorForm = nullptr;

namespace {

const QString CalculatorPlacementName = QStringLiteral("KalkulatorForm");
// Pixels added or taken per entry when the window follows the number of entries.
constexpr int EntryHeight = 14;
// The height of mini mode, and the least height growBy leaves.
constexpr int MiniHeight = 60;

// The digit of a digit key, also when Shift turned it into its sign (Norwegian and US
// keyboards); -1 for any other key.
int digitOfKey(const QKeyEvent *e)
{
    // Ctrl+digit and Ctrl+Shift+digit must both find the digit: shifted, the key may report its
    // sign instead.
    if (e->key() >= Qt::Key_0 && e->key() <= Qt::Key_9)
        return e->key() - Qt::Key_0;
    static const QString norwegian = QStringLiteral("=!\"#¤%&/()");
    static const QString us = QStringLiteral(")!@#$%^&*(");
    const QString text = e->text();
    if (text.size() == 1) {
        const qsizetype n = norwegian.indexOf(text.at(0));
        if (n >= 0 &&
            !(text.at(0) == QLatin1Char('%') || text.at(0) == QLatin1Char('&') ||
              text.at(0) == QLatin1Char('(') || text.at(0) == QLatin1Char(')')))
            return int(n);
        const qsizetype u = us.indexOf(text.at(0));
        if (u >= 0)
            return int(u);
    }
    return -1;
}

void beep()
{
    QApplication::beep();
}

QFrame *panel(const QString &name, QWidget *parent)
{
    // The panels fill their own background, so the colour chosen through choosePanelColour shows.
    auto *p = new QFrame(parent);
    p->setObjectName(name);
    p->setFrameShape(QFrame::StyledPanel);
    p->setAutoFillBackground(true);
    return p;
}

} // namespace

// ------------------------------------------------------------------------ CalcLabel

CalcLabel::CalcLabel(const QString &objectName, QWidget *parent) : QLabel(parent)
{
    setObjectName(objectName);
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

QMimeData *CalcLabel::dragData() const
{
    auto *data = new QMimeData;
    data->setText(text());
    return data;
}

void CalcLabel::mousePressEvent(QMouseEvent *event)
{
    // Only a left press can start a drag; its point is kept to measure the movement against.
    m_pressed = event->button() == Qt::LeftButton;
    m_pressAt = event->position().toPoint();
    // Taken here, so the drag follows and the panel below does not open its colour dialog.
    event->accept();
}

void CalcLabel::mouseMoveEvent(QMouseEvent *event)
{
    // A drag starts only after the pointer has moved the platform's drag distance; short moves are
    // handled as a plain label would.
    if (!m_pressed ||
        (event->position().toPoint() - m_pressAt).manhattanLength() <
                QApplication::startDragDistance()) {
        QLabel::mouseMoveEvent(event);
        return;
    }
    // Cleared first, so one press starts at most one drag.
    m_pressed = false;
    auto *drag = new QDrag(this);
    drag->setMimeData(dragData());
    // The label's text goes as plain text, which eInn accepts as a drop.
    drag->exec(Qt::CopyAction);
}

void CalcLabel::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The signal goes first; the window copies the value from it.
    Q_EMIT doubleClicked();
    QLabel::mouseDoubleClickEvent(event);
}

// ------------------------------------------------------------------------ the window

TKalkulatorForm::TKalkulatorForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(CalculatorPlacementName);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // "Mini" makes the window smaller than its panels.
    layout->setSizeConstraint(QLayout::SetNoConstraint);
    buildMenus();
    // The menus and panels both exist before applyFlags, which touches the panels and the menu's
    // check actions.
    layout->setMenuBar(MenuBar);
    buildPanels();
    layout->addWidget(LeftPanel);

    QString stored;
    RestoreWindowPlacement(this, CalculatorPlacementName, stored);
    applyFlags(parseFlags(stored));
    Tape loaded;
    // A tape file that does not load leaves the list empty and the labels untouched.
    if (loadTape(loaded, tapeFileName())) {
        setTape(loaded);
        SummerListe();
    }
    setWindowTitle(QStringLiteral("Pluvento Kalkulator"));
    // Set last, after applyFlags has shown or hidden the panels, so the width fits the panels
    // actually shown.
    holdWidth();
}

TKalkulatorForm::~TKalkulatorForm()
{
    // A window destroyed while shown saves its state here; after formClose has saved, m_stored
    // skips a second save.
    if (isVisible() && !m_stored)
        storeState();
    if (KalkulatorForm == this)
        KalkulatorForm = nullptr;
}

void TKalkulatorForm::buildMenus()
{
    MenuBar = new QMenuBar(this);
    MenuBar->setNativeMenuBar(false);
    VisMenu = MenuBar->addMenu(QStringLiteral("Vis"));
    auto toggle = [this](QMenu *menu, const QString &text) {
        QAction *a = menu->addAction(text);
        a->setCheckable(true);
        return a;
    };
    SnittAction = toggle(VisMenu, QStringLiteral("Snitt"));
    MvaAction = toggle(VisMenu, QStringLiteral("Mva"));
    RegneAction = toggle(VisMenu, QStringLiteral("Andre utregning"));
    TastaturAction = toggle(VisMenu, QStringLiteral("Tastatur"));
    VisMenu->addSeparator();
    JusterAction = toggle(VisMenu, QStringLiteral("Juster vindu etter antall"));
    AlltidOverstAction = toggle(VisMenu, QStringLiteral("Alltid øverst"));
    // The ticks are taken from the panels each time the menu opens, so they match however the
    // panels were changed.
    connect(VisMenu, &QMenu::aboutToShow, this, [this] {
        SnittAction->setChecked(!SnittPanel->isHidden());
        MvaAction->setChecked(!mvaPanel->isHidden());
        RegneAction->setChecked(!Regnepanel->isHidden());
        TastaturAction->setChecked(!Tastatur->isHidden());
    });
    connect(SnittAction, &QAction::triggered, this, [this] {
        SnittPanel->setHidden(!SnittPanel->isHidden());
        holdWidth();
        // Showing the average panel needs a recount, since SummerListe fills its square and root
        // only while it is shown.
        SummerListe();
    });
    connect(MvaAction, &QAction::triggered, this, [this] {
        mvaPanel->setHidden(!mvaPanel->isHidden());
        holdWidth();
        SummerListe();
    });
    connect(RegneAction, &QAction::triggered, this, [this] {
        Regnepanel->setHidden(!Regnepanel->isHidden());
        holdWidth();
        SummerListe();
    });
    connect(TastaturAction, &QAction::triggered, this, [this] {
        Tastatur->setHidden(!Tastatur->isHidden());
        holdWidth();
        SummerListe();
    });
    connect(AlltidOverstAction, &QAction::triggered, this, [this](bool on) { setAlwaysOnTop(on); });

    ListeMenu = MenuBar->addMenu(QStringLiteral("Liste"));
    MerkAlleAction = ListeMenu->addAction(QStringLiteral("Merk alle"));
    MerkIngenAction = ListeMenu->addAction(QStringLiteral("Merk ingen"));
    InverterAction = ListeMenu->addAction(QStringLiteral("Inverter listemerker"));
    MinMaxAction = ListeMenu->addAction(QStringLiteral("Merk min og max"));
    SlettUmerkedeAction = ListeMenu->addAction(QStringLiteral("Slett umerkede"));
    SlettAltAction = ListeMenu->addAction(QStringLiteral("Slett hele listen"));
    ListeMenu->addSeparator();
    MicrosoftAction = toggle(ListeMenu, QStringLiteral("Microsoft Kalkulator modus"));
    connect(MerkAlleAction, &QAction::triggered, this, [this] { setAllTicks(1); });
    connect(MerkIngenAction, &QAction::triggered, this, [this] { setAllTicks(0); });
    connect(InverterAction, &QAction::triggered, this, [this] { setAllTicks(-1); });
    // Works on a copy of the tape; setTape mutes itemChanged, so the single sum comes after it.
    connect(MinMaxAction, &QAction::triggered, this, [this] {
        Tape t = tape();
        untickMinMax(t);
        setTape(t);
        SummerListe();
    });
    connect(SlettUmerkedeAction, &QAction::triggered, this, [this] { deleteUnticked(); });
    connect(SlettAltAction, &QAction::triggered, this, [this] { deleteAll(); });

    MiniAction = MenuBar->addAction(QStringLiteral("Mini"));
    connect(MiniAction, &QAction::triggered, this, [this] { toggleMini(); });
}

void TKalkulatorForm::buildPanels()
{
    LeftPanel = panel(QStringLiteral("LeftPanel"), this);
    auto *left = new QVBoxLayout(LeftPanel);
    left->setContentsMargins(4, 4, 4, 4);
    left->setSpacing(3);
    const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);

    // The "0" shows until the first key: typed digits replace it, never follow it.
    eInn = new QLineEdit(LeftPanel);
    eInn->setPlaceholderText(QStringLiteral("0"));
    eInn->setObjectName(QStringLiteral("eInn"));
    eInn->setAlignment(Qt::AlignRight);
    eInn->setFont(fixed);
    eInn->installEventFilter(this);
    left->addWidget(eInn);

    Tastatur = new ScreenKeyboard(ScreenKeyboard::Layout::NumPad, LeftPanel);
    Tastatur->setObjectName(QStringLiteral("Tastatur"));
    Tastatur->hide();
    left->addWidget(Tastatur);

    TallListe = new QListWidget(LeftPanel);
    TallListe->setObjectName(QStringLiteral("TallListe"));
    TallListe->setFont(fixed);
    TallListe->setMinimumHeight(80);
    left->addWidget(TallListe, 1);
    // Ignored while entries are being changed in bulk; the code that changes them sums once at the
    // end.
    connect(TallListe, &QListWidget::itemChanged, this, [this] {
        if (!m_recalculating)
            SummerListe();
    });
    connect(TallListe, &QListWidget::itemClicked, this, [this] { SummerListe(); });

    ButtonPanel = panel(QStringLiteral("ButtonPanel"), LeftPanel);
    auto *buttons = new QHBoxLayout(ButtonPanel);
    buttons->setContentsMargins(2, 2, 2, 2);
    buttons->setSpacing(2);
    auto button = [this, buttons](const QString &name, const QString &text, const QString &hint) {
        auto *b = new QPushButton(text, ButtonPanel);
        b->setObjectName(name);
        b->setToolTip(hint);
        // The buttons take no focus, so typing goes on in eInn after a click.
        b->setFocusPolicy(Qt::NoFocus);
        buttons->addWidget(b);
        return b;
    };
    AlleButton = button(QStringLiteral("AlleButton"), QStringLiteral("&Alle"),
                        QStringLiteral("Merk alle"));
    InverterButton =
            button(QStringLiteral("InverterButton"), QStringLiteral("&Inverter"), QString());
    LagreButton = button(QStringLiteral("LagreButton"), QStringLiteral("&Lagre"), QString());
    HentButton = button(QStringLiteral("HentButton"), QStringLiteral("&Hent"), QString());
    SlettButton = button(QStringLiteral("SlettButton"), QStringLiteral("&Slett"),
                         QStringLiteral("Slett alle som ikke er merket"));
    CButton = button(QStringLiteral("CButton"), QStringLiteral("C"), QString());
    connect(AlleButton, &QPushButton::clicked, this, [this] { setAllTicks(1); });
    connect(InverterButton, &QPushButton::clicked, this, [this] { setAllTicks(-1); });
    connect(LagreButton, &QPushButton::clicked, this, [this] { saveTapeTo(-1); });
    connect(HentButton, &QPushButton::clicked, this, [this] { loadTapeFrom(-1); });
    connect(SlettButton, &QPushButton::clicked, this, [this] { deleteUnticked(); });
    connect(CButton, &QPushButton::clicked, this, [this] {
        // The tape is emptied without a recount and without the window following the number of
        // entries.
        TallListe->clear();
        eInn->clear();
        eInn->setFocus();
    });
    left->addWidget(ButtonPanel);

    auto grid = [](QFrame *p) {
        auto *g = new QGridLayout(p);
        g->setContentsMargins(4, 2, 4, 2);
        g->setHorizontalSpacing(6);
        g->setVerticalSpacing(1);
        return g;
    };
    auto value = [&fixed](const QString &name, QWidget *parent) {
        auto *l = new CalcLabel(name, parent);
        l->setFont(fixed);
        // Room for 17 zeros of the fixed font, so the value labels line up and do not shrink.
        l->setMinimumWidth(QFontMetrics(fixed).horizontalAdvance(QStringLiteral("0")) * 17);
        return l;
    };
    auto caption = [](const QString &text, QWidget *parent) {
        auto *l = new QLabel(text, parent);
        return l;
    };

    SumPanel = panel(QStringLiteral("SumPanel"), LeftPanel);
    QGridLayout *g = grid(SumPanel);
    SumCaption = new CalcLabel(QStringLiteral("SumCaption"), SumPanel);
    SumCaption->setText(QStringLiteral("Sum:"));
    SumCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    SumLabel = value(QStringLiteral("SumLabel"), SumPanel);
    QFont bold = fixed;
    bold.setBold(true);
    SumLabel->setFont(bold);
    g->addWidget(SumCaption, 0, 0);
    g->addWidget(SumLabel, 0, 1);
    left->addWidget(SumPanel);

    SnittPanel = panel(QStringLiteral("SnittPanel"), LeftPanel);
    g = grid(SnittPanel);
    AntallLabel = value(QStringLiteral("AntallLabel"), SnittPanel);
    SnittLabel = value(QStringLiteral("SnittLabel"), SnittPanel);
    KvadratLabel = value(QStringLiteral("KvadratLabel"), SnittPanel);
    KvadratrotLabel = value(QStringLiteral("KvadratrotLabel"), SnittPanel);
    g->addWidget(caption(QStringLiteral("Antall:"), SnittPanel), 0, 0);
    g->addWidget(AntallLabel, 0, 1);
    g->addWidget(caption(QStringLiteral("Snitt:"), SnittPanel), 1, 0);
    g->addWidget(SnittLabel, 1, 1);
    g->addWidget(caption(QStringLiteral("Kvadrat:"), SnittPanel), 2, 0);
    g->addWidget(KvadratLabel, 2, 1);
    g->addWidget(caption(QStringLiteral("Kvadratrot:"), SnittPanel), 3, 0);
    g->addWidget(KvadratrotLabel, 3, 1);
    left->addWidget(SnittPanel);

    Regnepanel = panel(QStringLiteral("Regnepanel"), LeftPanel);
    g = grid(Regnepanel);
    RegneCombo = new QComboBox(Regnepanel);
    RegneCombo->setObjectName(QStringLiteral("RegneCombo"));
    RegneCombo->addItems({QStringLiteral("%"), QStringLiteral("/"), QStringLiteral("*")});
    RegneTall = new QLineEdit(Regnepanel);
    RegneTall->setObjectName(QStringLiteral("RegneTall"));
    RegneTall->setAlignment(Qt::AlignRight);
    RegneSum = value(QStringLiteral("RegneSum"), Regnepanel);
    g->addWidget(RegneCombo, 0, 0);
    g->addWidget(RegneTall, 0, 1);
    g->addWidget(RegneSum, 1, 0, 1, 2);
    connect(RegneCombo, &QComboBox::currentIndexChanged, this, [this] { SummerListe(); });
    connect(RegneTall, &QLineEdit::textChanged, this, [this] { SummerListe(); });
    left->addWidget(Regnepanel);

    mvaPanel = panel(QStringLiteral("mvaPanel"), LeftPanel);
    g = grid(mvaPanel);
    MvaInkludert = new QCheckBox(QStringLiteral("mva er inkludert i sum"), mvaPanel);
    MvaInkludert->setObjectName(QStringLiteral("MvaInkludert"));
    MvaLabel = value(QStringLiteral("MvaLabel"), mvaPanel);
    MvaBelopCaption = new CalcLabel(QStringLiteral("MvaBelopCaption"), mvaPanel);
    MvaBelopCaption->setText(QStringLiteral("inkl. mva"));
    MvaBelopCaption->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    MvaBelopLabel = value(QStringLiteral("MvaBelopLabel"), mvaPanel);
    g->addWidget(MvaInkludert, 0, 0, 1, 2);
    g->addWidget(caption(QStringLiteral("Mva:"), mvaPanel), 1, 0);
    g->addWidget(MvaLabel, 1, 1);
    g->addWidget(MvaBelopCaption, 2, 0);
    g->addWidget(MvaBelopLabel, 2, 1);
    connect(MvaInkludert, &QCheckBox::toggled, this, [this] { SummerListe(); });
    left->addWidget(mvaPanel);

    // A double click on a caption copies its value, not the caption text.
    connect(SumCaption, &CalcLabel::doubleClicked, this, [this] { copyWithoutBlanks(SumLabel); });
    connect(SumLabel, &CalcLabel::doubleClicked, this, [this] { copyWithoutBlanks(SumLabel); });
    connect(MvaLabel, &CalcLabel::doubleClicked, this, [this] { copyWithoutBlanks(MvaLabel); });
    connect(MvaBelopLabel, &CalcLabel::doubleClicked, this,
            [this] { copyWithoutBlanks(MvaBelopLabel); });
    connect(MvaBelopCaption, &CalcLabel::doubleClicked, this,
            [this] { copyWithoutBlanks(MvaBelopLabel); });

    // Each panel's presses come to eventFilter, where a press on a bare panel opens the colour
    // choice.
    for (QFrame *p : {LeftPanel, ButtonPanel, SumPanel, SnittPanel, Regnepanel, mvaPanel})
        p->installEventFilter(this);
}

void TKalkulatorForm::applyFlags(const Flags &f)
{
    SnittPanel->setHidden(!f.averagePanel);
    mvaPanel->setHidden(!f.vatPanel);
    Regnepanel->setHidden(!f.calcPanel);
    {
        // Blocked so that restoring the option does not fire a recount before the tape is loaded.
        const QSignalBlocker blocker(MvaInkludert);
        MvaInkludert->setChecked(f.vatIncluded);
    }
    Tastatur->setHidden(!f.keyboard);
    {
        const QSignalBlocker blocker(RegneCombo);
        // Blocked for the same reason; the stored index may be any of 0 to 2.
        RegneCombo->setCurrentIndex(f.operation);
    }
    MicrosoftAction->setChecked(f.microsoftMode);
    AlltidOverstAction->setChecked(f.alwaysOnTop);
    {
        const QSignalBlocker blocker(RegneTall);
        RegneTall->setText(f.calcNumber);
    }
    // Applied after the action's tick has been set, which emits no trigger by itself.
    setAlwaysOnTop(f.alwaysOnTop);
}

Flags TKalkulatorForm::flags() const
{
    Flags f;
    f.averagePanel = !SnittPanel->isHidden();
    f.vatPanel = !mvaPanel->isHidden();
    f.calcPanel = !Regnepanel->isHidden();
    f.vatIncluded = MvaInkludert->isChecked();
    f.keyboard = !Tastatur->isHidden();
    // An empty combo reports -1, which is stored as 0.
    f.operation = qMax(0, RegneCombo->currentIndex());
    f.microsoftMode = MicrosoftAction->isChecked();
    f.alwaysOnTop = AlltidOverstAction->isChecked();
    f.calcNumber = RegneTall->text();
    return f;
}

void TKalkulatorForm::setAlwaysOnTop(bool on)
{
    // A window system that refuses (Wayland) leaves the window as it was.
    if (bool(windowFlags() & Qt::WindowStaysOnTopHint) == on)
        return;
    const bool shown = isVisible();
    // Changing the window flags hides a shown window, so it is shown again.
    setWindowFlag(Qt::WindowStaysOnTopHint, on);
    if (shown)
        show();
}

Tape TKalkulatorForm::tape() const
{
    Tape t;
    for (int i = 0; i < TallListe->count(); ++i) {
        const QListWidgetItem *item = TallListe->item(i);
        // Read top to bottom, so the newest entry, which addEntry puts first, comes first.
        t.append({item->text(), item->checkState() == Qt::Checked});
    }
    return t;
}

void TKalkulatorForm::setTape(const Tape &t)
{
    // The whole rebuild is muted; callers sum afterwards if they need to.
    m_recalculating = true;
    TallListe->clear();
    for (const TapeEntry &e : t) {
        auto *item = new QListWidgetItem(e.text, TallListe);
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(e.ticked ? Qt::Checked : Qt::Unchecked);
    }
    m_recalculating = false;
}

void TKalkulatorForm::addEntry(const QString &text, bool ticked)
{
    m_recalculating = true;
    auto *item = new QListWidgetItem(text);
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(ticked ? Qt::Checked : Qt::Unchecked);
    // New entries go to the top of the tape.
    TallListe->insertItem(0, item);
    m_recalculating = false;
}

void TKalkulatorForm::SettInnTall()
{
    // The input is judged against the tape's sum as computeTotals gives it with the second
    // calculation and VAT left out.
    const InputResult r = evaluateInput(
            eInn->text(), computeTotals(tape(), Operation::Percent, QString(), false, false).sum);
    if (r.outcome == InputOutcome::Zero) {
        // A zero is refused with only a beep; other refusals say why.
        beep();
        return;
    }
    if (r.outcome != InputOutcome::Added) {
        Prompt::message(inputMessage(r.outcome), QString(), MessageKind::Warning);
        return;
    }
    // In Microsoft mode every older entry is unticked, so the new entry alone is ticked and
    // summed.
    if (MicrosoftAction->isChecked()) {
        m_recalculating = true;
        for (int i = 0; i < TallListe->count(); ++i)
            TallListe->item(i)->setCheckState(Qt::Unchecked);
        m_recalculating = false;
    }
    addEntry(entryText(r.ore), true);
    if (JusterAction->isChecked())
        growBy(1);
    SummerListe();
    // Cleared only after the entry is added, so a refused input stays for correction.
    eInn->clear();
}

void TKalkulatorForm::SummerListe()
{
    // An empty tape leaves every label showing what it showed before.
    if (TallListe->count() == 0)
        return;
    const Totals t =
            computeTotals(tape(), Operation(qMax(0, RegneCombo->currentIndex())), RegneTall->text(),
                          !Regnepanel->isHidden(), MvaInkludert->isChecked());
    SumLabel->setText(t.sumText);
    SnittLabel->setText(t.averageText);
    AntallLabel->setText(QString::number(t.count));
    // The square and root labels keep their old text while the average panel is hidden.
    if (!SnittPanel->isHidden()) {
        KvadratLabel->setText(t.squareText);
        KvadratrotLabel->setText(t.rootText);
    }
    RegneSum->setText(t.calcText);
    MvaLabel->setText(t.vatText);
    MvaBelopLabel->setText(t.vatAmountText);
    MvaBelopCaption->setText(t.vatCaption);
}

void TKalkulatorForm::setAllTicks(int how)
{
    m_recalculating = true;
    for (int i = 0; i < TallListe->count(); ++i) {
        QListWidgetItem *item = TallListe->item(i);
        // how below 0 flips each tick, above 0 ticks all and 0 unticks all; e.g. entries ticked,
        // unticked with -1 become unticked, ticked.
        const bool on = how < 0 ? item->checkState() != Qt::Checked : how > 0;
        item->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    }
    m_recalculating = false;
    SummerListe();
}

void TKalkulatorForm::deleteUnticked()
{
    int deleted = 0;
    m_recalculating = true;
    // Back to front, so taking an item does not shift the indexes still to be visited.
    for (int i = TallListe->count() - 1; i >= 0; --i) {
        if (TallListe->item(i)->checkState() != Qt::Checked) {
            delete TallListe->takeItem(i);
            ++deleted;
        }
    }
    m_recalculating = false;
    if (JusterAction->isChecked())
        growBy(-deleted);
    SummerListe();
}

void TKalkulatorForm::deleteAll()
{
    if (JusterAction->isChecked())
        growBy(-TallListe->count());
    // No recount follows: the list is empty, so SummerListe would return at once.
    TallListe->clear();
}

void TKalkulatorForm::growBy(int entries)
{
    // E.g. height 200 less 3 entries gives 200 - 42 = 158; the result is never under MiniHeight.
    resize(width(), qMax(MiniHeight, height() + entries * EntryHeight));
}

void TKalkulatorForm::holdWidth()
{
    // A fixed width taken from the left panel's size hint, so showing or hiding a panel widens or
    // narrows the window with it.
    setFixedWidth(LeftPanel->sizeHint().width());
}

void TKalkulatorForm::toggleMini()
{
    // Mini is told by the height alone, so a window grown back to exactly MiniHeight counts as
    // mini.
    if (height() == MiniHeight) {
        resize(width(), m_normalHeight);
        MiniAction->setText(QStringLiteral("Mini"));
        eInn->setFocus();
    } else {
        // The normal height is kept for the way back and for storeState.
        m_normalHeight = height();
        m_miniUsed = true;
        resize(width(), MiniHeight);
        MiniAction->setText(QStringLiteral("Normal"));
    }
}

void TKalkulatorForm::saveTapeTo(int digit)
{
    // A digit of -1 is what the buttons pass; Ctrl+digit passes 0 to 9.
    saveTape(tape(), tapeFileName(digit));
}

void TKalkulatorForm::loadTapeFrom(int digit)
{
    Tape loaded;
    // A tape that does not load leaves the list as it was.
    if (!loadTape(loaded, tapeFileName(digit)))
        return;
    setTape(loaded);
    SummerListe();
}

void TKalkulatorForm::replaceInput(const QString &text)
{
    eInn->setText(text);
}

bool TKalkulatorForm::handleInputKey(QKeyEvent *e)
{
    // The keypad modifier is dropped, so keypad Enter and keypad digits act as the main keys do.
    const Qt::KeyboardModifiers mods = e->modifiers() & ~Qt::KeypadModifier;
    const bool ctrl = mods & Qt::ControlModifier;
    const bool shift = mods & Qt::ShiftModifier;
    if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) {
        SettInnTall();
        return true;
    }
    if (ctrl) {
        const int digit = digitOfKey(e);
        if (digit >= 0) {
            // Ctrl+Shift+digit loads that digit's tape and Ctrl+digit saves to it.
            if (shift)
                loadTapeFrom(digit);
            else
                saveTapeTo(digit);
            return true;
        }
    }
    // The letter keys below are taken with or without modifiers, so these letters are never typed
    // into the input.
    const QString input = eInn->text();
    switch (e->key()) {
    case Qt::Key_C:
        eInn->clear();
        // Shift+C (without Ctrl) also empties the tape; a plain C clears only the input.
        if (shift && !ctrl)
            TallListe->clear();
        return true;
    case Qt::Key_K:
        replaceInput(squareText(input));
        return true;
    case Qt::Key_P:
        replaceInput(piText());
        return true;
    case Qt::Key_R: {
        const QString root = rootText(input);
        // An empty root text means the input has no root; the beep leaves the input unchanged.
        if (root.isEmpty())
            beep();
        else
            replaceInput(root);
        return true;
    }
    case Qt::Key_S:
        replaceInput(sineText(input));
        return true;
    default:
        // Any other key goes on to the line edit.
        return false;
    }
}

void TKalkulatorForm::copyWithoutBlanks(const QLabel *label)
{
    QString text = label->text();
    // Only blanks are removed; other characters of the shown text stay.
    text.remove(QLatin1Char(' '));
    QGuiApplication::clipboard()->setText(text);
}

void TKalkulatorForm::choosePanelColour(QFrame *p)
{
    const QColor chosen = QColorDialog::getColor(p->palette().color(QPalette::Window), this);
    if (!chosen.isValid())
        return;
    QPalette pal = p->palette();
    pal.setColor(QPalette::Window, chosen);
    p->setPalette(pal);
    QPalette tapePal = TallListe->palette();
    // The tape takes the button panel's colour whichever panel was recoloured.
    tapePal.setColor(QPalette::Base, ButtonPanel->palette().color(QPalette::Window));
    tapePal.setColor(QPalette::Window, ButtonPanel->palette().color(QPalette::Window));
    TallListe->setPalette(tapePal);
}

bool TKalkulatorForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == eInn) {
        switch (event->type()) {
        case QEvent::KeyPress:
            if (handleInputKey(static_cast<QKeyEvent *>(event)))
                return true;
            break;
        case QEvent::ShortcutOverride: {
            // Ctrl with a digit or a letter key belongs to the input, not to the window's
            // shortcuts or the line edit's own.
            auto *k = static_cast<QKeyEvent *>(event);
            if (k->modifiers() & Qt::ControlModifier) {
                k->accept();
                return true;
            }
            break;
        }
        case QEvent::DragEnter:
        case QEvent::DragMove: {
            auto *d = static_cast<QDragMoveEvent *>(event);
            if (d->mimeData()->hasText()) {
                d->acceptProposedAction();
                return true;
            }
            break;
        }
        case QEvent::Drop: {
            auto *d = static_cast<QDropEvent *>(event);
            if (d->mimeData()->hasText()) {
                // A dropped text is added at once, e.g. the sum dragged from SumLabel becomes a
                // new entry.
                eInn->setText(droppedText(d->mimeData()->text()));
                d->acceptProposedAction();
                SettInnTall();
                return true;
            }
            break;
        }
        default:
            break;
        }
    } else if (event->type() == QEvent::MouseButtonPress) {
        // Only the bare panel: a press on a caption inside it reaches the panel too.
        auto *p = qobject_cast<QFrame *>(watched);
        const auto *m = static_cast<QMouseEvent *>(event);
        QWidget *under = p ? p->childAt(m->position().toPoint()) : nullptr;
        // A press that lands on a child widget is left to the window's usual handling.
        if (p && !under) {
            choosePanelColour(p);
            return true;
        }
    }
    return BvWindow::eventFilter(watched, event);
}

void TKalkulatorForm::storeState()
{
    // The normal height is put back first, so the stored placement never keeps the mini height.
    if (m_miniUsed && height() == MiniHeight && m_normalHeight > 0)
        resize(width(), m_normalHeight);
    SaveWindowPlacement(this, CalculatorPlacementName, flagsText(flags()));
    saveTape(tape(), tapeFileName());
    // Marks the state as stored, so the destructor does not store it again.
    m_stored = true;
}

void TKalkulatorForm::formShow()
{
    // Each showing arms the destructor's save again.
    m_stored = false;
    // Placed as it is shown, at its final width, on the window it is opened from: placed when
    // it was made at start-up it stood where the main window was, at the size it had then.
    if (!isVisible()) {
        QString stored;
        RestoreWindowPlacement(this, CalculatorPlacementName, stored);
    }
}

void TKalkulatorForm::formClose()
{
    storeState();
}

TKalkulatorForm *EnsureKalkulatorForm()
{
    if (!KalkulatorForm) {
        KalkulatorForm = new TKalkulatorForm;
        // Deleted when the program quits, and the pointer is cleared then, so no later call finds
        // a deleted window.
        DeleteAtQuit(KalkulatorForm, [] { KalkulatorForm = nullptr; });
    }
    return KalkulatorForm;
}

void ShowCalculator()
{
    TKalkulatorForm *form = EnsureKalkulatorForm();
    // Made on the first call; later calls bring the same window to the front.
    ShowInFront(form);
}
