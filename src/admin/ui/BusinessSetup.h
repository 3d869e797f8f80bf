#pragma once

#include "admin/BusinessSetup.h"
#include "core/ui/BvWindow.h"

#include <QList>

class CaptionPanel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

// "Oppsett": the business's name, address and numbers, its departments and hour accounts,
// and the standard-text lists other windows offer.
class TOppsettDialog : public BvWindow
{
    Q_OBJECT
public:
    explicit TOppsettDialog(QWidget *parent = nullptr);

    // "Hent": every edit from its key, every list from its file.
    void Les();
    // "Bruk": every edit to its key, every list to its file. False when a file could not
    // be written (said to the user).
    bool Skriv();
    // The caption picture: writes, then closes.
    void Image1Click();
    // Whether the settings were written after they were last read.
    bool result() const { return m_result; }

    CaptionPanel *MainPanel = nullptr;
    QToolButton *Image1 = nullptr;
    QTabWidget *PageControl1 = nullptr;
    QTabWidget *TextPages = nullptr;
    // One edit per key, in the order of CompanySettingsKeys.
    QList<QLineEdit *> Edits;
    // One memo per list, in the order of CompanyTextLists.
    QList<QPlainTextEdit *> Memos;
    QPushButton *HentButton = nullptr;
    QPushButton *BrukButton = nullptr;
    QPushButton *AvbrytButton = nullptr;

    // The edit of a key ("Firma_Navn"), for the tests and the layout.
    QLineEdit *editFor(const QString &key) const;

protected:
    void formShow() override;
    void formClose() override;

private:
    void buildFirmPage();
    void buildDepartmentPage();
    void buildTextPage();

    CompanySettings m_settings;
    bool m_result = false;
};

// Shows the settings modally; true when they were written after they were last read.
bool ShowCompanySettings();
