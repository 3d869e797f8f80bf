#pragma once

#include <functional>

class QAbstractItemView;

// A grid edited in place over a dataset edits a row: a cell's text goes into the row when its
// editor closes, and the row is stored when the editor is closed by Enter or by moving to
// another row (postRow), so a grid of one row stores its edit as one of many rows does; an
// editor still open when the grid is hidden is closed as Enter closes it. The grid's item
// delegate must be set before, and so must the model and the delegates of its own columns.
void PostRowOnEditorSubmit(QAbstractItemView *grid, std::function<void()> postRow);
// True while a cell editor of the grid is open: Enter that its editor passes on to the grid
// belongs to the edit (the row is stored once the editor has closed), not to the grid.
bool GridEditorOpen(const QAbstractItemView *grid);
// Closes a cell editor still open as Enter closes it (its window closing, say): the typed
// text goes into the row and the row is handed to postRow. False when no editor was open: a
// row the user typed into is then stored by the caller, which otherwise would store it (and
// tell a refusal) a second time.
bool SubmitOpenEditor(QAbstractItemView *grid);
