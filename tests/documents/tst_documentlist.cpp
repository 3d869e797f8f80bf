/*
 * Drives the archive's forms offscreen on the fixture's seed data, with file: URLs caught by the
 * test object's own open slot into m_opened. init builds a fresh fixture, applies the storage
 * layout and installs the archive; cleanup deletes each global form so the next test builds new
 * windows on its own fixture. Most tests open the list with ShowDocumentList, giving a where
 * clause and a caption, move DocumentQuery with locate, call the forms' handlers directly, and
 * then compare rows(), widget state and the database.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "documents/DocumentData.h"
#include "documents/ui/DocumentCertificateData.h"
#include "documents/ui/DocumentData.h"
#include "documents/ui/DocumentDrawList.h"
#include "documents/ui/DocumentList.h"
#include "documents/ui/DocumentNote.h"
#include "documents/ui/ImageFullView.h"
#include "platform/Dataset.h"
#include "platform/ui/DbControls.h"
#include "trade/ui/TradeList.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QtTest>

// The archive's windows driven offscreen on the seed business: the list of an order's
// documents, its combo and switches, the preview and full view of the stored photo, the card,
// a note written, certificate tags saved, and the drawing list.
class TestDocumentList : public QObject
{
    Q_OBJECT
public Q_SLOTS:
    // setUrlHandler finds this slot by the string "open", so its name and parameter must stay as
    // they are.
    void open(const QUrl &url) { m_opened << url; }

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void listsAnOrdersDocuments();
    void countFollowsRowsShown_data();
    void countFollowsRowsShown();
    void everyComboItem();
    void typeSwitches();
    void photoUprightInPreviewAndFullView();
    void cardMasksPassword();
    void changedIsNotTyped();
    void noteWrittenAndSaved();
    void certificateTags();
    void deleteTakesBlobRow();
    void saveAllCopiesFilesKeptWhereTheyLie();
    void drawingListOfProjectWithoutDrawings();

private:
    // The number of rows DocumentQuery holds, which the list and the card show.
    int rows() const { return m->DocumentQuery->recordCount(); }
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
    QList<QUrl> m_opened;
};

void TestDocumentList::initTestCase()
{
    // Only file: is caught here; other schemes still go to the system handler.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open");
}

void TestDocumentList::cleanupTestCase()
{
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
}

void TestDocumentList::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    m->ApplyDocumentBlobMode();
    // Runs once the layout is known for the fresh database.
    InstallDocumentArchive();
    m_opened.clear();
}

void TestDocumentList::cleanup()
{
    // The forms are deleted before the fixture so none outlives the module whose query it shows.
    delete DocumentListForm;
    delete DocumentDataForm;
    delete DocumentNoteForm;
    delete ImageFullViewForm;
    delete DocumentDrawListForm;
    m = nullptr;
    f.reset();
}

void TestDocumentList::listsAnOrdersDocuments()
{
    // Order 1 has four documents; a list opened with a where clause hides the combo, and the count
    // caption ends in a space.
    ShowDocumentList(QStringLiteral("document.orderid=1"), QStringLiteral("Dokument: Ordre 5127"));
    QVERIFY(DocumentListForm && DocumentListForm->isVisible());
    QVERIFY(DocumentListForm->ComboFilterPanel->isHidden());
    QCOMPARE(rows(), 4);
    QCOMPARE(DocumentListForm->CountCaption->text(), QStringLiteral("Antall: 4 "));
    QCOMPARE(DocumentListForm->MainPanel->caption(), QStringLiteral("Dokument: Ordre 5127"));
    // Opened again with the list open: the other record's documents.
    ShowDocumentList(QStringLiteral("document.orderid=2"), QStringLiteral("Dokument: Ordre 5128"));
    // Opened again while it is open, the list shows order 2, which has no documents.
    QCOMPARE(rows(), 0);
    // The main window's list keeps its combo: "Siste 20".
    ShowDocumentListFromMain();
    QVERIFY(!DocumentListForm->ComboFilterPanel->isHidden());
    QCOMPARE(DocumentListForm->ComboBox1->currentText(), QStringLiteral("Siste 20"));
    // The main window's list shows its combo on "Siste 20", with five seed rows.
    QCOMPARE(rows(), 5);
    // A double-click opens the stored PDF through the desktop, a copy in the user's folder.
    QVERIFY(m->DocumentQuery->locate(QStringLiteral("id"), 3));
    // A double-click on document 3 hands the desktop a copy under DocumentTempFolder.
    DocumentListForm->DocumentGridDblClick();
    QCOMPARE(m_opened.size(), 1);
    QVERIFY(m_opened.first().toLocalFile().startsWith(DocumentTempFolder()));
}

void TestDocumentList::countFollowsRowsShown_data()
{
    QTest::addColumn<QString>("change");
    QTest::addColumn<int>("shown");
    // Each row gives a change and the rows shown after it, starting from order 1's four: one
    // added, one deleted, the search box narrowing to one, and one deleted outside the list and
    // read anew.
    QTest::newRow("added from the card") << "add" << 5;
    QTest::newRow("deleted from the list") << "delete" << 3;
    QTest::newRow("filtered by the search box") << "filter" << 1;
    QTest::newRow("read anew after a change elsewhere") << "refresh" << 3;
}

// "Antall:" names the rows the list shows after every change of them, not only after the
// list's own reads.
void TestDocumentList::countFollowsRowsShown()
{
    QFETCH(QString, change);
    QFETCH(int, shown);
    ShowDocumentList(QStringLiteral("document.orderid=1"), QStringLiteral("Dokument"));
    TDocumentListForm *list = DocumentListForm;
    QCOMPARE(list->CountCaption->text(), QStringLiteral("Antall: 4 "));
    if (change == QLatin1String("add")) {
        // The card is opened on the list's query; a new row with a subject is saved, leaving the
        // query browsing with one such row in the table.
        ShowDocumentCard(false);
        QVERIFY(DocumentDataForm && DocumentDataForm->isVisible());
        DocumentDataForm->NyPost1Click();
        m->DocumentQuery->fieldByName(QStringLiteral("subject"))
                .setAsString(QStringLiteral("Ny tegning"));
        DocumentDataForm->Lagre1Click();
        QVERIFY(!m->DocumentQuery->isEditing());
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM document WHERE "
                                          "subject='Ny tegning'"))
                         .toInt(),
                 1);
    } else if (change == QLatin1String("delete")) {
        QVERIFY(m->DocumentQuery->locate(QStringLiteral("id"), 3));
        // The yes is queued for the delete's confirmation.
        f->prompt().yesNoAnswers = {true};
        list->deleteCurrent();
    } else if (change == QLatin1String("filter")) {
        // Filter 1 is the search box, which filters as keys are typed.
        list->chooseFilter(1);
        list->Edit1->clear();
        QTest::keyClicks(list->Edit1, QStringLiteral("sikrings"));
    } else {
        // Deleted behind the list's back, then read anew with refresh.
        QVERIFY(f->exec(QStringLiteral("DELETE FROM document WHERE id=3")));
        QVERIFY(m->DocumentQuery->refresh());
    }
    QCOMPARE(rows(), shown);
    // Query, grid model and caption must all agree on the count.
    QCOMPARE(list->DocumentGrid->model()->rowCount(), shown);
    QCOMPARE(list->CountCaption->text(), QStringLiteral("Antall: %1 ").arg(shown));
}

void TestDocumentList::everyComboItem()
{
    ShowDocumentListFromMain();
    TDocumentListForm *list = DocumentListForm;
    // Pairs of combo index and the row count that item gives on the seed data.
    const QList<std::pair<int, int>> expected = {{2, 5},  {3, 5},  {4, 1},  {5, 1}, {9, 1},
                                                 {10, 1}, {11, 1}, {21, 1}, {22, 5}};
    for (const auto &[item, count] : expected) {
        list->ComboBox1->setCurrentIndex(item);
        // Setting the index alone applies nothing; ComboBox1CloseUp applies the chosen item.
        list->ComboBox1CloseUp();
        QVERIFY2(m->DocumentQuery->isActive(), qPrintable(list->ComboBox1->currentText()));
        QCOMPARE(rows(), count);
    }
    for (int item = 0; item < list->ComboBox1->count(); ++item) {
        if (item == 16 || item == 17) // the pickers
            continue;
        // A yes is queued before each item, for any that asks a question.
        f->prompt().yesNoAnswers = {true};
        list->ComboBox1->setCurrentIndex(item);
        list->ComboBox1CloseUp();
        QVERIFY2(m->DocumentQuery->isActive(), qPrintable(list->ComboBox1->currentText()));
    }
    // The search box: typed text filters at once, and is kept.
    list->chooseFilter(1);
    // The edit box is shown for the search filter.
    QVERIFY(!list->Edit1->isHidden());
    QTest::keyClicks(list->Edit1, QStringLiteral("sikrings"));
    QCOMPARE(rows(), 1);
    // The typed text is kept in the setting DocumentSearchStr.
    QCOMPARE(RegReadString(QStringLiteral("DocumentSearchStr")), QStringLiteral("sikrings"));
    // With DocumentFilterChars at 3, two characters leave the rows as they were; the third makes
    // "%_'", which matches nothing taken literally.
    RegWriteInt(QStringLiteral("DocumentFilterChars"), 3);
    list->Edit1->clear();
    QTest::keyClicks(list->Edit1, QStringLiteral("%_"));
    QCOMPARE(rows(), 1); // two characters do not filter yet
    QTest::keyClicks(list->Edit1, QStringLiteral("'"));
    QCOMPARE(rows(), 0);
    // The category box.
    list->chooseFilter(18);
    // Filter 18 is the category box; the text is emptied before typing.
    list->Edit1->setText(QString());
    QTest::keyClicks(list->Edit1, QStringLiteral("Sertifikat"));
    QCOMPARE(rows(), 1);
}

void TestDocumentList::typeSwitches()
{
    // Sort panel on: with every type switch off, the list starts empty.
    RegWriteBool(QStringLiteral("AutoDocument_ShowSortPanel"), true);
    ShowDocumentList(QStringLiteral("document.orderid=1"), QStringLiteral("Dokument"));
    TDocumentListForm *list = DocumentListForm;
    QVERIFY(!list->SortPanel->isHidden());
    QCOMPARE(rows(), 0); // the panel on and every type off shows nothing
    // Checking the PDF switch shows two rows and stores the switch; onlyThisType shows one type
    // and clears the others, and markAllTypes shows all four.
    list->Switches.value(QStringLiteral("DocumentShowPDF"))->setChecked(true);
    QCOMPARE(rows(), 2);
    QVERIFY(RegReadBool(QStringLiteral("DocumentShowPDF")));
    list->onlyThisType(QStringLiteral("DocumentShowPicture"));
    QCOMPARE(rows(), 1);
    QVERIFY(!RegReadBool(QStringLiteral("DocumentShowPDF")));
    list->markAllTypes();
    QCOMPARE(rows(), 4);
    list->onlyThisType(QStringLiteral("DocumentShowUndefined"));
    QCOMPARE(rows(), 1);
}

void TestDocumentList::photoUprightInPreviewAndFullView()
{
    ShowDocumentList(QStringLiteral("document.orderid=1"), QStringLiteral("Dokument"));
    TDocumentListForm *list = DocumentListForm;
    QVERIFY(m->DocumentQuery->locate(QStringLiteral("id"), 4));
    // The preview opens at width 200 and shows photo 4 taller than wide, so its orientation is
    // applied.
    list->togglePreview();
    QVERIFY(list->PreviewOn);
    QCOMPARE(list->PreviewImage->width(), 200);
    const QPixmap shown = list->PreviewImage->pixmap();
    QVERIFY(!shown.isNull());
    QVERIFY2(shown.height() > shown.width(), "the photo stands upright");
    // Not a picture: the preview empties.
    QVERIFY(m->DocumentQuery->locate(QStringLiteral("id"), 3));
    QVERIFY(list->PreviewImage->pixmap().isNull());
    QVERIFY(m->DocumentQuery->locate(QStringLiteral("id"), 4));
    // The full view shows the picture at 100 by 200, records LastDocumentId, and closes on a left
    // click.
    list->showFullView();
    QVERIFY(ImageFullViewForm && ImageFullViewForm->isVisible());
    QCOMPARE(ImageFullViewForm->picture().size(), QSize(100, 200));
    QCOMPARE(LastDocumentId, 4);
    QTest::mouseClick(ImageFullViewForm, Qt::LeftButton);
    QVERIFY(!ImageFullViewForm->isVisible());
    // Closing the list turns the preview off and shrinks the image back to width 5.
    list->close();
    QVERIFY(!list->PreviewOn);
    QCOMPARE(list->PreviewImage->width(), 5);
}

void TestDocumentList::cardMasksPassword()
{
    ShowDocumentList(QStringLiteral("document.orderid=1"), QStringLiteral("Dokument"));
    QVERIFY(m->DocumentQuery->locate(QStringLiteral("id"), 3));
    // On document 3 the folder field becomes a masked password field, and the caption gives the
    // id.
    ShowDocumentCard(false);
    QVERIFY(DocumentDataForm && DocumentDataForm->isVisible());
    QCOMPARE(DocumentDataForm->LabelFolder->text(), QStringLiteral("Passord:"));
    QCOMPARE(DocumentDataForm->FolderEdit->echoMode(), QLineEdit::Password);
    QCOMPARE(DocumentDataForm->MainPanel->caption(), QStringLiteral("Dokument ID: 3"));
    // The third column (type, file, size) is a column of the panel's own, not written past it.
    auto *panel = DocumentDataForm->findChild<QWidget *>(QStringLiteral("FieldPanel"));
    QVERIFY(panel);
    auto *grid = qobject_cast<QGridLayout *>(panel->layout());
    QVERIFY(grid);
    // Column 2 * 3 + 1 = 7 is the third column pair's stretch column, which must be the panel's
    // own with stretch 1.
    QCOMPARE(grid->columnStretch(2 * 3 + 1), 1);
    // Moving the query to document 1 relabels the open card back to "Mappe:" with normal echo.
    QVERIFY(m->DocumentQuery->locate(QStringLiteral("id"), 1));
    QCOMPARE(DocumentDataForm->LabelFolder->text(), QStringLiteral("Mappe:"));
    QCOMPARE(DocumentDataForm->FolderEdit->echoMode(), QLineEdit::Normal);
    // A new row cancelled closes the card.
    DocumentDataForm->NyPost1Click();
    DocumentDataForm->Avbryt1Click();
    QVERIFY(!DocumentDataForm->isVisible());
}

// "Endret:" is the save's own time: a time typed there was taken and then replaced without a
// word. It is shown, not typed.
void TestDocumentList::changedIsNotTyped()
{
    ShowDocumentList(QStringLiteral("document.orderid=1"), QStringLiteral("Dokument"));
    QVERIFY(m->DocumentQuery->locate(QStringLiteral("id"), 1));
    ShowDocumentCard(false);
    QVERIFY(DocumentDataForm && DocumentDataForm->isVisible());
    // The card must be the active window for the key clicks to reach its edit.
    QApplication::setActiveWindow(DocumentDataForm);
    auto *changed = DocumentDataForm->findChild<QLineEdit *>(QStringLiteral("UpdatedEdit"));
    QVERIFY(changed);
    const QString shown = changed->text();
    QVERIFY(changed->isReadOnly());
    changed->setFocus();
    // Ctrl+A and then typing a time leave the text as shown, and the query never enters edit.
    QTest::keyClick(changed, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(changed, QStringLiteral("01.01.2020 12:00"));
    QCOMPARE(changed->text(), shown);
    QVERIFY(!m->DocumentQuery->isEditing());
    // In edit as well.
    QVERIFY(m->DocumentQuery->edit());
    QVERIFY(changed->isReadOnly());
    m->DocumentQuery->cancel();
}

void TestDocumentList::noteWrittenAndSaved()
{
    ShowDocumentList(QStringLiteral("document.orderid=1"), QStringLiteral("Dokument"));
    // newNote opens the note window on a new row; the subject is set through the field and the
    // text typed in the memo.
    DocumentListForm->newNote();
    QVERIFY(DocumentNoteForm && DocumentNoteForm->isVisible());
    m->DocumentQuery->fieldByName(QStringLiteral("subject")).setAsString(QStringLiteral("Ring"));
    QTest::keyClicks(DocumentNoteForm->Memo, QStringLiteral("Husk å ringe kunden."));
    DocumentNoteForm->close(); // closing saves
    QVERIFY(!m->DocumentQuery->isEditing());
    // The saved note is a row of document_type 9 holding the typed text.
    QCOMPARE(f->scalar(QStringLiteral("SELECT object_text FROM document WHERE subject='Ring' "
                                      "AND document_type=9"))
                     .toString(),
             QStringLiteral("Husk å ringe kunden."));
    // A new note cancelled is discarded and the window closes.
    const int before = f->scalar(QStringLiteral("SELECT COUNT(*) FROM document")).toInt();
    DocumentListForm->newNote();
    // Cancelling a new note adds no row and hides the window.
    DocumentNoteForm->CancelButtonClick();
    QVERIFY(!DocumentNoteForm->isVisible());
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM document")).toInt(), before);
}

void TestDocumentList::certificateTags()
{
    ShowDocumentList(QStringLiteral("document.orderid=1"), QStringLiteral("Dokument"));
    QVERIFY(m->DocumentQuery->locate(QStringLiteral("id"), 5));
    {
        // A form scoped to its block reads document 5's tags into its edits, the date shown as
        // dd.mm.yyyy.
        TDocumentCertificateDataForm form(false);
        form.show();
        QCOMPARE(form.ManEdit->text(), QStringLiteral("MS-63"));
        QCOMPARE(form.DatEdit->text(), QStringLiteral("07.12.2026"));
    }
    QVERIFY(m->DocumentQuery->locate(QStringLiteral("id"), 3));
    TDocumentCertificateDataForm form(false);
    form.show();
    // A bracket in the serial is refused with the message, and nothing is saved.
    form.SerEdit->setText(QStringLiteral("A-12]"));
    QVERIFY(!form.SaveButtonClick());
    QVERIFY(f->prompt().messages.contains(
            QStringLiteral("Sertifikatdata kan ikke inneholde [ eller ].")));
    form.SerEdit->setText(QStringLiteral("A-12"));
    // A valid serial saves as the department tag and sets document_type 1040.
    QVERIFY(form.SaveButtonClick());
    QCOMPARE(f->scalar(QStringLiteral("SELECT department FROM document WHERE id=3")).toString(),
             QStringLiteral("[SER=A-12]"));
    QCOMPARE(f->scalar(QStringLiteral("SELECT document_type FROM document WHERE id=3")).toInt(),
             1040);
    // "Vis sertifikat" of the order line finds the tagged certificate.
    ShowDocumentList(QStringLiteral("document.department like '%[MAN=MS-63]%' AND "
                                    "document.department like '%[SER=HB-2026-118]%'"),
                     QStringLiteral("Sertifikat: "));
    // A where clause matching both tags finds exactly the certificate document.
    QCOMPARE(rows(), 1);
}

void TestDocumentList::deleteTakesBlobRow()
{
    // Document 3's bytes are copied into document_blob before the data columns are dropped, so the
    // blob layout still holds them.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO document_blob (id, document_data) "
                                   "SELECT id, document_data FROM document WHERE id=3")));
    QVERIFY(f->exec(QStringLiteral(
            "ALTER TABLE document DROP COLUMN document_data, DROP COLUMN document_tumb_data")));
    m->ApplyDocumentBlobMode();
    ShowDocumentList(QStringLiteral("document.orderid=1"), QStringLiteral("Dokument"));
    QVERIFY(m->DocumentQuery->locate(QStringLiteral("id"), 3));
    // Exporting to a temporary file gives a path, so the blob row is read.
    QVERIFY(!ExportDocumentToTemp().isEmpty());
    f->prompt().yesNoAnswers = {true};
    // Deleting with a yes removes both the blob row and the document row.
    DocumentListForm->deleteCurrent();
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM document_blob WHERE id=3")).toInt(), 0);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM document WHERE id=3")).toInt(), 0);
}

// "Lagre alle valgte til disk" on a document whose file lies in one of the user's folders
// (no web folder): the file is copied, not fetched.
void TestDocumentList::saveAllCopiesFilesKeptWhereTheyLie()
{
    QTemporaryDir source;
    QTemporaryDir target;
    QFile file(source.filePath(QStringLiteral("testdok.txt")));
    QVERIFY(file.open(QIODevice::WriteOnly) && file.write("tekst") == 5);
    file.close();
    // Row 70 keeps its file outside the database (dataincluded 0), at the source folder's path
    // with a trailing slash.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO document (id, user, usergroup, subject, "
                                   "document_name, document_path, dataincluded, document_type) "
                                   "VALUES (70, 1, 147, 'Tekst', 'testdok.txt', '%1/', 0, 4)")
                            .arg(source.path())));
    ShowDocumentList(QStringLiteral("document.id=70"), QStringLiteral("Dokument"));
    QCOMPARE(rows(), 1);
    // The file is copied into the target folder with its own name and content, and no message is
    // shown.
    DocumentListForm->saveAllToDisk(target.path());
    QFile copy(target.filePath(QStringLiteral("testdok.txt")));
    QVERIFY(copy.open(QIODevice::ReadOnly));
    QCOMPARE(copy.readAll(), QByteArray("tekst"));
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestDocumentList::drawingListOfProjectWithoutDrawings()
{
    // Project 1 has no drawings; the title joins the number and the name.
    ShowDocumentDrawList(1, QStringLiteral("P-100"), QStringLiteral("Bakeri"));
    QVERIFY(DocumentDrawListForm && DocumentDrawListForm->isVisible());
    QCOMPARE(DocumentDrawListForm->windowTitle(), QStringLiteral("Tegningsliste for P-100 Bakeri"));
    QCOMPARE(rows(), 0);
    // With no rows, Egenskaper1 is disabled.
    QVERIFY(!DocumentDrawListForm->Egenskaper1->isEnabled());
}

QTEST_MAIN(TestDocumentList)
#include "tst_documentlist.moc"
