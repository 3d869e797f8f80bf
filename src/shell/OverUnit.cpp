#include "shell/OverUnit.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/MainUnit.h"
#include "core/ProgramDefaults.h"
#include "core/SettingsStore.h"
#include "core/WebLinks.h"
#include "core/ui/BvIcons.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"
#include "core/ui/WindowShowRules.h"
#include "documents/ui/AutoDocumentSetup.h"
#include "documents/ui/DocumentData.h"
#include "documents/ui/DocumentList.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "shell/MainUnit.h"
#include "shell/WindowUnit.h"

#include <QApplication>
#include <QChildEvent>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

TOverForm *OverForm = nullptr;

namespace {

// A new document row on the card.
void showNewDocumentCard()
{
    InstallDocumentArchive();
    Dataset *ds = DatabaseModule ? DatabaseModule->DocumentQuery : nullptr;
    if (!ds)
        return;
    if (!ds->isActive())
        DatabaseModule->ReopenDocumentQuery();
    if (ds->isActive() && ds->insert())
        ShowDocumentCard(false);
}

void showAutoDocumentSetup()
{
    ShowAutoDocumentSetup();
}

constexpr int OverUnitFormWidth = 225;
constexpr int PictureWidth = 75;
constexpr int SmallButton = 18;

QStringList localFiles(const QMimeData *data)
{
    QStringList files;
    if (!data || !data->hasUrls())
        return files;
    const QList<QUrl> urls = data->urls();
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            files << url.toLocalFile();
    }
    return files;
}

} // namespace

TOverForm::TOverForm(QWidget *host) : QWidget(host)
{
    setObjectName(QStringLiteral("OverForm"));
    setWindowTitle(QStringLiteral("Brevandolin"));
    setAcceptDrops(true);
    // As a window of its own it floats beside the work, opened by none.
    KeepOutOfModalOwners(this);
    QFont f = font();
    f.setPixelSize(scaledPixels(13, this));
    setFont(f);

    auto picture = [this](const QString &name, const QString &tip) {
        auto *b = new QToolButton(this);
        b->setObjectName(name);
        b->setAutoRaise(true);
        b->setToolTip(tip);
        b->setCursor(Qt::PointingHandCursor);
        b->setFocusPolicy(Qt::NoFocus);
        return b;
    };
    // Right to left: the main window, "Sist åpnet", a new document.
    Image2 = picture(QStringLiteral("Image2"), QStringLiteral("Hovedmeny"));
    Image1 = picture(QStringLiteral("Image1"), QStringLiteral("Sist åpnet"));
    Image3 = picture(QStringLiteral("Image3"), QStringLiteral("Nytt dokument"));
    SetupImage = picture(QStringLiteral("SetupImage"), QStringLiteral("Oppsett av dokumentimport"));
    ProjectClr = picture(QStringLiteral("ProjectClr"), QStringLiteral("Vis alle prosjekter"));
    ProjectClr->setText(QStringLiteral("X"));
    ProjectClr->setToolButtonStyle(Qt::ToolButtonTextOnly);
    SpeedButton1 = picture(QStringLiteral("SpeedButton1"), QStringLiteral("Brukerdokumentasjon"));
    SpeedButton1->setText(QStringLiteral("?"));
    SpeedButton1->setToolButtonStyle(Qt::ToolButtonTextOnly);

    connect(Image2, &QToolButton::clicked, this, &TOverForm::Image2Click);
    connect(Image1, &QToolButton::clicked, this, &TOverForm::Image1Click);
    connect(Image3, &QToolButton::clicked, this, &TOverForm::Image3Click);
    connect(SetupImage, &QToolButton::clicked, this, &TOverForm::SetupImageClick);
    connect(ProjectClr, &QToolButton::clicked, this, &TOverForm::ProjectClrClick);
    connect(SpeedButton1, &QToolButton::clicked, this, &TOverForm::SpeedButton1Click);

    setFixedSize(scaledPixels(OverUnitFormWidth, this), scaledPixels(CaptionPanelHeight, this));
    updatePictures();
    UpdateProjectMark();
    m_home = host;
    // The windows of the program come and go: it follows the one in front at its place.
    qApp->installEventFilter(this);
}

TOverForm::~TOverForm()
{
    if (OverForm == this)
        OverForm = nullptr;
}

void TOverForm::setHost(QWidget *host)
{
    m_home = host;
    if (m_ownWindow) {
        if (parentWidget() != host) {
            const bool wanted = m_wanted;
            setParent(host, windowFlags());
            if (wanted)
                show();
        }
        return;
    }
    followFront();
}

QRect TOverForm::place() const
{
    return m_home ? cornerOf(m_home) : QRect();
}

// Where it sits in a host: the host's own top right corner, which is where the main window's
// is as long as the main window fills the screen. The main window in a frame lies lower, and a
// list or card in full screen in front of it has its fields there.
QRect TOverForm::cornerOf(const QWidget *host) const
{
    return QRect(host->mapToGlobal(QPoint(host->width() - width(), 0)), size());
}

bool TOverForm::mayHost(const QWidget *window) const
{
    return window && window != m_home && window->isWindow() && window->isVisible() &&
            !window->isMinimized() && window->windowType() == Qt::Window &&
            (window->windowFlags() & Qt::FramelessWindowHint) &&
            window->windowModality() == Qt::NonModal && window->frameGeometry().contains(place());
}

void TOverForm::followFront()
{
    m_followPending = false;
    if (m_ownWindow)
        return;
    QWidget *front = m_home;
    // The window activated last lies in front: a framed one covers the side window where it
    // is, the main window takes it back.
    for (const QPointer<QWidget> &w : std::as_const(m_activated)) {
        if (w == m_home)
            break;
        if (mayHost(w)) {
            front = w;
            break;
        }
    }
    if (front && front != parentWidget())
        moveInto(front);
    else
        placeInHost();
}

void TOverForm::followSoon()
{
    if (m_followPending)
        return;
    m_followPending = true;
    QTimer::singleShot(0, this, &TOverForm::followFront);
}

void TOverForm::moveInto(QWidget *host)
{
    const bool wanted = m_wanted;
    if (m_reserved)
        m_reserved->setRightReserve(0);
    m_reserved = nullptr;
    setParent(host);
    if (host && host != m_home) {
        // The host's caption strip keeps its own controls clear of the side window.
        const QRect over = cornerOf(host);
        const QList<CaptionPanel *> captions = host->findChildren<CaptionPanel *>();
        for (CaptionPanel *caption : captions) {
            if (caption->window() == host && !caption->isHidden() &&
                QRect(caption->mapToGlobal(QPoint(0, 0)), caption->size()).intersects(over)) {
                caption->setRightReserve(width());
                m_reserved = caption;
                break;
            }
        }
    }
    placeInHost();
    if (wanted) {
        // Shown again in its new host, in the form it has: the mode counts as it is shown
        // by the main window.
        m_moving = true;
        show();
        m_moving = false;
    }
}

void TOverForm::placeInHost()
{
    const QWidget *host = parentWidget();
    if (!host || isWindow())
        return;
    move(host->width() - width(), 0);
    raise();
}

bool TOverForm::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    switch (type) {
    case QEvent::WindowActivate:
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::WindowStateChange:
    case QEvent::Resize:
    case QEvent::Move:
    case QEvent::LayoutRequest:
    case QEvent::ChildAdded:
        break;
    default:
        return false;
    }
    if (m_ownWindow || !watched->isWidgetType())
        return false;
    auto *w = static_cast<QWidget *>(watched);
    const bool ownHost = w == parentWidget();
    if (type == QEvent::ChildAdded) {
        // It stays above what is later put into its host.
        if (ownHost && static_cast<QChildEvent *>(event)->child() != this)
            QTimer::singleShot(0, this, [this] { raise(); });
        return false;
    }
    if (!w->isWindow())
        return false;
    switch (type) {
    case QEvent::WindowActivate:
        m_activated.removeAll(w);
        m_activated.removeAll(nullptr);
        m_activated.prepend(w);
        followSoon();
        break;
    case QEvent::Hide:
        // Out of a host that goes (it may be deleted next) at once.
        if (ownHost && w != m_home)
            moveInto(m_home);
        followSoon();
        break;
    case QEvent::Resize:
    case QEvent::LayoutRequest:
        // The main window's size follows its mode (full screen, a window, the work area).
        if (ownHost || w == m_home)
            placeInHost();
        if (w != m_home)
            followSoon();
        break;
    default:
        followSoon();
        break;
    }
    return false;
}

void TOverForm::updatePictures()
{
    const int w = scaledPixels(OverUnitFormWidth, this);
    const int h = scaledPixels(CaptionPanelHeight, this);
    const int pw = scaledPixels(PictureWidth, this);
    Image3->setGeometry(w - 3 * pw, 0, pw, h);
    Image1->setGeometry(w - 2 * pw, 0, pw, h);
    Image2->setGeometry(w - pw, 0, pw, h);
    const int small = scaledPixels(SmallButton, this);
    SetupImage->setGeometry(2, 2, small, small);
    SpeedButton1->setGeometry(2, h - small - 2, small, small);
    ProjectClr->setGeometry(w - small - 2, 2, small, small);

    const QColor ink = palette().color(QPalette::WindowText);
    const int glyph = std::min(h - scaledPixels(14, this), scaledPixels(40, this));
    const QSize size(glyph, glyph);
    iWhite = glyphPixmap(QStringLiteral("go-home"), glyph, ink, this);
    iRed = glyphPixmap(QStringLiteral("go-home"), glyph, QColor(0xe0, 0x30, 0x30), this);
    Image2->setIconSize(size);
    Image1->setIconSize(size);
    Image3->setIconSize(size);
    Image2->setIcon(QIcon(m_projectMark ? iRed : iWhite));
    Image1->setIcon(QIcon(glyphPixmap(QStringLiteral("view-history"), glyph, ink, this)));
    Image3->setIcon(QIcon(glyphPixmap(QStringLiteral("document-new"), glyph, ink, this)));
    for (QToolButton *b : {ProjectClr, SpeedButton1}) {
        QPalette pal = b->palette();
        pal.setColor(QPalette::ButtonText, ink);
        pal.setColor(QPalette::WindowText, ink);
        pal.setColor(QPalette::Text, ink);
        b->setPalette(pal);
    }
    const int smallGlyph = small - 4;
    SetupImage->setIconSize(QSize(smallGlyph, smallGlyph));
    SetupImage->setIcon(QIcon(glyphPixmap(QStringLiteral("configure"), smallGlyph, ink, this)));
}

void TOverForm::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && Image2)
        updatePictures();
    // Its caption bar may offer to minimise it, which would leave it out of reach (it has no
    // entry in the task bar): it stays on the screen.
    if (event->type() == QEvent::WindowStateChange && m_ownWindow && isMinimized())
        QTimer::singleShot(0, this, [this] {
            if (m_ownWindow && isMinimized())
                setWindowState(windowState() & ~Qt::WindowMinimized);
        });
}

void TOverForm::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_ownWindow)
        return;
    // Placed by its inside before the window system framed it, and framed without a move to
    // tell of it: placed again by the frame it has.
    QTimer::singleShot(0, this, [this] {
        if (m_ownWindow && isVisible() && frameGeometry().size() != size())
            placeOnWorkArea();
    });
}

void TOverForm::closeEvent(QCloseEvent *event)
{
    // A window manager's close (a key, its menu) would lose it until the main window shows
    // again: the program hides it itself with the main window, and closes it never.
    event->ignore();
}

void TOverForm::setVisible(bool visible)
{
    m_wanted = visible;
    // The frame changes before the window maps, so the show work runs first.
    if (visible && !isVisible()) {
        FormShow();
        // A change of form takes it out of its host for a moment.
        m_wanted = true;
    }
    QWidget::setVisible(visible);
}

void TOverForm::FormShow()
{
    if (!m_moving)
        takeForm(wantsOwnWindow());
    paintPanel(this, DesktopColorTopPanel);
    setFixedSize(scaledPixels(OverUnitFormWidth, this), scaledPixels(CaptionPanelHeight, this));
    if (m_ownWindow)
        placeOnWorkArea();
    else
        placeInHost();
    updatePictures();
    UpdateProjectMark();
}

bool TOverForm::wantsOwnWindow() const
{
    return WindowModeName == QLatin1String("Win7") &&
            WindowSystemKeepsOnTop(QGuiApplication::platformName());
}

void TOverForm::takeForm(bool ownWindow)
{
    if (ownWindow == m_ownWindow && ownWindow == isWindow())
        return;
    m_ownWindow = ownWindow;
    if (m_reserved)
        m_reserved->setRightReserve(0);
    m_reserved = nullptr;
    if (ownWindow) {
        // A small caption bar to move it by, no buttons: the program alone closes it. Given
        // to the main window it goes with it, and the window manager keeps it over it too.
        setParent(m_home,
                  Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                          Qt::WindowTitleHint);
    } else {
        setParent(m_home, Qt::Widget);
        // The window in front at its place takes it once it shows.
        followSoon();
    }
}

void TOverForm::placeOnWorkArea()
{
    const QScreen *s = screen() ? screen() : QGuiApplication::primaryScreen();
    const QRect work = s ? s->availableGeometry() : QRect(0, 0, 1024, 768);
    int areaWidth = RegReadInt(QStringLiteral("WinFrameWidth"));
    if (areaWidth < 300)
        areaWidth = work.width();
    const int left = RegReadInt(QStringLiteral("WinFrameLeft"));
    const int top = RegReadInt(QStringLiteral("WinFrameTop"));
    // Its right edge, border and all, at the area's right edge.
    placeFrame(this, [areaWidth, left, top](const QSize &frame) {
        return QPoint(areaWidth - frame.width() + left, top);
    });
}

void TOverForm::UpdateProjectMark()
{
    m_projectMark = ProjectFilterId > 0;
    Image2->setIcon(QIcon(m_projectMark ? iRed : iWhite));
    ProjectClr->setVisible(m_projectMark);
}

void TOverForm::Image2Click()
{
    LeaveDocumentCards();
    if (!MainForm6)
        return;
    MainForm6->setWindowState(MainForm6->windowState() & ~Qt::WindowMinimized);
    MainForm6->show();
    MainForm6->raise();
    MainForm6->activateWindow();
}

void TOverForm::Image1Click()
{
    LeaveDocumentCards();
    EnsureWindowForm()->exec();
}

void TOverForm::Image3Click()
{
    showNewDocumentCard();
}

void TOverForm::SetupImageClick()
{
    showAutoDocumentSetup();
}

void TOverForm::ProjectClrClick()
{
    ProjectFilterId = 0;
    UpdateProjectMark();
}

void TOverForm::SpeedButton1Click()
{
    const QString address = RegReadStringOrDefault(QStringLiteral("UserDocumentationAddress"));
    if (address.trimmed().isEmpty()) {
        Prompt::refuse(QStringLiteral("Ingen adresse til brukerdokumentasjonen er satt opp."));
        return;
    }
    OpenWebPage(address);
}

void TOverForm::dragEnterEvent(QDragEnterEvent *event)
{
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TOverForm::dropEvent(QDropEvent *event)
{
    const QStringList files = localFiles(event->mimeData());
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    ImportDroppedFiles(files);
}

bool WindowSystemKeepsOnTop(const QString &platformName)
{
    // Wayland lets no program put its window above others.
    return !platformName.startsWith(QLatin1String("wayland"), Qt::CaseInsensitive);
}

TOverForm *EnsureOverForm(QWidget *host)
{
    if (OverForm) {
        OverForm->setHost(host);
    } else {
        OverForm = new TOverForm(host);
        SetSideWindowHooks(
                [](bool visible) {
                    if (OverForm)
                        OverForm->setVisible(visible);
                },
                [] {
                    if (OverForm)
                        OverForm->UpdateProjectMark();
                });
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete OverForm;
            OverForm = nullptr;
        });
    }
    return OverForm;
}
