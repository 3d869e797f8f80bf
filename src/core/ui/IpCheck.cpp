/*
 * Tests whether a TCP connection to a host and port can be opened, showing the attempt in a
 * frameless status window that is created once and reused. TestConnection builds the global
 * IPTestForm on first use (deleted when the application is about to quit), resets it to the
 * LightBlue waiting state, lets it paint, then blocks on the socket under a wait cursor.
 * Afterwards the window either hides or, for a reported failure, turns LightRed and stays open,
 * not modal, with its Ok button, which restores the blue panel and hides it.
 */
#include "core/ui/IpCheck.h"

#include "core/ui/WindowPlacement.h"

#include <QApplication>
#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTcpSocket>

TIPTestForm *IPTestForm = nullptr;

namespace {
constexpr int LightBlue = 15777984;
constexpr int LightRed = 10526960;
} // namespace

TIPTestForm::TIPTestForm(QWidget *parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("IPTestForm"));
    setWindowTitle(QStringLiteral("Tilkobling"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_panel = new QFrame(this);
    m_panel->setObjectName(QStringLiteral("Panel1"));
    m_panel->setFrameShape(QFrame::Box);
    outer->addWidget(m_panel);
    auto *layout = new QVBoxLayout(m_panel);
    const int margin = scaledPixels(20, this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(scaledPixels(14, this));
    m_status = new QLabel(QStringLiteral("Sjekker ipadresse, vent ....."), m_panel);
    m_status->setObjectName(QStringLiteral("StatusLabel"));
    QFont f = m_status->font();
    f.setPixelSize(scaledPixels(18, this));
    m_status->setFont(f);
    m_status->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_status);
    m_ok = new QPushButton(QStringLiteral("O&k"), m_panel);
    m_ok->setObjectName(QStringLiteral("OkButton"));
    m_ok->setMinimumSize(scaledPixels(120, this), scaledPixels(44, this));
    layout->addWidget(m_ok, 0, Qt::AlignCenter);
    connect(m_ok, &QPushButton::clicked, this, [this] {
        setPanelColor(LightBlue);
        hide();
    });
    setMinimumWidth(scaledPixels(420, this));
    setPanelColor(LightBlue);
}

void TIPTestForm::setPanelColor(int colorNumber)
{
    // The colour number is kept so panelColor reports the state, e.g. LightRed after a reported
    // failure.
    m_panelColor = colorNumber;
    paintPanel(m_panel, colorNumber);
}

int TestConnection(const QString &host, int port, bool report)
{
    if (!IPTestForm) {
        IPTestForm = new TIPTestForm;
        // The window is the connection's context, so the handler is dropped if the window is
        // deleted first.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, IPTestForm, [] {
            delete IPTestForm;
            IPTestForm = nullptr;
        });
    }
    TIPTestForm *form = IPTestForm;
    const QString address = host + QLatin1Char(':') + QString::number(port);
    // Ok may still be showing from an earlier reported failure; it is hidden for the new attempt.
    form->okButton()->hide();
    form->setPanelColor(LightBlue);
    form->statusLabel()->setText(QStringLiteral("Sjekker ") + address + QStringLiteral(" ...."));
    form->adjustSize();
    centreOnCurrentPlacement(form);
    form->show();
    form->raise();
    // The test blocks: let the window paint its status first.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);

    bool connected = false;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A port outside 0..65535 makes no attempt and counts as a failure, e.g. 70000 returns -1.
    if (port >= 0 && port <= 65535) {
        QTcpSocket socket;
        socket.connectToHost(host, static_cast<quint16>(port));
        // Waits at most ConnectionTestTimeout * 1000 milliseconds, 5000 with the value of 5.
        connected = socket.waitForConnected(ConnectionTestTimeout * 1000);
        if (connected)
            socket.disconnectFromHost();
        else
            socket.abort();
    }
    QApplication::restoreOverrideCursor();

    if (!connected && report) {
        form->setPanelColor(LightRed);
        form->statusLabel()->setText(QStringLiteral("Kan ikke koble til: ") + address);
        form->okButton()->show();
        form->okButton()->setFocus();
    } else {
        // Without report, a failure hides the window just as a success does; only the return value
        // tells them apart.
        form->hide();
    }
    return connected ? 0 : -1;
}
