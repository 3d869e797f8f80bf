/*
 * Tests the marking-code helpers and the marking-code window: composing a code from its fields,
 * raising numbers, splitting mark-list entries, reading and writing list files, narrowing and
 * searching, and the form's buttons and list handling. Every test starts with a fresh settings
 * store from TempSettings and a ScriptedPrompt that records the messages shown. The pure functions
 * are checked row by row. The window tests drive one global form's slots and widgets directly,
 * then read the composed code from TFMLabel. cleanup deletes that global form, so the next window
 * test builds a new one through EnsureTFMform.
 */
#include "NextModal.h"
#include "ScriptedPrompt.h"
#include "TempSettings.h"

#include "admin/TFM.h"
#include "admin/ui/TFM.h"
#include "core/ProgramDefaults.h"
#include "core/SettingsStore.h"
#include "core/WebLinks.h"

#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

// The marking codes: composing, the "+" buttons, the mark list, the list files and the window.
class TestTfm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void codes_data();
    void codes();
    void raise_data();
    void raise();
    void listEntries_data();
    void listEntries();
    void listFilesInBothEncodings_data();
    void listFilesInBothEncodings();
    void missingFilesWritten();
    void narrowingAndSearch();
    void windowComposesAndRaises();
    void fromListKeepsIdentityInTypeNumber();
    void markListSavedAndOpened();
    void hentGivesCode();
    void documentPage();

private:
    // Builds the global form or reuses it, shows it, and returns it. Tests that call it twice get
    // the same instance until cleanup deletes it.
    TTFMform *shown();
    std::unique_ptr<TempSettings> m_settings;
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

void TestTfm::init()
{
    m_settings = std::make_unique<TempSettings>();
    m_prompt = std::make_unique<ScriptedPrompt>();
}

void TestTfm::cleanup()
{
    // The global form is deleted first, while the prompt and settings still exist, reversing
    // init's order. Deleting a null pointer does nothing, so tests that never build the form pass
    // through here unharmed.
    delete TFMform;
    m_prompt.reset();
    m_settings.reset();
}

TTFMform *TestTfm::shown()
{
    TTFMform *form = EnsureTFMform();
    form->show();
    return form;
}

// The rows show the code layout: "+", the location's first word, "=", the system's leading number,
// ".", the running number, "-", the product's first word, the type number, then "T" when
// typeUnique is set and otherwise the identity. Example: "B1 BYGG 1", "223 Bjelker", "01", "AB …",
// "01" gives "+B1=223.01-AB01". With identity "7" and typeUnique set, "T" stands where "7" would
// be. Empty fields still keep every separator.
void TestTfm::codes_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("product");
    QTest::addColumn<QString>("identity");
    QTest::addColumn<bool>("unique");
    QTest::addColumn<QString>("code");
    const QString product = QStringLiteral("AB Bjelker, Drager, Dip, Bæring");
    QTest::newRow("example") << "B1 BYGG 1" << product << "" << false << "+B1=223.01-AB01";
    QTest::newRow("type unique") << "B1 BYGG 1" << product << "7" << true << "+B1=223.01-AB01T";
    QTest::newRow("identity") << "B1 BYGG 1" << product << "7" << false << "+B1=223.01-AB017";
    QTest::newRow("location without blank")
            << "LHT1" << product << "" << false << "+LHT1=223.01-AB01";
    // The product code is the product's first word, whatever its length, so "K Kabel" gives "K".
    QTest::newRow("one-letter component") << "B1 BYGG 1"
                                          << "K Kabel"
                                          << "" << false << "+B1=223.01-K01";
    QTest::newRow("empty") << ""
                           << ""
                           << "" << false << "+=223.01-01";
}

void TestTfm::codes()
{
    QFETCH(QString, location);
    QFETCH(QString, product);
    QFETCH(QString, identity);
    QFETCH(bool, unique);
    QFETCH(QString, code);
    TfmFields f;
    f.location = location;
    f.system = QStringLiteral("223 Bjelker");
    f.runningNumber = QStringLiteral("01");
    f.product = product;
    f.typeNumber = QStringLiteral("01");
    f.identity = identity;
    f.typeUnique = unique;
    QCOMPARE(TfmCode(f), code);
}

// TfmRaiseNumber adds one and keeps the width by padding with zeros ("01"→"02", "09"→"10",
// "099"→"100"). It grows the width only when the digits run out ("99"→"100"). Empty text, or text
// with a letter, a sign or a blank, comes back unchanged.
void TestTfm::raise_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("raised");
    QTest::newRow("09") << "09"
                        << "10";
    QTest::newRow("099") << "099"
                         << "100";
    QTest::newRow("9") << "9"
                       << "10";
    QTest::newRow("01") << "01"
                        << "02";
    QTest::newRow("99 grows") << "99"
                              << "100";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("no number") << "0A"
                               << "0A";
    QTest::newRow("signed") << "+1"
                            << "+1";
    QTest::newRow("blank") << " 1"
                           << " 1";
}

void TestTfm::raise()
{
    QFETCH(QString, text);
    QFETCH(QString, raised);
    QCOMPARE(TfmRaiseNumber(text), raised);
}

// An entry is split at its first comma: the code before it, and the text after it, which may
// itself hold commas. The code then gives the location between "+" and "=", the system before ".",
// the running number up to "-", the product's letters and the type number as the rest ("01T").
// Without "=", whatever follows "+" lands in the product field.
void TestTfm::listEntries_data()
{
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QStringList>("parts"); // code, text, location, system, nr1, product, nr2
    QTest::newRow("example")
            << "+B1=223.01-AB01T,BJELKE"
            << QStringList {"+B1=223.01-AB01T", "BJELKE", "B1", "223", "01", "AB", "01T"};
    QTest::newRow("text with comma")
            << "+B1=223.01-AB01,A, B"
            << QStringList {"+B1=223.01-AB01", "A, B", "B1", "223", "01", "AB", "01"};
    QTest::newRow("without comma")
            << "+B1=223.01-AB01"
            << QStringList {"+B1=223.01-AB01", "", "B1", "223", "01", "AB", "01"};
    QTest::newRow("without =") << "+B1,X" << QStringList {"+B1", "X", "", "", "", "B1", ""};
    QTest::newRow("empty") << "" << QStringList {"", "", "", "", "", "", ""};
}

void TestTfm::listEntries()
{
    QFETCH(QString, entry);
    QFETCH(QStringList, parts);
    const TfmListEntry e = ParseTfmListEntry(entry);
    QCOMPARE(QStringList({e.code, e.text, e.location, e.system, e.runningNumber, e.product,
                          e.typeNumber}),
             parts);
}

// The same three lines stored two ways: UTF-8 with CR LF endings, blank lines and padding, and
// single-byte windows-1252 with LF endings.
void TestTfm::listFilesInBothEncodings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::newRow("utf-8, CR LF, blanks") << QByteArray("  AB Bjelker, B\xc3\xa6ring \r\n\r\n"
                                                        "K Kabel\r\n   \r\nZZ \xc3\x85pning");
    QTest::newRow("windows-1252") << QByteArray("AB Bjelker, B\xe6ring\nK Kabel\nZZ \xc5pning\n");
}

// ReadTfmLines must decode both encodings to the same text, trim each line and drop blank ones.
// For a missing file it returns false and clears the list: here the list still held three lines
// from the first read.
void TestTfm::listFilesInBothEncodings()
{
    QFETCH(QByteArray, bytes);
    const QString path = m_settings->root() + QStringLiteral("/list.txt");
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    QStringList lines;
    QVERIFY(ReadTfmLines(path, &lines));
    QCOMPARE(lines,
             QStringList({QStringLiteral("AB Bjelker, Bæring"), QStringLiteral("K Kabel"),
                          QStringLiteral("ZZ Åpning")}));
    QCOMPARE(TfmProductCode(lines.at(1)), QStringLiteral("K"));
    QVERIFY(!ReadTfmLines(path + QStringLiteral(".missing"), &lines));
    QVERIFY(lines.isEmpty());
}

// A Text list the user has already written must survive WriteMissingTfmLists. The Location list,
// absent before, gets nine default lines.
void TestTfm::missingFilesWritten()
{
    QVERIFY(TfmFolder().endsWith(QStringLiteral("data/tfm/")));
    const QString own = TfmListPath(TfmList::Text);
    QVERIFY(WriteTfmLines(own, {QStringLiteral("EGEN TEKST")}));
    WriteMissingTfmLists();
    QStringList lines;
    QVERIFY(ReadTfmLines(TfmListPath(TfmList::Location), &lines));
    QCOMPARE(lines.size(), 9);
    QCOMPARE(lines.last(), QStringLiteral("LHT1 LEILIGHET 1"));
    QVERIFY(ReadTfmLines(own, &lines));
    QCOMPARE(lines, QStringList {QStringLiteral("EGEN TEKST")});
    // Written as UTF-8.
    QFile file(TfmListPath(TfmList::SystemGroup));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The literal is split in two because a hex escape keeps consuming hex digits, and "\x85B"
    // would be read as one escape.
    QVERIFY(file.readAll().contains("22. R\xc3\x85"
                                    "BYGG"));
}

// TfmNarrow keeps the entries whose leading number begins with the group's number, up to the given
// depth: "22. RÅBYGG" at depth 2 keeps 223 and 224, and "4. ELKRAFT" at depth 1 keeps 442. A bare
// "2" at depth 2 keeps nothing.
void TestTfm::narrowingAndSearch()
{
    const QStringList systems = {QStringLiteral("213 Gulv på grunn"), QStringLiteral("223 Bjelker"),
                                 QStringLiteral("224 Bjelkelag"), QStringLiteral("442 Lys")};
    QCOMPARE(TfmNarrow(systems, QStringLiteral("22. RÅBYGG"), 2),
             QStringList({systems.at(1), systems.at(2)}));
    QCOMPARE(TfmNarrow(systems, QStringLiteral("4. ELKRAFT"), 1), QStringList {systems.at(3)});
    QVERIFY(TfmNarrow(systems, QStringLiteral("2"), 2).isEmpty());
    // Search and "next": up to the end without wrapping; a kept position beyond the list
    // starts from the first entry.
    QCOMPARE(TfmFind(systems, QStringLiteral("bjelke"), -1), 1);
    QCOMPARE(TfmFind(systems, QStringLiteral("BJELKE"), 1), 2);
    QCOMPARE(TfmFind(systems, QStringLiteral("bjelke"), 2), -1);
    QCOMPARE(TfmFind(systems, QStringLiteral("bjelke"), 9), 1);
    QCOMPARE(TfmFind(systems, QString(), -1), -1);
    QCOMPARE(TfmAlignIndex(TfmMainSystemGroups(), QStringLiteral("223"), 1), 1);

    // In the window: the system groups of "2. BYGNING", then the systems of "22. RÅBYGG".
    TTFMform *form = shown();
    // Closing the main-group combo on index 1 fills the sub-group combo with its two groups but
    // selects none. Picking the second of those narrows System to the one default system "223
    // Bjelker".
    form->SystemComboCloseUp(1);
    QCOMPARE(form->SystemUnderCOmbo->count(), 2);
    QCOMPARE(form->SystemUnderCOmbo->currentText(), QString());
    form->SystemUnderComboCloseUp(1);
    QCOMPARE(form->System->count(), 1);
    QCOMPARE(form->System->itemText(0), QStringLiteral("223 Bjelker"));
    form->ProduktComboCloseUp(0);
    QCOMPARE(form->Produkt->count(), 2);

    // A list file that cannot be read: the message, the narrowed list left empty.
    QVERIFY(QFile::remove(TfmListPath(TfmList::SystemGroup)));
    form->SystemComboCloseUp(2);
    QCOMPARE(form->SystemUnderCOmbo->count(), 0);
    QCOMPARE(m_prompt->messages.size(), 1);

    // "next" is disabled until a search has found something. A hit also aligns SystemCombo to the
    // hit's main group (index 1). The second searchNext finds nothing further and keeps "214
    // Fundamenter" selected, and the label is rebuilt from it.
    QVERIFY(!form->SystemNext->isEnabled());
    form->searchFor(false, QStringLiteral("fundament"));
    QCOMPARE(form->System->currentText(), QStringLiteral("210 Grunn og fundamenter, generelt"));
    QVERIFY(form->SystemNext->isEnabled());
    QCOMPARE(form->SystemCombo->currentIndex(), 1);
    form->searchNext(false);
    QCOMPARE(form->System->currentText(), QStringLiteral("214 Fundamenter"));
    form->searchNext(false);
    QCOMPARE(form->System->currentText(), QStringLiteral("214 Fundamenter"));
    QVERIFY(form->TFMLabel->text().contains(QStringLiteral("=214.")));
}

// Setting the edit texts recomposes the label at once. Unik toggles the trailing "T". The "+"
// buttons follow TfmRaiseNumber: "09" becomes "10", while an empty IDNr and an "x" in Nr2 stay as
// they are, so the label shows "223.10" and "ABx". Typing into Tekst shows the text upper-cased,
// and the clipboard gets the code without it.
void TestTfm::windowComposesAndRaises()
{
    TTFMform *form = shown();
    form->Lokalisering->setEditText(QStringLiteral("B1 BYGG 1"));
    form->System->setEditText(QStringLiteral("223 Bjelker"));
    form->Produkt->setEditText(QStringLiteral("AB Bjelker, Drager, Dip, Bæring"));
    QCOMPARE(form->TFMLabel->text(), QStringLiteral("+B1=223.01-AB01"));
    form->Unik->click();
    QCOMPARE(form->TFMLabel->text(), QStringLiteral("+B1=223.01-AB01T"));
    form->Unik->click();
    form->Nr1->setText(QStringLiteral("09"));
    form->Nr1Plus->click();
    QCOMPARE(form->Nr1->text(), QStringLiteral("10"));
    form->IDNrPlus->click();
    QCOMPARE(form->IDNr->text(), QString());
    form->Nr2->setText(QStringLiteral("x"));
    form->Nr2Plus->click();
    QCOMPARE(form->Nr2->text(), QStringLiteral("x"));
    QCOMPARE(form->TFMLabel->text(), QStringLiteral("+B1=223.10-ABx"));
    QTest::keyClicks(form->Tekst->lineEdit(), QStringLiteral("bjelke"));
    QCOMPARE(form->TekstLAbel->text(), QStringLiteral("BJELKE"));
    form->CopyButton->click();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("+B1=223.10-ABx"));
}

// With no row selected, FromListButton changes no field. With a row, the entry's parts go into the
// fields. Nr2 takes "01T" whole, and IDNr keeps "5", so the rebuilt code gains the "5". The combos
// are aligned from "223" and "AB" to indices 1 and 0.
void TestTfm::fromListKeepsIdentityInTypeNumber()
{
    TTFMform *form = shown();
    form->IDNr->setText(QStringLiteral("5"));
    form->MerkeListe->addItem(QStringLiteral("+B1=223.01-AB01T,BJELKE"));
    form->FromListButton->click();
    QCOMPARE(form->Lokalisering->currentText(), QString()); // nothing selected: nothing taken
    form->MerkeListe->setCurrentRow(0);
    form->FromListButton->click();
    QCOMPARE(form->Lokalisering->currentText(), QStringLiteral("B1"));
    QCOMPARE(form->System->currentText(), QStringLiteral("223"));
    QCOMPARE(form->Nr1->text(), QStringLiteral("01"));
    QCOMPARE(form->Produkt->currentText(), QStringLiteral("AB"));
    QCOMPARE(form->Nr2->text(), QStringLiteral("01T"));
    QCOMPARE(form->Tekst->currentText(), QStringLiteral("BJELKE"));
    QCOMPARE(form->TekstLAbel->text(), QStringLiteral("BJELKE"));
    QCOMPARE(form->IDNr->text(), QStringLiteral("5"));
    // Nr2 changed: the code is rebuilt from the fields, the identity field standing as it is.
    QCOMPARE(form->TFMLabel->text(), QStringLiteral("+B1=223.01-AB01T5"));
    QCOMPARE(form->SystemCombo->currentIndex(), 1);
    QCOMPARE(form->ProduktCombo->currentIndex(), 0);
}

void TestTfm::markListSavedAndOpened()
{
    TTFMform *form = shown();
    // The mark list sorts its entries, so "+B1…" comes before "+K1…" and "uten komma", as the
    // check on row 0 shows.
    form->MerkeListe->addItems({QStringLiteral("+K1=442.01-LB01,LYS"),
                                QStringLiteral("+B1=223.01-AB01,BJELKE Æ"),
                                QStringLiteral("uten komma")});
    QCOMPARE(form->MerkeListe->item(0)->text(), QStringLiteral("+B1=223.01-AB01,BJELKE Æ"));
    const QString path = m_settings->root() + QStringLiteral("/tfm-liste.csv");
    // Saving and reopening must keep all three entries, their order and the non-ASCII "Æ".
    QVERIFY(form->saveList(path));
    form->MerkeListe->clear();
    QVERIFY(form->openList(path));
    QCOMPARE(form->MerkeListe->count(), 3);
    QCOMPARE(form->MerkeListe->item(0)->text(), QStringLiteral("+B1=223.01-AB01,BJELKE Æ"));
    // An entry without "," or "=" restores what it has and nothing breaks.
    form->MerkeListe->setCurrentRow(2);
    form->FromListButton->click();
    QCOMPARE(form->Tekst->currentText(), QString());
    // Delete removes the selected entry.
    form->MerkeListe->setCurrentRow(0);
    QTest::keyClick(form->MerkeListe, Qt::Key_Delete);
    QCOMPARE(form->MerkeListe->count(), 2);
    // An unwritable folder or a missing file: a message, the list as it was.
    QVERIFY(!form->saveList(QStringLiteral("/proc/nei/tfm-liste.csv")));
    QVERIFY(!form->openList(m_settings->root() + QStringLiteral("/mangler.csv")));
    QCOMPARE(form->MerkeListe->count(), 2);
    QCOMPARE(m_prompt->messages.size(), 2);
}

// runOnNextModal runs its callback once the next modal window appears. runForCode shows the form
// modally with "Hent" visible and returns true only when "Hent" ends it, with code() then holding
// the composed code. Afterwards "Hent" is hidden again.
void TestTfm::hentGivesCode()
{
    TTFMform *form = EnsureTFMform();
    runOnNextModal([](QWidget *modal) {
        auto *tfm = qobject_cast<TTFMform *>(modal);
        QVERIFY(tfm && tfm->HentButton->isVisible());
        tfm->Lokalisering->setEditText(QStringLiteral("HA HALL A"));
        tfm->HentButton->click();
    });
    QVERIFY(form->runForCode());
    QVERIFY(form->code().startsWith(QStringLiteral("+HA=")));
    QVERIFY(form->HentButton->isHidden());
    // Closed otherwise: no code taken.
    runOnNextModal([](QWidget *modal) { modal->close(); });
    QVERIFY(!form->runForCode());
    // The status strip's showing has no "Hent".
    runOnNextModal([](QWidget *modal) {
        QVERIFY(static_cast<TTFMform *>(modal)->HentButton->isHidden());
        modal->close();
    });
    // ShowTFMFormModal is the status strip's way in, and it shows the form without "Hent"; the
    // queued callback checks that and closes it.
    ShowTFMFormModal();
}

void TestTfm::documentPage()
{
    QStringList opened;
    // The opener is replaced by a recorder, so no real browser starts.
    SetWebPageOpener([&opened](const QUrl &url) {
        opened << url.toString();
        return true;
    });
    TTFMform *form = shown();
    form->openDocumentPage();
    // With no "Dokumentadresse" key, the form shows a message and opens nothing.
    QCOMPARE(m_prompt->messages,
             QStringList {QStringLiteral("Ingen adresse er satt opp for TFM-dokumentet.")});
    // The key is written in the "TFM" section, and the default section is then put back.
    RegSetSection(QStringLiteral("TFM"));
    RegWriteString(QStringLiteral("Dokumentadresse"), QStringLiteral("https://example.org/tfm"));
    RegDefaultSection();
    form->openDocumentPage();
    QCOMPARE(opened, QStringList {QStringLiteral("https://example.org/tfm")});
    // The recorder captures the local list by reference, so it is removed before that list goes
    // out of scope.
    SetWebPageOpener({});
}

QTEST_MAIN(TestTfm)
#include "tst_tfm.moc"
