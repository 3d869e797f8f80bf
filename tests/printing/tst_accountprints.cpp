/*
 * Tests the accounting prints: the accounts report, the chart of accounts, the entries list and
 * the balance list. Each test gets a fresh fixture with empty accounts and entries tables and a
 * November 2026 period. It fills the tables through SQL, reopens the module's datasets so the
 * prints see the rows, and runs the layout on 600 dpi paper or through a PDF. Assertions locate
 * texts in the recording and check their neighbours, their fonts and their millimetre edges.
 */
#include "LayoutTestSupport.h"
#include "TestDatabase.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "printing/PrintAccounts.h"

#include <QTemporaryDir>
#include <QtTest>

#include <cmath>

// The accounting prints on their own accounts and entries (the seed's are replaced), asserted
// on the paper run's recording at 600 dpi with margins of 10 mm: a text "at x" starts at
// 11 + x mm (the print position lies on the margin's millimetre, 10 mm, and a text "at x"
// starts 1 mm right of it), one "right at x" ends at 10 + x mm.
class TestAccountPrints : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void accountsReport();
    void chartOfAccounts();
    void entriesListEstimatesPagesRoundedUp();
    void balanceRange_data();
    void balanceRange();
    void balanceInterest();
    void accountsReportAsPdf();

private:
    void addAccount(int account, const QString &name, double sum, double budget, int vatType,
                    double lastYear = 0);
    void addEntry(int no, const QString &date, int to, int from, double sum, double vat = 0,
                  int company = 0);
    void openEntriesOf(int account);

    std::unique_ptr<LayoutFixture> f;
    TDatabaseModule *m = nullptr;
};

namespace {

// Returns the op n places after op on the same page, or nullptr when that runs past the page's end
// or op is not in rec. Ops are compared by address, so op must come from this same recording.
const PrintOp *opAfter(const PrintRecording &rec, const PrintOp *op, int n = 1)
{
    for (const PrintPage &page : rec.pages) {
        for (int i = 0; i < page.ops.size(); ++i) {
            if (&page.ops.at(i) == op)
                return i + n < page.ops.size() ? &page.ops.at(i + n) : nullptr;
        }
    }
    return nullptr;
}

int countText(const QStringList &texts, const QString &text)
{
    return int(texts.count(text));
}

} // namespace

void TestAccountPrints::init()
{
    // A fresh fixture for each test gives each test its own database and settings.
    f = std::make_unique<LayoutFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    QVERIFY(f->exec(QStringLiteral("DELETE FROM accounts")));
    QVERIFY(f->exec(QStringLiteral("DELETE FROM entries")));
    // These globals set the report period shown in the heads, for example "01.11.2026 TIL
    // 30.11.2026".
    PeriodFrom = QStringLiteral("2026.11.01");
    PeriodTo = QStringLiteral("2026.11.30");
    CurrentYear = QStringLiteral("2026");
}

void TestAccountPrints::cleanup()
{
    f.reset();
}

void TestAccountPrints::addAccount(int account, const QString &name, double sum, double budget,
                                   int vatType, double lastYear)
{
    // Amounts are written with two decimals, and the name goes between quotes as given, so names
    // must not contain a quote.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO accounts (account, accountname, sum, budget, "
                                   "vattype, lastyearsum) VALUES (%1, '%2', %3, %4, %5, %6)")
                            .arg(account)
                            .arg(name)
                            .arg(sum, 0, 'f', 2)
                            .arg(budget, 0, 'f', 2)
                            .arg(vatType)
                            .arg(lastYear, 0, 'f', 2)));
}

void TestAccountPrints::addEntry(int no, const QString &date, int to, int from, double sum,
                                 double vat, int company)
{
    // Each entry's text is "Postering" followed by its number, which lets tests find a row. The
    // dates are passed through as given.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO entries (entryno, entrydate, to_account, "
                                   "from_account, sum, vatsum, vatcode, companyid, entrytext) "
                                   "VALUES (%1, '%2', %3, %4, %5, %6, 0, %7, 'Postering %1')")
                            .arg(no)
                            .arg(date)
                            .arg(to)
                            .arg(from)
                            .arg(sum, 0, 'f', 2)
                            .arg(vat, 0, 'f', 2)
                            .arg(company)));
}

void TestAccountPrints::openEntriesOf(int account)
{
    BalanceAccount = account;
    // The dataset is closed before its filter and order change and is then reopened on entries
    // that touch the account, by date.
    m->EntriesTable->close();
    m->EntriesTable->setFilterSql(
            QStringLiteral("(to_account=%1 OR from_account=%1)").arg(account));
    m->EntriesTable->setOrderFields(QStringLiteral("entrydate"));
    m->TableOpen(m->EntriesTable, false, false);
    QVERIFY(m->EntriesTable->isActive());
}

void TestAccountPrints::accountsReport()
{
    // Sales of 1000 against a budget of 2000 give 40.0 % of the group budget once 3100's budget of
    // 500 is added: 1000 / 2500 = 40 %.
    addAccount(3000, QStringLiteral("Salg av varer"), 1000, 2000, 4);
    addAccount(3100, QStringLiteral("Salg uten omsetning"), 0, 500, 0);
    addAccount(4000, QStringLiteral("Varekjøp"), 400, 0, 1);
    addAccount(5500, QStringLiteral("Ingen gruppe"), 999, 0, 0);
    addAccount(7500, QStringLiteral("Forsikring"), 300, 600, 0);
    addAccount(8100, QStringLiteral("Rentekostnad"), 50, 0, 0);
    addAccount(1500, QStringLiteral("Kundefordringer"), 5000, 0, 0);
    addAccount(2400, QStringLiteral("Leverandørgjeld"), -2000, 0, 0);
    // Reopened so the report reads the inserted accounts.
    m->TableOpen(m->AccountTable, false, false);

    const PrintRecording rec = paperRun(PrintAccountsReport);
    QCOMPARE(rec.pages.size(), 1);
    const QStringList texts = rec.texts();

    // The head line and the column head, bold and underlined.
    QVERIFY(textStartingWith(rec,
                             QStringLiteral("REGNSKAP I PERIODEN FRA 01.11.2026 TIL "
                                            "30.11.2026  VALGT ÅR:2026  UTSKRIFT:")));
    const PrintOp *nr = rec.findText(QStringLiteral("Nr."));
    QVERIFY(nr);
    QCOMPARE(nr->font.style, PrintBold | PrintUnderline);
    // The column head is "at 0": the 10 mm margin plus 1 mm gives 11.
    QCOMPARE(qRound(mmLeft(rec, *nr)), 11);
    // Right edge at 145 is "right at 135".
    QCOMPARE(rightMM(rec, QStringLiteral("budsjett")), 145);

    // An account outside every group is printed nowhere; one in 6000-7999 once.
    QCOMPARE(countText(texts, QStringLiteral("5500")), 0);
    QCOMPARE(countText(texts, QStringLiteral("Ingen gruppe")), 0);
    QCOMPARE(countText(texts, QStringLiteral("7500")), 1);
    // A balance of 0 is not printed, but its budget counts in the group.
    QCOMPARE(countText(texts, QStringLiteral("3100")), 0);
    const PrintOp *sales = rec.findText(QStringLiteral("salg"));
    QVERIFY(sales);
    QVERIFY(sales->font.style & PrintBold);
    // The group label at 21 mm is "at 10", and its balance ends at 105 mm.
    QCOMPARE(qRound(mmLeft(rec, *sales)), 21);
    QCOMPARE(opAfter(rec, sales)->text, QStringLiteral("1 000.00"));
    QCOMPARE(qRound(mmRight(rec, *opAfter(rec, sales))), 105);
    QCOMPARE(opAfter(rec, sales, 2)->text, QStringLiteral("2 500.00"));
    QCOMPARE(opAfter(rec, sales, 3)->text, QStringLiteral("40.0"));

    const PrintOp *result = rec.findText(QStringLiteral("RESULTAT"));
    QVERIFY(result);
    // Result is 1000 + 400 + 300 + 50 = 1750 (5500 is in no group). The budget is 2000 + 500 + 600
    // = 3100, and 1750 / 3100 = 56.45 %, which prints as 56.5.
    QCOMPARE(opAfter(rec, result)->text, QStringLiteral("1 750.00"));
    QCOMPARE(opAfter(rec, result, 2)->text, QStringLiteral("3 100.00"));
    QCOMPARE(opAfter(rec, result, 3)->text, QStringLiteral("56.5"));

    // VAT: 25 % of the bases of accounts with VAT type 4 and 1.
    QCOMPARE(opAfter(rec, rec.findText(QStringLiteral("Utgående MVA")))->text,
             QStringLiteral("250.00"));
    QCOMPARE(opAfter(rec, rec.findText(QStringLiteral("Inngående MVA")))->text,
             QStringLiteral("100.00"));
    QCOMPARE(opAfter(rec, rec.findText(QStringLiteral("Skyldig MVA")))->text,
             QStringLiteral("350.00"));
    const PrintOp *equity = rec.findText(QStringLiteral("EGENKAPITAL"));
    QVERIFY(equity && (equity->font.style & PrintBold));
    // Assets, debts (a credit balance) and the VAT owed, each with its stored sign.
    QCOMPARE(opAfter(rec, equity)->text, QStringLiteral("3 350.00"));

    // The groups in order, the result groups before the balance.
    QStringList groups;
    for (const QString &t : texts) {
        if (QStringList {"salg", "varekjøp", "andre kostnader", "finanskostnader", "eiendeler",
                         "gjeld"}
                    .contains(t))
            groups << t;
    }
    QCOMPARE(groups,
             (QStringList {"salg", "varekjøp", "andre kostnader", "finanskostnader", "eiendeler",
                           "gjeld"}));
    // The report must leave the account table unfiltered and holding all eight rows.
    QVERIFY(m->AccountTable->filterSql().isEmpty());
    QCOMPARE(m->AccountTable->recordCount(), 8);
}

void TestAccountPrints::chartOfAccounts()
{
    // Twenty accounts with zero balances are added first, to show they take no rows.
    for (int i = 0; i < 20; ++i)
        addAccount(1000 + i, QStringLiteral("Tom %1").arg(i), 0, 0, 0);
    for (int i = 0; i < 7; ++i)
        addAccount(3000 + i, QStringLiteral("Konto %1").arg(i), 100 * (i + 1), 0, 0,
                   i == 6 ? 1234567.5 : 0);
    m->TableOpen(m->AccountTable, false, false);
    // The current row is moved to 3003 so the test can check afterwards that printing keeps it.
    m->AccountTable->locate(QStringLiteral("account"), 3003);

    const PrintRecording rec = paperRun(PrintChartOfAccounts);
    // Number column at 12 mm; the first text there is the head "Nr.".
    const QStringList numbers = textsAtLeft(rec, 12);
    QCOMPARE(numbers,
             (QStringList {"Nr.", "3000", "3001", "3002", "3003", "3004", "3005", "3006"}));
    // Twenty empty accounts take no room; 0.75 line after the fifth printed account.
    QList<double> tops;
    for (const PrintOp &op : rec.pages.at(0).ops) {
        if (op.kind == PrintOpKind::Text && std::fabs(mmLeft(rec, op) - 12) < 0.3)
            tops << mmTop(rec, op);
    }
    // Rows lie on whole millimetres; each top may be a device pixel off its millimetre.
    const double line = tops.at(2) - tops.at(1);
    QVERIFY(line > 2);
    QCOMPARE(qRound(tops.at(5) - tops.at(4)), qRound(line));
    // tops[5] to tops[6] is the gap after 3004, the fifth printed account, which should be 1.75
    // lines, so it is checked as over 1.5.
    QVERIFY((tops.at(6) - tops.at(5)) > line * 1.5);
    const PrintOp *last = rec.findText(QStringLiteral("1 234 567.50"));
    QVERIFY(last);
    QCOMPARE(last->font.name, QStringLiteral("Courier"));
    // The window's row is kept.
    QCOMPARE(m->AccountTable->fieldByName(QStringLiteral("account")).asInteger(), 3003);
}

void TestAccountPrints::entriesListEstimatesPagesRoundedUp()
{
    RegWriteString(QStringLiteral("Firma_Navn"), QStringLiteral("Fjordlys Elektro AS"));
    RegWriteInt(QStringLiteral("Skriver_BrevSidenummer"), 1);
    for (int i = 1; i <= 150; ++i)
        addEntry(i, QStringLiteral("2026-11-%1").arg(1 + i % 28, 2, 10, QLatin1Char('0')), 1920,
                 3000, 100 + i, 25, 5);
    // The company lookup needs its dataset open for the name to be printed.
    m->CompanyQS->open();
    m->EntriesTable->setOrderFields(QStringLiteral("entryno"));
    m->TableOpen(m->EntriesTable, false, false);
    PrintForceLandscape = true;
    PrintRecording rec = paperRun(PrintEntriesList, 600, true);
    QVERIFY(rec.pages.size() > 1);
    // Rows per page (the column head is the first text at the column).
    const int perPage = int(textsAtLeft(rec, 13, 0).size()) - 1;
    QVERIFY(perPage > 10);

    // Exactly two pages of entries: announced as two, not three, and no empty third page.
    QVERIFY(f->exec(QStringLiteral("DELETE FROM entries WHERE entryno > %1").arg(2 * perPage)));
    // Refreshed so the print sees the deletion.
    m->EntriesTable->refresh();
    rec = paperRun(PrintEntriesList, 600, true);
    QCOMPARE(rec.pages.size(), 2);
    QString pageLine;
    // The page line is taken from page index 1, the second page.
    for (const QString &t : rec.texts(1)) {
        if (t.contains(QStringLiteral("  -  side ")))
            pageLine = t;
    }
    QVERIFY2(pageLine.endsWith(QStringLiteral("  -  side 2 av 2")), qPrintable(pageLine));
    QCOMPARE(textsAtLeft(rec, 13, 1).size(), perPage + 1);

    // A row: its amounts right-aligned, the company looked up, the sum with VAT.
    const PrintOp *first = rec.findText(QStringLiteral("Postering 1"));
    QVERIFY(first);
    // The entry text column starts at 206 mm on the landscape page.
    QCOMPARE(qRound(mmLeft(rec, *first)), 206);
    QVERIFY(rec.findText(QStringLiteral("Fjellheim Bygg AS")));
    // Entry 1: 101 plus 25 VAT is 126.00.
    QVERIFY(rec.findText(QStringLiteral("126.00")));
}

void TestAccountPrints::balanceRange_data()
{
    QTest::addColumn<QList<double>>("amounts"); // to the account when positive
    QTest::addColumn<QString>("range");
    // The range runs over the running balance of account 1920 after each entry. The variation is
    // highest minus lowest, here 1500000 then 1700000.
    QTest::newRow("over 999999") << QList<double> {1500000, 200000}
                                 << "Saldo fra 1 500 000.00 til 1 700 000.00, variasjon 200 000.00";
    QTest::newRow("all negative") << QList<double> {-100, -50}
                                  << "Saldo fra -150.00 til -100.00, variasjon 50.00";
    // Balances 300, -200, 800: from -200 to 800, a variation of 1000.
    QTest::newRow("up and down") << QList<double> {300, -500, 1000}
                                 << "Saldo fra -200.00 til 800.00, variasjon 1 000.00";
    // With no entries, every figure is 0.00.
    QTest::newRow("no entries") << QList<double> {} << "Saldo fra 0.00 til 0.00, variasjon 0.00";
}

void TestAccountPrints::balanceRange()
{
    QFETCH(QList<double>, amounts);
    QFETCH(QString, range);
    int no = 1;
    for (double a : amounts) {
        // A positive amount goes to 1920 from 3000, and a negative one the other way with its
        // absolute value. Entry n is dated day n.
        addEntry(no, QStringLiteral("2026-11-%1").arg(no, 2, 10, QLatin1Char('0')),
                 a >= 0 ? 1920 : 3000, a >= 0 ? 3000 : 1920, std::fabs(a));
        ++no;
    }
    openEntriesOf(1920);
    const PrintRecording rec = paperRun(PrintBalanceList);
    QVERIFY2(rec.findText(range), qPrintable(rec.texts().join(QLatin1Char('|'))));
    QVERIFY(textStartingWith(rec,
                             QStringLiteral("Posteringer for perioden 01.11.2026 til "
                                            "30.11.2026, utskrift ")));
    QVERIFY(rec.findText(QStringLiteral("Saldoliste konto 1920")));
}

void TestAccountPrints::balanceInterest()
{
    addEntry(1, QStringLiteral("2026-11-01"), 1920, 3000, 3000, 650);
    addEntry(2, QStringLiteral("2026-11-11"), 3000, 1920, 100, 0);
    openEntriesOf(1920);
    const PrintRecording rec = paperRun(PrintBalanceList);
    // Columns: amount right at 130, balance at 155, daily interest at 175.
    const QStringList interest = [&rec] {
        QStringList t;
        for (const PrintOp &op : rec.pages.at(0).ops) {
            // Texts whose right edge is at 185 mm, that is "right at 175", form the interest
            // column.
            if (op.kind == PrintOpKind::Text && std::fabs(mmRight(rec, op) - 185) < 0.3)
                t << op.text;
        }
        return t;
    }();
    // The head, no interest on the first entry, 3650 × 1 % / 365 on the second, then the sum
    // of ten days.
    QCOMPARE(interest, (QStringList {"1% rente", "0.10", "1.00"}));
    const PrintOp *minus = rec.findText(QStringLiteral("-100.00"));
    QVERIFY(minus);
    // Amount column "right at 130": 10 + 130 = 140.
    QCOMPARE(qRound(mmRight(rec, *minus)), 140);
    QVERIFY(rec.findText(QStringLiteral("3 550.00")));
}

void TestAccountPrints::accountsReportAsPdf()
{
    // Sales are a credit balance.
    addAccount(3000, QStringLiteral("Salg av varer"), -1000, 2000, 4);
    addAccount(1500, QStringLiteral("Kundefordringer"), 5000, 0, 0);
    m->TableOpen(m->AccountTable, false, false);
    // pdfText prints the installed layout, so the layout must be set before it runs.
    PrintLayoutProc = PrintAccountsReport;
    QTemporaryDir dir;
    QString error;
    const QString text = pdfText(dir.path(), QStringLiteral("regnskap"), &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    QVERIFY(text.contains(QStringLiteral("REGNSKAP I PERIODEN FRA 01.11.2026 TIL 30.11.2026")));
    QVERIFY(text.contains(QStringLiteral("Utgående MVA")));
    QVERIFY(text.contains(QStringLiteral("EGENKAPITAL")));
    // Equity: 5000 plus the owed VAT of -1000 × 0.25 = -250 gives 4750.
    QVERIFY(text.contains(QStringLiteral("4 750.00")));
}

QTEST_MAIN(TestAccountPrints)
#include "tst_accountprints.moc"
