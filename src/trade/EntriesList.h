#pragma once

// The accounting entries without their windows: the search of the entries list and the
// account of its balance list.

#include <QString>

class TDatabaseModule;

// The search of the entries list within the period: the typed text anywhere in the note,
// department, invoice number or text, as typed; a whole number also finds the entries to or
// from that account, and a number (comma or point) those of that sum.
QString EntriesSearchFilter(const QString &typed);

// The account of "Saldoliste" from the typed answer: true with the whole number; false after
// the message "Kontonummer må være et heltall." for anything else.
bool BalanceListAccount(const QString &typed, int *account);
