#pragma once

#include "core/CentralServer.h"

#include <QWidget>

class QLabel;
class QTimer;
class QToolButton;

// One status light of the central window.
class StatusLight : public QWidget
{
    Q_OBJECT
public:
    explicit StatusLight(QWidget *parent = nullptr);
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    void setLit(bool lit);
    bool isLit() const { return m_lit; }
    QSize sizeHint() const override;

Q_SIGNALS:
    void pressed();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;

private:
    QColor m_color;
    bool m_lit = true;
};

// The central-server window: it shows what the central server's routines do (connecting,
// finding the business, loading or storing settings) with a message, five status lights
// and a moving picture, while they work.
class TSQLform : public QWidget
{
    Q_OBJECT
public:
    explicit TSQLform(QWidget *parent = nullptr);
    ~TSQLform() override;

    QLabel *MessageLabel() const { return m_message; }
    QLabel *GreenCat() const { return m_cat; }
    StatusLight *Shape(int number) const; // 1 to 5
    QToolButton *Image1() const { return m_close; }
    QTimer *Timer1() const { return m_timer; }
    int animationCount() const { return m_count; }

    // The colour the lights take for a state of the central server.
    static QColor lightColor(CentralLights lights);

    void Image1Click();
    void Shape1MouseDown();
    void Timer1Timer();

    // Follows what the central server does (its window appears, its lights and message).
    void attach(CentralServer *central);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void FormShow();
    void FormClose();
    void showLights(CentralLights lights);

    QLabel *m_message;
    QLabel *m_cat;
    StatusLight *m_lights[5];
    QToolButton *m_close;
    QTimer *m_timer;
    QColor m_lightColor;
    int m_count = 0;
};

// The window, made when the central server is first used.
extern TSQLform *SQLform;

// Lets the central server's routines show the window (called once at program start).
void InstallSQLform();
