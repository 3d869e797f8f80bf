#pragma once

#include "core/ui/BvWindow.h"

class DataSource;
class DatasetModel;
class QTableView;

// A plain grid over the dataset the data module's CommonSource points to; its caption names
// the table by its number ("Tabell " + the table's TableNameIndex).
class TCommonListForm : public BvWindow
{
    Q_OBJECT
public:
    explicit TCommonListForm(QWidget *parent = nullptr);

    // The source shown (normally the data module's CommonSource).
    void setSource(DataSource *source);

    QTableView *DBGrid1 = nullptr;

protected:
    void formShow() override;

private:
    DataSource *m_source = nullptr;
    DatasetModel *m_model = nullptr;
};

extern TCommonListForm *CommonListForm;
TCommonListForm *EnsureCommonListForm();
