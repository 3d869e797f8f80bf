/*
 * Tests the data module on a seeded database with no windows. It covers defaults of new rows,
 * document numbering and its server lock, delete questions, refreshes of look-up lists,
 * state-change signals, table opening by rights, SQL statements and scripts, log-on steps and
 * their index hints, and storing settings files in the database. Each test gets a fresh
 * DataModuleFixture in init and drops it in cleanup. Results are checked three ways: through the
 * datasets' own fields, through direct SQL via f->scalar and firstColumn, and through the
 * fixture's recorded prompt questions, messages and log lines. Some tests open extra connections
 * and build further TDatabaseModule objects on them to act as other workstations.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/TransactionScope.h"

#include <QSignalSpy>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

// The data module on the seed business: defaults of new rows, numbering, delete questions,
// refreshes, state-change routing, table access, SQL statements and scripts.
class TestDataModule : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void createdOnAConnection();
    void newRowDefaults_data();
    void newRowDefaults();
    void departmentFollowsTheListBoxes();
    void numbering_data();
    void numbering();
    void numberTakenMeanwhileIsTakenAgain();
    void busyNumberLockStopsTheSave();
    void numberLockIsPerDatabaseAndTable();
    void calendarHoursWithTwoDecimals();
    void firstInvoiceGetsNumberOne();
    void firstOrderInEmptyUnfilteredTable();
    void nonNumericNewestNumberStopsTheInsert();
    void purchaseOrdersSortByNumberAfterInsert();
    void entriesNumberingKeepsTheFilter();
    void deleteQuestions_data();
    void deleteQuestions();
    void refreshCascade();
    void postThatChangesNothingReadsNothing();
    void lookupListReadOnceTheTransactionEnds();
    void userLookupNotRefreshedDuringLogon();
    void ssidStoredScrambled();
    void stateChangesReachTheCards();
    void projectRowDrivesTheParts();
    void projectSourceStateSetsProjectIds();
    void documentNoteCaption();
    void tableOpenByRights_data();
    void tableOpenByRights();
    void tableOpenWritableReopenedReadOnly();
    void tableOpenFailure();
    void stockLocationTableCountsAsProduct();
    void productTableNameMustBeATable_data();
    void productTableNameMustBeATable();
    void executeSqlLogging();
    void runSqlScript();
    void logonSteps();
    void logonCompaniesReadAlongTheNameIndex();
    void logonProductsWalkTheCodeIndex_data();
    void logonProductsWalkTheCodeIndex();
    void documentBlobMode();
    void upDateIniFiles();

private:
    Dataset *open(Dataset *ds);
    // Opened as the log-on's own step opens it (its preparation first).
    bool openAsAtLogon(Dataset *ds);
    // The first column of a plain statement's rows; one field of every row of a dataset.
    QStringList firstColumn(const QString &sql) const;
    static QStringList allValues(Dataset *ds, const char *field);
    qint64 statements(const char *counter) const;
    // Owns the seeded database and the module for one test.
    std::unique_ptr<DataModuleFixture> f;
    // The fixture's module. It is cleared before f is reset so it never points into a dropped
    // fixture.
    TDatabaseModule *m = nullptr;
};

void TestDataModule::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
}

void TestDataModule::cleanup()
{
    m = nullptr;
    f.reset();
}

// Opens through TableOpen with both flags false. A failure only prints a warning, so callers check
// isActive or whatever they read next.
Dataset *TestDataModule::open(Dataset *ds)
{
    m->TableOpen(ds, false, false);
    if (!ds->isActive())
        qWarning("%s did not open", qPrintable(ds->objectName()));
    return ds;
}

void TestDataModule::createdOnAConnection()
{
    // The module the fixture made is the global DatabaseModule.
    QCOMPARE(DatabaseModule, m);
    // The orders table's default filter leaves out four statuses. CAST AS BINARY compares the
    // bytes, so case and accents must match exactly.
    QCOMPARE(
            m->OrderTable->filterSql(),
            QStringLiteral("CAST(status AS BINARY)<>'Ferdig' AND CAST(status AS BINARY)<>'Faktura' "
                           "AND CAST(status AS BINARY)<>'Balanse' AND "
                           "CAST(status AS BINARY)<>'Kontant'"));
    QCOMPARE(m->OrderTable->orderFields(), QStringLiteral("id"));
    QCOMPARE(m->ProductTable->filterSql(), QStringLiteral("web=1 OR sale=1 OR rwx_all=5"));
    QCOMPARE(m->CalendarTable->filterSql(), QStringLiteral("status<20"));
    QCOMPARE(m->ItemsQuery->sql(), QStringLiteral("select * from items where id=1"));
    // Creating the module opens nothing. The look-up queries are opened before the table, and the
    // name fields are then read from them.
    QVERIFY(!m->OrderTable->isActive());
    // Opened on the seed, the look-ups of an order show the names.
    m->OrderQS->open();
    m->CompanyQS->open();
    m->ContactQS->open();
    m->UserQS->open();
    open(m->OrderTable);
    QVERIFY(m->OrderTable->locate(QStringLiteral("id"), 1));
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("companyname")).asString(),
             QStringLiteral("Fjellheim Bygg AS"));
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("contact_int")).asString(),
             QStringLiteral("Ingrid Løvås"));
}

void TestDataModule::newRowDefaults_data()
{
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QVariantMap>("expected");
    const QString today = DateText(QDate::currentDate());
    // The owner fields most tables get on a new row. with() adds them to each row's own defaults.
    const QVariantMap owner {{"usergroup", "147"}, {"user", "1"}, {"rwx_all", "0"}};
    // A key that appears in both maps ends up with the owner value, because insert overwrites.
    auto with = [&owner](QVariantMap more) {
        for (auto it = owner.begin(); it != owner.end(); ++it)
            more.insert(it.key(), it.value());
        return more;
    };
    QTest::newRow("company") << "CompanyTable" << with({{"country", "578"}});
    QTest::newRow("contact") << "ContactQuery" << with({{"companyid", "5"}});
    QTest::newRow("users") << "UserTable" << with({{"activ", "1"}, {"defaultgroup", "100"}});
    QTest::newRow("groups") << "GroupTable" << owner;
    QTest::newRow("project") << "ProjectTable"
                             << with({{"startdate", today},
                                      {"enddate", DateText(QDate::currentDate().addDays(90))},
                                      {"projectstatus", "10"},
                                      {"internalcontact", "1"},
                                      {"department", "Administrasjon"}});
    QTest::newRow("productview") << "ProductGroupTable" << with({{"user_favorite", "0"}});
    // Package rows get no owner fields. Their productid comes from CurrentPackageId, 44.
    QTest::newRow("package") << "PackageTable" << QVariantMap {{"productid", "44"}, {"user", ""}};
    QTest::newRow("news") << "NewsTable"
                          << with({{"newsdate", today},
                                   {"author", "1"},
                                   {"status", "1"},
                                   {"countrycode", "578"}});
    QTest::newRow("banner") << "BannerTable" << with({{"countrycode", "578"}});
    QTest::newRow("asset") << "AssetTable" << with({{"status", "2"}});
    // projectid 7 comes from CurrentProjectId, which newRowDefaults sets.
    QTest::newRow("accounts") << "AccountTable" << with({{"bankaccount", "0"}, {"projectid", "7"}});
    QTest::newRow("document") << "DocumentQuery"
                              << with({{"document_created", today},
                                       {"dataincluded", "0"},
                                       {"object_tag", "0"},
                                       {"projectid", ""},
                                       {"countrycode", "578"}});
    QTest::newRow("jobs") << "JobQuery"
                          << with({{"allday", "0"}, {"outdoor", "0"}, {"userid", "1"}});
    // 5130 is one above the seed's newest order number, 5129.
    QTest::newRow("orders") << "OrderTable"
                            << with({{"orderdate", today},
                                     {"userid", "1"},
                                     {"status", "Ikke startet"},
                                     {"ordernumber", "5130"},
                                     {"department", "Administrasjon"},
                                     {"vatcode", "0"},
                                     {"external_contact", "0"},
                                     {"object_tag", "0"}});
    QTest::newRow("offer") << "OfferTable"
                           << with({{"orderdate", today},
                                    {"status", "Ikke utsendt"},
                                    {"ordernumber", "3042"},
                                    {"department", "Administrasjon"},
                                    {"vatcode", "0"},
                                    {"external_contact", "0"}});
    // The delivery address is the business's name and address settings, joined line by line with
    // CR LF.
    QTest::newRow("po") << "POTable"
                        << with({{"orderdate", today},
                                 {"status", "Ikke bestilt"},
                                 {"ordernumber", "7013"},
                                 {"deliveryaddress",
                                  "Fjordlys Elektro AS\r\nPostboks 37 Kokstad\r\n"
                                  "Kokstadflaten 21\r\n5863 BERGEN"},
                                 {"vatcode", "0"}});
    // The payment term comes from the FakturaDager setting. The payment date is today plus those
    // 14 days.
    QTest::newRow("invoice") << "InvoiceTable"
                             << with({{"orderdate", today},
                                      {"status", "Ikke fakturert"},
                                      {"ordernumber", "10419"},
                                      {"payment", "14 dager"},
                                      {"deliverydate", today},
                                      {"paymentdate", DateText(QDate::currentDate().addDays(14))},
                                      {"currency", "NOK"},
                                      {"department", "Administrasjon"},
                                      {"object_tag", "0"}});
    QTest::newRow("deviations") << "DeviationTable"
                                << QVariantMap {{"userid", "1"},
                                                {"status", "1"},
                                                {"deviationdate", today},
                                                {"user", ""}};
    QTest::newRow("certificate") << "CertificateTable"
                                 << QVariantMap {{"usertag", "0"}, {"user", ""}};
    QTest::newRow("km has none") << "KmTable" << QVariantMap {{"user", ""}, {"km_sum", ""}};
    // value 100, web 0 and sale 0 are fixed defaults. The unit, group, percent and vendor come
    // from the NewProduct globals.
    QTest::newRow("product") << "ProductTable"
                             << with({{"value", "100"},
                                      {"web", "0"},
                                      {"sale", "0"},
                                      {"lastpriceupdate", today},
                                      {"piece", "STK"},
                                      {"productgroup", "LYS"},
                                      {"addpercent", "35"},
                                      {"vendor", "3"},
                                      {"instock", "0"},
                                      {"recalc_id", "0"}});
    // VATcode 4 comes from DefaultVatCode, and orderid 2 comes from CurrentOrderId.
    QTest::newRow("item line") << "ItemsQuery"
                               << with({{"VATcode", "4"},
                                        {"itemremain", "0"},
                                        {"itemdelivered", "0"},
                                        {"usertag", "0"},
                                        {"mark", ""},
                                        {"orderid", "2"},
                                        {"poid", "0"},
                                        {"offerid", "0"},
                                        {"invoiceid", "0"},
                                        {"projectid", "7"},
                                        {"subprojectid", "0"},
                                        {"assetid", "0"}});
    QTest::newRow("entry") << "EntriesTable"
                           << with({{"entrydate", today}, {"vatcode", "0"}, {"entryno", "1"}});
    // The working-hour settings 07:30 and 15:30 become today's start and end times.
    QTest::newRow("calendar") << "CalendarTable"
                              << with({{"created", today},
                                       {"user_created", "1"},
                                       {"userid", "1"},
                                       {"allday", "0"},
                                       {"status", "0"},
                                       {"event_type", "0"},
                                       {"timetype", "0"},
                                       {"read_order", "0"},
                                       {"time_from", QString(today + " 07:30:00")},
                                       {"time_to", QString(today + " 15:30:00")}});
}

void TestDataModule::newRowDefaults()
{
    QFETCH(QString, dataset);
    QFETCH(QVariantMap, expected);
    // The globals and settings that the defaults read. Each value matches something in the data
    // rows. For example, CurrentCompanyId 5 is the contact's companyid.
    CurrentCompanyId = 5;
    CurrentPackageId = 44;
    CurrentProjectId = 7;
    CurrentOrderId = 2;
    DefaultVatCode = 4;
    NewProductUnit = QStringLiteral("STK");
    NewProductGroup = QStringLiteral("LYS");
    NewProductAddPercent = 35;
    NewProductVendor = 3;
    RegWriteString(QStringLiteral("Firma_Navn"), QStringLiteral("Fjordlys Elektro AS"));
    RegWriteString(QStringLiteral("Firma_PostAdresse"), QStringLiteral("Postboks 37 Kokstad"));
    RegWriteString(QStringLiteral("Firma_GateAdresse"), QStringLiteral("Kokstadflaten 21"));
    RegWriteString(QStringLiteral("Firma_PostNr"), QStringLiteral("5863"));
    RegWriteString(QStringLiteral("Firma_PostSted"), QStringLiteral("BERGEN"));
    RegWriteString(QStringLiteral("FakturaDager"), QStringLiteral("14 dager"));
    RegWriteString(QStringLiteral("Arbeid_ArbeidstidStart"), QStringLiteral("07:30"));
    RegWriteString(QStringLiteral("Arbeid_ArbeidstidSlutt"), QStringLiteral("15:30"));

    // The dataset is found by its object name, which is why the data rows name members as text.
    auto *ds = m->findChild<Dataset *>(dataset);
    QVERIFY(ds);
    // Tables open through TableOpen, queries through their own open.
    if (ds->kind() == Dataset::Kind::Table)
        open(ds);
    else
        QVERIFY(ds->open());
    QVERIFY(ds->append());
    for (auto it = expected.begin(); it != expected.end(); ++it)
        QCOMPARE(ds->fieldByName(it.key()).asString(), it.value().toString());
    // cancel drops the unsaved row, so none of the defaults is written.
    ds->cancel();
}

void TestDataModule::departmentFollowsTheListBoxes()
{
    // With no list-box filter set, a new purchase order takes the department Administrasjon.
    open(m->POTable);
    QVERIFY(m->POTable->append());
    QCOMPARE(m->POTable->fieldByName(QStringLiteral("department")).asString(),
             QStringLiteral("Administrasjon"));
    m->POTable->cancel();
    // Once set, the two filters are used separately: a purchase order takes PODepartmentFilter and
    // an order takes OrderDepartmentFilter.
    PODepartmentFilter = QStringLiteral("Montasje");
    OrderDepartmentFilter = QStringLiteral("Salg");
    QVERIFY(m->POTable->append());
    QCOMPARE(m->POTable->fieldByName(QStringLiteral("department")).asString(),
             QStringLiteral("Montasje"));
    m->POTable->cancel();
    open(m->OrderTable);
    QVERIFY(m->OrderTable->append());
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("department")).asString(),
             QStringLiteral("Salg"));
    m->OrderTable->cancel();
}

void TestDataModule::numbering_data()
{
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("shown");
    // The newest row (highest id) gives it: order 3 has 5129.
    QTest::newRow("order") << "OrderTable"
                           << "orders"
                           << "5130";
    QTest::newRow("offer") << "OfferTable"
                           << "offer"
                           << "3042";
    QTest::newRow("po") << "POTable"
                        << "po"
                        << "7013";
    QTest::newRow("invoice") << "InvoiceTable"
                             << "invoice"
                             << "10419";
}

void TestDataModule::numbering()
{
    QFETCH(QString, dataset);
    QFETCH(QString, table);
    QFETCH(QString, shown);
    auto *ds = m->findChild<Dataset *>(dataset);
    open(ds);
    // The sample's numbers rise with their ids: a new document goes above every one of them.
    const int highest =
            f->scalar(QStringLiteral("SELECT MAX(CAST(ordernumber AS UNSIGNED)) FROM `%1`")
                              .arg(table))
                    .toInt();
    QVERIFY(shown.toInt() > highest);
    QVERIFY(ds->append());
    QCOMPARE(ds->fieldByName(QStringLiteral("ordernumber")).asString(), shown);
    // The post must write the shown number unchanged. It is read back as the newest row's number.
    QVERIFY(ds->post());
    QCOMPARE(f->scalar(QStringLiteral("SELECT ordernumber FROM `%1` ORDER BY id DESC LIMIT 1")
                               .arg(table))
                     .toString(),
             shown);
    // The next one continues from it.
    QVERIFY(ds->append());
    // The append right after the post shows one more. For orders that is 5131.
    QCOMPARE(ds->fieldByName(QStringLiteral("ordernumber")).asInteger(), shown.toInt() + 1);
    ds->cancel();
    // The lock is let go after the row was written.
    QCOMPARE(f->scalar(QStringLiteral("SELECT IS_FREE_LOCK('bv-nr:%1:%2')")
                               .arg(f->database().name(), table))
                     .toInt(),
             1);
}

void TestDataModule::numberTakenMeanwhileIsTakenAgain()
{
    // Two workstations show the same number on their new orders; the second to save gets the
    // next free one after the newest. An older order holds a number typed above the newest.
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET ordernumber='5132' WHERE id=1")));
    // A second connection and module act as another workstation. The global DatabaseModule stays
    // the fixture's module.
    QSqlDatabase other = f->database().openExtraConnection(QStringLiteral("second"));
    QVERIFY(other.isOpen());
    TDatabaseModule second(other);
    QCOMPARE(DatabaseModule, m);
    open(m->OrderTable);
    second.TableOpen(second.OrderTable, false, false);
    // Both appends show 5130 because neither has saved yet. The third module appends on its own
    // connection as well.
    QVERIFY(m->OrderTable->append());
    QVERIFY(second.OrderTable->append());
    QCOMPARE(second.OrderTable->fieldByName(QStringLiteral("ordernumber")).asString(),
             QStringLiteral("5130"));
    TDatabaseModule third(f->database().openExtraConnection(QStringLiteral("third")));
    third.TableOpen(third.OrderTable, false, false);
    QVERIFY(third.OrderTable->append());

    // The posts run in turn. The first keeps 5130. The second finds 5130 taken and gets 5131. The
    // third would get 5132, but order 1 was given that number by hand, so it gets 5133.
    QVERIFY(m->OrderTable->post());
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("ordernumber")).asString(),
             QStringLiteral("5130"));
    QVERIFY(second.OrderTable->post());
    QCOMPARE(second.OrderTable->fieldByName(QStringLiteral("ordernumber")).asString(),
             QStringLiteral("5131"));
    // 5131 + 1 = 5132 belongs to order 1.
    QVERIFY(third.OrderTable->post());
    QCOMPARE(third.OrderTable->fieldByName(QStringLiteral("ordernumber")).asString(),
             QStringLiteral("5133"));
    // Row count minus distinct numbers. A result of 0 means no two orders share a number.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT ordernumber) FROM orders"))
                     .toInt(),
             0);
}

void TestDataModule::busyNumberLockStopsTheSave()
{
    // Another workstation is between checking its number and writing its row.
    QSqlDatabase other = f->database().openExtraConnection(QStringLiteral("busy"));
    // The other connection holds the orders lock. The timeout of 0 seconds makes the post give up
    // at once instead of waiting.
    NumberLock held(other, QStringLiteral("orders"), 0);
    QVERIFY(held.isHeld());
    NumberLockTimeoutSeconds = 0;
    open(m->OrderTable);
    QVERIFY(m->OrderTable->append());
    QVERIFY(!m->OrderTable->post());
    // Restored before the checks. A failing QCOMPARE returns early, and the short timeout would
    // otherwise stay for later tests in this process.
    NumberLockTimeoutSeconds = 15;
    // The failed post leaves the row in insert state, so the user can save again.
    QCOMPARE(m->OrderTable->state(), Dataset::State::Insert);
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Kan ikke tildele nummer nå, databasen er opptatt. Prøv å "
                                         "lagre igjen.")});
    // Once the other side releases the lock, the same row posts and keeps 5130.
    held.release();
    QVERIFY(m->OrderTable->post());
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("ordernumber")).asString(),
             QStringLiteral("5130"));
}

void TestDataModule::numberLockIsPerDatabaseAndTable()
{
    QSqlDatabase other = f->database().openExtraConnection(QStringLiteral("other"));
    // Held on the fixture connection. The same name from another connection is refused, while
    // another table's name is free there.
    NumberLock orders(f->db(), QStringLiteral("orders"), 0);
    QVERIFY(orders.isHeld());
    QVERIFY(!NumberLock(other, QStringLiteral("orders"), 0).isHeld());
    QVERIFY(NumberLock(other, QStringLiteral("invoice"), 0).isHeld());
    QCOMPARE(NumberLock::lockName(f->db(), QStringLiteral("orders")),
             QStringLiteral("bv-nr:") + f->database().name() + QStringLiteral(":orders"));
    orders.release();
    // After release, the other connection can take the orders lock.
    QVERIFY(NumberLock(other, QStringLiteral("orders"), 0).isHeld());
}

void TestDataModule::calendarHoursWithTwoDecimals()
{
    QVERIFY(f->exec(QStringLiteral("DELETE FROM calendar")));
    QVERIFY(f->exec(QStringLiteral("INSERT INTO calendar (id, user, status, hours) VALUES "
                                   "(1, 1, 0, 7.5)")));
    // Clears the filter and opens the table on the given module, then returns the hours field as
    // displayed.
    auto shown = [](TDatabaseModule &module) {
        module.CalendarTable->setFilterSql(QString());
        module.TableOpen(module.CalendarTable, false, false);
        return module.CalendarTable->fieldByName(QStringLiteral("hours")).displayText();
    };
    // By default 7.5 shows with one decimal.
    QCOMPARE(shown(*m), QStringLiteral("7.5"));
    RegWriteBool(QStringLiteral("Arbeid_ToDesimaler"), true);
    // The two-decimal setting takes effect in a module built after it is written, on its own
    // connection. That module shows 7.50.
    TDatabaseModule twoDecimals(f->database().openExtraConnection(QStringLiteral("two")));
    QCOMPARE(shown(twoDecimals), QStringLiteral("7.50"));
}

void TestDataModule::firstInvoiceGetsNumberOne()
{
    QVERIFY(f->exec(QStringLiteral("DELETE FROM invoice")));
    // With the table empty, numbering starts at 1. LastInvoiceNumber 77 plays no part.
    LastInvoiceNumber = 77;
    open(m->InvoiceTable);
    QVERIFY(m->InvoiceTable->append());
    QCOMPARE(m->InvoiceTable->fieldByName(QStringLiteral("ordernumber")).asString(),
             QStringLiteral("1"));
    m->InvoiceTable->cancel();
}

void TestDataModule::firstOrderInEmptyUnfilteredTable()
{
    // An empty orders table with no filter gives number 1, and the post records it in
    // LastOrderNumber.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM orders")));
    m->OrderTable->setFilterSql(QString());
    open(m->OrderTable);
    QVERIFY(m->OrderTable->append());
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("ordernumber")).asString(),
             QStringLiteral("1"));
    QVERIFY(m->OrderTable->post());
    QCOMPARE(LastOrderNumber, 1);
    // NoOrderNumbering skips reading the newest number; the shown number, still free, stays.
    NoOrderNumbering = true;
    LastOrderNumber = 40;
    // 41 is LastOrderNumber 40 plus one.
    QVERIFY(m->OrderTable->append());
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("ordernumber")).asString(),
             QStringLiteral("41"));
    QVERIFY(m->OrderTable->post());
    QCOMPARE(
            f->scalar(QStringLiteral("SELECT MAX(id) FROM orders WHERE ordernumber='41'")).toInt() >
                    0,
            true);
}

void TestDataModule::nonNumericNewestNumberStopsTheInsert()
{
    // The newest order by id now holds a number that cannot be read as an integer.
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET ordernumber='A-17' WHERE id=3")));
    open(m->OrderTable);
    const int rows = m->OrderTable->recordCount();
    // append throws ConvertError. The table stays browsing and no row is added.
    QVERIFY_THROWS_EXCEPTION(ConvertError, m->OrderTable->append());
    QCOMPARE(m->OrderTable->state(), Dataset::State::Browse);
    QCOMPARE(m->OrderTable->recordCount(), rows);
}

// An append on the purchase table switches its sort to ordernumber.
void TestDataModule::purchaseOrdersSortByNumberAfterInsert()
{
    open(m->POTable);
    QVERIFY(m->POTable->append());
    QCOMPARE(m->POTable->orderFields(), QStringLiteral("ordernumber"));
    m->POTable->cancel();
}

// The number comes from the whole table, while the entries list keeps the period it shows.
void TestDataModule::entriesNumberingKeepsTheFilter()
{
    QVERIFY(f->exec(
            QStringLiteral("INSERT INTO entries (id, entryno, entrydate, sum, vatcode) VALUES "
                           "(1, 7, '2026-11-02', 100, 0), (2, 3, '2026-12-02', 50, 0)")));
    // December only, so the entry numbered 7 is hidden. It still counts, and the new number is 8.
    const QString december = QStringLiteral("entrydate>='2026.12.01' AND entrydate<='2026.12.31'");
    m->EntriesTable->setFilterSql(december);
    open(m->EntriesTable);
    QCOMPARE(m->EntriesTable->recordCount(), 1);
    QVERIFY(m->EntriesTable->append());
    QCOMPARE(m->EntriesTable->filterSql(), december);
    // The filter is unchanged after the append, and the number is read from the whole table.
    QCOMPARE(m->EntriesTable->fieldByName(QStringLiteral("entryno")).asInteger(), 8);
    m->EntriesTable->fieldByName(QStringLiteral("entrydate")).setAsDate(QDate(2026, 11, 20));
    m->EntriesTable->fieldByName(QStringLiteral("sum")).setAsFloat(200);
    m->EntriesTable->fieldByName(QStringLiteral("vatcode")).setAsInteger(1);
    QVERIFY(m->EntriesTable->post());
    // On a sum of 200, vatcode 1 gives 30, which is 15%. The total including VAT is 230. Both are
    // computed by the post.
    QCOMPARE(m->EntriesTable->fieldByName(QStringLiteral("vatsum")).asFloat(), 30.0);
    QCOMPARE(m->EntriesTable->fieldByName(QStringLiteral("inclvat")).asFloat(), 230.0);
    QCOMPARE(m->EntriesTable->filterSql(), december);
    // The next entry takes the date of the last one saved.
    QVERIFY(m->EntriesTable->append());
    QCOMPARE(m->EntriesTable->fieldByName(QStringLiteral("entrydate")).asDate(),
             QDate(2026, 11, 20));
    // 9 follows the 8 that was just saved.
    QCOMPARE(m->EntriesTable->fieldByName(QStringLiteral("entryno")).asInteger(), 9);
    m->EntriesTable->cancel();
}

void TestDataModule::deleteQuestions_data()
{
    QTest::addColumn<QString>("dataset");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("prepare");
    QTest::addColumn<bool>("confirm"); // ConfirmItemDelete
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<bool>("deleted");
    // The question that most tables share.
    const QStringList shared {"Vil du slette denne posten?"};
    // answers are handed to the yes/no prompts in turn. The "order, default is no" row queues no
    // answer, and the test expects the row to stay.
    QTest::newRow("company, no") << "CompanyTable" << 12 << "" << true << QList<bool> {false}
                                 << shared << QStringList() << false;
    QTest::newRow("company, yes") << "CompanyTable" << 12 << "" << true << QList<bool> {true}
                                  << shared << QStringList() << true;
    QTest::newRow("company, no question when switched off")
            << "CompanyTable" << 12 << "" << false << QList<bool>() << QStringList()
            << QStringList() << true;
    QTest::newRow("order, default is no")
            << "OrderTable" << 1 << "" << true << QList<bool>() << shared << QStringList() << false;
    QTest::newRow("product") << "ProductTable" << 33 << "" << true << QList<bool> {true}
                             << QStringList {"Vil du slette dette produktet fra varelisten "
                                             "(product)?"}
                             << QStringList() << true;
    QTest::newRow("invoice not yet sent")
            << "InvoiceTable" << 1 << "" << true << QList<bool> {true}
            << QStringList {"Slette denne fakturaen?"} << QStringList() << true;
    // An invoice that has not been sent is asked about even with ConfirmItemDelete off. A no keeps
    // it.
    QTest::newRow("invoice not yet sent, asked even when switched off")
            << "InvoiceTable" << 1 << "" << false << QList<bool> {false}
            << QStringList {"Slette denne fakturaen?"} << QStringList() << false;
    // A sent or paid invoice is refused with a message and no question, whatever the answer or
    // setting.
    QTest::newRow("invoice sent is never deleted")
            << "InvoiceTable" << 1 << "UPDATE invoice SET status='Fakturert' WHERE id=1" << true
            << QList<bool> {true} << QStringList()
            << QStringList {"Kan ikke slette denne fakturaen."} << false;
    QTest::newRow("paid invoice is never deleted")
            << "InvoiceTable" << 1 << "UPDATE invoice SET status='Betalt' WHERE id=1" << false
            << QList<bool> {true} << QStringList()
            << QStringList {"Kan ikke slette denne fakturaen."} << false;
    QTest::newRow("item line") << "ItemsQuery" << 9 << "" << true << QList<bool> {true}
                               << QStringList {"Slette denne varelinjen?"} << QStringList() << true;
}

void TestDataModule::deleteQuestions()
{
    QFETCH(QString, dataset);
    QFETCH(int, id);
    QFETCH(QString, prepare);
    QFETCH(bool, confirm);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, questions);
    QFETCH(QStringList, messages);
    QFETCH(bool, deleted);
    if (!prepare.isEmpty())
        QVERIFY(f->exec(prepare));
    auto *ds = m->findChild<Dataset *>(dataset);
    // Item lines are selected through ItemsWhere and a reopen. Other datasets are selected through
    // their filter.
    if (ds == m->ItemsQuery) {
        ItemsWhere = QStringLiteral("id=") + QString::number(id);
        m->ReopenItemsQuery();
    } else {
        ds->setFilterSql(QStringLiteral("id=") + QString::number(id));
        // The delete rules apply to every row, also to those the list filter hides.
        open(ds);
    }
    QCOMPARE(ds->recordCount(), 1);
    ConfirmItemDelete = confirm;
    f->prompt().yesNoAnswers = answers;
    // deleteRecord's result converts to true only when the row was deleted.
    const bool ok = bool(ds->deleteRecord());
    QCOMPARE(ok, deleted);
    QCOMPARE(f->prompt().questions, questions);
    QCOMPARE(f->prompt().messages, messages);
    // The table is counted directly. ItemsQuery's rows live in items.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM `%1` WHERE id=%2")
                               .arg(ds->kind() == Dataset::Kind::Table ? ds->tableName()
                                                                       : QStringLiteral("items"))
                               .arg(id))
                     .toInt(),
             deleted ? 0 : 1);
}

void TestDataModule::refreshCascade()
{
    // CompanyQS must be open so the look-up read below has a list to read.
    QVERIFY(m->CompanyQS->open());
    open(m->CompanyTable);
    QVERIFY(m->CompanyTable->locate(QStringLiteral("id"), 7));
    QVERIFY(m->CompanyTable->edit());
    m->CompanyTable->fieldByName(QStringLiteral("companyname"))
            .setAsString(QStringLiteral("Bakeriet på Torget AS (ny)"));
    QVERIFY(m->CompanyTable->post());
    // The look-up list read itself again: every look-up shows the new name at once.
    QCOMPARE(
            m->CompanyQS->lookup(QStringLiteral("id"), 7, QStringLiteral("companyname")).toString(),
            QStringLiteral("Bakeriet på Torget AS (ny)"));
    // A row another workstation added shows after a post that writes too.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO company (id, companyname) VALUES (99, 'Ny AS')")));
    // A post that writes reads the table again. That is how row 99, inserted behind the table's
    // back, becomes locatable.
    QVERIFY(m->CompanyTable->edit());
    m->CompanyTable->fieldByName(QStringLiteral("city")).setAsString(QStringLiteral("STAVANGER"));
    QVERIFY(m->CompanyTable->post());
    QVERIFY(m->CompanyTable->locate(QStringLiteral("id"), 99));
    QCOMPARE(m->CompanyTable->fieldByName(QStringLiteral("id")).asInteger(), 99);
}

// A server status counter of this connection (SHOW counts as neither a SELECT nor an UPDATE).
bool TestDataModule::openAsAtLogon(Dataset *ds)
{
    // Runs the log-on step's prepare for this dataset before TableOpen, so the statement carries
    // the same hints the log-on gives. A dataset with no step is not opened, and the result shows
    // whatever state it already had.
    for (const auto &s : m->LogonOpenSteps()) {
        if (s.dataset != ds)
            continue;
        if (s.prepare)
            s.prepare();
        m->TableOpen(ds, false, false);
    }
    return ds->isActive();
}

QStringList TestDataModule::firstColumn(const QString &sql) const
{
    QSqlQuery plain(f->db());
    QStringList values;
    // A failed statement returns a single marker entry naming it. A comparison then fails and
    // shows the SQL instead of matching two empty lists.
    if (!plain.exec(sql))
        return {QStringLiteral("(feil) ") + sql};
    while (plain.next())
        values << plain.value(0).toString();
    return values;
}

QStringList TestDataModule::allValues(Dataset *ds, const char *field)
{
    // fetchAll comes first, because fetchedCount counts only the rows fetched so far.
    ds->fetchAll();
    const int index = ds->fieldByName(QString::fromLatin1(field)).index();
    QStringList values;
    for (int row = 0; row < ds->fetchedCount(); ++row)
        values << ds->valueAt(row, index).toString();
    return values;
}

// Reads a session status counter such as Com_select. The difference between two reads is the
// number of statements of that kind this connection ran in between.
qint64 TestDataModule::statements(const char *counter) const
{
    return TestDatabase::sessionCounter(f->db(), counter);
}

void TestDataModule::postThatChangesNothingReadsNothing()
{
    QVERIFY(m->OrderQS->open());
    open(m->OrderTable);
    QVERIFY(m->OrderTable->locate(QStringLiteral("id"), 1));
    const QString number = m->OrderTable->fieldByName(QStringLiteral("ordernumber")).asString();
    // The counters are read after the look-up and the table are open, so opening them is not
    // counted.
    const qint64 selects = statements("Com_select");
    const qint64 updates = statements("Com_update");
    QVERIFY(m->OrderTable->edit());
    // Setting the same number counts as no change. The post succeeds without writing, and neither
    // counter moves.
    m->OrderTable->fieldByName(QStringLiteral("ordernumber")).setAsString(number);
    QVERIFY(m->OrderTable->post());
    QVERIFY(!m->OrderTable->postWroteRow());
    QCOMPARE(statements("Com_update"), updates);
    QCOMPARE(statements("Com_select"), selects);
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("id")).asInteger(), 1);

    // A post that writes reads the table and its look-up list again.
    QVERIFY(m->OrderTable->edit());
    // A real change writes and reads again. The cursor stays on id 1, and the look-up list shows
    // 77001.
    m->OrderTable->fieldByName(QStringLiteral("ordernumber")).setAsString(QStringLiteral("77001"));
    QVERIFY(m->OrderTable->post());
    QVERIFY(m->OrderTable->postWroteRow());
    QVERIFY(statements("Com_select") > selects);
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("id")).asInteger(), 1);
    QCOMPARE(m->OrderQS->lookup(QStringLiteral("id"), 1, QStringLiteral("ordernumber")).toString(),
             QStringLiteral("77001"));
}

// Inside a transaction the look-up list waits: it is read once, after the commit.
void TestDataModule::lookupListReadOnceTheTransactionEnds()
{
    QVERIFY(m->OrderQS->open());
    open(m->OrderTable);
    QVERIFY(m->OrderTable->locate(QStringLiteral("id"), 1));
    const QString before =
            m->OrderQS->lookup(QStringLiteral("id"), 1, QStringLiteral("ordernumber")).toString();
    // The list reads on a connection of its own, so its reads are counted where they land.
    QSignalSpy reads(m->OrderQS, &Dataset::resetDone);
    {
        // Inside the scope both posts write. OrderQS keeps its old value and does not reset until
        // commit, which resets it exactly once, not once per post.
        TransactionScope tx(f->db());
        QVERIFY(tx.isActive());
        for (const char *number : {"77002", "77003"}) {
            QVERIFY(m->OrderTable->edit());
            m->OrderTable->fieldByName(QStringLiteral("ordernumber"))
                    .setAsString(QString::fromLatin1(number));
            QVERIFY(m->OrderTable->post());
        }
        QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("ordernumber")).asString(),
                 QStringLiteral("77003"));
        QCOMPARE(m->OrderQS->lookup(QStringLiteral("id"), 1, QStringLiteral("ordernumber"))
                         .toString(),
                 before);
        QCOMPARE(reads.count(), 0);
        QVERIFY(tx.commit());
        QCOMPARE(reads.count(), 1);
    }
    QCOMPARE(m->OrderQS->lookup(QStringLiteral("id"), 1, QStringLiteral("ordernumber")).toString(),
             QStringLiteral("77003"));
}

void TestDataModule::userLookupNotRefreshedDuringLogon()
{
    QVERIFY(m->UserQS->open());
    open(m->UserTable);
    // Changes the initials behind the module's back, so only a look-up refresh can bring them in.
    QVERIFY(f->exec(QStringLiteral("UPDATE users SET initials='HSÆ' WHERE id=1")));
    // While LogonInProgress is set, a refresh of users leaves UserQS as it was. Once it is
    // cleared, the refresh brings in the new initials.
    LogonInProgress = true;
    QVERIFY(m->UserTable->refresh());
    QCOMPARE(m->UserQS->lookup(QStringLiteral("id"), 1, QStringLiteral("initials")).toString(),
             QStringLiteral("HS"));
    LogonInProgress = false;
    QVERIFY(m->UserTable->refresh());
    QCOMPARE(m->UserQS->lookup(QStringLiteral("id"), 1, QStringLiteral("initials")).toString(),
             QStringLiteral("HSÆ"));
}

void TestDataModule::ssidStoredScrambled()
{
    open(m->UserTable);
    QVERIFY(m->UserTable->locate(QStringLiteral("id"), 3));
    QVERIFY(m->UserTable->edit());
    // The value written to ssid is stored scrambled. When the row is read back into the dataset,
    // it shows in plain text.
    m->UserTable->fieldByName(QStringLiteral("ssid")).setAsString(QStringLiteral("tavle-17"));
    QVERIFY(m->UserTable->post());
    const QString stored =
            f->scalar(QStringLiteral("SELECT ssid FROM users WHERE id=3")).toString();
    QCOMPARE(stored, ScramblePassword(QStringLiteral("tavle-17")));
    QVERIFY(stored != QLatin1String("tavle-17"));
    QVERIFY(m->UserTable->locate(QStringLiteral("id"), 3));
    QVERIFY(m->UserTable->edit());
    QCOMPARE(m->UserTable->fieldByName(QStringLiteral("ssid")).asString(),
             QStringLiteral("tavle-17"));
    m->UserTable->cancel();
}

void TestDataModule::stateChangesReachTheCards()
{
    QSignalSpy order(m, &TDatabaseModule::OrderSourceStateChange);
    QSignalSpy invoice(m, &TDatabaseModule::InvoiceSourceStateChange);
    QSignalSpy any(m, &TDatabaseModule::SourceStateChange);
    open(m->OrderTable);
    // Opening sends at least one order signal. After that, edit adds exactly one and cancel adds
    // another.
    const int afterOpen = order.count();
    QVERIFY(afterOpen >= 1);
    QVERIFY(m->OrderTable->edit());
    QCOMPARE(order.count(), afterOpen + 1);
    m->OrderTable->cancel();
    QCOMPARE(order.count(), afterOpen + 2);
    QCOMPARE(invoice.count(), 0);
    QVERIFY(!any.isEmpty());
    // The general signal carries the source whose state changed as its first argument.
    QCOMPARE(any.last().at(0).value<DataSource *>(), m->OrderSource);
    // Look-up lists and sources without a card send nothing.
    QSignalSpy users(m, &TDatabaseModule::UserSourceStateChange);
    any.clear();
    m->KmTable->open();
    m->CompanyQS->open();
    QCOMPARE(any.count(), 0);
    QCOMPARE(users.count(), 0);
}

void TestDataModule::projectRowDrivesTheParts()
{
    QVERIFY(f->exec(QStringLiteral("INSERT INTO project (id, projectnumber, projectname, "
                                   "projectstatus, startdate, enddate) VALUES "
                                   "(7, 'P-7', 'Borettslag', 10, NULL, NULL), "
                                   "(8, 'P-8', 'Bakeri', 15, '2026-11-02', '2027-01-29')")));
    QVERIFY(f->exec(QStringLiteral("INSERT INTO subproject (id, project, systemnumber) VALUES "
                                   "(1, 7, 'S-1'), (2, 7, 'S-2'), (3, 8, 'S-3')")));
    // No filter and sorted by id, so project 7 is the first row. Right after open it sets the
    // parts filter to project=7, which gives two parts.
    m->ProjectTable->setFilterSql(QString());
    m->ProjectTable->setOrderFields(QStringLiteral("id"));
    open(m->ProjectTable);
    QVERIFY(m->SubProjectTable->isActive());
    QCOMPARE(m->SubProjectTable->filterSql(), QStringLiteral("project=7"));
    QCOMPARE(m->SubProjectTable->recordCount(), 2);
    QVERIFY(m->ProjectTable->locate(QStringLiteral("id"), 8));
    QCOMPARE(m->SubProjectTable->filterSql(), QStringLiteral("project=8"));
    QCOMPARE(m->SubProjectTable->recordCount(), 1);
    // A new project has no id yet: its parts are those of project 0.
    QVERIFY(m->ProjectTable->append());
    QCOMPARE(m->SubProjectTable->filterSql(), QStringLiteral("project=0"));
    m->ProjectTable->cancel();
    // A new part belongs to the current project and copies its status and dates.
    QVERIFY(m->ProjectTable->locate(QStringLiteral("id"), 8));
    // The new part takes project 8's status 15, both dates and user 1.
    QVERIFY(m->SubProjectTable->append());
    QCOMPARE(m->SubProjectTable->fieldByName(QStringLiteral("project")).asInteger(), 8);
    QCOMPARE(m->SubProjectTable->fieldByName(QStringLiteral("systemstatus")).asInteger(), 15);
    QCOMPARE(m->SubProjectTable->fieldByName(QStringLiteral("startdate")).asDate(),
             QDate(2026, 11, 2));
    QCOMPARE(m->SubProjectTable->fieldByName(QStringLiteral("enddate")).asDate(),
             QDate(2027, 1, 29));
    QCOMPARE(m->SubProjectTable->fieldByName(QStringLiteral("user")).asInteger(), 1);
    m->SubProjectTable->cancel();

    // The parts follow only for a user who may read them, read-only without the write right.
    m->ProjectTable->close();
    m->SubProjectTable->close();
    IsAdministrator = false;
    // Rights with no subproject entry leave the parts closed. A read-only entry opens them
    // read-only. Neither case shows a message.
    UserRights = QStringLiteral("project=RW;\r\n");
    open(m->ProjectTable);
    QVERIFY(!m->SubProjectTable->isActive());
    m->ProjectTable->close();
    UserRights = QStringLiteral("project=RW;\r\nsubproject=R;\r\n");
    open(m->ProjectTable);
    QVERIFY(m->SubProjectTable->isActive());
    QVERIFY(m->SubProjectTable->isReadOnly());
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestDataModule::projectSourceStateSetsProjectIds()
{
    QVERIFY(f->exec(QStringLiteral("INSERT INTO project (id, projectnumber, projectstatus) VALUES "
                                   "(7, 'P-7', 10), (8, 'P-8', 10)")));
    open(m->ProjectTable);
    QVERIFY(m->ProjectTable->locate(QStringLiteral("id"), 8));
    // Editing a project sets CurrentProjectId to its id. ProjectFilterId follows only when it was
    // non-zero: 0 stays 0, but 1 becomes 7.
    ProjectFilterId = 0;
    CurrentProjectId = 3;
    QVERIFY(m->ProjectTable->edit());
    QCOMPARE(ProjectFilterId, 0);
    QCOMPARE(CurrentProjectId, 8);
    m->ProjectTable->cancel();
    ProjectFilterId = 1;
    QVERIFY(m->ProjectTable->locate(QStringLiteral("id"), 7));
    QVERIFY(m->ProjectTable->edit());
    QCOMPARE(ProjectFilterId, 7);
    m->ProjectTable->cancel();
}

void TestDataModule::documentNoteCaption()
{
    // Only this test's documents, not the seed's.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM document")));
    QVERIFY(f->exec(QStringLiteral("INSERT INTO document (id, user, subject, document_info) VALUES "
                                   "(5, 1, 'Samsvarserklæring', 'rev. B')")));
    QSignalSpy caption(m, &TDatabaseModule::DocumentNoteCaptionChange);
    QSignalSpy preview(m, &TDatabaseModule::DocumentsourceDataChange);
    // Reopening on one document sends the caption "Notat 5", built from its id, and a data change
    // for the preview. Rev shows document_info, and initials come from the joined users row.
    DocumentWhere = QStringLiteral("document.id=5");
    m->ReopenDocumentQuery();
    QCOMPARE(m->DocumentQuery->recordCount(), 1);
    QVERIFY(!caption.isEmpty());
    QCOMPARE(caption.last().at(0).toString(), QStringLiteral("Notat 5"));
    QVERIFY(!preview.isEmpty());
    QCOMPARE(m->DocumentQuery->fieldByName(QStringLiteral("Rev")).asString(),
             QStringLiteral("rev. B"));
    QCOMPARE(m->DocumentQuery->fieldByName(QStringLiteral("initials")).asString(),
             QStringLiteral("HS"));
}

void TestDataModule::tableOpenByRights_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("logon");
    QTest::addColumn<bool>("opens");
    QTest::addColumn<bool>("readOnly");
    QTest::addColumn<QString>("logged");
    QTest::addColumn<QStringList>("messages");
    // Rights text holds one table=letters entry per line. R alone opens the table read-only. %1 in
    // the logged texts stands for the database name.
    QTest::newRow("read and write")
            << "orders=RW;\r\n"
            << false << true << false << "Åpner tabellen %1.orders [orders]" << QStringList();
    QTest::newRow("read only") << "orders=R;\r\n"
                               << false << true << true << "Åpner tabellen %1.orders [orders]"
                               << QStringList();
    // A table that is not in the rights is refused. The log names it, and a box gives the table's
    // display name.
    QTest::newRow("no right") << "offer=RW;\r\n"
                              << false << false << false << "INGEN TILGANG TIL %1.orders"
                              << QStringList {"Ingen tilgang til tabellen Ordrer"};
    // During the log-on, a refusal is only logged, with no message box.
    QTest::newRow("no right during the log-on")
            << "offer=RW;\r\n"
            << true << false << false << "INGEN TILGANG TIL %1.orders" << QStringList();
    // Empty rights refuse every table to a user who is not an administrator.
    QTest::newRow("empty rights refuse every table")
            << "" << false << false << false << "INGEN TILGANG TIL %1.orders"
            << QStringList {"Ingen tilgang til tabellen Ordrer"};
}

void TestDataModule::tableOpenByRights()
{
    QFETCH(QString, rights);
    QFETCH(bool, logon);
    QFETCH(bool, opens);
    QFETCH(bool, readOnly);
    QFETCH(QString, logged);
    QFETCH(QStringList, messages);
    IsAdministrator = false;
    UserRights = rights;
    LogonInProgress = logon;
    m->TableOpen(m->OrderTable, false, false);
    // Cleared before the checks, so a failing comparison does not leave the log-on flag set.
    LogonInProgress = false;
    const QString name = f->database().name();
    QCOMPARE(m->OrderTable->isActive(), opens);
    if (opens)
        QCOMPARE(m->OrderTable->isReadOnly(), readOnly);
    QVERIFY2(f->logTexts().contains(logged.arg(name)), qPrintable(f->logTexts().join('\n')));
    QStringList expected;
    for (const QString &msg : messages)
        expected << msg.arg(name);
    QCOMPARE(f->prompt().messages, expected);
}

void TestDataModule::tableOpenWritableReopenedReadOnly()
{
    open(m->OrderTable);
    QVERIFY(!m->OrderTable->isReadOnly());
    IsAdministrator = false;
    UserRights = QStringLiteral("orders=R;\r\n");
    // Reopened with read rights only. The table is active and read-only, and the test expects it
    // at eof.
    m->TableOpen(m->OrderTable, true, true);
    QVERIFY(m->OrderTable->isActive());
    QVERIFY(m->OrderTable->isReadOnly());
    QVERIFY(m->OrderTable->eof());
    // Read-only stays through a refresh by a user who may write, until reopened.
    UserRights = QStringLiteral("orders=RW;\r\n");
    // A refresh keeps read-only. Only a full reopen clears it.
    m->TableOpen(m->OrderTable, true, false);
    QVERIFY(m->OrderTable->isReadOnly());
    m->TableOpen(m->OrderTable, false, false);
    QVERIFY(!m->OrderTable->isReadOnly());
    // Controls left disabled are enabled once.
    m->OrderTable->disableControls();
    m->TableOpen(m->OrderTable, true, false);
    QVERIFY(!m->OrderTable->controlsDisabled());
}

void TestDataModule::tableOpenFailure()
{
    m->KmTable->setTableName(QStringLiteral("km_finnes_ikke"));
    // A missing table is logged with its full database-qualified name and reported by its short
    // name. During the log-on, only the log gets it.
    m->TableOpen(m->KmTable, false, false);
    const QString full = f->database().name() + QStringLiteral(".km_finnes_ikke");
    QVERIFY(!m->KmTable->isActive());
    QVERIFY(f->logTexts().contains(QStringLiteral("FEIL (TableOpen): kan ikke åpne tabellen ") +
                                   full));
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Kan ikke åpne tabellen km_finnes_ikke")});
    f->prompt().messages.clear();
    LogonInProgress = true;
    m->TableOpen(m->KmTable, false, false);
    LogonInProgress = false;
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestDataModule::stockLocationTableCountsAsProduct()
{
    // A copy of product acts as a stock location's table. SetProductTableName accepts it because
    // it exists.
    QVERIFY(f->exec(QStringLiteral("CREATE TABLE lager2 LIKE product")));
    QVERIFY(m->SetProductTableName(QStringLiteral("lager2")));
    RegWriteString(QStringLiteral("LastProductTable"), QStringLiteral("lager2"));
    IsAdministrator = false;
    // Rights are checked against the product entry, not against lager2. product=R opens the table
    // read-only, and the log shows both names.
    UserRights = QStringLiteral("product=R;\r\n");
    m->TableOpen(m->ProductTable, false, false);
    QVERIFY(m->ProductTable->isActive());
    QVERIFY(m->ProductTable->isReadOnly());
    QVERIFY(f->logTexts().contains(QStringLiteral("Åpner tabellen ") + f->database().name() +
                                   QStringLiteral(".lager2 [product]")));
    // Refused, the location's table is named as the products it holds, the log names it.
    UserRights = QStringLiteral("orders=R;\r\n");
    // Without product rights the open is refused. The test expects the refusal text twice after
    // this open and the MayReadTable call.
    m->TableOpen(m->ProductTable, false, false);
    QVERIFY(!m->MayReadTable(QStringLiteral("lager2")));
    QCOMPARE(f->prompt().messages,
             QStringList(2, QStringLiteral("Ingen tilgang til tabellen Varer")));
    QVERIFY(f->logTexts().contains(QStringLiteral("INGEN TILGANG TIL ") + f->database().name() +
                                   QStringLiteral(".lager2")));
}

void TestDataModule::productTableNameMustBeATable_data()
{
    QTest::addColumn<QString>("name");
    // Each name must be refused, and the table name stays product. The rows cover statement text,
    // quotes, a trailing backslash, a table that does not exist, and a name qualified with another
    // database.
    QTest::newRow("injection") << "product; DROP TABLE users";
    QTest::newRow("quote") << "x' OR '1'='1";
    QTest::newRow("backslash") << "product\\";
    QTest::newRow("no such table") << "lager9";
    QTest::newRow("other database") << "mysql.user";
}

void TestDataModule::productTableNameMustBeATable()
{
    QFETCH(QString, name);
    QVERIFY(!m->SetProductTableName(name));
    QCOMPARE(m->ProductTable->tableName(), QStringLiteral("product"));
}

void TestDataModule::executeSqlLogging()
{
    const QString bad = QStringLiteral("UPDATE finnes_ikke SET x=1");
    // A failing statement is logged with its text, and no message box is shown.
    QVERIFY(!m->ExecuteSQL(bad));
    QCOMPARE(f->logTexts(), QStringList {QStringLiteral("SQL ERROR: ") + bad});
    QVERIFY(f->prompt().messages.isEmpty());

    LogLines.clear();
    // VerboseLog makes successful statements logged too.
    VerboseLog = true;
    const QString good = QStringLiteral("UPDATE product SET instock=instock+1 WHERE id=1");
    QVERIFY(m->ExecuteSQL(good));
    QCOMPARE(f->logTexts(), QStringList {QStringLiteral("SQL: ") + good});

    // Values are bound; a secret statement never reaches the log.
    LogLines.clear();
    // The values are bound, so the quote and comment marks are stored as plain text, as the
    // read-back shows.
    QVERIFY(m->ExecuteSQL(QStringLiteral("UPDATE users SET passwd=? WHERE username=?"),
                          {QStringLiteral("hemmelig'; --"), QStringLiteral("orjan")},
                          SqlLogging::Secret));
    QVERIFY(m->ExecuteSQL(QStringLiteral("UPDATE users SET sql_passwd='hemmelig2' WHERE id=9"),
                          SqlLogging::Secret));
    QVERIFY(!m->ExecuteSQL(QStringLiteral("UPDATE finnes_ikke SET passwd='hemmelig3'"),
                           SqlLogging::Secret));
    // With SqlLogging::Secret only the failure logs, and it logs without the statement.
    QCOMPARE(f->logTexts(), QStringList {QStringLiteral("SQL ERROR: (skjult setning)")});
    QCOMPARE(f->scalar(QStringLiteral("SELECT passwd FROM users WHERE id=3")).toString(),
             QStringLiteral("hemmelig'; --"));
}

void TestDataModule::runSqlScript()
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("endring.sql"));
    QFile file(good);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The script has a comment line with a semicolon, a versioned comment, a semicolon inside a
    // string, a block comment before a statement, and escaped quotes. Both updates must land with
    // their text intact.
    file.write("-- endring; av firmaer\n"
               "/*!40101 SET NAMES utf8mb4 */;\n"
               "UPDATE company SET branch='Bakeri; konditori' WHERE id=7;\n"
               "/* to setninger */ UPDATE company SET city='BERGEN \\'SENTRUM\\'' WHERE id=7;\n");
    file.close();
    QVERIFY(m->RunSQLScript(good));
    QCOMPARE(f->scalar(QStringLiteral("SELECT branch FROM company WHERE id=7")).toString(),
             QStringLiteral("Bakeri; konditori"));
    QCOMPARE(f->scalar(QStringLiteral("SELECT city FROM company WHERE id=7")).toString(),
             QStringLiteral("BERGEN 'SENTRUM'"));
    QCOMPARE(f->logTexts(), QStringList {QStringLiteral("Kjører SQL-script: ") + good});

    LogLines.clear();
    const QString bad = dir.filePath(QStringLiteral("feil.sql"));
    QFile badFile(bad);
    QVERIFY(badFile.open(QIODevice::WriteOnly));
    badFile.write("UPDATE company SET city='X' WHERE id=8;\nUPDATE finnes_ikke SET y=2;\n"
                  "UPDATE company SET city='Y' WHERE id=9;\n");
    badFile.close();
    // The second statement fails and the run stops. The third update does not happen, and the log
    // gets the start line and the error line.
    const Result r = m->RunSQLScript(bad);
    QVERIFY(!r);
    QCOMPARE(f->logTexts(),
             (QStringList {QStringLiteral("Kjører SQL-script: ") + bad,
                           QStringLiteral("SQL-Script ERROR: ") + bad}));
    QCOMPARE(f->scalar(QStringLiteral("SELECT city FROM company WHERE id=9")).toString() == "Y",
             false);

    LogLines.clear();
    // A missing file gives a failed Result whose message starts and ends with the texts checked
    // here.
    const Result missing = m->RunSQLScript(dir.filePath(QStringLiteral("mangler.sql")));
    QVERIFY(!missing);
    QVERIFY(missing.message().startsWith(QStringLiteral("Kan ikke lese filen ")));
    QVERIFY(missing.message().endsWith(QStringLiteral("finnes ikke")));
    // Only the system's own text, in the log.
    const QStringList logged = f->logTexts();
    QCOMPARE(logged.size(), 1);
    QVERIFY2(logged.first().startsWith(QStringLiteral("SYSTEMFEIL: ")), qPrintable(logged.first()));
}

void TestDataModule::logonSteps()
{
    const QList<TDatabaseModule::LookupStep> lookups = m->LogonLookupSteps();
    // Ten look-up steps, starting with companies and ending with assets. The purchases step is at
    // index 7.
    QCOMPARE(lookups.size(), 10);
    QCOMPARE(lookups.first().query, m->CompanyQS);
    QCOMPARE(lookups.first().label, QStringLiteral("Henter firmaer for oppslag..."));
    QCOMPARE(lookups.at(7).query, m->PoQS);
    QCOMPARE(lookups.at(7).label, QStringLiteral("Henter innkjøp for oppslag..."));
    QCOMPARE(lookups.last().query, m->AssetQS);

    // Set before the steps are built, so the entries step's prepare copies it into the filter.
    EntryDateFilter = QStringLiteral("entrydate>='2026.11.01' AND entrydate<='2026.11.30'");
    const QList<TDatabaseModule::OpenStep> steps = m->LogonOpenSteps();
    QStringList keys;
    QStringList areas;
    for (const auto &s : steps) {
        keys << s.skipKey;
        areas << s.area;
        // Each prepare runs before the statements are checked, as it does at log-on.
        if (s.prepare)
            s.prepare();
    }
    // Each skipKey is "NO_" plus its area, listed in log-on order.
    QCOMPARE(keys, (QStringList {"NO_users",    "NO_groups",     "NO_company",     "NO_contact",
                                 "NO_calendar", "NO_product",    "NO_productview", "NO_package",
                                 "NO_project",  "NO_subproject", "NO_news",        "NO_document",
                                 "NO_asset",    "NO_banner",     "NO_jobs",        "NO_items",
                                 "NO_orders",   "NO_accounts",   "NO_entries",     "NO_po",
                                 "NO_offer",    "NO_invoice"}));
    QCOMPARE(areas, (QStringList {"users",   "groups",      "company",  "contact", "calendar",
                                  "product", "productview", "package",  "project", "subproject",
                                  "news",    "document",    "asset",    "banner",  "jobs",
                                  "items",   "orders",      "accounts", "entries", "po",
                                  "offer",   "invoice"}));
    // Index 3, contact, is opened as a query, not through TableOpen.
    QCOMPARE(steps.at(3).isQuery, true);
    QCOMPARE(m->ContactQuery->sql(),
             QStringLiteral("SELECT contact.*, companyname FROM contact LEFT JOIN company ON "
                            "contact.companyid=company.id ORDER BY realname"));
    QCOMPARE(m->DocumentQuery->sql(),
             QStringLiteral("SELECT ") + DocumentFields +
                     QStringLiteral(" FROM document LEFT JOIN users ON document.user=users.id "
                                    "ORDER BY updated DESC LIMIT 10"));
    QCOMPARE(m->EntriesTable->filterSql(), EntryDateFilter);
    QVERIFY(m->CalendarTable->filterSql().startsWith(QStringLiteral("(calendar.user=1 OR")));
    QCOMPARE(m->DocumentTable->tableName(), QStringLiteral("document"));
    // Preparation also writes AutoDocument_BlobFile. It is false while document_data exists.
    QCOMPARE(RegReadBool(QStringLiteral("AutoDocument_BlobFile")), false);
    QVERIFY(RegKeyExists(QStringLiteral("AutoDocument_BlobFile")));
    // Every step opens on the seed.
    for (const auto &s : steps) {
        if (s.isQuery)
            QVERIFY2(s.dataset->open(), qPrintable(s.area));
        else
            open(s.dataset);
        QVERIFY2(s.dataset->isActive(), qPrintable(s.area));
    }
}

void TestDataModule::documentBlobMode()
{
    QVERIFY(f->exec(QStringLiteral("ALTER TABLE document DROP COLUMN document_data")));
    // With document_data gone, the document table becomes document_blob, and the setting is stored
    // as true.
    m->ApplyDocumentBlobMode();
    QVERIFY(DocumentBlobMode);
    QCOMPARE(m->DocumentTable->tableName(), QStringLiteral("document_blob"));
    QCOMPARE(RegReadBool(QStringLiteral("AutoDocument_BlobFile")), true);
    open(m->DocumentTable);
    QVERIFY(m->DocumentTable->isActive());
}

void TestDataModule::upDateIniFiles()
{
    LoggedOnUserName = QStringLiteral("hakon");
    RegWriteString(QStringLiteral("Firma_Navn"), QStringLiteral("Fjordlys Elektro AS"));
    // A remembered log-on, and passwords of other servers.
    RegSetSection(QStringLiteral("RAVLO_SQL"));
    RegWriteString(QStringLiteral("Username"), QStringLiteral("bv_root"));
    RegWriteString(QStringLiteral("Password"), ScramblePassword(QStringLiteral("hemmelig1")));
    RegWriteString(QStringLiteral("Database"), QStringLiteral("brevandolin"));
    RegSetSection(QStringLiteral("SERVER-SETTING-LOG"));
    RegWriteString(QStringLiteral("password"), ScramblePassword(QStringLiteral("hemmelig2")));
    RegDefaultSection();
    RegWriteString(QStringLiteral("SQLUNIT_password"),
                   ScramblePassword(QStringLiteral("hemmelig3")));
    // The user file takes its own keys, and then the main file is selected again.
    RegUseUserIni();
    RegWriteString(QStringLiteral("BrevandolinWEB"), QStringLiteral("https://web.example"));
    RegSetSection(QStringLiteral("Smtp"));
    RegWriteString(QStringLiteral("ServerPassword"), ScramblePassword(QStringLiteral("hemmelig4")));
    RegUseMainIni();

    // The company list and the user list stand filtered, on rows not their first.
    m->CompanyTable->setFilterSql(QStringLiteral("id>4"));
    m->TableOpen(m->CompanyTable, false, false);
    QVERIFY(m->CompanyTable->locate(QStringLiteral("id"), 7));
    m->UserTable->setFilterSql(QStringLiteral("defaultgroup=100"));
    m->TableOpen(m->UserTable, false, false);
    QVERIFY(m->UserTable->locate(QStringLiteral("id"), 3));
    const QString companyFilter = m->CompanyTable->filterSql();
    const QString userFilter = m->UserTable->filterSql();

    // With ConnectionState 0, nothing is stored.
    ConnectionState = 0;
    m->UpDateIniFiles();
    QVERIFY(f->scalar(QStringLiteral("SELECT inifile FROM users WHERE id=1")).isNull());

    // When connected, the user's file goes into users.inifile and the business's file into
    // company.inifile. Both tables stay on their rows.
    ConnectionState = 1;
    m->UpDateIniFiles();
    QCOMPARE(m->CompanyTable->fieldByName(QStringLiteral("id")).asInteger(), 7);
    QCOMPARE(m->UserTable->fieldByName(QStringLiteral("id")).asInteger(), 3);
    QVERIFY(f->scalar(QStringLiteral("SELECT inifile FROM users WHERE id=1"))
                    .toString()
                    .contains(QStringLiteral("BrevandolinWEB=https://web.example")));
    QVERIFY(f->scalar(QStringLiteral("SELECT inifile FROM company WHERE id=1"))
                    .toString()
                    .contains(QStringLiteral("Firma_Navn=Fjordlys Elektro AS")));
    // Any user who may read companies or users reads the columns: no password (scrambled or
    // not) and not the log-on.
    const QString stored = f->scalar(QStringLiteral("SELECT CONCAT(inifile, (SELECT inifile FROM "
                                                    "company WHERE id=1)) FROM users WHERE id=1"))
                                   .toString();
    QVERIFY(stored.contains(QStringLiteral("Database=brevandolin")));
    for (const QString &secret :
         {QStringLiteral("hemmelig1"), QStringLiteral("hemmelig2"), QStringLiteral("hemmelig3"),
          QStringLiteral("hemmelig4"), ScramblePassword(QStringLiteral("hemmelig1")),
          ScramblePassword(QStringLiteral("hemmelig2")),
          ScramblePassword(QStringLiteral("hemmelig3")),
          ScramblePassword(QStringLiteral("hemmelig4")), QStringLiteral("bv_root")})
        QVERIFY2(!stored.contains(secret), qPrintable(secret));
    // No line of the form ...assword= appears, in any case, whichever section wrote it.
    QVERIFY(!stored.contains(QStringLiteral("assword="), Qt::CaseInsensitive));
    // The workstation's own file keeps them.
    RegSetSection(QStringLiteral("RAVLO_SQL"));
    QCOMPARE(UnscramblePassword(RegReadString(QStringLiteral("Password"))),
             QStringLiteral("hemmelig1"));
    RegDefaultSection();
    // The tables the windows show keep their filters: the rows are stored by statements.
    QCOMPARE(m->UserTable->filterSql(), userFilter);
    QCOMPARE(m->CompanyTable->filterSql(), companyFilter);
    QCOMPARE(SettingsIni->path(), SettingsIniPath);
    QVERIFY(f->prompt().messages.isEmpty());

    // A user name is a value, never SQL of its own; what is not stored is said once.
    LoggedOnUserName = QStringLiteral("x' OR '1'='1");
    m->UpDateIniFiles();
    // Still only one user row has a file. The odd name was bound as a value and matched no user.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM users WHERE inifile IS NOT NULL"))
                     .toInt(),
             1);
    QCOMPARE(f->prompt().messages,
             QStringList {"Innstillingsfilen til brukeren x' OR '1'='1 er ikke lagret: brukeren "
                          "finnes ikke i databasen."});
    // A user of no company: the business's file is not stored, and the one box says so.
    f->prompt().messages.clear();
    LoggedOnUserName = QStringLiteral("hakon");
    // UserCompanyId 0 leaves no company to store for, so company.inifile stays null after being
    // cleared.
    UserCompanyId = 0;
    QVERIFY(f->exec(QStringLiteral("UPDATE company SET inifile=NULL")));
    m->UpDateIniFiles();
    QVERIFY(f->scalar(QStringLiteral("SELECT inifile FROM company WHERE id=1")).isNull());
    QCOMPARE(f->prompt().messages,
             QStringList {"Firmaets innstillingsfil (pluvento.ini) er ikke lagret: brukeren "
                          "hakon er ikke knyttet til noe firma."});
}

// At log-on the company table is read along the name index: the first rows come before the
// server has sorted every company; the rows and their order are the plain statement's.
void TestDataModule::logonCompaniesReadAlongTheNameIndex()
{
    // Thirty more companies from the seq_1_to_30 sequence table, so the ordering has many rows to
    // check.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO company (companyname) SELECT CONCAT('Firma ', "
                                   "seq) FROM seq_1_to_30")));
    QVERIFY(openAsAtLogon(m->CompanyTable));
    // The hint makes the server read in companyname_index order. The rows must equal the plain
    // ORDER BY result.
    QVERIFY(m->CompanyTable->sql().contains(
            QStringLiteral("FORCE INDEX FOR ORDER BY (`companyname_index`)")));
    const QStringList expected =
            firstColumn(QStringLiteral("SELECT companyname FROM company ORDER BY companyname"));
    QVERIFY(expected.size() >= 30);
    QCOMPARE(allValues(m->CompanyTable, "companyname"), expected);
}

void TestDataModule::logonProductsWalkTheCodeIndex_data()
{
    QTest::addColumn<QString>("sold");
    QTest::addColumn<QString>("hint");
    // Nearly every product for sale: read along the product-code index, nothing sorted.
    QTest::newRow("most for sale") << "1"
                                   << "FORCE INDEX (`productcode`)";
    // A few found by their own indexes: the server's plan, which sorts only those.
    QTest::newRow("few for sale") << "IF(seq % 500 = 0, 1, 0)"
                                  << "";
    // None among the first thousand: the code index is not walked row by row to find the few
    // at the end; the server finds them and sorts them.
    QTest::newRow("none among the first") << "IF(seq > 1400, 1, 0)"
                                          << "IGNORE INDEX FOR ORDER BY (`productcode`)";
}

void TestDataModule::logonProductsWalkTheCodeIndex()
{
    QFETCH(QString, sold);
    QFETCH(QString, hint);
    // The rows that force the index first set every existing product to sale=1, and the other rows
    // set them to 0. This way the seed does not change the share that is for sale.
    const bool walked = hint.startsWith(QStringLiteral("FORCE"));
    QVERIFY(f->exec(
            QStringLiteral("UPDATE product SET web=0, sale=%1, rwx_all=0").arg(walked ? 1 : 0)));
    // Adds 1500 products whose codes run downward as seq rises, from T01499 to T00000. Code order
    // is therefore the reverse of insert order.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO product (productcode, producttext, sale) SELECT "
                                   "CONCAT('T', LPAD(1500 - seq, 5, '0')), CONCAT('Vare ', seq), "
                                   "%1 FROM seq_1_to_1500")
                            .arg(sold)));
    QVERIFY(openAsAtLogon(m->ProductTable));
    const QString sql = m->ProductTable->sql();
    // When the row expects no hint, the statement contains no " INDEX " at all.
    QCOMPARE(sql.contains(QStringLiteral(" INDEX ")), !hint.isEmpty());
    if (!hint.isEmpty())
        QVERIFY2(sql.contains(hint), qPrintable(sql));
    QSqlQuery explain(f->db());
    // EXPLAIN's first row is checked. A forced walk must use the productcode key with no filesort,
    // and the ignore hint must leave a filesort. The row with no hint is left to the server's
    // plan.
    QVERIFY(explain.exec(QStringLiteral("EXPLAIN ") + sql) && explain.next());
    const QString extra = explain.value(QStringLiteral("Extra")).toString();
    if (walked) {
        QCOMPARE(explain.value(QStringLiteral("key")).toString(), QStringLiteral("productcode"));
        QVERIFY2(!extra.contains(QStringLiteral("filesort")), qPrintable(extra));
    } else if (!hint.isEmpty()) {
        QVERIFY2(extra.contains(QStringLiteral("filesort")), qPrintable(extra));
    }

    // The same products in the same order as the plain statement gives them.
    QCOMPARE(allValues(m->ProductTable, "productcode"),
             firstColumn(QStringLiteral("SELECT productcode FROM product WHERE (web=1 OR sale=1 "
                                        "OR rwx_all=5) ORDER BY productcode")));

    // A stock location's table is read by the server's own plan until the next log-on asks.
    QVERIFY(f->exec(QStringLiteral("CREATE TABLE lager3 LIKE product")));
    QVERIFY(m->SetProductTableName(QStringLiteral("lager3")));
    // Opened directly rather than through the log-on step, so no index hint is added.
    m->TableOpen(m->ProductTable, false, false);
    QVERIFY(m->ProductTable->isActive());
    QVERIFY(!m->ProductTable->sql().contains(QStringLiteral("FORCE INDEX")));
}

// QTEST_GUILESS_MAIN, since the module tests show no windows.
QTEST_GUILESS_MAIN(TestDataModule)
#include "tst_datamodule.moc"
