#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class QVBoxLayout;

// A settings window of the administrator: a caption panel whose picture closes the window
// (or opens its side command panel), a body below it; the keys are loaded as it shows and
// written as it closes (there is no cancel), and its placement is kept under its name.
class TSettingsWindow : public BvWindow
{
    Q_OBJECT
public:
    TSettingsWindow(const QString &objectName, const QString &title, const QString &panelCaption,
                    const QString &placementName, QWidget *parent = nullptr);

    CaptionPanel *captionPanel() const { return m_caption; }

protected:
    QVBoxLayout *body() const { return m_body; }
    void formShow() override;
    void formClose() override;
    virtual void loadKeys() { }
    virtual void saveKeys() { }
    // The caption panel's picture; closes the window unless a window has a side panel.
    virtual void menuRequested();

private:
    CaptionPanel *m_caption;
    QVBoxLayout *m_body;
    QString m_placement;
};

// A labelled edit with a button that chooses a folder (SelectFolder) into it.
class QLineEdit;
class QGridLayout;
QLineEdit *addFolderRow(QGridLayout *grid, int row, const QString &objectName, const QString &label,
                        QWidget *parent);
