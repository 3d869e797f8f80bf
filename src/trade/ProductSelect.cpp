#include "trade/ProductSelect.h"

#include "core/DataUnit.h"
#include "core/ProgramLog.h"
#include "platform/Dataset.h"
#include "platform/DatasetSeek.h"
#include "platform/Prompt.h"
#include "platform/SqlText.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>

QString PickedProductCode;
QString PickProductCondition;

QString ProductPickSql(const QString &condition)
{
    return QStringLiteral("select productcode, producttext from items where ") + condition +
            QStringLiteral(" and productcode<>\"\" and piece<>\"TIM\" group by productcode "
                           "order by productcode");
}

QString ItemsLinkCondition(const QString &linkColumn, int id)
{
    return linkColumn + QLatin1Char('=') + QString::number(id);
}

Result OpenProductPick(TDatabaseModule *module, const QString &condition)
{
    if (!module)
        return Result::failure(QStringLiteral("Databasen er ikke tilkoblet."));
    // The products are those of item lines: listed only with the read right on the lines.
    if (!module->MayReadTable(QStringLiteral("items")))
        return Result::failure(QString());
    Dataset *query = module->ProductMiniQuery;
    if (condition == PickProductCondition && query->isActive())
        return Result::success();
    query->close();
    query->setSql(ProductPickSql(condition));
    const Result opened = query->open();
    PickProductCondition = opened ? condition : QString();
    return opened;
}

namespace {

// The product's id and its place in the list (the columns seekBookmark reads a row's place
// by) by one SELECT on the column's value, the first in the list's order: within the list's
// filter, or among every product. The value alone leads the server to the row: the list's
// filter only says whether the product found is one the list shows. Written as a plain
// condition, the filter's own indexes (web, sale, rwx_all) would be weighed as ranges to merge
// on every scan, costing more than the look-up itself.
QString productPlaceSql(const Dataset &products, const QString &column, bool withinFilter)
{
    QString sql = QStringLiteral("SELECT `id`");
    for (const QString &place : products.seekColumns())
        sql += QStringLiteral(", ") + SqlText::quoteIdentifier(place);
    sql += QStringLiteral(" FROM ") + SqlText::quoteIdentifier(products.tableName()) +
            QStringLiteral(" WHERE ") + SqlText::quoteIdentifier(column) + QStringLiteral("=?");
    if (withinFilter && !products.filterSql().trimmed().isEmpty())
        sql += QStringLiteral(" AND IF((") + products.filterSql() + QStringLiteral("),1,0)=1");
    if (!products.orderFields().trimmed().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + products.orderFields();
    return sql + QStringLiteral(" LIMIT 1");
}

// Moves ProductTable to the first product whose column is the value. Not by reading every row
// before it: the list is read from that row on, the rows before it when they are wanted; with
// everyProduct the list's filter is cleared by that same read.
bool moveToProduct(TDatabaseModule *module, const QString &column, const QString &value,
                   bool everyProduct, bool *notFound = nullptr)
{
    Dataset *products = module->ProductTable;
    if (!module->MayReadTable(products->tableName()))
        return false;
    if (!products->isActive() && everyProduct) {
        products->setFilterSql(QString());
        module->TableOpen(products, false, false);
    }
    if (!products->isActive() || !SqlText::isPlainIdentifier(products->tableName()))
        return false;
    // The server finds the product on the stock location's own table, in the list's order.
    QSqlQuery q(products->database());
    q.prepare(productPlaceSql(*products, column, !everyProduct));
    q.addBindValue(value);
    if (!q.exec()) {
        LogLine(QStringLiteral("SQL ERROR: ") + q.lastError().text());
        Prompt::error(QStringLiteral("Kunne ikke søke i vareregisteret."));
        return false;
    }
    if (!q.next()) {
        if (notFound)
            *notFound = true;
        return false;
    }
    QVariantList place;
    for (int i = 1; i < q.record().count(); ++i)
        place << q.value(i);
    return SetFilterAt(products, everyProduct ? QString() : products->filterSql(), q.value(0),
                       place);
}

} // namespace

bool LocateProductByCode(TDatabaseModule *module, const QString &productCode)
{
    if (!module || productCode.isEmpty())
        return false;
    return moveToProduct(module, QStringLiteral("productcode"), productCode, true);
}

QString ProductByEanSql(const Dataset &products)
{
    return productPlaceSql(products, QStringLiteral("EAN"), true);
}

bool LocateProductByEan(TDatabaseModule *module, const QString &ean)
{
    if (!module || ean.trimmed().isEmpty())
        return false;
    return moveToProduct(module, QStringLiteral("EAN"), ean.trimmed(), false);
}

bool LocateAnyProductByEan(TDatabaseModule *module, const QString &ean, bool *notFound)
{
    if (notFound)
        *notFound = false;
    if (!module || ean.trimmed().isEmpty())
        return false;
    return moveToProduct(module, QStringLiteral("EAN"), ean.trimmed(), true, notFound);
}
