#pragma once

#include "core/ui/BvWindow.h"
#include "trade/ui/TradeCard.h"

class CardCaption;
class DbMemo;
class QCheckBox;
class QLabel;
class QRadioButton;
class TPrinterFrame;

// "Notat": the text of the current document row written and read.
class TDocumentNoteForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TDocumentNoteForm(QWidget *parent = nullptr);
    ~TDocumentNoteForm() override;

    CardCaption *MainPanel = nullptr;
    QToolButton *BackButton = nullptr;
    DbMemo *Memo = nullptr;
    QLabel *AuthorLabel = nullptr;

    void UpdateButtons();
    void SaveButtonClick();
    void CancelButtonClick();
    void BackButtonClick();
    void setCaptionId(const QString &caption);

protected:
    void formShow() override;
    void formClose() override;
};

// "Utskrift av notat": as a note or as a letter.
class TDocumentNotePrintForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TDocumentNotePrintForm(QWidget *parent = nullptr);

    QRadioButton *AsNote = nullptr;
    QRadioButton *AsLetter = nullptr;
    QCheckBox *GreetingCheck = nullptr; // "Legg til hilsen under tekst"
    QCheckBox *TranslateCheck = nullptr; // "Bruk språkoversetting"
    TPrinterFrame *PrinterFrame = nullptr;

    void PrintButtonClick();

protected:
    void formShow() override;
};

// "Notat til dukument": the text field of any document.
class TMemoForm : public TTradeMemoWindow
{
    Q_OBJECT
public:
    explicit TMemoForm(QWidget *parent = nullptr);
};

extern TDocumentNoteForm *DocumentNoteForm;
TDocumentNoteForm *EnsureDocumentNoteForm();
void ShowDocumentNote();
void ShowDocumentNotePrint();
void ShowMemoForm();
