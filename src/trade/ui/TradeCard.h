#pragma once

// Building blocks of the document cards (order, offer, purchase order, invoice), so that the
// four cards look and read alike: the caption strip with its save and cancel pictures, panels
// of labelled fields in columns, the small buttons beside fields, date fields with their
// picker, a status list that lets the card decide before the status changes, and the keys of
// a card's pop-up menu.

#include "core/ui/BvWindow.h"
#include "core/ui/CaptionPanel.h"
#include "platform/ui/DbControls.h"

#include <QComboBox>
#include <QFrame>
#include <QList>
#include <QStringList>

#include <functional>

class DataSource;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QMenu;
class QToolButton;

// The caption strip of a card: the menu picture, the caption, and at the right the save and
// cancel pictures, shown exactly while the card's dataset is being edited.
class CardCaption : public CaptionPanel
{
    Q_OBJECT
public:
    explicit CardCaption(QWidget *parent = nullptr);

    QToolButton *saveButton() const { return m_save; }
    QToolButton *cancelButton() const { return m_cancel; }
    void showEditButtons(bool editing);

private:
    QToolButton *m_save;
    QToolButton *m_cancel;
};

// A panel of fields, each a label and a control (with small buttons beside it), laid out in
// columns filled from the top.
class CardFieldPanel : public QFrame
{
    Q_OBJECT
public:
    CardFieldPanel(const QString &objectName, int columns, QWidget *parent = nullptr);

    // The field at the next row of the column; rows > 1 lets a tall control span rows.
    // Gives the label (none for an empty text).
    QLabel *addField(int column, const QString &label, QWidget *control,
                     const QList<QWidget *> &beside = {}, int rows = 1);
    // The same with a control of its own in the label's place (a check box that switches
    // the field on).
    void addField(int column, QWidget *label, QWidget *control);
    // Lets the columns take what is left over equally.
    void finish();
    // The controls as they are laid out: each column from the top, the columns from the left.
    QList<QWidget *> fieldsInOrder() const;

private:
    QGridLayout *m_grid;
    QList<int> m_nextRow;
    struct Placed
    {
        int column;
        int row;
        QWidget *control;
    };
    QList<Placed> m_placed;
};

// Tab goes through the panels' fields as they are laid out, then to the last widget.
void SetCardTabOrder(const QList<CardFieldPanel *> &panels, QWidget *last);

// The small buttons beside fields: "X" clears, "..." picks, "?" explains. Named for tests
// and the window's own code.
QToolButton *cardClearButton(const QString &objectName, QWidget *parent);
QToolButton *cardPickButton(const QString &objectName, const QString &hint, QWidget *parent);
QToolButton *cardTextButton(const QString &objectName, const QString &text, const QString &hint,
                            QWidget *parent);

// A data-aware edit, combo box, look-up list and date edit of a card, named by objectName.
DbEdit *cardEdit(DataSource *source, const QString &field, const QString &objectName,
                 QWidget *parent);
DbComboBox *cardCombo(DataSource *source, const QString &field, const QStringList &items,
                      bool freeText, const QString &objectName, QWidget *parent);
DbLookupCombo *cardLookup(DataSource *source, const QString &field, Dataset *list,
                          const QString &listFields, int rows, const QString &objectName,
                          QWidget *parent);
DbDateEdit *cardDateEdit(DataSource *source, const QString &field, const QString &objectName,
                         QWidget *parent);

// The date picker for a date edit: the row into edit, the picker opened on the edit's date,
// the date taken written into the edit's field. A text that is no date is reported.
void PickDateInto(DbDateEdit *edit);

// The status of a document as a drop-down list of its vocabulary. Choosing an entry does not
// change the row: statusChosen tells the card, which acts while the row still holds the old
// status and then writes the new one (or not); the list always shows the stored status.
class DbStatusCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit DbStatusCombo(const QStringList &statuses, QWidget *parent = nullptr);
    void setField(DataSource *source, const QString &fieldName);
    DbFieldLink *link() { return &m_link; }
    void refresh();

Q_SIGNALS:
    void statusChosen(const QString &status);

private:
    DbFieldLink m_link;
    bool m_refreshing = false;
};

// Runs the visible entry of the menu (or of its sub-menus) whose shortcut is the key, when
// it is enabled; false when no visible entry has it. The cards give their keys to their menus this
// way, so that a key means the item grid's entry while the grid has the focus and the card's
// elsewhere.
bool TriggerMenuShortcut(QMenu *menu, const QKeyEvent *event);

// ---------------------------------------------------------------- the document card

class TItemsButtonsFram;
class TItemsGrid;
class QBoxLayout;
class QCheckBox;
class QVBoxLayout;
struct ItemsGridColumn;
enum class ItemsFrameHost;
enum class TradeKind;

// What the offer and order cards (and the purchase-order and invoice cards after them) share:
// the caption strip, the head fields both have with their reactions, the item-line toolbar
// above the grid with the item-line menu, the sums following the lines, the current-document
// id following the shown row, the keys of the card's pop-up menu and its entries.
class TTradeCardForm : public BvWindow
{
    Q_OBJECT
public:
    CardCaption *MainPanel = nullptr;
    CardFieldPanel *StdPanel = nullptr;
    CardFieldPanel *ExtPanel = nullptr;
    QWidget *ItemsButtonsPanel = nullptr; // the slot of the item-line toolbar
    TItemsButtonsFram *ItemsButtons = nullptr;
    QMenu *PopupMenu1 = nullptr;

    DbEdit *OrderNumberEdit = nullptr;
    DbDateEdit *OrderDateEdit = nullptr;
    DbLookupCombo *CompanyCombo = nullptr;
    DbEdit *OrderTotalEdit = nullptr;
    DbStatusCombo *StatusCombo = nullptr;
    DbLookupCombo *UserCombo = nullptr;
    DbLookupCombo *ContactCombo = nullptr;
    DbMemo *DeliveryAddressMemo = nullptr;
    DbComboBox *DeliveryConditionCombo = nullptr;
    DbComboBox *PaymentCombo = nullptr;
    DbEdit *VatCodeEdit = nullptr;
    DbComboBox *StdTextCombo = nullptr;
    DbEdit *ProfitEdit = nullptr;
    QLabel *profitpercent = nullptr;
    QCheckBox *KalkCheck = nullptr;
    QToolButton *CompanyButton = nullptr;
    QToolButton *ContactButton = nullptr;
    QToolButton *ContactClearButton = nullptr;
    QToolButton *SpeedButton9 = nullptr; // "Hent adresse fra firmaregisteret"
    QToolButton *SpeedButton1 = nullptr; // the same VAT code on every line
    QToolButton *IncoTermsButton = nullptr;
    DbLookupCombo *ProjectCombo = nullptr;
    DbLookupCombo *SystemCombo = nullptr;
    QToolButton *ProjectClearButton = nullptr;
    QToolButton *SystemClearButton = nullptr;
    QCheckBox *PriceLockCheck = nullptr;
    DbEdit *LockedPriceEdit = nullptr;
    DbComboBox *CurrencyCombo = nullptr;
    DbComboBox *DepartmentCombo = nullptr;
    DbDateEdit *DateEdit = nullptr; // "Leveringsdato:"
    QToolButton *DateButton = nullptr;

    // Where the item-line toolbar goes (above the grid).
    QBoxLayout *itemsToolbarSlot() const { return m_toolbarSlot; }
    // The save and cancel pictures follow the head's state (the data module's state change).
    void UpdateButtons();

    // The side command panel.
    virtual void Image4Click() = 0;

    // The record commands of the card's pop-up menu.
    void Lagre1Click();
    void ForrigePost1Click();
    void NestePost1Click();
    void Oppdater1Click();

    // Head events.
    void CompanyCloseUp();
    void ContactCloseUp();
    void ContactClearClick();
    void SpeedButton9Click();
    void SpeedButton1Click();

protected:
    TTradeCardForm(TradeKind kind, const QString &objectName, const QString &caption,
                   QWidget *parent);
    ~TTradeCardForm() override;

    TradeKind kind() const { return m_kind; }
    DataSource *source() const { return m_source; }
    Dataset *head() const;
    bool hasHead() const;
    // The shown row's id; 0 while a new row is being inserted.
    int headId() const;
    QString headText(const char *field) const;

    // The head fields both cards have, each at the next row of the panel's column.
    void addNumberField(CardFieldPanel *panel, int column, const QString &label);
    void addOrderDateField(CardFieldPanel *panel, int column);
    void addCompanyField(CardFieldPanel *panel, int column);
    void addUserField(CardFieldPanel *panel, int column);
    void addContactField(CardFieldPanel *panel, int column);
    void addStatusField(CardFieldPanel *panel, int column, const QStringList &statuses);
    void addAddressField(CardFieldPanel *panel, int column);
    void addConditionField(CardFieldPanel *panel, int column);
    void addPaymentField(CardFieldPanel *panel, int column);
    void addTextField(CardFieldPanel *panel, int column);
    void addTotalField(CardFieldPanel *panel, int column, const QString &label);
    void addVatCodeField(CardFieldPanel *panel, int column, const QString &label,
                         const QString &buttonHint);
    void addProfitField(CardFieldPanel *panel, int column);
    void addKalkField(CardFieldPanel *panel, int column);
    void addProjectFields(CardFieldPanel *panel, int column);
    void addPriceLockField(CardFieldPanel *panel, int column);
    void addCurrencyField(CardFieldPanel *panel, int column);
    void addDepartmentField(CardFieldPanel *panel, int column);
    void addDeliveryDateField(CardFieldPanel *panel, int column);
    // An "X" that puts the head into edit and sets the field to 0.
    QToolButton *clearingButton(const QString &objectName, const char *field, QWidget *parent);
    void clearField(const char *field);

    // Lays the head panels, the toolbar slot with the toolbar of host and the grid into the
    // card below its caption; the grid gets the item-line menu.
    TItemsGrid *buildItems(const QString &gridName, const QList<ItemsGridColumn> &columns,
                           ItemsFrameHost host);
    // Once the card's widgets and menu stand: the head's changes followed, the card's keys
    // taken before the fields', the tab order, the stored grid layout and the card's closer.
    void finishCard();
    // The head's state changed (the data module's state change of the card's source).
    void sourceStateChanged();
    // An entry of a card menu with its shortcut shown (the card passes its keys on).
    QAction *addCardEntry(QMenu *menu, const QString &name, const QString &caption,
                          const QKeySequence &keys, std::function<void()> handler);
    QAction *cardEntry(const char *name) const;

    // The card's own parts of the shared work.
    virtual void recalcTotals() = 0;
    virtual void updateCaption() = 0;
    virtual void updatePopupEntries() = 0;
    virtual void updateLabels();
    // The rights and states of the shown row applied to the controls.
    virtual void applyRowState() { }

    // A new current row taken up once the dataset has finished what it is doing.
    void sourceDataChanged();
    void idChanged();
    // The head's sums follow a change of the lines, once the change is done.
    void queueTotals();
    // The caption, the placement and the panels' colours, as at each show.
    void paintCard(const QString &placementName, int toolbarColour);
    // The closing work around the card's own (run before the sums are made again): the grid
    // layout and placement saved, a pending edit saved, the sums made again, the current
    // document cleared.
    void closeCard(const QString &placementName, const std::function<void()> &ownWork);
    // The look-up lists of the head (the log-on opens them; a failed one stays closed).
    void openLookupLists();
    // The end of the show work: the shown row taken as the card's, the labels and buttons
    // brought up to date; a new head starts with its customer, another with its total.
    void finishShow();
    // The department and standard text lists, as at each show.
    void fillDepartments();
    void fillTextCombo();

    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    TItemsGrid *m_grid = nullptr;
    int m_shownId = -1;
    bool m_inShow = false;

private:
    TradeKind m_kind;
    DataSource *m_source = nullptr;
    QVBoxLayout *m_layout = nullptr;
    QBoxLayout *m_toolbarSlot = nullptr;
    bool m_idCheckQueued = false;
    bool m_totalsQueued = false;
    bool m_linesEditing = false;
};

// The note window of a document card: one box bound to the head's object_text, docking into
// the main window's right dock site on a double-click on its caption.
class TTradeMemoForm : public BvWindow
{
    Q_OBJECT
public:
    CaptionPanel *MainPanel = nullptr;
    QToolButton *BackButton = nullptr;
    DbMemo *Memo = nullptr;

protected:
    TTradeMemoForm(const QString &objectName, const QString &caption, DataSource *source,
                   QWidget *parent);
    void formShow() override;
    void formClose() override;
};
