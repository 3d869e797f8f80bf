#pragma once

#include "platform/DbConnection.h"

#include <QObject>
#include <QString>

#include <functional>

class Dataset;
class TDatabaseModule;

// The database log-on: connects the data module's one connection, finds the user's row in
// table users, takes over the user's identity and rights, and opens the look-up lists and the
// tables the user may read. The log-on window (TDatabaseConnectForm) only shows what it does;
// the automatic log-on ("autologon") runs it without a window.

// What the log-on window's edits and switches hold.
struct LogonValues
{
    QString userName; // a database user name, or an e-mail address for the e-mail log-on
    QString password; // in clear: it lives in the password field only
    QString server; // a host name, "host:port", or the path of a unix socket
    QString database;
    int windowMode = 0; // 0 "WinFrame", 1 "Win8", 2 "Win7"
    bool slowLine = false; // protocol compression
    bool saveLogon = false; // "Husk pålogging"
};

class DatabaseLogon : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        LoggedOn, // connected; the tables are open
        NotConnected, // the connection failed (shown and logged): the user may try again
        ProgramEnds // "&Avbryt" or a failed e-mail log-on: the program is ending
    };
    static constexpr int ProgressMaximum = 40;

    explicit DatabaseLogon(TDatabaseModule *module, QObject *parent = nullptr);

    // What the window shows at first: the saved log-on of section "RAVLO_SQL" (the password
    // unscrambled), the window mode and the slow-line switch of section "STANDARD".
    static LogonValues SavedValues();
    static QString VersionText();
    static QString WindowModeNameFor(int windowMode);

    // "Logg på" with the window's values. On return the values show what the log-on put in
    // the edits (the hosted account after an e-mail log-on, the sample database's account).
    Outcome ConnectButtonClick(LogonValues &edits);
    // The automatic log-on: the saved values, no window. The data module's creation ends the
    // program when it fails.
    Outcome AutoLogon();
    // "&Avbryt": the program ends.
    void Cancel();

    // The per-dataset steps of the log-on: the rights decide read-only, a switch "NO_" + the
    // table's name in section "RAVLO_SQL" keeps it closed. OpenLogonQuery gives 0, or -1 when
    // the query failed to open.
    void OpenLogonTable(Dataset *table);
    int OpenLogonQuery(Dataset *query, const QString &name);

    int progressPosition() const { return m_position; }

Q_SIGNALS:
    // The progress panel replaces the user and server panels.
    void progressShown(int maximum);
    // The bar advanced; the window repaints.
    void stepped(int position);
    void progressLabelChanged(const QString &text);
    // The program is asked to end (ProgramTerminating is set).
    void programEnding();

private:
    static QString connectionNameOf(TDatabaseModule *module);
    Outcome connectAndOpen(const DbConnection::Settings &settings, bool byEmail);
    bool takeOverUserRow(const QString &userName, bool byEmail);
    // The look-up lists, then the tables.
    void openLists();
    void step();
    void setProgressLabel(const QString &text);
    void endProgram();

    TDatabaseModule *m_module;
    int m_position = 0;
};

// The identity and rights of the users row the dataset stands on, as a log-on takes them over
// (companyid only when not 0); the change of user takes them the same way.
void TakeOverUserRow(Dataset *users);

// Reads the users row the filter names into the user table as the log-on reads the user's own
// row: before any rights are known (they come from that row), so without a test of them, and
// without a message (a failure is returned). The change of user reads the chosen user's row so.
Result ReadUserRow(Dataset *users, const QString &filter);

// Asks the program to end: ProgramTerminating is set and the application's message loop is
// told to quit (when it runs; the program does not start it once the log-on ended it).
void EndProgram();

// The program's windows install the log-on window here: the hook shows it modally for the
// module and returns when it closes. Without one, a log-on that needs the window is skipped.
void SetLogonWindowHook(std::function<void(TDatabaseModule *)> hook);
