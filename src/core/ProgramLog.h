#pragma once

#include "platform/TextEncoding.h"

#include <QFile>
#include <QString>
#include <QStringList>

#include <memory>

// The program log (held in memory for the whole run, loaded from the log file at start-up
// and written back at exit) and the small routines for line-by-line text files.

extern QStringList LogLines;
extern bool LoggingOn;
extern bool VerboseLog;
extern int ErrorCount;
extern int WarningCount;
extern int HintCount;
extern QString LogFileName;
extern QString LogFolder;
extern int LastIOResult;
extern int LastIOError;

void TextfilStartup();
void TextfilShutdown();

int LogLine(const QString &text);
// Opens a folder of the settings on the desktop, the start written to the log; an empty or
// unopenable folder is said.
void OpenLoggedFolder(const QString &folder);
void ClearLog();
void SetLogFileName();
QString ResolveLogFolder();
void LogLoginLine();
// Replaces the in-memory log with the log file's content (start-up).
void LoadLogFile();
// Writes the in-memory log to the log file, replacing it. False when it cannot be written.
bool WriteLogFile();

// A text file of the caller's. Files exchanged with Windows programs are Windows-1252,
// lines end in CR LF; the log and our own files use UTF-8. Read, the whole file goes through
// TextEncoding::readText with codec as its code page (a byte-order mark or valid UTF-8
// decides first), once, by OpenTextRead, which refuses a file the decoder refuses (as every
// refusal is shown, LastIOError EILSEQ) as it refuses one it cannot open (the "FEIL" box).
struct TextFile
{
    TextEncoding::Codec codec = TextEncoding::Codec::Windows1252;
    std::unique_ptr<QFile> file;
    QString path;
    QStringList lines; // decoded, not yet all read
    qsizetype nextLine = 0;
    bool decoded = false;
    bool eof() const;
};

int OpenTextRead(TextFile &f, const QString &path);
int OpenTextAppend(TextFile &f, const QString &path);
int OpenTextRewrite(TextFile &f, const QString &path);
int WriteTextLine(TextFile &f, const QString &text);
QString ReadTextLine(TextFile &f);
// The rest of an opened file as one text (line ends as they stand).
QString ReadTextAll(TextFile &f);
int CloseTextFile(TextFile &f);
bool TextEof(const TextFile &f);

// A text file a user edits whole (the editor's file, the offer standard text): read by
// TextEncoding::readText with Windows-1252 as its code page (the caller refuses what it
// refuses), and written back in the encoding it was read in.
enum class EditedTextEncoding { Utf8, Utf8Bom, Utf16LE, Utf16BE, Windows1252 };
TextEncoding::Decoded DecodeEditedText(const QByteArray &bytes, EditedTextEncoding *encoding);
QByteArray EncodeEditedText(const QString &text, EditedTextEncoding encoding);

bool IsFileInUse(const QString &path);
QString FindLineInFile(const QString &path, const QString &text);
void CopyFileBlocks(const QString &source, const QString &target);
// Starts a program or opens a document, logged; the parameters are split into arguments as
// a command line would be, never handed to a shell.
void StartProgram(const QString &program, const QString &parameters, const QString &folder);
void PrintFileByShell(const QString &path);
