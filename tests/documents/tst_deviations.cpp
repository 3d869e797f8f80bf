/*
 * Drives the deviation windows (the card, the list, the yearly status window and the chooser for a
 * new row) against a freshly seeded database, one fixture per test. Each test acts through the
 * forms' slots and widgets, which share the module's DeviationTable dataset, and then checks the
 * outcome three ways: the dataset's state and filter, the stored columns read back by SQL, and the
 * messages the fixture's prompt has recorded. init must open the logon lookup queries before any
 * window is shown. cleanup deletes the global form pointers before resetting the fixture, so the
 * next test creates its windows anew.
 */
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "TestDatabase.h"

#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "documents/DeviationData.h"
#include "documents/ui/DeviationData.h"
#include "documents/ui/DeviationList.h"
#include "documents/ui/DeviationNew.h"
#include "documents/ui/DeviationStatus.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "printing/PrintProducts.h"
#include "projects/ui/CalendarTodoList.h"
#include "projects/ui/ProjectData.h"
#include "projects/ui/ProjectList.h"
#include "shell/MainUnit.h"
#include "shell/ProgramHooks.h"
#include "trade/ui/InvoiceData.h"
#include "trade/ui/POList.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QFile>
#include <QFrame>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

#include <memory>

// The deviation windows on the seed business: deviations 901 (registered), 903 and 905
// (finished, 905 in 2025), unwanted events 902 (being handled) and 904 (rejected).
class TestDeviations : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void checkListsLoadAndSave();
    void checkListStringsOfAnyLength();
    void statusBox();
    void newDeviationAndEvent();
    void newRefusedShowsNoChooser();
    void listFilters();
    void searchMatchesLiterally();
    void openersFilterTheList();
    void statisticsOfAYear();
    void statisticsFilterTick();
    void statisticsCsvReadBack();
    void mailToTheDeviationsContact();

private:
    // Opens the shared table only if it is not yet active, moves it to the row and shows the card
    // over it; a failed check returns only from this helper, not from the calling test.
    void openCard(int id);
    QString stored(int id, const char *column) const;
    // Ids of the rows the dataset holds under its current filter, sorted so that comparisons do
    // not depend on the list's order.
    QList<int> listedIds();
    Dataset *table() const { return m->DeviationTable; }

    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
    // Holds the CSV export and the PDF folder; it lives as long as the test object, so across all
    // tests.
    QTemporaryDir m_dir;
};

// A new fixture per test, so every test starts from the same five seed rows; an invalid fixture
// ends the test before m is set.
void TestDeviations::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    InstallWindowHooks(); // the windows above the one tested, as the program has them
    // Each lookup query the logon opens is opened here too, so the windows find their lookups
    // filled.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
}

// The forms are reached through global pointers, so each one a test may have shown is deleted
// here; the fixture goes last.
void TestDeviations::cleanup()
{
    delete DeviationDataForm;
    delete DeviationListForm;
    delete DeviationStatusForm;
    delete DeviationNewForm;
    delete POListForm;
    delete InvoiceDataForm;
    delete ProjectListForm;
    delete CalendarToDoListForm;
    m = nullptr;
    f.reset();
}

void TestDeviations::openCard(int id)
{
    // An already open table is left as it stands, with its filter and rows, and only its position
    // changes.
    if (!table()->isActive())
        m->TableOpen(table(), false, false);
    QVERIFY(table()->locate(QStringLiteral("id"), id));
    ShowDeviationDataForm();
    QVERIFY(DeviationDataForm && DeviationDataForm->isVisible());
}

// The stored text between brackets, so that blanks at the end show.
QString TestDeviations::stored(int id, const char *column) const
{
    // Brackets make trailing blanks visible, and NULL shows as "[NULL]": a stored " 1" plus eight
    // blanks reads back as "[ 1        ]".
    return f->scalar(QStringLiteral("SELECT CONCAT('[', IFNULL(%1, 'NULL'), ']') FROM deviations "
                                    "WHERE id=%2")
                             .arg(QLatin1String(column))
                             .arg(id))
            .toString();
}

QList<int> TestDeviations::listedIds()
{
    QList<int> ids;
    const int n = table()->recordCount();
    for (int row = 0; row < n; ++row)
        ids << int(table()->idAt(row));
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The card has four check lists of 10, 9, 10 and 6 items. Each list is stored as one text as long
// as the list, holding the digit of each ticked item's position and a blank for each unticked one.
void TestDeviations::checkListsLoadAndSave()
{
    // 904 has no check lists stored at all.
    openCard(904);
    TDeviationDataForm *card = DeviationDataForm;
    QCOMPARE(card->CheckLists.size(), 4);
    for (DeviationCheckListBox *box : card->CheckLists)
        QVERIFY(!box->ticks().contains(true));
    // The cause list has 9 items and the corrective list 6, which fixes the lengths of the texts
    // checked below.
    QCOMPARE(card->CheckLists.at(1)->ticks().size(), 9);
    QCOMPARE(card->CheckLists.at(3)->ticks().size(), 6);
    // Loading the ticks of a row does not put that row into Edit.
    QCOMPARE(table()->state(), Dataset::State::Browse);

    // Ticking the first and third items of the type list: "0", a blank, "2", seven blanks.
    card->CheckLists.at(0)->item(0)->click();
    // The first click alone puts the row into Edit, before any save.
    QCOMPARE(table()->state(), Dataset::State::Edit);
    card->CheckLists.at(0)->item(2)->click();
    card->CheckLists.at(3)->item(5)->click();
    QVERIFY(card->MainPanel->saveButton()->isVisibleTo(card));
    card->Lagre1Click();
    QCOMPARE(table()->state(), Dataset::State::Browse);
    QCOMPARE(stored(904, "damagetype"), QStringLiteral("[0 2       ]"));
    // The lists left untouched are written at their full length.
    QCOMPARE(stored(904, "cause"), QStringLiteral("[         ]"));
    QCOMPARE(stored(904, "impact"), QStringLiteral("[          ]"));
    // Item 5 of the six-item list: five blanks, then its digit.
    QCOMPARE(stored(904, "corrective"), QStringLiteral("[     5]"));

    // A tick cancelled goes back to the stored ticks.
    card->CheckLists.at(2)->item(9)->click();
    // The tick is on the list before the cancel, so the check after Avbryt1Click shows the cancel
    // cleared it.
    QVERIFY(card->CheckLists.at(2)->ticks().at(9));
    card->Avbryt1Click();
    QVERIFY(!card->CheckLists.at(2)->ticks().at(9));
    QVERIFY(card->isVisible());

    // Moving to another row loads that row's ticks.
    QVERIFY(table()->locate(QStringLiteral("id"), 902));
    // Only item 6 is ticked in 902's type list, so moving the dataset reloads all ten ticks from
    // that row.
    QCOMPARE(card->CheckLists.at(0)->ticks(),
             (QList<bool> {false, false, false, false, false, false, true, false, false, false}));
}

// The cause list (9 items) as stored by others: any character but a blank ticks its item.
void TestDeviations::checkListStringsOfAnyLength()
{
    const QList<bool> none(9, false);
    const QList<bool> all(9, true);
    // Each case gives the SQL literal put into the cause column, the ticks the card should read
    // from it and the text a save writes back. Only the first nine positions count: "  x" ticks
    // item 2, and a longer text of non-blanks ticks all nine and is saved as "012345678".
    const struct
    {
        const char *sql;
        QList<bool> ticks;
        const char *saved;
    } cases[] = {
            {"NULL", none, "[         ]"},
            {"''", none, "[         ]"},
            {"'  x'",
             {false, false, true, false, false, false, false, false, false},
             "[  2      ]"},
            {"'x*ÆA.-99999999999999'", all, "[012345678]"},
    };
    for (const auto &c : cases) {
        // The column is written behind the dataset's back, so refresh() is needed before the card
        // can see it.
        QVERIFY(f->exec(QStringLiteral("UPDATE deviations SET cause=%1 WHERE id=903")
                                .arg(QString::fromUtf8(c.sql))));
        table()->refresh();
        openCard(903);
        QCOMPARE(DeviationDataForm->CheckLists.at(1)->ticks(), c.ticks);
        // The row is put into Edit by hand with nothing changed, so that saving rewrites the text
        // in the card's own form.
        QVERIFY(table()->edit());
        DeviationDataForm->Lagre1Click();
        QCOMPARE(stored(903, "cause"), QString::fromLatin1(c.saved));
    }
}

void TestDeviations::statusBox()
{
    openCard(902);
    TDeviationDataForm *card = DeviationDataForm;
    // 902 is stored with status 3, which the box shows as "Under behandling".
    QCOMPARE(card->StatusBox->currentText(), QStringLiteral("Under behandling"));
    QCOMPARE(card->StatusBox->count(), 4);
    // A change of status goes into the row at once, not to the database.
    card->StatusBox->setCurrentIndex(2);
    card->StatusBoxChange();
    QCOMPARE(table()->state(), Dataset::State::Edit);
    QCOMPARE(table()->fieldByName(QStringLiteral("status")).asInteger(), 5);
    // The database still holds 3 while the row is in Edit.
    QCOMPARE(f->scalar(QStringLiteral("SELECT status FROM deviations WHERE id=902")).toInt(), 3);
    card->Avbryt1Click();
    QCOMPARE(card->StatusBox->currentText(), QStringLiteral("Under behandling"));

    // A status outside the list leaves the box as it was; saving writes the box's status.
    QVERIFY(f->exec(QStringLiteral("UPDATE deviations SET status=7 WHERE id=904")));
    table()->refresh();
    QVERIFY(table()->locate(QStringLiteral("id"), 904));
    // Status 7 has no entry in the box, so the box keeps the text it showed for the previous row,
    // 902.
    QCOMPARE(card->StatusBox->currentText(), QStringLiteral("Under behandling"));
    QVERIFY(table()->edit());
    card->Lagre1Click();
    // Saving writes the code of the box's entry, 3, over the stored 7.
    QCOMPARE(f->scalar(QStringLiteral("SELECT status FROM deviations WHERE id=904")).toInt(), 3);

    // The severity: one radio button per grade, the marker coloured by the grade.
    QVERIFY(table()->locate(QStringLiteral("id"), 902));
    // The button ids are the grades: grade 4 checks button 4 and colours the marker red, and grade
    // 1 colours it lime.
    QVERIFY(card->GradeGroup->buttons()->button(4)->isChecked());
    QVERIFY(card->GradeMarker->styleSheet().contains(QStringLiteral("red")));
    card->GradeGroup->buttons()->button(1)->click();
    QCOMPARE(table()->fieldByName(QStringLiteral("grade")).asInteger(), 1);
    QVERIFY(card->GradeMarker->styleSheet().contains(QStringLiteral("lime")));
    card->Lagre1Click();
    QCOMPARE(f->scalar(QStringLiteral("SELECT grade FROM deviations WHERE id=902")).toInt(), 1);
}

void TestDeviations::newDeviationAndEvent()
{
    m->TableOpen(table(), false, false);
    // For each kind, clicking the chooser's button stores the new row at once (the dataset is back
    // in Browse) with object_tag set to the kind, status 1, user 1 and today's date, and opens its
    // card.
    for (int kind : {DeviationKindDeviation, DeviationKindUnwantedEvent}) {
        DeviationNewForm = new TDeviationNewForm;
        (kind == DeviationKindDeviation ? DeviationNewForm->NewDeviationButton
                                        : DeviationNewForm->NewEventButton)
                ->click();
        const int id = table()->fieldByName(QStringLiteral("id")).asInteger();
        QVERIFY(id > 905);
        QCOMPARE(table()->state(), Dataset::State::Browse);
        QCOMPARE(f->scalar(QStringLiteral("SELECT CONCAT(object_tag, '/', status, '/', userid, "
                                          "'/', deviationdate) FROM deviations WHERE id=%1")
                                   .arg(id))
                         .toString(),
                 QStringLiteral("%1/1/1/%2")
                         .arg(kind)
                         .arg(QDate::currentDate().toString(Qt::ISODate)));
        QVERIFY(DeviationDataForm && DeviationDataForm->isVisible());
        QCOMPARE(CurrentDeviationId, id);
        QCOMPARE(DeviationTitle,
                 kind == DeviationKindDeviation ? QStringLiteral("Avvik")
                                                : QStringLiteral("Uønsket hendelse"));
        QCOMPARE(DeviationDataForm->MainPanel->caption(), DeviationTitle);
        // The chooser is deleted and its global pointer cleared by hand, so the next pass builds a
        // new one.
        delete DeviationNewForm;
        DeviationNewForm = nullptr;
    }
    // A new deviation is open, and of its kind: "Åpne avvik" lists it.
    ShowDeviationList();
    DeviationListForm->chooseFilter(DeviationFilterOpenDeviations);
    // Two rows: 901 and the new deviation; the new event is open too but is of the other kind.
    QCOMPARE(table()->recordCount(), 2);
    DeviationDataForm->close();
    // Closing the card resets the current deviation id to 0.
    QCOMPARE(CurrentDeviationId, 0);
}

// Without the insert right "Ny" is refused before the window that chooses the new row's kind
// shows: nothing is asked for a row that cannot be stored.
void TestDeviations::newRefusedShowsNoChooser()
{
    // Read, write, delete and F, but no insert right.
    IsAdministrator = false;
    UserRights = QStringLiteral("deviations=RWDF;");
    bool shown = false;
    // ShowDeviationNew would block in a modal chooser, so after 200 ms the timer closes any modal
    // window it finds and records that one was shown.
    QTimer closer;
    closer.setSingleShot(true);
    connect(&closer, &QTimer::timeout, this, [&shown] {
        if (QWidget *modal = QApplication::activeModalWidget()) {
            shown = true;
            modal->close();
        }
    });
    closer.start(200);
    ShowDeviationNew();
    QVERIFY(!shown);
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral(
                     "Du har ikke tilgang til å legge inn nye poster i tabellen Avvik.")});
    // Still the five seed rows: nothing was inserted.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM deviations")).toInt(), 5);
}

void TestDeviations::listFilters()
{
    // Expected ids per filter from the seed statuses and kinds: 901 registered, 902 in progress,
    // 903 and 905 finished, 904 rejected; 902 and 904 are the unwanted events.
    const QList<std::pair<DeviationListFilter, QList<int>>> filters = {
            {DeviationFilterAll, {901, 902, 903, 904, 905}},
            {DeviationFilterRegistered, {901}},
            {DeviationFilterInProgress, {902}},
            {DeviationFilterOpenDeviations, {901}},
            {DeviationFilterOpenEvents, {902}},
            {DeviationFilterFinished, {903, 905}},
            {DeviationFilterAllDeviations, {901, 903, 905}},
            {DeviationFilterAllEvents, {902, 904}},
    };
    for (const auto &[position, ids] : filters) {
        // Opened from an order: its filter holds until another is chosen.
        ShowDeviationListFiltered(QStringLiteral("orderid=3"));
        TDeviationListForm *list = DeviationListForm;
        QCOMPARE(list->ComboBox1->currentText(), QStringLiteral("Åpne avvik"));
        QCOMPARE(listedIds(), QList<int> {903});
        list->chooseFilter(position);
        QVERIFY2(listedIds() == ids, qPrintable(list->ComboBox1->currentText()));
        // The search field shows only for the text filter.
        QVERIFY(list->Edit1->isHidden());
        list->close();
    }
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestDeviations::searchMatchesLiterally()
{
    // Text from several columns is found in any case. Quotes, LIKE wildcards, a backslash and SQL
    // syntax match nothing, since no seed text contains them literally.
    const QList<std::pair<QString, QList<int>>> searches = {
            {QStringLiteral("trapp"), {902}}, // document info
            {QStringLiteral("KABELTROMMEL"), {901}}, // description, any case
            {QStringLiteral("uten kostnad"), {903}}, // customer solution
            {QStringLiteral("2,5 mm"), {903}},
            {QStringLiteral("Per's"), {}},
            {QStringLiteral("%"), {}},
            {QStringLiteral("_"), {}},
            {QStringLiteral("\\"), {}},
            {QStringLiteral("\"stige\" OR 1=1 --"), {}},
    };
    ShowDeviationList();
    TDeviationListForm *list = DeviationListForm;
    for (const auto &[typed, ids] : searches) {
        list->chooseFilter(DeviationFilterText);
        QVERIFY(!list->Edit1->isHidden());
        list->Edit1->clear();
        QTest::keyClicks(list->Edit1, typed);
        QVERIFY(table()->isActive());
        QVERIFY2(listedIds() == ids, qPrintable(typed));
        // The search is saved in the settings as typed, and choosing the text filter again fills
        // the field with it and runs it once more.
        QCOMPARE(RegReadString(QStringLiteral("DeviationSearchStr")), typed);
        // "Filter ..." again runs the saved search.
        list->chooseFilter(DeviationFilterAll);
        QCOMPARE(listedIds().size(), 5);
        list->chooseFilter(DeviationFilterText);
        QCOMPARE(list->Edit1->text(), typed);
        QVERIFY2(listedIds() == ids, qPrintable(typed));
    }
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestDeviations::openersFilterTheList()
{
    // The main window: open deviations and events alike, though the box reads "Åpne avvik".
    auto main = std::make_unique<TMainForm6>();
    // The global pointer is set only for the duration of the click and cleared before the
    // unique_ptr frees the window.
    MainForm6 = main.get();
    main->moduleClicked(MainModule::Deviation);
    MainForm6 = nullptr;
    QVERIFY(DeviationListForm && DeviationListForm->isVisible());
    QCOMPARE(table()->filterSql(), QStringLiteral("status<5"));
    QCOMPARE(listedIds(), (QList<int> {901, 902}));
    QCOMPARE(DeviationListForm->ComboBox1->currentText(), QStringLiteral("Åpne avvik"));

    // "Filter ..." with no saved search keeps the filter.
    DeviationListForm->chooseFilter(DeviationFilterText);
    // With no saved search, choosing the text filter keeps status<5 instead of clearing it.
    QCOMPARE(table()->filterSql(), QStringLiteral("status<5"));

    // A project's deviations.
    QVERIFY(f->exec(QStringLiteral("UPDATE deviations SET projectid=77 WHERE id IN (903, 904)")));
    ShowProjectRelated(ProjectRelated::Deviations, 77);
    QCOMPARE(table()->filterSql(), QStringLiteral("projectid=77"));
    QCOMPARE(listedIds(), (QList<int> {903, 904}));

    // The to-do page's "Avvik" shows the list as it stands.
    EnsureCalendarToDoListForm()->LinkClick(QStringLiteral("Avvik"));
    QCOMPARE(table()->filterSql(), QStringLiteral("projectid=77"));

    // A purchase's and an invoice's "Avvik" links.
    auto chooseDeviations = [] {
        onNextModal([](QWidget *modal) {
            QTest::mouseClick(modal->findChild<QAbstractButton *>(QStringLiteral("Label10")),
                              Qt::LeftButton);
        });
    };
    m->TableOpen(m->POTable, false, false);
    QVERIFY(m->POTable->locate(QStringLiteral("id"), 1));
    chooseDeviations();
    ShowPOLinks(EnsurePOListForm());
    QCOMPARE(table()->filterSql(), QStringLiteral("poid=1"));
    QCOMPARE(listedIds(), (QList<int> {901, 903}));
    m->TableOpen(m->InvoiceTable, false, false);
    QVERIFY(m->InvoiceTable->locate(QStringLiteral("id"), 1));
    chooseDeviations();
    ShowInvoiceLinks(DeviationListForm);
    QCOMPARE(table()->filterSql(), QStringLiteral("invoiceid=1"));
    QCOMPARE(listedIds(), QList<int> {903});
    QVERIFY(f->prompt().messages.isEmpty());

    // A company as customer or as vendor.
    QCOMPARE(DeviationCompanyFilter(2), QStringLiteral("(companyid=2) OR (vendorid=2)"));
    table()->setFilterSql(DeviationCompanyFilter(2));
    QCOMPARE(listedIds(), (QList<int> {901, 903}));
}

void TestDeviations::statisticsOfAYear()
{
    // Two more in December 2026: one of an unknown state, one registered; and rows without a
    // date, which count in no year.
    QVERIFY(f->exec(
            QStringLiteral("INSERT INTO deviations (id, deviationdate, status, object_tag) VALUES "
                           "(1, '2026-12-01', 7, 0), (2, '2026-12-31', 1, 1), (3, NULL, 1, 0), "
                           "(4, '0000-00-00', 5, 0)")));
    // The extra rows 1 to 4 make 2026 hold 901 to 904 plus rows 1 and 2; rows 3 and 4 have no
    // usable date and are in no month.
    DeviationStatusCounts counts;
    QVERIFY(CountDeviationStatus(*m, 2026, QString(), &counts));
    // Row 0 holds the heads, rows 1 to 12 the months and row 13 the sums; a count of zero is an
    // empty cell.
    const QList<QStringList> grid = DeviationStatusGrid(counts);
    QCOMPARE(grid.size(), 14);
    QCOMPARE(grid.at(0),
             (QStringList {"", "Alle avvik", "Registrert, ikke behandlet", "Under behandling",
                           "Registrert og under behandling", "Ferdigstilt avvik", "Avvist"}));
    // December: 901 and 2 registered (thrice each), 1 of state 7 only under "Alle avvik".
    QCOMPARE(grid.at(12), (QStringList {"Desember", "3", "2", "", "2", "", ""}));
    // 902 in progress in November, 903 finished in October and 904 rejected in September; the
    // fifth column counts registered and in-progress rows together.
    QCOMPARE(grid.at(11), (QStringList {"November", "1", "", "1", "1", "", ""}));
    QCOMPARE(grid.at(10), (QStringList {"Oktober", "1", "", "", "", "1", ""}));
    QCOMPARE(grid.at(9), (QStringList {"September", "1", "", "", "", "", "1"}));
    QCOMPARE(grid.at(1), (QStringList {"Januar", "", "", "", "", "", ""}));
    // Six rows in 2026 in all: 905 is in 2025 and rows 3 and 4 are in no year.
    QCOMPARE(grid.at(13), (QStringList {"SUM", "6", "2", "1", "3", "1", "1"}));
    // A year without rows leaves every count empty, the sums too.
    QVERIFY(CountDeviationStatus(*m, 2019, QString(), &counts));
    for (const QStringList &row : DeviationStatusGrid(counts).mid(1))
        QCOMPARE(row.mid(1), QStringList(6, QString()));

    // The window: the years from 2005 to this one, this one chosen.
    ShowDeviationList();
    DeviationListForm->chooseFilter(DeviationFilterAll);
    DeviationListForm->Summer1Click();
    TDeviationStatusForm *form = DeviationStatusForm;
    QVERIFY(form && form->isVisible());
    QCOMPARE(form->YearCombo->itemText(0), QStringLiteral("2005"));
    QCOMPARE(form->YearCombo->currentText(), QString::number(QDate::currentDate().year()));
    QCOMPARE(form->YearCombo->currentIndex(), form->YearCombo->count() - 1);
    // With the list on "Alle", the tick for the list's filter is off and the title is "Reklamasjon
    // status".
    QVERIFY(!form->FilterCheck->isChecked());
    QCOMPARE(form->windowTitle(), QStringLiteral("Reklamasjon status"));
    // Choosing a year recounts at once: 905, finished in June 2025, is the year's only row.
    form->YearCombo->setCurrentIndex(form->YearCombo->findText(QStringLiteral("2025")));
    QCOMPARE(form->Grid->item(6, 0)->text(), QStringLiteral("Juni"));
    QCOMPARE(form->Grid->item(6, 5)->text(), QStringLiteral("1"));
    QCOMPARE(form->Grid->item(13, 1)->text(), QStringLiteral("1"));
}

void TestDeviations::statisticsFilterTick()
{
    ShowDeviationList();
    DeviationListForm->chooseFilter(DeviationFilterAllEvents);
    DeviationListForm->Summer1Click();
    TDeviationStatusForm *form = DeviationStatusForm;
    form->YearCombo->setCurrentIndex(form->YearCombo->findText(QStringLiteral("2026")));
    // With a list filter chosen, the tick starts on and names that filter, and the title changes.
    QVERIFY(form->FilterCheck->isChecked());
    QCOMPARE(form->FilterCheck->text(), QStringLiteral("Bruk valgt filter (Alle RUH)"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Avvik Status"));
    // 902 in November, 904 in September.
    QCOMPARE(form->Grid->item(13, 1)->text(), QStringLiteral("2"));
    QCOMPARE(form->Grid->item(11, 3)->text(), QStringLiteral("1"));

    // Off: every row, and the shared dataset loses the list's filter; on: it comes back.
    form->FilterCheck->click();
    QCOMPARE(table()->filterSql(), QString());
    QCOMPARE(form->Grid->item(13, 1)->text(), QStringLiteral("4"));
    QCOMPARE(table()->recordCount(), 5);
    form->FilterCheck->click();
    QCOMPARE(table()->filterSql(), QStringLiteral("object_tag=1"));
    QCOMPARE(form->Grid->item(13, 1)->text(), QStringLiteral("2"));
    QCOMPARE(table()->recordCount(), 2);
}

void TestDeviations::statisticsCsvReadBack()
{
    ShowDeviationList();
    DeviationListForm->chooseFilter(DeviationFilterAll);
    DeviationListForm->Summer1Click();
    TDeviationStatusForm *form = DeviationStatusForm;
    form->YearCombo->setCurrentIndex(form->YearCombo->findText(QStringLiteral("2026")));
    const QString path = m_dir.filePath(QStringLiteral("avvik.csv"));
    // Year 2026 on the seed rows: 901 registered, 902 in progress, 903 finished, 904 rejected, so
    // the sums read 4, 1, 1, 2, 1, 1.
    QVERIFY(form->ExportTo(path));
    // Python's own CSV reader: 14 rows of 7 cells, the heads and counts as shown.
    QProcess py;
    py.start(QStringLiteral("/usr/bin/python3"),
             {QStringLiteral("-c"),
              QStringLiteral("import csv,sys\n"
                             "rows=list(csv.reader(open(sys.argv[1],encoding='cp1252',"
                             "newline='')))\n"
                             "print(len(rows)); print(set(len(r) for r in rows))\n"
                             "print(rows[0][2]); print('|'.join(rows[13]))"),
              path});
    // Waits up to 30 seconds for the Python process to finish.
    QVERIFY(py.waitForFinished(30000));
    QCOMPARE(py.exitCode(), 0);
    const QStringList out = QString::fromUtf8(py.readAllStandardOutput()).split(QLatin1Char('\n'));
    QCOMPARE(out.value(0), QStringLiteral("14"));
    QCOMPARE(out.value(1), QStringLiteral("{7}"));
    QCOMPARE(out.value(2), QStringLiteral("Registrert, ikke behandlet"));
    QCOMPARE(out.value(3), QStringLiteral("SUM|4|1|1|2|1|1"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    // Lines end in CR LF.
    QVERIFY(file.readLine().endsWith("\r\n"));

    // A quote in a cell is doubled inside quotes.
    QCOMPARE(DeviationCsvLine({QStringLiteral("a\"b"), QString(), QStringLiteral("c")}),
             QStringLiteral("\"a\"\"b\",,c"));
    // A folder that cannot be written: said, and false.
    QVERIFY(!form->ExportTo(QStringLiteral("/proc/ingen/avvik.csv")));
    // The failed export shows exactly one message.
    QCOMPARE(f->prompt().messages.size(), 1);
}

void TestDeviations::mailToTheDeviationsContact()
{
    const QString folder = m_dir.filePath(QStringLiteral("pdf"));
    QVERIFY(QDir().mkpath(folder));
    // The PDF folder is taken from this setting, and the attachment is looked for there as D plus
    // the id plus ".PDF".
    RegWriteString(QStringLiteral("PDF-mappe"), folder);
    // 902's contact is Per Fjellheim; the shared contact query may stand anywhere.
    m->ReopenContactQuery();
    // The contact query is left on row 4 while the mail is asked for with 1, so the recipient does
    // not come from the query's current row.
    QVERIFY(m->ContactQuery->locate(QStringLiteral("id"), 4));
    DeviationMail mail = DeviationMailOf(1, 902, QStringLiteral("Uønsket hendelse"));
    QCOMPARE(mail.recipient, QStringLiteral("per@fjellheimbygg.no"));
    QCOMPARE(mail.subject, QStringLiteral("Uønsket hendelse 902"));
    // No attachment while the PDF file does not exist.
    QVERIFY(mail.attachment.isEmpty());
    QVERIFY(!QFile::exists(folder + QStringLiteral("/D902.PDF")));
    // The PDF goes along once it is there.
    QFile pdf(folder + QStringLiteral("/D902.PDF"));
    QVERIFY(pdf.open(QIODevice::WriteOnly));
    pdf.close();
    mail = DeviationMailOf(1, 902, QStringLiteral("Uønsket hendelse"));
    QCOMPARE(mail.attachment, folder + QStringLiteral("/D902.PDF"));
    // Without a contact there is no recipient.
    mail = DeviationMailOf(0, 901, QStringLiteral("Avvik"));
    // With 0 the recipient is empty, while the subject is still the title and the id.
    QVERIFY(mail.recipient.isEmpty());
    QCOMPARE(mail.subject, QStringLiteral("Avvik 901"));
}

// QTEST_MAIN creates the application and runs each private slot in order, with init before it and
// cleanup after it.
QTEST_MAIN(TestDeviations)
#include "tst_deviations.moc"
