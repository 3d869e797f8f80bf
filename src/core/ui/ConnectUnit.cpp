/*
 * Runs the database log-on in a frameless, fixed-size dialog. Under the top panel, one of three
 * panels shows at a time (user, server, progress), with an on-screen keyboard below when asked
 * for. ConnectButtonClick hands the edits' values to DatabaseLogon, whose progressShown, stepped
 * and progressLabelChanged signals switch to and drive the progress panel while it works. Its
 * outcome accepts the dialog, rejects it, or returns to the user panel for another try. Enter in
 * any of the four edits logs on, and Escape and closing cancel as "&Avbryt" does, except while the
 * log-on runs.
 */
#include "core/ui/ConnectUnit.h"

#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/BvIcons.h"
#include "core/ui/ScreenKeyboard.h"
#include "core/ui/WindowPlacement.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

namespace {

// The window's unscaled width, kept unless the on-screen keyboard needs more.
constexpr int ConnectUnitFormWidth = 440;
// Every panel gets this fixed height, so switching panels never changes the window's size.
constexpr int PanelHeight = 296; // the client height below the top panel
// Added to the window's height only while the keyboard shows.
constexpr int KeyboardHeight = 250;

QFrame *makePanel(const char *name, QWidget *parent)
{
    auto *panel = new QFrame(parent);
    panel->setObjectName(QString::fromLatin1(name));
    return panel;
}

QToolButton *makeTopButton(const char *name, const char *icon, const QString &tip, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setIcon(bvIcon(QString::fromLatin1(icon)));
    b->setIconSize(QSize(scaledPixels(24, parent), scaledPixels(24, parent)));
    b->setAutoRaise(true);
    b->setToolTip(tip);
    // With no focus, clicking a top button leaves the focus in the edit being typed in.
    b->setFocusPolicy(Qt::NoFocus);
    return b;
}

QLineEdit *makeEdit(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    return e;
}

} // namespace

TDatabaseConnectForm::TDatabaseConnectForm(TDatabaseModule *module, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_logon(new DatabaseLogon(module, this))
{
    setObjectName(QStringLiteral("DatabaseConnectForm"));
    setWindowTitle(QStringLiteral("Brevandolin pålogging"));
    // The main window is not up yet: the log-on's windows coming and going must not end
    // the program.
    setAttribute(Qt::WA_QuitOnClose, false);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    const int margin = scaledPixels(16, this);

    // Top panel
    ToppPanel = makePanel("ToppPanel", this);
    auto *top = new QHBoxLayout(ToppPanel);
    top->setContentsMargins(margin, scaledPixels(10, this), scaledPixels(8, this),
                            scaledPixels(10, this));
    auto *names = new QVBoxLayout;
    names->setSpacing(scaledPixels(2, this));
    auto *titleLine = new QHBoxLayout;
    ProgramLabel = new QLabel(QStringLiteral("Brevandolin 6"), ToppPanel);
    ProgramLabel->setObjectName(QStringLiteral("ProgramLabel"));
    QFont big = ProgramLabel->font();
    big.setPixelSize(scaledPixels(24, this));
    big.setBold(true);
    ProgramLabel->setFont(big);
    titleLine->addWidget(ProgramLabel);
    pLabel = new QLabel(QStringLiteral("x64"), ToppPanel);
    pLabel->setObjectName(QStringLiteral("pLabel"));
    titleLine->addWidget(pLabel, 0, Qt::AlignBottom);
    titleLine->addStretch();
    names->addLayout(titleLine);
    VersjonLabel = new QLabel(ToppPanel);
    VersjonLabel->setObjectName(QStringLiteral("VersjonLabel"));
    names->addWidget(VersjonLabel);
    auto *rights = new QLabel(QStringLiteral("Alle rettigheter forbeholdt."), ToppPanel);
    rights->setObjectName(QStringLiteral("RightsLabel"));
    QFont small = rights->font();
    // The rights line is 85% of the default point size.
    small.setPointSizeF(small.pointSizeF() * 0.85);
    rights->setFont(small);
    names->addWidget(rights);
    top->addLayout(names, 1);
    ConfigButton = makeTopButton("ConfigButton", "configure", QStringLiteral("Server og database"),
                                 ToppPanel);
    BackButton = makeTopButton("BackButton", "go-previous", QStringLiteral("Tilbake"), ToppPanel);
    KeybButton = makeTopButton("KeybButton", "input-keyboard", QStringLiteral("Skjermtastatur"),
                               ToppPanel);
    top->addWidget(ConfigButton, 0, Qt::AlignTop);
    top->addWidget(BackButton, 0, Qt::AlignTop);
    top->addWidget(KeybButton, 0, Qt::AlignTop);
    layout->addWidget(ToppPanel);

    // User panel
    UserPanel = makePanel("UserPanel", this);
    auto *user = new QVBoxLayout(UserPanel);
    user->setContentsMargins(margin, margin, margin, margin);
    auto *userForm = new QFormLayout;
    UserEdit = makeEdit("UserEdit", UserPanel);
    PasswordEdit = makeEdit("PasswordEdit", UserPanel);
    PasswordEdit->setEchoMode(QLineEdit::Password);
    userForm->addRow(QStringLiteral("Brukernavn:"), UserEdit);
    userForm->addRow(QStringLiteral("Passord:"), PasswordEdit);
    user->addLayout(userForm);
    SaveLogon = new QCheckBox(QStringLiteral("Husk pålogging"), UserPanel);
    SaveLogon->setObjectName(QStringLiteral("SaveLogon"));
    user->addWidget(SaveLogon);
    SlowLine = new QCheckBox(QStringLiteral("Krypter for treg linje og sikkerhet"), UserPanel);
    SlowLine->setObjectName(QStringLiteral("SlowLine"));
    user->addWidget(SlowLine);
    user->addStretch();
    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    ConnectButton = new QPushButton(QStringLiteral("Logg på"), UserPanel);
    ConnectButton->setObjectName(QStringLiteral("ConnectButton"));
    BitBtn1 = new QPushButton(QStringLiteral("&Avbryt"), UserPanel);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    for (QPushButton *b : {ConnectButton, BitBtn1}) {
        // Enter belongs to the edits (they run "Logg på" themselves).
        b->setAutoDefault(false);
        b->setDefault(false);
        b->setMinimumHeight(scaledPixels(32, this));
        buttons->addWidget(b);
    }
    ConnectButton->setIcon(bvIcon(QStringLiteral("dialog-ok")));
    BitBtn1->setIcon(bvIcon(QStringLiteral("dialog-cancel")));
    user->addLayout(buttons);
    layout->addWidget(UserPanel);

    // Server panel
    ServerPAnel = makePanel("ServerPAnel", this);
    auto *server = new QVBoxLayout(ServerPAnel);
    server->setContentsMargins(margin, margin, margin, margin);
    auto *serverForm = new QFormLayout;
    ServerEdit = makeEdit("ServerEdit", ServerPAnel);
    DatabaseEdit = makeEdit("DatabaseEdit", ServerPAnel);
    WindowMode = new QComboBox(ServerPAnel);
    WindowMode->setObjectName(QStringLiteral("WindowMode"));
    // The list's index is the window mode kept in LogonValues, so the order of these three entries
    // gives the values 0, 1 and 2.
    WindowMode->addItems({QStringLiteral("Egendefinert område i oppsett"),
                          QStringLiteral("Full skjerm"), QStringLiteral("Skalerbare vinduer")});
    serverForm->addRow(QStringLiteral("Servernavn:"), ServerEdit);
    serverForm->addRow(QStringLiteral("Database:"), DatabaseEdit);
    serverForm->addRow(QStringLiteral("Vinduoppførsel:"), WindowMode);
    server->addLayout(serverForm);
    server->addStretch();
    layout->addWidget(ServerPAnel);

    // Progress panel
    ProgressPanel = makePanel("ProgressPanel", this);
    auto *progress = new QVBoxLayout(ProgressPanel);
    progress->setContentsMargins(margin, margin, margin, margin);
    progress->addStretch();
    ProgressLabel = new QLabel(QStringLiteral("Kobler til database ....."), ProgressPanel);
    ProgressLabel->setObjectName(QStringLiteral("ProgressLabel"));
    ProgressLabel->setAlignment(Qt::AlignCenter);
    ProgressLabel->setWordWrap(true);
    progress->addWidget(ProgressLabel);
    ProgressBar = new QProgressBar(ProgressPanel);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar"));
    ProgressBar->setTextVisible(false);
    progress->addWidget(ProgressBar);
    progress->addStretch();
    layout->addWidget(ProgressPanel);

    for (QFrame *panel : {UserPanel, ServerPAnel, ProgressPanel})
        panel->setFixedHeight(scaledPixels(PanelHeight, this));

    Keyboard = new ScreenKeyboard(this);
    Keyboard->setFixedHeight(scaledPixels(KeyboardHeight, this));
    layout->addWidget(Keyboard);
    // The keyboard is hidden at first; clientHeight counts it only once it is shown.
    Keyboard->hide();
    layout->addStretch();

    // The filter catches Enter in these four edits; see eventFilter.
    for (QLineEdit *e : {UserEdit, PasswordEdit, ServerEdit, DatabaseEdit})
        e->installEventFilter(this);

    connect(ConnectButton, &QPushButton::clicked, this, &TDatabaseConnectForm::ConnectButtonClick);
    connect(BitBtn1, &QPushButton::clicked, this, &TDatabaseConnectForm::BitBtn1Click);
    connect(ConfigButton, &QToolButton::clicked, this, &TDatabaseConnectForm::OptionButtonClick);
    connect(BackButton, &QToolButton::clicked, this, &TDatabaseConnectForm::BackButtonClick);
    connect(KeybButton, &QToolButton::clicked, this, &TDatabaseConnectForm::KeybButtonClick);

    connect(m_logon, &DatabaseLogon::progressShown, this, [this](int maximum) {
        // The range comes from the log-on. The configure and back buttons hide so that the panel
        // cannot be switched while the log-on runs, and repaint shows the progress panel before
        // the next blocking step.
        ProgressBar->setRange(0, maximum);
        ProgressBar->setValue(0);
        ConfigButton->hide();
        BackButton->hide();
        showPanel(ProgressPanel);
        repaint();
    });
    connect(m_logon, &DatabaseLogon::stepped, this, [this](int position) {
        // The value is clamped because QProgressBar ignores a value above its maximum: with
        // maximum 10, a step to 12 shows a full bar instead of staying at the last value.
        ProgressBar->setValue(qMin(position, ProgressBar->maximum()));
        // The log-on blocks the loop between its steps.
        if (isVisible())
            repaint();
    });
    connect(m_logon, &DatabaseLogon::progressLabelChanged, ProgressLabel, &QLabel::setText);

    showPanel(UserPanel);
    // The window starts at the narrow width, with the keyboard hidden.
    setFixedSize(scaledPixels(ConnectUnitFormWidth, this), clientHeight());
}

int TDatabaseConnectForm::clientHeight() const
{
    // Worked: at scale 1, with a top panel hinting 80 pixels, the height is 80 + 296 = 376, or 626
    // with the keyboard shown.
    int height = ToppPanel->sizeHint().height() + scaledPixels(PanelHeight, this);
    if (!Keyboard->isHidden())
        height += scaledPixels(KeyboardHeight, this);
    return height;
}

void TDatabaseConnectForm::showPanel(QFrame *panel)
{
    for (QFrame *p : {UserPanel, ServerPAnel, ProgressPanel})
        p->setVisible(p == panel);
}

void TDatabaseConnectForm::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // FormShow runs only for a show the program asks for, such as exec. A spontaneous show from
    // the window system, such as after a restore, leaves the panel and the edits as they are.
    if (!event->spontaneous())
        FormShow();
}

void TDatabaseConnectForm::FormShow()
{
    paintPanel(this, DesktopColorMenuPanel);
    paintPanel(ToppPanel, DesktopColorTopPanel);
    for (QWidget *panel : {static_cast<QWidget *>(UserPanel), static_cast<QWidget *>(ServerPAnel),
                           static_cast<QWidget *>(ProgressPanel), static_cast<QWidget *>(Keyboard)})
        paintPanel(panel, DesktopColorFormBackground);
    showPanel(UserPanel);
    ConfigButton->show();
    BackButton->hide();
    showValues(DatabaseLogon::SavedValues());
    VersjonLabel->setText(DatabaseLogon::VersionText());
    pLabel->setText(QStringLiteral("x64"));
    // An open keyboard keeps the wider width.
    setFixedSize(Keyboard->isHidden() ? scaledPixels(ConnectUnitFormWidth, this) : width(),
                 clientHeight());
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        // The window is centred on the primary screen's available area, which leaves out task
        // bars.
        move(area.center() - QPoint(width() / 2, height() / 2));
    }
    // With a saved user name, the cursor goes straight to the password.
    if (UserEdit->text().isEmpty())
        UserEdit->setFocus();
    else
        PasswordEdit->setFocus();
}

LogonValues TDatabaseConnectForm::editValues() const
{
    LogonValues v;
    v.userName = UserEdit->text();
    v.password = PasswordEdit->text();
    v.server = ServerEdit->text();
    v.database = DatabaseEdit->text();
    // currentIndex is -1 when nothing is chosen; it is stored as 0.
    v.windowMode = qMax(0, WindowMode->currentIndex());
    v.slowLine = SlowLine->isChecked();
    v.saveLogon = SaveLogon->isChecked();
    return v;
}

void TDatabaseConnectForm::showValues(const LogonValues &values)
{
    UserEdit->setText(values.userName);
    PasswordEdit->setText(values.password);
    ServerEdit->setText(values.server);
    DatabaseEdit->setText(values.database);
    WindowMode->setCurrentIndex(values.windowMode);
    SlowLine->setChecked(values.slowLine);
}

void TDatabaseConnectForm::ConnectButtonClick()
{
    // A second call while the log-on runs, by Enter in an edit or a click during its steps,
    // returns at once, so the log-on never runs twice over.
    if (m_running)
        return;
    m_running = true;
    LogonValues values = editValues();
    m_outcome = m_logon->ConnectButtonClick(values);
    m_running = false;
    // The edits show what the log-on used (the hosted account after an e-mail log-on); a
    // password put in by the log-on stays out of the window.
    const QString typedPassword = PasswordEdit->text();
    UserEdit->setText(values.userName);
    ServerEdit->setText(values.server);
    DatabaseEdit->setText(values.database);
    PasswordEdit->setText(typedPassword);
    SlowLine->setChecked(values.slowLine);

    // This calls QDialog::reject, not this class's reject, so the log-on is not told to cancel
    // when the program is ending anyway.
    if (ProgramTerminating || m_outcome == DatabaseLogon::Outcome::ProgramEnds) {
        QDialog::reject();
        return;
    }
    if (m_outcome == DatabaseLogon::Outcome::LoggedOn) {
        accept();
        return;
    }
    // Another try
    showPanel(UserPanel);
    ConfigButton->show();
    BackButton->hide();
    // For another try, the password edit takes the focus, while the other edits keep what the
    // log-on used.
    PasswordEdit->setFocus();
}

void TDatabaseConnectForm::BitBtn1Click()
{
    // The log-on hears of the cancel unless the program is ending or m_returnsOnCancel is set; the
    // dialog closes in every case.
    if (!ProgramTerminating && !m_returnsOnCancel)
        m_logon->Cancel();
    QDialog::reject();
}

void TDatabaseConnectForm::reject()
{
    // Escape and closing the window are "&Avbryt"; the log-on itself is not interrupted.
    if (m_running)
        return;
    // This is reached only while no log-on runs, so Escape cancels just as the button does.
    BitBtn1Click();
}

void TDatabaseConnectForm::OptionButtonClick()
{
    showPanel(ServerPAnel);
    ServerEdit->setFocus();
    BackButton->show();
    ConfigButton->hide();
}

void TDatabaseConnectForm::BackButtonClick()
{
    showPanel(UserPanel);
    ConnectButton->setFocus();
    BackButton->hide();
    ConfigButton->show();
}

void TDatabaseConnectForm::KeybButtonClick()
{
    const int grow = scaledPixels(KeyboardHeight, this);
    const bool show = Keyboard->isHidden();
    Keyboard->setVisible(show);
    // The keys need more room than the edits: the window widens about its middle.
    const int newWidth = show
            ? qMax(scaledPixels(ConnectUnitFormWidth, this), Keyboard->sizeHint().width())
            : scaledPixels(ConnectUnitFormWidth, this);
    // Worked: at scale 1, with a keyboard hinting 700 pixels wide, the width goes from 440 to 700
    // and the left edge moves 130 left. The height grows 250 and the top moves up 125, so the
    // middle stays put. Hiding the keyboard reverses each move.
    const QPoint at = pos();
    const int left = at.x() - (newWidth - width()) / 2;
    setFixedSize(newWidth, clientHeight());
    move(left, at.y() + (show ? -grow / 2 : grow / 2));
}

bool TDatabaseConnectForm::eventFilter(QObject *watched, QEvent *event)
{
    // DatabaseEditKeyDown: Enter in any of the four edits logs on, and goes no further.
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent *>(event)->key();
        // Return and the keypad's Enter both count.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            ConnectButtonClick();
            return true;
        }
    }
    // Every other event goes on as usual.
    return QDialog::eventFilter(watched, event);
}

void InstallConnectForm()
{
    SetLogonWindowHook([](TDatabaseModule *module) {
        // Each call makes a new dialog on the stack, runs it modally and destroys it when exec
        // returns; the hook does not pass back how it ended.
        TDatabaseConnectForm form(module);
        form.exec();
    });
}
