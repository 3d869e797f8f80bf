#include "core/ui/GridLayoutUi.h"

#include "core/GridLayout.h"
#include "platform/DatasetModel.h"

#include <QHeaderView>
#include <QTableView>

static QString fieldNameOf(QTableView *grid, int logical)
{
    if (auto *model = qobject_cast<DatasetModel *>(grid->model()))
        return model->fieldName(logical);
    return grid->model()->headerData(logical, Qt::Horizontal).toString();
}

// The columns in the order the user sees them.
static QList<GridColumnLayout> currentColumns(QTableView *grid, QList<int> *logicals)
{
    QHeaderView *header = grid->horizontalHeader();
    QList<GridColumnLayout> columns;
    for (int visual = 0; visual < header->count(); ++visual) {
        const int logical = header->logicalIndex(visual);
        GridColumnLayout c;
        c.fieldName = fieldNameOf(grid, logical);
        c.width = header->sectionSize(logical);
        c.caption = grid->model()->headerData(logical, Qt::Horizontal).toString();
        columns << c;
        if (logicals)
            *logicals << logical;
    }
    return columns;
}

void SaveGridLayout(QTableView *grid)
{
    if (!grid || !grid->model())
        return;
    WriteGridLayout(grid->objectName(), currentColumns(grid, nullptr));
}

void LoadGridLayout(QTableView *grid)
{
    if (!grid || !grid->model())
        return;
    QList<int> logicals;
    const QList<GridColumnLayout> before = currentColumns(grid, &logicals);
    const QList<GridColumnLayout> after = ReadGridLayout(grid->objectName(), before);
    QHeaderView *header = grid->horizontalHeader();
    // Each column is found by its place in the list before, so equal field names cannot mix.
    QList<int> order = logicals;
    QList<GridColumnLayout> moving = before;
    for (int p = 0; p < after.size(); ++p) {
        int from = p;
        while (from < moving.size() && moving[from].fieldName != after[p].fieldName)
            ++from;
        if (from >= moving.size())
            continue;
        moving.move(from, p);
        order.move(from, p);
        const int logical = order[p];
        header->moveSection(header->visualIndex(logical), p);
        if (after[p].width != before[logicals.indexOf(logical)].width)
            header->resizeSection(logical, after[p].width);
    }
}
