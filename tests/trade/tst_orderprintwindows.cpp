/*
 * Drives the order, delivery, list and setup print windows against a fresh fixture database for
 * each test, and checks the globals, stored settings and preview output they leave. Before each
 * test, init builds the fixture, installs the order card, opens the logon lookups and the order
 * table, and resets the print globals and margins. Cleanup deletes each window global before the
 * fixture is reset. Most tests open an order on the card with showOrder, then reach a window by a
 * key, a card action or a panel command, or open it directly. printDeclined and onNextModal let a
 * print run without a printer or a blocking dialog, and previewTexts reads back what a preview
 * drew.
 */
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "printing/PrintEngine.h"
#include "printing/PrintPlans.h"
#include "printing/PrintUnit.h"
#include "printing/ui/ItemsPrintFrame.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/OrderPrint.h"
#include "trade/ui/OrderSetup.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>
#include <QtTest>

using namespace TradeTest;

// The order print windows on the seed business (order 1 no. 5127 with lines 8-23, order 2
// no. 5128): what each window shows, stores, sets and installs, opened through the order
// card's commands.
class TestOrderPrintWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void orderPrintFromTheCard();
    // QtTest runs the same-named test once for each row that a _data slot adds.
    void orderPrintTitleAndType_data();
    void orderPrintTitleAndType();
    void fixedPriceAndCalculationOrder();
    void costPriceHeading();
    void creditHeadingOnlyForACreditOrder();
    void deliveryPrintFromTheCard_data();
    void deliveryPrintFromTheCard();
    void storedLineChoice_data();
    void storedLineChoice();
    void deliveryPrintKeepsTheChosenLine();
    void listPrintEntries_data();
    void listPrintEntries();
    void resourcePlanStoresItsOptionsOnly();
    void listPrintKeepsItsChoices();
    void startDateThatIsNoDate();
    void orderSetup();

private:
    // Moves the order table onto the given id and opens the order card on that row.
    void showOrder(int id);
    // Runs "Skriv ut" with the printer question answered no: what a print sets stays.
    void printDeclined(TOrderPrintWindow *form);
    // Finds a card command by its visible text and returns the first match, or null when none
    // matches.
    QAction *cardAction(const QString &text) const;
    // Collects each non-empty text the preview recording drew, page by page, in drawing order.
    QStringList previewTexts() const;

    // Rebuilt in init and released in cleanup; m is the fixture's module and is cleared before the
    // fixture goes.
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

void TestOrderPrintWindows::init()
{
    f = std::make_unique<DataModuleFixture>();
    // A fixture that fails to build stops the test here with its error text.
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    InstallOrderCard();
    // Each logon lookup query must open before the order table is opened.
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    m->TableOpen(m->OrderTable, false, false);
    QVERIFY(m->OrderTable->isActive());
    // Resets the print globals a previous test may have set, so the checks on PrintLayoutProc,
    // PrintTitle and the forced orientation see only what this test's print set.
    PrintLayoutProc = PrintTestPage;
    PrintTitle.clear();
    PrintForceLandscape = false;
    // All four margins are stored as 10 before each test, so every preview layout starts from the
    // same margins.
    for (const char *key :
         {"Skriver_VenstreMarg", "Skriver_ToppMarg", "Skriver_HoyreMarg", "Skriver_BunnMarg"})
        RegWriteInt(QString::fromLatin1(key), 10);
}

void TestOrderPrintWindows::cleanup()
{
    // The windows are deleted and the card hook cleared before f.reset() releases the module they
    // used.
    delete OrderPrintForm;
    delete OrderDeliveryPrintForm;
    delete OrderListPrintForm;
    delete OrderSetupForm;
    delete OrderDataForm;
    delete OrderMemoForm;
    ShowOrderCardHook = nullptr;
    m = nullptr;
    f.reset();
}

void TestOrderPrintWindows::showOrder(int id)
{
    Dataset *orders = m->OrderTable;
    // When the id is not among the table's current rows, the filter is cleared and the locate
    // retried; an id still missing fails the test.
    if (!orders->locate(QStringLiteral("id"), id)) {
        orders->setFilterSql(QString());
        QVERIFY(orders->locate(QStringLiteral("id"), id));
    }
    ShowOrderDataForm();
    // Lets pending events run so the card is shown before its visibility is checked.
    QCoreApplication::processEvents();
    QVERIFY(OrderDataForm && OrderDataForm->isVisible());
}

void TestOrderPrintWindows::printDeclined(TOrderPrintWindow *form)
{
    // Preview is unticked so BitBtn1 goes to the printer question instead of the preview; the
    // queued answer list holds a single no.
    form->PreView->setChecked(false);
    f->prompt().yesNoAnswers = {false};
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
}

QAction *TestOrderPrintWindows::cardAction(const QString &text) const
{
    // Searches every QAction child of the card, so a menu or toolbar command is found by its text
    // alone.
    const QList<QAction *> actions = OrderDataForm->findChildren<QAction *>();
    for (QAction *a : actions) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

QStringList TestOrderPrintWindows::previewTexts() const
{
    QStringList texts;
    for (const PrintPage &page : PrintEngine::previewRecording().pages) {
        for (const PrintOp &op : page.ops) {
            // Ops with empty text, such as lines and boxes, are skipped.
            if (!op.text.isEmpty())
                texts << op.text;
        }
    }
    return texts;
}

void TestOrderPrintWindows::orderPrintFromTheCard()
{
    showOrder(1);
    RegWriteBool(QStringLiteral("ItemPrintWeightLine"), true);
    QString title;
    QString heading;
    bool weightBox = false;
    // Runs when the print form opens modally: it records the opening title, heading and weight
    // tick, then prints a preview with heading index 1.
    onNextModal([&](QWidget *modal) {
        auto *form = qobject_cast<TOrderPrintForm *>(modal);
        QVERIFY(form);
        title = form->windowTitle();
        heading = form->OrderHeaderCombo->currentText();
        weightBox = form->IPFrame1->box(QStringLiteral("ItemPrintWeightLine"))->isChecked();
        form->PreView->setChecked(true);
        form->OrderHeaderCombo->setCurrentIndex(1);
        QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    });
    // Ctrl+P opens the form as a modal, so the handler above has done its work before the checks
    // below run.
    QTest::keyClick(OrderDataForm, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(title, QStringLiteral("Ordreutskrift"));
    QCOMPARE(heading, QStringLiteral("ORDRE"));
    QVERIFY(weightBox);
    QVERIFY(!OrderPrintForm->isVisible());
    // Heading index 1 gives the title ORDREBEKREFTELSE and the stored print type 1.
    QVERIFY(PrintLayoutProc == (&PrintOrder));
    QCOMPARE(OrderTitle, QStringLiteral("ORDREBEKREFTELSE"));
    QCOMPARE(RegReadInt(QStringLiteral("OrderPrintType")), 1);
    QVERIFY(previewTexts().contains(QStringLiteral("ORDREBEKREFTELSE")));
    QVERIFY(!PrintPriceLocked);

    // Side panel 7 opens the same window, which kept its heading and preview box.
    bool kept = false;
    // The handler closes the modal without printing, so only the state it opened with is checked.
    onNextModal([&kept](QWidget *modal) {
        auto *form = qobject_cast<TOrderPrintForm *>(modal);
        kept = form && form->OrderHeaderCombo->currentText() == QLatin1String("ORDREBEKREFTELSE") &&
                form->PreView->isChecked();
        modal->close();
    });
    OrderDataForm->runPanelCommand(7);
    QVERIFY(kept);
    // No message box came up during either opening or the preview print.
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestOrderPrintWindows::orderPrintTitleAndType_data()
{
    QTest::addColumn<QString>("heading");
    QTest::addColumn<int>("type");
    QTest::newRow("order") << "ORDRE" << 0;
    QTest::newRow("back order") << "RESTORDRE" << 3;
    // A typed heading that is not a list entry is stored as type -1, while the job's own type for
    // it falls back to 0.
    QTest::newRow("typed") << "ARBEIDSORDRE" << -1;
}

void TestOrderPrintWindows::orderPrintTitleAndType()
{
    QFETCH(QString, heading);
    QFETCH(int, type);
    showOrder(1);
    TOrderPrintForm *form = EnsureOrderPrintForm();
    form->show();
    // setEditText enters the heading as typed text, so the type comes from matching the text
    // rather than from a chosen index.
    form->OrderHeaderCombo->setEditText(heading);
    printDeclined(form);
    // The print title is O followed by order number 5127.
    QCOMPARE(PrintTitle, QStringLiteral("O5127"));
    QCOMPARE(OrderTitle, heading);
    QCOMPARE(RegReadInt(QStringLiteral("OrderPrintType")), type);
    // The job keeps the heading it was started with.
    QCOMPARE(OrderPrintChoices.orderPrintType, type < 0 ? 0 : type);
    // The last question asked is the printer question that printDeclined answered no.
    QVERIFY(f->prompt().questions.constLast().startsWith(QStringLiteral("Skrive ut på")));
}

void TestOrderPrintWindows::fixedPriceAndCalculationOrder()
{
    // With order 1 price-locked and tagged, showing the form overrides both stored settings:
    // UseKALK goes from 0 to 1, PrintItemPrice from 1 to 0, and the boxes follow.
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET pricelock=1, object_tag=1 WHERE id=1")));
    // Refresh so the order table holds the updated row before the card opens.
    m->OrderTable->refresh();
    showOrder(1);
    RegWriteBool(QStringLiteral("PrintItemPrice"), true);
    RegWriteBool(QStringLiteral("UseKALK"), false);
    TOrderPrintForm *form = EnsureOrderPrintForm();
    form->show();
    QCOMPARE(RegReadString(QStringLiteral("UseKALK")), QStringLiteral("1"));
    QCOMPARE(RegReadString(QStringLiteral("PrintItemPrice")), QStringLiteral("0"));
    QVERIFY(form->IPFrame1->box(QStringLiteral("UseKALK"))->isChecked());
    QVERIFY(!form->IPFrame1->box(QStringLiteral("PrintItemPrice"))->isChecked());
    // The user may tick the prices again for this print.
    form->IPFrame1->box(QStringLiteral("PrintItemPrice"))->setChecked(true);
    printDeclined(form);
    // PrintPriceLocked follows the order, while PrintItemPrice takes the user's tick instead of
    // the forced value.
    QVERIFY(PrintPriceLocked);
    QVERIFY(PrintItemPrice);
    QVERIFY(UseKALK);
}

void TestOrderPrintWindows::costPriceHeading()
{
    showOrder(1);
    TOrderPrintForm *form = EnsureOrderPrintForm();
    form->show();
    // Ticking PrintCost turns the default ORDRE heading into ORDRE KOSTPRIS for the job.
    form->IPFrame1->box(QStringLiteral("PrintCost"))->setChecked(true);
    printDeclined(form);
    QCOMPARE(OrderTitle, QStringLiteral("ORDRE KOSTPRIS"));
    // The tick stays for the window's next print.
    form->show();
    QVERIFY(form->IPFrame1->box(QStringLiteral("PrintCost"))->isChecked());
    QVERIFY(PrintCost);
    form->close();
}

void TestOrderPrintWindows::creditHeadingOnlyForACreditOrder()
{
    // Only order 2 becomes a credit order, so the form opens on KREDITORDRE for it and on ORDRE
    // when order 1 is shown.
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET status='Kreditordre' WHERE id=2")));
    m->OrderTable->refresh();
    showOrder(2);
    TOrderPrintForm *form = EnsureOrderPrintForm();
    form->show();
    QCOMPARE(form->OrderHeaderCombo->currentText(), QStringLiteral("KREDITORDRE"));
    printDeclined(form);
    QCOMPARE(OrderTitle, QStringLiteral("KREDITORDRE"));
    QCOMPARE(PrintTitle, QStringLiteral("O5128"));

    showOrder(1);
    form->show();
    QCOMPARE(form->OrderHeaderCombo->currentText(), QStringLiteral("ORDRE"));
    // Index 2 is ORDREBESKRIVELSE, as the check after reopening shows.
    form->OrderHeaderCombo->setCurrentIndex(2);
    form->close();
    // Other headings stay from one order to the next.
    form->show();
    QCOMPARE(form->OrderHeaderCombo->currentText(), QStringLiteral("ORDREBESKRIVELSE"));
    form->close();
}

void TestOrderPrintWindows::deliveryPrintFromTheCard_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("heading");
    QTest::addColumn<QString>("title");
    // The title is OP plus the order number for a packing slip and OPL plus the number for a pick
    // list.
    QTest::newRow("Pakkseddel") << "Pakkseddel"
                                << "PAKKSEDDEL"
                                << "OP5127";
    QTest::newRow("Plukkliste") << "Plukkliste"
                                << "PLUKKLISTE"
                                << "OPL5127";
    // The side panel row passes 128 instead of a card command and gives the same packing slip as
    // the Pakkseddel action.
    QTest::newRow("side panel 128") << "128"
                                    << "PAKKSEDDEL"
                                    << "OP5127";
}

void TestOrderPrintWindows::deliveryPrintFromTheCard()
{
    QFETCH(QString, command);
    QFETCH(QString, heading);
    QFETCH(QString, title);
    showOrder(1);
    RegWriteBool(QStringLiteral("PrintItemPrice"), true);
    // The command text decides the route: 128 goes to the side panel, and any other text is looked
    // up as a card action.
    if (command == QLatin1String("128")) {
        OrderDataForm->runPanelCommand(128);
    } else {
        QAction *action = cardAction(command);
        QVERIFY(action);
        action->trigger();
    }
    TOrderDeliveryPrintForm *form = OrderDeliveryPrintForm;
    QVERIFY(form && form->isVisible());
    QCOMPARE(form->windowTitle(), QStringLiteral("Ordrelevering"));
    QCOMPARE(form->OrderHeaderCombo->currentText(), heading);
    // Prices, totals, cost prices and section sums and heads are not the slip's.
    QCheckBox *price = form->IPFrame1->box(QStringLiteral("PrintItemPrice"));
    // PrintItemPrice keeps its stored tick but is disabled, and the print below still leaves
    // PrintItemPrice on.
    QVERIFY(!price->isEnabled());
    QVERIFY(price->isChecked());
    QVERIFY(!form->IPFrame1->box(QStringLiteral("AlwaysPrintMark"))->isEnabled());
    QVERIFY(form->IPFrame1->box(QStringLiteral("BlankItemLine"))->isEnabled());

    // RadioButton3 is line choice 2, which is stored as OrderDeliveryPrintType and becomes the
    // job's deliveryKind; cPall sets PrintPallet.
    form->RadioButton3->setChecked(true);
    form->cPall->setChecked(true);
    printDeclined(form);
    QVERIFY(!form->isVisible());
    QCOMPARE(PrintTitle, title);
    QCOMPARE(OrderTitle, heading);
    QVERIFY(PrintLayoutProc == (&PrintOrderDelivery));
    QVERIFY(PrintPallet);
    QVERIFY(PrintItemPrice);
    QCOMPARE(RegReadInt(QStringLiteral("OrderDeliveryPrintType")), 2);
    QCOMPARE(OrderPrintChoices.deliveryKind, 2);

    // The preview shows the heading in its page head.
    form->show();
    // With preview ticked, the click draws the slip instead of asking for a printer, and the
    // heading is read back from the recording.
    form->PreView->setChecked(true);
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    QVERIFY(previewTexts().contains(heading));
}

void TestOrderPrintWindows::storedLineChoice_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<int>("checked");
    // Stored choices from 0 to 4 are used as they are; 5, -1 or text that is no number opens on
    // choice 0.
    QTest::newRow("pallet") << "4" << 4;
    QTest::newRow("section") << "1" << 1;
    QTest::newRow("out of range") << "5" << 0;
    QTest::newRow("negative") << "-1" << 0;
    QTest::newRow("not a number") << "alle" << 0;
}

void TestOrderPrintWindows::storedLineChoice()
{
    QFETCH(QString, stored);
    QFETCH(int, checked);
    showOrder(1);
    RegWriteString(QStringLiteral("OrderDeliveryPrintType"), stored);
    // The stored text is read when the window opens, so it is written before
    // ShowOrderDeliveryPrint.
    ShowOrderDeliveryPrint(0);
    QCOMPARE(OrderDeliveryPrintForm->lineChoice(), checked);
    QVERIFY(OrderDeliveryPrintForm->RadioButton5->text() ==
            QStringLiteral("Linjer på valgt palle"));
}

void TestOrderPrintWindows::deliveryPrintKeepsTheChosenLine()
{
    showOrder(1);
    Dataset *items = m->ItemsQuery;
    QVERIFY(items->locate(QStringLiteral("id"), 12));
    ShowOrderDeliveryPrint(1);
    OrderDeliveryPrintForm->RadioButton3->setChecked(true);
    printDeclined(OrderDeliveryPrintForm);
    items->first();
    // Whatever row the lines stand on later, the job keeps the line chosen at "Skriv ut".
    QCOMPARE(OrderPrintChoices.lineId, 12);
}

void TestOrderPrintWindows::listPrintEntries_data()
{
    // entry is the combo index: entry 2 is the production list, drawn landscape, while 0 and 1 use
    // the order list layout and differ only in PrintOrderTotal.
    QTest::addColumn<int>("entry");
    QTest::addColumn<bool>("totals");
    QTest::addColumn<bool>("landscape");
    QTest::addColumn<QString>("title");
    QTest::newRow("Ordreliste") << 0 << false << false << "Ordreliste";
    QTest::newRow("med ordretotal") << 1 << true << false << "Ordreliste med ordretotal";
    QTest::newRow("Produksjonsliste") << 2 << true << true << "Produksjonsliste";
}

void TestOrderPrintWindows::listPrintEntries()
{
    QFETCH(int, entry);
    QFETCH(bool, totals);
    QFETCH(bool, landscape);
    QFETCH(QString, title);
    ShowOrderListPrint();
    TOrderListPrintForm *form = OrderListPrintForm;
    QVERIFY(form && form->isVisible());
    QCOMPARE(form->windowTitle(), QStringLiteral("Ordreliste"));
    QCOMPARE(form->PreView->text(), QStringLiteral("Forhåndsvisning"));
    form->OrderCombo->setCurrentIndex(entry);
    QVERIFY(!form->ORP_Panel->isVisible());
    // PrintOrderTotal is set opposite to the expected value, so the check after printing shows
    // that the entry set it.
    PrintOrderTotal = !totals;
    form->PreView->setChecked(true);
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QCOMPARE(PrintOrderTotal, totals);
    QVERIFY(PrintLayoutProc == (entry == 2 ? &PrintProductionList : &PrintOrderList));
    // The preview took the forced orientation over and drew in it.
    QCOMPARE(PrintEngine::previewRecording().landscape, landscape);
    // The forced landscape flag is cleared again once the preview has used it.
    QVERIFY(!PrintForceLandscape);
    QVERIFY(previewTexts().contains(entry == 2 ? title : QStringLiteral("Ordreliste")));
    // The chosen entry index is stored when printing.
    QCOMPARE(RegReadInt(QStringLiteral("OrderListPrintIndex")), entry);

    form->show();
    form->PreView->setChecked(false);
    // A declined printer run still sets PrintTitle to the entry's title.
    printDeclined(form);
    QCOMPARE(PrintTitle, title);
}

void TestOrderPrintWindows::resourcePlanStoresItsOptionsOnly()
{
    ShowOrderListPrint();
    TOrderListPrintForm *form = OrderListPrintForm;
    // Entry 3 is the resource plan, the only entry here that shows ORP_Panel.
    form->OrderCombo->setCurrentIndex(3);
    QVERIFY(form->ORP_Panel->isVisible());
    form->Persons->setChecked(true);
    form->HideBlanks->setChecked(true);
    form->StartDate->setText(QStringLiteral("04.01.2027"));
    form->PreView->setChecked(true);
    // PrintOrderTotal is set beforehand so the check below shows the resource plan leaves it
    // alone.
    PrintOrderTotal = true;
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    QVERIFY(f->prompt().messages.isEmpty());
    QCOMPARE(RegReadString(QStringLiteral("ORP_Persons")), QStringLiteral("1"));
    QCOMPARE(RegReadString(QStringLiteral("ORP_HideBlanks")), QStringLiteral("1"));
    // Each plan option is stored as 1 or 0; ORP_Asset was not ticked.
    QCOMPARE(RegReadString(QStringLiteral("ORP_Asset")), QStringLiteral("0"));
    QCOMPARE(RegReadString(QStringLiteral("ORP_Startdate")), QStringLiteral("04.01.2027"));
    QVERIFY(PrintLayoutProc == (&PrintOrderResourcePlan));
    // The text 04.01.2027 is read as day.month.year, giving 4 January 2027.
    QCOMPARE(PlanStartDate, QDate(2027, 1, 4));
    QVERIFY(PrintOrderTotal);
    QVERIFY(PrintEngine::previewRecording().landscape);
    QVERIFY(previewTexts().contains(QStringLiteral("Ordre resursplan")));
    QVERIFY(!form->isVisible());

    // A start date that is no date plans from today, without a message.
    form->show();
    form->StartDate->setText(QStringLiteral("ikke dato"));
    QTest::mouseClick(form->BitBtn1, Qt::LeftButton);
    QCOMPARE(PlanStartDate, QDate::currentDate());
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestOrderPrintWindows::listPrintKeepsItsChoices()
{
    // The stored calendar tick, start date and entry 3 are all read back when the window opens.
    RegWriteBool(QStringLiteral("ORP_Calendar"), true);
    RegWriteString(QStringLiteral("ORP_Startdate"), QStringLiteral("01.02.2027"));
    RegWriteInt(QStringLiteral("OrderListPrintIndex"), 3);
    ShowOrderListPrint();
    TOrderListPrintForm *form = OrderListPrintForm;
    QCOMPARE(form->OrderCombo->currentIndex(), 3);
    QVERIFY(form->ORP_Panel->isVisible());
    QVERIFY(form->Calendar->isChecked());
    QVERIFY(!form->Solid->isChecked());
    QCOMPARE(form->StartDate->text(), QStringLiteral("01.02.2027"));
    form->OrderCombo->setCurrentIndex(1);
    form->Solid->setChecked(true);
    // Closing without printing still stores the entry index and the solid line tick.
    form->close();
    QCOMPARE(RegReadInt(QStringLiteral("OrderListPrintIndex")), 1);
    QCOMPARE(RegReadString(QStringLiteral("ORP_SolidLine")), QStringLiteral("1"));

    // A stored entry out of range opens on the first.
    RegWriteString(QStringLiteral("OrderListPrintIndex"), QStringLiteral("7"));
    // The stored index is read again on each show, not only when the window is first built.
    form->show();
    QCOMPARE(form->OrderCombo->currentIndex(), 0);
}

void TestOrderPrintWindows::startDateThatIsNoDate()
{
    RegWriteString(QStringLiteral("ORP_Startdate"), QStringLiteral("snart"));
    RegWriteInt(QStringLiteral("OrderListPrintIndex"), 3);
    ShowOrderListPrint();
    TOrderListPrintForm *form = OrderListPrintForm;
    // A start date that cannot be parsed is shown as stored instead of being replaced.
    QCOMPARE(form->StartDate->text(), QStringLiteral("snart"));
    // The picker opens on today and, closed, gives the day it opened on.
    onNextModal([](QWidget *picker) { picker->close(); });
    // The date button opens the picker modally, and the handler above closes it at once.
    QTest::mouseClick(form->DateButton, Qt::LeftButton);
    QCOMPARE(form->StartDate->text(), DateText(QDate::currentDate()));
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestOrderPrintWindows::orderSetup()
{
    showOrder(1);
    // With SumHourInOrder off, CheckHourInOrder shows checked but disabled, and ticking
    // SumHourInOrder enables it.
    RegWriteBool(QStringLiteral("SumHourInOrder"), false);
    RegWriteBool(QStringLiteral("CheckHourInOrder"), true);
    // Panel command 8 on the card opens the order setup form.
    OrderDataForm->runPanelCommand(8);
    TOrderSetupForm *form = OrderSetupForm;
    QVERIFY(form && form->isVisible());
    QCOMPARE(form->MainPanel->caption(), QStringLiteral("Ordreoppsett"));
    QVERIFY(!form->SumHourInOrder->isChecked());
    QVERIFY(form->CheckHourInOrder->isChecked());
    QVERIFY(!form->CheckHourInOrder->isEnabled());
    form->SumHourInOrder->click();
    QVERIFY(form->CheckHourInOrder->isEnabled());
    // Closed otherwise, nothing is stored.
    form->close();
    QCOMPARE(RegReadString(QStringLiteral("SumHourInOrder")), QStringLiteral("0"));
    form->show();
    form->SumHourInOrder->click();
    form->CheckHourInOrder->click();
    // Image1 stores both ticks and closes the form: after the clicks, SumHourInOrder went from off
    // to on and CheckHourInOrder from on to off, so they are stored as 1 and 0.
    QTest::mouseClick(form->Image1, Qt::LeftButton);
    QVERIFY(!form->isVisible());
    QCOMPARE(RegReadString(QStringLiteral("SumHourInOrder")), QStringLiteral("1"));
    QCOMPARE(RegReadString(QStringLiteral("CheckHourInOrder")), QStringLiteral("0"));
}

// QTEST_MAIN builds the application object the widgets need and runs each private slot as a test,
// with init before it and cleanup after it.
QTEST_MAIN(TestOrderPrintWindows)
#include "tst_orderprintwindows.moc"
