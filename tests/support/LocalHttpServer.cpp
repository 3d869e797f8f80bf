/*
 * Serves canned HTTP replies on the loopback interface from a thread of its own, for tests of the
 * program's downloads. The test sets a reply per path, starts the server and reads back the
 * request lines it received; the replies and the request list are shared with the worker thread
 * under one mutex. The worker reads each connection's header once and looks up the reply for the
 * path. It then streams the body in chunks, driven by bytesWritten. Options can delay the header,
 * announce a wrong length, stall in mid-body or close early.
 */
#include "LocalHttpServer.h"

#include <QHostAddress>
#include <QMutexLocker>
#include <QSemaphore>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

namespace {

// Size of one write; pump also holds back while more than four chunks are queued, which bounds
// memory for large generated bodies.
constexpr qint64 Chunk = 256 * 1024;

char patternByte(qint64 i)
{
    // The byte at offset i is the letter i mod 26 past 'a': offset 27 gives 'b'.
    return static_cast<char>('a' + (i % 26));
}

} // namespace

// Lives in the server's thread: accepts connections and answers them.
class LocalHttpWorker : public QObject
{
public:
    explicit LocalHttpWorker(LocalHttpServer *owner) : m_owner(owner) { }

    quint16 listen()
    {
        m_server = new QTcpServer(this);
        // Port 0 lets the system pick a free port; 0 is returned on failure, and start() reports
        // that as false.
        if (!m_server->listen(QHostAddress::LocalHost, 0))
            return 0;
        connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *s = m_server->nextPendingConnection())
                serve(s);
        });
        return m_server->serverPort();
    }

private:
    struct Answer
    {
        LocalHttpServer::Reply reply;
        bool head = false;
        qint64 total = 0; // body bytes to send
        qint64 sent = 0;
        bool stalled = false;
    };

    void serve(QTcpSocket *socket)
    {
        // One buffer per connection, freed on disconnect together with the socket.
        auto *buffer = new QByteArray;
        connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const int end = buffer->indexOf("\r\n\r\n");
            // Waits for the whole header block; once the connection has been answered, further
            // data on it is ignored.
            if (end < 0 || socket->property("answered").toBool())
                return;
            socket->setProperty("answered", true);
            // The request line "GET /x HTTP/1.1", split on spaces, gives the method and the path;
            // a missing part becomes an empty string.
            const QList<QByteArray> first = buffer->left(buffer->indexOf("\r\n")).split(' ');
            const QString method = QString::fromLatin1(first.value(0));
            const QString path = QString::fromLatin1(first.value(1));
            m_owner->record(method + QLatin1Char(' ') + path);
            auto *answer = new Answer;
            answer->reply = m_owner->replyFor(path);
            const QByteArray wanted = answer->reply.authorization;
            // The line is matched with the CRLF before and after it, so the name and value must
            // match exactly. left(end + 2) keeps the final header's CRLF so that header can match
            // too.
            const QByteArray line = QByteArray("\r\nAuthorization: ").append(wanted).append("\r\n");
            // A missing or different authorization replaces the configured reply entirely with a
            // 401.
            if (!wanted.isEmpty() && !buffer->left(end + 2).contains(line)) {
                answer->reply = LocalHttpServer::Reply();
                answer->reply.status = 401;
                answer->reply.body = "Ingen tilgang";
            }
            answer->head = method == QLatin1String("HEAD");
            // The delay timer has the socket as its context, so it does not fire once the socket
            // is gone.
            if (answer->reply.headerDelayMs > 0)
                QTimer::singleShot(answer->reply.headerDelayMs, socket,
                                   [this, socket, answer] { begin(socket, answer); });
            else
                begin(socket, answer);
        });
    }

    void begin(QTcpSocket *socket, Answer *answer)
    {
        const LocalHttpServer::Reply &r = answer->reply;
        // A generatedSize of 0 or more selects a patterned body of that size instead of body.
        answer->total = r.generatedSize >= 0 ? r.generatedSize : r.body.size();
        QByteArray header = "HTTP/1.1 " + QByteArray::number(r.status) + " " +
                (r.status < 300            ? "OK"
                         : r.status < 400  ? "Found"
                         : r.status == 404 ? "Not Found"
                         : r.status == 401 ? "Unauthorized"
                                           : "Error") +
                "\r\nConnection: close\r\nContent-Type: application/octet-stream\r\n";
        // Exact sends the true size; Announced sends r.announced whatever is actually sent; any
        // other mode sends no Content-Length, so the body ends when the connection closes.
        if (r.length == LocalHttpServer::Reply::Length::Exact)
            header += "Content-Length: " + QByteArray::number(answer->total) + "\r\n";
        else if (r.length == LocalHttpServer::Reply::Length::Announced)
            header += "Content-Length: " + QByteArray::number(r.announced) + "\r\n";
        if (!r.location.isEmpty())
            header += "Location: " + r.location + "\r\n";
        header += "\r\n";
        socket->write(header);
        // For HEAD the header keeps the body's length, but total drops to 0 so no body follows.
        if (answer->head) {
            answer->total = 0;
        }
        connect(socket, &QTcpSocket::bytesWritten, socket,
                [this, socket, answer] { pump(socket, answer); });
        connect(socket, &QObject::destroyed, socket, [answer] { delete answer; });
        pump(socket, answer);
    }

    void pump(QTcpSocket *socket, Answer *answer)
    {
        // A stalled answer sends nothing more; otherwise it waits until the queue has drained to
        // four chunks or less.
        if (answer->stalled || socket->bytesToWrite() > 4 * Chunk)
            return;
        const LocalHttpServer::Reply &r = answer->reply;
        qint64 limit = answer->total;
        // Example: total 1000, stallAfter 400, closeAfter -1 gives a limit of 400.
        if (r.stallAfter >= 0)
            limit = qMin(limit, r.stallAfter);
        if (r.closeAfter >= 0)
            limit = qMin(limit, r.closeAfter);
        if (answer->sent < limit) {
            const qint64 n = qMin(Chunk, limit - answer->sent);
            if (r.generatedSize >= 0) {
                // The pattern repeats every 26 bytes: one block serves every offset.
                static const QByteArray pattern = LocalHttpServer::generatedBytes(Chunk + 26);
                // The block holds Chunk + 26 bytes, so starting at sent % 26 (at most 25) still
                // leaves n bytes, and the byte there equals patternByte(sent).
                socket->write(pattern.constData() + answer->sent % 26, n);
            } else {
                socket->write(r.body.mid(answer->sent, n));
            }
            answer->sent += n;
            return;
        }
        // Stalling or closing is decided only once the queue is empty; the next bytesWritten
        // brings control back here.
        if (socket->bytesToWrite() > 0)
            return;
        // Stalls only when stallAfter cut the body short; a closeAfter below total falls through
        // and closes early.
        if (r.stallAfter >= 0 && answer->sent >= r.stallAfter && answer->sent < answer->total &&
            !answer->head) {
            answer->stalled = true; // keeps the connection open, sends nothing more
            return;
        }
        socket->disconnectFromHost();
    }

    LocalHttpServer *m_owner;
    QTcpServer *m_server = nullptr;
};

LocalHttpServer::LocalHttpServer() = default;

LocalHttpServer::~LocalHttpServer()
{
    if (m_thread) {
        // The worker is deleted in its own thread, blocking until it is done, before that thread
        // is stopped.
        QMetaObject::invokeMethod(
                m_worker, [w = m_worker] { delete w; }, Qt::BlockingQueuedConnection);
        m_thread->quit();
        m_thread->wait();
        delete m_thread;
    }
}

void LocalHttpServer::setReply(const QString &path, const Reply &reply)
{
    QMutexLocker lock(&m_mutex);
    m_replies.insert(path, reply);
}

bool LocalHttpServer::start()
{
    m_thread = new QThread;
    auto *worker = new LocalHttpWorker(this);
    worker->moveToThread(m_thread);
    m_worker = worker;
    m_thread->start();
    quint16 port = 0;
    // listen() runs in the worker thread so the QTcpServer belongs to that thread; the blocking
    // call makes port readable right after.
    QMetaObject::invokeMethod(
            worker, [worker, &port] { port = worker->listen(); }, Qt::BlockingQueuedConnection);
    m_port = port;
    return m_port != 0;
}

QString LocalHttpServer::base() const
{
    return QStringLiteral("http://127.0.0.1:%1").arg(m_port);
}

QStringList LocalHttpServer::requests() const
{
    QMutexLocker lock(&m_mutex);
    return m_requests;
}

int LocalHttpServer::requestCount(const QString &line) const
{
    QMutexLocker lock(&m_mutex);
    return static_cast<int>(m_requests.count(line));
}

QByteArray LocalHttpServer::generatedBytes(qint64 size)
{
    QByteArray b(size, Qt::Uninitialized);
    for (qint64 i = 0; i < size; ++i)
        b[i] = patternByte(i);
    return b;
}

LocalHttpServer::Reply LocalHttpServer::replyFor(const QString &path) const
{
    QMutexLocker lock(&m_mutex);
    // The path is decoded before the lookup, so "/a%20b" finds the key "/a b".
    const auto it = m_replies.constFind(QUrl::fromPercentEncoding(path.toLatin1()));
    if (it != m_replies.cend())
        return *it;
    Reply missing;
    missing.status = 404;
    missing.body = "<html>Not found</html>";
    return missing;
}

void LocalHttpServer::record(const QString &line)
{
    QMutexLocker lock(&m_mutex);
    m_requests.append(line);
}
