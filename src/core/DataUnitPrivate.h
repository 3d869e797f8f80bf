#pragma once

// Helpers shared by the data module's source files.

#include "platform/Field.h"

class Dataset;

namespace DataUnitRows {

Field field(Dataset &ds, const char *name);
// The owner columns every new row gets: the user's group and id, and no access for all.
void setOwner(Dataset &ds);
// The id of the dataset's current row, 0 when it is closed, empty or the id is not set.
int currentId(Dataset *ds);

} // namespace DataUnitRows
