/*
 * Sets up a private local database server for the program on its first run, and brings it up to
 * date on later runs. run reads the log-on section of the main settings file. If the log-on names
 * another server, run stops there. Otherwise it prepares the data folder (with a short link when
 * the socket path would be too long), starts the server through a bash script, and either upgrades
 * the database the log-on names or, on a first run, creates the database, its tables, a server
 * account with a random password, a users row with full rights and optionally the sample business.
 * Every administrator session goes through the one connection name SetupConnection as root over
 * the socket, and is removed afterwards. The log-on is written to the settings last, so an
 * unfinished first run is simply repeated.
 */
#include "core/FirstUseSetup.h"

#include "core/BasicRoutines.h"
#include "core/DatabaseSchema.h"
#include "core/ParameterUnit.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/SqlDump.h"
#include "core/StatementExemptions.h"
#include "core/TradeKinds.h"
#include "platform/DbConnection.h"
#include "platform/Environment.h"
#include "platform/IniFile.h"
#include "platform/SqlQuery.h"
#include "platform/SqlScript.h"
#include "platform/SqlText.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlRecord>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace FirstUseSetup {

// Each administrator session here opens a connection under this name and removes it when done, so
// the next session can open it afresh.
const QString SetupConnection = QStringLiteral("brevandolin_oppsett");

namespace {

// The log-on section of the settings: Username, the scrambled Password, Database and Servername,
// which holds the socket path.
const QString FirstUseSetupLogonSection = QStringLiteral("RAVLO_SQL");
// Longest socket path the server accepts (dbserver.sh refuses longer ones).
constexpr int MaxSocketBytes = 100;
// Three minutes for dbserver.sh to start or stop the server before the process is killed.
constexpr int ServerScriptTimeoutMs = 180000;

// The areas of the rights text in the order the rights editor writes them.
const char *const RightsAreas[] = {
        "offer",       "orders",   "po",          "invoice",    "items",      "calendar", "project",
        "subproject",  "document", "news",        "asset",      "jobs",       "package",  "product",
        "productview", "accounts", "entries",     "groups",     "users",      "banner",   "company",
        "contact",     "task",     "participant", "deviations", "certificate"};

// Prefers the server's own text and falls back to Qt's full error text when the server gave none.
QString firstUseSetupServerError(const QSqlError &e)
{
    const QString t = e.databaseText().trimmed();
    return t.isEmpty() ? e.text().trimmed() : t;
}

// A single-quoted SQL string literal, for the account names and passwords that the CREATE USER,
// ALTER USER and GRANT statements here build into their text instead of binding.
QString firstUseSetupQuoted(const QString &value)
{
    return QLatin1Char('\'') + EscapeQuotes(value) + QLatin1Char('\'');
}

// Splits at every run of characters that are neither letters nor digits and drops empty pieces:
// "ab.cd" gives ["ab", "cd"], and "__x" gives ["x"].
QStringList loginParts(const QString &loginName)
{
    static const QRegularExpression separators(QStringLiteral("[^\\p{L}\\p{N}]+"));
    return loginName.split(separators, Qt::SkipEmptyParts);
}

// Runs one statement under the set-up's exemption. A failure becomes the given message, with the
// server's text as its detail.
Result exec(QSqlDatabase db, const QString &sql, const QString &message)
{
    SqlQuery q(db, &Exempt::Setup);
    if (q.exec(sql))
        return Result::success();
    return Result::failure(message, firstUseSetupServerError(q.lastError()));
}

// Defined with the upgrade of a database, below.
Result recountOnOrder(QSqlDatabase db, const QString &database, QStringList *report);

// Where the short link lies: the session's runtime folder when it is set and exists, else the
// system's temporary folder. This can differ from one session to the next, which isPrivateSocket
// and run allow for.
QString linkFolder()
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime;
    return QDir::tempPath();
}

} // namespace

// The one database the set-up creates, and the one used when the log-on names none.
QString databaseName()
{
    return QStringLiteral("brevandolin");
}

// ---------------------------------------------------------------- the private server

PrivateServer privateServer()
{
    // serverFolder is the path handed to the server script. It equals folder unless the short link
    // is used.
    PrivateServer s;
    s.folder = BaseFolder() + QStringLiteral("db");
    s.serverFolder = s.folder;
    s.socketPath = s.folder + QStringLiteral("/s");
    // When the socket path is too long, the server is reached through a link named from the user
    // id and the first 10 hex digits of the folder's SHA-1 hash. The same folder therefore always
    // gives the same link name.
    if (QFile::encodeName(s.socketPath).size() > MaxSocketBytes) {
        const QByteArray hash =
                QCryptographicHash::hash(QFile::encodeName(s.folder), QCryptographicHash::Sha1)
                        .toHex()
                        .left(10);
        s.serverFolder = linkFolder() + QStringLiteral("/bv-%1-").arg(::getuid()) +
                QString::fromLatin1(hash);
        s.socketPath = s.serverFolder + QStringLiteral("/s");
        s.viaLink = true;
    }
    return s;
}

Result preparePrivateServer(const PrivateServer &server)
{
    // mkpath succeeds when the folder already exists, so this step holds on every later run too.
    if (!QDir().mkpath(server.folder))
        return Result::failure(QStringLiteral("Kan ikke opprette mappen for databasen: ") +
                               server.folder);
    // The server answers anyone who reaches its socket: only the user may.
    if (!QFile::setPermissions(server.folder,
                               QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner))
        return Result::failure(QStringLiteral("Kan ikke sette rettighetene på mappen ") +
                               server.folder);
    // This is checked again here because even the short link, inside a runtime folder with a long
    // path, can leave the socket path too long.
    if (QFile::encodeName(server.socketPath).size() > MaxSocketBytes)
        return Result::failure(QStringLiteral("Stien til databasens socket blir for lang: ") +
                               server.socketPath);
    if (!server.viaLink)
        return Result::success();

    // The link points at the absolute data folder, so a relative base folder still gives a link
    // that resolves from anywhere.
    const QByteArray link = QFile::encodeName(server.serverFolder);
    const QString target = QFileInfo(server.folder).absoluteFilePath();
    struct stat st;
    // lstat examines the link itself rather than what it points to. A plain file or folder at that
    // name, or a link owned by another user, is refused rather than reused.
    if (::lstat(link.constData(), &st) == 0) {
        if (!S_ISLNK(st.st_mode) || st.st_uid != ::getuid())
            return Result::failure(QStringLiteral("Kan ikke bruke %1 som vei til databasen: den "
                                                  "tilhører ikke deg.")
                                           .arg(server.serverFolder));
        // A link that already points at this data folder is kept as it is.
        if (QFile::symLinkTarget(server.serverFolder) == target)
            return Result::success();
        // The data folder has moved: the link is ours, point it at the new place.
        if (::unlink(link.constData()) != 0)
            return Result::failure(QStringLiteral("Kan ikke fjerne den gamle lenken ") +
                                           server.serverFolder,
                                   Env::errnoText(errno));
    }
    // This is reached when there was no link, or after the old one was removed. symlink fails if
    // anything else now holds the name.
    if (::symlink(QFile::encodeName(target).constData(), link.constData()) != 0)
        return Result::failure(QStringLiteral("Kan ikke lage lenken ") + server.serverFolder,
                               Env::errnoText(errno));
    return Result::success();
}

bool isPrivateSocket(const QString &servername, const PrivateServer &server)
{
    // The name is trimmed and cleaned first, so a trailing space or "…/db//s" still matches.
    const QString s = QDir::cleanPath(servername.trimmed());
    if (s == QDir::cleanPath(server.socketPath) ||
        s == QDir::cleanPath(server.folder + QStringLiteral("/s")))
        return true;
    // The short link carries the user and the folder in its name; where it lies depends on
    // the runtime folder of the session that made it.
    const QFileInfo socket(s);
    // Only the socket's name "s" and its folder's name are compared. A link
    // ".../user-run/bv-1000-abc/s" saved by one session therefore matches this session's
    // "/tmp/bv-1000-abc".
    return server.viaLink && socket.fileName() == QLatin1String("s") &&
            QFileInfo(socket.path()).fileName() == QFileInfo(server.serverFolder).fileName();
}

QString findServerScript(const QString &given)
{
    // A given path must name an existing file, or the result is empty; the defaults are not tried
    // in that case.
    if (!given.isEmpty())
        return QFileInfo(given).isFile() ? QFileInfo(given).absoluteFilePath() : QString();
    const QString folder = Env::programFolder();
    const QStringList candidates {folder + QStringLiteral("dbserver.sh"),
                                  folder + QStringLiteral("../libexec/brevandolin6/dbserver.sh")};
    // The program folder is tried first, then the installed libexec place; the first file found
    // wins.
    for (const QString &c : candidates) {
        if (QFileInfo(c).isFile())
            return QFileInfo(c).absoluteFilePath();
    }
    return QString();
}

Result runServerScript(const QString &script, const QString &command, const QString &folder)
{
    QProcess p;
    // Output and errors come in one stream, so the failure detail holds whatever the script
    // printed.
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral("bash"), {script, command, folder});
    if (!p.waitForStarted())
        return Result::failure(QStringLiteral("Kan ikke starte ") + script, p.errorString());
    // On a timeout the process is killed and waited for before returning, so no child is left
    // running.
    if (!p.waitForFinished(ServerScriptTimeoutMs)) {
        p.kill();
        p.waitForFinished();
        return Result::failure(QStringLiteral("Databaseserveren svarte ikke i tide (%1 %2).")
                                       .arg(QFileInfo(script).fileName(), command));
    }
    const QString output = QString::fromLocal8Bit(p.readAll()).trimmed();
    // A crash or any nonzero exit code is a failure. Any command other than "stop" is worded as
    // starting.
    if (p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        return Result::failure(QStringLiteral("Kan ikke %1 den lokale databaseserveren.")
                                       .arg(command == QLatin1String("stop")
                                                    ? QStringLiteral("stoppe")
                                                    : QStringLiteral("starte")),
                               output);
    return Result::success();
}

QString findSampleData(const QString &given)
{
    if (!given.isEmpty())
        return QFileInfo(given).isFile() ? QFileInfo(given).absoluteFilePath() : QString();
    // A given path must exist, else the result is empty. Without one, the two test-data places
    // beside a build folder come first, then the installed share folder.
    const QString folder = Env::programFolder();
    const QStringList candidates {folder + QStringLiteral("../../tests/data/seed.sql"),
                                  folder + QStringLiteral("../tests/data/seed.sql"),
                                  folder +
                                          QStringLiteral("../share/brevandolin6/eksempeldata.sql")};
    for (const QString &c : candidates) {
        if (QFileInfo(c).isFile())
            return QFileInfo(c).absoluteFilePath();
    }
    return QString();
}

Result loadSampleData(QSqlDatabase db, const QString &scriptPath, const QString &account,
                      QStringList *report, bool *loaded)
{
    // loaded stays false on every path except full success, so the caller adds the sample's files
    // only when the rows went in.
    if (loaded)
        *loaded = false;
    QFile file(scriptPath);
    if (!file.open(QIODevice::ReadOnly))
        return Result::failure(QStringLiteral("Kan ikke lese eksempeldataene i ") + scriptPath,
                               file.errorString());
    const QList<SqlScript::Statement> statements =
            SqlScript::split(QString::fromUtf8(file.readAll()));

    // The tables the script fills must be empty, but for the account's own users row.
    static const QRegularExpression insertInto(
            QStringLiteral("^\\s*INSERT\\s+INTO\\s+`?([A-Za-z0-9_]+)`?"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    // Collects the distinct names of the tables the INSERT statements fill, case-insensitively.
    // The pattern may match at the start of any line of a statement.
    QStringList tables;
    for (const SqlScript::Statement &st : statements) {
        const QRegularExpressionMatch m = insertInto.match(st.text);
        if (m.hasMatch() && !tables.contains(m.captured(1), Qt::CaseInsensitive))
            tables << m.captured(1);
    }
    // A business of its own is no fault: the program starts on it, without the sample.
    const QString notEmpty = QStringLiteral("Eksempeldataene er ikke lagt inn: virksomheten i "
                                            "databasen %1 har data fra før.")
                                     .arg(databaseName());
    // Any row in those tables means the business already has data, and the sample is skipped with
    // a note but still returns success. In `users`, only other accounts' rows count, so the
    // set-up's own row does not block the sample.
    for (const QString &table : std::as_const(tables)) {
        SqlQuery q(db, &Exempt::Setup);
        const bool users = table.compare(QLatin1String("users"), Qt::CaseInsensitive) == 0;
        q.prepare(QStringLiteral("SELECT 1 FROM ") + SqlText::quoteIdentifier(table) +
                  (users ? QStringLiteral(" WHERE `username`<>?") : QString()) +
                  QStringLiteral(" LIMIT 1"));
        if (users)
            q.addBindValue(account);
        if (!q.exec())
            return Result::failure(QStringLiteral("Kan ikke lese tabellen %1.").arg(table),
                                   firstUseSetupServerError(q.lastError()));
        if (q.next()) {
            report->append(notEmpty);
            return Result::success();
        }
    }

    // The account's own rows are read before the transaction, so they can be put back after the
    // script's users.
    SqlQuery own(db, &Exempt::Setup);
    own.prepare(QStringLiteral("SELECT * FROM `users` WHERE `username`=?"));
    own.addBindValue(account);
    if (!own.exec())
        return Result::failure(QStringLiteral("Kan ikke lese brukertabellen."),
                               firstUseSetupServerError(own.lastError()));
    QList<QSqlRecord> ownRows;
    while (own.next())
        ownRows << own.record();

    // From here, every failure rolls back before returning.
    if (!db.transaction())
        return Result::failure(QStringLiteral("Kan ikke starte en transaksjon."),
                               firstUseSetupServerError(db.lastError()));
    const auto failed = [&db](const QString &message, const QSqlError &e) {
        db.rollback();
        return Result::failure(message, firstUseSetupServerError(e));
    };
    // The account's row steps aside for the script's users, whose ids it would take, and
    // comes back after them.
    SqlQuery q(db, &Exempt::Setup);
    q.prepare(QStringLiteral("DELETE FROM `users` WHERE `username`=?"));
    q.addBindValue(account);
    if (!q.exec())
        return failed(QStringLiteral("Kan ikke legge inn eksempeldataene."), q.lastError());
    const QString scriptName = QFileInfo(scriptPath).fileName();
    // Each statement runs as it stands. A failure names the script file and the line the statement
    // began on.
    for (const SqlScript::Statement &st : statements) {
        if (!q.exec(st.text))
            return failed(QStringLiteral("Kan ikke legge inn eksempeldataene (%1, linje %2).")
                                  .arg(scriptName)
                                  .arg(st.line),
                          q.lastError());
    }
    // Each row is inserted again without its id column, so it takes a new id after the script's
    // users.
    for (const QSqlRecord &row : std::as_const(ownRows)) {
        QStringList columns;
        QStringList marks;
        QVariantList values;
        for (int i = 0; i < row.count(); ++i) {
            if (row.fieldName(i).compare(QLatin1String("id"), Qt::CaseInsensitive) == 0)
                continue;
            columns << SqlText::quoteIdentifier(row.fieldName(i));
            marks << QStringLiteral("?");
            values << row.value(i);
        }
        q.prepare(QStringLiteral("INSERT INTO `users` (") + columns.join(QLatin1Char(',')) +
                  QStringLiteral(") VALUES (") + marks.join(QLatin1Char(',')) + QLatin1Char(')'));
        for (const QVariant &v : std::as_const(values))
            q.addBindValue(v);
        if (!q.exec())
            return failed(QStringLiteral("Kan ikke legge inn brukeren %1 igjen.").arg(account),
                          q.lastError());
    }
    // The set-up's own user tries the sample as its administrators do: in their group (the one
    // the sample's users' rows are kept for), so the sample's documents, kept for that group,
    // are the user's to see.
    if (!ownRows.isEmpty()) {
        // The group comes from the other user with the lowest id that has a positive group. When
        // there is none, the account keeps its group and nothing is reported.
        q.prepare(QStringLiteral("SELECT `usergroup` FROM `users` WHERE `username`<>? AND "
                                 "`usergroup`>0 ORDER BY `id` LIMIT 1"));
        q.addBindValue(account);
        if (!q.exec())
            return failed(QStringLiteral("Kan ikke lese brukertabellen."), q.lastError());
        if (q.next()) {
            const int group = q.value(0).toInt();
            q.prepare(QStringLiteral("UPDATE `users` SET `defaultgroup`=?, `usergroup`=? WHERE "
                                     "`username`=?"));
            q.addBindValue(group);
            q.addBindValue(group);
            q.addBindValue(account);
            if (!q.exec())
                return failed(
                        QStringLiteral("Kan ikke legge brukeren %1 i eksempelfirmaets gruppe.")
                                .arg(account),
                        q.lastError());
            report->append(QStringLiteral("Brukeren %1 er lagt i gruppe %2, der eksempelfirmaets "
                                          "data ligger.")
                                   .arg(account)
                                   .arg(group));
        }
    }
    // "I ordre" as the program counts it from the sample's own open order lines.
    if (const Result counted = recountOnOrder(db, databaseName(), report); !counted) {
        // The recount's own failure is returned unchanged after rolling back, so its message names
        // the recount.
        db.rollback();
        return counted;
    }
    // The commit is the last step. Only after it is the sample counted as loaded.
    if (!db.commit())
        return failed(QStringLiteral("Kan ikke lagre eksempeldataene."), db.lastError());
    report->append(QStringLiteral("Eksempeldataene fra %1 er lagt inn i databasen %2.")
                           .arg(scriptPath, databaseName()));
    if (loaded)
        *loaded = true;
    return Result::success();
}

Result addSamplePostalCodes(const QString &settingsPath, const QString &sampleScript,
                            QStringList *report)
{
    // The postal code file beside the sample script is optional; without it, nothing is done.
    const QString source =
            QFileInfo(sampleScript).absolutePath() + QStringLiteral("/postnummer.txt");
    if (!QFileInfo(source).isFile())
        return Result::success();
    IniFile settings;
    if (!settings.load(settingsPath))
        return Result::failure(QStringLiteral("Kan ikke lese innstillingsfilen ") + settingsPath);
    // The import folder as the program finds it: its setting, else the standard one.
    QString folder = settings.value(QStringLiteral("FOLDERS"), QStringLiteral("import_folder"));
    // A blank setting counts as unset and falls back to the standard import folder under the
    // application data folder.
    if (folder.trimmed().isEmpty())
        folder = Env::appDataFolder() + QStringLiteral("/Pluvento/import/");
    if (!QDir().mkpath(folder))
        return Result::failure(QStringLiteral("Kan ikke opprette importmappen ") + folder);
    // An existing file in the import folder is left alone, and the copy is not made.
    const QString target = QDir(folder).filePath(QStringLiteral("postnummer.txt"));
    // A register the user saved there is the whole country's: it stays.
    if (QFileInfo::exists(target))
        return Result::success();
    QFile file(source);
    if (!file.copy(target))
        return Result::failure(QStringLiteral("Kan ikke legge postnummerfilen i importmappen ") +
                                       folder,
                               file.errorString());
    report->append(QStringLiteral("Postnumrene til eksempeldataene er lagt i %1.").arg(target));
    return Result::success();
}

Result addSampleSettings(const QString &settingsPath, const QString &sampleScript,
                         QStringList *report)
{
    // The sample's settings share the script's base name: ".../seed.sql" pairs with
    // ".../seed.ini".
    const QFileInfo script(sampleScript);
    const QString samplePath = script.absolutePath() + QLatin1Char('/') +
            script.completeBaseName() + QStringLiteral(".ini");
    if (!QFileInfo(samplePath).isFile())
        return Result::success();
    IniFile sample;
    if (!sample.load(samplePath))
        return Result::failure(
                QStringLiteral("Kan ikke lese innstillingene til eksempeldataene i ") + samplePath);
    IniFile current;
    if (!current.load(settingsPath))
        return Result::failure(QStringLiteral("Kan ikke lese innstillingsfilen ") + settingsPath);
    int added = 0;
    // Only keys missing from the user's file are added. A value the user already has is never
    // overwritten, whatever the sample holds.
    for (const QString &section : sample.sectionNames()) {
        for (const QString &key : sample.keys(section)) {
            if (current.hasKey(section, key))
                continue;
            current.setValue(section, key, sample.value(section, key));
            ++added;
        }
    }
    // When nothing was added, the file is not written again and nothing is reported.
    if (added == 0)
        return Result::success();
    QString error;
    if (!current.save(&error))
        return Result::failure(QStringLiteral("Kan ikke lagre innstillingsfilen ") + settingsPath,
                               error);
    report->append(QStringLiteral("Innstillingene til eksempeldataene (%1) er lagt inn i %2.")
                           .arg(QFileInfo(samplePath).fileName(), settingsPath));
    return Result::success();
}

QString mainSettingsPath()
{
    // As the program's start-up: a "pluvento.ini" in the working folder wins.
    const QString local = QDir::currentPath() + QStringLiteral("/pluvento.ini");
    if (QFileInfo(local).isFile())
        return QFileInfo(local).absoluteFilePath();
    return BaseFolder() + QStringLiteral("etc/pluvento.ini");
}

// ---------------------------------------------------------------- the first user

QString fullRightsText()
{
    // Every area gets "RWDIAF;" on its own line ending in CRLF, followed by one "file=O;" line.
    // The text therefore begins "offer=RWDIAF;\r\norders=RWDIAF;\r\n".
    QString text;
    for (const char *area : RightsAreas)
        text += QString::fromLatin1(area) + QStringLiteral("=RWDIAF;\r\n");
    text += QStringLiteral("file=O;\r\n");
    return text;
}

QString accountNameFor(const QString &loginName)
{
    QString name;
    for (const QChar c : loginName) {
        // Only ASCII letters, digits, dot, underscore and hyphen are kept, and any other character
        // becomes an underscore: "Kåre Ø" gives "K_re__".
        const bool plain = (c >= QLatin1Char('a') && c <= QLatin1Char('z')) ||
                (c >= QLatin1Char('A') && c <= QLatin1Char('Z')) ||
                (c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('.') ||
                c == QLatin1Char('_') || c == QLatin1Char('-');
        name += plain ? c : QLatin1Char('_');
    }
    static const QStringList serverAccounts {QStringLiteral("root"), QStringLiteral("mysql"),
                                             QStringLiteral("mariadb.sys"),
                                             QStringLiteral("public")};
    // An empty result, or one equal to any case of the server's own accounts, gets "bv_" in front:
    // "Root" becomes "bv_Root".
    if (name.isEmpty() || serverAccounts.contains(name, Qt::CaseInsensitive))
        name.prepend(QStringLiteral("bv_"));
    // The name is cut to 30 characters after the prefix is added.
    return name.left(30);
}

QString realNameFor(const QString &loginName)
{
    // Each part gets a capital first letter, and the parts are joined with spaces: "ab.cd" gives
    // "Ab Cd". The result is cut to 60 characters.
    QStringList parts = loginParts(loginName);
    for (QString &p : parts)
        p = p.left(1).toUpper() + p.mid(1);
    return parts.join(QLatin1Char(' ')).left(60);
}

QString initialsFor(const QString &loginName)
{
    const QStringList parts = loginParts(loginName);
    QString initials;
    // Two or more parts give one letter each, and a single part gives its first two letters:
    // "ab.cd" gives "AC" and "abc" gives "AB". The result is upper case and cut to 8 characters.
    if (parts.size() >= 2) {
        for (const QString &p : parts)
            initials += p.left(1);
    } else if (!parts.isEmpty()) {
        initials = parts.first().left(2);
    }
    return initials.toUpper().left(8);
}

QString randomPassword(int length)
{
    // The alphabet leaves out I, O, l, 0 and 1. Each character is drawn from the system random
    // source over the alphabet's 57 characters.
    static const QString alphabet =
            QStringLiteral("ABCDEFGHJKLMNPQRSTUVWXYZabcdefghijkmnopqrstuvwxyz23456789");
    QString out;
    out.reserve(length);
    QRandomGenerator *rng = QRandomGenerator::system();
    for (int i = 0; i < length; ++i)
        out += alphabet.at(int(rng->bounded(quint32(alphabet.size()))));
    return out;
}

// ---------------------------------------------------------------- the set-up

namespace {

Result createDatabase(QSqlDatabase admin)
{
    // IF NOT EXISTS lets a database left by an unfinished first run be used again.
    return exec(admin,
                QStringLiteral("CREATE DATABASE IF NOT EXISTS `%1` CHARACTER SET utf8mb4 COLLATE "
                               "utf8mb4_danish_ci")
                        .arg(databaseName()),
                QStringLiteral("Kan ikke opprette databasen %1.").arg(databaseName()));
}

Result createTables(QSqlDatabase db, QStringList *report)
{
    SqlQuery q(db, &Exempt::Setup);
    if (!q.exec(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES "
                               "WHERE TABLE_SCHEMA = DATABASE()")))
        return Result::failure(QStringLiteral("Kan ikke lese tabellene i databasen."),
                               firstUseSetupServerError(q.lastError()));
    QStringList existing;
    while (q.next())
        existing << q.value(0).toString();
    const QStringList wanted = businessTableNames();
    // Every listed table must exist, except `itemsums`, which addMissingIndexes adds later. An
    // empty list never counts as complete.
    bool all = !wanted.isEmpty();
    // The kept sums of the item lines reach a database made before them as its indexes do.
    for (const QString &t : wanted)
        all = all && (existing.contains(t, Qt::CaseInsensitive) || t == QLatin1String("itemsums"));
    if (all) {
        report->append(
                QStringLiteral("Tabellene i databasen %1 finnes fra før.").arg(databaseName()));
        return Result::success();
    }
    // When any other table is missing, the schema routine runs, and its result is returned as it
    // is.
    const Result r = CreateBusinessSchema(db);
    if (r)
        report->append(
                QStringLiteral("Tabellene i databasen %1 er opprettet.").arg(databaseName()));
    return r;
}

// "I ordre" of every product, in `product` and in every stock location's table, made what the
// open orders still have to deliver (the program counts the open orders into the table of the
// location in use): earlier versions never raised it and lowered it at every delivery. Only
// rows that differ are written, so a second run changes nothing.
Result recountOnOrder(QSqlDatabase db, const QString &database, QStringList *report)
{
    const QString failed = QStringLiteral("Kunne ikke rette «I ordre» for varene.");
    QStringList tables;
    if (const Result listed = StockLocationTables(db, &tables); !listed)
        return Result::failure(failed, listed.detail());
    for (const QString &table : std::as_const(tables)) {
        // Each name goes into the statement's text, so a name that is not a plain identifier is
        // skipped.
        if (!SqlText::isPlainIdentifier(table))
            continue;
        SqlQuery q(db, &Exempt::Setup);
        const QString sql = RecountOnOrderSql(table);
        if (!q.exec(sql))
            return Result::failure(
                    failed, sql + QLatin1Char('\n') + firstUseSetupServerError(q.lastError()));
        // A table where no row changed is left out of the report; that is why a second run reports
        // nothing.
        if (q.numRowsAffected() <= 0)
            continue;
        report->append(table == QLatin1String("product")
                               ? QStringLiteral("«I ordre» er rettet for %1 varer i databasen %2.")
                                         .arg(q.numRowsAffected())
                                         .arg(database)
                               : QStringLiteral("«I ordre» er rettet for %1 varer i lagertabellen "
                                                "%2 i databasen %3.")
                                         .arg(q.numRowsAffected())
                                         .arg(table, database));
    }
    return Result::success();
}

// Indexes, and the kept sums of the item lines, added to the schema after a database was made
// reach it here; the report names them, and says nothing when there was nothing to add.
Result addMissingIndexes(QSqlDatabase db, const QString &database, QStringList *report)
{
    QStringList added;
    const Result r = AddMissingBusinessIndexes(db, &added);
    // Indexes added before a failure are still reported.
    if (!added.isEmpty())
        report->append(QStringLiteral("Indekser lagt til i databasen %1: %2.")
                               .arg(database, added.join(QStringLiteral(", "))));
    if (!r)
        return r;
    QStringList made;
    QString notMade;
    const Result sums = AddMissingItemSums(db, &made, &notMade);
    if (!made.isEmpty())
        report->append(QStringLiteral("Summene av varelinjene lagt til i databasen %1: %2.")
                               .arg(database, made.join(QStringLiteral(", "))));
    // Triggers that could not be made are logged and reported, but do not stop the upgrade by
    // themselves; only a failure of the sums routine does.
    if (!notMade.isEmpty()) {
        LogLine(QStringLiteral("Triggerne på items er ikke laget: ") + notMade);
        report->append(QStringLiteral("Triggerne som holder summene av varelinjene, kunne ikke "
                                      "lages i databasen %1 (kontoen %2 krever rettighetene "
                                      "CREATE USER og SUPER eller SET USER). Summene regnes fra "
                                      "varelinjene hver gang.")
                               .arg(database, ItemSumsDefiner()));
    }
    if (!sums)
        return sums;
    // The recount runs only when both the indexes and the sums succeeded.
    return recountOnOrder(db, database, report);
}

} // namespace

Result grantAccountReading(QSqlDatabase db, const QString &account)
{
    // The server lets an account read another's definition and grants (SHOW CREATE USER,
    // SHOW GRANTS FOR) only with SELECT on the whole "mysql" database; rights on its single
    // tables are not enough. The account may already make and change accounts (CREATE USER),
    // so reading them gives it nothing it could not do.
    return exec(db,
                QStringLiteral("GRANT SELECT ON `mysql`.* TO %1@'localhost'")
                        .arg(firstUseSetupQuoted(account)),
                QStringLiteral("Databasebrukeren %1 kan ikke få lov til å lese brukerkontoene.")
                        .arg(account));
}

namespace {

// One right the program's own features need of the account on the private server.
struct AccountRight
{
    QString grant; // the statement that gives it
    QString shown; // how SHOW GRANTS begins the line that holds it, for a right on a database
    QString told; // the report when a later run gave it
    QString lacking; // added to the failure's message
    QString serverWide; // a right on the whole server: SHOW GRANTS lists it among others
};

// Whether the lines of SHOW GRANTS hold the right.
bool holdsRight(const QStringList &held, const AccountRight &right)
{
    // A right on a database is found by the start of a line. A server-wide right is looked up in
    // the comma-separated list between "GRANT " and " ON *.* TO ": "GRANT SET USER, CREATE USER ON
    // *.* TO ..." holds SET USER, and ALL PRIVILEGES holds every right.
    if (right.serverWide.isEmpty())
        return std::any_of(held.cbegin(), held.cend(),
                           [&right](const QString &line) { return line.startsWith(right.shown); });
    static const QString grant = QStringLiteral("GRANT ");
    static const QString onServer = QStringLiteral(" ON *.* TO ");
    for (const QString &line : held) {
        const qsizetype on = line.indexOf(onServer);
        if (!line.startsWith(grant) || on < 0)
            continue;
        const QStringList rights =
                line.mid(grant.size(), on - grant.size()).split(QStringLiteral(", "));
        if (rights.contains(right.serverWide) || rights.contains(QLatin1String("ALL PRIVILEGES")))
            return true;
    }
    return false;
}

QList<AccountRight> accountRights(const QString &account, const QString &database)
{
    // The account is named at 'localhost' only, which matches how createAccount makes it.
    const QString who = firstUseSetupQuoted(account) + QStringLiteral("@'localhost'");
    const QString business = SqlText::quoteIdentifier(database);
    // A restore fills the backup's tables into a database of its own beside the business's,
    // swaps them in and keeps the replaced ones there.
    const QString kept = SqlText::quoteIdentifier(SqlDump::keptDatabasesPattern(database));
    // shown is the grant text up to "TO ", so it matches the start of the line SHOW GRANTS returns
    // for the same right on the same database.
    const QString all = QStringLiteral("GRANT ALL PRIVILEGES ON %1.* TO ");
    const QString mysql = QStringLiteral("GRANT SELECT ON `mysql`.* TO ");
    // The order here is also the order in which grantAccountRights gives the rights, and it stops
    // at the first failure.
    return {
            // Everything on the business database, and passing rights on, so the user editor
            // can add the other users.
            {all.arg(business) + who + QStringLiteral(" WITH GRANT OPTION"), all.arg(business),
             QStringLiteral("Databasebrukeren %1 har nå alle rettigheter i databasen %2.")
                     .arg(account, database),
             QString(), QString()},
            {mysql + who, mysql,
             QStringLiteral("Databasebrukeren %1 kan nå lese brukerkontoene, så "
                            "sikkerhetskopien tar dem med.")
                     .arg(account),
             QStringLiteral(" Sikkerhetskopien tar dem ikke med."), QString()},
            {all.arg(kept) + who, all.arg(kept),
             QStringLiteral("Databasebrukeren %1 kan nå legge inn sikkerhetskopier av databasen "
                            "%2 med «Kjør SQL fra fil».")
                     .arg(account, database),
             QStringLiteral(" «Kjør SQL fra fil» kan ikke legge inn sikkerhetskopier."), QString()},
            // A restore swaps `items` out and makes its triggers again on the table swapped in,
            // as their own account (ItemSumsDefiner), which it may name only with this right.
            // The right lets the account act as any other, root too: on the private server the
            // user who owns the server's folder is its root already.
            {QStringLiteral("GRANT SET USER ON *.* TO ") + who, QString(),
             QStringLiteral("Databasebrukeren %1 kan nå lage triggerne som holder summene av "
                            "varelinjene, så «Kjør SQL fra fil» beholder dem når en "
                            "sikkerhetskopi legges inn.")
                     .arg(account),
             QStringLiteral(" Triggerne som holder summene av varelinjene, forsvinner når "
                            "«Kjør SQL fra fil» legger inn en sikkerhetskopi."),
             QStringLiteral("SET USER")},
    };
}

} // namespace

Result grantAccountRights(QSqlDatabase db, const QString &account, const QString &database)
{
    // The right to make accounts, so the user editor can add the other users.
    Result r = exec(db,
                    QStringLiteral("GRANT CREATE USER ON *.* TO %1@'localhost'")
                            .arg(firstUseSetupQuoted(account)),
                    QString());
    // Each grant runs only while every earlier one succeeded, so the first failure is returned and
    // later rights are not tried. The failures carry no message of their own; the caller wraps
    // them.
    for (const AccountRight &right : accountRights(account, database)) {
        if (r)
            r = exec(db, right.grant, QString());
    }
    return r;
}

namespace {

// A set-up made before a right was given: its account gets what it lacks of them on the
// next start, on the database the log-on names. An account that is not there (the log-on
// names another) is left alone. The program runs without them too, so a failure is only
// reported.
void grantMissingAccountRights(QSqlDatabase db, const QString &account, const QString &database,
                               QStringList *report)
{
    SqlQuery q(db, &Exempt::Setup);
    // The account's existence is read from the server's account table. A failed query counts as an
    // absent account, and the function returns quietly.
    q.prepare(QStringLiteral("SELECT 1 FROM mysql.global_priv WHERE User=? AND Host='localhost'"));
    q.addBindValue(account);
    if (!q.exec() || !q.next())
        return;
    QStringList held;
    SqlQuery g(db, &Exempt::Setup);
    // If SHOW GRANTS fails, held stays empty and every right is granted again.
    if (g.exec(QStringLiteral("SHOW GRANTS FOR %1@'localhost'")
                       .arg(firstUseSetupQuoted(account)))) {
        while (g.next())
            held << g.value(0).toString();
    }
    for (const AccountRight &right : accountRights(account, database)) {
        // A right already held is neither granted again nor reported, so repeated starts stay
        // quiet.
        if (holdsRight(held, right))
            continue;
        const Result r = exec(db, right.grant,
                              QStringLiteral("Databasebrukeren %1 kan ikke få rettigheten: %2.")
                                      .arg(account, right.grant));
        if (r) {
            report->append(right.told);
        } else {
            report->append(r.message() + right.lacking);
            LogLine(QStringLiteral("FEIL: ") + r.message() + QLatin1Char(' ') + r.detail());
        }
    }
}

// Work on a database of the private server as its administrator.
Result asAdministrator(const PrivateServer &server, const QString &database,
                       const std::function<Result(QSqlDatabase)> &work)
{
    // The session logs in as root over the private socket. The connection is closed and its name
    // removed whether the work succeeds or fails, and a failed open skips the work.
    DbConnection::Settings admin;
    admin.server = server.socketPath;
    admin.user = QStringLiteral("root");
    admin.database = database;
    Result r = DbConnection::open(SetupConnection, admin);
    if (r) {
        // false takes the connection as DbConnection::open left it, without opening it again.
        QSqlDatabase db = QSqlDatabase::database(SetupConnection, false);
        r = work(db);
        db.close();
    }
    QSqlDatabase::removeDatabase(SetupConnection);
    return r;
}

// Earlier versions kept the password of an employee's server account in `users`, as typed
// or reversibly scrambled, where every user of the business may read it. Nothing reads it
// back, so a later run takes it away.
Result clearStoredUserPasswords(QSqlDatabase db, const QString &database, QStringList *report)
{
    // `passwd`<>'' leaves NULL and empty values untouched, so a second run changes no rows and
    // reports nothing.
    SqlQuery q(db, &Exempt::Setup);
    if (!q.exec(QStringLiteral("UPDATE `users` SET `passwd`=NULL WHERE `passwd`<>''")))
        return Result::failure(
                QStringLiteral("Kan ikke fjerne de lagrede passordene i brukertabellen."),
                firstUseSetupServerError(q.lastError()));
    if (q.numRowsAffected() > 0)
        report->append(QStringLiteral("Lagrede passord fjernet fra brukertabellen i databasen "
                                      "%1: %2.")
                               .arg(database)
                               .arg(q.numRowsAffected()));
    return Result::success();
}

// Earlier versions stored the settings files in the database ("Hent konfigurasjonsfil") with
// the log-on and the passwords they held, where every user who may read users or companies
// reads them and the program's own unscrambling gives a password back. A later run takes them
// out, in one transaction; the rest of each file stays as it was.
Result clearStoredSettingsPasswords(QSqlDatabase db, const QString &database, QStringList *report)
{
    const QString failed = QStringLiteral("Kan ikke fjerne passordene i innstillingene som er "
                                          "lagret i databasen.");
    // Both tables are cleared in one transaction, so a failure in company also undoes the users
    // rows.
    if (!db.transaction())
        return Result::failure(failed, firstUseSetupServerError(db.lastError()));
    const auto rolledBack = [&db, &failed](const QSqlError &e) {
        db.rollback();
        return Result::failure(failed, firstUseSetupServerError(e));
    };
    QList<int> cleared;
    // users first, then company. cleared holds their counts in that order, which the report relies
    // on.
    for (const QString &table : {QStringLiteral("users"), QStringLiteral("company")}) {
        SqlQuery q(db, &Exempt::Setup);
        // FOR UPDATE locks the rows read until the commit, so a change made meanwhile cannot be
        // overwritten with the older text.
        if (!q.exec(QStringLiteral("SELECT `id`, `inifile` FROM `%1` WHERE `inifile`<>'' "
                                   "FOR UPDATE")
                            .arg(table)))
            return rolledBack(q.lastError());
        QList<QPair<QVariant, QString>> rows;
        while (q.next()) {
            int removed = 0;
            const QString text = SettingsTextWithoutPasswords(q.value(1).toString(), &removed);
            // Only rows where at least one password was actually removed are written back.
            if (removed > 0)
                rows.append({q.value(0), text});
        }
        SqlQuery u(db, &Exempt::Setup);
        // The table name comes from the fixed list above, which is why it can be built into the
        // text.
        u.prepare(QStringLiteral("UPDATE `%1` SET `inifile`=? WHERE `id`=?").arg(table));
        // The values are bound again before each execution, one row at a time.
        for (const auto &[id, text] : std::as_const(rows)) {
            u.addBindValue(text);
            u.addBindValue(id);
            if (!u.exec())
                return rolledBack(u.lastError());
        }
        cleared << int(rows.size());
    }
    if (!db.commit())
        return rolledBack(db.lastError());
    // Nothing is reported when both tables had nothing to clear.
    if (cleared.at(0) + cleared.at(1) > 0)
        report->append(QStringLiteral("Passord og pålogging fjernet fra innstillingene som er "
                                      "lagret i databasen %1: %2 i brukertabellen, %3 i "
                                      "firmatabellen.")
                               .arg(database)
                               .arg(cleared.at(0))
                               .arg(cleared.at(1)));
    return Result::success();
}

// A later run: the database made before gets what the schema has gained since, and the
// account what the set-up now gives it.
Result upgradeDatabase(const PrivateServer &server, const QString &database, const QString &account,
                       QStringList *report)
{
    // The steps run in order and stop at the first failure. Missing rights are granted last, only
    // when the log-on names an account, and their failures are reported without failing the
    // upgrade.
    const Result r = asAdministrator(server, database, [&](QSqlDatabase db) {
        Result done = addMissingIndexes(db, database, report);
        if (done)
            done = clearStoredUserPasswords(db, database, report);
        if (done)
            done = clearStoredSettingsPasswords(db, database, report);
        if (done && !account.isEmpty())
            grantMissingAccountRights(db, account, database, report);
        return done;
    });
    // A failure from any step is told as the indexes' failure, with that step's own message and
    // detail in the detail.
    if (!r)
        return Result::failure(
                QStringLiteral("Kunne ikke legge til indeksene i databasen %1.").arg(database),
                r.message() + QLatin1Char('\n') + r.detail());
    return r;
}

Result createAccount(QSqlDatabase db, const QString &account, const QString &password)
{
    const QString who = firstUseSetupQuoted(account) + QStringLiteral("@'localhost'");
    const QString fail = QStringLiteral("Kan ikke opprette databasebrukeren %1.").arg(account);
    // IF NOT EXISTS followed by ALTER USER works both for a new account and for one left by an
    // earlier run: either way the account ends up with this password.
    Result r = exec(db,
                    QStringLiteral("CREATE USER IF NOT EXISTS %1 IDENTIFIED BY %2")
                            .arg(who, firstUseSetupQuoted(password)),
                    fail);
    // An account left by an earlier, unfinished set-up gets the new password.
    if (r)
        r = exec(db,
                 QStringLiteral("ALTER USER %1 IDENTIFIED BY %2")
                         .arg(who, firstUseSetupQuoted(password)),
                 fail);
    // The rights are given on the set-up's own database, not on whatever the log-on might name.
    if (r)
        r = grantAccountRights(db, account, databaseName());
    // Every failure becomes the one message about creating the account, keeping the failing step's
    // detail.
    return r.ok() ? r : Result::failure(fail, r.detail());
}

Result writeUserRow(QSqlDatabase db, const QString &account, const QString &loginName,
                    QStringList *report)
{
    SqlQuery q(db, &Exempt::Setup);
    q.prepare(QStringLiteral("SELECT `id` FROM `users` WHERE `username`=?"));
    q.addBindValue(account);
    if (!q.exec())
        return Result::failure(QStringLiteral("Kan ikke lese brukertabellen."),
                               firstUseSetupServerError(q.lastError()));
    // An existing row, as after an unfinished first run, is kept untouched and reported.
    if (q.next()) {
        report->append(QStringLiteral("Brukeren %1 finnes fra før i databasen.").arg(account));
        return Result::success();
    }
    // The new user is active, has group 100 both as default and current, and has no log-ons yet.
    // The rights text is bound as UTF-8 bytes.
    q.prepare(QStringLiteral("INSERT INTO `users` (`username`, `realname`, `initials`, `activ`, "
                             "`defaultgroup`, `usergroup`, `logoncount`, `parameter`) "
                             "VALUES (?, ?, ?, 1, 100, 100, 0, ?)"));
    q.addBindValue(account);
    q.addBindValue(realNameFor(loginName));
    q.addBindValue(initialsFor(loginName));
    q.addBindValue(fullRightsText().toUtf8());
    if (!q.exec())
        return Result::failure(QStringLiteral("Kan ikke legge inn brukeren %1.").arg(account),
                               firstUseSetupServerError(q.lastError()));
    report->append(QStringLiteral("Brukeren %1 er lagt inn med alle rettigheter.").arg(account));
    return Result::success();
}

Result writeSettings(const QString &path, const QString &account, const QString &password,
                     const QString &socket)
{
    // isNew is taken before anything is written. It decides both the folder defaults and the
    // owner-only permissions, so an existing file keeps its own.
    const bool isNew = !QFileInfo::exists(path);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder))
        return Result::failure(QStringLiteral("Kan ikke opprette mappen ") + folder);
    // The program's settings globals are pointed at this file and made writable before it is
    // opened.
    SettingsIniPath = path;
    EtcFolder = folder + QLatin1Char('/');
    IniReadOnly = false;
    RegOpenIni(path);
    if (isNew)
        WriteNewFolderDefaults();
    RegDefaultSection();
    RegWriteBool(QStringLiteral("NimbraConfig"), false);
    RegWriteBool(QStringLiteral("autologon"), true);
    RegSetSection(FirstUseSetupLogonSection);
    RegWriteString(QStringLiteral("Username"), account);
    // The password is stored scrambled, not as typed.
    RegWriteString(QStringLiteral("Password"), ScramblePassword(password));
    RegWriteString(QStringLiteral("Database"), databaseName());
    RegWriteString(QStringLiteral("Servername"), socket);
    RegDefaultSection();
    // RegWriteFile reports failure by throwing. The settings object is reset on both paths, so
    // nothing is left pointing at the file.
    try {
        RegWriteFile();
    } catch (const std::exception &e) {
        SettingsIni.reset();
        return Result::failure(QString::fromUtf8(e.what()));
    }
    SettingsIni.reset();
    // The file holds the log-on: the user's own.
    if (isNew)
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
    return Result::success();
}

} // namespace

namespace {

// The sample business into the private database, as the stored account's.
Result loadSampleDataAsAdministrator(const PrivateServer &server, const QString &account,
                                     const QString &sampleScript, QStringList *report, bool *loaded)
{
    // The session logs in as root on the business database itself, so the sample's statements run
    // there. The connection name is removed on every path.
    DbConnection::Settings admin;
    admin.server = server.socketPath;
    admin.user = QStringLiteral("root");
    admin.database = databaseName();
    Result r = DbConnection::open(SetupConnection, admin);
    if (r) {
        QSqlDatabase db = QSqlDatabase::database(SetupConnection, false);
        r = loadSampleData(db, sampleScript, account, report, loaded);
        db.close();
    }
    QSqlDatabase::removeDatabase(SetupConnection);
    return r;
}

// On the machine the set-up serves, documents kept as files (not in the database) are the
// user's own: the local document folder ("DOC_LOCAL") becomes the home folder when none is
// chosen, so a file from any of the user's folders is taken in where it lies. No web folder
// ("DOC_URL") is named. A folder the user chose stays.
Result addDocumentFolder(const QString &settingsPath, QStringList *report)
{
    IniFile current;
    if (!current.load(settingsPath))
        return Result::failure(QStringLiteral("Kan ikke lese innstillingsfilen ") + settingsPath);
    const QString key = QStringLiteral("DOC_LOCAL");
    // A document folder already set, even by the user, stays as it is.
    if (!current.value(QStringLiteral("STANDARD"), key).trimmed().isEmpty())
        return Result::success();
    const QString home = Env::userProfile();
    if (home.isEmpty() || !QFileInfo(home).isDir())
        return Result::success();
    // A trailing slash is added when missing: "/home/u" becomes "/home/u/".
    const QString folder = home.endsWith(QLatin1Char('/')) ? home : home + QLatin1Char('/');
    current.setValue(QStringLiteral("STANDARD"), key, folder);
    QString error;
    if (!current.save(&error))
        return Result::failure(QStringLiteral("Kan ikke lagre innstillingsfilen ") + settingsPath,
                               error);
    report->append(QStringLiteral("Lokal dokumentmappe (DOC_LOCAL) er satt til %1.").arg(folder));
    return Result::success();
}

// What goes with the sample business once it is loaded: its settings and its postal codes.
Result addSampleFiles(const QString &settingsPath, const QString &sampleScript, QStringList *report)
{
    // The postal codes are tried only after the settings succeeded.
    const Result r = addSampleSettings(settingsPath, sampleScript, report);
    return r ? addSamplePostalCodes(settingsPath, sampleScript, report) : r;
}

} // namespace

Result run(const QString &serverScript, QStringList *report, const QString &sampleScript)
{
    const QString settingsPath = mainSettingsPath();
    IniFile current;
    if (!current.load(settingsPath))
        return Result::failure(QStringLiteral("Kan ikke lese innstillingsfilen ") + settingsPath);
    const QString servername =
            current.value(FirstUseSetupLogonSection, QStringLiteral("Servername")).trimmed();
    const PrivateServer server = privateServer();

    // A log-on that names another server starts nothing here. Asking for sample data in that case
    // is a failure.
    if (!servername.isEmpty() && !isPrivateSocket(servername, server)) {
        report->append(QStringLiteral("Innstillingene bruker databaseserveren %1; ingen lokal "
                                      "databaseserver startes.")
                               .arg(servername));
        if (!sampleScript.isEmpty())
            return Result::failure(QStringLiteral("Eksempeldataene legges bare inn i den lokale "
                                                  "databasen."));
        return Result::success();
    }

    // The script is looked up before anything is made on disk, so a missing script leaves the
    // folder untouched.
    const QString script = findServerScript(serverScript);
    if (script.isEmpty())
        return Result::failure(QStringLiteral("Finner ikke dbserver.sh, som starter den lokale "
                                              "databaseserveren."),
                               serverScript);
    Result r = preparePrivateServer(server);
    if (!r)
        return r;
    // The script gets serverFolder, which is the link when there is one, so the socket path stays
    // short.
    r = runServerScript(script, QStringLiteral("start"), server.serverFolder);
    if (!r)
        return r;
    // A stored server name means the set-up ran before, and this is the upgrade path.
    if (!servername.isEmpty()) {
        // A link made by a session with another runtime folder: the log-on follows this one.
        if (QDir::cleanPath(servername) != QDir::cleanPath(server.socketPath) &&
            QDir::cleanPath(servername) != QDir::cleanPath(server.folder + QStringLiteral("/s"))) {
            // The stored socket belongs to another session's link, so it is replaced with this
            // session's socket path and saved.
            current.setValue(FirstUseSetupLogonSection, QStringLiteral("Servername"),
                             server.socketPath);
            QString error;
            if (!current.save(&error))
                return Result::failure(
                        QStringLiteral("Kan ikke lagre innstillingsfilen ") + settingsPath, error);
        }
        report->append(
                QStringLiteral("Den lokale databaseserveren kjører (%1).").arg(server.socketPath));
        r = addDocumentFolder(settingsPath, report);
        if (!r)
            return r;
        // The database the log-on names is upgraded; a blank name falls back to the set-up's own.
        QString database =
                current.value(FirstUseSetupLogonSection, QStringLiteral("Database")).trimmed();
        if (database.isEmpty())
            database = databaseName();
        r = upgradeDatabase(
                server, database,
                current.value(FirstUseSetupLogonSection, QStringLiteral("Username")).trimmed(),
                report);
        // Without sample data, the upgrade's result ends the run.
        if (!r || sampleScript.isEmpty())
            return r;
        bool loaded = false;
        r = loadSampleDataAsAdministrator(
                server, current.value(FirstUseSetupLogonSection, QStringLiteral("Username")),
                sampleScript, report, &loaded);
        // The sample's settings and postal codes follow only when rows were actually loaded. A
        // sample skipped because of existing data adds no files.
        return r && loaded ? addSampleFiles(settingsPath, sampleScript, report) : r;
    }

    report->append(QStringLiteral("Første oppstart: lager databasen %1 på den lokale "
                                  "databaseserveren (%2).")
                           .arg(databaseName(), server.folder));
    DbConnection::Settings admin;
    admin.server = server.socketPath;
    admin.user = QStringLiteral("root");
    // The first connection names no database, since the business database may not exist yet.
    r = DbConnection::open(SetupConnection, admin);
    if (r) {
        QSqlDatabase db = QSqlDatabase::database(SetupConnection, false);
        r = createDatabase(db);
        if (r) {
            admin.database = databaseName();
            // Once the database exists, the connection is opened again under the same name, this
            // time on the database.
            r = DbConnection::open(SetupConnection, admin);
        }
        if (r)
            r = createTables(db, report);
        if (r)
            r = addMissingIndexes(db, databaseName(), report);
        // The account and password are computed even after a failed step, but they are used only
        // while every step has succeeded.
        const QString login = WindowsUserName();
        const QString account = accountNameFor(login);
        const QString password = randomPassword();
        if (r)
            r = createAccount(db, account, password);
        if (r)
            r = writeUserRow(db, account, login, report);
        bool loaded = false;
        // On the first run the sample goes in on the same root connection, before the log-on is
        // written.
        if (r && !sampleScript.isEmpty())
            r = loadSampleData(db, sampleScript, account, report, &loaded);
        // The connection is closed before the settings are written. Its name is removed after the
        // block, on every path.
        db.close();
        // Written last: until the log-on is stored, the next run does the set-up again.
        if (r)
            r = writeSettings(settingsPath, account, password, server.socketPath);
        if (r)
            report->append(QStringLiteral("Påloggingen for %1 er lagret i %2.")
                                   .arg(account, settingsPath));
        // The document folder and the sample's files go into the settings only after the log-on
        // has been saved.
        if (r)
            r = addDocumentFolder(settingsPath, report);
        if (r && loaded)
            r = addSampleFiles(settingsPath, sampleScript, report);
    }
    QSqlDatabase::removeDatabase(SetupConnection);
    return r;
}

Result createLocationTable(QSqlDatabase db, const QString &name, QStringList *report)
{
    // The name goes into SQL text, so it must be a plain identifier. It is also refused when it
    // matches a business table in any letter case.
    if (!SqlText::isPlainIdentifier(name))
        return Result::failure(QStringLiteral("Ugyldig tabellnavn for et lager: %1. Bruk bare "
                                              "bokstavene a-z, sifre og _.")
                                       .arg(name));
    for (const QString &t : businessTableNames()) {
        if (t.compare(name, Qt::CaseInsensitive) == 0)
            return Result::failure(
                    QStringLiteral("%1 er en av databasens egne tabeller og kan ikke være et "
                                   "lager.")
                            .arg(name));
    }
    SqlQuery q(db, &Exempt::Setup);
    q.prepare(QStringLiteral("SELECT COUNT(*) FROM information_schema.tables WHERE "
                             "table_schema=DATABASE() AND table_name=?"));
    q.addBindValue(name);
    if (!q.exec() || !q.next())
        return Result::failure(QStringLiteral("Kan ikke lese tabellene i databasen."),
                               firstUseSetupServerError(q.lastError()));
    // An existing table of that name, or a failed count, stops the call before anything is
    // created.
    if (q.value(0).toInt() > 0)
        return Result::failure(QStringLiteral("Tabellen %1 finnes fra før.").arg(name));
    // CREATE TABLE LIKE copies the structure of `product`, including its columns and indexes, but
    // none of its rows.
    const Result r = exec(
            db,
            QStringLiteral("CREATE TABLE %1 LIKE `product`").arg(SqlText::quoteIdentifier(name)),
            QStringLiteral("Kan ikke opprette tabellen %1.").arg(name));
    if (r)
        report->append(QStringLiteral("Lagertabellen %1 er opprettet.").arg(name));
    return r;
}

Result addLocationTable(const QString &name, QStringList *report)
{
    IniFile current;
    const QString settingsPath = mainSettingsPath();
    if (!current.load(settingsPath))
        return Result::failure(QStringLiteral("Kan ikke lese innstillingsfilen ") + settingsPath);
    const PrivateServer server = privateServer();
    const QString servername =
            current.value(FirstUseSetupLogonSection, QStringLiteral("Servername")).trimmed();
    // Stock location tables are made only on the private server. An empty stored server name
    // matches neither the socket nor the link, so it is refused too.
    if (!isPrivateSocket(servername, server))
        return Result::failure(QStringLiteral("Lagertabeller lages bare i den lokale databasen; "
                                              "be den som har ansvar for databaseserveren "
                                              "lage tabellen."));
    QString database =
            current.value(FirstUseSetupLogonSection, QStringLiteral("Database")).trimmed();
    if (database.isEmpty())
        database = databaseName();
    return asAdministrator(server, database,
                           [&](QSqlDatabase db) { return createLocationTable(db, name, report); });
}

} // namespace FirstUseSetup
