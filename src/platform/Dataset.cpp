#include "platform/Dataset.h"

#include "platform/SqlQuery.h"

#include "platform/DatasetCursor.h"
#include "platform/DatasetHint.h"
#include "platform/DatasetKey.h"
#include "platform/DatasetSeek.h"
#include "platform/DatasetValues.h"
#include "platform/DbConnection.h"
#include "platform/ErrorWords.h"
#include "platform/PackedRow.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "platform/TransactionScope.h"

#include <QBitArray>
#include <QHash>
#include <QPointer>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QSqlError>
#include <QSqlField>
#include <QSqlRecord>
#include <QTimer>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace {

void (*g_errorLogger)(const QString &, const QString &) = nullptr;
QString (*g_tableCaption)(const QString &) = nullptr;

QString rowGoneTextOf(const QString &caption)
{
    return QStringLiteral("Posten finnes ikke lenger i %1 (en annen bruker kan ha slettet den), "
                          "og endringene ble ikke lagret.")
            .arg(caption);
}

const int defaultFetchRows = 200;
// What a list read from a row sought reads at once: a screenful.
const int seekPageRows = 50;
// What a list read from a row found by its caller (SetFilterAt) reads at once: the row, which
// is what the caller wants now (a scan adds it to a document); the list after it comes when it
// is shown or walked.
const int foundPageRows = 1;

struct FieldInfo
{
    QString name;
    FieldType type = FieldType::Unknown;
    FieldKind kind = FieldKind::Data;
    int size = 0;
    // Decimals a DECIMAL, FLOAT(M,D) or DOUBLE(M,D) column declares: its values are shown with
    // them (an amount of 4200.00 as "4200.00", not "4200"); -1 for other columns.
    int scale = -1;
    bool required = false;
    bool writable = false;
    int slot = -1; // data: the column; calculated: the position in Row::calc
    // Look-up fields
    int keyIndex = -1;
    QString keyField;
    QPointer<Dataset> list;
    QString listKey;
    QString listResult;
};

struct Row
{
    QByteArray packed; // the data columns (PackedRow); null for an unsaved insert
    QList<QVariant> calc; // calculated fields, filled when asked for
    bool calcValid = false;
};

PackedRow::Storage storageOf(FieldType type)
{
    switch (type) {
    case FieldType::Integer:
        return PackedRow::Storage::Int32;
    case FieldType::LargeInt:
        return PackedRow::Storage::Int64;
    case FieldType::Float:
        return PackedRow::Storage::Double;
    case FieldType::Date:
        return PackedRow::Storage::Date;
    case FieldType::DateTime:
        return PackedRow::Storage::DateTime;
    case FieldType::Time:
        return PackedRow::Storage::Time;
    case FieldType::Blob:
        return PackedRow::Storage::Bytes;
    default:
        return PackedRow::Storage::Text;
    }
}

QString quoteId(const QString &name)
{
    QString n = name;
    n.replace(QLatin1Char('`'), QLatin1String("``"));
    return QLatin1Char('`') + n + QLatin1Char('`');
}

FieldType datasetTypeOf(const QSqlField &f)
{
    switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return FieldType::Integer;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
        return FieldType::LargeInt;
    case QMetaType::Double:
    case QMetaType::Float:
        return FieldType::Float;
    case QMetaType::QDate:
        return FieldType::Date;
    case QMetaType::QDateTime:
        return FieldType::DateTime;
    case QMetaType::QTime:
        return FieldType::Time;
    case QMetaType::QByteArray:
        return FieldType::Blob;
    case QMetaType::QString:
        // MYSQL_TYPE_TINY_BLOB .. MYSQL_TYPE_BLOB with a character set: the text columns.
        return (f.typeID() >= 249 && f.typeID() <= 252) ? FieldType::Memo : FieldType::String;
    default:
        return FieldType::Unknown;
    }
}

// The connection's character set is utf8mb4: text column lengths come in bytes of it
// (what a column surely holds, in characters); binary columns in bytes. Columns longer than
// an int says (LONGTEXT, LONGBLOB) come as 0: no limit.
int charactersOf(const QSqlField &f, FieldType type)
{
    if (f.length() <= 0)
        return 0;
    if (type == FieldType::Blob)
        return int(f.length());
    if (type != FieldType::String && type != FieldType::Memo)
        return 0;
    return int(f.length() / 4);
}

bool datasetIsWordChar(QChar c)
{
    return c.isLetterOrNumber() || c == QLatin1Char('_');
}

// Whether ":name" occurs in the SQL as a placeholder of its own (not part of a longer one).
bool hasPlaceholder(const QString &sql, const QString &name)
{
    const QString p = QLatin1Char(':') + name;
    int from = 0;
    while (true) {
        const int i = sql.indexOf(p, from, Qt::CaseInsensitive);
        if (i < 0)
            return false;
        const int end = i + p.size();
        if (end >= sql.size() || !datasetIsWordChar(sql.at(end)))
            return true;
        from = end;
    }
}

QString firstTableOf(const QString &sql)
{
    static const QRegularExpression re(QStringLiteral("\\bFROM\\s+`?([A-Za-z0-9_$]+)`?"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(sql);
    return m.hasMatch() ? m.captured(1) : QString();
}

// The alias a query gives its updating table ("FROM contact c", "FROM contact AS c").
QString aliasOf(const QString &sql, const QString &table)
{
    if (table.isEmpty())
        return QString();
    // One pattern for every table, compiled once: a pattern of its own for each table cost
    // more to compile than all the matching of the start-up's lists. Each table with its
    // alias is tried in turn, at the first place where a FROM or JOIN names the table.
    static const QRegularExpression named(
            QStringLiteral("\\b(?:FROM|JOIN)\\s+`?([A-Za-z0-9_$]+)`?\\s+(?:AS\\s+)?`?"
                           "([A-Za-z0-9_$]+)`?"),
            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_$]+$"));
    QRegularExpressionMatch m;
    int aliasGroup = 1;
    if (plainName.match(table).hasMatch()) {
        // The table's name is a whole word there, so it is the word the pattern takes.
        bool found = false;
        for (qsizetype from = 0;; from = m.capturedStart() + 1) {
            m = named.match(sql, from);
            if (!m.hasMatch())
                break;
            if (m.capturedView(1).compare(table, Qt::CaseInsensitive) == 0) {
                found = true;
                break;
            }
        }
        if (!found)
            return QString();
        aliasGroup = 2;
    } else {
        m = QRegularExpression(
                    QStringLiteral("\\b(?:FROM|JOIN)\\s+`?%1`?\\s+(?:AS\\s+)?`?([A-Za-z0-9_$]+)`?")
                            .arg(QRegularExpression::escape(table)),
                    QRegularExpression::CaseInsensitiveOption)
                    .match(sql);
        if (!m.hasMatch())
            return QString();
    }
    static const QStringList keywords = {
            QStringLiteral("left"),    QStringLiteral("right"),         QStringLiteral("inner"),
            QStringLiteral("outer"),   QStringLiteral("join"),          QStringLiteral("cross"),
            QStringLiteral("natural"), QStringLiteral("straight_join"), QStringLiteral("where"),
            QStringLiteral("order"),   QStringLiteral("group"),         QStringLiteral("limit"),
            QStringLiteral("having"),  QStringLiteral("union"),         QStringLiteral("on"),
            QStringLiteral("using"),   QStringLiteral("use"),           QStringLiteral("force"),
            QStringLiteral("ignore"),  QStringLiteral("for"),           QStringLiteral("lock"),
            QStringLiteral("window"),  QStringLiteral("procedure")};
    const QString alias = m.captured(aliasGroup);
    return keywords.contains(alias.toLower()) ? QString() : alias;
}

// The part of a SELECT that decides its columns: the text before its own WHERE (outside
// quotes, comments and brackets). Empty without such a WHERE, or with a UNION after it: then
// nothing can be said.
QString columnsPart(const QString &sql)
{
    const qsizetype n = sql.size();
    int depth = 0;
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"') || c == QLatin1Char('`')) {
            for (++i; i < n && sql.at(i) != c; ++i) {
                if (sql.at(i) == QLatin1Char('\\') && c != QLatin1Char('`'))
                    ++i;
            }
            continue;
        }
        const QChar after = i + 1 < n ? sql.at(i + 1) : QChar();
        if (c == QLatin1Char('#') || (c == QLatin1Char('-') && after == QLatin1Char('-'))) {
            const qsizetype eol = sql.indexOf(QLatin1Char('\n'), i);
            i = eol < 0 ? n : eol;
            continue;
        }
        if (c == QLatin1Char('/') && after == QLatin1Char('*')) {
            const qsizetype end = sql.indexOf(QStringLiteral("*/"), i + 2);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (c == QLatin1Char('('))
            ++depth;
        else if (c == QLatin1Char(')'))
            --depth;
        else if (depth == 0 && (c == QLatin1Char('W') || c == QLatin1Char('w')) &&
                 (i == 0 || !datasetIsWordChar(sql.at(i - 1))) &&
                 QStringView(sql).mid(i, 5).compare(QLatin1String("where"), Qt::CaseInsensitive) ==
                         0 &&
                 (i + 5 >= n || !datasetIsWordChar(sql.at(i + 5)))) {
            // A later SELECT of a UNION has its own say in the columns' types.
            static const QRegularExpression union_(QStringLiteral("\\bUNION\\b"),
                                                   QRegularExpression::CaseInsensitiveOption);
            return union_.match(sql, i).hasMatch() ? QString() : sql.left(i);
        }
    }
    return QString();
}

// Nulls become plain invalid variants; MySQL's zero dates arrive as invalid dates and mean
// "no date".
QVariant normalized(QVariant v, bool isDate)
{
    if (v.isNull())
        return QVariant();
    if (isDate) {
        const int id = v.metaType().id();
        const bool valid = id == QMetaType::QDate ? v.toDate().isValid()
                : id == QMetaType::QDateTime      ? v.toDateTime().isValid()
                : id == QMetaType::QTime          ? v.toTime().isValid()
                                                  : true;
        if (!valid)
            return QVariant();
    }
    return v;
}

QString serverText(const QSqlError &e)
{
    const QString t = e.databaseText().trimmed();
    return t.isEmpty() ? e.text().trimmed() : t;
}

QString keyText(const QVariant &v)
{
    if (v.isNull() || !v.isValid())
        return QString();
    switch (v.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar:
        return QString::number(v.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (d == double(qint64(d)))
            return QString::number(qint64(d));
        return QString::number(d, 'g', 17);
    }
    default:
        return v.toString();
    }
}

// What a numeric column can hold, from the server's description of the column.
struct NumberRule
{
    enum class Kind { None, Integer, Decimal, Double, Single } kind = Kind::None;
    qint64 min = 0; // Integer
    qint64 max = 0;
    int digits = 0; // Decimal
    int scale = 0;
    bool isUnsigned = false;
};

NumberRule numberRuleOf(const QString &dataType, const QString &columnType, int precision,
                        int scale)
{
    NumberRule r;
    const QString t = dataType.toLower();
    r.isUnsigned = columnType.contains(QLatin1String("unsigned"), Qt::CaseInsensitive);
    static const QHash<QString, int> integerBits = {
            {QStringLiteral("tinyint"), 8},    {QStringLiteral("smallint"), 16},
            {QStringLiteral("mediumint"), 24}, {QStringLiteral("int"), 32},
            {QStringLiteral("integer"), 32},   {QStringLiteral("bigint"), 64}};
    if (const int bits = integerBits.value(t); bits > 0) {
        r.kind = NumberRule::Kind::Integer;
        if (bits == 64) {
            // The field holds 64 signed bits; above that an unsigned column is out of reach.
            r.min = r.isUnsigned ? 0 : std::numeric_limits<qint64>::min();
            r.max = std::numeric_limits<qint64>::max();
        } else if (r.isUnsigned) {
            r.max = (qint64(1) << bits) - 1;
        } else {
            r.min = -(qint64(1) << (bits - 1));
            r.max = (qint64(1) << (bits - 1)) - 1;
        }
    } else if (t == QLatin1String("decimal") || t == QLatin1String("numeric")) {
        r.kind = NumberRule::Kind::Decimal;
        r.digits = precision;
        r.scale = scale;
    } else if (t == QLatin1String("double") || t == QLatin1String("real")) {
        r.kind = NumberRule::Kind::Double;
    } else if (t == QLatin1String("float")) {
        r.kind = NumberRule::Kind::Single;
    }
    return r;
}

// Column rules of a table, read once per database and table: the schema does not change
// while the program runs.
QHash<QString, QHash<QString, NumberRule>> g_numberRules;

bool isWholeNumberText(const QString &text)
{
    static const QRegularExpression whole(QStringLiteral("^\\s*[+-]?[0-9]+\\s*$"));
    return whole.match(text).hasMatch();
}

// Index hints of table datasets (DatasetHint.h), kept beside the datasets so the class stays
// as it is; each holds for the filter and order it was given for.
struct TableHint
{
    QString hint;
    QString filter;
    QString order;
    TableHintRule rule;
    QHash<QString, QString> ruled; // the rule's hints by table, filter and order
};

QHash<const Dataset *, TableHint> &tableHints()
{
    static QHash<const Dataset *, TableHint> hints;
    return hints;
}

// The row a filter being set is read from (SetFilterAt, DatasetSeek.h), for that one call.
struct FilterSeek
{
    const Dataset *dataset = nullptr;
    qint64 id = -1;
    QVariantList values;
};
const FilterSeek *g_filterSeek = nullptr;

QString tableHintFor(const Dataset *dataset, const QString &table, const QString &filter,
                     const QString &order)
{
    const auto it = tableHints().find(dataset);
    if (it == tableHints().end())
        return QString();
    if (!it->hint.isEmpty() && it->filter == filter && it->order == order)
        return it->hint;
    if (!it->rule)
        return QString();
    const QString key = table + QLatin1Char('\n') + filter + QLatin1Char('\n') + order;
    auto ruled = it->ruled.constFind(key);
    if (ruled == it->ruled.constEnd())
        ruled = it->ruled.insert(key, it->rule(table, filter, order));
    return *ruled;
}

} // namespace

struct Dataset::Private
{
    Dataset *q = nullptr;
    Kind kind = Kind::Table;
    QString connectionName;
    bool useDefaultConnection = true;

    QString tableName;
    QString filter;
    QString orderFields;
    QString sql;
    QList<QPair<QString, QVariant>> params;
    QString updatingTable; // as set; empty: taken from the SQL

    bool readOnly = false;
    bool reportErrors = true;
    const StatementGate::Exemption *exemption = nullptr;
    State state = State::Inactive;

    QList<FieldInfo> fields;
    int dataCount = 0;
    int calcCount = 0;
    QHash<QString, int> fieldIndex; // lower-case name -> first field of that name
    struct Extra
    {
        QString name;
        FieldType type;
        FieldKind kind;
        int size;
        QString keyField;
        QPointer<Dataset> list;
        QString listKey;
        QString listResult;
    };
    QList<Extra> extras;
    QHash<QString, QString> labels;
    QHash<QString, int> decimals;
    QSet<QString> computed; // lower-case names
    // Refused input the controls hold, in the order it came.
    struct HeldRefusal
    {
        QString field; // lower case
        QString message;
        bool told = false;
    };
    QList<HeldRefusal> refused;

    QList<Row> rows;
    int cur = -1;
    bool bof = true;
    bool eof = true;
    std::unique_ptr<DatasetCursor> cursor;
    // After the rest of a streamed result was lost and the SELECT sent again: the rows
    // already held, skipped when they come again (by id, or by count without one).
    QSet<qint64> resumeHeld;
    int resumeSkip = 0;
    int fetchRows = defaultFetchRows;
    bool restOnDemand = false;
    int firstPageRows = 0; // setFirstPage()
    // Read from a row sought in the middle (seekBookmark): the SELECT takes the rows at or
    // after that row (anchor) in the order of `key`; those before the first row read
    // (headKey) are read when wanted, while headPending.
    QList<DatasetKey::Part> key;
    QString anchor;
    QVariantList anchorKey;
    QVariantList headKey;
    bool headPending = false;
    // columnsPart() of the SELECT the fields were last read with.
    QString readColumns;
    QList<bool> isDateColumn;

    PackedRow::Layout layout;
    PackedRow::Packer packer;
    // Edit state: the values of the row being edited or inserted (rows[cur]).
    QList<QVariant> editValues;
    QBitArray assigned;
    bool modified = false;
    bool rowWritten = false; // the last post sent a statement
    std::function<bool(Dataset &)> insertCheck;
    bool insertAllowed() { return !insertCheck || insertCheck(*q); }
    bool insertRefused = false; // the last new row was stopped by insertCheck or its rules
    bool droppingRow = false; // the unsaved row of an insert is being removed
    // The last post stopped because another workstation had changed the row meanwhile.
    bool changedElsewhere = false;
    // Closed because a lost connection stopped the read of a new filter or order.
    bool closedByLoss = false;

    int disableCount = 0;
    State disableState = State::Inactive;
    bool resetting = false;
    int calcRow = -1;

    std::array<Handler, EventCount> handlers;

    int idIndex = -1;
    QString writeTable; // the table posts go to, resolved at open
    std::function<QString()> rowReach; // setRowReach()
    struct WorkOut
    {
        std::function<QString()> workOut;
        QString gave;
    };
    WorkOut workOuts[2]; // setWorkOut(), by WorkedOut
    bool keptGone = false; // the last read found the row it kept gone
    QHash<QString, QStringList> tableColumns; // lower-case table -> lower-case columns

    QHash<qint64, int> idRows;
    bool idRowsValid = false;
    QHash<int, QHash<QString, int>> keyRows; // field index -> key text -> first row

    QSqlDatabase db() const
    {
        return useDefaultConnection ? QSqlDatabase::database()
                                    : QSqlDatabase::database(connectionName, false);
    }

    // What messages call the dataset: its table's caption, never the component's own name.
    QString displayName() const
    {
        QString table = kind == Kind::Table ? tableName : writeTable;
        if (table.isEmpty() && kind == Kind::Query)
            table = updatingTable.isEmpty() ? firstTableOf(sql) : updatingTable;
        if (table.isEmpty())
            return QStringLiteral("spørringen");
        return Dataset::tableCaption(table);
    }

    QString tableForMessages() const { return displayName(); }

    QString goneText() const { return rowGoneTextOf(tableForMessages()); }

    // ---- notifications -------------------------------------------------------------

    void notifyState()
    {
        if (disableCount == 0)
            Q_EMIT q->stateChanged();
    }
    void notifyData(int field)
    {
        if (disableCount == 0)
            Q_EMIT q->dataChanged(field);
    }
    void notifyRow(int row)
    {
        if (disableCount == 0)
            Q_EMIT q->rowChanged(row);
    }
    void setState(State s)
    {
        if (state == s)
            return;
        state = s;
        // What the controls held belonged to the edit that is over.
        if (s == State::Browse || s == State::Inactive)
            refused.clear();
        notifyState();
    }

    // The post of a row while a control holds refused input for it: a refusal the user has
    // been told already stops the post without a second box.
    Result refusedPost() const
    {
        if (q->refusedInputTold())
            return Result::refusal(QString());
        return Result::refusal(q->refusedInput() + QStringLiteral(" Posten er ikke lagret."));
    }

    void contentChanged()
    {
        idRowsValid = false;
        keyRows.clear();
    }

    // ---- events ----------------------------------------------------------------------

    void fire(Event e)
    {
        if (handlers[e])
            handlers[e](*q);
    }
    // Runs a Before-handler; false when it aborted.
    bool fireBefore(Event e)
    {
        try {
            fire(e);
        } catch (const OperationAborted &) {
            return false;
        }
        return true;
    }

    Result report(const Result &r)
    {
        if (r.ok() || r.message().isEmpty())
            return r;
        if (g_errorLogger)
            g_errorLogger(r.message(), r.detail());
        const bool lost = DbConnection::isLostConnectionText(r.message());
        if (!reportErrors) {
            if (lost)
                DbConnection::noteLoss();
            return r;
        }
        if (!lost) {
            Prompt::failure(r);
            return r;
        }
        // Every dataset an operation touches fails alike when the connection is gone: the
        // user hears of it once, until the operation is over or the connection works again.
        // The server's words are in the log (the detail); the box says what they mean.
        if (DbConnection::tellLossOnce())
            Prompt::error(r.message());
        return r;
    }

    Result connectionLost(const QString &message, const QSqlError &e, const QString &sqlText)
    {
        return Result::failure(message, sqlText + QLatin1Char('\n') + serverText(e));
    }

    Result readFailure(const QSqlError &err)
    {
        const QString text = serverText(err);
        if (DbConnection::isConnectionLost(err))
            return connectionLost(QStringLiteral("Mistet forbindelsen med databasen, og %1 kunne "
                                                 "ikke leses. Prøv igjen når databaseserveren "
                                                 "svarer.")
                                          .arg(displayName()),
                                  err, selectSql());
        return Result::failure(ErrorWords::serverMessage(
                                       QStringLiteral("Kan ikke lese %1").arg(displayName()), err),
                               selectSql() + QLatin1Char('\n') + text);
    }

    // ---- SQL ----------------------------------------------------------------------------

    // The table's rows with `condition` (a part of the key order) added to the filter.
    QString tableSelect(const QString &condition, const QString &orderBy) const
    {
        QString s = QStringLiteral("SELECT * FROM ") + quoteId(tableName);
        const QString hint = tableHintFor(q, tableName, filter, orderFields);
        if (!hint.isEmpty())
            s += QLatin1Char(' ') + hint;
        if (!filter.trimmed().isEmpty())
            s += QStringLiteral(" WHERE (") + filter + QLatin1Char(')');
        if (!condition.isEmpty())
            s += (filter.trimmed().isEmpty() ? QStringLiteral(" WHERE (")
                                             : QStringLiteral(" AND (")) +
                    condition + QLatin1Char(')');
        if (!orderBy.trimmed().isEmpty())
            s += QStringLiteral(" ORDER BY ") + orderBy;
        return s;
    }

    // The SELECT the rows are read with: read from a row sought (seekBookmark), only the rows
    // from that row on, in the key order.
    QString selectSql(bool fromAnchor = true) const
    {
        if (kind == Kind::Query)
            return sql;
        if (fromAnchor && !anchor.isEmpty())
            return tableSelect(anchor, DatasetKey::orderBy(key));
        return tableSelect(QString(), orderFields);
    }

    bool mayReconnect(const QSqlError &e) const
    {
        return DbConnection::isConnectionLost(e) && !TransactionScope::inTransaction(db());
    }

    QList<QPair<QString, QVariant>> bindsOf(const QString &text) const
    {
        QList<QPair<QString, QVariant>> binds;
        if (kind == Kind::Query) {
            for (const auto &p : params) {
                if (hasPlaceholder(text, p.first))
                    binds << p;
            }
        }
        return binds;
    }

    // Runs the dataset's SELECT into a fresh cursor: streamed from a reading connection
    // where it may be (DatasetCursor.h), else whole on the dataset's connection. A
    // connection that went away is reconnected and the read tried once more: reading twice
    // does no harm.
    // pageRows > 0: only so many rows are read now where the statement allows it
    // (DatasetCursors::firstPage), the rest when wanted.
    bool execSelect(std::unique_ptr<DatasetCursor> &out, QSqlError &error, int pageRows = 0)
    {
        return execSelect(selectSql(), out, error, pageRows);
    }

    bool execSelect(const QString &selectText, std::unique_ptr<DatasetCursor> &out,
                    QSqlError &error, int pageRows = 0)
    {
        if (!StatementGate::allow(db(), selectText, exemption)) {
            error = QSqlError(StatementGate::refusedText(), QString(), QSqlError::StatementError,
                              QStringLiteral("BV_GATE"));
            return false;
        }
        if (const DatasetCursors::Reading reading = DatasetCursors::readingOf(db(), selectText);
            reading != DatasetCursors::Reading::Own) {
            out = pageRows > 0 && reading == DatasetCursors::Reading::Page
                    ? DatasetCursors::firstPage(db(), selectText, bindsOf(selectText), pageRows,
                                                error)
                    : DatasetCursors::stream(db(), selectText, bindsOf(selectText), error);
            return bool(out);
        }
        for (int attempt = 0; attempt < 2; ++attempt) {
            auto query = std::make_unique<SqlQuery>(db(), exemption);
            query->setForwardOnly(true);
            const QString text = selectText;
            bool ok;
            const QList<QPair<QString, QVariant>> binds = bindsOf(text);
            if (!binds.isEmpty()) {
                ok = query->prepare(text);
                if (ok) {
                    for (const auto &b : binds)
                        query->bindValue(QLatin1Char(':') + b.first, b.second);
                    ok = query->exec();
                }
            } else {
                ok = query->exec(text);
            }
            if (ok) {
                out = DatasetCursors::whole(std::move(query));
                return true;
            }
            error = query->lastError();
            if (attempt > 0 || !mayReconnect(error) || !DbConnection::reconnect(db()))
                return false;
        }
        return false;
    }

    // One statement with positional values; reads may be retried after a reconnect,
    // writes never (the first attempt may have reached the server).
    bool execBound(SqlQuery &query, const QString &text, const QVariantList &values, bool isRead)
    {
        for (int attempt = 0; attempt < 2; ++attempt) {
            bool ok = query.prepare(text);
            if (ok) {
                for (const QVariant &v : values)
                    query.addBindValue(v);
                ok = query.exec();
            }
            if (ok)
                return true;
            const QSqlError e = query.lastError();
            if (!mayReconnect(e))
                return false;
            const bool back = bool(DbConnection::reconnect(db()));
            if (!isRead || !back || attempt > 0) {
                query = SqlQuery(db(), exemption);
                // Keep the error of the failed statement for the message.
                queryError = e;
                return false;
            }
            query = SqlQuery(db(), exemption);
        }
        return false;
    }
    QSqlError queryError;

    QSqlError lastErrorOf(const SqlQuery &query)
    {
        const QSqlError e = query.lastError();
        if (e.type() == QSqlError::NoError)
            return queryError;
        return e;
    }

    QStringList columnsOf(const QString &table)
    {
        const QString key = table.toLower();
        auto it = tableColumns.constFind(key);
        if (it != tableColumns.constEnd())
            return *it;
        QStringList cols;
        const QSqlRecord rec = db().record(table);
        for (int i = 0; i < rec.count(); ++i)
            cols << rec.fieldName(i).toLower();
        if (!cols.isEmpty())
            tableColumns.insert(key, cols);
        return cols;
    }

    // ---- fields -------------------------------------------------------------------------

    void buildFields(const QSqlRecord &rec)
    {
        QList<FieldInfo> list;
        writeTable = resolvedWriteTable();
        QString alias;
        QStringList tableCols;
        if (kind == Kind::Query && !writeTable.isEmpty()) {
            alias = aliasOf(sql, writeTable);
            tableCols = columnsOf(writeTable);
        }
        isDateColumn.clear();
        QSet<QString> seen;
        for (int i = 0; i < rec.count(); ++i) {
            const QSqlField f = rec.field(i);
            FieldInfo fi;
            fi.name = f.name();
            fi.type = datasetTypeOf(f);
            fi.size = charactersOf(f, fi.type);
            // MYSQL_TYPE_DECIMAL and MYSQL_TYPE_NEWDECIMAL, and FLOAT and DOUBLE declared
            // with their decimals (the documents' sums are FLOAT(15,2)); a FLOAT without them
            // tells 31.
            if (fi.type == FieldType::Float &&
                (f.typeID() == 0 || f.typeID() == 246 || f.typeID() == 4 || f.typeID() == 5) &&
                f.precision() >= 0 && f.precision() <= 30)
                fi.scale = f.precision();
            fi.required = f.requiredStatus() == QSqlField::Required;
            fi.slot = i;
            const QString lower = fi.name.toLower();
            if (kind == Kind::Table) {
                fi.writable = !writeTable.isEmpty();
            } else {
                const QString from = f.tableName();
                const bool ours = from.isEmpty()
                        ? false
                        : (from.compare(writeTable, Qt::CaseInsensitive) == 0 ||
                           (!alias.isEmpty() && from.compare(alias, Qt::CaseInsensitive) == 0));
                fi.writable = ours && tableCols.contains(lower) && !seen.contains(lower);
            }
            if (fi.writable)
                seen.insert(lower);
            list << fi;
            isDateColumn << (fi.type == FieldType::Date || fi.type == FieldType::DateTime ||
                             fi.type == FieldType::Time);
        }
        dataCount = int(list.size());
        QList<PackedRow::Storage> storage;
        for (const FieldInfo &fi : std::as_const(list))
            storage << storageOf(fi.type);
        layout = PackedRow::makeLayout(storage);
        calcCount = 0;
        for (const Extra &e : extras) {
            FieldInfo fi;
            fi.name = e.name;
            fi.type = e.type;
            fi.kind = e.kind;
            fi.size = e.size;
            if (e.kind == FieldKind::Calculated)
                fi.slot = calcCount++;
            fi.keyField = e.keyField;
            fi.list = e.list;
            fi.listKey = e.listKey;
            fi.listResult = e.listResult;
            list << fi;
        }
        fields = list;
        rebuildIndex();
    }

    // Fields of a closed dataset that has never been open: only the added ones.
    void buildExtrasOnly()
    {
        if (!fields.isEmpty() && dataCount > 0)
            return;
        buildFields(QSqlRecord());
    }

    void rebuildIndex()
    {
        fieldIndex.clear();
        idIndex = -1;
        for (int i = 0; i < fields.size(); ++i) {
            const QString lower = fields[i].name.toLower();
            if (!fieldIndex.contains(lower))
                fieldIndex.insert(lower, i);
        }
        for (int i = 0; i < fields.size(); ++i) {
            FieldInfo &f = fields[i];
            if (f.kind == FieldKind::Lookup)
                f.keyIndex = fieldIndex.value(f.keyField.toLower(), -1);
            if (f.kind == FieldKind::Data && idIndex < 0 &&
                f.name.compare(QLatin1String("id"), Qt::CaseInsensitive) == 0 &&
                (kind == Kind::Table || f.writable))
                idIndex = i;
        }
    }

    QString resolvedWriteTable() const
    {
        return kind == Kind::Table ? tableName
                                   : (updatingTable.isEmpty() ? firstTableOf(sql) : updatingTable);
    }

    // The fields read before serve again only for the same table: a table of the same
    // columns (one made LIKE another) must take the posts itself.
    bool sameColumns(const QSqlRecord &rec) const
    {
        if (rec.count() != dataCount || resolvedWriteTable() != writeTable)
            return false;
        for (int i = 0; i < dataCount; ++i) {
            if (fields[i].name != rec.fieldName(i) || fields[i].type != datasetTypeOf(rec.field(i)))
                return false;
        }
        return true;
    }

    int indexOf(const QString &name) const { return fieldIndex.value(name.toLower(), -1); }

    FieldInfo &info(int index)
    {
        if (index < 0 || index >= fields.size())
            throw DatasetError(QStringLiteral("Felt nummer %1 finnes ikke i %2.")
                                       .arg(index)
                                       .arg(displayName()));
        return fields[index];
    }

    // ---- rows ---------------------------------------------------------------------------

    Row readRow(DatasetCursor &query)
    {
        packer.begin(layout);
        QByteArrayView text;
        for (int c = 0; c < dataCount; ++c) {
            // Texts go from the server's bytes into the row without a QString between.
            if (query.utf8(c, &text))
                packer.addUtf8(c, text);
            else
                packer.add(c, normalized(query.value(c), isDateColumn[c]));
        }
        Row r;
        r.packed = packer.finish();
        return r;
    }

    bool editing() const { return state == State::Edit || state == State::Insert; }

    QVariant dataValue(int row, int column) const
    {
        if (row == cur && editing())
            return editValues.value(column);
        return PackedRow::value(layout, rows[row].packed, column);
    }

    // Fetches up to max rows (0: all) from the open cursor; returns how many came.
    int fetch(int max)
    {
        if (!cursor)
            return 0;
        QList<Row> batch;
        bool exhausted = false;
        bool resumed = false;
        while (max <= 0 || batch.size() < max) {
            if (!cursor->next()) {
                if (cursor->error().type() != QSqlError::NoError && !resumed) {
                    resumed = true;
                    if (resumeAfterLoss(batch))
                        continue;
                }
                exhausted = true;
                break;
            }
            if (resumeSkip > 0) {
                --resumeSkip;
                continue;
            }
            if (!resumeHeld.isEmpty() && idIndex >= 0) {
                const QVariant id = cursor->value(fields[idIndex].slot);
                if (!id.isNull() && resumeHeld.contains(id.toLongLong()))
                    continue;
            }
            batch << readRow(*cursor);
        }
        if (exhausted) {
            if (cursor && cursor->error().type() != QSqlError::NoError)
                report(readFailure(cursor->error()));
            cursor.reset();
            endResume();
        }
        if (batch.isEmpty())
            return 0;
        const int first = int(rows.size());
        const int last = first + int(batch.size()) - 1;
        if (!resetting)
            Q_EMIT q->rowsAboutToBeInserted(first, last);
        rows.append(std::move(batch));
        // Appending moves no row: the id index grows with it.
        keyRows.clear();
        if (idRowsValid) {
            for (int r = first; r <= last; ++r) {
                const qint64 id = idOfRow(r);
                if (id >= 0 && !idRows.contains(id))
                    idRows.insert(id, r);
            }
        }
        if (!resetting)
            Q_EMIT q->rowsInserted(first, last);
        return last - first + 1;
    }

    Result readFailure(const QSqlError &err) const
    {
        return Result::failure(ErrorWords::serverMessage(
                                       QStringLiteral("Kan ikke lese %1").arg(displayName()), err),
                               selectSql() + QLatin1Char('\n') + serverText(err));
    }

    void endResume()
    {
        resumeHeld.clear();
        resumeSkip = 0;
    }

    // The rest of a streamed result was lost on the way (connection killed, server
    // restarted): the rows held stay, and the SELECT is sent once more; of its rows only
    // those not held yet are taken, so none comes twice. False, with the cursor kept for
    // its error, when that fails too.
    bool resumeAfterLoss(const QList<Row> &batch)
    {
        if (!DbConnection::isConnectionLost(cursor->error()))
            return false;
        std::unique_ptr<DatasetCursor> again;
        QSqlError err;
        if (!execSelect(again, err) || again->record().count() != dataCount)
            return false;
        endResume();
        if (idIndex >= 0) {
            const int slot = fields[idIndex].slot;
            resumeHeld.reserve(rows.size() + batch.size());
            for (int r = 0; r < rows.size(); ++r) {
                const qint64 id = idOfRow(r);
                if (id >= 0)
                    resumeHeld.insert(id);
            }
            for (const Row &row : batch) {
                const QVariant id = PackedRow::value(layout, row.packed, slot);
                if (!id.isNull())
                    resumeHeld.insert(id.toLongLong());
            }
        } else {
            resumeSkip = int(rows.size() + batch.size());
        }
        cursor = std::move(again);
        armReadRest();
        return true;
    }

    // How the rest is made room for when reading connections run short: read to its end
    // now, or (rest on demand) the connection given up and the statement sent again when
    // the rows are wanted.
    void armReadRest()
    {
        if (restOnDemand)
            cursor->setReadRest([this]() { cursor->release(); });
        else
            cursor->setReadRest([this]() { fetch(0); });
    }

    void fetchUntil(int count)
    {
        while (rows.size() < count && cursor)
            fetch(qMax(fetchRows, int(count - rows.size())));
    }

    int activeRow() const { return calcRow >= 0 ? calcRow : cur; }

    qint64 idOfRow(int row) const
    {
        if (idIndex < 0 || row < 0 || row >= rows.size())
            return -1;
        const QVariant v = dataValue(row, fields[idIndex].slot);
        return v.isNull() ? -1 : v.toLongLong();
    }

    // The row of the id among the rows held, without reading more.
    int heldRowOfId(qint64 id)
    {
        if (id < 0 || idIndex < 0)
            return -1;
        if (!idRowsValid) {
            idRows.clear();
            for (int r = 0; r < rows.size(); ++r) {
                const qint64 rid = idOfRow(r);
                if (rid >= 0 && !idRows.contains(rid))
                    idRows.insert(rid, r);
            }
            idRowsValid = true;
        }
        return idRows.value(id, -1);
    }

    int rowOfId(qint64 id)
    {
        if (id < 0 || idIndex < 0)
            return -1;
        while (true) {
            const int r = heldRowOfId(id);
            if (r >= 0)
                return r;
            if (cursor)
                fetch(fetchRows);
            else if (!headPending || !fetchBefore(0))
                return -1;
        }
    }

    // ---- reading from a row in the middle ----------------------------------------------

    // The key of the dataset's order when its rows can be read from any row on: a table
    // ordered by plain columns whose values the server compares exactly as they are held (a
    // floating-point number read back as text may differ in its last digit).
    QList<DatasetKey::Part> seekKey() const
    {
        if (kind != Kind::Table || idIndex < 0 || tableName.isEmpty())
            return {};
        const QList<DatasetKey::Part> parts =
                DatasetKey::parse(orderFields, fields[idIndex].name, uniqueKeysOf(tableName));
        for (const DatasetKey::Part &p : parts) {
            const int i = indexOf(p.column);
            if (i < 0 || fields[i].kind != FieldKind::Data)
                return {};
            switch (fields[i].type) {
            case FieldType::String:
            case FieldType::Memo:
            case FieldType::Integer:
            case FieldType::LargeInt:
            case FieldType::Date:
            case FieldType::DateTime:
            case FieldType::Time:
                break;
            default:
                return {};
            }
        }
        return parts;
    }

    // The table's unique keys whose columns hold no NULL, each as its lower-case columns;
    // asked of the server once per database and table.
    QList<QStringList> uniqueKeysOf(const QString &table) const
    {
        static QHash<QString, QList<QStringList>> known;
        const QSqlDatabase database = db();
        const QString cacheKey = database.hostName() + QLatin1Char('/') + database.databaseName() +
                QLatin1Char('/') + table.toLower();
        const auto it = known.constFind(cacheKey);
        if (it != known.constEnd())
            return *it;
        SqlQuery query(database, exemption);
        if (!query.exec(QStringLiteral("SHOW INDEX FROM ") + quoteId(table)))
            return {};
        const QSqlRecord rec = query.record();
        const int nonUnique = rec.indexOf(QStringLiteral("Non_unique"));
        const int keyName = rec.indexOf(QStringLiteral("Key_name"));
        const int column = rec.indexOf(QStringLiteral("Column_name"));
        const int nullable = rec.indexOf(QStringLiteral("Null"));
        const int subPart = rec.indexOf(QStringLiteral("Sub_part"));
        QHash<QString, QStringList> keys;
        QSet<QString> refused;
        QStringList names;
        while (query.next()) {
            const QString name = query.value(keyName).toString();
            if (query.value(nonUnique).toInt() != 0)
                continue;
            if (!names.contains(name))
                names << name;
            if (query.value(nullable).toString() == QLatin1String("YES") ||
                !query.value(subPart).isNull())
                refused.insert(name);
            keys[name] << query.value(column).toString().toLower();
        }
        QList<QStringList> unique;
        for (const QString &name : std::as_const(names)) {
            if (!refused.contains(name))
                unique << keys.value(name);
        }
        known.insert(cacheKey, unique);
        return unique;
    }

    // A zero date reads as no date, but sorts apart from NULL: such a key cannot be told.
    bool usableKeyValue(const FieldInfo &f, const QVariant &v) const
    {
        return !v.isNull() ||
                (f.type != FieldType::Date && f.type != FieldType::DateTime &&
                 f.type != FieldType::Time);
    }

    bool keyOfRow(const Row &row, QVariantList &values) const
    {
        values.clear();
        for (const DatasetKey::Part &p : std::as_const(key)) {
            const FieldInfo &f = fields[indexOf(p.column)];
            const QVariant v = PackedRow::value(layout, row.packed, f.slot);
            if (!usableKeyValue(f, v))
                return false;
            values << v;
        }
        return true;
    }

    enum class KeyRead { Found, Gone, Unusable, Failed };

    // The key values of the row with the id as the table holds them now, when the filter
    // keeps it.
    KeyRead keyOfId(const QList<DatasetKey::Part> &parts, qint64 id, QVariantList &values,
                    QSqlError &error)
    {
        QStringList columns;
        for (const DatasetKey::Part &p : parts)
            columns << quoteId(p.column);
        QString text = QStringLiteral("SELECT ") + columns.join(QLatin1Char(',')) +
                QStringLiteral(" FROM ") + quoteId(tableName) + QStringLiteral(" WHERE ") +
                quoteId(fields[idIndex].name) + QStringLiteral("=?");
        if (!filter.trimmed().isEmpty())
            text += QStringLiteral(" AND (") + filter + QLatin1Char(')');
        SqlQuery query(db(), exemption);
        queryError = QSqlError();
        if (!execBound(query, text, {id}, true)) {
            error = lastErrorOf(query);
            return KeyRead::Failed;
        }
        if (!query.next())
            return KeyRead::Gone;
        QVariantList read;
        for (int i = 0; i < parts.size(); ++i)
            read << query.value(i);
        return keyOfValues(parts, read, values);
    }

    // Key values as a SELECT gave them.
    KeyRead keyOfValues(const QList<DatasetKey::Part> &parts, const QVariantList &read,
                        QVariantList &values) const
    {
        values.clear();
        for (int i = 0; i < parts.size(); ++i) {
            const FieldInfo &f = fields[indexOf(parts[i].column)];
            const QVariant v = normalized(read.value(i), isDateColumn[f.slot]);
            if (!usableKeyValue(f, v))
                return KeyRead::Unusable;
            values << v;
        }
        return KeyRead::Found;
    }

    struct AnchorState
    {
        QList<DatasetKey::Part> key;
        QString anchor;
        QVariantList anchorKey;
        QVariantList headKey;
        bool headPending = false;
    };
    AnchorState anchorState() const { return {key, anchor, anchorKey, headKey, headPending}; }
    void setAnchorState(const AnchorState &a)
    {
        key = a.key;
        anchor = a.anchor;
        anchorKey = a.anchorKey;
        headKey = a.headKey;
        headPending = a.headPending;
    }
    void dropAnchor() { setAnchorState({}); }

    // Reads the rows from the row with these key values on, the rows before it left to be
    // read when wanted; the first of them becomes current. The rows stay as they were when
    // the read fails.
    Result readFrom(const QList<DatasetKey::Part> &parts, const QVariantList &values,
                    int pageRows = seekPageRows)
    {
        const AnchorState before = anchorState();
        key = parts;
        anchor = DatasetKey::condition(parts, values, true);
        anchorKey = values;
        const Result r = reread(-1, 0, nullptr, true, pageRows);
        if (!r)
            setAnchorState(before);
        return r;
    }

    // The read of a filter set with the row to stand on (SetFilterAt): from that row on when
    // the order allows it and the filter keeps the row, else from the first row.
    Result rereadFromSought()
    {
        const QList<DatasetKey::Part> parts = seekKey();
        if (parts.isEmpty())
            return reread(-1, 0);
        QVariantList values;
        QSqlError error;
        const KeyRead read = g_filterSeek->values.size() == parts.size()
                ? keyOfValues(parts, g_filterSeek->values, values)
                : keyOfId(parts, g_filterSeek->id, values, error);
        if (read == KeyRead::Failed)
            return readFailure(error);
        if (read != KeyRead::Found)
            return reread(-1, 0);
        return readFrom(parts, values, foundPageRows);
    }

    // A refresh of a list read from a row sought reads again from its current row, so that
    // the rows before it are not walked; from the row first sought when the current one is
    // gone.
    Result rereadFromCurrent()
    {
        const qint64 id = idOfRow(cur);
        QVariantList values;
        QSqlError error;
        const KeyRead read = id >= 0 ? keyOfId(key, id, values, error) : KeyRead::Gone;
        if (read == KeyRead::Failed)
            return readFailure(error);
        if (read == KeyRead::Found)
            return readFrom(key, values);
        return reread(-1, 0, nullptr, true);
    }

    // Puts rows in front of those held; the current row stays the same row.
    void prependRows(QList<Row> &&before)
    {
        if (before.isEmpty())
            return;
        const int n = int(before.size());
        if (!resetting)
            Q_EMIT q->rowsAboutToBeInserted(0, n - 1);
        before.append(std::move(rows));
        rows = std::move(before);
        if (cur >= 0)
            cur += n;
        contentChanged();
        if (!resetting)
            Q_EMIT q->rowsInserted(0, n - 1);
    }

    // Reads up to `count` of the rows before the first row read (0: all of them), the nearest
    // first, and puts them in front. False, reported, when they cannot be read.
    bool fetchBefore(int count)
    {
        if (!headPending)
            return true;
        QString text = tableSelect(DatasetKey::condition(key, headKey, false),
                                   DatasetKey::orderBy(key, count > 0));
        if (count > 0)
            text += QStringLiteral(" LIMIT ") + QString::number(count + 1);
        std::unique_ptr<DatasetCursor> read;
        QSqlError err;
        if (!execSelect(text, read, err)) {
            report(readFailure(err));
            return false;
        }
        if (!sameColumns(read->record())) {
            report(Result::failure(
                    QStringLiteral("Kan ikke lese %1: kolonnene i tabellen er endret. Oppdater "
                                   "listen.")
                            .arg(displayName()),
                    text));
            return false;
        }
        QList<Row> page;
        while (read->next())
            page << readRow(*read);
        if (read->error().type() != QSqlError::NoError) {
            report(readFailure(read->error()));
            return false;
        }
        const bool more = count > 0 && page.size() > count;
        if (more) {
            page.removeLast();
            std::reverse(page.begin(), page.end());
            QVariantList first;
            // A zero date cannot mark where the next page begins: the rest comes at once.
            if (!keyOfRow(page.first(), first))
                return fetchBefore(0);
            headKey = first;
        } else if (count > 0) {
            std::reverse(page.begin(), page.end());
        }
        headPending = more;
        prependRows(std::move(page));
        return true;
    }

    void ensureCalc(int row)
    {
        if (calcCount == 0 || row < 0 || row >= rows.size())
            return;
        Row &r = rows[row];
        if (r.calcValid)
            return;
        r.calcValid = true;
        r.calc = QList<QVariant>(calcCount);
        if (!handlers[OnCalcFields])
            return;
        const int saved = calcRow;
        calcRow = row;
        try {
            handlers[OnCalcFields](*q);
        } catch (const OperationAborted &) {
        } catch (const std::exception &e) {
            if (g_errorLogger)
                g_errorLogger(QStringLiteral("Feil i beregnede felt i %1: %2")
                                      .arg(displayName(), QString::fromUtf8(e.what())),
                              QString());
        }
        calcRow = saved;
    }

    void invalidateCalc()
    {
        for (Row &r : rows)
            r.calcValid = false;
    }

    QVariant valueAt(int row, int index)
    {
        if (row < 0 || row >= rows.size() || index < 0 || index >= fields.size())
            return QVariant();
        const FieldInfo &f = fields[index];
        switch (f.kind) {
        case FieldKind::Data:
            return dataValue(row, f.slot);
        case FieldKind::Calculated:
            ensureCalc(row);
            return rows[row].calc.value(f.slot);
        case FieldKind::Lookup: {
            if (f.keyIndex < 0 || !f.list)
                return QVariant();
            const QVariant key = valueAt(row, f.keyIndex);
            if (key.isNull())
                return QVariant();
            return f.list->d->valueByKey(f.listKey, key, f.listResult);
        }
        }
        return QVariant();
    }

    QVariant valueByKey(const QString &keyField, const QVariant &key, const QString &resultField)
    {
        const int k = indexOf(keyField);
        const int r = indexOf(resultField);
        if (k < 0 || r < 0 || state == State::Inactive)
            return QVariant();
        if (cursor)
            fetch(0);
        if (headPending)
            fetchBefore(0);
        auto it = keyRows.find(k);
        if (it == keyRows.end()) {
            QHash<QString, int> index;
            index.reserve(rows.size());
            for (int row = 0; row < rows.size(); ++row) {
                const QString t = keyText(valueAt(row, k));
                if (!t.isEmpty() && !index.contains(t))
                    index.insert(t, row);
            }
            it = keyRows.insert(k, index);
        }
        const int row = it->value(keyText(key), -1);
        return row < 0 ? QVariant() : valueAt(row, r);
    }

    // ---- positioning -------------------------------------------------------------------

    // Replaces the rows by a fresh read of the SELECT; the rows stay as they were when the
    // read fails. Keeps the row with the given id current when it is still there, else the
    // row at the given position. With a held row, a row the read no longer selects is put
    // back at its position and stays current.
    // page: only a screenful is read now (read from a row sought: the rest may be long), the
    // rest when wanted.
    Result reread(qint64 keepId, int keepPos, const QByteArray *held = nullptr, bool page = false,
                  int pageRows = seekPageRows)
    {
        // The rows about to be replaced are not worth reading to their end.
        if (cursor)
            cursor->setReadRest({});
        std::unique_ptr<DatasetCursor> query;
        QSqlError err;
        // A table's every read (open, refresh, another filter or order) takes a screenful by
        // a LIMIT, which lets the server walk an index of its ORDER BY instead of sorting the
        // whole table before the first row; the rest comes when wanted.
        const bool paged = (firstPageRows > 0 || page || kind == Kind::Table) && fetchRows > 0;
        const int first = paged ? qMin(fetchRows,
                                       firstPageRows > 0 ? firstPageRows
                                               : page    ? pageRows
                                                         : fetchRows)
                                : fetchRows;
        if (!execSelect(query, err, paged ? first : 0)) {
            if (cursor)
                armReadRest();
            return readFailure(err);
        }
        DbConnection::lossOver();
        const QSqlRecord rec = query->record();
        resetting = true;
        Q_EMIT q->aboutToReset();
        const bool newColumns = !sameColumns(rec);
        if (newColumns)
            buildFields(rec);
        readColumns = columnsPart(selectSql());
        rows.clear();
        contentChanged();
        endResume();
        // Read from a row sought: the rows before it are to come again.
        headKey = anchorKey;
        headPending = !anchor.isEmpty();
        cursor = std::move(query);
        armReadRest();
        fetch(first);
        int pos = -1;
        if (keepId >= 0)
            pos = rowOfId(keepId);
        // Not found, the whole result has been read: the row goes back where it was, as its
        // table holds it now, unless it has gone from there.
        keptGone = false;
        if (pos < 0 && keepId >= 0 && held && !held->isNull()) {
            Row row;
            row.packed = *held;
            const ReadBack kept = readRowById(keepId, &row.packed);
            keptGone = kept == ReadBack::Gone;
            if (!keptGone) {
                pos = qBound(0, keepPos, int(rows.size()));
                rows.insert(pos, row);
                contentChanged();
            }
        }
        if (pos < 0 && keepPos > 0) {
            fetchUntil(keepPos + 1);
            pos = qMin(keepPos, int(rows.size()) - 1);
        }
        if (pos < 0 && !rows.isEmpty())
            pos = 0;
        cur = pos;
        bof = (rows.isEmpty() || pos == 0) && !headPending;
        eof = rows.isEmpty();
        resetting = false;
        if (newColumns)
            Q_EMIT q->fieldsChanged();
        Q_EMIT q->resetDone();
        return Result::success();
    }

    Result opened()
    {
        closedByLoss = false;
        setState(State::Browse);
        notifyData(-1);
        fire(AfterOpen);
        fire(AfterScroll);
        return Result::success();
    }

    // The rows of a result known to be empty, the fields as they are.
    void showNoRows()
    {
        dropAnchor();
        resetting = true;
        Q_EMIT q->aboutToReset();
        rows.clear();
        contentChanged();
        endResume();
        cursor.reset();
        cur = -1;
        bof = eof = true;
        resetting = false;
        Q_EMIT q->resetDone();
    }

    void moveTo(int row)
    {
        cur = row;
        notifyData(-1);
    }

    // ---- writing ------------------------------------------------------------------------

    QVariant boundValue(const FieldInfo &f, const QVariant &v) const
    {
        if (!v.isNull())
            return v;
        if (f.required && f.type == FieldType::DateTime)
            return QStringLiteral("0000-00-00 00:00:00");
        if (f.required && f.type == FieldType::Date)
            return QStringLiteral("0000-00-00");
        return QVariant();
    }

    Result writeFailure(const QSqlError &e, const QString &text, bool deleting)
    {
        const QString server = serverText(e);
        const QString detail = text + QLatin1Char('\n') + server;
        const QString table = tableForMessages();
        if (DbConnection::isConnectionLost(e)) {
            return connectionLost(
                    (deleting ? QStringLiteral("Mistet forbindelsen med databasen, og posten i %1 "
                                               "ble ikke slettet. Prøv igjen.")
                              : QStringLiteral("Mistet forbindelsen med databasen, og posten i %1 "
                                               "ble ikke lagret. Det du har skrevet, er beholdt; "
                                               "prøv å lagre igjen."))
                            .arg(table),
                    e, text);
        }
        const QString definer = DbConnection::definerProblemText(e.databaseText(), db().userName());
        if (!definer.isEmpty()) {
            return Result::failure((deleting ? QStringLiteral("Posten kunne ikke slettes fra %1.")
                                             : QStringLiteral("Posten kunne ikke lagres i %1."))
                                                   .arg(table) +
                                           QLatin1Char(' ') + definer,
                                   detail);
        }
        // The server's words are the detail, for the log.
        return Result::failure(
                ErrorWords::serverMessage(
                        (deleting ? QStringLiteral("Posten kunne ikke slettes fra %1")
                                  : QStringLiteral("Posten kunne ikke lagres i %1"))
                                .arg(table),
                        e),
                detail);
    }

    enum class ReadBack { Read, Gone, Failed };

    // The row with the id as its table holds it now, whether or not the filter selects it,
    // where it meets the row reach: a table's row is read whole into *packed; of a query's row,
    // whose columns come from more than its updating table, only that it is there is asked.
    // Failed (*packed as it was) when the statement failed or its columns are not the rows'.
    ReadBack readRowById(qint64 id, QByteArray *packed)
    {
        const QString table = kind == Kind::Table ? tableName : writeTable;
        if (id < 0 || idIndex < 0 || table.isEmpty())
            return ReadBack::Failed;
        const bool whole = kind == Kind::Table;
        QString text =
                (whole ? QStringLiteral("SELECT * FROM ") : QStringLiteral("SELECT 1 FROM ")) +
                quoteId(table) + QStringLiteral(" WHERE ") + quoteId(fields[idIndex].name) +
                QStringLiteral("=?");
        if (rowReach) {
            const QString reach = rowReach();
            if (!reach.trimmed().isEmpty())
                text += QStringLiteral(" AND (") + reach + QLatin1Char(')');
        }
        SqlQuery query(db(), exemption);
        if (!execBound(query, text, {id}, true))
            return ReadBack::Failed;
        if (!query.next())
            return ReadBack::Gone;
        if (!whole)
            return ReadBack::Read;
        if (query.record().count() != dataCount)
            return ReadBack::Failed;
        packer.begin(layout);
        for (int c = 0; c < dataCount; ++c)
            packer.add(c, normalized(query.value(c), isDateColumn[c]));
        *packed = packer.finish();
        return ReadBack::Read;
    }

    // Reads the written row's columns of the updating table back into the cache. Gone when
    // the row is not there (any more); Failed when the SELECT itself failed, and the cache
    // is left as it was.
    ReadBack readBack(qint64 id)
    {
        QStringList cols;
        QList<int> slotList;
        for (const FieldInfo &f : std::as_const(fields)) {
            if (f.kind == FieldKind::Data && f.writable) {
                cols << quoteId(f.name);
                slotList << f.slot;
            }
        }
        if (cols.isEmpty() || id < 0)
            return ReadBack::Read;
        SqlQuery query(db(), exemption);
        const QString text = QStringLiteral("SELECT ") + cols.join(QLatin1Char(',')) +
                QStringLiteral(" FROM ") + quoteId(writeTable) + QStringLiteral(" WHERE ") +
                quoteId(fields[idIndex].name) + QStringLiteral("=?");
        if (!execBound(query, text, {id}, true))
            return ReadBack::Failed;
        if (!query.next())
            return ReadBack::Gone;
        for (int i = 0; i < slotList.size(); ++i)
            editValues[slotList[i]] = normalized(query.value(i), isDateColumn[slotList[i]]);
        return ReadBack::Read;
    }

    // The columns (quoted) and values that writing the row being edited or inserted sends,
    // with the indexes of their fields.
    void columnsToWrite(QStringList *cols, QVariantList *values, QList<int> *written) const
    {
        const bool inserting = state == State::Insert;
        for (int i = 0; i < dataCount; ++i) {
            const FieldInfo &f = fields[i];
            if (!f.writable || !assigned.testBit(i))
                continue;
            const QVariant &v = editValues[f.slot];
            if (inserting) {
                // Left out, a NOT NULL column gets its default instead of an error.
                if (v.isNull() && f.required && f.type != FieldType::Date &&
                    f.type != FieldType::DateTime)
                    continue;
            } else {
                const QVariant old = PackedRow::value(layout, rows[cur].packed, f.slot);
                if (v == old && v.isNull() == old.isNull())
                    continue;
            }
            *cols << quoteId(f.name);
            *values << boundValue(f, v);
            *written << i;
        }
    }

    // Success when the dataset has a table with an id column to write to.
    Result writable() const
    {
        if (writeTable.isEmpty() || idIndex < 0) {
            return Result::failure(QStringLiteral("Posten kan ikke lagres: %1 har ingen tabell "
                                                  "med kolonnen id å skrive til.")
                                           .arg(displayName()));
        }
        return Result::success();
    }

    Result writeRow()
    {
        if (const Result r = writable(); !r)
            return r;
        QStringList cols;
        QVariantList values;
        QList<int> written;
        const bool inserting = state == State::Insert;
        columnsToWrite(&cols, &values, &written);
        if (const Result fits = checkLengths(written); !fits)
            return fits;
        SqlQuery query(db(), exemption);
        QString text;
        qint64 id = idOfRow(cur);
        if (inserting) {
            QStringList marks;
            for (int i = 0; i < cols.size(); ++i)
                marks << QStringLiteral("?");
            text = QStringLiteral("INSERT INTO ") + quoteId(writeTable) + QStringLiteral(" (") +
                    cols.join(QLatin1Char(',')) + QStringLiteral(") VALUES (") +
                    marks.join(QLatin1Char(',')) + QLatin1Char(')');
            queryError = QSqlError();
            if (!execBound(query, text, values, false))
                return writeFailure(lastErrorOf(query), text, false);
            rowWritten = true;
            if (id <= 0) {
                const QVariant newId = query.lastInsertId();
                id = newId.isValid() ? newId.toLongLong() : -1;
                if (id > 0)
                    editValues[fields[idIndex].slot] =
                            DatasetValues::convert(id, fields[idIndex].type, fields[idIndex].name);
            }
        } else {
            if (cols.isEmpty())
                return Result::success();
            QStringList sets;
            for (const QString &c : std::as_const(cols))
                sets << c + QStringLiteral("=?");
            text = QStringLiteral("UPDATE ") + quoteId(writeTable) + QStringLiteral(" SET ") +
                    sets.join(QLatin1Char(',')) + QStringLiteral(" WHERE ") +
                    quoteId(fields[idIndex].name) + QStringLiteral("=?");
            values << id;
            const Result r = updateUnlessChangedElsewhere(text, values, written, id);
            if (!r)
                return r;
            rowWritten = true;
        }
        // A failed read-back leaves the row written all the same; the cache keeps what was
        // written.
        if (readBack(id) == ReadBack::Gone && !inserting) {
            // The UPDATE found no row: another workstation deleted it meanwhile.
            return Result::failure(goneText(), text);
        }
        return Result::success();
    }

    QString labelOf(const FieldInfo &f) const { return labels.value(f.name.toLower(), f.name); }

    // A value longer than its column is refused here rather than cut by the server.
    Result checkLengths(const QList<int> &written) const
    {
        for (int i : written) {
            const FieldInfo &f = fields[i];
            const QVariant &v = editValues[f.slot];
            if (f.size <= 0 || v.isNull())
                continue;
            if (f.type == FieldType::Blob) {
                const qsizetype bytes = v.toByteArray().size();
                if (bytes > f.size)
                    return Result::refusal(QStringLiteral("«%1» er for stort til å lagres: %2 "
                                                          "byte, feltet tar %3.")
                                                   .arg(labelOf(f))
                                                   .arg(bytes)
                                                   .arg(f.size));
            } else if (f.type == FieldType::String || f.type == FieldType::Memo) {
                const qsizetype length = v.toString().size();
                if (length > f.size)
                    return Result::refusal(QStringLiteral("«%1» er for lang til å lagres: %2 "
                                                          "tegn, feltet tar %3. Korter inn "
                                                          "teksten og lagre igjen.")
                                                   .arg(labelOf(f))
                                                   .arg(length)
                                                   .arg(f.size));
            }
        }
        return Result::success();
    }

    // The condition that a column still holds what this dataset read, null-safe; MySQL's
    // zero dates read as null.
    QString unchangedCondition(const FieldInfo &f, const QVariant &old, QVariantList &binds) const
    {
        const QString c = quoteId(f.name);
        if (old.isNull()) {
            if (f.type == FieldType::DateTime || f.type == FieldType::Date) {
                binds << (f.type == FieldType::Date ? QStringLiteral("0000-00-00")
                                                    : QStringLiteral("0000-00-00 00:00:00"));
                return QStringLiteral("(") + c + QStringLiteral(" IS NULL OR ") + c +
                        QStringLiteral("=?)");
            }
            return c + QStringLiteral(" IS NULL");
        }
        if (f.type == FieldType::Float) {
            // A double read back as text may differ in its last digit.
            binds << old << qMax(1e-9, qAbs(old.toDouble()) * 1e-12);
            return QStringLiteral("ABS(") + c + QStringLiteral("-?)<=?");
        }
        binds << old;
        return c + QStringLiteral("=?");
    }

    static bool sameStored(const FieldInfo &f, const QVariant &a, const QVariant &b)
    {
        if (a.isNull() || b.isNull())
            return a.isNull() == b.isNull();
        if (f.type == FieldType::Float)
            return qAbs(a.toDouble() - b.toDouble()) <= qMax(1e-9, qAbs(b.toDouble()) * 1e-12);
        if (f.type == FieldType::String || f.type == FieldType::Memo)
            return a.toString() == b.toString();
        return a == b;
    }

    // Writes the changed columns only while they still hold what this dataset read; when
    // another workstation changed one of them meanwhile the user decides whether to write
    // over it. Columns nobody changed here are never written, so edits of different fields
    // of one row both stay.
    Result updateUnlessChangedElsewhere(const QString &text, const QVariantList &values,
                                        const QList<int> &written, qint64 id)
    {
        QString checked = text;
        QVariantList checkedValues = values;
        for (int i : written) {
            const FieldInfo &f = fields[i];
            const QVariant old = PackedRow::value(layout, rows[cur].packed, f.slot);
            checked += QStringLiteral(" AND ") + unchangedCondition(f, old, checkedValues);
        }
        SqlQuery query(db(), exemption);
        queryError = QSqlError();
        if (!execBound(query, checked, checkedValues, false))
            return writeFailure(lastErrorOf(query), checked, false);
        if (query.numRowsAffected() > 0)
            return Result::success();

        // Nothing matched: the row is gone, or one of the columns holds another value now.
        QStringList cols;
        for (int i : written)
            cols << quoteId(fields[i].name);
        SqlQuery now(db(), exemption);
        const QString read = QStringLiteral("SELECT ") + cols.join(QLatin1Char(',')) +
                QStringLiteral(" FROM ") + quoteId(writeTable) + QStringLiteral(" WHERE ") +
                quoteId(fields[idIndex].name) + QStringLiteral("=?");
        queryError = QSqlError();
        if (!execBound(now, read, {id}, true))
            return writeFailure(lastErrorOf(now), read, false);
        if (!now.next())
            return Result::success(); // the caller's read-back reports the deleted row
        QStringList changed;
        bool allWritten = true;
        for (int k = 0; k < written.size(); ++k) {
            const FieldInfo &f = fields[written[k]];
            const QVariant stored = normalized(now.value(k), isDateColumn[f.slot]);
            const QVariant old = PackedRow::value(layout, rows[cur].packed, f.slot);
            const bool asWritten = sameStored(f, stored, editValues[f.slot]);
            // A column that already holds what this edit writes lost nothing: a routine of the
            // program stored the same change ahead of the post (a purchase order's status with
            // its stock), or another workstation made it too. Only another value is a conflict.
            if (!sameStored(f, stored, old) && !asWritten)
                changed << labelOf(f);
            if (!asWritten)
                allWritten = false;
        }
        if (allWritten)
            return Result::success(); // the stored values are those written
        if (changed.isEmpty()) {
            // Nobody stored another value in a written column: the rest is written.
            return writeOver(text, values);
        }
        const QString fieldList = changed.join(QStringLiteral(", "));
        changedElsewhere = true;
        if (TransactionScope::inTransaction(db())) {
            // No question while a transaction is open.
            return Result::failure(QStringLiteral("Posten er endret på en annen arbeidsstasjon "
                                                  "mens du redigerte den (%1), og endringene ble "
                                                  "ikke lagret.")
                                           .arg(fieldList),
                                   checked);
        }
        // One sentence a line: the question stays narrow whatever the fields.
        if (!Prompt::askYesNo(QStringLiteral("Posten er endret på en annen arbeidsstasjon mens "
                                             "du redigerte den:\n%1.\nVil du lagre dine "
                                             "endringer likevel?")
                                      .arg(fieldList),
                              false))
            return Result::failure(QString());
        changedElsewhere = false;
        return writeOver(text, values);
    }

    // The UPDATE without the condition that the written columns hold what was read.
    Result writeOver(const QString &text, const QVariantList &values)
    {
        SqlQuery over(db(), exemption);
        queryError = QSqlError();
        if (!execBound(over, text, values, false))
            return writeFailure(lastErrorOf(over), text, false);
        return Result::success();
    }

    void endEdit()
    {
        editValues.clear();
        assigned.clear();
        modified = false;
    }

    // Removes the unsaved row of an insert.
    void dropInsertedRow()
    {
        const int row = cur;
        droppingRow = true;
        Q_EMIT q->rowAboutToBeRemoved(row);
        rows.removeAt(row);
        contentChanged();
        Q_EMIT q->rowRemoved(row);
        droppingRow = false;
        cur = rows.isEmpty() ? -1 : qMin(row, int(rows.size()) - 1);
        bof = rows.isEmpty() || cur == 0;
        eof = rows.isEmpty();
        endEdit();
    }

    bool requireActive()
    {
        if (state != State::Inactive)
            return true;
        report(Result::failure(QStringLiteral("%1 er ikke åpen.").arg(displayName())));
        return false;
    }

    bool requireModifiable()
    {
        if (q->canModify())
            return true;
        if (readOnly)
            report(Result::refusal(QStringLiteral("%1 er skrivebeskyttet.").arg(displayName())));
        else
            report(Result::failure(QStringLiteral("%1 kan ikke endres: det er ingen tabell med "
                                                  "kolonnen id å skrive til.")
                                           .arg(displayName())));
        return false;
    }

    // ---- numeric ranges ------------------------------------------------------------------

    const QHash<QString, NumberRule> &numberRules()
    {
        static const QHash<QString, NumberRule> none;
        const QSqlDatabase database = db();
        if (writeTable.isEmpty() || database.databaseName().isEmpty())
            return none;
        const QString key = database.hostName() + QLatin1Char('/') + database.databaseName() +
                QLatin1Char('/') + writeTable.toLower();
        auto it = g_numberRules.constFind(key);
        if (it != g_numberRules.constEnd())
            return *it;
        SqlQuery query(database, exemption);
        const QString text = QStringLiteral(
                "SELECT COLUMN_NAME, DATA_TYPE, COLUMN_TYPE, NUMERIC_PRECISION, NUMERIC_SCALE "
                "FROM information_schema.COLUMNS WHERE TABLE_SCHEMA=DATABASE() AND TABLE_NAME=?");
        if (!execBound(query, text, {writeTable}, true))
            return none;
        QHash<QString, NumberRule> rules;
        while (query.next()) {
            const NumberRule r = numberRuleOf(query.value(1).toString(), query.value(2).toString(),
                                              query.value(3).toInt(), query.value(4).toInt());
            if (r.kind != NumberRule::Kind::None)
                rules.insert(query.value(0).toString().toLower(), r);
        }
        if (rules.isEmpty())
            return none;
        return *g_numberRules.insert(key, rules);
    }

    [[noreturn]] void outOfRange(const FieldInfo &f, const QVariant &value) const
    {
        QString text = value.toString().trimmed();
        if (value.metaType().id() == QMetaType::Double)
            text = QString::number(value.toDouble(), 'g', 15);
        throw ConvertError(QStringLiteral("%1: verdien %2 er utenfor det som kan lagres.")
                                   .arg(labelOf(f), text));
    }

    // A number is checked against its column before it is converted, so a value that does
    // not fit is refused instead of being cut to the field's storage or clipped by the
    // server.
    void checkRange(const FieldInfo &f, const QVariant &value)
    {
        if (value.isNull() || !value.isValid())
            return;
        const bool integral = f.type == FieldType::Integer || f.type == FieldType::LargeInt;
        if (!integral && f.type != FieldType::Float)
            return;
        NumberRule rule = numberRules().value(f.name.toLower());
        if (rule.kind == NumberRule::Kind::None && f.type == FieldType::Integer) {
            rule.kind = NumberRule::Kind::Integer;
            rule.min = std::numeric_limits<qint32>::min();
            rule.max = std::numeric_limits<qint32>::max();
        }
        if (rule.kind == NumberRule::Kind::None)
            return;
        const int id = value.metaType().id();
        double d = 0;
        bool isWhole = false;
        qint64 whole = 0;
        if (id == QMetaType::Double || id == QMetaType::Float) {
            d = value.toDouble();
            if (!std::isfinite(d))
                outOfRange(f, value);
        } else if (id == QMetaType::ULongLong || id == QMetaType::ULong) {
            if (value.toULongLong() > quint64(std::numeric_limits<qint64>::max()))
                outOfRange(f, value);
            isWhole = true;
            whole = qint64(value.toULongLong());
        } else if (id == QMetaType::QString || id == QMetaType::QByteArray) {
            // Thousands blanks as the conversion reads them: "2 500" is checked as 2500.
            const QString t = DatasetValues::withoutDigitGrouping(value.toString());
            if (t.isEmpty())
                return;
            if (DatasetValues::tryParseWhole(t, &whole)) {
                isWhole = true;
            } else if (isWholeNumberText(t)) {
                outOfRange(f, value);
            } else if (integral || !DatasetValues::tryParseFloat(t, &d)) {
                return; // not a number: the conversion says so
            }
            if (!isWhole && !std::isfinite(d))
                outOfRange(f, value);
        } else if (id == QMetaType::Bool) {
            return;
        } else {
            bool ok = false;
            whole = value.toLongLong(&ok);
            if (!ok)
                return;
            isWhole = true;
        }
        if (isWhole)
            d = double(whole);
        switch (rule.kind) {
        case NumberRule::Kind::Integer:
            if (!isWhole) {
                if (d < -9.2e18 || d > 9.2e18)
                    outOfRange(f, value);
                whole = qRound64(d);
            }
            if (whole < rule.min || whole > rule.max)
                outOfRange(f, value);
            break;
        case NumberRule::Kind::Decimal: {
            const double limit =
                    std::pow(10.0, rule.digits - rule.scale) - 0.5 * std::pow(10.0, -rule.scale);
            if (std::abs(d) >= limit || (rule.isUnsigned && d < 0))
                outOfRange(f, value);
            break;
        }
        case NumberRule::Kind::Single:
            if (std::abs(d) > double(std::numeric_limits<float>::max()))
                outOfRange(f, value);
            break;
        case NumberRule::Kind::Double:
        case NumberRule::Kind::None:
            break;
        }
    }

    // Reads the rows again from the first after a change of filter or order. false when the
    // server refused the read and keepOnRefusal kept the rows as they were (the dataset open,
    // its seek state as it was); a read a lost connection stopped closes the dataset.
    bool rereadFromFirst(bool keepOnRefusal = false);
    bool beginInsert(bool atEnd);
    int findRow(const QString &fieldList, const QVariant &values);

    void setFieldValue(int index, const QVariant &value)
    {
        FieldInfo &f = info(index);
        if (calcRow >= 0) {
            if (f.kind != FieldKind::Calculated)
                throw DatasetError(QStringLiteral("Feltet «%1» kan ikke endres mens beregnede "
                                                  "felt regnes ut.")
                                           .arg(f.name));
            rows[calcRow].calc[f.slot] = DatasetValues::convert(value, f.type, f.name);
            return;
        }
        if (f.kind == FieldKind::Lookup)
            throw DatasetError(QStringLiteral("Oppslagsfeltet «%1» kan ikke endres.").arg(f.name));
        if (f.kind == FieldKind::Calculated)
            throw DatasetError(
                    QStringLiteral(
                            "Det beregnede feltet «%1» kan bare settes når feltene regnes ut.")
                            .arg(f.name));
        if (state != State::Edit && state != State::Insert)
            throw DatasetError(QStringLiteral("Kan ikke endre feltet «%1»: %2 er ikke i "
                                              "redigeringsmodus.")
                                       .arg(f.name, displayName()));
        if (!f.writable)
            throw DatasetError(QStringLiteral("Feltet «%1» kan ikke endres.").arg(f.name));
        checkRange(f, value);
        const QVariant v = DatasetValues::convert(value, f.type, f.name);
        editValues[f.slot] = v;
        rows[cur].calcValid = false;
        assigned.setBit(index);
        modified = true;
        if (index == idIndex)
            contentChanged();
        notifyData(index);
        notifyRow(cur);
    }
};

// ---- construction and settings --------------------------------------------------------------

Dataset::Dataset(Kind kind, QObject *parent) : QObject(parent), d(std::make_unique<Private>())
{
    d->q = this;
    d->kind = kind;
}

Dataset::~Dataset()
{
    tableHints().remove(this);
}

void SetTableHint(Dataset *dataset, const QString &filter, const QString &hint)
{
    TableHint &h = tableHints()[dataset];
    h.hint = hint;
    h.filter = filter;
    h.order = dataset->orderFields();
    if (h.hint.isEmpty() && !h.rule)
        tableHints().remove(dataset);
}

void SetTableHintRule(Dataset *dataset, TableHintRule rule)
{
    TableHint &h = tableHints()[dataset];
    h.rule = std::move(rule);
    h.ruled.clear();
    if (h.hint.isEmpty() && !h.rule)
        tableHints().remove(dataset);
}

bool SetFilterAt(Dataset *dataset, const QString &filter, const QVariant &bookmark,
                 const QVariantList &orderValues)
{
    if (!bookmark.isValid() || bookmark.isNull() || !dataset->isActive() ||
        dataset->kind() != Dataset::Kind::Table) {
        dataset->setFilterSql(filter);
        return dataset->isActive() && dataset->seekBookmark(bookmark, orderValues);
    }
    const FilterSeek seek {dataset, bookmark.toLongLong(), orderValues};
    {
        g_filterSeek = &seek;
        const auto done = qScopeGuard([] { g_filterSeek = nullptr; });
        // The same filter: a row held is moved to, one not held read from as below. A row
        // the caller found that the rows held lack (saved since they were read) is read from
        // all the same.
        if (filter == dataset->filterSql() && dataset->seekBookmark(bookmark, orderValues))
            return true;
        dataset->setFilterSql(filter);
    }
    if (!dataset->isActive())
        return false;
    const QVariant current = dataset->bookmark();
    if (current.isValid() && current.toLongLong() == seek.id)
        return true;
    return dataset->seekBookmark(bookmark, orderValues);
}

Dataset::Kind Dataset::kind() const
{
    return d->kind;
}

void Dataset::setDatabase(const QSqlDatabase &db)
{
    d->connectionName = db.connectionName();
    d->useDefaultConnection = false;
    d->tableColumns.clear();
}

QSqlDatabase Dataset::database() const
{
    return d->db();
}

void Dataset::setTableName(const QString &name)
{
    if (d->state != State::Inactive && name != d->tableName)
        throw DatasetError(QStringLiteral("Tabellnavnet til %1 kan ikke endres mens den er åpen.")
                                   .arg(d->displayName()));
    d->tableName = name;
}

QString Dataset::tableName() const
{
    return d->kind == Kind::Table ? d->tableName : d->writeTable;
}

bool Dataset::Private::rereadFromFirst(bool keepOnRefusal)
{
    Private *d = this;
    Dataset *ds = q;
    const AnchorState before = d->anchorState();
    d->dropAnchor();
    if (d->state == Dataset::State::Inactive) {
        // A list whose last filter or order a lost connection stopped reads with its next one:
        // list windows apply their filters to the dataset as it stands, and this one was open.
        if (d->closedByLoss)
            ds->open();
        return true;
    }
    if (!ds->checkBrowseMode())
        return true;
    if (!d->fireBefore(Dataset::BeforeScroll))
        return true;
    const Result r =
            g_filterSeek && g_filterSeek->dataset == ds ? d->rereadFromSought() : d->reread(-1, 0);
    if (!r) {
        d->report(r);
        const bool lost = DbConnection::isLostConnectionText(r.message());
        if (keepOnRefusal && !lost) {
            d->setAnchorState(before);
            return false;
        }
        ds->close();
        d->closedByLoss = lost;
        return true;
    }
    d->notifyData(-1);
    d->fire(Dataset::AfterScroll);
    return true;
}

void Dataset::setFilterSql(const QString &whereFragment)
{
    d->filter = whereFragment;
    if (d->kind == Kind::Table)
        d->rereadFromFirst();
}

QString Dataset::filterSql() const
{
    return d->filter;
}

void Dataset::setWorkOut(WorkedOut what, std::function<QString()> workOut, const QString &gave)
{
    Private::WorkOut &w = d->workOuts[static_cast<int>(what)];
    w.workOut = std::move(workOut);
    w.gave = gave;
}

std::function<QString()> Dataset::workOut(WorkedOut what, const QString &now) const
{
    const Private::WorkOut &w = d->workOuts[static_cast<int>(what)];
    return w.workOut && w.gave == now ? w.workOut : std::function<QString()>();
}

void Dataset::setFilterWorkedOut(std::function<QString()> workOut)
{
    if (!workOut)
        return;
    const QString filter = workOut();
    setWorkOut(WorkedOut::Filter, std::move(workOut), filter);
    setFilterSql(filter);
}

void Dataset::setOrderFields(const QString &orderBy)
{
    const QString before = d->orderFields;
    d->orderFields = orderBy;
    // An order the server refuses (a column it does not have) leaves the rows in the order
    // they were read in, and the next filter or order reads as before.
    if (d->kind == Kind::Table && !d->rereadFromFirst(true))
        d->orderFields = before;
}

QString Dataset::orderFields() const
{
    return d->orderFields;
}

void Dataset::setSql(const QString &sql)
{
    if (d->state != State::Inactive)
        close();
    d->sql = sql;
}

bool Dataset::adoptSql(const QString &sql)
{
    if (d->kind != Kind::Query || d->state != State::Browse || d->cursor ||
        columnsPart(sql).isEmpty() || columnsPart(sql) != d->readColumns)
        return false;
    d->sql = sql;
    return true;
}

QString Dataset::sql() const
{
    return d->kind == Kind::Query ? d->sql : d->selectSql(false);
}

void Dataset::setParam(const QString &name, const QVariant &value)
{
    QString n = name;
    if (n.startsWith(QLatin1Char(':')))
        n.remove(0, 1);
    for (auto &p : d->params) {
        if (p.first.compare(n, Qt::CaseInsensitive) == 0) {
            p.second = value;
            return;
        }
    }
    d->params.append({n, value});
}

QVariant Dataset::param(const QString &name) const
{
    QString n = name;
    if (n.startsWith(QLatin1Char(':')))
        n.remove(0, 1);
    for (const auto &p : d->params) {
        if (p.first.compare(n, Qt::CaseInsensitive) == 0)
            return p.second;
    }
    return QVariant();
}

void Dataset::clearParams()
{
    d->params.clear();
}

void Dataset::setUpdatingTable(const QString &table)
{
    d->updatingTable = table;
}

QString Dataset::updatingTable() const
{
    if (!d->updatingTable.isEmpty())
        return d->updatingTable;
    return d->kind == Kind::Table ? d->tableName : firstTableOf(d->sql);
}

// ---- opening ------------------------------------------------------------------------------

Result Dataset::open()
{
    if (d->state != State::Inactive)
        return Result::success();
    if (d->kind == Kind::Table && d->tableName.isEmpty())
        return d->report(Result::failure(
                QStringLiteral("%1 har ikke noe tabellnavn.").arg(d->displayName())));
    if (d->kind == Kind::Query && d->sql.trimmed().isEmpty())
        return d->report(
                Result::failure(QStringLiteral("%1 har ingen SQL-tekst.").arg(d->displayName())));
    if (!d->fireBefore(BeforeOpen))
        return Result::failure(QString());
    const Result r = d->reread(-1, 0);
    if (!r)
        return d->report(r);
    return d->opened();
}

Result Dataset::openEmpty()
{
    if (d->state != State::Inactive)
        return Result::success();
    const QString columns = columnsPart(d->selectSql(false));
    if (d->dataCount == 0 || columns.isEmpty() || columns != d->readColumns)
        return open();
    if (!d->fireBefore(BeforeOpen))
        return Result::failure(QString());
    d->showNoRows();
    return d->opened();
}

Result Dataset::reopenEmpty(const QString &sql)
{
    if (d->kind != Kind::Query || d->state != State::Browse || d->dataCount == 0 ||
        d->readColumns.isEmpty() || columnsPart(sql) != d->readColumns) {
        setSql(sql);
        return openEmpty();
    }
    d->sql = sql;
    if (d->rows.isEmpty() && !d->cursor) {
        d->endResume();
        return Result::success();
    }
    d->showNoRows();
    d->notifyData(-1);
    d->fire(AfterScroll);
    return Result::success();
}

void Dataset::close()
{
    d->closedByLoss = false;
    if (d->state == State::Inactive)
        return;
    if (!d->fireBefore(BeforeClose))
        return;
    Q_EMIT aboutToReset();
    d->rows.clear();
    d->cursor.reset();
    d->endResume();
    d->dropAnchor();
    d->contentChanged();
    d->cur = -1;
    d->bof = d->eof = true;
    d->endEdit();
    Q_EMIT resetDone();
    d->setState(State::Inactive);
    d->notifyData(-1);
    d->fire(AfterClose);
}

bool Dataset::isActive() const
{
    return d->state != State::Inactive;
}

Result Dataset::refresh()
{
    return refreshRows(false);
}

Result Dataset::refreshKeepingCurrent()
{
    return refreshRows(true);
}

Result Dataset::refreshRows(bool keepCurrent)
{
    if (d->state == State::Inactive)
        return open();
    if (!checkBrowseMode())
        return Result::failure(QString());
    if (!d->fireBefore(BeforeRefresh))
        return Result::failure(QString());
    const int cur = d->cur;
    // A copy: the read replaces the rows it comes from.
    const QByteArray held =
            keepCurrent && cur >= 0 && cur < d->rows.size() ? d->rows[cur].packed : QByteArray();
    const Result r = d->anchor.isEmpty()
            ? d->reread(d->idOfRow(cur), cur, keepCurrent ? &held : nullptr)
            : d->rereadFromCurrent();
    if (!r)
        return d->report(r);
    const bool gone = std::exchange(d->keptGone, false);
    d->notifyData(-1);
    d->fire(AfterRefresh);
    if (gone)
        Q_EMIT keptRowGone();
    return Result::success();
}

bool Dataset::holdRow(const QVariant &bookmark)
{
    if (d->state == State::Inactive || !bookmark.isValid() || bookmark.isNull())
        return false;
    if (!checkBrowseMode())
        return false;
    if (seekBookmark(bookmark))
        return true;
    if (d->kind != Kind::Table)
        return false;
    Row row;
    if (d->readRowById(bookmark.toLongLong(), &row.packed) != Private::ReadBack::Read)
        return false;
    if (!d->fireBefore(BeforeScroll))
        return false;
    const int pos = qBound(0, d->cur, int(d->rows.size()));
    Q_EMIT rowsAboutToBeInserted(pos, pos);
    d->rows.insert(pos, row);
    d->contentChanged();
    Q_EMIT rowsInserted(pos, pos);
    d->cur = pos;
    d->bof = d->eof = false;
    d->notifyData(-1);
    d->fire(AfterScroll);
    return true;
}

bool Dataset::holdsRowInReach(const QVariant &bookmark)
{
    if (d->state == State::Inactive || !bookmark.isValid() || bookmark.isNull())
        return false;
    QByteArray packed;
    return d->readRowById(bookmark.toLongLong(), &packed) != Private::ReadBack::Gone;
}

void Dataset::setRowReach(std::function<QString()> reach)
{
    d->rowReach = std::move(reach);
}

bool Dataset::refreshRecord()
{
    if (d->state != State::Browse || d->cur < 0 || d->writeTable.isEmpty() || d->idIndex < 0)
        return false;
    const qint64 id = d->idOfRow(d->cur);
    if (id < 0)
        return false;
    QList<QVariant> values(d->dataCount);
    for (int c = 0; c < d->dataCount; ++c)
        values[c] = PackedRow::value(d->layout, d->rows[d->cur].packed, c);
    d->editValues = values;
    // A read that failed is no refresh: the caller reads the table again, and that read
    // reports why.
    const bool found = d->readBack(id) == Private::ReadBack::Read;
    if (found) {
        d->rows[d->cur].packed = PackedRow::pack(d->layout, d->editValues.constData());
        d->rows[d->cur].calcValid = false;
    }
    d->editValues.clear();
    if (!found)
        return false;
    d->contentChanged();
    d->notifyData(-1);
    d->notifyRow(d->cur);
    return true;
}

void Dataset::setReadOnly(bool readOnly)
{
    d->readOnly = readOnly;
}

bool Dataset::isReadOnly() const
{
    return d->readOnly;
}

bool Dataset::canModify() const
{
    return d->state != State::Inactive && !d->readOnly && !d->writeTable.isEmpty() &&
            d->idIndex >= 0;
}

Dataset::State Dataset::state() const
{
    return d->state;
}

bool Dataset::isEditing() const
{
    return d->state == State::Edit || d->state == State::Insert;
}

bool Dataset::isModified() const
{
    return isEditing() && d->modified;
}

// ---- navigation ---------------------------------------------------------------------------

void Dataset::first()
{
    if (!d->requireActive() || !checkBrowseMode())
        return;
    if (!d->fireBefore(BeforeScroll))
        return;
    if (d->headPending) {
        // Read from a row sought: the list is read from its start, not walked backwards.
        const Private::AnchorState anchored = d->anchorState();
        d->dropAnchor();
        if (const Result r = d->reread(-1, 0); !r) {
            d->setAnchorState(anchored);
            d->report(r);
            return;
        }
    }
    if (d->rows.isEmpty())
        d->fetch(d->fetchRows);
    d->bof = true;
    d->eof = d->rows.isEmpty();
    d->moveTo(d->rows.isEmpty() ? -1 : 0);
    d->fire(AfterScroll);
}

void Dataset::last()
{
    if (!d->requireActive() || !checkBrowseMode())
        return;
    if (!d->fireBefore(BeforeScroll))
        return;
    d->fetch(0);
    d->eof = true;
    d->bof = d->rows.isEmpty();
    d->moveTo(d->rows.isEmpty() ? -1 : int(d->rows.size()) - 1);
    d->fire(AfterScroll);
}

int Dataset::moveBy(int distance)
{
    if (!d->requireActive())
        return 0;
    if (!checkBrowseMode()) {
        // The row could not be saved: stay, and let a loop over the rows end.
        if (distance > 0)
            d->eof = true;
        else if (distance < 0)
            d->bof = true;
        return 0;
    }
    if (!d->fireBefore(BeforeScroll))
        return 0;
    int moved = 0;
    if (distance > 0) {
        const int target = d->cur + distance;
        d->fetchUntil(target + 1);
        const int last = int(d->rows.size()) - 1;
        const int to = qMin(target, last);
        moved = to - d->cur;
        d->eof = target > last;
        if (moved > 0)
            d->bof = false;
        if (moved > 0)
            d->moveTo(to);
    } else if (distance < 0) {
        // Rows before the first held one (read from a row sought) come a page at a time.
        while (d->cur + distance < 0 && d->headPending) {
            const qsizetype held = d->rows.size();
            if (!d->fetchBefore(qMax(d->fetchRows, -(d->cur + distance))) || d->rows.size() == held)
                break;
        }
        const int to = qMax(d->cur + distance, 0);
        moved = to - d->cur;
        d->bof = d->cur + distance < 0;
        if (moved < 0)
            d->eof = false;
        if (moved < 0)
            d->moveTo(to);
    }
    d->fire(AfterScroll);
    return moved;
}

void Dataset::next()
{
    moveBy(1);
}

void Dataset::prior()
{
    moveBy(-1);
}

bool Dataset::bof() const
{
    return d->bof;
}

bool Dataset::eof() const
{
    return d->eof;
}

bool Dataset::isEmpty() const
{
    return d->rows.isEmpty() && !d->cursor && !d->headPending;
}

int Dataset::recNo() const
{
    return d->cur + 1;
}

void Dataset::setRecNo(int recNo)
{
    if (d->state == State::Inactive || recNo < 1 || recNo == d->cur + 1)
        return;
    moveBy(recNo - 1 - d->cur);
}

int Dataset::recordCount()
{
    fetchAll();
    return int(d->rows.size());
}

static bool valuesMatch(const QVariant &have, FieldType type, const QVariant &want)
{
    if (want.isNull() || !want.isValid())
        return have.isNull();
    if (have.isNull())
        return false;
    switch (type) {
    case FieldType::Integer:
    case FieldType::LargeInt:
    case FieldType::Float: {
        bool ok = false;
        double w = want.toDouble(&ok);
        if (!ok && want.metaType().id() == QMetaType::QString)
            ok = DatasetValues::tryParseFloat(want.toString(), &w);
        return ok && have.toDouble() == w;
    }
    case FieldType::Date:
    case FieldType::DateTime:
    case FieldType::Time: {
        try {
            return DatasetValues::convert(want, type, QString()) == have;
        } catch (const ConvertError &) {
            return false;
        }
    }
    default:
        return have.toString().compare(want.toString(), Qt::CaseInsensitive) == 0;
    }
}

int Dataset::Private::findRow(const QString &fields, const QVariant &values)
{
    Private *d = this;
    const QStringList names = fields.split(QLatin1Char(';'), Qt::SkipEmptyParts);
    QList<int> idx;
    for (const QString &n : names) {
        const int i = d->indexOf(n.trimmed());
        if (i < 0)
            throw DatasetError(QStringLiteral("Feltet «%1» finnes ikke i %2.")
                                       .arg(n.trimmed(), d->displayName()));
        idx << i;
    }
    QVariantList want;
    if (idx.size() == 1)
        want << values;
    else
        want = values.toList();
    if (want.size() != idx.size() || idx.isEmpty())
        return -1;
    // The first match of the whole list: the rows before those held are searched first.
    if (d->headPending && !d->fetchBefore(0))
        return -1;
    for (int row = 0;; ++row) {
        if (row >= d->rows.size()) {
            if (!d->cursor || d->fetch(d->fetchRows) == 0)
                return -1;
        }
        bool all = true;
        for (int k = 0; k < idx.size() && all; ++k)
            all = valuesMatch(d->valueAt(row, idx[k]), d->fields[idx[k]].type, want[k]);
        if (all)
            return row;
    }
}

bool Dataset::locate(const QString &fields, const QVariant &values)
{
    if (d->state == State::Inactive || !checkBrowseMode())
        return false;
    const int row = d->findRow(fields, values);
    if (row < 0)
        return false;
    if (!d->fireBefore(BeforeScroll))
        return false;
    d->bof = d->eof = false;
    d->moveTo(row);
    d->fire(AfterScroll);
    return true;
}

QVariant Dataset::lookup(const QString &keyFields, const QVariant &keyValues,
                         const QString &resultField)
{
    if (d->state == State::Inactive)
        return QVariant();
    const int result = d->indexOf(resultField);
    if (result < 0)
        throw DatasetError(
                QStringLiteral("Feltet «%1» finnes ikke i %2.").arg(resultField, d->displayName()));
    const int row = d->findRow(keyFields, keyValues);
    return row < 0 ? QVariant() : d->valueAt(row, result);
}

QVariant Dataset::bookmark() const
{
    const qint64 id = d->idOfRow(d->cur);
    return id < 0 ? QVariant() : QVariant(id);
}

bool Dataset::gotoBookmark(const QVariant &bookmark)
{
    if (d->state == State::Inactive || !bookmark.isValid() || bookmark.isNull())
        return false;
    if (!checkBrowseMode())
        return false;
    const int row = d->rowOfId(bookmark.toLongLong());
    if (row < 0)
        return false;
    if (!d->fireBefore(BeforeScroll))
        return false;
    d->bof = d->eof = false;
    d->moveTo(row);
    d->fire(AfterScroll);
    return true;
}

QStringList Dataset::seekColumns() const
{
    QStringList columns;
    for (const DatasetKey::Part &p : d->seekKey())
        columns << p.column;
    return columns;
}

bool Dataset::seekBookmark(const QVariant &bookmark, const QVariantList &orderValues)
{
    if (d->state == State::Inactive || !bookmark.isValid() || bookmark.isNull())
        return false;
    if (!checkBrowseMode())
        return false;
    const qint64 id = bookmark.toLongLong();
    // Held, or every row held: as gotoBookmark, without reading.
    if (d->heldRowOfId(id) >= 0 || (!d->cursor && !d->headPending))
        return gotoBookmark(bookmark);
    const QList<DatasetKey::Part> key = d->seekKey();
    if (key.isEmpty())
        return gotoBookmark(bookmark);
    QVariantList values;
    QSqlError error;
    const Private::KeyRead read = orderValues.size() == key.size()
            ? d->keyOfValues(key, orderValues, values)
            : d->keyOfId(key, id, values, error);
    switch (read) {
    case Private::KeyRead::Found:
        break;
    case Private::KeyRead::Gone:
        return false;
    case Private::KeyRead::Unusable:
        return gotoBookmark(bookmark);
    case Private::KeyRead::Failed:
        d->report(d->readFailure(error));
        return false;
    }
    if (!d->fireBefore(BeforeScroll))
        return false;
    const bool found = g_filterSeek && g_filterSeek->dataset == this;
    if (const Result r = d->readFrom(key, values, found ? foundPageRows : seekPageRows); !r) {
        d->report(r);
        return false;
    }
    d->notifyData(-1);
    d->fire(AfterScroll);
    return d->idOfRow(d->cur) == id;
}

// ---- editing ------------------------------------------------------------------------------

bool Dataset::Private::beginInsert(bool atEnd)
{
    Private *d = this;
    Dataset *ds = q;
    d->insertRefused = false;
    if (!d->requireActive() || !ds->checkBrowseMode() || !d->requireModifiable())
        return false;
    if (!d->insertAllowed()) {
        d->insertRefused = true;
        return false;
    }
    if (!d->fireBefore(Dataset::BeforeInsert)) {
        d->insertRefused = true;
        return false;
    }
    if (!d->fireBefore(Dataset::BeforeScroll))
        return false;
    // The handlers may have re-read the rows or moved.
    if (d->state == Dataset::State::Inactive)
        return false;
    if (atEnd)
        d->fetch(0);
    const int pos = atEnd || d->cur < 0 ? int(d->rows.size()) : d->cur;
    Row r;
    Q_EMIT ds->rowsAboutToBeInserted(pos, pos);
    d->rows.insert(pos, r);
    d->contentChanged();
    Q_EMIT ds->rowsInserted(pos, pos);
    d->cur = pos;
    d->bof = d->eof = false;
    d->editValues = QList<QVariant>(d->dataCount);
    d->assigned = QBitArray(d->fields.size());
    d->modified = false;
    d->setState(Dataset::State::Insert);
    // What the new-record rules say waits until the row is made: while a message box is open
    // other windows would work on a row half filled in (post it, move off it).
    MessageHold told;
    try {
        d->fire(Dataset::OnNewRecord);
    } catch (const OperationAborted &) {
        d->dropInsertedRow();
        d->setState(Dataset::State::Browse);
        d->notifyData(-1);
        d->insertRefused = true;
        return false;
    } catch (...) {
        d->dropInsertedRow();
        d->setState(Dataset::State::Browse);
        d->notifyData(-1);
        throw;
    }
    // Defaults alone do not make the row worth keeping when the user moves away.
    d->modified = false;
    d->notifyData(-1);
    d->fire(Dataset::AfterInsert);
    d->fire(Dataset::AfterScroll);
    return true;
}

bool Dataset::insert()
{
    return d->beginInsert(false);
}

bool Dataset::append()
{
    return d->beginInsert(true);
}

bool Dataset::edit()
{
    if (!d->requireActive())
        return false;
    if (isEditing())
        return true;
    if (d->rows.isEmpty())
        d->fetch(d->fetchRows);
    if (d->rows.isEmpty())
        return insert();
    if (!d->requireModifiable())
        return false;
    if (!d->fireBefore(BeforeEdit))
        return false;
    if (d->state != State::Browse || d->cur < 0)
        return false;
    QList<QVariant> values(d->dataCount);
    for (int c = 0; c < d->dataCount; ++c)
        values[c] = PackedRow::value(d->layout, d->rows[d->cur].packed, c);
    d->editValues = values;
    d->assigned = QBitArray(d->fields.size());
    d->modified = false;
    d->setState(State::Edit);
    d->notifyData(-1);
    d->fire(AfterEdit);
    return true;
}

Result Dataset::post()
{
    if (!isEditing())
        return Result::success();
    if (!d->refused.isEmpty())
        return d->report(d->refusedPost());
    if (d->state == State::Insert && !d->insertAllowed())
        return Result::failure(QString());
    if (!d->fireBefore(BeforePost))
        return Result::failure(QString());
    if (!isEditing())
        return Result::success();
    Result r;
    d->rowWritten = false;
    d->changedElsewhere = false;
    try {
        r = d->writeRow();
    } catch (...) {
        d->fire(OnPostError);
        throw;
    }
    if (!r) {
        d->fire(OnPostError);
        if (d->changedElsewhere) {
            // Not written over: the row shows what is stored, so leaving it does not ask again.
            cancel();
            refreshRecord();
        }
        return d->report(r);
    }
    const int row = d->cur;
    d->rows[row].packed = PackedRow::pack(d->layout, d->editValues.constData());
    d->rows[row].calcValid = false;
    d->endEdit();
    d->contentChanged();
    d->setState(State::Browse);
    d->notifyData(-1);
    d->notifyRow(row);
    d->fire(AfterPost);
    return Result::success();
}

Result Dataset::postInto(const RowSink &take)
{
    if (d->state != State::Insert)
        return post();
    if (!d->refused.isEmpty())
        return d->report(d->refusedPost());
    if (!d->insertAllowed())
        return Result::failure(QString());
    if (!d->fireBefore(BeforePost))
        return Result::failure(QString());
    if (d->state != State::Insert)
        return Result::success();
    d->rowWritten = false;
    Result r = d->writable();
    QStringList cols;
    QVariantList values;
    QList<int> written;
    if (r) {
        d->columnsToWrite(&cols, &values, &written);
        r = d->checkLengths(written);
    }
    if (!r) {
        d->fire(OnPostError);
        return d->report(r);
    }
    take(cols, values);
    d->fire(AfterPost);
    if (d->state == State::Insert) {
        d->dropInsertedRow();
        d->setState(State::Browse);
        d->notifyData(-1);
    }
    return Result::success();
}

bool Dataset::hasChangesToWrite() const
{
    if (d->state == State::Insert)
        return true;
    if (d->state != State::Edit)
        return false;
    QStringList cols;
    QVariantList values;
    QList<int> written;
    d->columnsToWrite(&cols, &values, &written);
    return !cols.isEmpty();
}

bool Dataset::postWroteRow() const
{
    return d->rowWritten;
}

void Dataset::cancel()
{
    if (!isEditing())
        return;
    if (!d->fireBefore(BeforeCancel))
        return;
    if (d->state == State::Insert) {
        d->dropInsertedRow();
    } else {
        d->rows[d->cur].calcValid = false;
        d->contentChanged();
        d->notifyRow(d->cur);
        d->endEdit();
    }
    d->setState(State::Browse);
    d->notifyData(-1);
    d->fire(AfterCancel);
}

Result Dataset::deleteRecord()
{
    if (!d->requireActive())
        return Result::failure(QString());
    if (d->state == State::Insert) {
        cancel();
        return Result::success();
    }
    if (d->cur < 0)
        return d->report(Result::failure(
                QStringLiteral("Det er ingen post å slette i %1.").arg(d->displayName())));
    if (!d->requireModifiable())
        return Result::failure(QString());
    if (!d->fireBefore(BeforeDelete) || !d->fireBefore(BeforeScroll))
        return Result::failure(QString());
    if (d->cur < 0 || d->state == State::Inactive)
        return Result::failure(QString());
    const qint64 id = d->idOfRow(d->cur);
    SqlQuery query(d->db(), d->exemption);
    const QString text = QStringLiteral("DELETE FROM ") + quoteId(d->writeTable) +
            QStringLiteral(" WHERE ") + quoteId(d->fields[d->idIndex].name) + QStringLiteral("=?");
    d->queryError = QSqlError();
    if (!d->execBound(query, text, {id}, false))
        return d->report(d->writeFailure(d->lastErrorOf(query), text, true));
    const int row = d->cur;
    Q_EMIT rowAboutToBeRemoved(row);
    d->rows.removeAt(row);
    d->contentChanged();
    Q_EMIT rowRemoved(row);
    d->endEdit();
    if (d->rows.size() <= row && d->cursor)
        d->fetch(d->fetchRows);
    // The last row held is gone and rows before it are still to come: the nearest of them.
    const bool fromBefore = d->rows.isEmpty() && d->headPending;
    if (fromBefore)
        d->fetchBefore(d->fetchRows);
    d->cur = d->rows.isEmpty()
            ? -1
            : (fromBefore ? int(d->rows.size()) - 1 : qMin(row, int(d->rows.size()) - 1));
    d->bof = (d->rows.isEmpty() || d->cur == 0) && !d->headPending;
    d->eof = d->rows.isEmpty();
    d->setState(State::Browse);
    d->notifyData(-1);
    d->fire(AfterDelete);
    d->fire(AfterScroll);
    return Result::success();
}

bool Dataset::checkBrowseMode()
{
    if (!isEditing())
        return true;
    // A grid moving its current row off the row being dropped: the row is going already, and
    // dropping it a second time removed another row (or none) and crashed.
    if (d->droppingRow)
        return false;
    // Refused input is not left silently either: the post says what is wrong.
    if (d->modified || !d->refused.isEmpty())
        return bool(post());
    cancel();
    return !isEditing();
}

// ---- controls -----------------------------------------------------------------------------

void Dataset::disableControls()
{
    if (d->disableCount++ == 0)
        d->disableState = d->state;
}

void Dataset::enableControls()
{
    if (d->disableCount == 0)
        return;
    if (--d->disableCount > 0)
        return;
    if (d->disableState != d->state)
        Q_EMIT stateChanged();
    if (d->state != State::Inactive) {
        Q_EMIT dataChanged(-1);
        Q_EMIT rowChanged(-1);
    }
}

bool Dataset::controlsDisabled() const
{
    return d->disableCount > 0;
}

// ---- fields -------------------------------------------------------------------------------

int Dataset::fieldCount() const
{
    d->buildExtrasOnly();
    return int(d->fields.size());
}

Field Dataset::field(int index)
{
    d->buildExtrasOnly();
    d->info(index);
    return Field(this, index);
}

Field Dataset::fieldByName(const QString &name)
{
    const Field f = findField(name);
    if (!f.isValid())
        throw DatasetError(
                QStringLiteral("Feltet «%1» finnes ikke i %2.").arg(name, d->displayName()));
    return f;
}

Field Dataset::findField(const QString &name)
{
    d->buildExtrasOnly();
    const int i = d->indexOf(name);
    return i < 0 ? Field() : Field(this, i);
}

QStringList Dataset::fieldNames() const
{
    d->buildExtrasOnly();
    QStringList names;
    for (const FieldInfo &f : std::as_const(d->fields))
        names << f.name;
    return names;
}

void Dataset::addCalculatedField(const QString &name, FieldType type, int size)
{
    if (d->state != State::Inactive)
        throw DatasetError(QStringLiteral("Felt kan bare legges til %1 mens den er lukket.")
                                   .arg(d->displayName()));
    d->extras.append(
            {name, type, FieldKind::Calculated, size, QString(), nullptr, QString(), QString()});
    d->fields.clear();
    d->dataCount = 0;
}

void Dataset::addLookupField(const QString &name, const QString &keyField, Dataset *list,
                             const QString &listKeyField, const QString &listResultField, int size)
{
    if (d->state != State::Inactive)
        throw DatasetError(QStringLiteral("Felt kan bare legges til %1 mens den er lukket.")
                                   .arg(d->displayName()));
    d->extras.append({name, FieldType::String, FieldKind::Lookup, size, keyField, list,
                      listKeyField, listResultField});
    d->fields.clear();
    d->dataCount = 0;
    if (!list)
        return;
    // The shown values follow the list: a renamed company shows at once.
    auto follow = [this]() {
        d->invalidateCalc();
        if (d->state != State::Inactive) {
            d->notifyData(-1);
            d->notifyRow(-1);
        }
    };
    connect(list, &Dataset::resetDone, this, follow);
    connect(list, &Dataset::rowChanged, this, follow);
    connect(list, &Dataset::rowRemoved, this, follow);
}

bool Dataset::lookupDefinition(const QString &name, LookupDefinition *definition) const
{
    for (const Private::Extra &e : std::as_const(d->extras)) {
        if (e.kind == FieldKind::Lookup && e.name.compare(name, Qt::CaseInsensitive) == 0) {
            *definition = {e.keyField, e.list.data(), e.listKey, e.listResult};
            return true;
        }
    }
    return false;
}

void Dataset::setDisplayLabel(const QString &fieldName, const QString &label)
{
    d->labels.insert(fieldName.toLower(), label);
}

void Dataset::setDisplayDecimals(const QString &fieldName, int decimals)
{
    d->decimals.insert(fieldName.toLower(), decimals);
}

void Dataset::setComputedField(const QString &fieldName)
{
    d->computed.insert(fieldName.toLower());
}

void Dataset::holdRefusedInput(const QString &fieldName, const QString &message)
{
    if (!isEditing())
        return;
    const QString key = fieldName.toLower();
    for (auto &held : d->refused) {
        if (held.field == key) {
            // Told for one text, not for another.
            if (held.message != message)
                held.told = false;
            held.message = message;
            return;
        }
    }
    d->refused.append({key, message, false});
}

void Dataset::noteRefusedInputTold(const QString &fieldName)
{
    const QString key = fieldName.toLower();
    bool any = false;
    for (auto &held : d->refused) {
        if (held.field == key) {
            held.told = true;
            any = true;
        }
    }
    if (!any)
        return;
    // Told for the step that left the control (the save or the move it led into says nothing
    // more), not for good: a save the user asks for later, the refused text still standing,
    // says why it stores nothing, in a box of its own.
    QTimer::singleShot(0, this, [this, key] {
        for (auto &held : d->refused) {
            if (held.field == key)
                held.told = false;
        }
    });
}

void Dataset::releaseRefusedInput(const QString &fieldName)
{
    const QString key = fieldName.toLower();
    d->refused.removeIf([&key](const Private::HeldRefusal &held) { return held.field == key; });
}

QString Dataset::refusedInput() const
{
    if (d->refused.isEmpty())
        return QString();
    auto held = d->refused.constBegin();
    while (held != d->refused.constEnd() && held->told)
        ++held;
    if (held == d->refused.constEnd())
        held = d->refused.constBegin();
    const QString label = d->labels.value(held->field);
    return label.isEmpty() ? held->message : label + QStringLiteral(": ") + held->message;
}

bool Dataset::refusedInputTold() const
{
    return !d->refused.isEmpty() &&
            std::all_of(d->refused.cbegin(), d->refused.cend(),
                        [](const Private::HeldRefusal &held) { return held.told; });
}

// ---- events and errors --------------------------------------------------------------------

void Dataset::setHandler(Event event, Handler handler)
{
    if (event < 0 || event >= EventCount)
        return;
    d->handlers[event] = std::move(handler);
    if (event == OnCalcFields)
        d->invalidateCalc();
}

void Dataset::abort()
{
    throw OperationAborted();
}

void Dataset::invalidateCalculatedFields()
{
    d->invalidateCalc();
    if (d->state != State::Inactive) {
        d->notifyData(-1);
        d->notifyRow(-1);
    }
}

void Dataset::setInsertCheck(std::function<bool(Dataset &)> check)
{
    d->insertCheck = std::move(check);
}

bool Dataset::insertRefused() const
{
    return d->insertRefused;
}

void Dataset::setReportErrors(bool report)
{
    d->reportErrors = report;
}

bool Dataset::reportErrors() const
{
    return d->reportErrors;
}

void Dataset::setStatementExemption(const StatementGate::Exemption *exemption)
{
    d->exemption = exemption;
}

void Dataset::setErrorLogger(void (*logger)(const QString &, const QString &))
{
    g_errorLogger = logger;
}

void Dataset::setTableCaptions(QString (*caption)(const QString &))
{
    g_tableCaption = caption;
}

QString Dataset::tableCaption(const QString &table)
{
    const QString caption = g_tableCaption ? g_tableCaption(table) : QString();
    return caption.isEmpty() ? table : caption;
}

QString Dataset::rowGoneText(const QString &table)
{
    return rowGoneTextOf(tableCaption(table));
}

// ---- fetching and row access ------------------------------------------------------------

void Dataset::setFetchRows(int rows)
{
    d->fetchRows = qMax(0, rows);
}

int Dataset::fetchRows() const
{
    return d->fetchRows;
}

void Dataset::setRestOnDemand(bool onDemand)
{
    d->restOnDemand = onDemand;
    if (d->cursor)
        d->armReadRest();
}

void Dataset::setFirstPage(int rows)
{
    d->firstPageRows = qMax(0, rows);
}

void Dataset::askFirstPagesAhead(const QList<Dataset *> &datasets, int rows)
{
    if (datasets.isEmpty())
        return;
    const QSqlDatabase db = datasets.first()->d->db();
    QList<DatasetCursors::PageAhead> pages;
    for (const Dataset *ds : datasets) {
        // The page its open will read: at most a batch (a dataset read whole asks for none).
        if (ds->d->fetchRows <= 0 || ds->d->db().connectionName() != db.connectionName())
            continue;
        const QString sql = ds->d->selectSql();
        // Read ahead only what the dataset's own open may read: its refusal is told then.
        if (!StatementGate::permits(db, sql, ds->d->exemption))
            continue;
        pages << DatasetCursors::PageAhead {sql, ds->d->bindsOf(sql),
                                            qMin(ds->d->fetchRows, qMax(0, rows))};
    }
    DatasetCursors::pagesAhead(db, pages);
}

void Dataset::dropFirstPagesAhead()
{
    DatasetCursors::dropPagesAhead();
}

int Dataset::fetchedCount() const
{
    return int(d->rows.size());
}

bool Dataset::canFetchMore() const
{
    return bool(d->cursor);
}

void Dataset::fetchMore()
{
    d->fetch(d->fetchRows);
}

void Dataset::fetchAll()
{
    if (d->headPending)
        d->fetchBefore(0);
    d->fetch(0);
}

bool Dataset::canFetchBefore() const
{
    return d->headPending;
}

void Dataset::fetchBefore()
{
    d->fetchBefore(d->fetchRows);
}

int Dataset::currentRow() const
{
    return d->cur;
}

QVariant Dataset::valueAt(int row, int fieldIndex)
{
    return d->valueAt(row, fieldIndex);
}

QString Dataset::displayTextAt(int row, int fieldIndex)
{
    if (fieldIndex < 0 || fieldIndex >= d->fields.size())
        return QString();
    const FieldInfo &f = d->fields[fieldIndex];
    return DatasetValues::displayText(d->valueAt(row, fieldIndex), f.type,
                                      d->decimals.value(f.name.toLower(), f.scale));
}

qint64 Dataset::idAt(int row) const
{
    return d->idOfRow(row);
}

// ---- Field --------------------------------------------------------------------------------

QString Field::name() const
{
    return m_dataset->d->info(m_index).name;
}

FieldType Field::type() const
{
    return m_dataset->d->info(m_index).type;
}

FieldKind Field::kind() const
{
    return m_dataset->d->info(m_index).kind;
}

int Field::size() const
{
    return m_dataset->d->info(m_index).size;
}

bool Field::isRequired() const
{
    return m_dataset->d->info(m_index).required;
}

bool Field::isReadOnly() const
{
    const auto &f = m_dataset->d->info(m_index);
    return f.kind != FieldKind::Data || !f.writable;
}

bool Field::isComputed() const
{
    return m_dataset->d->computed.contains(m_dataset->d->info(m_index).name.toLower());
}

QString Field::displayLabel() const
{
    const auto &f = m_dataset->d->info(m_index);
    return m_dataset->d->labels.value(f.name.toLower(), f.name);
}

QVariant Field::value() const
{
    m_dataset->d->info(m_index);
    return m_dataset->d->valueAt(m_dataset->d->activeRow(), m_index);
}

void Field::setValue(const QVariant &value)
{
    m_dataset->d->setFieldValue(m_index, value);
}

QVariant Field::oldValue() const
{
    auto *d = m_dataset->d.get();
    const auto &f = d->info(m_index);
    if (f.kind == FieldKind::Data &&
        (d->state == Dataset::State::Edit || d->state == Dataset::State::Insert) && d->calcRow < 0)
        return PackedRow::value(d->layout, d->rows[d->cur].packed, f.slot);
    return value();
}

bool Field::isNull() const
{
    return value().isNull();
}

void Field::clear()
{
    setValue(QVariant());
}

QString Field::asString() const
{
    return DatasetValues::toText(value(), type());
}

void Field::setAsString(const QString &text)
{
    setValue(text);
}

int Field::asInteger() const
{
    return int(DatasetValues::toLargeInt(value(), type(), name()));
}

void Field::setAsInteger(int value)
{
    setValue(value);
}

qint64 Field::asLargeInt() const
{
    return DatasetValues::toLargeInt(value(), type(), name());
}

void Field::setAsLargeInt(qint64 value)
{
    setValue(value);
}

double Field::asFloat() const
{
    return DatasetValues::toFloat(value(), type(), name());
}

void Field::setAsFloat(double value)
{
    setValue(value);
}

QDateTime Field::asDateTime() const
{
    return DatasetValues::toDateTime(value(), type(), name());
}

void Field::setAsDateTime(const QDateTime &value)
{
    setValue(value.isValid() ? QVariant(value) : QVariant());
}

QDate Field::asDate() const
{
    // A date column needs no trip through a local QDateTime, which asks the time zone on
    // every call and dominated long lists' date columns.
    if (type() == FieldType::Date) {
        const QVariant v = value();
        return v.isNull() ? QDate() : v.toDate();
    }
    return asDateTime().date();
}

void Field::setAsDate(const QDate &value)
{
    setValue(value.isValid() ? QVariant(value) : QVariant());
}

bool Field::asBoolean() const
{
    return DatasetValues::toBoolean(value(), type());
}

void Field::setAsBoolean(bool value)
{
    if (type() == FieldType::String || type() == FieldType::Memo)
        setValue(value ? QStringLiteral("1") : QStringLiteral("0"));
    else
        setValue(value ? 1 : 0);
}

QByteArray Field::asBytes() const
{
    const QVariant v = value();
    if (v.isNull())
        return QByteArray();
    if (v.metaType().id() == QMetaType::QByteArray)
        return v.toByteArray();
    return asString().toUtf8();
}

void Field::setAsBytes(const QByteArray &bytes)
{
    if (type() == FieldType::Blob)
        setValue(bytes);
    else
        setValue(QString::fromUtf8(bytes));
}

QString Field::displayText() const
{
    auto *d = m_dataset->d.get();
    const auto &f = d->info(m_index);
    return DatasetValues::displayText(value(), f.type,
                                      d->decimals.value(f.name.toLower(), f.scale));
}

Result Field::loadFromFile(const QString &path)
{
    QByteArray bytes;
    const Result r = DatasetValues::readFile(path, &bytes);
    if (!r)
        return r;
    if (type() == FieldType::Blob) {
        setValue(bytes);
        return Result::success();
    }
    QString text;
    const Result decoded = DatasetValues::decodeText(path, bytes, &text);
    if (decoded)
        setValue(text);
    return decoded;
}

Result Field::saveToFile(const QString &path) const
{
    const QVariant v = value();
    const QByteArray bytes =
            v.metaType().id() == QMetaType::QByteArray ? v.toByteArray() : asString().toUtf8();
    return DatasetValues::writeFile(path, bytes);
}

ConvertError::ConvertError(const QString &message) : std::runtime_error(message.toStdString()) { }

DatasetError::DatasetError(const QString &message) : std::runtime_error(message.toStdString()) { }
