/*
 * Tests invoice payment against a fresh database fixture for each test. PrepareInvoicePayment
 * proposes one entry in the entries dataset for the open invoice. ApproveInvoicePayment checks
 * that entry and stores it together with the invoice's paid state, and CancelInvoicePayment drops
 * the proposal. Each test starts from init, which builds the fixture and writes the bank and
 * receivables account settings; most tests then call prepare before approving. Questions and
 * messages go to the fixture's prompt, where the tests script answers and read what was said. The
 * window tests drive the modal payment form through runOnNextModal callbacks, and the last test
 * round-trips the invoice settings window through the stored settings.
 */
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"
#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/ui/DbControls.h"
#include "trade/InvoicePayment.h"
#include "trade/ui/InvoicePayment.h"
#include "trade/ui/InvoiceSetup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QToolButton>
#include <QtTest>

#include <atomic>
#include <thread>

using namespace TradeTest;

// The payment of an invoice (seed invoice 1, no. 10418: 75654.00 + VAT 18913.50, company 6)
// as one entry from receivables (1500) to the bank (1920), and the invoice settings window.
class TestInvoicePayment : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void proposedEntry();
    void payKeepsInvoiceVat();
    void changedCodeTakesEntryVat();
    void partPaymentAsks_data();
    void partPaymentAsks();
    void badInputPostsNothing_data();
    void badInputPostsNothing();
    void paymentNeedsItsAccounts_data();
    void paymentNeedsItsAccounts();
    void failedInvoiceWriteRolledBack();
    void paidInvoiceRefused();
    void twoWorkstationsPayOnce();
    void windowPaysAndCancels();
    void windowBooksNoRefusedValue_data();
    void windowBooksNoRefusedValue();
    void settingsWindowRoundTrip();

private:
    void prepare();
    int entries() const;
    // Rebuilt in every init and released in cleanup, so no test sees another test's rows or
    // settings.
    std::unique_ptr<DataModuleFixture> f;
    // Borrowed from f. Cleanup clears it before f is reset, and when init stops before setting it,
    // the null value makes cleanup skip the cancel.
    TDatabaseModule *m = nullptr;
};

void TestInvoicePayment::init()
{
    f = std::make_unique<DataModuleFixture>();
    // A fixture that failed to set up ends the test here, with m still null for cleanup.
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // The bank account becomes the proposed to_account («INN») and the receivables account the
    // from_account («UT»), as proposedEntry checks.
    RegWriteString(QStringLiteral("PosteringKontoBank"), QStringLiteral("1920"));
    RegWriteString(QStringLiteral("PosteringKontoFordring"), QStringLiteral("1500"));
    // Booked with mixed rates: its VAT is not 25 % of its total.
    QVERIFY(f->exec(QStringLiteral("UPDATE invoice SET status='Fakturert', orderVAT=15000.40 "
                                   "WHERE id=1")));
}

void TestInvoicePayment::cleanup()
{
    // Drops any proposal still in insert state before the module that holds it goes away with the
    // fixture.
    if (m)
        CancelInvoicePayment(*m);
    // The settings form is created by EnsureInvoiceSetupForm in settingsWindowRoundTrip; deleting
    // it here means no test starts with it left over.
    delete InvoiceSetupForm;
    m = nullptr;
    f.reset();
}

void TestInvoicePayment::prepare()
{
    // Positions the invoice dataset on id 1, so the proposal is built from invoice 10418.
    openOn(m, m->InvoiceTable, 1);
    // Leaves EntriesTable in insert state, holding the proposed entry.
    QVERIFY(PrepareInvoicePayment(*m));
}

int TestInvoicePayment::entries() const
{
    // Counts by invoice number alone, so an entry stored through another connection counts too, as
    // twoWorkstationsPayOnce relies on.
    return f->scalar(QStringLiteral("SELECT COUNT(*) FROM entries WHERE invoiceno='10418'"))
            .toInt();
}

void TestInvoicePayment::proposedEntry()
{
    prepare();
    Dataset &e = *m->EntriesTable;
    QCOMPARE(e.state(), Dataset::State::Insert);
    QCOMPARE(e.fieldByName(QStringLiteral("entrydate")).asDate(), QDate::currentDate());
    QCOMPARE(e.fieldByName(QStringLiteral("companyid")).asInteger(), 6);
    // The sum is the total without VAT, and the VAT is the invoice's own orderVAT rather than a
    // rate applied to the sum; 25 % would give 18913.50.
    QCOMPARE(e.fieldByName(QStringLiteral("sum")).asFloat(), 75654.0);
    QCOMPARE(e.fieldByName(QStringLiteral("vatsum")).asFloat(), 15000.4);
    QCOMPARE(e.fieldByName(QStringLiteral("entrytext")).asString(),
             QStringLiteral("Betaling faktura 10418"));
    QCOMPARE(e.fieldByName(QStringLiteral("invoiceno")).asString(), QStringLiteral("10418"));
    QCOMPARE(e.fieldByName(QStringLiteral("to_account")).asInteger(), 1920);
    QCOMPARE(e.fieldByName(QStringLiteral("from_account")).asInteger(), 1500);
    // Cancelled: nothing stays.
    CancelInvoicePayment(*m);
    QCOMPARE(entries(), 0);
    // payd stays 0: preparing and cancelling never mark the invoice paid.
    QCOMPARE(value(*f, QStringLiteral("invoice"), 1, QStringLiteral("payd")).toInt(), 0);
}

void TestInvoicePayment::payKeepsInvoiceVat()
{
    // A due date that differs from the payment date, to show that approval leaves it as it was.
    QVERIFY(f->exec(QStringLiteral("UPDATE invoice SET paymentdate='2026-12-25' WHERE id=1")));
    prepare();
    // The user moves the entry's date; this date is what ends up in payd_date.
    m->EntriesTable->fieldByName(QStringLiteral("entrydate")).setAsDate(QDate(2026, 12, 20));
    QVERIFY(ApproveInvoicePayment(*m));
    // A full payment raises no question, unlike the part payment in partPaymentAsks.
    QVERIFY(f->prompt().questions.isEmpty());
    QSqlQuery q(f->db());
    QVERIFY(q.exec(QStringLiteral("SELECT sum, vatsum, from_account, to_account, entrydate FROM "
                                  "entries WHERE invoiceno='10418'")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toDouble(), 75654.0);
    QCOMPARE(q.value(1).toDouble(), 15000.4);
    QCOMPARE(q.value(2).toInt(), 1500);
    QCOMPARE(q.value(3).toInt(), 1920);
    QVERIFY(!q.next());
    QVERIFY(q.exec(QStringLiteral("SELECT status, payd, payd_date, sum_paid, paymentdate FROM "
                                  "invoice WHERE id=1")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Betalt"));
    QCOMPARE(q.value(1).toInt(), 1);
    QCOMPARE(q.value(2).toDate(), QDate(2026, 12, 20));
    QCOMPARE(q.value(3).toDouble(), 75654.0);
    // paymentdate keeps 2026-12-25, while payd_date took the entry's 2026-12-20.
    QCOMPARE(q.value(4).toDate(), QDate(2026, 12, 25));
}

void TestInvoicePayment::changedCodeTakesEntryVat()
{
    prepare();
    // Once the code is changed, the invoice's 15000.40 is no longer kept, and the VAT is worked
    // out again on approval.
    m->EntriesTable->fieldByName(QStringLiteral("vatcode")).setAsInteger(1);
    QVERIFY(ApproveInvoicePayment(*m));
    QCOMPARE(f->scalar(QStringLiteral("SELECT vatsum FROM entries WHERE invoiceno='10418'"))
                     .toDouble(),
             11348.1); // 15 % of the sum, by the entries' own rule
}

void TestInvoicePayment::partPaymentAsks_data()
{
    QTest::addColumn<bool>("yes");
    QTest::newRow("Nei") << false;
    QTest::newRow("Ja") << true;
}

void TestInvoicePayment::partPaymentAsks()
{
    QFETCH(bool, yes);
    prepare();
    // 50000 is below the invoice's 75654, which raises the one question compared below.
    m->EntriesTable->fieldByName(QStringLiteral("sum")).setAsFloat(50000);
    // Scripts the answer to that question; only a yes lets the part payment through.
    f->prompt().yesNoAnswers = {yes};
    const Result r = ApproveInvoicePayment(*m);
    QCOMPARE(f->prompt().questions,
             QStringList {QStringLiteral("Beløpet er mindre enn fakturasummen. Vil du likevel "
                                         "registrere fakturaen som betalt?")});
    QCOMPARE(bool(r), yes);
    QCOMPARE(entries(), yes ? 1 : 0);
    // sum_paid records the amount actually paid, not the invoice total.
    QCOMPARE(value(*f, QStringLiteral("invoice"), 1, QStringLiteral("sum_paid")).toDouble(),
             yes ? 50000.0 : 0.0);
    QCOMPARE(value(*f, QStringLiteral("invoice"), 1, QStringLiteral("payd")).toInt(), yes ? 1 : 0);
    // "Nei" leaves the entry for the user to put right.
    if (!yes)
        QCOMPARE(m->EntriesTable->state(), Dataset::State::Insert);
}

void TestInvoicePayment::badInputPostsNothing_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("message");
    QTest::newRow("no sum") << "sum"
                            << "Sum: må være et tall. Betalingen er ikke registrert.";
    QTest::newRow("no VAT") << "vatsum"
                            << "MVA: må være et tall. Betalingen er ikke registrert.";
    QTest::newRow("no INN") << "to_account"
                            << "Velg konto i feltet «INN». Betalingen er ikke registrert.";
    QTest::newRow("no UT") << "from_account"
                           << "Velg konto i feltet «UT». Betalingen er ikke registrert.";
}

void TestInvoicePayment::badInputPostsNothing()
{
    QFETCH(QString, column);
    QFETCH(QString, message);
    prepare();
    // Each cleared column gives its own message naming the field, and approval stops before
    // anything is stored.
    m->EntriesTable->fieldByName(column).clear();
    QVERIFY(!ApproveInvoicePayment(*m));
    QCOMPARE(f->prompt().messages, QStringList {message});
    QCOMPARE(entries(), 0);
    QCOMPARE(value(*f, QStringLiteral("invoice"), 1, QStringLiteral("status")).toString(),
             QStringLiteral("Fakturert"));
}

void TestInvoicePayment::paymentNeedsItsAccounts_data()
{
    QTest::addColumn<QString>("bank"); // "PosteringKontoBank", proposed in "INN"; "-" missing
    QTest::addColumn<QString>("receivables"); // "PosteringKontoFordring", proposed in "UT"
    QTest::addColumn<int>("chosenInn"); // an account the user picks in "INN", 0 none
    QTest::addColumn<QString>("message"); // empty when paid
    QTest::newRow("begge satt") << "1920"
                                << "1500" << 0 << "";
    QTest::newRow("bankkonto mangler")
            << "-"
            << "1500" << 0
            << "Velg konto i feltet «INN». «Bankkonto:» har ingen konto. Velg den under "
               "«Standard kontoer» i «Kontoinnstillinger» («Regnskap» → «Oppsett»). Betalingen "
               "er ikke registrert.";
    QTest::newRow("bankkonto 0")
            << "0"
            << "1500" << 0
            << "Velg konto i feltet «INN». «Bankkonto:» har ingen konto. Velg den under "
               "«Standard kontoer» i «Kontoinnstillinger» («Regnskap» → «Oppsett»). Betalingen "
               "er ikke registrert.";
    QTest::newRow("ingen av dem")
            << "-"
            << "0" << 0
            << "Velg konto i feltene «INN» og «UT». «Bankkonto:» og «Kundefordringer:» har ingen "
               "konto. Velg dem under «Standard kontoer» i «Kontoinnstillinger» («Regnskap» → "
               "«Oppsett»). Betalingen er ikke registrert.";
    // The proposal is the user's to change.
    QTest::newRow("bankkonto mangler, valgt i INN") << "-"
                                                    << "1500" << 1920 << "";
}

// A payment is registered only between two accounts: a setting that proposes none is named
// with where it is set, and nothing is stored.
void TestInvoicePayment::paymentNeedsItsAccounts()
{
    QFETCH(QString, bank);
    QFETCH(QString, receivables);
    QFETCH(int, chosenInn);
    QFETCH(QString, message);
    // Both "-" and "0" lead to the same message, so an account of 0 counts as no account.
    setSetting(QStringLiteral("PosteringKontoBank"), bank);
    setSetting(QStringLiteral("PosteringKontoFordring"), receivables);
    prepare();
    // An account picked in «INN» replaces the missing bank setting, which is why the last row is
    // paid.
    if (chosenInn > 0)
        m->EntriesTable->fieldByName(QStringLiteral("to_account")).setAsInteger(chosenInn);
    // Checksums of the tables before approval; equal checksums afterwards mean nothing at all was
    // written, not merely no entry.
    const QStringList before = f->tableChecksums();
    const Result r = ApproveInvoicePayment(*m);
    QCOMPARE(bool(r), message.isEmpty());
    if (message.isEmpty()) {
        QCOMPARE(entries(), 1);
        QCOMPARE(f->scalar(QStringLiteral("SELECT CONCAT(from_account, '>', to_account) FROM "
                                          "entries WHERE invoiceno='10418'"))
                         .toString(),
                 QStringLiteral("1500>1920"));
        return;
    }
    // The message names the empty field or fields and where the missing setting is chosen.
    QCOMPARE(f->prompt().messages, QStringList {message});
    QCOMPARE(f->tableChecksums(), before);
    // The entry waits for the user to put right.
    QCOMPARE(m->EntriesTable->state(), Dataset::State::Insert);
}

void TestInvoicePayment::failedInvoiceWriteRolledBack()
{
    // Makes the database refuse any invoice update that sets payd to 1; a count of 0 entries then
    // shows the entry is not kept either.
    QVERIFY(f->exec(QStringLiteral("CREATE TRIGGER no_paid BEFORE UPDATE ON invoice FOR EACH ROW "
                                   "BEGIN IF NEW.payd=1 THEN SIGNAL SQLSTATE '45000' SET "
                                   "MESSAGE_TEXT='nei'; END IF; END")));
    prepare();
    QVERIFY(!ApproveInvoicePayment(*m));
    QCOMPARE(f->prompt().messages.size(), 1);
    QCOMPARE(entries(), 0);
    QCOMPARE(value(*f, QStringLiteral("invoice"), 1, QStringLiteral("payd")).toInt(), 0);
    QCOMPARE(value(*f, QStringLiteral("invoice"), 1, QStringLiteral("status")).toString(),
             QStringLiteral("Fakturert"));
}

void TestInvoicePayment::paidInvoiceRefused()
{
    prepare();
    // Paid meanwhile on another workstation.
    QVERIFY(f->exec(QStringLiteral("UPDATE invoice SET payd=1, status='Betalt' WHERE id=1")));
    // Approval looks at payd again when it runs, not only when the proposal was made.
    QVERIFY(!ApproveInvoicePayment(*m));
    QCOMPARE(f->prompt().messages, QStringList {QStringLiteral("Fakturaen er allerede betalt.")});
    QCOMPARE(entries(), 0);
}

// The other workstation pays while this one approves: this one waits for its row lock, then
// finds the invoice paid.
void TestInvoicePayment::twoWorkstationsPayOnce()
{
    prepare();
    // stage turns 1 once the other connection holds the row lock and has written its payment.
    std::atomic<int> stage {0};
    std::atomic<bool> otherOk {false};
    std::thread other([&] {
        {
            // This connection stands for the other workstation. The inner block destroys db and q
            // before removeDatabase, because Qt expects no handle to the connection to remain when
            // it is removed.
            QSqlDatabase db = f->database().openExtraConnection(QStringLiteral("ws2"));
            QSqlQuery q(db);
            // FOR UPDATE locks invoice row 1 until commit; the insert and the update are the other
            // workstation's whole payment.
            bool ok = db.transaction() &&
                    q.exec(QStringLiteral("SELECT payd FROM invoice WHERE id=1 FOR UPDATE")) &&
                    q.exec(QStringLiteral("INSERT INTO entries (invoiceno, sum) VALUES "
                                          "('10418', 75654)")) &&
                    q.exec(QStringLiteral("UPDATE invoice SET payd=1, status='Betalt' WHERE "
                                          "id=1"));
            stage = 1;
            // Holds the lock for 700 ms, so the approval below starts while the row is still
            // locked.
            QThread::msleep(700);
            ok = ok && db.commit();
            otherOk = ok;
        }
        QSqlDatabase::removeDatabase(QStringLiteral("ws2"));
    });
    // Approval starts only after the other side has taken the lock.
    while (stage == 0)
        QThread::msleep(5);
    // Waits on the row lock until the other side commits, and must then see payd=1 and refuse.
    const Result r = ApproveInvoicePayment(*m);
    other.join();
    QVERIFY(otherOk);
    QVERIFY(!r);
    QCOMPARE(f->prompt().messages, QStringList {QStringLiteral("Fakturaen er allerede betalt.")});
    // The one entry is the other workstation's; this side added none.
    QCOMPARE(entries(), 1);
}

void TestInvoicePayment::windowPaysAndCancels()
{
    openOn(m, m->InvoiceTable, 1);
    // "Avbryt": no entry.
    runOnNextModal([](QWidget *w) {
        auto *form = qobject_cast<TInvoicePaymentForm *>(w);
        QVERIFY(form);
        QCOMPARE(form->windowTitle(), QStringLiteral("Innbetaling faktura nr.: 10418"));
        // 75654 plus the invoice's 15000.40 VAT gives 90654.40.
        QCOMPARE(form->InclVatEdit->text(), QStringLiteral("90654.40"));
        form->CancelButton->click();
    });
    ShowInvoicePayment();
    QCOMPARE(entries(), 0);
    // Cancelling also ends the insert state of the entries dataset.
    QCOMPARE(m->EntriesTable->state(), Dataset::State::Browse);

    // A sum that is no number: a message, the window stays; then put right and approved.
    runOnNextModal([this](QWidget *w) {
        auto *form = qobject_cast<TInvoicePaymentForm *>(w);
        QVERIFY(form);
        form->SumEdit->setFocus();
        form->SumEdit->selectAll();
        // Replaces the selected sum with text that is no number.
        QTest::keyClicks(form->SumEdit, QStringLiteral("12x"));
        form->ApproveButton->click();
        QCOMPARE(f->prompt().messages,
                 QStringList {QStringLiteral("Sum: må være et tall. Betalingen er ikke "
                                             "registrert.")});
        // The refusal keeps the window open, so the same form can be put right and approved.
        QVERIFY(form->isVisible());
        form->SumEdit->selectAll();
        QTest::keyClicks(form->SumEdit, QStringLiteral("75654"));
        form->ApproveButton->click();
    });
    ShowInvoicePayment();
    QCOMPARE(entries(), 1);
    QCOMPARE(value(*f, QStringLiteral("invoice"), 1, QStringLiteral("payd")).toInt(), 1);
}

void TestInvoicePayment::windowBooksNoRefusedValue_data()
{
    // Each row gives the edit's object name, a refused text and a valid one, the warning for the
    // refused text, and the invoice column with the start of its stored text.
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("valid");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::newRow("date that does not exist")
            << "EntryDateEdit"
            << "31.02.2026"
            << "27.02.2026"
            << "Dato: '31.02.2026' er ikke en gyldig dato. Betalingen er ikke registrert."
            << "payd_date"
            << "2026-02-27";
    QTest::newRow("sum that is no number") << "SumEdit"
                                           << "12x"
                                           << "75654"
                                           << "Sum: må være et tall. Betalingen er ikke registrert."
                                           << "sum_paid"
                                           << "75654";
}

// "Godkjenn betaling" after a field's error box booked the payment on today's date while the
// field still showed 31.02: the window stays, nothing is booked, until the field is put right.
void TestInvoicePayment::windowBooksNoRefusedValue()
{
    QFETCH(QString, edit);
    QFETCH(QString, refused);
    QFETCH(QString, valid);
    QFETCH(QString, message);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    openOn(m, m->InvoiceTable, 1);
    runOnNextModal([&](QWidget *w) {
        auto *form = qobject_cast<TInvoicePaymentForm *>(w);
        QVERIFY(form);
        auto *field = form->findChild<QLineEdit *>(edit);
        QVERIFY(field);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, refused);
        // Cleared so that the comparisons below count only the two refused tries.
        f->prompt().messages.clear();
        f->prompt().kinds.clear();
        // Each try is refused in one box, of one kind, while the box takes the focus from the
        // field.
        f->prompt().messagesTakeFocus = true;
        // Two clicks in a row: the second must be refused just like the first, even though the
        // first box moved the focus away from the field.
        form->ApproveButton->click();
        form->ApproveButton->click();
        f->prompt().messagesTakeFocus = false;
        QCOMPARE(f->prompt().messages, QStringList(2, message));
        QCOMPARE(f->prompt().kinds, QList<MessageKind>(2, MessageKind::Warning));
        QVERIFY(form->isVisible());
        // The refused text stays in the field and is not replaced by another value.
        QCOMPARE(field->text(), refused);
        QCOMPARE(entries(), 0);
        QCOMPARE(value(*f, QStringLiteral("invoice"), 1, QStringLiteral("payd")).toInt(), 0);
        field->setFocus();
        field->selectAll();
        QTest::keyClicks(field, valid);
        form->ApproveButton->click();
    });
    ShowInvoicePayment();
    QCOMPARE(entries(), 1);
    QCOMPARE(value(*f, QStringLiteral("invoice"), 1, QStringLiteral("payd")).toInt(), 1);
    // Only the first stored.size() characters are compared, so a time after the date or decimals
    // after the sum do not matter.
    QCOMPARE(
            f->scalar(QStringLiteral("SELECT CAST(%1 AS CHAR) FROM invoice WHERE id=1").arg(column))
                    .toString()
                    .left(stored.size()),
            stored);
}

void TestInvoicePayment::settingsWindowRoundTrip()
{
    // Written before the window is shown, so it must open with these values.
    RegWriteString(QStringLiteral("FakturaDager"), QStringLiteral("30 dager"));
    RegWriteString(QStringLiteral("PurreGebyr"), QStringLiteral("70"));
    RegWriteInt(QStringLiteral("SpørEtterGebyr"), 1);
    TInvoiceSetupForm *form = EnsureInvoiceSetupForm();
    ShowInvoiceSetup();
    QCOMPARE(form->DaysCombo->currentText(), QStringLiteral("30 dager"));
    QCOMPARE(form->ReminderFeeEdit->text(), QStringLiteral("70"));
    // No fee is written here, so the fee edit opens empty.
    QVERIFY(form->FeeEdit->text().isEmpty());
    QVERIFY(form->AskFeeCheck->isChecked());
    form->DaysCombo->setEditText(QStringLiteral("21 dager"));
    form->ReminderFeeEdit->clear();
    form->InvoiceText2Edit->setText(QStringLiteral("Takk for handelen"));
    form->AskFeeCheck->setChecked(false);
    // Image1 saves the fields to the settings and closes the window.
    form->Image1->click();
    QVERIFY(!form->isVisible());
    QCOMPARE(RegReadString(QStringLiteral("FakturaDager")), QStringLiteral("21 dager"));
    // A cleared edit is stored as an empty string.
    QCOMPARE(RegReadString(QStringLiteral("PurreGebyr")), QString());
    QCOMPARE(RegReadString(QStringLiteral("FakturaTekst2")), QStringLiteral("Takk for handelen"));
    QCOMPARE(RegReadInt(QStringLiteral("SpørEtterGebyr")), 0);
    // Shown again: exactly what was typed.
    ShowInvoiceSetup();
    QCOMPARE(form->DaysCombo->currentText(), QStringLiteral("21 dager"));
    QVERIFY(form->ReminderFeeEdit->text().isEmpty());
    QCOMPARE(form->InvoiceText2Edit->text(), QStringLiteral("Takk for handelen"));
    QVERIFY(!form->AskFeeCheck->isChecked());
    // The form itself is deleted in cleanup.
    form->close();
}

QTEST_MAIN(TestInvoicePayment)
#include "tst_invoicepayment.moc"
