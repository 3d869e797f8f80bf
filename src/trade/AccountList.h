#pragma once

// The chart of accounts without its windows: the balances of the chosen period worked out
// from the accounting entries, the list's search, the move of the balances to last year's
// column, the posting settings and the installing of the account reports.

#include "platform/Result.h"

#include <QList>
#include <QMap>
#include <QString>

class TDatabaseModule;

// The balance of every account (or of the one account given) over the entries of the period
// PeriodFrom..PeriodTo, by account number: entries into the account add, entries out of it
// subtract, an entry naming it on both sides leaves it as it is. Bank accounts and account
// 1500 count the entries with their VAT (`sum` + `vatsum`), the others `sum` only. Accounts
// without entries have 0. One aggregate statement; empty on a failure (the Result says why).
QMap<int, double> AccountBalances(TDatabaseModule &m, int account = -1, Result *result = nullptr);

// Work the balance of one account out again and, with the write right on the accounts, store
// it in every row of that number. An unknown account changes nothing. EntriesTable ends with
// the period's filter.
Result RecalcAccountSum(TDatabaseModule &m, int account);
// The same for every account, stored in one transaction; AccountTable is read again.
Result RecalcAllAccountSums(TDatabaseModule &m);

// "Overfør summer til forrige år": every account the list shows gets its balance as last
// year's balance, in one transaction; AccountTable is read again.
Result TransferSumsToLastYear(TDatabaseModule &m);

// The search of the account list: the typed text anywhere in the name or the note, as typed;
// a whole number also finds the account of that number.
QString AccountSearchFilter(const QString &typed);
// The entries of one account in the period.
QString AccountEntriesFilter(int account);
// The chart a card's account look-ups list: number and name of every account, by number.
QString AccountChoicesSql();

// Sets EntriesTable to the entries of the account in the period, ordered by date, and
// installs the balance list with the title "Saldoliste". Print or preview it after. False
// (the refusal shown, nothing read or installed) without the read right on the entries.
bool PrepareBalanceList(TDatabaseModule &m, int account);
// The chart of accounts ("Kontoplan") and the accounts report ("Resultatregnskap") installed.
void PrepareChartOfAccounts();
void PrepareAccountsReport();

// The posting settings of the set-up window, in its order: settings key and field label.
struct AccountSetting
{
    const char *key;
    const char *label;
    bool account; // under " Standard kontoer: ", else under " Avgifter: "
};
const QList<AccountSetting> &AccountSettings();
// A setting's text as the window shows it: the stored text, "0" for an account never stored.
// (Where an entry is proposed, RegReadInt reads a text that is no whole number as 0, no
// account.)
QString AccountSettingText(const AccountSetting &setting);
