#pragma once

#include <QDate>
#include <QString>

// The resource plans: a grid of days across a landscape page with one block per order, piece
// of equipment or project (with its parts), showing what occupies each day. Layout routines
// for PrintLayoutProc.
//
// The plans walk the list they print (OrderTable, AssetTable, ProjectTable) and return it to
// its row; everything else (calendar entries, orders of an asset or part, purchases, project
// parts) is read through the plan's own queries, so no list loses its filter to a print. The
// calendar entries of the grid's days are read once per drawing.

// ---------------------------------------------------------------- plan geometry and state

extern QDate PlanStartDate; // first day of the grid, set by the options windows
extern QDate PlanFirstDay; // copy of PlanStartDate taken by every grid head
extern int PlanLeftWidth; // mm, the name column
extern int PlanDayWidth; // mm, one day column
extern int PlanDays; // day columns on the page
extern int PlanCellX; // mm, x of the day cell being filled
extern QDate PlanCellDate; // date of the day cell being filled
extern int PlanCellLines; // texts stacked in the current cell
extern int PlanRowLines; // the most texts of any cell of the current row
extern bool PlanLabelMode; // set while the order plan draws: cell labels show equipment
extern int PlanNoteIndent; // mm, x of note lines

// The plan's start from the text of an options window: today when blank or no date.
QDate PlanStartFromText(const QString &text);

// ---------------------------------------------------------------- layouts

void PrintOrderResourcePlan();
void PrintAssetResourcePlan();
void PrintProjectPlan();

// ---------------------------------------------------------------- shared parts
// kind is "ORP" (order plan), "ARP" (equipment plan) or "PRP" (project plan).

void PrintPlanGrid();
void PrintPlanDayLine(int x, int dayOfWeek); // dayOfWeek: Sunday 1 .. Saturday 7
void PrintPlanDayEntries(const QString &kind);
QString PlanEntryLabel();
// A text beginning with "+" loses everything up to and including its first "-".
QString StripAssetPrefix(const QString &text);
QString PlanOrderCondition(const QString &kind);
void PrintPlanOrders(const QString &kind);
void PrintPlanOrderBars();
void PrintPlanPurchases();
void PrintProjectMainBar();

// One row each; false when the page has too little room left for the next.
bool PrintOrderPlanRow();
bool PrintAssetPlanRow();
bool PrintPartPlanRow();

// Checks on the current row.
bool OrderHasResources();
bool OrderOutsidePlan();
bool AssetPlanIsBlank();
bool ProjectOutsidePlan();
bool PartInsidePlan();
