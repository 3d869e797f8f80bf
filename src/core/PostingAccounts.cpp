/*
 * Lists the settings that name the standard posting accounts, together with their window labels.
 * It reads the account a setting names and builds the message for settings that name none. The
 * invoice refusal is that message for the invoice and receivables settings, with a prefix.
 */
#include "core/PostingAccounts.h"

#include "core/SettingsStore.h"

const QList<PostingAccountSetting> &PostingAccountSettings()
{
    static const QList<PostingAccountSetting> settings = {
            {"PosteringKontoFaktura", "Faktura ut:"},
            {"PosteringKontoFordring", "Kundefordringer:"},
            {"PosteringKontoBank", "Bankkonto:"},
            {"PosteringKontoMVA", "Oppgjørskonto MVA:"},
            {"PosteringKontoInnkjøp", "Leverandørgjeld:"},
            {"PosteringKontoKasse", "Kassekonto:"},
    };
    return settings;
}

QString InvoiceBookingRefusal()
{
    // Only these two settings are checked. If either is missing, the message starts with
    // "Fakturaen er ikke bokført: ".
    const QString missing = MissingPostingAccountsText(
            {QStringLiteral("PosteringKontoFaktura"), QStringLiteral("PosteringKontoFordring")});
    return missing.isEmpty() ? QString() : QStringLiteral("Fakturaen er ikke bokført: ") + missing;
}

int PostingAccount(const QString &key)
{
    // A negative value counts as no account, just like 0.
    return qMax(0, RegReadInt(key));
}

QString MissingPostingAccountsText(const QStringList &keys)
{
    QStringList missing;
    for (const QString &key : keys) {
        if (PostingAccount(key) > 0)
            continue;
        // A key that is not in the list keeps its own name as its label.
        QString label = key;
        for (const PostingAccountSetting &s : PostingAccountSettings()) {
            // The keys are held as UTF-8 bytes, so the "ø" in "PosteringKontoInnkjøp" only
            // compares equal after fromUtf8.
            if (key == QString::fromUtf8(s.key))
                label = QString::fromUtf8(s.label);
        }
        missing << QStringLiteral("«") + label + QStringLiteral("»");
    }
    if (missing.isEmpty())
        return QString();
    if (missing.size() == 1)
        return missing.first() +
                QStringLiteral(" har ingen konto. Velg den under «Standard kontoer» i "
                               "«Kontoinnstillinger» («Regnskap» → «Oppsett»).");
    // Two or more names are joined with commas and "og" before the last: three missing give "«A»,
    // «B» og «C» har ingen konto. Velg dem ...". A single one gets "den" instead of "dem".
    const QString last = missing.takeLast();
    return missing.join(QStringLiteral(", ")) + QStringLiteral(" og ") + last +
            QStringLiteral(" har ingen konto. Velg dem under «Standard kontoer» i "
                           "«Kontoinnstillinger» («Regnskap» → «Oppsett»).");
}
