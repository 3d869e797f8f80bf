/*
 * Checks the statement gate that stands between the data module's connection and the database
 * server. init builds a fresh DataModuleFixture for each test. Each test clears IsAdministrator
 * and sets UserRights as a text of "area=letters;" entries, usually through EveryRightBut and
 * rightsWithout. It then runs a statement through SqlQuery, Dataset, BlobStream, DeleteAllowed or
 * StatementGate::permits. The outcome is compared with what ServerLog recorded reaching the server
 * and with the message boxes the fixture's prompt collected. The kinds() table drives the
 * right-by-right test; the other tests name Exempt reasons or connection names.
 */
#include "DataModuleFixture.h"
#include "ServerLog.h"
#include "TestDatabase.h"

#include "core/CentralServer.h"
#include "core/DataUnit.h"
#include "core/DeleteRight.h"
#include "core/FirstUseSetup.h"
#include "core/LogonState.h"
#include "core/StatementExemptions.h"
#include "platform/BlobStream.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "projects/ProjectList.h"

#include <QBuffer>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>

// The statement gate under the data module, as the user logged on meets it: each kind of
// statement without each right is refused with one box and never reaches the server; with
// the right it goes out.
class TestStatementRights : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void cleanupTestCase();

    void eachRightMissing_data();
    void eachRightMissing();
    void exemptionPasses();
    void exemptionAllows_data();
    void exemptionAllows();
    void beyondAnExemptionNothingIsSent();
    void everyConnectionChecked_data();
    void everyConnectionChecked();
    void userAdministratorSql_data();
    void userAdministratorSql();
    void oneBoxPerRefusal();

private:
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

namespace {

// The order is relied on: isDataset takes the range DatasetOpen to DatasetDelete, and
// eachRightMissing treats every kind before DatasetOpen as a plain SqlQuery statement.
enum class Kind {
    Select,
    Update,
    Insert,
    Delete,
    InsertSelect,
    UpdateJoin,
    UpdateJoinRead,
    StockUpdate,
    DatasetOpen,
    DatasetPost,
    DatasetInsert,
    DatasetDelete,
    BlobRead,
};

struct KindCase
{
    Kind kind;
    // Used in the data row's title.
    const char *name;
    // The rights it needs, as "letter:area" ("S" is the stock right).
    QStringList needs;
    // The statement it sends, as the server's log shows it.
    const char *sent;
};

// Built once on first call and shared by every row of eachRightMissing_data.
const QList<KindCase> &kinds()
{
    static const QList<KindCase> list = {
            {Kind::Select, "SELECT", {"R:jobs"}, "^SELECT id FROM jobs"},
            {Kind::Update, "UPDATE", {"W:jobs"}, "^UPDATE jobs"},
            {Kind::Insert, "INSERT", {"I:jobs"}, "^INSERT INTO jobs"},
            {Kind::Delete, "DELETE", {"D:jobs"}, "^DELETE FROM jobs"},
            {Kind::InsertSelect, "INSERT SELECT", {"I:jobs", "R:company"}, "^INSERT INTO jobs"},
            {Kind::UpdateJoin,
             "UPDATE joining a second table",
             {"W:items", "R:product"},
             "^UPDATE items"},
            // The join reads the table it writes: W without R does not let it.
            {Kind::UpdateJoinRead,
             "UPDATE of a table joined to itself",
             {"W:items", "R:items"},
             "^UPDATE items i JOIN"},
            {Kind::StockUpdate,
             "UPDATE of the delivered count",
             {"W:items", "S:product"},
             "^UPDATE items"},
            {Kind::DatasetOpen, "dataset open", {"R:jobs"}, "^SELECT .*`jobs`"},
            {Kind::DatasetPost, "dataset post", {"W:jobs"}, "^UPDATE `jobs`"},
            {Kind::DatasetInsert, "dataset insert", {"I:jobs"}, "^INSERT INTO `jobs`"},
            {Kind::DatasetDelete, "dataset delete", {"D:jobs"}, "^DELETE FROM `jobs`"},
            {Kind::BlobRead, "streamed read", {"R:document"}, "\\bdocument_data\\b"},
    };
    return list;
}

// Every table area with every letter but administration, less `letter` on `area`.
QString rightsWithout(const QString &area, const QString &letter)
{
    QString letters = QStringLiteral("RWDIF");
    letters.remove(letter);
    return EveryRightBut({area}) + area + QLatin1Char('=') + letters + QLatin1Char(';');
}

bool isDataset(Kind k)
{
    return k >= Kind::DatasetOpen && k <= Kind::DatasetDelete;
}

} // namespace

void TestStatementRights::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
}

void TestStatementRights::cleanup()
{
    m = nullptr;
    f.reset();
}

void TestStatementRights::cleanupTestCase()
{
    ServerLog::switchOff();
}

void TestStatementRights::eachRightMissing_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("rights");
    QTest::addColumn<QString>("refusedArea"); // empty: the statement goes out
    QTest::addColumn<QString>("sent");
    for (const KindCase &k : kinds()) {
        // Each kind is paired with each letter; a letter the kind does not need yields a row that
        // must go out.
        for (const QString &letter : {"R", "W", "I", "D", "S"}) {
            // A dataset holds rows only for a user who may read them.
            if (isDataset(k.kind) && k.kind != Kind::DatasetOpen && letter == u"R")
                continue;
            // The area defaults to the first need's area, or to product for the stock right. A
            // need that starts with the letter moves it to that need's area and marks it refused.
            QString area = letter == u"S" ? QStringLiteral("product")
                                          : k.needs.first().section(QLatin1Char(':'), 1);
            QString refused;
            for (const QString &need : k.needs) {
                if (need.startsWith(letter + QLatin1Char(':'))) {
                    area = need.section(QLatin1Char(':'), 1);
                    refused = area;
                }
            }
            const QString rights =
                    rightsWithout(area, letter == u"S" ? QStringLiteral("W") : letter);
            QTest::addRow("%s without %s on %s", k.name, qPrintable(letter), qPrintable(area))
                    << int(k.kind) << rights << refused << QString::fromLatin1(k.sent);
        }
    }
}

void TestStatementRights::eachRightMissing()
{
    QFETCH(int, kind);
    QFETCH(QString, rights);
    QFETCH(QString, refusedArea);
    QFETCH(QString, sent);
    const bool refused = !refusedArea.isEmpty();
    IsAdministrator = false;
    // Every right at first, so a dataset can be opened before the rights are narrowed.
    UserRights = EveryRightBut({});
    Dataset jobs(Dataset::Kind::Table);
    jobs.setDatabase(m->MyConnection);
    jobs.setTableName(QStringLiteral("jobs"));
    jobs.setOrderFields(QStringLiteral("id"));
    // Opened under full rights for post, insert and delete, so only the writing statement meets
    // the narrowed rights.
    if (isDataset(Kind(kind)) && Kind(kind) != Kind::DatasetOpen)
        QVERIFY(jobs.open());
    UserRights = rights;
    const ServerLog server(f->db().databaseName());
    // The test stops if the server log cannot be read.
    QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));

    bool done = false;
    SqlQuery q(m->MyConnection);
    switch (Kind(kind)) {
    case Kind::Select:
        done = q.exec(QStringLiteral("SELECT id FROM jobs WHERE id=1"));
        break;
    case Kind::Update:
        done = q.exec(QStringLiteral("UPDATE jobs SET subject='Nødlys' WHERE id=1"));
        break;
    case Kind::Insert:
        done = q.exec(QStringLiteral("INSERT INTO jobs (subject) VALUES ('Ny jobb')"));
        break;
    case Kind::Delete:
        done = q.exec(QStringLiteral("DELETE FROM jobs WHERE id=2"));
        break;
    case Kind::InsertSelect:
        done = q.exec(QStringLiteral("INSERT INTO jobs (subject, location) SELECT companyname, "
                                     "city FROM company WHERE id=5"));
        break;
    case Kind::UpdateJoin:
        // The item menu's "Oppdater varelinje fra vareregisteret".
        done = q.exec(QStringLiteral("UPDATE items INNER JOIN (SELECT real_cost, price FROM "
                                     "product WHERE productcode='1001') t SET "
                                     "items.cost=t.real_cost, items.price=t.price WHERE "
                                     "items.id=8"));
        break;
    case Kind::UpdateJoinRead:
        done = q.exec(QStringLiteral("UPDATE items i JOIN items j ON j.id=i.id SET "
                                     "i.user_favorite=1 WHERE j.id=8"));
        break;
    case Kind::StockUpdate:
        done = q.exec(QStringLiteral("UPDATE items SET itemdelivered=volume WHERE id=24"));
        break;
    case Kind::DatasetOpen:
        done = jobs.open().ok();
        break;
    case Kind::DatasetPost:
        QVERIFY(jobs.edit());
        jobs.fieldByName(QStringLiteral("subject")).setAsString(QStringLiteral("Nødlys"));
        done = jobs.post().ok();
        // Cancelled on refusal so the dataset leaves its edit state before it is destroyed.
        if (!done)
            jobs.cancel();
        break;
    case Kind::DatasetInsert:
        QVERIFY(jobs.append());
        jobs.fieldByName(QStringLiteral("subject")).setAsString(QStringLiteral("Ny jobb"));
        done = jobs.post().ok();
        if (!done)
            jobs.cancel();
        break;
    case Kind::DatasetDelete:
        done = jobs.deleteRecord().ok();
        break;
    case Kind::BlobRead: {
        QBuffer sink;
        sink.open(QIODevice::WriteOnly);
        bool found = false;
        qint64 written = 0;
        // Streams the document_data of document 3 into the buffer; success must find the row and
        // write bytes.
        done = BlobStream::read(m->MyConnection, QStringLiteral("document"),
                                QStringLiteral("document_data"), 3, sink, &found, &written)
                       .ok();
        if (done)
            QVERIFY(found && written > 0);
        break;
    }
    }
    // Only the plain statements run through q; the dataset and streamed kinds leave it unused.
    if (Kind(kind) < Kind::DatasetOpen)
        QCOMPARE(q.wasRefused(), refused);
    QCOMPARE(done, !refused);

    const QRegularExpression statement(sent, QRegularExpression::CaseInsensitiveOption);
    const QStringList log = server.statements();
    // Counts the statements the server received that match this kind's pattern: none if refused,
    // at least one if allowed.
    const qsizetype sends = std::count_if(log.cbegin(), log.cend(), [&](const QString &s) {
        return statement.match(s).hasMatch();
    });
    QVERIFY2(refused ? sends == 0 : sends > 0, qPrintable(log.join(QLatin1Char('\n'))));

    const QStringList &boxes = f->prompt().messages;
    if (!refused) {
        QVERIFY2(boxes.isEmpty(), qPrintable(boxes.join(QLatin1Char('\n'))));
        return;
    }
    // A refusal gives exactly one box: the stock right's own message for a refused stock update,
    // otherwise one naming the refused table's caption.
    QCOMPARE(boxes.size(), 1);
    if (refusedArea == u"product" && Kind(kind) == Kind::StockUpdate)
        QCOMPARE(boxes.first(), TDatabaseModule::StockChangeRight().message());
    else
        QVERIFY2(boxes.first().contains(TableCaption(refusedArea)), qPrintable(boxes.first()));
}

// The program's own work passes by its named reason, whatever the user's rights.
void TestStatementRights::exemptionPasses()
{
    IsAdministrator = false;
    // No R on orders; only the Numbering reason lets the select through.
    UserRights = rightsWithout(QStringLiteral("orders"), QStringLiteral("R"));
    const ServerLog server(f->db().databaseName());
    SqlQuery q(m->MyConnection, &Exempt::Numbering);
    QVERIFY(q.exec(QStringLiteral("SELECT MAX(ordernumber) FROM orders")));
    QVERIFY(q.next());
    QCOMPARE(q.value(0).toInt(), 5129); // the sample's highest order number
    QVERIFY(f->prompt().messages.isEmpty());
    // The exempted select reached the server once; the refused one below leaves the count at 1.
    QCOMPARE(server.reading(QStringLiteral("orders")).size(), 1);
    // The same statement without the reason is the user's, and refused.
    SqlQuery mine(m->MyConnection);
    QVERIFY(!mine.exec(QStringLiteral("SELECT MAX(ordernumber) FROM orders")));
    QCOMPARE(f->prompt().messages.size(), 1);
    QCOMPARE(server.reading(QStringLiteral("orders")).size(), 1);
}

// Each exemption lets pass what it names, and nothing more: beyond that a statement is the
// user's own. The user holds no table right at all, and "A" on users for the exemptions of the
// user administrator (which alone would grant every table the rights text does not name).
void TestStatementRights::exemptionAllows_data()
{
    QTest::addColumn<QString>("exemption");
    QTest::addColumn<QString>("sql");
    QTest::addColumn<bool>("passes");
    auto row = [](const char *exemption, const char *sql, bool passes) {
        QTest::addRow("%s: %s", exemption, sql)
                << QString::fromLatin1(exemption) << QString::fromUtf8(sql) << passes;
    };
    // LogOn passes reading the name columns of users and raising logoncount, but not writing the
    // parameter column, deleting, or reading another table.
    row("LogOn", "SELECT `id`, `realname`, `username` FROM `users` WHERE `username`='ola'", true);
    row("LogOn", "UPDATE `users` SET `logoncount`=COALESCE(`logoncount`,0)+1 WHERE `id`=?", true);
    row("LogOn", "UPDATE `users` SET `parameter`='invoice=RWDI;' WHERE `id`=1", false);
    row("LogOn", "DELETE FROM `users` WHERE `id`=1", false);
    row("LogOn", "SELECT * FROM invoice", false);
    row("Numbering", "SELECT MAX(`entryno`) FROM `entries`", true);
    row("Numbering", "SELECT `ordernumber` FROM `invoice` ORDER BY id DESC LIMIT 1", true);
    row("Numbering",
        "SELECT t.n, 0 FROM (SELECT GREATEST(IFNULL(MAX(`usertag`), 0) + 1, 1) AS n FROM "
        "`items`) t",
        true);
    row("Numbering", "DELETE FROM invoice", false);
    row("Numbering", "UPDATE orders SET ordernumber=1", false);
    row("Numbering", "SELECT passwd FROM users", false);
    row("UserAdministratorSql", "DELETE FROM invoice", true);
    row("UserAdministratorSql", "DROP TABLE invoice", true);
    row("UserAdministratorSql", "SET sql_mode='ANSI_QUOTES'", true);
    row("BackupAndRestore", "SELECT `id`,`payd` FROM `invoice` ORDER BY `id`", true);
    row("BackupAndRestore", "DROP TABLE IF EXISTS `bv_ny_12_invoice`", true);
    row("BackupAndRestore", "CREATE DATABASE `bv_test_gml`", true);
    row("BackupAndRestore", "SET SQL_MODE=@OLD_SQL_MODE", true);
    row("BackupAndRestore", "DROP TABLE invoice", false);
    row("BackupAndRestore", "DELETE FROM invoice", false);
    row("BackupAndRestore", "UPDATE users SET parameter='invoice=RWDI;'", false);
    row("ServerAccounts", "CREATE USER 'ola'@'%' IDENTIFIED BY 'hemmelig1'", true);
    row("ServerAccounts", "GRANT DELETE, INSERT, SELECT, UPDATE ON `bv`.* TO 'ola'@'%'", true);
    row("ServerAccounts", "DROP TABLE invoice", false);
    row("ServerAccounts", "SELECT passwd FROM users", false);
    row("Setup", "CREATE TABLE `lager3` LIKE `product`", true);
    row("Setup", "SET SESSION sql_mode = ?", true);
    row("Setup", "DROP TABLE invoice", false);
    row("Setup", "DROP DATABASE bv", false);
    row("ItemSums",
        "CREATE TRIGGER `items_sums_delete` AFTER DELETE ON `items` FOR EACH ROW\n"
        "  IF @bv_itemsums_by_writer IS NULL THEN\n"
        "    DELETE FROM `itemsums` WHERE (`linkcolumn`='orderid' AND `docid`=OLD.`orderid`);\n"
        "  END IF",
        true);
    row("ItemSums", "DROP TRIGGER IF EXISTS `items_sums_insert`", true);
    row("ItemSums", "GRANT SELECT, TRIGGER ON `bv`.`items` TO `brevandolin_itemsums`@`localhost`",
        true);
    row("ItemSums", "GRANT ALL ON *.* TO 'ola'@'%'", false);
    row("ItemSums", "CREATE TRIGGER t BEFORE INSERT ON invoice FOR EACH ROW SET NEW.payd=0", false);
    row("ItemSums", "DROP TABLE invoice", false);
    // Without an exemption a change of how text is read is refused; the program's own modes
    // pass.
    row("", "SET sql_mode='ANSI_QUOTES'", false);
    row("", "SET SESSION sql_mode='STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION'", true);
}

void TestStatementRights::exemptionAllows()
{
    QFETCH(QString, exemption);
    QFETCH(QString, sql);
    QFETCH(bool, passes);
    // Maps each row's name to its Exempt object; built once.
    static const QHash<QString, const StatementGate::Exemption *> byName = {
            {QStringLiteral("LogOn"), &Exempt::LogOn},
            {QStringLiteral("Numbering"), &Exempt::Numbering},
            {QStringLiteral("UserAdministratorSql"), &Exempt::UserAdministratorSql},
            {QStringLiteral("BackupAndRestore"), &Exempt::BackupAndRestore},
            {QStringLiteral("ServerAccounts"), &Exempt::ServerAccounts},
            {QStringLiteral("Setup"), &Exempt::Setup},
            {QStringLiteral("ItemSums"), &Exempt::ItemSums},
    };
    const StatementGate::Exemption *e = byName.value(exemption);
    // A non-empty name must be known.
    QVERIFY(exemption.isEmpty() || e);
    IsAdministrator = false;
    UserRights.clear();
    // Every table area gets only F, none of R, W, D or I, so nothing passes on the user's own
    // rights.
    for (const QString &area : TableNames)
        UserRights += area + QStringLiteral("=F;");
    // Exemptions with an area get A on users as well, as the user administrator would hold.
    if (e && e->area)
        UserRights.replace(QStringLiteral("users=F;"), QStringLiteral("users=AF;"));
    // permits only judges the statement; nothing is executed.
    QCOMPARE(StatementGate::permits(m->MyConnection, sql, e), passes);
    // Judging by permits raises no box, even for a statement it refuses.
    QVERIFY(f->prompt().messages.isEmpty());
}

// A statement beyond its exemption is refused before the server sees it, told once.
void TestStatementRights::beyondAnExemptionNothingIsSent()
{
    IsAdministrator = false;
    // No D on invoice, so neither statement can pass on the user's rights.
    UserRights = rightsWithout(QStringLiteral("invoice"), QStringLiteral("D"));
    const int invoices = f->scalar(QStringLiteral("SELECT COUNT(*) FROM invoice")).toInt();
    QVERIFY(invoices > 0);
    const ServerLog server(f->db().databaseName());
    SqlQuery numbering(m->MyConnection, &Exempt::Numbering);
    QVERIFY(!numbering.exec(QStringLiteral("DELETE FROM invoice")));
    // Lets the event loop run so the second refusal is told too, rather than merged into the
    // first.
    QCoreApplication::processEvents();
    SqlQuery setup(m->MyConnection, &Exempt::Setup);
    QVERIFY(!setup.exec(QStringLiteral("DROP TABLE invoice")));
    QCOMPARE(f->prompt().messages.size(), 2);
    // Nothing was written and the invoice count is unchanged: both statements stopped before the
    // server.
    QVERIFY2(server.writing().isEmpty(), qPrintable(server.writing().join(QLatin1Char('\n'))));
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM invoice")).toInt(), invoices);
}

// Every connection is the user's but the two the program opens to another's database, known by
// their names (the central server's, whose own accounts guard it; the set-up's, as the
// database server's administrator): a copy of the program's own connection with one more
// option, or an administrator's connection to no database that names the business's table
// with its database in front, is checked as the program's own.
void TestStatementRights::everyConnectionChecked_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("cloned"); // else the server's administrator, to no database
    QTest::addColumn<bool>("passes");
    // A clone with an extra option and an administrator's connection under another name are both
    // checked as the program's own and refused; only the two named connections pass.
    QTest::newRow("the program's own, copied with compression")
            << QStringLiteral("statementrights_copy") << true << false;
    QTest::newRow("an administrator's")
            << QStringLiteral("statementrights_admin") << false << false;
    QTest::newRow("the central server's") << CentralServer::ConnectionName << false << true;
    QTest::newRow("the set-up's") << FirstUseSetup::SetupConnection << false << true;
}

void TestStatementRights::everyConnectionChecked()
{
    QFETCH(QString, name);
    QFETCH(bool, cloned);
    QFETCH(bool, passes);
    IsAdministrator = false;
    UserRights = EveryRightBut({QStringLiteral("orders")}) + QStringLiteral("orders=WIF;");
    const ServerLog server(f->db().databaseName());
    {
        QSqlDatabase other;
        if (cloned) {
            other = QSqlDatabase::cloneDatabase(m->MyConnection, name);
            // Compression is appended to the copied options; the gate must still treat the clone
            // as the program's own connection.
            other.setConnectOptions(other.connectOptions() + QStringLiteral(";CLIENT_COMPRESS"));
            QVERIFY(other.open());
        } else {
            other = TestDatabase::openAdminConnection(name);
        }
        QVERIFY(other.isOpen());
        SqlQuery q(other);
        // The table is named with its database in front, which a connection to no database
        // requires.
        const bool sent = q.exec(QStringLiteral("SELECT ordernumber FROM `%1`.orders WHERE id=1")
                                         .arg(f->db().databaseName()));
        QCOMPARE(sent, passes);
        QCOMPARE(q.wasRefused(), !passes);
        if (passes) {
            QVERIFY(q.next());
            // Order 1's number in the sample database.
            QCOMPARE(q.value(0).toInt(), 5127);
        }
        q.finish();
        QCOMPARE(f->prompt().messages,
                 passes ? QStringList()
                        : QStringList {QStringLiteral("Ingen tilgang til tabellen ") +
                                       TableCaption(QStringLiteral("orders"))});

        // A dataset's own question before a delete goes by the same rule.
        f->prompt().messages.clear();
        // Messages cleared and the told refusal forgotten, so the dataset's refusal gives a box of
        // its own without the event loop running.
        StatementGate::forgetRefusalTold();
        Dataset orders(Dataset::Kind::Table);
        orders.setDatabase(other);
        orders.setTableName(QStringLiteral("orders"));
        QCOMPARE(DeleteAllowed(orders), passes);
        QCOMPARE(f->prompt().messages.size(), passes ? 0 : 1);
        other.close();
    }
    QSqlDatabase::removeDatabase(name);
    // Checked only for the clone: no read of orders reaches the server log when refused.
    if (cloned)
        QCOMPARE(server.reading(QStringLiteral("orders")).size(), passes ? 1 : 0);
}

// "Kjør SQL" passes the user's table rights by its reason, for the user administrator alone.
void TestStatementRights::userAdministratorSql_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("passes");
    // With F alone on orders the update passes only through the user administrator's A on users.
    // Every table right without that A is refused with the administrator message.
    QTest::newRow("user administrator")
            << EveryRightBut({QStringLiteral("users"), QStringLiteral("orders")}) +
                    QStringLiteral("users=RWDIAF;orders=F;")
            << true;
    QTest::newRow("every table right but no A on users") << EveryRightBut({}) << false;
}

void TestStatementRights::userAdministratorSql()
{
    QFETCH(QString, rights);
    QFETCH(bool, passes);
    IsAdministrator = false;
    UserRights = rights;
    const ServerLog server(f->db().databaseName());
    SqlQuery q(m->MyConnection, &Exempt::UserAdministratorSql);
    QCOMPARE(q.exec(QStringLiteral("UPDATE orders SET subject='Kjørt' WHERE id=1")), passes);
    // Exactly one write to orders when it passes, none when refused.
    QCOMPARE(server.writing(QStringLiteral("orders")).size(), passes ? 1 : 0);
    QCOMPARE(f->prompt().messages,
             passes ? QStringList()
                    : QStringList {
                              QStringLiteral("Bare brukeradministratoren har tilgang til dette.")});
}

// A routine whose statement was refused says nothing more of it (the refusal is its one box),
// and the next action, once the event loop has run, is told and sent as before.
void TestStatementRights::oneBoxPerRefusal()
{
    // A snapshot of every part's dates, compared afterwards to show that the refused routine
    // changed nothing.
    const QString parts = QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS(',', startdate, enddate) "
                                         "ORDER BY id) FROM subproject");
    const QString before = f->scalar(parts).toString();
    IsAdministrator = false;
    // No R on calendar, which the routine needs first.
    UserRights = rightsWithout(QStringLiteral("calendar"), QStringLiteral("R"));
    {
        const ServerLog server(f->db().databaseName());
        // "Korriger dato" reads the part's registrations in the calendar.
        QVERIFY(!CorrectProjectDates(*m, 951, QDate(2026, 12, 14)));
        QCOMPARE(f->prompt().messages,
                 QStringList {QStringLiteral("Ingen tilgang til tabellen ") +
                              TableCaption(QStringLiteral("calendar"))});
        // The refusal came before any write to subproject reached the server.
        QVERIFY(server.writing(QStringLiteral("subproject")).isEmpty());
    }
    QCOMPARE(f->scalar(parts).toString(), before);

    // A statement the gate refuses is told once; in the same turn a second refusal adds no
    // box; once the event loop has run the next is told again.
    QCoreApplication::processEvents();
    SqlQuery q(m->MyConnection);
    QVERIFY(!q.exec(QStringLiteral("SELECT id FROM calendar")));
    QCOMPARE(f->prompt().messages.size(), 2);
    // A second refusal and an error box in the same turn add nothing to the two boxes.
    QVERIFY(!q.exec(QStringLiteral("SELECT id FROM calendar")));
    Prompt::error(QStringLiteral("Kunne ikke lese kalenderen."));
    QCOMPARE(f->prompt().messages.size(), 2);
    QCoreApplication::processEvents();
    QVERIFY(!q.exec(QStringLiteral("SELECT id FROM calendar")));
    // Once the event loop has run, the next refusal is told again: three boxes.
    QCOMPARE(f->prompt().messages.size(), 3);
    QCoreApplication::processEvents();
    UserRights = EveryRightBut({});
    // With every right the same routine succeeds and raises no box.
    QVERIFY(CorrectProjectDates(*m, 951, QDate(2026, 12, 14)));
    QCOMPARE(f->prompt().messages.size(), 3);
}

QTEST_MAIN(TestStatementRights)
#include "tst_statementrights.moc"
