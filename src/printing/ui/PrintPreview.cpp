/*
 * Shows the print engine's preview in a frameless window and connects the engine to the user
 * interface. TPrintSheet paints the first page of PrintEngine::previewRecording on white, sends
 * left clicks, less the print margins, to PrintClickProc, and asks for the popup menu on right
 * clicks. TPrintForm changes zoom, paper size and orientation through PreviewZoom, PaperWidthMM,
 * PaperHeightMM and PrintLandscape, and after each change calls ResetView, which gets a fresh
 * recording from the engine and sizes the sheet to it. EnsurePrintForm makes one form on first use
 * and deletes it on quit, and InstallPrintingUi gives the engine its hooks for preview, print
 * dialog, failed jobs and beeps.
 */
#include "printing/ui/PrintPreview.h"

#include "core/DesktopLook.h"
#include "core/ui/BvIcons.h"
#include "core/ui/BvWindow.h"
#include "core/ui/Docking.h"
#include "core/ui/WindowPlacement.h"

#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Prompt.h"
#include "platform/Result.h"
#include "printing/PrintEngine.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPainter>
#include <QPen>
#include <QPixmap>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QWindow>

// The single preview window: null until EnsurePrintForm creates it, and null again once the quit
// handler deletes it.
TPrintForm *PrintForm = nullptr;

namespace {

// The print picture of the caption panel: a small printer with a sheet in it.
QIcon printerIcon()
{
    // The pixmap starts transparent and is drawn at 32×32, the icon size of the caption buttons.
    // It is used only where the theme has no "document-print" icon.
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(60, 60, 60), 1.5));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(9, 3, 14, 10)); // paper going in
    p.setBrush(QColor(120, 120, 120));
    p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2); // body
    p.setBrush(Qt::white);
    p.drawRect(QRectF(8, 19, 16, 10)); // printed sheet
    p.setPen(QPen(QColor(60, 60, 60), 1));
    p.drawLine(QPointF(11, 23), QPointF(21, 23));
    p.drawLine(QPointF(11, 26), QPointF(19, 26));
    p.end();
    return QIcon(pm);
}

} // namespace

TPrintSheet::TPrintSheet(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("PaintBox"));
    setAutoFillBackground(false);
    // paintEvent fills its own rectangle white, so Qt need not clear the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
}

void TPrintSheet::paintEvent(QPaintEvent *event)
{
    QPainter painter(this);
    // Only the exposed rectangle is filled and replayed, and only the first page is drawn. An
    // empty recording leaves a plain white sheet.
    painter.fillRect(event->rect(), Qt::white);
    const PrintRecording &rec = PrintEngine::previewRecording();
    if (!rec.pages.isEmpty())
        ReplayPrintPage(painter, rec.pages.first(), event->rect(), PrintBackground::WhitePaper);
}

void TPrintSheet::mousePressEvent(QMouseEvent *event)
{
    // Click positions are passed relative to the margin corner. For example, a click at (150, 90)
    // with Left 40 and Top 30 reaches PrintClickProc as (110, 60).
    const QPoint p = event->position().toPoint();
    if (event->button() == Qt::LeftButton) {
        if (PrintClickProc)
            PrintClickProc(event->button(), event->modifiers(), p.x() - PrintMarginRect.Left,
                           p.y() - PrintMarginRect.Top);
        // The sheet repaints after every left click, whether or not a click procedure is set.
        update();
    } else if (event->button() == Qt::RightButton) {
        // QMenu::popup takes screen coordinates, so the global position is sent.
        Q_EMIT popupRequested(event->globalPosition().toPoint());
    }
}

// ------------------------------------------------------------------------ the window

TPrintForm::TPrintForm(QWidget *parent) : BvWindow(parent)
{
    // The window has no frame, so moving it is done in eventFilter by dragging MainPanel.
    setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    setObjectName(QStringLiteral("PrintForm"));
    setWindowTitle(QStringLiteral("Forhåndsvisning"));
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);

    MainPanel = new QFrame(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    // The filter catches double-clicks on the panel for docking and drags for moving.
    MainPanel->setFixedHeight(75);
    MainPanel->installEventFilter(this);
    auto *panelLayout = new QHBoxLayout(MainPanel);
    Image4 = new QToolButton(MainPanel);
    Image4->setObjectName(QStringLiteral("Image4"));
    Image4->setIconSize(QSize(32, 32));
    Image4->setAutoRaise(true);
    Image4->setToolTip(QStringLiteral("Lukk"));
    Image4->setCursor(Qt::PointingHandCursor);
    Image4->setFocusPolicy(Qt::NoFocus);
    PrintImage = new QToolButton(MainPanel);
    PrintImage->setObjectName(QStringLiteral("PrintImage"));
    PrintImage->setIcon(QIcon::fromTheme(QStringLiteral("document-print"), printerIcon()));
    PrintImage->setIconSize(QSize(32, 32));
    PrintImage->setAutoRaise(true);
    PrintImage->setToolTip(QStringLiteral("Utskrift"));
    CaptionLabel = new QLabel(QStringLiteral("Forhåndsvisning"), MainPanel);
    QFont captionFont = CaptionLabel->font();
    captionFont.setPointSize(16);
    captionFont.setBold(true);
    CaptionLabel->setFont(captionFont);
    panelLayout->addWidget(Image4);
    panelLayout->addWidget(PrintImage);
    panelLayout->addWidget(CaptionLabel, 1);

    ScrollBox1 = new QScrollArea(this);
    ScrollBox1->setObjectName(QStringLiteral("ScrollBox1"));
    ScrollBox1->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    ScrollBox1->setBackgroundRole(QPalette::Window);
    // PaintBox is created without a parent; setWidget puts it under the scroll area, which then
    // owns it.
    PaintBox = new TPrintSheet;
    ScrollBox1->setWidget(PaintBox);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(MainPanel);
    layout->addWidget(ScrollBox1, 1);

    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    Oppdater1 =
            PopupMenu1->addAction(QStringLiteral("Oppdater"), this, &TPrintForm::Oppdater1Click);
    Utskrift1 =
            PopupMenu1->addAction(QStringLiteral("Utskrift"), this, &TPrintForm::Utskrift1Click);
    Lagre1 = PopupMenu1->addAction(QStringLiteral("Lagre"), this, &TPrintForm::Lagre1Click);
    PopupMenu1->addSeparator();
    QMenu *zoom = PopupMenu1->addMenu(QStringLiteral("Zoom"));
    Zoomin1 = zoom->addAction(QStringLiteral("Zoom in"), this, &TPrintForm::Zoomin1Click);
    Zoomut1 = zoom->addAction(QStringLiteral("Zoom ut"), this, &TPrintForm::Zoomut1Click);
    Helsiden1 = zoom->addAction(QStringLiteral("Hele siden"), this, &TPrintForm::Helsiden1Click);
    Sidebredde1 =
            zoom->addAction(QStringLiteral("Sidebredde"), this, &TPrintForm::Sidebredde1Click);
    Roter1 = PopupMenu1->addAction(QStringLiteral("Roter"), this, &TPrintForm::Roter1Click);
    QMenu *sizes = PopupMenu1->addMenu(QStringLiteral("Størrelse"));
    auto *group = new QActionGroup(this);
    // Paper sizes are in millimetres, width by height, portrait.
    A01 = addPaperSize(sizes, group, QStringLiteral("A0"), 841, 1189);
    A11 = addPaperSize(sizes, group, QStringLiteral("A1"), 594, 841);
    A21 = addPaperSize(sizes, group, QStringLiteral("A2"), 420, 594);
    A31 = addPaperSize(sizes, group, QStringLiteral("A3"), 297, 420);
    A41 = addPaperSize(sizes, group, QStringLiteral("A4"), 210, 297);
    A51 = addPaperSize(sizes, group, QStringLiteral("A5"), 148, 210);
    // setChecked does not emit triggered, so this only marks A4 in the menu; it does not set
    // PaperWidthMM or PaperHeightMM.
    A41->setChecked(true);

    connect(Image4, &QToolButton::clicked, this, &TPrintForm::Image4Click);
    connect(PrintImage, &QToolButton::clicked, this, &TPrintForm::Utskrift1Click);
    connect(PaintBox, &TPrintSheet::popupRequested, this,
            [this](const QPoint &pos) { PopupMenu1->popup(pos); });

    // FormCreate
    if (RegReadInt(QStringLiteral("PreViewZoom")) > 0)
        PreviewZoom = RegReadInt(QStringLiteral("PreViewZoom"));
    PrintLandscape = RegReadBool(QStringLiteral("RotatedView"));

    const QSize screen = screenSize();
    // The width is capped at 1000 and at three quarters of the screen. On a 1920×1080 screen this
    // gives 1000×972, until showPreview restores a saved placement.
    resize(std::min(1000, screen.width() * 3 / 4), screen.height() * 9 / 10);
}

QAction *TPrintForm::addPaperSize(QMenu *menu, QActionGroup *group, const QString &name, int width,
                                  int height)
{
    QAction *a = menu->addAction(name);
    a->setObjectName(name + QStringLiteral("1"));
    a->setCheckable(true);
    group->addAction(a);
    // Each paper size captures its own millimetres, then redraws the preview.
    connect(a, &QAction::triggered, this, [this, width, height] {
        PaperWidthMM = width;
        PaperHeightMM = height;
        ResetView();
    });
    return a;
}

QSize TPrintForm::screenSize() const
{
    // Before the window is on a screen, the primary screen is used, and 1024×768 is used when
    // there is no screen at all.
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    return s ? s->geometry().size() : QSize(1024, 768);
}

void TPrintForm::showPreview()
{
    // Painting, the close icon and the placement restore happen only when the window is not
    // already showing. A second preview while it is visible only refreshes the sheet and brings
    // the window forward.
    if (!isVisible()) {
        PaintCaptionPanel(MainPanel);
        // The close picture in the strip's own ink, as large as the print picture beside it.
        Image4->setIcon(
                QIcon(glyphPixmap(QStringLiteral("window-close"), 32,
                                  MainPanel->palette().color(QPalette::WindowText), Image4)));
        RestoreWindowPlacement(this, QStringLiteral("UTSKRIFTFORM"), WindowModeName);
    }
    ResetView();
    ShowInFront(this);
}

void TPrintForm::ResetView()
{
    const PrintRecording &rec = PrintEngine::refreshPreview();
    // The sheet takes the recording's size, so the scroll bars follow zoom and rotation.
    PaintBox->setFixedSize(rec.sheetSize);
    PaintBox->update();
}

bool TPrintForm::savePicture(const QString &fileName)
{
    // This saves the recording already on screen; no new recording is made first.
    const Result r = PrintEngine::savePreviewJpeg(PrintEngine::previewRecording(), fileName);
    if (!r) {
        // The log gets the detail, while the user is shown only the message.
        LogLine(QStringLiteral("FEIL: ") + r.message() + QStringLiteral(" ") + r.detail());
        Prompt::error(r.message());
        return false;
    }
    return true;
}

void TPrintForm::rightsChanged()
{
    // What the new user may not read is left out, and a print of a table that user may not
    // read at all draws nothing; the sheet is never left with what the user before could read.
    const PrintRecording &rec = PrintEngine::redrawPreview();
    PaintBox->setFixedSize(rec.sheetSize);
    PaintBox->update();
}

void TPrintForm::Oppdater1Click()
{
    ResetView();
}

void TPrintForm::Utskrift1Click()
{
    // The window goes once the print is made; after a failure it stays for another try.
    if (PrintEngine::printPreviewed())
        close();
}

void TPrintForm::Lagre1Click()
{
    QFileDialog dialog(this, QStringLiteral("Lagre som bilde"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setDefaultSuffix(QStringLiteral("jpg"));
    dialog.setNameFilter(QStringLiteral("JPEG-bilder (*.jpg *.jpeg)"));
    // A cancelled dialog, or one with no file chosen, returns without saving anything.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    WaitCursor wait;
    savePicture(dialog.selectedFiles().constFirst());
}

void TPrintForm::Zoomin1Click()
{
    // Zooming in has no upper limit, while zooming out stops at 1.
    ++PreviewZoom;
    ResetView();
}

void TPrintForm::Zoomut1Click()
{
    if (PreviewZoom > 1)
        --PreviewZoom;
    ResetView();
}

void TPrintForm::Helsiden1Click()
{
    // The sheet's orientation: a print may force landscape on a portrait preview.
    const bool landscape = PrintEngine::previewRecording().landscape;
    // The screen height is divided by the paper length in the sheet's orientation. For example,
    // 1080 over A4 portrait's 297 gives zoom 3, and landscape uses 210, giving 5. For A0,
    // 1080/1189 is 0, so the zoom is kept at 1.
    const int paper = landscape ? PaperWidthMM : PaperHeightMM;
    PreviewZoom = std::max(1, screenSize().height() / paper);
    ResetView();
}

void TPrintForm::Sidebredde1Click()
{
    const bool landscape = PrintEngine::previewRecording().landscape;
    // The screen width is divided by the paper width across the sheet. For example, 1920 over A4
    // portrait's 210 gives zoom 9.
    const int paper = landscape ? PaperHeightMM : PaperWidthMM;
    PreviewZoom = std::max(1, screenSize().width() / paper);
    ResetView();
}

void TPrintForm::Roter1Click()
{
    PrintLandscape = !PrintLandscape;
    ResetView();
    // The orientation is stored only after the redraw, so the next preview opens the same way.
    RegWriteBool(QStringLiteral("RotatedView"), PrintLandscape);
}

void TPrintForm::Image4Click()
{
    close();
}

void TPrintForm::keyPressEvent(QKeyEvent *event)
{
    // Escape closes the preview as it closes every other window.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        close();
        return;
    }
    BvWindow::keyPressEvent(event);
}

void TPrintForm::closeEvent(QCloseEvent *event)
{
    // Zoom and placement are written on every close, so the next preview opens as this one was
    // left.
    RegWriteInt(QStringLiteral("PreViewZoom"), PreviewZoom);
    SaveWindowPlacement(this, QStringLiteral("UTSKRIFTFORM"), WindowModeName);
    BvWindow::closeEvent(event);
}

bool TPrintForm::eventFilter(QObject *watched, QEvent *event)
{
    // Like the list windows, a double-click on the caption panel docks the preview into the
    // main window, or floats it back.
    if (watched == MainPanel && event->type() == QEvent::MouseButtonDblClick &&
        static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
        // The double-click is consumed, so it is not also treated as the start of a move.
        ToggleBottomDock(this);
        return true;
    }
    // The window has no frame of its own: dragging the caption panel moves it. The move
    // starts only once the mouse moves, or the window system would take the double-click.
    if (watched == MainPanel) {
        const auto *mouse = static_cast<QMouseEvent *>(event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            // A move is armed only for the left button while the form is its own window, so a
            // docked preview is never moved. The press is consumed only in that case.
            m_movePending = mouse->button() == Qt::LeftButton && isWindow();
            m_movePress = mouse->globalPosition().toPoint();
            return m_movePending;
        case QEvent::MouseMove:
            if (m_movePending && windowHandle() &&
                (mouse->globalPosition().toPoint() - m_movePress).manhattanLength() >=
                        QApplication::startDragDistance()) {
                m_movePending = false;
                windowHandle()->startSystemMove();
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            // A release before the threshold cancels the pending move, so a plain click does not
            // move the window.
            m_movePending = false;
            break;
        default:
            break;
        }
    }
    return BvWindow::eventFilter(watched, event);
}

TPrintForm *EnsurePrintForm()
{
    if (!PrintForm) {
        PrintForm = new TPrintForm;
        // The form has no parent, so nothing else deletes it; the quit handler deletes it and
        // clears the pointer.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete PrintForm;
            PrintForm = nullptr;
        });
    }
    return PrintForm;
}

bool PrintPreviewShowing()
{
    // This is false both before the form exists and while it is hidden.
    return PrintForm && PrintForm->isVisible();
}

namespace {

// The one box of a print that failed: why, and the preview or a PDF file instead.
PrintEngine::FailedJobAnswer askAfterFailedJob(const PrintEngine::FailedJob &job)
{
    // The reason comes first, then an optional note, then the line matching the buttons offered.
    QString text = job.reason;
    if (!job.note.isEmpty())
        text += QStringLiteral("\n\n") + job.note;
    text += job.fromPreview
            ? QStringLiteral("\n\nDu kan lagre utskriften som PDF-fil.")
            : QStringLiteral("\n\nDu kan se utskriften i forhåndsvisning eller lagre den som "
                             "PDF-fil.");
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Utskrift"), text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    // A job that came from the preview gets no preview button, and the PDF button becomes the
    // default.
    QPushButton *preview = job.fromPreview
            ? nullptr
            : box.addButton(QStringLiteral("Forhåndsvisning"), QMessageBox::AcceptRole);
    QPushButton *pdf = box.addButton(QStringLiteral("Lagre som PDF …"), QMessageBox::AcceptRole);
    box.addButton(QStringLiteral("Lukk"), QMessageBox::RejectRole);
    box.setDefaultButton(preview ? preview : pdf);
    // Centred at the size it shows with, its text wrapped.
    QTimer::singleShot(0, &box, [&box] { centreOnOwner(&box); });
    box.exec();
    // The answer is returned as constructed when the user picks "Lukk", presses Escape, or cancels
    // the PDF file dialog.
    PrintEngine::FailedJobAnswer answer;
    if (preview && box.clickedButton() == preview) {
        answer.choice = PrintEngine::FailedJobAnswer::Preview;
    } else if (box.clickedButton() == pdf) {
        QFileDialog dialog(QApplication::activeWindow(), QStringLiteral("Lagre som PDF"),
                           job.fileProposal);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setDefaultSuffix(QStringLiteral("pdf"));
        dialog.setNameFilter(QStringLiteral("PDF-filer (*.pdf)"));
        if (dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty()) {
            answer.choice = PrintEngine::FailedJobAnswer::Pdf;
            answer.pdfFile = dialog.selectedFiles().constFirst();
        }
    }
    return answer;
}

} // namespace

void InstallPrintingUi()
{
    // The preview hook creates the form on first use, so the engine can show a preview without the
    // form existing beforehand.
    PrintEngine::setPreviewHook([] { EnsurePrintForm()->showPreview(); });
    PrintEngine::setPrintDialogHook([](QPrinter &printer) {
        QPrintDialog dialog(&printer, QApplication::activeWindow());
        return dialog.exec() == QDialog::Accepted;
    });
    PrintEngine::setJobFailedHook(askAfterFailedJob);
    PrintEngine::setBeepHook([] { QApplication::beep(); });
}
