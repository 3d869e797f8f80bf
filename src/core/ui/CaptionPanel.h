#pragma once

#include <QFrame>

class QHBoxLayout;
class QLabel;
class QToolButton;

// The coloured strip along the top of a window: the menu picture that opens the window's
// side command panel, the caption, and room for a window's own controls on the right.
// Painted by PaintCaptionPanel; a frameless window can be dragged by it.
class CaptionPanel : public QFrame
{
    Q_OBJECT
public:
    explicit CaptionPanel(QWidget *parent = nullptr);

    void setCaption(const QString &text);
    QString caption() const;
    QLabel *captionLabel() const { return m_caption; }
    QToolButton *menuButton() const { return m_menuButton; }
    // Controls added here sit right of the caption.
    QHBoxLayout *contentLayout() const { return m_content; }
    // A close picture at the right end of the panel (pickers and small windows have one in
    // place of the menu picture).
    QToolButton *addCloseButton(const QString &objectName);
    // Keeps the right end of the panel free by pixels, for what lies over it there (the side
    // window); 0 gives it back.
    void setRightReserve(int pixels);

Q_SIGNALS:
    void menuRequested();
    void doubleClicked();

protected:
    // A window whose menu picture opens nothing gets a close picture here at its first show:
    // framed or not, every window has a visible way to close.
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void updateGlyph();

    QToolButton *m_menuButton;
    QLabel *m_caption;
    QHBoxLayout *m_content;
    QToolButton *m_close = nullptr;
    QPoint m_movePress;
    bool m_movePending = false;
};

struct ClosableFrame
{
    CaptionPanel *caption;
    QWidget *body;
};

// The frame of a small window: a caption panel without the menu picture, whose close picture
// "CloseImage" closes the window, over a filled body "Panel1" taking the rest; margin is the
// window's edge around both.
ClosableFrame buildClosableFrame(QWidget *window, int margin, const QString &caption);
