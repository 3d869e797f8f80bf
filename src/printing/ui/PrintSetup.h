#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QToolButton;

// "Utskriftsinnstillinger": the printer, orientation, dialog, margins, letterhead, page
// numbers, header font, print language, logo, owner line, coloured lines and shading that the
// print engine and the print job read. Every key is read when the window shows and written
// when it closes, so nothing changes for a print while it is open.
class TPrintSetupForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TPrintSetupForm(QWidget *parent = nullptr);
    ~TPrintSetupForm() override;

    void OrienteringClick();
    void StandardSkriverClick();
    void FontHeaderDblClick();
    void Button1Click();
    void SpeedButton1Click();
    void Button2Click();
    void Image1Click();

    CaptionPanel *MainPanel = nullptr;
    QToolButton *Image1 = nullptr;
    QComboBox *Skriver = nullptr;
    QCheckBox *StandardSkriver = nullptr;
    QCheckBox *Orientering = nullptr;
    QCheckBox *VisSkriver = nullptr;
    QCheckBox *FortryktBrev = nullptr;
    QCheckBox *LHJH = nullptr;
    QCheckBox *BrevSidenummer = nullptr;
    QCheckBox *konvolutt = nullptr;
    QGroupBox *MarginBox = nullptr;
    QLineEdit *topp = nullptr;
    QLineEdit *bunn = nullptr;
    QLineEdit *venstre = nullptr;
    QLineEdit *hoyre = nullptr;
    QLineEdit *Giro = nullptr;
    QLineEdit *LogoJust = nullptr;
    QComboBox *FontHeader = nullptr;
    QPushButton *Button3 = nullptr;
    QCheckBox *UseLang = nullptr;
    QLineEdit *LangExt = nullptr;
    QToolButton *SpeedButton1 = nullptr;
    QPushButton *Button1 = nullptr;
    QCheckBox *Logo = nullptr;
    QCheckBox *PrintOwner = nullptr;
    QCheckBox *PrintColorLines = nullptr;
    QComboBox *GrayColorBox = nullptr;
    QPushButton *Button2 = nullptr;

protected:
    void formShow() override;
    void formClose() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A stored printer that is no longer installed: kept until another choice is made.
    QString m_absentPrinter;
    int m_absentPrinterIndex = -1;
};

extern TPrintSetupForm *PrintSetupForm;
TPrintSetupForm *EnsurePrintSetupForm();
// Shows the printer set-up modally.
void ShowPrintSetup();
