/*
 * A plain table window: a row-selecting grid over a DatasetModel whose dataset is picked at each
 * showing. The dataset comes from the source setSource gave, or else from the data module's
 * CommonSource. The caption numbers the table by TableNameIndex. EnsureCommonListForm makes the
 * one window when first asked for and deletes it at quit.
 */
#include "core/ui/CommonList.h"

#include "core/DataUnit.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"

#include <QApplication>
#include <QBoxLayout>
#include <QHeaderView>
#include <QTableView>

TCommonListForm *CommonListForm = nullptr;

TCommonListForm::TCommonListForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("CommonListForm"));
    setWindowTitle(QStringLiteral("Tabell"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The model has no dataset until formShow picks one.
    m_model = new DatasetModel(nullptr, this);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->setModel(m_model);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->verticalHeader()->hide();
    layout->addWidget(DBGrid1);
    resize(scaledPixels(800, this), scaledPixels(500, this));
}

void TCommonListForm::setSource(DataSource *source)
{
    m_source = source;
}

void TCommonListForm::formShow()
{
    // A source set by setSource wins. Without one, and without a data module, the grid shows no
    // dataset and the columns are fitted to nothing.
    DataSource *source = m_source;
    if (!source && DatabaseModule)
        source = DatabaseModule->CommonSource;
    Dataset *dataset = source ? source->dataset() : nullptr;
    m_model->setDataset(dataset);
    // Any table is shown here, its columns titled by their field names.
    FitGridColumnsToTitles(DBGrid1);
    const QString table = dataset ? dataset->tableName() : QString();
    setWindowTitle(QStringLiteral("Tabell ") + QString::number(TableNameIndex(table)));
}

TCommonListForm *EnsureCommonListForm()
{
    // The window is made once; later calls return the same window until the quit handler clears
    // it.
    if (!CommonListForm) {
        CommonListForm = new TCommonListForm;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete CommonListForm;
            CommonListForm = nullptr;
        });
    }
    return CommonListForm;
}
