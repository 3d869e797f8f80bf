#include "DataModuleFixture.h"
#include "NextModal.h"
#include "ProgramWindows.h"
#include "ServerLog.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"

#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "platform/Dataset.h"
#include "platform/TransactionScope.h"
#include "projects/CalendarReg.h"
#include "trade/ItemsAdd.h"
#include "trade/ItemsMenu.h"
#include "trade/OrderImports.h"
#include "trade/ui/InvoiceData.h"
#include "trade/ui/ItemsAdd.h"
#include "trade/ui/OfferData.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/POData.h"

#include <QComboBox>
#include <QLineEdit>
#include <QSqlError>
#include <QSqlQuery>
#include <QtTest>

// A document's card is open while another workstation deletes the document. Whatever the
// card then writes for it (a line by any route, hours, its own head) is refused with one
// message saying the row is gone; the server is asked to write nothing, and the card leaves
// the row as a card does whose row a read finds gone.
class TestGoneDocument : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void nothingWrittenForAGoneDocument_data();
    void nothingWrittenForAGoneDocument();

private:
    QWidget *showCard(TradeKind kind, int id);

    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

namespace {

enum class Route {
    GridLine, // a line typed in the grid
    Product, // "Hent vare" and the product list's "Hent til …"
    QuickEntry, // "Legg inn varer med varenummer"
    Package, // the lines of a package product
    Paste, // "Lim inn fra utklippsfilen"
    LineChange, // a line's count changed in the grid
    LineDelete,
    HoursToOrder, // the calendar's "Hent til ordre"
    HoursFromCalendar, // the item menu's "Hent timer fra kalender"
    LinesFromPurchases, // an import of lines into the order
    EstimatedHours, // the item menu's estimated hours of the order's products
    WorkLines, // the item menu's work lines
    Delivery, // the order's lines delivered from stock
    HeadSave, // the card's own head
    // What is made of the document, or its state changed with what goes with it.
    ToInvoice, // an order's status "Faktura"
    ToPurchase, // an offer's "Lag innkjøp"
    Received, // a purchase's status "Alt mottatt" with its stock
    Approved, // an invoice's booking
};

// The documents of the seed business with lines: offer 1, order 2 (served by purchase order
// 1, with hours in the calendar), purchase order 1, invoice 1 (not yet approved).
int seedDocument(TradeKind kind)
{
    return kind == TradeKind::Order ? 2 : 1;
}

} // namespace

void TestGoneDocument::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    InstallOrderCard();
    InstallPOCard();
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    ConfirmItemDelete = false;
    ItemsAddMode = 0;
    // Hours and work lines are priced, a booking has its accounts, work is a product's kind.
    RegWriteString(QStringLiteral("Arbeid_Timepris"), QStringLiteral("100"));
    RegWriteString(QStringLiteral("Arbeid_Kostpris"), QStringLiteral("50"));
    RegWriteString(QStringLiteral("PosteringKontoFaktura"), QStringLiteral("3000"));
    RegWriteString(QStringLiteral("PosteringKontoFordring"), QStringLiteral("1500"));
    QVERIFY(f->exec(QStringLiteral("UPDATE product SET internalwork=2")));
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET volume=0 WHERE id=2")));
}

void TestGoneDocument::cleanup()
{
    delete ItemsAddForm;
    delete OrderDataForm;
    delete OfferDataForm;
    delete PODataForm;
    delete InvoiceDataForm;
    ShowOrderCardHook = nullptr;
    ItemsWhere.clear();
    CurrentOrderId = 0;
    CurrentOfferId = 0;
    CurrentPOId = 0;
    CurrentInvoiceId = 0;
    m = nullptr;
    f.reset();
}

QWidget *TestGoneDocument::showCard(TradeKind kind, int id)
{
    Dataset *head = m->HeadTable(kind);
    m->TableOpen(head, false, false);
    if (!head->locate(QStringLiteral("id"), id)) {
        head->setFilterSql(QString());
        if (!head->locate(QStringLiteral("id"), id))
            return nullptr;
    }
    switch (kind) {
    case TradeKind::Order:
        ShowOrderDataForm();
        QCoreApplication::processEvents();
        return OrderDataForm;
    case TradeKind::Offer:
        ShowOfferDataForm();
        QCoreApplication::processEvents();
        return OfferDataForm;
    case TradeKind::PO:
        ShowPOForm(false);
        QCoreApplication::processEvents();
        return PODataForm;
    case TradeKind::Invoice:
        break;
    }
    ShowInvoiceForm(false);
    QCoreApplication::processEvents();
    return InvoiceDataForm;
}

void TestGoneDocument::nothingWrittenForAGoneDocument_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<int>("route");
    const QList<std::pair<const char *, Route>> everyCard = {
            {"grid line", Route::GridLine},
            {"product", Route::Product},
            {"quick entry", Route::QuickEntry},
            {"package", Route::Package},
            {"paste", Route::Paste},
            {"line changed", Route::LineChange},
            {"line deleted", Route::LineDelete},
            {"head saved", Route::HeadSave},
    };
    const QList<std::pair<const char *, Route>> orderOnly = {
            {"hours to the order", Route::HoursToOrder},
            {"hours from the calendar", Route::HoursFromCalendar},
            {"lines from purchases", Route::LinesFromPurchases},
            {"estimated hours", Route::EstimatedHours},
            {"work lines", Route::WorkLines},
            {"delivered", Route::Delivery},
            {"made an invoice", Route::ToInvoice},
    };
    // One route of each of the other cards.
    const QList<std::pair<TradeKind, std::pair<const char *, Route>>> others = {
            {TradeKind::Offer, {"made a purchase", Route::ToPurchase}},
            {TradeKind::PO, {"received", Route::Received}},
            {TradeKind::Invoice, {"approved", Route::Approved}},
    };
    for (TradeKind kind : TradeKinds()) {
        const QByteArray card = TradeKindOf(kind).headTable.toLatin1();
        for (const auto &[name, route] : everyCard)
            QTest::addRow("%s, %s", card.constData(), name) << int(kind) << int(route);
        if (kind == TradeKind::Order)
            for (const auto &[name, route] : orderOnly)
                QTest::addRow("%s, %s", card.constData(), name) << int(kind) << int(route);
        for (const auto &[of, other] : others)
            if (of == kind)
                QTest::addRow("%s, %s", card.constData(), other.first)
                        << int(kind) << int(other.second);
    }
}

void TestGoneDocument::nothingWrittenForAGoneDocument()
{
    QFETCH(int, kind);
    QFETCH(int, route);
    const TradeKind k = TradeKind(kind);
    const QString table = TradeKindOf(k).headTable;
    const int id = seedDocument(k);
    QWidget *card = showCard(k, id);
    QVERIFY(card && card->isVisible());
    QVERIFY(!m->ItemsQuery->isEmpty());
    if (Route(route) == Route::Paste)
        QVERIFY(m->CopyItemsToClipFile(false, false));
    const int packageId =
            f->scalar(QStringLiteral("SELECT id FROM product WHERE productcode='PAKKE-BAD'"))
                    .toInt();
    m->TableOpen(m->ProductTable, false, false);
    QVERIFY(m->ProductTable->locate(QStringLiteral("productcode"), QStringLiteral("2001")));

    // Another workstation deletes the document, on a connection of its own.
    {
        QSqlDatabase other = f->database().openExtraConnection(QStringLiteral("workstation2"));
        QVERIFY(other.isOpen());
        QSqlQuery q(other);
        QVERIFY2(q.exec(QStringLiteral("DELETE FROM %1 WHERE id=%2").arg(table).arg(id)),
                 qPrintable(q.lastError().text()));
        other.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("workstation2"));
    const QStringList tables = f->tableChecksums();
    f->prompt().messages.clear();
    const ServerLog log(f->db().databaseName());
    QVERIFY2(log.error().isEmpty(), qPrintable(log.error()));

    bool written = true;
    Dataset *items = m->ItemsQuery;
    switch (Route(route)) {
    case Route::GridLine:
        QVERIFY(items->append());
        items->fieldByName(QStringLiteral("productcode")).setAsString(QStringLiteral("2001"));
        items->fieldByName(QStringLiteral("itemcount")).setAsFloat(1);
        written = bool(items->post());
        break;
    case Route::Product:
        written = bool(m->AddProductToItems(1, true));
        break;
    case Route::QuickEntry:
        runOnNextModal([](QWidget *modal) {
            auto *form = qobject_cast<TItemsAddForm *>(modal);
            QVERIFY(form);
            TypeAndEnter(form->Edit2, QStringLiteral("2001"));
            TypeAndEnter(form->Edit1, QStringLiteral("1"));
            if (form->isVisible())
                form->reject();
        });
        written = ShowItemsAddForm(1) > 0;
        break;
    case Route::Package:
        written = bool(m->AddPackageLinesToItems(packageId, 1));
        break;
    case Route::Paste:
        written = bool(m->PasteItemsFromClipFile());
        break;
    case Route::LineChange:
        QVERIFY(items->edit());
        items->fieldByName(QStringLiteral("itemcount"))
                .setAsFloat(items->fieldByName(QStringLiteral("itemcount")).asFloat() + 1);
        written = bool(items->post());
        break;
    case Route::LineDelete:
        written = bool(items->deleteRecord());
        break;
    case Route::HoursToOrder:
        written = bool(HoursToOpenOrder(*m));
        break;
    case Route::HoursFromCalendar:
        written = bool(AddHoursFromCalendar(*m));
        break;
    case Route::LinesFromPurchases:
        written = bool(AddLinesFromPurchases(*m));
        break;
    case Route::EstimatedHours:
        f->prompt().yesNoAnswers = {true}; // every line's hours
        written = bool(AddEstimatedHours(*m));
        break;
    case Route::WorkLines:
        f->prompt().yesNoAnswers = {true};
        written = bool(AddWorkLines(*m));
        break;
    case Route::Delivery:
        written = bool(m->DeliverItems(id, true));
        break;
    case Route::ToInvoice:
        written = bool(m->ConvertOrderByStatus(QStringLiteral("Faktura")));
        break;
    case Route::ToPurchase:
        written = bool(m->CreatePOFromOffer());
        break;
    case Route::Received:
        written = bool(
                m->ApplyPOStatusToStock(QStringLiteral("Alt mottatt"), QStringLiteral("Bestilt")));
        break;
    case Route::Approved:
        written = bool(m->PostInvoiceEntry());
        break;
    case Route::HeadSave: {
        Dataset *head = m->HeadTable(k);
        QVERIFY(head->edit());
        head->fieldByName(QStringLiteral("subject")).setAsString(QStringLiteral("Endret"));
        written = bool(head->post());
        break;
    }
    }
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();

    QVERIFY(!written);
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Posten finnes ikke lenger i %1 (en annen bruker kan ha "
                                         "slettet den), og endringene ble ikke lagret.")
                                  .arg(Dataset::tableCaption(table))});
    QCOMPARE(log.writing(), QStringList());
    QCOMPARE(f->tableChecksums(), tables);
    QVERIFY(!TransactionScope::inTransaction(m->MyConnection));
    // The card has left the row that is gone, as after a read that finds it gone.
    QVERIFY(!card->isVisible());
}

QTEST_MAIN(TestGoneDocument)
#include "tst_gonedocument.moc"
