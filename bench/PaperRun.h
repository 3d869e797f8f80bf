#pragma once

// The engine's header reaches the barcode header, which names QColor without including it.
#include <QColor>

#include "printing/PrintEngine.h"

namespace Bench {

// The layout drawn as the engine's paper run on an A4 page at 600 dpi, into its recording
// (no spooler, no printer).
PrintRecording paperRun(TPrintLayoutProc layout, bool landscape = false);

} // namespace Bench
