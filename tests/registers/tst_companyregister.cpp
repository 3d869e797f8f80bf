/*
 * Exercises the company and contact registers through their list, card, format and link windows on
 * the seeded test database, and the free functions behind them: searches, row colours, postal and
 * country lookups, password scrambling, Cordel imports and the cleanup run. init builds a fresh
 * DataModuleFixture, installs the window hooks and the order card, opens the logon lookups, the
 * company table and the contact query, and writes a small country file into the import folder.
 * cleanup deletes every global window and clears the order-card hook before the fixture is
 * released, since the windows bind to its module. Answers to prompts are queued on the fixture
 * before the call that asks, and the messages shown are compared afterwards. Stored state is read
 * back with direct SQL, and refused imports are checked by comparing table checksums before and
 * after.
 */
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "TestDatabase.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/WindowUnit.h"
#include "core/ui/CaptionPanel.h"
#include "documents/ui/DeviationList.h"
#include "documents/ui/DocumentList.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"
#include "registers/CompanyList.h"
#include "registers/ContactFormat.h"
#include "registers/ContactList.h"
#include "registers/ui/CompanyData.h"
#include "registers/ui/CompanyFormat.h"
#include "registers/ui/CompanyList.h"
#include "registers/ui/ContactData.h"
#include "registers/ui/ContactList.h"
#include "shell/ProgramHooks.h"
#include "shell/WindowUnit.h"
#include "trade/ui/InvoiceList.h"
#include "trade/ui/OfferList.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/OrderList.h"
#include "trade/ui/TradeCard.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QFrame>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSqlQuery>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// The company and contact registers on the seed business (companies 1-12, contacts 1-15),
// driven through their windows.
class TestCompanyRegister : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void searchMatchesAsTyped_data();
    void searchMatchesAsTyped();
    void searchFromThePanelRemembersTheText();
    void rowColours();
    void lastRecordOpensUnderAHidingFilter();
    void orderCardOpensCompanyAndContact();
    void cancelRules();
    void nameRequired_data();
    void nameRequired();
    void postalCodeOnTheCard_data();
    void postalCodeOnTheCard();
    void unreadablePostalFileKeepsTheCity();
    void countryLabel();
    void cardWithoutCountryFileOrServerIsQuiet();
    void contactsOfTheCompany();
    void contactSearch();
    void passwordCommand();
    void adminRightsRefused();
    void attachWithCompanyTableClosed();
    void cordelImport_data();
    void cordelImport();
    void postalFileCutChangesNothing();
    void cordelOverlongRefusesTheFile_data();
    void cordelOverlongRefusesTheFile();
    void cleanupOverAFilteredSet();
    void cleanupWithoutPostalFileChangesNothing();
    void onlyWebAddressesOpen();
    void linksOpenTheCompanysLists_data();
    void linksOpenTheCompanysLists();
    void gotoFieldOpensOnlyTheRowTyped_data();
    void gotoFieldOpensOnlyTheRowTyped();
    void contactButtonOpensTheCompanysContact_data();
    void contactButtonOpensTheCompanysContact();

private:
    // Puts the postal file from BV_TEST_DATA into the import folder. The old file is removed first
    // because QFile::copy does not overwrite an existing target.
    void installPostalFixture();
    TDatabaseModule *openModule();
    // Moves the company table to the row first, so the card opens on it; processEvents lets the
    // show finish before visibility is checked.
    void openCompanyCard(int id);
    // fetchAll comes first, so fetchedCount covers every row of the dataset and not only the rows
    // fetched so far; the values are read by the field's column index.
    QStringList listedNames(Dataset *ds, const QString &field);

    std::unique_ptr<DataModuleFixture> f;
    // Points into f and is valid only between init and cleanup.
    TDatabaseModule *m = nullptr;
};

void TestCompanyRegister::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    InstallWindowHooks(); // the windows above the one tested, as the program has them
    InstallOrderCard();
    // Each logon lookup query must open, or the test stops here.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    m->TableOpen(m->CompanyTable, false, false);
    m->ReopenContactQuery();
    // Written fresh for each test. Norway's 578 is the country that cordelImport expects on
    // imported rows, and 752 is what countryLabel types to get Sweden.
    QFile countries(pluventopath(QStringLiteral("import")) + QStringLiteral("ISO-3166.txt"));
    QVERIFY(countries.open(QIODevice::WriteOnly));
    countries.write("Barbados;BB;BRB;052;1578;BBD\nNorway;NO;NOR;578;47;NOK\n"
                    "Sweden;SE;SWE;752;46;SEK\n");
}

void TestCompanyRegister::cleanup()
{
    // The windows bind to the module of their test.
    delete CompanyListForm;
    delete CompanyDataForm;
    delete DeviationListForm;
    delete ContactListForm;
    delete ContactDataForm;
    delete CompanyFormatForm;
    delete OrderDataForm;
    delete OfferListForm;
    delete OrderListForm;
    delete InvoiceListForm;
    delete WindowForm;
    ShowOrderCardHook = nullptr;
    m = nullptr;
    f.reset();
}

void TestCompanyRegister::installPostalFixture()
{
    const QString target =
            pluventopath(QStringLiteral("import")) + QStringLiteral("postnummer.txt");
    // QFile::copy fails when the target exists, so any file left by an earlier test is removed
    // first.
    QFile::remove(target);
    QVERIFY(QFile::copy(qEnvironmentVariable("BV_TEST_DATA") + QStringLiteral("/postnummer.txt"),
                        target));
}

void TestCompanyRegister::openCompanyCard(int id)
{
    QVERIFY(m->CompanyTable->locate(QStringLiteral("id"), id));
    ShowCompanyDataForm();
    // Lets the show complete before the visibility check.
    QCoreApplication::processEvents();
    QVERIFY(CompanyDataForm->isVisible());
}

QStringList TestCompanyRegister::listedNames(Dataset *ds, const QString &field)
{
    QStringList names;
    // Without fetchAll, fetchedCount could cover only part of the set.
    ds->fetchAll();
    const int index = ds->fieldByName(field).index();
    for (int row = 0; row < ds->fetchedCount(); ++row)
        names << ds->valueAt(row, index).toString();
    return names;
}

void TestCompanyRegister::searchMatchesAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("names");
    // Each row types a character with a meaning in SQL quoting or in LIKE patterns; the expected
    // names show it is matched as a plain character. The percent row lists two companies, not all
    // twelve, and "hemmelig" finds one company through its note and one through its domain.
    QTest::newRow("quote") << "'" << QStringList {"O'Brien Elektro"};
    QTest::newRow("percent") << "%" << QStringList {"100% Lys", "Fjellheim Bygg AS"};
    QTest::newRow("underscore") << "_" << QStringList {"Bygg_Nord"};
    QTest::newRow("backslash") << "\\" << QStringList {"Skrå\\strek"};
    QTest::newRow("note and domain") << "hemmelig" << QStringList {"100% Lys", "Bygg_Nord"};
}

void TestCompanyRegister::searchMatchesAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(QStringList, names);
    // Four companies with ids 40 to 43 beside the seed. The quote is doubled for SQL, and the
    // backslash is escaped for both C++ and SQL, so the stored name holds a single backslash.
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO company (id, companyname, object_text, company_domain) VALUES "
            "(40, 'O''Brien Elektro', NULL, NULL), (41, '100% Lys', 'hemmelig avtale', NULL), "
            "(42, 'Bygg_Nord', NULL, 'hemmelig.no'), (43, 'Skrå\\\\strek', NULL, NULL)")));
    TCompanyListForm *list = EnsureCompanyListForm();
    list->show();
    // Queued before the click, because the search asks for its text during FiltrerEtter1Click.
    f->prompt().inputAnswers << typed;
    list->FiltrerEtter1Click();
    QCOMPARE(listedNames(m->CompanyTable, QStringLiteral("companyname")), names);
    // The typed text is remembered under LastSearchCompany for the next search.
    QCOMPARE(RegReadString(QStringLiteral("LastSearchCompany")), typed);
    list->close();
    // Closing the list removes its filter from the shared company table.
    QCOMPARE(m->CompanyTable->filterSql(), QString());
}

void TestCompanyRegister::searchFromThePanelRemembersTheText()
{
    TCompanyListForm *list = EnsureCompanyListForm();
    list->show();
    // Command 3 searches with the text under LastInputStr, as the empty run below shows; "bygg"
    // matches one company.
    RegWriteString(QStringLiteral("LastSearchCompany"), QStringLiteral("bygg"));
    RegWriteString(QStringLiteral("LastInputStr"), QStringLiteral("bygg"));
    list->runPanelCommand(3);
    QCOMPARE(listedNames(m->CompanyTable, QStringLiteral("companyname")),
             QStringList({"Fjellheim Bygg AS"}));
    // An empty search changes nothing.
    RegWriteString(QStringLiteral("LastInputStr"), QString());
    list->runPanelCommand(3);
    // Still the single match from the first run.
    QCOMPARE(m->CompanyTable->recordCount(), 1);
    list->runPanelCommand(31);
    // After command 31 all twelve seed companies are listed again.
    QCOMPARE(m->CompanyTable->recordCount(), 12);
}

void TestCompanyRegister::rowColours()
{
    // The cases show the order of the flags: the second gives blue whether or not the first is
    // set, the third turns a row with the first red, and a row with none gets an invalid colour.
    QCOMPARE(CompanyRowColor(1, 0, 0), QColor(Qt::darkGreen));
    QCOMPARE(CompanyRowColor(0, 1, 0), QColor(Qt::blue));
    QCOMPARE(CompanyRowColor(1, 1, 0), QColor(Qt::blue));
    QCOMPARE(CompanyRowColor(1, 0, 1), QColor(Qt::red));
    QVERIFY(!CompanyRowColor(0, 0, 0).isValid());

    TCompanyListForm *list = EnsureCompanyListForm();
    list->show();
    // Company 4's row is expected to be drawn with blue text by the grid's delegate.
    QVERIFY(m->CompanyTable->locate(QStringLiteral("id"), 4));
    QStyleOptionViewItem option;
    option.initFrom(list->Grid);
    const QModelIndex index = list->model()->index(m->CompanyTable->currentRow(), 0);
    QAbstractItemDelegate *delegate = list->Grid->itemDelegate();
    // Drawn to an image: the delegate's colour shows in the painted text.
    QImage image(200, 30, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    option.rect = QRect(0, 0, 200, 30);
    delegate->paint(&painter, option, index);
    painter.end();
    // Looks for any pixel high in blue and low in red; neither the white fill nor black text
    // passes both tests.
    bool blue = false;
    for (int x = 0; x < image.width() && !blue; ++x)
        for (int y = 0; y < image.height() && !blue; ++y)
            blue = image.pixelColor(x, y).blue() > 150 && image.pixelColor(x, y).red() < 80;
    QVERIFY(blue);
}

void TestCompanyRegister::lastRecordOpensUnderAHidingFilter()
{
    // The company table is filtered when the last record is opened, and the card must still reach
    // company 2, with its caption and the shared current-company values set.
    m->CompanyTable->setFilterSql(QStringLiteral("customer=1"));
    LastCompanyId = 2;
    OpenLastRecord(LastRecordKind::Company);
    QVERIFY(CompanyDataForm && CompanyDataForm->isVisible());
    QCOMPARE(m->CompanyTable->fieldByName("id").asInteger(), 2);
    QCOMPARE(CompanyDataForm->MainPanel->caption(), QStringLiteral("Firmadata [2]"));
    QCOMPARE(CurrentCompanyId, 2);
    QCOMPARE(LastCompanyText, QStringLiteral("Nordvest Elektrogrossist AS"));

    // The same check for contacts: contact 15 is opened while the contact query holds only company
    // 5's contacts.
    ContactWhere = QStringLiteral("companyid=5");
    m->ReopenContactQuery();
    LastContactId = 15;
    OpenLastRecord(LastRecordKind::Contact);
    QVERIFY(ContactDataForm && ContactDataForm->isVisible());
    QCOMPARE(m->ContactQuery->fieldByName("id").asInteger(), 15);
    QCOMPARE(ContactDataForm->MainPanel->caption(), QStringLiteral("Kontakt [15]"));
    QCOMPARE(LastContactText, QStringLiteral("Guri Haugen"));
}

void TestCompanyRegister::orderCardOpensCompanyAndContact()
{
    // Orders are opened with no filter. Order 1 gets contact 15 in the database, and refresh
    // reloads it so the card sees the change.
    m->TableOpen(m->OrderTable, false, false);
    m->OrderTable->setFilterSql(QString());
    QVERIFY(m->OrderTable->locate(QStringLiteral("id"), 1));
    const int company = m->OrderTable->fieldByName("companyid").asInteger();
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET external_contact=15 WHERE id=1")));
    m->OrderTable->refresh();
    ShowOrderDataForm();
    QCoreApplication::processEvents();
    // Both sets are filtered after the order card opens; the buttons must still reach the order's
    // own company and contact 15.
    m->CompanyTable->setFilterSql(QStringLiteral("vendor=1"));
    ContactWhere = QStringLiteral("companyid=2");
    m->ReopenContactQuery();

    QTest::mouseClick(OrderDataForm->CompanyButton, Qt::LeftButton);
    QVERIFY(CompanyDataForm && CompanyDataForm->isVisible());
    QCOMPARE(m->CompanyTable->fieldByName("id").asInteger(), company);
    CompanyDataForm->close();
    // An open list follows the row the card went to.
    TCompanyListForm *list = EnsureCompanyListForm();
    list->show();
    ShowCompanyCardById(2);
    // The list's current grid row must match the table row the card moved to.
    QCOMPARE(list->Grid->currentIndex().row(), m->CompanyTable->currentRow());
    CompanyDataForm->close();

    QTest::mouseClick(OrderDataForm->ContactButton, Qt::LeftButton);
    QVERIFY(ContactDataForm && ContactDataForm->isVisible());
    QCOMPARE(m->ContactQuery->fieldByName("id").asInteger(), 15);
}

void TestCompanyRegister::cancelRules()
{
    TCompanyListForm *list = EnsureCompanyListForm();
    list->show();
    const int before = m->CompanyTable->recordCount();
    // A new record from the list opens the card with its save button. Avbryt1Click closes the card
    // and drops the unsaved row, so the count is unchanged.
    list->Ny1Click();
    QVERIFY(CompanyDataForm->isVisible());
    QVERIFY(CompanyDataForm->MainPanel->saveButton()->isVisibleTo(CompanyDataForm));
    CompanyDataForm->Avbryt1Click();
    QVERIFY(!CompanyDataForm->isVisible());
    QCOMPARE(m->CompanyTable->recordCount(), before);

    openCompanyCard(5);
    // Typing appends " X" to the name and puts the table in edit, which shows the panel's cancel
    // button.
    QTest::keyClicks(CompanyDataForm->NameEdit, QStringLiteral(" X"));
    QVERIFY(m->CompanyTable->isEditing());
    QVERIFY(CompanyDataForm->MainPanel->cancelButton()->isVisibleTo(CompanyDataForm));
    // The panel's cancel undoes the edit but leaves the card open, and its button is hidden again;
    // the name is back to the stored one.
    QTest::mouseClick(CompanyDataForm->MainPanel->cancelButton(), Qt::LeftButton);
    QVERIFY(CompanyDataForm->isVisible());
    QVERIFY(!m->CompanyTable->isEditing());
    QVERIFY(!CompanyDataForm->MainPanel->cancelButton()->isVisibleTo(CompanyDataForm));
    QCOMPARE(m->CompanyTable->fieldByName("companyname").asString(),
             QStringLiteral("Fjellheim Bygg AS"));
}

void TestCompanyRegister::nameRequired_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("stored");
    // An empty name and a name of blanks are both refused; only a real name is stored.
    QTest::newRow("every field empty") << "" << false;
    QTest::newRow("blanks only") << "   " << false;
    QTest::newRow("a name") << "Fjord AS" << true;
}

// A company saved with every field empty was stored as a nameless row: the card says what is
// missing and stays in edit.
void TestCompanyRegister::nameRequired()
{
    QFETCH(QString, name);
    QFETCH(bool, stored);
    TCompanyListForm *list = EnsureCompanyListForm();
    list->show();
    // Counted with SQL, so a row stored by the save shows up even if the dataset is not refreshed.
    const int before = f->scalar(QStringLiteral("SELECT COUNT(*) FROM company")).toInt();
    list->Ny1Click();
    QVERIFY(CompanyDataForm->isVisible());
    CompanyDataForm->NameEdit->setFocus();
    QTest::keyClicks(CompanyDataForm->NameEdit, name);
    QTest::mouseClick(CompanyDataForm->MainPanel->saveButton(), Qt::LeftButton);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM company")).toInt(),
             before + (stored ? 1 : 0));
    // A refused save leaves the table in edit so the name can still be typed; a stored one leaves
    // edit.
    QCOMPARE(m->CompanyTable->isEditing(), !stored);
    QCOMPARE(f->prompt().messages,
             stored ? QStringList()
                    : QStringList {QStringLiteral("Firmanavn må fylles ut. Firmaet er ikke "
                                                  "lagret.")});
    QVERIFY(CompanyDataForm->isVisible());
    // The refused new row is still in edit, so it is cancelled here.
    if (!stored)
        CompanyDataForm->Avbryt1Click();
}

void TestCompanyRegister::postalCodeOnTheCard_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("city");
    // The two-character code expects BERGEN, the city company 5 already holds, and a code missing
    // from the file empties the city.
    QTest::newRow("four characters") << "6900"
                                     << "FLORØ";
    QTest::newRow("two characters") << "12"
                                    << "BERGEN";
    QTest::newRow("not in the file") << "4444"
                                     << "";
}

void TestCompanyRegister::postalCodeOnTheCard()
{
    QFETCH(QString, code);
    QFETCH(QString, city);
    installPostalFixture();
    openCompanyCard(5);
    CompanyDataForm->PostalCodeEdit->setFocus();
    // Selecting all makes the typed code replace the stored one.
    CompanyDataForm->PostalCodeEdit->selectAll();
    QTest::keyClicks(CompanyDataForm->PostalCodeEdit, code);
    // Emitted by hand because key clicks alone do not end the edit; the city is expected to change
    // on this signal.
    emit CompanyDataForm->PostalCodeEdit->editingFinished();
    QCOMPARE(m->CompanyTable->fieldByName("city").asString(), city);
    QCOMPARE(CompanyDataForm->CityEdit->text(), city);
    // A code missing from the file empties the city without any message.
    QVERIFY(f->prompt().messages.isEmpty());

    // The contact card takes the same step.
    QVERIFY(m->ContactQuery->locate(QStringLiteral("id"), 1));
    ShowContactDataForm();
    ContactDataForm->PostalCodeEdit->selectAll();
    QTest::keyClicks(ContactDataForm->PostalCodeEdit, code);
    emit ContactDataForm->PostalCodeEdit->editingFinished();
    QCOMPARE(m->ContactQuery->fieldByName("city").asString(), city);
}

void TestCompanyRegister::unreadablePostalFileKeepsTheCity()
{
    // With the postal file gone, the lookup shows one message naming the file, the city stays
    // BERGEN and the record stays in edit.
    QFile::remove(pluventopath(QStringLiteral("import")) + QStringLiteral("postnummer.txt"));
    openCompanyCard(5);
    CompanyDataForm->PostalCodeEdit->selectAll();
    QTest::keyClicks(CompanyDataForm->PostalCodeEdit, QStringLiteral("6900"));
    emit CompanyDataForm->PostalCodeEdit->editingFinished();
    QCOMPARE(m->CompanyTable->fieldByName("city").asString(), QStringLiteral("BERGEN"));
    QCOMPARE(f->prompt().messages.size(), 1);
    QVERIFY(f->prompt().messages.first().startsWith(QStringLiteral("Feil under åpning av ")));
    QVERIFY(m->CompanyTable->isEditing());
}

void TestCompanyRegister::countryLabel()
{
    openCompanyCard(5);
    // Read from the country file written in init.
    QCOMPARE(CompanyDataForm->CountryLabel->text(), QStringLiteral("Norway"));
    CompanyDataForm->CountryEdit->selectAll();
    // The label follows the code as it is typed, with no editingFinished needed.
    QTest::keyClicks(CompanyDataForm->CountryEdit, QStringLiteral("752"));
    QCOMPARE(CompanyDataForm->CountryLabel->text(), QStringLiteral("Sweden"));
}

void TestCompanyRegister::cardWithoutCountryFileOrServerIsQuiet()
{
    // With the country file removed, the card opens with no message and an empty country label.
    QFile::remove(pluventopath(QStringLiteral("import")) + QStringLiteral("ISO-3166.txt"));
    openCompanyCard(5);
    QVERIFY(f->prompt().messages.isEmpty());
    QVERIFY(CompanyDataForm->CountryLabel->text().isEmpty());
}

void TestCompanyRegister::contactsOfTheCompany()
{
    openCompanyCard(5);
    // The contact list opens on company 5's two contacts and names the company in its caption.
    CompanyDataForm->Kontakter1Click();
    QVERIFY(ContactListForm && ContactListForm->isVisible());
    QCOMPARE(ContactListForm->MainPanel->caption(),
             QStringLiteral("Kontakter for Fjellheim Bygg AS"));
    QCOMPARE(listedNames(m->ContactQuery, QStringLiteral("realname")),
             QStringList({"Per Fjellheim", "Silje Mæland"}));
    QCOMPARE(CurrentCompanyId, 5);
    // A new contact from here belongs to the company.
    ContactListForm->Ny1Click();
    QCOMPARE(m->ContactQuery->fieldByName("companyid").asInteger(), 5);
    // Cancelling the new contact closes its card.
    ContactDataForm->Avbryt1Click();
    QVERIFY(!ContactDataForm->isVisible());

    // Closing the list clears ContactWhere, and the query is back to all 15 contacts.
    ContactListForm->close();
    QCOMPARE(ContactWhere, QString());
    QCOMPARE(m->ContactQuery->recordCount(), 15);
    // The company card still shows its company; closing it gives the id back.
    QCOMPARE(CurrentCompanyId, 5);
    CompanyDataForm->close();
    // Closing the company card resets CurrentCompanyId to 0.
    QCOMPARE(CurrentCompanyId, 0);
}

void TestCompanyRegister::contactSearch()
{
    // Contact 3 gets a database name and host, so the search can be checked against those fields.
    QVERIFY(f->exec(QStringLiteral(
            "UPDATE contact SET sql_database='kunde_db', sql_hostname='db.host' WHERE id=3")));
    TContactListForm *list = EnsureContactListForm();
    list->show();
    // The stored last search and the queued answer are both "kunde_db"; the search runs with the
    // answer.
    RegWriteString(QStringLiteral("LastSearchContact"), QStringLiteral("kunde_db"));
    f->prompt().inputAnswers << QStringLiteral("kunde_db");
    list->FiltrerEtter1Click();
    QCOMPARE(listedNames(m->ContactQuery, QStringLiteral("realname")),
             QStringList({"Arne Åsheim"}));
    // A text only contained in the database name does not match it.
    f->prompt().inputAnswers << QStringLiteral("kunde_");
    list->FiltrerEtter1Click();
    QCOMPARE(m->ContactQuery->recordCount(), 0);
    // A third search replaces the second and is remembered under LastSearchContact.
    f->prompt().inputAnswers << QStringLiteral("drift");
    list->FiltrerEtter1Click();
    QCOMPARE(listedNames(m->ContactQuery, QStringLiteral("realname")),
             QStringList({"Marte Ødegård"}));
    QCOMPARE(RegReadString(QStringLiteral("LastSearchContact")), QStringLiteral("drift"));
    // These commands replace the text search: 14 contacts have a company, and Guri Haugen alone
    // has none.
    list->TilknyttetFirma1Click();
    QCOMPARE(m->ContactQuery->recordCount(), 14);
    list->IkkeTilknyttetFirma1Click();
    QCOMPARE(listedNames(m->ContactQuery, QStringLiteral("realname")),
             QStringList({"Guri Haugen"}));
}

void TestCompanyRegister::passwordCommand()
{
    // Contact 1 gets a pair of passwords that is scrambled below; contact 2's pair is refused with
    // a message and left as clear text.
    QVERIFY(f->exec(QStringLiteral(
            "UPDATE contact SET passwd='hemmelig1', sql_passwd='dbpass22' WHERE id=1")));
    QVERIFY(f->exec(
            QStringLiteral("UPDATE contact SET passwd='a', sql_passwd='dbpass' WHERE id=2")));
    m->ReopenContactQuery();
    TContactListForm *list = EnsureContactListForm();
    list->show();
    // The command runs in the admin view, which is turned off again at the end.
    list->Administratormodus1Click();
    QVERIFY(list->isAdminView());

    QVERIFY(m->ContactQuery->locate(QStringLiteral("id"), 2));
    list->KrypterPassord1Click();
    QCOMPARE(f->prompt().messages, QStringList({"Begge passord må legges inn."}));
    QVERIFY(!m->ContactQuery->isEditing());
    QCOMPARE(f->scalar(QStringLiteral("SELECT passwd FROM contact WHERE id=2")).toString(),
             QStringLiteral("a"));

    QVERIFY(m->ContactQuery->locate(QStringLiteral("id"), 1));
    list->KrypterPassord1Click();
    const QString stored =
            f->scalar(QStringLiteral("SELECT passwd FROM contact WHERE id=1")).toString();
    // Both fields are stored as ScramblePassword of their clear text.
    QCOMPARE(stored, ScramblePassword(QStringLiteral("hemmelig1")));
    QCOMPARE(f->scalar(QStringLiteral("SELECT sql_passwd FROM contact WHERE id=1")).toString(),
             ScramblePassword(QStringLiteral("dbpass22")));
    // A second run never turns them back into clear text.
    list->KrypterPassord1Click();
    // The second run leaves the scrambled value exactly as it was.
    QCOMPARE(f->scalar(QStringLiteral("SELECT passwd FROM contact WHERE id=1")).toString(), stored);

    // No cell of the grid, in display or in edit role, may show any of the listed texts, in clear
    // or in scrambled form.
    QAbstractItemModel *grid = list->Grid->model();
    for (int row = 0; row < grid->rowCount(); ++row) {
        for (int column = 0; column < grid->columnCount(); ++column) {
            for (int role : {int(Qt::DisplayRole), int(Qt::EditRole)}) {
                const QString cell = grid->index(row, column).data(role).toString();
                for (const char *secret : {"hemmelig1", "dbpass22", "dbpass", "{"})
                    QVERIFY2(!cell.contains(QLatin1String(secret)), qPrintable(cell));
            }
        }
    }
    list->Administratormodus1Click();
    QVERIFY(!list->isAdminView());
}

void TestCompanyRegister::adminRightsRefused()
{
    // A user without the administrator flag. Each refused command adds one message, in the order
    // compared below.
    IsAdministrator = false;
    UserRights = QStringLiteral("company=RWDI;contact=RWDI;");
    TContactListForm *list = EnsureContactListForm();
    list->show();
    list->Administratormodus1Click();
    QVERIFY(!list->isAdminView());
    // Refused as well; this gives the second contact-register message.
    list->KrypterPassord1Click();
    openCompanyCard(5);
    CompanyDataForm->Admin1Click();
    QVERIFY(!CompanyDataForm->AdminButton->isVisibleTo(CompanyDataForm));
    QCOMPARE(f->prompt().messages,
             QStringList({"Du har ikke administratorrett til kontaktregisteret.",
                          "Du har ikke administratorrett til kontaktregisteret.",
                          "Du har ikke administratorrett til firmaregisteret."}));
    // With an A added to the company rights, the same click shows the admin button.
    UserRights = QStringLiteral("company=RWDIA;contact=RWDI;");
    CompanyDataForm->Admin1Click();
    QVERIFY(CompanyDataForm->AdminButton->isVisibleTo(CompanyDataForm));
}

void TestCompanyRegister::attachWithCompanyTableClosed()
{
    QVERIFY(m->ContactQuery->locate(QStringLiteral("id"), 15));
    // With the company table closed, the attach still succeeds and leaves companyid at 0.
    m->CompanyTable->close();
    QVERIFY(AttachContactToCompany(*m).ok());
    QCOMPARE(f->scalar(QStringLiteral("SELECT companyid FROM contact WHERE id=15")).toInt(), 0);
    m->TableOpen(m->CompanyTable, false, false);
    QVERIFY(m->CompanyTable->locate(QStringLiteral("id"), 7));
    QVERIFY(m->ContactQuery->locate(QStringLiteral("id"), 15));
    // After reopening and moving to company 7, the same call stores 7.
    QVERIFY(AttachContactToCompany(*m).ok());
    QCOMPARE(f->scalar(QStringLiteral("SELECT companyid FROM contact WHERE id=15")).toInt(), 7);
}

void TestCompanyRegister::cordelImport_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("rows");
    // Both encodings must give the same kind of text: the Windows-1252 file's Norwegian letters
    // come out as they would from UTF-8.
    QTest::newRow("Windows-1252")
            << "cordel-1252.txt"
            << QStringList {"1001|Fjord AS|6900|Florø|57 74 10 00|57 74 10 01|Bygg",
                            "1002|Ærlig Øl & Å|5582|Ølensvåg|||"};
    QTest::newRow("UTF-8") << "cordel-utf8.txt"
                           << QStringList {"2001|Blåbær Bygg AS|5013|Bergen|55 00 00 00||Snekker",
                                           "2002|Østre Økonomi|||||"};
}

void TestCompanyRegister::cordelImport()
{
    QFETCH(QString, file);
    QFETCH(QStringList, rows);
    TCompanyListForm *list = EnsureCompanyListForm();
    list->show();
    list->importCordelFile(qEnvironmentVariable("BV_TEST_DATA") + QLatin1Char('/') + file);
    QVERIFY(f->prompt().messages.isEmpty());
    QSqlQuery q(f->db());
    QVERIFY(q.exec(QStringLiteral(
            "SELECT custno, companyname, postalcode, city, phone, telefax, branch, country "
            "FROM company WHERE id>12 ORDER BY id")));
    QStringList found;
    while (q.next()) {
        QStringList values;
        // The first seven columns are joined with '|'; the eighth, country, is checked on its own
        // as 578 for every imported row.
        for (int i = 0; i < 7; ++i)
            values << q.value(i).toString();
        found << values.join(QLatin1Char('|'));
        QCOMPARE(q.value(7).toInt(), 578);
    }
    QCOMPARE(found, rows);
    // The twelve seed companies plus the two imported rows.
    QCOMPARE(m->CompanyTable->recordCount(), 14);
}

// "Oppdater poststed" from a postal file that stops in its last entry: no city is emptied.
void TestCompanyRegister::postalFileCutChangesNothing()
{
    installPostalFixture();
    const QString path = pluventopath(QStringLiteral("import")) + QStringLiteral("postnummer.txt");
    QFile file(path);
    // Appends a last line with no newline, so the file stops in the middle of an entry.
    QVERIFY(file.open(QIODevice::ReadWrite | QIODevice::Append));
    file.write("5199\tBER");
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Lines are counted as newlines plus one because the appended line has none; that is the line
    // number the message names.
    const int lines = int(file.readAll().count('\n')) + 1;
    file.close();
    // Company 2 gets the cut code and the city "x", so any change would show in the checksums.
    QVERIFY(f->exec(QStringLiteral("UPDATE company SET postalcode='5199', city='x' WHERE id=2")));
    const QStringList sums = f->tableChecksums();
    CleanupOptions o;
    o.updatePostalPlace = true;
    // RunCleanup gives false when the postal file is refused.
    QVERIFY(!RunCleanup(*m, CleanupTarget::Companies, o, {}));
    QCOMPARE(f->prompt().messages.last(),
             QStringLiteral("Filen %1 kan ikke brukes: Linje %2 i filen: filen slutter midt i "
                            "linjen, linjen er ikke hel. Ingenting er lagret.")
                     .arg(path)
                     .arg(lines));
    // No table changed.
    QCOMPARE(f->tableChecksums(), sums);
}

void TestCompanyRegister::cordelOverlongRefusesTheFile_data()
{
    QTest::addColumn<QByteArray>("bytes"); // empty: cordel-overlong.txt
    QTest::addColumn<QString>("message");
    QTest::newRow("over-long name")
            << QByteArray()
            << "Linje 2 i filen: Firmanavn er lengre enn 80 tegn. Ingenting er lagret.";
    QTest::newRow("cut in its last record")
            << QByteArray("3001;Kort AS;5013;Bergen\r\n3004;Kuttet AS;50")
            << "Linje 2 i filen: filen slutter midt i linjen, linjen er ikke hel. Ingenting er "
               "lagret.";
    // UTF-16 without its mark: the NUL characters are named, as by the other imports.
    QTest::newRow("UTF-16 without mark")
            << EncodeEditedText(QStringLiteral("3001;Kort AS;5013;Bergen\r\n"),
                                EditedTextEncoding::Utf16LE)
                       .mid(2)
            << "Linje 1 i filen: linjen har NUL-tegn (filen kan være i et tegnsett som ikke kan "
               "leses). Ingenting er lagret.";
}

void TestCompanyRegister::cordelOverlongRefusesTheFile()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    // The over-long file from the test data is used when the row has no bytes; otherwise the bytes
    // are written into a temporary folder.
    QString path = qEnvironmentVariable("BV_TEST_DATA") + QStringLiteral("/cordel-overlong.txt");
    QTemporaryDir dir;
    if (!bytes.isEmpty()) {
        path = dir.filePath(QStringLiteral("cordel.txt"));
        // The file closes as out leaves the block, so the bytes are on disk before the import
        // reads them.
        QFile out(path);
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(bytes);
    }
    const QStringList sums = f->tableChecksums();
    // The refusal is returned and also shown once, as a warning, and nothing is written.
    QCOMPARE(ImportCordelFile(*m, path).message(), message);
    QCOMPARE(f->prompt().messages, QStringList {message});
    // Shown as every refusal of an import's line is (the order lines' and the version-4
    // import's too).
    QCOMPARE(f->prompt().kinds, QList<MessageKind> {MessageKind::Warning});
    QCOMPARE(f->tableChecksums(), sums);
}

void TestCompanyRegister::cleanupOverAFilteredSet()
{
    installPostalFixture();
    // Company 2 gets a messy phone and fax, a name with a double space and a lowercase suffix, and
    // a postal code that is not in the file.
    QVERIFY(f->exec(QStringLiteral(
            "UPDATE company SET phone='55-39 7700', telefax='+4755397701', companyname='NORDVEST  "
            "ELEKTROGROSSIST as', postalcode='5199', city='x' WHERE id=2")));
    // The run covers only the rows the vendor filter lets through; company 5 falls outside it.
    m->CompanyTable->setFilterSql(QStringLiteral("vendor=1"));
    m->CompanyTable->refresh();
    TCompanyFormatForm *form = EnsureCompanyFormatForm();
    form->show();
    form->FormatRealName->setChecked(true);
    form->UpdatePostalcode->setChecked(true);
    form->RMdouble->setChecked(true);
    // Choosing FmtPhone disables RmBlank and RmHyp, and Add47 disables Rm47, so those options are
    // not offered together.
    QTest::mouseClick(form->FmtPhone, Qt::LeftButton);
    QVERIFY(!form->RmBlank->isEnabled());
    QVERIFY(!form->RmHyp->isEnabled());
    QTest::mouseClick(form->Add47, Qt::LeftButton);
    QVERIFY(!form->Rm47->isEnabled());
    QTest::mouseClick(form->FormatButton, Qt::LeftButton);
    // The format button is still shown after the run.
    QVERIFY(form->FormatButton->isVisibleTo(form));

    QSqlQuery q(f->db());
    QVERIFY(q.exec(
            QStringLiteral("SELECT companyname, phone, telefax, city FROM company WHERE id=2")));
    QVERIFY(q.next());
    // The double space is reduced to one and the casing changed, e.g. "NORDVEST  ELEKTROGROSSIST
    // as" becomes "Nordvest Elektrogrossist AS".
    QCOMPARE(q.value(0).toString(), QStringLiteral("Nordvest Elektrogrossist AS"));
    // "55-39 7700" becomes "+47 55 39 77 00"; the fax, typed as "+4755397701", gets the same
    // grouping.
    QCOMPARE(q.value(1).toString(), QStringLiteral("+47 55 39 77 00"));
    QCOMPARE(q.value(2).toString(), QStringLiteral("+47 55 39 77 01"));
    QCOMPARE(q.value(3).toString(), QString()); // 5199 is not in the fixture
    // Rows outside the filter are untouched.
    QCOMPARE(f->scalar(QStringLiteral("SELECT phone FROM company WHERE id=5")).toString(),
             QStringLiteral("55 23 61 40"));
    QCOMPARE(f->scalar(QStringLiteral("SELECT city FROM company WHERE id=5")).toString(),
             QStringLiteral("BERGEN"));
    // The dataset shows the new phone after the run.
    QCOMPARE(m->CompanyTable->fieldByName("phone").asString().left(4), QStringLiteral("+47 "));

    // Contacts: the mobile in mobile style.
    ContactWhere = QStringLiteral("contact.id=15");
    m->ReopenContactQuery();
    CleanupOptions o;
    // Two runs on contact 15 only: blanks are removed first, then the phone format is applied,
    // giving "938 20 475".
    o.removeBlanks = true;
    QVERIFY(RunCleanup(*m, CleanupTarget::Contacts, o).ok());
    o = CleanupOptions();
    o.formatPhone = true;
    QVERIFY(RunCleanup(*m, CleanupTarget::Contacts, o).ok());
    QCOMPARE(f->scalar(QStringLiteral("SELECT mobilephone FROM contact WHERE id=15")).toString(),
             QStringLiteral("938 20 475"));
}

void TestCompanyRegister::cleanupWithoutPostalFileChangesNothing()
{
    // With no postal file the whole run is refused with one message, and the three companies in
    // BERGEN keep their city.
    QFile::remove(pluventopath(QStringLiteral("import")) + QStringLiteral("postnummer.txt"));
    CleanupOptions o;
    o.updatePostalPlace = true;
    o.formatPhone = true;
    QVERIFY(!RunCleanup(*m, CleanupTarget::Companies, o).ok());
    QCOMPARE(f->prompt().messages.size(), 1);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM company WHERE city='BERGEN'")).toInt(),
             3);
}

void TestCompanyRegister::onlyWebAddressesOpen()
{
    // Only http and https count as web addresses; file and ftp do not.
    QVERIFY(IsWebAddress(QStringLiteral("https://www.fjordlys.no/")));
    QVERIFY(IsWebAddress(QStringLiteral("http://www.fjordlys.no")));
    QVERIFY(!IsWebAddress(QStringLiteral("file:///etc/passwd")));
    QVERIFY(!IsWebAddress(QStringLiteral("ftp://ftp.example.no")));
    openCompanyCard(5);
    // The file URL is put straight into the field; the button refuses it with a message instead of
    // opening it.
    QVERIFY(m->CompanyTable->edit());
    m->CompanyTable->fieldByName("homepage").setAsString(QStringLiteral("file:///bin/sh"));
    CompanyDataForm->HomepageButtonClick();
    QCOMPARE(f->prompt().messages,
             QStringList({"Adressen file:///bin/sh åpnes ikke: bare http og https."}));
}

void TestCompanyRegister::linksOpenTheCompanysLists_data()
{
    QTest::addColumn<QString>("choice");
    QTest::addColumn<QString>("table");
    // Each row names the object name of the choice's panel in the modal, and the table whose
    // filter must change.
    QTest::newRow("Tilbud") << "P4"
                            << "OfferTable";
    QTest::newRow("Ordrer") << "P5"
                            << "OrderTable";
    QTest::newRow("Fakturaer") << "P7"
                               << "InvoiceTable";
    QTest::newRow("Avvik") << "P10"
                           << "DeviationTable";
    // The documents choice has no table among the four and opens the document list instead.
    QTest::newRow("Dokumenter") << "P1" << QString();
}

// A kind whose list exists shows it filtered to the company; the others give the shared
// message and leave every list's filter as it was.
void TestCompanyRegister::linksOpenTheCompanysLists()
{
    QFETCH(QString, choice);
    QFETCH(QString, table);
    openCompanyCard(3);
    // Every list's filter is recorded first, so the choices that must change nothing can be
    // compared.
    const QHash<QString, Dataset *> tables = {
            {QStringLiteral("OfferTable"), m->OfferTable},
            {QStringLiteral("OrderTable"), m->OrderTable},
            {QStringLiteral("InvoiceTable"), m->InvoiceTable},
            {QStringLiteral("DeviationTable"), m->DeviationTable}};
    QHash<QString, QString> before;
    for (auto it = tables.cbegin(); it != tables.cend(); ++it)
        before.insert(it.key(), it.value()->filterSql());
    // When the next modal opens, clicks the push button inside the frame named by the row.
    onNextModal([&](QWidget *modal) {
        auto *panel = modal->findChild<QFrame *>(choice);
        QVERIFY(panel);
        QTest::mouseClick(panel->findChild<QPushButton *>(), Qt::LeftButton);
    });
    ShowCompanyLinks(CompanyDataForm);
    // Deviations name the company as customer or as vendor.
    const QString filter = table == QLatin1String("DeviationTable")
            ? QStringLiteral("(companyid=3) OR (vendorid=3)")
            : QStringLiteral("companyid=3");
    for (auto it = tables.cbegin(); it != tables.cend(); ++it)
        QCOMPARE(it.value()->filterSql(), it.key() == table ? filter : before.value(it.key()));
    // The documents open in the document list.
    const bool documents = choice == QLatin1String("P1");
    // Only a choice with neither a list nor documents shows the shared message.
    QCOMPARE(f->prompt().messages,
             table.isEmpty() && !documents ? QStringList {Prompt::notAvailableYetText()}
                                           : QStringList());
    if (documents) {
        QVERIFY(DocumentListForm && DocumentListForm->isVisible());
        QCOMPARE(DocumentWhere, QStringLiteral("document.companyid=3"));
        // Deleted here because cleanup does not delete DocumentListForm.
        delete DocumentListForm;
    }
}

void TestCompanyRegister::gotoFieldOpensOnlyTheRowTyped_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("typed");
    // No row begins with these texts; "%" must not act as a pattern that matches every row.
    QTest::newRow("companies") << "Firmaer"
                               << "Vestbris";
    QTest::newRow("contacts") << "Kontakter"
                              << "Zakarias";
    QTest::newRow("contacts, a wildcard") << "Kontakter"
                                          << "%";
}

// Enter in a list's go-to field with a text no row begins with says so and opens no card:
// not the card of the row that happened to be selected.
void TestCompanyRegister::gotoFieldOpensOnlyTheRowTyped()
{
    QFETCH(QString, list);
    QFETCH(QString, typed);
    TRegisterListForm *form = nullptr;
    QWidget *card = nullptr;
    if (list == QLatin1String("Firmaer")) {
        ShowCompanyList();
        form = CompanyListForm;
        card = EnsureCompanyDataForm();
    } else {
        ShowContactList();
        form = ContactListForm;
        card = EnsureContactDataForm();
    }
    QVERIFY(form && form->isVisible());
    // A row is selected, so falling back to the selected row would open a card and fail the last
    // check.
    QVERIFY(form->hasRow());
    // The list must be the active window for the typed keys to reach GotoEdit.
    QApplication::setActiveWindow(form);
    form->GotoEdit->setFocus();
    QTest::keyClicks(form->GotoEdit, typed);
    QTest::keyClick(form->GotoEdit, Qt::Key_Return);
    // The message quotes the typed text between « and ».
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Fant ingen i listen som begynner med «%1».").arg(typed)});
    QVERIFY(!card->isVisible());
}

void TestCompanyRegister::contactButtonOpensTheCompanysContact_data()
{
    QTest::addColumn<int>("first"); // the company the card opened on, 0: none
    QTest::addColumn<int>("company"); // then; -1 one just made, -2 one made and not saved
    QTest::addColumn<bool>("clearDefault");
    QTest::addColumn<QStringList>("listed"); // the "Kontakt:" list
    QTest::addColumn<QString>("contact"); // on the contact card; "ny": a new contact
    // Company 8 lists two contacts. With its default kept, "..." opens Tor Sørlie; with defaults
    // cleared, it opens the first, Marte Ødegård.
    QTest::newRow("default contact, after another company")
            << 5 << 8 << false << QStringList {"Marte Ødegård", "Tor Sørlie"} << "Tor Sørlie";
    QTest::newRow("no default contact, after another company")
            << 5 << 8 << true << QStringList {"Marte Ødegård", "Tor Sørlie"} << "Marte Ødegård";
    QTest::newRow("a company just made") << 0 << -1 << false << QStringList() << "ny";
    QTest::newRow("a company not saved") << 5 << -2 << false << QStringList() << "";
}

// The company card's "Kontakt:" list holds the company's own contacts, and "..." beside it
// opens the company's default contact, or its first, or a new contact of the company; never
// another company's contact. The new contact's card makes more with "NY".
void TestCompanyRegister::contactButtonOpensTheCompanysContact()
{
    QFETCH(int, first);
    QFETCH(int, company);
    QFETCH(bool, clearDefault);
    QFETCH(QStringList, listed);
    QFETCH(QString, contact);
    // Clears every company's default contact, so the button has to take the first one listed.
    if (clearDefault)
        QVERIFY(f->exec(QStringLiteral("UPDATE company SET defaultcontact=0")));
    // Reloads the companies so the card sees the cleared defaults.
    m->CompanyTable->refresh();
    if (first > 0)
        openCompanyCard(first);
    TCompanyDataForm *card = EnsureCompanyDataForm();
    if (company > 0) {
        // The list moves the card to another company.
        QVERIFY(m->CompanyTable->locate(QStringLiteral("id"), company));
    } else {
        // A new company from the list; row -1 saves it with Lagre1Click, row -2 leaves it unsaved.
        ShowCompanyList();
        CompanyListForm->Ny1Click();
        QVERIFY(card->isVisible());
        card->NameEdit->setFocus();
        QTest::keyClicks(card->NameEdit, QStringLiteral("Vestbris Regnskap AS"));
        if (company == -1)
            card->Lagre1Click();
    }
    // The company the card shows now, whose contacts the list and the button must use.
    const int id = m->CompanyTable->fieldByName(QStringLiteral("id")).asInteger();
    // The "Kontakt:" items are read while the popup is open, then the popup is closed again.
    card->DefaultContactCombo->showPopup();
    QStringList names;
    for (int i = 0; i < card->DefaultContactCombo->count(); ++i)
        names << card->DefaultContactCombo->itemText(i);
    card->DefaultContactCombo->hidePopup();
    QCOMPARE(names, listed);

    card->DefaultContactButton->click();
    // An unsaved company gives a message and no contact card.
    if (contact.isEmpty()) {
        QCOMPARE(f->prompt().messages,
                 QStringList {QStringLiteral("Firmaet er ikke lagret ennå. Lagre det før du "
                                             "legger inn kontakter.")});
        QVERIFY(!ContactDataForm || !ContactDataForm->isVisible());
        return;
    }
    QVERIFY(f->prompt().messages.isEmpty());
    QVERIFY(ContactDataForm && ContactDataForm->isVisible());
    Dataset *contacts = m->ContactQuery;
    QCOMPARE(contacts->fieldByName(QStringLiteral("companyid")).asInteger(), id);
    // An existing contact opens in browse state on the expected name.
    if (contact != QLatin1String("ny")) {
        QCOMPARE(contacts->fieldByName(QStringLiteral("realname")).asString(), contact);
        QCOMPARE(contacts->state(), Dataset::State::Browse);
        return;
    }
    // A company with no contacts gets a new contact in insert, already tied to it.
    QCOMPARE(contacts->state(), Dataset::State::Insert);
    contacts->fieldByName(QStringLiteral("realname")).setAsString(QStringLiteral("Ola Vestbris"));
    ContactDataForm->Lagre1Click();
    QCOMPARE(contacts->state(), Dataset::State::Browse);
    // "NY" on the contact card's side panel: another contact of the company.
    ContactDataForm->runPanelCommand(1);
    QCOMPARE(contacts->state(), Dataset::State::Insert);
    QCOMPARE(contacts->fieldByName(QStringLiteral("companyid")).asInteger(), id);
    // The second new contact is cancelled, so only Ola Vestbris is stored for the company.
    ContactDataForm->Avbryt1Click();
    QCOMPARE(f->scalar(QStringLiteral("SELECT GROUP_CONCAT(realname) FROM contact WHERE "
                                      "companyid=%1")
                               .arg(id))
                     .toString(),
             QStringLiteral("Ola Vestbris"));
    // The card's list now holds the saved contact alone.
    card->DefaultContactCombo->showPopup();
    QCOMPARE(card->DefaultContactCombo->count(), 1);
    QCOMPARE(card->DefaultContactCombo->itemText(0), QStringLiteral("Ola Vestbris"));
    card->DefaultContactCombo->hidePopup();
}

QTEST_MAIN(TestCompanyRegister)
#include "tst_companyregister.moc"
