#pragma once

#include "core/ui/ShellLinks.h"

#include <QPixmap>
#include <QWidget>

class QToolButton;

// The side window ("Brevandolin"): a small frameless window that stays on top at the right
// edge of the working area. Its pictures bring the main window back, open "Sist åpnet" and
// start a new document; it shows whether the lists are limited to one project (red picture
// and "X"), and files dropped on it are imported as documents.
class TOverForm : public QWidget
{
    Q_OBJECT
public:
    explicit TOverForm(QWidget *parent = nullptr);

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

protected:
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
// The side window, made on first use and kept until the program ends.
TOverForm *EnsureOverForm();
