/*
 * Lays out four accounting prints: an accounts report grouped by account-number ranges and ending
 * in result, VAT and equity lines; a chart of accounts that skips accounts whose sum, budget and
 * last year's sum are all zero; a list of entries; and a running balance list for BalanceAccount
 * with interest at 1% a year. Each row routine reads the current record of the accounts or entries
 * table, prints one line and returns whether two lines still fit. On false, the drivers start a
 * new page and print the head again. Sums, the running balance, the rows-on-page count and the
 * company-name flag are file-level state that the drivers and heads reset, so rows depend on
 * running after their head.
 */
#include "printing/PrintAccounts.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "printing/PrintEngine.h"
#include "printing/PrintLists.h"
#include "printing/PrintReads.h"

#include <QDate>

// Entries whose to_account is this account add to the running balance and all others subtract, so
// the sign of every amount in the balance list depends on it.
int BalanceAccount = 0;

namespace {

// printAccountGroup clears the group sums at the start of each group. The two VAT bases run across
// every group and are cleared only when the report begins.
struct AccountsState
{
    double groupSum = 0;
    double groupBudget = 0;
    double outputVatBase = 0;
    double inputVatBase = 0;
};
AccountsState g_accounts;

// previousDate stays invalid until the first row has passed, so that row prints no interest.
// PrintBalanceList fills range with BalanceRange before the first head.
struct BalanceState
{
    int count = 0;
    double balance = 0;
    QDate previousDate;
    double interestSum = 0;
    BalanceExtremes range;
};
BalanceState g_balance;
// Whether the entries lists print the companies' names, asked once per drawing.
bool g_companyNames = false;

// Counts rows printed since the last chart, entries or balance head. It drives the spacer after
// every fifth chart row and the page estimate at the first break.
int printAccountsG_rowsOnPage = 0;

Dataset *accountTable()
{
    return DatabaseModule ? DatabaseModule->AccountTable : nullptr;
}

Dataset *entriesTable()
{
    return DatabaseModule ? DatabaseModule->EntriesTable : nullptr;
}

Field printAccountsFieldOf(Dataset *ds, const char *name)
{
    return ds->findField(QString::fromLatin1(name));
}

QString printAccountsPercentText(double balance, double budget)
{
    // A zero budget prints 0 instead of dividing by zero; a balance of 250 against a budget of
    // 1000 gives 25.
    return PrintAmount(budget == 0 ? 0 : balance / budget * 100, 1);
}

void printAmountColumns(double balance, double budget)
{
    // Right edges at 95, 135 and 150 line up with the headings of PrintAccountsHead.
    PrintTextRight(95, PrintAmount(balance));
    PrintTextRight(135, PrintAmount(budget));
    PrintTextRight(150, printAccountsPercentText(balance, budget));
}

// When a list's first page is full, the rows printed on it give the estimate of pages.
void estimatePagesAtFirstBreak(Dataset *ds)
{
    // Runs only while PrintPageCount is still 0. Once it is set, later breaks keep it, so the
    // estimate rests on the first page's row count.
    if (PrintPageCount == 0)
        PrintPageCount = EstimatePageCount(ds->recordCount(), printAccountsG_rowsOnPage);
}

// Balance and budget of one account group, printed account by account.
struct GroupTotals
{
    double balance = 0;
    double budget = 0;
};

GroupTotals printAccountGroup(Dataset *table, const QString &name, const QString &filter)
{
    // Cleared here because PrintAccountsRow adds every row of the group into these two sums.
    g_accounts.groupSum = 0;
    g_accounts.groupBudget = 0;
    // Each group narrows the same table by account range and starts from its first record.
    table->setFilterSql(filter);
    table->first();
    // A page break here prints the column heads on a new page, but no page header.
    PrintListRows(table, PrintAccountsRow, [] {
        PrintNewPage();
        PrintAccountsHead();
    });
    PrintAccountsGroupSum(name);
    return {g_accounts.groupSum, g_accounts.groupBudget};
}

double amountOfEntry(Dataset *table)
{
    // Sum plus VAT, positive when the entry goes to BalanceAccount: a sum of 100 with vatsum 25
    // gives 125 into the account and -125 out of it.
    const double amount = FieldNumber(printAccountsFieldOf(table, "sum")) +
            FieldNumber(printAccountsFieldOf(table, "vatsum"));
    return FieldInteger(printAccountsFieldOf(table, "to_account")) == BalanceAccount ? amount
                                                                                     : -amount;
}

void printPeriodLine(const QString &lead, const QString &middle, const QString &tail)
{
    PrintLine(lead + SwapDateDots(PeriodFrom) + middle + SwapDateDots(PeriodTo) + tail + NowText());
}

// The columns the entries and the balance list share: the heads up to "Sum", and an entry's
// values up to its amount, which each list reckons in its own way.
void printEntryColumnHeads()
{
    PrintTextAt(2, QStringLiteral("Postering"));
    PrintTextAt(19, QStringLiteral("Dato"));
    PrintTextAt(40, QStringLiteral("Inn"));
    PrintTextAt(49, QStringLiteral("Ut"));
    PrintTextAt(59, QStringLiteral("Firma"));
    PrintTextRight(130, QStringLiteral("Sum"));
}

void printEntryColumns(Dataset *table)
{
    PrintTextAt(2, FieldText(printAccountsFieldOf(table, "entryno")));
    PrintTextAt(19, FieldText(printAccountsFieldOf(table, "entrydate")));
    PrintTextAt(40, FieldText(printAccountsFieldOf(table, "to_account")));
    PrintTextAt(49, FieldText(printAccountsFieldOf(table, "from_account")));
    // The width 130 - 59 - 25 = 46 keeps the name short of the Sum column. With company names off,
    // the column stays empty.
    PrintTextAt(59,
                PrintFitText(g_companyNames ? FieldText(printAccountsFieldOf(table, "companyname"))
                                            : QString(),
                             130 - 59 - 25));
}

} // namespace

// ---------------------------------------------------------------- accounts report

void PrintAccountsHead()
{
    PrintSetFontStyle(PrintBold | PrintUnderline);
    PrintTextAt(0, QStringLiteral("Nr."));
    PrintTextAt(10, QStringLiteral("Tekst"));
    PrintTextRight(95, QStringLiteral("sum"));
    PrintTextRight(135, QStringLiteral("budsjett"));
    PrintTextRight(150, QStringLiteral("%"));
    PrintLinesDown(1);
    PrintSetFontStyle(0);
}

bool PrintAccountsRow()
{
    Dataset *table = accountTable();
    PrintSetFontStyle(0);
    const double balance = FieldNumber(printAccountsFieldOf(table, "sum"));
    const double budget = FieldNumber(printAccountsFieldOf(table, "budget"));
    // Every account adds to the group sums, including those with a zero balance.
    g_accounts.groupSum += balance;
    g_accounts.groupBudget += budget;
    const int vatType = FieldInteger(printAccountsFieldOf(table, "vattype"));
    // VAT type 4 adds to the output base and type 1 to the input base; other types add to neither.
    if (vatType == 4)
        g_accounts.outputVatBase += balance;
    else if (vatType == 1)
        g_accounts.inputVatBase += balance;
    // A zero-balance account prints no line but has still counted in the sums above.
    if (balance != 0) {
        PrintTextAt(0, FieldText(printAccountsFieldOf(table, "account")));
        PrintTextAt(10, PrintFitText(FieldText(printAccountsFieldOf(table, "accountname")), 55));
        printAmountColumns(balance, budget);
        PrintLinesDown(1);
    }
    return !PrintNoRoomFor(2);
}

void PrintAccountsGroupSum(const QString &name)
{
    // Bold is left on after this line; the next row's PrintSetFontStyle(0) clears it.
    PrintSetBold(true);
    PrintTextAt(10, name);
    printAmountColumns(g_accounts.groupSum, g_accounts.groupBudget);
    PrintLinesDown(1);
}

void PrintAccountsReport()
{
    Dataset *table = accountTable();
    if (!OpenForPrint(table))
        return;
    // The accounts are left unfiltered on the last account printed: an account card open
    // behind keeps its own row.
    AnnounceViewChange(table);
    WaitCursor wait;
    PrintPageHeader(QStringLiteral("Regnskap"), true);
    PrintSetFontSize(9);
    PrintAutoLineFeed = true;
    PrintLine(QStringLiteral("REGNSKAP I PERIODEN FRA ") + SwapDateDots(PeriodFrom) +
              QStringLiteral(" TIL ") + SwapDateDots(PeriodTo) + QStringLiteral("  VALGT ÅR:") +
              CurrentYear + QStringLiteral("  UTSKRIFT:") + NowText());
    PrintLinesDown(2);
    PrintAccountsHead();
    // Cleared before the first group so that VAT bases from an earlier run do not carry into this
    // one.
    g_accounts = AccountsState();

    // Controls stay disabled while the filter changes from group to group. They are enabled again
    // only after the filter is cleared at the end.
    table->disableControls();
    struct Group
    {
        const char *name;
        const char *filter;
    };
    // The bounds are exclusive, so for whole account numbers salg covers 3000-3999, and so on.
    // Accounts 5000-5999 and from 9000 up fall in no group and count in no total.
    const Group resultGroups[] = {
            {"salg", "account>2999 AND account<4000"},
            {"varekjøp", "account>3999 AND account<5000"},
            {"andre kostnader", "account>5999 AND account<8000"},
            {"finanskostnader", "account>7999 AND account<9000"},
    };
    double resultBalance = 0;
    double resultBudget = 0;
    // The result adds up the four groups' balances with their stored signs, and their budgets
    // likewise.
    for (const Group &g : resultGroups) {
        const GroupTotals t =
                printAccountGroup(table, QString::fromUtf8(g.name), QString::fromLatin1(g.filter));
        resultBalance += t.balance;
        resultBudget += t.budget;
        PrintLinesDown(1);
    }
    PrintTextAt(10, QStringLiteral("RESULTAT"));
    printAmountColumns(resultBalance, resultBudget);
    PrintLinesDown(3);

    // Assets cover 1000-1999 and debts 2000-2999. Their rows also add into the VAT bases through
    // PrintAccountsRow.
    const GroupTotals assets = printAccountGroup(table, QStringLiteral("eiendeler"),
                                                 QStringLiteral("account>999 AND account<2000"));
    PrintLinesDown(1);
    const GroupTotals debts = printAccountGroup(table, QStringLiteral("gjeld"),
                                                QStringLiteral("account>1999 AND account<3000"));
    PrintLinesDown(1);

    // A flat 25% of each base: bases of 8000 and -2000 give 2000 and -500, so 1500 is owed.
    const double outputVat = g_accounts.outputVatBase * 0.25;
    const double inputVat = g_accounts.inputVatBase * 0.25;
    const double owedVat = outputVat + inputVat;
    PrintSetFontStyle(0);
    PrintTextAt(0, QStringLiteral("2700"));
    PrintTextAt(10, QStringLiteral("Utgående MVA"));
    PrintTextRight(95, PrintAmount(outputVat));
    PrintLinesDown(1);
    PrintTextAt(0, QStringLiteral("2710"));
    PrintTextAt(10, QStringLiteral("Inngående MVA"));
    PrintTextRight(95, PrintAmount(inputVat));
    PrintLinesDown(1);
    PrintTextAt(10, QStringLiteral("Skyldig MVA"));
    PrintTextRight(95, PrintAmount(owedVat));
    PrintLinesDown(2);
    PrintSetBold(true);
    PrintTextAt(10, QStringLiteral("EGENKAPITAL"));
    // Balances keep their stored signs: debts and the VAT owed are negative, so adding them
    // takes them off the assets (a loan taken leaves the equity as it was).
    PrintTextRight(95, PrintAmount(assets.balance + debts.balance + owedVat));
    PrintSetBold(false);

    // An empty filter shows every account again before the controls come back.
    table->setFilterSql(QString());
    table->enableControls();
}

// ---------------------------------------------------------------- chart of accounts

void PrintChartHead()
{
    PrintSetFontStyle(PrintBold | PrintUnderline);
    PrintTextAt(1, QStringLiteral("Nr."));
    PrintTextAt(15, QStringLiteral("Tekst"));
    PrintTextAtRightMargin(80, QStringLiteral("Sum"));
    PrintTextAtRightMargin(50, QStringLiteral("Budsjett"));
    PrintTextAtRightMargin(20, QStringLiteral("Forrige år"));
    PrintLinesDown(1);
    PrintSetFontStyle(0);
    printAccountsG_rowsOnPage = 0;
}

bool PrintChartRow()
{
    Dataset *table = accountTable();
    ++printAccountsG_rowsOnPage;
    PrintTextAt(1, FieldText(printAccountsFieldOf(table, "account")));
    PrintTextAt(15,
                PrintFitText(FieldText(printAccountsFieldOf(table, "accountname")),
                             PrintWidthMM() - 80 - 30 - 16));
    PrintTextAtRightMargin(80, PrintAmount(FieldNumber(printAccountsFieldOf(table, "sum"))));
    PrintTextAtRightMargin(50, PrintAmount(FieldNumber(printAccountsFieldOf(table, "budget"))));
    PrintTextAtRightMargin(20,
                           PrintAmount(FieldNumber(printAccountsFieldOf(table, "lastyearsum"))));
    PrintLinesDown(1);
    // Adds a 0.75-line gap after rows 5, 10, 15 and so on, counted from each head.
    if (printAccountsG_rowsOnPage % 5 == 0)
        PrintLinesDown(0.75);
    return !PrintNoRoomFor(2);
}

void PrintChartOfAccounts()
{
    Dataset *table = accountTable();
    if (!OpenForPrint(table))
        return;
    WaitCursor wait;
    PrintPageHeader(QStringLiteral("Kontoplan"), true);
    PrintAutoLineFeed = true;
    PrintSetFont(QStringLiteral("Courier"), PrintGetFontSize());
    PrintChartHead();
    ListPrintRows rows(table);
    table->first();
    bool full = false;
    for (; !table->eof(); table->next()) {
        // Accounts with zero sum, budget and last year's sum are skipped and do not count toward
        // the fifth-row spacer.
        if (FieldNumber(printAccountsFieldOf(table, "sum")) == 0 &&
            FieldNumber(printAccountsFieldOf(table, "budget")) == 0 &&
            FieldNumber(printAccountsFieldOf(table, "lastyearsum")) == 0)
            continue;
        // The break waits until another row is due, so a list that fills its last page exactly
        // ends without an extra page holding only the head.
        if (full) {
            PrintNewPage();
            PrintChartHead();
        }
        full = !PrintChartRow();
    }
}

// ---------------------------------------------------------------- entries list

void PrintEntriesHead()
{
    PrintSetFontStyle(PrintBold | PrintUnderline);
    printEntryColumnHeads();
    PrintTextRight(145, QStringLiteral("Kode"));
    PrintTextRight(170, QStringLiteral("MVA"));
    PrintTextRight(190, QStringLiteral("Inkl. MVA"));
    PrintTextAt(195, QStringLiteral("Tekst"));
    PrintLinesDown(1);
    PrintSetFontStyle(0);
    printAccountsG_rowsOnPage = 0;
}

bool PrintEntriesRow()
{
    Dataset *table = entriesTable();
    ++printAccountsG_rowsOnPage;
    const double sum = FieldNumber(printAccountsFieldOf(table, "sum"));
    const double vat = FieldNumber(printAccountsFieldOf(table, "vatsum"));
    printEntryColumns(table);
    PrintTextRight(130, PrintAmount(sum));
    PrintTextRight(145, FieldText(printAccountsFieldOf(table, "vatcode")));
    PrintTextRight(170, PrintAmount(vat));
    PrintTextRight(190, PrintAmount(sum + vat));
    PrintTextAt(195,
                PrintFitText(FieldText(printAccountsFieldOf(table, "entrytext")),
                             PrintWidthMM() - 196));
    PrintLinesDown(1);
    if (printAccountsG_rowsOnPage % 5 == 0)
        PrintLinesDown(0.75);
    return !PrintNoRoomFor(2);
}

void PrintEntriesList()
{
    Dataset *table = entriesTable();
    if (!OpenForPrint(table))
        return;
    // Asked once per print; printEntryColumns reads the flag on every row.
    g_companyNames = PrintMayRead(QStringLiteral("company"));
    WaitCursor wait;
    PrintPageHeader(QStringLiteral("Posteringsliste"), true);
    PrintAutoLineFeed = true;
    PrintEntriesHead();
    ListPrintRows rows(table);
    table->first();
    // At each break, the pages are estimated (at the first break only), then the page header and
    // column heads are printed again.
    PrintListRows(table, PrintEntriesRow, [table] {
        estimatePagesAtFirstBreak(table);
        PrintNewPage();
        PrintPageHeader(QStringLiteral("Posteringsliste"), true);
        PrintEntriesHead();
    });
}

// ---------------------------------------------------------------- balance list

BalanceExtremes BalanceRange()
{
    BalanceExtremes range;
    Dataset *table = entriesTable();
    double balance = 0;
    bool first = true;
    // Walks the whole table in its current order and leaves the cursor at the end, so the driver
    // must call first() again afterwards.
    for (table->first(); !table->eof(); table->next()) {
        balance += amountOfEntry(table);
        // Both ends start from the first balance: fixed start values would stand as the
        // lowest or highest when every balance lies above or below them.
        if (first || balance < range.lowest)
            range.lowest = balance;
        if (first || balance > range.highest)
            range.highest = balance;
        first = false;
    }
    // With no entries the loop never runs, and both ends keep their default of 0.
    return range;
}

void PrintBalanceHead()
{
    printPeriodLine(QStringLiteral("Posteringer for perioden "), QStringLiteral(" til "),
                    QStringLiteral(", utskrift "));
    // The range is the same on every page, because it is computed once over all entries before the
    // first head.
    const BalanceExtremes &r = g_balance.range;
    PrintLine(QStringLiteral("Saldo fra ") + PrintAmount(r.lowest) + QStringLiteral(" til ") +
              PrintAmount(r.highest) + QStringLiteral(", variasjon ") +
              PrintAmount(r.highest - r.lowest));
    PrintLinesDown(2);
    PrintSetFontStyle(PrintBold | PrintUnderline);
    printEntryColumnHeads();
    PrintTextRight(155, QStringLiteral("Saldo"));
    PrintTextRight(175, QStringLiteral("1% rente"));
    PrintLinesDown(1);
    PrintSetFontStyle(0);
    printAccountsG_rowsOnPage = 0;
}

bool PrintBalanceRow()
{
    Dataset *table = entriesTable();
    ++printAccountsG_rowsOnPage;
    const double amount = amountOfEntry(table);
    // Interest is reckoned on the balance as it stood before this entry.
    const double previousBalance = g_balance.balance;
    g_balance.balance += amount;
    // A row whose entrydate field is not valid gets a null date.
    const QDate date = printAccountsFieldOf(table, "entrydate").isValid()
            ? printAccountsFieldOf(table, "entrydate").asDate()
            : QDate();
    const bool hasPrevious = g_balance.previousDate.isValid();
    double dailyInterest = 0;
    if (hasPrevious) {
        // One day's interest at 1% a year on the previous balance: 36500 gives 1 a day, and 10
        // days since the previous entry's date add 10 to the total.
        dailyInterest = previousBalance * 0.01 / 365;
        // A row without a date adds no interest, though its daily figure still prints.
        if (date.isValid())
            g_balance.interestSum += dailyInterest * g_balance.previousDate.daysTo(date);
    }
    printEntryColumns(table);
    PrintTextRight(130, PrintAmount(amount));
    PrintTextRight(155, PrintAmount(g_balance.balance));
    if (hasPrevious)
        PrintTextRight(175, PrintAmount(dailyInterest));
    PrintLinesDown(1);
    // Set even to a null date, so the row after an undated one has no previous date and prints no
    // interest.
    g_balance.previousDate = date;
    return !PrintNoRoomFor(2);
}

void PrintBalanceList()
{
    Dataset *table = entriesTable();
    if (!OpenForPrint(table))
        return;
    g_companyNames = PrintMayRead(QStringLiteral("company"));
    WaitCursor wait;
    const QString title = QStringLiteral("Saldoliste konto ") + QString::number(BalanceAccount);
    PrintPageHeader(title, true);
    PrintAutoLineFeed = true;
    ListPrintRows rows(table);
    // Reset first and then the range, since PrintBalanceHead prints the range and the rows build
    // the balance up from 0.
    g_balance = BalanceState();
    g_balance.range = BalanceRange();
    PrintBalanceHead();
    // BalanceRange left the cursor at the end.
    table->first();
    PrintListRows(table, PrintBalanceRow, [table, &title] {
        estimatePagesAtFirstBreak(table);
        PrintNewPage();
        PrintPageHeader(title, true);
        PrintBalanceHead();
    });
    // The interest total goes under the interest column after the last row.
    PrintTextRight(175, PrintAmount(g_balance.interestSum));
}

// The tables the prints of this file are made of (what else they read, they read as the
// user may).
static const PrintLayoutTables printAccountsTables[] = {
        {PrintAccountsReport, {"accounts"}},
        {PrintChartOfAccounts, {"accounts"}},
        {PrintEntriesList, {"entries"}},
        {PrintBalanceList, {"entries"}},
};
