#pragma once

// Helpers shared by the data module's source files.

#include "platform/Field.h"

#include <QString>

#include <functional>

class Dataset;
class TDatabaseModule;

namespace DataUnitRows {

Field field(Dataset &ds, const char *name);
// Amounts computed in floating point land a hair beside the stored one (6.86 as
// 6.860000000000001): only a real difference counts as a change.
bool differs(double a, double b);
// The owner columns every new row gets: the user's group and id, and no access for all.
void setOwner(Dataset &ds);
// The id of the dataset's current row, 0 when it is closed, empty or the id is not set.
int currentId(Dataset *ds);
// What a save that met a lost connection says, naming the table it writes as the dataset
// layer's own write does.
QString lostSaveText(const QString &table);
// A dataset's BeforeDelete: the delete right on its table first (refused: the delete stops),
// then the dataset's own step when there is one.
void setDeleteHandler(Dataset *ds, std::function<void(Dataset &)> step = {});
// Ends the transaction a row write (a line of the item query, a document's head) opened for
// itself, if any (after its post or delete, or when the post failed).
void finishRowWrite(Dataset &ds, bool commit);
// A BeforePost step: refused, with the card still in edit, when a row the write points at
// and that the card chose from a look-up list (a company, contact, user, project or project
// part) is gone; the check opens the write's transaction when none is open (ended by
// finishRowWrite).
void guardChosenRowWrite(TDatabaseModule &m, Dataset &ds);
// A head's BeforePost: refused when the stored status has closed the document since the card
// read it, or when a row chosen for it is gone (guardChosenRowWrite).
void guardHeadWrite(TDatabaseModule &m, Dataset &head);
// Installs a card's post steps around guardChosenRowWrite: before is the dataset's own
// before-post step, after its own after-post step (run once the write's transaction has
// ended).
void guardChosenRows(TDatabaseModule &m, Dataset *ds, std::function<void(Dataset &)> before = {},
                     std::function<void(Dataset &)> after = {});

} // namespace DataUnitRows
