/*
 * Moves settings between the central server's parameter table and the local settings store.
 * LoadServerSettings and DownloadServerSettings read rows filtered by company, user and machine
 * and hand each to applyRow, which skips names that cannot be stored and keys the server may not
 * set, then writes the rest into the store. UploadServerSettings goes the other way: it flushes
 * and closes the store, reads the settings file line by line and edits or appends rows of this
 * machine and user, and the store is reopened on every way out. Password settings are masked in
 * the log and are never uploaded or applied.
 */
#include "core/ParameterUnit.h"

#include "core/BasicRoutines.h"
#include "core/CentralServer.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/IniFile.h"
#include "platform/Prompt.h"

#include <QHash>

namespace {

QString parameterUnitQuoted(const QString &value)
{
    // Every value put into a filter goes through here, so each comparison below is against one
    // quoted literal run through EscapeQuotes.
    return QLatin1Char('\'') + EscapeQuotes(value) + QLatin1Char('\'');
}

QString companyCondition()
{
    // The company is STANDARD/Firma_Navn of the open settings file, and empty when no settings
    // file is open.
    return QStringLiteral("company=") + parameterUnitQuoted(ParameterCompanyName());
}

// Settings whose values are secrets are logged without them.
QString loggedValue(const QString &section, const QString &key, const QString &value)
{
    return IsPasswordSetting(section, key) ? QStringLiteral("*****") : value;
}

// Writes the current row of the parameter table into the settings store, unless the
// central server may not set that key; false when the row was skipped.
bool applyRow(Dataset *table, bool logged)
{
    // Category and name are trimmed, but the value is taken as it stands, so leading or trailing
    // spaces in a value survive the download.
    const QString category = table->fieldByName(QStringLiteral("category")).asString().trimmed();
    const QString name = table->fieldByName(QStringLiteral("parametername")).asString().trimmed();
    const QString value = table->fieldByName(QStringLiteral("parametervalue")).asString();
    // The storable check comes first, so a malformed name is logged as invalid rather than as
    // protected.
    if (!IsStorableSetting(category, name)) {
        LogLine(QStringLiteral("PARAMETERSQL: hopper over ugyldig innstilling [") + category +
                QStringLiteral("] ") + name);
        return false;
    }
    if (IsProtectedSetting(category, name)) {
        LogLine(QStringLiteral("PARAMETERSQL: hopper over beskyttet innstilling [") + category +
                QStringLiteral("] ") + name);
        return false;
    }
    if (logged)
        LogLine(QStringLiteral("PARAMETERSQL: [") + category + QStringLiteral("] ") + name +
                QLatin1Char('=') + loggedValue(category, name, value));
    // The store's current section is saved and put back, so a caller that set a section before
    // loading still writes there afterwards.
    const QString saved = CurrentIniSection;
    RegSetSection(category);
    RegWriteString(name, value);
    RegSetSection(saved);
    return true;
}

// Later rows of the same user, category and key come from the narrower scope, and the
// order stays the same from one run to the next.
const QString ParameterOrder = QStringLiteral("user,category,parametername,usertag,id");

bool ensureConnected()
{
    // Connects only when not yet connected; false when that attempt fails.
    return CentralServer::instance()->isConnected() || ConnectCentralServer();
}

// Reopens the settings store when the upload leaves, however it leaves.
class ReopensSettings
{
public:
    explicit ReopensSettings(const QString &path) : m_path(path) { }
    // Runs on every return of UploadServerSettings once the store is closed, including the early
    // false returns.
    ~ReopensSettings() { RegOpenIni(m_path); }
    ReopensSettings(const ReopensSettings &) = delete;
    ReopensSettings &operator=(const ReopensSettings &) = delete;

private:
    QString m_path;
};

} // namespace

// ---------------------------------------------------------------- names and filters

bool IsProtectedSetting(const QString &section, const QString &key)
{
    // Protected are RunAtStartUp, RunAtExit, any key starting with SQLUNIT_, the whole RAVLO_SQL
    // section and every password setting, all compared without regard to case and with the key
    // trimmed.
    const QString k = key.trimmed();
    return k.compare(QLatin1String("RunAtStartUp"), Qt::CaseInsensitive) == 0 ||
            k.compare(QLatin1String("RunAtExit"), Qt::CaseInsensitive) == 0 ||
            k.startsWith(QLatin1String("SQLUNIT_"), Qt::CaseInsensitive) ||
            section.trimmed().compare(QLatin1String("RAVLO_SQL"), Qt::CaseInsensitive) == 0 ||
            IsPasswordSetting(section, key);
}

bool IsPasswordSetting(const QString &section, const QString &key)
{
    const QString k = key.trimmed();
    // In RAVLO_SQL the user name counts as secret too; anywhere else a key is a password when it
    // contains "passw" or "passord", so "SmtpPassword" and "Passordfil" both match.
    const bool logon =
            section.trimmed().compare(QLatin1String("RAVLO_SQL"), Qt::CaseInsensitive) == 0 &&
            (k.compare(QLatin1String("Username"), Qt::CaseInsensitive) == 0 ||
             k.compare(QLatin1String("Password"), Qt::CaseInsensitive) == 0);
    return logon || k.contains(QLatin1String("passw"), Qt::CaseInsensitive) ||
            k.contains(QLatin1String("passord"), Qt::CaseInsensitive);
}

QString SettingsTextWithoutPasswords(const QString &settingsText, int *removed)
{
    IniFile ini;
    ini.loadText(settingsText);
    // Counts the keys taken out; removed is optional and is left alone when null.
    int count = 0;
    const QStringList sections = ini.sectionNames();
    for (const QString &section : sections) {
        const QStringList keys = ini.keys(section);
        for (const QString &key : keys) {
            if (IsPasswordSetting(section, key)) {
                ini.removeKey(section, key);
                ++count;
            }
        }
    }
    if (removed)
        *removed = count;
    return ini.toText();
}

bool IsStorableSetting(const QString &section, const QString &key)
{
    // Refuses what would break an INI line when written back: an empty section or key, a line end,
    // brackets in the section, or a key with '=' or starting with ';' or '['. A key "a=b" would
    // otherwise be read back as key "a" with value "b".
    auto hasLineEnd = [](const QString &s) {
        return s.contains(QLatin1Char('\n')) || s.contains(QLatin1Char('\r'));
    };
    if (section.trimmed().isEmpty() || key.trimmed().isEmpty())
        return false;
    if (hasLineEnd(section) || hasLineEnd(key))
        return false;
    if (section.contains(QLatin1Char('[')) || section.contains(QLatin1Char(']')))
        return false;
    const QString k = key.trimmed();
    return !k.contains(QLatin1Char('=')) && !k.startsWith(QLatin1Char(';')) &&
            !k.startsWith(QLatin1Char('['));
}

QString ParameterCompanyName()
{
    if (!SettingsIni)
        return QString();
    return SettingsIni->value(QStringLiteral("STANDARD"), QStringLiteral("Firma_Navn"));
}

QString ParameterUserName()
{
    return LoggedOnUserName;
}

QString ParameterMachineName()
{
    return LocalComputerName();
}

QString ServerSettingsScopeFilter()
{
    const QString c = parameterUnitQuoted(ParameterCompanyName());
    const QString u = parameterUnitQuoted(ParameterUserName());
    const QString m = parameterUnitQuoted(ParameterMachineName());
    // Four scopes by usertag: 1 for the whole company, 3 for this user, 5 for this machine and 7
    // for this machine and user, each also limited to the company.
    return QStringLiteral("(company=") + c + QStringLiteral(" AND usertag=1)") +
            QStringLiteral(" OR (company=") + c + QStringLiteral(" AND usertag=3 AND user=") + u +
            QStringLiteral(")") + QStringLiteral(" OR (company=") + c +
            QStringLiteral(" AND usertag=5 AND machine=") + m + QStringLiteral(")") +
            QStringLiteral(" OR (company=") + c + QStringLiteral(" AND usertag=7 AND machine=") +
            m + QStringLiteral(" AND user=") + u + QStringLiteral(")");
}

QString ServerSettingsMachineUserFilter()
{
    // Matches this machine and user only, whatever the usertag; download and upload both work in
    // this scope.
    return companyCondition() + QStringLiteral(" AND machine=") +
            parameterUnitQuoted(ParameterMachineName()) + QStringLiteral(" AND user=") +
            parameterUnitQuoted(ParameterUserName());
}

QString ParameterEditorFilter()
{
    return companyCondition() + QStringLiteral(" AND user=") +
            parameterUnitQuoted(ParameterUserName());
}

QString ParameterCompanyFilter()
{
    return companyCondition();
}

QString ParameterSearchFilter(const QString &text)
{
    // The search text is compared exactly with category, value, user, usertag and machine; only
    // the parameter name is a like match, with '%' on both sides after EscapeLike, so "Navn" finds
    // "Firma_Navn".
    const QString t = parameterUnitQuoted(text);
    return QStringLiteral("(category=") + t + QStringLiteral(" OR parametername like ") +
            parameterUnitQuoted(QLatin1Char('%') + EscapeLike(text) + QLatin1Char('%')) +
            QStringLiteral(" OR parametervalue=") + t + QStringLiteral(" OR user=") + t +
            QStringLiteral(" OR usertag=") + t + QStringLiteral(" OR machine=") + t +
            QStringLiteral(") AND ") + companyCondition();
}

// ---------------------------------------------------------------- loading and uploading

void LoadServerSettings()
{
    CentralServer *central = CentralServer::instance();
    // The central server window stays up through the whole load and is closed in both branches.
    central->showWindow();
    LogLine(QStringLiteral("PARAMETERSQL: Klargjør for henting av innstillinger"));
    Dataset *table = central->ParameterTable();
    const QString filter = ServerSettingsScopeFilter();
    table->close();
    table->setReportErrors(false);
    table->setFilterSql(filter);
    table->setOrderFields(ParameterOrder);
    // When not connected the table is not opened at all and stays inactive, so the else branch
    // logs that nothing was fetched.
    if (central->isConnected() && !table->open())
        LogLine(QStringLiteral("PARAMETERSQL: Feil under åpning av parametertabellen"));
    table->setReportErrors(true);
    if (table->isActive()) {
        LogLine(QStringLiteral("PARAMETERSQL: ") + filter);
        LogLine(QStringLiteral("PARAMETERSQL: Henter innstillinger"));
        WaitCursor wait(CursorShape::SqlWait);
        central->setMessage(QStringLiteral("Henter innstillinger ...."));
        // Later rows overwrite earlier ones for the same section and key, so the row order decides
        // which scope wins.
        for (table->first(); !table->eof(); table->next())
            applyRow(table, true);
        central->setMessage(QStringLiteral("Innstillinger er hentet."));
    } else {
        LogLine(QStringLiteral("PARAMETERSQL: tabellen er ikke åpen, ingen innstillinger ble "
                               "hentet"));
    }
    central->closeWindow();
}

void DownloadServerSettings()
{
    CentralServer *central = CentralServer::instance();
    WaitCursor wait(CursorShape::SqlWait);
    central->setMessage(QStringLiteral("Laster ned Innstillinger ...."));
    // Download gives up without a message when the connection or the table fails, and its rows are
    // applied without logging.
    if (!ensureConnected())
        return;
    Dataset *table = central->ParameterTable();
    table->close();
    table->setFilterSql(ServerSettingsMachineUserFilter());
    table->setOrderFields(ParameterOrder);
    if (!table->open())
        return;
    for (table->first(); !table->eof(); table->next())
        applyRow(table, false);
    central->setMessage(QStringLiteral("Innstillinger er lastet ned."));
}

bool UploadServerSettings()
{
    // No upload without a settings file or when it is read-only.
    if (!SettingsIni || IniReadOnly)
        return false;
    CentralServer *central = CentralServer::instance();
    const QString company = ParameterCompanyName();
    const QString machine = ParameterMachineName();
    const QString user = ParameterUserName();
    const QString scope = ServerSettingsMachineUserFilter();

    // Pending changes are written to the file first, so the lines read below match the store; the
    // store is then closed for the rest of the upload.
    RegWriteFile();
    const QString path = SettingsIniPath;
    SettingsIni.reset();
    ReopensSettings reopens(path);

    TextFile file;
    file.codec = TextEncoding::Codec::Utf8;
    if (OpenTextRead(file, path) != 0)
        return false;
    central->setMessage(QStringLiteral("Laster opp innstillinger ...."));
    if (!ensureConnected()) {
        CloseTextFile(file);
        return false;
    }

    Dataset *table = central->ParameterTable();
    // Holds only the rows of the current category; selectCategory reloads it at each section
    // header.
    QHash<QString, QVariant> rowsByName; // parametername -> row id, within the category
    QString category = QStringLiteral("STANDARD");
    auto selectCategory = [&]() {
        table->close();
        table->setFilterSql(scope + QStringLiteral(" AND category=") +
                            parameterUnitQuoted(category));
        rowsByName.clear();
        if (!table->open())
            return false;
        for (table->first(); !table->eof(); table->next())
            rowsByName.insert(table->fieldByName(QStringLiteral("parametername")).asString(),
                              table->bookmark());
        return true;
    };
    // Ordered by id, so when a name occurs twice in the scope, insert keeps the row with the
    // highest id.
    table->setOrderFields(QStringLiteral("id"));
    if (!selectCategory()) {
        CloseTextFile(file);
        return false;
    }
    // Field sizes are read once, from the first open; a size of 0 or less means no length is
    // checked.
    const int nameSize = table->fieldByName(QStringLiteral("parametername")).size();
    const int valueSize = table->fieldByName(QStringLiteral("parametervalue")).size();
    const int categorySize = table->fieldByName(QStringLiteral("category")).size();

    WaitCursor wait(CursorShape::SqlWait);
    bool ok = true;
    // The loop ends at the first category that cannot be opened or row that cannot be posted.
    while (ok && !file.eof()) {
        const QString line = ReadTextLine(file);
        const QString trimmed = line.trimmed();
        if (trimmed.size() >= 2 && trimmed.startsWith(QLatin1Char('[')) &&
            trimmed.endsWith(QLatin1Char(']'))) {
            // "[Mail]" gives category "Mail", taken untrimmed inside the brackets; lines before
            // any header go to STANDARD.
            category = trimmed.mid(1, trimmed.size() - 2);
            if (VerboseLog)
                LogLine(QStringLiteral("PARAMETER: setter kategori til ") + category);
            ok = selectCategory();
            continue;
        }
        if (trimmed.startsWith(QLatin1Char(';')))
            continue;
        // A line without '=' or starting with '=' is skipped; the value is everything after the
        // first '=', untrimmed, so "Host = a=b" gives name "Host" and value " a=b".
        const int eq = line.indexOf(QLatin1Char('='));
        const QString name = eq > 0 ? line.left(eq).trimmed() : QString();
        if (name.isEmpty())
            continue;
        const QString value = line.mid(eq + 1);
        if (IsProtectedSetting(category, name))
            continue;
        // Entries longer than the table's fields are logged and skipped, not cut short.
        if ((nameSize > 0 && name.size() > nameSize) ||
            (valueSize > 0 && value.size() > valueSize) ||
            (categorySize > 0 && category.size() > categorySize)) {
            LogLine(QStringLiteral("PARAMETER: ADVARSEL: for lang til parametertabellen, ikke "
                                   "lastet opp: [") +
                    category + QStringLiteral("] ") + name);
            continue;
        }
        const auto found = rowsByName.constFind(name);
        if (found != rowsByName.constEnd()) {
            if (!table->gotoBookmark(found.value()))
                continue;
            // An unchanged value is neither edited nor posted.
            if (table->fieldByName(QStringLiteral("parametervalue")).asString() == value)
                continue;
            if (VerboseLog)
                LogLine(QStringLiteral("PARAMETER: setter verdien ") + name + QLatin1Char('=') +
                        loggedValue(category, name, value));
            table->edit();
            table->fieldByName(QStringLiteral("parametervalue")).setAsString(value);
        } else {
            if (VerboseLog)
                LogLine(QStringLiteral("PARAMETER: ny verdi ") + name + QLatin1Char('=') +
                        loggedValue(category, name, value));
            // New rows carry this company, machine and user, so the machine-and-user filter finds
            // them again.
            table->append();
            table->fieldByName(QStringLiteral("company")).setAsString(company);
            table->fieldByName(QStringLiteral("machine")).setAsString(machine);
            table->fieldByName(QStringLiteral("user")).setAsString(user);
            table->fieldByName(QStringLiteral("category")).setAsString(category);
            table->fieldByName(QStringLiteral("parametername")).setAsString(name);
            table->fieldByName(QStringLiteral("parametervalue")).setAsString(value);
        }
        // A failed post cancels the edit and ends the upload with false; rows posted before it
        // stay on the server.
        if (!table->post()) {
            table->cancel();
            ok = false;
            break;
        }
        // Recording the bookmark makes a second line with the same name in the same section edit
        // the row just written instead of appending another.
        rowsByName.insert(name, table->bookmark());
    }
    CloseTextFile(file);
    if (ok)
        central->setMessage(QStringLiteral("Innstillger er lastet opp."));
    return ok;
}
