/*
 * Reads one row's columns by id with its own prepared statement on the module's connection, after
 * a read-right check, and returns the values as text.
 */
#include "core/RecordLookup.h"

#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/ProgramLog.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"

#include <QSqlRecord>

bool LookUpById(TDatabaseModule &m, const QString &table, const QString &columns, int id,
                QStringList *values)
{
    if (id <= 0 || !HasReadRight(table))
        return false;
    SqlQuery q(m.MyConnection);
    q.prepare(QStringLiteral("SELECT ") + columns + QStringLiteral(" FROM ") +
              SqlText::quoteIdentifier(table) + QStringLiteral(" WHERE id=?"));
    q.addBindValue(id);
    if (!q.exec()) {
        LogLine(QStringLiteral("SQL ERROR: ") + q.lastQuery());
        return false;
    }
    if (!q.next())
        return false;
    // Every false return leaves values as the caller passed it; it is cleared only once a row was
    // found, then holds one entry per column, NULL as empty.
    values->clear();
    for (int i = 0; i < q.record().count(); ++i)
        values->append(q.value(i).isNull() ? QString() : q.value(i).toString());
    return true;
}
