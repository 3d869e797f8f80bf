/*
 * Prints product labels with no test spooler, so the engine turns to the system's printers, of
 * which the test expects none, and a print-dialog hook sends each job to a PDF in a temporary
 * directory. init opens five products and clears the label printer name. Each test opens the label
 * print form, sets the copies and whether the whole list is printed, and clicks its print button.
 * One test counts the pages of the PDF with pdfinfo; the other checks which document name the
 * dialog proposes after another print.
 */
#include "DataModuleFixture.h"
#include "PrintTestSupport.h"
#include "TestDatabase.h"

#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "printing/PrintEngine.h"
#include "registers/ui/ProductPrint.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

// Labels printed into a PDF file chosen in the printer dialog, on a machine without any
// printer (the system's own spooler, which knows none here): every label of the print goes
// into the one file, a page each.
class TestLabelPdf : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void labelsIntoOneFile_data();
    void labelsIntoOneFile();
    void proposesItsOwnFile_data();
    void proposesItsOwnFile();

private:
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

void TestLabelPdf::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // nullptr removes any test spooler, so printerNames comes from the system.
    PrintEngine::setSpooler(nullptr);
    // Five products, so the whole list prints five labels for each copy.
    m->ProductTable->setFilterSql(QStringLiteral("id<=5"));
    m->TableOpen(m->ProductTable, false, false);
    QCOMPARE(m->ProductTable->recordCount(), 5);
    RegWriteString(QStringLiteral("LabelPrinterName"), QString());
    RegWriteString(QStringLiteral("Skriver_VisDialog"), QStringLiteral("0"));
}

void TestLabelPdf::cleanup()
{
    delete ProductLabelPrintForm;
    PrintEngine::setPrintDialogHook(nullptr);
    m = nullptr;
    f.reset();
}

void TestLabelPdf::labelsIntoOneFile_data()
{
    QTest::addColumn<bool>("selection");
    QTest::addColumn<QString>("copies");
    QTest::addColumn<int>("pages");
    // pages = copies × labels: 1 × 1 = 1, 3 × 1 = 3, and 2 × 5 = 10 for the whole list.
    QTest::newRow("the product shown") << false << "1" << 1;
    QTest::newRow("the product shown, 3 copies") << false << "3" << 3;
    QTest::newRow("the list, 2 copies") << true << "2" << 10;
}

void TestLabelPdf::labelsIntoOneFile()
{
    QFETCH(bool, selection);
    QFETCH(QString, copies);
    QFETCH(int, pages);
    // Without pdfinfo the page count cannot be read, so the test is skipped.
    if (QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty())
        QSKIP("pdfinfo (poppler-utils) is not installed");
    QVERIFY(PrintEngine::printerNames().isEmpty());
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("etiketter.pdf"));
    int dialogs = 0;
    // Counts the dialogs, points the printer at the file, and returns true so the print goes on.
    PrintEngine::setPrintDialogHook([&](QPrinter &printer) {
        ++dialogs;
        printer.setOutputFileName(file);
        return true;
    });
    ShowProductLabelPrintForm();
    QCoreApplication::processEvents();
    TProductLabelPrintForm *w = ProductLabelPrintForm;
    QVERIFY(w && w->isVisible());
    w->DirectBox->setChecked(false);
    w->CopiesEdit->setText(copies);
    w->SelectionBox->setChecked(selection);
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    // One dialog even for three copies, no prompt messages, and a job result that reports success.
    QCOMPARE(dialogs, 1);
    QCOMPARE(f->prompt().messages, QStringList());
    QVERIFY(PrintEngine::lastJobResult());
    QVERIFY(QFileInfo::exists(file));
    QProcess info;
    info.start(QStringLiteral("pdfinfo"), {file});
    QVERIFY(info.waitForFinished(30000));
    // pdfinfo prints a line "Pages: n"; the captured n is compared with the expected count.
    const QRegularExpressionMatch count = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)"))
                                                  .match(QString::fromUtf8(info.readAll()));
    QVERIFY(count.hasMatch());
    QCOMPARE(count.captured(1).toInt(), pages);
    // After printing, the form has closed and the label printer is not in use.
    QVERIFY(!w->isVisible());
    QVERIFY(!UseLabelPrinter);
}

void TestLabelPdf::proposesItsOwnFile_data()
{
    QTest::addColumn<QString>("before"); // the title of the print before the labels
    QTest::addColumn<bool>("written"); // that print written to a file, or its dialog closed
    QTest::newRow("after an offer, into a file") << "T3041" << true;
    QTest::newRow("after an order, dialog closed") << "O5128" << false;
}

// The printer dialog of the labels proposes the labels' own file, whatever the print before
// them proposed.
void TestLabelPdf::proposesItsOwnFile()
{
    QFETCH(QString, before);
    QFETCH(bool, written);
    QTemporaryDir dir;
    QStringList proposed;
    bool answer = written;
    // Records the name the dialog is opened with, sends the output to <name>.pdf, and returns
    // answer: true goes on with the print, false closes the dialog.
    PrintEngine::setPrintDialogHook([&](QPrinter &printer) {
        proposed << printer.docName();
        printer.setOutputFileName(dir.filePath(printer.docName() + QStringLiteral(".pdf")));
        return answer;
    });
    PrintTitle = before;
    // A one-line layout under the title before stands for the earlier print.
    PrintLayoutProc = [] { PrintLine(QStringLiteral("Tilbud")); };
    RunPrintJob();
    QCOMPARE(proposed, QStringList {before});
    QCOMPARE(QFileInfo::exists(dir.filePath(before + QStringLiteral(".pdf"))), written);

    // The labels' dialog is closed this time, so only the name it proposed counts: ProduktEtikett,
    // not the earlier title.
    answer = false;
    ShowProductLabelPrintForm();
    QCoreApplication::processEvents();
    TProductLabelPrintForm *w = ProductLabelPrintForm;
    QVERIFY(w && w->isVisible());
    w->DirectBox->setChecked(false);
    w->CopiesEdit->setText(QStringLiteral("1"));
    QTest::mouseClick(w->BitBtn1, Qt::LeftButton);
    QCOMPARE(proposed, (QStringList {before, QStringLiteral("ProduktEtikett")}));
}

QTEST_MAIN(TestLabelPdf)
#include "tst_labelpdf.moc"
