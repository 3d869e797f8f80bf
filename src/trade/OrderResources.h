#pragma once

// What the order card finds outside its lines: the calendar rows booked on the order (the
// resources panel), the FDV documents of the products on a document, and the certificates of
// the delivered items, found by their tags in the document archive.

#include "platform/Result.h"

#include <QString>

#include <functional>

class TDatabaseModule;

// The resources panel's calendar filter for the order by the settings "ORP_ShowCal"
// (calendar entries) and "ORP_ShowCalReg" (time registrations); neither: an empty list.
QString ResourcesCalendarFilter(int orderId, bool showCalendar, bool showRegistrations);

// The document whose FDV documents are wanted: the open order, else project, else offer, else
// purchase order. Empty where when none is open.
struct FdvSource
{
    QString where; // "orderid=<id>", ...
    QString caption; // "FDV til ordre: <number>", ...
};
FdvSource FdvSourceOfOpenDocument(TDatabaseModule &m);
// The document list's filter: product data sheets and maintenance documents of the products
// on the lines that carry a document reference, and the referenced documents of those
// types. Empty when no line's product carries one.
QString FdvDocumentFilter(TDatabaseModule &m, const QString &where);
inline const QString NoFdvDocuments = QStringLiteral("Ingen FDV-dokumenter er knyttet til varene.");

// The certificates of a line: documents whose department carries both "[MAN=<producer's
// number>]" and "[SER=<serial>]", each matched as written.
QString CertificateFilter(const QString &fromPos, const QString &serial);
// The document archive's list (ShowDocumentList) on a filter with a caption; unset until the
// archive's windows exist (the commands then show the shared "not available yet" message).
extern std::function<void(const QString &filter, const QString &caption)> ShowDocumentListHook;

// "Sjekk sertifikat i varelinjer": every line of ItemsQuery coloured by its certificate state
// (0 neither number, 2 one of them, 1 certificate found, 3 none found), in one transaction.
// Only certificates the user may read count; without the read right on documents it is
// refused (shown) and nothing changes.
Result CheckLineCertificates(TDatabaseModule &m);
