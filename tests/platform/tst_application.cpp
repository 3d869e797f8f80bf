#include "platform/Environment.h"
#include "platform/Shell.h"
#include "platform/ui/BvApplication.h"

#include <QMessageBox>
#include <QTimeZone>
#include <QTimer>
#include <QtTest>

#include <clocale>
#include <ctime>
#include <stdexcept>

namespace {
QStringList g_logged;
// The environment's LC_ALL and C library text encoding before the application was made.
QByteArray g_lcAllBefore;
bool g_lcAllSetBefore = false;
QByteArray g_ctypeBefore;
void logIt(const QString &t)
{
    g_logged << t;
}

class Thrower : public QObject
{
public:
    bool event(QEvent *e) override
    {
        if (e->type() == QEvent::User)
            throw std::runtime_error("Noe gikk galt i en hendelse");
        return QObject::event(e);
    }
};
} // namespace

// An exception escaping an event handler is logged and shown, and the loop goes on.
class TestApplication : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void escapedExceptionIsShownAndWorkGoesOn();
    void menuKeyNamesInNorwegian();
    void startKeepsTheLocalTimeZone();
    void qtDialogsWriteNorwegianDates();
    void desktopOpenerGoesWithoutWarning();
};

void TestApplication::escapedExceptionIsShownAndWorkGoesOn()
{
    BvApplication::setExceptionLogger(logIt);
    QString shown;
    // Close the message box once it is up, remembering its text.
    QTimer closer;
    closer.setInterval(20);
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            shown = box->text();
            box->accept();
        }
    });
    closer.start();
    Thrower t;
    QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
    QTRY_VERIFY(!shown.isEmpty());
    QCOMPARE(shown, QStringLiteral("Noe gikk galt i en hendelse"));
    QCOMPARE(g_logged, QStringList {QStringLiteral("Noe gikk galt i en hendelse")});
    bool later = false;
    QTimer::singleShot(0, [&] { later = true; });
    QTRY_VERIFY(later);
}

// Qt's own texts, such as the key names menus show beside their entries, come in Norwegian
// where Qt's translation has them.
void TestApplication::menuKeyNamesInNorwegian()
{
    QCOMPARE(QKeySequence(Qt::CTRL | Qt::Key_Space).toString(QKeySequence::NativeText),
             QStringLiteral("Ctrl+Space"));
    QVERIFY(BvApplication::installQtTranslation());
    QCOMPARE(QKeySequence(Qt::CTRL | Qt::Key_Space).toString(QKeySequence::NativeText),
             QStringLiteral("Ctrl+Mellomrom"));
    QCOMPARE(QKeySequence(Qt::Key_Backspace).toString(QKeySequence::NativeText),
             QStringLiteral("Rettetast"));
}

// Naming the zone at the start changes no time the program shows or stores.
void TestApplication::startKeepsTheLocalTimeZone()
{
    const QByteArray tz = qgetenv("TZ");
    const bool hadTz = qEnvironmentVariableIsSet("TZ");
    qunsetenv("TZ");
    tzset();
    const QByteArray zone = QTimeZone::systemTimeZoneId();
    const QList<QDateTime> times {QDateTime(QDate(2024, 1, 15), QTime(8, 30)),
                                  QDateTime(QDate(2024, 7, 1), QTime(23, 59, 59))};
    QList<qint64> utc;
    for (const QDateTime &t : times)
        utc << t.toSecsSinceEpoch();
    Env::settleLocalTimeZone();
    QCOMPARE(QTimeZone::systemTimeZoneId(), zone);
    for (int i = 0; i < times.size(); ++i) {
        QCOMPARE(QDateTime(times[i].date(), times[i].time()).toSecsSinceEpoch(), utc[i]);
        QCOMPARE(QDateTime::fromSecsSinceEpoch(utc[i]).time(), times[i].time());
    }
    // A zone the user chose stays.
    qputenv("TZ", "Europe/Oslo");
    Env::settleLocalTimeZone();
    QCOMPARE(qgetenv("TZ"), QByteArray("Europe/Oslo"));
    if (hadTz)
        qputenv("TZ", tz);
    else
        qunsetenv("TZ");
    tzset();
}

// The print dialog's file chooser wrote "15 Dec 2026" beside the program's Norwegian windows:
// Qt's own dialogs write dates in the system's locale, which the program makes Norwegian,
// leaving the environment its started programs inherit, and the text encoding, as they were.
void TestApplication::qtDialogsWriteNorwegianDates()
{
    QCOMPARE(QLocale::system().language(), QLocale::NorwegianBokmal);
    QCOMPARE(QLocale::system().toString(QDate(2026, 12, 15), QLocale::ShortFormat),
             QStringLiteral("15.12.2026"));
    QCOMPARE(qEnvironmentVariableIsSet("LC_ALL"), g_lcAllSetBefore);
    QCOMPARE(qgetenv("LC_ALL"), g_lcAllBefore);
    QCOMPARE(QByteArray(std::setlocale(LC_CTYPE, nullptr)), g_ctypeBefore);
}

// The program's opener of files and addresses was deleted with the application while still
// registered with Qt, which warned about it on every exit.
void TestApplication::desktopOpenerGoesWithoutWarning()
{
    Shell::installDesktopOpener();
    Shell::installDesktopOpener();
    auto *opener =
            qApp->findChild<QObject *>(QStringLiteral("DesktopOpener"), Qt::FindDirectChildrenOnly);
    QVERIFY(opener);
    QTest::failOnWarning(QRegularExpression(QStringLiteral("unsetUrlHandler")));
    delete opener;
}

int main(int argc, char **argv)
{
    g_lcAllSetBefore = qEnvironmentVariableIsSet("LC_ALL");
    g_lcAllBefore = qgetenv("LC_ALL");
    g_ctypeBefore = std::setlocale(LC_CTYPE, "");
    BvApplication app(argc, argv);
    TestApplication t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_application.moc"
