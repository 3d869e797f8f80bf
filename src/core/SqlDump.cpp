/*
 * Writes the current database as a SQL script that the mariadb client can run back in, and checks
 * such a script later. For each base table the script drops and creates a staged copy and fills it
 * with batched INSERTs streamed row by row from the native client handle; a swap section then
 * renames all staged tables into place at once, the views follow in dependency order, and the
 * accounts with rights on the database come last. writeScript reads every table inside one
 * consistent snapshot in UTC, and its finish step ends that snapshot before the accounts are read.
 * writeDatabase sends the script through SummingDevice and appends an end mark with the byte count
 * and SHA-256, which checkBackupMark recomputes; toFile wraps any writer in a QSaveFile.
 */
#include "core/SqlDump.h"

#include "core/FileErrors.h"
#include "core/SqlDumpFormat.h"
#include "core/StatementExemptions.h"
#include "platform/DbConnection.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"
#include "platform/StatementGate.h"
#include "platform/TransactionScope.h"

#include <QDir>
#include <QFileDevice>
#include <QFileInfo>
#include <QIODevice>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QVariant>

#include <array>

#include <mysql.h>
#include <openssl/evp.h>

namespace SqlDump {

// Runs one statement under the backup-and-restore exemption and returns whether it succeeded; on
// failure the driver's error text goes into error when a pointer is given. Any result rows are not
// read.
bool Format::run(const QSqlDatabase &db, const QString &sql, QString *error)
{
    SqlQuery q(db, &Exempt::BackupAndRestore);
    if (q.exec(sql))
        return true;
    if (error)
        *error = q.lastError().text();
    return false;
}

using Format::run;
using Format::StagedTable;

namespace {

// Statements grow to about the mariadb client's own network buffer; a single row larger than
// that goes alone, as long as it stays under the packet limit the server announced.
constexpr qint64 StatementBytes = 1024 * 1024;

// A value as a literal on one line: the mariadb client reads back every escape written here.
// The bytes are the server's UTF-8 text, whose multi-byte sequences never hold these bytes.
void appendLiteral(QByteArray &out, const char *value, unsigned long length)
{
    // The table is built at compile time and marks the six bytes that need an escape, so the
    // common byte costs one lookup and no switch.
    static constexpr auto special = [] {
        std::array<bool, 256> table {};
        for (const uchar c : {'\\', '\'', '\0', '\n', '\r', '\x1a'})
            table[c] = true;
        return table;
    }();
    out += '\'';
    // run marks the first byte not yet copied, so each unescaped stretch goes out in one append.
    // For a'b: "a" is appended, then the two-byte escape, run moves past the quote, and the final
    // append adds "b", giving 'a\'b'.
    const char *run = value;
    const char *end = value + length;
    for (const char *p = value; p < end; ++p) {
        if (!special[uchar(*p)])
            continue;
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
    // An empty value has no hex digits and "0x" alone is not a valid literal, so an empty string
    // literal is written in its place.
    if (length == 0) {
        out += "''";
        return;
    }
    static const char digits[] = "0123456789ABCDEF";
    out += "0x";
    const qsizetype at = out.size();
    // The output grows once for two digits per byte and is then filled in place; a byte 0xA7
    // becomes 'A' then '7', so "0x" plus 2 × length characters in all.
    out.resize(at + 2 * qsizetype(length));
    char *d = out.data() + at;
    for (unsigned long i = 0; i < length; ++i) {
        const auto byte = static_cast<unsigned char>(value[i]);
        *d++ = digits[byte >> 4];
        *d++ = digits[byte & 15];
    }
}

// The caller passes the data type lowercased; any type whose name contains blob or binary, such as
// mediumblob or varbinary, is written as hex.
bool isBinaryType(const QString &dataType)
{
    return dataType.contains(QLatin1String("blob")) || dataType.contains(QLatin1String("binary"));
}

Result readFailure(const QString &table, const SqlQuery &q)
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
    // True only when every UTF-8 byte of the text was accepted by the device; a short write counts
    // as a failure.
    const QByteArray bytes = text.toUtf8();
    return out.write(bytes) == bytes.size();
}

struct TableShape
{
    // binary runs parallel to columns: the same index gives a column's name and whether its values
    // go out as hex.
    QStringList columns; // quoted, in column order, generated columns left out
    QList<bool> binary;
    QStringList key; // quoted primary-key columns; empty when the table has none
};

Result readShape(const QSqlDatabase &db, const QString &table, TableShape *shape,
                 const StatementGate::Exemption *ex)
{
    // Two queries fill the shape: the non-generated columns in table order, then the PRIMARY index
    // columns in index order. The lists are appended to, so the caller passes an empty shape.
    SqlQuery q(db, ex);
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
    // Falls back to 16 MiB when the server variable cannot be read.
    SqlQuery q(db);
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
// statement ever sits whole in memory. The rows go into the table named target.
Result writeRows(const QSqlDatabase &db, const StatementGate::Exemption *ex, const QString &table,
                 const QString &target, QIODevice &out, qint64 *rowCount = nullptr)
{
    TableShape shape;
    if (Result r = readShape(db, table, &shape, ex); !r)
        return r;
    if (shape.columns.isEmpty())
        return Result::success();
    MYSQL *handle = DbConnection::nativeHandle(db);
    if (!handle)
        return Result::failure(QStringLiteral("Kan ikke lese tabellen ") + table +
                               QLatin1Char('.'));
    const QString quoted = SqlText::quoteIdentifier(table);
    // Half the packet limit caps a statement: with a 4 MiB limit the cap stays at 1 MiB, with a 1
    // MiB limit it becomes 512 KiB.
    const qint64 statementBytes = qMin(StatementBytes, packetLimit(db) / 2);
    const QByteArray insert = (QStringLiteral("INSERT INTO ") + SqlText::quoteIdentifier(target) +
                               QStringLiteral(" (") + shape.columns.join(QLatin1Char(',')) +
                               QStringLiteral(") VALUES\n"))
                                      .toUtf8();
    QString select = QStringLiteral("SELECT ") + shape.columns.join(QLatin1Char(',')) +
            QStringLiteral(" FROM ") + quoted;
    // With a primary key the rows go in key order, so two backups of the same data list rows
    // alike; without one the server's order is taken.
    if (!shape.key.isEmpty())
        select += QStringLiteral(" ORDER BY ") + shape.key.join(QLatin1Char(','));
    const QByteArray sql = select.toUtf8();
    // The query below goes straight to the native handle, not through SqlQuery, so the gate is
    // asked here; a refusal carries no message.
    if (!StatementGate::allow(db, select, ex))
        return Result::refusal(QString());
    if (mysql_real_query(handle, sql.constData(), static_cast<unsigned long>(sql.size())) != 0)
        return nativeFailure(table, handle);
    MYSQL_RES *result = mysql_use_result(handle);
    if (!result)
        return nativeFailure(table, handle);
    const unsigned int columnCount = mysql_num_fields(result);
    // The numeric and binary flags are looked up by column index, so a result with another column
    // count than the shape cannot be written.
    if (columnCount != unsigned(shape.columns.size())) {
        mysql_free_result(result);
        return Result::failure(QStringLiteral("Kan ikke lese tabellen ") + table +
                               QLatin1Char('.'));
    }
    // Numbers go as the server wrote them, unquoted, as mariadb-dump writes them: the server
    // reads the same text back to the same value, with less to write and to read.
    const MYSQL_FIELD *fields = mysql_fetch_fields(result);
    QList<bool> numeric;
    for (unsigned int i = 0; i < columnCount; ++i)
        numeric << (IS_NUM(fields[i].type) && fields[i].type != MYSQL_TYPE_YEAR);

    QByteArray statement;
    statement.reserve(statementBytes + 64 * 1024);
    QByteArray row;
    qint64 rows = 0;
    bool written = true;
    // resize(0) keeps the buffers (clear() would give them back for every row).
    auto flush = [&]() {
        if (statement.isEmpty())
            return true;
        statement += ";\n";
        const bool ok = out.write(statement) == statement.size();
        statement.resize(0);
        return ok;
    };
    while (MYSQL_ROW values = mysql_fetch_row(result)) {
        const unsigned long *lengths = mysql_fetch_lengths(result);
        row.resize(0);
        row += '(';
        for (unsigned int i = 0; i < columnCount; ++i) {
            if (i > 0)
                row += ',';
            // A null pointer in the row is SQL NULL, distinct from an empty string, which arrives
            // as a non-null value of length zero.
            if (!values[i])
                row += "NULL";
            else if (numeric.at(int(i)) && lengths[i] > 0 &&
                     (values[i][0] == '-' || (values[i][0] >= '0' && values[i][0] <= '9')))
                row.append(values[i], qsizetype(lengths[i]));
            else if (shape.binary.at(int(i)))
                appendHex(row, values[i], lengths[i]);
            else
                appendLiteral(row, values[i], lengths[i]);
        }
        row += ')';
        // The 2 counts the ",\n" before the row. A row is never flushed alone, so an oversized row
        // starts its own statement: with a 1 MiB cap, a 900 KiB statement and a 200 KiB row, the
        // 900 KiB goes out first and the row begins the next statement.
        if (!statement.isEmpty() && statement.size() + row.size() + 2 > statementBytes) {
            if (!flush()) {
                written = false;
                break;
            }
        }
        // The first row of each statement gets the INSERT header; later rows only the separator.
        statement += statement.isEmpty() ? insert : QByteArray(",\n");
        statement += row;
        ++rows;
    }
    // Stopped early by a failed write: the rest is read and thrown away, so the
    // connection serves its next statement.
    if (!written)
        while (mysql_fetch_row(result)) { }
    // The error is taken before the result is freed; mysql_fetch_row returning null is the same
    // for end of rows and a read error, and only mysql_errno tells them apart.
    const bool readFailed = mysql_errno(handle) != 0;
    const Result failure = readFailed ? nativeFailure(table, handle) : Result::success();
    mysql_free_result(result);
    // A failed write is reported ahead of a read error, since the file is then incomplete whatever
    // the server did.
    if (!written)
        return writeFailure(out);
    if (readFailed)
        return failure;
    // The last statement is still buffered after the loop; without this flush the final rows would
    // be lost.
    if (!flush())
        return writeFailure(out);
    if (rowCount)
        *rowCount = rows;
    return Result::success();
}

// The table dropped, created and filled under the name target (the table's own, or the
// name under which a full backup stages it).
Result writeTableAs(const QSqlDatabase &db, const StatementGate::Exemption *ex,
                    const QString &table, const QString &target, QIODevice &out,
                    qint64 *rowCount = nullptr)
{
    const QString quoted = SqlText::quoteIdentifier(table);
    SqlQuery q(db, ex);
    // The second column of SHOW CREATE TABLE holds the statement. It must start with the table's
    // own quoted name, which is then swapped for the target: table `a` with target `x` gives
    // CREATE TABLE `x` (....
    if (!q.exec(QStringLiteral("SHOW CREATE TABLE ") + quoted) || !q.next())
        return readFailure(table, q);
    QString create = q.value(1).toString();
    const QString own = QStringLiteral("CREATE TABLE ") + quoted;
    if (!create.startsWith(own))
        return readFailure(table, q);
    create.replace(0, own.size(),
                   QStringLiteral("CREATE TABLE ") + SqlText::quoteIdentifier(target));
    if (!put(out,
             QStringLiteral("DROP TABLE IF EXISTS ") + SqlText::quoteIdentifier(target) +
                     QStringLiteral(";\n") + create + QStringLiteral(";\n")))
        return writeFailure(out);
    return writeRows(db, ex, table, target, out, rowCount);
}

// "CREATE ALGORITHM=... DEFINER=`u`@`h` SQL SECURITY ... VIEW": the definer names an account
// of the old server that need not exist where the script is run.
QString withoutDefiner(const QString &create)
{
    // Each side of the definer may be backtick-quoted, single-quoted or bare, and the leading
    // whitespace goes with it so no double space is left.
    static const QRegularExpression definer(
            QStringLiteral("\\s+DEFINER=(`[^`]*`|'[^']*'|\\S+)@(`[^`]*`|'[^']*'|\\S+)"));
    QString out = create;
    out.replace(definer, QString());
    return out;
}

// Views that read other views come after them.
QStringList viewOrder(const QStringList &views, const QHash<QString, QString> &creates)
{
    // Each pass takes the first remaining view whose text names no other remaining view in quotes
    // and moves it to done. If v1 reads v2, v2 is taken first; a quoted name appearing anywhere in
    // the text counts as a use.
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
        // When no view can move, the rest keep the order they arrived in, which is name order from
        // the caller's query.
        if (!moved) { // a cycle cannot be; keep the rest in name order
            done << left;
            break;
        }
    }
    return done;
}

// Why the accounts are missing and what gives them: the server shows another account's
// definition and rights only to an account with SELECT on its "mysql" database.
QString howToReadAccounts(const QString &user)
{
    return QStringLiteral("Databasebrukeren %1 har ikke lov til å lese brukerkontoene på "
                          "serveren. Ta sikkerhetskopien som en databasebruker med "
                          "leserett på databasen mysql, eller be databasens administrator gi "
                          "%1 den retten (GRANT SELECT ON mysql.* TO …). På den lokale "
                          "databaseserveren gir oppsettsprogrammet retten neste gang det "
                          "starter serveren.")
            .arg(user);
}

QString accountsLeftOut(const QString &user)
{
    return QStringLiteral("Brukerkontoene er ikke tatt med. ") + howToReadAccounts(user);
}

Result writeAccounts(const QSqlDatabase &db, const QString &database, QIODevice &out, QString *note)
{
    SqlQuery q(db, &Exempt::BackupAndRestore);
    // The accounts are those with rights on this database at database or table level. If even this
    // list cannot be read, a comment line and the note explain it, and the backup still succeeds.
    q.prepare(QStringLiteral("SELECT User, Host FROM mysql.db WHERE Db=? "
                             "UNION SELECT User, Host FROM mysql.tables_priv WHERE Db=? "
                             "ORDER BY 1, 2"));
    q.addBindValue(database);
    q.addBindValue(database);
    if (!q.exec()) {
        const QString why = accountsLeftOut(db.userName());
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
        SqlQuery s(db, &Exempt::BackupAndRestore);
        // An account whose definition or grants cannot be read is skipped and listed in unreadable
        // rather than failing the backup.
        if (!s.exec(QStringLiteral("SHOW CREATE USER ") + account) || !s.next()) {
            unreadable << user + QLatin1Char('@') + host;
            continue;
        }
        QString create = s.value(0).toString();
        // IF NOT EXISTS lets the script run on a server that already has the account without
        // stopping there.
        create.replace(QRegularExpression(QStringLiteral("^CREATE USER ")),
                       QStringLiteral("CREATE USER IF NOT EXISTS "));
        QStringList grants;
        if (!s.exec(QStringLiteral("SHOW GRANTS FOR ") + account)) {
            unreadable << user + QLatin1Char('@') + host;
            continue;
        }
        while (s.next()) {
            const QString grant = s.value(0).toString();
            // Only grants on this database's objects are kept; grants on other databases or on *.*
            // are not written.
            if (grant.contains(QStringLiteral(" ON ") + dbPrefix))
                grants << grant;
        }
        text += create + QStringLiteral(";\n");
        for (const QString &g : std::as_const(grants))
            text += g + QStringLiteral(";\n");
    }
    // The note names every skipped account, and the same text goes into the script as a comment
    // line.
    if (!unreadable.isEmpty()) {
        const QString why = QStringLiteral("Kontoene ") + unreadable.join(QStringLiteral(", ")) +
                QStringLiteral(" er ikke tatt med. ") + howToReadAccounts(db.userName());
        if (note)
            *note = why;
        text += QStringLiteral("-- ") + why + QLatin1Char('\n');
    }
    return put(out, text) ? Result::success() : writeFailure(out);
}

// SHA-256 through OpenSSL, which uses the processor's own instructions where it has them.
class Sha256
{
public:
    // The context is created and initialised here and freed in the destructor; copying is deleted
    // so two objects never free one context. hex finalises the digest, so it gives a meaningful
    // sum only once.
    Sha256() : m_context(EVP_MD_CTX_new()) { EVP_DigestInit_ex(m_context, EVP_sha256(), nullptr); }
    ~Sha256() { EVP_MD_CTX_free(m_context); }
    Sha256(const Sha256 &) = delete;
    Sha256 &operator=(const Sha256 &) = delete;
    void add(const char *data, qint64 length) { EVP_DigestUpdate(m_context, data, size_t(length)); }
    QByteArray hex()
    {
        unsigned char digest[EVP_MAX_MD_SIZE];
        unsigned int length = 0;
        EVP_DigestFinal_ex(m_context, digest, &length);
        return QByteArray(reinterpret_cast<const char *>(digest), int(length)).toHex();
    }

private:
    EVP_MD_CTX *m_context;
};

// Passes every byte on to the file and sums it, for the line that marks the backup whole.
class SummingDevice : public QIODevice
{
public:
    explicit SummingDevice(QIODevice &target) : m_target(target)
    {
        // Unbuffered, each write reaches writeData at once, so the count and the sum follow
        // exactly what the target accepted.
        open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    }
    qint64 written() const { return m_written; }
    QByteArray sum() { return m_sum.hex(); }

protected:
    // Reading is not supported; the device is opened write-only.
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 length) override
    {
        // Only bytes the target took are summed and counted. A short or failed write returns that
        // count with the target's error text, so the caller's size check sees the failure.
        const qint64 n = m_target.write(data, length);
        if (n > 0) {
            m_sum.add(data, n);
            m_written += n;
        }
        if (n != length)
            setErrorString(m_target.errorString());
        return n;
    }

private:
    QIODevice &m_target;
    Sha256 m_sum;
    qint64 m_written = 0;
};

// The tables come in under their staged names and go in place all at once. The statement is
// prepared from a string so that a file cut inside it never runs a part of it: a cut string,
// or the name of a statement or variable cut short, is an error to the server.
QString swapText(const QList<StagedTable> &tables)
{
    using namespace Format;
    // Each staged table gets a line in the swap section with its name, its staged name and its row
    // count from writeRows.
    QString text = QLatin1String(SwapSection) + QLatin1Char('\n');
    for (const StagedTable &t : tables)
        text += QLatin1String(TableLine) + SqlText::quoteIdentifier(t.name) +
                QStringLiteral(" fra ") + SqlText::quoteIdentifier(t.staged) +
                QStringLiteral(": ") + QString::number(t.rows) + QStringLiteral(" rader\n");
    if (!tables.isEmpty()) {
        QStringList olds;
        QStringList pairs;
        for (int i = 0; i < tables.size(); ++i) {
            const StagedTable &t = tables.at(i);
            const QString name = SqlText::quoteIdentifier(t.name);
            const QString staged = SqlText::quoteIdentifier(t.staged);
            // The old copy gets a staged name under its own prefix and index, distinct from the
            // staged new copy.
            const QString old = SqlText::quoteIdentifier(stagedName(OldPrefix, t.name, i));
            // A table the database does not have yet gets an empty one to stand aside.
            text += QStringLiteral("CREATE TABLE IF NOT EXISTS ") + name +
                    QStringLiteral(" LIKE ") + staged + QStringLiteral(";\n");
            olds << old;
            pairs << name + QStringLiteral(" TO ") + old << staged + QStringLiteral(" TO ") + name;
        }
        // Old names left from an earlier run are dropped first. A single RENAME TABLE then moves
        // every live table aside and every staged one into its place: for table t this is t TO
        // old, staged TO t. The old copies are dropped after.
        text += QStringLiteral("DROP TABLE IF EXISTS ") + olds.join(QStringLiteral(", ")) +
                QStringLiteral(";\nSET @bv_bytt=") +
                SqlText::quote(QStringLiteral("RENAME TABLE ") + pairs.join(QStringLiteral(", "))) +
                QStringLiteral(";\nPREPARE bv_bytt FROM @bv_bytt;\nEXECUTE bv_bytt;\n"
                               "DEALLOCATE PREPARE bv_bytt;\nDROP TABLE ") +
                olds.join(QStringLiteral(", ")) + QStringLiteral(";\n");
    }
    return text + QLatin1String(AfterSection) + QLatin1Char('\n');
}

Result writeScript(const QSqlDatabase &db, QIODevice &out, QString *accountsNote)
{
    SqlQuery q(db, &Exempt::BackupAndRestore);
    // The session's own time zone is read so finish can restore it.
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
    // Commits the read-only snapshot and restores the session zone; every return after the
    // snapshot starts calls it.
    auto finish = [&]() {
        run(db, QStringLiteral("COMMIT"), nullptr);
        run(db, QStringLiteral("SET time_zone=") + SqlText::quote(oldZone), nullptr);
    };

    // Strict, so that a value the file no longer holds whole (a byte that is not UTF-8) stops
    // the client before anything is swapped in; zero dates stay allowed.
    QString head = QLatin1String(Format::Header) + database + QLatin1Char('\n') +
            QLatin1String(Format::MarkNotice) +
            QStringLiteral("\nSET NAMES utf8mb4;\n"
                           "SET @OLD_TIME_ZONE=@@TIME_ZONE, TIME_ZONE='+00:00';\n"
                           "SET @OLD_FOREIGN_KEY_CHECKS=@@FOREIGN_KEY_CHECKS, "
                           "FOREIGN_KEY_CHECKS=0;\n"
                           "SET @OLD_SQL_MODE=@@SQL_MODE, "
                           "SQL_MODE='STRICT_ALL_TABLES,NO_AUTO_VALUE_ON_ZERO';\n");
    head += createDb + QStringLiteral(";\nUSE ") + quotedDb + QStringLiteral(";\n");
    if (!put(out, head)) {
        finish();
        return writeFailure(out);
    }

    QList<StagedTable> tables;
    QStringList views;
    if (!q.exec(QStringLiteral("SELECT table_name, table_type FROM information_schema.tables "
                               "WHERE table_schema=DATABASE() ORDER BY table_name"))) {
        finish();
        return Result::failure(QStringLiteral("Kan ikke lese databasen."), q.lastError().text());
    }
    // Views are kept for later; only base tables that are not left over from an earlier staging
    // are dumped, each under a staged name indexed by its position.
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (q.value(1).toString() == QLatin1String("VIEW"))
            views << name;
        else if (q.value(1).toString() == QLatin1String("BASE TABLE") && !Format::isLeftOver(name))
            tables.append({name, Format::stagedName(Format::NewPrefix, name, tables.size())});
    }
    for (StagedTable &t : tables) {
        // writeTableAs stores the row count in t.rows, which the swap section then reports.
        if (Result r = writeTableAs(db, &Exempt::BackupAndRestore, t.name, t.staged, out, &t.rows);
            !r) {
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
        // The definer is removed and CREATE becomes CREATE OR REPLACE, so the script can run again
        // over views it already made.
        QString create = withoutDefiner(q.value(1).toString());
        create.replace(QRegularExpression(QStringLiteral("^CREATE ")),
                       QStringLiteral("CREATE OR REPLACE "));
        creates.insert(v, create);
    }
    // The swap comes before the views, so the views are created against the tables now in place.
    QString viewText = swapText(tables);
    for (const QString &v : viewOrder(views, creates))
        viewText += creates.value(v) + QStringLiteral(";\n");
    if (!put(out, viewText)) {
        finish();
        return writeFailure(out);
    }
    // The snapshot ends before the accounts are read; account definitions are not part of it.
    finish();
    if (Result r = writeAccounts(db, database, out, accountsNote); !r)
        return r;
    // The closing lines restore the saved session settings and print a message, so a client run
    // that reaches the end shows it.
    if (!put(out,
             QStringLiteral("SET SQL_MODE=@OLD_SQL_MODE;\n"
                            "SET FOREIGN_KEY_CHECKS=@OLD_FOREIGN_KEY_CHECKS;\n"
                            "SET TIME_ZONE=@OLD_TIME_ZONE;\n"
                            "SELECT 'Sikkerhetskopien er lagt inn.' AS `Brevandolin 6`;\n")))
        return writeFailure(out);
    return Result::success();
}

QByteArray endMark(qint64 length, const QByteArray &sum)
{
    // For 12345 bytes the mark reads EndMark, then "12345 byte, SHA-256 ", the 64 hex digits of
    // the sum and a newline.
    return QByteArray(Format::EndMark) + QByteArray::number(length) + " byte, SHA-256 " + sum +
            '\n';
}

} // namespace

Result writeTable(const QSqlDatabase &db, const QString &tableName, QIODevice &out)
{
    if (!put(out, QStringLiteral("SET NAMES utf8mb4;\n")))
        return writeFailure(out);
    return writeTableAs(db, nullptr, tableName, tableName, out);
}

Result writeDatabase(const QSqlDatabase &db, QIODevice &out, QString *accountsNote)
{
    // A snapshot would commit the caller's open work.
    if (TransactionScope::inTransaction(db))
        return Result::failure(QStringLiteral("Sikkerhetskopien kan ikke tas mens en annen "
                                              "lagring pågår."));
    // The mark is written to out directly, not through the summing device, so the length and sum
    // cover exactly the bytes before it.
    SummingDevice summed(out);
    if (Result r = writeScript(db, summed, accountsNote); !r)
        return r;
    const QByteArray mark = endMark(summed.written(), summed.sum());
    return out.write(mark) == mark.size() ? Result::success() : writeFailure(out);
}

BackupMark checkBackupMark(const QByteArray &file)
{
    // A file counts as a backup only if its first line starts with the header and is followed by
    // the notice on its own line; otherwise it is None.
    const QByteArray notice = QByteArray("\n") + Format::MarkNotice + '\n';
    const qsizetype firstEnd = file.indexOf('\n');
    if (!file.startsWith(Format::Header) || firstEnd < 0 ||
        file.mid(firstEnd, notice.size()) != notice)
        return BackupMark::None;
    if (!file.endsWith('\n'))
        return BackupMark::Damaged;
    // The last line starts after the newline before the final one; the length and sum are taken
    // over everything before it. A 1000-byte file whose last line starts at byte 900 is hashed
    // over 900 bytes and must end with the mark for "900 byte".
    const qsizetype last = file.lastIndexOf('\n', file.size() - 2) + 1;
    Sha256 sum;
    sum.add(file.constData(), last);
    return file.mid(last) == endMark(last, sum.hex()) ? BackupMark::Whole : BackupMark::Damaged;
}

Result toFile(const QString &fileName, const std::function<Result(QIODevice &)> &writer)
{
    const QString folder = QFileInfo(fileName).absolutePath();
    // QSaveFile writes to a temporary file that only commit puts in place, so a failing writer
    // leaves any earlier file under this name untouched.
    QSaveFile file(fileName);
    auto writeFailureIn = [&] {
        return Result::failure(QStringLiteral("Kan ikke skrive sikkerhetskopien til ") +
                                       QDir::toNativeSeparators(folder) + QStringLiteral(": ") +
                                       FileErrorWords(file) + QLatin1Char('.'),
                               fileName + QStringLiteral(": ") + file.errorString());
    };
    if (!file.open(QIODevice::WriteOnly))
        return writeFailureIn();
    // The backup is readable and writable by its owner only.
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
    // The wait cursor stays for the whole dump and file commit.
    WaitCursor wait(CursorShape::SqlWait);
    return SqlDump::toFile(fileName, [&](QIODevice &out) {
        return SqlDump::writeDatabase(db, out, accountsNote);
    });
}
