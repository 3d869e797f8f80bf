#pragma once

#include "TempSettings.h"
#include "printing/PrintEngine.h"

#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <memory>

class QPrinter;

// A settings folder of its own for each test (the settings folder, EtcFolder, is where
// "logo.jpg" and language files go), the engine's globals as at program start, and the log on.
class PrintTestSettings
{
public:
    PrintTestSettings();
    ~PrintTestSettings();
    QString folder() const; // ends in "/"
    void write(const QString &key, const QString &value);

private:
    std::unique_ptr<TempSettings> m_settings;
};

// The installed layout drawn on an A4 page of the given resolution (portrait unless told).
PrintRecording paperRun(TPrintLayoutProc layout, int dpi = 600, bool landscape = false);
// The installed layout drawn on the preview sheet.
PrintRecording previewRun(TPrintLayoutProc layout);

// Millimetre helpers on a recording's operation.
double mmLeft(const PrintRecording &rec, const PrintOp &op);
double mmTop(const PrintRecording &rec, const PrintOp &op);
double mmRight(const PrintRecording &rec, const PrintOp &op);
double mmWidth(const PrintRecording &rec, const PrintOp &op);
double mmHeight(const PrintRecording &rec, const PrintOp &op);

// A word of a PDF page with its box in points, as pdftotext -bbox reads it.
struct PdfWord
{
    QString text;
    QRectF box;
};
QList<PdfWord> pdfWords(const QString &pdf, int page);

// Printers that exist only in the test: it knows the names given, and keeps each spooled
// copy with the job's settings at the time.
class FakeSpooler : public PrintSpooler
{
public:
    FakeSpooler();
    ~FakeSpooler() override;

    struct Job
    {
        QString printer;
        QString title;
        int copyCount = 0;
        bool landscape = false;
        PrintRecording pages;
    };
    QStringList knownPrinters;
    QString selected;
    QList<Job> jobs;
    bool failSpool = false;
    QStringList rawQueues; // queues without a driver

    QStringList printerNames() override;
    bool selectPrinter(QPrinter &printer, const QString &name) override;
    bool spool(QPrinter &printer, const PrintRecording &copy) override;
    bool isRawQueue(const QString &name) override;
};
