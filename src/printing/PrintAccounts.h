#pragma once

#include <QString>

// The accounting prints: the accounts report, the chart of accounts, the list of entries and
// the balance list of one account. Layout routines for PrintLayoutProc; the chart-of-accounts
// window and the entries list install them.

// The account whose balance list is printed; set by the installing window together with the
// entries table's filter to that account and period, ordered by "entrydate".
extern int BalanceAccount;

void PrintAccountsReport();
void PrintChartOfAccounts();
void PrintEntriesList();
void PrintBalanceList();

// Parts of the layouts above.
void PrintAccountsHead();
bool PrintAccountsRow(); // false when fewer than 2 lines are left
void PrintAccountsGroupSum(const QString &name);
void PrintChartHead();
bool PrintChartRow();
void PrintEntriesHead();
bool PrintEntriesRow();
// The lowest and highest running balance of the account over the entries table, both 0 when
// it has no entries.
struct BalanceExtremes
{
    double lowest = 0;
    double highest = 0;
};
BalanceExtremes BalanceRange();
void PrintBalanceHead();
bool PrintBalanceRow();
