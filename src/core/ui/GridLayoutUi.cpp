#include "core/ui/GridLayoutUi.h"

#include "core/GridLayout.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/DatasetValues.h"

#include <QDateTime>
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

namespace {

// The room a date with its time takes in the grid's cells: a design width made for the
// original's narrower font cut the time ("02.11.2026 08:0…").
int dateTimeCellWidth(const QTableView *grid)
{
    const QString widest = DatasetValues::displayText(
            QDateTime(QDate(2028, 12, 28), QTime(20, 58, 58)), FieldType::DateTime, -1);
    const int margin = grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid);
    return grid->fontMetrics().horizontalAdvance(widest) + 2 * margin + 8;
}

// Widens the date-and-time columns that would cut their values. The field types are known
// once the dataset is open, so this runs again at each reset of the grid's model; a width
// the user chose that holds the value is left alone.
void fitDateTimeColumns(QTableView *grid)
{
    auto *model = qobject_cast<DatasetModel *>(grid->model());
    Dataset *ds = model ? model->dataset() : nullptr;
    if (!ds || !ds->isActive())
        return;
    QHeaderView *header = grid->horizontalHeader();
    int needed = 0;
    for (int column = 0; column < model->columnCount(); ++column) {
        const Field f = ds->findField(model->fieldName(column));
        if (!f.isValid() || f.type() != FieldType::DateTime || header->isSectionHidden(column))
            continue;
        if (needed == 0)
            needed = dateTimeCellWidth(grid);
        if (header->sectionSize(column) < needed)
            header->resizeSection(column, needed);
    }
}

} // namespace

void FitDateTimeColumns(QTableView *grid)
{
    const char *watched = "bvDateTimeColumnsFitted";
    if (grid->model() && !grid->property(watched).toBool()) {
        grid->setProperty(watched, true);
        QObject::connect(grid->model(), &QAbstractItemModel::modelReset, grid,
                         [grid] { fitDateTimeColumns(grid); });
    }
    fitDateTimeColumns(grid);
}

void SetGridColumnWidth(QTableView *grid, int column, int designWidth)
{
    grid->setColumnWidth(
            column, std::max(scaledPixels(designWidth, grid), GridColumnTitleWidth(grid, column)));
    FitDateTimeColumns(grid);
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
    FitDateTimeColumns(grid);
}
