/*
 * Drives the chart-of-accounts list, the entries list, the entry card, the account card and the
 * account setup window through their global forms on a fixture database. The tests check period
 * fields, balances, VAT on the card, clear buttons, drops, grid edits and the prints the windows
 * start. init builds a fresh LayoutFixture for each test, installs a FakeSpooler that knows one
 * printer, and sets the period to the whole current year. cleanup deletes the entry and account
 * forms and removes the hooks before the fixture goes. Most tests write entry rows straight into
 * the database with addEntry, open the card on one with cardOn, and then read the datasets, the
 * widgets, the stored rows or the spooler's jobs.
 */
#include "LayoutTestSupport.h"
#include "TestDatabase.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DateUnit.h"
#include "core/SettingsStore.h"
#include "core/ui/BvWindow.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/ui/DbControls.h"
#include "printing/PrintAccounts.h"
#include "printing/PrintEngine.h"
#include "trade/ui/AccountList.h"
#include "trade/ui/EntriesList.h"
#include "trade/ui/TradeCard.h"

#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QSqlQuery>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// The chart of accounts and the entries windows offscreen on the seed business, printing
// through a printer that exists only in the test.
class TestAccountWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void periodFields();
    void balancesAsTheListOpens();
    void entriesFromTheMainWindow_data();
    void entriesFromTheMainWindow();
    void cardInclVatAndCurrentEntry();
    void vatFollowsTheTypedAmount_data();
    void vatFollowsTheTypedAmount();
    void clearButtons();
    void accountsChosenByNumber();
    void sumDrops();
    void sumThatIsNoNumber();
    void newEntryAfterFilteredList();
    void gridEdits();
    void accountReportTitles();
    void entriesPrintTitles();
    void creditNoteInBalanceList();
    void bookingShowsTheEntry();
    void accountCard();
    void setupStoresAsTyped();

private:
    int addEntry(int no, const QDate &date, int to, int from, double sum, double vat);
    TEntriesDataForm *cardOn(int entryId);

    // Rebuilt in init and dropped in cleanup, the spooler first; m points into the fixture and is
    // cleared before it.
    std::unique_ptr<LayoutFixture> f;
    std::unique_ptr<FakeSpooler> spooler;
    TDatabaseModule *m = nullptr;
    // Taken once in init; entries dated today fall inside the period init sets, and entries a year
    // back fall outside it.
    QDate today;
};

void TestAccountWindows::init()
{
    f = std::make_unique<LayoutFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    spooler = std::make_unique<FakeSpooler>();
    // The one printer the spooler knows is also made the default, so every print the windows start
    // lands as a job in this spooler.
    spooler->knownPrinters = {QStringLiteral("Kontor")};
    RegWriteString(QStringLiteral("DefaultPrinterName"), QStringLiteral("Kontor"));
    RegWriteString(QStringLiteral("Skriver_VisDialog"), QStringLiteral("1"));
    PrintEngine::setPreviewHook([] {});
    today = QDate::currentDate();
    // The whole current year, from 1 January to 31 December, so that addEntry(…, today, …) is
    // counted and today.addYears(-1) is not.
    SetPeriod(QDate(today.year(), 1, 1), QDate(today.year(), 12, 31));
    // The entries table starts on the plain period filter; entriesFromTheMainWindow replaces it
    // with another window's filter to check that the filter comes back.
    m->EntriesTable->setFilterSql(EntryDateFilter);
    // Cleared so that the date a new entry proposes never comes from a save in an earlier test.
    LastEntryDate = QDate();
}

void TestAccountWindows::cleanup()
{
    // The forms are globals that outlive a test; deleting them (deleting a null pointer does
    // nothing) lets the next test open fresh ones on its new fixture.
    delete EntriesDataForm;
    delete EntriesListForm;
    delete AccountDataForm;
    delete AccountListForm;
    ShowEntryCardHook = nullptr;
    PrintEngine::setPreviewHook({});
    // The spooler goes before the fixture, and m is cleared with it, because m points into the
    // fixture.
    spooler.reset();
    m = nullptr;
    f.reset();
}

int TestAccountWindows::addEntry(int no, const QDate &date, int to, int from, double sum,
                                 double vat)
{
    // Writes the row past the entries dataset, with VAT code 0, company 6, project 1 and the text
    // "Postering <no>"; the values are bound in the order of the placeholders. Returns the new
    // row's id, or 0 when the insert fails, so a failed insert shows up when a later locate on
    // that id finds nothing.
    QSqlQuery q(f->data().db());
    q.prepare(QStringLiteral("INSERT INTO entries (entryno, entrydate, to_account, from_account, "
                             "sum, vatsum, vatcode, companyid, projectid, entrytext) VALUES "
                             "(?, ?, ?, ?, ?, ?, 0, 6, 1, ?)"));
    for (const QVariant &v :
         QVariantList {no, date, to, from, sum, vat, QStringLiteral("Postering %1").arg(no)})
        q.addBindValue(v);
    if (!q.exec())
        return 0;
    return q.lastInsertId().toInt();
}

TEntriesDataForm *TestAccountWindows::cardOn(int entryId)
{
    // Reopened so that rows addEntry wrote are read; an id that is not there returns nullptr,
    // which the callers turn into a failed QVERIFY(card).
    m->TableOpen(m->EntriesTable, true, false);
    if (!m->EntriesTable->locate(QStringLiteral("id"), entryId))
        return nullptr;
    ShowEntryForm(false);
    // Lets the newly shown card handle its pending events before the test reads its widgets.
    QCoreApplication::processEvents();
    return EntriesDataForm;
}

void TestAccountWindows::periodFields()
{
    // A March period shows in both windows' period fields as dd.MM.yyyy, 01.03 and 31.03 of the
    // current year; the fields keep the object names Adate and Bdate.
    SetPeriod(QDate(today.year(), 3, 1), QDate(today.year(), 3, 31));
    ShowAccountList(false);
    QCOMPARE(AccountListForm->Period.from->objectName(), QStringLiteral("Adate"));
    QCOMPARE(AccountListForm->Period.from->text(), QStringLiteral("01.03.%1").arg(today.year()));
    QCOMPARE(AccountListForm->Period.to->text(), QStringLiteral("31.03.%1").arg(today.year()));
    QCOMPARE(AccountListForm->MainPanel->caption(), QStringLiteral("Regnskap"));
    ShowEntriesList(false);
    QCOMPARE(EntriesListForm->Period.to->objectName(), QStringLiteral("Bdate"));
    QCOMPARE(EntriesListForm->Period.to->text(), QStringLiteral("31.03.%1").arg(today.year()));
}

// "Regnskap" opened with "Sum" 0.00 on every account until F5: the balances of the period are
// worked out as it opens.
void TestAccountWindows::balancesAsTheListOpens()
{
    // Worked numbers: entry 1 puts the net 1000 on 3000 and takes 1000 plus 250 VAT, -1250, from
    // 1920; entry 2 lies a year back, outside the period, and adds nothing.
    addEntry(1, today, 3000, 1920, 1000, 250);
    addEntry(2, today.addYears(-1), 3000, 1920, 500, 125); // outside the period
    // Zeroing the stored sums first proves that the list works them out as it opens; the last
    // check shows the result is also written back to the accounts table.
    QVERIFY(f->exec(QStringLiteral("UPDATE accounts SET `sum`=0")));
    ShowAccountList(false);
    Dataset &a = *m->AccountTable;
    // Reads one account's balance from the dataset the list shows, looked up by account number.
    const auto balance = [&a](int account) {
        return a.lookup(QStringLiteral("account"), account, QStringLiteral("sum")).toDouble();
    };
    QCOMPARE(balance(3000), 1000.0);
    QCOMPARE(balance(1920), -1250.0); // a bank account counts with VAT
    QCOMPARE(f->data()
                     .scalar(QStringLiteral("SELECT `sum` FROM accounts WHERE account=3000"))
                     .toDouble(),
             1000.0);
}

void TestAccountWindows::entriesFromTheMainWindow_data()
{
    QTest::addColumn<QString>("left"); // the filter another window left on the entries
    // With no filter, and with a company's or an account's filter left behind, the main window's
    // command must still end on EntryDateFilter.
    QTest::newRow("none") << QString();
    QTest::newRow("a company's") << "companyid=99";
    QTest::newRow("an account's") << "(to_account=1500 OR from_account=1500)";
}

// "Posteringer" from the main window shows the entries of the period its fields show, not the
// company's, project's or account's another window last asked for.
void TestAccountWindows::entriesFromTheMainWindow()
{
    QFETCH(QString, left);
    addEntry(1, today, 3000, 1920, 1000, 250);
    addEntry(2, today, 4000, 1920, 100, 25);
    addEntry(3, today.addYears(-1), 3000, 1920, 500, 125);
    m->EntriesTable->setFilterSql(left);
    ShowEntriesListFromMain();
    QVERIFY(EntriesListForm->isVisible());
    QCOMPARE(m->EntriesTable->filterSql(), EntryDateFilter);
    // Two of the three entries are dated in the current year, so the count is 2 whatever filter
    // was left before.
    QCOMPARE(m->EntriesTable->recordCount(), 2);
}

// VAT code 2 on 1 000 is 120 after posting, and "Inkl. MVA:" shows 1120 with two decimals;
// the card's entry is current while it is open.
void TestAccountWindows::cardInclVatAndCurrentEntry()
{
    // Sum 10 with VAT 2.5 gives the card's 12.50; the sum and code are then changed through the
    // dataset and posted, and the card's field follows without being reopened.
    const int id = addEntry(1, today, 3000, 1920, 10, 2.5);
    TEntriesDataForm *card = cardOn(id);
    QVERIFY(card);
    QCOMPARE(CurrentEntryId, id);
    QCOMPARE(card->InclVatEdit->text(), QStringLiteral("12.50"));
    QCOMPARE(card->windowTitle(), QStringLiteral("Postering [%1]").arg(id));
    Dataset &e = *m->EntriesTable;
    QVERIFY(e.edit());
    e.fieldByName(QStringLiteral("sum")).setAsFloat(1000);
    e.fieldByName(QStringLiteral("vatcode")).setAsInteger(2);
    QVERIFY(e.post());
    QCOMPARE(e.fieldByName(QStringLiteral("vatsum")).asFloat(), 120.0);
    QCOMPARE(card->InclVatEdit->text(), QStringLiteral("1120.00"));
    card->close();
    // Closing the card puts CurrentEntryId back to 0.
    QCOMPARE(CurrentEntryId, 0);
}

void TestAccountWindows::vatFollowsTheTypedAmount_data()
{
    QTest::addColumn<int>("codeBefore");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("codeAfter"); // -1: the code is left
    QTest::addColumn<double>("vat");
    QTest::addColumn<QString>("inclVat");
    // The rows expect code 2 to give 12 % and code 0 to give 25 %: 1000 at code 2 is 120; 500
    // moved from code 0 to 2 is 60, 560 with it; 250 moved from code 2 to 0 is 62.50, 312.50 with
    // it.
    QTest::newRow("amount typed") << 2 << "1000" << -1 << 120.0 << "1120.00";
    QTest::newRow("code chosen after") << 0 << "500" << 2 << 60.0 << "560.00";
    QTest::newRow("another code chosen") << 2 << "250" << 0 << 62.5 << "312.50";
}

// The entry card showed its VAT only once saved: VAT and "Inkl. MVA:" follow the amount and
// the VAT code as they are typed, before anything is saved.
void TestAccountWindows::vatFollowsTheTypedAmount()
{
    QFETCH(int, codeBefore);
    QFETCH(QString, typed);
    QFETCH(int, codeAfter);
    QFETCH(double, vat);
    QFETCH(QString, inclVat);
    const int id = addEntry(1, today, 3000, 1920, 10, 0);
    QVERIFY(f->exec(
            QStringLiteral("UPDATE entries SET vatcode=%1 WHERE id=%2").arg(codeBefore).arg(id)));
    TEntriesDataForm *card = cardOn(id);
    QVERIFY(card);
    card->SumEdit->setFocus();
    // Selecting first makes the typed digits replace the 10 the card shows instead of being added
    // to it.
    card->SumEdit->selectAll();
    QTest::keyClicks(card->SumEdit, typed);
    Dataset &e = *m->EntriesTable;
    if (codeAfter >= 0)
        e.fieldByName(QStringLiteral("vatcode")).setAsInteger(codeAfter);
    QVERIFY(e.isEditing());
    QCOMPARE(e.fieldByName(QStringLiteral("vatsum")).asFloat(), vat);
    QCOMPARE(card->InclVatEdit->text(), inclVat);
    // The stored vatsum stays 0: the new VAT lives only in the unposted edit buffer, which cancel
    // then throws away.
    QCOMPARE(f->data()
                     .scalar(QStringLiteral("SELECT vatsum FROM entries WHERE id=%1").arg(id))
                     .toDouble(),
             0.0);
    e.cancel();
}

void TestAccountWindows::clearButtons()
{
    const int id = addEntry(1, today, 3000, 1920, 10, 2.5);
    // All four fields start above 0: projectid is 1 from addEntry, and the other three are set
    // here.
    QVERIFY(f->exec(QStringLiteral("UPDATE entries SET subprojectid=2, assetid=3, documentid=4 "
                                   "WHERE id=%1")
                            .arg(id)));
    TEntriesDataForm *card = cardOn(id);
    QVERIFY(card);
    const QList<std::pair<QString, QString>> buttons = {
            {QStringLiteral("ProjectClearButton"), QStringLiteral("projectid")},
            {QStringLiteral("SubProjectClearButton"), QStringLiteral("subprojectid")},
            {QStringLiteral("AssetClearButton"), QStringLiteral("assetid")},
            {QStringLiteral("DocumentClearButton"), QStringLiteral("documentid")},
    };
    for (const auto &[button, field] : buttons) {
        auto *b = card->findChild<QToolButton *>(button);
        QVERIFY2(b, qPrintable(button));
        QVERIFY(m->EntriesTable->fieldByName(field).asInteger() > 0);
        // Each click must put the table in edit and zero only its own field; the loop checks the
        // buttons one after another on the same edit.
        b->click();
        QVERIFY(m->EntriesTable->isEditing());
        QCOMPARE(m->EntriesTable->fieldByName(field).asInteger(), 0);
    }
    // The save button shows only while an unposted change exists, and it hides again once the
    // change is posted.
    QVERIFY(card->MainPanel->saveButton()->isVisibleTo(card));
    QVERIFY(m->EntriesTable->post());
    QCOMPARE(f->data()
                     .scalar(QStringLiteral("SELECT projectid+subprojectid+assetid+documentid "
                                            "FROM entries WHERE id=%1")
                                     .arg(id))
                     .toInt(),
             0);
    QVERIFY(!card->MainPanel->saveButton()->isVisibleTo(card));
}

// "INN:" and "UT:" store the account's number, which the balances and prints read.
void TestAccountWindows::accountsChosenByNumber()
{
    const int id = addEntry(1, today, 3000, 1920, 10, 2.5);
    TEntriesDataForm *card = cardOn(id);
    QVERIFY(card);
    // ToAccountCombo is the "INN:" account; its text starts with the account number, 3000 for the
    // entry added here.
    auto *to = card->findChild<DbLookupCombo *>(QStringLiteral("ToAccountCombo"));
    QVERIFY(to);
    QVERIFY(to->currentText().startsWith(QStringLiteral("3000")));
    to->showPopup();
    to->hidePopup();
    const int row = to->findText(QStringLiteral("1500"), Qt::MatchStartsWith);
    QVERIFY(row >= 0);
    to->setCurrentIndex(row);
    // QComboBox emits activated only for a user's choice, not for setCurrentIndex, so the test
    // emits it to run the card's handler.
    Q_EMIT to->activated(row);
    // The field takes the account number 1500, not the row index of the list.
    QCOMPARE(m->EntriesTable->fieldByName(QStringLiteral("to_account")).asInteger(), 1500);
}

// A label's text dragged within the program becomes the sum; a text from another program
// (a drop without a source of ours) is refused.
void TestAccountWindows::sumDrops()
{
    const int id = addEntry(1, today, 3000, 1920, 10, 2.5);
    TEntriesDataForm *card = cardOn(id);
    QVERIFY(card);
    QMimeData data;
    // A space-grouped amount with a decimal comma, which the card reads as 1234.5.
    data.setText(QStringLiteral("1 234,50"));

    // A drop event with no drag source of the program, as a text from another program arrives.
    QDropEvent outside(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(card->SumEdit, &outside);
    QVERIFY(!outside.isAccepted());
    QVERIFY(!m->EntriesTable->isEditing());
    // Nothing changed after the refused drop: no edit started, and the sum is still the 10
    // addEntry wrote.
    QCOMPARE(m->EntriesTable->fieldByName(QStringLiteral("sum")).asFloat(), 10.0);

    QLabel label(QStringLiteral("1 234,50"));
    // A drop whose source is the sum field itself is not accepted; one whose source is a label is,
    // and the field then shows the parsed amount with two decimals.
    QVERIFY(!EntrySumEdit::acceptsDrop(&data, card->SumEdit));
    QVERIFY(card->SumEdit->takeDrop(&data, &label));
    QVERIFY(m->EntriesTable->isEditing());
    QCOMPARE(m->EntriesTable->fieldByName(QStringLiteral("sum")).asFloat(), 1234.5);
    QCOMPARE(card->SumEdit->text(), QStringLiteral("1234.50"));
}

void TestAccountWindows::sumThatIsNoNumber()
{
    const int id = addEntry(1, today, 3000, 1920, 10, 2.5);
    TEntriesDataForm *card = cardOn(id);
    QVERIFY(card);
    card->SumEdit->setFocus();
    QTest::keyClicks(card->SumEdit, QStringLiteral("x"));
    // editingFinished is a signal; invoking it through the meta-object runs the card's handler as
    // if focus had left the field with "x" in it.
    QVERIFY(QMetaObject::invokeMethod(card->SumEdit, "editingFinished"));
    QVERIFY(!f->data().prompt().messages.isEmpty());
    // The card records a message in the prompt and keeps the sum at 10.
    QCOMPARE(m->EntriesTable->fieldByName(QStringLiteral("sum")).asFloat(), 10.0);
}

// The insert empties the list's filter: the number follows the highest of the whole table,
// the date the entry posted last.
void TestAccountWindows::newEntryAfterFilteredList()
{
    // Entry 41, two years back, lies outside the filter set below, and entry 7 is the only row
    // that filter shows; the new number 42 is one above 41, so it comes from the whole table.
    addEntry(41, QDate(today.year() - 2, 5, 5), 3000, 1920, 10, 2.5);
    addEntry(7, today, 3000, 1920, 10, 2.5);
    m->EntriesTable->setFilterSql(QStringLiteral("entryno=7"));
    ShowEntriesList(false);
    QCOMPARE(m->EntriesTable->recordCount(), 1);

    EntriesListForm->Ny1Click();
    QVERIFY(EntriesDataForm && EntriesDataForm->isVisible());
    Dataset &e = *m->EntriesTable;
    QCOMPARE(e.state(), Dataset::State::Insert);
    QCOMPARE(e.fieldByName(QStringLiteral("entryno")).asInteger(), 42);
    QCOMPARE(CurrentEntryId, 0);
    const QDate march3(today.year(), 3, 3);
    e.fieldByName(QStringLiteral("entrydate")).setAsDate(march3);
    e.fieldByName(QStringLiteral("sum")).setAsFloat(100);
    // Saving takes the table back to browse and records the saved date as LastEntryDate.
    EntriesDataForm->Lagre1Click();
    QCOMPARE(e.state(), Dataset::State::Browse);
    QCOMPARE(LastEntryDate, march3);

    // With the filter back on entry 7, the next new entry gets 43, one above the 42 just saved,
    // and proposes the date saved last.
    m->EntriesTable->setFilterSql(QStringLiteral("entryno=7"));
    EntriesListForm->Ny1Click();
    QCOMPARE(e.fieldByName(QStringLiteral("entryno")).asInteger(), 43);
    QCOMPARE(e.fieldByName(QStringLiteral("entrydate")).asDate(), march3);
    // Cancelled, the new entry's card closes.
    EntriesDataForm->Avbryt1Click();
    QVERIFY(!EntriesDataForm->isVisible());
}

// Typed in the list's grid an entry is stored on Enter, and the next Enter opens its card; the
// company name and the amount with VAT are not typed there.
void TestAccountWindows::gridEdits()
{
    const int id = addEntry(5, today, 3000, 1920, 10, 2.5);
    // Checked because a failed insert returns 0, and the locate below would then find nothing.
    QVERIFY(id > 0);
    ShowEntriesList(false);
    TEntriesListForm *w = EntriesListForm;
    Dataset &e = *m->EntriesTable;
    QVERIFY(e.locate(QStringLiteral("id"), id));
    DatasetModel *model = w->model();
    const int row = e.currentRow();
    // Finds the index of the current row in the column bound to a field, or an invalid index when
    // no column carries that field.
    auto cell = [&](const char *field) {
        for (int c = 0; c < model->columnCount(); ++c) {
            if (model->fieldName(c) == QLatin1String(field))
                return model->index(row, c);
        }
        return QModelIndex();
    };
    // The computed columns cannot be edited in the grid, while the entry text can.
    QVERIFY(!(model->flags(cell("inclvat")) & Qt::ItemIsEditable));
    QVERIFY(!(model->flags(cell("companyname")) & Qt::ItemIsEditable));
    QVERIFY(model->flags(cell("entrytext")) & Qt::ItemIsEditable);

    w->Grid->setCurrentIndex(cell("entrytext"));
    // setData on the model starts an edit on the dataset, as typing in a cell does.
    QVERIFY(model->setData(cell("entrytext"), QStringLiteral("Husleie mars"), Qt::EditRole));
    QVERIFY(e.isEditing());
    // The first Enter posts the pending edit and leaves the card closed.
    QTest::keyClick(w->Grid, Qt::Key_Return);
    QCOMPARE(e.state(), Dataset::State::Browse);
    QVERIFY(!EntriesDataForm || !EntriesDataForm->isVisible());
    QSqlQuery q(f->data().db());
    QVERIFY(q.exec(QStringLiteral("SELECT entrytext FROM entries WHERE id=%1").arg(id)) &&
            q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Husleie mars"));

    // With nothing pending, the next Enter opens the card on the current entry.
    QTest::keyClick(w->Grid, Qt::Key_Return);
    QVERIFY(EntriesDataForm && EntriesDataForm->isVisible());
    EntriesDataForm->close();

    // Typed into the cell's editor: Enter there stores the entry and opens no card.
    ShowInFront(w);
    QVERIFY(QTest::qWaitForWindowActive(w));
    w->Grid->setFocus();
    w->Grid->setCurrentIndex(cell("entrytext"));
    QTest::keyClick(w->Grid, Qt::Key_F2);
    QWidget *editor = QApplication::focusWidget();
    QVERIFY(editor && editor != w->Grid);
    // Ctrl+A selects the cell's old text so that the typed text replaces it.
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(editor, QStringLiteral("Husleie april"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(e.state(), Dataset::State::Browse);
    // This time the card stays closed: Enter that ends the cell editor only stores the entry.
    QVERIFY(!EntriesDataForm->isVisible());
    QVERIFY(q.exec(QStringLiteral("SELECT entrytext FROM entries WHERE id=%1").arg(id)) &&
            q.next());
    QCOMPARE(q.value(0).toString(), QStringLiteral("Husleie april"));
}

void TestAccountWindows::accountReportTitles()
{
    ShowAccountList(false);
    TAccountListForm *w = AccountListForm;
    QVERIFY(m->AccountTable->locate(QStringLiteral("account"), 1920));
    // The chart spools a job; the profit-and-loss call only sets PrintTitle and PrintLayoutProc
    // here, since the spooler ends with two jobs in all.
    w->KontolisteClick(false);
    w->ResultatregnskapClick(true);
    QCOMPARE(PrintTitle, QStringLiteral("Resultatregnskap"));
    QVERIFY(PrintLayoutProc == PrintAccountsReport);
    // The chart leaves the table at its end.
    QVERIFY(m->AccountTable->locate(QStringLiteral("account"), 1920));
    w->SaldolisteClick(false);
    // Job 0 is the chart, job 1 the balance list for the located account, whose number also
    // becomes BalanceAccount; the balance list leaves the entries ordered by date.
    QCOMPARE(spooler->jobs.size(), 2);
    QCOMPARE(spooler->jobs.at(0).title, QStringLiteral("Kontoplan"));
    QVERIFY(spooler->jobs.at(0).pages.findText(QStringLiteral("Kontoplan")));
    QCOMPARE(spooler->jobs.at(1).title, QStringLiteral("Saldoliste"));
    QVERIFY(spooler->jobs.at(1).pages.findText(QStringLiteral("Saldoliste konto 1920")));
    QCOMPARE(BalanceAccount, 1920);
    QCOMPARE(m->EntriesTable->orderFields(), QStringLiteral("entrydate"));
}

void TestAccountWindows::entriesPrintTitles()
{
    // The entry's to-account is 1920, which is what the balance list proposes.
    addEntry(1, today, 1920, 3000, 10, 2.5);
    ShowEntriesList(false);
    TEntriesListForm *w = EntriesListForm;
    w->PosteringslisteClick();
    QCOMPARE(spooler->jobs.size(), 1);
    QCOMPARE(spooler->jobs.at(0).title, QStringLiteral("Posteringsliste"));
    // The entries list prints in landscape.
    QVERIFY(spooler->jobs.at(0).landscape);
    QVERIFY(spooler->jobs.at(0).pages.findText(QStringLiteral("Postering 1")));

    // "Saldoliste" proposes the entry's to-account; an answer that is no number prints nothing.
    f->data().prompt().inputAnswers = {QStringLiteral("abc")};
    w->SaldolisteClick();
    QCOMPARE(spooler->jobs.size(), 1);
    QCOMPARE(f->data().prompt().messages.last(), QStringLiteral("Kontonummer må være et heltall."));
    // -1 marks BalanceAccount as untouched: an empty answer leaves it as it was and prints
    // nothing.
    BalanceAccount = -1;
    f->data().prompt().inputAnswers = {QString()};
    w->SaldolisteClick();
    QCOMPARE(spooler->jobs.size(), 1);
    QCOMPARE(BalanceAccount, -1);
}

// A booked credit note moves sum and VAT back out of the receivables.
void TestAccountWindows::creditNoteInBalanceList()
{
    // The settings make 3000 the invoice account and 1500 the receivables; the card hook does
    // nothing, so booking opens no window.
    RegWriteString(QStringLiteral("PosteringKontoFaktura"), QStringLiteral("3000"));
    RegWriteString(QStringLiteral("PosteringKontoFordring"), QStringLiteral("1500"));
    ShowEntryCardHook = [](int) {};
    QSqlQuery q(f->data().db());
    // Credit note with total -500 and VAT -100, so account 1500 gets -600.
    QVERIFY(q.exec(QStringLiteral(
            "INSERT INTO invoice (id, ordernumber, status, companyid, ordertotal, orderVAT, "
            "vatcode, payd) VALUES (50, '10420', 'Kreditnota', 6, -500, -100, 0, 0)")));
    m->InvoiceTable->setFilterSql(QStringLiteral("id=50"));
    m->TableOpen(m->InvoiceTable, false, false);
    QVERIFY(m->PostInvoiceEntry());
    ShowAccountList(false);
    QVERIFY(m->AccountTable->locate(QStringLiteral("account"), 1500));
    AccountListForm->SaldolisteClick(false);
    QCOMPARE(spooler->jobs.size(), 1);
    const PrintRecording &rec = spooler->jobs.at(0).pages;
    QVERIFY(rec.findText(QStringLiteral("Saldoliste konto 1500")));
    // The amount and the running balance.
    QCOMPARE(rec.texts().count(QStringLiteral("-600.00")), 2);
}

void TestAccountWindows::bookingShowsTheEntry()
{
    RegWriteString(QStringLiteral("PosteringKontoFaktura"), QStringLiteral("3000"));
    RegWriteString(QStringLiteral("PosteringKontoFordring"), QStringLiteral("1500"));
    // With the entry card installed, booking shows the new entry's card modally.
    InstallEntryCard();
    QSqlQuery q(f->data().db());
    QVERIFY(q.exec(QStringLiteral(
            "INSERT INTO invoice (id, ordernumber, status, companyid, ordertotal, orderVAT, "
            "vatcode, payd) VALUES (51, '10421', 'Godkjent', 6, 1000, 180, 0, 0)")));
    m->InvoiceTable->setFilterSql(QStringLiteral("id=51"));
    m->TableOpen(m->InvoiceTable, false, false);
    int shownId = -1;
    // Queued before PostInvoiceEntry, this runs inside the card's modal loop: it records the entry
    // shown and closes the card so that the booking call can return.
    QTimer::singleShot(0, [&shownId] {
        if (EntriesDataForm && EntriesDataForm->isShownModally()) {
            shownId = CurrentEntryId;
            EntriesDataForm->close();
        }
    });
    int entryId = 0;
    QVERIFY(m->PostInvoiceEntry(&entryId));
    QVERIFY(entryId > 0);
    // The card showed the entry just booked; closing it cleared CurrentEntryId and left no form
    // behind.
    QCOMPARE(shownId, entryId);
    QCOMPARE(CurrentEntryId, 0);
    QVERIFY(!EntriesDataForm);
}

void TestAccountWindows::accountCard()
{
    ShowAccountList(false);
    QVERIFY(m->AccountTable->locate(QStringLiteral("account"), 1920));
    ShowAccountData(false);
    TAccountDataForm *card = AccountDataForm;
    // 1920 is a bank account, so its card opens with the bank box ticked and the bank panel shown;
    // the title holds the row's id.
    QVERIFY(card->cBank->isChecked());
    QVERIFY(card->BankPanel->isVisible());
    QCOMPARE(card->windowTitle(),
             QStringLiteral("Konto [%1]")
                     .arg(m->AccountTable->fieldByName(QStringLiteral("id")).asInteger()));
    // Moving the dataset to 1500 updates the open card: the box is cleared and the panel hidden.
    QVERIFY(m->AccountTable->locate(QStringLiteral("account"), 1500));
    QVERIFY(!card->cBank->isChecked());
    QVERIFY(!card->BankPanel->isVisible());
    // Ticking the box shows the panel and starts an edit; Avbryt1Click cancels that edit and the
    // box is cleared again.
    card->cBank->click();
    QVERIFY(card->BankPanel->isVisible());
    QCOMPARE(m->AccountTable->state(), Dataset::State::Edit);
    card->Avbryt1Click();
    QVERIFY(!card->cBank->isChecked());
}

// Accounts never stored show "0"; what is typed is stored as typed, and an account that is no
// whole number is read as none.
void TestAccountWindows::setupStoresAsTyped()
{
    // Written before the window opens, so its field shows 25.
    RegWriteString(QStringLiteral("Satser_MVA"), QStringLiteral("25"));
    ShowAccountSetup();
    TAccountSetupForm *w = AccountSetupForm;
    QCOMPARE(w->Fields.size(), 11);
    auto *bank = w->findChild<QLineEdit *>(QStringLiteral("PosteringKontoBank"));
    QVERIFY(bank);
    QCOMPARE(bank->text(), QStringLiteral("0"));
    QCOMPARE(w->findChild<QLineEdit *>(QStringLiteral("Satser_MVA"))->text(), QStringLiteral("25"));
    // "19x" is no whole number: closing stores it as typed, and reading it as an integer gives 0.
    bank->setText(QStringLiteral("19x"));
    w->close();
    QCOMPARE(RegReadString(QStringLiteral("PosteringKontoBank")), QStringLiteral("19x"));
    QCOMPARE(RegReadInt(QStringLiteral("PosteringKontoBank")), 0);
    // A key never written before is stored as "0" when the window closes.
    QCOMPARE(RegReadString(QStringLiteral("PosteringKontoKasse")), QStringLiteral("0"));
    // cleanup does not delete the setup form, so it is deleted here.
    delete AccountSetupForm;
}

QTEST_MAIN(TestAccountWindows)
#include "tst_accountwindows.moc"
