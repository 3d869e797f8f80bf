#include "documents/ImportFolder.h"

#include "core/DataUnit.h"
#include "core/DeleteRight.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/WebDocuments.h"
#include "documents/DocumentData.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/TextEncoding.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>

#include <dirent.h>
#include <sys/stat.h>

namespace {

const QString Thumbnails = QStringLiteral("tumbnails");
const QString ThumbsDb = QStringLiteral("Thumbs.db");
constexpr qint64 SettleMs = 2000;

// What an earlier look saw of a file.
struct Look
{
    qint64 size = -1;
    qint64 time = 0;
    bool tried = false; // the import ran on exactly this size and time
    ImportOutcome outcome = ImportOutcome::Failed;
    quint64 scan = 0;
};

QHash<QString, Look> looks;
quint64 scanNumber = 0;
bool webMessageShown = false;

QSqlDatabase importFolderDb()
{
    return DatabaseModule ? DatabaseModule->MyConnection : QSqlDatabase();
}

// A retry of a file already reported: its refusal is neither shown nor logged again, and
// no question is asked (a declined overwrite stays declined).
class QuietPrompt : public PromptHandler
{
public:
    explicit QuietPrompt(PromptHandler *outer) : m_outer(outer) { }
    bool askYesNo(const QString &, bool) override { return false; }
    void showMessage(const QString &, const QString &, MessageKind) override { }
    bool inputText(const QString &, const QString &, QString &, bool) override { return false; }
    void setCursor(CursorShape shape) override
    {
        if (m_outer)
            m_outer->setCursor(shape);
    }

private:
    PromptHandler *m_outer;
};

class QuietScope
{
public:
    QuietScope() : m_outer(Prompt::installed()), m_quiet(m_outer), m_logging(LoggingOn)
    {
        Prompt::install(&m_quiet);
        LoggingOn = false;
    }
    ~QuietScope()
    {
        LoggingOn = m_logging;
        Prompt::install(m_outer);
    }

private:
    PromptHandler *m_outer;
    QuietPrompt m_quiet;
    bool m_logging;
};

// The database's scan lock, taken without waiting: a workstation that finds it held skips
// its run instead of queueing behind the other's.
QString lockName()
{
    const QString name = QStringLiteral("bv-docimport:") + importFolderDb().databaseName();
    return name.left(64);
}

bool takeScanLock()
{
    SqlQuery q(importFolderDb());
    q.prepare(QStringLiteral("SELECT GET_LOCK(?,0)"));
    q.addBindValue(lockName());
    return q.exec() && q.next() && q.value(0).toInt() == 1;
}

void releaseScanLock()
{
    SqlQuery q(importFolderDb());
    q.prepare(QStringLiteral("SELECT RELEASE_LOCK(?)"));
    q.addBindValue(lockName());
    q.exec();
}

bool folderUsable(const QString &folder)
{
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isDir() && info.isReadable() && info.isExecutable();
}

void showStatus(const QString &text)
{
    if (const auto &hook = DocumentHooks().scanStatus)
        hook(text);
}

enum class Taken { Next, Abandon };

Taken takeFile(const QString &path)
{
    // Looked at again now: earlier entries' imports and the message loop took time, and the
    // file may have gone or changed since the folder was listed.
    const QFileInfo entry(path);
    if (!entry.isFile() || entry.isSymLink()) {
        looks.remove(path);
        return Taken::Next;
    }
    const qint64 size = entry.size();
    const qint64 time = entry.lastModified().toMSecsSinceEpoch();
    Look &look = looks[path];
    const bool sameAsBefore = look.size == size && look.time == time;
    const bool seenBefore = look.size >= 0;
    const bool settled = time <= QDateTime::currentMSecsSinceEpoch() - SettleMs &&
            (!seenBefore || look.size == size);
    look.scan = scanNumber;
    if (!settled) {
        // Still being written: look again at a later run.
        look.size = size;
        look.time = time;
        look.tried = false;
        return Taken::Next;
    }
    const bool quiet = look.tried && sameAsBefore;
    if (quiet && look.outcome == ImportOutcome::Declined)
        return Taken::Next;
    const bool store = RegReadBool(QStringLiteral("AutoDocumentInsertData"));
    if (!store && !InsideWebFolders(path)) {
        if (!webMessageShown) {
            webMessageShown = true;
            DocumentWebUrl(path, true);
        } else {
            LogLine(OutsideWebFolderText(path));
        }
        return Taken::Abandon;
    }
    ImportOutcome outcome;
    if (quiet) {
        QuietScope scope;
        outcome = ImportDocumentFileOutcome(path, entry.fileName(), size, entry.lastModified());
    } else {
        outcome = ImportDocumentFileOutcome(path, entry.fileName(), size, entry.lastModified());
    }
    look.size = size;
    look.time = time;
    look.tried = true;
    look.outcome = outcome;
    // A file whose bytes the archive already holds unchanged goes as an imported one would.
    if (outcome == ImportOutcome::UnchangedStored && store &&
        RegReadBool(QStringLiteral("AutoDocumentDeleteFiles"))) {
        if (QFile::remove(path))
            LogLine(QStringLiteral("DOCIMPORT: Sletter ") + path);
    }
    if (!QFileInfo::exists(path))
        looks.remove(path);
    return Taken::Next;
}

// Names written in a code page (a Windows program's Latin-1 names on a shared folder) are no
// UTF-8, and the folder listing leaves such entries out. Each gets its name decoded as the
// content of a file is and written in UTF-8, so it is taken in, and filed, under a readable
// name; an entry whose readable name is taken already stays as it is, logged.
void makeNamesReadable(const QString &folder)
{
    const QByteArray native = QFile::encodeName(folder);
    DIR *dir = ::opendir(native.constData());
    if (!dir)
        return;
    QList<QByteArray> names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (!TextEncoding::isValidUtf8(name))
            names << name;
    }
    ::closedir(dir);
    for (const QByteArray &name : std::as_const(names)) {
        const QString readable = TextEncoding::decode(name, TextEncoding::Codec::Windows1252);
        const QByteArray target = QFile::encodeName(folder + readable);
        struct stat st;
        if (::lstat(target.constData(), &st) == 0 ||
            ::rename(QByteArray(native + name).constData(), target.constData()) != 0) {
            LogLine(QStringLiteral("DOCIMPORT: Kan ikke gi filen ") + folder + readable +
                    QStringLiteral(" et navn i UTF-8; den blir liggende."));
            continue;
        }
        LogLine(QStringLiteral("DOCIMPORT: Filnavnet ") + folder + readable +
                QStringLiteral(" er skrevet om til UTF-8."));
    }
}

// One folder; false when the whole scan is abandoned.
bool scanFolder(const QString &folder, int limit)
{
    makeNamesReadable(folder);
    QDir dir(folder);
    const QFileInfoList entries =
            dir.entryInfoList(QDir::AllEntries | QDir::Hidden | QDir::System, QDir::Name);
    int count = 0;
    for (const QFileInfo &entry : entries) {
        if (ScanStopRequested)
            break;
        const QString name = entry.fileName();
        showStatus(name);
        if (entry.isSymLink()) {
            ++count; // neither taken nor followed
        } else if (entry.isDir() && name != QLatin1String(".") && name != QLatin1String("..") &&
                   name != Thumbnails) {
            const QString category = ImportCategory;
            ImportCategory = name;
            const bool goOn = scanFolder(folder + name + QLatin1Char('/'), limit);
            ImportCategory = category;
            if (!goOn)
                return false;
        } else {
            if (entry.isFile() && name != ThumbsDb && takeFile(folder + name) == Taken::Abandon)
                return false;
            ++count;
        }
        QCoreApplication::processEvents();
        if (limit >= 1 && count > limit)
            break;
    }
    return true;
}

} // namespace

ScanResult RunAutoDocumentScan()
{
    ImportCategory = RegReadString(QStringLiteral("AutoDocumentCategory"));
    if (ImportCategory.isEmpty())
        ImportCategory = QStringLiteral("AutoDokument");
    return ScanImportFolder(RegReadString(QStringLiteral("AutoDocumentFolder")));
}

ScanResult ScanImportFolder(const QString &watched)
{
    if (ScanBusy)
        return ScanResult::Busy;
    // A file becomes a new document, or changes the one that holds it already: the watch
    // takes nothing for a user who may not do both, and says so once.
    if (!InsertAllowed(QStringLiteral("document")) || !WriteAllowed(QStringLiteral("document")))
        return ScanResult::Refused;
    ScanBusy = true;
    QString folder = watched;
    if (!folder.isEmpty() && !folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    if (!folderUsable(folder)) {
        Prompt::message(
                QStringLiteral("Oppsett for Autodokument er feil, tjenesten blir stoppet."));
        LogLine(QStringLiteral("AutodocumentTimer stoppet, finner ikke mappen: ") + watched);
        ScanBusy = false;
        return ScanResult::FolderMissing;
    }
    if (!takeScanLock()) {
        ScanBusy = false;
        return ScanResult::TakenElsewhere;
    }
    const int limit = RegReadInt(QStringLiteral("AutoDocumentMaxFiles"));
    ++scanNumber;
    bool whole = false;
    {
        WaitCursor wait(CursorShape::Hourglass);
        whole = scanFolder(folder, limit);
    }
    releaseScanLock();
    // Files gone since are forgotten; a scan cut short keeps what it did not reach.
    if (whole && limit < 1 && !ScanStopRequested) {
        for (auto it = looks.begin(); it != looks.end();) {
            if (it.value().scan != scanNumber && it.key().startsWith(folder))
                it = looks.erase(it);
            else
                ++it;
        }
    }
    showStatus(QString());
    ScanBusy = false;
    return whole ? ScanResult::Done : ScanResult::Abandoned;
}

void ForgetImportFolderLooks()
{
    looks.clear();
    webMessageShown = false;
}
