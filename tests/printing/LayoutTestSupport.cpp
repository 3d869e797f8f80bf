/*
 * Sets up a layout test's environment and reads results back from print recordings or from a PDF.
 * The data module is built first, and the print settings are added only once it is valid. The
 * lookup helpers scan a recording's pages in order, optionally limited to one page index, and
 * convert op rectangles to millimetres through the recording's scale.
 */
#include "LayoutTestSupport.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <cmath>

LayoutFixture::LayoutFixture() : m_data(std::make_unique<DataModuleFixture>())
{
    // With no valid data module no print settings are made, and isValid then reports false with
    // the module's error.
    if (m_data->isValid())
        m_print = std::make_unique<PrintTestSettings>();
}

LayoutFixture::~LayoutFixture()
{
    m_print.reset();
    m_data.reset();
}

const PrintOp *textStartingWith(const PrintRecording &rec, const QString &start, int page)
{
    for (int i = 0; i < rec.pages.size(); ++i) {
        // A negative page searches every page, and the first match in page order wins. The pointer
        // points into rec, so it lives only as long as rec does.
        if (page >= 0 && i != page)
            continue;
        for (const PrintOp &op : rec.pages.at(i).ops) {
            if (op.kind == PrintOpKind::Text && op.text.startsWith(start))
                return &op;
        }
    }
    return nullptr;
}

int leftMM(const PrintRecording &rec, const QString &text, int page)
{
    const PrintOp *op = rec.findText(text, page);
    // With a scale of 23.62 units per mm, an op at x 260 gives 11.0 mm, which rounds to 11.
    return op ? qRound(mmLeft(rec, *op)) : -1;
}

int rightMM(const PrintRecording &rec, const QString &text, int page)
{
    const PrintOp *op = rec.findText(text, page);
    return op ? qRound(mmRight(rec, *op)) : -1;
}

QStringList textsAtLeft(const PrintRecording &rec, double leftMM, int page)
{
    QStringList texts;
    for (int i = 0; i < rec.pages.size(); ++i) {
        if (page >= 0 && i != page)
            continue;
        for (const PrintOp &op : rec.pages.at(i).ops) {
            if (op.kind == PrintOpKind::Text && std::fabs(mmLeft(rec, op) - leftMM) < 0.3)
                texts << op.text;
        }
    }
    return texts;
}

QString pdfText(const QString &folder, const QString &name, QString *error)
{
    const QString pdf = folder + QLatin1Char('/') + name + QStringLiteral(".pdf");
    const Result written = PrintEngine::printToPdf(pdf);
    if (!written.ok()) {
        *error = written.message();
        return QString();
    }
    const QString keep = qEnvironmentVariable("BV_PRINT_KEEP");
    if (!keep.isEmpty()) {
        QDir().mkpath(keep);
        // QFile::copy does not overwrite, so an earlier copy of the same name is removed first.
        QFile::remove(keep + QLatin1Char('/') + name + QStringLiteral(".pdf"));
        QFile::copy(pdf, keep + QLatin1Char('/') + name + QStringLiteral(".pdf"));
    }
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // A run longer than 30 seconds or a non-zero exit gives an empty result, with pdftotext's
    // standard error as the message.
    if (!p.waitForFinished(30000) || p.exitCode() != 0) {
        *error = QStringLiteral("pdftotext: ") + QString::fromLocal8Bit(p.readAllStandardError());
        return QString();
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}
