/*
 * Checks SqlScript, which splits a MySQL-style script into statements and decodes the script's
 * bytes into text. statements returns only the statement texts, split returns Statement values
 * that also carry the line each statement starts on, and decode reports success together with the
 * first bad line. Table-driven rows cover quoting, comments, executable comments, DELIMITER and
 * encodings.
 */
#include "platform/SqlScript.h"

#include <QtTest>

class TestSqlScript : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void splits_data();
    void splits();
    void statementLines();
    void decodes_data();
    void decodes();
};

void TestSqlScript::splits_data()
{
    QTest::addColumn<QString>("script");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("plain") << "SELECT 1; SELECT 2;" << QStringList {"SELECT 1", "SELECT 2"};
    QTest::newRow("last without terminator") << "SELECT 1;\nSELECT 2\n"
                                             << QStringList {"SELECT 1", "SELECT 2"};
    // Statements that hold only blanks are dropped, not returned as empty strings.
    QTest::newRow("empty statements") << " ;; \n ;\n" << QStringList {};
    QTest::newRow("empty script") << "" << QStringList {};
    QTest::newRow("semicolon in single quotes")
            << "INSERT INTO t VALUES ('a;b'); SELECT 2"
            << QStringList {"INSERT INTO t VALUES ('a;b')", "SELECT 2"};
    // In single quotes a backslash escapes the quote, so the ';' after it is still inside the
    // string.
    QTest::newRow("backslash-escaped single quote")
            << R"(SELECT 'it\'s; here', 1; SELECT 2)"
            << QStringList {R"(SELECT 'it\'s; here', 1)", "SELECT 2"};
    // An escaped backslash does not escape the closing quote that follows it.
    QTest::newRow("escaped backslash before the closing quote")
            << R"(SELECT 'C:\\'; SELECT 2)" << QStringList {R"(SELECT 'C:\\')", "SELECT 2"};
    QTest::newRow("doubled single quote")
            << "SELECT 'it''s;'; SELECT 2" << QStringList {"SELECT 'it''s;'", "SELECT 2"};
    QTest::newRow("double quotes") << R"(SELECT "a\";b", "c"";d"; SELECT 2)"
                                   << QStringList {R"(SELECT "a\";b", "c"";d")", "SELECT 2"};
    QTest::newRow("backticks, doubled") << "SELECT `a;b` FROM `t``;`; SELECT 2"
                                        << QStringList {"SELECT `a;b` FROM `t``;`", "SELECT 2"};
    // A backslash is an ordinary character in a quoted identifier.
    QTest::newRow("backslash in backticks")
            << R"(SELECT `a\`; SELECT 2)" << QStringList {R"(SELECT `a\`)", "SELECT 2"};
    QTest::newRow("dash comment") << "SELECT 1; -- drop; it's\nSELECT 2;"
                                  << QStringList {"SELECT 1", "SELECT 2"};
    QTest::newRow("dash comment ends the script") << "SELECT 1 --" << QStringList {"SELECT 1"};
    // "--" followed by a non-blank is not a comment, so 1--1 stays in the statement text.
    QTest::newRow("two dashes without a blank are arithmetic")
            << "SELECT 1--1; SELECT 2" << QStringList {"SELECT 1--1", "SELECT 2"};
    // A '#' comment is removed up to its newline, and the newline itself stays in the statement.
    QTest::newRow("hash comment inside a statement")
            << "SELECT 1 # one; two\n, 2;" << QStringList {"SELECT 1 \n, 2"};
    // A block comment is removed, but the blanks on both sides stay, which leaves two spaces.
    QTest::newRow("block comment") << "SELECT /* ; it's */ 1;" << QStringList {"SELECT  1"};
    // A comment with no blank around it is replaced by one space so that the two words stay apart.
    QTest::newRow("block comment between words") << "SELECT/**/1;" << QStringList {"SELECT 1"};
    // A block comment that is never closed removes the rest of the script.
    QTest::newRow("block comment over lines")
            << "/* a;\n b; */ SELECT 1; /* end" << QStringList {"SELECT 1"};
    QTest::newRow("comment markers in strings")
            << "SELECT '-- x', '# y', \"/* z */\";"
            << QStringList {"SELECT '-- x', '# y', \"/* z */\""};
    QTest::newRow("executable comments of a dump")
            << "/*!40101 SET NAMES utf8mb4 */;\n"
               "/*!40103 SET TIME_ZONE='+00:00' */;\n"
               "CREATE TABLE t (a int) /*!50100 PARTITION BY HASH(a) */;"
            << QStringList {"/*!40101 SET NAMES utf8mb4 */", "/*!40103 SET TIME_ZONE='+00:00' */",
                            "CREATE TABLE t (a int) /*!50100 PARTITION BY HASH(a) */"};
    QTest::newRow("MariaDB executable comment and optimizer hint")
            << "/*M!100101 SET sql_mode='' */; SELECT /*+ NO_ICP(t) */ a FROM t;"
            << QStringList {"/*M!100101 SET sql_mode='' */", "SELECT /*+ NO_ICP(t) */ a FROM t"};
    QTest::newRow("executable comment holding a quoted end marker")
            << "/*!50001 SELECT ';*/' */; SELECT 2"
            << QStringList {"/*!50001 SELECT ';*/' */", "SELECT 2"};
    // DELIMITER lines, in either case, change the terminator and are not statements themselves;
    // the terminator "//" is cut from the statement's end.
    QTest::newRow("delimiter") << "DELIMITER //\n"
                                  "CREATE PROCEDURE p() BEGIN SELECT 1; SELECT 2; END//\n"
                                  "delimiter ;\n"
                                  "SELECT 3;"
                               << QStringList {"CREATE PROCEDURE p() BEGIN SELECT 1; SELECT 2; END",
                                               "SELECT 3"};
    // "delimiter" is only read as a directive at the start of a statement, not as a column name
    // inside one.
    QTest::newRow("delimiter as a column name")
            << "SELECT delimiter FROM t;" << QStringList {"SELECT delimiter FROM t"};
    // An unclosed quote takes the rest of the script into one statement.
    QTest::newRow("unterminated quote goes to the server")
            << "SELECT 'abc; SELECT 2" << QStringList {"SELECT 'abc; SELECT 2"};
    QTest::newRow("CRLF lines") << "SELECT 1;\r\n-- c\r\nSELECT 2;\r\n"
                                << QStringList {"SELECT 1", "SELECT 2"};
    QTest::newRow("Norwegian letters")
            << "INSERT INTO t VALUES ('Ærlig; Øst og Åpen');"
            << QStringList {"INSERT INTO t VALUES ('Ærlig; Øst og Åpen')"};
}

void TestSqlScript::splits()
{
    QFETCH(QString, script);
    QFETCH(QStringList, expected);
    QCOMPARE(SqlScript::statements(script), expected);
}

void TestSqlScript::statementLines()
{
    const QString script = QStringLiteral("\n-- header\nSELECT 1;\n/* a\nb */\nSELECT\n2; "
                                          "SELECT 'x\ny';\n\nSELECT 4");
    const QList<SqlScript::Statement> all = SqlScript::split(script);
    QCOMPARE(all.size(), 4);
    QCOMPARE(all.at(0).line, 3);
    QCOMPARE(all.at(1).line, 6);
    QCOMPARE(all.at(1).text, QStringLiteral("SELECT\n2"));
    QCOMPARE(all.at(2).line, 7);
    QCOMPARE(all.at(3).line, 10);
}

// UTF-8, or Windows-1252 when nothing in the file is multi-byte UTF-8; a file with both is
// refused at the line of its first byte that is not UTF-8 (0 when read).
void TestSqlScript::decodes_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("badLine");
    QTest::newRow("ascii") << QByteArray("SELECT 1;\n") << "SELECT 1;\n" << 0;
    QTest::newRow("utf-8")
            << QByteArray("SELECT '\xC3\xA6\xC3\xB8\xC3\xA5 \xC2\xAB\xC2\xBB \xE2\x82\xAC';")
            << "SELECT 'æøå «» €';" << 0;
    // The byte-order mark is removed from the decoded text.
    QTest::newRow("byte-order mark") << QByteArray("\xEF\xBB\xBFSELECT 1") << "SELECT 1" << 0;
    QTest::newRow("windows-1252") << QByteArray("SELECT '\xE6\xF8\xE5 \xAB\x80';")
                                  << "SELECT 'æøå «€';" << 0;
    QTest::newRow("lone byte after utf-8")
            << QByteArray("SELECT '\xC3\xA6';\nSELECT '\xE6';\n") << QString() << 2;
    QTest::newRow("lone byte before utf-8")
            << QByteArray("-- 1\n-- 2\n\xFF\n'\xC3\xA6'") << QString() << 3;
    // A multi-byte sequence cut short counts as a byte that is not UTF-8.
    QTest::newRow("cut sequence") << QByteArray("'\xC3\xA6'\n'\xE2\x82'") << QString() << 2;
    QTest::newRow("surrogate") << QByteArray("'\xC3\xA6'\n\n'\xED\xA0\x80'") << QString() << 3;
    QTest::newRow("mark and windows-1252")
            << QByteArray("\xEF\xBB\xBFSELECT '\xE6'") << QString() << 1;
}

void TestSqlScript::decodes()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(int, badLine);
    QString decoded;
    // Starting at -1 shows that decode itself writes 0 when it succeeds.
    int line = -1;
    QCOMPARE(SqlScript::decode(bytes, &decoded, &line), badLine == 0);
    QCOMPARE(line, badLine);
    // The decoded text is only compared when decoding succeeded.
    if (badLine == 0)
        QCOMPARE(decoded, text);
}

QTEST_GUILESS_MAIN(TestSqlScript)
#include "tst_sqlscript.moc"
