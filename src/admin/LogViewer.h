#pragma once

#include "platform/Result.h"

#include <QList>
#include <QString>
#include <QStringList>

// The log viewer's reading of a log file, without its window: the toggles of the tool bar,
// the text filter and the lines around one line.

struct LogViewOptions
{
    bool lineNumbers = false; // "#"
    bool removeStamps = false; // "Fjern tid og dato fra linjer"
    bool expandTabs = false; // "T"
    bool upperCase = false; // "a=A"
    bool filterOn = false; // "Filtrer loggfilen"
    bool invert = false; // "!"
    bool contextOn = false; // the lines around the centre line
    QString filter;
    int context = 2;
    // The file's line number (from 1) the context centres on; 0 when no line is selected,
    // and then the last line read.
    int centreLine = 0;
};

struct LogView
{
    QStringList lines; // as shown
    QList<int> numbers; // each shown line's number in the file
    int read = 0;
    int matched = 0;
    int longest = 0;
    int selected = -1; // the position to select, -1 for none
};

// False when the file cannot be read (the message of OpenTextRead has been shown).
bool LoadLogView(const QString &fileName, const LogViewOptions &options, LogView *view);
// "<matched> av <read> linjer" with the filter on, else "<read> linjer".
QString LogCountText(const LogView &view, bool filterOn);
// The line without its leading time stamp, when it has one of the two forms.
QString RemoveTimeStamp(const QString &line);

// The log server of "SERVER-SETTING-LOG": "http://" or, with "SSL" ticked, "https://" and
// the server, followed by the path.
QString LogServerUrl(const QString &path);
// Fetches a log file from the log server with basic authentication into the temporary
// folder under the address' file name. The file becomes the answer's body only when the
// server answered with success; an empty, "." or ".." name fetches nothing.
Result FetchLogFile(const QString &url, QString *localFile);
// Empties the file as the program log is emptied: one line saying so.
void ClearLogFile(const QString &fileName);
