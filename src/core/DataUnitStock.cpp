// Stock moved by deliveries, cash sales and purchase receipts, in the product table of the
// current stock location.
//
// Stock changes only through statements on that table, never through the product dataset,
// whose row rules would price the product anew. A line's volume records what has been moved
// for it, so delivering again moves only the difference; the lines are locked and read again
// first, so a second workstation delivering the same lines waits and then moves nothing
// twice.

#include "core/DataUnit.h"

#include "core/AccessRights.h"
#include "core/DataUnitPrivate.h"
#include "core/DataUnitWrites.h"
#include "core/DatabaseSchema.h"
#include "core/HeldLines.h"
#include "core/ItemsReadInStep.h"
#include "core/ProgramLog.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"

#include <QSqlError>

#include <algorithm>

using namespace DataUnitRows;
using namespace DataUnitWrites;

namespace {

QString stockTable(const TDatabaseModule &m)
{
    return SqlText::quoteIdentifier(m.ProductTable->tableName());
}

// Whether the current stock location has a product with the code; its stock in *stock.
Result findProduct(const TDatabaseModule &m, const QString &code, bool *found,
                   double *stock = nullptr)
{
    SqlQuery q(m.MyConnection);
    q.prepare(QStringLiteral("SELECT IFNULL(instock,0) FROM ") + stockTable(m) +
              QStringLiteral(" WHERE productcode=? LIMIT 1"));
    q.addBindValue(code);
    if (!q.exec())
        return Result::failure(QStringLiteral("Kunne ikke lese varen i vareregisteret."),
                               q.lastError().text());
    *found = q.next();
    if (*found && stock)
        *stock = q.value(0).toDouble();
    return Result::success();
}

Result stepFailed(const QString &message, const Result &step)
{
    QString detail = step.message();
    if (!step.detail().isEmpty())
        detail += (detail.isEmpty() ? QString() : QStringLiteral(": ")) + step.detail();
    return Result::failure(message, detail);
}

// The current line's delivered quantity as far as the stock of its product allows.
Result deliverLineFromStock(TDatabaseModule &m, bool *found)
{
    Dataset &line = *m.ItemsQuery;
    double stock = 0;
    const Result read = findProduct(m, field(line, "productcode").asString(), found, &stock);
    if (!read || !*found)
        return read;
    const double available = std::max(stock, 0.0);
    const double count = field(line, "itemcount").asFloat();
    const double moved = field(line, "volume").asFloat();
    if (!line.edit())
        return Result::failure(QStringLiteral("Kan ikke endre varelinjen."));
    field(line, "itemdelivered").setAsFloat(count - moved <= available ? count : moved + available);
    return line.post();
}

// What a purchase order's new status does to stock.
enum class Receipt { None, Ordered, Partly, All };

Receipt receiptOf(const QString &status)
{
    if (status == QLatin1String("Bestilt"))
        return Receipt::Ordered;
    if (status == QLatin1String("Delvis mottatt"))
        return Receipt::Partly;
    if (status == QLatin1String("Alt mottatt"))
        return Receipt::All;
    return Receipt::None;
}

} // namespace

namespace {

// Whether the line already holds what delivering delivered of it and the item row rules would
// store: its delivered count and stock volume, its sums and its remaining count. savedCondition
// says the same in SQL.
bool deliveredAsSaved(Dataset &line, double delivered)
{
    const double price = field(line, "price").asFloat();
    const double count = field(line, "itemcount").asFloat();
    const double sum = (price - price / 100 * field(line, "discount").asFloat()) * count;
    const double sumcost = field(line, "cost").asFloat() * count;
    for (const char *name : {"itemdelivered", "volume", "sum", "sumcost", "itemremain"}) {
        if (field(line, name).isNull())
            return false;
    }
    return field(line, "itemdelivered").asFloat() == delivered &&
            field(line, "volume").asFloat() == delivered && field(line, "sum").asFloat() == sum &&
            field(line, "sumcost").asFloat() == sumcost &&
            field(line, "itemremain").asFloat() == count - delivered;
}

// deliveredAsSaved of a line as the server sees it, for the count delivering gives it. The
// columns are DOUBLE and the server computes in the same floating-point steps and compares
// exactly, so both answer alike.
QString savedCondition(bool all)
{
    const QString count = QStringLiteral("IFNULL(items.itemcount,0)");
    const QString delivered = all ? count
                                  : QStringLiteral("CASE WHEN items.itemremain=0 THEN ") + count +
                    QStringLiteral(" ELSE ") + count + QStringLiteral("-items.itemremain END");
    QString text;
    for (const char *name : {"itemdelivered", "volume", "sum", "sumcost", "itemremain"})
        text += QStringLiteral("items.") + QLatin1String(name) +
                QStringLiteral(" IS NOT NULL AND ");
    return text + QStringLiteral("items.itemdelivered=") + delivered +
            QStringLiteral(" AND items.volume=") + delivered +
            QStringLiteral(" AND items.sum=(IFNULL(items.price,0)-IFNULL(items.price,0)/100*"
                           "IFNULL(items.discount,0))*") +
            count + QStringLiteral(" AND items.sumcost=IFNULL(items.cost,0)*") + count +
            QStringLiteral(" AND items.itemremain=") + count + QStringLiteral("-(") + delivered +
            QLatin1Char(')');
}

// What follows the table in the data module's plain SELECT of every item column sorted on the
// mark first, up to its ORDER BY (its condition); empty for other SQL, parameters or another
// order.
QString plainLinesPart(const QString &sql)
{
    const QString every = QStringLiteral("SELECT * FROM items ");
    const qsizetype order = sql.lastIndexOf(QStringLiteral(" ORDER BY "));
    if (!sql.startsWith(every) || sql.contains(QLatin1Char(':')) || order < every.size())
        return QString();
    // An ORDER BY of a subquery in the condition, with none of its own after it: not this one.
    if (sql.indexOf(QLatin1Char(')'), order) >= 0)
        return QString();
    const QString first = sql.mid(order + 10).section(QLatin1Char(','), 0, 0).trimmed();
    if (first != QLatin1String("mark") && first != QLatin1String("items.mark"))
        return QString();
    return sql.mid(every.size(), order - every.size());
}

// The delivery of every line of the plain SELECT's condition (plainLinesPart, a WHERE) that
// delivering changes, in two statements instead of a post and a stock update per line: the
// stock of each product less what its lines move, then the lines as their post would write
// them (itemBeforePost's sums and remainder with the delivered count). The lines must be
// locked by the transaction already. When the server refuses the stock statement, nothing
// has changed and *stockRefused is set: walking the lines tells which product it was.
Result deliverLinesAtOnce(TDatabaseModule &m, const QString &where, const QString &stock,
                          bool withInsale, bool all, bool *stockRefused)
{
    const QString count = QStringLiteral("IFNULL(items.itemcount,0)");
    const QString delivered = all
            ? count
            : QStringLiteral("CASE WHEN IFNULL(items.itemremain,0)=0 THEN ") + count +
                    QStringLiteral(" ELSE ") + count + QStringLiteral("-items.itemremain END");
    const QString changing = QLatin1Char('(') + where.mid(6) + QStringLiteral(") AND NOT (") +
            savedCondition(all) + QLatin1Char(')');
    const QString moved = QLatin1Char('(') + delivered + QStringLiteral(")-IFNULL(items.volume,0)");
    // Every line that moves something stamps its product's last sale, also when the lines of
    // one product move nothing in all.
    const QString stockStatement = QStringLiteral("UPDATE ") + stock +
            QStringLiteral(" AS p JOIN (SELECT items.productcode, SUM(") + moved +
            QStringLiteral(") AS moved FROM items WHERE ") + changing +
            QStringLiteral(" GROUP BY items.productcode HAVING SUM((") + moved +
            QStringLiteral(")<>0)>0) AS d ON p.productcode=d.productcode "
                           "SET p.instock=IFNULL(p.instock,0)-d.moved") +
            // What an open order still has to deliver goes down by what moves: no second
            // statement reads the lines of every open order with these products again.
            (withInsale ? QStringLiteral(", p.insale=IFNULL(p.insale,0)-d.moved") : QString()) +
            QStringLiteral(", p.lastsale=?");
    *stockRefused = !m.ExecuteSQL(stockStatement, {QDate::currentDate()});
    if (*stockRefused)
        return Result::success();
    // The server assigns from left to right: the remainder, which the delivered count is
    // taken from, changes last.
    const QString linesStatement = QStringLiteral("UPDATE items SET itemdelivered=") + delivered +
            QStringLiteral(", volume=") + delivered +
            QStringLiteral(", sum=(IFNULL(items.price,0)-IFNULL(items.price,0)/100*"
                           "IFNULL(items.discount,0))*") +
            count + QStringLiteral(", sumcost=IFNULL(items.cost,0)*") + count +
            QStringLiteral(", itemremain=") + count + QStringLiteral("-(") + delivered +
            QStringLiteral(") WHERE ") + changing;
    // The kept sums of the lines' documents go with one statement, not a trigger's per line.
    ItemSumsByWriter sums(m.MyConnection);
    const QString failed = QStringLiteral("Kunne ikke levere varene, ingenting er endret.");
    if (const Result held = sums.hold(); !held)
        return Result::failure(failed, held.detail());
    if (!m.ExecuteSQL(linesStatement))
        return Result::failure(failed);
    if (const Result forgotten = sums.forgetOfLines(where.mid(6)); !forgotten)
        return Result::failure(failed, forgotten.detail());
    return Result::success();
}

// The lines the item query holds, locked as its own SELECT in locking form locks them, read
// as one row: whether delivering would change any of them, and what the walk over them would
// leave in CurrentItemMark, the mark of the last line. Only for the plain SELECT of every item
// column that the data module builds, sorted on the mark first: its last line then holds the
// greatest mark. Empty otherwise (other SQL, parameters, another order).
QString checkingSelect(const QString &sql, bool all)
{
    const QString lines = plainLinesPart(sql);
    if (lines.isEmpty())
        return QString();
    return LockingSelect(QStringLiteral("SELECT MAX(CASE WHEN ") + savedCondition(all) +
                         QStringLiteral(" THEN 0 ELSE 1 END), MAX(items.mark), "
                                        "COUNT(DISTINCT items.mark), "
                                        "COUNT(DISTINCT CAST(items.mark AS BINARY)), COUNT(*) "
                                        "FROM items ") +
                         lines);
}

// Whether the locking read finds the last line's mark certain (the collation may sort marks
// as equal that differ in their letters' case or trailing blanks, and then it is not told
// which of them comes last) and every line delivered as saved. A certain mark goes into
// CurrentItemMark, as walking the lines leaves it.
Result everyLineDelivered(const QSqlDatabase &db, const QString &text, bool *every,
                          bool *markCertain)
{
    if (VerboseLog)
        LogLine(QStringLiteral("SQL: ") + text);
    SqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.exec(text) || !q.next())
        return Result::failure(QString(), text + QLatin1Char('\n') + q.lastError().text());
    *markCertain = q.value(2).toLongLong() == q.value(3).toLongLong();
    *every = q.value(0).toInt() == 0 && *markCertain;
    if (*markCertain && q.value(4).toLongLong() > 0)
        CurrentItemMark = q.value(1).toString();
    return Result::success();
}

} // namespace

Result TDatabaseModule::StockChangeRight()
{
    if (HasWriteRight(QStringLiteral("product")))
        return Result::success();
    LogLine(QStringLiteral("INGEN SKRIVETILGANG TIL VARELAGERET"));
    return Result::refusal(QStringLiteral("Du har ikke skriverett til varelageret."));
}

Result TDatabaseModule::StockChangeAllowed()
{
    const Result right = StockChangeRight();
    if (right)
        return right;
    Prompt::refuse(right.message());
    // Told: a caller that shows what a failure carries says nothing more.
    return Result::refusal(QString());
}

Result TDatabaseModule::DeliverItems(int orderId, bool all)
{
    // Lines shown read-only are not this user's to deliver (a card closed read-only writes
    // nothing).
    if (!HasWriteRight(QStringLiteral("items")) || !ItemsQuery->isActive() ||
        ItemsQuery->isReadOnly())
        return Result::success();
    if (const Result right = StockChangeRight(); !right)
        return report(MyConnection, right);
    LostConnectionMessage lost(QStringLiteral("Varene ble ikke levert, og ingenting er endret."));
    WaitCursor wait(CursorShape::SqlWait);
    const QString failed = QStringLiteral("Kunne ikke levere varene, ingenting er endret.");
    const QString statement = QStringLiteral("UPDATE ") + stockTable(*this) +
            QStringLiteral(" SET instock=IFNULL(instock,0)-?") +
            (orderId != 0 ? QStringLiteral(", insale=IFNULL(insale,0)-?") : QString()) +
            QStringLiteral(", lastsale=? WHERE productcode=?");
    const QDate today = QDate::currentDate();
    Result result;
    bool checkedOnly = false;
    {
        MessagesAfterWork held;
        LockedRows lines(ItemsQuery);
        bool linesWritten = false;
        bool atOnce = false;
        result = runCommittedWrite(MyConnection, {ItemsQuery}, [&]() -> Result {
            // The lines' document, deleted at another workstation meanwhile, has nothing to
            // deliver: the statements below would write its lines and the stock all the same.
            TradeKind kind = TradeKind::Order;
            int documentId = 0;
            if (HeldLinesDocument(&kind, &documentId)) {
                QString gone;
                if (const Result read = HeadGoneRefusal(MyConnection, kind, documentId, &gone);
                    !read)
                    return stepFailed(failed, read);
                if (!gone.isEmpty()) {
                    DocumentGone(kind, documentId);
                    return Result::refusal(gone);
                }
            }
            // A card closed again on a delivered order: the lines are locked as the reading
            // below would lock them, but the server tells only whether delivering would change
            // a line; when none, the query is read once more after the commit instead.
            if (const QString check = checkingSelect(ItemsQuery->sql(), all); !check.isEmpty()) {
                const Result begun = lines.lockedByWork();
                if (!begun)
                    return stepFailed(failed, begun);
                bool every = false;
                bool markCertain = false;
                const Result checked =
                        everyLineDelivered(MyConnection, check, &every, &markCertain);
                if (!checked)
                    return stepFailed(failed, checked);
                if (every) {
                    checkedOnly = true;
                    return Result::success();
                }
                // The last line's mark is certain (everyLineDelivered): the lines are written
                // as the walk below would write them, by one statement for the stock and one
                // for the lines, locked by the read above.
                const QString lines = plainLinesPart(ItemsQuery->sql());
                if (markCertain &&
                    lines.startsWith(QStringLiteral("WHERE "), Qt::CaseInsensitive)) {
                    bool stockRefused = false;
                    const Result r = deliverLinesAtOnce(*this, lines, stockTable(*this),
                                                        orderId != 0, all, &stockRefused);
                    if (!stockRefused) {
                        linesWritten = atOnce = true;
                        return r ? r : stepFailed(failed, r);
                    }
                }
            }
            const Result locked = lines.lock();
            if (!locked)
                return stepFailed(failed, locked);
            ControlsOff quiet(ItemsQuery);
            Dataset &line = *ItemsQuery;
            line.first();
            while (!line.eof()) {
                const double count = field(line, "itemcount").asFloat();
                const double remain = field(line, "itemremain").asFloat();
                const bool whole = remain == 0 || all;
                const double delivered = whole ? count : count - remain;
                // A line delivered before, whose saved sums stand, would be saved unchanged:
                // a card closed again on a long order must not edit every line to learn that.
                if (deliveredAsSaved(line, delivered)) {
                    CurrentItemMark = field(line, "mark").asString();
                    line.next();
                    continue;
                }
                linesWritten = true;
                if (!line.edit())
                    return Result::failure(failed);
                field(line, "itemdelivered").setAsFloat(delivered);
                if (whole)
                    field(line, "itemremain").setAsFloat(0);
                // A negative volume is a returned quantity already put back (a credit line):
                // only the difference moves, as for any other line.
                const double moved = delivered - field(line, "volume").asFloat();
                field(line, "volume").setAsFloat(delivered);
                const QString code = field(line, "productcode").asString();
                const Result posted = line.post();
                if (!posted)
                    return stepFailed(failed, posted);
                if (moved != 0) {
                    QVariantList values = {moved};
                    if (orderId != 0)
                        values << moved;
                    values << today << code;
                    if (!ExecuteSQL(statement, values))
                        return Result::failure(
                                QStringLiteral("Kunne ikke oppdatere lagerbeholdningen for "
                                               "varen %1, ingenting er levert.")
                                        .arg(code));
                }
                line.next();
            }
            return Result::success();
        });
        if (!result)
            LogLine(QStringLiteral("FEIL: DeliverItems O=") + QString::number(orderId));
        else if (!linesWritten)
            lines.keepRows();
        // The lines read again when `lines` goes: a screenful by itself, so that no read is
        // left running while the totals stamp and sum the same lines; the rest comes when
        // wanted.
        if (result && (checkedOnly || atOnce))
            ItemsQuery->setFirstPage(ItemsScreenful);
    }
    ItemsQuery->setFirstPage(0);
    return result;
}

Result TDatabaseModule::DeliverOrder(int orderId, bool all, const QString &status,
                                     bool *statusStored)
{
    if (statusStored)
        *statusStored = false;
    if (!OrderTable->isActive() || OrderTable->isEmpty() || IsOrderClosed())
        return Result::success();
    // Refused before the date question, as the delivery would refuse it.
    if (HasWriteRight(QStringLiteral("items")) && ItemsQuery->isActive() &&
        !ItemsQuery->isReadOnly()) {
        if (const Result right = StockChangeRight(); !right)
            return report(MyConnection, right);
    }
    // Asked before the work begins: no question is asked while its transaction is open.
    const bool dated = all && orderId > 0 && HasWriteRight(QStringLiteral("orders")) &&
            Prompt::askYesNo(QStringLiteral("Vil du sette leveringsdato til dagens dato?"), true);
    const bool onCard = currentId(OrderTable) == orderId;
    const bool withStatus = onCard && !status.isEmpty();
    if (!dated && !withStatus)
        return DeliverItems(orderId, all);
    const QDate today = QDate::currentDate();
    // What the card showed, put back when the work fails: its other edits stay.
    const QVariant statusShown = withStatus ? field(*OrderTable, "status").value() : QVariant();
    const QVariant dateShown = withStatus ? field(*OrderTable, "deliverydate").value() : QVariant();
    LostConnectionMessage lost(QStringLiteral("Varene ble ikke levert, og ingenting er endret."));
    Result result;
    {
        MessagesAfterWork held;
        QList<Dataset *> written = {ItemsQuery};
        if (withStatus)
            written.append(OrderTable);
        // The delivery, its date and the status that asked for it are stored together or
        // not at all.
        result = runCommittedWrite(MyConnection, written, [&]() -> Result {
            const Result delivered = DeliverItems(orderId, all);
            if (!delivered)
                return delivered;
            if (withStatus) {
                if (!OrderTable->isEditing() && !OrderTable->edit())
                    return Result::failure(QStringLiteral(
                            "Kunne ikke sette status på ordren, ingenting er levert."));
                field(*OrderTable, "status").setAsString(status);
                if (dated)
                    field(*OrderTable, "deliverydate").setAsDate(today);
                return OrderTable->post();
            }
            if (!ExecuteSQL(QStringLiteral("UPDATE orders SET deliverydate=? WHERE id=?"),
                            {today, orderId}))
                return Result::failure(
                        QStringLiteral("Kunne ikke sette leveringsdatoen, ingenting er levert."));
            return Result::success();
        });
    }
    if (!result) {
        if (withStatus && OrderTable->isEditing()) {
            field(*OrderTable, "status").setValue(statusShown);
            field(*OrderTable, "deliverydate").setValue(dateShown);
        }
        return result;
    }
    if (withStatus) {
        if (statusStored)
            *statusStored = true;
    } else if (onCard) {
        // A card that is editing the order keeps what it typed and shows the date too.
        if (OrderTable->isEditing())
            field(*OrderTable, "deliverydate").setAsDate(today);
        else
            OrderTable->refreshKeepingCurrent();
    }
    return result;
}

Result TDatabaseModule::DeliverLineFromStock()
{
    if (!ItemsQuery->isActive() || ItemsQuery->isEmpty())
        return Result::success();
    if (const Result right = StockChangeRight(); !right)
        return report(MyConnection, right);
    // The count delivered is what the product has in stock: a stock not read is no stock.
    if (!MayReadTable(ProductTable->tableName()))
        return Result::failure(QString());
    LostConnectionMessage lost(QStringLiteral("Varelinjen ble ikke endret."));
    bool found = true;
    Result result;
    {
        MessagesAfterWork held;
        LockedRows lines(ItemsQuery);
        const QVariant current = ItemsQuery->bookmark();
        result = runCommittedWrite(MyConnection, {ItemsQuery}, [&]() -> Result {
            const QString failed = QStringLiteral("Kunne ikke endre varelinjen.");
            const Result locked = lines.lock();
            if (!locked)
                return stepFailed(failed, locked);
            if (ItemsQuery->bookmark() != current)
                return Result::failure(QStringLiteral("Varelinjen finnes ikke lenger."));
            const Result r = deliverLineFromStock(*this, &found);
            return r ? r : stepFailed(failed, r);
        });
    }
    if (result && !found)
        return notice(MyConnection, QStringLiteral("Finner ikke varen i vareregisteret"));
    return result;
}

Result TDatabaseModule::DeliverAvailableItems()
{
    if (!ItemsQuery->isActive())
        return Result::success();
    // The counts marked here are taken from stock by the order's next delivery, as far as the
    // products' stock reaches: read before anything is changed.
    if (const Result right = StockChangeRight(); !right)
        return report(MyConnection, right);
    if (!MayReadTable(ProductTable->tableName()))
        return Result::failure(QString());
    LostConnectionMessage lost(QStringLiteral("Varelinjene ble ikke endret."));
    WaitCursor wait(CursorShape::SqlWait);
    QStringList missing;
    Result result;
    {
        MessagesAfterWork held;
        LockedRows lines(ItemsQuery);
        result = runCommittedWrite(MyConnection, {ItemsQuery}, [&]() -> Result {
            const QString failed = QStringLiteral("Kunne ikke endre varelinjene.");
            const Result locked = lines.lock();
            if (!locked)
                return stepFailed(failed, locked);
            ControlsOff quiet(ItemsQuery);
            Dataset &line = *ItemsQuery;
            line.first();
            while (!line.eof()) {
                const QString code = field(line, "productcode").asString();
                // A line without a product code (a text or a group header) is no product.
                if (!code.isEmpty()) {
                    bool found = true;
                    const Result r = deliverLineFromStock(*this, &found);
                    if (!r)
                        return stepFailed(failed, r);
                    if (!found)
                        missing << code;
                }
                line.next();
            }
            return Result::success();
        });
    }
    if (result && !missing.isEmpty())
        Prompt::refuse(QStringLiteral("Finner ikke varen i vareregisteret") + QLatin1Char('\n') +
                       missing.join(QStringLiteral(", ")));
    return result;
}

Result TDatabaseModule::DeliverShopItems(int paymentKind)
{
    if (!HasWriteRight(QStringLiteral("items")) || !ItemsQuery->isActive())
        return Result::success();
    if (const Result right = StockChangeRight(); !right)
        return report(MyConnection, right);
    WaitCursor wait(CursorShape::SqlWait);
    const QString failed = QStringLiteral("Kunne ikke fullføre salget, ingenting er endret.");
    LostConnectionMessage lost(QStringLiteral("Salget ble ikke fullført, og ingenting er endret."));
    const QString statement = QStringLiteral("UPDATE ") + stockTable(*this) +
            QStringLiteral(" SET instock=IFNULL(instock,0)-?, lastsale=? WHERE productcode=?");
    const QDate today = QDate::currentDate();
    MessagesAfterWork held;
    LockedRows lines(ItemsQuery);
    return runCommittedWrite(MyConnection, {ItemsQuery}, [&]() -> Result {
        const Result locked = lines.lock();
        if (!locked)
            return stepFailed(failed, locked);
        ControlsOff quiet(ItemsQuery);
        Dataset &line = *ItemsQuery;
        line.first();
        while (!line.eof()) {
            if (field(line, "itemdelivered").asFloat() <= 0) {
                if (!line.edit())
                    return Result::failure(failed);
                const double count = field(line, "itemcount").asFloat();
                field(line, "itemdelivered").setAsFloat(count);
                field(line, "itemremain").setAsFloat(0);
                field(line, "header").setAsString(QString::number(paymentKind));
                const QString code = field(line, "productcode").asString();
                const Result posted = line.post();
                if (!posted)
                    return stepFailed(failed, posted);
                if (!ExecuteSQL(statement, {count, today, code}))
                    return Result::failure(failed);
            }
            line.next();
        }
        return Result::success();
    });
}

Result TDatabaseModule::ApplyPOStatusToStock(const QString &status, const QString &statusBefore)
{
    const Receipt receipt = receiptOf(status);
    const int poId = POTable->state() == Dataset::State::Insert ? 0 : currentId(POTable);
    if (receipt == Receipt::None || poId <= 0 || !ItemsQuery->isActive())
        return Result::success();
    LostConnectionMessage lost(QStringLiteral(
            "Varelageret ble ikke oppdatert, og bestillingen har sin status fra før."));
    // The statements stand in for saving the product, which needs the right to write it.
    if (const Result right = StockChangeRight(); !right)
        return report(MyConnection, right);
    WaitCursor wait(CursorShape::SqlWait);
    const QString failed = QStringLiteral("Kunne ikke oppdatere varelageret, ingenting er endret.");
    const QString table = stockTable(*this);
    // Every receipt dates the product's last order, and its first sale when it has none.
    const QString dates = QStringLiteral(", lastorder=?, firstsale=IF(firstsale IS NULL OR "
                                         "firstsale='0000-00-00 00:00:00',?,firstsale) "
                                         "WHERE productcode=?");
    const QString ordered = QStringLiteral("UPDATE ") + table +
            QStringLiteral(" SET inorder=IFNULL(inorder,0)+?") + dates;
    const QString received = QStringLiteral("UPDATE ") + table +
            QStringLiteral(" SET inorder=IFNULL(inorder,0)-?, instock=IFNULL(instock,0)+?") + dates;
    const QDate today = QDate::currentDate();
    Result result;
    {
        MessagesAfterWork held;
        LockedRows lines(ItemsQuery);
        result = runCommittedWrite(MyConnection, {ItemsQuery}, [&]() -> Result {
            // The stored status before this change, read under a lock and replaced in the
            // same transaction: "Bestilt" counts the ordered quantities once, however often
            // it is chosen.
            SqlQuery stored(MyConnection);
            stored.prepare(QStringLiteral("SELECT status FROM po WHERE id=? FOR UPDATE"));
            stored.addBindValue(poId);
            if (!stored.exec())
                return Result::failure(failed, stored.lastError().text());
            // Deleted at another workstation: its lines move no stock.
            if (!stored.next()) {
                DocumentGone(TradeKind::PO, poId);
                return Result::refusal(DocumentGoneText(TradeKind::PO));
            }
            const QString before =
                    statusBefore.isEmpty() ? stored.value(0).toString() : statusBefore;
            const bool counts = receipt != Receipt::Ordered ||
                    before == QLatin1String("Ikke bestilt") ||
                    before == QStringLiteral("Prisforespørsel");
            if (counts) {
                const Result locked = lines.lock();
                if (!locked)
                    return stepFailed(failed, locked);
                ControlsOff quiet(ItemsQuery);
                Dataset &line = *ItemsQuery;
                line.first();
                while (!line.eof()) {
                    const QString code = field(line, "productcode").asString();
                    bool found = false;
                    const Result read = findProduct(*this, code, &found);
                    if (!read)
                        return stepFailed(failed, read);
                    if (!found) {
                        line.next();
                        continue;
                    }
                    const double moved = field(line, "volume").asFloat();
                    const double count = field(line, "itemcount").asFloat();
                    bool ok = true;
                    if (receipt == Receipt::Ordered) {
                        ok = ExecuteSQL(ordered, {count - moved, today, today, code});
                    } else {
                        const double quantity =
                                (receipt == Receipt::All ? count
                                                         : field(line, "itemdelivered").asFloat()) -
                                moved;
                        if (!line.edit())
                            return Result::failure(failed);
                        if (receipt == Receipt::All) {
                            field(line, "itemdelivered").setAsFloat(count);
                            field(line, "itemremain").setAsFloat(0);
                        }
                        field(line, "volume").setAsFloat(quantity + moved);
                        const Result posted = line.post();
                        if (!posted)
                            return stepFailed(failed, posted);
                        ok = ExecuteSQL(received, {quantity, quantity, today, today, code});
                    }
                    if (!ok)
                        return Result::failure(
                                QStringLiteral("Kunne ikke oppdatere lagerbeholdningen for "
                                               "varen %1, ingenting er endret.")
                                        .arg(code));
                    line.next();
                }
            }
            if (!ExecuteSQL(QStringLiteral("UPDATE po SET status=? WHERE id=?"), {status, poId}))
                return Result::failure(failed);
            return Result::success();
        });
    }
    // A card that is editing the purchase order saves the same status itself. The order
    // stays on its card though its new status takes it out of the list's filter.
    if (result && POTable->isActive() && !POTable->isEditing() && currentId(POTable) == poId)
        POTable->refreshKeepingCurrent();
    return result;
}

Result TDatabaseModule::MarkAllItemsDelivered()
{
    if (!ItemsQuery->isActive())
        return Result::success();
    if (const Result right = StockChangeRight(); !right)
        return report(MyConnection, right);
    LostConnectionMessage lost(QStringLiteral("Varelinjene ble ikke merket som levert."));
    WaitCursor wait(CursorShape::SqlWait);
    return runWrite(MyConnection, {ItemsQuery}, [this]() -> Result {
        ControlsOff quiet(ItemsQuery);
        Dataset &line = *ItemsQuery;
        line.first();
        while (!line.eof()) {
            if (!line.edit())
                return Result::failure(QStringLiteral("Kan ikke endre varelinjene."));
            field(line, "itemdelivered").setAsFloat(field(line, "itemcount").asFloat());
            field(line, "itemremain").setAsFloat(0);
            const Result posted = line.post();
            if (!posted)
                return posted;
            line.next();
        }
        return Result::success();
    });
}
