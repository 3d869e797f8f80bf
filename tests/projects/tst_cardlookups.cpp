#include "DataModuleFixture.h"
#include "TestDatabase.h"

#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "platform/Dataset.h"
#include "platform/ui/DbControls.h"
#include "projects/ui/CalendarRegData.h"
#include "trade/ui/OrderData.h"

#include <QtTest>

// A card's look-ups over the shared lists show the stored row whatever the list window of that
// table filters: the time registration card's "Prosjekt", "System", "Utstyr", "Jobb" and
// "Ordre", and the order card's, on rows of the seed business.
class TestCardLookups : public QObject
{
    Q_OBJECT
public:
    enum List { Projects, Systems, Assets, Jobs, Orders };
    Q_ENUM(List)
    enum Card { Registration, Order };
    Q_ENUM(Card)

private Q_SLOTS:
    void init();
    void cleanup();

    void hiddenByAnotherListsFilter_data();
    void hiddenByAnotherListsFilter();

private:
    Dataset *sharedList(List which) const;
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

void TestCardLookups::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    for (Dataset *ds : {m->ProjectTable, m->SubProjectTable, m->AssetTable, m->OrderTable})
        m->TableOpen(ds, false, false);
    QVERIFY(m->JobQuery->open());
}

void TestCardLookups::cleanup()
{
    delete CalendarRegDataForm;
    delete OrderDataForm;
    ShowOrderCardHook = nullptr;
    IsAdministrator = true;
    UserRights.clear();
    m = nullptr;
    f.reset();
}

Dataset *TestCardLookups::sharedList(List which) const
{
    switch (which) {
    case Projects:
        return m->ProjectTable;
    case Systems:
        return m->SubProjectTable;
    case Assets:
        return m->AssetTable;
    case Jobs:
        return m->JobQuery;
    case Orders:
        return m->OrderTable;
    }
    return nullptr;
}

void TestCardLookups::hiddenByAnotherListsFilter_data()
{
    QTest::addColumn<Card>("card");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("column"); // of the registration
    QTest::addColumn<List>("list");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("rights"); // empty: the administrator
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("before"); // a statement run first; empty: none
    const QString mayRead = QStringLiteral("calendar=RWDF;project=R;subproject=R;asset=R;"
                                           "jobs=R;orders=R;company=R;users=R;");
    QTest::newRow("Prosjekt") << Registration << "ProjectCombo"
                              << "projectid" << Projects << 951 << QString()
                              << "P-2026-01 Elektro Åsane borettslag blokk C" << QString();
    QTest::newRow("System") << Registration << "SystemCombo"
                            << "systemid" << Systems << 952 << QString() << "02 Sikringsskap"
                            << QString();
    QTest::newRow("Utstyr") << Registration << "AssetCombo"
                            << "assetid" << Assets << 903 << QString()
                            << "+B1=442.001-LB01T Nødlysarmatur" << QString();
    QTest::newRow("Jobb") << Registration << "JobCombo"
                          << "job" << Jobs << 2 << QString() << "2 Årlig termografering av tavler"
                          << QString();
    // The customer's name is a look-up of the order list itself.
    QTest::newRow("Ordre")
            << Registration << "OrderCombo"
            << "orderid" << Orders << 1 << QString()
            << "5127 Elektrisk anlegg, tomannsbolig Sandviksveien 96 Fjellheim Bygg AS"
            << QString();
    QTest::newRow("Prosjekt, a narrow user")
            << Registration << "ProjectCombo"
            << "projectid" << Projects << 951 << mayRead
            << "P-2026-01 Elektro Åsane borettslag blokk C" << QString();
    // The order card lists the running projects only: a finished one stays shown.
    QTest::newRow("order card Prosjekt")
            << Order << "ProjectCombo"
            << "projectid" << Projects << 952 << QString() << "P-2026-02 Ladeanlegg Fjellheim Bygg"
            << "UPDATE project SET projectstatus=20 WHERE id=952";
    QTest::newRow("order card System")
            << Order << "SystemCombo"
            << "systemid" << Systems << 954 << QString() << "02 Laststyring" << QString();
    QTest::newRow("order card Utstyr") << Order << "AssetCombo"
                                       << "assetid" << Assets << 902 << QString()
                                       << "+B1=442.001 Belysning kontor" << QString();
    QTest::newRow("order card Jobb") << Order << "JobCombo"
                                     << "jobid" << Jobs << 2 << QString()
                                     << "102 Årlig termografering av tavler" << QString();
    QTest::newRow("Prosjekt, no right to projects")
            << Registration << "ProjectCombo"
            << "projectid" << Projects << 951
            << QString(mayRead).remove(QStringLiteral("project=R;")) << QString() << QString();
}

void TestCardLookups::hiddenByAnotherListsFilter()
{
    QFETCH(Card, card);
    QFETCH(QString, combo);
    QFETCH(QString, column);
    QFETCH(List, list);
    QFETCH(int, id);
    QFETCH(QString, rights);
    QFETCH(QString, shown);
    QFETCH(QString, before);
    if (!before.isEmpty())
        QVERIFY(f->exec(before));
    // The card's own row names the id.
    Dataset *rows = card == Registration ? m->CalendarTable : m->OrderTable;
    const QString table =
            card == Registration ? QStringLiteral("calendar") : QStringLiteral("orders");
    const int row = f->scalar(QStringLiteral("SELECT MIN(id) FROM ") + table).toInt();
    QVERIFY(f->exec(QStringLiteral("UPDATE `%1` SET `%2`=%3 WHERE id=%4")
                            .arg(table, column)
                            .arg(id)
                            .arg(row)));
    m->TableOpen(rows, false, false);
    rows->setFilterSql(QStringLiteral("1=1"));
    QVERIFY(rows->locate(QStringLiteral("id"), row));
    QCOMPARE(rows->fieldByName(column).asInteger(), id);
    // The list window of that table shows other rows only.
    Dataset *shared = sharedList(list);
    const QString hide = QStringLiteral("id<>") + QString::number(id);
    if (shared == m->JobQuery) {
        shared->setSql(QStringLiteral("select * from jobs where ") + hide);
        QVERIFY(shared->open());
    } else {
        shared->setFilterSql(hide);
    }
    QVERIFY(shared->isActive());
    QVERIFY(!shared->locate(QStringLiteral("id"), id));
    // The list was filtered by a user who may read it; the card is shown to this one.
    if (!rights.isEmpty()) {
        IsAdministrator = false;
        UserRights = rights;
    }

    QWidget *window = nullptr;
    if (card == Registration) {
        window = EnsureCalendarRegDataForm();
        window->show();
    } else {
        InstallOrderCard();
        ShowOrderDataForm();
        window = OrderDataForm;
    }
    QCoreApplication::processEvents();
    QVERIFY(window && window->isVisible());
    auto *box = window->findChild<DbLookupCombo *>(combo);
    QVERIFY(box);
    QCOMPARE(box->currentText(), shown);
    // The stored id stays as it was.
    QCOMPARE(rows->state(), Dataset::State::Browse);
    QCOMPARE(rows->fieldByName(column).asInteger(), id);

    // The filter lifted, the row shows once, as the list has it.
    if (shared == m->JobQuery) {
        shared->setSql(QStringLiteral("select * from jobs"));
        QVERIFY(shared->open());
    } else {
        shared->setFilterSql(QString());
    }
    box->showPopup();
    box->hidePopup();
    int entries = 0;
    for (int i = 0; i < box->count(); ++i)
        entries += box->itemData(i).toInt() == id ? 1 : 0;
    QCOMPARE(entries, shown.isEmpty() ? 0 : 1);
    QCOMPARE(box->currentText(), shown);
}

QTEST_MAIN(TestCardLookups)
#include "tst_cardlookups.moc"
