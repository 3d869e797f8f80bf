#pragma once

#include <QKeySequence>
#include <QString>

#include <functional>

class Dataset;
class QAction;
class QMenu;
class QWidget;

// Adds an entry to a pop-up menu; an entry with keys answers them anywhere in the owner.
QAction *addMenuEntry(QWidget *owner, QMenu *menu, const QString &name, const QString &caption,
                      const QKeySequence &keys, std::function<void()> handler);
// An entry kept out of sight in the menu whose keys still reach it: a hidden action answers no
// key, so the keys belong to an action of the owner's own (named name + "Key").
QAction *addHiddenMenuEntry(QWidget *owner, QMenu *menu, const QString &name,
                            const QString &caption, const QKeySequence &keys,
                            std::function<void()> handler);

struct ListEditHandlers
{
    std::function<void()> add;
    std::function<void()> edit;
    std::function<void()> remove;
    std::function<void()> refresh;
};

// The entries every list's pop-up opens with: "Ny", "Rediger" (Ctrl+Enter from the keypad
// as well), "Slett" and "Oppdater".
void addListEditEntries(QWidget *owner, QMenu *menu, const ListEditHandlers &handlers);
// The list's "Filter" sub-menu, opening with its "Filtrer etter ..." entry.
QMenu *addFilterMenu(QWidget *owner, QMenu *menu, std::function<void()> filterBy);
// "Oppdater": the list's rows read again. A list whose read was stopped by a lost connection
// may have been left without its dataset open: it is opened again, its read right asked
// first as at any open. A list that shares its dataset with other windows (a SharedListView
// of the list window) first puts its own filter back.
void refreshListRows(Dataset *rows, const QWidget *list = nullptr);
// The list's rows open for a command that works on them ("Ny"): a list left closed (a change to
// a user who may not read them) is read as "Oppdater" reads it, which says once what is
// refused. True when the rows are open.
bool listRowsOpen(Dataset *rows, const QWidget *list = nullptr);
// Whether the user may read the list's rows, asked before anything is typed or chosen for them
// (a filter, a search) without reading them: the one refusal otherwise, in the words the
// list's own read would use.
bool listRowsReadable(const Dataset *rows);
// A list over a shared query of the module sorted by a click on a title: order put into the
// query's order part (ItemsOrderBy, or the list's own part its read hands on) and the rows read
// by read. An order that leaves the open query closed (one the server refused) is not kept:
// the part goes back to what it was and the rows are read with it again, so that the list, and
// every window reading the query after it, reads as before.
void sortListQuery(Dataset *query, QString *orderPart, const QString &order,
                   const std::function<void()> &read);
