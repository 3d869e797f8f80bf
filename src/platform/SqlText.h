#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <QVariant>

// Building SQL text from values, for the places where a WHERE fragment must be text (dataset
// filters, shared query parts). Everything else binds its values.
namespace SqlText {

// A string literal: the text in single quotes with quotes and backslashes escaped, so that
// nothing typed can end the literal ("O'Brien" gives 'O\'Brien').
QString quote(const QString &text);

// A value as a literal of the same value: NULL, a number (a double in the fewest digits that
// read back as the same double; one that is no number gives NULL), a date and time in the
// server's form, a byte array in hexadecimal, anything else as quoted text. For statements of
// many rows, where binding every value costs more than the server's reading of the text, and
// for statements that must carry their values in their text (a list read on a connection of
// its own, a condition on a row's key).
QString literal(const QVariant &value);

// A quoted LIKE pattern matching the typed text literally: "\", "%" and "_" are escaped
// first, then the whole is quoted. With anyBefore/anyAfter a "%" is put in front of or
// behind it ("50%" searched anywhere gives '%50\\%%').
QString likePattern(const QString &typed, bool anyBefore = true, bool anyAfter = true);

// Letters, digits, "_" and "$" only, not empty, at most 64 characters: a name that can be
// put between backticks without further thought.
bool isPlainIdentifier(const QString &name);
// The name in backticks (backticks inside doubled).
QString quoteIdentifier(const QString &name);
// Whether the connection's database holds a table of exactly that name.
bool tableExists(const QSqlDatabase &db, const QString &name);

} // namespace SqlText

// "CAST(status AS BINARY)='<status>'" (the operator op in place of "="): the status compared
// byte for byte, as the open filters compare it, not under the table's collation.
QString ExactStatusCondition(const QString &status, const QString &op = QStringLiteral("="));
// "(<exact>='a' OR <exact>='b' ...)": the status is one of the states, byte for byte.
QString ExactStatusIn(const QStringList &states);
// "<exact><>'a' AND <exact><>'b' ...": the status is none of them (bracket it before an OR).
QString ExactStatusNotIn(const QStringList &states);
