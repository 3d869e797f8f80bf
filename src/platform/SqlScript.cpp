/*
 * Splitter walks the script once with the index m_i and gathers the current statement in m_cur. A
 * match of the current delimiter closes the statement through finish. Quoted runs and executable
 * comments are copied whole, while other comments are skipped. advance counts every newline
 * passed, so each statement records the line where its first non-blank character stands. split
 * runs a Splitter, statements keeps only the texts, and decode wraps TextEncoding::readText.
 */
#include "platform/SqlScript.h"

#include "platform/TextEncoding.h"

namespace SqlScript {

namespace {

class Splitter
{
public:
    explicit Splitter(const QString &script) : m_s(script), m_n(script.size()) { }

    QList<Statement> run()
    {
        while (m_i < m_n) {
            // DELIMITER is only looked for while the current statement has no text yet, that is,
            // at a statement's start.
            if (!m_hasText && takeDelimiterCommand())
                continue;
            // Testing the first character before comparing the whole view keeps the common case
            // cheap. With the delimiter "$$", "SELECT 1$$" closes at the "$$".
            if (m_s.at(m_i) == m_delimiter.front() &&
                QStringView(m_s).mid(m_i, m_delimiter.size()) == m_delimiter) {
                finish();
                advance(m_i + m_delimiter.size());
                continue;
            }
            const QChar c = m_s.at(m_i);
            if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
                append(quotedEnd(m_i));
            } else if (c == QLatin1Char('#') || startsDashComment()) {
                advance(lineEnd(m_i));
            } else if (c == QLatin1Char('/') && at(m_i + 1) == QLatin1Char('*')) {
                if (isExecutableComment()) {
                    append(codeCommentEnd());
                } else {
                    const qsizetype end = m_s.indexOf(QLatin1String("*/"), m_i + 2);
                    // A block comment that is never closed swallows the rest of the script.
                    advance(end < 0 ? m_n : end + 2);
                    // Keeps "SELECT/**/1" from becoming one word.
                    if (m_hasText && !m_cur.back().isSpace())
                        m_cur += QLatin1Char(' ');
                }
            } else {
                // Plain text up to the next character that may start something else goes
                // in one piece; dumps are large.
                qsizetype j = m_i + 1;
                // Before a statement starts, a blank is taken one character at a time, so that
                // append can drop it.
                if (m_hasText || !c.isSpace()) {
                    while (j < m_n && !mayStartSomething(m_s.at(j)))
                        ++j;
                }
                append(j);
            }
        }
        finish();
        return m_result;
    }

private:
    QChar at(qsizetype i) const { return i < m_n ? m_s.at(i) : QChar(); }

    bool mayStartSomething(QChar c) const
    {
        switch (c.unicode()) {
        case '\'':
        case '"':
        case '`':
        case '#':
        case '-':
        case '/':
            return true;
        default:
            // A run of plain text stops at the delimiter's first character, so that run can test
            // the full match there.
            return c == m_delimiter.front();
        }
    }

    // The server takes "--" as a comment only when a blank or control character follows,
    // so "1--1" stays arithmetic.
    bool startsDashComment() const
    {
        if (m_s.at(m_i) != QLatin1Char('-') || at(m_i + 1) != QLatin1Char('-'))
            return false;
        // "--" followed by a newline, or at the very end of the script, is a comment. In "--x" the
        // first '-' falls to plain text and is taken alone.
        return m_i + 2 >= m_n || m_s.at(m_i + 2).unicode() <= ' ';
    }

    bool isExecutableComment() const
    {
        const QChar c = at(m_i + 2);
        return c == QLatin1Char('!') || c == QLatin1Char('+') ||
                (c == QLatin1Char('M') && at(m_i + 3) == QLatin1Char('!'));
    }

    qsizetype lineEnd(qsizetype from) const
    {
        const qsizetype nl = m_s.indexOf(QLatin1Char('\n'), from);
        return nl < 0 ? m_n : nl;
    }

    // Index just past the quoted text that starts at `from`; the end of the script when the
    // quote is never closed (the server then reports the statement).
    qsizetype quotedEnd(qsizetype from) const
    {
        const QChar quote = m_s.at(from);
        // Inside backtick identifiers a backslash is an ordinary character, and only a doubled
        // backtick escapes.
        const bool backslashEscapes = quote != QLatin1Char('`');
        qsizetype j = from + 1;
        while (j < m_n) {
            const QChar c = m_s.at(j);
            if (backslashEscapes && c == QLatin1Char('\\')) {
                // The escaped character is skipped unseen, so 'it\'s' ends at the final quote.
                j += 2;
            } else if (c == quote) {
                // A doubled quote stays inside, so 'O''Brien' is one literal.
                if (at(j + 1) == quote)
                    j += 2;
                else
                    return j + 1;
            } else {
                ++j;
            }
        }
        return m_n;
    }

    // An executable comment is code to the server: quotes inside it are honoured, and it
    // ends at the first "*/" outside them.
    qsizetype codeCommentEnd() const
    {
        qsizetype j = m_i + 2;
        while (j < m_n) {
            const QChar c = m_s.at(j);
            if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`'))
                j = quotedEnd(j);
            else if (c == QLatin1Char('*') && at(j + 1) == QLatin1Char('/'))
                return j + 2;
            else
                ++j;
        }
        return m_n;
    }

    bool takeDelimiterCommand()
    {
        static const QLatin1String keyword("DELIMITER");
        if (QStringView(m_s).mid(m_i, keyword.size()).compare(keyword, Qt::CaseInsensitive) != 0)
            return false;
        const QChar after = at(m_i + keyword.size());
        // A space or tab must follow the keyword, so "DELIMITERS" or a bare "DELIMITER" line is
        // ordinary text.
        if (after != QLatin1Char(' ') && after != QLatin1Char('\t'))
            return false;
        const qsizetype end = lineEnd(m_i);
        const QString rest = m_s.mid(m_i + keyword.size(), end - m_i - keyword.size()).trimmed();
        // Only the first word counts: "DELIMITER $$ extra" gives "$$".
        const QString delimiter = rest.section(QLatin1Char(' '), 0, 0).trimmed();
        if (delimiter.isEmpty())
            return false;
        m_delimiter = delimiter;
        // The scan stops at the newline, not past it. The newline then reaches append as a blank
        // and is dropped.
        advance(end);
        return true;
    }

    void append(qsizetype to)
    {
        if (!m_hasText) {
            // Blanks between statements belong to none of them.
            if (m_s.at(m_i).isSpace()) {
                advance(to);
                return;
            }
            m_hasText = true;
            m_startLine = m_line;
        }
        m_cur += QStringView(m_s).mid(m_i, to - m_i);
        advance(to);
    }

    void advance(qsizetype to)
    {
        for (qsizetype k = m_i; k < to && k < m_n; ++k) {
            if (m_s.at(k) == QLatin1Char('\n'))
                ++m_line;
        }
        m_i = to;
    }

    void finish()
    {
        const QString text = m_cur.trimmed();
        // An empty statement, as between ";;", adds nothing.
        if (!text.isEmpty())
            m_result.append(Statement {text, m_startLine});
        m_cur.clear();
        m_hasText = false;
    }

    const QString &m_s;
    const qsizetype m_n;
    qsizetype m_i = 0;
    int m_line = 1;
    int m_startLine = 1;
    QString m_delimiter = QStringLiteral(";");
    QString m_cur;
    bool m_hasText = false;
    QList<Statement> m_result;
};

} // namespace

QList<Statement> split(const QString &script)
{
    return Splitter(script).run();
}

bool decode(const QByteArray &bytes, QString *text, int *badLine)
{
    // Windows-1252 is the codec for an old 8-bit file. Both outputs are written even when the text
    // is refused.
    const TextEncoding::Decoded d = TextEncoding::readText(bytes, TextEncoding::Codec::Windows1252);
    *badLine = d.badLine;
    *text = d.text;
    return !d.refused();
}

QStringList statements(const QString &script)
{
    QStringList out;
    const QList<Statement> all = split(script);
    out.reserve(all.size());
    for (const Statement &st : all)
        out.append(st.text);
    return out;
}

} // namespace SqlScript
