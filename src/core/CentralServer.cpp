/*
 * Manages the one connection to the central server. CentralServer is a lazily created single
 * instance holding three datasets on a named QMYSQL connection: the business row, a parameter
 * table and the user lookup by e-mail. ConnectCentralServer opens that connection from the
 * business's settings or the program defaults; showWindow connects and finds the business row,
 * which DownloadCompanyIni and UploadCompanyIni then read or write before closing the window.
 * CloudLogon and ChangeCloudPassword look a user up by e-mail and compare the unscrambled stored
 * password. The settings helpers switch section and switch back, and the transfers release and
 * reopen the settings file around their own file work.
 */
#include "core/CentralServer.h"

#include "core/BasicRoutines.h"
#include "core/DesktopLook.h"
#include "core/FileErrors.h"
#include "core/LogonState.h"
#include "core/ParameterUnit.h"
#include "core/ProgramDefaults.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/DbConnection.h"
#include "platform/ErrorWords.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"

#include <QFile>
#include <QSaveFile>

#include <stdexcept>

namespace {

// The section that ProgramDefault is asked for the central account values.
const QString Standard = QStringLiteral("STANDARD");
// Central connection attempts give up after this long.
const int CentralConnectTimeout = 10;

// Created by instance() and deleted only by release(); the hook is run on each new instance.
CentralServer *g_instance = nullptr;
std::function<void(CentralServer *)> g_instanceHook;

QString standardSetting(const QString &key)
{
    // The caller's section is saved and restored, so reading a default-section key never moves the
    // caller's later reads and writes.
    const QString saved = CurrentIniSection;
    RegDefaultSection();
    const QString v = RegReadString(key);
    RegSetSection(saved);
    return v;
}

QString standardSettingOrDefault(const QString &key)
{
    const QString saved = CurrentIniSection;
    RegDefaultSection();
    // Same as standardSetting but through RegReadStringOrDefault, trimmed.
    const QString v = RegReadStringOrDefault(key).trimmed();
    RegSetSection(saved);
    return v;
}

const QString NoCentralServerText =
        QStringLiteral("Det er ikke satt opp noen sentral server for dette firmaet "
                       "(innstillingen SQLUNIT_server). Innstillingene er ikke ");
const QString ReadOnlySettingsText =
        QStringLiteral("Innstillingsfilen kan ikke endres i denne kjøringen. Innstillingene er "
                       "ikke ");

// The address the central connection is made to: the business's own setting, else the
// program's default; empty when neither names one (the program is set up without it).
QString centralServerAddress()
{
    // A test run always uses the local machine, whatever the settings say.
    if (FirstParameterIsTest())
        return QStringLiteral("localhost");
    const QString own = standardSetting(QStringLiteral("SQLUNIT_server")).trimmed();
    // The business's own server setting wins; the program default applies only when that setting
    // is empty.
    return own.isEmpty() ? ProgramDefault(Standard, QStringLiteral("SQLUNIT_server")).trimmed()
                         : own;
}

// The settings' download and upload from the program information window: the central window
// closes as soon as the work is done, before its words could be read, so the outcome is told
// in a box (a failure already shown is not told again: outcome empty).
void endSettingsTransfer(CentralServer *central, bool keepWindowOpen, const QString &outcome)
{
    // When the window stays open its message is left for the user to read; otherwise closing it
    // also closes the connection, and only then is the outcome shown.
    if (keepWindowOpen)
        return;
    central->closeWindow();
    if (!outcome.isEmpty())
        Prompt::message(outcome);
}

// Why the business's settings could not be reached on the central server; "lastet ned" or
// "lastet opp" says which way.
QString centralUnreachedText(CentralServer *central, const QString &way)
{
    // A closed connection means the connect failed; an open one means the lookup of the business
    // name found no row.
    if (!central->isConnected())
        return QStringLiteral("Kan ikke koble til den sentrale serveren. Innstillingene er ikke ") +
                way + QLatin1Char('.');
    return QStringLiteral("Firmaet «") + standardSetting(QStringLiteral("Firma_Navn")) +
            QStringLiteral("» er ikke registrert på den sentrale serveren. Innstillingene er "
                           "ikke ") +
            way + QLatin1Char('.');
}

// The central window shown on the business's row, ready for the settings' download or upload;
// nullptr (told) when there is no server, no such business on it, or no settings file to
// change.
CentralServer *beginSettingsTransfer(bool keepWindowOpen, const QString &way)
{
    // Without an address no window is shown and nothing is connected.
    if (centralServerAddress().isEmpty()) {
        Prompt::message(NoCentralServerText + way + QLatin1Char('.'));
        return nullptr;
    }
    CentralServer *central = CentralServer::instance();
    // showWindow connects and sets companyFound, leaving iQuery on the business row.
    central->showWindow();
    if (!central->companyFound()) {
        endSettingsTransfer(central, keepWindowOpen, centralUnreachedText(central, way));
        return nullptr;
    }
    // Neither direction may run without an open, writable settings file.
    if (!SettingsIni || IniReadOnly) {
        endSettingsTransfer(central, keepWindowOpen, ReadOnlySettingsText + way + QLatin1Char('.'));
        return nullptr;
    }
    return central;
}

// Closes a dataset when the routine leaves, however it leaves.
class ClosesAtEnd
{
public:
    explicit ClosesAtEnd(Dataset *ds) : m_ds(ds) { }
    // Closes on every return path; copying is deleted so the close happens once, and the dataset
    // must outlive this object.
    ~ClosesAtEnd() { m_ds->close(); }
    ClosesAtEnd(const ClosesAtEnd &) = delete;
    ClosesAtEnd &operator=(const ClosesAtEnd &) = delete;

private:
    Dataset *m_ds;
};

bool writeSettingsText(const QString &path, const QString &text, QString *error)
{
    // QSaveFile writes to a temporary file and replaces the target only on commit, so a failed
    // write leaves the old file in place. error must not be null.
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) {
        *error = FileErrorWords(f);
        return false;
    }
    f.write(text.toUtf8());
    if (!f.commit()) {
        *error = FileErrorWords(f);
        return false;
    }
    return true;
}

QString readSettingsText(const QString &path, QString *error)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = FileErrorWords(f);
        return QString();
    }
    // A refused decode sets error but still returns whatever text was decoded; the caller decides
    // by error.
    const TextEncoding::Decoded d = IniFile::decode(f.readAll());
    if (d.refused())
        *error = d.problem();
    return d.text;
}

// The downloaded settings text with the protected keys of the local file in place of the
// downloaded ones.
QString mergeDownloadedSettings(const QString &downloaded, const IniFile &local)
{
    IniFile merged;
    // The first pass drops every protected key from the download; the second puts back the local
    // values. A protected key only the download has therefore ends up absent.
    merged.loadText(downloaded);
    const QStringList sections = merged.sectionNames();
    for (const QString &section : sections) {
        const QStringList keys = merged.keys(section);
        for (const QString &key : keys) {
            if (IsProtectedSetting(section, key)) {
                LogLine(QStringLiteral("SQLUNIT: hopper over [") + section + QStringLiteral("] ") +
                        key + QStringLiteral(" i innstillingsfilen fra serveren"));
                merged.removeKey(section, key);
            }
        }
    }
    const QStringList localSections = local.sectionNames();
    for (const QString &section : localSections) {
        const QStringList keys = local.keys(section);
        for (const QString &key : keys) {
            if (IsProtectedSetting(section, key))
                merged.setValue(section, key, local.value(section, key));
        }
    }
    return merged.toText();
}

} // namespace

// ---------------------------------------------------------------- the central connection

const QString CentralServer::ConnectionName = QStringLiteral("PluventoConnection");

CentralServer *CentralServer::instance()
{
    if (!g_instance) {
        // Created on the first call and kept until release().
        g_instance = new CentralServer;
        if (g_instanceHook)
            g_instanceHook(g_instance);
    }
    return g_instance;
}

void CentralServer::setInstanceHook(std::function<void(CentralServer *)> hook)
{
    g_instanceHook = std::move(hook);
    // Setting the hook late still reaches an instance that already exists.
    if (g_instance && g_instanceHook)
        g_instanceHook(g_instance);
}

void CentralServer::release()
{
    // Deletes the object before closing and removing the named connection; a later instance()
    // builds a fresh object that adds the connection again.
    delete g_instance;
    g_instance = nullptr;
    if (QSqlDatabase::contains(ConnectionName)) {
        QSqlDatabase::database(ConnectionName, false).close();
        QSqlDatabase::removeDatabase(ConnectionName);
    }
}

CentralServer::CentralServer()
{
    // The name is added only once, since the constructor runs again after release().
    if (!QSqlDatabase::contains(ConnectionName))
        QSqlDatabase::addDatabase(QStringLiteral("QMYSQL"), ConnectionName);
    // The false argument fetches the handle without opening it; ConnectCentralServer opens it
    // later.
    const QSqlDatabase db = QSqlDatabase::database(ConnectionName, false);

    m_iQuery = new Dataset(Dataset::Kind::Query, this);
    m_iQuery->setObjectName(QStringLiteral("iQuery"));
    m_iQuery->setDatabase(db);
    // :name is bound in showWindow before each open.
    m_iQuery->setSql(QStringLiteral(
            "SELECT `id`, `companyname`, `inifile` FROM `company` WHERE `companyname`=:name"));

    m_parameterTable = new Dataset(Dataset::Kind::Table, this);
    m_parameterTable->setObjectName(QStringLiteral("ParameterTable"));
    m_parameterTable->setDatabase(db);
    m_parameterTable->setTableName(QStringLiteral("userparameters"));

    m_userQuery = new Dataset(Dataset::Kind::Query, this);
    m_userQuery->setObjectName(QStringLiteral("UserQuery"));
    m_userQuery->setDatabase(db);
    // :email is bound by CloudLogon and ChangeCloudPassword.
    m_userQuery->setSql(QStringLiteral(
            "SELECT `company`.`companyname`, `contact`.`activ`, `contact`.`realname`, "
            "`contact`.`passwd`, `contact`.`email`, `contact`.`SQL_hostname`, "
            "`contact`.`SQL_database`, `contact`.`SQL_user`, `contact`.`SQL_passwd`, "
            "`contact`.`id` FROM `contact` LEFT JOIN `company` ON "
            "`company`.`id`=`contact`.`companyid` WHERE `contact`.`email`=:email"));
    m_userQuery->setUpdatingTable(QStringLiteral("contact"));
}

CentralServer::~CentralServer() = default;

QSqlDatabase CentralServer::connection() const
{
    // Never opens the connection: asking it is only a lookup.
    return QSqlDatabase::database(ConnectionName, false);
}

bool CentralServer::isConnected() const
{
    return connection().isOpen();
}

void CentralServer::disconnectFromServer()
{
    // The datasets are closed before their connection.
    m_iQuery->close();
    m_parameterTable->close();
    m_userQuery->close();
    QSqlDatabase db = connection();
    db.close();
}

QString CentralServer::waitingMessage()
{
    return QStringLiteral("Kobler til Pluvento, vent litt .....");
}

void CentralServer::setMessage(const QString &text)
{
    m_message = text;
    Q_EMIT messageChanged(text);
}

void CentralServer::setLights(CentralLights lights)
{
    m_lights = lights;
    Q_EMIT lightsChanged(lights);
}

void CentralServer::showWindow()
{
    m_shown = true;
    // Reset on each showing, so a failed connect or an unnamed business ends with the NotFound
    // light.
    m_companyFound = false;
    Q_EMIT windowShown();
    setLights(CentralLights::Connecting);
    setMessage(waitingMessage());
    if (ConnectCentralServer()) {
        const QString company = standardSetting(QStringLiteral("Firma_Navn"));
        // A business without a name has no row of its own.
        if (!company.trimmed().isEmpty()) {
            m_iQuery->close();
            m_iQuery->setParam(QStringLiteral("name"), company);
            // A failed open is only logged here, and companyFound stays false.
            m_iQuery->setReportErrors(false);
            const Result r = m_iQuery->open();
            if (!r)
                LogLine(QStringLiteral("SQLUNIT: ") + r.message());
            // Needs a successful open and at least one row; the dataset is left open on that row
            // for the settings transfers.
            m_companyFound = r.ok() && !m_iQuery->isEmpty();
        }
    }
    setLights(m_companyFound ? CentralLights::Found : CentralLights::NotFound);
}

void CentralServer::closeWindow()
{
    disconnectFromServer();
    LogLine(QStringLiteral("SQLUNIT: lukker database"));
    m_shown = false;
    setLights(CentralLights::Off);
    Q_EMIT windowClosed();
}

bool ConnectCentralServer()
{
    WaitCursor wait(CursorShape::SqlWait);
    CentralServer *central = CentralServer::instance();
    DbConnection::Settings s;
    s.connectTimeout = CentralConnectTimeout;
    // The program defaults come first; when the business names its own server, the user, password
    // and database are taken from the business's settings instead.
    s.user = ProgramDefault(Standard, QStringLiteral("SQLUNIT_username"));
    s.password = UnscramblePassword(ProgramDefault(Standard, QStringLiteral("SQLUNIT_password")));
    s.database = ProgramDefault(Standard, QStringLiteral("SQLUNIT_database"));
    s.server = centralServerAddress();
    if (!FirstParameterIsTest()) {
        const QString server = standardSetting(QStringLiteral("SQLUNIT_server")).trimmed();
        if (!server.isEmpty()) {
            LogLine(QStringLiteral("SQLUNIT: server=") + server);
            s.user = standardSettingOrDefault(QStringLiteral("SQLUNIT_username"));
            s.password = UnscramblePassword(
                    standardSettingOrDefault(QStringLiteral("SQLUNIT_password")));
            s.database = standardSettingOrDefault(QStringLiteral("SQLUNIT_database"));
        }
    }
    // With no address the datasets and connection are closed and the connect fails without an
    // attempt.
    if (s.server.isEmpty()) {
        central->disconnectFromServer();
        LogLine(QStringLiteral("SQLUNIT: FEIL, KAN IKKE KOBLE TIL DATABASE"));
        return false;
    }
    LogLine(QStringLiteral("SQLUNIT: kobler til database"));
    const Result r = DbConnection::open(CentralServer::ConnectionName, s);
    if (!r) {
        LogLine(QStringLiteral("SQLUNIT: FEIL, KAN IKKE KOBLE TIL DATABASE"));
        LogLine(QStringLiteral("SQLUNIT: ") + r.detail());
        return false;
    }
    return true;
}

// ---------------------------------------------------------------- e-mail log-on

QString CloudSettingsFileName(const QString &server, const QString &database)
{
    // Example: server "db1" and database "main" give "db1_main.ini". A name holding "/", "\" or
    // ".." gives "", which CloudLogon reports as an invalid account.
    const QString name = server + QLatin1Char('_') + database + QStringLiteral(".ini");
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name.contains(QLatin1String("..")))
        return QString();
    return name;
}

bool CloudLogon(const QString &email, const QString &password)
{
    LogLine(QStringLiteral("SQLUNIT: Hent bruker i skyen: ") + email);
    CentralServer *central = CentralServer::instance();
    LogLine(QStringLiteral("SQLUNIT: Leter etter bruker i skyen"));
    // A failed connect is only logged, with no message box.
    if (!ConnectCentralServer())
        return false;

    Dataset *q = central->UserQuery();
    // q is closed on every return from here on.
    ClosesAtEnd closes(q);
    q->close();
    q->setParam(QStringLiteral("email"), email);
    if (!q->open())
        return false;
    if (q->isEmpty()) {
        const QString text =
                QStringLiteral("Finner ingen brukere som er registrert med epostadressen ") + email;
        Prompt::message(text);
        LogLine(QStringLiteral("SQLUNIT: ") + text);
        return false;
    }
    auto field = [q](const char *name) {
        return q->fieldByName(QString::fromLatin1(name)).asString();
    };
    const QString foundEmail = field("email");
    // The server compares without regard to case; the log-on does not.
    if (foundEmail != email)
        return false;
    // The stored scrambled password is unscrambled and compared exactly.
    if (UnscramblePassword(field("passwd")) != password) {
        const QString text = QStringLiteral("Feil passord eller brukernavn");
        Prompt::message(text);
        LogLine(QStringLiteral("SQL ") + text);
        CloudLogonActive = false;
        return false;
    }
    // The account must have activ exactly 1.
    if (q->fieldByName(QStringLiteral("activ")).value().toInt() != 1) {
        const QString text = QStringLiteral("Pålogging for kontoen ") + foundEmail +
                QStringLiteral(" er ikke åpnet, kontakt administrator for å åpne opp denne "
                               "kontoen");
        Prompt::message(text);
        LogLine(QStringLiteral("SQL ") + text);
        CloudLogonActive = false;
        return false;
    }

    const QString server = field("SQL_hostname").trimmed();
    const QString database = field("SQL_database").trimmed();
    const QString fileName = CloudSettingsFileName(server, database);
    if (fileName.isEmpty()) {
        const QString text = QStringLiteral("Kontoen ") + foundEmail +
                QStringLiteral(" peker på en database med ugyldig navn, kontakt administrator.");
        Prompt::message(text, QString(), MessageKind::Error);
        LogLine(QStringLiteral("SQLUNIT: FEIL: ugyldig navn på innstillingsfil: ") + server +
                QLatin1Char('_') + database);
        CloudLogonActive = false;
        return false;
    }

    UserRealName = field("realname");
    UserInitials = QStringLiteral("NN");
    LogonUserName = field("SQL_user");
    DatabaseServer = server;
    DatabaseName = database;
    LogonPassword = UnscramblePassword(field("SQL_passwd"));
    UserEmail = email;
    CloudCompanyName = field("companyname");
    q->close();

    // The central server reached now stays the one of the business's file, unless that file
    // names one of its own.
    QList<QPair<QString, QString>> centralAccount;
    // The four central keys are read from the current file before the switch; after RegUseIni the
    // default section belongs to the new file.
    for (const char *key :
         {"SQLUNIT_server", "SQLUNIT_username", "SQLUNIT_password", "SQLUNIT_database"})
        centralAccount.append(
                {QString::fromLatin1(key), standardSetting(QString::fromLatin1(key))});
    RegUseIni(fileName);
    RegDefaultSection();
    // The four keys are copied together, and only when the current file names a server and the new
    // one does not.
    if (!centralAccount.first().second.trimmed().isEmpty() &&
        RegReadString(QStringLiteral("SQLUNIT_server")).trimmed().isEmpty()) {
        for (const auto &kv : std::as_const(centralAccount))
            RegWriteString(kv.first, kv.second);
    }
    // The company name from the central row is written into the new file.
    RegWriteString(QStringLiteral("Firma_Navn"), CloudCompanyName);
    CloudLogonActive = true;
    LoadServerSettings();
    // The default section is chosen again before the colours and logging switches are read.
    RegDefaultSection();
    LoadDesktopColors();
    LoggingOn = RegReadBool(QStringLiteral("LogToFile"));
    // Verbose logging that is already on stays on; the VerboseLogging setting turns it on only
    // together with LogToFile.
    if (!VerboseLog)
        VerboseLog = RegReadBool(QStringLiteral("VerboseLogging")) && LoggingOn;
    return true;
}

bool ChangeCloudPassword(const QString &email, const QString &oldPassword,
                         const QString &newPassword)
{
    if (!ConnectCentralServer())
        return false;
    WaitCursor wait(CursorShape::SqlWait);
    CentralServer *central = CentralServer::instance();
    Dataset *q = central->UserQuery();
    ClosesAtEnd closes(q);
    q->close();
    q->setParam(QStringLiteral("email"), email);
    if (!q->open())
        return false;
    const QString notChanged =
            QStringLiteral("Passordet ble ikke ENDRET, epostadressen eller passordet er feil");
    // One message covers a missing row, a different e-mail case and a wrong old password.
    if (q->isEmpty() || q->fieldByName(QStringLiteral("email")).asString() != email ||
        UnscramblePassword(q->fieldByName(QStringLiteral("passwd")).asString()) != oldPassword) {
        Prompt::message(notChanged);
        return false;
    }
    SqlQuery cmd(central->connection());
    // Matching the old scrambled password as well means a password changed in the meantime updates
    // no row and is reported as not changed.
    cmd.prepare(QStringLiteral("UPDATE `contact` SET `passwd`=? WHERE `email`=? AND `passwd`=?"));
    cmd.addBindValue(ScramblePassword(newPassword));
    cmd.addBindValue(email);
    cmd.addBindValue(ScramblePassword(oldPassword));
    if (!cmd.exec()) {
        LogLine(QStringLiteral("SQLUNIT: FEIL: ") + cmd.lastError().text());
        Prompt::message(ErrorWords::serverMessage(QStringLiteral("Passordet ble ikke ENDRET"),
                                                  cmd.lastError()),
                        QString(), MessageKind::Error);
        return false;
    }
    if (cmd.numRowsAffected() < 1) {
        Prompt::message(notChanged);
        return false;
    }
    Prompt::message(QStringLiteral("Passordet er endret og må brukes på neste pålogging."));
    return true;
}

// ---------------------------------------------------------------- the business's settings file

bool DownloadCompanyIni(bool keepWindowOpen)
{
    const QString way = QStringLiteral("lastet ned");
    CentralServer *central = beginSettingsTransfer(keepWindowOpen, way);
    if (!central)
        return false;
    bool result = false;
    bool told = false;
    // iQuery still stands on the business row found by showWindow.
    const QString text = central->iQuery()->fieldByName(QStringLiteral("inifile")).asString();
    if (!text.trimmed().isEmpty()) {
        // Pending settings are written first, so the local file read below is up to date.
        RegWriteFile();
        const QString path = SettingsIniPath;
        IniFile local;
        // A file the decoder refuses is not written over: its protected keys would be lost.
        if (!local.load(path) && !local.refusal().isEmpty()) {
            Prompt::refuse(local.refusal());
            endSettingsTransfer(central, keepWindowOpen, QString());
            return false;
        }
        // The open settings are released before the file is replaced; RegOpenIni reopens the path
        // whether or not the save worked.
        SettingsIni.reset();
        QString error;
        const bool saved = writeSettingsText(path, mergeDownloadedSettings(text, local), &error);
        RegOpenIni(path);
        if (!saved) {
            LogLine(QStringLiteral("SQLUNIT: FEIL: kan ikke lagre ") + path + QStringLiteral(": ") +
                    error);
            Prompt::error(QStringLiteral("Kan ikke lagre innstillingsfilen ") + path +
                          QStringLiteral(" (") + error + QLatin1Char(')'));
            told = true;
        } else {
            central->setMessage(QStringLiteral("Innstillinger er lastet ned."));
            result = true;
            // Date and count go into the freshly reopened file, after the merge.
            RegWriteString(QStringLiteral("DownLoadDate"), DateText(QDate::currentDate()));
            RegWriteInt(QStringLiteral("DownLoadCount"),
                        RegReadInt(QStringLiteral("DownLoadCount")) + 1);
        }
    } else {
        central->setMessage(QStringLiteral("Det er ingen innstilliger lagret på server."));
    }
    // Told before the server-kept settings may change the window's words.
    const QString outcome = told ? QString() : central->message();
    // Runs whether or not the server held a settings text.
    DownloadServerSettings();
    endSettingsTransfer(central, keepWindowOpen, outcome);
    return result;
}

bool UploadCompanyIni(bool keepWindowOpen)
{
    const QString way = QStringLiteral("lastet opp");
    CentralServer *central = beginSettingsTransfer(keepWindowOpen, way);
    if (!central)
        return false;
    // The file itself is uploaded only after the server-kept settings were stored.
    if (!UploadServerSettings()) {
        endSettingsTransfer(central, keepWindowOpen,
                            QStringLiteral("Innstillingene kunne ikke lagres på den sentrale "
                                           "serveren. Innstillingene er ikke ") +
                                    way + QLatin1Char('.'));
        return false;
    }
    RegDefaultSection();
    // Written and flushed before the file is read, so this value is part of the uploaded text.
    RegWriteString(QStringLiteral("UpLoadConnect"), NowText());
    RegWriteFile();
    const QString path = SettingsIniPath;
    SettingsIni.reset();
    QString error;
    const QString text = readSettingsText(path, &error);
    bool result = false;
    if (!error.isEmpty()) {
        Prompt::error(QStringLiteral("Kan ikke lese innstillingsfilen ") + path +
                      QStringLiteral(" (") + error + QLatin1Char(')'));
    } else {
        Dataset *row = central->iQuery();
        if (row->edit()) {
            row->fieldByName(QStringLiteral("inifile"))
                    .setAsString(SettingsTextWithoutPasswords(text));
            const Result r = row->post();
            // A failed post is cancelled so the row does not stay in edit mode.
            if (!r)
                row->cancel();
            result = r.ok();
        }
    }
    // Reopened after the read, whether or not the upload worked.
    RegOpenIni(path);
    if (result) {
        central->setMessage(QStringLiteral("Innstillinger er lastet opp."));
        // Written after the text was read, so date and count stay in the local file only.
        RegWriteString(QStringLiteral("UpLoadDate"), NowText());
        RegWriteInt(QStringLiteral("UpLoadCount"), RegReadInt(QStringLiteral("UpLoadCount")) + 1);
    }
    // A failure has been told where it happened.
    endSettingsTransfer(central, keepWindowOpen, result ? central->message() : QString());
    return result;
}
