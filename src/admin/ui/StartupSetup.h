#pragma once

#include "admin/ui/SettingsWindow.h"

class QCheckBox;

// The start-up and logging switches (section "STANDARD"); two of them are stored inverted.
class TOppstartForm : public TSettingsWindow
{
    Q_OBJECT
public:
    explicit TOppstartForm(QWidget *parent = nullptr);
    ~TOppstartForm() override;

    QCheckBox *box(const QString &objectName) const;

protected:
    void loadKeys() override;
    void saveKeys() override;

private:
    struct Switch
    {
        QCheckBox *box;
        QString key;
        bool inverted;
    };
    QList<Switch> m_switches;
    QCheckBox *m_slettTemp = nullptr;
    QCheckBox *m_slettSystemTemp = nullptr;
};

extern TOppstartForm *OppstartForm;
// Modal from the main window, not modal from the log viewer.
void ShowOppstartForm(bool modal);
