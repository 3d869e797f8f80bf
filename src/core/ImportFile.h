#pragma once

// A file an import reads whole and checks line by line before anything is written: a file
// that stops in the middle of its last line, or that holds a line the import refuses, is
// refused whole by the number of that line and stores nothing.

#include "platform/Result.h"
#include "platform/TextEncoding.h"

#include <QString>
#include <QStringList>

struct ImportFile
{
    QString path;
    QStringList lines; // without their line ends; nothing after the last line end
    bool lastLineEnded = true; // false: the file stops in its last line

    // Whether the line at index (0-based) is the last one and the file stops in it: such a
    // line lacking what its format needs was cut off when the file was written or copied.
    bool endsUnfinished(qsizetype index) const
    {
        return !lastLineEnded && index == lines.size() - 1;
    }
};

// Reads path whole through OpenTextRead (the one decoder, codec the code page of a file
// without a byte-order mark or UTF-8). A file that cannot be opened or decoded has had its
// message; the failure then carries no message of its own.
Result ReadImportFile(const QString &path, ImportFile *file,
                      TextEncoding::Codec codec = TextEncoding::Codec::Windows1252);

// The checks every import makes of a line: a NUL character (a file in a character set that
// cannot be read, such as UTF-16 without its mark) and a last line cut short, which is one
// the format's own test (complete) finds lacking while the file stops in it. Empty when the
// line passes.
QString ImportLineProblem(const ImportFile &file, qsizetype index, bool complete = false);

// Why a line holding a NUL character cannot be read.
QString ImportNulProblem();
// Why a last line the file stops in, lacking what its format needs, is not read.
QString ImportCutProblem();

// The message of a file refused whole for one line (number 1-based): "Linje 3 i filen: <the
// problem>. Ingenting er lagret."
QString ImportRefusal(int lineNumber, const QString &problem);
// The number of ";"-separated fields of a line.
int SemicolonFieldCount(const QString &line);
