/*
 * Brings lines and figures into the open order from outside it: an Inventor parts list read from a
 * semicolon file, the lines and costs of the order's purchase orders, the hours of calendar
 * registrations, and the work content of the products already on its lines. Each public routine
 * first checks the open order (CurrentOrderId, an active ItemsQuery) and the rights it needs, and
 * reads and checks all its input before anything is written. The writes then run through runWrite
 * on the datasets they touch, and the first step that fails ends the loop with its Result.
 * ItemsQuery2 is opened only for the purchase lines and closed again by both of its callers.
 */
#include "trade/OrderImports.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DataUnitWrites.h"
#include "core/DeleteRight.h"
#include "core/HeldLines.h"
#include "core/ImportFile.h"
#include "core/ProgramLog.h"
#include "core/RecordLookup.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "core/ValueRanges.h"
#include "platform/Dataset.h"
#include "platform/DbConnection.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"
#include "trade/ItemsMenu.h"

#include <QHash>
#include <QSqlError>

using namespace DataUnitWrites;

namespace {

// Shown when OrderPOItemsFilter finds nothing and the connection is still there, so the order
// simply has no purchases.
const QString NoPurchases = QStringLiteral("Det er ikke innkjøp på denne ordre.");

// A failure with no text of its own, used for the stops in this file where nothing more is shown
// here.
Result orderImportsStopped()
{
    return Result::failure(QString());
}

// Looks a field up by a Latin-1 name, so the many column names below can stay plain C strings.
Field orderImportsCol(Dataset &ds, const char *name)
{
    return ds.fieldByName(QString::fromLatin1(name));
}

// The product table of the current stock location, as a name safe inside a statement.
QString productTableName(TDatabaseModule &m)
{
    // Only a plain identifier is quoted into the statement text; any other table name falls back
    // to `product`.
    const QString name = m.ProductTable->tableName();
    return SqlText::isPlainIdentifier(name) ? SqlText::quoteIdentifier(name)
                                            : QStringLiteral("`product`");
}

// ---------------------------------------------------------------- Inventor parts list

struct PartLine
{
    QString lineCode; // field 1
    QString fromPos; // field 4
    QString code; // field 5, else field 4
    QString text; // field 6
    // The count comes from field 2. For a registered product not counted by the piece ("STK"),
    // field 3 is used instead, without its " m".
    double count = 0;
    int productId = 0; // 0: not in the register
    // Set when the register's recalc_id is 1; only such a part can be split into its package's
    // lines.
    bool package = false;
};

// What the register holds for one product code, taken from its row with the lowest id.
struct ProductFacts
{
    int id = 0;
    QString piece;
    bool package = false;
    double price = 0;
};

// Returns false both for a code that is not in the register and for a query that failed; in either
// case the caller treats the part as a free-text line.
bool findProduct(TDatabaseModule &m, const QString &code, ProductFacts *facts)
{
    SqlQuery q(m.MyConnection);
    // When several rows share a code, ORDER BY id LIMIT 1 takes the oldest one.
    q.prepare(QStringLiteral("SELECT id, piece, recalc_id, IFNULL(price,0) FROM ") +
              productTableName(m) + QStringLiteral(" WHERE productcode=? ORDER BY id LIMIT 1"));
    q.addBindValue(code);
    if (!q.exec() || !q.next())
        return false;
    facts->id = q.value(0).toInt();
    facts->piece = q.value(1).toString();
    facts->package = q.value(2).toInt() == 1;
    facts->price = q.value(3).toDouble();
    return true;
}

QString lineMessage(int lineNumber, const QString &text)
{
    return ImportRefusal(lineNumber, text);
}

// Reads and checks the whole file; nothing is written before every line has passed.
Result readPartsList(TDatabaseModule &m, const QString &path, QList<PartLine> *parts)
{
    ImportFile file;
    if (!ReadImportFile(path, &file))
        return orderImportsStopped(); // the text-file routines have told the user
    const QStringList &lines = file.lines;
    struct Limit
    {
        const QString *value;
        const char *name;
        int length;
    };
    for (int i = 1; i < lines.size(); ++i) {
        const QString &line = lines.at(i);
        if (line.trimmed().isEmpty())
            continue;
        const int lineNumber = i + 1;
        // Six fields make a line; a last line with fewer, and no line end, was cut off.
        if (const QString problem = ImportLineProblem(file, i, SemicolonFieldCount(line) >= 6);
            !problem.isEmpty())
            return notice(m.MyConnection, lineMessage(lineNumber, problem));
        PartLine part;
        part.lineCode = GetSemicolonField(line, 1);
        const QString count2 = GetSemicolonField(line, 2);
        QString count3 = GetSemicolonField(line, 3);
        part.fromPos = GetSemicolonField(line, 4);
        part.code = GetSemicolonField(line, 5);
        // An empty field 5 falls back on field 4, so the product code is never empty when field 4
        // is set.
        if (part.code.isEmpty())
            part.code = part.fromPos;
        part.text = GetSemicolonField(line, 6);
        // Only the first " m" is removed, so "4.5 m" becomes "4.5" before it is parsed.
        const qsizetype metre = count3.indexOf(QStringLiteral(" m"));
        if (metre >= 0)
            count3.remove(metre, 2);
        // The connection is not strict: the server would cut an over-long value silently.
        for (const Limit &limit :
             {Limit {&part.lineCode, "Linjekode", 63}, Limit {&part.code, "Varenr.", 40},
              Limit {&part.fromPos, "Prod varenr.", 63}, Limit {&part.text, "Varetekst", 128}}) {
            // A single value that is too long stops the whole import, before any line has been
            // written.
            if (limit.value->size() > limit.length)
                return notice(m.MyConnection,
                              lineMessage(lineNumber,
                                          QString::fromUtf8(limit.name) +
                                                  QStringLiteral(" er lengre enn ") +
                                                  QString::number(limit.length) +
                                                  QStringLiteral(" tegn.")));
        }
        ProductFacts product;
        QString countText = count2;
        // Worked example: field 2 "2", field 3 "4.5 m", unit "M": the count is 4.5. With unit
        // "stk" it stays 2, because the unit is upper-cased before the compare. For a code not in
        // the register, field 2 is always used.
        if (findProduct(m, part.code, &product)) {
            part.productId = product.id;
            part.package = product.package;
            // A length in metres for products not sold by the piece.
            if (count3 != count2 && product.piece.toUpper() != QLatin1String("STK"))
                countText = count3;
        }
        if (!TryParseNumber(countText, &part.count))
            return notice(m.MyConnection,
                          lineMessage(lineNumber,
                                      QLatin1Char('\'') + countText +
                                              QStringLiteral("' er ikke et gyldig tall.")));
        // The price is the register's, or 0 for a part that was not found. The last three
        // arguments are passed as 0.
        const QString range = ValueRanges::itemLineProblem(product.price, part.count, 0, 0, 0);
        if (!range.isEmpty())
            return notice(m.MyConnection, lineMessage(lineNumber, range + QLatin1Char('.')));
        // A part is kept only after every check on its line has passed.
        parts->append(part);
    }
    return Result::success();
}

} // namespace

Result ImportInventorParts(TDatabaseModule &m, const QString &path)
{
    LostConnectionMessage lost(QStringLiteral("Stykklisten ble ikke lagt inn i ordren."));
    // An empty path means no file was chosen, and nothing is done.
    if (path.isEmpty())
        return orderImportsStopped();
    // Each part is looked up in the product register: a part not read is no free-text line.
    if (!RouteAllowed(InventorPartsNeeds.toString()))
        return Result::failure(QString());
    // The adds below and the id filter both work through ProductTable, so it must be open before
    // the file is read.
    if (!m.ProductTable->isActive())
        m.TableOpen(m.ProductTable, false, false);
    if (!m.ProductTable->isActive() || !m.ItemsQuery->isActive())
        return orderImportsStopped();
    // The whole file is read and checked first, so a bad line leaves the order untouched.
    QList<PartLine> parts;
    if (const Result r = readPartsList(m, path, &parts); !r)
        return r;
    bool hasPackage = false;
    for (const PartLine &part : std::as_const(parts))
        hasPackage = hasPackage || part.package;
    // One answer for every package of the file, given before anything is written.
    const bool split = hasPackage &&
            Prompt::askYesNo(QStringLiteral("Vil du splitte opp pakken i varelinjer"), false);
    WaitCursor wait(CursorShape::SqlWait);
    Dataset *items = m.ItemsQuery;
    Dataset *products = m.ProductTable;
    // The product table back on the user's filter and row, whatever happened.
    const TDatabaseModule::ViewsKept kept(m, {products});
    // One runWrite covers the items, the product table and the package table. The first part that
    // fails ends the loop and returns its Result.
    return runWrite(m.MyConnection, {items, products, m.PackageTable}, [&]() -> Result {
        ControlsOff quiet(items);
        for (const PartLine &part : std::as_const(parts)) {
            if (part.productId > 0) {
                // The filter puts ProductTable on this part's product for the add that follows. An
                // empty result means the product has been removed since the file was read.
                products->setFilterSql(QStringLiteral("id=") + QString::number(part.productId));
                if (products->isEmpty())
                    return failedStep(QStringLiteral("Varen ") + part.code +
                                      QStringLiteral(" finnes ikke lenger i vareregisteret."));
                Result r;
                if (part.package && split) {
                    r = m.AddPackageLinesToItems(part.productId, part.count);
                } else {
                    // PackageExpansionActive is held true for this one add, so the single answer
                    // given before the loop is what counts for this part.
                    FlagGuard noQuestion(PackageExpansionActive, true);
                    r = m.AddProductToItems(part.count, true);
                }
                if (!r)
                    return r;
            } else {
                // A part not in the register becomes a free-text line with the file's code, count,
                // position and text.
                if (!items->insert())
                    return failedInsert(*items,
                                        QStringLiteral("Kan ikke legge til en ny varelinje."));
                orderImportsCol(*items, "productcode").setAsString(part.code);
                orderImportsCol(*items, "itemcount").setAsFloat(part.count);
                orderImportsCol(*items, "from_pos").setAsString(part.fromPos);
                orderImportsCol(*items, "producttext").setAsString(part.text);
                if (const Result r = items->post(); !r)
                    return r;
            }
            // The line code is written to the row that items stands on after the add. For a split
            // package, that is the row the add left current.
            if (!items->edit())
                return failedStep(QStringLiteral("Kan ikke endre varelinjen."));
            orderImportsCol(*items, "customerorder").setAsString(part.lineCode);
            if (const Result r = items->post(); !r)
                return r;
        }
        return Result::success();
    });
}

// ---------------------------------------------------------------- purchase orders

namespace {

// The purchase lines of the open order, by ItemsQuery2; false (told) without purchases.
Result openPurchaseLines(TDatabaseModule &m)
{
    // The order's purchases are found in the purchase orders: refused once, not as an order
    // without purchases.
    if (!m.MayReadTable(QStringLiteral("po")))
        return Result::failure(QString());
    // An empty filter means either that there are no purchases or that the read failed; the next
    // check tells the two apart.
    const QString filter = m.OrderPOItemsFilter();
    // A read that met a lost connection is no order without purchases.
    if (filter.isEmpty() && DbConnection::isGone(m.MyConnection))
        return report(m.MyConnection,
                      Result::failure(DbConnection::lostConnectionText(
                              QStringLiteral("Innkjøpene kunne ikke leses."))));
    if (filter.isEmpty())
        return notice(m.MyConnection, NoPurchases);
    // ItemsQuery2 is reopened on the purchase lines, ordered by id. The caller must close it
    // afterwards.
    Dataset *po = m.ItemsQuery2;
    po->close();
    po->setSql(QStringLiteral("select * from items where ") + filter +
               QStringLiteral(" order by id"));
    return po->open();
}

} // namespace

Result AddLinesFromPurchases(TDatabaseModule &m, int *added)
{
    LostConnectionMessage lost(
            QStringLiteral("Linjene fra innkjøpene ble ikke lagt inn i ordren."));
    // Zeroed first, so every early stop reports 0 lines added.
    if (added)
        *added = 0;
    if (CurrentOrderId <= 0 || !m.ItemsQuery->isActive())
        return orderImportsStopped();
    if (!InsertAllowed(QStringLiteral("items")))
        return Result::failure(QString());
    if (const Result r = openPurchaseLines(m); !r)
        return r;
    Dataset *po = m.ItemsQuery2;
    Dataset *items = m.ItemsQuery;
    WaitCursor wait(CursorShape::SqlWait);
    // What the order holds before: a code with the count of its first line.
    QHash<QString, double> onOrder;
    // fetchAll makes fetchedCount cover every line before the map is built.
    items->fetchAll();
    {
        const int code = items->findField(QStringLiteral("productcode")).index();
        const int count = items->findField(QStringLiteral("itemcount")).index();
        // Walking backwards lets the first line of a code overwrite the later ones. Example: A×2
        // on row 0 and A×5 on row 3 gives A → 2.
        for (int row = items->fetchedCount() - 1; row >= 0; --row)
            onOrder.insert(items->valueAt(row, code).toString().toUpper(),
                           items->valueAt(row, count).toDouble());
    }
    // These columns are copied as they are from the purchase line; only "mark" is set here.
    static const char *const copied[] = {"cost",      "productcode", "producttext", "piece",
                                         "itemcount", "price",       "serial",      "customerorder",
                                         "EAN",       "from_pos",    "to_pos",      "to_location",
                                         "date"};
    const Result result = runWrite(m.MyConnection, {items}, [&]() -> Result {
        ControlsOff quiet(items);
        po->first();
        while (!po->eof()) {
            const QString key = orderImportsCol(*po, "productcode").asString().toUpper();
            const auto found = onOrder.constFind(key);
            // A purchase line is skipped only when its code is on the order with exactly that
            // first line's count. Example: with A×2 on the order, a purchase of A×2 is skipped and
            // A×3 is appended. The map is not updated as lines are added, so two purchase lines of
            // B are both appended.
            if (found == onOrder.cend() || *found != orderImportsCol(*po, "itemcount").asFloat()) {
                if (!items->append())
                    return failedInsert(*items,
                                        QStringLiteral("Kan ikke legge til en ny varelinje."));
                for (const char *name : copied)
                    orderImportsCol(*items, name).setValue(orderImportsCol(*po, name).value());
                // The mark tells these lines apart from lines entered by hand.
                orderImportsCol(*items, "mark").setAsString(QStringLiteral("IMPORT INNKJØP"));
                if (const Result r = items->post(); !r)
                    return r;
                if (added)
                    ++*added;
            }
            po->next();
        }
        return Result::success();
    });
    // Closed whether or not the write succeeded.
    po->close();
    return result;
}

Result UpdateCostsFromPurchases(TDatabaseModule &m)
{
    LostConnectionMessage lost(QStringLiteral("Kostprisene ble ikke oppdatert fra innkjøpene."));
    if (CurrentOrderId <= 0 || !m.ItemsQuery->isActive())
        return orderImportsStopped();
    if (!WriteAllowed(QStringLiteral("items")))
        return Result::failure(QString());
    if (const Result r = openPurchaseLines(m); !r)
        return r;
    Dataset *po = m.ItemsQuery2;
    WaitCursor wait(CursorShape::SqlWait);
    // The first purchase line of each product gives its cost.
    QHash<QString, double> costs;
    po->first();
    while (!po->eof()) {
        const QString code = orderImportsCol(*po, "productcode").asString().toUpper();
        // The purchase lines come ordered by id, so the first purchase of a code sets its cost and
        // later ones are ignored.
        if (!costs.contains(code))
            costs.insert(code, orderImportsCol(*po, "cost").asFloat());
        po->next();
    }
    // Closed before writing, since only the map is needed from here on.
    po->close();
    // Only lines whose upper-cased code has a purchase are edited; every other line keeps its
    // cost.
    return editEachRow(
            m.MyConnection, m.ItemsQuery,
            [&costs](Dataset &line) {
                return costs.contains(orderImportsCol(line, "productcode").asString().toUpper());
            },
            [&costs](Dataset &line) {
                orderImportsCol(line, "cost")
                        .setAsFloat(costs.value(
                                orderImportsCol(line, "productcode").asString().toUpper()));
            },
            QStringLiteral("Kan ikke endre varelinjen."));
}

// ---------------------------------------------------------------- hours

namespace {

struct WorkRate
{
    double price = 0;
    double cost = 0;
};

// Reads the price first and stops at the first setting that cannot be read, leaving the cost
// unread.
Result readRates(TDatabaseModule &m, const char *priceKey, const char *costKey, WorkRate *rate)
{
    if (const Result r = ReadWorkRate(m, QString::fromLatin1(priceKey), &rate->price); !r)
        return r;
    return ReadWorkRate(m, QString::fromLatin1(costKey), &rate->cost);
}

bool overtimeApart()
{
    return RegReadBool(QStringLiteral("Arbeid_FakturerOvertid"));
}

// Returns an empty string when the user is not found, so the text then gets no "Arbeid (…)"
// prefix.
QString userInitials(TDatabaseModule &m, int userId)
{
    QStringList v;
    return LookUpById(m, QStringLiteral("users"), QStringLiteral("initials"), userId, &v)
            ? v.at(0)
            : QString();
}

} // namespace

// Checks every rate AddHoursToOrder may need: the normal pair always, and the 50 % and 100 % pairs
// only when overtime is billed apart. Running it first lets an unreadable setting stop the import
// before any line is written.
Result WorkRatesReadable(TDatabaseModule &m)
{
    WorkRate rate;
    if (const Result r = readRates(m, "Arbeid_Timepris", "Arbeid_Kostpris", &rate); !r)
        return r;
    if (!overtimeApart())
        return Result::success();
    if (const Result r = readRates(m, "Arbeid_Timepris_50", "Arbeid_Kostpris50", &rate); !r)
        return r;
    return readRates(m, "Arbeid_Timepris_100", "Arbeid_Kostpris100", &rate);
}

Result HoursToLinesAllowed()
{
    if (!InsertAllowed(QStringLiteral("items")) || !WriteAllowed(QStringLiteral("calendar")))
        return Result::failure(QString());
    return TDatabaseModule::StockChangeAllowed();
}

// Works on the single registration that CalendarTable stands on. A registration that is skipped
// returns success with *added still 0.
Result AddHoursToOrder(TDatabaseModule &m, const QString &mark, int *added)
{
    *added = 0;
    Dataset &cal = *m.CalendarTable;
    Dataset *items = m.ItemsQuery;
    if (!cal.isActive() || cal.isEmpty())
        return Result::success();
    const int type = orderImportsCol(cal, "timetype").asInteger();
    // Absence (16) is never billed to a customer.
    static const QList<int> notWork = {0, 2, 4, 5, 6, 7, 8, 9, 10, 16};
    // A registration already taken (read_order 1), one with a status below 20, or one of a listed
    // type adds nothing.
    if (orderImportsCol(cal, "read_order").asInteger() == 1 ||
        orderImportsCol(cal, "status").asInteger() < 20 || notWork.contains(type))
        return Result::success();
    WorkRate normal;
    if (const Result r = readRates(m, "Arbeid_Timepris", "Arbeid_Kostpris", &normal); !r)
        return r;
    // The work product code. When it is empty, the date text becomes the line's code, and the text
    // then gets no date in front.
    const QString setting = RegReadString(QStringLiteral("Arbeid_Varenummer"));
    const QDateTime from = orderImportsCol(cal, "time_from").asDateTime();
    const QString dateText = from.isValid() ? DateText(from.date()) : QString();
    QString text = orderImportsCol(cal, "subject").asString();
    const QString initials = userInitials(m, orderImportsCol(cal, "userid").asInteger());
    // Example: initials "AB" and subject "Montering" give "Arbeid (AB) Montering", with the date
    // text put in front when a work code is set.
    if (!initials.isEmpty())
        text = QStringLiteral("Arbeid (") + initials + QStringLiteral(") ") + text;
    if (!setting.isEmpty())
        text = dateText + QLatin1Char(' ') + text;
    const double hours = orderImportsCol(cal, "hours").asFloat();
    const double hours50 = orderImportsCol(cal, "hours_50").asFloat();
    const double hours100 = orderImportsCol(cal, "hours_100").asFloat();

    auto addLine = [&](const QString &code, const QString &lineText, const WorkRate &rate,
                       double count, bool withDate) -> Result {
        if (!items->append())
            return failedInsert(*items, QStringLiteral("Kan ikke legge til en ny varelinje."));
        // An empty code falls back on the date text, so each line still has a code.
        orderImportsCol(*items, "productcode").setAsString(code.isEmpty() ? dateText : code);
        if (withDate && from.isValid())
            orderImportsCol(*items, "date").setAsDateTime(QDateTime(from.date(), QTime(0, 0)));
        orderImportsCol(*items, "producttext").setAsString(lineText);
        orderImportsCol(*items, "price").setAsFloat(rate.price);
        orderImportsCol(*items, "piece").setAsString(QStringLiteral("TIM"));
        orderImportsCol(*items, "itemcount").setAsFloat(count);
        // The hours are entered as already delivered, equal to the count.
        orderImportsCol(*items, "itemdelivered").setAsFloat(count);
        orderImportsCol(*items, "cost").setAsFloat(rate.cost);
        orderImportsCol(*items, "mark").setAsString(mark);
        if (const Result r = items->post(); !r)
            return r;
        ++*added;
        return Result::success();
    };

    // Type 3, or overtime not billed apart, gives one line at the normal rate. Example: 7.5 + 2 +
    // 0 hours make one line of 9.5. Billed apart, the same hours give 7.5 at the normal rate and 2
    // at the 50 % rate; a zero count adds no line.
    if (type != 3 && overtimeApart()) {
        if (hours > 0)
            if (const Result r = addLine(setting, text, normal, hours, true); !r)
                return r;
        if (hours50 > 0) {
            WorkRate rate;
            if (const Result r = readRates(m, "Arbeid_Timepris_50", "Arbeid_Kostpris50", &rate); !r)
                return r;
            // The 50 % line uses its own product code setting and carries no date column.
            if (const Result r =
                        addLine(RegReadString(QStringLiteral("Arbeid_Varenummer50")),
                                text + QStringLiteral(" 50% overtid"), rate, hours50, false);
                !r)
                return r;
        }
        if (hours100 > 0) {
            WorkRate rate;
            if (const Result r = readRates(m, "Arbeid_Timepris_100", "Arbeid_Kostpris100", &rate);
                !r)
                return r;
            if (const Result r =
                        addLine(RegReadString(QStringLiteral("Arbeid_Varenummer100")),
                                text + QStringLiteral(" 100% overtid"), rate, hours100, false);
                !r)
                return r;
        }
    } else if (const Result r = addLine(setting, text, normal, hours + hours50 + hours100, true);
               !r) {
        return r;
    }
    // Marking read_order 1 is what keeps this registration from being taken a second time.
    if (!cal.edit())
        return failedStep(QStringLiteral("Kan ikke merke timeregistreringen som overført."));
    orderImportsCol(cal, "read_order").setAsInteger(1);
    // Without an open order (a project only), the registration is marked but no orderid is
    // written.
    if (CurrentOrderId > 0)
        orderImportsCol(cal, "orderid").setAsInteger(CurrentOrderId);
    return cal.post();
}

Result AddHoursOfCalendarRows(TDatabaseModule &m, const QString &mark, int *added)
{
    LostConnectionMessage lost(QStringLiteral("Timene ble ikke lagt inn i ordren."));
    *added = 0;
    Dataset *cal = m.CalendarTable;
    // By id, so a row that leaves the filter once marked cannot make another one skipped.
    QList<QVariant> ids;
    cal->first();
    while (!cal->eof()) {
        // The bookmarks are collected before any row is changed, because the writes can move rows
        // out of the filter.
        ids << cal->bookmark();
        cal->next();
    }
    // The lines go into the order the card shows (CurrentOrderId): the item query is read on
    // that order's lines, and that order is the one checked and locked, whatever the query held.
    const int orderId = CurrentOrderId;
    const QString orderLines = QStringLiteral("orderid=") + QString::number(orderId);
    // The item query is reopened only when it is on another order's lines or closed. A failed
    // reopen stops the import before anything is written.
    if (orderId > 0 && (ItemsWhere != orderLines || !m.ItemsQuery->isActive())) {
        ItemsWhere = orderLines;
        if (!m.ReopenItemsQuery())
            return Result::failure(QString());
    }
    int sum = 0;
    const Result result = runWrite(m.MyConnection, {m.ItemsQuery, cal}, [&]() -> Result {
        if (orderId > 0) {
            // An empty refusal means new lines may be added to the order.
            QString refusal;
            if (const Result r =
                        NewLinesRefusal(m.MyConnection, TradeKind::Order, orderId, &refusal);
                !r)
                return r;
            // An order that has been removed is reported to the data module before the refusal is
            // returned.
            if (refusal == DocumentGoneText(TradeKind::Order))
                m.DocumentGone(TradeKind::Order, orderId);
            if (!refusal.isEmpty())
                return Result::refusal(refusal);
        }
        ControlsOff quiet(m.ItemsQuery);
        for (const QVariant &id : std::as_const(ids)) {
            // A registration whose bookmark can no longer be found is skipped rather than ending
            // the run.
            if (!cal->gotoBookmark(id))
                continue;
            int lines = 0;
            if (const Result r = AddHoursToOrder(m, mark, &lines); !r)
                return r;
            sum += lines;
        }
        return Result::success();
    });
    // The count is given only on success; on failure *added stays 0.
    if (result)
        *added = sum;
    return result;
}

Result AddHoursFromCalendar(TDatabaseModule &m, int *added)
{
    if (added)
        *added = 0;
    // Hours go to the open order, or to the project when no order is open.
    if (CurrentOrderId <= 0 && CurrentProjectId <= 0)
        return orderImportsStopped();
    // Without the write right on the lines, this stops with no text of its own.
    if (!HasWriteRight(QStringLiteral("items")))
        return orderImportsStopped();
    // The hours become new lines, and their registrations are marked as taken.
    if (const Result allowed = HoursToLinesAllowed(); !allowed)
        return allowed;
    // The rates are checked before the calendar's filter is changed.
    if (const Result r = WorkRatesReadable(m); !r)
        return r;
    // When an order is open, its orderid wins over the project.
    const QString condition = CurrentOrderId > 0
            ? QStringLiteral(" AND orderid=") + QString::number(CurrentOrderId)
            : QStringLiteral(" AND projectid=") + QString::number(CurrentProjectId);
    Dataset *cal = m.CalendarTable;
    m.TableOpen(cal, true, false);
    if (!cal->isActive())
        return orderImportsStopped();
    WaitCursor wait(CursorShape::SqlWait);
    // The calendar is left on the registrations taken.
    AnnounceViewChange(cal);
    // Only registrations not yet taken, with status 20 and type 1 or 3, are brought in. Type 3
    // always gives one summed line.
    cal->setFilterSql(QStringLiteral("read_order<>1 AND status=20 AND (timetype=1 OR timetype=3)") +
                      condition);
    int sum = 0;
    if (const Result r = AddHoursOfCalendarRows(m, QString(), &sum); !r)
        return r;
    if (added)
        *added = sum;
    // The run still succeeds when nothing was found; the user is only told so.
    if (sum == 0)
        Prompt::message(
                QStringLiteral("Ingen timer å overføre (ved henting av timer fra kalender)."));
    return Result::success();
}

// ---------------------------------------------------------------- the products' work

namespace {

// internalwork of the products on the open document's lines, by upper-case code. A read that
// failed is no product without work: the caller writes nothing.
Result workOfProducts(TDatabaseModule &m, QHash<QString, double> *work)
{
    Dataset *items = m.ItemsQuery;
    // All lines are fetched so that every code on the document is asked for.
    items->fetchAll();
    const int code = items->findField(QStringLiteral("productcode")).index();
    QStringList codes;
    for (int row = 0; row < items->fetchedCount(); ++row) {
        const QString c = items->valueAt(row, code).toString();
        if (!c.isEmpty())
            codes << SqlText::quote(c);
    }
    if (codes.isEmpty())
        return Result::success();
    codes.removeDuplicates();
    SqlQuery q(m.MyConnection);
    // ORDER BY id DESC puts the lowest id last, so with duplicate codes it is the oldest row's
    // work that is kept, as in findProduct.
    if (!q.exec(QStringLiteral("SELECT productcode, internalwork FROM ") + productTableName(m) +
                QStringLiteral(" WHERE productcode IN (") + codes.join(QLatin1Char(',')) +
                QStringLiteral(") ORDER BY id DESC")))
        return report(m.MyConnection,
                      Result::failure(QStringLiteral("Varenes arbeidstid kunne ikke leses."),
                                      q.lastError().text()));
    while (q.next())
        work->insert(q.value(0).toString().toUpper(), q.value(1).toDouble());
    return Result::success();
}

} // namespace

Result AddEstimatedHours(TDatabaseModule &m)
{
    LostConnectionMessage lost(QStringLiteral("Timene ble ikke hentet til ordren."));
    if (CurrentOrderId <= 0 || !m.ItemsQuery->isActive())
        return orderImportsStopped();
    // The estimate is the order's own column, summed from the products' work content: both
    // rights count before the question, so a refusal leaves the order as it was.
    if (!RouteAllowed(QStringLiteral("orders=W;product=R;")))
        return Result::failure(QString());
    // A "Nei" writes nothing, but the document is still recalculated below.
    if (Prompt::askYesNo(QStringLiteral("Vil du hente timer på alle varelinjer?"), false)) {
        WaitCursor wait(CursorShape::SqlWait);
        QHash<QString, double> work;
        if (const Result r = workOfProducts(m, &work); !r)
            return r;
        Dataset *items = m.ItemsQuery;
        const int code = items->findField(QStringLiteral("productcode")).index();
        const int count = items->findField(QStringLiteral("itemcount")).index();
        double sum = 0;
        // Example: work 0.5 × count 4 plus work 1.5 × count 2 gives 2 + 3 = 5 hours. Lines whose
        // code has no work add nothing.
        for (int row = 0; row < items->fetchedCount(); ++row) {
            const QString key = items->valueAt(row, code).toString().toUpper();
            if (!key.isEmpty() && work.contains(key))
                sum += work.value(key) * items->valueAt(row, count).toDouble();
        }
        Dataset *order = m.OrderTable;
        const Result r = runWrite(m.MyConnection, {order}, [&]() -> Result {
            if (!order->edit())
                return failedStep(QStringLiteral("Kan ikke endre ordren."));
            // The sum replaces the order's "volume"; it is not added to it.
            orderImportsCol(*order, "volume").setAsFloat(sum);
            return order->post();
        });
        if (!r)
            return r;
    }
    // Runs whether or not the user answered yes.
    return RecalcOpenDocument(m);
}

Result AddWorkLines(TDatabaseModule &m)
{
    LostConnectionMessage lost(QStringLiteral("Arbeidslinjene ble ikke lagt inn i ordren."));
    if (CurrentOrderId <= 0 || !m.ItemsQuery->isActive())
        return orderImportsStopped();
    // The work lines come from the products' work content.
    if (!RouteAllowed(QStringLiteral("items=I;product=R;")))
        return Result::failure(QString());
    if (Prompt::askYesNo(
                QStringLiteral("Vil du hente timer for alle varelinjer som egne varelinjer?"),
                false)) {
        // The rates and the work content are read before anything is appended, so a failed read
        // leaves the order as it was.
        WorkRate rate;
        if (const Result r = readRates(m, "Arbeid_Timepris", "Arbeid_Kostpris", &rate); !r)
            return r;
        const QString workCode = RegReadString(QStringLiteral("Arbeid_Varenummer"));
        WaitCursor wait(CursorShape::SqlWait);
        QHash<QString, double> work;
        if (const Result r = workOfProducts(m, &work); !r)
            return r;
        // The product lines as they are before: the new work lines are not examined.
        struct Line
        {
            QString code;
            double count;
        };
        QList<Line> lines;
        Dataset *items = m.ItemsQuery;
        const int code = items->findField(QStringLiteral("productcode")).index();
        const int count = items->findField(QStringLiteral("itemcount")).index();
        // Only lines whose code has work content get a work line. A product that is on several
        // lines gets one work line for each of them.
        for (int row = 0; row < items->fetchedCount(); ++row) {
            const QString c = items->valueAt(row, code).toString();
            if (!c.isEmpty() && work.contains(c.toUpper()))
                lines.append({c, items->valueAt(row, count).toDouble()});
        }
        const Result r = runWrite(m.MyConnection, {items}, [&]() -> Result {
            ControlsOff quiet(items);
            for (const Line &line : std::as_const(lines)) {
                if (!items->append())
                    return failedInsert(*items,
                                        QStringLiteral("Kan ikke legge til en ny varelinje."));
                // Every work line gets the same code from "Arbeid_Varenummer", which is empty when
                // that setting is not set.
                orderImportsCol(*items, "productcode").setAsString(workCode);
                orderImportsCol(*items, "price").setAsFloat(rate.price);
                orderImportsCol(*items, "piece").setAsString(QStringLiteral("TIM"));
                orderImportsCol(*items, "cost").setAsFloat(rate.cost);
                // Example: work 0.25 × count 8 gives a work line of 2 hours.
                orderImportsCol(*items, "itemcount")
                        .setAsFloat(work.value(line.code.toUpper()) * line.count);
                orderImportsCol(*items, "producttext")
                        .setAsString(QStringLiteral("Arbeid på varenummer ") + line.code);
                if (const Result posted = items->post(); !posted)
                    return posted;
            }
            return Result::success();
        });
        if (!r)
            return r;
    }
    return RecalcOpenDocument(m);
}
