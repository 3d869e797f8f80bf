#include "trade/ProductSelect.h"

#include "core/DataUnit.h"
#include "platform/Dataset.h"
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

bool LocateProductByCode(TDatabaseModule *module, const QString &productCode)
{
    if (!module)
        return false;
    Dataset *products = module->ProductTable;
    products->setFilterSql(QStringLiteral("productcode=") + SqlText::quote(productCode));
    if (!products->isActive())
        module->TableOpen(products, false, false);
    if (!products->isActive())
        return false;
    return products->locate(QStringLiteral("productcode"), productCode);
}

// The EAN alone leads the server to the row: the list's filter only says whether the product
// found is one the list shows. Written as a plain condition, the filter's own indexes (web,
// sale, rwx_all) would be weighed as ranges to merge on every scan, costing more than the
// look-up itself.
QString ProductByEanSql(const Dataset &products)
{
    // With the columns of the product's place in the list, so that the list can be read from
    // it without asking for them again.
    QString sql = QStringLiteral("SELECT `id`");
    for (const QString &column : products.seekColumns())
        sql += QStringLiteral(", ") + SqlText::quoteIdentifier(column);
    sql += QStringLiteral(" FROM ") + SqlText::quoteIdentifier(products.tableName()) +
            QStringLiteral(" WHERE `EAN`=?");
    if (!products.filterSql().trimmed().isEmpty())
        sql += QStringLiteral(" AND IF((") + products.filterSql() + QStringLiteral("),1,0)=1");
    if (!products.orderFields().trimmed().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + products.orderFields();
    return sql + QStringLiteral(" LIMIT 1");
}

bool LocateProductByEan(TDatabaseModule *module, const QString &ean)
{
    if (!module || ean.trimmed().isEmpty())
        return false;
    Dataset *products = module->ProductTable;
    if (!products->isActive() || !SqlText::isPlainIdentifier(products->tableName()))
        return false;
    // The server finds the product on the stock location's own table, within the rows the
    // dataset shows and in its order; the dataset then only moves to that id.
    QSqlQuery q(products->database());
    q.prepare(ProductByEanSql(*products));
    q.addBindValue(ean.trimmed());
    if (!q.exec()) {
        Prompt::error(QStringLiteral("Kunne ikke søke etter EAN-koden i vareregisteret.\n") +
                      q.lastError().text());
        return false;
    }
    if (!q.next())
        return false;
    // Not by reading every row before it: the list is read from that row on when it has not
    // been read yet, the rows before it when they are wanted.
    QVariantList place;
    for (int i = 1; i < q.record().count(); ++i)
        place << q.value(i);
    return products->seekBookmark(q.value(0), place);
}
