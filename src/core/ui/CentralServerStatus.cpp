/*
 * Shows the central server's progress in a window kept above the others. attach ties the server's
 * show, close, message and light signals to the window, and InstallSQLform has the server's
 * instance hook make the one window on first use and attach it. FormShow restarts the count, shows
 * and centres the window, starts the 100 ms timer and lets the window paint before the blocking
 * work begins. On each tick, Timer1Timer steps the count through a cycle of 21 ticks that blinks
 * the lights and slides the picture. Closing by the button or by the frame asks the server to
 * close its window.
 */
#include "core/ui/CentralServerStatus.h"

#include "core/DesktopLook.h"
#include "core/ui/BvIcons.h"
#include "core/ui/WindowPlacement.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCloseEvent>
#include <QLabel>
#include <QPainter>
#include <QTimer>
#include <QToolButton>

// The one window. It stays null until the server's instance hook first runs, and the destructor
// and the quit handler set it back to null.
TSQLform *SQLform = nullptr;

namespace {
// The picture's label is made 2 * CatTravel scaled pixels wider than the picture, so the largest
// indent, 2 * 6 = 12, still fits inside it.
constexpr int CatTravel = 6; // counts the picture moves right before it comes back
// The count runs from 0 to 20 and then wraps to 0: 21 ticks of 100 ms, a cycle of 2.1 s.
constexpr int CountCycle = 20;
} // namespace

// ---------------------------------------------------------------- StatusLight

StatusLight::StatusLight(QWidget *parent) : QWidget(parent), m_color(Qt::lightGray)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void StatusLight::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void StatusLight::setLit(bool lit)
{
    if (m_lit == lit)
        return;
    m_lit = lit;
    update();
}

QSize StatusLight::sizeHint() const
{
    const int d = scaledPixels(16, this);
    return QSize(d, d);
}

void StatusLight::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::darkGray, 1));
    // An unlit light is its own colour darkened, not grey, so a blinking light still shows the
    // state's hue.
    p.setBrush(m_lit ? m_color : m_color.darker(260));
    // The circle is one pixel smaller on each side and drawn from (1, 1), so it and its 1-pixel
    // pen stay inside the widget.
    const int d = qMin(width(), height()) - 2;
    p.drawEllipse(QRectF(1, 1, d, d));
}

void StatusLight::mousePressEvent(QMouseEvent *)
{
    Q_EMIT pressed();
}

// ---------------------------------------------------------------- TSQLform

TSQLform::TSQLform(QWidget *parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint)
{
    setObjectName(QStringLiteral("SQLform"));
    setWindowTitle(QStringLiteral("SQLform"));
    auto *outer = new QVBoxLayout(this);
    const int margin = scaledPixels(12, this);
    outer->setContentsMargins(margin, margin, margin, margin);
    outer->setSpacing(scaledPixels(10, this));

    auto *top = new QHBoxLayout;
    m_cat = new QLabel(this);
    m_cat->setObjectName(QStringLiteral("GreenCat"));
    const int catSize = scaledPixels(32, this);
    m_cat->setPixmap(glyphPixmap(QStringLiteral("go-next"), catSize, QColor(0, 160, 0), this));
    m_cat->setFixedSize(catSize + scaledPixels(2 * CatTravel, this), catSize);
    m_cat->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    top->addWidget(m_cat);
    m_message = new QLabel(CentralServer::waitingMessage(), this);
    m_message->setObjectName(QStringLiteral("MessageLabel"));
    m_message->setMinimumWidth(scaledPixels(300, this));
    m_message->setWordWrap(true);
    top->addWidget(m_message, 1);
    m_close = new QToolButton(this);
    m_close->setObjectName(QStringLiteral("Image1"));
    m_close->setIcon(bvIcon(QStringLiteral("window-close")));
    m_close->setAutoRaise(true);
    m_close->setToolTip(QStringLiteral("Lukk"));
    top->addWidget(m_close, 0, Qt::AlignTop);
    outer->addLayout(top);

    auto *lights = new QHBoxLayout;
    lights->addStretch();
    for (int i = 0; i < 5; ++i) {
        m_lights[i] = new StatusLight(this);
        m_lights[i]->setObjectName(QStringLiteral("Shape%1").arg(i + 1));
        lights->addWidget(m_lights[i]);
        connect(m_lights[i], &StatusLight::pressed, this, &TSQLform::Shape1MouseDown);
    }
    lights->addStretch();
    outer->addLayout(lights);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(100);
    connect(m_timer, &QTimer::timeout, this, &TSQLform::Timer1Timer);
    connect(m_close, &QToolButton::clicked, this, &TSQLform::Image1Click);

    paintPanel(this, DesktopColorDialog);
    showLights(CentralLights::Off);
}

TSQLform::~TSQLform()
{
    // The global is cleared only when it points at this window, so deleting another instance
    // leaves it alone.
    if (SQLform == this)
        SQLform = nullptr;
}

StatusLight *TSQLform::Shape(int number) const
{
    // Numbers 1 to 5 map to the array's 0 to 4; any other number gives null.
    return number >= 1 && number <= 5 ? m_lights[number - 1] : nullptr;
}

QColor TSQLform::lightColor(CentralLights lights)
{
    switch (lights) {
    case CentralLights::Connecting:
        return QColor(Qt::yellow);
    case CentralLights::Found:
        return QColor(Qt::green);
    case CentralLights::NotFound:
        return QColor(Qt::red);
    case CentralLights::Off:
        break;
    }
    return QColor(Qt::lightGray);
}

void TSQLform::attach(CentralServer *central)
{
    connect(central, &CentralServer::windowShown, this, &TSQLform::FormShow);
    connect(central, &CentralServer::windowClosed, this, &TSQLform::FormClose);
    // While the window is shown, the message is repainted at once, because the server's work keeps
    // the event loop from painting.
    connect(central, &CentralServer::messageChanged, this, [this](const QString &text) {
        m_message->setText(text);
        if (isVisible())
            m_message->repaint();
    });
    connect(central, &CentralServer::lightsChanged, this, &TSQLform::showLights);
    // An empty message from the server shows the waiting message instead.
    m_message->setText(central->message().isEmpty() ? CentralServer::waitingMessage()
                                                    : central->message());
    showLights(central->lights());
}

void TSQLform::FormShow()
{
    // Each showing starts the cycle again from 0, with the waiting message.
    m_count = 0;
    m_message->setText(CentralServer::waitingMessage());
    paintPanel(this, DesktopColorDialog);
    // Sizing and centring happen only when the window becomes visible; a second showing only
    // raises it and restarts the timer.
    if (!isVisible()) {
        adjustSize();
        centreOnCurrentPlacement(this);
        show();
    }
    raise();
    m_timer->start();
    // The central work blocks: let the window paint before it starts.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void TSQLform::FormClose()
{
    m_timer->stop();
    hide();
}

void TSQLform::showLights(CentralLights lights)
{
    // The colour is kept so that each timer tick paints the lights with the current state's
    // colour. All lights are lit here until the next tick picks which ones show.
    m_lightColor = lightColor(lights);
    for (StatusLight *l : m_lights) {
        l->setColor(m_lightColor);
        l->setLit(true);
        if (isVisible())
            l->repaint();
    }
}

void TSQLform::Image1Click()
{
    CentralServer::instance()->closeWindow();
    hide();
}

void TSQLform::Shape1MouseDown()
{
    QApplication::beep();
}

void TSQLform::Timer1Timer()
{
    // Worked: counts 15, 16, 17 and 18 light 1, 2, 3 and then (18 - 15) % 3 + 1 = 1 again; count
    // 20 lights 5 alone before the wrap.
    m_count = m_count >= CountCycle ? 0 : m_count + 1;
    // Lights 1 to 3 take turns at counts 15 to 18, light 5 alone at the top of the cycle;
    // otherwise all show the state's colour.
    int alone = 0;
    if (m_count >= 15 && m_count <= 18)
        alone = (m_count - 15) % 3 + 1;
    else if (m_count == CountCycle)
        alone = 5;
    for (int i = 0; i < 5; ++i) {
        m_lights[i]->setColor(m_lightColor);
        m_lights[i]->setLit(alone == 0 || alone == i + 1);
    }
    int offset = 0;
    // Counts 0 to 6 move the picture right one step each. Counts 7 to 12 bring it back, from 12 -
    // 7 = 5 down to 0. Counts 13 and 14 clamp to 0, and 15 to 20 keep it at 0. Each step is 2
    // scaled pixels.
    if (m_count <= CatTravel)
        offset = m_count;
    else if (m_count <= 14)
        offset = qMax(0, 2 * CatTravel - m_count);
    m_cat->setIndent(scaledPixels(2 * offset, this));
}

void TSQLform::closeEvent(QCloseEvent *event)
{
    CentralServer *central = CentralServer::instance();
    // A close by the frame tells the server only while it reports its window shown, so a window
    // the server has already closed is not closed again.
    if (central->isWindowShown())
        central->closeWindow();
    m_timer->stop();
    event->accept();
}

void InstallSQLform()
{
    QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] { CentralServer::release(); });
    // The window is made on the first call of the hook and attached on every call, so a later
    // server instance drives the same window.
    CentralServer::setInstanceHook([](CentralServer *central) {
        if (!SQLform) {
            SQLform = new TSQLform;
            QObject::connect(qApp, &QCoreApplication::aboutToQuit, SQLform, [] {
                delete SQLform;
                SQLform = nullptr;
            });
        }
        SQLform->attach(central);
    });
}
