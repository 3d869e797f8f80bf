/*
 * Drives the global period chooser returned by DateUnitPeriod through fixed days and checks three
 * things: the text it leaves in its from and to fields, the working year in CurrentYear, and what
 * ApplyPeriod and publish write to PeriodFrom, PeriodTo, PeriodWeek and the entry and order date
 * filters. Before each test, init recreates a TempSettings and a ScriptedPrompt and resets these
 * globals to calendar 2015 with a salary start day of 20, so rows do not inherit state from
 * earlier tests. Prompts are read back from the scripted prompt's messages list, where an empty
 * list means no message was shown. Field text is day.month.year, while PeriodFrom and PeriodTo are
 * year.month.day.
 */
#include "ScriptedPrompt.h"
#include "TempSettings.h"

#include "core/BasicRoutines.h"
#include "core/DateUnit.h"
#include "core/SettingsStore.h"
#include "platform/Field.h"

#include <QtTest>

// The period chooser's computations on fixed days: the 22 periods, the steps, typed dates
// and the global period they publish.
class TestDateUnit : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Runs before every test slot and every data row, resetting the chooser and the globals it
    // reads and writes.
    void init();
    void cleanup();

    // Each *_data slot fills rows for the slot of the same name, and QtTest runs that slot once
    // per row, with init and cleanup around it.
    void periods_data();
    void periods();
    void periodFilters();
    void lastYearGoesBackEachTime();
    void chosenDates_data();
    void chosenDates();
    void salaryPeriod_data();
    void salaryPeriod();
    void steps_data();
    void steps();
    void stepsKeepWorkingYear();
    void stepOnTextThatIsNoDate();
    void typedDates_data();
    void typedDates();
    void typedTextThatIsNoDate_data();
    void typedTextThatIsNoDate();
    void weekOnlyForWeekPeriods_data();
    void weekOnlyForWeekPeriods();
    void applyPeriodLeavesTheWeek();
    void pickDateStart_data();
    void pickDateStart();

private:
    // Created in init before SalaryStartDate is written, and destroyed in cleanup after the
    // prompt.
    std::unique_ptr<TempSettings> m_settings;
    // Its messages list is what the tests compare with the expected prompt texts.
    std::unique_ptr<ScriptedPrompt> m_prompt;
};

void TestDateUnit::init()
{
    m_settings = std::make_unique<TempSettings>();
    m_prompt = std::make_unique<ScriptedPrompt>();
    // Working year 2015 and published period 2015.01.01 to 2015.12.31 with week 0;
    // typedTextThatIsNoDate checks that a failed publish leaves exactly these values.
    CurrentYear = QStringLiteral("2015");
    PeriodFrom = QStringLiteral("2015.01.01");
    PeriodTo = QStringLiteral("2015.12.31");
    PeriodWeek = 0;
    // Salary periods start on day 20, so with today 05.03.2015 the salary row in periods_data runs
    // 20.02.2015 to 19.03.2015.
    RegWriteString(QStringLiteral("SalaryStartDate"), QStringLiteral("20"));
    // The chooser is global, so its selection and fields are cleared here or the previous test's
    // click would still show.
    DateUnitPeriod().setSelected(PeriodThisYear);
    DateUnitPeriod().setFields(QString(), QString());
}

void TestDateUnit::cleanup()
{
    // Released in reverse order of creation, the prompt before the settings.
    m_prompt.reset();
    m_settings.reset();
}

void TestDateUnit::periods_data()
{
    // Columns: the day used as today, CurrentYear before the click, the period index, the expected
    // field texts and CurrentYear after the click.
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("year");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("yearAfter");

    // Weeks run Monday to Sunday here, so this Thursday's week is 02.03 to 08.03 and the week
    // before is 23.02 to 01.03.
    const QDate thu(2015, 3, 5); // a Thursday
    const QString y = QStringLiteral("2015");
    QTest::newRow("I dag") << thu << y << 1 << "05.03.2015"
                           << "05.03.2015" << y;
    QTest::newRow("Denne uken") << thu << y << 2 << "02.03.2015"
                                << "08.03.2015" << y;
    QTest::newRow("Forrige uke") << thu << y << 3 << "23.02.2015"
                                 << "01.03.2015" << y;
    QTest::newRow("Denne måned") << thu << y << 4 << "01.03.2015"
                                 << "31.03.2015" << y;
    QTest::newRow("Forrige måned") << thu << y << 5 << "01.02.2015"
                                   << "28.02.2015" << y;
    QTest::newRow("Dette år") << thu << y << 6 << "01.01.2015"
                              << "31.12.2015" << y;
    // Index 7 is the only row in this 2015 block that moves CurrentYear, one year back to 2014.
    QTest::newRow("Forrige år") << thu << y << 7 << "01.01.2014"
                                << "31.12.2014"
                                << "2014";
    // Index 8 spans the year before the working year through the end of the working year,
    // 01.01.2014 to 31.12.2015.
    QTest::newRow("Siste to år") << thu << y << 8 << "01.01.2014"
                                 << "31.12.2015" << y;
    QTest::newRow("1. kvartal") << thu << y << 9 << "01.01.2015"
                                << "31.03.2015" << y;
    QTest::newRow("2. kvartal") << thu << y << 10 << "01.04.2015"
                                << "30.06.2015" << y;
    QTest::newRow("3. kvartal") << thu << y << 11 << "01.07.2015"
                                << "30.09.2015" << y;
    QTest::newRow("4. kvartal") << thu << y << 12 << "01.10.2015"
                                << "31.12.2015" << y;
    QTest::newRow("Første halvår") << thu << y << 13 << "01.01.2015"
                                   << "30.06.2015" << y;
    QTest::newRow("Andre halvår") << thu << y << 14 << "01.07.2015"
                                  << "31.12.2015" << y;
    QTest::newRow("Januar - Februar") << thu << y << 15 << "01.01.2015"
                                      << "28.02.2015" << y;
    QTest::newRow("Mars -April") << thu << y << 16 << "01.03.2015"
                                 << "30.04.2015" << y;
    QTest::newRow("Mai - Juni") << thu << y << 17 << "01.05.2015"
                                << "30.06.2015" << y;
    QTest::newRow("Jui - August") << thu << y << 18 << "01.07.2015"
                                  << "31.08.2015" << y;
    QTest::newRow("September - Oktober") << thu << y << 19 << "01.09.2015"
                                         << "31.10.2015" << y;
    QTest::newRow("November - Desember") << thu << y << 20 << "01.11.2015"
                                         << "31.12.2015" << y;
    // The salary period starts on the 20th of the previous month and ends the day before the 20th
    // of this month.
    QTest::newRow("Lønnsperiode") << thu << y << 21 << "20.02.2015"
                                  << "19.03.2015" << y;

    // The working year differs from the calendar's.
    const QString y13 = QStringLiteral("2013");
    // With working year 2013, month and quarter periods take the month from today (March) but the
    // year from CurrentYear.
    QTest::newRow("2013: Denne måned") << thu << y13 << 4 << "01.03.2013"
                                       << "31.03.2013" << y13;
    // Index 5 is the exception: it follows the calendar and gives February 2015 while CurrentYear
    // stays 2013.
    QTest::newRow("2013: Forrige måned by the calendar") << thu << y13 << 5 << "01.02.2015"
                                                         << "28.02.2015" << y13;
    QTest::newRow("2013: 1. kvartal") << thu << y13 << 9 << "01.01.2013"
                                      << "31.03.2013" << y13;
    QTest::newRow("2013: Siste to år") << thu << y13 << 8 << "01.01.2012"
                                       << "31.12.2013" << y13;
    // Index 6 ignores the working year, uses today's year, and sets CurrentYear back to 2015.
    QTest::newRow("2013: Dette år brings the year back") << thu << y13 << 6 << "01.01.2015"
                                                         << "31.12.2015" << y;
    // Index 7 counts back from the working year rather than from today: 2013 becomes 2012.
    QTest::newRow("2013: Forrige år") << thu << y13 << 7 << "01.01.2012"
                                      << "31.12.2012"
                                      << "2012";
    // A working year of 2016 is a leap year, so index 15 ends on 29.02.
    QTest::newRow("leap year: Januar - Februar") << thu << "2016" << 15 << "01.01.2016"
                                                 << "29.02.2016"
                                                 << "2016";
    // With CurrentYear empty, dates fall in today's year 2015 and CurrentYear stays empty after
    // the click.
    QTest::newRow("unset working year counts as today's") << thu << QString() << 9 << "01.01.2015"
                                                          << "31.03.2015" << QString();

    // Weeks and months across a year end.
    const QDate sunday(2016, 1, 3);
    // Sunday 03.01.2016 is the last day of its week, so the week starts on Monday 28.12.2015 in
    // the previous calendar year.
    QTest::newRow("Sunday: Denne uken ends that day") << sunday << "2016" << 2 << "28.12.2015"
                                                      << "03.01.2016"
                                                      << "2016";
    QTest::newRow("Sunday: Forrige uke a week earlier") << sunday << "2016" << 3 << "21.12.2015"
                                                        << "27.12.2015"
                                                        << "2016";
    // The previous month of January wraps to December of the prior calendar year, while
    // CurrentYear remains 2016.
    QTest::newRow("January: Forrige måned is December") << sunday << "2016" << 5 << "01.12.2015"
                                                        << "31.12.2015"
                                                        << "2016";
    const QDate newYearsEve(2015, 12, 31);
    // 31.12.2015 is a Thursday, so its week runs from 28.12.2015 to 03.01.2016.
    QTest::newRow("31.12: Denne uken into the new year") << newYearsEve << y << 2 << "28.12.2015"
                                                         << "03.01.2016" << y;
    // Sunday 01.03.2015 closes the week that began on Monday 23.02, so the week before runs 16.02
    // to 22.02.
    QTest::newRow("Sunday 01.03: Denne uken") << QDate(2015, 3, 1) << y << 2 << "23.02.2015"
                                              << "01.03.2015" << y;
    QTest::newRow("Sunday 01.03: Forrige uke") << QDate(2015, 3, 1) << y << 3 << "16.02.2015"
                                               << "22.02.2015" << y;
}

void TestDateUnit::periods()
{
    QFETCH(QDate, today);
    QFETCH(QString, year);
    QFETCH(int, index);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, yearAfter);
    // Set before the click because several periods take their year from CurrentYear.
    CurrentYear = year;

    PeriodChooser &chooser = DateUnitPeriod();
    // Today is passed in, so the expected dates do not depend on the system clock.
    chooser.click(index, today);
    QCOMPARE(chooser.selected(), index);
    QCOMPARE(chooser.fromText(), from);
    QCOMPARE(chooser.toText(), to);
    QCOMPARE(CurrentYear, yearAfter);
    // Any prompt is a failure here, and the collected messages are printed with it.
    QVERIFY2(m_prompt->messages.isEmpty(), qPrintable(m_prompt->messages.join('\n')));
}

void TestDateUnit::periodFilters()
{
    // ApplyPeriod selects the period in the chooser and also publishes it: PeriodFrom and PeriodTo
    // as year.month.day, and both filters quoting those same strings.
    ApplyPeriod(PeriodThisMonth, QDate(2015, 3, 5));
    QCOMPARE(PeriodFrom, QStringLiteral("2015.03.01"));
    QCOMPARE(PeriodTo, QStringLiteral("2015.03.31"));
    QCOMPARE(EntryDateFilter,
             QStringLiteral("entrydate>='2015.03.01' AND entrydate<='2015.03.31'"));
    QCOMPARE(OrderDateFilter,
             QStringLiteral("orderdate>='2015.03.01' AND orderdate<='2015.03.31'"));
    QCOMPARE(DateUnitPeriod().selected(), int(PeriodThisMonth));

    // A week across the year end.
    ApplyPeriod(PeriodThisWeek, QDate(2015, 12, 31));
    // The week's end date carries 2016 although CurrentYear is still 2015, so the year comes from
    // the computed date.
    QCOMPARE(EntryDateFilter,
             QStringLiteral("entrydate>='2015.12.28' AND entrydate<='2016.01.03'"));
    QCOMPARE(OrderDateFilter,
             QStringLiteral("orderdate>='2015.12.28' AND orderdate<='2016.01.03'"));
}

void TestDateUnit::lastYearGoesBackEachTime()
{
    const QDate today(2015, 3, 5);
    PeriodChooser &chooser = DateUnitPeriod();
    // Each click steps CurrentYear back one from its current value, 2015 to 2014 to 2013, and does
    // not recompute the year from today.
    chooser.click(PeriodLastYear, today);
    chooser.click(PeriodLastYear, today);
    QCOMPARE(chooser.fromText(), QStringLiteral("01.01.2013"));
    QCOMPARE(chooser.toText(), QStringLiteral("31.12.2013"));
    QCOMPARE(CurrentYear, QStringLiteral("2013"));

    // The month period then combines today's March with the working year 2013.
    chooser.click(PeriodThisMonth, today);
    QCOMPARE(chooser.fromText(), QStringLiteral("01.03.2013"));
    QCOMPARE(chooser.toText(), QStringLiteral("31.03.2013"));

    // Only the this-year period returns CurrentYear to today's year.
    chooser.click(PeriodThisYear, today);
    QCOMPARE(CurrentYear, QStringLiteral("2015"));
    QCOMPARE(chooser.fromText(), QStringLiteral("01.01.2015"));
}

void TestDateUnit::chosenDates_data()
{
    // Columns: the texts typed into the fields, then the normalized texts expected after clicking
    // the chosen-dates period.
    QTest::addColumn<QString>("fromField");
    QTest::addColumn<QString>("toField");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("as typed") << "01.03.2015"
                              << "10.03.2015"
                              << "01.03.2015"
                              << "10.03.2015";
    // A single-digit day or month gains a leading zero, and the two-digit year 15 becomes 2015.
    QTest::newRow("short forms") << "1.3.2015"
                                 << "10.3.15"
                                 << "01.03.2015"
                                 << "10.03.2015";
    // A to-date earlier than the from-date is replaced by the from-date, which gives a one-day
    // period.
    QTest::newRow("last before first") << "10.03.2015"
                                       << "01.03.2015"
                                       << "10.03.2015"
                                       << "10.03.2015";
}

void TestDateUnit::chosenDates()
{
    QFETCH(QString, fromField);
    QFETCH(QString, toField);
    QFETCH(QString, from);
    QFETCH(QString, to);
    PeriodChooser &chooser = DateUnitPeriod();
    // The fields must be set before the click, because the chosen-dates period reads them instead
    // of computing dates from today.
    chooser.setFields(fromField, toField);
    chooser.click(PeriodChosenDates, QDate(2015, 3, 5));
    QCOMPARE(chooser.fromText(), from);
    QCOMPARE(chooser.toText(), to);
}

void TestDateUnit::salaryPeriod_data()
{
    // Columns: the SalaryStartDate setting, today, the expected field texts, and the single
    // expected prompt (empty for none).
    QTest::addColumn<QString>("setting");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("message");

    // The only row that expects this prompt is the empty setting; that row still yields the
    // previous calendar month.
    const QString notSet = QStringLiteral(
            "Dato for lønnsperiode er ikke satt. Sett startdato i innstillinger hvis "
            "lønnsperioden ikke er fra den 1. i hver måned.");
    const QDate march5(2015, 3, 5);
    QTest::newRow("from the 20th") << "20" << march5 << "20.02.2015"
                                   << "19.03.2015"
                                   << "";
    // Start day 1 yields the whole previous month, 01.02 to 28.02, and not the current month.
    QTest::newRow("from the 1st: the previous month") << "1" << march5 << "01.02.2015"
                                                      << "28.02.2015"
                                                      << "";
    QTest::newRow("not set") << "" << march5 << "01.02.2015"
                             << "28.02.2015" << notSet;
    // A setting that is not a number falls back to the previous calendar month with no prompt,
    // unlike the empty setting.
    QTest::newRow("not a number") << "den 5." << march5 << "01.02.2015"
                                  << "28.02.2015"
                                  << "";
    // Day 30 does not exist in February 2015, so the start is clamped to 28.02, but the end is
    // still 29.03, the day before the 30th of March.
    QTest::newRow("previous month shorter") << "30" << march5 << "28.02.2015"
                                            << "29.03.2015"
                                            << "";
    // April's end date is not clamped: 31.04.2015 is built, rejected with a ConvertError prompt,
    // and both fields fall back to today.
    QTest::newRow("a day April does not have")
            << "31" << QDate(2015, 4, 10) << "10.04.2015"
            << "10.04.2015"
            << "ConvertError\n'31.04.2015' er ikke en gyldig dato.";
    // Day 0 likewise builds 00.03.2015, which fails in the same way and leaves today in both
    // fields.
    QTest::newRow("day 0") << "0" << march5 << "05.03.2015"
                           << "05.03.2015"
                           << "ConvertError\n'00.03.2015' er ikke en gyldig dato.";
}

void TestDateUnit::salaryPeriod()
{
    QFETCH(QString, setting);
    QFETCH(QDate, today);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, message);
    // Overwrites init's value of 20 for this row only.
    RegWriteString(QStringLiteral("SalaryStartDate"), setting);

    PeriodChooser &chooser = DateUnitPeriod();
    chooser.click(PeriodSalary, today);
    QCOMPARE(chooser.fromText(), from);
    QCOMPARE(chooser.toText(), to);
    // An empty message column stands for no prompt at all, not for one empty prompt.
    QCOMPARE(m_prompt->messages, message.isEmpty() ? QStringList() : QStringList {message});
}

void TestDateUnit::steps_data()
{
    // Columns: the selected index, the fields before the step, the direction, and the fields
    // expected after one step.
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<QString>("newFrom");
    QTest::addColumn<QString>("newTo");

    // The one-day period steps one day at a time, which crosses month ends as in the next row,
    // 31.03 to 01.04.
    QTest::newRow("I dag <<") << 1 << "05.03.2015"
                              << "05.03.2015" << false << "04.03.2015"
                              << "04.03.2015";
    QTest::newRow("I dag >> into the next month") << 1 << "31.03.2015"
                                                  << "31.03.2015" << true << "01.04.2015"
                                                  << "01.04.2015";
    // Week periods step by seven days on both ends, crossing the year end.
    QTest::newRow("Denne uken >> into the new year") << 2 << "28.12.2015"
                                                     << "03.01.2016" << true << "04.01.2016"
                                                     << "10.01.2016";
    // Index 3 also steps by a whole week, here back from the week of 28.12.2015.
    QTest::newRow("Forrige uke <<") << 3 << "28.12.2015"
                                    << "03.01.2016" << false << "21.12.2015"
                                    << "27.12.2015";
    QTest::newRow("Denne måned <<") << 4 << "01.03.2015"
                                    << "31.03.2015" << false << "01.02.2015"
                                    << "28.02.2015";
    QTest::newRow("Denne måned >>") << 4 << "01.03.2015"
                                    << "31.03.2015" << true << "01.04.2015"
                                    << "30.04.2015";
    // A month step crosses the year end, from January 2016 back to December 2015.
    QTest::newRow("Denne måned << into the old year") << 4 << "01.01.2016"
                                                      << "31.01.2016" << false << "01.12.2015"
                                                      << "31.12.2015";
    // After a month step the end is recomputed as the last day of the new month: 29.02.2016, not
    // 31.02.
    QTest::newRow("Forrige måned >> into a leap February") << 5 << "01.01.2016"
                                                           << "31.01.2016" << true << "01.02.2016"
                                                           << "29.02.2016";
    QTest::newRow("Dette år <<") << 6 << "01.01.2015"
                                 << "31.12.2015" << false << "01.01.2014"
                                 << "31.12.2014";
    QTest::newRow("Forrige år >>") << 7 << "01.01.2014"
                                   << "31.12.2014" << true << "01.01.2015"
                                   << "31.12.2015";
    // Stepping index 8 back yields a single year before the old start, 2013, rather than another
    // two-year span.
    QTest::newRow("Siste to år << gives one year") << 8 << "01.01.2014"
                                                   << "31.12.2015" << false << "01.01.2013"
                                                   << "31.12.2013";
    // A salary step shifts both ends by one month and keeps the days, 20 and 19.
    QTest::newRow("Lønnsperiode >>") << 21 << "20.02.2015"
                                     << "19.03.2015" << true << "20.03.2015"
                                     << "19.04.2015";
    QTest::newRow("Lønnsperiode <<") << 21 << "20.02.2015"
                                     << "19.03.2015" << false << "20.01.2015"
                                     << "19.02.2015";
    // With the start on the 1st, the step ends on the last day of the next month, 31.03 rather
    // than 28.03.
    QTest::newRow("Lønnsperiode of whole months >>") << 21 << "01.02.2015"
                                                     << "28.02.2015" << true << "01.03.2015"
                                                     << "31.03.2015";
    // Quarter periods are not stepped, and the fields stay exactly as set.
    QTest::newRow("1. kvartal does not step") << 9 << "01.01.2015"
                                              << "31.03.2015" << true << "01.01.2015"
                                              << "31.03.2015";
    // Index 0 is not stepped either.
    QTest::newRow("Valgt dato does not step") << 0 << "03.03.2015"
                                              << "07.03.2015" << false << "03.03.2015"
                                              << "07.03.2015";
}

void TestDateUnit::steps()
{
    QFETCH(int, index);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, forward);
    QFETCH(QString, newFrom);
    QFETCH(QString, newTo);
    PeriodChooser &chooser = DateUnitPeriod();
    // The selection and fields are set directly without a click, so step works only from the field
    // texts.
    chooser.setSelected(index);
    chooser.setFields(from, to);
    chooser.step(forward);
    QCOMPARE(chooser.fromText(), newFrom);
    QCOMPARE(chooser.toText(), newTo);
    QVERIFY(m_prompt->messages.isEmpty());
}

void TestDateUnit::stepsKeepWorkingYear()
{
    PeriodChooser &chooser = DateUnitPeriod();
    // The click moves CurrentYear to 2014; the two backward steps move the fields to 2012 but
    // leave CurrentYear where the click put it.
    chooser.click(PeriodLastYear, QDate(2015, 3, 5));
    QCOMPARE(CurrentYear, QStringLiteral("2014"));
    chooser.step(false);
    chooser.step(false);
    QCOMPARE(chooser.fromText(), QStringLiteral("01.01.2012"));
    QCOMPARE(CurrentYear, QStringLiteral("2014"));
}

void TestDateUnit::stepOnTextThatIsNoDate()
{
    PeriodChooser &chooser = DateUnitPeriod();
    chooser.setSelected(PeriodToday);
    // The from-field cannot be read as a date, so the step shows one prompt quoting that text and
    // changes neither field.
    chooser.setFields(QStringLiteral("5. mars"), QStringLiteral("05.03.2015"));
    chooser.step(true);
    QCOMPARE(m_prompt->messages, QStringList {"'5. mars' er ikke en gyldig dato."});
    QCOMPARE(chooser.fromText(), QStringLiteral("5. mars"));
    QCOMPARE(chooser.toText(), QStringLiteral("05.03.2015"));

    // Cleared so the next check sees only the click's prompt.
    m_prompt->messages.clear();
    // 31.02.2015 has the shape of a date but names no real day; the click reports it and leaves
    // the to-field as typed.
    chooser.setFields(QStringLiteral("01.03.2015"), QStringLiteral("31.02.2015"));
    chooser.click(PeriodChosenDates, QDate(2015, 3, 5));
    QCOMPARE(m_prompt->messages, QStringList {"'31.02.2015' er ikke en gyldig dato."});
    QCOMPARE(chooser.toText(), QStringLiteral("31.02.2015"));
}

void TestDateUnit::typedDates_data()
{
    // Columns: the typed field texts and the year.month.day values that publish is expected to
    // store.
    QTest::addColumn<QString>("fromField");
    QTest::addColumn<QString>("toField");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("full") << "05.03.2015"
                          << "31.03.2015"
                          << "2015.03.05"
                          << "2015.03.31";
    QTest::newRow("short") << "5.3.2015"
                           << "1.4.15"
                           << "2015.03.05"
                           << "2015.04.01";
    // Digits alone are read as day, month and year: eight digits with a four-digit year, six
    // digits with a two-digit one.
    QTest::newRow("digits alone") << "05032015"
                                  << "310315"
                                  << "2015.03.05"
                                  << "2015.03.31";
    QTest::newRow("slashes") << "5/3/2015"
                             << "31/03/15"
                             << "2015.03.05"
                             << "2015.03.31";
    // Blanks around the date are ignored.
    QTest::newRow("blanks around") << " 05.03.2015 "
                                   << "31.03.2015"
                                   << "2015.03.05"
                                   << "2015.03.31";
}

void TestDateUnit::typedDates()
{
    QFETCH(QString, fromField);
    QFETCH(QString, toField);
    QFETCH(QString, from);
    QFETCH(QString, to);
    PeriodChooser &chooser = DateUnitPeriod();
    chooser.setSelected(PeriodChosenDates);
    chooser.setFields(fromField, toField);
    // publish returns true when both fields read as dates, then writes PeriodFrom, PeriodTo and
    // both filters from them.
    QVERIFY(chooser.publish());
    QCOMPARE(PeriodFrom, from);
    QCOMPARE(PeriodTo, to);
    QCOMPARE(EntryDateFilter, QStringLiteral("entrydate>='%1' AND entrydate<='%2'").arg(from, to));
    QCOMPARE(OrderDateFilter, QStringLiteral("orderdate>='%1' AND orderdate<='%2'").arg(from, to));
}

void TestDateUnit::typedTextThatIsNoDate_data()
{
    // Columns: the typed field texts and the single prompt expected when publish refuses them.
    QTest::addColumn<QString>("fromField");
    QTest::addColumn<QString>("toField");
    QTest::addColumn<QString>("message");
    QTest::newRow("no such day") << "30.02.2015"
                                 << "31.03.2015"
                                 << "'30.02.2015' er ikke en gyldig dato.";
    // Only years with two or four digits are accepted: 201 and 5 are refused rather than padded.
    QTest::newRow("three-digit year") << "05.03.201"
                                      << "31.03.2015"
                                      << "'05.03.201' er ikke en gyldig dato.";
    QTest::newRow("one-digit year") << "05.03.2015"
                                    << "31.3.5"
                                    << "'31.3.5' er ikke en gyldig dato.";
    // An empty to-field is refused too, and the prompt quotes the empty text.
    QTest::newRow("empty") << "05.03.2015"
                           << ""
                           << "'' er ikke en gyldig dato.";
    // Extra text after a valid date makes the whole field refused rather than trimmed, so the
    // filter keeps its old value.
    QTest::newRow("SQL in the field") << "01.01.2015' OR '1'='1"
                                      << "31.03.2015"
                                      << "'01.01.2015' OR '1'='1' er ikke en gyldig dato.";
}

void TestDateUnit::typedTextThatIsNoDate()
{
    QFETCH(QString, fromField);
    QFETCH(QString, toField);
    QFETCH(QString, message);
    // Set to a known value so the final comparison shows that a refused publish leaves the filter
    // untouched.
    EntryDateFilter = QStringLiteral("entrydate>='2015.01.01' AND entrydate<='2015.12.31'");
    PeriodChooser &chooser = DateUnitPeriod();
    chooser.setFields(fromField, toField);
    // publish returns false and shows exactly one prompt.
    QVERIFY(!chooser.publish());
    QCOMPARE(m_prompt->messages, QStringList {message});
    QCOMPARE(PeriodFrom, QStringLiteral("2015.01.01"));
    QCOMPARE(PeriodTo, QStringLiteral("2015.12.31"));
    QCOMPARE(EntryDateFilter,
             QStringLiteral("entrydate>='2015.01.01' AND entrydate<='2015.12.31'"));
}

void TestDateUnit::weekOnlyForWeekPeriods_data()
{
    // Columns: the clicked index, today, and the week expected in PeriodWeek after publish (0 for
    // non-week periods).
    QTest::addColumn<int>("index");
    QTest::addColumn<QDate>("today");
    QTest::addColumn<int>("week");
    // Weeks counted from Sunday, as the system's WeekNumber counts them.
    QTest::newRow("Denne uken") << 2 << QDate(2015, 3, 5) << WeekNumber(QDate(2015, 3, 2));
    // For index 3 the published week is that of the previous week's Monday, 28.12.2015, even
    // though today is in 2016.
    QTest::newRow("Forrige uke across the year end")
            << 3 << QDate(2016, 1, 5) << WeekNumber(QDate(2015, 12, 28));
    // Periods that are not weeks publish week 0.
    QTest::newRow("Denne måned") << 4 << QDate(2015, 3, 5) << 0;
    QTest::newRow("I dag") << 1 << QDate(2015, 3, 5) << 0;
}

void TestDateUnit::weekOnlyForWeekPeriods()
{
    QFETCH(int, index);
    QFETCH(QDate, today);
    QFETCH(int, week);
    // Set to a value no row expects, so the comparison shows that publish wrote PeriodWeek,
    // including the 0.
    PeriodWeek = 99;
    PeriodChooser &chooser = DateUnitPeriod();
    chooser.click(index, today);
    QVERIFY(chooser.publish());
    QCOMPARE(int(PeriodWeek), week);
    // Week periods must also give a number in 9 to 53, the span covering the early-March and
    // late-December weeks used here.
    if (week > 0)
        QVERIFY(week >= 9 && week <= 53);
}

void TestDateUnit::applyPeriodLeavesTheWeek()
{
    // Unlike publish, ApplyPeriod is expected to leave PeriodWeek alone even for a week period.
    PeriodWeek = 12;
    ApplyPeriod(PeriodLastWeek, QDate(2015, 3, 5));
    QCOMPARE(int(PeriodWeek), 12);
    QCOMPARE(PeriodFrom, QStringLiteral("2015.02.23"));
    QCOMPARE(PeriodTo, QStringLiteral("2015.03.01"));
    QCOMPARE(DateUnitPeriod().selected(), int(PeriodLastWeek));

    // An index outside the list changes nothing.
    ApplyPeriod(22, QDate(2015, 3, 5));
    ApplyPeriod(-1, QDate(2015, 3, 5));
    // PeriodFrom and the selection still hold the values from the first ApplyPeriod call.
    QCOMPARE(PeriodFrom, QStringLiteral("2015.02.23"));
    QCOMPARE(DateUnitPeriod().selected(), int(PeriodLastWeek));
}

void TestDateUnit::pickDateStart_data()
{
    // Columns: the text in a date field and the date a picker should open on; today is 05.03.2015.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("start");
    const QDate today(2015, 3, 5);
    QTest::newRow("empty: today") << "" << today;
    // Text of blanks alone counts as empty.
    QTest::newRow("blank: today") << "  " << today;
    QTest::newRow("a date") << "17.11.2026" << QDate(2026, 11, 17);
    // A time after the date is ignored, and only the day is used.
    QTest::newRow("a date with a time") << "17.11.2026 08:30" << QDate(2026, 11, 17);
    // This date is treated like empty text and gives today.
    QTest::newRow("the zero date: today") << "30.12.1899" << today;
}

void TestDateUnit::pickDateStart()
{
    QFETCH(QString, text);
    QFETCH(QDate, start);
    // Today is passed in, so the expected dates do not depend on the clock.
    QCOMPARE(PickDateStart(text, QDate(2015, 3, 5)), start);
}

// Builds a main that runs every test slot with a QCoreApplication, without a GUI.
QTEST_GUILESS_MAIN(TestDateUnit)
#include "tst_dateunit.moc"
