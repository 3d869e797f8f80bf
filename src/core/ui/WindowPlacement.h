#pragma once

#include <QColor>
#include <QList>
#include <QRect>
#include <QString>

#include <functional>

class QWidget;

// Window placement and the desktop colours on the windows. Windows give their placement
// name (as a rule the class name without the leading "T", also set as the window's object
// name) and the window mode in force (WindowModeName), or "OnlyPos" for dialogs of fixed
// size. Call RestoreWindowPlacement before the window becomes visible (BvWindow::formShow
// does) and SaveWindowPlacement when it closes.

// Sets up the look of the windows at program start: the icon theme, the program's style (one
// look for every tool button, BvStyle), and a hot-light colour
// (the side command panel's) in keeping with the highlight where no desktop theme gives one.
void setUpWindowLook();

// Pixel sizes of the windows are given at 96 dots per inch and scaled to the screen.
double windowScale(const QWidget *widget = nullptr);
int scaledPixels(int designPixels, const QWidget *widget = nullptr);

// A widget's background in a colour number, with its text in black or white, whichever
// reads better on it.
void paintPanel(QWidget *panel, int colorNumber);
QColor contrastingTextColor(const QColor &background);

// The caption panel: colour DesktopColorTopPanel, height CaptionPanelHeight.
void PaintCaptionPanel(QWidget *panel);

// Places the window by the mode: "Win8" maximised without a frame, "WinFrame" without a
// frame in the main window's frame rectangle, anything else from the window's stored
// placement ("Win7" with a tool-window frame, "OnlyPos" the position only). Unless the mode
// is "Win7", mode receives the mode text stored at the last saving.
void RestoreWindowPlacement(QWidget *window, const QString &name, QString &mode);
void RestoreWindowPlacement(QWidget *window, const QString &name, const QString &mode);
// Stores the window's placement with the mode text; a window docked in another is floated
// into the frame rectangle instead.
void SaveWindowPlacement(QWidget *window, const QString &name, const QString &mode);
// The main window calls this when it is resized: the dialogs centre on it.
void RememberMainPlacement(QWidget *mainWindow);
// Sets the window to a fixed part of its screen: 1 top half, 2 bottom half, 3 left half,
// 4 right half, 5 a square in the middle; other areas leave it alone.
void PlaceFormInArea(QWidget *window, int area);

// The geometry of every screen, the primary first.
QList<QRect> screenRects();
// Moves a dialog so that it sits centred on CurrentPlacement.
void centreOnCurrentPlacement(QWidget *dialog);
// The window a window being shown is opened from: the modal window that is up, else the
// active window (never the window itself); none at the program's start.
QWidget *windowOwner(const QWidget *window);
// Moves a window that has no place of its own to the middle of its owner (of CurrentPlacement
// when it has none), kept on the screens.
void centreOnOwner(QWidget *window);
// Moves a window to the middle of the work area of the screen its owner is on, kept there
// once its frame is known.
void centreOnScreen(QWidget *window);
// Puts a window's frame (title bar and border included) where `place` says for a frame of the
// given size: now, by what Qt knows of the frame, and again once the window system has framed
// the window, so that a place measured from the right edge holds for the frame's real width.
void placeFrame(QWidget *window, const std::function<QPoint(const QSize &frame)> &place);
// Shrinks a window larger than its screen's work area to that area (no further than its
// minimum size) and moves it into the area.
void fitOnScreen(QWidget *window);
// True while a placement shows a window again after changing its frame (a window's show
// handlers must not run a second time then).
bool placementReshowing();
// Marks the same for its lifetime: the window system's side shows a window again (docking
// it into another window, floating it back).
class PlacementReshowScope
{
public:
    PlacementReshowScope();
    ~PlacementReshowScope();
    PlacementReshowScope(const PlacementReshowScope &) = delete;
    PlacementReshowScope &operator=(const PlacementReshowScope &) = delete;

private:
    bool m_was;
};
