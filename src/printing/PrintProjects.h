#pragma once

// The project list and the project report (a project with its people, customer, notes,
// calculation, account plan and one page per part). Layout routines for PrintLayoutProc.
// The report reads the project list's current row; its parts, people, customer and accounts
// come through its own queries, so the registers' lists keep their filters and rows.

// Report options, set by the report's options window from its boxes ("PrintProjectAccount"
// is read from the settings as the report draws).
extern bool PrintProjectData; // addresses, note and parts; the note of each part
extern bool PrintProjectStatus; // calculated against registered hours and costs
extern bool PrintSystemData; // one page per project part

void PrintProjectList();
void PrintProjectListHead();
bool PrintProjectListRow(); // false when fewer than 2 lines are left

void PrintProjectReport();
// The page of the part the report stands on.
void PrintProjectPartPage();
