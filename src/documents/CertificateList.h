#pragma once

// The certificate register's list filters and search.

#include <QDate>
#include <QString>
#include <QStringList>

enum CertificateFilterItem {
    CertificateFilterAll = 0,
    CertificateFilterText = 1,
    CertificateFilterValid = 2,
    CertificateFilterCritical = 3,
    CertificateFilterMine = 4,
    CertificateFilterBuildingCard = 5
};
QStringList CertificateFilterNames();
// The types the card offers, sorted; other texts may be typed.
QStringList CertificateTypes();
// The filter of a fixed item on the given day (not for CertificateFilterText). Expiry dates
// compare as dates; a certificate without an expiry date (NULL or zero) is neither valid nor
// critical. "Kritiske": before the day 30 days on; "Gyldige": after today.
QString CertificateFilterWhere(int item, const QDate &today, int userId);
// Type, number or class containing the typed text literally; null for an empty text.
QString CertificateSearchWhere(const QString &text);
