#pragma once

// What the company and contact windows share: a list window over one dataset (caption
// panel, search strip with a go-to field, a grid following the dataset's current row, a
// pop-up menu) and a card over one dataset (caption with save and cancel pictures, the
// pop-up's save, cancel, new, previous and next entries, the postal-code step).

#include "core/ui/BvWindow.h"
#include "core/ui/ListMenu.h"

#include <QKeySequence>
#include <QList>
#include <QString>

#include <functional>

class CaptionPanel;
class CardCaption;
class CardFieldPanel;
class DataSource;
class Dataset;
class DatasetModel;
class DbEdit;
class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QTableView;

struct RegisterColumn
{
    const char *field;
    const char *title;
    int width;
};

class TRegisterListForm : public BvWindow
{
    Q_OBJECT
public:
    TRegisterListForm(Dataset *dataset, const QString &objectName, const QString &caption,
                      const QString &gotoField, QWidget *parent = nullptr);

    CaptionPanel *MainPanel = nullptr;
    QFrame *SortPanel = nullptr;
    QLineEdit *GotoEdit = nullptr;
    QLabel *InfoLabel = nullptr;
    QTableView *Grid = nullptr;
    QMenu *PopupMenu1 = nullptr;

    DatasetModel *model() const { return m_model; }
    Dataset *dataset() const { return m_dataset; }
    bool hasRow() const;
    void setColumns(const QList<RegisterColumn> &columns);
    void GotoEditChange(const QString &text);
    // Enter in the go-to field: the card of the row whose value begins with the text. When no
    // row of the list does, findOutsideList looks further (or says nothing was found) and no
    // card opens on another row.
    void GotoEditEnter();
    void showCurrentRow();
    // "Ny" (a new row of the list's own dataset, shown in its card), "Rediger" (the card on the
    // current row), "Slett" and "Oppdater".
    void Ny1Click();
    void Rediger1Click();
    // A double-click, or Enter on the grid or in the go-to field: what the list does with a
    // row (openRow).
    void OpenRowClick();
    void Slett1Click();
    void Oppdater1Click();

protected:
    // Shows the register's card on the dataset's current row (also the new row of "Ny").
    virtual void openCard() { }
    // What a double-click or Enter does with the current row: its card, unless the list has a
    // use of its own for a chosen row (a job made into a registration, a selection applied).
    // Never the route of "Ny", whatever other window is open.
    virtual void openRow() { openCard(); }
    // No row of the list begins with the go-to text: true when the dataset now stands on a
    // row that does (the list left its filter and said so). This list says nothing was found.
    virtual bool findOutsideList(const QString &text);
    // An entry of the list's pop-up menu, named and captioned as given.
    QAction *addEntry(QMenu *menu, const char *name, const char *text, const QKeySequence &keys,
                      std::function<void()> handler);
    void setModel(DatasetModel *model);
    // Stores a row typed in the grid; a refusal the dataset does not report itself is shown.
    void postGridEdit();
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void currentRowMoved(int row);

    Dataset *m_dataset;
    DatasetModel *m_model = nullptr;
    QString m_gotoField;
    bool m_syncing = false;
};

class TRegisterCardForm : public BvWindow
{
    Q_OBJECT
public:
    TRegisterCardForm(Dataset *dataset, DataSource *source, const QString &objectName,
                      const QString &caption, QWidget *parent = nullptr);

    CardCaption *MainPanel = nullptr;
    QMenu *PopupMenu1 = nullptr;
    DbEdit *PostalCodeEdit = nullptr;
    DbEdit *CityEdit = nullptr;

    Dataset *dataset() const { return m_dataset; }
    DataSource *source() const { return m_source; }
    bool hasRow() const;
    int currentId() const;

    void UpdateButtons();
    // The save pictures and the caption for the user now; the fields follow the dataset.
    void rightsChanged() override { UpdateButtons(); }
    Dataset *cardDataset() const override { return m_dataset; }
    // A card that builds its row's values before the post (the access window) does it here.
    virtual void Lagre1Click();
    virtual void Avbryt1Click();
    void NyPost1Click();
    void ForrigePost1Click();
    void NestePost1Click();
    // On leaving the postal-code field while the row is edited: a code of four characters
    // takes its place from the postal file. An unreadable file leaves the city as typed.
    void PostalCodeExit(DbEdit *postalCode);
    // A card whose close posts its row in edit says so; any other asks first.
    virtual bool savesOnClose() const { return false; }

protected:
    QWidget *body() const { return m_body; }
    // The card's fields: one panel "FieldPanel" of two columns filling the body.
    CardFieldPanel *addFieldPanel();
    // "Postnr." with its look-up picture, then "Poststed", in a column of the field panel.
    void addPostalFields(CardFieldPanel *panel, int column);
    // Passes the card's keys from the fields to the pop-up menu.
    void watchKeys();
    virtual void updatePopupEntries();
    // The caption follows the row.
    virtual void updateCaption() { }
    // Escape with the row edited asks whether to save it, and so does every other close of a
    // card that does not save on closing: yes saves (a refused row keeps the card open), no
    // cancels.
    void escapeClose() override;
    bool formCloseQuery() override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // True when the card may close: no row in edit, or the answer settled it.
    bool settleEdit();

    Dataset *m_dataset;
    DataSource *m_source;
    QWidget *m_body;
};

// Makes the row with the id current in a table of the module, emptying the table's filter
// when it hides the row (the table is opened first when closed); false when it is not there.
bool LocateRegisterRow(Dataset *table, int id);
// Opens an address of a row in the browser: only http and https; else the refusal shown.
void OpenRowWebAddress(const QString &address);
