#include "shell/OverUnit.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/MainUnit.h"
#include "core/ProgramDefaults.h"
#include "core/SettingsStore.h"
#include "core/WebLinks.h"
#include "core/ui/BvIcons.h"
#include "core/ui/WindowPlacement.h"
#include "documents/ui/AutoDocumentSetup.h"
#include "documents/ui/DocumentData.h"
#include "documents/ui/DocumentList.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "shell/MainUnit.h"
#include "shell/WindowUnit.h"

#include <QApplication>
#include <QChildEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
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
    if (host)
        host->installEventFilter(this);
}

TOverForm::~TOverForm()
{
    if (OverForm == this)
        OverForm = nullptr;
}

void TOverForm::setHost(QWidget *host)
{
    if (parentWidget() == host)
        return;
    if (parentWidget())
        parentWidget()->removeEventFilter(this);
    setParent(host);
    if (host)
        host->installEventFilter(this);
}

void TOverForm::placeInHost()
{
    const QWidget *host = parentWidget();
    if (!host)
        return;
    move(host->width() - width(), 0);
    raise();
}

bool TOverForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == parentWidget()) {
        // The host's size follows its mode (full screen, a window, the work area); the panel
        // keeps to its right edge, and stays above what is later put into the host.
        if (event->type() == QEvent::Resize || event->type() == QEvent::LayoutRequest)
            placeInHost();
        else if (event->type() == QEvent::ChildAdded &&
                 static_cast<QChildEvent *>(event)->child() != this)
            QTimer::singleShot(0, this, [this] { raise(); });
    }
    return QWidget::eventFilter(watched, event);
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
}

void TOverForm::setVisible(bool visible)
{
    // The frame changes before the window maps, so the show work runs first.
    if (visible && !isVisible())
        FormShow();
    QWidget::setVisible(visible);
}

void TOverForm::FormShow()
{
    paintPanel(this, DesktopColorTopPanel);
    setFixedSize(scaledPixels(OverUnitFormWidth, this), scaledPixels(CaptionPanelHeight, this));
    placeInHost();
    updatePictures();
    UpdateProjectMark();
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
        Prompt::message(QStringLiteral("Ingen adresse til brukerdokumentasjonen er satt opp."),
                        QString(), MessageKind::Warning);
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
