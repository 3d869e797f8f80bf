#pragma once

#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

// Runs the program itself as a process for a test: waits until it has installed its
// termination handler (so a stop request cannot kill it half-way), lets it come up, then asks
// it to close as the desktop would and waits for its clean exit.
struct ProgramRun
{
    QString program; // defaults to the built brevandolin6
    QString workingFolder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    int settleMs = 300; // time the program gets after start before it is asked to close

    int exitCode = -1;
    bool finished = false;
    QString output;

    bool run(const QStringList &arguments);
    static QString builtProgram();
};
