/*
 * Sums account balances from the entries inside the accounting period, writes them into
 * accounts.sum, copies sums to lastyearsum, and builds filters, choice SQL and print setups for
 * account lists. AccountBalances is the read step; recalc wraps it with the read-right check, wait
 * cursor, period filter restore, write-right check, storeBalances in one transaction and a refresh
 * of the account table. Failures go through DataUnitWrites::report. The print preparers only set
 * PrintTitle and PrintLayoutProc, plus BalanceAccount and the entries filter for the balance list.
 */
#include "trade/AccountList.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DataUnitWrites.h"
#include "core/PostingAccounts.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"
#include "platform/TransactionScope.h"
#include "printing/PrintAccounts.h"
#include "printing/PrintEngine.h"

#include <QDate>
#include <QSqlError>

namespace {

QDate periodDate(const QString &text)
{
    // Period texts use yyyy.MM.dd; any other form yields an invalid QDate, which is still bound.
    return QDate::fromString(text, QStringLiteral("yyyy.MM.dd"));
}

// The period filter stays on the entries the windows show after a recomputation.
void keepPeriodFilter(TDatabaseModule &m)
{
    // The view change is announced only when the filter actually differs.
    if (m.EntriesTable->filterSql() != EntryDateFilter) {
        AnnounceViewChange(m.EntriesTable);
        m.EntriesTable->setFilterSql(EntryDateFilter);
    }
}

// One message shared by read and write failures.
const QString failedText = QStringLiteral("Kunne ikke regne ut saldoene.");

// Stores the balances in the rows of their account numbers: a few statements of many rows
// each, in one transaction.
Result storeBalances(TDatabaseModule &m, const QMap<int, double> &balances)
{
    TransactionScope transaction(m.MyConnection);
    if (!transaction.isActive())
        return Result::failure(failedText, transaction.startError());
    // Example: 1200 accounts give three UPDATEs of 500, 500 and 200 rows, all inside the one
    // transaction.
    constexpr int Chunk = 500;
    QList<int> accounts = balances.keys();
    for (int start = 0; start < accounts.size(); start += Chunk) {
        const QList<int> part = accounts.mid(start, Chunk);
        QString cases;
        QString in;
        QVariantList values;
        QVariantList inValues;
        for (int account : part) {
            // Each account adds a WHEN ? THEN ? pair and one ? to the IN list; the CASE pairs are
            // bound first and then the IN list, matching placeholder order.
            cases += QStringLiteral(" WHEN ? THEN ?");
            in += in.isEmpty() ? QStringLiteral("?") : QStringLiteral(",?");
            values << account << balances.value(account);
            inValues << account;
        }
        SqlQuery q(m.MyConnection);
        q.prepare(QStringLiteral("UPDATE accounts SET `sum`=CASE account") + cases +
                  QStringLiteral(" END WHERE account IN (") + in + QLatin1Char(')'));
        for (const QVariant &v : std::as_const(values))
            q.addBindValue(v);
        for (const QVariant &v : std::as_const(inValues))
            q.addBindValue(v);
        // A failing chunk rolls back the whole transaction, so earlier chunks are not kept either.
        if (!q.exec()) {
            transaction.rollback();
            return Result::failure(failedText, q.lastError().text());
        }
    }
    // The commit's own Result is returned, so a failed commit reaches the caller.
    return transaction.commit();
}

} // namespace

QMap<int, double> AccountBalances(TDatabaseModule &m, int account, Result *result)
{
    // Each entry counts once into its to-account and once, negated, out of its from-account;
    // an entry naming one account on both sides so cancels itself.
    const bool one = account >= 0;
    const QString within = QStringLiteral(" WHERE entrydate>=? AND entrydate<=?");
    // LEFT JOIN with IFNULL gives 0 to accounts with no entries; vatsum is added only for bank
    // accounts and account 1500. Example: an entry of 1000 from 3000 to 1920 adds 1000 to 1920 and
    // -1000 to 3000.
    QString sql = QStringLiteral("SELECT a.account, IFNULL(t.s,0) + IF(a.bankaccount=1 OR "
                                 "a.account=1500, IFNULL(t.v,0), 0) FROM accounts a LEFT JOIN "
                                 "(SELECT acc, SUM(s) AS s, SUM(v) AS v FROM ("
                                 "SELECT to_account AS acc, `sum` AS s, vatsum AS v FROM entries") +
            within + (one ? QStringLiteral(" AND to_account=?") : QString()) +
            QStringLiteral(" UNION ALL SELECT from_account, -`sum`, -vatsum FROM entries") +
            within + (one ? QStringLiteral(" AND from_account=?") : QString()) +
            QStringLiteral(") x GROUP BY acc) t ON t.acc=a.account");
    if (one)
        sql += QStringLiteral(" WHERE a.account=?");
    SqlQuery q(m.MyConnection);
    q.setForwardOnly(true);
    q.prepare(sql);
    const QDate from = periodDate(PeriodFrom);
    const QDate to = periodDate(PeriodTo);
    // Bind order follows the SQL: from, to and the account for the to-side select, the same three
    // for the from-side select, then the outer WHERE's account.
    for (int side = 0; side < 2; ++side) {
        q.addBindValue(from);
        q.addBindValue(to);
        if (one)
            q.addBindValue(account);
    }
    if (one)
        q.addBindValue(account);
    QMap<int, double> balances;
    // On failure an empty map is returned, with the failure stored only when the caller passed a
    // result.
    if (!q.exec()) {
        if (result)
            *result = Result::failure(failedText, q.lastError().text());
        return balances;
    }
    while (q.next())
        balances.insert(q.value(0).toInt(), q.value(1).toDouble());
    if (result)
        *result = Result::success();
    return balances;
}

namespace {

Result recalc(TDatabaseModule &m, int account)
{
    // The balances are summed from the entries: without the read right on them the refusal
    // has been shown and nothing is summed.
    if (!m.MayReadTable(QStringLiteral("entries")))
        return Result::failure(QString());
    Result r;
    WaitCursor wait(CursorShape::SqlWait);
    const QMap<int, double> balances = AccountBalances(m, account, &r);
    // The period filter is restored even when summing failed.
    keepPeriodFilter(m);
    if (!r)
        return DataUnitWrites::report(m.MyConnection, r);
    // Without the write right the balances are worked out, but not stored.
    if (balances.isEmpty() || !HasWriteRight(QStringLiteral("accounts")))
        return Result::success();
    r = storeBalances(m, balances);
    if (!r)
        return DataUnitWrites::report(m.MyConnection, r);
    // Only an open account table is refreshed.
    if (m.AccountTable->isActive())
        m.AccountTable->refresh();
    return r;
}

} // namespace

Result RecalcAccountSum(TDatabaseModule &m, int account)
{
    return recalc(m, account);
}

Result RecalcAllAccountSums(TDatabaseModule &m)
{
    return recalc(m, -1);
}

Result TransferSumsToLastYear(TDatabaseModule &m)
{
    Dataset *table = m.AccountTable;
    // An inactive or empty table is a success with nothing written.
    if (!table->isActive() || table->isEmpty())
        return Result::success();
    // If the table cannot return to browse mode, this fails with an empty message.
    if (!table->checkBrowseMode())
        return Result::failure(QString());
    if (table->isReadOnly())
        return DataUnitWrites::report(
                m.MyConnection,
                Result::refusal(QStringLiteral("Du har ikke skriverett til kontoplanen.")));
    // The rows the list shows, by id, in one statement.
    QString ids;
    // Only the rows the dataset holds under its current filter get lastyearsum; the ids are
    // numbers written straight into the SQL.
    const int rows = table->recordCount();
    for (int row = 0; row < rows; ++row) {
        if (!ids.isEmpty())
            ids += QLatin1Char(',');
        ids += QString::number(table->idAt(row));
    }
    WaitCursor wait(CursorShape::SqlWait);
    Result r;
    {
        TransactionScope transaction(m.MyConnection);
        SqlQuery q(m.MyConnection);
        if (!transaction.isActive()) {
            r = Result::failure(QStringLiteral("Kunne ikke overføre summene."),
                                transaction.startError());
        } else if (!q.exec(QStringLiteral("UPDATE accounts SET lastyearsum=`sum` WHERE id IN (") +
                           ids + QLatin1Char(')'))) {
            transaction.rollback();
            r = Result::failure(QStringLiteral("Kunne ikke overføre summene."),
                                q.lastError().text());
        } else {
            r = transaction.commit();
        }
    }
    if (!r)
        return DataUnitWrites::report(m.MyConnection, r);
    // Refreshed after commit so the list shows the copied sums.
    table->refresh();
    return r;
}

QString AccountSearchFilter(const QString &typed)
{
    // The same pattern is matched against name and object text; a whole number such as " 1920 "
    // trims to 1920 and also matches the account number exactly.
    const QString pattern = SqlText::likePattern(typed);
    QString filter = QStringLiteral("accountname like ") + pattern +
            QStringLiteral(" OR object_text like ") + pattern;
    bool whole = false;
    const int account = typed.trimmed().toInt(&whole);
    if (whole)
        filter += QStringLiteral(" OR account=") + QString::number(account);
    return filter;
}

QString AccountChoicesSql()
{
    // Rows of id, account number and name, ordered by account number.
    return QStringLiteral(
            "SELECT `id`, `account`, `accountname` FROM `accounts` ORDER BY `account`");
}

QString AccountEntriesFilter(int account)
{
    const QString a = QString::number(account);
    // Example: account 1920 gives "(to_account=1920 OR from_account=1920) AND (" + EntryDateFilter
    // + ")".
    return QStringLiteral("(to_account=") + a + QStringLiteral(" OR from_account=") + a +
            QStringLiteral(") AND (") + EntryDateFilter + QLatin1Char(')');
}

bool PrepareBalanceList(TDatabaseModule &m, int account)
{
    // The account's entries are chosen by a new filter, which reads them.
    if (!m.MayReadTable(QStringLiteral("entries")))
        return false;
    Dataset *entries = m.EntriesTable;
    // The print reads the account's entries: an entry card open behind keeps its own row.
    AnnounceViewChange(entries);
    // Controls are disabled while order and filter change and enabled again before the table is
    // opened.
    entries->disableControls();
    entries->setOrderFields(QStringLiteral("entrydate"));
    entries->setFilterSql(AccountEntriesFilter(account));
    entries->enableControls();
    if (!entries->isActive())
        m.TableOpen(entries, false, false);
    BalanceAccount = account;
    PrintTitle = QStringLiteral("Saldoliste");
    PrintLayoutProc = PrintBalanceList;
    return true;
}

void PrepareChartOfAccounts()
{
    PrintTitle = QStringLiteral("Kontoplan");
    PrintLayoutProc = PrintChartOfAccounts;
}

void PrepareAccountsReport()
{
    PrintTitle = QStringLiteral("Resultatregnskap");
    PrintLayoutProc = PrintAccountsReport;
}

const QList<AccountSetting> &AccountSettings()
{
    // Built once on the first call: every posting-account setting marked as an account, then five
    // rate settings marked as not.
    static const QList<AccountSetting> settings = [] {
        QList<AccountSetting> all;
        for (const PostingAccountSetting &s : PostingAccountSettings())
            all.append({s.key, s.label, true});
        all.append({{"Satser_MVA", "Merverdi avgift 1 %", false},
                    {"Satser_MVA12", "Merverdi avgift 2 %", false},
                    {"Satser_MVA3", "Merverdi avgift 3 %", false},
                    {"Satser_MVA4", "Merverdi avgift 4 %", false},
                    {"Satser_ARBAVG", "Arbeidgiveravgift %", false}});
        return all;
    }();
    return settings;
}

QString AccountSettingText(const AccountSetting &setting)
{
    const QString key = QString::fromUtf8(setting.key);
    // A missing key of an account setting reads as "0"; rate settings are read as they stand.
    if (setting.account && !RegKeyExists(key))
        return QStringLiteral("0");
    return RegReadString(key);
}
