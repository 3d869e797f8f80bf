#pragma once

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
