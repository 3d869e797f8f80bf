/*
 * Tests StatementGate::tablesOf, which reads a SQL text and sorts the tables it names into lists
 * of tables read, written, inserted into and removed from, with the written columns and flags for
 * schema changes and for statements that change how later text is parsed. Rows from tablesOf_data
 * feed tablesOf, which sorts every returned list before comparing, so the order the gate reports
 * in does not matter. schemaChanges checks the verb and tables reported for schema statements.
 * noStatementOfTheProgramEscapes rebuilds every SQL literal in the program's own sources and fails
 * if a table a rough pattern sees there is absent from the gate's lists.
 */
#include "platform/StatementGate.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QtTest>

// The tables the gate reads from a statement's own text: the shapes the program sends, and
// every statement written out whole in the program's sources.
class TestStatementGate : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void tablesOf_data();
    void tablesOf();
    void schemaChanges_data();
    void schemaChanges();
    void noStatementOfTheProgramEscapes();
};

namespace {

// Splits a space-separated list of expected names and sorts it, so it can be compared with
// sorted() gate output; "orders items" gives {"items", "orders"}, and "" gives an empty list
// because empty parts are skipped.
QStringList names(const char *text)
{
    QStringList list = QString::fromUtf8(text).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    list.sort();
    return list;
}

// Takes the list by value, so the gate's result is sorted in a copy and the caller's list is left
// as it was.
QStringList sorted(QStringList list)
{
    list.sort();
    return list;
}

} // namespace

void TestStatementGate::tablesOf_data()
{
    // One column per field of StatementTables; noRows holds the expected value of touchesNoRows().
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QStringList>("read");
    QTest::addColumn<QStringList>("write");
    QTest::addColumn<QStringList>("insert");
    QTest::addColumn<QStringList>("remove");
    QTest::addColumn<QStringList>("columns");
    QTest::addColumn<bool>("schemaChange");
    QTest::addColumn<bool>("noRows");
    QTest::addColumn<bool>("changesReading");

    // Fills schemaChange and changesReading with false and derives noRows: true only when read,
    // write, insert and remove are all empty (each check tests the first character), so "COMMIT"
    // expects true and a row reading "orders" expects false; columns play no part.
    auto row = [](const char *tag, const char *sql, const char *read, const char *write = "",
                  const char *insert = "", const char *remove = "", const char *columns = "") {
        QTest::newRow(tag) << QString::fromUtf8(sql) << names(read) << names(write) << names(insert)
                           << names(remove) << names(columns) << false
                           << (!*read && !*write && !*insert && !*remove) << false;
    };
    // Every list empty and schemaChange true, yet noRows false: a schema change is expected never
    // to count as touching no rows.
    auto schema = [](const char *tag, const char *sql) {
        QTest::newRow(tag) << QString::fromUtf8(sql) << QStringList() << QStringList()
                           << QStringList() << QStringList() << QStringList() << true << false
                           << false;
    };
    // A SET after which the server would read text otherwise than the gate does.
    auto rereads = [](const char *tag, const char *sql) {
        // Only changesReading is true; as with schema rows, noRows is false even though every list
        // is empty.
        QTest::newRow(tag) << QString::fromUtf8(sql) << QStringList() << QStringList()
                           << QStringList() << QStringList() << QStringList() << false << false
                           << true;
    };

    // Reads.
    row("left join with aliases",
        "select contact.*, companyname from contact LEFT JOIN company ON "
        "contact.companyid=company.id ORDER BY realname",
        "contact company");
    // The expected lists hold the real table names, never the aliases c, s and u.
    row("joins with aliases",
        "SELECT u.initials, MIN(c.time_from) AS firstreg FROM calendar c JOIN subproject s ON "
        "s.id=c.systemid LEFT JOIN users u ON u.id=c.userid WHERE s.project=? GROUP BY s.id",
        "calendar subproject users");
    row("comma list", "SELECT * FROM orders o, items AS i WHERE i.orderid=o.id", "orders items");
    row("subquery in WHERE",
        "SELECT id FROM orders WHERE companyid IN (SELECT id FROM company WHERE city='Oslo')",
        "orders company");
    row("subquery in the select list",
        "SELECT calendar.*, (SELECT initials FROM users WHERE users.id=calendar.userid) "
        "FROM calendar",
        "calendar users");
    // A comment between the bracket and SELECT must not hide the subquery.
    row("subquery after a comment",
        "SELECT 1 FROM dual WHERE 1 IN (/* ask */ SELECT id FROM users)", "users");
    // The derived table's alias g is not reported, and items, named twice, is expected once, so
    // the gate lists a table a single time.
    row("derived tables",
        "select g.varenr, f.producttext from (select productcode as varenr, min(id) as firstid "
        "from items where projectid=3 group by productcode) g join items f on f.id=g.firstid",
        "items");
    row("bracketed joins",
        "SELECT * FROM (orders o JOIN (items i JOIN product p ON p.productcode=i.productcode) ON "
        "i.orderid=o.id) LEFT JOIN (company) ON company.id=o.companyid",
        "orders items product company");
    // The FROM inside EXTRACT, TRIM and SUBSTRING names a column, not a table.
    row("EXTRACT and TRIM name no table",
        "SELECT EXTRACT(YEAR FROM orderdate), TRIM(LEADING '0' FROM ordernumber), "
        "SUBSTRING(subject FROM 2) FROM orders",
        "orders");
    row("UNION of bracketed selects",
        "(SELECT `id` FROM `product` WHERE `productcode`=? LIMIT 1) UNION ALL (SELECT `id` FROM "
        "`lager2` WHERE `EAN`=? LIMIT 1) ORDER BY 1 LIMIT 1",
        "product lager2");
    // Tables qualified with the mysql database are expected in no list, so this row also expects
    // touchesNoRows() to be true.
    row("UNION of another database's tables",
        "SELECT User, Host FROM mysql.db WHERE Db=? UNION SELECT User, Host FROM "
        "mysql.tables_priv WHERE Db=? ORDER BY 1, 2",
        "");
    // The name n given by WITH RECURSIVE is no table, only document_blob is.
    row("WITH RECURSIVE",
        "WITH RECURSIVE n (i) AS (SELECT 0 UNION ALL SELECT i+1 FROM n WHERE i<4) SELECT n.i, "
        "SUBSTRING(document_data,n.i*16+1,16) FROM document_blob JOIN n ON n.i*16<"
        "GREATEST(LENGTH(document_data),1) WHERE document_blob.id=?",
        "document_blob");
    // The brackets after FORCE INDEX, USE INDEX and IGNORE KEY hold index names, not tables.
    row("index hints",
        "SELECT * FROM `items` FORCE INDEX (`orderid`, `invoiceid`) WHERE orderid=1 UNION "
        "SELECT * FROM calendar c USE INDEX FOR ORDER BY (time_from) LEFT JOIN asset a IGNORE "
        "KEY (PRIMARY) ON a.id=c.assetid",
        "items calendar asset");
    // FOR UPDATE takes row locks but the invoice table still counts only as read.
    row("FOR UPDATE", "SELECT IFNULL(payd,0) FROM invoice WHERE id=? FOR UPDATE", "invoice");
    // A database prefix is dropped, so bv_test.contact is reported as contact.
    row("backticks and a database name",
        "SELECT `company`.`companyname` FROM `bv_test`.`contact` LEFT JOIN `company` ON "
        "`company`.`id`=`contact`.`companyid`",
        "contact company");
    row("information_schema",
        "SELECT table_name FROM information_schema.tables WHERE "
        "table_schema=DATABASE() AND table_name=?",
        "");
    // Words inside single- and double-quoted texts name nothing; a doubled quote and a
    // backslash-escaped quote both keep the text open, so "po" in the last text is no table.
    row("texts that look like SQL",
        "SELECT id FROM orders WHERE subject='FROM users' OR subject=\"JOIN offer\" OR "
        "subject='it''s FROM invoice' OR subject='C:\\\\' OR subject='a\\' FROM po'",
        "orders");
    row("comments",
        "SELECT id -- FROM users\nFROM orders # JOIN offer\n/* LEFT JOIN invoice */ WHERE 1",
        "orders");
    row("executable comment is run", "SELECT id FROM orders /*!50100 JOIN users */",
        "orders users");
    // Statements naming no table leave every list empty and so expect touchesNoRows() to be true.
    row("GET_LOCK", "SELECT GET_LOCK(?, 0)", "");
    row("LAST_INSERT_ID", "SELECT LAST_INSERT_ID()", "");
    row("SET with a subquery", "SET @p = (SELECT passwd FROM users WHERE id=1)", "users");

    // Writes.
    row("INSERT VALUES", "INSERT INTO calendar (userid, time_from) VALUES (?, ?)", "", "",
        "calendar");
    // The same table can be both read by the SELECT and inserted into.
    row("INSERT SELECT",
        "INSERT INTO items (orderid, productcode) SELECT ?, productcode FROM items WHERE "
        "offerid=?",
        "items", "", "items");
    row("INSERT SELECT from another table",
        "INSERT INTO entries (sum) SELECT payd FROM invoice WHERE id=?", "invoice", "", "entries");
    // ON DUPLICATE KEY UPDATE adds the table to write as well and lists the set columns qualified
    // with the table's name.
    row("INSERT ON DUPLICATE KEY UPDATE",
        "INSERT INTO document_blob (id,document_data,document_tumb_data) VALUES (?,?,?) ON "
        "DUPLICATE KEY UPDATE document_data=VALUES(document_data),document_tumb_data="
        "VALUES(document_tumb_data)",
        "", "document_blob", "document_blob", "",
        "document_blob.document_data document_blob.document_tumb_data");
    // A statement of many rows is read past its rows quickly; what stands in them still counts.
    row("INSERT of many rows",
        "INSERT INTO items (orderid,producttext,`sum`) VALUES (1,'fra FROM users',2.5),"
        "(2,CONCAT('a','b'),NULL),(3,'x''y',4)",
        "", "", "items");
    // Only the first row holds a subquery; its table must still be found though later rows follow.
    row("INSERT row with a subquery",
        "INSERT INTO items (orderid,`sum`) VALUES (1,(SELECT MAX(id) FROM orders)),(2,3)", "orders",
        "", "items");
    // REPLACE can delete a row before inserting, so the table is expected in both insert and
    // remove.
    row("REPLACE", "REPLACE INTO `settings` (`name`, `value`) VALUES (?, ?)", "", "", "settings",
        "settings");
    // Columns come back as table.column without backticks, so `sum` becomes orders.sum.
    row("UPDATE", "UPDATE orders SET status='Ferdig', `sum`=? WHERE id=?", "", "orders", "", "",
        "orders.status orders.sum");
    row("UPDATE of the delivered count", "UPDATE items SET itemdelivered=volume WHERE id=?", "",
        "items", "", "", "items.itemdelivered");
    // Every table of an UPDATE's join is read; only the table whose column is set is written.
    row("UPDATE a JOIN b",
        "UPDATE items JOIN orders ON orders.id=items.orderid SET items.invoiceid=0 WHERE "
        "items.invoiceid=?",
        "items orders", "items", "", "", "items.invoiceid");
    row("UPDATE joining a derived table",
        "UPDATE items INNER JOIN (SELECT real_cost,price FROM product WHERE "
        "product.productcode=?) t SET items.cost=t.real_cost, items.price=t.price WHERE "
        "(items.id=? AND items.productcode<>'')",
        "items product", "items", "", "", "items.cost items.price");
    row("UPDATE with aliases and a derived table",
        "UPDATE subproject p LEFT JOIN (SELECT c.systemid, MIN(c.time_from) AS f FROM calendar c "
        "WHERE c.status=20 GROUP BY c.systemid) a ON a.systemid=p.id SET p.startdate=DATE(a.f) "
        "WHERE p.project=?",
        "calendar subproject", "subproject", "", "", "subproject.startdate");
    // Without a join the updated table is not read; only the subquery's table is.
    row("UPDATE with a subquery in SET",
        "UPDATE orders SET `sum`=(SELECT SUM(sum) FROM items WHERE items.orderid=orders.id) "
        "WHERE id=?",
        "items", "orders", "", "", "orders.sum");
    // Columns set through the aliases o and i are resolved to their tables.
    row("UPDATE of two tables",
        "UPDATE orders o, items i SET o.status='Fakturert', i.invoiceid=? WHERE i.orderid=o.id",
        "items orders", "orders items", "", "", "orders.status items.invoiceid");
    // The DELETE target goes to remove, not read; the subquery's table is read.
    row("DELETE with a subquery",
        "DELETE FROM items WHERE orderid IN (SELECT id FROM orders WHERE status='Slettet')",
        "orders", "", "", "items");
    // DELETE s resolves the alias s to itemsums, which is also read because the join names it.
    row("multi-table DELETE",
        "DELETE s FROM `itemsums` s JOIN (SELECT 1 AS l, id AS d FROM orders UNION SELECT 2, id "
        "FROM offer) x ON s.linkcolumn=ELT(x.l,'orderid','offerid') AND s.docid=x.d",
        "itemsums offer orders", "", "", "itemsums");
    row("multi-table DELETE of two", "DELETE a, b FROM orders a JOIN items b ON b.orderid=a.id",
        "items orders", "", "", "orders items");
    row("DELETE a.*", "DELETE i.* FROM items i JOIN orders o ON o.id=i.orderid", "items orders", "",
        "", "items");
    row("DELETE USING", "DELETE FROM items USING items JOIN orders ON orders.id=items.orderid",
        "items orders", "", "", "items");
    row("DELETE of two USING",
        "DELETE FROM items, itemsums USING items JOIN itemsums ON itemsums.docid=items.orderid, "
        "orders WHERE orders.id=items.orderid",
        "items itemsums orders", "", "", "items itemsums");
    // TRUNCATE is expected as a removal from the table, not as a schema change.
    row("TRUNCATE", "TRUNCATE TABLE itemsums", "", "", "", "itemsums");
    // CREATE TEMPORARY TABLE ... SELECT counts as inserting into the new table, not as a schema
    // change.
    row("CREATE TEMPORARY TABLE",
        "CREATE TEMPORARY TABLE bv_import (PRIMARY KEY (`productcode`)) SELECT `productcode`, "
        "`cost` FROM product LIMIT 0",
        "product", "", "bv_import");
    // DROP TEMPORARY TABLE is no schema change here and leaves every list empty.
    row("DROP TEMPORARY TABLE", "DROP TEMPORARY TABLE IF EXISTS bv_import", "");
    // Each statement in a text separated by a semicolon is read, so the DELETE after the SELECT is
    // found.
    row("two statements in one text",
        "SELECT id FROM orders WHERE id=1; DELETE FROM users WHERE id=2", "orders", "", "",
        "users");

    // Shapes the server takes as well.
    row("a table after a dot", "SELECT passwd FROM .users WHERE id=1", "users");
    row("a joined table after a dot", "SELECT 1 FROM orders JOIN .`users` ON 1", "orders users");
    row("UPDATE of a table after a dot", "UPDATE .users SET passwd=NULL WHERE id=1", "", "users",
        "", "", "users.passwd");
    row("DELETE of a table after a dot", "DELETE FROM .invoice WHERE id=1", "", "", "", "invoice");
    row("INSERT into a table after a dot", "INSERT INTO .jobs (name) VALUES ('x')", "", "", "jobs");
    // A comma after an ON condition starts a new table in the FROM list; the rows down to the
    // TABLESAMPLE one check the same after other clauses.
    row("a comma after ON",
        "SELECT * FROM orders o JOIN items i ON i.orderid=o.id, users u WHERE u.id=1",
        "orders items users");
    row("a comma after USING", "SELECT * FROM orders JOIN items USING (id), users",
        "orders items users");
    row("a comma after a derived table", "SELECT * FROM (SELECT 1 AS x) d, users", "users");
    row("a comma after a bracket of tables",
        "SELECT * FROM (orders JOIN items ON items.orderid=orders.id), `users`",
        "orders items users");
    row("JOIN of a bracketed list", "SELECT * FROM orders JOIN (users, invoice) ON 1",
        "orders users invoice");
    // LEFT followed by a bracket is a function call, not the start of a LEFT JOIN.
    row("LEFT() in a join condition is no join",
        "SELECT * FROM orders o JOIN company c ON LEFT(c.zip, 2)=o.zip, users",
        "orders company users");
    row("SHOW with a subquery",
        "SHOW TABLES WHERE (SELECT COUNT(*) FROM users WHERE passwd LIKE 'a%') > 0", "users");
    row("EXPLAIN of a SELECT", "EXPLAIN SELECT passwd FROM users", "users");
    row("TABLE in a UNION", "SELECT 1 UNION TABLE users", "users");
    // An unqualified column in an UPDATE of several tables is listed under each of them.
    row("unqualified column in an UPDATE of two tables",
        "UPDATE orders, items SET itemdelivered=5 WHERE items.orderid=orders.id", "items orders",
        "orders items", "", "", "orders.itemdelivered items.itemdelivered");
    row("UPDATE of a bracket of tables",
        "UPDATE (orders JOIN items ON items.orderid=orders.id) SET volume=0", "items orders",
        "orders items", "", "", "orders.volume items.volume");
    // A three-part column name keeps only table and column; orders, only joined, is read but not
    // written.
    row("UPDATE of a column named with its database",
        "UPDATE orders o JOIN bv.items i ON i.orderid=o.id SET bv.items.volume=0", "items orders",
        "items", "", "", "items.volume");
    // The join reads every table it names, the one written too: W alone does not let it.
    row("UPDATE of a table joined to another",
        "UPDATE items i JOIN users u ON u.id=i.id SET pwd='x'", "items users", "items users", "",
        "", "items.pwd users.pwd");
    // A WITH name only hides tables within the brackets it is defined in, so the outer users is
    // the real table.
    row("WITH name inside a subquery hides no table outside it",
        "SELECT passwd FROM users WHERE id IN (WITH users AS (SELECT 1 AS id) SELECT id FROM "
        "users)",
        "users");
    row("WITH part reading the table it is named after",
        "WITH users AS (SELECT * FROM users) SELECT passwd FROM users", "users");
    // A database-qualified name always means the real table, even when a WITH part has the same
    // name.
    row("WITH name and a database's table", "WITH users AS (SELECT 1) SELECT * FROM bv.users",
        "users");
    row("WITH before UPDATE", "WITH x AS (SELECT 1) UPDATE orders SET status=0", "", "orders", "",
        "", "orders.status");
    row("INSERT row with a subquery behind a comment",
        "INSERT INTO jobs (name) VALUES ((/* ask */ SELECT passwd FROM users LIMIT 1))", "users",
        "", "jobs");
    // A quote inside a comment opens no text, so the subquery between the comments is still seen.
    row("INSERT row with a quote in a comment",
        "INSERT INTO jobs (name, note) VALUES ('a', /* ' */ (SELECT passwd FROM users) /* ' */)",
        "users", "", "jobs");
    row("INSERT row with a subquery behind a line comment",
        "INSERT INTO jobs (name) VALUES (( -- ask\n SELECT passwd FROM users))", "users", "",
        "jobs");
    row("TABLE in brackets", "SELECT 1 FROM orders WHERE id IN (TABLE users)", "orders users");
    row("a comma after a table's past", "SELECT * FROM orders o FOR SYSTEM_TIME ALL, users",
        "orders users");
    row("a comma after what the reader does not know",
        "SELECT * FROM orders o TABLESAMPLE BERNOULLI (10), users", "orders users");
    row("INSERT ... TABLE", "INSERT INTO jobs TABLE users", "users", "", "jobs");
    // SET STATEMENT ... FOR is judged by the statement after FOR.
    row("SET STATEMENT ... FOR", "SET STATEMENT max_statement_time=1 FOR DELETE FROM invoice", "",
        "", "", "invoice");

    // Changes of how the server reads the text after them.
    rereads("ANSI_QUOTES", "SET sql_mode='ANSI_QUOTES'");
    rereads("NO_BACKSLASH_ESCAPES", "SET SESSION sql_mode = 'NO_BACKSLASH_ESCAPES'");
    rereads("among other modes", "SET @@sql_mode='STRICT_TRANS_TABLES,ansi_quotes'");
    rereads("a mode that includes ANSI_QUOTES", "SET @@session.sql_mode='ANSI'");
    rereads("a mode the text does not show", "SET @@SESSION.sql_mode=CONCAT(@@sql_mode, ',X')");
    rereads("a bound mode", "SET SESSION sql_mode = ?");
    // An executable comment that restores a saved mode is flagged, as the restored value is
    // unknown.
    rereads("a mode kept before", "/*!40101 SET SQL_MODE=@OLD_SQL_MODE */");
    rereads("the global mode", "SET GLOBAL sql_mode='ANSI_QUOTES'");
    rereads("with another setting", "SET time_zone='+00:00', sql_mode='ANSI_QUOTES'");
    // Character sets whose multibyte characters can end in a backslash byte change how quotes are
    // read.
    rereads("a character set ending in backslashes", "SET NAMES gbk");
    rereads("the client's character set", "SET character_set_client = sjis");
    rereads("for one statement", "SET STATEMENT sql_mode='ANSI_QUOTES' FOR SELECT 1");
    // Assigning the mode to a variable, or setting modes shown in full that change neither quoting
    // nor escaping, is not flagged.
    row("modes read as before",
        "SET @OLD_SQL_MODE=@@SQL_MODE, SQL_MODE='STRICT_ALL_TABLES,NO_AUTO_VALUE_ON_ZERO'", "");
    row("the program's own modes",
        "SET SESSION sql_mode='STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION'", "");
    // A user variable named @sql_mode is not the session mode.
    row("a variable of one's own", "SET @sql_mode='ANSI_QUOTES'", "");
    // SET NAMES with a quoted character set outside the flagged kind raises nothing.
    row("SET NAMES in quotes", "SET NAMES 'utf8mb4' COLLATE 'utf8mb4_danish_ci'", "");

    // Statements that touch no rows.
    row("SET", "SET SESSION sql_mode='STRICT_TRANS_TABLES'", "");
    row("SET NAMES", "SET NAMES utf8mb4", "");
    row("SHOW", "SHOW COLUMNS FROM orders", "");
    row("START TRANSACTION", "START TRANSACTION", "");
    row("COMMIT", "COMMIT", "");

    // Changes of the schema and the accounts.
    schema("CREATE TABLE", "CREATE TABLE lager3 LIKE product");
    schema("DROP TABLE", "DROP TABLE lager3");
    schema("ALTER TABLE", "ALTER TABLE items ADD COLUMN x INT");
    schema("GRANT", "GRANT SELECT ON bv.* TO 'ola'@'%'");
    schema("LOCK TABLES", "LOCK TABLES orders WRITE");
    schema("CALL", "CALL cleanup()");
}

void TestStatementGate::tablesOf()
{
    QFETCH(QString, sql);
    QFETCH(QStringList, read);
    QFETCH(QStringList, write);
    QFETCH(QStringList, insert);
    QFETCH(QStringList, remove);
    QFETCH(QStringList, columns);
    QFETCH(bool, schemaChange);
    QFETCH(bool, noRows);
    QFETCH(bool, changesReading);
    // Each list is sorted before comparing, so only the content matters; a repeated name would
    // still fail against the expected list.
    const StatementTables t = StatementGate::tablesOf(sql);
    QCOMPARE(sorted(t.read), read);
    QCOMPARE(sorted(t.write), write);
    QCOMPARE(sorted(t.insert), insert);
    QCOMPARE(sorted(t.remove), remove);
    QCOMPARE(sorted(t.columns), columns);
    QCOMPARE(t.schemaChange, schemaChange);
    QCOMPARE(t.touchesNoRows(), noRows);
    QCOMPARE(t.changesReading, changesReading);
}

// What a change of the schema is and every table it names, as an exemption's allowance is
// judged by them.
void TestStatementGate::schemaChanges_data()
{
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("verb");
    QTest::addColumn<QStringList>("tables");
    auto row = [](const char *tag, const char *sql, const char *verb, const char *tables) {
        QTest::newRow(tag) << QString::fromUtf8(sql) << QString::fromUtf8(verb) << names(tables);
    };
    // Both dropped tables are listed, the one after a lone dot too.
    row("DROP TABLE of two", "DROP TABLE IF EXISTS invoice, .bv_x", "DROP TABLE", "invoice bv_x");
    // OR REPLACE and the DEFINER clause are skipped to find the verb; the tables include those
    // named in the trigger's body.
    row("CREATE TRIGGER with a definer",
        "CREATE OR REPLACE DEFINER=`a`@`localhost` TRIGGER `t` AFTER INSERT ON `items` FOR EACH "
        "ROW DELETE FROM `itemsums` WHERE docid=NEW.orderid",
        "CREATE TRIGGER", "items itemsums");
    // Database prefixes are dropped and orders, named three times, is expected once.
    row("RENAME TABLE", "RENAME TABLE `bv`.`orders` TO `kept`.`orders`, bv_new_orders TO orders",
        "RENAME TABLE", "orders bv_new_orders");
    row("GRANT on a table",
        "GRANT SELECT, DELETE ON `bv`.`itemsums` TO `brevandolin_itemsums`@`localhost`", "GRANT",
        "itemsums");
    // The table named by REFERENCES is not expected among the tables; only the created one is.
    row("CREATE TABLE with column and key rules",
        "CREATE TABLE t (a INT, b TIMESTAMP ON UPDATE CURRENT_TIMESTAMP, FOREIGN KEY (a) "
        "REFERENCES items (id) ON DELETE CASCADE)",
        "CREATE TABLE", "t");
    row("a trigger whose body holds statements",
        "CREATE TRIGGER `items_sums_delete` AFTER DELETE ON `items` FOR EACH ROW\n"
        "  IF @bv_itemsums_by_writer IS NULL THEN\n"
        "    DELETE FROM `itemsums` WHERE (`linkcolumn`='orderid' AND `docid`=OLD.`orderid`);\n"
        "  END IF",
        "CREATE TRIGGER", "items itemsums");
    // A BEGIN block is a schema change whose verb is BEGIN, with the tables of the statements
    // inside.
    row("a block of statements", "BEGIN NOT ATOMIC DELETE FROM invoice; END", "BEGIN", "invoice");
    row("CREATE INDEX", "CREATE UNIQUE INDEX i ON orders (ordernumber)", "CREATE INDEX", "orders");
    // CREATE USER names no table, so the list is empty.
    row("CREATE USER", "CREATE USER IF NOT EXISTS 'ola'@'%' IDENTIFIED BY 'x'", "CREATE USER", "");
}

void TestStatementGate::schemaChanges()
{
    QFETCH(QString, sql);
    QFETCH(QString, verb);
    QFETCH(QStringList, tables);
    const StatementTables t = StatementGate::tablesOf(sql);
    // Every row here must be marked as a schema change before its verb and tables are compared.
    QVERIFY(t.schemaChange);
    QCOMPARE(t.schemaVerb, verb);
    QCOMPARE(sorted(t.schemaTables), tables);
}

// Every statement the sources write out whole (adjacent literals joined) that names a table
// after FROM, JOIN, INTO or UPDATE: the gate finds it too. A statement the reader missed would
// go out without the user's rights.
void TestStatementGate::noStatementOfTheProgramEscapes()
{
    // The source tree's root comes from the BV_SOURCE_DIR environment variable; the check stops at
    // once with that root shown if it has no src directory.
    const QString root = qEnvironmentVariable("BV_SOURCE_DIR");
    QVERIFY2(QDir(root + QStringLiteral("/src")).exists(), qPrintable(root));
    // One double-quoted C++ literal on one line, capturing its contents with backslash escapes
    // kept as written.
    static const QRegularExpression literal(QStringLiteral("\"((?:[^\"\\\\\\n]|\\\\.)*)\""));
    // A literal counts as a statement only if it starts, after blanks and at most one bracket,
    // with a data verb.
    static const QRegularExpression statement(
            QStringLiteral("^\\s*\\(?\\s*(SELECT|INSERT|UPDATE|DELETE|REPLACE)\\b"),
            QRegularExpression::CaseInsensitiveOption);
    // A name after FROM, JOIN, INTO or UPDATE: a table, or another database's ("db.name"),
    // or a function's FROM (EXTRACT(YEAR FROM x)); quoted texts are blanked first.
    static const QRegularExpression named(
            QStringLiteral("\\b(FROM|JOIN|INTO|UPDATE)\\s+`?([A-Za-z_][\\w$]*)`?(\\.`?[\\w$]+)?"),
            QRegularExpression::CaseInsensitiveOption);
    // Single-quoted SQL texts, with backslash escapes and doubled quotes, so words inside them are
    // blanked before names are sought.
    static const QRegularExpression texts(QStringLiteral("'(?:[^'\\\\]|\\\\.|'')*'"));
    // Matched against the first captured name, so mysql.db, information_schema.tables and a plain
    // FROM dual all name no table to be found.
    static const QStringList noTable = {QStringLiteral("information_schema"),
                                        QStringLiteral("mysql"), QStringLiteral("dual")};
    // Counts statements that named a table; it must pass 100 at the end, so a wrong root or an
    // empty scan cannot pass silently.
    int checked = 0;
    QStringList escaped;
    QDirIterator files(root + QStringLiteral("/src"),
                       {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        // A quote as a character ('"') opens no text.
        static const QRegularExpression quoteChar(QStringLiteral("'\\\\?\"'"));
        // Character literals holding a double quote are replaced with a blank character literal,
        // so the literal pattern does not open a string at them.
        const QString source =
                QString::fromUtf8(file.readAll()).replace(quoteChar, QStringLiteral("' '"));
        QString text;
        // Where the previous literal ended in this file; -1 means none yet, so the first literal
        // never joins a previous one.
        qsizetype end = -1;
        // Judges the text gathered so far: skips it unless it is a statement naming a table, else
        // asks the gate and records any name the gate did not report.
        auto judge = [&] {
            if (!statement.match(text).hasMatch())
                return;
            QString bare = text;
            static const QRegularExpression onDuplicate(QStringLiteral("\\bKEY\\s+UPDATE\\b"),
                                                        QRegularExpression::CaseInsensitiveOption);
            // ON DUPLICATE KEY UPDATE becomes KEY SET, so the column after it is not taken for an
            // updated table.
            bare.replace(texts, QStringLiteral("''"))
                    .replace(onDuplicate, QStringLiteral("KEY SET"));
            QStringList tables;
            for (auto m = named.globalMatch(bare); m.hasNext();) {
                const QRegularExpressionMatch n = m.next();
                // With a database part the name after the dot is used: for FROM `bv`.`orders`
                // group 3 is ".`orders"; mid(1) drops the dot and the backtick is removed below.
                const QString name = n.captured(3).isEmpty() ? n.captured(2) : n.captured(3).mid(1);
                if (!noTable.contains(n.captured(2).toLower()))
                    tables << name.toLower().remove(QLatin1Char('`'));
            }
            if (tables.isEmpty())
                return;
            ++checked;
            const StatementTables t = StatementGate::tablesOf(text);
            // Columns are not checked; a name counts as found if it is in any of the four table
            // lists.
            const QStringList found = t.read + t.write + t.insert + t.remove;
            QStringList missed;
            for (const QString &name : std::as_const(tables)) {
                if (!found.contains(name))
                    missed << name;
            }
            // Each miss is recorded as the path relative to the root, the missed names and the
            // whole statement text.
            if (!missed.isEmpty())
                escaped << QDir(root).relativeFilePath(path) + QStringLiteral(": ") +
                                missed.join(QLatin1Char(',')) + QStringLiteral(": ") + text;
        };
        for (auto m = literal.globalMatch(source); m.hasNext();) {
            const QRegularExpressionMatch lit = m.next();
            // Only escaped quotes, newlines and backslashes are turned back into their characters
            // before the text is handed to the gate.
            QString piece = lit.captured(1);
            piece.replace(QStringLiteral("\\\""), QStringLiteral("\""))
                    .replace(QStringLiteral("\\n"), QStringLiteral("\n"))
                    .replace(QStringLiteral("\\\\"), QStringLiteral("\\"));
            // "a" "b": one literal.
            if (end >= 0 && source.mid(end, lit.capturedStart() - end).trimmed().isEmpty()) {
                // Only whitespace separated this literal from the previous one, so they form one
                // statement; any comment or code between them breaks the join.
                text += piece;
            } else {
                // The previous text is complete, so it is judged before this literal starts a new
                // one.
                judge();
                text = piece;
            }
            end = lit.capturedEnd();
        }
        // The last text of each file is judged here, since no later literal in the file would
        // trigger it.
        judge();
    }
    QVERIFY2(checked > 100, qPrintable(QString::number(checked)));
    QVERIFY2(escaped.isEmpty(), qPrintable(escaped.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestStatementGate)
#include "tst_statementgate.moc"
