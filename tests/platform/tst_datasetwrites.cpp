/*
 * Tests how a Dataset writes when several workstations, faults and careless input meet it, against
 * a test database whose product table init creates with one row. Each test builds its datasets
 * with table(), which records them in m_datasets so that cleanup deletes them while the connection
 * and the prompt still exist. A second dataset on the extra connection "other" acts as another
 * workstation. ScriptedPrompt answers the dataset's questions from yesNoAnswers and records what
 * was asked or shown in questions, messages and details. Stored results are read straight from the
 * server through scalar(), so they never depend on what the dataset holds.
 */
#include "ScriptedPrompt.h"
#include "TestDatabase.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/DbConnection.h"
#include "platform/HeldRowsReread.h"
#include "platform/ui/DbControls.h"

#include <QApplication>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

// Writes as several workstations, faults and careless input meet them: rows changed
// elsewhere, numbers and texts that do not fit their columns, a connection that is gone.
class TestDatasetWrites : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void sameFieldChangedElsewhereAsks_data();
    void sameFieldChangedElsewhereAsks();
    void differentFieldsBothKept();
    void sameValueStoredElsewhereIsNoConflict_data();
    void sameValueStoredElsewhereIsNoConflict();
    void heldRowsReadAgain();
    void zeroDatesAndNullsAreNoConflict();
    void numbersOutsideTheirColumnRefused_data();
    void numbersOutsideTheirColumnRefused();
    void numbersThroughEditAndGrid();
    void textLengthLimits_data();
    void textLengthLimits();
    void tooLongValueRefusedAtWrite_data();
    void tooLongValueRefusedAtWrite();
    void oneMessageWhenConnectionIsGone();
    void rowReadAgainAlone_data();
    void rowReadAgainAlone();
    void strictSession();
    void postIntoHandsOverTheInsert();
    void tableOfSameColumnsTakesTheWrites_data();
    void tableOfSameColumnsTakesTheWrites();

private:
    // Creates a table dataset on the given connection, product by default, and keeps it in
    // m_datasets; the caller never deletes it.
    Dataset *table(const QSqlDatabase &db, const QString &name = QStringLiteral("product"));
    // Returns the first column of the first row, or the error text in angle brackets, so that a
    // failed query fails the comparison and shows why.
    QVariant scalar(const QString &sql);

    // Created anew by each init, with the product table and its one row.
    std::unique_ptr<TestDatabase> m_db;
    // Created after m_db and reset before it in cleanup.
    std::unique_ptr<ScriptedPrompt> m_prompt;
    // Not parented: cleanup deletes them before m_prompt and m_db go, in that order.
    QList<Dataset *> m_datasets;
};

// A writer of many rows takes what the insert would send: the row's rules have run, the
// length check holds, nothing is written and the row is gone from the dataset.
void TestDatasetWrites::postIntoHandsOverTheInsert()
{
    Dataset *ds = table(m_db->db());
    QStringList order;
    // Setting count here shows that the row's rules ran before the hand-over: the 7 must appear
    // among the values take receives.
    ds->setHandler(Dataset::BeforePost, [&](Dataset &d) {
        order << QStringLiteral("before");
        d.fieldByName(QStringLiteral("count")).setAsInteger(7);
    });
    // postWroteRow tells the after-post handler whether the row reached the table; postInto must
    // report it as not written.
    ds->setHandler(Dataset::AfterPost, [&](Dataset &d) {
        order << (d.postWroteRow() ? QStringLiteral("after, written")
                                   : QStringLiteral("after, not written"));
    });
    // "cancel" is absent from the expected order, so postInto ends the insert without cancelling
    // it.
    ds->setHandler(Dataset::AfterCancel, [&](Dataset &) { order << QStringLiteral("cancel"); });
    QVERIFY(ds->open().ok());
    QStringList columns;
    QVariantList values;
    // take gets the backtick-quoted column names and the values in the same order: only the two
    // typed fields and count, which BeforePost set.
    auto take = [&](const QStringList &c, const QVariantList &v) {
        columns = c;
        values = v;
    };
    QVERIFY(ds->insert());
    ds->fieldByName(QStringLiteral("productcode")).setAsString(QStringLiteral("B200"));
    ds->fieldByName(QStringLiteral("producttext")).setAsString(QStringLiteral("Mutter"));
    QVERIFY(ds->postInto(take).ok());
    QCOMPARE(order, (QStringList {"before", "after, not written"}));
    QCOMPARE(columns, (QStringList {"`productcode`", "`producttext`", "`count`"}));
    QCOMPARE(values, (QVariantList {"B200", "Mutter", 7}));
    QCOMPARE(ds->state(), Dataset::State::Browse);
    // One row in the dataset and one on the server: the original A100, so the inserted row left
    // the dataset and nothing was written.
    QCOMPARE(ds->recordCount(), 1);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM product")).toInt(), 1);

    // Too long a text: refused as post() refuses it, the row still being inserted.
    columns.clear();
    // Thirty characters for a VARCHAR(20) column: postInto fails before calling take, which the
    // cleared columns list shows, and the row stays in Insert until the cancel below.
    QVERIFY(ds->insert());
    ds->fieldByName(QStringLiteral("productcode")).setAsString(QString(30, QLatin1Char('x')));
    QVERIFY(!ds->postInto(take).ok());
    QVERIFY(columns.isEmpty());
    QCOMPARE(ds->state(), Dataset::State::Insert);
    ds->cancel();
}

void TestDatasetWrites::tableOfSameColumnsTakesTheWrites_data()
{
    QTest::addColumn<QString>("write");
    // Rows are joined by " / " and their fields by "|", ordered by id.
    QTest::addColumn<QString>("left"); // the other table's one row after the write
    // The copied row keeps id 1, so the new row gets id 2 beside it.
    QTest::newRow("insert") << "insert"
                            << "1|A100|Skrue / 2|A100|Ny";
    // The dataset opens on its only row, id 1, so the edit changes that row's text.
    QTest::newRow("edit") << "edit"
                          << "1|A100|Endret";
    // After the delete the table is empty and IFNULL turns GROUP_CONCAT's null into an empty
    // string.
    QTest::newRow("delete") << "delete"
                            << "";
}

// A table closed and pointed at another table of the same columns (one made LIKE the first)
// writes there: inserts, edits and deletes, by ids the first table has as well.
void TestDatasetWrites::tableOfSameColumnsTakesTheWrites()
{
    QFETCH(QString, write);
    QFETCH(QString, left);
    QSqlQuery q(m_db->db());
    // Both tables hold a row with id 1, so a write sent to product by that id would still succeed
    // and only the comparisons show which table took it.
    QVERIFY(q.exec(QStringLiteral("CREATE TABLE `other` LIKE `product`")));
    QVERIFY(q.exec(QStringLiteral("INSERT INTO `other` SELECT * FROM `product`")));
    // Read before any write and compared with the same query at the end: product must be
    // unchanged.
    const QString before = scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', id, "
                                                 "productcode, producttext)) FROM product"))
                                   .toString();
    Dataset *ds = table(m_db->db());
    QVERIFY(ds->open().ok());
    // Opened first on product, then closed and reopened on other: the writes below must follow the
    // new name, not the first open.
    ds->close();
    ds->setTableName(QStringLiteral("other"));
    QVERIFY(ds->open().ok());
    if (write == QLatin1String("insert")) {
        QVERIFY(ds->insert());
        ds->fieldByName(QStringLiteral("productcode")).setAsString(QStringLiteral("A100"));
        ds->fieldByName(QStringLiteral("producttext")).setAsString(QStringLiteral("Ny"));
        QVERIFY(ds->post().ok());
    } else if (write == QLatin1String("edit")) {
        QVERIFY(ds->edit());
        ds->fieldByName(QStringLiteral("producttext")).setAsString(QStringLiteral("Endret"));
        QVERIFY(ds->post().ok());
        // refreshRecord reads the row back; from product it would still show "Skrue".
        QVERIFY(ds->refreshRecord());
        QCOMPARE(ds->fieldByName(QStringLiteral("producttext")).asString(),
                 QStringLiteral("Endret"));
    } else {
        QVERIFY(ds->deleteRecord().ok());
    }
    // Ordered by id so that the insert case's two rows come in a fixed order.
    QCOMPARE(scalar(QStringLiteral("SELECT IFNULL(GROUP_CONCAT(CONCAT_WS('|', id, productcode, "
                                   "producttext) ORDER BY id SEPARATOR ' / '), '') FROM other"))
                     .toString(),
             left);
    QCOMPARE(scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT_WS('|', id, productcode, "
                                   "producttext)) FROM product"))
                     .toString(),
             before);
}

// The columns cover each kind of limit tested: TINYINT, INT, INT UNSIGNED, BIGINT, DECIMAL(15,2),
// DOUBLE, VARCHAR(20), TINYTEXT, VARBINARY(16), and a NOT NULL DATETIME whose default is the zero
// date.
void TestDatasetWrites::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    m_prompt = std::make_unique<ScriptedPrompt>();
    QSqlQuery q(m_db->db());
    const QStringList sql = {
            QStringLiteral("CREATE TABLE `product` (`id` INT AUTO_INCREMENT PRIMARY KEY, "
                           "`productcode` VARCHAR(20) NOT NULL DEFAULT '', "
                           "`producttext` VARCHAR(80), `price` DECIMAL(15,2), `instock` DOUBLE, "
                           "`vatcode` TINYINT, `count` INT, `big` BIGINT, `flags` INT UNSIGNED, "
                           "`time_from` DATETIME NOT NULL DEFAULT '0000-00-00 00:00:00', "
                           "`startdate` DATE, `note` TINYTEXT, `picture` VARBINARY(16)) "
                           "ENGINE=InnoDB"),
            QStringLiteral("INSERT INTO `product` (`productcode`, `producttext`, `price`, "
                           "`instock`, `count`) VALUES ('A100', 'Skrue', 1.50, 0.1, 3)")};
    // A failing statement reports the server's text together with the SQL that failed.
    for (const QString &s : sql)
        QVERIFY2(q.exec(s), qPrintable(q.lastError().text() + QLatin1Char('\n') + s));
}

// Datasets go first, while the connection and the prompt they use still exist; processEvents then
// runs events still queued before the next init.
void TestDatasetWrites::cleanup()
{
    qDeleteAll(m_datasets);
    m_datasets.clear();
    m_prompt.reset();
    m_db.reset();
    QCoreApplication::processEvents();
}

Dataset *TestDatasetWrites::table(const QSqlDatabase &db, const QString &name)
{
    auto *ds = new Dataset(Dataset::Kind::Table);
    m_datasets << ds;
    // Every dataset is named "ProductTable" unless a test renames it, as
    // oneMessageWhenConnectionIsGone does.
    ds->setObjectName(QStringLiteral("ProductTable"));
    ds->setDatabase(db);
    ds->setTableName(name);
    return ds;
}

QVariant TestDatasetWrites::scalar(const QString &sql)
{
    QSqlQuery q(m_db->db());
    if (!q.exec(sql) || !q.next())
        return QVariant(QStringLiteral("<%1>").arg(q.lastError().text()));
    return q.value(0);
}

void TestDatasetWrites::sameFieldChangedElsewhereAsks_data()
{
    // The answer the prompt gives: true is "Ja", false is "Nei".
    QTest::addColumn<bool>("answer");
    QTest::newRow("Ja writes over") << true;
    QTest::newRow("Nei shows what is stored") << false;
}

void TestDatasetWrites::sameFieldChangedElsewhereAsks()
{
    QFETCH(bool, answer);
    Dataset *mine = table(m_db->db());
    // Another workstation: a dataset of its own on the extra connection, open on the same single
    // row.
    Dataset *theirs = table(m_db->openExtraConnection(QStringLiteral("other")));
    // The field by the caption the user sees for it.
    mine->setDisplayLabel(QStringLiteral("producttext"), QStringLiteral("Varetekst"));
    QVERIFY(mine->open().ok());
    QVERIFY(theirs->open().ok());

    // Mine enters Edit before theirs posts, so mine still holds "Skrue" as the value read while
    // the stored text becomes "Deres tekst": the same field changed on both sides.
    QVERIFY(mine->edit());
    mine->fieldByName(QStringLiteral("producttext")).setAsString(QStringLiteral("Min tekst"));
    QVERIFY(theirs->edit());
    theirs->fieldByName(QStringLiteral("producttext")).setAsString(QStringLiteral("Deres tekst"));
    QVERIFY(theirs->post().ok());

    // Queued before post, which asks one question naming the field by its label "Varetekst";
    // messages stays empty, since a conflict is asked, not reported.
    m_prompt->yesNoAnswers << answer;
    const Result r = mine->post();
    QCOMPARE(m_prompt->questions,
             QStringList {"Posten er endret på en annen arbeidsstasjon mens du redigerte den:\n"
                          "Varetekst.\nVil du lagre dine endringer likevel?"});
    QVERIFY(m_prompt->messages.isEmpty());
    // Ja writes and gives an ok result; Nei gives a failed result without writing.
    QCOMPARE(r.ok(), answer);
    const QString stored = scalar(QStringLiteral("SELECT producttext FROM product")).toString();
    if (answer) {
        QCOMPARE(stored, QStringLiteral("Min tekst"));
        QCOMPARE(mine->state(), Dataset::State::Browse);
    } else {
        // After Nei the dataset is back in Browse with the stored text; a further post succeeds
        // and moving on asks nothing, so the question count stays 1.
        QCOMPARE(stored, QStringLiteral("Deres tekst"));
        // The row shows what is stored, and leaving it asks nothing again.
        QCOMPARE(mine->state(), Dataset::State::Browse);
        QCOMPARE(mine->fieldByName(QStringLiteral("producttext")).asString(),
                 QStringLiteral("Deres tekst"));
        QVERIFY(mine->post().ok());
        mine->next();
        QCOMPARE(m_prompt->questions.size(), 1);
    }
}

void TestDatasetWrites::differentFieldsBothKept()
{
    Dataset *mine = table(m_db->db());
    Dataset *theirs = table(m_db->openExtraConnection(QStringLiteral("other")));
    QVERIFY(mine->open().ok());
    QVERIFY(theirs->open().ok());
    // Mine changes only the text, theirs the price and stock: the expected "Min tekst/99.95/7.25"
    // shows that mine's post wrote its own field and kept theirs, without a question.
    QVERIFY(mine->edit());
    mine->fieldByName(QStringLiteral("producttext")).setAsString(QStringLiteral("Min tekst"));
    QVERIFY(theirs->edit());
    theirs->fieldByName(QStringLiteral("price")).setAsFloat(99.95);
    theirs->fieldByName(QStringLiteral("instock")).setAsFloat(7.25);
    QVERIFY(theirs->post().ok());
    QVERIFY(mine->post().ok());
    QVERIFY(m_prompt->questions.isEmpty());
    QCOMPARE(scalar(QStringLiteral("SELECT CONCAT(producttext, '/', price, '/', instock) FROM "
                                   "product"))
                     .toString(),
             QStringLiteral("Min tekst/99.95/7.25"));
}

// A list shown again reads the rows on its screen again, by one SELECT, and keeps its place.
void TestDatasetWrites::heldRowsReadAgain()
{
    QSqlQuery q(m_db->db());
    // Ordered by productcode the rows are A100, B200 and C300 at rows 0, 1 and 2; next below puts
    // B200 current, recNo 2.
    QVERIFY(q.exec(QStringLiteral("INSERT INTO product (productcode, producttext, instock) VALUES "
                                  "('B200', 'Mutter', 5), ('C300', 'Bolt', 6)")));
    Dataset *ds = table(m_db->db());
    ds->setOrderFields(QStringLiteral("productcode"));
    QVERIFY(ds->open().ok());
    ds->next();
    QCOMPARE(ds->fieldByName(QStringLiteral("productcode")).asString(), QStringLiteral("B200"));
    // Stock becomes A100 0.1-1=-0.9, B200 5-1=4, C300 6→0.
    QVERIFY(q.exec(QStringLiteral("UPDATE product SET instock=instock-1, producttext='Mutter M8' "
                                  "WHERE productcode IN ('A100', 'B200')")));
    QVERIFY(q.exec(QStringLiteral("UPDATE product SET instock=0 WHERE productcode='C300'")));
    QSignalSpy reset(ds, &Dataset::resetDone);
    // Rows 0 to 1 are read again and both differ, so the call returns 2; no resetDone means the
    // rows were replaced in place and the current row stays at recNo 2.
    QCOMPARE(RereadHeldRows(ds, 0, 1), 2);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(ds->recNo(), 2);
    QCOMPARE(ds->fieldByName(QStringLiteral("instock")).asFloat(), 4.0);
    QCOMPARE(ds->fieldByName(QStringLiteral("producttext")).asString(),
             QStringLiteral("Mutter M8"));
    const int instock = ds->fieldByName(QStringLiteral("instock")).index();
    QCOMPARE(ds->valueAt(0, instock).toDouble(), -0.9);
    // Row 2 lies outside the range read, so it keeps its 6 although the server holds 0.
    QCOMPARE(ds->valueAt(2, instock).toDouble(), 6.0); // not on screen: as read
    // Rows 0 to 2: only C300 still differs from the server, so the count of changed rows is 1.
    QCOMPARE(RereadHeldRows(ds, 0, 2), 1);
    // A row being edited is the user's: nothing is read under it.
    QVERIFY(q.exec(QStringLiteral("UPDATE product SET instock=1")));
    // All three rows now differ from the server, yet the call returns 0: while one row is edited,
    // no held row is read again, not only the edited one.
    QVERIFY(ds->edit());
    QCOMPARE(RereadHeldRows(ds, 0, 2), 0);
    QCOMPARE(ds->fieldByName(QStringLiteral("instock")).asFloat(), 4.0);
    ds->cancel();
}

void TestDatasetWrites::sameValueStoredElsewhereIsNoConflict_data()
{
    // True runs a plain UPDATE on mine's own connection instead of a second dataset.
    QTest::addColumn<bool>("ownStatement"); // else another workstation's dataset
    QTest::addColumn<bool>("moreChanged"); // the edit writes a column nobody else changed too
    QTest::newRow("another workstation") << false << false;
    QTest::newRow("another workstation, more changed") << false << true;
    QTest::newRow("own statement, more changed") << true << true;
}

// A purchase order's stock routine stores the status its card is about to post: a column that
// already holds what the edit writes lost nothing, and is no conflict.
void TestDatasetWrites::sameValueStoredElsewhereIsNoConflict()
{
    QFETCH(bool, ownStatement);
    QFETCH(bool, moreChanged);
    Dataset *mine = table(m_db->db());
    Dataset *theirs = table(m_db->openExtraConnection(QStringLiteral("other")));
    QVERIFY(mine->open().ok());
    QVERIFY(theirs->open().ok());
    QVERIFY(mine->edit());
    // Mine writes 12 over the 3 it read; the other side stores 12 as well, so the stored value
    // equals mine's new one and post asks nothing.
    mine->fieldByName(QStringLiteral("count")).setAsInteger(12);
    if (moreChanged)
        mine->fieldByName(QStringLiteral("producttext")).setAsString(QStringLiteral("Min tekst"));
    // Same connection as mine, but the dataset did not make this change: it must still be judged
    // against the stored value.
    if (ownStatement) {
        QSqlQuery q(m_db->db());
        QVERIFY(q.exec(QStringLiteral("UPDATE product SET `count`=12")));
    } else {
        QVERIFY(theirs->edit());
        theirs->fieldByName(QStringLiteral("count")).setAsInteger(12);
        QVERIFY(theirs->post().ok());
    }
    QVERIFY(mine->post().ok());
    QVERIFY(m_prompt->questions.isEmpty());
    QCOMPARE(scalar(QStringLiteral("SELECT CONCAT(`count`, '/', producttext) FROM product"))
                     .toString(),
             moreChanged ? QStringLiteral("12/Min tekst") : QStringLiteral("12/Skrue"));
    QCOMPARE(mine->state(), Dataset::State::Browse);
}

void TestDatasetWrites::zeroDatesAndNullsAreNoConflict()
{
    // The row holds a zero date (read as no date), nulls and a double that is not exact in
    // binary: changing them is no conflict with anybody.
    Dataset *ds = table(m_db->db());
    QVERIFY(ds->open().ok());
    QVERIFY(ds->edit());
    // From a zero date and nulls to real values: the values read must not count as changes
    // elsewhere.
    ds->fieldByName(QStringLiteral("time_from"))
            .setAsDateTime(QDateTime(QDate(2026, 12, 1), QTime(8, 0)));
    ds->fieldByName(QStringLiteral("startdate")).setAsDate(QDate(2026, 12, 2));
    ds->fieldByName(QStringLiteral("vatcode")).setAsInteger(3);
    // 0.3 is not exact in binary; the second post compares against what the first stored.
    ds->fieldByName(QStringLiteral("instock")).setAsFloat(0.3);
    QVERIFY(ds->post().ok());
    QVERIFY(m_prompt->questions.isEmpty());
    QVERIFY(ds->edit());
    ds->fieldByName(QStringLiteral("instock")).setAsFloat(0.7);
    // time_from is NOT NULL with a zero-date default: the cleared field is stored as "0000-00-00
    // 00:00:00", as the final comparison shows.
    ds->fieldByName(QStringLiteral("time_from")).clear();
    QVERIFY(ds->post().ok());
    QVERIFY(m_prompt->questions.isEmpty());
    QCOMPARE(scalar(QStringLiteral("SELECT CONCAT(instock, ' ', time_from) FROM product"))
                     .toString(),
             QStringLiteral("0.7 0000-00-00 00:00:00"));
}

void TestDatasetWrites::numbersOutsideTheirColumnRefused_data()
{
    // fits says whether setValue accepts the value; stored is the server's text for it, and is
    // only read when it fits.
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("fits");
    QTest::addColumn<QString>("stored");

    // TINYINT holds -128 to 127.
    QTest::newRow("tinyint top") << "vatcode"
                                 << "127" << true << "127";
    QTest::newRow("tinyint above") << "vatcode"
                                   << "128" << false << "";
    QTest::newRow("tinyint bottom") << "vatcode"
                                    << "-128" << true << "-128";
    QTest::newRow("tinyint below") << "vatcode"
                                   << "-129" << false << "";
    // 2^32+1 is refused whole: a value cut to 32 bits would leave 1, which fits TINYINT.
    QTest::newRow("tinyint 2^32+1") << "vatcode"
                                    << "4294967297" << false << "";
    QTest::newRow("int top") << "count"
                             << "2147483647" << true << "2147483647";
    QTest::newRow("int above") << "count"
                               << "2147483648" << false << "";
    QTest::newRow("int 11 digits") << "count"
                                   << "99999999999" << false << "";
    QTest::newRow("int 1e20 as number") << "count"
                                        << "1e20" << false << "";
    // INT UNSIGNED holds 0 to 4294967295, so -1 is refused.
    QTest::newRow("int unsigned top") << "flags"
                                      << "4294967295" << true << "4294967295";
    QTest::newRow("int unsigned below") << "flags"
                                        << "-1" << false << "";
    QTest::newRow("bigint top") << "big"
                                << "9223372036854775807" << true << "9223372036854775807";
    QTest::newRow("bigint above") << "big"
                                  << "9223372036854775808" << false << "";
    // DECIMAL(15,2) leaves 13 digits before the decimals, so 14 digits are refused; the comma is
    // taken as decimal separator and the server stores a point.
    QTest::newRow("decimal top") << "price"
                                 << "9999999999999,99" << true << "9999999999999.99";
    QTest::newRow("decimal above") << "price"
                                   << "10000000000000" << false << "";
    QTest::newRow("decimal 1e300") << "price"
                                   << "1e300" << false << "";
    QTest::newRow("decimal negative top") << "price"
                                          << "-9999999999999.99" << true << "-9999999999999.99";
    // DOUBLE holds 1e300, where DECIMAL refuses it.
    QTest::newRow("double 1e300") << "instock"
                                  << "1e300" << true << "1e300";
}

void TestDatasetWrites::numbersOutsideTheirColumnRefused()
{
    QFETCH(QString, column);
    QFETCH(QString, text);
    QFETCH(bool, fits);
    QFETCH(QString, stored);
    Dataset *ds = table(m_db->db());
    QVERIFY(ds->open().ok());
    QVERIFY(ds->edit());
    Field f = ds->fieldByName(column);
    const QVariant before = f.value();
    // Double-typed input (a paste or an import that parsed the number) meets the same check.
    QVariant value = text;
    if (text.contains(QLatin1Char('e')))
        value = text.toDouble();
    // setValue throws ConvertError for a value outside the column; a value that fits must not
    // throw.
    try {
        f.setValue(value);
        QVERIFY2(fits, qPrintable(text));
    } catch (const ConvertError &e) {
        QVERIFY2(!fits, qPrintable(e.message()));
        QCOMPARE(e.message(),
                 QStringLiteral("%1: verdien %2 er utenfor det som kan lagres.")
                         .arg(column,
                              value.metaType().id() == QMetaType::Double
                                      ? QString::number(value.toDouble(), 'g', 15)
                                      : text));
        // A refused value leaves the field as it was.
        QCOMPARE(f.value(), before);
        return;
    }
    // An accepted value is posted and read back from the server as text.
    QVERIFY(ds->post().ok());
    QCOMPARE(
            scalar(QStringLiteral("SELECT CAST(`%1` AS CHAR) FROM product").arg(column)).toString(),
            stored);
}

void TestDatasetWrites::numbersThroughEditAndGrid()
{
    Dataset *ds = table(m_db->db());
    QVERIFY(ds->open().ok());
    DataSource source(ds);
    DbEdit edit(&source, QStringLiteral("count"));
    edit.show();
    edit.setFocus();
    edit.selectAll();
    // 9999999999 exceeds 2147483647: the first nine digits fit, the tenth is refused with a
    // message naming all ten, and field and editor keep 999999999.
    QTest::keyClicks(&edit, QStringLiteral("9999999999"));
    // The tenth digit is refused with its message; the field keeps what fitted.
    QCOMPARE(m_prompt->messages,
             QStringList {"count: verdien 9999999999 er utenfor det som kan lagres."});
    QCOMPARE(ds->fieldByName(QStringLiteral("count")).asLargeInt(), 999999999LL);
    QCOMPARE(edit.text(), QStringLiteral("999999999"));
    // Drops the typed value before the grid writes the same row.
    ds->cancel();

    // A value pasted into a grid cell goes through the same field.
    m_prompt->messages.clear();
    DatasetModel model(ds);
    const int column = model.columnOf(QStringLiteral("price"));
    // The grid's setData returns false for 1e300 in the DECIMAL(15,2) column and shows the same
    // message as a field; "12,50" is accepted and stored as 12.50.
    QVERIFY(!model.setData(model.index(0, column), QStringLiteral("1e300")));
    QCOMPARE(m_prompt->messages,
             QStringList {"price: verdien 1e300 er utenfor det som kan lagres."});
    QVERIFY(model.setData(model.index(0, column), QStringLiteral("12,50")));
    QVERIFY(ds->post().ok());
    QCOMPARE(scalar(QStringLiteral("SELECT CAST(price AS CHAR) FROM product")).toString(),
             QStringLiteral("12.50"));
}

void TestDatasetWrites::textLengthLimits_data()
{
    // Chooses the widget and whether the text is typed or inserted at once.
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("column");
    QTest::newRow("edit typed") << "edit"
                                << "productcode";
    QTest::newRow("edit pasted") << "edit paste"
                                 << "productcode";
    QTest::newRow("memo typed") << "memo"
                                << "note";
    QTest::newRow("memo pasted") << "memo paste"
                                 << "note";
    QTest::newRow("grid cell") << "grid"
                               << "productcode";
}

void TestDatasetWrites::textLengthLimits()
{
    QFETCH(QString, kind);
    QFETCH(QString, column);
    Dataset *ds = table(m_db->db());
    QVERIFY(ds->open().ok());
    // The limit comes from the field's size; for VARCHAR(20) it must be 20.
    const int limit = ds->fieldByName(column).size();
    QVERIFY(limit > 0);
    if (column == QLatin1String("productcode"))
        QCOMPARE(limit, 20);
    // Five characters over the limit.
    const QString tooLong = QString(limit + 5, QLatin1Char('x'));
    DataSource source(ds);
    if (kind.startsWith(QLatin1String("edit"))) {
        DbEdit edit(&source, column);
        edit.show();
        edit.setFocus();
        edit.selectAll();
        if (kind.endsWith(QLatin1String("paste"))) {
            edit.insert(tooLong); // what a paste does with the clipboard's text
        } else {
            QTest::keyClicks(&edit, tooLong);
        }
        // Typed or inserted, the editor keeps exactly limit characters.
        QCOMPARE(edit.text().size(), limit);
    } else if (kind.startsWith(QLatin1String("memo"))) {
        DbMemo memo(&source, column);
        memo.show();
        memo.setFocus();
        if (kind.endsWith(QLatin1String("paste"))) {
            // A line break is stored as two characters.
            memo.insertPlainText(QStringLiteral("ab\n") + tooLong);
        } else {
            QTest::keyClicks(&memo, QStringLiteral("ab"));
            QTest::keyClick(&memo, Qt::Key_Return);
            // Only limit x's are typed after "ab" and the break, so the memo must cut the text
            // itself.
            QTest::keyClicks(&memo, tooLong.left(limit));
        }
        // With limit L the stored text is "ab", CR LF and L-4 x's, L characters, while the memo
        // shows the break as one character, L-1.
        const QString stored = ds->fieldByName(column).asString();
        QCOMPARE(stored.size(), limit);
        QVERIFY(stored.startsWith(QStringLiteral("ab\r\nxx")));
        QCOMPARE(memo.toPlainText().size(), limit - 1);
    } else {
        // The grid's editor for the cell is a QLineEdit whose maxLength is the field's size;
        // nothing is typed, so the test ends before posting.
        DatasetModel model(ds);
        QTableView view;
        view.setModel(&model);
        DbGridDelegate delegate;
        const QModelIndex cell = model.index(0, model.columnOf(column));
        std::unique_ptr<QWidget> editor(
                delegate.createEditor(view.viewport(), QStyleOptionViewItem(), cell));
        auto *line = qobject_cast<QLineEdit *>(editor.get());
        QVERIFY(line);
        QCOMPARE(line->maxLength(), limit);
        return;
    }
    // The server holds exactly limit characters, and no message was shown: the text was cut
    // without telling.
    QVERIFY(ds->post().ok());
    QCOMPARE(scalar(QStringLiteral("SELECT CHAR_LENGTH(`%1`) FROM product").arg(column)).toInt(),
             limit);
    QVERIFY(m_prompt->messages.isEmpty());
}

void TestDatasetWrites::tooLongValueRefusedAtWrite_data()
{
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("message");
    QTest::newRow("text") << "productcode"
                          << "«Varenummer» er for lang til å lagres: 21 tegn, feltet tar 20. "
                             "Korter inn teksten og lagre igjen.";
    QTest::newRow("binary") << "picture"
                            << "«Bilde» er for stort til å lagres: 17 byte, feltet tar 16.";
}

void TestDatasetWrites::tooLongValueRefusedAtWrite()
{
    QFETCH(QString, column);
    QFETCH(QString, message);
    Dataset *ds = table(m_db->db());
    ds->setDisplayLabel(QStringLiteral("productcode"), QStringLiteral("Varenummer"));
    ds->setDisplayLabel(QStringLiteral("picture"), QStringLiteral("Bilde"));
    QVERIFY(ds->open().ok());
    QVERIFY(ds->edit());
    if (column == QLatin1String("picture")) {
        QCOMPARE(ds->fieldByName(column).size(), 16);
        ds->fieldByName(column).setAsBytes(QByteArray(17, '\xff'));
    } else {
        // Twenty-one characters of two UTF-8 bytes each: the message must still count 21
        // characters.
        ds->fieldByName(column).setAsString(QString(21, QChar(0x00e6)));
    }
    // The refusal comes back in the result and is shown once; the row stays in Edit with the
    // value, and the server row is unchanged.
    const Result r = ds->post();
    QVERIFY(!r.ok());
    QCOMPARE(r.message(), message);
    QCOMPARE(m_prompt->messages, QStringList {message});
    QCOMPARE(ds->state(), Dataset::State::Edit);
    QCOMPARE(scalar(QStringLiteral("SELECT COUNT(*) FROM product WHERE productcode='A100' AND "
                                   "picture IS NULL"))
                     .toInt(),
             1);
}

void TestDatasetWrites::oneMessageWhenConnectionIsGone()
{
    // A workstation whose connection is killed while its account is gone: the connection
    // cannot come back, as when the server stays down.
    const QString user = QStringLiteral("bv_lost_%1").arg(QCoreApplication::applicationPid());
    // The account name carries the process id so that tests run at the same time do not share it.
    QSqlQuery admin(m_db->db());
    QVERIFY(admin.exec(
            QStringLiteral("CREATE USER '%1'@'localhost' IDENTIFIED BY 'pw-lost'").arg(user)));
    QVERIFY(admin.exec(
            QStringLiteral("GRANT ALL ON `%1`.* TO '%2'@'localhost'").arg(m_db->name(), user)));
    // Connects through the test server's socket as the new account; database() with false fetches
    // the named connection without opening it again.
    DbConnection::Settings settings;
    settings.server = TestDatabase::socketPath();
    settings.database = m_db->name();
    settings.user = user;
    settings.password = QStringLiteral("pw-lost");
    const QString name = QStringLiteral("lost_") + m_db->name();
    QVERIFY(DbConnection::open(name, settings).ok());
    const QSqlDatabase lost = QSqlDatabase::database(name, false);

    // Maps product to the caption "Varer" used in the messages; the caption function is global and
    // is cleared at the end.
    Dataset::setTableCaptions([](const QString &t) {
        return t == QLatin1String("product") ? QStringLiteral("Varer") : QString();
    });
    // Three datasets on the lost connection, told apart by object name.
    Dataset *head = table(lost);
    Dataset *lines = table(lost);
    lines->setObjectName(QStringLiteral("ItemsQuery"));
    Dataset *list = table(lost);
    list->setObjectName(QStringLiteral("InvoiceQS"));
    for (Dataset *ds : {head, lines, list})
        QVERIFY(ds->open().ok());

    // Every connection of the account goes, the lists' reading connections too.
    QVERIFY(admin.exec(QStringLiteral("DROP USER '%1'@'localhost'").arg(user)));
    // Kills each of the account's connections found in the process list; at least one must have
    // gone.
    QSqlQuery ids(m_db->db());
    QVERIFY(ids.exec(QStringLiteral("SELECT ID FROM information_schema.PROCESSLIST "
                                    "WHERE USER='%1'")
                             .arg(user)));
    int killed = 0;
    while (ids.next())
        killed += admin.exec(QStringLiteral("KILL %1").arg(ids.value(0).toLongLong())) ? 1 : 0;
    QVERIFY(killed >= 1);

    // A failed post and two failed refreshes give one message between them.
    QVERIFY(head->edit());
    head->fieldByName(QStringLiteral("producttext")).setAsString(QStringLiteral("Beholdes"));
    QVERIFY(!head->post().ok());
    QVERIFY(!lines->refresh().ok());
    QVERIFY(!list->refresh().ok());

    QCOMPARE(m_prompt->messages.size(), 1);
    const QString shown = m_prompt->messages.constFirst();
    QCOMPARE(shown,
             QStringLiteral("Mistet forbindelsen med databasen, og posten i Varer ble ikke "
                            "lagret. Det du har skrevet, er beholdt; prøv å lagre igjen."));
    // The server's own words go to the log only.
    QVERIFY(m_prompt->details.isEmpty());
    // The edit survives the failure: still Edit, typed text kept.
    QCOMPARE(head->state(), Dataset::State::Edit);
    QCOMPARE(head->fieldByName(QStringLiteral("producttext")).asString(),
             QStringLiteral("Beholdes"));

    // The next operation tells again.
    QCoreApplication::processEvents();
    // After the events are run, the next failure is reported again, this time as a read.
    QVERIFY(!list->refresh().ok());
    QCOMPARE(m_prompt->messages.size(), 2);
    QVERIFY(m_prompt->messages.last().startsWith(
            QStringLiteral("Mistet forbindelsen med databasen, og Varer kunne ikke leses.")));
    // Cleared so later tests get no captions; the cancel drops the kept edit.
    Dataset::setTableCaptions(nullptr);
    head->cancel();
}

void TestDatasetWrites::rowReadAgainAlone_data()
{
    QTest::addColumn<QString>("elsewhere");
    // Whether refreshRecord succeeds; shown is the text left in the field.
    QTest::addColumn<bool>("read");
    QTest::addColumn<QString>("shown");
    QTest::newRow("changed elsewhere")
            << "UPDATE product SET producttext='Skrue 4x40' WHERE productcode='A100'" << true
            << "Skrue 4x40";
    QTest::newRow("deleted elsewhere")
            << "DELETE FROM product WHERE productcode='A100'" << false << "Skrue";
    // The read fails; the old values must not pass for a fresh read.
    QTest::newRow("read fails") << "RENAME TABLE product TO product_gone" << false << "Skrue";
}

// The change comes from another connection, so the dataset holds the old row until refreshRecord
// reads it alone.
void TestDatasetWrites::rowReadAgainAlone()
{
    QFETCH(QString, elsewhere);
    QFETCH(bool, read);
    QFETCH(QString, shown);
    Dataset *ds = table(m_db->db());
    QVERIFY(ds->open().ok());
    QSqlQuery other(m_db->openExtraConnection(QStringLiteral("other")));
    QVERIFY2(other.exec(elsewhere), qPrintable(other.lastError().text()));

    QCOMPARE(ds->refreshRecord(), read);
    QCOMPARE(ds->fieldByName(QStringLiteral("producttext")).asString(), shown);
    // Even when the row is gone or unreadable, the dataset still holds its one row.
    QCOMPARE(ds->recordCount(), 1);
}

void TestDatasetWrites::strictSession()
{
    // The session runs in strict mode without NO_ZERO_DATE.
    QCOMPARE(scalar(QStringLiteral("SELECT @@SESSION.sql_mode")).toString(),
             QStringLiteral("STRICT_TRANS_TABLES,NO_ENGINE_SUBSTITUTION"));
    // What a check of ours could miss, the server refuses instead of cutting.
    QSqlQuery q(m_db->db());
    // Both statements exceed their column: a TINYINT and a VARCHAR(20), the server refuses them
    // rather than cutting.
    QVERIFY(!q.exec(QStringLiteral("UPDATE product SET vatcode=4294967297")));
    QVERIFY(!q.exec(QStringLiteral("UPDATE product SET productcode=REPEAT('x', 21)")));
    // Zero dates stay allowed.
    QVERIFY2(q.exec(QStringLiteral("UPDATE product SET startdate='0000-00-00'")),
             qPrintable(q.lastError().text()));
}

QTEST_MAIN(TestDatasetWrites)
#include "tst_datasetwrites.moc"
