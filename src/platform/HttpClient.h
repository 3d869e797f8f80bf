#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

#include <functional>

class QIODevice;

// A small blocking HTTP client on QNetworkAccessManager for file transfers: HEAD for a
// file's size and a streaming GET into a device. Both run a local event loop, so the user
// interface stays responsive while they wait. Only http and https are fetched, redirects are
// followed at most five times and never from https to http, no proxy is used and https keeps
// Qt's certificate checks. Reasons of failure are Norwegian texts for the user.

struct HttpTimeouts
{
    int connectMs = 10000; // until the answer's header arrives
    int headMs = 10000; // a whole HEAD request
    int stallMs = 30000; // a transfer without data
};

// The time-outs of every request from now on; tests shorten them.
void SetHttpTimeouts(const HttpTimeouts &timeouts);
HttpTimeouts CurrentHttpTimeouts();

struct HttpHeadResult
{
    bool ok = false; // a 2xx answer with a length
    qint64 length = -1;
    int status = 0;
    QString error;
};

HttpHeadResult HttpHead(const QUrl &url);

// Receives the transfer's progress: the announced length (-1 for none) once the answer's
// header came, then the bytes so far after every block.
class HttpTransferObserver
{
public:
    virtual ~HttpTransferObserver() = default;
    virtual void transferLength(qint64 announced) = 0;
    virtual void transferProgress(qint64 received, qint64 announced) = 0;
};

struct HttpGetResult
{
    bool ok = false; // no error, a 2xx status and exactly the announced length when one came
    qint64 announced = -1;
    qint64 received = 0;
    int status = 0;
    QString error;
};

// Streams the body of a GET into the device (opened for writing). Only a 2xx answer's body is
// written. cancelRequested is polled at every block and on a timer; when it answers true the
// transfer stops with the reason "Nedlastingen ble avbrutt.". headers are sent with the
// request as given (a log server's basic authentication).
HttpGetResult HttpGetToDevice(const QUrl &url, QIODevice &target,
                              HttpTransferObserver *observer = nullptr,
                              const std::function<bool()> &cancelRequested = {},
                              const QList<QPair<QByteArray, QByteArray>> &headers = {});

// Whether the address may be fetched at all (http or https with a host); otherwise the
// reason in Norwegian.
bool HttpAddressAllowed(const QUrl &url, QString *reason = nullptr);
