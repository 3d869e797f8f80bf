#pragma once

// The pop-up menu the calendar list and the time registration list share: editing, the
// filters, "Hent til ordre", the overview and the summaries, acting on whatever rows
// CalendarTable holds.

#include <QMenu>

#include <functional>

class QAbstractItemView;
class QAction;

class TCalendarPopupMenu : public QMenu
{
    Q_OBJECT
public:
    // owner: the list window; the menu's shortcuts answer anywhere in it.
    explicit TCalendarPopupMenu(QWidget *owner);

    // Shows the menu on a right click in the grid; a double-click runs "Rediger".
    void attach(QAbstractItemView *grid);

    // Set by the owning list. "Ny" and "Rediger": show the list's card (insert: then a new
    // row); unset, the shared "not available yet" message.
    std::function<void(bool insert)> showCard;
    // "Eksporter kalender"; unset, the shared message.
    std::function<void()> exportCalendar;
    // Called after every filter change, so the list can show its buttons and counts.
    std::function<void()> filterChanged;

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
    void StatusFilter(bool done);
    void AlleMine1Click();
    void HentTilOrdre1Click();
    void Timeoversikt1Click();
    void FiltrerPaOrdrenummer1Click();

private:
    void updateEntries();
    QWidget *m_owner;
};
