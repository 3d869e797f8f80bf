#pragma once

#include "core/ui/BvWindow.h"
#include "registers/ProductTerminal.h"

class CaptionPanel;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;

// "Oppsett Håndterminal": where the terminal file lies and how it is read.
class TProductTerminalForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TProductTerminalForm(QWidget *parent = nullptr);
    ~TProductTerminalForm() override;

    CaptionPanel *MainPanel = nullptr;
    QLineEdit *FolderEdit = nullptr;
    QLabel *FolderWarning = nullptr;
    QLineEdit *FileNameEdit = nullptr;
    QComboBox *SeparatorBox = nullptr;
    QComboBox *LineFeedBox = nullptr;
    QCheckBox *DeleteOnDone = nullptr;
    QCheckBox *SaveCopy = nullptr;
    QLineEdit *ProgramEdit = nullptr;
    QCheckBox *MergeData = nullptr;

protected:
    void formShow() override;
    void formClose() override;

private:
    void updateFolderWarning();
};

// "Håndterminal": reads the terminal file into stock or into the open document.
class TProductTerminalDialogForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TProductTerminalDialogForm(QWidget *parent = nullptr);
    ~TProductTerminalDialogForm() override;

    CaptionPanel *MainPanel = nullptr;
    QComboBox *TM = nullptr;
    QPushButton *ReadButton = nullptr;
    QGroupBox *ErrorPanel = nullptr;
    QListWidget *ErrorList = nullptr;
    QPushButton *RerunButton = nullptr;
    QGroupBox *FilePanel = nullptr;
    QPlainTextEdit *Memo = nullptr;

    void LesInnClick();
    void KjorFeillistenClick();
    void LagreFilenClick();
    TerminalImport &import() { return m_import; }

protected:
    void formShow() override;
    void formClose() override;

private:
    void showRunState();
    void runPanelCommand(int number);

    TerminalImport m_import;
};

extern TProductTerminalForm *ProductTerminalForm;
extern TProductTerminalDialogForm *ProductTerminalDialogForm;
TProductTerminalForm *EnsureProductTerminalForm();
TProductTerminalDialogForm *EnsureProductTerminalDialogForm();
// The settings window, modal.
void ShowProductTerminalForm();
// Sets TerminalTarget and shows the import window (0 stock, 1 order, 2 purchase order,
// 3 invoice). Reading into a document's lines is the work of the card that opens it: the
// window closes with that card.
void ShowProductTerminalDialog(int target, QWidget *opener = nullptr);
