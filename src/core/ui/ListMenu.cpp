/*
 * Helpers for list windows. They build pop-up menu entries whose shortcuts work inside the owner,
 * along with the standard edit and filter entries. Others check, open, refresh and sort a list's
 * dataset through a shared list view or the database module when one is present.
 */
#include "core/ui/ListMenu.h"

#include "core/DataUnit.h"
#include "core/DeleteRight.h"
#include "core/ui/SharedListView.h"
#include "platform/Dataset.h"

#include <QAction>
#include <QMenu>
#include <QWidget>

QAction *addMenuEntry(QWidget *owner, QMenu *menu, const QString &name, const QString &caption,
                      const QKeySequence &keys, std::function<void()> handler)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    if (!keys.isEmpty()) {
        a->setShortcut(keys);
        // Because the action is also added to the owner, its keys fire while focus is in the owner
        // or its children, even when the menu is closed.
        a->setShortcutContext(Qt::WidgetWithChildrenShortcut);
        owner->addAction(a);
    }
    // With owner as the connection's context, the handler is no longer called once the owner is
    // destroyed.
    QObject::connect(a, &QAction::triggered, owner, std::move(handler));
    return a;
}

QAction *addHiddenMenuEntry(QWidget *owner, QMenu *menu, const QString &name,
                            const QString &caption, const QKeySequence &keys,
                            std::function<void()> handler)
{
    // The menu entry gets no keys and a copy of handler, which leaves handler whole to be moved
    // into the key action below.
    QAction *entry = addMenuEntry(owner, menu, name, caption, {}, handler);
    entry->setVisible(false);
    auto *key = new QAction(owner);
    key->setObjectName(name + QStringLiteral("Key"));
    key->setShortcut(keys);
    key->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    owner->addAction(key);
    QObject::connect(key, &QAction::triggered, owner, std::move(handler));
    return entry;
}

void addListEditEntries(QWidget *owner, QMenu *menu, const ListEditHandlers &handlers)
{
    addMenuEntry(owner, menu, QStringLiteral("Ny1"), QStringLiteral("Ny"),
                 QKeySequence(Qt::CTRL | Qt::Key_N), handlers.add);
    QAction *edit = addMenuEntry(owner, menu, QStringLiteral("Rediger1"), QStringLiteral("Rediger"),
                                 QKeySequence(Qt::CTRL | Qt::Key_Return), handlers.edit);
    // Replaces the single Ctrl+Return with both it and keypad Enter; the action is already on the
    // owner, so both keys work there.
    edit->setShortcuts(
            {QKeySequence(Qt::CTRL | Qt::Key_Return), QKeySequence(Qt::CTRL | Qt::Key_Enter)});
    addMenuEntry(owner, menu, QStringLiteral("Slett1"), QStringLiteral("Slett"),
                 QKeySequence(Qt::CTRL | Qt::Key_Delete), handlers.remove);
    addMenuEntry(owner, menu, QStringLiteral("Oppdater1"), QStringLiteral("Oppdater"),
                 QKeySequence(Qt::Key_F5), handlers.refresh);
}

QMenu *addFilterMenu(QWidget *owner, QMenu *menu, std::function<void()> filterBy)
{
    QMenu *filter = menu->addMenu(QStringLiteral("Filter"));
    addMenuEntry(owner, filter, QStringLiteral("FiltrerEtter1"),
                 QStringLiteral("Filtrer etter ..."), QKeySequence(Qt::CTRL | Qt::Key_F),
                 std::move(filterBy));
    return filter;
}

bool listRowsReadable(const Dataset *rows)
{
    // No dataset gives false; with no database module, any dataset counts as readable.
    if (!rows || !DatabaseModule)
        return rows != nullptr;
    const QString area = RightsAreaOf(*rows);
    // An empty rights area means no read right is asked for.
    return area.isEmpty() || DatabaseModule->MayReadTable(area);
}

bool listRowsOpen(Dataset *rows, const QWidget *list)
{
    if (rows && !rows->isActive())
        refreshListRows(rows, list);
    return rows && rows->isActive();
}

void refreshListRows(Dataset *rows, const QWidget *list)
{
    if (!rows)
        return;
    if (SharedListView *view = SharedListView::of(list); view && view->dataset() == rows) {
        view->refresh();
        return;
    }
    if (rows->isActive())
        rows->refresh();
    else if (DatabaseModule)
        DatabaseModule->TableOpen(rows, true, false);
}

void sortListQuery(Dataset *query, QString *orderPart, const QString &order,
                   const std::function<void()> &read)
{
    const QString before = *orderPart;
    const bool open = query && query->isActive();
    *orderPart = order;
    read();
    // The order is rolled back only when the query was open before, is closed after the read and
    // the order really changed. A refused order replacing "Name" is put back to "Name" and the
    // rows are read again; a query already closed beforehand is left as it is.
    if (open && !query->isActive() && order != before) {
        *orderPart = before;
        read();
    }
}
