#include "core/ui/GridLayoutUi.h"

#include "core/GridLayout.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DatasetModel.h"

#include <QHeaderView>
#include <QStyle>
#include <QTableView>

#include <algorithm>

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

int GridColumnTitleWidth(const QTableView *grid, int column)
{
    const QHeaderView *header = grid->horizontalHeader();
    if (!grid->model() || header->isHidden())
        return 0;
    const QString title = grid->model()->headerData(column, Qt::Horizontal).toString();
    if (title.isEmpty())
        return 0;
    // The header writes the sections of a selected row's columns in bold.
    QFont font = header->font();
    font.setBold(true);
    const int margin = header->style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, header);
    int width = QFontMetrics(font).size(0, title).width() + 2 * margin + 2;
    if (header->isSortIndicatorShown())
        width += header->style()->pixelMetric(QStyle::PM_HeaderMarkSize, nullptr, header) + margin;
    return width;
}

void SetGridColumnWidth(QTableView *grid, int column, int designWidth)
{
    grid->setColumnWidth(
            column, std::max(scaledPixels(designWidth, grid), GridColumnTitleWidth(grid, column)));
}

void FitGridColumnsToTitles(QTableView *grid)
{
    QHeaderView *header = grid->horizontalHeader();
    for (int column = 0; column < header->count(); ++column) {
        const int title = GridColumnTitleWidth(grid, column);
        if (header->sectionSize(column) < title &&
            header->sectionResizeMode(column) == QHeaderView::Interactive)
            header->resizeSection(column, title);
    }
}
