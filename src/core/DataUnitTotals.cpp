// Totals of offers, orders, purchase orders and invoices from their item lines, the group
// headers of a tender layout, the hours of an order, and what becomes of a document's totals
// when its lines go.

#include "core/DataUnit.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnitPrivate.h"
#include "core/DataUnitWrites.h"
#include "core/DatabaseSchema.h"
#include "core/DeleteRight.h"
#include "core/DocumentTotalsCheck.h"
#include "core/ItemsReadInStep.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "core/ValueRanges.h"
#include "platform/Dataset.h"
#include "platform/DbConnection.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"
#include "platform/TransactionScope.h"

#include <QLocale>
#include <QSqlError>

#include <array>
#include <cmath>

using namespace DataUnitRows;
using namespace DataUnitWrites;

bool ItemsHaveDiscount = false;
bool &DocumentHasDiscount = ItemsHaveDiscount;
std::function<void()> OrderHoursChangedHook;

namespace {

// The amount a DECIMAL column of the scale stores for v, in units of its last decimal: the
// server takes the shortest decimal text that reads back as v and rounds it half away from
// zero.
qint64 storedUnits(double v, int scale)
{
    const QString text = QString::number(std::abs(v), 'e', QLocale::FloatingPointShortest);
    const qsizetype e = text.indexOf(QLatin1Char('e'));
    QString digits = text.left(e);
    digits.remove(QLatin1Char('.'));
    const int kept = text.mid(e + 1).toInt() + 1 + scale; // digits before the cut
    qint64 units = 0;
    for (int i = 0; i < qMin<int>(kept, 18); ++i)
        units = units * 10 + (i < digits.size() ? digits[i].digitValue() : 0);
    if (kept >= 0 && kept < digits.size() && digits[kept].digitValue() >= 5)
        ++units;
    return v < 0 ? -units : units;
}

// A line's sum and cost sum as the item row rules store them when it is saved; a line that a
// statement re-priced may still carry older ones.
std::pair<double, double> lineSums(Dataset &line)
{
    const double price = field(line, "price").asFloat();
    const double count = field(line, "itemcount").asFloat();
    return {(price - price / 100 * field(line, "discount").asFloat()) * count,
            field(line, "cost").asFloat() * count};
}

// The totals read a document's lines to show them, not to walk them: such a read takes a
// screenful by itself, so that the server is not still sending a long document's lines while
// the next totals stamp and sum them; the rest is read when the grid scrolls or a routine
// walks on. A smaller batch the query was given stays, and a query read all at once (0) is
// read so.
class ScreenfulFirst
{
public:
    explicit ScreenfulFirst(Dataset *query) : m_query(query), m_rows(query->fetchRows())
    {
        if (m_rows > ItemsScreenful)
            m_query->setFetchRows(ItemsScreenful);
        if (m_rows > 0)
            m_query->setFirstPage(ItemsScreenful);
    }
    ~ScreenfulFirst()
    {
        m_query->setFetchRows(m_rows);
        m_query->setFirstPage(0);
    }
    ScreenfulFirst(const ScreenfulFirst &) = delete;
    ScreenfulFirst &operator=(const ScreenfulFirst &) = delete;

private:
    Dataset *m_query;
    int m_rows;
};

// Whether the item query holds lines of the document and more of them are still to come from
// the server.
bool receivesLinesOf(Dataset *items, const QString &linkColumn, int headId)
{
    if (!items->isActive() || items->state() != Dataset::State::Browse || items->isEmpty() ||
        !items->canFetchMore())
        return false;
    const Field link = items->findField(linkColumn);
    return link.isValid() && !link.isNull() && link.asInteger() == headId;
}

// The head's columns a line is stamped with, and the line's columns that receive them.
const char *const headStampColumns[] = {"projectid", "systemid", "assetid", "jobid", "companyid"};
const char *const lineStampColumns[] = {"projectid", "subprojectid", "assetid", "jobid",
                                        "customerid"};

// A line's sum and cost sum as the item row rules compute them.
QString lineSumSql()
{
    return QStringLiteral("(IFNULL(items.price,0)-IFNULL(items.price,0)/100*"
                          "IFNULL(items.discount,0))*IFNULL(items.itemcount,0)");
}

QString lineCostSql()
{
    return QStringLiteral("IFNULL(items.cost,0)*IFNULL(items.itemcount,0)");
}

// The VAT rate in percent of the code the SQL expression gives, as VatPercent has it.
QString vatRateSql(const QString &code)
{
    QString rate = QStringLiteral("CASE IFNULL(") + code + QStringLiteral(",0)");
    for (int c = 0; c <= 4; ++c)
        rate += QStringLiteral(" WHEN %1 THEN %2").arg(c).arg(VatPercent(c), 0, 'g', 17);
    return rate + QStringLiteral(" ELSE %1 END").arg(VatPercent(0), 0, 'g', 17);
}

// The SET list that stamps a line with the head's values (SQL of each of lineStampColumns)
// and its row rules' sums, and the condition that the line holds them all already.
std::pair<QString, QString> lineStamp(const QStringList &headValues)
{
    QString set;
    QString same;
    const auto add = [&](const QString &column, const QString &value) {
        set += column + QLatin1Char('=') + value + QStringLiteral(", ");
        same += column + QStringLiteral("<=>") + value + QStringLiteral(" AND ");
    };
    for (int i = 0; i < 5; ++i)
        add(QStringLiteral("items.") + QLatin1String(lineStampColumns[i]), headValues[i]);
    add(QStringLiteral("items.sum"), lineSumSql());
    add(QStringLiteral("items.sumcost"), lineCostSql());
    add(QStringLiteral("items.itemremain"),
        QStringLiteral("IFNULL(items.itemcount,0)-IFNULL(items.itemdelivered,0)"));
    set.chop(2);
    same.chop(5);
    return {set, same};
}

// The select list of one pass over a document's lines: the sums of the counted ones, the
// number of lines, and the greatest mark with how many marks the collation tells apart and
// how many differ in their letters, named as the kept sums' columns. The line sums are those
// the lines hold, or, for lines not stamped yet, those the stamp will give them.
QString lineSumsColumns(TradeKind kind, int tag, bool beforeStamp)
{
    const QString counted = CountedItemsCondition(tag);
    const auto onlyCounted = [&counted](const QString &value) {
        return counted == QLatin1String("1") ? value
                                             : QStringLiteral("CASE WHEN ") + counted +
                        QStringLiteral(" THEN ") + value + QStringLiteral(" END");
    };
    const QString vatRate = vatRateSql(QStringLiteral("items.VATcode"));
    const QString sum = beforeStamp ? lineSumSql() : QStringLiteral("items.sum");
    const QString cost = beforeStamp ? lineCostSql() : QStringLiteral("items.sumcost");
    const QString vatBase = kind == TradeKind::PO ? cost : sum;
    return QStringLiteral("SUM(") + onlyCounted(sum) + QStringLiteral(") AS sum, SUM(") +
            onlyCounted(cost) + QStringLiteral(") AS sumcost, SUM(") +
            onlyCounted(QStringLiteral("IFNULL(") + vatBase + QStringLiteral(",0)*(") + vatRate +
                        QStringLiteral(")/100")) +
            QStringLiteral(") AS vat, SUM(") +
            onlyCounted(QStringLiteral("IFNULL(items.weight,0)*IFNULL(items.itemcount,0)")) +
            QStringLiteral(") AS weight, SUM(") +
            onlyCounted(QStringLiteral("IFNULL(items.discount,0)")) +
            QStringLiteral(") AS discount, COUNT(*) AS linecount, MAX(items.mark) AS mark, "
                           "COUNT(DISTINCT items.mark) AS marks, "
                           "COUNT(DISTINCT CAST(items.mark AS BINARY)) AS binarymarks");
}

QString lineSumsSelect(TradeKind kind, int tag, bool beforeStamp)
{
    return QStringLiteral("SELECT ") + lineSumsColumns(kind, tag, beforeStamp);
}

// What one pass over a document's lines gives, or the kept sums in its place.
struct LineSums
{
    bool summed = false;
    bool kept = false;
    QVariantList values; // sum, cost, VAT, weight, discount; NULL when no line counts
    qint64 lines = 0;
    QString lastMark;
    qint64 marks = 0;
    qint64 binaryMarks = 0;

    void take(const SqlQuery &q)
    {
        values.clear();
        for (int i = 0; i < 5; ++i)
            values.append(q.value(i));
        lines = q.value(5).toLongLong();
        lastMark = q.value(6).toString();
        marks = q.value(7).toLongLong();
        binaryMarks = q.value(8).toLongLong();
        summed = true;
    }
};

// The kept sums of the document, kept for lines stamped with the head's values of now (SQL
// of each).
QString keptSumsRow(const QString &linkColumn, const QString &docId, const QStringList &stamp,
                    const QString &tag)
{
    QString where = QStringLiteral("itemsums.linkcolumn=") + SqlText::quote(linkColumn) +
            QStringLiteral(" AND itemsums.docid=") + docId;
    for (int i = 0; i < 5; ++i)
        where += QStringLiteral(" AND itemsums.") + QLatin1String(lineStampColumns[i]) +
                QLatin1Char('=') + stamp[i];
    return where + QStringLiteral(" AND itemsums.object_tag=") + tag;
}

QStringList numbers(const QList<int> &values)
{
    QStringList texts;
    for (int value : values)
        texts.append(QString::number(value));
    return texts;
}

// The triggers that take the kept sums away at every write of a line, as the schema script
// names them (read from it once): quoted for an IN list, and how many.
struct KeptSumsTriggers
{
    QString names;
    int count;
};

const KeptSumsTriggers &keptSumsTriggers()
{
    static const KeptSumsTriggers triggers = [] {
        QStringList quoted;
        for (const QString &name : ItemSumsTriggers())
            quoted.append(SqlText::quote(name));
        return KeptSumsTriggers {quoted.join(QLatin1Char(',')), int(quoted.size())};
    }();
    return triggers;
}

QString keptSumsTriggersCount()
{
    // By the table's database, not TRIGGER_SCHEMA: the server then reads this database's
    // triggers alone instead of every database's.
    return QStringLiteral("SELECT COUNT(*) FROM information_schema.TRIGGERS WHERE "
                          "EVENT_OBJECT_SCHEMA=DATABASE() AND EVENT_OBJECT_TABLE='items' AND "
                          "TRIGGER_NAME IN (") +
            keptSumsTriggers().names + QLatin1Char(')');
}

// In one statement: the kept sums of the document when they are valid, and otherwise the
// sums its lines will hold once stamped, read under lock so that no other workstation changes
// a line between this pass and the stamp. Where the kept sums answer, no line is read. They
// are only valid while the triggers that take them away at every write of a line are there
// (a database restored from a copy has lost them); kept sums found without their triggers
// leave *sums unsummed.
Result keptOrLockedSums(const QSqlDatabase &db, TradeKind kind, const QString &linkColumn,
                        int headId, const QList<int> &stamp, int tag, LineSums *sums)
{
    const KeptSumsTriggers &triggers = keptSumsTriggers();
    const QString kept =
            keptSumsRow(linkColumn, QString::number(headId), numbers(stamp), QString::number(tag));
    const QString sql =
            QStringLiteral("(SELECT sum, sumcost, vat, weight, discount, linecount, mark, marks, "
                           "binarymarks, 1, 0 FROM itemsums WHERE ") +
            kept + QStringLiteral(" AND (") + keptSumsTriggersCount() + QStringLiteral(")=") +
            QString::number(triggers.count) + QStringLiteral(") UNION ALL (") +
            lineSumsSelect(kind, tag, true) +
            QStringLiteral(", 0, EXISTS (SELECT 1 FROM itemsums WHERE ") + kept +
            QStringLiteral(") FROM items WHERE items.") + linkColumn + QLatin1Char('=') +
            QString::number(headId) +
            QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM itemsums WHERE ") + kept +
            QStringLiteral(") FOR UPDATE)");
    SqlQuery q(db);
    if (VerboseLog)
        LogLine(QStringLiteral("SQL: ") + sql);
    if (!q.exec(sql)) {
        // A database the set-up has not brought up to date keeps no sums.
        if (q.lastError().nativeErrorCode() == QLatin1String("1146"))
            return Result::success();
        return Result::failure(QStringLiteral("Kan ikke oppdatere summene i dokumentet."),
                               sql + QLatin1Char('\n') + q.lastError().text());
    }
    bool unusable = false;
    while (q.next()) {
        if (q.value(9).toInt() == 1) {
            sums->take(q);
            sums->kept = true;
        } else if (!sums->kept) {
            sums->take(q);
            unusable = q.value(10).toInt() == 1;
        }
    }
    if (!sums->kept && unusable)
        sums->summed = false;
    return Result::success();
}

// The statement that keeps sums for documents, from source: VALUES or a SELECT of the
// columns in order.
QString keptSumsUpsert(const QString &source)
{
    return QStringLiteral("INSERT INTO itemsums (linkcolumn, docid, projectid, subprojectid, "
                          "assetid, jobid, customerid, object_tag, sum, sumcost, vat, weight, "
                          "discount, linecount, mark, marks, binarymarks) ") +
            source +
            QStringLiteral(" ON DUPLICATE KEY UPDATE projectid=VALUES(projectid), "
                           "subprojectid=VALUES(subprojectid), assetid=VALUES(assetid), "
                           "jobid=VALUES(jobid), customerid=VALUES(customerid), "
                           "object_tag=VALUES(object_tag), sum=VALUES(sum), "
                           "sumcost=VALUES(sumcost), vat=VALUES(vat), weight=VALUES(weight), "
                           "discount=VALUES(discount), linecount=VALUES(linecount), "
                           "mark=VALUES(mark), marks=VALUES(marks), "
                           "binarymarks=VALUES(binarymarks)");
}

// Kept for the next totals of the document; a failure only costs that run a pass over the
// lines.
void keepSums(const QSqlDatabase &db, const QString &linkColumn, int headId,
              const QList<int> &stamp, int tag, const LineSums &sums)
{
    SqlQuery q(db);
    q.prepare(keptSumsUpsert(QStringLiteral("VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")));
    q.addBindValue(linkColumn);
    q.addBindValue(headId);
    for (int value : stamp)
        q.addBindValue(value);
    q.addBindValue(tag);
    for (const QVariant &value : sums.values)
        q.addBindValue(value);
    q.addBindValue(sums.lines);
    q.addBindValue(sums.lastMark);
    q.addBindValue(sums.marks);
    q.addBindValue(sums.binaryMarks);
    if (!q.exec() && q.lastError().nativeErrorCode() != QLatin1String("1146"))
        LogLine(QStringLiteral("SQL ERROR: ") + q.lastQuery() + QLatin1Char(' ') +
                q.lastError().text());
}

} // namespace

// ---------------------------------------------------------------- totals that fit

namespace {

// "ordre 5127": the kind's noun and the document's number (its id when it has none).
QString documentName(TradeKind kind, const QString &number, int id)
{
    static const char *const nouns[] = {"tilbud", "ordre", "innkjøpsordre", "faktura"};
    return QString::fromUtf8(nouns[int(kind)]) + QLatin1Char(' ') +
            (number.trimmed().isEmpty() ? QString::number(id) : number.trimmed());
}

QString amountText(double value, int decimals)
{
    return QLocale(QLocale::NorwegianBokmal, QLocale::Norway).toString(value, 'f', decimals);
}

// The pending line's part of a document's sums (sum, cost, VAT, weight), by the document's
// tender tag as the totals count it.
std::array<double, 4> pendingSums(const PendingItemLine &line, TradeKind kind, int tag)
{
    const bool header =
            line.productCode.isEmpty() ? !line.group.isEmpty() : line.productCode == line.group;
    if (tag != 0 && (tag != 1 || header))
        return {0, 0, 0, 0};
    const double sum = (line.price - line.price / 100 * line.discount) * line.count;
    const double cost = line.cost * line.count;
    const double vat = (kind == TradeKind::PO ? cost : sum) * VatPercent(line.vatCode) / 100;
    return {sum, cost, vat, line.weight * line.count};
}

} // namespace

Result CheckDocumentTotals(const QSqlDatabase &db, const QList<TradeDocument> &documents,
                           const PendingItemLine *pending, bool store)
{
    QMap<TradeKind, QList<int>> byKind;
    for (const auto &[kind, id] : documents) {
        if (id > 0 && !byKind[kind].contains(id))
            byKind[kind].append(id);
    }
    for (auto it = byKind.cbegin(); it != byKind.cend(); ++it) {
        if (it.value().isEmpty())
            continue;
        const TradeKind kind = it.key();
        const TradeKindInfo &info = TradeKindOf(kind);
        // The sums are read from the document and its lines: a user who may not read them
        // gets the refusal, and nothing is read or written.
        for (const QString &area : {info.rightsArea, QStringLiteral("items")}) {
            if (!HasReadRight(area))
                return Result::refusal(MissingRightText(area, QLatin1Char('R')));
        }
        // A tender layout's headers take the sums of the lines of their groups: those lines
        // stand for what the headers will count.
        const QString counted = QStringLiteral("(IFNULL(h.object_tag,0)=0 OR "
                                               "(IFNULL(h.object_tag,0)=1 AND NOT ") +
                CountedItemsCondition(1) + QStringLiteral("))");
        const auto sumOf = [&counted](const QString &value) -> QString {
            return QStringLiteral("IFNULL(SUM(CASE WHEN ") + counted + QStringLiteral(" THEN ") +
                    value + QStringLiteral(" END),0)");
        };
        const QString vatBase = kind == TradeKind::PO ? lineCostSql() : lineSumSql();
        // Stored only where the user may write the head, and never from a pending line's values.
        const bool storing = store && !pending && HasWriteRight(info.rightsArea);
        struct Stored
        {
            int id;
            double cost, sum, weight, profit, vat;
        };
        QList<Stored> stored;
        QString sql = QStringLiteral("SELECT h.id, h.ordernumber, IFNULL(h.object_tag,0), "
                                     "IFNULL(h.pricelock,0), CAST(IFNULL(h.lockedprice,0) AS "
                                     "DOUBLE), IFNULL(h.vatcode,0), ") +
                sumOf(lineSumSql()) + QStringLiteral(", ") + sumOf(lineCostSql()) +
                QStringLiteral(", ") +
                sumOf(QStringLiteral("(") + vatBase + QStringLiteral(")*(") +
                      vatRateSql(QStringLiteral("items.VATcode")) + QStringLiteral(")/100")) +
                QStringLiteral(", ") +
                sumOf(QStringLiteral("IFNULL(items.weight,0)*IFNULL(items.itemcount,0)")) +
                QStringLiteral(" FROM ") + SqlText::quoteIdentifier(info.headTable) +
                QStringLiteral(" h LEFT JOIN items ON items.") + info.linkColumn +
                QStringLiteral("=h.id");
        if (pending && pending->id > 0)
            sql += QStringLiteral(" AND items.id<>") + QString::number(pending->id);
        sql += QStringLiteral(" WHERE h.id IN (") + numbers(it.value()).join(QLatin1Char(',')) +
                QStringLiteral(") GROUP BY h.id");
        SqlQuery q(db);
        if (VerboseLog)
            LogLine(QStringLiteral("SQL: ") + sql);
        if (!q.exec(sql))
            return Result::failure(QStringLiteral("Kan ikke lese summene i dokumentet."),
                                   sql + QLatin1Char('\n') + q.lastError().text());
        while (q.next()) {
            const int tag = q.value(2).toInt();
            double sum = q.value(6).toDouble();
            double cost = q.value(7).toDouble();
            double vat = q.value(8).toDouble();
            double weight = q.value(9).toDouble();
            if (pending) {
                const std::array<double, 4> line = pendingSums(*pending, kind, tag);
                sum += line[0];
                cost += line[1];
                vat += line[2];
                weight += line[3];
            }
            const bool locked = q.value(3).toInt() == 1;
            const double lockedPrice = q.value(4).toDouble();
            const double profit = (locked ? lockedPrice : sum) - cost;
            if (locked)
                vat = lockedPrice * VatPercent(q.value(5).toInt()) / 100;
            const struct
            {
                const char *what;
                double value;
            } amounts[] = {{"ordresummen", sum},
                           {"kostsummen", cost},
                           {"mva-beløpet", vat},
                           {"fortjenesten", profit}};
            QString what;
            double value = 0;
            QString limit;
            for (const auto &a : amounts) {
                if (what.isEmpty() && !ValueRanges::fitsAmount(a.value)) {
                    what = QString::fromUtf8(a.what);
                    value = a.value;
                    limit = amountText(ValueRanges::MaxAmount, 2);
                }
            }
            if (what.isEmpty() && !ValueRanges::fitsWeight(weight)) {
                what = QStringLiteral("vekten");
                value = weight;
                limit = amountText(ValueRanges::MaxWeight, 3);
            }
            if (what.isEmpty()) {
                // A tender layout's headers are priced by a walk over its lines (the totals
                // routine); every other document's totals are what its lines add up to.
                if (storing && tag != 1)
                    stored.append({q.value(0).toInt(), cost, sum, weight, profit, vat});
                continue;
            }
            const QString name = documentName(kind, q.value(1).toString(), q.value(0).toInt());
            const QString shown = std::isfinite(value)
                    ? amountText(value, what == QLatin1String("vekten") ? 3 : 2)
                    : QStringLiteral("for stor");
            return Result::refusal(
                    QStringLiteral("Varelinjene kan ikke lagres: %1 for %2 blir %3, og det "
                                   "største beløpet som kan lagres er %4. Ingenting er lagret.")
                            .arg(what, name, shown, limit));
        }
        for (const Stored &row : std::as_const(stored)) {
            SqlQuery u(db);
            u.prepare(QStringLiteral("UPDATE ") + SqlText::quoteIdentifier(info.headTable) +
                      QStringLiteral(" SET ordercost=?, ordertotal=?, weight=?, profit=?, "
                                     "orderVAT=? WHERE id=? AND ") +
                      TotalsStorableSql(kind, QStringLiteral("status")));
            for (const QVariant &v :
                 QVariantList {row.cost, row.sum, row.weight, row.profit, row.vat, row.id})
                u.addBindValue(v);
            if (!u.exec())
                return Result::failure(QStringLiteral("Kan ikke oppdatere summene i dokumentet."),
                                       u.lastQuery() + QLatin1Char('\n') + u.lastError().text());
        }
    }
    return Result::success();
}

Result CheckDocumentTotalsBeforeCommit(const QSqlDatabase &db,
                                       const QList<TradeDocument> &documents)
{
    for (const TradeDocument &document : documents) {
        if (document.second <= 0)
            continue;
        const Result r = TransactionScope::checkBeforeCommit(
                db,
                QStringLiteral("dokumentsummer:%1:%2")
                        .arg(int(document.first))
                        .arg(document.second),
                [db, document] { return CheckDocumentTotals(db, {document}, nullptr, true); });
        if (!r)
            return r;
    }
    return Result::success();
}

QList<TradeDocument> CurrentTradeDocuments()
{
    QList<TradeDocument> documents;
    for (TradeKind kind : TradeKinds())
        documents.append({kind, *TradeKindOf(kind).currentId});
    return documents;
}

QList<TradeDocument> TradeDocumentsOf(Dataset &line)
{
    QList<TradeDocument> documents;
    for (TradeKind kind : TradeKinds()) {
        const Field link = line.findField(TradeKindOf(kind).linkColumn);
        if (link.isValid() && !link.isNull())
            documents.append({kind, link.asInteger()});
    }
    return documents;
}

Dataset *TDatabaseModule::HeadTable(TradeKind kind) const
{
    switch (kind) {
    case TradeKind::Offer:
        return OfferTable;
    case TradeKind::Order:
        return OrderTable;
    case TradeKind::PO:
        return POTable;
    case TradeKind::Invoice:
        break;
    }
    return InvoiceTable;
}

Result TDatabaseModule::RecalcOfferTotals()
{
    return recalcDocumentTotals(TradeKind::Offer);
}

Result TDatabaseModule::RecalcOrderTotals()
{
    return recalcDocumentTotals(TradeKind::Order);
}

Result TDatabaseModule::RecalcPOTotals()
{
    return recalcDocumentTotals(TradeKind::PO);
}

Result TDatabaseModule::RecalcInvoiceTotals()
{
    if (!InvoiceTotalsMayBeStored())
        return showInvoiceLines();
    return recalcDocumentTotals(TradeKind::Invoice);
}

Result TDatabaseModule::RecalcTotals(TradeKind kind)
{
    if (kind == TradeKind::Invoice)
        return RecalcInvoiceTotals();
    return recalcDocumentTotals(kind);
}

// What the database holds decides, not the card's edit buffer: a status chosen but not saved
// yet has not sent the invoice, and another workstation may have booked it meanwhile.
bool TDatabaseModule::InvoiceTotalsMayBeStored()
{
    if (!InvoiceTable->isActive() || InvoiceTable->isEmpty() ||
        InvoiceTable->state() == Dataset::State::Insert)
        return true;
    const int id = currentId(InvoiceTable);
    if (id <= 0)
        return true;
    SqlQuery q(MyConnection);
    q.prepare(QStringLiteral("SELECT status FROM invoice WHERE id=?"));
    q.addBindValue(id);
    if (!q.exec()) {
        LogLine(QStringLiteral("SQL ERROR: ") + q.lastQuery() + QLatin1Char(' ') +
                q.lastError().text());
        return false;
    }
    return q.next() && IsInvoiceChangeable(q.value(0).toString());
}

// A booked invoice's lines, shown as the recalculation shows them, with nothing written.
Result TDatabaseModule::showInvoiceLines()
{
    // The card that shows the lines has told a user who may not read them so.
    if (!HasReadRight(QStringLiteral("items")))
        return Result::success();
    const int id = currentId(InvoiceTable);
    const QString link = TradeKindOf(TradeKind::Invoice).linkColumn;
    ItemsWhere = id > 0 ? link + QLatin1Char('=') + QString::number(id) : QStringLiteral("id<1");
    ItemsOwnOnly = false;
    ItemsReadInStep::reopenUnlessRead(this);
    if (!ItemsQuery->isActive())
        return Result::success();
    const int tag = field(*InvoiceTable, "object_tag").asInteger();
    double discount = 0;
    {
        ControlsOff quiet(ItemsQuery);
        ItemsQuery->first();
        while (!ItemsQuery->eof()) {
            if (tag == 0 || IsTenderHeaderLine(tag))
                discount += field(*ItemsQuery, "discount").asFloat();
            ItemsQuery->next();
        }
        ItemsQuery->first();
    }
    ItemsHaveDiscount = discount > 0;
    return Result::success();
}

bool TDatabaseModule::IsOrderClosed()
{
    if (!OrderTable->isActive() || OrderTable->isEmpty())
        return false;
    return IsClosedOrderStatus(field(*OrderTable, "status").asString());
}

bool TDatabaseModule::IsTenderHeaderLine(int tag)
{
    if (tag != 1 || !ItemsQuery->isActive() || ItemsQuery->isEmpty())
        return false;
    const QString code = field(*ItemsQuery, "productcode").asString();
    const QString group = field(*ItemsQuery, "customerorder").asString();
    return (code.isEmpty() && !group.isEmpty()) || code == group;
}

// Whether the item query's last line holds the greatest mark of the document.
static bool itemsSortOnMark()
{
    return ItemsOrderBy.section(QLatin1Char(','), 0, 0).trimmed() == QLatin1String("mark");
}

// The mark of the line the item query shows last, without reading the lines a long document
// has not shown yet. Sorted on the mark first, the last line holds the greatest mark; the
// collation may call marks equal that differ in their letters' case or trailing blanks, so
// the answer is only taken when every line holding the greatest mark holds the same text.
static bool lastItemMark(const QSqlDatabase &db, const QString &tables, const QString &where,
                         int headId, QString *mark)
{
    if (!itemsSortOnMark())
        return false;
    const QString sql = QStringLiteral("SELECT MIN(items.mark), COUNT(DISTINCT "
                                       "CAST(items.mark AS BINARY)) FROM ") +
            tables + where + QStringLiteral(" AND items.mark=(SELECT MAX(items.mark) FROM ") +
            tables + where + QLatin1Char(')');
    SqlQuery q(db);
    q.prepare(sql);
    q.addBindValue(headId);
    q.addBindValue(headId);
    if (VerboseLog)
        LogLine(QStringLiteral("SQL: ") + sql);
    if (!q.exec() || !q.next() || q.value(1).toInt() > 1)
        return false;
    // No line holds a greatest mark when every mark is empty (NULL).
    *mark = q.value(1).toInt() == 0 ? QString() : q.value(0).toString();
    return true;
}

// Stamping and summing write the lines and their head: only for a user who may write both,
// so that a card shown read-only writes nothing, when it closes either.
static bool linesMayBeStamped(const Dataset *items, const TradeKindInfo &info)
{
    return !items->isReadOnly() && HasWriteRight(QStringLiteral("items")) &&
            HasWriteRight(info.rightsArea);
}

Result TDatabaseModule::recalcDocumentTotals(TradeKind kind)
{
    Dataset *head = HeadTable(kind);
    const TradeKindInfo &info = TradeKindOf(kind);
    if (kind == TradeKind::Invoice && (!head->isActive() || head->isEmpty()))
        return Result::success();
    // The sums are the lines': a user who may not read them keeps the stored totals. The card
    // or list that shows the lines has told the refusal; the totals run as a card opens or
    // closes does not tell it again.
    if (!HasReadRight(QStringLiteral("items")))
        return Result::success();
    // A head not saved yet (or none) has no lines. A link condition without an id would
    // select, stamp and sum every line of every document.
    const int headId = currentId(head);
    const bool headHasRow = headId > 0 && head->state() != Dataset::State::Insert;
    ItemsWhere = headHasRow ? info.linkColumn + QLatin1Char('=') + QString::number(headId)
                            : QStringLiteral("id<1");
    // The totals are those of every line of the document, not only the user's own.
    ItemsOwnOnly = false;
    // Lines of the document the item query is still receiving from an earlier read are
    // dropped first, and the lines read again once stamped and summed: the server then does
    // not send a thousand lines while it stamps and sums them, and a stamp that changes lines
    // costs no second read. Whether the document has lines at all the sums tell. Inside a
    // card's step, whose own read of the lines the totals take over, and when the query holds
    // no lines of this document, the lines are read first.
    const bool writeFirst = headHasRow && linesMayBeStamped(ItemsQuery, info) &&
            !(kind == TradeKind::Order && IsOrderClosed()) &&
            receivesLinesOf(ItemsQuery, info.linkColumn, headId) && !ItemsReadInStep::running(this);
    if (writeFirst) {
        ItemsQuery->close();
    } else {
        {
            ScreenfulFirst batch(ItemsQuery);
            ItemsReadInStep::reopenUnlessRead(this);
        }
        if (kind == TradeKind::Order && IsOrderClosed())
            return Result::success();
        // No lines: the stored totals stay (the routines that remove every line of a document
        // clear them themselves).
        if (!ItemsQuery->isActive() || !linesMayBeStamped(ItemsQuery, info) ||
            ItemsQuery->isEmpty() || !headHasRow)
            return Result::success();
    }

    // The lines the item query shows: the tables and the condition both statements below share.
    QString tables = QStringLiteral("items");
    if (!ItemsJoinTable.isEmpty())
        tables += QStringLiteral(" LEFT JOIN ") + ItemsJoinTable + QStringLiteral(" ON ") +
                ItemsJoinOn;
    QString where = QStringLiteral(" WHERE items.") + info.linkColumn + QStringLiteral("=?");
    if (!ItemsExtraWhere.isEmpty())
        where += QStringLiteral(" AND ") + ItemsExtraWhere;

    bool linesChanged = false;
    bool hoursSummed = false;
    bool markSortsFirst = false;
    bool lastMarkKnown = false;
    QString lastMark;
    const Result result = runWrite(MyConnection, {ItemsQuery, head}, [&]() -> Result {
        const int tag = field(*head, "object_tag").asInteger();
        if (tag == 1) {
            const Result r = recalcTenderHeadersStep();
            if (!r)
                return r;
            linesChanged = true;
        }
        // Every line gets the head's links and the sums its row rules give, in the rules' own
        // floating-point steps (the columns are DOUBLE), so a line holds what saving it alone
        // would store.
        QList<int> stampValues;
        for (const char *const link : headStampColumns)
            stampValues.append(field(*head, link).asInteger());
        const QString linkColumn = info.linkColumn;
        // The kept sums answer when no line has been written since they were taken and the
        // lines were stamped with the head's values of now: a long document is then not read
        // again. Only the lines of the link alone are kept so, and a tender layout's headers
        // are re-priced from a walk over its lines anyway.
        const bool keepable = tag != 1 && ItemsJoinTable.isEmpty() && ItemsExtraWhere.isEmpty();
        LineSums sums;
        if (keepable) {
            const Result r = keptOrLockedSums(MyConnection, kind, linkColumn, headId, stampValues,
                                              tag, &sums);
            if (!r)
                return r;
        }
        if (!sums.kept) {
            // Only the lines whose values differ are written: an unchanged line costs no write
            // and tells no trigger that the document's lines changed.
            const auto [set, same] = lineStamp(numbers(stampValues));
            // Its values are whole numbers put in as text: one round trip instead of a
            // prepared statement's three.
            QString stamp = QStringLiteral("UPDATE ") + tables + QStringLiteral(" SET ") + set +
                    QStringLiteral(" WHERE items.") + linkColumn + QLatin1Char('=') +
                    QString::number(headId);
            if (!ItemsExtraWhere.isEmpty())
                stamp += QStringLiteral(" AND ") + ItemsExtraWhere;
            stamp += QStringLiteral(" AND NOT (") + same + QLatin1Char(')');
            // The kept sums of the stamped lines' documents go with one statement after it,
            // not a trigger's for every line of a long document.
            ItemSumsByWriter byWriter(MyConnection);
            if (const Result held = byWriter.hold(); !held)
                return held;
            SqlQuery update(MyConnection);
            if (VerboseLog)
                LogLine(QStringLiteral("SQL: ") + stamp);
            if (!update.exec(stamp))
                return Result::failure(QStringLiteral("Kan ikke oppdatere varelinjene."),
                                       stamp + QLatin1Char('\n') + update.lastError().text());
            // Only lines whose stored values changed need reading again.
            const qint64 stamped = DbConnection::changedRows(MyConnection);
            if (stamped > 0 || (stamped < 0 && update.numRowsAffected() != 0)) {
                linesChanged = true;
                const Result forgotten =
                        byWriter.forgetOfLines(QStringLiteral("items.") + linkColumn +
                                               QLatin1Char('=') + QString::number(headId));
                if (!forgotten)
                    return forgotten;
            }
        }
        if (!sums.summed) {
            // The stamped lines' own sums, read after the stamp.
            SqlQuery total(MyConnection);
            const QString sql =
                    lineSumsSelect(kind, tag, false) + QStringLiteral(" FROM ") + tables + where;
            total.prepare(sql);
            total.addBindValue(headId);
            if (VerboseLog)
                LogLine(QStringLiteral("SQL: ") + sql);
            if (!total.exec() || !total.next())
                return Result::failure(QStringLiteral("Kan ikke oppdatere summene i dokumentet."),
                                       sql + QLatin1Char('\n') + total.lastError().text());
            sums.take(total);
        }
        if (keepable && !sums.kept && sums.lines > 0)
            keepSums(MyConnection, linkColumn, headId, stampValues, tag, sums);

        // No lines: the stored totals stay, as when none were read.
        if (writeFirst && sums.lines == 0)
            return Result::success();
        const double sum = sums.values[0].toDouble();
        const double cost = sums.values[1].toDouble();
        const double vat = sums.values[2].toDouble();
        const double weight = sums.values[3].toDouble();
        ItemsHaveDiscount = sums.values[4].toDouble() > 0;
        // A mark is only taken from the sums when no two lines hold marks the collation calls
        // equal but whose letters differ; the collation would then choose among them.
        markSortsFirst = itemsSortOnMark();
        if (markSortsFirst && sums.marks == sums.binaryMarks) {
            lastMarkKnown = true;
            lastMark = sums.lastMark;
        }
        if (!head->canModify())
            return Result::success();

        struct Amount
        {
            const char *column;
            double value;
            int scale;
        };
        QList<Amount> values = {
                {"ordercost", cost, 2}, {"ordertotal", sum, 2}, {"weight", weight, 3}};
        if (field(*head, "pricelock").asInteger() == 1) {
            const double locked = field(*head, "lockedprice").asFloat();
            values.append({"profit", locked - cost, 2});
            values.append({"orderVAT",
                           locked * VatPercent(field(*head, "vatcode").asInteger()) / 100, 2});
        } else {
            values.append({"profit", sum - cost, 2});
            values.append({"orderVAT", vat, 2});
        }
        double hours = 0;
        // The hours come from the time registrations: without the read right on them the
        // stored hours stay.
        if (kind == TradeKind::Order && RegReadBool(QStringLiteral("SumHourInOrder")) &&
            HasReadRight(QStringLiteral("calendar"))) {
            const Result r = sumOrderHours(*head, &hours);
            if (!r)
                return r;
            values.append({"discount", hours, 2});
            hoursSummed = true;
        }
        // Written only when a stored amount changes at the column's scale; a head the user is
        // editing is saved as before.
        QList<Amount> changed;
        for (const Amount &a : std::as_const(values)) {
            const Field f = field(*head, a.column);
            if (f.isNull() || storedUnits(a.value, a.scale) != storedUnits(f.asFloat(), a.scale))
                changed.append(a);
        }
        if (changed.isEmpty() && !head->isEditing())
            return Result::success();
        if (!head->edit())
            return failedStep(QStringLiteral("Kan ikke oppdatere summene i dokumentet."));
        for (const Amount &a : std::as_const(changed))
            field(*head, a.column).setAsFloat(a.value);
        return head->post();
    });
    // The lines read again only when the statements changed what they show, or read now.
    if (writeFirst || (result && linesChanged)) {
        ScreenfulFirst batch(ItemsQuery);
        ReopenItemsQuery();
    }
    if (result) {
        if (!ItemsQuery->isEmpty()) {
            // The mark of the last line, as saving each line in turn left it.
            const Field mark = ItemsQuery->findField(QStringLiteral("mark"));
            if (mark.isValid() && ItemsQuery->canFetchMore() && lastMarkKnown) {
                CurrentItemMark = lastMark;
            } else if (mark.isValid() &&
                       (!ItemsQuery->canFetchMore() ||
                        !lastItemMark(MyConnection, tables, where, headId, &CurrentItemMark))) {
                ItemsQuery->fetchAll();
                CurrentItemMark = ItemsQuery->valueAt(ItemsQuery->fetchedCount() - 1, mark.index())
                                          .toString();
            }
        }
    }
    if (result && hoursSummed && OrderHoursChangedHook)
        OrderHoursChangedHook();
    return result;
}

// The head's values its lines are stamped with, as SQL on the head row `h`.
static QStringList headStampSql()
{
    QStringList values;
    for (const char *const column : headStampColumns)
        values.append(QStringLiteral("IFNULL(h.") + QLatin1String(column) + QStringLiteral(",0)"));
    return values;
}

Result TDatabaseModule::RecalcTotalsOf(TradeKind kind, const QList<int> &ids)
{
    const TradeKindInfo &info = TradeKindOf(kind);
    if (ids.isEmpty() || !linesMayBeStamped(ItemsQuery, info))
        return Result::success();
    const QString link = QStringLiteral("items.") + info.linkColumn;
    const QString heads = SqlText::quoteIdentifier(info.headTable) + QStringLiteral(" h");
    const QString linkName = SqlText::quote(info.linkColumn);
    const QStringList stamp = headStampSql();
    const QString tagSql = QStringLiteral("IFNULL(h.object_tag,0)");
    const auto idList = [](const QList<int> &list) { return numbers(list).join(QLatin1Char(',')); };
    // A tender layout's headers are priced by a walk over its lines, an order's hours summed
    // from its calendar entries, and lines the item query is narrowed to summed as it shows
    // them: such documents go one at a time.
    const bool oneByOne = !ItemsJoinTable.isEmpty() || !ItemsExtraWhere.isEmpty() ||
            (kind == TradeKind::Order && RegReadBool(QStringLiteral("SumHourInOrder")));
    const bool headWritable = !HeadTable(kind)->isReadOnly();
    QList<int> single;

    const Result result = runWrite(MyConnection, {}, [&]() -> Result {
        SqlQuery q(MyConnection);
        const auto exec = [&q](const QString &sql) -> Result {
            if (VerboseLog)
                LogLine(QStringLiteral("SQL: ") + sql);
            if (q.exec(sql))
                return Result::success();
            return Result::failure(QStringLiteral("Kan ikke oppdatere summene i dokumentene."),
                                   sql + QLatin1Char('\n') + q.lastError().text());
        };
        // Kept sums are only kept where their table is, and only read while every trigger
        // that takes them away is there.
        Result r = exec(QStringLiteral("SELECT (SELECT COUNT(*) FROM information_schema.TABLES "
                                       "WHERE TABLE_SCHEMA=DATABASE() AND "
                                       "TABLE_NAME='itemsums'), (") +
                        keptSumsTriggersCount() + QLatin1Char(')'));
        if (!r || !q.next())
            return r ? Result::failure(QStringLiteral("Kan ikke oppdatere summene i dokumentene."))
                     : r;
        const bool keptTable = q.value(0).toInt() > 0;
        const bool keptValid = keptTable && q.value(1).toInt() == keptSumsTriggers().count;
        const QString keptRow = keptSumsRow(info.linkColumn, QStringLiteral("h.id"), stamp, tagSql);

        // The documents that have lines; a document without keeps its stored totals.
        r = exec(QStringLiteral("SELECT h.id, ") + tagSql + QStringLiteral(", h.status, ") +
                 (keptValid ? QStringLiteral("EXISTS (SELECT 1 FROM itemsums WHERE ") + keptRow +
                                  QLatin1Char(')')
                            : QStringLiteral("0")) +
                 QStringLiteral(" FROM ") + heads + QStringLiteral(" WHERE h.id IN (") +
                 idList(ids) + QStringLiteral(") AND EXISTS (SELECT 1 FROM items WHERE ") + link +
                 QStringLiteral("=h.id)"));
        if (!r)
            return r;
        QMap<int, QList<int>> byTag;
        QMap<int, QList<int>> unkeptByTag;
        QList<int> unkept;
        while (q.next()) {
            const int id = q.value(0).toInt();
            const int tag = q.value(1).toInt();
            const QString status = q.value(2).toString();
            if ((kind == TradeKind::Order && IsClosedOrderStatus(status)) ||
                (kind == TradeKind::Invoice && !IsInvoiceChangeable(status)))
                continue;
            if (oneByOne || tag == 1) {
                single.append(id);
                continue;
            }
            byTag[tag].append(id);
            if (q.value(3).toInt() == 0) {
                unkeptByTag[tag].append(id);
                unkept.append(id);
            }
        }
        // Every line gets its head's links and the sums its row rules give; only lines whose
        // values differ are written.
        if (!unkept.isEmpty()) {
            const auto [set, same] = lineStamp(stamp);
            ItemSumsByWriter byWriter(MyConnection);
            r = byWriter.hold();
            if (r)
                r = exec(QStringLiteral("UPDATE items JOIN ") + heads +
                         QStringLiteral(" ON h.id=") + link + QStringLiteral(" SET ") + set +
                         QStringLiteral(" WHERE ") + link + QStringLiteral(" IN (") +
                         idList(unkept) + QStringLiteral(") AND NOT (") + same + QLatin1Char(')'));
            if (r)
                r = byWriter.forgetOfLines(link + QStringLiteral(" IN (") + idList(unkept) +
                                           QLatin1Char(')'));
            if (!r)
                return r;
        }
        for (auto it = byTag.cbegin(); it != byTag.cend(); ++it) {
            const QString tag = QString::number(it.key());
            const auto sums = [&](const QList<int> &docs) -> QString {
                return QStringLiteral("(SELECT ") + link + QStringLiteral(" AS docid, ") +
                        lineSumsColumns(kind, it.key(), false) +
                        QStringLiteral(" FROM items WHERE ") + link + QStringLiteral(" IN (") +
                        idList(docs) + QStringLiteral(") GROUP BY ") + link + QStringLiteral(") s");
            };
            // Kept for the next totals; a failure only costs the head's totals a second pass
            // over the lines.
            const QList<int> toKeep = unkeptByTag.value(it.key());
            bool kept = keptValid;
            if (keptTable && !toKeep.isEmpty()) {
                const QString keep = keptSumsUpsert(
                        QStringLiteral("SELECT ") + linkName + QStringLiteral(", h.id, ") +
                        stamp.join(QStringLiteral(", ")) + QStringLiteral(", ") + tagSql +
                        QStringLiteral(", s.sum, s.sumcost, s.vat, s.weight, s.discount, "
                                       "s.linecount, s.mark, s.marks, s.binarymarks FROM ") +
                        heads + QStringLiteral(" JOIN ") + sums(toKeep) +
                        QStringLiteral(" ON s.docid=h.id"));
                const Result keptNow = exec(keep);
                if (!keptNow) {
                    LogLine(QStringLiteral("SQL ERROR: ") + keptNow.detail());
                    kept = false;
                }
            }
            if (!headWritable)
                continue;
            QString source = sums(it.value()) + QStringLiteral(" ON s.docid=h.id");
            if (kept)
                source = QStringLiteral("itemsums s ON s.linkcolumn=") + linkName +
                        QStringLiteral(" AND s.docid=h.id");
            // As the totals of one document compute them, in the same floating-point steps;
            // a value the column already holds at its scale leaves the row unwritten.
            const QString locked = QStringLiteral("IFNULL(h.pricelock,0)=1");
            const QString lockedPrice = QStringLiteral("CAST(IFNULL(h.lockedprice,0) AS DOUBLE)");
            r = exec(QStringLiteral("UPDATE ") + heads + QStringLiteral(" JOIN ") + source +
                     QStringLiteral(" SET h.ordercost=IFNULL(s.sumcost,0), "
                                    "h.ordertotal=IFNULL(s.sum,0), h.weight=IFNULL(s.weight,0), "
                                    "h.profit=IF(") +
                     locked + QStringLiteral(", ") + lockedPrice +
                     QStringLiteral("-IFNULL(s.sumcost,0), IFNULL(s.sum,0)-IFNULL(s.sumcost,0)), "
                                    "h.orderVAT=IF(") +
                     locked + QStringLiteral(", ") + lockedPrice + QStringLiteral("*(") +
                     vatRateSql(QStringLiteral("h.vatcode")) +
                     QStringLiteral(")/100, IFNULL(s.vat,0)) WHERE h.id IN (") +
                     idList(it.value()) + QStringLiteral(") AND ") + tagSql + QLatin1Char('=') +
                     tag);
            if (!r)
                return r;
        }
        if (single.isEmpty())
            return Result::success();
        // The head dataset stands on each in turn. It holds one document at a time: one whose
        // totals change reads itself again after the post. Afterwards it, and the item query
        // the totals read, show what they showed: their filters and rows.
        Dataset *head = HeadTable(kind);
        const ViewsKept shown(*this, {head, ItemsQuery});
        for (int id : std::as_const(single)) {
            head->setFilterSql(QStringLiteral("id=%1").arg(id));
            if (!head->isActive())
                head->open();
            if (!head->locate(QStringLiteral("id"), id))
                continue;
            r = RecalcTotals(kind);
            if (!r)
                break;
        }
        return r;
    });
    // The head dataset shows the totals written, as after a post of its row.
    Dataset *head = HeadTable(kind);
    if (result && headWritable && head->isActive() && !head->isEditing())
        head->refreshKeepingCurrent();
    return result;
}

// The hours registered on the order itself (its own id, never the empty id 0), for its
// discount column. The entries' project and project part are put right with one statement:
// saving them through the calendar's rules would split their hours anew.
Result TDatabaseModule::sumOrderHours(Dataset &order, double *hours)
{
    *hours = 0;
    const int orderId = field(order, "id").asInteger();
    if (orderId <= 0)
        return Result::success();
    // Run with every opening, save and close of the order: without the write right on the
    // time registrations their project is left as it is, without a box each time.
    if (RegReadBool(QStringLiteral("CheckHourInOrder")) &&
        RouteHeld(QStringLiteral("calendar=W;"), QStringLiteral("CheckHourInOrder"))) {
        const int projectId = field(order, "projectid").asInteger();
        const int systemId = field(order, "systemid").asInteger();
        if (!ExecuteSQL(QStringLiteral("UPDATE calendar SET projectid=?, systemid=? WHERE "
                                       "orderid=? AND (IFNULL(projectid,0)<>? OR "
                                       "IFNULL(systemid,0)<>?)"),
                        {projectId, systemId, orderId, projectId, systemId}))
            return Result::failure(
                    QStringLiteral("Kunne ikke rette prosjektet på timene i ordren."));
    }
    SqlQuery q(MyConnection);
    q.prepare(QStringLiteral("SELECT SUM(IFNULL(hours,0)+IFNULL(hours_50,0)+IFNULL(hours_100,0)) "
                             "FROM calendar WHERE orderid=?"));
    q.addBindValue(orderId);
    if (!q.exec())
        return Result::failure(QStringLiteral("Kunne ikke summere timene i ordren."),
                               q.lastError().text());
    *hours = q.next() ? q.value(0).toDouble() : 0.0;
    return Result::success();
}

Result TDatabaseModule::RecalcTenderHeaders()
{
    return runWrite(MyConnection, {ItemsQuery}, [this] { return recalcTenderHeadersStep(); });
}

// A header receives the sums of the lines of its group that sort after it: the lines are
// walked from the last, and the sums start again where the group text changes.
Result TDatabaseModule::recalcTenderHeadersStep()
{
    WaitCursor wait(CursorShape::Hourglass);
    ItemsOrderBy = QStringLiteral("mark,customerorder,productcode");
    ItemsOwnOnly = false;
    ReopenItemsQuery();
    if (!ItemsQuery->isActive() || !ItemsQuery->canModify())
        return Result::success();
    ControlsOff quiet(ItemsQuery);
    double priceSum = 0;
    double costSum = 0;
    QString group;
    ItemsQuery->last();
    while (!ItemsQuery->bof()) {
        const double count = field(*ItemsQuery, "itemcount").asFloat();
        if (IsTenderHeaderLine(1) && count > 0) {
            double newPrice = priceSum / count;
            if (RoundPriceToKrone)
                newPrice = RoundUpToWhole(newPrice);
            const double newCost = costSum / count;
            const bool priceChanges = differs(newPrice, field(*ItemsQuery, "price").asFloat()) &&
                    field(*ItemsQuery, "rec_lock").asInteger() != 1;
            const bool costChanges = differs(newCost, field(*ItemsQuery, "cost").asFloat());
            if (priceChanges || costChanges) {
                if (!ItemsQuery->edit())
                    return failedStep(QStringLiteral("Kan ikke oppdatere varelinjene."));
                if (priceChanges)
                    field(*ItemsQuery, "price").setAsFloat(newPrice);
                if (costChanges)
                    field(*ItemsQuery, "cost").setAsFloat(newCost);
                const Result posted = ItemsQuery->post();
                if (!posted)
                    return posted;
            }
        }
        const QString lineGroup = field(*ItemsQuery, "customerorder").asString();
        const auto [sum, sumCost] = lineSums(*ItemsQuery);
        if (lineGroup != group) {
            priceSum = sum;
            costSum = sumCost;
        } else {
            priceSum += sum;
            costSum += sumCost;
        }
        group = lineGroup;
        ItemsQuery->prior();
    }
    return Result::success();
}

Result TDatabaseModule::DeleteAllItems()
{
    if (!ItemsQuery->isActive())
        return Result::success();
    if (!DeleteAllowed(*ItemsQuery))
        return Result::failure(QString());
    FlagGuard noQuestions(ConfirmItemDelete, false);
    return runWrite(MyConnection, {ItemsQuery}, [this]() -> Result {
        ControlsOff quiet(ItemsQuery);
        ItemsQuery->first();
        while (!ItemsQuery->isEmpty()) {
            const Result r = ItemsQuery->deleteRecord();
            if (!r)
                return r;
        }
        return Result::success();
    });
}

// ---------------------------------------------------------------- emptied documents

void TDatabaseModule::installTradeRules()
{
    // Inside an ItemsReadInStep every read of the item lines is noted, and any change of its
    // rows after it takes the note back. Rows coming in later from the same read change
    // nothing; a row inserted is told by its post, or by its removal when it is given up.
    connect(ItemsQuery, &Dataset::resetDone, this, [this] { ItemsReadInStep::itemsRead(this); });
    connect(ItemsQuery, &Dataset::rowRemoved, this,
            [this] { ItemsReadInStep::itemsChanged(this); });
    ItemsQuery->setHandler(Dataset::AfterPost, [this](Dataset &ds) {
        ItemsReadInStep::itemsChanged(this);
        finishRowWrite(ds, true);
        LinesChanged({}, {});
    });
    ItemsQuery2->setHandler(Dataset::AfterPost, [this](Dataset &) { LinesChanged({}, {}); });
    for (Dataset *items : {ItemsQuery, ItemsQuery2}) {
        // The row is still there when this is told, and only then.
        connect(items, &Dataset::rowAboutToBeRemoved, this, [this, items](int row) {
            m_deletedLineDocuments.clear();
            for (TradeKind kind : TradeKinds()) {
                const Field link = items->findField(TradeKindOf(kind).linkColumn);
                if (!link.isValid())
                    continue;
                const int id = items->valueAt(row, link.index()).toInt();
                if (id > 0)
                    m_deletedLineDocuments.append({kind, id});
            }
        });
        items->setHandler(Dataset::AfterDelete, [this](Dataset &ds) {
            clearTotalsOfEmptiedDocuments();
            finishRowWrite(ds, true);
            LinesChanged({}, {});
        });
    }
}

// A document whose last line went shows the totals of no lines: nothing, or what its fixed
// price alone gives.
void TDatabaseModule::clearTotalsOfEmptiedDocuments()
{
    const QList<std::pair<TradeKind, int>> documents = std::exchange(m_deletedLineDocuments, {});
    for (const auto &[kind, id] : documents) {
        const TradeKindInfo &info = TradeKindOf(kind);
        // As a totals run leaves a head the user may not change: the line's delete is the
        // user's, the head's totals the program's own.
        if (!RouteHeld(info.headTable + QStringLiteral("=RW;items=R;"), QStringLiteral("TOTALS")))
            continue;
        SqlQuery left(MyConnection);
        left.prepare(QStringLiteral("SELECT 1 FROM items WHERE ") + info.linkColumn +
                     QStringLiteral("=? LIMIT 1"));
        left.addBindValue(id);
        if (!left.exec()) {
            LogLine(QStringLiteral("SQL ERROR: ") + left.lastQuery());
            continue;
        }
        if (left.next())
            continue;
        const QString table = SqlText::quoteIdentifier(info.headTable);
        SqlQuery headRow(MyConnection);
        headRow.prepare(QStringLiteral("SELECT pricelock, lockedprice, vatcode FROM ") + table +
                        QStringLiteral(" WHERE id=?"));
        headRow.addBindValue(id);
        if (!headRow.exec() || !headRow.next())
            continue;
        double profit = 0;
        double vat = 0;
        if (headRow.value(0).toInt() == 1) {
            profit = headRow.value(1).toDouble();
            vat = profit * VatPercent(headRow.value(2).toInt()) / 100;
        }
        if (!ExecuteSQL(QStringLiteral("UPDATE ") + table +
                                QStringLiteral(" SET ordertotal=0, ordercost=0, weight=0, "
                                               "profit=?, orderVAT=? WHERE id=?"),
                        {profit, vat, id}))
            continue;
        Dataset *head = HeadTable(kind);
        if (currentId(head) != id)
            continue;
        if (head->isEditing()) {
            field(*head, "ordertotal").setAsFloat(0);
            field(*head, "ordercost").setAsFloat(0);
            field(*head, "weight").setAsFloat(0);
            field(*head, "profit").setAsFloat(profit);
            field(*head, "orderVAT").setAsFloat(vat);
        } else {
            head->refreshKeepingCurrent();
        }
    }
}

void TDatabaseModule::LinesChanging(const QList<std::pair<TradeKind, int>> &documents,
                                    const QStringList &productCodes, const QString &linesCondition)
{
    for (const auto &document : documents) {
        if (document.second > 0 && !m_changedDocuments.contains(document))
            m_changedDocuments.append(document);
    }
    for (const QString &code : productCodes) {
        if (!code.isEmpty() && !m_changedProducts.contains(code))
            m_changedProducts.append(code);
    }
    if (!linesCondition.isEmpty() && !m_changedLineConditions.contains(linesCondition))
        m_changedLineConditions.append(linesCondition);
    if (!TransactionScope::inTransaction(MyConnection))
        return; // stored by LinesChanged once written
    TransactionScope::checkBeforeCommit(MyConnection, QStringLiteral("varelinjer endret"),
                                        [this] { return storeChangedLines(); });
    if (!m_changedShowPending) {
        m_changedShowPending = true;
        TransactionScope::whenFinished(MyConnection, [this] { showChangedTotals(); });
    }
}

void TDatabaseModule::LinesChanged(const QList<std::pair<TradeKind, int>> &documents,
                                   const QStringList &productCodes, const QString &linesCondition)
{
    LinesChanging(documents, productCodes, linesCondition);
    if (TransactionScope::inTransaction(MyConnection))
        return;
    if (m_changedDocuments.isEmpty() && m_changedProducts.isEmpty() &&
        m_changedLineConditions.isEmpty())
        return;
    if (const Result r = storeChangedLines(); !r)
        LogLine(QStringLiteral("FEIL: ") + r.message() + QLatin1Char(' ') + r.detail());
    showChangedTotals();
}

bool TDatabaseModule::MayCountOnOrder() const
{
    return HasReadRight(QStringLiteral("items")) && HasReadRight(QStringLiteral("orders")) &&
            HasWriteRight(TableArea(ProductTable));
}

// Run before the commit of the work that changed the lines: its documents' totals (checked to
// fit, and stored), and "I ordre" of the products of its lines counted again from every open
// order, by a statement per set of products.
Result TDatabaseModule::storeChangedLines()
{
    const QList<std::pair<TradeKind, int>> documents = std::exchange(m_changedDocuments, {});
    const QStringList codes = std::exchange(m_changedProducts, {});
    const QStringList conditions = std::exchange(m_changedLineConditions, {});
    for (const auto &document : documents) {
        if (!m_changedShown.contains(document))
            m_changedShown.append(document);
    }
    if (const Result r = CheckDocumentTotals(MyConnection, documents, nullptr, true); !r)
        return r;
    // Counted on the user's behalf as part of the lines' write; a stock location's table
    // named by the settings must be one of the database.
    const QString name = ProductTable->tableName();
    if ((codes.isEmpty() && conditions.isEmpty()) || !HasWriteRight(QStringLiteral("items")) ||
        !MayCountOnOrder() || !SqlText::isPlainIdentifier(name))
        return Result::success();
    const QString table = SqlText::quoteIdentifier(name);
    QStringList statements;
    for (qsizetype i = 0; i < codes.size(); i += 500) {
        QStringList quoted;
        for (const QString &code : codes.mid(i, 500))
            quoted << SqlText::quote(code);
        const QString list = quoted.join(QLatin1Char(','));
        // Named by code: a product whose last line went is counted too.
        statements << QStringLiteral("UPDATE ") + table + QStringLiteral(" p LEFT JOIN (") +
                        UndeliveredOnOpenOrdersSql(QStringLiteral("i.productcode IN (") + list +
                                                   QLatin1Char(')')) +
                        QStringLiteral(") s ON s.productcode=p.productcode SET "
                                       "p.insale=IFNULL(s.quantity,0) WHERE p.productcode IN (") +
                        list + QLatin1Char(')');
    }
    for (const QString &condition : conditions) {
        const QString lines =
                QStringLiteral("SELECT items.productcode FROM items WHERE ") + condition;
        statements << QStringLiteral("UPDATE ") + table +
                        QStringLiteral(" p JOIN (SELECT DISTINCT "
                                       "c.productcode FROM (") +
                        lines +
                        QStringLiteral(") c) c ON c.productcode=p.productcode LEFT JOIN (") +
                        UndeliveredOnOpenOrdersSql(QStringLiteral("i.productcode IN (") + lines +
                                                   QLatin1Char(')')) +
                        QStringLiteral(") s ON s.productcode=p.productcode SET "
                                       "p.insale=IFNULL(s.quantity,0)");
    }
    for (const QString &sql : std::as_const(statements)) {
        if (!ExecuteSQL(sql))
            return Result::failure(QStringLiteral("Kan ikke oppdatere «I ordre» for varene."));
    }
    return Result::success();
}

// The head datasets standing on a document whose stored totals changed show them: read again,
// or, while the user edits the head, given the stored values.
void TDatabaseModule::showChangedTotals()
{
    m_changedShowPending = false;
    const QList<std::pair<TradeKind, int>> documents = std::exchange(m_changedShown, {});
    // Anything noted but not stored went with a transaction rolled back.
    m_changedDocuments.clear();
    m_changedProducts.clear();
    m_changedLineConditions.clear();
    for (const auto &[kind, id] : documents) {
        Dataset *head = HeadTable(kind);
        if (!head->isActive() || currentId(head) != id)
            continue;
        if (!head->isEditing()) {
            head->refreshRecord();
            continue;
        }
        SqlQuery q(MyConnection);
        q.prepare(QStringLiteral("SELECT ordercost, ordertotal, weight, profit, orderVAT FROM ") +
                  SqlText::quoteIdentifier(TradeKindOf(kind).headTable) +
                  QStringLiteral(" WHERE id=?"));
        q.addBindValue(id);
        if (!q.exec() || !q.next())
            continue;
        int i = 0;
        for (const char *column : {"ordercost", "ordertotal", "weight", "profit", "orderVAT"}) {
            if (!q.value(i).isNull())
                field(*head, column).setAsFloat(q.value(i).toDouble());
            ++i;
        }
    }
}
