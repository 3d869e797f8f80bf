/*
 * Shows the hour sums the data module's CalProQuery holds, read-only, in a table with set widths
 * for its first eight columns. One window at a time lives in the global CalendarProjectListForm:
 * EnsureCalendarProjectListForm creates it, and the destructor or quit clears it.
 * ShowCalendarProjectList records in summedBy the TDatabaseModule routine that filled the query.
 * After a change of rights, rightsChanged runs that routine again and shows its result, if the
 * user may read the sources. Closing the window closes the query.
 */
#include "projects/ui/CalendarProjectList.h"

#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QTableView>
#include <QToolButton>

TCalendarProjectListForm *CalendarProjectListForm = nullptr;

namespace {

// Null while there is no DatabaseModule; the model and formClose then get null.
Dataset *sumQuery()
{
    return DatabaseModule ? DatabaseModule->CalProQuery : nullptr;
}

// Whether the user now may read what the sums are read from: the registrations and the table
// that names them. Asked quietly: a change of user is no command of the user's.
bool sumsReadable(TCalendarProjectListForm::Sum sum)
{
    // Any routine other than the project and order sums is taken as the equipment sum.
    // rightsChanged never calls this with a null routine.
    const QString named = sum == &TDatabaseModule::SumHoursByProject ? QStringLiteral("project")
            : sum == &TDatabaseModule::SumHoursByOrder               ? QStringLiteral("orders")
                                                                     : QStringLiteral("asset");
    return HasReadRight(QStringLiteral("calendar")) && HasReadRight(named);
}

} // namespace

TCalendarProjectListForm::TCalendarProjectListForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("CalendarProjectListForm"));
    setWindowTitle(QStringLiteral("Timefordeling"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(QStringLiteral("Timefordeling"));
    MainPanel->menuButton()->hide();
    connect(MainPanel->addCloseButton(QStringLiteral("CloseImage")), &QToolButton::clicked, this,
            &QWidget::close);
    layout->addWidget(MainPanel);
    m_model = new DatasetModel(sumQuery(), this);
    m_model->setEditable(false);
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->verticalHeader()->hide();
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setModel(m_model);
    layout->addWidget(DBGrid1, 1);
    resize(scaledPixels(720, this), scaledPixels(420, this));
}

TCalendarProjectListForm::~TCalendarProjectListForm()
{
    if (CalendarProjectListForm == this)
        CalendarProjectListForm = nullptr;
}

void TCalendarProjectListForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    showSums();
}

void TCalendarProjectListForm::rightsChanged()
{
    TDatabaseModule *m = DatabaseModule;
    // A null summedBy means the sums were shown without a routine to repeat, so a change of user
    // leaves the window as it is.
    if (!m || !summedBy || !sumsReadable(summedBy))
        return;
    // The table is rebound only when the routine reports success; a failed sum leaves the old rows
    // shown.
    if ((m->*summedBy)())
        showSums();
}

void TCalendarProjectListForm::showSums()
{
    // Rebinding the model picks up whatever the summing routine has just put into the query.
    m_model->setDataset(sumQuery());
    static const int widths[] = {40, 100, 100, 220, 50, 50, 50, 50};
    // The loop stops at the query's column count: a six-column result gets the widths 40, 100,
    // 100, 220, 50, 50, and only columns 4 and 5 get right-aligned titles.
    for (int c = 0; c < 8 && c < m_model->columnCount(); ++c) {
        SetGridColumnWidth(DBGrid1, c, widths[c]);
        if (c >= 4)
            m_model->setColumnTitleAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
}

void TCalendarProjectListForm::formClose()
{
    if (Dataset *q = sumQuery())
        q->close();
}

TCalendarProjectListForm *EnsureCalendarProjectListForm()
{
    if (!CalendarProjectListForm) {
        CalendarProjectListForm = new TCalendarProjectListForm;
        DeleteAtQuit(CalendarProjectListForm, [] { CalendarProjectListForm = nullptr; });
    }
    return CalendarProjectListForm;
}

void ShowCalendarProjectList(TCalendarProjectListForm::Sum sum)
{
    TCalendarProjectListForm *form = EnsureCalendarProjectListForm();
    // Set before the window shows, so a later rightsChanged repeats this routine; the default null
    // turns that off.
    form->summedBy = sum;
    ShowInFront(form);
}
