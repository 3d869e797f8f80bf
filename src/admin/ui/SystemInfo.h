#pragma once

#include "core/ui/BvWindow.h"

#include <QStringList>

#include <functional>

class CaptionPanel;
class QLabel;
class QToolButton;

// The program's version, its file and settings file, and the maintenance actions: the log
// in the viewer or in the stand-alone viewer, the settings file in the editor, the program
// update and the business's settings on the central server.
class TSystemInfoForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TSystemInfoForm(QWidget *parent = nullptr);
    ~TSystemInfoForm() override;

    CaptionPanel *captionPanel() const { return m_caption; }
    QLabel *SystemLAbel;
    QLabel *SystemDatoLabel;
    QLabel *SystemBuildt;
    QLabel *Prog;
    QLabel *inifilen;

    void ProgramFileLabelClick(); // "Programfil:": the log in "lunetta"
    void ProgClick(); // the program file: the log in the built-in viewer
    void IniFileClick(); // the settings file in the editor
    void Image6Click(); // "Last ned siste versjon av programmet"
    void MakerClick(); // the maker's web site

protected:
    void formShow() override;
    void formClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    CaptionPanel *m_caption;
    QLabel *m_programLabel;
};

extern TSystemInfoForm *SystemInfoForm;
// Modal from the main window (with its caption "Brevandolin 6.79"), not modal from the log
// viewer (when it is not already visible).
void ShowSystemInfo(bool modal);
// How the stand-alone log viewer is started; tests install a recorder.
void SetLogViewerStarter(std::function<void(const QString &program, const QStringList &args)> f);
