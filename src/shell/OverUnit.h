#pragma once

#include "core/ui/ShellLinks.h"

#include <QPixmap>
#include <QWidget>

class QToolButton;

// The side window ("Brevandolin"): a small panel over the right end of the main window's
// caption strip. Its pictures bring the main window back, open "Sist åpnet" and start a new
// document; it shows whether the lists are limited to one project (red picture and "X"), and
// files dropped on it are imported as documents.
//
// It lives inside the main window's client area, not as a window of its own: a free
// stay-on-top window was stacked by the window manager as it pleased (behind the lists, over
// other windows' title bars, drawn only now and then) and did not always take clicks. As a
// child it is drawn and takes clicks whenever the main window does, follows the main window's
// size in every mode, and can cover nothing outside the main window's own area.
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
    // Moves into a host (the main window) and takes its place there.
    void setHost(QWidget *host);
    // At the right end of the host's top edge, above the host's other children.
    void placeInHost();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void FormShow();
    void updatePictures();

    QPixmap iWhite;
    QPixmap iRed;
    bool m_projectMark = false;
};

extern TOverForm *OverForm;
// The side window inside host (the main window), made on first use; it goes with its host.
TOverForm *EnsureOverForm(QWidget *host);
