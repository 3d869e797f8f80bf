#include "platform/ui/GridEdits.h"

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QEvent>

namespace {

// A grid hidden with a cell still being typed in (its window put behind another, the main
// window's home panel shown) would keep the text in the editor and the shared row pending,
// where nothing stores it and a change of user or location finds the row in edit.
class SubmitOnHide : public QObject
{
public:
    explicit SubmitOnHide(QAbstractItemView *grid) : QObject(grid), m_grid(grid)
    {
        grid->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_grid && event->type() == QEvent::Hide)
            SubmitOpenEditor(m_grid);
        return false;
    }

private:
    QAbstractItemView *m_grid;
};

} // namespace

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
    new SubmitOnHide(grid);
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
