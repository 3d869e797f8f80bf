#include "core/DatabaseSchema.h"

#include "core/ProgramLog.h"
#include "core/StatementExemptions.h"
#include "platform/SqlQuery.h"
#include "platform/SqlScript.h"
#include "platform/SqlText.h"
#include "platform/TransactionScope.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QSet>
#include <QSqlError>
#include <QSqlRecord>
#include <QVariant>

#include <algorithm>
#include <optional>

namespace {

QString tableCreatedBy(const QString &statement)
{
    static const QRegularExpression re(
            QStringLiteral(R"(^CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?`?([^`\s(]+)`?)"),
            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(statement);
    return m.hasMatch() ? m.captured(1) : QString();
}

QString databaseSchemaServerError(const QSqlError &error)
{
    const QString text = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    return error.nativeErrorCode().isEmpty()
            ? text
            : QStringLiteral("%1 (%2)").arg(text, error.nativeErrorCode());
}

// Whether the server is MariaDB, which knows statements MySQL does not; false when it could
// not be asked (the query's error then tells why).
bool askIsMariaDb(SqlQuery &q, bool *mariaDb)
{
    if (!q.exec(QStringLiteral("SELECT VERSION()")) || !q.next())
        return false;
    *mariaDb = q.value(0).toString().contains(QLatin1String("MariaDB"), Qt::CaseInsensitive);
    return true;
}

// The script sets the sql_mode it needs; a failure half-way must not leave the session with
// it.
void restoreSqlMode(const QSqlDatabase &db, const QVariant &mode)
{
    if (!mode.isValid())
        return;
    SqlQuery q(db, &Exempt::Setup);
    q.prepare(QStringLiteral("SET SESSION sql_mode = ?"));
    q.addBindValue(mode.toString());
    q.exec();
}

QStringList tablesCreatedBy(const QList<SqlScript::Statement> &statements)
{
    QStringList tables;
    for (const SqlScript::Statement &st : statements) {
        const QString name = tableCreatedBy(st.text);
        if (!name.isEmpty())
            tables.append(name);
    }
    return tables;
}

const QRegularExpression &triggerCreateRe()
{
    static const QRegularExpression re(QStringLiteral(R"(^CREATE\s+TRIGGER\b)"),
                                       QRegularExpression::CaseInsensitiveOption);
    return re;
}

QString triggerCreatedBy(const QString &statement)
{
    static const QRegularExpression re(QStringLiteral(R"(^CREATE\s+TRIGGER\s+`?([^`\s]+)`?)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(statement);
    return m.hasMatch() ? m.captured(1) : QString();
}

// What the server keeps of a trigger as its statement: the text after FOR EACH ROW.
QString triggerBody(const QString &statement)
{
    static const QRegularExpression re(QStringLiteral(R"(\bFOR\s+EACH\s+ROW\s+)"),
                                       QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch m = re.match(statement);
    return m.hasMatch() ? statement.mid(m.capturedEnd()) : QString();
}

} // namespace

QStringList tablesCreatedBy(const QString &script)
{
    return tablesCreatedBy(SqlScript::split(script));
}

QString businessSchemaScript()
{
    QFile file(QStringLiteral(":/db/schema.sql"));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}

QStringList businessTableNames()
{
    // Asked at the first statement the program checks: the script's CREATE TABLE statements
    // each begin a line, so picking those lines spares splitting the whole script (its
    // comments, texts and triggers) on the way to the main window.
    static const QRegularExpression re(
            QStringLiteral(R"(^CREATE\s+TABLE\s+(?:IF\s+NOT\s+EXISTS\s+)?`?([^`\s(]+)`?)"),
            QRegularExpression::CaseInsensitiveOption | QRegularExpression::MultilineOption);
    QStringList tables;
    const QString script = businessSchemaScript();
    for (QRegularExpressionMatchIterator it = re.globalMatch(script); it.hasNext();)
        tables.append(it.next().captured(1));
    return tables;
}

Result createSchemaFromScript(QSqlDatabase db, const QString &script)
{
    if (!db.isOpen())
        return Result::failure(QStringLiteral("Ingen forbindelse til databasen."),
                               db.lastError().text());
    // Every CREATE TABLE commits an open transaction behind its owner's back.
    if (TransactionScope::inTransaction(db))
        return Result::failure(
                QStringLiteral("Tabellene kan ikke opprettes mens en transaksjon er åpen."));

    const QList<SqlScript::Statement> statements = SqlScript::split(script);
    const QStringList tables = tablesCreatedBy(statements);

    SqlQuery q(db, &Exempt::Setup);
    if (!q.exec(QStringLiteral("SELECT DATABASE(), @@SESSION.sql_mode")) || !q.next())
        return Result::failure(QStringLiteral("Kunne ikke lese opplysninger om databasen."),
                               databaseSchemaServerError(q.lastError()));
    if (q.value(0).isNull() || q.value(0).toString().isEmpty())
        return Result::failure(QStringLiteral("Ingen database er valgt."));
    const QString database = q.value(0).toString();
    const QVariant savedSqlMode = q.value(1);

    if (!q.exec(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES "
                               "WHERE TABLE_SCHEMA = DATABASE()")))
        return Result::failure(QStringLiteral("Kunne ikke lese tabellene i databasen."),
                               databaseSchemaServerError(q.lastError()));
    QStringList existing;
    while (q.next()) {
        const QString name = q.value(0).toString();
        if (tables.contains(name, Qt::CaseInsensitive))
            existing.append(name);
    }
    if (!existing.isEmpty()) {
        existing.sort(Qt::CaseInsensitive);
        return Result::failure(
                QStringLiteral("Databasen %1 har allerede tabeller (%2). Tabellene kan bare "
                               "opprettes i en tom database.")
                        .arg(database, existing.join(QStringLiteral(", "))));
    }

    QStringList created;
    bool hasTriggers = false;
    for (const SqlScript::Statement &st : statements) {
        // Triggers are made once the tables stand, as their own account (AddMissingItemSums).
        if (!triggerCreatedBy(st.text).isEmpty()) {
            hasTriggers = true;
            continue;
        }
        if (q.exec(st.text)) {
            const QString name = tableCreatedBy(st.text);
            if (!name.isEmpty())
                created.append(name);
            continue;
        }
        QString detail = QStringLiteral("%1\nSetning på linje %2:\n%3")
                                 .arg(databaseSchemaServerError(q.lastError()),
                                      QString::number(st.line), st.text);
        // Only tables this run made go, so the set-up can be run again once the cause is
        // mended.
        for (auto it = created.crbegin(); it != created.crend(); ++it) {
            SqlQuery drop(db, &Exempt::Setup);
            if (!drop.exec(QStringLiteral("DROP TABLE `%1`").arg(*it)))
                detail += QStringLiteral("\nKunne ikke fjerne tabellen %1: %2")
                                  .arg(*it, databaseSchemaServerError(drop.lastError()));
        }
        restoreSqlMode(db, savedSqlMode);
        return Result::failure(
                QStringLiteral("Kunne ikke opprette tabellene i databasen %1.").arg(database),
                detail);
    }
    restoreSqlMode(db, savedSqlMode);
    if (hasTriggers) {
        QStringList made;
        QString notMade;
        const Result r = AddMissingItemSums(db, &made, &notMade);
        if (!r)
            return r;
        if (!notMade.isEmpty())
            LogLine(QStringLiteral("Triggerne på items er ikke laget: ") + notMade);
    }
    return Result::success();
}

Result CreateBusinessSchema(QSqlDatabase db)
{
    const QString script = businessSchemaScript();
    if (script.isEmpty())
        return Result::failure(QStringLiteral("Finner ikke databaseskjemaet i programmet."),
                               QStringLiteral(":/db/schema.sql mangler"));
    return createSchemaFromScript(db, script);
}

QList<SchemaIndex> businessIndexes()
{
    QList<SchemaIndex> list;
    auto add = [&list](const char *table, const char *column) {
        const QString c = QString::fromLatin1(column);
        list.append({QString::fromLatin1(table), c + QStringLiteral("_index"), c});
    };
    add("calendar", "orderid");
    add("calendar", "projectid");
    add("calendar", "systemid");
    // A period's registrations, everybody's or one user's, in time order: the server reads the
    // period's part of the index (the end time checked in the index itself) instead of every
    // registration of every year.
    list.append({QStringLiteral("calendar"), QStringLiteral("time_from_time_to_index"),
                 QStringLiteral("time_from,time_to")});
    list.append({QStringLiteral("calendar"), QStringLiteral("userid_time_from_time_to_index"),
                 QStringLiteral("userid,time_from,time_to")});
    add("items", "orderid");
    add("items", "invoiceid");
    add("items", "offerid");
    add("items", "poid");
    add("items", "productcode");
    add("items", "usertag");
    // The item transaction list's order: the server streams the whole table in it instead
    // of sorting every line before the first one is sent.
    list.append({QStringLiteral("items"), QStringLiteral("mark_productcode_index"),
                 QStringLiteral("mark,productcode")});
    add("items", "projectid");
    // A document's lines in the order its line grid shows them: the server streams the first
    // lines of a long order at once instead of sorting all of them before the first is sent.
    list.append({QStringLiteral("items"), QStringLiteral("orderid_mark_productcode_index"),
                 QStringLiteral("orderid,mark,productcode")});
    add("subproject", "project");
    add("product", "EAN");
    // The product list's first choice, opened at log-on: a business whose products match
    // none of its three conditions is not scanned whole to learn that.
    add("product", "web");
    add("product", "sale");
    add("product", "rwx_all");
    add("document", "document_name");
    add("document", "document_created");
    // The company table and its look-up list are read in name order at log-on: along the index
    // the first rows come before the server has sorted every company.
    add("company", "companyname");
    return list;
}

Result StockLocationTables(QSqlDatabase db, QStringList *tables)
{
    // Each information_schema table is held to this database by a condition of its own: one
    // held there only through a join, or outer joined, makes the server open every table of
    // every database and wait for each one another session is changing.
    SqlQuery q(db);
    if (!q.exec(QStringLiteral("SELECT c.TABLE_NAME FROM information_schema.COLUMNS c "
                               "JOIN information_schema.TABLES t ON t.TABLE_SCHEMA = DATABASE() "
                               "AND t.TABLE_NAME = c.TABLE_NAME AND t.TABLE_TYPE = 'BASE TABLE' "
                               "WHERE c.TABLE_SCHEMA = DATABASE() GROUP BY c.TABLE_NAME "
                               "HAVING COUNT(*) = SUM(c.COLUMN_NAME IN (SELECT COLUMN_NAME FROM "
                               "information_schema.COLUMNS WHERE TABLE_SCHEMA = DATABASE() AND "
                               "TABLE_NAME = 'product')) AND COUNT(*) = "
                               "(SELECT COUNT(*) FROM information_schema.COLUMNS "
                               "WHERE TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'product') "
                               "ORDER BY c.TABLE_NAME")))
        return Result::failure(QStringLiteral("Kan ikke lese tabellene i databasen."),
                               databaseSchemaServerError(q.lastError()));
    tables->clear();
    while (q.next())
        tables->append(q.value(0).toString());
    return Result::success();
}

Result AddMissingBusinessIndexes(QSqlDatabase db, QStringList *added)
{
    if (!db.isOpen())
        return Result::failure(QStringLiteral("Ingen forbindelse til databasen."),
                               db.lastError().text());
    if (TransactionScope::inTransaction(db))
        return Result::failure(
                QStringLiteral("Indeksene kan ikke legges til mens en transaksjon er åpen."));
    const QString failed = QStringLiteral("Kunne ikke legge til indeksene i databasen.");
    SqlQuery q(db, &Exempt::Setup);
    bool mariaDb = false;
    if (!askIsMariaDb(q, &mariaDb))
        return Result::failure(failed, databaseSchemaServerError(q.lastError()));

    QStringList productTables;
    if (const Result listed = StockLocationTables(db, &productTables); !listed)
        return Result::failure(failed, listed.detail());

    // "table/columns" of every leading part of an index: columns an index starts with are
    // served already, whatever the index is called. An index of the script's own counts for
    // its whole column list only: the one on the order's lines in their order starts with
    // `orderid`, but the script's plain `orderid_index` is wanted beside it all the same.
    QSet<QString> ownNames;
    for (const SchemaIndex &index : businessIndexes())
        ownNames.insert(index.name.toLower());
    QSet<QString> indexed;
    if (!q.exec(QStringLiteral("SELECT TABLE_NAME, INDEX_NAME, COLUMN_NAME FROM "
                               "information_schema.STATISTICS WHERE TABLE_SCHEMA = DATABASE() "
                               "ORDER BY TABLE_NAME, INDEX_NAME, SEQ_IN_INDEX")))
        return Result::failure(failed, databaseSchemaServerError(q.lastError()));
    QString leading;
    QString lastIndex;
    while (q.next()) {
        const QString index = q.value(0).toString() + QLatin1Char('/') + q.value(1).toString();
        if (index != lastIndex && !lastIndex.isEmpty())
            indexed.insert(leading.toLower()); // the whole of the index before
        leading = index == lastIndex
                ? leading + QLatin1Char(',') + q.value(2).toString()
                : q.value(0).toString() + QLatin1Char('/') + q.value(2).toString();
        lastIndex = index;
        if (!ownNames.contains(q.value(1).toString().toLower()))
            indexed.insert(leading.toLower());
    }
    if (!lastIndex.isEmpty())
        indexed.insert(leading.toLower());
    QSet<QString> tables;
    if (!q.exec(QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES "
                               "WHERE TABLE_SCHEMA = DATABASE()")))
        return Result::failure(failed, databaseSchemaServerError(q.lastError()));
    while (q.next())
        tables.insert(q.value(0).toString().toLower());

    QList<QPair<QString, QList<SchemaIndex>>> work; // table, indexes it lacks, in order
    auto want = [&](const QString &table, const SchemaIndex &index) {
        if (!tables.contains(table.toLower()) ||
            indexed.contains((table + QLatin1Char('/') + index.column).toLower()))
            return;
        auto it = std::find_if(work.begin(), work.end(),
                               [&table](const auto &entry) { return entry.first == table; });
        if (it == work.end())
            it = work.insert(work.end(), {table, {}});
        it->second.append(index);
    };
    for (const SchemaIndex &index : businessIndexes()) {
        if (index.table == QLatin1String("product")) {
            for (const QString &table : std::as_const(productTables))
                want(table, index);
        } else {
            want(index.table, index);
        }
    }

    // One statement per table, so each table is rebuilt at most once.
    for (const auto &[table, indexes] : std::as_const(work)) {
        QStringList clauses;
        for (const SchemaIndex &index : indexes)
            clauses.append(
                    QStringLiteral("ADD INDEX %1`%2` (`%3`)")
                            .arg(mariaDb ? QStringLiteral("IF NOT EXISTS ") : QString(), index.name,
                                 index.column.split(QLatin1Char(',')).join(QStringLiteral("`,`"))));
        const QString statement =
                QStringLiteral("ALTER TABLE %1 %2")
                        .arg(SqlText::quoteIdentifier(table), clauses.join(QStringLiteral(", ")));
        if (!q.exec(statement))
            return Result::failure(failed,
                                   QStringLiteral("%1\n%2").arg(
                                           databaseSchemaServerError(q.lastError()), statement));
        for (const SchemaIndex &index : indexes)
            added->append(table + QLatin1Char('.') + index.name);
    }
    return Result::success();
}

QStringList ItemSumsTriggers()
{
    QStringList names;
    for (const SqlScript::Statement &st : SqlScript::split(businessSchemaScript())) {
        const QString name = triggerCreatedBy(st.text);
        if (!name.isEmpty())
            names.append(name);
    }
    return names;
}

Result DropItemSumsTriggers(QSqlDatabase db)
{
    SqlQuery q(db, &Exempt::ItemSums);
    for (const QString &name : ItemSumsTriggers()) {
        if (!q.exec(QStringLiteral("DROP TRIGGER IF EXISTS ") + SqlText::quoteIdentifier(name)))
            return Result::failure(QStringLiteral("Kunne ikke fjerne triggeren %1.").arg(name),
                                   databaseSchemaServerError(q.lastError()));
    }
    return Result::success();
}

QString ItemSumsDefiner()
{
    return QStringLiteral("`brevandolin_itemsums`@`localhost`");
}

namespace {

// As information_schema.TRIGGERS gives a definer: "user@host" without quotes.
QString itemSumsDefinerPlain()
{
    return QString(ItemSumsDefiner()).remove(QLatin1Char('`'));
}

// The account the triggers run as: no person's, so removing a person's account leaves them
// working. Locked and without a password, nobody logs on with it; it may only read the lines'
// link columns and take kept sums away. A backup takes it along with the other accounts that
// have rights on the database.
Result makeItemSumsDefiner(SqlQuery &q)
{
    if (!q.exec(QStringLiteral("SELECT DATABASE()")) || !q.next())
        return Result::failure(QString(), databaseSchemaServerError(q.lastError()));
    const QString database = SqlText::quoteIdentifier(q.value(0).toString());
    for (const QString &sql :
         {QStringLiteral("CREATE USER IF NOT EXISTS %1 ACCOUNT LOCK").arg(ItemSumsDefiner()),
          QStringLiteral("GRANT SELECT, DELETE ON %1.`itemsums` TO %2")
                  .arg(database, ItemSumsDefiner()),
          QStringLiteral("GRANT SELECT, TRIGGER ON %1.`items` TO %2")
                  .arg(database, ItemSumsDefiner())}) {
        if (!q.exec(sql))
            return Result::failure(
                    QString(), sql + QLatin1Char('\n') + databaseSchemaServerError(q.lastError()));
    }
    return Result::success();
}

// The schema script's trigger statement, made to run as the definer account (the script itself
// names none, so the server would make whoever runs it the definer).
QString withItemSumsDefiner(const QString &statement, bool orReplace)
{
    QString text = statement;
    text.replace(
            triggerCreateRe(),
            QStringLiteral("CREATE ") + (orReplace ? QStringLiteral("OR REPLACE ") : QString()) +
                    QStringLiteral("DEFINER=") + ItemSumsDefiner() + QStringLiteral(" TRIGGER"));
    return text;
}

} // namespace

Result AddMissingItemSums(QSqlDatabase db, QStringList *added, QString *notMade)
{
    if (!db.isOpen())
        return Result::failure(QStringLiteral("Ingen forbindelse til databasen."),
                               db.lastError().text());
    if (TransactionScope::inTransaction(db))
        return Result::failure(QStringLiteral(
                "Summene av varelinjene kan ikke legges til mens en transaksjon er åpen."));
    const QString failed = QStringLiteral("Kunne ikke legge til summene av varelinjene.");
    const QString table = QStringLiteral("itemsums");
    SqlQuery q(db, &Exempt::ItemSums);
    if (!q.exec(QStringLiteral("SELECT COUNT(*) FROM information_schema.TABLES WHERE "
                               "TABLE_SCHEMA = DATABASE() AND TABLE_NAME = 'itemsums'")) ||
        !q.next())
        return Result::failure(failed, databaseSchemaServerError(q.lastError()));
    const bool hadTable = q.value(0).toInt() > 0;
    bool mariaDb = false;
    if (!askIsMariaDb(q, &mariaDb))
        return Result::failure(failed, databaseSchemaServerError(q.lastError()));
    // A trigger lives in its table's database. Asked by the table's database, the server reads
    // this database alone; asked by TRIGGER_SCHEMA it opens every table of every database and
    // waits for each one another session is altering or dropping.
    if (!q.exec(QStringLiteral("SELECT TRIGGER_NAME, ACTION_STATEMENT, DEFINER FROM "
                               "information_schema.TRIGGERS WHERE EVENT_OBJECT_SCHEMA = "
                               "DATABASE()")))
        return Result::failure(failed, databaseSchemaServerError(q.lastError()));
    struct Existing
    {
        QString body; // blanks folded
        bool ownDefiner;
    };
    QHash<QString, Existing> triggers; // by name
    while (q.next())
        triggers.insert(
                q.value(0).toString().toLower(),
                {q.value(1).toString().simplified(),
                 q.value(2).toString().compare(itemSumsDefinerPlain(), Qt::CaseInsensitive) == 0});

    const QList<SqlScript::Statement> statements = SqlScript::split(businessSchemaScript());
    if (!hadTable) {
        for (const SqlScript::Statement &st : statements) {
            if (tableCreatedBy(st.text) != table)
                continue;
            if (!q.exec(st.text))
                return Result::failure(failed,
                                       QStringLiteral("%1\n%2").arg(
                                               databaseSchemaServerError(q.lastError()), st.text));
            added->append(table);
        }
    }
    // Without the account (or the right to name it as a trigger's definer) no trigger is made:
    // one running as the person who ran this would stop every write of a line once that
    // person's account is removed. The kept sums are then not used, and totals read the lines.
    QString refusal;
    if (const Result r = makeItemSumsDefiner(q); !r)
        refusal = r.detail();
    bool triggerMade = false;
    for (const SqlScript::Statement &st : statements) {
        const QString trigger = triggerCreatedBy(st.text);
        if (trigger.isEmpty())
            continue;
        const auto it = triggers.constFind(trigger.toLower());
        const bool exists = it != triggers.cend();
        if (exists && it->ownDefiner && it->body == triggerBody(st.text).simplified())
            continue;
        // One of an earlier body or definer is replaced. MariaDB does it in one statement, so
        // no line is written between the two and the sums kept stay valid; MySQL drops it
        // first.
        if (refusal.isEmpty()) {
            if (exists && !mariaDb) {
                if (!q.exec(QStringLiteral("DROP TRIGGER ") + SqlText::quoteIdentifier(trigger)))
                    return Result::failure(failed, databaseSchemaServerError(q.lastError()));
                triggerMade = true;
            }
            const QString statement = withItemSumsDefiner(st.text, exists && mariaDb);
            if (q.exec(statement)) {
                triggerMade = triggerMade || !exists;
                added->append(trigger);
                continue;
            }
            refusal = statement + QLatin1Char('\n') + databaseSchemaServerError(q.lastError());
        }
        // Not made: one of a person's goes all the same.
        if (exists && !it->ownDefiner) {
            if (!q.exec(QStringLiteral("DROP TRIGGER IF EXISTS ") +
                        SqlText::quoteIdentifier(trigger)))
                return Result::failure(failed, databaseSchemaServerError(q.lastError()));
            triggerMade = true;
        }
    }
    if (!refusal.isEmpty() && notMade)
        *notMade = refusal;
    // Sums kept while a trigger was missing may not have seen every line written since.
    if (triggerMade && hadTable && !q.exec(QStringLiteral("DELETE FROM `itemsums`")))
        return Result::failure(failed, databaseSchemaServerError(q.lastError()));
    return Result::success();
}

ItemSumsByWriter::ItemSumsByWriter(QSqlDatabase db) : m_db(std::move(db)) { }

ItemSumsByWriter::~ItemSumsByWriter()
{
    // A lost connection takes the session's variable with it.
    if (m_held)
        SqlQuery(m_db).exec(QStringLiteral("SET @bv_itemsums_by_writer=NULL"));
}

Result ItemSumsByWriter::exec(const QString &sql)
{
    SqlQuery q(m_db);
    if (q.exec(sql))
        return Result::success();
    return Result::failure(QStringLiteral("Kan ikke oppdatere summene av varelinjene."),
                           sql + QLatin1Char('\n') + databaseSchemaServerError(q.lastError()));
}

Result ItemSumsByWriter::hold()
{
    // Without the table there are no triggers either: the variable is set all the same (one
    // statement, not a question and then the statement), and forgetting finds no table.
    const Result r = exec(QStringLiteral("SET @bv_itemsums_by_writer=1"));
    m_held = bool(r);
    return r;
}

Result ItemSumsByWriter::execForget(const QString &sql)
{
    SqlQuery q(m_db);
    if (q.exec(sql) || q.lastError().nativeErrorCode() == QLatin1String("1146"))
        return Result::success();
    return Result::failure(QStringLiteral("Kan ikke oppdatere summene av varelinjene."),
                           sql + QLatin1Char('\n') + databaseSchemaServerError(q.lastError()));
}

Result ItemSumsByWriter::forgetAll()
{
    return m_held ? execForget(QStringLiteral("DELETE FROM `itemsums`")) : Result::success();
}

Result ItemSumsByWriter::forgetOfLines(const QString &condition)
{
    if (!m_held)
        return Result::success();
    // Every document a line belongs to by any of its links, as the triggers take them.
    // The link by its number: a text gathered in a derived table would be compared under the
    // connection's collation instead of the column's.
    QStringList links;
    QStringList names;
    for (const char *c : {"orderid", "offerid", "poid", "invoiceid"}) {
        names << SqlText::quote(QLatin1String(c));
        links << QStringLiteral("SELECT %1 AS l, IFNULL(items.%2,0) AS d FROM items WHERE ")
                                .arg(names.size())
                                .arg(QLatin1String(c)) +
                        condition;
    }
    // The documents are gathered first and found by the key: a condition on every kept row
    // would ask the lines once per document kept.
    return execForget(QStringLiteral("DELETE s FROM `itemsums` s JOIN (") +
                      links.join(QStringLiteral(" UNION ")) +
                      QStringLiteral(") x ON s.linkcolumn=ELT(x.l,") +
                      names.join(QLatin1Char(',')) + QStringLiteral(") AND s.docid=x.d"));
}

Result ItemSumsByWriter::forget(const QString &linkColumn, const QList<int> &docIds)
{
    if (!m_held)
        return Result::success();
    // A line's empty link columns hold 0, and the triggers take the sums of "document 0".
    QStringList others;
    for (const char *c : {"orderid", "offerid", "poid", "invoiceid"})
        if (linkColumn != QLatin1String(c))
            others << SqlText::quote(QLatin1String(c));
    Result r =
            execForget(QStringLiteral("DELETE FROM `itemsums` WHERE docid=0 AND linkcolumn IN (") +
                       others.join(QLatin1Char(',')) + QLatin1Char(')'));
    for (qsizetype i = 0; r && i < docIds.size(); i += 1000) {
        QStringList ids;
        for (int id : docIds.mid(i, 1000))
            ids << QString::number(id);
        r = execForget(QStringLiteral("DELETE FROM `itemsums` WHERE linkcolumn=") +
                       SqlText::quote(linkColumn) + QStringLiteral(" AND docid IN (") +
                       ids.join(QLatin1Char(',')) + QLatin1Char(')'));
    }
    return r;
}

namespace {

// Index name -> its columns in order, of the table's plain ascending indexes that hold whole
// column values (a prefix index cannot give the order). Asked once per database and table.
using PlainIndexes = QList<QPair<QString, QStringList>>;
std::optional<PlainIndexes> plainIndexes(const QSqlDatabase &db, const QString &table)
{
    static QHash<QString, PlainIndexes> known;
    if (!db.isOpen())
        return std::nullopt;
    const QString key = db.databaseName().toLower() + QLatin1Char('/') + table.toLower();
    auto it = known.find(key);
    if (it == known.end()) {
        PlainIndexes indexes;
        QSet<QString> unusable;
        SqlQuery q(db);
        if (!q.exec(QStringLiteral("SHOW INDEX FROM ") + SqlText::quoteIdentifier(table)))
            return std::nullopt;
        const QSqlRecord rec = q.record();
        const int keyName = rec.indexOf(QStringLiteral("Key_name"));
        const int column = rec.indexOf(QStringLiteral("Column_name"));
        const int collation = rec.indexOf(QStringLiteral("Collation"));
        const int subPart = rec.indexOf(QStringLiteral("Sub_part"));
        const int type = rec.indexOf(QStringLiteral("Index_type"));
        while (q.next()) {
            const QString name = q.value(keyName).toString();
            if (name == QLatin1String("PRIMARY"))
                continue;
            if (q.value(collation).toString() != QLatin1String("A") || !q.value(subPart).isNull() ||
                q.value(type).toString() != QLatin1String("BTREE"))
                unusable.insert(name);
            if (indexes.isEmpty() || indexes.last().first != name)
                indexes.append({name, {}});
            indexes.last().second.append(q.value(column).toString().toLower());
        }
        indexes.removeIf([&](const auto &index) { return unusable.contains(index.first); });
        it = known.insert(key, indexes);
    }
    return *it;
}

// The name of a plain ascending index of the table that starts with exactly the columns of
// orderBy, else empty.
QString orderIndexName(const QSqlDatabase &db, const QString &table, const QString &orderBy)
{
    static const QRegularExpression plainColumn(
            QStringLiteral(R"(^`?([A-Za-z0-9_]+)`?(?:\s+ASC)?$)"),
            QRegularExpression::CaseInsensitiveOption);
    QStringList wanted;
    for (const QString &part : orderBy.split(QLatin1Char(','))) {
        const QRegularExpressionMatch m = plainColumn.match(part.trimmed());
        if (!m.hasMatch())
            return QString();
        wanted.append(m.captured(1).toLower());
    }
    if (wanted.isEmpty())
        return QString();
    const std::optional<PlainIndexes> indexes = plainIndexes(db, table);
    if (!indexes)
        return QString();
    for (const auto &[name, columns] : *indexes) {
        if (columns.mid(0, wanted.size()) == wanted)
            return name;
    }
    return QString();
}

// How much of the table the filter keeps, by a sample of its first rows.
enum class FilterShare { Much, Some, None, Unknown };

// Much: at least one row in fifty of the sample; the first screen then lies near the start of
// an index walk, and the whole walk costs about what the server's sort of so many rows does.
// None: not one row of the sample; walking the order's index for a screenful would then look
// up nearly every row of the table one by one (a text search finding a hundred products of a
// million took three times the scan that sorts its few rows).
FilterShare filterShare(const QSqlDatabase &db, const QString &table, const QString &filter)
{
    if (filter.isEmpty())
        return FilterShare::Much;
    const int sample = 1000;
    SqlQuery q(db);
    const QString name = SqlText::quoteIdentifier(table);
    // Only the filter's answer per row goes into the sample, not whole rows with their texts
    // (which the server would copy into a temporary table first); no index, so the rows are
    // the first ones of the table as before.
    if (!q.exec(QStringLiteral("SELECT SUM(s), COUNT(*) FROM (SELECT (%3) AS s FROM %1 USE "
                               "INDEX () LIMIT %2) AS sample")
                        .arg(name, QString::number(sample), filter)) ||
        !q.next())
        return FilterShare::Unknown;
    const int hits = q.value(0).toInt();
    if (hits * 50 >= sample)
        return FilterShare::Much;
    // A table smaller than the sample is read whole either way.
    return hits == 0 && q.value(1).toInt() >= sample ? FilterShare::None : FilterShare::Some;
}

// The hint for a filter that keeps no row of the sample: the order's index is not walked.
QString unwalkedHint(const QString &index)
{
    return QStringLiteral("IGNORE INDEX FOR ORDER BY (") + SqlText::quoteIdentifier(index) +
            QLatin1Char(')');
}

} // namespace

QString OrderIndexHint(const QSqlDatabase &db, const QString &table, const QString &orderBy)
{
    const QString name = orderIndexName(db, table, orderBy);
    if (name.isEmpty())
        return name;
    return QStringLiteral("FORCE INDEX FOR ORDER BY (") + SqlText::quoteIdentifier(name) +
            QLatin1Char(')');
}

namespace {

// The hint of the order's index as the sample of the filter weighs it: forced (the opening of
// the FORCE hint) for much of the table, unwalked for none of the sample, none in between.
QString sampledHint(const QSqlDatabase &db, const QString &table, const QString &orderBy,
                    const QString &filter, const char *forced, bool *filterRead)
{
    if (filterRead)
        *filterRead = false;
    const QString name = orderIndexName(db, table, orderBy);
    if (name.isEmpty())
        return name;
    const FilterShare share = filterShare(db, table, filter);
    if (filterRead)
        *filterRead = share != FilterShare::Unknown;
    switch (share) {
    case FilterShare::Much:
        return QString::fromLatin1(forced) + SqlText::quoteIdentifier(name) + QLatin1Char(')');
    case FilterShare::None:
        return unwalkedHint(name);
    default:
        return QString();
    }
}

} // namespace

QString DenseOrderIndexHint(const QSqlDatabase &db, const QString &table, const QString &orderBy,
                            const QString &filter)
{
    return sampledHint(db, table, orderBy, filter, "FORCE INDEX FOR ORDER BY (", nullptr);
}

QString DenseIndexWalkHint(const QSqlDatabase &db, const QString &table, const QString &orderBy,
                           const QString &filter, bool *filterRead)
{
    return sampledHint(db, table, orderBy, filter, "FORCE INDEX (", filterRead);
}

QString IndexChoiceHint(const QSqlDatabase &db, const QString &table, const QStringList &names)
{
    const std::optional<PlainIndexes> indexes = plainIndexes(db, table);
    if (!indexes)
        return QString();
    QStringList present;
    for (const QString &name : names) {
        for (const auto &index : *indexes) {
            if (index.first.compare(name, Qt::CaseInsensitive) == 0)
                present << SqlText::quoteIdentifier(index.first);
        }
    }
    if (present.isEmpty())
        return QString();
    return QStringLiteral("FORCE INDEX (") + present.join(QStringLiteral(", ")) + QLatin1Char(')');
}
