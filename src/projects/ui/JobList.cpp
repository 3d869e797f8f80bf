/*
 * Lists the standard jobs of a job query that other windows also reopen with their own filter and
 * order. The list keeps its own filter and order in m_where and m_order, and each apply of its
 * SharedListView copies them into JobWhere and JobOrderBy and reopens the query. On show the
 * opener's JobWhere and JobOrderBy become the list's own. A row opens the job card, or, while the
 * time registration list is visible, is copied into the calendar; "Vis tilhørende" opens
 * documents, time registrations, orders or purchases filtered on the job's id.
 */
#include "projects/ui/JobList.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/BvIcons.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/ListMenu.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/SharedListView.h"
#include "core/ui/ShellLinks.h"
#include "core/ui/WindowPlacement.h"
#include "documents/ui/DocumentList.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "projects/JobList.h"
#include "projects/ui/CalendarRegData.h"
#include "projects/ui/CalendarRegList.h"
#include "projects/ui/JobData.h"
#include "trade/ui/OrderList.h"
#include "trade/ui/POList.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QMenu>
#include <QTableView>
#include <QToolButton>

TJobListForm *JobListForm = nullptr;

namespace {

Dataset *jobListJobQuery()
{
    return DatabaseModule ? DatabaseModule->JobQuery : nullptr;
}

// OpenJob uses this to choose between copying the job into the calendar and opening its card.
bool timeRegListShown()
{
    return CalendarRegListForm && CalendarRegListForm->isVisible();
}

} // namespace

TJobListForm::TJobListForm(QWidget *parent)
    : TRegisterListForm(jobListJobQuery(), QStringLiteral("JobListForm"),
                        QStringLiteral("Standardjobber"), QStringLiteral("job"), parent)
{
    // The list searches through its filter, not by typing a number.
    SortPanel->hide();
    // The job query is also the jobs of other windows (the equipment card's): the list's own
    // search and order come back when it is in front again or refreshed.
    m_order = JobOrderBy;
    m_view = new SharedListView(this, jobListJobQuery());
    // Setting m_where or m_order reads nothing by itself; only apply runs this and reopens the
    // query.
    m_view->setQuerySource([this] {
        JobWhere = m_where;
        JobOrderBy = m_order;
        DatabaseModule->ReopenJobQuery();
    });
    setColumns({{"job", "Jobbnr.", 70}, {"subject", "Jobbtekst", 320}, {"location", "Sted", 200}});
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
            &TJobListForm::GridTitleClick);
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image6"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TJobListForm::Image6Click);
    LagOppforingButton = new QToolButton(MainPanel);
    LagOppforingButton->setObjectName(QStringLiteral("LagOppforingButton"));
    LagOppforingButton->setText(QStringLiteral("Lag oppføring"));
    LagOppforingButton->setToolTip(QStringLiteral("Hent jobb til kalender / timeregistrering"));
    LagOppforingButton->setAutoRaise(true);
    connect(LagOppforingButton, &QToolButton::clicked, this, &TJobListForm::LagOppforingClick);
    MainPanel->contentLayout()->addWidget(LagOppforingButton);
    buildPopupMenu();
    resize(scaledPixels(700, this), scaledPixels(460, this));
}

TJobListForm::~TJobListForm()
{
    if (JobListForm == this)
        JobListForm = nullptr;
}

void TJobListForm::buildPopupMenu()
{
    addListEditEntries(this, PopupMenu1,
                       {[this] { Ny1Click(); }, [this] { RedigerClick(); },
                        [this] { Slett1Click(); }, [this] { Oppdater1Click(); }});
    addEntry(PopupMenu1, "LagOppforing1", "Lag oppføring", {}, [this] { LagOppforingClick(); });
    QMenu *filter = addFilterMenu(this, PopupMenu1, [this] { FiltrerEtterClick(); });
    filter->setObjectName(QStringLiteral("Filter1"));
    addEntry(filter, "VisAlle1", "Vis alle", QKeySequence(Qt::CTRL | Qt::Key_A),
             [this] { VisAlleClick(); });
    QMenu *related = PopupMenu1->addMenu(QStringLiteral("Vis tilhørende"));
    related->setObjectName(QStringLiteral("VisTilhorende1"));
    addEntry(related, "Dokumenter1", "Dokumenter", {}, [this] { ShowRelated(1); });
    addEntry(related, "Timeregistreringer1", "Timeregistreringer", {}, [this] { ShowRelated(2); });
    addEntry(related, "Ordrer1", "Ordrer", {}, [this] { ShowRelated(3); });
    addEntry(related, "Innkjop1", "Innkjøp", {}, [this] { ShowRelated(4); });
    addEntry(PopupMenu1, "Hovedmeny1", "Hovedmeny", QKeySequence(Qt::Key_F10), [] {
        if (MainForm6)
            ShowInFront(MainForm6);
    });
}

void TJobListForm::formShow()
{
    if (!DatabaseModule)
        return;
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, QStringLiteral("JobListForm"), WindowModeName);
    showOpenersJobs();
    showCurrentRow();
    Grid->setFocus();
}

void TJobListForm::showOpenersJobs()
{
    if (!DatabaseModule)
        return;
    // The opener's values overwrite the list's own, so a filter typed earlier is replaced on each
    // show.
    m_where = JobWhere;
    m_order = JobOrderBy;
    m_view->apply();
}

void TJobListForm::formClose()
{
    SaveWindowPlacement(this, QStringLiteral("JobListForm"), WindowModeName);
}

int TJobListForm::jobId() const
{
    // 0 without a row; ShowRelated takes any id of 0 or less as nothing to show.
    return hasRow() ? dataset()->fieldByName(QStringLiteral("id")).asInteger() : 0;
}

void TJobListForm::openCard()
{
    ShowJobDataForm();
}

void TJobListForm::openRow()
{
    OpenJob();
}

void TJobListForm::OpenJob()
{
    if (!hasRow())
        return;
    if (timeRegListShown())
        LagOppforingClick();
    else
        ShowJobDataForm();
}

void TJobListForm::RedigerClick()
{
    if (hasRow())
        ShowJobDataForm();
}

void TJobListForm::LagOppforingClick()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m || !hasRow())
        return;
    // The calendar table is opened on demand; if it still is not active, nothing is copied.
    if (!m->CalendarTable->isActive())
        m->TableOpen(m->CalendarTable, false, false);
    // A calendar that cannot be opened has said so.
    if (!m->CalendarTable->isActive())
        return;
    const Result r = m->CopyJobToCalendar(true, false);
    if (!r.ok()) {
        // A failure with an empty message shows nothing.
        if (!r.message().isEmpty())
            Prompt::errorWithDetail(r.message(), r.detail());
        return;
    }
    // On success the list closes and the time registration card opens.
    close();
    ShowCalendarRegData();
}

void TJobListForm::FiltrerEtterClick()
{
    QString text;
    // The list's read right is asked before anything is typed for it (a change of user may
    // have closed the list).
    if (listRowsReadable(jobListJobQuery()) &&
        Prompt::inputText(QString(), QStringLiteral("Filter på jobber:"), text))
        SearchFor(text);
}

void TJobListForm::SearchFor(const QString &text)
{
    // Empty text returns at once, so the current filter stays; only "Vis alle" clears it.
    if (!DatabaseModule || text.isEmpty())
        return;
    m_where = JobSearchWhere(text);
    m_view->apply();
}

void TJobListForm::VisAlleClick()
{
    if (DatabaseModule) {
        // Only the filter is cleared; the list's order is kept.
        m_where.clear();
        m_view->apply();
    }
}

void TJobListForm::GridTitleClick(int column)
{
    const QString field = model()->fieldName(column);
    // A column with no field name sorts nothing.
    if (DatabaseModule && !field.isEmpty())
        sortListQuery(jobListJobQuery(), &m_order, field, [this] { m_view->apply(); });
}

void TJobListForm::ShowRelated(int kind)
{
    TDatabaseModule *m = DatabaseModule;
    const int id = jobId();
    if (!m || id <= 0)
        return;
    // With job id 42 the filters are "document.jobid=42" for documents, "job=42" for time
    // registrations, and "jobid=42" on the order and purchase tables.
    const QString filter = QString::number(id);
    switch (kind) {
    case 1:
        ShowDocumentList(QStringLiteral("document.jobid=") + filter,
                         QStringLiteral("Dokument: ") +
                                 jobListJobQuery()->fieldByName(QStringLiteral("job")).asString());
        break;
    case 2: {
        TCalendarRegListForm *list = EnsureCalendarRegListForm();
        list->showFiltered(QStringLiteral("job=") + filter);
        break;
    }
    case 3:
        SetSharedFilter(m->OrderTable, QStringLiteral("jobid=") + filter);
        ShowOrderList();
        break;
    case 4:
        SetSharedFilter(m->POTable, QStringLiteral("jobid=") + filter);
        // The purchase list is shown modally.
        EnsurePOListForm()->showModal();
        break;
    default:
        break;
    }
}

void TJobListForm::Image6Click()
{
    runPanelCommand(
            BuildMenuPanel(0, 0, QStringLiteral("Standardjobber"), QStringLiteral("ES"), this));
}

void TJobListForm::runPanelCommand(int number)
{
    // Numbers come from the side menu panel; any number not listed does nothing. 3 searches again
    // with the text last stored under LastInputStr.
    switch (number) {
    case 1:
        Ny1Click();
        break;
    case 2:
        OpenJob();
        break;
    case 3:
        SearchFor(RegReadString(QStringLiteral("LastInputStr")));
        break;
    case 4:
        Slett1Click();
        break;
    case 9:
        close();
        break;
    case 13:
        Oppdater1Click();
        break;
    case 31:
        VisAlleClick();
        break;
    default:
        break;
    }
}

TJobListForm *EnsureJobListForm()
{
    if (!JobListForm) {
        JobListForm = new TJobListForm;
        // Made once; at quit it is deleted and the global cleared.
        DeleteAtQuit(JobListForm, [] { JobListForm = nullptr; });
    }
    return JobListForm;
}

void ShowJobList()
{
    // Opens only with the read right on the jobs table.
    if (DatabaseModule && DatabaseModule->MayReadTable(QStringLiteral("jobs")))
        ShowInFront(EnsureJobListForm());
}

void ShowJobListFromMain()
{
    // The list shows no filter of its own; its show reads the jobs again.
    JobWhere.clear();
    ShowJobList();
}
