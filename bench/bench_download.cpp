// Downloads 200 MB from a server on 127.0.0.1: DownloadFile with its window (offscreen)
// against a plain QNetworkAccessManager GET into a file, and the resident memory's growth.
#include "LocalHttpServer.h"

#include "core/HttpDownload.h"
#include "core/ui/HttpDownload.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QTemporaryDir>

#include <cstdio>

namespace {

// The transfer size that the server generates and that each check compares against: 200 × 1024 ×
// 1024 = 209 715 200 bytes. The printed MB/s figures divide by 200, so they are in these units.
constexpr qint64 Size = 200LL * 1024 * 1024;

// Reads the process's resident memory from the Linux proc status file, where the line looks like
// "VmRSS:   123456 kB". After the six-character prefix, the first space-separated field is the
// number in KiB. Returns -1 if the file can't be opened or has no such line.
qint64 residentKiB()
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Times one plain GET written to a file, as the baseline. Returns seconds, or -1 if the file can't
// be opened; the caller adds that -1 into its sum.
double rawGet(const QString &url, const QString &path)
{
    QNetworkAccessManager manager;
    // Keeps any application or system proxy out of the path, so the loopback transfer itself is
    // what gets timed.
    manager.setProxy(QNetworkProxy::NoProxy);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return -1;
    QElapsedTimer t;
    t.start();
    QNetworkReply *reply = manager.get(QNetworkRequest(QUrl(url)));
    QEventLoop loop;
    // Writing each chunk as it arrives keeps the reply's buffer small, so the baseline's memory
    // stays near the cost of streaming to disk.
    QObject::connect(reply, &QNetworkReply::readyRead, reply,
                     [&] { file.write(reply->readAll()); });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // Picks up any bytes still buffered when finished was emitted.
    file.write(reply->readAll());
    file.close();
    const double s = t.elapsed() / 1000.0;
    // A wrong size is only printed; its time still counts in the sum.
    if (file.size() != Size)
        std::printf("raw GET: wrong size %lld\n", static_cast<long long>(file.size()));
    reply->deleteLater();
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    // Set before QApplication is built, since that is when the platform plugin is chosen.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    InstallHttpDownloadForm();
    LocalHttpServer server;
    LocalHttpServer::Reply big;
    big.generatedSize = Size;
    server.setReply(QStringLiteral("/big.bin"), big);
    // Exit code 1 when the local server can't start.
    if (!server.start())
        return 1;
    QTemporaryDir dir;
    const QString url = server.base() + QStringLiteral("/big.bin");

    // Taken before the warm-up, so the report separates one-time costs from growth during the
    // timed rounds.
    const qint64 rssStart = residentKiB();
    // Warm-up (the connection, the window's first show).
    DownloadFile(dir.filePath(QStringLiteral("warm2.bin")), url);
    QFile::remove(dir.filePath(QStringLiteral("warm2.bin")));
    const qint64 rssWarm = residentKiB();

    // DownloadFile first, so that its memory figure is not raised by the raw GET's buffers.
    double ours = 0;
    // Starting from the post-warm-up figure keeps the printed growth, oursPeak - rssWarm, at zero
    // or above.
    qint64 oursPeak = rssWarm;
    for (int round = 0; round < 3; ++round) {
        QElapsedTimer t;
        t.start();
        const bool ok = DownloadFile(dir.filePath(QStringLiteral("ours.bin")), url);
        ours += t.elapsed() / 1000.0;
        if (!ok || QFileInfo(dir.filePath(QStringLiteral("ours.bin"))).size() != Size)
            std::printf("DownloadFile failed\n");
        QFile::remove(dir.filePath(QStringLiteral("ours.bin")));
        // Memory is sampled only after each round, so "peak" is the highest of three readings
        // taken after each round, not during a transfer.
        oursPeak = std::max(oursPeak, residentKiB());
    }
    double raw = 0;
    // Starting from DownloadFile's peak, this value only shows whether the raw rounds pushed
    // memory higher.
    qint64 rawPeak = oursPeak;
    for (int round = 0; round < 3; ++round) {
        raw += rawGet(url, dir.filePath(QStringLiteral("raw.bin")));
        QFile::remove(dir.filePath(QStringLiteral("raw.bin")));
        rawPeak = std::max(rawPeak, residentKiB());
    }
    std::printf("200 MB from 127.0.0.1, 3 rounds each\n");
    // For example, raw rounds summing to 1.5 s print 0.50 s per transfer and 200 × 3 / 1.5 = 400
    // MB/s.
    std::printf("raw QNetworkAccessManager GET: %.2f s per transfer (%.0f MB/s)\n", raw / 3,
                200 * 3 / raw);
    std::printf("DownloadFile with window:      %.2f s per transfer (%.0f MB/s)\n", ours / 3,
                200 * 3 / ours);
    // Above 1 means DownloadFile is slower; for example, ours 1.8 s and raw 1.5 s give 1.20.
    std::printf("ratio DownloadFile / raw:      %.2f\n", ours / raw);
    std::printf("resident memory: start %lld KiB, after warm-up %lld KiB, peak during "
                "DownloadFile %lld KiB (growth %lld KiB), peak after the raw GETs %lld KiB\n",
                static_cast<long long>(rssStart), static_cast<long long>(rssWarm),
                static_cast<long long>(oursPeak), static_cast<long long>(oursPeak - rssWarm),
                static_cast<long long>(rawPeak));
    return 0;
}
