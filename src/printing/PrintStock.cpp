#include "printing/PrintStock.h"

#include "core/BasicRoutines.h"
#include "platform/Prompt.h"
#include "printing/PrintEngine.h"
#include "printing/PrintReads.h"

#include <QDate>

QList<StockStatusRow> StockStatusPrintRows;

void PrintStockStatus()
{
    WaitCursor wait;
    PrintPageHeader(PrintTitle, false);
    PrintLinesDown(2);
    PrintTextAt(2, QStringLiteral("Dato: ") + DateText(QDate::currentDate()));
    PrintLinesDown(5);
    for (int i = 0; i < StockStatusPrintRows.size(); ++i) {
        const StockStatusRow &row = StockStatusPrintRows.at(i);
        // The sums of money stand apart from the counts.
        if (i == 4)
            PrintLinesDown(4);
        else if (i > 0)
            PrintLinesDown(2);
        PrintTextAt(0, row.label);
        PrintTextRight(50, row.value);
        PrintTextAt(53, row.unit);
    }
}

// The figures the status window read of the products.
static const PrintLayoutTables printStockTables[] = {
        {PrintStockStatus, {"product"}},
};
