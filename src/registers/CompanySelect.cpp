/*
 * Builds the grouped statement and table list for each company-picker kind, finds rows by prefix
 * for go-to fields, and turns a company into address text that can be written into the open
 * document. The SQL functions only build strings from fixed table names, the product table and a
 * project id. CompanyAddressText first moves CompanyTable onto the company and falls back to
 * LookUpById when the table cannot find it. PutDeliveryAddress then writes such a text into the
 * head row of the first document with a current id.
 */
#include "registers/CompanySelect.h"

#include "core/DataUnit.h"
#include "core/RecordLookup.h"
#include "platform/Dataset.h"
#include "platform/SqlText.h"

namespace {

// The companies of one document table with the number of its rows for each; with a project
// filter the project sits in the join, so every other row falls into one row without a
// company.
QString documentCompaniesSql(const QString &table, int projectFilterId)
{
    // The document table is the left side, so each of its rows is counted; the project test sits
    // in ON, so rows of other projects still count but match no company. Project 12 on orders
    // gives "(orders.companyid=company.id AND orders.projectid=12)".
    QString join = table + QStringLiteral(".companyid=company.id");
    if (projectFilterId > 0)
        join = QLatin1Char('(') + join + QStringLiteral(" AND ") + table +
                QStringLiteral(".projectid=") + QString::number(projectFilterId) + QLatin1Char(')');
    return QStringLiteral("select ") + table +
            QStringLiteral(".companyid as cid,companyname, COUNT(*) from ") + table +
            QStringLiteral(" LEFT JOIN company ON ") + join +
            QStringLiteral(" group by companyname");
}

QString vendorsSql(const QString &vendorColumn, const QString &productTable)
{
    // The columns are named "product." whichever stock location's table is open, so another
    // location's table is given that name.
    QString from = QStringLiteral("product");
    // An empty name or "product" uses the table directly; any other table is quoted and aliased as
    // product so "product.vendor" still resolves.
    if (!productTable.isEmpty() && productTable != QLatin1String("product"))
        from = SqlText::quoteIdentifier(productTable) + QStringLiteral(" AS product");
    return QStringLiteral("select product.") + vendorColumn +
            QStringLiteral(" as cid,companyname, COUNT(*) from ") + from +
            QStringLiteral(" LEFT JOIN company ON product.") + vendorColumn +
            QStringLiteral("=company.id group by companyname");
}

} // namespace

QString CompanySelectSql(int kind, const QString &productTable, int projectFilterId)
{
    QString sql;
    // Only orders and purchase orders pass the project filter on; the other document kinds always
    // pass 0. An unknown kind returns empty before "order by" is added.
    switch (kind) {
    case CompanySelectAll:
        sql = QStringLiteral("select distinct companyname, id AS cid, COUNT(*) from company "
                             "GROUP BY companyname");
        break;
    case CompanySelectProductVendor:
        sql = vendorsSql(QStringLiteral("vendor"), productTable);
        break;
    case CompanySelectOrders:
        sql = documentCompaniesSql(QStringLiteral("orders"), projectFilterId);
        break;
    case CompanySelectDocuments:
        sql = documentCompaniesSql(QStringLiteral("document"), 0);
        break;
    case CompanySelectPO:
        sql = documentCompaniesSql(QStringLiteral("po"), projectFilterId);
        break;
    case CompanySelectOffers:
        sql = documentCompaniesSql(QStringLiteral("offer"), 0);
        break;
    case CompanySelectInvoices:
        sql = documentCompaniesSql(QStringLiteral("invoice"), 0);
        break;
    case CompanySelectEntries:
        sql = documentCompaniesSql(QStringLiteral("entries"), 0);
        break;
    case CompanySelectProductVendor2:
        sql = vendorsSql(QStringLiteral("vendor2"), productTable);
        break;
    default:
        return QString();
    }
    // The server sorts grouped rows only when asked (MySQL 8).
    return sql + QStringLiteral(" order by companyname");
}

QStringList CompanySelectTables(int kind, const QString &productTable)
{
    const QString company = QStringLiteral("company");
    switch (kind) {
    case CompanySelectAll:
        return {company};
    case CompanySelectProductVendor:
    case CompanySelectProductVendor2:
        // An empty productTable falls back to "product", as vendorsSql does.
        return {company, productTable.isEmpty() ? QStringLiteral("product") : productTable};
    case CompanySelectOrders:
        return {company, QStringLiteral("orders")};
    case CompanySelectDocuments:
        return {company, QStringLiteral("document")};
    case CompanySelectPO:
        return {company, QStringLiteral("po")};
    case CompanySelectOffers:
        return {company, QStringLiteral("offer")};
    case CompanySelectInvoices:
        return {company, QStringLiteral("invoice")};
    case CompanySelectEntries:
        return {company, QStringLiteral("entries")};
    default:
        return {};
    }
}

int FindRowByPrefix(Dataset *dataset, const QString &fieldName, const QString &text)
{
    if (!dataset || !dataset->isActive())
        return -1;
    const Field field = dataset->findField(fieldName);
    if (!field.isValid())
        return -1;
    // All rows are fetched first, so rows not yet loaded are searched too; the returned index
    // counts the fetched rows from 0.
    dataset->fetchAll();
    const int rows = dataset->fetchedCount();
    for (int row = 0; row < rows; ++row) {
        if (dataset->valueAt(row, field.index()).toString().startsWith(text, Qt::CaseInsensitive))
            return row;
    }
    return -1;
}

int GotoRow(Dataset *dataset, const QString &fieldName, const QString &text)
{
    if (!dataset || !dataset->isActive() || dataset->isEmpty())
        return -1;
    // Keeping the current row when it already matches stops Enter from jumping to an earlier row
    // with the same prefix; a field that does not exist with a non-empty text ends in -1.
    const int current = dataset->currentRow();
    const Field field = dataset->findField(fieldName);
    if (text.isEmpty() ||
        (field.isValid() && field.asString().startsWith(text, Qt::CaseInsensitive)))
        return current;
    return FindRowByPrefix(dataset, fieldName, text);
}

QString NothingFoundInListText(const QString &text)
{
    return QStringLiteral("Fant ingen i listen som begynner med «%1».").arg(text);
}

QString CompanyAddressText(TDatabaseModule *module, int companyId)
{
    if (!module || companyId <= 0)
        return QString();
    Dataset *table = module->CompanyTable;
    // The company table is left on the company read: a company card open on another keeps it.
    if (table->isActive())
        AnnounceViewChange(table);
    // locate fails for a company hidden by the table's filter, which is then read by id from the
    // database; a failed lookup gives empty text.
    if (table->isActive() && table->locate(QStringLiteral("id"), companyId)) {
        auto text = [table](const char *name) {
            return table->fieldByName(QString::fromLatin1(name)).asString();
        };
        return CompanyAddressLines(text("companyname"), text("streetaddress"), text("postalcode"),
                                   text("city"));
    }
    QStringList v;
    if (!LookUpById(*module, QStringLiteral("company"),
                    QStringLiteral("companyname, streetaddress, postalcode, city"), companyId, &v))
        return QString();
    return CompanyAddressLines(v.at(0), v.at(1), v.at(2), v.at(3));
}

QString CompanyAddressLines(const QString &name, const QString &street, const QString &postalCode,
                            const QString &city)
{
    // Postal code and city are joined and then trimmed, so a missing part leaves no stray blank:
    // "" and "Oslo" give "Oslo". Lines that are only blanks are dropped, while name and street are
    // kept untrimmed.
    const QString place = QString(postalCode.trimmed() + QLatin1Char(' ') + city.trimmed());
    QStringList lines;
    for (const QString &line : {name, street, place.trimmed()}) {
        if (!line.trimmed().isEmpty())
            lines << line;
    }
    return lines.join(QStringLiteral("\r\n"));
}

bool PutDeliveryAddress(TDatabaseModule *module, const QString &address)
{
    if (!module)
        return false;
    Dataset *head = nullptr;
    // The first non-zero id wins, in the order order, purchase order, offer, invoice.
    if (CurrentOrderId != 0)
        head = module->OrderTable;
    else if (CurrentPOId != 0)
        head = module->POTable;
    else if (CurrentOfferId != 0)
        head = module->OfferTable;
    else if (CurrentInvoiceId != 0)
        head = module->InvoiceTable;
    if (!head || !head->isActive())
        return false;
    // A row that is already in edit is reused; when edit() fails, false is returned and the field
    // is left untouched.
    if (!head->isEditing() && !head->edit())
        return false;
    head->fieldByName(QStringLiteral("deliveryaddress")).setAsString(address);
    return true;
}
