#include "ScriptedPrompt.h"
#include "TempSettings.h"
#include "core/ProgramDefaults.h"
#include "core/SettingsStore.h"
#include "core/WebDocuments.h"
#include "documents/ui/AutoDocumentSetup.h"
#include "documents/ui/WebFolderSetup.h"
#include "documents/ui/WebFolderSetupAdvanced.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// The archive's settings dialogs: every key back as it was shown, the stored forms of folders
// and addresses, and addresses with a user name refused.

class TestArchiveSetup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void archiveDialogRoundTrip();
    void archiveDialogStoredForms();
    void timerLabel_data();
    void timerLabel();
    void webFolderProposals();
    void webFolderRefusesUserNames();
    void advancedPairs();
    void addressRefusals_data();
    void addressRefusals();

private:
    // Shows the window, lets the test change it, then closes it as the user would.
    template<typename Form>
    void showAndClose(Form &form, const std::function<void(Form &)> &change)
    {
        QTimer::singleShot(0, &form, [&form, change] {
            if (change)
                change(form);
            form.close();
        });
        form.showModal();
    }
    std::unique_ptr<TempSettings> settings;
    std::unique_ptr<ScriptedPrompt> prompt;
};

void TestArchiveSetup::init()
{
    settings = std::make_unique<TempSettings>();
    prompt = std::make_unique<ScriptedPrompt>();
}

void TestArchiveSetup::cleanup()
{
    prompt.reset();
    settings.reset();
}

void TestArchiveSetup::archiveDialogRoundTrip()
{
    const QStringList bools = {"AutoDocumentOpenPictureFullScreen",
                               "AutoDocument_NoTypeIndex",
                               "AutoDocument_UseSingleClick",
                               "AutoDocumentInsertData",
                               "AutoDocumentConfirmOverwrite",
                               "AutoDocument_PrivateEmail",
                               "AutoDocument_UseDatePrefix",
                               "AutoDocument_CertificateDialog",
                               "AutodocumentShowForm"};
    const QStringList offBools = {"DocumentSearchWords",           "AutoDocument_UseBrowser",
                                  "AutoDocument_BlobFile",         "AutoDocumentDeleteFiles",
                                  "AutoDocument_IgnoreError",      "AutoDocumentCreateTumb",
                                  "AutoDocument_UsePicturePrefix", "UseFolderAsCategory",
                                  "AutoDocument_ShowAccessPanel"};
    for (const QString &k : bools)
        RegWriteBool(k, true);
    for (const QString &k : offBools)
        RegWriteBool(k, false);
    RegWriteBool(QStringLiteral("AutoDocument_ShowSortPanel"), false);
    RegWriteBool(QStringLiteral("DocumentShowPDF"), true); // a type switch of the list
    const QList<std::pair<QString, QString>> texts = {
            {"AutoDocumentPictureIntervall", "7"},
            {"DocumentFilterChars", "3"},
            {"AutoDocumentCategory", "Skannet"},
            {"AutoDocumentFilePrefix", "bv_"},
            {"AutoDocumentTumbWidth", "180"},
            {"AutoDocumentPictureWidth", "1920"},
            {"AutoDocumentFolder", "/srv/inn/"},
            {"AutoDocumentMaxFiles", "25"},
            {"AutoDocumentTimer", "30"},
            {"DOC_URL_PULL", "https://web.example/pull.php"}};
    for (const auto &[k, v] : texts)
        RegWriteString(k, v);

    TAutoDocumentSetupForm form;
    showAndClose<TAutoDocumentSetupForm>(form, [](TAutoDocumentSetupForm &f) {
        QCOMPARE(f.TimerLabel->text(), QStringLiteral("30 sekund"));
        QVERIFY(f.SortPanelCheck->isChecked());
        QVERIFY(!f.CategoryEdit->isEnabled() == f.FolderAsCategoryCheck->isChecked());
        QVERIFY(f.PicturePrefixCheck->isEnabled());
        f.DatePrefixCheck->setChecked(false);
        QVERIFY(!f.PicturePrefixCheck->isEnabled());
        f.DatePrefixCheck->setChecked(true);
    });
    for (const QString &k : bools)
        QVERIFY2(RegReadBool(k), qPrintable(k));
    for (const QString &k : offBools)
        QVERIFY2(!RegReadBool(k), qPrintable(k));
    QVERIFY(RegReadBool(QStringLiteral("AutoDocument_ShowSortPanel")));
    for (const auto &[k, v] : texts)
        QCOMPARE(RegReadString(k), v);
    QVERIFY(prompt->messages.isEmpty());
}

void TestArchiveSetup::archiveDialogStoredForms()
{
    RegWriteString(QStringLiteral("DOC_URL_PULL"), QStringLiteral("https://web.example/p.php"));
    TAutoDocumentSetupForm form;
    showAndClose<TAutoDocumentSetupForm>(form, [](TAutoDocumentSetupForm &f) {
        f.FolderEdit->setText(QStringLiteral("/srv/skanner"));
        f.FilterCharsEdit->setText(QStringLiteral("tre"));
        f.PictureIntervalEdit->setText(QStringLiteral("fem"));
        f.MaxFilesEdit->setText(QStringLiteral("ti"));
        f.PullCombo->setEditText(QStringLiteral("https://ola:hemmelig@web.example/p.php"));
    });
    QCOMPARE(RegReadString(QStringLiteral("AutoDocumentFolder")), QStringLiteral("/srv/skanner/"));
    QCOMPARE(RegReadInt(QStringLiteral("DocumentFilterChars")), 0);
    QCOMPARE(RegReadInt(QStringLiteral("AutoDocumentPictureIntervall")), 10);
    QCOMPARE(RegReadString(QStringLiteral("AutoDocumentMaxFiles")), QStringLiteral("ti"));
    QCOMPARE(RegReadString(QStringLiteral("DOC_URL_PULL")),
             QStringLiteral("https://web.example/p.php"));
    QCOMPARE(prompt->messages,
             QStringList {QStringLiteral("Adressen kan ikke inneholde brukernavn eller passord.")});
}

void TestArchiveSetup::timerLabel_data()
{
    QTest::addColumn<int>("seconds");
    QTest::addColumn<QString>("label");
    QTest::newRow("av") << 0 << "AV";
    QTest::newRow("ett") << 1 << "1 sekund";
    QTest::newRow("minutt") << 60 << "1 minutt";
}

void TestArchiveSetup::timerLabel()
{
    QFETCH(int, seconds);
    QFETCH(QString, label);
    TAutoDocumentSetupForm form;
    form.TimerTrack->setValue(30);
    form.TimerTrack->setValue(seconds);
    QCOMPARE(form.TimerLabel->text(), label);
}

void TestArchiveSetup::webFolderProposals()
{
    RegSetSection(QStringLiteral("RAVLO_SQL"));
    RegWriteString(QStringLiteral("Servername"), QStringLiteral("dbserver"));
    RegDefaultSection();
    TWebfolderForm form;
    showAndClose<TWebfolderForm>(form, [](TWebfolderForm &f) {
        QCOMPARE(f.UrlEdit->text(), QStringLiteral("http://dbserver/"));
        QCOMPARE(f.LocalEdit->text(), ProposedDocLocal());
        QVERIFY(f.LocalEdit->text().endsWith(QStringLiteral("/data/docs/")));
        QVERIFY(!f.UrlEdit->isEnabled());
        QVERIFY(!f.AdvancedButton->isEnabled());
        f.ActiveCheck->setChecked(true);
        QVERIFY(f.UrlEdit->isEnabled() && f.FolderButton->isEnabled() &&
                f.ImagesCheck->isEnabled() && f.AdvancedButton->isEnabled());
        f.LocalEdit->setText(QStringLiteral("/srv/www/dok"));
        f.UrlEdit->setText(QStringLiteral("https://web.example/dok"));
        f.ImagesCheck->setChecked(true);
    });
    QCOMPARE(RegReadString(QStringLiteral("DOC_LOCAL")), QStringLiteral("/srv/www/dok/"));
    QCOMPARE(RegReadString(QStringLiteral("DOC_URL")), QStringLiteral("https://web.example/dok/"));
    QVERIFY(RegReadBool(QStringLiteral("DOC_URL_ACTIVE")));
    QVERIFY(RegReadBool(QStringLiteral("DOC_URL_USEIMAGES")));

    // A socket path names no web server.
    RegSetSection(QStringLiteral("RAVLO_SQL"));
    RegWriteString(QStringLiteral("Servername"), QStringLiteral("/run/mysqld/mysqld.sock"));
    RegDefaultSection();
    QCOMPARE(ProposedDocUrl(), QString());
    QCOMPARE(ProposedPullUrl(), QString()); // the shipped defaults name no host
    RegWriteString(QStringLiteral("DocumentPullServer"), QStringLiteral("https://pull.example/"));
    QCOMPARE(ProposedPullUrl(),
             QStringLiteral("https://pull.example/bv7/bin/bv-document-pulldata.php"));
}

void TestArchiveSetup::webFolderRefusesUserNames()
{
    RegWriteString(QStringLiteral("DOC_URL"), QStringLiteral("http://srv/dok/"));
    TWebfolderForm form;
    showAndClose<TWebfolderForm>(form, [](TWebfolderForm &f) {
        f.UrlEdit->setText(QStringLiteral("http://ola:passord@srv/dok/"));
    });
    QCOMPARE(RegReadString(QStringLiteral("DOC_URL")), QStringLiteral("http://srv/dok/"));
    QCOMPARE(prompt->messages,
             QStringList {QStringLiteral("Adressen kan ikke inneholde brukernavn eller passord.")});
}

void TestArchiveSetup::advancedPairs()
{
    RegWriteString(QStringLiteral("DOC_URL_TRANSELATE_0_2"), QStringLiteral("http://gammel/"));
    RegWriteString(QStringLiteral("DOC_URL_TRANSELATE_1_2"), QStringLiteral("/srv/gammel/"));
    RegWriteString(QStringLiteral("DOC_URL_TRANSELATE_0_3"), QStringLiteral("http://tre/"));
    RegWriteString(QStringLiteral("DOC_URL_TRANSELATE_1_3"), QStringLiteral("/srv/tre/"));
    RegWriteString(QStringLiteral("Doc_HTTP_Server_PORT"), QStringLiteral("8080"));
    TWebfolderAdvForm form;
    showAndClose<TWebfolderAdvForm>(form, [](TWebfolderAdvForm &f) {
        QCOMPARE(f.PairGrid->item(1, 0)->text(), QStringLiteral("http://gammel/"));
        QCOMPARE(f.IpEdit->text(), QStringLiteral("0.0.0.0"));
        QCOMPARE(f.PortEdit->text(), QStringLiteral("8080"));
        f.PairGrid->item(0, 0)->setText(QStringLiteral("http://srv/docs"));
        f.PairGrid->item(0, 1)->setText(QStringLiteral("/data/arkiv"));
        f.PairGrid->item(1, 0)->setText(QString()); // cleared: the stored pair stays
        f.PairGrid->item(2, 0)->setText(QStringLiteral("http://per@tre/"));
        f.PairGrid->item(3, 0)->setText(QStringLiteral("https://bare-web/"));
        f.TranslateCheck->setChecked(true);
        f.ServerCheck->setChecked(true);
        f.PullCombo->setEditText(QStringLiteral("https://web.example/pull.php"));
    });
    QCOMPARE(RegReadString(QStringLiteral("DOC_URL_TRANSELATE_0_1")),
             QStringLiteral("http://srv/docs/"));
    QCOMPARE(RegReadString(QStringLiteral("DOC_URL_TRANSELATE_1_1")),
             QStringLiteral("/data/arkiv/"));
    QCOMPARE(RegReadString(QStringLiteral("DOC_URL_TRANSELATE_0_2")),
             QStringLiteral("http://gammel/"));
    QCOMPARE(RegReadString(QStringLiteral("DOC_URL_TRANSELATE_1_2")),
             QStringLiteral("/srv/gammel/"));
    QCOMPARE(RegReadString(QStringLiteral("DOC_URL_TRANSELATE_0_3")),
             QStringLiteral("http://tre/"));
    QCOMPARE(RegReadString(QStringLiteral("DOC_URL_TRANSELATE_0_4")),
             QStringLiteral("https://bare-web/"));
    QCOMPARE(RegReadString(QStringLiteral("DOC_URL_TRANSELATE_1_4")), QString());
    QVERIFY(RegReadBool(QStringLiteral("DOC_URL_TRANSELATE")));
    QVERIFY(RegReadBool(QStringLiteral("Doc_HTTP_Server_ENABLED")));
    QCOMPARE(RegReadString(QStringLiteral("Doc_HTTP_Server_IP")), QStringLiteral("0.0.0.0"));
    QCOMPARE(RegReadString(QStringLiteral("DOC_URL_PULL")),
             QStringLiteral("https://web.example/pull.php"));
    QCOMPARE(prompt->messages,
             QStringList {QStringLiteral("Adressen kan ikke inneholde brukernavn eller passord.")});
    // The mapping reads the pair as stored.
    QCOMPARE(DocumentWebUrl(QStringLiteral("/data/arkiv/2015/a.pdf"), true),
             QStringLiteral("http://srv/docs/2015/a.pdf"));
    QCOMPARE(LocalFolderForUrl(QStringLiteral("http://srv/docs")), QStringLiteral("/data/arkiv/"));
}

void TestArchiveSetup::addressRefusals_data()
{
    QTest::addColumn<QString>("address");
    QTest::addColumn<bool>("refused");
    QTest::newRow("tom") << "" << false;
    QTest::newRow("http") << "http://srv/dok/" << false;
    QTest::newRow("https uten skråstrek") << "https://srv/dok" << false;
    QTest::newRow("bruker") << "http://ola@srv/" << true;
    QTest::newRow("ftp") << "ftp://srv/dok/" << true;
    QTest::newRow("file") << "file:///srv/dok/" << true;
    QTest::newRow("punktum-punktum") << "http://srv/dok/../annet/" << true;
    QTest::newRow("ingen vert") << "srv/dok/" << true;
}

void TestArchiveSetup::addressRefusals()
{
    QFETCH(QString, address);
    QFETCH(bool, refused);
    QCOMPARE(!WebAddressRefusal(address).isEmpty(), refused);
}

QTEST_MAIN(TestArchiveSetup)
#include "tst_archivesetup.moc"
