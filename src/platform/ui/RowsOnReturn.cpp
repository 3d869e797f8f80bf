#include "platform/ui/RowsOnReturn.h"

#include "platform/DatasetModel.h"
#include "platform/HeldRowsReread.h"

#include <QAbstractItemView>
#include <QEvent>

namespace {

const char rowsRereadName[] = "rowsRereadOnReturn";

// At most this many rows are compared: a grid on a tall screen shows fewer.
constexpr int MostRowsReread = 200;

class RowsRereadOnReturn : public QObject
{
public:
    explicit RowsRereadOnReturn(QAbstractItemView *grid) : QObject(grid), m_grid(grid)
    {
        setObjectName(QLatin1String(rowsRereadName));
        grid->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_grid)
            return false;
        switch (event->type()) {
        case QEvent::Hide:
        case QEvent::WindowDeactivate:
            m_away = true;
            break;
        case QEvent::Show:
        case QEvent::WindowActivate:
            if (m_away) {
                m_away = false;
                reread();
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    void reread()
    {
        auto *model = qobject_cast<DatasetModel *>(m_grid->model());
        if (!model || model->rowCount() == 0)
            return;
        const int first = qMax(0, m_grid->indexAt(QPoint(0, 0)).row());
        int last = m_grid->indexAt(QPoint(0, m_grid->viewport()->height() - 1)).row();
        if (last < 0)
            last = model->rowCount() - 1;
        RereadHeldRows(model->dataset(), first, qMin(last, first + MostRowsReread - 1));
    }

    QAbstractItemView *m_grid;
    // Set while the list is away, and kept when it is read whole meanwhile: that read may
    // come before the change (a scan clearing the list's filter before the sale).
    bool m_away = false;
};

} // namespace

void RereadRowsOnReturn(QAbstractItemView *grid)
{
    if (!grid->findChild<QObject *>(QLatin1String(rowsRereadName), Qt::FindDirectChildrenOnly))
        new RowsRereadOnReturn(grid);
}
