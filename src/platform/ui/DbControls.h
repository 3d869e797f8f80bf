#pragma once

#include "platform/Field.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QStyledItemDelegate>

#include <functional>

class DataSource;
class Dataset;

// Data-aware controls for cards: each shows one field of its data source's current row and
// follows the row as it moves. A change by the user puts the dataset into Edit (when the data
// source allows it) and is written to the field at once; a value that does not fit the field
// is reported when the control is left and never written. On a read-only or closed dataset
// the controls cannot be changed, nor can a field the row rules work out. Text the field
// refuses is held against the row: it is not saved until the text is put right or the edit
// is cancelled (Dataset::holdRefusedInput).

// The binding of one control to one field.
class DbFieldLink : public QObject
{
    Q_OBJECT
public:
    explicit DbFieldLink(QWidget *control);

    void setDataSource(DataSource *source);
    DataSource *dataSource() const;
    void setFieldName(const QString &fieldName);
    QString fieldName() const;

    // Invalid when there is no open dataset with such a field.
    Field field() const;
    // Whether the user may change the value now: the row being edited, or the row shown (a
    // control over no row begins none).
    bool canChange() const;
    // Puts the dataset into edit state when it is not; false when it may not be changed.
    bool beginEdit();
    // Edit state first when needed, then the value; a value the field refuses is shown as a
    // message. False when nothing was written.
    bool write(const QVariant &value);
    // The control's text is not a value of the field (message says why) / is one again.
    void holdRefused(const QString &message);
    void releaseRefused();
    // The refusal of the control's text, told when the user leaves the control or presses
    // Return, not when another window takes the focus (FocusTakenByAnotherWindow); told, it
    // is not told again by the save it stops. The control is marked either way.
    void reportRefused(const QString &message);

Q_SIGNALS:
    // The control shows the field again (row moved, value changed elsewhere, state changed).
    void refreshNeeded();

private:
    void connectSource();
    void onDataChanged(const Field &field);

    QWidget *m_control;
    QPointer<DataSource> m_source;
    QString m_fieldName;
    QList<QMetaObject::Connection> m_connections;
    bool m_writing = false;
};

// Whether a control that has just finished its editing lost the focus to another window (a
// message box, a question, another program) rather than being left by the user: a refusal of
// its text is then not told as it goes, since what took the focus has its own say, and a save
// the refusal stops says it once.
bool FocusTakenByAnotherWindow(const QWidget *control);

// A control left holding a text its field refuses stays marked (a reddish background, and
// the property "refused") until its text changes: the save it stops refuses without a second
// box, and the mark shows where the user has to look.
void MarkRefused(QWidget *control, bool refused);
bool IsMarkedRefused(const QWidget *control);

class DbEdit : public QLineEdit
{
    Q_OBJECT
public:
    explicit DbEdit(QWidget *parent = nullptr);
    DbEdit(DataSource *source, const QString &fieldName, QWidget *parent = nullptr);
    void setField(DataSource *source, const QString &fieldName);
    DbFieldLink *link() { return &m_link; }
    void refresh();

protected:
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    void onTextEdited(const QString &text);
    void reportPending();

    DbFieldLink m_link;
    bool m_hasPending = false; // typed text that is not a value of the field (yet)
    bool m_reporting = false;
};

class DbMemo : public QPlainTextEdit
{
    Q_OBJECT
public:
    explicit DbMemo(QWidget *parent = nullptr);
    DbMemo(DataSource *source, const QString &fieldName, QWidget *parent = nullptr);
    void setField(DataSource *source, const QString &fieldName);
    DbFieldLink *link() { return &m_link; }
    void refresh();

private:
    void onTextChanged();
    void cutToLimit(qsizetype excess);

    DbFieldLink m_link;
    bool m_refreshing = false;
    int m_changeStart = 0;
    int m_changeAdded = 0;
};

// Cell editors of grids over a DatasetModel take their column's length.
class DbGridDelegate : public QStyledItemDelegate
{
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
};

// Checked when the field holds the checked value; writes one of the two values (as text,
// converted to the field's type), for example "100" and "149", or "0" checked and "1"
// unchecked for an inverted switch.
class DbCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    explicit DbCheckBox(const QString &text, QWidget *parent = nullptr);
    void setField(DataSource *source, const QString &fieldName);
    void setValues(const QString &checkedValue, const QString &uncheckedValue);
    DbFieldLink *link() { return &m_link; }
    void refresh();

private:
    void onClicked(bool checked);

    DbFieldLink m_link;
    QString m_checkedValue = QStringLiteral("1");
    QString m_uncheckedValue = QStringLiteral("0");
};

// Stores the chosen (or, when editable, typed) text.
class DbComboBox : public QComboBox
{
    Q_OBJECT
public:
    explicit DbComboBox(QWidget *parent = nullptr);
    void setField(DataSource *source, const QString &fieldName);
    DbFieldLink *link() { return &m_link; }
    void refresh();

private:
    void onActivated(int index);

    DbFieldLink m_link;
    bool m_refreshing = false;
};

// A combo box whose entries come from data (a table, the settings, a text file, the
// printers): its width, and so its window's, never follows its longest entry. It starts at a
// few characters and takes what its layout gives; its open list shows the entries whole.
void SizeApartFromEntries(QComboBox *combo);

// Shows the text of a list dataset's row and stores its key: for example the companies'
// names for an order's companyid.
class DbLookupCombo : public QComboBox
{
    Q_OBJECT
public:
    explicit DbLookupCombo(QWidget *parent = nullptr);
    void setField(DataSource *source, const QString &fieldName);
    // listFields: one or more fields separated by ";", shown together.
    void setList(Dataset *list, const QString &keyField, const QString &listFields);
    void setDropDownRows(int rows) { setMaxVisibleItems(rows); }
    DbFieldLink *link() { return &m_link; }
    void refresh();
    void showPopup() override;
    // False while the field holds a key (not empty, not 0) that the list, open, does not
    // hold; the combo shows nothing for it then, or what the unlisted key reader gives.
    bool showsKey();
    // Gives the text of a key the list does not hold (a row another window's filter hides
    // from a shared list), read by the caller's own statement while the combo is shown; the
    // combo shows it as its entry. An empty text shows nothing.
    void setUnlistedKeyReader(std::function<QString(const QVariant &key)> reader);

Q_SIGNALS:
    // After the user chose a row and its key was written.
    void keyChosen(const QVariant &key);

private:
    void onActivated(int index);
    void fillItems();
    void listChanged();
    int listedIndexOf(const Field &field) const;
    int unlistedIndexOf(const Field &field);
    void dropUnlisted();

    DbFieldLink m_link;
    QPointer<Dataset> m_list;
    QString m_keyField;
    QStringList m_listFields;
    QList<QMetaObject::Connection> m_listConnections;
    bool m_itemsStale = true;
    bool m_filling = false;
    std::function<QString(const QVariant &)> m_unlistedReader;
    int m_unlistedIndex = -1; // the entry of a key the list does not hold
    QString m_unlistedKey; // the key last read by the reader
    QString m_unlistedText;
};

// A date typed as users type dates (DatasetValues::parseTypedDate: 17.12.2026, 1.2.2026,
// 17.12.26, 17122026, 171226), the one way every date box of the program takes dates. Leaving
// the box or Enter shows a date as day.month.year and tells dateEntered; a text that is no
// date stays as typed and is told once by dateRefused, for the window to refuse it. Up and
// Down step the date a day (from an empty box: today).
class DateBox : public QLineEdit
{
    Q_OBJECT
public:
    explicit DateBox(QWidget *parent = nullptr);
    // The text read as a date: invalid when it is empty or no date.
    QDate date() const;
    // Shows the date as day.month.year (an invalid one empties the box); not a typed change.
    void setDate(const QDate &date);
    // "'31.02.2026' er ikke en gyldig dato."
    static QString refusalText(const QString &text);

Q_SIGNALS:
    // A changed text finished as a date (now shown as day.month.year) or emptied (an invalid
    // date), or a date stepped by Up or Down.
    void dateEntered(const QDate &date);
    // A text finished that is no date; not told again while the text stays the same.
    void dateRefused(const QString &message);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void finishTyping();

    QString m_refused;
};

// A DateBox bound to a field; empty is no date. For date-time fields the time of day is kept.
class DbDateEdit : public DateBox
{
    Q_OBJECT
public:
    explicit DbDateEdit(QWidget *parent = nullptr);
    void setField(DataSource *source, const QString &fieldName);
    DbFieldLink *link() { return &m_link; }
    void refresh();

private:
    void onTextEdited(const QString &text);

    DbFieldLink m_link;
    bool m_invalid = false;
};

class QKeyEvent;
// The keys of a grid whose rows are edited in place: Insert, or Down on the last row, adds a
// row; Ctrl+Del deletes the current one (through the dataset's own delete question). True
// when the key was one of them.
bool DbGridEditKey(Dataset *ds, const QKeyEvent *key);

class QAbstractItemView;
// Keeps the rows before those a grid's dataset holds within reach (a list read from a row
// sought, Dataset::seekBookmark): while the grid shows its first row, the rows before it are
// read a batch at a time and put above, the rows on screen staying where they are; Ctrl+Home
// goes to the start of the list. For a grid whose model is a DatasetModel.
void KeepRowsBeforeInReach(QAbstractItemView *grid);
