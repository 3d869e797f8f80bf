#pragma once

#include <QByteArray>
#include <QList>
#include <QVariant>

// How the dataset keeps a fetched row: one block per row instead of a variant per value, so
// a table of 100 000 wide rows stays small and fetching it costs little more than reading
// it. The block holds a null bitmap, one 8-byte slot per column (numbers and dates in place,
// offset and length of texts and blobs), then the UTF-16 of the texts and the blob bytes.
namespace PackedRow {

enum class Storage : quint8 { Int32, Int64, Double, Date, DateTime, Time, Text, Bytes };

struct Layout
{
    QList<Storage> columns;
    int bitmapBytes = 0;
    int fixedBytes = 0; // bitmap and slots
};

Layout makeLayout(const QList<Storage> &columns);

// The values (one per column; a null or invalid variant is null) as one block.
QByteArray pack(const Layout &layout, const QVariant *values);
// A null block (the row of an unsaved insert) reads as all null.
QVariant value(const Layout &layout, const QByteArray &block, int column);

} // namespace PackedRow
