#pragma once

#include "platform/Dataset.h"
#include "platform/Field.h"

#include <QObject>
#include <QPointer>

// The link between a dataset and the controls and windows that show it: they listen here,
// not to the dataset, so a card can be pointed at another dataset and so DisableControls
// silences all of them at once.
class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(Dataset *dataset = nullptr, QObject *parent = nullptr);

    void setDataset(Dataset *dataset);
    Dataset *dataset() const;
    Dataset::State state() const; // Inactive without a dataset

    // Controls start editing when the user changes a value (on by default).
    void setAutoEdit(bool autoEdit);
    bool autoEdit() const;

Q_SIGNALS:
    void stateChanged();
    // An invalid field: the whole row changed (scroll, open, refresh, post).
    void dataChanged(const Field &field);
    void datasetChanged();

private:
    void forwardData(int fieldIndex);

    QPointer<Dataset> m_dataset;
    QMetaObject::Connection m_stateConnection;
    QMetaObject::Connection m_dataConnection;
    bool m_autoEdit = true;
};
