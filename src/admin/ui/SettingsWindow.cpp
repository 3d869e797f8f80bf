/*
 * Base of the administrator's settings windows. The constructor stacks a caption panel above a
 * padded body layout that subclasses fill. formShow paints the caption, restores the placement and
 * then calls loadKeys. formClose calls saveKeys and then stores the placement. A subclass
 * therefore supplies only the two key hooks. addFolderRow is a free helper that puts a label, an
 * edit and a "..." folder button in one grid row.
 */
#include "admin/ui/SettingsWindow.h"

#include "core/DesktopLook.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/FolderPicker.h"
#include "core/ui/WindowPlacement.h"

#include <QBoxLayout>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QToolButton>

TSettingsWindow::TSettingsWindow(const QString &objectName, const QString &title,
                                 const QString &panelCaption, const QString &placementName,
                                 QWidget *parent)
    : BvWindow(parent), m_placement(placementName)
{
    setObjectName(objectName);
    setWindowTitle(title);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_caption = new CaptionPanel(this);
    m_caption->setObjectName(QStringLiteral("TopPanel"));
    m_caption->setCaption(panelCaption);
    // By default the caption panel's menu request closes the window, and closing saves through
    // formClose.
    connect(m_caption, &CaptionPanel::menuRequested, this, &TSettingsWindow::menuRequested);
    layout->addWidget(m_caption);
    m_body = new QVBoxLayout;
    // The 10-pixel padding is scaled for the screen by scaledPixels.
    const int pad = scaledPixels(10, this);
    m_body->setContentsMargins(pad, pad, pad, pad);
    // Stretch 1 gives the body all the height left under the caption panel.
    layout->addLayout(m_body, 1);
}

void TSettingsWindow::formShow()
{
    PaintCaptionPanel(m_caption);
    RestoreWindowPlacement(this, m_placement, WindowModeName);
    // Keys load after the placement is restored, so the subclass fills its controls in a window
    // that already has its size.
    loadKeys();
}

void TSettingsWindow::formClose()
{
    // Keys are written before the placement. There is no cancel path, so every close saves.
    saveKeys();
    SaveWindowPlacement(this, m_placement, WindowModeName);
}

void TSettingsWindow::menuRequested()
{
    close();
}

QLineEdit *addFolderRow(QGridLayout *grid, int row, const QString &objectName, const QString &label,
                        QWidget *parent)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(objectName);
    auto *button = new QToolButton(parent);
    button->setObjectName(objectName + QStringLiteral("Button"));
    button->setText(QStringLiteral("..."));
    // The button replaces the edit's text with SelectFolder's result, starting from the edit's
    // current text. The edit is the connection's context, so the connection ends when the edit is
    // destroyed.
    QObject::connect(button, &QToolButton::clicked, edit,
                     [edit] { edit->setText(SelectFolder(edit->text())); });
    grid->addWidget(new QLabel(label, parent), row, 0);
    grid->addWidget(edit, row, 1);
    grid->addWidget(button, row, 2);
    return edit;
}
