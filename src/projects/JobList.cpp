/*
 * Builds the job list's search filter and converts between a job's time column and the "HH:mm"
 * text shown in its clock field.
 */
#include "projects/JobList.h"

#include "core/BasicRoutines.h"
#include "platform/Dataset.h"
#include "platform/Field.h"
#include "platform/SqlText.h"

#include <QTime>

QString JobSearchWhere(const QString &text)
{
    // The pattern comes quoted from SqlText and is used once for each of the three columns.
    const QString pattern = SqlText::likePattern(text);
    return QStringLiteral("subject like ") + pattern + QStringLiteral(" OR location like ") +
            pattern + QStringLiteral(" OR object_text like ") + pattern;
}

QString JobClockText(const QDateTime &value)
{
    if (!value.isValid())
        return QString();
    // A DateTimeText of "01.01.1999 08:00" gives "08:00".
    return DateTimeText(value).mid(11, 5);
}

Result SetJobClock(Dataset &job, const QString &fieldName, const QString &text)
{
    if (text.isEmpty() || !job.isActive())
        return Result::success();
    Field field = job.fieldByName(fieldName);
    // Comparing with the column's own text keeps an unchanged field from putting the row into
    // edit.
    if (text == JobClockText(field.asDateTime()))
        return Result::success();
    const QTime time = QTime::fromString(text, QStringLiteral("HH:mm"));
    // "8:00" is refused on its length even though it reads as a time, and "25:00" on its value.
    if (text.size() != 5 || !time.isValid())
        return Result::failure(QLatin1Char('\'') + text +
                               QStringLiteral("' er ikke et gyldig klokkeslett."));
    // When the row cannot be put into edit, nothing is stored and no message is given.
    if (!job.edit())
        return Result::success();
    // Only the time matters; the fixed date gives every job's time the same day.
    field.setAsDateTime(QDateTime(QDate(1999, 1, 1), time));
    return Result::success();
}
