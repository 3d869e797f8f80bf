#pragma once

#include <QObject>
#include <QSqlDatabase>
#include <QString>

#include <functional>

class Dataset;

// The central server: the maker's MySQL database that serves the e-mail log-on, a copy of
// each business's settings file and the server-kept settings. All central work runs on one
// connection of its own ("PluventoConnection"), held here together with the datasets the
// central window works on; the window (TSQLform) only shows what happens.
//
// The central server's address and account are the settings "SQLUNIT_server",
// "SQLUNIT_username", "SQLUNIT_password" (scrambled) and "SQLUNIT_database" of section
// "STANDARD", with their defaults from the program's defaults file. An empty address means
// that no connection is tried.

// The central window's status lights.
enum class CentralLights { Off, Connecting, Found, NotFound };

class CentralServer : public QObject
{
    Q_OBJECT
public:
    static const QString ConnectionName; // "PluventoConnection"

    // Made on first use.
    static CentralServer *instance();
    // Closes and forgets the connection and the datasets (tests, program end).
    static void release();
    // Called with every instance made: the windows connect themselves to it.
    static void setInstanceHook(std::function<void(CentralServer *)> hook);

    QSqlDatabase connection() const;
    bool isConnected() const;
    void disconnectFromServer();

    // The business's row of table company (id, companyname, inifile).
    Dataset *iQuery() const { return m_iQuery; }
    // Table userparameters (the server-kept settings).
    Dataset *ParameterTable() const { return m_parameterTable; }
    // The e-mail account looked up by the log-on.
    Dataset *UserQuery() const { return m_userQuery; }

    // What showing the central window does: the window appears, its lights turn yellow, it
    // connects and looks up the company row named by the setting "Firma_Navn"; green when
    // found, red otherwise.
    void showWindow();
    // What closing it does: the company row and the parameter table close, the connection
    // ends ("SQLUNIT: lukker database") and the window goes.
    void closeWindow();
    bool isWindowShown() const { return m_shown; }
    bool companyFound() const { return m_companyFound; }

    QString message() const { return m_message; }
    void setMessage(const QString &text);
    CentralLights lights() const { return m_lights; }

    // The design text of the window's message.
    static QString waitingMessage();

Q_SIGNALS:
    void windowShown();
    void windowClosed();
    void messageChanged(const QString &text);
    void lightsChanged(CentralLights lights);

private:
    CentralServer();
    ~CentralServer() override;
    void setLights(CentralLights lights);

    Dataset *m_iQuery = nullptr;
    Dataset *m_parameterTable = nullptr;
    Dataset *m_userQuery = nullptr;
    QString m_message;
    CentralLights m_lights = CentralLights::Off;
    bool m_shown = false;
    bool m_companyFound = false;
};

// Connects the central connection; false (and a log line) when it cannot, also when no
// central server is set.
bool ConnectCentralServer();

// The e-mail log-on: finds the account on the central server, checks its password and that
// it is open, and takes over the business's hosted database, user and password. The
// settings store then works on the business's own settings file
// ("<server>_<database>.ini"), which gets the business's name and the server-kept settings.
bool CloudLogon(const QString &email, const QString &password);

// Changes the password of an e-mail account; tells the user the outcome and gives whether
// it was changed.
bool ChangeCloudPassword(const QString &email, const QString &oldPassword,
                         const QString &newPassword);

// Replaces the settings file with the copy kept for the business on the central server
// (the log-on settings of section "RAVLO_SQL" and the other protected keys stay as they
// are here), then takes the business's server-kept settings of this machine and user.
bool DownloadCompanyIni(bool keepWindowOpen);
// Stores the settings file (without passwords) for the business on the central server,
// after its keys went into the server-kept settings.
bool UploadCompanyIni(bool keepWindowOpen);

// The name of the business's own settings file after an e-mail log-on, or an empty text
// when the server and database names would lead out of the settings folder.
QString CloudSettingsFileName(const QString &server, const QString &database);
