/*
 * Qt Test case for the order card window on the seed business, driven through its widgets, key
 * presses and global entry points. Yes/no answers are scripted, and modal dialogs are handled by
 * `onNextModal` and `runOnNextModal`. `init` installs the order card, opens the log-on lookups and
 * the module's `OrderTable`. Tests bring up an order with `showOrder`, then change status, lines,
 * rights or closing. They check the database directly through the fixture with `stored`, `value`
 * and `scalar`, rather than through the card's own rows. The card, its note window and
 * `ShowOrderCardHook` are globals, so `cleanup` deletes the windows and clears the hook before the
 * fixture and its module are released. Rights tests set `IsAdministrator` and `UserRights`, then
 * reopen `OrderTable` after setting them.
 */
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"

#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "core/WindowUnit.h"
#include "core/ui/MenuPanel.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "registers/ui/CompanySelect.h"
#include "trade/ItemsFrame.h"
#include "trade/OrderData.h"
#include "trade/ui/ItemsAdd.h"
#include "trade/ui/ItemsFrame.h"
#include "trade/ui/ItemsGrid.h"
#include "trade/ui/ItemsMenu.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/ProductSelect.h"
#include "trade/ui/TradeCard.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace TradeTest;

// The order card on the seed business (orders 1 "Ikke startet" with lines 8-23, 2 "Pågående"
// partly delivered with lines 24-32, 3 "Faktura" with lines 33-41 shared with invoice 1),
// driven through its own controls with scripted answers.
class TestOrderCard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void newOrderIsSavedAndShown();
    void choosingACompanyFillsWhatIsEmpty();
    void laterCompanyChoiceReplacesWhatAnEarlierFilled();
    void addressFromTheCompanyRegister();
    void linesThroughTheProductPicker();
    void enterOnAnEmptyLineOpensThePicker();
    void statusWithoutQuestion();
    void deliveryStatuses_data();
    void deliveryStatuses();
    void closedOrderIsNotDeliveredAgain();
    void invoiceAnsweredNo();
    void invoiceTurnsTheCardReadOnly();
    void failedInvoiceKeepsTheOldStatus();
    void creditOrder();
    void deleteRule_data();
    void deleteRule();
    void withoutWriteRightTheCardIsReadOnly();
    void readOnlyOrderChangesNoLine_data();
    void readOnlyOrderChangesNoLine();
    void closingDeliversAndRecomputes();
    void closingWritesOnlyWhatTheUserMayWrite_data();
    void closingWritesOnlyWhatTheUserMayWrite();
    void closingAFinishedOrderTouchesNoOther();
    void closingAnUnchangedOrderMovesNoStock_data();
    void closingAnUnchangedOrderMovesNoStock();
    void newPostAndCopyOrder();
    void offerConversionShowsTheCard();
    void sidePanelOfAnInvoicedOrder();
    void noteWindowShowsTheNote();
    void otherRowsFollow();
    void toolbarAndQuickEntryOnTheGrid();
    void sumsFollowTheGridLines();
    void pickedDateShowsAtOnce();
    void keyboardThroughTheCard();
    void escapeClosesTheCard();
    void refreshKeepsTheOrderShown_data();
    void refreshKeepsTheOrderShown();
    void showReadsTheOrderRowAlone();
    void cancelKeyInAHeadField_data();
    void cancelKeyInAHeadField();
    void deleteKeyInAHeadField();
    void tenderLineOrder_data();
    void tenderLineOrder();
    void listsKeepTheOrdersOwnTexts();

private:
    // Positions `OrderTable` on the order, shows the card through the global entry point and
    // checks that the card took that order.
    void showOrder(int id);
    // Picks a status in the card's combo as a user would; returns its index, which is -1 when the
    // text is not in the list.
    int chooseStatus(const QString &status);
    // A column of a stored row read through the fixture, as text, so it reflects the database
    // rather than the card's buffer.
    QString stored(const QString &table, int id, const QString &column);
    // Owns the test database and module; created per test and released last.
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

void TestOrderCard::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    InstallOrderCard();
    // As the log-on leaves them.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    // `showOrder` locates rows in this table, so it must be open before any test runs.
    m->TableOpen(m->OrderTable, false, false);
    QVERIFY(m->OrderTable->isActive());
}

void TestOrderCard::cleanup()
{
    // The card binds to the module of its test.
    delete OrderDataForm;
    delete OrderMemoForm;
    // Cleared so nothing after this test calls through the hook that `InstallOrderCard` set up.
    ShowOrderCardHook = nullptr;
    m = nullptr;
    f.reset();
}

// With departments and delivery texts set up, the card offers them and the shown order keeps
// its own texts: nothing is set to a list's first entry, and the order is not put into editing.
void TestOrderCard::listsKeepTheOrdersOwnTexts()
{
    // One hour account and one department are stored, so the department list is not empty.
    RegWriteString(QStringLiteral("Arbeid_Timekonto1"), QStringLiteral("100"));
    RegWriteString(QStringLiteral("Avdeling1"), QStringLiteral("Administrasjon"));
    QFile texts(DeliveryTextsFile());
    QVERIFY(texts.open(QIODevice::WriteOnly));
    // Two delivery texts with CRLF endings; neither matches the order's own value "Bud".
    texts.write("Bil\r\nPost\r\n");
    texts.close();
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET department='Service', transport='Bud' "
                                   "WHERE id=1")));
    m->OrderTable->refresh();
    showOrder(1);
    // The card has read the file by the time it is shown, so it is removed here and does not reach
    // later tests.
    QFile::remove(DeliveryTextsFile());
    QVERIFY(!m->OrderTable->isEditing());
    QCOMPARE(OrderDataForm->DepartmentCombo->currentText(), QStringLiteral("Service"));
    QCOMPARE(OrderDataForm->TransportCombo->currentText(), QStringLiteral("Bud"));
    // The row still holds "Service", so showing the card wrote no list entry into it.
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("department")).asString(),
             QStringLiteral("Service"));
}

void TestOrderCard::showOrder(int id)
{
    Dataset *orders = m->OrderTable;
    // The current filter may hide the order; only then is the filter cleared and the locate tried
    // again.
    if (!orders->locate(QStringLiteral("id"), id)) {
        orders->setFilterSql(QString());
        QVERIFY(orders->locate(QStringLiteral("id"), id));
    }
    ShowOrderDataForm();
    QCoreApplication::processEvents();
    QVERIFY(OrderDataForm && OrderDataForm->isVisible());
    QCOMPARE(CurrentOrderId, id);
}

int TestOrderCard::chooseStatus(const QString &status)
{
    DbStatusCombo *combo = OrderDataForm->StatusCombo;
    const int index = combo->findText(status);
    // Emitting `activated` runs the card's handler as a real pick would; `processEvents` lets any
    // queued follow-up run before the test checks.
    Q_EMIT combo->activated(index);
    QCoreApplication::processEvents();
    return index;
}

QString TestOrderCard::stored(const QString &table, int id, const QString &column)
{
    return value(*f, table, id, column).toString();
}

void TestOrderCard::newOrderIsSavedAndShown()
{
    // A new order is stored at once: its row can be read from the database before any save.
    QVERIFY(NewOrderNy1Click());
    QCoreApplication::processEvents();
    TOrderDataForm *form = OrderDataForm;
    QVERIFY(form && form->isVisible());
    const int id = m->OrderTable->fieldByName(QStringLiteral("id")).asInteger();
    // The seed has orders 1 to 3, and the next order number after the seed's is 5130.
    QVERIFY(id > 3);
    QCOMPARE(CurrentOrderId, id);
    QCOMPARE(stored(QStringLiteral("orders"), id, QStringLiteral("ordernumber")),
             QStringLiteral("5130"));
    QCOMPARE(stored(QStringLiteral("orders"), id, QStringLiteral("status")),
             QStringLiteral("Ikke startet"));
    QCOMPARE(form->OrderNumberEdit->text(), QStringLiteral("5130"));
    QCOMPARE(form->StatusCombo->currentText(), QStringLiteral("Ikke startet"));
    QCOMPARE(form->MainPanel->caption(), QStringLiteral("Ordredata"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Ordredata [%1]").arg(id));
    QCOMPARE(LastOrderId, id);
    QCOMPARE(LastOrderText, QStringLiteral("Ordre 5130"));
    QVERIFY(form->StdPanel->isEnabled());
    QVERIFY(!form->OrderGrid->linesReadOnly());
    // A new order has no lines.
    QCOMPARE(form->OrderGrid->model()->rowCount(), 0);
    // Typing puts the order in edit: the save and cancel pictures show until Ctrl+S.
    QVERIFY(!form->MainPanel->saveButton()->isVisibleTo(form));
    QTest::keyClicks(form->DeliveryAddressMemo, QStringLiteral("Byggeplass"));
    QVERIFY(m->OrderTable->isEditing());
    QVERIFY(form->MainPanel->saveButton()->isVisibleTo(form));
    QVERIFY(form->MainPanel->cancelButton()->isVisibleTo(form));
    // Ctrl+S saves from any head field, here the total field.
    QTest::keyClick(form->OrderTotalEdit, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(!m->OrderTable->isEditing());
    QVERIFY(!form->MainPanel->saveButton()->isVisibleTo(form));
    QCOMPARE(stored(QStringLiteral("orders"), id, QStringLiteral("deliveryaddress")),
             QStringLiteral("Byggeplass"));
}

// On a new order the address and contact are empty, so the first company choice fills both.
void TestOrderCard::choosingACompanyFillsWhatIsEmpty()
{
    QVERIFY(NewOrderNy1Click());
    TOrderDataForm *form = OrderDataForm;
    const int id = CurrentOrderId;
    const int bakery = form->CompanyCombo->findText(QStringLiteral("Bakeriet på Torget AS"));
    QVERIFY(bakery >= 0);
    Q_EMIT form->CompanyCombo->activated(bakery);
    QCOMPARE(form->DeliveryAddressMemo->toPlainText(),
             QStringLiteral("Bakeriet på Torget AS\nTorget 5\n5014 BERGEN"));
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("external_contact")).asInteger(), 4);
    // The contact list is narrowed to the chosen company through the global `ContactWhere`.
    QCOMPARE(ContactWhere, QStringLiteral("companyid=7"));
    QVERIFY(m->OrderTable->post());
    QCOMPARE(stored(QStringLiteral("orders"), id, QStringLiteral("companyid")),
             QStringLiteral("7"));
    // The memo shows LF, and the address is stored with CRLF line endings.
    QCOMPARE(stored(QStringLiteral("orders"), id, QStringLiteral("deliveryaddress")),
             QStringLiteral("Bakeriet på Torget AS\r\nTorget 5\r\n5014 BERGEN"));

    // Another company later: the address and the contact already there stay.
    const int fjellheim = form->CompanyCombo->findText(QStringLiteral("Fjellheim Bygg AS"));
    Q_EMIT form->CompanyCombo->activated(fjellheim);
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("companyid")).asInteger(), 5);
    QCOMPARE(form->DeliveryAddressMemo->toPlainText(),
             QStringLiteral("Bakeriet på Torget AS\nTorget 5\n5014 BERGEN"));
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("external_contact")).asInteger(), 4);
    // The contact list offers the company's contacts.
    m->ContactQuery->first();
    while (!m->ContactQuery->eof()) {
        QCOMPARE(m->ContactQuery->fieldByName(QStringLiteral("companyid")).asInteger(), 5);
        m->ContactQuery->next();
    }
    // "X" clears the contact and offers every contact again.
    QTest::mouseClick(form->ContactClearButton, Qt::LeftButton);
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("external_contact")).asInteger(), 0);
    QVERIFY(ContactWhere.isEmpty());
}

// Typing in "Firma:" chooses companies as the text grows: what the earlier choices of the same
// edit filled in follows the company chosen last; what the user typed stays.
void TestOrderCard::laterCompanyChoiceReplacesWhatAnEarlierFilled()
{
    QVERIFY(NewOrderNy1Click());
    TOrderDataForm *form = OrderDataForm;
    const int id = CurrentOrderId;
    // Picks a company by its shown name, as a user's choice in the combo would, and lets queued
    // work run.
    const auto choose = [form](const QString &name) {
        const int index = form->CompanyCombo->findText(name);
        QVERIFY(index >= 0);
        Q_EMIT form->CompanyCombo->activated(index);
        QCoreApplication::processEvents();
    };
    choose(QStringLiteral("Bakeriet på Torget AS"));
    // The first company's contact is filled in.
    QCOMPARE(form->ContactCombo->currentText(), QStringLiteral("Kari Bakke"));
    choose(QStringLiteral("Fjellheim Bygg AS"));
    // The second choice in the same edit replaces the address and contact that the first one
    // filled, here with contact 1.
    QCOMPARE(form->DeliveryAddressMemo->toPlainText(),
             QStringLiteral("Fjellheim Bygg AS\nSandviksveien 94\n5035 BERGEN"));
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("external_contact")).asInteger(), 1);
    QCOMPARE(form->ContactCombo->currentText(), QStringLiteral("Per Fjellheim"));
    QVERIFY(m->OrderTable->post());
    QCOMPARE(stored(QStringLiteral("orders"), id, QStringLiteral("deliveryaddress")),
             QStringLiteral("Fjellheim Bygg AS\r\nSandviksveien 94\r\n5035 BERGEN"));
    QCOMPARE(stored(QStringLiteral("orders"), id, QStringLiteral("external_contact")),
             QStringLiteral("1"));

    // An address the user typed is the user's: a later choice leaves it.
    QVERIFY(NewOrderNy1Click());
    form = OrderDataForm;
    // The address is typed before any company is chosen, so it belongs to the user.
    QTest::keyClicks(form->DeliveryAddressMemo, QStringLiteral("Byggeplass"));
    choose(QStringLiteral("Bakeriet på Torget AS"));
    choose(QStringLiteral("Kvamme Snekkeri AS"));
    QCOMPARE(form->DeliveryAddressMemo->toPlainText(), QStringLiteral("Byggeplass"));
    // The contact still follows the last company chosen (7) while the typed address stays.
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("external_contact")).asInteger(), 7);
    QCOMPARE(form->ContactCombo->currentText(), QStringLiteral("Lars Kvamme"));
}

void TestOrderCard::addressFromTheCompanyRegister()
{
    showOrder(1);
    // The company picker opens modally; the handler types into its quick-find box and presses
    // Return to take the match.
    onNextModal([](QWidget *modal) {
        auto *picker = qobject_cast<TCompanySelectForm *>(modal);
        QVERIFY(picker);
        QTest::keyClicks(picker->SpeedFindEdit(), QStringLiteral("Ølen"));
        QTest::keyClick(picker->SpeedFindEdit(), Qt::Key_Return);
    });
    // The button opens the company register for the delivery address alone.
    QTest::mouseClick(OrderDataForm->SpeedButton9, Qt::LeftButton);
    QCOMPARE(OrderDataForm->DeliveryAddressMemo->toPlainText(),
             QStringLiteral("Ølen Fiskemottak AS\nKaivegen 7\n5582 ØLENSVÅG"));
    // Filling the address puts the order row in editing.
    QVERIFY(m->OrderTable->isEditing());
    // Only the address: the order's customer stays.
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("companyid")).asInteger(), 5);
}

void TestOrderCard::linesThroughTheProductPicker()
{
    QVERIFY(NewOrderNy1Click());
    TOrderDataForm *form = OrderDataForm;
    TItemsGrid *grid = form->OrderGrid;
    const int order = CurrentOrderId;
    grid->setFocus();
    // Down on the empty grid begins a line; its "..." picks a code used on the lines of the
    // order's project (none: the lines without a project).
    QTest::keyClick(grid, Qt::Key_Down);
    QCOMPARE(m->ItemsQuery->state(), Dataset::State::Insert);
    QString caption;
    // The picker's handler records its caption and selects the row with code 2002 before
    // confirming with Return.
    onNextModal([&caption](QWidget *modal) {
        auto *picker = qobject_cast<TProductSelectForm *>(modal);
        QVERIFY(picker);
        caption = picker->TopLabel()->text();
        QAbstractItemModel *rows = picker->grid()->model();
        for (int row = 0; row < rows->rowCount(); ++row) {
            if (rows->index(row, 0).data().toString() == QLatin1String("2002")) {
                picker->grid()->setCurrentIndex(rows->index(row, 0));
                break;
            }
        }
        QTest::keyClick(picker->grid(), Qt::Key_Return);
    });
    grid->GridEditButtonClick();
    QCOMPARE(caption, QStringLiteral("Velg vare fra prosjekt"));
    // One line is stored for the new order with the picked code, its text, count 1 and the
    // product's price.
    QCOMPARE(m->ItemsQuery->recordCount(), 1);
    const int line = m->ItemsQuery->fieldByName(QStringLiteral("id")).asInteger();
    QCOMPARE(stored(QStringLiteral("items"), line, QStringLiteral("orderid")),
             QString::number(order));
    QCOMPARE(stored(QStringLiteral("items"), line, QStringLiteral("productcode")),
             QStringLiteral("2002"));
    QCOMPARE(stored(QStringLiteral("items"), line, QStringLiteral("producttext")),
             QStringLiteral("Dobbel stikkontakt jordet innfelt hvit"));
    QCOMPARE(stored(QStringLiteral("items"), line, QStringLiteral("itemcount")),
             QStringLiteral("1"));
    QCOMPARE(value(*f, QStringLiteral("items"), line, QStringLiteral("price")).toDouble(),
             f->scalar(QStringLiteral("SELECT price FROM product WHERE productcode='2002'"))
                     .toDouble());
    // The row rules summed the line once it was read back.
    QCOMPARE(value(*f, QStringLiteral("items"), line, QStringLiteral("sum")).toDouble(),
             value(*f, QStringLiteral("items"), line, QStringLiteral("price")).toDouble());
    // After the pick, the grid's cursor stands in the count column, ready for the count to be
    // typed.
    QCOMPARE(grid->currentIndex().column(), grid->columnOfField(QStringLiteral("itemcount")));

    // The count is typed into the grid; leaving the line saves it, "Oppdater status og
    // summer vareliste" (F5 in the grid) sums the order.
    const QModelIndex count =
            grid->model()->index(0, grid->columnOfField(QStringLiteral("itemcount")));
    // Sets the count through the grid's model, as typing in the cell would.
    QVERIFY(grid->model()->setData(count, 5));
    QTest::keyClick(grid, Qt::Key_Return);
    QCOMPARE(stored(QStringLiteral("items"), line, QStringLiteral("itemcount")),
             QStringLiteral("5"));
    QTest::keyClick(grid, Qt::Key_F5);
    const double price =
            value(*f, QStringLiteral("items"), line, QStringLiteral("price")).toDouble();
    // F5 sums the order: the stored and shown totals become the price times 5.
    QCOMPARE(value(*f, QStringLiteral("orders"), order, QStringLiteral("ordertotal")).toDouble(),
             price * 5);
    QCOMPARE(form->OrderTotalEdit->text().toDouble(), price * 5);
}

void TestOrderCard::enterOnAnEmptyLineOpensThePicker()
{
    QVERIFY(NewOrderNy1Click());
    TItemsGrid *grid = OrderDataForm->OrderGrid;
    grid->setFocus();
    // Insert begins an empty line in the grid.
    QTest::keyClick(grid, Qt::Key_Insert);
    QVERIFY(m->ItemsQuery->isEditing());
    bool asked = false;
    // The handler only records that the product picker opened and closes it without a choice.
    onNextModal([&asked](QWidget *modal) {
        asked = qobject_cast<TProductSelectForm *>(modal) != nullptr;
        modal->close();
    });
    QTest::keyClick(grid, Qt::Key_Return);
    QVERIFY(asked);
    // Nothing picked: the empty line is still being written.
    QVERIFY(m->ItemsQuery->isEditing());
    QTest::keyClick(grid, Qt::Key_Escape);
    // Escape drops the unwritten line, so no line is stored.
    QCOMPARE(m->ItemsQuery->recordCount(), 0);
}

void TestOrderCard::statusWithoutQuestion()
{
    showOrder(1);
    // "Utsatt" raises no question and changes only the status.
    chooseStatus(QStringLiteral("Utsatt"));
    QVERIFY(f->prompt().questions.isEmpty());
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("status")).asString(),
             QStringLiteral("Utsatt"));
    QCOMPARE(OrderDataForm->StatusCombo->currentText(), QStringLiteral("Utsatt"));
    // Written into the row, saved with it.
    QCOMPARE(stored(QStringLiteral("orders"), 1, QStringLiteral("status")),
             QStringLiteral("Ikke startet"));
    OrderDataForm->Lagre1Click();
    QCOMPARE(stored(QStringLiteral("orders"), 1, QStringLiteral("status")),
             QStringLiteral("Utsatt"));
}

void TestOrderCard::deliveryStatuses_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("deliver");
    // `deliver` is the answer to "Levere alt i ordren?"; every status in this table asks it.
    QTest::newRow("Ferdig, Ja") << "Ferdig" << true;
    QTest::newRow("Ferdig, Nei") << "Ferdig" << false;
    QTest::newRow("Venter på kontroll, Ja") << "Venter på kontroll" << true;
    QTest::newRow("Kontant, Ja") << "Kontant" << true;
    QTest::newRow("Kontant, Nei") << "Kontant" << false;
}

void TestOrderCard::deliveryStatuses()
{
    QFETCH(QString, status);
    QFETCH(bool, deliver);
    showOrder(1);
    const double stockBefore =
            f->scalar(QStringLiteral("SELECT instock FROM product WHERE productcode='3002'"))
                    .toDouble();
    // The second answer, No, is for the delivery-date question that follows a delivery.
    f->prompt().yesNoAnswers = {deliver, false};
    chooseStatus(status);
    QCOMPARE(f->prompt().questions.value(0), QStringLiteral("Levere alt i ordren?"));
    // Only the delivery is offered: no conversion question.
    QVERIFY(!f->prompt().questions.contains(QStringLiteral("Opprette faktura?")));
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("status")).asString(), status);
    const double stock =
            f->scalar(QStringLiteral("SELECT instock FROM product WHERE productcode='3002'"))
                    .toDouble();
    if (deliver) {
        // Line 10: 8 of 3002.
        QCOMPARE(stored(QStringLiteral("items"), 10, QStringLiteral("volume")),
                 QStringLiteral("8"));
        QCOMPARE(stored(QStringLiteral("items"), 10, QStringLiteral("itemdelivered")),
                 QStringLiteral("8"));
        QCOMPARE(stock, stockBefore - 8);
        QCOMPARE(f->prompt().questions.value(1),
                 QStringLiteral("Vil du sette leveringsdato til dagens dato?"));
        // The status is stored with the delivery, not left to the card's next save.
        QCOMPARE(stored(QStringLiteral("orders"), 1, QStringLiteral("status")), status);
    } else {
        // Answering No leaves the line undelivered and the stock unchanged.
        QCOMPARE(stored(QStringLiteral("items"), 10, QStringLiteral("itemdelivered")),
                 QStringLiteral("0"));
        QCOMPARE(stock, stockBefore);
    }
}

void TestOrderCard::closedOrderIsNotDeliveredAgain()
{
    // The stored order is already finished before the card shows it.
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET status='Ferdig' WHERE id=1")));
    // The filter holds the order table to order 1 for the card.
    m->OrderTable->setFilterSql(QStringLiteral("id=1"));
    showOrder(1);
    f->prompt().yesNoAnswers = {true};
    chooseStatus(QStringLiteral("Kontant"));
    QCOMPARE(f->prompt().questions, QStringList {QStringLiteral("Levere alt i ordren?")});
    QCOMPARE(stored(QStringLiteral("items"), 10, QStringLiteral("itemdelivered")),
             QStringLiteral("0"));
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("status")).asString(),
             QStringLiteral("Kontant"));
}

void TestOrderCard::invoiceAnsweredNo()
{
    showOrder(1);
    const int invoices = f->scalar(QStringLiteral("SELECT COUNT(*) FROM invoice")).toInt();
    f->prompt().yesNoAnswers = {false};
    chooseStatus(QStringLiteral("Faktura"));
    QCOMPARE(f->prompt().questions, QStringList {QStringLiteral("Opprette faktura?")});
    // Answering No creates no invoice.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM invoice")).toInt(), invoices);
    // The chosen status stays (an order invoiced elsewhere), not saved yet; the card stays
    // open for editing until it is.
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("status")).asString(),
             QStringLiteral("Faktura"));
    QVERIFY(OrderDataForm->StdPanel->isEnabled());
    OrderDataForm->Lagre1Click();
    QCOMPARE(stored(QStringLiteral("orders"), 1, QStringLiteral("status")),
             QStringLiteral("Faktura"));
    // Once "Faktura" is stored, the card turns read-only.
    QVERIFY(!OrderDataForm->StdPanel->isEnabled());
}

void TestOrderCard::invoiceTurnsTheCardReadOnly()
{
    showOrder(1);
    TOrderDataForm *form = OrderDataForm;
    const int lastInvoice = f->scalar(QStringLiteral("SELECT MAX(id) FROM invoice")).toInt();
    f->prompt().yesNoAnswers = {true};
    chooseStatus(QStringLiteral("Faktura"));
    QCOMPARE(f->prompt().questions, QStringList {QStringLiteral("Opprette faktura?")});
    const int invoice = f->scalar(QStringLiteral("SELECT MAX(id) FROM invoice")).toInt();
    // Answering Yes creates the next invoice for customer 5 with status "Ikke fakturert", and all
    // 16 lines of order 1 point to it.
    QCOMPARE(invoice, lastInvoice + 1);
    QCOMPARE(stored(QStringLiteral("invoice"), invoice, QStringLiteral("companyid")),
             QStringLiteral("5"));
    QCOMPARE(stored(QStringLiteral("invoice"), invoice, QStringLiteral("status")),
             QStringLiteral("Ikke fakturert"));
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=1 AND invoiceid=%1")
                               .arg(invoice))
                     .toInt(),
             16);
    // Stored at once, and the card is read-only at once.
    QCOMPARE(stored(QStringLiteral("orders"), 1, QStringLiteral("status")),
             QStringLiteral("Faktura"));
    QVERIFY(!m->OrderTable->isEditing());
    QVERIFY(!form->StdPanel->isEnabled());
    QVERIFY(!form->ExtPanel->isEnabled());
    QVERIFY(form->OrderGrid->linesReadOnly());
    QVERIFY(!(form->OrderGrid->model()->flags(form->OrderGrid->model()->index(0, 0)) &
              Qt::ItemIsEditable));
    // The menu's entries that change lines are off on its grid.
    ItemsPopupMenu()->updateEntries(form->OrderGrid);
    QVERIFY(!ItemsPopupMenu()->entry(QStringLiteral("ZeroPrices1"))->isEnabled());
    QVERIFY(!ItemsPopupMenu()->entry(QStringLiteral("DeleteItem1"))->isEnabled());
    // Copying lines does not change them, so that entry stays on.
    QVERIFY(ItemsPopupMenu()->entry(QStringLiteral("CopyItems1"))->isEnabled());
    // "Faktura" cannot be chosen a second time from the card.
    QVERIFY(!form->StatusCombo->isEnabled());

    // Shown again, it stays read-only.
    form->close();
    showOrder(1);
    QVERIFY(!OrderDataForm->StdPanel->isEnabled());
    QVERIFY(OrderDataForm->OrderGrid->linesReadOnly());
}

void TestOrderCard::failedInvoiceKeepsTheOldStatus()
{
    // Order 2's lines already belong to invoice 1: the conversion refuses.
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET invoiceid=1 WHERE orderid=2")));
    showOrder(2);
    const int invoices = f->scalar(QStringLiteral("SELECT COUNT(*) FROM invoice")).toInt();
    f->prompt().yesNoAnswers = {true};
    chooseStatus(QStringLiteral("Faktura"));
    // The refusal creates no invoice, shows a message and puts the row, the combo and the stored
    // status back to "Pågående"; the card stays editable.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM invoice")).toInt(), invoices);
    QVERIFY(!f->prompt().messages.isEmpty());
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("status")).asString(),
             QStringLiteral("Pågående"));
    QCOMPARE(OrderDataForm->StatusCombo->currentText(), QStringLiteral("Pågående"));
    QCOMPARE(stored(QStringLiteral("orders"), 2, QStringLiteral("status")),
             QStringLiteral("Pågående"));
    QVERIFY(OrderDataForm->StdPanel->isEnabled());
}

void TestOrderCard::creditOrder()
{
    showOrder(1);
    f->prompt().yesNoAnswers = {true};
    chooseStatus(QStringLiteral("Kreditordre"));
    QCOMPARE(f->prompt().questions,
             QStringList {QStringLiteral("Gjør ordren om til kreditordre?")});
    QCOMPARE(stored(QStringLiteral("items"), 10, QStringLiteral("itemcount")),
             QStringLiteral("-8"));
    QCOMPARE(stored(QStringLiteral("orders"), 1, QStringLiteral("status")),
             QStringLiteral("Kreditordre"));
    // A credit order is not invoiced: it may still be edited.
    QVERIFY(OrderDataForm->StdPanel->isEnabled());
}

void TestOrderCard::deleteRule_data()
{
    // Order 1 has nothing delivered, order 2 is partly delivered, and order 3's lines belong to
    // invoice 1.
    QTest::addColumn<int>("order");
    QTest::addColumn<bool>("answer");
    QTest::addColumn<bool>("deleted");
    QTest::addColumn<QString>("message");
    QTest::newRow("nothing delivered, Ja") << 1 << true << true << QString();
    QTest::newRow("nothing delivered, Nei") << 1 << false << false << QString();
    // When the rule refuses, the message is shown without asking first, whatever the queued answer
    // is.
    QTest::newRow("lines delivered")
            << 2 << true << false << "Ordren kan ikke slettes: varer i ordren er levert fra lager.";
    QTest::newRow("lines invoiced")
            << 3 << true << false << "Ordren kan ikke slettes: varelinjene hører til en faktura.";
}

void TestOrderCard::deleteRule()
{
    QFETCH(int, order);
    QFETCH(bool, answer);
    QFETCH(bool, deleted);
    QFETCH(QString, message);
    // Orders 2 and 3 may be hidden by the current filter, so it is cleared before showing.
    m->OrderTable->setFilterSql(QString());
    showOrder(order);
    const int lines =
            f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1").arg(order))
                    .toInt();
    // Stock is summed over every product: deleting or refusing must not move it.
    const double stock = f->scalar(QStringLiteral("SELECT SUM(instock) FROM product")).toDouble();
    f->prompt().yesNoAnswers = {answer};
    // The delete is run through the popup menu's `SlettOrdre1` action, as the menu would run it.
    OrderDataForm->PopupMenu1->findChild<QAction *>(QStringLiteral("SlettOrdre1"))->trigger();
    QCoreApplication::processEvents();
    const int left =
            f->scalar(QStringLiteral("SELECT COUNT(*) FROM orders WHERE id=%1").arg(order)).toInt();
    const int linesLeft =
            f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1").arg(order))
                    .toInt();
    QCOMPARE(left, deleted ? 0 : 1);
    // Never an order without its lines or lines without their order.
    QCOMPARE(linesLeft, deleted ? 0 : lines);
    QCOMPARE(f->scalar(QStringLiteral("SELECT SUM(instock) FROM product")).toDouble(), stock);
    if (message.isEmpty()) {
        QCOMPARE(f->prompt().questions,
                 QStringList {QStringLiteral("Vil du slette denne posten?")});
        QVERIFY(f->prompt().messages.isEmpty());
    } else {
        QVERIFY(f->prompt().questions.isEmpty());
        QCOMPARE(f->prompt().messages, QStringList {message});
    }
    if (deleted) {
        // The card goes on with another order and its lines.
        QVERIFY(CurrentOrderId != order);
        // After a deletion, the item query holds exactly the lines of the order the card now
        // shows.
        QCOMPARE(m->ItemsQuery->recordCount(),
                 f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1")
                                   .arg(CurrentOrderId))
                         .toInt());
    }
}

void TestOrderCard::withoutWriteRightTheCardIsReadOnly()
{
    IsAdministrator = false;
    // `R` and `F` only, with no `W`: the order and its lines can be read but not written.
    UserRights = QStringLiteral("orders=RF;items=RF;company=R;contact=R;users=R;");
    m->OrderTable->close();
    m->TableOpen(m->OrderTable, false, false);
    // The log-on opens the item query read-only without the write right.
    m->ItemsQuery->setReadOnly(true);
    showOrder(1);
    TOrderDataForm *form = OrderDataForm;
    QVERIFY(!form->StdPanel->isEnabled());
    QVERIFY(form->OrderGrid->linesReadOnly());
    // Each read-only part adds its own marker to the caption.
    QCOMPARE(form->MainPanel->caption(),
             QStringLiteral("Ordredata (skrivebeskyttet) (varelinjer skrivebeskyttet)"));
}

void TestOrderCard::readOnlyOrderChangesNoLine_data()
{
    QTest::addColumn<QString>("write");
    QTest::newRow("quantity typed in the grid") << "grid";
    QTest::newRow("quantity posted") << "post";
    QTest::newRow("line delete") << "delete";
    QTest::newRow("paste") << "paste";
}

// Read-only on the order alone (the lines' own right allows writing): the card changes none of
// its lines, by any route, and the stored totals still match the lines.
void TestOrderCard::readOnlyOrderChangesNoLine()
{
    QFETCH(QString, write);
    IsAdministrator = false;
    // The order is read-only while the lines' own rights include writing.
    UserRights = QStringLiteral("orders=RF;items=RWDIF;company=R;contact=R;users=R;product=R;");
    m->OrderTable->close();
    m->TableOpen(m->OrderTable, false, false);
    showOrder(1);
    TOrderDataForm *form = OrderDataForm;
    QCOMPARE(form->MainPanel->caption(), QStringLiteral("Ordredata (skrivebeskyttet)"));
    QVERIFY(form->OrderGrid->linesReadOnly());
    const QString linesOf = QStringLiteral("SELECT CONCAT(COUNT(*), '/', SUM(itemcount), '/', "
                                           "SUM(sum)) FROM items WHERE orderid=1");
    const QVariant lines = f->scalar(linesOf);
    const QVariant total = stored(QStringLiteral("orders"), 1, QStringLiteral("ordertotal"));
    // Lines are copied to the clip file first, so the paste route has something to insert.
    QVERIFY(m->CopyItemsToClipFile(true, false));
    // Two Yes answers are queued for any questions the routes raise.
    f->prompt().yesNoAnswers = {true, true};
    // The refusal names the letter missing: write on the order.
    const QString refused = QStringLiteral("Du har ikke tilgang til å endre tabellen Ordrer.");
    if (write == QLatin1String("grid")) {
        QAbstractItemModel *model = form->OrderGrid->model();
        const int column = form->OrderGrid->columnOfField(QStringLiteral("itemcount"));
        QVERIFY(column >= 0);
        // The grid's model refuses the edit outright.
        QVERIFY(!model->setData(model->index(0, column), 30));
    } else if (write == QLatin1String("post")) {
        QVERIFY(m->ItemsQuery->edit());
        m->ItemsQuery->fieldByName(QStringLiteral("itemcount")).setAsFloat(30);
        QVERIFY(!m->ItemsQuery->post());
        QCOMPARE(f->prompt().messages, QStringList {refused});
    } else if (write == QLatin1String("delete")) {
        ItemsDeleteLineClick();
        QCOMPARE(f->prompt().messages, QStringList {refused});
    } else {
        QVERIFY(!ItemLineCommands::pasteLines(m));
        QCOMPARE(f->prompt().messages, QStringList {refused});
    }
    QCoreApplication::processEvents();
    // The count, the summed counts and the summed line sums match what they were before, and so
    // does the stored total.
    QCOMPARE(f->scalar(linesOf), lines);
    QCOMPARE(stored(QStringLiteral("orders"), 1, QStringLiteral("ordertotal")), total);
}

void TestOrderCard::closingDeliversAndRecomputes()
{
    // Line 10 says 3 of its 8 are delivered; the order's stored total is off.
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET itemdelivered=3 WHERE id=10")));
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET ordertotal=1 WHERE id=1")));
    const double stock =
            f->scalar(QStringLiteral("SELECT instock FROM product WHERE productcode='3002'"))
                    .toDouble();
    showOrder(1);
    // Showing the card recomputed the stored total from the lines: 97130.
    QCOMPARE(value(*f, QStringLiteral("orders"), 1, QStringLiteral("ordertotal")).toDouble(),
             97130.0);
    // The total is spoiled again after showing, so only the close can put it right.
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET ordertotal=1 WHERE id=1")));
    m->OrderTable->refresh();
    OrderDataForm->close();
    QCOMPARE(stored(QStringLiteral("items"), 10, QStringLiteral("volume")), QStringLiteral("3"));
    QCOMPARE(f->scalar(QStringLiteral("SELECT instock FROM product WHERE productcode='3002'"))
                     .toDouble(),
             stock - 3);
    QCOMPARE(value(*f, QStringLiteral("orders"), 1, QStringLiteral("ordertotal")).toDouble(),
             97130.0);
    // Closing clears the current order and the default VAT code.
    QCOMPARE(CurrentOrderId, 0);
    QCOMPARE(DefaultVatCode, 0);
}

void TestOrderCard::closingWritesOnlyWhatTheUserMayWrite_data()
{
    QTest::addColumn<QString>("rights");
    QTest::addColumn<bool>("readOnlyCard");
    // The first row makes the card read-only through `orders=RF`; the second keeps the order
    // writable but denies writing to products.
    QTest::newRow("order read-only") << "orders=RF;items=RWDIF;product=RWF;company=R;contact=R;"
                                        "users=R;"
                                     << true;
    QTest::newRow("products read-only") << "orders=RWDIF;items=RWDIF;product=RF;company=R;"
                                           "contact=R;users=R;"
                                        << false;
}

// Another user delivered part of a line; this user's card closes. A card shown read-only sends
// no writing statement at all on its connection, and no user moves stock without the right to.
void TestOrderCard::closingWritesOnlyWhatTheUserMayWrite()
{
    QFETCH(QString, rights);
    QFETCH(bool, readOnlyCard);
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET itemdelivered=3 WHERE id=10")));
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET ordertotal=1 WHERE id=1")));
    const QString stockOf = QStringLiteral("SELECT instock FROM product WHERE productcode='3002'");
    const QVariant stock = f->scalar(stockOf);
    // The writing statements the server counted on the card's connection.
    const auto writes = [this] {
        QSqlQuery q(m->MyConnection);
        q.exec(QStringLiteral("SHOW SESSION STATUS WHERE Variable_name IN ('Com_insert', "
                              "'Com_insert_select', 'Com_update', 'Com_update_multi', "
                              "'Com_delete', 'Com_delete_multi', 'Com_replace', "
                              "'Com_replace_select')"));
        qlonglong count = 0;
        while (q.next())
            count += q.value(1).toLongLong();
        return count;
    };
    IsAdministrator = false;
    UserRights = rights;
    m->OrderTable->close();
    m->TableOpen(m->OrderTable, false, false);
    // Counted after the rights are set and the table reopened, so only what showing and closing
    // the card send is measured.
    const qlonglong before = writes();
    showOrder(1);
    QCOMPARE(OrderDataForm->MainPanel->caption().contains(QStringLiteral("skrivebeskyttet")),
             readOnlyCard);
    OrderDataForm->close();
    QCoreApplication::processEvents();
    QCOMPARE(f->prompt().messages, QStringList());
    QCOMPARE(f->scalar(stockOf), stock);
    // In both rows nothing is delivered: the line's volume stays 0 and the stock is unchanged.
    QCOMPARE(stored(QStringLiteral("items"), 10, QStringLiteral("volume")), QStringLiteral("0"));
    if (readOnlyCard) {
        QCOMPARE(writes(), before);
        // The read-only card leaves the spoiled total at 1, since recomputing it would be a write.
        QCOMPARE(value(*f, QStringLiteral("orders"), 1, QStringLiteral("ordertotal")).toDouble(),
                 1.0);
    }
}

void TestOrderCard::closingAFinishedOrderTouchesNoOther()
{
    // Line 10 says 3 are delivered: a finished order is not delivered again.
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET itemdelivered=3 WHERE id=10")));
    const double stock =
            f->scalar(QStringLiteral("SELECT instock FROM product WHERE productcode='3002'"))
                    .toDouble();
    showOrder(1);
    // No is answered to the delivery question asked on choosing "Ferdig".
    f->prompt().yesNoAnswers = {false};
    chooseStatus(QStringLiteral("Ferdig"));
    // The volumes are read after the status change, so the close alone is compared.
    const QVariant line31 = value(*f, QStringLiteral("items"), 31, QStringLiteral("volume"));
    const QVariant line10 = value(*f, QStringLiteral("items"), 10, QStringLiteral("volume"));
    // Saved as it closes: the open orders' filter no longer shows it, yet the delivery and
    // the totals of the close are order 1's, not those of the order next to it.
    OrderDataForm->close();
    QCOMPARE(stored(QStringLiteral("orders"), 1, QStringLiteral("status")),
             QStringLiteral("Ferdig"));
    QCOMPARE(value(*f, QStringLiteral("items"), 31, QStringLiteral("volume")), line31);
    QCOMPARE(value(*f, QStringLiteral("items"), 10, QStringLiteral("volume")), line10);
    QCOMPARE(f->scalar(QStringLiteral("SELECT instock FROM product WHERE productcode='3002'"))
                     .toDouble(),
             stock);
    QCOMPARE(CurrentOrderId, 0);
}

void TestOrderCard::closingAnUnchangedOrderMovesNoStock_data()
{
    QTest::addColumn<int>("order");
    // The row names give each order's number: 5127 for order 1 and 5128 for order 2.
    QTest::newRow("5127, nothing delivered") << 1;
    QTest::newRow("5128, partly delivered") << 2;
}

// The administrator opens an open order of the sample and closes it without a change: what its
// lines say is delivered has been taken from stock already, and nothing moves again.
void TestOrderCard::closingAnUnchangedOrderMovesNoStock()
{
    QFETCH(int, order);
    // A snapshot of every product's stock and in-sale counts in one string, so any movement
    // changes it.
    const QString stock = QStringLiteral(
            "SELECT GROUP_CONCAT(productcode, '=', instock, '/', insale ORDER BY productcode) "
            "FROM product");
    // The order's lines as delivered/volume, with a null volume read as 0 so that an unchanged
    // line gives the same text.
    const QString lines = QStringLiteral("SELECT GROUP_CONCAT(id, '=', itemdelivered, '/', "
                                         "IFNULL(volume,0) ORDER BY id) FROM items WHERE "
                                         "orderid=%1")
                                  .arg(order);
    const QVariant stockBefore = f->scalar(stock);
    const QVariant linesBefore = f->scalar(lines);
    showOrder(order);
    OrderDataForm->close();
    QCoreApplication::processEvents();
    QCOMPARE(f->prompt().messages, QStringList());
    QCOMPARE(f->scalar(stock), stockBefore);
    QCOMPARE(f->scalar(lines), linesBefore);
}

void TestOrderCard::newPostAndCopyOrder()
{
    showOrder(1);
    // A new empty order made from the card gets the next number, 5130, and stays shown.
    OrderDataForm->NyPost1Click();
    QCoreApplication::processEvents();
    const int fresh = CurrentOrderId;
    QVERIFY(fresh > 3);
    QVERIFY(OrderDataForm->isVisible());
    QCOMPARE(stored(QStringLiteral("orders"), fresh, QStringLiteral("ordernumber")),
             QStringLiteral("5130"));

    showOrder(1);
    f->prompt().yesNoAnswers = {true};
    // Panel command 129 copies the order after a question: number 5131, the same customer and
    // subject, the 16 lines and the total 97130.
    OrderDataForm->runPanelCommand(129);
    QCoreApplication::processEvents();
    QCOMPARE(f->prompt().questions.value(0), QStringLiteral("Vil du kopiere denne ordren?"));
    const int copy = CurrentOrderId;
    QVERIFY(copy > fresh);
    QCOMPARE(stored(QStringLiteral("orders"), copy, QStringLiteral("ordernumber")),
             QStringLiteral("5131"));
    QCOMPARE(stored(QStringLiteral("orders"), copy, QStringLiteral("companyid")),
             QStringLiteral("5"));
    QCOMPARE(stored(QStringLiteral("orders"), copy, QStringLiteral("subject")),
             stored(QStringLiteral("orders"), 1, QStringLiteral("subject")));
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1").arg(copy))
                     .toInt(),
             16);
    QCOMPARE(value(*f, QStringLiteral("orders"), copy, QStringLiteral("ordertotal")).toDouble(),
             97130.0);
    // The copied order's lines stay where they were.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=1")).toInt(), 16);
}

void TestOrderCard::offerConversionShowsTheCard()
{
    // Puts the offer table on offer 1 and loads its 7 lines as the document's items.
    openOn(m, m->OfferTable, 1);
    m->OpenDocumentItems(QStringLiteral("offer"), 1);
    int newOrder = 0;
    // Converting with status "Tilsagn" returns the new order's id, and the card then shows it with
    // the 7 lines.
    QVERIFY(m->CreateOrderFromOffer(QStringLiteral("Tilsagn"), &newOrder));
    QCoreApplication::processEvents();
    QVERIFY(newOrder > 3);
    QVERIFY(OrderDataForm && OrderDataForm->isVisible());
    QCOMPARE(CurrentOrderId, newOrder);
    QCOMPARE(m->ItemsQuery->recordCount(), 7);
    QVERIFY(!f->prompt().messages.contains(Prompt::notAvailableYetText()));
}

void TestOrderCard::sidePanelOfAnInvoicedOrder()
{
    m->OrderTable->setFilterSql(QString());
    showOrder(3);
    QStringList shown;
    // The side panel opens modally; the handler records which of the listed entries are visible,
    // then picks entry 0.
    onNextModal([&shown](QWidget *) {
        for (int number : {126, 127, 12, 128, 129})
            if (MenuPanelForm->entry(number)->isVisibleTo(MenuPanelForm))
                shown << QString::number(number);
        MenuPanelForm->choose(0);
    });
    OrderDataForm->Image4Click();
    // For an invoiced order only 128 and 129 of those entries show.
    QCOMPARE(shown, (QStringList {"128", "129"}));
    // The panel's code string for each combination of the three flags; the expected values are
    // exact.
    QCOMPARE(OrderSidePanelCode(true, false, false),
             QStringLiteral("OMPL-128-129-141-151-126-127-T"));
    QCOMPARE(OrderSidePanelCode(false, true, true), QStringLiteral("+OMPL-128-129-141-151@"));
}

void TestOrderCard::noteWindowShowsTheNote()
{
    showOrder(1);
    OrderDataForm->VisNotat1Click();
    QVERIFY(OrderMemoForm && OrderMemoForm->isVisible());
    QCOMPARE(OrderMemoForm->Memo->toPlainText(),
             QStringLiteral("Byggestart uke 2. Kontakt Silje Mæland før oppstart."));
    // The memo takes the note window's whole width.
    QCOMPARE(OrderMemoForm->width(), OrderMemoForm->Memo->width());
    QTest::mouseClick(OrderMemoForm->BackButton, Qt::LeftButton);
    QVERIFY(!OrderMemoForm->isVisible());
}

void TestOrderCard::otherRowsFollow()
{
    showOrder(1);
    QCOMPARE(OrderDataForm->CompanyCombo->currentText(), QStringLiteral("Fjellheim Bygg AS"));
    QCOMPARE(OrderDataForm->UserCombo->currentText(), QStringLiteral("Ingrid Løvås"));
    QCOMPARE(OrderDataForm->ContactCombo->currentText(), QStringLiteral("Silje Mæland"));
    QCOMPARE(OrderDataForm->OrderGrid->model()->rowCount(), 16);
    // "Neste post": the card takes up order 2 and its lines.
    OrderDataForm->NestePost1Click();
    QTRY_COMPARE(CurrentOrderId, 2);
    QTRY_COMPARE(OrderDataForm->OrderGrid->model()->rowCount(), 9);
    QCOMPARE(OrderDataForm->OrderNumberEdit->text(), QStringLiteral("5128"));
    // 12 hours estimated, 9 used.
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET volume=12, discount=9 WHERE id=2")));
    m->OrderTable->refresh();
    // 9 of 12 hours gives 9 / 12 = 75%.
    QCOMPARE(OrderDataForm->HourPercent->text(), QStringLiteral("75%"));
    QCOMPARE(OrderDataForm->profitpercent->text(), ProfitPercentText(9985.30, 24241.00));
}

void TestOrderCard::toolbarAndQuickEntryOnTheGrid()
{
    showOrder(1);
    TItemsButtonsFram *bar = OrderDataForm->ItemsButtons;
    QVERIFY(bar && bar->isVisible());
    // The toolbar is bound to the card's own grid and to the order host.
    QCOMPARE(bar->grid(), static_cast<QTableView *>(OrderDataForm->OrderGrid));
    QCOMPARE(bar->host(), ItemsFrameHost::Order);

    const QString count = QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=1");
    const double price =
            f->scalar(QStringLiteral("SELECT price FROM product WHERE productcode='3002'"))
                    .toDouble();
    QVERIFY(price > 0);
    // F11 in the grid ("Hent inn vare med varenummer") and the toolbar's "Hent vare" button
    // both add to this order, and the order's sums follow.
    const std::function<void()> ways[] = {
            [] { QTest::keyClick(OrderDataForm->OrderGrid, Qt::Key_F11); },
            [bar] { bar->SpeedButton2->click(); },
    };
    for (const auto &open : ways) {
        const int before = f->scalar(count).toInt();
        const double totalBefore =
                value(*f, QStringLiteral("orders"), 1, QStringLiteral("ordertotal")).toDouble();
        bool shown = false;
        runOnNextModal([&shown](QWidget *modal) {
            auto *form = qobject_cast<TItemsAddForm *>(modal);
            QVERIFY(form);
            shown = true;
            form->Edit2->setText(QStringLiteral("3002"));
            form->Edit2Enter();
            form->Edit1->setText(QStringLiteral("2"));
            form->CountEnter();
            if (form->isVisible())
                form->reject();
        });
        OrderDataForm->OrderGrid->setFocus();
        open();
        QVERIFY(shown);
        QCOMPARE(f->scalar(count).toInt(), before + 1);
        // Each way stores one more line and raises the stored total by 2 times the price.
        QCOMPARE(value(*f, QStringLiteral("orders"), 1, QStringLiteral("ordertotal")).toDouble(),
                 totalBefore + 2 * price);
    }
    QVERIFY(f->prompt().messages.isEmpty());
    // The quick-entry form is global, so it is deleted before the next test.
    delete ItemsAddForm;
}

void TestOrderCard::sumsFollowTheGridLines()
{
    showOrder(1);
    const QString linesTotal =
            QStringLiteral("SELECT ROUND(SUM(sum), 2) FROM items WHERE orderid=1");
    // The total held in the card's row, as text with two decimals, for comparison with the rounded
    // sum of the lines.
    const auto shownTotal = [this] {
        return QString::number(m->OrderTable->fieldByName(QStringLiteral("ordertotal")).asFloat(),
                               'f', 2);
    };
    const QString storedBefore = stored(QStringLiteral("orders"), 1, QStringLiteral("ordertotal"));
    // A count typed in the grid: saved when the grid leaves the line.
    Dataset *items = m->ItemsQuery;
    QVERIFY(items->locate(QStringLiteral("id"), 8));
    const double count = items->fieldByName(QStringLiteral("itemcount")).asFloat();
    QVERIFY(items->edit());
    items->fieldByName(QStringLiteral("itemcount")).setAsFloat(count + 3);
    const QString vatBefore = OrderDataForm->OrderVatEdit->text();
    // Saved as the grid saves it when it leaves the line.
    QVERIFY(items->post());
    // The head is updated asynchronously after the post, so the check retries until the totals
    // agree to two decimals.
    QTRY_COMPARE(shownTotal(), QString::number(f->scalar(linesTotal).toDouble(), 'f', 2));
    QVERIFY(stored(QStringLiteral("orders"), 1, QStringLiteral("ordertotal")) != storedBefore);
    QCOMPARE(QString::number(
                     stored(QStringLiteral("orders"), 1, QStringLiteral("ordertotal")).toDouble(),
                     'f', 2),
             QString::number(f->scalar(linesTotal).toDouble(), 'f', 2));
    // The VAT follows the changed sum.
    QTRY_VERIFY(OrderDataForm->OrderVatEdit->text() != vatBefore);

    // A line deleted: the head's sums without it.
    const QString afterEdit = shownTotal();
    QVERIFY(items->locate(QStringLiteral("id"), 9));
    // Yes is queued for the delete question.
    f->prompt().yesNoAnswers = {true};
    QVERIFY(items->deleteRecord());
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE id=9")).toInt(), 0);
    QTRY_COMPARE(shownTotal(), QString::number(f->scalar(linesTotal).toDouble(), 'f', 2));
    QVERIFY(shownTotal() != afterEdit);
}

void TestOrderCard::pickedDateShowsAtOnce()
{
    showOrder(1);
    TOrderDataForm *form = OrderDataForm;
    QVERIFY(m->OrderTable->edit());
    m->OrderTable->fieldByName(QStringLiteral("deliverydate")).setValue(QDate(2026, 11, 17));
    QVERIFY(m->OrderTable->post());
    // The date is shown as day.month.year.
    QCOMPARE(form->DateEdit->text(), QStringLiteral("17.11.2026"));
    // In the date dialog, Right moves to the next day and Return takes it: 18.11.2026.
    runOnNextModal([](QWidget *modal) {
        auto *view = modal->findChild<QTableView *>();
        QVERIFY(view);
        view->setFocus();
        QTest::keyClick(view, Qt::Key_Right);
        QTest::keyClick(view, Qt::Key_Return);
    });
    form->DateButton->click();
    // Shown in the field before the order is saved.
    QVERIFY(m->OrderTable->isEditing());
    QCOMPARE(form->DateEdit->text(), QStringLiteral("18.11.2026"));
}

void TestOrderCard::keyboardThroughTheCard()
{
    QVERIFY(NewOrderNy1Click());
    QCoreApplication::processEvents();
    TOrderDataForm *form = OrderDataForm;
    form->activateWindow();
    // Keyboard focus moves only in the active window, so the test waits for it before tabbing.
    QVERIFY(QTest::qWaitForWindowActive(form));
    // A new order starts with its customer.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(form->CompanyCombo));

    // Tab: the head's fields column by column from the top, then the grid.
    QStringList order;
    QWidget *w = form->OrderDateEdit;
    w->setFocus();
    // At most 40 steps, so a tab order that never reaches the grid ends the loop instead of
    // running forever.
    for (int i = 0; i < 40 && w != form->OrderGrid; ++i) {
        order << w->objectName();
        QTest::keyClick(w, Qt::Key_Tab);
        w = QApplication::focusWidget();
        QVERIFY(w);
        // A combo box's line edit stands for the combo box.
        if (!w->objectName().isEmpty() || !w->parentWidget())
            continue;
        w = w->parentWidget();
    }
    const QStringList expected = {"OrderDateEdit",
                                  "CompanyCombo",
                                  "UserCombo",
                                  "ContactCombo",
                                  "StatusCombo",
                                  "DeliveryAddressMemo",
                                  "DeliveryConditionCombo",
                                  "PaymentCombo",
                                  "StdTextCombo",
                                  "OrderTotalEdit",
                                  "OrderVatEdit",
                                  "VatCodeEdit",
                                  "WeightEdit",
                                  "KalkCheck",
                                  "ProjectCombo",
                                  "SystemCombo",
                                  "AssetCombo",
                                  "JobCombo",
                                  "PriceLockCheck",
                                  "LockedPriceEdit",
                                  "CurrencyCombo",
                                  "TransportCombo",
                                  "DepartmentCombo",
                                  "PersonsEdit",
                                  "StartDateEdit",
                                  "DateEdit",
                                  "EstimatedHoursEdit",
                                  "HoursUsedEdit"};
    // On failure the order actually reached is printed.
    QVERIFY2(order == expected, qPrintable(order.join(QLatin1Char(' '))));
    QCOMPARE(w, static_cast<QWidget *>(form->OrderGrid));

    // F11 in a head field opens quick entry as in the grid.
    bool shown = false;
    runOnNextModal([&shown](QWidget *modal) {
        shown = qobject_cast<TItemsAddForm *>(modal) != nullptr;
        modal->close();
    });
    form->OrderTotalEdit->setFocus();
    // F11 in a head field opens the same quick-entry form as in the grid.
    QTest::keyClick(form->OrderTotalEdit, Qt::Key_F11);
    QVERIFY(shown);
    delete ItemsAddForm;
}

// Escape does the card's closing work: the edit is posted, lines are delivered, sums made.
void TestOrderCard::escapeClosesTheCard()
{
    showOrder(1);
    TOrderDataForm *form = OrderDataForm;
    // The typed text puts the order in editing.
    QTest::keyClicks(form->DeliveryAddressMemo, QStringLiteral("Port 2 "));
    QVERIFY(m->OrderTable->isEditing());
    // The stored total is spoiled behind the card, so recomputing on close can be seen.
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET ordertotal=1 WHERE id=1")));
    QTest::keyClick(form->DeliveryAddressMemo, Qt::Key_Escape);
    QVERIFY(!form->isVisible());
    QVERIFY(!m->OrderTable->isEditing());
    QVERIFY(stored(QStringLiteral("orders"), 1, QStringLiteral("deliveryaddress"))
                    .startsWith(QStringLiteral("Port 2 ")));
    // The edit was posted and the total recomputed to 97130; the current order is cleared.
    QCOMPARE(value(*f, QStringLiteral("orders"), 1, QStringLiteral("ordertotal")).toDouble(),
             97130.0);
    QCOMPARE(CurrentOrderId, 0);
}

void TestOrderCard::refreshKeepsTheOrderShown_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<QList<bool>>("answers");
    // The answers match each status's question: the delivery for "Ferdig" and "Kontant", the
    // invoice for "Faktura", and none for "Balanse"; all are answered No.
    QTest::newRow("Ferdig") << "Ferdig" << QList<bool> {false};
    QTest::newRow("Kontant") << "Kontant" << QList<bool> {false};
    QTest::newRow("Balanse") << "Balanse" << QList<bool> {};
    QTest::newRow("Faktura, Nei") << "Faktura" << QList<bool> {false};
}

void TestOrderCard::refreshKeepsTheOrderShown()
{
    QFETCH(QString, status);
    QFETCH(QList<bool>, answers);
    // Both stored totals are off: only the order shown is recomputed.
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET ordertotal=1 WHERE id IN (1,2)")));
    showOrder(1);
    f->prompt().yesNoAnswers = answers;
    chooseStatus(status);
    QVERIFY(m->OrderTable->isEditing());
    // A status the open orders' filter hides, not saved yet: "Oppdater" (F5) saves it and
    // stays on the order.
    QTest::keyClick(OrderDataForm->OrderTotalEdit, Qt::Key_F5);
    QCoreApplication::processEvents();
    QVERIFY(!m->OrderTable->isEditing());
    QCOMPARE(stored(QStringLiteral("orders"), 1, QStringLiteral("status")), status);
    QCOMPARE(m->OrderTable->fieldByName(QStringLiteral("id")).asInteger(), 1);
    QCOMPARE(CurrentOrderId, 1);
    QCOMPARE(OrderDataForm->OrderNumberEdit->text(), QStringLiteral("5127"));
    QCOMPARE(value(*f, QStringLiteral("orders"), 1, QStringLiteral("ordertotal")).toDouble(),
             97130.0);
    // Order 2's total stays at 1, so only order 1 was recomputed.
    QCOMPARE(value(*f, QStringLiteral("orders"), 2, QStringLiteral("ordertotal")).toDouble(), 1.0);
}

// Shown from the list standing on it, the card reads that order again by itself, as another
// workstation left it, and not the whole open-order list.
void TestOrderCard::showReadsTheOrderRowAlone()
{
    Dataset *orders = m->OrderTable;
    QVERIFY(orders->locate(QStringLiteral("id"), 1));
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET subject='Endret på en annen maskin' "
                                   "WHERE id=1")));
    int listReads = 0;
    // Counts full rereads of the order table while the card is shown; zero means only order 1's
    // row was read again.
    const QMetaObject::Connection counted =
            connect(orders, &Dataset::resetDone, this, [&listReads] { ++listReads; });
    showOrder(1);
    disconnect(counted);
    QCOMPARE(listReads, 0);
    // The subject changed in the database shows in the text field.
    QCOMPARE(OrderDataForm->StdTextCombo->lineEdit()->text(),
             QStringLiteral("Endret på en annen maskin"));
}

void TestOrderCard::cancelKeyInAHeadField_data()
{
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("before");
    // `before` is what each field shows for order 1; "Timer beregnet" is empty.
    QTest::newRow("Leveringsadresse") << "DeliveryAddressMemo"
                                      << "Fjellheim Bygg AS\nSandviksveien 94\n5035 BERGEN";
    // "Vekt kg" is worked out from the lines and is not typed: another number field.
    QTest::newRow("Timer beregnet") << "EstimatedHoursEdit"
                                    << "";
    QTest::newRow("Tekst") << "StdTextCombo"
                           << "Elektrisk anlegg, tomannsbolig Sandviksveien 96";
}

void TestOrderCard::cancelKeyInAHeadField()
{
    QFETCH(QString, field);
    QFETCH(QString, before);
    showOrder(1);
    QWidget *control = OrderDataForm->findChild<QWidget *>(field);
    QVERIFY(control);
    // A combo box's text is typed into its line edit.
    if (auto *combo = qobject_cast<QComboBox *>(control))
        control = combo->lineEdit();
    auto text = [control] {
        if (auto *memo = qobject_cast<QPlainTextEdit *>(control))
            return memo->toPlainText();
        return qobject_cast<QLineEdit *>(control)->text();
    };
    QCOMPARE(text(), before);
    control->setFocus();
    // Typing "42" changes the field and puts the order in editing.
    QTest::keyClicks(control, QStringLiteral("42"));
    QVERIFY(m->OrderTable->isEditing());
    QVERIFY(text() != before);
    // Ctrl+Z is the card's "Avbryt", not the field's undo: the whole order edit goes.
    QTest::keyClick(control, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(!m->OrderTable->isEditing());
    QCOMPARE(text(), before);
    // The cancelled field shows its old text, and the save picture is gone.
    QVERIFY(!OrderDataForm->MainPanel->saveButton()->isVisibleTo(OrderDataForm));
}

void TestOrderCard::deleteKeyInAHeadField()
{
    showOrder(1);
    QLineEdit *total = OrderDataForm->OrderTotalEdit;
    total->setFocus();
    // The cursor is at the start, where a field's own Ctrl+Del would remove a word of the text.
    total->setCursorPosition(0);
    const QString shown = total->text();
    // Ctrl+Del is the card's "Slett ordre" with its question, not the field's delete word.
    f->prompt().yesNoAnswers = {false};
    QTest::keyClick(total, Qt::Key_Delete, Qt::ControlModifier);
    QCOMPARE(f->prompt().questions, QStringList {QStringLiteral("Vil du slette denne posten?")});
    QCOMPARE(total->text(), shown);
    // Answering No leaves the field's text, the row's state and the stored order unchanged.
    QVERIFY(!m->OrderTable->isEditing());
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM orders WHERE id=1")).toInt(), 1);
    f->prompt().yesNoAnswers = {true};
    QTest::keyClick(total, Qt::Key_Delete, Qt::ControlModifier);
    QCoreApplication::processEvents();
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM orders WHERE id=1")).toInt(), 0);
    // Answering Yes deletes the order and all of its lines.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=1")).toInt(), 0);
}

void TestOrderCard::tenderLineOrder_data()
{
    QTest::addColumn<int>("tag");
    QTest::addColumn<QString>("orderBy");
    QTest::addColumn<QStringList>("codes");
    // Section "Tavle" of order 1 with line codes 1 (3004), 2 (3001) and 3 (the others).
    QTest::newRow("KALK") << 1 << "mark,customerorder,productcode"
                          << QStringList {"3004", "3001", "3002", "3003", "3005"};
    QTest::newRow("ordinary order")
            << 0 << "mark,productcode" << QStringList {"3001", "3002", "3003", "3004", "3005"};
}

void TestOrderCard::tenderLineOrder()
{
    QFETCH(int, tag);
    QFETCH(QString, orderBy);
    QFETCH(QStringList, codes);
    QVERIFY(f->exec(QStringLiteral("UPDATE items SET customerorder=CASE id WHEN 8 THEN '1' "
                                   "WHEN 11 THEN '2' ELSE '3' END WHERE orderid=1")));
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET object_tag=%1 WHERE id=1").arg(tag)));
    // Set to the ordinary order first, so for tag 1 the card itself must change it.
    ItemsOrderBy = QStringLiteral("mark,productcode");
    showOrder(1);
    QCOMPARE(ItemsOrderBy, orderBy);
    TItemsGrid *grid = OrderDataForm->OrderGrid;
    const int mark = grid->columnOfField(QStringLiteral("mark"));
    const int code = grid->columnOfField(QStringLiteral("productcode"));
    QStringList shown;
    // Collects the codes of the "Tavle" lines in the order the grid shows them.
    for (int row = 0; row < grid->model()->rowCount(); ++row) {
        if (grid->model()->index(row, mark).data().toString() == QLatin1String("Tavle"))
            shown << grid->model()->index(row, code).data().toString();
    }
    QCOMPARE(shown, codes);
}

QTEST_MAIN(TestOrderCard)
#include "tst_ordercard.moc"
