/*
 * Shows transfer progress in a frameless tool window that the transfer code reaches only through
 * the DownloadProgressView interface. InstallHttpDownloadForm registers a file-scope forwarding
 * view, which builds the global HttpDownloadForm on the first transfer call and deletes it when
 * the application is about to quit. A transfer calls downloadStarted, then downloadLength, any
 * number of downloadProgress calls and finally downloadEnded, which hides the window. The close
 * picture and the close event cancel the running transfer, and a double-click on the window or its
 * caption asks for the last transfer again.
 */
#include "core/ui/HttpDownload.h"

#include "core/DesktopLook.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Prompt.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QToolButton>

// Null until the first transfer, and set back to null after the quit-time delete, so form() would
// build a new window if called again.
THttpDownloadForm *HttpDownloadForm = nullptr;

namespace {

// Forwards to the window, making it on the first transfer.
class LazyDownloadView : public DownloadProgressView
{
public:
    // Creation is deferred so installing the view builds no widget; every forwarded call goes
    // through here.
    THttpDownloadForm *form()
    {
        if (!HttpDownloadForm) {
            HttpDownloadForm = new THttpDownloadForm;
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
                delete HttpDownloadForm;
                HttpDownloadForm = nullptr;
            });
        }
        return HttpDownloadForm;
    }
    void downloadStarted(const QString &f, const QString &u) override
    {
        form()->downloadStarted(f, u);
    }
    void downloadLength(qint64 total) override { form()->downloadLength(total); }
    void downloadProgress(qint64 r, qint64 t) override { form()->downloadProgress(r, t); }
    void downloadEnded(bool completed) override { form()->downloadEnded(completed); }
};

// One forwarding instance for the program's lifetime; its address is what InstallHttpDownloadForm
// hands to the transfer code.
LazyDownloadView g_lazyView;

} // namespace

THttpDownloadForm::THttpDownloadForm(QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("HttpDownloadForm"));
    setWindowTitle(QStringLiteral("Laster ned"));
    auto *outer = new QVBoxLayout(this);
    const int frame = scaledPixels(8, this);
    outer->setContentsMargins(frame, frame, frame, frame);
    m_inner = new QWidget(this);
    m_inner->setObjectName(QStringLiteral("InnerPanel"));
    outer->addWidget(m_inner);
    auto *layout = new QVBoxLayout(m_inner);
    layout->setContentsMargins(0, 0, 0, scaledPixels(12, this));

    CaptionPanel1 = new CaptionPanel(m_inner);
    CaptionPanel1->setObjectName(QStringLiteral("CaptionPanel"));
    CaptionPanel1->setCaption(QStringLiteral("Laster ned ....."));
    CaptionPanel1->menuButton()->hide();
    QToolButton *closeImage = CaptionPanel1->addCloseButton(QStringLiteral("CloseImage"));
    connect(closeImage, &QToolButton::clicked, this, [this] {
        CancelDownload();
        close();
    });
    connect(CaptionPanel1, &CaptionPanel::doubleClicked, this, [] { RepeatLastDownload(); });
    layout->addWidget(CaptionPanel1);

    auto *body = new QVBoxLayout;
    const int pad = scaledPixels(16, this);
    body->setContentsMargins(pad, pad / 2, pad, 0);
    ProgressBar1 = new QProgressBar(m_inner);
    ProgressBar1->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar1->setTextVisible(false);
    // A 0..0 range shows an endless busy bar until downloadStarted gives it 0..100.
    ProgressBar1->setRange(0, 0);
    body->addWidget(ProgressBar1);
    PercentLabel = new QLabel(QStringLiteral("0%"), m_inner);
    PercentLabel->setObjectName(QStringLiteral("PercentLabel"));
    PercentLabel->setAlignment(Qt::AlignCenter);
    QFont f = PercentLabel->font();
    f.setPixelSize(scaledPixels(20, this));
    PercentLabel->setFont(f);
    body->addWidget(PercentLabel);
    FileLabel = new QLabel(m_inner);
    FileLabel->setObjectName(QStringLiteral("FileLabel"));
    FileLabel->setWordWrap(true);
    body->addWidget(FileLabel);
    layout->addLayout(body);
    resize(scaledPixels(480, this), scaledPixels(170, this));
}

void THttpDownloadForm::downloadStarted(const QString &localFile, const QString &)
{
    setWindowTitle(QStringLiteral("vendrup 6.07 (1271)"));
    paintPanel(this, DesktopColorFrame);
    paintPanel(m_inner, DesktopColorFormBackground);
    PaintCaptionPanel(CaptionPanel1);
    FileLabel->setText(localFile);
    PercentLabel->setText(QStringLiteral("0%"));
    // Reset for each transfer, since one that reports no length never reaches downloadLength's own
    // reset.
    m_scale = 1;
    ProgressBar1->setRange(0, 100);
    ProgressBar1->setValue(0);
    // Centred on the window's screen, or on the primary screen before the window has one.
    if (QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
    show();
    raise();
}

void THttpDownloadForm::downloadLength(qint64 total)
{
    m_scale = 1;
    // Grows the block size by 1024 until the range fits an int: a total of 5368709120 bytes
    // exceeds 2147483647, so m_scale becomes 1024 and the range is 0..5242880.
    while (total / m_scale > std::numeric_limits<int>::max())
        m_scale *= 1024;
    // Without a length the bar cannot move and the label stays at 0 %.
    ProgressBar1->setRange(0, total > 0 ? int(total / m_scale) : 0);
    ProgressBar1->setValue(0);
}

void THttpDownloadForm::downloadProgress(qint64 received, qint64 total)
{
    if (total > 0) {
        // Received is clamped to total so the bar cannot pass its maximum; the percentage uses the
        // raw numbers, e.g. 3145728 of 12582912 bytes gives 25%.
        ProgressBar1->setValue(int(std::min(received, total) / m_scale));
        PercentLabel->setText(QString::number(received * 100 / total) + QLatin1Char('%'));
    }
}

void THttpDownloadForm::downloadEnded(bool)
{
    // Hidden, not deleted: the same window serves the next transfer.
    hide();
}

void THttpDownloadForm::mouseDoubleClickEvent(QMouseEvent *event)
{
    QWidget::mouseDoubleClickEvent(event);
    // The base handling runs first, then the last transfer is requested again.
    RepeatLastDownload();
}

void THttpDownloadForm::closeEvent(QCloseEvent *event)
{
    CancelDownload();
    // Any wait cursor set through the prompt interface is dropped as the window closes.
    Prompt::setCursor(CursorShape::Default);
    event->accept();
}

void InstallHttpDownloadForm()
{
    // Only registers the forwarding view; no window exists until the first transfer starts.
    InstallDownloadProgressView(&g_lazyView);
}
