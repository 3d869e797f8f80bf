#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Splits an SQL script (a schema file, a mysqldump backup) into statements that can be sent
// to the server one at a time. Quoted text ('...', "...", `...`, with backslash escapes in
// the first two and doubled quote characters in all three) is kept as it stands; comments
// (-- and # to the end of the line, /* ... */) are removed, except the executable comments
// "/*!...*/" and "/*M!...*/" and optimizer hints "/*+...*/", which the server reads as code
// and which therefore stay in their statement. A "DELIMITER" line at the start of a statement
// changes the statement terminator, as in the mysql client.
namespace SqlScript {

struct Statement
{
    QString text; // without its terminator, trimmed
    int line = 0; // 1-based line of the script on which the statement begins
};

QList<Statement> split(const QString &script);
QStringList statements(const QString &script);

// A script file's text through TextEncoding::readText (Windows-1252 for an old 8-bit file);
// false for a file it refuses, with *badLine the line of the first byte that is not UTF-8.
bool decode(const QByteArray &bytes, QString *text, int *badLine);

} // namespace SqlScript
