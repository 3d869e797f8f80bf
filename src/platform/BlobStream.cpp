#include "platform/BlobStream.h"

#include "platform/DbConnection.h"
#include "platform/SqlQuery.h"
#include "platform/StatementGate.h"

#include <QHash>
#include <QIODevice>

#include <mysql.h>

#include <cstring>
#include <vector>

namespace BlobStream {

namespace {

// What is copied out of the client library's row buffer, or read from a file, at a time.
constexpr qint64 CopyPiece = 1024 * 1024;

// Room left in a packet beside the piece of a value it carries.
constexpr qint64 PacketMargin = 64 * 1024;

// The largest value a LONGBLOB holds.
constexpr qint64 MaxValue = Q_INT64_C(4294967295);

// A prepared statement on the connection's handle, closed however the work ends.
class Statement
{
public:
    explicit Statement(MYSQL *handle) : m_stmt(handle ? mysql_stmt_init(handle) : nullptr) { }
    ~Statement()
    {
        if (m_stmt)
            mysql_stmt_close(m_stmt);
    }
    Statement(const Statement &) = delete;
    Statement &operator=(const Statement &) = delete;

    MYSQL_STMT *get() const { return m_stmt; }
    QString error() const
    {
        return m_stmt ? QString::fromUtf8(mysql_stmt_error(m_stmt)) : QString();
    }
    bool prepare(const QString &sql)
    {
        const QByteArray text = sql.toUtf8();
        return m_stmt &&
                mysql_stmt_prepare(m_stmt, text.constData(),
                                   static_cast<unsigned long>(text.size())) == 0;
    }

private:
    MYSQL_STMT *m_stmt;
};

Result noConnection()
{
    return Result::failure(QStringLiteral("Ingen forbindelse til databasen."));
}

Result failed(const QString &what, const Statement &stmt)
{
    return Result::failure(what, stmt.error());
}

} // namespace

qint64 maxPacket(const QSqlDatabase &db)
{
    // Keyed by the server's session: a reconnect starts a new one, which reads the global
    // value again.
    static QHash<QString, std::pair<unsigned long, qint64>> known;
    MYSQL *handle = DbConnection::nativeHandle(db);
    const unsigned long session = handle ? mysql_thread_id(handle) : 0;
    const auto it = known.constFind(db.connectionName());
    if (session != 0 && it != known.constEnd() && it->first == session)
        return it->second;
    SqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT @@max_allowed_packet")) || !q.next())
        return 0;
    const qint64 value = q.value(0).toLongLong();
    if (session != 0)
        known.insert(db.connectionName(), {session, value});
    return value;
}

Result execute(const QSqlDatabase &db, const QString &sql, const QVariantList &values, int streamed,
               QIODevice &source, qint64 *affected, qint64 piece)
{
    MYSQL *handle = DbConnection::nativeHandle(db);
    if (!handle)
        return noConnection();
    if (!StatementGate::allow(db, sql))
        return Result::refusal(QString());
    Statement stmt(handle);
    if (!stmt.prepare(sql))
        return failed(QStringLiteral("Kan ikke lagre data i databasen."), stmt);
    const int count = int(values.size());
    if (int(mysql_stmt_param_count(stmt.get())) != count || streamed < 0 || streamed >= count)
        return Result::failure(QStringLiteral("Kan ikke lagre data i databasen."),
                               QStringLiteral("Feil antall parametre."));

    const auto places = static_cast<size_t>(count);
    std::vector<MYSQL_BIND> binds(places);
    std::vector<long long> numbers(places);
    std::vector<QByteArray> bytes(places);
    std::vector<unsigned long> lengths(places);
    static char empty[1] = {0};
    const bool sourceEmpty = source.atEnd();
    for (int i = 0; i < count; ++i) {
        MYSQL_BIND &b = binds[size_t(i)];
        std::memset(&b, 0, sizeof b);
        const QVariant &v = values[i];
        if (i == streamed) {
            // Sent in pieces below; an empty source is an empty value, not a missing one.
            b.buffer_type = MYSQL_TYPE_LONG_BLOB;
            b.buffer = empty;
            b.buffer_length = 0;
            b.length = &lengths[size_t(i)];
        } else if (v.isNull()) {
            b.buffer_type = MYSQL_TYPE_NULL;
        } else if (v.metaType().id() == QMetaType::QByteArray ||
                   v.metaType().id() == QMetaType::QString) {
            bytes[size_t(i)] = v.metaType().id() == QMetaType::QString ? v.toString().toUtf8()
                                                                       : v.toByteArray();
            b.buffer_type = MYSQL_TYPE_LONG_BLOB;
            b.buffer = bytes[size_t(i)].data();
            lengths[size_t(i)] = static_cast<unsigned long>(bytes[size_t(i)].size());
            b.buffer_length = lengths[size_t(i)];
            b.length = &lengths[size_t(i)];
        } else {
            numbers[size_t(i)] = v.toLongLong();
            b.buffer_type = MYSQL_TYPE_LONGLONG;
            b.buffer = &numbers[size_t(i)];
        }
    }
    if (mysql_stmt_bind_param(stmt.get(), binds.data()) != 0)
        return failed(QStringLiteral("Kan ikke lagre data i databasen."), stmt);

    if (!sourceEmpty) {
        QByteArray buffer(int(qMin(piece, CopyPiece * 64)), Qt::Uninitialized);
        for (;;) {
            const qint64 n = source.read(buffer.data(), buffer.size());
            if (n < 0)
                return Result::failure(QStringLiteral("Kan ikke lese filen."),
                                       source.errorString());
            if (n == 0)
                break;
            if (mysql_stmt_send_long_data(stmt.get(), static_cast<unsigned int>(streamed),
                                          buffer.constData(), static_cast<unsigned long>(n)) != 0)
                return failed(QStringLiteral("Kan ikke sende data til databasen."), stmt);
        }
    }
    if (mysql_stmt_execute(stmt.get()) != 0)
        return failed(QStringLiteral("Kan ikke lagre data i databasen."), stmt);
    if (affected)
        *affected = qint64(mysql_stmt_affected_rows(stmt.get()));
    return Result::success();
}

Result read(const QSqlDatabase &db, const QString &table, const QString &column, int id,
            QIODevice &sink, bool *found, qint64 *written, qint64 piece)
{
    *found = false;
    *written = 0;
    MYSQL *handle = DbConnection::nativeHandle(db);
    if (!handle)
        return noConnection();
    // A row always arrives whole in the client library's buffer, and no piece may be larger
    // than the server sends in one packet.
    const qint64 packet = maxPacket(db);
    if (packet > 2 * PacketMargin)
        piece = qMin(piece, packet - PacketMargin);
    piece = qMax<qint64>(piece, 1);

    // One statement, one row per piece: InnoDB reads an externally stored value whole for
    // every statement that touches it, even for a SUBSTRING of it, so a statement per piece
    // would read the value once per piece. The row looked up by its key is read once, before
    // the numbered pieces are cut from it, so they are all of the same value. An empty value
    // gives one empty piece; no row, or NULL, gives none. No stored value is longer than the
    // server takes in one packet.
    const QString p = QString::number(piece);
    const QString sql = QStringLiteral("WITH RECURSIVE n (i) AS (SELECT 0 UNION ALL SELECT i+1 "
                                       "FROM n WHERE i<") +
            QString::number((packet > 0 ? packet : MaxValue) / piece) +
            QStringLiteral(") SELECT n.i, SUBSTRING(") + column + QStringLiteral(",n.i*") + p +
            QStringLiteral("+1,") + p + QStringLiteral(") FROM ") + table +
            QStringLiteral(" JOIN n ON n.i*") + p + QStringLiteral("<GREATEST(LENGTH(") + column +
            QStringLiteral("),1) WHERE ") + table + QStringLiteral(".id=?");
    if (!StatementGate::allow(db, sql))
        return Result::refusal(QString());
    Statement stmt(handle);
    if (!stmt.prepare(sql))
        return failed(QStringLiteral("Kan ikke lese data fra databasen."), stmt);

    long long key = id;
    MYSQL_BIND in;
    std::memset(&in, 0, sizeof in);
    in.buffer_type = MYSQL_TYPE_LONGLONG;
    in.buffer = &key;
    if (mysql_stmt_bind_param(stmt.get(), &in) != 0)
        return failed(QStringLiteral("Kan ikke lese data fra databasen."), stmt);

    long long number = 0;
    unsigned long length = 0;
    my_bool isNull = 0;
    my_bool error[2] = {0, 0};
    MYSQL_BIND out[2];
    std::memset(out, 0, sizeof out);
    out[0].buffer_type = MYSQL_TYPE_LONGLONG;
    out[0].buffer = &number;
    out[0].error = &error[0];
    out[1].buffer_type = MYSQL_TYPE_LONG_BLOB;
    out[1].length = &length;
    out[1].is_null = &isNull;
    out[1].error = &error[1];
    // Rows are fetched one at a time as they arrive (never stored whole on this side).
    if (mysql_stmt_execute(stmt.get()) != 0 || mysql_stmt_bind_result(stmt.get(), out) != 0)
        return failed(QStringLiteral("Kan ikke lese data fra databasen."), stmt);

    QByteArray copy(int(qMin(piece, CopyPiece)), Qt::Uninitialized);
    for (long long expected = 0;; ++expected) {
        const int fetched = mysql_stmt_fetch(stmt.get());
        if (fetched == MYSQL_NO_DATA)
            return Result::success();
        if (fetched != 0 && fetched != MYSQL_DATA_TRUNCATED)
            return failed(QStringLiteral("Kan ikke lese data fra databasen."), stmt);
        if (number != expected || isNull)
            return Result::failure(QStringLiteral("Kan ikke lese data fra databasen."),
                                   QStringLiteral("Delene kom ikke i rekkefølge."));
        *found = true;
        const qint64 total = qint64(length);
        for (qint64 offset = 0; offset < total;) {
            MYSQL_BIND part;
            std::memset(&part, 0, sizeof part);
            unsigned long partLength = 0;
            my_bool partNull = 0;
            my_bool partError = 0;
            part.buffer_type = MYSQL_TYPE_LONG_BLOB;
            part.buffer = copy.data();
            part.buffer_length = static_cast<unsigned long>(copy.size());
            part.length = &partLength;
            part.is_null = &partNull;
            part.error = &partError;
            if (mysql_stmt_fetch_column(stmt.get(), &part, 1, static_cast<unsigned long>(offset)) !=
                0)
                return failed(QStringLiteral("Kan ikke lese data fra databasen."), stmt);
            const qint64 n = qMin<qint64>(copy.size(), total - offset);
            if (sink.write(copy.constData(), n) != n)
                return Result::failure(QStringLiteral("Kan ikke skrive filen."),
                                       sink.errorString());
            offset += n;
        }
        *written += total;
    }
}

} // namespace BlobStream
