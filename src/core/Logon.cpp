#include "core/Logon.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/CentralServer.h"
#include "core/DataUnit.h"
#include "core/DatasetRights.h"
#include "core/DesktopLook.h"
#include "core/LogonState.h"
#include "core/ProgramDefaults.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/StatementExemptions.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"

#include <QCoreApplication>
#include <QSqlError>

#include <optional>
#include <utility>

namespace {

const QString LogonLogonSection = QStringLiteral("RAVLO_SQL");
// The group of a user who has no row in table users.
constexpr int NoRowGroup = 147;

std::function<void(TDatabaseModule *)> g_windowHook;

bool skipSwitchOn(const QString &name)
{
    RegSetSection(LogonLogonSection);
    const bool on = RegReadBool(QStringLiteral("NO_") + name);
    RegDefaultSection();
    return on;
}

QString rightsSuffix(bool readOnly)
{
    return readOnly ? QStringLiteral(" (LES)") : QStringLiteral(" (LES/SKRIV)");
}

QString displayName(const QString &area)
{
    return TableDisplayNames.value(TableNameIndex(area));
}

// Opens a dataset without a message of its own; the log-on reports failures in its log.
Result openQuietly(Dataset *ds)
{
    const bool reporting = ds->reportErrors();
    ds->setReportErrors(false);
    const Result r = ds->open();
    ds->setReportErrors(reporting);
    return r;
}

// The log-on opens its lists ahead of use: each reads a screenful by itself and the rest
// when a window or routine wants it. Such a first page keeps no statement running and no
// reading connection busy, so the next list needs no connection of its own and the server
// sends nothing ahead: a large business logs on as quickly as an empty one.
class AheadOfUse
{
public:
    static constexpr int screenful = 50;

    explicit AheadOfUse(Dataset *ds) : m_ds(ds)
    {
        m_ds->setRestOnDemand(true);
        m_ds->setFirstPage(screenful);
    }
    ~AheadOfUse() { m_ds->setFirstPage(0); }
    AheadOfUse(const AheadOfUse &) = delete;
    AheadOfUse &operator=(const AheadOfUse &) = delete;

private:
    Dataset *m_ds;
};

// The first pages of every list the log-on opens, asked of the server in one round trip
// before the first of them opens; each open takes its own page, in the same order and with
// the same log lines and steps as when each asked alone. Whatever a failed or skipped open
// left is let go at the end.
class FirstPagesAhead
{
public:
    explicit FirstPagesAhead(const QList<Dataset *> &lists)
    {
        Dataset::askFirstPagesAhead(lists, AheadOfUse::screenful);
    }
    ~FirstPagesAhead() { Dataset::dropFirstPagesAhead(); }
    FirstPagesAhead(const FirstPagesAhead &) = delete;
    FirstPagesAhead &operator=(const FirstPagesAhead &) = delete;
};

// The lists the log-on will open, in its order: the look-up lists and the tables and queries
// of the tables the user may read, less those whose switch keeps them closed. Only these are
// asked for ahead, so the batch reads nothing the opens themselves would refuse.
QList<Dataset *> listsToOpen(const QList<TDatabaseModule::LookupStep> &lookups,
                             const QList<TDatabaseModule::OpenStep> &steps)
{
    QList<Dataset *> lists;
    for (const auto &s : lookups) {
        if (HasReadRight(LookupArea(s.query)))
            lists << s.query;
    }
    for (const auto &s : steps) {
        if (!HasReadRight(s.area) || skipSwitchOn(s.isQuery ? s.area : s.dataset->tableName()))
            continue;
        lists << s.dataset;
    }
    return lists;
}

// What a log-on sets before it knows whether it succeeds. A new log-on while another one holds
// the connection puts these back when it fails, so the program goes on as it was.
struct ConnectionGlobals
{
    QString user = LogonUserName;
    QString password = LogonPassword;
    QString server = DatabaseServer;
    QString database = DatabaseName;
    QString windowMode = WindowModeName;
    int state = ConnectionState;

    void restore() const
    {
        LogonUserName = user;
        LogonPassword = password;
        DatabaseServer = server;
        DatabaseName = database;
        WindowModeName = windowMode;
        ConnectionState = state;
    }
};

void reportConnectFailure(const Result &r, const QString &server)
{
    // One Norwegian message; the server's own (English) words go to the log below.
    Prompt::message(r.message(), QString(), MessageKind::Error);
    LogLine(QStringLiteral("DB: Kan ikke koble til ") + server);
    if (!r.detail().isEmpty())
        LogLine(QStringLiteral("DB: ") + r.detail());
}

void reportUsersUnreadable(const QString &detail)
{
    // Without the users row the rights are unknown: no log-on on a guess.
    Prompt::message(QStringLiteral("Kan ikke lese brukertabellen i databasen ") + DatabaseName +
                            QStringLiteral(". Pålogging er ikke mulig."),
                    QString(), MessageKind::Error);
    LogLine(QStringLiteral("DB: Kan ikke lese brukerdata: ") + detail);
}

// Connects with the new settings beside the connection in use, under a name of its own, and
// reads the users table there: whether the new log-on can succeed is known before the
// connection in use is given up. Reported as the log-on itself reports it.
bool trialConnection(const QString &connectionName, const DbConnection::Settings &settings)
{
    const QString trialName = connectionName + QStringLiteral("-ny");
    bool ok = false;
    {
        const Result r = DbConnection::open(trialName, settings);
        if (!r) {
            reportConnectFailure(r, settings.server);
        } else {
            QSqlDatabase trial = QSqlDatabase::database(trialName, false);
            SqlQuery q(trial, &Exempt::LogOn);
            ok = q.exec(QStringLiteral("SELECT 1 FROM `users` LIMIT 0"));
            if (!ok)
                reportUsersUnreadable(q.lastError().text());
            q.finish();
            trial.close();
        }
    }
    QSqlDatabase::removeDatabase(trialName);
    return ok;
}

QString blobText(const QVariant &value)
{
    if (value.typeId() == QMetaType::QByteArray)
        return QString::fromUtf8(value.toByteArray());
    return value.toString();
}

} // namespace

void TakeOverUserRow(Dataset *users)
{
    auto field = [users](const char *name) {
        return users->fieldByName(QString::fromLatin1(name));
    };
    CurrentUserId = field("id").value().toInt();
    CurrentGroupId = field("defaultgroup").value().toInt();
    UserInitials = field("initials").asString();
    UserRealName = field("realname").asString();
    LoggedOnUserName = field("username").asString();
    UserDepartment = field("department").asString();
    const int companyId = field("companyid").value().toInt();
    if (companyId != 0)
        UserCompanyId = companyId;
    UserRights = blobText(field("parameter").value());
}

Result ReadUserRow(Dataset *users, const QString &filter)
{
    users->close();
    users->setFilterSql(filter);
    // The row holds the rights the gate checks by: it is read before they are known.
    users->setStatementExemption(&Exempt::LogOn);
    const Result r = openQuietly(users);
    users->setStatementExemption(nullptr);
    return r;
}

void EndProgram()
{
    ProgramTerminating = true;
    // Queued: the window that asked closes first, and a request made before the message
    // loop runs is not lost in a window's own loop.
    if (QCoreApplication *app = QCoreApplication::instance())
        QMetaObject::invokeMethod(
                app, [] { QCoreApplication::quit(); }, Qt::QueuedConnection);
}

void SetLogonWindowHook(std::function<void(TDatabaseModule *)> hook)
{
    g_windowHook = std::move(hook);
}

// ---------------------------------------------------------------- the data module's creation

void TDatabaseModule::DataModuleCreate()
{
    RegDefaultSection();
    if (RegReadBool(QStringLiteral("autologon"))) {
        DatabaseLogon logon(this);
        // Without a log-on there is nothing to work on: the program ends after the message.
        if (logon.AutoLogon() != DatabaseLogon::Outcome::LoggedOn)
            EndProgram();
    } else if (g_windowHook) {
        g_windowHook(this);
    }
    // An e-mail log-on may have put the business's own settings in force.
    RegDefaultSection();
    const int decimals = RegReadBool(QStringLiteral("Arbeid_ToDesimaler")) ? 2 : 1;
    for (const char *name : {"hours", "hours_50", "hours_100"})
        CalendarTable->setDisplayDecimals(QString::fromLatin1(name), decimals);
}

// ---------------------------------------------------------------- DatabaseLogon

DatabaseLogon::DatabaseLogon(TDatabaseModule *module, QObject *parent)
    : QObject(parent), m_module(module)
{ }

LogonValues DatabaseLogon::SavedValues()
{
    LogonValues v;
    RegSetSection(LogonLogonSection);
    v.userName = RegReadString(QStringLiteral("Username"));
    v.password = UnscramblePassword(RegReadString(QStringLiteral("Password")));
    v.database = RegReadString(QStringLiteral("Database"));
    v.server = RegReadString(QStringLiteral("Servername"));
    RegDefaultSection();
    v.windowMode = RegReadInt(QStringLiteral("ProgramWindowMode"));
    if (v.windowMode < 0 || v.windowMode > 2)
        v.windowMode = 0;
    v.slowLine = RegReadBool(QStringLiteral("SQL_SlowLine"));
    return v;
}

QString DatabaseLogon::VersionText()
{
    return QStringLiteral("Versjon 6.79-1271  28.02.2015");
}

QString DatabaseLogon::WindowModeNameFor(int windowMode)
{
    switch (windowMode) {
    case 1:
        return QStringLiteral("Win8");
    case 2:
        return QStringLiteral("Win7");
    default:
        return QStringLiteral("WinFrame");
    }
}

static void saveLogonValues(const QString &userName, const QString &password,
                            const LogonValues &edits)
{
    RegSetSection(LogonLogonSection);
    RegWriteString(QStringLiteral("Username"), userName);
    RegWriteString(QStringLiteral("Password"), ScramblePassword(password));
    RegWriteString(QStringLiteral("Database"), edits.database);
    RegWriteString(QStringLiteral("Servername"), edits.server);
    RegWriteInt(QStringLiteral("ProgramWindowMode"), edits.windowMode);
    RegDefaultSection();
}

DatabaseLogon::Outcome DatabaseLogon::ConnectButtonClick(LogonValues &edits)
{
    // "Koble til database" while logged on: the program keeps its connection, user and
    // rights until the new log-on has succeeded.
    const bool loggedOn = ConnectionState == 1 && m_module->MyConnection.isOpen();
    const ConnectionGlobals before;
    ConnectionState = 0;
    LogonInProgress = true;
    DatabaseServer = edits.server;
    DatabaseName = edits.database;
    LogonPassword = edits.password;
    LogonUserName = edits.userName;

    const bool byEmail = edits.userName.contains(QLatin1Char('@'));
    if (byEmail)
        edits.slowLine = true;
    RegDefaultSection();
    RegWriteBool(QStringLiteral("SQL_SlowLine"), edits.slowLine);

    m_position = 0;
    Q_EMIT progressShown(ProgressMaximum);

    const QString typedUser = edits.userName;
    const QString typedPassword = edits.password;
    if (byEmail) {
        if (edits.saveLogon)
            saveLogonValues(typedUser, typedPassword, edits);
        if (!CloudLogon(typedUser, typedPassword)) {
            // The log-on's own messages cover a wrong address or password; an unreachable
            // central server only leaves a log line.
            if (!CentralServer::instance()->isConnected())
                Prompt::message(QStringLiteral("Får ikke kontakt med den sentrale serveren. "
                                               "Pålogging med epostadresse er ikke mulig nå."),
                                QString(), MessageKind::Error);
            LogonInProgress = false;
            endProgram();
            return Outcome::ProgramEnds;
        }
        edits.userName = LogonUserName;
        edits.server = DatabaseServer;
        edits.database = DatabaseName;
    }

    WindowModeName = WindowModeNameFor(edits.windowMode);
    if (edits.saveLogon)
        saveLogonValues(typedUser, typedPassword, edits);

    const SampleLogon sample = SampleLogonAccount();
    if (sample.matches(edits.userName, edits.password)) {
        edits.userName = sample.user;
        edits.password = sample.sqlPassword;
        edits.server = sample.server;
        edits.database = sample.database;
    }

    DbConnection::Settings s;
    s.user = edits.userName;
    s.password = byEmail ? LogonPassword : edits.password;
    s.server = edits.server;
    s.database = edits.database;
    s.compress = edits.slowLine;
    // What the program is connected with, also when the sample account stood in.
    LogonUserName = s.user;
    LogonPassword = s.password;
    DatabaseServer = s.server;
    DatabaseName = s.database;
    setProgressLabel(QStringLiteral("kobler til ") + s.user + QLatin1Char('@') + s.server +
                     QLatin1Char(':') + s.database);
    if (loggedOn && !trialConnection(connectionNameOf(m_module), s)) {
        before.restore();
        LogonInProgress = false;
        return Outcome::NotConnected;
    }
    return connectAndOpen(s, byEmail);
}

QString DatabaseLogon::connectionNameOf(TDatabaseModule *module)
{
    const QString name = module->MyConnection.connectionName();
    return name.isEmpty() ? QStringLiteral("MyConnection") : name;
}

DatabaseLogon::Outcome DatabaseLogon::AutoLogon()
{
    ConnectionState = 0;
    LogonInProgress = true;
    m_position = 0;
    const LogonValues saved = SavedValues();
    LogonUserName = saved.userName;
    LogonPassword = saved.password;
    DatabaseServer = saved.server;
    DatabaseName = saved.database;
    RegDefaultSection();
    WindowModeName = WindowModeNameFor(RegReadInt(QStringLiteral("ProgramWindowMode")));

    DbConnection::Settings s;
    s.user = LogonUserName;
    s.password = LogonPassword;
    s.server = DatabaseServer;
    s.database = DatabaseName;
    return connectAndOpen(s, false);
}

void DatabaseLogon::Cancel()
{
    endProgram();
}

void DatabaseLogon::endProgram()
{
    EndProgram();
    Q_EMIT programEnding();
}

void DatabaseLogon::step()
{
    ++m_position;
    Q_EMIT stepped(m_position);
}

void DatabaseLogon::setProgressLabel(const QString &text)
{
    Q_EMIT progressLabelChanged(text);
}

DatabaseLogon::Outcome DatabaseLogon::connectAndOpen(const DbConnection::Settings &settings,
                                                     bool byEmail)
{
    step();
    std::optional<WaitCursor> wait(std::in_place, CursorShape::SqlWait);
    LogLine(QStringLiteral("Kobler til databaseserver"));
    const QString connectionName = connectionNameOf(m_module);
    // The datasets close on the old session before it goes.
    m_module->setConnection(m_module->MyConnection);
    const Result r = DbConnection::open(connectionName, settings);
    if (!r) {
        wait.reset();
        reportConnectFailure(r, settings.server);
        ConnectionState = -1;
        LogonInProgress = false;
        return Outcome::NotConnected;
    }
    if (m_module->MyConnection.connectionName() != connectionName)
        m_module->setConnection(QSqlDatabase::database(connectionName, false));
    ConnectionState = 1;

    if (!takeOverUserRow(settings.user, byEmail)) {
        m_module->setConnection(m_module->MyConnection);
        QSqlDatabase db = m_module->MyConnection;
        db.close();
        wait.reset();
        ConnectionState = -1;
        LogonInProgress = false;
        return Outcome::NotConnected;
    }
    openLists();
    Q_EMIT stepped(m_position);
    wait.reset();
    LogonInProgress = false;
    LogLine(QStringLiteral("Innlogging ferdig"));
    return Outcome::LoggedOn;
}

bool DatabaseLogon::takeOverUserRow(const QString &userName, bool byEmail)
{
    LogLine(QStringLiteral("Henter brukerdata"));
    setProgressLabel(QStringLiteral("Henter brukerdata for ") + userName);
    step();

    Dataset *users = m_module->UserTable;
    const Result r = ReadUserRow(users,
                                 byEmail ? QStringLiteral("email=") + SqlText::quote(UserEmail)
                                         : QStringLiteral("username=") + SqlText::quote(userName));
    if (!r) {
        reportUsersUnreadable(r.detail());
        return false;
    }

    // The rights are this log-on's alone, never left over from an earlier one of the run.
    IsAdministrator = false;
    UserRights.clear();
    if (users->isEmpty()) {
        if (!byEmail) {
            IsAdministrator = true;
            setProgressLabel(QStringLiteral("Administratormodus ..."));
            LogLine(QStringLiteral(
                            "WARNING: Fant ingen rad i tabellen users for databasebrukeren ") +
                    userName + QStringLiteral(", logger på i administratormodus"));
        } else {
            step();
            LogLine(QStringLiteral("WARNING: Fant ingen rad i tabellen users med epostadressen ") +
                    UserEmail + QStringLiteral(", logger på uten rettigheter"));
        }
        CurrentUserId = 0;
        CurrentGroupId = NoRowGroup;
    } else {
        step();
        TakeOverUserRow(users);

        // Counted on the server, so two workstations logging on at once both count.
        SqlQuery q(m_module->MyConnection, &Exempt::LogOn);
        q.prepare(QStringLiteral("UPDATE `users` SET `logoncount`=COALESCE(`logoncount`,0)+1 "
                                 "WHERE `id`=?"));
        q.addBindValue(CurrentUserId);
        if (!q.exec())
            LogLine(QStringLiteral("WARNING: Kan ikke telle opp logoncount for brukeren ") +
                    LoggedOnUserName + QStringLiteral(": ") + q.lastError().text());
    }
    users->close();
    users->setFilterSql(QStringLiteral("defaultgroup=") + QString::number(CurrentGroupId));
    return true;
}

void DatabaseLogon::openLists()
{
    const QList<TDatabaseModule::LookupStep> lookups = m_module->LogonLookupSteps();
    QList<TDatabaseModule::OpenStep> steps = m_module->LogonOpenSteps();
    // The tables' filters, hints and SQL are set before anything opens (none of them depends
    // on another list's rows), so every list's read is known and asked of the server at once.
    for (auto &s : steps) {
        if (s.prepare)
            std::exchange(s.prepare, {})();
    }
    const FirstPagesAhead ahead(listsToOpen(lookups, steps));

    step();
    LogLine(QStringLiteral("Henter oppslag"));
    for (const auto &s : lookups) {
        setProgressLabel(s.label);
        step();
        s.query->close();
        // As every card opens its look-up lists: the names of a table the user may not read
        // are not fetched for display (the refusal logged, no message).
        const AheadOfUse ahead(s.query);
        OpenLookupList(*m_module, s.query);
    }

    LogLine(QStringLiteral("Henter tabeller"));
    setProgressLabel(QStringLiteral("Henter tabeller ..."));
    step();
    for (const auto &s : steps) {
        if (s.isQuery)
            OpenLogonQuery(s.dataset, s.area);
        else
            OpenLogonTable(s.dataset);
    }
}

void DatabaseLogon::OpenLogonTable(Dataset *table)
{
    const QString area = TDatabaseModule::TableArea(table);
    const QString text =
            QStringLiteral("Klargjør tabellen ") + area + rightsSuffix(!HasWriteRight(area));
    step();
    if (skipSwitchOn(table->tableName())) {
        LogLine(text + QStringLiteral(", valgt ikke åpnes."));
        return;
    }
    setProgressLabel(displayName(area));
    LogLine(text);
    RegDefaultSection();
    const AheadOfUse ahead(table);
    m_module->TableOpen(table, false, false);
}

int DatabaseLogon::OpenLogonQuery(Dataset *query, const QString &name)
{
    const bool readOnly = !HasWriteRight(name);
    const QString text =
            QStringLiteral("Klargjør tabellen (query) ") + name + rightsSuffix(readOnly);
    step();
    if (skipSwitchOn(name)) {
        LogLine(text + QStringLiteral(", valgt ikke åpnes."));
        return 0;
    }
    setProgressLabel(displayName(name));
    // A query is read only with the read right on its table, as a table is; the refusal is
    // logged (no message during the log-on).
    if (!m_module->MayReadTable(name)) {
        query->close();
        return 0;
    }
    LogLine(QStringLiteral("Åpner Query ") + name);
    query->close();
    query->setReadOnly(readOnly);
    const AheadOfUse ahead(query);
    if (!openQuietly(query)) {
        LogLine(QStringLiteral("SQLERROR: ") + query->sql());
        return -1;
    }
    LogLine(QStringLiteral("Query på ") + name + QStringLiteral(" er utført"));
    return 0;
}
