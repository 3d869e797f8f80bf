/*
 * Packs one row of values into a single byte block and reads single values back out of it. A
 * Packer is reset by begin for a layout, then add or addUtf8 append each column's bytes in rising
 * column order, recording where each column ends and setting its null or UTF-8 bit. finish picks
 * the narrowest offset width that fits the data and lays out the block as width byte, null bitmap,
 * UTF-8 bitmap, end offsets, data. value finds a column's bytes between the previous column's end
 * and its own, then decodes them by the layout's storage kind.
 */
#include "platform/PackedRow.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cfloat>
#include <cmath>
#include <cstring>

namespace PackedRow {

namespace {

// Joins a Julian day and the milliseconds into one integer for DateTime: day * msPerDay + ms,
// split again by / and %.
const qint64 msPerDay = 86400000;

// The fewest little-endian bytes that give x back when sign-extended; none for 0.
int bytesOf(qint64 x)
{
    // Tries lengths from 0 upward: 127 fits in 1 byte; 128 needs 2, because 1 byte sign-extends to
    // -128; -1 fits in 1 byte as 0xff. n == 0 is handled apart because a shift by 64 is undefined,
    // and 8 bytes always fit.
    int n = 0;
    while (n < 8) {
        const int shift = 64 - 8 * n;
        const qint64 back = n == 0 ? 0 : qint64(quint64(x) << shift) >> shift;
        if (back == x)
            break;
        ++n;
    }
    return n;
}

// Writes the low n bytes, least significant first; 300 becomes 0x2c 0x01.
void putInt(QByteArray &out, qint64 x)
{
    const int n = bytesOf(x);
    const quint64 u = quint64(x);
    for (int i = 0; i < n; ++i)
        out.append(char((u >> (8 * i)) & 0xff));
}

// Reverses putInt: rebuilds the low bytes, then shifts left and arithmetically right to copy the
// top byte's sign bit. 0xff with len 1 gives -1; len 8 needs no shift, which also avoids a shift
// by 64.
qint64 intOf(const char *p, quint32 len)
{
    if (len == 0)
        return 0;
    quint64 u = 0;
    for (quint32 i = 0; i < len; ++i)
        u |= quint64(quint8(p[i])) << (8 * i);
    const int shift = int(64 - 8 * len);
    return shift == 0 ? qint64(u) : qint64(u << shift) >> shift;
}

// ASCII UTF-8 bytes are the same bytes in Latin-1, so such a column needs no UTF-8 bit.
bool isAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (c & 0x80)
            return false;
    }
    return true;
}

// Every UTF-16 unit up to 0xff fits one byte; surrogates are above 0xff, so those texts take the
// UTF-8 path.
bool fitsLatin1(const QString &s)
{
    for (const QChar c : s) {
        if (c.unicode() > 0xff)
            return false;
    }
    return true;
}

// Column 10 sets mask 0x04 in byte 1.
void setBit(QByteArray &bits, int column)
{
    bits[column / 8] = char(bits[column / 8] | (1 << (column % 8)));
}

bool bit(const char *bits, int column)
{
    return bits[column / 8] & (1 << (column % 8));
}

// Reads one end offset at the block's width; memcpy avoids unaligned reads, and the value is in
// the byte order finish wrote it in.
quint32 endAt(const char *ends, int width, int column)
{
    const char *p = ends + column * width;
    switch (width) {
    case 1:
        return quint8(p[0]);
    case 2: {
        quint16 v;
        std::memcpy(&v, p, 2);
        return v;
    }
    default: {
        quint32 v;
        std::memcpy(&v, p, 4);
        return v;
    }
    }
}

} // namespace

Layout makeLayout(const QList<Storage> &columns)
{
    Layout l;
    l.columns = columns;
    // Rounds up: 9 columns need 2 bytes per bitmap.
    l.bitmapBytes = int((columns.size() + 7) / 8);
    return l;
}

void Packer::begin(const Layout &layout)
{
    // Only a pointer is kept, so the layout must live until finish.
    m_layout = &layout;
    const int n = int(layout.columns.size());
    m_data.resize(0);
    m_ends.resize(n);
    m_nulls.fill(0, layout.bitmapBytes);
    m_wide.fill(0, layout.bitmapBytes);
    // The lowest column that may still be added; endColumn and add move it forward.
    m_next = 0;
}

// Columns skipped since the last one given are null.
void Packer::endColumn(int column)
{
    // Every skipped column ends where the data ends now, so it has zero length and its null bit
    // set.
    const quint32 end = quint32(m_data.size());
    while (m_next < column) {
        setBit(m_nulls, m_next);
        m_ends[m_next++] = end;
    }
}

void Packer::add(int column, const QVariant &v)
{
    // Columns must come in rising order; an earlier, repeated or out-of-range column is dropped
    // with no effect.
    if (column < m_next || column >= m_layout->columns.size())
        return;
    endColumn(column);
    bool isNull = v.isNull() || !v.isValid();
    if (!isNull) {
        switch (m_layout->columns[column]) {
        case Storage::Int32:
        case Storage::Int64:
            // Both integer kinds share the shortest sign-extended encoding; the width only matters
            // when reading.
            putInt(m_data, v.toLongLong());
            break;
        case Storage::Double: {
            const double d = v.toDouble();
            quint64 bits;
            std::memcpy(&bits, &d, 8);
            // Positive zero stores no bytes and reads back as 0. Negative zero has its sign bit
            // set, so it is stored.
            if (bits == 0)
                break;
            // The range test keeps the float conversion defined. A double that survives the trip
            // through float takes 4 bytes, otherwise 8. NaN fails the test and takes 8 bytes.
            const float f = std::fabs(d) <= double(FLT_MAX) ? float(d) : 0.0f;
            if (std::fabs(d) <= double(FLT_MAX) && double(f) == d) {
                m_data.append(reinterpret_cast<const char *>(&f), 4);
                break;
            }
            m_data.append(reinterpret_cast<const char *>(&d), 8);
            break;
        }
        case Storage::Date: {
            const QDate date = v.toDate();
            // A value that does not convert to a valid date is stored as null, even though the
            // variant was not null.
            isNull = !date.isValid();
            if (!isNull)
                putInt(m_data, date.toJulianDay());
            break;
        }
        case Storage::DateTime: {
            // Day and time of day as the server gave them: no time zone enters.
            const QDateTime dt = v.toDateTime();
            isNull = !dt.isValid();
            if (!isNull)
                putInt(m_data,
                       dt.date().toJulianDay() * msPerDay + dt.time().msecsSinceStartOfDay());
            break;
        }
        case Storage::Time: {
            const QTime t = v.toTime();
            isNull = !t.isValid();
            if (!isNull)
                putInt(m_data, t.msecsSinceStartOfDay());
            break;
        }
        case Storage::Text: {
            const QString s = v.toString();
            if (fitsLatin1(s)) {
                // Latin-1 path: grows the data once, then writes one byte per character.
                const qsizetype at = m_data.size();
                m_data.resize(at + s.size());
                char *out = m_data.data() + at;
                for (const QChar c : s)
                    *out++ = char(c.unicode());
            } else {
                m_data.append(s.toUtf8());
                // The bit makes value decode these bytes with fromUtf8 instead of fromLatin1.
                setBit(m_wide, column);
            }
            break;
        }
        case Storage::Bytes:
            m_data.append(v.toByteArray());
            break;
        }
    }
    if (isNull)
        setBit(m_nulls, column);
    // The end is recorded after the bytes are written, so a null column ends where it starts.
    m_ends[column] = quint32(m_data.size());
    m_next = column + 1;
}

void Packer::addUtf8(int column, QByteArrayView utf8)
{
    if (column < m_next || column >= m_layout->columns.size())
        return;
    // A null view, or a column that is not Text, goes through add via a QString.
    if (utf8.isNull() || m_layout->columns[column] != Storage::Text) {
        add(column, utf8.isNull() ? QVariant() : QVariant(QString::fromUtf8(utf8)));
        return;
    }
    endColumn(column);
    m_data.append(utf8.data(), utf8.size());
    // The bytes go in as sent; only non-ASCII text needs the UTF-8 bit.
    if (!isAscii(utf8))
        setBit(m_wide, column);
    m_ends[column] = quint32(m_data.size());
    m_next = column + 1;
}

QByteArray Packer::finish()
{
    const int n = int(m_layout->columns.size());
    // Columns after the last one given become null.
    endColumn(n);
    const qsizetype dataSize = m_data.size();
    // Ends never exceed dataSize, so 300 data bytes give 2-byte offsets.
    const int width = dataSize <= 0xff ? 1 : dataSize <= 0xffff ? 2 : 4;
    const int bm = m_layout->bitmapBytes;
    // Header size: 10 columns with 1-byte offsets take 1 + 2*2 + 10 = 15 bytes.
    const qsizetype head = 1 + 2 * bm + qsizetype(n) * width;
    // Uninitialized is fine because the width, both bitmaps, the ends and the data cover every
    // byte.
    QByteArray block(head + dataSize, Qt::Uninitialized);
    char *p = block.data();
    p[0] = char(width);
    std::memcpy(p + 1, m_nulls.constData(), size_t(bm));
    std::memcpy(p + 1 + bm, m_wide.constData(), size_t(bm));
    char *ends = p + 1 + 2 * bm;
    for (int c = 0; c < n; ++c) {
        const quint32 e = m_ends[c];
        if (width == 1) {
            ends[c] = char(e);
        } else if (width == 2) {
            const quint16 v = quint16(e);
            std::memcpy(ends + c * 2, &v, 2);
        } else {
            std::memcpy(ends + c * 4, &e, 4);
        }
    }
    if (dataSize > 0)
        std::memcpy(p + head, m_data.constData(), size_t(dataSize));
    return block;
}

// values must hold one entry per column of the layout.
QByteArray pack(const Layout &layout, const QVariant *values)
{
    Packer packer;
    packer.begin(layout);
    for (int c = 0; c < layout.columns.size(); ++c)
        packer.add(c, values[c]);
    return packer.finish();
}

QVariant value(const Layout &layout, const QByteArray &block, int column)
{
    const int n = int(layout.columns.size());
    const int bm = layout.bitmapBytes;
    // A block too short for its bitmaps, such as an empty one, reads as null in every column.
    if (column < 0 || column >= n || block.size() < 1 + 2 * bm)
        return QVariant();
    const char *base = block.constData();
    if (bit(base + 1, column))
        return QVariant();
    const int width = base[0];
    const char *ends = base + 1 + 2 * bm;
    const char *data = ends + n * width;
    // Null columns have zero length, so the previous column's end is always this column's start.
    const quint32 start = column == 0 ? 0 : endAt(ends, width, column - 1);
    const quint32 len = endAt(ends, width, column) - start;
    const char *p = data + start;
    switch (layout.columns[column]) {
    case Storage::Int32:
        return QVariant(int(intOf(p, len)));
    case Storage::Int64:
        return QVariant(intOf(p, len));
    case Storage::Double: {
        // 4 bytes are a float, 8 a double; any other length (0 for positive zero) gives 0.
        if (len == 4) {
            float f;
            std::memcpy(&f, p, 4);
            return QVariant(double(f));
        }
        double d = 0;
        if (len == 8)
            std::memcpy(&d, p, 8);
        return QVariant(d);
    }
    case Storage::Date:
        return QVariant(QDate::fromJulianDay(intOf(p, len)));
    case Storage::DateTime: {
        const qint64 x = intOf(p, len);
        // Splits the value packed by add back into day and milliseconds of that day.
        const qint64 day = x / msPerDay;
        const qint64 ms = x % msPerDay;
        return QVariant(
                QDateTime(QDate::fromJulianDay(day), QTime::fromMSecsSinceStartOfDay(int(ms))));
    }
    case Storage::Time:
        return QVariant(QTime::fromMSecsSinceStartOfDay(int(intOf(p, len))));
    case Storage::Text:
        // The UTF-8 bit chooses the decoder.
        return bit(base + 1 + bm, column) ? QVariant(QString::fromUtf8(p, qsizetype(len)))
                                          : QVariant(QString::fromLatin1(p, qsizetype(len)));
    case Storage::Bytes:
        return QVariant(QByteArray(p, qsizetype(len)));
    }
    // Reached only for a Storage value outside the listed ones.
    return QVariant();
}

} // namespace PackedRow
