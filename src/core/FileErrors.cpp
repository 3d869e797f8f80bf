#include "core/FileErrors.h"

#include "core/ProgramLog.h"
#include "platform/Environment.h"
#include "platform/ErrorWords.h"

#include <QFileDevice>

namespace {

// Not counted as an error of its own: the caller's message and the file routines count it.
void logSystemText(const QString &path, const QString &text)
{
    LogLine(QStringLiteral("SYSTEMFEIL: ") + path + QStringLiteral(": ") + text);
}

} // namespace

QString FileErrorWords(const QFileDevice &file)
{
    logSystemText(file.fileName(), file.errorString());
    return ErrorWords::ofFile(file);
}

QString ErrnoErrorWords(int err, const QString &path)
{
    logSystemText(path, QString::number(err) + QLatin1Char(' ') + Env::errnoText(err));
    return ErrorWords::ofErrno(err);
}
