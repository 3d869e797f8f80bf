#pragma once

#include "core/ui/ShellLinks.h"

#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

class CaptionPanel;
class QToolButton;

// The side window ("Brevandolin"): a small panel over the right end of the main window's
// caption strip. Its pictures bring the main window back, open "Sist åpnet" and start a new
// document; it shows whether the lists are limited to one project (red picture and "X"), and
// files dropped on it are imported as documents.
//
// It is no window of its own: a free stay-on-top window was stacked by the window manager as
// it pleased (behind the lists, over other windows' title bars, drawn only now and then) and
// did not always take clicks. It keeps its place over the main window's top right corner as
// a part of the window in front there: the main window, or a window of the program that fills
// that place without a frame (a list or card in full screen), which leaves its caption strip's
// end free for it. Framed windows are never its host: they cover it, and it covers none of
// their controls.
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
    // The window it is part of now.
    QWidget *host() const { return parentWidget(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormShow();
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
    bool m_wanted = false;
    bool m_followPending = false;
    QPointer<QWidget> m_home;
    // Windows as they were activated, the latest first.
    QList<QPointer<QWidget>> m_activated;
    QPointer<CaptionPanel> m_reserved;
};

extern TOverForm *OverForm;
// The side window inside host (the main window), made on first use; it goes with its host.
TOverForm *EnsureOverForm(QWidget *host);
