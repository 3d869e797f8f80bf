#pragma once

#include <QString>

#include <functional>

// Downloads from the maker's download server and from web folders: one transfer at a time
// into a partial file ("<file>.part") that takes the file's name only when the transfer is
// complete (no error, a 2xx answer and exactly the announced length). Programs fetched from
// the server land in the "download" folder without execute permission and are never
// started: nothing proves that they are the maker's.

// The server's program folder: the setting "DownloadServer" followed by "/ftp/64/"; empty
// when no server is set up.
QString DownloadBaseUrl();
// Another path on the download server ("/ftp/textfiles/..."); empty with no server.
QString DownloadServerUrl(const QString &path);

// Fetches the address into the local path; blanks in the address become "%20". Gives
// whether the file is in place; a failure shows "Feil i nedlasting av: " with the address and
// the reason, and leaves the old file untouched.
bool DownloadFile(const QString &localPath, const QString &url);
// Whether the local file has the size the server announces for its copy (an address without
// "://" is a name in DownloadBaseUrl). A missing local file gives false; a failed request
// (no answer, an error status, no length) gives true.
bool SameSizeAsServerCopy(const QString &localPath, const QString &urlOrName);
// Fetches the updater "vendrup.exe" into the download folder when it is missing there or
// when forced, and the server's copy differs in size. Silent when the server does not answer.
void RefreshUpdaterProgram(bool force);
// Brings the download folder's copy of a sibling program up to date (always with "-f" as the
// second parameter), then starts the copy installed beside our program and ends the program.
// Without an installed copy: "Finner ikke programmet <navn>." and the program goes on.
void RunDownloaded(const QString &programPath);

// The folder downloaded programs go to.
QString DownloadFolder();

// The update offered at start: whether the server's copy of the running program differs in
// size (false with no server), and the update itself, which downloads it into the download
// folder and says where.
bool ProgramDiffersFromServerCopy();
void DownloadProgramUpdate();
// Installs the two routines above as the main window's update hooks.
void InstallProgramUpdateHooks();

// The state of the last transfer.
struct DownloadState
{
    QString LocalFile;
    QString SourceUrl;
    bool Completed = false;
    qint64 TotalBytes = 0; // the announced length, 0 when none came
};
const DownloadState &CurrentDownload();
bool DownloadRunning();
// Stops the running transfer (the download window's close picture).
void CancelDownload();
// Runs the last transfer again (the download window's double-click); nothing while one runs.
bool RepeatLastDownload();

// The download window: the UI installs it; without one transfers run without a window.
class DownloadProgressView
{
public:
    virtual ~DownloadProgressView() = default;
    // Shown (not modal) with the file's name and 0 %.
    virtual void downloadStarted(const QString &localFile, const QString &url) = 0;
    virtual void downloadLength(qint64 total) = 0; // -1 when the server gave none
    virtual void downloadProgress(qint64 received, qint64 total) = 0;
    virtual void downloadEnded(bool completed) = 0; // the window closes
};
void InstallDownloadProgressView(DownloadProgressView *view);

// How a program of the maker is started; tests install a recorder. The default starts it
// with no parameters and no working folder.
void SetMakerProgramStarter(std::function<void(const QString &program)> starter);
