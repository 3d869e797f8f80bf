/*
 * Works on product rows for the product card. It fills an empty EAN from the product code, and
 * starts a new ProductTable row from ItemsQuery's current item line. The supplier of that new row
 * is read from the po table by the open order's id. Neither function posts: the row is left in
 * edit or insert for the card to save or cancel.
 */
#include "registers/ProductData.h"

#include "core/DataUnit.h"
#include "platform/Dataset.h"
#include "platform/SqlQuery.h"
#include "printing/ProductBarcode.h"

ProductEanFill FillProductEanFromCode(Dataset &products)
{
    // A closed or empty table is reported as Kept, like a product that already has an EAN.
    if (!products.isActive() || products.isEmpty())
        return ProductEanFill::Kept;
    const QString ean = products.fieldByName(QStringLiteral("EAN")).asString().trimmed();
    // The EAN is trimmed first, so " 0 " counts as empty just as "0" does.
    if (!ean.isEmpty() && ean != QLatin1String("0"))
        return ProductEanFill::Kept;
    const QString generated =
            ProductEanFromCode(products.fieldByName(QStringLiteral("productcode")).asString());
    // A code that gives no barcode is reported before edit(), so the row is not put in edit for
    // nothing.
    if (generated.isEmpty())
        return ProductEanFill::NoEan;
    // A refused edit is reported as Kept, since nothing was changed.
    if (!products.edit())
        return ProductEanFill::Kept;
    products.fieldByName(QStringLiteral("EAN")).setAsString(generated);
    return ProductEanFill::Filled;
}

namespace {

// The supplier of the open purchase order, read from the table: the purchase list may stand
// on another row or be filtered.
int purchaseOrderCompany(TDatabaseModule &m)
{
    // With no order open the supplier is 0; a failed query or a missing po row also gives 0.
    if (CurrentPOId == 0)
        return 0;
    SqlQuery q(m.MyConnection);
    q.prepare(QStringLiteral("SELECT companyid FROM po WHERE id=?"));
    q.addBindValue(CurrentPOId);
    if (!q.exec() || !q.next())
        return 0;
    return q.value(0).toInt();
}

} // namespace

Result NewProductFromItemLine(TDatabaseModule &m)
{
    Dataset *line = m.ItemsQuery;
    // An empty result message: nothing is inserted when there is no current line.
    if (!line->isActive() || line->isEmpty())
        return Result::failure(QString());
    auto text = [line](const char *name) {
        return line->fieldByName(QString::fromLatin1(name)).asString();
    };
    const QString code = text("productcode");
    const QString productText = text("producttext");
    const QString unit = text("piece");
    const QString ean = text("EAN");
    const QString producerNumber = text("from_pos");
    const double cost = line->fieldByName(QStringLiteral("cost")).asFloat();
    const int vatCode = line->fieldByName(QStringLiteral("VATcode")).asInteger();
    // The supplier is looked up before the insert starts, while every value from the item line has
    // already been read.
    const int vendor = purchaseOrderCompany(m);

    Dataset *products = m.ProductTable;
    // If the table is closed it is opened; the second isActive() check below catches an open that
    // failed.
    if (!products->isActive())
        m.TableOpen(products, false, false);
    if (!products->isActive() || !products->insert())
        return Result::failure(QString());
    auto set = [products](const char *name, const QString &value) {
        products->fieldByName(QString::fromLatin1(name)).setAsString(value);
    };
    set("productcode", code);
    set("producttext", productText);
    set("piece", unit);
    products->fieldByName(QStringLiteral("cost")).setAsFloat(cost);
    products->fieldByName(QStringLiteral("vatcode")).setAsInteger(vatCode);
    set("EAN", ean);
    set("vendorid2", producerNumber);
    // The vendor is set only while an order is open; if that order's row could not be read, the
    // vendor becomes 0.
    if (CurrentPOId != 0)
        products->fieldByName(QStringLiteral("vendor")).setAsInteger(vendor);
    return Result::success();
}

bool ProductTableIsStandard(TDatabaseModule &m)
{
    // The name is compared without regard to case, so "PRODUCT" also counts as the standard table.
    return m.ProductTable->tableName().compare(QLatin1String("product"), Qt::CaseInsensitive) == 0;
}
