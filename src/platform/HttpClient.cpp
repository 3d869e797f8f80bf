/*
 * Blocking HEAD and GET run on one shared QNetworkAccessManager. Each call sends a request and
 * wires the reply's signals to lambdas that check redirects, watch time-outs and stream data. A
 * local QEventLoop then runs until the reply finishes, and the status, headers and failures become
 * a result with a Norwegian reason. RequestRun carries the reply and the first reason set by the
 * code's own checks; when the result is built, that reason outranks Qt's error and the HTTP
 * status. Time-outs come from a file-wide HttpTimeouts that SetHttpTimeouts replaces for later
 * requests.
 */
#include "platform/HttpClient.h"

#include "platform/ErrorWords.h"

#include <QEventLoop>
#include <QFileDevice>
#include <QIODevice>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QTimer>

namespace {

// Read when a request starts its timers and when a time-out text is built, so a change applies
// from the next request on.
HttpTimeouts g_timeouts;

// Given to each request as its redirect limit, and quoted in the too-many-redirects text.
constexpr int MaxRedirects = 5;
// Caps what Qt buffers from a reply at 1 MiB; the readyRead handler drains it block by block.
constexpr qint64 ReadBufferBytes = 1 << 20;

QNetworkAccessManager &manager()
{
    // One manager for the run: its cookies and connections are kept between transfers.
    static QNetworkAccessManager *m = [] {
        // Created once on first use and never deleted; its redirect policy refuses hops from https
        // to http.
        auto *n = new QNetworkAccessManager;
        n->setProxy(QNetworkProxy::NoProxy);
        n->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
        return n;
    }();
    return *m;
}

bool isHttpScheme(const QString &scheme)
{
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

QNetworkRequest makeRequest(const QUrl &url)
{
    QNetworkRequest request(url);
    // The same redirect policy is set on each request as well as on the manager.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(MaxRedirects);
    // The length must be the file's own: no compressed transfer.
    request.setRawHeader("Accept-Encoding", "identity");
    return request;
}

// Proxy failures share one text; any error not listed is told by its number.
QString reasonFor(QNetworkReply::NetworkError error)
{
    switch (error) {
    case QNetworkReply::ConnectionRefusedError:
        return QStringLiteral("Tjeneren avviste tilkoblingen.");
    case QNetworkReply::RemoteHostClosedError:
        return QStringLiteral("Tjeneren brøt forbindelsen før filen var overført.");
    case QNetworkReply::HostNotFoundError:
        return QStringLiteral("Finner ikke tjeneren.");
    case QNetworkReply::TimeoutError:
        return QStringLiteral("Tjeneren svarte ikke i tide.");
    case QNetworkReply::SslHandshakeFailedError:
        return QStringLiteral("Tjenerens sertifikat kunne ikke godkjennes.");
    case QNetworkReply::TooManyRedirectsError:
        return QStringLiteral("For mange omdirigeringer (mer enn %1).").arg(MaxRedirects);
    case QNetworkReply::InsecureRedirectError:
        return QStringLiteral("Omdirigering fra https til http er ikke tillatt.");
    case QNetworkReply::ProtocolUnknownError:
        return QStringLiteral("Bare http- og https-adresser kan lastes ned.");
    case QNetworkReply::TemporaryNetworkFailureError:
    case QNetworkReply::NetworkSessionFailedError:
        return QStringLiteral("Nettverket er ikke tilgjengelig.");
    case QNetworkReply::OperationCanceledError:
        return QStringLiteral("Overføringen ble avbrutt.");
    case QNetworkReply::ProxyConnectionRefusedError:
    case QNetworkReply::ProxyConnectionClosedError:
    case QNetworkReply::ProxyNotFoundError:
    case QNetworkReply::ProxyTimeoutError:
    case QNetworkReply::ProxyAuthenticationRequiredError:
        return QStringLiteral("Mellomtjeneren (proxy) svarte ikke som den skulle.");
    default:
        // Qt's own text is English and technical: the user gets the kind of failure by number.
        return QStringLiteral("Nettverksfeil (feil nr. %1).").arg(int(error));
    }
}

QString writeFailureWords(const QIODevice &target)
{
    // A file device gets words from ErrorWords for its own error; any other device gets only the
    // generic words.
    if (const auto *file = qobject_cast<const QFileDevice *>(&target))
        return ErrorWords::ofFile(*file);
    return QStringLiteral("kan ikke skrives");
}

// With an empty phrase the text would read "feilkode 500 ."; the replace turns that into "feilkode
// 500.".
QString statusReason(int status, const QByteArray &phrase)
{
    if (status == 404)
        return QStringLiteral("Filen finnes ikke på tjeneren (404).");
    return QStringLiteral("Tjeneren svarte med feilkode %1 %2.")
            .arg(status)
            .arg(QString::fromLatin1(phrase))
            .replace(QStringLiteral(" ."), QStringLiteral("."));
}

// Runs one request to its end, following allowed redirects; the caller's hooks see the data.
class RequestRun
{
public:
    QNetworkReply *reply = nullptr;
    QString failure; // our own reason (time-out, refused redirect, cancel, write error)
    bool headerSeen = false;

    // Runs on each redirected signal. A hop to a non-http scheme, or from https to http, sets the
    // reason and aborts, and that reason then wins over the error the reply finishes with.
    void verifyRedirect(const QUrl &target)
    {
        const QUrl from = reply->url();
        if (!isHttpScheme(target.scheme())) {
            failure = QStringLiteral("Tjeneren omdirigerte til en adresse som ikke er http "
                                     "eller https.");
            reply->abort();
        } else if (from.scheme() == QLatin1String("https") &&
                   target.scheme() == QLatin1String("http")) {
            failure = QStringLiteral("Omdirigering fra https til http er ikke tillatt.");
            reply->abort();
        }
    }
};

} // namespace

void SetHttpTimeouts(const HttpTimeouts &timeouts)
{
    g_timeouts = timeouts;
}

HttpTimeouts CurrentHttpTimeouts()
{
    return g_timeouts;
}

bool HttpAddressAllowed(const QUrl &url, QString *reason)
{
    if (!url.isValid() || !isHttpScheme(url.scheme().toLower()) || url.host().isEmpty()) {
        if (reason)
            *reason = QStringLiteral("Bare http- og https-adresser kan lastes ned.");
        return false;
    }
    return true;
}

HttpHeadResult HttpHead(const QUrl &url)
{
    HttpHeadResult result;
    // A refused address returns at once with status 0 and ok false.
    if (!HttpAddressAllowed(url, &result.error))
        return result;
    RequestRun run;
    run.reply = manager().head(makeRequest(url));
    QNetworkReply *reply = run.reply;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    // The reason is recorded before abort, so it wins over the cancel error; the reply as context
    // drops the handler together with the reply.
    QObject::connect(&timer, &QTimer::timeout, reply, [&] {
        run.failure = QStringLiteral("Tjeneren svarte ikke innen %1 sekunder.")
                              .arg(g_timeouts.headMs / 1000.0, 0, 'g', 3);
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::redirected, reply,
                     [&](const QUrl &target) { run.verifyRedirect(target); });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    timer.start(g_timeouts.headMs);
    // The loop runs only while the reply is unfinished, since a finished reply emits no further
    // finished signal.
    if (!reply->isFinished())
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    timer.stop();

    result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
    // The checks run in order: the own reason first. Qt's error comes next, but only below status
    // 300, so that a 404 gets its status words. Then comes any status outside 2xx, including 0,
    // and last a missing length.
    if (!run.failure.isEmpty())
        result.error = run.failure;
    else if (reply->error() != QNetworkReply::NoError && result.status < 300)
        result.error = reasonFor(reply->error());
    else if (result.status < 200 || result.status > 299)
        result.error = statusReason(
                result.status,
                reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
    else if (!length.isValid())
        result.error = QStringLiteral("Tjeneren oppga ingen filstørrelse.");
    else {
        result.ok = true;
        result.length = length.toLongLong();
    }
    // Connections to lambdas that capture this function's locals are cut before the reply is left
    // to deleteLater, so no later signal reaches them.
    reply->disconnect();
    reply->deleteLater();
    return result;
}

HttpGetResult HttpGetToDevice(const QUrl &url, QIODevice &target, HttpTransferObserver *observer,
                              const std::function<bool()> &cancelRequested,
                              const QList<QPair<QByteArray, QByteArray>> &headers)
{
    HttpGetResult result;
    if (!HttpAddressAllowed(url, &result.error))
        return result;
    RequestRun run;
    QNetworkRequest request = makeRequest(url);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    run.reply = manager().get(request);
    QNetworkReply *reply = run.reply;
    reply->setReadBufferSize(ReadBufferBytes);
    QEventLoop loop;
    QTimer watchdog; // connect time-out until the header, then the stall time-out
    watchdog.setSingleShot(true);
    QTimer cancelPoll;
    // True while the answer in force is 2xx; only then are blocks written to the device.
    bool bodyWanted = false;

    // Only the first reason is kept: a cancel after a failed write still reports the write
    // failure.
    auto stop = [&](const QString &why) {
        if (run.failure.isEmpty())
            run.failure = why;
        reply->abort();
    };
    auto checkCancel = [&] {
        if (cancelRequested && cancelRequested()) {
            stop(QStringLiteral("Nedlastingen ble avbrutt."));
            return true;
        }
        return false;
    };
    QObject::connect(&watchdog, &QTimer::timeout, reply, [&] {
        if (!run.headerSeen)
            stop(QStringLiteral("Fikk ikke kontakt med tjeneren innen %1 sekunder.")
                         .arg(g_timeouts.connectMs / 1000.0, 0, 'g', 3));
        else
            stop(QStringLiteral("Tjeneren sendte ingen data på %1 sekunder.")
                         .arg(g_timeouts.stallMs / 1000.0, 0, 'g', 3));
    });
    // Polled every 100 ms, so a cancel is noticed even when no block arrives.
    QObject::connect(&cancelPoll, &QTimer::timeout, reply, checkCancel);
    QObject::connect(reply, &QNetworkReply::redirected, reply,
                     [&](const QUrl &to) { run.verifyRedirect(to); });
    // The header in force is read again at every block: Qt announces a new connection's reply
    // before its status line (as 100), and each redirect's own header, before the answer that
    // counts.
    auto readHeader = [&] {
        // Below 200 (no status yet, or a 100 placeholder) nothing is decided yet.
        const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
        if (status < 200)
            return;
        result.status = status;
        // A 3xx with a target is a hop Qt follows; its header must not set the length or
        // bodyWanted.
        if (status >= 300 && status < 400 &&
            reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid())
            return;
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        const qint64 announced = length.isValid() ? length.toLongLong() : -1;
        const bool wanted = status >= 200 && status <= 299;
        // A header already handled changes nothing, so transferLength is called once for each
        // distinct answer.
        if (run.headerSeen && wanted == bodyWanted && announced == result.announced)
            return;
        if (!run.headerSeen)
            watchdog.start(g_timeouts.stallMs);
        run.headerSeen = true;
        bodyWanted = wanted;
        result.announced = announced;
        if (bodyWanted && observer)
            observer->transferLength(result.announced);
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, readHeader);
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        readHeader();
        if (!bodyWanted) {
            reply->readAll(); // an error page never reaches the file
            return;
        }
        // Every block restarts the stall time-out.
        watchdog.start(g_timeouts.stallMs);
        const QByteArray block = reply->readAll();
        // A short write stops the transfer with the device's words, and that block is not counted
        // as received.
        if (target.write(block) != block.size()) {
            stop(QStringLiteral("Kan ikke skrive filen: %1").arg(writeFailureWords(target)));
            return;
        }
        result.received += block.size();
        if (observer)
            observer->transferProgress(result.received, result.announced);
        checkCancel();
    });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    watchdog.start(g_timeouts.connectMs);
    cancelPoll.start(100);
    // Unlike in HttpHead, user input is processed while the download runs.
    if (!reply->isFinished())
        loop.exec();
    watchdog.stop();
    cancelPoll.stop();
    // Called once more after the loop, because the final header may have arrived with finished and
    // no further readyRead.
    readHeader();
    // Data still buffered at finished is written here, unless a failure already stopped the
    // transfer.
    if (bodyWanted && run.failure.isEmpty() && reply->bytesAvailable() > 0) {
        const QByteArray rest = reply->readAll();
        if (target.write(rest) != rest.size())
            run.failure =
                    QStringLiteral("Kan ikke skrive filen: %1").arg(writeFailureWords(target));
        result.received += rest.size();
    }

    if (result.status == 0)
        result.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // The length that counts is the one the final answer announced: under load Qt can report a
    // redirect hop's header (its "Content-Length: 0") before marking it as a redirect.
    if (bodyWanted && result.status >= 200 && result.status <= 299) {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        result.announced = length.isValid() ? length.toLongLong() : -1;
    }
    // The checks run in order: the own reason, then Qt's redirect errors, then a 3xx left standing
    // (a redirect not followed). After those come any other non-2xx status or a 1xx, Qt's
    // remaining errors, and last the length.
    if (!run.failure.isEmpty())
        result.error = run.failure;
    else if (reply->error() == QNetworkReply::TooManyRedirectsError ||
             reply->error() == QNetworkReply::InsecureRedirectError)
        result.error = reasonFor(reply->error());
    else if (result.status >= 300 && result.status < 400)
        result.error = QStringLiteral("Tjeneren omdirigerte til en adresse som ikke kan hentes.");
    else if (result.status >= 300 || (result.status > 0 && result.status < 200))
        result.error = statusReason(
                result.status,
                reply->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toByteArray());
    else if (reply->error() != QNetworkReply::NoError)
        result.error = reasonFor(reply->error());
    else if (result.announced >= 0 && result.received > result.announced &&
             reply->url() == request.url())
        // A redirected answer can still show a hop's "Content-Length: 0" here under load, and
        // Qt reads no byte past the final answer's own length: only a shortfall is told then.
        result.error = QStringLiteral("Tjeneren sendte mer enn de %1 bytene den hadde oppgitt.")
                               .arg(result.announced);
    else if (result.announced >= 0 && result.received < result.announced)
        result.error = QStringLiteral("Overføringen var ufullstendig: %1 av %2 byte mottatt.")
                               .arg(result.received)
                               .arg(result.announced);
    else
        result.ok = true;
    // Connections to lambdas capturing locals are cut before deleteLater, so no late signal
    // reaches this finished frame.
    reply->disconnect();
    reply->deleteLater();
    return result;
}
