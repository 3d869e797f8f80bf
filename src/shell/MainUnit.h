#pragma once

#include "core/MainUnit.h"
#include "core/ui/ShellLinks.h"

#include <QFrame>
#include <QHash>

class CaptionPanel;
class QBoxLayout;
class QLabel;
class QThread;
class QToolButton;
class TTrayFrame;

// One module panel of the main window: a picture and a caption below it, which act as one.
class ModulePanel : public QFrame
{
    Q_OBJECT
public:
    ModulePanel(const MainModuleInfo &info, QWidget *parent = nullptr);

    MainModule module() const { return m_module; }
    QLabel *picture() const { return m_picture; }
    QLabel *captionLabel() const { return m_caption; }
    // Paints the panel in the desktop colours again; a hidden panel does so when it is shown.
    void paintLook();
    // The caption's type: the window's, or as much smaller as a long caption needs to fit.
    QFont fittedCaptionFont();

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void showEvent(QShowEvent *event) override;

private:
    void applyLook();

    MainModule m_module;
    QString m_icon;
    QLabel *m_picture;
    QLabel *m_caption;
    bool m_lookPending = true;
    // What the caption's type was fitted for: the panel's type and its width.
    QFont m_fittedFor;
    int m_fittedWidth = -1;
    QFont m_fittedFont;
    bool m_hover = false;
    bool m_pressed = false;
};

// The bar beside a dock panel that resizes it: dragged towards the panel it shrinks it, away
// from it it grows.
class PanelSplitter : public QWidget
{
    Q_OBJECT
public:
    // A bar above a bottom panel (Qt::Horizontal) or left of a right-hand panel (Qt::Vertical).
    PanelSplitter(Qt::Orientation orientation, QWidget *panel, QWidget *parent = nullptr);

    void setBevelled(bool bevelled);
    bool isBevelled() const { return m_bevelled; }

Q_SIGNALS:
    void moved();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    Qt::Orientation m_orientation;
    QWidget *m_panel;
    bool m_bevelled = false;
    bool m_dragging = false;
    QPoint m_start;
    int m_startSize = 0;
};

// The main window: a frameless start page with the caption strip, six columns of module
// panels chosen by the user's rights, a bottom and a right dock for docked list and note
// windows, and the status strip. Created first at start-up; its show work (FormShow) reads
// the log-on as it stands when the window is shown, and runs again after a change of user.
// Closing it ends the program.
class TMainForm6 : public BvMainWindow
{
    Q_OBJECT
public:
    explicit TMainForm6(QWidget *parent = nullptr);
    ~TMainForm6() override;

    CaptionPanel *TopPanel = nullptr;
    QToolButton *MainFormMenuButton = nullptr;
    QLabel *FirmaLabel = nullptr;
    QWidget *UpperPanel = nullptr;
    QWidget *LeftPanel = nullptr;
    QWidget *DockPanel = nullptr;
    PanelSplitter *Splitter1 = nullptr;
    QWidget *RightPanel = nullptr;
    PanelSplitter *Splitter3 = nullptr;
    // Made by the first show work.
    TTrayFrame *TrayFrame1 = nullptr;

    QWidget *columnPanel(MainColumn column) const { return m_columns.value(column); }
    // Made when first shown or asked for.
    ModulePanel *modulePanel(MainModule module);
    // Still waiting for its first show (the last-opened records are not loaded yet).
    bool firstShowPending() const { return m_firstShow; }

    // The show work, in its order: update check, caption, (first show: last-opened records,
    // server-kept settings, start program), company name, placement, docks, module panels
    // by the rights, and the side window.
    void FormShow() override;
    void showTrayUser() override;
    // Centres the columns in the window while the docks are collapsed.
    void FormResize();
    // "Splitt vindu": opens the docks to fit the work area, or collapses them.
    void Image11Click();
    void MainFormMenuButtonClick();
    // Acts on a number of the main menu.
    void runMenuCommand(int number);
    void FirmaLabelClick();
    void moduleClicked(MainModule module);
    // Opened also from elsewhere; an empty sender leaves the period of the time
    // registrations as it is.
    void TimeRegButtonClick(QObject *Sender) override;
    void CalendarButtonClick(QObject *Sender) override;
    void BVbuttonClick();

    // The dock sites (see Docking.h).
    void dockWindow(QWidget *window, DockSite site) override;
    void floatWindow(QWidget *window) override;
    bool isDocked(const QWidget *window) const override;
    void showDockedWindow(QWidget *window) override;

    // The work area the docks are sized for (the screen's, unless a test sets one).
    QSize workArea() const;
    void setWorkAreaOverride(const QSize &size) { m_workAreaOverride = size; }

protected:
    void formShow() override { FormShow(); }
    bool formCloseQuery() override;
    void formClose() override;
    // The start page stays: closing it ends the program.
    void escapeClose() override { }
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildColumns(QWidget *host);
    void ensureTrayFrame();
    void setDockSizes(int bottomHeight, int rightWidth);
    // Opens the dock when it is collapsed.
    void openDock(DockSite site);
    void updateSplitters();
    void showModulePanels(const QString &web);
    void Splitter1Moved();
    void Splitter3Moved();

    QBoxLayout *m_layout = nullptr;
    QThread *m_fontSetUp = nullptr;
    QHash<MainColumn, QWidget *> m_columns;
    QHash<MainModule, ModulePanel *> m_modules;
    QBoxLayout *m_bottomDockLayout = nullptr;
    QBoxLayout *m_rightDockLayout = nullptr;
    QSize m_workAreaOverride;
    bool m_firstShow = true;
};
