#include "DataModuleFixture.h"
#include "ServerLog.h"
#include "TestDatabase.h"

#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/ui/BvWindow.h"
#include "documents/DeviationData.h"
#include "documents/ui/DeviationData.h"
#include "documents/ui/DeviationList.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "shell/ProgramHooks.h"
#include "trade/ui/TradeList.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QtTest>

#include <memory>

// "Avvik og RUH" typed in place on the seed business (deviations 901 to 905): the deviation's
// own columns are stored from the grid as the card stores them, the looked-up ones are not
// typed in, and without the write right nothing is.
class TestDeviationGrid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void ownColumnsStored_data();
    void ownColumnsStored();
    void escapeCancels_data();
    void escapeCancels();
    void onlyOwnColumnsWithWriteRight_data();
    void onlyOwnColumnsWithWriteRight();
    void refusedOnce_data();
    void refusedOnce();
    void cardOpenOnTheRow_data();
    void cardOpenOnTheRow();

private:
    TradeListGrid *showList();
    QModelIndex cell(int id, const char *field);
    // Keys as the user types them: the first opens the cell, the rest go to its editor.
    void typeInCell(int id, const char *field, const QString &text);
    QString stored(int id, const char *column) const;
    Dataset *table() const { return m->DeviationTable; }

    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
    TradeListGrid *grid = nullptr;
};

void TestDeviationGrid::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    InstallWindowHooks();
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
}

void TestDeviationGrid::cleanup()
{
    delete DeviationDataForm;
    delete DeviationListForm;
    grid = nullptr;
    m = nullptr;
    f.reset();
}

TradeListGrid *TestDeviationGrid::showList()
{
    ShowDeviationListFiltered(QString());
    TDeviationListForm *list = DeviationListForm;
    if (!list || !QTest::qWaitForWindowActive(list))
        return nullptr;
    grid = list->DeviationGrid;
    grid->setFocus();
    return grid;
}

QModelIndex TestDeviationGrid::cell(int id, const char *field)
{
    // Found as the eye finds it: the dataset is not moved off a row being edited.
    DatasetModel *model = grid->datasetModel();
    for (int row = 0; row < table()->recordCount(); ++row) {
        if (table()->idAt(row) == id)
            return model->index(row, model->columnOf(QString::fromLatin1(field)));
    }
    return {};
}

void TestDeviationGrid::typeInCell(int id, const char *field, const QString &text)
{
    grid->setCurrentIndex(cell(id, field));
    QTest::keyClick(grid, text.at(0).toLatin1());
    if (QWidget *editor = QApplication::focusWidget(); editor && editor != grid)
        QTest::keyClicks(editor, text.mid(1));
}

QString TestDeviationGrid::stored(int id, const char *column) const
{
    return f->scalar(QStringLiteral("SELECT IFNULL(%1, 'NULL') FROM deviations WHERE id=%2")
                             .arg(QLatin1String(column))
                             .arg(id))
            .toString();
}

void TestDeviationGrid::ownColumnsStored_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("byEnter"); // else by leaving the row
    QTest::addColumn<QString>("stored");
    QTest::newRow("tekst, Enter") << QByteArray("subject") << QStringLiteral("Knust trommel")
                                  << true << QStringLiteral("Knust trommel");
    QTest::newRow("tekst, leaving the row")
            << QByteArray("subject") << QStringLiteral("Trommel æøå") << false
            << QStringLiteral("Trommel æøå");
    QTest::newRow("dato, Enter") << QByteArray("deviationdate") << QStringLiteral("12.03.2026")
                                 << true << QStringLiteral("2026-03-12");
    QTest::newRow("dato in six digits, leaving the row")
            << QByteArray("deviationdate") << QStringLiteral("010226") << false
            << QStringLiteral("2026-02-01");
    QTest::newRow("type RUH, Enter")
            << QByteArray("object_tag") << QStringLiteral("R") << true << QStringLiteral("1");
    QTest::newRow("type RUH, leaving the row")
            << QByteArray("object_tag") << QStringLiteral("R") << false << QStringLiteral("1");
}

// Each own column typed on deviation 901 is stored as typed, by Enter or by leaving the row;
// Enter on the stored row opens its card as before.
void TestDeviationGrid::ownColumnsStored()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, typed);
    QFETCH(bool, byEnter);
    QFETCH(QString, stored);
    QVERIFY(showList());
    typeInCell(901, field.constData(), typed);
    if (byEnter) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    } else {
        const QModelIndex other = cell(902, "subject");
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(other).center());
        QCOMPARE(table()->fieldByName(QStringLiteral("id")).asInteger(), 902);
    }
    QCOMPARE(table()->state(), Dataset::State::Browse);
    QCOMPARE(this->stored(901, field.constData()), stored);
    QVERIFY(f->prompt().messages.isEmpty());
    QVERIFY(!DeviationDataForm || !DeviationDataForm->isVisible());

    QVERIFY(table()->locate(QStringLiteral("id"), 901));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Return);
    QVERIFY(DeviationDataForm && DeviationDataForm->isVisible());
}

void TestDeviationGrid::escapeCancels_data()
{
    QTest::addColumn<bool>("inTheCell"); // else after the typing went into the row
    QTest::newRow("Escape in the cell") << true;
    QTest::newRow("Escape on the row being edited") << false;
}

// Escape drops what was typed: in the open cell, or the whole row once the typing is in it.
// Nothing is sent, and the list stays open.
void TestDeviationGrid::escapeCancels()
{
    QFETCH(bool, inTheCell);
    QVERIFY(showList());
    const ServerLog log(f->db().databaseName());
    QVERIFY2(log.error().isEmpty(), qPrintable(log.error()));
    typeInCell(903, "subject", QStringLiteral("Ikke lagret"));
    if (!inTheCell) {
        // Tab puts it into the row and goes on to the next cell, storing nothing.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), grid);
        QCOMPARE(table()->state(), Dataset::State::Edit);
        QCOMPARE(table()->fieldByName(QStringLiteral("subject")).asString(),
                 QStringLiteral("Ikke lagret"));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QCoreApplication::processEvents();
    QCOMPARE(table()->state(), Dataset::State::Browse);
    QCOMPARE(table()->fieldByName(QStringLiteral("subject")).asString(),
             QStringLiteral("Feil dimensjon på kabel til tavle"));
    QVERIFY(DeviationListForm->isVisible());
    QCOMPARE(stored(903, "subject"), QStringLiteral("Feil dimensjon på kabel til tavle"));
    QVERIFY(log.writing(QStringLiteral("deviations")).isEmpty());
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestDeviationGrid::onlyOwnColumnsWithWriteRight_data()
{
    QTest::addColumn<QString>("rights");
    QTest::newRow("administrator") << QString();
    QTest::newRow("RWIF, as Ørjan has") << QStringLiteral("deviations=RWIF;");
    QTest::newRow("read only") << QStringLiteral("deviations=RF;");
}

// The deviation's own columns are typed in with the write right, the looked-up names and the
// number never; without the right no cell opens and nothing is sent.
void TestDeviationGrid::onlyOwnColumnsWithWriteRight()
{
    QFETCH(QString, rights);
    if (!rights.isEmpty()) {
        IsAdministrator = false;
        UserRights = rights + QStringLiteral("company=R;users=R;orders=R;po=R;invoice=R;");
    }
    const bool writes = !rights.contains(QLatin1String("RF"));
    QVERIFY(showList());
    const ServerLog log(f->db().databaseName());
    QVERIFY2(log.error().isEmpty(), qPrintable(log.error()));
    const QList<std::pair<const char *, bool>> columns = {
            {"object_tag", writes}, {"id", false},         {"deviationdate", writes},
            {"subject", writes},    {"initials", false},   {"companyname", false},
            {"vendorname", false},  {"ordernumber", false}};
    for (const auto &[field, typedIn] : columns) {
        const QModelIndex at = cell(903, field);
        QVERIFY2(at.isValid(), field);
        QCOMPARE(bool(at.flags() & Qt::ItemIsEditable), typedIn);
        const QString before = at.data().toString();
        grid->setFocus();
        grid->setCurrentIndex(at);
        QTest::keyClick(grid, Qt::Key_X);
        QCOMPARE(QApplication::focusWidget() != grid, typedIn);
        if (typedIn)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QCOMPARE(table()->state(), Dataset::State::Browse);
        QCOMPARE(at.data().toString(), before);
    }
    QVERIFY(log.writing(QStringLiteral("deviations")).isEmpty());
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestDeviationGrid::refusedOnce_data()
{
    QTest::addColumn<QByteArray>("field");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("rightsThen"); // the user's rights once the list is open
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("keptInRow"); // else dropped with the cell
    QTest::newRow("a date that is none")
            << QByteArray("deviationdate") << QStringLiteral("31.02.2026") << QString()
            << QStringLiteral("'31.02.2026' er ikke en gyldig dato.") << false;
    QTest::newRow("the write right taken meanwhile")
            << QByteArray("subject") << QStringLiteral("Ny tekst")
            << QStringLiteral("deviations=RF;")
            << QStringLiteral("Du har ikke tilgang til å endre tabellen Avvik.") << true;
}

// What the card refuses the grid refuses with the card's one message and stores nothing: a
// text that is no date is dropped with its cell, as the other lists drop it; a row the server
// may not take keeps its typing until Escape cancels it.
void TestDeviationGrid::refusedOnce()
{
    QFETCH(QByteArray, field);
    QFETCH(QString, typed);
    QFETCH(QString, rightsThen);
    QFETCH(QString, message);
    QFETCH(bool, keptInRow);
    QVERIFY(showList());
    const QString before = stored(901, field.constData());
    if (!rightsThen.isEmpty()) {
        IsAdministrator = false;
        UserRights = rightsThen;
    }
    typeInCell(901, field.constData(), typed);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCoreApplication::processEvents();
    QCOMPARE(f->prompt().messages, QStringList {message});
    QCOMPARE(stored(901, field.constData()), before);
    QCOMPARE(table()->state(), keptInRow ? Dataset::State::Edit : Dataset::State::Browse);
    QCOMPARE(table()->fieldByName(QString::fromLatin1(field)).asString() == typed, keptInRow);
    if (keptInRow) {
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Escape);
        QCOMPARE(table()->state(), Dataset::State::Browse);
        QVERIFY(DeviationListForm->isVisible());
    }
    QCOMPARE(f->prompt().messages.size(), 1);
    QCOMPARE(stored(901, field.constData()), before);
}

void TestDeviationGrid::cardOpenOnTheRow_data()
{
    QTest::addColumn<bool>("byEnter"); // else by leaving the row
    QTest::newRow("Enter") << true;
    QTest::newRow("leaving the row") << false;
}

// The card open on the row typed in the grid: the row is stored with what the card holds of it
// (its ticks) as the card's save stores it; a row the card edits is not the grid's to cancel.
void TestDeviationGrid::cardOpenOnTheRow()
{
    QFETCH(bool, byEnter);
    QVERIFY(showList());
    grid->setCurrentIndex(cell(904, "subject"));
    ShowDeviationDataForm();
    TDeviationDataForm *card = DeviationDataForm;
    QVERIFY(card && card->isVisible());
    card->CheckLists.at(0)->item(1)->click();
    QCOMPARE(table()->state(), Dataset::State::Edit);

    ShowInFront(DeviationListForm);
    QVERIFY(QTest::qWaitForWindowActive(DeviationListForm));
    typeInCell(904, "subject", QStringLiteral("Bil i innkjørselen"));
    if (byEnter) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCoreApplication::processEvents();
    } else {
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                          grid->visualRect(cell(903, "subject")).center());
    }
    QCOMPARE(table()->state(), Dataset::State::Browse);
    QCOMPARE(stored(904, "subject"), QStringLiteral("Bil i innkjørselen"));
    QCOMPARE(stored(904, "damagetype"), QStringLiteral(" 1        "));
    QVERIFY(card->isVisible());
    if (!byEnter) {
        // The card follows the row the list moved to, as every card over a list does.
        QCOMPARE(card->currentId(), 903);
        return;
    }
    QCOMPARE(card->currentId(), 904);
    QVERIFY(card->CheckLists.at(0)->item(1)->isChecked());

    // Escape in the list closes it and leaves the card's own edit to the card.
    card->CheckLists.at(0)->item(2)->click();
    QCOMPARE(table()->state(), Dataset::State::Edit);
    ShowInFront(DeviationListForm);
    QVERIFY(QTest::qWaitForWindowActive(DeviationListForm));
    grid->setFocus();
    QTest::keyClick(grid, Qt::Key_Escape);
    QVERIFY(!DeviationListForm->isVisible());
    QCOMPARE(table()->state(), Dataset::State::Edit);
    QVERIFY(card->CheckLists.at(0)->item(2)->isChecked());
    QCOMPARE(stored(904, "damagetype"), QStringLiteral(" 1        "));
    QVERIFY(f->prompt().messages.isEmpty());
}

QTEST_MAIN(TestDeviationGrid)
#include "tst_deviationgrid.moc"
