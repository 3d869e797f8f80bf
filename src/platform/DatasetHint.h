#pragma once

#include <QString>

class Dataset;

// An index hint ("FORCE INDEX FOR ORDER BY (`name`)") put after the table name of a table
// dataset's SELECT. It holds while the dataset's filter is `filter` and its order fields are
// the ones it has now: another filter or order is read without it. An empty hint removes it.
// Set it before the filter that reads the rows.
void SetTableHint(Dataset *dataset, const QString &filter, const QString &hint);
