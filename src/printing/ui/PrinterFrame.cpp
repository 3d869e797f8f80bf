/*
 * A strip of two flat icon buttons: one opens the printer set-up window modally through
 * ShowPrintSetup, the other opens the folder stored under the "PDF-mappe" setting through
 * OpenLoggedFolder.
 */
#include "printing/ui/PrinterFrame.h"

#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/ui/BvIcons.h"
#include "core/ui/WindowPlacement.h"
#include "printing/ui/PrintSetup.h"

#include <QBoxLayout>
#include <QToolButton>

namespace {

// Icons are 32 unscaled pixels, scaled for the parent's screen. Auto-raise keeps the buttons flat
// until the pointer is over them.
QToolButton *pictureButton(const QString &name, const QString &icon, const QString &hint,
                           QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setIcon(bvIcon(icon));
    b->setIconSize(QSize(scaledPixels(32, parent), scaledPixels(32, parent)));
    b->setAutoRaise(true);
    b->setToolTip(hint);
    return b;
}

} // namespace

TPrinterFrame::TPrinterFrame(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("PrinterFrame"));
    auto *outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    MainPanel = new QFrame(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    outer->addWidget(MainPanel);
    auto *row = new QHBoxLayout(MainPanel);
    SetupImage = pictureButton(QStringLiteral("SetupImage"), QStringLiteral("document-print"),
                               QStringLiteral("Skriveroppsett"), MainPanel);
    PDFbutton = pictureButton(QStringLiteral("PDFbutton"), QStringLiteral("folder-documents"),
                              QStringLiteral("PDF-mappen"), MainPanel);
    row->addWidget(SetupImage);
    row->addWidget(PDFbutton);
    row->addStretch(1);
    connect(SetupImage, &QToolButton::clicked, this, &TPrinterFrame::SetupImageClick);
    connect(PDFbutton, &QToolButton::clicked, this, &TPrinterFrame::PDFbuttonClick);
}

void TPrinterFrame::SetupImageClick()
{
    ShowPrintSetup();
}

void TPrinterFrame::PDFbuttonClick()
{
    // The folder is read from the setting on each click, so a changed path applies without
    // rebuilding the strip.
    OpenLoggedFolder(RegReadString(QStringLiteral("PDF-mappe")));
}
