#pragma once

class BvWindow;

// The employee windows live in a global from first use until their owner closes them, or only
// while shown modally; each window's destructor empties its global.
// Modal: shown, and freed when it closes. Otherwise brought to the front.
void ShowKeptWindow(BvWindow *window, bool modal);
// Closed when visible, then freed; nothing for none.
void CloseKeptWindow(BvWindow *window);
