#pragma once

// What the certificate, news and banner windows share: a list over one table of the data
// module with a filter box, a search field and (for web content) a language box in its
// filter panel, sorted by a click on a column title and docked by a double-click on its
// caption; a card with a language list and a picture read from the document archive; the
// picture settings window of news and banners.

#include "registers/ui/RegisterWindows.h"

#include <QHash>

class QCheckBox;
class QComboBox;
class QScrollArea;
class QToolButton;

class TFilterListForm : public TRegisterListForm
{
    Q_OBJECT
public:
    TFilterListForm(Dataset *dataset, const QString &objectName, const QString &caption,
                    const QStringList &filters, bool withLanguages, QWidget *parent = nullptr);

    QComboBox *ComboBox1 = nullptr; // the filters
    QLineEdit *Edit1 = nullptr; // the search field of the filter box's search item
    QComboBox *LanguageCombo = nullptr; // web content only

    // The title click of a column sorts by the column's field or the field given here.
    void setSortField(const QString &column, const QString &sortField);
    void GridTitleClick(int column);
    // Sets the filter of the list's table (an empty text removes it).
    void setFilter(const QString &where);
    // A filter that names the user logged on: the new user's after a change of user.
    void setUserFilter(std::function<QString()> workOut);
    // The menu picture: the side command panel.
    virtual void Image6Click() { }

protected:
    // Runs the side command panel of the caption and code: 1 "NY", 2 "REDIGER", 3 "Søk
    // etter:" (the panel's text, "LastInputStr"), 4 "SLETT", 8 the settings, 9 "Lukk vindu",
    // 13 "OPPFRISK", 31 "VIS ALLE".
    void runPanel(const QString &caption, const QString &code);
    void panelCommand(int number);
    virtual void panelSearch(const QString &text) = 0;
    virtual void showSettings() { }
    virtual void showAll() = 0;
    // Caption and filter panel painted and the placement (under the window's name) restored;
    // then the list opens its table.
    void formShow() override;
    void formClose() override;
    virtual void openTable() = 0;

private:
    QHash<QString, QString> m_sortFields;
};

class TPictureCardForm : public TRegisterCardForm
{
    Q_OBJECT
public:
    struct Keys
    {
        QString placement; // "NewsDataForm"
        QString widthKey; // "DefaultNewsPictureWidth"
        QString previewKey; // "UseNewsPreview"
        QString linkColumn; // "newsid"
        QString documentsCaption; // "Dokument til Nyhet"
        int *currentId; // CurrentNewsId
    };
    TPictureCardForm(Dataset *dataset, DataSource *source, const QString &objectName,
                     const QString &caption, const Keys &keys, QWidget *parent = nullptr);

    QComboBox *LanguageCombo = nullptr; // "Språktekst:"
    QScrollArea *PictureArea = nullptr;
    QLabel *PictureImage = nullptr;
    QString pictureFile() const { return m_pictureFile; }

    // Shows the picture of object_tag (hidden below 1, empty when it cannot be read).
    void LoadPicture();
    // The document list or the import made a document the item's picture (written to the
    // table): the row takes it, a pending edit kept, and the picture is shown.
    void PictureChosen();
    // "..." beside the picture name: the chosen file's web address into "picture".
    void PictureFileChosen(const QString &path);
    void LanguageChosen(int index);
    void ShowDocuments();
    // The language list follows the row (a code not in the list leaves it as it is).
    void showLanguage();

protected:
    CardFieldPanel *addPictureCard();
    QToolButton *pictureFileButton(QWidget *parent);
    void showPictureCard();
    void closePictureCard();
    void resizeEvent(QResizeEvent *event) override;

private:
    void scalePicture();
    Keys m_keys;
    QString m_pictureFile;
};

// The picture settings of news or banners: the default width and the thumbnail preview.
class TPictureSetupForm : public BvWindow
{
    Q_OBJECT
public:
    TPictureSetupForm(const QString &objectName, const QString &caption, const QString &widthKey,
                      const QString &previewKey, QWidget *parent = nullptr);

    QLineEdit *WidthEdit = nullptr;
    QCheckBox *PreviewCheck = nullptr;

protected:
    void formShow() override;
    void formClose() override;

private:
    QString m_widthKey;
    QString m_previewKey;
};
