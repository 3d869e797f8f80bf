/*
 * Describes the areas of user rights and their letters, turns checked letters back into a rights
 * text, and creates accounts on the database server. BuildAccessRightsText writes one
 * "area=letters;" line for each area in UserAccessAreas order. It then appends what
 * KeptRightsEntries carried over from the old text for KeptRightsKeys. CreateServerAccount runs
 * CREATE USER and then GRANT on the connected database, and drops the account again when the grant
 * fails.
 */
#include "admin/UserAccess.h"

#include "core/AccessRights.h"
#include "core/StatementExemptions.h"
#include "platform/ErrorWords.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"

#include <QSqlError>

namespace {

// Both text builders end every entry with ";" and this line break.
const QString CrLf = QStringLiteral("\r\n");

// MariaDB and MySQL report an account that exists (or is missing) for CREATE USER this way.
constexpr int ErrCannotUser = 1396;

// In a GRANT's database name "_" and "%" are patterns; the business database is meant
// literally, so they are escaped inside the backticks.
QString grantDatabaseName(const QString &database)
{
    // Example: "my_db" becomes my\_db before quoting, so the grant cannot also match a database
    // such as "myXdb".
    QString escaped;
    for (const QChar c : database) {
        if (c == QLatin1Char('_') || c == QLatin1Char('%'))
            escaped += QLatin1Char('\\');
        escaped += c;
    }
    return SqlText::quoteIdentifier(escaped);
}

QString accountName(const QString &userName)
{
    // CREATE USER, GRANT and DROP USER all build the name here, so they address the same account,
    // with host '%'.
    return SqlText::quote(userName) + QStringLiteral("@'%'");
}

} // namespace

const QList<UserAccessArea> &UserAccessAreas()
{
    static const QList<UserAccessArea> areas = {
            {"offer", "Tilbud"},
            {"orders", "Ordre"},
            {"po", "Innkjøp"},
            {"invoice", "Faktura"},
            {"items", "Varelinjer"},
            {"calendar", "Kalender"},
            {"project", "Prosjekt"},
            {"subproject", "System"},
            {"document", "Dokumenter"},
            {"news", "Nyheter"},
            {"asset", "Utstyr"},
            {"jobs", "Jobber"},
            {"package", "Pakker"},
            {"product", "Vareregister"},
            {"productview", "Varegrupper"},
            {"accounts", "Kontoplan"},
            {"entries", "Posteringer"},
            {"groups", "Grupper"},
            {"users", "Personal"},
            {"banner", "WEB-objekt"},
            {"company", "Firmaer"},
            {"contact", "Kontakter"},
            {"task", "Oppgaver"},
            {"participant", "Deltagere"},
            {"deviations", "Avvik"},
            {"certificate", "Sertifikat"},
    };
    return areas;
}

const QStringList &UserAccessScreenOrder()
{
    // Holds every key of UserAccessAreas exactly once, in another order, plus one empty entry
    // after "productview".
    static const QStringList order = {
            QStringLiteral("offer"),       QStringLiteral("orders"),
            QStringLiteral("po"),          QStringLiteral("invoice"),
            QStringLiteral("items"),       QStringLiteral("certificate"),
            QStringLiteral("calendar"),    QStringLiteral("task"),
            QStringLiteral("participant"), QStringLiteral("project"),
            QStringLiteral("subproject"),  QStringLiteral("document"),
            QStringLiteral("news"),        QStringLiteral("deviations"),
            QStringLiteral("asset"),       QStringLiteral("jobs"),
            QStringLiteral("package"),     QStringLiteral("product"),
            QStringLiteral("productview"), QString(),
            QStringLiteral("accounts"),    QStringLiteral("entries"),
            QStringLiteral("groups"),      QStringLiteral("users"),
            QStringLiteral("banner"),      QStringLiteral("company"),
            QStringLiteral("contact"),
    };
    return order;
}

QString UserAccessLetters()
{
    return QStringLiteral("RWDIAF");
}

const QStringList &UserAccessLetterCaptions()
{
    // Aligned by index with UserAccessLetters: R Les, W Skriv, D Slett, I Ny, A Admin, F Favoritt.
    static const QStringList captions = {QStringLiteral("Les"),   QStringLiteral("Skriv"),
                                         QStringLiteral("Slett"), QStringLiteral("Ny"),
                                         QStringLiteral("Admin"), QStringLiteral("Favoritt")};
    return captions;
}

const QStringList &KeptRightsKeys()
{
    static const QStringList keys = {
            QStringLiteral("documentation"), QStringLiteral("album"), QStringLiteral("file"),
            QStringLiteral("mail"),          QStringLiteral("today"), QStringLiteral("timeline"),
            QStringLiteral("photoalbum"),    QStringLiteral("files"), QStringLiteral("imap"),
            QStringLiteral("inifile"),
    };
    return keys;
}

QString AccessLettersOf(const QString &rightsText, const QString &area)
{
    return RightsLetters(rightsText, area);
}

QString KeptRightsEntries(const QString &rightsText)
{
    QString text = rightsText;
    // Line breaks are removed before splitting, so entries are divided only by ";".
    text.remove(QLatin1Char('\r')).remove(QLatin1Char('\n'));
    const QStringList entries = text.split(QLatin1Char(';'));
    QString kept;
    // Looping over the keys orders the result by KeptRightsKeys, not by the text. The break keeps
    // only the first entry for each key.
    for (const QString &key : KeptRightsKeys()) {
        // The piece after the last ";" is not closed and is never carried over.
        for (int i = 0; i < entries.size() - 1; ++i) {
            const QString entry = entries.at(i).trimmed();
            const int eq = entry.indexOf(QLatin1Char('='));
            // The name is compared trimmed and case-sensitive; an entry without "=" is matched on
            // its whole text. Example: "mail=RW;\r\nalbum=R" keeps only "mail=RW;\r\n", because
            // "album=R" is the unclosed last piece.
            if ((eq < 0 ? entry : entry.left(eq)).trimmed() != key)
                continue;
            kept += entry + QLatin1Char(';') + CrLf;
            break;
        }
    }
    return kept;
}

QString BuildAccessRightsText(const QList<QString> &lettersPerArea, const QString &kept)
{
    const QString order = UserAccessLetters();
    const QList<UserAccessArea> &areas = UserAccessAreas();
    QString text;
    // Entry i belongs to area i of UserAccessAreas; the loop stops at the shorter of the two
    // lists.
    for (int i = 0; i < areas.size() && i < lettersPerArea.size(); ++i) {
        QString letters;
        // Rebuilt in RWDIAF order, so "FR" becomes "RF". Duplicates, lower case and unknown
        // letters drop out.
        for (const QChar letter : order) {
            if (lettersPerArea.at(i).contains(letter))
                letters += letter;
        }
        // An area with no letters writes no entry at all.
        if (!letters.isEmpty())
            text += QString::fromLatin1(areas.at(i).area) + QLatin1Char('=') + letters +
                    QLatin1Char(';') + CrLf;
    }
    return text + kept;
}

bool ServerAccountTextsLongEnough(const QString &userName, const QString &password)
{
    // At least four password characters and three name characters: "abc" with "abcd" passes.
    return password.size() > 3 && userName.size() >= 3;
}

Result CreateServerAccount(const QSqlDatabase &db, const QString &userName, const QString &password)
{
    if (!ServerAccountTextsLongEnough(userName, password))
        return Result::failure(QStringLiteral("Passord eller brukernavn er for kort."));
    const QString refused = QStringLiteral("Kunne ikke opprette databasebrukeren ") + userName;
    // The server's words go to the log only, and may quote the statement: never its password.
    auto failed = [&](const SqlQuery &q) {
        QString detail = ErrorWords::serverDetail(q.lastError());
        // Skipped for an empty password, because replacing an empty string would insert the mask
        // at every position.
        if (!password.isEmpty())
            detail.replace(password, QStringLiteral("******"));
        return Result::failure(ErrorWords::serverMessage(refused, q.lastError()), detail);
    };

    SqlQuery create(db, &Exempt::ServerAccounts);
    if (!create.exec(QStringLiteral("CREATE USER ") + accountName(userName) +
                     QStringLiteral(" IDENTIFIED BY ") + SqlText::quote(password))) {
        // Gives a plain message for an account that already exists instead of the server's text.
        if (create.lastError().nativeErrorCode().toInt() == ErrCannotUser)
            return Result::failure(refused + QStringLiteral(": Databasebrukeren ") + userName +
                                   QStringLiteral(" finnes allerede."));
        return failed(create);
    }
    SqlQuery grant(db, &Exempt::ServerAccounts);
    // Only data rights, on every table of the connected database.
    if (!grant.exec(QStringLiteral("GRANT DELETE, INSERT, SELECT, UPDATE ON ") +
                    grantDatabaseName(db.databaseName()) + QStringLiteral(".* TO ") +
                    accountName(userName))) {
        // Taken before the drop, so the grant's error is the one reported. The drop's outcome is
        // not checked.
        const Result reason = failed(grant);
        // An account without its rights would only stand in the way of the next attempt.
        SqlQuery drop(db, &Exempt::ServerAccounts);
        drop.exec(QStringLiteral("DROP USER ") + accountName(userName));
        return reason;
    }
    return Result::success();
}
