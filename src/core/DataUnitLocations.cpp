// The tables of the stock locations: which names may serve as one, and the one-table dump
// that backs a location up.

#include "core/DataUnit.h"

#include "core/BasicRoutines.h"
#include "core/DatabaseSchema.h"
#include "core/SqlDump.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlRecord>

bool TDatabaseModule::IsStockLocationTable(const QString &tableName)
{
    if (!SqlText::isPlainIdentifier(tableName) || !SqlText::tableExists(MyConnection, tableName))
        return false;
    const QString product = QStringLiteral("product");
    if (tableName == product)
        return true;
    // Pointing the product windows at users or orders would let them edit those rows.
    const QStringList schemaTables = businessTableNames();
    for (const QString &t : schemaTables) {
        if (t.compare(tableName, Qt::CaseInsensitive) == 0)
            return false;
    }
    const QSqlRecord wanted = MyConnection.record(product);
    const QSqlRecord have = MyConnection.record(tableName);
    if (wanted.isEmpty())
        return false;
    for (int i = 0; i < wanted.count(); ++i) {
        if (have.indexOf(wanted.fieldName(i)) < 0)
            return false;
    }
    return true;
}

Result TDatabaseModule::TableDump(const QString &tableName, const QString &fileName)
{
    WaitCursor wait(CursorShape::SqlWait);
    if (!SqlText::isPlainIdentifier(tableName) || !SqlText::tableExists(MyConnection, tableName))
        return Result::failure(QStringLiteral("Finner ikke tabellen ") + tableName +
                               QLatin1Char('.'));
    return SqlDump::toFile(fileName, [&](QIODevice &out) {
        return SqlDump::writeTable(MyConnection, tableName, out);
    });
}
