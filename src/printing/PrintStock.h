#pragma once

#include <QList>
#include <QString>

// The stock status print. The status window fills the rows as it shows them before it
// installs the layout.
struct StockStatusRow
{
    QString label;
    QString value;
    QString unit;
};
// Seven rows: the four counts, then the three sums of money.
extern QList<StockStatusRow> StockStatusPrintRows;

void PrintStockStatus();
