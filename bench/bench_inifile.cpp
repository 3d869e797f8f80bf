// Reading settings files of growing size: the time to load each, and to look up every key
// of it once, so that the time per line shows whether reading grows with the file alone.
// Two shapes: many sections of twenty keys, and one section holding every key.
//
//   bench_inifile [lines]      (100 000 by default; also a quarter and half of it)

#include "platform/IniFile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>

namespace {

const int repeats = 3;

// Sections of keysPerSection keys, with a comment and a blank line in each.
QByteArray makeFile(int lines, int keysPerSection)
{
    QByteArray text;
    int written = 0;
    for (int s = 0; written < lines; ++s) {
        text += "[Seksjon" + QByteArray::number(s) + "]\r\n; kommentar\r\n";
        written += 2;
        for (int k = 0; k < keysPerSection && written < lines; ++k, ++written)
            text += "Nokkel" + QByteArray::number(k) + "=verdi " + QByteArray::number(s * 100 + k) +
                    "\r\n";
        text += "\r\n";
        ++written;
    }
    return text;
}

double median(QList<double> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int lines = argc > 1 ? std::max(1000, QByteArray(argv[1]).toInt()) : 100000;
    QTemporaryDir dir;
    std::printf("%10s %12s %14s %12s %14s\n", "lines", "load ms", "load us/line", "lookup ms",
                "sections");
    const struct
    {
        int lines;
        int keysPerSection;
    } shapes[] = {{lines / 4, 20},    {lines / 2, 20},    {lines, 20},
                  {lines / 4, lines}, {lines / 2, lines}, {lines, lines}};
    for (const auto &shape : shapes) {
        const int n = shape.lines;
        const int keysPerSection = shape.keysPerSection;
        const QString path =
                dir.filePath(QStringLiteral("bench%1_%2.ini").arg(n).arg(keysPerSection));
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly) || f.write(makeFile(n, keysPerSection)) < 0)
            return 1;
        f.close();
        QList<double> loads;
        QList<double> lookups;
        qsizetype sections = 0;
        for (int r = 0; r < repeats; ++r) {
            IniFile ini;
            QElapsedTimer t;
            t.start();
            if (!ini.load(path))
                return 1;
            loads << t.nsecsElapsed() / 1e6;
            const QStringList names = ini.sectionNames();
            sections = names.size();
            qsizetype found = 0;
            t.restart();
            for (const QString &s : names) {
                for (const QString &k : ini.keys(s))
                    found += ini.value(s, k).size();
            }
            lookups << t.nsecsElapsed() / 1e6;
            if (found == 0)
                return 1;
        }
        std::printf("%10d %12.1f %14.3f %12.1f %14lld\n", n, median(loads),
                    median(loads) * 1000.0 / n, median(lookups), qint64(sections));
    }
    return 0;
}
