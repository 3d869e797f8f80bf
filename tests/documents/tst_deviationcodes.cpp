/*
 * Covers the deviation code helpers: the status and grade texts, the four check lists with their
 * item counts and column names, and how ticks are stored as strings. A stored string has one
 * character per list item: a ticked item gets its index digit, an unticked one a space. On
 * reading, any character other than a space counts as a tick, a short string is padded and a long
 * one is cut to the list's length. Writing and then reading a string must give back the ticks it
 * was built from.
 */
#include "core/DeviationCodes.h"

#include <QtTest>

// The deviation code set: status and severity texts and the reading of the four stored
// check-list strings.
class TestDeviationCodes : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void statusTexts_data();
    void statusTexts();
    void gradeTexts();
    void listsAndColumns();
    void readCheckList_data();
    void readCheckList();
    void writeCheckList_data();
    void writeCheckList();
};

void TestDeviationCodes::statusTexts_data()
{
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("text");
    QTest::newRow("1") << 1 << "Registrert";
    QTest::newRow("3") << 3 << "Under behandling";
    QTest::newRow("5") << 5 << "Ferdigstilt";
    // Codes 1, 3, 5 and 10 have texts; the gaps 0 and 4 give an empty string rather than failing.
    QTest::newRow("10") << 10 << "Avist";
    QTest::newRow("0") << 0 << "";
    QTest::newRow("4") << 4 << "";
}

void TestDeviationCodes::statusTexts()
{
    QFETCH(int, status);
    QFETCH(QString, text);
    QCOMPARE(DeviationStatusText(status), text);
}

void TestDeviationCodes::gradeTexts()
{
    QCOMPARE(DeviationGradeText(1), QStringLiteral("Fullt akseptabelt"));
    QCOMPARE(DeviationGradeText(5), QStringLiteral("Katastrofalt"));
    // Grades run from 1 to 5; anything outside that range gives an empty text.
    QVERIFY(DeviationGradeText(0).isEmpty());
    QVERIFY(DeviationGradeText(6).isEmpty());
}

void TestDeviationCodes::listsAndColumns()
{
    QCOMPARE(DeviationCheckListItems(DeviationCheckList::Type).size(), 10);
    QCOMPARE(DeviationCheckListItems(DeviationCheckList::Cause).size(), 9);
    QCOMPARE(DeviationCheckListItems(DeviationCheckList::Impact).size(), 10);
    QCOMPARE(DeviationCheckListItems(DeviationCheckList::Corrective).size(), 6);
    QCOMPARE(DeviationCheckListColumn(DeviationCheckList::Type), QStringLiteral("damagetype"));
    QCOMPARE(DeviationCheckListColumn(DeviationCheckList::Corrective),
             QStringLiteral("corrective"));
    QCOMPARE(DeviationCheckListItems(DeviationCheckList::Type).last(), QStringLiteral("Død"));
}

void TestDeviationCodes::readCheckList_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("ticked");
    const int type = int(DeviationCheckList::Type);
    const int corrective = int(DeviationCheckList::Corrective);
    // Type has 10 items, so this string is ten characters long; the digits at indices 0 and 2 tick
    // the first and third items.
    QTest::newRow("as stored") << type << "0 2       "
                               << QStringList {"Feil fra leverandør", "Feil i egen utførelse"};
    QTest::newRow("short string padded")
            << type << "0 2" << QStringList {"Feil fra leverandør", "Feil i egen utførelse"};
    QTest::newRow("empty") << type << "" << QStringList();
    // Corrective has 6 items, so only the first six characters are read; they are all spaces, and
    // the x's after them are dropped.
    QTest::newRow("long string cut") << corrective << "      xxxx" << QStringList();
    // Here index 0 has "x", index 2 has "-" and index 5 has "." — none of them a digit, yet all
    // three tick: items 1, 3 and 6.
    QTest::newRow("any character ticks")
            << corrective << "x -  ."
            << QStringList {"Erstatning til kunde", "Kreditering", "Korreks til ansvarlig"};
}

void TestDeviationCodes::readCheckList()
{
    QFETCH(int, list);
    QFETCH(QString, stored);
    QFETCH(QStringList, ticked);
    const auto l = DeviationCheckList(list);
    QCOMPARE(TickedDeviationItems(l, stored), ticked);
    // Reading gives one flag per list item, however long the stored string is.
    QCOMPARE(ReadDeviationCheckList(l, stored).size(), DeviationCheckListItems(l).size());
}

void TestDeviationCodes::writeCheckList_data()
{
    QTest::addColumn<int>("list");
    QTest::addColumn<QList<bool>>("ticks");
    QTest::addColumn<QString>("stored");
    const int type = int(DeviationCheckList::Type);
    const int cause = int(DeviationCheckList::Cause);
    QTest::newRow("first and third") << type << QList<bool> {true, false, true} << "0 2       ";
    // No ticks still makes a full-length string: nine spaces for the nine Cause items.
    QTest::newRow("none") << cause << QList<bool>() << "         ";
    QTest::newRow("all") << cause << QList<bool>(9, true) << "012345678";
    // Ticks past the sixth Corrective item are dropped, so the string stops at "5".
    QTest::newRow("more ticks than items")
            << int(DeviationCheckList::Corrective) << QList<bool>(12, true) << "012345";
}

// The stored string is as long as the list, and reads back as the ticks it was made from.
void TestDeviationCodes::writeCheckList()
{
    QFETCH(int, list);
    QFETCH(QList<bool>, ticks);
    QFETCH(QString, stored);
    const auto l = DeviationCheckList(list);
    QCOMPARE(DeviationCheckListString(l, ticks), stored);
    const QList<bool> back = ReadDeviationCheckList(l, stored);
    for (int i = 0; i < back.size(); ++i)
        QCOMPARE(back.at(i), ticks.value(i));
}

QTEST_MAIN(TestDeviationCodes)
#include "tst_deviationcodes.moc"
