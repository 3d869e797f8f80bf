/*
 * Drives the log-on dialog offscreen against the test database through a LogonFixture and a real
 * database account. init saves that account as the stored log-on, so the form opens already filled
 * in, and a successful log-on lands on user id 3. Tests switch between the user and server panels,
 * toggle the on-screen keyboard, log on by Enter in each edit, fail and retry with a wrong
 * password, and cancel in three ways. The last test drops the test's own form and lets the data
 * module's creation show the dialog modally.
 */
#include "LogonFixture.h"
#include "NextModal.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/LogonState.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/ui/ConnectUnit.h"
#include "core/ui/ScreenKeyboard.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

// The log-on window "Brevandolin pålogging" driven offscreen against the test server
// (TestDatabase): its panels, the keyboard, "Logg på" by button and by Enter, a failed try,
// "&Avbryt", and the window shown modally by the data module's creation.
class TestConnectForm : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void showsTheSavedLogon();
    void panelButtonsSwitchPanels();
    void keyboardGrowsTheWindow();
    void enterInAnEditLogsOn_data();
    void enterInAnEditLogsOn();
    void failedTryReturnsToUserPanel();
    void cancelEndsProgram_data();
    void cancelEndsProgram();
    void dataModuleShowsTheWindowModally();

private:
    // The fixture is created first and freed last, because the account and the form are both built
    // on it.
    std::unique_ptr<LogonFixture> m_f;
    std::unique_ptr<TestDbAccount> m_account;
    std::unique_ptr<TDatabaseConnectForm> m_form;
};

void TestConnectForm::init()
{
    m_f = std::make_unique<LogonFixture>();
    QVERIFY2(m_f->isValid(), qPrintable(m_f->error()));
    m_account = std::make_unique<TestDbAccount>(m_f->databaseName());
    QVERIFY2(m_account->isValid(), qPrintable(m_account->error()));
    // Ørjan logs on with the account.
    QVERIFY(m_f->exec(
            QStringLiteral("UPDATE users SET username='%1' WHERE id=3").arg(m_account->user())));
    LogonFixture::saveLogon(m_account->user(), m_account->password(), TestDatabase::socketPath(),
                            m_f->databaseName());
    // Window mode 1 is what the form preselects, and what a log-on turns into the WindowModeName
    // "Win8".
    RegWriteInt(QStringLiteral("ProgramWindowMode"), 1);
    RegWriteBool(QStringLiteral("SQL_SlowLine"), false);
    // The form is built on the fixture's data module, which a successful log-on then fills
    // (OrderTable active).
    m_form = std::make_unique<TDatabaseConnectForm>(m_f->module());
}

void TestConnectForm::cleanup()
{
    // Freed in the reverse order of init: the form first, then the account, then the fixture.
    m_form.reset();
    m_account.reset();
    m_f.reset();
}

void TestConnectForm::showsTheSavedLogon()
{
    TDatabaseConnectForm &f = *m_form;
    f.show();
    QCOMPARE(f.windowTitle(), QStringLiteral("Brevandolin pålogging"));
    QVERIFY(f.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(f.UserEdit->text(), m_account->user());
    QCOMPARE(f.PasswordEdit->text(), m_account->password());
    QCOMPARE(f.PasswordEdit->echoMode(), QLineEdit::Password);
    QCOMPARE(f.ServerEdit->text(), TestDatabase::socketPath());
    QCOMPARE(f.DatabaseEdit->text(), m_f->databaseName());
    QCOMPARE(f.WindowMode->currentIndex(), 1);
    QCOMPARE(f.WindowMode->count(), 3);
    QCOMPARE(f.WindowMode->itemText(0), QStringLiteral("Egendefinert område i oppsett"));
    QVERIFY(!f.SlowLine->isChecked());
    QVERIFY(!f.SaveLogon->isChecked());
    QCOMPARE(f.SaveLogon->text(), QStringLiteral("Husk pålogging"));
    QCOMPARE(f.VersjonLabel->text(), QStringLiteral("Versjon 6.79-1271  28.02.2015"));
    QCOMPARE(f.pLabel->text(), QStringLiteral("x64"));
    QCOMPARE(f.ConnectButton->text(), QStringLiteral("Logg på"));
    QCOMPARE(f.BitBtn1->text(), QStringLiteral("&Avbryt"));
    QVERIFY(f.UserPanel->isVisible());
    QVERIFY(!f.ServerPAnel->isVisible());
    QVERIFY(!f.ProgressPanel->isVisible());
    QVERIFY(!f.Keyboard->isVisible());
    QVERIFY(f.ConfigButton->isVisible());
    QVERIFY(!f.BackButton->isVisible());
    // With only the user panel showing, the window is the top panel plus 296 unscaled pixels high.
    QCOMPARE(f.height(), f.ToppPanel->height() + scaledPixels(296, &f));
    QCOMPARE(f.ToppPanel->palette().color(QPalette::Window), colorFromNumber(DesktopColorTopPanel));
    QCOMPARE(f.UserPanel->palette().color(QPalette::Window),
             colorFromNumber(DesktopColorFormBackground));
}

void TestConnectForm::panelButtonsSwitchPanels()
{
    TDatabaseConnectForm &f = *m_form;
    f.show();
    QTest::mouseClick(f.ConfigButton, Qt::LeftButton);
    QVERIFY(f.ServerPAnel->isVisible());
    QVERIFY(!f.UserPanel->isVisible());
    QVERIFY(f.BackButton->isVisible());
    QVERIFY(!f.ConfigButton->isVisible());
    // Switching to the server panel moves the focus to the server edit. Switching back moves it to
    // the log-on button and keeps the same height.
    QCOMPARE(f.focusWidget(), f.ServerEdit);
    const int height = f.height();

    QTest::mouseClick(f.BackButton, Qt::LeftButton);
    QVERIFY(f.UserPanel->isVisible());
    QVERIFY(!f.ServerPAnel->isVisible());
    QVERIFY(!f.BackButton->isVisible());
    QVERIFY(f.ConfigButton->isVisible());
    QCOMPARE(f.focusWidget(), f.ConnectButton);
    QCOMPARE(f.height(), height);
}

void TestConnectForm::keyboardGrowsTheWindow()
{
    TDatabaseConnectForm &f = *m_form;
    f.show();
    const QRect before = f.geometry();
    QTest::mouseClick(f.KeybButton, Qt::LeftButton);
    QVERIFY(f.Keyboard->isVisible());
    // The keyboard adds 250 scaled pixels of height and moves the window up by half of that, so
    // its middle stays in place.
    QCOMPARE(f.height(), before.height() + scaledPixels(250, &f));
    QCOMPARE(f.y(), before.y() - scaledPixels(250, &f) / 2);
    // Wide enough for every key, about the same middle.
    QVERIFY(f.width() >= f.Keyboard->sizeHint().width());
    QVERIFY(qAbs(f.geometry().center().x() - before.center().x()) <= 1);

    // Its keys type into the edit that has the focus.
    QApplication::setActiveWindow(&f);
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.UserEdit->setFocus();
    f.UserEdit->clear();
    QTest::mouseClick(f.Keyboard->key(QStringLiteral("k")), Qt::LeftButton);
    QCOMPARE(f.UserEdit->text(), QStringLiteral("k"));

    QTest::mouseClick(f.KeybButton, Qt::LeftButton);
    QVERIFY(!f.Keyboard->isVisible());
    // Hiding the keyboard restores the exact geometry the window had before.
    QCOMPARE(f.geometry(), before);
}

void TestConnectForm::enterInAnEditLogsOn_data()
{
    QTest::addColumn<QString>("edit");
    QTest::newRow("user name") << "UserEdit";
    QTest::newRow("password") << "PasswordEdit";
    QTest::newRow("server") << "ServerEdit";
    QTest::newRow("database") << "DatabaseEdit";
}

void TestConnectForm::enterInAnEditLogsOn()
{
    QFETCH(QString, edit);
    TDatabaseConnectForm &f = *m_form;
    f.show();
    // The server and database edits are on the server panel, so that panel is opened before Enter
    // is pressed in them.
    if (edit == QLatin1String("ServerEdit") || edit == QLatin1String("DatabaseEdit"))
        QTest::mouseClick(f.ConfigButton, Qt::LeftButton);
    auto *e = f.findChild<QLineEdit *>(edit);
    QVERIFY(e);
    // The logon's steps are counted to show that the whole sequence ran, not only the connection.
    QSignalSpy steps(f.logon(), &DatabaseLogon::stepped);
    QTest::keyClick(e, Qt::Key_Return);

    QCOMPARE(f.outcome(), DatabaseLogon::Outcome::LoggedOn);
    QCOMPARE(f.result(), int(QDialog::Accepted));
    QVERIFY(!f.isVisible());
    QCOMPARE(ConnectionState, 1);
    QCOMPARE(CurrentUserId, 3);
    QCOMPARE(WindowModeName, QStringLiteral("Win8"));
    QVERIFY(m_f->module()->OrderTable->isActive());
    QVERIFY(steps.size() > 30);
    QCOMPARE(f.ProgressBar->maximum(), DatabaseLogon::ProgressMaximum);
    // The bar's value follows the logon's own position, and its label ends on the last step's
    // name.
    QCOMPARE(f.ProgressBar->value(), f.logon()->progressPosition());
    QCOMPARE(f.ProgressLabel->text(), QStringLiteral("Faktura"));
    QVERIFY(LogonFixture::logTexts().contains(QStringLiteral("Innlogging ferdig")));
    // The key went no further than the edit.
    QCOMPARE(e->text().contains(QLatin1Char('\n')), false);
}

void TestConnectForm::failedTryReturnsToUserPanel()
{
    TDatabaseConnectForm &f = *m_form;
    f.show();
    // The try starts from the server panel, yet a failure has to bring back the user panel.
    QTest::mouseClick(f.ConfigButton, Qt::LeftButton);
    f.PasswordEdit->setText(QStringLiteral("feil"));
    QTest::mouseClick(f.ConnectButton, Qt::LeftButton);

    QCOMPARE(f.outcome(), DatabaseLogon::Outcome::NotConnected);
    QVERIFY(f.isVisible());
    QVERIFY(f.UserPanel->isVisible());
    QVERIFY(!f.ProgressPanel->isVisible());
    QVERIFY(!f.ServerPAnel->isVisible());
    QVERIFY(f.ConfigButton->isVisible());
    QVERIFY(!f.BackButton->isVisible());
    // A failed connection leaves ConnectionState at -1, shows one message and logs the server it
    // could not reach.
    QCOMPARE(ConnectionState, -1);
    QCOMPARE(m_f->prompt().messages.size(), 1);
    QVERIFY(LogonFixture::logTexts().contains(QStringLiteral("DB: Kan ikke koble til ") +
                                              TestDatabase::socketPath()));
    // The wrong password stays in the edit, so the user can correct it rather than type everything
    // again.
    QCOMPARE(f.PasswordEdit->text(), QStringLiteral("feil"));

    // Another try with the right password.
    f.PasswordEdit->setText(m_account->password());
    QTest::mouseClick(f.ConnectButton, Qt::LeftButton);
    QCOMPARE(f.outcome(), DatabaseLogon::Outcome::LoggedOn);
    QVERIFY(!f.isVisible());
    // The retry on the same form succeeds and does not end the program.
    QVERIFY(!ProgramTerminating);
}

void TestConnectForm::cancelEndsProgram_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("&Avbryt") << "button";
    QTest::newRow("Escape") << "escape";
    QTest::newRow("window closed") << "close";
}

void TestConnectForm::cancelEndsProgram()
{
    QFETCH(QString, how);
    TDatabaseConnectForm &f = *m_form;
    f.show();
    QSignalSpy ending(f.logon(), &DatabaseLogon::programEnding);
    // The button, Escape and closing the window must all end the same way: program ending raised
    // once, the dialog rejected and ConnectionState 0.
    if (how == QLatin1String("button"))
        QTest::mouseClick(f.BitBtn1, Qt::LeftButton);
    else if (how == QLatin1String("escape"))
        QTest::keyClick(f.UserEdit, Qt::Key_Escape);
    else
        f.close();
    QVERIFY(ProgramTerminating);
    QCOMPARE(ending.size(), 1);
    QCOMPARE(f.result(), int(QDialog::Rejected));
    QVERIFY(!f.isVisible());
    QCOMPARE(ConnectionState, 0);
}

void TestConnectForm::dataModuleShowsTheWindowModally()
{
    // The test's own form is dropped so that the only dialog is the one InstallConnectForm
    // provides to the data module.
    m_form.reset();
    InstallConnectForm();
    QString caption;
    // The dialog runs modally during DataModuleCreate, so it is answered from this handler, which
    // reads its title and clicks "Logg på".
    onNextModal([&caption](QWidget *w) {
        auto *form = qobject_cast<TDatabaseConnectForm *>(w);
        QVERIFY(form);
        caption = form->windowTitle();
        QTest::mouseClick(form->ConnectButton, Qt::LeftButton);
    });
    m_f->module()->DataModuleCreate();
    // The log-on window hook is set back to empty once the data module has been created.
    SetLogonWindowHook({});
    QCOMPARE(caption, QStringLiteral("Brevandolin pålogging"));
    QCOMPARE(ConnectionState, 1);
    QCOMPARE(CurrentUserId, 3);
    // When the run is over, no modal window is left open.
    QVERIFY(QApplication::topLevelWidgets().isEmpty() || !QApplication::activeModalWidget());
}

QTEST_MAIN(TestConnectForm)
#include "tst_connectform.moc"
