/*
 * Asks for a date range and whether to preview, then hands them to RunShopReport. A left click on
 * either date box opens a period picker that fills both boxes. formShow resets both dates to today
 * on each show, and the window closes itself when printing brings up a preview.
 */
#include "trade/ui/ShopReport.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/DateUnit.h"
#include "core/ui/WindowPlacement.h"
#include "platform/ui/DbControls.h"
#include "printing/ui/PrintPreview.h"
#include "trade/ShopReport.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDate>
#include <QFormLayout>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

// Reset to null by the destructor and the DeleteAtQuit callback.
TShopReportForm *ShopReportForm = nullptr;

namespace {
const QString ShopReportPlacementName = QStringLiteral("ShopReportForm");
}

TShopReportForm::TShopReportForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("ShopReportForm"));
    setWindowTitle(QStringLiteral("Rapport kasse"));
    const ClosableFrame frame = buildClosableFrame(this, 0, QStringLiteral("Kassarapport"));
    m_caption = frame.caption;
    auto *form = new QFormLayout(frame.body);
    const int pad = scaledPixels(16, this);
    form->setContentsMargins(pad, pad, pad, pad);
    form->setRowWrapPolicy(QFormLayout::WrapAllRows);
    // Two dates and a button: none of them needs the window's width.
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint);
    Adate = new DateBox(frame.body);
    Adate->setObjectName(QStringLiteral("Adate"));
    Bdate = new DateBox(frame.body);
    Bdate->setObjectName(QStringLiteral("Bdate"));
    form->addRow(QStringLiteral("Fra dato:"), Adate);
    form->addRow(QStringLiteral("Til dato:"), Bdate);
    PreView = new QCheckBox(QStringLiteral("Forhåndsvisning"), frame.body);
    PreView->setObjectName(QStringLiteral("PreView"));
    form->addRow(PreView);
    BitBtn1 = new QPushButton(QStringLiteral("Utskrift"), frame.body);
    BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    form->addRow(BitBtn1);
    // Clicks on the date boxes are caught in eventFilter to open the period picker.
    Adate->installEventFilter(this);
    Bdate->installEventFilter(this);
    connect(BitBtn1, &QPushButton::clicked, this, &TShopReportForm::BitBtn1Click);
    resize(scaledPixels(320, this), scaledPixels(240, this));
}

TShopReportForm::~TShopReportForm()
{
    if (ShopReportForm == this)
        ShopReportForm = nullptr;
}

void TShopReportForm::formShow()
{
    PaintCaptionPanel(m_caption);
    // A small dialog of its own size, not a window laid over the main window's frame.
    RestoreWindowPlacement(this, ShopReportPlacementName, QStringLiteral("OnlyPos"));
    // A period chosen earlier is not kept: both dates go back to today each time.
    const QString today = DateText(QDate::currentDate());
    Adate->setText(today);
    Bdate->setText(today);
}

void TShopReportForm::formClose()
{
    SaveWindowPlacement(this, ShopReportPlacementName, QStringLiteral("OnlyPos"));
}

void TShopReportForm::AdateClick()
{
    // Returns without change when no period is chosen. Otherwise both boxes are set, whichever one
    // was clicked.
    if (!SelectPeriod())
        return;
    Adate->setText(SwapDateDots(PeriodFrom));
    Bdate->setText(SwapDateDots(PeriodTo));
}

void TShopReportForm::BitBtn1Click()
{
    bool previewShown = false;
    // Read before the run, so a preview that was already open does not by itself close this
    // window.
    const bool previewBefore = PrintPreviewShowing();
    RunShopReport(DatabaseModule, Adate->text(), Bdate->text(), PreView->isChecked(),
                  &previewShown);
    // As the other print windows do, the window gives way to the preview, also to one the box
    // of a print that failed opened.
    if (previewShown || (!previewBefore && PrintPreviewShowing()))
        close();
}

bool TShopReportForm::eventFilter(QObject *watched, QEvent *event)
{
    // A left release on either date box is consumed, so the box never handles that click itself.
    if ((watched == Adate || watched == Bdate) && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        AdateClick();
        return true;
    }
    return BvWindow::eventFilter(watched, event);
}

TShopReportForm *EnsureShopReportForm()
{
    if (!ShopReportForm) {
        ShopReportForm = new TShopReportForm;
        DeleteAtQuit(ShopReportForm, [] { ShopReportForm = nullptr; });
    }
    return ShopReportForm;
}

void ShowShopReport()
{
    // The report is summed from the sales' item lines: refused before its period is chosen.
    if (DatabaseModule && !DatabaseModule->MayReadTable(QStringLiteral("items")))
        return;
    // Without a database module the check above is skipped and the window still opens.
    EnsureShopReportForm()->showModal();
}
