/*
 * Tests BlobStream, which moves a LONGBLOB column into and out of a MySQL table in pieces of Piece
 * bytes. init gives each test a fresh TestDatabase with table t, and cleanup drops it. The tests
 * read the server's session status counters before and after a call to see how many pieces,
 * statements, key lookups or SELECTs went over the connection. WatchedSource and WatchedSink run a
 * hook on each read or write. This lets a test fail the stream, change the row from a second
 * connection, or kill the connection part way through a transfer. The transaction tests check that
 * a store that fails leaves no row behind.
 */
#include "TestDatabase.h"
#include "platform/BlobStream.h"
#include "platform/TransactionScope.h"

#include <QBuffer>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <functional>

namespace {

// Piece size passed to every BlobStream call. The test sizes are multiples of it, with some
// remainders, so piece boundaries are exercised.
const qint64 Piece = 65536;

// Returns the first column of the first row, or an invalid QVariant when the query fails or
// returns no rows.
QVariant scalar(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql) || !q.next())
        return QVariant();
    return q.value(0);
}

// Called as counter(db, name). The tests compare the difference between two calls, not the
// absolute value.
const auto counter = &TestDatabase::sessionCounter;

// Gives the same bytes for the same size, so a test can rebuild the expected data. The i >> 9 term
// changes the values past byte 512, so a piece that is repeated or out of place shows up as a
// mismatch.
QByteArray pattern(int size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 131) ^ (i >> 9));
    return bytes;
}

// A source that runs `onRead` before each read after the first, then reads as a buffer.
class WatchedSource : public QBuffer
{
public:
    // The buffer points at the object's own copy of the bytes, so the data lives exactly as long
    // as the source does.
    WatchedSource(const QByteArray &bytes, std::function<bool()> onRead)
        : m_bytes(bytes), m_onRead(std::move(onRead))
    {
        setBuffer(&m_bytes);
    }

protected:
    qint64 readData(char *data, qint64 size) override
    {
        // The post-increment lets the first read through untouched. From the second read on, a
        // false result from the hook makes the read fail with -1.
        if (m_reads++ > 0 && !m_onRead())
            return -1;
        return QBuffer::readData(data, size);
    }

private:
    QByteArray m_bytes;
    std::function<bool()> m_onRead;
    int m_reads = 0;
};

// A sink that runs `onWrite` before each write and fails when it says so.
class WatchedSink : public QBuffer
{
public:
    explicit WatchedSink(std::function<bool()> onWrite) : m_onWrite(std::move(onWrite)) { }

protected:
    qint64 writeData(const char *data, qint64 size) override
    {
        // The hook runs before every write, the first one included. A false result fails that
        // write with -1.
        if (!m_onWrite())
            return -1;
        return QBuffer::writeData(data, size);
    }

private:
    std::function<bool()> m_onWrite;
};

// Three placeholders. The blob is index 1, which is the index the tests pass to
// BlobStream::execute.
const char *Insert = "INSERT INTO t (id,b,note) VALUES (?,?,?)";

// Reads column b of table t for the given id, in Piece-sized chunks.
Result readInto(const QSqlDatabase &db, int id, QIODevice &sink, bool *found, qint64 *written)
{
    return BlobStream::read(db, QStringLiteral("t"), QStringLiteral("b"), id, sink, found, written,
                            Piece);
}

} // namespace

class TestBlobStream : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void roundTripInPieces_data();
    void roundTripInPieces();
    void missingRowOrNull();
    void tableReadOnceForAllPieces();
    void changeBetweenPiecesDoesNotTear();
    void failedWriteLeavesSessionUsable();
    void failingSourceLeavesNothing();
    void lostConnectionMidStoreLeavesNothing();
    void packetLimitAskedOncePerSession();

private:
    std::unique_ptr<TestDatabase> tdb;
};

void TestBlobStream::init()
{
    // A new database for each test, so row ids can repeat across tests.
    tdb = std::make_unique<TestDatabase>();
    QVERIFY2(tdb->isValid(), qPrintable(tdb->error()));
    QSqlQuery q(tdb->db());
    QVERIFY2(q.exec(QStringLiteral(
                     "CREATE TABLE t (id INT PRIMARY KEY, b LONGBLOB, note VARCHAR(20)) "
                     "ENGINE=InnoDB")),
             qPrintable(q.lastError().text()));
}

void TestBlobStream::cleanup()
{
    tdb.reset();
}

void TestBlobStream::roundTripInPieces_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("empty") << 0;
    QTest::newRow("one byte") << 1;
    QTest::newRow("one piece") << int(Piece);
    QTest::newRow("a piece and a byte") << int(Piece + 1);
    // 4 * 65536 + 4321 = 266465 bytes, which ends in a fifth, partial piece.
    QTest::newRow("several pieces") << int(4 * Piece + 4321);
}

void TestBlobStream::roundTripInPieces()
{
    QFETCH(int, size);
    const QSqlDatabase db = tdb->db();
    const QByteArray bytes = pattern(size);
    QBuffer source;
    source.setData(bytes);
    QVERIFY(source.open(QIODevice::ReadOnly));
    const qint64 sentBefore = counter(db, "Com_stmt_send_long_data");
    qint64 affected = 0;
    // The QVariant() at index 1 is filled from source. The number of long-data sends expected is
    // the size rounded up to whole pieces. For example, 65537 bytes gives (65537 + 65535) / 65536
    // = 2 sends, and 0 bytes gives none.
    const Result stored = BlobStream::execute(db, QString::fromLatin1(Insert),
                                              {7, QVariant(), QStringLiteral("æøå")}, 1, source,
                                              &affected, Piece);
    QVERIFY2(stored.ok(), qPrintable(stored.message() + QLatin1Char(' ') + stored.detail()));
    QCOMPARE(affected, 1);
    // The bytes went in pieces, none of them bigger than asked.
    QCOMPARE(counter(db, "Com_stmt_send_long_data") - sentBefore, (size + Piece - 1) / Piece);
    QCOMPARE(scalar(db, QStringLiteral("SELECT LENGTH(b) FROM t WHERE id=7")).toInt(), size);
    QCOMPARE(scalar(db, QStringLiteral("SELECT note FROM t WHERE id=7")).toString(),
             QStringLiteral("æøå"));

    QBuffer sink;
    QVERIFY(sink.open(QIODevice::WriteOnly));
    bool found = false;
    qint64 written = -1;
    // Counted around the read alone, so the insert above does not count.
    const qint64 runsBefore = counter(db, "Com_stmt_execute");
    const Result read = BlobStream::read(db, QStringLiteral("t"), QStringLiteral("b"), 7, sink,
                                         &found, &written, Piece);
    QVERIFY2(read.ok(), qPrintable(read.message() + QLatin1Char(' ') + read.detail()));
    QVERIFY(found);
    QCOMPARE(written, qint64(size));
    QCOMPARE(sink.data(), bytes);
    // One statement however many pieces.
    QCOMPARE(counter(db, "Com_stmt_execute") - runsBefore, 1);
}

void TestBlobStream::missingRowOrNull()
{
    const QSqlDatabase db = tdb->db();
    // Row 1 has a NULL blob and row 2 does not exist. Both must report not found with 0 written.
    // found starts as true to show that the call clears it.
    QVERIFY(QSqlQuery(db).exec(QStringLiteral("INSERT INTO t (id,b) VALUES (1,NULL)")));
    for (int id : {1, 2}) {
        QBuffer sink;
        QVERIFY(sink.open(QIODevice::WriteOnly));
        bool found = true;
        qint64 written = -1;
        const Result r = BlobStream::read(db, QStringLiteral("t"), QStringLiteral("b"), id, sink,
                                          &found, &written, Piece);
        QVERIFY(r.ok());
        QVERIFY(!found);
        QCOMPARE(written, 0);
        QVERIFY(sink.data().isEmpty());
    }
}

void TestBlobStream::tableReadOnceForAllPieces()
{
    const QSqlDatabase db = tdb->db();
    const QByteArray bytes = pattern(int(5 * Piece + 17));
    QSqlQuery q(db);
    QVERIFY(q.prepare(QStringLiteral("INSERT INTO t (id,b) VALUES (3,?)")));
    q.addBindValue(bytes);
    QVERIFY(q.exec());
    QBuffer sink;
    QVERIFY(sink.open(QIODevice::WriteOnly));
    bool found = false;
    qint64 written = 0;
    // 5 * 65536 + 17 bytes spans six pieces, yet only one key lookup is expected.
    const qint64 keyReadsBefore = counter(db, "Handler_read_key");
    QVERIFY(readInto(db, 3, sink, &found, &written).ok());
    QCOMPARE(counter(db, "Handler_read_key") - keyReadsBefore, 1);
    QVERIFY(found);
    QCOMPARE(sink.data(), bytes);
}

void TestBlobStream::changeBetweenPiecesDoesNotTear()
{
    const QSqlDatabase db = tdb->db();
    const QByteArray bytes = pattern(int(3 * Piece));
    QSqlQuery q(db);
    QVERIFY(q.prepare(QStringLiteral("INSERT INTO t (id,b) VALUES (4,?)")));
    q.addBindValue(bytes);
    QVERIFY(q.exec());
    {
        // The writer connection lives in this block, so its handle is gone before removeDatabase
        // runs. Otherwise Qt warns that the connection is still in use.
        const QSqlDatabase other = tdb->openExtraConnection(QStringLiteral("blobstream_writer"));
        QVERIFY(other.isOpen());
        bool changed = false;
        // The first write into the sink makes the other connection replace the blob. The read must
        // still deliver the original bytes.
        WatchedSink sink([&] {
            if (!changed)
                changed = QSqlQuery(other).exec(
                        QStringLiteral("UPDATE t SET b=REPEAT('x',100000) WHERE id=4"));
            return true;
        });
        QVERIFY(sink.open(QIODevice::WriteOnly));
        bool found = false;
        qint64 written = 0;
        QVERIFY(readInto(db, 4, sink, &found, &written).ok());
        QVERIFY(changed);
        QCOMPARE(sink.data(), bytes);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("blobstream_writer"));
    // The replacement did take effect; the read just did not see it mid-stream.
    QCOMPARE(scalar(db, QStringLiteral("SELECT LENGTH(b) FROM t WHERE id=4")).toInt(), 100000);
}

void TestBlobStream::failedWriteLeavesSessionUsable()
{
    const QSqlDatabase db = tdb->db();
    QSqlQuery q(db);
    QVERIFY(q.prepare(QStringLiteral("INSERT INTO t (id,b) VALUES (5,?)")));
    q.addBindValue(pattern(int(2 * Piece)));
    QVERIFY(q.exec());
    // Every write fails, beginning with the first piece.
    WatchedSink sink([] { return false; });
    QVERIFY(sink.open(QIODevice::WriteOnly));
    bool found = false;
    qint64 written = 0;
    const Result r = readInto(db, 5, sink, &found, &written);
    QVERIFY(!r);
    QCOMPARE(r.message(), QStringLiteral("Kan ikke skrive filen."));
    // The rest of the pieces are not left waiting on the connection: the next read is whole.
    QBuffer again;
    QVERIFY(again.open(QIODevice::WriteOnly));
    QVERIFY(readInto(db, 5, again, &found, &written).ok());
    QCOMPARE(written, 2 * Piece);
    QCOMPARE(again.data(), pattern(int(2 * Piece)));
}

void TestBlobStream::failingSourceLeavesNothing()
{
    const QSqlDatabase db = tdb->db();
    // The first piece is read, then the second read fails.
    WatchedSource source(pattern(int(3 * Piece)), [] { return false; });
    QVERIFY(source.open(QIODevice::ReadOnly));
    Result r;
    {
        // Commit only happens on success. The test expects the scope, when left without a commit,
        // to take back the INSERT as well, so the table ends up empty.
        TransactionScope tx(db);
        QVERIFY(QSqlQuery(db).exec(QStringLiteral("INSERT INTO t (id,note) VALUES (1,'rad')")));
        r = BlobStream::execute(db, QStringLiteral("UPDATE t SET b=? WHERE id=?"), {QVariant(), 1},
                                0, source, nullptr, Piece);
        if (r)
            QVERIFY(tx.commit());
    }
    QVERIFY(!r);
    QCOMPARE(scalar(db, QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 0);
}

void TestBlobStream::lostConnectionMidStoreLeavesNothing()
{
    const QSqlDatabase watcher = tdb->db();
    {
        const QSqlDatabase db = tdb->openExtraConnection(QStringLiteral("blobstream_victim"));
        QVERIFY(db.isOpen());
        // The server id of the victim connection, used by KILL from the watcher.
        const qint64 thread = scalar(db, QStringLiteral("SELECT CONNECTION_ID()")).toLongLong();
        // Each read after the first kills the victim from the watcher connection, so the store
        // loses its connection after the first piece.
        WatchedSource source(pattern(int(3 * Piece)), [&] {
            QSqlQuery(watcher).exec(QStringLiteral("KILL CONNECTION %1").arg(thread));
            return true;
        });
        QVERIFY(source.open(QIODevice::ReadOnly));
        Result r;
        {
            TransactionScope tx(db);
            QVERIFY(QSqlQuery(db).exec(QStringLiteral("INSERT INTO t (id,note) VALUES (1,'rad')")));
            r = BlobStream::execute(db, QStringLiteral("UPDATE t SET b=? WHERE id=?"),
                                    {QVariant(), 1}, 0, source, nullptr, Piece);
            // If execute still reported success, the commit must fail on the dead connection.
            if (r)
                QVERIFY(!tx.commit());
        }
        QVERIFY(!r);
        // The detail carries the driver's error for the lost connection.
        QVERIFY(!r.detail().isEmpty());
        QCOMPARE(scalar(watcher, QStringLiteral("SELECT COUNT(*) FROM t")).toInt(), 0);
    }
    QSqlDatabase::removeDatabase(QStringLiteral("blobstream_victim"));
}

void TestBlobStream::packetLimitAskedOncePerSession()
{
    const QSqlDatabase db = tdb->db();
    // Read directly, before the counter is taken, so this query does not count.
    const qint64 expected = scalar(db, QStringLiteral("SELECT @@max_allowed_packet")).toLongLong();
    const qint64 before = counter(db, "Com_select");
    QCOMPARE(BlobStream::maxPacket(db), expected);
    QCOMPARE(BlobStream::maxPacket(db), expected);
    // Two calls add at most one SELECT, so the limit is asked once and then reused for the
    // session.
    QVERIFY(counter(db, "Com_select") - before <= 1);
}

QTEST_MAIN(TestBlobStream)
#include "tst_blobstream.moc"
