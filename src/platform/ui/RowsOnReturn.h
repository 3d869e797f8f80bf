#pragma once

class QAbstractItemView;

// A list shows what is stored when it comes back to the front (its window shown again, or
// made the active window after another was): the rows on its screen are read again where
// they changed (RereadHeldRows), so a change made meanwhile (a sale's stock, a card's status)
// shows without the list being read again whole. For a grid whose model is a DatasetModel.
void RereadRowsOnReturn(QAbstractItemView *grid);
