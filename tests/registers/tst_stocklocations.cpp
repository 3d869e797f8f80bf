/*
 * Exercises several parts against the seed business in a database that DataModuleFixture sets up:
 * stock-location switching and copying, the stock list window, stock figures, consumption counts,
 * price and weight updates, package costs and per-location stock columns. Before each test, init
 * builds a fresh fixture and opens every logon lookup query as a logon would. It then creates
 * lager2 as an empty copy of product's structure, clears the product filter and opens
 * ProductTable. The tests share program-wide state: CurrentOrderId, CurrentPackageId,
 * ProductPickMode, PeriodFrom/PeriodTo, LogLines, the settings written with RegWriteString, and
 * the window pointers that cleanup deletes before the fixture goes.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/FirstUseSetup.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/ui/BvWindow.h"
#include "core/ui/CaptionPanel.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "registers/ProductList.h"
#include "registers/StockLocations.h"
#include "registers/ui/PriceUpdate.h"
#include "registers/ui/ProductData.h"
#include "registers/ui/ProductList.h"
#include "registers/ui/ProductStore.h"
#include "registers/ui/StockLocations.h"
#include "trade/ItemsAdd.h"
#include "trade/ui/ItemStatus.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QtTest>

// Stock locations, the stock list and its figures, consumption, price updates and package
// costs on the seed business.
class TestStockLocations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void locationNameCheck_data();
    void locationNameCheck();
    void switchingAndCaption();
    void restartStartsOnProduct();
    void tableArea();
    void updateAndCopy();
    void backupRestoresTheTable();
    void backupToUnwritableFolder();
    void setupMakesLocationTable();
    void stockStatusFigures();
    void stockStatusWindowRestoresFilter();
    void consumption();
    void priceUpdateStatement();
    void weightPriceWithComma();
    void packageRefresh();
    void quickEntryAddsPackageParts();
    void packageIdOfTheWindowLeftOpen();
    void itemStockWithoutLocations();
    void itemStockWithTwoLocations();
    void stockListSearchAndEnter();
    void stockListFollowsLocation();
    void stockListEditOnOneRow_data();
    void stockListEditOnOneRow();

private:
    // Reads one column of the row with the given productcode. Table and column go inside backticks
    // and the code inside quotes, all from test-chosen names.
    QVariant value(const QString &table, const QString &code, const QString &column) const;
    std::unique_ptr<DataModuleFixture> f;
    // Owned by the fixture. It is set in init and nulled in cleanup before the fixture is
    // destroyed.
    TDatabaseModule *m = nullptr;
};

void TestStockLocations::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // The windows opened later rely on these lookups being open, as they would be after a real
    // logon.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    // CREATE TABLE ... LIKE copies product's columns and indexes but no rows, which is enough for
    // lager2 to count as a stock location.
    QVERIFY(f->exec(QStringLiteral("CREATE TABLE lager2 LIKE product")));
    // An empty filter, so ProductTable starts each test on all product rows.
    m->ProductTable->setFilterSql(QString());
    m->TableOpen(m->ProductTable, false, false);
    QVERIFY(m->ProductTable->isActive());
}

void TestStockLocations::cleanup()
{
    // Each pointer may be null when a test never opened that window, and deleting null does
    // nothing.
    delete ProductStoreForm;
    delete ProductStatusForm;
    delete ProductListForm;
    delete ProductLocationSelectForm;
    delete PackageListForm;
    delete ProductDataForm;
    delete ItemStatusForm;
    // These globals outlive the fixture, so they go back to their defaults for the next test.
    CurrentOrderId = 0;
    CurrentPackageId = 0;
    ProductPickMode = false;
    m = nullptr;
    f.reset();
}

QVariant TestStockLocations::value(const QString &table, const QString &code,
                                   const QString &column) const
{
    return f->scalar(QStringLiteral("SELECT `%1` FROM `%2` WHERE productcode='%3'")
                             .arg(column, table, code));
}

void TestStockLocations::locationNameCheck_data()
{
    // Only product and tables that carry product's columns are accepted. A missing table, users, a
    // table with just two columns, and names holding ; or a backtick are all refused.
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("accepted");
    QTest::newRow("product") << "product" << true;
    QTest::newRow("a location") << "lager2" << true;
    QTest::newRow("missing") << "lager9" << false;
    QTest::newRow("users") << "users" << false;
    QTest::newRow("lacks product's columns") << "smal" << false;
    QTest::newRow("statement") << "x;DROP TABLE product" << false;
    QTest::newRow("backtick") << "lager2`" << false;
}

void TestStockLocations::locationNameCheck()
{
    QFETCH(QString, name);
    QFETCH(bool, accepted);
    // A fresh fixture is built for each data row, so creating smal again never collides with an
    // earlier row's table.
    QVERIFY(f->exec(QStringLiteral("CREATE TABLE smal (id int, productcode varchar(40))")));
    QCOMPARE(m->IsStockLocationTable(name), accepted);
    // A refused name leaves ProductTable on product. An accepted one switches the table to that
    // name.
    QCOMPARE(m->SetProductTableName(name), accepted);
    QCOMPARE(m->ProductTable->tableName(), accepted ? name : QStringLiteral("product"));
    // The product table still has rows, so the name with a statement in it never ran as SQL.
    QVERIFY(f->scalar(QStringLiteral("SELECT COUNT(*) FROM product")).toInt() > 0);
}

void TestStockLocations::switchingAndCaption()
{
    // Slot 2 names a real location. Slot 3 points at users, which the picker lists but must refuse
    // when chosen.
    RegWriteString(QStringLiteral("ProductLocationName_2"), QStringLiteral("Servicebil"));
    RegWriteString(QStringLiteral("ProductLocationTable_2"), QStringLiteral("lager2"));
    RegWriteString(QStringLiteral("ProductLocationTable_3"), QStringLiteral("users"));
    TProductListForm *list = EnsureProductListForm();
    list->show();
    TProductLocationSelectForm *picker = EnsureProductLocationSelectForm();
    picker->show();
    // The first entry is the built-in "Lager" and the second comes from slot 2's name.
    QCOMPARE(picker->Store->count(), 6);
    QCOMPARE(picker->Store->item(0)->text(), QStringLiteral("Lager"));
    QCOMPARE(picker->Store->item(1)->text(), QStringLiteral("Servicebil"));
    picker->Store->setCurrentRow(1);
    // Choosing a location hides the picker, switches ProductTable to lager2 and keeps it open, and
    // stores the table as LastProductTable.
    picker->VelgClick();
    QVERIFY(!picker->isVisible());
    // The caption is read after the status bar update, which brings it up to date with the new
    // table name.
    list->UpdateStatusbar();
    QCOMPARE(m->ProductTable->tableName(), QStringLiteral("lager2"));
    QVERIFY(m->ProductTable->isActive());
    QCOMPARE(RegReadString(QStringLiteral("LastProductTable")), QStringLiteral("lager2"));
    QCOMPARE(list->MainPanel->caption(), QStringLiteral("Vareregister (lager2)"));

    picker->show();
    // Row 2 is the users entry: it is refused with RefusedLocationText, and the table and the
    // stored setting both stay on lager2.
    picker->Store->setCurrentRow(2);
    picker->VelgClick();
    QCOMPARE(f->prompt().messages.last(), RefusedLocationText(QStringLiteral("users")));
    QCOMPARE(m->ProductTable->tableName(), QStringLiteral("lager2"));
    QVERIFY(m->ProductTable->isActive());
    QCOMPARE(RegReadString(QStringLiteral("LastProductTable")), QStringLiteral("lager2"));
}

void TestStockLocations::restartStartsOnProduct()
{
    // A new module on the same database opens on product, even though the switch stored lager2 as
    // the last table.
    QVERIFY(bool(SwitchProductLocation(*m, QStringLiteral("lager2"))));
    TDatabaseModule next(f->db());
    QCOMPARE(next.ProductTable->tableName(), QStringLiteral("product"));
}

void TestStockLocations::tableArea()
{
    // The area used for rights is "product" for ProductTable even while it reads lager2.
    QVERIFY(m->SetProductTableName(QStringLiteral("lager2")));
    QCOMPARE(TDatabaseModule::TableArea(m->ProductTable), QStringLiteral("product"));
    // A setting naming another table gives that table no product rights.
    RegWriteString(QStringLiteral("LastProductTable"), QStringLiteral("users"));
    // UserTable keeps its own area "users", even when LastProductTable names users.
    QCOMPARE(TDatabaseModule::TableArea(m->UserTable), QStringLiteral("users"));
}

void TestStockLocations::updateAndCopy()
{
    // 1001 already sits in lager2 with its own text, price 1 and stock 7 before the copy.
    QVERIFY(f->exec(
            QStringLiteral("INSERT INTO lager2 (productcode, producttext, productgroup, "
                           "price, instock) VALUES ('1001', 'Egen tekst', 'KABEL', 1, 7)")));
    const int kabel = f->scalar(QStringLiteral("SELECT COUNT(*) FROM product WHERE "
                                               "productgroup='KABEL'"))
                              .toInt();
    int copied = -1;
    int existing = -1;
    // Copying group KABEL adds every KABEL product except 1001, which is counted as existing and
    // left untouched. The copied rows take product's price but start with 0 in stock.
    QVERIFY(bool(CopyLocationProducts(*m, QStringLiteral("product"), QStringLiteral("lager2"),
                                      ProductUpdateBy::Group, QStringLiteral("KABEL"), &copied,
                                      &existing)));
    QCOMPARE(copied, kabel - 1);
    QCOMPARE(existing, 1);
    // With five KABEL products, for example, the text would read "4 varer kopiert, 1 fantes fra
    // før.".
    QCOMPARE(CopyResultText(copied, existing),
             QString::number(kabel - 1) + QStringLiteral(" varer kopiert, 1 fantes fra før."));
    QCOMPARE(value(QStringLiteral("lager2"), QStringLiteral("1001"), QStringLiteral("price"))
                     .toDouble(),
             1.0);
    QCOMPARE(value(QStringLiteral("lager2"), QStringLiteral("1002"), QStringLiteral("price")),
             value(QStringLiteral("product"), QStringLiteral("1002"), QStringLiteral("price")));
    QCOMPARE(value(QStringLiteral("lager2"), QStringLiteral("1002"), QStringLiteral("instock"))
                     .toDouble(),
             0.0);

    // Copying 1001 by code a second time adds nothing and again counts one existing row.
    QVERIFY(bool(CopyLocationProducts(*m, QStringLiteral("product"), QStringLiteral("lager2"),
                                      ProductUpdateBy::Code, QStringLiteral("1001"), &copied,
                                      &existing)));
    QCOMPARE(copied, 0);
    QCOMPARE(existing, 1);

    int changed = 0;
    // Updating by code brings the price over from product, but keeps the location's own text and
    // stock count.
    QVERIFY(bool(UpdateLocationProducts(*m, QStringLiteral("product"), QStringLiteral("lager2"),
                                        ProductUpdateBy::Code, QStringLiteral("1001"), &changed)));
    QCOMPARE(changed, 1);
    QCOMPARE(value(QStringLiteral("lager2"), QStringLiteral("1001"), QStringLiteral("price")),
             value(QStringLiteral("product"), QStringLiteral("1001"), QStringLiteral("price")));
    QCOMPARE(value(QStringLiteral("lager2"), QStringLiteral("1001"), QStringLiteral("producttext"))
                     .toString(),
             QStringLiteral("Egen tekst"));
    QCOMPARE(value(QStringLiteral("lager2"), QStringLiteral("1001"), QStringLiteral("instock"))
                     .toDouble(),
             7.0);
    // Raising every KABEL cost makes the group update change every KABEL row, so changed equals
    // kabel.
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET cost=cost+1 WHERE productgroup='KABEL'")));
    QVERIFY(bool(UpdateLocationProducts(*m, QStringLiteral("product"), QStringLiteral("lager2"),
                                        ProductUpdateBy::Group, QStringLiteral("KABEL"),
                                        &changed)));
    QCOMPARE(changed, kabel);
    // Products of other groups stay out of the location.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM lager2")).toInt(), kabel);

    // users is not a stock location, so the copy fails and a message is shown.
    QVERIFY(!CopyLocationProducts(*m, QStringLiteral("product"), QStringLiteral("users"),
                                  ProductUpdateBy::Group, QStringLiteral("KABEL"), &copied,
                                  &existing));
    QVERIFY(!f->prompt().messages.isEmpty());
}

void TestStockLocations::backupRestoresTheTable()
{
    // The text gets a quote, a backslash and a newline, so the dump must escape all three for the
    // restore to match.
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET producttext='O''Brien \\\\ ny\\nlinje' "
                                   "WHERE id=1")));
    QTemporaryDir dir;
    QString file;
    // The dump goes to <folder>/product.sql and the table name is stored as Last_Backup_Table.
    QVERIFY(bool(BackupLocationTable(*m, QStringLiteral("product"), dir.path(), &file)));
    QCOMPARE(file, dir.path() + QStringLiteral("/product.sql"));
    QCOMPARE(RegReadString(QStringLiteral("Last_Backup_Table")), QStringLiteral("product"));
    QVERIFY(!QFile(file).readAll().startsWith("--"));

    // The dump is replayed into an empty database through the mariadb client on the test socket.
    // It gets 30 seconds, and on failure its stderr is shown.
    TestDatabase fresh;
    QVERIFY2(fresh.isValid(), qPrintable(fresh.error()));
    QProcess client;
    client.setStandardInputFile(file);
    client.start(QStringLiteral("mariadb"),
                 {QStringLiteral("--socket=") + TestDatabase::socketPath(), QStringLiteral("-u"),
                  QStringLiteral("root"), fresh.name()});
    QVERIFY(client.waitForFinished(30000));
    QVERIFY2(client.exitCode() == 0, client.readAllStandardError().constData());

    // Joins every column of each row with | in id order, so any value the restore changes shows up
    // as a difference.
    auto rows = [](const QSqlDatabase &db) {
        QStringList out;
        QSqlQuery q(db);
        q.exec(QStringLiteral("SELECT * FROM product ORDER BY id"));
        while (q.next()) {
            QStringList row;
            for (int i = 0; i < q.record().count(); ++i)
                row << q.value(i).toString();
            out << row.join(QLatin1Char('|'));
        }
        return out;
    };
    const QStringList original = rows(f->db());
    // More than 40 rows guards against comparing two empty lists.
    QVERIFY(original.size() > 40);
    QCOMPARE(rows(fresh.db()), original);
}

void TestStockLocations::backupToUnwritableFolder()
{
    QTemporaryDir dir;
    // A plain file is placed where the folder's parent would be, so the backup folder below it
    // cannot be created.
    QFile plain(dir.path() + QStringLiteral("/fil"));
    QVERIFY(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QString folder = plain.fileName() + QStringLiteral("/backup");
    const Result r = BackupLocationTable(*m, QStringLiteral("product"), folder);
    QVERIFY(!r);
    // The message names the folder followed by ": " and the reason, and no product.sql is left
    // behind.
    QVERIFY2(r.message().startsWith(QStringLiteral("Kan ikke skrive sikkerhetskopien til ") +
                                    folder + QStringLiteral(": ")),
             qPrintable(r.message()));
    QVERIFY(!QFile::exists(folder + QStringLiteral("/product.sql")));
}

void TestStockLocations::setupMakesLocationTable()
{
    QStringList report;
    // The new table passes the location check and has an index named productcode. The report holds
    // one line.
    QVERIFY(bool(FirstUseSetup::createLocationTable(f->db(), QStringLiteral("bil1"), &report)));
    QCOMPARE(report, QStringList {QStringLiteral("Lagertabellen bil1 er opprettet.")});
    QVERIFY(m->IsStockLocationTable(QStringLiteral("bil1")));
    QVERIFY(f->scalar(QStringLiteral("SELECT COUNT(*) FROM information_schema.statistics WHERE "
                                     "table_schema=DATABASE() AND table_name='bil1' AND "
                                     "index_name='productcode'"))
                    .toInt() > 0);
    // bil1 is refused here because it now exists. users and the names with ; or a backtick are
    // refused too, each with an empty report.
    for (const QString &refused : {QStringLiteral("bil1"), QStringLiteral("users"),
                                   QStringLiteral("a;DROP TABLE product"), QStringLiteral("a`b")}) {
        report.clear();
        QVERIFY2(!FirstUseSetup::createLocationTable(f->db(), refused, &report),
                 qPrintable(refused));
        QVERIFY(report.isEmpty());
    }
    QVERIFY(f->scalar(QStringLiteral("SELECT COUNT(*) FROM product")).toInt() > 0);
}

void TestStockLocations::stockStatusFigures()
{
    // Group G holds A (stock 2, real_cost 10, price 20, weight 1.5) and B (stock -1, real_cost 5,
    // weight 2). Group H holds C (stock 0, minimum 3) and D (stock 4, real_cost 2.5, price 3). A
    // and D are favourites.
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO lager2 (productcode, productgroup, user_favorite, instock, minstock, "
            "real_cost, value, price, weight) VALUES "
            "('A', 'G', 1, 2, 0, 10, 50, 20, 1.5),"
            "('B', 'G', 0, -1, 0, 5, 100, 8, 2),"
            "('C', 'H', 0, 0, 3, 7, 100, 9, 0),"
            "('D', 'H', 1, 4, 1, 2.5, 100, 3, 0)")));
    QVERIFY(m->SetProductTableName(QStringLiteral("lager2")));
    // Figures for the whole table: 4 rows, 2 favourites, 2 in stock. Cost is A 2×10 + D 4×2.5 =
    // 30, sales A 2×20 + D 4×3 = 52, and weight A 2×1.5 = 3.
    StockStatusFigures fig;
    QVERIFY(bool(ReadStockStatus(*m, QStringLiteral("productgroup='G'"), &fig)));
    QCOMPARE(fig.all, 4);
    QCOMPARE(fig.favourites, 2);
    QCOMPARE(fig.inStock, 2);
    QCOMPARE(fig.stockItems, 2);
    QCOMPARE(fig.stockCost, 30.0);
    QCOMPARE(fig.stockValue, 20.0);
    QCOMPARE(fig.stockSales, 52.0);
    QCOMPARE(fig.stockWeight, 3.0);
    // The negative stock lowers the selection's sums.
    QCOMPARE(fig.selected, 2);
    // For the G selection: cost 2×10 + (−1)×5 = 15 and weight 2×1.5 + (−1)×2 = 1.
    QCOMPARE(fig.selectedCost, 15.0);
    QCOMPARE(fig.selectedWeight, 1.0);

    // id=0 selects nothing, so the selection figures drop to zero while the whole-table figures
    // stay the same.
    QVERIFY(bool(ReadStockStatus(*m, QStringLiteral("id=0"), &fig)));
    QCOMPARE(fig.selected, 0);
    QCOMPARE(fig.selectedCost, 0.0);
    QCOMPARE(fig.all, 4);
}

void TestStockLocations::stockStatusWindowRestoresFilter()
{
    // Tried with a filter and with none. While the window is open the table is filtered to
    // instock>0, and closing it must put back exactly the filter kept before.
    for (const QString &kept : {QStringLiteral("productgroup='KABEL'"), QString()}) {
        m->ProductTable->setFilterSql(kept);
        ShowProductStatus();
        TProductStatusForm *form = ProductStatusForm;
        QVERIFY(form && form->isVisible());
        QCOMPARE(m->ProductTable->filterSql(), QStringLiteral("instock>0"));
        const QString all = f->scalar(QStringLiteral("SELECT COUNT(*) FROM product")).toString();
        // Values[0] shows the count of the whole table and Values[7] the count under the filter
        // kept before opening.
        QCOMPARE(form->Values.at(0)->text(), all);
        const QString selected =
                f->scalar(QStringLiteral("SELECT COUNT(*) FROM product") +
                          (kept.isEmpty() ? QString() : QStringLiteral(" WHERE ") + kept))
                        .toString();
        QCOMPARE(form->Values.at(7)->text(), selected);
        form->close();
        QCOMPARE(m->ProductTable->filterSql(), kept);
    }
}

void TestStockLocations::consumption()
{
    // Only these four lines exist. C's line on 1 April falls outside the March period. A's invoice
    // line at 15:30 on 31 March counts, so the period includes the whole of its last day.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM items")));
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO items (productcode, producttext, itemcount, orderid, invoiceid, `date`) "
            "VALUES ('A', 'Kabel', 2, 1, 0, '2026-03-01 00:00:00'),"
            "('A', 'Kabel', 3, 0, 1, '2026-03-31 15:30:00'),"
            "('B', 'Lampe', 10, 1, 0, '2026-03-15 08:00:00'),"
            "('C', 'Rør', 1, 1, 0, '2026-04-01 00:00:00')")));
    PeriodFrom = QStringLiteral("2026.03.01");
    PeriodTo = QStringLiteral("2026.03.31");
    auto rows = [this] {
        QStringList out;
        Dataset *q = m->ProductCountQuery;
        for (q->first(); !q->eof(); q->next())
            out << q->fieldByName(QStringLiteral("varenummer")).asString() + QLatin1Char(':') +
                            q->fieldByName(QStringLiteral("varelinjer")).asString() +
                            QLatin1Char(':') + q->fieldByName(QStringLiteral("antall")).asString();
        return out;
    };
    // Rows read "code:lines:count". With no filter, A has 2 lines totalling 5; limited to orderid,
    // only A's order line of 2 remains; limited to invoiceid, only A's invoice line of 3.
    QVERIFY(bool(BuildProductCountQuery(*m, QString(), QStringLiteral("antall"))));
    QCOMPARE(rows(), (QStringList {"B:1:10", "A:2:5"}));
    QVERIFY(bool(BuildProductCountQuery(*m, QStringLiteral("orderid"), QStringLiteral("antall"))));
    QCOMPARE(rows(), (QStringList {"B:1:10", "A:1:2"}));
    QVERIFY(bool(BuildProductCountQuery(*m, QStringLiteral("invoiceid"), QStringLiteral("tekst"))));
    QCOMPARE(rows(), (QStringList {"A:1:3"}));
    QVERIFY(bool(BuildProductCountQuery(*m, QString(), QStringLiteral("tekst"))));
    QCOMPARE(rows(), (QStringList {"B:1:10", "A:2:5"}));
    QVERIFY(bool(BuildProductCountQuery(*m, QString(), QStringLiteral("varenummer"))));
    QCOMPARE(rows(), (QStringList {"B:1:10", "A:2:5"}));
    // A filter column or a sort name that carries statement text is refused.
    QVERIFY(!BuildProductCountQuery(*m, QStringLiteral("id; DROP TABLE items"),
                                    QStringLiteral("antall")));
    QVERIFY(!BuildProductCountQuery(*m, QString(), QStringLiteral("antall; x")));
}

void TestStockLocations::priceUpdateStatement()
{
    // Only a group is set and no change is asked for, so there is no statement. Running it still
    // succeeds and logs no PRISJUSTERING line.
    PriceUpdate u;
    u.byGroup = true;
    u.group = QStringLiteral("KABEL");
    LogLines.clear();
    QVERIFY(PriceUpdateStatement(QStringLiteral("product"), u).sql.isEmpty());
    QVERIFY(bool(RunPriceUpdate(*m, u)));
    QVERIFY(!LogLines.join(QLatin1Char('\n')).contains(QStringLiteral("PRISJUSTERING")));

    u.cost = true;
    u.costText = QStringLiteral("10");
    u.discount = true;
    u.discountText = QStringLiteral("5a");
    u.byVendor = true;
    u.vendorId = 3;
    // A 10 percent cost rise becomes cost+(cost*(10/100)), so a cost of 200 goes to 220. The
    // discount text "5a" is read as 5.
    const BoundStatement s = PriceUpdateStatement(QStringLiteral("product"), u);
    QCOMPARE(s.text(),
             QStringLiteral("UPDATE `product` set cost=cost+(cost*(10/100)),discount=5 "
                            "WHERE productgroup='KABEL' AND vendor=3"));
    const double before =
            value(QStringLiteral("product"), QStringLiteral("1001"), QStringLiteral("cost"))
                    .toDouble();
    const int vendor =
            value(QStringLiteral("product"), QStringLiteral("1001"), QStringLiteral("vendor"))
                    .toInt();
    // Taking 1001's own vendor makes 1001 one of the rows the update changes.
    u.vendorId = vendor;
    QVERIFY(bool(RunPriceUpdate(*m, u)));
    QVERIFY(qAbs(value(QStringLiteral("product"), QStringLiteral("1001"), QStringLiteral("cost"))
                         .toDouble() -
                 before * 1.1) < 0.001);
    // Each run that changes rows logs its statement under PRISJUSTERING, with the vendor number
    // filled in.
    QVERIFY(LogLines.join(QLatin1Char('\n'))
                    .contains(QStringLiteral("PRISJUSTERING: UPDATE `product` set "
                                             "cost=cost+(cost*(10/100)),discount=5 WHERE "
                                             "productgroup='KABEL' AND vendor=") +
                              QString::number(vendor)));

    // A quote in the group is a value, not SQL.
    u.group = QStringLiteral("x' OR '1'='1");
    // The quoted group is bound as a value and matches no row, so 1001's cost stays at one rise of
    // 10 percent rather than a second one.
    QVERIFY(bool(RunPriceUpdate(*m, u)));
    QVERIFY(qAbs(value(QStringLiteral("product"), QStringLiteral("1001"), QStringLiteral("cost"))
                         .toDouble() -
                 before * 1.1) < 0.001);
}

void TestStockLocations::weightPriceWithComma()
{
    // 1001 gets weight 2 with no additions and no lock. 1002 gets weight 0.
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET weight=2, addsum=0, addpercent=0, "
                                   "usertag=0 WHERE productcode='1001'")));
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET weight=0 WHERE productcode='1002'")));
    const double other =
            value(QStringLiteral("product"), QStringLiteral("1002"), QStringLiteral("cost"))
                    .toDouble();
    // A value that is not a number does not make the run fail. The comma value 2,5 gives 1001 a
    // cost of 2 × 2.5 = 5.
    QVERIFY(bool(RunWeightPrice(*m, QStringLiteral("KABEL"), QStringLiteral("abc"))));
    QVERIFY(bool(RunWeightPrice(*m, QStringLiteral("KABEL"), QStringLiteral("2,5"))));
    QCOMPARE(value(QStringLiteral("product"), QStringLiteral("1001"), QStringLiteral("cost"))
                     .toDouble(),
             5.0);
    // 1002 has weight 0 and keeps the cost it had.
    QCOMPARE(value(QStringLiteral("product"), QStringLiteral("1002"), QStringLiteral("cost"))
                     .toDouble(),
             other);
}

void TestStockLocations::packageRefresh()
{
    // A part whose product is gone keeps its cost; another part follows its product.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM product WHERE productcode='9001'")));
    // Product 44 is locked with usertag=1, so its price of 9999 must survive the refresh.
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET real_cost=150 WHERE productcode='4001'")));
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET usertag=1, price=9999, discount=0, "
                                   "freight=0, direct_cost=0 WHERE id=44")));
    QVERIFY(bool(RefreshPackageCost(*m, 44)));
    // Package row 9 keeps its stored cost of 520, because its product was deleted above.
    QCOMPARE(f->scalar(QStringLiteral("SELECT cost FROM package WHERE id=9")).toDouble(), 520.0);
    QCOMPARE(f->scalar(QStringLiteral("SELECT sumcost FROM package WHERE id=4")).toDouble(), 600.0);
    const double sum =
            f->scalar(QStringLiteral("SELECT SUM(sumcost) FROM package WHERE productid=44"))
                    .toDouble();
    // Product 44's cost and real_cost both become the sum of its parts' sumcost, and its
    // lastpriceupdate becomes today.
    QVERIFY(qAbs(f->scalar(QStringLiteral("SELECT cost FROM product WHERE id=44")).toDouble() -
                 sum) < 0.001);
    QVERIFY(qAbs(f->scalar(QStringLiteral("SELECT real_cost FROM product WHERE id=44")).toDouble() -
                 sum) < 0.001);
    QCOMPARE(f->scalar(QStringLiteral("SELECT price FROM product WHERE id=44")).toDouble(), 9999.0);
    QCOMPARE(f->scalar(QStringLiteral("SELECT DATE(lastpriceupdate) FROM product WHERE id=44"))
                     .toDate(),
             QDate::currentDate());

    // Unlocked: the price follows the cost as the price formula gives it, so a later
    // recalculation leaves it.
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET usertag=0, addpercent=0, addsum=0 "
                                   "WHERE id=44")));
    // Unlocked, with no added sum or percent, the refresh sets the price to the sum itself. The
    // recalculation that follows must leave that price unchanged.
    QVERIFY(bool(RefreshPackageCost(*m, 44)));
    const double price =
            f->scalar(QStringLiteral("SELECT price FROM product WHERE id=44")).toDouble();
    QVERIFY(qAbs(price - sum) < 0.001);
    QVERIFY(bool(m->RecalcProductPrices()));
    QCOMPARE(f->scalar(QStringLiteral("SELECT price FROM product WHERE id=44")).toDouble(), price);
}

void TestStockLocations::quickEntryAddsPackageParts()
{
    // Opening the package list on product 44 sets CurrentPackageId to 44. The seed package has 9
    // parts.
    QVERIFY(m->ProductTable->locate(QStringLiteral("id"), 44));
    ShowPackageList();
    QVERIFY(PackageListForm && PackageListForm->isVisible());
    QCOMPARE(CurrentPackageId, 44);
    QCOMPARE(m->PackageTable->recordCount(), 9);
    // "Ny": the product list picks for the package.
    PackageListForm->runPanelCommand(1);
    // The list's first panel command ("Ny") puts the product list into pick mode.
    QVERIFY(ProductPickMode);
    QVERIFY(m->ProductTable->locate(QStringLiteral("productcode"), QStringLiteral("1001")));
    ItemsAddMode = 0;
    // With package id 44, the entry adds a package part of count 2 and writes no order item.
    QCOMPARE(ItemsAddEnterCount(m, QString(), QStringLiteral("2"), QString(), 44),
             ItemsAddStep::Added);
    QCOMPARE(f->scalar(QStringLiteral("SELECT itemcount FROM package WHERE productid=44 AND "
                                      "productcode='1001'"))
                     .toDouble(),
             2.0);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE productcode='1001' AND "
                                      "itemcount=2"))
                     .toInt(),
             0);
    // A count typed into a line's cell is stored by Enter.
    QTableView *grid = PackageListForm->Grid;
    // Keyboard input needs the window to be active. F2 opens the editor on column 3 of the first
    // part, and Return posts the typed 4.
    ShowInFront(PackageListForm);
    QVERIFY(QTest::qWaitForWindowActive(PackageListForm));
    grid->setFocus();
    grid->setCurrentIndex(grid->model()->index(0, 3));
    const int line = m->PackageTable->fieldByName(QStringLiteral("id")).asInteger();
    QTest::keyClick(grid, Qt::Key_F2);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("4"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // Lets the commit that Return triggers finish before the check that editing has ended.
    QCoreApplication::processEvents();
    QVERIFY(!m->PackageTable->isEditing());
    QCOMPARE(f->scalar(QStringLiteral("SELECT itemcount FROM package WHERE id=%1").arg(line))
                     .toDouble(),
             4.0);
    // Closing the list clears both the package id and pick mode.
    PackageListForm->close();
    QCOMPARE(CurrentPackageId, 0);
    QVERIFY(!ProductPickMode);
}

void TestStockLocations::packageIdOfTheWindowLeftOpen()
{
    // The package list on 44, then the product card on another product: each set the id; the
    // one closing first leaves the other's.
    QVERIFY(m->ProductTable->locate(QStringLiteral("id"), 44));
    // The card is opened last on product 2, so its id is the one in force until it closes.
    ShowPackageList();
    QVERIFY(m->ProductTable->locate(QStringLiteral("id"), 2));
    ShowProductDataForm();
    QVERIFY(ProductDataForm && ProductDataForm->isVisible());
    QCOMPARE(CurrentPackageId, 2);
    PackageListForm->close();
    QCOMPARE(CurrentPackageId, 2);
    ProductDataForm->close();
    QCOMPARE(CurrentPackageId, 0);

    QVERIFY(m->ProductTable->locate(QStringLiteral("id"), 44));
    ShowProductDataForm();
    ShowPackageList();
    ProductDataForm->close();
    // "Ny" after the card on the same product closed: the part goes to the list's package.
    PackageListForm->runPanelCommand(1);
    // The card closed first, yet the list still open on 44 decides where the new part goes.
    QVERIFY(m->ProductTable->locate(QStringLiteral("productcode"), QStringLiteral("1002")));
    ItemsAddMode = 0;
    QCOMPARE(ItemsAddEnterCount(m, QString(), QStringLiteral("7"), QString(), 44),
             ItemsAddStep::Added);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM package WHERE productid=44 AND "
                                      "productcode='1002' AND itemcount=7"))
                     .toInt(),
             1);
    PackageListForm->close();
    QCOMPARE(CurrentPackageId, 0);
    QVERIFY(!ProductPickMode);
}

void TestStockLocations::itemStockWithoutLocations()
{
    // No location is set up, so the window shows a single stock column named "Lager". Its rows are
    // order 1's lines that have a product code.
    CurrentOrderId = 1;
    ShowItemStock();
    QVERIFY(ItemStatusForm && ItemStatusForm->isVisible());
    DatasetModel *model = ItemStatusForm->model();
    QCOMPARE(model->columnCount(), 4);
    QStringList titles;
    for (int i = 0; i < model->columnCount(); ++i)
        titles << model->headerData(i, Qt::Horizontal).toString();
    QCOMPARE(titles, (QStringList {"varenr", "tekst", "antall", "Lager"}));
    QCOMPARE(model->rowCount(),
             f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=1 AND "
                                      "productcode<>''"))
                     .toInt());
}

void TestStockLocations::itemStockWithTwoLocations()
{
    // lager2 holds every product with stock 5, and lager3 stays empty. Slot 1 only renames the
    // main column. Slot 5 points at users and gets no column, and slot 3 is never set.
    QVERIFY(f->exec(QStringLiteral("CREATE TABLE lager3 LIKE product")));
    QVERIFY(f->exec(QStringLiteral("INSERT INTO lager2 (productcode, instock) SELECT "
                                   "productcode, 5 FROM product")));
    RegWriteString(QStringLiteral("ProductLocationName_1"), QStringLiteral("Hovedlager"));
    RegWriteString(QStringLiteral("ProductLocationName_2"), QStringLiteral("Bil 'A'"));
    RegWriteString(QStringLiteral("ProductLocationTable_2"), QStringLiteral("lager2"));
    RegWriteString(QStringLiteral("ProductLocationName_4"), QStringLiteral("Kjeller"));
    RegWriteString(QStringLiteral("ProductLocationTable_4"), QStringLiteral("lager3"));
    RegWriteString(QStringLiteral("ProductLocationName_5"), QStringLiteral("Feil"));
    RegWriteString(QStringLiteral("ProductLocationTable_5"), QStringLiteral("users"));
    CurrentOrderId = 1;
    ShowItemStock();
    DatasetModel *model = ItemStatusForm->model();
    QStringList titles;
    for (int i = 0; i < model->columnCount(); ++i)
        titles << model->headerData(i, Qt::Horizontal).toString();
    QCOMPARE(titles,
             (QStringList {"varenr", "tekst", "antall", "Hovedlager", "Bil 'A'", "Kjeller"}));
    QVERIFY(model->rowCount() > 0);
    // Column 4 is the lager2 slot, so it shows 5. Column 5 is the empty lager3, so it shows
    // nothing.
    QCOMPARE(model->data(model->index(0, 4)).toDouble(), 5.0);
    QVERIFY(model->data(model->index(0, 5)).toString().isEmpty());
}

void TestStockLocations::stockListSearchAndEnter()
{
    // A search that allows vendor numbers adds an exact vendorid2 match to the filter.
    QVERIFY(f->exec(
            QStringLiteral("UPDATE product SET vendorid2='S-10' WHERE productcode='1001'")));
    QVERIFY(ProductSearchFilter(QStringLiteral("S-10"), true)
                    .contains(QStringLiteral(" OR vendorid2='S-10'")));
    ShowProductStore();
    TProductStoreForm *store = ProductStoreForm;
    QVERIFY(store && store->isVisible());
    // Opening the stock list filters to products that have stock or a minimum, and the caption
    // names the table.
    QCOMPARE(m->ProductTable->filterSql(), QStringLiteral("instock>0 OR minstock>0"));
    QCOMPARE(store->MainPanel->caption(), QStringLiteral("LagerListe (product)"));
    // "S-1" does not find 1001: the vendorid2 match is exact, not a prefix match.
    store->search(QStringLiteral("S-1"));
    QVERIFY(!m->ProductTable->locate(QStringLiteral("productcode"), QStringLiteral("1001")));
    store->search(QStringLiteral("S-10"));
    QCOMPARE(m->ProductTable->recordCount(), 1);
    QCOMPARE(m->ProductTable->fieldByName(QStringLiteral("productcode")).asString(),
             QStringLiteral("1001"));

    // A cell edit is posted by Enter.
    DatasetModel *model = store->model();
    // setData leaves the table in edit mode, and the Return key on the grid posts the edit.
    const QModelIndex cell = model->index(0, model->columnOf(QStringLiteral("minstock")));
    QVERIFY(model->setData(cell, 12));
    QVERIFY(m->ProductTable->isEditing());
    QTest::keyClick(store->Grid, Qt::Key_Return);
    QVERIFY(!m->ProductTable->isEditing());
    QCOMPARE(value(QStringLiteral("product"), QStringLiteral("1001"), QStringLiteral("minstock"))
                     .toDouble(),
             12.0);
    // real_cost is shown but cannot be edited.
    QVERIFY(!(model->flags(model->index(0, model->columnOf(QStringLiteral("real_cost")))) &
              Qt::ItemIsEditable));

    // Entry 17 of the stock list runs the product list's "Mottatt i dag".
    QCOMPARE(TProductStoreForm::ProductListPosition(17), int(ProductFilterReceivedToday));
    // The stock list's entry 17 maps to the product list's "received today" filter.
    QCOMPARE(store->ComboBox1->itemText(17), QStringLiteral("Motatt i dag"));
    QCOMPARE(store->ComboBox1->itemText(18), QStringLiteral("Bevegelse siste år"));
}

void TestStockLocations::stockListFollowsLocation()
{
    // lager2 gets two rows with stock 4. The product table gets UTG-1 with stock 1, which makes it
    // part of the standard count.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO lager2 SELECT * FROM product WHERE id IN (2,3)")));
    QVERIFY(f->exec(QStringLiteral("UPDATE lager2 SET instock=4")));
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO product (productcode, producttext, instock, lastpriceupdate, "
            "firstsale, lastsale, lastorder) SELECT 'UTG-1', 'Utgått vare', 1, lastpriceupdate, "
            "firstsale, lastsale, lastorder FROM product WHERE id=2")));
    // The info label reads as "<count> stk", where the count is the rows under the stock list's
    // filter.
    const QString standardCount =
            f->scalar(QStringLiteral("SELECT COUNT(*) FROM product WHERE instock>0 OR minstock>0"))
                    .toString() +
            QStringLiteral(" stk");
    TProductListForm *list = EnsureProductListForm();
    list->show();
    ShowProductStore();
    TProductStoreForm *store = ProductStoreForm;
    // The label is updated after the window opens, so it is polled until the text matches.
    QTRY_COMPARE(store->InfoLabel->text(), standardCount);
    // The location changed by another window (the product list's menu, which the stock list
    // shares, or the stock list's "Bytt lager" for the product list): both lists follow.
    QVERIFY(bool(SwitchProductLocation(*m, QStringLiteral("lager2"))));
    // The switch is made outside both windows, yet each window's caption and the store's rows
    // follow it.
    QCOMPARE(list->MainPanel->caption(), QStringLiteral("Vareregister (lager2)"));
    QCOMPARE(store->MainPanel->caption(), QStringLiteral("LagerListe (lager2)"));
    QCOMPARE(store->windowTitle(), QStringLiteral("LagerListe (lager2)"));
    QCOMPARE(store->model()->rowCount(), 2);
    QTRY_COMPARE(store->InfoLabel->text(), QStringLiteral("2 stk"));
    QVERIFY(bool(SwitchProductLocation(*m, QStringLiteral("product"))));
    QCOMPARE(list->MainPanel->caption(), QStringLiteral("Vareregister (product)"));
    QCOMPARE(store->MainPanel->caption(), QStringLiteral("LagerListe (product)"));
    QTRY_COMPARE(store->InfoLabel->text(), standardCount);

    // A product added through the rows both lists share (the product list's "Ny"), and one
    // gone from the table as the list is read anew (a restore): the stock list counts the rows
    // it shows.
    Dataset *ds = m->ProductTable;
    // shown includes UTG-1. Appending UTG-2 through the shared dataset gives shown + 1. Deleting
    // both in SQL and refreshing then gives shown − 1.
    const int shown = store->model()->rowCount();
    QVERIFY(ds->append());
    ds->fieldByName(QStringLiteral("productcode")).setAsString(QStringLiteral("UTG-2"));
    ds->fieldByName(QStringLiteral("instock")).setAsFloat(2);
    QVERIFY(ds->post());
    QCOMPARE(store->model()->rowCount(), shown + 1);
    QTRY_COMPARE(store->InfoLabel->text(), QString::number(shown + 1) + QStringLiteral(" stk"));
    QVERIFY(f->exec(QStringLiteral("DELETE FROM product WHERE productcode IN ('UTG-1', 'UTG-2')")));
    QVERIFY(ds->refresh());
    QCOMPARE(store->model()->rowCount(), shown - 1);
    QTRY_COMPARE(store->InfoLabel->text(), QString::number(shown - 1) + QStringLiteral(" stk"));
}

void TestStockLocations::stockListEditOnOneRow_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    // How the cell is left: "Enter", the window "closed", or "hidden" behind another panel.
    QTest::addColumn<QString>("leftBy");
    // Each typed text must reach lager2 whichever way the cell is left.
    QTest::newRow("tekst, Enter") << "producttext"
                                  << "Kabel i bilen"
                                  << "Enter";
    QTest::newRow("gruppe, Enter") << "productgroup"
                                   << "BIL"
                                   << "Enter";
    QTest::newRow("minimum, Enter") << "minstock"
                                    << "7"
                                    << "Enter";
    QTest::newRow("tekst, closed") << "producttext"
                                   << "Kabel i bilen"
                                   << "closed";
    QTest::newRow("minimum, closed") << "minstock"
                                     << "7"
                                     << "closed";
    QTest::newRow("tekst, hidden") << "producttext"
                                   << "Kabel i bilen"
                                   << "hidden";
}

void TestStockLocations::stockListEditOnOneRow()
{
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, leftBy);
    // lager2 holds one row with stock 4, so it passes the stock list's filter.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO lager2 SELECT * FROM product WHERE id=2")));
    QVERIFY(f->exec(QStringLiteral("UPDATE lager2 SET instock=4")));
    QVERIFY(bool(SwitchProductLocation(*m, QStringLiteral("lager2"))));
    ShowProductStore();
    TProductStoreForm *store = ProductStoreForm;
    QVERIFY(QTest::qWaitForWindowExposed(store));
    QCOMPARE(store->model()->rowCount(), 1);
    const QModelIndex cell = store->model()->index(0, store->model()->columnOf(column));
    store->Grid->setFocus();
    store->Grid->setCurrentIndex(cell);
    // As typed: each key to the widget with the focus, the first one opening the cell's editor.
    QVERIFY(QTest::qWaitForWindowActive(store));
    // Each key goes to whichever widget has the focus. The first key opens the cell's editor and
    // the rest go into it.
    for (const QChar c : typed)
        QTest::keyClick(QApplication::focusWidget(), c.toLatin1());
    // The focus moved off the grid, which shows that an editor opened.
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && editor != store->Grid);
    // Closing or hiding the window must post the pending edit, just as Enter does.
    if (leftBy == QLatin1String("closed")) {
        store->close();
    } else if (leftBy == QLatin1String("hidden")) {
        store->hide();
    } else {
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
    }
    QVERIFY(!m->ProductTable->isEditing());
    // lager2 has a single row, so the column's only value must be the typed text, and no prompt
    // message was raised.
    QCOMPARE(f->scalar(QStringLiteral("SELECT `%1` FROM lager2").arg(column)).toString(), typed);
    QVERIFY(f->prompt().messages.isEmpty());
}

QTEST_MAIN(TestStockLocations)
#include "tst_stocklocations.moc"
