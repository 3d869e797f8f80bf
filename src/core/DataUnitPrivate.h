#pragma once

// Helpers shared by the data module's source files.

#include "platform/Field.h"

#include <functional>

class Dataset;
class TDatabaseModule;

namespace DataUnitRows {

Field field(Dataset &ds, const char *name);
// The owner columns every new row gets: the user's group and id, and no access for all.
void setOwner(Dataset &ds);
// The id of the dataset's current row, 0 when it is closed, empty or the id is not set.
int currentId(Dataset *ds);
// A dataset's BeforeDelete: the delete right on its table first (refused: the delete stops),
// then the dataset's own step when there is one.
void setDeleteHandler(Dataset *ds, std::function<void(Dataset &)> step = {});
// Ends the transaction a row write (a line of the item query, a document's head) opened for
// itself, if any (after its post or delete, or when the post failed).
void finishRowWrite(Dataset &ds, bool commit);
// A head's BeforePost: refused when the stored status has closed the document since the card
// read it, or when the company or contact chosen is gone; the check opens the write's
// transaction when none is open (ended by finishRowWrite).
void guardHeadWrite(TDatabaseModule &m, Dataset &head);
// Installs a card's post steps around the check that the companies and contacts chosen for
// it are still there (refused, with the card still in edit, when one is gone): before is the
// dataset's own before-post step, after its own after-post step (run once the write's
// transaction has ended).
void guardChosenRows(TDatabaseModule &m, Dataset *ds, std::function<void(Dataset &)> before = {},
                     std::function<void(Dataset &)> after = {});

} // namespace DataUnitRows
