#include "trade/ProductSelect.h"

#include "core/DataUnit.h"
#include "platform/Dataset.h"
#include "platform/SqlText.h"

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

bool LocateProductByEan(TDatabaseModule *module, const QString &ean)
{
    if (!module || ean.trimmed().isEmpty())
        return false;
    Dataset *products = module->ProductTable;
    if (!products->isActive())
        return false;
    return products->locate(QStringLiteral("EAN"), ean.trimmed());
}
