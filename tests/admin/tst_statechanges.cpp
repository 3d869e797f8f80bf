#include "ChangeOfUser.h"
#include "DataModuleFixture.h"
#include "ProgramWindows.h"
#include "ServerLog.h"
#include "TestDatabase.h"

#include "admin/Ravlo4Import.h"
#include "admin/SetupAdvanced.h"
#include "admin/ui/Ravlo4Import.h"
#include "admin/ui/SelectUser.h"
#include "admin/ui/SetupAdvanced.h"
#include "core/DataUnit.h"
#include "core/DateUnit.h"
#include "core/LogonState.h"
#include "core/MainUnit.h"
#include "core/SettingsStore.h"
#include "documents/DeviationData.h"
#include "documents/ui/DeviationList.h"
#include "documents/ui/DocumentData.h"
#include "documents/ui/DocumentList.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/ui/DbControls.h"
#include "projects/ProjectList.h"
#include "projects/ui/CalendarData.h"
#include "projects/ui/CalendarList.h"
#include "projects/ui/CalendarRegData.h"
#include "projects/ui/CalendarRegList.h"
#include "projects/ui/CalendarTodoList.h"
#include "projects/ui/JobData.h"
#include "projects/ui/ProjectData.h"
#include "projects/ui/ProjectList.h"
#include "registers/StockLocations.h"
#include "registers/ui/CompanyData.h"
#include "registers/ui/CompanyList.h"
#include "registers/ui/ContactData.h"
#include "registers/ui/ContactList.h"
#include "registers/ui/ProductData.h"
#include "registers/ui/ProductList.h"
#include "registers/ui/ProductStore.h"
#include "registers/ui/RegisterWindows.h"
#include "registers/ui/StockLocations.h"
#include "shell/MainUnit.h"
#include "trade/OrderList.h"
#include "trade/POData.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/OrderList.h"
#include "trade/ui/POList.h"
#include "trade/ui/TradeCard.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTableView>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

namespace {

const QString CardClosedText = QStringLiteral(
        "Posten i kortet finnes ikke lenger, eller du har ikke tilgang til den. Kortet er lukket.");
// The location left by a change of stock location, by its name.
QString locationClosedText(const QString &name)
{
    return QStringLiteral("Kortet viste en vare på lageret ") + name +
            QStringLiteral(" og er lukket.");
}

// Every letter but administration on every table, but the tables given (none on those); with
// readOnly only R.
QString rightsText(const QStringList &without, bool readOnly)
{
    QString rights = EveryRightBut(without);
    if (readOnly)
        rights.replace(QRegularExpression(QStringLiteral("=[A-Z]+;")), QStringLiteral("=R;"));
    return rights;
}

} // namespace

// The program's own state changes (a change of user, a script run from a file, the version-4
// import, the settings download, a change of stock location) while windows stand open on the
// data module's shared tables and queries: a card on a row that is not its list's first, a
// list with a filter of its own. Each window shows afterwards the row (by id) and the filter it
// showed before, read-only when the user may no longer write, and a save writes that row; a
// card whose row is gone, or out of the user's reach, is closed with one message.
class TestStateChanges : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void windowsKeepTheirRows_data();
    void windowsKeepTheirRows();
    void everyCardKeepsItsRowThroughAChangeOfUser_data();
    void everyCardKeepsItsRowThroughAChangeOfUser();
    void everyListFollowsTheChangeOfUser_data();
    void everyListFollowsTheChangeOfUser();
    void cardsOwnListsFollow_data();
    void cardsOwnListsFollow();
    void productCardThroughAChangeOfLocation_data();
    void productCardThroughAChangeOfLocation();
    void cardOnARowGoneCloses_data();
    void cardOnARowGoneCloses();
    void timeCardKeepsItsRowUnderItsListsFilters_data();
    void timeCardKeepsItsRowUnderItsListsFilters();
    void nothingReadForTheUserBefore_data();
    void nothingReadForTheUserBefore();

private:
    // The window opened as the user opens it; the dataset it shows.
    QWidget *openWindow(const QString &window, Dataset **shown);
    void change(const QString &how);
    // The time registration list on every registration of November and December ("Alle", or
    // the user's own), and its card opened on the registration with "Rediger".
    TCalendarRegDataForm *openTimeCard(int id, bool onlyMine);

    std::unique_ptr<DataModuleFixture> f;
    QString m_backup; // a backup made before the test's own rows, which "Kjør SQL fra fil" puts in
    std::unique_ptr<TMainForm6> m_main;
    TDatabaseModule *m = nullptr;
    QTemporaryDir m_dir;
};

void TestStateChanges::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    m_backup.clear();
    m_main = LogOnForChangeOfUser(*f);
    QVERIFY(m_main);
}

void TestStateChanges::cleanup()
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

QWidget *TestStateChanges::openWindow(const QString &window, Dataset **shown)
{
    if (window == QLatin1String("kontaktkort")) {
        ShowContactList();
        *shown = m->ContactQuery;
        if (!m->ContactQuery->isActive() || m->ContactQuery->bookmark().toInt() == 8)
            return nullptr;
        ShowContactCardById(8);
        return ContactDataForm;
    }
    if (window == QLatin1String("ordrekort")) {
        ShowOrderListFromMain();
        *shown = m->OrderTable;
        if (!m->OrderTable->isActive() || m->OrderTable->bookmark().toInt() == 2 ||
            !m->OrderTable->locate(QStringLiteral("id"), 2))
            return nullptr;
        ShowOrderDataForm();
        return OrderDataForm;
    }
    if (window == QLatin1String("produktkort")) {
        *shown = m->ProductTable;
        m->TableOpen(m->ProductTable, false, false);
        if (!m->ProductTable->locate(QStringLiteral("id"), 9))
            return nullptr;
        ShowProductDataForm();
        return ProductDataForm;
    }
    if (window == QLatin1String("avviksliste")) {
        // "Alle Avvik" chosen in its box, on a deviation that is not the first.
        ShowDeviationList();
        *shown = m->DeviationTable;
        if (!DeviationListForm)
            return nullptr;
        DeviationListForm->ComboBox1->setCurrentIndex(DeviationFilterAllDeviations);
        DeviationListForm->ComboBox1CloseUp();
        if (m->DeviationTable->filterSql() !=
                    DeviationListFilterText(DeviationFilterAllDeviations) ||
            !m->DeviationTable->locate(QStringLiteral("id"), 903))
            return nullptr;
        return DeviationListForm;
    }
    // The company list, searched to the customers, on one that is not the first.
    *shown = m->CompanyTable;
    m->CompanyTable->setFilterSql(QStringLiteral("id>4"));
    m->TableOpen(m->CompanyTable, false, false);
    TCompanyListForm *list = EnsureCompanyListForm();
    list->show();
    if (!m->CompanyTable->locate(QStringLiteral("id"), 7))
        return nullptr;
    return list;
}

void TestStateChanges::change(const QString &how)
{
    if (how.startsWith(QLatin1String("Bytt bruker"))) {
        const QString rights = how.endsWith(QLatin1String("bare lese"))
                ? rightsText({}, true)
                : rightsText(how.endsWith(QLatin1String("uten kontakter"))
                                     ? QStringList {QStringLiteral("contact")}
                                     : how.endsWith(QLatin1String("uten prosjekter"))
                                     ? QStringList {QStringLiteral("project")}
                                     : QStringList(),
                             false);
        QVERIFY(f->exec(QStringLiteral("UPDATE users SET parameter='") + rights +
                        QStringLiteral("' WHERE id=3")));
        m->UserTable->setFilterSql(QString());
        QVERIFY(m->UserTable->locate(QStringLiteral("id"), 3));
        QVERIFY(ChangeUserFromCurrentRow());
        QCOMPARE(CurrentUserId, 3);
    } else if (how.startsWith(QStringLiteral("Kjør SQL fra fil"))) {
        QString file = m_dir.filePath(QStringLiteral("script.sql"));
        if (how.endsWith(QLatin1String("sikkerhetskopi"))) {
            // A whole backup put in: every table replaced by the one backed up.
            if (m_backup.isEmpty())
                QVERIFY(FullBackup(*m, m_dir.path(), &file).ok());
            else
                file = m_backup;
        } else {
            QFile out(file);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write("UPDATE company SET telefax='55 00 00 00' WHERE id>1;\n"
                      "UPDATE contact SET title='Kontakt' WHERE id>0;\n");
        }
        f->prompt().yesNoAnswers = {true};
        TSetupAdvForm form;
        form.RunSqlScriptFile(file);
        // A card closed on the way says so first.
        QStringList &messages = f->prompt().messages;
        const auto at = std::find_if(messages.begin(), messages.end(), [](const QString &text) {
            return text.startsWith(QStringLiteral("Utført."));
        });
        QVERIFY2(at != messages.end(), qPrintable(messages.join(QLatin1Char('\n'))));
        const QString done = *at;
        messages.erase(at);
        // The tables the backup replaced, kept in a database of their own, go again.
        const QString kept =
                QRegularExpression(QStringLiteral("i databasen (\\S+);")).match(done).captured(1);
        if (!kept.isEmpty()) {
            QSqlDatabase admin = TestDatabase::openAdminConnection(QStringLiteral("kept"));
            QSqlQuery(admin).exec(QStringLiteral("DROP DATABASE `") + kept + QLatin1Char('`'));
        }
    } else if (how == QLatin1String("Hent konfigurasjonsfil")) {
        TSetupAdvForm form;
        form.show();
        auto *command = form.findChild<QToolButton *>(QStringLiteral("Image7"));
        QVERIFY(command);
        command->click();
        QCOMPARE(f->scalar(QStringLiteral("SELECT inifile IS NOT NULL FROM company WHERE id=1"))
                         .toInt(),
                 1);
    } else if (how == QLatin1String("Bytt lager")) {
        RegWriteString(QStringLiteral("ProductLocationName_1"), QStringLiteral("Hovedlager"));
        QVERIFY(f->exec(QStringLiteral("CREATE TABLE bil1 LIKE product")));
        QVERIFY(f->exec(QStringLiteral("INSERT INTO bil1 SELECT * FROM product WHERE id>20")));
        QVERIFY(SwitchProductLocation(*m, QStringLiteral("bil1")));
    } else {
        // The version-4 import of one register through its window.
        const QDir source(QProcessEnvironment::systemEnvironment().value("BV_TEST_DATA") +
                          QStringLiteral("/v4"));
        for (const QString &name : source.entryList({QStringLiteral("*.csv")}, QDir::Files)) {
            QFile::remove(m_dir.filePath(name));
            QVERIFY(QFile::copy(source.filePath(name), m_dir.filePath(name)));
        }
        TRavlo4ImportForm form;
        form.import().importFolder = m_dir.path();
        form.import().quick = true;
        f->prompt().yesNoAnswers = {true};
        QPushButton *button = form.button(how);
        QVERIFY(button);
        button->click();
    }
}

void TestStateChanges::windowsKeepTheirRows_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("window");
    // "beholdt", "skrivebeskyttet", "lukket", "filter beholdt" (a list whose row is gone), or
    // "annet lager" (a card closed as its product is the location left's)
    QTest::addColumn<QString>("after");
    const QStringList windows = {QStringLiteral("kontaktkort"), QStringLiteral("ordrekort"),
                                 QStringLiteral("produktkort"), QStringLiteral("firmaliste"),
                                 QStringLiteral("avviksliste")};
    const QList<std::pair<QString, QStringList>> changes = {
            {QStringLiteral("Bytt bruker"),
             {"beholdt", "beholdt", "beholdt", "beholdt", "beholdt"}},
            {QStringLiteral("Bytt bruker, bare lese"),
             {"skrivebeskyttet", "skrivebeskyttet", "skrivebeskyttet", "skrivebeskyttet",
              "skrivebeskyttet"}},
            {QStringLiteral("Bytt bruker, uten kontakter"),
             {"lukket", "beholdt", "beholdt", "beholdt", "beholdt"}},
            {QStringLiteral("Kjør SQL fra fil"),
             {"beholdt", "beholdt", "beholdt", "beholdt", "beholdt"}},
            {QStringLiteral("Kjør SQL fra fil, sikkerhetskopi"),
             {"beholdt", "beholdt", "beholdt", "beholdt", "beholdt"}},
            {QStringLiteral("Hent konfigurasjonsfil"),
             {"beholdt", "beholdt", "beholdt", "beholdt", "beholdt"}},
            // Another location's table holds other products under the same ids.
            {QStringLiteral("Bytt lager"),
             {"beholdt", "beholdt", "annet lager", "beholdt", "beholdt"}},
            {QStringLiteral("Importer kontoplan"),
             {"beholdt", "beholdt", "beholdt", "beholdt", "beholdt"}},
            // The import replaces the contacts: contact 8 is gone.
            {QStringLiteral("Importer kontakter"),
             {"lukket", "beholdt", "beholdt", "beholdt", "beholdt"}},
            // Every register replaced: the cards' rows are gone, the lists keep their filters.
            {QStringLiteral("Importér Alt"),
             {"lukket", "lukket", "lukket", "filter beholdt", "beholdt"}},
    };
    for (const auto &[how, after] : changes) {
        for (int i = 0; i < windows.size(); ++i)
            QTest::addRow("%s, %s", qPrintable(how), qPrintable(windows.at(i)))
                    << how << windows.at(i) << after.at(i);
    }
}

void TestStateChanges::windowsKeepTheirRows()
{
    QFETCH(QString, how);
    QFETCH(QString, window);
    QFETCH(QString, after);
    Dataset *ds = nullptr;
    const QPointer<QWidget> shown = openWindow(window, &ds);
    QVERIFY2(shown && shown->isVisible(), "the window stands on a row that is not its first");
    const QVariant row = ds->bookmark();
    const QString filter = ds->kind() == Dataset::Kind::Table ? ds->filterSql() : ContactWhere;
    f->prompt().messages.clear();

    change(how);
    if (QTest::currentTestFailed())
        return;
    QCoreApplication::processEvents();

    if (after == QLatin1String("lukket")) {
        QVERIFY(!shown->isVisible());
        QCOMPARE(f->prompt().messages.count(CardClosedText), 1);
        return;
    }
    if (after == QLatin1String("annet lager")) {
        QVERIFY(!shown->isVisible());
        QCOMPARE(f->prompt().messages, QStringList {locationClosedText("Hovedlager")});
        return;
    }
    QVERIFY(shown->isVisible());
    QVERIFY(!f->prompt().messages.contains(CardClosedText));
    QVERIFY(ds->isActive());
    if (after != QLatin1String("filter beholdt"))
        QCOMPARE(ds->bookmark(), row);
    QCOMPARE(ds->kind() == Dataset::Kind::Table ? ds->filterSql() : ContactWhere, filter);
    QCOMPARE(ds->isReadOnly(), after == QLatin1String("skrivebeskyttet"));
    if (window.endsWith(QLatin1String("liste")) || ds->isReadOnly())
        return;

    // A save stores the row the card shows, and no other.
    const auto [table, column] = window == QLatin1String("kontaktkort")
            ? std::pair {QStringLiteral("contact"), QStringLiteral("email")}
            : window == QLatin1String("ordrekort")
            ? std::pair {QStringLiteral("orders"), QStringLiteral("subject")}
            : std::pair {ds->tableName(), QStringLiteral("producttext")};
    QVERIFY(ds->edit());
    ds->fieldByName(column).setAsString(QStringLiteral("Lagret etter byttet"));
    if (auto *card = qobject_cast<TRegisterCardForm *>(shown.data()))
        card->Lagre1Click();
    else
        qobject_cast<TTradeCardWindow *>(shown.data())->Lagre1Click();
    QVERIFY(!ds->isEditing());
    QCOMPARE(f->scalar(QStringLiteral("SELECT GROUP_CONCAT(id) FROM `%1` WHERE `%2`='Lagret "
                                      "etter byttet'")
                               .arg(table, column))
                     .toString(),
             row.toString());
}

void TestStateChanges::everyCardKeepsItsRowThroughAChangeOfUser_data()
{
    QTest::addColumn<QString>("card");
    QTest::addColumn<int>("id"); // the row, not its list's first
    QTest::addColumn<bool>("readOnly"); // the new user may only read
    QTest::addColumn<bool>("kept"); // else out of the new user's reach: the card closes
    const struct
    {
        const char *card;
        int id;
        bool kept;
    } cards[] = {{"dokumentkort", 2, true},
                 {"jobbkort", 2, true},
                 {"varelinje i ordrekort", 12, true},
                 {"prosjektkort", 952, true},
                 // Håkon's own appointment: Ørjan's calendar does not hold it.
                 {"kalenderkort", 905, false}};
    for (const auto &c : cards) {
        QTest::addRow("%s", c.card) << QString::fromUtf8(c.card) << c.id << false << c.kept;
        QTest::addRow("%s, bare lese", c.card)
                << QString::fromUtf8(c.card) << c.id << true << c.kept;
    }
}

// The shared queries a card shows are built again for the new user, the tables read again:
// each card stays on its row, read-only when the user may only read; one whose row the new
// user may not read closes, with one message.
void TestStateChanges::everyCardKeepsItsRowThroughAChangeOfUser()
{
    QFETCH(QString, card);
    QFETCH(int, id);
    QFETCH(bool, readOnly);
    QFETCH(bool, kept);
    Dataset *ds = nullptr;
    QWidget *shown = nullptr;
    if (card == QLatin1String("dokumentkort")) {
        ds = m->DocumentQuery;
        DocumentWhere.clear();
        m->ReopenDocumentQuery();
        QVERIFY(ds->locate(QStringLiteral("id"), id));
        ShowDocumentCard(false);
        shown = EnsureDocumentDataForm();
    } else if (card == QLatin1String("jobbkort")) {
        ds = m->JobQuery;
        JobWhere.clear();
        m->ReopenJobQuery();
        QVERIFY(ds->locate(QStringLiteral("id"), id));
        ShowJobDataForm();
        shown = EnsureJobDataForm();
    } else if (card == QLatin1String("varelinje i ordrekort")) {
        ds = m->ItemsQuery;
        m->OrderTable->setFilterSql(QStringLiteral("id=1"));
        m->TableOpen(m->OrderTable, false, false);
        ShowOrderDataForm();
        shown = OrderDataForm;
        QVERIFY(ds->locate(QStringLiteral("id"), id));
    } else if (card == QLatin1String("prosjektkort")) {
        ds = m->ProjectTable;
        m->TableOpen(ds, false, false);
        QVERIFY(ds->locate(QStringLiteral("id"), id));
        ShowProjectDataForm();
        shown = EnsureProjectDataForm();
    } else {
        ds = m->CalendarTable;
        m->TableOpen(ds, false, false);
        m->SetCalendarFilter(QString());
        QVERIFY(ds->locate(QStringLiteral("id"), id));
        ShowCalendarData();
        shown = EnsureCalendarDataForm();
    }
    QVERIFY(shown && shown->isVisible());
    ds->first();
    QVERIFY(ds->bookmark().toInt() != id);
    QVERIFY(ds->locate(QStringLiteral("id"), id));

    change(readOnly ? QStringLiteral("Bytt bruker, bare lese") : QStringLiteral("Bytt bruker"));
    QCoreApplication::processEvents();
    if (!kept) {
        QVERIFY(!shown->isVisible());
        QCOMPARE(f->prompt().messages, QStringList {CardClosedText});
        return;
    }
    QVERIFY(shown->isVisible());
    QVERIFY(ds->isActive());
    QCOMPARE(ds->bookmark().toInt(), id);
    QCOMPARE(ds->isReadOnly(), readOnly);
    QCOMPARE(f->prompt().messages, QStringList());
}

namespace {

// A list as Håkon opens it from the main window and filters it: the filter that names him (or
// none), the dataset it shows and the label that counts its rows.
struct ListCase
{
    const char *name;
    MainModule module;
    const char *area; // the rights area of its rows
    const char *before; // the ids Håkon sees ("*": whatever the product table holds)
    const char *after; // the ids Ørjan sees with every right ("*": the same)
    QString (*count)(int rows); // the count label's text, or null
    std::function<QWidget *(TDatabaseModule &, Dataset **, QLabel **)> open;
};

QString documentCount(int rows)
{
    return QStringLiteral("Antall: %1 ").arg(rows);
}

QString productCount(int rows)
{
    return QStringLiteral("%1 stk").arg(rows);
}

const QList<ListCase> &listCases()
{
    static const QList<ListCase> cases = {
            // His own task; 902, which only names him, shows with "Vis alle oppgaver" only.
            {"To Do", MainModule::ToDo, "calendar", "901,902,903", "990", nullptr,
             [](TDatabaseModule &m, Dataset **ds, QLabel **) {
                 *ds = m.CalendarTable;
                 return CalendarToDoListForm;
             }},
            {"Kalender, Mine", MainModule::Calendar, "calendar", "904,905", "991", nullptr,
             [](TDatabaseModule &m, Dataset **ds, QLabel **) {
                 CalendarListForm->MineClick();
                 *ds = m.CalendarTable;
                 return CalendarListForm;
             }},
            {"Timeregistrering, Mine", MainModule::TimeReg, "calendar", "992", "993", nullptr,
             [](TDatabaseModule &m, Dataset **ds, QLabel **) {
                 CalendarRegListForm->MineClick();
                 *ds = m.CalendarTable;
                 return CalendarRegListForm;
             }},
            {"Ordre, Mine pågående/involverte", MainModule::Order, "orders", "", "1,2", nullptr,
             [](TDatabaseModule &m, Dataset **ds, QLabel **) {
                 OrderListForm->chooseFilter(OrderFilterMineOpen);
                 *ds = m.OrderTable;
                 return OrderListForm;
             }},
            {"Prosjekt, Alle mine", MainModule::Project, "project", "951", "952", nullptr,
             [](TDatabaseModule &m, Dataset **ds, QLabel **) {
                 ProjectListForm->applyFilter(ProjectFilterAllMine);
                 *ds = m.ProjectTable;
                 return ProjectListForm;
             }},
            {"Innkjøp, Alle mine", MainModule::PO, "po", "", "1", nullptr,
             [](TDatabaseModule &m, Dataset **ds, QLabel **) {
                 POListForm->applyFilter(POFilterAllMine);
                 *ds = m.POTable;
                 return POListForm;
             }},
            {"Dokumenter, Mine dokument", MainModule::Document, "document", "1,2,3,4", "5",
             documentCount,
             [](TDatabaseModule &m, Dataset **ds, QLabel **count) {
                 DocumentListForm->chooseFilter(3);
                 *ds = m.DocumentQuery;
                 *count = DocumentListForm->CountCaption;
                 return DocumentListForm;
             }},
            // The documents Ørjan may read: his own and those shown to all.
            {"Dokumenter, Siste 20", MainModule::Document, "document", "1,2,3,4,5", "2,5",
             documentCount,
             [](TDatabaseModule &m, Dataset **ds, QLabel **count) {
                 DocumentListForm->chooseFilter(2);
                 *ds = m.DocumentQuery;
                 *count = DocumentListForm->CountCaption;
                 return DocumentListForm;
             }},
            {"Vareregister", MainModule::Product, "product", "*", "*", productCount,
             [](TDatabaseModule &m, Dataset **ds, QLabel **count) {
                 *ds = m.ProductTable;
                 *count = ProductListForm->InfoLabel;
                 return ProductListForm;
             }},
            {"Varelager", MainModule::ProductStore, "product", "*", "*", productCount,
             [](TDatabaseModule &m, Dataset **ds, QLabel **count) {
                 *ds = m.ProductTable;
                 *count = ProductStoreForm->InfoLabel;
                 return ProductStoreForm;
             }},
    };
    return cases;
}

// The ids of the rows a list window shows, in id order: the lines of the to-do page's task
// list, or the rows of the dataset under the window's grid (which must show them all).
QString shownIds(QWidget *window, Dataset *ds)
{
    QList<int> ids;
    if (auto *todo = qobject_cast<TCalendarToDoListForm *>(window)) {
        for (int i = 0; i < todo->ToDoList->count(); ++i)
            ids << todo->ToDoList->item(i)->data(Qt::UserRole).toInt();
    } else if (ds->isActive()) {
        ds->fetchAll();
        const int id = ds->fieldByName(QStringLiteral("id")).index();
        for (int row = 0; row < ds->fetchedCount(); ++row)
            ids << ds->valueAt(row, id).toInt();
    }
    for (QTableView *grid : window->findChildren<QTableView *>()) {
        const auto *model = qobject_cast<const DatasetModel *>(grid->model());
        if (model && model->dataset() == ds && model->rowCount() != ids.size())
            return QStringLiteral("%1 rader i tabellen").arg(model->rowCount());
    }
    std::sort(ids.begin(), ids.end());
    QStringList texts;
    for (int id : std::as_const(ids))
        texts << QString::number(id);
    return texts.join(QLatin1Char(','));
}

} // namespace

void TestStateChanges::everyListFollowsTheChangeOfUser_data()
{
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("readable"); // else Ørjan may not read the list's rows
    for (int i = 0; i < listCases().size(); ++i) {
        QTest::addRow("%s, alle rettigheter", listCases().at(i).name) << i << true;
        QTest::addRow("%s, uten lesing", listCases().at(i).name) << i << false;
    }
}

// Håkon has a list open on a filter that names him ("Mine"), or one that counts its rows;
// "Bytt bruker" to Ørjan: the to-do page kept Håkon's tasks, the product list "25 stk" and the
// document list "Antall: 5" over an empty grid for a user who may not read them. Each list
// shows Ørjan's rows under its filter worked out for him, and counts them; without the read
// right none, counted as none, and no box. "Oppdater" on the to-do page reads his tasks.
void TestStateChanges::everyListFollowsTheChangeOfUser()
{
    QFETCH(int, index);
    QFETCH(bool, readable);
    const ListCase &list = listCases().at(index);
    // Rows of Ørjan's own beside Håkon's: a task, an appointment, this week's registration
    // of each, a project he leads and a document he owns.
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO calendar (id, user, usergroup, rwx_group, userid, event_type, status, "
            "timetype, subject, time_from, time_to) VALUES "
            "(990, 3, 100, 7, 3, 1024, 0, 0, 'Ørjans oppgave', NOW(), NOW()),"
            "(991, 3, 100, 7, 3, 2, 0, 0, 'Ørjans avtale', NOW(), NOW()),"
            "(992, 1, 147, 7, 1, 0, 0, 1, 'Håkons timer', CURDATE(), CURDATE()),"
            "(993, 3, 100, 7, 3, 0, 0, 1, 'Ørjans timer', CURDATE(), CURDATE())")));
    QVERIFY(f->exec(QStringLiteral("UPDATE project SET internalcontact=3 WHERE id=952")));
    QVERIFY(f->exec(QStringLiteral("UPDATE document SET user=3 WHERE id=5")));
    QTest::mouseClick(m_main->modulePanel(list.module), Qt::LeftButton);
    Dataset *ds = nullptr;
    QLabel *count = nullptr;
    const QPointer<QWidget> window = list.open(*m, &ds, &count);
    QVERIFY(window && window->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QString products = shownIds(window, ds);
    auto ids = [&products](const char *expected) {
        return qstrcmp(expected, "*") == 0 ? products : QString::fromLatin1(expected);
    };
    auto counted = [&list](const QString &shown) {
        return list.count(shown.isEmpty() ? 0 : int(shown.count(QLatin1Char(','))) + 1);
    };
    QCOMPARE(shownIds(window, ds), ids(list.before));
    if (count)
        QTRY_COMPARE(count->text(), counted(ids(list.before)));
    f->prompt().messages.clear();

    QVERIFY(f->exec(QStringLiteral("UPDATE users SET parameter='") +
                    EveryRightBut(readable ? QStringList() : QStringList {list.area}) +
                    QStringLiteral("' WHERE id=3")));
    m->UserTable->setFilterSql(QString());
    QVERIFY(m->UserTable->locate(QStringLiteral("id"), 3));
    QVERIFY(ChangeUserFromCurrentRow());
    QCOMPARE(CurrentUserId, 3);
    QCoreApplication::processEvents();

    const QString after = readable ? ids(list.after) : QString();
    QVERIFY(window->isVisible());
    QCOMPARE(shownIds(window, ds), after);
    if (count)
        QTRY_COMPARE(count->text(), counted(after));
    QCOMPARE(f->prompt().messages, QStringList());
    if (list.module != MainModule::ToDo)
        return;
    // "Oppdater" reads Ørjan's tasks again; the page does not read what he may not read.
    const ServerLog server(f->db().databaseName());
    QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
    QTest::keyClick(CalendarToDoListForm->ToDoList, Qt::Key_F5);
    const QStringList reads =
            server.reading(QStringLiteral("calendar")).filter(QStringLiteral("event_type=1024"));
    QCOMPARE(reads.size(), readable ? 1 : 0);
    if (readable)
        QVERIFY2(reads.first().contains(QStringLiteral("(userid=3)")), qPrintable(reads.first()));
    QCOMPARE(shownIds(window, ds), after);
}

void TestStateChanges::cardsOwnListsFollow_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<bool>("listed"); // the project added meanwhile is offered
    QTest::newRow("Bytt bruker") << QStringLiteral("Bytt bruker") << true;
    QTest::newRow("Bytt bruker, uten prosjekter")
            << QStringLiteral("Bytt bruker, uten prosjekter") << false;
    QTest::newRow("Kjør SQL fra fil") << QStringLiteral("Kjør SQL fra fil") << true;
}

// A card's own look-up list ("Prosjekt:" of the order card) is read again by the state
// changes: it offers the rows the user logged on now may read, as they are now.
void TestStateChanges::cardsOwnListsFollow()
{
    QFETCH(QString, how);
    QFETCH(bool, listed);
    Dataset *ds = nullptr;
    const QPointer<QWidget> card = openWindow(QStringLiteral("ordrekort"), &ds);
    QVERIFY(card && card->isVisible());
    Dataset *projects = nullptr;
    for (Dataset *list : card->findChildren<Dataset *>()) {
        if (list->updatingTable() == QLatin1String("project"))
            projects = list;
    }
    QVERIFY(projects && projects->isActive());
    // Added at another workstation while the card stands open.
    QVERIFY(f->exec(QStringLiteral("INSERT INTO project (id, projectnumber, projectname, "
                                   "projectstatus) VALUES (990, 'P-ANNEN', 'Fra en annen "
                                   "arbeidsstasjon', 10)")));
    QVERIFY(!projects->locate(QStringLiteral("id"), 990));

    change(how);
    if (QTest::currentTestFailed())
        return;
    QCoreApplication::processEvents();
    QVERIFY(card->isVisible());
    QCOMPARE(projects->isActive() && !projects->isEmpty(), listed);
    if (listed)
        QVERIFY(projects->locate(QStringLiteral("id"), 990));
}

void TestStateChanges::productCardThroughAChangeOfLocation_data()
{
    QTest::addColumn<bool>("back"); // from bil1 to the standard location, else the other way
    QTest::addColumn<bool>("technical"); // the technical card open on the product too
    QTest::addColumn<bool>("typed"); // "-U" typed in "Lagerposisjon", not saved
    for (bool back : {false, true}) {
        for (bool typed : {false, true})
            QTest::addRow("%s, %s", back ? "tilbake fra Bil 1" : "til Bil 1",
                          typed ? "skrevet" : "uendret")
                    << back << false << typed;
    }
    QTest::addRow("til Bil 1, med teknisk kort") << false << true << false;
}

// "Bytt lager" chosen in the location picker with a product card open: with typing not saved
// the change is refused, the typing kept and nothing stored; an unedited card (and the
// technical card on its row) closes with one message naming the location it showed, never the
// message of a row that is gone (the same id is another product on the other location).
void TestStateChanges::productCardThroughAChangeOfLocation()
{
    QFETCH(bool, back);
    QFETCH(bool, technical);
    QFETCH(bool, typed);
    QVERIFY(f->exec(QStringLiteral("CREATE TABLE bil1 LIKE product")));
    QVERIFY(f->exec(QStringLiteral("INSERT INTO bil1 SELECT * FROM product")));
    QVERIFY(f->exec(QStringLiteral("UPDATE bil1 SET producttext=CONCAT('Bil: ', producttext)")));
    RegWriteString(QStringLiteral("ProductLocationName_1"), QStringLiteral("Hovedlager"));
    RegWriteString(QStringLiteral("ProductLocationName_2"), QStringLiteral("Bil 1"));
    RegWriteString(QStringLiteral("ProductLocationTable_2"), QStringLiteral("bil1"));
    const QString from = back ? QStringLiteral("bil1") : QStringLiteral("product");
    if (back)
        QVERIFY(SwitchProductLocation(*m, QStringLiteral("bil1")));
    Dataset *ds = m->ProductTable;
    m->TableOpen(ds, false, false);
    QVERIFY(ds->locate(QStringLiteral("id"), 9));
    ShowProductDataForm();
    const QPointer<QWidget> card = ProductDataForm;
    QVERIFY(card && card->isVisible());
    QPointer<QWidget> technicalCard;
    if (technical) {
        ProductDataForm->TecDataClick();
        technicalCard = ProductTecDataForm;
        QVERIFY(technicalCard && technicalCard->isVisible());
    }
    QApplication::setActiveWindow(card);
    auto *position = card->findChild<DbEdit *>(QStringLiteral("LocationPosEdit"));
    QVERIFY(position);
    if (typed) {
        position->setFocus();
        position->end(false);
        QTest::keyClicks(position, QStringLiteral("-U"));
        QVERIFY(ds->isEditing());
    }
    const QString typedText = position->text();
    const QStringList stored = f->tableChecksums();
    f->prompt().messages.clear();

    TProductLocationSelectForm *picker = EnsureProductLocationSelectForm();
    picker->show();
    picker->Store->setCurrentRow(back ? 0 : 1);
    picker->VelgClick();
    QCoreApplication::processEvents();

    if (typed) {
        QCOMPARE(f->prompt().messages,
                 QStringList {QStringLiteral("Lagre eller avbryt endringene du holder på med før "
                                             "du bytter lager.")});
        QVERIFY(card->isVisible());
        QCOMPARE(ds->tableName(), from);
        QVERIFY(ds->isEditing());
        QCOMPARE(ds->fieldByName(QStringLiteral("id")).asInteger(), 9);
        QCOMPARE(position->text(), typedText);
        QVERIFY(typedText.endsWith(QLatin1String("-U")));
        QCOMPARE(f->tableChecksums(), stored);
        return;
    }
    QCOMPARE(f->prompt().messages,
             QStringList {locationClosedText(back ? QStringLiteral("Bil 1")
                                                  : QStringLiteral("Hovedlager"))});
    QVERIFY(!card->isVisible());
    QVERIFY(!technicalCard || !technicalCard->isVisible());
    QCOMPARE(ds->tableName(), back ? QStringLiteral("product") : QStringLiteral("bil1"));
    QVERIFY(ds->isActive());
    QCOMPARE(f->tableChecksums(), stored);
}

TCalendarRegDataForm *TestStateChanges::openTimeCard(int id, bool onlyMine)
{
    SetPeriod(QDate(2026, 11, 1), QDate(2026, 12, 31));
    ShowCalendarRegList(false);
    TCalendarRegListForm *list = CalendarRegListForm;
    if (!list || !list->isVisible())
        return nullptr;
    QApplication::setActiveWindow(list);
    (onlyMine ? list->MineButton : list->AlleButton)->click();
    if (!m->CalendarTable->locate(QStringLiteral("id"), id))
        return nullptr;
    list->Rediger1Click();
    TCalendarRegDataForm *card = CalendarRegDataForm;
    if (!card || !card->isVisible())
        return nullptr;
    QApplication::setActiveWindow(card);
    QCoreApplication::processEvents();
    return card;
}

void TestStateChanges::cardOnARowGoneCloses_data()
{
    QTest::addColumn<QStringList>("cards");
    // "slettet": deleted at another workstation, then "Bytt bruker"; "sikkerhetskopi": a row
    // made after the backup that "Kjør SQL fra fil" puts in
    QTest::addColumn<QString>("how");
    const QStringList every = {QStringLiteral("firmakort"), QStringLiteral("ordrekort"),
                               QStringLiteral("timekort")};
    for (const char *how : {"slettet", "sikkerhetskopi"}) {
        for (const QString &card : every)
            QTest::addRow("%s, %s", qPrintable(card), how)
                    << QStringList {card} << QString::fromLatin1(how);
        // Three cards open at once: one message for them all.
        QTest::addRow("alle tre, %s", how) << every << QString::fromLatin1(how);
    }
}

// A card whose row has gone from its table, found so by a state change that reads every
// dataset again, closes with the one message; nothing is written to its table (no save, no
// closing work of the row now current).
void TestStateChanges::cardOnARowGoneCloses()
{
    QFETCH(QStringList, cards);
    QFETCH(QString, how);
    const bool restore = how == QLatin1String("sikkerhetskopi");
    struct Shown
    {
        QString table;
        int id;
        Dataset *ds;
        QPointer<QWidget> card;
    };
    QList<Shown> shown;
    for (const QString &card : cards) {
        if (card == QLatin1String("firmakort"))
            shown.append({QStringLiteral("company"), restore ? 13 : 7, m->CompanyTable, {}});
        else if (card == QLatin1String("ordrekort"))
            shown.append({QStringLiteral("orders"), restore ? 99 : 2, m->OrderTable, {}});
        else
            shown.append({QStringLiteral("calendar"), restore ? 960 : 951, m->CalendarTable, {}});
    }
    if (restore) {
        QVERIFY(FullBackup(*m, m_dir.path(), &m_backup).ok());
        QVERIFY(f->exec(QStringLiteral("INSERT INTO company (id, user, usergroup, companyname, "
                                       "customer) VALUES (13, 1, 147, 'Etter kopien AS', 1)")));
        QVERIFY(f->exec(QStringLiteral("INSERT INTO orders (id, user, usergroup, ordernumber, "
                                       "status, subject, companyid) SELECT 99, user, usergroup, "
                                       "5999, status, 'Etter kopien', companyid FROM orders "
                                       "WHERE id=2")));
        QVERIFY(f->exec(QStringLiteral("INSERT INTO calendar (id, user, usergroup, userid, "
                                       "event_type, status, timetype, time_from, time_to, "
                                       "subject, hours) VALUES (960, 1, 147, 1, 0, 0, 1, "
                                       "'2026-11-03 07:00:00', '2026-11-03 15:00:00', 'Etter "
                                       "kopien', 7.5)")));
    }
    for (Shown &s : shown) {
        if (s.table == QLatin1String("company")) {
            ShowCompanyList();
            ShowCompanyCardById(s.id);
            s.card = CompanyDataForm;
        } else if (s.table == QLatin1String("orders")) {
            ShowOrderListFromMain();
            OrderListForm->chooseFilter(OrderFilterAll);
            QVERIFY(s.ds->locate(QStringLiteral("id"), s.id));
            ShowOrderDataForm();
            s.card = OrderDataForm;
            QVERIFY(m->ItemsQuery->recordCount() > 0 || restore);
        } else {
            s.card = openTimeCard(s.id, false);
        }
        QCoreApplication::processEvents();
        QVERIFY(s.card && s.card->isVisible());
        QCOMPARE(s.ds->fieldByName(QStringLiteral("id")).asInteger(), s.id);
    }
    f->prompt().messages.clear();

    const ServerLog log(f->db().databaseName());
    if (restore) {
        change(QStringLiteral("Kjør SQL fra fil, sikkerhetskopi"));
    } else {
        for (const Shown &s : shown)
            QVERIFY(f->exec(QStringLiteral("DELETE FROM %1 WHERE id=%2").arg(s.table).arg(s.id)));
        change(QStringLiteral("Bytt bruker"));
    }
    if (QTest::currentTestFailed())
        return;
    QCoreApplication::processEvents();
    QCOMPARE(f->prompt().messages, QStringList {CardClosedText});
    for (const Shown &s : shown) {
        QVERIFY2(!s.card || !s.card->isVisible(), qPrintable(s.table));
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE id=%2")
                                   .arg(s.table)
                                   .arg(s.id))
                         .toInt(),
                 0);
        for (const QString &statement : log.writing(s.table))
            QVERIFY2(!statement.startsWith(QLatin1String("UPDATE"), Qt::CaseInsensitive),
                     qPrintable(statement));
    }
}

void TestStateChanges::timeCardKeepsItsRowUnderItsListsFilters_data()
{
    QTest::addColumn<QString>("how");
    // The list, in front, filtered to the registrations not done.
    QTest::addRow("Ikke utført") << QStringLiteral("Ikke utført");
    // The list on the user's own, then a user who may read the registration takes over.
    QTest::addRow("Mine, Bytt bruker") << QStringLiteral("Mine, Bytt bruker");
    // A filter put on the calendar without a word to the card leaves it on no row: typing there
    // begins no registration.
    QTest::addRow("uvarslet filter") << QStringLiteral("uvarslet filter");
}

// The time card on a registration done (951, status 20) stays on it whatever its list shows:
// brought to the front again it shows 951, and a text typed and saved changes 951 and adds no
// registration. Left on no row, it takes no typing and adds none either.
void TestStateChanges::timeCardKeepsItsRowUnderItsListsFilters()
{
    QFETCH(QString, how);
    const bool mine = how.startsWith(QLatin1String("Mine"));
    const bool unannounced = how == QLatin1String("uvarslet filter");
    // The next user is in the group the registration is shared with.
    QVERIFY(f->exec(QStringLiteral("UPDATE users SET defaultgroup=147 WHERE id=3")));
    TCalendarRegDataForm *card = openTimeCard(951, mine);
    QVERIFY(card);
    Dataset *ds = m->CalendarTable;
    QCOMPARE(ds->bookmark().toInt(), 951);
    const int registrations = f->scalar(QStringLiteral("SELECT COUNT(*) FROM calendar")).toInt();

    QApplication::setActiveWindow(CalendarRegListForm);
    if (mine) {
        change(QStringLiteral("Bytt bruker"));
    } else if (unannounced) {
        ds->setFilterSql(QStringLiteral("id=0"));
    } else {
        CalendarRegListForm->IkkeUtfortButton->click();
        // The fault needs a list without the card's row.
        QVERIFY(ds->isEmpty() || ds->bookmark().toInt() != 951);
    }
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(card);
    QCoreApplication::processEvents();
    QVERIFY(card->isVisible());
    QCOMPARE(f->prompt().messages, QStringList());
    if (unannounced)
        QVERIFY(ds->isEmpty());
    else
        QCOMPARE(ds->fieldByName(QStringLiteral("id")).asInteger(), 951);
    QCOMPARE(card->windowTitle(),
             unannounced ? QStringLiteral("Kalenderdata [0]")
                         : QStringLiteral("Kalenderdata [951]"));

    const ServerLog log(f->db().databaseName());
    auto *subject = card->findChild<DbEdit *>(QStringLiteral("SubjectEdit"));
    QVERIFY(subject);
    QCOMPARE(subject->text(), unannounced ? QString() : QStringLiteral("Kabling oppgang A"));
    subject->setFocus();
    subject->end(false);
    QTest::keyClicks(subject, QStringLiteral(", kontrollert"));
    card->Lagre1Click();
    QVERIFY(!ds->isEditing());
    QCOMPARE(f->scalar(QStringLiteral("SELECT subject FROM calendar WHERE id=951")).toString(),
             unannounced ? QStringLiteral("Kabling oppgang A")
                         : QStringLiteral("Kabling oppgang A, kontrollert"));
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM calendar")).toInt(), registrations);
    for (const QString &statement : log.writing(QStringLiteral("calendar")))
        QVERIFY2(!statement.startsWith(QLatin1String("INSERT"), Qt::CaseInsensitive),
                 qPrintable(statement));
}

QTEST_MAIN(TestStateChanges)
#include "tst_statechanges.moc"

namespace {

// A window Håkon opens on a filter that names him, as he opens it from the main window.
struct UserWindow
{
    const char *name;
    MainModule module;
    std::function<void()> filter;
};

const QList<UserWindow> &userWindows()
{
    static const QList<UserWindow> windows = {
            {"Ordre, Mine", MainModule::Order,
             [] {
                 OrderListForm->chooseFilter(OrderFilterOpen);
                 OrderListForm->cMine->click();
             }},
            {"Ordre, Mine pågående", MainModule::Order,
             [] { OrderListForm->chooseFilter(OrderFilterMineOpen); }},
            {"Innkjøp, Mine", MainModule::PO, [] { POListForm->cMine->click(); }},
            {"Timeregistrering, Mine", MainModule::TimeReg,
             [] { CalendarRegListForm->MineClick(); }},
            {"Kalender, Mine", MainModule::Calendar, [] { CalendarListForm->MineClick(); }},
            {"Dokumenter, Mine", MainModule::Document, [] { DocumentListForm->chooseFilter(3); }},
            // Last, as the issue met it: its reminders read orders and purchases last.
            {"To Do", MainModule::ToDo, [] {}},
    };
    return windows;
}

// The statements that name Håkon (id 1, initials HS): as a user condition on a column that
// holds a user's id, or his initials in a persons pattern.
QStringList namingHakon(const QStringList &statements)
{
    static const QRegularExpression userId(
            QStringLiteral("(?<![\\w])(?:\\w+\\.)?`?(?:userid|user|internalcontact|author|"
                           "mainperson|certowner)`?\\s*=\\s*'?1'?(?![\\w.])"),
            QRegularExpression::CaseInsensitiveOption);
    QStringList naming;
    for (const QString &statement : statements) {
        if (statement.contains(userId) || statement.contains(QStringLiteral("%HS%")))
            naming << statement;
    }
    return naming;
}

} // namespace

void TestStateChanges::nothingReadForTheUserBefore_data()
{
    QTest::addColumn<QStringList>("windows");
    QTest::addColumn<QString>("how");
    QList<std::pair<QString, QStringList>> sets;
    QStringList all;
    for (const UserWindow &w : userWindows()) {
        sets.append({QString::fromUtf8(w.name), {QString::fromUtf8(w.name)}});
        all << QString::fromUtf8(w.name);
    }
    sets.append({QStringLiteral("alle"), all});
    for (const char *how : {"Bytt bruker", "Kjør SQL fra fil", "Kjør SQL fra fil, sikkerhetskopi",
                            "Importer kontoplan", "Hent konfigurasjonsfil"}) {
        for (const auto &[name, windows] : sets)
            QTest::addRow("%s, %s", how, qPrintable(name)) << windows << QString::fromUtf8(how);
    }
}

// Håkon has windows open on filters that name him: the to-do page, the order list "Mine" and
// "Mine pågående/involverte", the purchase list "Mine", the time registration list's and the
// calendar's "Mine", the document list's "Mine dokument". "Bytt bruker" to Ørjan, then (but
// for the change alone) a restore, "Kjør SQL fra fil", the version-4 import or the settings
// download: from the change on, no statement of the program names Håkon, his id or his
// initials; every view is worked out for Ørjan.
void TestStateChanges::nothingReadForTheUserBefore()
{
    QFETCH(QStringList, windows);
    QFETCH(QString, how);
    {
        // The windows read Håkon's rows under his filters.
        const ServerLog before(f->db().databaseName());
        QVERIFY2(before.error().isEmpty(), qPrintable(before.error()));
        for (const UserWindow &w : userWindows()) {
            if (!windows.contains(QString::fromUtf8(w.name)))
                continue;
            QTest::mouseClick(m_main->modulePanel(w.module), Qt::LeftButton);
            w.filter();
            QCoreApplication::processEvents();
        }
        QVERIFY(!namingHakon(before.statements()).isEmpty());
    }
    if (how == QLatin1String("Kjør SQL fra fil, sikkerhetskopi"))
        QVERIFY(FullBackup(*m, m_dir.path(), &m_backup).ok());

    const ServerLog server(f->db().databaseName());
    QVERIFY2(server.error().isEmpty(), qPrintable(server.error()));
    change(QStringLiteral("Bytt bruker"));
    QCoreApplication::processEvents();
    if (how != QLatin1String("Bytt bruker")) {
        // Ørjan runs the database tools as a user administrator.
        UserRights.replace(QRegularExpression(QStringLiteral("users=[A-Z]*;")),
                           QStringLiteral("users=RWDIA;"));
        change(how);
        QCoreApplication::processEvents();
    }
    // Every window comes to the front and is refreshed, as Ørjan goes through them.
    for (QWidget *w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w == m_main.get())
            continue;
        w->activateWindow();
        QCoreApplication::processEvents();
        QTest::keyClick(w, Qt::Key_F5);
    }
    QCoreApplication::processEvents();
    const QStringList naming = namingHakon(server.statements());
    QVERIFY2(naming.isEmpty(), qPrintable(naming.join(QStringLiteral("\n"))));
}
