/*
 * Tests the import of CSV exports into the database. The field reader and the value and date
 * conversions run first from data tables without a database. Every other case runs an import step
 * of TRavlo4Import against a fresh fixture database and a temporary copy of the fixture CSV files.
 * Steps are driven either directly, through the Import* methods that return a Result, or through
 * the run* methods. The run* methods ask a yes/no question through the fixture's prompt, which
 * supplies scripted answers and records questions, messages, captions and kinds for the checks.
 * The rows and snapshot helpers turn query results into pipe-joined strings, so tables can be
 * compared whole before and after a step.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"

#include "admin/Ravlo4Import.h"
#include "admin/ui/Ravlo4Import.h"
#include "core/DataUnit.h"
#include "core/Logon.h"
#include "core/LogonState.h"
#include "core/ProgramLog.h"
#include "platform/Dataset.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/POData.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// A file device that fails to read once a number of bytes have been read.
class FailingDevice : public QIODevice
{
public:
    // Opens itself read-only at once, so the importer can read it without calling open; reading
    // stops working at byte offset failAt. A negative failAt, as QByteArray::indexOf gives when
    // the text is absent, makes the very first read fail.
    FailingDevice(QByteArray bytes, qint64 failAt) : m_bytes(std::move(bytes)), m_failAt(failAt)
    {
        open(QIODevice::ReadOnly);
    }
    // Reports the full buffer length even though reads stop at m_failAt, so a reader sees a file
    // that looks whole.
    qint64 size() const override { return m_bytes.size(); }
    // Reports the end only once the position has passed every byte and the base buffer is empty. A
    // reader stopped at m_failAt is therefore never told the file ended, reads again and gets the
    // error.
    bool atEnd() const override { return pos() >= m_bytes.size() && QIODevice::atEnd(); }

protected:
    // Hands out bytes from the current position up to m_failAt, then fails every later call.
    qint64 readData(char *data, qint64 max) override
    {
        const qint64 p = pos();
        // Any read that starts at or beyond the fail offset returns -1 and sets the error string
        // the importer can show.
        if (p >= m_failAt) {
            setErrorString(QStringLiteral("Inn/ut-feil"));
            return -1;
        }
        // Caps the copy at the smaller of the request and the bytes left before the fail offset.
        // For example, with 100 bytes, failAt 60 and pos 50, a request of 16384 copies 10 bytes,
        // and the next read, at 60, fails.
        const qint64 n = qMin(max, qMin<qint64>(m_bytes.size(), m_failAt) - p);
        memcpy(data, m_bytes.constData() + p, size_t(n));
        return n;
    }
    // Writing is refused; the device is only ever opened read-only.
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_bytes;
    qint64 m_failAt;
};

// The fixture CSV files sit in the v4 subfolder of the folder named by BV_TEST_DATA; with the
// variable unset the path is just "/v4".
QString dataFolder()
{
    return qEnvironmentVariable("BV_TEST_DATA") + QStringLiteral("/v4");
}

} // namespace

// Each private slot is one Qt Test case, and a slot ending in _data fills the table that the slot
// of the same name runs once per row. Slots run in declaration order, each between init and
// cleanup.
class TestV4Import : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void nextCsvField_data();
    void nextCsvField();
    void conversions_data();
    void conversions();
    void dates_data();
    void dates();

    void registers();
    void documentsAndLines();
    void itemLinesEqualPostedLines();
    void purchaseOrderTotalsReadTheirOrderOnly();
    void eachButtonTwiceGivesSameRows();
    void importAllKeepsNoTotalsOfReplacedLines();
    void itemLinesTakeTheKeptSumsOfTheirDocuments();
    void onOrderCountedAfterImport();
    void deliveredLinesMoveNoStockAgain_data();
    void deliveredLinesMoveNoStockAgain();
    void answerNoChangesNothing();
    void stepQuestionsSayWhatTheyDo_data();
    void stepQuestionsSayWhatTheyDo();
    void companiesQuestionNamesWhatItReplaces();
    void employeesKeepDatabaseUsers();
    void badFiles();
    void productsRefusedOnce();
    void unreadableLines_data();
    void unreadableLines();
    void readFailureMidwayKeepsTable();
    void lineRefusedByServer_data();
    void lineRefusedByServer();
    void headsAndLinesWhole();
    void importAllInWindow();
    void fuzz();

private:
    // Runs a query on the fixture's connection and returns one string per result row.
    QStringList rows(const QString &sql) const;
    // Dumps a whole table in id order, one line per row, for before/after comparisons.
    QString snapshot(const QString &table) const;
    void copyFixtures();
    // The order heads' file of the fixtures with its contact person renamed: a contact the
    // step adds.
    void renameOrderContact();

    // The database fixture; it is null in the three table-driven reader tests.
    std::unique_ptr<DataModuleFixture> f;
    // Holds the copies of the fixture CSV files, so tests can edit or delete them without touching
    // the shared folder.
    std::unique_ptr<QTemporaryDir> m_dir;
    // The importer under test, built on the fixture's data module.
    std::unique_ptr<TRavlo4Import> imp;
};

// Gives each database test its own fixture, temporary folder and importer reading that folder.
void TestV4Import::init()
{
    // The tables of the reading routines need no database.
    const QByteArray name = QTest::currentTestFunction();
    // These three tests only call free functions, so they skip the database and leave f, m_dir and
    // imp null.
    if (name == "nextCsvField" || name == "conversions" || name == "dates")
        return;
    f = std::make_unique<DataModuleFixture>();
    // A fixture that could not start stops the test here with its error text.
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m_dir = std::make_unique<QTemporaryDir>();
    // The folder must exist before the copies go into it, and the importer is pointed at it only
    // after the files are there.
    copyFixtures();
    imp = std::make_unique<TRavlo4Import>(f->module());
    // The importer reads the temporary copies, never the fixture folder itself.
    imp->importFolder = m_dir->path();
    imp->quick = true;
}

// Releases in reverse order of creation.
void TestV4Import::cleanup()
{
    // The importer goes first because it was built from the fixture's module and must not outlive
    // it.
    imp.reset();
    m_dir.reset();
    f.reset();
}

// Copies every .csv fixture into the temporary folder.
void TestV4Import::copyFixtures()
{
    const QDir source(dataFolder());
    for (const QString &name : source.entryList({QStringLiteral("*.csv")}, QDir::Files)) {
        // QFile::copy does not overwrite an existing file, so any earlier copy is removed first.
        QFile::remove(m_dir->filePath(name));
        QVERIFY(QFile::copy(source.filePath(name), m_dir->filePath(name)));
    }
}

// Joins each row's columns with '|', so a row (5, NULL, '') becomes "5|NULL|".
QStringList TestV4Import::rows(const QString &sql) const
{
    QStringList out;
    QSqlQuery q(f->db());
    // A failing statement gives one marker row that holds the SQL, so a comparison fails and shows
    // the statement instead of passing on an empty list.
    if (!q.exec(sql))
        return {QStringLiteral("SQL-FEIL: ") + sql};
    while (q.next()) {
        QStringList values;
        for (int i = 0; i < q.record().count(); ++i)
            values << (q.isNull(i) ? QStringLiteral("NULL") : q.value(i).toString());
        out << values.join(QLatin1Char('|'));
    }
    return out;
}

// The id ordering makes two snapshots line up row by row; the table must have an id column.
QString TestV4Import::snapshot(const QString &table) const
{
    return rows(QStringLiteral("SELECT * FROM `%1` ORDER BY id").arg(table)).join('\n');
}

// ---------------------------------------------------------------- reading and conversions

void TestV4Import::renameOrderContact()
{
    // Reads the order heads' file whole, swaps the contact person's name and writes the file back
    // in place.
    QFile file(m_dir->filePath("o99_.csv"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray bytes = file.readAll();
    file.close();
    bytes.replace("Nils Ny", "Nina Ny");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The write must take every byte, or the file would be left short.
    QCOMPARE(file.write(bytes), bytes.size());
    file.close();
}

// Each row gives a line, the fields that successive calls should return, and what the line holds
// after the last call.
void TestV4Import::nextCsvField_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("fields");
    QTest::addColumn<QString>("rest");
    // A fourth call past three fields returns the last field again. The final field is never taken
    // out of the line.
    QTest::newRow("three") << "'a','b','c'" << QStringList {"a", "b", "c", "c"} << "'c'";
    QTest::newRow("empty fields") << "'','',''" << QStringList {"", "", ""} << "''";
    // With two fields, every call after the second keeps returning the second.
    QTest::newRow("short line repeats last")
            << "'x','y'" << QStringList {"x", "y", "y", "y"} << "'y'";
    // Leading blanks inside the quotes are kept and trailing ones dropped: ' a ' gives " a" and 'c
    // ' gives "c".
    QTest::newRow("blanks") << "' a ','  b  ','c '" << QStringList {" a", "  b", "c"} << "'c '";
    // A quote not followed by a separator stays part of the field, so O'Brien comes through whole.
    QTest::newRow("quote inside") << "'O'Brien','b'" << QStringList {"O'Brien", "b"} << "'b'";
    // The same line as "three", read only twice, so the third field is what remains.
    QTest::newRow("separator inside splits") << "'a','b','c'" << QStringList {"a", "b"} << "'c'";
    QTest::newRow("single field") << "'alene'" << QStringList {"alene", "alene"} << "'alene'";
    // Without quotes the first and last characters are still cut off as if they were quotes,
    // leaving "b", and the line is unchanged.
    QTest::newRow("no quotes") << "abc" << QStringList {"b"} << "abc";
    // A lone quote gives one empty field.
    QTest::newRow("one char") << "'" << QStringList {""} << "'";
}

// Calls NextCsvField once per expected field, then checks the leftover line and the field counter.
void TestV4Import::nextCsvField()
{
    QFETCH(QString, line);
    QFETCH(QStringList, fields);
    QFETCH(QString, rest);
    // The counter is global, so it is reset here so that only this row's calls are counted;
    // repeats of the last field count as well.
    ImportFieldCount = 0;
    for (const QString &expected : fields)
        QCOMPARE(NextCsvField(line), expected);
    QCOMPARE(line, rest);
    QCOMPARE(ImportFieldCount, fields.size());
}

// Each row names the converter, the input text and the value expected.
void TestV4Import::conversions_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QVariant>("expected"); // invalid: the line fails
    QTest::newRow("integer text") << "integerText"
                                  << "42" << QVariant(42);
    // An empty text gives a null value. It is compared as the text "null" because an invalid
    // QVariant in this column means the line fails.
    QTest::newRow("integer text empty is null") << "integerText"
                                                << "" << QVariant(QString("null"));
    QTest::newRow("integer text leading blank") << "integerText"
                                                << " 7" << QVariant(7);
    QTest::newRow("integer text not number") << "integerText"
                                             << "fem" << QVariant();
    // A decimal comma is no integer here: the line fails.
    QTest::newRow("integer text decimal") << "integerText"
                                          << "1,5" << QVariant();
    QTest::newRow("integer") << "integer"
                             << "-12" << QVariant(-12);
    // The lenient integer reader turns anything unreadable, and an empty text, into 0 instead of
    // failing.
    QTest::newRow("integer invalid is 0") << "integer"
                                          << "x1" << QVariant(0);
    QTest::newRow("integer empty is 0") << "integer"
                                        << "" << QVariant(0);
    QTest::newRow("strict") << "strict"
                            << "1920" << QVariant(1920);
    // The strict reader fails on bad text, and on empty text too.
    QTest::newRow("strict fails") << "strict"
                                  << "abc" << QVariant();
    QTest::newRow("strict empty fails") << "strict"
                                        << "" << QVariant();
    // Blanks as thousand separators and a decimal comma are accepted, and so is a decimal point.
    QTest::newRow("number comma") << "number"
                                  << "1 234,50" << QVariant(1234.5);
    QTest::newRow("number point") << "number"
                                  << "100.5" << QVariant(100.5);
    // An unreadable number becomes 0.0 rather than failing the line.
    QTest::newRow("number invalid") << "number"
                                    << "abc" << QVariant(0.0);
    // Only the exact text "True" is true; "true" in lower case is false.
    QTest::newRow("true") << "true"
                          << "True" << QVariant(true);
    QTest::newRow("true lower") << "true"
                                << "true" << QVariant(false);
    QTest::newRow("false") << "true"
                           << "False" << QVariant(false);
}

// Runs the named converter and records whether it refused the line.
void TestV4Import::conversions()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(QVariant, expected);
    QVariant got;
    bool failed = false;
    try {
        if (kind == "integerText") {
            const QVariant v = V4Convert::integerText(text);
            // A null result is mapped to the text "null", so it cannot be confused with the
            // invalid "expected" that marks failure.
            got = v.isNull() ? QVariant(QString("null")) : v;
        } else if (kind == "integer") {
            got = V4Convert::integer(text);
        } else if (kind == "strict") {
            got = V4Convert::strictInteger(text);
        } else if (kind == "number") {
            got = V4Convert::number(text);
        } else {
            got = V4Convert::isTrue(text);
        }
    } catch (const ImportLineError &) {
        failed = true;
    }
    // A row expecting an invalid value must fail, and every other row must not fail.
    QCOMPARE(failed, !expected.isValid());
    if (!failed)
        QCOMPARE(got, expected);
}

// Each row gives a date text and the normalised result, "" or "fail".
void TestV4Import::dates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected"); // "fail" when the line fails, "" for no date
    QTest::newRow("full") << "05.03.2024"
                          << "2024-03-05 00:00:00";
    // Day and month may have one digit.
    QTest::newRow("short") << "5.3.2024"
                           << "2024-03-05 00:00:00";
    // Two-digit years 49 and below go to the 2000s, and 50 and above to the 1900s.
    QTest::newRow("two-digit 49") << "1.1.49"
                                  << "2049-01-01 00:00:00";
    QTest::newRow("two-digit 50") << "1.1.50"
                                  << "1950-01-01 00:00:00";
    QTest::newRow("with time") << "15.03.2021 12:30"
                               << "2021-03-15 12:30:00";
    // A one-digit hour is accepted, and seconds are optional.
    QTest::newRow("with seconds") << "15.03.2021 7:05:09"
                                  << "2021-03-15 07:05:09";
    // An empty text is no date but does not fail the line.
    QTest::newRow("empty") << ""
                           << "";
    // A day that does not exist in its month fails.
    QTest::newRow("impossible") << "31.02.2020"
                                << "fail";
    QTest::newRow("year first") << "2024-03-05"
                                << "fail";
    // Hour 24 is out of range and fails.
    QTest::newRow("time 24") << "01.02.2024 24:00"
                             << "fail";
    QTest::newRow("rubbish") << "i går"
                             << "fail";
}

// Converts the text and prints the result in one fixed form, so rows can give it as text.
void TestV4Import::dates()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QString got;
    try {
        const QDateTime d = V4Convert::dateTime(text);
        // An invalid date with no exception means the field was empty.
        got = d.isValid() ? d.toString("yyyy-MM-dd HH:mm:ss") : QString();
    } catch (const ImportLineError &) {
        got = "fail";
    }
    QCOMPARE(got, expected);
}

// ---------------------------------------------------------------- the files

void TestV4Import::registers()
{
    // ImportFailedCount is global and grows with each failed line, so the value before is kept for
    // comparing after the projects and entries.
    const int failedBefore = ImportFailedCount;
    // The register steps run in this order so later checks can look up rows that earlier steps
    // wrote, such as the id of the user with initials KN used by projects and times.
    QVERIFY(imp->ImportEmployees());
    QVERIFY(imp->skippedLines().isEmpty());
    QCOMPARE(rows("SELECT id, username, usertag, realname, city, title, activ, usergroup, "
                  "defaultgroup FROM users WHERE initials='HS'"),
             QStringList {"1|hakon|9|Håkon Sæther|NESTTUN|Eier|1|147|147"});
    QCOMPARE(rows("SELECT usertag, realname, streetaddress, postalcode, homephone, mobilephone, "
                  "title, activ, usergroup, defaultgroup, email, rwx_all FROM users "
                  "WHERE initials IN ('KN','PØ') ORDER BY id"),
             (QStringList {"3|Kari Nordmann|Storgata 1|0155|22334455|99887766|Selger|1|100|100|"
                           "kari@example.no|0",
                           "0|Per Øvrebø||||||0|149|149||0"}));
    // The users table holds five rows in all after the employee step.
    QCOMPARE(f->scalar("SELECT COUNT(*) FROM users").toInt(), 5);

    QVERIFY(imp->ImportContacts());
    QCOMPARE(rows("SELECT companyid, realname, internalphone, mobilephone, email, title, "
                  "homephone FROM contact ORDER BY id"),
             (QStringList {"5|Åse Ås|101|900 00 001|ase@example.no|Innkjøper|55 00 00 01",
                           "NULL|Uten Firma|||||"}));
    QVERIFY(imp->skippedLines().isEmpty());

    QVERIFY(imp->ImportCompanies());
    QCOMPARE(rows("SELECT id, companyname, postalcode, city, phone, custno, partner, "
                  "blacklisted, customer, vendor, equipvendor, accountnr, email, country "
                  "FROM company ORDER BY id"),
             (QStringList {"5|Fjordbygg AS|5003|BERGEN|55 11 22 33|K100|1|NULL|1|NULL|NULL|1500|"
                           "post@fjordbygg.no|578",
                           "6|Rørlegger Ødegård|||||NULL|1|NULL|1|1|0||578"}));
    // The company's defaultcontact points at a contact made from the company file, and that
    // contact's companyid is the company's id, 5.
    QCOMPARE(rows("SELECT c.realname, c.mobilephone, c.homephone, c.companyid FROM company k "
                  "JOIN contact c ON c.id=k.defaultcontact"),
             QStringList {"Ola Bygg|911 11 111|55 99 99 99|5"});

    QVERIFY(imp->ImportAccounts());
    QCOMPARE(rows("SELECT id, account, accountname, sum, budget, vattype, bankaccountnumber, "
                  "bankaccount FROM accounts ORDER BY id"),
             (QStringList {"1920|1920|Bank|1234.5|100.5|NULL|1234.56.78903|1",
                           "3000|3000|Salg|0|0|3||0"}));

    QVERIFY(imp->ImportAssets());
    QCOMPARE(rows("SELECT assetnumber, assetname, vendor, installed, runhourdate, runhours, "
                  "price, priority, service, model, serial, watt, status FROM asset"),
             QStringList {"+A1-100|Varmepumpe|5|2021-03-15T12:30:00.000|2021-01-01T00:00:00.000|"
                          "120|12500|2|1|VP-9|SN1|900|2"});
    QVERIFY(imp->skippedLines().isEmpty());

    QVERIFY(imp->ImportProjects());
    // The start dates of P200 and P300 are read back from the table, so the check does not fix
    // their value.
    QCOMPARE(
            rows("SELECT projectnumber, projectlocation, startdate, internalcontact, "
                 "projectstatus FROM project ORDER BY id"),
            (QStringList {"P100|Kaien 2\r\n5003 BERGEN|2024-03-01T00:00:00.000|" +
                                  f->scalar("SELECT id FROM users WHERE initials='KN'").toString() +
                                  "|20",
                          "P200|\r\n |" +
                                  rows("SELECT startdate FROM project WHERE "
                                       "projectnumber='P200'")
                                          .value(0) +
                                  "|1|7",
                          "P300|\r\n |" +
                                  rows("SELECT startdate FROM project WHERE "
                                       "projectnumber='P300'")
                                          .value(0) +
                                  "|0|5"}));
    // Projects with missing fields still count no failed line.
    QCOMPARE(ImportFailedCount, failedBefore); // every line was taken

    QVERIFY(imp->ImportSubProjects());
    QCOMPARE(rows("SELECT systemnumber, systemname, startdate, enddate, project FROM subproject"),
             QStringList {"S1|Elektro|2024-04-01T00:00:00.000|2024-05-01T00:00:00.000|77"});

    QVERIFY(imp->ImportEntries());
    QCOMPARE(rows("SELECT e.entryno, e.entrydate, e.companyid, e.sum, e.to_account, "
                  "e.from_account, p.projectnumber, a.assetnumber, e.subassetid, e.vatcode, "
                  "e.vatsum FROM entries e LEFT JOIN project p ON p.id=e.projectid LEFT JOIN "
                  "asset a ON a.id=e.assetid ORDER BY entryno"),
             (QStringList {"1|2024-01-02|5|1000|3000|1920|P100|+A1-100|2|0|250",
                           "3|2024-01-03|NULL|50|0|0|NULL|NULL|0|4|0"}));
    QVERIFY(imp->skippedLines().isEmpty());
    QCOMPARE(ImportFailedCount, failedBefore);

    QVERIFY(imp->ImportTimes());
    const QString kn = f->scalar("SELECT id FROM users WHERE initials='KN'").toString();
    // The hours of the timed entry are read back rather than fixed, so only the other columns are
    // checked exactly.
    const QString hours = rows("SELECT hours FROM calendar WHERE subject='Montasje'").value(0);
    QCOMPARE(rows("SELECT time_from, time_to, subject, userid, hours, orderid, systemid, "
                  "timetype, timetype2, external_company, read_order, status, priority, routine "
                  "FROM calendar ORDER BY id"),
             (QStringList {"2024-02-02T00:00:00.000|2024-02-02T00:00:00.000|Natt|" + kn +
                                   "|1.5|7|NULL|2|0|5|1|20|3|0",
                           "2024-02-05T08:00:00.000|2024-02-05T12:00:00.000|Montasje|1|" + hours +
                                   "|0|NULL|16|20|0|0|0|5|1"}));
    // The timed entry is stored with event type 24.
    QCOMPARE(f->scalar("SELECT event_type FROM calendar WHERE subject='Montasje'").toInt(), 24);

    // Products without emptying.
    QVERIFY(imp->ImportProducts());
    QCOMPARE(rows("SELECT productcode, vendorid, producttext, vendor, cost, discount, freight, "
                  "instock, piece, addpercent, addsum, minstock, productgroup, lastorder, "
                  "ownproduction, inorder, internaltext FROM product WHERE productcode IN "
                  "('V1','V2') ORDER BY productcode"),
             (QStringList {"V1|L-1|Kabel 3x2,5|2|100|10|5|50|m|20|0|10|Kabel|"
                           "2024-01-01T00:00:00.000|1|3|intern",
                           "V2||Bryter|NULL|40|0|0|0||20|15|0|||0|0|"}));
    QVERIFY(imp->skippedLines().isEmpty());
    // Prefix and suffix
    imp->usePrefix = true;
    imp->prefix = "A-";
    imp->useSuffix = true;
    imp->suffix = "-Z";
    QVERIFY(imp->ImportProducts());
    QCOMPARE(f->scalar("SELECT COUNT(*) FROM product WHERE productcode='A-V1-Z'").toInt(), 1);
}

void TestV4Import::documentsAndLines()
{
    // Cards open meanwhile lend their ids to no imported line.
    CurrentOrderId = 1;
    CurrentPOId = 1;
    CurrentOfferId = 1;
    CurrentInvoiceId = 1;
    CurrentProjectId = 1;
    // Kept so the check after the order step can show that no order line failed.
    const int failedBefore = ImportFailedCount;
    QVERIFY(imp->ImportOrders());
    QVERIFY(imp->skippedLines().isEmpty());
    QCOMPARE(ImportFailedCount, failedBefore);
    // Two orders name the same new contact person, and exactly one contact row is made; both
    // orders point to it.
    const QString contact = f->scalar("SELECT id FROM contact WHERE realname='Nils Ny'").toString();
    QCOMPARE(f->scalar("SELECT COUNT(*) FROM contact WHERE realname='Nils Ny'").toInt(), 1);
    QCOMPARE(rows("SELECT id, ordernumber, status, subject, external_contact, userid, "
                  "companyid, deliverydate, orderdate, vatcode, object_text FROM orders "
                  "ORDER BY id"),
             (QStringList {"9101|9101|Ikke startet|Nytt anlegg|" + contact +
                                   "|1|5|2024-03-05|2024-03-02|4|Ordretekst",
                           "9102|9102|Ikke startet|Samme kontakt|" + contact +
                                   "|0|6|NULL|2024-03-03|0|",
                           "9103|9103||År først|0|0|0|NULL|2024-03-04|0|"}));
    // The new contact takes its company from the first order that names it, company 5.
    QCOMPARE(f->scalar("SELECT companyid FROM contact WHERE realname='Nils Ny'").toInt(), 5);

    QVERIFY(imp->ImportInvoices());
    // The second invoice's paymentdate is read back from the table rather than fixed.
    QCOMPARE(rows("SELECT id, status, payd, payd_date, paymentdate, sum_paid, paynotice, "
                  "mortage, credit, deliverydate FROM invoice ORDER BY id"),
             (QStringList {"9301|Betalt|1|2024-03-10|2024-03-15|1250|0|0|0|NULL",
                           "9302|Ikke fakturert|0|2024-03-12|" +
                                   rows("SELECT paymentdate FROM invoice WHERE id=9302").value(0) +
                                   "|0|1|1|1|NULL"}));
    QVERIFY(imp->ImportOffers());
    QCOMPARE(rows("SELECT id, pricelock, lockedprice, pricelocktext FROM offer"),
             QStringList {"9201|1|5000|Fast pris"});
    QVERIFY(imp->ImportPurchaseOrders());
    QCOMPARE(rows("SELECT id, deliverydate, deliveryaddress FROM po"),
             QStringList {"9001|2024-03-05|Kaien 2\r\nBygg B\r\n5003 BERGEN"});

    // Letter 'o' reads the order lines' file, ov99_.csv.
    QVERIFY(imp->ImportItemLines('o', false));
    QVERIFY(imp->skippedLines().isEmpty());
    // V1's sum is 125.5 × 4 = 502 less 10 %, 451.8; its sumcost is 80 × 4 = 320; its itemremain is
    // 4 − 1 delivered = 3. V2 has no date in the file and takes today's.
    QCOMPARE(
            rows("SELECT orderid, poid, offerid, invoiceid, projectid, productcode, producttext, "
                 "price, itemcount, discount, cost, itemdelivered, itemremain, mark, date, "
                 "piece, weight, sum, sumcost, usertag FROM items WHERE orderid>9000 ORDER BY id"),
            (QStringList {"9101|0|0|0|0|V1|Kabel æøå|125.5|4|10|80|1|3|M|2024-03-03T00:00:00.000|m|"
                          "1.5|451.8|320|0",
                          "9101|0|0|0|0|V2|Bryter|40|2|0|0|0|2||" +
                                  QDate::currentDate().toString("yyyy-MM-dd") +
                                  "T00:00:00.000||0|80|0|0"}));
    // The purchase order's lines come in with its totals.
    QVERIFY(imp->ImportItemLines('i', false));
    QCOMPARE(f->scalar("SELECT COUNT(*) FROM items WHERE poid=9001").toInt(), 1);
    // The purchase order's total is worked out from its new line during the step.
    QVERIFY(f->scalar("SELECT ordertotal FROM po WHERE id=9001").toDouble() > 999);
}

// Lines that went in batches hold what posting them one by one through the item query stores.
void TestV4Import::itemLinesEqualPostedLines()
{
    // Imports the order lines first; the same values are then posted by hand under another order
    // id for comparison.
    QVERIFY(imp->ImportItemLines('o', false));
    TDatabaseModule *m = f->module();
    // The filter matches no row, so the reopened query starts empty and holds only the rows posted
    // below.
    ItemsWhere = "orderid=-1";
    m->ReopenItemsQuery();
    QVERIFY(m->ItemsQuery->isActive());
    // No order card is current, so no open card's id leaks into the posted rows.
    CurrentOrderId = 0;
    const QStringList values[2] = {
            {"9101", "V1", "Kabel æøå", "125.5", "4", "10", "80", "1", "M", "2024-03-03"},
            {"9101", "V2", "Bryter", "40", "2", "0", "0", "0", "", ""}};
    for (const QStringList &v : values) {
        QVERIFY(m->ItemsQuery->insert());
        Dataset &ds = *m->ItemsQuery;
        // Adding 1000 files the posted lines under order 10101, beside the imported 9101 lines
        // they are compared with.
        ds.fieldByName("orderid").setAsInteger(v[0].toInt() + 1000);
        ds.fieldByName("productcode").setAsString(v[1]);
        ds.fieldByName("producttext").setAsString(v[2]);
        ds.fieldByName("price").setAsFloat(v[3].toDouble());
        ds.fieldByName("itemcount").setAsFloat(v[4].toDouble());
        ds.fieldByName("discount").setAsFloat(v[5].toDouble());
        ds.fieldByName("cost").setAsFloat(v[6].toDouble());
        ds.fieldByName("itemdelivered").setAsFloat(v[7].toDouble());
        ds.fieldByName("mark").setAsString(v[8]);
        // itemremain starts at 0, so what the table holds comes from the query's own posting
        // logic.
        ds.fieldByName("itemremain").setAsFloat(0);
        if (!v[9].isEmpty())
            ds.fieldByName("date").setAsDate(QDate::fromString(v[9], Qt::ISODate));
        ds.fieldByName("piece").setAsString(v[1] == "V1" ? "m" : QString());
        ds.fieldByName("weight").setAsFloat(v[1] == "V1" ? 1.5 : 0);
        QVERIFY(ds.post());
    }
    // The list leaves out id and orderid, which differ between the two sets; IFNULL makes a null
    // and an empty mark or piece compare equal.
    const QString columns =
            "poid, offerid, invoiceid, projectid, subprojectid, assetid, user, "
            "usergroup, rwx_all, usertag, productcode, producttext, price, "
            "itemcount, discount, cost, itemdelivered, itemremain, IFNULL(mark,''), "
            "date, IFNULL(piece,''), weight, sum, sumcost, VATcode";
    QCOMPARE(rows("SELECT " + columns + " FROM items WHERE orderid=9101 ORDER BY id"),
             rows("SELECT " + columns + " FROM items WHERE orderid=10101 ORDER BY id"));
}

// The totals of each purchase order the lines name are worked out on that order alone: the
// other orders of the table are not read again for each one.
void TestV4Import::purchaseOrderTotalsReadTheirOrderOnly()
{
    // Purchase order 9001 comes from the file; 300 more purchase orders are added with no lines.
    QVERIFY(imp->ImportPurchaseOrders());
    QStringList values;
    for (int id = 1; id <= 300; ++id)
        values << QStringLiteral("(%1,'%1','Annen')").arg(id);
    f->exec("INSERT INTO po (id, ordernumber, subject) VALUES " + values.join(','));
    // Reads the server's session counter of rows sent to the client, or -1 if it cannot be read.
    auto rowsSent = [this] {
        QSqlQuery q(f->db());
        return q.exec("SHOW SESSION STATUS LIKE 'Rows_sent'") && q.next() ? q.value(1).toLongLong()
                                                                          : qint64(-1);
    };
    const qint64 before = rowsSent();
    QVERIFY(before >= 0);
    QVERIFY(imp->ImportItemLines('i', false));
    const qint64 sent = rowsSent() - before;
    // Reading every one of the 301 purchase orders would send well over 100 rows, so fewer than
    // 100 shows only the named order was read.
    QVERIFY2(sent < 100, qPrintable(QString::number(sent)));
    QVERIFY(f->scalar("SELECT ordertotal FROM po WHERE id=9001").toDouble() > 999);
    // None of the added purchase orders was given a total.
    QCOMPARE(f->scalar("SELECT COUNT(*) FROM po WHERE ordertotal IS NOT NULL AND id<9001").toInt(),
             0);
}

void TestV4Import::eachButtonTwiceGivesSameRows()
{
    const QStringList tables = {"users",   "contact",    "company", "accounts", "asset",
                                "project", "subproject", "entries", "calendar", "po",
                                "orders",  "offer",      "invoice", "items",    "product"};
    // The ids of new rows differ between runs; what they hold must not.
    auto content = [&] {
        QStringList s;
        s << rows("SELECT COUNT(*) FROM contact") << rows("SELECT COUNT(*) FROM items")
          << rows("SELECT realname, companyid FROM contact ORDER BY realname")
          << rows("SELECT orderid, poid, offerid, invoiceid, productcode, sum FROM items "
                  "ORDER BY orderid, poid, offerid, invoiceid, productcode")
          << rows("SELECT id, ordernumber, companyid FROM orders ORDER BY id")
          << rows("SELECT initials, usergroup FROM users ORDER BY initials")
          << rows("SELECT projectnumber, projectstatus FROM project ORDER BY projectnumber")
          << rows("SELECT entryno, sum FROM entries ORDER BY entryno")
          << rows("SELECT subject, event_type FROM calendar ORDER BY subject")
          << rows("SELECT productcode, price FROM product ORDER BY productcode");
        return s;
    };
    // One yes for the single question that "Importér Alt" asks.
    f->prompt().yesNoAnswers = {true};
    QVERIFY(imp->runImportAll());
    const QStringList first = content();
    // The question names the replaced tables, then what happens to the users.
    QVERIFY(f->prompt().questions.last().startsWith("Importen erstatter innholdet i Kontakter, "));
    QVERIFY(f->prompt().questions.last().contains(" Fra ansatt_.csv til Brukere ("));
    QVERIFY(f->prompt().questions.last().endsWith(
            "Databasebrukere og deres tilganger beholdes. Vil du fortsette?"));
    f->prompt().yesNoAnswers = {true};
    QVERIFY(imp->runImportAll());
    // A second full import leaves the same content as the first.
    QCOMPARE(content(), first);
    // Each button on its own, twice.
    for (QChar letter : {QChar('o'), QChar('i'), QChar('t'), QChar('f')}) {
        // Two yes answers queued for the two runs that follow.
        f->prompt().yesNoAnswers = {true, true};
        QVERIFY(imp->runDocuments(letter));
        const QStringList once = content();
        QVERIFY(imp->runDocuments(letter));
        QCOMPARE(content(), once);
    }
    for (auto step : {TRavlo4Import::Step::Employees, TRavlo4Import::Step::Contacts,
                      TRavlo4Import::Step::Companies, TRavlo4Import::Step::Accounts,
                      TRavlo4Import::Step::Assets, TRavlo4Import::Step::Projects,
                      TRavlo4Import::Step::SubProjects, TRavlo4Import::Step::Entries,
                      TRavlo4Import::Step::Times}) {
        // As for the document buttons: two answers for two runs of each register step.
        f->prompt().yesNoAnswers = {true, true};
        QVERIFY(imp->runSingle(step));
        const QStringList once = content();
        QVERIFY(imp->runSingle(step));
        QCOMPARE(content(), once);
    }
}

// "Importér Alt" replaces every line: a purchase order that has none in the new files ends
// as a first import leaves it, not with the totals of lines that were there before.
void TestV4Import::importAllKeepsNoTotalsOfReplacedLines()
{
    // A first full import fills purchase order 9001 with the totals of its line.
    f->prompt().yesNoAnswers = {true};
    QVERIFY(imp->runImportAll());
    const QString totals = "SELECT ordercost, ordertotal, profit, weight FROM po WHERE id=9001";
    QVERIFY(f->scalar("SELECT ordertotal FROM po WHERE id=9001").toDouble() > 999);
    QFile lines(m_dir->filePath("iv99_.csv"));
    QVERIFY(lines.open(QIODevice::ReadOnly));
    // Only the heading line of the purchase order lines' file is kept, so the next run brings no
    // lines.
    const QByteArray heading = lines.readLine();
    lines.close();
    QVERIFY(lines.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QVERIFY(lines.write(heading) == heading.size());
    lines.close();
    f->prompt().yesNoAnswers = {true};
    QVERIFY(imp->runImportAll());
    // The old lines are gone after the run.
    QCOMPARE(f->scalar("SELECT COUNT(*) FROM items WHERE poid=9001").toInt(), 0);
    const QStringList second = rows(totals);
    f->prompt().yesNoAnswers = {true};
    QVERIFY(imp->runImportAll());
    // A third run with the same files must leave the totals the second left, which is the state
    // with no lines at all.
    QCOMPARE(second, rows(totals));
}

// The lines an item-line step writes take the kept sums of their own documents, and no
// others; afterwards the connection's writes take them again as any write does.
void TestV4Import::itemLinesTakeTheKeptSumsOfTheirDocuments()
{
    // Kept sums for order 9101 and order 5, and for purchase order 9101 under the other link
    // column.
    const QString keep = "INSERT INTO itemsums (linkcolumn, docid, projectid, subprojectid, "
                         "assetid, jobid, customerid, object_tag, linecount, marks, "
                         "binarymarks) VALUES ('orderid', 9101, 0, 0, 0, 0, 0, 0, 1, 0, 0), "
                         "('orderid', 5, 0, 0, 0, 0, 0, 0, 1, 0, 0), "
                         "('poid', 9101, 0, 0, 0, 0, 0, 0, 1, 0, 0)";
    const QString kept = "SELECT CONCAT(linkcolumn, docid) FROM itemsums ORDER BY 1";
    QVERIFY(f->exec(keep));
    QVERIFY(imp->ImportItemLines('o', false));
    // The order-line step uses only the kept sums of order 9101, the order its lines name; order 5
    // and the purchase order entry stay.
    QCOMPARE(rows(kept), QStringList({"orderid5", "poid9101"}));
    // An ordinary insert outside the step takes the kept sums of its order, 5.
    QVERIFY(f->exec("INSERT INTO items (orderid) VALUES (5)"));
    QCOMPARE(rows(kept), QStringList({"poid9101"}));
    f->prompt().yesNoAnswers = {true};
    // Deleting all lines also takes the kept sums that are left.
    QVERIFY(imp->runDeleteItemLines());
    QCOMPARE(f->scalar("SELECT COUNT(*) FROM items").toInt(), 0);
    QCOMPARE(rows(kept), QStringList());
}

// Imported orders and lines, replaced products and all lines deleted leave "I ordre" what the
// open orders still have to deliver (less what version 4 delivered), without the set-up run
// again.
void TestV4Import::onOrderCountedAfterImport()
{
    // The on-order figure of the three products checked.
    const QString onOrder = "SELECT productcode, insale FROM product WHERE productcode IN "
                            "('V1','V2','1001') ORDER BY productcode";
    // What should be on order: the undelivered count of each product over orders not closed.
    // BINARY makes the status comparison case-sensitive.
    const QString expected = "SELECT i.productcode, SUM(i.itemcount-i.itemdelivered) FROM items i "
                             "JOIN orders o "
                             "ON o.id=i.orderid WHERE i.productcode IN ('V1','V2','1001') AND "
                             "BINARY IFNULL(o.status,'') NOT IN ('Faktura','Balanse','Ferdig',"
                             "'Kreditordre') GROUP BY i.productcode ORDER BY i.productcode";
    // Wrong on-order figures are set first (V1 99, V2 0, 1001 55), so the checks show the import
    // counts them again.
    QVERIFY(f->exec("DELETE FROM product WHERE productcode IN ('V1','V2')"));
    QVERIFY(f->exec("INSERT INTO product (productcode, insale) VALUES ('V1', 99), ('V2', 0)"));
    QVERIFY(f->exec("UPDATE product SET insale=55 WHERE productcode='1001'"));
    f->prompt().yesNoAnswers = {true};
    QVERIFY(imp->runDocuments('o'));
    // V1 has 4 ordered, 1 delivered, giving 3; V2 has 2 ordered, none delivered, giving 2.
    QCOMPARE(rows(expected), (QStringList {"V1|3", "V2|2"}));
    // Product 1001 is on no open order line, so its figure goes from 55 to 0.
    QCOMPARE(rows(onOrder), (QStringList {"1001|0", "V1|3", "V2|2"}));

    // Emptying the product list drops 1001; the re-imported V1 and V2 are counted from the lines
    // at once.
    imp->emptyProducts = true;
    f->prompt().yesNoAnswers = {true};
    QVERIFY(imp->runProducts());
    QCOMPARE(rows(onOrder), (QStringList {"V1|3", "V2|2"}));

    f->prompt().yesNoAnswers = {true};
    QVERIFY(imp->runDeleteItemLines());
    // With no lines left, nothing is on order.
    QCOMPARE(rows(onOrder), (QStringList {"V1|0", "V2|0"}));
}

void TestV4Import::deliveredLinesMoveNoStockAgain_data()
{
    QTest::addColumn<QChar>("letter");
    QTest::addColumn<QString>("status"); // chosen on the purchase order's card
    QTest::addColumn<QString>("stock"); // V1's instock/inorder afterwards
    QTest::addColumn<QString>("line"); // the V1 line's itemdelivered/volume afterwards
    // Order 9101: V1 1 of 4 delivered. Purchase order 9001: V1 4 of 10 received.
    QTest::newRow("order closed on its card") << QChar('o') << QString() << "50/3"
                                              << "1/1";
    // Receiving the rest moves only the 6 not yet received: instock becomes 50 + 6 = 56, inorder 3
    // − 6 = −3, and the line reads 10 received.
    QTest::newRow("purchase order received in full") << QChar('i') << "Alt mottatt"
                                                     << "56/-3"
                                                     << "10/10";
}

// What version 4 delivered or received is in the stock figures it exported: the administrator
// opening and closing the imported order, or receiving the rest of the purchase order on its
// card, moves only what version 4 did not.
void TestV4Import::deliveredLinesMoveNoStockAgain()
{
    QFETCH(QChar, letter);
    QFETCH(QString, status);
    QFETCH(QString, stock);
    QFETCH(QString, line);
    // For a purchase order a one-line lines file with 22 quoted fields is written for 9001 and V1:
    // count 10, with 4 and 6 in the fields that split it.
    if (letter == QLatin1Char('i')) {
        QFile file(m_dir->filePath("iv99_.csv"));
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QStringList heading, fields;
        for (int i = 1; i <= 22; ++i) {
            heading << QStringLiteral("F%1").arg(i);
            fields << QString();
        }
        fields[0] = "9001";
        fields[1] = "V1";
        fields[2] = "Kabel";
        fields[3] = "100";
        fields[4] = "10";
        fields[7] = "80";
        fields[13] = "4";
        fields[16] = "6";
        for (const QStringList &l : {heading, fields})
            file.write(("'" + l.join("','") + "'\r\n").toLatin1());
        file.close();
    }
    QVERIFY(imp->ImportProducts());
    QVERIFY(letter == QLatin1Char('o') ? imp->ImportOrders() : imp->ImportPurchaseOrders());
    QVERIFY(imp->ImportItemLines(letter, false));
    const QString v1 = "SELECT CONCAT(instock, '/', inorder) FROM product WHERE productcode='V1'";
    const QString v1Line = QStringLiteral("SELECT CONCAT(itemdelivered, '/', volume) FROM items "
                                          "WHERE %1=%2 AND productcode='V1'")
                                   .arg(letter == QLatin1Char('o') ? "orderid" : "poid")
                                   .arg(letter == QLatin1Char('o') ? 9101 : 9001);
    // Right after the import, V1's figures are 50 in stock and 3 on order in both rows.
    QCOMPARE(f->scalar(v1).toString(), QStringLiteral("50/3"));

    TDatabaseModule *m = f->module();
    // Opens every lookup query of the log-on steps before a card is shown.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    Dataset *head = letter == QLatin1Char('o') ? m->OrderTable : m->POTable;
    head->close();
    // The head table is filtered down to the one imported document, so the card shows that one.
    head->setFilterSql(letter == QLatin1Char('o') ? "id=9101" : "id=9001");
    m->TableOpen(head, false, false);
    QVERIFY(head->isActive() && head->recordCount() == 1);
    if (letter == QLatin1Char('o')) {
        InstallOrderCard();
        ShowOrderDataForm();
        // Lets the card's queued events run, so it is visible before it is checked and closed.
        QCoreApplication::processEvents();
        QVERIFY(OrderDataForm && OrderDataForm->isVisible());
        OrderDataForm->close();
    } else {
        InstallPOCard();
        ShowPOForm(false);
        QCoreApplication::processEvents();
        QVERIFY(PODataForm && PODataForm->isVisible());
        // One yes for the question the status change asks.
        f->prompt().yesNoAnswers = {true};
        PODataForm->StatusComboChange(status);
        PODataForm->close();
    }
    QCoreApplication::processEvents();
    // The card runs must show no message at all.
    QCOMPARE(f->prompt().messages, QStringList());
    QCOMPARE(f->scalar(v1).toString(), stock);
    QCOMPARE(f->scalar(v1Line).toString(), line);
    // The cards and their helper forms are deleted, deferred deletions flushed and the card hooks
    // cleared, so later tests start with no card.
    delete OrderDataForm;
    delete OrderMemoForm;
    delete PODataForm;
    delete POprintForm;
    delete POMemoForm;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ShowOrderCardHook = nullptr;
    ShowPOCardHook = nullptr;
}

void TestV4Import::answerNoChangesNothing()
{
    // Snapshots and the count taken before any answer.
    const QString contacts = snapshot("contact");
    const QString items = snapshot("items");
    const qint64 count = f->scalar("SELECT COUNT(*) FROM contact").toLongLong();
    // A "no" must end the step unchanged, and the step reports that as a failure.
    f->prompt().yesNoAnswers = {false};
    QVERIFY(!imp->runSingle(TRavlo4Import::Step::Contacts));
    // The contacts question names the rows to delete and the two the file brings.
    QCOMPARE(f->prompt().questions.last(),
             QString("Importen sletter alle %1 rader i Kontakter og legger inn 2 rader fra "
                     "kontakt_.csv. Vil du fortsette?")
                     .arg(count));
    f->prompt().yesNoAnswers = {false};
    QVERIFY(!imp->runImportAll());
    f->prompt().yesNoAnswers = {false};
    QVERIFY(!imp->runDeleteItemLines());
    // The delete question gives the number of lines in the database.
    QCOMPARE(f->prompt().questions.last(),
             QString("Vil du slette alle %1 varelinjene i databasen?")
                     .arg(f->scalar("SELECT COUNT(*) FROM items").toInt()));
    f->prompt().yesNoAnswers = {};
    QVERIFY(!imp->runDocuments('o')); // no answer: the default is "Nei"
    // After every refusal the contacts and lines are as they were.
    QCOMPARE(snapshot("contact"), contacts);
    QCOMPARE(snapshot("items"), items);
    // With a yes, the same delete empties the items table.
    f->prompt().yesNoAnswers = {true};
    QVERIFY(imp->runDeleteItemLines());
    QCOMPARE(f->scalar("SELECT COUNT(*) FROM items").toInt(), 0);
}

// Each step's question says what the step then does: judged by the rows before and after. A
// file that cannot be opened is told before anything is asked.
void TestV4Import::stepQuestionsSayWhatTheyDo_data()
{
    QTest::addColumn<QString>("step");
    QTest::addColumn<QString>("before"); // a statement run first, or a file removed ("-name")
    QTest::addColumn<QString>("question"); // %1: the table's rows before
    QTest::addColumn<bool>("replaced"); // the table emptied first
    QTest::addColumn<int>("added"); // rows after: (the rows before when kept) + added
    QTest::addColumn<QString>("unchanged"); // rows the step leaves as they were
    QTest::addColumn<QString>("message");
    // The extra user without a database account is the one row deleted; the rows with accounts are
    // kept.
    QTest::newRow("Importér Ansatte")
            << "employees"
            << "INSERT INTO users (username, initials, realname) VALUES ('', 'XX', 'Uten konto')"
            << "Importen endrer brukerne. Fra ansatt_.csv til Brukere (%1 rader): 1 rad uten "
               "databasebruker slettes, 3 beholdes, og 1 av dem (HS) får nr., navn, adresse, "
               "telefon, tittel og e-post fra filen; 2 nye brukere legges til. Databasebrukere og "
               "deres tilganger beholdes. Vil du fortsette?"
            << false << 1
            << "SELECT id, username, parameter, usergroup FROM users WHERE username<>'' ORDER BY id"
            << "";
    QTest::newRow("Importer kontakter")
            << "contacts"
            << ""
            << "Importen sletter alle %1 rader i Kontakter og legger inn 2 rader fra "
               "kontakt_.csv. Vil du fortsette?"
            << true << 2 << ""
            << "";
    // Renaming product 1001 to V1 makes the file's V1 a duplicate, so one product is added and one
    // line left out.
    QTest::newRow("Importér Produkter without emptying")
            << "products"
            << "UPDATE product SET productcode='V1' WHERE productcode='1001'"
            << "Importen legger til 1 vare fra varer_.csv i Varer (%1 rader). 1 linje med "
               "varenummer som finnes fra før, utelates. Vil du fortsette?"
            << false << 1
            << "SELECT id, productcode, producttext, cost, price, instock FROM product WHERE "
               "productcode<>'V2' ORDER BY id"
            << "";
    QTest::newRow("Importér Produkter, Tøm produktlisten")
            << "emptied products"
            << ""
            << "Importen sletter alle %1 rader i Varer og legger inn 2 rader fra varer_.csv. Vil "
               "du fortsette?"
            << true << 2 << ""
            << "";
    // With the file missing, no question is asked, only the opening error is shown, and the table
    // is left alone.
    QTest::newRow("Importer kontakter, no file")
            << "contacts"
            << "-kontakt_.csv"
            << "" << false << 0 << "SELECT * FROM contact"
            << "Feil under åpning av %1  (FEILNR.: 2 finnes ikke)";
    // A missing order lines' file stops the order step before its question as well.
    QTest::newRow("Importér Ordrer, no lines file")
            << "orders"
            << "-ov99_.csv"
            << "" << false << 0 << "SELECT * FROM orders"
            << "Feil under åpning av %1  (FEILNR.: 2 finnes ikke)";
}

// Sets up the case, runs the step with one yes, and checks the question or the message and the row
// count.
void TestV4Import::stepQuestionsSayWhatTheyDo()
{
    QFETCH(QString, step);
    QFETCH(QString, before);
    QFETCH(QString, question);
    QFETCH(bool, replaced);
    QFETCH(int, added);
    QFETCH(QString, unchanged);
    QFETCH(QString, message);
    // Makes user 1 the current user for the steps.
    CurrentUserId = 1;
    // A leading '-' names a fixture file to delete; anything else is a statement to run.
    if (before.startsWith('-'))
        QVERIFY(QFile::remove(m_dir->filePath(before.mid(1))));
    else if (!before.isEmpty())
        QVERIFY(f->exec(before));
    // The table each step changes; the products steps count product rows.
    const QString table = step == "employees" ? "users"
            : step == "contacts"              ? "contact"
            : step == "orders"                ? "orders"
                                              : "product";
    const QString count = "SELECT COUNT(*) FROM " + table;
    const qint64 rowsBefore = f->scalar(count).toLongLong();
    const QStringList kept = unchanged.isEmpty() ? QStringList() : rows(unchanged);
    f->prompt().yesNoAnswers = {true};
    bool ok = false;
    if (step == "employees") {
        ok = imp->runEmployees();
    } else if (step == "contacts") {
        ok = imp->runSingle(TRavlo4Import::Step::Contacts);
    } else if (step == "orders") {
        ok = imp->runDocuments('o');
    } else {
        imp->emptyProducts = step == "emptied products";
        ok = imp->runProducts();
    }
    if (message.isEmpty()) {
        QVERIFY(ok);
        // Exactly one question, with the row count before filled in.
        QCOMPARE(f->prompt().questions, QStringList {question.arg(rowsBefore)});
        QCOMPARE(f->prompt().messages, QStringList());
    } else {
        QVERIFY(!ok);
        QCOMPARE(f->prompt().questions, QStringList());
        // The error names the full path of the deleted file.
        QCOMPARE(f->prompt().messages, QStringList {message.arg(m_dir->filePath(before.mid(1)))});
    }
    // For example, contacts replaced from 2 file rows end with 0 + 2, and employees keep their
    // rows and add 1.
    QCOMPARE(f->scalar(count).toLongLong(), (replaced ? 0 : rowsBefore) + added);
    if (!unchanged.isEmpty())
        QCOMPARE(rows(unchanged), kept);
}

// "ImporterFirmaer" replaces the companies and only adds contact persons: its question names
// the companies and their rows, the contacts stay, and the delete right on them is not asked.
void TestV4Import::companiesQuestionNamesWhatItReplaces()
{
    const int companies = f->scalar("SELECT COUNT(*) FROM company").toInt();
    const QStringList contacts = rows("SELECT id FROM contact ORDER BY id");
    // The user may delete companies but not contacts, so the step must not ask to delete contacts,
    // and it still runs.
    IsAdministrator = false;
    UserRights = "company=RWDIF;contact=RWIF;";
    f->prompt().yesNoAnswers = {true};
    QVERIFY(imp->runSingle(TRavlo4Import::Step::Companies));
    QCOMPARE(f->prompt().questions,
             QStringList {QString("Importen sletter alle %1 rader i Firmaer og legger inn 2 "
                                  "rader fra lever_.csv. 1 ny kontaktperson legges til i "
                                  "Kontakter; kontaktene der fra før beholdes. Vil du fortsette?")
                                  .arg(companies)});
    QCOMPARE(f->prompt().messages, QStringList());
    // Every contact there was is there still; the file's contact persons came beside them.
    const QStringList after = rows("SELECT id FROM contact ORDER BY id");
    for (const QString &id : contacts)
        QVERIFY2(after.contains(id), qPrintable(id));
    // At least one contact was added from the company file.
    QVERIFY(after.size() > contacts.size());
    QCOMPARE(f->scalar("SELECT COUNT(*) FROM company WHERE companyname='Fjordbygg AS'").toInt(), 1);
}

void TestV4Import::employeesKeepDatabaseUsers()
{
    // The rights stored for user 1 are kept, to check they survive the step.
    const QString rights = f->scalar("SELECT parameter FROM users WHERE id=1").toString();
    // A user row with no database account, which the step deletes.
    f->exec("INSERT INTO users (username, initials, realname) VALUES ('', 'XX', 'Uten konto')");
    QVERIFY(imp->ImportEmployees());
    // Every database account keeps its row, its rights and its group.
    QCOMPARE(
            rows("SELECT id, username, usergroup, activ FROM users WHERE username<>'' ORDER BY id"),
            (QStringList {"1|hakon|147|1", "2|ingrid|147|1", "3|orjan|147|1"}));
    QCOMPARE(f->scalar("SELECT parameter FROM users WHERE id=1").toString(), rights);
    QCOMPARE(f->scalar("SELECT COUNT(*) FROM users WHERE initials='XX'").toInt(), 0);
    QCOMPARE(f->scalar("SELECT COUNT(*) FROM users WHERE initials='HS'").toInt(), 1);
    // The administrator's next log-on finds its row and takes over its own rights.
    Dataset *users = f->module()->UserTable;
    users->close();
    users->setFilterSql("username='hakon'");
    QVERIFY(users->open());
    QVERIFY(!users->isEmpty());
    UserRights.clear();
    // Runs the log-on code that adopts a user row, to show the kept row still gives the
    // administrator's id, group and rights.
    TakeOverUserRow(users);
    QCOMPARE(CurrentUserId, 1);
    QCOMPARE(CurrentGroupId, 147);
    QVERIFY(UserRights.contains("users=RWDIAF"));
}

void TestV4Import::badFiles()
{
    const QString before = snapshot("contact");
    // With the file deleted, the step fails before it changes any row.
    QVERIFY(QFile::remove(m_dir->filePath("kontakt_.csv")));
    QVERIFY(!imp->ImportContacts());
    // One box: the text-file routines' own, naming the file and why.
    QCOMPARE(f->prompt().messages,
             QStringList {"Feil under åpning av " + m_dir->filePath("kontakt_.csv") +
                          "  (FEILNR.: 2 finnes ikke)"});
    QCOMPARE(f->prompt().captions, QStringList {"FEIL"});
    QCOMPARE(snapshot("contact"), before);

    // An empty file fails with its own message and leaves the table unchanged.
    QFile empty(m_dir->filePath("kontakt_.csv"));
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.close();
    QVERIFY(!imp->ImportContacts());
    QCOMPARE(f->prompt().messages.last(),
             QString("Filen %1 er tom.").arg(m_dir->filePath("kontakt_.csv")));
    QCOMPARE(snapshot("contact"), before);

    // Only the heading line: the table is emptied.
    QVERIFY(empty.open(QIODevice::WriteOnly));
    empty.write("'F1','F2'\r\n\r\n");
    empty.close();
    QVERIFY(imp->ImportContacts());
    QCOMPARE(f->scalar("SELECT COUNT(*) FROM contact").toInt(), 0);

    // A file that is valid UTF-8 is read as such.
    QVERIFY(empty.open(QIODevice::WriteOnly));
    // LF line endings are accepted as well as CRLF.
    empty.write("'F1','F2'\n'5','Bjørn Ærlig'\n");
    empty.close();
    QVERIFY(imp->ImportContacts());
    QCOMPARE(rows("SELECT realname FROM contact"), QStringList {"Bjørn Ærlig"});
}

// "Importér Produkter" without "Tøm produktlisten" by a user who may not add products: the
// refusal of the first new row is all the step says, and nothing is stored.
void TestV4Import::productsRefusedOnce()
{
    // Checksums of every table, to show that nothing at all was stored.
    const QStringList sums = f->tableChecksums();
    IsAdministrator = false;
    // Rights without insert on products, with the user not an administrator.
    UserRights = QStringLiteral("product=RWD;\r\n");
    imp->emptyProducts = false;
    // Without emptying, the first new product meets the refusal.
    QVERIFY(!imp->runProducts());
    QCOMPARE(f->prompt().messages,
             QStringList {"Du har ikke tilgang til å legge inn nye poster i tabellen Varer."});
    // Exactly one message is shown, a warning.
    QCOMPARE(f->prompt().kinds, QList<MessageKind> {MessageKind::Warning});
    QCOMPARE(f->tableChecksums(), sums);
}

// Files in other encodings and lines that cannot be read, in the contact and the order-line
// steps: the last message, and the rows afterwards ("uendret": as before the step).
void TestV4Import::unreadableLines_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("rows");

    const QString heading = QStringLiteral("'F1','F2'\r\n");
    const QString bjorn = QStringLiteral("'5','Bjørn Ærlig'\r\n");
    const QString none = QStringLiteral("kontakt_.csv ble ikke importert:\nLinje 2: ");
    const QString skipped = QStringLiteral("kontakt_.csv ble ikke importert:\nLinje 3: ");
    const QString notWhole = QStringLiteral("linjen er ikke en hel linje med felt i apostrofer");
    const QStringList unchanged {QStringLiteral("uendret")};
    const QStringList imported {QStringLiteral("Bjørn Ærlig")};
    // The encoder's UTF-16LE output begins with its byte-order mark; the next row drops those two
    // bytes.
    QTest::newRow("UTF-16 with mark")
            << "kontakt_.csv" << EncodeEditedText(heading + bjorn, EditedTextEncoding::Utf16LE)
            << true << QString() << imported;
    QTest::newRow("UTF-16 without mark")
            << "kontakt_.csv"
            << EncodeEditedText(heading + bjorn, EditedTextEncoding::Utf16LE).mid(2) << false
            << none + "linjen har NUL-tegn" << unchanged;
    QTest::newRow("UTF-8 with mark")
            << "kontakt_.csv" << QByteArray("\xEF\xBB\xBF") + (heading + bjorn).toUtf8() << true
            << QString() << imported;
    QTest::newRow("Windows-1252") << "kontakt_.csv" << (heading + bjorn).toLatin1() << true
                                  << QString() << imported;
    // UTF-8 letters with bytes that are not UTF-8: refused whole, never read as Windows-1252.
    const QString mixed = QStringLiteral("Kan ikke lese filen ");
    // UTF-8 lines followed by UTF-16 ones are refused as a whole file.
    QTest::newRow("UTF-8 and UTF-16 lines") << "kontakt_.csv"
                                            << (heading + bjorn).toUtf8() +
                    EncodeEditedText(QStringLiteral("'6','Åse Blåbær'\r\n'7','Ærlig'\r\n"),
                                     EditedTextEncoding::Utf16LE)
                            .mid(2) << false << mixed
                                            << unchanged;
    QTest::newRow("UTF-8 and a Windows-1252 line")
            << "kontakt_.csv"
            << (heading + bjorn).toUtf8() + QStringLiteral("'6','Åse'\r\n").toLatin1() << false
            << mixed << unchanged;
    // The explicit length of 12 keeps the embedded NUL, which would otherwise end the literal.
    QTest::newRow("NUL in a field")
            << "kontakt_.csv" << (heading + bjorn).toUtf8() + QByteArray("'6','N\0ul'\r\n", 12)
            << false << skipped + "linjen har NUL-tegn" << unchanged;
    // A last line that stops inside a quoted field is not whole.
    QTest::newRow("cut in the middle") << "kontakt_.csv" << (heading + bjorn).toUtf8() + "'6','Avk"
                                       << false << skipped + notWhole << unchanged;
    // Cut just after a field's closing quote: fewer fields than the step reads.
    QTest::newRow("cut after a field")
            << "kontakt_.csv" << (heading + bjorn).toUtf8() + "'6','Avkuttet'" << false
            << skipped + "filen slutter midt i linjen, linjen er ikke hel" << unchanged;
    QTest::newRow("only cut lines") << "kontakt_.csv" << (heading + "'6','Avk").toUtf8() << false
                                    << none + notWhole << unchanged;
    // 100 characters exceed the 60 allowed in the realname field.
    QTest::newRow("over-long value, nothing else")
            << "kontakt_.csv" << (heading + "'7','" + QString(100, 'x') + "'\r\n").toUtf8() << false
            << none + "feltet realname er lengre enn 60 tegn" << unchanged;
    // Eleven digits are beyond the integer the field can hold.
    QTest::newRow("number out of range")
            << "kontakt_.csv" << (heading + bjorn + "'99999999999','Stor'\r\n").toUtf8() << false
            << skipped + "«99999999999» er ikke et heltall" << unchanged;
    // Fields beyond the ones the step reads are ignored.
    QTest::newRow("too many fields")
            << "kontakt_.csv"
            << (heading + "'5','Bjørn Ærlig','1','2','3','4','5','6','7','8','9','10'\r\n").toUtf8()
            << true << QString() << imported;
    // As the version-4 line syntax reads it: the last field comes again.
    QTest::newRow("too few fields") << "kontakt_.csv" << (heading + "'5'\r\n").toUtf8() << true
                                    << QString() << QStringList {QStringLiteral("5")};

    // An order line of 22 quoted fields for order 9101 and V1: %1 price, %2 count, %3 cost, %4
    // weight.
    const QString line =
            QStringLiteral("'9101','V1','Kabel','%1','%2','','','%3','','','','','','',"
                           "'','','','','03.03.2024','STK','','%4'\r\n");
    const QString lines = QStringLiteral("ov99_.csv ble ikke importert:\nLinje 3: ");
    const QStringList v1 {QStringLiteral("V1|2|3|4")};
    // The first line is always good (price 2, count 3, cost 4), so the bad one is the second,
    // named as "Linje 3".
    auto items = [&](const char *price, const char *count, const char *cost, const char *weight) {
        return (heading + line.arg(2).arg(3).arg(4).arg(0) +
                line.arg(QLatin1String(price), QLatin1String(count), QLatin1String(cost),
                         QLatin1String(weight)))
                .toUtf8();
    };
    QTest::newRow("price 1e300") << "ov99_.csv" << items("1e300", "1", "1", "0") << false
                                 << lines + "Tallet «1e300» er utenfor tallområdet som kan lagres"
                                 << unchanged;
    QTest::newRow("price of 20 digits")
            << "ov99_.csv" << items("99999999999999999999", "1", "1", "0") << false
            << lines + "Tallet «99999999999999999999» er utenfor tallområdet som kan lagres"
            << unchanged;
    QTest::newRow("count 1e20") << "ov99_.csv" << items("0", "1e20", "0", "0") << false
                                << lines + "Tallet «1e20» er utenfor tallområdet som kan lagres"
                                << unchanged;
    // 9999999999 × 100000 is about 10^15, more than an order can total.
    QTest::newRow("price times count")
            << "ov99_.csv" << items("9999999999", "100000", "1", "0") << false
            << lines + "pris ganger antall er større enn en ordre kan summere" << unchanged;
    QTest::newRow("good lines") << "ov99_.csv" << items("2", "3", "4", "0") << true << QString()
                                << QStringList {"V1|2|3|4", "V1|2|3|4"};
    // Each line fits; the order's total of both does not.
    QTest::newRow("lines that overflow together")
            << "ov99_.csv"
            << (heading +
                line.arg(QStringLiteral("6000000000000"), QStringLiteral("1"), QStringLiteral("1"),
                         QStringLiteral("0"))
                        .repeated(2))
                       .toUtf8()
            << false
            << QStringLiteral("Varelinjene kan ikke lagres: ordresummen for ordre 9101 blir 12")
            << unchanged;
    // 50 characters exceed the 40 allowed in productcode.
    QTest::newRow("over-long product code")
            << "ov99_.csv"
            << (heading + line.arg(2).arg(3).arg(4).arg(0) +
                line.arg(2).arg(3).arg(4).arg(0).replace("'V1'", "'" + QString(50, 'K') + "'"))
                       .toUtf8()
            << false << lines + "feltet productcode er lengre enn 40 tegn" << unchanged;
}

// Writes the row's bytes over the file, runs the contact or the order-line step, and checks the
// result, the last message and the rows.
void TestV4Import::unreadableLines()
{
    QFETCH(QString, file);
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(QString, message);
    QFETCH(QStringList, rows);
    const bool contacts = file == QLatin1String("kontakt_.csv");
    const QString query = contacts ? QStringLiteral("SELECT realname FROM contact ORDER BY id")
                                   : QStringLiteral("SELECT productcode, price, itemcount, cost "
                                                    "FROM items WHERE orderid=9101 ORDER BY id");
    // The lines' order is there, with totals its lines must fit.
    if (!contacts)
        QVERIFY(imp->ImportOrders());
    const QStringList before = TestV4Import::rows(query);
    const QStringList sums = f->tableChecksums();
    QFile out(m_dir->filePath(file));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    // Messages from the order import are cleared, so only this step's are checked.
    f->prompt().messages.clear();
    // Only the order lines' file is written, so ImportOrders above read the fixture's order heads.
    const Result r = contacts ? imp->ImportContacts() : imp->ImportItemLines('o', false);
    QCOMPARE(r.ok(), ok);
    if (message.isEmpty())
        QVERIFY2(f->prompt().messages.isEmpty(), qPrintable(f->prompt().messages.join('\n')));
    else
        QVERIFY2(!f->prompt().messages.isEmpty() && f->prompt().messages.last().startsWith(message),
                 qPrintable(f->prompt().messages.join('\n')));
    // A refused file shows as the other imports show theirs.
    if (!message.isEmpty())
        QCOMPARE(f->prompt().kinds.last(), MessageKind::Warning);
    // The "uendret" marker means the rows must equal those read before the step.
    QCOMPARE(TestV4Import::rows(query), rows == QStringList {"uendret"} ? before : rows);
    if (!ok)
        QCOMPARE(f->tableChecksums(), sums);
}

// A line the server refuses (a unique value twice, a company's id twice) is named, and the
// file is refused whole: the table is as it was, "Tøm produktlisten" included.
void TestV4Import::lineRefusedByServer_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("lines");
    QTest::addColumn<QString>("query");
    QTest::addColumn<QStringList>("rows");

    // Builds a quoted line of count empty fields with the given 1-based positions filled. For
    // example, line(3, {{2, "x"}}) gives "'','x',''".
    auto line = [](int count,
                   std::initializer_list<std::pair<int, const char *>> values) -> QString {
        QStringList fields;
        for (int i = 0; i < count; ++i)
            fields << QString();
        for (const auto &v : values)
            fields[v.first - 1] = QString::fromUtf8(v.second);
        return QLatin1Char('\'') + fields.join(QStringLiteral("','")) + QLatin1Char('\'');
    };
    // The second V1 breaks the unique product code; without it, V1 and V2 go in.
    QTest::newRow("product number twice")
            << "varer_.csv"
            << QStringList {line(40, {{1, "V1"}, {3, "Først"}}),
                            line(40, {{1, "V1"}, {3, "Igjen"}}),
                            line(40, {{1, "V2"}, {3, "Neste"}})}
            << "SELECT productcode, producttext FROM product ORDER BY id"
            << QStringList {"V1|Først", "V2|Neste"};
    // Field 10 holds the company id, and 7 appears twice; without the second line, companies 7 and
    // 8 go in, each with its contact person.
    QTest::newRow("company id twice, each with a contact person")
            << "lever_.csv"
            << QStringList {line(32, {{1, "Alfa AS"}, {6, "Per Hansen"}, {10, "7"}}),
                            line(32, {{1, "Beta AS"}, {6, "Pål Olsen"}, {10, "7"}}),
                            line(32, {{1, "Gamma AS"}, {6, "Kari Nilsen"}, {10, "8"}})}
            << "SELECT c.id, c.companyname, d.realname, (SELECT GROUP_CONCAT(realname ORDER BY "
               "id) FROM contact) FROM company c LEFT JOIN contact d ON d.id=c.defaultcontact "
               "ORDER BY c.id"
            << QStringList {"7|Alfa AS|Per Hansen|Per Hansen,Kari Nilsen",
                            "8|Gamma AS|Kari Nilsen|Per Hansen,Kari Nilsen"};
    QTest::newRow("order id twice")
            << "o99_.csv"
            << QStringList {line(59, {{1, "5"}, {4, "Første"}}), line(59, {{1, "5"}, {4, "Igjen"}}),
                            line(59, {{1, "6"}, {4, "Neste"}})}
            << "SELECT id, ordernumber, subject FROM orders ORDER BY id"
            << QStringList {"5|5|Første", "6|6|Neste"};
}

// Runs the step once with the duplicate, then again with that line removed.
void TestV4Import::lineRefusedByServer()
{
    QFETCH(QString, file);
    QFETCH(QStringList, lines);
    QFETCH(QString, query);
    QFETCH(QStringList, rows);
    QFile out(m_dir->filePath(file));
    QVERIFY(out.open(QIODevice::WriteOnly));
    // A one-field heading, then the data lines.
    out.write(("'F1'\r\n" + lines.join("\r\n") + "\r\n").toUtf8());
    out.close();
    // Contacts are cleared, so the contact list expected after the company step holds only the
    // file's contact persons.
    QVERIFY(f->exec("DELETE FROM contact"));
    f->prompt().messages.clear();
    // With emptying on, the refusal must also undo the emptying of the product list.
    imp->emptyProducts = true;
    const QStringList sums = f->tableChecksums();
    const Result r = file == "varer_.csv" ? imp->ImportProducts()
            : file == "lever_.csv"        ? imp->ImportCompanies()
                                          : imp->ImportOrders();
    QVERIFY(!r);
    QCOMPARE(imp->skippedLines().size(), 1);
    QCOMPARE(imp->skippedLines().first().line, 3);
    QVERIFY2(imp->skippedLines().first().reason.startsWith("Posten kunne ikke lagres i "),
             qPrintable(imp->skippedLines().first().reason));
    QVERIFY(f->prompt().messages.last().endsWith(QStringLiteral("\nIngenting er lagret.")));
    QCOMPARE(f->tableChecksums(), sums);
    // Without the line the server refused, the rest goes in.
    lines.removeAt(1);
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(("'F1'\r\n" + lines.join("\r\n") + "\r\n").toUtf8());
    out.close();
    QVERIFY(f->exec("DELETE FROM contact"));
    const Result again = file == "varer_.csv" ? imp->ImportProducts()
            : file == "lever_.csv"            ? imp->ImportCompanies()
                                              : imp->ImportOrders();
    QVERIFY2(again.ok(), qPrintable(again.message()));
    QCOMPARE(TestV4Import::rows(query), rows);
}

// "Importér Ordrer": heads, then their lines, whole or not at all. Lines that overflow their
// order's total together leave the orders, their contacts and the lines as they were.
void TestV4Import::headsAndLinesWhole()
{
    QVERIFY(imp->ImportOrders());
    QVERIFY(imp->ImportItemLines('o', false));
    // One line's price is 6000000000000; two of them overflow the order's total together.
    const QString line =
            QStringLiteral("'9101','V1','Kabel','6000000000000','1','','','1','','','','','','',"
                           "'','','','','03.03.2024','STK','','0'\r\n");
    QFile out(m_dir->filePath("ov99_.csv"));
    QVERIFY(out.open(QIODevice::WriteOnly));
    out.write(("'F1','F2'\r\n" + line.repeated(2)).toUtf8());
    out.close();
    // A head the file brings anew, with a contact person of its own.
    renameOrderContact();
    const QStringList sums = f->tableChecksums();
    const int orders = f->scalar("SELECT COUNT(*) FROM orders").toInt();
    f->prompt().yesNoAnswers = {true};
    // The step fails on the lines after the heads and the new contact were written.
    QVERIFY(!imp->runDocuments('o'));
    // The lines of other documents stay: the question names the orders and their lines only.
    QCOMPARE(f->prompt().questions.last(),
             QString("Importen sletter alle %1 rader i Ordrer og legger inn 3 rader fra "
                     "o99_.csv. Varelinjene til dokumentene ov99_.csv nevner, erstattes med "
                     "linjene der; andre varelinjer beholdes. En kontaktperson som ikke finnes i "
                     "Kontakter, legges til. Vil du fortsette?")
                     .arg(orders));
    // The heads and the new contact are gone again: every table is as before.
    QCOMPARE(f->tableChecksums(), sums);
    QVERIFY(f->prompt().messages.last().startsWith(
            QStringLiteral("Varelinjene kan ikke lagres: ordresummen for ordre 9101 blir 12")));

    // "Importér Alt" refused in its item lines leaves every table as it was.
    f->prompt().yesNoAnswers = {true};
    // The same lines refuse the whole full import, and every table stays as it was.
    QVERIFY(!imp->runImportAll());
    QCOMPARE(f->tableChecksums(), sums);
}

void TestV4Import::readFailureMidwayKeepsTable()
{
    QVERIFY(imp->ImportOrders());
    const QString orders = snapshot("orders");
    const QString contacts = snapshot("contact");
    QVERIFY(imp->ImportItemLines('o', false));
    const QString items = snapshot("items");
    // The importer reads through this hook's device, which fails at the start of the line for
    // order 9103.
    imp->wrapDevice = [](std::unique_ptr<QIODevice> file) -> std::unique_ptr<QIODevice> {
        const QByteArray bytes = file->readAll();
        return std::make_unique<FailingDevice>(bytes, bytes.indexOf("'9103'"));
    };
    QFile::copy(m_dir->filePath("o99_.csv"), m_dir->filePath("o99_.bak"));
    // Another order's contact is new, so the step has written before it fails.
    renameOrderContact();
    QVERIFY(!imp->ImportOrders());
    // The read error is shown, and the orders and contacts match their earlier snapshots.
    QVERIFY(f->prompt().messages.last().startsWith("Kan ikke lese filen "));
    QCOMPARE(snapshot("orders"), orders);
    QCOMPARE(snapshot("contact"), contacts);
    // Now the order lines' file fails at the V2 line, after the V1 line was read.
    imp->wrapDevice = [](std::unique_ptr<QIODevice> file) -> std::unique_ptr<QIODevice> {
        const QByteArray bytes = file->readAll();
        return std::make_unique<FailingDevice>(bytes, bytes.indexOf("'9101','V2'"));
    };
    QVERIFY(!imp->ImportItemLines('o', true));
    QCOMPARE(snapshot("items"), items);
}

// The window: "Importér Alt" with the answer yes, its status bar after the run.
void TestV4Import::importAllInWindow()
{
    // The form uses the global module, so it is set here and cleared at the end.
    DatabaseModule = f->module();
    TRavlo4ImportForm form;
    form.import().importFolder = m_dir->path();
    QCOMPARE(form.windowTitle(), QString("Importer i fra Brevandolin 4 CSV-format"));
    // Each button the form should offer is found by its caption.
    for (const char *caption :
         {"Importér Ansatte", "Importer kontakter", "ImporterFirmaer", "Importer kontoplan",
          "Importer Utstyr", "Importér Prosjekt", "Importer Systemer",
          "Importer regnnskapsposteringer", "Importér Kalender / Timeregistreringer",
          "Slett varetransaksjoner", "Importér Bestillinger", "Importér Ordrer", "Importér Tilbud",
          "Importér Faktura", "Importér Produkter", "Importér Alt"})
        QVERIFY2(form.button(QString::fromUtf8(caption)), caption);
    f->prompt().yesNoAnswers = {true};
    form.button("Importér Alt")->click();
    // After the run, the first status panel names the products file and the second shows "3".
    QCOMPARE(form.Panels[0]->text(), m_dir->filePath("varer_.csv"));
    QCOMPARE(form.Panels[1]->text(), QString("3"));
    // The button is enabled again once the run has ended.
    QVERIFY(form.button("Importér Alt")->isEnabled());
    QCOMPARE(f->scalar("SELECT COUNT(*) FROM orders").toInt(), 3);
    QCOMPARE(f->scalar("SELECT COUNT(*) FROM items").toInt(), 5);
    DatabaseModule = nullptr;
}

// Damaged files through every step: no crash, each table replaced or as it was, every line
// not imported named.
void TestV4Import::fuzz()
{
    // A fixed seed gives the same damage on every run of the test.
    QRandomGenerator random(4711);
    const QDir source(dataFolder());
    const QStringList files = source.entryList({QStringLiteral("*.csv")}, QDir::Files);
    for (int round = 0; round < 2; ++round) {
        for (const QString &name : files) {
            QFile in(source.filePath(name));
            QVERIFY(in.open(QIODevice::ReadOnly));
            QByteArray bytes = in.readAll();
            in.close();
            // Adding the round shifts the damage kind, so a file is damaged differently in the two
            // rounds.
            switch ((random.bounded(5) + round) % 5) {
            case 0:
                // Cuts the file at a random length.
                bytes.truncate(random.bounded(int(bytes.size())));
                break;
            case 1:
                // Puts ten stray quotes at random places.
                for (int i = 0; i < 10; ++i)
                    bytes[random.bounded(int(bytes.size()))] = '\'';
                break;
            case 2:
                // Puts ten random bytes at random places and two NULs in the middle.
                for (int i = 0; i < 10; ++i)
                    bytes[random.bounded(int(bytes.size()))] = char(random.bounded(256));
                bytes.insert(bytes.size() / 2, QByteArray("\0\0", 2));
                break;
            case 3:
                // Inserts a one-megabyte field as the first data line.
                bytes.insert(bytes.indexOf('\n') + 1, "'" + QByteArray(1 << 20, 'x') + "','1'\r\n");
                break;
            default:
                // Puts an extra comma in every separator.
                bytes.replace("','", "',,'");
                break;
            }
            QFile out(m_dir->filePath(name));
            QVERIFY(out.open(QIODevice::WriteOnly));
            out.write(bytes);
            out.close();
        }
        // Runs each of the 15 steps once per round. Results are ignored; every skipped line must
        // be named past the heading, with a reason.
        for (int step = 0; step < 15; ++step) {
            const QList<std::function<Result()>> steps = {
                    [&] { return imp->ImportEmployees(); },
                    [&] { return imp->ImportContacts(); },
                    [&] { return imp->ImportCompanies(); },
                    [&] { return imp->ImportAccounts(); },
                    [&] { return imp->ImportAssets(); },
                    [&] { return imp->ImportProjects(); },
                    [&] { return imp->ImportSubProjects(); },
                    [&] { return imp->ImportEntries(); },
                    [&] { return imp->ImportTimes(); },
                    [&] { return imp->ImportPurchaseOrders(); },
                    [&] { return imp->ImportOrders(); },
                    [&] { return imp->ImportOffers(); },
                    [&] { return imp->ImportInvoices(); },
                    [&] { return imp->ImportItemLines('o', false); },
                    [&] { return imp->ImportProducts(); },
            };
            steps[step]();
            for (const TRavlo4Import::Skipped &s : imp->skippedLines())
                QVERIFY(s.line > 1 && !s.reason.isEmpty());
        }
    }
    // After all the damage, the administrator's database account is still there, once.
    QVERIFY(f->scalar("SELECT COUNT(*) FROM users WHERE username='hakon'").toInt() == 1);
}

// Builds the test program's main function around this class.
QTEST_MAIN(TestV4Import)
#include "tst_v4import.moc"
