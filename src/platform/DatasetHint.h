#pragma once

#include <QString>

#include <functional>

class Dataset;

// An index hint ("FORCE INDEX FOR ORDER BY (`name`)") put after the table name of a table
// dataset's SELECT. It holds while the dataset's filter is `filter` and its order fields are
// the ones it has now: another filter or order is read without it. An empty hint removes it.
// Set it before the filter that reads the rows.
void SetTableHint(Dataset *dataset, const QString &filter, const QString &hint);

// The hint for whatever table, filter and order a read of the dataset has, asked of the rule
// once for each of them (a hint set by SetTableHint for the same filter and order comes
// first): every read of a list (a filter cleared or changed, another sort, a refresh) is
// hinted as its log-on's open is. An empty function removes the rule.
using TableHintRule =
        std::function<QString(const QString &table, const QString &filter, const QString &order)>;
void SetTableHintRule(Dataset *dataset, TableHintRule rule);
