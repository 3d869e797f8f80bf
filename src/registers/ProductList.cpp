/*
 * Builds the SQL filter texts behind the product list: its named filters, extra conditions, typed
 * searches and group selections. It also places the list on a product found by a condition and
 * changes either the current product or every listed one. All of it works on the module's
 * ProductTable dataset. Rights checks come before any write, and row-wide changes go through
 * eachListedProduct, which pairs a test of whether a row would change with the change itself.
 * Location-wide stock statements and the purchase-order walk run as single statements or within
 * one write.
 */
#include "registers/ProductList.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DataUnitWrites.h"
#include "core/DatabaseSchema.h"
#include "core/DeleteRight.h"
#include "core/ProgramLog.h"
#include "platform/Dataset.h"
#include "platform/DatasetSeek.h"
#include "platform/DatasetValues.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"
#include "printing/ProductBarcode.h"

#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

using namespace DataUnitWrites;

bool ProductPickMode = false;

namespace {

Field field(Dataset &ds, const char *name)
{
    return ds.fieldByName(QString::fromLatin1(name));
}

// True only for an open list with a row; the current-product actions return success without doing
// anything otherwise.
bool hasProduct(TDatabaseModule &m)
{
    Dataset *ds = m.ProductTable;
    return ds->isActive() && !ds->isEmpty();
}

// The table name is spliced into statements built as text, so it is always quoted.
QString productTableName(TDatabaseModule &m)
{
    return SqlText::quoteIdentifier(m.ProductTable->tableName());
}

// The date's text has its dots swapped by SwapDateDots and is then quoted as an SQL string; the
// last-year bound and the received-today filter both use it.
QString dateLiteral(const QDate &date)
{
    return SqlText::quote(SwapDateDots(DateText(date)));
}

// A datetime is kept, a date becomes the start of that day, and anything else is parsed as ISO
// text; a null or unparsable value gives an invalid QDateTime, which applyItemDates treats as no
// date.
QDateTime dateTimeOf(const QVariant &v)
{
    if (v.metaType().id() == QMetaType::QDateTime)
        return v.toDateTime();
    if (v.metaType().id() == QMetaType::QDate)
        return v.toDate().startOfDay();
    return QDateTime::fromString(v.toString(), Qt::ISODate);
}

// One or more ASCII digits and nothing else; an empty string fails. The pattern is compiled once.
bool isDigits(const QString &text)
{
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    return digits.match(text).hasMatch();
}

// A rows-wide command with the listed products' grid quiet and the failure shown by the
// shared write helper.
Result eachListedProduct(TDatabaseModule &m, const std::function<bool(Dataset &)> &wanted,
                         const std::function<void(Dataset &)> &change,
                         const ProductProgress &progress)
{
    Dataset *ds = m.ProductTable;
    // A list left closed by a change of user says why nothing changes.
    if (!MayChangeListedProducts())
        return Result::failure(QString());
    // A closed list has no rows to walk, which counts as success and shows nothing.
    if (!ds->isActive())
        return Result::success();
    // The wanted test sees a row before change runs on it; each caller here keeps the two in step,
    // so only rows whose test says they would differ are changed.
    return editEachRow(m.MyConnection, ds, wanted, change,
                       QStringLiteral("Varen kunne ikke endres."), progress);
}

} // namespace

// Read-write on the product area; the row walks and the listed-dates update ask this before
// touching any row.
bool MayChangeListedProducts()
{
    return RouteAllowed(QStringLiteral("product=RW;"));
}

// ---------------------------------------------------------------- filters

const QStringList &ProductListFilterNames()
{
    // Static, so the returned reference stays valid for the program's lifetime and the list is
    // built on the first call only.
    static const QStringList names = {
            QStringLiteral("Alle"),
            QStringLiteral("Filter ..."),
            QStringLiteral("Favoritter"),
            QStringLiteral("Favoritter fra denne leverandøren"),
            QStringLiteral("Denne varegruppen"),
            QStringLiteral("Varegrupper og utvalg"),
            QStringLiteral("Denne leverandøren"),
            QStringLiteral("Lagervare"),
            QStringLiteral("På lager"),
            QStringLiteral("Varelager (på lager og lagervare)"),
            QStringLiteral("Varer under minimum"),
            QStringLiteral("Varer under minimum fra leverandør"),
            QStringLiteral("Egenproduserte vare"),
            QStringLiteral("Ukurante varer"),
            QStringLiteral("I nettbutikken"),
            QStringLiteral("Pakker"),
            QStringLiteral("Populære produkt"),
            QStringLiteral("Bevegelse siste år"),
            QStringLiteral("Velg leverandør ...."),
            QStringLiteral("Velg produsent ...."),
            QStringLiteral("Mottatt i dag"),
    };
    return names;
}

// The three positions whose condition uses the current row's vendor; ProductListFilterText gives
// empty text for them when that vendor is 0 or less.
bool ProductFilterNeedsVendor(int position)
{
    return position == ProductFilterVendorFavourites || position == ProductFilterThisVendor ||
            position == ProductFilterBelowMinimumVendor;
}

// The "this vendor" position gets the sentence with a full stop, every other position the same
// words without it.
QString NoVendorText(int position)
{
    return position == ProductFilterThisVendor
            ? QStringLiteral("Ingen leverandør er tilknyttet denne varen.")
            : QStringLiteral("Ingen leverandør er tilknyttet denne varen");
}

// 366 days back, one more than a common year; the callers compare with a strict ">", so a sale or
// order on exactly that day does not count.
QString ProductLastYearDate(const QDate &today)
{
    return dateLiteral(today.addDays(-366));
}

// Selects the id plus the dataset's seek columns, which is what SetFilterAt needs to place the
// list. With seek column productcode the statement reads "SELECT `id`, `productcode` FROM <table>
// WHERE <condition> ... ORDER BY <list order> LIMIT 1".
QString ProductPlaceSql(const Dataset &products, const QString &condition, bool withinFilter)
{
    QString sql = QStringLiteral("SELECT `id`");
    for (const QString &place : products.seekColumns())
        sql += QStringLiteral(", ") + SqlText::quoteIdentifier(place);
    sql += QStringLiteral(" FROM ") + SqlText::quoteIdentifier(products.tableName()) +
            QStringLiteral(" WHERE ") + condition;
    // The condition alone leads the server to the row: the list's filter only says whether
    // the product found is one the list shows. Written as a plain condition, the filter's own
    // indexes (web, sale, rwx_all) would be weighed as ranges to merge on every scan, costing
    // more than the look-up itself.
    if (withinFilter && !products.filterSql().trimmed().isEmpty())
        sql += QStringLiteral(" AND IF((") + products.filterSql() + QStringLiteral("),1,0)=1");
    if (!products.orderFields().trimmed().isEmpty())
        sql += QStringLiteral(" ORDER BY ") + products.orderFields();
    // When several rows match, only the first in the list's own order is returned.
    return sql + QStringLiteral(" LIMIT 1");
}

bool MoveToProductWhere(TDatabaseModule *module, const QString &condition, const QVariant &value,
                        bool everyProduct, bool *notFound)
{
    // Cleared up front so every early return reports "not found" as false; only an empty result
    // sets it.
    if (notFound)
        *notFound = false;
    if (!module)
        return false;
    Dataset *products = module->ProductTable;
    // Without the read right on the product table nothing is searched.
    if (!module->MayReadTable(products->tableName()))
        return false;
    // A search over every product on a closed list opens it without a filter first, so there is
    // something to place.
    if (!products->isActive() && everyProduct) {
        products->setFilterSql(QString());
        module->TableOpen(products, false, false);
    }
    // The table name goes into the statement as text, so only a plain identifier goes ahead.
    if (!products->isActive() || !SqlText::isPlainIdentifier(products->tableName()))
        return false;
    SqlQuery q(products->database());
    q.prepare(ProductPlaceSql(*products, condition, !everyProduct));
    // A condition with one "?" gets the value bound; LocateProductByCodeStart passes an invalid
    // QVariant because its pattern is already written into the condition.
    if (value.isValid())
        q.addBindValue(value);
    // A failed statement is logged and shown, and returns false without setting notFound.
    if (!q.exec()) {
        LogLine(QStringLiteral("SQL ERROR: ") + q.lastError().text());
        Prompt::error(QStringLiteral("Kunne ikke søke i vareregisteret."));
        return false;
    }
    if (!q.next()) {
        if (notFound)
            *notFound = true;
        return false;
    }
    // Column 0 is the id; the values from column 1 on follow seekColumns in order.
    QVariantList place;
    for (int i = 1; i < q.record().count(); ++i)
        place << q.value(i);
    // The product found is shown for the window that looked for it (a scan, "Hent vare", the
    // list's quick find): a product card open behind keeps its own.
    AnnounceViewChange(products);
    // For a search over every product the list's filter is dropped so the product found is shown;
    // otherwise the current filter stays.
    return SetFilterAt(products, everyProduct ? QString() : products->filterSql(), q.value(0),
                       place);
}

// Matches the start of the product code, searched over every product rather than only the listed
// ones.
bool LocateProductByCodeStart(TDatabaseModule *module, const QString &text, bool *notFound)
{
    return MoveToProductWhere(
            module, QStringLiteral("`productcode` LIKE ") + SqlText::likePattern(text, false, true),
            QVariant(), true, notFound);
}

QString ProductListFilterText(int position, const ProductFilterRow &row, const QDate &today)
{
    const QString vendor = QString::number(row.vendor);
    // A vendor-bound filter on a row without a vendor gives empty text instead of "vendor=0".
    if (ProductFilterNeedsVendor(position) && row.vendor <= 0)
        return QString();
    switch (position) {
    case ProductFilterFavourites:
        return QStringLiteral("user_favorite=1");
    case ProductFilterVendorFavourites:
        return QStringLiteral("vendor=") + vendor + QStringLiteral(" AND user_favorite=1");
    case ProductFilterThisGroup:
        return QStringLiteral("productgroup=") + SqlText::quote(row.group);
    case ProductFilterThisVendor:
    case ProductFilterChooseVendor:
        // "Choose vendor" is not among the vendor-bound positions, so its own test keeps it empty
        // without a vendor.
        return row.vendor > 0 ? QStringLiteral("vendor=") + vendor : QString();
    case ProductFilterChooseProducer:
        // The same vendor number is matched against vendor2 for the producer choice.
        return row.vendor > 0 ? QStringLiteral("vendor2=") + vendor : QString();
    case ProductFilterStockItems:
        return QStringLiteral("minstock>0");
    case ProductFilterInStock:
        return QStringLiteral("instock>0");
    case ProductFilterStock:
        return QStringLiteral("instock>0 OR minstock>0");
    case ProductFilterBelowMinimum:
        return QStringLiteral("minstock>instock");
    case ProductFilterBelowMinimumVendor:
        return QStringLiteral("minstock>instock AND vendor=") + vendor;
    case ProductFilterOwnProduction:
        return QStringLiteral("ownproduction=1");
    case ProductFilterUnmarketable:
        // A date never set is the zero date, which the server does not find below 1.
        return QStringLiteral("(value>0 AND value<100) or (lastsale<'1900-01-01' and instock>0 "
                              "and lastorder<'1900-01-01')");
    case ProductFilterWebShop:
        return QStringLiteral("web=1");
    case ProductFilterPackages:
        return QStringLiteral("recalc_id=1");
    case ProductFilterPopular:
        return QStringLiteral("web=1 OR sale=1 OR rwx_all=5");
    // A product counts when either its last sale or its last order falls after the bound.
    case ProductFilterMovedLastYear: {
        const QString d = ProductLastYearDate(today);
        return QStringLiteral("lastsale>") + d + QStringLiteral(" OR lastorder>") + d;
    }
    // Exact equality with today's date literal: only products whose last order is dated today.
    case ProductFilterReceivedToday:
        return QStringLiteral("lastorder=") + dateLiteral(today);
    // Positions without a case of their own give empty text.
    default:
        return QString();
    }
}

// Each condition starts with " AND " so it can follow another filter. Only the first six codes are
// read, as code1 to code6, and empty ones are skipped: codes {"A", "", "B"} give " AND
// code1=<quoted A> AND code3=<quoted B>".
QString ProductExtraConditions(const QStringList &codes, const QString &standard, bool usedLastYear,
                               const QDate &today)
{
    QString c;
    for (int i = 0; i < codes.size() && i < 6; ++i) {
        if (!codes.at(i).isEmpty())
            c += QStringLiteral(" AND code%1=").arg(i + 1) + SqlText::quote(codes.at(i));
    }
    if (!standard.isEmpty())
        c += QStringLiteral(" AND standard=") + SqlText::quote(standard);
    if (usedLastYear) {
        const QString d = ProductLastYearDate(today);
        c += QStringLiteral(" AND (lastsale>") + d + QStringLiteral(" OR lastorder>") + d +
                QLatin1Char(')');
    }
    return c;
}

// The main filter is wrapped in brackets so an OR inside it cannot swallow the extras. Extras
// alone lose their leading " AND " (5 characters): "instock>0 OR minstock>0" with " AND
// standard=x" gives "(instock>0 OR minstock>0) AND standard=x".
QString CombineProductFilter(const QString &where, const QString &extra)
{
    if (!extra.isEmpty() && !where.isEmpty())
        return QLatin1Char('(') + where + QLatin1Char(')') + extra;
    if (!extra.isEmpty())
        return extra.mid(5);
    return where;
}

// Spaces are removed and the text is split at the first dash; both sides must be digits and above
// zero. "100 - 200" gives "100" and "200", while "0-5" and "12-" are refused. A number too long
// for toLongLong reads as 0 and is refused too. On refusal the outputs are not touched.
bool ParseCodeRange(const QString &text, QString *from, QString *to)
{
    QString plain = text;
    plain.remove(QLatin1Char(' '));
    const int dash = plain.indexOf(QLatin1Char('-'));
    if (dash < 0)
        return false;
    const QString a = plain.left(dash);
    const QString b = plain.mid(dash + 1);
    if (!isDigits(a) || !isDigits(b) || a.toLongLong() <= 0 || b.toLongLong() <= 0)
        return false;
    *from = a;
    *to = b;
    return true;
}

// A typed range becomes bounds on productcode. Other text is matched with LIKE on several columns
// and exactly on vendorid and ean; the flag decides whether vendorid2 is matched exactly or with
// LIKE. Empty text gives an empty filter.
QString ProductSearchFilter(const QString &typed, bool exactProducerNumber)
{
    QString from;
    QString to;
    if (ParseCodeRange(typed, &from, &to))
        return QStringLiteral("productcode>=") + SqlText::quote(from) +
                QStringLiteral(" and productcode<=") + SqlText::quote(to);
    if (typed.isEmpty())
        return QString();
    const QString like = SqlText::likePattern(typed);
    const QString exact = SqlText::quote(typed);
    return QStringLiteral("productcode like ") + like + QStringLiteral(" OR producttext like ") +
            like + QStringLiteral(" OR vendorid=") + exact +
            (exactProducerNumber ? QStringLiteral(" OR vendorid2=") + exact
                                 : QStringLiteral(" OR vendorid2 like ") + like) +
            QStringLiteral(" OR ean =") + exact + QStringLiteral(" OR internaltext like ") + like +
            QStringLiteral(" OR productgroup like ") + like;
}

// p is the 1-based position of the letter, so text.at(p - 2) is the character before it and
// text.at(p) the one after. A letter is inside a word when the character before it is a lowercase
// ASCII letter, or when it is uppercase and the character after it is lowercase. A letter in first
// place never is.
bool IsInsideLowercaseWord(const QString &text, int p)
{
    if (p < 2 || p > text.size())
        return false;
    auto lower = [](QChar c) { return c >= QLatin1Char('a') && c <= QLatin1Char('z'); };
    auto upper = [](QChar c) { return c >= QLatin1Char('A') && c <= QLatin1Char('Z'); };
    const QChar before = text.at(p - 2);
    if (lower(before))
        return true;
    return upper(before) && p < text.size() && lower(text.at(p));
}

// Each pass looks at the first remaining occurrence of each capital, and the loop stops after a
// pass that changes nothing. "GrØnn ØL": the first Ø follows "r" and becomes ø; on the next pass
// the Ø of "ØL" follows a blank, so nothing changes and the text ends as "Grønn ØL".
QString FixNordicCapitals(const QString &text)
{
    QString s = text;
    const std::pair<QChar, QChar> letters[] = {
            {QChar(0x00D8), QChar(0x00F8)}, // Ø ø
            {QChar(0x00C5), QChar(0x00E5)}, // Å å
            {QChar(0x00C6), QChar(0x00E6)}, // Æ æ
    };
    bool replaced = true;
    while (replaced) {
        replaced = false;
        for (const auto &[capital, small] : letters) {
            const int at = s.indexOf(capital);
            if (at >= 0 && IsInsideLowercaseWord(s, at + 1)) {
                s[at] = small;
                replaced = true;
            }
        }
    }
    return s;
}

// ---------------------------------------------------------------- selections

ProductSelection CurrentProductSelection(TDatabaseModule &m)
{
    // Read from the current product group row; a closed or empty group table gives the default,
    // empty selection.
    ProductSelection s;
    Dataset *ds = m.ProductGroupTable;
    if (!ds->isActive() || ds->isEmpty())
        return s;
    // A null column reads as 0, so each flag below is off when its column was never set.
    auto number = [ds](const char *name) {
        const QVariant v = ds->fieldByName(QString::fromLatin1(name)).value();
        return v.isNull() ? 0 : v.toInt();
    };
    auto text = [ds](const char *name) {
        return ds->fieldByName(QString::fromLatin1(name)).asString();
    };
    s.group = text("productgroup");
    s.from = text("from_product");
    s.to = text("to_product");
    s.favourites = number("user_favorite") > 0;
    s.stocked = number("usertag") > 0;
    s.producerNumbers = number("object_tag") > 0;
    s.noteText = text("object_text");
    return s;
}

// The producer-number flag switches the range column from productcode to vendorid2.
QString ProductSelectionFilter(const ProductSelection &s)
{
    const QString column =
            s.producerNumbers ? QStringLiteral("vendorid2") : QStringLiteral("productcode");
    QString w;
    if (!s.group.isEmpty())
        w = QStringLiteral("productgroup=") + SqlText::quote(s.group);
    if (!s.from.isEmpty())
        w += QStringLiteral(" AND ") + column + QStringLiteral(">=") + SqlText::quote(s.from);
    if (!s.to.isEmpty())
        w += QStringLiteral(" AND ") + column + QStringLiteral("<=") + SqlText::quote(s.to);
    if (s.favourites)
        w += QStringLiteral(" AND user_favorite=1");
    if (s.stocked)
        w += QStringLiteral(" AND (instock>0 or minstock>0)");
    if (!s.noteText.isEmpty())
        w += QStringLiteral(" AND object_text like ") + SqlText::likePattern(s.noteText);
    // Every clause after the group starts with " AND "; with no group the first one loses it. An
    // empty group, from "10" and favourites give "productcode>=<quoted 10> AND user_favorite=1".
    if (w.startsWith(QLatin1String(" AND")))
        w = w.mid(5);
    return w;
}

Result CheckProductFilter(TDatabaseModule &m, const QString &filter, QString *hint)
{
    const Dataset *ds = m.ProductTable;
    // Cleared first so a caller never sees an old hint after an early return.
    if (hint)
        hint->clear();
    // Nothing is read for a user who may not read the products: the list's own read refuses.
    if (!HasReadRight(TDatabaseModule::TableArea(ds)))
        return Result::success();
    // The hint's sample reads the filter: one statement both weighs and checks it.
    bool read = false;
    const QString walk =
            DenseIndexWalkHint(m.MyConnection, ds->tableName(), ds->orderFields(), filter, &read);
    if (hint)
        *hint = walk;
    // When the hint's sample already read the filter, it needs no second check.
    if (filter.isEmpty() || read)
        return Result::success();
    SqlQuery q(m.MyConnection);
    // LIMIT 0 returns no row, but the server still has to parse the filter, so an error in it
    // shows up here. The statement and the server's text become the failure's details.
    const QString sql = QStringLiteral("SELECT 1 FROM ") + productTableName(m) +
            QStringLiteral(" WHERE (") + filter + QStringLiteral(") LIMIT 0");
    if (!q.exec(sql))
        return Result::failure(QStringLiteral("Feil i sorteringsrutine"),
                               sql + QLatin1Char('\n') + q.lastError().text());
    return Result::success();
}

// ---------------------------------------------------------------- the current product

Result StepProductStock(TDatabaseModule &m, int delta)
{
    if (!hasProduct(m))
        return Result::success();
    Dataset *ds = m.ProductTable;
    // A pending edit is posted before the stock changes; if that post fails, nothing else happens.
    if (ds->isEditing() && !ds->post())
        return Result::failure(QString());
    if (const Result refused = TDatabaseModule::StockChangeAllowed(); !refused)
        return refused;
    const int id = field(*ds, "id").asInteger();
    // A positive step (goods in) stamps lastorder and a negative one lastsale. With delta -1 the
    // stock drops by one and lastsale becomes today; IFNULL counts a null stock as 0.
    const QString dateColumn = delta > 0 ? QStringLiteral("lastorder") : QStringLiteral("lastsale");
    // Relative to what the row holds now: a count made meanwhile at another workstation stays.
    const QString sql = QStringLiteral("UPDATE ") + productTableName(m) +
            QStringLiteral(" SET instock=IFNULL(instock,0)+?, ") + dateColumn +
            QStringLiteral("=? WHERE id=?");
    if (!m.ExecuteSQL(sql, {double(delta), QDate::currentDate().startOfDay(), id})) {
        const Result failed = Result::failure(QStringLiteral("Lageret kunne ikke endres."));
        Prompt::message(failed.message(), QString(), MessageKind::Error);
        return failed;
    }
    // The row is read back to show the new stock; if the read fails, the product has been removed.
    if (!ds->refreshRecord())
        return Result::failure(QStringLiteral("Varen finnes ikke lenger i varelageret."));
    return Result::success();
}

Result ToggleProductFavourite(TDatabaseModule &m)
{
    if (!hasProduct(m))
        return Result::success();
    Dataset *ds = m.ProductTable;
    if (!ds->edit())
        return Result::failure(QString());
    Field f = field(*ds, "user_favorite");
    // 1 becomes 0; any other value, null included, becomes 1.
    f.setAsInteger(f.asInteger() == 1 ? 0 : 1);
    return ds->post();
}

// ---------------------------------------------------------------- the whole location

QString StockStatementQuestion(StockStatement which)
{
    switch (which) {
    case StockStatement::BackToCounted:
        return QStringLiteral("Vil du sette varelageret TILBAKE fra opptelt verdi?");
    case StockStatement::Zero:
        return QStringLiteral("Vil du sette antall på alle varer i varelageret til 0?");
    case StockStatement::AsCounted:
        // AsCounted leaves the switch, so it shares the default question below with any value the
        // switch does not name.
        break;
    }
    return QStringLiteral("Vil du sette varelageret som opptelt verdi og dato for telling til "
                          "dagens dato?");
}

QString StockStatementSql(StockStatement which, const QString &table, const QDate &today)
{
    const QString update = QStringLiteral("UPDATE ") + SqlText::quoteIdentifier(table);
    switch (which) {
    case StockStatement::BackToCounted:
        return update + QStringLiteral(" SET instock=inrecentstock");
    case StockStatement::Zero:
        return update + QStringLiteral(" SET instock=0");
    case StockStatement::AsCounted:
        break;
    }
    // No WHERE clause: every row of the table is changed. AsCounted saves instock into
    // inrecentstock with today as the count date, BackToCounted copies that saved value back, and
    // Zero clears the stock.
    return update + QStringLiteral(" SET inrecentstock=instock, inrecentstockdate=") +
            SqlText::quote(SqlDate(DateText(today)));
}

Result RunStockStatement(TDatabaseModule &m, StockStatement which)
{
    // The order is the admin right, the read route, the stock-change check, and then the question,
    // whose default is no.
    if (!HasAdminRight(QStringLiteral("product"))) {
        const Result refused = Result::failure(
                QStringLiteral("Du har ikke administratorrett til vareregisteret."));
        Prompt::refuse(refused.message());
        return refused;
    }
    // The statements set the stock from the rows' own columns: read as well as written.
    if (!RouteAllowed(QStringLiteral("product=R;")))
        return Result::refusal(QString());
    if (const Result refused = TDatabaseModule::StockChangeAllowed(); !refused)
        return refused;
    // Answering no returns a failure with an empty message, so nothing further is shown.
    if (!Prompt::askYesNo(StockStatementQuestion(which), false))
        return Result::failure(QString());
    Result result = Result::success();
    {
        WaitCursor wait(CursorShape::SqlWait);
        if (!m.ExecuteSQL(
                    StockStatementSql(which, m.ProductTable->tableName(), QDate::currentDate())))
            result = Result::failure(QStringLiteral("Varelageret kunne ikke endres."));
        // The list is refreshed even after a failure, so it shows what the server now holds.
        if (m.ProductTable->isActive())
            m.ProductTable->refresh();
    }
    // Shown after the wait cursor's scope has closed, so the message does not appear under it.
    if (!result)
        Prompt::message(result.message(), QString(), MessageKind::Error);
    return result;
}

// ---------------------------------------------------------------- every listed product

Result GenerateProductEans(TDatabaseModule &m, const ProductProgress &progress,
                           QStringList *refused)
{
    QStringList codes;
    const Result r = eachListedProduct(
            m,
            [&codes](Dataset &ds) {
                // Only rows whose EAN is empty or "0" get one; any other EAN is kept.
                const QString ean = field(ds, "EAN").asString().trimmed();
                if (!ean.isEmpty() && ean != QLatin1String("0"))
                    return false;
                const QString code = field(ds, "productcode").asString();
                QString error;
                // A code that EncodeProductEan cannot encode is collected and its row is skipped;
                // rows that pass get the product code itself copied into EAN.
                if (EncodeProductEan(code, false, 0, &error).isEmpty()) {
                    codes << code;
                    return false;
                }
                return true;
            },
            [](Dataset &ds) { field(ds, "EAN").setAsString(field(ds, "productcode").asString()); },
            progress);
    // The refused codes are handed back even when the walk failed; the message is shown only after
    // a successful walk.
    if (refused)
        *refused = codes;
    if (r && !codes.isEmpty())
        Prompt::message(QStringLiteral("Disse varenumrene kan ikke brukes som strekkode og fikk "
                                       "ikke EAN-nummer:\n") +
                        codes.join(QStringLiteral(", ")));
    return r;
}

Result FixListedNordicCapitals(TDatabaseModule &m, const ProductProgress &progress)
{
    return eachListedProduct(
            m,
            [](Dataset &ds) {
                const QString text = field(ds, "producttext").asString();
                // A row is edited only when the fix changes its text.
                return FixNordicCapitals(text) != text;
            },
            [](Dataset &ds) {
                Field f = field(ds, "producttext");
                f.setAsString(FixNordicCapitals(f.asString()));
            },
            progress);
}

Result SetListedDocumentId(TDatabaseModule &m, const QString &text, const ProductProgress &progress)
{
    // Empty text does nothing. Text that is not a whole number is refused and shown, and zero or a
    // negative id leaves every row as it is.
    if (text.isEmpty())
        return Result::success();
    int id = 0;
    if (!DatasetValues::tryParseWhole(text, &id)) {
        const Result bad =
                Result::refusal(QStringLiteral("'%1' er ikke en gyldig heltallsverdi.").arg(text));
        Prompt::refuse(bad.message());
        return bad;
    }
    if (id <= 0)
        return Result::success();
    return eachListedProduct(
            m, [](Dataset &) { return true; },
            [id](Dataset &ds) { field(ds, "object_tag").setAsInteger(id); }, progress);
}

Result RoundListedPrices(TDatabaseModule &m, const ProductProgress &progress)
{
    // Nothing is assigned here: the product table's before-post step rounds the price.
    return eachListedProduct(
            m, [](Dataset &) { return true; }, [](Dataset &) {}, progress);
}

namespace {

struct ItemDates
{
    QDateTime lastOut; // the newest order or invoice line
    QDateTime lastIn; // the newest purchase line
    QDateTime firstIn; // the oldest purchase line
    int lines = 0;
};

// The dates of the item lines of the products, by product code, in one statement.
QHash<QString, ItemDates> readItemDates(TDatabaseModule &m, const QString &onlyCode)
{
    QHash<QString, ItemDates> dates;
    SqlQuery q(m.MyConnection);
    q.setForwardOnly(true);
    QString sql = QStringLiteral(
            "SELECT productcode, "
            "MAX(CASE WHEN orderid>=1 OR invoiceid>=1 THEN `date` END), "
            "MAX(CASE WHEN poid>0 THEN `date` END), MIN(CASE WHEN poid>0 THEN `date` END), "
            "COUNT(*) FROM items WHERE productcode IS NOT NULL AND productcode<>''");
    if (!onlyCode.isNull())
        sql += QStringLiteral(" AND productcode=?");
    sql += QStringLiteral(" GROUP BY productcode");
    q.prepare(sql);
    if (!onlyCode.isNull())
        q.addBindValue(onlyCode);
    if (!q.exec())
        return dates;
    while (q.next()) {
        ItemDates d;
        d.lastOut = dateTimeOf(q.value(1));
        d.lastIn = dateTimeOf(q.value(2));
        d.firstIn = dateTimeOf(q.value(3));
        d.lines = q.value(4).toInt();
        dates.insert(q.value(0).toString().toLower(), d);
    }
    return dates;
}

// The row's dates moved by its lines; false when nothing would change.
bool applyItemDates(Dataset &ds, const QHash<QString, ItemDates> &dates, bool write)
{
    const auto it = dates.constFind(field(ds, "productcode").asString().toLower());
    bool changes = false;
    auto later = [&](const char *name, const QDateTime &x) {
        Field f = field(ds, name);
        const QDateTime stored = f.asDateTime();
        // An unset stored date always takes a valid new one; a set date takes it only when the new
        // one is later.
        if (x.isValid() && (!stored.isValid() || x > stored)) {
            changes = true;
            if (write)
                f.setAsDateTime(x);
        }
    };
    if (it == dates.constEnd()) {
        Field f = field(ds, "user_favorite");
        if (f.asInteger() != 0) {
            changes = true;
            if (write)
                f.setAsInteger(0);
        }
        return changes;
    }
    later("lastsale", it->lastOut);
    later("lastorder", it->lastIn);
    // A product never received before takes its first purchase as its first day in stock.
    Field first = field(ds, "firstsale");
    const QDateTime stored = first.asDateTime();
    if (it->firstIn.isValid() && (!stored.isValid() || it->firstIn < stored)) {
        changes = true;
        if (write)
            first.setAsDateTime(it->firstIn);
    }
    return changes;
}

} // namespace

Result UpdateProductDatesFromItems(TDatabaseModule &m)
{
    if (!hasProduct(m))
        return Result::success();
    // The dates are read from the item lines: without the read right the refusal has been
    // shown and no product changes.
    if (!m.MayReadTable(QStringLiteral("items")))
        return Result::failure(QString());
    Dataset *ds = m.ProductTable;
    // Only the current product's lines are read.
    const QHash<QString, ItemDates> dates = readItemDates(m, field(*ds, "productcode").asString());
    // A dry run first, so a product whose dates already agree is neither edited nor posted.
    if (!applyItemDates(*ds, dates, false))
        return Result::success();
    if (!ds->edit())
        return Result::failure(QString());
    applyItemDates(*ds, dates, true);
    return ds->post();
}

Result UpdateListedProductDatesFromItems(TDatabaseModule &m, const ProductProgress &progress)
{
    if (!MayChangeListedProducts() || !m.MayReadTable(QStringLiteral("items")))
        return Result::failure(QString());
    // Every code's dates are read in one statement before the walk, and each row is looked up in
    // the result.
    const QHash<QString, ItemDates> dates = readItemDates(m, QString());
    return eachListedProduct(
            m, [&dates](Dataset &ds) { return applyItemDates(ds, dates, false); },
            [&dates](Dataset &ds) { applyItemDates(ds, dates, true); }, progress);
}

Result AddListedProductsToPO(TDatabaseModule &m)
{
    Dataset *ds = m.ProductTable;
    // With no current purchase order there is nothing to add to, which counts as success.
    if (CurrentPOId <= 0)
        return Result::success();
    // Every listed product becomes a line: refused once, before the first.
    if (!RouteAllowed(QStringLiteral("product=R;items=I;")))
        return Result::failure(QString());
    if (!ds->isActive())
        return Result::success();
    // The walk ends on the last product listed: a product card open behind keeps its own.
    AnnounceViewChange(ds);
    // The products and the item lines are written together; the first add that fails returns its
    // result and ends the walk.
    return runWrite(m.MyConnection, {ds, m.ItemsQuery}, [&]() -> Result {
        ControlsOff quiet(ds);
        // Starts at the first listed product, whatever row was current before.
        ds->first();
        while (!ds->eof()) {
            // The quantity fills the stock up to maxstock: maxstock 10 and instock 4 add a line of
            // 6.
            const double count = field(*ds, "maxstock").asFloat() - field(*ds, "instock").asFloat();
            const Result added = m.AddProductToItems(count, true);
            if (!added)
                return added;
            ds->next();
        }
        return Result::success();
    });
}
