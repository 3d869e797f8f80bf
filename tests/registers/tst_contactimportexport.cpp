/*
 * Tests the contact export to vCard and Opera Hotlist and the vCard import against a fixture
 * database holding two contacts. Each test builds a fresh DataModuleFixture in init(), inserts
 * company 9001 and contacts 9001 and 9002, and narrows the contact query to them through the
 * global ContactWhere. The export tests compare exact bytes. The import tests read rows back
 * through contact() and contactByName(). Where python3 with vobject is present, its reading of the
 * same file is the reference for what each field should hold. cleanup() deletes the form and
 * clears ContactWhere so no filter leaks into the next test.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"

#include "core/DataUnit.h"
#include "core/ProgramLog.h"
#include "platform/Dataset.h"
#include "registers/ContactImportExport.h"
#include "registers/ui/ContactImportExport.h"

#include <QComboBox>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The contact columns that both the read_vcard.py output and the database rows are compared on, by
// the same name.
const char *const Fields[] = {"realname",      "title",     "email",       "home_email",
                              "internalphone", "homephone", "mobilephone", "homepage",
                              "object_text",   "department"};

QString dataPath(const QString &name)
{
    // The test data folder comes from the BV_TEST_DATA environment variable. When it is unset the
    // path starts at "/vcard/", and files are not found.
    return qEnvironmentVariable("BV_TEST_DATA") + QStringLiteral("/vcard/") + name;
}

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    // A file that cannot be opened gives an empty array, so a comparison with it fails instead of
    // crashing.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The cards of a file as python3-vobject reads them.
QList<QJsonObject> vobjectReading(const QString &path)
{
    // Runs the helper script on the file and waits up to 30 seconds. The script prints each card
    // as one line of JSON.
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"), {dataPath("read_vcard.py"), path});
    p.waitForFinished(30000);
    QList<QJsonObject> cards;
    // A failing script gives no cards, and the callers' count comparison then fails.
    if (p.exitCode() != 0)
        return cards;
    for (const QByteArray &line : p.readAllStandardOutput().split('\n'))
        if (!line.trimmed().isEmpty())
            cards << QJsonDocument::fromJson(line).object();
    return cards;
}

// A nonzero result means python3 is absent, could not start, or cannot import vobject. The callers
// then skip their vobject checks.
bool haveVobject()
{
    return QProcess::execute(QStringLiteral("/usr/bin/python3"),
                             {QStringLiteral("-c"), QStringLiteral("import vobject")}) == 0;
}

} // namespace

// Contacts out as vCard and Opera Hotlist, vCard files of three versions in.
//
//  contact 9001  Kari Anne Østby at company 9001 "Kabel, Rør og Ø AS" (fax, web), department
//                "Innkjøp", a note that folds, an address
//  contact 9002  Madonna, nothing else
class TestContactImportExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void escapeAndSplit();
    void fold_data();
    void fold();
    void exportBytes();
    void operaBytes();
    void importAsVobjectReads_data();
    void importAsVobjectReads();
    void roundTrip();
    void orgAndLoneBackslash();
    void refusals();
    void rollback();
    void badFiles_data();
    void badFiles();

private:
    QString contact(int id, const char *column) const;
    QString contactByName(const QString &name, const char *column) const;
    // The fixture is rebuilt for each test function, and m points into it. m_dir lives as long as
    // the test object, so each test writes to its own file name.
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
    QTemporaryDir m_dir;
};

// The comma falls right after 69 letters. VCardEscape makes it "\,", which reaches the fold limit
// exactly at an escape pair, as in fold's "not inside an escape pair" row.
const QString Note =
        QString(69, QLatin1Char('a')) + QStringLiteral(",") + QString(80, QLatin1Char('b'));

void TestContactImportExport::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // The company carries a fax and a web address, so exportBytes and roundTrip can tell the
    // company's data apart from the contact's.
    QVERIFY(f->exec(
            QStringLiteral("INSERT INTO company (id, companyname, telefax, homepage) VALUES "
                           "(9001, 'Kabel, Rør og Ø AS', '55 00 00 01', 'https://kro.example')")));
    // Contact 9002 has NULL in every optional column and companyid 0. It checks that export writes
    // only FN, N and UID for such a row.
    QVERIFY(f->exec(
            QStringLiteral("INSERT INTO contact (id, realname, initials, title, email, "
                           "internalphone, mobilephone, homepage, postaladdress, streetaddress, "
                           "postalcode, city, object_text, companyid, department) VALUES "
                           "(9001, 'Kari Anne Østby', 'KAØ', 'Innkjøper', 'kari@kro.example', "
                           "'55 00 00 02', '900 00 001', 'https://kari.example', 'Postboks 12', "
                           "'Sjøgata 1', '5013', 'Bergen', '%1', 9001, 'Innkjøp'), "
                           "(9002, 'Madonna', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                           "NULL, NULL, NULL, 0, NULL)")
                    .arg(Note)));
    // The global filter limits ContactQuery to the two fixture contacts, and the export functions
    // go through that query. A count other than 2 means the export expectations cannot hold.
    ContactWhere = QStringLiteral("contact.id IN (9001, 9002)");
    m->ReopenContactQuery();
    QCOMPARE(m->ContactQuery->recordCount(), 2);
}

void TestContactImportExport::cleanup()
{
    // The form is a global that a test may have created. ContactWhere is cleared so a later test
    // does not inherit the filter.
    delete ContactImportExportForm;
    ContactWhere.clear();
    m = nullptr;
    f.reset();
}

QString TestContactImportExport::contact(int id, const char *column) const
{
    // IFNULL turns NULL into "", which matches the empty string that QJsonValue::toString gives
    // for a field vobject left out.
    return f->scalar(QStringLiteral("SELECT IFNULL(`%1`, '') FROM contact WHERE id=%2")
                             .arg(QString::fromLatin1(column))
                             .arg(id))
            .toString();
}

QString TestContactImportExport::contactByName(const QString &name, const char *column) const
{
    // Several rows can share a name, and the newest id wins. A lookup therefore finds the row an
    // import just added, not an older one.
    return f->scalar(QStringLiteral("SELECT IFNULL(`%1`, '') FROM contact WHERE realname='%2' "
                                    "ORDER BY id DESC LIMIT 1")
                             .arg(QString::fromLatin1(column), name))
            .toString();
}

void TestContactImportExport::escapeAndSplit()
{
    // Commas, semicolons and backslashes get a backslash in front, and CR LF becomes the two
    // characters "\n".
    QCOMPARE(VCardEscape(QStringLiteral("A, B; C\\D\r\nE")),
             QStringLiteral("A\\, B\\; C\\\\D\\nE"));
    QString family, given;
    // The last word is the family name and the words before it are the given names. A single word
    // is a family name with no given name.
    SplitRealName(QStringLiteral("Kari Anne Østby"), &family, &given);
    QCOMPARE(family, QStringLiteral("Østby"));
    QCOMPARE(given, QStringLiteral("Kari Anne"));
    SplitRealName(QStringLiteral("Madonna"), &family, &given);
    QCOMPARE(family, QStringLiteral("Madonna"));
    QVERIFY(given.isEmpty());
    // Splitting happens only on unescaped semicolons, and the escapes are removed. A backslash at
    // the very end has nothing to escape and is kept.
    QCOMPARE(VCardValue(QStringLiteral("A\\;B;Salg")), QStringList({"A;B", "Salg"}));
    QCOMPARE(VCardValue(QStringLiteral("slutt\\")), QStringList({"slutt\\"}));
    // The "item1." group prefix is dropped. Types from a quoted comma list and from repeated TYPE
    // parameters are upper-cased and collected in order.
    const VCardLine l = ParseVCardLine(QStringLiteral("item1.TEL;type=\"cell,voice\";TYPE=pref:1"));
    QCOMPARE(l.name, QStringLiteral("TEL"));
    QCOMPARE(l.types, QStringList({"CELL", "VOICE", "PREF"}));
}

void TestContactImportExport::fold_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QStringList>("folded");
    const QString a69(69, QLatin1Char('a'));
    QTest::newRow("short") << QStringLiteral("NOTE:kort") << QStringList {"NOTE:kort"};
    // "NOTE:" plus 69 letters is 74 bytes, and adding "\," would make 76. The pair therefore moves
    // whole to the next line: " \," plus 72 letters is 75, and the last 8 letters follow.
    QTest::newRow("not inside an escape pair")
            << QStringLiteral("NOTE:") + a69 + QStringLiteral("\\,") + QString(80, QLatin1Char('b'))
            << QStringList {"NOTE:" + a69, " \\," + QString(72, QLatin1Char('b')),
                            " " + QString(8, QLatin1Char('b'))};
    // "ø" is two bytes in UTF-8, so 74 + 2 = 76 would pass 75. The fold goes before the letter
    // rather than through its bytes.
    QTest::newRow("not inside a letter") << QStringLiteral("NOTE:") + a69 + QStringLiteral("øx")
                                         << QStringList {"NOTE:" + a69, " øx"};
    // 73 bytes plus the two backslashes is exactly 75, and they form one complete escape pair.
    // They stay on the first line and only "x" moves.
    QTest::newRow("a doubled backslash is a pair of its own")
            << QStringLiteral("NOTE:") + QString(68, QLatin1Char('a')) + QStringLiteral("\\\\x")
            << QStringList {"NOTE:" + QString(68, QLatin1Char('a')) + "\\\\", " x"};
}

void TestContactImportExport::fold()
{
    QFETCH(QString, line);
    QFETCH(QStringList, folded);
    QCOMPARE(VCardFold(line), folded);
    // The limit is counted in UTF-8 bytes, including the leading space of each continuation line.
    for (const QString &l : VCardFold(line))
        QVERIFY(l.toUtf8().size() <= 75);
}

void TestContactImportExport::exportBytes()
{
    const QString path = m_dir.path() + QStringLiteral("/contacts.vcf");
    // Export uses the CR LF line ends of vCard 3.0. The company's name, fax and web address follow
    // the contact's UID, and the company name and department share one ORG value.
    QVERIFY(ExportVCard(*m, path, {}));
    const QString a69(69, QLatin1Char('a'));
    const QByteArray expected =
            QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Kari Anne Østby\r\n"
                           "N:Østby;Kari Anne;;;\r\nNICKNAME:KAØ\r\nTITLE:Innkjøper\r\n"
                           "EMAIL;TYPE=INTERNET;TYPE=WORK:kari@kro.example\r\n"
                           "TEL;TYPE=WORK:55 00 00 02\r\nTEL;TYPE=CELL:900 00 001\r\n"
                           "URL:https://kari.example\r\n"
                           "ADR;TYPE=HOME:Postboks 12;;Sjøgata 1;Bergen;;5013;\r\n"
                           "NOTE:%1\r\n \\,%2\r\n %3\r\nUID:BV6-9001\r\n"
                           "ORG:Kabel\\, Rør og Ø AS;Innkjøp\r\n"
                           "TEL;TYPE=WORK;TYPE=FAX:55 00 00 01\r\n"
                           "URL;TYPE=WORK:https://kro.example\r\nEND:VCARD\r\n"
                           "BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Madonna\r\nN:Madonna;;;;\r\n"
                           "UID:BV6-9002\r\nEND:VCARD\r\n")
                    .arg(a69, QString(72, QLatin1Char('b')), QString(8, QLatin1Char('b')))
                    .toUtf8();
    QCOMPARE(fileBytes(path), expected);

    // The byte check above runs even without python3-vobject. Only the check against an
    // independent reader is skipped.
    if (!haveVobject())
        QSKIP("python3-vobject mangler");
    const QList<QJsonObject> cards = vobjectReading(path);
    QCOMPARE(cards.size(), 2);
    // Every compared field vobject reads back, after unfolding and unescaping, must equal the
    // database column.
    for (const char *field : Fields)
        QCOMPARE(cards[0].value(QString::fromLatin1(field)).toString(), contact(9001, field));
    QCOMPARE(cards[0].value("company").toString(), QStringLiteral("Kabel, Rør og Ø AS"));
    QCOMPARE(cards[1].value("realname").toString(), QStringLiteral("Madonna"));
}

void TestContactImportExport::operaBytes()
{
    const QString path = m_dir.path() + QStringLiteral("/contacts.adr");
    QVERIFY(ExportOperaHotlist(*m, path, {}));
    // Two U+0002 characters separate the address lines in the expected output. Postal code and
    // city are joined by a space, so a contact without an address still gets the separator
    // followed by " ".
    const QString two(2, QChar(2));
    const QByteArray expected =
            (QStringLiteral("Opera Hotlist version 2.0\r\nOptions: encoding = utf8, version=3\r\n"
                            "\r\n#CONTACT\r\n\tID=9001\r\n\tNAME=Kari Anne Østby\r\n"
                            "\tURL=https://kari.example\r\n\tCREATED=\r\n\tDESCRIPTION=") +
             Note +
             QStringLiteral(
                     "\r\n\tSHORTNAME=KAØ\r\n\tACTIVE=YES\r\n\tMAIL=kari@kro.example\r\n"
                     "\tPHONE=900 00 001\r\n\tFAX=55 00 00 01\r\n\tPOSTALADDRESS=Postboks 12") +
             two + QStringLiteral("Sjøgata 1") + two +
             QStringLiteral(
                     "5013 Bergen\r\n\tPICTUREURL=\r\n\tICON=\r\n\tM2INDEXID=\r\n"
                     "\r\n#CONTACT\r\n\tID=9002\r\n\tNAME=Madonna\r\n\tURL=\r\n\tCREATED=\r\n"
                     "\tDESCRIPTION=\r\n\tSHORTNAME=\r\n\tACTIVE=YES\r\n\tMAIL=\r\n\tPHONE=\r\n"
                     "\tFAX=\r\n\tPOSTALADDRESS=") +
             two + QStringLiteral(" \r\n\tPICTUREURL=\r\n\tICON=\r\n\tM2INDEXID=\r\n"))
                    .toUtf8();
    QCOMPARE(fileBytes(path), expected);
}

void TestContactImportExport::importAsVobjectReads_data()
{
    QTest::addColumn<QString>("file");
    QTest::newRow("2.1 quoted-printable") << "phone-21.vcf";
    QTest::newRow("3.0 groups") << "apple-30.vcf";
    QTest::newRow("4.0 tel URI") << "android-40.vcf";
}

void TestContactImportExport::importAsVobjectReads()
{
    QFETCH(QString, file);
    if (!haveVobject())
        QSKIP("python3-vobject mangler");
    // vobject must see exactly one card in each sample file before the import is measured against
    // it.
    const QList<QJsonObject> cards = vobjectReading(dataPath(file));
    QCOMPARE(cards.size(), 1);
    int n = 0;
    // n receives the number of contacts imported.
    QVERIFY(ImportVCard(*m, dataPath(file), true, {}, &n));
    QCOMPARE(n, 1);
    const QJsonObject &c = cards.first();
    const QString name = c.value("realname").toString();
    for (const char *field : Fields) {
        // vobject makes a title ending in a lone backslash something else; ours keeps it.
        if (file.startsWith("android") && QByteArray(field) == "title")
            continue;
        QCOMPARE(contactByName(name, field), c.value(QString::fromLatin1(field)).toString());
    }
    // The imported contact's companyid must point at a company whose name equals vobject's ORG
    // value.
    QCOMPARE(f->scalar(QStringLiteral("SELECT companyname FROM company WHERE id=%1")
                               .arg(contactByName(name, "companyid")))
                     .toString(),
             c.value("company").toString());
    if (file.startsWith("android"))
        QCOMPARE(contactByName(name, "title"), QStringLiteral("Daglig leder\\"));
}

void TestContactImportExport::roundTrip()
{
    const QString path = m_dir.path() + QStringLiteral("/rundtur.vcf");
    QVERIFY(ExportVCard(*m, path, {}));
    // Renaming the originals means contactByName with the old name finds only the rows the import
    // creates.
    QVERIFY(f->exec(
            "UPDATE contact SET realname=CONCAT(realname, ' (gammel)') WHERE id IN (9001, 9002)"));
    int n = 0;
    // n == 2 shows that each card in the file made one contact.
    QVERIFY(ImportVCard(*m, path, false, {}, &n));
    QCOMPARE(n, 2);
    for (const char *field : Fields)
        if (QByteArray(field) != "realname")
            QCOMPARE(contactByName(QStringLiteral("Kari Anne Østby"), field), contact(9001, field));
    // The ORG value matched the existing company 9001, so the import adds no second company.
    QCOMPARE(contactByName(QStringLiteral("Kari Anne Østby"), "companyid"), QStringLiteral("9001"));
    // The company's fax and web address are no data of the contact.
    QCOMPARE(contactByName(QStringLiteral("Kari Anne Østby"), "internalphone"),
             QStringLiteral("55 00 00 02"));
    QCOMPARE(contactByName(QStringLiteral("Kari Anne Østby"), "homepage"),
             QStringLiteral("https://kari.example"));
}

void TestContactImportExport::orgAndLoneBackslash()
{
    const QString path = m_dir.path() + QStringLiteral("/org.vcf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Windows-1252 bytes with the old system's UTF-8 pairs in the note.
    file.write("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Per \xd8sterud\r\nORG:kabel\\, r\xf8r og \xd8 as;"
               "Avd\\; Nord\r\nNOTE:Bl\xc3\xa5"
               "b\xc3\xa6r\\\r\nEND:VCARD\r\n");
    file.close();
    QVERIFY(ImportVCard(*m, path, false, {}, nullptr));
    // The company is found without regard to case; the escaped semicolon is part of the name.
    QCOMPARE(contactByName(QStringLiteral("Per Østerud"), "companyid"), QStringLiteral("9001"));
    QCOMPARE(contactByName(QStringLiteral("Per Østerud"), "department"),
             QStringLiteral("Avd; Nord"));
    // The pairs become letters again; a lone backslash at the end stays.
    QCOMPARE(contactByName(QStringLiteral("Per Østerud"), "object_text"),
             QStringLiteral("Blåbær\\"));
}

void TestContactImportExport::refusals()
{
    const QString path = m_dir.path() + QStringLiteral("/feil.vcf");
    // The file is rewritten whole on each call, and the result of open is not checked.
    auto writeCards = [&path](const QByteArray &bytes) {
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(bytes);
    };
    // The count taken before both attempts shows that neither refused file leaves any contact,
    // including the readable first card.
    const int before = f->scalar("SELECT COUNT(*) FROM contact").toInt();
    writeCards("BEGIN:VCARD\r\nFN:En\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:To\r\nTITLE:" +
               QByteArray(300, 'x') + "\r\nEND:VCARD\r\n");
    // The 300-character title makes card 2 fail. The message names the card by its number and its
    // FN, and says nothing was read in.
    QVERIFY(!ImportVCard(*m, path, true, {}, nullptr));
    QVERIFY2(f->prompt().messages.last().startsWith(
                     QStringLiteral("Kontakt nr. 2 (To) i filen kan ikke leses inn: feltet title "
                                    "er lengre enn ")),
             qPrintable(f->prompt().messages.last()));
    QVERIFY(f->prompt().messages.last().endsWith(QStringLiteral("Ingen kontakter er lest inn.")));
    // The file ends inside card 2, which has no END:VCARD line.
    writeCards("BEGIN:VCARD\r\nFN:En\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:Uten slutt\r\n");
    QVERIFY(!ImportVCard(*m, path, true, {}, nullptr));
    QCOMPARE(f->prompt().messages.last(),
             QStringLiteral("Kontakt nr. 2 (Uten slutt) i filen kan ikke leses inn: kortet mangler "
                            "END:VCARD. Ingen kontakter er lest inn."));
    QCOMPARE(f->scalar("SELECT COUNT(*) FROM contact").toInt(), before);
}

void TestContactImportExport::rollback()
{
    // The trigger makes the database refuse a contact named "Feil", so the second card fails at
    // insert time rather than while the file is parsed.
    QVERIFY(f->exec(QStringLiteral(
            "CREATE TRIGGER stop_feil BEFORE INSERT ON contact FOR EACH ROW "
            "BEGIN IF NEW.realname = 'Feil' THEN SIGNAL SQLSTATE '45000'; END IF; END")));
    const QString path = m_dir.path() + QStringLiteral("/rollback.vcf");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("BEGIN:VCARD\r\nFN:Ny\r\nORG:Helt Nytt AS\r\nEND:VCARD\r\n"
               "BEGIN:VCARD\r\nFN:Feil\r\nEND:VCARD\r\n");
    file.close();
    const int contacts = f->scalar("SELECT COUNT(*) FROM contact").toInt();
    const int companies = f->scalar("SELECT COUNT(*) FROM company").toInt();
    // The first card's new company and contact are both gone afterwards. The company rows are
    // undone together with the contacts.
    QVERIFY(!ImportVCard(*m, path, true, {}, nullptr));
    QCOMPARE(f->scalar("SELECT COUNT(*) FROM contact").toInt(), contacts);
    QCOMPARE(f->scalar("SELECT COUNT(*) FROM company").toInt(), companies);
    QVERIFY2(f->prompt().messages.last().startsWith(
                     QStringLiteral("Kontakt nr. 2 (Feil) i filen kan ikke leses inn: ")),
             qPrintable(f->prompt().messages.join('\n')));
}

// Files in other encodings and damaged files: the message, and the contacts the file adds.
void TestContactImportExport::badFiles_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("added");

    const QString cards = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nFN:Bjørn Ås\r\n"
                                         "TITLE:Montør\r\nEND:VCARD\r\n");
    const QStringList bjorn {QStringLiteral("Bjørn Ås|Montør")};
    QTest::newRow("UTF-16 LE with mark")
            << EncodeEditedText(cards, EditedTextEncoding::Utf16LE) << QString() << bjorn;
    QTest::newRow("UTF-16 BE with mark")
            << EncodeEditedText(cards, EditedTextEncoding::Utf16BE) << QString() << bjorn;
    // Without the byte-order mark, the zero high bytes of the UTF-16 text show up as NUL on the
    // first line.
    QTest::newRow("UTF-16 without mark")
            << EncodeEditedText(cards, EditedTextEncoding::Utf16LE).mid(2)
            << "Linje 1 i filen har NUL-tegn og kan ikke leses. Ingen kontakter er lest inn."
            << QStringList();
    QTest::newRow("UTF-8 with mark")
            << QByteArray("\xEF\xBB\xBF") + cards.toUtf8() << QString() << bjorn;
    QTest::newRow("Windows-1252") << cards.toLatin1() << QString() << bjorn;
    // The old program's vCards are Windows-1252 with the Norwegian letters as UTF-8 pairs: for
    // this kind both in one file is the code page it names, and the pairs become letters.
    QTest::newRow("UTF-8 pairs and Windows-1252 letters")
            << cards.toUtf8() +
                    QStringLiteral("BEGIN:VCARD\r\nFN:Åse Müller\r\nEND:VCARD\r\n").toLatin1()
            << QString() << bjorn + QStringList {QStringLiteral("Åse Müller|")};
    QTest::newRow("NUL in a field")
            << QByteArray("BEGIN:VCARD\r\nFN:En\r\nEND:VCARD\r\nBEGIN:VCARD\r\nFN:T") +
                    QByteArray(1, '\0') + "o\r\nEND:VCARD\r\n"
            << "Linje 5 i filen har NUL-tegn og kan ikke leses. Ingen kontakter er lest inn."
            << QStringList();
    // The message gives the limit for realname as 60 characters and still quotes the whole name.
    QTest::newRow("over-long value")
            << "BEGIN:VCARD\r\nFN:" + QByteArray(300, 'x') + "\r\nEND:VCARD\r\n"
            << "Kontakt nr. 1 (" + QString(300, QLatin1Char('x')) +
                    ") i filen kan ikke leses inn: feltet realname er lengre enn 60 tegn. Ingen "
                    "kontakter er lest inn."
            << QStringList();
    // The first card is whole but is still not stored, because the cut second card refuses the
    // entire file.
    QTest::newRow("cut in the middle")
            << cards.toUtf8() + "BEGIN:VCARD\r\nFN:Avkut"
            << "Kontakt nr. 2 (Avkut) i filen kan ikke leses inn: kortet mangler END:VCARD. Ingen "
               "kontakter er lest inn."
            << QStringList();
    // Text with no BEGIN:VCARD line is refused by name, and the file is always written as
    // kort.vcf.
    QTest::newRow("no cards") << QByteArray("Navn;Telefon\r\nKari;55\r\n")
                              << "Filen kort.vcf har ingen kontakter (ingen linje BEGIN:VCARD). "
                                 "Ingen kontakter er lest inn."
                              << QStringList();
}

void TestContactImportExport::badFiles()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    QFETCH(QStringList, added);
    // Each data row overwrites the same kort.vcf, because WriteOnly truncates the file.
    const QString path = m_dir.filePath(QStringLiteral("kort.vcf"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // ok() must be true exactly when the row expects no message.
    const Result r = ImportVCard(*m, path, false, {}, nullptr);
    QCOMPARE(r.ok(), message.isEmpty());
    // Besides the error itself, a successful import must give no message at all.
    QCOMPARE(f->prompt().messages,
             message.isEmpty()
                     ? QStringList()
                     : QStringList {QString(message).replace(QStringLiteral("<fil>"), path)});
    QStringList rows;
    QSqlQuery q(f->db());
    // Ids above 9002 are contacts added by this import, written as "realname|title" so the name
    // and the title are checked together.
    QVERIFY(q.exec(QStringLiteral("SELECT CONCAT(realname, '|', IFNULL(title, '')) FROM contact "
                                  "WHERE id > 9002 ORDER BY id")));
    while (q.next())
        rows << q.value(0).toString();
    QCOMPARE(rows, added);
}

QTEST_MAIN(TestContactImportExport)
#include "tst_contactimportexport.moc"
