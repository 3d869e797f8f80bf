/*
 * Answers whether the logged-on user may read, write, administer or show an area by reading that
 * area's letters out of the rights text in UserRights through RightsLetters. HasRight and its
 * three one-letter wrappers add the administrator override and the user-administrator fallback,
 * while HasShowRight reads the text alone. RowAccessFilter builds an SQL condition from
 * CurrentUserId, CurrentGroupId and UserInitials. Every result depends on the log-on globals being
 * set before these are called.
 */
#include "core/AccessRights.h"

#include "core/LogonState.h"
#include "platform/SqlText.h"

const QStringList &RightsAreas()
{
    // Built once on the first call and handed out by reference afterwards.
    static const QStringList areas = {
            QStringLiteral("offer"),       QStringLiteral("orders"),
            QStringLiteral("po"),          QStringLiteral("invoice"),
            QStringLiteral("items"),       QStringLiteral("calendar"),
            QStringLiteral("project"),     QStringLiteral("subproject"),
            QStringLiteral("document"),    QStringLiteral("news"),
            QStringLiteral("asset"),       QStringLiteral("jobs"),
            QStringLiteral("package"),     QStringLiteral("product"),
            QStringLiteral("productview"), QStringLiteral("accounts"),
            QStringLiteral("entries"),     QStringLiteral("groups"),
            QStringLiteral("users"),       QStringLiteral("banner"),
            QStringLiteral("company"),     QStringLiteral("contact"),
            QStringLiteral("task"),        QStringLiteral("participant"),
            QStringLiteral("deviations"),  QStringLiteral("certificate"),
            QStringLiteral("file"),
    };
    return areas;
}

QString RightsLetters(const QString &rightsText, const QString &area, bool *found)
{
    if (found)
        *found = false;
    if (area.isEmpty())
        return QString();
    QString text = rightsText;
    text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    const QString plural = area + QLatin1Char('s');
    const QStringList entries = text.split(QLatin1Char(';'));
    // The piece after the last ";" has no closing ";": it is read, but grants nothing.
    for (int i = 0; i < entries.size(); ++i) {
        const QString &entry = entries[i];
        const bool closed = i < entries.size() - 1;
        const int eq = entry.indexOf(QLatin1Char('='));
        // With no "=" the whole entry is the key, so "orders;" counts as found for "orders" and
        // then grants no letters.
        const QString key = (eq < 0 ? entry : entry.left(eq)).trimmed();
        if (key != area && key != plural)
            continue;
        if (found)
            *found = true;
        // Example: "orders=RW;items=R" gives "RW" for orders but "" for items, because "items=R"
        // is the unclosed last piece.
        if (eq < 0 || !closed)
            return QString();
        return entry.mid(eq + 1).trimmed();
    }
    return QString();
}

bool HasRight(const QString &area, const QString &letter)
{
    if (IsAdministrator)
        return true;
    if (UserRights.isEmpty())
        return false;
    bool found = false;
    const QString letters = RightsLetters(UserRights, area, &found);
    if (found)
        return !letter.isEmpty() && letters.contains(letter);
    // A user administrator holds every area the rights text does not mention.
    return area != QLatin1String("user") && HasAdminRight(QStringLiteral("user"));
}

bool HasReadRight(const QString &area)
{
    return HasRight(area, QStringLiteral("R"));
}

bool HasWriteRight(const QString &area)
{
    return HasRight(area, QStringLiteral("W"));
}

bool HasAdminRight(const QString &area)
{
    return HasRight(area, QStringLiteral("A"));
}

bool HasShowRight(const QString &area)
{
    if (UserRights.isEmpty())
        return false;
    bool found = false;
    const QString letters = RightsLetters(UserRights, area, &found);
    // No IsAdministrator check here, so an administrator still needs "F" in the text.
    return found && letters.contains(QLatin1Char('F'));
}

QString RowAccessFilter(const QString &table, bool withPersons)
{
    const QString u = QString::number(CurrentUserId);
    const QString g = QString::number(CurrentGroupId);
    // Example: table "t", user 5, group 2 gives "(t.user=5 OR (t.usergroup=2 AND (t.rwx_group>3))
    // OR (t.rwx_all>3)".
    QString s = QLatin1Char('(') + table + QStringLiteral(".user=") + u + QStringLiteral(" OR (") +
            table + QStringLiteral(".usergroup=") + g + QStringLiteral(" AND (") + table +
            QStringLiteral(".rwx_group>3)) OR (") + table + QStringLiteral(".rwx_all>3)");
    if (withPersons)
        s += QStringLiteral(" OR ") + table + QStringLiteral(".persons LIKE ") +
                SqlText::likePattern(UserInitials);
    s += QLatin1Char(')');
    return s;
}
