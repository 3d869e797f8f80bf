/*
 * Tests TerminalImport, which reads a terminal file of code and count lines and applies it to
 * stock or to an order's lines, together with its merge helper, its default settings and its two
 * windows. Each test writes FORM.DAT in a temporary folder that the settings from init point to.
 * It then runs an import and checks stocks, order lines, the error list, the error file
 * FORM_ERROR.DAT and whether the terminal file is kept. For refused files, table checksums are
 * taken before the run and compared afterwards, so no table may change. The global current order
 * id and the dialog form are shared state reset by tests or cleanup.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"

#include "core/DataUnit.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "registers/ProductTerminal.h"
#include "registers/ui/ProductTerminal.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QtTest>

// A terminal file's readings applied to stock and to an order, on products of their own:
//
//  id    code    EAN            stock
//  9001  1234    -              10
//  9002  12345   -              20
//  9003  X-1     7000000000017  5
class TestProductTerminal : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void merge();
    void defaults();
    void stockRun_data();
    void stockRun();
    void stockRunRefusesBadFile_data();
    void stockRunRefusesBadFile();
    void stockRunIsOneTransaction();
    void errorFileAcrossRuns();
    void orderRun();
    void orderRunKeepsLinesOnNo();
    void badFiles_data();
    void badFiles();
    void visibleCardChoosesTarget();
    void settingsWindow();

private:
    // Order 100, current, with one line: 1234 × 7.
    void openOrderWithLine();
    void writeTerminal(const QByteArray &bytes);
    double stock(int id) const;
    // Both paths lie in m_dir, the folder init stores in the settings, and FORM.DAT is the
    // filename stored there too.
    QString terminalPath() const { return m_dir.path() + QStringLiteral("/FORM.DAT"); }
    QString errorPath() const { return m_dir.path() + QStringLiteral("/FORM_ERROR.DAT"); }
    QByteArray readFile(const QString &path) const;

    // Owns the test database and module; rebuilt in init and released in cleanup for every test
    // function.
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
    // Created once for the test object and shared by all test functions, so files an earlier test
    // left in it can still be there.
    QTemporaryDir m_dir;
};

void TestProductTerminal::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO product (id, productcode, EAN, producttext, instock, price) VALUES "
            "(9001, '1234', NULL, 'Kabel', 10, 100), (9002, '12345', NULL, 'Bryter', 20, 50), "
            "(9003, 'X-1', '7000000000017', 'Lampe', 5, 80)")));
    // Removes a terminal or error file an earlier test left, so no run reads old lines or appends
    // to an old error file.
    QFile::remove(terminalPath());
    QFile::remove(errorPath());
    // Settings every test starts from: the temporary folder, FORM.DAT, a comma separator, the file
    // kept after a run and no merging; tests change single keys.
    RegWriteString(QStringLiteral("ProductTerminalFilePath"), m_dir.path());
    RegWriteString(QStringLiteral("ProductTerminalFilename"), QStringLiteral("FORM.DAT"));
    RegWriteString(QStringLiteral("TerminalFileSeperator"), QStringLiteral(","));
    RegWriteBool(QStringLiteral("TerminalFileDeleteOnDone"), false);
    RegWriteBool(QStringLiteral("MergeTerminalData"), false);
    m->TableOpen(m->ProductTable, false, false);
}

void TestProductTerminal::cleanup()
{
    // The dialog a test showed is deleted before the fixture it was opened on.
    delete ProductTerminalDialogForm;
    m = nullptr;
    f.reset();
}

void TestProductTerminal::openOrderWithLine()
{
    QVERIFY(f->exec(QStringLiteral("INSERT INTO orders (id, ordernumber, status) VALUES "
                                   "(100, 6000, 'Pågående')")));
    QVERIFY(f->exec(QStringLiteral("INSERT INTO items (id, orderid, productcode, itemcount) "
                                   "VALUES (900, 100, '1234', 7)")));
    // CurrentOrderId is global and cleanup leaves it, so the order stays current until a test
    // resets it.
    CurrentOrderId = 100;
    m->OpenDocumentItems(QStringLiteral("order"), 100);
}

void TestProductTerminal::writeTerminal(const QByteArray &bytes)
{
    // The QFile closes at the end of scope, so the bytes are on disk before a run opens the file;
    // WriteOnly truncates any earlier content.
    QFile file(terminalPath());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

QByteArray TestProductTerminal::readFile(const QString &path) const
{
    QFile file(path);
    // A missing file reads as empty bytes; tests use QFile::exists where absence itself matters.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

double TestProductTerminal::stock(int id) const
{
    // Reads instock from the database, not from the dataset, so it sees what a run committed.
    return f->scalar(QStringLiteral("SELECT instock FROM product WHERE id=") + QString::number(id))
            .toDouble();
}

void TestProductTerminal::merge()
{
    // Lines with the same code are summed, 2 + 3 = 5 for 100, and 100 is sorted before 200.
    QCOMPARE(TerminalImport::mergeLines({"100,2", "200,1", "100,3"}, QStringLiteral(",")),
             QStringList({"100,5", "200,1"}));
    // A count that is no number keeps its line for the run to report.
    QCOMPARE(TerminalImport::mergeLines({"7;x", "7;1,5", "7;2"}, QStringLiteral(";")),
             QStringList({"7;3.5", "7;x"}));

    // The file is rewritten sorted and merged before the run.
    RegWriteBool(QStringLiteral("MergeTerminalData"), true);
    // Mode 2 adds: 12345, merged to 5, finds 1234 by its code without the last character, 10 + 5 =
    // 15, and the EAN line gives 5 + 1 = 6.
    writeTerminal("12345,2\r\n7000000000017,1\r\n12345,3\r\n");
    TerminalImport run(m);
    QVERIFY(run.applyToStock(2));
    QCOMPARE(readFile(terminalPath()), QByteArray("12345,5\r\n7000000000017,1\r\n"));
    QCOMPARE(stock(9001), 15.0);
    QCOMPARE(stock(9003), 6.0);
}

void TestProductTerminal::defaults()
{
    // Empty path and name make ApplyTerminalDefaults fill in FORM.DAT in the import folder;
    // TerminalFilePath then joins the two.
    RegWriteString(QStringLiteral("ProductTerminalFilePath"), QString());
    RegWriteString(QStringLiteral("ProductTerminalFilename"), QString());
    ApplyTerminalDefaults();
    QCOMPARE(RegReadString(QStringLiteral("ProductTerminalFilename")), QStringLiteral("FORM.DAT"));
    QCOMPARE(RegReadString(QStringLiteral("ProductTerminalFilePath")),
             pluventopath(QStringLiteral("import")));
    QCOMPARE(TerminalFilePath(), QDir(pluventopath(QStringLiteral("import"))).filePath("FORM.DAT"));
}

void TestProductTerminal::stockRun_data()
{
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QByteArray>("lineEnd");
    QTest::addColumn<int>("mode");
    QTest::addColumn<QList<double>>("stocks"); // of 9001, 9002, 9003 afterwards

    // 12345 is 1234 by its code without the last character; 7000000000017 is 9003 by EAN.
    // Each separator once, both line ends, every mode.
    const QByteArray crlf("\r\n"), lf("\n");
    // 9001 starts at 10 and is read with 3, 9003 starts at 5 and is read with 2: add gives 13 and
    // 7, subtract 7 and 3, value 3 and 2. 9002 stays at 20 in every row, although its own code is
    // 12345.
    QTest::newRow("comma CRLF add") << "," << crlf << 2 << QList<double> {13, 20, 7};
    QTest::newRow("semicolon LF subtract") << ";" << lf << 1 << QList<double> {7, 20, 3};
    QTest::newRow("tab CRLF value") << "\t" << crlf << 0 << QList<double> {3, 20, 2};
    QTest::newRow("blank LF add") << " " << lf << 2 << QList<double> {13, 20, 7};
}

void TestProductTerminal::stockRun()
{
    QFETCH(QString, separator);
    QFETCH(QByteArray, lineEnd);
    QFETCH(int, mode);
    QFETCH(QList<double>, stocks);
    RegWriteString(QStringLiteral("TerminalFileSeperator"), separator);
    const QByteArray sep = separator.toLatin1();
    // Two lines that match, then 999, which matches no code or EAN and must end in the error list.
    writeTerminal("12345" + sep + "3" + lineEnd + "7000000000017" + sep + "2" + lineEnd + "999" +
                  sep + "4" + lineEnd);

    TerminalImport run(m);
    QVERIFY(run.applyToStock(mode));
    QCOMPARE(stock(9001), stocks[0]);
    QCOMPARE(stock(9002), stocks[1]);
    QCOMPARE(stock(9003), stocks[2]);
    const QString lastsale =
            f->scalar("SELECT DATE_FORMAT(lastsale, '%Y') FROM product WHERE id=9001").toString();
    // lastsale of 9001 is expected to carry this year only after subtract, mode 1.
    QCOMPARE(lastsale == QString::number(QDate::currentDate().year()), mode == 1);
    QCOMPARE(run.errorList, QStringList({"Finner ikke varenummer eller EAN-nummer 999, 4 ENH"}));
    QVERIFY(run.errorPanelOpen);
    // Every row expects the error file with comma and CRLF, whatever separator and line end the
    // terminal file used.
    QCOMPARE(readFile(errorPath()), QByteArray("999,4\r\n"));
    // TerminalFileDeleteOnDone is false from init, so the terminal file stays.
    QVERIFY(QFile::exists(terminalPath()));
}

// A stock file with a line that cannot be read, or cut in its last line, changes no stock and
// no table; the error list names the line.
void TestProductTerminal::stockRunRefusesBadFile_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("errors");
    const QString refused = QStringLiteral("Filen er ikke lest inn: rett linjene som er nevnt "
                                           "over og les den inn på nytt. Ingenting er lagret.");
    QTest::newRow("count no number") << QByteArray("12345,3\r\n1234,mange\r\n")
                                     << QStringList {"FEIL I LINJE: 2: 1234,mange", refused};
    QTest::newRow("count empty") << QByteArray("12345,3\r\n1234,\r\n")
                                 << QStringList {"FEIL I LINJE: 2: 1234,", refused};
    QTest::newRow("cut in its last line")
            << QByteArray("12345,3\r\n7000000000017,2\r\n1234")
            << QStringList {"Linje 3 i filen: filen slutter midt i linjen, linjen er ikke hel. "
                            "Ingenting er lagret."};
}

void TestProductTerminal::stockRunRefusesBadFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, errors);
    writeTerminal(bytes);
    // Checksums of all tables before the run; equal afterwards means the refusal changed no table.
    const QStringList sums = f->tableChecksums();
    TerminalImport run(m);
    QVERIFY(!run.applyToStock(2));
    QCOMPARE(f->tableChecksums(), sums);
    // Compares only the last entries of the error list, as many as the row gives, leaving any
    // earlier ones unchecked.
    QCOMPARE(run.errorList.mid(run.errorList.size() - errors.size()), errors);
    QVERIFY(run.errorPanelOpen);
    // A refused file writes no error file and leaves the terminal file byte for byte as it was.
    QVERIFY(!QFile::exists(errorPath()));
    QCOMPARE(readFile(terminalPath()), bytes);
}

void TestProductTerminal::stockRunIsOneTransaction()
{
    RegWriteBool(QStringLiteral("TerminalFileDeleteOnDone"), true);
    // 9003's line comes after 9001's, so 9001 still at 10 after the failure shows its update was
    // rolled back with the rest.
    QVERIFY(f->exec(
            QStringLiteral("CREATE TRIGGER stop_9003 BEFORE UPDATE ON product FOR EACH ROW "
                           "BEGIN IF NEW.id = 9003 THEN SIGNAL SQLSTATE '45000'; END IF; END")));
    writeTerminal("12345,3\n7000000000017,2\n");
    TerminalImport run(m);
    QVERIFY(!run.applyToStock(2));
    QCOMPARE(stock(9001), 10.0);
    // Deleting on done is on, yet the failed run keeps the file.
    QVERIFY(QFile::exists(terminalPath()));

    QVERIFY(f->exec(QStringLiteral("DROP TRIGGER stop_9003")));
    // The same TerminalImport runs again once the trigger is gone: 10 + 3 = 13, and the file is
    // now deleted.
    QVERIFY(run.applyToStock(2));
    QCOMPARE(stock(9001), 13.0);
    QVERIFY(!QFile::exists(terminalPath()));
}

void TestProductTerminal::errorFileAcrossRuns()
{
    // Cleared so that last() below reads only this test's messages.
    f->prompt().messages.clear();
    writeTerminal("999,4\n");
    TerminalImport first(m);
    QVERIFY(first.applyToStock(2));
    // A later window finds the errors of the earlier run and adds its own.
    writeTerminal("888,1\n");
    TerminalImport second(m);
    QVERIFY(second.applyToStock(2));
    // The second run appends 888 to the error file the first run left, instead of replacing it.
    QCOMPARE(readFile(errorPath()), QByteArray("999,4\r\n888,1\r\n"));

    // While the terminal file is there, the error list is not run.
    QVERIFY(!second.rerunErrorList(TerminalStock, 2));
    QCOMPARE(
            f->prompt().messages.last(),
            QStringLiteral("Filen ") + terminalPath() +
                    QStringLiteral(" finnes fortsatt. Les den inn før feillisten kjøres på nytt."));
    QCOMPARE(readFile(errorPath()), QByteArray("999,4\r\n888,1\r\n"));

    // Product 999 has come: only 888 is left in the error file.
    QVERIFY(QFile::remove(terminalPath()));
    QVERIFY(f->exec(QStringLiteral("INSERT INTO product (id, productcode, instock) VALUES "
                                   "(9004, '99', 0)")));
    QVERIFY(second.rerunErrorList(TerminalStock, 2));
    QCOMPARE(stock(9004), 4.0);
    QCOMPARE(readFile(errorPath()), QByteArray("888,1\r\n"));

    // Without file the run says so.
    QFile::remove(terminalPath());
    // readIn with no terminal file fails and names the missing path.
    QVERIFY(!second.readIn(TerminalStock, 2));
    QCOMPARE(f->prompt().messages.last(), QStringLiteral("Finner ikke filen ") + terminalPath());
}

void TestProductTerminal::orderRun()
{
    QVERIFY(f->exec(QStringLiteral("INSERT INTO orders (id, ordernumber, status) VALUES "
                                   "(100, 6000, 'Pågående')")));
    // OrderTable is reopened filtered to order 100, so that order is current in the dataset as
    // well as in CurrentOrderId.
    m->OrderTable->close();
    m->OrderTable->setFilterSql(QStringLiteral("id=100"));
    m->TableOpen(m->OrderTable, false, false);
    CurrentOrderId = 100;
    m->OpenDocumentItems(QStringLiteral("order"), 100);
    // A filter the run must leave as it found it, checked at the end.
    m->ProductTable->setFilterSql(QStringLiteral("productgroup='INGEN'"));
    RegWriteBool(QStringLiteral("TerminalFileDeleteOnDone"), true);

    // A document reading looks for the whole code first.
    writeTerminal("12345,2\r\n7000000000017;x,1\r\n 7000000000017,1,5 "
                  "\r\n1234,\r\n777,1\r\n");
    // The file's lines: 12345 is found whole as 9002; 7000000000017;x is no code, since comma is
    // the separator; the blank-padded EAN line finds X-1 with count 1 and its third field unused;
    // 1234 has no count; 777 is unknown.
    TerminalImport run(m);
    // Mode 1 enters each count negated, 2 as -2 and 1 as -1, as the expected lines show.
    QVERIFY(run.applyToDocument(TerminalOrder, 1));
    auto lines = [this] {
        return f->scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(productcode, '=', itemcount) "
                                        "ORDER BY id) FROM items WHERE orderid=100"))
                .toString();
    };
    // 1234 with an empty count gives neither a line nor an error entry.
    QCOMPARE(lines(), QStringLiteral("12345=-2,X-1=-1"));
    QVERIFY(!f->scalar("SELECT mark FROM items WHERE orderid=100 LIMIT 1").toString().isEmpty());
    QCOMPARE(run.errorList,
             QStringList({"Finner ikke varenummer eller EAN-nummer 7000000000017;x, 1 ENH",
                          "Finner ikke varenummer eller EAN-nummer 777, 1 ENH"}));
    // Deleting on done was switched on above, so the read file is gone.
    QVERIFY(!QFile::exists(terminalPath()));
    QCOMPARE(m->ProductTable->filterSql(), QStringLiteral("productgroup='INGEN'"));

    // "Bruk som ordreantall": the lines are replaced after "Ja".
    writeTerminal("1234,4\n");
    f->prompt().yesNoAnswers = {true};
    // Mode 0 replaces the order's lines after the queued yes, leaving 1234 × 4 as the only line.
    QVERIFY(run.applyToDocument(TerminalOrder, 0));
    QCOMPARE(f->prompt().questions.last(), QStringLiteral("Slette eksisterende ordrelinjer?"));
    QCOMPARE(lines(), QStringLiteral("1234=4"));
}

void TestProductTerminal::orderRunKeepsLinesOnNo()
{
    openOrderWithLine();
    RegWriteBool(QStringLiteral("TerminalFileDeleteOnDone"), true);
    writeTerminal("12345,2\n");
    f->prompt().yesNoAnswers = {false};
    TerminalImport run(m);
    QVERIFY(!run.applyToDocument(TerminalOrder, 0));
    QCOMPARE(f->scalar("SELECT COUNT(*) FROM items WHERE orderid=100").toInt(), 1);
    QVERIFY(QFile::exists(terminalPath()));
}

// Terminal files in other encodings and with lines that cannot be read, used as the order's
// lines ("Bruk som ordreantall"): the run's outcome, its last error line, and the order's lines
// afterwards (1234=7 before: a file that cannot be read deletes nothing).
void TestProductTerminal::badFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<QString>("lastError");
    QTest::addColumn<QString>("lines");

    const QString refused = QStringLiteral("Filen er ikke lest inn: rett linjene som er nevnt "
                                           "over og les den inn på nytt. Ingenting er lagret.");
    QTest::newRow("UTF-16 with mark")
            << EncodeEditedText("12345,2\r\n", EditedTextEncoding::Utf16LE) << true << QString()
            << "12345=2";
    QTest::newRow("UTF-16 without mark")
            << EncodeEditedText("12345,2\r\n", EditedTextEncoding::Utf16LE).mid(2) << false
            << "Linje 3 i filen: linjen har NUL-tegn (filen kan være i et tegnsett som ikke kan "
               "leses). Ingenting er lagret."
            << "1234=7";
    // EF BB BF is the UTF-8 byte order mark; the file after it is read as usual.
    QTest::newRow("UTF-8 with mark") << QByteArray("\xEF\xBB\xBF"
                                                   "12345,2\r\n")
                                     << true << QString() << "12345=2";
    // UTF-8 letters with bytes that are not UTF-8: refused whole, never read as Windows-1252.
    QTest::newRow("UTF-8 and a Windows-1252 line") << QStringLiteral("12345,2;Blå\r\n").toUtf8() +
                    QStringLiteral("1234,3;Rød\r\n").toLatin1()
                                                   << false
                                                   << "Kan ikke lese filen " + terminalPath() +
                    ": den har både UTF-8-tegn og tegn som ikke er UTF-8 (det første på linje 2), "
                    "og kan ikke leses uten at teksten blir feil. Ingenting er lest inn."
                                                   << "1234=7";
    QTest::newRow("NUL in a field")
            << QByteArray("12345,2\r\n1234,\0 3\r\n", 19) << false << refused << "1234=7";
    QTest::newRow("count out of range")
            << QByteArray("12345,2\r\n1234,1e20\r\n") << false << refused << "1234=7";
    // 1e12 is refused at the price 100 init gives 1234, though it is smaller than the refused
    // 1e20.
    QTest::newRow("count times price")
            << QByteArray("12345,2\r\n1234,1e12\r\n") << false << refused << "1234=7";
    // Fields after the count are ignored: 12345 × 2 replaces the line.
    QTest::newRow("too many fields")
            << QByteArray("12345,2,3,4\r\n") << true << QString() << "12345=2";
    QTest::newRow("no separator") << QByteArray("12345\r\n") << false << refused << "1234=7";
    QTest::newRow("cut in the middle")
            << QByteArray("12345,2\r\n1234") << false
            << "Linje 2 i filen: filen slutter midt i linjen, linjen er ikke hel. Ingenting er "
               "lagret."
            << "1234=7";
}

void TestProductTerminal::badFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(QString, lastError);
    QFETCH(QString, lines);
    openOrderWithLine();
    writeTerminal(bytes);
    f->prompt().yesNoAnswers = {true};
    // Checksums before the run, compared afterwards only for refused files, since an accepted file
    // replaces lines.
    const QStringList sums = f->tableChecksums();
    TerminalImport run(m);
    QCOMPARE(run.applyToDocument(TerminalOrder, 0).ok(), ok);
    if (!ok)
        QCOMPARE(f->tableChecksums(), sums);
    // value() returns an empty string for an empty list, so an empty lastError means nothing was
    // listed.
    QCOMPARE(run.errorList.value(run.errorList.size() - 1), lastError);
    QCOMPARE(f->scalar(QStringLiteral("SELECT GROUP_CONCAT(CONCAT(productcode, '=', itemcount) "
                                      "ORDER BY id) FROM items WHERE orderid=100"))
                     .toString(),
             lines);
    // CurrentOrderId is global and cleanup leaves it, so each row clears it.
    CurrentOrderId = 0;
}

void TestProductTerminal::visibleCardChoosesTarget()
{
    // Opened for a purchase order, the target box has three entries with the last one chosen;
    // shown again for stock, the same window relabels entry 2.
    ShowProductTerminalDialog(TerminalPO);
    TProductTerminalDialogForm *w = ProductTerminalDialogForm;
    QVERIFY(w && w->isVisible());
    QCOMPARE(w->TM->count(), 3);
    QCOMPARE(w->TM->itemText(0), QStringLiteral("Bruk som antall i bestilling"));
    QCOMPARE(w->TM->currentIndex(), 2);
    ShowProductTerminalDialog(TerminalStock);
    QCOMPARE(w->TM->itemText(2), QStringLiteral("Legg til antall på lager"));

    // A stock run that lists nothing closes the window.
    writeTerminal("12345,1\n");
    w->TM->setCurrentIndex(2);
    // Entry 2 adds to stock: 10 + 1 = 11, and with nothing listed the window closes.
    w->LesInnClick();
    QCOMPARE(stock(9001), 11.0);
    QVERIFY(!w->isVisible());

    // One that lists an error stays open with the error panel.
    ShowProductTerminalDialog(TerminalStock);
    writeTerminal("555,1\n");
    // 555 is unknown, so the window stays open with its error panel listing that one line.
    w->LesInnClick();
    QVERIFY(w->isVisible());
    QVERIFY(w->ErrorPanel->isChecked());
    QCOMPARE(w->ErrorList->count(), 1);
    w->close();
}

void TestProductTerminal::settingsWindow()
{
    // A stored tab is shown as Tab; CRLF+ matches no entry.
    RegWriteString(QStringLiteral("TerminalFileSeperator"), QStringLiteral("\t"));
    RegWriteString(QStringLiteral("TerminalFileLineFeed"), QStringLiteral("CRLF+"));
    TProductTerminalForm *w = EnsureProductTerminalForm();
    w->show();
    QCOMPARE(w->SeparatorBox->currentText(), QStringLiteral("Tab"));
    // A stored value that matches no entry leaves the box at its first entry.
    QCOMPARE(w->LineFeedBox->currentText(), QStringLiteral("CRLF"));
    QCOMPARE(w->FolderEdit->text(), m_dir.path());
    // The warning follows the folder field: hidden for the existing folder, shown once the text
    // names one that does not exist.
    QVERIFY(!w->FolderWarning->isVisibleTo(w));
    w->FolderEdit->setText(m_dir.path() + QStringLiteral("/finnes-ikke"));
    QVERIFY(w->FolderWarning->isVisibleTo(w));
    // Entries 1 and 2 store as semicolon and LF, as the values read after close show.
    w->SeparatorBox->setCurrentIndex(1);
    w->LineFeedBox->setCurrentIndex(2);
    w->MergeData->setChecked(true);
    // Closing the window stores its choices; the folder is stored as typed even though it does not
    // exist.
    w->close();
    QCOMPARE(RegReadString(QStringLiteral("TerminalFileSeperator")), QStringLiteral(";"));
    QCOMPARE(RegReadString(QStringLiteral("TerminalFileLineFeed")), QStringLiteral("LF"));
    QVERIFY(RegReadBool(QStringLiteral("MergeTerminalData")));
    QCOMPARE(TerminalFolder(), m_dir.path() + QStringLiteral("/finnes-ikke"));
    // The settings window is deleted here, as cleanup deletes only the dialog.
    delete w;
}

QTEST_MAIN(TestProductTerminal)
#include "tst_productterminal.moc"
