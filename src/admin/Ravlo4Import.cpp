// Import of a version-4 business from its CSV export files.

#include "admin/Ravlo4Import.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DataUnitWrites.h"
#include "core/DatabaseSchema.h"
#include "core/DeleteRight.h"
#include "core/DocumentTotalsCheck.h"
#include "core/EntryNumbering.h"
#include "core/ImportFile.h"
#include "core/LogonState.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "core/ValueRanges.h"
#include "platform/Dataset.h"
#include "platform/Field.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/SqlText.h"
#include "platform/TextEncoding.h"
#include "platform/TransactionScope.h"
#include "registers/ProductImport.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlError>

#include <algorithm>

// Counters shared by reading and posting. ReadCsvLine and the stretch loop set ImportLineCount to
// the current line's number and zero ImportFieldCount. NextCsvField raises ImportFieldCount by one
// per field taken. skip raises ImportFailedCount only for steps marked counted. In this file, the
// only thing that sets ImportFailedCount back is the restore after a refused stretch.
int ImportLineCount = 0;
int ImportFieldCount = 0;
int ImportFailedCount = 0;
// The text of the line being worked on and of the last field taken from it, kept beside the
// counters as the current position; NextCsvField overwrites ImportCurrentField on every call.
QString ImportCurrentLine;
QString ImportCurrentField;

// Cuts the first quoted field off the front of line and returns it without its quotes or trailing
// blanks. Fields are split at quote-comma-quote: for line 'ab','cd' the separator is found at 3,
// the value is "ab" and line becomes 'cd'. With no separator left, the whole rest is the last
// field and line is not shortened, so every further call returns that same last field again. A
// quote-comma-quote inside a field's own text splits it.
QString NextCsvField(QString &line)
{
    static const QString separator = QStringLiteral("','");
    const qsizetype p = line.indexOf(separator); // 0-based: the Part's p - 1
    QString value;
    if (p >= 0) {
        value = line.mid(1, p - 1);
        line.remove(0, p + 2);
    } else {
        value = line.mid(1, line.size() - 2);
    }
    value = TrimTrailingBlanks(value);
    ++ImportFieldCount;
    ImportCurrentField = value;
    return value;
}

namespace V4Convert {

// Parses an optionally signed base-10 number after leading spaces and writes it to *value only on
// success. Any space after the digits, any other character, an empty text or a value outside int
// fails. So " -42" gives -42, while "42 ", "4 2" and "3000000000" all give false.
static bool wholeNumber(const QString &text, int *value)
{
    // StrToInt reads leading blanks and a sign, no trailing rubbish.
    qsizetype i = 0;
    while (i < text.size() && text.at(i) == QLatin1Char(' '))
        ++i;
    bool ok = false;
    const qlonglong v = text.mid(i).toLongLong(&ok, 10);
    if (!ok || v < INT_MIN || v > INT_MAX || text.mid(i).contains(QLatin1Char(' ')))
        return false;
    *value = int(v);
    return true;
}

// Empty text gives a null QVariant, so setIntText stores NULL rather than 0. Any other text must
// be a whole number, or the line is refused with at most 40 of its characters quoted.
QVariant integerText(const QString &text)
{
    if (text.isEmpty())
        return QVariant();
    int v = 0;
    if (!wholeNumber(text, &v))
        throw ImportLineError(QStringLiteral("«%1» er ikke et heltall").arg(text.left(40)));
    return v;
}

// The lenient form: empty or malformed text reads as 0 and never refuses the line, so "abc" and ""
// both give 0.
int integer(const QString &text)
{
    int v = 0;
    return wholeNumber(text, &v) ? v : 0;
}

// The strict form: even empty text refuses the line, for fields that must be there, such as an
// account or entry number.
int strictInteger(const QString &text)
{
    int v = 0;
    if (!wholeNumber(text, &v))
        throw ImportLineError(QStringLiteral("«%1» er ikke et heltall").arg(text.left(40)));
    return v;
}

// Parses through ParseNumber and refuses the line, naming the text as it stood, when
// ValueRanges::fitsAmount rejects the value.
double number(const QString &text)
{
    const double v = ParseNumber(text);
    if (!ValueRanges::fitsAmount(v))
        throw ImportLineError(ValueRanges::outOfRangeText(QStringLiteral("Tallet"), text));
    return v;
}

// Reads day.month.year with a four- or two-digit year and an optional hour:minute with optional
// seconds, blanks allowed around it. Two-digit years below 50 fall in 2000–2049 and the rest in
// 1950–1999: "3.7.49 8:05" gives 3 July 2049 08:05:00 and "3.7.50" gives 3 July 1950 at midnight.
// Empty text gives an invalid QDateTime that callers take as no date. Any other text that is no
// real date and time, such as "31.2.2020" or "1.1.2020 25:00", refuses the line.
QDateTime dateTime(const QString &text)
{
    if (text.isEmpty())
        return QDateTime();
    static const QRegularExpression re(QStringLiteral(
            R"(^\s*(\d{1,2})\.(\d{1,2})\.(\d{4}|\d{2})(?:\s+(\d{1,2}):(\d{2})(?::(\d{2}))?)?\s*$)"));
    const auto m = re.match(text);
    QDateTime result;
    if (m.hasMatch()) {
        int year = m.captured(3).toInt();
        if (m.capturedLength(3) == 2)
            year += year < 50 ? 2000 : 1900;
        const QDate d(year, m.captured(2).toInt(), m.captured(1).toInt());
        // Without a time part the value is midnight; when the seconds are missing, the empty
        // capture reads as 0.
        QTime t(0, 0);
        if (m.capturedLength(4) > 0)
            t = QTime(m.captured(4).toInt(), m.captured(5).toInt(), m.captured(6).toInt());
        if (d.isValid() && t.isValid())
            result = QDateTime(d, t);
    }
    if (!result.isValid())
        throw ImportLineError(QStringLiteral("«%1» er ikke en gyldig dato").arg(text.left(40)));
    return result;
}

// Case-sensitive: only the exact text True counts, so "true", "1" or "Ja" are all false.
bool isTrue(const QString &text)
{
    return text == QLatin1String("True");
}

} // namespace V4Convert

using namespace V4Convert;
using namespace DataUnitWrites;

namespace {

// Holds what the rules show during a step, each text once with its kind, for after it.
class HeldMessages : public PromptRelay
{
public:
    // m_held refers to the caller's list, so the relay must not outlive it; runStep and
    // ImportItemLines pass m_heldMessages and show its contents once the work is done.
    explicit HeldMessages(QList<std::pair<QString, MessageKind>> &held) : m_held(held) { }
    // Every question is answered with its default without waiting for the user, and the question
    // is logged so the answer given can be traced.
    bool askYesNo(const QString &question, bool defaultYes) override
    {
        LogLine(QStringLiteral("Import: spørsmål besvart med standardsvaret: ") + question);
        return defaultYes;
    }
    // A text already held is dropped whatever its kind, and empty texts are never held, so a rule
    // firing on every line shows its message once.
    void showMessage(const QString &text, const QString &, MessageKind kind) override
    {
        const bool held = std::any_of(m_held.cbegin(), m_held.cend(),
                                      [&text](const auto &m) { return m.first == text; });
        if (!text.isEmpty() && !held)
            m_held.append({text, kind});
    }
    // Held as every other message is: a box shows the text alone.
    void showDetailedMessage(const QString &text, const QString &, const QString &caption,
                             MessageKind kind) override
    {
        showMessage(text, caption, kind);
    }
    // No text is ever given: the request is declined and the reference argument is left as it was.
    bool inputText(const QString &, const QString &, QString &, bool) override { return false; }

private:
    QList<std::pair<QString, MessageKind>> &m_held;
};

// A new row the dataset did not take (a right or a rule refused it and said so): the step
// stops, and that refusal is all it says.
struct InsertRefused
{
};

// Turns a refused insert into an exception, so postLine, which catches InsertRefused, can tell a
// refusal at insert from other line failures; fillCompany and fillHead use it for contact rows
// too.
void insertRow(Dataset &ds)
{
    if (!ds.insert())
        throw InsertRefused();
}

// Maps a document letter to the items column that links a line to its document. Any letter other
// than i, o and t gives invoiceid, which includes the f the callers use for invoices.
QString linkColumn(QChar letter)
{
    switch (letter.unicode()) {
    case 'i':
        return QStringLiteral("poid");
    case 'o':
        return QStringLiteral("orderid");
    case 't':
        return QStringLiteral("offerid");
    default:
        return QStringLiteral("invoiceid");
    }
}

// A line a step leaves out on purpose (a product number there already).
class LineLeftOut
{
};

// The same letters as linkColumn, giving the head table that the head step empties and fills.
QString headTable(QChar letter)
{
    switch (letter.unicode()) {
    case 'i':
        return QStringLiteral("po");
    case 'o':
        return QStringLiteral("orders");
    case 't':
        return QStringLiteral("offer");
    default:
        return QStringLiteral("invoice");
    }
}

// Runs one prepared statement with values bound by position, in list order. On failure the
// Result's message is a general one for the user, while its detail carries the statement and the
// server's error text.
Result sqlStep(const QSqlDatabase &db, const QString &sql, const QVariantList &values = {})
{
    SqlQuery q(db);
    q.prepare(sql);
    for (const QVariant &v : values)
        q.addBindValue(v);
    if (!q.exec())
        return Result::failure(QStringLiteral("Kan ikke oppdatere databasen under importen."),
                               sql + QLatin1Char('\n') + q.lastError().text());
    return Result::success();
}

// Empty text leaves the field as it is; malformed text refuses the line through dateTime.
void setDate(Dataset &ds, const char *name, const QString &text)
{
    const QDateTime d = dateTime(text);
    if (d.isValid())
        ds.fieldByName(QString::fromLatin1(name)).setAsDateTime(d);
}

QString tooLongText(const QString &column, int length)
{
    return QStringLiteral("feltet %1 er lengre enn %2 tegn").arg(column).arg(length);
}

// A field size of 0 is taken as no known limit, so only a positive size is checked: a 31-character
// text for a 30-character column refuses the line, naming the column and the limit.
void setText(Dataset &ds, const char *name, const QString &text)
{
    Field f = ds.fieldByName(QString::fromLatin1(name));
    // The server would refuse the row in words of its own; the line is named instead.
    if (f.size() > 0 && text.size() > f.size())
        throw ImportLineError(tooLongText(f.name(), f.size()));
    f.setAsString(text);
}

void setInt(Dataset &ds, const char *name, int value)
{
    ds.fieldByName(QString::fromLatin1(name)).setAsInteger(value);
}

// Empty text stores NULL; malformed text refuses the line.
void setIntText(Dataset &ds, const char *name, const QString &text)
{
    ds.fieldByName(QString::fromLatin1(name)).setValue(integerText(text));
}

void setNumber(Dataset &ds, const char *name, const QString &text)
{
    ds.fieldByName(QString::fromLatin1(name)).setAsFloat(number(text));
}

// Only True sets the field to 1. Any other text leaves whatever value the row already has, so the
// file never clears a flag.
void setFlag(Dataset &ds, const char *name, const QString &text)
{
    if (isTrue(text))
        setInt(ds, name, 1);
}

} // namespace

// Wraps one read line for the fill functions; text shrinks field by field as next takes them.
struct TRavlo4Import::Line
{
    QString text;
    // The last line of a file that stops in it: asked for a field it does not have, it was
    // cut off (a whole line of a shorter kind gives its last field again).
    bool unfinished = false;
    // For an unfinished line, the first request after the separators run out returns the last
    // field, and a second request means the line was cut before that field, which refuses it with
    // ImportCutProblem's text. Example: a cut line of three fields asked for a fifth gives fields
    // one and two normally, the third with lastTaken set, then throws. A finished line asked past
    // its end just repeats its last field.
    QString next()
    {
        if (unfinished && !text.contains(QStringLiteral("','"))) {
            if (lastTaken)
                throw ImportLineError(ImportCutProblem());
            lastTaken = true;
        }
        return NextCsvField(text);
    }
    // Skipped fields go through next, so they count toward ImportFieldCount and can meet the
    // cut-off check just like fields that are read.
    void skip(int fields)
    {
        for (int i = 0; i < fields; ++i)
            next();
    }
    // Set once the last field of an unfinished line has been handed out.
    bool lastTaken = false;
};

struct TRavlo4Import::StepSpec
{
    QString file;
    Dataset *model = nullptr; // the module's dataset whose row rules apply
    // When true, lines that fail raise ImportFailedCount.
    bool counted = false;
    QString filter; // the rows the dataset reads during the step; empty: none
    bool withContacts = false; // lines may add contact persons
    std::function<Result()> before; // inside the transaction, before the first line
    // Called with the dataset already in insert state and the line at its first field. It sets
    // columns and may throw ImportLineError, LineLeftOut or, through a contact insert,
    // InsertRefused.
    std::function<void(Dataset &, Line &)> fill;
    std::function<Result()> after; // inside the transaction, after the last line
};

TRavlo4Import::TRavlo4Import(TDatabaseModule *module) : m_module(module) { }

TRavlo4Import::~TRavlo4Import() = default;

// ---------------------------------------------------------------- reading

QString TRavlo4Import::importPath(const QString &name) const
{
    // A name holding either kind of slash is used unchanged. A bare name is put under
    // importFolder, or under the export folder from pluventopath when importFolder is empty, with
    // one slash between. An empty name gives the folder itself with its trailing slash, which
    // runImportAll chops off for its question.
    if (name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')))
        return name;
    QString folder = importFolder.isEmpty() ? pluventopath(QStringLiteral("export")) : importFolder;
    if (!folder.endsWith(QLatin1Char('/')))
        folder += QLatin1Char('/');
    return folder + name;
}

// Opens name, reads all its bytes, decodes them and splits them into m_lines for ReadCsvLine,
// after resetting the line counters and any earlier read error. It returns false only when the
// file cannot be opened. A read error still returns true, with m_readError set and no lines, so
// openWithHeading finds nothing and reports the error. A decode problem sets m_readError but keeps
// the decoded lines.
bool TRavlo4Import::OpenImportFile(const QString &name)
{
    // Any file open before is dropped first, so its remaining lines cannot be read by mistake.
    closeImportFile();
    const QString path = importPath(name);
    m_fileName = path;
    ImportLineCount = 0;
    ImportFieldCount = 0;
    ImportCurrentLine.clear();
    m_readError.clear();
    TextFile f;
    if (OpenTextRead(f, path) != 0) {
        // The text-file routines have said why, naming the file (or the line the decoder
        // refuses).
        m_fileName.clear();
        return false;
    }
    std::unique_ptr<QIODevice> device = std::move(f.file);
    // Reading starts from the first byte, so the decoder below sees the whole file, including any
    // byte-order mark.
    device->seek(0);
    // wrapDevice, when set, may replace the device with its own, which the read loop then uses.
    if (wrapDevice)
        device = wrapDevice(std::move(device));
    // The whole file at once through the one decoder: a byte-order mark or valid UTF-8 (a
    // file written by something newer than version 4) decides, else the code page. A file
    // that cannot be read to its end gives no lines at all.
    QByteArray bytes;
    while (!device->atEnd()) {
        // Chunks of 1 MiB. An empty chunk before atEnd is taken as a read error, ending the loop
        // with the device's error text or a general one.
        const QByteArray chunk = device->read(1 << 20);
        if (chunk.isEmpty()) {
            m_readError = device->errorString().isEmpty() ? QStringLiteral("lesefeil")
                                                          : device->errorString();
            break;
        }
        bytes += chunk;
    }
    m_lines.clear();
    m_nextLine = 0;
    if (m_readError.isEmpty()) {
        const TextEncoding::Decoded d =
                TextEncoding::readText(bytes, TextEncoding::Codec::Windows1252);
        m_readError = d.problem();
        m_lines = d.text.split(QLatin1Char('\n'));
        // split leaves an empty last element exactly when the text ends with a newline. "a\nb\n"
        // gives a, b and an empty element, so the last line was ended; "a\nb" gives a and b, so b
        // may be cut off. An empty text gives one empty element, which counts as ended and is then
        // removed, leaving no lines.
        m_lastLineEnded = m_lines.isEmpty() || m_lines.constLast().isEmpty();
        if (!m_lines.isEmpty() && m_lines.constLast().isEmpty())
            m_lines.removeLast();
    }
    // The file counts as open even after a read error; with m_lines empty, ReadCsvLine returns
    // false at once.
    m_open = true;
    emitStatus(true);
    return true;
}

bool TRavlo4Import::ReadCsvLine()
{
    if (!m_open || m_nextLine >= m_lines.size())
        return false;
    QString line = m_lines.at(m_nextLine++);
    while (line.endsWith(QLatin1Char('\r')))
        line.chop(1);
    ImportCurrentLine = line;
    ++ImportLineCount;
    ImportFieldCount = 0;
    emitStatus(false);
    return true;
}

// Drops the decoded lines; the counters and m_fileName stay for the messages that follow.
void TRavlo4Import::closeImportFile()
{
    m_open = false;
    m_lines.clear();
    m_nextLine = 0;
}

void TRavlo4Import::emitStatus(bool force)
{
    // statusChanged runs on every forced update, but on unforced, per-line ones only when quick is
    // off, so a quick import reports at the forced points alone.
    if (statusChanged && (force || !quick))
        statusChanged();
}

// ---------------------------------------------------------------- the step frame

// The module's own dataset takes the rows, so they meet its row rules; for the step it reads
// only the rows named by filter (none by default), so that reading it again after each post
// costs nothing, and its controls stay off. Afterwards it shows what it showed before, through
// the data module's one way back: its filter or query parts, and its row by id.
class TRavlo4Import::StepDataset
{
public:
    StepDataset(TDatabaseModule *module, Dataset *ds, const QString &filter)
        : m_module(module), m_ds(ds), m_shown(*module, {ds})
    {
        m_ds->disableControls();
        SetChosenRowsUnchecked(m_ds, true);
        // The contact query is steered through ContactWhere and ReopenContactQuery instead of a
        // filter, with contact.id<1 as its reads-none form; other datasets take 1=0.
        if (m_ds == m_module->ContactQuery) {
            ContactWhere = filter.isEmpty() ? QStringLiteral("contact.id<1") : filter;
            m_module->ReopenContactQuery();
        } else {
            m_ds->setFilterSql(filter.isEmpty() ? QStringLiteral("1=0") : filter);
            // A closed dataset is opened, so isActive afterwards tells runStep whether the table
            // can be used.
            if (!m_ds->isActive())
                m_ds->open();
        }
    }
    ~StepDataset()
    {
        // An edit or insert still open at the step's end is cancelled before controls come back,
        // so no half-filled row stays in the dataset.
        if (m_ds->isEditing())
            m_ds->cancel();
        SetChosenRowsUnchecked(m_ds, false);
        m_ds->enableControls();
    }
    StepDataset(const StepDataset &) = delete;
    StepDataset &operator=(const StepDataset &) = delete;

    bool isActive() const { return m_ds->isActive(); }

private:
    TDatabaseModule *m_module;
    Dataset *m_ds;
    // Last: put back once the dataset's own state is.
    TDatabaseModule::ViewsKept m_shown;
};

// One INSERT for many rows, its values written out as literals: binding tens of thousands
// of values one by one costs the import more than the server's reading of the statement.
// Split, a statement is sent when it reaches a size the server surely takes; whole, the rows
// go in together or not at all.
class MultiRowInsert
{
public:
    enum Sending { Split, Whole };
    // The values must already be SQL literals; add joins them in the order given, so the caller
    // keeps them in the order of the column list in head.
    MultiRowInsert(QSqlDatabase db, QString head, Sending sending)
        : m_db(std::move(db)), m_head(std::move(head)), m_sending(sending)
    { }
    // The first row starts with head; later rows are joined with a comma. In Split mode the
    // statement is sent once it holds 1000 rows or one million characters, and add then returns
    // what finish returned. In Whole mode nothing is sent before finish, so one statement carries
    // every row.
    bool add(const QStringList &literals)
    {
        m_sql += (m_rows ? QStringLiteral(",(") : m_head + QLatin1Char('(')) +
                literals.join(QLatin1Char(',')) + QLatin1Char(')');
        ++m_rows;
        return m_sending == Whole || (m_rows < 1000 && m_sql.size() < 1000000) ? true : finish();
    }
    // Sends what is gathered; false with error() when the server refused it.
    bool finish()
    {
        if (m_rows == 0)
            return true;
        SqlQuery q(m_db);
        const bool ok = q.exec(m_sql);
        if (!ok)
            m_error = q.lastError().text();
        m_sql.clear();
        m_rows = 0;
        return ok;
    }
    // The text of the last refusal; a later success does not clear it.
    QString error() const { return m_error; }

private:
    QSqlDatabase m_db;
    QString m_head;
    Sending m_sending;
    QString m_sql;
    int m_rows = 0;
    QString m_error;
};

// Rows posted during a stretch of lines, written at its end by one INSERT per table for many
// rows; the tables in the order of their first row, so that a line's contact person goes in
// before the line's own row. A column a row did not assign takes its default.
class TRavlo4Import::BulkRows
{
public:
    // Finds the table by name, adding it at the end on first use, which keeps tables in the order
    // of their first row. Each new column name gets the next index in that table's list, and each
    // row keeps its values with the indexes of its own columns. Example: a row with a and b, then
    // one with b and c, give columns a, b, c and rows (0,1) and (1,2).
    void add(const QString &table, const QStringList &columns, const QVariantList &values)
    {
        auto t = std::find_if(m_tables.begin(), m_tables.end(),
                              [&](const Table &x) { return x.name == table; });
        if (t == m_tables.end()) {
            m_tables.append({table, {}, {}, {}});
            t = m_tables.end() - 1;
        }
        Row row;
        row.values = values;
        for (const QString &c : columns) {
            int i = t->index.value(c, -1);
            if (i < 0) {
                i = int(t->columns.size());
                t->columns << c;
                t->index.insert(c, i);
            }
            row.columns << i;
        }
        t->rows.append(std::move(row));
    }
    bool isEmpty() const { return m_tables.isEmpty(); }
    void clear() { m_tables.clear(); }
    // The server's words when it refused a statement; empty when every row went in.
    QString write(const QSqlDatabase &db) const
    {
        for (const Table &t : m_tables) {
            const QString head = QStringLiteral("INSERT INTO ") + SqlText::quoteIdentifier(t.name) +
                    QStringLiteral(" (") + t.columns.join(QLatin1Char(',')) +
                    QStringLiteral(") VALUES ");
            MultiRowInsert insert(db, head, MultiRowInsert::Split);
            QStringList values(t.columns.size());
            for (const Row &row : t.rows) {
                // Reset for every row, as the list is reused from row to row.
                values.fill(QStringLiteral("DEFAULT"));
                for (qsizetype c = 0; c < row.columns.size(); ++c)
                    values[row.columns[c]] = SqlText::literal(row.values.at(c));
                if (!insert.add(values))
                    return insert.error();
            }
            if (!insert.finish())
                return insert.error();
        }
        return QString();
    }

private:
    struct Row
    {
        QList<int> columns;
        QVariantList values;
    };
    struct Table
    {
        QString name;
        QStringList columns;
        QHash<QString, int> index;
        QList<Row> rows;
    };
    QList<Table> m_tables;
};

Result TRavlo4Import::postRow(Dataset &ds)
{
    // A row posted during a stretch that is still being inserted goes to m_bulk through postInto,
    // tagged with the table the dataset updates, and is written at the stretch's end. Edited rows,
    // and every row when no stretch runs, are posted at once.
    if (!m_bulk || ds.state() != Dataset::State::Insert)
        return ds.post();
    const QString table = ds.updatingTable();
    return ds.postInto([this, &table](const QStringList &columns, const QVariantList &values) {
        m_bulk->add(table, columns, values);
    });
}

Result TRavlo4Import::readNextContactId()
{
    // The tail of the table stays locked until the step ends, so that no other workstation's
    // contact takes an id handed out here.
    SqlQuery q(m_module->MyConnection);
    if (!q.exec(QStringLiteral("SELECT id FROM contact ORDER BY id DESC LIMIT 1 FOR UPDATE")))
        return Result::failure(QStringLiteral("Kan ikke lese kontaktpersonene."),
                               q.lastError().text());
    // The next id is one above the highest, or the table's AUTO_INCREMENT when that is higher.
    // Highest id 41 with AUTO_INCREMENT 57 gives 57; an empty table with AUTO_INCREMENT 1 gives 1.
    // When the second query fails, the first answer stands.
    qint64 next = q.next() ? q.value(0).toLongLong() + 1 : 1;
    if (q.exec(QStringLiteral("SELECT AUTO_INCREMENT FROM information_schema.TABLES WHERE "
                              "TABLE_SCHEMA=DATABASE() AND TABLE_NAME='contact'")) &&
        q.next() && !q.value(0).isNull())
        next = qMax(next, q.value(0).toLongLong());
    m_nextContactId = int(next);
    return Result::success();
}

// Records the line number and reason for the refusal text, counts the line when counted is set,
// and logs it under the file's bare name.
void TRavlo4Import::skip(int line, const QString &reason, bool counted)
{
    m_skipped.append({line, reason});
    if (counted)
        ++ImportFailedCount;
    LogLine(QStringLiteral("Import %1 linje %2 ikke importert: %3")
                    .arg(QFileInfo(m_fileName).fileName())
                    .arg(line)
                    .arg(reason));
}

// Lists only the first 20 skipped lines: with 23 skipped it gives 20 lines and a closing line
// naming the 3 more that are in the log.
QString TRavlo4Import::skippedText() const
{
    QString text;
    for (int i = 0; i < m_skipped.size() && i < 20; ++i)
        text += QStringLiteral("\nLinje %1: %2").arg(m_skipped[i].line).arg(m_skipped[i].reason);
    if (m_skipped.size() > 20)
        text += QStringLiteral("\n… og %1 til (se loggen).").arg(m_skipped.size() - 20);
    return text;
}

// A file with a line that cannot be taken is refused whole, naming its lines.
QString TRavlo4Import::refusedText() const
{
    return QStringLiteral("%1 ble ikke importert:").arg(QFileInfo(m_fileName).fileName()) +
            skippedText() + QStringLiteral("\nIngenting er lagret.");
}

// Imported orders, lines and products bring "I ordre" that no line change has counted; it is
// counted again in the import's transaction, on the importing user's behalf only with the
// rights the count needs.
QString TRavlo4Import::productTable() const
{
    // The product dataset's table name, or product when it has none.
    const QString table = m_module->ProductTable->tableName();
    return table.isEmpty() ? QStringLiteral("product") : table;
}

Result TRavlo4Import::recountOnOrder()
{
    const QString table = productTable();
    // When the table name is not a plain identifier, or the module says the count may not run, the
    // recount is skipped with a log line and the step still succeeds.
    if (!SqlText::isPlainIdentifier(table) || !m_module->MayCountOnOrder()) {
        LogLine(QStringLiteral("Import: «I ordre» er ikke talt opp på nytt (ingen lese- eller "
                               "skriverett på varelinjer, ordrer eller varer)."));
        return Result::success();
    }
    return sqlStep(m_module->MyConnection, RecountOnOrderSql(table));
}

Result TRavlo4Import::refusedUnread(const QString &shown) const
{
    QString text;
    // A read error takes precedence over skipped lines; with neither, the caller may go on.
    if (!m_readError.isEmpty())
        text = QStringLiteral("Kan ikke lese filen %1: %2. Ingenting er lagret.")
                       .arg(shown, m_readError);
    else if (!m_skipped.isEmpty())
        text = refusedText();
    else
        return Result::success();
    // Told at once, or by runWhole when the transaction of several steps has been undone.
    return notice(m_module->MyConnection, text);
}

QString TRavlo4Import::lineProblem(QString *line)
{
    // A version-4 line opens and closes with a quote: one that does not was cut short (a
    // file cut in the middle) or is no version-4 line at all.
    while (line->endsWith(QLatin1Char(' ')) || line->endsWith(QLatin1Char('\t')))
        line->chop(1);
    if (TextEncoding::hasNul(*line))
        return QStringLiteral("linjen har NUL-tegn (filen kan være i et tegnsett som ikke "
                              "kan leses)");
    if (line->size() < 2 || !line->startsWith(QLatin1Char('\'')) ||
        !line->endsWith(QLatin1Char('\'')))
        return QStringLiteral("linjen er ikke en hel linje med felt i apostrofer ('…','…')");
    return QString();
}

// Reads every remaining line of the open file. Lines of blanks only are not counted in dataLines
// but still advance the line number. Every other line is counted and is either kept with its
// number or skipped with its reason. Only the file's last line is marked unfinished, and only when
// the file did not end with a newline, since m_nextLine equals the line count only right after the
// last line is read.
QList<TRavlo4Import::ReadLine> TRavlo4Import::readAndCheckLines(bool counted, int *dataLines)
{
    QList<ReadLine> lines;
    *dataLines = 0;
    while (ReadCsvLine()) {
        if (ImportCurrentLine.trimmed().isEmpty())
            continue;
        ++*dataLines;
        QString line = ImportCurrentLine;
        const QString problem = lineProblem(&line);
        if (problem.isEmpty())
            lines.append({ImportLineCount, line, !m_lastLineEnded && m_nextLine == m_lines.size()});
        else
            skip(ImportLineCount, problem, counted);
    }
    return lines;
}

// The file opened and its heading line read; a file without one changes nothing.
Result TRavlo4Import::openWithHeading(const QString &name)
{
    // OpenImportFile's false gives a failure with an empty message, since the text-file routines
    // have told the user already. A file with no line at all, or one that could not be read, is
    // closed and reported through notice.
    if (!OpenImportFile(name))
        return Result::failure(QString());
    if (ReadCsvLine())
        return Result::success();
    const QString text = m_readError.isEmpty()
            ? QStringLiteral("Filen %1 er tom.").arg(m_fileName)
            : QStringLiteral("Kan ikke lese filen %1: %2.").arg(m_fileName, m_readError);
    closeImportFile();
    return notice(m_module->MyConnection, text);
}

// Runs one register step. It gets the file's lines from prepareFile or by reading them now, and
// refuses the step before any change when a line cannot be taken. Inside runWrite it runs before,
// posts the lines in stretches of 500 and runs after. Held messages are shown only once the
// datasets are restored.
Result TRavlo4Import::runStep(const StepSpec &step)
{
    LostConnectionMessage lost(
            QStringLiteral("%1 ble ikke importert, og tabellen er som før.").arg(step.file));
    // Each step starts with no skipped lines and no held messages from an earlier step.
    m_skipped.clear();
    m_heldMessages.clear();
    // Look-ups cached by an earlier step may name rows that this step's delete removes, so every
    // step loads them afresh.
    clearLookups();
    QList<ReadLine> lines;
    // The file read for the step's question is the one stored.
    if (m_prepared && m_prepared->file == step.file) {
        lines = std::move(m_prepared->lines);
        // No file is opened here, so the name for messages is the one prepareFile showed.
        m_fileName = m_prepared->shown;
        m_prepared.reset();
        emitStatus(true);
    } else {
        m_prepared.reset();
        const Result opened = openWithHeading(step.file);
        if (!opened)
            return opened;
        const QString shown = m_fileName;
        // Every line is read and checked before the table is touched: a file that cannot be
        // read to its end, or a line of which cannot be read, leaves the table as it was.
        int dataLines = 0;
        lines = readAndCheckLines(step.counted, &dataLines);
        closeImportFile();
        emitStatus(true);
        if (const Result read = refusedUnread(shown); !read)
            return read;
    }
    Result result;
    {
        // The datasets and the relay live in this block, so they are restored before the held
        // messages are shown below it.
        StepDataset rows(m_module, step.model, step.filter);
        std::unique_ptr<StepDataset> contacts;
        // Steps that may add contact persons also get the contact query in its reads-none state,
        // as fillCompany and fillHead insert into it.
        if (step.withContacts)
            contacts = std::make_unique<StepDataset>(m_module, m_module->ContactQuery, QString());
        HeldMessages held(m_heldMessages);
        const QSqlDatabase db = m_module->MyConnection;
        Dataset *ds = step.model;
        // The number-batch calls below are made only for these datasets, which hand out document
        // or entry numbers.
        const bool numbered = ds == m_module->OrderTable || ds == m_module->OfferTable ||
                ds == m_module->POTable || ds == m_module->InvoiceTable ||
                ds == m_module->EntriesTable;
        result = runWrite(db, {step.model}, [&]() -> Result {
            if (step.before) {
                const Result r = step.before();
                if (!r)
                    return r;
            }
            // A dataset that could not be opened stops the step here, after before but before any
            // line.
            if (!ds->isActive())
                return Result::failure(QStringLiteral("Tabellen kan ikke åpnes for importen."));
            if (step.withContacts) {
                const Result r = readNextContactId();
                if (!r)
                    return r;
            }
            // The number lock once for the step; the numbers checked without a statement.
            if (numbered) {
                const Result r = m_module->beginNumberBatch(*ds);
                if (!r)
                    return r;
            }
            // One line into the dataset and posted: the reason when it was not taken. A new
            // row refused with a message of its own stops the step: that refusal is the
            // step's one message.
            bool insertRefused = false;
            // Posts one line: a new row, the step's fill, then postRow. It returns with no reason
            // when the line went in or was left out on purpose. told records how many messages
            // were held before the line, so an InsertRefused stops the step only when a rule held
            // a message during this line; a silent refusal is skipped like any other failed line.
            auto postLine = [&](const ReadLine &read) {
                Line line {read.text, read.unfinished};
                QString reason;
                const qsizetype told = m_heldMessages.size();
                try {
                    insertRow(*ds);
                    step.fill(*ds, line);
                    const Result r = postRow(*ds);
                    if (!r) {
                        LogLine(QStringLiteral("Import: ") + r.detail());
                        reason = r.message().isEmpty() ? QStringLiteral("ble ikke lagret")
                                                       : r.message();
                    }
                } catch (const LineLeftOut &) {
                    // Left out as the question said: not a failure of the step.
                    if (ds->isEditing())
                        ds->cancel();
                    return;
                } catch (const InsertRefused &) {
                    insertRefused = m_heldMessages.size() > told;
                    reason = QStringLiteral("ble ikke lagret");
                } catch (const ImportLineError &e) {
                    reason = e.reason();
                } catch (const OperationAborted &) {
                    reason = QStringLiteral("stoppet av en regel");
                } catch (const std::exception &e) {
                    reason = QString::fromUtf8(e.what());
                }
                // An empty reason means the line was taken, into the dataset or into the stretch's
                // bulk.
                if (reason.isEmpty())
                    return;
                // The row is cancelled so that the next line's insertRow starts from a clean
                // state.
                if (ds->isEditing())
                    ds->cancel();
                // A refusal that came with its own message is not added to m_skipped; the held
                // message is what the user sees.
                if (!insertRefused)
                    skip(read.number, reason, step.counted);
            };
            // The lines go in stretches written by a few statements. A stretch the server
            // refuses is undone to its savepoint and posted again line by line, so that the
            // line at fault is named as when each line is posted.
            const qsizetype stretch = 500;
            BulkRows bulk;
            Result r;
            for (qsizetype from = 0; from < lines.size() && r; from += stretch) {
                const qsizetype to = qMin(lines.size(), from + stretch);
                // What the lines of a stretch change outside the database: the look-up maps, the
                // next contact id, the skipped lines and the failure count. It is put back when
                // the stretch is undone, so the line-by-line pass starts where the stretch did.
                const auto lookups = m_lookups;
                const int nextContact = m_nextContactId;
                const qsizetype skipped = m_skipped.size();
                const int failed = ImportFailedCount;
                // The number state marked here is what rewindNumberBatch goes back to below when
                // the stretch is undone.
                if (numbered)
                    m_module->markNumberBatch(*ds);
                // In MySQL, setting a savepoint of the same name again replaces the earlier one,
                // so each stretch's savepoint lies just before its own statements.
                r = sqlStep(db, QStringLiteral("SAVEPOINT v4_lines"));
                if (!r)
                    break;
                bulk.clear();
                // While m_bulk is set, postRow gathers new rows instead of posting them.
                m_bulk = &bulk;
                for (qsizetype i = from; i < to; ++i) {
                    const ReadLine &read = lines.at(i);
                    ImportLineCount = read.number;
                    ImportFieldCount = 0;
                    ImportCurrentLine = read.text;
                    emitStatus(false);
                    // With quick set, progress is reported only on every 2048th line.
                    if (progress && (!quick || i % 2048 == 0))
                        progress(i + 1, lines.size());
                    postLine(read);
                    if (insertRefused)
                        break;
                }
                m_bulk = nullptr;
                if (insertRefused)
                    break;
                // Sends every row gathered in the stretch; an empty text means all of them went
                // in.
                const QString refused = bulk.write(db);
                if (refused.isEmpty())
                    continue;
                LogLine(QStringLiteral("Import: ") + refused);
                // Undoes only this stretch's statements; earlier stretches and before's work stay.
                r = sqlStep(db, QStringLiteral("ROLLBACK TO SAVEPOINT v4_lines"));
                if (!r)
                    break;
                m_lookups = lookups;
                m_nextContactId = nextContact;
                m_skipped.resize(skipped);
                ImportFailedCount = failed;
                if (numbered)
                    m_module->rewindNumberBatch(*ds);
                // Rows the stretch changed in the dataset are as they were again.
                if (!step.filter.isEmpty())
                    ds->refresh();
                // The second pass runs with m_bulk null, so each line is posted at once and the
                // row the server refuses is skipped under its own line number.
                for (qsizetype i = from; i < to && !insertRefused; ++i)
                    postLine(lines.at(i));
                if (insertRefused)
                    break;
                // The second pass took its contact ids from the server, so the next id for the
                // following stretch is read again.
                if (step.withContacts)
                    r = readNextContactId();
            }
            m_bulk = nullptr;
            if (numbered)
                m_module->endNumberBatch(*ds);
            // The refusing rule has told the user already, so the failure carries no text of its
            // own.
            if (insertRefused)
                return Result::failure(QString());
            if (!r)
                return r;
            // A line the table did not take: what the step emptied comes back with the
            // rollback.
            if (!m_skipped.isEmpty())
                return Result::refusal(refusedText());
            // after runs only when every line went in.
            if (step.after)
                return step.after();
            return Result::success();
        });
        m_bulk = nullptr;
        // Repeated after runWrite, since the body returns early on several paths before reaching
        // its own endNumberBatch.
        m_module->endNumberBatch(*ds);
    }
    emitStatus(true);
    // Shown after runWrite, once each, in the order first held.
    for (const auto &[text, kind] : std::as_const(m_heldMessages))
        Prompt::message(text, QString(), kind);
    return result;
}

// ---------------------------------------------------------------- look-ups

void TRavlo4Import::clearLookups()
{
    m_lookups.clear();
}

// Returns the id of the lowest-id row whose column equals text ignoring case, or 0. The first call
// for a table and column loads the whole column into m_lookups; later calls use only the map, so
// rows added during the step show only through rememberContact. A failed query caches an empty
// map, so later look-ups in that column give 0 without asking again. An empty text finds only a
// row whose column holds an empty text.
int TRavlo4Import::lookup(const QString &table, const QString &column, const QString &text)
{
    const QString key = table + QLatin1Char('.') + column;
    auto it = m_lookups.find(key);
    if (it == m_lookups.end()) {
        QHash<QString, int> map;
        SqlQuery q(m_module->MyConnection);
        if (q.exec(QStringLiteral("SELECT id, `%1` FROM `%2` WHERE `%1` IS NOT NULL ORDER BY id")
                           .arg(column, table))) {
            while (q.next()) {
                const QString value = q.value(1).toString().toLower();
                if (!map.contains(value))
                    map.insert(value, q.value(0).toInt());
            }
        }
        it = m_lookups.insert(key, map);
    }
    return it->value(text.toLower(), 0);
}

// Texts under four characters are taken as initials, longer ones as full names: "KH" is looked up
// by initials, "Kari" by realname.
int TRavlo4Import::findUser(const QString &text)
{
    return lookup(QStringLiteral("users"),
                  text.size() < 4 ? QStringLiteral("initials") : QStringLiteral("realname"), text);
}

// Loads the contact names first, so that a later load cannot replace the map holding this id; a
// name already known keeps its first id.
void TRavlo4Import::rememberContact(const QString &name, int id)
{
    lookup(QStringLiteral("contact"), QStringLiteral("realname"), name);
    auto &map = m_lookups[QStringLiteral("contact.realname")];
    if (!map.contains(name.toLower()))
        map.insert(name.toLower(), id);
}

// ---------------------------------------------------------------- register steps

Result TRavlo4Import::ImportEmployees()
{
    // Imports employees into users. Every row with a database username stays, and so does the
    // logged-on user's row; the rest are deleted. A line whose initials match a kept row edits
    // that row, and every other line becomes a new user.
    const QSqlDatabase db = m_module->MyConnection;
    QHash<QString, int> kept;
    StepSpec s;
    s.file = QStringLiteral("ansatt_.csv");
    s.model = m_module->UserTable;
    // The rows that stay, so that their lines can edit them.
    {
        SqlQuery q(db);
        q.prepare(QStringLiteral("SELECT id FROM users WHERE (username IS NOT NULL AND "
                                 "username<>'') OR id=?"));
        q.addBindValue(CurrentUserId);
        QStringList ids;
        if (q.exec())
            while (q.next())
                ids << q.value(0).toString();
        // With no kept row, the filter stays empty and the dataset reads none.
        if (!ids.isEmpty())
            s.filter = QStringLiteral("id IN (") + ids.join(QLatin1Char(',')) + QLatin1Char(')');
    }
    // Rows of database accounts stay: without its row an account logs on as administrator.
    s.before = [&]() -> Result {
        const Result r = sqlStep(db,
                                 QStringLiteral("DELETE FROM users WHERE (username IS NULL OR "
                                                "username='') AND id<>?"),
                                 {CurrentUserId});
        if (!r)
            return r;
        // Kept initials map to the lowest id among the kept rows, ignoring case; they are read
        // after the delete, so only kept rows are left to match.
        SqlQuery q(db);
        q.exec(QStringLiteral("SELECT id, initials FROM users WHERE initials IS NOT NULL "
                              "ORDER BY id"));
        while (q.next())
            if (!kept.contains(q.value(1).toString().toLower()))
                kept.insert(q.value(1).toString().toLower(), q.value(0).toInt());
        return Result::success();
    };
    s.fill = [&](Dataset &ds, Line &l) {
        const QString initials = l.next();
        const int keptId = kept.value(initials.toLower(), 0);
        // The new row from insertRow is cancelled, and the kept row is located and put in edit
        // state instead; postRow then posts it at once, as it is not an insert. Two lines with the
        // same kept initials both edit that row, and the later line's values win.
        if (keptId > 0) {
            ds.cancel();
            if (!ds.locate(QStringLiteral("id"), keptId) || !ds.edit())
                throw ImportLineError(QStringLiteral("brukeren %1 kan ikke endres").arg(initials));
        }
        setText(ds, "initials", initials);
        setInt(ds, "usertag", integer(l.next()));
        setText(ds, "realname", l.next());
        setText(ds, "streetaddress", l.next());
        setText(ds, "postalcode", l.next());
        setText(ds, "city", l.next());
        setText(ds, "homephone", l.next());
        setText(ds, "mobilephone", l.next());
        // Field 9 is passed over. Title is field 10, fields 11 to 23 are passed over, field 24
        // carries the active flag, and after six more fields the e-mail is field 31.
        l.skip(1);
        setText(ds, "title", l.next());
        l.skip(13);
        const bool active = isTrue(l.next());
        // A kept row's group and state belong to its database account and its rights.
        if (keptId == 0) {
            setInt(ds, "activ", active ? 1 : 0);
            setInt(ds, "usergroup", active ? 100 : 149);
            setInt(ds, "defaultgroup", active ? 100 : 149);
        }
        l.skip(6);
        setText(ds, "email", l.next());
    };
    return runStep(s);
}

Result TRavlo4Import::ImportContacts()
{
    // Empties contact and posts each line as a new contact person; with no filter, the contact
    // query holds no rows while lines post. The company id is stored as NULL when empty, and field
    // 9 is passed over before the home phone.
    StepSpec s;
    s.file = QStringLiteral("kontakt_.csv");
    s.model = m_module->ContactQuery;
    s.before = [this] {
        return sqlStep(m_module->MyConnection, QStringLiteral("DELETE FROM contact"));
    };
    s.fill = [](Dataset &ds, Line &l) {
        setIntText(ds, "companyid", l.next());
        setText(ds, "realname", l.next());
        setText(ds, "internalphone", l.next());
        setText(ds, "mobilephone", l.next());
        setText(ds, "telefax", l.next());
        setText(ds, "email", l.next());
        setText(ds, "department", l.next());
        setText(ds, "title", l.next());
        l.skip(1);
        setText(ds, "homephone", l.next());
    };
    return runStep(s);
}

// Posts the contacts dataset's new row and returns the contact's id. Within a stretch, the counter
// advances past the id it gave, so the caller can link to a contact whose row is not yet written.
// Outside a stretch, the id is read back with LAST_INSERT_ID. A refused contact is cancelled and
// refuses the whole line.
int TRavlo4Import::postContact(Dataset &contacts)
{
    // In a stretch the id is handed out here; posted on its own the row gets the server's.
    if (m_bulk)
        setInt(contacts, "id", m_nextContactId);
    const Result r = postRow(contacts);
    if (!r) {
        contacts.cancel();
        throw ImportLineError(QStringLiteral("kontaktpersonen ble ikke lagret: ") + r.message());
    }
    if (!m_bulk)
        return lastInsertId();
    return m_nextContactId++;
}

int TRavlo4Import::lastInsertId() const
{
    // Returns 0 when the query fails or gives no row.
    SqlQuery q(m_module->MyConnection);
    if (q.exec(QStringLiteral("SELECT LAST_INSERT_ID()")) && q.next())
        return q.value(0).toInt();
    return 0;
}

// Fills a company row from a lever line and finds or adds its contact person. Field 6 names the
// person, fields 9 and 23 give the person's mobile and home phones, and field 10 is the company
// id, set as the row's id and given to a new contact as its company.
void TRavlo4Import::fillCompany(Dataset &ds, Line &l, Dataset &contacts)
{
    setText(ds, "companyname", l.next());
    setText(ds, "streetaddress", l.next());
    setText(ds, "postaladdress", l.next());
    setText(ds, "postalcode", l.next());
    setText(ds, "city", l.next());
    const QString person = l.next();
    setText(ds, "phone", l.next());
    setText(ds, "telefax", l.next());
    const QString mobile = l.next();
    const int id = integer(l.next());
    setInt(ds, "id", id);
    setText(ds, "custno", l.next());
    setFlag(ds, "partner", l.next());
    setFlag(ds, "blacklisted", l.next());
    setFlag(ds, "tax", l.next());
    setFlag(ds, "partner", l.next());
    setText(ds, "orgnumber", l.next());
    setText(ds, "object_text", l.next());
    setFlag(ds, "customer", l.next());
    setFlag(ds, "vendor", l.next());
    setFlag(ds, "equipvendor", l.next());
    setText(ds, "branch", l.next());
    l.skip(1);
    const QString home = l.next();
    // A company imported again finds its contact person again instead of adding a twin.
    const QString personKey = person.toLower() + QLatin1Char('|') + QString::number(id);
    // Keyed by lower-case name and company id, such as "kari|12"; only the lowest id of each key
    // is kept. The empty key with 0 marks the map as loaded, so a contact table with no named rows
    // is not queried again on every line.
    auto &persons = m_lookups[QStringLiteral("contact.person")];
    if (persons.isEmpty()) {
        SqlQuery q(m_module->MyConnection);
        persons.insert(QString(), 0);
        if (q.exec(QStringLiteral("SELECT id, realname, companyid FROM contact WHERE realname "
                                  "IS NOT NULL ORDER BY id")))
            while (q.next()) {
                const QString key = q.value(1).toString().toLower() + QLatin1Char('|') +
                        QString::number(q.value(2).toInt());
                if (!persons.contains(key))
                    persons.insert(key, q.value(0).toInt());
            }
    }
    // A known person is linked without a new row; an empty name links nothing.
    if (!person.isEmpty() && persons.value(personKey, 0) > 0) {
        setInt(ds, "defaultcontact", persons.value(personKey));
    } else if (!person.isEmpty()) {
        // The contact row is inserted and posted before the company row, so within a stretch its
        // INSERT goes first. Its key is remembered, so later lines with the same person and
        // company reuse it.
        insertRow(contacts);
        setText(contacts, "realname", person);
        setText(contacts, "mobilephone", mobile);
        setText(contacts, "homephone", home);
        setInt(contacts, "companyid", id);
        const int newId = postContact(contacts);
        persons.insert(personKey, newId);
        setInt(ds, "defaultcontact", newId);
    }
    // Fields 24 to 26 are passed over. E-mail, bank account, home page and folder are fields 27 to
    // 30. The account number is field 32 and reads as 0 when it is no number.
    l.skip(3);
    setText(ds, "email", l.next());
    setText(ds, "bankaccount", l.next());
    setText(ds, "homepage", l.next());
    setText(ds, "companyfolder", l.next());
    l.skip(1);
    setInt(ds, "accountnr", integer(l.next()));
}

Result TRavlo4Import::ImportCompanies()
{
    // Empties company and imports lever_.csv. The contact persons it adds go in beside the
    // contacts already there rather than replacing them.
    StepSpec s;
    s.file = QStringLiteral("lever_.csv");
    s.model = m_module->CompanyTable;
    s.withContacts = true;
    s.before = [this] {
        return sqlStep(m_module->MyConnection, QStringLiteral("DELETE FROM company"));
    };
    s.fill = [this](Dataset &ds, Line &l) { fillCompany(ds, l, *m_module->ContactQuery); };
    return runStep(s);
}

Result TRavlo4Import::ImportAccounts()
{
    StepSpec s;
    s.file = QStringLiteral("kontoer_.csv");
    s.model = m_module->AccountTable;
    s.before = [this] {
        return sqlStep(m_module->MyConnection, QStringLiteral("DELETE FROM accounts"));
    };
    s.fill = [](Dataset &ds, Line &l) {
        // The account number fills both account, as NULL when empty, and the row's id, which needs
        // a whole number: "1920" gives id 1920, while an empty field refuses the line.
        const QString account = l.next();
        setIntText(ds, "account", account);
        setInt(ds, "id", strictInteger(account));
        setText(ds, "accountname", l.next());
        setNumber(ds, "sum", l.next());
        setNumber(ds, "budget", l.next());
        setIntText(ds, "vattype", l.next());
        setNumber(ds, "credit", l.next());
        l.skip(1);
        setText(ds, "bankaccountnumber", l.next());
        setNumber(ds, "mortage", l.next());
        l.skip(1);
        setFlag(ds, "bankaccount", l.next());
    };
    return runStep(s);
}

Result TRavlo4Import::ImportAssets()
{
    // Empties asset and fills it from utstyr_.csv. Vendor, run hours and priority are stored as
    // NULL when empty, and the wattage as 0 when it is no number.
    StepSpec s;
    s.file = QStringLiteral("utstyr_.csv");
    s.model = m_module->AssetTable;
    s.before = [this] {
        return sqlStep(m_module->MyConnection, QStringLiteral("DELETE FROM asset"));
    };
    s.fill = [](Dataset &ds, Line &l) {
        setText(ds, "assetnumber", l.next());
        l.skip(2);
        setText(ds, "assetname", l.next());
        setText(ds, "location", l.next());
        l.skip(1);
        setIntText(ds, "vendor", l.next());
        l.skip(1);
        setDate(ds, "installed", l.next());
        setDate(ds, "installed", l.next());
        setDate(ds, "runhourdate", l.next());
        setIntText(ds, "runhours", l.next());
        setNumber(ds, "price", l.next());
        setText(ds, "sparepart", l.next());
        setIntText(ds, "priority", l.next());
        l.skip(6);
        setFlag(ds, "service", l.next());
        setText(ds, "object_text", l.next());
        l.skip(8);
        setText(ds, "model", l.next());
        setText(ds, "serial", l.next());
        l.skip(1);
        setInt(ds, "watt", integer(l.next()));
    };
    return runStep(s);
}

Result TRavlo4Import::ImportProjects()
{
    // Empties project and imports prosjekt_.csv; failed lines are counted.
    StepSpec s;
    s.file = QStringLiteral("prosjekt_.csv");
    s.model = m_module->ProjectTable;
    s.counted = true;
    s.before = [this] {
        return sqlStep(m_module->MyConnection, QStringLiteral("DELETE FROM project"));
    };
    s.fill = [this](Dataset &ds, Line &l) {
        setText(ds, "projectnumber", l.next());
        setText(ds, "projectname", l.next());
        setInt(ds, "projectcompany", integer(l.next()));
        l.skip(1);
        setText(ds, "object_text", l.next());
        const QString a = l.next();
        const QString b = l.next();
        const QString c = l.next();
        // Fields 6 to 8 make the location as the first field, a line break, then the other two
        // joined by a blank: "A", "B", "C" give "A\r\nB C".
        setText(ds, "projectlocation", a + QStringLiteral("\r\n") + b + QLatin1Char(' ') + c);
        l.skip(21);
        setDate(ds, "startdate", l.next());
        setDate(ds, "enddate", l.next());
        // Field 32 names a contact person whose look-up the old program never used.
        lookup(QStringLiteral("contact"), QStringLiteral("realname"), l.next());
        // The responsible user is found by initials or name; 0 when none matches.
        setInt(ds, "internalcontact", findUser(l.next()));
        l.skip(2);
        const int status = integer(l.next());
        // Status 0, 1 and 2 become 5, 10 and 20, and other values are stored as they are; a field
        // that is no number reads as 0 and so becomes 5.
        setInt(ds, "projectstatus", status == 0 ? 5 : status == 1 ? 10 : status == 2 ? 20 : status);
    };
    return runStep(s);
}

Result TRavlo4Import::ImportSubProjects()
{
    // Empties subproject. The project link is the file's project id taken as a number, 0 when it
    // is no number.
    StepSpec s;
    s.file = QStringLiteral("systemer_.csv");
    s.model = m_module->SubProjectTable;
    s.before = [this] {
        return sqlStep(m_module->MyConnection, QStringLiteral("DELETE FROM subproject"));
    };
    s.fill = [this](Dataset &ds, Line &l) {
        setText(ds, "systemnumber", l.next());
        setText(ds, "systemname", l.next());
        setDate(ds, "startdate", l.next());
        setDate(ds, "enddate", l.next());
        l.skip(5);
        setInt(ds, "internalcontact", findUser(l.next()));
        l.skip(4);
        setText(ds, "object_text", l.next());
        l.skip(6);
        setInt(ds, "project", integer(l.next()));
    };
    return runStep(s);
}

Result TRavlo4Import::ImportEntries()
{
    // Every line brings its own entry number.
    FlagGuard numbering(NoEntryNumbering, true);
    StepSpec s;
    s.file = QStringLiteral("poster_.csv");
    s.model = m_module->EntriesTable;
    s.counted = true;
    s.before = [this] {
        return sqlStep(m_module->MyConnection, QStringLiteral("DELETE FROM entries"));
    };
    s.fill = [this](Dataset &ds, Line &l) {
        // The entry number is required and must be whole; a line without a date is refused rather
        // than stored without one.
        setInt(ds, "entryno", strictInteger(l.next()));
        const QString date = l.next();
        if (date.isEmpty())
            throw ImportLineError(QStringLiteral("datoen mangler"));
        setDate(ds, "entrydate", date);
        const QString company = l.next();
        if (!company.isEmpty())
            setIntText(ds, "companyid", company);
        l.skip(1);
        setNumber(ds, "sum", l.next());
        // Accounts read as 0 when they are no numbers; project and asset are found by their
        // numbers, 0 when unknown.
        setInt(ds, "to_account", integer(l.next()));
        setInt(ds, "from_account", integer(l.next()));
        setInt(ds, "projectid",
               lookup(QStringLiteral("project"), QStringLiteral("projectnumber"), l.next()));
        l.skip(1);
        setInt(ds, "assetid",
               lookup(QStringLiteral("asset"), QStringLiteral("assetnumber"), l.next()));
        setInt(ds, "subassetid", integer(l.next()));
        l.skip(1);
        setText(ds, "invoiceno", l.next());
        setText(ds, "entrytext", l.next());
        // Only the exact text 25% gives vat code 0; anything else, empty included, gives 4.
        setInt(ds, "vatcode", l.next() == QLatin1String("25%") ? 0 : 4);
    };
    return runStep(s);
}

Result TRavlo4Import::ImportTimes()
{
    // Empties calendar and imports timer_.csv, where field 2 is the day and fields 3 and 4 are the
    // start and end times.
    StepSpec s;
    s.file = QStringLiteral("timer_.csv");
    s.model = m_module->CalendarTable;
    s.before = [this] {
        return sqlStep(m_module->MyConnection, QStringLiteral("DELETE FROM calendar"));
    };
    s.fill = [this](Dataset &ds, Line &l) {
        l.skip(1);
        const QString day = l.next();
        QString from = l.next();
        QString to = l.next();
        // With no day, the times are left unset even when they are given.
        if (!day.isEmpty()) {
            // "24:00" is midnight at the end of the day.
            auto at = [&day](QString time) {
                const bool midnight = time == QLatin1String("24:00");
                if (midnight)
                    time = QStringLiteral("00:00");
                const QDateTime t = dateTime(TrimTrailingBlanks(day + QLatin1Char(' ') + time));
                return midnight ? t.addDays(1) : t;
            };
            ds.fieldByName(QStringLiteral("time_from")).setAsDateTime(at(from));
            ds.fieldByName(QStringLiteral("time_to")).setAsDateTime(at(to));
        }
        setText(ds, "subject", l.next());
        setInt(ds, "userid", findUser(l.next()));
        setNumber(ds, "hours", l.next());
        setNumber(ds, "hours_50", l.next());
        setNumber(ds, "hours_100", l.next());
        const QString project = l.next();
        setInt(ds, "projectid",
               lookup(QStringLiteral("project"), QStringLiteral("projectnumber"), project));
        const QString part = l.next();
        bool isNumber = false;
        const int projectNumber = project.toInt(&isNumber);
        // A project field that is a positive number marks a project line: its part field is looked
        // up as a subproject number and event_type becomes 1028. Otherwise the part field is an
        // order id, 0 when it is no number.
        if (!isNumber || projectNumber < 1) {
            setInt(ds, "orderid", integer(part));
        } else {
            setInt(ds, "systemid",
                   lookup(QStringLiteral("subproject"), QStringLiteral("systemnumber"), part));
            setInt(ds, "event_type", 1028);
        }
        const int asset = lookup(QStringLiteral("asset"), QStringLiteral("assetnumber"), l.next());
        setInt(ds, "assetid", asset);
        // A found asset sets event_type to 5, replacing 1028.
        if (asset > 0)
            setInt(ds, "event_type", 5);
        setInt(ds, "subassetid", integer(l.next()));
        setInt(ds, "job", integer(l.next()));
        setText(ds, "object_text", l.next());
        // Types 0 to 3 move up by one, so 0 becomes 1 and 3 becomes 4; 4 to 15 and negatives stay
        // as they are. Above 15 the row gets timetype 16, keeps the file's value in timetype2, and
        // gets event_type 24, replacing any set above: 17 gives timetype 16 and timetype2 17.
        int type = integer(l.next());
        if (type >= 0 && type <= 3)
            ++type;
        if (type > 15) {
            setInt(ds, "timetype", 16);
            setInt(ds, "timetype2", type);
            setInt(ds, "event_type", 24);
        } else {
            setInt(ds, "timetype", type);
        }
        l.skip(2);
        setInt(ds, "external_company", integer(l.next()));
        const QString read = l.next();
        // Ja sets read_order 1 and status 20, and Nei sets read_order 0; any other text leaves
        // both as they are.
        if (read == QLatin1String("Ja")) {
            setInt(ds, "read_order", 1);
            setInt(ds, "status", 20);
        } else if (read == QLatin1String("Nei")) {
            setInt(ds, "read_order", 0);
        }
        l.skip(1);
        // Priority is 3 for Ja and 5 for anything else; routine follows Ja and Nei the way
        // read_order does.
        setInt(ds, "priority", l.next() == QLatin1String("Ja") ? 3 : 5);
        const QString routine = l.next();
        if (routine == QLatin1String("Ja"))
            setInt(ds, "routine", 1);
        else if (routine == QLatin1String("Nei"))
            setInt(ds, "routine", 0);
    };
    return runStep(s);
}

Result TRavlo4Import::ImportProducts()
{
    // Imports products from productFile, or varer_.csv when it is empty. With emptyProducts the
    // product table is emptied first; otherwise lines whose product number exists already are left
    // out. after recounts the on-order figures in the same write.
    StepSpec s;
    s.file = productFile.isEmpty() ? QStringLiteral("varer_.csv") : productFile;
    s.model = m_module->ProductTable;
    if (emptyProducts) {
        const QString table = productTable();
        s.before = [this, table] {
            return sqlStep(m_module->MyConnection, QStringLiteral("DELETE FROM `%1`").arg(table));
        };
    }
    s.after = [this] { return recountOnOrder(); };
    const bool adding = !emptyProducts;
    s.fill = [this, adding](Dataset &ds, Line &l) {
        // The number is the file's first field between the optional prefix and suffix: prefix
        // "X-", field "100" and suffix "-B" give "X-100-B".
        const QString code =
                (usePrefix ? prefix : QString()) + l.next() + (useSuffix ? suffix : QString());
        // Added to a filled table, a product number there already (or given by an earlier
        // line) leaves its line out; the numbers taken are kept with the look-ups, so that a
        // stretch posted again line by line starts from the same ones.
        if (adding) {
            auto &taken = m_lookups[QStringLiteral("product.taken")];
            // First use loads the table's existing numbers in lower case, with the empty key as
            // the loaded mark. The comparison ignores case, so "abc" is left out when "ABC" is
            // there.
            if (taken.isEmpty()) {
                taken.insert(QString(), 0);
                for (const QString &c : existingProductCodes())
                    taken.insert(c, 1);
            }
            if (taken.contains(code.toLower()))
                throw LineLeftOut();
            // Taken at once, so a later line with the same number is left out as well.
            taken.insert(code.toLower(), 1);
        }
        setText(ds, "productcode", code);
        setText(ds, "vendorid", l.next());
        setText(ds, "producttext", l.next());
        l.skip(1);
        setIntText(ds, "vendor", l.next());
        l.skip(1);
        setNumber(ds, "cost", l.next());
        setNumber(ds, "discount", l.next());
        setNumber(ds, "freight", l.next());
        setNumber(ds, "direct_cost", l.next());
        l.skip(1);
        setNumber(ds, "instock", l.next());
        setText(ds, "piece", l.next());
        l.skip(1);
        const QString addOn = l.next();
        // With True in the field after it, the add-on is stored as a percentage; with False, as an
        // amount; with anything else, neither is set.
        const QString kind = l.next();
        if (kind == QLatin1String("True"))
            setNumber(ds, "addpercent", addOn);
        else if (kind == QLatin1String("False"))
            setNumber(ds, "addsum", addOn);
        l.skip(2);
        setNumber(ds, "minstock", l.next());
        setNumber(ds, "insale", l.next());
        setText(ds, "locationpos", l.next());
        setText(ds, "productgroup", l.next());
        setDate(ds, "lastorder", l.next());
        setDate(ds, "lastsale", l.next());
        l.skip(7);
        setText(ds, "object_text", l.next());
        l.skip(1);
        setFlag(ds, "ownproduction", l.next());
        l.skip(3);
        setNumber(ds, "inorder", l.next());
        l.skip(1);
        setText(ds, "internaltext", l.next());
    };
    return runStep(s);
}

// ---------------------------------------------------------------- documents

void TRavlo4Import::fillHead(Dataset &ds, Line &l, QChar letter, Dataset &contacts)
{
    // Fills a document head from a 99-file line for the letter's kind. Invoice-only fields are
    // read for every kind but stored only for f; field 54 is stored as object_text only for the
    // other kinds.
    const bool invoice = letter == QLatin1Char('f');
    // The delivery date comes from the file only.
    ds.fieldByName(QStringLiteral("deliverydate")).clear();
    const QString id = l.next();
    // The first field is both the numeric id, 0 when it is no number, and the order number text.
    setInt(ds, "id", integer(id));
    setText(ds, "ordernumber", id);
    l.skip(1);
    const QString status = l.next();
    setText(ds, "status", status);
    // A paid status sets payd at once; field 47 below may set it too.
    if (invoice && status == QLatin1String("Betalt"))
        setInt(ds, "payd", 1);
    setText(ds, "subject", l.next());
    setNumber(ds, "ordercost", l.next());
    setText(ds, "department", l.next());
    const QString person = l.next();
    // Unlike the company step, the contact person is found by name alone, across all companies.
    const int contact = lookup(QStringLiteral("contact"), QStringLiteral("realname"), person);
    if (contact > 0)
        setInt(ds, "external_contact", contact);
    setInt(ds, "userid", findUser(l.next()));
    l.skip(6);
    const QVariant company = integer(l.next());
    setInt(ds, "companyid", company.toInt());
    // A named person not found becomes a new contact tied to the document's company, and is
    // remembered so later lines with the same name link to it.
    if (contact == 0 && !person.isEmpty()) {
        insertRow(contacts);
        setText(contacts, "realname", person);
        setInt(contacts, "companyid", company.toInt());
        const int newId = postContact(contacts);
        rememberContact(person, newId);
        setInt(ds, "external_contact", newId);
    }
    const QString a = l.next();
    const QString b = l.next();
    const QString c = l.next();
    const QString d = l.next();
    // Fields 16 to 19 give the first field, a line break, the second, a line break, and the third
    // and fourth joined by a blank, stored as UTF-8 bytes: "A", "B", "C", "D" give "A\r\nB\r\nC
    // D".
    const QString address =
            a + QStringLiteral("\r\n") + b + QStringLiteral("\r\n") + c + QLatin1Char(' ') + d;
    ds.fieldByName(QStringLiteral("deliveryaddress")).setAsBytes(address.toUtf8());
    const QString delivery = l.next();
    // Only a text with dots as its third and sixth characters is read as the delivery date:
    // "05.03.2021" is, while "5.3.2021" is not and leaves the date empty.
    if (delivery.size() >= 6 && delivery.at(2) == QLatin1Char('.') &&
        delivery.at(5) == QLatin1Char('.'))
        setDate(ds, "deliverydate", delivery);
    setDate(ds, "orderdate", l.next());
    const QString f22 = l.next();
    if (invoice)
        setDate(ds, "paymentdate", f22);
    setText(ds, "payment", l.next());
    l.skip(2);
    setInt(ds, "projectid",
           lookup(QStringLiteral("project"), QStringLiteral("projectnumber"), l.next()));
    l.skip(10);
    setNumber(ds, "lockedprice", l.next());
    setText(ds, "pricelocktext", l.next());
    setFlag(ds, "pricelock", l.next());
    l.skip(1);
    const QString f41 = l.next();
    const QString f42 = l.next();
    if (invoice) {
        setFlag(ds, "paynotice", f41);
        setDate(ds, "payd_date", f42);
    }
    // Only the exact text False in field 43 sets vat code 4; otherwise the row keeps the code it
    // had.
    if (l.next() == QLatin1String("False"))
        setInt(ds, "vatcode", 4);
    setText(ds, "currency", l.next());
    setText(ds, "deliverycondition", l.next());
    l.skip(1);
    const QString f47 = l.next();
    const QString f48 = l.next();
    const QString f49 = l.next();
    l.skip(2);
    const QString f52 = l.next();
    const QString f53 = l.next();
    const QString f54 = l.next();
    if (invoice) {
        setFlag(ds, "payd", f47);
        setNumber(ds, "sum_paid", f48);
        setDate(ds, "payd_date", f49);
        setFlag(ds, "mortage", f52);
        setFlag(ds, "credit", f53);
    } else {
        setText(ds, "object_text", f54);
    }
}

Result TRavlo4Import::runHeadStep(QChar letter, bool linesReplacedNext)
{
    // Runs the head step for one document kind. That kind's numbering flag is held true for the
    // step, the head table is emptied, and each posted head's id is kept in posted.
    const QString table = headTable(letter);
    bool *flag = letter == QLatin1Char('i') ? &NoPONumbering
            : letter == QLatin1Char('o')    ? &NoOrderNumbering
            : letter == QLatin1Char('t')    ? &NoOfferNumbering
                                            : &NoInvoiceNumbering;
    FlagGuard numbering(*flag, true);
    Dataset *head = letter == QLatin1Char('i') ? m_module->POTable
            : letter == QLatin1Char('o')       ? m_module->OrderTable
            : letter == QLatin1Char('t')       ? m_module->OfferTable
                                               : m_module->InvoiceTable;
    QList<int> posted;
    StepSpec s;
    s.file = QString(letter) + QStringLiteral("99_.csv");
    s.model = head;
    s.counted = true;
    s.withContacts = true;
    s.before = [&]() -> Result {
        return sqlStep(m_module->MyConnection, QStringLiteral("DELETE FROM `%1`").arg(table));
    };
    s.fill = [&](Dataset &ds, Line &l) {
        fillHead(ds, l, letter, *m_module->ContactQuery);
        // The id each head was given, for the purchase-order totals in after.
        posted.append(ds.fieldByName(QStringLiteral("id")).asInteger());
    };
    // Purchase orders whose lines are already there get their totals from them; not from
    // lines that the next step replaces, which would leave an order that has none in the new
    // file with the totals of lines it no longer has.
    if (letter == QLatin1Char('i') && !linesReplacedNext)
        s.after = [&] { return m_module->RecalcTotalsOf(TradeKind::PO, posted); };
    return runStep(s);
}

Result TRavlo4Import::ImportPurchaseOrders()
{
    return runHeadStep(QLatin1Char('i'));
}

Result TRavlo4Import::ImportOrders()
{
    return runHeadStep(QLatin1Char('o'));
}

Result TRavlo4Import::ImportOffers()
{
    return runHeadStep(QLatin1Char('t'));
}

Result TRavlo4Import::ImportInvoices()
{
    return runHeadStep(QLatin1Char('f'));
}

// Item lines go in batches: one statement for many rows, with the values a line posted
// through the item query would get from its row rules. A batch the server refuses goes again
// line by line, so the line at fault is named.
Result TRavlo4Import::ImportItemLines(QChar letter, bool emptyFirst)
{
    // Imports the v99 lines of one document kind straight into items with multi-row INSERTs. Every
    // line is read and converted first, and one refused line refuses the file. Then, inside one
    // write, the old lines go: all of them, or only those of the file's documents. The rows go in
    // batches, document totals are checked, and purchase orders are recalculated.
    LostConnectionMessage lost(QStringLiteral("%1v99_.csv ble ikke importert, og varelinjene er "
                                              "som før.")
                                       .arg(letter));
    m_skipped.clear();
    m_heldMessages.clear();
    const QString link = linkColumn(letter);
    const Result opened = openWithHeading(QString(letter) + QStringLiteral("v99_.csv"));
    if (!opened)
        return opened;
    const QString shown = m_fileName;
    // The order of these columns is the order of the values built for each line below; a change to
    // one needs the same change to the other.
    static const QStringList columns = {
            QStringLiteral("usergroup"),     QStringLiteral("user"),
            QStringLiteral("rwx_all"),       QStringLiteral("date"),
            QStringLiteral("VATcode"),       QStringLiteral("usertag"),
            QStringLiteral("mark"),          QStringLiteral("orderid"),
            QStringLiteral("poid"),          QStringLiteral("offerid"),
            QStringLiteral("invoiceid"),     QStringLiteral("projectid"),
            QStringLiteral("subprojectid"),  QStringLiteral("assetid"),
            QStringLiteral("productcode"),   QStringLiteral("producttext"),
            QStringLiteral("price"),         QStringLiteral("itemcount"),
            QStringLiteral("discount"),      QStringLiteral("cost"),
            QStringLiteral("itemdelivered"), QStringLiteral("itemremain"),
            QStringLiteral("piece"),         QStringLiteral("weight"),
            QStringLiteral("sum"),           QStringLiteral("sumcost"),
            QStringLiteral("volume")};
    // Position of the document's link column: the line's document id is written there, and the
    // other three link columns keep 0.
    const int linkIndex = columns.indexOf(link);
    // Version 4 took what an order delivered out of stock, and put what a purchase order
    // received into it, before its stock figures were written: such a line comes with that
    // quantity moved, as our own delivery records it, so that no later delivery or receipt
    // moves it again. Offers and invoices move no stock of their own.
    const bool movesStock = letter == QLatin1Char('o') || letter == QLatin1Char('i');
    // Lines with no date get today's date at midnight.
    const QDateTime today(QDate::currentDate(), QTime(0, 0));
    struct Row
    {
        int line;
        QVariantList values;
    };
    QList<Row> rows;
    QList<int> documents;
    QSet<int> seen;
    // The item mark of the last good line becomes CurrentItemMark only once the write has
    // succeeded.
    QString lastMark = CurrentItemMark;
    struct TextColumn
    {
        const char *name;
        int length;
    };
    TextColumn textColumns[] = {{"productcode", 0}, {"producttext", 0}, {"mark", 0}, {"piece", 0}};
    // Each text column's length is read from the database; a text longer than that refuses its
    // line, naming the column.
    for (TextColumn &c : textColumns)
        c.length = ImportColumnLength(m_module->MyConnection, QStringLiteral("items"),
                                      QString::fromLatin1(c.name));
    // Read the whole file first: a file unreadable midway changes nothing.
    int dataLines = 0;
    const QList<ReadLine> lines = readAndCheckLines(true, &dataLines);
    for (const ReadLine &read : lines) {
        Line l {read.text, read.unfinished};
        try {
            // Document id is field 1, product code 2, text 3, price 4, count 5, discount 6, cost
            // 8, delivered 14, mark 16, date 19, unit 20 and weight 22; the remainder in field 17
            // is read and dropped.
            const int docId = integer(l.next());
            const QString code = l.next();
            const QString text = l.next();
            const double price = number(l.next());
            const double count = number(l.next());
            const double discount = number(l.next());
            l.skip(1);
            const double cost = number(l.next());
            l.skip(5);
            const double delivered = number(l.next());
            l.skip(1);
            const QString mark = l.next();
            l.next(); // the remainder follows from count and delivered
            l.skip(1);
            const QDateTime date = dateTime(l.next());
            const QString piece = l.next();
            l.skip(1);
            const double weight = number(l.next());
            // The five numbers are checked together by ValueRanges before any text length is.
            const QString problem =
                    ValueRanges::itemLineProblem(price, count, discount, cost, weight);
            if (!problem.isEmpty())
                throw ImportLineError(problem);
            const QString *texts[] = {&code, &text, &mark, &piece};
            for (int i = 0; i < 4; ++i) {
                if (texts[i]->size() > textColumns[i].length)
                    throw ImportLineError(tooLongText(QString::fromLatin1(textColumns[i].name),
                                                      textColumns[i].length));
            }
            // Price 200, discount 10 and count 3 give a sum of (200 − 20) × 3 = 540. With 1
            // delivered, the remainder is 3 − 1 = 2. A cost of 120 gives a sumcost of 360.
            QVariantList v = {CurrentGroupId,
                              CurrentUserId,
                              0,
                              date.isValid() ? date : today,
                              DefaultVatCode,
                              0,
                              mark,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              0,
                              code,
                              text,
                              price,
                              count,
                              discount,
                              cost,
                              delivered,
                              count - delivered,
                              piece,
                              weight,
                              (price - price / 100 * discount) * count,
                              cost * count,
                              movesStock ? QVariant(delivered) : QVariant()};
            v[linkIndex] = docId;
            rows.append({read.number, v});
            lastMark = mark;
            // documents keeps each id once, in order of first appearance, for the delete, the
            // totals check and the recalculation.
            if (!seen.contains(docId)) {
                seen.insert(docId);
                documents.append(docId);
            }
        } catch (const ImportLineError &e) {
            // A line refused here is counted and skipped; refusedUnread below then refuses the
            // whole file before anything is written.
            skip(read.number, e.reason(), true);
        }
    }
    closeImportFile();
    emitStatus(true);
    if (const Result read = refusedUnread(shown); !read)
        return read;
    const QSqlDatabase db = m_module->MyConnection;
    QString others;
    // For orders the delete adds AND IFNULL(`poid`,0)=0 AND IFNULL(`offerid`,0)=0 AND
    // IFNULL(`invoiceid`,0)=0, so only lines tied to no other kind of document are replaced.
    for (const QString &c : {QStringLiteral("orderid"), QStringLiteral("poid"),
                             QStringLiteral("offerid"), QStringLiteral("invoiceid")})
        if (c != link)
            others += QStringLiteral(" AND IFNULL(`%1`,0)=0").arg(c);
    QString insertHead = QStringLiteral("INSERT INTO items (");
    for (const QString &c : columns)
        insertHead += QLatin1Char('`') + c + QStringLiteral("`,");
    insertHead.chop(1);
    insertHead += QStringLiteral(") VALUES ");
    // Sends rows from to from+count−1 as one statement in Whole mode and returns the server's
    // error, or an empty text.
    auto insertRows = [&](qsizetype from, qsizetype count) {
        MultiRowInsert insert(db, insertHead, MultiRowInsert::Whole);
        QStringList literals(columns.size());
        for (qsizetype i = from; i < from + count; ++i) {
            for (qsizetype c = 0; c < columns.size(); ++c)
                literals[c] = SqlText::literal(rows[i].values.at(c));
            if (!insert.add(literals))
                return insert.error();
        }
        return insert.finish() ? QString() : insert.error();
    };
    Result result;
    {
        HeldMessages held(m_heldMessages);
        result = runWrite(db, {m_module->ItemsQuery}, [&]() -> Result {
            ItemSumsByWriter sums(db);
            // The sums are held before any delete; forget or forgetAll runs only after every row
            // went in and the totals check passed.
            if (const Result r = sums.hold(); !r)
                return r;
            if (emptyFirst) {
                const Result r = sqlStep(db, QStringLiteral("DELETE FROM items"));
                if (!r)
                    return r;
            } else {
                // Importing the same file again replaces its lines rather than doubling them.
                for (qsizetype i = 0; i < documents.size(); i += 1000) {
                    QStringList ids;
                    for (int id : documents.mid(i, 1000))
                        ids << QString::number(id);
                    const Result r =
                            sqlStep(db,
                                    QStringLiteral("DELETE FROM items WHERE `%1` IN (").arg(link) +
                                            ids.join(QLatin1Char(',')) + QLatin1Char(')') + others);
                    if (!r)
                        return r;
                }
            }
            const qsizetype batch = 500;
            // Batches of 500 rows. A refused batch is sent again row by row; each refused row is
            // logged and skipped under its file line number, while the rows that fit stay in.
            for (qsizetype i = 0; i < rows.size(); i += batch) {
                const qsizetype n = qMin(batch, rows.size() - i);
                if (insertRows(i, n).isEmpty())
                    continue;
                for (qsizetype j = i; j < i + n; ++j) {
                    const QString error = insertRows(j, 1);
                    if (!error.isEmpty()) {
                        LogLine(QStringLiteral("Import: ") + error);
                        skip(rows[j].line, QStringLiteral("ble ikke lagret"), true);
                    }
                }
                if (progress)
                    progress(i + n, rows.size());
            }
            // Any refused row fails the write with the file's refusal text.
            if (!m_skipped.isEmpty())
                return Result::failure(refusedText());
            // Lines that fit one by one may not fit their document's totals together.
            QList<TradeDocument> touched;
            // Each trade kind linked through this column is checked for every document of the
            // file.
            for (TradeKind kind : TradeKinds()) {
                if (TradeKindOf(kind).linkColumn == link) {
                    for (int id : std::as_const(documents))
                        touched.append({kind, id});
                }
            }
            if (const Result r = CheckDocumentTotals(db, touched); !r)
                return r;
            CurrentItemMark = lastMark;
            // With the table emptied, all kept sums are forgotten; otherwise only those of this
            // column's documents.
            const Result forgotten = emptyFirst ? sums.forgetAll() : sums.forget(link, documents);
            if (!forgotten || letter != QLatin1Char('i') || documents.isEmpty())
                return forgotten;
            // The purchase orders get their totals from the lines, as when their heads came in.
            // Only lines of the orders whose kept sums went above are stamped meanwhile.
            return m_module->RecalcTotalsOf(TradeKind::PO, documents);
        });
    }
    for (const auto &[text, kind] : std::as_const(m_heldMessages))
        Prompt::message(text, QString(), kind);
    // The item query is read again afterwards unless it is being edited, so it shows the new
    // lines, or the old ones after a failure.
    if (m_module->ItemsQuery->isActive() && !m_module->ItemsQuery->isEditing())
        m_module->ItemsQuery->refresh();
    return result;
}

// ---------------------------------------------------------------- buttons and questions

qint64 TRavlo4Import::tableRows(const QString &table) const
{
    // Counts a table's rows; 0 when the query fails.
    SqlQuery q(m_module->MyConnection);
    if (q.exec(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table)) && q.next())
        return q.value(0).toLongLong();
    return 0;
}

QString TRavlo4Import::tableName(const QString &table) const
{
    // The user knows the tables by their Norwegian names; a stock location's product table is
    // its products.
    const int i = TableNameIndex(table.toLower());
    return i < 24 ? TableDisplayNames.value(i) : TableDisplayNames.value(21);
}

bool TRavlo4Import::prepareFile(const QString &file, bool counted)
{
    // Reads and checks a file ahead of its question, keeping the lines in m_prepared for runStep
    // when the same file's step runs. It returns false when the file cannot be opened, is empty or
    // has a line that cannot be taken; openWithHeading or refusedUnread has reported each of
    // these.
    m_prepared.reset();
    m_skipped.clear();
    m_heldMessages.clear();
    if (!openWithHeading(file))
        return false;
    const QString shown = m_fileName;
    int dataLines = 0;
    QList<ReadLine> lines = readAndCheckLines(counted, &dataLines);
    closeImportFile();
    emitStatus(true);
    if (!refusedUnread(shown))
        return false;
    m_prepared = Prepared {file, shown, std::move(lines)};
    return true;
}

bool TRavlo4Import::fileReadable(const QString &file)
{
    // Only opens the file to see that it can be opened; no line is read.
    TextFile f;
    return OpenTextRead(f, importPath(file)) == 0;
}

bool TRavlo4Import::askPrepared(const QString &question)
{
    // The question defaults to No; a No drops the prepared lines, so no later step takes them.
    if (Prompt::askYesNo(question, false))
        return true;
    m_prepared.reset();
    return false;
}

namespace {

// "1 rad", "2 rader": the counts of the questions.
QString countOf(qint64 n, const char *one, const char *many)
{
    // Only exactly 1 takes the singular: 0 gives "0 rader", 1 gives "1 rad".
    return QString::number(n) + QLatin1Char(' ') + QString::fromUtf8(n == 1 ? one : many);
}

} // namespace

QString TRavlo4Import::employeesWork(const QString &fileName)
{
    // Describes what ImportEmployees will do, by the same rules, without changing anything.
    // Example: 10 rows, 7 of them without a username and not the logged-on user's, give 7 deleted
    // and 3 kept; a file of 5 lines, 2 with kept initials, gives those 2 updated and 3 new users.
    const QSqlDatabase db = m_module->MyConnection;
    const qint64 rows = tableRows(QStringLiteral("users"));
    // As the step works: the rows without a database account go (the logged-on user's
    // stays); a line whose initials a kept row has updates it, any other line is a new user.
    qint64 deleted = 0;
    QHash<QString, int> kept;
    {
        SqlQuery q(db);
        q.prepare(QStringLiteral("SELECT COUNT(*) FROM users WHERE (username IS NULL OR "
                                 "username='') AND id<>?"));
        q.addBindValue(CurrentUserId);
        if (q.exec() && q.next())
            deleted = q.value(0).toLongLong();
        SqlQuery k(db);
        k.prepare(QStringLiteral("SELECT id, initials FROM users WHERE ((username IS NOT NULL "
                                 "AND username<>'') OR id=?) AND initials IS NOT NULL ORDER BY "
                                 "id"));
        k.addBindValue(CurrentUserId);
        if (k.exec())
            while (k.next())
                if (!kept.contains(k.value(1).toString().toLower()))
                    kept.insert(k.value(1).toString().toLower(), k.value(0).toInt());
    }
    QSet<int> updated;
    QStringList updatedInitials;
    int added = 0;
    if (m_prepared) {
        for (const ReadLine &line : std::as_const(m_prepared->lines)) {
            QString text = line.text;
            const QString initials = NextCsvField(text);
            const int id = kept.value(initials.toLower(), 0);
            // A kept row named by several lines counts once as updated, while each unknown line
            // counts as new, even when its initials repeat.
            if (id == 0)
                ++added;
            else if (!updated.contains(id)) {
                updated.insert(id);
                updatedInitials << initials;
            }
        }
    }
    QString text = QStringLiteral("Fra %1 til %2 (%3): %4 uten databasebruker slettes, %5 "
                                  "beholdes")
                           .arg(fileName, tableName(QStringLiteral("users")),
                                countOf(rows, "rad", "rader"), countOf(deleted, "rad", "rader"))
                           .arg(rows - deleted);
    if (!updated.isEmpty())
        text += QStringLiteral(", og %1 av dem (%2) får nr., navn, adresse, telefon, tittel og "
                               "e-post fra filen")
                        .arg(updated.size())
                        .arg(updatedInitials.join(QStringLiteral(", ")));
    text += QStringLiteral("; %1 legges til. Databasebrukere og deres tilganger beholdes.")
                    .arg(countOf(added, "ny bruker", "nye brukere"));
    return text;
}

int TRavlo4Import::newContactPersons()
{
    // Counts the contact persons the company step would add, using the same name-and-company key
    // as fillCompany from fields 6 and 10; a person named on several lines counts once.
    if (!m_prepared)
        return 0;
    // As the company step finds a contact person: by name and company.
    QSet<QString> known;
    SqlQuery q(m_module->MyConnection);
    if (q.exec(QStringLiteral("SELECT realname, companyid FROM contact WHERE realname IS NOT "
                              "NULL")))
        while (q.next())
            known.insert(q.value(0).toString().toLower() + QLatin1Char('|') +
                         QString::number(q.value(1).toInt()));
    QSet<QString> added;
    for (const ReadLine &line : std::as_const(m_prepared->lines)) {
        QString text = line.text;
        QString person;
        QString id;
        for (int field = 1; field <= 10; ++field) {
            const QString value = NextCsvField(text);
            if (field == 6)
                person = value;
            else if (field == 10)
                id = value;
        }
        const QString key =
                person.toLower() + QLatin1Char('|') + QString::number(V4Convert::integer(id));
        if (!person.isEmpty() && !known.contains(key))
            added.insert(key);
    }
    return int(added.size());
}

QSet<QString> TRavlo4Import::existingProductCodes() const
{
    // Existing product numbers in lower case; empty when the table name is not a plain identifier
    // or the query fails.
    QSet<QString> codes;
    const QString table = productTable();
    SqlQuery q(m_module->MyConnection);
    if (SqlText::isPlainIdentifier(table) &&
        q.exec(QStringLiteral("SELECT productcode FROM `%1` WHERE productcode IS NOT NULL")
                       .arg(table)))
        while (q.next())
            codes.insert(q.value(0).toString().toLower());
    return codes;
}

int TRavlo4Import::productsLeftOut()
{
    // Counts the lines the adding product step leaves out: a number already in the table, or one
    // given by an earlier line, compared in lower case. A table holding B and a file with A, a and
    // B give 2 left out.
    if (!m_prepared)
        return 0;
    QSet<QString> taken = existingProductCodes();
    int leftOut = 0;
    for (const ReadLine &line : std::as_const(m_prepared->lines)) {
        QString text = line.text;
        const QString code = ((usePrefix ? prefix : QString()) + NextCsvField(text) +
                              (useSuffix ? suffix : QString()))
                                     .toLower();
        if (taken.contains(code))
            ++leftOut;
        else
            taken.insert(code);
    }
    return leftOut;
}

bool TRavlo4Import::allowed(const QStringList &tables, const QList<Step> &steps) const
{
    // Every step empties its tables and fills them again: each needs the delete and the insert
    // right before anything starts.
    for (const QString &table : tables) {
        // The product table, whatever its name, is checked under the product rights area.
        const bool stock = table == m_module->ProductTable->tableName();
        const QString area = stock ? QStringLiteral("product") : table;
        if (!DeleteAllowed(area) || !InsertAllowed(area))
            return false;
    }
    return mayRun(steps);
}

bool TRavlo4Import::productsAllowed(bool emptyFirst) const
{
    // Emptying needs delete and insert on the product table besides mayRun; adding needs only
    // mayRun's insert right.
    return emptyFirst ? allowed({productTable()}, {Step::Products}) : mayRun({Step::Products});
}

bool TRavlo4Import::mayRun(const QList<Step> &steps) const
{
    // For each step it gathers the tables the step changes, deletes from, adds to or reads beyond
    // its own, and it fails at the first missing right. Steps with no case here need only what
    // allowed checks; item lines also need the right to change stock.
    for (Step step : steps) {
        QStringList changed; // rows kept and changed
        QStringList added; // rows added to a table the step does not empty
        QStringList read; // the look-ups' tables
        QStringList removed; // rows deleted from a table the step does not empty
        bool delivered = false;
        switch (step) {
        case Step::Employees:
            // The rows of database accounts stay and take the file's values.
            changed << QStringLiteral("users");
            break;
        case Step::Companies:
            // A contact person not in the register is added; one found is linked.
            added << QStringLiteral("contact");
            read << QStringLiteral("contact");
            break;
        case Step::Projects:
            read << QStringLiteral("contact") << QStringLiteral("users");
            break;
        case Step::SubProjects:
            read << QStringLiteral("users");
            break;
        case Step::Entries:
            read << QStringLiteral("project") << QStringLiteral("asset");
            break;
        case Step::Times:
            read << QStringLiteral("users") << QStringLiteral("project")
                 << QStringLiteral("subproject") << QStringLiteral("asset");
            break;
        case Step::PurchaseOrders:
        case Step::Orders:
        case Step::Offers:
        case Step::Invoices:
            // A contact person not in the register is added.
            added << QStringLiteral("contact");
            read << QStringLiteral("contact") << QStringLiteral("users")
                 << QStringLiteral("project");
            break;
        case Step::ItemLines:
            // The lines of the file's documents are replaced (all of them by "Importér Alt",
            // which names the table among those it empties).
            removed << QStringLiteral("items");
            added << QStringLiteral("items");
            delivered = true;
            break;
        case Step::Products:
            added << QStringLiteral("product");
            break;
        default:
            break;
        }
        for (const QString &table : std::as_const(changed)) {
            if (!WriteAllowed(table))
                return false;
        }
        for (const QString &table : std::as_const(removed)) {
            if (!DeleteAllowed(table))
                return false;
        }
        for (const QString &table : std::as_const(added)) {
            if (!InsertAllowed(table))
                return false;
        }
        for (const QString &table : std::as_const(read)) {
            if (!m_module->MayReadTable(table))
                return false;
        }
        if (delivered && !TDatabaseModule::StockChangeAllowed())
            return false;
    }
    return true;
}

bool TRavlo4Import::runEmployees()
{
    // The rights, then the file, then the question that says what the step will do.
    if (!allowed({QStringLiteral("users")}, {Step::Employees}) ||
        !prepareFile(QStringLiteral("ansatt_.csv"), false))
        return false;
    if (!askPrepared(QStringLiteral("Importen endrer brukerne. ") +
                     employeesWork(QStringLiteral("ansatt_.csv")) +
                     QStringLiteral(" Vil du fortsette?")))
        return false;
    return bool(ImportEmployees());
}

QString TRavlo4Import::replacingText(const QString &table, const QString &file) const
{
    // Both counts are taken when the question is asked: the table's current rows and the prepared
    // file's lines, 0 when nothing is prepared.
    return QStringLiteral("Importen sletter alle %1 i %2 og legger inn %3 fra %4.")
            .arg(countOf(tableRows(table), "rad", "rader"), tableName(table),
                 countOf(m_prepared ? m_prepared->lines.size() : 0, "rad", "rader"),
                 QFileInfo(file).fileName());
}

bool TRavlo4Import::runSingle(Step step)
{
    // Runs one register step after its rights, its file and its question. Employees take their own
    // path with their own question, and a step not listed gives false.
    struct Entry
    {
        Step step;
        const char *table;
        const char *file;
        bool counted;
        Result (TRavlo4Import::*run)();
    };
    static const Entry entries[] = {
            {Step::Contacts, "contact", "kontakt_.csv", false, &TRavlo4Import::ImportContacts},
            {Step::Companies, "company", "lever_.csv", false, &TRavlo4Import::ImportCompanies},
            {Step::Accounts, "accounts", "kontoer_.csv", false, &TRavlo4Import::ImportAccounts},
            {Step::Assets, "asset", "utstyr_.csv", false, &TRavlo4Import::ImportAssets},
            {Step::Projects, "project", "prosjekt_.csv", true, &TRavlo4Import::ImportProjects},
            {Step::SubProjects, "subproject", "systemer_.csv", false,
             &TRavlo4Import::ImportSubProjects},
            {Step::Entries, "entries", "poster_.csv", true, &TRavlo4Import::ImportEntries},
            {Step::Times, "calendar", "timer_.csv", false, &TRavlo4Import::ImportTimes},
    };
    if (step == Step::Employees)
        return runEmployees();
    for (const Entry &e : entries) {
        if (e.step != step)
            continue;
        const QString table = QString::fromLatin1(e.table);
        const QString file = QString::fromLatin1(e.file);
        if (!allowed({table}, {step}) || !prepareFile(file, e.counted))
            return false;
        QString question = replacingText(table, file);
        // The companies' contact persons come beside the contacts there are.
        if (step == Step::Companies)
            question += QStringLiteral(" %1 legges til i %2; kontaktene der fra før beholdes.")
                                .arg(countOf(newContactPersons(), "ny kontaktperson",
                                             "nye kontaktpersoner"),
                                     tableName(QStringLiteral("contact")));
        if (!askPrepared(question + QStringLiteral(" Vil du fortsette?")))
            return false;
        return bool((this->*e.run)());
    }
    return false;
}

bool TRavlo4Import::runDocuments(QChar letter)
{
    // Imports one kind's heads and lines in a single runWhole, so a refused lines file undoes the
    // heads too. Only the head file is read for the question; the lines file is only checked to
    // open.
    const Step head = letter == QLatin1Char('i') ? Step::PurchaseOrders
            : letter == QLatin1Char('o')         ? Step::Orders
            : letter == QLatin1Char('t')         ? Step::Offers
                                                 : Step::Invoices;
    const QString table = headTable(letter);
    const QString headFile = QString(letter) + QStringLiteral("99_.csv");
    const QString linesFile = QString(letter) + QStringLiteral("v99_.csv");
    if (!allowed({table}, {head, Step::ItemLines}) || !prepareFile(headFile, true))
        return false;
    if (!fileReadable(linesFile)) {
        m_prepared.reset();
        return false;
    }
    const QString question = replacingText(table, headFile) +
            QStringLiteral(" Varelinjene til dokumentene %1 nevner, erstattes med linjene der; "
                           "andre varelinjer beholdes. En kontaktperson som ikke finnes i "
                           "Kontakter, legges til. Vil du fortsette?")
                    .arg(linesFile);
    if (!askPrepared(question))
        return false;
    return runWhole({[this, letter] { return runHeadStep(letter); },
                     [this, letter] { return ImportItemLines(letter, false); }});
}

bool TRavlo4Import::runWhole(const QList<std::function<Result()>> &steps)
{
    // Runs the steps in one transaction, stopping at the first that fails, recounts the on-order
    // figures once at the end, and commits. Any failure rolls back, reports it, and reads again
    // the datasets that read inside the undone transaction.
    const QSqlDatabase db = m_module->MyConnection;
    bool ok = true;
    Result failed;
    {
        TransactionScope scope(db);
        // A transaction that cannot start stops before any step, with its start error logged.
        if (!scope.isActive()) {
            LogLine(QStringLiteral("Import: ") + scope.startError());
            Prompt::message(QStringLiteral("Importen kan ikke starte: databasen svarer ikke. "
                                           "Ingenting er lagret."),
                            QString(), MessageKind::Error);
            return false;
        }
        for (const auto &step : steps) {
            failed = step();
            if (!failed) {
                ok = false;
                break;
            }
        }
        if (ok) {
            // The recount runs only when every step has succeeded.
            failed = recountOnOrder();
            ok = bool(failed);
        }
        if (ok) {
            const Result committed = scope.commit();
            if (!committed) {
                LogLine(QStringLiteral("Import: ") + committed.detail());
                Prompt::message(QStringLiteral("Importen kunne ikke lagres. Ingenting er lagret."),
                                QString(), MessageKind::Error);
                ok = false;
            }
        } else {
            scope.rollback();
        }
    }
    if (!ok) {
        // A step's failure inside the transaction waited for its end to be told.
        report(db, failed);
        // The steps that went before read their tables inside the transaction undone now.
        for (Dataset *ds : {m_module->UserTable, m_module->ContactQuery, m_module->CompanyTable,
                            m_module->POTable, m_module->OrderTable, m_module->OfferTable,
                            m_module->InvoiceTable, m_module->ItemsQuery, m_module->ProductTable}) {
            // Datasets being edited are left as they are.
            if (ds && ds->isActive() && !ds->isEditing())
                ds->refresh();
        }
    }
    return ok;
}

bool TRavlo4Import::runProducts()
{
    // The question depends on emptyProducts: a replacement names the rows removed and added, and
    // an addition names the lines added and those left out.
    const QString file = productFile.isEmpty() ? QStringLiteral("varer_.csv") : productFile;
    if (!productsAllowed(emptyProducts) || !prepareFile(file, false))
        return false;
    QString question;
    if (emptyProducts) {
        question = replacingText(productTable(), file);
    } else {
        // Without emptying the table the step only adds: the lines whose product number is
        // there already are left out.
        const int leftOut = productsLeftOut();
        // Lines added are the prepared lines less those left out: 120 lines with 8 known numbers
        // give "112 varer".
        const qint64 lines = m_prepared->lines.size();
        question = QStringLiteral("Importen legger til %1 fra %2 i %3 (%4).")
                           .arg(countOf(lines - leftOut, "vare", "varer"),
                                QFileInfo(file).fileName(), tableName(productTable()),
                                countOf(tableRows(productTable()), "rad", "rader"));
        if (leftOut > 0)
            question += QStringLiteral(" %1 med varenummer som finnes fra før, utelates.")
                                .arg(countOf(leftOut, "linje", "linjer"));
    }
    if (!askPrepared(question + QStringLiteral(" Vil du fortsette?")))
        return false;
    return bool(ImportProducts());
}

bool TRavlo4Import::runDeleteItemLines()
{
    // Deletes every item line after a question that defaults to No. One write holds the item sums,
    // deletes, recounts and forgets all sums, in that order, each only after the one before has
    // succeeded.
    if (!DeleteAllowed(QStringLiteral("items")))
        return false;
    if (!Prompt::askYesNo(QStringLiteral("Vil du slette alle %1 varelinjene i databasen?")
                                  .arg(tableRows(QStringLiteral("items"))),
                          false))
        return false;
    LostConnectionMessage lost(QStringLiteral("Varelinjene ble ikke slettet."));
    const Result r = runWrite(m_module->MyConnection, {m_module->ItemsQuery}, [this] {
        ItemSumsByWriter sums(m_module->MyConnection);
        Result step = sums.hold();
        if (step)
            step = sqlStep(m_module->MyConnection, QStringLiteral("DELETE FROM items"));
        if (step)
            step = recountOnOrder();
        return step ? sums.forgetAll() : step;
    });
    if (r && m_module->ItemsQuery->isActive())
        m_module->ItemsQuery->refresh();
    return bool(r);
}

bool TRavlo4Import::runImportAll()
{
    // Replaces the contents of every table from the export folder in one transaction. First come
    // the rights for every step and a check that every file opens; only the employees' file is
    // read before the question.
    const QStringList tables = {
            QStringLiteral("users"),      QStringLiteral("contact"), QStringLiteral("company"),
            QStringLiteral("accounts"),   QStringLiteral("asset"),   QStringLiteral("project"),
            QStringLiteral("subproject"), QStringLiteral("entries"), QStringLiteral("po"),
            QStringLiteral("orders"),     QStringLiteral("offer"),   QStringLiteral("invoice"),
            QStringLiteral("calendar"),   QStringLiteral("items"),   productTable()};
    if (!allowed(tables,
                 {Step::Employees, Step::Contacts, Step::Companies, Step::Accounts, Step::Assets,
                  Step::Projects, Step::SubProjects, Step::Entries, Step::PurchaseOrders,
                  Step::Orders, Step::Offers, Step::Invoices, Step::Times, Step::ItemLines,
                  Step::Products}))
        return false;
    // Every file is there before the question; the employees' file is read for it.
    for (const char *file : {"ansatt_.csv", "kontakt_.csv", "lever_.csv", "kontoer_.csv",
                             "utstyr_.csv", "prosjekt_.csv", "systemer_.csv", "poster_.csv",
                             "i99_.csv", "o99_.csv", "t99_.csv", "f99_.csv", "timer_.csv",
                             "iv99_.csv", "fv99_.csv", "tv99_.csv", "ov99_.csv", "varer_.csv"}) {
        if (!fileReadable(QString::fromLatin1(file)))
            return false;
    }
    if (!prepareFile(QStringLiteral("ansatt_.csv"), false))
        return false;
    qint64 rows = 0;
    QStringList names;
    // users is left out of this count, as the employees' text that follows describes that table.
    for (const QString &t : tables.mid(1)) {
        rows += tableRows(t);
        names << tableName(t);
    }
    QString folder = importPath(QString());
    folder.chop(1);
    if (!askPrepared(QStringLiteral("Importen erstatter innholdet i %1 (%2) med filene i %3. ")
                             .arg(names.join(QStringLiteral(", ")), countOf(rows, "rad", "rader"),
                                  folder) +
                     employeesWork(QStringLiteral("ansatt_.csv")) +
                     QStringLiteral(" Vil du fortsette?")))
        return false;
    // Order matters. Contacts are emptied before companies and document heads add their persons,
    // and projects, assets and subprojects exist before the lines that look them up by number. The
    // purchase-order heads are told their lines follow; the first item-lines step empties items,
    // and the others replace only their documents' lines.
    const QList<std::function<Result()>> steps = {
            [this] { return ImportEmployees(); },
            [this] { return ImportContacts(); },
            [this] { return ImportCompanies(); },
            [this] { return ImportAccounts(); },
            [this] { return ImportAssets(); },
            [this] { return ImportProjects(); },
            [this] { return ImportSubProjects(); },
            [this] { return ImportEntries(); },
            [this] { return runHeadStep(QLatin1Char('i'), true); },
            [this] { return ImportOrders(); },
            [this] { return ImportOffers(); },
            [this] { return ImportInvoices(); },
            [this] { return ImportTimes(); },
            [this] { return ImportItemLines(QLatin1Char('i'), true); },
            [this] { return ImportItemLines(QLatin1Char('f'), false); },
            [this] { return ImportItemLines(QLatin1Char('t'), false); },
            [this] { return ImportItemLines(QLatin1Char('o'), false); },
            [this] {
                // Here the products step always empties the table and reads varer_.csv; the chosen
                // file is put back afterwards, and the guard puts back emptyProducts.
                FlagGuard empty(emptyProducts, true);
                const QString chosen = productFile;
                productFile.clear();
                const Result r = ImportProducts();
                productFile = chosen;
                return r;
            },
    };
    // Every step or none: a file refused late leaves the tables of the earlier ones as well.
    return runWhole(steps);
}
