/*
 * Defines the log-on globals the header declares; each starts as not connected, with no user, no
 * company, no rights and no administrator.
 */
#include "core/LogonState.h"

QString LogonUserName;
QString LogonPassword;
QString DatabaseServer;
QString DatabaseName;
int ConnectionState = 0;
bool LogonInProgress = false;
bool CloudLogonActive = false;
QString CloudCompanyName;

int CurrentUserId = 0;
int CurrentGroupId = 0;
QString UserInitials;
QString UserRealName;
QString UserDepartment;
int UserCompanyId = 0;
QString UserEmail;
QString UserRights;
bool IsAdministrator = false;
bool DocumentBlobMode = false;
