/*
 * Shared helpers for list prints: field reads that fall back to empty text or 0, opening a dataset
 * through the data module, a page estimate and the row loop. PrintPlainList chains them: it opens
 * the dataset, prints the page and column heads, guards the dataset's current row with
 * ListPrintRows, then lets PrintListRows walk from the first row and turn pages, reprinting the
 * column head on each new page.
 */
#include "printing/PrintLists.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "printing/PrintEngine.h"

QString PrintAmount(double value, int decimals)
{
    return FormatAmount(value, 100, decimals);
}

int PrintWidthMM()
{
    // PrintMarginRect is in device units, so the difference is converted back to millimetres.
    return PrintToMM(PrintMarginRect.Right - PrintMarginRect.Left);
}

QString FieldText(const Field &field)
{
    if (!field.isValid())
        return QString();
    return field.asString();
}

double FieldNumber(const Field &field)
{
    if (!field.isValid() || field.isNull())
        return 0;
    try {
        return field.asFloat();
    } catch (const ConvertError &) {
        return 0;
    }
}

int FieldInteger(const Field &field)
{
    if (!field.isValid() || field.isNull())
        return 0;
    try {
        return field.asInteger();
    } catch (const ConvertError &) {
        return 0;
    }
}

bool OpenForPrint(Dataset *dataset)
{
    if (!dataset)
        return false;
    if (!dataset->isActive() && DatabaseModule)
        DatabaseModule->TableOpen(dataset, false, false);
    return dataset->isActive();
}

int EstimatePageCount(int rows, int rowsOnFirstPage)
{
    if (rowsOnFirstPage <= 0)
        return 0;
    // Example: 45 rows with 20 on the first page give (45 + 19) / 20 = 3 pages; a first page with
    // no rows gives 0 instead of a division by zero.
    return (rows + rowsOnFirstPage - 1) / rowsOnFirstPage;
}

ListPrintRows::ListPrintRows(Dataset *dataset) : m_dataset(dataset)
{
    if (!m_dataset)
        return;
    m_bookmark = m_dataset->bookmark();
    m_dataset->disableControls();
}

ListPrintRows::~ListPrintRows()
{
    if (!m_dataset)
        return;
    // The row is restored only when it was remembered and the dataset is still open;
    // enableControls always runs to balance the constructor.
    if (m_bookmark.isValid() && m_dataset->isActive())
        m_dataset->gotoBookmark(m_bookmark);
    m_dataset->enableControls();
}

void PrintListRows(Dataset *dataset, const std::function<bool()> &row,
                   const std::function<void()> &newPage)
{
    bool full = false;
    for (; !dataset->eof(); dataset->next()) {
        if (full)
            newPage();
        full = !row();
    }
}

void PrintPlainList(Dataset *table, const QString &title, void (*head)(), bool (*row)())
{
    if (!OpenForPrint(table))
        return;
    WaitCursor wait;
    PrintPageHeader(title, true);
    PrintAutoLineFeed = true;
    head();
    ListPrintRows rows(table);
    table->first();
    PrintListRows(table, row, [head] {
        PrintNewPage();
        head();
    });
}
