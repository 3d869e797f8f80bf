/*
 * Checks the user's rights on a table before a delete, new row, change, administration or whole
 * route, and turns a missing right into one log line and one refusal shown through Prompt. The
 * single-letter tests all go through allowed. The Dataset overloads first find the rights area
 * with RightsAreaOf and let an empty area pass unchecked. Route texts are parsed by routeNeeds and
 * walked letter by letter, stopping at the first letter not held.
 */
#include "core/DeleteRight.h"

#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/ProgramLog.h"
#include "core/StatementExemptions.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"

namespace {

// The enumerator order indexes both arrays in allowed, so a new letter needs its entry at the same
// position in letters and in logged.
enum class Letter { Delete, Insert, Write };

bool allowed(const QString &area, Letter letter)
{
    static const char *const letters[] = {"D", "I", "W"};
    static const char *const logged[] = {"INGEN SLETTETILGANG TIL ",
                                         "INGEN TILGANG TIL NYE POSTER I ",
                                         "INGEN SKRIVETILGANG TIL "};
    // A held right returns at once with nothing logged or shown; only a refusal writes the log
    // line and then raises the prompt.
    if (HasRight(area, QString::fromLatin1(letters[int(letter)])))
        return true;
    LogLine(QString::fromLatin1(logged[int(letter)]) + area);
    Prompt::refuse(MissingRightText(area, QLatin1Char(letters[int(letter)][0])));
    return false;
}

} // namespace

QString MissingRightText(const QString &area, QChar letter)
{
    const QString name = TableCaption(area);
    switch (letter.toLatin1()) {
    case 'R':
        return QStringLiteral("Ingen tilgang til tabellen ") + name;
    case 'W':
        return QStringLiteral("Du har ikke tilgang til å endre tabellen ") + name +
                QLatin1Char('.');
    case 'D':
        return QStringLiteral("Du har ikke tilgang til å slette fra tabellen ") + name +
                QLatin1Char('.');
    case 'I':
        return QStringLiteral("Du har ikke tilgang til å legge inn nye poster i tabellen ") + name +
                QLatin1Char('.');
    case 'A':
        return QStringLiteral("Du har ikke administratorrett til tabellen ") + name +
                QLatin1Char('.');
    default:
        return QString();
    }
}

QString RightsAreaOf(const Dataset &ds)
{
    // Without a database module, or for a dataset on another's connection, the empty area makes
    // the Dataset overloads allow without any test.
    if (!DatabaseModule || IsOthersConnection(ds.database()))
        return QString();
    QString area = TDatabaseModule::TableArea(&ds);
    // When the module names no area, the table the dataset updates is the area; document_blob is
    // then guarded by the rights on document.
    if (area.isEmpty())
        area = ds.updatingTable();
    if (area == QLatin1String("document_blob"))
        area = QStringLiteral("document");
    return area;
}

bool DeleteAllowed(const QString &area)
{
    return allowed(area, Letter::Delete);
}

bool InsertAllowed(const QString &area)
{
    return allowed(area, Letter::Insert);
}

bool WriteAllowed(const QString &area)
{
    return allowed(area, Letter::Write);
}

bool DeleteAllowed(const Dataset &ds)
{
    const QString area = RightsAreaOf(ds);
    // An empty area passes without logging or prompting; otherwise the string overload decides and
    // refuses. Insert and write below follow the same pattern.
    return area.isEmpty() || DeleteAllowed(area);
}

bool InsertAllowed(const Dataset &ds)
{
    const QString area = RightsAreaOf(ds);
    return area.isEmpty() || InsertAllowed(area);
}

bool WriteAllowed(const Dataset &ds)
{
    const QString area = RightsAreaOf(ds);
    return area.isEmpty() || WriteAllowed(area);
}

bool AdministerAllowed(const QString &area)
{
    // This test uses HasAdminRight rather than a letter, but refuses in the same two steps, with
    // the words MissingRightText gives for A.
    if (HasAdminRight(area))
        return true;
    LogLine(QStringLiteral("INGEN ADMINISTRATORRETT TIL ") + area);
    Prompt::refuse(MissingRightText(area, QLatin1Char('A')));
    return false;
}

void RefuseUserAdministration()
{
    LogLine(QStringLiteral("INGEN BRUKERADMINISTRASJON"));
    Prompt::refuse(QStringLiteral("Bare brukeradministratoren har tilgang til dette."));
}

bool UserAdministrationAllowed()
{
    if (HasAdminRight(QStringLiteral("users")))
        return true;
    RefuseUserAdministration();
    return false;
}

namespace {

// Each table with its letters, in the order the rights text gives them.
QList<std::pair<QString, QString>> routeNeeds(const QString &needs)
{
    QList<std::pair<QString, QString>> list;
    // Empty entries from doubled or trailing semicolons are skipped, and an entry with no '=' or
    // with '=' first is dropped; "orders=RW; items =R;" gives (orders, RW) and (items, R).
    for (const QString &entry : needs.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq > 0)
            list.append({entry.left(eq).trimmed(), entry.mid(eq + 1).trimmed()});
    }
    return list;
}

} // namespace

bool RouteAllowed(const QString &needs)
{
    for (const auto &[area, letters] : routeNeeds(needs)) {
        for (const QChar letter : letters) {
            // ok starts true, so a letter with no case here, such as A, is passed over rather than
            // refused.
            bool ok = true;
            switch (letter.toLatin1()) {
            case 'R':
                ok = !DatabaseModule ? HasReadRight(area) : DatabaseModule->MayReadTable(area);
                break;
            case 'W':
                ok = WriteAllowed(area);
                break;
            case 'I':
                ok = InsertAllowed(area);
                break;
            case 'D':
                ok = DeleteAllowed(area);
                break;
            case 'S':
                ok = bool(TDatabaseModule::StockChangeAllowed());
                break;
            }
            if (!ok)
                return false;
        }
    }
    return true;
}

bool RouteHeld(const QString &needs, const QString &work)
{
    for (const auto &[area, letters] : routeNeeds(needs)) {
        for (const QChar letter : letters) {
            // S is tested as write on product, whatever the entry's area; every other letter is
            // looked up directly, and nothing is shown.
            const bool ok = letter == QLatin1Char('S') ? HasWriteRight(QStringLiteral("product"))
                                                       : HasRight(area, QString(letter));
            if (!ok) {
                // For example, work "Lagre" missing W on orders logs "Lagre: INGEN TILGANG (W) TIL
                // orders".
                LogLine(work + QStringLiteral(": INGEN TILGANG (") + letter +
                        QStringLiteral(") TIL ") + area);
                return false;
            }
        }
    }
    return true;
}

QString MissingRightRefusal(const QString &needs)
{
    for (const auto &[area, letters] : routeNeeds(needs)) {
        for (const QChar letter : letters) {
            // Every letter, S included, is looked up with HasRight on its own area, and the first
            // missing one gives its words.
            if (!HasRight(area, QString(letter)))
                return MissingRightText(area, letter);
        }
    }
    return QString();
}
