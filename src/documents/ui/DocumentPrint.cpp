/*
 * Lets the user print the current document, every document selected in the document list, or the
 * list itself, and runs the choice when Print is pressed. The combo's index picks the path in
 * PrintButtonClick, and the window closes after any choice. On show only the saved position is
 * restored, and the placement is saved again on close.
 */
#include "documents/ui/DocumentPrint.h"

#include "core/DataUnit.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"
#include "documents/DocumentData.h"
#include "documents/ui/DocumentList.h"
#include "platform/Dataset.h"
#include "printing/PrintEngine.h"
#include "printing/PrintRegisters.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>

TDocumentPrintForm::TDocumentPrintForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("DocumentPrintForm"));
    setWindowTitle(QStringLiteral("Utskrift dokument"));
    const ClosableFrame frame = buildClosableFrame(this, 4, QStringLiteral("Utskrift dokument"));
    auto *layout = new QVBoxLayout(frame.body);
    layout->addWidget(new QLabel(QStringLiteral("Utskrift:"), frame.body));
    PrintCombo = new QComboBox(frame.body);
    PrintCombo->setObjectName(QStringLiteral("PrintCombo"));
    PrintCombo->addItems({QStringLiteral("Dette dokumentet"),
                          QStringLiteral("Alle valgte dokument"), QStringLiteral("Dokumentliste")});
    layout->addWidget(PrintCombo);
    auto *note = new QLabel(QStringLiteral("Utskrifter av enkeltdokument (dette dokument og alle "
                                           "dokumenter) går kun til standard skriver."),
                            frame.body);
    note->setWordWrap(true);
    layout->addWidget(note);
    auto *print = new QPushButton(QStringLiteral("Skriv ut"), frame.body);
    print->setObjectName(QStringLiteral("PrintButton"));
    connect(print, &QPushButton::clicked, this, &TDocumentPrintForm::PrintButtonClick);
    layout->addWidget(print);
}

void TDocumentPrintForm::formShow()
{
    PaintCaptionPanel(findChild<CaptionPanel *>());
    RestoreWindowPlacement(this, QStringLiteral("DocumentPrintForm"), QStringLiteral("OnlyPos"));
}

void TDocumentPrintForm::formClose()
{
    SaveWindowPlacement(this, QStringLiteral("DocumentPrintForm"), QString());
}

void TDocumentPrintForm::PrintButtonClick()
{
    // Index 0 prints the current document. Index 1 is handed to the document list window and does
    // nothing when that window is not open. Any other index prints the list, with the print
    // globals set before RunPrintJob.
    switch (PrintCombo->currentIndex()) {
    case 0:
        PrintCurrentDocument();
        break;
    case 1:
        if (DocumentListForm)
            DocumentListForm->printAll();
        break;
    default:
        PrintTitle = QStringLiteral("Dokumentliste");
        PrintLayoutProc = PrintDocumentList;
        RunPrintJob();
        break;
    }
    // The window closes even when nothing was printed.
    close();
}

void ShowDocumentPrint()
{
    // The form lives on the stack and is destroyed when showModal returns. Apart from the saved
    // placement, nothing carries over between calls.
    TDocumentPrintForm form;
    form.showModal();
}
