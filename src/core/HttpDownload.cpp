#include "core/HttpDownload.h"

#include "core/FileErrors.h"
#include "core/Logon.h"
#include "core/MainUnit.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Environment.h"
#include "platform/HttpClient.h"
#include "platform/Prompt.h"
#include "platform/Shell.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace {

// Kept after a transfer ends, so RepeatLastDownload can run it again and CurrentDownload can
// report it.
DownloadState g_state;
bool g_running = false;
// Polled through the cancel callback given to HttpGetToDevice; runTransfer clears it at each
// start.
bool g_cancel = false;
DownloadProgressView *g_view = nullptr;
std::function<void(const QString &)> g_starter;

const QString UpdaterName = QStringLiteral("vendrup.exe");

// An installed starter replaces the default start.
void startMakerProgram(const QString &program)
{
    if (g_starter)
        g_starter(program);
    else
        StartProgram(program, QString(), QString());
}

void showDownloadError(const QString &address, const QString &reason)
{
    QString text = QStringLiteral("Feil i nedlasting av: ") + address;
    if (!reason.isEmpty())
        text += QLatin1Char('\n') + reason;
    Prompt::message(text, QString(), MessageKind::Error);
}

class ViewObserver : public HttpTransferObserver
{
public:
    void transferLength(qint64 announced) override
    {
        // A missing length (-1) is stored as 0, while the view still gets the raw value.
        g_state.TotalBytes = announced > 0 ? announced : 0;
        if (g_view)
            g_view->downloadLength(announced);
    }
    void transferProgress(qint64 received, qint64 announced) override
    {
        if (g_view)
            g_view->downloadProgress(received, announced);
    }
};

// The partial file takes the final name in one step; an older file is replaced only then.
bool replaceWithPartial(const QString &partial, const QString &final, QString *reason)
{
    if (std::rename(QFile::encodeName(partial).constData(), QFile::encodeName(final).constData()) ==
        0)
        return true;
    // errno is copied at once, before building the message can change it.
    const int err = errno;
    *reason = QStringLiteral("Kan ikke gi filen navnet %1: %2")
                      .arg(final, ErrnoErrorWords(err, final));
    return false;
}

bool runTransfer()
{
    // Reset at every start, repeats included, so a failed run never reports the previous run's
    // success.
    g_state.Completed = false;
    g_state.TotalBytes = 0;
    g_running = true;
    g_cancel = false;
    if (g_view)
        g_view->downloadStarted(g_state.LocalFile, g_state.SourceUrl);
    QString reason;
    {
        WaitCursor wait(CursorShape::Hourglass);
        const QString partial = g_state.LocalFile + QStringLiteral(".part");
        QFile file(partial);
        const QUrl url(g_state.SourceUrl);
        // The address is checked before the partial file is created, so a refused address leaves
        // no ".part" behind.
        if (!HttpAddressAllowed(url, &reason)) {
            // nothing is created for an address that is never fetched
        } else if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            reason =
                    QStringLiteral("Kan ikke lage filen %1: %2").arg(partial, FileErrorWords(file));
        } else {
            ViewObserver observer;
            const HttpGetResult got =
                    HttpGetToDevice(url, file, &observer, [] { return g_cancel; });
            // Flushed before close so that a failed write shows in file.error() and the file is
            // not renamed.
            const bool flushed = file.flush();
            file.close();
            if (!got.ok)
                reason = got.error;
            else if (!flushed || file.error() != QFileDevice::NoError)
                reason = QStringLiteral("Kan ikke skrive filen %1: %2")
                                 .arg(partial, FileErrorWords(file));
            else if (replaceWithPartial(partial, g_state.LocalFile, &reason)) {
                // Nothing fetched is ever run, so nothing fetched may be executable.
                QFile::setPermissions(g_state.LocalFile,
                                      QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                              QFileDevice::ReadGroup | QFileDevice::ReadOther);
                // Set only after the rename, so a failure at any step leaves the old file and
                // reports false.
                g_state.Completed = true;
            }
        }
    }
    // The error is shown after the view has ended and the wait cursor is gone.
    g_running = false;
    if (g_view)
        g_view->downloadEnded(g_state.Completed);
    if (!g_state.Completed)
        showDownloadError(g_state.SourceUrl, reason);
    return g_state.Completed;
}

QString fullAddress(const QString &urlOrName)
{
    // Example: "x.zip" becomes DownloadBaseUrl() + "x.zip"; an address holding "://" is used as it
    // is.
    if (urlOrName.contains(QLatin1String("://")))
        return urlOrName;
    return DownloadBaseUrl() + urlOrName;
}

} // namespace

QString DownloadServerUrl(const QString &path)
{
    // Trailing slashes are stripped and one is added before a path without it. Example: setting
    // "srv//" with "/ftp/64/" gives "srv/ftp/64/"; an empty setting gives empty.
    QString server = RegReadString(QStringLiteral("DownloadServer")).trimmed();
    while (server.endsWith(QLatin1Char('/')))
        server.chop(1);
    if (server.isEmpty())
        return QString();
    if (!path.startsWith(QLatin1Char('/')))
        server += QLatin1Char('/');
    return server + path;
}

QString DownloadBaseUrl()
{
    return DownloadServerUrl(QStringLiteral("/ftp/64/"));
}

QString DownloadFolder()
{
    return pluventopath(QStringLiteral("download"));
}

bool DownloadFile(const QString &localPath, const QString &url)
{
    if (g_running) {
        Prompt::message(QStringLiteral("En nedlasting pågår allerede."));
        return false;
    }
    if (url.trimmed().isEmpty()) {
        Prompt::refuse(QStringLiteral("Ingen nedlastingsserver er satt opp."));
        return false;
    }
    g_state.LocalFile = localPath;
    // Only blanks are encoded; every other character goes through unchanged.
    g_state.SourceUrl = QString(url).replace(QLatin1Char(' '), QStringLiteral("%20"));
    return runTransfer();
}

bool RepeatLastDownload()
{
    if (g_running || g_state.SourceUrl.isEmpty() || g_state.LocalFile.isEmpty())
        return false;
    return runTransfer();
}

const DownloadState &CurrentDownload()
{
    return g_state;
}

bool DownloadRunning()
{
    return g_running;
}

void CancelDownload()
{
    // Only while running, so no later transfer starts cancelled.
    if (g_running)
        g_cancel = true;
}

void InstallDownloadProgressView(DownloadProgressView *view)
{
    g_view = view;
}

void SetMakerProgramStarter(std::function<void(const QString &)> starter)
{
    g_starter = std::move(starter);
}

bool SameSizeAsServerCopy(const QString &localPath, const QString &urlOrName)
{
    const QString address = fullAddress(urlOrName);
    if (!QFileInfo::exists(localPath))
        return false;
    const HttpHeadResult head = HttpHead(QUrl(address));
    // A failed HEAD counts as the same size, so callers fetch nothing when the server cannot tell.
    if (!head.ok)
        return true;
    return QFileInfo(localPath).size() == head.length;
}

void RefreshUpdaterProgram(bool force)
{
    const QString base = DownloadBaseUrl();
    if (base.isEmpty())
        return;
    const QString local = DownloadFolder() + UpdaterName;
    const QFileInfo fi(local);
    // An existing updater is left alone unless forced.
    if (fi.exists() && !force)
        return;
    HttpHeadResult head;
    {
        WaitCursor wait(CursorShape::Hourglass);
        head = HttpHead(QUrl(base + UpdaterName));
    }
    if (!head.ok)
        return;
    // A missing file reads -1, so any announced length differs and it is fetched.
    const qint64 localSize = fi.exists() ? fi.size() : -1;
    if (localSize != head.length)
        DownloadFile(local, base + UpdaterName);
}

void RunDownloaded(const QString &programPath)
{
    const QString name = QFileInfo(programPath).fileName();
    const QString base = DownloadBaseUrl();
    if (!base.isEmpty()) {
        const QString address = base + name;
        const QString target = DownloadFolder() + name;
        HttpHeadResult head;
        {
            WaitCursor wait(CursorShape::Hourglass);
            head = HttpHead(QUrl(address));
        }
        if (!head.ok) {
            Prompt::message(QStringLiteral("Feil i nedlasting av: ") + address +
                                    QStringLiteral(" til ") + target + QLatin1Char('\n') +
                                    head.error,
                            QString(), MessageKind::Error);
        } else {
            const QFileInfo fi(target);
            const qint64 localSize = fi.exists() ? fi.size() : 0;
            // The force parameter fetches even when the sizes match.
            if (localSize != head.length || SecondParameterIsForce())
                DownloadFile(target, address);
        }
    }
    // The copy started is the one Shell::findMakerProgram finds, not the file just downloaded.
    const QString installed = Shell::findMakerProgram(name);
    if (installed.isEmpty()) {
        Prompt::error(QStringLiteral("Finner ikke programmet %1.").arg(name));
        return;
    }
    startMakerProgram(installed);
    EndProgram();
}

bool ProgramDiffersFromServerCopy()
{
    if (DownloadBaseUrl().isEmpty())
        return false;
    const QString program = Env::programFilePath();
    // The server copy is looked up by the running program's own file name.
    return !SameSizeAsServerCopy(program, QFileInfo(program).fileName());
}

void DownloadProgramUpdate()
{
    const QString base = DownloadBaseUrl();
    if (base.isEmpty()) {
        Prompt::refuse(QStringLiteral("Ingen nedlastingsserver er satt opp."));
        return;
    }
    const QString name = QFileInfo(Env::programFilePath()).fileName();
    const QString target = DownloadFolder() + name;
    // Only success is announced here; DownloadFile has already shown any failure.
    if (DownloadFile(target, base + name))
        Prompt::message(QStringLiteral("Den nye programfilen er lastet ned til %1. Den er ikke "
                                       "kontrollert, og programmet starter den ikke.")
                                .arg(QDir::toNativeSeparators(target)));
}

void InstallProgramUpdateHooks()
{
    SetProgramUpdateHooks(ProgramDiffersFromServerCopy, DownloadProgramUpdate);
}
