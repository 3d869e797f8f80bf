#pragma once

#include "trade/ui/TradeList.h"

#include <QMap>

class QCheckBox;
class QFrame;
class QLabel;
class QTimer;
class QToolButton;
class TradeListGrid;
class Dataset;

// "Dokumenter": every document of the archive, found, opened, sent, printed and exported.
// Shows the rows of the data module's DocumentQuery.
class TDocumentListForm : public TTradeListWindow
{
    Q_OBJECT
public:
    explicit TDocumentListForm(QWidget *parent = nullptr);
    ~TDocumentListForm() override;

    CaptionPanel *MainPanel = nullptr;
    QLabel *CountCaption = nullptr;
    QToolButton *PreviewButton = nullptr; // "Forhåndsvisning"
    QToolButton *SlideShowButton = nullptr; // "Lysbildefremvisning"
    QLineEdit *Edit1 = nullptr;
    QFrame *ComboFilterPanel = nullptr;
    QFrame *SortPanel = nullptr;
    QFrame *AccessPanel = nullptr;
    TradeListGrid *DocumentGrid = nullptr;
    QLabel *PreviewImage = nullptr;
    QTimer *SlideTimer = nullptr;
    QMap<QString, QCheckBox *> Switches; // by setting key

    void ComboBox1CloseUp() override;
    void applyComboItem(int item);
    void search(const QString &text);
    void filterCategory(const QString &text);
    void setCount();
    // The count of the rows the list shows for the user logged on now.
    void rightsChanged() override { setCount(); }
    void reload();
    void DocumentGridDblClick();
    void runPanelCommand(int number);
    void Image6Click();
    void togglePreview();
    void showPreview();
    void showFullView();
    void startSlideShow();
    void slideTick();
    void newNote();
    void editCard(bool insert);
    void deleteCurrent();
    void saveToDisk();
    void saveAllToDisk(const QString &folder);
    // "Lagre alle valgte dokument til disk": the folder chosen, then saveAllToDisk.
    void chooseFolderToSaveAll();
    void updateFromDisk(const QString &folder);
    void sendFile();
    void sendLink(bool all);
    void writeXmlList();
    void printAll();
    void makeThumbnails(bool all, bool missingOnly);
    void updateDetailTypes();
    void switchClicked(const QString &key, bool on);
    void onlyThisType(const QString &key);
    void markAllTypes();
    void placeSwitchPanels();
    void toggleTableMode();
    // A single click: the second click on the same row opens it when single-click is on.
    void gridClicked();

    bool PreviewOn = false;
    bool FilterSwitchesReady = false;
    int LastClickedDocumentId = 0;

protected:
    void formShow() override;
    void formClose() override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    // The list's own parts of the shared document query (the card's look-up of one document
    // and the drawing list read it with theirs), taken at each read of the list's own.
    QString m_where;
    QString m_order;
    // m_where worked out for the user logged on, while it is a filter item's that names him
    // ("Mine dokument"): the new user's after a change of user.
    std::function<QString()> m_whereForUser;
    bool searchBoxReady(int item, const QString &text);
    void buildPopupMenu();
    void buildSwitchPanels(QBoxLayout *layout);
    QAction *m_thumbOne = nullptr;
    QAction *m_newsPicture = nullptr;
    QImage m_previewImage;
};

extern TDocumentListForm *DocumentListForm;
TDocumentListForm *EnsureDocumentListForm();
// The list with a filter on a record's link column (or, with showCombo, its own combo).
void ShowDocumentList(const QString &filter, const QString &caption, bool showCombo = false);
// The main window's "Dokumenter".
void ShowDocumentListFromMain();
// Installs the archive's windows into the hooks of the rules and of the other windows.
void InstallDocumentArchive();
// A record's documents: "document." + link column + "=" + id.
void ShowRecordDocuments(const QString &linkColumn, int id, const QString &caption);
// The documents of the current row of ds: caption prefix + the row's captionField.
void ShowDatasetDocuments(Dataset *ds, const QString &linkColumn, const QString &prefix,
                          const QString &captionField);
