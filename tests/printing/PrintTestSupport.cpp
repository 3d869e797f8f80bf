/*
 * Gives each print test a fresh settings store and resets the engine's globals. It also drives the
 * installed layout on a measured A4 paper target or on the preview, and converts recorded op
 * rectangles to millimetres. FakeSpooler registers itself with the engine for its lifetime and
 * records spooled jobs instead of printing them. pdfWords reads one page of a written PDF back as
 * boxed words.
 */
#include "PrintTestSupport.h"

#include "core/LogonState.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"

#include <QImage>
#include <QPageLayout>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>

#include <cmath>

PrintTestSettings::PrintTestSettings() : m_settings(std::make_unique<TempSettings>())
{
    // Writes 10 to each of the four settings keys, matching the 10 mm margins the layout tests
    // measure against.
    for (const char *key :
         {"Skriver_VenstreMarg", "Skriver_ToppMarg", "Skriver_HoyreMarg", "Skriver_BunnMarg"})
        RegWriteInt(QString::fromLatin1(key), 10);
    LoggingOn = true;
    // The log is switched on and emptied so each test sees only its own lines.
    LogLines.clear();

    PrintLayoutProc = PrintTestPage;
    PrintTitle = QStringLiteral("utskrift");
    PrintLandscape = false;
    PrintForceLandscape = false;
    PrintAutoLineFeed = false;
    UseSmallPrinter = false;
    UseLabelPrinter = false;
    PaperWidthMM = 210;
    PaperHeightMM = 297;
    PreviewZoom = 5;
    PrintTranslateErrors = 0;
    UserInitials = QStringLiteral("OLN");
}

PrintTestSettings::~PrintTestSettings()
{
    // The temporary settings themselves go when m_settings is destroyed after this body.
    LoggingOn = false;
}

QString PrintTestSettings::folder() const
{
    return EtcFolder;
}

void PrintTestSettings::write(const QString &key, const QString &value)
{
    RegWriteString(key, value);
}

PrintRecording paperRun(TPrintLayoutProc layout, int dpi, bool landscape)
{
    PrintLayoutProc = layout;
    const double pxPerMM = dpi / 25.4;
    // A 1×1 image serves only as a device whose resolution the engine can measure. At 600 dpi that
    // is 23.622 px/mm, or 23622 dots per metre, and the page comes to 4960 × 7015 pixels after
    // truncation.
    QImage measure(1, 1, QImage::Format_RGB32);
    measure.setDotsPerMeterX(int(std::lround(pxPerMM * 1000)));
    measure.setDotsPerMeterY(int(std::lround(pxPerMM * 1000)));
    PrintEngine::PaperTarget target;
    target.device = &measure;
    target.pagePixels = QSize(int(210 * pxPerMM), int(297 * pxPerMM));
    if (landscape)
        target.pagePixels.transpose();
    target.dpi = dpi;
    target.landscape = landscape;
    return PrintEngine::runOnPaper(target);
}

PrintRecording previewRun(TPrintLayoutProc layout)
{
    PrintLayoutProc = layout;
    return PrintEngine::refreshPreview();
}

double mmLeft(const PrintRecording &rec, const PrintOp &op)
{
    // Dividing by the scale turns device units into millimetres; the other helpers below do the
    // same for the other edges and sizes.
    return op.rect.x() / rec.scale;
}

double mmTop(const PrintRecording &rec, const PrintOp &op)
{
    return op.rect.y() / rec.scale;
}

double mmRight(const PrintRecording &rec, const PrintOp &op)
{
    return (op.rect.x() + op.rect.width()) / rec.scale;
}

double mmWidth(const PrintRecording &rec, const PrintOp &op)
{
    return op.rect.width() / rec.scale;
}

double mmHeight(const PrintRecording &rec, const PrintOp &op)
{
    return op.rect.height() / rec.scale;
}

FakeSpooler::FakeSpooler()
{
    // Only one spooler is installed at a time, and the destructor clears it, so a FakeSpooler must
    // not outlive the test that made it.
    PrintEngine::setSpooler(this);
}

FakeSpooler::~FakeSpooler()
{
    PrintEngine::setSpooler(nullptr);
}

bool FakeSpooler::isRawQueue(const QString &name)
{
    return rawQueues.contains(name);
}

QStringList FakeSpooler::printerNames()
{
    return knownPrinters;
}

bool FakeSpooler::selectPrinter(QPrinter &printer, const QString &name)
{
    Q_UNUSED(printer)
    if (!knownPrinters.contains(name))
        return false;
    selected = name;
    return true;
}

bool FakeSpooler::spool(QPrinter &printer, const PrintRecording &copy)
{
    // When failSpool is set, nothing is recorded.
    if (failSpool)
        return false;
    Job job;
    // The job captures the selection and the printer's settings as they are at spool time; the
    // printer stays empty if no printer was ever selected.
    job.printer = selected;
    job.title = printer.docName();
    job.copyCount = printer.copyCount();
    job.landscape = printer.pageLayout().orientation() == QPageLayout::Landscape;
    job.pages = copy;
    jobs << job;
    return true;
}

QList<PdfWord> pdfWords(const QString &pdf, int page)
{
    QProcess p;
    // -f and -l limit the output to that one page, and -bbox writes each word with its box as
    // markup on standard output.
    p.start(QStringLiteral("pdftotext"),
            {QStringLiteral("-bbox"), QStringLiteral("-f"), QString::number(page),
             QStringLiteral("-l"), QString::number(page), pdf, QStringLiteral("-")});
    if (!p.waitForFinished(30000))
        return {};
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    // Static, so the pattern is compiled once per process.
    static const QRegularExpression re(QStringLiteral(
            "<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">"
            "([^<]*)</word>"));
    QList<PdfWord> words;
    for (auto it = re.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        PdfWord w;
        w.box = QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                       QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
        w.text = m.captured(5);
        words << w;
    }
    return words;
}
