#pragma once

#include "platform/Result.h"

#include <QString>

class TDatabaseModule;

// The cash report "KASSESALG": the cash-register lines of a date range summed on the receipt
// printer.

// The two date fields of the report window (dd.mm.yyyy), which the report prints.
extern QString ShopReportFrom;
extern QString ShopReportTo;

// ItemsQuery := the sale lines dated from the first day to the last, both whole. A field
// that is no date is refused with its message and changes nothing.
Result SelectShopReportLines(TDatabaseModule *m, const QString &from, const QString &to);

// The layout (PrintLayoutProc) over the lines ItemsQuery holds.
void PrintShopReport();

// Selects the lines and shows the report in the preview, as the receipt printer would print
// it, or prints it there (without a receipt printer on the printer or into the file the
// printer dialog chooses). A print that fails has told so once and offered the preview or a
// PDF file; previewShown says whether the preview was asked for. A failure carries the
// message (already shown).
Result RunShopReport(TDatabaseModule *m, const QString &from, const QString &to,
                     bool preview = false, bool *previewShown = nullptr);
