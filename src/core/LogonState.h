#pragma once

#include <QString>

// Who is logged on, to which database, and with which rights: set by the log-on and read by
// every part of the program. (`LoggedOnUserName` lives with the settings store, which names
// the per-user file after it; `WindowModeName` with the window placement.)

extern QString LogonUserName;
extern QString LogonPassword;
extern QString DatabaseServer;
extern QString DatabaseName;
// 0 not connected, 1 connected, -1 the last attempt failed.
extern int ConnectionState;
extern bool LogonInProgress;
extern bool CloudLogonActive;
extern QString CloudCompanyName;

extern int CurrentUserId;
extern int CurrentGroupId;
extern QString UserInitials;
extern QString UserRealName;
extern QString UserDepartment;
extern int UserCompanyId;
extern QString UserEmail;
extern QString UserRights;
extern bool IsAdministrator;
// The document table has no document_data column: contents go to "document_blob".
extern bool DocumentBlobMode;
