#pragma once

// Connects, once at start-up, every routine of a lower layer that opens a window of a higher
// one (the cards the conversions show, the product card, the print preview, the user picker,
// the document archive, ...) to that window, and the windows of the platform's services
// (download, central server, log-on) to those services.
void InstallProgramHooks();
// Of those, the windows of a higher subsystem that a lower one's windows open
// (core/ui/WindowHooks.h).
void InstallWindowHooks();
