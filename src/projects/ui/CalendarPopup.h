#pragma once

// The pop-up menu the calendar list and the time registration list share: editing, the
// filters, "Hent til ordre", the overview and the summaries, acting on whatever rows
// CalendarTable holds.

#include "core/DataUnit.h"

#include <QMenu>

#include <functional>

class QAbstractItemView;
class QAction;
class SharedListView;

class TCalendarPopupMenu : public QMenu
{
    Q_OBJECT
public:
    // owner: the list window; the menu's shortcuts answer anywhere in it.
    explicit TCalendarPopupMenu(QWidget *owner);

    // Shows the menu on a right click in the grid; a double-click runs "Rediger".
    void attach(QAbstractItemView *grid);

    // Set by the owning list. "Ny" and "Rediger": show the list's card (insert: then a new
    // row). Both lists set it when they make the menu.
    std::function<void(bool insert)> showCard;
    // Called after every filter change, so the list can show its buttons and counts.
    std::function<void()> filterChanged;

    // The owning list's own filter on CalendarTable: its switches, or a filter an opener or
    // "Hent til ordre" set in their place (DirectFilter, until a filter command of the list
    // brings the switches back). The view puts it back whenever the list comes to the front,
    // is refreshed or filters, whatever another window has set meanwhile.
    CalendarSwitches Switches;
    QString DirectFilter;
    SharedListView *View = nullptr;
    // The list's filter as it stands now, its extra condition worked out for the user logged
    // on where it names him ("Mine ikke utført").
    QString FilterText();
    // The switches (and direct filter) put on CalendarTable, which reads its rows again.
    void ApplyFilter();
    // Before a command that acts on the rows CalendarTable holds (an export, a print, a sum):
    // the list's own rows and switches.
    void UseOwnRows();

    QAction *NyAction = nullptr;
    QAction *RedigerAction = nullptr;
    QAction *RedigerSomTimeregAction = nullptr;
    QAction *SlettAction = nullptr;
    QAction *OppdaterAction = nullptr;
    QAction *HentTilOrdreAction = nullptr;
    QAction *TimeoversiktAction = nullptr;
    QAction *FiltrerOrdreAction = nullptr;
    QAction *EksporterAction = nullptr;

    void Ny1Click();
    void Rediger1Click();
    void RedigerSomTimeregistrering1Click();
    void Slett1Click();
    void Oppdater1Click();
    // "Filtrer etter ..": asks "Filter:"; FilterBy with a given text (the command panel's).
    void FiltrerEtter1Click();
    void FilterBy(const QString &text);
    // An extra condition through SetCalendarFilter (empty: "Vis alle").
    void SetExtraFilter(const QString &extraWhere);
    // One that names the user logged on: the new user's after a change of user.
    void SetUserExtraFilter(std::function<QString()> workOut);
    void StatusFilter(bool done);
    void AlleMine1Click();
    void HentTilOrdre1Click();
    void Timeoversikt1Click();
    void FiltrerPaOrdrenummer1Click();
    // "Eksporter kalender": a save dialog proposing the user's name with ".ics", then ExportTo.
    void EksporterKalender1Click();
    // The iCalendar file of the rows CalendarTable holds; a failure is shown.
    void ExportTo(const QString &fileName);

private:
    void updateEntries();
    QWidget *m_owner;
    // How the extra condition was worked out, while Switches still holds the one it gave.
    std::function<QString()> m_extraForUser;
    QString m_extraMade;
};
