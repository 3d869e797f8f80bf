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

// The rows of VALUES (...), (...) read past quickly: a statement of many rows carries
// thousands of values and no table among them. Stops at the first word after the rows
// (ON DUPLICATE KEY UPDATE) or at a bracketed SELECT inside a row, which is read as usual (its
// open brackets kept as expressions' brackets).
int skipValueRows(const QString &sql, int i, QList<bool> &brackets)
{
    const QChar *d = sql.constData();
    const int n = int(sql.size());
    int open = 0;
    while (i < n) {
        const QChar c = d[i];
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
            if (QStringView(d + j, qMin(6, n - j))
                        .compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0) {
                for (int b = 0; b < open; ++b)
                    brackets.append(false);
                return i;
            }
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
            tokens.append({Token::Text, QString(), inQuery()});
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
                        word.compare(QLatin1String("WITH"), Qt::CaseInsensitive) == 0;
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
                i = skipValueRows(sql, i, brackets);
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

class Reader
{
public:
    explicit Reader(QList<Token> tokens) : m_t(std::move(tokens)) { }

    StatementTables read()
    {
        StatementTables out;
        if (m_t.isEmpty())
            return out;
        int first = 0;
        while (first < m_t.size() && m_t[first].kind == Token::Mark &&
               m_t[first].ch == QLatin1Char('('))
            ++first;
        const QString verb = word(first);
        collectCommonNames();
        if (verb == QStringView(u"SELECT") || verb == QStringView(u"WITH") ||
            verb == QStringView(u"VALUES") || verb == QStringView(u"SET") ||
            verb == QStringView(u"DO")) {
            // nothing but the reads below (SET and DO read what their subqueries do)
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
            if (tableAt(i, &table) > i && !table.isEmpty())
                out.remove << table;
            return finish(out);
        } else if (verb == QStringView(u"SHOW") || verb == QStringView(u"DESCRIBE") ||
                   verb == QStringView(u"DESC") || verb == QStringView(u"EXPLAIN") ||
                   verb == QStringView(u"START") || verb == QStringView(u"BEGIN") ||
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
            tableAt(i, &table);
            if (!table.isEmpty())
                out.insert << table;
        } else if (verb == QStringView(u"DROP") && word(first + 1) == QStringView(u"TEMPORARY")) {
            return out;
        } else {
            out.schemaChange = true;
            return out;
        }
        collectReads(out);
        return finish(out);
    }

private:
    QString word(int i) const
    {
        return i >= 0 && i < m_t.size() && m_t[i].kind == Token::Word ? m_t[i].text : QString();
    }
    bool mark(int i, const char *m) const
    {
        return i >= 0 && i < m_t.size() && m_t[i].kind == Token::Mark &&
                m_t[i].ch == QLatin1Char(m[0]);
    }

    // The names WITH gives its parts: no tables.
    void collectCommonNames()
    {
        for (int i = 0; i + 1 < m_t.size(); ++i) {
            if (word(i) != QStringView(u"WITH"))
                continue;
            int j = i + 1;
            if (word(j) == QStringView(u"RECURSIVE"))
                ++j;
            while (j < m_t.size() && isName(m_t[j])) {
                m_common << m_t[j].text.toLower();
                ++j;
                if (mark(j, "("))
                    j = skipBracket(j);
                if (word(j) != QStringView(u"AS") || !mark(j + 1, "("))
                    break;
                j = skipBracket(j + 1);
                if (!mark(j, ","))
                    break;
                ++j;
            }
        }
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

    // A table name at i ("db.table" too): its lower-case name in *table (empty for one of
    // another database than the connection's own, or a WITH part), and the index after it
    // with its alias and index hints; i itself when no name stands there.
    int tableAt(int i, QString *table, QString *alias = nullptr)
    {
        table->clear();
        if (i >= m_t.size() || !isName(m_t[i]))
            return i;
        if (m_t[i].kind == Token::Word &&
            (isClauseWord(m_t[i].text) || m_t[i].text == QStringView(u"DUAL")))
            return i;
        QString name = m_t[i].text;
        QString schema;
        int j = i + 1;
        if (mark(j, ".") && j + 1 < m_t.size() && isName(m_t[j + 1])) {
            schema = name.toLower();
            name = m_t[j + 1].text;
            j += 2;
        }
        name = name.toLower();
        static const QStringList others = {
                QStringLiteral("information_schema"), QStringLiteral("mysql"),
                QStringLiteral("performance_schema"), QStringLiteral("sys")};
        if (!others.contains(schema) && !m_common.contains(name))
            *table = name;
        QString as;
        if (word(j) == QStringView(u"AS"))
            ++j;
        if (j < m_t.size() && isName(m_t[j]) &&
            !(m_t[j].kind == Token::Word && isClauseWord(m_t[j].text))) {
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
        if (!table->isEmpty()) {
            m_alias.insert(name, *table);
            if (!as.isEmpty())
                m_alias.insert(as, *table);
        }
        if (alias)
            *alias = as;
        return j;
    }

    // Every table a FROM or JOIN of a query names (not an expression's FROM).
    void collectReads(StatementTables &out)
    {
        for (int i = 0; i < m_t.size(); ++i) {
            if (!m_t[i].inQuery || m_t[i].kind != Token::Word || m_skip.contains(i))
                continue;
            const QString &w = m_t[i].text;
            if (w == QStringView(u"FROM")) {
                int j = i + 1;
                for (;;) {
                    while (mark(j, "("))
                        ++j;
                    QString table;
                    const int after = tableAt(j, &table);
                    if (after == j)
                        break;
                    if (!table.isEmpty())
                        out.read << table;
                    if (!mark(after, ","))
                        break;
                    j = after + 1;
                }
            } else if (w == QStringView(u"JOIN") || w == QStringView(u"STRAIGHT_JOIN")) {
                int j = i + 1;
                while (mark(j, "("))
                    ++j;
                QString table;
                tableAt(j, &table);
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
        i = tableAt(i, &table);
        if (table.isEmpty())
            return;
        out.insert << table;
        if (replace)
            out.remove << table;
        for (int j = i; j + 3 < m_t.size(); ++j) {
            if (!m_t[j].inQuery || word(j) != QStringView(u"ON") ||
                word(j + 1) != QStringView(u"DUPLICATE"))
                continue;
            out.write << table;
            readAssignments(j + 4, table, out);
            break;
        }
    }

    // "[alias.]column = ..., ..." from i on, outside brackets, until a clause word.
    void readAssignments(int i, const QString &defaultTable, StatementTables &out,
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
            if (!atStart || !isName(m_t[i]))
                continue;
            atStart = false;
            QString table = defaultTable;
            QString column = m_t[i].text.toLower();
            if (mark(i + 1, ".") && i + 2 < m_t.size() && isName(m_t[i + 2])) {
                table = m_alias.value(column, column);
                column = m_t[i + 2].text.toLower();
            }
            if (table.isEmpty())
                continue;
            out.columns << table + QLatin1Char('.') + column;
            if (targets && !targets->contains(table))
                *targets << table;
        }
    }

    void readUpdate(int first, StatementTables &out)
    {
        int i = first + 1;
        while (word(i) == QStringView(u"LOW_PRIORITY") || word(i) == QStringView(u"IGNORE"))
            ++i;
        QString firstTable;
        i = tableAt(i, &firstTable);
        QStringList listed;
        if (!firstTable.isEmpty())
            listed << firstTable;
        // The joined and listed tables up to SET; a joined subquery's tables are read below.
        int set = i;
        while (set < m_t.size() &&
               !(word(set) == QStringView(u"SET") && m_t[set].inQuery && m_t[set].depth == 0))
            ++set;
        for (int j = i; j < set; ++j) {
            if (m_t[j].depth > 0)
                continue;
            if (mark(j, ",") || word(j) == QStringView(u"JOIN") ||
                word(j) == QStringView(u"STRAIGHT_JOIN")) {
                QString table;
                tableAt(j + 1, &table);
                if (!table.isEmpty() && !listed.contains(table))
                    listed << table;
            }
            m_skip.insert(j);
        }
        QStringList targets;
        readAssignments(set + 1, firstTable, out, &targets);
        out.write << targets;
        for (const QString &t : listed) {
            if (!targets.contains(t))
                out.read << t;
        }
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
                after = tableAt(after, &table);
                if (!table.isEmpty())
                    out.remove << table;
                if (!mark(after, ","))
                    break;
                ++after;
            }
            m_deleted = out.remove;
            if (word(after) == QStringView(u"USING")) {
                // DELETE FROM t, u USING t JOIN u JOIN v: the USING list is read, the targets
                // deleted.
                for (int j = after + 1; j < m_t.size(); ++j) {
                    if (word(j) == QStringView(u"WHERE"))
                        break;
                    if (j == after + 1 || mark(j - 1, ",") || word(j - 1) == QStringView(u"JOIN")) {
                        QString t;
                        tableAt(j, &t);
                        if (!t.isEmpty())
                            out.read << t;
                    }
                }
            }
            return;
        }
        // DELETE a, b.* FROM a JOIN b ...: the names before FROM are deleted from.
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
        m_deleted = out.remove;
    }

    StatementTables finish(StatementTables &out)
    {
        for (QStringList *list : {&out.read, &out.write, &out.insert, &out.remove})
            list->removeDuplicates();
        // A multi-table DELETE lists its targets in FROM as well: they are deleted, not only
        // read.
        for (const QString &t : std::as_const(m_deleted))
            out.read.removeAll(t);
        out.columns.removeDuplicates();
        return out;
    }

    QList<Token> m_t;
    QStringList m_common;
    QHash<QString, QString> m_alias;
    QSet<int> m_skip;
    QStringList m_deleted;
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
    }
    for (QStringList *list : {&all.read, &all.write, &all.insert, &all.remove, &all.columns})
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
