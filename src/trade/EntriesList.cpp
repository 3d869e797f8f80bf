/*
 * Builds the entries list's search filter from the typed text, always limited to the period by
 * EntryDateFilter, and reads the whole account number the balance list asks for.
 */
#include "trade/EntriesList.h"

#include "core/BasicRoutines.h"
#include "platform/Prompt.h"
#include "platform/SqlText.h"

QString EntriesSearchFilter(const QString &typed)
{
    const QString pattern = SqlText::likePattern(typed);
    QString filter;
    // One LIKE pattern is tried on each of the four text columns, and the terms are joined with
    // OR.
    for (const char *column : {"object_text", "department", "invoiceno", "entrytext"}) {
        if (!filter.isEmpty())
            filter += QStringLiteral(" OR ");
        filter += QString::fromLatin1(column) + QStringLiteral(" like ") + pattern;
    }
    const QString trimmed = typed.trimmed();
    bool whole = false;
    // A typed "12" also finds entries to or from account 12. "12,5" is not a whole number, so it
    // adds no account terms.
    const int account = trimmed.toInt(&whole);
    if (whole) {
        const QString a = QString::number(account);
        filter += QStringLiteral(" OR to_account=") + a + QStringLiteral(" OR from_account=") + a;
    }
    double sum = 0;
    if (TryParseNumber(trimmed, &sum))
        filter += QStringLiteral(" OR `sum`=") + QString::number(sum, 'f', 2);
    // All the OR terms are bracketed so that the period filter applies to every one of them.
    return QLatin1Char('(') + filter + QStringLiteral(") AND (") + EntryDateFilter +
            QLatin1Char(')');
}

bool BalanceListAccount(const QString &typed, int *account)
{
    bool whole = false;
    const int a = typed.trimmed().toInt(&whole);
    if (!whole) {
        Prompt::refuse(QStringLiteral("Kontonummer må være et heltall."));
        return false;
    }
    *account = a;
    return true;
}
