#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class QCheckBox;
class QComboBox;
class QTableWidget;
class QToolButton;

// "Avvik Status": the deviations of one year counted per month and state, from all rows or
// under the filter the deviation list had when the window was shown; saved as CSV.
class TDeviationStatusForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TDeviationStatusForm(QWidget *parent = nullptr);
    ~TDeviationStatusForm() override;

    CaptionPanel *MainPanel = nullptr;
    QComboBox *YearCombo = nullptr;
    QCheckBox *FilterCheck = nullptr;
    QToolButton *ExportButton = nullptr;
    QTableWidget *Grid = nullptr;

    void SummerStatus();
    void Eksporter1Click();
    // The grid written to the file; false when it could not be (the reason has been shown).
    bool ExportTo(const QString &path);

protected:
    void formShow() override;
    void formClose() override;

private:
    QString m_savedFilter;
};

extern TDeviationStatusForm *DeviationStatusForm;
TDeviationStatusForm *EnsureDeviationStatusForm();
void ShowDeviationStatus();
