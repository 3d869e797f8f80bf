#pragma once

#include "core/ui/BvWindow.h"

class CaptionPanel;
class QCheckBox;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

// The caption panel of the archive's settings windows: its caption, and a close picture; the
// window writes its keys as it closes, so there is no cancel.
CaptionPanel *AddSettingsCaption(QWidget *window, QVBoxLayout *layout, const QString &caption);

// "Oppsett WEB-mapper": the web folder's address and the local folder it publishes. Closing
// writes the four keys; an address with a user name or password is refused, not stored.
class TWebfolderForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TWebfolderForm(QWidget *parent = nullptr);

    CaptionPanel *MainPanel = nullptr;
    QLineEdit *UrlEdit = nullptr;
    QLineEdit *LocalEdit = nullptr;
    QToolButton *FolderButton = nullptr;
    QCheckBox *ActiveCheck = nullptr;
    QCheckBox *ImagesCheck = nullptr;
    QPushButton *AdvancedButton = nullptr;

protected:
    void formShow() override;
    void formClose() override;

private:
    void updateEnabled();
};

void ShowWebfolderSetup();
