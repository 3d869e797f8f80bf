// Cost and sales prices of every product of the current stock location, from purchase price
// and add-ons, in two statements.

#include "core/DataUnit.h"

#include "core/AccessRights.h"
#include "core/DataUnitWrites.h"
#include "core/LogonState.h"
#include "platform/Dataset.h"
#include "platform/SqlText.h"

using namespace DataUnitWrites;

// An empty cost, discount, freight, direct cost or mark-up counts as 0. A price set by hand
// (usertag 1) is left alone, and so is a product whose usertag is empty. The statements do
// not round: krone rounding belongs to saving a product through the product table.
Result TDatabaseModule::RecalcProductPrices(int productId)
{
    if (!HasWriteRight(QStringLiteral("product")))
        return notice(MyConnection,
                      QStringLiteral("Du har ikke rettighet til å endre prisene i varelisten."));
    const QString table = SqlText::quoteIdentifier(ProductTable->tableName());
    // Written out in the price too, so the result does not hang on the order in which the
    // server assigns the columns.
    const QString realCost =
            QStringLiteral("(IFNULL(cost,0)-((IFNULL(cost,0)/100)*IFNULL(discount,0))"
                           "+IFNULL(freight,0)+IFNULL(direct_cost,0))");
    const QString owner = QStringLiteral(" SET `user`=?, usergroup=?, real_cost=") + realCost;
    QVariantList ownerValues = {CurrentUserId, CurrentGroupId};
    const QString onlyOne = productId > 0 ? QStringLiteral(" AND id=?") : QString();
    if (productId > 0)
        ownerValues << productId;
    const Result result = runWrite(MyConnection, {}, [&]() -> Result {
        const bool noMarkUp = ExecuteSQL(
                QStringLiteral("UPDATE ") + table + owner +
                        QStringLiteral(", price=IFNULL(cost,0) WHERE IFNULL(addsum,0)=0 AND "
                                       "IFNULL(addpercent,0)=0 AND usertag<>1") +
                        onlyOne,
                ownerValues);
        const bool markUp = noMarkUp &&
                ExecuteSQL(QStringLiteral("UPDATE ") + table + owner + QStringLiteral(", price=") +
                                   realCost + QStringLiteral("+IFNULL(addsum,0)+((") + realCost +
                                   QStringLiteral("/100)*IFNULL(addpercent,0)) WHERE "
                                                  "(IFNULL(addsum,0)>0 OR IFNULL(addpercent,0)>0) "
                                                  "AND usertag<>1") +
                                   onlyOne,
                           ownerValues);
        // A locked price stays; the cost price still follows the cost.
        const bool locked = !markUp || productId <= 0 ||
                ExecuteSQL(QStringLiteral("UPDATE ") + table + owner +
                                   QStringLiteral(" WHERE usertag=1") + onlyOne,
                           ownerValues);
        if (!markUp || !locked)
            return Result::failure(QStringLiteral("Prisene i varelisten kunne ikke regnes om."));
        return Result::success();
    });
    if (result && ProductTable->isActive())
        ProductTable->refresh();
    return result;
}
