/*
 * Compares the held rows of a browsing dataset with what its updating table stores now, and reads
 * again only the rows that differ. RereadHeldRows first gathers the writable, non-binary columns
 * other than id and the distinct ids of the clamped row range. It asks for them in one SELECT and
 * compares each returned row through sameValue. It then moves to each changed row for
 * refreshRecord, with controls disabled, and finally returns to the row that was current.
 */
#include "platform/HeldRowsReread.h"

#include "platform/Dataset.h"
#include "platform/DatasetValues.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"

#include <QHash>

namespace {

// Held and stored values compared as the field shows them: the client library gives a
// zero date or a decimal otherwise than the dataset holds it.
bool sameValue(const QVariant &held, const QVariant &stored, FieldType type)
{
    // A null on either side compares as empty text, so a null held against a stored value whose
    // text is empty counts as the same.
    const QString a = held.isNull() ? QString() : DatasetValues::toText(held, type);
    const QString b = stored.isNull() ? QString() : DatasetValues::toText(stored, type);
    return a == b;
}

} // namespace

int RereadHeldRows(Dataset *ds, int first, int last)
{
    // With no dataset, or in any other state, it returns 0 without a query.
    if (!ds || ds->state() != Dataset::State::Browse)
        return 0;
    const QString table = ds->updatingTable();
    const Field idField = ds->findField(QStringLiteral("id"));
    if (table.isEmpty() || !idField.isValid())
        return 0;
    QList<int> columns;
    QStringList names;
    for (int i = 0; i < ds->fieldCount(); ++i) {
        const Field f = ds->field(i);
        // Pictures and files are not fetched to be compared.
        if (!f.isReadOnly() && i != idField.index() && f.type() != FieldType::Blob) {
            columns << i;
            names << SqlText::quoteIdentifier(f.name());
        }
    }
    // The range is clamped to the fetched rows: first -3 and last 50 with 20 rows fetched ask for
    // rows 0 to 19, and a range left empty gives no ids.
    first = qMax(0, first);
    last = qMin(last, ds->fetchedCount() - 1);
    QHash<qint64, int> rowOfId;
    QStringList ids;
    for (int row = first; row <= last; ++row) {
        const qint64 id = ds->idAt(row);
        // Negative ids are skipped, and an id seen twice keeps its first row, so each id is asked
        // for once.
        if (id >= 0 && !rowOfId.contains(id)) {
            rowOfId.insert(id, row);
            ids << QString::number(id);
        }
    }
    if (ids.isEmpty() || columns.isEmpty())
        return 0;

    SqlQuery q(ds->database());
    q.setForwardOnly(true);
    // Column c of the list comes back as result value c + 1, after the id.
    if (!q.exec(QStringLiteral("SELECT `id`,") + names.join(QLatin1Char(',')) +
                QStringLiteral(" FROM ") + SqlText::quoteIdentifier(table) +
                QStringLiteral(" WHERE `id` IN (") + ids.join(QLatin1Char(',')) + QLatin1Char(')')))
        return 0; // the rows stay as read; the next refresh says why
    QList<int> changed;
    while (q.next()) {
        // An id the range does not hold is passed over.
        const int row = rowOfId.value(q.value(0).toLongLong(), -1);
        if (row < 0)
            continue;
        for (int c = 0; c < columns.size(); ++c) {
            if (!sameValue(ds->valueAt(row, columns.at(c)), q.value(c + 1),
                           ds->field(columns.at(c)).type())) {
                changed << row;
                // One differing column is enough to read the row again.
                break;
            }
        }
    }
    if (changed.isEmpty())
        return 0;
    const int current = ds->currentRow();
    ds->disableControls();
    for (int row : std::as_const(changed)) {
        // setRecNo counts from 1, hence row + 1; the current row is restored the same way.
        ds->setRecNo(row + 1);
        ds->refreshRecord();
    }
    ds->setRecNo(current + 1);
    ds->enableControls();
    return int(changed.size());
}
