/*
 * Declares the server-account settings window. The .cpp fills its public edit pointers, its
 * setting name chooses the stored section, and one shared instance is opened through
 * ShowServerSetting.
 */
#pragma once

#include "admin/ui/SettingsWindow.h"

class QCheckBox;
class QLineEdit;

// One server's account; shown modally, written when it closes (no cancel).
class TServerOppsettForm : public TSettingsWindow
{
    Q_OBJECT
public:
    explicit TServerOppsettForm(QWidget *parent = nullptr);
    ~TServerOppsettForm() override;

    // Set this before the window shows: loadKeys and saveKeys build their section name from it.
    void setSettingName(const QString &name) { m_settingName = name; }
    QString settingName() const { return m_settingName; }

    QLineEdit *navn;
    QLineEdit *server;
    QLineEdit *mappe;
    QLineEdit *brukernavn;
    QLineEdit *passord;
    QLineEdit *port;
    QCheckBox *SSLL;

protected:
    void loadKeys() override;
    void saveKeys() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QString m_settingName;
};

extern TServerOppsettForm *ServerOppsettForm;
void ShowServerSetting(const QString &caption, const QString &settingName);
