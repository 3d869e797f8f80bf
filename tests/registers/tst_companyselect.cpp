/*
 * Tests a company picker dialog and the SQL it runs against a seeded business database, by driving
 * its window as a user would. Each test gets its own fixture from init, with the company table
 * already open. The show and typeAndChoose helpers register a callback for the next modal window
 * before calling SelectCompany, and that callback must close the window for the call to return.
 * Before opening the picker, tests set values the picker code reads and writes: ProjectFilterId,
 * the Current…Id of the open document, and SelectedCompanyId.
 */
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "TestDatabase.h"

#include "core/DataUnit.h"
#include "core/ui/CaptionPanel.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "registers/CompanySelect.h"
#include "registers/ui/CompanySelect.h"

#include <QLineEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

// The company picker on the seed business (companies 1-12; orders 1-3 to companies 5, 7
// and 6; offer 1 to 8, purchase order 1 to 2, invoice 1 to 6), driven through its window.
class TestCompanySelect : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void statements_data();
    void statements();
    void kindsListTheirCompanies_data();
    void kindsListTheirCompanies();
    void otherStockLocation();
    void sameNameOnce();
    void searchMovesToTheCompany_data();
    void searchMovesToTheCompany();
    void addressIntoTheOrder();
    void addressIntoTheOpenDocument_data();
    void addressIntoTheOpenDocument();
    void noDocumentOpen();
    void closePictureCancels();
    void doubleClickChooses();
    void rowWithoutCompany();
    void companyHiddenByTheListFilter();
    void readOnlyOrderKeepsItsAddress();

private:
    // What show() read from the picker window before closing it, together with the value
    // SelectCompany returned.
    struct Shown
    {
        // Model columns 0 and 1 joined with '|'. A row with no company gives an empty name, as in
        // "|2".
        QStringList rows; // "name|count"
        // True when grid column 1, the count column, is not hidden. Kind 0 hides it.
        bool countVisible = false;
        QString caption;
        int result = 0;
    };
    // Opens the picker for the kind, reads its rows and closes it with the close picture.
    Shown show(int kind);
    // Opens the picker for the kind, types the text into the search field and presses Enter;
    // a picker still open after it (nothing chosen) is closed with the close picture.
    int typeAndChoose(int kind, const QString &text, bool *stayedOpen = nullptr);
    // Closes the dataset and reopens it filtered to one id, so that it stands on that single
    // record.
    void openOn(Dataset *ds, int id);
    // Inserts a company with a fixed Bergen address. Returns the id on success and 0 if the insert
    // fails, for example on a duplicate id. Callers ignore the result.
    int addCompany(int id, const QString &name);

    // Owns the fixture. m points into it, so cleanup clears m before resetting f.
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

void TestCompanySelect::init()
{
    f = std::make_unique<DataModuleFixture>();
    // QVERIFY2 stops the test and reports the fixture's own error if the fixture could not be set
    // up.
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // Opened before any test runs because choosing a company moves this table to that company, and
    // tests read its id afterwards.
    m->TableOpen(m->CompanyTable, false, false);
}

void TestCompanySelect::cleanup()
{
    m = nullptr;
    f.reset();
}

void TestCompanySelect::openOn(Dataset *ds, int id)
{
    // Closed first so that the new filter takes effect when TableOpen opens the dataset again.
    ds->close();
    ds->setFilterSql(QStringLiteral("id=") + QString::number(id));
    m->TableOpen(ds, false, false);
}

int TestCompanySelect::addCompany(int id, const QString &name)
{
    QSqlQuery q(f->db());
    q.prepare(QStringLiteral("INSERT INTO company (id, companyname, streetaddress, postalcode, "
                             "city) VALUES (?, ?, 'Vegen 1', '5000', 'BERGEN')"));
    q.addBindValue(id);
    q.addBindValue(name);
    return q.exec() ? id : 0;
}

TestCompanySelect::Shown TestCompanySelect::show(int kind)
{
    Shown shown;
    // Registered before SelectCompany because that call only returns once the window is closed,
    // and this callback is what closes it.
    runOnNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<TCompanySelectForm *>(modal);
        // Inside the lambda, a failing QVERIFY returns only from the lambda, not from the test
        // function.
        QVERIFY(form);
        shown.caption = form->captionPanel()->caption();
        shown.countVisible = !form->grid()->isColumnHidden(1);
        DatasetModel *model = form->model();
        for (int row = 0; row < model->rowCount(); ++row)
            shown.rows << model->index(row, 0).data().toString() + '|' +
                            model->index(row, 1).data().toString();
        // The close picture cancels, so SelectCompany returns -1, as the tests below expect.
        QTest::mouseClick(form->closePicture(), Qt::LeftButton);
    });
    // Blocks while the picker is open. The callback fills shown before this returns.
    shown.result = SelectCompany(kind);
    return shown;
}

int TestCompanySelect::typeAndChoose(int kind, const QString &text, bool *stayedOpen)
{
    runOnNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<TCompanySelectForm *>(modal);
        // A prefix match followed by Enter chooses that company and closes the window. With no
        // match the window stays open.
        QTest::keyClicks(form->SpeedFindEdit(), text);
        QTest::keyClick(form->SpeedFindEdit(), Qt::Key_Return);
        // Visibility is read before the close click below could hide the window.
        if (stayedOpen)
            *stayedOpen = form->isVisible();
        if (form->isVisible())
            QTest::mouseClick(form->closePicture(), Qt::LeftButton);
    });
    return SelectCompany(kind);
}

void TestCompanySelect::statements_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("productTable");
    QTest::addColumn<int>("project");
    QTest::addColumn<QString>("sql");
    // Kind 0 reads the company table directly and ignores the project. Grouping by name makes each
    // name appear once.
    QTest::newRow("0 all") << 0 << "product" << 7
                           << "select distinct companyname, id AS cid, COUNT(*) from company "
                              "GROUP BY companyname order by companyname";
    QTest::newRow("1 vendors") << 1 << "product" << 0
                               << "select product.vendor as cid,companyname, COUNT(*) from "
                                  "product LEFT JOIN company ON product.vendor=company.id "
                                  "group by companyname order by companyname";
    // A different product table name is used under the alias product, so the rest of the statement
    // stays the same.
    QTest::newRow("1 vendors of another location")
            << 1 << "lager2" << 0
            << "select product.vendor as cid,companyname, COUNT(*) from `lager2` AS product "
               "LEFT JOIN company ON product.vendor=company.id group by companyname order by "
               "companyname";
    QTest::newRow("2 orders") << 2 << "product" << 0
                              << "select orders.companyid as cid,companyname, COUNT(*) from "
                                 "orders LEFT JOIN company ON orders.companyid=company.id "
                                 "group by companyname order by companyname";
    // The project condition sits in the JOIN, not in a WHERE. Orders of other projects still
    // count, but they match no company, so they land in a nameless row.
    QTest::newRow("2 orders of project 7")
            << 2 << "product" << 7
            << "select orders.companyid as cid,companyname, COUNT(*) from orders LEFT JOIN "
               "company ON (orders.companyid=company.id AND orders.projectid=7) group by "
               "companyname order by companyname";
    // Kind 3 ignores the project even when one is given.
    QTest::newRow("3 documents, no project")
            << 3 << "product" << 7
            << "select document.companyid as cid,companyname, COUNT(*) from document LEFT "
               "JOIN company ON document.companyid=company.id group by companyname order by "
               "companyname";
    QTest::newRow("4 purchases of project 7")
            << 4 << "product" << 7
            << "select po.companyid as cid,companyname, COUNT(*) from po LEFT JOIN company ON "
               "(po.companyid=company.id AND po.projectid=7) group by companyname order by "
               "companyname";
    QTest::newRow("8 second vendors")
            << 8 << "product" << 0
            << "select product.vendor2 as cid,companyname, COUNT(*) from product LEFT JOIN "
               "company ON product.vendor2=company.id group by companyname order by "
               "companyname";
    // A kind with no statement gives an empty string.
    QTest::newRow("9 none") << 9 << "product" << 0 << "";
}

void TestCompanySelect::statements()
{
    QFETCH(int, kind);
    QFETCH(QString, productTable);
    QFETCH(int, project);
    QFETCH(QString, sql);
    QCOMPARE(CompanySelectSql(kind, productTable, project), sql);
}

void TestCompanySelect::kindsListTheirCompanies_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("project");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<bool>("countVisible");
    // Orders 1–3 belong to three different companies, so there are three rows with a count of 1
    // each.
    QTest::newRow("2 orders") << 2 << 0
                              << QStringList {"Åsane Borettslag|1", "Bakeriet på Torget AS|1",
                                              "Fjellheim Bygg AS|1"}
                              << true;
    // Order 1 is moved to project 7 below. Orders 2 and 3 then join no company and fall into one
    // nameless row with a count of 2.
    QTest::newRow("2 orders of project 7: the others without company")
            << 2 << 7 << QStringList {"|2", "Fjellheim Bygg AS|1"} << true;
    QTest::newRow("4 purchases") << 4 << 0 << QStringList {"Nordvest Elektrogrossist AS|1"} << true;
    QTest::newRow("5 offers") << 5 << 0 << QStringList {"Sørlie Eiendom AS|1"} << true;
    QTest::newRow("6 invoices") << 6 << 0 << QStringList {"Åsane Borettslag|1"} << true;
    // Kind 7 lists no rows, yet the count column stays visible.
    QTest::newRow("7 entries: none") << 7 << 0 << QStringList {} << true;
}

void TestCompanySelect::kindsListTheirCompanies()
{
    QFETCH(int, kind);
    QFETCH(int, project);
    QFETCH(QStringList, rows);
    QFETCH(bool, countVisible);
    // Takes effect only in the project 7 case. In the other cases ProjectFilterId is 0 and no
    // project condition is added.
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET projectid=7 WHERE id=1")));
    ProjectFilterId = project;
    const Shown shown = show(kind);
    QCOMPARE(shown.caption, QStringLiteral("Velg firma"));
    QCOMPARE(shown.countVisible, countVisible);
    QStringList sorted = shown.rows;
    QStringList expected = rows;
    // Both lists are sorted so that the comparison ignores the grid's row order.
    sorted.sort();
    expected.sort();
    QCOMPARE(sorted, expected);
    // show() closes the picker with the close picture, which yields -1.
    QCOMPARE(shown.result, -1);
}

void TestCompanySelect::otherStockLocation()
{
    // Creates a second stock location holding only vendor 4's products. The vendor list over it
    // must then show that one vendor, with all of the copied rows as its count.
    QVERIFY(f->exec(QStringLiteral("CREATE TABLE lager2 LIKE product")));
    QVERIFY(f->exec(QStringLiteral("INSERT INTO lager2 SELECT * FROM product WHERE vendor=4")));
    const int products = f->scalar(QStringLiteral("SELECT COUNT(*) FROM lager2")).toInt();
    QVERIFY(products > 0);
    QVERIFY(m->SetProductTableName(QStringLiteral("lager2")));
    const Shown shown = show(CompanySelectProductVendor);
    QCOMPARE(shown.rows, QStringList {QStringLiteral("Lysverket Armatur AS|%1").arg(products)});
    // Switching the product table must not show the user any message.
    QVERIFY(f->prompt().messages.isEmpty());

    // Every company once in kind 0, without counts.
    const Shown all = show(CompanySelectAll);
    QCOMPARE(all.rows.size(), 12);
    QVERIFY(!all.countVisible);
}

void TestCompanySelect::sameNameOnce()
{
    // Company 20 repeats an existing name. Grouping keeps 12 rows, and that name appears once with
    // a count of 2.
    addCompany(20, QStringLiteral("Fjellheim Bygg AS"));
    const Shown all = show(CompanySelectAll);
    QCOMPARE(all.rows.size(), 12);
    QCOMPARE(all.rows.count(QStringLiteral("Fjellheim Bygg AS|2")), 1);
}

void TestCompanySelect::searchMovesToTheCompany_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("chosen");
    // Companies 20–24 are added by the test below. Lower ids are seed companies.
    QTest::newRow("beginning, any case") << "bak" << 7;
    QTest::newRow("Norwegian letters") << "øL" << 10;
    QTest::newRow("quote") << "o'b" << 20;
    // % and _ are matched literally, not as LIKE wildcards: "100%" must not pick "100 Watt AS",
    // and "lys_" must not pick "LysDesign AS".
    QTest::newRow("percent is a percent") << "100%" << 21;
    QTest::newRow("blank") << "100 " << 22;
    QTest::newRow("underscore is an underscore") << "lys_" << 23;
    QTest::newRow("no underscore") << "lysd" << 24;
    // Only the start of the name is compared, so a word inside a name such as "O'Brien Elektro AS"
    // is not found.
    QTest::newRow("only the beginning counts") << "elektro" << -2;
    QTest::newRow("percent alone matches nothing") << "%" << -2;
    // -2 marks the cases in which nothing may be found.
    QTest::newRow("SQL matches nothing") << "' OR 1=1 -- " << -2;
}

void TestCompanySelect::searchMovesToTheCompany()
{
    QFETCH(QString, typed);
    QFETCH(int, chosen);
    addCompany(20, QStringLiteral("O'Brien Elektro AS"));
    addCompany(21, QStringLiteral("100% Lys AS"));
    addCompany(22, QStringLiteral("100 Watt AS"));
    addCompany(23, QStringLiteral("Lys_Design AS"));
    addCompany(24, QStringLiteral("LysDesign AS"));
    // Nothing found: Enter says so and chooses nothing, not the row the grid stands on; the
    // picker stays open for another text.
    if (chosen == -2) {
        // Checks FindRowByPrefix directly on the kind 0 statement. An empty product table name is
        // fine here because kind 0 does not use it.
        m->CompanyMiniQuery->setSql(CompanySelectSql(0, QString(), 0));
        QVERIFY(m->CompanyMiniQuery->open());
        QCOMPARE(FindRowByPrefix(m->CompanyMiniQuery, QStringLiteral("companyname"), typed), -1);
        bool stayedOpen = false;
        // The close picture ends the picker, so any result at or below 0 is accepted here.
        QVERIFY(typeAndChoose(CompanySelectAll, typed, &stayedOpen) <= 0);
        QVERIFY(stayedOpen);
        QVERIFY(SelectedCompanyId <= 0);
        // Exactly one message is expected, and it quotes the typed text.
        QCOMPARE(f->prompt().messages,
                 QStringList {
                         QStringLiteral("Fant ingen i listen som begynner med «%1».").arg(typed)});
        return;
    }
    QCOMPARE(typeAndChoose(CompanySelectAll, typed), chosen);
    QCOMPARE(SelectedCompanyId, chosen);
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestCompanySelect::addressIntoTheOrder()
{
    openOn(m->OrderTable, 1);
    // Marks order 1 as the open document that should receive the chosen company's address.
    CurrentOrderId = 1;
    const QVariant before =
            f->scalar(QStringLiteral("SELECT deliveryaddress FROM orders WHERE id=1"));

    QCOMPARE(typeAndChoose(CompanySelectAll, QStringLiteral("Bakeriet")), 7);
    // The order is left in edit state for the order card to post or cancel.
    QCOMPARE(m->OrderTable->state(), Dataset::State::Edit);
    // The address is the company name, street, and postal code with city, separated by CRLF.
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("deliveryaddress")).asString(),
             QStringLiteral("Bakeriet på Torget AS\r\nTorget 5\r\n5014 BERGEN"));
    // Not posted: the card's save does that.
    QCOMPARE(f->scalar(QStringLiteral("SELECT deliveryaddress FROM orders WHERE id=1")), before);
    // The company table stands on the chosen company.
    QCOMPARE(m->CompanyTable->fieldByName(QStringLiteral("id")).asInteger(), 7);
}

void TestCompanySelect::addressIntoTheOpenDocument_data()
{
    // When several documents are open, only the first one in this order receives the address.
    QTest::addColumn<QString>("open"); // order, po, offer, invoice: in this order of precedence
    QTest::addColumn<QString>("written");
    QTest::newRow("purchase order") << "po"
                                    << "po";
    QTest::newRow("offer") << "offer"
                           << "offer";
    QTest::newRow("invoice") << "invoice"
                             << "invoice";
    QTest::newRow("order before invoice") << "order,invoice"
                                          << "order";
    QTest::newRow("purchase before offer") << "po,offer"
                                           << "po";
}

void TestCompanySelect::addressIntoTheOpenDocument()
{
    QFETCH(QString, open);
    QFETCH(QString, written);
    const QStringList kinds = open.split(',');
    struct Doc
    {
        QString kind;
        Dataset *table;
        int *current;
    };
    const QList<Doc> docs = {{"order", m->OrderTable, &CurrentOrderId},
                             {"po", m->POTable, &CurrentPOId},
                             {"offer", m->OfferTable, &CurrentOfferId},
                             {"invoice", m->InvoiceTable, &CurrentInvoiceId}};
    // Opens every listed document on record 1 and marks it as current.
    for (const Doc &doc : docs) {
        if (kinds.contains(doc.kind)) {
            openOn(doc.table, 1);
            *doc.current = 1;
        }
    }
    QCOMPARE(typeAndChoose(CompanySelectAll, QStringLiteral("Kvamme")), 9);
    for (const Doc &doc : docs) {
        if (!kinds.contains(doc.kind))
            continue;
        // Only the document with the highest precedence enters edit state. Other open documents
        // are left untouched.
        QCOMPARE(doc.table->isEditing(), doc.kind == written);
        if (doc.kind == written)
            QCOMPARE(doc.table->fieldByName(QStringLiteral("deliveryaddress")).asString(),
                     QStringLiteral("Kvamme Snekkeri AS\r\nØystesevegen 12\r\n5610 ØYSTESE"));
    }
}

void TestCompanySelect::noDocumentOpen()
{
    // The order table is open, but this test does not mark it current. Choosing the company only
    // moves the company table.
    openOn(m->OrderTable, 1);
    QCOMPARE(typeAndChoose(CompanySelectAll, QStringLiteral("Sørlie")), 8);
    QVERIFY(!m->OrderTable->isEditing());
    QCOMPARE(m->CompanyTable->fieldByName(QStringLiteral("id")).asInteger(), 8);
}

void TestCompanySelect::closePictureCancels()
{
    openOn(m->OrderTable, 1);
    CurrentOrderId = 1;
    // Cancelling with the close picture returns -1, sets SelectedCompanyId to -1 and leaves the
    // open order unedited.
    const Shown shown = show(CompanySelectAll);
    QCOMPARE(shown.result, -1);
    QCOMPARE(SelectedCompanyId, -1);
    QVERIFY(!m->OrderTable->isEditing());

    // Escape cancels too.
    runOnNextModal([](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Escape); });
    QCOMPARE(SelectCompany(CompanySelectAll), -1);
    QVERIFY(!m->OrderTable->isEditing());
}

void TestCompanySelect::doubleClickChooses()
{
    runOnNextModal([](QWidget *modal) {
        auto *form = qobject_cast<TCompanySelectForm *>(modal);
        QTableView *grid = form->grid();
        int row = -1;
        for (int r = 0; r < form->model()->rowCount(); ++r) {
            if (form->model()->index(r, 0).data().toString() == QStringLiteral("Tøsse Regnskap AS"))
                row = r;
        }
        QVERIFY(row >= 0);
        // The row is first selected with a single click, then double-clicked at its centre.
        const QPoint at = grid->visualRect(form->model()->index(row, 0)).center();
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, at);
    });
    // Tøsse Regnskap AS has company id 11.
    QCOMPARE(SelectCompany(CompanySelectAll), 11);
}

void TestCompanySelect::rowWithoutCompany()
{
    // Order 1 belongs to project 7; orders 2 and 3 fall into the row without a company,
    // whose cid the server takes from one of them.
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET projectid=7 WHERE id=1")));
    ProjectFilterId = 7;
    runOnNextModal([](QWidget *modal) {
        auto *form = qobject_cast<TCompanySelectForm *>(modal);
        // The row without a name sorts first.
        QCOMPARE(form->model()->index(0, 0).data().toString(), QString());
        // Enter with an empty search field chooses the row the grid stands on, which here is the
        // nameless row.
        QTest::keyClick(form->SpeedFindEdit(), Qt::Key_Return);
    });
    // A nameless row yields 0 even though its cid comes from an order's companyid.
    QCOMPARE(SelectCompany(CompanySelectOrders), 0);

    // An order whose company is gone: its row has no name, and no company is chosen.
    ProjectFilterId = 0;
    // Deleting company 7 leaves order 2's row without a name.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM company WHERE id=7")));
    QString name = QStringLiteral("-");
    // The name is captured inside the callback and checked only after SelectCompany has returned.
    runOnNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<TCompanySelectForm *>(modal);
        name = form->model()->index(0, 0).data().toString();
        QTest::keyClick(form->SpeedFindEdit(), Qt::Key_Return);
    });
    QCOMPARE(SelectCompany(CompanySelectOrders), 0);
    // The orphaned order's row has an empty name and sorts first.
    QCOMPARE(name, QString());
}

void TestCompanySelect::companyHiddenByTheListFilter()
{
    // Filters the company list to company 5. Company 12, chosen below, lies outside that filter.
    m->CompanyTable->setFilterSql(QStringLiteral("id=5"));
    openOn(m->OrderTable, 1);
    CurrentOrderId = 1;
    QCOMPARE(typeAndChoose(CompanySelectAll, QStringLiteral("Hæreid")), 12);
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("deliveryaddress")).asString(),
             QStringLiteral("Hæreid Tannlegekontor\r\nVangsgata 20\r\n5700 VOSS"));
    // The company table stays on its filtered record, company 5, while the order still receives
    // company 12's address.
    QCOMPARE(m->CompanyTable->fieldByName(QStringLiteral("id")).asInteger(), 5);
}

void TestCompanySelect::readOnlyOrderKeepsItsAddress()
{
    openOn(m->OrderTable, 1);
    // A read-only order must not enter edit state. Its address stays unchanged, and one message is
    // shown.
    m->OrderTable->setReadOnly(true);
    CurrentOrderId = 1;
    const QString before = m->OrderTable->fieldByName(QStringLiteral("deliveryaddress")).asString();
    QCOMPARE(typeAndChoose(CompanySelectAll, QStringLiteral("Bakeriet")), 7);
    QVERIFY(!m->OrderTable->isEditing());
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("deliveryaddress")).asString(), before);
    QCOMPARE(f->prompt().messages.size(), 1);
}

QTEST_MAIN(TestCompanySelect)
#include "tst_companyselect.moc"
