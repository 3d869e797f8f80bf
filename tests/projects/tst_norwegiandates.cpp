#include "DataModuleFixture.h"
#include "NextModal.h"
#include "TestDatabase.h"

#include "core/DataUnit.h"
#include "core/ui/CalendarSelectDate.h"
#include "platform/Dataset.h"
#include "platform/Environment.h"
#include "projects/ui/CalendarData.h"
#include "projects/ui/CalendarTodoList.h"

#include <QAbstractItemModel>
#include <QCalendarWidget>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

// The calendars of the program name months and days in Norwegian whatever locale the system
// has: the to-do page's month calendar, the date picker as the calendar entry card's date
// buttons open it, and the picker itself, each under a system locale of C, US English and
// German.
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
    QString monthText;
    QStringList days;
    // What the calendar shows on December 2026.
    auto read = [&monthText, &days](QCalendarWidget *calendar) {
        calendar->setCurrentPage(2026, 12);
        if (auto *month =
                    calendar->findChild<QToolButton *>(QStringLiteral("qt_calendar_monthbutton")))
            monthText = month->text();
        auto *view = calendar->findChild<QTableView *>(QStringLiteral("qt_calendar_calendarview"));
        if (!view)
            return;
        QAbstractItemModel *model = view->model();
        for (int column = 0; column < model->columnCount(); ++column)
            days << model->index(0, column).data().toString();
    };
    if (calendar == QLatin1String("oppgavesiden")) {
        TCalendarToDoListForm *page = EnsureCalendarToDoListForm();
        page->show();
        widget = page->MonthCalendar;
    } else if (calendar == QLatin1String("kalenderkortet")) {
        QVERIFY(m->CalendarTable->locate(QStringLiteral("id"), 905));
        ShowCalendarData();
        QVERIFY(CalendarDataForm);
        // The card's date button opens the picker on the card's date.
        bool shown = false;
        runOnNextModal([&](QWidget *modal) {
            if (auto *form = qobject_cast<TCalendarSelectForm *>(modal)) {
                shown = true;
                read(form->calendar());
            }
            modal->close();
        });
        CalendarDataForm->findChild<QToolButton *>(QStringLiteral("FromDateButton"))->click();
        QVERIFY(shown);
    } else {
        picker = std::make_unique<TCalendarSelectForm>();
        picker->show();
        widget = picker->calendar();
    }
    if (widget)
        read(widget);
    const QLocale norwegian = Env::norwegianLocale();

    QCOMPARE(monthText, norwegian.standaloneMonthName(12));
    QVERIFY(monthText.startsWith(QStringLiteral("desember"), Qt::CaseInsensitive));
    QVERIFY(!days.isEmpty());
    for (int day = Qt::Monday; day <= Qt::Sunday; ++day)
        QVERIFY2(days.contains(norwegian.dayName(day, QLocale::ShortFormat)),
                 qPrintable(days.join(QLatin1Char(' '))));
    QVERIFY(!days.contains(QStringLiteral("Mon")));
}

QTEST_MAIN(TestNorwegianDates)
#include "tst_norwegiandates.moc"
