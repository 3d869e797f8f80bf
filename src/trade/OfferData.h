#pragma once

// The work of the offer card and the offer list (trade/ui/OfferData.h, OfferList.h) that needs
// no window: the status change with its conversion, the purchase order made from an offer,
// the new offer of "Ny", the list's filters and totals, and the print window's standard text.

#include "core/ProgramLog.h"
#include "platform/Result.h"

#include <QString>
#include <QStringList>

class TDatabaseModule;

// The code of the card's side panel: "M@PL-151", "+" in front when the offer has a note and
// "-124" ("Lag innkjøp") after it for a user with write right on "po".
QString OfferSidePanelCode(bool hasNote, bool poRight);

// A status chosen on the card, while OfferTable still holds the old one. "Tilsagn" asks
// "Opprette ordre?" (default Nei): a "Ja" stores the offer as "Tilsagn" and makes an order of
// it (the order card shows it); when that fails the old status is stored again and the
// routine's message has been shown. A "Nei", and any other status, only changes the field (in
// edit). converted tells whether an order was made.
Result ChangeOfferStatus(TDatabaseModule &m, const QString &status, bool *converted = nullptr);
// "Lag innkjøp": a purchase order of the current offer; refused, before anything is written,
// without write right on "po".
Result MakePOFromOffer(TDatabaseModule &m);
// A new offer: a pending edit saved, OfferTable filtered to "Ikke utsendt", a row inserted
// (the data module numbers it), saved at once and put into edit.
Result InsertNewOffer(TDatabaseModule &m);

// The entries of the list's filter box, by position.
enum OfferListFilter : int {
    OfferFilterAll = 0,
    OfferFilterText = 1, // "Filter ..."
    OfferFilterNotSent = 2,
    OfferFilterSent = 3,
    OfferFilterAccepted = 4,
    OfferFilterRefused = 5,
    OfferFilterThisCustomer = 6,
    OfferFilterMineOpen = 7, // "Mine pågående"
    OfferFilterChooseCustomer = 8, // "Velg kunde ..."
};
const QStringList &OfferListFilterNames();
// The filter of a position that needs no chooser: empty for "Alle" (and for 1 and 8); the
// states compared exactly; thisCompanyId is the current offer's company (0 on an empty list),
// userId the logged-on user's.
QString OfferListFilterText(int position, int thisCompanyId, int userId);
// The typed text in the offer number or the subject, matched literally.
QString OfferTextFilter(const QString &typed);
// "companyid=<id>".
QString OfferCompanyFilter(int companyId);

// "Sum <n> tilbud:".
QString OfferTotalsCaption(int count);

// "OfferStandardText.txt" of the print window, in the "etc" folder, as a full path.
QString OfferStandardTextPath();
// The standard text file as read: a missing file reads as empty and is written as UTF-8; one
// that exists but could not be read is not written back (its text would be lost).
struct OfferStandardTextFile
{
    QString path;
    QString text; // lines joined by "\n"
    EditedTextEncoding encoding = EditedTextEncoding::Utf8;
    QString lineEnd = QStringLiteral("\r\n");
    bool readable = true;
};
// Reads the file; one that cannot be read gives a message naming it.
OfferStandardTextFile ReadOfferStandardText(const QString &path);
// Writes the text whole and atomically in the encoding the file was read in. False, with a
// message naming the file, when it cannot; nothing is written for an unreadable file.
bool WriteOfferStandardText(const OfferStandardTextFile &file, const QString &text);
