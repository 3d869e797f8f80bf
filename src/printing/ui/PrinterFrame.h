#pragma once

#include <QFrame>

class QToolButton;

// The strip of the print-options windows: the printer set-up and the folder of PDF files.
class TPrinterFrame : public QFrame
{
    Q_OBJECT
public:
    explicit TPrinterFrame(QWidget *parent = nullptr);

    void SetupImageClick();
    void PDFbuttonClick();

    QFrame *MainPanel = nullptr;
    QToolButton *SetupImage = nullptr;
    QToolButton *PDFbutton = nullptr;
};
