/*
 * Checks that lookup combos on the cards show the row's own stored values, even when the shared
 * dataset behind a combo is filtered by another window or points at another project. init gives
 * each test a fresh fixture and opens the logon lookup queries, the shared project, part, asset
 * and order tables, and the job query. cleanup deletes every card form, runs the pending
 * deletions, and puts back the hooks and the administrator rights the tests change.
 * hiddenByAnotherListsFilter writes an id into the card's row, hides that id from the shared list,
 * and expects the combo to show it anyway. partsOfTheCardsOwnProject points a row of one of eleven
 * cards at project 952 with part 951 of the other project, then follows the parts offered through
 * choosing, saving, changing the project, cancelling and a change of rights.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"

#include "core/AccessRights.h"
#include "core/CodeSets.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "documents/ui/AssetData.h"
#include "documents/ui/DeviationData.h"
#include "documents/ui/DocumentData.h"
#include "platform/Dataset.h"
#include "platform/ui/DbControls.h"
#include "projects/ui/CalendarData.h"
#include "projects/ui/CalendarRegData.h"
#include "projects/ui/JobData.h"
#include "trade/ui/EntriesList.h"
#include "trade/ui/InvoiceData.h"
#include "trade/ui/OfferData.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/POData.h"

#include <QSet>
#include <QtTest>

// A card's look-ups over the shared lists show the stored row whatever the list window of that
// table filters: the time registration card's "Prosjekt", "System", "Utstyr", "Jobb" and
// "Ordre", and the order card's, on rows of the seed business. Every card's project parts are
// those of the project in its own row, not of the project the project table stands on.
class TestCardLookups : public QObject
{
    Q_OBJECT
public:
    // The shared dataset a lookup reads; sharedList maps each value to the module's dataset.
    enum List { Projects, Systems, Assets, Jobs, Orders };
    // Registered so the enum can be a column type of the test data.
    Q_ENUM(List)
    enum Card { Registration, Order };
    Q_ENUM(Card)
    enum PartCard {
        TimeCard,
        CalendarCard,
        OrderCard,
        OfferCard,
        PurchaseCard,
        InvoiceCard,
        EntryCard,
        DocumentCard,
        JobCard,
        DeviationCard,
        AssetCard
    };
    Q_ENUM(PartCard)

private Q_SLOTS:
    void init();
    void cleanup();

    void hiddenByAnotherListsFilter_data();
    void hiddenByAnotherListsFilter();
    void partsOfTheCardsOwnProject_data();
    void partsOfTheCardsOwnProject();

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
    // Opened as a logon would open them, so the lookups have their lists.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    // Tables are opened through TableOpen; the job list is a query and is opened directly.
    for (Dataset *ds : {m->ProjectTable, m->SubProjectTable, m->AssetTable, m->OrderTable})
        m->TableOpen(ds, false, false);
    QVERIFY(m->JobQuery->open());
}

void TestCardLookups::cleanup()
{
    delete CalendarRegDataForm;
    delete CalendarDataForm;
    delete OrderDataForm;
    delete OfferDataForm;
    delete PODataForm;
    delete InvoiceDataForm;
    delete EntriesDataForm;
    delete DocumentDataForm;
    delete JobDataForm;
    delete DeviationDataForm;
    delete AssetDataForm;
    // Runs the deletions queued so far, so no object is left waiting for deletion when the fixture
    // goes.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // Tests change these globals, and they would otherwise carry over into the next test.
    ShowOrderCardHook = nullptr;
    ShowPOCardHook = nullptr;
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
    // Reached only for a value outside the enum.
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
    // Read rights on each area the cards touch, with write rights on the calendar, for the rows
    // that run as a narrow user.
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
                          << "job" << Jobs << 2 << QString() << "102 Årlig termografering av tavler"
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
    // Without the project right, nothing is shown and, once the filter is lifted, no entry carries
    // the id.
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
    // Runs the row's extra statement first, such as finishing the project in "order card
    // Prosjekt".
    if (!before.isEmpty())
        QVERIFY(f->exec(before));
    // The card's own row names the id.
    Dataset *rows = card == Registration ? m->CalendarTable : m->OrderTable;
    const QString table =
            card == Registration ? QStringLiteral("calendar") : QStringLiteral("orders");
    // The smallest id is used as the card's row; the column name is taken from the data row and
    // quoted as written.
    const int row = f->scalar(QStringLiteral("SELECT MIN(id) FROM ") + table).toInt();
    QVERIFY(f->exec(QStringLiteral("UPDATE `%1` SET `%2`=%3 WHERE id=%4")
                            .arg(table, column)
                            .arg(id)
                            .arg(row)));
    m->TableOpen(rows, false, false);
    // TableOpen may leave a filter, so "1=1" makes sure the row can be found.
    rows->setFilterSql(QStringLiteral("1=1"));
    QVERIFY(rows->locate(QStringLiteral("id"), row));
    QCOMPARE(rows->fieldByName(column).asInteger(), id);
    // The list window of that table shows other rows only.
    Dataset *shared = sharedList(list);
    const QString hide = QStringLiteral("id<>") + QString::number(id);
    // The job list is a query with no filter of its own, so its SQL is rewritten and the query
    // reopened; the other lists are filtered.
    if (shared == m->JobQuery) {
        shared->setSql(QStringLiteral("select * from jobs where ") + hide);
        QVERIFY(shared->open());
    } else {
        shared->setFilterSql(hide);
    }
    QVERIFY(shared->isActive());
    // Proves the shared list no longer holds the id before the card is opened.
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
        // The order card is installed before it is shown.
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
    // The popup is opened and closed as a user would; then each item whose data is the id is
    // counted: one when the value is shown, none when the user may not read the list.
    box->showPopup();
    box->hidePopup();
    int entries = 0;
    for (int i = 0; i < box->count(); ++i)
        entries += box->itemData(i).toInt() == id ? 1 : 0;
    QCOMPARE(entries, shown.isEmpty() ? 0 : 1);
    QCOMPARE(box->currentText(), shown);
}

void TestCardLookups::partsOfTheCardsOwnProject_data()
{
    QTest::addColumn<PartCard>("card");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("partColumn");
    QTest::addColumn<QString>("projectCombo");
    QTest::addColumn<QString>("partCombo");
    // Each row names the table, its part column and the two combo names; the entry card names its
    // part subprojectid, and the document card's combos are named after the columns.
    QTest::newRow("Timeregistrering") << TimeCard << "calendar"
                                      << "systemid"
                                      << "ProjectCombo"
                                      << "SystemCombo";
    QTest::newRow("Kalender") << CalendarCard << "calendar"
                              << "systemid"
                              << "ProjectCombo"
                              << "SystemCombo";
    QTest::newRow("Ordre") << OrderCard << "orders"
                           << "systemid"
                           << "ProjectCombo"
                           << "SystemCombo";
    QTest::newRow("Tilbud") << OfferCard << "offer"
                            << "systemid"
                            << "ProjectCombo"
                            << "SystemCombo";
    QTest::newRow("Innkjøp") << PurchaseCard << "po"
                             << "systemid"
                             << "ProjectCombo"
                             << "SystemCombo";
    QTest::newRow("Faktura") << InvoiceCard << "invoice"
                             << "systemid"
                             << "ProjectCombo"
                             << "SystemCombo";
    QTest::newRow("Postering") << EntryCard << "entries"
                               << "subprojectid"
                               << "ProjectCombo"
                               << "SubProjectCombo";
    QTest::newRow("Dokument") << DocumentCard << "document"
                              << "systemid"
                              << "projectidCombo"
                              << "systemidCombo";
    QTest::newRow("Standardjobb") << JobCard << "jobs"
                                  << "systemid"
                                  << "ProjectCombo"
                                  << "SystemCombo";
    QTest::newRow("Avvik") << DeviationCard << "deviations"
                           << "systemid"
                           << "ProjectCombo"
                           << "SystemCombo";
    QTest::newRow("Utstyr") << AssetCard << "asset"
                            << "systemid"
                            << "ProjectCombo"
                            << "SystemCombo";
}

// The project table stands on P-2026-01 (parts 951 and 952), as the project list or card left
// it; the card's row is of P-2026-02 (parts 953 and 954) and names part 951 of the other
// project, as older data may. The card offers its own project's parts and shows the stored one
// by its id; a part chosen and saved is of the card's project; choosing another project offers
// that one's parts, and a cancel the row's own again.
void TestCardLookups::partsOfTheCardsOwnProject()
{
    QFETCH(PartCard, card);
    QFETCH(QString, table);
    QFETCH(QString, partColumn);
    QFETCH(QString, projectCombo);
    QFETCH(QString, partCombo);
    // Puts the project table on 951; the shared parts list follows it, as the filter shows.
    QVERIFY(m->ProjectTable->locate(QStringLiteral("id"), 951));
    QCOMPARE(m->SubProjectTable->filterSql(), QStringLiteral("project=951"));

    // Gives the entries table a row for MIN(id) to find, which the check after it requires.
    if (card == EntryCard)
        QVERIFY(f->exec(QStringLiteral("INSERT INTO entries (entryno, entrydate, to_account, "
                                       "from_account, sum) VALUES (1, '2026-12-01', 1920, 3000, "
                                       "100)")));
    // Of the calendar, a registration of the user's own, which stays his through a change of
    // user.
    const int row = table == QLatin1String("calendar")
            ? 951
            : f->scalar(QStringLiteral("SELECT MIN(id) FROM `%1`").arg(table)).toInt();
    QVERIFY(row > 0);
    // Worked: the row gets projectid=952 and part 951, which belongs to project 951.
    QVERIFY(f->exec(QStringLiteral("UPDATE `%1` SET projectid=952, `%2`=951 WHERE id=%3")
                            .arg(table, partColumn)
                            .arg(row)));
    // The project entry type makes the calendar card show its project panel, where the combos sit.
    if (card == CalendarCard)
        QVERIFY(f->exec(QStringLiteral("UPDATE calendar SET event_type=%1 WHERE id=%2")
                                .arg(CalendarEventType::ProjectEntry)
                                .arg(row)));

    Dataset *rows = nullptr;
    QWidget *window = nullptr;
    // Tables are opened and unfiltered before the locate; the document and job queries are
    // reopened by their own calls before openOn.
    auto openOn = [&](Dataset *ds) {
        rows = ds;
        if (ds->kind() == Dataset::Kind::Table) {
            m->TableOpen(ds, false, false);
            ds->setFilterSql(QStringLiteral("1=1"));
        }
        QVERIFY(ds->locate(QStringLiteral("id"), row));
    };
    switch (card) {
    case TimeCard:
        openOn(m->CalendarTable);
        window = EnsureCalendarRegDataForm();
        window->show();
        break;
    case CalendarCard:
        openOn(m->CalendarTable);
        ShowCalendarData();
        window = CalendarDataForm;
        break;
    case OrderCard:
        InstallOrderCard();
        openOn(m->OrderTable);
        ShowOrderDataForm();
        window = OrderDataForm;
        break;
    case OfferCard:
        openOn(m->OfferTable);
        ShowOfferDataForm();
        window = OfferDataForm;
        break;
    case PurchaseCard:
        InstallPOCard();
        openOn(m->POTable);
        ShowPOForm(false);
        window = PODataForm;
        break;
    case InvoiceCard:
        openOn(m->InvoiceTable);
        ShowInvoiceForm(false);
        window = InvoiceDataForm;
        break;
    case EntryCard:
        openOn(m->EntriesTable);
        ShowEntryForm(false);
        window = EntriesDataForm;
        break;
    case DocumentCard:
        DocumentWhere.clear();
        QVERIFY(m->ReopenDocumentQuery());
        openOn(m->DocumentQuery);
        ShowDocumentCard(false);
        window = DocumentDataForm;
        break;
    case JobCard:
        JobWhere.clear();
        m->ReopenJobQuery();
        openOn(m->JobQuery);
        ShowJobDataForm();
        window = JobDataForm;
        break;
    case DeviationCard:
        openOn(m->DeviationTable);
        ShowDeviationDataForm();
        window = DeviationDataForm;
        break;
    case AssetCard:
        openOn(m->AssetTable);
        ShowAssetDataForm();
        window = AssetDataForm;
        break;
    }
    // QVERIFY inside openOn returns only from the lambda, so a failed locate is caught here.
    QVERIFY(!QTest::currentTestFailed());
    QCoreApplication::processEvents();
    QVERIFY(window && window->isVisible());
    QCOMPARE(rows->fieldByName(QStringLiteral("id")).asInteger(), row);
    auto *parts = window->findChild<DbLookupCombo *>(partCombo);
    auto *projects = window->findChild<DbLookupCombo *>(projectCombo);
    QVERIFY(parts && projects);
    QVERIFY(parts->isVisible());
    // The parts the look-up offers, by id: the stored one it shows by its id, not listed,
    // left out.
    auto offered = [parts] {
        parts->showPopup();
        parts->hidePopup();
        QSet<int> ids;
        const int unlisted = parts->showsKey() ? -1 : parts->currentIndex();
        for (int i = 0; i < parts->count(); ++i) {
            if (i != unlisted)
                ids << parts->itemData(i).toInt();
        }
        return ids;
    };
    // Returns the row's project, its part and the part's own project joined by colons;
    // "952:954:952" means the stored part belongs to the row's project.
    auto stored = [&] {
        return f->scalar(QStringLiteral("SELECT CONCAT(t.projectid, ':', t.`%1`, ':', s.project) "
                                        "FROM `%2` t JOIN subproject s ON s.id=t.`%1` "
                                        "WHERE t.id=%3")
                                 .arg(partColumn, table)
                                 .arg(row))
                .toString();
    };

    // The offer follows the row's project, 952, not the table's, 951, while the stored 951 is
    // still shown by its text.
    QCOMPARE(offered(), (QSet<int> {953, 954}));
    QVERIFY2(parts->currentText().contains(QStringLiteral("Føringsveier og kabling")),
             qPrintable(parts->currentText()));
    QCOMPARE(rows->state(), Dataset::State::Browse);
    QCOMPARE(rows->fieldByName(partColumn).asInteger(), 951);
    // The shared parts still follow the project table.
    QCOMPARE(m->SubProjectTable->filterSql(), QStringLiteral("project=951"));

    // A part chosen and saved is one of the row's own project.
    const int laststyring = parts->findData(954);
    QVERIFY(laststyring >= 0);
    parts->setCurrentIndex(laststyring);
    Q_EMIT parts->activated(laststyring);
    QCOMPARE(rows->fieldByName(partColumn).asInteger(), 954);
    QVERIFY(rows->post());
    QCOMPARE(stored(), QStringLiteral("952:954:952"));

    // Another project chosen: its parts are offered, and the part of the project before goes.
    const int other = projects->findData(951);
    QVERIFY(other >= 0);
    projects->setCurrentIndex(other);
    Q_EMIT projects->activated(other);
    QCOMPARE(rows->fieldByName(QStringLiteral("projectid")).asInteger(), 951);
    QCoreApplication::processEvents();
    QCOMPARE(offered(), (QSet<int> {951, 952}));
    QCOMPARE(rows->fieldByName(partColumn).asInteger(), 0);
    QVERIFY2(parts->currentText().isEmpty(), qPrintable(parts->currentText()));
    // Cancelled: the row's own project's parts again.
    rows->cancel();
    QCoreApplication::processEvents();
    QCOMPARE(rows->fieldByName(QStringLiteral("projectid")).asInteger(), 952);
    QCOMPARE(offered(), (QSet<int> {953, 954}));
    QCOMPARE(stored(), QStringLiteral("952:954:952"));

    // A user who may not read the parts, the card's row read again for him (as a change of
    // user reads it): none offered, nothing told; and back.
    QString narrow;
    // Every rights area except subproject, with full rights.
    for (const QString &area : RightsAreas()) {
        if (area != QLatin1String("subproject"))
            narrow += area + QStringLiteral("=RWDF;");
    }
    IsAdministrator = false;
    UserRights = narrow;
    // The row is read again under the narrow rights, as on a change of user; no part is offered,
    // and no message is shown at any point, which the final check confirms.
    QVERIFY(rows->refresh());
    QCoreApplication::processEvents();
    QCOMPARE(rows->fieldByName(QStringLiteral("id")).asInteger(), row);
    QCOMPARE(offered(), QSet<int>());
    IsAdministrator = true;
    UserRights.clear();
    // With the administrator back, the same refresh offers the row's parts again.
    QVERIFY(rows->refresh());
    QCoreApplication::processEvents();
    QCOMPARE(offered(), (QSet<int> {953, 954}));
    QCOMPARE(f->prompt().messages, QStringList());
}

QTEST_MAIN(TestCardLookups)
#include "tst_cardlookups.moc"
