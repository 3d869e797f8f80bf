#include "DataModuleFixture.h"
#include "TestDatabase.h"

#include "core/DataUnit.h"
#include "core/ui/CalendarSelectDate.h"
#include "platform/Dataset.h"
#include "platform/Environment.h"
#include "projects/ui/CalendarData.h"
#include "projects/ui/CalendarTodoList.h"

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QDateEdit>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

// The calendars of the program name months and days in Norwegian whatever locale the system
// has: the to-do page's month calendar, the calendar entry card's date fields and the date
// picker, each under a system locale of C, US English and German.
class TestNorwegianDates : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void calendarsAreNorwegian_data();
    void calendarsAreNorwegian();

private:
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

void TestNorwegianDates::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    m->CalendarTable->setFilterSql(QStringLiteral("id>900"));
    m->TableOpen(m->CalendarTable, false, false);
}

void TestNorwegianDates::cleanup()
{
    delete CalendarToDoListForm;
    delete CalendarDataForm;
    QLocale::setDefault(QLocale::c());
    m = nullptr;
    f.reset();
}

void TestNorwegianDates::calendarsAreNorwegian_data()
{
    QTest::addColumn<QString>("calendar");
    QTest::addColumn<QString>("systemLocale");
    for (const char *calendar : {"oppgavesiden", "kalenderkortet", "datovelgeren"}) {
        for (const char *locale : {"C", "en_US", "de_DE"})
            QTest::addRow("%s, %s", calendar, locale)
                    << QString::fromLatin1(calendar) << QString::fromLatin1(locale);
    }
}

void TestNorwegianDates::calendarsAreNorwegian()
{
    QFETCH(QString, calendar);
    QFETCH(QString, systemLocale);
    // What the system's locale gives every widget that does not choose its own.
    QLocale::setDefault(QLocale(systemLocale));

    std::unique_ptr<TCalendarSelectForm> picker;
    QCalendarWidget *widget = nullptr;
    if (calendar == QLatin1String("oppgavesiden")) {
        TCalendarToDoListForm *page = EnsureCalendarToDoListForm();
        page->show();
        widget = page->MonthCalendar;
    } else if (calendar == QLatin1String("kalenderkortet")) {
        QVERIFY(m->CalendarTable->locate(QStringLiteral("id"), 905));
        ShowCalendarData();
        QVERIFY(CalendarDataForm);
        widget = CalendarDataForm->FromDate->calendarWidget();
    } else {
        picker = std::make_unique<TCalendarSelectForm>();
        picker->show();
        widget = picker->calendar();
    }
    QVERIFY(widget);
    widget->setCurrentPage(2026, 12);
    const QLocale norwegian = Env::norwegianLocale();

    auto *month = widget->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton"));
    QVERIFY(month);
    QCOMPARE(month->text(), norwegian.standaloneMonthName(12));
    QVERIFY(month->text().startsWith(QStringLiteral("desember"), Qt::CaseInsensitive));

    auto *view = widget->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
    QVERIFY(view);
    QStringList days;
    QAbstractItemModel *model = view->model();
    for (int column = 0; column < model->columnCount(); ++column)
        days << model->index(0, column).data().toString();
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        QVERIFY2(days.contains(norwegian.dayName(day, QLocale::ShortFormat)),
                 qPrintable(days.join(QLatin1Char(' '))));
    QVERIFY(!days.contains(QStringLiteral("Mon")));
}

QTEST_MAIN(TestNorwegianDates)
#include "tst_norwegiandates.moc"
