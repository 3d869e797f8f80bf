/*
 * Shows and edits a right triangle in the "Pytagoras" window. TriangleView records DrawTriangle
 * onto a TPrintCanvas and replays the first recorded page with a QPainter, so the screen uses the
 * same drawing routine as printing. The form owns the TriangleState; every menu action, prompt and
 * arrow key changes that state and then calls changed(). changed() re-records the drawing, syncs
 * the "Diagonalt" tick from the state and schedules a repaint. A single form is kept in
 * PytagorasForm, made on first use and cleared when destroyed.
 */
#include "admin/ui/RightTriangle.h"

#include "core/BasicRoutines.h"
#include "platform/Prompt.h"
#include "printing/PrintEngine.h"

#include <QAction>
#include <QBoxLayout>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>

TPytagorasForm *PytagorasForm = nullptr;

TriangleView::TriangleView(TriangleState *state, QWidget *parent) : QWidget(parent), m_state(state)
{
    setObjectName(QStringLiteral("TriangleView"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void TriangleView::redraw()
{
    // A fresh recording each time, so it holds only the current drawing and not earlier pages.
    m_recording = PrintRecording();
    TPrintCanvas canvas;
    canvas.begin(&m_recording, this);
    DrawTriangle(canvas, *m_state);
    canvas.end();
}

void TriangleView::paintEvent(QPaintEvent *event)
{
    Q_UNUSED(event);
    // Re-recorded on every paint, so the screen follows the state even without a call to
    // changed().
    redraw();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // With no recorded page only the white background shows.
    if (!m_recording.pages.isEmpty())
        ReplayPrintPage(painter, m_recording.pages.first());
}

TPytagorasForm::TPytagorasForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("PytagorasForm"));
    setWindowTitle(QStringLiteral("Pytagoras"));
    resize(1024, 730);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainMenu = new QMenuBar(this);
    MainMenu->setNativeMenuBar(false);
    layout->setMenuBar(MainMenu);
    View = new TriangleView(&state, this);
    layout->addWidget(View);

    // Each action is also added to the window, so that its single-key shortcut works anywhere in
    // the window while the menu is closed.
    auto item = [this](QMenu *menu, const QString &text, const QKeySequence &key,
                       bool checkable = false) {
        QAction *a = menu->addAction(text);
        a->setShortcut(key);
        a->setShortcutContext(Qt::WindowShortcut);
        a->setCheckable(checkable);
        addAction(a);
        return a;
    };
    QMenu *fil = MainMenu->addMenu(QStringLiteral("&Fil"));
    LukkAction = item(fil, QStringLiteral("Lukk"), QKeySequence(Qt::CTRL | Qt::Key_Q));
    UtskriftAction = item(fil, QStringLiteral("Utskrift"), QKeySequence(Qt::CTRL | Qt::Key_P));
    QMenu *vinkel = MainMenu->addMenu(QStringLiteral("&Vinkel"));
    VinkelAAction = item(vinkel, QStringLiteral("Vinkel"), QKeySequence(Qt::Key_A));
    VinkelBAction = item(vinkel, QStringLiteral("Vinkel"), QKeySequence(Qt::Key_B));
    QMenu *sider = MainMenu->addMenu(QStringLiteral("Sider"));
    KatetXAction = item(sider, QStringLiteral("Katet"), QKeySequence(Qt::Key_X));
    KatetYAction = item(sider, QStringLiteral("Katet"), QKeySequence(Qt::Key_Y));
    HypotenusAction = item(sider, QStringLiteral("Hypotenus"), QKeySequence(Qt::Key_Z));
    QMenu *vis = MainMenu->addMenu(QStringLiteral("Vis"));
    ProporsjonalAction =
            item(vis, QStringLiteral("Proposjonal vinkel"), QKeySequence(Qt::Key_P), true);
    IsometriskAction = item(vis, QStringLiteral("Isometrisk"), QKeySequence(Qt::Key_I), true);
    FargerAction = item(vis, QStringLiteral("Farger"), QKeySequence(Qt::Key_F), true);
    DiagonaltAction = item(vis, QStringLiteral("Diagonalt"), QKeySequence(Qt::Key_D), true);
    KubeAction = item(vis, QStringLiteral("Kube"), QKeySequence(Qt::Key_K), true);
    QMenu *zoom = MainMenu->addMenu(QStringLiteral("Zoom"));
    ZoomInnAction = item(zoom, QStringLiteral("Zoom inn"), QKeySequence(Qt::Key_Plus));
    // Zoom in answers both the main and the keypad plus; zoom out only the keypad slash.
    ZoomInnAction->setShortcuts(
            {QKeySequence(Qt::Key_Plus), QKeySequence(Qt::KeypadModifier | Qt::Key_Plus)});
    ZoomUtAction =
            item(zoom, QStringLiteral("Zoom ut"), QKeySequence(Qt::KeypadModifier | Qt::Key_Slash));

    connect(LukkAction, &QAction::triggered, this, &QWidget::close);
    connect(UtskriftAction, &QAction::triggered, this, &TPytagorasForm::Utskrift);
    connect(VinkelAAction, &QAction::triggered, this,
            [this] { ask(QStringLiteral("Vinkel a:"), state.a, SetTriangleAngleA); });
    connect(VinkelBAction, &QAction::triggered, this,
            [this] { ask(QStringLiteral("Vinkel b:"), state.b, SetTriangleAngleB); });
    connect(KatetXAction, &QAction::triggered, this,
            [this] { ask(QStringLiteral("Lengde X"), state.X, SetTriangleX); });
    connect(KatetYAction, &QAction::triggered, this,
            [this] { ask(QStringLiteral("Lengde Y"), state.Y, SetTriangleY); });
    connect(HypotenusAction, &QAction::triggered, this,
            [this] { ask(QStringLiteral("Lengde Z"), state.Z, SetTriangleZ); });
    // Binds a checkable action to one bool of the state through a pointer to member; triggered
    // passes the new checked state.
    auto option = [this](QAction *a, bool TriangleState::*flag) {
        connect(a, &QAction::triggered, this, [this, flag](bool on) {
            state.*flag = on;
            changed();
        });
    };
    option(ProporsjonalAction, &TriangleState::proportional);
    option(IsometriskAction, &TriangleState::isometric);
    option(FargerAction, &TriangleState::colours);
    option(DiagonaltAction, &TriangleState::diagonal);
    option(KubeAction, &TriangleState::cube);
    connect(ZoomInnAction, &QAction::triggered, this, [this] {
        ZoomTriangle(state, true);
        changed();
    });
    connect(ZoomUtAction, &QAction::triggered, this, [this] {
        ZoomTriangle(state, false);
        changed();
    });
    // Recomputed and recorded once before the first show, so recording() already holds a drawing
    // before any paint.
    RecomputeTriangle(state);
    View->redraw();
}

void TPytagorasForm::changed()
{
    View->redraw();
    // The drawing switches "Diagonalt" off without the isometric view.
    DiagonaltAction->setChecked(state.diagonal);
    View->update();
}

void TPytagorasForm::ask(const QString &label, double proposal,
                         QString (*apply)(TriangleState &, double))
{
    // The current value is offered as the default answer.
    QString answer = FormatNumber(proposal, 0, 0);
    // Cancel or an empty answer leaves the state as it was; apply returns an empty text when it
    // accepts and a reason when it refuses.
    if (Prompt::inputText(QStringLiteral("Pytagoras"), label, answer) && !answer.isEmpty()) {
        const QString refusal = apply(state, ParseNumber(answer));
        if (!refusal.isEmpty())
            Prompt::message(refusal, QString(), MessageKind::Warning);
    }
    // Redrawn in every case, also after a cancel or a refusal.
    changed();
}

void TPytagorasForm::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        // The arrows scale one leg by 1.1: X of 100 becomes 110 with Left and about 90.9 with
        // Right.
        state.X *= 1.1;
        break;
    case Qt::Key_Right:
        state.X /= 1.1;
        break;
    case Qt::Key_Up:
        state.Y /= 1.1;
        break;
    case Qt::Key_Down:
        state.Y *= 1.1;
        break;
    default:
        // Any other key goes to the base window and causes no redraw.
        BvWindow::keyPressEvent(event);
        return;
    }
    changed();
}

void TPytagorasForm::Utskrift()
{
    // The print layout works from the print state and the global print title and layout procedure,
    // all set before the job runs.
    SetTrianglePrintState(state);
    PrintTitle = QStringLiteral("temp");
    PrintLayoutProc = PrintTriangleLayout;
    RunPrintJob();
    // Redrawn after the job, so the screen shows the state as it stands after printing.
    changed();
}

TPytagorasForm::~TPytagorasForm()
{
    if (PytagorasForm == this)
        PytagorasForm = nullptr;
}

TPytagorasForm *EnsurePytagorasForm()
{
    if (!PytagorasForm) {
        // DeleteAtQuit clears the global when it deletes the form at quit.
        PytagorasForm = new TPytagorasForm;
        DeleteAtQuit(PytagorasForm, [] { PytagorasForm = nullptr; });
    }
    return PytagorasForm;
}

void ShowPytagorasForm()
{
    ShowInFront(EnsurePytagorasForm());
}
