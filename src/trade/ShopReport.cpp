#include "trade/ShopReport.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DateUnit.h"
#include "platform/Dataset.h"
#include "platform/Field.h"
#include "platform/Prompt.h"
#include "printing/PrintEngine.h"
#include "printing/PrintReads.h"
#include "printing/PrintRegisters.h"

#include <QSet>

#include <algorithm>
#include <climits>

QString ShopReportFrom;
QString ShopReportTo;

namespace {

// On the 72 mm a receipt roll can take, a label 30 mm in runs under its amount: the labels
// start where the receipt's lines do, and the amount goes without its padding.
void amountLine(const QString &label, const QString &amount)
{
    PrintTextAt(5, label);
    PrintTextAtRightMargin(5, amount.trimmed());
}

} // namespace

Result SelectShopReportLines(TDatabaseModule *m, const QString &from, const QString &to)
{
    QDate first;
    QDate last;
    try {
        first = ReadDateField(from);
        last = ReadDateField(to);
    } catch (const ConvertError &e) {
        const QString message = QString::fromUtf8(e.what());
        Prompt::refuse(message);
        return Result::refusal(message);
    }
    ShopReportFrom = from.trimmed();
    ShopReportTo = to.trimmed();
    // Built from dates that were read as dates; a stored time on the last day still counts.
    ItemsWhere = QStringLiteral("usertag>0 AND date>='") + first.toString(u"yyyy-MM-dd") +
            QStringLiteral("' AND date<'") + last.addDays(1).toString(u"yyyy-MM-dd") +
            QLatin1Char('\'');
    // Without the read right on the lines the refusal has been shown: no report of no sales.
    if (m && !m->ReopenItemsQuery())
        return Result::failure(QString());
    return Result::success();
}

void PrintShopReport()
{
    PrintTitle = QStringLiteral("KASSESALG");
    PrintCounterHead(QStringLiteral("KASSESALG"));
    if (ShopReportFrom != ShopReportTo)
        PrintTextCentred(ShopReportFrom + QStringLiteral(" - ") + ShopReportTo);
    else
        PrintTextCentred(ShopReportFrom);
    if (PeriodWeek != 0) {
        PrintLinesDown(1);
        PrintTextCentred(QStringLiteral("Ukenummer: ") + QString::number(PeriodWeek));
    }
    PrintSetFontSize(8);
    PrintLineHeight = int(PrintTextHeight() / PrintScale) + 1;
    PrintLinesDown(1);

    double totalNet = 0;
    double totalGross = 0;
    double cash = 0;
    double card = 0;
    double unpaid = 0;
    double items = 0;
    int lines = 0;
    bool anyUnpaid = false;
    QSet<int> sales;
    int lowest = INT_MAX;
    int highest = 0;
    Dataset *q = DatabaseModule ? DatabaseModule->ItemsQuery : nullptr;
    if (q && q->isActive()) {
        const int sum = q->fieldByName(QStringLiteral("sum")).index();
        const int sumVat = q->fieldByName(QStringLiteral("sumVAT")).index();
        const int header = q->fieldByName(QStringLiteral("header")).index();
        const int count = q->fieldByName(QStringLiteral("itemcount")).index();
        const int tag = q->fieldByName(QStringLiteral("usertag")).index();
        const int rows = q->recordCount();
        for (int row = 0; row < rows; ++row) {
            const double gross = q->valueAt(row, sumVat).toDouble();
            const QString kind = q->valueAt(row, header).toString();
            // A line not paid yet is no sale, by card or otherwise.
            if (kind.isEmpty()) {
                unpaid += gross;
                anyUnpaid = true;
                continue;
            }
            totalNet += q->valueAt(row, sum).toDouble();
            totalGross += gross;
            if (kind == QLatin1String("1"))
                cash += gross;
            else
                card += gross;
            ++lines;
            items += q->valueAt(row, count).toDouble();
            const int sale = q->valueAt(row, tag).toInt();
            sales.insert(sale);
            lowest = std::min(lowest, sale);
            highest = std::max(highest, sale);
        }
    }

    PrintLinesDown(1);
    if (lines > 0)
        PrintTextCentred(QStringLiteral("Transaksjon ") + QString::number(lowest) +
                         QStringLiteral(" - ") + QString::number(highest));
    PrintLinesDown(2);
    PrintSetBold(true);
    amountLine(QStringLiteral("TOTAL EKS MVA:"), FormatAmount(totalNet, 12, 2));
    PrintLinesDown(1);
    amountLine(QStringLiteral("MVA:"), FormatAmount(totalGross - totalNet, 12, 2));
    PrintLinesDown(1);
    amountLine(QStringLiteral("TOTAL INKL. MVA:"), FormatAmount(totalGross, 12, 2));
    PrintSetBold(false);
    PrintLinesDown(2);
    amountLine(QStringLiteral("Salg med kontanter:"), FormatAmount(cash, 100, 2));
    PrintLinesDown(1);
    amountLine(QStringLiteral("Salg med kort:"), FormatAmount(card, 100, 2));
    if (anyUnpaid) {
        PrintLinesDown(1);
        amountLine(QStringLiteral("Ikke betalt:"), FormatAmount(unpaid, 100, 2));
    }
    PrintLinesDown(2);
    amountLine(QStringLiteral("Antall salg:"), QString::number(sales.size()));
    PrintLinesDown(1);
    amountLine(QStringLiteral("Antall varelinjer:"), QString::number(lines));
    PrintLinesDown(1);
    amountLine(QStringLiteral("Antall varer:"), FormatNumber(items, 100, 0));
}

Result RunShopReport(TDatabaseModule *m, const QString &from, const QString &to, bool preview,
                     bool *previewShown)
{
    if (previewShown)
        *previewShown = false;
    const Result selected = SelectShopReportLines(m, from, to);
    if (!selected)
        return selected;
    // The job's title before the job: the printer dialog proposes its file name from it.
    PrintTitle = QStringLiteral("KASSESALG");
    PrintLayoutProc = PrintShopReport;
    if (preview) {
        UseSmallPrinter = true;
        ShowPrintPreview();
        UseSmallPrinter = false;
        if (previewShown)
            *previewShown = true;
        return Result::success();
    }
    UseSmallPrinter = true;
    // A report that does not print has been told of with the print's one box, which offers the
    // day's figures in the preview or as a PDF file.
    RunPrintJob();
    UseSmallPrinter = false;
    return PrintEngine::lastJobResult();
}

// The tables the prints of this file are made of (what else they read, they read as the
// user may).
static const PrintLayoutTables shopReportTables[] = {
        {PrintShopReport, {"items"}},
};
