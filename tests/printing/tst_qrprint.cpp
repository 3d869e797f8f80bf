/*
 * Tests QR code printing: option parsing, the placement of codes on the recording paper run, and
 * the QR window's print and save buttons. It also covers the texts the window refuses and saved
 * PNGs, which are read back with the external zbarimg tool. init installs fresh settings, a fake
 * spooler, a scripted prompt and a print dialog hook. Print commands therefore reach the spooler,
 * and messages are collected rather than shown. cleanup deletes the global window and removes the
 * hook. codesMM turns recorded barcode operations into millimetre boxes for the position checks.
 */
#include "NextModal.h"
#include "PrintTestSupport.h"
#include "ScriptedPrompt.h"

#include "core/SettingsStore.h"
#include "printing/QrPrint.h"
#include "printing/ui/QrPrint.h"

#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// Holds the Norwegian letters in both cases, to check that non-ASCII text survives printing and
// PNG encoding.
const QString Norwegian = QStringLiteral("Blåbærsyltetøy på Ærø og Øyer: ÆØÅ æøå");

// Returns the text zbarimg reads from the PNG. It returns an empty string and sets *error when the
// tool is not on the path or runs longer than 30 s.
QString decodeWithZbar(const QString &pngPath, QString *error)
{
    const QString zbar = QStandardPaths::findExecutable(QStringLiteral("zbarimg"));
    if (zbar.isEmpty()) {
        *error = QStringLiteral("zbarimg is missing (scripts/deps.sh installs zbar-tools)");
        return QString();
    }
    QProcess p;
    p.start(zbar, {QStringLiteral("--raw"), QStringLiteral("-q"), pngPath});
    if (!p.waitForFinished(30000)) {
        *error = QStringLiteral("zbarimg did not finish");
        return QString();
    }
    QString text = QString::fromUtf8(p.readAllStandardOutput());
    // One trailing newline is removed so the result can be compared directly with the encoded
    // text.
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text;
}

bool g_dialogAccepts = true;
int g_dialogCalls = 0;
// Installed as the print dialog hook: it counts calls and answers with g_dialogAccepts, so tests
// can check whether the dialog was asked without a window opening.
bool fakeDialog(QPrinter &)
{
    ++g_dialogCalls;
    return g_dialogAccepts;
}

} // namespace

class TestQRPrint : public QObject
{
    Q_OBJECT
private:
    std::unique_ptr<PrintTestSettings> m_settings;
    std::unique_ptr<FakeSpooler> m_spooler;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    // A member of the test object, so the same folder serves every test. refusedTexts expects it
    // empty, and Qt Test runs slots in declaration order, so that test runs before
    // savedPngReadsBack writes into it.
    QTemporaryDir m_dir;

    // Boxes of the barcodes on one page, in millimetres, in recording order.
    static QList<QRectF> codesMM(const PrintRecording &rec, int page)
    {
        QList<QRectF> boxes;
        for (const PrintOp &op : rec.opsOf(PrintOpKind::Barcode, page))
            boxes << QRectF(mmLeft(rec, op), mmTop(rec, op), mmWidth(rec, op), mmHeight(rec, op));
        return boxes;
    }

private Q_SLOTS:
    void init()
    {
        m_settings = std::make_unique<PrintTestSettings>();
        m_spooler = std::make_unique<FakeSpooler>();
        m_prompt = std::make_unique<ScriptedPrompt>();
        g_dialogAccepts = true;
        g_dialogCalls = 0;
        PrintEngine::setPrintDialogHook(fakeDialog);
        // Gives layouts run without the window a text to encode.
        QRPrintText = QStringLiteral("https://fjordvik.no/dok?id=12");
    }

    void cleanup()
    {
        delete QRprintForm;
        QRprintForm = nullptr;
        PrintEngine::setPrintDialogHook(nullptr);
        m_prompt.reset();
        m_spooler.reset();
        m_settings.reset();
    }

    // The rows pin the limits. Size 7 becomes 25 while 8 is kept, and distance 3 becomes 10 while
    // 4 is kept. Count 0 becomes 1. Letters, negatives and empty fields fall back to 25, 1 and 10.
    void options_data()
    {
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("count");
        QTest::addColumn<QString>("distance");
        QTest::addColumn<int>("wantSize");
        QTest::addColumn<int>("wantCount");
        QTest::addColumn<int>("wantDistance");
        QTest::newRow("as typed") << "30"
                                  << "3"
                                  << "10" << 30 << 3 << 10;
        QTest::newRow("size 7 is 25") << "7"
                                      << "1"
                                      << "10" << 25 << 1 << 10;
        QTest::newRow("size 8 stays") << "8"
                                      << "1"
                                      << "4" << 8 << 1 << 4;
        QTest::newRow("distance 3 is 10") << "30"
                                          << "1"
                                          << "3" << 30 << 1 << 10;
        QTest::newRow("letters") << "x"
                                 << "x"
                                 << "y" << 25 << 1 << 10;
        QTest::newRow("count 0 is one") << "30"
                                        << "0"
                                        << "10" << 30 << 1 << 10;
        QTest::newRow("negatives") << "-30"
                                   << "-2"
                                   << "-10" << 25 << 1 << 10;
        QTest::newRow("empty") << ""
                               << ""
                               << "" << 25 << 1 << 10;
    }

    void options()
    {
        QFETCH(QString, size);
        QFETCH(QString, count);
        QFETCH(QString, distance);
        const QRPrintOptions o = ReadQRPrintOptions(size, count, distance);
        QTEST(o.size, "wantSize");
        QTEST(o.count, "wantCount");
        QTEST(o.distance, "wantDistance");
    }

    void positions()
    {
        QRPrintSize = QStringLiteral("30");
        QRPrintCount = QStringLiteral("3");
        QRPrintDistance = QStringLiteral("10");
        // 30 mm codes with a 10 mm distance give a 40 mm pitch: lefts 5, 45 and 85 from a 5 mm
        // start, all at top 5.
        const PrintRecording rec = paperRun(PrintQRCodes);
        const QList<QRectF> boxes = codesMM(rec, 0);
        QCOMPARE(boxes.size(), 3);
        const int lefts[] = {5, 45, 85};
        for (int i = 0; i < 3; ++i) {
            // The 0.2 mm tolerance allows for rounding to device dots.
            QVERIFY(qAbs(boxes[i].left() - lefts[i]) < 0.2);
            QVERIFY(qAbs(boxes[i].top() - 5) < 0.2);
            QVERIFY(qAbs(boxes[i].width() - 30) < 0.2);
            QVERIFY(qAbs(boxes[i].height() - 30) < 0.2);
        }
        for (const PrintOp &op : rec.opsOf(PrintOpKind::Barcode))
            QCOMPARE(op.text, QRPrintText);
    }

    void codesWrapOntoRowsAndPages()
    {
        QRPrintSize = QStringLiteral("30");
        QRPrintDistance = QStringLiteral("10");
        QRPrintCount = QStringLiteral("12");
        PrintRecording rec = paperRun(PrintQRCodes);
        QCOMPARE(rec.pages.size(), 1);
        QList<QRectF> boxes = codesMM(rec, 0);
        QCOMPARE(boxes.size(), 12);
        // No code may pass the right print edge.
        const double right = PrintRightMM;
        for (const QRectF &b : boxes)
            QVERIFY2(b.right() <= right + 0.2, qPrintable(QString::number(b.right())));
        // The second row begins at the left again, one pitch lower.
        const int perRow = int(std::count_if(boxes.begin(), boxes.end(), [&](const QRectF &b) {
            return qAbs(b.top() - 5) < 0.2;
        }));
        QVERIFY(perRow > 1 && perRow < 12);
        QVERIFY(qAbs(boxes[perRow].left() - 5) < 0.2);
        QVERIFY(qAbs(boxes[perRow].top() - 45) < 0.2);

        // 100 codes need at least two pages. Each page starts again at top 5, stays above the
        // bottom edge, and the total of 100 shows none is lost.
        QRPrintCount = QStringLiteral("100");
        rec = paperRun(PrintQRCodes);
        QVERIFY(rec.pages.size() >= 2);
        int total = 0;
        for (int page = 0; page < rec.pages.size(); ++page) {
            const QList<QRectF> onPage = codesMM(rec, page);
            total += int(onPage.size());
            for (const QRectF &b : onPage)
                QVERIFY(b.bottom() <= PrintBottomMM + 0.2);
            if (!onPage.isEmpty())
                QVERIFY(qAbs(onPage.first().top() - 5) < 0.2);
        }
        QCOMPARE(total, 100);
    }

    void windowPrintsOnThePrinter()
    {
        TQRprintForm *form = EnsureQRprintForm();
        form->show();
        form->setText(Norwegian);
        form->qrsize->setText(QStringLiteral("30"));
        form->qrcount->setText(QStringLiteral("3"));
        form->qrdist->setText(QStringLiteral("3"));
        QTest::mouseClick(form->PrintButton, Qt::LeftButton);
        // The print button asks the dialog once and queues one job.
        QCOMPARE(g_dialogCalls, 1);
        QCOMPARE(m_spooler->jobs.size(), 1);
        const PrintRecording &rec = m_spooler->jobs.first().pages;
        const QList<QRectF> boxes = codesMM(rec, 0);
        QCOMPARE(boxes.size(), 3);
        QVERIFY(qAbs(boxes[1].left() - 45) < 0.2); // distance 3 prints as 10
        QCOMPARE(rec.opsOf(PrintOpKind::Barcode).first().text, Norwegian);
        // The edits are kept when the window closes.
        form->close();
        // The texts are stored as typed, not as corrected: the distance stays 3.
        QCOMPARE(RegReadString(QStringLiteral("QR-Size")), QStringLiteral("30"));
        QCOMPARE(RegReadString(QStringLiteral("QR-Count")), QStringLiteral("3"));
        QCOMPARE(RegReadString(QStringLiteral("QR-Distance")), QStringLiteral("3"));
        // show reloads the fields from the settings, so a value written while the window was
        // hidden appears.
        RegWriteString(QStringLiteral("QR-Size"), QStringLiteral("44"));
        form->show();
        QCOMPARE(form->qrsize->text(), QStringLiteral("44"));
    }

    void refusedTexts_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("message");
        // An empty text and one of 8000 characters are both refused with a message.
        QTest::newRow("empty") << QString() << "Skriv inn teksten som skal bli QR-kode.";
        QTest::newRow("too long") << QString(8000, QLatin1Char('x'))
                                  << "Teksten er for lang til å bli QR-kode.";
    }

    void refusedTexts()
    {
        QFETCH(QString, text);
        QFETCH(QString, message);
        TQRprintForm *form = EnsureQRprintForm();
        form->show();
        form->setText(text);
        QTest::mouseClick(form->PrintButton, Qt::LeftButton);
        QTest::mouseClick(form->SaveButton, Qt::LeftButton);
        // Both buttons were pressed, so the message comes twice, once for print and once for save.
        // No job, dialog call or file may result.
        QCOMPARE(m_prompt->messages, (QStringList {message, message}));
        QVERIFY(m_spooler->jobs.isEmpty());
        QCOMPARE(g_dialogCalls, 0);
        QVERIFY(QDir(m_dir.path()).isEmpty());
    }

    void statusStripOpensItEmpty()
    {
        EnsureQRprintForm()->setText(QStringLiteral("gammel"));
        // Clears a text left in the window, together with its picture.
        ShowEmptyQRprintForm();
        QVERIFY(QRprintForm->isVisible());
        QCOMPARE(QRprintForm->codeText(), QString());
        QVERIFY(QRprintForm->Image1->pixmap().isNull());
    }

    void savedPngReadsBack()
    {
        TQRprintForm *form = EnsureQRprintForm();
        form->show();
        form->setText(Norwegian);
        QVERIFY(!form->Image1->pixmap().isNull());
        const QString target = m_dir.filePath(QStringLiteral("qr-kode.png"));
        QString proposed;
        // Runs on the file dialog the save button opens. It records the proposed name, points the
        // dialog at the temporary folder and accepts, so the file lands at target.
        onNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            proposed = dialog->selectedFiles().value(0);
            dialog->setDirectory(m_dir.path());
            QMetaObject::invokeMethod(dialog, "accept");
        });
        QTest::mouseClick(form->SaveButton, Qt::LeftButton);
        QVERIFY(proposed.endsWith(QStringLiteral("qr-kode.png")));
        const QString saved = target;
        QVERIFY(QFileInfo::exists(saved));
        QImage image(saved);
        QVERIFY(!image.isNull());
        // A QR code is square.
        QCOMPARE(image.width(), image.height());
        QCOMPARE(image.pixelColor(0, 0), QColor(Qt::white)); // the quiet zone
        QString error;
        // The round trip through zbarimg must return the exact text, letters included.
        QCOMPARE(decodeWithZbar(saved, &error), Norwegian);
        QVERIFY2(error.isEmpty(), qPrintable(error));
    }

    void cancelledSaveWritesNothing()
    {
        QTemporaryDir empty;
        TQRprintForm *form = EnsureQRprintForm();
        form->show();
        form->setText(Norwegian);
        onNextModal([&](QWidget *modal) {
            auto *dialog = qobject_cast<QFileDialog *>(modal);
            QVERIFY(dialog);
            dialog->setDirectory(empty.path());
            dialog->selectFile(empty.filePath(QStringLiteral("qr-kode.png")));
            // Rejecting the dialog must write no file and show no message.
            dialog->reject();
        });
        QTest::mouseClick(form->SaveButton, Qt::LeftButton);
        QVERIFY(QDir(empty.path()).isEmpty());
        QVERIFY(m_prompt->messages.isEmpty());
    }

    void unwritablePngName()
    {
        TQRprintForm *form = EnsureQRprintForm();
        form->setText(Norwegian);
        // A folder that does not exist makes savePng return false and show one message.
        QVERIFY(!form->savePng(m_dir.filePath(QStringLiteral("no/such/folder/qr.png"))));
        QCOMPARE(m_prompt->messages.size(), 1);
        QVERIFY(m_prompt->messages.first().startsWith(
                QStringLiteral("Kan ikke lagre QR-koden i ")));
    }
};

QTEST_MAIN(TestQRPrint)
#include "tst_qrprint.moc"
