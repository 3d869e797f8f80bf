#include "platform/DatasetCursor.h"

#include "platform/DbConnection.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"
#include "platform/TransactionScope.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlField>
#include <QTime>

#include <mysql.h>
#include <mysqld_error.h>

#include <poll.h>

#include <atomic>
#include <list>
#include <thread>

DatasetCursor::~DatasetCursor() = default;

void DatasetCursor::setReadRest(std::function<void()>) { }

void DatasetCursor::release() { }

bool DatasetCursor::utf8(int, QByteArrayView *) const
{
    return false;
}

namespace {

// ---- the whole result, read on the dataset's own connection ------------------------------

class WholeCursor final : public DatasetCursor
{
public:
    explicit WholeCursor(std::unique_ptr<SqlQuery> query) : m_query(std::move(query)) { }
    QSqlRecord record() const override { return m_query->record(); }
    bool next() override { return m_query->next(); }
    QVariant value(int column) const override { return m_query->value(column); }
    // The client library holds every row already: nothing can fail after the statement.
    QSqlError error() const override { return QSqlError(); }

private:
    std::unique_ptr<SqlQuery> m_query;
};

// ---- reading connections -----------------------------------------------------------------

// Idle reading connections of this thread, most recently used first. A streamed result
// keeps its connection busy until the last row has come; then the connection comes back
// here for the next one. Few are kept: a list that stays half read holds one of its own.
struct Pool
{
    QStringList idle;
    int serial = 0;
    QHash<QString, QByteArray> schema; // the database each reading connection is in
};

Pool &pool()
{
    thread_local Pool p;
    return p;
}

const int maxIdle = 4;

// A result dropped half read, read to its stop on a thread of its own: the list that dropped
// it shows its new rows without waiting for the old ones still on their way.
struct Drain
{
    enum Outcome { Running, Reusable, Lost };
    QString connection;
    QSqlDatabase target; // what the connection was made like
    std::thread thread;
    std::atomic<int> outcome {Running};
};

struct Drains
{
    std::list<std::unique_ptr<Drain>> running;
    ~Drains()
    {
        for (const std::unique_ptr<Drain> &d : running)
            d->thread.join();
    }
};

Drains &drains()
{
    thread_local Drains d;
    return d;
}
// Results streamed at once; beyond that the oldest is read to its end to free its
// connection, so that a program with many lists open holds few connections.
const int maxStreaming = 8;

class StreamCursor;

struct Streams
{
    QList<StreamCursor *> active; // oldest first
    bool makingRoom = false;
};

Streams &streams()
{
    thread_local Streams s;
    return s;
}

void makeRoom();

bool sameTarget(const QSqlDatabase &a, const QSqlDatabase &b)
{
    return a.hostName() == b.hostName() && a.port() == b.port() &&
            a.databaseName() == b.databaseName() && a.userName() == b.userName() &&
            a.password() == b.password() && a.connectOptions() == b.connectOptions();
}

void discard(const QString &name)
{
    pool().schema.remove(name);
    {
        QSqlDatabase c = QSqlDatabase::database(name, false);
        if (c.isValid())
            c.close();
    }
    QSqlDatabase::removeDatabase(name);
}

void giveBack(const QString &name)
{
    Pool &p = pool();
    p.idle.prepend(name);
    while (p.idle.size() > maxIdle)
        discard(p.idle.takeLast());
}

void endFinishedDrains();

void discardIdle()
{
    endFinishedDrains();
    Pool &p = pool();
    while (!p.idle.isEmpty())
        discard(p.idle.takeLast());
}

void endDrain(std::list<std::unique_ptr<Drain>>::iterator it)
{
    Drain &d = **it;
    d.thread.join();
    const QString name = d.connection;
    const bool reusable = d.outcome.load() == Drain::Reusable;
    drains().running.erase(it);
    if (reusable)
        giveBack(name);
    else
        discard(name);
}

// Connections whose dropped result has been read to its stop go back to the pool.
void endFinishedDrains()
{
    auto &running = drains().running;
    for (auto it = running.begin(); it != running.end();) {
        const auto next = std::next(it);
        if ((*it)->outcome.load() != Drain::Running)
            endDrain(it);
        it = next;
    }
}

QString idleConnection(const QSqlDatabase &main)
{
    Pool &p = pool();
    for (int i = 0; i < p.idle.size(); ++i) {
        const QSqlDatabase c = QSqlDatabase::database(p.idle[i], false);
        if (c.isValid() && c.isOpen() && sameTarget(c, main))
            return p.idle.takeAt(i);
    }
    return QString();
}

// An open reading connection made like main; empty with the error when none can be made.
QString takeConnection(const QSqlDatabase &main, QSqlError &error)
{
    makeRoom();
    endFinishedDrains();
    if (QString name = idleConnection(main); !name.isEmpty())
        return name;
    // A connection still reading a dropped result to its stop is nearly free: waiting for it
    // keeps a list whose filter changes again and again on the same few connections.
    auto &running = drains().running;
    for (auto it = running.begin(); it != running.end(); ++it) {
        if (sameTarget((*it)->target, main)) {
            endDrain(it);
            if (QString name = idleConnection(main); !name.isEmpty())
                return name;
            break;
        }
    }
    Pool &p = pool();
    const QString name = QStringLiteral("bv-read-%1").arg(++p.serial);
    {
        QSqlDatabase c = QSqlDatabase::cloneDatabase(main, name);
        if (c.open()) {
            const Result r = DbConnection::prepareSession(c);
            if (r) {
                p.schema.insert(name, c.databaseName().toUtf8());
                return name;
            }
            error = QSqlError(r.message(), r.detail(), QSqlError::ConnectionError);
        } else {
            error = c.lastError();
        }
    }
    discard(name);
    return QString();
}

// Whether the server reports each change of a dataset connection's database to the client
// library (session_track_schema), which then keeps MYSQL::db up to date through USE and the
// like; read once per server session (thread).
struct SchemaTracking
{
    unsigned long thread = 0;
    bool tracked = false;
};

QHash<MYSQL *, SchemaTracking> &schemaTracking()
{
    thread_local QHash<MYSQL *, SchemaTracking> t;
    return t;
}

// The database a connection works in (a session may have chosen another with USE), asked of
// the server, with whether the server reports its changes; false when the connection cannot
// answer.
bool currentDatabase(MYSQL *h, QByteArray &name)
{
    const bool mayTrack = (h->server_capabilities & CLIENT_SESSION_TRACKING) &&
            (h->client_flag & CLIENT_SESSION_TRACKING);
    static const char plain[] = "SELECT DATABASE()";
    static const char withTracking[] = "SELECT DATABASE(), @@session.session_track_schema";
    const bool ok = mayTrack ? mysql_real_query(h, withTracking, sizeof withTracking - 1) == 0
                             : mysql_real_query(h, plain, sizeof plain - 1) == 0;
    if (!ok)
        return false;
    MYSQL_RES *result = mysql_store_result(h);
    if (!result)
        return false;
    bool tracked = false;
    name.clear();
    if (MYSQL_ROW row = mysql_fetch_row(result)) {
        if (row[0])
            name = QByteArray(row[0], qsizetype(mysql_fetch_lengths(result)[0]));
        tracked = mayTrack && row[1] && qstrcmp(row[1], "1") == 0;
    }
    mysql_free_result(result);
    schemaTracking().insert(h, {mysql_thread_id(h), tracked});
    return true;
}

// Nothing has come on a connection that is waiting for its next statement. One the server
// has closed (killed, restarted, timed out) shows at once as readable or hung up.
bool looksIdle(MYSQL *h)
{
    const int fd = int(mysql_get_socket(h));
    if (fd < 0)
        return false;
    pollfd p {fd, POLLIN | POLLRDHUP, 0};
    return ::poll(&p, 1, 0) == 0;
}

// currentDatabase() without a round trip, from what the session has told the client library,
// where that can be trusted; false where the server must be asked.
bool knownDatabase(MYSQL *h, QByteArray &name)
{
    const auto it = schemaTracking().constFind(h);
    if (it == schemaTracking().constEnd() || !it->tracked || it->thread != mysql_thread_id(h) ||
        !looksIdle(h))
        return false;
    name = h->db ? QByteArray(h->db) : QByteArray();
    return true;
}

// Moves a reading connection to the database its dataset's connection works in.
bool selectDatabase(const QString &connection, MYSQL *h, const QByteArray &database)
{
    if (database.isEmpty() || pool().schema.value(connection) == database)
        return true;
    if (mysql_select_db(h, database.constData()) != 0)
        return false;
    pool().schema.insert(connection, database);
    return true;
}

QSqlError errorOf(MYSQL *h)
{
    return QSqlError(QStringLiteral("QMYSQL: Unable to execute query"),
                     QString::fromUtf8(mysql_error(h)), QSqlError::StatementError,
                     QString::number(mysql_errno(h)));
}

// ---- a streamed result -------------------------------------------------------------------

// The same types and values as Qt's MySQL driver gives for the same columns, so a dataset
// sees no difference between a streamed result and a whole one.
QMetaType::Type datasetCursorTypeOf(const MYSQL_FIELD &f)
{
    const bool isUnsigned = f.flags & UNSIGNED_FLAG;
    switch (f.type) {
    case MYSQL_TYPE_TINY:
        return isUnsigned ? QMetaType::UChar : QMetaType::Char;
    case MYSQL_TYPE_SHORT:
        return isUnsigned ? QMetaType::UShort : QMetaType::Short;
    case MYSQL_TYPE_LONG:
    case MYSQL_TYPE_INT24:
        return isUnsigned ? QMetaType::UInt : QMetaType::Int;
    case MYSQL_TYPE_YEAR:
        return QMetaType::Int;
    case MYSQL_TYPE_BIT:
    case MYSQL_TYPE_LONGLONG:
        return isUnsigned ? QMetaType::ULongLong : QMetaType::LongLong;
    case MYSQL_TYPE_FLOAT:
    case MYSQL_TYPE_DOUBLE:
    case MYSQL_TYPE_DECIMAL:
    case MYSQL_TYPE_NEWDECIMAL:
        return QMetaType::Double;
    case MYSQL_TYPE_DATE:
        return QMetaType::QDate;
    case MYSQL_TYPE_DATETIME:
    case MYSQL_TYPE_TIMESTAMP:
        return QMetaType::QDateTime;
    case MYSQL_TYPE_STRING:
    case MYSQL_TYPE_VAR_STRING:
    case MYSQL_TYPE_BLOB:
    case MYSQL_TYPE_TINY_BLOB:
    case MYSQL_TYPE_MEDIUM_BLOB:
    case MYSQL_TYPE_LONG_BLOB:
    case MYSQL_TYPE_GEOMETRY:
        return (f.flags & BINARY_FLAG) ? QMetaType::QByteArray : QMetaType::QString;
    default: // TIME (beyond a day's hours), ENUM, SET, JSON, ...
        return QMetaType::QString;
    }
}

int digits(const char *p, int n)
{
    int v = 0;
    for (int i = 0; i < n; ++i) {
        if (p[i] < '0' || p[i] > '9')
            return -1;
        v = v * 10 + (p[i] - '0');
    }
    return v;
}

// "yyyy-MM-dd": the date; anything else (fractions, odd forms) through Qt's own parser.
QDate dateOf(const char *p, qsizetype len)
{
    if (len == 10 && p[4] == '-' && p[7] == '-') {
        const int y = digits(p, 4), m = digits(p + 5, 2), d = digits(p + 8, 2);
        if (y >= 0 && m >= 0 && d >= 0)
            return QDate(y, m, d);
    }
    return QDate::fromString(QString::fromLatin1(p, len), Qt::ISODate);
}

QDateTime dateTimeOf(const char *p, qsizetype len)
{
    if (len == 19 && p[4] == '-' && p[7] == '-' && p[10] == ' ' && p[13] == ':' && p[16] == ':') {
        const int y = digits(p, 4), mo = digits(p + 5, 2), d = digits(p + 8, 2);
        const int h = digits(p + 11, 2), mi = digits(p + 14, 2), s = digits(p + 17, 2);
        if (y >= 0 && mo >= 0 && d >= 0 && h >= 0 && mi >= 0 && s >= 0)
            return QDateTime(QDate(y, mo, d), QTime(h, mi, s));
    }
    QString text = QString::fromLatin1(p, len);
    if (text.size() == 14) // yyyyMMddhhmmss
        text.insert(4, u'-').insert(7, u'-').insert(10, u'T').insert(13, u':').insert(16, u':');
    return QDateTime::fromString(text, Qt::ISODate);
}

// Why next() stopped where the rest was not read (connection given up, or a first page).
QSqlError restNotReadError()
{
    return QSqlError(
            QStringLiteral("QMYSQL: Unable to fetch data"),
            QStringLiteral("Forbindelsen radene ble lest på, ble gitt fra seg til andre lister."),
            QSqlError::ConnectionError);
}

class StreamCursor final : public DatasetCursor
{
public:
    // pageRows >= 0: result is a first page the client library holds whole (its connection
    // already back in the pool); after pageRows rows next() stops as on a given-up
    // connection when the page held more, so the holder sends the statement for the rest.
    StreamCursor(const QString &connection, MYSQL *handle, MYSQL_RES *result, const QString &owner,
                 int pageRows = -1)
        : m_connection(connection), m_owner(owner), m_handle(handle), m_result(result),
          m_pageRows(pageRows)
    {
        const unsigned int count = mysql_num_fields(result);
        const MYSQL_FIELD *fields = mysql_fetch_fields(result);
        m_types.reserve(count);
        m_bits.reserve(count);
        for (unsigned int i = 0; i < count; ++i) {
            const MYSQL_FIELD &f = fields[i];
            const QMetaType::Type type = datasetCursorTypeOf(f);
            QSqlField field(QString::fromUtf8(f.name), QMetaType(type), QString::fromUtf8(f.table));
            field.setRequired(IS_NOT_NULL(f.flags));
            field.setLength(int(f.length));
            field.setPrecision(int(f.decimals));
            field.setSqlType(int(f.type));
            field.setAutoValue(f.flags & AUTO_INCREMENT_FLAG);
            m_record.append(field);
            m_types << type;
            m_bits << (f.type == MYSQL_TYPE_BIT);
        }
        if (m_pageRows >= 0)
            m_pageHasMore = mysql_num_rows(result) > my_ulonglong(m_pageRows);
        else
            streams().active.append(this);
    }

    ~StreamCursor() override { finish(Ending::Dropped); }

    QSqlRecord record() const override { return m_record; }

    bool next() override
    {
        if (!m_result)
            return false;
        if (m_pageRows >= 0 && m_served == m_pageRows) {
            const bool more = m_pageHasMore;
            finish(Ending::Complete);
            if (more)
                m_error = restNotReadError();
            return false;
        }
        ++m_served;
        m_row = mysql_fetch_row(m_result);
        if (!m_row) {
            if (m_pageRows < 0 && mysql_errno(m_handle) != 0) {
                m_error = errorOf(m_handle);
                finish(Ending::Failed);
            } else {
                finish(Ending::Complete);
            }
            return false;
        }
        m_lengths = mysql_fetch_lengths(m_result);
        return true;
    }

    QVariant value(int column) const override
    {
        if (!m_row || column < 0 || column >= m_types.size())
            return QVariant();
        const char *p = m_row[column];
        const QMetaType::Type type = m_types[column];
        if (!p)
            return QVariant(QMetaType(type));
        const qsizetype len = qsizetype(m_lengths[column]);
        if (m_bits[column]) {
            quint64 v = 0;
            for (qsizetype i = 0; i < len; ++i)
                v = (v << 8) | quint8(p[i]);
            return QVariant::fromValue(v);
        }
        const QByteArray bytes = QByteArray::fromRawData(p, len);
        switch (type) {
        case QMetaType::LongLong:
            return bytes.toLongLong();
        case QMetaType::ULongLong:
            return bytes.toULongLong();
        case QMetaType::Char:
        case QMetaType::Short:
        case QMetaType::Int:
            return bytes.toInt();
        case QMetaType::UChar:
        case QMetaType::UShort:
        case QMetaType::UInt:
            return bytes.toUInt();
        case QMetaType::Double: {
            bool ok = false;
            const double d = bytes.toDouble(&ok);
            return ok ? QVariant(d) : QVariant();
        }
        case QMetaType::QDate:
            return len == 0 ? QDate() : dateOf(p, len);
        case QMetaType::QDateTime:
            return len == 0 ? QDateTime() : dateTimeOf(p, len);
        case QMetaType::QByteArray:
            return QByteArray(p, len);
        default:
            return QString::fromUtf8(p, len);
        }
    }

    bool utf8(int column, QByteArrayView *bytes) const override
    {
        if (!m_row || column < 0 || column >= m_types.size() ||
            m_types[column] != QMetaType::QString || m_bits[column])
            return false;
        const char *p = m_row[column];
        *bytes = p ? QByteArrayView(p, qsizetype(m_lengths[column])) : QByteArrayView();
        return true;
    }

    QSqlError error() const override { return m_error; }

    void setReadRest(std::function<void()> readRest) override { m_readRest = std::move(readRest); }

    void release() override
    {
        if (!m_result)
            return;
        finish(Ending::Dropped);
        m_error = restNotReadError();
    }
    std::function<void()> readRest() const { return m_readRest; }

private:
    enum class Ending { Complete, Failed, Dropped };

    // Ends the result. A result read to its end leaves a connection ready for the next. Of
    // one left half read the server is told to stop, and the connection serves the next
    // list once the little already on its way has been read: a list whose filter changes
    // must not wait for a new connection each time. Reading the rest only to throw it away
    // could take long; when the statement cannot be stopped, the connection is closed (the
    // server stops sending when it closes).
    void finish(Ending ending)
    {
        if (!m_result)
            return;
        if (m_pageRows >= 0) {
            mysql_free_result(m_result);
            m_result = nullptr;
            m_row = nullptr;
            m_handle = nullptr;
            return;
        }
        streams().active.removeOne(this);
        if (ending == Ending::Dropped && sendStop()) {
            drainInBackground();
            return;
        }
        const bool reusable = ending == Ending::Complete;
        if (!reusable)
            m_result->handle = nullptr; // freeing must not read the rest first
        mysql_free_result(m_result);
        m_result = nullptr;
        m_row = nullptr;
        if (reusable && !mysql_more_results(m_handle))
            giveBack(m_connection);
        else
            discard(m_connection);
        m_handle = nullptr;
    }

    // KILL QUERY through the dataset's own connection (the same account may stop its own
    // statements).
    bool sendStop()
    {
        const QSqlDatabase owner = QSqlDatabase::database(m_owner, false);
        MYSQL *own = owner.isOpen() ? DbConnection::nativeHandle(owner) : nullptr;
        if (!own || !m_handle)
            return false;
        const QByteArray kill =
                "KILL QUERY " + QByteArray::number(quint64(mysql_thread_id(m_handle)));
        return mysql_real_query(own, kill.constData(), static_cast<unsigned long>(kill.size())) ==
                0;
    }

    // What the server had sent before it stopped is read and thrown away on a thread of its
    // own; the connection goes back to the pool when that is done. Only the thread touches the
    // connection's handle meanwhile: the connection is in no pool until then.
    void drainInBackground()
    {
        auto drain = std::make_unique<Drain>();
        drain->connection = m_connection;
        drain->target = QSqlDatabase::database(m_connection, false);
        Drain *d = drain.get();
        MYSQL *handle = m_handle;
        MYSQL_RES *result = m_result;
        m_result = nullptr;
        m_row = nullptr;
        m_handle = nullptr;
        d->thread = std::thread([d, handle, result] {
            mysql_thread_init();
            const bool reusable = readToStop(handle, result);
            d->outcome.store(reusable ? Drain::Reusable : Drain::Lost);
            mysql_thread_end();
        });
        drains().running.push_back(std::move(drain));
    }

    // The statement ends with "interrupted", or whole when it had already been sent.
    static bool readToStop(MYSQL *handle, MYSQL_RES *result)
    {
        while (mysql_fetch_row(result)) { }
        const unsigned int err = mysql_errno(handle);
        bool reusable = err == ER_QUERY_INTERRUPTED;
        if (err == 0 && !mysql_more_results(handle)) {
            // Sent whole before the stop came: the stop may still stand for the next
            // statement, which this one takes instead.
            static const char probe[] = "DO 0";
            reusable = mysql_real_query(handle, probe, sizeof probe - 1) == 0 ||
                    mysql_errno(handle) == ER_QUERY_INTERRUPTED;
        }
        if (!reusable)
            result->handle = nullptr; // freeing must not read the rest first
        mysql_free_result(result);
        return reusable && !mysql_more_results(handle);
    }

    QString m_connection;
    QString m_owner; // the dataset's own connection
    MYSQL *m_handle = nullptr;
    MYSQL_RES *m_result = nullptr;
    MYSQL_ROW m_row = nullptr;
    unsigned long *m_lengths = nullptr;
    QSqlRecord m_record;
    QList<QMetaType::Type> m_types;
    QList<bool> m_bits;
    QSqlError m_error;
    std::function<void()> m_readRest;
    int m_pageRows = -1;
    int m_served = 0;
    bool m_pageHasMore = false;
};

// First pages asked ahead (pagesAhead()): the statement as run() sends it, the connection
// it was asked on, and its rows held whole.
struct HeldPage
{
    QString connection;
    QByteArray text;
    MYSQL_RES *result = nullptr;
};

std::list<HeldPage> &heldPages()
{
    thread_local std::list<HeldPage> pages;
    return pages;
}

QByteArray pageText(const QString &sql, const DatasetCursors::Binds &binds, int pageRows)
{
    return DatasetCursors::withLiterals(sql, binds).toUtf8() + " LIMIT " +
            QByteArray::number(pageRows + 1);
}

std::unique_ptr<DatasetCursor> takeHeldPage(const QSqlDatabase &db, const QByteArray &text,
                                            int pageRows)
{
    std::list<HeldPage> &pages = heldPages();
    for (auto it = pages.begin(); it != pages.end(); ++it) {
        if (it->text == text && it->connection == db.connectionName()) {
            MYSQL_RES *result = it->result;
            pages.erase(it);
            return std::make_unique<StreamCursor>(QString(), nullptr, result, db.connectionName(),
                                                  pageRows);
        }
    }
    return nullptr;
}

void makeRoom()
{
    Streams &s = streams();
    if (s.makingRoom)
        return;
    s.makingRoom = true;
    for (int tries = int(s.active.size()); tries > 0 && s.active.size() >= maxStreaming; --tries) {
        StreamCursor *oldest = s.active.first();
        if (const std::function<void()> readRest = oldest->readRest())
            readRest();
        // Still coming (no holder to read it, or it failed): try the next one.
        if (!s.active.isEmpty() && s.active.first() == oldest)
            s.active.move(0, s.active.size() - 1);
    }
    s.makingRoom = false;
}

bool datasetCursorIsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Statements that must run on the dataset's own connection: they lock rows, set or read
// what belongs to that session (user variables, named locks, the last insert id), or write.
bool needsOwnConnection(const QString &sql)
{
    static const QRegularExpression select(QStringLiteral("^\\s*\\(*\\s*SELECT\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression session(
            QStringLiteral("@|\\bINTO\\b|\\bFOR\\s+UPDATE\\b|\\bFOR\\s+SHARE\\b|"
                           "\\bLOCK\\s+IN\\s+SHARE\\s+MODE\\b|\\bGET_LOCK\\b|\\bRELEASE_LOCK\\b|"
                           "\\bRELEASE_ALL_LOCKS\\b|\\bIS_USED_LOCK\\b|\\bIS_FREE_LOCK\\b|"
                           "\\bLAST_INSERT_ID\\b|\\bFOUND_ROWS\\b|\\bROW_COUNT\\b|"
                           "\\bCONNECTION_ID\\b|\\bNEXTVAL\\b|\\bSETVAL\\b|\\bTEMPORARY\\b"),
            QRegularExpression::CaseInsensitiveOption);
    return !select.match(sql).hasMatch() || session.match(sql).hasMatch();
}

} // namespace

namespace DatasetCursors {

std::unique_ptr<DatasetCursor> whole(std::unique_ptr<SqlQuery> query)
{
    return std::make_unique<WholeCursor>(std::move(query));
}

bool mayStream(const QSqlDatabase &db, const QString &sql)
{
    if (!db.isOpen() || TransactionScope::inTransaction(db))
        return false;
    MYSQL *h = DbConnection::nativeHandle(db);
    if (!h)
        return false;
    // As the server last reported it: a transaction begun by a plain statement counts too.
    if ((h->server_status & SERVER_STATUS_IN_TRANS) ||
        !(h->server_status & SERVER_STATUS_AUTOCOMMIT))
        return false;
    return !needsOwnConnection(sql);
}

namespace {

// The SELECT on a reading connection: streamed (pageRows < 0), or its first pageRows rows
// and one more held whole, the connection given back at once.
std::unique_ptr<DatasetCursor> run(const QSqlDatabase &db, const QString &sql, const Binds &binds,
                                   int pageRows, QSqlError &error)
{
    // The dataset's own connection still serves its posts and look-ups: one that went away
    // is brought back now, as reading on it would have done. Its database is asked of the
    // server only where the session does not report changes of it, or the connection may
    // have gone.
    const QByteArray text =
            pageRows >= 0 ? pageText(sql, binds, pageRows) : withLiterals(sql, binds).toUtf8();
    if (pageRows >= 0) {
        if (std::unique_ptr<DatasetCursor> held = takeHeldPage(db, text, pageRows))
            return held;
    }
    QByteArray database;
    if (MYSQL *own = DbConnection::nativeHandle(db);
        own && !knownDatabase(own, database) && !currentDatabase(own, database)) {
        if (DbConnection::isConnectionLost(errorOf(own)) && DbConnection::reconnect(db))
            currentDatabase(own, database);
    }
    for (int attempt = 0; attempt < 2; ++attempt) {
        const QString name = takeConnection(db, error);
        if (name.isEmpty())
            return nullptr;
        MYSQL *h = DbConnection::nativeHandle(QSqlDatabase::database(name, false));
        if (selectDatabase(name, h, database) &&
            mysql_real_query(h, text.constData(), static_cast<unsigned long>(text.size())) == 0) {
            if (pageRows < 0) {
                if (MYSQL_RES *result = mysql_use_result(h))
                    return std::make_unique<StreamCursor>(name, h, result, db.connectionName());
            } else if (MYSQL_RES *result = mysql_store_result(h)) {
                if (mysql_more_results(h))
                    discard(name);
                else
                    giveBack(name);
                return std::make_unique<StreamCursor>(name, nullptr, result, db.connectionName(),
                                                      pageRows);
            }
        }
        error = errorOf(h);
        if (mysql_errno(h) == 0) // a statement without rows: not for a dataset
            error = QSqlError(QStringLiteral("QMYSQL: Unable to execute query"),
                              QStringLiteral("Setningen gir ingen rader."),
                              QSqlError::StatementError);
        if (DbConnection::isConnectionLost(error)) {
            // The server went away: the idle connections went with it. One more try on a
            // fresh connection; reading twice does no harm.
            discard(name);
            discardIdle();
            continue;
        }
        giveBack(name);
        return nullptr;
    }
    return nullptr;
}

} // namespace

std::unique_ptr<DatasetCursor> stream(const QSqlDatabase &db, const QString &sql,
                                      const Binds &binds, QSqlError &error)
{
    return run(db, sql, binds, -1, error);
}

namespace {

// Only where " LIMIT n" at the end limits the statement's own rows and nothing else: no
// limit, union, comment or second statement of its own (words inside quoted texts count
// too: such a statement is simply streamed).
bool limitFits(const QString &sql)
{
    static const QRegularExpression own(
            QStringLiteral("[;#]|--|/\\*|\\b(LIMIT|OFFSET|FETCH|UNION|EXCEPT|INTERSECT|"
                           "PROCEDURE)\\b"),
            QRegularExpression::CaseInsensitiveOption);
    return !own.match(sql).hasMatch();
}

} // namespace

bool mayPage(const QString &sql)
{
    return !needsOwnConnection(sql) && limitFits(sql);
}

Reading readingOf(const QSqlDatabase &db, const QString &sql)
{
    if (!mayStream(db, sql))
        return Reading::Own;
    return limitFits(sql) ? Reading::Page : Reading::Stream;
}

std::unique_ptr<DatasetCursor> firstPage(const QSqlDatabase &db, const QString &sql,
                                         const Binds &binds, int rows, QSqlError &error)
{
    return run(db, sql, binds, qMax(0, rows), error);
}

void pagesAhead(const QSqlDatabase &db, const QList<PageAhead> &pages)
{
    dropPagesAhead();
    MYSQL *h = DbConnection::nativeHandle(db);
    if (!h)
        return;
    QByteArrayList texts;
    for (const PageAhead &p : pages) {
        if (readingOf(db, p.sql) == Reading::Page)
            texts << pageText(p.sql, p.binds, qMax(0, p.rows));
    }
    // One statement alone costs its own read the same round trip.
    if (texts.size() < 2 || !DbConnection::setMultiStatements(db, true))
        return;
    const QByteArray batch = texts.join(";\n");
    std::list<HeldPage> &held = heldPages();
    if (mysql_real_query(h, batch.constData(), static_cast<unsigned long>(batch.size())) == 0) {
        for (const QByteArray &text : std::as_const(texts)) {
            MYSQL_RES *result = mysql_store_result(h);
            if (!result)
                break;
            held.push_back({db.connectionName(), text, result});
            // A statement that failed ends the batch: it and the rest are read by themselves
            // and report their own errors.
            if (mysql_next_result(h) != 0)
                break;
        }
    }
    while (mysql_more_results(h) && mysql_next_result(h) == 0) {
        if (MYSQL_RES *rest = mysql_store_result(h))
            mysql_free_result(rest);
    }
    // The connection runs one statement per query again. Should that fail, the connection is
    // gone: its next statement finds out and prepares the session anew on reconnecting.
    if (!DbConnection::setMultiStatements(db, false))
        dropPagesAhead();
}

void dropPagesAhead()
{
    std::list<HeldPage> &held = heldPages();
    for (const HeldPage &p : held)
        mysql_free_result(p.result);
    held.clear();
}

QString withLiterals(const QString &sql, const Binds &binds)
{
    if (binds.isEmpty())
        return sql;
    QString out;
    out.reserve(sql.size() + 32);
    const qsizetype n = sql.size();
    qsizetype i = 0;
    auto skipTo = [&](qsizetype end) {
        end = qMin(end, n);
        out += QStringView(sql).mid(i, end - i);
        i = end;
    };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            qsizetype j = i + 1;
            while (j < n) {
                if (sql.at(j) == QLatin1Char('\\') && c != QLatin1Char('`')) {
                    j += 2;
                    continue;
                }
                if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                        continue;
                    }
                    ++j;
                    break;
                }
                ++j;
            }
            skipTo(j);
            continue;
        }
        const QChar after = i + 1 < n ? sql.at(i + 1) : QChar();
        if (c == QLatin1Char('#') ||
            (c == QLatin1Char('-') && after == QLatin1Char('-') &&
             (i + 2 >= n || sql.at(i + 2).isSpace()))) {
            const qsizetype eol = sql.indexOf(QLatin1Char('\n'), i);
            skipTo(eol < 0 ? n : eol);
            continue;
        }
        if (c == QLatin1Char('/') && after == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            skipTo(end < 0 ? n : end + 2);
            continue;
        }
        if (c == QLatin1Char(':') && datasetCursorIsWordChar(after) &&
            (i == 0 || sql.at(i - 1) != QLatin1Char(':'))) {
            qsizetype j = i + 1;
            while (j < n && datasetCursorIsWordChar(sql.at(j)))
                ++j;
            const QStringView name = QStringView(sql).mid(i + 1, j - i - 1);
            const auto it = std::find_if(binds.cbegin(), binds.cend(), [&](const auto &b) {
                return name.compare(b.first, Qt::CaseInsensitive) == 0;
            });
            if (it != binds.cend()) {
                out += SqlText::literal(it->second);
                i = j;
                continue;
            }
            skipTo(j);
            continue;
        }
        out += c;
        ++i;
    }
    return out;
}

} // namespace DatasetCursors
