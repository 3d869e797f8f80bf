#pragma once

// Lines that come into the open order (or project) from elsewhere: an Autodesk Inventor parts
// list, the order's purchase orders, finished time registrations and the products' work
// content. Each command checks what it reads before it writes, asks its one question first,
// and writes in one transaction; a failure has been shown when it is returned (an empty
// message was the user's "no" or a silent stop).

#include "platform/Result.h"

#include <QString>

class TDatabaseModule;

// "Autodesk Inventor (CSV)": the ";"-separated file at path (first line a heading).
Result ImportInventorParts(TDatabaseModule &m, const QString &path);
// The rights (RouteAllowed) the parts list takes, asked before its file is chosen: each part
// is looked up in the product register and becomes a new line.
inline constexpr QStringView InventorPartsNeeds = u"items=I;product=R;";

// "Hent fra innkjøp": the lines of the order's purchase orders whose product is not on the
// order with the same count; *added (when given) counts the new lines.
Result AddLinesFromPurchases(TDatabaseModule &m, int *added = nullptr);
// "Oppdater kostpriser fra innkjøp": each line's cost from a purchase line of its product.
Result UpdateCostsFromPurchases(TDatabaseModule &m);

// Turns CalendarTable's current row into work lines of the open order and marks it
// transferred. *added is the number of lines (0 when the row does not qualify). Run inside
// the caller's transaction; the work rates must be readable (WorkRatesReadable).
Result AddHoursToOrder(TDatabaseModule &m, const QString &mark, int *added);
// The settings AddHoursToOrder prices by are numbers (shown when not).
Result WorkRatesReadable(TDatabaseModule &m);
// What turning registrations into work lines needs, checked before anything is read: the
// insert right on the lines, the write right on the registrations it marks transferred, and
// the right to change stock, as the lines are marked delivered. Refused once.
Result HoursToLinesAllowed();
// Every row of CalendarTable's filter through AddHoursToOrder with the mark, in one
// transaction: a failure undoes them all. *added counts the lines.
Result AddHoursOfCalendarRows(TDatabaseModule &m, const QString &mark, int *added);
// "Hent timer fra kalender": every finished, not yet transferred work registration of the
// open order (else of the open project). *added (when given) counts the lines.
Result AddHoursFromCalendar(TDatabaseModule &m, int *added = nullptr);

// "Hent beregna timer frå vareregisteret": the order's estimated hours from the products'
// work content; the totals summed again afterwards.
Result AddEstimatedHours(TDatabaseModule &m);
// "Hent timer fra vareregisteret inn som timer på egne varelinjer": a work line for each
// product line with work content; the totals summed again afterwards.
Result AddWorkLines(TDatabaseModule &m);
