#pragma once

class CaptionPanel;
class QWidget;

// The main window's two dock sites. A list window (and the print preview) docks into the
// bottom one when its caption panel is double-clicked; a note window hides its back button
// and docks into the right one, aligned to the top. A collapsed dock opens first, as "Splitt
// vindu" opens it. Closing a docked window floats it into the frame rectangle
// (SaveWindowPlacement).
enum class DockSite { Bottom, Right };

// Nothing happens without a main window.
void DockIntoMainWindow(QWidget *window, DockSite site);
// A docked window goes back to a window of its own, placed by its stored placement.
void FloatFromMainWindow(QWidget *window);
bool IsDockedInMainWindow(const QWidget *window);
// A docked window shown: its dock opens when collapsed (as "Splitt vindu" opens it), and the
// main window comes forward.
void ShowDockedWindow(QWidget *window);
// A list window's caption double-click: docks it into the bottom site, or floats it back
// when it is docked already.
void ToggleBottomDock(QWidget *window);
// Connects a caption panel's double-click to ToggleBottomDock for its window.
void DockOnCaptionDoubleClick(CaptionPanel *caption, QWidget *window);
