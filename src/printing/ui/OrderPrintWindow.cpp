/*
 * Lays out the frame shared by the order print windows and gives subclasses the steps to fill it.
 * The constructor builds the caption panel, a scrolling options area, the item options frame on
 * the right when asked for, and the printer frame at the foot. A subclass fills the left column
 * (m_options) through addHeadingCombo and its own widgets, then calls finishOptions last, so the
 * preview box and print button sit below them. showFrame and formClose restore and save the
 * placement under the window's object name in the mode held by m_placementMode.
 */
#include "printing/ui/OrderPrintWindow.h"

#include "core/DesktopLook.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"
#include "printing/PrintEngine.h"
#include "printing/ui/ItemsPrintFrame.h"
#include "printing/ui/PrinterFrame.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>

TOrderPrintWindow::TOrderPrintWindow(QWidget *parent, const QString &name, const QString &title,
                                     const QString &caption, const QString &previewCaption,
                                     bool itemOptions)
    : BvWindow(parent)
{
    setObjectName(name);
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(caption);
    MainPanel->menuButton()->hide();
    connect(MainPanel->addCloseButton(QStringLiteral("CloseImage")), &QToolButton::clicked, this,
            &QWidget::close);
    layout->addWidget(MainPanel);

    // The options scroll where the screen is too low for them (the item options are many).
    auto *scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("OptionsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto *options = new QWidget(scroll);
    auto *body = new QHBoxLayout(options);
    // The padding follows scaledPixels, so it grows with the display scale, and the gap between
    // the two columns is twice the padding.
    const int pad = scaledPixels(12, this);
    body->setContentsMargins(pad, pad, pad, pad);
    body->setSpacing(pad * 2);
    // The column has no parent until addLayout puts it in the body layout, which then owns it.
    m_options = new QVBoxLayout;
    body->addLayout(m_options, 1);
    scroll->setWidget(options);
    layout->addWidget(scroll, 1);

    // The preview box is created here but goes into the layout only in finishOptions, so it stays
    // below whatever the subclass adds.
    PreView = new QCheckBox(previewCaption, this);
    PreView->setObjectName(QStringLiteral("PreView"));
    BitBtn1 = new QPushButton(QStringLiteral("Skriv ut"), this);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    BitBtn1->setDefault(true);
    connect(BitBtn1, &QPushButton::clicked, this, [this] { BitBtn1Click(); });
    // The default button of the window.
    for (const QKeySequence &key : {QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)})
        connect(new QShortcut(key, this), &QShortcut::activated, BitBtn1, &QPushButton::click);

    if (itemOptions) {
        // Without itemOptions, IPFrame1 stays nullptr, so code that uses the item options must
        // check it first.
        IPFrame1 = new TIPFrame(this);
        body->addWidget(IPFrame1);
    }
    PrinterFrame1 = new TPrinterFrame(this);
    PrinterFrame1->setObjectName(QStringLiteral("PrinterFrame1"));
    layout->addWidget(PrinterFrame1);
}

QComboBox *TOrderPrintWindow::addHeadingCombo(const QString &label, const QStringList &items,
                                              bool freeText)
{
    m_options->addWidget(new QLabel(label, this));
    auto *combo = new QComboBox(this);
    // Every heading list gets the same object name, so a window with two of them cannot tell them
    // apart by name.
    combo->setObjectName(QStringLiteral("OrderHeaderCombo"));
    if (freeText) {
        combo->setEditable(true);
        // Typed text is not added to the list, so the typed heading is read from currentText.
        combo->setInsertPolicy(QComboBox::NoInsert);
    }
    combo->addItems(items);
    // The first heading is selected by default; an empty list leaves the index at -1.
    combo->setCurrentIndex(0);
    m_options->addWidget(combo);
    return combo;
}

void TOrderPrintWindow::finishOptions()
{
    m_options->addWidget(PreView);
    m_options->addWidget(BitBtn1, 0, Qt::AlignLeft);
    m_options->addStretch(1);
    // The start size is scaled to the display; showFrame's placement restore may replace it.
    resize(scaledPixels(640, this), scaledPixels(620, this));
}

void TOrderPrintWindow::showFrame()
{
    PaintCaptionPanel(MainPanel);
    paintPanel(PrinterFrame1->MainPanel, DesktopColorFrame);
    RestoreWindowPlacement(this, objectName(), m_placementMode);
}

void TOrderPrintWindow::formClose()
{
    SaveWindowPlacement(this, objectName(), m_placementMode);
}

void TOrderPrintWindow::previewOrPrint()
{
    // The checkbox is read at the moment of printing, so toggling it between prints switches the
    // route each time.
    if (PreView->isChecked())
        ShowPrintPreview();
    else
        RunPrintJob();
}
