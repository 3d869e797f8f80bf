#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class Dataset;
class QListWidget;
class QPushButton;

// The persons text being edited by the person picker: initials separated by ", ".
extern QString SelectedPersons;

// "Involverte": ticks active employees for a card's persons field.
class TPersonsSelectForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TPersonsSelectForm(QWidget *parent = nullptr);

    CaptionPanel *MainPanel = nullptr;
    QListWidget *CheckList = nullptr;
    QPushButton *HentButton = nullptr; // "Hent personer"

    void HentPersonerClick();

protected:
    void formShow() override;
    void formClose() override;

private:
    QStringList m_shown; // the initials of the listed users, in list order
};

// Lets the user tick employees and writes their initials into the dataset's persons field;
// the row is put into edit and left unposted, also when the picker was closed without a
// choice.
void SelectPersons(Dataset *dataset);
