#pragma once

// What the document cards (order, offer, purchase order, invoice) share beyond the cards'
// building blocks (core/ui/CardParts.h): the note window, and the card around its own fields
// with the item lines, sums and pop-up menu.

#include "core/ui/BvWindow.h"
#include "core/ui/CardParts.h"

#include <QList>
#include <QStringList>

#include <functional>

class DataSource;
class Dataset;
class TDatabaseModule;
class QAction;
class QBoxLayout;
class QVBoxLayout;
class TItemsButtonsFram;
class TItemsGrid;
struct ItemsGridColumn;
enum class ItemsFrameHost;
enum class TradeKind;
class QCheckBox;
class QKeyEvent;
class QLabel;
class QMenu;
class QToolButton;

// The note window of a card: one multi-line box bound to the document's object_text, a caption
// with a back picture; a double-click on the caption docks it into the main window's right
// dock panel (the back picture hidden there). It keeps its place under its own name.
class TTradeMemoWindow : public BvWindow
{
    Q_OBJECT
public:
    CaptionPanel *MainPanel = nullptr;
    QToolButton *BackButton = nullptr;
    DbMemo *Memo = nullptr;

protected:
    TTradeMemoWindow(const QString &objectName, const QString &caption, DataSource *source,
                     QWidget *parent);
    void formShow() override;
    void formClose() override;
};

// What the document cards share around their own fields: the caption strip with its save and
// cancel pictures, the item-line toolbar above the lines' grid with the item-line menu, the
// sums following the lines once a change is done, the shown row taken up once its dataset has
// finished, the card's pop-up menu and keys (its entries win over the fields' own keys; F11
// quick entry from the head; Escape closes), and the card's current id while it is active.
class TTradeCardWindow : public BvWindow
{
    Q_OBJECT
public:
    ~TTradeCardWindow() override;

    CardCaption *MainPanel = nullptr;
    CardFieldPanel *StdPanel = nullptr;
    CardFieldPanel *ExtPanel = nullptr;
    QWidget *ItemsButtonsPanel = nullptr; // the slot of the item-line toolbar
    TItemsButtonsFram *ItemsButtons = nullptr;
    QMenu *PopupMenu1 = nullptr;

    // The head fields the order and offer cards share (made by the add...Field calls).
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

    TradeKind kind() const { return m_kind; }
    // Where the item-line toolbar goes (above the grid).
    QBoxLayout *itemsToolbarSlot() const { return m_toolbarSlot; }
    // The save and cancel pictures follow the head dataset's state.
    void UpdateButtons();
    // The head's panels, the grid's lines and the caption's marks for the user now.
    void rightsChanged() override;
    Dataset *cardDataset() const override { return head(); }

    virtual void Lagre1Click() = 0;
    virtual void Avbryt1Click();
    virtual void Image4Click() = 0; // the side command panel
    void ForrigePost1Click();
    void NestePost1Click();
    // A contact chosen: the contact list offers every contact again.
    void ContactCloseUp();
    // Head events of the shared fields.
    virtual void CompanyCloseUp();
    void ContactClearClick();
    void SpeedButton9Click();
    void SpeedButton1Click();

protected:
    TTradeCardWindow(TradeKind kind, DataSource *source, const QString &objectName,
                     const QString &caption, QWidget *parent);
    // The card's parts in their order: the caption strip, the head panels (made by the card),
    // the toolbar slot and the grid; then the pop-up menu, made by the card.
    void buildCard(const QString &gridName, const QList<ItemsGridColumn> &columns,
                   ItemsFrameHost host);
    // After the card made its fields and menu: keys, tab order, grid layout, the closer.
    void finishCard();
    // The head followed: another row, its id or status changed and the data module's state
    // change of the card's source run sourceDataChanged; any change of a field brings the
    // labels up to date; otherField hears of the change of any other field.
    void followHead(void (TDatabaseModule::*stateChange)(),
                    std::function<void(const QString &field)> otherField);
    // The card shows its head row: without the read right on the head's table it does not
    // open, and the other trade cards stay open, nothing of theirs saved.
    bool showAllowed() override;
    TItemsGrid *grid() const { return m_grid; }
    Dataset *head() const;
    bool hasHead() const;
    // The head row's id, 0 for none or a row being inserted.
    int headId() const;
    QString headText(const char *field) const;
    // The head into edit and an id field set to 0 (the "X" buttons).
    void clearField(const char *field);
    // A look-up of an id field under its label, the buttons beside it followed by an "X"
    // (objectName + "ClearButton") that sets the id to 0.
    DbLookupCombo *addLinkedField(CardFieldPanel *panel, int column, const QString &label,
                                  const char *field, Dataset *list, const QString &listFields,
                                  int rows, const QString &objectName,
                                  QList<QWidget *> beside = {});
    // An "X" that runs clearField for the field.
    QToolButton *clearingButton(const QString &objectName, const char *field, QWidget *parent);

    // The head fields the order and offer cards share, each at the next row of the panel's
    // column.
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
    void addTotalField(CardFieldPanel *panel, int column, const QString &label,
                       const QString &field = QStringLiteral("ordertotal"));
    void addVatCodeField(CardFieldPanel *panel, int column, const QString &label,
                         const QString &buttonHint);
    void addProfitField(CardFieldPanel *panel, int column);
    void addKalkField(CardFieldPanel *panel, int column);
    void addProjectFields(CardFieldPanel *panel, int column);
    void addPriceLockField(CardFieldPanel *panel, int column);
    void addCurrencyField(CardFieldPanel *panel, int column);
    void addDepartmentField(CardFieldPanel *panel, int column);
    void addDeliveryDateField(CardFieldPanel *panel, int column);
    // The department list, as at each show.
    void fillDepartments();
    // The standard texts offered in "Tekst:" (the field keeps its text).
    void fillTextCombo();

    // The work the order and offer cards share. saveHead: a pending edit saved and kept in
    // the table, the row taken up again. refreshHead: saved first, then read again.
    // followHeadId: a new head posted to get its id, another row's work done once per id.
    void saveHead();
    void refreshHead();
    void followHeadId(bool numberingOff);
    // The caption, the placement and the panels' colours, as at each show.
    void paintCard(const QString &placementName, int toolbarColour);
    // The look-up lists of the head (the log-on opens them; a failed one stays closed).
    void openLookupLists();
    // The card's own list of the jobs for its "Jobb:", not the job query the job list
    // searches in; openLookupLists reads it.
    Dataset *jobList();
    // The running projects the card's "Prosjekt:" offers, a list of the card's own: the
    // project list's filter on the shared project table is that list's, and a project card
    // open on another project stays on it.
    Dataset *projectList();
    // The end of the show work: the shown row taken as the card's, the labels and buttons
    // brought up to date; a new head starts with its customer, another with its total.
    void finishShow();
    // The closing work around the card's own (run before the sums are made again): the grid
    // layout and placement saved, a pending edit saved, the sums made again, the current
    // document cleared.
    void closeCard(const QString &placementName, const std::function<void()> &ownWork);
    // The labels worked out from the head (the profit's share).
    virtual void updateLabels();
    // The head's fields and the grid as the stored status allows; by default the user's write
    // rights on the head's table and on the lines alone decide.
    virtual void applyEditRights();
    // The card's own labels and caption after a change of the row.
    virtual void rowShown() { }
    // The shown id changed (another row, or an insert posted).
    virtual void idChanged() = 0;
    // The sums of the lines into the head.
    virtual void recalcTotals() = 0;
    virtual void updatePopupEntries() { }
    // An entry of PopupMenu1 by name; "Lagre" and "Avbryt" enabled while the head is edited,
    // "Ny post" while it is not.
    QAction *popupEntry(const char *name) const;
    void updateEditEntries();
    virtual void buildHead() = 0;
    virtual void buildExtended() = 0;
    virtual void buildPopupMenu() = 0;
    // The head's row changed or its state did: edit rights and caption now, the id check once
    // the dataset has finished what it is doing.
    void sourceDataChanged();
    void queueTotals();
    // The one check of the grid: the item query holds the lines of the head on screen, read
    // again for it (with the card's sort and "Mine") when another window, a print or a
    // conversion has read others. Run when the head changes, when the card comes to the front
    // (its view's own activation), after a change of user and after a print.
    void checkLines();

    void changeEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

    DataSource *m_source = nullptr;
    int m_shownId = -1;
    bool m_inShow = false;

private:
    void runIdCheck();

    TradeKind m_kind;
    TItemsGrid *m_grid = nullptr;
    Dataset *m_jobs = nullptr;
    Dataset *m_projects = nullptr;
    QBoxLayout *m_toolbarSlot = nullptr;
    bool m_idCheckQueued = false;
    bool m_totalsQueued = false;
    bool m_linesEditing = false;
};
