/*
 * Tests for the purchase-order card: status steps with their stock and date questions, the payment
 * window and its entry, deletion, the print window, closing the card, the hand terminal window,
 * and a termination signal while payment is pending. init builds a fresh fixture, sets the bank
 * and purchase account settings, inserts purchase order 100 with lines for 1001 and 1002, records
 * 1001's instock and inorder as baselines and installs the card. Tests open the card through
 * showCard, drive it through choose, script yes/no answers in f->prompt().yesNoAnswers and then
 * compare the questions and messages the prompt recorded. Modal windows are handled by callbacks
 * given to runOnNextModal before the call that opens them. cleanup cancels the payment, deletes
 * the forms and flushes deferred deletes before the fixture goes.
 */
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"

#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "core/ui/MenuPanel.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/TerminationSignals.h"
#include "platform/ui/DbControls.h"
#include "printing/PrintEngine.h"
#include "printing/PrintTrade.h"
#include "printing/PrintUnit.h"
#include "registers/ProductTerminal.h"
#include "registers/ui/ProductTerminal.h"
#include "trade/InvoicePayment.h"
#include "trade/POData.h"
#include "trade/ui/POData.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>

using namespace TradeTest;

// The purchase-order card on an order of its own: no. 7100 from company 2, "Ikke bestilt",
// dated 5.1.2026 without delivery date; lines 1001 × 10 (VAT code 0) and 1002 × 4 (VAT code 1)
// at cost 10, so the card's totals make it 140 + VAT 31 (25 % and 15 %).
class TestPOCard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void statusSteps_data();
    void statusSteps();
    void orderedTwiceCountsOnce();
    void partlyReceivedTwice();
    void stockLocationIsNamed();
    void failingStockUpdateKeepsOldStatus();
    void cardStaysOnItsOrderOutsideTheFilter_data();
    void cardStaysOnItsOrderOutsideTheFilter();
    void paymentPostsEntryAndStatus();
    void changedCodeTakesRuleVat();
    void unsavedEditThenReceivedIsNoConflict_data();
    void unsavedEditThenReceivedIsNoConflict();
    void paymentRolledBack();
    void paymentWithoutAccountRefused();
    void deleteRefusedAndAllowed();
    void sidePanelCodeAndMailSubject();
    void printWindowRecording();
    void cardDisposedOnClose();
    void handTerminalForThePurchase();
    // Last: it ends the application's message loop.
    void endedWithPaymentWindowOpen();

private:
    void showCard();
    void choose(const QString &status);
    // Reads one column of the product table for a product code, defaulting to instock.
    double stock(const QString &code, const char *column = "instock") const;
    QString stored(const char *column) const;
    int entries() const;

    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
    // Baselines taken in init; tests compare differences against them, not absolute stock values.
    double m_stock1001 = 0;
    double m_ordered1001 = 0;
    // Id of the 1001 line, used to preset delivered amounts and to read them back.
    int m_line1001 = 0;
};

void TestPOCard::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    // The 1920 and 2400 set here come back as the entry's from_account and to_account in
    // paymentPostsEntryAndStatus.
    RegWriteString(QStringLiteral("PosteringKontoBank"), QStringLiteral("1920"));
    RegWriteString(QStringLiteral("PosteringKontoInnkjøp"), QStringLiteral("2400"));
    // The stored ordercost 200 and orderVAT 50.4 are not what the payment uses: the tests expect
    // 140 and 31, worked out from the lines.
    insertRow(*f, QStringLiteral("po"),
              {{QStringLiteral("id"), 100},
               {QStringLiteral("ordernumber"), QStringLiteral("7100")},
               {QStringLiteral("status"), QStringLiteral("Ikke bestilt")},
               {QStringLiteral("orderdate"), QStringLiteral("2026-01-05")},
               {QStringLiteral("companyid"), 2},
               {QStringLiteral("subject"), QStringLiteral("Sikringer")},
               {QStringLiteral("ordercost"), 200},
               {QStringLiteral("orderVAT"), 50.4},
               {QStringLiteral("vatcode"), 0}});
    // 1002 gets VAT code 1 and every other code gets 0, which gives 100 at 25 % (25) plus 40 at 15
    // % (6), so 140 + 31 = 171.
    auto line = [this](const QString &code, double count) {
        const double vatCode = code == QLatin1String("1002") ? 1 : 0;
        // itemremain starts equal to the count, so nothing has been received yet.
        return insertLine(
                *f, QStringLiteral("poid"), 100, {10, count, 0, vatCode, 10, 0},
                {{QStringLiteral("productcode"), code}, {QStringLiteral("itemremain"), count}});
    };
    m_line1001 = line(QStringLiteral("1001"), 10);
    line(QStringLiteral("1002"), 4);
    m_stock1001 = stock(QStringLiteral("1001"));
    m_ordered1001 = stock(QStringLiteral("1001"), "inorder");
    InstallPOCard();
}

void TestPOCard::cleanup()
{
    // m is null only when init failed before setting it; then there is no module to cancel a
    // payment on.
    if (m)
        CancelPOPayment(*m);
    delete PODataForm;
    delete POprintForm;
    delete POMemoForm;
    // Objects handed to deleteLater are destroyed now, before the fixture and its database go.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The hook is cleared so no later test runs with one left installed.
    ShowPOCardHook = nullptr;
    m = nullptr;
    f.reset();
}

void TestPOCard::showCard()
{
    openOn(m, m->POTable, 100);
    // Events are processed so the card is visible and has loaded its two lines before the checks.
    ShowPOForm(false);
    QCoreApplication::processEvents();
    QVERIFY(PODataForm && PODataForm->isVisible());
    QCOMPARE(CurrentPOId, 100);
    QCOMPARE(m->ItemsQuery->recordCount(), 2);
}

void TestPOCard::choose(const QString &status)
{
    // Calls the combo's change handler directly, as a user's choice would.
    PODataForm->StatusComboChange(status);
}

double TestPOCard::stock(const QString &code, const char *column) const
{
    // IFNULL makes a missing value read as 0, so the baseline differences stay numeric.
    return f->scalar(QStringLiteral("SELECT IFNULL(%1,0) FROM product WHERE productcode='%2'")
                             .arg(QLatin1String(column), code))
            .toDouble();
}

QString TestPOCard::stored(const char *column) const
{
    return value(*f, QStringLiteral("po"), 100, QString::fromLatin1(column)).toString();
}

int TestPOCard::entries() const
{
    // Counts the entries posted for order 7100's payment; the payment tests expect 1 or 0.
    return f->scalar(QStringLiteral("SELECT COUNT(*) FROM entries WHERE entrytext='Betaling "
                                    "innkjøp 7100'"))
            .toInt();
}

void TestPOCard::statusSteps_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QList<bool>>("answers");
    QTest::addColumn<QStringList>("questions");
    // Each row's expected values follow from 4 of 10 already delivered: "Delvis mottatt, Ja" moves
    // those 4 from inorder to instock, "Alt mottatt, Ja" moves all 10 and sets itemdelivered to
    // 10, and "Bestilt, Ja" adds the full 10 to inorder.
    QTest::addColumn<double>("ordered"); // change of 1001's inorder
    QTest::addColumn<double>("received"); // change of 1001's instock
    QTest::addColumn<bool>("orderDateToday");
    QTest::addColumn<bool>("deliveryToday");
    QTest::addColumn<double>("delivered"); // the 1001 line's itemdelivered
    const QString date = QStringLiteral("Skal bestillingsdato settes til i dag?");
    const QString stockQ = QStringLiteral("Oppdatere varelager?");
    const QString delivery = QStringLiteral("Skal leveringsdatoen settes til i dag?");
    // Answers are consumed in the order of the questions; "Nei" to the stock question moves
    // nothing.
    QTest::newRow("Bestilt, Ja") << "Bestilt" << QList<bool> {true, true}
                                 << QStringList {date, stockQ} << 10.0 << 0.0 << true << false
                                 << 4.0;
    QTest::newRow("Bestilt, Nei") << "Bestilt" << QList<bool> {false, false}
                                  << QStringList {date, stockQ} << 0.0 << 0.0 << false << false
                                  << 4.0;
    QTest::newRow("Delvis mottatt, Ja")
            << "Delvis mottatt" << QList<bool> {true} << QStringList {stockQ} << -4.0 << 4.0
            << false << true << 4.0;
    QTest::newRow("Delvis mottatt, Nei")
            << "Delvis mottatt" << QList<bool> {false} << QStringList {stockQ} << 0.0 << 0.0
            << false << true << 4.0;
    QTest::newRow("Alt mottatt, Ja") << "Alt mottatt" << QList<bool> {true} << QStringList {stockQ}
                                     << -10.0 << 10.0 << false << true << 10.0;
    QTest::newRow("Alt mottatt, Nei, Ja")
            << "Alt mottatt" << QList<bool> {false, true} << QStringList {stockQ, delivery} << 0.0
            << 0.0 << false << true << 10.0;
    // Even after "Nei" to the delivery question, the empty delivery date is set to today.
    QTest::newRow("Alt mottatt, Nei, Nei")
            << "Alt mottatt" << QList<bool> {false, false} << QStringList {stockQ, delivery} << 0.0
            << 0.0 << false << true << 10.0; // the empty date is still filled in
    // "Faktura inn" asks nothing and changes no stock or dates.
    QTest::newRow("Faktura inn") << "Faktura inn" << QList<bool> {} << QStringList {} << 0.0 << 0.0
                                 << false << false << 4.0;
}

void TestPOCard::statusSteps()
{
    QFETCH(QString, status);
    QFETCH(QList<bool>, answers);
    QFETCH(QStringList, questions);
    QFETCH(double, ordered);
    QFETCH(double, received);
    QFETCH(bool, orderDateToday);
    QFETCH(bool, deliveryToday);
    QFETCH(double, delivered);
    // Four of the ten received so far.
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET itemdelivered=4, itemremain=6 WHERE id=%1")
                            .arg(m_line1001)));
    // The card is opened after the preset, so its items query reads 4 delivered.
    showCard();
    f->prompt().yesNoAnswers = answers;
    choose(status);
    QCOMPARE(f->prompt().questions, questions);
    QCOMPARE(stock(QStringLiteral("1001"), "inorder") - m_ordered1001, ordered);
    QCOMPARE(stock(QStringLiteral("1001")) - m_stock1001, received);
    // Saved by the card's "Lagre" where the stock did not already save it.
    PODataForm->Lagre1Click();
    QCOMPARE(stored("status"), status);
    QCOMPARE(PODataForm->StatusCombo->currentText(), status);
    QCOMPARE(value(*f, QStringLiteral("po"), 100, QStringLiteral("orderdate")).toDate(),
             orderDateToday ? QDate::currentDate() : QDate(2026, 1, 5));
    const QDate deliveryDate =
            value(*f, QStringLiteral("po"), 100, QStringLiteral("deliverydate")).toDate();
    // isValid keeps an empty date from being taken as today.
    QCOMPARE(deliveryDate.isValid() && deliveryDate == QDate::currentDate(), deliveryToday);
    QCOMPARE(value(*f, QStringLiteral("items"), m_line1001, QStringLiteral("itemdelivered"))
                     .toDouble(),
             delivered);
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestPOCard::orderedTwiceCountsOnce()
{
    // With the order date already today, the date question is skipped.
    QVERIFY(f->exec(QStringLiteral("UPDATE po SET orderdate=CURDATE() WHERE id=100")));
    showCard();
    f->prompt().yesNoAnswers = {true};
    choose(QStringLiteral("Bestilt"));
    // Dated today: only the stock question.
    QCOMPARE(f->prompt().questions, QStringList {QStringLiteral("Oppdatere varelager?")});
    f->prompt().yesNoAnswers = {true};
    // Choosing "Bestilt" again with "Ja" must not add the order's count to inorder a second time.
    choose(QStringLiteral("Bestilt"));
    QCOMPARE(stock(QStringLiteral("1001"), "inorder") - m_ordered1001, 10.0);
    QCOMPARE(stored("status"), QStringLiteral("Bestilt"));
}

void TestPOCard::partlyReceivedTwice()
{
    showCard();
    // The update comes after the card opened, so the items query is refreshed to see the 4
    // delivered.
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET itemdelivered=4, itemremain=6 WHERE id=%1")
                            .arg(m_line1001)));
    m->ItemsQuery->refresh();
    f->prompt().yesNoAnswers = {true, true};
    choose(QStringLiteral("Delvis mottatt"));
    choose(QStringLiteral("Delvis mottatt"));
    // Asked each time; the second moves nothing more.
    QCOMPARE(f->prompt().questions.size(), 2);
    // Two yes answers to "Delvis mottatt" still move only the 4 delivered into stock once.
    QCOMPARE(stock(QStringLiteral("1001")) - m_stock1001, 4.0);
    QCOMPARE(value(*f, QStringLiteral("items"), m_line1001, QStringLiteral("volume")).toDouble(),
             4.0);
}

void TestPOCard::stockLocationIsNamed()
{
    // A copy of the product table under another name; the module then works on it instead.
    QVERIFY(f->exec(QStringLiteral("CREATE TABLE lager2 LIKE product")));
    QVERIFY(f->exec(QStringLiteral("INSERT INTO lager2 SELECT * FROM product")));
    QVERIFY(m->SetProductTableName(QStringLiteral("lager2")));
    showCard();
    f->prompt().yesNoAnswers = {true};
    choose(QStringLiteral("Alt mottatt"));
    // The question names the table, and only the copy's stock changes.
    QCOMPARE(f->prompt().questions, QStringList {QStringLiteral("Oppdatere varelager (lager2)?")});
    QCOMPARE(f->scalar(QStringLiteral("SELECT instock FROM lager2 WHERE productcode='1001'"))
                             .toDouble() -
                     m_stock1001,
             10.0);
    QCOMPARE(stock(QStringLiteral("1001")), m_stock1001);
}

void TestPOCard::failingStockUpdateKeepsOldStatus()
{
    // The trigger makes every product update fail, so the stock update is refused by the server.
    QVERIFY(f->exec(QStringLiteral("CREATE TRIGGER no_stock BEFORE UPDATE ON product FOR EACH "
                                   "ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='nei'")));
    showCard();
    f->prompt().yesNoAnswers = {true};
    choose(QStringLiteral("Alt mottatt"));
    QCOMPARE(f->prompt().messages.size(), 1);
    // The failure leaves the old status in the database, the dataset and the combo, and the line's
    // delivered amount at 0.
    QCOMPARE(stored("status"), QStringLiteral("Ikke bestilt"));
    QCOMPARE(m->POTable->fieldByName(QStringLiteral("status")).asString(),
             QStringLiteral("Ikke bestilt"));
    QCOMPARE(PODataForm->StatusCombo->currentText(), QStringLiteral("Ikke bestilt"));
    QCOMPARE(value(*f, QStringLiteral("items"), m_line1001, QStringLiteral("itemdelivered"))
                     .toDouble(),
             0.0);
}

void TestPOCard::cardStaysOnItsOrderOutsideTheFilter_data()
{
    QTest::addColumn<QList<bool>>("answers");
    QTest::newRow("lageret oppdatert") << QList<bool> {true};
    QTest::newRow("lageret ikke oppdatert, lagret") << QList<bool> {false, true};
}

// Opened from the list's "Ikke mottatt", an order received in full no longer matches the
// list's filter: the card goes on showing it; the list's next refresh drops it.
void TestPOCard::cardStaysOnItsOrderOutsideTheFilter()
{
    QFETCH(QList<bool>, answers);
    Dataset *po = m->POTable;
    // The dataset is reopened with the list's "not received" filter, which holds more rows than
    // order 100.
    po->close();
    po->setFilterSql(POListFilterText(POFilterNotReceived, {}));
    m->TableOpen(po, false, false);
    QVERIFY(po->recordCount() > 1);
    QVERIFY(po->locate(QStringLiteral("id"), 100));
    ShowPOForm(false);
    QVERIFY(PODataForm && PODataForm->isVisible());
    f->prompt().yesNoAnswers = answers;
    // The two rows either save through the stock update or by "Nei" then "Ja" to the questions
    // that follow.
    choose(QStringLiteral("Alt mottatt"));
    PODataForm->Lagre1Click();
    QCOMPARE(stored("status"), QStringLiteral("Alt mottatt"));

    // After saving, the dataset stays on order 100 even though it no longer matches the filter.
    QCOMPARE(po->fieldByName(QStringLiteral("id")).asInteger(), 100);
    QCOMPARE(po->fieldByName(QStringLiteral("status")).asString(), QStringLiteral("Alt mottatt"));
    QCOMPARE(PODataForm->windowTitle(), QStringLiteral("Bestilling [100]"));
    QCOMPARE(CurrentPOId, 100);
    QCOMPARE(m->ItemsQuery->recordCount(), 2);
    // The list's filter is the list's own.
    QCOMPARE(po->filterSql(), POListFilterText(POFilterNotReceived, {}));
    // Only a refresh drops order 100 from the filtered list.
    po->refresh();
    QVERIFY(!po->locate(QStringLiteral("id"), 100));
}

void TestPOCard::paymentPostsEntryAndStatus()
{
    showCard();
    QString title;
    // The callback runs on the payment window when choose opens it modally; the title is checked
    // after choose returns.
    runOnNextModal([&](QWidget *w) {
        auto *form = qobject_cast<TPOPaymentForm *>(w);
        QVERIFY(form);
        title = form->windowTitle();
        QVERIFY(form->InvoiceNoEdit);
        QVERIFY(form->InvoiceNoEdit->text().isEmpty());
        // 171.00 is the lines' 140 plus their VAT 31.
        QCOMPARE(form->InclVatEdit->text(), QStringLiteral("171.00"));
        QTest::keyClicks(form->InvoiceNoEdit, QStringLiteral("LF-88"));
        form->ApproveButton->click();
    });
    choose(QStringLiteral("Betalt"));
    QCOMPARE(title, QStringLiteral("Betaling inngående faktura / innkjøp nr.: 7100"));
    QCOMPARE(stored("status"), QStringLiteral("Betalt"));
    QSqlQuery q(f->db());
    QVERIFY(q.exec(QStringLiteral("SELECT sum, vatsum, from_account, to_account, companyid, "
                                  "invoiceno, entrydate FROM entries WHERE entrytext='Betaling "
                                  "innkjøp 7100'")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 140.0);
    // Worked from the lines: 25 % of 100 plus 15 % of 40 is 31, not 25 % of 140 (35).
    QCOMPARE(q.value(1).toDouble(), 31.0); // the order's VAT, not 25 % of the sum
    QCOMPARE(q.value(2).toInt(), 1920);
    QCOMPARE(q.value(3).toInt(), 2400);
    QCOMPARE(q.value(4).toInt(), 2);
    QCOMPARE(q.value(5).toString(), QStringLiteral("LF-88"));
    QCOMPARE(q.value(6).toDate(), QDate::currentDate());
    QVERIFY(!q.next());
    // The payment must leave POTable out of edit mode.
    QVERIFY(!m->POTable->isEditing());
}

void TestPOCard::changedCodeTakesRuleVat()
{
    showCard();
    runOnNextModal([](QWidget *w) {
        auto *form = qobject_cast<TPOPaymentForm *>(w);
        QVERIFY(form);
        // Changing the entry's VAT code while the window is open makes the entry's own rule apply:
        // 15 % of 140 gives 21.
        DatabaseModule->EntriesTable->fieldByName(QStringLiteral("vatcode")).setAsInteger(1);
        form->ApproveButton->click();
    });
    choose(QStringLiteral("Betalt"));
    QCOMPARE(f->scalar(QStringLiteral("SELECT vatsum FROM entries WHERE entrytext='Betaling "
                                      "innkjøp 7100'"))
                     .toDouble(),
             21.0); // 15 % of 140 by the entries' own rule
}

void TestPOCard::unsavedEditThenReceivedIsNoConflict_data()
{
    QTest::addColumn<bool>("paymentCancelled"); // else the text was edited and not saved
    QTest::newRow("\"Avbryt\" i betalingen") << true;
    QTest::newRow("endret tekst") << false;
}

// "Betalt", "Avbryt" in the payment window (the card kept "Betalt"), then "Alt mottatt" with
// the stock: "Posten er endret på en annen arbeidsstasjon ... (status)" with no other
// workstation. "Avbryt" puts the status back, and the status the stock routine stored for the
// card is no other workstation's change.
void TestPOCard::unsavedEditThenReceivedIsNoConflict()
{
    QFETCH(bool, paymentCancelled);
    showCard();
    // Two ways to leave POTable in edit mode before "Alt mottatt": a cancelled payment or an
    // unsaved subject edit.
    if (paymentCancelled) {
        runOnNextModal([](QWidget *w) {
            auto *form = qobject_cast<TPOPaymentForm *>(w);
            QVERIFY(form);
            form->CancelButton->click();
        });
        choose(QStringLiteral("Betalt"));
        // Cancelling posts no entry and puts the status back everywhere.
        QCOMPARE(entries(), 0);
        QCOMPARE(stored("status"), QStringLiteral("Ikke bestilt"));
        QCOMPARE(PODataForm->StatusCombo->currentText(), QStringLiteral("Ikke bestilt"));
        QCOMPARE(m->POTable->fieldByName(QStringLiteral("status")).asString(),
                 QStringLiteral("Ikke bestilt"));
    } else {
        QVERIFY(m->POTable->edit());
        m->POTable->fieldByName(QStringLiteral("subject")).setAsString(QStringLiteral("Kabel"));
    }
    QVERIFY(m->POTable->isEditing());
    f->prompt().yesNoAnswers = {true};
    choose(QStringLiteral("Alt mottatt"));
    QCOMPARE(f->prompt().questions, QStringList {QStringLiteral("Oppdatere varelager?")});
    // No conflict message: the record in edit is the card's own, not another workstation's change.
    QVERIFY(f->prompt().messages.isEmpty());
    QVERIFY(!m->POTable->isEditing());
    QCOMPARE(stored("status"), QStringLiteral("Alt mottatt"));
    // An unsaved subject edit is saved along with the received status.
    QCOMPARE(stored("subject"),
             paymentCancelled ? QStringLiteral("Sikringer") : QStringLiteral("Kabel"));
    QCOMPARE(value(*f, QStringLiteral("po"), 100, QStringLiteral("deliverydate")).toDate(),
             QDate::currentDate());
    QCOMPARE(stock(QStringLiteral("1001")) - m_stock1001, 10.0);
    QCOMPARE(PODataForm->StatusCombo->currentText(), QStringLiteral("Alt mottatt"));
}

void TestPOCard::paymentRolledBack()
{
    // The trigger refuses only a change to "Betalt", so the payment fails when its status is
    // saved.
    QVERIFY(f->exec(QStringLiteral("CREATE TRIGGER no_paid BEFORE UPDATE ON po FOR EACH ROW "
                                   "BEGIN IF NEW.status='Betalt' THEN SIGNAL SQLSTATE '45000' SET "
                                   "MESSAGE_TEXT='nei'; END IF; END")));
    showCard();
    runOnNextModal([](QWidget *w) {
        auto *form = qobject_cast<TPOPaymentForm *>(w);
        QVERIFY(form);
        form->ApproveButton->click();
    });
    choose(QStringLiteral("Betalt"));
    QCOMPARE(f->prompt().messages.size(), 1);
    // No entry remains, and the status stays as before in the database and the combo.
    QCOMPARE(entries(), 0);
    QCOMPARE(stored("status"), QStringLiteral("Ikke bestilt"));
    QCOMPARE(PODataForm->StatusCombo->currentText(), QStringLiteral("Ikke bestilt"));
}

void TestPOCard::paymentWithoutAccountRefused()
{
    // With no purchase account, the payment window must refuse to approve.
    RegWriteString(QStringLiteral("PosteringKontoInnkjøp"), QString());
    showCard();
    bool stayed = false;
    runOnNextModal([&](QWidget *w) {
        auto *form = qobject_cast<TPOPaymentForm *>(w);
        QVERIFY(form);
        form->ApproveButton->click();
        // Approve leaves the window open; Cancel then closes it so choose can return.
        stayed = form->isVisible();
        form->CancelButton->click();
    });
    choose(QStringLiteral("Betalt"));
    QVERIFY(stayed);
    // The message names the setting the account is proposed from, and where it is set.
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral(
                     "Velg konto i feltet «INN». «Leverandørgjeld:» har ingen konto. Velg den "
                     "under «Standard kontoer» i «Kontoinnstillinger» («Regnskap» → «Oppsett»). "
                     "Betalingen er ikke registrert.")});
    QCOMPARE(entries(), 0);
}

void TestPOCard::deleteRefusedAndAllowed()
{
    const double stockBefore = stock(QStringLiteral("1001"));
    // A line with volume 2 makes deletion refused with a message and the order kept.
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET volume=2 WHERE id=%1").arg(m_line1001)));
    openOn(m, m->POTable, 100);
    QVERIFY(!m->DeletePO());
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Bestillingen kan ikke slettes: varer i bestillingen er "
                                         "tatt inn på lager.")});
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM po WHERE id=100")).toInt(), 1);

    // With volume back to 0 and "Ja" to the question, the order and its lines go and the stock is
    // unchanged.
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET volume=0 WHERE id=%1").arg(m_line1001)));
    f->prompt().messages.clear();
    f->prompt().yesNoAnswers = {true};
    QVERIFY(m->DeletePO());
    QCOMPARE(f->prompt().questions, QStringList {QStringLiteral("Vil du slette denne posten?")});
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM po WHERE id=100")).toInt(), 0);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE poid=100")).toInt(), 0);
    QCOMPARE(stock(QStringLiteral("1001")), stockBefore);
}

void TestPOCard::sidePanelCodeAndMailSubject()
{
    QCOMPARE(POSidePanelCode(false, false), QStringLiteral("MPLT"));
    // With both flags the code gains a leading + and a trailing @.
    QCOMPARE(POSidePanelCode(true, true), QStringLiteral("+MPLT@"));
    QCOMPARE(POStockQuestion(QStringLiteral("product")), QStringLiteral("Oppdatere varelager?"));
}

void TestPOCard::printWindowRecording()
{
    // The print window reads these settings when it opens; the mail address is written back on
    // printing.
    RegWriteString(QStringLiteral("OrderConfirmMail"), QStringLiteral("ordre@firma.no"));
    RegWriteBool(QStringLiteral("UseOrderConfirmMail"), true);
    for (const char *key :
         {"Skriver_VenstreMarg", "Skriver_ToppMarg", "Skriver_HoyreMarg", "Skriver_BunnMarg"})
        RegWriteInt(QString::fromLatin1(key), 10);
    QString titleWhenDrawn;
    // The hook records PrintTitle when the preview is drawn, then draws it.
    PrintEngine::setPreviewHook([&titleWhenDrawn] {
        titleWhenDrawn = PrintTitle;
        PrintEngine::refreshPreview();
    });
    showCard();
    PODataForm->Utskrift1Click();
    TPOprintForm *form = POprintForm;
    QVERIFY(form && form->isVisible());
    QCOMPARE(form->windowTitle(), QStringLiteral("Utskrift innkjøp"));
    QCOMPARE(form->OrderConfirmMail->text(), QStringLiteral("ordre@firma.no"));
    QVERIFY(form->UseOrderConfirmMail->isChecked());
    QCOMPARE(form->POHeaderCombo->currentText(), QStringLiteral("BESTILLING"));
    form->POHeaderCombo->setCurrentText(QStringLiteral("PRISFORESPØRSEL"));
    form->OrderConfirmMail->setText(QStringLiteral("bekreft@firma.no"));
    form->PreView->setChecked(true);
    // Printing with preview closes the window.
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    PrintEngine::setPreviewHook(nullptr);
    // The print title uses the order number 7100 with a B before it.
    QCOMPARE(titleWhenDrawn, QStringLiteral("B7100"));
    // The header chosen in the combo becomes POTitle and is printed, and the changed mail address
    // is stored.
    QCOMPARE(POTitle, QStringLiteral("PRISFORESPØRSEL"));
    QVERIFY(PrintLayoutProc == (&PrintPurchaseOrder));
    QCOMPARE(RegReadString(QStringLiteral("OrderConfirmMail")), QStringLiteral("bekreft@firma.no"));
    QStringList texts;
    // Every text drawn on every recorded page is gathered to find the header and address.
    for (const PrintPage &page : PrintEngine::previewRecording().pages) {
        for (const PrintOp &op : page.ops)
            texts << op.text;
    }
    QVERIFY2(texts.join(QLatin1Char(' ')).contains(QStringLiteral("PRISFORESPØRSEL")),
             qPrintable(texts.join(QLatin1Char('|'))));
    QVERIFY(texts.join(QLatin1Char(' ')).contains(QStringLiteral("bekreft@firma.no")));
}

void TestPOCard::cardDisposedOnClose()
{
    showCard();
    // Closing disposes the card: PODataForm becomes null, CurrentPOId 0, and LastPOId keeps 100.
    PODataForm->close();
    QVERIFY(!PODataForm);
    QCOMPARE(CurrentPOId, 0);
    QCOMPARE(LastPOId, 100);
    // Shown again at once: a new card that ClosePOForm closes.
    showCard();
    // A card shown again straight away is a new one, which ClosePOForm closes the same way.
    ClosePOForm();
    QVERIFY(!PODataForm);
    QCOMPARE(CurrentPOId, 0);
}

void TestPOCard::handTerminalForThePurchase()
{
    // With a terminal folder in place the window opens without its set-up first.
    QTemporaryDir folder;
    // An existing folder as the terminal path lets F4 open the window without its set-up first.
    RegWriteString(QStringLiteral("ProductTerminalFilePath"), folder.path());
    showCard();
    QTest::keyClick(PODataForm, Qt::Key_F4);
    // F4 on the card points the terminal at the purchase order.
    QCOMPARE(TerminalTarget, int(TerminalPO));
    QVERIFY(ProductTerminalDialogForm && ProductTerminalDialogForm->isVisible());
    // Its readings are the purchase's lines: the window goes with the card.
    PODataForm->close();
    // Closing the card hides the terminal window; it is deleted here because cleanup does not.
    QVERIFY(!ProductTerminalDialogForm->isVisible());
    delete ProductTerminalDialogForm;
}

// The program stopped by a signal while "Betalt" waits in the payment window: the window is
// cancelled (the status put back, no entry) before the card saves what it holds at the end.
void TestPOCard::endedWithPaymentWindowOpen()
{
    showCard();
    QVERIFY(m->POTable->edit());
    m->POTable->fieldByName(QStringLiteral("subject")).setAsString(QStringLiteral("Kabel"));
    // From here a termination signal quits the application's event loop.
    QuitOnTerminationSignals();
    bool paymentShown = false;
    runOnNextModal([&](QWidget *w) {
        paymentShown = qobject_cast<TPOPaymentForm *>(w) != nullptr;
        // The signal is raised while the payment window is modal.
        std::raise(SIGTERM);
    });
    // choose is queued so it runs inside the event loop that exec starts.
    QTimer::singleShot(0, this, [this] { choose(QStringLiteral("Betalt")); });
    // exec returns once the signal has quit the loop.
    QCoreApplication::exec();
    QVERIFY(paymentShown);
    // The card is gone, no entry was posted, the status is back and the unsaved subject edit was
    // saved.
    QVERIFY(!PODataForm);
    QCOMPARE(entries(), 0);
    QCOMPARE(stored("status"), QStringLiteral("Ikke bestilt"));
    QCOMPARE(stored("subject"), QStringLiteral("Kabel"));
}

QTEST_MAIN(TestPOCard)
#include "tst_pocard.moc"
