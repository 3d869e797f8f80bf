#pragma once

#include "core/ui/BvWindow.h"

#include <QWidget>

class QAction;
class QActionGroup;
class QFrame;
class QLabel;
class QMenu;
class QScrollArea;
class QToolButton;

// The preview sheet: paints what the installed layout last drew. It never runs the layout
// itself, so scrolling and repainting neither read nor write any data.
class TPrintSheet : public QWidget
{
    Q_OBJECT
public:
    explicit TPrintSheet(QWidget *parent = nullptr);

Q_SIGNALS:
    void popupRequested(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
};

// The print preview ("Forhåndsvisning"): one continuous sheet with the installed layout,
// its pop-up menu to refresh, print, save as JPEG, zoom, turn and choose the paper size.
class TPrintForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TPrintForm(QWidget *parent = nullptr);

    // ShowPrintPreview's window side: draws the installed layout anew and shows the window
    // modeless, brought forward when it is already shown.
    void showPreview();
    void ResetView();
    // "Lagre" after its dialog; false (and the message shown) when it could not be written.
    bool savePicture(const QString &fileName);
    // After a change of user the sheet shows the print as the new user may read it.
    void rightsChanged() override;

    QFrame *MainPanel = nullptr;
    QToolButton *Image4 = nullptr;
    QToolButton *PrintImage = nullptr;
    QLabel *CaptionLabel = nullptr;
    QScrollArea *ScrollBox1 = nullptr;
    TPrintSheet *PaintBox = nullptr;
    QMenu *PopupMenu1 = nullptr;
    QAction *Oppdater1 = nullptr;
    QAction *Utskrift1 = nullptr;
    QAction *Lagre1 = nullptr;
    QAction *Zoomin1 = nullptr;
    QAction *Zoomut1 = nullptr;
    QAction *Helsiden1 = nullptr;
    QAction *Sidebredde1 = nullptr;
    QAction *Roter1 = nullptr;
    QAction *A01 = nullptr;
    QAction *A11 = nullptr;
    QAction *A21 = nullptr;
    QAction *A31 = nullptr;
    QAction *A41 = nullptr;
    QAction *A51 = nullptr;

public Q_SLOTS:
    void Oppdater1Click();
    void Utskrift1Click();
    void Lagre1Click();
    void Zoomin1Click();
    void Zoomut1Click();
    void Helsiden1Click();
    void Sidebredde1Click();
    void Roter1Click();
    void Image4Click();

protected:
    void closeEvent(QCloseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAction *addPaperSize(QMenu *menu, QActionGroup *group, const QString &name, int width,
                          int height);
    QSize screenSize() const;

    QPoint m_movePress;
    bool m_movePending = false;
};

// The preview window, made on first use and kept until the program ends.
extern TPrintForm *PrintForm;
TPrintForm *EnsurePrintForm();
// True while the preview window shows (a window shown modally gives way to it).
bool PrintPreviewShowing();

// Connects the print engine to the windows: the preview, the printer dialog, the box of a
// print that failed and the beep.
void InstallPrintingUi();
