/*
 * Presents a dataset's fetched rows as a flat Qt table model, mapping each model column to a
 * dataset field index through m_fieldIndexes. setDataset connects the dataset's reset, insert,
 * remove and change signals to the matching begin/end model calls, so m_rows always equals the
 * rows announced so far. m_changing counts the announcements still open and blocks fetchMore and
 * fetchBefore while it is non-zero. Cells take their text and alignment from the dataset. setData
 * moves the dataset to the row, opens editing and sets the field, reporting conversion and dataset
 * errors through Prompt.
 */
#include "platform/DatasetModel.h"

#include "platform/Dataset.h"
#include "platform/Prompt.h"

DatasetModel::DatasetModel(Dataset *dataset, QObject *parent) : QAbstractTableModel(parent)
{
    setDataset(dataset);
}

void DatasetModel::setDataset(Dataset *dataset)
{
    // One reset spans both the disconnect and the reconnect, so views never see the old row count
    // paired with the new dataset.
    beginResetModel();
    for (const auto &c : std::as_const(m_connections))
        disconnect(c);
    m_connections.clear();
    m_dataset = dataset;
    if (dataset) {
        // While a change is being announced, views must not make the dataset fetch (that
        // would start a second change inside the first): m_changing guards fetchMore.
        m_connections << connect(dataset, &Dataset::aboutToReset, this, [this]() {
            // Each about-to signal raises m_changing and its done signal lowers it. The pairs must
            // stay matched, or fetching stays blocked for good.
            ++m_changing;
            beginResetModel();
        });
        m_connections << connect(dataset, &Dataset::resetDone, this, [this]() {
            // After a reset the count is taken from the dataset rather than tracked. The columns
            // are resolved again because the fields may have changed.
            m_rows = m_dataset->fetchedCount();
            resolveColumns();
            endResetModel();
            --m_changing;
        });
        m_connections << connect(dataset, &Dataset::rowsAboutToBeInserted, this,
                                 [this](int first, int last) {
                                     ++m_changing;
                                     beginInsertRows(QModelIndex(), first, last);
                                 });
        m_connections << connect(dataset, &Dataset::rowsInserted, this,
                                 [this](int first, int last) {
                                     // The inserted span is added to m_rows; for example, first
                                     // 100 and last 149 add 50.
                                     m_rows += last - first + 1;
                                     endInsertRows();
                                     --m_changing;
                                 });
        m_connections << connect(dataset, &Dataset::rowAboutToBeRemoved, this, [this](int row) {
            ++m_changing;
            beginRemoveRows(QModelIndex(), row, row);
        });
        m_connections << connect(dataset, &Dataset::rowRemoved, this, [this](int) {
            --m_rows;
            endRemoveRows();
            --m_changing;
        });
        m_connections << connect(dataset, &Dataset::rowChanged, this, [this](int row) {
            // With no rows or no columns there is no valid index range to announce.
            if (m_rows == 0 || columnCount() == 0)
                return;
            // A negative row means every row changed. A row at or beyond m_rows has not been
            // announced to views, so it is ignored.
            if (row < 0)
                Q_EMIT dataChanged(index(0, 0), index(m_rows - 1, columnCount() - 1));
            else if (row < m_rows)
                Q_EMIT dataChanged(index(row, 0), index(row, columnCount() - 1));
        });
        m_connections << connect(dataset, &QObject::destroyed, this, [this]() {
            // The row count and the column mapping are dropped, which leaves zero columns.
            // m_columnNames is kept, so a later dataset gets the same column list.
            beginResetModel();
            m_rows = 0;
            m_fieldIndexes.clear();
            endResetModel();
        });
        m_rows = dataset->fetchedCount();
    } else {
        m_rows = 0;
    }
    resolveColumns();
    endResetModel();
}

Dataset *DatasetModel::dataset() const
{
    return m_dataset;
}

void DatasetModel::setColumns(const QStringList &fieldNames)
{
    beginResetModel();
    // Titles and alignments are keyed by column position, so a new column list drops them.
    m_columnNames = fieldNames;
    m_titles.clear();
    m_titleAlignments.clear();
    resolveColumns();
    endResetModel();
}

QStringList DatasetModel::columns() const
{
    return m_columnNames;
}

void DatasetModel::setColumnTitle(int column, const QString &title)
{
    m_titles.insert(column, title);
    // The dataset's messages (a row changed elsewhere, a value too long) name the field as
    // the grid's title does.
    const QString name = fieldName(column);
    // Only a non-blank title, simplified first, becomes the dataset field's display label.
    if (m_dataset && !name.isEmpty() && !title.simplified().isEmpty())
        m_dataset->setDisplayLabel(name, title.simplified());
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

void DatasetModel::setColumnTitleAlignment(int column, Qt::Alignment alignment)
{
    m_titleAlignments.insert(column, alignment);
    Q_EMIT headerDataChanged(Qt::Horizontal, column, column);
}

QString DatasetModel::fieldName(int column) const
{
    // A resolved column reports the field's own name. An unresolved column falls back to the name
    // it was configured with.
    const int f = fieldIndexOf(column);
    if (f >= 0)
        return m_dataset->field(f).name();
    return column >= 0 && column < m_columnNames.size() ? m_columnNames[column] : QString();
}

int DatasetModel::columnOf(const QString &fieldName) const
{
    // The scan is linear and case-insensitive, and the first column showing the field wins.
    for (int c = 0; c < m_fieldIndexes.size(); ++c) {
        if (this->fieldName(c).compare(fieldName, Qt::CaseInsensitive) == 0)
            return c;
    }
    return -1;
}

void DatasetModel::setEditable(bool editable)
{
    m_editable = editable;
}

bool DatasetModel::isEditable() const
{
    return m_editable;
}

void DatasetModel::setEditableFields(const QStringList &fieldNames)
{
    m_editableFields = fieldNames;
}

void DatasetModel::resolveColumns()
{
    m_fieldIndexes.clear();
    if (!m_dataset) {
        // Without a dataset each configured column maps to -1, so the columns still count but show
        // nothing.
        for (int i = 0; i < m_columnNames.size(); ++i)
            m_fieldIndexes << -1;
        return;
    }
    // With no column list there is one column per dataset field, in field order.
    if (m_columnNames.isEmpty()) {
        const int n = m_dataset->fieldCount();
        for (int i = 0; i < n; ++i)
            m_fieldIndexes << i;
        return;
    }
    for (const QString &name : std::as_const(m_columnNames)) {
        const Field f = m_dataset->findField(name);
        // A name the dataset lacks maps to -1 instead of being dropped, which keeps the later
        // columns at their positions.
        m_fieldIndexes << (f.isValid() ? f.index() : -1);
    }
}

int DatasetModel::fieldIndexOf(int column) const
{
    if (!m_dataset || column < 0 || column >= m_fieldIndexes.size())
        return -1;
    return m_fieldIndexes[column];
}

int DatasetModel::maxLength(int column) const
{
    const int f = fieldIndexOf(column);
    // Only String, Memo and Blob fields have a limit, which is the field's size. Every other type
    // gives 0.
    if (f < 0 || f >= m_dataset->fieldCount())
        return 0;
    const Field field = m_dataset->field(f);
    const FieldType t = field.type();
    if (t != FieldType::String && t != FieldType::Memo && t != FieldType::Blob)
        return 0;
    return field.size();
}

int DatasetModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

int DatasetModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_fieldIndexes.size());
}

static bool isNumeric(FieldType t)
{
    return t == FieldType::Integer || t == FieldType::LargeInt || t == FieldType::Float;
}

QVariant DatasetModel::data(const QModelIndex &index, int role) const
{
    // Rows not yet announced through rowsInserted are treated as out of range.
    if (!index.isValid() || index.row() >= m_rows)
        return QVariant();
    const int f = fieldIndexOf(index.column());
    if (f < 0)
        return QVariant();
    switch (role) {
    case Qt::DisplayRole:
        return m_dataset->displayTextAt(index.row(), f);
    case Qt::EditRole: {
        // Editing happens on the field's text, converted back by the field.
        const Field field = m_dataset->field(f);
        // The current row is read as its field's text. Every other row gives the dataset's stored
        // display text.
        if (index.row() == m_dataset->currentRow())
            return field.asString();
        return m_dataset->displayTextAt(index.row(), f);
    }
    case Qt::TextAlignmentRole:
        if (isNumeric(m_dataset->field(f).type()))
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    default:
        return QVariant();
    }
}

QVariant DatasetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Only horizontal sections inside the column range have headers.
    if (orientation != Qt::Horizontal || section < 0 || section >= m_fieldIndexes.size())
        return QVariant();
    if (role == Qt::TextAlignmentRole) {
        const auto it = m_titleAlignments.constFind(section);
        return it != m_titleAlignments.constEnd() ? QVariant(int(*it)) : QVariant();
    }
    if (role != Qt::DisplayRole)
        return QVariant();
    // A title set with setColumnTitle wins over the field's display label. An unresolved column
    // shows its configured name.
    const auto it = m_titles.constFind(section);
    if (it != m_titles.constEnd())
        return *it;
    const int f = fieldIndexOf(section);
    if (f < 0)
        return section < m_columnNames.size() ? m_columnNames[section] : QString();
    return m_dataset->field(f).displayLabel();
}

Qt::ItemFlags DatasetModel::flags(const QModelIndex &index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags fl = Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
    const int f = fieldIndexOf(index.column());
    // A cell is editable only when the model, the dataset and the field all allow it. If an
    // editable-fields list is set, the field must also be in it, compared case-insensitively.
    if (m_editable && f >= 0 && m_dataset->canModify() && !m_dataset->field(f).isReadOnly() &&
        !m_dataset->field(f).isComputed() &&
        (m_editableFields.isEmpty() ||
         m_editableFields.contains(m_dataset->field(f).name(), Qt::CaseInsensitive)))
        fl |= Qt::ItemIsEditable;
    return fl;
}

bool DatasetModel::setData(const QModelIndex &index, const QVariant &value, int role)
{
    if (role != Qt::EditRole || !index.isValid() || !(flags(index) & Qt::ItemIsEditable))
        return false;
    Dataset *ds = m_dataset;
    // setRecNo is 1-based. If the dataset does not land on the row, the edit is refused.
    if (ds->currentRow() != index.row())
        ds->setRecNo(index.row() + 1);
    if (ds->currentRow() != index.row())
        return false;
    // An edit already open is reused; otherwise edit() must succeed.
    if (!ds->isEditing() && !ds->edit())
        return false;
    try {
        // A ConvertError is shown as a refusal and any other DatasetError as an error; both make
        // setData return false.
        ds->field(fieldIndexOf(index.column())).setValue(value);
    } catch (const ConvertError &e) {
        Prompt::refuse(e.message());
        return false;
    } catch (const DatasetError &e) {
        Prompt::error(e.message());
        return false;
    }
    return true;
}

bool DatasetModel::canFetchMore(const QModelIndex &parent) const
{
    // Fetching is refused while any change announced in setDataset is still open.
    return !parent.isValid() && m_dataset && m_changing == 0 && m_dataset->canFetchMore();
}

void DatasetModel::fetchMore(const QModelIndex &parent)
{
    if (!parent.isValid() && m_dataset && m_changing == 0)
        m_dataset->fetchMore();
}

bool DatasetModel::canFetchBefore() const
{
    return m_dataset && m_changing == 0 && m_dataset->canFetchBefore();
}

void DatasetModel::fetchBefore()
{
    if (m_dataset && m_changing == 0)
        m_dataset->fetchBefore();
}
