#pragma once

// Connects, once at start-up, every routine of a lower layer that opens a window of a higher
// one (the cards the conversions show, the product card, the print preview, the user picker,
// the document archive, ...) to that window, and the windows of the platform's services
// (download, central server, log-on) to those services.
void InstallProgramHooks();
