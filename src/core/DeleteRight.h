#pragma once

#include <QString>

class Dataset;

// The tests every delete, new row or change passes before it asks or writes anything: true
// with the letter on the area in the user's rights ("D", "I", "W"); otherwise the one refusal,
// naming the table, is logged and shown, and the result is false.
bool DeleteAllowed(const QString &area);
bool InsertAllowed(const QString &area);
bool WriteAllowed(const QString &area);
// The same for the table a dataset writes to ("product" for any stock location's table,
// "document" for the documents' data table).
bool DeleteAllowed(const Dataset &ds);
bool InsertAllowed(const Dataset &ds);
