/*
 * Reads an import file whole, turns every line end into one form and splits it into lines, then
 * builds the texts an import uses to refuse the whole file by one line's number.
 */
#include "core/ImportFile.h"

#include "core/ProgramLog.h"

Result ReadImportFile(const QString &path, ImportFile *file, TextEncoding::Codec codec)
{
    file->path = path;
    file->lines.clear();
    file->lastLineEnded = true;
    TextFile f;
    f.codec = codec;
    // An empty message, because the open has already told the user.
    if (OpenTextRead(f, path) != 0)
        return Result::failure(QString()); // the text-file routines have told the user
    QString text = ReadTextAll(f);
    CloseTextFile(f);
    if (text.isEmpty())
        return Result::success();
    // A lone CR ends a line too (old Macintosh files).
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"))
            .replace(QLatin1Char('\r'), QLatin1Char('\n'));
    // Example: "a\nb\n" gives lines "a","b" with lastLineEnded true; "a\nb" gives the same lines
    // with false; an empty file gives no lines and true.
    file->lastLineEnded = text.endsWith(QLatin1Char('\n'));
    if (file->lastLineEnded)
        text.chop(1);
    file->lines = text.split(QLatin1Char('\n'));
    return Result::success();
}

QString ImportLineProblem(const ImportFile &file, qsizetype index, bool complete)
{
    const QString &line = file.lines.at(index);
    // A NUL is reported before a cut last line.
    if (TextEncoding::hasNul(line))
        return ImportNulProblem();
    if (!complete && file.endsUnfinished(index))
        return ImportCutProblem();
    return QString();
}

QString ImportNulProblem()
{
    return QStringLiteral("linjen har NUL-tegn (filen kan være i et tegnsett som ikke kan leses)");
}

QString ImportCutProblem()
{
    return QStringLiteral("filen slutter midt i linjen, linjen er ikke hel");
}

QString ImportRefusal(int lineNumber, const QString &problem)
{
    QString reason = problem;
    // Example: "mangler felt" becomes "mangler felt."; a problem already ending in "." is left as
    // it is.
    if (!reason.endsWith(QLatin1Char('.')))
        reason += QLatin1Char('.');
    return QStringLiteral("Linje %1 i filen: %2 Ingenting er lagret.").arg(lineNumber).arg(reason);
}

int SemicolonFieldCount(const QString &line)
{
    // Fields are separators plus one: "a;b;" gives 3 and an empty line gives 1.
    return int(line.count(QLatin1Char(';'))) + 1;
}
