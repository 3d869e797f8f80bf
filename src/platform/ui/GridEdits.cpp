#include "platform/ui/GridEdits.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>

void PostRowOnEditorSubmit(QAbstractItemView *grid, std::function<void()> postRow)
{
    // A column drawn and edited by a delegate of its own (a mark for a stored code) stores its
    // row as the others do.
    QList<QAbstractItemDelegate *> delegates {grid->itemDelegate()};
    if (const QAbstractItemModel *model = grid->model()) {
        for (int column = 0; column < model->columnCount(); ++column) {
            QAbstractItemDelegate *own = grid->itemDelegateForColumn(column);
            if (own && !delegates.contains(own))
                delegates << own;
        }
    }
    for (QAbstractItemDelegate *delegate : std::as_const(delegates)) {
        // The view connects first: it has given the text to the row and closed the editor when
        // this runs. Enter in an editor comes here, not to the grid's key handling, which sees
        // the key before the text reaches the row.
        QObject::connect(delegate, &QAbstractItemDelegate::closeEditor, grid,
                         [grid, postRow](QWidget *, QAbstractItemDelegate::EndEditHint hint) {
                             // Hiding the grid takes the focus from its editor first, which closes
                             // it without a submit: the typed text is in the row, and is stored as
                             // by Enter.
                             const bool hiding = grid->window()->isHidden() ||
                                     !grid->isVisibleTo(grid->window());
                             if (hint == QAbstractItemDelegate::SubmitModelCache || hiding)
                                 postRow();
                         });
    }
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
