/*
 * Loads the sample business into a test database once and checks it with SQL queries: row counts,
 * links between rows, code check digits, totals recomputed from lines, status texts, price rules,
 * stock figures, rights texts, and agreement with the sample's postal file and settings file.
 * initTestCase must run first, because it builds the shared database in m_seeded and loads the
 * seed into it. Every check except loadsUnderServerModes reads that shared database through db().
 * Most checks read a query's first column as text through column(), so each expectation is a whole
 * list of strings compared at once.
 */
#include "SeedData.h"
#include "TestDatabase.h"
#include "core/TradeKinds.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QStringDecoder>

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

#include <cmath>
#include <memory>

// The sample business of tests/data/seed.sql must load on an empty business database and hold
// together: every line belongs to a document that exists, codes carry valid check digits and
// the stored totals are those the lines give, so tests and trial runs start from sound data.
namespace {

// Amounts are stored with two decimals; half an øre is the most rounding may take.
constexpr double kHalfOre = 0.005 + 1e-9;

// Maps a line's VAT code to its percentage. Codes 0 to 4 index the table, so code 2 gives 12.0.
// Any code outside that range, negative ones included, falls back to the first entry (25.0) and
// does not fail.
double vatPercent(int code)
{
    static const double rates[] = {25.0, 15.0, 12.0, 8.0, 0.0};
    return code >= 0 && code <= 4 ? rates[code] : rates[0];
}

// Checks an EAN-13 code. The first twelve digits are weighted 1, 3, 1, 3 and so on from the left,
// and the check digit is what brings the sum up to the next multiple of ten. Each of the 13
// characters must be a digit, including the check digit itself.
bool eanCheckDigitValid(const QString &ean)
{
    if (ean.size() != 13)
        return false;
    int sum = 0;
    for (int i = 0; i < 13; ++i) {
        if (!ean.at(i).isDigit())
            return false;
        if (i < 12)
            sum += ean.at(i).digitValue() * (i % 2 == 0 ? 1 : 3);
    }
    // The outer % 10 turns a remainder of 0 into check digit 0 rather than 10. For example, a sum
    // of 90 gives (10 - 0) % 10 = 0, and a sum of 89 gives 1.
    return (10 - sum % 10) % 10 == ean.at(12).digitValue();
}

// Returns the first column of every result row as text, in the order the query gives them. A query
// with no rows gives an empty list.
QStringList column(const QSqlDatabase &db, const QString &sql)
{
    QStringList values;
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
        // A failed query yields one marker entry instead of an empty list. Comparisons against
        // QStringList() or {"0"} then fail, rather than passing silently on an error.
        return {QStringLiteral("<feil>")};
    }
    while (q.next())
        values.append(q.value(0).toString());
    return values;
}

// Runs a statement that returns no rows. On failure it logs the SQL with the driver's error and
// returns false, so callers can wrap it in QVERIFY.
bool exec(const QSqlDatabase &db, const QString &sql)
{
    QSqlQuery q(db);
    if (q.exec(sql))
        return true;
    qWarning("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    return false;
}

// The areas of a rights text in the order they are written, then the entries kept beside
// them; readers find an area by its first occurrence, so the order matters ("product" must
// come before "productview").
const QStringList kRightsOrder = {
        "offer",       "orders",        "po",         "invoice",     "items",
        "calendar",    "project",       "subproject", "document",    "news",
        "asset",       "jobs",          "package",    "product",     "productview",
        "accounts",    "entries",       "groups",     "users",       "banner",
        "company",     "contact",       "task",       "participant", "deviations",
        "certificate", "documentation", "album",      "file",        "mail",
        "today",       "timeline",      "photoalbum", "files",       "imap",
        "inifile"};
// The first 26 names of kRightsOrder, "offer" through "certificate", are table areas that carry
// right letters. Entries from "documentation" on are only checked to be "file=O;".
constexpr int kTableAreaCount = 26;

} // namespace

// QtTest runs the private slots in the order they are declared, between initTestCase and
// cleanupTestCase. It feeds each slot the rows of its matching _data slot, one row per run.
class TestSeed : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void loadsUnderServerModes_data();
    void loadsUnderServerModes();
    void rowCounts_data();
    void rowCounts();
    void linksPointToExistingRows_data();
    void linksPointToExistingRows();
    void eanCodesHaveValidCheckDigits();
    void documentTotalsFollowLines_data();
    void documentTotalsFollowLines();
    void documentStatesAreKnown_data();
    void documentStatesAreKnown();
    void productCostsFollowPriceRules();
    void onOrderFollowsOpenLines();
    void deliveredLinesCarryWhatTheyMoved_data();
    void deliveredLinesCarryWhatTheyMoved();
    void rightsTextsAreWellFormed();
    void placesAreInThePostalFile();
    void settingsAreTheBusinesss();

private:
    // Hands out the seeded shared database. It is only valid after initTestCase has created
    // m_seeded, and it dereferences m_seeded without checking for null.
    QSqlDatabase db() const { return m_seeded->db(); }
    // Owns the database that the seed was loaded into once for the whole test run. cleanupTestCase
    // releases it.
    std::unique_ptr<TestDatabase> m_seeded;
};

void TestSeed::initTestCase()
{
    // If creating the database or loading the seed fails here, QtTest skips every later slot, so
    // no check runs against a half-loaded sample.
    m_seeded = std::make_unique<TestDatabase>();
    QVERIFY2(m_seeded->isValid(), qPrintable(m_seeded->error()));
    const QString error = SeedData::load(db());
    QVERIFY2(error.isEmpty(), qPrintable(error));
}

void TestSeed::cleanupTestCase()
{
    // Destroys the shared database explicitly after the last slot, rather than leaving it for
    // destruction at program exit.
    m_seeded.reset();
}

void TestSeed::loadsUnderServerModes_data()
{
    QTest::addColumn<QString>("mode");

    // An empty mode means the session keeps whatever sql_mode the server starts it with.
    QTest::newRow("server default") << QString();
    // MySQL 8's default rejects the zero dates that products without stock movement keep.
    QTest::newRow("MySQL 8 default")
            << "ONLY_FULL_GROUP_BY,STRICT_TRANS_TABLES,NO_ZERO_IN_DATE,NO_ZERO_DATE,"
               "ERROR_FOR_DIVISION_BY_ZERO,NO_ENGINE_SUBSTITUTION";
}

// Each row builds its own TestDatabase. The SET SESSION it may run then never reaches the shared
// database the other checks read.
void TestSeed::loadsUnderServerModes()
{
    QFETCH(QString, mode);
    TestDatabase tdb;
    QVERIFY2(tdb.isValid(), qPrintable(tdb.error()));
    if (!mode.isEmpty())
        QVERIFY(exec(tdb.db(), QStringLiteral("SET SESSION sql_mode = '%1'").arg(mode)));
    const QString modeQuery = QStringLiteral("SELECT @@SESSION.sql_mode");
    // The mode is read back after it is set, so the later comparison holds whether or not a mode
    // was forced.
    const QStringList modeBefore = column(tdb.db(), modeQuery);

    const QString error = SeedData::load(tdb.db());
    QVERIFY2(error.isEmpty(), qPrintable(error));
    // The load must leave the session's sql_mode as it found it. Any relaxing it does for the zero
    // dates has to be undone before it returns.
    QCOMPARE(column(tdb.db(), modeQuery), modeBefore);
    // Product 38 must keep its zero last-sale date, showing the load did not reject it or replace
    // it with a different date.
    QCOMPARE(column(tdb.db(),
                    QStringLiteral("SELECT CONCAT(`productcode`, ' ', CAST(`lastsale` AS CHAR)) "
                                   "FROM `product` WHERE `id` = 38")),
             QStringList {"5003 0000-00-00 00:00:00"});
    // The item count is the same 49 as in rowCounts, so the load is complete under this mode too.
    QCOMPARE(column(tdb.db(), QStringLiteral("SELECT COUNT(*) FROM `items`")), QStringList {"49"});
}

void TestSeed::rowCounts_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<int>("count");

    QTest::newRow("company") << "company" << 12;
    QTest::newRow("contact") << "contact" << 15;
    QTest::newRow("users") << "users" << 3;
    QTest::newRow("groups") << "groups" << 2;
    QTest::newRow("product") << "product" << 44;
    QTest::newRow("package") << "package" << 9;
    QTest::newRow("productview") << "productview" << 9;
    QTest::newRow("offer") << "offer" << 1;
    QTest::newRow("orders") << "orders" << 3;
    QTest::newRow("po") << "po" << 1;
    QTest::newRow("invoice") << "invoice" << 1;
    QTest::newRow("items") << "items" << 49;
    QTest::newRow("accounts") << "accounts" << 12;
    QTest::newRow("calendar") << "calendar" << 21;
    QTest::newRow("project") << "project" << 2;
    QTest::newRow("subproject") << "subproject" << 4;
    QTest::newRow("jobs") << "jobs" << 2;
    QTest::newRow("asset") << "asset" << 9;
    QTest::newRow("certificate") << "certificate" << 6;
    QTest::newRow("news") << "news" << 2;
    QTest::newRow("banner") << "banner" << 1;
    QTest::newRow("deviations") << "deviations" << 5;
}

void TestSeed::rowCounts()
{
    QFETCH(QString, table);
    QFETCH(int, count);
    // The table name is placed inside backticks in the SQL. Each row's name must therefore be a
    // plain table name. For example, "po" with 1 expects exactly {"1"}.
    QCOMPARE(column(db(), QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table)),
             QStringList {QString::number(count)});
}

// Each query counts the rows whose link leads nowhere (or to the wrong row).
void TestSeed::linksPointToExistingRows_data()
{
    QTest::addColumn<QString>("orphans");

    // For each document table, its head table and the column on items that points to it. Each pair
    // adds two rows below.
    const QList<std::pair<const char *, const char *>> documents = {
            {"offer", "offerid"}, {"orders", "orderid"}, {"po", "poid"}, {"invoice", "invoiceid"}};
    for (const auto &[table, link] : documents) {
        // A line carries its document's company as customer (on a purchase: the supplier).
        QTest::addRow("lines of %s", table)
                << QStringLiteral(
                           "SELECT COUNT(*) FROM `items` i LEFT JOIN `%1` h ON h.`id` = i.`%2` "
                           "WHERE i.`%2` > 0 AND (h.`id` IS NULL OR i.`customerid` <> "
                           "h.`companyid`)")
                           .arg(table, link);
        // A head must name an existing company, user and contact, and the contact must belong to
        // that same company.
        QTest::addRow("company and contact of %s", table)
                << QStringLiteral("SELECT COUNT(*) FROM `%1` h LEFT JOIN `company` c ON c.`id` = "
                                  "h.`companyid` "
                                  "LEFT JOIN `contact` k ON k.`id` = h.`external_contact` "
                                  "LEFT JOIN `users` u ON u.`id` = h.`userid` "
                                  "WHERE c.`id` IS NULL OR k.`id` IS NULL OR k.`companyid` <> "
                                  "h.`companyid` "
                                  "OR u.`id` IS NULL")
                           .arg(table);
    }
    // Every line must hang from at least one document or a project, or nothing would ever show it.
    QTest::newRow("lines without a document or project")
            << "SELECT COUNT(*) FROM `items` WHERE `offerid` = 0 AND `orderid` = 0 "
               "AND `poid` = 0 AND `invoiceid` = 0 AND `projectid` = 0";
    QTest::newRow("withdrawals' project parts")
            << "SELECT COUNT(*) FROM `items` i LEFT JOIN `subproject` s ON s.`id` = "
               "i.`subprojectid` WHERE i.`projectid` > 0 AND (s.`id` IS NULL OR s.`project` <> "
               "i.`projectid`)";
    QTest::newRow("registrations' project parts")
            << "SELECT COUNT(*) FROM `calendar` c LEFT JOIN `subproject` s ON s.`id` = "
               "c.`systemid` WHERE c.`projectid` > 0 AND (s.`id` IS NULL OR s.`project` <> "
               "c.`projectid`)";
    QTest::newRow("projects' company, contact and responsible user")
            << "SELECT COUNT(*) FROM `project` p LEFT JOIN `company` c ON c.`id` = "
               "p.`projectcompany` LEFT JOIN `contact` k ON k.`id` = p.`projectcontact` "
               "LEFT JOIN `users` u ON u.`id` = p.`internalcontact` "
               "WHERE c.`id` IS NULL OR k.`companyid` <> c.`id` OR u.`id` IS NULL";
    // The inner JOIN only counts invoice lines that also carry an order. Their order must then be
    // in the 'Faktura' state.
    QTest::newRow("invoice lines not from an invoiced order")
            << "SELECT COUNT(*) FROM `items` i JOIN `orders` o ON o.`id` = i.`orderid` "
               "WHERE i.`invoiceid` > 0 AND o.`status` <> 'Faktura'";
    // Lines are matched to products by product code. The null-safe <=> counts two NULL EANs as
    // equal, so lines without an EAN only fail if their product has one.
    QTest::newRow("line products")
            << "SELECT COUNT(*) FROM `items` i LEFT JOIN `product` p "
               "ON p.`productcode` = i.`productcode` WHERE p.`id` IS NULL "
               "OR NOT (i.`EAN` <=> p.`EAN`) OR i.`producttext` <> p.`producttext` "
               "OR i.`piece` <> p.`piece` OR i.`cost` <> p.`real_cost`";
    // Each package row needs an existing part product and an existing package product, and the
    // package product must have recalc_id 1.
    QTest::newRow("package parts")
            << "SELECT COUNT(*) FROM `package` k "
               "LEFT JOIN `product` part ON part.`productcode` = k.`productcode` "
               "LEFT JOIN `product` pk ON pk.`id` = k.`productid` "
               "WHERE part.`id` IS NULL OR pk.`id` IS NULL OR pk.`recalc_id` <> 1";
    QTest::newRow("order of the purchase order")
            << "SELECT COUNT(*) FROM `po` LEFT JOIN `orders` o ON o.`id` = `po`.`orderid` "
               "WHERE `po`.`orderid` > 0 AND o.`id` IS NULL";
    QTest::newRow("product vendors")
            << "SELECT COUNT(*) FROM `product` p LEFT JOIN `company` c ON c.`id` = p.`vendor` "
               "WHERE p.`vendor` IS NOT NULL AND (c.`id` IS NULL OR c.`vendor` <> 1)";
    QTest::newRow("contacts' companies")
            << "SELECT COUNT(*) FROM `contact` k LEFT JOIN `company` c ON c.`id` = k.`companyid` "
               "WHERE k.`companyid` <> 0 AND c.`id` IS NULL";
    QTest::newRow("companies' default contacts")
            << "SELECT COUNT(*) FROM `company` c "
               "LEFT JOIN `contact` k ON k.`id` = c.`defaultcontact` "
               "WHERE c.`defaultcontact` IS NOT NULL AND (k.`id` IS NULL OR k.`companyid` <> "
               "c.`id`)";
    QTest::newRow("companies' own contacts")
            << "SELECT COUNT(*) FROM `company` c LEFT JOIN `users` u ON u.`id` = c.`mycontact` "
               "WHERE c.`mycontact` IS NOT NULL AND u.`id` IS NULL";
    // Users are joined to groups on group_id, not on the groups table's id. The missing check
    // looks at g.id, which is only NULL when no group_id matched.
    QTest::newRow("users' groups and company") << "SELECT COUNT(*) FROM `users` u LEFT JOIN "
                                                  "`groups` g ON g.`group_id` = u.`defaultgroup` "
                                                  "LEFT JOIN `company` c ON c.`id` = u.`companyid` "
                                                  "WHERE g.`id` IS NULL OR c.`id` IS NULL";
}

void TestSeed::linksPointToExistingRows()
{
    QFETCH(QString, orphans);
    // Every query in the _data rows counts bad rows, so the only passing result is the single text
    // "0".
    QCOMPARE(column(db(), orphans), QStringList {"0"});
}

void TestSeed::eanCodesHaveValidCheckDigits()
{
    const QStringList codes = column(db(),
                                     QStringLiteral("SELECT `EAN` FROM `product` WHERE `EAN` <> '' "
                                                    "UNION ALL "
                                                    "SELECT `EAN` FROM `items` WHERE `EAN` <> ''"));
    // Requires at least 70 codes in all, so an empty or mostly blank EAN column cannot pass for
    // lack of codes to check.
    QVERIFY2(codes.size() >= 70, qPrintable(QString::number(codes.size())));
    QStringList invalid;
    for (const QString &code : codes) {
        if (!eanCheckDigitValid(code))
            invalid.append(code);
    }
    // Every invalid code is collected before failing, so a single run lists all of them, joined by
    // commas.
    QVERIFY2(invalid.isEmpty(), qPrintable(invalid.join(QLatin1String(", "))));
}

void TestSeed::documentTotalsFollowLines_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("link");
    // True where VAT is reckoned from the line's cost sum rather than its sale sum; only the
    // purchase order row uses it.
    QTest::addColumn<bool>("vatOnCost");
    // How many heads the table must hold, so a missing or extra head fails even when its sums add
    // up.
    QTest::addColumn<int>("documents");

    QTest::newRow("offer") << "offer"
                           << "offerid" << false << 1;
    QTest::newRow("orders") << "orders"
                            << "orderid" << false << 3;
    QTest::newRow("purchase order") << "po"
                                    << "poid" << true << 1;
    QTest::newRow("invoice") << "invoice"
                             << "invoiceid" << false << 1;
}

void TestSeed::documentTotalsFollowLines()
{
    QFETCH(QString, table);
    QFETCH(QString, link);
    QFETCH(bool, vatOnCost);
    QFETCH(int, documents);

    QSqlQuery heads(db());
    // Heads are read in id order, and each head's own lines are recomputed before its stored
    // figures are compared.
    QVERIFY2(heads.exec(QStringLiteral("SELECT `id`, `ordertotal`, `ordercost`, `orderVAT`, "
                                       "`profit`, `weight` FROM `%1` ORDER BY `id`")
                                .arg(table)),
             qPrintable(heads.lastError().text()));
    int seen = 0;
    while (heads.next()) {
        ++seen;
        const int id = heads.value(0).toInt();
        QSqlQuery lines(db());
        QVERIFY(lines.exec(QStringLiteral("SELECT `id`, `price`, `discount`, `itemcount`, "
                                          "`itemdelivered`, `itemremain`, `cost`, `sum`, "
                                          "`sumcost`, `VATcode`, `weight` FROM `items` "
                                          "WHERE `%1` = %2")
                                   .arg(link)
                                   .arg(id)));
        double total = 0, cost = 0, vat = 0, weight = 0;
        int count = 0;
        while (lines.next()) {
            ++count;
            // The place is kept in a QByteArray so its constData stays valid for each QVERIFY2
            // message below.
            const QByteArray where = QStringLiteral("%1 %2, line %3")
                                             .arg(table)
                                             .arg(id)
                                             .arg(lines.value(0).toInt())
                                             .toUtf8();
            const double price = lines.value(1).toDouble();
            const double itemCount = lines.value(3).toDouble();
            const double sum = lines.value(7).toDouble();
            const double sumCost = lines.value(8).toDouble();
            // The line sum must equal the discounted price times the count. For example, price
            // 200, discount 10 and count 3 give (200 - 20) * 3 = 540.
            QVERIFY2(std::abs(sum - (price - price / 100 * lines.value(2).toDouble()) * itemCount) <
                             1e-6,
                     where.constData());
            QVERIFY2(std::abs(sumCost - lines.value(6).toDouble() * itemCount) < 1e-6,
                     where.constData());
            // What remains on a line must be its count minus what has been delivered. For example,
            // 5 ordered and 2 delivered leave 3.
            QVERIFY2(std::abs(lines.value(5).toDouble() - (itemCount - lines.value(4).toDouble())) <
                             1e-9,
                     where.constData());
            total += sum;
            cost += sumCost;
            // VAT adds up line by line. For example, a sale line summing 540 with code 1 (15 %)
            // adds 81. On a purchase order the same line would use its cost sum instead.
            vat += (vatOnCost ? sumCost : sum) * vatPercent(lines.value(9).toInt()) / 100;
            weight += lines.value(10).toDouble() * itemCount;
        }
        const QByteArray where = QStringLiteral("%1 %2").arg(table).arg(id).toUtf8();
        // A head without lines fails, even though its zero totals would otherwise match.
        QVERIFY2(count > 0, where.constData());
        // The head's stored totals may differ from the recomputed ones by at most half an øre,
        // since they are stored rounded to two decimals.
        QVERIFY2(std::abs(heads.value(1).toDouble() - total) < kHalfOre, where.constData());
        QVERIFY2(std::abs(heads.value(2).toDouble() - cost) < kHalfOre, where.constData());
        QVERIFY2(std::abs(heads.value(3).toDouble() - vat) < kHalfOre, where.constData());
        // The stored profit is checked against the recomputed total minus the recomputed cost, not
        // against the stored figures.
        QVERIFY2(std::abs(heads.value(4).toDouble() - (total - cost)) < kHalfOre,
                 where.constData());
        // Weight is held to half a thousandth, a looser rounding than the money figures get.
        QVERIFY2(std::abs(heads.value(5).toDouble() - weight) < 0.0005 + 1e-9, where.constData());
    }
    // Compared after the loop, so heads are counted only once every one of them has passed.
    QCOMPARE(seen, documents);
}

void TestSeed::documentStatesAreKnown_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("states");

    QTest::newRow("offer") << "offer"
                           << QStringList {"Ikke utsendt", "Utsendt", "Tilsagn", "Avslått"};
    QTest::newRow("orders") << "orders" << QStringList {"Ikke startet",
                                                        "Pågående",
                                                        "Utsatt",
                                                        "Venter på andre",
                                                        "Venter på kontroll",
                                                        "Ferdig",
                                                        "Kontant",
                                                        "Balanse",
                                                        "Faktura",
                                                        "Kreditordre"};
    QTest::newRow("purchase order")
            << "po" << QStringList {"Ikke bestilt",   "Prisforespørsel", "Bestilt",
                                    "Ordrebekreftet", "Delvis mottatt",  "Alt mottatt",
                                    "Faktura inn",    "Betalt",          "Kansellert"};
    QTest::newRow("invoice") << "invoice" << QStringList {"Ikke fakturert", "Fakturert", "Betalt",
                                                          "Forfalt",        "Purring",   "Feil",
                                                          "Kreditnota",     "Kreditert"};
}

// States are compared as exact texts, so a slip in one would match no state at all.
void TestSeed::documentStatesAreKnown()
{
    QFETCH(QString, table);
    QFETCH(QStringList, states);
    const QStringList stored =
            column(db(), QStringLiteral("SELECT `status` FROM `%1` ORDER BY `id`").arg(table));
    // An empty table fails here, since otherwise the loop below would check nothing.
    QVERIFY(!stored.isEmpty());
    // Each stored status must be one of the row's texts, but not every listed text has to occur.
    for (const QString &state : stored)
        QVERIFY2(states.contains(state), qPrintable(state));
}

// Real cost from the purchase price, the price from the mark-up rounded up to whole kroner
// (locked prices excepted), and a package's cost from its parts.
// "I ordre" of every product is what the open orders' lines have not taken from stock yet, as
// the program counts it: the set-up's count after loading the sample changes nothing.
void TestSeed::onOrderFollowsOpenLines()
{
    // Left-joins every product to the per-product quantity the shared SQL gives for open orders. A
    // product that query leaves out must then have insale 0.
    QCOMPARE(column(db(),
                    QStringLiteral("SELECT p.productcode FROM product p LEFT JOIN (") +
                            UndeliveredOnOpenOrdersSql(QString()) +
                            QStringLiteral(") s ON s.productcode=p.productcode WHERE NOT "
                                           "(p.insale <=> IFNULL(s.quantity,0))")),
             QStringList());
    // Pins two known figures, so the check above cannot pass just because both sides come out
    // zero.
    QCOMPARE(column(db(),
                    QStringLiteral("SELECT CONCAT(productcode, '=', insale) FROM product WHERE "
                                   "productcode IN ('9001', '9003') ORDER BY productcode")),
             (QStringList {QStringLiteral("9001=69"), QStringLiteral("9003=1")}));
}

void TestSeed::deliveredLinesCarryWhatTheyMoved_data()
{
    QTest::addColumn<QString>("lines");
    // Used as SQL. For offers it is the literal 0, so an offer line's volume must be 0 or NULL.
    QTest::addColumn<QString>("moved"); // what a line of them has taken from or put into stock
    QTest::addColumn<int>("delivered"); // how many of them are delivered at least in part
    QTest::newRow("orders") << "orderid>0"
                            << "itemdelivered" << 17;
    QTest::newRow("purchase orders") << "poid>0"
                                     << "itemdelivered" << 0;
    QTest::newRow("project withdrawals") << "projectid>0"
                                         << "itemdelivered" << 3;
    // Offer lines take nothing from stock, so none of them may be delivered at all.
    QTest::newRow("offers") << "offerid>0"
                            << "0" << 0;
}

// A line's volume is what it has moved, as the program's own delivery records it: opening and
// closing a document of the sample moves no stock that its lines say is moved already.
void TestSeed::deliveredLinesCarryWhatTheyMoved()
{
    QFETCH(QString, lines);
    QFETCH(QString, moved);
    QFETCH(int, delivered);
    // Failing lines come back as "id: delivered/volume", so a mismatch shows the figures of each
    // bad line in id order. A NULL volume counts as 0 in the comparison.
    QCOMPARE(column(db(),
                    QStringLiteral("SELECT CONCAT(id, ': ', itemdelivered, '/', IFNULL(volume, "
                                   "'NULL')) FROM items WHERE %1 AND NOT (IFNULL(volume,0) <=> %2) "
                                   "ORDER BY id")
                            .arg(lines, moved)),
             QStringList());
    // The number of partly or fully delivered lines is pinned as well, so the check above cannot
    // pass on lines that were never delivered.
    QCOMPARE(column(db(),
                    QStringLiteral("SELECT COUNT(*) FROM items WHERE %1 AND itemdelivered<>0")
                            .arg(lines)),
             QStringList {QString::number(delivered)});
}

void TestSeed::productCostsFollowPriceRules()
{
    QSqlQuery q(db());
    QVERIFY(q.exec(QStringLiteral("SELECT `productcode`, `cost`, `discount`, `freight`, "
                                  "`direct_cost`, `real_cost`, `addsum`, `addpercent`, `price`, "
                                  "`usertag` FROM `product`")));
    int checked = 0;
    while (q.next()) {
        const QByteArray code = q.value(0).toString().toUtf8();
        const double cost = q.value(1).toDouble();
        const double realCost = q.value(5).toDouble();
        // The real cost is the purchase cost less its discount percent, plus freight and direct
        // cost. For example, cost 100, discount 10, freight 5 and direct 2 give 97.
        QVERIFY2(std::abs(realCost -
                          (cost - cost / 100 * q.value(2).toDouble() + q.value(3).toDouble() +
                           q.value(4).toDouble())) < 1e-6,
                 code.constData());
        // Rows with usertag 1 keep their cost check above but skip the price rule and are left out
        // of the count.
        if (q.value(9).toInt() == 1)
            continue;
        const double addSum = q.value(6).toDouble();
        const double addPercent = q.value(7).toDouble();
        // With no mark-up at all, the price must follow the purchase cost rather than the real
        // cost.
        const double computed = addSum == 0 && addPercent == 0
                ? cost
                : realCost + addSum + realCost / 100 * addPercent;
        const double price = q.value(8).toDouble();
        // The price must be the computed price rounded up to whole kroner. For example, real cost
        // 81 with 25 % gives 101.25, so the price must be 102, while exactly 100.00 allows 100.
        QVERIFY2(price == std::floor(price) && price >= computed - 1e-9 && price - computed < 1,
                 code.constData());
        ++checked;
    }
    // More than 30 products must reach the price rule, so skipping most of them through usertag
    // cannot go unnoticed.
    QVERIFY(checked > 30);

    // Each package row must carry its part's real cost, and a row sum equal to that cost times its
    // count.
    QCOMPARE(column(db(),
                    QStringLiteral("SELECT COUNT(*) FROM `package` k JOIN `product` part "
                                   "ON part.`productcode` = k.`productcode` "
                                   "WHERE ABS(k.`cost` - part.`real_cost`) > 1e-6 "
                                   "OR ABS(k.`sumcost` - k.`cost` * k.`itemcount`) > 1e-6")),
             QStringList {"0"});
    // A recalculated package product's cost must be the sum of its rows' sums. A product with no
    // rows gives a NULL sum and is not counted by this query.
    QCOMPARE(column(db(),
                    QStringLiteral("SELECT COUNT(*) FROM `product` p WHERE p.`recalc_id` = 1 "
                                   "AND ABS(p.`cost` - (SELECT SUM(k.`sumcost`) FROM `package` k "
                                   "WHERE k.`productid` = p.`id`)) > 1e-6")),
             QStringList {"0"});
}

// Entries as the access rights window writes them: area, "=", letters, ";", CR LF, areas in
// their fixed order. The administrator holds every letter on every table area.
void TestSeed::rightsTextsAreWellFormed()
{
    // One entry is a lowercase area, "=", at least one of the right letters, and a closing ";".
    static const QRegularExpression entry(QStringLiteral("^([a-z]+)=([RWDIAFO]+);$"));
    QSqlQuery q(db());
    QVERIFY(q.exec(QStringLiteral("SELECT `id`, `parameter` FROM `users` ORDER BY `id`")));
    int users = 0;
    while (q.next()) {
        ++users;
        const int id = q.value(0).toInt();
        // The stored text is read as raw bytes and decoded as UTF-8 before it is split.
        const QString text = QString::fromUtf8(q.value(1).toByteArray());
        QVERIFY2(text.endsWith(QLatin1String("\r\n")), qPrintable(QString::number(id)));
        // The final CR LF is cut off first, so splitting does not yield an empty last entry that
        // would fail the pattern.
        const QStringList entries = text.chopped(2).split(QStringLiteral("\r\n"));
        int lastPosition = -1;
        QStringList areas;
        QString letters;
        for (const QString &e : entries) {
            const QRegularExpressionMatch m = entry.match(e);
            QVERIFY2(m.hasMatch(), qPrintable(e));
            // An unknown area gives -1 and fails the order check. Since positions must strictly
            // rise, a repeated area fails as well.
            const int position = kRightsOrder.indexOf(m.captured(1));
            QVERIFY2(position > lastPosition, qPrintable(e));
            lastPosition = position;
            areas.append(m.captured(1));
            // Letters from the table areas are joined in order, so the administrator's whole
            // rights can be compared as one string below.
            if (position < kTableAreaCount)
                letters += m.captured(2);
            else
                QCOMPARE(e, QStringLiteral("file=O;"));
        }
        if (id == 1) {
            // User 1 must list exactly the 26 table areas followed by "file".
            QCOMPARE(areas, kRightsOrder.mid(0, kTableAreaCount) + QStringList {"file"});
            // User 1 must hold "RWDIAF" on each of the 26 table areas, in that order.
            QCOMPARE(letters, QStringLiteral("RWDIAF").repeated(kTableAreaCount));
        } else {
            // Any other user must lack the letter A everywhere and cover fewer areas than the
            // administrator.
            QVERIFY2(!letters.contains(QLatin1Char('A')), qPrintable(text));
            QVERIFY(areas.size() < kTableAreaCount);
        }
    }
    // Exactly the three seeded users must have been checked.
    QCOMPARE(users, 3);
}

// Builds a main() that runs TestSeed under a core application, with no GUI.
QTEST_GUILESS_MAIN(TestSeed)
#include "tst_seed.moc" // Every postal code of the seed's companies, contacts and users is in the sample's postal
// file with its place, so a postal code typed on the sample gives its place.
void TestSeed::placesAreInThePostalFile()
{
    // The postal file is found through the BV_TEST_DATA environment variable, the same directory
    // settingsAreTheBusinesss reads seed.ini from.
    QFile file(qEnvironmentVariable("BV_TEST_DATA") + QStringLiteral("/postnummer.txt"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The file is decoded as Windows-1252 and split on CR LF, one postal code per line, with its
    // place after a tab.
    QStringDecoder cp1252("windows-1252");
    const QString text = cp1252(file.readAll());
    QHash<QString, QString> places;
    // Empty lines are skipped. If a postal code appears twice, the later line's place overwrites
    // the earlier one.
    for (const QString &line : text.split(QStringLiteral("\r\n"), Qt::SkipEmptyParts))
        places.insert(line.section(QLatin1Char('\t'), 0, 0), line.section(QLatin1Char('\t'), 1, 1));
    for (const char *table : {"company", "contact", "users"}) {
        const QStringList codes =
                column(db(),
                       QStringLiteral("SELECT CONCAT(postalcode, '|', city) FROM `%1` WHERE "
                                      "postalcode IS NOT NULL AND postalcode<>''")
                               .arg(QString::fromLatin1(table)));
        // Each of the three tables must hold at least one postal code, so none can pass by having
        // none to check.
        QVERIFY(!codes.isEmpty());
        // The file's place must equal the row's city in capital letters.
        for (const QString &c : codes)
            QVERIFY2(places.value(c.section(QLatin1Char('|'), 0, 0)) ==
                             c.section(QLatin1Char('|'), 1).toUpper(),
                     qPrintable(QString::fromLatin1(table) + QLatin1Char(' ') + c));
    }
}

// The sample's settings name the business of company 1: its name, organisation number (as a
// VAT-registered business writes it) and bank account.
void TestSeed::settingsAreTheBusinesss()
{
    IniFile ini;
    QVERIFY(ini.load(qEnvironmentVariable("BV_TEST_DATA") + QStringLiteral("/seed.ini")));
    // Reads a key from the STANDARD section of seed.ini.
    const auto setting = [&ini](const char *key) {
        return ini.value(QStringLiteral("STANDARD"), QString::fromUtf8(key));
    };
    // CONCAT_WS puts the seven fields of company 1 into one text joined by '|', which is split
    // again below in the same order.
    const QStringList own = column(db(),
                                   QStringLiteral("SELECT CONCAT_WS('|', companyname, "
                                                  "orgnumber, bankaccount, streetaddress, "
                                                  "postaladdress, postalcode, city) FROM "
                                                  "company WHERE id=1"));
    QCOMPARE(own.size(), 1);
    const QStringList v = own.first().split(QLatin1Char('|'));
    QCOMPARE(setting("Firma_Navn"), v.at(0));
    // Spaces are removed from the setting before the comparison. For example, "123 456 789 MVA"
    // becomes "123456789MVA", and that must equal the stored number followed by "MVA".
    QCOMPARE(setting("Firma_OrgNr").remove(QLatin1Char(' ')), v.at(1) + QStringLiteral("MVA"));
    QCOMPARE(setting("Firma_KontoNr"), v.at(2));
    QCOMPARE(setting("Firma_GateAdresse"), v.at(3));
    QCOMPARE(setting("Firma_PostAdresse"), v.at(4));
    QCOMPARE(setting("Firma_PostNr"), v.at(5));
    QCOMPARE(setting("Firma_PostSted"), v.at(6));
    // These settings are only required to be non-empty; their contents are not compared with the
    // database.
    for (const char *key : {"Firma_Telefon", "Firma_Epost", "FakturaDager", "FakturaTekst1",
                            "FakturaTekst2", "PurreTekst1", "PurreTekst2", "PurreGebyr"})
        QVERIFY2(!setting(key).isEmpty(), key);
    // Bookings and payments go between accounts that the chart holds.
    for (const char *key : {"PosteringKontoFaktura", "PosteringKontoFordring", "PosteringKontoBank",
                            "PosteringKontoMVA", "PosteringKontoInnkjøp", "PosteringKontoKasse"})
        QCOMPARE(column(db(),
                        QStringLiteral("SELECT COUNT(*) FROM accounts WHERE account=%1")
                                .arg(setting(key).toInt())),
                 QStringList {QStringLiteral("1")});
}
