/*
 * Runs the download functions against a LocalHttpServer whose replies are fixed once in
 * initTestCase: complete bodies, missing or false lengths, redirect chains, early closes, stalls,
 * slow headers and error statuses. A second base address points at a port that was bound and then
 * closed, so connections to it are refused. init gives every test a fresh TempSettings and
 * ScriptedPrompt, and the prompt's recorded messages are how the tests see what the user is told.
 * The program starter is replaced by a lambda that only records paths in `started`. Progress views
 * are installed per test and removed again in cleanup.
 */
#include "LocalHttpServer.h"
#include "ScriptedPrompt.h"
#include "TempSettings.h"

#include "core/HttpDownload.h"
#include "core/MainUnit.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/HttpDownload.h"
#include "platform/Environment.h"
#include "platform/HttpClient.h"

#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QProgressBar>
#include <QTcpServer>
#include <QToolButton>
#include <QtTest>

namespace {

using Reply = LocalHttpServer::Reply;

// Builds a Reply that carries only the given bytes; every other field keeps Reply's defaults.
Reply body(const QByteArray &bytes)
{
    Reply r;
    r.body = bytes;
    return r;
}

QByteArray readAll(const QString &path)
{
    QFile f(path);
    // "<missing>" instead of an empty array, so a file that cannot be opened never compares equal
    // to an expected empty or absent body.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // QVERIFY returns only from this helper on failure, so the calling test goes on, but the
    // failure is still recorded.
    QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(bytes);
}

// Records what the download window would show and can act in the middle of a transfer.
class RecordingView : public DownloadProgressView
{
public:
    // Only start, length and end are recorded; progress is kept in lastReceived, so the list does
    // not depend on how many blocks arrive.
    QStringList events;
    // Runs once, on the first progress report, while the transfer is still going.
    std::function<void()> onFirstBlock;
    void downloadStarted(const QString &localFile, const QString &) override
    {
        // Only the file name is kept, so expected events do not depend on the temporary settings
        // root.
        events << QStringLiteral("start ") + QFileInfo(localFile).fileName();
    }
    void downloadLength(qint64 total) override { events << QStringLiteral("length %1").arg(total); }
    void downloadProgress(qint64 received, qint64) override
    {
        lastReceived = received;
        if (onFirstBlock) {
            // Moved out and cleared before the call, so a nested transfer that reports progress to
            // this same view cannot run it a second time.
            auto f = std::move(onFirstBlock);
            onFirstBlock = nullptr;
            f();
        }
    }
    void downloadEnded(bool completed) override
    {
        events << QStringLiteral("end %1").arg(completed ? 1 : 0);
    }
    // Stays -1 until the first progress report arrives.
    qint64 lastReceived = -1;
};

// 70000 bytes is more than the 5000 and 3000 byte cut-off points used below, so those replies end
// partway through.
const QByteArray Payload = LocalHttpServer::generatedBytes(70000);

} // namespace

class TestHttpDownload : public QObject
{
    Q_OBJECT
private:
    // Shared by every test; its replies never change after initTestCase.
    LocalHttpServer server;
    // Address of a closed local port, substituted for "!" in data rows.
    QString refusedBase;
    std::unique_ptr<TempSettings> settings;
    std::unique_ptr<ScriptedPrompt> prompt;
    // Paths handed to the replaced program starter; nothing is ever actually launched.
    QStringList started;
    // Set only by runDownloaded; cleanup deletes this file from Env::programFolder(), which is not
    // under the temporary settings root.
    QString installedName;

    // Every local file goes under the per-test settings root, so each test starts without files
    // left over from earlier tests.
    QString local(const QString &name) const { return settings->root() + QLatin1Char('/') + name; }
    // The setting lives in the per-test settings, so each test starts with no download server
    // until it calls this.
    void useServer(const QString &base) { RegWriteString(QStringLiteral("DownloadServer"), base); }

private Q_SLOTS:
    void initTestCase()
    {
        // Short limits keep failing rows fast: slowheader.bin waits 4000 ms, beyond headMs 1500,
        // and stall.bin goes silent longer than stallMs 700.
        HttpTimeouts t;
        t.connectMs = 1500;
        t.headMs = 1500;
        t.stallMs = 700;
        SetHttpTimeouts(t);

        server.setReply(QStringLiteral("/ftp/64/file.bin"), body(Payload));
        server.setReply(QStringLiteral("/ftp/64/with blank.bin"), body("blanks"));
        Reply none = body(Payload);
        none.length = Reply::Length::None;
        server.setReply(QStringLiteral("/ftp/64/nolength.bin"), none);
        Reply shortBody = body(Payload);
        // The connection is closed after 5000 of the 70000 bytes.
        shortBody.closeAfter = 5000;
        server.setReply(QStringLiteral("/short.bin"), shortBody);
        // The reply announces 4000 bytes but sends only 1000.
        Reply lying = body(Payload.left(1000));
        lying.length = Reply::Length::Announced;
        lying.announced = 4000;
        server.setReply(QStringLiteral("/lying.bin"), lying);
        Reply stall = body(Payload);
        stall.stallAfter = 3000;
        server.setReply(QStringLiteral("/stall.bin"), stall);
        Reply slow = body(Payload);
        slow.headerDelayMs = 4000;
        server.setReply(QStringLiteral("/slowheader.bin"), slow);
        Reply err = body("<html>Intern feil</html>");
        err.status = 500;
        server.setReply(QStringLiteral("/err500.bin"), err);
        Reply redirect;
        redirect.status = 302;
        redirect.location = "/ftp/64/file.bin";
        server.setReply(QStringLiteral("/redirect.bin"), redirect);
        // Builds /hop1 → /hop2 → … → /hop7: starting at /hop2 takes five redirects to reach the
        // body, starting at /hop1 takes six.
        for (int i = 1; i <= 6; ++i) {
            Reply hop;
            hop.status = 302;
            hop.location = "/hop" + QByteArray::number(i + 1);
            server.setReply(QStringLiteral("/hop%1").arg(i), hop);
        }
        server.setReply(QStringLiteral("/hop7"), body("end"));
        Reply toFile;
        toFile.status = 302;
        // Redirect to a file: address, which the download must refuse.
        toFile.location = "file:///etc/passwd";
        server.setReply(QStringLiteral("/tofile.bin"), toFile);
        // 500 and 700 bytes; the size-comparison and updater tests match local files against these
        // lengths.
        server.setReply(QStringLiteral("/ftp/64/same.exe"), body(Payload.left(500)));
        server.setReply(QStringLiteral("/ftp/64/vendrup.exe"), body(Payload.left(700)));
        QVERIFY(server.start());

        // Port 0 picks a free port; after close() nothing listens there, so requests to
        // refusedBase are refused.
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        refusedBase = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
        closed.close();

        // Records instead of launching, so RunDownloaded and the update hooks can be checked
        // without starting anything.
        SetMakerProgramStarter([this](const QString &program) { started << program; });
    }

    void init()
    {
        settings = std::make_unique<TempSettings>();
        prompt = std::make_unique<ScriptedPrompt>();
        started.clear();
        // RunDownloaded tests set these globals; resetting here keeps one data row from leaking
        // into the next.
        ProgramTerminating = false;
        ProgramArguments.clear();
    }

    void cleanup()
    {
        // Removed first so no global pointer is left to a view that lived on the finished test's
        // stack.
        InstallDownloadProgressView(nullptr);
        if (!installedName.isEmpty())
            QFile::remove(Env::programFolder() + installedName);
        installedName.clear();
        prompt.reset();
        settings.reset();
        ProgramTerminating = false;
        ProgramArguments.clear();
    }

    void cleanupTestCase() { SetMakerProgramStarter(nullptr); }

    void addresses()
    {
        // With no DownloadServer setting both addresses are empty; with a base ending in "/", the
        // "ftp/64/" folder is appended and server paths are joined without a double slash.
        QCOMPARE(DownloadBaseUrl(), QString());
        QCOMPARE(DownloadServerUrl(QStringLiteral("/ftp/textfiles/postnr.txt")), QString());
        useServer(QStringLiteral("https://dl.example.no/"));
        QCOMPARE(DownloadBaseUrl(), QStringLiteral("https://dl.example.no/ftp/64/"));
        QCOMPARE(DownloadServerUrl(QStringLiteral("/ftp/textfiles/postnr.txt")),
                 QStringLiteral("https://dl.example.no/ftp/textfiles/postnr.txt"));
    }

    void download_data()
    {
        // Substitution happens in download() before the call.
        QTest::addColumn<QString>("address"); // "@" stands for the server, "!" a refused one
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        // Whether target.bin.part still exists after the call.
        QTest::addColumn<bool>("partialLeft");

        QTest::newRow("complete") << "@/ftp/64/file.bin" << true << Payload << "" << false;
        QTest::newRow("blanks as %20")
                << "@/ftp/64/with blank.bin" << true << QByteArray("blanks") << "" << false;
        QTest::newRow("no length") << "@/ftp/64/nolength.bin" << true << Payload << "" << false;
        QTest::newRow("redirect") << "@/redirect.bin" << true << Payload << "" << false;
        // Five redirects (/hop2 to /hop7) are accepted; six (/hop1) are rejected.
        QTest::newRow("five redirects") << "@/hop2" << true << QByteArray("end") << "" << false;
        QTest::newRow("six redirects")
                << "@/hop1" << false << QByteArray() << "omdirigeringer" << true;
        QTest::newRow("redirect to file:")
                << "@/tofile.bin" << false << QByteArray() << "omdirigerte til en adresse" << true;
        QTest::newRow("404") << "@/missing.bin" << false << QByteArray() << "404" << true;
        QTest::newRow("500") << "@/err500.bin" << false << QByteArray() << "500" << true;
        // An empty reason matches any message, since contains("") is always true.
        QTest::newRow("early close") << "@/short.bin" << false << QByteArray() << "" << true;
        QTest::newRow("shorter than announced")
                << "@/lying.bin" << false << QByteArray() << "" << true;
        QTest::newRow("stall") << "@/stall.bin" << false << QByteArray() << "ingen data" << true;
        QTest::newRow("no header in time")
                << "@/slowheader.bin" << false << QByteArray() << "Fikk ikke kontakt" << true;
        QTest::newRow("refused") << "!/file.bin" << false << QByteArray() << "avviste" << true;
        // Non-http schemes are rejected before any transfer, so no .part file is ever made.
        QTest::newRow("ftp") << "ftp://127.0.0.1/file.bin" << false << QByteArray()
                             << "Bare http- og https" << false;
        QTest::newRow("file") << "file:///etc/hostname" << false << QByteArray()
                              << "Bare http- og https" << false;
    }

    void download()
    {
        QFETCH(QString, address);
        QFETCH(bool, ok);
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QFETCH(bool, partialLeft);
        address.replace(QLatin1Char('@'), server.base()).replace(QLatin1Char('!'), refusedBase);
        const QString target = local(QStringLiteral("target.bin"));
        // The old content must survive every failure and be replaced only on success.
        writeFile(target, "old file");

        const bool done = DownloadFile(target, address);
        // The prompt messages are shown on failure to explain an unexpected result.
        QVERIFY2(done == ok, qPrintable(prompt->messages.join(QLatin1Char('|'))));
        // CurrentDownload() stays readable after the call and reports the final outcome.
        QCOMPARE(CurrentDownload().Completed, ok);
        QVERIFY(!DownloadRunning());
        if (ok) {
            QCOMPARE(readAll(target), content);
            QVERIFY(prompt->messages.isEmpty());
            // A downloaded file is not marked executable.
            QVERIFY(!QFileInfo(target).isExecutable());
        } else {
            QCOMPARE(readAll(target), QByteArray("old file"));
            QCOMPARE(prompt->messages.size(), 1);
            const QString shown = prompt->messages.first();
            // The message starts with a fixed prefix, then the address with blanks as %20, then a
            // newline; the reason follows after that.
            QVERIFY2(shown.startsWith(QStringLiteral("Feil i nedlasting av: ") +
                                      QString(address).replace(QLatin1Char(' '), "%20") +
                                      QLatin1Char('\n')),
                     qPrintable(shown));
            QVERIFY2(shown.contains(reason, Qt::CaseInsensitive), qPrintable(shown));
            // An error page never becomes the file, not even the partial one.
            QVERIFY(!readAll(target + ".part").contains("Intern feil"));
        }
        // Failed transfers leave their partial file beside the target, while scheme rejections and
        // successes leave none.
        QCOMPARE(QFileInfo::exists(target + ".part"), partialLeft);
        // The blank in the name reached the server as %20, in exactly one GET.
        if (address.contains(QLatin1String("with blank")))
            QCOMPARE(server.requestCount(QStringLiteral("GET /ftp/64/with%20blank.bin")), 1);
    }

    // Checks the exact order of view calls and that the last progress value equals the full size.
    void progressReachesTheView()
    {
        RecordingView view;
        InstallDownloadProgressView(&view);
        QVERIFY(DownloadFile(local(QStringLiteral("a.bin")),
                             server.base() + QStringLiteral("/ftp/64/file.bin")));
        QCOMPARE(view.events,
                 (QStringList {QStringLiteral("start a.bin"),
                               QStringLiteral("length %1").arg(Payload.size()),
                               QStringLiteral("end 1")}));
        QCOMPARE(view.lastReceived, qint64(Payload.size()));
        QCOMPARE(CurrentDownload().TotalBytes, qint64(Payload.size()));

        view.events.clear();
        QVERIFY(DownloadFile(local(QStringLiteral("b.bin")),
                             server.base() + QStringLiteral("/ftp/64/nolength.bin")));
        // Index 1 follows "start"; -1 means no length was announced, while
        // CurrentDownload().TotalBytes reports 0 for the same case.
        QCOMPARE(view.events.at(1), QStringLiteral("length -1"));
        QCOMPARE(CurrentDownload().TotalBytes, qint64(0));
    }

    // The form's window title, labels and progress bar are checked after a completed transfer; the
    // form is hidden again once it ends.
    void downloadWindow()
    {
        THttpDownloadForm form;
        InstallDownloadProgressView(&form);
        QVERIFY(DownloadFile(local(QStringLiteral("w.bin")),
                             server.base() + QStringLiteral("/ftp/64/file.bin")));
        QCOMPARE(form.windowTitle(), QStringLiteral("vendrup 6.07 (1271)"));
        QCOMPARE(form.FileLabel->text(), local(QStringLiteral("w.bin")));
        QCOMPARE(form.PercentLabel->text(), QStringLiteral("100%"));
        QCOMPARE(form.ProgressBar1->value(), form.ProgressBar1->maximum());
        QVERIFY(!form.isVisible());

        // Without a length the bar cannot move and the label stays at 0 %.
        QVERIFY(DownloadFile(local(QStringLiteral("n.bin")),
                             server.base() + QStringLiteral("/ftp/64/nolength.bin")));
        QCOMPARE(form.PercentLabel->text(), QStringLiteral("0%"));
        // A QProgressBar whose maximum is 0 shows a busy indicator instead of a fill.
        QCOMPARE(form.ProgressBar1->maximum(), 0);
    }

    void closePictureStopsTheTransfer()
    {
        THttpDownloadForm form;
        InstallDownloadProgressView(&form);
        const QString target = local(QStringLiteral("s.bin"));
        writeFile(target, "old file");
        // The timer can only fire if DownloadFile processes events while it transfers; it clicks
        // the caption panel's CloseImage button after 300 ms.
        QTimer::singleShot(300, &form, [&form] {
            QVERIFY(form.isVisible());
            QTest::mouseClick(
                    form.CaptionPanel1->findChild<QToolButton *>(QStringLiteral("CloseImage")),
                    Qt::LeftButton);
        });
        // A long stall time-out: only the close picture can end this transfer early.
        HttpTimeouts slow = CurrentHttpTimeouts();
        // The saved limits are put back right after the call, so later tests keep the 700 ms stall
        // limit.
        const HttpTimeouts saved = slow;
        slow.stallMs = 20000;
        SetHttpTimeouts(slow);
        const bool done = DownloadFile(target, server.base() + QStringLiteral("/stall.bin"));
        SetHttpTimeouts(saved);
        QVERIFY(!done);
        QCOMPARE(readAll(target), QByteArray("old file"));
        QVERIFY(!form.isVisible());
        QVERIFY(prompt->messages.value(0).contains(QStringLiteral("Nedlastingen ble avbrutt.")));
    }

    // A second DownloadFile and RepeatLastDownload are both refused while a transfer runs; the
    // refusal is the only message shown.
    void oneTransferAtATime()
    {
        RecordingView view;
        InstallDownloadProgressView(&view);
        bool second = true;
        view.onFirstBlock = [&] {
            second = DownloadFile(local(QStringLiteral("other.bin")),
                                  server.base() + QStringLiteral("/ftp/64/file.bin"));
            QVERIFY(!RepeatLastDownload());
        };
        QVERIFY(DownloadFile(local(QStringLiteral("first.bin")),
                             server.base() + QStringLiteral("/ftp/64/file.bin")));
        QVERIFY(!second);
        QCOMPARE(prompt->messages, QStringList {QStringLiteral("En nedlasting pågår allerede.")});
        // The refused transfer creates no file at all.
        QVERIFY(!QFileInfo::exists(local(QStringLiteral("other.bin"))));
        // Afterwards the same transfer may run again.
        QVERIFY(RepeatLastDownload());
    }

    void cancelKeepsTheOldFile()
    {
        RecordingView view;
        InstallDownloadProgressView(&view);
        const QString target = local(QStringLiteral("c.bin"));
        writeFile(target, "old file");
        // Cancelling at the first block of stall.bin stops it long before the stall limit would.
        view.onFirstBlock = [] { CancelDownload(); };
        QVERIFY(!DownloadFile(target, server.base() + QStringLiteral("/stall.bin")));
        QCOMPARE(readAll(target), QByteArray("old file"));
        QVERIFY(prompt->messages.value(0).contains(QStringLiteral("Nedlastingen ble avbrutt.")));
    }

    void unwritableFolder()
    {
        // The parent folders do not exist, so the file cannot be created.
        const QString target = local(QStringLiteral("no/such/folder/f.bin"));
        QVERIFY(!DownloadFile(target, server.base() + QStringLiteral("/ftp/64/file.bin")));
        QVERIFY(prompt->messages.value(0).contains(QStringLiteral("Kan ikke lage filen")));
    }

    void noServer()
    {
        // With no server set, DownloadServerUrl returns an empty address, and DownloadFile reports
        // a missing server instead of a transfer error.
        QVERIFY(!DownloadFile(local(QStringLiteral("x.bin")),
                              DownloadServerUrl(QStringLiteral("/ftp/textfiles/x.txt"))));
        QCOMPARE(prompt->messages,
                 QStringList {QStringLiteral("Ingen nedlastingsserver er satt opp.")});
    }

    void sameSize_data()
    {
        QTest::addColumn<QString>("address");
        // "@" and "!" are substituted as in download_data.
        QTest::addColumn<int>("localSize"); // -1: no local file
        QTest::addColumn<bool>("same");
        QTest::newRow("missing local file") << "@/ftp/64/same.exe" << -1 << false;
        QTest::newRow("equal") << "@/ftp/64/same.exe" << 500 << true;
        // A bare name is resolved against DownloadBaseUrl, that is server.base() + "/ftp/64/".
        QTest::newRow("bare name in the base") << "same.exe" << 500 << true;
        QTest::newRow("differs") << "@/ftp/64/same.exe" << 501 << false;
        // Failed checks (404, no length, unreachable) all return true, which reads as nothing to
        // fetch.
        QTest::newRow("404 counts as same") << "@/nothere.exe" << 3 << true;
        QTest::newRow("no length counts as same") << "@/ftp/64/nolength.bin" << 3 << true;
        QTest::newRow("unreachable counts as same") << "!/same.exe" << 3 << true;
    }

    void sameSize()
    {
        QFETCH(QString, address);
        QFETCH(int, localSize);
        QFETCH(bool, same);
        // Needed by the bare-name row, which has no address of its own.
        useServer(server.base());
        address.replace(QLatin1Char('@'), server.base()).replace(QLatin1Char('!'), refusedBase);
        const QString path = local(QStringLiteral("same.exe"));
        if (localSize >= 0)
            writeFile(path, QByteArray(localSize, 'x'));
        QCOMPARE(SameSizeAsServerCopy(path, address), same);
        // No row shows a message, even those where the check failed.
        QVERIFY(prompt->messages.isEmpty());
    }

    void updaterProgram()
    {
        const QString updater = DownloadFolder() + QStringLiteral("vendrup.exe");
        const int before = server.requests().size();
        // Even a forced refresh makes no request when no server is set.
        RefreshUpdaterProgram(true); // no server: nothing asked
        QCOMPARE(server.requests().size(), before);
        QVERIFY(!QFileInfo::exists(updater));

        useServer(server.base());
        RefreshUpdaterProgram(false);
        QCOMPARE(readAll(updater), Payload.left(700));
        QVERIFY(!QFileInfo(updater).isExecutable());
        QVERIFY(!QFileInfo::exists(Env::programFolder() + QStringLiteral("vendrup.exe")));

        // Counting GETs alone separates the cheap HEAD size check from a real download.
        const int gets = server.requestCount(QStringLiteral("GET /ftp/64/vendrup.exe"));
        RefreshUpdaterProgram(false); // present, not forced: no request at all
        RefreshUpdaterProgram(true); // forced, same size: HEAD only
        QCOMPARE(server.requestCount(QStringLiteral("GET /ftp/64/vendrup.exe")), gets);
        QVERIFY(prompt->messages.isEmpty());
        QVERIFY(started.isEmpty());
    }

    void updaterWithoutLengthIsNotFetched()
    {
        // The server's copy announces no length: the request counts as failed, silently.
        LocalHttpServer noLength;
        Reply none = body("updater");
        none.length = Reply::Length::None;
        noLength.setReply(QStringLiteral("/ftp/64/vendrup.exe"), none);
        QVERIFY(noLength.start());
        useServer(noLength.base());
        RefreshUpdaterProgram(false);
        QVERIFY(!QFileInfo::exists(DownloadFolder() + QStringLiteral("vendrup.exe")));
        // Only the HEAD request is made; no GET follows.
        QCOMPARE(noLength.requests(), QStringList {QStringLiteral("HEAD /ftp/64/vendrup.exe")});
        QVERIFY(prompt->messages.isEmpty());
    }

    void runDownloaded_data()
    {
        QTest::addColumn<bool>("withServer");
        QTest::addColumn<bool>("installed");
        // same.exe on the server is 500 bytes, so a 500-byte local copy counts as the same size
        // and a missing or 10-byte one does not.
        QTest::addColumn<int>("downloadedSize"); // -1: none in the download folder yet
        QTest::addColumn<bool>("force");
        QTest::addColumn<bool>("fetched");
        QTest::newRow("no server, installed") << false << true << -1 << false << false;
        QTest::newRow("no server, not installed") << false << false << -1 << false << false;
        QTest::newRow("differs: fetched") << true << true << -1 << false << true;
        QTest::newRow("same size: not fetched") << true << true << 500 << false << false;
        QTest::newRow("same size with -f: fetched") << true << true << 500 << true << true;
        QTest::newRow("fetched, not installed") << true << false << 10 << false << true;
    }

    // RunDownloaded fetches the server copy into DownloadFolder when it is missing, differs in
    // size, or "-f" is given; then it starts only the installed program and sets
    // ProgramTerminating, or else shows "Finner ikke programmet …".
    void runDownloaded()
    {
        QFETCH(bool, withServer);
        QFETCH(bool, installed);
        QFETCH(int, downloadedSize);
        QFETCH(bool, force);
        QFETCH(bool, fetched);
        const QString name = QStringLiteral("same.exe");
        if (withServer)
            useServer(server.base());
        if (force)
            ProgramArguments = QStringList {QStringLiteral("x"), QStringLiteral("-f")};
        if (installed) {
            installedName = QStringLiteral("same.exe");
            writeFile(Env::programFolder() + installedName, "installed");
        }
        const QString copy = DownloadFolder() + name;
        if (downloadedSize >= 0)
            writeFile(copy, QByteArray(downloadedSize, 'y'));
        const int gets = server.requestCount(QStringLiteral("GET /ftp/64/same.exe"));

        RunDownloaded(name);

        // The server is shared across rows, so only the change in the GET count is compared.
        QCOMPARE(server.requestCount(QStringLiteral("GET /ftp/64/same.exe")) - gets,
                 fetched ? 1 : 0);
        if (fetched) {
            QCOMPARE(readAll(copy), Payload.left(500));
            QVERIFY(!QFileInfo(copy).isExecutable());
        }
        // A downloaded program is never started; only the installed one is.
        for (const QString &s : std::as_const(started))
            QVERIFY(!s.startsWith(DownloadFolder()));
        if (installed) {
            QCOMPARE(started, QStringList {Env::programFolder() + name});
            QVERIFY(ProgramTerminating);
        } else {
            QVERIFY(started.isEmpty());
            QCOMPARE(prompt->messages.last(), QStringLiteral("Finner ikke programmet same.exe."));
            QVERIFY(!ProgramTerminating);
        }
    }

    void runDownloadedHeadFails()
    {
        useServer(refusedBase);
        RunDownloaded(QStringLiteral("same.exe"));
        // The message names the server address, " til ", and the local destination.
        QVERIFY(prompt->messages.value(0).startsWith(
                QStringLiteral("Feil i nedlasting av: ") + refusedBase +
                QStringLiteral("/ftp/64/same.exe til ") + DownloadFolder() +
                QStringLiteral("same.exe")));
        QVERIFY(started.isEmpty());
    }

    void updateHooks()
    {
        // The hooks are cleared again at the end with SetProgramUpdateHooks(nullptr, nullptr).
        InstallProgramUpdateHooks();
        // Without a server the check asks nothing and requests nothing.
        const int before = server.requests().size();
        QVERIFY(!ProgramDiffersFromServerCopy());
        CheckForProgramUpdate();
        QVERIFY(prompt->questions.isEmpty());
        QCOMPARE(server.requests().size(), before);

        // The server's copy of the running program has another size: "Ja" downloads it.
        LocalHttpServer own;
        // The running program's file name is served under /ftp/64/ with an 11-byte body, a size
        // that differs from the running file.
        own.setReply(QStringLiteral("/ftp/64/") + Env::programFileName(), body("new program"));
        QVERIFY(own.start());
        useServer(own.base());
        QVERIFY(ProgramDiffersFromServerCopy());
        // One scripted "yes" for the single question asked.
        prompt->yesNoAnswers = {true};
        CheckForProgramUpdate();
        QCOMPARE(prompt->questions,
                 QStringList {QStringLiteral(
                         "Ny oppdatering av Brevandolin er tilgjengelig, vil du oppdatere nå?")});
        const QString copy = DownloadFolder() + Env::programFileName();
        QCOMPARE(readAll(copy), QByteArray("new program"));
        QVERIFY(!QFileInfo(copy).isExecutable());
        // The copy is only downloaded and reported; nothing is started, and the program keeps
        // running.
        QCOMPARE(prompt->messages,
                 QStringList {QStringLiteral("Den nye programfilen er lastet ned til %1. Den er "
                                             "ikke kontrollert, og programmet starter den ikke.")
                                      .arg(copy)});
        QVERIFY(started.isEmpty());
        QVERIFY(!ProgramTerminating);
        SetProgramUpdateHooks(nullptr, nullptr);
    }
};

QTEST_MAIN(TestHttpDownload)
#include "tst_httpdownload.moc"
