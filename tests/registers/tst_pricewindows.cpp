/*
 * Tests the product list's two price adjustment windows and the company picker of the update
 * window against a fixture database. init() builds a fresh fixture and opens the product table
 * unfiltered and the company table. cleanup() deletes the global forms and restores administrator
 * status and rights, which every test changes. withoutReadRight takes away only R on "product",
 * either before a window opens or after it is open. It then checks for one refusal message, no
 * writing statement in the server log and unchanged costs. chosenCompany drives the picker through
 * onNextModal and checks which vendor's products get a 10 percent cost rise.
 */
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "ServerLog.h"
#include "TestDatabase.h"

#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "platform/Dataset.h"
#include "registers/ui/CompanySelect.h"
#include "registers/ui/PriceUpdate.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QtTest>

// The price windows of the product list's "Lager og prisjusteringer": their statements read the
// rows they change, so they ask the read right with the write right, before the window opens
// and again at the click; "Prisoppdatering" updates the company chosen in its picker.
class TestPriceWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void cleanupTestCase();

    void withoutReadRight_data();
    void withoutReadRight();
    void chosenCompany_data();
    void chosenCompany();

private:
    // productcode -> cost, read from the database.
    QMap<QString, double> costs();
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

void TestPriceWindows::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // The filter is cleared so the table holds every product and no filter is left from earlier
    // use.
    m->ProductTable->setFilterSql(QString());
    m->TableOpen(m->ProductTable, false, false);
    m->TableOpen(m->CompanyTable, false, false);
    QVERIFY(m->ProductTable->isActive() && m->CompanyTable->isActive());
}

void TestPriceWindows::cleanup()
{
    // The forms are globals that live across data rows. The rights are reset so the next row
    // starts as administrator.
    delete ProductPriceUpdateForm;
    delete ProductPriceWeightForm;
    delete CompanySelectForm;
    IsAdministrator = true;
    UserRights.clear();
    m = nullptr;
    f.reset();
}

void TestPriceWindows::cleanupTestCase()
{
    // The server log is switched off only once, after the last test.
    ServerLog::switchOff();
}

QMap<QString, double> TestPriceWindows::costs()
{
    QMap<QString, double> out;
    QSqlQuery q(f->db());
    // If the query fails the map is empty.
    if (!q.exec(QStringLiteral("SELECT productcode, cost FROM product")))
        return out;
    while (q.next())
        out.insert(q.value(0).toString(), q.value(1).toDouble());
    return out;
}

void TestPriceWindows::withoutReadRight_data()
{
    QTest::addColumn<QString>("window"); // "update" or "weight"
    QTest::addColumn<bool>("openBefore"); // opened with every right, the right taken after
    QTest::addColumn<QString>("command"); // the button clicked in the open window
    QTest::newRow("Prisjustering") << "update" << false << QString();
    QTest::newRow("Prisjustering på vekt") << "weight" << false << QString();
    QTest::newRow("Prisjustering open, Oppdater priser") << "update" << true << "UpdateButton";
    QTest::newRow("Prisjustering open, Rekalkuler alle varer")
            << "update" << true << "RecalcButton";
    QTest::newRow("Prisjustering på vekt open, Oppdater priser")
            << "weight" << true << "UpdateButton";
}

// A user with every letter on the products but R: one box naming the table, no window, no
// statement on the products.
void TestPriceWindows::withoutReadRight()
{
    QFETCH(QString, window);
    QFETCH(bool, openBefore);
    QFETCH(QString, command);
    const bool update = window == QLatin1String("update");
    auto show = [update] {
        if (update)
            ShowProductPriceUpdate();
        else
            ShowProductPriceWeight();
    };
    auto form = [update]() -> QWidget * {
        return update ? static_cast<QWidget *>(ProductPriceUpdateForm)
                      : static_cast<QWidget *>(ProductPriceWeightForm);
    };
    if (openBefore) {
        show();
        QVERIFY(form() && form()->isVisible());
        if (update) {
            // The fields are filled so the later click would change prices for the group if the
            // refusal did not stop it.
            QTest::keyClicks(ProductPriceUpdateForm->ValueEdits.at(0), QStringLiteral("10"));
            ProductPriceUpdateForm->GroupBox->setChecked(true);
            QTest::keyClicks(ProductPriceUpdateForm->GroupEdit, QStringLiteral("KABEL"));
        } else {
            QTest::keyClicks(ProductPriceWeightForm->GroupEdit, QStringLiteral("KABEL"));
            ProductPriceWeightForm->PriceEdit->setText(QStringLiteral("20"));
        }
    }
    const QMap<QString, double> before = costs();
    IsAdministrator = false;
    // The product table gets the letters W, D, I, A and F but not R, and every other table gets
    // every right. Both asserts confirm that write is allowed while read is not.
    UserRights = QStringLiteral("product=WDIAF;") + EveryRightBut({QStringLiteral("product")});
    QVERIFY(!HasReadRight(QStringLiteral("product")));
    QVERIFY(HasWriteRight(QStringLiteral("product")));
    // Messages from the opening are cleared so only the refusal is counted.
    f->prompt().messages.clear();
    // The log starts after the window is open, so it records only what the click or the opening
    // does.
    const ServerLog log(f->db().databaseName());
    QVERIFY2(log.error().isEmpty(), qPrintable(log.error()));

    if (openBefore)
        QTest::mouseClick(form()->findChild<QPushButton *>(command), Qt::LeftButton);
    else
        show();

    QVERIFY2(f->prompt().messages.size() == 1, qPrintable(f->prompt().messages.join('|')));
    QVERIFY2(f->prompt().messages.first().startsWith(QStringLiteral("Ingen tilgang til tabellen")),
             qPrintable(f->prompt().messages.first()));
    // A refused opening leaves either no form or a hidden one.
    if (!openBefore)
        QVERIFY(!form() || !form()->isVisible());
    // An empty list means no writing statement reached the database.
    QCOMPARE(log.writing(), QStringList());
    QCOMPARE(costs(), before);
}

void TestPriceWindows::chosenCompany_data()
{
    QTest::addColumn<int>("current"); // the company table's row when the window opens
    QTest::addColumn<QString>("typed"); // in the picker's search field; empty: cancelled
    QTest::addColumn<int>("updated"); // the vendor whose products change
    QTest::addColumn<QString>("shown");
    // In these rows company 2 is Nordvest and company 3 is Kabelhuset. Typing one name while the
    // other is current shows that the picker's choice wins over the table's current row.
    QTest::newRow("Kabelhuset chosen over Nordvest")
            << 2 << "Kabelhuset" << 3 << "Kabelhuset Norge AS";
    QTest::newRow("Nordvest chosen over Kabelhuset")
            << 3 << "Nordvest" << 2 << "Nordvest Elektrogrossist AS";
    QTest::newRow("picker closed, the company shown stays")
            << 2 << QString() << 2 << "Nordvest Elektrogrossist AS";
}

// Every right: the company chosen in the picker is shown and is the one "Gjelder leverandør"
// updates; the rows changed are that company's products only, read back from the database.
void TestPriceWindows::chosenCompany()
{
    QFETCH(int, current);
    QFETCH(QString, typed);
    QFETCH(int, updated);
    QFETCH(QString, shown);
    IsAdministrator = false;
    UserRights = EveryRightBut({});
    // The product codes split the products between vendors 2 and 3, so both have products to
    // update.
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET vendor=2 WHERE productcode LIKE '2%'")));
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET vendor=3 WHERE productcode LIKE '1%'")));
    QVERIFY(m->CompanyTable->locate(QStringLiteral("id"), current));
    ShowProductPriceUpdate();
    TProductPriceUpdateForm *form = ProductPriceUpdateForm;
    QVERIFY(form && form->isVisible());
    const QString currentName =
            m->CompanyTable->fieldByName(QStringLiteral("companyname")).asString();
    // The label starts with the company table's current row at the time the window opens.
    QCOMPARE(form->CompanyLabel->text(), currentName);

    // The handler runs when the picker opens modally from the label click. An empty name closes
    // the picker without a choice. Otherwise the quick search is typed and Return confirms it.
    onNextModal([typed](QWidget *modal) {
        auto *picker = qobject_cast<TCompanySelectForm *>(modal);
        QVERIFY(picker);
        if (typed.isEmpty()) {
            picker->CloseImageClick();
            return;
        }
        QTest::keyClicks(picker->SpeedFindEdit(), typed);
        QTest::keyClick(picker->SpeedFindEdit(), Qt::Key_Return);
    });
    QTest::mouseClick(form->CompanyLabel, Qt::LeftButton);
    QCOMPARE(form->CompanyLabel->text(), shown);

    QTest::keyClicks(form->ValueEdits.at(0), QStringLiteral("10"));
    // Typing a value ticks its box, and the update applies only to ticked values.
    QVERIFY(form->ValueBoxes.at(0)->isChecked());
    form->VendorBox->setChecked(true);
    const QMap<QString, double> before = costs();
    QSet<QString> ofVendor;
    QSqlQuery q(f->db());
    QVERIFY(q.exec(QStringLiteral("SELECT productcode FROM product WHERE vendor=%1").arg(updated)));
    while (q.next())
        ofVendor.insert(q.value(0).toString());
    QVERIFY(!ofVendor.isEmpty());
    f->prompt().messages.clear();
    QTest::mouseClick(form->UpdateButton, Qt::LeftButton);
    QVERIFY(f->prompt().messages.isEmpty());

    const QMap<QString, double> after = costs();
    QStringList changed;
    // Any change larger than 0.0001 counts, so rounding noise in the database is ignored.
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (qAbs(it.value() - before.value(it.key())) > 0.0001)
            changed << it.key();
    QStringList expected;
    for (const QString &code : std::as_const(ofVendor))
        if (before.value(code) != 0)
            expected << code;
    changed.sort();
    expected.sort();
    QCOMPARE(changed, expected);
    for (const QString &code : std::as_const(expected))
        QVERIFY(qAbs(after.value(code) - before.value(code) * 1.1) < 0.001);
}

QTEST_MAIN(TestPriceWindows)
#include "tst_pricewindows.moc"
