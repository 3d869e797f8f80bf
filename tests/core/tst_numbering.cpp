/*
 * Checks that order and invoice numbers stay distinct and are stored as assigned: when
 * workstations save at once, after the connection is lost, and when many rows are confirmed as one
 * batch. main runs in one of two roles. With WorkerVariable set it runs runWorker; otherwise it
 * runs the tests. The first test starts Workers copies of this executable with the variable set;
 * each copy appends and posts RowsPerWorker orders and invoices on its own "worker" connection and
 * data module. The driver then counts the rows and any repeated numbers. The other tests work
 * in-process on a DataModuleFixture's database and module.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "platform/Dataset.h"
#include "platform/DbConnection.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSqlQuery>
#include <QtTest>

#include <cstdio>

// Several workstations save new orders and invoices into one database at the same time; no
// two rows may end up with the same number. Each workstation is a process of its own (this
// program started again as a worker), on its own connection with its own data module.

namespace {

// 4 workers × 12 rows make 48 new rows in each table.
const int Workers = 4;
const int RowsPerWorker = 12;
// Set only in the children's environment, so the parent keeps the test role.
const char *const WorkerVariable = "BV_NUMBERING_WORKER_DB";

int runWorker(const QString &database)
{
    // The worker uses the same server as the fixture, through its socket, with the database the
    // parent passed in.
    DbConnection::Settings settings;
    settings.server = TestDatabase::socketPath();
    settings.database = database;
    settings.user = QStringLiteral("root");
    const Result connected = DbConnection::open(QStringLiteral("worker"), settings);
    // Exit code 2 marks a failed connection, apart from code 1 for failed saves.
    if (!connected) {
        std::fprintf(stderr, "no connection: %s\n", qPrintable(connected.message()));
        return 2;
    }
    // Resets the data-unit state and sets the user globals the module reads before it opens any
    // table.
    ResetDataUnitState();
    IsAdministrator = true;
    CurrentUserId = 1;
    CurrentGroupId = 147;
    int failures = 0;
    {
        // The inner scope destroys the module before the connection is closed below.
        TDatabaseModule module(QSqlDatabase::database(QStringLiteral("worker")));
        module.TableOpen(module.OrderTable, false, false);
        module.TableOpen(module.InvoiceTable, false, false);
        for (int i = 0; i < RowsPerWorker; ++i) {
            // Orders and invoices are saved in turn within each round, so the two tables take
            // numbers interleaved across workers.
            for (Dataset *ds : {module.OrderTable, module.InvoiceTable}) {
                // A failed save is counted and cancelled, so the next append does not start from a
                // half-edited row.
                if (!ds->append() || !ds->post()) {
                    std::fprintf(stderr, "%s: save failed\n", qPrintable(ds->objectName()));
                    ++failures;
                    ds->cancel();
                }
            }
        }
    }
    QSqlDatabase::database(QStringLiteral("worker")).close();
    return failures == 0 ? 0 : 1;
}

} // namespace

class TestNumbering : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void workstationsSavingAtOnceGetDistinctNumbers();
    void newOrderSavedAfterLostConnection();
    void batchConfirmsNumbersAsEachSaveDoes();
};

void TestNumbering::workstationsSavingAtOnceGetDistinctNumbers()
{
    DataModuleFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    const int ordersBefore = f.scalar(QStringLiteral("SELECT COUNT(*) FROM orders")).toInt();
    const int invoicesBefore = f.scalar(QStringLiteral("SELECT COUNT(*) FROM invoice")).toInt();

    QList<QProcess *> processes;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The database name tells each worker where to connect.
    env.insert(QString::fromLatin1(WorkerVariable), f.database().name());
    for (int i = 0; i < Workers; ++i) {
        auto *p = new QProcess(this);
        p->setProcessEnvironment(env);
        // Merged channels let readAll return the worker's stderr as the failure message.
        p->setProcessChannelMode(QProcess::MergedChannels);
        p->start(QCoreApplication::applicationFilePath(), {});
        processes << p;
    }
    for (QProcess *p : std::as_const(processes)) {
        // Each worker gets up to 180 seconds to finish.
        QVERIFY(p->waitForFinished(180000));
        QVERIFY2(p->exitStatus() == QProcess::NormalExit && p->exitCode() == 0,
                 p->readAll().constData());
    }
    qDeleteAll(processes);

    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM orders")).toInt(),
             ordersBefore + Workers * RowsPerWorker);
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM invoice")).toInt(),
             invoicesBefore + Workers * RowsPerWorker);
    // COUNT(*) counts every row, but COUNT(DISTINCT) counts neither repeats nor NULLs: 48 rows
    // with 47 distinct numbers give 1.
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT ordernumber) FROM orders"))
                     .toInt(),
             0);
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT ordernumber) FROM invoice"))
                     .toInt(),
             0);
}

void TestNumbering::newOrderSavedAfterLostConnection()
{
    // A new order is typed, then the connection goes (the server restarted, the session
    // killed): the save connects again and stores it at the first try.
    DataModuleFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TDatabaseModule *m = f.module();
    m->TableOpen(m->OrderTable, false, false);
    QVERIFY(m->OrderTable->append());
    m->OrderTable->fieldByName(QStringLiteral("subject"))
            .setAsString(QStringLiteral("Etter brudd"));
    // The number is assigned at append, before the save.
    const QString number = m->OrderTable->fieldByName(QStringLiteral("ordernumber")).asString();

    // A second connection kills the fixture's own connection by its server id.
    QSqlDatabase admin = f.database().openExtraConnection(QStringLiteral("admin"));
    QSqlQuery id(f.db());
    QVERIFY(id.exec(QStringLiteral("SELECT CONNECTION_ID()")) && id.next());
    QVERIFY(QSqlQuery(admin).exec(QStringLiteral("KILL %1").arg(id.value(0).toLongLong())));

    // The post must reconnect and store the row at the first try.
    const Result saved = m->OrderTable->post();
    QVERIFY2(saved.ok(), qPrintable(saved.message()));
    // The reconnect must show no message.
    QVERIFY2(f.prompt().messages.isEmpty(), qPrintable(f.prompt().messages.join('\n')));
    // The row is stored with the number assigned before the connection was lost.
    QCOMPARE(f.scalar(QStringLiteral("SELECT ordernumber FROM orders WHERE subject='Etter brudd'"))
                     .toString(),
             number);
}

// A writer of many rows confirms the numbers without a statement per row: the same numbers
// as each save on its own, a number taken since the mark free again after a rewind.
void TestNumbering::batchConfirmsNumbersAsEachSaveDoes()
{
    DataModuleFixture f;
    QVERIFY2(f.isValid(), qPrintable(f.error()));
    TDatabaseModule *m = f.module();
    m->TableOpen(m->OrderTable, false, false);
    Dataset *ds = m->OrderTable;
    const bool wasNumbering = NoOrderNumbering;
    // Saved here and restored at the end of the test.
    NoOrderNumbering = true;
    // id and number as the rows come; 0: the server's id.
    const QList<std::pair<int, QString>> rows = {{10, "10"}, {11, "10"},   {12, "11"}, {0, ""},
                                                 {30, "12"}, {31, " 12 "}, {32, "A7"}};
    auto save = [&](bool batch) {
        QStringList numbers;
        // Emptying the table and restarting AUTO_INCREMENT give both runs the same server ids.
        if (!f.exec(QStringLiteral("DELETE FROM orders")) ||
            !f.exec(QStringLiteral("ALTER TABLE orders AUTO_INCREMENT=1")))
            return QStringList {QStringLiteral("DELETE")};
        if (batch && !m->beginNumberBatch(*ds))
            return QStringList {QStringLiteral("begin")};
        for (const auto &row : rows) {
            if (!ds->append())
                return QStringList {QStringLiteral("append")};
            if (row.first > 0)
                ds->fieldByName(QStringLiteral("id")).setAsInteger(row.first);
            ds->fieldByName(QStringLiteral("ordernumber")).setAsString(row.second);
            // The failing step and its value are returned instead of numbers, so the comparison
            // shows where the save stopped.
            if (const Result r = ds->post(); !r)
                return QStringList {QStringLiteral("post ") + row.second + r.message()};
        }
        // Called in both runs, including the one where no batch was begun.
        m->endNumberBatch(*ds);
        QSqlQuery q(f.db());
        q.exec(QStringLiteral("SELECT CONCAT(id, ':', IFNULL(ordernumber,'NULL')) FROM orders "
                              "ORDER BY id"));
        while (q.next())
            numbers << q.value(0).toString();
        return numbers;
    };
    const QStringList each = save(false);
    QVERIFY2(each.size() == rows.size(), qPrintable(each.join(QLatin1Char(','))));
    const QStringList batched = save(true);
    // The batch must store exactly what the one-by-one saves stored.
    QVERIFY2(batched == each, qPrintable(batched.join(',') + " / " + each.join(',')));

    QVERIFY(m->beginNumberBatch(*ds).ok());
    m->markNumberBatch(*ds);
    QVERIFY(ds->append());
    ds->fieldByName(QStringLiteral("ordernumber")).setAsString(QStringLiteral("20"));
    // The row goes to a writer that discards it, so only the number is taken after the mark.
    QVERIFY(ds->postInto([](const QStringList &, const QVariantList &) {}).ok());
    // The rewind frees the number taken since the mark, so the next post can use "20" again.
    m->rewindNumberBatch(*ds);
    QVERIFY(ds->append());
    ds->fieldByName(QStringLiteral("ordernumber")).setAsString(QStringLiteral("20"));
    QVERIFY(ds->post().ok());
    m->endNumberBatch(*ds);
    // Exactly one row keeps "20".
    QCOMPARE(f.scalar(QStringLiteral("SELECT COUNT(*) FROM orders WHERE ordernumber='20'")).toInt(),
             1);
    NoOrderNumbering = wasNumbering;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    // A non-empty variable makes this process a worker.
    const QString database = qEnvironmentVariable(WorkerVariable);
    if (!database.isEmpty())
        return runWorker(database);
    TestNumbering test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_numbering.moc"
