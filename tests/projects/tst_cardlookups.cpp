#include "DataModuleFixture.h"
#include "TestDatabase.h"

#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "platform/Dataset.h"
#include "platform/ui/DbControls.h"
#include "projects/ui/CalendarRegData.h"

#include <QtTest>

// A card's look-ups over the shared lists show the stored row whatever the list window of that
// table filters: the time registration card's "Prosjekt", "System", "Utstyr", "Jobb" and
// "Ordre" on registration rows of the seed business.
class TestCardLookups : public QObject
{
    Q_OBJECT
public:
    enum List { Projects, Systems, Assets, Jobs, Orders };
    Q_ENUM(List)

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
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("column"); // of the registration
    QTest::addColumn<List>("list");
    QTest::addColumn<int>("id");
    QTest::addColumn<QString>("rights"); // empty: the administrator
    QTest::addColumn<QString>("shown");
    const QString mayRead = QStringLiteral("calendar=RWDF;project=R;subproject=R;asset=R;"
                                           "jobs=R;orders=R;company=R;users=R;");
    QTest::newRow("Prosjekt") << "ProjectCombo"
                              << "projectid" << Projects << 951 << QString()
                              << "P-2026-01 Elektro Åsane borettslag blokk C";
    QTest::newRow("System") << "SystemCombo"
                            << "systemid" << Systems << 952 << QString() << "02 Sikringsskap";
    QTest::newRow("Utstyr") << "AssetCombo"
                            << "assetid" << Assets << 903 << QString()
                            << "+B1=442.001-LB01T Nødlysarmatur";
    QTest::newRow("Jobb") << "JobCombo"
                          << "job" << Jobs << 2 << QString() << "2 Årlig termografering av tavler";
    // The customer's name is a look-up of the order list itself.
    QTest::newRow("Ordre")
            << "OrderCombo"
            << "orderid" << Orders << 1 << QString()
            << "5127 Elektrisk anlegg, tomannsbolig Sandviksveien 96 Fjellheim Bygg AS";
    QTest::newRow("Prosjekt, a narrow user") << "ProjectCombo"
                                             << "projectid" << Projects << 951 << mayRead
                                             << "P-2026-01 Elektro Åsane borettslag blokk C";
    QTest::newRow("Prosjekt, no right to projects")
            << "ProjectCombo"
            << "projectid" << Projects << 951
            << QString(mayRead).remove(QStringLiteral("project=R;")) << QString();
}

void TestCardLookups::hiddenByAnotherListsFilter()
{
    QFETCH(QString, combo);
    QFETCH(QString, column);
    QFETCH(List, list);
    QFETCH(int, id);
    QFETCH(QString, rights);
    QFETCH(QString, shown);
    const int registration = f->scalar(QStringLiteral("SELECT MIN(id) FROM calendar")).toInt();
    QVERIFY(f->exec(QStringLiteral("UPDATE calendar SET `%1`=%2 WHERE id=%3")
                            .arg(column)
                            .arg(id)
                            .arg(registration)));
    m->TableOpen(m->CalendarTable, false, false);
    m->CalendarTable->setFilterSql(QStringLiteral("1=1"));
    QVERIFY(m->CalendarTable->locate(QStringLiteral("id"), registration));
    QCOMPARE(m->CalendarTable->fieldByName(column).asInteger(), id);
    if (!rights.isEmpty()) {
        IsAdministrator = false;
        UserRights = rights;
    }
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

    TCalendarRegDataForm *card = EnsureCalendarRegDataForm();
    card->show();
    QCoreApplication::processEvents();
    auto *box = card->findChild<DbLookupCombo *>(combo);
    QVERIFY(box);
    QCOMPARE(box->currentText(), shown);
    // The stored id stays as it was.
    QCOMPARE(m->CalendarTable->state(), Dataset::State::Browse);
    QCOMPARE(m->CalendarTable->fieldByName(column).asInteger(), id);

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
