#include "core/SqlDump.h"

#include "platform/Prompt.h"
#include "platform/SqlText.h"
#include "platform/TransactionScope.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>

namespace SqlDump {

namespace {

// Statements grow to about the mariadb client's own network buffer; a single row larger than
// that goes alone, as long as it stays under the packet limit the server announced.
constexpr qint64 StatementBytes = 1024 * 1024;
constexpr int PageRows = 5000;
constexpr int BlobPageRows = 64;

// A literal on one line: the mariadb client reads back every escape written here.
void appendLiteral(QString &out, const QString &text)
{
    out.reserve(out.size() + text.size() + 2);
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
}

bool isBinaryType(const QString &dataType)
{
    return dataType.contains(QLatin1String("blob")) || dataType.contains(QLatin1String("binary"));
}

Result readFailure(const QString &table, const QSqlQuery &q)
{
    return Result::failure(QStringLiteral("Kan ikke lese tabellen ") + table + QLatin1Char('.'),
                           q.lastError().text());
}

Result writeFailure(QIODevice &out)
{
    return Result::failure(QStringLiteral("Kan ikke skrive sikkerhetskopien: ") +
                                   out.errorString() + QLatin1Char('.'),
                           out.errorString());
}

bool put(QIODevice &out, const QString &text)
{
    const QByteArray bytes = text.toUtf8();
    return out.write(bytes) == bytes.size();
}

struct TableShape
{
    QStringList columns; // quoted, in column order, generated columns left out
    QStringList selected; // the expression that reads each as the server's own text
    QList<bool> binary;
    QStringList key; // quoted primary-key columns; empty when the table has none
    bool hasBlob = false;
};

Result readShape(const QSqlDatabase &db, const QString &table, TableShape *shape)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT column_name, data_type, extra, column_key "
                             "FROM information_schema.columns "
                             "WHERE table_schema=DATABASE() AND table_name=? "
                             "ORDER BY ordinal_position"));
    q.addBindValue(table);
    if (!q.exec())
        return readFailure(table, q);
    while (q.next()) {
        // Generated columns are computed again by the server on restore.
        if (q.value(2).toString().contains(QLatin1String("GENERATED"), Qt::CaseInsensitive))
            continue;
        const QString column = SqlText::quoteIdentifier(q.value(0).toString());
        const bool isBinary = isBinaryType(q.value(1).toString().toLower());
        shape->columns << column;
        shape->binary << isBinary;
        shape->hasBlob = shape->hasBlob || isBinary ||
                q.value(1).toString().contains(QLatin1String("text"), Qt::CaseInsensitive);
        // The server writes each value as text, so zero dates and decimals come back as they
        // are stored.
        shape->selected << (isBinary ? QString(QStringLiteral("HEX(") + column + QLatin1Char(')'))
                                     : QString(QStringLiteral("CAST(") + column +
                                               QStringLiteral(" AS CHAR)")));
    }
    q.prepare(QStringLiteral("SELECT column_name FROM information_schema.statistics "
                             "WHERE table_schema=DATABASE() AND table_name=? "
                             "AND index_name='PRIMARY' ORDER BY seq_in_index"));
    q.addBindValue(table);
    if (!q.exec())
        return readFailure(table, q);
    while (q.next())
        shape->key << SqlText::quoteIdentifier(q.value(0).toString());
    return Result::success();
}

qint64 packetLimit(const QSqlDatabase &db)
{
    QSqlQuery q(db);
    if (q.exec(QStringLiteral("SELECT @@max_allowed_packet")) && q.next())
        return q.value(0).toLongLong();
    return 16 * 1024 * 1024;
}

Result writeRows(const QSqlDatabase &db, const QString &table, QIODevice &out)
{
    TableShape shape;
    if (Result r = readShape(db, table, &shape); !r)
        return r;
    if (shape.columns.isEmpty())
        return Result::success();
    const QString quoted = SqlText::quoteIdentifier(table);
    const qint64 statementBytes = qMin(StatementBytes, packetLimit(db) / 2);
    const QString insert = QStringLiteral("INSERT INTO ") + quoted + QStringLiteral(" (") +
            shape.columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES\n");
    const int columnCount = shape.columns.size();
    const int pageRows = shape.hasBlob ? BlobPageRows : PageRows;

    QString statement;
    auto flush = [&]() {
        if (statement.isEmpty())
            return true;
        statement += QStringLiteral(";\n");
        const bool ok = put(out, statement);
        statement.clear();
        return ok;
    };

    QString select = QStringLiteral("SELECT ") + shape.selected.join(QLatin1Char(','));
    if (!shape.key.isEmpty())
        select += QLatin1Char(',') + shape.key.join(QLatin1Char(','));
    select += QStringLiteral(" FROM ") + quoted;
    QString keyTuple = shape.key.join(QLatin1Char(','));
    if (shape.key.size() > 1)
        keyTuple = QLatin1Char('(') + keyTuple + QLatin1Char(')');
    QStringList marks;
    for (int i = 0; i < shape.key.size(); ++i)
        marks << QStringLiteral("?");
    QString markTuple = marks.join(QLatin1Char(','));
    if (shape.key.size() > 1)
        markTuple = QLatin1Char('(') + markTuple + QLatin1Char(')');
    const QString order = QStringLiteral(" ORDER BY ") + shape.key.join(QLatin1Char(',')) +
            QStringLiteral(" LIMIT ") + QString::number(pageRows);

    QVariantList lastKey;
    for (;;) {
        QSqlQuery rows(db);
        rows.setForwardOnly(true);
        bool ok;
        if (shape.key.isEmpty()) {
            // Without a key there is no order to page by: the table comes in one read.
            ok = rows.exec(select);
        } else if (lastKey.isEmpty()) {
            ok = rows.exec(select + order);
        } else {
            rows.prepare(select + QStringLiteral(" WHERE ") + keyTuple + QStringLiteral(">") +
                         markTuple + order);
            for (const QVariant &v : std::as_const(lastKey))
                rows.addBindValue(v);
            ok = rows.exec();
        }
        if (!ok)
            return readFailure(table, rows);
        int read = 0;
        QString row;
        while (rows.next()) {
            ++read;
            row.clear();
            row += QLatin1Char('(');
            for (int i = 0; i < columnCount; ++i) {
                if (i > 0)
                    row += QLatin1Char(',');
                const QVariant v = rows.value(i);
                if (v.isNull())
                    row += QLatin1String("NULL");
                else if (shape.binary.at(i)) {
                    const QString hex = v.toString();
                    if (hex.isEmpty())
                        row += QLatin1String("''");
                    else
                        row += QLatin1String("0x") + hex;
                } else
                    appendLiteral(row, v.toString());
            }
            row += QLatin1Char(')');
            if (!statement.isEmpty() && (statement.size() + row.size()) * 3 > statementBytes) {
                if (!flush())
                    return writeFailure(out);
            }
            statement += statement.isEmpty() ? insert : QStringLiteral(",\n");
            statement += row;
            if (!shape.key.isEmpty()) {
                lastKey.clear();
                for (int k = 0; k < shape.key.size(); ++k)
                    lastKey << rows.value(columnCount + k);
            }
        }
        if (shape.key.isEmpty() || read < pageRows)
            break;
    }
    if (!flush())
        return writeFailure(out);
    return Result::success();
}

Result writeTableBody(const QSqlDatabase &db, const QString &table, QIODevice &out)
{
    const QString quoted = SqlText::quoteIdentifier(table);
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SHOW CREATE TABLE ") + quoted) || !q.next())
        return readFailure(table, q);
    if (!put(out,
             QStringLiteral("DROP TABLE IF EXISTS ") + quoted + QStringLiteral(";\n") +
                     q.value(1).toString() + QStringLiteral(";\n")))
        return writeFailure(out);
    return writeRows(db, table, out);
}

// "CREATE ALGORITHM=... DEFINER=`u`@`h` SQL SECURITY ... VIEW": the definer names an account
// of the old server that need not exist where the script is run.
QString withoutDefiner(const QString &create)
{
    static const QRegularExpression definer(
            QStringLiteral("\\s+DEFINER=(`[^`]*`|'[^']*'|\\S+)@(`[^`]*`|'[^']*'|\\S+)"));
    QString out = create;
    out.replace(definer, QString());
    return out;
}

// Views that read other views come after them.
QStringList viewOrder(const QStringList &views, const QHash<QString, QString> &creates)
{
    QStringList done;
    QStringList left = views;
    while (!left.isEmpty()) {
        bool moved = false;
        for (int i = 0; i < left.size(); ++i) {
            const QString &v = left.at(i);
            bool ready = true;
            for (const QString &other : std::as_const(left)) {
                if (other != v && creates.value(v).contains(SqlText::quoteIdentifier(other))) {
                    ready = false;
                    break;
                }
            }
            if (ready) {
                done << v;
                left.removeAt(i);
                moved = true;
                break;
            }
        }
        if (!moved) { // a cycle cannot be; keep the rest in name order
            done << left;
            break;
        }
    }
    return done;
}

Result writeAccounts(const QSqlDatabase &db, const QString &database, QIODevice &out, QString *note)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT User, Host FROM mysql.db WHERE Db=? "
                             "UNION SELECT User, Host FROM mysql.tables_priv WHERE Db=? "
                             "ORDER BY 1, 2"));
    q.addBindValue(database);
    q.addBindValue(database);
    if (!q.exec()) {
        const QString why = QStringLiteral("Brukerkontoene er ikke tatt med: tilkoblingen kan "
                                           "ikke lese dem.");
        if (note)
            *note = why;
        return put(out, QStringLiteral("-- ") + why + QLatin1Char('\n')) ? Result::success()
                                                                         : writeFailure(out);
    }
    QList<QPair<QString, QString>> accounts;
    while (q.next())
        accounts.append({q.value(0).toString(), q.value(1).toString()});
    const QString dbPrefix = SqlText::quoteIdentifier(database) + QLatin1Char('.');
    QString text;
    QStringList unreadable;
    for (const auto &[user, host] : std::as_const(accounts)) {
        const QString account = SqlText::quote(user) + QLatin1Char('@') + SqlText::quote(host);
        QSqlQuery s(db);
        if (!s.exec(QStringLiteral("SHOW CREATE USER ") + account) || !s.next()) {
            unreadable << user + QLatin1Char('@') + host;
            continue;
        }
        QString create = s.value(0).toString();
        create.replace(QRegularExpression(QStringLiteral("^CREATE USER ")),
                       QStringLiteral("CREATE USER IF NOT EXISTS "));
        QStringList grants;
        if (!s.exec(QStringLiteral("SHOW GRANTS FOR ") + account)) {
            unreadable << user + QLatin1Char('@') + host;
            continue;
        }
        while (s.next()) {
            const QString grant = s.value(0).toString();
            if (grant.contains(QStringLiteral(" ON ") + dbPrefix))
                grants << grant;
        }
        text += create + QStringLiteral(";\n");
        for (const QString &g : std::as_const(grants))
            text += g + QStringLiteral(";\n");
    }
    if (!unreadable.isEmpty()) {
        const QString why = QStringLiteral("Kontoene ") + unreadable.join(QStringLiteral(", ")) +
                QStringLiteral(" er ikke tatt med: tilkoblingen kan ikke lese dem.");
        if (note)
            *note = why;
        text += QStringLiteral("-- ") + why + QLatin1Char('\n');
    }
    return put(out, text) ? Result::success() : writeFailure(out);
}

// Runs the statement on the session; false with its error in detail.
bool run(const QSqlDatabase &db, const QString &sql, QString *detail)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    if (detail)
        *detail = q.lastError().text();
    return false;
}

} // namespace

Result writeTable(const QSqlDatabase &db, const QString &tableName, QIODevice &out)
{
    if (!put(out, QStringLiteral("SET NAMES utf8mb4;\n")))
        return writeFailure(out);
    return writeTableBody(db, tableName, out);
}

Result writeDatabase(const QSqlDatabase &db, QIODevice &out, QString *accountsNote)
{
    // A snapshot would commit the caller's open work.
    if (TransactionScope::inTransaction(db))
        return Result::failure(QStringLiteral("Sikkerhetskopien kan ikke tas mens en annen "
                                              "lagring pågår."));
    QSqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT DATABASE(), @@session.time_zone")) || !q.next())
        return Result::failure(QStringLiteral("Kan ikke lese databasen."), q.lastError().text());
    const QString database = q.value(0).toString();
    const QString oldZone = q.value(1).toString();
    const QString quotedDb = SqlText::quoteIdentifier(database);
    QString detail;
    if (!q.exec(QStringLiteral("SHOW CREATE DATABASE ") + quotedDb) || !q.next())
        return Result::failure(QStringLiteral("Kan ikke lese databasen."), q.lastError().text());
    QString createDb = q.value(1).toString();
    createDb.replace(QRegularExpression(QStringLiteral("^CREATE DATABASE ")),
                     QStringLiteral("CREATE DATABASE IF NOT EXISTS "));

    // Time stamps are written in UTC and read back in UTC, whatever the zones of the two
    // servers.
    if (!run(db, QStringLiteral("SET time_zone='+00:00'"), &detail) ||
        !run(db, QStringLiteral("SET TRANSACTION ISOLATION LEVEL REPEATABLE READ"), &detail) ||
        !run(db, QStringLiteral("START TRANSACTION WITH CONSISTENT SNAPSHOT"), &detail))
        return Result::failure(QStringLiteral("Kan ikke starte sikkerhetskopien."), detail);
    auto finish = [&]() {
        run(db, QStringLiteral("COMMIT"), nullptr);
        run(db, QStringLiteral("SET time_zone=") + SqlText::quote(oldZone), nullptr);
    };

    QString head =
            QStringLiteral("-- Brevandolin 6: sikkerhetskopi av databasen %1\n"
                           "SET NAMES utf8mb4;\n"
                           "SET @OLD_TIME_ZONE=@@TIME_ZONE, TIME_ZONE='+00:00';\n"
                           "SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, "
                           "FOREIGN_KEY_CHECKS=0;\n"
                           "SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='NO_AUTO_VALUE_ON_ZERO';\n")
                    .arg(database);
    head += createDb + QStringLiteral(";\nUSE ") + quotedDb + QStringLiteral(";\n");
    if (!put(out, head)) {
        finish();
        return writeFailure(out);
    }

    QStringList tables;
    QStringList views;
    if (!q.exec(QStringLiteral("SELECT table_name, table_type FROM information_schema.tables "
                               "WHERE table_schema=DATABASE() ORDER BY table_name"))) {
        finish();
        return Result::failure(QStringLiteral("Kan ikke lese databasen."), q.lastError().text());
    }
    while (q.next()) {
        if (q.value(1).toString() == QLatin1String("VIEW"))
            views << q.value(0).toString();
        else if (q.value(1).toString() == QLatin1String("BASE TABLE"))
            tables << q.value(0).toString();
    }
    for (const QString &t : std::as_const(tables)) {
        if (Result r = writeTableBody(db, t, out); !r) {
            finish();
            return r;
        }
    }
    QHash<QString, QString> creates;
    for (const QString &v : std::as_const(views)) {
        if (!q.exec(QStringLiteral("SHOW CREATE VIEW ") + SqlText::quoteIdentifier(v)) ||
            !q.next()) {
            finish();
            return readFailure(v, q);
        }
        creates.insert(v, withoutDefiner(q.value(1).toString()));
    }
    QString viewText;
    for (const QString &v : viewOrder(views, creates))
        viewText += QStringLiteral("DROP VIEW IF EXISTS ") + SqlText::quoteIdentifier(v) +
                QStringLiteral(";\n") + creates.value(v) + QStringLiteral(";\n");
    if (!put(out, viewText)) {
        finish();
        return writeFailure(out);
    }
    finish();
    if (Result r = writeAccounts(db, database, out, accountsNote); !r)
        return r;
    if (!put(out,
             QStringLiteral("SET SQL_MODE=@OLD_SQL_MODE;\n"
                            "SET FOREIGN_KEY_CHECKS=@OLD_FOREIGN_KEY_CHECKS;\n"
                            "SET TIME_ZONE=@OLD_TIME_ZONE;\n")))
        return writeFailure(out);
    return Result::success();
}

Result toFile(const QString &fileName, const std::function<Result(QIODevice &)> &writer)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    auto writeFailureIn = [&](const QString &reason) {
        return Result::failure(QStringLiteral("Kan ikke skrive sikkerhetskopien til ") +
                                       QDir::toNativeSeparators(folder) + QStringLiteral(": ") +
                                       reason + QLatin1Char('.'),
                               fileName);
    };
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly))
        return writeFailureIn(file.errorString());
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const Result r = writer(file);
    if (!r) {
        file.cancelWriting();
        return r;
    }
    if (!file.commit())
        return writeFailureIn(file.errorString());
    return Result::success();
}

} // namespace SqlDump

Result FullDump(const QSqlDatabase &db, const QString &fileName, QString *accountsNote)
{
    WaitCursor wait(CursorShape::SqlWait);
    return SqlDump::toFile(fileName, [&](QIODevice &out) {
        return SqlDump::writeDatabase(db, out, accountsNote);
    });
}
