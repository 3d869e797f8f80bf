#pragma once

#include "platform/Field.h"

#include <QString>
#include <QVariant>

#include <functional>

class Dataset;

// Small pieces the list and register layouts share: reading the current row without letting
// one odd value stop a print, the amount form of every printed amount, and the row a list
// print must leave its dataset on.

// FormatAmount(value, 100, decimals): blanks as thousands separators, no padding.
QString PrintAmount(double value, int decimals = 2);

// The width between the left and right margins, in millimetres.
int PrintWidthMM();

// A field's value as text or number; a field the dataset lacks, an empty value or text that
// is no number reads as empty or 0.
QString FieldText(const Field &field);
double FieldNumber(const Field &field);
int FieldInteger(const Field &field);

// The dataset opened through the data module (rights checked) when it is closed; false when
// it still is not open.
bool OpenForPrint(Dataset *dataset);

// The page count announced at the first page break: the rows divided by the rows that fitted
// on the first page, rounded up.
int EstimatePageCount(int rows, int rowsOnFirstPage);

// The rows of the dataset from the one it stands on to its end, each printed by row, which
// answers whether the next row still has room. A full page is turned by newPage only when
// another row follows, so a list that fills its last page exactly gets no empty page.
void PrintListRows(Dataset *dataset, const std::function<bool()> &row,
                   const std::function<void()> &newPage);

// A plain list: page head, column head, a row per record from the first, new pages with the
// column head only; the dataset is left on its current row. Nothing when it cannot be opened.
void PrintPlainList(Dataset *table, const QString &title, void (*head)(), bool (*row)());

// For the time of a list print: the dataset's current row remembered and its controls
// disabled; afterwards back on that row with its controls enabled.
class ListPrintRows
{
public:
    explicit ListPrintRows(Dataset *dataset);
    ~ListPrintRows();
    ListPrintRows(const ListPrintRows &) = delete;
    ListPrintRows &operator=(const ListPrintRows &) = delete;

private:
    Dataset *m_dataset;
    QVariant m_bookmark;
};
