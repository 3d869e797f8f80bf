/*
 * Builds what the log viewer shows from a log file. Every line is read first, then each goes
 * through optional stamp removal and numbering, and then either a context window or a text filter,
 * and the kept lines are stored with their line numbers. Other functions give the count text,
 * build addresses on the log server from the "SERVER-SETTING-LOG" section, fetch a file from that
 * server into the temporary folder, and empty a log file.
 */
#include "admin/LogViewer.h"

#include "core/BasicRoutines.h"
#include "core/FileErrors.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/HttpClient.h"
#include "platform/Prompt.h"

#include <QDir>
#include <QLocale>
#include <QSaveFile>
#include <QUrl>

namespace {

bool isStamped(const QString &line)
{
    // Positions count from 1. One form has blanks at 4 and 7 and colons at 10 and 13; the other
    // has points at 3 and 6 and colons at 14 and 17.
    auto at = [&line](int pos) { return line.at(pos - 1); };
    if (at(4) == QLatin1Char(' ') && at(7) == QLatin1Char(' ') && at(10) == QLatin1Char(':') &&
        at(13) == QLatin1Char(':'))
        return true;
    return at(3) == QLatin1Char('.') && at(6) == QLatin1Char('.') && at(14) == QLatin1Char(':') &&
            at(17) == QLatin1Char(':');
}

QString numbered(int number, const QString &line)
{
    QString n = QString::number(number);
    // Numbers wider than four digits are cut to their first four: 12345 is shown as "1234".
    n = n.size() > 4 ? n.left(4) : n.rightJustified(4, QLatin1Char(' '));
    return n + QLatin1Char(' ') + line;
}

} // namespace

QString RemoveTimeStamp(const QString &line)
{
    // The length check comes first because isStamped reads up to the 17th character. A stamped
    // line loses its first 19 characters.
    if (line.size() <= 16 || !isStamped(line))
        return line;
    return line.mid(19);
}

bool LoadLogView(const QString &fileName, const LogViewOptions &o, LogView *view)
{
    WaitCursor wait;
    TextFile f;
    f.codec = TextEncoding::Codec::Utf8;
    if (OpenTextRead(f, fileName) != 0)
        return false;
    QStringList raw;
    while (!TextEof(f))
        raw << ReadTextLine(f);
    CloseTextFile(f);

    *view = LogView();
    const int n = o.context;
    // With no line chosen the context is that of the last line read.
    const int centre = o.centreLine > 0 ? o.centreLine : int(raw.size());
    const QLocale locale;
    const QString needle = o.upperCase ? locale.toUpper(o.filter) : o.filter;
    for (QString line : std::as_const(raw)) {
        if (o.removeStamps)
            line = RemoveTimeStamp(line);
        // Measures the line after stamp removal but before its number and tab expansion.
        view->longest = qMax(view->longest, int(line.size()));
        const int number = ++view->read;
        if (o.lineNumbers)
            line = numbered(number, line);
        bool take = true;
        if (o.filterOn || o.contextOn) {
            if (o.contextOn) {
                take = centre - n <= number && number <= centre + n;
            } else {
                const QString hay = o.upperCase ? locale.toUpper(line) : line;
                // An empty filter matches nothing, so with "!" every line is shown.
                const bool found = !needle.isEmpty() && hay.contains(needle);
                take = o.invert ? !found : found;
            }
            if (take)
                ++view->matched;
        }
        if (take) {
            view->lines << (o.expandTabs ? ExpandTabs(line) : line);
            view->numbers << number;
        }
    }
    const int wanted = o.contextOn ? n : view->read - 1;
    view->selected = wanted >= 0 && wanted < view->lines.size() ? wanted : -1;
    return true;
}

QString LogCountText(const LogView &view, bool filterOn)
{
    if (filterOn)
        return QString::number(view.matched) + QStringLiteral(" av ") + QString::number(view.read) +
                QStringLiteral(" linjer");
    return QString::number(view.read) + QStringLiteral(" linjer");
}

QString LogServerUrl(const QString &path)
{
    // The section is switched back to the default before returning, so later reads see the default
    // section.
    RegSetSection(QStringLiteral("SERVER-SETTING-LOG"));
    const QString server = RegReadString(QStringLiteral("server"));
    const bool ssl = RegReadBool(QStringLiteral("SSL"));
    RegDefaultSection();
    return (ssl ? QStringLiteral("https://") : QStringLiteral("http://")) + server + path;
}

Result FetchLogFile(const QString &url, QString *localFile)
{
    WaitCursor wait;
    const QString name = UrlFileName(url);
    // The name must be a plain file name, so the download is written directly into the temporary
    // folder.
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") ||
        name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return Result::failure(QStringLiteral("Adressen ") + url +
                               QStringLiteral(" har ikke noe filnavn."));
    RegSetSection(QStringLiteral("SERVER-SETTING-LOG"));
    const QString user = RegReadString(QStringLiteral("username"));
    const QString password = UnscramblePassword(RegReadString(QStringLiteral("password")));
    RegDefaultSection();

    const QString path = QDir(pluventopath(QStringLiteral("tmp"))).filePath(name);
    // Creates the temporary folder if it is missing.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Result::failure(QStringLiteral("Kan ikke skrive ") + path + QStringLiteral(": ") +
                               FileErrorWords(file));
    const QByteArray credentials = (user + QLatin1Char(':') + password).toUtf8().toBase64();
    // Basic authentication sends "user:password" in Base64 in the Authorization header.
    const HttpGetResult r = HttpGetToDevice(QUrl(url), file, nullptr, {},
                                            {{"Authorization", "Basic " + credentials}});
    if (!r.ok) {
        // On failure the partial download is dropped, and any earlier file of that name stays as
        // it was.
        file.cancelWriting();
        return Result::failure(QStringLiteral("Kan ikke hente ") + url + QStringLiteral(": ") +
                               r.error);
    }
    if (!file.commit())
        return Result::failure(QStringLiteral("Kan ikke skrive ") + path + QStringLiteral(": ") +
                               FileErrorWords(file));
    *localFile = path;
    return Result::success();
}

void ClearLogFile(const QString &fileName)
{
    const QString own = LogFileName;
    // ClearLog runs while the global LogFileName points at this file, and the program's own name
    // is restored afterwards.
    LogFileName = fileName;
    ClearLog();
    LogFileName = own;
}
