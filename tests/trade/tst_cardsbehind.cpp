#include "DataModuleFixture.h"
#include "NextModal.h"
#include "TestDatabase.h"

#include "core/DataUnit.h"
#include "core/DateUnit.h"
#include "core/SettingsStore.h"
#include "core/ui/CardParts.h"
#include "core/ui/DialogPrompt.h"
#include "core/ui/YesNoDialog.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "projects/ui/CalendarRegData.h"
#include "projects/ui/CalendarRegList.h"
#include "projects/ui/CalendarTodoList.h"
#include "registers/ProductList.h"
#include "registers/ui/CompanyData.h"
#include "registers/ui/CompanyList.h"
#include "registers/ui/ContactData.h"
#include "registers/ui/ContactList.h"
#include "registers/ui/ProductData.h"
#include "registers/ui/ProductList.h"
#include "registers/ui/ProductTerminal.h"
#include "registers/ui/RegisterWindows.h"
#include "trade/ItemsAdd.h"
#include "trade/OrderList.h"
#include "trade/ui/ItemsAdd.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/OrderList.h"
#include "trade/ui/ShopCashier.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

// A card open behind while a route of the program shows a result on the card's table (a
// scan in "Kasse", "Hent vare", the hand terminal, the finders, a card or page that reads the
// table for itself), on the seed business: the card brought to the front shows its own row
// again, and a field typed and saved there changes that row and no other.
class TestCardsBehind : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void cardKeepsItsRowThroughARoute_data();
    void cardKeepsItsRowThroughARoute();
    void cardFollowsItsOwnCommandAfterAQuestion();

private:
    // The card as the user opens it, on a row that is not its list's first.
    struct Card
    {
        QPointer<QWidget> window;
        QPointer<QWidget> list; // the list it was opened from
        Dataset *shown = nullptr;
        int id = 0;
        QString table;
        QString column; // the column the typed text goes into
        QString field; // its control
    };
    Card openCard(const QString &name);
    void runRoute(const QString &route);
    void openOrderCard();
    void writeTerminalFile(const QByteArray &bytes);
    // The ids of the rows whose column holds the text.
    QString rowsHolding(const Card &card, const QString &text) const;
    void typeAndSave(const Card &card, const QString &text);

    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
    QTemporaryDir m_dir;
};

void TestCardsBehind::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    RegWriteBool(QStringLiteral("PrintBong"), false);
    RegWriteString(QStringLiteral("ProductTerminalFilePath"), m_dir.path());
    RegWriteString(QStringLiteral("ProductTerminalFilename"), QStringLiteral("FORM.DAT"));
    RegWriteString(QStringLiteral("TerminalFileSeperator"), QStringLiteral(","));
    RegWriteBool(QStringLiteral("TerminalFileDeleteOnDone"), true);
    RegWriteBool(QStringLiteral("MergeTerminalData"), false);
    InstallProductCard();
    SetPeriod(QDate(2026, 11, 30), QDate(2026, 12, 6));
}

void TestCardsBehind::cleanup()
{
    delete ShopCashierForm;
    delete ItemsAddForm;
    delete ProductTerminalDialogForm;
    delete CalendarToDoListForm;
    delete CompanyDataForm;
    delete CompanyListForm;
    delete OrderDataForm;
    delete OrderListForm;
    delete ProductDataForm;
    delete ProductListForm;
    delete ContactDataForm;
    delete ContactListForm;
    delete CalendarRegDataForm;
    delete CalendarRegListForm;
    NewItemsUserTag = 0;
    CurrentOrderId = 0;
    ItemsWhere.clear();
    m = nullptr;
    f.reset();
}

TestCardsBehind::Card TestCardsBehind::openCard(const QString &name)
{
    Card card;
    if (name == QLatin1String("varekort")) {
        // "Vareregister" on its own filter, the card opened on 2009 ("Varedata [17]").
        ShowProductList();
        QApplication::setActiveWindow(ProductListForm);
        if (!m->ProductTable->locate(QStringLiteral("id"), 17))
            return card;
        ProductListForm->GridEnter();
        card = {ProductDataForm,
                ProductListForm,
                m->ProductTable,
                17,
                QStringLiteral("product"),
                QStringLiteral("locationpos"),
                QStringLiteral("LocationPosEdit")};
    } else if (name == QLatin1String("kontaktkort")) {
        // "Kontakter" searched to Bjørn Vikøren, his card opened.
        ShowContactList();
        QApplication::setActiveWindow(ContactListForm);
        ContactListForm->search(QStringLiteral("Vik"));
        ShowContactCardById(8);
        card = {ContactDataForm,
                ContactListForm,
                m->ContactQuery,
                8,
                QStringLiteral("contact"),
                QStringLiteral("email"),
                QStringLiteral("EmailEdit")};
    } else {
        // "Ordre" on "Alle", the card opened on 5128.
        ShowOrderListFromMain();
        OrderListForm->chooseFilter(OrderFilterAll);
        QApplication::setActiveWindow(OrderListForm);
        if (!m->OrderTable->locate(QStringLiteral("id"), 2))
            return card;
        ShowOrderDataForm();
        card = {OrderDataForm,
                OrderListForm,
                m->OrderTable,
                2,
                QStringLiteral("orders"),
                QStringLiteral("deliveryaddress"),
                QStringLiteral("DeliveryAddressMemo")};
    }
    QCoreApplication::processEvents();
    if (card.window)
        QApplication::setActiveWindow(card.window);
    QCoreApplication::processEvents();
    return card;
}

void TestCardsBehind::openOrderCard()
{
    // The order the lines go into: 5127, opened from its list.
    ShowOrderListFromMain();
    OrderListForm->chooseFilter(OrderFilterAll);
    QApplication::setActiveWindow(OrderListForm);
    QVERIFY(m->OrderTable->locate(QStringLiteral("id"), 1));
    ShowOrderDataForm();
    QVERIFY(OrderDataForm && OrderDataForm->isVisible());
    QApplication::setActiveWindow(OrderDataForm);
    QCOMPARE(CurrentOrderId, 1);
}

void TestCardsBehind::writeTerminalFile(const QByteArray &bytes)
{
    QFile file(m_dir.filePath(QStringLiteral("FORM.DAT")));
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

void TestCardsBehind::runRoute(const QString &route)
{
    const auto enter = [](QLineEdit *edit, const QString &text) {
        edit->setFocus();
        edit->selectAll();
        QTest::keyClicks(edit, text);
        QTest::keyClick(edit, Qt::Key_Return);
    };
    if (route == QLatin1String("Kasse, salg med EAN")) {
        // NY, the scan of 1003, KONTANT, 200 and Enter; then the register closed.
        TShopCashierForm *shop = EnsureShopCashierForm();
        shop->show();
        QApplication::setActiveWindow(shop);
        shop->NewButtonClick();
        const int sale = shop->saleNumber();
        enter(shop->Edit1, QStringLiteral("7033810100397"));
        shop->CashButtonClick();
        enter(shop->Edit2, QStringLiteral("200"));
        shop->close();
        QCOMPARE(
                f->scalar(
                         QStringLiteral("SELECT productcode FROM items WHERE usertag=%1").arg(sale))
                        .toString(),
                QStringLiteral("1003"));
    } else if (route.startsWith(QLatin1String("Hent vare"))) {
        openOrderCard();
        const auto lines = [this] {
            return f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=1 AND "
                                            "productcode='1003'"))
                    .toInt();
        };
        const int before = lines();
        const bool ean = route.endsWith(QLatin1String("EAN"));
        WriteItemsSkipCount(ean);
        runOnNextModal([&](QWidget *modal) {
            auto *form = qobject_cast<TItemsAddForm *>(modal);
            QVERIFY(form);
            if (ean) {
                enter(form->Edit2, QStringLiteral("7033810100397"));
            } else {
                enter(form->Edit2, QStringLiteral("1003"));
                enter(form->Edit1, QStringLiteral("2"));
            }
            form->reject();
        });
        QCOMPARE(ShowItemsAddForm(1), 1);
        QCOMPARE(lines(), before + 1);
    } else if (route.startsWith(QStringLiteral("Håndterminal"))) {
        const bool toStock = route.endsWith(QLatin1String("lager"));
        if (!toStock)
            openOrderCard();
        writeTerminalFile("1003,2\r\n2001,1\r\n");
        // "Legg til antall på lager" / "Legg til antall i ordre".
        ShowProductTerminalDialog(toStock ? TerminalStock : TerminalOrder,
                                  toStock ? nullptr : OrderDataForm);
        TProductTerminalDialogForm *terminal = ProductTerminalDialogForm;
        QVERIFY(terminal && terminal->isVisible());
        QApplication::setActiveWindow(terminal);
        terminal->TM->setCurrentIndex(2);
        terminal->LesInnClick();
        QVERIFY(!QFile::exists(m_dir.filePath(QStringLiteral("FORM.DAT"))));
    } else if (route == QLatin1String("FindProductId")) {
        QVERIFY(!m->ProductTable->filterSql().isEmpty());
        QCOMPARE(m->FindProductId(QStringLiteral("1003")), 3);
    } else if (route == QLatin1String("FindContactId")) {
        QVERIFY(!ContactWhere.isEmpty());
        QCOMPARE(m->FindContactId(QStringLiteral("Kari Bakke")), 4);
    } else if (route == QLatin1String("Firmakort")) {
        // Fjellheim Bygg's card from "Firmaer": its contacts are Per Fjellheim and Silje Mæland.
        ShowCompanyList();
        QApplication::setActiveWindow(CompanyListForm);
        ShowCompanyCardById(5);
        QVERIFY(CompanyDataForm && CompanyDataForm->isVisible());
    } else if (route == QLatin1String("To Do")) {
        ShowToDoList();
        QVERIFY(CalendarToDoListForm && CalendarToDoListForm->isVisible());
    } else {
        QFAIL("no such route");
    }
}

QString TestCardsBehind::rowsHolding(const Card &card, const QString &text) const
{
    return f->scalar(QStringLiteral("SELECT GROUP_CONCAT(id ORDER BY id) FROM `%1` WHERE `%2` "
                                    "LIKE '%%3%'")
                             .arg(card.table, card.column, text))
            .toString();
}

void TestCardsBehind::typeAndSave(const Card &card, const QString &text)
{
    auto *control = card.window->findChild<QWidget *>(card.field);
    QVERIFY(control);
    control->setFocus();
    QTest::keyClick(control, Qt::Key_End);
    QTest::keyClicks(control, text);
    QVERIFY(card.shown->isEditing());
    if (auto *registerCard = qobject_cast<TRegisterCardForm *>(card.window.data()))
        registerCard->Lagre1Click();
    else
        qobject_cast<TOrderDataForm *>(card.window.data())->Lagre1Click();
    QVERIFY(!card.shown->isEditing());
}

void TestCardsBehind::cardKeepsItsRowThroughARoute_data()
{
    QTest::addColumn<QString>("route");
    QTest::addColumn<QString>("card");
    // Whether the route leaves the card's dataset on another row meanwhile (the fault's
    // ground); the hand terminal into stock writes by statements and reads the rows again.
    QTest::addColumn<bool>("moves");
    const struct
    {
        const char *route;
        const char *card;
        bool moves;
    } rows[] = {
            {"Kasse, salg med EAN", "varekort", true},
            {"Hent vare, varenummer", "varekort", true},
            {"Hent vare, EAN", "varekort", true},
            {"Håndterminal til lager", "varekort", false},
            {"Håndterminal til ordre", "varekort", true},
            {"FindProductId", "varekort", true},
            {"FindContactId", "kontaktkort", true},
            {"Firmakort", "kontaktkort", true},
            {"To Do", "ordrekort", true},
    };
    for (const auto &r : rows)
        QTest::addRow("%s, %s", r.route, r.card)
                << QString::fromUtf8(r.route) << QString::fromUtf8(r.card) << r.moves;
}

void TestCardsBehind::cardKeepsItsRowThroughARoute()
{
    QFETCH(QString, route);
    QFETCH(QString, card);
    QFETCH(bool, moves);
    const Card shown = openCard(card);
    QVERIFY(shown.window && shown.window->isVisible());
    QCOMPARE(shown.shown->fieldByName(QStringLiteral("id")).asInteger(), shown.id);
    // The user goes back to the list, and on from there.
    QApplication::setActiveWindow(shown.list);
    QCoreApplication::processEvents();

    runRoute(route);
    if (QTest::currentTestFailed())
        return;
    QCoreApplication::processEvents();
    if (moves)
        QVERIFY(shown.shown->isEmpty() ||
                shown.shown->fieldByName(QStringLiteral("id")).asInteger() != shown.id);

    // The card brought to the front as the user brings it.
    QApplication::setActiveWindow(shown.window);
    QCoreApplication::processEvents();
    QVERIFY(shown.window->isVisible());
    QVERIFY2(f->prompt().messages.isEmpty(), qPrintable(f->prompt().messages.join('\n')));
    QCOMPARE(shown.shown->fieldByName(QStringLiteral("id")).asInteger(), shown.id);
    if (card == QLatin1String("varekort"))
        QCOMPARE(ProductDataForm->MainPanel->caption(), QStringLiteral("Varedata [17]"));
    if (card == QLatin1String("ordrekort")) {
        // With its own lines.
        QCOMPARE(CurrentOrderId, shown.id);
        Dataset *items = m->ItemsQuery;
        QCOMPARE(items->recordCount(),
                 f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1")
                                   .arg(shown.id))
                         .toInt());
        const int orderId = items->fieldByName(QStringLiteral("orderid")).index();
        for (int row = 0; row < items->recordCount(); ++row)
            QCOMPARE(items->valueAt(row, orderId).toInt(), shown.id);
    }

    typeAndSave(shown, QStringLiteral("-PX9"));
    QCOMPARE(rowsHolding(shown, QStringLiteral("-PX9")), QString::number(shown.id));
}

// The card's own command asks first (its question is the active window, and under X11 stays
// so a moment after it closes), then moves the card's dataset ("Dupliser" of the
// registration card): the card shows the row its command made, also once it is the active
// window again, and a save writes that row.
void TestCardsBehind::cardFollowsItsOwnCommandAfterAQuestion()
{
    // Two registrations of the user's own in the week (the seed's are other users' rows).
    for (int day : {1, 2})
        QVERIFY(f->exec(QStringLiteral("INSERT INTO calendar (user, usergroup, userid, "
                                       "event_type, status, timetype, time_from, time_to, "
                                       "subject, hours) VALUES (1, 147, 1, 0, 0, 1, "
                                       "'2026-12-0%1 07:00:00', '2026-12-0%1 15:00:00', "
                                       "'Montering', 7.5)")
                                .arg(day)));
    const int own = f->scalar(QStringLiteral("SELECT MAX(id) FROM calendar")).toInt();
    Dataset *ds = m->CalendarTable;
    // "Timeregistrering" on "Alle", the card opened on a registration that is not its first.
    CalendarShowToDo = false;
    CalendarShowHours = true;
    CalendarStatusFilter = false;
    CalendarReadFilter = false;
    CalendarExtraWhere.clear();
    ShowCalendarRegList(false);
    QVERIFY(CalendarRegListForm);
    CalendarRegListForm->AlleButton->click();
    QApplication::setActiveWindow(CalendarRegListForm);
    QVERIFY(ds->locate(QStringLiteral("id"), own));
    ShowCalendarRegData();
    TCalendarRegDataForm *card = CalendarRegDataForm;
    QVERIFY(card && card->isVisible());
    QApplication::setActiveWindow(card);
    QCoreApplication::processEvents();

    DialogPrompt dialogs;
    Prompt::install(&dialogs);
    bool asked = false;
    runOnNextModal([&asked](QWidget *modal) {
        asked = qobject_cast<TJaNeiForm *>(modal) != nullptr;
        QTest::keyClick(modal, Qt::Key_J);
    });
    const bool yes = Prompt::askYesNo(QStringLiteral("Fortsette?"), false);
    Prompt::install(&f->prompt());
    QVERIFY(asked && yes);
    // The question closed but is still the window system's active window.
    QVERIFY(QApplication::activeWindow() != card);
    card->DuplicateClick();
    QCOMPARE(ds->state(), Dataset::State::Insert);
    QApplication::setActiveWindow(card);
    QCoreApplication::processEvents();
    Card shown {card,
                CalendarRegListForm,
                ds,
                0,
                QStringLiteral("calendar"),
                QStringLiteral("subject"),
                QStringLiteral("SubjectEdit")};
    typeAndSave(shown, QStringLiteral(" X9"));
    shown.id = ds->fieldByName(QStringLiteral("id")).asInteger();
    QVERIFY(shown.id > own);
    QCOMPARE(rowsHolding(shown, QStringLiteral(" X9")), QString::number(shown.id));

    // Another window in front, then the card again: it still shows the copy, and saves there.
    QWidget other;
    other.show();
    QApplication::setActiveWindow(&other);
    QCoreApplication::processEvents();
    QApplication::setActiveWindow(card);
    QCoreApplication::processEvents();
    QCOMPARE(ds->fieldByName(QStringLiteral("id")).asInteger(), shown.id);
    typeAndSave(shown, QStringLiteral(" Y9"));
    QCOMPARE(rowsHolding(shown, QStringLiteral(" Y9")), QString::number(shown.id));
}

QTEST_MAIN(TestCardsBehind)
#include "tst_cardsbehind.moc"
