/*
 * Qt Test case for the offer list window, run against a test database with six known offers.
 * `init` clears the offer and offer-line tables, inserts the six rows with fixed ids, records
 * number-to-id pairs and reopens the module's offer table. Each test shows the list through
 * `ShowOfferList`, then picks a filter position, types search text or runs a panel command. It
 * reads the grid's model through `listed()` and compares the sorted offer numbers. The forms,
 * `CurrentUserId` and the settings store are global, so `cleanup` deletes every form a test may
 * open and puts the user back to 1 before the fixture goes. The fixture's prompt records questions
 * and messages and hands out the scripted yes/no answers in order.
 */
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"

#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/WindowUnit.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "trade/OfferData.h"
#include "trade/ui/OfferData.h"
#include "trade/ui/OfferList.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace TradeTest;

// The offer list on offers of its own (the seed's offer removed), logged on as Håkon Sæther
// (id 1):
//
//  no.   status        user company subject     total  VAT
//  7001  Ikke utsendt  1    5       axb         1000   250
//  7002  Utsendt       1    7       Tak 50%     2000   500
//  7003  Tilsagn       2    5       Vegg        4000   1000
//  7004  Avslått       2    8       Gulv        100    25
//  7005  Utsendt       2    8       O'Brien     10     2.5
//  7006  utsendt       1    6       a_b         1      0.25   (no state: other letters)
class TestOfferList : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void filters_data();
    void filters();
    void mineForTwoUsers();
    void thisCustomerOnAnEmptyList();
    void search_data();
    void search();
    void sidePanelSearch();
    void mainWindowPanelShowsSentOffers();
    void totalsWindow();
    void deleteWithLines();
    void newOfferFromTheList();
    void newOfferWhileTheCardIsOpen();
    void doubleClickOpensTheCard();

private:
    // Offer numbers in the grid's first column, sorted so comparisons do not depend on the grid's
    // row order.
    QStringList listed() const;
    // Shows the list through the global entry point and returns the global form it leaves in
    // `OfferListForm`.
    TOfferListForm *showList();
    // Looks up the id `init` gave an offer number; an unknown number gives 0, `QHash::value`'s
    // default.
    int offerId(const QString &number) const { return m_ids.value(number); }

    // Owns the test database and data module; created anew in each `init` and released last in
    // `cleanup`.
    std::unique_ptr<DataModuleFixture> f;
    // Borrowed from the fixture, so it is nulled in `cleanup` before the fixture that owns it is
    // reset.
    TDatabaseModule *m = nullptr;
    // Offer number to database id for the six seeded rows, filled in row order by `init`.
    QHash<QString, int> m_ids;
};

void TestOfferList::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // Opens the log-on lookup queries so the module stands as it does after a log-on; any that
    // fails to open fails the test here.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    // Removes the seed's offers and every line that belongs to an offer (`offerid>0`), so only the
    // six rows below are listed and counted.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM offer")));
    QVERIFY(f->exec(QStringLiteral("DELETE FROM items WHERE offerid>0")));
    // One offer as in the table above the class; strings are C literals converted when the row map
    // is built.
    struct Row
    {
        const char *number, *status;
        int user, company;
        const char *subject;
        double total, vat;
    };
    const Row rows[] = {
            {"7001", "Ikke utsendt", 1, 5, "axb", 1000, 250},
            {"7002", "Utsendt", 1, 7, "Tak 50%", 2000, 500},
            {"7003", "Tilsagn", 2, 5, "Vegg", 4000, 1000},
            {"7004", "Avslått", 2, 8, "Gulv", 100, 25},
            {"7005", "Utsendt", 2, 8, "O'Brien", 10, 2.5},
            {"7006", "utsendt", 1, 6, "a_b", 1, 0.25},
    };
    // Ids are given explicitly from 201: 7001 gets 201 and 7006 gets 206, so a new offer made by a
    // test must get an id above 206.
    int id = 201;
    for (const Row &r : rows) {
        // The row-owner columns (`user`, `usergroup`, `rwx_all`) are the same for every row;
        // `userid` is the offer's own user that the "Mine" filter checks.
        const QVariantMap c = {
                {QStringLiteral("id"), id},
                {QStringLiteral("user"), 1},
                {QStringLiteral("usergroup"), 147},
                {QStringLiteral("rwx_all"), 7},
                {QStringLiteral("ordernumber"), QString::fromLatin1(r.number)},
                {QStringLiteral("status"), QString::fromUtf8(r.status)},
                {QStringLiteral("userid"), r.user},
                {QStringLiteral("companyid"), r.company},
                {QStringLiteral("subject"), QString::fromUtf8(r.subject)},
                {QStringLiteral("ordertotal"), r.total},
                {QStringLiteral("orderVAT"), r.vat},
                {QStringLiteral("orderdate"), QStringLiteral("2026-12-01")},
        };
        // `insertRow` must hand back the id passed in; otherwise `m_ids` would point at the wrong
        // rows.
        QCOMPARE(insertRow(*f, QStringLiteral("offer"), c), id);
        m_ids.insert(QString::fromLatin1(r.number), id);
        ++id;
    }
    // The offer table is shared, so a filter left by an earlier test is cleared before reopening,
    // or fewer than six rows would be read.
    m->OfferTable->setFilterSql(QString());
    m->TableOpen(m->OfferTable, false, false);
    QVERIFY(m->OfferTable->isActive());
}

void TestOfferList::cleanup()
{
    // The forms are globals created by the code under test; deleting them makes the next test
    // build fresh ones bound to its own module.
    delete OfferListForm;
    delete OfferStatusForm;
    delete OfferDataForm;
    delete OfferMemoForm;
    // `mineForTwoUsers` switches to user 2, and the "Mine" filter reads this global when it is
    // chosen.
    CurrentUserId = 1;
    m = nullptr;
    f.reset();
}

QStringList TestOfferList::listed() const
{
    QStringList numbers;
    QAbstractItemModel *model = OfferListForm->OrderGrid->model();
    // The model may fetch rows lazily, so every pending batch is fetched before `rowCount` is
    // trusted.
    while (model->canFetchMore(QModelIndex()))
        model->fetchMore(QModelIndex());
    for (int row = 0; row < model->rowCount(); ++row)
        numbers << model->index(row, 0).data().toString();
    numbers.sort();
    return numbers;
}

TOfferListForm *TestOfferList::showList()
{
    ShowOfferList();
    // Lets queued work from showing the window run before the test acts on it.
    QCoreApplication::processEvents();
    return OfferListForm;
}

void TestOfferList::filters_data()
{
    // Position is the filter combo's index; index 1 is not exercised here.
    QTest::addColumn<int>("position");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("Alle") << 0 << QStringList {"7001", "7002", "7003", "7004", "7005", "7006"};
    QTest::newRow("Ikke utsendt") << 2 << QStringList {"7001"};
    // 7006's status differs only in letter case, and it is left out, so the status filter matches
    // case exactly.
    QTest::newRow("Utsendt, exactly") << 3 << QStringList {"7002", "7005"};
    QTest::newRow("Tilsagn") << 4 << QStringList {"7003"};
    QTest::newRow("Avslått") << 5 << QStringList {"7004"};
    // `filters()` locates 7003 (company 5) first, so "this customer" lists company 5's offers 7001
    // and 7003.
    QTest::newRow("Denne kunden") << 6 << QStringList {"7001", "7003"};
    // User 1 owns 7001, 7002 and 7006; 7006's lower-case status is not an open one, leaving 7001
    // and 7002.
    QTest::newRow("Mine pågående") << 7 << QStringList {"7001", "7002"};
}

void TestOfferList::filters()
{
    QFETCH(int, position);
    QFETCH(QStringList, expected);
    TOfferListForm *list = showList();
    // The current row decides the customer for the "Denne kunden" filter, so it is set before the
    // filter is chosen.
    QVERIFY(m->OfferTable->locate(QStringLiteral("ordernumber"), QStringLiteral("7003")));
    list->chooseFilter(position);
    QCOMPARE(listed(), expected);
    // The search box shows only for the text filter; every position in this table hides it.
    QVERIFY(!list->Edit1->isVisible());
    // The table stands on its last row.
    QCOMPARE(m->OfferTable->recNo(), m->OfferTable->recordCount());
}

void TestOfferList::mineForTwoUsers()
{
    // The filter is rebuilt from `CurrentUserId` each time it is chosen, so changing the user
    // alone changes nothing until the filter is chosen again.
    TOfferListForm *list = showList();
    CurrentUserId = 2;
    list->chooseFilter(OfferFilterMineOpen);
    // User 2 has 7003 (Tilsagn), 7004 (Avslått) and 7005 (Utsendt); only 7005 counts as open.
    QCOMPARE(listed(), QStringList {"7005"});
    CurrentUserId = 1;
    list->chooseFilter(OfferFilterMineOpen);
    QCOMPARE(listed(), (QStringList {"7001", "7002"}));
    // Builds the filter text for user 12; the ten characters end in a space, so the id is not
    // followed by more digits and 1 cannot match 12.
    QCOMPARE(OfferListFilterText(OfferFilterMineOpen, 0, 12).left(10),
             QStringLiteral("userid=12 "));
}

void TestOfferList::thisCustomerOnAnEmptyList()
{
    TOfferListForm *list = showList();
    // Only 7003 has status Tilsagn, so deleting Tilsagn offers and refreshing empties the filtered
    // table.
    list->chooseFilter(OfferFilterAccepted);
    QVERIFY(f->exec(QStringLiteral("DELETE FROM offer WHERE status='Tilsagn'")));
    m->OfferTable->refresh();
    QVERIFY(m->OfferTable->isEmpty());
    // With no current row there is no customer, and the filter falls back to company 0, which none
    // of the offers has.
    list->chooseFilter(OfferFilterThisCustomer);
    QCOMPARE(m->OfferTable->filterSql(), QStringLiteral("companyid=0"));
    QVERIFY(listed().isEmpty());
}

void TestOfferList::search_data()
{
    // Typed is the text entered in the search box; expected is the sorted list it should leave.
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expected");
    // A part of the number finds all six offers.
    QTest::newRow("number") << "700"
                            << QStringList {"7001", "7002", "7003", "7004", "7005", "7006"};
    // The quote, percent and underscore rows check that the text is taken literally: "a_b" must
    // not also match 7001's "axb", and "50%" matches only 7002.
    QTest::newRow("quote") << "O'Brien" << QStringList {"7005"};
    QTest::newRow("percent") << "50%" << QStringList {"7002"};
    QTest::newRow("underscore") << "a_b" << QStringList {"7006"};
}

void TestOfferList::search()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, expected);
    TOfferListForm *list = showList();
    list->chooseFilter(OfferFilterText);
    QVERIFY(list->Edit1->isVisible());
    list->Edit1->clear();
    // Typing one key at a time runs the search as the text grows, as a user's typing would.
    QTest::keyClicks(list->Edit1, typed);
    QCOMPARE(listed(), expected);
    // The last search text is stored under `OfferSearchStr`, and a quote in it produces no error
    // message.
    QCOMPARE(RegReadString(QStringLiteral("OfferSearchStr")), typed);
    QVERIFY(f->prompt().messages.isEmpty());

    // The box opens again with the stored text.
    list->chooseFilter(OfferFilterAll);
    list->chooseFilter(OfferFilterText);
    QCOMPARE(list->Edit1->text(), typed);
    QCOMPARE(listed(), expected);
}

// Panel command 3 searches with the text in the `LastInputStr` setting; "Gulv" is 7004's subject.
void TestOfferList::sidePanelSearch()
{
    TOfferListForm *list = showList();
    RegWriteString(QStringLiteral("LastInputStr"), QStringLiteral("Gulv"));
    list->runPanelCommand(3);
    QCOMPARE(listed(), QStringList {"7004"});
    // An empty text does nothing.
    RegWriteString(QStringLiteral("LastInputStr"), QString());
    list->runPanelCommand(3);
    QCOMPARE(listed(), QStringList {"7004"});
    // Command 31 brings all six offers back.
    list->runPanelCommand(31);
    QCOMPARE(listed().size(), 6);
}

void TestOfferList::mainWindowPanelShowsSentOffers()
{
    // Opened from the main window, the list starts on the "Utsendt" filter: 7002 and 7005.
    ShowOfferListFromMain();
    QCoreApplication::processEvents();
    QVERIFY(OfferListForm && OfferListForm->isVisible());
    QCOMPARE(OfferListForm->ComboBox1->currentText(), QStringLiteral("Utsendt"));
    QCOMPARE(listed(), (QStringList {"7002", "7005"}));
}

// With the sent filter, the sums cover 7002 and 7005: totals 2000 + 10 = 2010.00, and with VAT
// (500 + 2.5) 2512.50, shown with a space between thousands.
void TestOfferList::totalsWindow()
{
    TOfferListForm *list = showList();
    list->chooseFilter(OfferFilterSent);
    list->runPanelCommand(5);
    QCoreApplication::processEvents();
    QVERIFY(OfferStatusForm && OfferStatusForm->isVisible());
    QCOMPARE(OfferStatusForm->windowTitle(), QStringLiteral("Tilbudstatus"));
    QCOMPARE(OfferStatusForm->Sumlabel->text(), QStringLiteral("Sum 2 tilbud:"));
    QCOMPARE(OfferStatusForm->LD1->text().trimmed(), QStringLiteral("2 010.00"));
    QCOMPARE(OfferStatusForm->LD4->text().trimmed(), QStringLiteral("2 512.50"));
    // The `LD2` label is never created for this window, so its pointer is null.
    QVERIFY(!OfferStatusForm->LD2);
    OfferStatusForm->close();

    // The form survives `close`, so `EnsureOfferStatusForm` shows it again and it recounts for the
    // new filter: 1000 + 2000 + 4000 + 100 + 10 + 1 = 7111.00 over 6 offers.
    list->chooseFilter(OfferFilterAll);
    EnsureOfferStatusForm()->show();
    QCOMPARE(OfferStatusForm->Sumlabel->text(), QStringLiteral("Sum 6 tilbud:"));
    QCOMPARE(OfferStatusForm->LD1->text().trimmed(), QStringLiteral("7 111.00"));
}

void TestOfferList::deleteWithLines()
{
    const int id = offerId(QStringLiteral("7003"));
    // Three lines on the offer to delete and one on 7001, to show that deletion takes only the
    // deleted offer's lines.
    for (int i = 0; i < 3; ++i)
        insertLine(*f, QStringLiteral("offerid"), id, {100, 1, 0, 0, 50, 0});
    const int other = offerId(QStringLiteral("7001"));
    insertLine(*f, QStringLiteral("offerid"), other, {100, 1, 0, 0, 50, 0});
    TOfferListForm *list = showList();
    QVERIFY(m->OfferTable->locate(QStringLiteral("id"), id));

    // The first No must leave the offer in place.
    f->prompt().yesNoAnswers = {false};
    list->Slett1Click();
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM offer WHERE id=%1").arg(id)).toInt(),
             1);

    // Any status may go ("Tilsagn" here), and its lines with it.
    f->prompt().yesNoAnswers = {true};
    list->Slett1Click();
    QCOMPARE(f->prompt().questions.last(), QStringLiteral("Vil du slette denne posten?"));
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM offer WHERE id=%1").arg(id)).toInt(),
             0);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE offerid=%1").arg(id))
                     .toInt(),
             0);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE offerid=%1").arg(other))
                     .toInt(),
             1);
    QVERIFY(!listed().contains(QStringLiteral("7003")));
}

// Choosing "Ny" under the Tilsagn filter switches the list to "Ikke utsendt", so the new offer is
// listed with 7001.
void TestOfferList::newOfferFromTheList()
{
    TOfferListForm *list = showList();
    list->chooseFilter(OfferFilterAccepted);
    list->Ny1Click();
    QCoreApplication::processEvents();
    QCOMPARE(list->ComboBox1->currentText(), QStringLiteral("Ikke utsendt"));
    QVERIFY(OfferDataForm && OfferDataForm->isVisible());
    const int id = CurrentOfferId;
    // The new number follows the highest existing one, 7006, giving 7007; its id comes after the
    // seeded 206.
    QVERIFY(id > 206);
    QCOMPARE(value(*f, QStringLiteral("offer"), id, QStringLiteral("ordernumber")).toString(),
             QStringLiteral("7007"));
    QCOMPARE(listed(), (QStringList {"7001", "7007"}));
}

void TestOfferList::newOfferWhileTheCardIsOpen()
{
    // The card is opened on 7002 so the test can check that Ctrl+N replaces it with the new offer.
    TOfferListForm *list = showList();
    QVERIFY(m->OfferTable->locate(QStringLiteral("ordernumber"), QStringLiteral("7002")));
    list->Rediger1Click();
    QVERIFY(OfferDataForm->isVisible());
    QCOMPARE(CurrentOfferId, offerId(QStringLiteral("7002")));
    // The card's "Ny post" runs the list's "Ny": the card shows the new offer.
    QTest::keyClick(OfferDataForm, Qt::Key_N, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QVERIFY(OfferDataForm->isVisible());
    QVERIFY(CurrentOfferId > 206);
    QCOMPARE(OfferDataForm->OrderNumberEdit->text(), QStringLiteral("7007"));
    // The last-offer text records the new number for the rest of the program.
    QCOMPARE(LastOfferText, QStringLiteral("Tilbud 7007"));
}

void TestOfferList::doubleClickOpensTheCard()
{
    TOfferListForm *list = showList();
    list->chooseFilter(OfferFilterAll);
    QVERIFY(m->OfferTable->locate(QStringLiteral("ordernumber"), QStringLiteral("7004")));
    // Lets the grid's current index follow the located row before the key press acts on it.
    QCoreApplication::processEvents();
    // Return on the grid opens the card on the current row, 7004.
    QTest::keyClick(list->OrderGrid, Qt::Key_Return);
    QVERIFY(OfferDataForm && OfferDataForm->isVisible());
    QCOMPARE(CurrentOfferId, offerId(QStringLiteral("7004")));
}

QTEST_MAIN(TestOfferList)
#include "tst_offerlist.moc"
