#include "DataModuleFixture.h"
#include "ProgramWindows.h"
#include "ServerLog.h"
#include "TestDatabase.h"

#include "admin/UserAccess.h"
#include "admin/UserList.h"
#include "admin/ui/SelectUser.h"
#include "core/DataUnit.h"
#include "core/DatabaseSchema.h"
#include "core/LogonState.h"
#include "core/MainUnit.h"
#include "core/SettingsStore.h"
#include "documents/ui/TrayUnit.h"
#include "platform/Dataset.h"
#include "platform/StatementGate.h"
#include "shell/MainUnit.h"
#include "shell/OverUnit.h"
#include "shell/ProgramHooks.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSet>
#include <QSqlQuery>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <functional>

namespace {

// A window the main window offers, as the user opens it there.
struct Offered
{
    QString name;
    std::function<void(TMainForm6 *)> open;
    // Stored before the window is used (and undone after): a state of the business the window
    // shows otherwise.
    QString before;
    QString after;
};

QList<Offered> offeredWindows()
{
    // The main window itself as it shows again after "Bytt bruker": its panels and the status
    // strip.
    QList<Offered> all = {
            {QStringLiteral("hovedvinduet"), [](TMainForm6 *main) { main->FormShow(); }}};
    for (const MainModuleInfo &info : MainModules()) {
        // Reiseregning and Brevandolin Web are not offered to the business of the tests.
        if (info.module == MainModule::Travel || info.module == MainModule::BV)
            continue;
        const MainModule module = info.module;
        const auto open = [module](TMainForm6 *main) {
            ModulePanel *panel = main->modulePanel(module);
            // A panel the user's rights hide is not offered.
            if (panel && panel->isVisible())
                QTest::mouseClick(panel, Qt::LeftButton);
        };
        all.append({info.caption, open});
        // A sent invoice's card shows its lines without storing its sums.
        if (module == MainModule::Invoice)
            all.append({info.caption + QStringLiteral(", sendt"), open,
                        QStringLiteral("UPDATE invoice SET status='Fakturert' WHERE id=1"),
                        QStringLiteral("UPDATE invoice SET status='Ikke fakturert' WHERE id=1")});
    }
    const struct
    {
        const char *name;
        int command;
    } menu[] = {{"Firmaopplysninger", 8},
                {"Avansert oppsett", 138},
                {"Programinformasjon", 139},
                {"Oppstart", 143},
                {"Skrivebord", 145}};
    for (const auto &entry : menu) {
        const int command = entry.command;
        all.append({QStringLiteral("meny ") + QString::fromUtf8(entry.name),
                    [command](TMainForm6 *main) { main->runMenuCommand(command); }});
    }
    for (const char *button : {"TimerButton", "TFMButton", "qrbutton"}) {
        const QString name = QString::fromLatin1(button);
        all.append({QStringLiteral("statuslinje ") + name, [name](TMainForm6 *main) {
                        if (auto *b = main->TrayFrame1->findChild<QToolButton *>(name))
                            b->click();
                    }});
    }
    all.append({QStringLiteral("statuslinje Finn dokument"), [](TMainForm6 *main) {
                    main->TrayFrame1->DocID->setText(QStringLiteral("1"));
                    main->TrayFrame1->FindDocButton->click();
                }});
    return all;
}

QStringList businessTables()
{
    QStringList tables;
    for (const QString &t : businessTableNames()) {
        const QString table = t.toLower();
        if (table != QLatin1String("itemsums") && table != QLatin1String("document_blob"))
            tables << table;
    }
    return tables;
}

// What a statement touches, letter by letter: "orders R", "items W".
QSet<QString> touched(const QString &sql)
{
    static const QStringList business = businessTables();
    QSet<QString> found;
    const StatementTables t = StatementGate::tablesOf(sql);
    const QList<std::pair<const QStringList *, const char *>> uses = {
            {&t.read, "R"}, {&t.write, "W"}, {&t.insert, "I"}, {&t.remove, "D"}};
    for (const auto &[tables, letter] : uses) {
        for (const QString &table : *tables) {
            const QString name = table == QLatin1String("document_blob")
                    ? QStringLiteral("document")
                    : table.toLower();
            if (business.contains(name))
                found.insert(name + QLatin1Char(' ') + QString::fromLatin1(letter));
        }
    }
    return found;
}

// The statements the program sends for itself whatever the user may read (Exempt::Numbering):
// a cash sale's number is the highest stored one and one more.
bool sentByExemption(const QString &sql)
{
    return sql.contains(QLatin1String("MAX(`usertag`)"));
}

// Every letter on every business table, but the one letter on the one table.
QString rightsWithout(const QString &table, const QString &letter)
{
    QString rights;
    for (const QString &t : businessTables()) {
        QString letters = QStringLiteral("RWDIF");
        if (t == table)
            letters.remove(letter);
        rights += t + QLatin1Char('=') + letters + QLatin1Char(';');
    }
    return rights;
}

// The visible windows of the program, the main window and its side window left out.
QList<QWidget *> shownWindows(const QWidget *main)
{
    return ShownWindows({main, OverForm});
}

} // namespace

// Every window the main window offers, opened and used by a user who lacks one right on one
// table it touches: nothing the right forbids reaches the server, each command says at most
// once what was refused, and nothing breaks.
class TestEveryWindowRights : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void cleanup();

    void noWindowSendsWhatTheRightsForbid_data();
    void noWindowSendsWhatTheRightsForbid();

private:
    // The window opened from the main window, and its ordinary commands one by one: "Oppdater",
    // a search typed, "Rediger" and "Ny" (the card they open closed without saving), each
    // window closed. The boxes of the command that showed most.
    int useWindow(const Offered &window, QString *where);
    void useCommands(QWidget *window);
    // One command, its boxes counted.
    void command(const QString &name, const std::function<void()> &run);
    // The windows shown since, closed as the user leaves them: nothing saved.
    void closeNewWindows(const QSet<QWidget *> &before);
    bool logOn(int id, const QString &rights);

    std::unique_ptr<DataModuleFixture> f;
    std::unique_ptr<TMainForm6> m_main;
    QTimer m_modalCloser;
    QString m_account;
    QString m_refused; // what a refused change of user said
    QStringList m_seen; // the windows the commands showed
    QPointer<QWidget> m_modal; // a modal window being used
    int m_most = 0; // the boxes of the command that showed most
    QString m_where;
};

void TestEveryWindowRights::initTestCase()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    DatabaseServer = TestDatabase::socketPath();
    DatabaseName = f->database().name();
    RegWriteBool(QStringLiteral("NotLoadParameters"), true);
    RegWriteBool(QStringLiteral("NotCheckForUpdates"), true);
    InstallProgramHooks();
    LoggedOnUserName = QStringLiteral("hakon");
    IsAdministrator = true;
    m_main = std::make_unique<TMainForm6>();
    MainForm6 = m_main.get();
    m_main->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_main.get()));
    m_account = QStringLiteral("bvr") +
            QString::number(QRandomGenerator::global()->generate64() % 100000000000ULL, 36);
    QVERIFY(CreateServerAccount(f->db(), m_account, QStringLiteral("hakons-passord")));
    QVERIFY(f->exec(QStringLiteral("UPDATE users SET username='") + m_account +
                    QStringLiteral("' WHERE id=1")));
    InstallSelectUser();
    // A modal window the main window opens is used as a window of its own, then closed; one
    // opened from it (a picker, a card) is closed as it comes.
    m_modalCloser.setInterval(20);
    connect(&m_modalCloser, &QTimer::timeout, this, [this] {
        const QPointer<QWidget> modal = QApplication::activeModalWidget();
        if (!modal || modal == m_modal)
            return;
        if (!m_modal) {
            m_modal = modal;
            useCommands(modal);
            m_modal = nullptr;
        }
        if (modal)
            modal->close();
    });
}

void TestEveryWindowRights::cleanupTestCase()
{
    m_modalCloser.stop();
    ServerLog::switchOff();
    if (!m_account.isEmpty()) {
        QSqlQuery q(f->db());
        q.exec(QStringLiteral("DROP USER IF EXISTS '") + m_account + QStringLiteral("'@'%'"));
    }
    DeleteWindowsBut(m_main.get());
    m_main.reset();
    MainForm6 = nullptr;
    f.reset();
}

void TestEveryWindowRights::cleanup()
{
    m_modalCloser.stop();
    for (QWidget *w : shownWindows(m_main.get()))
        w->close();
    // A row that failed leaves no edit behind for the next.
    for (Dataset *d : DatabaseModule->findChildren<Dataset *>()) {
        if (d->isEditing())
            d->cancel();
    }
}

// "Bytt bruker" to the user, with the rights text given stored in the user's row first.
bool TestEveryWindowRights::logOn(int id, const QString &rights)
{
    f->prompt().messages.clear();
    if (!rights.isEmpty() &&
        !f->exec(QStringLiteral("UPDATE users SET defaultgroup=147, parameter='%1' WHERE id=%2")
                         .arg(rights)
                         .arg(id)))
        return false;
    // Håkon gives his password; Ørjan is changed to by Håkon, the user administrator.
    if (id != 1 && CurrentUserId != 1 && !logOn(1, QString()))
        return false;
    f->prompt().inputAnswers = {QStringLiteral("hakons-passord")};
    const bool changed = ChangeToChosenUser(id, QStringLiteral("Bruker"),
                                            id == 1 ? m_account : QStringLiteral("orjan"));
    f->prompt().inputAnswers.clear();
    if (!changed) {
        m_refused = f->prompt().messages.join(u'|');
        return false;
    }
    m_main->FormShow();
    QCoreApplication::processEvents();
    return CurrentUserId == id;
}

void TestEveryWindowRights::command(const QString &name, const std::function<void()> &run)
{
    f->prompt().messages.clear();
    f->prompt().kinds.clear();
    run();
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    for (QWidget *w : shownWindows(m_main.get())) {
        if (!m_seen.contains(w->objectName()))
            m_seen << w->objectName();
    }
    // What the window says for itself (a notice of its set-up) is no refusal.
    const int boxes =
            int(std::count_if(f->prompt().kinds.cbegin(), f->prompt().kinds.cend(),
                              [](MessageKind k) { return k != MessageKind::Information; }));
    if (boxes > m_most) {
        m_most = boxes;
        m_where = name + QStringLiteral(": ") + f->prompt().messages.join(u'|');
    }
}

void TestEveryWindowRights::closeNewWindows(const QSet<QWidget *> &before)
{
    for (QWidget *s : shownWindows(m_main.get())) {
        if (before.contains(s) || s == m_modal)
            continue;
        f->prompt().yesNoAnswers = {false, false, false};
        command(QStringLiteral("lukk ") + s->objectName(), [s] { s->close(); });
    }
    f->prompt().yesNoAnswers.clear();
}

void TestEveryWindowRights::useCommands(QWidget *window)
{
    const QPointer<QWidget> w = window;
    auto shown = [this] {
        QSet<QWidget *> set;
        for (QWidget *s : shownWindows(m_main.get()))
            set.insert(s);
        return set;
    };
    for (const char *name : {"Oppdater1", "Oppfrisk1"}) {
        if (!w)
            return;
        if (auto *a = w->findChild<QAction *>(QString::fromLatin1(name)); a && a->isEnabled())
            command(QStringLiteral("Oppdater"), [a] { a->trigger(); });
    }
    // The list's search: a letter typed, then Enter; a card it opens is closed again.
    for (const char *name : {"GotoEdit", "SearchEdit", "SpeedFindEdit", "Edit1"}) {
        if (!w)
            return;
        auto *edit = w->findChild<QLineEdit *>(QString::fromLatin1(name));
        if (!edit || !edit->isVisible() || !edit->isEnabled())
            continue;
        const QSet<QWidget *> before = shown();
        command(QStringLiteral("søk"), [edit] {
            QTest::keyClicks(edit, QStringLiteral("a"));
            QTest::keyClick(edit, Qt::Key_Return);
        });
        closeNewWindows(before);
    }
    for (const char *name : {"Rediger1", "Ny1", "NyPost1"}) {
        if (!w)
            return;
        auto *a = w->findChild<QAction *>(QString::fromLatin1(name));
        if (!a || !a->isEnabled())
            continue;
        const QSet<QWidget *> before = shown();
        command(QString::fromLatin1(name), [a] { a->trigger(); });
        // The card it opened read again, and closed as the user leaves it: nothing saved.
        bool card = false;
        for (QWidget *s : shownWindows(m_main.get())) {
            if (before.contains(s) || s == m_modal)
                continue;
            card = true;
            for (const char *refresh : {"Oppdater1", "Oppfrisk1"}) {
                auto *r = s->findChild<QAction *>(QString::fromLatin1(refresh));
                if (r && r->isEnabled() && s->isVisible())
                    command(QStringLiteral("Oppdater ") + s->objectName(), [r] { r->trigger(); });
            }
        }
        closeNewWindows(before);
        // A row added in the list's own grid is cancelled, as Escape there does.
        if (!card) {
            for (Dataset *d : DatabaseModule->findChildren<Dataset *>()) {
                if (d->state() == Dataset::State::Insert)
                    d->cancel();
            }
        }
    }
}

int TestEveryWindowRights::useWindow(const Offered &window, QString *where)
{
    m_most = 0;
    m_where.clear();
    m_seen.clear();
    m_modalCloser.start();
    command(QStringLiteral("åpne"), [this, &window] { window.open(m_main.get()); });
    QList<QPointer<QWidget>> opened;
    for (QWidget *w : shownWindows(m_main.get()))
        opened << w;
    for (const QPointer<QWidget> &w : std::as_const(opened)) {
        if (w)
            useCommands(w);
    }
    closeNewWindows({});
    m_modalCloser.stop();
    *where = m_where;
    return m_most;
}

void TestEveryWindowRights::noWindowSendsWhatTheRightsForbid_data()
{
    QTest::addColumn<int>("window");
    const QList<Offered> windows = offeredWindows();
    for (int i = 0; i < windows.size(); ++i)
        QTest::addRow("%s", qPrintable(windows.at(i).name)) << i;
}

// The window used first by Håkon tells which tables it touches and how; then, for each such
// table and letter, by Ørjan holding every right but that one: the server is asked nothing
// the right forbids (no read without R, no UPDATE without W, no INSERT without I, no DELETE
// without D), and each command shows at most one box.
void TestEveryWindowRights::noWindowSendsWhatTheRightsForbid()
{
    QFETCH(int, window);
    const Offered offered = offeredWindows().at(window);
    QVERIFY2(logOn(1, QString()), qPrintable(m_refused));
    if (!offered.before.isEmpty())
        QVERIFY(f->exec(offered.before));
    const auto undo = qScopeGuard([this, &offered] {
        if (!offered.after.isEmpty())
            f->exec(offered.after);
    });
    QSet<QString> uses;
    {
        const ServerLog server(f->db().databaseName());
        QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
        QString where;
        useWindow(offered, &where);
        for (const QString &sql : server.statements())
            uses += touched(sql);
    }
    // A table shown is one the window could write as it opens or closes (sums, stamps, the
    // row left in edit): judged without W as well.
    for (const QString &use : QSet<QString>(uses)) {
        if (use.endsWith(QLatin1String(" R")))
            uses.insert(use.chopped(1) + QLatin1Char('W'));
    }
    QStringList pairs(uses.cbegin(), uses.cend());
    pairs.sort();
    qInfo("%s: %s", qPrintable(offered.name), qPrintable(pairs.join(QStringLiteral(", "))));
    qInfo("windows: %s", qPrintable(m_seen.join(u' ')));
    for (const QString &pair : std::as_const(pairs)) {
        const QString table = pair.section(u' ', 0, 0);
        const QString letter = pair.section(u' ', 1, 1);
        QVERIFY2(logOn(3, rightsWithout(table, letter)),
                 qPrintable(QStringLiteral("after the window without ") + pair + u' ' + m_refused));
        const ServerLog server(f->db().databaseName());
        QString where;
        const int boxes = useWindow(offered, &where);
        QStringList forbidden;
        for (const QString &sql : server.statements()) {
            if (touched(sql).contains(pair) && !sentByExemption(sql))
                forbidden << sql;
        }
        QVERIFY2(forbidden.isEmpty(),
                 qPrintable(QStringLiteral("without ") + pair + QStringLiteral(": ") +
                            forbidden.join(QStringLiteral(" | "))));
        QVERIFY2(boxes <= 1,
                 qPrintable(QStringLiteral("without ") + pair + QStringLiteral(", ") + where));
    }
}

QTEST_MAIN(TestEveryWindowRights)
#include "tst_everywindowrights.moc"
