/*
 * Tests how web document addresses map to local files and back, and when documents are fetched.
 * One LocalHttpServer is started once for the whole run; it serves four fixed bodies and logs
 * every request, so fetches are measured by how much the GET count changes. Each test gets a fresh
 * TempSettings, whose root() holds all expected local paths, and a fresh ScriptedPrompt that
 * collects the messages shown. init writes two web-prefix/local-folder pairs plus DOC_URL and
 * DOC_LOCAL into these settings, and cleanup discards them in reverse order. Data rows write "@"
 * for the server base and "~" for the settings root, and the test functions substitute them.
 */
#include "LocalHttpServer.h"
#include "ScriptedPrompt.h"
#include "TempSettings.h"

#include "core/SettingsStore.h"
#include "core/WebDocuments.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

class TestWebDocument : public QObject
{
    Q_OBJECT
private:
    // Lives for the whole class, so its request log keeps growing across tests; most checks
    // compare counts before and after a call.
    LocalHttpServer server;
    std::unique_ptr<TempSettings> settings;
    std::unique_ptr<ScriptedPrompt> prompt;

    QString root() const { return settings->root(); }
    QString web(const QString &path) const { return server.base() + path; }
    // Counts only log entries exactly equal to "GET <path>", summed over every test run so far.
    int gets(const QString &path) const { return server.requestCount("GET " + path); }
    // Counts every logged request that starts with "GET ", whatever the path, e.g. entries "GET
    // /a" and "GET /b" give 2.
    int totalGets() const
    {
        int n = 0;
        for (const QString &r : server.requests())
            n += r.startsWith(QLatin1String("GET ")) ? 1 : 0;
        return n;
    }
    // A file that cannot be opened yields an empty array, so a missing file never matches an
    // expected body.
    static QByteArray contents(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private Q_SLOTS:
    void initTestCase()
    {
        // One Reply is reused and only its body changes, so /web/n.txt and /web/sub/m.txt both
        // answer "web n"; /web/none.txt gets no reply and serves as the failing fetch.
        LocalHttpServer::Reply r;
        r.body = "docs a";
        server.setReply(QStringLiteral("/docs/a.txt"), r);
        r.body = "pics f";
        server.setReply(QStringLiteral("/pics/sub/f.txt"), r);
        r.body = "web n";
        server.setReply(QStringLiteral("/web/n.txt"), r);
        server.setReply(QStringLiteral("/web/sub/m.txt"), r);
        QVERIFY(server.start());
    }

    void init()
    {
        settings = std::make_unique<TempSettings>();
        prompt = std::make_unique<ScriptedPrompt>();
        // Key suffix _1 pairs /docs/ with root/p1/, suffix _2 pairs /pics/ with root/p2/; DOC_URL
        // and DOC_LOCAL give the web and local folders used when no pair matches.
        RegWriteString(QStringLiteral("DOC_URL_TRANSELATE_0_1"), web("/docs/"));
        RegWriteString(QStringLiteral("DOC_URL_TRANSELATE_1_1"), root() + "/p1/");
        RegWriteString(QStringLiteral("DOC_URL_TRANSELATE_0_2"), web("/pics/"));
        RegWriteString(QStringLiteral("DOC_URL_TRANSELATE_1_2"), root() + "/p2/");
        RegWriteString(QStringLiteral("DOC_URL"), web("/web/"));
        RegWriteString(QStringLiteral("DOC_LOCAL"), root() + "/local/");
    }

    void cleanup()
    {
        prompt.reset();
        settings.reset();
    }

    void localFolderForUrl_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("folder");
        // The rows show matching against the whole prefix, with or without its trailing slash:
        // "@/pics" still gives /p2/, while the deeper "@/pics/sub/" gives no folder.
        QTest::newRow("exact") << "@/pics/"
                               << "/p2/";
        QTest::newRow("without trailing slash") << "@/pics"
                                                << "/p2/";
        QTest::newRow("deeper address") << "@/pics/sub/"
                                        << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void localFolderForUrl()
    {
        QFETCH(QString, address);
        QFETCH(QString, folder);
        // E.g. "@/pics" becomes base()+"/pics"; an empty folder column expects a null QString.
        address.replace(QLatin1Char('@'), server.base());
        QCOMPARE(LocalFolderForUrl(address), folder.isEmpty() ? QString() : root() + folder);
    }

    void urlToLocalDocument_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("local"); // empty: no path
        QTest::addColumn<bool>("fetched");
        QTest::addColumn<QString>("message");
        // Sub-folders after the prefix are kept under the pair's folder. The prefix must start the
        // address, and names that are empty, ".", or climb out with ".." are refused with a
        // message and no fetch.
        QTest::newRow("pair 2, keeps /") << "@/pics/sub/f.txt"
                                         << "/p2/sub/f.txt" << true << "";
        QTest::newRow("prefix not at the start") << "http://other.example/?u=@/pics/sub/f.txt"
                                                 << "" << false << "";
        QTest::newRow("dot-dot") << "@/pics/../../etc/passwd"
                                 << "" << false << "utenfor mappen";
        QTest::newRow("empty name") << "@/pics/sub/"
                                    << "" << false << "utenfor mappen";
        QTest::newRow("dot name") << "@/pics/."
                                  << "" << false << "utenfor mappen";
    }

    void urlToLocalDocument()
    {
        QFETCH(QString, address);
        QFETCH(QString, local);
        QFETCH(bool, fetched);
        QFETCH(QString, message);
        address.replace(QLatin1Char('@'), server.base());
        const int before = totalGets();
        // force is false, but the file does not yet exist in the fresh root, so the accepted row
        // still fetches once.
        const QString path = UrlToLocalDocument(address, false);
        QCOMPARE(path, local.isEmpty() ? QString() : root() + local);
        QCOMPARE(totalGets() - before, fetched ? 1 : 0);
        // Only the pair-2 row fetches, so the body must be the one served for /pics/sub/f.txt.
        if (fetched)
            QCOMPARE(contents(path), QByteArray("pics f"));
        if (message.isEmpty())
            QVERIFY(prompt->messages.isEmpty());
        else
            QVERIFY(prompt->messages.value(0).startsWith(QStringLiteral("Dokumentadressen ") +
                                                         address +
                                                         QStringLiteral(" peker utenfor mappen ")));
    }

    void urlToLocalDocumentFetchesOnlyMissingOrForced()
    {
        const QString address = web("/docs/a.txt");
        // Pre-creates root/p1/a.txt with other content, so an unforced call must return the
        // existing path without any request.
        QDir().mkpath(root() + "/p1");
        QFile f(root() + "/p1/a.txt");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("here");
        f.close();
        QCOMPARE(UrlToLocalDocument(address, false), root() + "/p1/a.txt");
        // An absolute count of 0 holds only because slots run in declaration order and
        // documentLocalPath, which also fetches /docs/a.txt, comes later.
        QCOMPARE(gets("/docs/a.txt"), 0);
        // Forcing fetches even though the file exists and replaces its content with the server's
        // body.
        UrlToLocalDocument(address, true);
        QCOMPARE(gets("/docs/a.txt"), 1);
        QCOMPARE(contents(root() + "/p1/a.txt"), QByteArray("docs a"));
    }

    void documentLocalPath_data()
    {
        QTest::addColumn<QString>("doc");
        QTest::addColumn<bool>("active");
        QTest::addColumn<bool>("noDownload");
        QTest::addColumn<QString>("local");
        QTest::addColumn<QString>("fetchedPath"); // empty: nothing fetched
        // Bare names resolve under DOC_LOCAL and fetch from DOC_URL only when DOC_URL_ACTIVE is
        // set and noDownload is false. An address with no pair lands directly in DOC_LOCAL,
        // dropping sub/. An address with a pair fetches even when inactive. ".." names and
        // addresses ending in "/" give no path.
        QTest::newRow("bare name, inactive") << "n.txt" << false << false << "/local/n.txt"
                                             << "";
        QTest::newRow("bare name, active") << "n.txt" << true << false << "/local/n.txt"
                                           << "/web/n.txt";
        QTest::newRow("bare name, no download") << "n.txt" << true << true << "/local/n.txt"
                                                << "";
        QTest::newRow("name in a sub-folder") << "sub/m.txt" << true << false << "/local/sub/m.txt"
                                              << "/web/sub/m.txt";
        QTest::newRow("address without pair, active")
                << "@/web/sub/m.txt" << true << false << "/local/m.txt"
                << "/web/sub/m.txt";
        QTest::newRow("pair, fetched without active")
                << "@/docs/a.txt" << false << false << "/p1/a.txt"
                << "/docs/a.txt";
        QTest::newRow("dot-dot name") << "../n.txt" << true << false << ""
                                      << "";
        QTest::newRow("address ending in /") << "@/web/" << true << false << ""
                                             << "";
    }

    void documentLocalPath()
    {
        QFETCH(QString, doc);
        QFETCH(bool, active);
        QFETCH(bool, noDownload);
        QFETCH(QString, local);
        QFETCH(QString, fetchedPath);
        doc.replace(QLatin1Char('@'), server.base());
        // Written per row; init's fresh settings keep it from carrying over to the next row.
        RegWriteBool(QStringLiteral("DOC_URL_ACTIVE"), active);
        const int before = totalGets();
        QCOMPARE(DocumentLocalPath(doc, noDownload), local.isEmpty() ? QString() : root() + local);
        QCOMPARE(totalGets() - before, fetchedPath.isEmpty() ? 0 : 1);
        if (!fetchedPath.isEmpty()) {
            // The last logged request must be the expected one, which shows which URL the fetch
            // used.
            QCOMPARE(server.requests().last(), QStringLiteral("GET ") + fetchedPath);
            QVERIFY(QFileInfo::exists(root() + local));
        }
        // A message is expected exactly in the rows that return no path.
        QCOMPARE(prompt->messages.isEmpty(), !local.isEmpty());
    }

    void documentWebUrl_data()
    {
        QTest::addColumn<QString>("path"); // "~" stands for the test's folder
        QTest::addColumn<QString>("docLocal"); // "-" keeps the one of init()
        QTest::addColumn<QString>("address"); // empty: the web-folder message
        QTest::addColumn<bool>("fetched");
        // A file in a pair folder maps back to its prefix, and one under DOC_LOCAL maps to
        // DOC_URL. A file outside DOC_LOCAL, with DOC_LOCAL empty, or escaping it with "..", gives
        // an empty address. Rows that give an address also download the file unless noDownload
        // holds.
        QTest::newRow("pair folder") << "~/p2/sub/f.txt"
                                     << "-"
                                     << "@/pics/sub/f.txt" << true;
        QTest::newRow("inside DOC_LOCAL") << "~/local/n.txt"
                                          << "-"
                                          << "@/web/n.txt" << true;
        QTest::newRow("outside DOC_LOCAL") << "~/elsewhere/n.txt"
                                           << "-"
                                           << "" << false;
        QTest::newRow("empty DOC_LOCAL") << "~/local/n.txt"
                                         << ""
                                         << "" << false;
        QTest::newRow("dot-dot out of DOC_LOCAL") << "~/local/../n.txt"
                                                  << "-"
                                                  << "" << false;
        QTest::newRow("bare name") << "n.txt"
                                   << "-"
                                   << "@/web/n.txt" << false;
    }

    void documentWebUrl()
    {
        QFETCH(QString, path);
        QFETCH(QString, docLocal);
        QFETCH(QString, address);
        QFETCH(bool, fetched);
        path.replace(QLatin1Char('~'), root());
        address.replace(QLatin1Char('@'), server.base());
        // "-" keeps init's DOC_LOCAL; any other value, including empty, overwrites it, and the
        // empty case picks the message that names no folder.
        if (docLocal != QLatin1String("-"))
            RegWriteString(QStringLiteral("DOC_LOCAL"), docLocal);
        // Set on every row, so a missing fetch can only come from noDownload or a refused path.
        RegWriteBool(QStringLiteral("DOC_URL_ACTIVE"), true);
        // The bare name would land in the working folder: only the address is asked for.
        const bool noDownload = !path.contains(QLatin1Char('/'));
        const int before = totalGets();
        QCOMPARE(DocumentWebUrl(path, noDownload), address);
        QCOMPARE(totalGets() - before, fetched ? 1 : 0);
        if (fetched)
            QVERIFY(QFileInfo::exists(path));
        // The message names the setting to change, also when none is chosen.
        if (address.isEmpty() && docLocal.isEmpty())
            QCOMPARE(prompt->messages,
                     QStringList {QStringLiteral("Oppsettet av WEB-mappe er feil, filen %1 ligger "
                                                 "utenfor den lokale dokumentmappen, som ikke er "
                                                 "valgt. Velg «Lokal dokumentmappe» under "
                                                 "Dokumenter → Oppsett → WEB-MAPPER.")
                                          .arg(path)});
        else if (address.isEmpty())
            QCOMPARE(prompt->messages,
                     QStringList {QStringLiteral("Oppsettet av WEB-mappe er feil, filen %1 ligger "
                                                 "utenfor %2. Velg en annen «Lokal "
                                                 "dokumentmappe» under Dokumenter → Oppsett → "
                                                 "WEB-MAPPER.")
                                          .arg(path, RegReadString(QStringLiteral("DOC_LOCAL")))});
        else
            QVERIFY(prompt->messages.isEmpty());
    }

    void downloaddocumentMakesTheFolder()
    {
        // None of deep/er/still exists yet; the 0 result and the file's body show the download
        // creates the folders.
        const QString target = root() + "/deep/er/still/n.txt";
        QCOMPARE(downloaddocument(web("/web/n.txt"), target), 0);
        QCOMPARE(contents(target), QByteArray("web n"));
        // A failed fetch is reported by the download itself; the old file stays.
        QCOMPARE(downloaddocument(web("/web/none.txt"), target), 0);
        QCOMPARE(contents(target), QByteArray("web n"));
        // Only the first message is checked; it comes from the failed second call, since the first
        // succeeded silently.
        QVERIFY(prompt->messages.value(0).startsWith(QStringLiteral("Feil i nedlasting av: ")));
    }
};

QTEST_MAIN(TestWebDocument)
#include "tst_webdocument.moc"
