// The tables of the stock locations: which names may serve as one, and the one-table dump
// that backs a location up.

#include "core/DataUnit.h"

#include "core/DatabaseSchema.h"
#include "core/zb_basic.h"
#include "platform/Prompt.h"
#include "platform/SqlText.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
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

namespace {

// A literal on one line: the mariadb client reads back every escape written here.
QString dumpLiteral(const QString &text)
{
    QString out;
    out.reserve(text.size() + 2);
    out += QLatin1Char('\'');
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '\\':
            out += QLatin1String("\\\\");
            break;
        case '\'':
            out += QLatin1String("\\'");
            break;
        case 0:
            out += QLatin1String("\\0");
            break;
        case '\n':
            out += QLatin1String("\\n");
            break;
        case '\r':
            out += QLatin1String("\\r");
            break;
        case 0x1a:
            out += QLatin1String("\\Z");
            break;
        default:
            out += c;
        }
    }
    out += QLatin1Char('\'');
    return out;
}

bool isBinaryType(const QString &dataType)
{
    return dataType.contains(QLatin1String("blob")) || dataType.contains(QLatin1String("binary"));
}

} // namespace

Result TDatabaseModule::TableDump(const QString &tableName, const QString &fileName)
{
    WaitCursor wait(CursorShape::SqlWait);
    const QString folder = QFileInfo(fileName).absolutePath();
    auto writeFailure = [&](const QString &reason) {
        return Result::failure(QStringLiteral("Kan ikke skrive sikkerhetskopien til ") +
                                       QDir::toNativeSeparators(folder) + QStringLiteral(": ") +
                                       reason + QLatin1Char('.'),
                               fileName);
    };
    if (!SqlText::isPlainIdentifier(tableName) || !SqlText::tableExists(MyConnection, tableName))
        return Result::failure(QStringLiteral("Finner ikke tabellen ") + tableName +
                               QLatin1Char('.'));
    const QString quoted = SqlText::quoteIdentifier(tableName);

    QSqlQuery q(MyConnection);
    if (!q.exec(QStringLiteral("SHOW CREATE TABLE ") + quoted) || !q.next())
        return Result::failure(QStringLiteral("Kan ikke lese tabellen ") + tableName +
                                       QLatin1Char('.'),
                               q.lastError().text());
    const QString create = q.value(1).toString();

    QStringList columns;
    QStringList selected;
    q.prepare(QStringLiteral("SELECT column_name, data_type FROM information_schema.columns "
                             "WHERE table_schema=DATABASE() AND table_name=? "
                             "ORDER BY ordinal_position"));
    q.addBindValue(tableName);
    if (!q.exec())
        return Result::failure(QStringLiteral("Kan ikke lese tabellen ") + tableName +
                                       QLatin1Char('.'),
                               q.lastError().text());
    QList<bool> binary;
    while (q.next()) {
        const QString column = SqlText::quoteIdentifier(q.value(0).toString());
        columns << column;
        const bool isBinary = isBinaryType(q.value(1).toString().toLower());
        binary << isBinary;
        // The server writes each value as text, so zero dates and decimals come back as
        // they are stored.
        selected << (isBinary ? QString(QStringLiteral("HEX(") + column + QLatin1Char(')'))
                              : QString(QStringLiteral("CAST(") + column +
                                        QStringLiteral(" AS CHAR)")));
    }

    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return writeFailure(file.errorString());
    auto put = [&file](const QString &text) { file.write(text.toUtf8()); };
    put(QStringLiteral("SET NAMES utf8mb4;\n"));
    put(QStringLiteral("DROP TABLE IF EXISTS ") + quoted + QStringLiteral(";\n"));
    put(create + QStringLiteral(";\n"));

    QSqlQuery rows(MyConnection);
    rows.setForwardOnly(true);
    if (!rows.exec(QStringLiteral("SELECT ") + selected.join(QLatin1Char(',')) +
                   QStringLiteral(" FROM ") + quoted)) {
        file.cancelWriting();
        return Result::failure(QStringLiteral("Kan ikke lese tabellen ") + tableName +
                                       QLatin1Char('.'),
                               rows.lastError().text());
    }
    const QString insert = QStringLiteral("INSERT INTO ") + quoted + QStringLiteral(" (") +
            columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES\n");
    constexpr int RowsPerStatement = 200;
    int inStatement = 0;
    while (rows.next()) {
        QStringList values;
        values.reserve(columns.size());
        for (int i = 0; i < columns.size(); ++i) {
            const QVariant v = rows.value(i);
            if (v.isNull())
                values << QStringLiteral("NULL");
            else if (binary.at(i))
                values << (v.toString().isEmpty() ? QStringLiteral("''")
                                                  : QStringLiteral("0x") + v.toString());
            else
                values << dumpLiteral(v.toString());
        }
        put((inStatement == 0 ? insert : QStringLiteral(",\n")) + QLatin1Char('(') +
            values.join(QLatin1Char(',')) + QLatin1Char(')'));
        if (++inStatement == RowsPerStatement) {
            put(QStringLiteral(";\n"));
            inStatement = 0;
        }
    }
    if (inStatement > 0)
        put(QStringLiteral(";\n"));
    if (!file.commit())
        return writeFailure(file.errorString());
    return Result::success();
}
