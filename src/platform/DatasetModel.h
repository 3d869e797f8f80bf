#pragma once

#include <QAbstractTableModel>
#include <QPointer>
#include <QStringList>

class Dataset;

// A dataset's rows for grids. Rows come as the dataset fetches them (canFetchMore and
// fetchMore), so a view shows the first rows at once; edits in the grid go through the
// dataset (Edit, set field; the dataset posts when another row becomes current).
class DatasetModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    explicit DatasetModel(Dataset *dataset = nullptr, QObject *parent = nullptr);

    void setDataset(Dataset *dataset);
    Dataset *dataset() const;
    // The fields shown, in order; empty: every field of the dataset.
    void setColumns(const QStringList &fieldNames);
    QStringList columns() const;
    // A title of the grid's own; by default the field's display label.
    void setColumnTitle(int column, const QString &title);
    // Where a title stands in its header section; by default the header's own alignment.
    void setColumnTitleAlignment(int column, Qt::Alignment alignment);
    QString fieldName(int column) const;
    // What a cell editor of the column may hold: characters of a text column, bytes of a
    // binary one; 0 for no limit.
    int maxLength(int column) const;
    int columnOf(const QString &fieldName) const;
    void setEditable(bool editable);
    bool isEditable() const;
    // Only these fields are typed in (empty: every field the dataset may write); the others,
    // a look-up beside them say, are shown only.
    void setEditableFields(const QStringList &fieldNames);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    bool setData(const QModelIndex &index, const QVariant &value, int role = Qt::EditRole) override;
    bool canFetchMore(const QModelIndex &parent) const override;
    void fetchMore(const QModelIndex &parent) override;
    // The rows before the first one (a list read from a row sought, Dataset::fetchBefore),
    // put in front as rows inserted at 0; for views scrolled to their top.
    bool canFetchBefore() const;
    void fetchBefore();

private:
    void resolveColumns();
    int fieldIndexOf(int column) const;

    QPointer<Dataset> m_dataset;
    QList<QMetaObject::Connection> m_connections;
    QStringList m_columnNames;
    QList<int> m_fieldIndexes; // dataset field per column (-1: none)
    QHash<int, QString> m_titles;
    QHash<int, Qt::Alignment> m_titleAlignments;
    int m_rows = 0;
    int m_changing = 0;
    bool m_editable = true;
    QStringList m_editableFields;
};
