#pragma once

#include "core/Logon.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class ScreenKeyboard;
class TDatabaseModule;

// The log-on window "Brevandolin pålogging": a database user name and password (or an e-mail
// address and password), the server and the database. Its "Logg på" runs the log-on of
// DatabaseLogon and shows its progress; "&Avbryt" (also Escape, or closing the window) ends
// the program.
class TDatabaseConnectForm : public QDialog
{
    Q_OBJECT
public:
    explicit TDatabaseConnectForm(TDatabaseModule *module, QWidget *parent = nullptr);

    DatabaseLogon *logon() const { return m_logon; }
    // The outcome of the last "Logg på" (NotConnected before the first).
    DatabaseLogon::Outcome outcome() const { return m_outcome; }

    QFrame *ToppPanel;
    QLabel *ProgramLabel;
    QLabel *VersjonLabel;
    QLabel *pLabel;
    QToolButton *ConfigButton;
    QToolButton *BackButton;
    QToolButton *KeybButton;

    QFrame *UserPanel;
    QLineEdit *UserEdit;
    QLineEdit *PasswordEdit;
    QCheckBox *SaveLogon;
    QCheckBox *SlowLine;
    QPushButton *ConnectButton;
    QPushButton *BitBtn1;

    QFrame *ServerPAnel;
    QLineEdit *ServerEdit;
    QLineEdit *DatabaseEdit;
    QComboBox *WindowMode;

    QFrame *ProgressPanel;
    QLabel *ProgressLabel;
    QProgressBar *ProgressBar;

    ScreenKeyboard *Keyboard;

    void ConnectButtonClick();
    void BitBtn1Click();
    void OptionButtonClick();
    void BackButtonClick();
    void KeybButtonClick();

    void reject() override;

    // Opened again from the running program ("Koble til database"): "&Avbryt" goes back to
    // the program instead of ending it.
    void setReturnsOnCancel(bool returns) { m_returnsOnCancel = returns; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void FormShow();
    void showPanel(QFrame *panel);
    int clientHeight() const;
    LogonValues editValues() const;
    void showValues(const LogonValues &values);

    DatabaseLogon *m_logon;
    DatabaseLogon::Outcome m_outcome = DatabaseLogon::Outcome::NotConnected;
    bool m_running = false;
    bool m_returnsOnCancel = false;
};

// Lets the data module's creation show the log-on window (called once at program start).
void InstallConnectForm();
