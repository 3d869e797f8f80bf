/*
 * Turns the equipment list's filter choices, search text and picker options into SQL WHERE
 * fragments, and supplies the code lists and colours of the equipment windows. Positions in
 * AssetListFilterNames match the cases of AssetListFilterText through the AssetListFilter enum, so
 * all three must keep one order. Typed text always passes through SqlText::likePattern before it
 * goes into SQL. In the name lists the position is the stored code.
 */
#include "documents/AssetList.h"

#include "core/CodeSets.h"
#include "platform/SqlText.h"

QStringList AssetListFilterNames()
{
    return {QStringLiteral("Alle"),
            QStringLiteral("Tilgjengelig utstyr"),
            QStringLiteral("Utstyr med serviceavtale"),
            QStringLiteral("Inne på service/ under reperasjon"),
            QStringLiteral("Utstyr på utlån"),
            QStringLiteral("Filter ...."),
            QStringLiteral("Høyt prioritert utstyr"),
            QStringLiteral("Mine"),
            QStringLiteral("Lokalisering"),
            QStringLiteral("Systemer"),
            QStringLiteral("Komponenter")};
}

QString AssetListFilterText(int position, int userId, const QString &initials)
{
    switch (position) {
    case AssetFilterAvailable:
        // Statuses under 5 count as available. By the list's names, 5 is lent out and 7 or 8 is at
        // service.
        return QStringLiteral("status<5");
    case AssetFilterService:
        return QStringLiteral("service=1");
    case AssetFilterAtService:
        return QStringLiteral("status=7 or status=8");
    case AssetFilterLent:
        return QStringLiteral("status=5");
    case AssetFilterHighPriority:
        return QStringLiteral("priority>3");
    case AssetFilterMine:
        // Matches equipment the user holds, by id, or equipment whose persons text matches the
        // initials. The two tests are joined by a bare OR, with no parentheses.
        return QStringLiteral("assetuser=") + QString::number(userId) +
                QStringLiteral(" OR persons like ") + SqlText::likePattern(initials);
    // A location holds "+" but neither "-" nor ".", so "+B1" matches and "+B1=320.001" does not.
    // Systems hold "." without "-". Components hold "-" and are further limited to statuses under
    // 5.
    case AssetFilterLocations:
        return QStringLiteral("(assetnumber NOT like '%-%') and (assetnumber NOT like '%.%') "
                              "AND (assetnumber like '%+%')");
    case AssetFilterSystems:
        return QStringLiteral("(assetnumber NOT like '%-%') and (assetnumber like '%.%')");
    case AssetFilterComponents:
        return QStringLiteral("(assetnumber like '%-%') AND (status<5)");
    default:
        return QString();
    }
}

QString AssetSearchFilter(const QString &typed)
{
    if (typed.isEmpty())
        return QString();
    // One pattern is made and reused for all eight columns. The result is a bare OR chain with no
    // parentheses of its own.
    const QString pattern = SqlText::likePattern(typed);
    QStringList parts;
    for (const char *column : {"assetname", "model", "assetnumber", "serial", "uniqueid",
                               "object_text", "sparepart", "location"})
        parts << QString::fromLatin1(column) + QStringLiteral(" like ") + pattern;
    return parts.join(QStringLiteral(" OR "));
}

QString AssetSubLevelFilter(const QString &number)
{
    // The number itself is among the matches whenever the pattern lets a value hold itself, as the
    // header's "every number that holds the given one" describes.
    return QStringLiteral("assetnumber like ") + SqlText::likePattern(number);
}

QString AssetSelectFilter(const QString &typed, bool mine, bool involved, int userId,
                          const QString &initials)
{
    // Without text the picker shows all available equipment. With text, the two column tests are
    // put in parentheses so that their OR stays inside the AND with status.
    QString filter = QStringLiteral("status<5");
    if (!typed.isEmpty()) {
        const QString pattern = SqlText::likePattern(typed);
        filter = QStringLiteral("(status<5) AND (assetname like ") + pattern +
                QStringLiteral(" OR assetnumber like ") + pattern + QLatin1Char(')');
    }
    const QString user = QStringLiteral("assetuser=") + QString::number(userId);
    const QString persons = QStringLiteral("persons like ") + SqlText::likePattern(initials);
    // Both boxes join the two tests by OR inside parentheses. For example, "mine" alone for user 7
    // appends " AND assetuser=7" to the filter.
    if (mine && involved)
        filter += QStringLiteral(" AND (") + user + QStringLiteral(" OR ") + persons +
                QLatin1Char(')');
    else if (mine)
        filter += QStringLiteral(" AND ") + user;
    else if (involved)
        filter += QStringLiteral(" AND ") + persons;
    return filter;
}

QStringList AssetTypeNames()
{
    return {QStringLiteral("- ikke spesifisert -"),
            QStringLiteral("Duppeditt"),
            QStringLiteral("Bærbart / Håndverktøy"),
            QStringLiteral("Flyttbar maskin"),
            QStringLiteral("Kjøretøy / anleggsmaskin"),
            QStringLiteral("Stasjonært utstyr"),
            QStringLiteral("Fastmontert utstyr"),
            QStringLiteral("Installerte systemer"),
            QStringLiteral("Lokale / Rigg"),
            QStringLiteral("Bygning"),
            QStringLiteral("Eiendom")};
}

QStringList AssetPriorityNames()
{
    return {QStringLiteral("Ingen prioritet"),
            QStringLiteral("Laveste"),
            QStringLiteral("Lav"),
            QStringLiteral("Middels"),
            QStringLiteral("Høy"),
            QStringLiteral("Høyeste")};
}

QStringList AssetTypeMenuNames()
{
    QStringList names = AssetTypeNames();
    // Only positions 0 and 4 are respelled for the menu. Every other entry keeps the card's
    // wording, so positions still equal type codes.
    names[0] = QStringLiteral("Ikke spesifisert");
    names[4] = QStringLiteral("Kjøretøy / Anleggsmaskin");
    return names;
}

QStringList AssetStatusMenuNames()
{
    QStringList names;
    for (const CodeEntry &e : AssetStatusCode::entries())
        names << e.caption;
    // The LentOut code is used as a list position, so the status entries must come in code order
    // starting at position 0.
    names[AssetStatusCode::LentOut] = QStringLiteral("På utlån");
    return names;
}

bool IsAssetComponentNumber(const QString &number)
{
    return number.contains(QLatin1Char('-')) && number.contains(QLatin1Char('+'));
}

bool AssetNumberHidden(const QString &orderFields, const QString &number)
{
    // Only ordering by assetnumber alone hides the cell. "assetnumber DESC", or a second order
    // field, leaves every number shown.
    return orderFields.trimmed() == QLatin1String("assetnumber") && IsAssetComponentNumber(number);
}

QColor AssetPriorityColor(int priority)
{
    static const QColor colors[] = {QColor(0xFF, 0xFF, 0xFF), QColor(0xC0, 0xC0, 0xC0),
                                    QColor(0xA0, 0xA0, 0xA4), QColor(0xA6, 0xCA, 0xF0),
                                    QColor(0x55, 0x55, 0xFF), QColor(0x00, 0x00, 0xFF)};
    // Six colours, for priorities 0 to 5. Any other value gets an invalid QColor instead of
    // reading past the table.
    if (priority < 0 || priority > 5)
        return QColor();
    return colors[priority];
}

QColor AssetStatusColor(int status, bool service)
{
    // A service agreement takes precedence over any status. A status below 0 or above 10 gives an
    // invalid colour.
    if (service)
        return QColor(0x00, 0x80, 0x00);
    if (status >= 0 && status <= 3)
        return QColor(0x00, 0x00, 0x80);
    if (status == 4)
        return QColor(0x00, 0x00, 0x00);
    if (status == 5)
        return QColor(0x00, 0x00, 0xFF);
    if (status >= 6 && status <= 8)
        return QColor(0xFF, 0x00, 0x00);
    if (status == 9 || status == 10)
        return QColor(0x80, 0x80, 0x80);
    return QColor();
}
