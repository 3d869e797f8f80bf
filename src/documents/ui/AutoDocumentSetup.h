/*
 * Declares the modal window for the document archive settings: a BvWindow whose control pointers
 * are public and grouped under the name of the tab that holds them. Only the constructor, the show
 * and close hooks and two private helpers are declared here. ShowAutoDocumentSetup is the free
 * entry point that shows the window modally.
 */
#pragma once

#include "core/ui/BvWindow.h"

// Forward declarations are enough because the class only holds pointers to these widgets, so code
// that includes this header does not need the Qt widget headers.
class CaptionPanel;
class QCheckBox;
class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QSlider;
class QTabWidget;
class QToolButton;

// "Autodokument oppsett": every setting of the document archive, by tab. Closing writes
// every key from its control; there is no cancel.
class TAutoDocumentSetupForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TAutoDocumentSetupForm(QWidget *parent = nullptr);

    // Every control pointer starts as nullptr, so code that runs before the controls are built
    // sees null rather than an indeterminate pointer.
    CaptionPanel *MainPanel = nullptr;
    QTabWidget *PageControl = nullptr;
    QFrame *BottomPanel = nullptr;
    QToolButton *WebFolderButton = nullptr; // "WEB-MAPPER"
    // "Bruk"
    QLineEdit *PictureIntervalEdit = nullptr;
    QLineEdit *FilterCharsEdit = nullptr;
    QCheckBox *FullScreenCheck = nullptr;
    QCheckBox *SearchWordsCheck = nullptr;
    QCheckBox *NoTypeIndexCheck = nullptr;
    QCheckBox *UseBrowserCheck = nullptr;
    QCheckBox *SingleClickCheck = nullptr;
    QCheckBox *AccessPanelCheck = nullptr;
    QCheckBox *SortPanelCheck = nullptr;
    QCheckBox *BlobFileCheck = nullptr;
    // "Filslepp og Import"
    QLineEdit *CategoryEdit = nullptr;
    QLineEdit *FilePrefixEdit = nullptr;
    QLineEdit *TumbWidthEdit = nullptr;
    QComboBox *PictureWidthCombo = nullptr;
    QCheckBox *InsertDataCheck = nullptr;
    QCheckBox *DeleteFilesCheck = nullptr;
    QCheckBox *ShowFormCheck = nullptr;
    QCheckBox *ConfirmOverwriteCheck = nullptr;
    QCheckBox *IgnoreErrorCheck = nullptr;
    QCheckBox *CreateTumbCheck = nullptr;
    QCheckBox *PrivateEmailCheck = nullptr;
    QCheckBox *DatePrefixCheck = nullptr;
    QCheckBox *PicturePrefixCheck = nullptr;
    QCheckBox *CertificateDialogCheck = nullptr;
    QCheckBox *FolderAsCategoryCheck = nullptr;
    // "Automatisk Import"
    QLineEdit *FolderEdit = nullptr;
    QToolButton *FolderButton = nullptr;
    QLineEdit *MaxFilesEdit = nullptr;
    QSlider *TimerTrack = nullptr;
    QLabel *TimerLabel = nullptr;
    // "Annet"
    QComboBox *PullCombo = nullptr;

protected:
    // These override BvWindow's show and close hooks; per the class comment, closing is the single
    // point where the settings are stored.
    void formShow() override;
    void formClose() override;

private:
    // Private helpers: they are not reachable from outside the window and are called only by its
    // own code.
    void updateTimerLabel();
    void updateEnabled();
};

// Shows the archive settings modally.
void ShowAutoDocumentSetup();
