#pragma once

#include "admin/LogViewer.h"
#include "core/ui/BvWindow.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QMenu;
class QMenuBar;
class QStatusBar;
class QLabel;
class QToolButton;
class QAction;

// The log viewer: a text file of log lines in a list, filtered, reduced to the lines around
// one line, numbered, without time stamps, tab-expanded; fetched from the log server, saved,
// emptied and mailed to support. Also the whole window of the stand-alone viewer "lunetta".
class TLoggForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TLoggForm(QWidget *parent = nullptr);
    ~TLoggForm() override;

    // (Re)loads LogViewerFile with the toggles in force; the list stays when the file cannot
    // be read or the context count is no whole number.
    void HentLoggFil();
    // Fetches a log file from the log server and shows it; on failure the list stays.
    void HentHTTPfil(const QString &url);

    void OpenFile(const QString &fileName); // as "Åpne" after the dialog
    void SaveAs(const QString &fileName); // "Lagre som .."
    void SendFile(); // "Send"
    void ClearFile(); // "Tøm"
    void ShowLine(); // double-click

    QListWidget *ListBox1;
    QList<int> Nummerliste;
    QToolButton *LinjeNr;
    QToolButton *DatoVekk;
    QToolButton *Tab;
    QToolButton *UpCase;
    QToolButton *SorteringPaa;
    QToolButton *Ikkje;
    QToolButton *OmfangPaa;
    QComboBox *Sortering;
    QLineEdit *Omfang;
    QLabel *Panel0;
    QLabel *Panel1;
    QLabel *Panel2;
    QMenuBar *Menu;

protected:
    void formShow() override;
    bool formCloseQuery() override;
    void formClose() override;

private:
    QToolButton *toggle(const QString &name, const QString &text, const QString &hint);
    void buildMenu();
    LogViewOptions options(bool *ok) const;
    bool m_shownOnce = false;
};

extern TLoggForm *LoggForm;
extern QString LogViewerFile;
// Shows the viewer, not modally, making it on first use.
void ShowLoggForm();
