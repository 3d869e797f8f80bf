#pragma once

// The work of the project windows that needs no window: the list's filters and searches, the
// conditions of a project's related records, the card's department lines and its date
// correction.
//
// Texts a user typed reach the filters only as LIKE patterns that match them literally; ids
// are numbers.

#include "platform/Result.h"

#include <QDate>
#include <QString>
#include <QStringList>

class TDatabaseModule;

// ProjectStatusCode (project.projectstatus, subproject.systemstatus).
enum ProjectStatus : int {
    ProjectNotStarted = 5, // "Ikke startet"
    ProjectRunning = 10, // "Pågående"
    ProjectPaused = 15, // "Midlertidig stoppet"
    ProjectDone = 20, // "Ferdigstilt"
};
// The codes and their captions in the order of the cards' radio groups.
const QList<int> &ProjectStatusCodes();
QString ProjectStatusCaption(int code);

// The entries of the list's filter box, by position, and the menu's own filters.
enum ProjectListFilter : int {
    ProjectFilterAll = 0, // "Alle"
    ProjectFilterText = 1, // "Filter"
    ProjectFilterMine = 2, // "Mine"
    ProjectFilterRunning = 3, // "Pågående"
    ProjectFilterPaused = 4, // "Midlertidig stoppet"
    ProjectFilterDone = 5, // "Ferdigstilte"
    // menu only
    ProjectFilterStarted = 6, // "Oppstartet"
    ProjectFilterMineRunning = 7, // "Mine pågående"
    ProjectFilterAllMine = 8, // "Alle mine"
};
const QStringList &ProjectListFilterNames();

// ProjectTable's filter of a position for the user id and initials (empty for "Alle"; the
// text filter is ProjectSearchFilter).
QString ProjectListFilterText(int position, int userId, const QString &initials);
// The typed text in the name, the department or the project address; empty for no text.
QString ProjectSearchFilter(const QString &typed);
// The part list's search: the number, the name or the department of any project's parts.
QString SubProjectSearchFilter(const QString &typed);

// The condition the related-record lists of a project (partId 0) or of a part get:
// "projectid=P", or "projectid=P and systemid=S" (column names the part's column: "systemid"
// or, for item lines and entries, "subprojectid").
QString ProjectRelatedFilter(int projectId, int partId = 0,
                             const QString &partColumn = QStringLiteral("systemid"));

// The card's department lines: for each i of 1 to 9 whose "Arbeid_Timekonto<i>" is set, that
// account, two blanks and "Avdeling<i>".
QStringList ProjectDepartmentLines();

// The persons text with the initials added as a whole entry (", "-separated) unless it
// holds them already; empty initials change nothing.
QString AddPersonInitials(const QString &persons, const QString &initials);

// After a write to a project and its parts: the project's row of ProjectTable and the parts
// SubProjectTable lists for it read again.
void RereadProjectRows(TDatabaseModule &m, int projectId);

// "Korriger dato" on the project: every part's start becomes today or its earliest done
// registration after 01.01.1992 when earlier, its end the latest end of those when later; the
// project takes the earliest part start, the latest part end and the initials of the users
// registered, in one transaction. A project without parts keeps what it has. ProjectTable and
// SubProjectTable are read again afterwards (today may be given for tests).
Result CorrectProjectDates(TDatabaseModule &m, int projectId, const QDate &today = QDate());
