/*
 * Qt Test suite for the look-up combos and formatted edit fields on five card windows, run against
 * a fresh test database per test. showCard() chooses each card's dataset, opens it without a
 * limiting filter, locates the row and shows the card; listed() opens and closes a combo's popup
 * and reports the ids it offers. lookups() stores a chosen row, clears it with the "X", and checks
 * a user without read rights gets an empty, silent list; readAgainForAnotherUser() repeats this
 * after a change of rights. searchedAsTyped() adds 300 rows per table so only typed searches reach
 * them, and the last two tests check number display and parsing. cleanup() restores administrator
 * rights, which several tests change.
 */
#include "DataModuleFixture.h"
#include "ScriptedPrompt.h"
#include "TestDatabase.h"

#include "admin/ui/UserAccess.h"
#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/ui/CardParts.h"
#include "documents/ui/AssetData.h"
#include "documents/ui/DeviationData.h"
#include "documents/ui/DocumentData.h"
#include "platform/Dataset.h"
#include "platform/ui/DbControls.h"
#include "projects/ui/CalendarRegData.h"

#include <QLineEdit>
#include <QSet>
#include <QSqlQuery>
#include <QToolButton>
#include <QtTest>

// The cards' links as a user meets them: each look-up lists its own table's rows (none, and no
// message, for a user who may not read that table), stores the row chosen and its "X" clears
// it; the products, calendar entries, orders and invoices are searched as typed, never read
// whole. The amounts shown as the program shows amounts, and stored as typed.
class TestCardControls : public QObject
{
    Q_OBJECT
public:
    // The cards under test; Q_ENUM lets Card be a QTest data column type.
    enum Card { Document, Deviation, TimeRegistration, Asset, UserAccess };
    Q_ENUM(Card)

private Q_SLOTS:
    void init();
    void cleanup();

    void lookups_data();
    void lookups();
    void readAgainForAnotherUser();
    void searchedAsTyped_data();
    void searchedAsTyped();
    void formattedFields_data();
    void formattedFields();
    void wholeNumberTyped_data();
    void wholeNumberTyped();

private:
    // The card on the row with the id, shown; its dataset in *rows.
    QWidget *showCard(Card card, int row, Dataset **rows);
    // Names the SQL table that holds the card's own rows, which the tests update and read back
    // directly.
    QString tableOf(Card card) const;
    // Reports the ids a look-up offers after its popup has been opened.
    QSet<int> listed(DbLookupCombo *combo) const;
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

void TestCardControls::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // The cards fill some lists from the logon look-ups, so each one must open as at logon.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
}

void TestCardControls::cleanup()
{
    delete DocumentDataForm;
    delete DeviationDataForm;
    delete CalendarRegDataForm;
    delete AssetDataForm;
    // The user access window is closed through its own function rather than deleted.
    CloseUserAccess();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // lookups and readAgainForAnotherUser turn the user into a restricted one; without this reset
    // every later test would run with those rights.
    IsAdministrator = true;
    UserRights.clear();
    m = nullptr;
    f.reset();
}

QString TestCardControls::tableOf(Card card) const
{
    switch (card) {
    case Document:
        return QStringLiteral("document");
    case Deviation:
        return QStringLiteral("deviations");
    case TimeRegistration:
        return QStringLiteral("calendar");
    case Asset:
        return QStringLiteral("asset");
    case UserAccess:
        return QStringLiteral("users");
    }
    // Reached only for a value outside the enum.
    return QString();
}

// Two passes over the card: the first picks the dataset, the second shows the window once the row
// is current. The document card reopens its query after clearing DocumentWhere; the access card
// also opens the groups table its group combo reads. On a missing row it returns nullptr and
// leaves *rows untouched; callers start rows at nullptr and check the window.
QWidget *TestCardControls::showCard(Card card, int row, Dataset **rows)
{
    Dataset *ds = nullptr;
    QWidget *window = nullptr;
    switch (card) {
    case Document:
        DocumentWhere.clear();
        m->ReopenDocumentQuery();
        ds = m->DocumentQuery;
        break;
    case Deviation:
        ds = m->DeviationTable;
        break;
    case TimeRegistration:
        ds = m->CalendarTable;
        break;
    case Asset:
        ds = m->AssetTable;
        break;
    case UserAccess:
        m->TableOpen(m->GroupTable, false, false);
        ds = m->UserTable;
        break;
    }
    // Only table datasets are opened and given the always-true filter; the document query was
    // already reopened above.
    if (ds->kind() == Dataset::Kind::Table) {
        m->TableOpen(ds, false, false);
        ds->setFilterSql(QStringLiteral("1=1"));
    }
    if (!ds->locate(QStringLiteral("id"), row))
        return nullptr;
    switch (card) {
    case Document:
        ShowDocumentCard(false);
        window = DocumentDataForm;
        break;
    case Deviation:
        ShowDeviationDataForm();
        window = DeviationDataForm;
        break;
    case TimeRegistration:
        window = EnsureCalendarRegDataForm();
        window->show();
        break;
    case Asset:
        ShowAssetDataForm();
        window = AssetDataForm;
        break;
    case UserAccess:
        ShowUserAccess(false);
        window = UserAccessForm;
        break;
    }
    // Lets pending events run so the card has finished filling its controls before the test reads
    // them.
    QCoreApplication::processEvents();
    *rows = ds;
    return window;
}

// The ids the look-up offers as a user opens it; a stored row it shows without listing it is
// left out.
QSet<int> TestCardControls::listed(DbLookupCombo *combo) const
{
    // Opening the popup makes the combo read its rows; closing it again keeps the card as it was.
    combo->showPopup();
    combo->hidePopup();
    QSet<int> ids;
    // When the combo does not show the key, its current index is the stored row shown without
    // being listed, so that index is skipped; -1 skips nothing.
    const int unlisted = combo->showsKey() ? -1 : combo->currentIndex();
    for (int i = 0; i < combo->count(); ++i) {
        if (i != unlisted)
            ids << combo->itemData(i).toInt();
    }
    return ids;
}

void TestCardControls::lookups_data()
{
    QTest::addColumn<Card>("card");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("listTable"); // the table the look-up lists
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("clear"); // the "X"; empty: the card has none there
    QTest::addColumn<bool>("mayRead"); // the list's table; false: a user without R on it

    // The tuple fields follow the column order above, except mayRead, which the loop supplies for
    // each case.
    const QList<std::tuple<const char *, Card, int, const char *, const char *, const char *, int,
                           const char *, const char *>>
            cases = {{"Dokument Jobb", Document, 1, "jobidCombo", "jobid", "jobs", 2,
                      "102 Årlig termografering av tavler", "jobidClear"},
                     {"Dokument Produkt", Document, 1, "productidCombo", "productid", "product", 4,
                      "1004 Kabel PFXP 5G6 mm²", "productidClear"},
                     {"Dokument Nyhet", Document, 1, "newsidCombo", "newsid", "news", 902,
                      "Open on Saturdays in December", "newsidClear"},
                     {"Dokument WEB", Document, 1, "banneridCombo", "bannerid", "banner", 901,
                      "Sikringsskap fra Fjordlys", "banneridClear"},
                     {"Dokument Avvik", Document, 1, "otheridCombo", "otherid", "deviations", 903,
                      "903 Feil dimensjon på kabel til tavle", "otheridClear"},
                     {"Dokument Kalender", Document, 1, "calendaridCombo", "calendarid", "calendar",
                      0, "", "calendaridClear"},
                     {"Avvik Produkt", Deviation, 901, "ProductCombo", "productid", "product", 4,
                      "1004 Kabel PFXP 5G6 mm²", ""},
                     {"Avvik Ordre", Deviation, 901, "OrderCombo", "orderid", "orders", 2,
                      "5128 Ny kurs til steinovn og ny belysning i butikken", ""},
                     {"Avvik Faktura", Deviation, 901, "InvoiceCombo", "invoiceid", "invoice", 1,
                      "10418 Ladeanlegg for elbil i garasjeanlegget, fire ladepunkt", ""},
                     {"Timeregistrering Jobb", TimeRegistration, 0, "JobCombo", "job", "jobs", 1,
                      "101 Service nødlys", ""},
                     // A group is chosen by its number, which the group window edits.
                     {"Brukertilgang Gruppe", UserAccess, 2, "GroupCombo", "usergroup", "groups",
                      300, "Lager", ""}};
    for (const auto &[name, card, row, combo, column, table, chosen, shown, clear] : cases) {
        // The access window is the administrator's.
        const bool adminOnly = card == UserAccess;
        // Each case yields a row with read rights and one without, e.g. "Dokument Jobb, without
        // R"; the access card gets only the first.
        for (bool mayRead : {true, false}) {
            if (adminOnly && !mayRead)
                continue;
            const QByteArray tag = QByteArray(name) + (mayRead ? "" : ", without R");
            QTest::newRow(tag.constData())
                    << card << row << QString::fromLatin1(combo) << QString::fromLatin1(column)
                    << QString::fromLatin1(table) << chosen << QString::fromUtf8(shown)
                    << QString::fromLatin1(clear) << mayRead;
        }
    }
}

void TestCardControls::lookups()
{
    QFETCH(Card, card);
    QFETCH(int, row);
    QFETCH(QString, combo);
    QFETCH(QString, column);
    QFETCH(QString, listTable);
    QFETCH(int, chosen);
    QFETCH(QString, shown);
    QFETCH(QString, clear);
    QFETCH(bool, mayRead);
    const QString table = tableOf(card);
    // A row of 0 means the card's lowest id, used for the time registration.
    if (row == 0)
        row = f->scalar(QStringLiteral("SELECT MIN(id) FROM ") + table).toInt();
    // The calendar entry: the newest, as the look-up lists them newest first.
    if (chosen == 0) {
        chosen = f->scalar(QStringLiteral("SELECT id FROM calendar ORDER BY time_from DESC, id "
                                          "DESC LIMIT 1"))
                         .toInt();
        shown = f->scalar(QStringLiteral("SELECT subject FROM calendar WHERE id=%1").arg(chosen))
                        .toString();
    }
    // The group is chosen by its group_id 300, not its row id 148, so the combo offers 300.
    if (listTable == QLatin1String("groups"))
        QVERIFY(f->exec(QStringLiteral("INSERT INTO `groups` (id, group_id, group_name) VALUES "
                                       "(148, 300, 'Lager')")));
    // The column starts at 0 so the choice below is a real change that post() must write.
    QVERIFY(f->exec(
            QStringLiteral("UPDATE `%1` SET `%2`=0 WHERE id=%3").arg(table, column).arg(row)));
    if (!mayRead) {
        IsAdministrator = false;
        // The right for the listed table is removed, e.g. "jobs=R;" for the job look-up. Calendar
        // and deviations also appear as RWDF, since they are the documents' or time cards' own
        // tables, so that entry goes too.
        UserRights = QStringLiteral("document=RWDF;deviations=RWDF;calendar=RWDF;asset=RWDF;"
                                    "jobs=R;product=R;news=R;banner=R;orders=R;invoice=R;"
                                    "company=R;contact=R;users=R;project=R;subproject=R;"
                                    "offer=R;po=R;")
                             .remove(listTable + QStringLiteral("=R;"));
        if (listTable == QLatin1String("calendar") || listTable == QLatin1String("deviations"))
            UserRights.remove(listTable + QStringLiteral("=RWDF;"));
    }
    ScriptedPrompt &prompt = f->prompt();
    prompt.messages.clear();
    Dataset *rows = nullptr;
    QWidget *window = showCard(card, row, &rows);
    QVERIFY(window && window->isVisible());
    auto *box = window->findChild<DbLookupCombo *>(combo);
    QVERIFY2(box, qPrintable(combo));
    QVERIFY(box->isVisible());
    const QSet<int> ids = listed(box);
    if (!mayRead) {
        // Nothing to choose, and nothing said about it.
        QVERIFY(ids.isEmpty());
        QCOMPARE(prompt.messages, QStringList());
        return;
    }
    // On failure the message shows how many ids were offered.
    QVERIFY2(ids.contains(chosen), qPrintable(QString::number(ids.size())));
    // A look-up never offers more than CardSearchRows ids.
    QVERIFY(ids.size() <= CardSearchRows);

    // Chosen as a user chooses: the list opened, the entry clicked.
    const int at = box->findData(chosen);
    QVERIFY(at >= 0);
    // setCurrentIndex alone does not emit activated; emitting it stands in for the user's click
    // and writes the id to the dataset field.
    box->setCurrentIndex(at);
    Q_EMIT box->activated(at);
    QCOMPARE(rows->fieldByName(column).asInteger(), chosen);
    QVERIFY(rows->post());
    QCOMPARE(f->scalar(QStringLiteral("SELECT `%1` FROM `%2` WHERE id=%3")
                               .arg(column, table)
                               .arg(row))
                     .toInt(),
             chosen);
    // The shown text must end with the row's own description.
    QVERIFY2(box->currentText().endsWith(shown), qPrintable(box->currentText()));
    QCOMPARE(prompt.messages, QStringList());

    if (clear.isEmpty())
        return;
    auto *x = window->findChild<QToolButton *>(clear);
    QVERIFY(x && x->isVisible());
    // Clicking the "X" sets the field to 0, and after posting the box shows nothing.
    QTest::mouseClick(x, Qt::LeftButton);
    QCOMPARE(rows->fieldByName(column).asInteger(), 0);
    QVERIFY(rows->post());
    QCOMPARE(f->scalar(QStringLiteral("SELECT `%1` FROM `%2` WHERE id=%3")
                               .arg(column, table)
                               .arg(row))
                     .toInt(),
             0);
    QCOMPARE(box->currentText(), QString());
}

// A change of user reads the card's own lists again for the new user: one who may not read
// the products or the news finds those look-ups empty, the others as before.
void TestCardControls::readAgainForAnotherUser()
{
    // Document 1 is shown as administrator, and all four look-ups start with rows.
    Dataset *rows = nullptr;
    QWidget *window = showCard(Document, 1, &rows);
    QVERIFY(window && window->isVisible());
    const QStringList combos = {QStringLiteral("productidCombo"), QStringLiteral("newsidCombo"),
                                QStringLiteral("jobidCombo"), QStringLiteral("calendaridCombo")};
    for (const QString &name : combos) {
        auto *box = window->findChild<DbLookupCombo *>(name);
        QVERIFY(box);
        QVERIFY2(!listed(box).isEmpty(), qPrintable(name));
    }
    IsAdministrator = false;
    // The new rights omit product and news but keep jobs and calendar.
    UserRights = QStringLiteral("document=RWDF;jobs=R;calendar=R;");
    ReadCardListsAgain(window);
    QVERIFY(listed(window->findChild<DbLookupCombo *>(combos.at(0))).isEmpty());
    QVERIFY(listed(window->findChild<DbLookupCombo *>(combos.at(1))).isEmpty());
    QVERIFY(!listed(window->findChild<DbLookupCombo *>(combos.at(2))).isEmpty());
    QVERIFY(!listed(window->findChild<DbLookupCombo *>(combos.at(3))).isEmpty());
}

void TestCardControls::searchedAsTyped_data()
{
    QTest::addColumn<Card>("card");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("combo");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("typed");
    // "order" matches the order the look-up lists its table in, so the expected query returns the
    // same first rows.
    QTest::addColumn<QString>("found"); // the rows the typing leaves, as a condition
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("order");
    QTest::newRow("Avvik Produkt, by text") << Deviation << 901 << "ProductCombo"
                                            << "productid"
                                            << "Installasjonskabel"
                                            << "producttext LIKE 'Installasjonskabel%'"
                                            << "product"
                                            << "productcode";
    QTest::newRow("Dokument Produkt, by code") << Document << 1 << "productidCombo"
                                               << "productid"
                                               << "100"
                                               << "productcode LIKE '100%'"
                                               << "product"
                                               << "productcode";
    QTest::newRow("Avvik Ordre, by number") << Deviation << 901 << "OrderCombo"
                                            << "orderid"
                                            << "5129"
                                            << "ordernumber LIKE '5129%'"
                                            << "orders"
                                            << "id DESC";
    QTest::newRow("Dokument Kalender, by subject") << Document << 1 << "calendaridCombo"
                                                   << "calendarid"
                                                   << "Montering"
                                                   << "subject LIKE 'Montering%'"
                                                   << "calendar"
                                                   << "time_from DESC, id DESC";
}

void TestCardControls::searchedAsTyped()
{
    QFETCH(Card, card);
    QFETCH(int, row);
    QFETCH(QString, combo);
    QFETCH(QString, column);
    QFETCH(QString, typed);
    QFETCH(QString, found);
    QFETCH(QString, table);
    QFETCH(QString, order);
    // More rows than a look-up reads: 300 products, orders and calendar entries besides.
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO product (productcode, producttext) SELECT CONCAT('Z', seq), "
            "CONCAT('Testvare ', seq) FROM seq_1_to_300")));
    QVERIFY(f->exec(QStringLiteral("INSERT INTO orders (ordernumber, subject) SELECT "
                                   "CONCAT('9', seq), 'Testordre' FROM seq_1_to_300")));
    QVERIFY(f->exec(QStringLiteral(
            "INSERT INTO calendar (time_from, time_to, subject) SELECT '2020-01-01 08:00:00' + "
            "INTERVAL seq DAY, '2020-01-01 09:00:00' + INTERVAL seq DAY, 'Testavtale' FROM "
            "seq_1_to_300")));
    ScriptedPrompt &prompt = f->prompt();
    prompt.messages.clear();
    Dataset *rows = nullptr;
    QWidget *window = showCard(card, row, &rows);
    QVERIFY(window && window->isVisible());
    auto *box = window->findChild<DbLookupCombo *>(combo);
    QVERIFY(box && box->isVisible());
    // Opened without typing: the first rows only.
    QCOMPARE(listed(box).size(), CardSearchRows);

    QList<int> wanted;
    QSqlQuery q(f->db());
    // The expected ids come from the same condition, order and limit; they are compared as a set,
    // and the first one is what Enter must take.
    QVERIFY(q.exec(QStringLiteral("SELECT id FROM `%1` WHERE %2 ORDER BY %3 LIMIT %4")
                           .arg(table, found, order)
                           .arg(CardSearchRows)));
    while (q.next())
        wanted << q.value(0).toInt();
    QVERIFY(!wanted.isEmpty());
    const QSet<int> wantedIds(wanted.begin(), wanted.end());
    // The window and box need the focus so the typed keys reach the combo's line edit.
    window->activateWindow();
    box->setFocus();
    QTest::keyClicks(box, typed);
    // QTRY_COMPARE polls until the list matches or its timeout expires.
    QTRY_COMPARE(listed(box), wantedIds);
    QCOMPARE(box->lineEdit()->text(), typed);
    // Enter takes the first row found.
    QTest::keyClick(box, Qt::Key_Return);
    QCOMPARE(rows->fieldByName(column).asInteger(), wanted.first());
    QVERIFY(rows->post());
    QCOMPARE(f->scalar(QStringLiteral("SELECT `%1` FROM `%2` WHERE id=%3")
                               .arg(column, tableOf(card))
                               .arg(row))
                     .toInt(),
             wanted.first());
    // The box shows the row taken, and opened again lists the first rows, not the search's.
    QCOMPARE(box->currentData().toInt(), wanted.first());
    QCOMPARE(box->lineEdit()->text(), box->currentText());
    QVERIFY(!box->currentText().isEmpty());
    QCOMPARE(listed(box).size(), CardSearchRows);

    // A search given up (Escape) leaves the stored row as it was.
    QTest::keyClicks(box, QStringLiteral("zzz"));
    QTRY_VERIFY(listed(box).isEmpty());
    QTest::keyClick(box, Qt::Key_Escape);
    QCOMPARE(rows->fieldByName(column).asInteger(), wanted.first());
    QCOMPARE(box->currentData().toInt(), wanted.first());
    QCOMPARE(listed(box).size(), CardSearchRows);
    QCOMPARE(prompt.messages, QStringList());
}

// "stored" is written to the database as an SQL literal. "shown" and "editing" are the texts
// without and with focus; "typed" is keyed in, and "kept" and "shownAfter" are the stored value
// and text afterwards.
void TestCardControls::formattedFields_data()
{
    QTest::addColumn<Card>("card");
    QTest::addColumn<int>("row");
    QTest::addColumn<QString>("edit");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("editing"); // shown while the field has the focus
    QTest::addColumn<QString>("typed");
    QTest::addColumn<double>("kept");
    QTest::addColumn<QString>("shownAfter");
    // The typed "1 980,5", with a blank between thousands and a comma for decimals, is stored as
    // 1980.5 and shown with a point and two decimals.
    QTest::newRow("Avvik Kostnad") << Deviation << 901 << "CostEdit"
                                   << "cost"
                                   << "-1250.5"
                                   << "-1250.50"
                                   << "-1250.50"
                                   << "1 980,5" << 1980.5 << "1980.50";
    QTest::newRow("Avvik Kostnad, whole") << Deviation << 903 << "CostEdit"
                                          << "cost"
                                          << "3400"
                                          << "3400.00"
                                          << "3400.00"
                                          << "75" << 75.0 << "75.00";
    // A two-decimal amount reads rounded to the øre as the lists round it, and with every
    // decimal it has while it is edited.
    QTest::newRow("Avvik Kostnad, more decimals than shown")
            << Deviation << 901 << "CostEdit"
            << "cost"
            << "12.125" << QString::number(12.125, 'f', 2) << "12.125"
            << "12.1" << 12.1 << "12.10";
    // 0.005 reads as 0.01, but a typed 0,004 is stored as is and shown as 0.00.
    QTest::newRow("Avvik Kostnad, below an øre") << Deviation << 903 << "CostEdit"
                                                 << "cost"
                                                 << "0.005"
                                                 << "0.01"
                                                 << "0.005"
                                                 << "0,004" << 0.004 << "0.00";
    QTest::newRow("Utstyr Pris") << Asset << 905 << "PriceEdit"
                                 << "price"
                                 << "4250"
                                 << "4250.00"
                                 << "4250.00"
                                 << "389000.5" << 389000.5 << "389000.50";
    // The wattage field shows no decimals.
    QTest::newRow("Utstyr Strømforbruk") << Asset << 905 << "WattEdit"
                                         << "watt"
                                         << "1500"
                                         << "1500"
                                         << "1500"
                                         << "2300" << 2300.0 << "2300";
    QTest::newRow("Utstyr Pris, below an øre") << Asset << 905 << "PriceEdit"
                                               << "price"
                                               << "4250.004"
                                               << "4250.00"
                                               << "4250.004"
                                               << "1 234 567,891" << 1234567.891 << "1234567.89";
    QTest::newRow("Utstyr Strømforbruk, thousands") << Asset << 905 << "WattEdit"
                                                    << "watt"
                                                    << "1500"
                                                    << "1500"
                                                    << "1500"
                                                    << "2 500" << 2500.0 << "2500";
}

void TestCardControls::formattedFields()
{
    QFETCH(Card, card);
    QFETCH(int, row);
    QFETCH(QString, edit);
    QFETCH(QString, column);
    QFETCH(QString, stored);
    QFETCH(QString, shown);
    QFETCH(QString, editing);
    QFETCH(QString, typed);
    QFETCH(double, kept);
    QFETCH(QString, shownAfter);
    const QString table = tableOf(card);
    // The starting value is written straight to the table before the card reads the row.
    QVERIFY(f->exec(QStringLiteral("UPDATE `%1` SET `%2`=%3 WHERE id=%4")
                            .arg(table, column, stored)
                            .arg(row)));
    ScriptedPrompt &prompt = f->prompt();
    prompt.messages.clear();
    Dataset *rows = nullptr;
    QWidget *window = showCard(card, row, &rows);
    QVERIFY(window && window->isVisible());
    auto *box = window->findChild<DbEdit *>(edit);
    QVERIFY(box && box->isVisible());
    QCOMPARE(box->text(), shown);

    // Typed over as a user types, then saved.
    window->activateWindow();
    box->setFocus();
    // With focus the field shows the value with every decimal it has; selectAll then makes the
    // typing replace it.
    QCOMPARE(box->text(), editing);
    box->selectAll();
    QTest::keyClicks(box, typed);
    // Tab moves the focus away, which writes the text to the dataset and puts it into edit mode.
    QTest::keyClick(box, Qt::Key_Tab);
    QVERIFY(!box->hasFocus());
    QVERIFY(rows->isEditing());
    QVERIFY(rows->post());
    // QCOMPARE on doubles is a fuzzy comparison, so 1234567.891 read back from the database
    // matches the literal.
    QCOMPARE(f->scalar(QStringLiteral("SELECT `%1` FROM `%2` WHERE id=%3")
                               .arg(column, table)
                               .arg(row))
                     .toDouble(),
             kept);
    QCOMPARE(box->text(), shownAfter);
    QCOMPARE(prompt.messages, QStringList());
}

void TestCardControls::wholeNumberTyped_data()
{
    QTest::addColumn<QString>("typed");
    // -1 marks text the field must refuse.
    QTest::addColumn<int>("kept"); // -1: refused, the stored value stays
    QTest::newRow("thousands blank") << "2 500" << 2500;
    // U+00A0 is a no-break space, read like an ordinary blank.
    QTest::newRow("no-break blank") << QStringLiteral("12\u00A0500") << 12500;
    QTest::newRow("millions") << "1 234 567" << 1234567;
    QTest::newRow("letters") << "2x500" << -1;
    // A decimal comma is refused even though thousands blanks are read.
    QTest::newRow("a fraction") << "2 500,5" << -1;
}

// A whole-number field reads the thousands blanks an amount field reads; any other text is
// refused with one message and nothing is stored.
void TestCardControls::wholeNumberTyped()
{
    QFETCH(QString, typed);
    QFETCH(int, kept);
    // Sets a known value so a refused text can be checked to leave 1500.
    QVERIFY(f->exec(QStringLiteral("UPDATE asset SET watt=1500 WHERE id=905")));
    ScriptedPrompt &prompt = f->prompt();
    prompt.messages.clear();
    Dataset *rows = nullptr;
    QWidget *window = showCard(Asset, 905, &rows);
    QVERIFY(window && window->isVisible());
    auto *box = window->findChild<DbEdit *>(QStringLiteral("WattEdit"));
    QVERIFY(box);
    window->activateWindow();
    box->setFocus();
    box->selectAll();
    QTest::keyClicks(box, typed);
    QTest::keyClick(box, Qt::Key_Tab);
    if (kept >= 0) {
        QVERIFY(rows->post());
        QCOMPARE(prompt.messages, QStringList());
        QCOMPARE(box->text(), QString::number(kept));
    } else {
        // The refused text leaves the row unpostable, and the first message quotes the text.
        QVERIFY(!rows->post());
        QVERIFY2(!prompt.messages.isEmpty(), qPrintable(typed));
        QVERIFY2(prompt.messages.constFirst().contains(
                         QStringLiteral("'%1' er ikke en gyldig heltallsverdi.").arg(typed)),
                 qPrintable(prompt.messages.join(QLatin1Char('|'))));
        // Drops the pending edit so the row is not left in edit mode.
        rows->cancel();
    }
    QCOMPARE(f->scalar(QStringLiteral("SELECT watt FROM asset WHERE id=905")).toInt(),
             kept >= 0 ? kept : 1500);
}

// Generates main() for this suite; the moc include follows because the Q_OBJECT class is declared
// in this .cpp file.
QTEST_MAIN(TestCardControls)
#include "tst_cardcontrols.moc"
