#pragma once

#include <QString>

// The time sheet ("Timeliste"): the registrations the time registration list shows, with their
// hours sorted by kind and summed, the absence summary, the day-by-day control list, the
// distributions of the period's hours over projects and orders, and the monthly sum form of
// the year. The time-sheet print options window installs PrintTimeSheet.
//
// The calendar rows are read through the sheet's own statements: CalendarTable keeps its
// filter, order and current row, so a list opened on an order still shows that order after a
// print.

// The absence summary's name of an absence type (timetype2) 16 .. 27; empty outside.
QString AbsenceTypeName(int code);

void PrintTimeSheet();
// The column head of the registration section.
void PrintTimeSheetHead();
// Prints and sums the current registration; false when fewer than 2 lines are left.
bool PrintTimeSheetLine();
// Adds the current registration to the control list, printing the previous day's line when
// the date changes or on flush; false when fewer than 2 lines are left.
bool PrintControlDay(bool flush);
void PrintTimeSheetControl();
void PrintAbsenceSummary();
// Over CalProQuery as SumHoursByProject or SumHoursByOrder left it; kind "Prosjekt" or "Ordre".
void PrintHoursDistribution(const QString &kind);
// From HourSums.
void PrintMonthSumForm();
