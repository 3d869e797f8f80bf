#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

// "QR-kode": a typed text as a QR code, printed as a run of equal codes or saved as a PNG.
class TQRprintForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TQRprintForm(QWidget *parent = nullptr);

    // Openers set the text first; the code follows at once.
    void setText(const QString &text);
    QString codeText() const;

    void PrintButtonClick();
    void SaveButtonClick();
    // Saves the code under the name; false (with the reason shown) when it cannot.
    bool savePng(const QString &fileName);

    CaptionPanel *MainPanel = nullptr;
    QPlainTextEdit *QRtext = nullptr;
    QLabel *Image1 = nullptr;
    QLineEdit *qrsize = nullptr;
    QLineEdit *qrcount = nullptr;
    QLineEdit *qrdist = nullptr;
    QPushButton *PrintButton = nullptr;
    QPushButton *SaveButton = nullptr;

protected:
    void formShow() override;
    void formClose() override;

private:
    void redrawCode();
    bool checkText();
};

extern TQRprintForm *QRprintForm;
TQRprintForm *EnsureQRprintForm();
// The status strip's QR button: an empty text, and the window shown.
void ShowEmptyQRprintForm();
