/*
 * Tests of the account balances, the booking of invoices and credit notes, and the account and
 * entry searches, each run on a fresh fixture. init sets the period to the current calendar year
 * and points the three posting settings at 3000, 1500 and 1920, so entries dated today count and
 * dated entries outside the year do not. Each test writes entries or invoices straight into the
 * database, calls the module's functions, and compares the results with values read back by SQL or
 * worked out by hand. cleanup clears the entry card hook and drops the fixture, so no state passes
 * from one test to the next.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"
#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DateUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "trade/AccountList.h"
#include "trade/EntriesList.h"
#include "trade/InvoicePayment.h"

#include <QSqlQuery>
#include <QtTest>

using namespace TradeTest;

// The balances of the chart of accounts on the seed's accounts (1500 receivables, 1920 a bank
// account, 3000 sales, 2400 payables), its searches and the move to last year's balance.
class TestAccounts : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void balancesAgainstEachEntry();
    void bookingNeedsItsAccounts_data();
    void bookingNeedsItsAccounts();
    void withoutWriteRightNothingStored();
    void oneAccount();
    void accountsBeyondAThousand();
    void transferToLastYear();
    void accountSearch();
    void entriesSearch();
    void balanceListAccount();

private:
    // One entry with VAT code 0, written straight to the table; to_account gains and from_account
    // loses.
    void addEntry(const QString &date, int to, int from, double sum, double vat);
    // The period's balance of each account, entry by entry as a bookkeeper adds them up.
    QMap<int, double> balancesByHand();
    // Each account's stored sum, with NULL read as 0, so an account never summed compares as 0.
    QMap<int, double> storedSums();
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
    QDate today;
};

void TestAccounts::init()
{
    // QtTest calls init before every test function, so each one starts on a fresh fixture;
    // QVERIFY2 fails the test at once if the database is not there.
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    today = QDate::currentDate();
    // An entry dated on last year's 31 December is outside this period, and that is how the 9999
    // entry below is kept out of every balance.
    SetPeriod(QDate(today.year(), 1, 1), QDate(today.year(), 12, 31));
    RegWriteString(QStringLiteral("PosteringKontoFaktura"), QStringLiteral("3000"));
    RegWriteString(QStringLiteral("PosteringKontoFordring"), QStringLiteral("1500"));
    RegWriteString(QStringLiteral("PosteringKontoBank"), QStringLiteral("1920"));
    // Replaced with a hook that does nothing, and reset to null in cleanup.
    ShowEntryCardHook = [](int) {};
}

void TestAccounts::cleanup()
{
    // The hook is a global, so it is cleared before the fixture goes and cannot outlive the test.
    ShowEntryCardHook = nullptr;
    m = nullptr;
    f.reset();
}

void TestAccounts::addEntry(const QString &date, int to, int from, double sum, double vat)
{
    insertRow(*f, QStringLiteral("entries"),
              {{QStringLiteral("entrydate"), date},
               {QStringLiteral("to_account"), to},
               {QStringLiteral("from_account"), from},
               {QStringLiteral("sum"), sum},
               {QStringLiteral("vatsum"), vat},
               {QStringLiteral("vatcode"), 0}});
}

// Recomputes every account's balance from the entries, independently of RecalcAllAccountSums, so
// the two can be compared.
QMap<int, double> TestAccounts::balancesByHand()
{
    QMap<int, bool> withVat;
    QSqlQuery a(f->db());
    a.exec(QStringLiteral("SELECT account, bankaccount FROM accounts"));
    while (a.next())
        withVat[a.value(0).toInt()] = a.value(1).toInt() == 1 || a.value(0).toInt() == 1500;
    QMap<int, double> balances;
    // Every account starts at 0, so accounts without entries are compared too.
    for (auto it = withVat.cbegin(); it != withVat.cend(); ++it)
        balances[it.key()] = 0;
    QSqlQuery e(f->db());
    e.exec(QStringLiteral("SELECT to_account, from_account, sum, vatsum FROM entries WHERE "
                          "YEAR(entrydate)=%1")
                   .arg(today.year()));
    while (e.next()) {
        const int to = e.value(0).toInt();
        const int from = e.value(1).toInt();
        // When to and from are the same account, both branches run and cancel: the 2400-to-2400
        // entry of 500 + 125 gives 2400 +500 −500 = 0.
        for (int account : {to, from}) {
            if (!withVat.contains(account))
                continue;
            const double amount =
                    e.value(2).toDouble() + (withVat[account] ? e.value(3).toDouble() : 0);
            if (account == to)
                balances[account] += amount;
            if (account == from)
                balances[account] -= amount;
        }
    }
    return balances;
}

QMap<int, double> TestAccounts::storedSums()
{
    QMap<int, double> sums;
    QSqlQuery q(f->db());
    q.exec(QStringLiteral("SELECT account, IFNULL(sum,0) FROM accounts"));
    while (q.next())
        sums[q.value(0).toInt()] = q.value(1).toDouble();
    return sums;
}

// A bank account and 1500 count VAT, an entry on one account's both sides cancels, a booked
// credit note takes back sum and VAT, and a mixed-rate invoice booked and paid leaves the
// receivables at 0.
void TestAccounts::balancesAgainstEachEntry()
{
    const QString day = today.toString(Qt::ISODate);
    // 1920 is a bank account and counts VAT, so this entry alone gives 1920 −1250 and 3000 +1000.
    addEntry(day, 3000, 1920, 1000, 250); // sale paid to the bank
    addEntry(day, 2400, 2400, 500, 125); // the same account on both sides
    addEntry(day, 1500, 3000, 200, 50);
    addEntry(QDate(today.year() - 1, 12, 31).toString(Qt::ISODate), 1920, 3000, 9999, 0);

    // A credit note of 500 + 100 VAT, booked.
    insertRow(*f, QStringLiteral("invoice"),
              {{QStringLiteral("id"), 50},
               {QStringLiteral("ordernumber"), QStringLiteral("10420")},
               {QStringLiteral("status"), QStringLiteral("Kreditnota")},
               {QStringLiteral("companyid"), 6},
               {QStringLiteral("ordertotal"), -500},
               {QStringLiteral("orderVAT"), -100},
               {QStringLiteral("vatcode"), 0},
               {QStringLiteral("payd"), 0}});
    openOn(m, m->InvoiceTable, 50);
    QVERIFY(m->PostInvoiceEntry());
    // The credit note's VAT is stored on the entry as 100, a positive figure, although orderVAT is
    // −100.
    QCOMPARE(f->scalar(QStringLiteral("SELECT vatsum FROM entries WHERE invoiceno='10420'"))
                     .toDouble(),
             100.0);

    // An invoice of mixed rates (its VAT is no one rate of its total), booked and paid.
    insertRow(*f, QStringLiteral("invoice"),
              {{QStringLiteral("id"), 51},
               {QStringLiteral("ordernumber"), QStringLiteral("10421")},
               {QStringLiteral("status"), QStringLiteral("Godkjent")},
               {QStringLiteral("companyid"), 6},
               {QStringLiteral("ordertotal"), 1000},
               {QStringLiteral("orderVAT"), 180},
               {QStringLiteral("vatcode"), 0},
               {QStringLiteral("payd"), 0}});
    openOn(m, m->InvoiceTable, 51);
    QVERIFY(m->PostInvoiceEntry());
    openOn(m, m->InvoiceTable, 51);
    QVERIFY(PrepareInvoicePayment(*m));
    QVERIFY(ApproveInvoicePayment(*m));

    // Set on purpose to something other than EntryDateFilter; the check after the recalculation
    // shows that it puts that filter back.
    m->EntriesTable->setFilterSql(QStringLiteral("id>0"));
    QVERIFY(RecalcAllAccountSums(*m));
    const QMap<int, double> stored = storedSums();
    const QMap<int, double> expected = balancesByHand();
    for (auto it = expected.cbegin(); it != expected.cend(); ++it)
        QVERIFY2(qFuzzyCompare(1 + stored.value(it.key()), 1 + it.value()),
                 qPrintable(QStringLiteral("%1: %2, not %3")
                                    .arg(it.key())
                                    .arg(stored.value(it.key()))
                                    .arg(it.value())));
    // 1920: −1250 from the first entry and +1180 from the payment of 1000 + 180 VAT.
    QCOMPARE(stored.value(1920), -1250.0 + 1180.0);
    // 3000: +1000 sale, −200 from the third entry, +500 from the credit note (booked to 3000),
    // −1000 from the invoice (booked from 3000).
    QCOMPARE(stored.value(3000), 1000.0 - 200.0 + 500.0 - 1000.0);
    // 1500: +250 (200 + 50 VAT), −600 for the credit note's 500 + 100; the invoice's +1180 and its
    // payment's −1180 cancel out.
    QCOMPARE(stored.value(1500), 250.0 - 600.0);
    QCOMPARE(stored.value(2400), 0.0);
    QCOMPARE(m->EntriesTable->filterSql(), EntryDateFilter);
    // The recalculation ran without asking anything.
    QVERIFY(f->prompt().questions.isEmpty());
}

void TestAccounts::bookingNeedsItsAccounts_data()
{
    QTest::addColumn<QString>("status"); // of the invoice booked
    // setSetting turns "-" into a removed key; an empty text is stored as empty, so missing and
    // empty are tested separately.
    QTest::addColumn<QString>("invoiceAccount"); // "PosteringKontoFaktura"; "-" missing
    QTest::addColumn<QString>("receivablesAccount"); // "PosteringKontoFordring"
    QTest::addColumn<QString>("missing"); // the labels the refusal names, empty when booked
    // Each case sets the two accounts as present, missing, 0 or empty, for an invoice and for a
    // credit note; the missing column gives the start of the refusal text.
    QTest::newRow("faktura: begge satt") << "Ikke fakturert"
                                         << "3000"
                                         << "1500"
                                         << "";
    QTest::newRow("faktura: salgskonto mangler") << "Ikke fakturert"
                                                 << "-"
                                                 << "1500"
                                                 << "«Faktura ut:» har";
    QTest::newRow("faktura: salgskonto 0") << "Ikke fakturert"
                                           << "0"
                                           << "1500"
                                           << "«Faktura ut:» har";
    QTest::newRow("faktura: kundefordringer tom") << "Ikke fakturert"
                                                  << "3000"
                                                  << ""
                                                  << "«Kundefordringer:» har";
    QTest::newRow("faktura: ingen av dem") << "Ikke fakturert"
                                           << "-"
                                           << "-"
                                           << "«Faktura ut:» og «Kundefordringer:» har";
    QTest::newRow("kreditnota: begge satt") << "Kreditnota"
                                            << "3000"
                                            << "1500"
                                            << "";
    QTest::newRow("kreditnota: salgskonto 0") << "Kreditnota"
                                              << "0"
                                              << "1500"
                                              << "«Faktura ut:» har";
    QTest::newRow("kreditnota: kundefordringer mangler") << "Kreditnota"
                                                         << "3000"
                                                         << "-"
                                                         << "«Kundefordringer:» har";
}

// An invoice or credit note is booked only between the two accounts of the settings: one
// missing, 0 or empty refuses the booking with one message naming it and where it is set, and
// nothing is stored (a second workstation without the business's settings books nothing).
void TestAccounts::bookingNeedsItsAccounts()
{
    QFETCH(QString, status);
    QFETCH(QString, invoiceAccount);
    QFETCH(QString, receivablesAccount);
    QFETCH(QString, missing);
    setSetting(QStringLiteral("PosteringKontoFaktura"), invoiceAccount);
    setSetting(QStringLiteral("PosteringKontoFordring"), receivablesAccount);
    const bool credit = status == QLatin1String("Kreditnota");
    insertRow(*f, QStringLiteral("invoice"),
              {{QStringLiteral("id"), 50},
               {QStringLiteral("ordernumber"), QStringLiteral("10420")},
               {QStringLiteral("status"), status},
               {QStringLiteral("companyid"), 6},
               {QStringLiteral("ordertotal"), credit ? -500 : 500},
               {QStringLiteral("orderVAT"), credit ? -125 : 125},
               {QStringLiteral("vatcode"), 0},
               {QStringLiteral("payd"), 0}});
    openOn(m, m->InvoiceTable, 50);
    // Checksums of all tables, taken before the booking, so the refusal can be shown to change
    // nothing at all.
    const QStringList before = f->tableChecksums();
    // Starts at −1 so the test can tell that a refusal really writes 0 into it.
    int entryId = -1;
    const Result r = m->PostInvoiceEntry(&entryId);
    if (missing.isEmpty()) {
        QVERIFY2(r, qPrintable(r.message()));
        QSqlQuery q(f->db());
        QVERIFY(q.exec(QStringLiteral("SELECT from_account, to_account FROM entries WHERE id=%1")
                               .arg(entryId)));
        QVERIFY(q.next());
        // An invoice is booked from 3000 to 1500, and a credit note the other way round.
        QCOMPARE(q.value(0).toInt(), credit ? 1500 : 3000);
        QCOMPARE(q.value(1).toInt(), credit ? 3000 : 1500);
        QVERIFY(f->prompt().messages.isEmpty());
        return;
    }
    QVERIFY(!r);
    QCOMPARE(entryId, 0);
    QCOMPARE(f->prompt().messages.size(), 1);
    // Shown as every refusal is, as the approval after a print shows it.
    QCOMPARE(f->prompt().kinds, QList<MessageKind> {MessageKind::Warning});
    const QString shown = f->prompt().messages.first();
    QVERIFY2(shown.startsWith(QStringLiteral("Fakturaen er ikke bokført: ") + missing),
             qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("«Kontoinnstillinger» («Regnskap» → «Oppsett»)")),
             qPrintable(shown));
    QCOMPARE(f->tableChecksums(), before);
    // Left browsing, not editing, so the row is not still half-changed after the refusal.
    QCOMPARE(m->InvoiceTable->state(), Dataset::State::Browse);
}

void TestAccounts::withoutWriteRightNothingStored()
{
    addEntry(today.toString(Qt::ISODate), 3000, 1920, 1000, 250);
    IsAdministrator = false;
    // Not an administrator and read-only on both tables: the recalculation must still succeed, but
    // store nothing.
    UserRights = QStringLiteral("accounts=R;entries=R;");
    QVERIFY(RecalcAllAccountSums(*m));
    QCOMPARE(storedSums().value(1920), 0.0);
    QCOMPARE(storedSums().value(3000), 0.0);
    // The balances are still computed in memory: 1920 −1250 including VAT, and 3000 +1000.
    const QMap<int, double> computed = AccountBalances(*m);
    QCOMPARE(computed.value(1920), -1250.0);
    QCOMPARE(computed.value(3000), 1000.0);
}

// Only the account asked for is stored; an unknown number stores nothing.
void TestAccounts::oneAccount()
{
    // Every sum set to 7 first, so any account the call leaves alone still shows 7.
    QVERIFY(f->exec(QStringLiteral("UPDATE accounts SET sum=7")));
    addEntry(today.toString(Qt::ISODate), 3000, 1920, 1000, 250);
    QVERIFY(RecalcAccountSum(*m, 1920));
    QCOMPARE(storedSums().value(1920), -1250.0);
    QCOMPARE(storedSums().value(3000), 7.0);
    // An unknown account number still returns true, changes no other sum and adds no row.
    QVERIFY(RecalcAccountSum(*m, 4711));
    QCOMPARE(storedSums().value(3000), 7.0);
    QVERIFY(!storedSums().contains(4711));
}

void TestAccounts::accountsBeyondAThousand()
{
    // MariaDB's sequence table seq_0_to_1099 gives 1100 accounts, 10000 to 11099, each with a
    // stored sum of 5.
    QVERIFY(f->exec(
            QStringLiteral("INSERT INTO accounts (account, accountname, sum, bankaccount) "
                           "SELECT 10000+seq, CONCAT('Konto ', seq), 5, 0 FROM seq_0_to_1099")));
    // Neither account is a bank account or 1500, so the 19.25 VAT is not counted: 11050 gets +77
    // and 11099 gets −77.
    addEntry(today.toString(Qt::ISODate), 11050, 11099, 77, 19.25);
    m->TableOpen(m->AccountTable, false, false);
    QVERIFY(RecalcAllAccountSums(*m));
    const QMap<int, double> stored = storedSums();
    // 1100 new accounts plus the seed's 12 (the same 12 that make accountSearch's count 16).
    QCOMPARE(stored.size(), 1112);
    QCOMPARE(stored.value(11050), 77.0);
    QCOMPARE(stored.value(11099), -77.0);
    // Accounts without entries drop from 5 to 0, so the accounts past the first thousand were all
    // recalculated too.
    QCOMPARE(stored.value(10000), 0.0);
    QCOMPARE(stored.value(10500), 0.0);
    // The list reads the stored balances again.
    QVERIFY(m->AccountTable->locate(QStringLiteral("account"), 11050));
    QCOMPARE(m->AccountTable->fieldByName(QStringLiteral("sum")).asFloat(), 77.0);
}

// Every account the list shows, and only those, without a question.
void TestAccounts::transferToLastYear()
{
    // Each sum becomes the account number / 100: 1920 gets 19.2 and 1500 gets 15.
    QVERIFY(f->exec(QStringLiteral("UPDATE accounts SET sum=account/100")));
    // Only accounts below 2000 are in the list, so 3000 keeps the last-year sum it already had
    // instead of 30.
    m->AccountTable->setFilterSql(QStringLiteral("account<2000"));
    m->TableOpen(m->AccountTable, false, false);
    QVERIFY(TransferSumsToLastYear(*m));
    QVERIFY(f->prompt().questions.isEmpty());
    QCOMPARE(f->scalar(QStringLiteral("SELECT lastyearsum FROM accounts WHERE account=1920"))
                     .toDouble(),
             19.2);
    QCOMPARE(f->scalar(QStringLiteral("SELECT lastyearsum FROM accounts WHERE account=3000"))
                     .toDouble(),
             -5874260.0);
    QVERIFY(m->AccountTable->locate(QStringLiteral("account"), 1500));
    // The open list shows the new last-year sum without being reopened by the test.
    QCOMPARE(m->AccountTable->fieldByName(QStringLiteral("lastyearsum")).asFloat(), 15.0);
}

// The typed text is matched as typed; numbers are compared only where they are numbers.
void TestAccounts::accountSearch()
{
    // Quote, percent and underscore must be matched as literal characters: "a_b" finds 8003 but
    // not 8004 "axb". "1500" finds account 1500 by number, while "1,5" and the quote-laden texts
    // find nothing.
    const QList<std::pair<QString, QList<int>>> searches = {
            {QStringLiteral("O'Brien"), {8001}}, {QStringLiteral("50%"), {8002}},
            {QStringLiteral("a_b"), {8003}},     {QStringLiteral("1500"), {1500}},
            {QStringLiteral("1,5"), {}},         {QStringLiteral("x' OR '1'='1"), {}},
            {QStringLiteral("\\"), {}},
    };
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO accounts (account, accountname) VALUES (8001, 'O''Brien konto'), "
            "(8002, 'Rabatt 50% av alt'), (8003, 'a_b konto'), (8004, 'axb konto')")));
    m->TableOpen(m->AccountTable, false, false);
    for (const auto &[typed, accounts] : searches) {
        m->AccountTable->setFilterSql(AccountSearchFilter(typed));
        // Still active, so the typed text produced a query that runs.
        QVERIFY2(m->AccountTable->isActive(), qPrintable(typed));
        QList<int> found;
        for (m->AccountTable->first(); !m->AccountTable->eof(); m->AccountTable->next())
            found << m->AccountTable->fieldByName(QStringLiteral("account")).asInteger();
        QVERIFY2(found == accounts, qPrintable(typed));
    }
    // The seed's 12 accounts plus the 4 inserted: no search added or removed a row.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM accounts")).toInt(), 16);
}

void TestAccounts::entriesSearch()
{
    // "1,5" and "1.5" both find the sum 1.5, "1500" finds entries by account or by sum, and
    // "Brien" matches inside a text.
    const QList<std::pair<QString, QList<int>>> searches = {
            {QStringLiteral("O'Brien"), {1}},
            {QStringLiteral("50%"), {2}},
            {QStringLiteral("a_b"), {3}},
            {QStringLiteral("1500"), {5, 6}}, // to or from the account, or of that sum
            {QStringLiteral("1,5"), {7}},
            {QStringLiteral("1.5"), {7}},
            {QStringLiteral("1 OR 1=1"), {}},
            {QStringLiteral("Brien"), {1}},
    };
    const QString day = today.toString(Qt::ISODate);
    const QList<std::tuple<int, QString, int, double>> rows = {
            {1, QStringLiteral("Til O'Brien"), 3000, 10},
            {2, QStringLiteral("50% rabatt"), 3000, 10},
            {3, QStringLiteral("a_b"), 3000, 10},
            {4, QStringLiteral("axb"), 3000, 10},
            {5, QStringLiteral("Innbetaling"), 1500, 10},
            {6, QStringLiteral("Salg"), 3000, 1500},
            {7, QStringLiteral("Gebyr"), 3000, 1.5},
    };
    for (const auto &[no, text, to, sum] : rows)
        insertRow(*f, QStringLiteral("entries"),
                  {{QStringLiteral("entryno"), no},
                   {QStringLiteral("entrydate"), day},
                   {QStringLiteral("entrytext"), text},
                   {QStringLiteral("to_account"), to},
                   {QStringLiteral("from_account"), 1920},
                   {QStringLiteral("sum"), sum}});
    // Outside the period nothing is found.
    insertRow(*f, QStringLiteral("entries"),
              {{QStringLiteral("entryno"), 8},
               {QStringLiteral("entrydate"), QDate(today.year() - 1, 6, 1)},
               {QStringLiteral("entrytext"), QStringLiteral("O'Brien i fjor")},
               {QStringLiteral("to_account"), 1500},
               {QStringLiteral("sum"), 1500}});
    m->TableOpen(m->EntriesTable, false, false);
    for (const auto &[typed, entries] : searches) {
        m->EntriesTable->setFilterSql(EntriesSearchFilter(typed));
        QVERIFY2(m->EntriesTable->isActive(), qPrintable(typed));
        QList<int> found;
        for (m->EntriesTable->first(); !m->EntriesTable->eof(); m->EntriesTable->next())
            found << m->EntriesTable->fieldByName(QStringLiteral("entryno")).asInteger();
        QVERIFY2(found == entries, qPrintable(typed));
    }
    // Seven entries this year and one last year, all still there after the searches.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM entries")).toInt(), 8);
}

void TestAccounts::balanceListAccount()
{
    int account = -1;
    // Rejected text leaves account at −1 and shows one message.
    QVERIFY(!BalanceListAccount(QStringLiteral("19x20"), &account));
    QCOMPARE(account, -1);
    QCOMPARE(f->prompt().messages, QStringList {QStringLiteral("Kontonummer må være et heltall.")});
    // Spaces around the number are accepted.
    QVERIFY(BalanceListAccount(QStringLiteral(" 1920 "), &account));
    QCOMPARE(account, 1920);
}

QTEST_MAIN(TestAccounts)
#include "tst_accounts.moc"
