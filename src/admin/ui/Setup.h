#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolButton;
class QWidget;

// "Epost oppsett": the mail program sending opens, and the user's mail-server settings, which
// are kept and can be tested but serve nothing else. Closing the window always saves.
class TfmSetup : public BvWindow
{
    Q_OBJECT
public:
    explicit TfmSetup(QWidget *parent = nullptr);
    ~TfmSetup() override;

    // Writes every control to its setting in the per-user file.
    void LagreKnappClick();
    // Which of the server, program and log-on panels show.
    void EksternSMTPClick();
    // The POP server's "Test" and the SMTP server's (port 25).
    void BitBtn2Click();
    void Button1Click();
    // "Motta" and "Instillinger" hidden for the openers that only set up sending.
    void setReceiveTabsVisible(bool visible);

    CaptionPanel *MainPanel = nullptr;
    QToolButton *Image1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QWidget *MottaPage = nullptr;
    QWidget *InstillingerPage = nullptr;
    QWidget *SendePage = nullptr;
    QWidget *AdressePage = nullptr;
    // "Motta"
    QLineEdit *PopServer = nullptr;
    QLineEdit *PopUser = nullptr;
    QLineEdit *PopPassword = nullptr;
    QLineEdit *PopPort = nullptr;
    QCheckBox *PopSSL = nullptr;
    QPushButton *BitBtn2 = nullptr;
    // "Instillinger"
    QCheckBox *StartupCheck = nullptr;
    QCheckBox *Scheduler = nullptr;
    QLineEdit *ScheduleMinutes = nullptr;
    QCheckBox *HideWindow = nullptr;
    QCheckBox *ShowList = nullptr;
    QCheckBox *ShowOnNew = nullptr;
    QCheckBox *BeepOnMail = nullptr;
    QCheckBox *ShowListOnNew = nullptr;
    // "Sende"
    QRadioButton *EksternSMTP = nullptr; // "Bruk epostprogram til sending"
    QComboBox *MailProgram = nullptr;
    QRadioButton *SmartSMTP = nullptr;
    QRadioButton *SMTPServer = nullptr; // "&Utgående epost server (SMTP)"
    QWidget *ServerPanel = nullptr;
    QLineEdit *SmtpServer = nullptr;
    QComboBox *Authentication = nullptr;
    QWidget *LogonPanel = nullptr;
    QLineEdit *SmtpUser = nullptr;
    QLineEdit *SmtpPassword = nullptr;
    QCheckBox *LogSMTP = nullptr;
    QPushButton *Button1 = nullptr;
    // "Adresse"
    QLineEdit *PersonalEmail = nullptr;
    QLineEdit *EmailName = nullptr;

protected:
    void formShow() override;
    void formClose() override;

private:
    void buildReceivePage();
    void buildSettingsPage();
    void buildSendPage();
    void buildAddressPage();
    void readSettings();
    void sendPageShown();
};

extern TfmSetup *fmSetup;
TfmSetup *EnsureMailSetup();

// The status strip's opener: every tab. The side command panel's: sending and address only.
void ShowMailSetup(bool allTabs);
