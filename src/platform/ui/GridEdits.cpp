#include "platform/ui/GridEdits.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>

void PostRowOnEditorSubmit(QAbstractItemView *grid, std::function<void()> postRow)
{
    // The view connects first: it has given the text to the row and closed the editor when
    // this runs. Enter in an editor comes here, not to the grid's key handling, which sees the
    // key before the text reaches the row.
    QObject::connect(grid->itemDelegate(), &QAbstractItemDelegate::closeEditor, grid,
                     [grid, postRow = std::move(postRow)](QWidget *,
                                                          QAbstractItemDelegate::EndEditHint hint) {
                         // Hiding the grid takes the focus from its editor first, which closes it
                         // without a submit: the typed text is in the row, and is stored as by
                         // Enter.
                         const bool hiding =
                                 grid->window()->isHidden() || !grid->isVisibleTo(grid->window());
                         if (hint == QAbstractItemDelegate::SubmitModelCache || hiding)
                             postRow();
                     });
}

bool GridEditorOpen(const QAbstractItemView *grid)
{
    const QModelIndex index = grid->currentIndex();
    return index.isValid() && grid->indexWidget(index) != nullptr;
}

bool SubmitOpenEditor(QAbstractItemView *grid)
{
    const QModelIndex index = grid->currentIndex();
    QWidget *editor = index.isValid() ? grid->indexWidget(index) : nullptr;
    QAbstractItemDelegate *delegate = grid->itemDelegateForIndex(index);
    if (!editor || !delegate)
        return false;
    // What Enter in the editor makes the delegate announce.
    Q_EMIT delegate->commitData(editor);
    Q_EMIT delegate->closeEditor(editor, QAbstractItemDelegate::SubmitModelCache);
    return true;
}
