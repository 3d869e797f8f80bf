#include "PrintTestSupport.h"
#include "ScriptedPrompt.h"

#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Result.h"
#include "printing/PrintCanvas.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

// Print jobs on printers chosen by name (through a spooler of the test's own), copies,
// the printer dialog, and the test page written to PDF.
class TestPrintJob : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void testPagePdf();
    void pdfPagesKeepTheirOrder();
    void pdfToAFolderThatIsNotThere();
    void copiesAreJobsOfTheirOwn();
    void printerByName_data();
    void printerByName();
    void dialogCancelledPrintsNothing();
    void questionWithoutDialogWindow();
    void directPrintLogsRealOrientation_data();
    void directPrintLogsRealOrientation();
    void receiptPrinter();
    void labelPrinterDirect_data();
    void labelPrinterDirect();
    void failedJobToldOnce_data();
    void failedJobToldOnce();
    void failedJobOffersPreviewOrPdf_data();
    void failedJobOffersPreviewOrPdf();
    void eachRunStartsFromItsOwnKind_data();
    void eachRunStartsFromItsOwnKind();
    void fileChosenForOneJobIsNotTheNext_data();
    void fileChosenForOneJobIsNotTheNext();
    void rightAlignedTextsEndOnTheirColumn_data();
    void rightAlignedTextsEndOnTheirColumn();
    void centredTextsStandMidway_data();
    void centredTextsStandMidway();

private:
    std::unique_ptr<PrintTestSettings> m_settings;
    std::unique_ptr<FakeSpooler> m_spooler;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

namespace {

int g_dialogCopies = 1;
int g_dialogCalls = 0;
bool g_dialogAccepts = true;
QString g_dialogFile; // "Skriv til fil" with this name, when not empty
QString g_dialogSawFile; // the file the dialog was opened with

bool fakeDialog(QPrinter &printer)
{
    ++g_dialogCalls;
    g_dialogSawFile = printer.outputFileName();
    printer.setCopyCount(g_dialogCopies);
    if (!g_dialogFile.isEmpty())
        printer.setOutputFileName(g_dialogFile);
    return g_dialogAccepts;
}

// Two pages with the page number in the company line.
void twoPageLayout()
{
    PrintPageHeader(QStringLiteral("TO SIDER"), true);
    PrintTextAt(0, QStringLiteral("første side"));
    PrintNewPage();
    PrintPageHeader(QStringLiteral("TO SIDER"), true);
    PrintTextAt(0, QStringLiteral("andre side"));
}

bool logHas(const QString &text)
{
    for (const QString &line : std::as_const(LogLines)) {
        if (line.endsWith(QLatin1Char(' ') + text))
            return true;
    }
    return false;
}

// What a PDF tool (pdfinfo, pdftotext) writes for the arguments; empty when it does not end.
QString toolOutput(const QString &tool, const QStringList &args)
{
    QProcess p;
    p.start(tool, args);
    if (!p.waitForFinished(30000))
        return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

const PdfWord *findWord(const QList<PdfWord> &words, const QString &text)
{
    for (const PdfWord &w : words) {
        if (w.text == text)
            return &w;
    }
    return nullptr;
}

constexpr double kPointsPerMM = 72.0 / 25.4;

} // namespace

void TestPrintJob::init()
{
    m_settings = std::make_unique<PrintTestSettings>();
    m_spooler = std::make_unique<FakeSpooler>();
    m_prompt = std::make_unique<ScriptedPrompt>();
    g_dialogCopies = 1;
    g_dialogCalls = 0;
    g_dialogAccepts = true;
    g_dialogFile.clear();
    g_dialogSawFile.clear();
    PrintEngine::setPrintDialogHook(fakeDialog);
    m_settings->write(QStringLiteral("Firma_Navn"), QStringLiteral("Fjordvik Rør AS"));
    m_settings->write(QStringLiteral("Firma_PostNr"), QStringLiteral("5003"));
    m_settings->write(QStringLiteral("Firma_PostSted"), QStringLiteral("Bergen"));
    m_settings->write(QStringLiteral("Firma_Telefon"), QStringLiteral("55 55 12 34"));
    m_settings->write(QStringLiteral("Firma_OrgNr"), QStringLiteral("987654321"));
    m_settings->write(QStringLiteral("Firma_Epost"), QStringLiteral("post@fjordvik.no"));
}

void TestPrintJob::cleanup()
{
    PrintEngine::setPrintDialogHook(nullptr);
    m_prompt.reset();
    m_spooler.reset();
    m_settings.reset();
}

void TestPrintJob::testPagePdf()
{
    const QString pdf = m_settings->folder() + QStringLiteral("test.pdf");
    PrintLayoutProc = PrintTestPage;
    PrintTitle = QStringLiteral("TEST");
    const Result r = PrintEngine::printToPdf(pdf);
    QVERIFY2(r.ok(), qPrintable(r.message()));

    const QString infoText = toolOutput(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(infoText.contains(QRegularExpression(QStringLiteral("Pages:\\s+6"))),
             qPrintable(infoText));
    QVERIFY(infoText.contains(QStringLiteral("(A4)")));
    // Kept for a person to look at when asked.
    const QString keep = qEnvironmentVariable("BV_PRINT_ARTIFACTS");
    if (!keep.isEmpty())
        QFile::copy(pdf, keep + QStringLiteral("/testside.pdf"));

    const QList<PdfWord> words = pdfWords(pdf, 1);
    QVERIFY(!words.isEmpty());
    // The title in the green box: 4 mm right of the page centre, 2 mm below the top margin
    // (the margin corner lands on its millimetre, 10).
    const PdfWord *title = findWord(words, QStringLiteral("Test"));
    QVERIFY(title);
    QVERIFY2(qAbs(title->box.left() / kPointsPerMM - (10 + PrintCentreX + 4)) < 0.5,
             qPrintable(QString::number(title->box.left() / kPointsPerMM)));
    QVERIFY(qAbs(title->box.top() / kPointsPerMM - 12) < 1.5);
    // The business name at (4, 2) from the margin corner.
    const PdfWord *name = findWord(words, QStringLiteral("Fjordvik"));
    QVERIFY(name);
    QVERIFY(qAbs(name->box.left() / kPointsPerMM - 14) < 0.5);
    // "TESTING" at (10, 0) from the print position (10, 170).
    const PdfWord *testing = findWord(words, QStringLiteral("TESTING"));
    QVERIFY(testing);
    QVERIFY(qAbs(testing->box.left() / kPointsPerMM - 30) < 0.5);
    QVERIFY(qAbs(testing->box.top() / kPointsPerMM - 180) < 1.5);
    // Norwegian letters come through as text.
    QVERIFY(findWord(words, QStringLiteral("ÆØÅ")));
    QVERIFY(findWord(words, QStringLiteral("post@fjordvik.no")));

    // The grid pages carry the company line below the bottom margin.
    const QList<PdfWord> grid = pdfWords(pdf, 2);
    const PdfWord *orgnr = findWord(grid, QStringLiteral("987654321"));
    QVERIFY(orgnr);
    QVERIFY(orgnr->box.top() / kPointsPerMM > 297 - 10);
}

namespace {

// Forty pages, each with its number in a word of its own, and a page of a few pages'
// length to write while the layout still reads on.
void fortyPages()
{
    for (int page = 1; page <= 40; ++page) {
        if (page > 1)
            PrintNewPage();
        PrintTextAt(0, QStringLiteral("Side%1").arg(page));
        for (int line = 0; line < 60; ++line) {
            PrintLinesDown(1);
            PrintTextAt(5, QStringLiteral("linje %1 på side %2").arg(line).arg(page));
        }
    }
}

} // namespace

// Pages are written while the layout goes on with the next: every page comes out, in
// order, the last one too.
void TestPrintJob::pdfPagesKeepTheirOrder()
{
    const QString pdf = m_settings->folder() + QStringLiteral("forty.pdf");
    PrintLayoutProc = fortyPages;
    PrintTitle = QStringLiteral("FØRTI");
    const Result r = PrintEngine::printToPdf(pdf);
    QVERIFY2(r.ok(), qPrintable(r.message()));
    const QStringList pages = toolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                                      .split(QLatin1Char('\f'));
    QCOMPARE(pages.size(), 41); // pdftotext ends the last page with a form feed too
    for (int page = 1; page <= 40; ++page) {
        const QString &onPage = pages.at(page - 1);
        QVERIFY2(onPage.contains(QStringLiteral("Side%1\n").arg(page)), qPrintable(onPage));
        QVERIFY(onPage.contains(QStringLiteral("linje 59 på side %1").arg(page)));
        QVERIFY(!onPage.contains(QStringLiteral("på side %1\n").arg(page + 1)));
    }
}

// A file that cannot be made is told, after the layout has run to its end.
void TestPrintJob::pdfToAFolderThatIsNotThere()
{
    PrintLayoutProc = fortyPages;
    const QString pdf = m_settings->folder() + QStringLiteral("mangler/forty.pdf");
    const Result r = PrintEngine::printToPdf(pdf);
    QVERIFY(!r.ok());
    QCOMPARE(r.message(), QStringLiteral("Kan ikke lage PDF-filen ") + pdf);
    QVERIFY(!QFile::exists(pdf));
    QCOMPARE(PrintPageNo, 40);
}

void TestPrintJob::copiesAreJobsOfTheirOwn()
{
    RegWriteInt(QStringLiteral("Skriver_BrevSidenummer"), 1);
    PrintLayoutProc = twoPageLayout;
    PrintTitle = QStringLiteral("O1001");
    g_dialogCopies = 2;
    RunPrintJob();

    QCOMPARE(g_dialogCalls, 1);
    QCOMPARE(m_spooler->jobs.size(), 2);
    for (const FakeSpooler::Job &job : std::as_const(m_spooler->jobs)) {
        QCOMPARE(job.copyCount, 1);
        QCOMPARE(job.title, QStringLiteral("O1001"));
        QCOMPARE(job.pages.pages.size(), 2);
        QVERIFY(job.pages.onPaper);
        for (int page = 0; page < 2; ++page) {
            const QStringList texts = job.pages.texts(page);
            const QString side = QStringLiteral("  -  side ") + QString::number(page + 1);
            QVERIFY2(std::any_of(texts.begin(), texts.end(),
                                 [&](const QString &t) { return t.endsWith(side); }),
                     qPrintable(texts.join(QLatin1Char('|'))));
        }
    }
    QVERIFY(PrintTitle.isEmpty());
    QVERIFY(!PrintingToPrinter);
    QVERIFY(logHas(QStringLiteral("PRINT: Skriver ut O1001")));
    QVERIFY(logHas(QStringLiteral("PRINT: Setter rotering")));
}

void TestPrintJob::printerByName_data()
{
    QTest::addColumn<bool>("small");
    QTest::addColumn<bool>("label");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("known");
    QTest::newRow("standard") << false << false << "Kontor" << true;
    QTest::newRow("kvittering") << true << false << "Kasse" << true;
    QTest::newRow("etikett") << false << true << "Etikett" << true;
    QTest::newRow("etikett vinner") << true << true << "Etikett" << true;
    QTest::newRow("ukjent") << false << false << "Kontor" << false;
}

void TestPrintJob::printerByName()
{
    QFETCH(bool, small);
    QFETCH(bool, label);
    QFETCH(QString, expected);
    QFETCH(bool, known);
    m_settings->write(QStringLiteral("DefaultPrinterName"), QStringLiteral("Kontor"));
    m_settings->write(QStringLiteral("SmallPrinterName"), QStringLiteral("Kasse"));
    m_settings->write(QStringLiteral("LabelPrinterName"), QStringLiteral("Etikett"));
    if (known)
        m_spooler->knownPrinters = {QStringLiteral("Kontor"), QStringLiteral("Kasse"),
                                    QStringLiteral("Etikett")};
    UseSmallPrinter = small;
    UseLabelPrinter = label;
    PrintLayoutProc = twoPageLayout;
    RunPrintJob();

    QVERIFY(logHas(QStringLiteral("PRINT: Setter WinSpool til ") + expected));
    QCOMPARE(m_spooler->jobs.size(), 1);
    QCOMPARE(m_spooler->jobs.first().printer, known ? expected : QString());
    QCOMPARE(logHas(QStringLiteral("PRINT: Kan ikke sette printer til ") + expected), !known);
}

void TestPrintJob::dialogCancelledPrintsNothing()
{
    g_dialogAccepts = false;
    PrintTitle = QStringLiteral("F2001");
    PrintForceLandscape = true;
    RunPrintJob();
    QCOMPARE(g_dialogCalls, 1);
    QVERIFY(m_spooler->jobs.isEmpty());
    QCOMPARE(PrintTitle, QStringLiteral("F2001"));
    QVERIFY(!PrintForceLandscape);
    QVERIFY(m_prompt->messages.isEmpty());
}

void TestPrintJob::questionWithoutDialogWindow()
{
    PrintEngine::setPrintDialogHook(nullptr);
    m_prompt->yesNoAnswers = {false, true};
    PrintLayoutProc = twoPageLayout;
    RunPrintJob();
    QVERIFY(m_spooler->jobs.isEmpty());
    RunPrintJob();
    QCOMPARE(m_spooler->jobs.size(), 1);
    QCOMPARE(m_prompt->questions.size(), 2);
    QVERIFY(m_prompt->questions.first().startsWith(QStringLiteral("Skrive ut på ")));
}

void TestPrintJob::directPrintLogsRealOrientation_data()
{
    QTest::addColumn<bool>("rotated");
    QTest::addColumn<bool>("force");
    QTest::addColumn<QString>("orientation");
    QTest::addColumn<bool>("previewAfter"); // PrintLandscape after the job
    QTest::newRow("portrett") << false << false << "Portrett" << false;
    QTest::newRow("liggende ark") << true << false << "Landskap" << true;
    // A forced landscape belongs to its job: the next print starts from the preview's own.
    QTest::newRow("tvunget") << false << true << "Landskap" << false;
}

void TestPrintJob::directPrintLogsRealOrientation()
{
    QFETCH(bool, rotated);
    QFETCH(bool, force);
    QFETCH(QString, orientation);
    QFETCH(bool, previewAfter);
    RegWriteInt(QStringLiteral("Skriver_VisDialog"), 1);
    RegWriteBool(QStringLiteral("RotatedView"), rotated);
    PrintForceLandscape = force;
    PrintLayoutProc = twoPageLayout;
    RunPrintJob();
    QCOMPARE(g_dialogCalls, 0);
    QVERIFY(PrintDirect);
    QVERIFY(logHas(QStringLiteral("PRINT: Direkte utskrift, Orientering=") + orientation));
    QCOMPARE(m_spooler->jobs.size(), 1);
    const bool landscape = orientation == QLatin1String("Landskap");
    QCOMPARE(m_spooler->jobs.first().landscape, landscape);
    QCOMPARE(m_spooler->jobs.first().pages.landscape, landscape);
    QCOMPARE(PrintLandscape, previewAfter);
    QVERIFY(!PrintForceLandscape);
}

void TestPrintJob::receiptPrinter()
{
    m_settings->write(QStringLiteral("SmallPrinterName"), QStringLiteral("Kasse"));
    m_spooler->knownPrinters = {QStringLiteral("Kasse")};
    RegWriteInt(QStringLiteral("SmallPrinterMargin_Left"), 3);
    RegWriteInt(QStringLiteral("SmallPrinterMargin_Top"), 4);
    RegWriteBool(QStringLiteral("RotatedView"), true);
    g_dialogCopies = 3;
    UseSmallPrinter = true;
    static int widthWhileDrawn = 0;
    PrintLayoutProc = [] {
        widthWhileDrawn = PaperWidthMM;
        PrintSetFont(QStringLiteral("Arial"), 8);
        PrintTextAt(0, QStringLiteral("KVITTERING"));
    };
    RunPrintJob();
    UseSmallPrinter = false;

    QCOMPARE(g_dialogCalls, 0);
    QCOMPARE(m_spooler->jobs.size(), 1);
    QCOMPARE(m_spooler->jobs.first().printer, QStringLiteral("Kasse"));
    // 80 mm for the receipt's own drawing; the next print has its own paper again.
    QCOMPARE(widthWhileDrawn, 80);
    QCOMPARE(PaperWidthMM, 210);
    QVERIFY(!PrintLandscape);
    const PrintRecording &rec = m_spooler->jobs.first().pages;
    const PrintOp *text = rec.findText(QStringLiteral("KVITTERING"));
    QVERIFY(text);
    QCOMPARE(qRound(mmLeft(rec, *text)), 4); // margin 3 + 1
    QCOMPARE(qRound(mmTop(rec, *text)), 4);
}

void TestPrintJob::labelPrinterDirect_data()
{
    QTest::addColumn<bool>("direct");
    QTest::newRow("med dialog") << false;
    QTest::newRow("direkte") << true;
}

void TestPrintJob::labelPrinterDirect()
{
    QFETCH(bool, direct);
    RegWriteBool(QStringLiteral("ProductLabelPrintDirect"), direct);
    UseLabelPrinter = true;
    PrintLayoutProc = twoPageLayout;
    RunPrintJob();
    UseLabelPrinter = false;
    QCOMPARE(g_dialogCalls, direct ? 0 : 1);
    QCOMPARE(m_spooler->jobs.size(), 1);
    // The direct setting belongs to the label printer only.
    RunPrintJob();
    QCOMPARE(g_dialogCalls, direct ? 1 : 2);
}

void TestPrintJob::failedJobToldOnce_data()
{
    QTest::addColumn<QStringList>("printers"); // the machine's
    QTest::addColumn<QString>("chosen"); // "DefaultPrinterName"
    QTest::addColumn<QString>("file"); // chosen in the printer dialog
    QTest::addColumn<QString>("reason");
    const QString head = QStringLiteral("Utskriften ble ikke skrevet ut fordi ");
    QTest::newRow("ingen skriver installert")
            << QStringList {} << QString() << QString()
            << head + QStringLiteral("det ikke er installert noen skriver på denne maskinen.");
    QTest::newRow("skriveren nekter")
            << QStringList {QStringLiteral("Kontor")} << QStringLiteral("Kontor") << QString()
            << head + QStringLiteral("skriveren «Kontor» ikke tok imot den.");
    QTest::newRow("ingen skriver valgt")
            << QStringList {QStringLiteral("Kontor")} << QString() << QString()
            << head +
                    QStringLiteral("ingen skriver er valgt. Velg en i utskriftsinnstillingene, "
                                   "eller slå av «Direkte utskrift» for å velge den når du "
                                   "skriver ut.");
    QTest::newRow("filen kan ikke skrives")
            << QStringList {} << QString() << QStringLiteral("/finnes/ikke/faktura.pdf")
            << head + QStringLiteral("filen «/finnes/ikke/faktura.pdf» ikke kunne skrives.");
}

// A print that could not be handed over says once, in plain words, why: no printer on the
// machine, the printer refused it, none chosen, or the file could not be written; two copies
// give one box, and the job's title is gone afterwards.
void TestPrintJob::failedJobToldOnce()
{
    QFETCH(QStringList, printers);
    QFETCH(QString, chosen);
    QFETCH(QString, file);
    QFETCH(QString, reason);
    m_spooler->knownPrinters = printers;
    m_spooler->failSpool = true;
    RegWriteString(QStringLiteral("DefaultPrinterName"), chosen);
    RegWriteInt(QStringLiteral("Skriver_VisDialog"), file.isEmpty() ? 1 : 0);
    g_dialogFile = file;
    g_dialogCopies = 2;
    PrintTitle = QStringLiteral("F10420");
    PrintLayoutProc = twoPageLayout;
    RunPrintJob();
    QCOMPARE(m_prompt->messages, QStringList {reason});
    QCOMPARE(m_prompt->captions, QStringList {QStringLiteral("Utskrift")});
    QVERIFY(m_prompt->questions.isEmpty());
    QCOMPARE(PrintEngine::lastJobResult().message(), reason);
    QVERIFY(PrintTitle.isEmpty());
    QVERIFY(logHas(QStringLiteral("Kan ikke tilordne printpeker: ") + reason));
}

namespace {

// A receipt: its title centred on its narrow paper.
void receiptLayout()
{
    PrintSetFont(QStringLiteral("Arial"), 12);
    PrintTextCentred(QStringLiteral("KASSESALG"));
}

} // namespace

void TestPrintJob::failedJobOffersPreviewOrPdf_data()
{
    QTest::addColumn<int>("choice"); // PrintEngine::FailedJobAnswer::Choice
    QTest::addColumn<bool>("receipt");
    QTest::addColumn<bool>("fromPreview");
    using A = PrintEngine::FailedJobAnswer;
    QTest::newRow("forhåndsvisning") << int(A::Preview) << false << false;
    QTest::newRow("kvittering i forhåndsvisning") << int(A::Preview) << true << false;
    QTest::newRow("PDF-fil") << int(A::Pdf) << false << false;
    QTest::newRow("kvittering som PDF-fil") << int(A::Pdf) << true << false;
    QTest::newRow("lukk") << int(A::Close) << false << false;
    QTest::newRow("fra forhåndsvisningen, PDF-fil") << int(A::Pdf) << false << true;
}

// The box of a failed print offers the print in the preview or as a PDF file, of the kind the
// job was (a receipt on its narrow paper), whatever the window that asked for it clears after
// the job. Printed from the preview, the preview is open already and is not offered again.
void TestPrintJob::failedJobOffersPreviewOrPdf()
{
    QFETCH(int, choice);
    QFETCH(bool, receipt);
    QFETCH(bool, fromPreview);
    m_spooler->failSpool = true;
    RegWriteInt(QStringLiteral("Skriver_VisDialog"), 1);
    const QString pdf = m_settings->folder() + QStringLiteral("KASSESALG.pdf");
    QList<PrintEngine::FailedJob> told;
    PrintEngine::setJobFailedHook([&](const PrintEngine::FailedJob &job) {
        told << job;
        PrintEngine::FailedJobAnswer answer;
        answer.choice = PrintEngine::FailedJobAnswer::Choice(choice);
        if (answer.choice == PrintEngine::FailedJobAnswer::Pdf)
            answer.pdfFile = pdf;
        return answer;
    });
    int previews = 0;
    PrintEngine::setPreviewHook([&previews] {
        ++previews;
        PrintEngine::refreshPreview();
    });
    PrintTitle = QStringLiteral("KASSESALG");
    PrintLayoutProc = receiptLayout;
    UseSmallPrinter = receipt;
    bool printed = true;
    if (fromPreview) {
        ShowPrintPreview();
        PrintLayoutProc = twoPageLayout; // another window's since
        printed = PrintEngine::printPreviewed();
    } else {
        RunPrintJob();
    }
    UseSmallPrinter = false;
    PrintEngine::setJobFailedHook({});
    PrintEngine::setPreviewHook({});

    QVERIFY(!printed || !fromPreview);
    QCOMPARE(told.size(), 1);
    QVERIFY(told.first().reason.startsWith(QStringLiteral("Utskriften ble ikke skrevet ut")));
    QCOMPARE(told.first().fromPreview, fromPreview);
    QCOMPARE(QFileInfo(told.first().fileProposal).fileName(), QStringLiteral("KASSESALG.pdf"));
    QVERIFY(m_prompt->messages.isEmpty());
    QCOMPARE(previews, (fromPreview ? 1 : 0) + (choice == PrintEngine::FailedJobAnswer::Preview));
    if (choice == PrintEngine::FailedJobAnswer::Preview) {
        const PrintRecording &rec = PrintEngine::previewRecording();
        QCOMPARE(rec.texts(), QStringList {QStringLiteral("KASSESALG")});
        QCOMPARE(rec.sheetSize.width(), PreviewZoom * (receipt ? 80 : 210));
    }
    QCOMPARE(QFileInfo::exists(pdf), choice == PrintEngine::FailedJobAnswer::Pdf);
    if (QFileInfo::exists(pdf)) {
        QCOMPARE(findWord(pdfWords(pdf, 1), QStringLiteral("KASSESALG")) != nullptr, true);
        const QString info = toolOutput(QStringLiteral("pdfinfo"), {pdf});
        // 80 mm is 227 whole points.
        QVERIFY2(info.contains(receipt ? QStringLiteral("227 x") : QStringLiteral("595 x")),
                 qPrintable(info));
    }
    // Nothing of the failed job's kind outlives it.
    QVERIFY(!UseSmallPrinter);
    QVERIFY(!PrintForceLandscape);
    QVERIFY(PrintTitle.isEmpty());
}

namespace {

// A print that leaves all it can behind: a font, a shade, the list's line feed.
void leavesThingsBehind()
{
    PrintSetFont(QStringLiteral("Courier New"), 14);
    PrintSetBold(true);
    PrintSetFillColor(Qt::yellow);
    PrintAutoLineFeed = true;
    PrintTextAt(0, QStringLiteral("FØRST"));
}

// A document that sets nothing before its first lines.
void plainDocument()
{
    PrintLine(QStringLiteral("Linje A"));
    PrintLine(QStringLiteral("Linje B"));
}

} // namespace

void TestPrintJob::eachRunStartsFromItsOwnKind_data()
{
    QTest::addColumn<QString>("first");
    QTest::newRow("kvittering") << "receipt";
    QTest::newRow("kvittering uten skriver") << "receipt without printer";
    QTest::newRow("kvittering i forhåndsvisning") << "receipt preview";
    QTest::newRow("tvunget liggende forhåndsvisning") << "landscape preview";
    QTest::newRow("tvunget liggende utskrift") << "landscape job";
    QTest::newRow("etikett") << "label job";
}

// Whatever print came first in the program, the next one is drawn on its own paper (A4,
// portrait, the ordinary margins) with the canvas as a new program has it.
void TestPrintJob::eachRunStartsFromItsOwnKind()
{
    QFETCH(QString, first);
    RegWriteInt(QStringLiteral("Skriver_VisDialog"), 1);
    RegWriteInt(QStringLiteral("SmallPrinterMargin_Left"), 2);
    PrintLayoutProc = leavesThingsBehind;
    if (first.startsWith(QLatin1String("receipt"))) {
        UseSmallPrinter = true;
        m_spooler->failSpool = first == QLatin1String("receipt without printer");
        if (first == QLatin1String("receipt preview")) {
            ShowPrintPreview();
            QCOMPARE(PrintEngine::previewRecording().sheetSize.width(), PreviewZoom * 80);
        } else {
            RunPrintJob();
        }
        UseSmallPrinter = false;
        m_spooler->failSpool = false;
    } else if (first == QLatin1String("label job")) {
        UseLabelPrinter = true;
        PrintForceLandscape = true;
        RunPrintJob();
        UseLabelPrinter = false;
    } else {
        PrintForceLandscape = true;
        if (first == QLatin1String("landscape preview")) {
            ShowPrintPreview();
            QVERIFY(PrintEngine::previewRecording().landscape);
        } else {
            RunPrintJob();
        }
    }
    m_spooler->jobs.clear();

    PrintLayoutProc = plainDocument;
    ShowPrintPreview();
    const PrintRecording &preview = PrintEngine::previewRecording();
    QCOMPARE(preview.sheetSize.width(), PreviewZoom * 210);
    QVERIFY(!preview.landscape);
    RunPrintJob();
    QCOMPARE(m_spooler->jobs.size(), 1);
    QVERIFY(!m_spooler->jobs.first().landscape);
    QCOMPARE(PaperWidthMM, 210);
    const PrintRecording &paper = m_spooler->jobs.first().pages;
    for (const PrintRecording *rec : {&preview, &paper}) {
        const PrintOp *a = rec->findText(QStringLiteral("Linje A"));
        const PrintOp *b = rec->findText(QStringLiteral("Linje B"));
        QVERIFY(a && b);
        QCOMPARE(qRound(mmLeft(*rec, *a)), 11); // the ordinary margin 10 + 1
        // No line feed of a list: both lines stand where the print position was.
        QCOMPARE(a->rect.y(), b->rect.y());
        QCOMPARE(a->font.name, PrintFont().name);
        QCOMPARE(a->font.style, 0);
        QCOMPARE(a->brushColor, QColor(Qt::white));
    }
}

void TestPrintJob::fileChosenForOneJobIsNotTheNext_data()
{
    QTest::addColumn<QString>("next");
    QTest::newRow("kvittering uten kvitteringsskriver") << QStringLiteral("receipt");
    QTest::newRow("direkte utskrift") << QStringLiteral("direct");
    QTest::newRow("med dialog") << QStringLiteral("dialog");
}

// An invoice saved as a PDF through the printer dialog; then the cash report went to print
// without a dialog and was written into the invoice's file. A file chosen in the dialog
// belongs to its job: the next job goes to a printer (here the machine has none) or to a file
// its own dialog chooses (a receipt without a receipt printer too).
void TestPrintJob::fileChosenForOneJobIsNotTheNext()
{
    QFETCH(QString, next);
    // A machine without a printer: only a file can be written.
    struct FilesOnly : FakeSpooler
    {
        bool spool(QPrinter &printer, const PrintRecording &copy) override
        {
            if (printer.outputFileName().isEmpty())
                return false;
            return PrintSpooler::spool(printer, copy);
        }
    } spooler;
    QTemporaryDir dir;
    const QString invoice = dir.filePath(QStringLiteral("faktura-10420.pdf"));
    g_dialogFile = invoice;
    PrintTitle = QStringLiteral("F10420");
    PrintLayoutProc = twoPageLayout;
    RunPrintJob();
    QVERIFY(PrintEngine::lastJobResult());
    QFile file(invoice);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray written = file.readAll();
    file.close();
    QVERIFY(written.startsWith("%PDF"));

    g_dialogFile.clear();
    g_dialogAccepts = false;
    PrintTitle = QStringLiteral("KASSESALG");
    PrintLayoutProc = [] { PrintTextAt(0, QStringLiteral("KASSESALG")); };
    if (next == QLatin1String("receipt")) {
        UseSmallPrinter = true;
        RunPrintJob();
        UseSmallPrinter = false;
    } else {
        RegWriteInt(QStringLiteral("Skriver_VisDialog"), next == QLatin1String("direct") ? 1 : 0);
        RunPrintJob();
    }
    if (next != QLatin1String("direct")) {
        QCOMPARE(g_dialogCalls, 2);
        QCOMPARE(g_dialogSawFile, QString());
    } else {
        QCOMPARE(g_dialogCalls, 1);
        QVERIFY(!PrintEngine::lastJobResult());
        QCOMPARE(m_prompt->messages,
                 QStringList {QStringLiteral("Utskriften ble ikke skrevet ut fordi det ikke er "
                                             "installert noen skriver på denne maskinen.")});
    }
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), written);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList {"faktura-10420.pdf"});
}

namespace {

// Column heads and amounts as an invoice's item lines print them, right-aligned on columns
// 150, 172 and 190 mm from the paper's edge.
QString g_columnFont;
int g_columnSize = 10;
bool g_columnBold = false;
const QList<std::pair<int, QString>> kColumnTexts = {
        {150, QStringLiteral("Antall")},    {172, QStringLiteral("Enh.")},
        {190, QStringLiteral("Beløp")},     {150, QStringLiteral("12,5")},
        {172, QStringLiteral("Stk")},       {190, QStringLiteral("1 234,50")},
        {150, QStringLiteral("Mva-kode")},  {172, QStringLiteral("Pris")},
        {190, QStringLiteral("987 654,00")}};

void rightAlignedColumns()
{
    PrintSetFont(g_columnFont, g_columnSize);
    PrintSetBold(g_columnBold);
    for (qsizetype i = 0; i < kColumnTexts.size(); ++i) {
        PrintY = 40 + int(i) * 8;
        PrintTextRight(kColumnTexts.at(i).first - PrintX, kColumnTexts.at(i).second);
    }
}

} // namespace

void TestPrintJob::rightAlignedTextsEndOnTheirColumn_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<QString>("font");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("bold");
    for (int dpi : {300, 600}) {
        const QByteArray at = QByteArray::number(dpi) + " dpi";
        QTest::newRow(QByteArray(at + ", Arial 10 bold").constData())
                << dpi << "Arial" << 10 << true;
        QTest::newRow(QByteArray(at + ", Verdana 9").constData()) << dpi << "Verdana" << 9 << false;
        QTest::newRow(QByteArray(at + ", Times New Roman 11").constData())
                << dpi << "Times New Roman" << 11 << false;
    }
}

// Each text ends on its column as the PDF draws it, within 0.05 mm, whatever the resolution:
// placed by the width its glyphs take there, not by whole pixels.
void TestPrintJob::rightAlignedTextsEndOnTheirColumn()
{
    QFETCH(int, dpi);
    QFETCH(QString, font);
    QFETCH(int, size);
    QFETCH(bool, bold);
    g_columnFont = font;
    g_columnSize = size;
    g_columnBold = bold;
    PrintLayoutProc = rightAlignedColumns;
    const QString pdf = m_settings->folder() + QStringLiteral("columns.pdf");
    {
        QPdfWriter writer(pdf);
        writer.setResolution(dpi);
        writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                         QMarginsF(0, 0, 0, 0)));
        PrintEngine::PaperTarget target;
        target.device = &writer;
        target.pagePixels = QSize(writer.width(), writer.height());
        target.dpi = writer.resolution();
        const PrintRecording rec = PrintEngine::runOnPaper(target);
        QCOMPARE(rec.pages.size(), 1);
        QPainter painter(&writer);
        ReplayPrintPage(painter, rec.pages.first(), QRect(), PrintBackground::WhitePaper);
    }
    const QList<PdfWord> words = pdfWords(pdf, 1);
    for (const auto &[column, text] : kColumnTexts) {
        // A text of several words ends with its last one.
        const QString last = text.split(QLatin1Char(' ')).last();
        const PdfWord *w = nullptr;
        for (const PdfWord &candidate : words) {
            if (candidate.text == last && qAbs(candidate.box.right() / kPointsPerMM - column) < 1.0)
                w = &candidate;
        }
        QVERIFY2(w, qPrintable(text));
        const double end = w->box.right() / kPointsPerMM;
        QVERIFY2(qAbs(end - column) <= 0.05,
                 qPrintable(QStringLiteral("%1 ends at %2 mm, its column is %3 mm")
                                    .arg(text)
                                    .arg(end, 0, 'f', 3)
                                    .arg(column)));
    }
}

namespace {

const QStringList kCentredTexts = {QStringLiteral("KASSESALG"), QStringLiteral("Fjordvik"),
                                   QStringLiteral("16.12.2026"), QStringLiteral("Ukenummer:")};

void centredTexts()
{
    PrintSetFont(QStringLiteral("Arial"), 15);
    for (qsizetype i = 0; i < kCentredTexts.size(); ++i) {
        PrintY = 30 + int(i) * 10;
        PrintTextCentred(kCentredTexts.at(i));
    }
}

} // namespace

void TestPrintJob::centredTextsStandMidway_data()
{
    QTest::addColumn<int>("dpi");
    QTest::addColumn<double>("pageMargin"); // the printer's, in points
    for (int dpi : {300, 600}) {
        const QByteArray at = QByteArray::number(dpi) + " dpi";
        QTest::newRow(QByteArray(at + ", sidemarger 10 pt").constData()) << dpi << 10.0;
        QTest::newRow(QByteArray(at + ", sidemarger 12,7 mm").constData()) << dpi << 36.0;
    }
}

// A centred text stands in the middle between the margin lines as the paper's millimetres put
// them, within 0.05 mm, on a printer's PDF page of whole points and whole pixels.
void TestPrintJob::centredTextsStandMidway()
{
    QFETCH(int, dpi);
    QFETCH(double, pageMargin);
    const QString pdf = m_settings->folder() + QStringLiteral("midten.pdf");
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(pdf);
    printer.setResolution(dpi);
    printer.setPageMargins(QMarginsF(pageMargin, pageMargin, pageMargin, pageMargin),
                           QPageLayout::Point);
    PrintLayoutProc = centredTexts;
    const PrintRecording rec = PrintEngine::runOnPaper(PrintEngine::printerTarget(printer));
    PrintSpooler system;
    QVERIFY(system.spool(printer, rec));

    const QRectF page = printer.pageRect(QPrinter::Millimeter);
    const double middle = page.center().x(); // the print set-up's margins are equal
    const QList<PdfWord> words = pdfWords(pdf, 1);
    for (const QString &text : kCentredTexts) {
        const PdfWord *w = findWord(words, text);
        QVERIFY2(w, qPrintable(text));
        const double centre = w->box.center().x() / kPointsPerMM;
        QVERIFY2(qAbs(centre - middle) <= 0.05,
                 qPrintable(QStringLiteral("%1 stands round %2 mm, the middle is %3 mm")
                                    .arg(text)
                                    .arg(centre, 0, 'f', 3)
                                    .arg(middle, 0, 'f', 3)));
    }
}

QTEST_MAIN(TestPrintJob)
#include "tst_printjob.moc"
