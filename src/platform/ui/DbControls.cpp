#include "platform/ui/DbControls.h"

#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/DatasetValues.h"
#include "platform/Prompt.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>

// ---- DbFieldLink ------------------------------------------------------------------------------

bool FocusTakenByAnotherWindow(const QWidget *control)
{
    // The window that takes the focus is the active one by the time the control hears of it.
    const QWidget *active = QApplication::activeWindow();
    return active && active != control->window();
}

DbFieldLink::DbFieldLink(QWidget *control) : QObject(control), m_control(control) { }

namespace {
const char RefusedProperty[] = "refused";
const char UnrefusedBaseProperty[] = "unrefusedBase";
} // namespace

void MarkRefused(QWidget *control, bool refused)
{
    if (!control || IsMarkedRefused(control) == refused)
        return;
    control->setProperty(RefusedProperty, refused);
    QPalette p = control->palette();
    if (refused) {
        control->setProperty(UnrefusedBaseProperty, QVariant::fromValue(p.brush(QPalette::Base)));
        p.setColor(QPalette::Base, QColor(255, 214, 214));
    } else {
        p.setBrush(QPalette::Base, control->property(UnrefusedBaseProperty).value<QBrush>());
    }
    control->setPalette(p);
}

bool IsMarkedRefused(const QWidget *control)
{
    return control && control->property(RefusedProperty).toBool();
}

void DbFieldLink::reportRefused(const QString &message)
{
    MarkRefused(m_control, true);
    if (FocusTakenByAnotherWindow(m_control))
        return;
    Prompt::refuse(message);
    if (const Field f = field(); f.isValid())
        f.dataset()->noteRefusedInputTold(m_fieldName);
}

void DbFieldLink::setDataSource(DataSource *source)
{
    m_source = source;
    connectSource();
    Q_EMIT refreshNeeded();
}

DataSource *DbFieldLink::dataSource() const
{
    return m_source;
}

void DbFieldLink::setFieldName(const QString &fieldName)
{
    m_fieldName = fieldName;
    Q_EMIT refreshNeeded();
}

QString DbFieldLink::fieldName() const
{
    return m_fieldName;
}

void DbFieldLink::connectSource()
{
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    if (!m_source)
        return;
    auto refresh = [this]() {
        if (!m_writing)
            Q_EMIT refreshNeeded();
    };
    m_connections << connect(m_source, &DataSource::stateChanged, this, refresh);
    m_connections << connect(m_source, &DataSource::datasetChanged, this, refresh);
    m_connections << connect(m_source, &DataSource::dataChanged, this, &DbFieldLink::onDataChanged);
}

void DbFieldLink::onDataChanged(const Field &changed)
{
    if (m_writing)
        return;
    if (!changed.isValid()) {
        Q_EMIT refreshNeeded();
        return;
    }
    const Field own = field();
    // Look-up and calculated fields follow other fields of the row.
    if (!own.isValid() || own.index() == changed.index() || own.kind() != FieldKind::Data)
        Q_EMIT refreshNeeded();
}

Field DbFieldLink::field() const
{
    if (!m_source || !m_source->dataset() || m_fieldName.isEmpty())
        return Field();
    Dataset *ds = m_source->dataset();
    if (!ds->isActive())
        return Field();
    return ds->findField(m_fieldName);
}

bool DbFieldLink::canChange() const
{
    const Field f = field();
    if (!f.isValid() || f.isReadOnly() || f.isComputed())
        return false;
    Dataset *ds = f.dataset();
    // Without a row shown there is none to change: typing would begin a new row (edit() on
    // an empty dataset inserts), which a window begins by its own command. A card left on no
    // row by another window stores nothing new.
    return ds->canModify() && (ds->isEditing() || (m_source->autoEdit() && !ds->isEmpty()));
}

void DbFieldLink::holdRefused(const QString &message)
{
    // Another text than the one refused as the control was left.
    MarkRefused(m_control, false);
    if (const Field f = field(); f.isValid())
        f.dataset()->holdRefusedInput(m_fieldName, message);
}

void DbFieldLink::releaseRefused()
{
    MarkRefused(m_control, false);
    if (const Field f = field(); f.isValid())
        f.dataset()->releaseRefusedInput(m_fieldName);
}

bool DbFieldLink::beginEdit()
{
    if (!canChange())
        return false;
    Dataset *ds = field().dataset();
    if (ds->isEditing())
        return true;
    // The control keeps what the user typed while the dataset announces its new state.
    m_writing = true;
    const bool ok = ds->edit();
    m_writing = false;
    return ok && ds->isEditing();
}

bool DbFieldLink::write(const QVariant &value)
{
    if (!beginEdit())
        return false;
    m_writing = true;
    try {
        field().setValue(value);
    } catch (const ConvertError &e) {
        m_writing = false;
        Prompt::refuse(e.message());
        return false;
    } catch (const DatasetError &e) {
        m_writing = false;
        Prompt::error(e.message());
        return false;
    }
    m_writing = false;
    return true;
}

// ---- DbEdit -------------------------------------------------------------------------------------

DbEdit::DbEdit(QWidget *parent) : QLineEdit(parent), m_link(this)
{
    connect(&m_link, &DbFieldLink::refreshNeeded, this, &DbEdit::refresh);
    connect(this, &QLineEdit::textEdited, this, &DbEdit::onTextEdited);
    connect(this, &QLineEdit::editingFinished, this, &DbEdit::reportPending);
    refresh();
}

DbEdit::DbEdit(DataSource *source, const QString &fieldName, QWidget *parent) : DbEdit(parent)
{
    setField(source, fieldName);
}

void DbEdit::setField(DataSource *source, const QString &fieldName)
{
    m_link.setFieldName(fieldName);
    m_link.setDataSource(source);
}

// An amount reads in the field as the lists show it ("24282.50", not "24282.5"). Shown to
// the hundredth or finer it is rounded as the lists round it while it is only looked at: what
// lies below an øre is no amount ("0.005" reads "0.01"). In the field being edited, and shown
// coarser (where rounding would put it a tenth or a whole off), it keeps every decimal it has:
// the field is for editing it.
static QString dbEditText(const Field &f, bool editing)
{
    const QString plain = f.asString();
    if (f.type() != FieldType::Float || f.isNull())
        return plain;
    const QString shown = f.displayText();
    const qsizetype point = shown.indexOf(QLatin1Char('.'));
    if (!editing && point >= 0 && shown.size() - point - 1 >= 2)
        return shown;
    const QVariant value = f.value();
    bool ok = false;
    const double read = shown.toDouble(&ok);
    const double held = value.toDouble();
    return ok && qAbs(read - held) <= 1e-9 * qMax(1.0, qAbs(held)) ? shown : plain;
}

void DbEdit::refresh()
{
    if (m_hasPending)
        m_link.releaseRefused();
    m_hasPending = false;
    const Field f = m_link.field();
    if (!f.isValid()) {
        clear();
        setReadOnly(true);
        return;
    }
    setMaxLength(f.size() > 0 ? f.size() : 32767);
    const QString t = dbEditText(f, hasFocus());
    if (text() != t)
        setText(t);
    setReadOnly(!m_link.canChange());
}

void DbEdit::focusInEvent(QFocusEvent *event)
{
    // Every decimal of an amount while it is edited; before the line edit selects its text.
    if (!m_hasPending)
        refresh();
    QLineEdit::focusInEvent(event);
}

void DbEdit::focusOutEvent(QFocusEvent *event)
{
    QLineEdit::focusOutEvent(event);
    // Looked at again: as the lists show it. Not while a menu of the field is open.
    if (!m_hasPending && event->reason() != Qt::PopupFocusReason)
        refresh();
}

static bool isTextType(FieldType t)
{
    return t == FieldType::String || t == FieldType::Memo || t == FieldType::Unknown;
}

void DbEdit::onTextEdited(const QString &text)
{
    const Field f = m_link.field();
    if (!f.isValid())
        return;
    if (!isTextType(f.type())) {
        try {
            DatasetValues::convert(text, f.type(), f.name());
        } catch (const ConvertError &e) {
            // "12," or "1.3." on the way to a value: kept, reported only when left so, and
            // the row not saved while it stands.
            m_hasPending = true;
            if (!m_link.beginEdit())
                refresh();
            else
                m_link.holdRefused(e.message());
            return;
        }
    }
    if (m_hasPending)
        m_link.releaseRefused();
    m_hasPending = false;
    if (!m_link.write(text))
        refresh();
}

void DbEdit::reportPending()
{
    if (!m_hasPending || m_reporting)
        return;
    const Field f = m_link.field();
    if (!f.isValid())
        return;
    m_reporting = true;
    try {
        DatasetValues::convert(text(), f.type(), f.name());
    } catch (const ConvertError &e) {
        m_link.reportRefused(e.message());
    }
    m_reporting = false;
}

// ---- DbMemo -------------------------------------------------------------------------------------

DbMemo::DbMemo(QWidget *parent) : QPlainTextEdit(parent), m_link(this)
{
    connect(&m_link, &DbFieldLink::refreshNeeded, this, &DbMemo::refresh);
    connect(document(), &QTextDocument::contentsChange, this, [this](int from, int, int added) {
        m_changeStart = from;
        m_changeAdded = added;
    });
    connect(this, &QPlainTextEdit::textChanged, this, &DbMemo::onTextChanged);
    refresh();
}

DbMemo::DbMemo(DataSource *source, const QString &fieldName, QWidget *parent) : DbMemo(parent)
{
    setField(source, fieldName);
}

void DbMemo::setField(DataSource *source, const QString &fieldName)
{
    m_link.setFieldName(fieldName);
    m_link.setDataSource(source);
}

void DbMemo::refresh()
{
    const Field f = m_link.field();
    QString t = f.isValid() ? f.asString() : QString();
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    if (toPlainText() != t) {
        m_refreshing = true;
        setPlainText(t);
        m_refreshing = false;
    }
    setReadOnly(!m_link.canChange());
}

void DbMemo::onTextChanged()
{
    if (m_refreshing)
        return;
    // Stored with CR LF line ends, as the rest of the system writes its multi-line texts.
    QString t = toPlainText();
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    const Field f = m_link.field();
    if (f.isValid() && f.size() > 0 && t.size() > f.size()) {
        cutToLimit(t.size() - f.size());
        return;
    }
    if (!m_link.write(t))
        refresh();
}

// Takes back the end of what was just typed or pasted, so the stored text (a line break
// stored as two characters) fits its column; the shortened text is written as it changes.
void DbMemo::cutToLimit(qsizetype excess)
{
    QTextCursor c(document());
    const int end = qMin(m_changeStart + m_changeAdded, document()->characterCount() - 1);
    c.setPosition(qMax(0, qMin(m_changeStart, end)));
    c.setPosition(end, QTextCursor::KeepAnchor);
    const QString added = c.selectedText();
    qsizetype cut = 0;
    int chars = 0;
    for (qsizetype i = added.size() - 1; i >= 0 && cut < excess; --i) {
        cut += added.at(i) == QChar::ParagraphSeparator ? 2 : 1;
        ++chars;
    }
    if (cut < excess) {
        // Not a change that added text (the field's limit is below what it held): show the
        // stored value again.
        refresh();
        return;
    }
    c.setPosition(end - chars);
    c.setPosition(end, QTextCursor::KeepAnchor);
    c.removeSelectedText();
}

// ---- DbGridDelegate -----------------------------------------------------------------------------

QWidget *DbGridDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                                      const QModelIndex &index) const
{
    QWidget *editor = QStyledItemDelegate::createEditor(parent, option, index);
    auto *line = qobject_cast<QLineEdit *>(editor);
    const auto *model = qobject_cast<const DatasetModel *>(index.model());
    if (line && model) {
        const int limit = model->maxLength(index.column());
        if (limit > 0)
            line->setMaxLength(limit);
    }
    return editor;
}

// ---- DbCheckBox ---------------------------------------------------------------------------------

DbCheckBox::DbCheckBox(const QString &text, QWidget *parent) : QCheckBox(text, parent), m_link(this)
{
    connect(&m_link, &DbFieldLink::refreshNeeded, this, &DbCheckBox::refresh);
    connect(this, &QCheckBox::clicked, this, &DbCheckBox::onClicked);
    refresh();
}

void DbCheckBox::setField(DataSource *source, const QString &fieldName)
{
    m_link.setFieldName(fieldName);
    m_link.setDataSource(source);
}

void DbCheckBox::setValues(const QString &checkedValue, const QString &uncheckedValue)
{
    m_checkedValue = checkedValue;
    m_uncheckedValue = uncheckedValue;
    refresh();
}

void DbCheckBox::refresh()
{
    const Field f = m_link.field();
    setChecked(f.isValid() && !f.isNull() && f.asString().trimmed() == m_checkedValue);
    setEnabled(m_link.canChange());
}

void DbCheckBox::onClicked(bool checked)
{
    if (!m_link.write(checked ? m_checkedValue : m_uncheckedValue))
        refresh();
}

// ---- SizeApartFromEntries -----------------------------------------------------------------------

void SizeApartFromEntries(QComboBox *combo)
{
    // Qt sizes a combo box, its smallest size too, to its widest entry: one long company name
    // or order text made a card wider than the screen.
    constexpr int Characters = 12;
    combo->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    combo->setMinimumContentsLength(Characters);
}

// ---- DbComboBox ---------------------------------------------------------------------------------

DbComboBox::DbComboBox(QWidget *parent) : QComboBox(parent), m_link(this)
{
    connect(&m_link, &DbFieldLink::refreshNeeded, this, &DbComboBox::refresh);
    connect(this, &QComboBox::activated, this, &DbComboBox::onActivated);
    connect(this, &QComboBox::editTextChanged, this, [this](const QString &text) {
        if (m_refreshing || !isEditable())
            return;
        const Field f = m_link.field();
        if (f.isValid() && f.asString() == text)
            return;
        if (!m_link.write(text))
            refresh();
    });
    refresh();
}

void DbComboBox::setField(DataSource *source, const QString &fieldName)
{
    m_link.setFieldName(fieldName);
    m_link.setDataSource(source);
}

void DbComboBox::refresh()
{
    m_refreshing = true;
    const Field f = m_link.field();
    const QString t = f.isValid() ? f.asString() : QString();
    if (isEditable()) {
        if (f.isValid() && f.size() > 0)
            lineEdit()->setMaxLength(f.size());
        if (currentText() != t)
            setEditText(t);
    } else {
        setCurrentIndex(findText(t));
    }
    setEnabled(m_link.canChange());
    m_refreshing = false;
}

void DbComboBox::onActivated(int index)
{
    if (index < 0 || !m_link.write(itemText(index)))
        refresh();
}

// ---- DbLookupCombo ------------------------------------------------------------------------------

namespace {

// A look-up combo reads its list when it is first shown, not when its window is built ahead
// of use: a card made before the main window's first paint reads none of its lists (thousands
// of companies, every order number) then. Once shown, it follows its list as before, also
// while its window is hidden between uses.
class FillWhenShown : public QObject
{
public:
    explicit FillWhenShown(DbLookupCombo *combo) : QObject(combo), m_combo(combo)
    {
        setObjectName(name());
        combo->installEventFilter(this);
    }
    static QString name() { return QStringLiteral("fillWhenShown"); }
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_combo && event->type() == QEvent::Show) {
            m_shown = true;
            m_combo->refresh();
        }
        return false;
    }
    static bool shownBefore(const DbLookupCombo *combo)
    {
        const auto *self = static_cast<FillWhenShown *>(
                combo->findChild<QObject *>(name(), Qt::FindDirectChildrenOnly));
        return self && self->m_shown;
    }

private:
    DbLookupCombo *m_combo;
    bool m_shown = false;
};

} // namespace

DbLookupCombo::DbLookupCombo(QWidget *parent) : QComboBox(parent), m_link(this)
{
    SizeApartFromEntries(this);
    connect(&m_link, &DbFieldLink::refreshNeeded, this, &DbLookupCombo::refresh);
    connect(this, &QComboBox::activated, this, &DbLookupCombo::onActivated);
    new FillWhenShown(this);
    refresh();
}

void DbLookupCombo::setField(DataSource *source, const QString &fieldName)
{
    m_link.setFieldName(fieldName);
    m_link.setDataSource(source);
}

void DbLookupCombo::setList(Dataset *list, const QString &keyField, const QString &listFields)
{
    for (const auto &c : std::as_const(m_listConnections))
        disconnect(c);
    m_listConnections.clear();
    m_list = list;
    m_keyField = keyField;
    m_listFields = listFields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    for (QString &f : m_listFields)
        f = f.trimmed();
    if (list) {
        // The shown texts follow the list: a renamed company shows at once.
        m_listConnections << connect(list, &Dataset::resetDone, this, &DbLookupCombo::listChanged);
        m_listConnections << connect(list, &Dataset::rowChanged, this, &DbLookupCombo::listChanged);
        m_listConnections << connect(list, &Dataset::rowRemoved, this, &DbLookupCombo::listChanged);
        m_listConnections << connect(list, &Dataset::rowsInserted, this,
                                     &DbLookupCombo::listChanged);
        // A list reopened (new SQL) tells its rows before it is open again.
        m_listConnections << connect(list, &Dataset::stateChanged, this,
                                     &DbLookupCombo::listChanged);
    }
    m_itemsStale = true;
    refresh();
}

void DbLookupCombo::listChanged()
{
    if (m_filling)
        return;
    m_itemsStale = true;
    // A renamed row shows its new name also where the list does not hold it.
    m_unlistedKey.clear();
    refresh();
}

void DbLookupCombo::setUnlistedKeyReader(std::function<QString(const QVariant &key)> reader)
{
    m_unlistedReader = std::move(reader);
    m_unlistedKey.clear();
    refresh();
}

void DbLookupCombo::fillItems()
{
    m_filling = true;
    clear();
    m_unlistedIndex = -1;
    if (m_list && m_list->isActive()) {
        m_list->fetchAll();
        const Field key = m_list->findField(m_keyField);
        QList<int> shown;
        for (const QString &name : std::as_const(m_listFields)) {
            const Field f = m_list->findField(name);
            if (f.isValid())
                shown << f.index();
        }
        if (key.isValid()) {
            const int n = m_list->fetchedCount();
            for (int row = 0; row < n; ++row) {
                QStringList parts;
                for (int i : std::as_const(shown))
                    parts << m_list->displayTextAt(row, i);
                addItem(parts.join(QLatin1Char(' ')), m_list->valueAt(row, key.index()));
            }
        }
    }
    // A closed list is read once it is open.
    m_itemsStale = !m_list || !m_list->isActive();
    m_filling = false;
}

void DbLookupCombo::refresh()
{
    if (m_itemsStale && (isVisible() || FillWhenShown::shownBefore(this)))
        fillItems();
    const Field f = m_link.field();
    int index = listedIndexOf(f);
    if (index < 0)
        index = unlistedIndexOf(f);
    else
        dropUnlisted();
    setCurrentIndex(index);
    setEnabled(m_link.canChange());
}

int DbLookupCombo::listedIndexOf(const Field &field) const
{
    if (!field.isValid() || field.isNull())
        return -1;
    const QString key = field.asString();
    for (int i = 0; i < count(); ++i) {
        const QVariant v = itemData(i);
        if (i != m_unlistedIndex && !v.isNull() && DatasetValues::toText(v, field.type()) == key)
            return i;
    }
    return -1;
}

int DbLookupCombo::unlistedIndexOf(const Field &field)
{
    const QString key = field.isValid() && !field.isNull() ? field.asString() : QString();
    if (!m_unlistedReader || key.isEmpty() || key == QLatin1String("0")) {
        dropUnlisted();
        return -1;
    }
    // Read only for a combo on screen: a card built ahead of use, or closed, sends nothing as
    // its rows change; it reads when shown.
    if (key != m_unlistedKey) {
        dropUnlisted();
        if (!isVisible())
            return -1;
        m_unlistedKey = key;
        m_unlistedText = m_unlistedReader(field.value());
    }
    if (m_unlistedText.isEmpty()) {
        dropUnlisted();
        return -1;
    }
    m_filling = true;
    if (m_unlistedIndex < 0) {
        addItem(m_unlistedText, field.value());
        m_unlistedIndex = count() - 1;
    } else {
        setItemText(m_unlistedIndex, m_unlistedText);
        setItemData(m_unlistedIndex, field.value());
    }
    m_filling = false;
    return m_unlistedIndex;
}

void DbLookupCombo::dropUnlisted()
{
    if (m_unlistedIndex < 0)
        return;
    const int at = m_unlistedIndex;
    m_unlistedIndex = -1;
    m_filling = true;
    removeItem(at);
    m_filling = false;
}

bool DbLookupCombo::showsKey()
{
    const Field f = m_link.field();
    if (!f.isValid() || f.isNull() || !m_list || !m_list->isActive())
        return true;
    const QString key = f.asString();
    if (key.isEmpty() || key == QLatin1String("0"))
        return true;
    if (m_itemsStale)
        fillItems();
    refresh();
    return currentIndex() >= 0 && currentIndex() != m_unlistedIndex;
}

void DbLookupCombo::showPopup()
{
    if (m_itemsStale) {
        fillItems();
        refresh();
    }
    QComboBox::showPopup();
}

void DbLookupCombo::onActivated(int index)
{
    if (index < 0)
        return;
    const QVariant key = itemData(index);
    if (m_link.write(key))
        Q_EMIT keyChosen(key);
    else
        refresh();
}

// ---- DateBox ------------------------------------------------------------------------------------

DateBox::DateBox(QWidget *parent) : QLineEdit(parent)
{
    connect(this, &QLineEdit::editingFinished, this, &DateBox::finishTyping);
    connect(this, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (text != m_refused)
            MarkRefused(this, false);
    });
}

QDate DateBox::date() const
{
    return DatasetValues::parseTypedDate(text());
}

void DateBox::setDate(const QDate &date)
{
    m_refused.clear();
    setText(date.isValid() ? DatasetValues::dateText(date) : QString());
}

QString DateBox::refusalText(const QString &text)
{
    return QStringLiteral("'%1' er ikke en gyldig dato.").arg(text);
}

void DateBox::finishTyping()
{
    // Leaving a box the user did not change tells nothing.
    if (!isModified())
        return;
    const QString typed = text();
    const QDate read = date();
    if (!read.isValid() && !typed.trimmed().isEmpty()) {
        if (typed != m_refused) {
            m_refused = typed;
            Q_EMIT dateRefused(refusalText(typed));
        }
        return;
    }
    m_refused.clear();
    const QString shown = read.isValid() ? DatasetValues::dateText(read) : QString();
    if (shown != typed)
        setText(shown);
    setModified(false);
    Q_EMIT dateEntered(read);
}

void DateBox::keyPressEvent(QKeyEvent *event)
{
    const bool up = event->key() == Qt::Key_Up;
    if ((up || event->key() == Qt::Key_Down) && event->modifiers() == Qt::NoModifier &&
        !isReadOnly()) {
        const QDate shown = date();
        const QDate stepped = shown.isValid() ? shown.addDays(up ? 1 : -1) : QDate::currentDate();
        setText(DatasetValues::dateText(stepped));
        setModified(true);
        Q_EMIT textEdited(text());
        finishTyping();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

// ---- DbDateEdit ---------------------------------------------------------------------------------

DbDateEdit::DbDateEdit(QWidget *parent) : DateBox(parent), m_link(this)
{
    setMaxLength(10);
    connect(&m_link, &DbFieldLink::refreshNeeded, this, &DbDateEdit::refresh);
    connect(this, &QLineEdit::textEdited, this, &DbDateEdit::onTextEdited);
    connect(this, &DateBox::dateRefused, &m_link, &DbFieldLink::reportRefused);
    // The typed date was written as typed; the box now shows it as the field has it.
    connect(this, &DateBox::dateEntered, this, [this] {
        if (!m_invalid)
            refresh();
    });
    refresh();
}

void DbDateEdit::setField(DataSource *source, const QString &fieldName)
{
    m_link.setFieldName(fieldName);
    m_link.setDataSource(source);
}

void DbDateEdit::refresh()
{
    if (m_invalid)
        m_link.releaseRefused();
    m_invalid = false;
    const Field f = m_link.field();
    QString t;
    if (f.isValid() && !f.isNull()) {
        try {
            t = DatasetValues::dateText(f.asDateTime().date());
        } catch (const ConvertError &) {
            t = f.asString();
        }
    }
    if (text() != t)
        setText(t);
    setReadOnly(!m_link.canChange());
}

void DbDateEdit::onTextEdited(const QString &text)
{
    const Field f = m_link.field();
    if (!f.isValid())
        return;
    if (m_invalid)
        m_link.releaseRefused();
    m_invalid = false;
    if (text.trimmed().isEmpty()) {
        if (!m_link.write(QVariant()))
            refresh();
        return;
    }
    const QDate parsed = DatasetValues::parseTypedDate(text);
    if (!parsed.isValid()) {
        m_invalid = true;
        if (!m_link.beginEdit())
            refresh();
        else
            m_link.holdRefused(refusalText(text));
        return;
    }
    QVariant value = parsed;
    if (f.type() == FieldType::DateTime) {
        const QDateTime old = f.isNull() ? QDateTime() : f.asDateTime();
        value = QDateTime(parsed, old.isValid() ? old.time() : QTime(0, 0));
    } else if (f.type() == FieldType::String || f.type() == FieldType::Memo) {
        value = DatasetValues::dateText(parsed);
    }
    if (!m_link.write(value))
        refresh();
}

bool DbGridEditKey(Dataset *ds, const QKeyEvent *key)
{
    if (!ds || !ds->isActive())
        return false;
    if (key->key() == Qt::Key_Insert ||
        (key->key() == Qt::Key_Down && (ds->isEmpty() || ds->recNo() == ds->recordCount()) &&
         ds->state() == Dataset::State::Browse)) {
        ds->append();
        return true;
    }
    if (key->key() == Qt::Key_Delete && key->modifiers() == Qt::ControlModifier) {
        if (!ds->isEmpty())
            ds->deleteRecord();
        return true;
    }
    return false;
}

// ---- rows before those held -------------------------------------------------------------------

namespace {

const char rowsBeforeReachName[] = "rowsBeforeReach";

class RowsBeforeReach : public QObject
{
public:
    explicit RowsBeforeReach(QAbstractItemView *grid) : QObject(grid), m_grid(grid)
    {
        setObjectName(QLatin1String(rowsBeforeReachName));
        grid->installEventFilter(this);
        const QScrollBar *bar = grid->verticalScrollBar();
        connect(bar, &QScrollBar::valueChanged, this, &RowsBeforeReach::later);
        connect(bar, &QScrollBar::rangeChanged, this, &RowsBeforeReach::later);
    }

    // Follows the grid's model (set again after setModel).
    void followModel()
    {
        for (const QMetaObject::Connection &c : std::as_const(m_modelConnections))
            disconnect(c);
        m_modelConnections.clear();
        if (QAbstractItemModel *model = m_grid->model()) {
            m_modelConnections << connect(model, &QAbstractItemModel::modelReset, this,
                                          &RowsBeforeReach::later);
            m_modelConnections << connect(model, &QAbstractItemModel::rowsRemoved, this,
                                          &RowsBeforeReach::later);
        }
        later();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched != m_grid)
            return false;
        if (event->type() == QEvent::Show) {
            later();
        } else if (event->type() == QEvent::KeyPress) {
            // The view then goes to the first row, which is the list's first again.
            const auto *key = static_cast<QKeyEvent *>(event);
            DatasetModel *model = datasetModel();
            if (key->key() == Qt::Key_Home && (key->modifiers() & Qt::ControlModifier) && model &&
                model->canFetchBefore())
                model->dataset()->first();
        }
        return false;
    }

private:
    DatasetModel *datasetModel() const { return qobject_cast<DatasetModel *>(m_grid->model()); }

    // Not inside the model's or the scroll bar's own change: once the event loop comes round.
    void later()
    {
        if (m_queued)
            return;
        m_queued = true;
        QTimer::singleShot(0, this, &RowsBeforeReach::fetch);
    }

    void fetch()
    {
        m_queued = false;
        DatasetModel *model = datasetModel();
        const QScrollBar *bar = m_grid->verticalScrollBar();
        if (!model || !m_grid->isVisible() || bar->value() > bar->minimum() ||
            !model->canFetchBefore())
            return;
        const QModelIndex top = m_grid->indexAt(QPoint(0, 0));
        const int held = model->rowCount();
        model->fetchBefore();
        const int added = model->rowCount() - held;
        if (added > 0 && top.isValid()) {
            // The view lays out the rows put in front of it only later: scrolled before that,
            // it would scroll within the rows it had.
            m_grid->doItemsLayout();
            m_grid->scrollTo(model->index(top.row() + added, top.column()),
                             QAbstractItemView::PositionAtTop);
        }
    }

    QAbstractItemView *m_grid;
    QList<QMetaObject::Connection> m_modelConnections;
    bool m_queued = false;
};

} // namespace

void KeepRowsBeforeInReach(QAbstractItemView *grid)
{
    auto *reach = static_cast<RowsBeforeReach *>(grid->findChild<QObject *>(
            QLatin1String(rowsBeforeReachName), Qt::FindDirectChildrenOnly));
    if (!reach)
        reach = new RowsBeforeReach(grid);
    reach->followModel();
}
