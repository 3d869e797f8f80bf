#pragma once

// Helpers shared by the data module's source files.

#include "platform/Field.h"

#include <functional>

class Dataset;

namespace DataUnitRows {

Field field(Dataset &ds, const char *name);
// The owner columns every new row gets: the user's group and id, and no access for all.
void setOwner(Dataset &ds);
// The id of the dataset's current row, 0 when it is closed, empty or the id is not set.
int currentId(Dataset *ds);
// A dataset's BeforeDelete: the delete right on its table first (refused: the delete stops),
// then the dataset's own step when there is one.
void setDeleteHandler(Dataset *ds, std::function<void(Dataset &)> step = {});
// Ends the transaction a line write of the item query opened for itself, if any (after its
// post or delete, or when the post failed).
void finishLineWrite(Dataset &items, bool commit);

} // namespace DataUnitRows
