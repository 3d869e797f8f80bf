#pragma once

#include <QColor>
#include <QList>
#include <QPalette>
#include <QRect>
#include <QString>

// Business-wide desktop colours and menu switches, read from the settings. A colour is a
// Windows colour number: a plain colour with red in the low byte, or a system colour stored
// as -16777216 plus the system colour's index.

extern int DesktopColorTopPanel;
extern int DesktopColorMenuPanel;
extern int DesktopColorFormBackground;
extern int DesktopColorDetailPanel;
extern int DesktopColorSmallPanel;
extern int DesktopColorFrame;
extern int DesktopColorDialog;
extern int DesktopColorMessage;
extern bool ShowMenuIcons;
extern bool CloseMenuEnabled;

void LoadDesktopColors();
void SetDefaultDesktopColors();
void SaveDesktopColors();

// The screen colour of a colour number. System colours follow the theme in force through
// the palette role that plays their part on this desktop.
QColor colorFromNumber(int colorNumber);
bool isSystemColorNumber(int colorNumber);
// The palette role (and group) standing in for a Windows system colour index; false for an
// index Windows does not define.
bool systemColorRole(int index, QPalette::ColorGroup *group, QPalette::ColorRole *role);

// ---------------------------------------------------------------- window placement

// Height of caption panels at 96 dots per inch.
extern int CaptionPanelHeight;
// "WinFrame", "Win8" or "Win7", set at log-on; every window passes it to its placement.
extern QString WindowModeName;
extern int WindowPixelsPerInch; // "WinPPI" as last read
// Sizes of the main window's bottom and right dock areas while open (0 when collapsed).
extern int DockHeight;
extern int DockWidth;
// A further height taken off windows in "WinFrame" mode.
extern int FrameHeightMargin;
// Bounds of the window placed last (or of the main window after a resize), and the one
// before it: the common dialogs centre on the first.
extern QRect CurrentPlacement;
extern QRect PreviousPlacement;

// One window's stored placement, section "VINDU-" + name of the per-user settings.
struct StoredWindowPlacement
{
    bool maximized = false;
    int left = 0;
    int top = 0;
    int width = 0;
    int height = 0;
    QString diverse; // the mode text given at the last saving
    bool positioned = false; // "Left" and "Top" are stored
};

// Both switch to the per-user file and back to the main file, as every placement does.
StoredWindowPlacement readWindowPlacement(const QString &name);
void writeWindowPlacement(const QString &name, const StoredWindowPlacement &placement);

// The "WinFrame" rectangle of the main settings ("WinFrameLeft" ... of the current section).
QRect winFrameRectangle();
// Where a "WinFrame" window goes: the frame rectangle less the dock areas, the work area's
// size where the frame is not set, less FrameHeightMargin.
QRect winFrameBounds(const QSize &workArea);
// A rectangle no larger than the area and moved into it (onto its nearest part).
QRect onArea(const QRect &bounds, const QRect &area);
// A rectangle whose corner lies off every screen, moved onto the nearest screen; others are
// returned as they are.
QRect pullOntoScreens(const QRect &bounds, const QList<QRect> &screens);
// The fixed screen areas 1 to 5 of the window arrangement commands; an empty rectangle for
// any other area.
QRect screenAreaBounds(int area, const QSize &screen);

// ---------------------------------------------------------------- common dialogs' state

extern QString LastInput; // the last confirmed input text, empty after a cancelled one
extern bool InputIsNumeric; // LastInput holds only digits, "," and "."
extern bool AskYesNoWarning; // the next yes/no question is shown as a warning
extern QString EditorFileName;

bool isNumericInput(const QString &text);
// Prompts asking for a password: their text is masked and never remembered.
bool isPasswordPrompt(const QString &prompt);
// Where a dialog of the given size goes to sit centred on CurrentPlacement (on the screen
// when nothing has been placed yet), kept on the screens.
QPoint centredOnCurrentPlacement(const QSize &dialog, const QList<QRect> &screens);
