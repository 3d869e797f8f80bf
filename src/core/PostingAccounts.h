#pragma once

// The standard accounts of the postings the program makes itself (an invoice booked, a
// payment registered), kept in the settings and set in "Kontoinnstillinger" of the chart of
// accounts.

#include <QList>
#include <QString>
#include <QStringList>

struct PostingAccountSetting
{
    const char *key;
    const char *label; // the field's label in "Kontoinnstillinger"
};
// In the order of the settings window.
const QList<PostingAccountSetting> &PostingAccountSettings();

// An invoice's booking refused while a setting it takes an account from names none (a credit
// note's takes the same two, swapped): the message, or empty when both name one.
QString InvoiceBookingRefusal();

// The account a setting of the current section names: a whole number above 0, else 0 (the
// setting missing, empty, 0 or no whole number).
int PostingAccount(const QString &key);

// The settings among keys that name no account, and where they are set ("«Faktura ut:» har
// ingen konto. Velg den under ..."); empty when every one names an account.
QString MissingPostingAccountsText(const QStringList &keys);
