#pragma once

#include <QLocale>
#include <QString>

// The program's surroundings, in the terms the Windows original used, mapped to Linux:
// "APPDATA" is $APPDATA or the XDG data home, "TEMP" the temporary folder, "USERPROFILE"
// the home folder, "COMPUTERNAME" the host name, "USERNAME" the login name. "USERDOMAIN",
// "WINDIR" and the printer spool folder have no counterpart and are empty.
namespace Env {

QString variable(const char *name);

QString appDataFolder(); // without trailing "/"
QString tempFolder(); // without trailing "/"
QString userProfile(); // the home folder, without trailing "/"
QString computerName();
QString userName();
QString userDomain();
QString winDir();
// The two registry reads of the original: the logged-on user name and the spool folder.
QString registryLogonUserName();
QString registrySpoolFolder();

QString programFilePath(); // full path of the running program
QString programFolder(); // its folder, ending in "/"
QString programFileName(); // its file name

// Names the local time zone for the C library once, before the program starts any thread:
// without it, every conversion of a date and time read from the database asks the file
// system whether /etc/localtime changed. A zone changed while the program runs shows from
// its next start. A zone the user chose (TZ) stays.
void settleLocalTimeZone();

// Lets the C library keep up to 64 MB of freed memory for reuse instead of handing it back
// to the system at every free. A print writes its pages while its recording stays in memory,
// and without this every page's compression buffers are taken from and given back to the
// system again, which cost a large order's PDF about a quarter of its time. Called once at
// start, before any thread.
void keepFreedMemoryForReuse();

// Linux error number of the last failed system call, and its text.
QString errnoText(int err);

// The program's language and region, whatever the system's: Norwegian Bokmål in Norway
// (the names of months and days in calendars and date fields).
QLocale norwegianLocale();

} // namespace Env
