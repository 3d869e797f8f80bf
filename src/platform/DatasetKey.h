#pragma once

// Where a row stands in a table dataset's order, as SQL: the rows at or after it, or those
// before it. A list read from a row in its middle (Dataset::seekBookmark) reads the rows
// from that row on by one condition, and those before it by the other when they are wanted,
// so that neither has to walk the rows in front of it. The server compares the values with
// the columns' own collations, so the split follows the order the server sorts by.

#include <QList>
#include <QString>
#include <QVariant>

namespace DatasetKey {

struct Part
{
    QString column;
    bool descending = false;
};

// The key of plain order fields ("productcode", "`grp` DESC, code ASC"): the columns in
// order, then the id column, which decides between rows whose columns are equal, unless the
// order ends with it already or its columns hold one of the table's unique keys (each given
// as its columns; a key whose columns may be NULL is no key here). Empty when the order holds
// anything but plain column names (an expression, a function, a position, a collation).
// Without the id after a unique column the server reads along that column's index in the
// order asked; with it, it sorts.
QList<Part> parse(const QString &orderFields, const QString &idColumn,
                  const QList<QStringList> &uniqueKeys = {});

// "a, b DESC, id"; every direction turned round when reversed (the rows before a row, the
// nearest first).
QString orderBy(const QList<Part> &key, bool reversed = false);

// The rows at or after (atOrAfter) the row whose key values are `values` (one per part, a
// null QVariant for NULL), or the rows before it, as a condition with the values written as
// SQL literals. NULL sorts first in an ascending column and last in a descending one, as the
// server sorts it.
QString condition(const QList<Part> &key, const QVariantList &values, bool atOrAfter);

} // namespace DatasetKey
