/*
 * Tests of the trade cards (order, offer, purchase order, invoice), each opened from its list
 * window by double-clicking a row, as a user would. gridShowsTheHeadsLines moves the card to
 * another row in four ways and checks every time that the shared ItemsQuery holds only the lines
 * of the head on screen. It then adds a line and checks that the line is stored with that head.
 * hoursIntoTheOrderShown writes calendar registrations into the order the card shows and checks,
 * through the server log, which order rows were locked. cleanup deletes the global forms and
 * clears the global current ids and ItemsWhere, because they outlive the fixture.
 */
#include "DataModuleFixture.h"
#include "ServerLog.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"

#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "core/ui/SharedListView.h"
#include "platform/Dataset.h"
#include "projects/CalendarReg.h"
#include "projects/ui/CalendarPopup.h"
#include "projects/ui/CalendarRegList.h"
#include "trade/InvoiceList.h"
#include "trade/OfferData.h"
#include "trade/OrderList.h"
#include "trade/POData.h"
#include "trade/ui/InvoiceData.h"
#include "trade/ui/InvoiceList.h"
#include "trade/ui/OfferData.h"
#include "trade/ui/OfferList.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/OrderList.h"
#include "trade/ui/POData.h"
#include "trade/ui/POList.h"
#include "trade/ui/TradeCard.h"
#include "trade/ui/TradeList.h"

#include <QApplication>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

using namespace TradeTest;

// The trade cards' grids on the seed business, each card opened from its list as a user opens
// it: whatever route moved the card to another row, its grid holds the lines of the head on
// screen, and a line added from the card is stored with that head. "Hent til ordre" writes
// into the order the card shows, checked and locked by that order's id.
class TestCardGrids : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void gridShowsTheHeadsLines_data();
    void gridShowsTheHeadsLines();
    void hoursIntoTheOrderShown_data();
    void hoursIntoTheOrderShown();

private:
    // One kind of card and its list: the second document (id 2, its own lines) is made here.
    struct Kind
    {
        // Each field is filled per card kind by kindNamed; the std::function members reach that
        // kind's global forms, which exist only after showList has run.
        TradeKind kind;
        QString link;
        std::function<QWidget *()> showList;
        std::function<void(int)> chooseFilter;
        std::function<QTableView *()> grid;
        std::function<TTradeCardWindow *()> card;
        // The list's filter positions used to show all rows, and another filter used to switch
        // away and back.
        int allFilter;
        int otherFilter;
        QString first; // the numbers of documents 1 and 2
        QString second;
        QString closed; // the number of a closed document
    };
    Kind kindNamed(const QString &name);
    void makeSecondDocuments();
    void doubleClickRow(QTableView *grid, const QString &number);
    // The documents the card's grid holds lines of (by the kind's link column).
    QList<int> gridDocuments(const QString &linkColumn) const;
    int calendarRow(int orderId);

    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

void TestCardGrids::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // Made before each test, so every kind has a second open document and a closed one, each with
    // lines of its own.
    makeSecondDocuments();
    // The seed's registrations would mix with each test's own.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM calendar")));
    // The work settings are given fixed values at the start of every test.
    RegWriteString(QStringLiteral("Arbeid_Timepris"), QStringLiteral("750"));
    RegWriteString(QStringLiteral("Arbeid_Kostpris"), QStringLiteral("420"));
    RegWriteString(QStringLiteral("Arbeid_Varenummer"), QStringLiteral("ARB"));
    RegWriteBool(QStringLiteral("Arbeid_FakturerOvertid"), false);
}

void TestCardGrids::cleanup()
{
    // These forms and ids are globals, so they are removed here; otherwise the next test would
    // start with this test's windows and document.
    delete CalendarRegListForm;
    delete OrderDataForm;
    delete OrderListForm;
    delete OfferDataForm;
    delete OfferListForm;
    delete PODataForm;
    delete POListForm;
    delete InvoiceDataForm;
    delete InvoiceListForm;
    CurrentOrderId = 0;
    CurrentOfferId = 0;
    CurrentPOId = 0;
    CurrentInvoiceId = 0;
    ItemsWhere.clear();
    m = nullptr;
    f.reset();
}

void TestCardGrids::makeSecondDocuments()
{
    // A second offer, purchase order and invoice beside the seed's first, each with lines.
    insertRow(*f, QStringLiteral("offer"),
              {{QStringLiteral("id"), 2},
               {QStringLiteral("ordernumber"), QStringLiteral("3042")},
               {QStringLiteral("status"), QStringLiteral("Ikke sendt")},
               {QStringLiteral("companyid"), 5}});
    insertRow(*f, QStringLiteral("po"),
              {{QStringLiteral("id"), 2},
               {QStringLiteral("ordernumber"), QStringLiteral("7013")},
               {QStringLiteral("status"), QStringLiteral("Ikke bestilt")},
               {QStringLiteral("companyid"), 3}});
    insertRow(*f, QStringLiteral("invoice"),
              {{QStringLiteral("id"), 2},
               {QStringLiteral("ordernumber"), QStringLiteral("10419")},
               {QStringLiteral("status"), QStringLiteral("Ikke fakturert")},
               {QStringLiteral("companyid"), 7}});
    // And a closed one of each (the seed's order 5129 is invoiced already): its lines are
    // only shown.
    insertRow(*f, QStringLiteral("offer"),
              {{QStringLiteral("id"), 3},
               {QStringLiteral("ordernumber"), QStringLiteral("3043")},
               {QStringLiteral("status"), QStringLiteral("Tilsagn")},
               {QStringLiteral("companyid"), 6}});
    insertRow(*f, QStringLiteral("po"),
              {{QStringLiteral("id"), 3},
               {QStringLiteral("ordernumber"), QStringLiteral("7014")},
               {QStringLiteral("status"), QStringLiteral("Alt mottatt")},
               {QStringLiteral("companyid"), 4}});
    insertRow(*f, QStringLiteral("invoice"),
              {{QStringLiteral("id"), 3},
               {QStringLiteral("ordernumber"), QStringLiteral("10420")},
               {QStringLiteral("status"), QStringLiteral("Fakturert")},
               {QStringLiteral("companyid"), 8}});
    // Three lines for each of documents 2 and 3 of offers, POs and invoices, 18 in all: price 100,
    // 101 or 102, count 1, cost 50, product 2003.
    for (const QString &link :
         {QStringLiteral("offerid"), QStringLiteral("poid"), QStringLiteral("invoiceid")})
        for (int id : {2, 3})
            for (int i = 0; i < 3; ++i)
                insertLine(*f, link, id, {100.0 + i, 1, 0, 0, 50, 0},
                           {{QStringLiteral("productcode"), QStringLiteral("2003")}});
}

// Any name not matched below gives the invoice kind.
TestCardGrids::Kind TestCardGrids::kindNamed(const QString &name)
{
    if (name == QLatin1String("ordre"))
        return {TradeKind::Order,
                QStringLiteral("orderid"),
                [] {
                    ShowOrderListFromMain();
                    return static_cast<QWidget *>(OrderListForm);
                },
                [](int position) { OrderListForm->chooseFilter(position); },
                [] { return static_cast<QTableView *>(OrderListForm->OrderListGrid); },
                [] { return static_cast<TTradeCardWindow *>(OrderDataForm); },
                OrderFilterAll,
                OrderFilterInvoice,
                QStringLiteral("5128"),
                QStringLiteral("5127"),
                QStringLiteral("5129")};
    if (name == QLatin1String("tilbud"))
        return {TradeKind::Offer,
                QStringLiteral("offerid"),
                [] {
                    ShowOfferListFromMain();
                    return static_cast<QWidget *>(OfferListForm);
                },
                [](int position) { OfferListForm->chooseFilter(position); },
                [] { return static_cast<QTableView *>(OfferListForm->OrderGrid); },
                [] { return static_cast<TTradeCardWindow *>(OfferDataForm); },
                OfferFilterAll,
                OfferFilterSent,
                QStringLiteral("3041"),
                QStringLiteral("3042"),
                QStringLiteral("3043")};
    if (name == QLatin1String("innkjøp"))
        return {TradeKind::PO,
                QStringLiteral("poid"),
                [] {
                    ShowPOListFromMain();
                    return static_cast<QWidget *>(POListForm);
                },
                [](int position) { POListForm->chooseFilter(position); },
                [] { return static_cast<QTableView *>(POListForm->OrderGrid); },
                [] { return static_cast<TTradeCardWindow *>(PODataForm); },
                POFilterAll,
                POFilterNotReceived,
                QStringLiteral("7012"),
                QStringLiteral("7013"),
                QStringLiteral("7014")};
    return {TradeKind::Invoice,
            QStringLiteral("invoiceid"),
            [] {
                ShowInvoiceList(false, false);
                return static_cast<QWidget *>(InvoiceListForm);
            },
            [](int position) { InvoiceListForm->chooseFilter(position); },
            [] { return static_cast<QTableView *>(InvoiceListForm->OrderGrid); },
            [] { return static_cast<TTradeCardWindow *>(InvoiceDataForm); },
            InvoiceFilterAll,
            InvoiceFilterNotInvoiced,
            QStringLiteral("10418"),
            QStringLiteral("10419"),
            QStringLiteral("10420")};
}

void TestCardGrids::doubleClickRow(QTableView *grid, const QString &number)
{
    // A click in a window activates it first.
    QApplication::setActiveWindow(grid->window());
    // The number is looked up in column 0; if it appears more than once, the last matching row is
    // used.
    int row = -1;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        if (grid->model()->index(r, 0).data().toString() == number)
            row = r;
    QVERIFY2(row >= 0, qPrintable(number));
    // Clicks the centre of column 1 of that row.
    const QRect cell = grid->visualRect(grid->model()->index(row, 1));
    // A single click before the double click, then events are processed so the card opens before
    // the caller reads it.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QCoreApplication::processEvents();
}

QList<int> TestCardGrids::gridDocuments(const QString &linkColumn) const
{
    QList<int> ids;
    Dataset *items = m->ItemsQuery;
    // An inactive query counts as holding no lines.
    if (!items->isActive())
        return ids;
    for (items->first(); !items->eof(); items->next()) {
        const int id = items->fieldByName(linkColumn).asInteger();
        // Document ids in the order they first appear, each one once; a grid mixing two heads
        // gives a list of two.
        if (!ids.contains(id))
            ids << id;
    }
    // Left on its first row after the scan rather than at eof.
    items->first();
    return ids;
}

void TestCardGrids::gridShowsTheHeadsLines_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<QString>("route");
    // Four cards times four routes: 16 rows.
    for (const char *card : {"ordre", "tilbud", "innkjøp", "faktura"})
        for (const char *route :
             {"filteret byttet", "en annen rad", "en lukket rad", "linjer lest av en annen"})
            QTest::addRow("%s, %s", card, route)
                    << QString::fromUtf8(card) << QString::fromUtf8(route);
}

void TestCardGrids::gridShowsTheHeadsLines()
{
    QFETCH(QString, card);
    QFETCH(QString, route);
    const Kind k = kindNamed(card);
    QWidget *list = k.showList();
    QVERIFY(list);
    k.chooseFilter(k.allFilter);
    doubleClickRow(k.grid(), k.first);
    TTradeCardWindow *window = k.card();
    QVERIFY(window && window->isVisible());
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
    // The id of the head the card shows, read from the module's head table for that kind.
    const int firstId = m->HeadTable(k.kind)->fieldByName(QStringLiteral("id")).asInteger();
    QCOMPARE(gridDocuments(k.link), QList<int> {firstId});

    if (route == QLatin1String("filteret byttet")) {
        QApplication::setActiveWindow(list);
        k.chooseFilter(k.otherFilter);
        k.chooseFilter(k.allFilter);
    } else if (route == QLatin1String("linjer lest av en annen")) {
        // A window the card left open behind (a print, an entry card) reads lines of its own
        // on the shared query, then the card is shown on another row.
        QApplication::setActiveWindow(list);
        // Points the shared query at the first document's lines, sorted by productcode, just
        // before the card moves to another row; the grid must still end up with the new head's
        // lines.
        ItemsWhere = k.link + QStringLiteral("=") + QString::number(firstId);
        ItemsOrderBy = QStringLiteral("productcode");
        m->ReopenItemsQuery();
    }
    const bool closed = route == QLatin1String("en lukket rad");
    // The closed route opens the closed document instead of the second one, and stops before
    // adding a line.
    const QString second = closed ? k.closed : k.second;
    doubleClickRow(k.grid(), second);
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
    Dataset *head = m->HeadTable(k.kind);
    const int shownId = head->fieldByName(QStringLiteral("id")).asInteger();
    QCOMPARE(head->fieldByName(QStringLiteral("ordernumber")).asString(), second);
    QCOMPARE(gridDocuments(k.link), QList<int> {shownId});
    // The kind's global current id follows the head on screen.
    QCOMPARE(*TradeKindOf(k.kind).currentId, shownId);

    // The card to the back and to the front again: still the head's lines.
    QApplication::setActiveWindow(list);
    QApplication::setActiveWindow(window);
    QCoreApplication::processEvents();
    QCOMPARE(gridDocuments(k.link), QList<int> {shownId});

    if (closed)
        return;
    // A line added from the card, as the grid's line commands do: stored with the head shown.
    SharedListView::reapplyFor(window);
    Dataset *items = m->ItemsQuery;
    QVERIFY(items->append());
    items->fieldByName(QStringLiteral("productcode")).setAsString(QStringLiteral("LINJE-NY"));
    items->fieldByName(QStringLiteral("itemcount")).setAsFloat(1);
    QVERIFY(items->post());
    // GROUP_CONCAT joins the link value of every matching line; two lines would give "2,2", which
    // toInt turns into 0, so the comparison also proves exactly one line was stored.
    QCOMPARE(f->scalar(QStringLiteral("SELECT GROUP_CONCAT(%1) FROM items WHERE "
                                      "productcode='LINJE-NY'")
                               .arg(k.link))
                     .toInt(),
             shownId);
}

int TestCardGrids::calendarRow(int orderId)
{
    QSqlQuery q(f->db());
    // One fixed registration of 7.5 hours tied to the bound order id; returns 0 if the insert
    // fails.
    q.prepare(QStringLiteral(
            "INSERT INTO calendar (user, usergroup, userid, timetype, status, read_order, "
            "subject, time_from, time_to, hours, hours_50, hours_100, orderid) "
            "VALUES (1, 147, 3, 1, 20, 0, 'Montering', '2026-12-03 08:00:00', "
            "'2026-12-03 16:00:00', 7.5, 0, 0, ?)"));
    q.addBindValue(orderId);
    if (!q.exec())
        return 0;
    return q.lastInsertId().toInt();
}

void TestCardGrids::hoursIntoTheOrderShown_data()
{
    QTest::addColumn<QString>("before"); // the order the card showed first, "" for none
    QTest::addColumn<QString>("shown"); // the order the card shows at "Hent til ordre"
    QTest::addColumn<bool>("invoiced");
    // The card shows 5127 straight away, or 5128 first and then 5127, or 5128 first and then the
    // invoiced 5129.
    QTest::newRow("ordren som vises") << QString() << QStringLiteral("5127") << false;
    QTest::newRow("fra en annen rad") << QStringLiteral("5128") << QStringLiteral("5127") << false;
    QTest::newRow("fakturert ordre nektes")
            << QStringLiteral("5128") << QStringLiteral("5129") << true;
}

void TestCardGrids::hoursIntoTheOrderShown()
{
    QFETCH(QString, before);
    QFETCH(QString, shown);
    QFETCH(bool, invoiced);
    // 5127 is order id 1 and 5129 is id 3; id 2 (5128) is the order shown before.
    const int shownId = shown == QLatin1String("5127") ? 1 : 3;
    // Two registrations for the order shown, one for the order shown before.
    calendarRow(shownId);
    calendarRow(shownId);
    calendarRow(2);
    const auto lines = [this](int id) {
        return f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1").arg(id))
                .toInt();
    };
    const int linesShown = lines(shownId);
    const int linesOther = lines(2);
    // Read as text so that the later comparison is exact.
    const QString totalBefore =
            f->scalar(QStringLiteral("SELECT ordertotal FROM orders WHERE id=%1").arg(shownId))
                    .toString();

    ShowOrderListFromMain();
    OrderListForm->chooseFilter(OrderFilterAll);
    // Opens the card on the earlier order first, then brings the list forward and flips its
    // filter, so the card has been on another row before it moves to the shown one.
    if (!before.isEmpty()) {
        doubleClickRow(OrderListForm->OrderListGrid, before);
        QApplication::setActiveWindow(OrderDataForm);
        QApplication::setActiveWindow(OrderListForm);
        OrderListForm->chooseFilter(OrderFilterInvoice);
        OrderListForm->chooseFilter(OrderFilterAll);
    }
    doubleClickRow(OrderListForm->OrderListGrid, shown);
    QApplication::setActiveWindow(OrderDataForm);
    QCoreApplication::processEvents();
    QCOMPARE(CurrentOrderId, shownId);

    // Created only after the card is open; its reading of the orders table is filtered to the FOR
    // UPDATE statements below.
    ServerLog log(f->database().name());
    TCalendarRegListForm *regs = EnsureCalendarRegListForm();
    regs->CalendarMenu->HentTilOrdre1Click();
    QCoreApplication::processEvents();

    // The order checked and locked is the one written into, and no other.
    const QStringList locks =
            log.reading(QStringLiteral("orders")).filter(QStringLiteral("FOR UPDATE"));
    // Every lock must name the shown id, or else take no "WHERE id=" at all.
    for (const QString &lock : locks)
        QVERIFY2(lock.contains(QStringLiteral("id=") + QString::number(shownId)) ||
                         !lock.contains(QStringLiteral("WHERE id=")),
                 qPrintable(lock));
    // The order shown before never gets lines, whichever case runs.
    QCOMPARE(lines(2), linesOther);
    if (invoiced) {
        QCOMPARE(lines(shownId), linesShown);
        QCOMPARE(f->scalar(QStringLiteral("SELECT ordertotal FROM orders WHERE id=%1").arg(shownId))
                         .toString(),
                 totalBefore);
        QVERIFY2(f->prompt().messages.size() == 1, qPrintable(f->prompt().messages.join('|')));
        QCOMPARE(f->prompt().messages.first(),
                 QStringLiteral("Ordren er fakturert, og varelinjene kan ikke endres."));
        // The registrations of the invoiced order are not marked as read.
        QCOMPARE(f->scalar(QStringLiteral("SELECT SUM(read_order) FROM calendar WHERE "
                                          "orderid=%1")
                                   .arg(shownId))
                         .toInt(),
                 0);
    } else {
        // Two new lines, the same count as the two registrations made for this order.
        QCOMPARE(lines(shownId), linesShown + 2);
        QVERIFY2(f->prompt().messages.isEmpty(), qPrintable(f->prompt().messages.join(';')));
    }
}

QTEST_MAIN(TestCardGrids)
#include "tst_cardgrids.moc"
