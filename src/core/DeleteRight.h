#pragma once

#include <QString>

class Dataset;

// The test every delete passes before it asks or deletes anything: true with "D" on the area
// in the user's rights; otherwise the one refusal, naming the table, is logged and shown, and
// the result is false.
bool DeleteAllowed(const QString &area);
// The same for the table a dataset deletes from ("product" for any stock location's table,
// "document" for the documents' data table).
bool DeleteAllowed(const Dataset &ds);
