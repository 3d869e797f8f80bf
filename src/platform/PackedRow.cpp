#include "platform/PackedRow.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>

#include <cstring>

namespace PackedRow {

Layout makeLayout(const QList<Storage> &columns)
{
    Layout l;
    l.columns = columns;
    l.bitmapBytes = int((columns.size() + 63) / 64) * 8;
    l.fixedBytes = l.bitmapBytes + int(columns.size()) * 8;
    return l;
}

static void putSlot(char *slot, quint64 bits)
{
    std::memcpy(slot, &bits, 8);
}

QByteArray pack(const Layout &layout, const QVariant *values)
{
    const int n = int(layout.columns.size());
    qsizetype tail = 0;
    for (int c = 0; c < n; ++c) {
        const QVariant &v = values[c];
        if (v.isNull() || !v.isValid())
            continue;
        if (layout.columns[c] == Storage::Text) {
            tail += v.toString().size() * 2;
        } else if (layout.columns[c] == Storage::Bytes) {
            tail += v.toByteArray().size();
        }
    }
    QByteArray block(layout.fixedBytes + tail, Qt::Uninitialized);
    char *base = block.data();
    std::memset(base, 0, size_t(layout.fixedBytes));
    char *slotBase = base + layout.bitmapBytes;
    char *tailBase = base + layout.fixedBytes;
    quint32 offset = 0;
    for (int c = 0; c < n; ++c) {
        const QVariant &v = values[c];
        char *slot = slotBase + c * 8;
        if (v.isNull() || !v.isValid()) {
            base[c / 8] = char(base[c / 8] | (1 << (c % 8)));
            continue;
        }
        switch (layout.columns[c]) {
        case Storage::Int32:
        case Storage::Int64: {
            const qint64 x = v.toLongLong();
            putSlot(slot, quint64(x));
            break;
        }
        case Storage::Double: {
            const double d = v.toDouble();
            std::memcpy(slot, &d, 8);
            break;
        }
        case Storage::Date: {
            const qint64 jd = v.toDate().toJulianDay();
            putSlot(slot, quint64(jd));
            break;
        }
        case Storage::DateTime: {
            // Day and time of day as the server gave them: no time zone enters.
            const QDateTime dt = v.toDateTime();
            const qint32 jd = qint32(dt.date().toJulianDay());
            const qint32 ms = dt.time().msecsSinceStartOfDay();
            std::memcpy(slot, &jd, 4);
            std::memcpy(slot + 4, &ms, 4);
            break;
        }
        case Storage::Time: {
            const qint64 ms = v.toTime().msecsSinceStartOfDay();
            putSlot(slot, quint64(ms));
            break;
        }
        case Storage::Text: {
            const QString s = v.toString();
            const quint32 len = quint32(s.size());
            std::memcpy(tailBase + offset, s.constData(), size_t(len) * 2);
            std::memcpy(slot, &offset, 4);
            std::memcpy(slot + 4, &len, 4);
            offset += len * 2;
            break;
        }
        case Storage::Bytes: {
            const QByteArray b = v.toByteArray();
            const quint32 len = quint32(b.size());
            std::memcpy(tailBase + offset, b.constData(), len);
            std::memcpy(slot, &offset, 4);
            std::memcpy(slot + 4, &len, 4);
            offset += len;
            break;
        }
        }
    }
    return block;
}

QVariant value(const Layout &layout, const QByteArray &block, int column)
{
    if (column < 0 || column >= layout.columns.size() || block.size() < layout.fixedBytes)
        return QVariant();
    const char *base = block.constData();
    if (base[column / 8] & (1 << (column % 8)))
        return QVariant();
    const char *slot = base + layout.bitmapBytes + column * 8;
    switch (layout.columns[column]) {
    case Storage::Int32: {
        qint64 x;
        std::memcpy(&x, slot, 8);
        return QVariant(int(x));
    }
    case Storage::Int64: {
        qint64 x;
        std::memcpy(&x, slot, 8);
        return QVariant(x);
    }
    case Storage::Double: {
        double d;
        std::memcpy(&d, slot, 8);
        return QVariant(d);
    }
    case Storage::Date: {
        qint64 jd;
        std::memcpy(&jd, slot, 8);
        return QVariant(QDate::fromJulianDay(jd));
    }
    case Storage::DateTime: {
        qint32 jd;
        qint32 ms;
        std::memcpy(&jd, slot, 4);
        std::memcpy(&ms, slot + 4, 4);
        return QVariant(QDateTime(QDate::fromJulianDay(jd), QTime::fromMSecsSinceStartOfDay(ms)));
    }
    case Storage::Time: {
        qint64 ms;
        std::memcpy(&ms, slot, 8);
        return QVariant(QTime::fromMSecsSinceStartOfDay(int(ms)));
    }
    case Storage::Text: {
        quint32 offset;
        quint32 len;
        std::memcpy(&offset, slot, 4);
        std::memcpy(&len, slot + 4, 4);
        QString s(qsizetype(len), Qt::Uninitialized);
        std::memcpy(s.data(), base + layout.fixedBytes + offset, size_t(len) * 2);
        return QVariant(s);
    }
    case Storage::Bytes: {
        quint32 offset;
        quint32 len;
        std::memcpy(&offset, slot, 4);
        std::memcpy(&len, slot + 4, 4);
        return QVariant(QByteArray(base + layout.fixedBytes + offset, qsizetype(len)));
    }
    }
    return QVariant();
}

} // namespace PackedRow
