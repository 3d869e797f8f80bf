/*
 * Drives the central-server window and the editor of server-kept parameters offscreen against a
 * fresh CentralTestServer for each test. init points the settings at that server and names the
 * company, so every CentralServer::instance() call and each ShowParameterForm() works on the
 * server's rows. The window tests call showWindow and then follow the lights, the message and the
 * timer through SQLform. The editor tests first put four rows in with addRows, then check what
 * ParameterForm's grid and filter text hold after each command. cleanup takes things down in the
 * reverse order of init.
 */
#include "CentralTestServer.h"
#include "NextModal.h"
#include "ScriptedPrompt.h"
#include "TempSettings.h"

#include "core/CentralServer.h"
#include "core/ParameterUnit.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/CentralServerStatus.h"
#include "core/ui/DbNavigator.h"
#include "core/ui/InputDialog.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/ParameterUnit.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

// The central-server window and the editor of the server-kept settings, driven offscreen.
class TestCentralWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void windowShowsTheWork_data();
    void windowShowsTheWork();
    void closePictureEndsTheConnection();
    void closingTheWindowEndsTheConnection();
    void lightsTakeTurns_data();
    void lightsTakeTurns();

    void editorShowsThisUsersRows();
    void menuShowsAllRowsOfTheBusiness();
    void searchAsksAndFilters();
    void searchWithoutTextDoesNothing();
    void titleClickSorts();
    void navigatorDeletesAfterAsking();
    void closeCommandClosesTheTable();
    void editorWithoutServerStaysEmpty();

private:
    // LogLines is joined with newlines so a test can search the whole log with one contains()
    // call.
    QString logText() const { return LogLines.join(QLatin1Char('\n')); }
    // Reads the values in the model's current row order, so after a title click the list shows the
    // sorted order.
    QStringList gridColumn(const QString &field) const;
    void addRows();

    std::unique_ptr<TempSettings> m_settings;
    std::unique_ptr<ScriptedPrompt> m_prompt;
    std::unique_ptr<CentralTestServer> m_central;
};

// SQLform is installed once for the whole run, and the window tests reach it through the SQLform
// global.
void TestCentralWindows::initTestCase()
{
    InstallSQLform();
}

// Settings, prompt and test server are new for each test, so no test sees another's rows or
// answers.
void TestCentralWindows::init()
{
    m_settings = std::make_unique<TempSettings>();
    m_prompt = std::make_unique<ScriptedPrompt>();
    ProgramArguments.clear();
    // Logging has to be on because closePictureEndsTheConnection looks for the database's closing
    // line in LogLines.
    LoggingOn = true;
    m_central = std::make_unique<CentralTestServer>();
    QVERIFY2(m_central->isValid(), qPrintable(m_central->error()));
    m_central->pointSettingsHere();
    // The editor's filter takes its company from this setting; the four rows of addRows use the
    // same name.
    RegWriteString(QStringLiteral("Firma_Navn"), QStringLiteral("Firma AS"));
}

void TestCentralWindows::cleanup()
{
    // The form is hidden before it is deleted.
    if (ParameterForm)
        ParameterForm->hide();
    delete ParameterForm;
    // The central server is released while the test server still exists, and the rest is freed in
    // the reverse order of creation.
    CentralServer::release();
    m_central.reset();
    m_prompt.reset();
    m_settings.reset();
}

QStringList TestCentralWindows::gridColumn(const QString &field) const
{
    QStringList out;
    // The column is looked up by field name, so the helper does not depend on the grid's column
    // order.
    DatasetModel *model = ParameterForm->model();
    const int column = model->columnOf(field);
    for (int row = 0; row < model->rowCount(); ++row)
        out << model->data(model->index(row, column)).toString();
    return out;
}

void TestCentralWindows::addRows()
{
    // Of the four rows, user tester in Firma AS has two (Skriver and Rabatt), the company as a
    // whole has three, and the last row belongs to another company. The editor tests count on
    // exactly these numbers.
    const QString c = QStringLiteral("Firma AS");
    m_central->addParameter(c, QString(), QStringLiteral("tester"), QStringLiteral("STANDARD"),
                            QStringLiteral("Skriver"), QStringLiteral("HP"), 3);
    m_central->addParameter(c, QStringLiteral("pc1"), QStringLiteral("tester"),
                            QStringLiteral("Oppsett"), QStringLiteral("Rabatt"),
                            QStringLiteral("5"), 7);
    m_central->addParameter(c, QString(), QStringLiteral("kari"), QStringLiteral("STANDARD"),
                            QStringLiteral("Farge"), QStringLiteral("blå"), 3);
    m_central->addParameter(QStringLiteral("Annet AS"), QString(), QStringLiteral("tester"),
                            QStringLiteral("STANDARD"), QStringLiteral("Rabatt"),
                            QStringLiteral("9"), 3);
}

void TestCentralWindows::windowShowsTheWork_data()
{
    QTest::addColumn<QString>("company");
    QTest::addColumn<QColor>("finalLight");
    // A known company ends with green lights and an unknown one with red; both rows pass through
    // yellow first.
    QTest::newRow("business found") << "Firma AS" << QColor(Qt::green);
    QTest::newRow("business unknown") << "Ukjent AS" << QColor(Qt::red);
}

void TestCentralWindows::windowShowsTheWork()
{
    QFETCH(QString, company);
    QFETCH(QColor, finalLight);
    m_central->addCompany(QStringLiteral("Firma AS"));
    RegWriteString(QStringLiteral("Firma_Navn"), company);
    CentralServer *central = CentralServer::instance();
    QVERIFY(SQLform);
    QList<QColor> seen;
    // Each change of the lights records the colour of shape 1, so the order the lights take can be
    // compared after showWindow returns.
    connect(central, &CentralServer::lightsChanged, this,
            [&seen] { seen << SQLform->Shape(1)->color(); });
    bool visibleWhileConnecting = false;
    QString messageWhileConnecting;
    // The window's state is read inside the handler, while the state is still Connecting, because
    // by the time showWindow returns the message and lights have moved on.
    connect(central, &CentralServer::lightsChanged, this, [&](CentralLights l) {
        if (l == CentralLights::Connecting) {
            visibleWhileConnecting = SQLform->isVisible();
            messageWhileConnecting = SQLform->MessageLabel()->text();
        }
    });

    central->showWindow();
    QVERIFY(visibleWhileConnecting);
    QCOMPARE(messageWhileConnecting, QStringLiteral("Kobler til Pluvento, vent litt ....."));
    // Exactly two changes are expected: yellow while connecting, then the result's colour.
    QCOMPARE(seen, (QList<QColor> {QColor(Qt::yellow), finalLight}));
    for (int i = 1; i <= 5; ++i)
        QCOMPARE(SQLform->Shape(i)->color(), finalLight);
    // The animation timer runs at 100 ms while the window is shown and stops when closeWindow
    // hides it.
    QVERIFY(SQLform->Timer1()->isActive());
    QCOMPARE(SQLform->Timer1()->interval(), 100);
    QCOMPARE(SQLform->windowTitle(), QStringLiteral("SQLform"));

    central->setMessage(QStringLiteral("Henter innstillinger ...."));
    QCOMPARE(SQLform->MessageLabel()->text(), QStringLiteral("Henter innstillinger ...."));
    central->closeWindow();
    QVERIFY(!SQLform->isVisible());
    QVERIFY(!SQLform->Timer1()->isActive());
}

void TestCentralWindows::closePictureEndsTheConnection()
{
    m_central->addCompany(QStringLiteral("Firma AS"));
    CentralServer *central = CentralServer::instance();
    central->showWindow();
    QVERIFY(central->isConnected());
    QVERIFY(central->iQuery()->isActive());
    // A click on the picture closes the window and the database connection together, and leaves a
    // line in the log.
    QTest::mouseClick(SQLform->Image1(), Qt::LeftButton);
    QVERIFY(!SQLform->isVisible());
    QVERIFY(!central->isConnected());
    QVERIFY(!central->iQuery()->isActive());
    QVERIFY(!central->isWindowShown());
    QVERIFY(logText().contains(QLatin1String("SQLUNIT: lukker database")));
}

void TestCentralWindows::closingTheWindowEndsTheConnection()
{
    CentralServer *central = CentralServer::instance();
    central->showWindow();
    QVERIFY(central->isConnected());
    // Closing the window by itself has the same effect as closeWindow: the connection ends.
    SQLform->close();
    QVERIFY(!central->isConnected());
    QVERIFY(!central->isWindowShown());
}

void TestCentralWindows::lightsTakeTurns_data()
{
    QTest::addColumn<int>("ticks");
    QTest::addColumn<QList<bool>>("lit");
    // The expected values trace a path: the indent climbs from 3 at tick 3 to 6 at tick 6, is back
    // at 3 by tick 9 and at 0 by tick 14. From tick 15 one light is lit at a time, shape 1 at 15
    // and shape 5 at 20. At tick 22 all five are lit again with an indent of 1.
    QTest::addColumn<int>("catIndent"); // the picture's steps to the right
    const QList<bool> all {true, true, true, true, true};
    QTest::newRow("count 3") << 3 << all << 3;
    QTest::newRow("count 6") << 6 << all << 6;
    QTest::newRow("count 9") << 9 << all << 3;
    QTest::newRow("count 14") << 14 << all << 0;
    QTest::newRow("count 15") << 15 << QList<bool> {true, false, false, false, false} << 0;
    QTest::newRow("count 16") << 16 << QList<bool> {false, true, false, false, false} << 0;
    QTest::newRow("count 17") << 17 << QList<bool> {false, false, true, false, false} << 0;
    QTest::newRow("count 20") << 20 << QList<bool> {false, false, false, false, true} << 0;
    QTest::newRow("round again") << 22 << all << 1;
}

void TestCentralWindows::lightsTakeTurns()
{
    QFETCH(int, ticks);
    QFETCH(QList<bool>, lit);
    QFETCH(int, catIndent);
    CentralServer *central = CentralServer::instance();
    central->showWindow();
    // The timer is stopped and ticks are made by hand, so the state after an exact count of ticks
    // can be checked without waiting.
    SQLform->Timer1()->stop();
    for (int i = 0; i < ticks; ++i)
        SQLform->Timer1Timer();
    QList<bool> seen;
    for (int i = 1; i <= 5; ++i)
        seen << SQLform->Shape(i)->isLit();
    QCOMPARE(seen, lit);
    // Each step of the indent is two unscaled pixels, scaled for the window's screen.
    QCOMPARE(SQLform->GreenCat()->indent(), scaledPixels(2 * catIndent, SQLform));
    central->closeWindow();
}

void TestCentralWindows::editorShowsThisUsersRows()
{
    addRows();
    ShowParameterForm();
    QVERIFY(ParameterForm->isVisible());
    QCOMPARE(ParameterForm->captionPanel()->caption(), QStringLiteral("Parametere"));
    // The filter shown is the one ParameterEditorFilter builds, limited to the company and the
    // current user, which is why two of the four rows appear.
    QCOMPARE(ParameterForm->SqlPanel()->text(), ParameterEditorFilter());
    QCOMPARE(ParameterForm->SqlPanel()->text(),
             QStringLiteral("company='Firma AS' AND user='tester'"));
    QStringList names = gridColumn(QStringLiteral("parametername"));
    names.sort();
    QCOMPARE(names, (QStringList {QStringLiteral("Rabatt"), QStringLiteral("Skriver")}));
}

void TestCentralWindows::menuShowsAllRowsOfTheBusiness()
{
    addRows();
    ShowParameterForm();
    // The menu is modal, so its answer is set up before the click: command 31 has to be present
    // and is chosen. Entry 9 only has to exist.
    onNextModal([](QWidget *w) {
        auto *panel = qobject_cast<TMenuPanelForm *>(w);
        QVERIFY(panel);
        QVERIFY(panel->entry(31) && panel->entry(9));
        panel->choose(31);
    });
    QTest::mouseClick(ParameterForm->captionPanel()->menuButton(), Qt::LeftButton);
    // Command 31 drops the user from the filter, and the three rows of Firma AS appear.
    QCOMPARE(ParameterForm->SqlPanel()->text(), QStringLiteral("company='Firma AS'"));
    QCOMPARE(ParameterForm->model()->rowCount(), 3);
}

void TestCentralWindows::searchAsksAndFilters()
{
    addRows();
    ShowParameterForm();
    QString asked;
    // Command 3 opens a modal input dialog, which the handler answers with "rabatt".
    onNextModal([&asked](QWidget *w) {
        auto *input = qobject_cast<TInputForm *>(w);
        QVERIFY(input);
        asked = input->promptLabel()->text();
        input->edit()->setText(QStringLiteral("rabatt"));
        input->okButton()->click();
    });
    ParameterForm->runCommand(3);
    QCOMPARE(asked, QStringLiteral("Velg filter på sortering:"));
    // The search text is saved as LastSearchParameter as well as being applied to the grid.
    QCOMPARE(RegReadString(QStringLiteral("LastSearchParameter")), QStringLiteral("rabatt"));
    QCOMPARE(ParameterForm->SqlPanel()->text(), ParameterSearchFilter(QStringLiteral("rabatt")));
    // Only the value "5" is left: the row in the other company with a Rabatt parameter is filtered
    // out even though "rabatt" is in lower case.
    QCOMPARE(gridColumn(QStringLiteral("parametervalue")), QStringList {QStringLiteral("5")});
}

void TestCentralWindows::searchWithoutTextDoesNothing()
{
    addRows();
    ShowParameterForm();
    // Search(false) takes its text from LastInputStr without asking. An empty value leaves the
    // filter as it was and saves nothing.
    RegWriteString(QStringLiteral("LastInputStr"), QString());
    ParameterForm->Search(false);
    QCOMPARE(ParameterForm->SqlPanel()->text(), ParameterEditorFilter());
    QCOMPARE(RegReadString(QStringLiteral("LastSearchParameter")), QString());
    RegWriteString(QStringLiteral("LastInputStr"), QStringLiteral("Oppsett"));
    ParameterForm->Search(false);
    // "Oppsett" occurs only in the fourth field of the pc1 row, so the search also looks at fields
    // other than the name.
    QCOMPARE(gridColumn(QStringLiteral("parametername")), QStringList {QStringLiteral("Rabatt")});
}

void TestCentralWindows::titleClickSorts()
{
    addRows();
    ShowParameterForm();
    // Command 31 shows all three rows of the company first, so the sort has more than two rows to
    // order.
    ParameterForm->runCommand(31);
    const int column = ParameterForm->model()->columnOf(QStringLiteral("parametername"));
    // The header's click signal is raised directly, which reaches the same sorting as
    // GridTitleClick below.
    ParameterForm->grid()->horizontalHeader()->sectionClicked(column);
    QCOMPARE(gridColumn(QStringLiteral("parametername")),
             (QStringList {QStringLiteral("Farge"), QStringLiteral("Rabatt"),
                           QStringLiteral("Skriver")}));
    ParameterForm->GridTitleClick(
            ParameterForm->model()->columnOf(QStringLiteral("parametervalue")));
    QCOMPARE(gridColumn(QStringLiteral("parametervalue")),
             (QStringList {QStringLiteral("5"), QStringLiteral("blå"), QStringLiteral("HP")}));
}

void TestCentralWindows::navigatorDeletesAfterAsking()
{
    addRows();
    ShowParameterForm();
    QCOMPARE(ParameterForm->model()->rowCount(), 2);
    // The first delete is refused and the second accepted, so one click must change nothing and
    // the next must remove a row.
    m_prompt->yesNoAnswers = {false, true};
    ParameterForm->navigator()->click(DbNavigator::Delete);
    QCOMPARE(m_prompt->questions, QStringList {QStringLiteral("Vil du slette denne posten?")});
    QCOMPARE(ParameterForm->model()->rowCount(), 2);
    ParameterForm->navigator()->click(DbNavigator::Delete);
    QCOMPARE(ParameterForm->model()->rowCount(), 1);
    // The delete reaches the server: three of the four rows written by addRows remain.
    QCOMPARE(m_central->scalar(QStringLiteral("SELECT COUNT(*) FROM userparameters")).toInt(), 3);
}

void TestCentralWindows::closeCommandClosesTheTable()
{
    addRows();
    ShowParameterForm();
    Dataset *table = CentralServer::instance()->ParameterTable();
    QVERIFY(table->isActive());
    // Command 9 hides the form and also closes the server's parameter table.
    ParameterForm->runCommand(9);
    QVERIFY(!ParameterForm->isVisible());
    QVERIFY(!table->isActive());
}

void TestCentralWindows::editorWithoutServerStaysEmpty()
{
    addRows();
    // With no server set, the editor still opens, but with an empty filter, no rows and no message
    // to the user.
    RegWriteString(QStringLiteral("SQLUNIT_server"), QString());
    ShowParameterForm();
    QVERIFY(ParameterForm->isVisible());
    QCOMPARE(ParameterForm->SqlPanel()->text(), QString());
    QCOMPARE(ParameterForm->model()->rowCount(), 0);
    QVERIFY(m_prompt->messages.isEmpty());
}

QTEST_MAIN(TestCentralWindows)
#include "tst_centralwindows.moc"
