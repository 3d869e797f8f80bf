#pragma once

// A value of one record shown beside other rows (a name, a number, an address), read by its id
// with a statement of its own, so that the shared datasets and their filters stay as they are.

#include <QString>
#include <QStringList>

class TDatabaseModule;

// The columns of the table's row with the id: false when the id is 0 or less or the row is
// gone, and, without a statement and without a message, when the user may not read the table:
// the caller then shows or prints the rest without the value. A failing statement is logged.
bool LookUpById(TDatabaseModule &m, const QString &table, const QString &columns, int id,
                QStringList *values);
