/*
 * Declares the triangle drawing widget and the "Pytagoras" window, which owns the TriangleState,
 * the menu actions and the view. TriangleView draws into a PrintRecording that it keeps for replay
 * and for tests. PytagorasForm holds the one shared form, which EnsurePytagorasForm makes on first
 * use.
 */
#pragma once

#include "admin/RightTriangle.h"
#include "core/ui/BvWindow.h"
#include "printing/PrintCanvas.h"

class QAction;
class QMenu;
class QMenuBar;

// The drawing area: the triangle drawn by the shared routine and replayed on the screen.
class TriangleView : public QWidget
{
    Q_OBJECT
public:
    explicit TriangleView(TriangleState *state, QWidget *parent = nullptr);
    // The last drawing, for tests.
    const PrintRecording &recording() const { return m_recording; }
    // Draws into the recording without painting.
    void redraw();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Not owned by the view; the form passes its own state member, which must outlive the view.
    TriangleState *m_state;
    PrintRecording m_recording;
};

// "Pytagoras": the right-triangle calculator.
class TPytagorasForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TPytagorasForm(QWidget *parent = nullptr);
    ~TPytagorasForm() override;

    TriangleState state;
    QMenuBar *MainMenu = nullptr;
    QAction *LukkAction = nullptr;
    QAction *UtskriftAction = nullptr;
    QAction *VinkelAAction = nullptr;
    QAction *VinkelBAction = nullptr;
    QAction *KatetXAction = nullptr;
    QAction *KatetYAction = nullptr;
    QAction *HypotenusAction = nullptr;
    QAction *ProporsjonalAction = nullptr;
    QAction *IsometriskAction = nullptr;
    QAction *FargerAction = nullptr;
    QAction *DiagonaltAction = nullptr;
    QAction *KubeAction = nullptr;
    QAction *ZoomInnAction = nullptr;
    QAction *ZoomUtAction = nullptr;
    TriangleView *View = nullptr;

    void Utskrift();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ask(const QString &label, double proposal, QString (*apply)(TriangleState &, double));
    void changed();
};

extern TPytagorasForm *PytagorasForm;
TPytagorasForm *EnsurePytagorasForm();
void ShowPytagorasForm();
