#pragma once

#include "platform/Result.h"

#include <QSqlDatabase>
#include <QString>
#include <QVariantList>

class QIODevice;

// Large column values moved between a file and the server in pieces, so the process never
// holds a whole file: the client library's prepared statements on the connection's own
// handle (inside any transaction open on it).
namespace BlobStream {

// The session's max_allowed_packet: the most one value may carry to the server. Asked once
// per session (it cannot change within one); 0 when the server does not answer.
qint64 maxPacket(const QSqlDatabase &db);

// Executes `sql` with `values` bound in order (integers, byte arrays, null variants) except
// parameter `streamed`, whose bytes are read from `source` and sent in pieces of `piece`
// bytes. `*affected` (when given) gets the rows the statement changed or matched.
Result execute(const QSqlDatabase &db, const QString &sql, const QVariantList &values, int streamed,
               QIODevice &source, qint64 *affected = nullptr, qint64 piece = 1024 * 1024);

// Writes the value of `column` in the row `id` of `table` to `sink`, asking for `piece`
// bytes at a time in one statement (the client library holds one piece, never the whole
// value; the server reads the stored value once).
// `*found` is false when there is no such row or the value is NULL; `*written` gets the
// bytes written.
Result read(const QSqlDatabase &db, const QString &table, const QString &column, int id,
            QIODevice &sink, bool *found, qint64 *written, qint64 piece = 16 * 1024 * 1024);

} // namespace BlobStream
