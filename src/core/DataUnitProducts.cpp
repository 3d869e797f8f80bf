// Products and packages into the item lines of the open document, package definitions, lines
// refreshed from the register and merged, and the lines of one document opened.

#include "core/DataUnit.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/ClipFormat.h"
#include "core/DataUnitPrivate.h"
#include "core/DataUnitWrites.h"
#include "core/DeleteRight.h"
#include "core/ProgramLog.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"

#include <QFile>
#include <QSqlError>

using namespace DataUnitRows;
using namespace DataUnitWrites;

// Set by AddPackageLinesToItems only while it adds a package's parts. While it is set,
// AddProductToItems does not ask whether to split a product, so a part that is itself a package
// goes in as one plain line.
bool PackageExpansionActive = false;

namespace {

// Dataset::locate ignores case; the product of a package part or a line is the one whose code
// is exactly the same.
bool locateProductExactly(Dataset *products, const QString &code)
{
    // Only the row that locate lands on is compared. A product whose code differs only in case
    // makes the whole lookup false; the search does not go on to a later row.
    if (!products->isActive() || !products->locate(QStringLiteral("productcode"), code))
        return false;
    return field(*products, "productcode").asString() == code;
}

// Reads whatever row the cursor is on. An open dataset with no rows counts as having no current
// row.
bool dataUnitProductsHasCurrentRow(Dataset *ds)
{
    return ds->isActive() && !ds->isEmpty();
}

} // namespace

// Finds the first "[tag=" (case-sensitive) and returns the text up to the next ']'. For tag "a" in
// "x[a=12]y", the opening starts at 1, the value at 4, the bracket is at 6, and the result is
// "12". The result is empty when the opening or the closing bracket is missing.
QString GetTagValue(const QString &tag, const QString &source)
{
    const QString opening = QLatin1Char('[') + tag + QLatin1Char('=');
    const qsizetype start = source.indexOf(opening, 0, Qt::CaseSensitive);
    if (start < 0)
        return QString();
    const qsizetype valueStart = start + opening.size();
    const qsizetype close = source.indexOf(QLatin1Char(']'), valueStart);
    if (close < 0)
        return QString();
    return source.mid(valueStart, close - valueStart);
}

// The clause starts with " AND " so it can be appended to a where clause that is already there.
// For id 42 it gives " AND (projectid=42)"; an id of 0 or below gives an empty string.
QString ProjectFilterClause()
{
    if (ProjectFilterId <= 0)
        return QString();
    return QStringLiteral(" AND (projectid=") + QString::number(ProjectFilterId) + QLatin1Char(')');
}

// Copies the product table's current row into a new line (insertNew) or into the current line, and
// returns the post's result. A package product may instead be split into its parts after a
// question.
Result TDatabaseModule::AddProductToItems(double count, bool insertNew)
{
    if (!dataUnitProductsHasCurrentRow(ProductTable))
        return notice(MyConnection, QStringLiteral("Det er ingen vare å legge til."));
    // Refused once, before the package question, when the line may not be added.
    if (insertNew && !InsertAllowed(*ItemsQuery))
        return Result::failure(QString());
    // Only recalc_id 1 leads to the question here, and the question defaults to no. The package id
    // is read before any work starts, because AddPackageLinesToItems moves the product table.
    if (field(*ProductTable, "recalc_id").asInteger() == 1 && !PackageExpansionActive &&
        Prompt::askYesNo(QStringLiteral("Vil du splitte opp pakken i varelinjer"), false))
        return AddPackageLinesToItems(field(*ProductTable, "id").asInteger(), count);

    // A new line joins the group of the line that was current.
    const QString group = dataUnitProductsHasCurrentRow(ItemsQuery)
            ? field(*ItemsQuery, "customerorder").asString()
            : QString();
    // The insert or edit, the field copies and the post all run inside runWrite, and its Result is
    // what the caller gets.
    return runWrite(MyConnection, {ItemsQuery}, [&]() -> Result {
        if (insertNew) {
            if (!ItemsQuery->insert())
                return failedInsert(*ItemsQuery,
                                    QStringLiteral("Kan ikke legge til en ny varelinje."));
        } else if (!ItemsQuery->isEditing() && !ItemsQuery->edit()) {
            return failedStep(QStringLiteral("Kan ikke endre varelinjen."));
        }
        Dataset &line = *ItemsQuery;
        Dataset &product = *ProductTable;
        field(line, "productcode").setAsString(field(product, "productcode").asString());
        field(line, "producttext").setAsString(field(product, "producttext").asString());
        field(line, "price").setAsFloat(field(product, "price").asFloat());
        // An edited line keeps its own count, and only a line with count 0 takes the given one.
        // With count 2, an existing line of 5 stays at 5.
        if (field(line, "itemcount").asFloat() == 0)
            field(line, "itemcount").setAsFloat(count);
        field(line, "piece").setAsString(field(product, "piece").asString());
        // The line's cost is the product's real_cost (cost less discount, plus freight and direct
        // cost), not its raw cost.
        field(line, "cost").setAsFloat(field(product, "real_cost").asFloat());
        field(line, "EAN").setAsString(field(product, "EAN").asString());
        field(line, "weight").setAsFloat(field(product, "weight").asFloat());
        field(line, "from_pos").setAsString(field(product, "vendorid2").asString());
        if (field(line, "mark").asString().isEmpty())
            field(line, "mark").setAsString(CurrentItemMark);
        // The group was read before insert, because insert makes the new line the current row.
        field(line, "customerorder").setAsString(group);
        return ItemsQuery->post();
    });
}

// Each part row of package productId becomes a new line for the matching product. Its count is
// factor times the part's count, so factor 3 and a part count of 2 give a new line of 6.
Result TDatabaseModule::AddPackageLinesToItems(int productId, double factor)
{
    if (!PackageTable->isActive())
        TableOpen(PackageTable, false, false);
    if (!ProductTable->isActive() || !PackageTable->isActive())
        return Result::failure(QString());
    // Both are left on the last part: a card open on a product notes its own row first.
    AnnounceViewChange(ProductTable);
    AnnounceViewChange(PackageTable);
    return runWrite(MyConnection, {ItemsQuery, ProductTable, PackageTable}, [&]() -> Result {
        // The flag stays true for as long as the lambda runs and is put back when it returns.
        FlagGuard expanding(PackageExpansionActive, true);
        // Every product must be found, whatever the product list shows.
        if (!ProductTable->filterSql().isEmpty())
            ProductTable->setFilterSql(QString());
        // This replaces any filter the package list had, so the list afterwards shows this
        // package's parts only.
        PackageTable->setFilterSql(QStringLiteral("productid=") + QString::number(productId));
        PackageTable->first();
        while (!PackageTable->eof()) {
            // A part whose product is gone from the register is left out.
            if (locateProductExactly(ProductTable,
                                     field(*PackageTable, "productcode").asString())) {
                // The first part whose line cannot be added stops the loop, and its Result is
                // passed up to runWrite.
                const Result r = AddProductToItems(
                        factor * field(*PackageTable, "itemcount").asFloat(), true);
                if (!r)
                    return r;
            }
            PackageTable->next();
        }
        return Result::success();
    });
}

// Replaces a package line with its parts, or adds the parts after it when keepLine is set. A line
// whose product is missing or is not a package is left as it is, and the call reports success.
Result TDatabaseModule::ExpandPackageLine(bool keepLine)
{
    if (!dataUnitProductsHasCurrentRow(ItemsQuery))
        return Result::success();
    // The line's product and its parts are read, and the parts become new lines: a refusal
    // is told once, before anything is read, rather than the line left as it is unsaid.
    if (!RouteAllowed(keepLine ? QStringLiteral("product=R;package=R;items=I;")
                               : QStringLiteral("product=R;package=R;items=ID;")))
        return Result::failure(QString());
    // The product is found in the register whether or not a window opened it yet.
    if (!ProductTable->isActive())
        TableOpen(ProductTable, false, false);
    const QString code = field(*ItemsQuery, "productcode").asString();
    // The product table is left on the line's product, or on the last part.
    AnnounceViewChange(ProductTable);
    // The product list's filter is dropped only when the code was not found and a filter was set,
    // and the lookup is then tried once more.
    bool found = locateProductExactly(ProductTable, code);
    if (!found && ProductTable->isActive() && !ProductTable->filterSql().isEmpty()) {
        ProductTable->setFilterSql(QString());
        found = locateProductExactly(ProductTable, code);
    }
    if (!found || field(*ProductTable, "recalc_id").asInteger() == 0)
        return Result::success();
    const int productId = field(*ProductTable, "id").asInteger();
    // The count is read before the delete, because deleting the line moves the cursor off it.
    const double count = field(*ItemsQuery, "itemcount").asFloat();
    // Asked before the work starts: nothing is asked while its transaction is open.
    if (!keepLine && ConfirmItemDelete &&
        !Prompt::askYesNo(QStringLiteral("Slette denne varelinjen?"), false))
        return Result::failure(QString());
    // The one question above stands for the delete, so the delete inside runWrite asks nothing.
    // FlagGuard puts ConfirmItemDelete back when the function returns.
    FlagGuard noQuestion(ConfirmItemDelete, false);
    return runWrite(MyConnection, {ItemsQuery}, [&]() -> Result {
        if (!keepLine) {
            // The line is deleted before the parts are added, so a failed delete adds no parts.
            const Result r = ItemsQuery->deleteRecord();
            if (!r)
                return r;
        }
        return AddPackageLinesToItems(productId, count);
    });
}

// The rights AddProductToPackage checks before it does anything.
QString TDatabaseModule::PackagePartNeeds()
{
    return QStringLiteral("package=RIW;product=R;");
}

Result TDatabaseModule::AddProductToPackage(double count, int packageId)
{
    // Package id 0 means no package, so the call returns success with nothing written and no
    // rights checked.
    if (packageId == 0)
        return Result::success();
    if (!RouteAllowed(PackagePartNeeds()))
        return Result::failure(QString());
    if (!dataUnitProductsHasCurrentRow(ProductTable))
        return notice(MyConnection, QStringLiteral("Det er ingen vare å legge til."));
    if (!PackageTable->isActive())
        TableOpen(PackageTable, false, false);
    if (!PackageTable->isActive())
        return Result::failure(QString());
    return runWrite(MyConnection, {PackageTable}, [&]() -> Result {
        if (!PackageTable->insert())
            return failedInsert(*PackageTable,
                                QStringLiteral("Kan ikke legge varen til i pakken."));
        field(*PackageTable, "productid").setAsInteger(packageId);
        field(*PackageTable, "productcode")
                .setAsString(field(*ProductTable, "productcode").asString());
        field(*PackageTable, "packagetext")
                .setAsString(field(*ProductTable, "producttext").asString());
        field(*PackageTable, "itemcount").setAsFloat(count);
        // The part keeps the product's real_cost as it is when the part is added; later price
        // changes do not reach it.
        field(*PackageTable, "cost").setAsFloat(field(*ProductTable, "real_cost").asFloat());
        return PackageTable->post();
    });
}

// The whole file is parsed before any row is written, so a bad number stops the paste with no part
// inserted.
Result TDatabaseModule::PasteItemsIntoPackage(int packageId)
{
    // Refused before the clip file is looked at. The parts keep the codes, texts and costs
    // the file holds: nothing is read from the register.
    if (!RouteAllowed(QStringLiteral("package=RIW;")))
        return Result::failure(QString());
    const QString path = ItemsClipFilePath();
    if (!QFile::exists(path))
        return notice(MyConnection, QStringLiteral("Ingen varer i utklippsfilen"));
    // Rows without a package would belong to none.
    if (packageId == 0)
        return Result::success();
    QString text;
    const Result read = ClipFormat::readFile(path, &text);
    if (!read)
        return read;
    struct Part
    {
        QString code;
        QString text;
        double count;
        double cost;
    };
    QList<Part> parts;
    const QStringList lines = ClipFormat::records(text);
    for (int i = 0; i < lines.size(); ++i) {
        const QStringList f = ClipFormat::split(lines[i]);
        // Field 0 is the code and field 1 the text. The count and cost come from fields 3 and 7
        // below, and a record that is too short gives empty strings here.
        Part part {f.value(0), f.value(1), 0, 0};
        const std::pair<int, double *> numbers[] = {{3, &part.count}, {7, &part.cost}};
        for (const auto &[index, target] : numbers) {
            const QString number = f.value(index);
            // A blank number leaves 0. A number that cannot be parsed is reported with its 1-based
            // record number, so the third record reads "Linje 3".
            if (!number.trimmed().isEmpty() && !TryParseNumber(number, target))
                return report(MyConnection,
                              Result::failure(QStringLiteral("Linje %1 i utklippsfilen: '%2' er "
                                                             "ikke et gyldig tall.")
                                                      .arg(i + 1)
                                                      .arg(number)));
        }
        parts << part;
    }
    if (!PackageTable->isActive())
        TableOpen(PackageTable, false, false);
    if (!PackageTable->isActive())
        return Result::failure(QString());
    // All parts are inserted in one runWrite, and the first insert or post that fails ends it.
    return runWrite(MyConnection, {PackageTable}, [&]() -> Result {
        for (const Part &part : std::as_const(parts)) {
            if (!PackageTable->insert())
                return failedInsert(*PackageTable,
                                    QStringLiteral("Kan ikke legge varen til i pakken."));
            field(*PackageTable, "productid").setAsInteger(packageId);
            field(*PackageTable, "productcode").setAsString(part.code);
            field(*PackageTable, "packagetext").setAsString(part.text);
            field(*PackageTable, "itemcount").setAsFloat(part.count);
            field(*PackageTable, "cost").setAsFloat(part.cost);
            const Result r = PackageTable->post();
            if (!r)
                return r;
        }
        return Result::success();
    });
}

// One UPDATE joins line itemId to the product with this code and copies the product's prices,
// texts and weight, together with the given count, mark and group. A line with an empty code, or a
// code no product has, matches no row and is left unchanged. The return value is ExecuteSQL's
// result.
bool TDatabaseModule::UpdateItemFromProduct(int itemId, const QString &productCode, double count,
                                            const QString &mark, const QString &customerOrder)
{
    const QString products = SqlText::quoteIdentifier(ProductTable->tableName());
    return ExecuteSQL(
            QStringLiteral("UPDATE items INNER JOIN (SELECT real_cost,price,weight,EAN,vendorid2,"
                           "producttext,piece FROM ") +
                    products + QStringLiteral(" WHERE ") + products +
                    QStringLiteral(".productcode=?) t SET items.cost=t.real_cost,"
                                   "items.price=t.price,items.weight=t.weight,items.EAN=t.EAN,"
                                   "items.from_pos=t.vendorid2,items.producttext=t.producttext,"
                                   "items.piece=t.piece,items.itemcount=?,items.mark=?,"
                                   "items.customerorder=? WHERE (items.id=? AND "
                                   "items.productcode<>'')"),
            {productCode, count, mark, customerOrder, itemId});
}

// Sorts the lines so that equal ones are neighbours, then folds each line into the one after it.
// For A 1, A 2 and A 4 in a row, the second becomes 3, the third 7, and only the third remains.
Result TDatabaseModule::MergeItemLines(bool ignoreMark)
{
    // Each merged-away line is deleted without a question, and FlagGuard puts ConfirmItemDelete
    // back on return.
    FlagGuard noQuestion(ConfirmItemDelete, false);
    // The order is set on the shared ItemsOrderBy and stays there for later reopens of the item
    // query.
    ItemsOrderBy = ignoreMark ? QStringLiteral("productcode") : QStringLiteral("mark,productcode");
    ReopenItemsQuery();
    if (!dataUnitProductsHasCurrentRow(ItemsQuery))
        return Result::success();
    return runWrite(MyConnection, {ItemsQuery}, [&]() -> Result {
        ControlsOff quiet(ItemsQuery);
        Dataset &line = *ItemsQuery;
        // A code no product has, so the first line never merges.
        QString previousCode = QStringLiteral("æøåÆØÅ");
        QString previousMark;
        line.first();
        while (!line.eof()) {
            const QString code = field(line, "productcode").asString();
            const QString mark = field(line, "mark").asString();
            // With ignoreMark, lines with the same code merge across marks; otherwise the mark
            // must match too.
            if (code == previousCode && (ignoreMark || mark == previousMark)) {
                double count = field(line, "itemcount").asFloat();
                double volume = field(line, "volume").asFloat();
                double delivered = field(line, "itemdelivered").asFloat();
                line.prior();
                count += field(line, "itemcount").asFloat();
                volume += field(line, "volume").asFloat();
                delivered += field(line, "itemdelivered").asFloat();
                // What the earlier line took from stock now belongs to the surviving line,
                // so deleting it must put nothing back: stock stays as it is.
                if (field(line, "volume").asFloat() != 0) {
                    if (!line.edit())
                        return failedStep(QStringLiteral("Kan ikke slå sammen varelinjene."));
                    field(line, "volume").setAsFloat(0);
                    const Result r = line.post();
                    if (!r)
                        return r;
                }
                // The earlier line goes, and the totals are written to the row the cursor is on
                // after the delete.
                const Result deleted = line.deleteRecord();
                if (!deleted)
                    return deleted;
                if (!line.edit())
                    return failedStep(QStringLiteral("Kan ikke slå sammen varelinjene."));
                field(line, "itemcount").setAsFloat(count);
                field(line, "volume").setAsFloat(volume);
                field(line, "itemdelivered").setAsFloat(delivered);
                const Result r = line.post();
                if (!r)
                    return r;
            }
            // The surviving line has the same code and mark, so a third equal line folds into it
            // too.
            previousCode = code;
            previousMark = mark;
            line.next();
        }
        return Result::success();
    });
}

// An unknown kind returns at once with nothing changed. For ("order", 17) the where clause becomes
// "orderid=17".
void TDatabaseModule::OpenDocumentItems(const QString &kind, int id)
{
    static const QStringList kinds = {QStringLiteral("order"), QStringLiteral("offer"),
                                      QStringLiteral("po"), QStringLiteral("invoice")};
    if (!kinds.contains(kind))
        return;
    ItemsWhere = kind + QStringLiteral("id=") + QString::number(id);
    ReopenItemsQuery();
    {
        WaitCursor wait(CursorShape::SqlWait);
        // Each look-up table is opened only when it is closed and its table may be read.
        for (Dataset *ds : {UserTable, ProjectTable, SubProjectTable, AssetTable, CompanyTable}) {
            // Look-ups a user may not read stay closed, without a message on every card.
            if (!ds->isActive() && HasReadRight(TableArea(ds)))
                TableOpen(ds, false, false);
        }
        if (!JobQuery->isActive() && HasReadRight(QStringLiteral("jobs")))
            JobQuery->open();
    }
    // The contacts are the card's look-up list too.
    if (HasReadRight(QStringLiteral("contact"))) {
        AnnounceViewChange(ContactQuery);
        ContactWhere.clear();
        ReopenContactQuery();
    }
    // AddProductToItems gives a line without a mark the CurrentItemMark, so new lines of the
    // opened document start with none.
    CurrentItemMark.clear();
}

// Leaves the item query holding this single row, not a document's lines, and returns 0 when the
// read is refused or the table is empty.
int TDatabaseModule::MaxItemsUserTag()
{
    ItemsQuery->close();
    if (!MayReadTable(QStringLiteral("items")))
        return 0;
    ItemsQuery->setSql(QStringLiteral("SELECT * FROM items ORDER BY usertag DESC LIMIT 1"));
    if (!ItemsQuery->open() || ItemsQuery->isEmpty())
        return 0;
    return field(*ItemsQuery, "usertag").asInteger();
}

// Read straight from the table: the purchase list keeps its rows, filter and position.
QString TDatabaseModule::OrderPOItemsFilter()
{
    // With no current order, the empty filter is the same as the one for an order that has no
    // purchase orders.
    if (CurrentOrderId == 0)
        return QString();
    SqlQuery q(MyConnection);
    q.prepare(QStringLiteral("SELECT id FROM po WHERE orderid=? ORDER BY id"));
    q.addBindValue(CurrentOrderId);
    if (!q.exec()) {
        LogLine(QStringLiteral("SQL ERROR: ") + q.lastQuery());
        return QString();
    }
    QStringList ids;
    while (q.next())
        ids << q.value(0).toString();
    if (ids.isEmpty())
        return QString();
    // One purchase order gives "poid=5"; several give "poid in (5,9)" in id order.
    if (ids.size() == 1)
        return QStringLiteral("poid=") + ids.first();
    return QStringLiteral("poid in (") + ids.join(QLatin1Char(',')) + QLatin1Char(')');
}

// Every line of the item query is edited and posted one at a time, from the first, and the first
// line that fails ends the loop with its Result.
Result TDatabaseModule::SetItemsVatCode(int code)
{
    if (!dataUnitProductsHasCurrentRow(ItemsQuery))
        return Result::success();
    return runWrite(MyConnection, {ItemsQuery}, [&]() -> Result {
        ControlsOff quiet(ItemsQuery);
        ItemsQuery->first();
        while (!ItemsQuery->eof()) {
            if (!ItemsQuery->edit())
                return failedStep(QStringLiteral("Kan ikke endre mva-koden på varelinjene."));
            field(*ItemsQuery, "VATcode").setAsInteger(code);
            const Result r = ItemsQuery->post();
            if (!r)
                return r;
            ItemsQuery->next();
        }
        return Result::success();
    });
}
