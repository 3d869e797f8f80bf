/*
 * Handles the product stock split over several location tables, each with the same product
 * columns. It reads location names and tables from stored settings, switches the module's product
 * table between them, and copies or updates products from one location to another. It also backs
 * tables up, sums stock figures, builds the consumption, price-update, package-cost and per-line
 * stock statements, and runs them. Most writes go through the local run helper, which binds values
 * in order and logs a failing statement. Table names from settings or callers are checked with
 * IsStockLocationTable before they are quoted into SQL, and most entry points check rights with
 * RouteAllowed or MayReadTable before sending anything.
 */
#include "registers/StockLocations.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DataUnitWrites.h"
#include "core/DatasetRights.h"
#include "core/DeleteRight.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/StatementExemptions.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"

#include <QDate>
#include <QDir>
#include <QSqlError>

using namespace DataUnitWrites;

namespace {

// One statement with its values bound; a failure is logged with the statement and returned
// with the server's text as detail. *rows receives the rows the server changed.
Result run(TDatabaseModule &m, const QString &sql, const QVariantList &values,
           const QString &failure, int *rows = nullptr)
{
    // The wait cursor stays for the whole call and covers both prepare and exec.
    WaitCursor wait(CursorShape::SqlWait);
    SqlQuery q(m.MyConnection);
    // Values bind in list order to the '?' marks. A failed prepare skips the binding and exec, and
    // takes the same failure path as a failed exec.
    bool ok = q.prepare(sql);
    if (ok) {
        for (const QVariant &v : values)
            q.addBindValue(v);
        ok = q.exec();
    }
    if (!ok) {
        // Only the statement text is logged, without its bound values.
        LogLine(QStringLiteral("SQL ERROR: ") + sql);
        return Result::failure(failure, q.lastError().text());
    }
    // The row count is written only on success, so a caller's counter keeps its old value when the
    // statement fails.
    if (rows)
        *rows = q.numRowsAffected();
    return Result::success();
}

// The quoted name of the table the module uses as its product table right now, which is the
// current location.
QString tableOf(TDatabaseModule &m)
{
    return SqlText::quoteIdentifier(m.ProductTable->tableName());
}

// Both names must be location tables before either one is put into SQL. The first name that fails
// is the one reported.
Result checkedPair(TDatabaseModule &m, const QString &from, const QString &to)
{
    for (const QString &t : {from, to}) {
        if (!m.IsStockLocationTable(t))
            return Result::failure(QStringLiteral("Tabellen ") + t +
                                   QStringLiteral(" er ikke en gyldig lagertabell."));
    }
    return Result::success();
}

// Copying uses these columns in this order, both for the target's column list and for the source's
// "s." list. Columns not listed are left to the target table's defaults.
const QStringList &copiedColumns()
{
    static const QStringList columns = {
            "productcode", "EAN",           "productgroup", "producttext", "internaltext",
            "piece",       "real_cost",     "price",        "usertag",     "cost",
            "discount",    "direct_cost",   "freight",      "addpercent",  "addsum",
            "vatcode",     "ownproduction", "internalwork", "weight",      "vendor",
            "vendor2",     "vendorid",      "vendorid2"};
    return columns;
}

// Typed text is cleaned here before PriceUpdateStatement parses it as a number.
QString numberText(const QString &typed)
{
    return CleanNumberText(typed);
}

} // namespace

// ---------------------------------------------------------------- locations

QString StockLocationName(int n)
{
    // The name comes from the setting "ProductLocationName_" plus the number. Only location 1 has
    // a fallback, "Lager"; the other locations may come back empty.
    const QString name = RegReadString(QStringLiteral("ProductLocationName_") + QString::number(n));
    if (n == 1 && name.isEmpty())
        return QStringLiteral("Lager");
    return name;
}

QString StockLocationTable(int n)
{
    // Location 1 is always the table "product", whatever is stored. The others come from settings
    // and may be empty.
    if (n == 1)
        return QStringLiteral("product");
    return RegReadString(QStringLiteral("ProductLocationTable_") + QString::number(n));
}

QString RefusedLocationText(const QString &name)
{
    return QStringLiteral("Tabellen ") + name +
            QStringLiteral(" er ikke en gyldig lagertabell. Varelageret er ikke byttet.");
}

QString StockLocationNameOfTable(const QString &tableName)
{
    // Locations are compared case-insensitively. A match with a blank name does not end the
    // search, and the table name itself is the last fallback. Example: "PRODUCT" with no stored
    // name for location 1 gives "Lager".
    for (int n = 1; n <= StockLocationCount; ++n) {
        if (StockLocationTable(n).compare(tableName, Qt::CaseInsensitive) != 0)
            continue;
        const QString name = StockLocationName(n).trimmed();
        if (!name.isEmpty())
            return name;
    }
    return tableName;
}

Result SwitchProductLocation(TDatabaseModule &m, const QString &tableName)
{
    const QString key = QStringLiteral("LastProductTable");
    // The product table is read again: a row being edited would be read over, or closed.
    if (AnyDatasetEditing(m)) {
        const QString editing = QStringLiteral(
                "Lagre eller avbryt endringene du holder på med før du bytter lager.");
        // The same text is shown as a warning and returned as the refusal.
        Prompt::message(editing, QString(), MessageKind::Warning);
        return Result::refusal(editing);
    }
    if (!m.IsStockLocationTable(tableName)) {
        // On a refused name the stored last table is set back to the table still in use, so the
        // setting matches the table that stays open.
        RegWriteString(key, m.ProductTable->tableName());
        LogLine(QStringLiteral("FEIL: ") + RefusedLocationText(tableName));
        Prompt::refuse(RefusedLocationText(tableName));
        return Result::refusal(RefusedLocationText(tableName));
    }
    // A card on a product of the location left has no row of its own on the new one (the same
    // id is another product there): it closes, saying which location it showed.
    const QString left = m.ProductTable->tableName();
    // Cards close only on a real change of table. Switching to the same table, in any letter case,
    // leaves them open.
    if (left.compare(tableName, Qt::CaseInsensitive) != 0)
        m.CloseSharedCards(m.ProductTable,
                           QStringLiteral("Kortet viste en vare på lageret ") +
                                   StockLocationNameOfTable(left) +
                                   QStringLiteral(" og er lukket."));
    // Every list keeps its filter and row; the product table, open before, reads the new
    // location under the filter it had.
    m.ReadSharedAgain([&m, &tableName] { m.SetProductTableName(tableName); }, {m.ProductTable});
    // The choice is stored only after the switch has been made.
    RegWriteString(key, tableName);
    // A product table that was closed before is opened now, under the new name.
    if (!m.ProductTable->isActive())
        m.TableOpen(m.ProductTable, false, false);
    return Result::success();
}

QStringList ProductUpdateTables(TDatabaseModule &m)
{
    // "product" always comes first. The other locations are added once each, and are skipped when
    // their table is empty, already listed or not a location table. Example: locations 2 and 3
    // both on "lager2" give {product, lager2}.
    QStringList tables {QStringLiteral("product")};
    for (int n = 2; n <= StockLocationCount; ++n) {
        const QString t = StockLocationTable(n);
        if (!t.isEmpty() && !tables.contains(t) && m.IsStockLocationTable(t))
            tables << t;
    }
    return tables;
}

Result UpdateLocationProducts(TDatabaseModule &m, const QString &from, const QString &to,
                              ProductUpdateBy by, const QString &value, int *changed)
{
    // The target location's products take the source's values (every location's table goes
    // by the rights on the products).
    if (!RouteAllowed(QStringLiteral("product=RW;")))
        return Result::failure(QString());
    // The pair is checked before either name is quoted into the statement.
    const Result checked = checkedPair(m, from, to);
    if (!checked)
        return checked;
    // Only target rows whose product code exists in the source change. The filter value is
    // compared with the source's code or group, and target products with no match in the source
    // are left as they are.
    const QString sql = QStringLiteral("UPDATE ") + SqlText::quoteIdentifier(to) +
            QStringLiteral(" AS t1 INNER JOIN ") + SqlText::quoteIdentifier(from) +
            QStringLiteral(" AS t2 ON t1.productcode = t2.productcode"
                           " SET t1.EAN = t2.EAN, t1.productgroup = t2.productgroup,"
                           " t1.internaltext = t2.internaltext, t1.cost = t2.cost,"
                           " t1.piece = t2.piece, t1.real_cost = t2.real_cost,"
                           " t1.price = t2.price, t1.discount = t2.discount,"
                           " t1.vendor = t2.vendor, t1.vendorid = t2.vendorid,"
                           " t1.vendor2 = t2.vendor2 WHERE t2.") +
            (by == ProductUpdateBy::Code ? QStringLiteral("productcode")
                                         : QStringLiteral("productgroup")) +
            QStringLiteral(" = ?");
    return run(m, sql, {value},
               QStringLiteral("Varene i ") + to + QStringLiteral(" kunne ikke oppdateres."),
               changed);
}

// The counts start at zero, so every early return leaves zeros behind.
Result CopyLocationProducts(TDatabaseModule &m, const QString &from, const QString &to,
                            ProductUpdateBy by, const QString &value, int *copied, int *existing)
{
    *copied = 0;
    *existing = 0;
    // Copying reads the source's products and adds them to the location's table.
    if (!RouteAllowed(QStringLiteral("product=RI;")))
        return Result::failure(QString());
    const Result checked = checkedPair(m, from, to);
    if (!checked)
        return report(m.MyConnection, checked);
    const QString source = SqlText::quoteIdentifier(from);
    const QString target = SqlText::quoteIdentifier(to);
    // The condition applies to the source alias s and is shared by the count and the insert, so
    // both see the same products.
    const QString condition = QStringLiteral(" WHERE s.") +
            (by == ProductUpdateBy::Code ? QStringLiteral("productcode")
                                         : QStringLiteral("productgroup")) +
            QStringLiteral("=?");
    QStringList columns;
    QStringList sourceColumns;
    for (const QString &c : copiedColumns()) {
        columns << SqlText::quoteIdentifier(c);
        sourceColumns << QStringLiteral("s.") + SqlText::quoteIdentifier(c);
    }
    const QString failure =
            QStringLiteral("Varene kunne ikke kopieres til ") + to + QLatin1Char('.');
    int matching = 0;
    int inserted = 0;
    // The count and the insert run in a single runWrite call. existing is the matching products
    // minus those inserted. Example: 10 source products match and 3 codes are already in the
    // target, so 7 are inserted and 3 reported as existing.
    const Result r = runWrite(m.MyConnection, {}, [&]() -> Result {
        SqlQuery q(m.MyConnection);
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM ") + source + QStringLiteral(" AS s") +
                  condition);
        q.addBindValue(value);
        // A count that cannot be read ends the run before the insert is sent.
        if (!q.exec() || !q.next())
            return Result::failure(failure, q.lastError().text());
        matching = q.value(0).toInt();
        // Products the target holds already are left to "Oppdater".
        return run(m,
                   QStringLiteral("INSERT INTO ") + target + QStringLiteral(" (") +
                           columns.join(QLatin1Char(',')) + QStringLiteral(") SELECT ") +
                           sourceColumns.join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
                           source + QStringLiteral(" AS s") + condition +
                           QStringLiteral(" AND NOT EXISTS (SELECT 1 FROM ") + target +
                           QStringLiteral(" AS t WHERE t.productcode=s.productcode)"),
                   {value}, failure, &inserted);
    });
    // On failure both outputs stay at the zeros set above.
    if (!r)
        return r;
    *copied = inserted;
    *existing = matching - inserted;
    return r;
}

// Example: 7 and 3 give "7 varer kopiert, 3 fantes fra før."
QString CopyResultText(int copied, int existing)
{
    return QString::number(copied) + QStringLiteral(" varer kopiert, ") +
            QString::number(existing) + QStringLiteral(" fantes fra før.");
}

bool MayBackUpTable(const QString &tableName)
{
    // The rights area is looked up from the lower-cased table name. A table with no area may
    // always be backed up; any other needs the read right on its area.
    const QString area = RightsAreaOfTable(tableName.toLower());
    return area.isEmpty() || RouteAllowed(area + QStringLiteral("=R;"));
}

Result BackupLocationTable(TDatabaseModule &m, const QString &tableName, const QString &folder,
                           QString *file)
{
    // The file holds the table's rows whole (a location's products, costs and prices).
    if (!MayBackUpTable(tableName))
        return Result::refusal(QString());
    // The folder is turned to forward slashes and ends with one slash before the file name.
    // Example: folder "C:\backup" and table "lager2" give "C:/backup/lager2.sql".
    QString path = QDir::fromNativeSeparators(folder);
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    path += tableName + QStringLiteral(".sql");
    // The path is handed back, and the setting and log written, before the dump, whether or not
    // the dump succeeds.
    if (file)
        *file = path;
    RegWriteString(QStringLiteral("Last_Backup_Table"), tableName);
    LogLine(QStringLiteral("SQL-BACKUP: Backup av tabellen ") + tableName +
            QStringLiteral(" til ") + path);
    return m.TableDump(tableName, path);
}

// ---------------------------------------------------------------- stock status

Result ReadStockStatus(TDatabaseModule &m, const QString &filter, StockStatusFigures *f)
{
    *f = StockStatusFigures();
    const QString table = tableOf(m);
    // Stock value, cost and sales sums are the product table's figures.
    if (!m.MayReadTable(m.ProductTable->tableName()))
        return Result::refusal(QString());
    WaitCursor wait(CursorShape::SqlWait);
    const QString failure = QStringLiteral("Varelagerstatus kunne ikke leses.");
    SqlQuery q(m.MyConnection);
    // The first query covers the whole table. A comparison summed counts the rows where it holds.
    // A CASE with no ELSE gives NULL for products without positive stock, and SUM skips these.
    if (!q.exec(QStringLiteral(
                        "SELECT COUNT(*), SUM(user_favorite=1), SUM(instock>0), SUM(minstock>0),"
                        " SUM(CASE WHEN instock>0 THEN real_cost*instock END),"
                        " SUM(CASE WHEN instock>0 THEN real_cost/100*value*instock END),"
                        " SUM(CASE WHEN instock>0 THEN price*instock END),"
                        " SUM(CASE WHEN instock>0 THEN weight*instock END) FROM ") +
                table) ||
        !q.next())
        return Result::failure(failure, q.lastError().text());
    // On an empty table the sums are NULL, and they convert to 0 here.
    f->all = q.value(0).toLongLong();
    f->favourites = q.value(1).toLongLong();
    f->inStock = q.value(2).toLongLong();
    f->stockItems = q.value(3).toLongLong();
    f->stockCost = q.value(4).toDouble();
    f->stockValue = q.value(5).toDouble();
    f->stockSales = q.value(6).toDouble();
    f->stockWeight = q.value(7).toDouble();
    // The selected figures use the caller's filter as raw SQL in parentheses, with no instock>0
    // condition, so negative stock lowers these sums. With no filter they cover the whole table.
    QString sql = QStringLiteral("SELECT COUNT(*), SUM(real_cost*instock), SUM(weight*instock) "
                                 "FROM ") +
            table;
    if (!filter.isEmpty())
        sql += QStringLiteral(" WHERE (") + filter + QLatin1Char(')');
    if (!q.exec(sql) || !q.next())
        return Result::failure(failure, q.lastError().text());
    f->selected = q.value(0).toLongLong();
    f->selectedCost = q.value(1).toDouble();
    f->selectedWeight = q.value(2).toDouble();
    return Result::success();
}

// ---------------------------------------------------------------- consumption

bool IsProductCountKind(const QString &kind)
{
    // The empty kind means lines of every kind. Only these kinds can reach the SQL text in
    // ProductCountSql.
    static const QStringList kinds = {QString(), "invoiceid", "poid", "offerid", "orderid"};
    return kinds.contains(kind);
}

QString ProductCountSql(const QString &kind, const QString &sortColumn)
{
    // The end is the day after the period, so lines with a time on the last day count.
    QString where = QStringLiteral("WHERE (date>=:fra AND date<:til) ");
    // A positive id in the kind's column picks the lines that belong to that kind of document.
    if (!kind.isEmpty())
        where += QStringLiteral("AND ") + kind + QStringLiteral(">0 ");
    // Products of equal sums come in the order of their codes: the server's own order of ties
    // changes from one reading to the next, and the list would shuffle as it is read again.
    return QStringLiteral("select productcode as varenummer,COUNT(*) as varelinjer, "
                          "sum(itemcount) as antall, producttext as tekst from items ") +
            where + QStringLiteral("GROUP by productcode ORDER by ") + sortColumn +
            QStringLiteral(" DESC, productcode");
}

Result BuildProductCountQuery(TDatabaseModule &m, const QString &kind, const QString &sortColumn,
                              const QString &fromText, const QString &toText)
{
    // Only these four aliases are accepted, because the sort column goes into the statement as raw
    // text.
    static const QStringList sorts = {"varenummer", "varelinjer", "antall", "tekst"};
    if (!IsProductCountKind(kind) || !sorts.contains(sortColumn))
        return Result::failure(QStringLiteral("Ukjent utvalg for vareforbruk."));
    // The query is closed on a refused read, so no earlier result stays on show.
    Dataset *q = m.ProductCountQuery;
    if (!m.MayReadTable(QStringLiteral("items"))) {
        q->close();
        return Result::failure(QString());
    }
    // An empty text falls back to the period. Dates are read as "yyyy.MM.dd", and an unreadable
    // date binds a null date-time.
    const QDate from = QDate::fromString(fromText.isEmpty() ? PeriodFrom : fromText,
                                         QStringLiteral("yyyy.MM.dd"));
    const QDate to =
            QDate::fromString(toText.isEmpty() ? PeriodTo : toText, QStringLiteral("yyyy.MM.dd"));
    WaitCursor wait(CursorShape::SqlWait);
    q->close();
    q->setSql(ProductCountSql(kind, sortColumn));
    q->setParam(QStringLiteral("fra"), from.isValid() ? from.startOfDay() : QDateTime());
    // The bound end is the start of the day after, matching the "<" in ProductCountSql.
    q->setParam(QStringLiteral("til"), to.isValid() ? to.addDays(1).startOfDay() : QDateTime());
    return q->open();
}

// ---------------------------------------------------------------- price updates

QString BoundStatement::text() const
{
    // Builds a readable copy for the log: each '?' takes the next value, strings quoted and others
    // as their text. Marks beyond the values are kept as they are.
    QString out;
    int next = 0;
    for (const QChar c : sql) {
        if (c != QLatin1Char('?') || next >= values.size()) {
            out += c;
            continue;
        }
        const QVariant &v = values.at(next++);
        if (v.metaType().id() == QMetaType::QString)
            out += SqlText::quote(v.toString());
        else
            out += v.toString();
    }
    return out;
}

// The cost is raised by a percentage, and every other ticked column is set to its value. Values
// follow the '?' order: SET values first, then group, then vendor. Example: cost "10" and a vendor
// give "UPDATE <table> set cost=cost+(cost*(?/100)) WHERE vendor=?" with {10, vendorId}. With
// neither group nor vendor, every row changes.
BoundStatement PriceUpdateStatement(const QString &table, const PriceUpdate &u)
{
    BoundStatement s;
    QStringList set;
    // Each typed text is cleaned and parsed, and the value is bound as a number.
    auto number = [](const QString &typed) { return QVariant(ParseNumber(numberText(typed))); };
    if (u.cost) {
        set << QStringLiteral("cost=cost+(cost*(?/100))");
        s.values << number(u.costText);
    }
    const QList<std::tuple<bool, const char *, const QString *>> columns = {
            {u.discount, "discount", &u.discountText},
            {u.directCost, "direct_cost", &u.directCostText},
            {u.freight, "freight", &u.freightText},
            {u.addPercent, "addpercent", &u.addPercentText},
            {u.addSum, "addsum", &u.addSumText},
            {u.vatCode, "vatcode", &u.vatCodeText}};
    for (const auto &[ticked, column, text] : columns) {
        if (!ticked)
            continue;
        set << QString::fromLatin1(column) + QStringLiteral("=?");
        s.values << number(*text);
    }
    // Nothing ticked leaves both the statement and the values empty, which RunPriceUpdate takes as
    // nothing to do.
    if (set.isEmpty()) {
        s.values.clear();
        return s;
    }
    QStringList where;
    if (u.byGroup) {
        where << QStringLiteral("productgroup=?");
        s.values << u.group;
    }
    if (u.byVendor) {
        where << QStringLiteral("vendor=?");
        s.values << u.vendorId;
    }
    s.sql = QStringLiteral("UPDATE ") + SqlText::quoteIdentifier(table) + QStringLiteral(" set ") +
            set.join(QLatin1Char(','));
    if (!where.isEmpty())
        s.sql += QStringLiteral(" WHERE ") + where.join(QStringLiteral(" AND "));
    return s;
}

Result RunPriceUpdate(TDatabaseModule &m, const PriceUpdate &update)
{
    const BoundStatement s = PriceUpdateStatement(m.ProductTable->tableName(), update);
    // An empty statement returns success without checking rights.
    if (s.sql.isEmpty())
        return Result::success();
    // The statement reads the rows it changes: the read right counts as the write right does.
    if (!RouteAllowed(QStringLiteral("product=RW;")))
        return Result::refusal(QString());
    // The log gets the statement with its values written in.
    LogLine(QStringLiteral("PRISJUSTERING: ") + s.text());
    const Result r = run(m, s.sql, s.values, QStringLiteral("Prisene kunne ikke oppdateres."));
    // The open table is refreshed even after a failed update.
    if (m.ProductTable->isActive())
        m.ProductTable->refresh();
    return r;
}

Result RunWeightPrice(TDatabaseModule &m, const QString &group, const QString &perKgText)
{
    // A price per kilo of zero changes nothing. Otherwise products in the group with weight above
    // zero get cost = weight × price, and then all prices are recalculated. Example: 25 per kilo
    // and weight 2 give cost 50.
    const double perKg = ParseNumber(perKgText);
    if (perKg == 0)
        return Result::success();
    if (!RouteAllowed(QStringLiteral("product=RW;")))
        return Result::refusal(QString());
    const Result r = run(m,
                         QStringLiteral("UPDATE ") + tableOf(m) +
                                 QStringLiteral(" SET cost=weight*? WHERE productgroup=? "
                                                "AND weight>0"),
                         {perKg, group}, QStringLiteral("Prisene kunne ikke oppdateres."));
    if (!r)
        return r;
    return m.RecalcProductPrices();
}

// ---------------------------------------------------------------- packages

Result RefreshPackageCost(TDatabaseModule &m, int packageId)
{
    // An id of zero or less is taken as no package and succeeds at once.
    if (packageId <= 0)
        return Result::success();
    const QString table = tableOf(m);
    const QString failure = QStringLiteral("Kostprisen til pakken kunne ikke oppdateres.");
    // The parts take their products' costs and the package product their sum: both tables
    // are read and changed, so both rights count before anything is sent.
    if (!RouteAllowed(QStringLiteral("package=RW;product=RW;")))
        return Result::refusal(QString());
    // The package table is opened so it can be refreshed after the update.
    if (!m.PackageTable->isActive())
        m.TableOpen(m.PackageTable, false, false);
    // The two updates and the recalculation run in a single runWrite call. Example: parts 2 × 15
    // and 1 × 20 give sumcosts 30 and 20, so the package cost is 50 and lastpriceupdate is today.
    // A package with no parts gets no row from the inner join and keeps its cost.
    const Result r = runWrite(m.MyConnection, {}, [&]() -> Result {
        // A part whose product is gone keeps the cost it had.
        Result step = run(m,
                          QStringLiteral("UPDATE package INNER JOIN ") + table +
                                  QStringLiteral(" AS t ON t.productcode=package.productcode "
                                                 "SET package.cost=t.real_cost, "
                                                 "package.sumcost=t.real_cost*package.itemcount "
                                                 "WHERE package.productid=?"),
                          {packageId}, failure);
        if (!step)
            return step;
        step = run(m,
                   QStringLiteral("UPDATE ") + table +
                           QStringLiteral(" INNER JOIN (SELECT sum(sumcost) as total FROM "
                                          "package WHERE package.productid=? GROUP BY "
                                          "package.productid) t SET ") +
                           table + QStringLiteral(".cost=t.total, lastpriceupdate=? WHERE ") +
                           table + QStringLiteral(".id=?"),
                   {packageId, QDate::currentDate().startOfDay(), packageId}, failure);
        if (!step)
            return step;
        // Only the package product's prices are recalculated.
        return m.RecalcProductPrices(packageId);
    });
    // Both tables are refreshed whether or not the run succeeded.
    if (m.PackageTable->isActive())
        m.PackageTable->refresh();
    if (m.ProductTable->isActive())
        m.ProductTable->refresh();
    return r;
}

// ---------------------------------------------------------------- stock of the lines

ItemStockQuery BuildItemStockQuery(TDatabaseModule &m)
{
    // The first three titles are fixed. Location names follow in the same order as the lager
    // columns.
    ItemStockQuery out;
    out.titles << QStringLiteral("varenr") << QStringLiteral("tekst") << QStringLiteral("antall")
               << StockLocationName(1);
    QString condition;
    // The first positive id, checked in the order order, purchase order, offer, invoice, project,
    // decides. Otherwise ItemsWhere is used, and if that is empty every line with a product code
    // is taken.
    if (CurrentOrderId > 0)
        condition = QStringLiteral("items.orderid=") + QString::number(CurrentOrderId);
    else if (CurrentPOId > 0)
        condition = QStringLiteral("items.poid=") + QString::number(CurrentPOId);
    else if (CurrentOfferId > 0)
        condition = QStringLiteral("items.offerid=") + QString::number(CurrentOfferId);
    else if (CurrentInvoiceId > 0)
        condition = QStringLiteral("items.invoiceid=") + QString::number(CurrentInvoiceId);
    else if (CurrentProjectId > 0)
        condition = QStringLiteral("items.projectid=") + QString::number(CurrentProjectId);
    else if (!ItemsWhere.isEmpty())
        // The shared fragment names its columns without a table; here several tables join.
        condition = QStringLiteral("items.id IN (SELECT id FROM items WHERE ") + ItemsWhere +
                QLatin1Char(')');
    // Location 1 is always joined as "product" under alias l1, whatever the current location is.
    QString columns = QStringLiteral("select items.productcode as varenr, items.producttext as "
                                     "tekst, items.itemcount as antall, l1.instock as lager1");
    QString joins = QStringLiteral(" from items left join `product` AS l1 ON "
                                   "l1.productcode=items.productcode");
    // Locations with no table are skipped silently, and refused ones are logged and skipped.
    // Column numbers can then have gaps, and titles are added only for joined locations.
    for (int n = 2; n <= StockLocationCount; ++n) {
        const QString t = StockLocationTable(n);
        if (t.isEmpty())
            continue;
        if (!m.IsStockLocationTable(t)) {
            LogLine(QStringLiteral("FEIL: ") + RefusedLocationText(t));
            continue;
        }
        const QString alias = QStringLiteral("l") + QString::number(n);
        columns += QStringLiteral(", ") + alias + QStringLiteral(".instock as lager") +
                QString::number(n);
        joins += QStringLiteral(" left join ") + SqlText::quoteIdentifier(t) +
                QStringLiteral(" AS ") + alias + QStringLiteral(" ON ") + alias +
                QStringLiteral(".productcode=items.productcode");
        out.titles << StockLocationName(n);
    }
    // Lines with an empty product code are left out.
    out.sql = columns + joins + QStringLiteral(" where items.productcode<>''");
    if (!condition.isEmpty())
        out.sql += QStringLiteral(" AND (") + condition + QLatin1Char(')');
    return out;
}
