/*
 * Builds the coloured caption strip: a menu button, the caption label, and a stretching layout for
 * a window's own controls, all sized through scaledPixels. At its first show, a panel whose
 * menuRequested signal has no receiver and which has no close button yet hides the menu button and
 * adds a close button that closes its window. Press, move and release work together so that a
 * frameless window that is not maximised starts a system move only after the mouse has travelled
 * the drag distance. Double-clicks are left to the doubleClicked signal. buildClosableFrame stacks
 * such a panel over a filled body.
 */
#include "core/ui/CaptionPanel.h"

#include "core/ui/BvIcons.h"
#include "core/ui/WindowPlacement.h"

#include <QApplication>
#include <QBoxLayout>
#include <QEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QMouseEvent>
#include <QToolButton>
#include <QWindow>

CaptionPanel::CaptionPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("CaptionPanel"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(scaledPixels(8, this), 0, scaledPixels(12, this), 0);
    layout->setSpacing(scaledPixels(12, this));

    m_menuButton = new QToolButton(this);
    m_menuButton->setObjectName(QStringLiteral("MenuButton"));
    m_menuButton->setAutoRaise(true);
    m_menuButton->setToolTip(QStringLiteral("Meny"));
    m_menuButton->setCursor(Qt::PointingHandCursor);
    m_menuButton->setFocusPolicy(Qt::NoFocus);
    const int button = scaledPixels(44, this);
    m_menuButton->setFixedSize(button, button);
    connect(m_menuButton, &QToolButton::clicked, this, &CaptionPanel::menuRequested);
    layout->addWidget(m_menuButton);

    m_caption = new QLabel(this);
    m_caption->setObjectName(QStringLiteral("CaptionLabel"));
    QFont f = m_caption->font();
    f.setPixelSize(scaledPixels(24, this));
    m_caption->setFont(f);
    layout->addWidget(m_caption);

    m_content = new QHBoxLayout;
    m_content->setSpacing(scaledPixels(8, this));
    // The content layout gets stretch 1, so it takes the width the caption label leaves, and
    // controls added to it line up to the right of the caption.
    layout->addLayout(m_content, 1);

    PaintCaptionPanel(this);
    // The glyph is drawn in the palette's window-text colour, and changeEvent draws it again
    // whenever the palette changes.
    updateGlyph();
}

void CaptionPanel::setCaption(const QString &text)
{
    m_caption->setText(text);
}

QString CaptionPanel::caption() const
{
    return m_caption->text();
}

void CaptionPanel::updateGlyph()
{
    // The same scaled size is used for the icon size and for the rendered pixmap, so the glyph is
    // drawn at the size it is shown and is not rescaled.
    const int size = 28;
    m_menuButton->setIconSize(QSize(scaledPixels(size, this), scaledPixels(size, this)));
    m_menuButton->setIcon(
            QIcon(glyphPixmap(QStringLiteral("application-menu"), scaledPixels(size, this),
                              palette().color(QPalette::WindowText), this)));
}

void CaptionPanel::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Adding the close button sets m_close, so a later show, or a panel built by
    // buildClosableFrame, never gets a second one.
    if (!m_close && !isSignalConnected(QMetaMethod::fromSignal(&CaptionPanel::menuRequested))) {
        m_menuButton->hide();
        // The window as it shows now: docked later, it is still the one that closes.
        QWidget *own = window();
        connect(addCloseButton(QStringLiteral("CloseButton")), &QToolButton::clicked, own,
                &QWidget::close);
    }
}

void CaptionPanel::changeEvent(QEvent *event)
{
    QFrame::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        updateGlyph();
}

void CaptionPanel::mousePressEvent(QMouseEvent *event)
{
    QWidget *w = window();
    // A press that does not meet all these conditions goes to QFrame, so a framed or maximised
    // window is never dragged from here.
    if (event->button() == Qt::LeftButton && w->isWindow() &&
        (w->windowFlags() & Qt::FramelessWindowHint) && !w->isMaximized()) {
        // The move starts once the mouse moves: started at the press, the window system
        // would take the double-click that docks the window.
        m_movePending = true;
        m_movePress = event->globalPosition().toPoint();
        event->accept();
        return;
    }
    QFrame::mousePressEvent(event);
}

void CaptionPanel::mouseMoveEvent(QMouseEvent *event)
{
    QWidget *w = window();
    // With a drag distance of 10, a press at (100,100) followed by a move to (103,104) gives a
    // Manhattan length of 7, so no move starts yet; a move to (106,105) gives 11 and starts it.
    if (m_movePending && w->windowHandle() &&
        (event->globalPosition().toPoint() - m_movePress).manhattanLength() >=
                QApplication::startDragDistance()) {
        // The flag is cleared before the system takes over the move, so further move events cannot
        // start it again.
        m_movePending = false;
        w->windowHandle()->startSystemMove();
        event->accept();
        return;
    }
    QFrame::mouseMoveEvent(event);
}

void CaptionPanel::mouseReleaseEvent(QMouseEvent *event)
{
    // A release before the drag distance is reached cancels the pending move, so a plain click
    // never moves the window.
    m_movePending = false;
    QFrame::mouseReleaseEvent(event);
}

void CaptionPanel::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton) {
        Q_EMIT doubleClicked();
        event->accept();
        return;
    }
    QFrame::mouseDoubleClickEvent(event);
}

QToolButton *CaptionPanel::addCloseButton(const QString &objectName)
{
    auto *close = new QToolButton(this);
    close->setObjectName(objectName);
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("Lukk"));
    close->setCursor(Qt::PointingHandCursor);
    close->setFocusPolicy(Qt::NoFocus);
    const int glyph = scaledPixels(24, this);
    close->setIconSize(QSize(glyph, glyph));
    close->setIcon(bvIcon(QStringLiteral("window-close")));
    m_content->addStretch(1);
    m_content->addWidget(close);
    m_close = close;
    return close;
}

void CaptionPanel::setRightReserve(int pixels)
{
    QMargins margins = layout()->contentsMargins();
    // The reserve is added on top of the usual 12-pixel right margin. At a scale of 1, pixels =
    // 200 gives a margin of 212, and 0 gives back 12.
    margins.setRight(scaledPixels(12, this) + pixels);
    layout()->setContentsMargins(margins);
}

ClosableFrame buildClosableFrame(QWidget *window, int margin, const QString &caption)
{
    auto *layout = new QVBoxLayout(window);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(0);
    auto *panel = new CaptionPanel(window);
    panel->setCaption(caption);
    // The close button is added before the first show, so showEvent finds m_close set and adds no
    // second button.
    panel->menuButton()->hide();
    QObject::connect(panel->addCloseButton(QStringLiteral("CloseImage")), &QToolButton::clicked,
                     window, &QWidget::close);
    layout->addWidget(panel);
    auto *body = new QWidget(window);
    body->setObjectName(QStringLiteral("Panel1"));
    body->setAutoFillBackground(true);
    layout->addWidget(body, 1);
    return {panel, body};
}
