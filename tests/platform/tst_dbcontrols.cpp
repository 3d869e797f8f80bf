/*
 * Drives the data-aware card controls offscreen with simulated keys and clicks against a real
 * database. init builds, for each slot, a fresh database with two orders and two companies, opens
 * an orders table dataset ordered by id and a companies query dataset, and binds the orders
 * dataset to a DataSource. Controls are made as children of m_card, so resetting m_card destroys
 * them. The ScriptedPrompt collects the messages the controls report, and slots compare
 * m_prompt->messages. cleanup tears down in reverse of that build.
 */
#include "ScriptedPrompt.h"
#include "TestDatabase.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/ui/DbControls.h"

#include <QScrollBar>
#include <QSqlError>
#include <QSqlQuery>
#include <QTableView>
#include <QtTest>

// Card controls driven as a user would, offscreen, on a real database.
class TestDbControls : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void editWritesItsFieldAndFollowsRow();
    void editOfNumberKeepsUnfinishedText();
    void amountReadsWithItsDecimals_data();
    void amountReadsWithItsDecimals();
    void editOnReadOnlyDataset();
    void memoKeepsLineEnds();
    void checkBoxStoresConfiguredValues_data();
    void checkBoxStoresConfiguredValues();
    void comboBoxStoresText();
    void lookupComboShowsListAndStoresKey();
    void lookupComboReadsItsListWhenShown();
    void dateEdit();
    void dateEditTakesDatesAsTyped_data();
    void dateEditTakesDatesAsTyped();
    void refusedTextIsNotSaved_data();
    void refusedTextIsNotSaved();
    void computedFieldIsNotTyped();
    void abortedEditRevertsControl();
    void gridReachesRowsBeforeTheRowSought();

private:
    QVariant scalar(const QString &sql);

    std::unique_ptr<TestDatabase> m_db;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    std::unique_ptr<Dataset> m_orders;
    std::unique_ptr<Dataset> m_companies;
    std::unique_ptr<DataSource> m_source;
    std::unique_ptr<QWidget> m_card;
};

void TestDbControls::init()
{
    m_db = std::make_unique<TestDatabase>();
    QVERIFY2(m_db->isValid(), qPrintable(m_db->error()));
    m_prompt = std::make_unique<ScriptedPrompt>();
    QSqlQuery q(m_db->db());
    // Order 1 has a CR LF address, an order date and a start time; order 2 has a NULL address, a
    // NULL date and the zero start date, so stepping to it shows how empty values look. The
    // backslash escapes reach the server as written, so 'A\r\nB' is stored with a real CR LF.
    const QStringList sql = {
            QStringLiteral("CREATE TABLE `orders` (`id` INT AUTO_INCREMENT PRIMARY KEY, "
                           "`ordernumber` VARCHAR(10), `subject` VARCHAR(12), "
                           "`ordertotal` DECIMAL(15,2), `status` VARCHAR(30), `companyid` INT, "
                           "`object_tag` INT, `pricelock` INT, `deliveryaddress` TEXT, "
                           "`orderdate` DATE, "
                           "`startdate` DATETIME NOT NULL DEFAULT '0000-00-00 00:00:00')"),
            QStringLiteral("CREATE TABLE `company` (`id` INT AUTO_INCREMENT PRIMARY KEY, "
                           "`companyname` VARCHAR(80), `city` VARCHAR(50))"),
            QStringLiteral("INSERT INTO `company` VALUES (1, 'Ålesund Rør AS', 'Ålesund'), "
                           "(2, 'Bergen Bygg', 'Bergen')"),
            QStringLiteral(
                    "INSERT INTO `orders` (`ordernumber`, `subject`, `ordertotal`, `status`, "
                    "`companyid`, `object_tag`, `pricelock`, `deliveryaddress`, `orderdate`, "
                    "`startdate`) VALUES "
                    "('1001', 'Bad', 100.00, 'Pågående', 1, 100, 0, 'A\\r\\nB', '2015-03-12', "
                    "'2015-03-12 07:30:00'), "
                    "('1002', 'Kjøkken', 250.50, 'Utsatt', 2, 149, 1, NULL, NULL, "
                    "'0000-00-00 00:00:00')")};
    for (const QString &s : sql)
        QVERIFY2(q.exec(s), qPrintable(q.lastError().text()));
    m_companies = std::make_unique<Dataset>(Dataset::Kind::Query);
    m_companies->setDatabase(m_db->db());
    m_companies->setSql(
            QStringLiteral("select id,companyname,city from company order by companyname"));
    QVERIFY(m_companies->open().ok());
    m_orders = std::make_unique<Dataset>(Dataset::Kind::Table);
    m_orders->setObjectName(QStringLiteral("OrderTable"));
    m_orders->setDatabase(m_db->db());
    m_orders->setTableName(QStringLiteral("orders"));
    // Ordering by id puts id 1 on the first row and id 2 on the second, which every later next()
    // relies on.
    m_orders->setOrderFields(QStringLiteral("id"));
    QVERIFY(m_orders->open().ok());
    m_source = std::make_unique<DataSource>(m_orders.get());
    m_card = std::make_unique<QWidget>();
}

void TestDbControls::cleanup()
{
    // Controls on the card go before the DataSource and datasets they are bound to, and the
    // database goes only after every dataset using it.
    m_card.reset();
    m_source.reset();
    m_orders.reset();
    m_companies.reset();
    m_prompt.reset();
    m_db.reset();
}

// Unlike the helper in the connection test, a failed query gives the error text, so a wrong
// comparison prints the server's message.
QVariant TestDbControls::scalar(const QString &sql)
{
    QSqlQuery q(m_db->db());
    if (!q.exec(sql) || !q.next())
        return QVariant(q.lastError().text());
    return q.value(0);
}

void TestDbControls::editWritesItsFieldAndFollowsRow()
{
    auto *subject = new DbEdit(m_source.get(), QStringLiteral("subject"), m_card.get());
    auto *same = new DbEdit(m_source.get(), QStringLiteral("subject"), m_card.get());
    m_card->show();
    QCOMPARE(subject->text(), QStringLiteral("Bad"));
    // The limit of 12 follows the VARCHAR(12) subject column.
    QCOMPARE(subject->maxLength(), 12);
    QVERIFY(!subject->isReadOnly());

    subject->setFocus();
    subject->end(false);
    QTest::keyClicks(subject, QStringLiteral(" og vaskerom"));
    QCOMPARE(m_orders->state(), Dataset::State::Edit);
    // The column holds 12 characters: typing stops there.
    QCOMPARE(subject->text(), QStringLiteral("Bad og vaske"));
    QCOMPARE(m_orders->fieldByName(QStringLiteral("subject")).asString(),
             QStringLiteral("Bad og vaske"));
    // A second control on the same field shows the typed text before any post, so the change
    // reaches other controls through the field.
    QCOMPARE(same->text(), QStringLiteral("Bad og vaske"));
    QVERIFY(m_orders->post().ok());
    QCOMPARE(scalar(QStringLiteral("SELECT subject FROM orders WHERE id=1")).toString(),
             QStringLiteral("Bad og vaske"));

    // The control follows the current row; once the dataset is closed it is emptied and made
    // read-only.
    m_orders->next();
    QCOMPARE(subject->text(), QStringLiteral("Kjøkken"));
    m_orders->close();
    QCOMPARE(subject->text(), QString());
    QVERIFY(subject->isReadOnly());
}

void TestDbControls::editOfNumberKeepsUnfinishedText()
{
    auto *total = new DbEdit(m_source.get(), QStringLiteral("ordertotal"), m_card.get());
    auto *other = new QLineEdit(m_card.get());
    m_card->show();
    // An amount reads with the decimals its column declares, as in the lists.
    QCOMPARE(total->text(), QStringLiteral("100.00"));
    total->setFocus();
    total->selectAll();
    // "12," with its trailing comma stays in the control while the field already holds 12.0;
    // typing 75 gives "12,75", which the field reads as 12.75.
    QTest::keyClicks(total, QStringLiteral("12,"));
    QCOMPARE(m_orders->state(), Dataset::State::Edit);
    QCOMPARE(total->text(), QStringLiteral("12,"));
    QCOMPARE(m_orders->fieldByName(QStringLiteral("ordertotal")).asFloat(), 12.0);
    QTest::keyClicks(total, QStringLiteral("75"));
    QCOMPARE(m_orders->fieldByName(QStringLiteral("ordertotal")).asFloat(), 12.75);

    total->selectAll();
    // Text that is no number stays in the control, the field keeps 12.75, and nothing is reported
    // until Return.
    QTest::keyClicks(total, QStringLiteral("tolv"));
    QCOMPARE(total->text(), QStringLiteral("tolv"));
    QCOMPARE(m_orders->fieldByName(QStringLiteral("ordertotal")).asFloat(), 12.75);
    QVERIFY(m_prompt->messages.isEmpty());
    QTest::keyClick(total, Qt::Key_Return);
    QCOMPARE(m_prompt->messages, QStringList({QStringLiteral("'tolv' er ikke et gyldig tall.")}));
    other->setFocus();
    // Emptied: no value.
    total->selectAll();
    total->setFocus();
    // Emptying the control sets the field null, not zero.
    QTest::keyClick(total, Qt::Key_Delete);
    QVERIFY(m_orders->fieldByName(QStringLiteral("ordertotal")).isNull());
}

void TestDbControls::amountReadsWithItsDecimals_data()
{
    QTest::addColumn<int>("decimals"); // set by the window; -1 none
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("shown");
    // Row 0 holds 100.00 and row 1 holds 250.50. With no setting, both show the column's two
    // decimals. With 0 decimals, 100 shows whole, but 250.50 shows as 250.5, because dropping the
    // .5 would hide part of the value.
    QTest::newRow("declared, whole") << -1 << 0 << "100.00";
    QTest::newRow("declared, half") << -1 << 1 << "250.50";
    QTest::newRow("fewer, whole") << 0 << 0 << "100";
    QTest::newRow("fewer would hide some") << 0 << 1 << "250.5";
}

// A card's amount reads as the lists show it, but a field never hides decimals the value has.
void TestDbControls::amountReadsWithItsDecimals()
{
    QFETCH(int, decimals);
    QFETCH(int, row);
    QFETCH(QString, shown);
    if (decimals >= 0)
        m_orders->setDisplayDecimals(QStringLiteral("ordertotal"), decimals);
    auto *total = new DbEdit(m_source.get(), QStringLiteral("ordertotal"), m_card.get());
    m_card->show();
    // The moves come after the control is bound, so its text must follow each move.
    for (int i = 0; i < row; ++i)
        m_orders->next();
    QCOMPARE(total->text(), shown);
}

void TestDbControls::editOnReadOnlyDataset()
{
    // The read-only flag is set between close and open, while the dataset is closed.
    m_orders->close();
    m_orders->setReadOnly(true);
    QVERIFY(m_orders->open().ok());
    auto *subject = new DbEdit(m_source.get(), QStringLiteral("subject"), m_card.get());
    auto *check = new DbCheckBox(QStringLiteral("KALK"), m_card.get());
    check->setField(m_source.get(), QStringLiteral("pricelock"));
    m_card->show();
    QVERIFY(subject->isReadOnly());
    QVERIFY(!check->isEnabled());
    // Typing in a read-only control must neither start edit nor change the text.
    QTest::keyClicks(subject, QStringLiteral("x"));
    QCOMPARE(m_orders->state(), Dataset::State::Browse);
    QCOMPARE(subject->text(), QStringLiteral("Bad"));

    // Without auto-edit the controls wait for the dataset to be put in edit.
    m_orders->close();
    m_orders->setReadOnly(false);
    QVERIFY(m_orders->open().ok());
    // With auto-edit off, even a writable dataset leaves the control read-only until edit() puts
    // the row in Edit.
    m_source->setAutoEdit(false);
    QVERIFY(subject->isReadOnly());
    QVERIFY(m_orders->edit());
    QVERIFY(!subject->isReadOnly());
}

void TestDbControls::memoKeepsLineEnds()
{
    auto *memo = new DbMemo(m_source.get(), QStringLiteral("deliveryaddress"), m_card.get());
    m_card->show();
    // The stored CR LF shows in the memo as a single newline.
    QCOMPARE(memo->toPlainText(), QStringLiteral("A\nB"));
    memo->setFocus();
    memo->moveCursor(QTextCursor::End);
    QTest::keyClick(memo, Qt::Key_Return);
    QTest::keyClicks(memo, QStringLiteral("6002 Ålesund"));
    QCOMPARE(m_orders->state(), Dataset::State::Edit);
    // The newline typed in the memo is written back as CR LF, so the field holds CR LF all
    // through.
    QCOMPARE(m_orders->fieldByName(QStringLiteral("deliveryaddress")).asString(),
             QStringLiteral("A\r\nB\r\n6002 Ålesund"));
    QVERIFY(m_orders->post().ok());
    QCOMPARE(memo->toPlainText(), QStringLiteral("A\nB\n6002 Ålesund"));
    m_orders->next();
    // Order 2's NULL address shows as an empty memo.
    QCOMPARE(memo->toPlainText(), QString());
}

void TestDbControls::checkBoxStoresConfiguredValues_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("checkedValue");
    QTest::addColumn<QString>("uncheckedValue");
    QTest::addColumn<bool>("firstRowChecked");
    QTest::addColumn<int>("storedAfterClick");
    // Order 1 holds object_tag 100 and pricelock 0. With 100/149 the box starts checked and a
    // click stores 149. With 1/0 it starts unchecked and a click stores 1. With 0 as the checked
    // value, 0 shows checked and a click stores the unchecked value 1.
    QTest::newRow("100/149") << "object_tag"
                             << "100"
                             << "149" << true << 149;
    QTest::newRow("plain 1/0") << "pricelock"
                               << "1"
                               << "0" << false << 1;
    QTest::newRow("inverted 0/1") << "pricelock"
                                  << "0"
                                  << "1" << true << 1;
}

void TestDbControls::checkBoxStoresConfiguredValues()
{
    QFETCH(QString, field);
    QFETCH(QString, checkedValue);
    QFETCH(QString, uncheckedValue);
    QFETCH(bool, firstRowChecked);
    QFETCH(int, storedAfterClick);
    auto *check = new DbCheckBox(QStringLiteral("Valg"), m_card.get());
    check->setValues(checkedValue, uncheckedValue);
    check->setField(m_source.get(), field);
    m_card->show();
    QCOMPARE(check->isChecked(), firstRowChecked);
    QTest::mouseClick(check, Qt::LeftButton);
    QCOMPARE(check->isChecked(), !firstRowChecked);
    QCOMPARE(m_orders->state(), Dataset::State::Edit);
    QCOMPARE(m_orders->fieldByName(field).asInteger(), storedAfterClick);
    QVERIFY(m_orders->post().ok());
    QCOMPARE(scalar(QStringLiteral("SELECT `%1` FROM orders WHERE id=1").arg(field)).toInt(),
             storedAfterClick);
    m_orders->next();
    // Order 2 holds object_tag 149 and pricelock 1; the box is checked exactly when that field's
    // text equals the checked value.
    QCOMPARE(check->isChecked(), m_orders->fieldByName(field).asString() == checkedValue);
}

void TestDbControls::comboBoxStoresText()
{
    auto *status = new DbComboBox(m_card.get());
    status->addItems({QStringLiteral("Ikke startet"), QStringLiteral("Pågående"),
                      QStringLiteral("Utsatt"), QStringLiteral("Ferdig")});
    status->setField(m_source.get(), QStringLiteral("status"));
    auto *free = new DbComboBox(m_card.get());
    free->setEditable(true);
    free->addItems({QStringLiteral("EXW"), QStringLiteral("FCA")});
    free->setField(m_source.get(), QStringLiteral("subject"));
    m_card->show();
    QCOMPARE(status->currentText(), QStringLiteral("Pågående"));
    QSignalSpy activated(status, &QComboBox::activated);
    status->setFocus();
    // From "Pågående" at index 1, Down picks "Utsatt" at index 2 and emits activated once; the
    // field takes the item's text.
    QTest::keyClick(status, Qt::Key_Down);
    QCOMPARE(activated.count(), 1);
    QCOMPARE(m_orders->fieldByName(QStringLiteral("status")).asString(), QStringLiteral("Utsatt"));
    QCOMPARE(m_orders->state(), Dataset::State::Edit);

    free->lineEdit()->selectAll();
    // In the editable combo, typed text goes straight into the bound field, with no list item
    // needed.
    QTest::keyClicks(free->lineEdit(), QStringLiteral("DAP Bergen"));
    QCOMPARE(m_orders->fieldByName(QStringLiteral("subject")).asString(),
             QStringLiteral("DAP Bergen"));
    QVERIFY(m_orders->post().ok());
    m_orders->next();
    QCOMPARE(status->currentText(), QStringLiteral("Utsatt"));
    // "Kjøkken" is none of the free combo's items, yet it shows, because an editable combo shows
    // whatever text the field holds.
    QCOMPARE(free->currentText(), QStringLiteral("Kjøkken"));
}

void TestDbControls::lookupComboShowsListAndStoresKey()
{
    auto *company = new DbLookupCombo(m_card.get());
    // The key column is id, and the shown columns are joined with a space, giving "Bergen Bygg
    // Bergen".
    company->setList(m_companies.get(), QStringLiteral("id"), QStringLiteral("companyname;city"));
    company->setField(m_source.get(), QStringLiteral("companyid"));
    m_card->show();
    QCOMPARE(company->count(), 2);
    // Sorted as the list query sorts: Bergen before Ålesund.
    QCOMPARE(company->itemText(0), QStringLiteral("Bergen Bygg Bergen"));
    QCOMPARE(company->currentText(), QStringLiteral("Ålesund Rør AS Ålesund"));
    QSignalSpy chosen(company, &DbLookupCombo::keyChosen);
    company->setFocus();
    // Up moves from Ålesund at index 1 to Bergen at index 0; keyChosen reports key 2, and the
    // field stores that key, not the text.
    QTest::keyClick(company, Qt::Key_Up);
    QCOMPARE(chosen.count(), 1);
    QCOMPARE(chosen[0][0].toInt(), 2);
    QCOMPARE(m_orders->fieldByName(QStringLiteral("companyid")).asInteger(), 2);
    QCOMPARE(m_orders->state(), Dataset::State::Edit);
    QVERIFY(m_orders->post().ok());

    // A rename shows once the list is read again.
    QVERIFY(QSqlQuery(m_db->db())
                    .exec(QStringLiteral(
                            "UPDATE company SET companyname='Bergen Bygg og Anlegg' WHERE id=2")));
    // Rereading the list changes the shown name while the order row itself is left as it was.
    QVERIFY(m_companies->refresh().ok());
    QCOMPARE(company->currentText(), QStringLiteral("Bergen Bygg og Anlegg Bergen"));
    // A key that is not in the list shows nothing.
    QVERIFY(m_orders->edit());
    m_orders->fieldByName(QStringLiteral("companyid")).setAsInteger(99);
    // With no company 99, nothing is selected; cancel restores key 2, which sits at index 0 in the
    // name-sorted list.
    QCOMPARE(company->currentIndex(), -1);
    m_orders->cancel();
    QCOMPARE(company->currentIndex(), 0);

    // A list given new SQL (closed, then opened again) is shown again once it is open.
    m_companies->setSql(QStringLiteral("select id,companyname,city from company order by id"));
    // The list dataset is closed by the new SQL, which empties the combo; after open, ordering by
    // id puts Ålesund (id 1) first, so the row's key 2 now shows at index 1.
    QCOMPARE(company->count(), 0);
    QVERIFY(m_companies->open().ok());
    QCOMPARE(company->count(), 2);
    QCOMPARE(company->itemText(0), QStringLiteral("Ålesund Rør AS Ålesund"));
    QCOMPARE(company->currentText(), QStringLiteral("Bergen Bygg og Anlegg Bergen"));
}

// A card built ahead of use reads none of its look-up lists until it is shown.
void TestDbControls::lookupComboReadsItsListWhenShown()
{
    auto *company = new DbLookupCombo(m_card.get());
    company->setList(m_companies.get(), QStringLiteral("id"), QStringLiteral("companyname"));
    company->setField(m_source.get(), QStringLiteral("companyid"));
    QVERIFY(m_companies->refresh().ok());
    // Reading the list while the card is hidden leaves the combo empty; showing the card fills it
    // and selects order 1's company, key 1.
    QCOMPARE(company->count(), 0);
    m_card->show();
    QCOMPARE(company->count(), 2);
    QCOMPARE(company->currentText(), QStringLiteral("Ålesund Rør AS"));
}

void TestDbControls::dateEdit()
{
    auto *date = new DbDateEdit(m_card.get());
    date->setField(m_source.get(), QStringLiteral("orderdate"));
    auto *start = new DbDateEdit(m_card.get());
    start->setField(m_source.get(), QStringLiteral("startdate"));
    m_card->show();
    QCOMPARE(date->text(), QStringLiteral("12.03.2015"));
    // The DATETIME start shows only its date part, in the same day.month.year form.
    QCOMPARE(start->text(), QStringLiteral("12.03.2015"));

    date->setFocus();
    date->selectAll();
    // "1.4.2015", typed without padding, is taken as 1 April 2015.
    QTest::keyClicks(date, QStringLiteral("1.4.2015"));
    QCOMPARE(m_orders->fieldByName(QStringLiteral("orderdate")).asDate(), QDate(2015, 4, 1));
    // The time of day of a date-time field stays.
    start->setFocus();
    start->selectAll();
    QTest::keyClicks(start, QStringLiteral("02.04.2015"));
    QCOMPARE(m_orders->fieldByName(QStringLiteral("startdate")).asDateTime(),
             QDateTime(QDate(2015, 4, 2), QTime(7, 30)));
    QVERIFY(m_orders->post().ok());
    // After post, the text is redrawn padded as 01.04.2015.
    QCOMPARE(date->text(), QStringLiteral("01.04.2015"));

    // Empty is no date; the NOT NULL column keeps a zero date.
    start->setFocus();
    start->selectAll();
    QTest::keyClick(start, Qt::Key_Delete);
    QVERIFY(m_orders->fieldByName(QStringLiteral("startdate")).isNull());
    QVERIFY(m_orders->post().ok());
    // The field was null, but the NOT NULL column with its zero default stores the zero date, so
    // the comparison gives 1.
    QCOMPARE(scalar(QStringLiteral("SELECT startdate='0000-00-00 00:00:00' FROM orders WHERE "
                                   "id=1"))
                     .toInt(),
             1);

    // Half a date is kept in the control and reported when left as it is.
    date->setFocus();
    date->selectAll();
    QTest::keyClicks(date, QStringLiteral("31.02"));
    // "31.02" is no date, so the field keeps 1 April until the text is put right.
    QCOMPARE(m_orders->fieldByName(QStringLiteral("orderdate")).asDate(), QDate(2015, 4, 1));
    QTest::keyClick(date, Qt::Key_Return);
    QCOMPARE(m_prompt->messages, QStringList({QStringLiteral("'31.02' er ikke en gyldig dato.")}));
    m_orders->cancel();
    m_orders->next();
    // Order 2's NULL date and zero start date both show empty.
    QCOMPARE(date->text(), QString());
    QCOMPARE(start->text(), QString());
}

void TestDbControls::dateEditTakesDatesAsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("key");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("stored");
    // Key codes go in an int column and are cast back to Qt::Key in the test.
    const int enter = Qt::Key_Return;
    QTest::newRow("ddmmyyyy") << "17122026" << enter << "17.12.2026"
                              << "2026-12-17";
    // Six digits read as ddmmyy, so year 26 becomes 2026; likewise 010126 with Down steps back a
    // day from 1 January 2026 to 31 December 2025.
    QTest::newRow("ddmmyy") << "171226" << enter << "17.12.2026"
                            << "2026-12-17";
    QTest::newRow("dd.mm.yy") << "17.12.26" << enter << "17.12.2026"
                              << "2026-12-17";
    QTest::newRow("d.m.yyyy") << "1.2.2026" << enter << "01.02.2026"
                              << "2026-02-01";
    QTest::newRow("slashes") << "17/12/2026" << enter << "17.12.2026"
                             << "2026-12-17";
    QTest::newRow("arrow up") << "17.12.2026" << int(Qt::Key_Up) << "18.12.2026"
                              << "2026-12-18";
    QTest::newRow("arrow down from ddmmyy") << "010126" << int(Qt::Key_Down) << "31.12.2025"
                                            << "2025-12-31";
    // Half typed: the year still has too few digits.
    QTest::newRow("three-digit year") << "17.12.202" << enter << "17.12.202" << QString();
    // An empty stored value tells the test to expect a refusal rather than a save.
    QTest::newRow("one-digit year") << "17.12.2" << enter << "17.12.2" << QString();
}

// Ctrl+A and a date typed key by key, then Enter or an arrow key: the field takes the date
// the user meant and the box shows it as day.month.year; a text that is no date is said once,
// as Enter is pressed, the save it stops saying nothing more, the box marked, and nothing is
// stored.
void TestDbControls::dateEditTakesDatesAsTyped()
{
    QFETCH(QString, typed);
    QFETCH(int, key);
    QFETCH(QString, shown);
    QFETCH(QString, stored);
    m_orders->setDisplayLabel(QStringLiteral("orderdate"), QStringLiteral("Ordredato"));
    auto *date = new DbDateEdit(m_card.get());
    date->setField(m_source.get(), QStringLiteral("orderdate"));
    m_card->show();
    // Making the card the active window lets the control hold keyboard focus, so the key clicks
    // land in it.
    QApplication::setActiveWindow(m_card.get());
    date->setFocus();
    // Ctrl+A selects the box's text, so the typed date replaces it.
    QTest::keyClick(date, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(date, typed);
    QTest::keyClick(date, Qt::Key(key));
    QCOMPARE(date->text(), shown);
    const Result posted = m_orders->post();
    if (stored.isEmpty()) {
        const QString refusal = QStringLiteral("'%1' er ikke en gyldig dato.").arg(typed);
        // The refusal is reported once, the row stays in Edit, and the database keeps order 1's
        // 2015-03-12.
        QVERIFY(!posted);
        QCOMPARE(m_prompt->messages, QStringList {refusal});
        QVERIFY(IsMarkedRefused(date));
        QCOMPARE(m_orders->state(), Dataset::State::Edit);
        QCOMPARE(scalar(QStringLiteral("SELECT CAST(orderdate AS CHAR) FROM orders WHERE id=1"))
                         .toString(),
                 QStringLiteral("2015-03-12"));
        return;
    }
    QVERIFY(posted.ok());
    // A date that parses leaves no message at all.
    QCOMPARE(m_prompt->messages, QStringList());
    QCOMPARE(scalar(QStringLiteral("SELECT CAST(orderdate AS CHAR) FROM orders WHERE id=1"))
                     .toString(),
             stored);
}

void TestDbControls::refusedTextIsNotSaved_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<bool>("date");
    QTest::addColumn<QString>("refused");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("valid");
    QTest::addColumn<QString>("stored");
    // The test labels only orderdate and ordertotal, so only their messages start with a label;
    // the startdate and object_tag messages begin with the quoted text. "2.1.2026" on the
    // date-time field keeps order 1's 07:30, giving 2026-01-02 07:30:00.
    QTest::newRow("date that does not exist")
            << "orderdate" << true << "31.02.2026"
            << "Ordredato: '31.02.2026' er ikke en gyldig dato. Posten er ikke lagret."
            << "28.02.2026"
            << "2026-02-28";
    QTest::newRow("date-time field") << "startdate" << true << "1.13.2026"
                                     << "'1.13.2026' er ikke en gyldig dato. Posten er ikke lagret."
                                     << "2.1.2026"
                                     << "2026-01-02 07:30:00";
    QTest::newRow("amount that is no number")
            << "ordertotal" << false << "12x"
            << "Ordresum: '12x' er ikke et gyldig tall. Posten er ikke lagret."
            << "12"
            << "12.00";
    QTest::newRow("whole number") << "object_tag" << false << "1,5"
                                  << "'1,5' er ikke en gyldig heltallsverdi. Posten er ikke lagret."
                                  << "15"
                                  << "15";
}

// Text a field refuses holds the row in edit: neither a save nor a move stores the value the
// field had before while the control shows another; put right, it is saved.
void TestDbControls::refusedTextIsNotSaved()
{
    QFETCH(QString, field);
    QFETCH(bool, date);
    QFETCH(QString, refused);
    QFETCH(QString, message);
    QFETCH(QString, valid);
    QFETCH(QString, stored);
    m_orders->setDisplayLabel(QStringLiteral("orderdate"), QStringLiteral("Ordredato"));
    m_orders->setDisplayLabel(QStringLiteral("ordertotal"), QStringLiteral("Ordresum"));
    QLineEdit *edit = nullptr;
    if (date) {
        auto *d = new DbDateEdit(m_card.get());
        d->setField(m_source.get(), field);
        edit = d;
    } else {
        edit = new DbEdit(m_source.get(), field, m_card.get());
    }
    auto *subject = new DbEdit(m_source.get(), QStringLiteral("subject"), m_card.get());
    m_card->show();
    const QString before =
            scalar(QStringLiteral("SELECT CAST(`%1` AS CHAR) FROM orders WHERE id=1").arg(field))
                    .toString();
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, refused);
    // Typing in another control leaves the refused text behind and adds a valid change to subject,
    // which must not be saved either.
    subject->setFocus();
    QTest::keyClicks(subject, QStringLiteral("!"));
    // Earlier messages are cleared, so only the post's refusal is compared.
    m_prompt->messages.clear();

    QVERIFY(!m_orders->post());
    QCOMPARE(m_prompt->messages, QStringList {message});
    QCOMPARE(m_orders->state(), Dataset::State::Edit);
    QCOMPARE(edit->text(), refused);
    // Leaving the row posts it first: refused alike, the row where it was.
    QVERIFY(!m_orders->checkBrowseMode());
    m_orders->next();
    QCOMPARE(m_orders->recNo(), 1);
    QCOMPARE(m_orders->state(), Dataset::State::Edit);
    QCOMPARE(scalar(QStringLiteral("SELECT CAST(`%1` AS CHAR) FROM orders WHERE id=1").arg(field))
                     .toString(),
             before);
    // Neither the refused field nor the "!" added to subject reached the database.
    QCOMPARE(scalar(QStringLiteral("SELECT subject FROM orders WHERE id=1")).toString(),
             QStringLiteral("Bad"));

    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, valid);
    // Once valid text replaces the refused text, the post succeeds and stores the value shown in
    // the row's stored column.
    QVERIFY(m_orders->post());
    QCOMPARE(scalar(QStringLiteral("SELECT CAST(`%1` AS CHAR) FROM orders WHERE id=1").arg(field))
                     .toString(),
             stored);

    // Cancelled: the text goes, and nothing holds the next edit.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, refused);
    m_orders->cancel();
    // Cancel drops the refused text, so a later edit of another field posts normally.
    QCOMPARE(m_orders->refusedInput(), QString());
    QVERIFY(m_orders->edit());
    m_orders->fieldByName(QStringLiteral("subject")).setAsString(QStringLiteral("Bad 2"));
    QVERIFY(m_orders->post());
}

void TestDbControls::computedFieldIsNotTyped()
{
    // A computed field shows its value but cannot be typed, either in the card or in a grid.
    m_orders->setComputedField(QStringLiteral("ordertotal"));
    auto *total = new DbEdit(m_source.get(), QStringLiteral("ordertotal"), m_card.get());
    m_card->show();
    QCOMPARE(total->text(), QStringLiteral("100.00"));
    QVERIFY(total->isReadOnly());
    // Still read-only once the row is in edit, when the other controls are refreshed.
    QVERIFY(m_orders->edit());
    QVERIFY(total->isReadOnly());
    DatasetModel model(m_orders.get());
    model.setEditable(true);
    const int column = model.columnOf(QStringLiteral("ordertotal"));
    QVERIFY(column >= 0);
    QVERIFY(!(model.flags(model.index(0, column)) & Qt::ItemIsEditable));
    QVERIFY(model.flags(model.index(0, model.columnOf(QStringLiteral("subject")))) &
            Qt::ItemIsEditable);
    // The rules still write it.
    m_orders->fieldByName(QStringLiteral("ordertotal")).setAsFloat(120);
    QVERIFY(m_orders->post());
    QCOMPARE(scalar(QStringLiteral("SELECT ordertotal FROM orders WHERE id=1")).toDouble(), 120.0);
}

void TestDbControls::abortedEditRevertsControl()
{
    // The BeforeEdit handler aborts every attempt to enter edit. Typing leaves "Bad", a click
    // leaves order 1's pricelock 0 unchecked, the row stays in Browse, and abort reports no
    // message.
    m_orders->setHandler(Dataset::BeforeEdit, [](Dataset &) { Dataset::abort(); });
    auto *subject = new DbEdit(m_source.get(), QStringLiteral("subject"), m_card.get());
    auto *check = new DbCheckBox(QStringLiteral("Fast pris"), m_card.get());
    check->setField(m_source.get(), QStringLiteral("pricelock"));
    m_card->show();
    subject->setFocus();
    QTest::keyClicks(subject, QStringLiteral("x"));
    QCOMPARE(subject->text(), QStringLiteral("Bad"));
    QTest::mouseClick(check, Qt::LeftButton);
    QVERIFY(!check->isChecked());
    QCOMPARE(m_orders->state(), Dataset::State::Browse);
    QVERIFY(m_prompt->messages.isEmpty());
}

QTEST_MAIN(TestDbControls)
#include "tst_dbcontrols.moc"

// A list read from a row in its middle: the grid shows the rows before it as it is scrolled
// up, the rows on screen staying put, and Ctrl+Home goes to the list's first row.
void TestDbControls::gridReachesRowsBeforeTheRowSought()
{
    QSqlQuery q(m_db->db());
    // Adds one order for each number of seq_1_to_300 after the two made in init, so the list
    // reaches well past id 200.
    QVERIFY2(q.exec(QStringLiteral("INSERT INTO `orders` (`ordernumber`, `subject`) SELECT "
                                   "LPAD(seq, 4, '0'), CONCAT('Ordre ', seq) FROM "
                                   "seq_1_to_300")),
             qPrintable(q.lastError().text()));
    m_orders->close();
    // Rows are read in blocks of 20, so the seek reads a block starting at id 200 and the rows
    // before it must be fetched separately.
    m_orders->setFetchRows(20);
    QVERIFY(m_orders->open().ok());
    DatasetModel model(m_orders.get());
    QTableView grid;
    grid.setModel(&model);
    KeepRowsBeforeInReach(&grid);
    grid.resize(400, 300);
    grid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&grid));

    QVERIFY(m_orders->seekBookmark(200));
    // The rows before it came above, the row sought still the first one shown.
    QTRY_COMPARE(m_orders->idAt(0), qint64(180));
    QCOMPARE(m_orders->idAt(grid.indexAt(QPoint(0, 0)).row()), qint64(200));
    QVERIFY(grid.verticalScrollBar()->value() > grid.verticalScrollBar()->minimum());

    grid.verticalScrollBar()->setValue(grid.verticalScrollBar()->minimum());
    // Scrolling to the top fetches the next 20 rows back (ids 160 to 179), while the top visible
    // row becomes 180.
    QTRY_COMPARE(m_orders->idAt(0), qint64(160));
    QCOMPARE(m_orders->idAt(grid.indexAt(QPoint(0, 0)).row()), qint64(180));
    // Scrolling does not move the current record, which stays id 200.
    QCOMPARE(m_orders->fieldByName(QStringLiteral("id")).asInteger(), 200);

    grid.setFocus();
    grid.setCurrentIndex(model.index(grid.indexAt(QPoint(0, 0)).row(), 0));
    // Ctrl+Home reaches id 1, the list's first row, not just the first row read so far; after that
    // there is nothing left to fetch before.
    QTest::keyClick(&grid, Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(grid.currentIndex().row(), 0);
    QCOMPARE(m_orders->idAt(0), qint64(1));
    QCOMPARE(m_orders->fieldByName(QStringLiteral("id")).asInteger(), 1);
    QVERIFY(!m_orders->canFetchBefore());
}
