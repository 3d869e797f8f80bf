/*
 * Tests the receipt printer path through RunPrintJob with UseSmallPrinter on. A device name gets
 * raster bytes written to it; here the device is a raw pseudo-terminal that records what arrives.
 * A raw CUPS queue gets the same bytes through lp, for which a script is put first on PATH. A
 * driver queue gets an ordinary job in the fake spooler. The bytes are turned back into pictures
 * with ReceiptPrinter::decodeEscPos and compared dot by dot with the engine's own rendering. init
 * saves PATH and cleanup restores it.
 */
#include "PrintTestSupport.h"
#include "ScriptedPrompt.h"

#include "core/SettingsStore.h"
#include "printing/PrintEngine.h"
#include "printing/ReceiptPrinter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <atomic>
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

// The receipt printer without a driver: the pages as ESC/POS raster bytes to a device file or
// a raw CUPS queue; a queue with a driver prints as any job.

namespace {

// Pages drawn by receiptLayout; reset to 1 in init.
int g_pages = 1;

// Draws the same receipt on each page, starting each time at 0,0. Its rule from 0 mm gives the
// left-edge check a dark dot at dot 0.
void receiptLayout()
{
    PrintSetFont(QStringLiteral("Arial"), 10);
    for (int page = 0; page < g_pages; ++page) {
        if (page > 0)
            PrintNewPage();
        PrintSetX(0);
        PrintSetY(0);
        PrintTextCentred(QStringLiteral("KVITTERING"));
        PrintLinesDown(1);
        PrintTextAt(5, QStringLiteral("Kaffe"));
        PrintTextAtRightMargin(5, QStringLiteral("25,00"));
        PrintLinesDown(1);
        PrintLineSegment(0, 0, 60, 0);
        PrintLinesDown(1);
        PrintTextCentred(QStringLiteral("BETALT KONTANT"));
    }
}

// A pseudo-terminal set raw, whose other end keeps every byte written to it.
class RecordingPty
{
public:
    RecordingPty()
    {
        char name[256] = {};
        // If openpty fails, the name stays empty and no reader starts; the test checks the name.
        if (openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
            return;
        termios raw;
        tcgetattr(m_slave, &raw);
        // Raw mode keeps the terminal from altering bytes on their way to the master, such as
        // turning newline into carriage return plus newline.
        cfmakeraw(&raw);
        tcsetattr(m_slave, TCSANOW, &raw);
        m_name = QString::fromLocal8Bit(name);
        // Polls every 100 ms. It stops only after a poll with nothing to read once m_stop is set,
        // so bytes already written are drained before finish returns.
        m_reader = std::thread([this] {
            char buffer[4096];
            for (;;) {
                pollfd p {m_master, POLLIN, 0};
                const int ready = poll(&p, 1, 100);
                if (ready > 0 && (p.revents & POLLIN)) {
                    const ssize_t n = read(m_master, buffer, sizeof buffer);
                    if (n > 0)
                        m_bytes.append(buffer, int(n));
                    continue;
                }
                if (m_stop)
                    break;
            }
        });
    }
    ~RecordingPty()
    {
        // Joins the reader before the descriptors are closed. A second finish finds the thread not
        // joinable and only returns the bytes.
        finish();
        if (m_slave >= 0)
            close(m_slave);
        if (m_master >= 0)
            close(m_master);
    }
    QString name() const { return m_name; }
    QByteArray finish()
    {
        m_stop = true;
        if (m_reader.joinable())
            m_reader.join();
        // m_bytes is written only by the reader and is read here only after the join.
        return m_bytes;
    }

private:
    int m_master = -1;
    int m_slave = -1;
    QString m_name;
    QByteArray m_bytes;
    std::atomic<bool> m_stop {false};
    std::thread m_reader;
};

// The engine's own rendering of the receipt, black where the picture is dark, cut off below
// its lowest black dot.
QList<QImage> expectedPages()
{
    QList<QImage> pages;
    // Each page is thresholded at gray 128 and cut to lowest + 1 rows. A page with no dark dot
    // keeps lowest at -1 and gets height 0.
    for (const QImage &page : PrintEngine::renderPages(PrintEngine::runOnReceiptRaster())) {
        QImage bw(page.size(), QImage::Format_RGB32);
        int lowest = -1;
        for (int y = 0; y < page.height(); ++y) {
            for (int x = 0; x < page.width(); ++x) {
                const bool dark = qGray(page.pixel(x, y)) < 128;
                bw.setPixel(x, y, dark ? qRgb(0, 0, 0) : qRgb(255, 255, 255));
                if (dark)
                    lowest = y;
            }
        }
        pages << bw.copy(0, 0, bw.width(), lowest + 1);
    }
    return pages;
}

// True when the sizes match and every dot falls on the same side of gray 128 in both pictures.
bool samePicture(const QImage &decoded, const QImage &expected)
{
    if (decoded.size() != expected.size())
        return false;
    for (int y = 0; y < decoded.height(); ++y) {
        for (int x = 0; x < decoded.width(); ++x) {
            if ((qGray(decoded.pixel(x, y)) < 128) != (qGray(expected.pixel(x, y)) < 128))
                return false;
        }
    }
    return true;
}

void printReceipt()
{
    PrintLayoutProc = receiptLayout;
    PrintTitle = QStringLiteral("KVITTERING");
    // Switched on only around the job and reset afterwards, so the global does not carry into
    // later prints.
    UseSmallPrinter = true;
    RunPrintJob();
    UseSmallPrinter = false;
}

} // namespace

class TestReceiptPrinter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void deviceGetsEscPos_data();
    void deviceGetsEscPos();
    void notADevice_data();
    void notADevice();
    void rawQueueThroughLp_data();
    void rawQueueThroughLp();
    void driverQueueThroughSpooler();
    void setupChoices();

private:
    std::unique_ptr<PrintTestSettings> m_settings;
    std::unique_ptr<FakeSpooler> m_spooler;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    // PATH at init. rawQueueThroughLp changes it, and cleanup restores it even when a check fails
    // midway.
    QByteArray m_path;
};

void TestReceiptPrinter::init()
{
    m_settings = std::make_unique<PrintTestSettings>();
    m_spooler = std::make_unique<FakeSpooler>();
    m_prompt = std::make_unique<ScriptedPrompt>();
    m_path = qgetenv("PATH");
    g_pages = 1;
}

void TestReceiptPrinter::cleanup()
{
    qputenv("PATH", m_path);
    m_prompt.reset();
    m_spooler.reset();
    m_settings.reset();
}

void TestReceiptPrinter::deviceGetsEscPos_data()
{
    QTest::addColumn<int>("pages");
    QTest::addColumn<bool>("formFeed");
    QTest::newRow("one page on a roll") << 1 << false;
    QTest::newRow("two pages on a roll") << 2 << false;
    QTest::newRow("two cut sheets") << 2 << true;
}

void TestReceiptPrinter::deviceGetsEscPos()
{
    QFETCH(int, pages);
    QFETCH(bool, formFeed);
    g_pages = pages;
    m_settings->write(QStringLiteral("SmallPrinterFormFeed"), formFeed ? "1" : "0");
    RecordingPty pty;
    QVERIFY(!pty.name().isEmpty());
    // The pseudo-terminal's path serves as the printer name, so the bytes go to the device and not
    // to the spooler.
    m_settings->write(QStringLiteral("SmallPrinterName"), pty.name());
    printReceipt();
    // Stops and joins the reader first, so every byte written is in hand before the checks.
    const QByteArray bytes = pty.finish();
    QVERIFY2(PrintEngine::lastJobResult().ok(), qPrintable(PrintEngine::lastJobResult().message()));
    QVERIFY(m_spooler->jobs.isEmpty());

    const QByteArray cut("\x1d\x56\x42\x00", 4);
    QVERIFY(bytes.startsWith(QByteArray("\x1b\x40", 2)));
    QCOMPARE(bytes.mid(2, 4), QByteArray("\x1d\x76\x30\x00", 4));
    // Bytes 6 and 7 are read as the low and high byte.
    QCOMPARE(uchar(bytes.at(6)) | (uchar(bytes.at(7)) << 8), 72); // 576 dots a row
    QVERIFY(bytes.endsWith(cut));
    // On a roll only the final cut is sent; with form feed each page gets one, so 2 pages give 2.
    QCOMPARE(int(bytes.count(cut)), formFeed ? pages : 1);

    const QList<QImage> expected = expectedPages();
    QCOMPARE(int(expected.size()), pages);
    QImage roll;
    if (formFeed) {
        const QList<QImage> decoded = ReceiptPrinter::decodeEscPos(bytes);
        QCOMPARE(int(decoded.size()), pages);
        for (int i = 0; i < pages; ++i)
            QVERIFY2(samePicture(decoded.at(i), expected.at(i)), qPrintable(QString::number(i)));
    } else {
        // On a roll the pages follow one another, each ending below its lowest drawing.
        const QList<QImage> decoded = ReceiptPrinter::decodeEscPos(bytes);
        QCOMPARE(int(decoded.size()), 1);
        // Each page's top is the sum of the heights above it, and the total must match exactly, so
        // no gap lies between pages.
        int top = 0;
        for (const QImage &page : expected) {
            QVERIFY(samePicture(decoded.first().copy(0, top, page.width(), page.height()), page));
            top += page.height();
        }
        QCOMPARE(decoded.first().height(), top);
    }
    // The drawing starts at the edge the printer reaches: the rule from 0 mm is black at dot 0.
    const QImage first = ReceiptPrinter::decodeEscPos(bytes).first();
    // The decoded picture spans the printer's full width.
    QCOMPARE(first.width(), ReceiptPrinter::WidthDots);
    bool edge = false;
    for (int y = 0; y < first.height() && !edge; ++y)
        edge = qGray(first.pixel(0, y)) < 128;
    QVERIFY(edge);
}

// A plain file, a folder and a missing path are all refused with the same message.
void TestReceiptPrinter::notADevice_data()
{
    QTest::addColumn<QString>("kind");
    QTest::newRow("a plain file") << "file";
    QTest::newRow("a folder") << "folder";
    QTest::newRow("a missing path") << "missing";
}

void TestReceiptPrinter::notADevice()
{
    QFETCH(QString, kind);
    QTemporaryDir dir;
    QString name = dir.filePath(QStringLiteral("bong"));
    if (kind == QLatin1String("file")) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("uendret");
    } else if (kind == QLatin1String("folder")) {
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("bong")));
    }
    m_settings->write(QStringLiteral("SmallPrinterName"), name);
    printReceipt();
    const Result r = PrintEngine::lastJobResult();
    QVERIFY(!r.ok());
    QCOMPARE(r.message(),
             QStringLiteral("Utskriften ble ikke skrevet ut: Kvitteringsskriveren ") + name +
                     QStringLiteral(" er ikke en skriverenhet."));
    // A plain file must keep its content, and a missing path must not be created.
    if (kind == QLatin1String("file")) {
        QFile file(name);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), QByteArray("uendret"));
    } else if (kind == QLatin1String("missing")) {
        QVERIFY(!QFile::exists(name));
    }
    QVERIFY(m_spooler->jobs.isEmpty());
}

void TestReceiptPrinter::rawQueueThroughLp_data()
{
    QTest::addColumn<QString>("lp");
    QTest::addColumn<QString>("failure");
    QTest::newRow("lp takes the job") << "ok" << QString();
    QTest::newRow("lp fails") << "fail"
                              << "lp meldte en feil: lp: The printer or class does not exist.";
    QTest::newRow("lp missing") << "missing"
                                << "Programmet lp finnes ikke (pakken cups-client må installeres).";
}

void TestReceiptPrinter::rawQueueThroughLp()
{
    QFETCH(QString, lp);
    QFETCH(QString, failure);
    QTemporaryDir dir;
    // The script writes its arguments one per line to args and its standard input to data, both
    // beside itself. In the fail case it then writes an error to stderr and exits with 1; that
    // text must appear in the message.
    if (lp != QLatin1String("missing")) {
        QFile script(dir.filePath(QStringLiteral("lp")));
        QVERIFY(script.open(QIODevice::WriteOnly));
        script.write("#!/bin/sh\n"
                     "d=$(dirname \"$0\")\n"
                     "printf '%s\\n' \"$@\" > \"$d/args\"\n"
                     "cat > \"$d/data\"\n");
        if (lp == QLatin1String("fail"))
            script.write("echo 'lp: The printer or class does not exist.' >&2\nexit 1\n");
        script.close();
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    // Without lp anywhere on the path in the last case.
    qputenv("PATH",
            lp == QLatin1String("missing") ? dir.path().toLocal8Bit()
                                           : dir.path().toLocal8Bit() + ':' + m_path);
    // Bong is a raw queue and Kontor is not; the raw one must not reach the spooler.
    m_spooler->knownPrinters = {QStringLiteral("Kontor"), QStringLiteral("Bong")};
    m_spooler->rawQueues = {QStringLiteral("Bong")};
    m_settings->write(QStringLiteral("SmallPrinterName"), QStringLiteral("Bong"));
    printReceipt();
    // Restored at once, before any check can end the test.
    qputenv("PATH", m_path);
    QVERIFY(m_spooler->jobs.isEmpty());
    const Result r = PrintEngine::lastJobResult();
    if (!failure.isEmpty()) {
        QVERIFY(!r.ok());
        QCOMPARE(r.message(), QStringLiteral("Utskriften ble ikke skrevet ut: ") + failure);
        return;
    }
    QVERIFY2(r.ok(), qPrintable(r.message()));
    QFile args(dir.filePath(QStringLiteral("args")));
    QVERIFY(args.open(QIODevice::ReadOnly));
    // lp is called as -d Bong -o raw, one argument per line as the script writes them.
    QCOMPARE(QString::fromUtf8(args.readAll()), QStringLiteral("-d\nBong\n-o\nraw\n"));
    QFile data(dir.filePath(QStringLiteral("data")));
    QVERIFY(data.open(QIODevice::ReadOnly));
    const QByteArray bytes = data.readAll();
    QVERIFY(bytes.startsWith(QByteArray("\x1b\x40\x1d\x76\x30\x00", 6)));
    QVERIFY(bytes.endsWith(QByteArray("\x1d\x56\x42\x00", 4)));
}

void TestReceiptPrinter::driverQueueThroughSpooler()
{
    // A queue outside rawQueues goes to the spooler as an ordinary job.
    m_spooler->knownPrinters = {QStringLiteral("Kasse")};
    m_settings->write(QStringLiteral("SmallPrinterName"), QStringLiteral("Kasse"));
    printReceipt();
    QVERIFY(PrintEngine::lastJobResult().ok());
    QCOMPARE(m_spooler->jobs.size(), 1);
    QCOMPARE(m_spooler->jobs.first().printer, QStringLiteral("Kasse"));
    QVERIFY(m_spooler->jobs.first().pages.texts().contains(QStringLiteral("KVITTERING")));
}

void TestReceiptPrinter::setupChoices()
{
    m_spooler->knownPrinters = {QStringLiteral("Kontor"), QStringLiteral("Bong")};
    // The known printers come first, in order; each further choice must be a /dev/usb/lp device
    // path. With no such devices the loop checks nothing.
    const QStringList choices = ReceiptPrinter::printerChoices();
    QCOMPARE(choices.mid(0, 2), m_spooler->knownPrinters);
    for (const QString &device : choices.mid(2))
        QVERIFY(device.startsWith(QStringLiteral("/dev/usb/lp")));
}

QTEST_MAIN(TestReceiptPrinter)
#include "tst_receiptprinter.moc"
