#pragma once

#include <QString>
#include <QVariant>
#include <QVariantList>

class Dataset;

// Sets the filter of a table dataset and stands on the row with the bookmark (its id), reading
// the list from that row on by one statement, as seekBookmark does, instead of reading it from
// its first row and then again from the row: a scan or a "find and move to" that clears a
// list's filter costs one read. The read takes the row itself, the list after it when it is
// shown or walked. With the filter the dataset has, a row held is moved to without a read.
// orderValues as seekBookmark takes them (read with the row by the caller's own SELECT), or
// empty. A dataset whose order cannot be read from a row reads
// from its first row and walks to it. False, the new filter read from its first row, when the
// filter does not keep the row; an inactive dataset only takes the filter.
bool SetFilterAt(Dataset *dataset, const QString &filter, const QVariant &bookmark,
                 const QVariantList &orderValues = {});
