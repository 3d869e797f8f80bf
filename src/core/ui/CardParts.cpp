/*
 * Builds the pieces of a record card. These are a caption with save and cancel pictures, a grid
 * panel that lays labelled controls out in columns and records where each one went for the tab
 * order, small text buttons, and data-aware edits, combos, check boxes and date fields bound to a
 * DataSource field. Look-up combos take their rows from read-only query datasets marked as card
 * lists. Helper objects parented to each combo read those lists when the combo is shown, follow
 * the row's project for part lists, or narrow the list while the user types. openCardList opens or
 * refreshes a list and marks it as read; ReadCardListsAgain reads again only the lists marked that
 * way whose owner widget is visible.
 */
#include "core/ui/CardParts.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DatasetRights.h"
#include "core/RecordLookup.h"
#include "core/ui/BvIcons.h"
#include "core/ui/CalendarSelectDate.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlText.h"

#include <QAction>
#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <memory>

// ---------------------------------------------------------------- CardCaption

QToolButton *captionPicture(const QString &name, const QString &hint, const QString &icon,
                            QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setToolTip(hint);
    b->setCursor(Qt::PointingHandCursor);
    // NoFocus keeps a click on a picture from taking the focus away from the field being edited.
    b->setFocusPolicy(Qt::NoFocus);
    const int size = scaledPixels(32, parent);
    b->setIconSize(QSize(size, size));
    b->setIcon(bvIcon(icon));
    return b;
}

CardCaption::CardCaption(QWidget *parent) : CaptionPanel(parent)
{
    m_save = captionPicture(QStringLiteral("SaveButton"), QStringLiteral("Lagre"),
                            QStringLiteral("document-save"), this);
    m_cancel = captionPicture(QStringLiteral("CancelButton"), QStringLiteral("Avbryt"),
                              QStringLiteral("dialog-cancel"), this);
    contentLayout()->addStretch(1);
    contentLayout()->addWidget(m_save);
    contentLayout()->addWidget(m_cancel);
    // Save and cancel start hidden; showEditButtons(true) shows both together while the row is
    // being edited.
    showEditButtons(false);
}

void CardCaption::showEditButtons(bool editing)
{
    m_save->setVisible(editing);
    m_cancel->setVisible(editing);
}

// ---------------------------------------------------------------- CardFieldPanel

CardFieldPanel::CardFieldPanel(const QString &objectName, int columns, QWidget *parent)
    : QFrame(parent), m_nextRow(columns, 0)
{
    setObjectName(objectName);
    setAutoFillBackground(true);
    m_grid = new QGridLayout(this);
    const int margin = scaledPixels(8, this);
    m_grid->setContentsMargins(margin, margin / 2, margin, margin / 2);
    m_grid->setHorizontalSpacing(scaledPixels(6, this));
    m_grid->setVerticalSpacing(scaledPixels(3, this));
}

QLabel *CardFieldPanel::addField(int column, const QString &label, QWidget *control,
                                 const QList<QWidget *> &beside, int rows)
{
    // A card may lay out more columns than its panel was made with (the document card uses
    // three on the register cards' two-column panel): the panel grows rather than writing past
    // its row counters.
    if (column >= m_nextRow.size())
        m_nextRow.resize(column + 1, 0);
    // Each card column uses three grid columns: the label at 3c, the control at 3c+1, and at 3c+2
    // the gap that finish sets. For example, column 1 puts its label in grid column 3 and its
    // control in grid column 4.
    const int row = m_nextRow[column];
    const int c = column * 3;
    QLabel *l = nullptr;
    if (!label.isEmpty()) {
        l = new QLabel(label, this);
        l->setBuddy(control);
        // A label beside a control several rows tall is aligned to the top, so it sits level with
        // the control's first line.
        m_grid->addWidget(l, row, c, Qt::AlignRight | (rows > 1 ? Qt::AlignTop : Qt::AlignVCenter));
    }
    if (beside.isEmpty()) {
        m_grid->addWidget(control, row, c + 1, rows, 1);
    } else {
        auto *box = new QHBoxLayout;
        box->setSpacing(scaledPixels(2, this));
        box->addWidget(control, 1);
        for (QWidget *w : beside)
            box->addWidget(w, 0, rows > 1 ? Qt::Alignment(Qt::AlignTop) : Qt::Alignment());
        // A narrow control keeps its buttons beside it.
        if (control->maximumWidth() < QWIDGETSIZE_MAX)
            box->addStretch(1);
        // The control spans rows grid rows. A memo placed at row 2 with rows = 3 fills rows 2 to
        // 4, and the next field in that column goes to row 5.
        m_grid->addLayout(box, row, c + 1, rows, 1);
    }
    m_nextRow[column] = row + rows;
    // The order of m_placed is the order of adding; fieldsInOrder sorts it into reading order.
    m_placed.append({column, row, control});
    // The dataset's messages name the field by the caption the card shows for it.
    const DbFieldLink *link =
            control->findChild<DbFieldLink *>(QString(), Qt::FindDirectChildrenOnly);
    // A label such as "Navn: " becomes "Navn". An empty label, or a control without a DbFieldLink
    // directly under it, leaves the dataset's label as it was.
    QString caption = label.simplified();
    if (caption.endsWith(QLatin1Char(':')))
        caption.chop(1);
    if (link && link->dataSource() && link->dataSource()->dataset() && !caption.isEmpty())
        link->dataSource()->dataset()->setDisplayLabel(link->fieldName(), caption);
    return l;
}

void CardFieldPanel::addField(int column, QWidget *label, QWidget *control)
{
    if (column >= m_nextRow.size())
        m_nextRow.resize(column + 1, 0);
    const int row = m_nextRow[column];
    m_grid->addWidget(label, row, column * 3, Qt::AlignRight | Qt::AlignVCenter);
    m_grid->addWidget(control, row, column * 3 + 1);
    m_nextRow[column] = row + 1;
    // The label widget is recorded before the control at the same column and row, so the stable
    // sort keeps it before the control in the tab chain.
    m_placed.append({column, row, label});
    m_placed.append({column, row, control});
}

QList<QWidget *> CardFieldPanel::fieldsInOrder() const
{
    QList<Placed> placed = m_placed;
    // Fields are sorted column by column and top to bottom within a column. The sort is stable, so
    // entries at the same place keep the order in which they were added.
    std::stable_sort(placed.begin(), placed.end(), [](const Placed &a, const Placed &b) {
        return a.column != b.column ? a.column < b.column : a.row < b.row;
    });
    QList<QWidget *> fields;
    for (const Placed &p : std::as_const(placed))
        fields << p.control;
    return fields;
}

void SetCardTabOrder(const QList<CardFieldPanel *> &panels, QWidget *last)
{
    QWidget *previous = nullptr;
    // Each widget is linked after the one before it, across all panels in the given order; last,
    // when given, ends the chain.
    const auto chain = [&previous](QWidget *w) {
        // An editable combo box takes the focus through its line edit.
        if (w->focusProxy())
            w = w->focusProxy();
        if (previous)
            QWidget::setTabOrder(previous, w);
        previous = w;
    };
    for (const CardFieldPanel *panel : panels) {
        const QList<QWidget *> fields = panel->fieldsInOrder();
        for (QWidget *w : fields)
            chain(w);
    }
    if (last)
        chain(last);
}

void CardFieldPanel::finish()
{
    // Only the control columns stretch. The gap column is widened only between two columns, never
    // after the last one.
    for (int column = 0; column < m_nextRow.size(); ++column) {
        m_grid->setColumnStretch(column * 3 + 1, 1);
        // A gap between the columns.
        if (column + 1 < m_nextRow.size())
            m_grid->setColumnMinimumWidth(column * 3 + 2, scaledPixels(12, this));
    }
    // The row below the deepest column takes the spare height, so the fields stay at the top. With
    // next rows {5, 3}, row 5 gets the stretch.
    int rows = 0;
    for (int r : std::as_const(m_nextRow))
        rows = qMax(rows, r);
    m_grid->setRowStretch(rows, 1);
}

// ---------------------------------------------------------------- small buttons

QToolButton *cardTextButton(const QString &objectName, const QString &text, const QString &hint,
                            QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(objectName);
    b->setText(text);
    b->setToolTip(hint);
    b->setFocusPolicy(Qt::NoFocus);
    b->setCursor(Qt::PointingHandCursor);
    return b;
}

QToolButton *cardClearButton(const QString &objectName, QWidget *parent)
{
    return cardTextButton(objectName, QStringLiteral("X"), QStringLiteral("Fjern"), parent);
}

QToolButton *cardPickButton(const QString &objectName, const QString &hint, QWidget *parent)
{
    return cardTextButton(objectName, QStringLiteral("..."), hint, parent);
}

QString chooseForCardRow(Dataset *row, const std::function<QString()> &choose)
{
    // With no row, or when the row cannot be put into edit, choose is never called and the answer
    // is empty.
    if (!row)
        return QString();
    const bool editing = row->isEditing();
    if (!editing && !row->edit())
        return QString();
    const QString chosen = choose();
    // Only an edit this function started itself is cancelled when nothing is chosen; a row that
    // was already being edited is left in edit.
    if (chosen.isEmpty() && !editing && row->isEditing())
        row->cancel();
    return chosen;
}

// ---------------------------------------------------------------- data-aware fields

DbEdit *cardEdit(DataSource *source, const QString &field, const QString &objectName,
                 QWidget *parent)
{
    auto *e = new DbEdit(source, field, parent);
    e->setObjectName(objectName);
    return e;
}

DbMemo *cardMemo(DataSource *source, const QString &field, const QString &objectName,
                 QWidget *parent)
{
    auto *m = new DbMemo(source, field, parent);
    m->setObjectName(objectName);
    return m;
}

DbComboBox *cardCombo(DataSource *source, const QString &field, const QStringList &items,
                      bool freeText, const QString &objectName, QWidget *parent)
{
    auto *c = new DbComboBox(parent);
    c->setObjectName(objectName);
    c->setEditable(freeText);
    c->addItems(items);
    c->setField(source, field);
    return c;
}

namespace {

// Marks a card's own look-up list, and one a card has read (ReadCardListsAgain).
const char *const CardListProperty = "bvCardList";
const char *const CardListReadProperty = "bvCardListRead";

} // namespace

Dataset *cardList(QObject *owner, const QString &table, const QString &sql)
{
    // The updating table is the table that openCardList checks read rights against, and the table
    // the unlisted-key reader looks rows up in.
    auto *list = new Dataset(Dataset::Kind::Query, owner);
    list->setReadOnly(true);
    list->setUpdatingTable(table);
    list->setSql(sql);
    list->setProperty(CardListProperty, true);
    return list;
}

void ReadCardListsAgain(QWidget *window)
{
    if (!window)
        return;
    const QList<Dataset *> lists = window->findChildren<Dataset *>();
    for (Dataset *list : lists) {
        if (!list->property(CardListProperty).toBool())
            continue;
        // A list never read (its look-up not shown yet) is read when it is shown.
        const auto *owner = qobject_cast<const QWidget *>(list->parent());
        // A list is read again only if its owner widget is visible (or it has no widget owner) and
        // openCardList has read it before.
        if ((owner && !owner->isVisible()) || !list->property(CardListReadProperty).toBool())
            continue;
        openCardList(list);
    }
}

void openCardList(Dataset *list)
{
    TDatabaseModule *m = DatabaseModule;
    if (!m || !list)
        return;
    // The read mark is set before the open, so ReadCardListsAgain counts the list as read even
    // when the open itself fails.
    list->setProperty(CardListReadProperty, true);
    // An active list that the user may still read is refreshed in place; any other list is closed
    // and opened again on the module's connection.
    if (list->isActive() && HasReadRight(list->updatingTable())) {
        list->refresh();
        return;
    }
    list->close();
    list->setDatabase(m->MyConnection);
    OpenLookupList(*m, list);
}

DbLookupCombo *cardLookup(DataSource *source, const QString &field, Dataset *list,
                          const QString &listFields, int rows, const QString &objectName,
                          QWidget *parent)
{
    auto *c = new DbLookupCombo(parent);
    c->setObjectName(objectName);
    c->setList(list, QStringLiteral("id"), listFields);
    c->setDropDownRows(rows);
    c->setField(source, field);
    // The lists are shared: a list window's filter (projects of one status, the jobs of one
    // day) hides rows a card's stored id names. Those are read by their id, with the list's
    // own columns, and its look-up columns (an order's customer) read by their own keys.
    const QPointer<Dataset> shared(list);
    // The list is held through a QPointer: once the list is gone, the reader gives an empty text
    // instead of using it.
    c->setUnlistedKeyReader([shared, listFields](const QVariant &key) {
        TDatabaseModule *m = DatabaseModule;
        if (!m || !shared)
            return QString();
        // Each shown field: a column of the row, or a look-up through a key column of it.
        struct Shown
        {
            int column;
            Dataset::LookupDefinition lookup;
        };
        QList<Shown> parts;
        QStringList columns;
        // Each name in the semicolon-separated listFields gives one part, which points at its
        // position in columns; a name that is neither kind is skipped. Values come back in column
        // order, so part.column picks out each one.
        for (const QString &listed : listFields.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString name = listed.trimmed();
            const Field f = shared->findField(name);
            Dataset::LookupDefinition lookup;
            // A field that is valid and not read-only is read as a column of the row. Otherwise a
            // look-up keyed on the other list's id is read through its key column and resolved in
            // a second query.
            if (f.isValid() && !f.isReadOnly()) {
                parts.append(Shown {int(columns.size()), {}});
                columns << SqlText::quoteIdentifier(f.name());
            } else if (shared->lookupDefinition(name, &lookup) && lookup.list &&
                       lookup.listKeyField == QLatin1String("id")) {
                parts.append(Shown {int(columns.size()), lookup});
                columns << SqlText::quoteIdentifier(lookup.keyField);
            }
        }
        QStringList values;
        // No readable column, or no row for the key, gives an empty text.
        if (columns.isEmpty() ||
            !LookUpById(*m, shared->updatingTable(), columns.join(QLatin1Char(',')), key.toInt(),
                        &values))
            return QString();
        QStringList texts;
        for (const Shown &part : std::as_const(parts)) {
            // A look-up whose key finds no row in its own list adds nothing, so only the parts
            // found are joined by spaces.
            const QString value = values.value(part.column);
            QStringList looked;
            if (!part.lookup.list)
                texts << value;
            else if (LookUpById(*m, part.lookup.list->updatingTable(),
                                SqlText::quoteIdentifier(part.lookup.listResultField),
                                value.toInt(), &looked))
                texts << looked.value(0);
        }
        return texts.join(QLatin1Char(' ')).trimmed();
    });
    return c;
}

namespace {

// Reads a card's list of project parts again for the project of the card's row.
class PartListFollower : public QObject
{
public:
    PartListFollower(DbLookupCombo *combo, Dataset *list, DataSource *source,
                     const QString &partField, const QString &projectField)
        : QObject(combo), m_combo(combo), m_list(list), m_source(source), m_partField(partField),
          m_projectField(projectField)
    {
        // The follower is parented to the combo, so it lives as long as the combo does and watches
        // its Show event.
        combo->installEventFilter(this);
        connect(source, &DataSource::dataChanged, this, [this](const Field &changed) {
            const bool project = changed.isValid() &&
                    changed.name().compare(m_projectField, Qt::CaseInsensitive) == 0;
            // A change with no valid field (the whole row has changed) or a change of the project
            // field queues a new read of the parts.
            if (!changed.isValid() || project)
                queueRead();
            // Another project given to the row being edited: a part of the one before goes.
            if (project && changed.dataset() && changed.dataset()->isEditing())
                m_projectChanged = true;
        });
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Returning false lets the combo handle its Show event as usual after the list has been
        // read.
        if (watched == m_combo && event->type() == QEvent::Show)
            read(true);
        return false;
    }

private:
    // Once the dataset has finished what it is doing; a combo not on screen reads when shown.
    void queueRead()
    {
        // Several changes in one pass of the event loop queue only one read, which runs after the
        // dataset has finished.
        if (m_queued)
            return;
        m_queued = true;
        QTimer::singleShot(0, this, [this] {
            m_queued = false;
            // A hidden combo skips the read unless the project has changed, because the row's part
            // must then be checked against the new project's parts.
            if (m_combo->isVisible() || m_projectChanged)
                read(false);
            if (m_projectChanged) {
                m_projectChanged = false;
                dropPartOfAnotherProject();
            }
        });
    }

    // The row's part, when the parts of its project now read do not hold it, is cleared as the
    // card's "X" clears it: a registration of one project never keeps a part of another. Left
    // as it is when the parts could not be read.
    void dropPartOfAnotherProject()
    {
        Dataset *row = m_source ? m_source->dataset() : nullptr;
        // Nothing is cleared when the row is not being edited or the list is not active, that is,
        // when the parts could not be read.
        if (!row || !row->isEditing() || !m_list->isActive())
            return;
        const Field part = row->findField(m_partField);
        // A null or non-positive part stands for no part and is left alone.
        if (!part.isValid() || part.isNull() || part.asInteger() <= 0)
            return;
        if (m_list->lookup(QStringLiteral("id"), part.asInteger(), QStringLiteral("id")).isNull())
            row->fieldByName(m_partField).setAsInteger(0);
    }

    // A user who may not read the parts was told in the log as the combo showed, not again on
    // every row.
    void read(bool shown)
    {
        // On row changes, an inactive list that the user may not read is not tried again;
        // read(true) at Show always tries.
        if (!shown && !m_list->isActive() && !HasReadRight(m_list->updatingTable()))
            return;
        Dataset *row = m_source ? m_source->dataset() : nullptr;
        // Project 0 is used when the row is inactive or its project field is missing or null.
        int project = 0;
        if (row && row->isActive()) {
            const Field f = row->findField(m_projectField);
            if (f.isValid() && !f.isNull())
                project = f.asInteger();
        }
        m_list->setParam(QStringLiteral("project"), project);
        openCardList(m_list);
    }

    DbLookupCombo *m_combo;
    Dataset *m_list;
    QPointer<DataSource> m_source;
    QString m_partField;
    QString m_projectField;
    bool m_queued = false;
    bool m_projectChanged = false;
};

} // namespace

DbLookupCombo *cardPartLookup(DataSource *source, const QString &field, const QString &projectField,
                              const QString &listFields, int rows, const QString &objectName,
                              QWidget *parent)
{
    // The list is made without an owner and moved under the combo once the combo exists, so the
    // combo owns it. Its project parameter starts at 0.
    Dataset *list = cardList(nullptr, QStringLiteral("subproject"),
                             QStringLiteral("SELECT `id`, `systemnumber`, `systemname` FROM "
                                            "`subproject` WHERE `project`=:project ORDER BY "
                                            "`systemnumber`, `id`"));
    list->setParam(QStringLiteral("project"), 0);
    DbLookupCombo *combo = cardLookup(source, field, list, listFields, rows, objectName, parent);
    list->setParent(combo);
    if (source)
        new PartListFollower(combo, list, source, field, projectField);
    return combo;
}

namespace {

// Reads a card's own look-up list each time its combo is shown.
class ListReadWhenShown : public QObject
{
public:
    ListReadWhenShown(QWidget *combo, Dataset *list) : QObject(combo), m_list(list)
    {
        // The filter returns false, so each Show reads the list and the combo still gets the
        // event.
        combo->installEventFilter(this);
    }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            openCardList(m_list);
        return false;
    }

private:
    Dataset *m_list;
};

// Narrows a search look-up's list to the rows whose searched columns begin with the text typed
// into its combo, a moment after the typing stops.
class ListSearch : public QObject
{
public:
    ListSearch(DbLookupCombo *combo, Dataset *list, int searched)
        : QObject(combo), m_combo(combo), m_list(list), m_searched(searched)
    {
        // With NoInsert and no completer, typed text is never added as an item and never
        // completed, so only the list rows can be chosen.
        combo->setEditable(true);
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->setCompleter(nullptr);
        m_timer.setSingleShot(true);
        m_timer.setInterval(250);
        connect(&m_timer, &QTimer::timeout, this, [this] { search(); });
        // textEdited fires only for user edits, so each key press restarts the 250 ms timer, and
        // the setText calls in search and showStored do not.
        connect(combo->lineEdit(), &QLineEdit::textEdited, this, [this] { m_timer.start(); });
        // The combo has the focus and passes its keys on to its line edit.
        combo->installEventFilter(this);
        setPattern(QString());
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::KeyPress && watched == m_combo) {
            const int key = static_cast<QKeyEvent *>(event)->key();
            // Enter after typing first runs any search still waiting, then takes the first row
            // found. The key is consumed, so the card does not also handle it.
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && m_typed) {
                if (m_timer.isActive())
                    search();
                takeFirst();
                return true;
            }
            if (key == Qt::Key_Escape && m_typed) {
                showStored();
                return true;
            }
        } else if (event->type() == QEvent::FocusOut && watched == m_combo &&
                   static_cast<QFocusEvent *>(event)->reason() != Qt::PopupFocusReason && m_typed) {
            // Typing chose nothing: the box shows the stored row again.
            showStored();
        } else if (event->type() == QEvent::Show && watched == m_combo && !m_typed) {
            // A combo shown with nothing typed lists the first rows, with every pattern set back
            // to match any text.
            setPattern(QString());
            openCardList(m_list);
        }
        return false;
    }

private:
    void setPattern(const QString &typed)
    {
        // Typed "Ol" gives a pattern of the escaped text followed by "%", which matches values
        // that begin with "Ol". Every :textN parameter gets the same pattern, and the query ORs
        // them.
        const QString pattern = EscapeLike(typed) + QLatin1Char('%');
        for (int i = 0; i < m_searched; ++i)
            m_list->setParam(QStringLiteral("text") + QString::number(i), pattern);
    }

    void search()
    {
        m_timer.stop();
        QLineEdit *edit = m_combo->lineEdit();
        const QString typed = edit->text();
        const int cursor = edit->cursorPosition();
        setPattern(typed.trimmed());
        // Only non-empty text counts as a narrowing, so only a real search makes showStored read
        // the first rows again.
        m_narrowed = !typed.trimmed().isEmpty();
        openCardList(m_list);
        // Reading the list showed the stored row in the box: the typing goes on.
        edit->setText(typed);
        edit->setCursorPosition(cursor);
        m_typed = true;
    }

    // The first row found, as if chosen from the list.
    void takeFirst()
    {
        for (int i = 0; i < m_combo->count(); ++i) {
            // Only an item with data whose id is still in the active list counts, so a stored row
            // shown outside the search result is passed over.
            if (m_combo->itemData(i).isValid() && m_list->isActive() &&
                !m_list->lookup(QStringLiteral("id"), m_combo->itemData(i), QStringLiteral("id"))
                         .isNull()) {
                m_combo->setCurrentIndex(i);
                // activated is emitted as a choice made by the user would emit it; setCurrentIndex
                // alone does not emit it.
                Q_EMIT m_combo->activated(i);
                break;
            }
        }
        showStored();
    }

    void showStored()
    {
        m_timer.stop();
        m_typed = false;
        // The next look lists the first rows again, not those of a search given up.
        if (m_narrowed) {
            m_narrowed = false;
            setPattern(QString());
            openCardList(m_list);
        }
        const int index = m_combo->currentIndex();
        // With no current item (index -1), the box is left empty.
        m_combo->lineEdit()->setText(index >= 0 ? m_combo->itemText(index) : QString());
    }

    DbLookupCombo *m_combo;
    Dataset *m_list;
    int m_searched;
    QTimer m_timer;
    bool m_typed = false;
    bool m_narrowed = false;
};

} // namespace

DbLookupCombo *cardOwnLookup(DataSource *source, const QString &field, const QString &table,
                             const QString &sql, const QString &listFields, int rows,
                             const QString &objectName, QWidget *parent)
{
    Dataset *list = cardList(nullptr, table, sql);
    DbLookupCombo *combo = cardLookup(source, field, list, listFields, rows, objectName, parent);
    list->setParent(combo);
    new ListReadWhenShown(combo, list);
    return combo;
}

DbLookupCombo *cardSearchLookup(DataSource *source, const QString &field, const QString &table,
                                const QStringList &shownColumns, const QStringList &searchColumns,
                                const QString &orderBy, const QString &objectName, QWidget *parent)
{
    // With searchColumns {name, city}, the query reads WHERE `name` LIKE :text0 OR `city` LIKE
    // :text1, limited to CardSearchRows rows. orderBy is put into the query as given.
    QStringList columns = {QStringLiteral("`id`")};
    for (const QString &c : shownColumns)
        columns << SqlText::quoteIdentifier(c);
    QStringList found;
    for (int i = 0; i < searchColumns.size(); ++i)
        found << SqlText::quoteIdentifier(searchColumns.at(i)) + QStringLiteral(" LIKE :text") +
                        QString::number(i);
    Dataset *list = cardList(
            nullptr, table,
            QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) + QStringLiteral(" FROM ") +
                    SqlText::quoteIdentifier(table) + QStringLiteral(" WHERE ") +
                    found.join(QStringLiteral(" OR ")) + QStringLiteral(" ORDER BY ") + orderBy +
                    QStringLiteral(" LIMIT ") + QString::number(CardSearchRows));
    DbLookupCombo *combo = cardLookup(source, field, list, shownColumns.join(QLatin1Char(';')), 15,
                                      objectName, parent);
    list->setParent(combo);
    new ListSearch(combo, list, int(searchColumns.size()));
    return combo;
}

void KeepRowContactListed(DbLookupCombo *contacts, DataSource *source, const QString &companyField)
{
    if (!contacts || !source)
        return;
    // The shared flag lets several row changes in one event-loop pass queue a single check.
    auto queued = std::make_shared<bool>(false);
    QObject::connect(source, &DataSource::dataChanged, contacts, [=](const Field &changed) {
        // Only a change of the whole row (no valid field) starts the check; an edit of one field
        // does not.
        if (changed.isValid() || *queued)
            return;
        *queued = true;
        // Once the combo has shown the row, and once the work that read it is done (a change
        // of user reads the contacts after the documents).
        QTimer::singleShot(0, contacts, [=] {
            *queued = false;
            TDatabaseModule *m = DatabaseModule;
            Dataset *row = source->dataset();
            if (!m || !row || !row->isActive() || row->isEmpty() || row->isEditing() ||
                !contacts->window()->isVisible() || ContactWhere.isEmpty() ||
                !HasReadRight(QStringLiteral("contact")) || contacts->showsKey())
                return;
            const Field company = row->findField(companyField);
            // A filter that already names the row's company is kept. Any other filter is cleared
            // and the contact query read again, so the row's contact can be listed.
            if (company.isValid() &&
                ContactWhere == QStringLiteral("companyid=") + QString::number(company.asInteger()))
                return;
            AnnounceViewChange(m->ContactQuery);
            ContactWhere.clear();
            m->ReopenContactQuery();
        });
    });
}

DbDateEdit *cardDateEdit(DataSource *source, const QString &field, const QString &objectName,
                         QWidget *parent)
{
    auto *e = new DbDateEdit(parent);
    e->setObjectName(objectName);
    e->setField(source, field);
    return e;
}

void PickDateInto(DbDateEdit *edit)
{
    // If the field cannot be put into edit, no picker is shown.
    if (!edit->link()->beginEdit())
        return;
    QDate date;
    try {
        date = PickDate(edit->text());
    } catch (const ConvertError &e) {
        Prompt::refuse(e.message());
        return;
    }
    // The link keeps what a control itself writes from coming back to it: the chosen date is
    // shown at once.
    if (date.isValid() && edit->link()->write(date))
        edit->refresh();
}

// ---------------------------------------------------------------- DbStatusCombo

DbStatusCombo::DbStatusCombo(const QStringList &statuses, QWidget *parent)
    : QComboBox(parent), m_link(this)
{
    setEditable(false);
    addItems(statuses);
    connect(&m_link, &DbFieldLink::refreshNeeded, this, &DbStatusCombo::refresh);
    connect(this, &QComboBox::activated, this, [this](int index) {
        // m_refreshing ignores the activation that refresh itself causes; a negative index means
        // no choice.
        if (m_refreshing || index < 0)
            return;
        const QString chosen = itemText(index);
        const Field f = m_link.field();
        const QString stored = f.isValid() ? f.asString() : QString();
        // The list shows the stored status until the card has written the new one.
        refresh();
        if (chosen != stored && m_link.canChange())
            Q_EMIT statusChosen(chosen);
    });
}

void DbStatusCombo::setField(DataSource *source, const QString &fieldName)
{
    m_link.setDataSource(source);
    m_link.setFieldName(fieldName);
    refresh();
}

void DbStatusCombo::refresh()
{
    m_refreshing = true;
    const Field f = m_link.field();
    // A stored text outside the vocabulary shows as no choice.
    setCurrentIndex(f.isValid() ? findText(f.asString(), Qt::MatchExactly | Qt::MatchCaseSensitive)
                                : -1);
    // The combo is enabled only when it has a field the link allows to be changed.
    setEnabled(f.isValid() && m_link.canChange());
    m_refreshing = false;
}

// ---------------------------------------------------------------- menu keys

bool TriggerMenuShortcut(QMenu *menu, const QKeyEvent *event)
{
    // A key Qt cannot name is never matched.
    if (!menu || event->key() == Qt::Key_unknown)
        return false;
    const QKeySequence pressed(event->keyCombination());
    const QList<QAction *> actions = menu->actions();
    for (QAction *a : actions) {
        if (!a->isVisible())
            continue;
        if (QMenu *sub = a->menu()) {
            // Submenus are searched depth-first; a disabled submenu is skipped, and so are hidden
            // entries.
            if (a->isEnabled() && TriggerMenuShortcut(sub, event))
                return true;
            continue;
        }
        // Only an exact match counts, so a key that merely begins a longer sequence is passed on.
        if (!a->shortcut().isEmpty() &&
            a->shortcut().matches(pressed) == QKeySequence::ExactMatch) {
            // A key whose entry is off now is taken all the same: it must not reach the
            // window behind with another meaning.
            if (a->isEnabled())
                a->trigger();
            return true;
        }
    }
    return false;
}

QCheckBox *cardCheck(DataSource *source, const QString &field, const QString &text,
                     const QString &objectName, QWidget *parent)
{
    auto *c = new DbCheckBox(text, parent);
    c->setObjectName(objectName);
    // The field stores "1" when checked and "0" when unchecked.
    c->setValues(QStringLiteral("1"), QStringLiteral("0"));
    c->setField(source, field);
    return c;
}

QLabel *cardValueLabel(const QString &objectName, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(objectName);
    l->setMinimumWidth(scaledPixels(48, parent));
    return l;
}

QAction *addCardMenuEntry(QObject *receiver, QMenu *menu, const QString &name,
                          const QString &caption, const QKeySequence &keys,
                          std::function<void()> handler)
{
    QAction *a = menu->addAction(caption);
    a->setObjectName(name);
    if (!keys.isEmpty()) {
        a->setShortcut(keys);
        // The key is bound to the menu widget alone; while the focus is elsewhere,
        // TriggerMenuShortcut is what matches it.
        a->setShortcutContext(Qt::WidgetShortcut);
    }
    // The handler runs with receiver as the context object, so the connection goes when receiver
    // is destroyed.
    QObject::connect(a, &QAction::triggered, receiver, std::move(handler));
    return a;
}
