#include "SeededDatabases.h"

#include "SeedData.h"
#include "TestDatabase.h"
#include "platform/SqlText.h"

#include <QCoreApplication>
#include <QHash>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStringList>

namespace {

// The seed's tables as the seed left them, and what the server keeps beside them.
struct Seeded
{
    QHash<QString, QString> tables; // SHOW CREATE TABLE, by name
    QHash<QString, QString> checksums; // CHECKSUM TABLE, by name
    QStringList triggers;
    QStringList grants; // the rows of the grant tables for the database, without its name
    // What makes the triggers and grants again in another database: the session's sql_mode
    // and the statement, in the order the seed made them; grants with %1 for the database.
    QList<QPair<QString, QString>> makeTriggers;
    QStringList makeGrants;
};

struct Pool
{
    bool started = false;
    bool ended = false;
    Seeded seeded; // as the seed left the first database
    QString copy; // the seed's tables, copied once from the first database
    QStringList idle;
    QStringList made; // every database of the pool's that is there
};

Pool &pool()
{
    static Pool p;
    return p;
}

// Whether the program's tests change tables' columns or indexes (the test folder's build file
// looks in their source): a test that changes them under the name an earlier test had the
// program learn them would find that knowledge where a new database gives none.
bool newNames()
{
    static const bool on = qEnvironmentVariableIsSet("BV_TEST_CHANGES_TABLES");
    return on;
}

QString quoted(const QString &identifier)
{
    return QLatin1Char('`') + QString(identifier).replace(QLatin1Char('`'), QStringLiteral("``")) +
            QLatin1Char('`');
}

bool exec(QSqlQuery &q, const QString &sql, QString *error)
{
    if (q.exec(sql))
        return true;
    *error = sql + QStringLiteral(": ") + q.lastError().text();
    return false;
}

QString rowText(const QSqlQuery &q, const QStringList &skip = {})
{
    const QSqlRecord r = q.record();
    QStringList fields;
    for (int i = 0; i < r.count(); ++i)
        if (!skip.contains(r.fieldName(i), Qt::CaseInsensitive))
            fields << r.fieldName(i) + QLatin1Char('=') +
                            (q.value(i).isNull() ? QStringLiteral("NULL") : q.value(i).toString());
    return fields.join(QLatin1Char('|'));
}

// The creation statements and checksums of those of the tables that are there; *others the
// database's other tables, views, routines and events.
bool readTables(const QSqlDatabase &db, const QStringList &tables, QHash<QString, QString> *create,
                QHash<QString, QString> *checksums, QString *error, QStringList *others = nullptr)
{
    QSqlQuery q(db);
    if (!exec(q,
              QStringLiteral("SELECT TABLE_NAME, TABLE_TYPE FROM information_schema.TABLES "
                             "WHERE TABLE_SCHEMA = DATABASE()"),
              error))
        return false;
    QStringList there;
    while (q.next()) {
        if (tables.contains(q.value(0).toString()) &&
            q.value(1).toString() == QLatin1String("BASE TABLE"))
            there << q.value(0).toString();
        else if (others)
            *others << q.value(0).toString();
    }
    if (others) {
        if (!exec(q,
                  QStringLiteral("SELECT ROUTINE_NAME FROM information_schema.ROUTINES WHERE "
                                 "ROUTINE_SCHEMA = DATABASE() UNION ALL SELECT EVENT_NAME FROM "
                                 "information_schema.EVENTS WHERE EVENT_SCHEMA = DATABASE()"),
                  error))
            return false;
        while (q.next())
            *others << q.value(0).toString();
    }
    create->clear();
    checksums->clear();
    for (const QString &t : std::as_const(there)) {
        if (!exec(q, QStringLiteral("SHOW CREATE TABLE ") + quoted(t), error) || !q.next())
            return false;
        create->insert(t, q.value(1).toString());
    }
    if (there.isEmpty())
        return true;
    QStringList list;
    for (const QString &t : std::as_const(there))
        list << quoted(t);
    if (!exec(q, QStringLiteral("CHECKSUM TABLE ") + list.join(QStringLiteral(", ")), error))
        return false;
    while (q.next()) {
        const QString table = q.value(0).toString();
        checksums->insert(table.mid(table.indexOf(QLatin1Char('.')) + 1), q.value(1).toString());
    }
    return true;
}

// The triggers and the grants on the database and its tables.
bool readKept(const QSqlDatabase &db, QStringList *triggers, QStringList *grants, QString *error)
{
    QSqlQuery q(db);
    if (!exec(q,
              QStringLiteral("SELECT TRIGGER_NAME, EVENT_MANIPULATION, EVENT_OBJECT_TABLE, "
                             "ACTION_ORDER, ACTION_TIMING, ACTION_STATEMENT, DEFINER, SQL_MODE, "
                             "CHARACTER_SET_CLIENT, COLLATION_CONNECTION, DATABASE_COLLATION "
                             "FROM information_schema.TRIGGERS WHERE EVENT_OBJECT_SCHEMA = "
                             "DATABASE() ORDER BY TRIGGER_NAME"),
              error))
        return false;
    triggers->clear();
    while (q.next())
        *triggers << rowText(q);
    grants->clear();
    for (const char *table : {"db", "tables_priv", "columns_priv", "procs_priv"}) {
        if (!exec(q,
                  QStringLiteral("SELECT * FROM mysql.%1 WHERE Db = DATABASE()")
                          .arg(QLatin1String(table)),
                  error))
            return false;
        while (q.next())
            *grants << QLatin1String(table) + QLatin1Char(':') +
                            rowText(q,
                                    {QStringLiteral("Db"), QStringLiteral("Grantor"),
                                     QStringLiteral("Timestamp")});
    }
    grants->sort();
    return true;
}

// The database's triggers, each table's in the order they were made.
bool triggerNames(QSqlQuery &q, QStringList *names, QString *error)
{
    if (!exec(q,
              QStringLiteral("SELECT TRIGGER_NAME FROM information_schema.TRIGGERS WHERE "
                             "EVENT_OBJECT_SCHEMA = DATABASE() ORDER BY EVENT_OBJECT_TABLE, "
                             "ACTION_TIMING, EVENT_MANIPULATION, ACTION_ORDER"),
              error))
        return false;
    names->clear();
    while (q.next())
        *names << q.value(0).toString();
    return true;
}

// How the first database's triggers and table grants are made again in another one.
bool readMakers(const QSqlDatabase &db, Seeded *seeded, QString *error)
{
    QSqlQuery q(db);
    QStringList names;
    if (!triggerNames(q, &names, error))
        return false;
    for (const QString &name : std::as_const(names)) {
        if (!exec(q, QStringLiteral("SHOW CREATE TRIGGER ") + quoted(name), error) || !q.next())
            return false;
        seeded->makeTriggers.append({q.value(1).toString(), q.value(2).toString()});
    }
    if (!exec(q,
              QStringLiteral("SELECT CONCAT('GRANT ', Table_priv, ' ON `%1`.`', "
                             "REPLACE(Table_name, '`', '``'), '` TO ', QUOTE(User), '@', "
                             "QUOTE(Host)) FROM mysql.tables_priv WHERE Db = DATABASE() AND "
                             "Table_priv <> ''"),
              error))
        return false;
    while (q.next())
        seeded->makeGrants << q.value(0).toString();
    return true;
}

bool dropTriggers(QSqlQuery &q, QString *error)
{
    QStringList triggers;
    if (!triggerNames(q, &triggers, error))
        return false;
    for (const QString &t : std::as_const(triggers))
        if (!exec(q, QStringLiteral("DROP TRIGGER ") + quoted(t), error))
            return false;
    return true;
}

// Makes the seed's triggers in the database of the connection, as the first database's were
// made, and checks them.
bool makeTriggers(const QSqlDatabase &db, QString *error)
{
    const Seeded &seeded = pool().seeded;
    QSqlQuery q(db);
    for (const auto &[mode, statement] : seeded.makeTriggers)
        if (!exec(q, QStringLiteral("SET SESSION sql_mode = ") + SqlText::quote(mode), error) ||
            !exec(q, statement, error))
            return false;
    QStringList triggers;
    QStringList grants;
    if (!readKept(db, &triggers, &grants, error))
        return false;
    if (triggers == seeded.triggers)
        return true;
    *error = QStringLiteral("triggerne er ikke som frøets");
    return false;
}

const QRegularExpression &counterRe()
{
    static const QRegularExpression re(QStringLiteral(" AUTO_INCREMENT=(\\d+)"));
    return re;
}

// The table's creation statement without its counter's next value.
QString withoutCounter(const QString &create)
{
    return QString(create).remove(counterRe());
}

// The next value of the table's counter.
QString counter(const QString &create)
{
    const QRegularExpressionMatch m = counterRe().match(create);
    return m.hasMatch() ? m.captured(1) : QStringLiteral("1");
}

// Puts the counters of the tables put back where the seed left them, and checks the tables.
bool checkPutBack(const QSqlDatabase &db, QSqlQuery &q, const QStringList &done, QString *error)
{
    const Pool &p = pool();
    QHash<QString, QString> create;
    QHash<QString, QString> checksums;
    // A counter stays where the test's rows took it.
    if (!readTables(db, done, &create, &checksums, error))
        return false;
    for (const QString &t : std::as_const(done))
        if (create.value(t) != p.seeded.tables.value(t) &&
            !exec(q,
                  QStringLiteral("ALTER TABLE %1 AUTO_INCREMENT = %2")
                          .arg(quoted(t), counter(p.seeded.tables.value(t))),
                  error))
            return false;
    if (!readTables(db, done, &create, &checksums, error))
        return false;
    for (const QString &t : std::as_const(done)) {
        if (create.value(t) != p.seeded.tables.value(t) ||
            checksums.value(t) != p.seeded.checksums.value(t)) {
            *error = QStringLiteral("tabellen %1 er ikke som frøet etter tilbakesettingen").arg(t);
            return false;
        }
    }
    return true;
}

// Puts the seed's tables of the database of the connection back as the seed left them: the
// rows of a table whose rows changed, the counters, and the triggers. *move tells whether the
// tables are to move to a new database: always where the program's tests change tables, and
// where this test changed or made tables, views or grants (a table changed or dropped is then
// made again whole, and what else the test made stays behind).
bool putBack(const QSqlDatabase &db, bool *move, QString *error)
{
    const Pool &p = pool();
    QSqlQuery q(db);
    QStringList triggers;
    QStringList grants;
    const QStringList tables = p.seeded.tables.keys();
    QHash<QString, QString> create;
    QHash<QString, QString> checksums;
    QStringList others;
    if (!readKept(db, &triggers, &grants, error) ||
        !readTables(db, tables, &create, &checksums, error, &others))
        return false;
    *move = newNames() || !others.isEmpty() || grants != p.seeded.grants;
    for (const QString &t : tables)
        *move = *move ||
                withoutCounter(create.value(t)) != withoutCounter(p.seeded.tables.value(t));
    // A test's own triggers go first: they could refuse the writes. Where the tables move, the
    // seed's are made again where they go.
    const bool remake = *move || triggers != p.seeded.triggers;
    if (remake && !dropTriggers(q, error))
        return false;
    // The rows go back as they were, counted columns' zeros included; the seed's triggers,
    // where they stay, have nothing to do.
    if (!exec(q,
              QStringLiteral("SET SESSION sql_mode = 'NO_AUTO_VALUE_ON_ZERO', "
                             "foreign_key_checks = 0, @bv_itemsums_by_writer = 1"),
              error))
        return false;
    const QString from = quoted(p.copy) + QLatin1Char('.');
    QStringList done;
    for (const QString &t : tables) {
        const QString seeded = p.seeded.tables.value(t);
        const QString now = create.value(t);
        const QString copy =
                QStringLiteral("INSERT INTO %1 SELECT * FROM %2%1").arg(quoted(t), from);
        if (now.isEmpty() || withoutCounter(now) != withoutCounter(seeded)) {
            if (!exec(q, QStringLiteral("DROP TABLE IF EXISTS ") + quoted(t), error) ||
                !exec(q, QStringLiteral("CREATE TABLE %1 LIKE %2%1").arg(quoted(t), from), error) ||
                !exec(q, copy, error))
                return false;
        } else if (checksums.value(t) != p.seeded.checksums.value(t)) {
            if (!exec(q, QStringLiteral("DELETE FROM ") + quoted(t), error) ||
                !exec(q, copy, error))
                return false;
        } else if (now == seeded) {
            continue;
        }
        done << t;
    }
    if (!done.isEmpty() && !checkPutBack(db, q, done, error))
        return false;
    return *move || !remake || makeTriggers(db, error);
}

// Moves the seed's tables of the database of the connection to a new database and makes their
// triggers there; the new database's name (also after a failure, with *error set).
QString moveToNew(const QSqlDatabase &db, const QString &name, QString *error)
{
    const Pool &p = pool();
    const QString to = TestDatabase::createDatabase(error);
    if (to.isEmpty())
        return QString();
    QStringList moves;
    for (auto it = p.seeded.tables.cbegin(); it != p.seeded.tables.cend(); ++it)
        moves << quoted(name) + QLatin1Char('.') + quoted(it.key()) + QStringLiteral(" TO ") +
                        quoted(to) + QLatin1Char('.') + quoted(it.key());
    QSqlQuery q(db);
    if (!exec(q, QStringLiteral("RENAME TABLE ") + moves.join(QStringLiteral(", ")), error))
        return to;
    const QString connection = QStringLiteral("seeded_moved_") + to;
    {
        QSqlDatabase moved = TestDatabase::openAdminConnection(connection, to);
        QSqlQuery m(moved);
        bool made = moved.isOpen();
        if (!made)
            *error = moved.lastError().text();
        for (const QString &grant : p.seeded.makeGrants)
            made = made && exec(m, grant.arg(to), error);
        QStringList triggers;
        QStringList grants;
        if (made && makeTriggers(moved, error) && readKept(moved, &triggers, &grants, error) &&
            grants != p.seeded.grants)
            *error = QStringLiteral("rettighetene er ikke som frøets");
        m.finish();
        moved.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return to;
}

void dropDatabase(const QString &name)
{
    TestDatabase::dropDatabase(name);
    pool().made.removeAll(name);
}

// A database given back, put back as the seed left it under a new name: the program keeps
// what it learnt of a table's columns and indexes by database and table, and a test may change
// them, as it may on a new database. Empty when that could not be done.
QString renewed(const QString &name)
{
    const QString connection = QStringLiteral("seeded_back_") + name;
    QString error;
    QString to;
    {
        QSqlDatabase db = TestDatabase::openAdminConnection(connection, name);
        if (!db.isOpen())
            error = db.lastError().text();
        else if (bool move = false; putBack(db, &move, &error))
            to = move ? moveToNew(db, name, &error) : name;
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (to != name) {
        dropDatabase(name);
        if (!to.isEmpty())
            pool().made << to;
    }
    if (error.isEmpty())
        return to;
    if (!to.isEmpty())
        dropDatabase(to);
    return QString();
}

void dropAll()
{
    Pool &p = pool();
    p.ended = true;
    const QStringList made = p.made;
    for (const QString &name : made)
        dropDatabase(name);
    p.idle.clear();
}

// Copies the seed's tables of the first database, rows and all, for the ones after.
bool copySeed(const QSqlDatabase &db, QString *error)
{
    Pool &p = pool();
    p.copy = TestDatabase::createDatabase(error);
    if (p.copy.isEmpty())
        return false;
    p.made << p.copy;
    QSqlQuery q(db);
    if (!exec(q, QStringLiteral("SET SESSION sql_mode = 'NO_AUTO_VALUE_ON_ZERO'"), error))
        return false;
    const QString to = quoted(p.copy) + QLatin1Char('.');
    for (auto it = p.seeded.tables.cbegin(); it != p.seeded.tables.cend(); ++it)
        if (!exec(q, QStringLiteral("CREATE TABLE %2%1 LIKE %1").arg(quoted(it.key()), to),
                  error) ||
            !exec(q, QStringLiteral("INSERT INTO %2%1 SELECT * FROM %1").arg(quoted(it.key()), to),
                  error))
            return false;
    return true;
}

// A new database made from the scripts; the first one's state is the seed's.
QString makeNew(QString *error)
{
    Pool &p = pool();
    const QString name = TestDatabase::createDatabase(error);
    if (name.isEmpty())
        return QString();
    p.made << name;
    const QString connection = QStringLiteral("seeded_new_") + name;
    {
        QSqlDatabase db = TestDatabase::openAdminConnection(connection, name);
        if (!db.isOpen())
            *error = db.lastError().text();
        else
            *error = SeedData::load(db);
        if (error->isEmpty() && !p.started) {
            QSqlQuery q(db);
            QStringList tables;
            if (exec(q,
                     QStringLiteral("SELECT TABLE_NAME FROM information_schema.TABLES WHERE "
                                    "TABLE_SCHEMA = DATABASE()"),
                     error))
                while (q.next())
                    tables << q.value(0).toString();
            if (error->isEmpty() &&
                readTables(db, tables, &p.seeded.tables, &p.seeded.checksums, error) &&
                readKept(db, &p.seeded.triggers, &p.seeded.grants, error) &&
                readMakers(db, &p.seeded, error) && copySeed(db, error)) {
                p.started = true;
                qAddPostRoutine(dropAll);
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    if (!error->isEmpty()) {
        dropDatabase(name);
        if (!p.started && !p.copy.isEmpty()) {
            dropDatabase(p.copy);
            p.copy.clear();
        }
        return QString();
    }
    return name;
}

} // namespace

namespace SeededDatabases {

QString take(QString *error)
{
    Pool &p = pool();
    while (p.started && !p.idle.isEmpty()) {
        const QString name = renewed(p.idle.takeLast());
        if (!name.isEmpty())
            return name;
    }
    return makeNew(error);
}

void giveBack(const QString &name)
{
    Pool &p = pool();
    if (p.ended || !p.made.contains(name))
        dropDatabase(name);
    else
        p.idle << name;
}

} // namespace SeededDatabases
