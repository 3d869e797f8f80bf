/*
 * Relays a dataset's state and data signals to the controls listening here, rewiring both
 * connections whenever another dataset is set and turning field indexes into Field values.
 */
#include "platform/DataSource.h"

DataSource::DataSource(Dataset *dataset, QObject *parent) : QObject(parent)
{
    setDataset(dataset);
}

void DataSource::setDataset(Dataset *dataset)
{
    if (m_dataset == dataset)
        return;
    // Both old connections are dropped first, so the previous dataset no longer reaches these
    // listeners, even when the new dataset is null.
    disconnect(m_stateConnection);
    disconnect(m_dataConnection);
    m_dataset = dataset;
    if (dataset) {
        m_stateConnection =
                connect(dataset, &Dataset::stateChanged, this, &DataSource::stateChanged);
        m_dataConnection = connect(dataset, &Dataset::dataChanged, this, &DataSource::forwardData);
    }
    Q_EMIT datasetChanged();
    Q_EMIT stateChanged();
    // An invalid Field tells listeners the whole row changed.
    Q_EMIT dataChanged(Field());
}

Dataset *DataSource::dataset() const
{
    return m_dataset;
}

Dataset::State DataSource::state() const
{
    // QPointer clears itself when the dataset is destroyed, which then reads as Inactive.
    return m_dataset ? m_dataset->state() : Dataset::State::Inactive;
}

void DataSource::setAutoEdit(bool autoEdit)
{
    if (m_autoEdit == autoEdit)
        return;
    m_autoEdit = autoEdit;
    // Controls decide by it whether they can be changed.
    Q_EMIT stateChanged();
}

bool DataSource::autoEdit() const
{
    return m_autoEdit;
}

void DataSource::forwardData(int fieldIndex)
{
    if (!m_dataset)
        return;
    // An index outside the fields, such as -1, means the whole row.
    if (fieldIndex < 0 || fieldIndex >= m_dataset->fieldCount())
        Q_EMIT dataChanged(Field());
    else
        Q_EMIT dataChanged(m_dataset->field(fieldIndex));
}
