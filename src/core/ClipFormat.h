#pragma once

// The layout of the clip files ("items.csv", "orders.txt", "product.csv"): fields separated
// by ";", Windows-1252, lines ended by CR LF. Lines the Windows program wrote read exactly as
// it wrote them; a field that holds a quote, ";" or a line break is written in CSV quotes
// (inner quotes doubled), as is a first or last field with blanks at the record's edge, so
// that every record written reads back equal. Only a field that starts with a quote whose
// closing quote is followed by ";" or the line end is read as quoted.

#include "platform/Field.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>

namespace ClipFormat {

// One field as written.
QString field(const QString &value);
// Fields joined by ";".
QString record(const QStringList &values);
// The value of a field as text: empty for null, numbers with a decimal comma, dates as
// day.month.year.
QString valueText(const Field &f);

// The fields of one record; with maxFields above 0 the last of them takes the rest of the
// record as it stands (unless it is a whole quoted field).
QStringList split(const QString &record, int maxFields = 0);
// The records of a whole file's text: quoted fields may run over line ends; blanks at the
// start and end of a record go, as the text-file routines drop them; empty records are left
// out.
QStringList records(const QString &text);

// The whole file through the text-file routines (which report a failure to open it).
Result readFile(const QString &path, QString *text);

// "<br>" stands for a line break in the order-head and product clip files.
QString breaksToTags(const QString &text);
QString tagsToBreaks(const QString &text);

} // namespace ClipFormat
