/*
 * Counts one year's deviations per month and state into a fixed 14-by-7 grid, from all rows or
 * under the filter the shared DeviationTable had when the window was shown. formShow saves that
 * filter, sets the checkbox from it and counts once. Each later change of year or checkbox calls
 * SummerStatus again. SummerStatus sets the shared dataset's filter, counts through
 * CountDeviationStatus and fills the grid from DeviationStatusGrid. The CSV export reads the cells
 * back from the grid, not from the counts.
 */
#include "documents/ui/DeviationStatus.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowPlacement.h"
#include "documents/DeviationData.h"
#include "documents/ui/DeviationList.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFileDialog>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QToolButton>

TDeviationStatusForm *DeviationStatusForm = nullptr;

namespace {

const QString DeviationStatusPlacementName = QStringLiteral("DeviationStatusForm");
const QString Caption = QStringLiteral("Avvik Status");
// The year list runs from this year up to the current one; with a current year three later, it
// holds four entries.
constexpr int FirstYear = 2005;

} // namespace

TDeviationStatusForm::TDeviationStatusForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("DeviationStatusForm"));
    setWindowTitle(Caption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(QStringLiteral("Avvikstatus"));
    MainPanel->menuButton()->hide();
    QHBoxLayout *bar = MainPanel->contentLayout();
    auto *yearLabel = new QLabel(QStringLiteral("&Valgt år:"), MainPanel);
    YearCombo = new QComboBox(MainPanel);
    YearCombo->setObjectName(QStringLiteral("YearCombo"));
    yearLabel->setBuddy(YearCombo);
    const int thisYear = QDate::currentDate().year();
    // Each entry keeps its year as item data, which SummerStatus passes to the count, so the text
    // is never parsed.
    for (int year = FirstYear; year <= thisYear; ++year)
        YearCombo->addItem(QString::number(year), year);
    YearCombo->setCurrentIndex(YearCombo->count() - 1);
    // Connected after the initial selection, so filling the list does not start a count before
    // formShow runs.
    connect(YearCombo, &QComboBox::currentIndexChanged, this, [this] { SummerStatus(); });
    FilterCheck = new QCheckBox(QStringLiteral("Bruk &filter fra listen"), MainPanel);
    FilterCheck->setObjectName(QStringLiteral("FilterCheck"));
    // Connected to clicked rather than toggled, so formShow's setChecked starts no count of its
    // own; formShow counts once at its end.
    connect(FilterCheck, &QCheckBox::clicked, this, [this] { SummerStatus(); });
    ExportButton = new QToolButton(MainPanel);
    ExportButton->setObjectName(QStringLiteral("ExportButton"));
    ExportButton->setText(QStringLiteral("CSV"));
    ExportButton->setToolTip(QStringLiteral("Lagre data som CSV"));
    connect(ExportButton, &QToolButton::clicked, this, &TDeviationStatusForm::Eksporter1Click);
    bar->addWidget(yearLabel);
    bar->addWidget(YearCombo);
    bar->addWidget(FilterCheck);
    bar->addWidget(ExportButton);
    QToolButton *closeButton = MainPanel->addCloseButton(QStringLiteral("CloseImage"));
    connect(closeButton, &QToolButton::clicked, this, &QWidget::close);
    layout->addWidget(MainPanel);

    // Row 0 is written in bold as the header row; SummerStatus writes only the cells its grid
    // holds, replacing the items it sets.
    Grid = new QTableWidget(14, 7, this);
    Grid->setObjectName(QStringLiteral("Grid"));
    Grid->horizontalHeader()->hide();
    Grid->verticalHeader()->hide();
    Grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    const int widths[] = {120, 130, 215, 174, 279, 175, 96};
    for (int column = 0; column < 7; ++column)
        SetGridColumnWidth(Grid, column, widths[column]);
    layout->addWidget(Grid, 1);
    resize(scaledPixels(1200, this), scaledPixels(480, this));
}

TDeviationStatusForm::~TDeviationStatusForm()
{
    // Cleared on deletion so EnsureDeviationStatusForm builds a new window instead of returning a
    // freed one.
    if (DeviationStatusForm == this)
        DeviationStatusForm = nullptr;
}

void TDeviationStatusForm::formShow()
{
    // The list's filter is captured once per show; a filter chosen in the list later reaches this
    // window only at its next show. With no module or no filter, the box starts cleared and all
    // rows are counted.
    Dataset *ds = DatabaseModule ? DatabaseModule->DeviationTable : nullptr;
    m_savedFilter = ds ? ds->filterSql() : QString();
    FilterCheck->setChecked(!m_savedFilter.isEmpty());
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, DeviationStatusPlacementName, WindowModeName);
    SummerStatus();
}

void TDeviationStatusForm::formClose()
{
    SaveWindowPlacement(this, DeviationStatusPlacementName, WindowModeName);
}

void TDeviationStatusForm::SummerStatus()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    const bool useFilter = FilterCheck->isChecked();
    if (useFilter) {
        // The caption names the filter chosen in the list's combo, or stays empty in the brackets
        // when the list window does not exist.
        const QString listFilter =
                DeviationListForm ? DeviationListForm->ComboBox1->currentText() : QString();
        FilterCheck->setText(QStringLiteral("Bruk valgt filter (") + listFilter + QLatin1Char(')'));
        setWindowTitle(Caption);
    } else {
        FilterCheck->setText(QStringLiteral("Bruk &filter fra listen"));
        setWindowTitle(QStringLiteral("Reklamasjon status"));
    }
    // The list shares the dataset and shows the counted rows afterwards.
    const QString filter = useFilter ? m_savedFilter : QString();
    Dataset *ds = m->DeviationTable;
    // Only a different filter is set. An equal one just refreshes an open dataset, so the counted
    // and listed rows are current.
    if (ds->filterSql() != filter)
        SetSharedFilter(ds, filter);
    else if (ds->isActive())
        ds->refresh();
    DeviationStatusCounts counts;
    // The wait cursor lasts to the end of the method, through the count and the filling of the
    // grid.
    WaitCursor wait(CursorShape::SqlWait);
    CountDeviationStatus(*m, YearCombo->currentData().toInt(), filter, &counts);
    const QList<QStringList> grid = DeviationStatusGrid(counts);
    for (int row = 0; row < grid.size(); ++row) {
        for (int column = 0; column < grid.at(row).size(); ++column) {
            auto *item = new QTableWidgetItem(grid.at(row).at(column));
            // Only the first row gets the bold font.
            if (row == 0) {
                QFont bold = item->font();
                bold.setBold(true);
                item->setFont(bold);
            }
            Grid->setItem(row, column, item);
        }
    }
}

void TDeviationStatusForm::Eksporter1Click()
{
    // The dialog's chosen filter starts at CSV, though "Alle filer" is listed first.
    QString selected = QStringLiteral("CSV-filer (*.csv)");
    QString path = QFileDialog::getSaveFileName(
            this, QStringLiteral("Lagre data som CSV"), QString(),
            QStringLiteral("Alle filer (*.*);;CSV-filer (*.csv)"), &selected);
    if (path.isEmpty())
        return;
    // A name without a suffix gets ".csv": "rapport" becomes "rapport.csv", while "rapport.txt" is
    // kept as it is.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".csv");
    ExportTo(path);
}

bool TDeviationStatusForm::ExportTo(const QString &path)
{
    QList<QStringList> grid;
    // Every row and column of the table is read, so all 14 rows are written; a cell never set
    // becomes an empty field.
    for (int row = 0; row < Grid->rowCount(); ++row) {
        QStringList cells;
        for (int column = 0; column < Grid->columnCount(); ++column) {
            const QTableWidgetItem *item = Grid->item(row, column);
            cells << (item ? item->text() : QString());
        }
        grid << cells;
    }
    return WriteDeviationStatusCsv(path, grid);
}

TDeviationStatusForm *EnsureDeviationStatusForm()
{
    if (!DeviationStatusForm) {
        DeviationStatusForm = new TDeviationStatusForm;
        // When the application quits the window is deleted and the pointer cleared, so nothing
        // keeps a dangling pointer.
        DeleteAtQuit(DeviationStatusForm, [] { DeviationStatusForm = nullptr; });
    }
    return DeviationStatusForm;
}

void ShowDeviationStatus()
{
    // The counts are read from the deviations themselves.
    if (!DatabaseModule || !DatabaseModule->MayReadTable(QStringLiteral("deviations")))
        return;
    TDeviationStatusForm *form = EnsureDeviationStatusForm();
    // A window that already exists is maximized and raised rather than built again.
    form->showMaximized();
    form->raise();
}
