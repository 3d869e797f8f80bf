#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QTableWidget;

// "WEB-mapper, avanserte instillinger": the nine pairs of a web folder and the local folder
// holding the same files, the pull page and the document server's stored values. A row whose
// web folder is empty is not written, so its stored pair stays in force.
class TWebfolderAdvForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TWebfolderAdvForm(QWidget *parent = nullptr);

    static constexpr int PairCount = 9;
    CaptionPanel *MainPanel = nullptr;
    QTableWidget *PairGrid = nullptr;
    QCheckBox *TranslateCheck = nullptr;
    QComboBox *PullCombo = nullptr;
    QCheckBox *ServerCheck = nullptr;
    QLineEdit *IpEdit = nullptr;
    QLineEdit *PortEdit = nullptr;

protected:
    void formShow() override;
    void formClose() override;
};

void ShowWebfolderAdvSetup();
