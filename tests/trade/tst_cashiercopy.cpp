/*
 * Drives the register ("Kasse"), the shop window and the trade cards through their widgets on a
 * fixture database, with a spooler in place of the printer so every receipt's texts can be read
 * back. Each test row builds its sales or its edit in the database, clicks the buttons a user
 * would, then checks the spooled texts, the prompt's recorded messages and the stored rows. init
 * makes a fresh fixture and points the small-printer setting at the spooler's one printer. cleanup
 * deletes the global windows and resets the global rights and hooks the tests change, so no row
 * sees another row's forms or rights.
 */
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "ServerLog.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "core/ui/CaptionPanel.h"
#include "platform/Dataset.h"
#include "printing/PrintEngine.h"
#include "trade/Shop.h"
#include "trade/ui/ItemsList.h"
#include "trade/ui/OfferData.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/Shop.h"
#include "trade/ui/ShopCashier.h"
#include "trade/ui/ShopReport.h"
#include "trade/ui/TradeCard.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace TradeTest;

namespace {

// The receipt printer of the test: every job's texts, as the engine recorded them.
struct ReceiptSpooler : PrintSpooler
{
    // Texts of each spooled job, one list per job; init empties it before each row, and the
    // receipt test clears it again after the cash report prints.
    QList<QStringList> jobs;
    QStringList printerNames() override { return {QStringLiteral("Kvittering")}; }
    // Only the one name the spooler offers can be selected, and it matches the SmallPrinterName
    // that init writes, so a job sent to any other printer never reaches jobs.
    bool selectPrinter(QPrinter &, const QString &name) override
    {
        return name == QLatin1String("Kvittering");
    }
    // Reporting no raw queue keeps every job on the recorded path, so spool receives a recording
    // whose texts can be compared.
    bool isRawQueue(const QString &) override { return false; }
    bool spool(QPrinter &, const PrintRecording &copy) override
    {
        // Every job is accepted; a row that expects no print expects this list to stay empty.
        jobs << copy.texts();
        return true;
    }
};

} // namespace

// The register's receipt copy is the sale it names, whatever the cash report or "I DAG" read
// meanwhile; a product number typed for an EAN is told as such; "Kasse", the item list and a
// trade card ask their rights before they close, save or read anything.
class TestCashierCopy : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void cleanupTestCase();

    void receiptCopy_data();
    void receiptCopy();
    void eanMessage_data();
    void eanMessage();
    void rightsBeforeClosingCards_data();
    void rightsBeforeClosingCards();

private:
    // Inserts one item row for a sale, tagged by usertag, with product code DIV, VAT code 0 and
    // today's date at 10:00.
    void addLine(int sale, const QString &header, const QString &text, double price, double count,
                 double discount = 0);
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
    // Set as the print engine's spooler in init and taken out again in cleanup.
    ReceiptSpooler spooler;
};

void TestCashierCopy::init()
{
    // A new fixture per row, so rows and settings written by one row never reach the next.
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    spooler.jobs.clear();
    // Set before any form can print; cleanup sets it back to null so no later test prints into
    // this object.
    PrintEngine::setSpooler(&spooler);
    // Points the receipt printer setting at the only printer name the spooler accepts.
    RegWriteString(QStringLiteral("SmallPrinterName"), QStringLiteral("Kvittering"));
    RegWriteBool(QStringLiteral("PrintBong"), false);
}

void TestCashierCopy::cleanup()
{
    // The windows are globals; deleting them before the fixture is reset keeps no window that read
    // this row's data alive for the next row.
    delete ShopCashierForm;
    delete ShopForm;
    delete ShopReportForm;
    delete OrderDataForm;
    delete OfferDataForm;
    delete ItemsListForm;
    PrintEngine::setSpooler(nullptr);
    ShowOrderCardHook = nullptr;
    NewItemsUserTag = 0;
    ItemsWhere.clear();
    // rightsBeforeClosingCards makes the user a non-administrator with limited rights; these two
    // lines give the rows after it full rights again.
    IsAdministrator = true;
    UserRights.clear();
    m = nullptr;
    // The fixture goes last, after every window that used its data is gone.
    f.reset();
}

void TestCashierCopy::cleanupTestCase()
{
    // Runs once, after the last row of the last test.
    ServerLog::switchOff();
}

void TestCashierCopy::addLine(int sale, const QString &header, const QString &text, double price,
                              double count, double discount)
{
    // The discount is a percentage: price 200, count 1 and discount 10 give 200 * 1 * 90 / 100 =
    // 180.
    const double sum = price * count * (100 - discount) / 100;
    insertRow(*f, QStringLiteral("items"),
              {{QStringLiteral("usertag"), sale},
               {QStringLiteral("header"), header},
               {QStringLiteral("producttext"), text},
               {QStringLiteral("productcode"), QStringLiteral("DIV")},
               {QStringLiteral("price"), price},
               {QStringLiteral("itemcount"), count},
               {QStringLiteral("discount"), discount},
               {QStringLiteral("sum"), sum},
               {QStringLiteral("VATcode"), 0},
               {QStringLiteral("date"), QDateTime(QDate::currentDate(), QTime(10, 0))}});
}

void TestCashierCopy::receiptCopy_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<int>("sale"); // the sale the window names; 0: none
    QTest::addColumn<QStringList>("lines"); // the receipt's line texts, in order
    QTest::addColumn<double>("total");
    QTest::addColumn<QString>("paid");
    QTest::addColumn<QString>("message");
    const QStringList card {QStringLiteral("Kabel"), QStringLiteral("Plugg")};
    // Card sale 44 holds Kabel 45 and Plugg 12, 57 in all; the expected 71.25 is 57 * 1.25, just
    // as the cash sale's 100 is expected as 125.0.
    QTest::newRow("Kasse after the cash report")
            << "cashier after report" << 44 << card << 71.25 << "BETALT MED KORT" << QString();
    QTest::newRow("Kasse on a cash sale after the report")
            << "cashier after report, cash last" << 44 << QStringList {QStringLiteral("Lampe")}
            << 125.0 << "BETALT KONTANT" << QString();
    QTest::newRow("Pluvento Butikk F8 after I DAG")
            << "shop after today" << 44 << card << 71.25 << "BETALT MED KORT" << QString();
    // With no sale the window names none, and the copy is refused with a message instead of a job.
    QTest::newRow("Kasse before the first sale")
            << "cashier, no sale" << 0 << QStringList() << 0.0 << QString()
            << "Det er ingen kassetransaksjon å skrive ut kvittering for.";
    // Sale 45 is only a number: addLine never writes a row for it, so the shop opens a sale
    // without lines.
    QTest::newRow("Pluvento Butikk on a sale without lines")
            << "shop, empty sale" << 45 << QStringList() << 0.0 << QString()
            << "Kassetransaksjon nr. 45 har ingen varelinjer. Det er ingen kvittering å "
               "skrive ut.";
}

// Four sales of the day (cash, a discount, a return, card); the cash report's "Utskrift" reads
// every line of the day into the item query; the copy is still the sale the window names.
void TestCashierCopy::receiptCopy()
{
    QFETCH(QString, route);
    QFETCH(int, sale);
    QFETCH(QStringList, lines);
    QFETCH(double, total);
    QFETCH(QString, paid);
    QFETCH(QString, message);
    // Detaches every seed line from its sale, so a sale's only lines are the ones added below.
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET usertag=0")));
    if (sale != 0) {
        // The sale shown last is 44: the card sale, or the cash sale when it comes last.
        const bool cashLast = route.endsWith(QLatin1String("cash last"));
        // cashLast swaps sales 41 and 44, so sale 44 becomes the cash sale with Lampe alone and 41
        // takes the card lines; sales 42 and 43 are the same on every route.
        addLine(cashLast ? 44 : 41, QStringLiteral("1"), QStringLiteral("Lampe"), 100, 1);
        addLine(42, QStringLiteral("1"), QStringLiteral("Skjøteledning"), 200, 1, 10);
        // A count of -1 makes a return line whose sum is -100.
        addLine(43, QStringLiteral("1"), QStringLiteral("Retur lampe"), 100, -1);
        addLine(cashLast ? 41 : 44, QStringLiteral("2"), QStringLiteral("Kabel"), 45, 1);
        addLine(cashLast ? 41 : 44, QStringLiteral("2"), QStringLiteral("Plugg"), 12, 1);
    }
    // Clears anything prompted while setting up, so the checks below see only what the copy
    // prompts.
    f->prompt().messages.clear();

    if (route.startsWith(QLatin1String("cashier"))) {
        TShopCashierForm *cashier = EnsureShopCashierForm();
        cashier->show();
        // On every cashier route the register opens on sale 44 when the rows exist, and on 0 when
        // none do.
        QCOMPARE(cashier->saleNumber(), sale);
        QCOMPARE(cashier->captionPanel()->caption(),
                 sale > 0 ? QStringLiteral("Kassetransaksjon nr. %1").arg(sale)
                          : QStringLiteral("Kasse"));
        if (sale > 0) {
            // The cash report's "Utskrift", its window then closed.
            TShopReportForm *report = EnsureShopReportForm();
            report->show();
            // "Utskrift" prints one KASSESALG job and reads the whole day's lines into the shared
            // item query; the copy clicked afterwards must still print sale 44 alone.
            report->BitBtn1Click();
            report->close();
            QCOMPARE(spooler.jobs.size(), 1);
            QVERIFY(spooler.jobs.first().contains(QStringLiteral("KASSESALG")));
            // Dropped, so the copy's job is the only one counted below.
            spooler.jobs.clear();
            // Sale 44 has at most two lines, so more than two rows prove the report replaced the
            // query's contents.
            QVERIFY(m->ItemsQuery->recordCount() > 2);
        }
        QTest::mouseClick(cashier->BongCopyButton, Qt::LeftButton);
    } else {
        // The shop window opens on the sale saved in this setting.
        RegWriteInt(QStringLiteral("ShopTransaction"), sale);
        TShopForm *shop = EnsureShopForm();
        shop->show();
        QCOMPARE(shop->saleNumber(), sale);
        // F8 ("I DAG") reads the day's lines into the item query; for sale 44 the count below
        // proves the query no longer holds that sale alone.
        QTest::mouseClick(shop->SpeedButton8, Qt::LeftButton);
        if (sale == 44)
            QVERIFY(m->ItemsQuery->recordCount() > 2);
        QTest::mouseClick(shop->PrintBtn, Qt::LeftButton);
    }

    // A refused copy shows exactly this one message and spools nothing.
    if (!message.isEmpty()) {
        QCOMPARE(f->prompt().messages, QStringList {message});
        QVERIFY(spooler.jobs.isEmpty());
        return;
    }
    QVERIFY(f->prompt().messages.isEmpty());
    QCOMPARE(spooler.jobs.size(), 1);
    const QStringList texts = spooler.jobs.first();
    QVERIFY(texts.contains(QStringLiteral("KVITTERING")));
    // The head names the sale: "<date and time> - <number>".
    QVERIFY2(std::any_of(texts.cbegin(), texts.cend(),
                         [sale](const QString &t) {
                             return t.endsWith(QStringLiteral(" - ") + QString::number(sale));
                         }),
             qPrintable(texts.join(QLatin1Char('|'))));
    // The known texts are collected in this fixed order, so the comparison checks which lines were
    // printed, and that no other sale's line was, but not their order on the receipt.
    QStringList printed;
    for (const QString &text :
         {QStringLiteral("Lampe"), QStringLiteral("Skjøteledning"), QStringLiteral("Retur lampe"),
          QStringLiteral("Kabel"), QStringLiteral("Plugg")})
        if (texts.contains(text))
            printed << text;
    QCOMPARE(printed, lines);
    // The amount is the text right after "TOTAL:"; both it and FormatAmount's text of the expected
    // total are trimmed, so padding does not count.
    const qsizetype totalAt = texts.indexOf(QStringLiteral("TOTAL:"));
    QVERIFY(totalAt >= 0 && totalAt + 1 < texts.size());
    QCOMPARE(texts.at(totalAt + 1).trimmed(), FormatAmount(total, 100, 2).trimmed());
    QVERIFY(texts.contains(paid));
    // The cash line may appear only on a cash receipt: a card receipt that also says BETALT
    // KONTANT fails here.
    QCOMPARE(texts.contains(QStringLiteral("BETALT KONTANT")), paid == "BETALT KONTANT");
}

void TestCashierCopy::eanMessage_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("messages");
    QTest::addColumn<int>("lines");
    // 2003 is a product code in the register, yet the message calls it an EAN no product has.
    QTest::newRow("a product number")
            << "2003" << QStringList {"Ingen vare har EAN-koden 2003."} << 0;
    // The blanks typed around the digits are not in the message.
    QTest::newRow("an unknown EAN, with blanks")
            << " 0000000000000 " << QStringList {"Ingen vare har EAN-koden 0000000000000."} << 0;
    // Only a known EAN adds a line to the sale, and it prompts nothing.
    QTest::newRow("a known EAN") << "7033810100151" << QStringList() << 1;
}

// The register looks products up by EAN: a product number typed (2003 is in the register) is
// told as an EAN no product has, not as a code missing from the register.
void TestCashierCopy::eanMessage()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, messages);
    QFETCH(int, lines);
    // Proves that code 2003 exists, so the message checked below cannot come from a code that is
    // really missing.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM product WHERE productcode='2003'"))
                     .toInt(),
             1);
    TShopCashierForm *cashier = EnsureShopCashierForm();
    cashier->show();
    // Starts a new sale, so the sale's line count below starts at zero.
    QTest::mouseClick(cashier->NewButton, Qt::LeftButton);
    const int sale = cashier->saleNumber();
    f->prompt().messages.clear();
    QTest::keyClicks(cashier->Edit1, typed);
    QTest::keyClick(cashier->Edit1, Qt::Key_Return);
    // Comparing whole lists also proves the known EAN prompts nothing at all.
    QCOMPARE(f->prompt().messages, messages);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE usertag=%1").arg(sale))
                     .toInt(),
             lines);
    cashier->close();
}

void TestCashierCopy::rightsBeforeClosingCards_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("missing"); // the table without any right; empty: every right
    QTest::newRow("Kasse without R on items") << "Kasse"
                                              << "items";
    QTest::newRow("Varetransaksjoner without R on items") << "Varetransaksjoner"
                                                          << "items";
    QTest::newRow("the offer card without R on offer") << "Tilbud"
                                                       << "offer";
    QTest::newRow("Kasse with every right") << "Kasse" << QString();
}

// An order card being edited ("NORCAL ulagret" typed in "Tekst", not saved); a command that
// closes the trade cards asks its own right first: refused, one box, the card open and still
// edited, nothing written or read for the command. With the right, the card is saved and
// closed as the register's show does.
void TestCashierCopy::rightsBeforeClosingCards()
{
    QFETCH(QString, route);
    QFETCH(QString, missing);
    InstallOrderCard();
    // Opens every logon lookup query as logon would, before the card that uses them is shown.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    // Both tables are opened before the card is shown; order 1 is the row the card edits.
    m->TableOpen(m->OrderTable, false, false);
    m->TableOpen(m->OfferTable, false, false);
    QVERIFY(m->OrderTable->locate(QStringLiteral("id"), 1));
    ShowOrderDataForm();
    QVERIFY(OrderDataForm && OrderDataForm->isVisible());
    QComboBox *text = OrderDataForm->StdTextCombo;
    QVERIFY(text && text->isEditable());
    const QString before =
            value(*f, QStringLiteral("orders"), 1, QStringLiteral("subject")).toString();
    // Selecting all first makes the typed text replace the old value rather than add to it.
    text->lineEdit()->selectAll();
    QTest::keyClicks(text->lineEdit(), QStringLiteral("NORCAL ulagret"));
    // The table now holds an unsaved edit, which a refused command must neither save nor drop.
    QVERIFY(m->OrderTable->isEditing());

    IsAdministrator = false;
    // EveryRightBut({}) gives every right, so the full-rights row also runs as a
    // non-administrator.
    UserRights = missing.isEmpty() ? EveryRightBut({}) : EveryRightBut({missing});
    f->prompt().messages.clear();
    // The log must open without error before the command runs; its writing and reading lists are
    // checked at the end.
    const ServerLog log(f->db().databaseName());
    QVERIFY2(log.error().isEmpty(), qPrintable(log.error()));
    // Closes the next modal window, so the refusal's box does not wait for a click.
    runOnNextModal([](QWidget *modal) { modal->close(); });
    if (route == QLatin1String("Kasse"))
        ShowShopCashier();
    else if (route == QLatin1String("Varetransaksjoner"))
        ShowItemsListFromMain();
    else
        ShowOfferDataForm();
    // Lets queued events run, such as a deferred close, before anything is checked.
    QCoreApplication::processEvents();

    const QString stored =
            value(*f, QStringLiteral("orders"), 1, QStringLiteral("subject")).toString();
    if (missing.isEmpty()) {
        // With the rights, the register's show closes the card, which saves its row.
        QVERIFY(!OrderDataForm->isVisible());
        QCOMPARE(stored, QStringLiteral("NORCAL ulagret"));
        QVERIFY(f->prompt().messages.isEmpty());
        return;
    }
    // Refused: exactly one box, naming a table the user has no access to.
    QCOMPARE(f->prompt().messages.size(), 1);
    QVERIFY2(f->prompt().messages.first().startsWith(QStringLiteral("Ingen tilgang til tabellen")),
             qPrintable(f->prompt().messages.first()));
    QVERIFY(OrderDataForm->isVisible());
    QVERIFY(m->OrderTable->isEditing());
    QCOMPARE(text->currentText(), QStringLiteral("NORCAL ulagret"));
    QCOMPARE(stored, before);
    // The current order is still 1.
    QCOMPARE(CurrentOrderId, 1);
    QVERIFY(!ShopCashierForm || !ShopCashierForm->isVisible());
    QVERIFY(!ItemsListForm || !ItemsListForm->isVisible());
    QVERIFY(!OfferDataForm || !OfferDataForm->isVisible());
    // Nothing was written for the command, and nothing was read from the table without rights.
    QCOMPARE(log.writing(), QStringList());
    QCOMPARE(log.reading(missing), QStringList());
}

// Widgets are used, so the test main needs a full application object.
QTEST_MAIN(TestCashierCopy)
#include "tst_cashiercopy.moc"
