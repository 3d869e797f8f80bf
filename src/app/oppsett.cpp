// brevandolin6-oppsett: the first-use set-up that scripts/run.sh runs before the program.
// It starts the private database server of this user (and on first use makes the database,
// the user's account and the log-on settings), or does nothing when the settings name
// another server.
//
//   brevandolin6-oppsett [--dbserver PATH-TO-dbserver.sh] [--eksempeldata [PATH-TO-seed.sql]]
//                        [--nytt-lager NAVN]
//
// --eksempeldata also fills the private business database with the sample business, when
// that database is still empty. --nytt-lager makes the table of a new stock location there
// (the program itself never makes tables).

#include "core/BasicRoutines.h"
#include "core/FirstUseSetup.h"
#include "core/ProgramLog.h"

#include <QCoreApplication>
#include <QTextStream>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);

    QString script;
    bool sample = false;
    QString sampleFile;
    QString newLocation;
    const QStringList args = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < args.size(); ++i) {
        if (args.at(i) == QLatin1String("--dbserver") && i + 1 < args.size()) {
            script = args.at(++i);
        } else if (args.at(i) == QLatin1String("--eksempeldata")) {
            sample = true;
            if (i + 1 < args.size() && !args.at(i + 1).startsWith(QLatin1String("--")))
                sampleFile = args.at(++i);
        } else if (args.at(i) == QLatin1String("--nytt-lager") && i + 1 < args.size()) {
            newLocation = args.at(++i);
        } else {
            err << "bruk: brevandolin6-oppsett [--dbserver STI-TIL-dbserver.sh] "
                   "[--eksempeldata [STI-TIL-seed.sql]] [--nytt-lager NAVN]\n";
            return 2;
        }
    }
    QString sampleScript;
    if (sample) {
        sampleScript = FirstUseSetup::findSampleData(sampleFile);
        if (sampleScript.isEmpty()) {
            err << "FEIL: Finner ikke eksempeldataene (tests/data/seed.sql)"
                << (sampleFile.isEmpty() ? QString() : QStringLiteral(": ") + sampleFile) << '\n';
            return 1;
        }
    }

    ZbBasicStartup();
    TextfilStartup();
    QStringList report;
    Result r = FirstUseSetup::run(script, &report, sampleScript);
    if (r && !newLocation.isEmpty())
        r = FirstUseSetup::addLocationTable(newLocation, &report);
    for (const QString &line : std::as_const(report))
        out << line << '\n';
    out.flush();
    if (!r) {
        err << "FEIL: " << r.message() << '\n';
        if (!r.detail().isEmpty())
            err << r.detail() << '\n';
    }
    TextfilShutdown();
    ZbBasicShutdown();
    return r ? 0 : 1;
}
