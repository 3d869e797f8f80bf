#include "core/SqlDump.h"

#include "core/FileErrors.h"
#include "platform/DbConnection.h"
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

#include <mysql.h>

namespace SqlDump {

namespace {

// Statements grow to about the mariadb client's own network buffer; a single row larger than
// that goes alone, as long as it stays under the packet limit the server announced.
constexpr qint64 StatementBytes = 1024 * 1024;

// A value as a literal on one line: the mariadb client reads back every escape written here.
// The bytes are the server's UTF-8 text, whose multi-byte sequences never hold these bytes.
void appendLiteral(QByteArray &out, const char *value, unsigned long length)
{
    out += '\'';
    const char *run = value;
    const char *end = value + length;
    for (const char *p = value; p < end; ++p) {
        const char *escape = nullptr;
        switch (*p) {
        case '\\':
            escape = "\\\\";
            break;
        case '\'':
            escape = "\\'";
            break;
        case 0:
            escape = "\\0";
            break;
        case '\n':
            escape = "\\n";
            break;
        case '\r':
            escape = "\\r";
            break;
        case 0x1a:
            escape = "\\Z";
            break;
        default:
            continue;
        }
        out.append(run, p - run);
        out.append(escape, 2);
        run = p + 1;
    }
    out.append(run, end - run);
    out += '\'';
}

void appendHex(QByteArray &out, const char *value, unsigned long length)
{
    if (length == 0) {
        out += "''";
        return;
    }
    static const char digits[] = "0123456789ABCDEF";
    out += "0x";
    const qsizetype at = out.size();
    out.resize(at + 2 * qsizetype(length));
    char *d = out.data() + at;
    for (unsigned long i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(value[i]);
        *d++ = digits[byte >> 4];
        *d++ = digits[byte & 15];
    }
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
    const auto *file = qobject_cast<const QFileDevice *>(&out);
    return Result::failure(
            QStringLiteral("Kan ikke skrive sikkerhetskopien: ") +
                    (file ? FileErrorWords(*file) : QStringLiteral("kan ikke skrives")) +
                    QLatin1Char('.'),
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
    QList<bool> binary;
    QStringList key; // quoted primary-key columns; empty when the table has none
};

Result readShape(const QSqlDatabase &db, const QString &table, TableShape *shape)
{
    QSqlQuery q(db);
    q.prepare(QStringLiteral("SELECT column_name, data_type, extra "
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
        shape->columns << SqlText::quoteIdentifier(q.value(0).toString());
        shape->binary << isBinaryType(q.value(1).toString().toLower());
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

Result nativeFailure(const QString &table, MYSQL *handle)
{
    return Result::failure(QStringLiteral("Kan ikke lese tabellen ") + table + QLatin1Char('.'),
                           QString::fromUtf8(mysql_error(handle)));
}

// The rows stream from the server one at a time (mysql_use_result on the driver's own
// handle: Qt's driver would hold the whole result), each value as the server's own text, in
// key order, inside the caller's snapshot when there is one. Neither the table nor a
// statement ever sits whole in memory.
Result writeRows(const QSqlDatabase &db, const QString &table, QIODevice &out)
{
    TableShape shape;
    if (Result r = readShape(db, table, &shape); !r)
        return r;
    if (shape.columns.isEmpty())
        return Result::success();
    MYSQL *handle = DbConnection::nativeHandle(db);
    if (!handle)
        return Result::failure(QStringLiteral("Kan ikke lese tabellen ") + table +
                               QLatin1Char('.'));
    const QString quoted = SqlText::quoteIdentifier(table);
    const qint64 statementBytes = qMin(StatementBytes, packetLimit(db) / 2);
    const QByteArray insert = (QStringLiteral("INSERT INTO ") + quoted + QStringLiteral(" (") +
                               shape.columns.join(QLatin1Char(',')) + QStringLiteral(") VALUES\n"))
                                      .toUtf8();
    QString select = QStringLiteral("SELECT ") + shape.columns.join(QLatin1Char(',')) +
            QStringLiteral(" FROM ") + quoted;
    if (!shape.key.isEmpty())
        select += QStringLiteral(" ORDER BY ") + shape.key.join(QLatin1Char(','));
    const QByteArray sql = select.toUtf8();
    if (mysql_real_query(handle, sql.constData(), static_cast<unsigned long>(sql.size())) != 0)
        return nativeFailure(table, handle);
    MYSQL_RES *result = mysql_use_result(handle);
    if (!result)
        return nativeFailure(table, handle);
    const unsigned int columnCount = mysql_num_fields(result);
    if (columnCount != unsigned(shape.columns.size())) {
        mysql_free_result(result);
        return Result::failure(QStringLiteral("Kan ikke lese tabellen ") + table +
                               QLatin1Char('.'));
    }

    QByteArray statement;
    statement.reserve(statementBytes + 64 * 1024);
    QByteArray row;
    bool written = true;
    auto flush = [&]() {
        if (statement.isEmpty())
            return true;
        statement += ";\n";
        const bool ok = out.write(statement) == statement.size();
        statement.clear();
        return ok;
    };
    while (MYSQL_ROW values = mysql_fetch_row(result)) {
        const unsigned long *lengths = mysql_fetch_lengths(result);
        row.clear();
        row += '(';
        for (unsigned int i = 0; i < columnCount; ++i) {
            if (i > 0)
                row += ',';
            if (!values[i])
                row += "NULL";
            else if (shape.binary.at(int(i)))
                appendHex(row, values[i], lengths[i]);
            else
                appendLiteral(row, values[i], lengths[i]);
        }
        row += ')';
        if (!statement.isEmpty() && statement.size() + row.size() + 2 > statementBytes) {
            if (!flush()) {
                written = false;
                break;
            }
        }
        statement += statement.isEmpty() ? insert : QByteArray(",\n");
        statement += row;
    }
    // Stopped early by a failed write: the rest is read and thrown away, so the
    // connection serves its next statement.
    if (!written)
        while (mysql_fetch_row(result)) { }
    const bool readFailed = mysql_errno(handle) != 0;
    const Result failure = readFailed ? nativeFailure(table, handle) : Result::success();
    mysql_free_result(result);
    if (!written)
        return writeFailure(out);
    if (readFailed)
        return failure;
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
    QSaveFile file(fileName);
    auto writeFailureIn = [&] {
        return Result::failure(QStringLiteral("Kan ikke skrive sikkerhetskopien til ") +
                                       QDir::toNativeSeparators(folder) + QStringLiteral(": ") +
                                       FileErrorWords(file) + QLatin1Char('.'),
                               fileName + QStringLiteral(": ") + file.errorString());
    };
    if (!file.open(QIODevice::WriteOnly))
        return writeFailureIn();
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    const Result r = writer(file);
    if (!r) {
        file.cancelWriting();
        return r;
    }
    if (!file.commit())
        return writeFailureIn();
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
