/*
 * Carries out the offer card's and offer list's work on the data module's OfferTable, and reads
 * and writes the print window's standard-text file. A status change keeps the stored status so
 * that a failed order conversion can put it back through ShowStoredHead, and a new offer goes
 * through InsertNewHead under the "not sent" filter. The list's filters are built as SQL condition
 * text from filter-box positions, and the names list doubles as the exact status values. The
 * standard text is read into an OfferStandardTextFile that records its encoding, line end and
 * readability, and the write uses that record so the file keeps its form.
 */
#include "trade/OfferData.h"

#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/FileErrors.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlText.h"
#include "trade/OrderData.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// The status that can make an order; it is also the name at OfferFilterAccepted in the filter
// list.
const QString accepted = QStringLiteral("Tilsagn");

// True only for an open dataset with at least one row; a null pointer counts as having no row.
bool offerDataHasRow(Dataset *ds)
{
    return ds && ds->isActive() && !ds->isEmpty();
}

// Puts the offer into edit if needed and sets the field without posting; a refused edit is a
// silent failure.
Result setStatus(Dataset *offer, const QString &status)
{
    if (!offer->isEditing() && !offer->edit())
        return Result::failure(QString());
    offer->fieldByName(QStringLiteral("status")).setAsString(status);
    return Result::success();
}

} // namespace

// Example: a note and the po right give "+M@PL-151-124"; neither gives "M@PL-151".
QString OfferSidePanelCode(bool hasNote, bool poRight)
{
    QString code = QStringLiteral("M@PL-151");
    if (poRight)
        code += QStringLiteral("-124");
    if (hasNote)
        code.prepend(QLatin1Char('+'));
    return code;
}

Result ChangeOfferStatus(TDatabaseModule &m, const QString &status, bool *converted)
{
    if (converted)
        *converted = false;
    Dataset *offer = m.OfferTable;
    if (!offerDataHasRow(offer))
        return Result::success();
    // Read before setStatus changes the field, so this is the status as read, which ShowStoredHead
    // restores after a failed conversion.
    const QString old = offer->fieldByName(QStringLiteral("status")).oldValue().toString();
    // Asked only when "Ja" may make the order; refused once otherwise, the status as it was.
    if (status == accepted && !m.MayMakeFromOffer(TradeKind::Order))
        return Result::failure(QString());
    const bool convert =
            status == accepted && Prompt::askYesNo(QStringLiteral("Opprette ordre?"), false);
    const Result set = setStatus(offer, status);
    // A failed edit, a "Nei" or any other status ends here, with the field changed only in edit.
    if (!set || !convert)
        return set;
    // The conversion stores the status with the order it makes, or neither.
    const Result made = m.CreateOrderFromOffer(status);
    if (made) {
        if (converted)
            *converted = true;
        return made;
    }
    // Cancels the edit and reads the row again, so the card shows the old status.
    ShowStoredHead(offer, old);
    return made;
}

Result MakePOFromOffer(TDatabaseModule &m)
{
    // Checked first so that a refusal writes nothing; the message is both shown and carried in the
    // Result.
    if (!HasWriteRight(QStringLiteral("po"))) {
        const QString refused = QStringLiteral("Du har ikke skriverett til innkjøp.");
        Prompt::refuse(refused);
        return Result::refusal(refused);
    }
    return m.CreatePOFromOffer();
}

Result InsertNewOffer(TDatabaseModule &m)
{
    // Company 0 is passed because the not-sent filter does not use it.
    return InsertNewHead(m, m.OfferTable,
                         OfferListFilterText(OfferFilterNotSent, 0, CurrentUserId));
}

const QStringList &OfferListFilterNames()
{
    // Built once; positions match OfferListFilter, and positions 2 to 5 are also the status
    // strings compared.
    static const QStringList names = {
            QStringLiteral("Alle"),           QStringLiteral("Filter ..."),
            QStringLiteral("Ikke utsendt"),   QStringLiteral("Utsendt"),
            QStringLiteral("Tilsagn"),        QStringLiteral("Avslått"),
            QStringLiteral("Denne kunden"),   QStringLiteral("Mine pågående"),
            QStringLiteral("Velg kunde ..."),
    };
    return names;
}

QString OfferListFilterText(int position, int thisCompanyId, int userId)
{
    switch (position) {
    case OfferFilterNotSent:
    case OfferFilterSent:
    case OfferFilterAccepted:
    case OfferFilterRefused:
        // Example: position 3 gives ExactStatusCondition("Utsendt").
        return ExactStatusCondition(OfferListFilterNames().at(position));
    case OfferFilterThisCustomer:
        return OfferCompanyFilter(thisCompanyId);
    case OfferFilterMineOpen:
        // The user's id is a number, compared as one.
        return QStringLiteral("userid=") + QString::number(userId) + QStringLiteral(" AND (") +
                TradeKindOf(TradeKind::Offer).openFilter + QLatin1Char(')');
    // Positions 0, 1 and 8, and any unknown number, give no condition.
    default:
        return QString();
    }
}

QString OfferTextFilter(const QString &typed)
{
    // The same pattern goes into both LIKE clauses, so a match in either column selects the offer.
    const QString pattern = SqlText::likePattern(typed);
    return QStringLiteral("ordernumber LIKE ") + pattern + QStringLiteral(" OR subject LIKE ") +
            pattern;
}

QString OfferCompanyFilter(int companyId)
{
    return QStringLiteral("companyid=") + QString::number(companyId);
}

QString OfferTotalsCaption(int count)
{
    return QStringLiteral("Sum ") + QString::number(count) + QStringLiteral(" tilbud:");
}

QString OfferStandardTextPath()
{
    return QFileInfo(pluventopath(QStringLiteral("etc")) + QStringLiteral("OfferStandardText.txt"))
            .absoluteFilePath();
}

OfferStandardTextFile ReadOfferStandardText(const QString &path)
{
    OfferStandardTextFile file;
    file.path = path;
    QFile f(path);
    // A missing file keeps the defaults: empty text, UTF-8, "\r\n" and readable, so a later write
    // creates it.
    if (!f.exists())
        return file;
    if (!f.open(QIODevice::ReadOnly)) {
        // Marked unreadable so that WriteOfferStandardText never overwrites text it never read.
        file.readable = false;
        Prompt::error(QStringLiteral("Kan ikke lese filen ") + QDir::toNativeSeparators(path) +
                      QStringLiteral(" (") + FileErrorWords(f) + QLatin1Char(')'));
        return file;
    }
    const TextEncoding::Decoded decoded = DecodeEditedText(f.readAll(), &file.encoding);
    if (decoded.refused()) {
        file.readable = false;
        Prompt::refuse(decoded.refusal(QDir::toNativeSeparators(path)));
        return file;
    }
    QString text = decoded.text;
    // The line end stays "\r\n" unless the text has bare newlines and no CRLF; a file that mixes
    // both counts as CRLF.
    if (!text.contains(QLatin1String("\r\n")) && text.contains(QLatin1Char('\n')))
        file.lineEnd = QStringLiteral("\n");
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    file.text = text;
    return file;
}

bool WriteOfferStandardText(const OfferStandardTextFile &file, const QString &text)
{
    // No message here: the failed read has already reported the file.
    if (!file.readable || file.path.isEmpty())
        return false;
    QString lines = text;
    // The edited text uses "\n" and goes back to the line end the file had.
    if (file.lineEnd != QLatin1String("\n"))
        lines.replace(QLatin1Char('\n'), file.lineEnd);
    EditedTextEncoding encoding = file.encoding;
    // A character the code page has no place for would become "?": the file turns UTF-8.
    if (encoding == EditedTextEncoding::Windows1252 && !TextEncoding::fitsWindows1252(lines))
        encoding = EditedTextEncoding::Utf8;
    // QSaveFile replaces the file only on commit, so a failed write leaves the old file whole.
    QSaveFile out(file.path);
    if (!out.open(QIODevice::WriteOnly) || out.write(EncodeEditedText(lines, encoding)) < 0 ||
        !out.commit()) {
        Prompt::error(QStringLiteral("Kan ikke lagre filen ") +
                      QDir::toNativeSeparators(file.path) + QStringLiteral(" (") +
                      FileErrorWords(out) + QLatin1Char(')'));
        return false;
    }
    return true;
}
