/*
 * Checks the accounts report's equity and owed VAT lines for sets of account balances. Each row is
 * inserted into an emptied accounts table, and the report is then run on paper. The value is read
 * as the text drawn right after the label.
 */
#include "LayoutTestSupport.h"
#include "TestDatabase.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "platform/Dataset.h"
#include "printing/PrintAccounts.h"

#include <QtTest>

// The accounts report's "EGENKAPITAL" on balances as the books keep them: debit balances
// (assets, costs) positive, credit balances (sales, debts) negative. The equity is what the
// business owns less what it owes, the VAT owed included, whatever it has borrowed.
class TestAccountEquity : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void equity_data();
    void equity();

private:
    std::unique_ptr<LayoutFixture> f;
};

void TestAccountEquity::init()
{
    f = std::make_unique<LayoutFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    // The seed's accounts are removed so that only a row's own accounts count.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM accounts")));
    PeriodFrom = QStringLiteral("2026.01.01");
    PeriodTo = QStringLiteral("2026.12.31");
    CurrentYear = QStringLiteral("2026");
}

void TestAccountEquity::cleanup()
{
    f.reset();
}

void TestAccountEquity::equity_data()
{
    // "account:balance:vattype" separated by blanks.
    QTest::addColumn<QString>("accounts");
    QTest::addColumn<QString>("owedVat");
    QTest::addColumn<QString>("equity");
    const QString sale = QStringLiteral("1500:16920:0 3000:-13536:4");
    // VAT type 4 owes 25 % of the sales: -13536 × 0.25 = -3384. Equity is 16920 - 3384 = 13536.
    QTest::newRow("a sale on credit") << sale << "-3 384.00"
                                      << "13 536.00";
    QTest::newRow("and a loan taken")
            << sale + QStringLiteral(" 1920:50000:0 2200:-50000:0") << "-3 384.00"
            << "13 536.00";
    QTest::newRow("and goods bought on credit")
            << sale + QStringLiteral(" 4000:800:1 2400:-1000:0") << "-3 184.00"
            << "12 736.00";
    QTest::newRow("nothing booked") << QString() << "0.00"
                                    << "0.00";
}

void TestAccountEquity::equity()
{
    QFETCH(QString, accounts);
    QFETCH(QString, owedVat);
    QFETCH(QString, equity);
    for (const QString &a : accounts.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QStringList p = a.split(QLatin1Char(':'));
        // Multi-argument arg fills each %1, the name included, with the account number.
        QVERIFY(f->exec(QStringLiteral("INSERT INTO accounts (account, accountname, sum, budget, "
                                       "vattype) VALUES (%1, 'Konto %1', %2, 0, %3)")
                                .arg(p.at(0), p.at(1), p.at(2))));
    }
    TDatabaseModule *m = f->module();
    // Reopened so that the report reads the rows just inserted.
    m->TableOpen(m->AccountTable, false, false);

    const PrintRecording rec = paperRun(PrintAccountsReport);
    const QStringList texts = rec.texts();
    const int owed = int(texts.indexOf(QStringLiteral("Skyldig MVA")));
    QVERIFY(owed >= 0);
    // value() gives an empty string past the end, so a missing amount fails the compare rather
    // than crashing.
    QCOMPARE(texts.value(owed + 1), owedVat);
    const int at = int(texts.indexOf(QStringLiteral("EGENKAPITAL")));
    QVERIFY(at >= 0);
    QCOMPARE(texts.value(at + 1), equity);
}

QTEST_MAIN(TestAccountEquity)
#include "tst_accountequity.moc"
