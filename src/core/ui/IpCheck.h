#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

// The connection test window: a light blue panel with the status, turned light red with
// "O&k" shown when a reported test fails.
class TIPTestForm : public QDialog
{
    Q_OBJECT
public:
    explicit TIPTestForm(QWidget *parent = nullptr);

    void setPanelColor(int colorNumber);
    int panelColor() const { return m_panelColor; }

    QFrame *panel() const { return m_panel; }
    QLabel *statusLabel() const { return m_status; }
    QPushButton *okButton() const { return m_ok; }

private:
    QFrame *m_panel;
    QLabel *m_status;
    QPushButton *m_ok;
    int m_panelColor = 0;
};

extern TIPTestForm *IPTestForm;

// Seconds a connection attempt may take before it counts as failed.
constexpr int ConnectionTestTimeout = 5;

// Tries a TCP connection to host and port: 0 when it opened, -1 otherwise. With report, a
// failure leaves the window open in red until "O&k" is pressed.
int TestConnection(const QString &host, int port, bool report);
