/*
 * Drives the two settings transfer buttons of TSystemInfoForm under three server setups: no
 * central server, a central test server that lacks the company, and one that holds a copy of the
 * company's settings. Each row writes the company name and a local key, writes the settings file
 * and keeps its bytes, then clicks the button. It checks the single message shown, the FraServer
 * key afterwards, and that the central window is not left shown. Rows that reach nothing must
 * leave the file byte for byte as it was. An upload must store the local key in the server's copy.
 */
#include "CentralTestServer.h"
#include "ScriptedPrompt.h"
#include "TempSettings.h"

#include "admin/ui/SystemInfo.h"
#include "core/CentralServer.h"
#include "core/ProgramDefaults.h"
#include "core/SettingsStore.h"
#include "platform/IniFile.h"

#include <QFile>
#include <QPushButton>
#include <QtTest>

// "Last ned innstillinger" and "Last opp innstillinger" in the program information window, as
// the user clicks them: each tells its outcome in one box (the central window closes before
// its words could be read), also when no central server is set up at all.
class TestSettingsTransfer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void clicked_data();
    void clicked();

private:
    std::unique_ptr<TempSettings> m_settings;
};

void TestSettingsTransfer::init()
{
    // Each row gets its own temporary store, made before the defaults are loaded into it.
    m_settings = std::make_unique<TempSettings>();
    LoadProgramDefaults();
}

void TestSettingsTransfer::cleanup()
{
    // The central server instance is released before the store goes, so no row starts with the
    // previous row's server.
    CentralServer::release();
    m_settings.reset();
    LoadProgramDefaults();
}

void TestSettingsTransfer::clicked_data()
{
    QTest::addColumn<QString>("server"); // "none", "no company", "copy"
    QTest::addColumn<QString>("button");
    QTest::addColumn<QString>("message");
    // "ja" only where a download brings the server's copy, whose text carries FraServer=ja; every
    // other row leaves the key empty.
    QTest::addColumn<QString>("fraServer"); // the key after the click
    // One prefix is shared by both buttons; each row ends it with "lastet ned." or "lastet opp.".
    const QString none = QStringLiteral("Det er ikke satt opp noen sentral server for dette "
                                        "firmaet (innstillingen SQLUNIT_server). Innstillingene "
                                        "er ikke ");
    QTest::newRow("no server, Last ned")
            << "none"
            << "DownloadIni" << none + QStringLiteral("lastet ned.") << "";
    QTest::newRow("no server, Last opp")
            << "none"
            << "UploadIni" << none + QStringLiteral("lastet opp.") << "";
    // A server exists here, but addCompany is never called for it, so the company name is unknown
    // to it.
    const QString unknown = QStringLiteral("Firmaet «Firma AS» er ikke registrert på den sentrale "
                                           "serveren. Innstillingene er ikke ");
    QTest::newRow("not registered, Last ned")
            << "no company"
            << "DownloadIni" << unknown + QStringLiteral("lastet ned.") << "";
    QTest::newRow("not registered, Last opp")
            << "no company"
            << "UploadIni" << unknown + QStringLiteral("lastet opp.") << "";
    QTest::newRow("Last ned") << "copy"
                              << "DownloadIni"
                              << "Innstillinger er lastet ned."
                              << "ja";
    // An upload does not read the server's copy back, so FraServer stays empty; the stored copy is
    // checked further down instead.
    QTest::newRow("Last opp") << "copy"
                              << "UploadIni"
                              << "Innstillinger er lastet opp."
                              << "";
}

void TestSettingsTransfer::clicked()
{
    QFETCH(QString, server);
    QFETCH(QString, button);
    QFETCH(QString, message);
    QFETCH(QString, fraServer);
    std::unique_ptr<CentralTestServer> central;
    // "Firma AS" is the name quoted in the not-registered message, and Lokal=blir is the marker
    // looked for in the uploaded copy.
    RegWriteString(QStringLiteral("Firma_Navn"), QStringLiteral("Firma AS"));
    RegWriteString(QStringLiteral("Lokal"), QStringLiteral("blir"));
    if (server != QLatin1String("none")) {
        central = std::make_unique<CentralTestServer>();
        // A server that cannot be started fails the row with its own error text.
        QVERIFY2(central->isValid(), qPrintable(central->error()));
        // This runs before RegWriteFile, so anything it writes is part of the snapshot taken
        // below.
        central->pointSettingsHere();
        if (server == QLatin1String("copy"))
            central->addCompany(QStringLiteral("Firma AS"),
                                QStringLiteral("[STANDARD]\r\nFirma_Navn=Firma AS\r\n"
                                               "FraServer=ja\r\n"));
    }
    // The settings are written out here, and their bytes become the baseline for the rows that
    // must change nothing.
    RegWriteFile();
    QFile file(SettingsIniPath);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray before = file.readAll();
    file.close();

    // The prompt exists before the form opens, so every box the click shows is collected instead
    // of blocking.
    ScriptedPrompt prompt;
    auto *w = new TSystemInfoForm;
    w->show();
    auto *b = w->findChild<QPushButton *>(button);
    QVERIFY(b);
    QTest::mouseClick(b, Qt::LeftButton);
    // The list must hold exactly one message; a second box, or none, fails the row.
    QCOMPARE(prompt.messages, QStringList {message});
    QCOMPARE(RegReadString(QStringLiteral("FraServer")), fraServer);
    QVERIFY(!CentralServer::instance()->isWindowShown());
    if (server != QLatin1String("copy")) {
        // Nothing reached: the file as it was.
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
        file.close();
    } else if (button == QLatin1String("UploadIni")) {
        // The company row's inifile text is parsed back. Lokal=blir must be under STANDARD,
        // although the copy added above never had it.
        IniFile stored;
        stored.loadText(central->scalar(QStringLiteral("SELECT inifile FROM company WHERE "
                                                       "companyname='Firma AS'"))
                                .toString());
        QCOMPARE(stored.value(QStringLiteral("STANDARD"), QStringLiteral("Lokal")),
                 QStringLiteral("blir"));
    }
    // The form was made with new and no parent, so it is deleted here by hand.
    delete w;
}

QTEST_MAIN(TestSettingsTransfer)
#include "tst_settingstransfer.moc"
