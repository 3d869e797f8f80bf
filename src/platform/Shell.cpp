#include "platform/Shell.h"

#include "platform/Environment.h"
#include "platform/Prompt.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <functional>

namespace {

// How long after its start a failure of the desktop's opener is still its answer to the
// request; later it is the end of the program it waited for (a file manager closed).
constexpr qint64 OpenerAnswerMs = 15000;

constexpr const char *DesktopOpenerSchemes[] = {"file", "http", "https"};

// Starts a helper of the desktop (xdg-open, xdg-email) that answers a request by handing it to
// another program. Qt counts the start as success, but the helper may end at once with an
// error of its own (3: no program for this kind of request) that only its standard error
// hears: then the user is told, once.
void startWatched(QObject *parent, const QString &program, const QStringList &arguments,
                  std::function<void()> tellFailure)
{
    auto *process = new QProcess(parent);
    process->setProgram(program);
    process->setArguments(arguments);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    QElapsedTimer started;
    started.start();
    QObject::connect(process, &QProcess::finished, parent,
                     [process, started, tellFailure](int exitCode, QProcess::ExitStatus status) {
                         const bool answer = started.elapsed() < OpenerAnswerMs;
                         process->deleteLater();
                         if (answer && (status != QProcess::NormalExit || exitCode != 0))
                             tellFailure();
                     });
    QObject::connect(process, &QProcess::errorOccurred, parent,
                     [process, tellFailure](QProcess::ProcessError error) {
                         if (error != QProcess::FailedToStart)
                             return;
                         process->deleteLater();
                         tellFailure();
                     });
    process->start();
}

// Hands files, folders and web addresses to the desktop's xdg-open and tells the user when
// it finds no program for them. Qt starts xdg-open and counts that as success, but xdg-open
// then ends with an error of its own (3: no program for this kind of file) that nobody sees.
class DesktopOpener : public QObject
{
    Q_OBJECT
public:
    explicit DesktopOpener(QObject *parent) : QObject(parent)
    {
        setObjectName(QStringLiteral("DesktopOpener"));
        install();
    }

    // Qt warns when a handler still registered is destroyed, as this one is at the
    // application's end.
    ~DesktopOpener() override
    {
        for (const char *scheme : DesktopOpenerSchemes)
            QDesktopServices::unsetUrlHandler(QLatin1String(scheme));
    }

    void install()
    {
        for (const char *scheme : DesktopOpenerSchemes)
            QDesktopServices::setUrlHandler(QLatin1String(scheme), this, "open");
    }

public Q_SLOTS:
    void open(const QUrl &url)
    {
        const QString what = url.isLocalFile() ? url.toLocalFile() : url.toString();
        const QString opener = QStandardPaths::findExecutable(QStringLiteral("xdg-open"));
        if (opener.isEmpty()) {
            Prompt::message(QStringLiteral("Kan ikke åpne %1: skrivebordets program for å åpne "
                                           "filer og mapper (xdg-open) er ikke installert.")
                                    .arg(what),
                            QString(), MessageKind::Warning);
            return;
        }
        startWatched(
                this, opener, {url.isLocalFile() ? what : url.toString(QUrl::FullyEncoded)},
                [what] { Prompt::message(cannotOpenText(what), QString(), MessageKind::Warning); });
    }

private:
    static QString cannotOpenText(const QString &what)
    {
        if (QFileInfo(what).isDir())
            return QStringLiteral("Maskinen har ikke noe program som kan åpne %1. Installer en "
                                  "filbehandler, eller åpne mappen selv.")
                    .arg(what);
        if (what.contains(QLatin1String("://")))
            return QStringLiteral("Maskinen har ikke noe program som kan åpne %1. Installer en "
                                  "nettleser, eller åpne adressen selv.")
                    .arg(what);
        return QStringLiteral("Maskinen har ikke noe program som kan åpne %1. Installer et "
                              "program for denne filtypen, eller åpne filen selv.")
                .arg(what);
    }
};

} // namespace

namespace Shell {

void installDesktopOpener()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (!app)
        return;
    if (auto *opener = app->findChild<DesktopOpener *>(QString(), Qt::FindDirectChildrenOnly))
        opener->install();
    else
        new DesktopOpener(app);
}

void startAnswering(const QString &program, const QStringList &arguments,
                    const QString &failureMessage)
{
    QObject *parent = QCoreApplication::instance();
    if (!parent)
        return;
    startWatched(parent, program, arguments, [failureMessage] { Prompt::error(failureMessage); });
}

bool openDocument(const QString &pathOrUrl)
{
    if (pathOrUrl.isEmpty())
        return false;
    QUrl url(pathOrUrl);
    if (url.scheme().size() <= 1) // no scheme, or a Windows drive letter
        url = QUrl::fromLocalFile(QFileInfo(pathOrUrl).absoluteFilePath());
    return QDesktopServices::openUrl(url);
}

QStringList splitParameters(const QString &parameters)
{
    return QProcess::splitCommand(parameters);
}

bool startProgram(const QString &program, const QStringList &arguments,
                  const QString &workingFolder, QString *error)
{
    if (program.isEmpty()) {
        if (error)
            *error = QStringLiteral("Ingen program er angitt.");
        return false;
    }
    const QFileInfo fi(program);
    const bool isFile = fi.exists() && fi.isFile();
    if (!program.contains(QLatin1String("://")) && isFile && !fi.isExecutable())
        return openDocument(program);
    if (program.contains(QLatin1String("://")))
        return openDocument(program);

    QString exe = program;
    if (!isFile) {
        exe = QStandardPaths::findExecutable(program);
        if (exe.isEmpty()) {
            if (error)
                *error = QStringLiteral("Finner ikke programmet %1.").arg(program);
            return false;
        }
    }
    QProcess p;
    p.setProgram(exe);
    p.setArguments(arguments);
    if (!workingFolder.isEmpty() && QFileInfo(workingFolder).isDir())
        p.setWorkingDirectory(workingFolder);
    qint64 pid = 0;
    if (!p.startDetached(&pid)) {
        if (error)
            *error = QStringLiteral("Kan ikke starte %1.").arg(program);
        return false;
    }
    return true;
}

bool printFile(const QString &path, QString *error)
{
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty()) {
        if (error)
            *error = QStringLiteral("Utskriftsprogrammet lp (CUPS) er ikke installert.");
        return false;
    }
    // An absolute path never starts with "-", so lp cannot take it for an option.
    if (!QProcess::startDetached(lp, {QFileInfo(path).absoluteFilePath()})) {
        if (error)
            *error = QStringLiteral("Kan ikke starte lp.");
        return false;
    }
    return true;
}

QString findMakerProgram(const QString &name)
{
    const QString folder = Env::programFolder();
    QStringList candidates {name};
    if (name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive))
        candidates << name.left(name.size() - 4);
    for (const QString &c : std::as_const(candidates)) {
        const QFileInfo fi(folder + c);
        if (fi.exists() && fi.isFile())
            return fi.absoluteFilePath();
    }
    return QString();
}

} // namespace Shell

#include "Shell.moc"
