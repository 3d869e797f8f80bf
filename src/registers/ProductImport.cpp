/*
 * Reads fixed-column price lists and discount lists into the product table in use. Each file is
 * read whole, and every non-blank line is checked before anything is written, so a bad line
 * refuses the file with its number. Price lines are turned into statements by mode (0 updates, 1
 * updates or adds, 2 adds) and go through PriceBatcher. PriceBatcher packs them into multi-row
 * INSERTs, stages mode 0 rows in a temporary table that is joined to the products at the end, and
 * falls back to single lines to name one that fails. Discount lines run as one UPDATE each. Both
 * imports write through DataUnitWrites::runWrite and zero their counts on failure.
 */
#include "registers/ProductImport.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DataUnitWrites.h"
#include "core/DeleteRight.h"
#include "core/ImportFile.h"
#include "core/ProductPrices.h"
#include "core/ProgramLog.h"
#include "core/ValueRanges.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"
#include "platform/TextEncoding.h"

#include <QFile>
#include <QFileInfo>
#include <QSqlError>

#include <algorithm>
#include <limits>

namespace {

// Rows per statement of a batch.
const int BatchRows = 1000;
const QString Comma = QStringLiteral(",");

// Columns count from the line's first character, blanks included; each value is then trimmed.
QString cut(const QString &line, const ImportField &f)
{
    // A position or length below 1 marks an unused field, which gives an empty text. Example: pos
    // 5, len 3 on "ABCDEFGHI" is mid(4, 3), "EFG".
    if (f.pos < 1 || f.len < 1)
        return QString();
    return TrimBlanks(line.mid(f.pos - 1, f.len));
}

bool isZero(const QString &number)
{
    double v = 0;
    // A text that does not parse is not zero, so only a price that really reads as 0 is skipped by
    // onlyPrice.
    return TryParseNumber(number, &v) && v == 0;
}

// A number field of a fixed-column line: a text that ran over from the field before it (letters
// where the number stands) is no number, and neither is what does not fit its column.
QString numberProblem(const QString &raw, const QString &cleaned, const QString &what)
{
    // The raw text is tested for letters before the cleaned text is parsed, so a letter anywhere
    // refuses the value whatever the cleaning keeps.
    bool ok = std::none_of(raw.begin(), raw.end(), [](QChar c) { return c.isLetter(); });
    const double v = ok ? cleaned.toDouble(&ok) : 0;
    if (!ok)
        return QStringLiteral("%1 «%2» er ikke et tall").arg(what, raw.trimmed().left(40));
    // A parsed value can still be refused for its size; an empty return means the field is usable.
    if (!ValueRanges::fitsAmount(v))
        return ValueRanges::outOfRangeText(what, cleaned);
    return QString();
}

// The last line of a file that stops in it, shorter than the end of the field it needs and
// than every whole line: it was cut short with the file, and what it holds of that field is
// not the value.
bool cutShort(const ImportFile &file, qsizetype index, int fieldEnd)
{
    // Only a line the file reports as ending unfinished can be cut short.
    if (!file.endsUnfinished(index))
        return false;
    // The shortest length of the other non-blank lines, trailing blanks dropped; with a single
    // line it stays at the maximum, so only the field end decides.
    qsizetype shortest = std::numeric_limits<qsizetype>::max();
    for (qsizetype i = 0; i + 1 < file.lines.size(); ++i) {
        if (!TrimBlanks(file.lines[i]).isEmpty())
            shortest = std::min(shortest, TrimTrailingBlanks(file.lines[i]).size());
    }
    const qsizetype length = TrimTrailingBlanks(file.lines[index]).size();
    // Example: a price at pos 20, len 8 ends at 27; a last line of 24 characters, where the other
    // lines have 40 or more, is cut short.
    return length < fieldEnd && length < shortest;
}

int fieldEnd(const ImportField &f)
{
    // An unused field gives end 0, and no length is below 0, so such a field never makes a line
    // cut short.
    return f.pos > 0 ? f.pos + f.len - 1 : 0;
}

// Every line of the file checked before anything is written: the first that cannot be read
// refuses the file (shown).
Result refuseFirstBadLine(const ImportFile &file, const std::function<QString(qsizetype)> &problem)
{
    // Blank lines are skipped here, as in the writes. The refusal carries the 1-based line number
    // (i + 1), matching lineNumber in the price loop.
    for (qsizetype i = 0; i < file.lines.size(); ++i) {
        if (TrimBlanks(file.lines[i]).isEmpty())
            continue;
        const QString p = problem(i);
        if (p.isEmpty())
            continue;
        const Result r = Result::refusal(ImportRefusal(int(i + 1), p));
        Prompt::refuse(r.message());
        return r;
    }
    return Result::success();
}

// A line whose statement the server refused fails the whole file (the transaction undoes
// what went before).
Result storeFailed(int lineNumber)
{
    // The message sends the user to the log, where runAlone wrote the statement that failed.
    return Result::failure(
            ImportRefusal(lineNumber, QStringLiteral("linjen kunne ikke lagres (se loggen)")));
}

struct Columns
{
    QStringList names; // of the statement, in order
    QStringList onDuplicate; // "col=VALUES(col)" of a batch's ON DUPLICATE KEY UPDATE
};

// The values of a line in the order of the Part's column list K.
QString valueRow(const PriceListLine &l, const PriceListOptions &o)
{
    // Price and discount go in unquoted, as cleaned number texts already passed by numberProblem;
    // text fields are quoted. Vendor and discount are added only when they are in use, matching
    // the column lists of head() and PriceListStatement.
    QString v = QLatin1Char('(') + SqlText::quote(l.code) + Comma + SqlText::quote(l.text) + Comma +
            l.price + Comma + SqlText::quote(l.unit) + Comma + SqlText::quote(l.group);
    if (o.useVendor)
        v += Comma + QString::number(o.vendorId);
    if (l.hasDiscount)
        v += Comma + l.discount;
    return v + QLatin1Char(')');
}

// A batch that changes the products as its lines' statements would one after the other. The
// updates of mode 0 gather in a temporary table first (a later line of a code replacing an
// earlier one) and go into the products in one statement at the end.
class PriceBatcher
{
public:
    // The table name is quoted as an identifier once here. The options and counts are held by
    // reference and must outlive the batcher.
    PriceBatcher(TDatabaseModule &m, const PriceListOptions &o, const QString &table,
                 ImportCounts &counts)
        : m_m(m), m_o(o), m_table(SqlText::quoteIdentifier(table)), m_counts(counts)
    { }

    // Calls run begin(), then add() for each line, then end(). dropTemporary() follows whether or
    // not they succeeded.
    Result begin();
    Result add(const PriceListLine &line, const QString &statement);
    Result end();
    void dropTemporary();

private:
    Result flush();
    QString head(bool hasDiscount) const;
    QString stagedRow(const PriceListLine &l) const;
    bool runAlone(const PriceListLine &l, const QString &statement);

    TDatabaseModule &m_m;
    const PriceListOptions &m_o;
    QString m_table;
    ImportCounts &m_counts;
    // Parallel lists: m_statements[i] is the statement of m_lines[i], used when a line is rerun
    // alone.
    QList<PriceListLine> m_lines;
    QStringList m_statements;
    // True only while the staged table exists, so dropTemporary() is a no-op otherwise.
    bool m_temporary = false;
};

// A temporary table is seen only by this connection, so a fixed name is enough.
const QString Staged = QStringLiteral("`bv_pricelist_import`");

Result PriceBatcher::begin()
{
    // Only mode 0 stages its rows; modes 1 and 2 write the products directly.
    if (m_o.mode != 0)
        return Result::success();
    SqlQuery q(m_m.MyConnection);
    // A leftover staged table is dropped first, so CREATE does not fail on an existing one; the
    // result of this drop is ignored.
    q.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + Staged);
    // The staged columns take their types (and the code its collation) from the products.
    if (!q.exec(QStringLiteral("CREATE TEMPORARY TABLE ") + Staged +
                QStringLiteral(" (PRIMARY KEY (`productcode`)) SELECT `productcode`, "
                               "`producttext`, `cost`, `productgroup`, `vendor`, `discount` "
                               "FROM ") +
                m_table + QStringLiteral(" LIMIT 0")))
        return Result::failure(QStringLiteral("Prislisten kan ikke leses inn."),
                               q.lastError().text());
    // Set only after CREATE succeeded. With PRIMARY KEY on productcode, a second row of one code
    // hits ON DUPLICATE KEY UPDATE, so the later line wins.
    m_temporary = true;
    return Result::success();
}

void PriceBatcher::dropTemporary()
{
    if (!m_temporary)
        return;
    SqlQuery q(m_m.MyConnection);
    q.exec(QStringLiteral("DROP TEMPORARY TABLE IF EXISTS ") + Staged);
    m_temporary = false;
}

QString PriceBatcher::head(bool hasDiscount) const
{
    // The mode 0 columns here must stay in the order stagedRow writes them: code, cost, text,
    // vendor, discount, group.
    if (m_o.mode == 0) {
        QString cols = QStringLiteral("`productcode`,`cost`");
        if (m_o.updateText)
            cols += QStringLiteral(",`producttext`");
        if (m_o.useVendor)
            cols += QStringLiteral(",`vendor`");
        if (hasDiscount)
            cols += QStringLiteral(",`discount`");
        if (m_o.updateGroup)
            cols += QStringLiteral(",`productgroup`");
        return QStringLiteral("INSERT INTO ") + Staged + QStringLiteral(" (") + cols +
                QStringLiteral(") VALUES ");
    }
    // The other modes use valueRow's order: code, text, cost, unit, group, then vendor and
    // discount.
    QString cols = QStringLiteral("productcode,producttext,cost,piece,productgroup");
    if (m_o.useVendor)
        cols += QStringLiteral(",vendor");
    if (hasDiscount)
        cols += QStringLiteral(",discount");
    return QStringLiteral("INSERT INTO ") + m_table + QStringLiteral(" (") + cols +
            QStringLiteral(") VALUES ");
}

QString PriceBatcher::stagedRow(const PriceListLine &l) const
{
    // Outside mode 0 a staged row is just the line's ordinary value row.
    if (m_o.mode != 0)
        return valueRow(l, m_o);
    QString v = QLatin1Char('(') + SqlText::quote(l.code) + Comma + l.price;
    if (m_o.updateText)
        v += Comma + SqlText::quote(l.text);
    if (m_o.useVendor)
        v += Comma + QString::number(m_o.vendorId);
    if (l.hasDiscount)
        v += Comma + l.discount;
    if (m_o.updateGroup)
        v += Comma + SqlText::quote(l.group);
    return v + QLatin1Char(')');
}

Result PriceBatcher::add(const PriceListLine &line, const QString &statement)
{
    m_lines << line;
    m_statements << statement;
    // At most BatchRows lines wait at any time; a flush result that is not success is passed back
    // and stops the loop.
    if (m_lines.size() >= BatchRows)
        return flush();
    return Result::success();
}

// A line's own statement (mode 0: its row staged), logged when it fails.
bool PriceBatcher::runAlone(const PriceListLine &l, const QString &statement)
{
    SqlQuery q(m_m.MyConnection);
    QString sql = statement;
    // In mode 0 the line's UPDATE is not run. Its row goes into the staged table alone, updating
    // only the columns that appear in the column list. Example: with updateText off, `producttext`
    // is missing from the head, so it is not set.
    if (m_o.mode == 0) {
        sql = head(l.hasDiscount) + stagedRow(l) + QStringLiteral(" ON DUPLICATE KEY UPDATE ");
        QStringList set;
        for (const char *c : {"cost", "producttext", "vendor", "discount", "productgroup"}) {
            const QString col = QLatin1Char('`') + QLatin1String(c) + QLatin1Char('`');
            if (sql.contains(col + QLatin1Char(',')) || sql.contains(col + QLatin1Char(')')))
                set << col + QStringLiteral("=VALUES(") + col + QLatin1Char(')');
        }
        sql += set.join(Comma);
    }
    if (q.exec(sql))
        return true;
    // The line's own statement is logged, which in mode 0 is the UPDATE form, not the staged
    // insert that ran.
    LogLine(QStringLiteral("SQL ERROR: ") + statement);
    return false;
}

Result PriceBatcher::flush()
{
    // Nothing is buffered: end() can call flush() with an empty batch.
    if (m_lines.isEmpty())
        return Result::success();
    // One statement per run of lines with the same columns (the discount may come and go).
    qsizetype from = 0;
    while (from < m_lines.size()) {
        qsizetype to = from;
        // The run grows while hasDiscount matches its first line. Example: discount, discount,
        // none gives two statements of two and one rows.
        while (to < m_lines.size() && m_lines[to].hasDiscount == m_lines[from].hasDiscount)
            ++to;
        QString sql = head(m_lines[from].hasDiscount);
        for (qsizetype i = from; i < to; ++i) {
            if (i > from)
                sql += Comma;
            sql += stagedRow(m_lines[i]);
        }
        QStringList set;
        // Mode 0 overwrites the staged columns that are in use.
        if (m_o.mode == 0) {
            set << QStringLiteral("`cost`=VALUES(`cost`)");
            if (m_o.updateText)
                set << QStringLiteral("`producttext`=VALUES(`producttext`)");
            if (m_o.useVendor)
                set << QStringLiteral("`vendor`=VALUES(`vendor`)");
            if (m_lines[from].hasDiscount)
                set << QStringLiteral("`discount`=VALUES(`discount`)");
            if (m_o.updateGroup)
                set << QStringLiteral("`productgroup`=VALUES(`productgroup`)");
        } else if (m_o.mode == 1) {
            set << QStringLiteral("cost=VALUES(cost)")
                << QStringLiteral("producttext=VALUES(producttext)");
            if (m_o.useVendor)
                set << QStringLiteral("vendor=VALUES(vendor)");
            if (m_lines[from].hasDiscount)
                set << QStringLiteral("discount=VALUES(discount)");
            if (m_o.updateGroup)
                set << QStringLiteral("productgroup=VALUES(productgroup)");
        }
        // Mode 2 gets no update clause, so a code already present fails the statement, and its
        // lines then go again one by one.
        if (!set.isEmpty())
            sql += QStringLiteral(" ON DUPLICATE KEY UPDATE ") + set.join(Comma);
        SqlQuery q(m_m.MyConnection);
        if (q.exec(sql)) {
            // Lines are counted as read only after their statement has succeeded.
            m_counts.read += int(to - from);
        } else {
            // A failing statement changes nothing: its lines go again one by one, so that
            // the line at fault is named.
            for (qsizetype i = from; i < to; ++i) {
                if (!runAlone(m_lines[i], m_statements[i]))
                    return storeFailed(m_lines[i].lineNumber);
                ++m_counts.read;
            }
        }
        from = to;
    }
    // The buffers are cleared only after every run succeeded; a failure returns earlier with them
    // still filled.
    m_lines.clear();
    m_statements.clear();
    return Result::success();
}

Result PriceBatcher::end()
{
    // The lines still buffered go first, so every line is staged or written before the join.
    if (const Result r = flush(); !r)
        return r;
    // Modes 1 and 2 have already written the products in flush().
    if (m_o.mode != 0)
        return Result::success();
    // Cost is always copied. Discount is copied when the options use a discount field at all.
    QStringList set {QStringLiteral("p.`cost`=s.`cost`")};
    if (m_o.updateText)
        set << QStringLiteral("p.`producttext`=s.`producttext`");
    if (m_o.useVendor)
        set << QStringLiteral("p.`vendor`=s.`vendor`");
    if (m_o.discount.pos > 0)
        set << QStringLiteral("p.`discount`=s.`discount`");
    if (m_o.updateGroup)
        set << QStringLiteral("p.`productgroup`=s.`productgroup`");
    SqlQuery q(m_m.MyConnection);
    // The join changes only products whose code was staged; a staged code with no product changes
    // nothing, so mode 0 never adds a product.
    if (!q.exec(QStringLiteral("UPDATE ") + m_table + QStringLiteral(" p JOIN ") + Staged +
                QStringLiteral(" s ON p.`productcode`=s.`productcode` SET ") + set.join(Comma)))
        return Result::failure(QStringLiteral("Prislisten kan ikke leses inn."),
                               q.lastError().text());
    return Result::success();
}

} // namespace

Result ParseImportField(const ImportFieldText &text, ImportField *field)
{
    // Both texts are trimmed and must parse; a position of 0 is allowed and leaves the field
    // unused. Example: " 12 " and "8" with maxLen 30 give pos 12, len 8. On failure the field is
    // left as it was.
    bool okPos = false, okLen = false;
    const int pos = text.pos.trimmed().toInt(&okPos);
    const int len = text.len.trimmed().toInt(&okLen);
    if (!okPos || !okLen || pos < 0 || len < 0 || len > text.maxLen)
        return Result::failure(QStringLiteral("Feltet ") + text.label +
                               QStringLiteral(": posisjon og lengde må være hele tall, lengden "
                                              "høyst ") +
                               QString::number(text.maxLen) + QStringLiteral(" tegn."));
    field->pos = pos;
    field->len = len;
    return Result::success();
}

// The declared length of a character column in the current database. If the query fails, the
// column is missing or it has no character length (NULL), 30 is used.
int ImportColumnLength(const QSqlDatabase &db, const QString &table, const QString &column)
{
    SqlQuery q(db);
    q.prepare(QStringLiteral("SELECT CHARACTER_MAXIMUM_LENGTH FROM information_schema.COLUMNS "
                             "WHERE TABLE_SCHEMA=DATABASE() AND TABLE_NAME=? AND COLUMN_NAME=?"));
    q.addBindValue(table);
    q.addBindValue(column);
    if (q.exec() && q.next() && !q.value(0).isNull())
        return q.value(0).toInt();
    return 30;
}

PriceListLine CutPriceListLine(const QString &rawLine, const PriceListOptions &o)
{
    // DOS letters are converted first, then each apostrophe becomes U+00B4. Both happen before
    // cutting, and one character is replaced by one, so the column positions are unchanged.
    QString line = rawLine;
    if (o.textConvert)
        line = ConvertDosLetters(line);
    line.replace(QLatin1Char('\''), QChar(0x00B4));
    PriceListLine l;
    l.code = cut(line, o.code);
    l.text = cut(line, o.text);
    const QString price = cut(line, o.price);
    // The cleaned price goes into the statements; the raw text is kept for the check below.
    l.price = CleanNumberText(price);
    l.unit = cut(line, o.unit);
    l.group = cut(line, o.group);
    // Every line takes hasDiscount from the options, not from its own contents.
    l.hasDiscount = o.discount.pos > 0;
    QString discount;
    if (l.hasDiscount) {
        discount = cut(line, o.discount);
        l.discount = CleanNumberText(discount);
    }
    // Only the first problem is kept: a NUL character, then the price, then the discount.
    if (TextEncoding::hasNul(line))
        l.problem = ImportNulProblem();
    if (l.problem.isEmpty())
        l.problem = numberProblem(price, l.price, QStringLiteral("Prisen"));
    if (l.problem.isEmpty() && l.hasDiscount)
        l.problem = numberProblem(discount, l.discount, QStringLiteral("Rabatten"));
    return l;
}

QString PriceListStatement(const PriceListLine &l, const PriceListOptions &o, const QString &table)
{
    const QString c = SqlText::quote(l.code);
    const QString t = SqlText::quote(l.text);
    const QString g = SqlText::quote(l.group);
    // e gathers the optional ", col=value" parts, used by mode 0's SET and by mode 1's update
    // clause.
    QString e;
    if (o.updateText)
        e += QStringLiteral(", producttext=") + t;
    if (o.useVendor)
        e += QStringLiteral(", vendor=") + QString::number(o.vendorId);
    if (l.hasDiscount)
        e += QStringLiteral(", discount=") + l.discount;
    if (o.updateGroup)
        e += QStringLiteral(", productgroup=") + g;
    QString k = QStringLiteral("productcode,producttext,cost,piece,productgroup");
    if (o.useVendor)
        k += QStringLiteral(",vendor");
    if (l.hasDiscount)
        k += QStringLiteral(",discount");
    // valueRow without its outer parentheses, wrapped again below.
    const QString v = valueRow(l, o).mid(1).chopped(1);
    // Example, mode 0 with vendor 7 and no text, discount or group: "UPDATE product set
    // cost=12.50, vendor=7 WHERE productcode=", then the quoted code.
    switch (o.mode) {
    case 0:
        return QStringLiteral("UPDATE ") + table + QStringLiteral(" set cost=") + l.price + e +
                QStringLiteral(" WHERE productcode=") + c;
    case 1:
        return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + k +
                QStringLiteral(")") + QStringLiteral(" VALUES (") + v +
                QStringLiteral(") ON DUPLICATE KEY UPDATE cost=") + l.price +
                QStringLiteral(", producttext=") + t + e;
    // Any mode other than 0 and 1 is a plain INSERT.
    default:
        return QStringLiteral("INSERT INTO ") + table + QStringLiteral(" (") + k +
                QStringLiteral(")") + QStringLiteral(" VALUES (") + v + QStringLiteral(")");
    }
}

QString ImportCountsText(const ImportCounts &counts)
{
    // "linje" is used only when exactly one line was read.
    const QString read = counts.read == 1
            ? QStringLiteral("1 linje lest inn, ")
            : QString::number(counts.read) + QStringLiteral(" linjer lest inn, ");
    return read + QString::number(counts.failed) + QStringLiteral(" feilet.") +
            RefusedLinesText(counts);
}

QString RefusedLinesText(const ImportCounts &counts)
{
    QString text;
    // At most 20 refused lines are listed. Example: 23 refused gives 20 lines and then "… og 3
    // til".
    for (qsizetype i = 0; i < counts.refused.size() && i < 20; ++i)
        text += QLatin1Char('\n') + counts.refused.at(i);
    if (counts.refused.size() > 20)
        text += QStringLiteral("\n… og %1 til (se loggen).").arg(counts.refused.size() - 20);
    return text;
}

Result ImportPriceList(TDatabaseModule &m, const QString &path, const PriceListOptions &o,
                       bool test, const ImportProgress &progress, ImportCounts *countsOut)
{
    DataUnitWrites::LostConnectionMessage lost(
            QStringLiteral("Prislisten ble ikke importert, og vareregisteret er som før."));
    ImportCounts counts;
    // The caller's counts are zeroed at once, so every early return leaves zero counts.
    if (countsOut)
        *countsOut = counts;
    // Before the file is looked at: mode 0 changes products, mode 1 changes and adds them,
    // mode 2 adds them and gives them their sales prices by a change of the rows added.
    if (!test &&
        (!WriteAllowed(QStringLiteral("product")) ||
         (o.mode != 0 && !InsertAllowed(QStringLiteral("product")))))
        return Result::failure(QString());
    // A missing file gives success with zero counts and writes nothing.
    if (!QFileInfo::exists(path))
        return Result::success();
    const QString table = m.ProductTable->tableName();
    // The name is checked because PriceListStatement puts it into the statements as it stands.
    if (!SqlText::isPlainIdentifier(table))
        return Result::failure(QStringLiteral("Varetabellen er ugyldig."));
    ImportFile file;
    if (const Result r = ReadImportFile(path, &file); !r)
        return r;
    // Used to tell a last line that stops before the price ends.
    const int priceEnd = fieldEnd(o.price);
    auto problemOf = [&](qsizetype i) {
        const QString problem = CutPriceListLine(file.lines[i], o).problem;
        if (problem.isEmpty() && cutShort(file, i, priceEnd))
            return QStringLiteral("linjen slutter før prisen (filen er avkuttet)");
        return problem;
    };
    // Every line is checked before the test or write pass, so a bad file writes nothing.
    if (const Result r = refuseFirstBadLine(file, problemOf); !r)
        return r;
    WaitCursor wait(CursorShape::SqlWait);
    PriceBatcher batcher(m, o, table, counts);
    // A test run walks the lines without begin(), logs statements only when VerboseLog is set, and
    // writes nothing.
    auto run = [&]() -> Result {
        if (!test)
            if (const Result r = batcher.begin(); !r)
                return r;
        // The products the file adds get their sales prices as every product does.
        int lastIdBefore = 0;
        // The highest id before the import; after end(), rows above it are the ones added, whose
        // prices RecalcNewProductPrices computes. Mode 0 adds none.
        if (!test && o.mode != 0) {
            SqlQuery q(m.MyConnection);
            if (!q.exec(QStringLiteral("SELECT IFNULL(MAX(id),0) FROM ") +
                        SqlText::quoteIdentifier(table)) ||
                !q.next())
                return Result::failure(QStringLiteral("Prislisten kan ikke leses inn."),
                                       q.lastError().text());
            lastIdBefore = q.value(0).toInt();
        }
        const int total = int(file.lines.size());
        for (int i = 0; i < total; ++i) {
            // Progress comes every 500 lines and at the last one. Example: 1200 lines call it at
            // 0, 500, 1000 and 1199.
            if (progress && (i % 500 == 0 || i + 1 == total))
                progress(i, total);
            if (TrimBlanks(file.lines[i]).isEmpty()) {
                ++counts.skipped;
                continue;
            }
            PriceListLine l = CutPriceListLine(file.lines[i], o);
            l.lineNumber = i + 1;
            const QString statement = PriceListStatement(l, o, table);
            if (VerboseLog)
                LogLine(statement);
            if (test)
                continue;
            // This comes after the test check, so a test run does not count zero-price lines as
            // skipped.
            if (o.onlyPrice && isZero(l.price)) {
                ++counts.skipped;
                continue;
            }
            if (const Result r = batcher.add(l, statement); !r)
                return r;
        }
        if (test)
            return Result::success();
        if (const Result r = batcher.end(); !r)
            return r;
        return o.mode == 0 ? Result::success() : RecalcNewProductPrices(m, lastIdBefore);
    };
    // A test run has no write wrapper. A real one runs inside runWrite with ProductTable.
    Result r = test ? run() : DataUnitWrites::runWrite(m.MyConnection, {m.ProductTable}, run);
    // The staged table belongs to the connection, so it is dropped after the run whether or not
    // the run succeeded.
    batcher.dropTemporary();
    if (!r) {
        // The counts are reset so that a failed import reports nothing read.
        counts = ImportCounts();
        if (countsOut)
            *countsOut = counts;
        return r;
    }
    // Refreshed so that an open product table shows the new prices.
    if (!test && m.ProductTable->isActive())
        m.ProductTable->refresh();
    if (countsOut)
        *countsOut = counts;
    return Result::success();
}

QString DiscountListStatement(const QString &rawLine, const DiscountListOptions &o,
                              const QString &table)
{
    QString line = rawLine;
    // Commas become dots before cutting, one character for one, so the columns keep their places.
    // This also changes commas in code and group texts.
    line.replace(QLatin1Char(','), QLatin1Char('.'));
    const QString code = SqlText::quote(cut(line, o.code));
    const QString discount = CleanNumberText(cut(line, o.discount));
    const QString type = cut(line, o.type);
    const QString group = SqlText::quote(cut(line, o.group));
    // Only a type of exactly "G" after trimming updates by group; any other type updates by code.
    if (type == QLatin1String("G"))
        return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET discount=") + discount +
                QStringLiteral(" WHERE productgroup=") + group;
    return QStringLiteral("UPDATE ") + table + QStringLiteral(" SET discount=") + discount +
            QStringLiteral(" WHERE productcode=") + code;
}

QString DiscountListLineProblem(const QString &rawLine, const DiscountListOptions &o)
{
    // The NUL check runs on the raw line, before any replacement.
    if (TextEncoding::hasNul(rawLine))
        return ImportNulProblem();
    QString line = rawLine;
    line.replace(QLatin1Char(','), QLatin1Char('.'));
    const QString discount = cut(line, o.discount);
    return numberProblem(discount, CleanNumberText(discount), QStringLiteral("Rabatten"));
}

Result ImportDiscountList(TDatabaseModule &m, const QString &path, const DiscountListOptions &o,
                          const ImportProgress &progress, ImportCounts *countsOut)
{
    DataUnitWrites::LostConnectionMessage lost(
            QStringLiteral("Rabattlisten ble ikke importert, og vareregisteret er som før."));
    ImportCounts counts;
    if (countsOut)
        *countsOut = counts;
    // Every line changes products (and their prices after).
    if (!WriteAllowed(QStringLiteral("product")))
        return Result::failure(QString());
    const QString table = m.ProductTable->tableName();
    if (!SqlText::isPlainIdentifier(table))
        return Result::failure(QStringLiteral("Varetabellen er ugyldig."));
    ImportFile file;
    if (const Result r = ReadImportFile(path, &file); !r)
        return r;
    const int discountEnd = fieldEnd(o.discount);
    auto problemOf = [&](qsizetype i) {
        const QString problem = DiscountListLineProblem(file.lines[i], o);
        if (problem.isEmpty() && cutShort(file, i, discountEnd))
            return QStringLiteral("linjen slutter før rabatten (filen er avkuttet)");
        return problem;
    };
    if (const Result r = refuseFirstBadLine(file, problemOf); !r)
        return r;
    // The lines go in one transaction also with pauses between them: the list is whole or
    // not at all.
    auto run = [&]() -> Result {
        // Each line runs as its own statement through ExecuteSQL; a failure stops the import with
        // that line's number. The prices are recomputed after the last line.
        const int total = int(file.lines.size());
        for (int i = 0; i < total; ++i) {
            // Progress is reported for every line, including blank ones.
            if (progress)
                progress(i, total);
            if (TrimBlanks(file.lines[i]).isEmpty()) {
                ++counts.skipped;
                continue;
            }
            if (!m.ExecuteSQL(DiscountListStatement(file.lines[i], o, table)))
                return storeFailed(i + 1);
            ++counts.read;
            if (o.pause)
                o.pause();
        }
        return m.RecalcProductPrices();
    };
    Result r = Result::success();
    {
        WaitCursor wait(CursorShape::SqlWait);
        r = DataUnitWrites::runWrite(m.MyConnection, {m.ProductTable}, run);
    }
    // A failure zeroes the counts; the caller's counts are set either way.
    if (!r)
        counts = ImportCounts();
    if (countsOut)
        *countsOut = counts;
    return r;
}
