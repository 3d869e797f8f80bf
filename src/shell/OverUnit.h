#pragma once

#include "core/ui/ShellLinks.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class CaptionPanel;
class QToolButton;

// The side window ("Brevandolin"): its pictures bring the main window back, open "Sist åpnet"
// and start a new document; it shows whether the lists are limited to one project (red
// picture and "X"), and files dropped on it are imported as documents. It takes its form as
// it shows, by the window mode in force:
//
// - "Skalerbare vinduer" ("Win7"), where every window is a framed window of its own: a small
//   tool window of its own with a caption bar, 225 x CaptionPanelHeight inside, at the right
//   edge of the work area (the settings "WinFrameWidth", "WinFrameLeft", "WinFrameTop") and
//   on top of the program's windows, which would otherwise cover it. A window system that
//   keeps no window on top (a Wayland session) gets the form of the other modes instead, so
//   that bringing the main window forward always brings it back.
// - The other modes: no window of its own. A free stay-on-top window was stacked by the
//   window manager as it pleased there (behind the lists in full screen, drawn only now and
//   then) and did not always take clicks. It keeps its place over the main window's top right
//   corner as a part of the window in front there: the main window, or a window of the
//   program that fills that place without a frame (a list or card in full screen), which
//   leaves its caption strip's end free for it. Framed windows are never its host.
class TOverForm : public QWidget
{
    Q_OBJECT
public:
    explicit TOverForm(QWidget *host = nullptr);
    ~TOverForm() override;

    QToolButton *Image2 = nullptr; // the main window (white, or red while a project limits)
    QToolButton *Image1 = nullptr; // "Sist åpnet"
    QToolButton *Image3 = nullptr; // a new document
    QToolButton *SetupImage = nullptr;
    QToolButton *ProjectClr = nullptr; // "X"
    QToolButton *SpeedButton1 = nullptr; // "?"

    // Red picture and "X" exactly while ProjectFilterId is above 0.
    void UpdateProjectMark();
    bool showsProjectMark() const { return m_projectMark; }

    void Image2Click();
    void Image1Click();
    void Image3Click();
    void SetupImageClick();
    void ProjectClrClick();
    void SpeedButton1Click();

    void setVisible(bool visible) override;
    // The main window, whose top right corner is the side window's place; it is its host
    // while no window in front fills that place.
    void setHost(QWidget *host);
    // At its place in the host, above the host's other children.
    void placeInHost();
    // The window it is part of now; in a window of its own, the main window it stays on.
    QWidget *host() const { return parentWidget(); }
    // A tool window of its own ("Win7" where the window system keeps windows on top).
    bool ownWindow() const { return m_ownWindow; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void FormShow();
    // "Win7" where the window system keeps windows on top.
    bool wantsOwnWindow() const;
    // Into the form for the mode: a tool window of its own, or a part of its host.
    void takeForm(bool ownWindow);
    // Its own window's frame at the right edge of the work area by the frame settings.
    void placeOnWorkArea();
    void updatePictures();
    // Its place on the screen: the main window's top right corner.
    QRect place() const;
    QRect cornerOf(const QWidget *host) const;
    bool mayHost(const QWidget *window) const;
    // Into the window in front at its place, or the main window.
    void followFront();
    void followSoon();
    void moveInto(QWidget *host);

    QPixmap iWhite;
    QPixmap iRed;
    bool m_projectMark = false;
    bool m_ownWindow = false;
    bool m_moving = false;
    bool m_wanted = false;
    bool m_followPending = false;
    QPointer<QWidget> m_home;
    // Windows as they were activated, the latest first.
    QList<QPointer<QWidget>> m_activated;
    QPointer<CaptionPanel> m_reserved;
};

// True where the window system keeps a window on top of others when asked (not Wayland).
bool WindowSystemKeepsOnTop(const QString &platformName);

extern TOverForm *OverForm;
// The side window inside host (the main window), made on first use; it goes with its host.
TOverForm *EnsureOverForm(QWidget *host);
