#pragma once

#include "platform/Result.h"

#include <QDateTime>
#include <QString>

class Dataset;

// Standard jobs: the templates of JobQuery that become calendar entries.

// The job list's search: the subject, location or note holding the typed text literally.
QString JobSearchWhere(const QString &text);
// The clock field's text of a job's time column: hours and minutes (characters 12 to 16 of
// the date-time text), empty when the column holds no time.
QString JobClockText(const QDateTime &value);
// Leaving a clock field: exactly five characters of a clock time ("08:00") store the time on
// 01.01.1999 in the column, the row put into edit first; an unchanged or empty text stores
// nothing. Anything else is refused with "'<tekst>' er ikke et gyldig klokkeslett." and
// nothing is stored.
Result SetJobClock(Dataset &job, const QString &fieldName, const QString &text);
