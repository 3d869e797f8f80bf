// Numbers of new orders, offers, purchase orders, invoices and accounting entries.
//
// A new row shows the number its rule gives (the newest row's number + 1, read before the
// insert). Several workstations can read the same newest number, so the number is confirmed
// when the row is saved: under a server lock named after the database and table, the shown
// number is kept when no row has it yet, else the next free one after the newest row's is
// taken, and the row is written before the lock is let go.

#include "core/DataUnit.h"
#include "core/EntryNumbering.h"
#include "core/StatementExemptions.h"
#include "core/TradeKinds.h"

#include "core/DataUnitPrivate.h"
#include "core/ProgramLog.h"
#include "platform/Dataset.h"
#include "platform/DbConnection.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"
#include "platform/TransactionScope.h"

#include <QCryptographicHash>
#include <QSet>
#include <QSqlError>

bool NoEntryNumbering = false;

using namespace DataUnitRows;

namespace {

QString numberColumn(const Dataset &ds)
{
    return ds.tableName() == QLatin1String("entries") ? QStringLiteral("entryno")
                                                      : QStringLiteral("ordernumber");
}

// The server's words go to the log; the message says what failed, and when the connection
// went, that.
[[noreturn]] void numberReadFailed(const QString &what, const QSqlError &error)
{
    LogLine(QStringLiteral("FEIL: ") + what + QStringLiteral(" (") + error.text() +
            QLatin1Char(')'));
    throw DatasetError(DbConnection::isConnectionLost(error)
                               ? DbConnection::lostConnectionText(
                                         what + QStringLiteral(" Posten ble ikke lagret."))
                               : what);
}

bool numberIsFree(const QSqlDatabase &db, const QString &table, const QString &column,
                  const QVariant &number)
{
    if (number.isNull() || number.toString().isEmpty())
        return true;
    SqlQuery q(db, &Exempt::Numbering);
    q.prepare(QStringLiteral("SELECT 1 FROM ") + SqlText::quoteIdentifier(table) +
              QStringLiteral(" WHERE ") + SqlText::quoteIdentifier(column) +
              QStringLiteral("=? LIMIT 1"));
    q.addBindValue(number.toString());
    if (!q.exec())
        numberReadFailed(QStringLiteral("Nummeret kunne ikke kontrolleres."), q.lastError());
    return !q.next();
}

qint64 readInteger(const QVariant &value)
{
    if (value.isNull())
        return 0;
    const QString text = value.toString().trimmed();
    if (text.isEmpty())
        return 0;
    bool ok = false;
    const qint64 n = text.toLongLong(&ok);
    if (!ok)
        throw ConvertError(QStringLiteral("'%1' er ikke et gyldig heltall").arg(text));
    return n;
}

// The number the rule gives now: the newest document's number + 1, the highest entry
// number + 1.
qint64 numberAfterNewest(const QSqlDatabase &db, const QString &table, const QString &column)
{
    SqlQuery q(db, &Exempt::Numbering);
    const QString t = SqlText::quoteIdentifier(table);
    const QString c = SqlText::quoteIdentifier(column);
    QString sql;
    if (column == QLatin1String("entryno"))
        sql = QStringLiteral("SELECT MAX(") + c + QStringLiteral(") FROM ") + t;
    else
        sql = QStringLiteral("SELECT ") + c + QStringLiteral(" FROM ") + t +
                QStringLiteral(" ORDER BY id DESC LIMIT 1");
    if (!q.exec(sql))
        numberReadFailed(QStringLiteral("Siste nummer kunne ikke leses."), q.lastError());
    return q.next() ? readInteger(q.value(0)) + 1 : 1;
}

// The newest row of a look-up list (ordered by id) gives the last number.
void readLastNumber(Dataset *list, int *last)
{
    {
        WaitCursor wait(CursorShape::SqlWait);
        list->refresh();
    }
    if (list->isActive() && !list->isEmpty()) {
        list->last();
        *last = field(*list, "ordernumber").asInteger();
    }
}

} // namespace

int NumberLockTimeoutSeconds = 15;

NumberLock::NumberLock(const QSqlDatabase &db, const QString &table, int timeoutSeconds)
    : m_db(db), m_name(lockName(db, table))
{
    // The lock is the first statement of a save. A connection lost since the last one is
    // restored here, as the dataset layer does for reads: never inside a transaction, whose
    // work would be gone with the old session.
    for (int attempt = 0; attempt < 2; ++attempt) {
        SqlQuery q(m_db);
        q.prepare(QStringLiteral("SELECT GET_LOCK(?, ?)"));
        q.addBindValue(m_name);
        q.addBindValue(timeoutSeconds);
        if (q.exec() && q.next()) {
            m_held = q.value(0).toInt() == 1;
            break;
        }
        const QSqlError e = q.lastError();
        m_error = e.text();
        if (!DbConnection::isConnectionLost(e))
            return;
        m_lost = true;
        if (attempt > 0 || TransactionScope::inTransaction(m_db))
            return;
        const Result back = DbConnection::reconnect(m_db);
        if (!back) {
            m_error = back.detail().isEmpty() ? back.message() : back.detail();
            return;
        }
        m_lost = false;
    }
    if (!m_held)
        m_error = QStringLiteral("tidsavbrudd");
}

NumberLock::~NumberLock()
{
    release();
}

void NumberLock::release()
{
    if (!m_held)
        return;
    m_held = false;
    SqlQuery q(m_db);
    q.prepare(QStringLiteral("SELECT RELEASE_LOCK(?)"));
    q.addBindValue(m_name);
    q.exec();
}

// Lock names are server-wide and at most 64 characters long.
QString NumberLock::lockName(const QSqlDatabase &db, const QString &table)
{
    const QString name = QStringLiteral("bv-nr:") + db.databaseName() + QLatin1Char(':') + table;
    if (name.size() <= 64)
        return name;
    return QStringLiteral("bv-nr:") +
            QString::fromLatin1(
                    QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex());
}

void TDatabaseModule::installNumbering()
{
    OrderTable->setHandler(Dataset::BeforeInsert, [this](Dataset &ds) {
        if (NoOrderNumbering || (ds.isEmpty() && ds.filterSql().isEmpty()))
            return;
        readLastNumber(OrderQS, &LastOrderNumber);
    });
    OfferTable->setHandler(Dataset::BeforeInsert, [this](Dataset &) {
        if (!NoOfferNumbering)
            readLastNumber(OfferQS, &LastOfferNumber);
    });
    InvoiceTable->setHandler(Dataset::BeforeInsert, [this](Dataset &) {
        if (NoInvoiceNumbering)
            return;
        LastInvoiceNumber = 0;
        readLastNumber(InvoiceQS, &LastInvoiceNumber);
    });
    POTable->setHandler(Dataset::BeforeInsert, [this](Dataset &ds) {
        if (NoPONumbering)
            return;
        WaitCursor wait(CursorShape::SqlWait);
        ds.setOrderFields(QStringLiteral("ordernumber"));
        readLastNumber(PoQS, &LastPONumber);
    });
    EntriesTable->setHandler(Dataset::BeforeInsert, [this](Dataset &) {
        if (NoEntryNumbering)
            return;
        // The highest number of the whole table, read by a statement: the entries list keeps
        // the period, order and row it shows.
        try {
            WaitCursor wait(CursorShape::SqlWait);
            NextEntryNo = int(numberAfterNewest(MyConnection, QStringLiteral("entries"),
                                                QStringLiteral("entryno")));
        } catch (const DatasetError &e) {
            Prompt::error(QString::fromUtf8(e.what()));
            Dataset::abort();
        }
    });

    // The number is confirmed after the checks of the write, in its transaction; refused, the
    // transaction goes with it.
    const auto confirmNumber = [this](Dataset &ds) {
        try {
            confirmNumberBeforePost(ds);
        } catch (...) {
            finishRowWrite(ds, false);
            throw;
        }
    };
    for (Dataset *head : {OrderTable, OfferTable, POTable, InvoiceTable}) {
        head->setHandler(Dataset::BeforePost, [this, confirmNumber](Dataset &ds) {
            guardHeadWrite(*this, ds);
            confirmNumber(ds);
            // An order closed or opened again takes its lines out of "I ordre" or back.
            const Field status = ds.findField(QStringLiteral("status"));
            if (&ds == OrderTable && ds.state() == Dataset::State::Edit && status.isValid() &&
                IsClosedOrderStatus(status.asString()) !=
                        IsClosedOrderStatus(status.oldValue().toString()))
                LinesChanging({}, {},
                              QStringLiteral("items.orderid=%1").arg(field(ds, "id").asInteger()));
        });
        // Committed before the number lock goes: others see the number when they may take
        // the next.
        head->setHandler(Dataset::AfterPost, [this](Dataset &ds) {
            finishRowWrite(ds, true);
            numberPosted(ds);
            refreshAfterPost(ds);
            LinesChanged({}, {});
        });
        head->setHandler(Dataset::OnPostError, [this](Dataset &ds) {
            finishRowWrite(ds, false);
            releaseNumberLock(ds);
        });
    }
    // An entry's company and project are chosen from the look-up lists.
    EntriesTable->setHandler(Dataset::BeforePost, [this, confirmNumber](Dataset &ds) {
        field(ds, "vatsum")
                .setAsFloat(field(ds, "sum").asFloat() / 100 *
                            VatPercent(field(ds, "vatcode").asInteger()));
        guardChosenRowWrite(*this, ds);
        confirmNumber(ds);
    });
    EntriesTable->setHandler(Dataset::AfterPost, [this](Dataset &ds) {
        finishRowWrite(ds, true);
        numberPosted(ds);
        LastEntryDate = field(ds, "entrydate").asDate();
    });
    EntriesTable->setHandler(Dataset::OnPostError, [this](Dataset &ds) {
        finishRowWrite(ds, false);
        releaseNumberLock(ds);
    });
}

namespace {

// The table's number lock, or null when it could not be had (told and logged).
std::unique_ptr<NumberLock> takeNumberLock(const QSqlDatabase &db, const QString &table)
{
    auto lock = std::make_unique<NumberLock>(db, table, NumberLockTimeoutSeconds);
    if (lock->isHeld())
        return lock;
    LogLine(QStringLiteral("FEIL: fikk ikke nummerlåsen for ") + table + QStringLiteral(": ") +
            lock->error());
    if (lock->connectionLost()) {
        Prompt::error(lostSaveText(table));
    } else {
        Prompt::message(QStringLiteral("Kan ikke tildele nummer nå, databasen er opptatt. "
                                       "Prøv å lagre igjen."),
                        QString(), MessageKind::Error);
    }
    return nullptr;
}

} // namespace

// The numbers of a table as the server compares them with a given one: entry numbers as whole
// numbers, document numbers as texts without regard to case or trailing blanks.
struct TDatabaseModule::NumberBatch
{
    std::unique_ptr<NumberLock> lock;
    bool entries = false;
    struct Numbers
    {
        QSet<QString> taken;
        bool any = false; // a row exists
        qint64 newestId = 0;
        QVariant newestNumber;
        qint64 highestEntry = 0;
        qint64 nextAutoId = 1; // the id the server gives a row without one
    };
    Numbers now;
    Numbers marked;
    // The row being posted: its number and id, taken when its post ends well.
    QVariant pendingNumber;
    qint64 pendingId = 0;
    bool pending = false;

    QString key(const QVariant &number) const
    {
        QString text = number.toString();
        if (entries) {
            bool ok = false;
            const qint64 n = text.trimmed().toLongLong(&ok);
            if (ok)
                return QString::number(n);
        }
        while (text.endsWith(QLatin1Char(' ')))
            text.chop(1);
        return text.toLower();
    }
    bool isFree(const QVariant &number) const
    {
        return number.isNull() || number.toString().isEmpty() || !now.taken.contains(key(number));
    }
    // As numberAfterNewest reads it.
    qint64 afterNewest() const
    {
        if (entries)
            return now.highestEntry + 1;
        return now.any ? readInteger(now.newestNumber) + 1 : 1;
    }
    // A row with this number and id (0: the next the server gives).
    void take(const QVariant &number, qint64 id)
    {
        if (!number.isNull() && !number.toString().isEmpty())
            now.taken.insert(key(number));
        if (entries) {
            bool ok = false;
            const qint64 n = number.toString().trimmed().toLongLong(&ok);
            if (ok && n > now.highestEntry)
                now.highestEntry = n;
        }
        if (id <= 0)
            id = qMax(now.nextAutoId, now.newestId + 1);
        now.nextAutoId = qMax(now.nextAutoId, id + 1);
        if (!now.any || id >= now.newestId) {
            now.newestId = id;
            now.newestNumber = number;
        }
        now.any = true;
    }
};

Result TDatabaseModule::beginNumberBatch(Dataset &ds)
{
    endNumberBatch(ds);
    const QSqlDatabase db = ds.database();
    const QString table = ds.tableName();
    auto batch = std::make_shared<NumberBatch>();
    batch->entries = numberColumn(ds) == QLatin1String("entryno");
    batch->lock = takeNumberLock(db, table);
    if (!batch->lock)
        return Result::failure(QString());
    SqlQuery q(db, &Exempt::Numbering);
    if (!q.exec(QStringLiteral("SELECT id, ") + SqlText::quoteIdentifier(numberColumn(ds)) +
                QStringLiteral(" FROM ") + SqlText::quoteIdentifier(table) +
                QStringLiteral(" ORDER BY id"))) {
        LogLine(QStringLiteral("FEIL: Nummerne kunne ikke leses (") + q.lastError().text() +
                QLatin1Char(')'));
        return Result::failure(QStringLiteral("Nummerne i %1 kunne ikke leses.")
                                       .arg(TableDisplayNames.value(TableNameIndex(table))),
                               q.lastError().text());
    }
    while (q.next())
        batch->take(q.value(1), q.value(0).toLongLong());
    if (q.exec(QStringLiteral("SELECT AUTO_INCREMENT FROM information_schema.TABLES WHERE "
                              "TABLE_SCHEMA=DATABASE() AND TABLE_NAME=") +
               SqlText::quote(table)) &&
        q.next() && !q.value(0).isNull())
        batch->now.nextAutoId = qMax(batch->now.nextAutoId, q.value(0).toLongLong());
    batch->marked = batch->now;
    m_numberBatches[&ds] = batch;
    return Result::success();
}

void TDatabaseModule::endNumberBatch(Dataset &ds)
{
    m_numberBatches.erase(&ds);
}

void TDatabaseModule::markNumberBatch(Dataset &ds)
{
    if (const auto b = m_numberBatches.find(&ds); b != m_numberBatches.end())
        b->second->marked = b->second->now;
}

void TDatabaseModule::rewindNumberBatch(Dataset &ds)
{
    if (const auto b = m_numberBatches.find(&ds); b != m_numberBatches.end())
        b->second->now = b->second->marked;
}

void TDatabaseModule::confirmNumberBeforePost(Dataset &ds)
{
    if (ds.state() != Dataset::State::Insert)
        return;
    const QSqlDatabase db = ds.database();
    const QString table = ds.tableName();
    const QString column = numberColumn(ds);
    const auto batch = m_numberBatches.find(&ds);
    if (batch == m_numberBatches.end()) {
        auto lock = takeNumberLock(db, table);
        if (!lock)
            Dataset::abort();
        m_numberLocks[&ds] = std::move(lock);
    }
    try {
        Field number = ds.fieldByName(column);
        if (batch != m_numberBatches.end()) {
            NumberBatch &b = *batch->second;
            if (!b.isFree(number.value())) {
                qint64 next = b.afterNewest();
                while (!b.isFree(next))
                    ++next;
                number.setAsLargeInt(next);
            }
            b.pendingNumber = number.value();
            b.pendingId = readInteger(ds.fieldByName(QStringLiteral("id")).value());
            b.pending = true;
        } else if (!numberIsFree(db, table, column, number.value())) {
            qint64 next = numberAfterNewest(db, table, column);
            while (!numberIsFree(db, table, column, next))
                ++next;
            number.setAsLargeInt(next);
        }
        bool isNumber = false;
        const int n = number.asString().trimmed().toInt(&isNumber);
        if (isNumber) {
            if (&ds == OrderTable)
                LastOrderNumber = n;
            else if (&ds == OfferTable)
                LastOfferNumber = n;
            else if (&ds == POTable)
                LastPONumber = n;
            else if (&ds == InvoiceTable)
                LastInvoiceNumber = n;
        }
    } catch (...) {
        releaseNumberLock(ds);
        throw;
    }
}

void TDatabaseModule::releaseNumberLock(Dataset &ds)
{
    m_numberLocks.erase(&ds);
    if (const auto b = m_numberBatches.find(&ds); b != m_numberBatches.end())
        b->second->pending = false;
}

void TDatabaseModule::numberPosted(Dataset &ds)
{
    if (const auto b = m_numberBatches.find(&ds); b != m_numberBatches.end() && b->second->pending)
        b->second->take(b->second->pendingNumber, b->second->pendingId);
    releaseNumberLock(ds);
}
