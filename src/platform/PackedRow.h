#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QVariant>

// How the dataset keeps a fetched row: one block per row instead of a variant per value, so
// a table of 100 000 wide rows stays small and fetching it costs little more than reading
// it. The block holds the width of its offsets, a null bitmap, a bitmap of texts held as
// UTF-8, the end of each column's bytes, then the bytes: numbers and dates in as few bytes
// as hold them, texts as Latin-1 or UTF-8 (as they came from the server, converted to
// QString when read), blobs as they are. A null takes no bytes beyond its bit.
namespace PackedRow {

enum class Storage : quint8 { Int32, Int64, Double, Date, DateTime, Time, Text, Bytes };

struct Layout
{
    QList<Storage> columns;
    int bitmapBytes = 0; // each of the two bitmaps
};

Layout makeLayout(const QList<Storage> &columns);

// Builds one block column by column, in column order; a column not given is null. One
// Packer serves row after row without allocating for each.
class Packer
{
public:
    // The layout must outlive the block being built.
    void begin(const Layout &layout);
    // A null or invalid variant is null.
    void add(int column, const QVariant &value);
    // A text column's UTF-8 as the server sent it; a null view is null.
    void addUtf8(int column, QByteArrayView utf8);
    QByteArray finish();

private:
    void endColumn(int column);

    const Layout *m_layout = nullptr;
    QByteArray m_data;
    QList<quint32> m_ends;
    QByteArray m_nulls;
    QByteArray m_wide;
    int m_next = 0;
};

// The values (one per column; a null or invalid variant is null) as one block.
QByteArray pack(const Layout &layout, const QVariant *values);
// A null block (the row of an unsaved insert) reads as all null.
QVariant value(const Layout &layout, const QByteArray &block, int column);

} // namespace PackedRow
