#pragma once

// Building blocks of the cards, so that they look and read alike: the caption strip with its
// save and cancel pictures, panels of labelled fields in columns, the small buttons beside
// fields, date fields with their picker, a status list that lets the card decide before the
// status changes, and the keys of a card's pop-up menu.

#include "core/ui/CaptionPanel.h"
#include "platform/ui/DbControls.h"

#include <QComboBox>
#include <QFrame>
#include <QList>
#include <QStringList>

#include <functional>

class DataSource;
class Dataset;
class QAction;
class QCheckBox;
class QGridLayout;
class QKeyEvent;
class QLabel;
class QMenu;
class QToolButton;

// A picture button of a caption strip (save, cancel, new row, preview): the icon by its theme
// name, the hint as its tooltip.
QToolButton *captionPicture(const QString &name, const QString &hint, const QString &icon,
                            QWidget *parent);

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
// A file or folder for the card's row, from the chooser choose opens: the row is taken into
// edit first, so that a row that may not be changed is refused once before anything is chosen;
// a cancelled chooser (an empty answer) gives up an edit begun here.
QString chooseForCardRow(Dataset *row, const std::function<QString()> &choose);

// A data-aware edit, memo, combo box, look-up list and date edit of a card, named by objectName.
DbEdit *cardEdit(DataSource *source, const QString &field, const QString &objectName,
                 QWidget *parent);
DbMemo *cardMemo(DataSource *source, const QString &field, const QString &objectName,
                 QWidget *parent);
DbComboBox *cardCombo(DataSource *source, const QString &field, const QStringList &items,
                      bool freeText, const QString &objectName, QWidget *parent);
DbLookupCombo *cardLookup(DataSource *source, const QString &field, Dataset *list,
                          const QString &listFields, int rows, const QString &objectName,
                          QWidget *parent);
DbDateEdit *cardDateEdit(DataSource *source, const QString &field, const QString &objectName,
                         QWidget *parent);
// A card's own read-only list of a table's rows (sql reads them) for its look-ups, where the
// module's shared dataset lists what a list window's search left. openCardList reads it on the
// module's connection for a user who may read the table, and closes it quietly for one who may
// not; a list open already is read again.
Dataset *cardList(QObject *owner, const QString &table, const QString &sql);
void openCardList(Dataset *list);
// After a change of user, a restore or an import: the window's own look-up lists that it has
// read are read again (openCardList), so that none offers rows read for the user before, or
// rows gone since.
void ReadCardListsAgain(QWidget *window);
// A card's look-up over a list of its own of table (sql reads its id and the shown columns):
// read through openCardList each time the combo is shown, so that a user who may not read the
// table finds it empty without a box, and again by ReadCardListsAgain. A stored id the list does
// not hold is shown by its id, as by cardLookup.
DbLookupCombo *cardOwnLookup(DataSource *source, const QString &field, const QString &table,
                             const QString &sql, const QString &listFields, int rows,
                             const QString &objectName, QWidget *parent);
// The same over a table too large to read whole (100 000 products): the list holds at most
// CardSearchRows rows in the order orderBy, those whose searched columns begin with what is
// typed into the combo; Enter takes the first of them. The row's own stored id is shown
// whatever the list holds.
inline constexpr int CardSearchRows = 200;
DbLookupCombo *cardSearchLookup(DataSource *source, const QString &field, const QString &table,
                                const QStringList &shownColumns, const QStringList &searchColumns,
                                const QString &orderBy, const QString &objectName, QWidget *parent);
// A card's look-up of the project parts (table subproject) of the project its own row names in
// projectField: "System:", "Prosjektdel:". The module's project parts follow the row the shared
// project table stands on, which is another window's; this look-up lists from a list of its
// own, read through openCardList each time it is shown, as the card's row is read again while
// it shows (another row, a cancel, a save refused and read again, a change of user) and as the
// row's project changes. A row without a project lists the parts of project 0, as the module's
// parts do. A stored part of another project (older data) is shown by its id, as by cardLookup;
// another project given to the row being edited clears a part that is not one of its own.
DbLookupCombo *cardPartLookup(DataSource *source, const QString &field, const QString &projectField,
                              const QString &listFields, int rows, const QString &objectName,
                              QWidget *parent);
// A card's contact look-up over the shared contact query, which lists what the last company
// chosen, company card or contact search left in ContactWhere. Each time the card's row is
// read again (another row, a cancel, a save refused and read again, a change of user) while
// its contact is not listed, the query is read again with every contact, as a document card
// reads it when shown; a list of the row's own company (companyField) stays as choosing that
// company left it.
void KeepRowContactListed(DbLookupCombo *contacts, DataSource *source, const QString &companyField);

// A check box storing "1" and "0", and a label for a value worked out by the card.
QCheckBox *cardCheck(DataSource *source, const QString &field, const QString &text,
                     const QString &objectName, QWidget *parent);
QLabel *cardValueLabel(const QString &objectName, QWidget *parent);

// An entry of a card's pop-up menu. Its keys are shown in the menu; the card passes its keys
// on through TriggerMenuShortcut, so that the item grid's entries win while the grid has the
// focus.
QAction *addCardMenuEntry(QObject *receiver, QMenu *menu, const QString &name,
                          const QString &caption, const QKeySequence &keys,
                          std::function<void()> handler);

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
