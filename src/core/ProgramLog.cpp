/*
 * Keeps the program log in memory and writes it to the log file, counting the errors, warnings and
 * hints it records. It also provides line-based text-file routines. Files are opened with POSIX
 * calls so that a failure carries the system's error number. A file being read is decoded whole at
 * once and then served line by line from memory, while writes are encoded line by line. Every
 * routine records its outcome in LastIOResult and LastIOError, and each failure is added to
 * ErrorCount.
 */
#include "core/ProgramLog.h"

#include "core/BasicRoutines.h"
#include "core/FileErrors.h"
#include "core/SettingsStore.h"
#include "platform/Environment.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringEncoder>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

// Each entry starts with the time from NowText. LoadLogFile replaces the whole list with the
// file's lines, and WriteLogFile writes all of them.
QStringList LogLines;
// While this is false, LogLine records nothing and TextfilShutdown writes no file.
bool LoggingOn = false;
bool VerboseLog = false;
// Raised by LogLine for "ERROR:" and "FEIL:" lines and by every failed file routine; ClearLog
// resets only this count.
int ErrorCount = 0;
int WarningCount = 0;
int HintCount = 0;
QString LogFileName;
QString LogFolder;
// LastIOResult goes back to 0 after every successful routine, while LastIOError keeps the number
// of the last failure.
int LastIOResult = 0;
int LastIOError = 0;

// ---------------------------------------------------------------- log

void TextfilStartup()
{
    AddStartupTrace(QStringLiteral(" textfil_Start: "));
    LogLines.clear();
    AddStartupTrace(QStringLiteral(" textfil_Stop: "));
}

void TextfilShutdown()
{
    if (LoggingOn) {
        // The start-up trace is added as a final log line, then the whole log is written.
        LogLine(StartupTrace);
        WriteLogFile();
    }
    // The lines are dropped whether or not they were written.
    LogLines.clear();
}

int LogLine(const QString &text)
{
    if (!LoggingOn)
        return -1;
    LogLines.append(NowText() + QLatin1Char(' ') + text);
    // The prefix is checked on the given text, not on the timestamped line, and case matters:
    // "error:" is logged but not counted.
    if (text.startsWith(QLatin1String("ERROR:")) || text.startsWith(QLatin1String("FEIL:")))
        ++ErrorCount;
    else if (text.startsWith(QLatin1String("WARNING:")) ||
             text.startsWith(QLatin1String("ADVARSEL:")))
        ++WarningCount;
    else if (text.startsWith(QLatin1String("HINT:")))
        ++HintCount;
    return 0;
}

void OpenLoggedFolder(const QString &folder)
{
    if (folder.trimmed().isEmpty()) {
        Prompt::refuse(QStringLiteral("Ingen mappe er satt opp."));
        return;
    }
    // A blank setting and a missing folder are refused before anything is logged. A failed open is
    // only a warning.
    if (!QFileInfo(folder).isDir()) {
        Prompt::refuse(QStringLiteral("Mappen %1 finnes ikke.").arg(folder));
        return;
    }
    LogLine(QStringLiteral("STARTPROG: mappe=") + folder);
    if (!Shell::openDocument(folder))
        Prompt::message(QStringLiteral("Kan ikke åpne mappen ") + folder, QString(),
                        MessageKind::Warning);
}

void ClearLog()
{
    // Both memory and file keep just the one "LOGGFIL TØMT" line. The file is rewritten in UTF-8,
    // and its folder is created first so a missing folder does not make the rewrite fail.
    LogLines.clear();
    const QString line = NowText() + QStringLiteral(" LOGGFIL TØMT (TextFile.ClearLog).");
    LogLines.append(line);
    QDir().mkpath(QFileInfo(LogFileName).absolutePath());
    TextFile f;
    f.codec = TextEncoding::Codec::Utf8;
    if (OpenTextRewrite(f, LogFileName) == 0) {
        WriteTextLine(f, line);
        CloseTextFile(f);
    }
    ErrorCount = 0;
}

static bool folderWritable(const QString &folder)
{
    const QFileInfo fi(folder);
    // access tests the process's real user rights on the folder itself.
    return fi.isDir() && ::access(QFile::encodeName(fi.absoluteFilePath()).constData(), W_OK) == 0;
}

void SetLogFileName()
{
    const QString logName = ReplaceExtension(Env::programFileName(), QStringLiteral("log"));
    if (CloudMode) {
        // Beside the program file; a program folder we may not write to (an installed
        // program) sends the log to the maker's log folder of the data home instead.
        if (folderWritable(Env::programFolder())) {
            LogFileName = Env::programFolder() + logName;
            return;
        }
        LogFileName = BaseFolder() + QStringLiteral("log/") + logName;
        return;
    }
    // A log folder set earlier (for example from ResolveLogFolder) is kept; only an empty one is
    // filled in.
    if (LogFolder.isEmpty())
        LogFolder = BaseFolder() + QStringLiteral("log/");
    LogFileName = LogFolder + logName;
}

QString ResolveLogFolder()
{
    // Cloud mode always uses EtcFolder and never reads or changes the "log" folder setting.
    if (CloudMode)
        return EtcFolder;
    QString folder = pluventopath(QStringLiteral("log"));
    // If the configured folder does not exist, the base folder's "log/" is saved as the setting
    // and created, so later runs find it.
    if (!QFileInfo(folder).isDir()) {
        folder = BaseFolder() + QStringLiteral("log/");
        SetFolderPath(QStringLiteral("log"), folder);
        QDir().mkpath(folder);
    }
    return folder;
}

void LogLoginLine()
{
    LogLine(QStringLiteral("LOGIN: ") + WindowsUserName() + QStringLiteral("  node: ") +
            LocalComputerName() + QLatin1Char('.') + UserDomainName());
}

void LoadLogFile()
{
    QFile f(LogFileName);
    // A missing or unreadable file leaves LogLines as they are.
    if (!f.exists() || !f.open(QIODevice::ReadOnly))
        return;
    const QByteArray bytes = f.readAll();
    const TextEncoding::Decoded d = TextEncoding::readText(bytes, TextEncoding::Codec::Windows1252);
    // The log is the program's own file: one it cannot read whole keeps its readable lines
    // (the others with a replacement character) rather than being lost at exit.
    QString text = d.refused() ? QString::fromUtf8(bytes) : d.text;
    // A CRLF file becomes plain LF lines. "a\r\nb\r\n" becomes "a\nb\n", then ["a","b",""], and
    // the trailing empty element is dropped so the next write adds no blank line.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    QStringList lines = text.split(QLatin1Char('\n'));
    if (!lines.isEmpty() && lines.last().isEmpty())
        lines.removeLast();
    LogLines = lines;
}

bool WriteLogFile()
{
    if (LogFileName.isEmpty())
        return false;
    QDir().mkpath(QFileInfo(LogFileName).absolutePath());
    // QSaveFile writes to a temporary file and replaces the log only on commit, so a failed write
    // leaves the old log whole.
    QSaveFile f(LogFileName);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    QByteArray out;
    for (const QString &l : std::as_const(LogLines)) {
        // Every line is written as UTF-8 with CRLF, whatever encoding the log was read in.
        out += l.toUtf8();
        out += "\r\n";
    }
    f.write(out);
    return f.commit();
}

// ---------------------------------------------------------------- text files

bool TextFile::eof() const
{
    if (decoded)
        return nextLine >= lines.size() - (lines.constLast().isEmpty() ? 1 : 0);
    // A file opened for writing, or one not open at all, goes by the device: no file counts as the
    // end.
    return !file || !file->isOpen() || file->atEnd();
}

bool TextEof(const TextFile &f)
{
    return f.eof();
}

// The error number and its Norwegian words; the system's own text goes to the log.
static QString errorCodeText(int err, const QString &path)
{
    // Gives, for example, "2 " followed by the error's words.
    return QString::number(err) + QLatin1Char(' ') + ErrnoErrorWords(err, path);
}

static int failIO(int err)
{
    // The error is returned so that callers can return failIO(...) directly.
    LastIOResult = err;
    LastIOError = err;
    ++ErrorCount;
    return err;
}

// Opens with POSIX calls so the failure carries the system's error number.
static int openFile(TextFile &f, const QString &path, int flags, QIODevice::OpenMode mode)
{
    // Any file held from an earlier open is released first.
    f.file.reset();
    f.path = path;
    const QByteArray native = QFile::encodeName(path);
    const int fd = ::open(native.constData(), flags | O_CLOEXEC, 0666);
    // errno 0 is reported as EIO, so a failure never returns 0.
    if (fd < 0)
        return errno ? errno : EIO;
    struct stat st;
    // A directory can be opened read-only, so it is refused here with EISDIR.
    if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
        ::close(fd);
        return EISDIR;
    }
    auto file = std::make_unique<QFile>();
    // From here on the QFile owns the descriptor and closes it; if its own open fails, the
    // descriptor is closed by hand.
    if (!file->open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return EIO;
    }
    f.file = std::move(file);
    return 0;
}

// The whole file is read through the one decoder at once: a file it refuses is not opened,
// so that no caller reads a part of it, and a line-by-line reading of the bytes would cut
// UTF-16 text in the middle of its characters.
int OpenTextRead(TextFile &f, const QString &path)
{
    // Any state from an earlier read is cleared before opening, so a failed open leaves no old
    // lines to read.
    f.lines.clear();
    f.nextLine = 0;
    f.decoded = false;
    const int err = openFile(f, path, O_RDONLY, QIODevice::ReadOnly);
    if (err) {
        failIO(err);
        Prompt::error(QStringLiteral("Feil under åpning av ") + path +
                      QStringLiteral("  (FEILNR.: ") + errorCodeText(err, path) + QLatin1Char(')'));
        return err;
    }
    // The file's own codec is passed to the decoder.
    const TextEncoding::Decoded d = TextEncoding::readText(f.file->readAll(), f.codec);
    if (d.refused()) {
        f.file.reset();
        failIO(EILSEQ);
        LogLine(QStringLiteral("FEIL: kan ikke lese ") + path + QStringLiteral(": ") + d.problem());
        Prompt::refuse(d.refusal(path));
        return EILSEQ;
    }
    // A last line end leaves an empty element after it, which is no line of the file: eof()
    // stops before it, and ReadTextAll gives the line end back with it.
    f.lines = d.text.split(QLatin1Char('\n'));
    f.decoded = true;
    LastIOResult = 0;
    return 0;
}

int OpenTextAppend(TextFile &f, const QString &path)
{
    // Without O_CREAT, appending to a file that does not exist fails (ENOENT) rather than creating
    // it.
    const int err =
            openFile(f, path, O_WRONLY | O_APPEND, QIODevice::WriteOnly | QIODevice::Append);
    if (err) {
        failIO(err);
        Prompt::error(QStringLiteral("Feil under åpning av ") + path + QStringLiteral("  (") +
                      errorCodeText(err, path) + QLatin1Char(')'));
        return err;
    }
    LastIOResult = 0;
    return 0;
}

int OpenTextRewrite(TextFile &f, const QString &path)
{
    // The file is created if it is missing and emptied if it exists; new files get 0666 less the
    // umask.
    const int err = openFile(f, path, O_WRONLY | O_CREAT | O_TRUNC, QIODevice::WriteOnly);
    if (err) {
        failIO(err);
        Prompt::error(QStringLiteral("Feil under oppretting av ny fil: ") + path +
                      QStringLiteral("  (") + errorCodeText(err, path) + QLatin1Char(')'));
        return err;
    }
    LastIOResult = 0;
    return 0;
}

int WriteTextLine(TextFile &f, const QString &text)
{
    // A file that is not open for writing fails with EBADF and shows no message; the caller only
    // gets the return value.
    if (!f.file || !f.file->isOpen() || !f.file->isWritable())
        return failIO(EBADF);
    QByteArray bytes = TextEncoding::encode(text, f.codec);
    bytes += "\r\n";
    // A short write counts as a failure (EIO), even if part of the line reached the file.
    if (f.file->write(bytes) != bytes.size())
        return failIO(EIO);
    LastIOResult = 0;
    return 0;
}

QString ReadTextLine(TextFile &f)
{
    if (!f.file || !f.file->isOpen() || !f.file->isReadable()) {
        failIO(EBADF);
        LogLine(QStringLiteral("Lesefeil i tekstfil."));
        Prompt::error(QStringLiteral("Lesefeil i tekstfil ") + f.path);
        return QString();
    }
    // Reading past the end gives an empty text without any error.
    QString line = f.nextLine < f.lines.size() ? f.lines.at(f.nextLine++) : QString();
    // Splitting on LF leaves the CR of CRLF lines, which is removed here before blanks are
    // trimmed.
    while (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    LastIOResult = 0;
    return TrimBlanks(line);
}

QString ReadTextAll(TextFile &f)
{
    if (!f.file || !f.file->isOpen() || !f.file->isReadable())
        return ReadTextLine(f); // its message, an empty text
    // The remaining lines are joined untrimmed, with their CRs and with the trailing empty
    // element. After "a" has been read from "a\nb\n", the rest is ["b",""], which gives back
    // "b\n".
    const QString text = f.lines.mid(f.nextLine).join(QLatin1Char('\n'));
    f.nextLine = f.lines.size();
    LastIOResult = 0;
    return text;
}

int CloseTextFile(TextFile &f)
{
    if (!f.file || !f.file->isOpen()) {
        failIO(EBADF);
        Prompt::error(QStringLiteral("Feil under lukking av fil"));
        return EBADF;
    }
    bool ok = true;
    // Only a writable file is flushed. The file is closed and released even when the flush fails,
    // and that failure is reported afterwards.
    if (f.file->isWritable())
        ok = f.file->flush();
    f.file->close();
    f.file.reset();
    if (!ok) {
        failIO(EIO);
        Prompt::error(QStringLiteral("Feil under lukking av fil"));
        return EIO;
    }
    LastIOResult = 0;
    return 0;
}

// ---------------------------------------------------------------- other file routines

bool IsFileInUse(const QString &path)
{
    const QByteArray native = QFile::encodeName(path);
    // Opening read-write fails for a missing file or one without write rights, and both count as
    // in use, just like a non-regular file.
    const int fd = ::open(native.constData(), O_RDWR | O_CLOEXEC);
    if (fd < 0)
        return true;
    struct stat st;
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(fd);
        return true;
    }
    // Linux has no sharing modes; a program holding the file locked is the nearest thing.
    const bool locked = ::flock(fd, LOCK_EX | LOCK_NB) != 0;
    if (!locked)
        ::flock(fd, LOCK_UN);
    ::close(fd);
    return locked;
}

QString FindLineInFile(const QString &path, const QString &text)
{
    TextFile f;
    if (OpenTextRead(f, path) != 0)
        return QString();
    QString found;
    // The loop reads on to the end after a match. The first trimmed line containing the text is
    // kept. An empty text, or a file that cannot be read (its message shown), gives an empty
    // result.
    while (!f.eof()) {
        const QString line = ReadTextLine(f);
        if (found.isEmpty() && !text.isEmpty() && line.contains(text))
            found = line;
    }
    CloseTextFile(f);
    return found;
}

void CopyFileBlocks(const QString &source, const QString &target)
{
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return;
    QFile out(target);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    // Copying stops at the first block shorter than 16384 bytes, which marks the end of the file;
    // a failed open of either file copies nothing and shows no message.
    constexpr qint64 BlockSize = 16384;
    QByteArray block;
    for (;;) {
        block = in.read(BlockSize);
        if (!block.isEmpty())
            out.write(block);
        if (block.size() < BlockSize)
            break;
    }
    out.close();
    const QDateTime modified = QFileInfo(in).lastModified();
    in.close();
    // The target is reopened because setFileTime needs an open file. It gets the source's
    // modification time.
    if (out.open(QIODevice::ReadWrite)) {
        out.setFileTime(modified, QFileDevice::FileModificationTime);
        out.close();
    }
}

void StartProgram(const QString &program, const QString &parameters, const QString &folder)
{
    WaitCursor wait(CursorShape::Hourglass);
    // The start is logged before the program is launched; parameters are split into separate
    // arguments by Shell::splitParameters.
    LogLine(QStringLiteral("STARTPROG: program=") + program + QStringLiteral(" parameter=") +
            parameters + QStringLiteral(" fra=") + folder);
    Shell::startProgram(program, Shell::splitParameters(parameters), folder);
}

void PrintFileByShell(const QString &path)
{
    WaitCursor wait(CursorShape::Hourglass);
    LogLine(QStringLiteral("PRINT: ") + path);
    Shell::printFile(path);
}

TextEncoding::Decoded DecodeEditedText(const QByteArray &bytes, EditedTextEncoding *encoding)
{
    const TextEncoding::Decoded d = TextEncoding::readText(bytes, TextEncoding::Codec::Windows1252);
    // The encoding found is mapped to the one the edited text will be saved in, so saving keeps
    // its BOM or UTF-16 form. Mixed text is saved as UTF-8. encoding must not be null.
    switch (d.found) {
    case TextEncoding::Found::Utf8Bom:
        *encoding = EditedTextEncoding::Utf8Bom;
        break;
    case TextEncoding::Found::Utf16LE:
        *encoding = EditedTextEncoding::Utf16LE;
        break;
    case TextEncoding::Found::Utf16BE:
        *encoding = EditedTextEncoding::Utf16BE;
        break;
    case TextEncoding::Found::Utf8:
    case TextEncoding::Found::Mixed:
        *encoding = EditedTextEncoding::Utf8;
        break;
    case TextEncoding::Found::CodePage:
        *encoding = EditedTextEncoding::Windows1252;
        break;
    }
    return d;
}

QByteArray EncodeEditedText(const QString &text, EditedTextEncoding encoding)
{
    switch (encoding) {
    case EditedTextEncoding::Utf8:
        return text.toUtf8();
    case EditedTextEncoding::Utf8Bom:
        return QByteArray("\xEF\xBB\xBF") + text.toUtf8();
    case EditedTextEncoding::Utf16LE:
    // The WriteBom flag puts the byte-order mark in front, matching what DecodeEditedText reported
    // for a UTF-16 file.
    case EditedTextEncoding::Utf16BE: {
        QStringEncoder encoder(encoding == EditedTextEncoding::Utf16LE ? QStringConverter::Utf16LE
                                                                       : QStringConverter::Utf16BE,
                               QStringConverter::Flag::WriteBom);
        return encoder.encode(text);
    }
    case EditedTextEncoding::Windows1252:
        return TextEncoding::encode(text, TextEncoding::Codec::Windows1252);
    }
    // This is reached only by a value outside the enum's cases, which is then written as UTF-8.
    return text.toUtf8();
}
