/*
 * Drives the certificate list and card forms against a seeded test database. Each test gets a
 * fresh fixture from init and has its global forms deleted in cleanup. A test picks a filter,
 * types or sends search text, or opens a card. It then reads which rows remain in the module's
 * CertificateTable through listedIds. openList pins the form's idea of today, so date-based
 * filters give the same rows whatever the real clock says.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "documents/CertificateList.h"
#include "documents/ui/CertificateData.h"
#include "documents/ui/CertificateList.h"
#include "platform/Dataset.h"
#include "platform/ui/DbControls.h"
#include "projects/ui/CalendarTodoList.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QtTest>

// The certificate register on the seed business, with the clock fixed at 14 December 2026:
// certificates 1 (30.12.2026), 902 (expired 10.10.2026), 903 (12.01.2027), 904 (13.01.2027,
// exactly 30 days on), 905 (a "Byggkort" of HS until 01.03.2027) and 906 (no expiry date).
class TestCertificates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void filters_data();
    void filters();
    void opensOnCriticalFromMainAndToDoPage();
    void searchMatchesLiterally_data();
    void searchMatchesLiterally();
    void searchFromThePanelAndEmptyText();
    void cardPicksAndShowsAPicture();

private:
    QStringList listedIds() const;
    TCertificateListForm *openList();
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
    const QDate m_today = QDate(2026, 12, 14);
};

void TestCertificates::init()
{
    // Each test runs against its own fixture, and the logon lookup queries are opened here as a
    // logon would, before any form is created.
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
}

void TestCertificates::cleanup()
{
    // The forms go before the fixture is reset, so none of them outlives the module it reads from;
    // the next test's Ensure call then works against the new module.
    delete CertificateListForm;
    delete CertificateDataForm;
    delete CalendarToDoListForm;
    m = nullptr;
    f.reset();
}

QStringList TestCertificates::listedIds() const
{
    Dataset *ds = m->CertificateTable;
    QStringList ids;
    // Everything is fetched first so recordCount covers every row in the current filter; records
    // are numbered from 1, hence the loop bounds.
    ds->fetchAll();
    for (int row = 1; row <= ds->recordCount(); ++row) {
        ds->setRecNo(row);
        ids << ds->fieldByName(QStringLiteral("id")).asString();
    }
    // Ids are sorted as numbers: a plain string sort would put "10" before "7".
    std::sort(ids.begin(), ids.end(),
              [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    return ids;
}

TCertificateListForm *TestCertificates::openList()
{
    TCertificateListForm *list = EnsureCertificateListForm();
    // The date is set before showing, so the first filtered view already uses 14 December 2026.
    list->setToday(m_today);
    list->show();
    return list;
}

void TestCertificates::filters_data()
{
    QTest::addColumn<int>("item");
    QTest::addColumn<QStringList>("ids");

    // Rows 7 and 8 come from the insert in filters(), so only "Alle" lists both.
    QTest::newRow("Alle") << int(CertificateFilterAll)
                          << QStringList {"1", "7", "8", "902", "903", "904", "905", "906"};
    // Expired, today and the day before the 30 days run out; ignored ones too.
    QTest::newRow("Kritiske") << int(CertificateFilterCritical)
                              << QStringList {"1", "7", "902", "903"};
    // After today: 30 days on is valid, today is not.
    QTest::newRow("Gyldige") << int(CertificateFilterValid)
                             << QStringList {"1", "903", "904", "905"};
    QTest::newRow("Mine") << int(CertificateFilterMine) << QStringList {"904", "905"};
    QTest::newRow("Byggkort") << int(CertificateFilterBuildingCard) << QStringList {"905"};
}

void TestCertificates::filters()
{
    QFETCH(int, item);
    QFETCH(QStringList, ids);
    // Expiring today, and a zero date (in neither view).
    QVERIFY(f->exec(QStringLiteral("SET SESSION sql_mode=''")));
    QVERIFY(f->exec(QStringLiteral("INSERT INTO certificate (id, certtype, date_expire, usertag) "
                                   "VALUES (7, 'Kurs', '2026-12-14', 0), "
                                   "(8, 'Kurs', '0000-00-00', 0)")));
    TCertificateListForm *list = openList();
    list->applyItem(item);
    // Every filter in this table keeps the text field hidden; only the text filter shows it.
    QVERIFY(list->Edit1->isHidden());
    QCOMPARE(listedIds(), ids);
}

void TestCertificates::opensOnCriticalFromMainAndToDoPage()
{
    // The clock is not fixed yet, so only the chosen filter is checked here, not the listed ids.
    ShowCertificateList();
    TCertificateListForm *list = CertificateListForm;
    QVERIFY(list && list->isVisible());
    QCOMPARE(list->ComboBox1->currentText(), QStringLiteral("Kritiske"));
    list->close();
    list->setToday(m_today);
    // The to-do page's link opens the same list, again on "Kritiske".
    list->applyItem(CertificateFilterAll);
    list->hide();
    auto *page = EnsureCalendarToDoListForm();
    page->setToday(m_today);
    page->LinkClick(QStringLiteral("Sertifikater"));
    QVERIFY(list->isVisible());
    QCOMPARE(list->ComboBox1->currentText(), QStringLiteral("Kritiske"));
    // Row 7 is not inserted in this test, and 904, exactly 30 days on, is not critical.
    QCOMPARE(listedIds(), QStringList({"1", "902", "903"}));
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestCertificates::searchMatchesLiterally_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("ids");

    QTest::newRow("type") << "sveis" << QStringList {"903"};
    QTest::newRow("number") << "HMS-88" << QStringList {"905"};
    // Rows 10 to 13 are inserted by the test itself, along with row 14, which matches only if the
    // text is read as a pattern. For example, "5%" would match its certclass "50" and "A_1" its
    // key "AX1".
    QTest::newRow("apostrophe") << "O'B" << QStringList {"10"};
    QTest::newRow("percent") << "5%" << QStringList {"11"};
    QTest::newRow("underscore") << "A_1" << QStringList {"12"};
    // This is the two characters backslash and N; the insert's 'X\\\\N' stores the key X\N under
    // the server's default backslash escaping.
    QTest::newRow("backslash") << "\\N" << QStringList {"13"};
}

void TestCertificates::searchMatchesLiterally()
{
    QFETCH(QString, text);
    QFETCH(QStringList, ids);
    // Near misses of each special character.
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO certificate (id, certtype, certkey, certclass) VALUES "
            "(10, 'Kurs', 'O''B-1', ''), (11, 'Kurs', '', '5%'), (12, 'Kurs', 'A_1', ''), "
            "(13, 'Kurs', 'X\\\\N', ''), (14, 'Kurs', 'OB 51 AX1 N', '50')")));
    TCertificateListForm *list = openList();
    list->applyItem(CertificateFilterText);
    QVERIFY(!list->Edit1->isHidden());
    QTest::keyClicks(list->Edit1, text);
    QCOMPARE(listedIds(), ids);
    // The typed text is kept under its own key, so the next search can start from it.
    QCOMPARE(RegReadString(QStringLiteral("LastCertificateInputStr")), text);
}

void TestCertificates::searchFromThePanelAndEmptyText()
{
    TCertificateListForm *list = openList();
    // The list opens on the critical set, the same as in filters_data but without row 7, which is
    // not inserted here.
    QCOMPARE(listedIds(), QStringList({"1", "902", "903"}));
    // The side panel's search field takes the last search, and its text is searched.
    RegWriteString(QStringLiteral("LastInputStr"), QStringLiteral("Byggkort"));
    list->search(RegReadString(QStringLiteral("LastInputStr")));
    // Searching from outside switches the list to its text filter and shows the field holding the
    // text.
    QCOMPARE(list->ComboBox1->currentText(), QStringLiteral("Filter"));
    QVERIFY(!list->Edit1->isHidden());
    QCOMPARE(listedIds(), QStringList {"905"});
    // An empty text removes the filter.
    list->search(QString());
    QCOMPARE(m->CertificateTable->filterSql(), QString());
    // All six seed certificates come back once the filter SQL is empty.
    QCOMPARE(listedIds().size(), 6);
}

void TestCertificates::cardPicksAndShowsAPicture()
{
    // The temporary folder lives until the test returns, so the file still exists while the card
    // loads and saves it.
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("kort.png"));
    QImage picture(60, 40, QImage::Format_RGB32);
    picture.fill(Qt::darkGreen);
    QVERIFY(picture.save(path));
    TCertificateListForm *list = openList();
    QVERIFY(m->CertificateTable->locate(QStringLiteral("id"), 903));
    list->Rediger1Click();
    TCertificateDataForm *card = CertificateDataForm;
    QVERIFY(card && card->isVisible());
    // Certificate 903 has no picture in the seed data, so the card starts with an empty image.
    QVERIFY(card->PictureImage->pixmap().isNull());
    card->PictureFileChosen(path);
    // Choosing a file puts the record into edit mode, which Lagre1Click then saves.
    QVERIFY(m->CertificateTable->isEditing());
    QCOMPARE(card->PictureEdit->text(), path);
    QVERIFY(!card->PictureImage->pixmap().isNull());
    card->Lagre1Click();
    // The column holds the file's path, not the image data.
    QCOMPARE(f->scalar(QStringLiteral("SELECT picture FROM certificate WHERE id=903")).toString(),
             path);
    // A new certificate gets usertag 0; cancelling it closes the card.
    list->Ny1Click();
    QCOMPARE(m->CertificateTable->state(), Dataset::State::Insert);
    QCOMPARE(m->CertificateTable->fieldByName(QStringLiteral("usertag")).asInteger(), 0);
    card->Avbryt1Click();
    QVERIFY(!card->isVisible());
}

QTEST_MAIN(TestCertificates)
#include "tst_certificates.moc"
