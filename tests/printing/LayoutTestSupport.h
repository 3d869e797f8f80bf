#pragma once

#include "DataModuleFixture.h"
#include "PrintTestSupport.h"

#include <QString>
#include <QStringList>

#include <memory>

// A layout on the seed business: the data module on its own database first, then the
// engine's settings and globals as at program start (margins 10 mm).
class LayoutFixture
{
public:
    LayoutFixture();
    ~LayoutFixture();
    bool isValid() const { return m_data && m_data->isValid(); }
    QString error() const { return m_data ? m_data->error() : QString(); }
    DataModuleFixture &data() { return *m_data; }
    TDatabaseModule *module() const { return m_data->module(); }
    bool exec(const QString &sql) const { return m_data->exec(sql); }

private:
    std::unique_ptr<DataModuleFixture> m_data;
    std::unique_ptr<PrintTestSettings> m_print;
};

// The first text operation that starts with the text; nullptr when none.
const PrintOp *textStartingWith(const PrintRecording &rec, const QString &start, int page = -1);
// The left and right edge, in whole millimetres, of the first text that is exactly the one
// given; -1 when it was not drawn.
int leftMM(const PrintRecording &rec, const QString &text, int page = -1);
int rightMM(const PrintRecording &rec, const QString &text, int page = -1);
// The texts drawn on a page (all pages: -1) at the given left edge, in millimetres (±0.3).
QStringList textsAtLeft(const PrintRecording &rec, double leftMM, int page = -1);
// The installed layout written to a PDF file in the folder and read back by pdftotext
// (layout mode); empty with *error set when either step fails. With BV_PRINT_KEEP set to a
// folder the PDF is copied there for looking at.
QString pdfText(const QString &folder, const QString &name, QString *error);
