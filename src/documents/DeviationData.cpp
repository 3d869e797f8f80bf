/*
 * Holds the deviation windows' rules that need no window: the kind names, the list filters, search
 * and sort fields, the e-mail of a deviation, and the yearly status statistics. The statistics run
 * in three steps. CountDeviationStatus fills a DeviationStatusCounts from one grouped query,
 * DeviationStatusGrid turns the counts into display rows, and WriteDeviationStatusCsv writes those
 * rows through DeviationCsvLine. The StatusColumn order of the counts must match the heads that
 * DeviationStatusGrid writes.
 */
#include "documents/DeviationData.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/ProgramLog.h"
#include "core/SendMail.h"
#include "core/SettingsStore.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"

#include <QDate>
#include <QFileInfo>
#include <QSqlError>

QString DeviationKindTitle(int objectTag)
{
    // Any tag other than DeviationKindUnwantedEvent counts as an ordinary deviation.
    return objectTag == DeviationKindUnwantedEvent ? QStringLiteral("Uønsket hendelse")
                                                   : QStringLiteral("Avvik");
}

QString DeviationKindMark(int objectTag)
{
    return objectTag == DeviationKindUnwantedEvent ? QStringLiteral("RUH")
                                                   : QStringLiteral("AVVIK");
}

// ---------------------------------------------------------------- the list

QStringList DeviationListFilterNames()
{
    return {QStringLiteral("Alle"),        QStringLiteral("Filter ..."),
            QStringLiteral("Registrert"),  QStringLiteral("Under behandling"),
            QStringLiteral("Åpne avvik"),  QStringLiteral("Åpne RUH"),
            QStringLiteral("Ferdigstilt"), QStringLiteral("Alle Avvik"),
            QStringLiteral("Alle RUH")};
}

QString DeviationListFilterText(int position)
{
    switch (position) {
    case DeviationFilterRegistered:
        return QStringLiteral("status=1");
    case DeviationFilterInProgress:
        return QStringLiteral("status=3");
    case DeviationFilterOpenDeviations:
        // Statuses under 5 count as open. object_tag separates deviations (0) from unwanted events
        // (1).
        return QStringLiteral("status<5 AND object_tag=0");
    case DeviationFilterOpenEvents:
        return QStringLiteral("status<5 AND object_tag=1");
    case DeviationFilterFinished:
        return QStringLiteral("status=5");
    case DeviationFilterAllDeviations:
        return QStringLiteral("object_tag=0");
    case DeviationFilterAllEvents:
        return QStringLiteral("object_tag=1");
    default:
        return QString();
    }
}

QString DeviationSearchFilter(const QString &typed)
{
    if (typed.isEmpty())
        return QString();
    const QString pattern = SqlText::likePattern(typed);
    return QStringLiteral("documentinfo like ") + pattern +
            QStringLiteral(" OR description like ") + pattern +
            QStringLiteral(" OR customersolution like ") + pattern;
}

QString DeviationSortField(const QString &column)
{
    // Columns shown by name sort on the stored id behind them, so the order follows the ids rather
    // than the alphabet.
    if (column == QLatin1String("companyname"))
        return QStringLiteral("companyid");
    if (column == QLatin1String("vendorname"))
        return QStringLiteral("vendorid");
    if (column == QLatin1String("ordernumber"))
        return QStringLiteral("orderid");
    if (column == QLatin1String("initials"))
        return QStringLiteral("user");
    return column;
}

QString DeviationCompanyFilter(int companyId)
{
    const QString id = QString::number(companyId);
    // For company 12 this gives "(companyid=12) OR (vendorid=12)", a bare OR at the top level.
    return QStringLiteral("(companyid=") + id + QStringLiteral(") OR (vendorid=") + id +
            QLatin1Char(')');
}

// ---------------------------------------------------------------- sending

QString DeviationPdfPath(int deviationId)
{
    // A folder without a trailing "/" or "\" gets "/". An empty setting leaves a bare name such as
    // "D42.PDF", which is then looked up relative to the working folder.
    QString folder = RegReadString(QStringLiteral("PDF-mappe"));
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')) &&
        !folder.endsWith(QLatin1Char('\\')))
        folder += QLatin1Char('/');
    return folder + QLatin1Char('D') + QString::number(deviationId) + QStringLiteral(".PDF");
}

DeviationMail DeviationMailOf(int contactId, int deviationId, const QString &title)
{
    DeviationMail mail;
    mail.recipient = ContactEmailAddress(contactId);
    mail.subject = title + QLatin1Char(' ') + QString::number(deviationId);
    const QString pdf = DeviationPdfPath(deviationId);
    // The attachment stays empty unless the file exists, so a missing PDF just sends the mail
    // without one.
    if (QFileInfo(pdf).isFile())
        mail.attachment = pdf;
    return mail;
}

// ---------------------------------------------------------------- statistics

namespace {

// Column indexes into DeviationStatusCounts::cells, in the order of the grid's heads.
enum StatusColumn { ColAll, ColRegistered, ColInProgress, ColOpen, ColFinished, ColRejected };

void addCount(DeviationStatusCounts *counts, int month, int column, int n)
{
    // Each count goes into its month row and into the sum row 12, so the sums need no second pass.
    counts->cells[month][column] += n;
    counts->cells[12][column] += n;
}

} // namespace

bool CountDeviationStatus(TDatabaseModule &m, int year, const QString &filter,
                          DeviationStatusCounts *counts)
{
    *counts = DeviationStatusCounts();
    // The counts were reset just above, so a failed query leaves all zeros rather than old
    // numbers.
    QString sql = QStringLiteral("SELECT MONTH(deviationdate), status, COUNT(*) FROM deviations "
                                 "WHERE deviationdate>=? AND deviationdate<?");
    // The caller's filter is put in parentheses, so an OR inside it cannot escape the date range.
    if (!filter.trimmed().isEmpty())
        sql += QStringLiteral(" AND (") + filter + QLatin1Char(')');
    // GROUP BY 1, 2 gives one row for each month and status, carrying its count.
    sql += QStringLiteral(" GROUP BY 1, 2");
    SqlQuery q(m.MyConnection);
    q.prepare(sql);
    // The range is half-open, from the first of January of the year to the first of January of the
    // next year, so times during the year's last day are still counted.
    q.addBindValue(QDate(year, 1, 1).toString(Qt::ISODate));
    q.addBindValue(QDate(year + 1, 1, 1).toString(Qt::ISODate));
    if (!q.exec()) {
        LogLine(QStringLiteral("Feil i reklamsjonstatus: ") + q.lastError().text());
        return false;
    }
    while (q.next()) {
        // MONTH() gives 1 to 12. Anything else, such as a NULL read as 0, is skipped.
        const int month = q.value(0).toInt() - 1;
        if (month < 0 || month > 11)
            continue;
        const int n = q.value(2).toInt();
        addCount(counts, month, ColAll, n);
        // For example, 4 registered deviations in March add 4 to row 2 under "Alle avvik",
        // "Registrert" and the open column, and the same to row 12. Other statuses add only to
        // "Alle avvik".
        switch (q.value(1).toInt()) {
        case DeviationRegistered:
            addCount(counts, month, ColRegistered, n);
            addCount(counts, month, ColOpen, n);
            break;
        case DeviationInProgress:
            addCount(counts, month, ColInProgress, n);
            addCount(counts, month, ColOpen, n);
            break;
        case DeviationFinished:
            addCount(counts, month, ColFinished, n);
            break;
        case DeviationRejected:
            addCount(counts, month, ColRejected, n);
            break;
        default:
            break;
        }
    }
    return true;
}

QList<QStringList> DeviationStatusGrid(const DeviationStatusCounts &counts)
{
    QList<QStringList> grid;
    grid << QStringList {QString(),
                         QStringLiteral("Alle avvik"),
                         QStringLiteral("Registrert, ikke behandlet"),
                         QStringLiteral("Under behandling"),
                         QStringLiteral("Registrert og under behandling"),
                         QStringLiteral("Ferdigstilt avvik"),
                         QStringLiteral("Avvist")};
    // Row 0 of the grid holds the heads, then come 12 month rows and the SUM row, 14 in all. A
    // count of 0 becomes an empty cell.
    for (int row = 0; row < 13; ++row) {
        QStringList line {row < 12 ? MonthNames.value(row) : QStringLiteral("SUM")};
        for (int column = 0; column < 6; ++column) {
            const int n = counts.cells[row][column];
            line << (n > 0 ? QString::number(n) : QString());
        }
        grid << line;
    }
    return grid;
}

QString DeviationCsvLine(const QStringList &cells)
{
    QStringList quoted;
    for (const QString &cell : cells) {
        // A comma or a quote forces quoting: a,b becomes "a,b", and 5" becomes "5""".
        if (cell.contains(QLatin1Char(',')) || cell.contains(QLatin1Char('"')))
            quoted << QLatin1Char('"') +
                            QString(cell).replace(QStringLiteral("\""), QStringLiteral("\"\"")) +
                            QLatin1Char('"');
        else
            quoted << cell;
    }
    return quoted.join(QLatin1Char(','));
}

bool WriteDeviationStatusCsv(const QString &path, const QList<QStringList> &grid)
{
    TextFile f;
    if (OpenTextRewrite(f, path) != 0)
        return false;
    bool ok = true;
    for (const QStringList &row : grid)
        ok = WriteTextLine(f, DeviationCsvLine(row)) == 0 && ok;
    // The file is closed even after a failed line.
    return CloseTextFile(f) == 0 && ok;
}
