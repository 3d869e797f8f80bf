#pragma once

#include "platform/IniFile.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>

// The settings store (one ini file held in memory at a time), the folder tree under the
// maker's folder, temporary files, and the start-up and shut-down of the settings module.

// Start-up state and the command line
extern QStringList ProgramArguments; // the parameters, without the program itself
extern QString UserOption;
extern QString CaptionOption;
extern bool ProgramTerminating;
extern bool InstallOption;
extern bool RoundPriceToKrone;
extern bool RoundPriceToKrone4;

// The store
extern std::unique_ptr<IniFile> SettingsIni;
extern QString SettingsIniPath;
extern QString EtcFolder;
extern QString CurrentIniSection;
extern bool IniReadOnly;
extern bool CloudMode;
extern QString LoggedOnUserName;
extern QDate CalendarEntryDate;

// Settings-module start-up and shut-down (the steps of the program start, in order).
void ZbRegStartup(const QStringList &arguments);
void ZbRegShutdown();
// Reads the command line into the options (also used by the start-up above).
void ParseCommandLine(const QStringList &arguments);
bool FirstParameterIsTest();
bool SecondParameterIsForce();

QString RegReadString(const QString &key);
bool RegReadBool(const QString &key);
int RegReadInt(const QString &key);
double RegReadFloat(const QString &key);
void RegWriteString(const QString &key, const QString &value);
void RegWriteBool(const QString &key, bool value);
void RegWriteInt(const QString &key, int value);
void RegWriteFloat(const QString &key, double value);
bool RegKeyExists(const QString &key);
void RegSetSection(const QString &section);
void RegDefaultSection();

void RegOpenIni(const QString &path);
void RegUseUserIni();
void RegUseMainIni();
void RegUseIni(const QString &fileName);
// Writes the store to its file. Throws std::runtime_error when it cannot (a file switch
// stops there and the application's handler shows it).
void RegWriteFile();
// The per-user settings file of the current user.
QString UserIniPath();

void AddRecentFile(const QString &section, const QString &file);
QString GetRecentFile(const QString &section, int entry);

QString CurrentUserName();
QString WindowsUserName();
QString LocalComputerName();
QString UserDomainName();

QString CompanyOrgNumber(bool digitsOnly);
QDateTime WorkdayStartToday();
QDateTime WorkdayEndToday();

void WriteNewFolderDefaults();

// Folders
QString BaseFolder(); // the maker's folder, ending in "/"
QString pluventopath(const QString &folderName);
void SetFolderPath(const QString &folderName, const QString &path);
void CreateFolderTree();
bool mkdirsafe(const QString &folder);
void DeleteTempFiles(bool withSystemFiles);
void DeleteFolderContents(const QString &folder);
// True for folders whose contents must never be emptied: the root, the home folder, the
// maker's folder, the settings folder, and every folder above them.
bool IsProtectedFolder(const QString &folder);
QString UserDocumentsFolder();
QString StandardTextsFile();
QString DeliveryTextsFile();
QString TempFolder();
QString DefaultSpoolFolder();
bool IsFileReadOnly(const QString &path);
