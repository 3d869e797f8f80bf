/*
 * Tests the news and banner lists, their cards and the picture-width settings on the fixture's
 * seed rows. init opens every logon lookup query and installs the document archive before each
 * test. cleanup deletes each form a test may have created through its Ensure function and zeroes
 * CurrentNewsId and CurrentBannerId, since those globals outlive a single form. The listed helper
 * reads a whole dataset into a numerically sorted list of one field, so filter results can be
 * compared regardless of table order. Several tests add news, banner or document rows with fixed
 * ids beside the seed ones.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "documents/DocumentData.h"
#include "documents/WebNews.h"
#include "documents/ui/BannerData.h"
#include "documents/ui/BannerList.h"
#include "documents/ui/DocumentList.h"
#include "documents/ui/NewsData.h"
#include "documents/ui/NewsList.h"
#include "platform/Dataset.h"
#include "platform/ui/DbControls.h"
#include "trade/ui/TradeCard.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QtTest>

// The web site's news and banners on the seed business (news 1 Norwegian, 2 English; banner 1
// with the stored photo, document 4), driven offscreen.
class TestWebNews : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void newsFilters_data();
    void newsFilters();
    void searchesMatchLiterally_data();
    void searchesMatchLiterally();
    void emptySearchKeepsTheFilter();
    void bannerLanguageAndShowAll();
    void bannerCardShowsItsStoredPicture();
    void pictureChosenInTheDocumentList_data();
    void pictureChosenInTheDocumentList();
    void pictureWhoseDocumentIsGone();
    void importedPictureBecomesTheNewsPicture();
    void newsCardEditsAndInserts();
    void widthSettings_data();
    void widthSettings();

private:
    QStringList listed(Dataset *ds, const char *field) const;
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

void TestWebNews::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    m->ApplyDocumentBlobMode();
    // Any lookup query that fails to open fails the test here.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    InstallDocumentArchive();
}

void TestWebNews::cleanup()
{
    // Deleting a null pointer does nothing, so forms a test never created need no check.
    delete NewsListForm;
    delete NewsDataForm;
    delete NewsSetupForm;
    delete BannerListForm;
    delete BannerDataForm;
    delete BannerSetupForm;
    delete DocumentListForm;
    CurrentNewsId = CurrentBannerId = 0;
    m = nullptr;
    f.reset();
}

// Moves the dataset's current record through every row, so callers should not rely on the position
// afterwards.
QStringList TestWebNews::listed(Dataset *ds, const char *field) const
{
    QStringList values;
    ds->fetchAll();
    // Records are numbered from 1.
    for (int row = 1; row <= ds->recordCount(); ++row) {
        ds->setRecNo(row);
        values << ds->fieldByName(QString::fromLatin1(field)).asString();
    }
    // Compared as integers, so 9 sorts before 10; a text sort would put 10 first.
    std::sort(values.begin(), values.end(),
              [](const QString &a, const QString &b) { return a.toInt() < b.toInt(); });
    return values;
}

void TestWebNews::newsFilters_data()
{
    // item is a news filter value, language an index into the list's language box, ids the
    // expected sorted news ids.
    QTest::addColumn<int>("item");
    QTest::addColumn<int>("language");
    QTest::addColumn<QStringList>("ids");

    // Seed rows 901 (Norwegian) and 902 (English) plus row 3, added by newsFilters with status 10
    // and code 578; language index 0 means any language, so Alle lists all three.
    QTest::newRow("Alle") << int(NewsFilterAll) << 0 << QStringList {"3", "901", "902"};
    QTest::newRow("Alle, Engelsk") << int(NewsFilterAll) << 2 << QStringList {"902"};
    QTest::newRow("Alle, Norsk") << int(NewsFilterAll) << 1 << QStringList {"3", "901"};
    QTest::newRow("Alle, Tysk") << int(NewsFilterAll) << 3 << QStringList {};
    // Active is status=1, which excludes row 3; Published keeps only 901, the one seed row with
    // rwx_all=5 (see emptySearchKeepsTheFilter).
    QTest::newRow("Aktive") << int(NewsFilterActive) << 0 << QStringList {"901", "902"};
    QTest::newRow("Publiserte") << int(NewsFilterPublished) << 0 << QStringList {"901"};
    QTest::newRow("Ikke publiserte, Engelsk")
            << int(NewsFilterUnpublished) << 2 << QStringList {"902"};
    // History is status 10, so only row 3, which is Norwegian and therefore gone under English.
    QTest::newRow("Historie") << int(NewsFilterHistory) << 0 << QStringList {"3"};
    QTest::newRow("Historie, Engelsk") << int(NewsFilterHistory) << 2 << QStringList {};
}

void TestWebNews::newsFilters()
{
    QFETCH(int, item);
    QFETCH(int, language);
    QFETCH(QStringList, ids);
    // Row 3 has status 10, placing it in the history filter only.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO news (id, header, status, rwx_all, countrycode) "
                                   "VALUES (3, 'Gammel nyhet', 10, 0, 578)")));
    TNewsListForm *list = EnsureNewsListForm();
    list->show();
    // Shown, not applied: the table's own filter.
    QCOMPARE(list->ComboBox1->currentText(), QStringLiteral("Aktive"));
    QCOMPARE(m->NewsTable->filterSql(), QStringLiteral("status=1"));
    QVERIFY(list->Edit1->isHidden());
    // The language is set before applyItem, which builds its filter from both choices.
    list->LanguageCombo->setCurrentIndex(language);
    list->applyItem(item);
    QCOMPARE(listed(m->NewsTable, "id"), ids);
}

void TestWebNews::searchesMatchLiterally_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("news");
    QTest::addColumn<QStringList>("banners");

    // Each row lists the only matches; the near-miss rows added by the test must not appear.
    QTest::newRow("word") << "elbil" << QStringList {"901"} << QStringList {};
    QTest::newRow("apostrophe") << "Kari's" << QStringList {"4"} << QStringList {"2"};
    QTest::newRow("percent") << "50%" << QStringList {"5"} << QStringList {"3"};
    QTest::newRow("underscore") << "a_b" << QStringList {"6"} << QStringList {};
    QTest::newRow("backslash") << "c:\\bilder" << QStringList {"7"} << QStringList {"4"};
    // These two rows match seed data only: news 902 has Service, and banner 901 holds the link
    // text.
    QTest::newRow("category") << "Service" << QStringList {"902"} << QStringList {};
    QTest::newRow("link") << "fjordlys.no/tavler" << QStringList {} << QStringList {"901"};
}

void TestWebNews::searchesMatchLiterally()
{
    QFETCH(QString, text);
    QFETCH(QStringList, news);
    QFETCH(QStringList, banners);
    // Near misses of each special character: a wildcard read as such would find them too.
    QVERIFY(f->exec(
            QStringLiteral("INSERT INTO news (id, header, topic, status, countrycode) VALUES "
                           "(4, 'Kari''s lys', '', 1, 578), (5, 'Nå 50% rabatt', '', 1, 578), "
                           "(6, 'a_b', '', 1, 578), (7, 'Bilder', 'c:\\\\bilder', 1, 578), "
                           "(8, 'Karis lys 500 rabatt axb c:bilder', '', 1, 578)")));
    // The backslashes are doubled twice, once for C++ and once for MySQL, so banner 4 stores
    // c:\bilder\x.jpg; banner 5 holds the near misses.
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO banner (id, object_name, picture, countrycode) VALUES "
            "(2, 'Kari''s', '', 578), (3, '50% av', '', 578), (4, '', 'c:\\\\bilder\\\\x.jpg', "
            "578), (5, 'Karis 500 c:bilder', '', 578)")));
    TNewsListForm *list = EnsureNewsListForm();
    list->show();
    // The text filter is the one that shows the search field.
    list->applyItem(NewsFilterText);
    QVERIFY(!list->Edit1->isHidden());
    // Typing alone runs the search and saves the text as NewsSearchStr.
    QTest::keyClicks(list->Edit1, text);
    QCOMPARE(listed(m->NewsTable, "id"), news);
    QCOMPARE(RegReadString(QStringLiteral("NewsSearchStr")), text);

    TBannerListForm *banner = EnsureBannerListForm();
    banner->show();
    // The side panel's text, searched without asking.
    RegWriteString(QStringLiteral("LastInputStr"), text);
    banner->search(RegReadString(QStringLiteral("LastInputStr")));
    QCOMPARE(listed(m->BannerTable, "id"), banners);
    QCOMPARE(RegReadString(QStringLiteral("LastBannerSearch")), text);
}

void TestWebNews::emptySearchKeepsTheFilter()
{
    TNewsListForm *list = EnsureNewsListForm();
    list->show();
    list->applyItem(NewsFilterPublished);
    RegWriteString(QStringLiteral("NewsSearchStr"), QStringLiteral("elbil"));
    // An empty search keeps the Published filter (rwx_all=5) and clears the saved text.
    list->search(QString());
    QCOMPARE(m->NewsTable->filterSql(), QStringLiteral("rwx_all=5"));
    QCOMPARE(RegReadString(QStringLiteral("NewsSearchStr")), QString());
    // The banner list's pop-up search: an empty answer does nothing.
    TBannerListForm *banner = EnsureBannerListForm();
    banner->show();
    // Index 2 in the banner list's language box gives countrycode 826.
    banner->LanguageCombo->setCurrentIndex(2);
    banner->LanguageCloseUp();
    // The pop-up search gets an empty answer.
    f->prompt().inputAnswers = {QString()};
    banner->FiltrerEtter1Click();
    // The filter is still the one from the language choice.
    QCOMPARE(m->BannerTable->filterSql(), QStringLiteral("id<>0 AND countrycode=826"));
}

void TestWebNews::bannerLanguageAndShowAll()
{
    // Banner 2 is English (826), next to the Norwegian seed banner 901.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO banner (id, object_name, countrycode) VALUES "
                                   "(2, 'Welcome', 826)")));
    TBannerListForm *list = EnsureBannerListForm();
    list->show();
    // Both banners show until a language is chosen.
    QCOMPARE(listed(m->BannerTable, "id"), QStringList({"2", "901"}));
    list->LanguageCombo->setCurrentIndex(2);
    // The language filter applies when the box closes.
    list->LanguageCloseUp();
    QCOMPARE(listed(m->BannerTable, "id"), QStringList {"2"});
    // "Vis alle" ignores the language box.
    list->VisAlle1Click();
    QCOMPARE(m->BannerTable->filterSql(), QString());
    QCOMPARE(listed(m->BannerTable, "id"), QStringList({"2", "901"}));
}

void TestWebNews::bannerCardShowsItsStoredPicture()
{
    TBannerListForm *list = EnsureBannerListForm();
    list->show();
    // Rediger1Click opens the card for the row the table is positioned on.
    QVERIFY(m->BannerTable->locate(QStringLiteral("id"), 901));
    list->Rediger1Click();
    TBannerDataForm *card = BannerDataForm;
    QVERIFY(card && card->isVisible());
    QCOMPARE(CurrentBannerId, 901);
    QCOMPARE(card->windowTitle(), QStringLiteral("Reklamedata [901]"));
    QVERIFY(!card->PictureArea->isHidden());
    // The stored photo of document 4 is written to the document temporary folder and loaded from
    // there.
    QVERIFY(card->pictureFile().startsWith(DocumentTempFolder()));
    QVERIFY(!QImage(card->pictureFile()).isNull());
    QVERIFY(card->PictureImage->pixmap().width() > 0);
    // Code 578 shows as Norsk in the card's list.
    QCOMPARE(card->LanguageCombo->currentText(), QStringLiteral("Norsk"));
    // A code outside the list leaves the language list as it was.
    card->LanguageCombo->setCurrentIndex(3);
    // refreshRecord rereads the row, so showLanguage sees the code 999.
    QVERIFY(f->exec(QStringLiteral("UPDATE banner SET countrycode=999 WHERE id=901")));
    m->BannerTable->refreshRecord();
    card->showLanguage();
    QCOMPARE(card->LanguageCombo->currentText(), QStringLiteral("Fransk"));
    // Choosing a language edits the row.
    card->LanguageChosen(1);
    QVERIFY(m->BannerTable->isEditing());
    QCOMPARE(m->BannerTable->fieldByName(QStringLiteral("countrycode")).asInteger(), 826);
    card->Lagre1Click();
    QCOMPARE(f->scalar(QStringLiteral("SELECT countrycode FROM banner WHERE id=901")).toInt(), 826);
    card->close();
    // Closing the card zeroes CurrentBannerId.
    QCOMPARE(CurrentBannerId, 0);
}

void TestWebNews::pictureChosenInTheDocumentList_data()
{
    // true uses seed document 4, with stored bytes; false links a PNG in a temporary folder.
    QTest::addColumn<bool>("stored");
    QTest::newRow("stored in the database") << true;
    QTest::newRow("in a folder") << false;
}

void TestWebNews::pictureChosenInTheDocumentList()
{
    QFETCH(bool, stored);
    QTemporaryDir folder;
    int documentId = 4;
    if (!stored) {
        // A 40 by 20 PNG in the folder DOC_LOCAL points at; document 20 links to it through
        // DOC_URL, so the picture is read from disk.
        QImage picture(40, 20, QImage::Format_RGB32);
        picture.fill(Qt::blue);
        QVERIFY(picture.save(folder.filePath(QStringLiteral("lader.png"))));
        RegWriteString(QStringLiteral("DOC_URL"), QStringLiteral("http://web.example/docs/"));
        RegWriteString(QStringLiteral("DOC_LOCAL"), folder.path() + QLatin1Char('/'));
        QVERIFY(f->exec(QStringLiteral(
                "INSERT INTO document (id, subject, document_name, document_path, "
                "document_type, dataincluded, newsid, rwx_group, user, usergroup) VALUES "
                "(20, 'Lader', 'lader.png', 'http://web.example/docs/', 3, 0, 901, 7, 1, 147)")));
        documentId = 20;
    }
    TNewsListForm *list = EnsureNewsListForm();
    list->show();
    QVERIFY(m->NewsTable->locate(QStringLiteral("id"), 901));
    list->Rediger1Click();
    TNewsDataForm *card = NewsDataForm;
    QVERIFY(card && card->isVisible());
    QCOMPARE(card->MainPanel->caption(), QStringLiteral("Nyhet [901]"));
    QCOMPARE(CurrentNewsId, 901);
    // News 901 has no picture yet, so its area is hidden.
    QVERIFY(card->PictureArea->isHidden());
    // A pending edit on the card survives the choice.
    card->HeaderEdit->setFocus();
    QTest::keyClicks(card->HeaderEdit, QStringLiteral("!"));
    QVERIFY(m->NewsTable->isEditing());

    ShowDocumentListFromMain();
    QVERIFY(DocumentListForm->isVisible());
    // The row count before the choice, to show that choosing does not refill the list.
    const int listed = m->DocumentQuery->recordCount();
    QVERIFY(m->DocumentQuery->locate(QStringLiteral("id"), documentId));
    // A double click hands the document to the open news card and closes the list.
    DocumentListForm->DocumentGridDblClick();
    QVERIFY(!DocumentListForm->isVisible());
    QCOMPARE(m->DocumentQuery->recordCount(), listed);
    // The tag is already in the database right after the choice, while the typed "!" is still on
    // the card.
    QCOMPARE(f->scalar(QStringLiteral("SELECT object_tag FROM news WHERE id=901")).toInt(),
             documentId);
    QCOMPARE(card->TagEdit->text(), QString::number(documentId));
    QVERIFY(!card->PictureArea->isHidden());
    QVERIFY(!card->pictureFile().isEmpty());
    QVERIFY(!QImage(card->pictureFile()).isNull());
    if (!stored)
        QCOMPARE(card->pictureFile(), folder.filePath(QStringLiteral("lader.png")));
    QCOMPARE(card->HeaderEdit->text(), QStringLiteral("Ny elbillader på Sørlie!"));
    card->close();
    // Saved with the picture, without asking about "another workstation".
    QVERIFY(f->prompt().questions.isEmpty());
    QCOMPARE(f->scalar(QStringLiteral("SELECT header FROM news WHERE id=901")).toString(),
             QStringLiteral("Ny elbillader på Sørlie!"));
    QCOMPARE(f->scalar(QStringLiteral("SELECT object_tag FROM news WHERE id=901")).toInt(),
             documentId);
    QCOMPARE(CurrentNewsId, 0);
}

void TestWebNews::pictureWhoseDocumentIsGone()
{
    // 999 names no document.
    QVERIFY(f->exec(QStringLiteral("UPDATE news SET object_tag=999 WHERE id=902")));
    TNewsListForm *list = EnsureNewsListForm();
    list->show();
    QVERIFY(m->NewsTable->locate(QStringLiteral("id"), 902));
    list->Rediger1Click();
    TNewsDataForm *card = NewsDataForm;
    // The area stays visible but empty when the tagged document does not exist.
    QVERIFY(!card->PictureArea->isHidden());
    QVERIFY(card->pictureFile().isEmpty());
    QVERIFY(card->PictureImage->pixmap().isNull());
    QCOMPARE(card->LanguageCombo->currentText(), QStringLiteral("Engelsk"));
    // A folder document whose file is missing: an empty area, no message.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO document (id, document_name, document_path, "
                                   "document_type, dataincluded) VALUES "
                                   "(21, 'borte.png', '/finnes/ikke/', 3, 0)")));
    // The tag is changed in the table's buffer only; LoadPicture reads it from there.
    QVERIFY(m->NewsTable->edit());
    m->NewsTable->fieldByName(QStringLiteral("object_tag")).setAsInteger(21);
    card->LoadPicture();
    QVERIFY(!card->PictureArea->isHidden());
    QVERIFY(card->pictureFile().isEmpty());
    // "ID:" 0 and "Oppfrisk" hide the area.
    m->NewsTable->fieldByName(QStringLiteral("object_tag")).setAsInteger(0);
    card->LoadPicture();
    QVERIFY(card->PictureArea->isHidden());
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestWebNews::importedPictureBecomesTheNewsPicture()
{
    QTemporaryDir folder;
    const QString path = folder.filePath(QStringLiteral("julebord.png"));
    // 800 wide, so scaling to the news width of 200 is visible.
    QImage picture(800, 400, QImage::Format_RGB32);
    picture.fill(Qt::red);
    QVERIFY(picture.save(path));
    RegWriteBool(QStringLiteral("AutoDocumentInsertData"), true);
    RegWriteInt(QStringLiteral("DefaultNewsPictureWidth"), 200);
    TNewsListForm *list = EnsureNewsListForm();
    list->show();
    QVERIFY(m->NewsTable->locate(QStringLiteral("id"), 902));
    list->Rediger1Click();
    TNewsDataForm *card = NewsDataForm;
    QVERIFY(card->PictureArea->isHidden());
    const QFileInfo info(path);
    // Set only around the import, so the new document is linked to the open news 902 and later
    // imports are not.
    LinkToCurrentRecords = true;
    QVERIFY(ImportDocumentFile(path, info.fileName(), info.size(), info.lastModified()));
    LinkToCurrentRecords = false;
    // After the import the document query is positioned on the new row.
    const int id = m->DocumentQuery->fieldByName(QStringLiteral("id")).asInteger();
    QCOMPARE(f->scalar(QStringLiteral("SELECT newsid FROM document WHERE id=%1").arg(id)).toInt(),
             902);
    // The news row's object_tag now points at the new document, and the card shows it.
    QCOMPARE(m->NewsTable->fieldByName(QStringLiteral("object_tag")).asInteger(), id);
    QVERIFY(!card->PictureArea->isHidden());
    // Stored at the news width, not the archive's own.
    QCOMPARE(QImage(card->pictureFile()).width(), 200);
}

void TestWebNews::newsCardEditsAndInserts()
{
    // The user table is closed, but the list still shows the initials HS for 901.
    m->UserTable->close();
    TNewsListForm *list = EnsureNewsListForm();
    list->show();
    QVERIFY(m->NewsTable->locate(QStringLiteral("id"), 901));
    QCOMPARE(m->NewsTable->fieldByName(QStringLiteral("news_initials")).asString(),
             QStringLiteral("HS"));
    list->Rediger1Click();
    TNewsDataForm *card = NewsDataForm;
    // "Til:" is starttime, "Gjelder fra:" stopptime.
    auto *start = card->findChild<DbDateEdit *>(QStringLiteral("StartEdit"));
    auto *stop = card->findChild<DbDateEdit *>(QStringLiteral("StopEdit"));
    QVERIFY(start && stop);
    QVERIFY(m->NewsTable->edit());
    // A value set on starttime appears in StartEdit, and StopEdit stays empty.
    m->NewsTable->fieldByName(QStringLiteral("starttime"))
            .setAsDateTime(QDateTime(QDate(2026, 12, 31), QTime(0, 0)));
    QCOMPARE(start->text().left(10), QStringLiteral("31.12.2026"));
    QVERIFY(stop->text().isEmpty());
    auto *history = card->findChild<QCheckBox *>(QStringLiteral("HistoryCheck"));
    // The history box sets status 10 when the card is saved.
    history->click();
    card->Lagre1Click();
    QCOMPARE(f->scalar(QStringLiteral("SELECT status FROM news WHERE id=901")).toInt(), 10);
    // Ctrl+N inserts a row as on the banner card.
    QTest::keyClick(card->HeaderEdit, Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(m->NewsTable->state(), Dataset::State::Insert);
    QCOMPARE(m->NewsTable->fieldByName(QStringLiteral("countrycode")).asInteger(), 578);
    QCOMPARE(m->NewsTable->fieldByName(QStringLiteral("status")).asInteger(), 1);
    QTest::keyClicks(card->HeaderEdit, QStringLiteral("Julestengt"));
    card->Lagre1Click();
    // The new row is saved with author 1 and rwx_all 0.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM news WHERE header='Julestengt' "
                                      "AND author=1 AND rwx_all=0"))
                     .toInt(),
             1);
    // After the insert, CurrentNewsId and the caption follow the new row.
    QCOMPARE(CurrentNewsId, card->currentId());
    QCOMPARE(card->MainPanel->caption(),
             QStringLiteral("Nyhet [") + QString::number(CurrentNewsId) + QLatin1Char(']'));
}

void TestWebNews::widthSettings_data()
{
    // news picks the news or banner form; stored is the width in the settings, typed the text
    // entered (null means untouched), kept the width expected afterwards, preview whether the
    // preview setting gets saved.
    QTest::addColumn<bool>("news");
    QTest::addColumn<int>("stored");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kept");
    QTest::addColumn<bool>("preview");

    // A stored 10 is shown as 300 and, when left untouched, saved back as 300.
    QTest::newRow("news 10 shows 300") << true << 10 << QString() << 300 << true;
    QTest::newRow("news typed") << true << 500 << "640" << 640 << true;
    // Text that is not an integer keeps the stored width, skips saving the preview choice and
    // shows a message.
    QTest::newRow("news letters") << true << 500 << "64x" << 500 << false;
    QTest::newRow("banner typed") << false << 0 << "120" << 120 << true;
    // The empty literal is typed, not null, so the empty text is refused with the message.
    QTest::newRow("banner empty") << false << 200 << "" << 200 << false;
}

void TestWebNews::widthSettings()
{
    QFETCH(bool, news);
    QFETCH(int, stored);
    QFETCH(QString, typed);
    QFETCH(int, kept);
    QFETCH(bool, preview);
    const QString widthKey = news ? QStringLiteral("DefaultNewsPictureWidth")
                                  : QStringLiteral("DefaultBannerPictureWidth");
    const QString previewKey =
            news ? QStringLiteral("UseNewsPreview") : QStringLiteral("UseBannerPreview");
    // Preview starts off, so a true reading afterwards can only come from saving on close.
    RegWriteInt(widthKey, stored);
    RegWriteBool(previewKey, false);
    TPictureSetupForm *form = news ? static_cast<TPictureSetupForm *>(EnsureNewsSetupForm())
                                   : EnsureBannerSetupForm();
    form->show();
    // The field shows ShownPictureWidth of the stored value, not the value itself.
    QCOMPARE(form->WidthEdit->text(), QString::number(ShownPictureWidth(stored)));
    // A null string leaves the field untouched; an empty one clears it.
    if (!typed.isNull())
        form->WidthEdit->setText(typed);
    // Preview is ticked every time, but it is saved only when the width is accepted.
    form->PreviewCheck->setChecked(true);
    form->close();
    QCOMPARE(RegReadInt(widthKey), kept);
    QCOMPARE(RegReadBool(previewKey), preview);
    if (preview)
        QVERIFY(f->prompt().messages.isEmpty());
    else
        QCOMPARE(f->prompt().messages,
                 QStringList {QLatin1Char('\'') + typed +
                              QStringLiteral("' er ikke et heltall. Innstillingen ble ikke "
                                             "lagret.")});
}

QTEST_MAIN(TestWebNews)
#include "tst_webnews.moc"
