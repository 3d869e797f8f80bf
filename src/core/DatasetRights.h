#pragma once

#include <QString>

class Dataset;
class TDatabaseModule;

// The data module's datasets under the rights of the user logged on now: the look-up lists a
// card or list fills when it is first shown, and every dataset again after a change of user.

// The rights area of a look-up list or look-up table: the table its rows come from ("product"
// for the product table of the current stock location).
QString LookupArea(const Dataset *list);

// A look-up list or table of a card or list (CompanyQS, UserQS, ..., UserTable for initials):
// every look-up opens through here, the log-on's too. With the read right on its table a
// closed one is opened (a table through TableOpen); without it nothing is read, a list still
// holding rows of an earlier user is closed, and nothing is shown (the refusal is logged, as
// the log-on logs it). True when it is open afterwards.
bool OpenLookupList(TDatabaseModule &m, Dataset *list);

// Whether a row of any business dataset of the module is being edited or inserted.
bool AnyDatasetEditing(const TDatabaseModule &m);

// After a change of user, every dataset of the module as the new user's own log-on would have
// it. One of a table the new user may not read is closed without a message; every open one
// the user may read takes its read-only flag from the new user's write right and is read
// again, keeping its current row (the shared queries and the calendar rebuilt for the new
// user's row access); the look-up lists the user may read are read again or opened; the
// queries the windows set up for themselves are closed, to be set up again under the new
// rights. It goes through the module's one path (TDatabaseModule::ReadSharedAgain): every
// open window's filter, query parts and row (by id) are put back afterwards. Call it with no
// row being edited (AnyDatasetEditing). "Kjør SQL fra fil" calls it
// too, after a backup or script has changed the database: under the same user it reads every
// open dataset and look-up list again.
void ReopenDatasetsForUser(TDatabaseModule &m);
