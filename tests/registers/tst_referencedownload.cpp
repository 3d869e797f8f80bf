/*
 * Runs the postal-code and country windows against a LocalHttpServer that serves three things: the
 * postal file from the BV_TEST_DATA folder, a two-line country file and a flag PNG made in memory.
 * initTestCase registers those replies and starts the server once for the whole run. init gives
 * each test fresh temporary settings, a ScriptedPrompt that records every message shown, a
 * DownloadServer setting that points at the server, and CountryShowCode 578. The tests check
 * several things: whether files land in the import folder, what the windows show afterwards, which
 * messages appear, and how many requests the server has counted. cleanup deletes the windows
 * before it drops the prompt and settings.
 */
#include "LocalHttpServer.h"
#include "ScriptedPrompt.h"
#include "TempSettings.h"

#include "core/CountryUnit.h"
#include "core/PostalCodes.h"
#include "core/SettingsStore.h"
#include "registers/ui/CountryUnit.h"
#include "registers/ui/PostalCodes.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The postal-code and country windows fetching their files from a download server on
// 127.0.0.1.
class TestReferenceDownload : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void postalFileDownloadedFromTheWindow();
    void noServerChangesNothing();
    void failedDownloadKeepsTheOldFile();
    void countryFileFetchedWhenMissing();
    void flagDownloadedOnlyForThreeDigits();

private:
    // Appends the name straight onto what pluventopath gives for "import", which is where the
    // download checks look for the fetched files.
    QString importFile(const QString &name) const
    {
        return pluventopath(QStringLiteral("import")) + name;
    }
    // Shared by every test and started only once, so all of its replies must be registered before
    // start() in initTestCase.
    LocalHttpServer server;
    // Recreated in init and reset in cleanup, so a DownloadServer value that one test writes does
    // not reach the next test.
    std::unique_ptr<TempSettings> settings;
    std::unique_ptr<ScriptedPrompt> prompt;
};

namespace {

// Wraps raw bytes in a Reply and leaves every other Reply field at its default.
LocalHttpServer::Reply body(const QByteArray &bytes)
{
    LocalHttpServer::Reply r;
    r.body = bytes;
    return r;
}

} // namespace

void TestReferenceDownload::initTestCase()
{
    // An unset BV_TEST_DATA makes the open fail, and that stops the whole case before the server
    // starts.
    QFile postal(qEnvironmentVariable("BV_TEST_DATA") + QStringLiteral("/postnummer.txt"));
    QVERIFY(postal.open(QIODevice::ReadOnly));
    server.setReply(QStringLiteral("/ftp/textfiles/postnummer.txt"), body(postal.readAll()));
    server.setReply(QStringLiteral("/ftp/textfiles/ISO-3166.txt"),
                    body("Finland;FI;FIN;246;358;EUR\r\nNorway;NO;NOR;578;47;NOK\r\n"));
    // A real 4x3 PNG gives the flag download genuine image data. It is registered only as
    // Flag578.png, so a request for any other flag finds no reply.
    QImage flag(4, 3, QImage::Format_RGB32);
    flag.fill(Qt::red);
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    flag.save(&buffer, "PNG");
    server.setReply(QStringLiteral("/ftp/images/Flag578.png"), body(png));
    // Started only after all three paths have replies.
    QVERIFY(server.start());
}

void TestReferenceDownload::init()
{
    settings = std::make_unique<TempSettings>();
    prompt = std::make_unique<ScriptedPrompt>();
    // Every test starts with the live server. Tests that need no server, or a wrong one, overwrite
    // this setting after init.
    RegWriteString(QStringLiteral("DownloadServer"), server.base());
    CountryShowCode = QStringLiteral("578");
}

void TestReferenceDownload::cleanup()
{
    // Deleting a null pointer does nothing, so this holds for tests that never opened one of the
    // windows.
    delete PostnummerForm;
    delete CountryUnitForm;
    // Released in the reverse order of creation: the prompt first, then the settings it was made
    // under.
    prompt.reset();
    settings.reset();
}

void TestReferenceDownload::postalFileDownloadedFromTheWindow()
{
    // The postal file is missing at this point, so opening the window for 6900 cannot fill the
    // labels yet.
    ShowPostnummerForm(QStringLiteral("6900"));
    TPostnummerForm *form = PostnummerForm;
    // No file yet: the window offers the download.
    QVERIFY(form->LastNedKnapp->isVisibleTo(form));
    // Exactly one message: the complaint about the missing file that is raised while the window
    // opens.
    QCOMPARE(prompt->messages.size(), 1);
    // The click downloads the file and fills the labels for 6900, and the button hides once the
    // file exists.
    QTest::mouseClick(form->LastNedKnapp, Qt::LeftButton);
    QVERIFY(QFile::exists(importFile(QStringLiteral("postnummer.txt"))));
    QVERIFY(!form->LastNedKnapp->isVisibleTo(form));
    QCOMPARE(form->lPostSted->text(), QStringLiteral("FLORØ"));
    QCOMPARE(form->Lkommunenr->text(), QStringLiteral("4602"));
    QCOMPARE(form->lKommune->text(), QStringLiteral("KINN"));
    QCOMPARE(form->lFylke->text(), QStringLiteral("VESTLAND"));
    QCOMPARE(form->lKategori->text(), QStringLiteral("Gateadresse"));
    // Looked up at four characters only.
    form->ePostNr->setText(QStringLiteral("000"));
    // A three-character code triggers no lookup, so the labels still show Florø's values from
    // before.
    QCOMPARE(form->lPostSted->text(), QStringLiteral("FLORØ"));
    form->ePostNr->setText(QStringLiteral("0001"));
    QCOMPARE(form->lPostSted->text(), QStringLiteral("OSLO"));
    QCOMPARE(form->lFylke->text(), QStringLiteral("OSLO"));
    QCOMPARE(form->lKategori->text(), QStringLiteral("Postboksadresse"));
    // A four-character code that is not in the file gives "?" in the labels instead of leaving
    // them empty.
    form->ePostNr->setText(QStringLiteral("9999"));
    QCOMPARE(form->lPostSted->text(), QStringLiteral("?"));
    QCOMPARE(form->lFylke->text(), QStringLiteral("?"));
}

void TestReferenceDownload::noServerChangesNothing()
{
    // An empty DownloadServer setting means the window has no server to fetch from.
    RegWriteString(QStringLiteral("DownloadServer"), QString());
    ShowPostnummerForm(QStringLiteral("6900"));
    // Clears the message from opening the window, so the comparison below sees only what the click
    // produced.
    prompt->messages.clear();
    PostnummerForm->LastNedKnappClick();
    QCOMPARE(prompt->messages, QStringList({"Ingen nedlastingsserver er satt opp."}));
    QVERIFY(!QFile::exists(importFile(QStringLiteral("postnummer.txt"))));
    QVERIFY(PostnummerForm->LastNedKnapp->isVisibleTo(PostnummerForm));
    // The country lookup in its default download mode also gives nothing when no server is set.
    QCOMPARE(CountryNameByCode(QStringLiteral("578")), QString());
}

void TestReferenceDownload::failedDownloadKeepsTheOldFile()
{
    // The path prefix makes every request miss the registered replies, so the download fails.
    RegWriteString(QStringLiteral("DownloadServer"), server.base() + QStringLiteral("/missing"));
    // An older country file with LF line endings, written before the window opens, so the window
    // reads it first.
    QFile old(importFile(QStringLiteral("ISO-3166.txt")));
    QVERIFY(old.open(QIODevice::WriteOnly));
    old.write("Norway;NO;NOR;578;47;NOK\n");
    old.close();
    ShowCountryUnitForm(QStringLiteral("578"));
    QCOMPARE(CountryUnitForm->LandLabel->text(), QStringLiteral("Norway"));
    QTest::mouseClick(CountryUnitForm->LastNedLand, Qt::LeftButton);
    QCOMPARE(prompt->messages.size(), 1);
    // The single failure message begins with this text, and no second message follows.
    QVERIFY(prompt->messages.first().startsWith(QStringLiteral("Feil i nedlasting av: ")));
    // The old file still holds exactly the bytes written above, so a failed download never
    // overwrites it.
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("Norway;NO;NOR;578;47;NOK\n"));
    // The prefix label comes from the fifth field of the old line, 47, with a plus added in front.
    QCOMPARE(CountryUnitForm->PrefiksLabel->text(), QStringLiteral("+47"));
}

void TestReferenceDownload::countryFileFetchedWhenMissing()
{
    // While a page is drawn nothing is fetched.
    QCOMPARE(CountryNameByCode(QStringLiteral("246"), CountryDownload::Never), QString());
    // CountryDownload::Never lets the lookup fail quietly on the missing file, without sending any
    // request.
    QCOMPARE(server.requestCount(QStringLiteral("GET /ftp/textfiles/ISO-3166.txt")), 0);
    // The default mode fetches the missing file. Only "at least one" request is asserted, not an
    // exact count.
    QCOMPARE(CountryAlpha2ByCode(QStringLiteral("246")), QStringLiteral("FI"));
    QVERIFY(server.requestCount(QStringLiteral("GET /ftp/textfiles/ISO-3166.txt")) >= 1);
    // With the file now on disk, the next lookup must not send another request.
    const int requests = server.requestCount(QStringLiteral("GET /ftp/textfiles/ISO-3166.txt"));
    QCOMPARE(CountryNameByCode(QStringLiteral("578")), QStringLiteral("Norway"));
    QCOMPARE(server.requestCount(QStringLiteral("GET /ftp/textfiles/ISO-3166.txt")), requests);
    QVERIFY(prompt->messages.isEmpty());

    // The search matches "FINLAND" against "Finland" ignoring case, shows that country, and
    // empties the search field.
    ShowCountryUnitForm(QStringLiteral("578"));
    CountryUnitForm->Edit1->setText(QStringLiteral("FINLAND"));
    QTest::mouseClick(CountryUnitForm->SokKnapp, Qt::LeftButton);
    QCOMPARE(CountryUnitForm->LandLabel->text(), QStringLiteral("Finland"));
    QCOMPARE(CountryUnitForm->Edit1->text(), QString());
}

void TestReferenceDownload::flagDownloadedOnlyForThreeDigits()
{
    // A country file written by hand, holding a three-digit code (578) and a two-digit one (12).
    QFile countries(importFile(QStringLiteral("ISO-3166.txt")));
    QVERIFY(countries.open(QIODevice::WriteOnly));
    countries.write("Norway;NO;NOR;578;47;NOK\nOddland;OD;ODD;12;1;XXX\n");
    countries.close();
    ShowCountryUnitForm(QStringLiteral("578"));
    TCountryUnitForm *form = CountryUnitForm;
    // With no Flag578.png on disk, the window offers the download button and hides the image.
    QVERIFY(form->LastNedFlagg->isVisibleTo(form));
    QVERIFY(!form->FlagImage->isVisibleTo(form));
    QTest::mouseClick(form->LastNedFlagg, Qt::LeftButton);
    QVERIFY(QFile::exists(CountryFlagPath(QStringLiteral("578"))));
    QVERIFY(form->FlagImage->isVisibleTo(form));
    QVERIFY(!form->LastNedFlagg->isVisibleTo(form));

    // Code 12 is not three digits, so both the button and the image stay hidden.
    form->getdata({"Oddland", "OD", "ODD", "12", "1", "XXX"});
    QVERIFY(!form->LastNedFlagg->isVisibleTo(form));
    QVERIFY(!form->FlagImage->isVisibleTo(form));
    // Calling the handler directly still sends no request for Flag12.png.
    form->LastNedFlaggClick();
    QCOMPARE(server.requestCount(QStringLiteral("GET /ftp/images/Flag12.png")), 0);
}

QTEST_MAIN(TestReferenceDownload)
#include "tst_referencedownload.moc"
