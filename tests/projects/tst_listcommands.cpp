/*
 * Checks, for each list window in a fixed table, that Ctrl+N acts on that list's own table even
 * when another list was shown before it. Each data row pairs a list with no other window or with
 * one of three lists shown first. The test shows both, brings the tested one to the front and
 * sends Ctrl+N to its focused widget. It then collects which of the module's shared datasets
 * entered insert and which tables' row counts changed, and exactly one of these may name the
 * list's own table while the other stays empty. cleanup cancels any pending edit and deletes all
 * windows before the fixture goes.
 */
#include "DataModuleFixture.h"
#include "ProgramWindows.h"
#include "TestDatabase.h"

#include "core/DataUnit.h"
#include "core/DateUnit.h"
#include "platform/Dataset.h"
#include "projects/ui/CalendarList.h"
#include "projects/ui/CalendarRegList.h"
#include "projects/ui/JobList.h"
#include "projects/ui/ProjectList.h"
#include "registers/ui/CompanyList.h"
#include "registers/ui/ContactList.h"
#include "registers/ui/ProductGroup.h"
#include "trade/ui/OrderList.h"

#include <QApplication>
#include <QtTest>

namespace {

// One list window: its name in the data rows, the table its new rows go to, how it is opened from
// the main window and the global form it ends up in.
struct ListWindow
{
    const char *name;
    const char *table;
    void (*show)();
    // Read after show has run; null when no form was made.
    QWidget *(*window)();
};

const QList<ListWindow> &listWindows()
{
    // Static, so listWindow can hand out pointers into it that stay valid for the whole run; two
    // lists share the calendar table.
    static const QList<ListWindow> lists = {
            {"Standardjobber", "jobs", [] { ShowJobListFromMain(); },
             []() -> QWidget * { return JobListForm; }},
            {"Timeregistrering", "calendar", [] { ShowCalendarRegList(false); },
             []() -> QWidget * { return CalendarRegListForm; }},
            {"Kalender", "calendar", [] { ShowCalendarList(); },
             []() -> QWidget * { return CalendarListForm; }},
            {"Firmaer", "company", [] { ShowCompanyList(); },
             []() -> QWidget * { return CompanyListForm; }},
            {"Kontakter", "contact", [] { ShowContactList(); },
             []() -> QWidget * { return ContactListForm; }},
            {"Prosjekt", "project", [] { ShowProjectListFromMain(); },
             []() -> QWidget * { return ProjectListForm; }},
            {"Ordre", "orders", [] { ShowOrderListFromMain(); },
             []() -> QWidget * { return OrderListForm; }},
            {"Varegrupper og utvalg", "productview", [] { ShowProductGroupList(); },
             []() -> QWidget * { return ProductGroupListForm; }},
    };
    return lists;
}

const ListWindow *listWindow(const QString &name)
{
    // Linear search by name; a name not in the table gives null.
    for (const ListWindow &l : listWindows()) {
        if (name == QLatin1String(l.name))
            return &l;
    }
    return nullptr;
}

// The window shown and in front, as a click on it leaves it.
QWidget *showInFront(const ListWindow &list)
{
    list.show();
    QWidget *w = list.window();
    // A window that show did not make visible gives null, which fails the caller's QVERIFY.
    if (!w || !w->isVisible())
        return nullptr;
    // Made active and events processed so the next key press reaches this window, as a click on it
    // would.
    QApplication::setActiveWindow(w);
    QCoreApplication::processEvents();
    return w;
}

} // namespace

// A list's commands act on the list's own table whatever other window is open: "Ny" (Ctrl+N)
// in each list, with another list open behind it, begins a row of the list's table (or stores
// one there) and of no other.
class TestListCommands : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void newRowInTheListsOwnTable_data();
    void newRowInTheListsOwnTable();

private:
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

void TestListCommands::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    SetPeriod(QDate(2026, 11, 1), QDate(2026, 12, 31));
}

void TestListCommands::cleanup()
{
    // A row left in insert would carry into the window teardown and the fixture's end; cancel
    // drops it unsaved.
    for (const auto &[ds, area] : m->SharedTables() + m->SharedQueries()) {
        if (ds->isEditing())
            ds->cancel();
    }
    // nullptr keeps no window: every window the test made is deleted.
    DeleteWindowsBut(nullptr);
    m = nullptr;
    f.reset();
}

void TestListCommands::newRowInTheListsOwnTable_data()
{
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("other"); // the list open behind it, or none
    for (const ListWindow &list : listWindows()) {
        // An empty name means the list alone; a list gets four rows, or three when it is itself
        // one of the others.
        for (const char *other : {"", "Timeregistrering", "Standardjobber", "Kalender"}) {
            if (QLatin1String(other) == QLatin1String(list.name))
                continue;
            // Row names use "alene" for the lone case.
            QTest::addRow("%s, %s", list.name, *other ? other : "alene")
                    << QString::fromLatin1(list.name) << QString::fromLatin1(other);
        }
    }
}

void TestListCommands::newRowInTheListsOwnTable()
{
    QFETCH(QString, list);
    QFETCH(QString, other);
    const ListWindow *shown = listWindow(list);
    QVERIFY(shown);
    // The other list is shown first so the tested one ends up in front of it.
    if (!other.isEmpty())
        QVERIFY(showInFront(*listWindow(other)));
    QWidget *window = showInFront(*shown);
    QVERIFY(window);

    // Distinct tables only, so calendar, named by two lists, is counted once.
    QStringList tables;
    for (const ListWindow &l : listWindows()) {
        if (!tables.contains(QLatin1String(l.table)))
            tables << QString::fromLatin1(l.table);
    }
    auto counts = [this, &tables] {
        QList<int> n;
        for (const QString &table : std::as_const(tables))
            n << f->scalar(QStringLiteral("SELECT COUNT(*) FROM `%1`").arg(table)).toInt();
        return n;
    };
    const QList<int> before = counts();

    // Ctrl+N goes where a keyboard user's would: to the focused widget, or to the window when
    // nothing has focus.
    QWidget *target = window->focusWidget() ? window->focusWidget() : window;
    QTest::keyClick(target, Qt::Key_N, Qt::ControlModifier);
    QCoreApplication::processEvents();

    // The rows begun: a dataset of the module in insert, by the table it writes.
    QStringList begun;
    // area names the table a dataset writes; each dataset in insert adds its table to begun.
    for (const auto &[ds, area] : m->SharedTables() + m->SharedQueries()) {
        if (ds->state() == Dataset::State::Insert)
            begun << area;
    }
    const QList<int> after = counts();
    QStringList stored;
    for (int i = 0; i < tables.size(); ++i) {
        if (after.at(i) != before.at(i))
            stored << tables.at(i);
    }
    const QString own = QString::fromLatin1(shown->table);
    // Either one row is begun in the own table and none stored, or one is stored there directly
    // and none begun; for a failing row the message lists both.
    QVERIFY2((begun == QStringList {own} && stored.isEmpty()) ||
                     (begun.isEmpty() && stored == QStringList {own}),
             qPrintable(QStringLiteral("begun: %1; stored: %2")
                                .arg(begun.join(QLatin1Char(',')), stored.join(QLatin1Char(',')))));
}

QTEST_MAIN(TestListCommands)
#include "tst_listcommands.moc"
