#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

// Small stateless routines on texts, numbers, dates and file names that every part of the
// system uses, and the period values the program starts with. Dates travel as text in two
// fixed orders: day.month.year for display and input, year.month.day for the database.

// Start-up values (set by ZbBasicStartup, the first module start-up of the program).
extern QString StartupTrace;
extern QString CurrentYear;
extern QString PeriodFrom;
extern QString PeriodTo;
extern QString EntryDateFilter;
extern QString OrderDateFilter;
extern const QStringList MonthNames;

void ZbBasicStartup();
void ZbBasicShutdown();
void AddStartupTrace(const QString &tag);

// The system's date and date-time texts: "dd.MM.yyyy", then " hh:mm:ss" unless the time is
// exactly midnight. Never taken from the machine's locale.
QString DateText(const QDate &date);
QString DateTimeText(const QDateTime &dateTime);
QString NowText();
// Reads a day.month.year text (with or without a time) back; invalid when it is not one.
QDateTime ParseDateTimeText(const QString &text);

// Texts
QString TrimBlanks(const QString &text);
QString TrimTrailingBlanks(const QString &text);
QString PadLeft(const QString &text, int width);
QString PadRight(const QString &text, int width);
QString GetSemicolonField(const QString &line, int fieldNumber);
QString EscapeQuotes(const QString &text);
// A user's text as a literal part of a LIKE pattern: \, % and _ lose their meaning. The
// pattern still goes through EscapeQuotes when it is put into a statement.
QString EscapeLike(const QString &text);
QString ExpandTabs(const QString &text);
QString CapitalizeWords(const QString &text);
QString ConvertDosLetters(const QString &text);
QString UrlFileName(const QString &text);

// Numbers
QString FormatNumber(double number, int width, int decimals);
QString FormatAmount(double number, int width, int decimals);
QString FormatNumberTrim(double number, int width, int decimals);
QString StripTrailingZeros(const QString &numberText);
double ParseNumber(const QString &text);
// Like ParseNumber, but tells whether the text was a number at all.
bool TryParseNumber(const QString &text, double *value);
QString CleanNumberText(const QString &text);
double PercentOf(double base, double part);
int RoundUpToWhole(double number);

// Dates
QString SwapDateDots(const QString &text);
QString SqlDate(const QString &text);
QString DateTimeStamp(const QDateTime &dateTime);
QString DateStamp(const QDateTime &dateTime);
QString DateTextToICal(const QString &dateTimeText);
int WeekNumber(const QDate &date);
int CountWorkdaysInMonth(int month);

// Files and names
qint64 FileSizeOf(const QString &path);
QDateTime FileDateOf(const QString &path);
QString ParentFolderName(const QString &path);
QString ReplaceExtension(const QString &fileName, const QString &extension);

// Stored passwords: the system's own reversible scrambling.
QString ScramblePassword(const QString &password);
QString UnscramblePassword(const QString &stored);
