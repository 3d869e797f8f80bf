#pragma once

#include "platform/Result.h"

#include <QByteArray>
#include <QString>

class Dataset;

// The calendar file that other calendar programs read: the rows a calendar dataset holds, in
// its filter and order, as one VCALENDAR. Tasks (event types 1024 to 2047) become VTODO, all
// other rows VEVENT. UTF-8 without byte-order mark, CR LF line ends, lines folded at 75 octets
// and TEXT values escaped, so that any note or subject reaches the other program whole. Start
// and end stay floating local times; the stamps are UTC. Nothing depends on the moment of
// export: the same rows always give the same bytes, and "<id>@VE6-2" lets the other program
// update an entry it already has.
QByteArray CalendarICalendar(Dataset &calendar, const QString &calendarName);

// CalendarICalendar written to the file whole or not at all. A failure carries "Feil under
// oppretting av ny fil: " with the file name and the reason.
Result ExportCalendarFile(Dataset &calendar, const QString &fileName, const QString &calendarName);
