/*
 * Builds the SQL filters and the search of the certificate list, and the fixed lists its windows
 * offer. CertificateFilterNames lists its entries in CertificateFilterItem order, so a selected
 * position can go straight to CertificateFilterWhere. Days are written as quoted yyyy-MM-dd
 * literals, so they compare as dates on the server.
 */
#include "documents/CertificateList.h"

#include "platform/SqlText.h"

namespace {

QString dateLiteral(const QDate &day)
{
    // The day goes through SqlText::quote instead of being spliced in bare, so the literal is
    // quoted the same way as all other text.
    return SqlText::quote(day.toString(QStringLiteral("yyyy-MM-dd")));
}

// NULL fails every comparison; zero dates ('0000-00-00') lie before this.
const char HasExpiry[] = "date_expire>='0001-01-01' AND ";

} // namespace

QStringList CertificateFilterNames()
{
    return {QStringLiteral("Alle"),     QStringLiteral("Filter"), QStringLiteral("Gyldige"),
            QStringLiteral("Kritiske"), QStringLiteral("Mine"),   QStringLiteral("Byggkort")};
}

QStringList CertificateTypes()
{
    return {QStringLiteral("Adgangskort"),
            QStringLiteral("Bankgaranti"),
            QStringLiteral("Byggkort"),
            QStringLiteral("Dykkersertifikat"),
            QStringLiteral("Fagbrev"),
            QStringLiteral("Garanti"),
            QStringLiteral("Godkjenning"),
            QStringLiteral("HMS-kurs"),
            QStringLiteral("Kompetansebevis"),
            QStringLiteral("Kurs"),
            QStringLiteral("Leigeavtale"),
            QStringLiteral("Lisens"),
            QStringLiteral("Patent"),
            QStringLiteral("Sertifikat for kjøretøy"),
            QStringLiteral("Spresiellt sertifikat"),
            QStringLiteral("Sveisesertifikat"),
            QStringLiteral("Varmtarbeidssertifikat")};
}

QString CertificateFilterWhere(int item, const QDate &today, int userId)
{
    switch (item) {
    case CertificateFilterValid:
        // Strictly after today: a certificate that expires today is no longer in "Gyldige".
        return QLatin1String(HasExpiry) + QStringLiteral("date_expire>") + dateLiteral(today);
    case CertificateFilterCritical:
        // Certificates that have already expired are critical too. One expiring 29 days from today
        // is included; one expiring in 30 days is not.
        return QLatin1String(HasExpiry) + QStringLiteral("date_expire<") +
                dateLiteral(today.addDays(30));
    case CertificateFilterMine:
        return QStringLiteral("certowner=") + QString::number(userId);
    case CertificateFilterBuildingCard:
        return QStringLiteral("certtype='Byggkort'");
    default:
        // CertificateFilterAll and CertificateFilterText land here and get no filter.
        return QString();
    }
}

QString CertificateSearchWhere(const QString &text)
{
    if (text.isEmpty())
        return QString();
    const QString pattern = SqlText::likePattern(text);
    // The three LIKE tests form a bare OR chain with no parentheses, and all of them use the same
    // pattern.
    return QStringLiteral("certtype like ") + pattern + QStringLiteral(" OR certkey like ") +
            pattern + QStringLiteral(" OR certclass like ") + pattern;
}
