/*
 * Builds and runs the pop-up menu that both calendar lists share: the edit entries, a filter
 * submenu of fixed conditions, the order and hour commands, the hour summaries and the iCalendar
 * export, each acting on CalendarTable's rows. Filtering flows through the SharedListView View.
 * FilterText gives the list's filter as text, and the apply callback puts the switches or
 * DirectFilter on CalendarTable, making the switches the module's current ones on the way. A set
 * DirectFilter wins over the switches until SetExtraFilter clears it. m_extraForUser and
 * m_extraMade keep a user-dependent condition current across a change of user. Commands that read
 * the rows call UseOwnRows first.
 */
#include "projects/ui/CalendarPopup.h"

#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "core/ui/InputDialog.h"
#include "core/ui/ListMenu.h"
#include "core/ui/MenuText.h"
#include "core/ui/SharedListView.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "projects/CalendarList.h"
#include "projects/CalendarReg.h"
#include "projects/ui/CalendarProjectList.h"
#include "projects/ui/CalendarRegData.h"
#include "projects/ui/CalendarRegList.h"
#include "projects/ui/CalendarRegSum.h"

#include <QAbstractItemView>
#include <QContextMenuEvent>
#include <QFileDialog>
#include <QPointer>

namespace {

// Null without a database module; hasRow and ExportTo check for that.
Dataset *calendarPopupCalendar()
{
    return DatabaseModule ? DatabaseModule->CalendarTable : nullptr;
}

// True only for an open, non-empty CalendarTable; the row commands below do nothing otherwise.
bool hasRow()
{
    Dataset *ds = calendarPopupCalendar();
    return ds && ds->isActive() && !ds->isEmpty();
}

} // namespace

TCalendarPopupMenu::TCalendarPopupMenu(QWidget *owner) : QMenu(owner), m_owner(owner)
{
    setObjectName(QStringLiteral("CalendarPopupMenu"));
    View = new SharedListView(owner, calendarPopupCalendar());
    View->setFilterSource(
            [this] { return FilterText(); },
            [this] {
                TDatabaseModule *m = DatabaseModule;
                // The module's switches become this list's before any filter is set, in both
                // branches.
                Switches.makeCurrent();
                if (DirectFilter.isEmpty()) {
                    // An extra condition worked out from the user is worked out again
                    // whenever the calendar's view is.
                    if (m_extraForUser && Switches.extraWhere == m_extraMade)
                        m->CalendarTable->setWorkOut(
                                Dataset::WorkedOut::Selection,
                                [menu = QPointer<TCalendarPopupMenu>(this),
                                 workOut = m_extraForUser] { return menu ? workOut() : QString(); },
                                m_extraMade);
                    m->SetCalendarFilter(Switches.extraWhere);
                    return;
                }
                // A direct filter brings no order of its own, so the rows default to time_from
                // unless an order is already set.
                if (m->CalendarTable->orderFields().isEmpty())
                    m->CalendarTable->setOrderFields(QStringLiteral("time_from"));
                SetSharedFilter(m->CalendarTable, DirectFilter);
            });
    addListEditEntries(owner, this,
                       {[this] { Ny1Click(); }, [this] { Rediger1Click(); },
                        [this] { Slett1Click(); }, [this] { Oppdater1Click(); }});
    // Pointers are picked up by object name; an entry that addListEditEntries did not make leaves
    // its pointer null.
    for (QAction *a : actions()) {
        const QString name = a->objectName();
        if (name == QLatin1String("Ny1"))
            NyAction = a;
        else if (name == QLatin1String("Rediger1"))
            RedigerAction = a;
        else if (name == QLatin1String("Slett1"))
            SlettAction = a;
        else if (name == QLatin1String("Oppdater1"))
            OppdaterAction = a;
    }
    RedigerSomTimeregAction = addMenuEntry(owner, this, QStringLiteral("RedigerSomTimereg1"),
                                           QStringLiteral("Rediger som timeregistrering"), {},
                                           [this] { RedigerSomTimeregistrering1Click(); });
    // Placed before "Slett", or before "Oppdater" when there is no "Slett"; without "Oppdater" it
    // stays where addMenuEntry put it.
    if (OppdaterAction)
        insertAction(SlettAction ? SlettAction : OppdaterAction, RedigerSomTimeregAction);
    QMenu *filter = addFilterMenu(owner, this, [this] { FiltrerEtter1Click(); });
    if (auto *by = filter->findChild<QAction *>(QStringLiteral("FiltrerEtter1")))
        by->setText(QStringLiteral("Filtrer etter .."));
    struct Extra
    {
        const char *name;
        const char *caption;
        std::function<void()> run;
    };
    const QList<Extra> extras = {
            {"IkkeUtfort1", "Ikke utført", [this] { StatusFilter(false); }},
            {"Utfort1", "Utført", [this] { StatusFilter(true); }},
            {"MineIkkeUtfort1", "Mine ikke utført",
             [this] {
                 // CurrentUserId is read each time the work-out runs, not when the entry is built,
                 // so after a change of user FilterText gives the new user's id.
                 SetUserExtraFilter([] {
                     return QStringLiteral("status<20 AND userid=") +
                             QString::number(CurrentUserId);
                 });
             }},
            {"IkkeAnfort1", "Ikke anført",
             [this] {
                 SetExtraFilter(QStringLiteral("read_order<>1 AND (timetype=1 OR timetype=3)"));
             }},
            {"Anfort1", "Anført", [this] { SetExtraFilter(QStringLiteral("read_order=1")); }},
            {"TimearbeidTillegg1", "Timearbeid og tillegg",
             [this] { SetExtraFilter(QStringLiteral("(timetype=1 OR timetype=3)")); }},
            {"Vedlikeholdsjobber1", "Vedlikeholdsjobber",
             [this] { SetExtraFilter(QStringLiteral("assetid>0 AND status<20")); }},
            {"AlleMine1", "Alle mine", [this] { AlleMine1Click(); }},
            {"Publisert1", "Publisert", [this] { SetExtraFilter(QStringLiteral("rwx_all>0")); }},
            {"Fravar1", "Fravær", [this] { SetExtraFilter(QStringLiteral("(timetype=16)")); }},
    };
    for (const Extra &e : extras)
        addMenuEntry(owner, filter, QString::fromLatin1(e.name), QString::fromUtf8(e.caption), {},
                     e.run);
    addMenuEntry(owner, filter, QStringLiteral("VisAlle1"), QStringLiteral("Vis alle"),
                 QKeySequence(Qt::CTRL | Qt::Key_A), [this] { SetExtraFilter(QString()); });
    addSeparator();
    HentTilOrdreAction =
            addMenuEntry(owner, this, QStringLiteral("HentTilOrdre1"),
                         QStringLiteral("Hent til ordre"), {}, [this] { HentTilOrdre1Click(); });
    TimeoversiktAction =
            addMenuEntry(owner, this, QStringLiteral("Timeoversikt1"),
                         QStringLiteral("Timeoversikt"), {}, [this] { Timeoversikt1Click(); });
    FiltrerOrdreAction = addMenuEntry(owner, this, QStringLiteral("FiltrerPaOrdrenummer1"),
                                      QStringLiteral("Filtrer på ordrenummer"), {},
                                      [this] { FiltrerPaOrdrenummer1Click(); });
    // Each fills CalProQuery for the period, then shows it.
    struct Distribution
    {
        const char *name;
        const char *caption;
        // A pointer to one of the module's summing methods, handed on unchanged to
        // ShowCalendarProjectList.
        Result (TDatabaseModule::*sum)();
    };
    static const Distribution distributions[] = {
            {"TimerProsjekt1", "Timer fordelt på prosjekt", &TDatabaseModule::SumHoursByProject},
            {"TimerOrdre1", "Timer fordelt på  ordre", &TDatabaseModule::SumHoursByOrder},
            {"TimerUtstyr1", "Timer fordelt på utstyr", &TDatabaseModule::SumHoursByAsset}};
    for (const Distribution &d : distributions)
        addMenuEntry(owner, this, QString::fromLatin1(d.name), QString::fromUtf8(d.caption), {},
                     [this, sum = d.sum] {
                         // The list's own rows and switches come first, so the sum covers what
                         // this list filters; the project list opens only when the sum succeeded.
                         UseOwnRows();
                         if (DatabaseModule && (DatabaseModule->*sum)().ok())
                             ShowCalendarProjectList(sum);
                     });
    EksporterAction = addMenuEntry(owner, this, QStringLiteral("EksporterKalender1"),
                                   QStringLiteral("Eksporter kalender"), {},
                                   [this] { EksporterKalender1Click(); });
    connect(this, &QMenu::aboutToShow, this, &TCalendarPopupMenu::updateEntries);
    // Run once here too, so the entries are right even before the first aboutToShow.
    updateEntries();
}

void TCalendarPopupMenu::attach(QAbstractItemView *grid)
{
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    // The request's position is in viewport coordinates, so it is mapped to global through the
    // viewport.
    connect(grid, &QWidget::customContextMenuRequested, this,
            [this, grid](const QPoint &pos) { popup(grid->viewport()->mapToGlobal(pos)); });
    connect(grid, &QAbstractItemView::doubleClicked, this, [this] { Rediger1Click(); });
}

void TCalendarPopupMenu::updateEntries()
{
    // Hidden while no order is open; otherwise its text names the open order's number, or nothing
    // when there is no module.
    const bool orderOpen = CurrentOrderId != 0;
    HentTilOrdreAction->setVisible(orderOpen);
    if (orderOpen)
        HentTilOrdreAction->setText(
                MenuText(QStringLiteral("Hent til ordre ") +
                         (DatabaseModule ? OpenDocumentNumber(*DatabaseModule, TradeKind::Order)
                                         : QString())));
}

QString TCalendarPopupMenu::FilterText()
{
    // A direct filter is returned as it is, and the user work-out is left untouched.
    if (!DirectFilter.isEmpty() || !DatabaseModule)
        return DirectFilter;
    // Example: "Mine ikke utført" chosen as user 5 gave extraWhere "status<20 AND userid=5". After
    // logging on as user 7, the work-out gives "...userid=7", stored in both fields so the
    // comparison still holds next time. Once another command has replaced extraWhere the texts
    // differ, and the work-out is dropped for good.
    if (m_extraForUser && Switches.extraWhere == m_extraMade)
        Switches.extraWhere = m_extraMade = m_extraForUser();
    else
        m_extraForUser = nullptr;
    return DatabaseModule->CalendarFilterText(Switches);
}

void TCalendarPopupMenu::ApplyFilter()
{
    if (DatabaseModule)
        View->apply();
}

void TCalendarPopupMenu::UseOwnRows()
{
    if (!DatabaseModule)
        return;
    View->reapply();
    // Prints and sums read the module's switches.
    Switches.makeCurrent();
}

void TCalendarPopupMenu::EksporterKalender1Click()
{
    // The list's rows are the file: a list a change of user closed says why before a file is
    // named.
    if (!listRowsOpen(calendarPopupCalendar(), m_owner))
        return;
    const QString fileName = QFileDialog::getSaveFileName(
            m_owner, QStringLiteral("Eksporter kalender"),
            LoggedOnUserName + QStringLiteral(".ics"), QStringLiteral("iCalendar (*.ics)"));
    // An empty name means the dialog was cancelled.
    if (fileName.isEmpty())
        return;
    // ".ics" is added unless the name already ends in it, in any case: "kal" becomes "kal.ics",
    // while "kal.ICS" stays as it is.
    ExportTo(fileName.endsWith(QLatin1String(".ics"), Qt::CaseInsensitive)
                     ? fileName
                     : fileName + QStringLiteral(".ics"));
}

void TCalendarPopupMenu::ExportTo(const QString &fileName)
{
    Dataset *ds = calendarPopupCalendar();
    if (!ds)
        return;
    // The rows are put back to the list's own before the file is written, whichever window
    // filtered the table last.
    UseOwnRows();
    WaitCursor wait;
    const Result r = ExportCalendarFile(*ds, fileName, UserEmail);
    // A failed export shows its message; a successful one says nothing.
    if (!r.ok())
        Prompt::error(r.message());
}

void TCalendarPopupMenu::Ny1Click()
{
    // Both lists install the card before the menu can show; never unset in the program.
    if (!showCard) {
        Prompt::notAvailableYet();
        return;
    }
    showCard(true);
}

void TCalendarPopupMenu::Rediger1Click()
{
    // As "Ny": the owning list always sets it.
    if (!showCard) {
        Prompt::notAvailableYet();
        return;
    }
    if (hasRow())
        showCard(false);
}

void TCalendarPopupMenu::RedigerSomTimeregistrering1Click()
{
    if (hasRow())
        ShowCalendarRegData();
}

void TCalendarPopupMenu::Slett1Click()
{
    // Acts on the table's current row, and only when there is one.
    if (hasRow())
        calendarPopupCalendar()->deleteRecord();
}

void TCalendarPopupMenu::Oppdater1Click()
{
    refreshListRows(calendarPopupCalendar(), m_owner);
}

void TCalendarPopupMenu::FiltrerEtter1Click()
{
    // The list's read right is asked before anything is typed for it (a change of user may
    // have closed the list).
    if (listRowsReadable(calendarPopupCalendar()))
        FilterBy(InputText(QStringLiteral("Filter:"), QString()));
}

void TCalendarPopupMenu::FilterBy(const QString &text)
{
    // An empty text changes nothing; otherwise CalendarSearchCondition turns it into the extra
    // condition.
    if (!text.isEmpty())
        SetExtraFilter(CalendarSearchCondition(text));
}

void TCalendarPopupMenu::SetExtraFilter(const QString &extraWhere)
{
    if (!DatabaseModule)
        return;
    WaitCursor wait(CursorShape::SqlWait);
    // Clearing DirectFilter is what hands the list back to its switches after an opener or "Hent
    // til ordre" set one.
    DirectFilter.clear();
    Switches.extraWhere = extraWhere;
    ApplyFilter();
    // Called only after the filter is applied, so the list's buttons show the new switches.
    if (filterChanged)
        filterChanged();
}

void TCalendarPopupMenu::SetUserExtraFilter(std::function<QString()> workOut)
{
    // Set before the filter so it matches the extraWhere that SetExtraFilter stores; FilterText
    // and the view's callback compare the two to tell whether the condition is still this one.
    m_extraMade = workOut();
    SetExtraFilter(m_extraMade);
    // The work-out is kept only after the filter has been applied.
    m_extraForUser = std::move(workOut);
}

void TCalendarPopupMenu::StatusFilter(bool done)
{
    // Only the status switches change; the extra condition is kept and any direct filter goes.
    Switches.statusFilter = true;
    Switches.showDone = done;
    SetExtraFilter(Switches.extraWhere);
}

void TCalendarPopupMenu::AlleMine1Click()
{
    // userFilter and the extra condition are left as they are.
    Switches.onlyMine = true;
    SetExtraFilter(Switches.extraWhere);
}

void TCalendarPopupMenu::HentTilOrdre1Click()
{
    if (!DatabaseModule || CurrentOrderId == 0)
        return;
    int lines = 0;
    // Hours are taken from the rows this list filters.
    UseOwnRows();
    const Result r = HoursToOpenOrder(*DatabaseModule, &lines);
    // The order's registrations stay in view: this list's filter now.
    if (const QString now = DatabaseModule->CalendarTable->filterSql(); now != FilterText())
        DirectFilter = now;
    // A failure without a message passes silently; the hooks below run either way.
    if (!r && !r.message().isEmpty())
        Prompt::error(r.message());
    if (OrderHoursChangedHook)
        OrderHoursChangedHook();
    if (filterChanged)
        filterChanged();
}

void TCalendarPopupMenu::Timeoversikt1Click()
{
    UseOwnRows();
    ShowCalendarRegSum();
}

void TCalendarPopupMenu::FiltrerPaOrdrenummer1Click()
{
    // Shows the hours of the current row's order number; nothing happens without a row.
    if (hasRow())
        ShowOrderHours(calendarPopupCalendar()->fieldByName(QStringLiteral("orderid")).asInteger());
}
