#include "platform/StatementGate.h"

#include "platform/LoopTurn.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <utility>

namespace {
namespace gatetext {

struct Token
{
    enum Kind { Word, Quoted, Text, Number, Mark } kind;
    QString text; // a word in upper case, a quoted name as it stands, a mark's character
    bool inQuery; // outside brackets, or inside a bracketed SELECT (not an expression's)
    int depth = 0; // brackets open around it
    QChar ch = {}; // a mark's character
};

bool isWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// Whether the statement so far is an INSERT or REPLACE (its VALUES rows name no table).
bool insertsRows(const QList<Token> &tokens)
{
    for (const Token &t : tokens) {
        if (t.kind == Token::Word)
            return t.text == QStringView(u"INSERT") || t.text == QStringView(u"REPLACE");
        if (t.kind != Token::Mark)
            return false;
    }
    return false;
}

bool startsWord(const QChar *d, int at, int n, QLatin1String word)
{
    const int len = int(word.size());
    return n - at >= len && QStringView(d + at, len).compare(word, Qt::CaseInsensitive) == 0 &&
            (n - at == len || !isWordChar(d[at + len]));
}

// The rows of VALUES (...), (...) read past quickly: a statement of many rows carries
// thousands of values and no table among them. Stops at the first word after the rows
// (ON DUPLICATE KEY UPDATE), at a query inside a row (a bracket that opens SELECT, WITH, VALUES
// or TABLE) and at a comment (a quote in it opens no text, and a query may stand behind it):
// from there the rows are read as usual, their open brackets kept as expressions' brackets.
int skipValueRows(const QString &sql, int i, QList<bool> &brackets, QList<Token> &tokens)
{
    const QChar *d = sql.constData();
    const int n = int(sql.size());
    int open = 0;
    auto readFrom = [&](int at) {
        for (int b = 0; b < open; ++b) {
            brackets.append(false);
            tokens.append({Token::Mark, QString(), false, 0, QLatin1Char('(')});
        }
        return at;
    };
    auto commentAt = [d, n](int at) {
        return d[at] == QLatin1Char('#') ||
                (at + 1 < n &&
                 ((d[at] == QLatin1Char('-') && d[at + 1] == QLatin1Char('-')) ||
                  (d[at] == QLatin1Char('/') && d[at + 1] == QLatin1Char('*'))));
    };
    while (i < n) {
        const QChar c = d[i];
        if (commentAt(i))
            return readFrom(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (d[j] == QLatin1Char('\\')) {
                    j += 2;
                } else if (d[j] == c) {
                    if (j + 1 < n && d[j + 1] == c)
                        j += 2;
                    else
                        break;
                } else {
                    ++j;
                }
            }
            i = j + 1;
        } else if (c == QLatin1Char('(')) {
            int j = i + 1;
            while (j < n && (d[j].isSpace() || d[j] == QLatin1Char('(')))
                ++j;
            if (j < n &&
                (commentAt(j) || startsWord(d, j, n, QLatin1String("SELECT")) ||
                 startsWord(d, j, n, QLatin1String("WITH")) ||
                 startsWord(d, j, n, QLatin1String("VALUES")) ||
                 startsWord(d, j, n, QLatin1String("TABLE"))))
                return readFrom(i);
            ++open;
            ++i;
        } else if (c == QLatin1Char(')')) {
            --open;
            ++i;
        } else if (open > 0 || c.isSpace() || c == QLatin1Char(',')) {
            ++i;
        } else {
            break;
        }
    }
    return i;
}

QList<Token> tokenize(const QString &sql)
{
    QList<Token> tokens;
    tokens.reserve(sql.size() / 5 + 8);
    // Which brackets hold a query: FROM inside EXTRACT(... FROM ...) names no table. A bracket
    // holds one when a SELECT or WITH opens it (maybe after more brackets or a comment); the
    // brackets opened since the last word wait for that word.
    QList<bool> brackets;
    qsizetype waiting = 0;
    // Inside /*! ... */ or /*M! ... */: the server runs what such a comment holds.
    bool runComment = false;
    bool rowsSkipped = false;
    const int n = int(sql.size());
    int i = 0;
    auto inQuery = [&brackets] { return brackets.isEmpty() || brackets.last(); };
    while (i < n) {
        const QChar c = sql.at(i);
        if (c.isSpace()) {
            ++i;
        } else if (runComment && c == QLatin1Char('*') && i + 1 < n &&
                   sql.at(i + 1) == QLatin1Char('/')) {
            runComment = false;
            i += 2;
        } else if (c == QLatin1Char('/') && i + 2 < n && sql.at(i + 1) == QLatin1Char('*') &&
                   (sql.at(i + 2) == QLatin1Char('!') ||
                    (sql.at(i + 2) == QLatin1Char('M') && i + 3 < n &&
                     sql.at(i + 3) == QLatin1Char('!')))) {
            runComment = true;
            i += sql.at(i + 2) == QLatin1Char('!') ? 3 : 4;
            while (i < n && sql.at(i).isDigit())
                ++i;
        } else if (c == QLatin1Char('#') ||
                   (c == QLatin1Char('-') && i + 1 < n && sql.at(i + 1) == QLatin1Char('-') &&
                    (i + 2 >= n || sql.at(i + 2).isSpace()))) {
            while (i < n && sql.at(i) != QLatin1Char('\n'))
                ++i;
        } else if (c == QLatin1Char('/') && i + 1 < n && sql.at(i + 1) == QLatin1Char('*')) {
            const int end = int(sql.indexOf(QLatin1String("*/"), i + 2));
            i = end < 0 ? n : end + 2;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            int j = i + 1;
            while (j < n) {
                if (sql.at(j) == QLatin1Char('\\')) {
                    j += 2;
                } else if (sql.at(j) == c) {
                    if (j + 1 < n && sql.at(j + 1) == c) {
                        j += 2;
                    } else {
                        break;
                    }
                } else {
                    ++j;
                }
            }
            // The text itself: a SET of the session's modes is judged by it.
            tokens.append({Token::Text, sql.mid(i + 1, j - i - 1), inQuery()});
            waiting = 0;
            i = j + 1;
        } else if (c == QLatin1Char('`')) {
            QString name;
            int j = i + 1;
            while (j < n) {
                if (sql.at(j) == QLatin1Char('`')) {
                    if (j + 1 < n && sql.at(j + 1) == QLatin1Char('`')) {
                        name += QLatin1Char('`');
                        j += 2;
                        continue;
                    }
                    break;
                }
                name += sql.at(j++);
            }
            tokens.append({Token::Quoted, name, inQuery()});
            waiting = 0;
            i = j + 1;
        } else if (isWordChar(c)) {
            int j = i;
            while (j < n && isWordChar(sql.at(j)))
                ++j;
            QString word = sql.mid(i, j - i);
            if (waiting > 0) {
                const bool query =
                        word.compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0 ||
                        word.compare(QLatin1String("WITH"), Qt::CaseInsensitive) == 0 ||
                        word.compare(QLatin1String("TABLE"), Qt::CaseInsensitive) == 0;
                for (qsizetype b = brackets.size() - waiting; b < brackets.size(); ++b)
                    brackets[b] = query;
                waiting = 0;
            }
            const bool number = word.at(0).isDigit() &&
                    std::all_of(word.cbegin(), word.cend(), [](QChar ch) { return ch.isDigit(); });
            tokens.append({number ? Token::Number : Token::Word,
                           number ? QString() : std::move(word).toUpper(), inQuery()});
            i = j;
            // Only the rows: ON DUPLICATE KEY UPDATE's VALUES(column) is read as usual.
            if (!number && !rowsSkipped && brackets.isEmpty() && insertsRows(tokens) &&
                (tokens.last().text == QStringView(u"VALUES") ||
                 tokens.last().text == QStringView(u"VALUE"))) {
                i = skipValueRows(sql, i, brackets, tokens);
                rowsSkipped = true;
            }
        } else {
            // FROM (a JOIN b): a bracket of tables.
            const bool ofTables = !tokens.isEmpty() && tokens.last().kind == Token::Word &&
                    (tokens.last().text == QStringView(u"FROM") ||
                     tokens.last().text == QStringView(u"JOIN"));
            tokens.append({Token::Mark, QString(), inQuery(), 0, c});
            if (c == QLatin1Char(';'))
                rowsSkipped = false;
            if (c == QLatin1Char('(') && ofTables) {
                brackets.append(true);
            } else if (c == QLatin1Char('(')) {
                brackets.append(false);
                ++waiting;
            } else {
                waiting = 0;
                if (c == QLatin1Char(')') && !brackets.isEmpty())
                    brackets.removeLast();
            }
            ++i;
        }
    }
    int depth = 0;
    for (Token &t : tokens) {
        if (t.kind == Token::Mark && t.ch == QLatin1Char(')'))
            --depth;
        t.depth = depth;
        if (t.kind == Token::Mark && t.ch == QLatin1Char('('))
            ++depth;
    }
    return tokens;
}

bool isClauseWord(const QString &w)
{
    static const QSet<QString> words = {
            QStringLiteral("WHERE"),         QStringLiteral("ON"),
            QStringLiteral("USING"),         QStringLiteral("JOIN"),
            QStringLiteral("LEFT"),          QStringLiteral("RIGHT"),
            QStringLiteral("INNER"),         QStringLiteral("CROSS"),
            QStringLiteral("NATURAL"),       QStringLiteral("OUTER"),
            QStringLiteral("STRAIGHT_JOIN"), QStringLiteral("SET"),
            QStringLiteral("ORDER"),         QStringLiteral("GROUP"),
            QStringLiteral("HAVING"),        QStringLiteral("LIMIT"),
            QStringLiteral("UNION"),         QStringLiteral("FOR"),
            QStringLiteral("LOCK"),          QStringLiteral("USE"),
            QStringLiteral("FORCE"),         QStringLiteral("IGNORE"),
            QStringLiteral("PARTITION"),     QStringLiteral("WINDOW"),
            QStringLiteral("INTO"),          QStringLiteral("VALUES"),
            QStringLiteral("VALUE"),         QStringLiteral("SELECT"),
            QStringLiteral("DUPLICATE"),     QStringLiteral("PROCEDURE"),
            QStringLiteral("LATERAL"),       QStringLiteral("EXCEPT"),
            QStringLiteral("INTERSECT"),     QStringLiteral("FROM"),
            QStringLiteral("LIKE"),          QStringLiteral("AS"),
    };
    return words.contains(w);
}

bool isName(const Token &t)
{
    return t.kind == Token::Quoted || t.kind == Token::Word;
}

bool isJoinWord(const QString &w)
{
    return w == QStringView(u"JOIN") || w == QStringView(u"STRAIGHT_JOIN") ||
            w == QStringView(u"LEFT") || w == QStringView(u"RIGHT") || w == QStringView(u"INNER") ||
            w == QStringView(u"CROSS") || w == QStringView(u"NATURAL") ||
            w == QStringView(u"OUTER");
}

// The words that end a join's condition (and the list of tables it stands in).
bool endsCondition(const QString &w)
{
    static const QSet<QString> words = {
            QStringLiteral("WHERE"),         QStringLiteral("GROUP"),
            QStringLiteral("HAVING"),        QStringLiteral("ORDER"),
            QStringLiteral("LIMIT"),         QStringLiteral("UNION"),
            QStringLiteral("EXCEPT"),        QStringLiteral("INTERSECT"),
            QStringLiteral("WINDOW"),        QStringLiteral("INTO"),
            QStringLiteral("SET"),           QStringLiteral("PROCEDURE"),
            QStringLiteral("RETURNING"),     QStringLiteral("LOCK"),
            QStringLiteral("FOR"),           QStringLiteral("ON"),
            QStringLiteral("USING"),         QStringLiteral("OFFSET"),
            QStringLiteral("FETCH"),         QStringLiteral("JOIN"),
            QStringLiteral("STRAIGHT_JOIN"), QStringLiteral("LEFT"),
            QStringLiteral("RIGHT"),         QStringLiteral("INNER"),
            QStringLiteral("CROSS"),         QStringLiteral("NATURAL"),
            QStringLiteral("OUTER"),
    };
    return words.contains(w);
}

// sql_mode's modes that leave the reading of quotes, backslashes and names as the gate reads
// them. ANSI_QUOTES, NO_BACKSLASH_ESCAPES, the modes that include one (ANSI, ORACLE, MSSQL,
// DB2, POSTGRESQL, MAXDB), IGNORE_SPACE and any mode not named here are not.
bool readsAsBefore(const QString &mode)
{
    static const QSet<QString> modes = {
            QString(),
            QStringLiteral("STRICT_TRANS_TABLES"),
            QStringLiteral("STRICT_ALL_TABLES"),
            QStringLiteral("NO_ZERO_DATE"),
            QStringLiteral("NO_ZERO_IN_DATE"),
            QStringLiteral("ERROR_FOR_DIVISION_BY_ZERO"),
            QStringLiteral("NO_AUTO_CREATE_USER"),
            QStringLiteral("NO_ENGINE_SUBSTITUTION"),
            QStringLiteral("NO_AUTO_VALUE_ON_ZERO"),
            QStringLiteral("ONLY_FULL_GROUP_BY"),
            QStringLiteral("TRADITIONAL"),
            QStringLiteral("ALLOW_INVALID_DATES"),
            QStringLiteral("NO_UNSIGNED_SUBTRACTION"),
            QStringLiteral("PAD_CHAR_TO_FULL_LENGTH"),
            QStringLiteral("REAL_AS_FLOAT"),
            QStringLiteral("PIPES_AS_CONCAT"),
            QStringLiteral("HIGH_NOT_PRECEDENCE"),
            QStringLiteral("NO_DIR_IN_CREATE"),
            QStringLiteral("IGNORE_BAD_TABLE_OPTIONS"),
            QStringLiteral("NO_KEY_OPTIONS"),
            QStringLiteral("NO_TABLE_OPTIONS"),
            QStringLiteral("NO_FIELD_OPTIONS"),
            QStringLiteral("SIMULTANEOUS_ASSIGNMENT"),
            QStringLiteral("TIME_ROUND_FRACTIONAL"),
            QStringLiteral("EMPTY_STRING_IS_NULL"),
    };
    return modes.contains(mode.trimmed().toUpper());
}

// Character sets of the client's text in which no character ends in the byte of a backslash:
// a quoting helper's backslash stays a backslash.
bool readsAsBeforeCharset(const QString &name)
{
    static const QSet<QString> sets = {QStringLiteral("utf8mb4"), QStringLiteral("utf8mb3"),
                                       QStringLiteral("utf8"), QStringLiteral("latin1"),
                                       QStringLiteral("ascii")};
    return sets.contains(name.toLower());
}

class Reader
{
public:
    explicit Reader(QList<Token> tokens) : m_t(std::move(tokens)), m_end(int(m_t.size())) { }

    StatementTables read()
    {
        StatementTables out;
        if (m_t.isEmpty())
            return out;
        int first = 0;
        while (first < m_t.size() && m_t[first].kind == Token::Mark &&
               m_t[first].ch == QLatin1Char('('))
            ++first;
        QString verb = word(first);
        collectCommonNames();
        if (verb == QStringView(u"WITH")) {
            // WITH ... UPDATE, DELETE, INSERT: the statement after the common parts.
            const int after = afterCommonParts(first);
            const QString next = word(after);
            if (next == QStringView(u"UPDATE") || next == QStringView(u"DELETE") ||
                next == QStringView(u"INSERT") || next == QStringView(u"REPLACE")) {
                first = after;
                verb = next;
            }
        }
        if (verb == QStringView(u"SELECT") || verb == QStringView(u"WITH") ||
            verb == QStringView(u"VALUES") || verb == QStringView(u"DO")) {
            // nothing but the reads below (DO reads what its subqueries do)
        } else if (verb == QStringView(u"SET")) {
            readSet(first, out);
        } else if (verb == QStringView(u"TABLE")) {
            QString table;
            tableAt(first + 1, &table);
            if (!table.isEmpty())
                out.read << table;
        } else if (verb == QStringView(u"INSERT") || verb == QStringView(u"REPLACE")) {
            readInsert(first, verb == QStringView(u"REPLACE"), out);
        } else if (verb == QStringView(u"UPDATE")) {
            readUpdate(first, out);
        } else if (verb == QStringView(u"DELETE")) {
            readDelete(first, out);
        } else if (verb == QStringView(u"TRUNCATE")) {
            int i = first + 1;
            if (word(i) == QStringView(u"TABLE"))
                ++i;
            QString table;
            if (tableAt(i, &table, nullptr, true) > i && !table.isEmpty())
                out.remove << table;
            return finish(out);
        } else if (verb == QStringView(u"EXPLAIN") || verb == QStringView(u"DESCRIBE") ||
                   verb == QStringView(u"DESC")) {
            // What a statement explained reads may be run to explain it: its tables are read.
            int i = first + 1;
            while (word(i) == QStringView(u"EXTENDED") || word(i) == QStringView(u"PARTITIONS") ||
                   word(i) == QStringView(u"FORMAT") || word(i) == QStringView(u"JSON") ||
                   word(i) == QStringView(u"TRADITIONAL") || mark(i, "="))
                ++i;
            static const QStringList statements = {
                    QStringLiteral("SELECT"), QStringLiteral("WITH"),   QStringLiteral("TABLE"),
                    QStringLiteral("VALUES"), QStringLiteral("INSERT"), QStringLiteral("REPLACE"),
                    QStringLiteral("UPDATE"), QStringLiteral("DELETE")};
            if (mark(i, "(") || statements.contains(word(i))) {
                const StatementTables explained = Reader(m_t.mid(i)).read();
                out.read << explained.read << explained.write << explained.insert
                         << explained.remove;
                return finish(out);
            }
            return out;
        } else if (verb == QStringView(u"SHOW")) {
            // SHOW ... WHERE (SELECT ...): what its subqueries read.
            collectReads(out, 1);
            return finish(out);
        } else if (verb == QStringView(u"BEGIN") && first + 1 < m_t.size() &&
                   word(first + 1) != QStringView(u"WORK")) {
            // BEGIN NOT ATOMIC ... END runs the statements it holds.
            readSchemaChange(first, out);
        } else if (verb == QStringView(u"END")) {
            // The end of a trigger's IF ... END IF after its last ";": runs nothing by itself.
            return out;
        } else if (verb == QStringView(u"START") || verb == QStringView(u"BEGIN") ||
                   verb == QStringView(u"COMMIT") || verb == QStringView(u"ROLLBACK") ||
                   verb == QStringView(u"SAVEPOINT") || verb == QStringView(u"RELEASE") ||
                   verb == QStringView(u"UNLOCK") || verb == QStringView(u"KILL") ||
                   verb == QStringView(u"USE") || verb == QStringView(u"XA")) {
            return out;
        } else if (verb == QStringView(u"CREATE") && word(first + 1) == QStringView(u"TEMPORARY")) {
            // A temporary table is the session's own: made and filled like an INSERT.
            int i = first + 2;
            if (word(i) == QStringView(u"TABLE"))
                ++i;
            while (word(i) == QStringView(u"IF") || word(i) == QStringView(u"NOT") ||
                   word(i) == QStringView(u"EXISTS"))
                ++i;
            QString table;
            tableAt(i, &table, nullptr, true);
            if (!table.isEmpty())
                out.insert << table;
        } else if (verb == QStringView(u"DROP") && word(first + 1) == QStringView(u"TEMPORARY")) {
            return out;
        } else {
            readSchemaChange(first, out);
        }
        collectReads(out);
        return finish(out);
    }

private:
    const QString &word(int i) const
    {
        static const QString none;
        return i >= 0 && i < m_t.size() && m_t[i].kind == Token::Word ? m_t[i].text : none;
    }
    bool mark(int i, const char *m) const
    {
        return i >= 0 && i < m_t.size() && m_t[i].kind == Token::Mark &&
                m_t[i].ch == QLatin1Char(m[0]);
    }
    bool nameAt(int i) const { return i >= 0 && i < m_t.size() && isName(m_t[i]); }
    // A name that may stand as an alias: not a word that goes on the statement.
    bool aliasAt(int i) const
    {
        return nameAt(i) &&
                !(m_t[i].kind == Token::Word &&
                  (isClauseWord(m_t[i].text) || m_t[i].text == QStringView(u"TABLE")));
    }

    // The names WITH gives its parts, each with the tokens where it names that part rather
    // than a table: from the end of its own definition (from its name with RECURSIVE) to the
    // end of the bracket or statement the WITH stands in.
    void collectCommonNames()
    {
        for (int i = 0; i + 1 < m_t.size(); ++i) {
            if (word(i) != QStringView(u"WITH"))
                continue;
            const int scopeEnd = closingBracket(i);
            int j = i + 1;
            const bool recursive = word(j) == QStringView(u"RECURSIVE");
            if (recursive)
                ++j;
            while (nameAt(j)) {
                const QString name = m_t[j].text.toLower();
                const int at = j;
                ++j;
                if (mark(j, "("))
                    j = skipBracket(j);
                if (word(j) != QStringView(u"AS") || !mark(j + 1, "("))
                    break;
                j = skipBracket(j + 1);
                m_common.append({name, recursive ? at : j, scopeEnd});
                if (!mark(j, ","))
                    break;
                ++j;
            }
        }
    }

    // The index after the common parts of the WITH at i.
    int afterCommonParts(int i) const
    {
        int j = i + 1;
        if (word(j) == QStringView(u"RECURSIVE"))
            ++j;
        while (nameAt(j)) {
            ++j;
            if (mark(j, "("))
                j = skipBracket(j);
            if (word(j) != QStringView(u"AS") || !mark(j + 1, "("))
                return j;
            j = skipBracket(j + 1);
            if (!mark(j, ","))
                return j;
            ++j;
        }
        return j;
    }

    bool isCommonPart(const QString &name, int at) const
    {
        return std::any_of(m_common.cbegin(), m_common.cend(), [&](const Common &c) {
            return at >= c.from && at < c.to && c.name == name;
        });
    }

    // The index of the bracket that closes around i (the end when none does).
    int closingBracket(int i) const
    {
        int depth = 0;
        for (; i < m_t.size(); ++i) {
            if (mark(i, "("))
                ++depth;
            else if (mark(i, ")") && --depth < 0)
                return i;
        }
        return int(m_t.size());
    }

    // The index after the bracket that opens at i.
    int skipBracket(int i) const
    {
        int depth = 0;
        for (; i < m_t.size(); ++i) {
            if (mark(i, "("))
                ++depth;
            else if (mark(i, ")") && --depth == 0)
                return i + 1;
        }
        return i;
    }

    // A table name at i ("db.table" and ".table" too): its lower-case name in *table (empty for
    // one of another database than the connection's own, or a WITH part where its name stands
    // for one), and the index after it with its partitions, alias and index hints; i itself
    // when no name stands there. A target (of an INSERT, UPDATE, DELETE, or a schema change)
    // is never a WITH part.
    int tableAt(int i, QString *table, QString *alias = nullptr, bool target = false)
    {
        table->clear();
        const int start = i;
        // ".users": the connection's own database.
        if (mark(i, ".") && nameAt(i + 1))
            ++i;
        if (!nameAt(i))
            return start;
        if (m_t[i].kind == Token::Word &&
            (isClauseWord(m_t[i].text) || m_t[i].text == QStringView(u"DUAL")))
            return start;
        QString name = m_t[i].text;
        QString schema;
        int j = i + 1;
        if (mark(j, ".") && nameAt(j + 1)) {
            schema = name.toLower();
            name = m_t[j + 1].text;
            j += 2;
        }
        name = name.toLower();
        static const QStringList others = {
                QStringLiteral("information_schema"), QStringLiteral("mysql"),
                QStringLiteral("performance_schema"), QStringLiteral("sys")};
        const bool common = schema.isEmpty() && !target && isCommonPart(name, i);
        if (!others.contains(schema) && !common)
            *table = name;
        if (word(j) == QStringView(u"PARTITION") && mark(j + 1, "("))
            j = skipBracket(j + 1);
        QString as;
        if (word(j) == QStringView(u"AS"))
            ++j;
        if (aliasAt(j)) {
            as = m_t[j].text.toLower();
            ++j;
        }
        // Index hints: USE/FORCE/IGNORE INDEX|KEY [FOR ...] (...)
        while ((word(j) == QStringView(u"USE") || word(j) == QStringView(u"FORCE") ||
                word(j) == QStringView(u"IGNORE")) &&
               (word(j + 1) == QStringView(u"INDEX") || word(j + 1) == QStringView(u"KEY"))) {
            j += 2;
            while (j < m_t.size() && !mark(j, "("))
                ++j;
            j = skipBracket(j);
        }
        // A table's own name needs no entry: an unknown name stands for itself.
        if (!table->isEmpty() && !as.isEmpty() && as != *table)
            m_alias.insert(as, *table);
        if (alias)
            *alias = as;
        return j;
    }

    // A join's condition from i on: the index of what ends it.
    int skipCondition(int i) const
    {
        while (i < m_t.size()) {
            if (mark(i, "(")) {
                i = skipBracket(i);
                continue;
            }
            if (mark(i, ")") || mark(i, ",") || mark(i, ";"))
                return i;
            const QString w = word(i);
            // LEFT(...) and RIGHT(...) are functions; FOR SYSTEM_TIME goes on the table.
            if (!w.isEmpty() && endsCondition(w) && !mark(i + 1, "(") &&
                !(w == QStringView(u"FOR") && word(i + 1) == QStringView(u"SYSTEM_TIME")))
                return i;
            ++i;
        }
        return i;
    }

    // A derived table's or a table function's alias and column names, from i on.
    int skipAlias(int i) const
    {
        if (word(i) == QStringView(u"AS"))
            ++i;
        if (aliasAt(i)) {
            ++i;
            if (mark(i, "("))
                i = skipBracket(i);
        }
        return i;
    }

    // One table of a list: a name, a derived table (its own FROMs are read where they stand),
    // a table function, or a bracket of tables.
    int tableFactor(int i, QStringList &found)
    {
        while (word(i) == QStringView(u"LATERAL"))
            ++i;
        if (mark(i, "(")) {
            int k = i;
            while (mark(k, "("))
                ++k;
            const QString w = word(k);
            if (w != QStringView(u"SELECT") && w != QStringView(u"WITH") &&
                w != QStringView(u"VALUES") && w != QStringView(u"TABLE"))
                tableList(i + 1, found);
            return skipAlias(skipBracket(i));
        }
        if (nameAt(i) && mark(i + 1, "("))
            return skipAlias(skipBracket(i + 1));
        QString table;
        const int after = tableAt(i, &table);
        if (!table.isEmpty())
            found << table;
        return after;
    }

    // The tables of a FROM (or an UPDATE, or a DELETE's USING) from i on: every one after a
    // comma and after a JOIN, inside brackets of tables too, past join conditions; the index of
    // what ends the list.
    int tableList(int i, QStringList &found)
    {
        for (;;) {
            const int before = i;
            i = tableFactor(i, found);
            for (;;) {
                const QString w = word(i);
                if (isJoinWord(w) && !mark(i + 1, "(")) {
                    int k = i;
                    while (isJoinWord(word(k)) && word(k) != QStringView(u"JOIN") &&
                           word(k) != QStringView(u"STRAIGHT_JOIN"))
                        ++k;
                    if (word(k) != QStringView(u"JOIN") && word(k) != QStringView(u"STRAIGHT_JOIN"))
                        break;
                    m_joined.insert(k);
                    i = tableFactor(k + 1, found);
                } else if (w == QStringView(u"ON")) {
                    if (word(i + 1) == QStringView(u"DUPLICATE"))
                        return i;
                    i = skipCondition(i + 1);
                } else if (w == QStringView(u"USING")) {
                    i = mark(i + 1, "(") ? skipBracket(i + 1) : i + 1;
                } else if (w == QStringView(u"FOR") && word(i + 1) == QStringView(u"SYSTEM_TIME")) {
                    i = skipCondition(i + 2);
                } else if (i < m_end && !mark(i, ",") && !mark(i, ")") && !mark(i, ";") &&
                           !endsCondition(w)) {
                    // Something the reader does not know: past it, the list may go on.
                    i = skipCondition(i + 1);
                } else {
                    break;
                }
            }
            if (!mark(i, ",") || i == before)
                return i;
            ++i;
        }
    }

    // Every table a FROM or JOIN of a query names (not an expression's FROM), and a query's
    // TABLE; only those inside brackets from minDepth 1 on.
    void collectReads(StatementTables &out, int minDepth = 0)
    {
        for (int i = 0; i < m_end; ++i) {
            if (!m_t[i].inQuery || m_t[i].kind != Token::Word || m_skip.contains(i) ||
                m_t[i].depth < minDepth)
                continue;
            const QString &w = m_t[i].text;
            if (w == QStringView(u"FROM")) {
                tableList(i + 1, out.read);
            } else if ((w == QStringView(u"JOIN") || w == QStringView(u"STRAIGHT_JOIN")) &&
                       !m_joined.contains(i)) {
                tableFactor(i + 1, out.read);
            } else if (w == QStringView(u"TABLE") &&
                       (mark(i - 1, "(") || word(i - 1) == QStringView(u"UNION") ||
                        word(i - 1) == QStringView(u"EXCEPT") ||
                        word(i - 1) == QStringView(u"INTERSECT") ||
                        word(i - 1) == QStringView(u"ALL") ||
                        word(i - 1) == QStringView(u"DISTINCT"))) {
                QString table;
                tableAt(i + 1, &table);
                if (!table.isEmpty())
                    out.read << table;
            }
        }
    }

    void readInsert(int first, bool replace, StatementTables &out)
    {
        int i = first + 1;
        while (word(i) == QStringView(u"LOW_PRIORITY") || word(i) == QStringView(u"DELAYED") ||
               word(i) == QStringView(u"HIGH_PRIORITY") || word(i) == QStringView(u"IGNORE") ||
               word(i) == QStringView(u"INTO"))
            ++i;
        QString table;
        i = tableAt(i, &table, nullptr, true);
        if (table.isEmpty())
            return;
        out.insert << table;
        if (replace)
            out.remove << table;
        // INSERT INTO t [(columns)] TABLE u
        int rows = mark(i, "(") ? skipBracket(i) : i;
        if (word(rows) == QStringView(u"TABLE")) {
            QString source;
            tableAt(rows + 1, &source);
            if (!source.isEmpty())
                out.read << source;
        }
        for (int j = i; j + 3 < m_t.size(); ++j) {
            if (!m_t[j].inQuery || word(j) != QStringView(u"ON") ||
                word(j + 1) != QStringView(u"DUPLICATE"))
                continue;
            out.write << table;
            readAssignments(j + 4, {table}, out);
            break;
        }
    }

    // "[alias.]column = ..., ..." from i on, outside brackets, until a clause word. A column
    // without its table's name is booked to every table in defaultTables (the server knows
    // which of them has it; the gate asks for all).
    void readAssignments(int i, const QStringList &defaultTables, StatementTables &out,
                         QStringList *targets = nullptr)
    {
        int depth = 0;
        bool atStart = true;
        for (; i < m_t.size(); ++i) {
            if (mark(i, "(")) {
                ++depth;
                continue;
            }
            if (mark(i, ")")) {
                --depth;
                continue;
            }
            if (depth > 0)
                continue;
            const QString w = word(i);
            if (w == QStringView(u"WHERE") || w == QStringView(u"ORDER") ||
                w == QStringView(u"LIMIT"))
                break;
            if (mark(i, ",")) {
                atStart = true;
                continue;
            }
            if (!atStart)
                continue;
            atStart = false;
            int k = i;
            if (mark(k, ".") && nameAt(k + 1))
                ++k;
            if (!nameAt(k))
                continue;
            QStringList tables = defaultTables;
            QString column = m_t[k].text.toLower();
            if (mark(k + 1, ".") && nameAt(k + 2)) {
                QString named = column;
                column = m_t[k + 2].text.toLower();
                // db.table.column
                if (mark(k + 3, ".") && nameAt(k + 4)) {
                    named = column;
                    column = m_t[k + 4].text.toLower();
                }
                tables = {m_alias.value(named, named)};
            }
            for (const QString &table : std::as_const(tables)) {
                if (table.isEmpty())
                    continue;
                out.columns << table + QLatin1Char('.') + column;
                if (targets && !targets->contains(table))
                    *targets << table;
            }
        }
    }

    void readUpdate(int first, StatementTables &out)
    {
        int i = first + 1;
        while (word(i) == QStringView(u"LOW_PRIORITY") || word(i) == QStringView(u"IGNORE"))
            ++i;
        // The listed and joined tables up to SET; a joined subquery's tables are read below.
        QStringList listed;
        int set = tableList(i, listed);
        while (set < m_t.size() &&
               !(word(set) == QStringView(u"SET") && m_t[set].depth == m_t[first].depth))
            ++set;
        // Joined to another table (or a derived one), every table listed is read to match the
        // rows, the ones written included: W alone would let a join read what R keeps back.
        const bool joined = listed.size() > 1 || listsMore(i, set);
        listed.removeDuplicates();
        QStringList targets;
        readAssignments(set + 1, listed, out, &targets);
        out.write << targets;
        for (const QString &t : std::as_const(listed)) {
            if (joined || !targets.contains(t))
                out.read << t;
        }
    }

    // Whether the table list from i to end joins a table to another: a JOIN or a comma at the
    // list's own depth.
    bool listsMore(int i, int end) const
    {
        const int depth = i < m_t.size() ? m_t[i].depth : 0;
        for (int k = i; k < end && k < m_t.size(); ++k) {
            if (m_t[k].depth != depth)
                continue;
            if (mark(k, ",") || word(k) == QStringView(u"JOIN") ||
                word(k) == QStringView(u"STRAIGHT_JOIN"))
                return true;
        }
        return false;
    }

    void readDelete(int first, StatementTables &out)
    {
        int i = first + 1;
        while (word(i) == QStringView(u"LOW_PRIORITY") || word(i) == QStringView(u"QUICK") ||
               word(i) == QStringView(u"IGNORE"))
            ++i;
        if (word(i) == QStringView(u"FROM")) {
            m_skip.insert(i);
            int after = i + 1;
            for (;;) {
                QString table;
                after = tableAt(after, &table, nullptr, true);
                if (!table.isEmpty())
                    out.remove << table;
                if (!mark(after, ","))
                    break;
                ++after;
            }
            // DELETE FROM t, u USING t JOIN u JOIN v: the USING list is read, the targets
            // deleted.
            if (word(after) == QStringView(u"USING"))
                tableList(after + 1, out.read);
            return;
        }
        // DELETE a, b.* FROM a JOIN b ...: the names before FROM are deleted from; the FROM
        // list, targets included, is read below, as the join matches their rows.
        QStringList names;
        for (; i < m_t.size() && word(i) != QStringView(u"FROM"); ++i) {
            if (isName(m_t[i]) && !(mark(i + 1, ".") && !mark(i + 2, "*")))
                names << m_t[i].text.toLower();
        }
        // The FROM list's aliases name the tables.
        StatementTables reads;
        collectReads(reads);
        for (const QString &n : names) {
            const QString table = m_alias.value(n, n);
            if (!out.remove.contains(table))
                out.remove << table;
        }
    }

    // SET: whether a setting changes how later text is read; SET STATEMENT ... FOR runs the
    // statement after FOR, which touches what it touches.
    void readSet(int first, StatementTables &out)
    {
        int i = first + 1;
        int end = int(m_t.size());
        if (word(i) == QStringView(u"STATEMENT")) {
            ++i;
            for (int k = i; k < m_t.size(); ++k) {
                if (word(k) == QStringView(u"FOR") && m_t[k].depth == m_t[first].depth) {
                    end = k;
                    break;
                }
            }
            if (end < m_t.size()) {
                const StatementTables run = Reader(m_t.mid(end + 1)).read();
                out.read << run.read;
                out.write << run.write;
                out.insert << run.insert;
                out.remove << run.remove;
                out.columns << run.columns;
                out.schemaChange = run.schemaChange;
                out.schemaVerb = run.schemaVerb;
                out.schemaTables = run.schemaTables;
                out.changesReading = run.changesReading;
                m_end = end;
            }
        }
        while (i < end) {
            int stop = i;
            while (stop < end && !mark(stop, ",")) {
                if (mark(stop, "("))
                    stop = skipBracket(stop);
                else
                    ++stop;
            }
            if (settingChangesReading(i, qMin(stop, end)))
                out.changesReading = true;
            i = stop + 1;
        }
    }

    // One setting of a SET, tokens [i, stop).
    bool settingChangesReading(int i, int stop) const
    {
        auto charsetAt = [&](int k) {
            return k < stop && m_t[k].kind != Token::Mark && m_t[k].kind != Token::Number &&
                    readsAsBeforeCharset(m_t[k].text);
        };
        if (word(i) == QStringView(u"NAMES") || word(i) == QStringView(u"CHARSET"))
            return !charsetAt(i + 1);
        if (word(i) == QStringView(u"CHARACTER") && word(i + 1) == QStringView(u"SET"))
            return !charsetAt(i + 2);
        int eq = i;
        while (eq < stop && !mark(eq, "="))
            ++eq;
        if (eq >= stop)
            return false;
        // A variable of the user's own (@name) changes nothing of the server's.
        if (mark(i, "@") && !mark(i + 1, "@"))
            return false;
        QString name;
        for (int k = eq - 1; k >= i; --k) {
            if (nameAt(k)) {
                name = m_t[k].text.toLower();
                break;
            }
        }
        if (name == QLatin1String("sql_mode")) {
            if (stop != eq + 2 || m_t[eq + 1].kind != Token::Text)
                return true;
            const QStringList modes = m_t[eq + 1].text.split(QLatin1Char(','));
            return !std::all_of(modes.cbegin(), modes.cend(), readsAsBefore);
        }
        if (name == QLatin1String("character_set_client") ||
            name == QLatin1String("character_set_connection") ||
            name == QLatin1String("collation_connection"))
            return stop != eq + 2 || !charsetAt(eq + 1) ||
                    name == QLatin1String("collation_connection");
        return false;
    }

    // CREATE, DROP, ALTER, RENAME, GRANT and the like: the change's first words, every table it
    // names and what it reads.
    void readSchemaChange(int first, StatementTables &out)
    {
        out.schemaChange = true;
        QString verb = word(first);
        if (verb == QStringView(u"CREATE") || verb == QStringView(u"DROP") ||
            verb == QStringView(u"ALTER") || verb == QStringView(u"RENAME")) {
            static const QSet<QString> objects = {
                    QStringLiteral("TABLE"),     QStringLiteral("TABLES"),
                    QStringLiteral("INDEX"),     QStringLiteral("TRIGGER"),
                    QStringLiteral("VIEW"),      QStringLiteral("USER"),
                    QStringLiteral("DATABASE"),  QStringLiteral("SCHEMA"),
                    QStringLiteral("PROCEDURE"), QStringLiteral("FUNCTION"),
                    QStringLiteral("EVENT"),     QStringLiteral("ROLE"),
                    QStringLiteral("SEQUENCE"),  QStringLiteral("SERVER")};
            for (int k = first + 1; k < m_t.size() && !mark(k, "("); ++k) {
                if (objects.contains(word(k))) {
                    verb += QLatin1Char(' ') + word(k);
                    break;
                }
            }
        }
        out.schemaVerb = verb;
        const bool renames = verb.startsWith(QLatin1String("RENAME"));
        for (int k = first + 1; k < m_t.size(); ++k) {
            const QString w = word(k);
            const bool names = w == QStringView(u"TABLE") || w == QStringView(u"TABLES") ||
                    w == QStringView(u"LIKE") || w == QStringView(u"INTO") ||
                    w == QStringView(u"FROM") || w == QStringView(u"JOIN") ||
                    (w == QStringView(u"TO") && renames) ||
                    // ON a table, not ON UPDATE/DELETE of a column or a key
                    (w == QStringView(u"ON") && word(k + 1) != QStringView(u"UPDATE") &&
                     word(k + 1) != QStringView(u"DELETE")) ||
                    (w == QStringView(u"UPDATE") && word(k - 1) != QStringView(u"ON"));
            if (!names)
                continue;
            int j = k + 1;
            for (;;) {
                while (word(j) == QStringView(u"IF") || word(j) == QStringView(u"NOT") ||
                       word(j) == QStringView(u"EXISTS"))
                    ++j;
                QString table;
                const int after = tableAt(j, &table, nullptr, true);
                if (after == j)
                    break;
                if (!table.isEmpty())
                    out.schemaTables << table;
                if (!mark(after, ","))
                    break;
                j = after + 1;
            }
        }
        out.schemaTables.removeDuplicates();
    }

    StatementTables finish(StatementTables &out)
    {
        for (QStringList *list : {&out.read, &out.write, &out.insert, &out.remove})
            list->removeDuplicates();
        out.columns.removeDuplicates();
        return out;
    }

    struct Common
    {
        QString name;
        int from;
        int to;
    };

    const QList<Token> m_t;
    // The tokens read as one statement (SET STATEMENT ... FOR reads its statement apart).
    int m_end;
    QList<Common> m_common;
    QHash<QString, QString> m_alias;
    QSet<int> m_skip;
    // The JOINs a list of tables has read.
    QSet<int> m_joined;
};

StatementGate::Check &installedCheck()
{
    static StatementGate::Check check;
    return check;
}

bool g_refusalTold = false;

} // namespace gatetext
} // namespace

namespace StatementGate {

using namespace gatetext;

StatementTables tablesOf(const QString &sql)
{
    // Statements after a ";" count too: a connection that runs several at once runs them all.
    const QList<Token> tokens = tokenize(sql);
    auto endsStatement = [](const Token &t) {
        return t.kind == Token::Mark && t.ch == QLatin1Char(';');
    };
    if (std::none_of(tokens.cbegin(), tokens.cend(), endsStatement))
        return Reader(tokens).read();
    StatementTables all;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= tokens.size(); ++i) {
        if (i < tokens.size() && !endsStatement(tokens[i]))
            continue;
        const StatementTables t = Reader(tokens.mid(from, i - from)).read();
        from = i + 1;
        all.read << t.read;
        all.write << t.write;
        all.insert << t.insert;
        all.remove << t.remove;
        all.columns << t.columns;
        all.schemaChange = all.schemaChange || t.schemaChange;
        all.schemaTables << t.schemaTables;
        all.changesReading = all.changesReading || t.changesReading;
        // Two different changes in one text match no single allowance.
        if (all.schemaVerb.isEmpty())
            all.schemaVerb = t.schemaVerb;
        else if (!t.schemaVerb.isEmpty() && t.schemaVerb != all.schemaVerb)
            all.schemaVerb = QStringLiteral(";");
    }
    for (QStringList *list :
         {&all.read, &all.write, &all.insert, &all.remove, &all.columns, &all.schemaTables})
        list->removeDuplicates();
    return all;
}

Check install(Check check)
{
    Check old = std::move(installedCheck());
    installedCheck() = std::move(check);
    return old;
}

bool allow(const QSqlDatabase &db, const QString &sql, const Exemption *exemption)
{
    const Check &check = installedCheck();
    return !check || check(db, sql, exemption, true);
}

bool permits(const QSqlDatabase &db, const QString &sql, const Exemption *exemption)
{
    const Check &check = installedCheck();
    return !check || check(db, sql, exemption, false);
}

bool refusalTold()
{
    return g_refusalTold;
}

void noteRefusalTold()
{
    if (g_refusalTold)
        return;
    g_refusalTold = true;
    ClearWhenActionEnds(&g_refusalTold);
}

void forgetRefusalTold()
{
    g_refusalTold = false;
}

QString refusedText()
{
    return QStringLiteral("Ikke sendt: brukeren mangler tilgang");
}

} // namespace StatementGate
