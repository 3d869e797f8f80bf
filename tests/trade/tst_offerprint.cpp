/*
 * Qt Test case for the offer print window and the standard text file it loads into its memo and
 * writes back when it closes. `init` opens the module's offer table, points the print layout at a
 * test page, fixes the printer margins and removes any standard text file. Each test opens offer
 * 1's card with `showOffer`, then opens the print form either with Ctrl+P on the card or through
 * `EnsureOfferPrintForm`. After printing, the recorded preview and the globals `PrintLayoutProc`,
 * `OfferTitle`, `PrintTitle` and `OfferPrintStdText` show what was chosen. The file tests compare
 * bytes on disk before and after, and read the fixture's prompt for messages.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"

#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "printing/PrintEngine.h"
#include "printing/PrintTrade.h"
#include "printing/PrintUnit.h"
#include "printing/ui/ItemsPrintFrame.h"
#include "trade/OfferData.h"
#include "trade/ui/OfferData.h"
#include "trade/ui/OfferPrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest>

using namespace TradeTest;

// The offer print window on the seed business (offer 1 no. 3041 with lines 1-7) and its
// standard text file, opened through the offer card.
class TestOfferPrint : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void previewWithTheStandardText();
    void costPriceHeading();
    void fixedPriceDisablesThePrice();
    void standardTextFile_data();
    void standardTextFile();
    void newFileIsWrittenAsUtf8();
    void unreadableFileIsLeftAlone();
    void failedWriteIsSaid();

private:
    void showOffer();
    // Every non-empty text drawn on any page of the last preview recording, in drawing order.
    QStringList previewTexts() const;

    // Owns the test database and module; recreated per test and released last in `cleanup`.
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
    // Path of the standard text file that the form reads and writes.
    QString m_path;
};

void TestOfferPrint::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    m->TableOpen(m->OfferTable, false, false);
    // Reset to the test page so that a print setting it to `PrintOffer` can be detected.
    PrintLayoutProc = PrintTestPage;
    PrintTitle.clear();
    // The same margins on every run, whatever the settings store held before.
    for (const char *key :
         {"Skriver_VenstreMarg", "Skriver_ToppMarg", "Skriver_HoyreMarg", "Skriver_BunnMarg"})
        RegWriteInt(QString::fromLatin1(key), 10);
    m_path = OfferStandardTextPath();
    // The file's folder must exist for a write to succeed, and the file itself is removed so each
    // test starts without a standard text.
    QVERIFY(QDir().mkpath(QFileInfo(m_path).absolutePath()));
    QFile::remove(m_path);
}

void TestOfferPrint::cleanup()
{
    delete OfferPrintForm;
    delete OfferDataForm;
    // Owner read and write are restored first so that the removals below can succeed;
    // `removeRecursively` handles a folder left in the file's place, and `QFile::remove` a plain
    // file.
    QFile(m_path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    QDir(m_path).removeRecursively();
    QFile::remove(m_path);
    m = nullptr;
    f.reset();
}

void TestOfferPrint::showOffer()
{
    // Offer 1 is the seed's offer no. 3041, the one the print titles are checked against.
    QVERIFY(m->OfferTable->locate(QStringLiteral("id"), 1));
    ShowOfferDataForm();
    QCoreApplication::processEvents();
    QVERIFY(OfferDataForm && OfferDataForm->isVisible());
}

QStringList TestOfferPrint::previewTexts() const
{
    QStringList texts;
    for (const PrintPage &page : PrintEngine::previewRecording().pages) {
        for (const PrintOp &op : page.ops) {
            if (!op.text.isEmpty())
                texts << op.text;
        }
    }
    return texts;
}

void TestOfferPrint::previewWithTheStandardText()
{
    // Stored with CRLF endings; the memo shows them as plain newlines.
    writeFile(m_path, QByteArray("Prisene gjelder i 30 dager.\r\nMed vennlig hilsen\r\n"));
    showOffer();
    QTest::keyClick(OfferDataForm, Qt::Key_P, Qt::ControlModifier);
    TOfferPrintForm *form = OfferPrintForm;
    QVERIFY(form && form->isVisible());
    QCOMPARE(form->windowTitle(), QStringLiteral("Utskrift av tilbud"));
    QCOMPARE(form->OfferHeaderCombo->currentText(), QStringLiteral("TILBUD"));
    QCOMPARE(form->OfferStandardMemo->toPlainText(),
             QStringLiteral("Prisene gjelder i 30 dager.\nMed vennlig hilsen\n"));
    // Both boxes are set before clicking so the print goes to preview with the standard text
    // added.
    form->AddOfferText->setChecked(true);
    form->PreView->setChecked(true);
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QVERIFY(PrintLayoutProc == (&PrintOffer));
    QCOMPARE(OfferTitle, QStringLiteral("TILBUD"));
    QVERIFY(OfferPrintStdText);
    // The add-text choice is stored as "1" under `OfferPrintStdText` for the next time the window
    // opens.
    QCOMPARE(RegReadString(QStringLiteral("OfferPrintStdText")), QStringLiteral("1"));
    const QStringList texts = previewTexts();
    QVERIFY(texts.contains(QStringLiteral("TILBUD")));
    QVERIFY(texts.join(QLatin1Char('\n')).contains(QStringLiteral("Prisene gjelder i 30 dager.")));
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestOfferPrint::costPriceHeading()
{
    showOffer();
    TOfferPrintForm *form = EnsureOfferPrintForm();
    form->show();
    // With cost prices chosen, the print title becomes the typed heading followed by " KOSTPRIS".
    form->IPFrame1->box(QStringLiteral("PrintCost"))->setChecked(true);
    form->OfferHeaderCombo->setEditText(QStringLiteral("Kostnadsoverslag"));
    form->PreView->setChecked(false);
    // Preview is off; a single No is queued for any yes/no prompt the print raises.
    f->prompt().yesNoAnswers = {false};
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    QCOMPARE(OfferTitle, QStringLiteral("Kostnadsoverslag KOSTPRIS"));
    // The print title is "T" followed by the offer number 3041.
    QCOMPARE(PrintTitle, QStringLiteral("T3041"));
}

void TestOfferPrint::fixedPriceDisablesThePrice()
{
    // Runs locked first, then unlocked; the table is refreshed each time so the card reads the new
    // lock value.
    for (int lock : {1, 0}) {
        QVERIFY(f->exec(QStringLiteral("UPDATE offer SET pricelock=%1 WHERE id=1").arg(lock)));
        m->OfferTable->refresh();
        showOffer();
        // The stored setting asks for prices, so only the lock can turn the box off.
        RegWriteBool(QStringLiteral("PrintItemPrice"), true);
        TOfferPrintForm *form = EnsureOfferPrintForm();
        form->show();
        QCheckBox *price = form->IPFrame1->box(QStringLiteral("PrintItemPrice"));
        // Locked: the price box is disabled and unchecked; unlocked: it is enabled and checked as
        // stored.
        QCOMPARE(price->isEnabled(), lock == 0);
        QCOMPARE(price->isChecked(), lock == 0);
        form->close();
    }
}

void TestOfferPrint::standardTextFile_data()
{
    QTest::addColumn<QByteArray>("stored");
    QTest::addColumn<QString>("shown");
    // `written` is the file's bytes after one letter is appended in the memo: same encoding, same
    // line endings, and a byte-order mark kept where there was one.
    QTest::addColumn<QByteArray>("written");
    QTest::newRow("utf-8") << QByteArray("\xC3\x86rlig pris\r\n") << QStringLiteral("Ærlig pris\n")
                           << QByteArray("\xC3\x86rlig pris\r\nø");
    QTest::newRow("windows-1252") << QByteArray("\xC6rlig pris\r\n")
                                  << QStringLiteral("Ærlig pris\n")
                                  << QByteArray("\xC6rlig pris\r\n\xF8");
    QTest::newRow("byte-order mark")
            << QByteArray("\xEF\xBB\xBF\xC3\x86rlig pris\n") << QStringLiteral("Ærlig pris\n")
            << QByteArray("\xEF\xBB\xBF\xC3\x86rlig pris\n\xC3\xB8");
}

void TestOfferPrint::standardTextFile()
{
    QFETCH(QByteArray, stored);
    QFETCH(QString, shown);
    QFETCH(QByteArray, written);
    writeFile(m_path, stored);
    showOffer();
    TOfferPrintForm *form = EnsureOfferPrintForm();
    form->show();
    QCOMPARE(form->OfferStandardMemo->toPlainText(), shown);
    // The memo's text is changed so closing has something to write.
    form->OfferStandardMemo->setPlainText(shown + QStringLiteral("ø"));
    // Closed without printing, the text is written back in the file's own encoding.
    form->close();
    QCOMPARE(fileBytes(m_path), written);
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestOfferPrint::newFileIsWrittenAsUtf8()
{
    showOffer();
    TOfferPrintForm *form = EnsureOfferPrintForm();
    form->show();
    // With no file, the memo starts empty.
    QVERIFY(form->OfferStandardMemo->toPlainText().isEmpty());
    form->OfferStandardMemo->setPlainText(QStringLiteral("Våre betingelser"));
    form->close();
    // The expected bytes begin with the text itself, so no byte-order mark is added to a new file.
    QCOMPARE(fileBytes(m_path), QByteArray("V\xC3\xA5re betingelser"));
}

void TestOfferPrint::unreadableFileIsLeftAlone()
{
    // A folder in the file's place cannot be read as a file.
    QVERIFY(QDir().mkpath(m_path));
    showOffer();
    TOfferPrintForm *form = EnsureOfferPrintForm();
    form->show();
    // Showing the form reports the unreadable path once, naming the file.
    QCOMPARE(f->prompt().messages.size(), 1);
    QVERIFY(f->prompt().messages.first().contains(QStringLiteral("OfferStandardText.txt")));
    form->OfferStandardMemo->setPlainText(QStringLiteral("Ny tekst"));
    form->close();
    // Closing writes nothing over the folder and raises no second message.
    QVERIFY(QFileInfo(m_path).isDir());
    QCOMPARE(f->prompt().messages.size(), 1);
}

void TestOfferPrint::failedWriteIsSaid()
{
    // Calls the writer directly with a path whose folder does not exist; no form is involved.
    OfferStandardTextFile file;
    file.path = QDir::tempPath() + QStringLiteral("/no-such-folder-i27/OfferStandardText.txt");
    // The writer returns false and reports the failure through the prompt.
    QVERIFY(!WriteOfferStandardText(file, QStringLiteral("tekst")));
    QCOMPARE(f->prompt().messages.size(), 1);
    QVERIFY(f->prompt().messages.first().startsWith(QStringLiteral("Kan ikke lagre filen ")));
    QVERIFY(f->prompt().messages.first().contains(QStringLiteral("OfferStandardText.txt")));
}

QTEST_MAIN(TestOfferPrint)
#include "tst_offerprint.moc"
