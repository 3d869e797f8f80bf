/*
 * Table-driven checks of the text functions behind the access window: reading one area's letters
 * from a rights text, keeping the entries the window does not edit, building the text from ticked
 * letters, the length rule for server accounts, merging ticked persons into a persons text, and
 * escaping a user search. Each test fetches its row and compares one function's result with the
 * expected string; builtText also reads its own result back through AccessLettersOf, so building
 * and reading are checked against each other.
 */
#include "admin/UserAccess.h"
#include "admin/UserList.h"

#include <QtTest>

// The rights text as the access window reads and writes it, and the persons text of cards.
class TestRightsText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void lettersOfAnArea_data();
    void lettersOfAnArea();
    void keptEntries_data();
    void keptEntries();
    void builtText_data();
    void builtText();
    void accountTextLength_data();
    void accountTextLength();
    void pickedPersons_data();
    void pickedPersons();
    void searchMatchesLiterally();
};

// The rows show that an entry counts only for its own area name: "subproject" gives nothing for
// project, "documentation" nothing for document, "productview" nothing for product, while
// "documents" does count for document; an entry needs both '=' and ';', and the first entry of a
// name wins.
void TestRightsText::lettersOfAnArea_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("letters");
    QTest::newRow("empty text") << ""
                                << "offer"
                                << "";
    QTest::newRow("own entry") << "offer=RF;\r\norders=RW;\r\n"
                               << "orders"
                               << "RW";
    QTest::newRow("project not from subproject") << "subproject=RWA;\r\n"
                                                 << "project"
                                                 << "";
    QTest::newRow("project beside subproject") << "subproject=RWA;\r\nproject=R;\r\n"
                                               << "project"
                                               << "R";
    QTest::newRow("document not from documentation") << "documentation=RW;\r\n"
                                                     << "document"
                                                     << "";
    QTest::newRow("product not from productview") << "productview=RF;\r\n"
                                                  << "product"
                                                  << "";
    QTest::newRow("plural entry") << "documents=R;\r\n"
                                  << "document"
                                  << "R";
    QTest::newRow("users") << "users=RWDIA;\r\n"
                           << "users"
                           << "RWDIA";
    QTest::newRow("missing semicolon") << "offer=RW;\r\norders=RW"
                                       << "orders"
                                       << "";
    QTest::newRow("no equals sign") << "orders;offer=R;"
                                    << "orders"
                                    << "";
    QTest::newRow("first entry decides") << "offer=R;offer=RW;"
                                         << "offer"
                                         << "R";
}

void TestRightsText::lettersOfAnArea()
{
    QFETCH(QString, text);
    QFETCH(QString, area);
    QFETCH(QString, letters);
    QCOMPARE(AccessLettersOf(text, area), letters);
}

// Entries of areas the window does not edit come back one per line ending in CRLF, in a fixed key
// order and only the first of each key; entries of edited areas such as offer, users and document
// are dropped, as is one without a closing ';'. Example: inifile, today, documentation, album come
// back as documentation, album, today, inifile.
void TestRightsText::keptEntries_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kept");
    QTest::newRow("none") << "offer=RWDIAF;\r\n"
                          << "";
    QTest::newRow("files is not file") << "offer=R;\r\nfiles=O;\r\n"
                                       << "files=O;\r\n";
    QTest::newRow("file and files once each") << "files=R;\r\nfile=O;\r\n"
                                              << "file=O;\r\nfiles=R;\r\n";
    QTest::newRow("album is not photoalbum") << "photoalbum=R;\r\n"
                                             << "photoalbum=R;\r\n";
    QTest::newRow("written in key order")
            << "inifile=R;\r\ntoday=F;\r\ndocumentation=RW;\r\nalbum=W;\r\n"
            << "documentation=RW;\r\nalbum=W;\r\ntoday=F;\r\ninifile=R;\r\n";
    QTest::newRow("first of a key only") << "mail=R;mail=RW;"
                                         << "mail=R;\r\n";
    QTest::newRow("missing semicolon") << "offer=R;\r\nimap=R"
                                       << "";
    QTest::newRow("edited areas stay out") << "users=A;document=R;"
                                           << "";
}

void TestRightsText::keptEntries()
{
    QFETCH(QString, text);
    QFETCH(QString, kept);
    QCOMPARE(KeptRightsEntries(text), kept);
}

// Ticked letters in any order are written in the fixed letter order, e.g. "users:FADIWR" becomes
// "users=RWDIAF;", areas follow the list's order (offer and users before certificate), and the
// kept text comes last.
void TestRightsText::builtText_data()
{
    QTest::addColumn<QStringList>("letters"); // "area:letters" pairs
    QTest::addColumn<QString>("kept");
    QTest::addColumn<QString>("text");
    QTest::newRow("nothing ticked") << QStringList() << ""
                                    << "";
    QTest::newRow("kept only") << QStringList() << "file=O;\r\n"
                               << "file=O;\r\n";
    QTest::newRow("read and favourite on offers") << QStringList {"offer:FR"} << ""
                                                  << "offer=RF;\r\n";
    QTest::newRow("written order and letter order")
            << QStringList {"certificate:A", "offer:WR", "users:FADIWR"} << "mail=R;\r\n"
            << "offer=RW;\r\nusers=RWDIAF;\r\ncertificate=A;\r\nmail=R;\r\n";
}

// Builds one string per area in UserAccessAreas order, empty for areas no pair names; a later pair
// for the same area overrides an earlier one.
void TestRightsText::builtText()
{
    QFETCH(QStringList, letters);
    QFETCH(QString, kept);
    QFETCH(QString, text);
    QList<QString> perArea;
    for (const UserAccessArea &a : UserAccessAreas()) {
        QString ticked;
        for (const QString &pair : letters) {
            if (pair.section(QLatin1Char(':'), 0, 0) == QLatin1String(a.area))
                ticked = pair.section(QLatin1Char(':'), 1);
        }
        perArea << ticked;
    }
    // The per-area list is positional, so it must have exactly as many entries as there are areas,
    // here 26.
    QCOMPARE(UserAccessAreas().size(), 26);
    QCOMPARE(BuildAccessRightsText(perArea, kept), text);
    // Read back, every area shows what was ticked.
    const QString built = BuildAccessRightsText(perArea, kept);
    // Each area must read back with its letters in UserAccessLetters order, e.g. ticked "FR" on
    // offer reads back "RF".
    for (int i = 0; i < perArea.size(); ++i) {
        QString sorted;
        for (const QChar c : UserAccessLetters()) {
            if (perArea.at(i).contains(c))
                sorted += c;
        }
        QCOMPARE(AccessLettersOf(built, QString::fromLatin1(UserAccessAreas().at(i).area)), sorted);
    }
}

// From the rows: a user name of 3 and a password of 4 characters pass, while a 3-character
// password, a 2-character user name or both empty fail.
void TestRightsText::accountTextLength_data()
{
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("password");
    QTest::addColumn<bool>("enough");
    QTest::newRow("3 and 4") << "abc"
                             << "abcd" << true;
    QTest::newRow("password of 3") << "abcd"
                                   << "abc" << false;
    QTest::newRow("user of 2") << "ab"
                               << "abcdef" << false;
    QTest::newRow("empty") << ""
                           << "" << false;
}

void TestRightsText::accountTextLength()
{
    QFETCH(QString, user);
    QFETCH(QString, password);
    QFETCH(bool, enough);
    QCOMPARE(ServerAccountTextsLongEnough(user, password), enough);
    if (!enough) {
        // Refused before the server is asked: no connection is needed.
        const Result r = CreateServerAccount(QSqlDatabase(), user, password);
        QVERIFY(!r);
        QCOMPARE(r.message(), QStringLiteral("Passord eller brukernavn er for kort."));
    }
}

// Ticked initials come first in the shown list's order, then entries of the old text not in that
// list, in their old order; entries are trimmed, blanks dropped and the rest joined with ", ".
// Example: "XY, IL, HSX" with IL ticked gives "IL, XY, HSX", since HSX is not HS.
void TestRightsText::pickedPersons_data()
{
    QTest::addColumn<QStringList>("ticked");
    QTest::addColumn<QStringList>("shown");
    QTest::addColumn<QString>("old");
    QTest::addColumn<QString>("result");
    const QStringList shown {"HS", "IL", "ØB"};
    QTest::newRow("list order") << QStringList {"HS", "ØB"} << shown << "ØB,HS"
                                << "HS, ØB";
    QTest::newRow("unknown kept after") << QStringList {"IL"} << shown << "XY, IL, HSX"
                                        << "IL, XY, HSX";
    QTest::newRow("untick drops") << QStringList() << shown << "HS, IL"
                                  << "";
    QTest::newRow("blank entries") << QStringList {"HS"} << shown << " , ,KK ,"
                                   << "HS, KK";
}

void TestRightsText::pickedPersons()
{
    QFETCH(QStringList, ticked);
    QFETCH(QStringList, shown);
    QFETCH(QString, old);
    QFETCH(QString, result);
    QCOMPARE(PickedPersonsText(ticked, shown, old), result);
    // Splits on commas, trims each entry and drops empty ones.
    QCOMPARE(PersonsEntries(QStringLiteral(" HS ,IL,,ØB")), (QStringList {"HS", "IL", "ØB"}));
}

void TestRightsText::searchMatchesLiterally()
{
    // The term is wrapped in % and matched against four columns joined with OR; the quote becomes
    // \' and the % becomes \\% in the SQL literal, which the server reads as \% and LIKE as a
    // literal percent sign.
    QCOMPARE(UserSearchFilter(QStringLiteral("O'B%")),
             QStringLiteral("realname like '%O\\'B\\\\%%' OR department like '%O\\'B\\\\%%' OR "
                            "title like '%O\\'B\\\\%%' OR username like '%O\\'B\\\\%%'"));
}

// No widgets are created, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestRightsText)
#include "tst_rightstext.moc"
