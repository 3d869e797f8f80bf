/*
 * Tests the company settings dialog TOppsettDialog, and ShowCompanySettings which shows it
 * modally, against a fresh TempSettings store made for each test. Some tests drive the modal
 * dialog through onNextModal callbacks; others build the dialog directly and call Skriv. The
 * results are checked on disk: in the main settings INI, and in the text-list files under
 * EtcFolder. The cases cover what Bruk, Avbryt, Hent and the picture do, how text files keep their
 * encoding and line ends, and how writing stops at the first file that cannot be written.
 */
#include "NextModal.h"
#include "ScriptedPrompt.h"
#include "TempSettings.h"

#include "admin/BusinessSetup.h"
#include "admin/ui/BusinessSetup.h"
#include "core/SettingsStore.h"
#include "platform/IniFile.h"
#include "platform/TextEncoding.h"
#include "trade/OrderData.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

#include <memory>

class TestCompanySettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void freshInstallation();
    void hentDiscardsEdits();
    void captionPictureWritesAndCloses();
    void filesKeepTheirEncoding_data();
    void filesKeepTheirEncoding();
    void unreadableFiles();
    void writingStopsAtTheFirstFailure_data();
    void writingStopsAtTheFirstFailure();

private:
    static QByteArray readFile(const QString &path);
    static void writeFile(const QString &path, const QByteArray &bytes);
    static QString storedKey(const QString &key);

    // Replaced in init and released in cleanup, so every test starts from an empty settings store.
    std::unique_ptr<TempSettings> m_settings;
};

void TestCompanySettings::init()
{
    m_settings = std::make_unique<TempSettings>();
}

void TestCompanySettings::cleanup()
{
    // Owner access to EtcFolder is restored before the settings are released, because
    // writingStopsAtTheFirstFailure makes the folder read-only and can fail before it restores it.
    QFile::setPermissions(EtcFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    m_settings.reset();
}

QByteArray TestCompanySettings::readFile(const QString &path)
{
    QFile f(path);
    // A missing file and an empty file both read as an empty array, so callers that need the
    // difference check QFile::exists separately.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void TestCompanySettings::writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    // On failure QVERIFY returns only from this helper, so the calling test goes on with the file
    // unwritten.
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// A key as the main settings file on disk holds it.
QString TestCompanySettings::storedKey(const QString &key)
{
    // The file is loaded anew on each call, so only values written to disk are seen and values
    // held only in memory are not.
    IniFile ini;
    ini.load(SettingsIniPath);
    return ini.value(QStringLiteral("STANDARD"), key);
}

void TestCompanySettings::freshInstallation()
{
    bool shown = false;
    // The callback runs on the dialog that ShowCompanySettings opens, and `shown` proves it ran.
    onNextModal([&shown](QWidget *modal) {
        auto *d = qobject_cast<TOppsettDialog *>(modal);
        QVERIFY(d);
        shown = true;
        QCOMPARE(d->windowTitle(), QStringLiteral("Oppsett"));
        for (QLineEdit *e : std::as_const(d->Edits))
            QVERIFY(e->text().isEmpty());
        for (QPlainTextEdit *m : std::as_const(d->Memos))
            QVERIFY(m->toPlainText().isEmpty());
        d->editFor(QStringLiteral("Firma_Navn"))->setText(QStringLiteral("Fjordbygg AS"));
        d->editFor(QStringLiteral("Arbeid_Sykelønnskonto"))->setText(QStringLiteral("5000"));
        d->Memos.at(0)->setPlainText(QStringLiteral("Takk for handelen\nLevering fritt lager"));
        // Bruk writes and marks the dialog accepted without closing it.
        QTest::mouseClick(d->BrukButton, Qt::LeftButton);
        QVERIFY(d->result());
        // ShowCompanySettings is still expected to return true after Avbryt, because the earlier
        // Bruk already set the result.
        QTest::mouseClick(d->AvbrytButton, Qt::LeftButton);
    });
    QVERIFY(ShowCompanySettings());
    QVERIFY(shown);

    const QList<CompanyTextList> lists = CompanyTextLists();
    // All five list files are created, even the two no memo filled, which stay empty.
    QCOMPARE(lists.size(), 5);
    for (const CompanyTextList &l : lists)
        QVERIFY2(QFile::exists(l.path), qPrintable(l.path));
    QCOMPARE(readFile(lists.at(1).path), QByteArray());
    QCOMPARE(readFile(lists.at(4).path), QByteArray());
    QCOMPARE(storedKey(QStringLiteral("Firma_Navn")), QStringLiteral("Fjordbygg AS"));
    QCOMPARE(storedKey(QStringLiteral("Arbeid_Sykelønnskonto")), QStringLiteral("5000"));
    QCOMPARE(SettingsIni->path(), SettingsIniPath);
    // The order card offers what was written.
    QCOMPARE(TextFileLines(StandardTextsFile()),
             QStringList({QStringLiteral("Takk for handelen"),
                          QStringLiteral("Levering fritt lager")}));
}

void TestCompanySettings::hentDiscardsEdits()
{
    RegWriteString(QStringLiteral("Firma_Telefon"), QStringLiteral("55 12 34 56"));
    writeFile(EtcFolder + QStringLiteral("RAVLO.TXP"), "Tilbud\r\nRabatt\r\n");
    TOppsettDialog d;
    d.show();
    QLineEdit *phone = d.editFor(QStringLiteral("Firma_Telefon"));
    QCOMPARE(phone->text(), QStringLiteral("55 12 34 56"));
    QCOMPARE(d.Memos.at(2)->toPlainText(), QStringLiteral("Tilbud\nRabatt"));
    QVERIFY(d.editFor(QStringLiteral("Firma_OrgNr"))->text().isEmpty());

    phone->setText(QStringLiteral("99 99 99 99"));
    d.Memos.at(2)->setPlainText(QStringLiteral("Endret"));
    // A list whose file is missing keeps what the memo held.
    d.Memos.at(3)->setPlainText(QStringLiteral("Bygg"));
    QVERIFY(d.Skriv());
    QVERIFY(d.result());
    phone->setText(QStringLiteral("11 11 11 11"));
    d.Memos.at(2)->setPlainText(QStringLiteral("Forkastet"));
    // This deletes the file that memo 3 was just written to, so Hent finds no file for that list.
    QFile::remove(EtcFolder + QStringLiteral("RAVLO.TXB"));
    d.Memos.at(3)->setPlainText(QStringLiteral("Uten fil"));
    QTest::mouseClick(d.HentButton, Qt::LeftButton);
    // Hent reloads from disk and clears the accepted result that Skriv had set.
    QVERIFY(!d.result());
    QCOMPARE(phone->text(), QStringLiteral("99 99 99 99"));
    QCOMPARE(d.Memos.at(2)->toPlainText(), QStringLiteral("Endret"));
    QCOMPARE(d.Memos.at(3)->toPlainText(), QStringLiteral("Uten fil"));
    d.close();
}

void TestCompanySettings::captionPictureWritesAndCloses()
{
    onNextModal([](QWidget *modal) {
        auto *d = qobject_cast<TOppsettDialog *>(modal);
        d->editFor(QStringLiteral("Firma_OrgNr"))->setText(QStringLiteral("987 654 321"));
        // The click on the picture writes the settings and closes the dialog as accepted.
        QTest::mouseClick(d->Image1, Qt::LeftButton);
    });
    QVERIFY(ShowCompanySettings());
    QCOMPARE(storedKey(QStringLiteral("Firma_OrgNr")), QStringLiteral("987 654 321"));

    // "Avbryt" writes nothing.
    onNextModal([](QWidget *modal) {
        auto *d = qobject_cast<TOppsettDialog *>(modal);
        d->editFor(QStringLiteral("Firma_OrgNr"))->setText(QStringLiteral("111"));
        QTest::mouseClick(d->AvbrytButton, Qt::LeftButton);
    });
    QVERIFY(!ShowCompanySettings());
    QCOMPARE(storedKey(QStringLiteral("Firma_OrgNr")), QStringLiteral("987 654 321"));
}

void TestCompanySettings::filesKeepTheirEncoding_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("after");
    // Columns: the bytes on disk before (empty means no file), what memo 3 shows, what is typed,
    // and the bytes after Skriv.
    QTest::newRow("Windows-1252 stays Windows-1252")
            << QByteArray("B\xe6rum\r\n\xd8stfold\r\n") << QStringLiteral("Bærum\nØstfold")
            << QStringLiteral("Bærum\nØstfold\nÅs")
            << QByteArray("B\xe6rum\r\n\xd8stfold\r\n\xc5s\r\n");
    QTest::newRow("UTF-8 with unix line ends stays so")
            << QByteArray("Bærum\n") << QStringLiteral("Bærum") << QStringLiteral("Bærum\nÅs")
            << QByteArray("Bærum\nÅs\n");
    QTest::newRow("UTF-8 with a byte-order mark keeps it")
            << QByteArray("\xEF\xBB\xBFÅs\r\n") << QStringLiteral("Ås") << QStringLiteral("Ås\nØ")
            << QByteArray("\xEF\xBB\xBFÅs\r\nØ\r\n");
    // Ł, ó and ź cannot be stored in Windows-1252, so the whole file is rewritten as UTF-8 but
    // keeps its CRLF line ends.
    QTest::newRow("characters Windows-1252 lacks turn the file into UTF-8")
            << QByteArray("B\xe6rum\r\n") << QStringLiteral("Bærum")
            << QStringLiteral("Bærum\nŁódź") << QByteArray("Bærum\r\nŁódź\r\n");
    QTest::newRow("a new file is UTF-8")
            << QByteArray() << QString() << QStringLiteral("Ås") << QByteArray("Ås\r\n");
    // Clearing the memo leaves an existing file of zero bytes, not a removed file, as the
    // directory listing in the test shows.
    QTest::newRow("an emptied file is empty")
            << QByteArray("B\xe6rum\r\n") << QStringLiteral("Bærum") << QString() << QByteArray();
}

void TestCompanySettings::filesKeepTheirEncoding()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, shown);
    QFETCH(QString, typed);
    QFETCH(QByteArray, after);
    const QString path = EtcFolder + QStringLiteral("RAVLO.TXB");
    if (!before.isEmpty())
        writeFile(path, before);
    TOppsettDialog d;
    d.show();
    // Memo 3 shows RAVLO.TXB decoded, with CRLF turned into a bare newline.
    QCOMPARE(d.Memos.at(3)->toPlainText(), shown);
    d.Memos.at(3)->setPlainText(typed);
    QVERIFY(d.Skriv());
    QCOMPARE(readFile(path), after);
    // No temporary file is left beside it.
    QCOMPARE(QDir(EtcFolder).entryList({QStringLiteral("RAVLO.TXB*")}, QDir::Files),
             QStringList {QStringLiteral("RAVLO.TXB")});
    d.close();
}

void TestCompanySettings::unreadableFiles()
{
    // A folder where a file should be cannot be read as one.
    QVERIFY(QDir().mkpath(StandardTextsFile()));
    QVERIFY(QDir().mkpath(EtcFolder + QStringLiteral("RAVLO.TXV")));
    ScriptedPrompt prompt;
    // Both paths are blocked, yet exactly one message is expected, and it names the standard
    // texts.
    TOppsettDialog d;
    d.show();
    QCOMPARE(prompt.messages,
             QStringList {QStringLiteral("Feil under åpning av filen med standardtekster.")});
    d.close();
}

void TestCompanySettings::writingStopsAtTheFirstFailure_data()
{
    QTest::addColumn<bool>("folderReadOnly");
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("reason");
    QTest::addColumn<QStringList>("written");
    // In a read-only folder the first file in write order, the standard texts, already fails, so
    // nothing is written.
    QTest::newRow("read-only folder")
            << true << QString() << QStringLiteral("mappen er skrivebeskyttet") << QStringList();
    // Written in the order standard texts, "RAVLO.TXP", "RAVLO.TXV", "RAVLO.TXB", delivery.
    QTest::newRow("read-only RAVLO.TXV")
            << false << QStringLiteral("RAVLO.TXV") << QStringLiteral("filen er skrivebeskyttet")
            << QStringList {QStringLiteral("RAVLO.TXP")};
}

void TestCompanySettings::writingStopsAtTheFirstFailure()
{
    QFETCH(bool, folderReadOnly);
    QFETCH(QString, failing);
    QFETCH(QString, reason);
    QFETCH(QStringList, written);
    if (!failing.isEmpty()) {
        writeFile(EtcFolder + failing, "Gammel\r\n");
        // Owner read only, so this one file cannot be rewritten while the folder stays writable.
        QVERIFY(QFile::setPermissions(EtcFolder + failing, QFile::ReadOwner));
    }
    TOppsettDialog d;
    d.show();
    d.editFor(QStringLiteral("Firma_Navn"))->setText(QStringLiteral("Nytt navn"));
    for (QPlainTextEdit *m : std::as_const(d.Memos))
        m->setPlainText(QStringLiteral("Ny"));
    // The folder is locked only after the dialog has loaded, so that reading the files still
    // succeeds.
    if (folderReadOnly)
        QVERIFY(QFile::setPermissions(EtcFolder, QFile::ReadOwner | QFile::ExeOwner));

    ScriptedPrompt prompt;
    QTest::mouseClick(d.BrukButton, Qt::LeftButton);
    QFile::setPermissions(EtcFolder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // An empty `failing` means the folder case, where writing stops at the standard texts file.
    const QString stopped = failing.isEmpty() ? StandardTextsFile() : EtcFolder + failing;
    QCOMPARE(prompt.messages,
             QStringList {QStringLiteral("Kan ikke skrive filen ") + stopped +
                          QStringLiteral(": ") + reason});
    QVERIFY(!d.result());
    // The keys stay written in memory; the settings file is not written.
    QCOMPARE(RegReadString(QStringLiteral("Firma_Navn")), QStringLiteral("Nytt navn"));
    // RegReadString returns the in-memory value, while storedKey reads the file, which was never
    // saved.
    QVERIFY(storedKey(QStringLiteral("Firma_Navn")).isEmpty());
    // In the RAVLO.TXV case the standard texts come before the failing file, so that file exists.
    QCOMPARE(QFile::exists(StandardTextsFile()), !folderReadOnly);
    for (const QString &name : written)
        QCOMPARE(readFile(EtcFolder + name), QByteArray("Ny\r\n"));
    if (!failing.isEmpty()) {
        QCOMPARE(readFile(EtcFolder + failing), QByteArray("Gammel\r\n"));
        // RAVLO.TXB comes after RAVLO.TXV in write order, so it is never created.
        QVERIFY(!QFile::exists(EtcFolder + QStringLiteral("RAVLO.TXB")));
    }
    // The window stays open with what was typed.
    QVERIFY(d.isVisible());
    QCOMPARE(d.Memos.at(0)->toPlainText(), QStringLiteral("Ny"));
    d.close();
}

QTEST_MAIN(TestCompanySettings)
#include "tst_companysettings.moc"
