/*
 * Runs the built program as a child process for a test. It waits until the process catches SIGTERM
 * and gives it settleMs to come up, then sends SIGTERM. It collects the merged output and the exit
 * code, and kills the process if it has not exited within 30 seconds.
 */
#include "ProgramRun.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <csignal>

QString ProgramRun::builtProgram()
{
    return qEnvironmentVariable("BV_BINARY_DIR") + QStringLiteral("/src/brevandolin6");
}

// True once the process catches SIGTERM (bit 15 of SigCgt in /proc/<pid>/status).
static bool catchesTerm(qint64 pid)
{
    QFile f(QStringLiteral("/proc/%1/status").arg(pid));
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &l : lines) {
        if (l.startsWith("SigCgt:")) {
            bool ok = false;
            // SigCgt is a hex mask with bit n - 1 set for signal n, so SIGTERM (15) is bit 14.
            const qulonglong mask = l.mid(7).trimmed().toULongLong(&ok, 16);
            return ok && (mask & (1ULL << (SIGTERM - 1)));
        }
    }
    return false;
}

bool ProgramRun::run(const QStringList &arguments)
{
    QProcess p;
    p.setProgram(program.isEmpty() ? builtProgram() : program);
    p.setArguments(arguments);
    if (!workingFolder.isEmpty())
        p.setWorkingDirectory(workingFolder);
    p.setProcessEnvironment(environment);
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start();
    if (!p.waitForStarted(10000))
        return false;
    QElapsedTimer t;
    t.start();
    // Polls every 10 ms for up to 20 seconds, and stops early if the process has already ended.
    while (!catchesTerm(p.processId()) && t.elapsed() < 20000) {
        if (p.state() == QProcess::NotRunning)
            break;
        QThread::msleep(10);
    }
    // The signal goes only to a running process; it is also sent after the 20-second wait when no
    // handler appeared.
    if (p.state() == QProcess::Running) {
        QThread::msleep(settleMs);
        ::kill(pid_t(p.processId()), SIGTERM);
    }
    finished = p.waitForFinished(30000);
    // finished stays false after a forced kill, and run() then returns false.
    if (!finished) {
        p.kill();
        p.waitForFinished();
    }
    output = QString::fromLocal8Bit(p.readAll());
    exitCode = p.exitCode();
    return finished && p.exitStatus() == QProcess::NormalExit;
}
