/*
 * Builds the filters of an order's resource views: calendar rows by time type, the FDV documents
 * of the open document's products, and certificates found by position and serial.
 * FdvSourceOfOpenDocument picks the open document and gives its id condition and caption.
 * FdvDocumentFilter turns that condition into a document filter through the shared ListQuery,
 * which it closes and reloads. CheckLineCertificates looks up a certificate for each item line
 * with CertificateFilter, then stores a colour code in each line in a single runWrite and reads
 * ItemsQuery again.
 */
#include "trade/OrderResources.h"

#include "core/DataUnit.h"
#include "core/DataUnitWrites.h"
#include "core/DeleteRight.h"
#include "platform/Dataset.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"

using namespace DataUnitWrites;

// A std::function that stays empty until some other code assigns it.
std::function<void(const QString &, const QString &)> ShowDocumentListHook;

// Example: order 5 with registrations only gives "orderid=5 AND timetype<>0". With both boxes only
// the order condition remains. With neither, a fixed timetype value is required.
QString ResourcesCalendarFilter(int orderId, bool showCalendar, bool showRegistrations)
{
    const QString order = QStringLiteral("orderid=") + QString::number(orderId);
    if (showCalendar && showRegistrations)
        return order;
    if (showRegistrations)
        return order + QStringLiteral(" AND timetype<>0");
    if (showCalendar)
        return order + QStringLiteral(" AND timetype=0");
    return order + QStringLiteral(" AND timetype=666");
}

namespace {

// The table and column are spliced in as text and only the id is bound. Both come from the literal
// kinds table. A failed query or a missing row gives an empty number.
QString orderResourcesNumberOf(TDatabaseModule &m, const char *table, const char *column, int id)
{
    SqlQuery q(m.MyConnection);
    q.prepare(QStringLiteral("SELECT ") + QLatin1String(column) + QStringLiteral(" FROM ") +
              QLatin1String(table) + QStringLiteral(" WHERE id=?"));
    q.addBindValue(id);
    return q.exec() && q.next() ? q.value(0).toString() : QString();
}

} // namespace

FdvSource FdvSourceOfOpenDocument(TDatabaseModule &m)
{
    struct Kind
    {
        int id;
        const char *column;
        const char *table;
        const char *numberColumn;
        const char *caption;
    };
    // The first non-zero id wins, so the order comes before the project, the offer and the
    // purchase. Example: order 0 and project 8 gives "projectid=8" and "FDV til prosjekt: " plus
    // the project's number.
    const Kind kinds[] = {
            {CurrentOrderId, "orderid", "orders", "ordernumber", "FDV til ordre: "},
            {CurrentProjectId, "projectid", "project", "projectnumber", "FDV til prosjekt: "},
            {CurrentOfferId, "offerid", "offer", "ordernumber", "FDV til tilbud: "},
            {CurrentPOId, "poid", "po", "ordernumber", "FDV til innkjøp: "},
    };
    for (const Kind &k : kinds) {
        if (k.id == 0)
            continue;
        return {QLatin1String(k.column) + QLatin1Char('=') + QString::number(k.id),
                QString::fromUtf8(k.caption) +
                        orderResourcesNumberOf(m, k.table, k.numberColumn, k.id)};
    }
    // With every id 0 the source is default-constructed, and FdvDocumentFilter then returns empty.
    return {};
}

QString FdvDocumentFilter(TDatabaseModule &m, const QString &where)
{
    if (where.isEmpty())
        return QString();
    // The product table's name is spliced into the SQL only when it is a plain identifier, else
    // "product" is used.
    const QString product = SqlText::isPlainIdentifier(m.ProductTable->tableName())
            ? m.ProductTable->tableName()
            : QStringLiteral("product");
    Dataset *list = m.ListQuery;
    // ListQuery is shared, so closing it and replacing its SQL discards whatever it held before.
    list->close();
    // Sorting by product id puts the rows of each product next to each other, which the
    // de-duplication in the loop relies on.
    list->setSql(QStringLiteral("select items.productcode, ") + product +
                 QStringLiteral(".object_tag, ") + product +
                 QStringLiteral(".id as pid from items left join ") + product +
                 QStringLiteral(" ON ") + product +
                 QStringLiteral(".productcode=items.productcode where items.productcode<>'' AND ") +
                 where + QStringLiteral(" AND ") + product +
                 QStringLiteral(".object_tag<>0 ORDER BY ") + product + QStringLiteral(".id"));
    // If the query cannot open, no filter is given.
    if (!list->open())
        return QString();
    QStringList products;
    QStringList documents;
    int lastProduct = 0;
    int lastDocument = 0;
    list->fetchAll();
    const int pid = list->findField(QStringLiteral("pid")).index();
    const int tag = list->findField(QStringLiteral("object_tag")).index();
    for (int row = 0; row < list->fetchedCount(); ++row) {
        const int p = list->valueAt(row, pid).toInt();
        const int d = list->valueAt(row, tag).toInt();
        // A product is added only when it differs from the previous row. A document id is compared
        // only with the previous row too, so it can appear twice, which IN accepts.
        if (p != lastProduct)
            products << QString::number(p);
        if (d > 0 && d != lastDocument)
            documents << QString::number(d);
        lastProduct = p;
        lastDocument = d;
    }
    // Without a product there is no list to look in (an empty "IN ()" is no SQL).
    if (products.isEmpty())
        return QString();
    // The tail closes the parenthesis opened before the product list. Example: products 4 and 9
    // with one document 17 end "document.productid IN (4,9) OR document.id=17)".
    QString tail = QStringLiteral(")");
    if (documents.size() > 1)
        tail = QStringLiteral(" OR document.id IN (") + documents.join(QLatin1Char(',')) +
                QStringLiteral("))");
    else if (documents.size() == 1)
        tail = QStringLiteral(" OR document.id=") + documents.first() + QLatin1Char(')');
    return QStringLiteral(
                   "(document_type=1038 OR document_type=1039) AND (document.productid IN (") +
            products.join(QLatin1Char(',')) + QLatin1Char(')') + tail;
}

// Example: position "A1" and serial "77" match departments that contain "[MAN=A1]" and "[SER=77]".
QString CertificateFilter(const QString &fromPos, const QString &serial)
{
    return QStringLiteral("document.department like ") +
            SqlText::likePattern(QStringLiteral("[MAN=") + fromPos + QLatin1Char(']')) +
            QStringLiteral(" AND document.department like ") +
            SqlText::likePattern(QStringLiteral("[SER=") + serial + QLatin1Char(']'));
}

Result CheckLineCertificates(TDatabaseModule &m)
{
    Dataset *items = m.ItemsQuery;
    // Without lines there is nothing to colour, and success is returned.
    if (!items->isActive() || items->isEmpty())
        return Result::success();
    // A line's colour tells whether a certificate the user may read is there; the colours
    // are stored in the lines.
    if (!RouteAllowed(QStringLiteral("document=R;items=W;")))
        return Result::failure(QString());
    items->fetchAll();
    const int id = items->findField(QStringLiteral("id")).index();
    const int from = items->findField(QStringLiteral("from_pos")).index();
    const int serial = items->findField(QStringLiteral("serial")).index();
    // The ids of each colour, found before anything is written.
    QStringList byColour[4];
    SqlQuery q(m.MyConnection);
    for (int row = 0; row < items->fetchedCount(); ++row) {
        const QString f = items->valueAt(row, from).toString();
        const QString s = items->valueAt(row, serial).toString();
        // Colour 0 means neither position nor serial is set, and 2 means exactly one is. Otherwise
        // 1 means a readable certificate was found, and 3 means none was found or the query
        // failed. Example: position "A1" with no serial gives 2.
        int colour = 0;
        if (f.isEmpty() != s.isEmpty()) {
            colour = 2;
        } else if (!f.isEmpty()) {
            // Only whether a row comes back matters, so LIMIT 1 is enough.
            const bool found =
                    q.exec(QStringLiteral("SELECT 1 FROM document WHERE ") +
                           TDatabaseModule::DocumentAccessWhere(CertificateFilter(f, s)) +
                           QStringLiteral(" LIMIT 1")) &&
                    q.next();
            colour = found ? 1 : 3;
        }
        byColour[colour] << items->valueAt(row, id).toString();
    }
    // One UPDATE is made for each colour that has ids, so four at most. The first refused update
    // returns a failure carrying the refused text.
    const Result r = runWrite(m.MyConnection, {items}, [&]() -> Result {
        for (int colour = 0; colour < 4; ++colour) {
            if (byColour[colour].isEmpty())
                continue;
            QString refused;
            if (!m.ExecuteSQL(QStringLiteral("UPDATE items SET user_favorite=") +
                                      QString::number(colour) + QStringLiteral(" WHERE id IN (") +
                                      byColour[colour].join(QLatin1Char(',')) + QLatin1Char(')'),
                              {}, SqlLogging::Logged, &refused))
                return Result::failure(QStringLiteral("Fargene på varelinjene kunne ikke lagres."),
                                       refused);
        }
        return Result::success();
    });
    // The lines are read again only after a successful write, so the grid shows the stored
    // colours.
    if (r)
        items->refresh();
    return r;
}
