/*
 * Builds the WHERE fragments, sort keys and double-click targets of the item transaction list, and
 * adds up the lines a Dataset holds for the sum and status windows. The filter builders return
 * plain condition text that the caller joins into its query; only positive project ids narrow
 * them. SumItemLines and ItemsStatusOf first fetch every row through listedRows and look each
 * column up once. They then read values by row index, and a column the dataset lacks counts as
 * zero or as no date.
 */
#include "trade/ItemsList.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "platform/Dataset.h"
#include "platform/SqlText.h"

namespace {

// Empty for an id of zero or below; otherwise id 7 with column "projectid" gives " AND
// (projectid=7)". The leading blank and AND let it follow a complete condition.
QString projectPart(int projectFilterId, const char *column)
{
    if (projectFilterId <= 0)
        return QString();
    return QStringLiteral(" AND (") + QLatin1String(column) + QLatin1Char('=') +
            QString::number(projectFilterId) + QLatin1Char(')');
}

// The callers treat a negative index as a column this dataset does not have.
int fieldIndex(Dataset *ds, const char *name)
{
    return ds->findField(QString::fromLatin1(name)).index();
}

double numberAt(Dataset *ds, int row, int column)
{
    return column < 0 ? 0 : ds->valueAt(row, column).toDouble();
}

// The date may arrive as a QDateTime, a QDate or text. Text is cut to its first ten characters and
// parsed as an ISO date, and unparseable text gives an invalid QDate, which SumItemLines skips.
QDate dateAt(Dataset *ds, int row, int column)
{
    if (column < 0)
        return QDate();
    const QVariant v = ds->valueAt(row, column);
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime().date();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// Every listed line read, so the list itself stays on its line.
int listedRows(Dataset *items)
{
    if (!items || !items->isActive())
        return 0;
    items->fetchAll();
    return items->fetchedCount();
}

} // namespace

QString ItemsShowAllWhere(int projectFilterId)
{
    if (projectFilterId <= 0)
        return QString();
    // Unlike projectPart this is the whole condition, so it has no leading AND.
    return QStringLiteral("projectid=") + QString::number(projectFilterId);
}

QString ItemsPeriodWhere(const QString &from, const QString &to)
{
    // The last day gets " 23:59:59" so that lines stamped at any time on that day still fall
    // inside the period.
    return QStringLiteral("date>=") + SqlText::quote(SqlDate(from)) +
            QStringLiteral(" AND date<=") +
            SqlText::quote(SqlDate(to) + QStringLiteral(" 23:59:59"));
}

QString ItemsSerialWhere(const QString &serial, int projectFilterId)
{
    return QStringLiteral("serial=") + SqlText::quote(serial) +
            projectPart(projectFilterId, "projectid");
}

QString ItemsSearchWhere(const QString &typed, int projectFilterId)
{
    // The one pattern is tested against seven columns, ORed inside one pair of parentheses so that
    // the project's AND applies to the whole group.
    const QString pattern = SqlText::likePattern(typed);
    QString where = QStringLiteral("(items.producttext like ") + pattern;
    for (const char *column :
         {"productcode", "customerorder", "to_location", "serial", "mark", "EAN"})
        where += QStringLiteral(" OR items.") + QLatin1String(column) + QStringLiteral(" like ") +
                pattern;
    where += QLatin1Char(')');
    return where + projectPart(projectFilterId, "items.projectid");
}

QString ItemsListSortField(const QString &field)
{
    // Shown number columns sort by their id columns; any field not listed here sorts by itself.
    static const QList<std::pair<QString, QString>> keys = {
            {QStringLiteral("ordernumber"), QStringLiteral("orderid")},
            {QStringLiteral("ponumber"), QStringLiteral("poid")},
            {QStringLiteral("offernumber"), QStringLiteral("offerid")},
            {QStringLiteral("invoicenumber"), QStringLiteral("invoiceid")},
            {QStringLiteral("projectnumber"), QStringLiteral("projectid")},
            {QStringLiteral("systemnumber"), QStringLiteral("subprojectid")},
            {QStringLiteral("initials"), QStringLiteral("user")},
    };
    for (const auto &[shown, key] : keys)
        if (shown == field)
            return key;
    return field;
}

// Only the four document number columns open a document; every other column gives None.
ItemDocument ItemsDocumentOfColumn(const QString &field)
{
    if (field == QLatin1String("ponumber"))
        return ItemDocument::PO;
    if (field == QLatin1String("offernumber"))
        return ItemDocument::Offer;
    if (field == QLatin1String("ordernumber"))
        return ItemDocument::Order;
    if (field == QLatin1String("invoicenumber"))
        return ItemDocument::Invoice;
    return ItemDocument::None;
}

QString ItemsDocumentIdField(ItemDocument document)
{
    switch (document) {
    case ItemDocument::PO:
        return QStringLiteral("poid");
    case ItemDocument::Offer:
        return QStringLiteral("offerid");
    case ItemDocument::Order:
        return QStringLiteral("orderid");
    case ItemDocument::Invoice:
        return QStringLiteral("invoiceid");
    case ItemDocument::None:
        break;
    }
    return QString();
}

ItemsSums SumItemLines(Dataset *items, const QDate &today)
{
    ItemsSums sums;
    // from starts at today, so only earlier dates lower it; if every line is dated later, from
    // stays today. An empty list returns count 0 and an invalid to.
    sums.from = today;
    const int rows = listedRows(items);
    if (rows == 0)
        return sums;
    const int date = fieldIndex(items, "date");
    const int sum = fieldIndex(items, "sum");
    const int sumcost = fieldIndex(items, "sumcost");
    // The order offer, purchase, order, invoice matches the index order of cost and price in
    // ItemsSums.
    const int ids[4] = {fieldIndex(items, "offerid"), fieldIndex(items, "poid"),
                        fieldIndex(items, "orderid"), fieldIndex(items, "invoiceid")};
    sums.count = rows;
    for (int row = 0; row < rows; ++row) {
        const QDate d = dateAt(items, row, date);
        if (d.isValid()) {
            if (d < sums.from)
                sums.from = d;
            if (!sums.to.isValid() || d > sums.to)
                sums.to = d;
        }
        for (int kind = 0; kind < 4; ++kind) {
            // A line adds to every kind whose id is positive: one with orderid 5 and invoiceid 9
            // adds its sum to price[2] and price[3]. A line with no positive id still counts in
            // count.
            if (ids[kind] < 0 || items->valueAt(row, ids[kind]).toInt() <= 0)
                continue;
            sums.cost[kind] += numberAt(items, row, sumcost);
            sums.price[kind] += numberAt(items, row, sum);
        }
    }
    return sums;
}

ItemsStatus ItemsStatusOf(Dataset *items)
{
    ItemsStatus s;
    const int rows = listedRows(items);
    if (rows == 0)
        return s;
    const int sum = fieldIndex(items, "sum");
    const int vat = fieldIndex(items, "VATcode");
    const int sumcost = fieldIndex(items, "sumcost");
    const int count = fieldIndex(items, "itemcount");
    const int piece = fieldIndex(items, "piece");
    const int weight = fieldIndex(items, "weight");
    const int poid = fieldIndex(items, "poid");
    const int orderid = fieldIndex(items, "orderid");
    static const QStringList pieces = {QStringLiteral("STK"), QStringLiteral("ST"),
                                       QStringLiteral("EA"), QStringLiteral("PCS")};
    static const QStringList metres = {QStringLiteral("MTR"), QStringLiteral("M"),
                                       QStringLiteral("METER")};
    static const QStringList hours = {QStringLiteral("TIM"), QStringLiteral("T")};
    for (int row = 0; row < rows; ++row) {
        const double lineSum = numberAt(items, row, sum);
        const double n = numberAt(items, row, count);
        s.sum += lineSum;
        // A sum of 200 under a code whose VatPercent is 25 adds 200 + 200/100*25 = 250. Without a
        // VATcode column, code 0 is used.
        s.sumVat += lineSum +
                lineSum / 100 * VatPercent(vat < 0 ? 0 : items->valueAt(row, vat).toInt());
        s.cost += numberAt(items, row, sumcost);
        // The unit is upper-cased, so "stk" counts as pieces. A unit in none of the three lists
        // still adds to the sums and the weight.
        const QString unit =
                piece < 0 ? QString() : items->valueAt(row, piece).toString().toUpper();
        if (pieces.contains(unit))
            s.pieces += n;
        else if (metres.contains(unit))
            s.metres += n;
        else if (hours.contains(unit))
            s.hours += n;
        // Weight is per unit, so it is multiplied by the line's count.
        s.weight += numberAt(items, row, weight) * n;
        if (poid >= 0 && items->valueAt(row, poid).toInt() > 0)
            s.purchased += n;
        if (orderid >= 0 && items->valueAt(row, orderid).toInt() > 0)
            s.ordered += n;
    }
    return s;
}
