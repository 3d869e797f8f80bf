#pragma once

#include <QPointer>

class TDatabaseModule;

// The lines a card's grid shows at once: what a read of the item query takes first where the
// rest can come later.
inline constexpr int ItemsScreenful = 50;

// One step of a document card that reads the item query and then runs the document's totals
// (the card shown: its lines opened; the card closed: its lines delivered). While the object
// lives, the totals take the lines the step read last as the ones they would read again, when
// that read sent the very SELECT the totals send (or its locking form, whose rows the query
// kept after the transaction), no line has been added, posted or removed
// since and the query is not editing: the rows are then what the database held a moment
// before in this same step, and reading them twice only costs the time. Steps may nest; the
// note ends with the outermost.
class ItemsReadInStep
{
public:
    explicit ItemsReadInStep(TDatabaseModule *module);
    ~ItemsReadInStep();
    ItemsReadInStep(const ItemsReadInStep &) = delete;
    ItemsReadInStep &operator=(const ItemsReadInStep &) = delete;

    // Called by the module: the item query has just been read (or closed), or one of its rows
    // was added, posted or removed.
    static void itemsRead(TDatabaseModule *module);
    static void itemsChanged(TDatabaseModule *module);
    // ReopenItemsQuery, unless a step is running whose last read sent the same SELECT and
    // nothing changed the rows since; then the query only goes back to its first line, where a
    // fresh read would stand.
    static void reopenUnlessRead(TDatabaseModule *module);
    // Whether a step is open on the module.
    static bool running(const TDatabaseModule *module);

private:
    QPointer<TDatabaseModule> m_module;
    const TDatabaseModule *m_key; // the note's key, also once the module has gone
};
