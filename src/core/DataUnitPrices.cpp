// Cost and sales prices of every product of the current stock location, from purchase price
// and add-ons, in two statements.

#include "core/DataUnit.h"
#include "core/ProductPrices.h"

#include "core/AccessRights.h"
#include "core/DataUnitWrites.h"
#include "core/LogonState.h"
#include "platform/Dataset.h"
#include "platform/SqlText.h"
#include "platform/TransactionScope.h"

using namespace DataUnitWrites;

namespace {

// An empty cost, discount, freight, direct cost or mark-up counts as 0. A price set by hand
// (usertag 1) is left alone, and so is a product whose usertag is empty. The statements do
// not round: krone rounding belongs to saving a product through the product table.
// only: the filter's extra condition, with its one value; lockedCostToo: a product whose price
// is locked gets its cost price from its cost all the same (one product recomputed).
Result recalcPricesWhere(TDatabaseModule &m, const QString &only, int value, bool lockedCostToo)
{
    // The statements read the rows they change (their costs, add-ons, locks): the read right
    // counts as the write right does, refused once outside a transaction's own refusal.
    if (!HasReadRight(QStringLiteral("product"))) {
        if (!TransactionScope::inTransaction(m.MyConnection))
            m.MayReadTable(m.ProductTable->tableName());
        return Result::refusal(QString());
    }
    if (!HasWriteRight(QStringLiteral("product")))
        return notice(m.MyConnection,
                      QStringLiteral("Du har ikke rettighet til å endre prisene i varelisten."));
    const QString table = SqlText::quoteIdentifier(m.ProductTable->tableName());
    // Written out in the price too, so the result does not hang on the order in which the
    // server assigns the columns.
    const QString realCost =
            QStringLiteral("(IFNULL(cost,0)-((IFNULL(cost,0)/100)*IFNULL(discount,0))"
                           "+IFNULL(freight,0)+IFNULL(direct_cost,0))");
    const QString owner = QStringLiteral(" SET `user`=?, usergroup=?, real_cost=") + realCost;
    QVariantList ownerValues = {CurrentUserId, CurrentGroupId};
    const QString &onlyOne = only;
    if (!only.isEmpty())
        ownerValues << value;
    const Result result = runWrite(m.MyConnection, {}, [&]() -> Result {
        const bool noMarkUp = m.ExecuteSQL(
                QStringLiteral("UPDATE ") + table + owner +
                        QStringLiteral(", price=IFNULL(cost,0) WHERE IFNULL(addsum,0)=0 AND "
                                       "IFNULL(addpercent,0)=0 AND usertag<>1") +
                        onlyOne,
                ownerValues);
        const bool markUp = noMarkUp &&
                m.ExecuteSQL(
                        QStringLiteral("UPDATE ") + table + owner + QStringLiteral(", price=") +
                                realCost + QStringLiteral("+IFNULL(addsum,0)+((") + realCost +
                                QStringLiteral("/100)*IFNULL(addpercent,0)) WHERE "
                                               "(IFNULL(addsum,0)>0 OR IFNULL(addpercent,0)>0) "
                                               "AND usertag<>1") +
                                onlyOne,
                        ownerValues);
        // A locked price stays; the cost price still follows the cost.
        const bool locked = !markUp || !lockedCostToo ||
                m.ExecuteSQL(QStringLiteral("UPDATE ") + table + owner +
                                     QStringLiteral(" WHERE usertag=1") + onlyOne,
                             ownerValues);
        if (!markUp || !locked)
            return Result::failure(QStringLiteral("Prisene i varelisten kunne ikke regnes om."));
        return Result::success();
    });
    if (result && m.ProductTable->isActive())
        m.ProductTable->refresh();
    return result;
}

} // namespace

Result TDatabaseModule::RecalcProductPrices(int productId)
{
    return productId > 0 ? recalcPricesWhere(*this, QStringLiteral(" AND id=?"), productId, true)
                         : recalcPricesWhere(*this, QString(), 0, false);
}

Result RecalcNewProductPrices(TDatabaseModule &m, int lastIdBefore)
{
    return recalcPricesWhere(m, QStringLiteral(" AND id>?"), lastIdBefore, false);
}
