/*
 * Checks the text helpers of the company and contact registers: phone formatting and the +47
 * prefix, company name casing, and the SQL search filters. It also checks the postal-code, county
 * and country look-ups against small files written into the import folder. init and cleanup give
 * each test, and each data row, fresh TempSettings and a fresh ScriptedPrompt. An empty message
 * list therefore shows that a lookup raised no error for that row. Most checks are data-driven:
 * each _data function supplies rows that its test function compares against one call.
 */
#include "ScriptedPrompt.h"
#include "TempSettings.h"

#include "core/CountryUnit.h"
#include "core/PostalCodes.h"
#include "core/SettingsStore.h"
#include "registers/CompanyList.h"
#include "registers/ContactFormat.h"
#include "registers/ContactList.h"

#include <QDir>
#include <QFile>
#include <QtTest>

// The text rules of the company and contact registers, the postal-code and the country look-ups
// on small files in a private import folder.
class TestRegisterText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void phoneNumbers_data();
    void phoneNumbers();
    void companyNames_data();
    void companyNames();
    void searchFilters();

    void postalPlace_data();
    void postalPlace();
    void postalFixtureAndEncodings();
    void missingPostalFile();
    void countyAndCategory_data();
    void countyAndCategory();

    void countryLookups_data();
    void countryLookups();
    void countrySearchIgnoresCase();
    void flagCodes();

private:
    // Writes the bytes unchanged, so each test controls the line endings and the encoding. The
    // QFile closes when it goes out of scope, so the content is on disk before the lookup runs.
    void writeImportFile(const QString &name, const QByteArray &bytes);
    std::unique_ptr<TempSettings> settings;
    std::unique_ptr<ScriptedPrompt> prompt;
};

void TestRegisterText::init()
{
    settings = std::make_unique<TempSettings>();
    prompt = std::make_unique<ScriptedPrompt>();
}

void TestRegisterText::cleanup()
{
    prompt.reset();
    settings.reset();
}

void TestRegisterText::writeImportFile(const QString &name, const QByteArray &bytes)
{
    QFile f(pluventopath(QStringLiteral("import")) + name);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// The operation column picks the helper. An eight-digit fixed number is grouped 2-2-2-2, as in
// 55236140 to "55 23 61 40". A mobile number is grouped 3-2-3, as in 41234567 to "412 34 567".
void TestRegisterText::phoneNumbers_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    QTest::newRow("fixed with hyphen and blanks") << "format"
                                                  << "55-23 6140"
                                                  << "55 23 61 40";
    QTest::newRow("mobile style") << "mobile"
                                  << "41234567"
                                  << "412 34 567";
    QTest::newRow("prefix kept") << "format"
                                 << "+4722123456"
                                 << "+47 22 12 34 56";
    // A number that starts with 0047 is left as typed; only a + prefix is split off and grouped.
    QTest::newRow("0047 unchanged") << "format"
                                    << "0047 22123456"
                                    << "0047 22123456";
    QTest::newRow("empty unchanged") << "format"
                                     << ""
                                     << "";
    // Four digits are grouped as "12 34" and then padded with two trailing blanks.
    QTest::newRow("short number: blank at the end") << "format"
                                                    << "1234"
                                                    << "12 34  ";
    // The prefix is added only when the number does not start with 0 or +. It is also not added to
    // a four-character number such as 1881, or to an empty string.
    QTest::newRow("add +47") << "add"
                             << "22123456"
                             << "+47 22123456";
    QTest::newRow("add: begins with 0") << "add"
                                        << "0047 221"
                                        << "0047 221";
    QTest::newRow("add: begins with +") << "add"
                                        << "+46 8123456"
                                        << "+46 8123456";
    QTest::newRow("add: four characters") << "add"
                                          << "1881"
                                          << "1881";
    QTest::newRow("add: empty") << "add"
                                << ""
                                << "";
    QTest::newRow("remove +47") << "remove"
                                << "+47 22123456"
                                << "22123456";
    // Removing the prefix from exactly "+47" leaves an empty string.
    QTest::newRow("remove: exactly +47") << "remove"
                                         << "+47"
                                         << "";
    QTest::newRow("remove: empty") << "remove"
                                   << ""
                                   << "";
    QTest::newRow("remove blanks") << "blanks"
                                   << "22 12 34 56"
                                   << "22123456";
    QTest::newRow("remove hyphens") << "hyphens"
                                    << "22-12-34-56"
                                    << "22123456";
}

void TestRegisterText::phoneNumbers()
{
    QFETCH(QString, operation);
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QString result;
    // Any name not matched here falls through to RemoveHyphens, which only the "hyphens" row
    // reaches.
    if (operation == QLatin1String("format"))
        result = FormatPhoneNumber(input, false);
    else if (operation == QLatin1String("mobile"))
        result = FormatPhoneNumber(input, true);
    else if (operation == QLatin1String("add"))
        result = AddNorwegianPrefix(input);
    else if (operation == QLatin1String("remove"))
        result = RemoveNorwegianPrefix(input);
    else if (operation == QLatin1String("blanks"))
        result = RemoveBlanks(input);
    else
        result = RemoveHyphens(input);
    QCOMPARE(result, expected);
}

void TestRegisterText::companyNames_data()
{
    QTest::addColumn<QString>("input");
    QTest::addColumn<QString>("expected");
    // Every word is recased to a capital and lower case, except a standalone AS, which stays upper
    // case. Words that only begin with AS, such as ASKØY, are recased like any other word.
    QTest::newRow("capitals with AS") << "FJORD BYGG AS"
                                      << "Fjord Bygg AS";
    QTest::newRow("lower-case as") << "fjord bygg as"
                                   << "Fjord Bygg AS";
    QTest::newRow("no AS") << "ÅSANE BORETTSLAG"
                           << "Åsane Borettslag";
    QTest::newRow("AS inside") << "ASKØY ASFALT"
                               << "Askøy Asfalt";
}

void TestRegisterText::companyNames()
{
    QFETCH(QString, input);
    QFETCH(QString, expected);
    QCOMPARE(FormatCompanyName(input), expected);
    // Runs each row with a fixed input: any run of blanks collapses to one blank.
    QCOMPARE(RemoveDoubleBlanks(QStringLiteral("Fjord    Bygg  AS")),
             QStringLiteral("Fjord Bygg AS"));
}

void TestRegisterText::searchFilters()
{
    const QString company = CompanySearchFilter(QStringLiteral("50%_'\\"));
    // Seven LIKEs: companyname plus the six columns checked in the loop, each joined by OR.
    QCOMPARE(company.count(QStringLiteral(" like ")), 7);
    QVERIFY(company.startsWith(QStringLiteral("companyname like '%50\\\\%\\\\_\\'\\\\\\\\%'")));
    for (const char *column :
         {"postaladdress", "streetaddress", "city", "object_text", "company_domain", "postalcode"})
        QVERIFY(company.contains(QStringLiteral(" OR ") + QString::fromLatin1(column) +
                                 QStringLiteral(" like ")));
    // The contact filter compares hostname and database with = against the quote-escaped text, and
    // matches realname with LIKE, where the _ is escaped as well.
    const QString contact = ContactSearchWhere(QStringLiteral("db_1'"));
    QVERIFY(contact.contains(QStringLiteral(" OR contact.SQL_hostname='db_1\\''")));
    QVERIFY(contact.contains(QStringLiteral(" OR contact.SQL_database='db_1\\''")));
    QVERIFY(contact.contains(QStringLiteral("realname like '%db\\\\_1\\'%'")));
}

// 7777's line has no second TAB, so it yields no place even though its code is present. "000" is
// not a full four characters, so nothing is looked up.
void TestRegisterText::postalPlace_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("place");
    QTest::newRow("first line") << "0001"
                                << "OSLO";
    QTest::newRow("only whole four characters") << "000"
                                                << "";
    QTest::newRow("not there") << "9999"
                               << "";
    QTest::newRow("no second TAB") << "7777"
                                   << "";
    QTest::newRow("non-ASCII") << "6900"
                               << "FLORØ";
}

void TestRegisterText::postalPlace()
{
    QFETCH(QString, code);
    QFETCH(QString, place);
    // The file is rewritten for each row with CRLF line endings. Florø's name holds a raw
    // non-ASCII byte, and the lookup must still return the expected place name.
    writeImportFile(QStringLiteral("postnummer.txt"),
                    QByteArray("0001\tOSLO\t0301\tOSLO\tP\r\n7777\tNOWHERE\r\n"
                               "6900\tFLOR\xD8\t4602\tKINN\tG\r\n"));
    // Starts as false, so the check below proves the lookup sets it once the file was read.
    bool read = false;
    QCOMPARE(PostalPlace(code, &read), place);
    QVERIFY(read);
    // Neither a found code nor a missing one raises a message while the file exists.
    QVERIFY(prompt->messages.isEmpty());
}

void TestRegisterText::postalFixtureAndEncodings()
{
    // Uses the full fixture file through PostalFile directly. find fills the entry with place,
    // municipality, municipality number and category.
    PostalFile fixture;
    QVERIFY(fixture.load(qEnvironmentVariable("BV_TEST_DATA") + QStringLiteral("/postnummer.txt")));
    PostalEntry e;
    QVERIFY(fixture.find(QStringLiteral("5582"), &e));
    QCOMPARE(e.place, QStringLiteral("ØLENSVÅG"));
    QCOMPARE(e.municipality, QStringLiteral("TYSVÆR"));
    // The county comes from the municipality number. Going by countyAndCategory's rows, it depends
    // on the number's first two characters.
    QCOMPARE(CountyName(e.municipalityNumber), QStringLiteral("ROGALAND"));
    QCOMPARE(PostalCategoryText(e.category), QStringLiteral("Gateadresse"));

    // The same entry as UTF-8 with a bare LF ending, read through PostalPlace.
    writeImportFile(QStringLiteral("postnummer.txt"),
                    QStringLiteral("5582\tØLENSVÅG\t1146\tTYSVÆR\tG\n").toUtf8());
    QCOMPARE(PostalPlace(QStringLiteral("5582")), QStringLiteral("ØLENSVÅG"));
}

void TestRegisterText::missingPostalFile()
{
    // Starts as true, so the check below proves the lookup clears it when the file is missing.
    bool read = true;
    QCOMPARE(PostalPlace(QStringLiteral("5013"), &read), QString());
    QVERIFY(!read);
    QCOMPARE(prompt->messages.size(), 1);
    // Exactly one message, naming the file that could not be opened.
    QVERIFY(prompt->messages.first().startsWith(QStringLiteral("Feil under åpning av ")));
}

void TestRegisterText::countyAndCategory_data()
{
    QTest::addColumn<QString>("number");
    QTest::addColumn<QString>("county");
    // Two-character prefixes select the county. Unknown prefixes such as 13 and 99, a prefix that
    // is not a number, and an empty string all give an empty name.
    QTest::newRow("01") << "0101"
                        << "ØSTFOLD";
    QTest::newRow("13 is empty") << "1301"
                                 << "";
    QTest::newRow("23") << "2311"
                        << "KONTINENTALSOKKELEN";
    QTest::newRow("46") << "4601"
                        << "VESTLAND";
    QTest::newRow("38") << "3803"
                        << "VESTFOLD OG TELEMARK";
    QTest::newRow("56") << "5601"
                        << "FINNMARK";
    QTest::newRow("unknown 99") << "9901"
                                << "";
    QTest::newRow("not a number") << "x101"
                                  << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestRegisterText::countyAndCategory()
{
    QFETCH(QString, number);
    QFETCH(QString, county);
    QCOMPARE(CountyName(number), county);
    // "K" maps to its text. A two-letter code such as "PP" and an empty code both give an empty
    // string.
    QCOMPARE(PostalCategoryText(QStringLiteral("K")), QStringLiteral("Kunde med eget postnummer"));
    QCOMPARE(PostalCategoryText(QStringLiteral("PP")), QString());
    QCOMPARE(PostalCategoryText(QString()), QString());
}

void TestRegisterText::countryLookups_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("alpha2");
    // "246" must find Finland, not Barbados: Barbados' prefix field 1246 contains 246, so the
    // match has to be on the numeric-code field alone. "47" is padded to "047" and finds Testland,
    // not Norway's prefix 47.
    QTest::newRow("Norway") << "578"
                            << "Norway"
                            << "NO";
    QTest::newRow("code inside an earlier line's prefix") << "246"
                                                          << "Finland"
                                                          << "FI";
    QTest::newRow("47 becomes 047") << "47"
                                    << "Testland"
                                    << "TL";
    QTest::newRow("0 gives nothing") << "0"
                                     << ""
                                     << "";
    QTest::newRow("empty gives nothing") << ""
                                         << ""
                                         << "";
    QTest::newRow("not there") << "999"
                               << ""
                               << "";
}

void TestRegisterText::countryLookups()
{
    QFETCH(QString, code);
    QFETCH(QString, name);
    QFETCH(QString, alpha2);
    // Barbados' calling prefix 1246 contains Finland's numeric code 246.
    writeImportFile(QStringLiteral("ISO-3166.txt"),
                    QByteArray("Barbados;BB;BRB;052;1246;BBD\r\n"
                               "Finland;FI;FIN;246;358;EUR\r\n"
                               "Testland;TL;TLD;047;99;XXX\r\n"
                               "Norway;NO;NOR;578;47;NOK\r\n"
                               "Short;SH\r\n"));
    // The file is present, so the default mode has nothing to download. The short "Short;SH" line
    // must not disturb lookups on the other lines.
    QCOMPARE(CountryNameByCode(code), name);
    QCOMPARE(CountryAlpha2ByCode(code, CountryDownload::Never), alpha2);
    QVERIFY(prompt->messages.isEmpty());
}

void TestRegisterText::countrySearchIgnoresCase()
{
    writeImportFile(QStringLiteral("ISO-3166.txt"),
                    QByteArray("Finland;FI;FIN;246;358;EUR\nNorway;NO;NOR;578;47;NOK\n"));
    // The match ignores case and returns all six fields of the matching line. No match gives an
    // empty list.
    QCOMPARE(CountryFieldsContaining(QStringLiteral("NORWAY")),
             QStringList({"Norway", "NO", "NOR", "578", "47", "NOK"}));
    QCOMPARE(CountryFieldsContaining(QStringLiteral("sweden")), QStringList());
    // A line with fewer than six fields is padded with empty strings up to six.
    QCOMPARE(CountryLineFields(QStringLiteral("Short;SH")),
             QStringList({"Short", "SH", "", "", "", ""}));
}

void TestRegisterText::flagCodes()
{
    // Only exactly three ASCII digits pass. Two or four digits, path characters and full-width
    // digits are all refused.
    QVERIFY(IsFlagCode(QStringLiteral("578")));
    QVERIFY(!IsFlagCode(QStringLiteral("57")));
    QVERIFY(!IsFlagCode(QStringLiteral("5780")));
    QVERIFY(!IsFlagCode(QStringLiteral("../")));
    QVERIFY(!IsFlagCode(QStringLiteral("５７８")));
    // The file name is Flag578.png, the same name tst_referencedownload serves from the download
    // server.
    QCOMPARE(QFileInfo(CountryFlagPath(QStringLiteral("578"))).fileName(),
             QStringLiteral("Flag578.png"));
}

QTEST_GUILESS_MAIN(TestRegisterText)
#include "tst_registertext.moc"
