#include "platform/ui/GridEdits.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>

void PostRowOnEditorSubmit(QAbstractItemView *grid, std::function<void()> postRow)
{
    // The view connects first: it has given the text to the row and closed the editor when
    // this runs. Enter in an editor comes here, not to the grid's key handling, which sees the
    // key before the text reaches the row.
    QObject::connect(
            grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, grid,
            [postRow = std::move(postRow)](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                if (hint == QAbstractItemDelegate::SubmitModelCache)
                    postRow();
            });
}

bool GridEditorOpen(const QAbstractItemView *grid)
{
    const QModelIndex index = grid->currentIndex();
    return index.isValid() && grid->indexWidget(index) != nullptr;
}

void SubmitOpenEditor(QAbstractItemView *grid)
{
    const QModelIndex index = grid->currentIndex();
    QWidget *editor = index.isValid() ? grid->indexWidget(index) : nullptr;
    QAbstractItemDelegate *delegate = grid->itemDelegateForIndex(index);
    if (!editor || !delegate)
        return;
    // What Enter in the editor makes the delegate announce.
    Q_EMIT delegate->commitData(editor);
    Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
}
