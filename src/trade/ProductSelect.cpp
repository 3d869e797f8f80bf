/*
 * Builds and opens the picker query of product codes used on item lines, and moves ProductTable to
 * a product by code or EAN. OpenProductPick keeps in PickProductCondition the condition
 * ProductMiniQuery was last opened on. Every locate call goes through moveToProduct, which quotes
 * the column name and binds the value as the one parameter.
 */
#include "trade/ProductSelect.h"

#include "core/DataUnit.h"
#include "platform/Dataset.h"
#include "platform/SqlText.h"
#include "registers/ProductList.h"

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
    // A second call with the same condition keeps the open query as it is, with its rows and
    // position.
    if (condition == PickProductCondition && query->isActive())
        return Result::success();
    query->close();
    query->setSql(ProductPickSql(condition));
    const Result opened = query->open();
    // A failed open clears the stored condition, so the next call with that condition opens the
    // query again.
    PickProductCondition = opened ? condition : QString();
    return opened;
}

namespace {

// Moves ProductTable to the first product whose column is the value (MoveToProductWhere).
bool moveToProduct(TDatabaseModule *module, const QString &column, const QString &value,
                   bool everyProduct, bool *notFound = nullptr)
{
    return MoveToProductWhere(module, SqlText::quoteIdentifier(column) + QStringLiteral("=?"),
                              value, everyProduct, notFound);
}

} // namespace

bool LocateProductByCode(TDatabaseModule *module, const QString &productCode)
{
    // An empty code returns false without running any query.
    if (!module || productCode.isEmpty())
        return false;
    return moveToProduct(module, QStringLiteral("productcode"), productCode, true);
}

QString ProductByEanSql(const Dataset &products)
{
    return ProductPlaceSql(products, QStringLiteral("`EAN`=?"), true);
}

bool LocateProductByEan(TDatabaseModule *module, const QString &ean)
{
    if (!module || ean.trimmed().isEmpty())
        return false;
    // Surrounding spaces from a scan are trimmed. Passing false keeps the list's filter in force.
    return moveToProduct(module, QStringLiteral("EAN"), ean.trimmed(), false);
}

bool LocateAnyProductByEan(TDatabaseModule *module, const QString &ean, bool *notFound)
{
    // Reset first, so a false from a missing module or an empty text leaves notFound false.
    if (notFound)
        *notFound = false;
    if (!module || ean.trimmed().isEmpty())
        return false;
    return moveToProduct(module, QStringLiteral("EAN"), ean.trimmed(), true, notFound);
}
