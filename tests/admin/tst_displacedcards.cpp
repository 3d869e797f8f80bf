#include "ChangeOfUser.h"
#include "DataModuleFixture.h"
#include "ProgramWindows.h"
#include "ServerLog.h"
#include "TestDatabase.h"

#include "admin/ui/SelectUser.h"
#include "core/DataUnit.h"
#include "core/DateUnit.h"
#include "core/LogonState.h"
#include "core/MainUnit.h"
#include "platform/Dataset.h"
#include "projects/ui/CalendarRegData.h"
#include "projects/ui/CalendarRegList.h"
#include "projects/ui/CalendarTodoList.h"
#include "shell/MainUnit.h"
#include "trade/OrderList.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/OrderList.h"
#include "trade/ui/OrderResources.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QToolButton>
#include <QtTest>

namespace {

const QString CardClosedText = QStringLiteral(
        "Posten i kortet finnes ikke lenger, eller du har ikke tilgang til den. Kortet er lukket.");

} // namespace

// A time card displaced behind another window that shows other rows of the calendar ("Vis
// resurser" on an order card, the to-do page) when the user changes: the card is judged at the
// change by its own registration, for the user logged on now. Gone, or out of the new user's
// reach, it closes then with the one message of the change; kept, it shows its registration
// when it comes to the front. Nothing read after the change names the user before.
class TestDisplacedCards : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void displacedCardAtChangeOfUser_data();
    void displacedCardAtChangeOfUser();

private:
    std::unique_ptr<DataModuleFixture> f;
    std::unique_ptr<TMainForm6> m_main;
    TDatabaseModule *m = nullptr;
};

void TestDisplacedCards::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    m_main = LogOnForChangeOfUser(*f);
    QVERIFY(m_main);
}

void TestDisplacedCards::cleanup()
{
    DeleteWindowsBut(m_main.get());
    m_main.reset();
    MainForm6 = nullptr;
    SetSwitchUserHook({});
    DatabaseServer.clear();
    DatabaseName.clear();
    m = nullptr;
    f.reset();
}

void TestDisplacedCards::displacedCardAtChangeOfUser_data()
{
    QTest::addColumn<QString>("displacedBy");
    // "slettet": the registration deleted at another workstation before the change;
    // "utenfor rekkevidde": the new user is in another group, which may not read it;
    // "beholdt": the new user is in its group.
    QTest::addColumn<QString>("row");
    for (const char *by : {"Vis resurser", "To Do"}) {
        for (const char *row : {"slettet", "utenfor rekkevidde", "beholdt"})
            QTest::addRow("%s, %s", by, row) << QString::fromLatin1(by) << QString::fromLatin1(row);
    }
}

void TestDisplacedCards::displacedCardAtChangeOfUser()
{
    QFETCH(QString, displacedBy);
    QFETCH(QString, row);
    const bool kept = row == QLatin1String("beholdt");
    const int id = 951; // Håkon's own registration, in his group
    QVERIFY(f->exec(QStringLiteral("UPDATE users SET parameter='") + EveryRightBut({}) +
                    QStringLiteral("', defaultgroup=") + (kept ? "147" : "100") +
                    QStringLiteral(" WHERE id=3")));

    // The time card on the registration, from the list on every registration of the period.
    SetPeriod(QDate(2026, 11, 1), QDate(2026, 12, 31));
    ShowCalendarRegList(false);
    TCalendarRegListForm *list = CalendarRegListForm;
    QVERIFY(list && list->isVisible());
    QApplication::setActiveWindow(list);
    list->AlleButton->click();
    Dataset *cal = m->CalendarTable;
    QVERIFY(cal->locate(QStringLiteral("id"), id));
    list->Rediger1Click();
    QPointer<TCalendarRegDataForm> card = CalendarRegDataForm;
    QVERIFY(card && card->isVisible());
    QApplication::setActiveWindow(card);
    QCoreApplication::processEvents();
    QCOMPARE(card->windowTitle(), QStringLiteral("Kalenderdata [951]"));

    // Another window puts its own rows on the calendar, in front of the card.
    QWidget *front = nullptr;
    QApplication::setActiveWindow(m_main.get());
    if (displacedBy == QLatin1String("Vis resurser")) {
        ShowOrderListFromMain();
        OrderListForm->chooseFilter(OrderFilterAll);
        QVERIFY(m->OrderTable->locate(QStringLiteral("id"), 2));
        ShowOrderDataForm();
        front = OrderDataForm;
        QApplication::setActiveWindow(front);
        QCoreApplication::processEvents();
        QTest::keyClick(front, Qt::Key_F8);
        QVERIFY(OrderDataForm->ResPanel->isVisible());
    } else {
        ShowToDoList();
        front = CalendarToDoListForm;
        QApplication::setActiveWindow(front);
    }
    QCoreApplication::processEvents();
    QVERIFY(card->isVisible());
    QVERIFY(cal->isEmpty() || cal->bookmark().toInt() != id);

    if (row == QLatin1String("slettet"))
        QVERIFY(f->exec(QStringLiteral("DELETE FROM calendar WHERE id=%1").arg(id)));
    f->prompt().messages.clear();
    // Håkon's row access, which no read made for Ørjan names.
    const QRegularExpression earlierUser(QStringLiteral("\\.user=1 OR"));
    QVERIFY(RowAccessFilter(QStringLiteral("calendar"), false).contains(earlierUser));
    const ServerLog log(f->db().databaseName());

    QApplication::setActiveWindow(front);
    m->UserTable->setFilterSql(QString());
    QVERIFY(m->UserTable->locate(QStringLiteral("id"), 3));
    QVERIFY(ChangeUserFromCurrentRow());
    QCOMPARE(CurrentUserId, 3);
    QCoreApplication::processEvents();

    // Judged at the change, by its own row: one message for the whole change.
    QCOMPARE(f->prompt().messages, kept ? QStringList() : QStringList {CardClosedText});
    QCOMPARE(bool(card && card->isVisible()), kept);

    // Every window brought to the front in turn: no second message, nothing read for Håkon.
    for (QWidget *w : {static_cast<QWidget *>(list), front, static_cast<QWidget *>(card.data())}) {
        if (!w || !w->isVisible())
            continue;
        QApplication::setActiveWindow(w);
        QCoreApplication::processEvents();
    }
    QCOMPARE(f->prompt().messages, kept ? QStringList() : QStringList {CardClosedText});
    if (kept) {
        QCOMPARE(cal->fieldByName(QStringLiteral("id")).asInteger(), id);
        QCOMPARE(card->windowTitle(), QStringLiteral("Kalenderdata [951]"));
    }
    for (const QString &statement : log.statements())
        QVERIFY2(!statement.contains(earlierUser), qPrintable(statement));
}

QTEST_MAIN(TestDisplacedCards)
#include "tst_displacedcards.moc"
