/*
 * Drives the offer card on seed offer 1 through its buttons, keys, status combo and side panel.
 * Yes/no answers are scripted through the fixture's prompt, and the tests check both the widgets
 * and what the database stores. Each test gets a fresh fixture from init, which opens the logon
 * lookups and the offer and order tables; cleanup deletes the forms a test may open and clears the
 * card hooks. showOffer locates an offer and shows its card, and chooseStatus emits the combo's
 * activated signal as a user's choice would. stored and count read rows back through SQL, and
 * rights tests set IsAdministrator and UserRights before the card opens.
 */
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"

#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/LogonState.h"
#include "core/TradeKinds.h"
#include "core/WindowUnit.h"
#include "core/ui/MenuPanel.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "registers/ui/CompanyData.h"
#include "registers/ui/ContactData.h"
#include "trade/OfferData.h"
#include "trade/OrderData.h"
#include "trade/ui/ItemsFrame.h"
#include "trade/ui/ItemsGrid.h"
#include "trade/ui/OfferData.h"
#include "trade/ui/OfferList.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/POData.h"

#include <QAbstractButton>
#include <QPlainTextEdit>
#include <QToolButton>
#include <QtTest>

using namespace TradeTest;

// The offer card on the seed business (offer 1 no. 3041 "Utsendt" for Sørlie Eiendom with
// lines 1-7), driven through its own controls with scripted answers.
class TestOfferCard : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void showStepsAndClosing();
    void companyAndContact();
    void vatCodeToEveryLine();
    void profitShare();
    void cancelNewAndExisting();
    void sidePanelCode_data();
    void sidePanelCode();
    void sidePanelOffersPurchaseOnlyWithTheRight();
    void acceptedAnsweredYes();
    void acceptedAnsweredNo();
    void acceptedWithAFailingConversion();
    void purchaseFromTheOffer();
    void purchaseRefusedWithoutTheRight();
    void noteWindowShowsTheNote();
    void fdvWithoutDocumentReferences();
    void deliveryDateThatIsNoDate();

private:
    void showOffer(int id);
    int chooseStatus(const QString &status);
    QString stored(const QString &table, int id, const QString &column);
    int count(const QString &table);
    // Built anew in init for each test and destroyed in cleanup.
    std::unique_ptr<DataModuleFixture> f;
    // Module borrowed from f; nulled in cleanup before f is reset.
    TDatabaseModule *m = nullptr;
};

void TestOfferCard::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    InstallOrderCard();
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
    // Both tables are opened before any card, since the tests move between offers and orders.
    m->TableOpen(m->OfferTable, false, false);
    m->TableOpen(m->OrderTable, false, false);
    QVERIFY(m->OfferTable->isActive());
}

void TestOfferCard::cleanup()
{
    delete OfferDataForm;
    delete OfferMemoForm;
    delete OfferListForm;
    delete OrderDataForm;
    delete OrderMemoForm;
    delete CompanyDataForm;
    delete ContactDataForm;
    delete PODataForm;
    ShowOrderCardHook = nullptr;
    ShowPOCardHook = nullptr;
    m = nullptr;
    f.reset();
}

void TestOfferCard::showOffer(int id)
{
    Dataset *offers = m->OfferTable;
    // If the offer is outside the dataset's current filter, the filter is cleared and the locate
    // tried again; a second miss fails the test.
    if (!offers->locate(QStringLiteral("id"), id)) {
        offers->setFilterSql(QString());
        QVERIFY(offers->locate(QStringLiteral("id"), id));
    }
    ShowOfferDataForm();
    QCoreApplication::processEvents();
    QVERIFY(OfferDataForm && OfferDataForm->isVisible());
    QCOMPARE(CurrentOfferId, id);
}

int TestOfferCard::chooseStatus(const QString &status)
{
    DbStatusCombo *combo = OfferDataForm->StatusCombo;
    // findText gives -1 when the status is not in the combo; the index is returned so callers can
    // check it.
    const int index = combo->findText(status);
    // Emitting activated, rather than setting the index, runs the same handler a user's choice
    // runs.
    Q_EMIT combo->activated(index);
    QCoreApplication::processEvents();
    return index;
}

QString TestOfferCard::stored(const QString &table, int id, const QString &column)
{
    // Reads the database through value(), so it shows what was saved, not the dataset's unposted
    // record.
    return value(*f, table, id, column).toString();
}

int TestOfferCard::count(const QString &table)
{
    // The table name is appended as it is; callers pass only literal names.
    return f->scalar(QStringLiteral("SELECT COUNT(*) FROM ") + table).toInt();
}

void TestOfferCard::showStepsAndClosing()
{
    // Written straight to the database and refreshed, so the card reads VAT code 1 when it shows.
    QVERIFY(f->exec(QStringLiteral("UPDATE offer SET vatcode=1 WHERE id=1")));
    m->OfferTable->refresh();
    // An open order card closes when the offer card shows.
    QVERIFY(m->OrderTable->locate(QStringLiteral("id"), 1));
    ShowOrderDataForm();
    QVERIFY(OrderDataForm->isVisible());
    QCOMPARE(CurrentOrderId, 1);

    showOffer(1);
    TOfferDataForm *form = OfferDataForm;
    QVERIFY(!OrderDataForm->isVisible());
    QCOMPARE(CurrentOrderId, 0);
    QCOMPARE(DefaultVatCode, 1);
    QCOMPARE(LastOfferId, 1);
    QCOMPARE(LastOfferText, QStringLiteral("Tilbud 3041"));
    QCOMPARE(form->windowTitle(), QStringLiteral("Tilbudsdata [1]"));
    QCOMPARE(form->MainPanel->caption(), QStringLiteral("Tilbudsdata"));
    QCOMPARE(form->OfferGrid->model()->rowCount(), 7);
    QCOMPARE(form->OrderNumberEdit->text(), QStringLiteral("3041"));
    QCOMPARE(form->StatusCombo->currentText(), QStringLiteral("Utsendt"));
    // The combo holds exactly the entries of OfferStatusText.
    QCOMPARE(form->StatusCombo->count(), OfferStatusText.size());
    QVERIFY(!form->ItemsButtons->CalButton->isVisibleTo(form));
    QVERIFY(!form->ItemsButtons->CalPlusButton->isVisibleTo(form));
    // The shared items buttons know they serve an offer; the two calculation buttons above stay
    // hidden on this host.
    QCOMPARE(form->ItemsButtons->host(), ItemsFrameHost::Offer);

    // A change of the VAT code is followed at once.
    QVERIFY(m->OfferTable->edit());
    // Not posted: DefaultVatCode follows the field while the record is still in edit.
    m->OfferTable->fieldByName(QStringLiteral("vatcode")).setAsInteger(4);
    QCOMPARE(DefaultVatCode, 4);

    // Closing saves the change and clears the current offer.
    form->close();
    QCOMPARE(CurrentOfferId, 0);
    QCOMPARE(DefaultVatCode, 0);
    // The stored "4" shows that closing posted the pending edit.
    QCOMPARE(stored(QStringLiteral("offer"), 1, QStringLiteral("vatcode")), QStringLiteral("4"));

    // Another order card closes the offer card the same way.
    showOffer(1);
    ShowOrderDataForm();
    QVERIFY(!OfferDataForm->isVisible());
    QCOMPARE(CurrentOfferId, 0);
}

void TestOfferCard::companyAndContact()
{
    QVERIFY(NewOfferNy1Click());
    QCoreApplication::processEvents();
    TOfferDataForm *form = OfferDataForm;
    QVERIFY(form->isVisible());
    const int id = CurrentOfferId;
    // A new offer must get an id above the seed offer 1.
    QVERIFY(id > 1);
    QCOMPARE(stored(QStringLiteral("offer"), id, QStringLiteral("status")),
             QStringLiteral("Ikke utsendt"));
    const int bakery = form->CompanyCombo->findText(QStringLiteral("Bakeriet på Torget AS"));
    QVERIFY(bakery >= 0);
    // Choosing the company fills the delivery address with its lines joined by newlines. It also
    // sets external contact 4 and limits the contact list to company 7.
    Q_EMIT form->CompanyCombo->activated(bakery);
    QCOMPARE(form->DeliveryAddressMemo->toPlainText(),
             QStringLiteral("Bakeriet på Torget AS\nTorget 5\n5014 BERGEN"));
    QCOMPARE(m->OfferTable->fieldByName(QStringLiteral("external_contact")).asInteger(), 4);
    QCOMPARE(ContactWhere, QStringLiteral("companyid=7"));

    // The contact and company buttons show their cards.
    QTest::mouseClick(form->ContactButton, Qt::LeftButton);
    QVERIFY(ContactDataForm && ContactDataForm->isVisible());
    QTest::mouseClick(form->CompanyButton, Qt::LeftButton);
    QVERIFY(CompanyDataForm && CompanyDataForm->isVisible());
    QCOMPARE(m->CompanyTable->fieldByName(QStringLiteral("id")).asInteger(), 7);

    // "X" empties the contact and the contact list's limit.
    QTest::mouseClick(form->ContactClearButton, Qt::LeftButton);
    QCOMPARE(m->OfferTable->fieldByName(QStringLiteral("external_contact")).asInteger(), 0);
    QVERIFY(ContactWhere.isEmpty());
    QVERIFY(m->OfferTable->post());
    // The contact was cleared, but the company choice is saved with the post.
    QCOMPARE(stored(QStringLiteral("offer"), id, QStringLiteral("companyid")), QStringLiteral("7"));

    // A company that is not there any more: the button does nothing.
    CompanyDataForm->close();
    // No company has id 999. The card was closed just before, so a hidden card proves the button
    // did not reopen it.
    QVERIFY(f->exec(QStringLiteral("UPDATE offer SET companyid=999 WHERE id=%1").arg(id)));
    m->OfferTable->refresh();
    QTest::mouseClick(form->CompanyButton, Qt::LeftButton);
    QVERIFY(!CompanyDataForm->isVisible());
}

void TestOfferCard::vatCodeToEveryLine()
{
    showOffer(1);
    QVERIFY(m->OfferTable->edit());
    m->OfferTable->fieldByName(QStringLiteral("vatcode")).setAsInteger(1);
    // SpeedButton1 posts the offer and sets the offer's VAT code on every line of offer 1.
    QTest::mouseClick(OfferDataForm->SpeedButton1, Qt::LeftButton);
    QVERIFY(!m->OfferTable->isEditing());
    QCOMPARE(stored(QStringLiteral("offer"), 1, QStringLiteral("vatcode")), QStringLiteral("1"));
    QCOMPARE(DefaultVatCode, 1);
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE offerid=1 AND VATcode<>1"))
                     .toInt(),
             0);
    // Lines with offerid 0, which belong to no offer, must not have been set to code 1.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE offerid=0 AND VATcode=1"))
                     .toInt(),
             0);
}

void TestOfferCard::profitShare()
{
    showOffer(1);
    Dataset *offer = m->OfferTable;
    const double profit = offer->fieldByName(QStringLiteral("profit")).asFloat();
    const double total = offer->fieldByName(QStringLiteral("ordertotal")).asFloat();
    QVERIFY(total > 0);
    // The shown share must match ProfitPercentText for the stored profit and total.
    QCOMPARE(OfferDataForm->profitpercent->text(), ProfitPercentText(profit, total));
    QVERIFY(OfferDataForm->profitpercent->text().endsWith(QStringLiteral(" %")));

    // An offer without lines has no total: the share is 0.
    QVERIFY(NewOfferNy1Click());
    QCoreApplication::processEvents();
    QCOMPARE(offer->fieldByName(QStringLiteral("ordertotal")).asFloat(), 0.0);
    // With a total of 0 the text must read "0.0 %".
    QCOMPARE(OfferDataForm->profitpercent->text().trimmed(), QStringLiteral("0.0 %"));
}

void TestOfferCard::cancelNewAndExisting()
{
    // A change of an existing offer is undone; the card stays.
    showOffer(1);
    // One typed character is enough to put the record in edit and show the cancel button.
    QTest::keyClicks(OfferDataForm->DeliveryAddressMemo, QStringLiteral("X"));
    QVERIFY(m->OfferTable->isEditing());
    QVERIFY(OfferDataForm->MainPanel->cancelButton()->isVisibleTo(OfferDataForm));
    QTest::mouseClick(OfferDataForm->MainPanel->cancelButton(), Qt::LeftButton);
    QVERIFY(!m->OfferTable->isEditing());
    QVERIFY(OfferDataForm->isVisible());
    QCOMPARE(m->OfferTable->fieldByName(QStringLiteral("deliveryaddress")).asString(),
             QStringLiteral("Sørlie Eiendom AS\r\nStrandgaten 18\r\n5013 BERGEN"));

    // "Avbryt" on a new offer closes the card.
    QVERIFY(NewOfferNy1Click());
    QCoreApplication::processEvents();
    QVERIFY(m->OfferTable->isEditing());
    // On a new offer cancel closes the card and leaves no current offer, unlike the existing offer
    // above.
    OfferDataForm->Avbryt1Click();
    QVERIFY(!OfferDataForm->isVisible());
    QCOMPARE(CurrentOfferId, 0);

    // Once saved it is an offer like any other.
    QVERIFY(NewOfferNy1Click());
    QCoreApplication::processEvents();
    // Ctrl+S saves the new offer; after that, cancel keeps the card open as it does for offer 1.
    QTest::keyClick(OfferDataForm->OrderTotalEdit, Qt::Key_S, Qt::ControlModifier);
    QVERIFY(m->OfferTable->edit());
    OfferDataForm->Avbryt1Click();
    QVERIFY(OfferDataForm->isVisible());
}

void TestOfferCard::sidePanelCode_data()
{
    QTest::addColumn<bool>("note");
    QTest::addColumn<bool>("po");
    QTest::addColumn<QString>("code");
    // The rows show how the code is built: a note adds a leading "+", and the purchase right
    // appends "-124".
    QTest::newRow("plain") << false << false << "M@PL-151";
    QTest::newRow("note") << true << false << "+M@PL-151";
    QTest::newRow("purchase right") << false << true << "M@PL-151-124";
    QTest::newRow("both") << true << true << "+M@PL-151-124";
}

void TestOfferCard::sidePanelCode()
{
    QFETCH(bool, note);
    QFETCH(bool, po);
    QFETCH(QString, code);
    QCOMPARE(OfferSidePanelCode(note, po), code);
}

void TestOfferCard::sidePanelOffersPurchaseOnlyWithTheRight()
{
    // Runs once with the purchase rights and once without, each time reshowing offer 1 under the
    // new rights.
    for (bool right : {true, false}) {
        IsAdministrator = false;
        UserRights = right ? QStringLiteral("offer=RWDIF;items=RWDIF;po=RWIF;orders=RWIF;")
                           : QStringLiteral("offer=RWDIF;items=RWDIF;po=RF;orders=RWIF;");
        showOffer(1);
        // Starts as the opposite of the expected result, so the test passes only if the modal
        // callback really ran and set it.
        bool shown = !right;
        onNextModal([&shown](QWidget *) {
            // Entry 124 must exist and be visible only in the run with the first rights string.
            shown = MenuPanelForm->entry(124) &&
                    MenuPanelForm->entry(124)->isVisibleTo(MenuPanelForm);
            // Choosing entry 0 ends the modal panel so Image4Click can return.
            MenuPanelForm->choose(0);
        });
        OfferDataForm->Image4Click();
        QCOMPARE(shown, right);
    }
}

void TestOfferCard::acceptedAnsweredYes()
{
    showOffer(1);
    const int orders = count(QStringLiteral("orders"));
    // One yes answer for the one question "Tilsagn" is expected to ask.
    f->prompt().yesNoAnswers = {true};
    chooseStatus(QStringLiteral("Tilsagn"));
    QCOMPARE(f->prompt().questions, QStringList {QStringLiteral("Opprette ordre?")});
    QCOMPARE(count(QStringLiteral("orders")), orders + 1);
    QCOMPARE(stored(QStringLiteral("offer"), 1, QStringLiteral("status")),
             QStringLiteral("Tilsagn"));
    // The order card shows the new order with the offer's lines; the offer card closed.
    QVERIFY(OrderDataForm && OrderDataForm->isVisible());
    QVERIFY(!OfferDataForm->isVisible());
    const int orderId = CurrentOrderId;
    // The new order must have an id above 3.
    QVERIFY(orderId > 3);
    QCOMPARE(stored(QStringLiteral("orders"), orderId, QStringLiteral("companyid")),
             QStringLiteral("8"));
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=%1").arg(orderId))
                     .toInt(),
             7);
    QCOMPARE(OrderDataForm->OrderGrid->model()->rowCount(), 7);
    // The offer keeps its own 7 lines; the order gets copies of them.
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE offerid=1")).toInt(), 7);

    // Still editable, and "Tilsagn" again asks again.
    showOffer(1);
    QVERIFY(OfferDataForm->StdPanel->isEnabled());
    QVERIFY(m->OfferTable->edit());
    // Status set back by a direct post, so choosing "Tilsagn" again is a fresh change and asks a
    // second question.
    m->OfferTable->fieldByName(QStringLiteral("status")).setAsString(QStringLiteral("Utsendt"));
    QVERIFY(m->OfferTable->post());
    f->prompt().yesNoAnswers = {false};
    chooseStatus(QStringLiteral("Tilsagn"));
    QCOMPARE(f->prompt().questions.size(), 2);
}

void TestOfferCard::acceptedAnsweredNo()
{
    showOffer(1);
    const int orders = count(QStringLiteral("orders"));
    f->prompt().yesNoAnswers = {false};
    // With a no answer no order is made, but the status still changes and is saved by Ctrl+S
    // below.
    chooseStatus(QStringLiteral("Tilsagn"));
    QCOMPARE(count(QStringLiteral("orders")), orders);
    QVERIFY(OfferDataForm->isVisible());
    QCOMPARE(OfferDataForm->StatusCombo->currentText(), QStringLiteral("Tilsagn"));
    QTest::keyClick(OfferDataForm->OrderTotalEdit, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(stored(QStringLiteral("offer"), 1, QStringLiteral("status")),
             QStringLiteral("Tilsagn"));

    // Other statuses only change the field.
    chooseStatus(QStringLiteral("Avslått"));
    // Still the one question from "Tilsagn": choosing "Avslått" asks nothing.
    QCOMPARE(f->prompt().questions.size(), 1);
    QCOMPARE(OfferDataForm->StatusCombo->currentText(), QStringLiteral("Avslått"));
}

void TestOfferCard::acceptedWithAFailingConversion()
{
    // Orders may be read but not written: the order cannot be made.
    IsAdministrator = false;
    UserRights = QStringLiteral("offer=RWDIF;items=RWDIF;orders=RF;company=R;contact=R;users=R;");
    // Closed and reopened so the order table opens under the reduced rights set just above.
    m->OrderTable->close();
    m->TableOpen(m->OrderTable, false, false);
    showOffer(1);
    const int orders = count(QStringLiteral("orders"));
    f->prompt().yesNoAnswers = {true};
    chooseStatus(QStringLiteral("Tilsagn"));
    QCOMPARE(count(QStringLiteral("orders")), orders);
    QVERIFY(!f->prompt().messages.isEmpty());
    // The failed conversion leaves the status "Utsendt" both in the database and in the combo, and
    // the card stays on offer 1.
    QCOMPARE(stored(QStringLiteral("offer"), 1, QStringLiteral("status")),
             QStringLiteral("Utsendt"));
    QCOMPARE(OfferDataForm->StatusCombo->currentText(), QStringLiteral("Utsendt"));
    QCOMPARE(CurrentOfferId, 1);
}

void TestOfferCard::purchaseFromTheOffer()
{
    showOffer(1);
    // Installed after the offer card shows, so the purchase-order card can open from
    // LagInnkjop1Click.
    InstallPOCard();
    const int pos = count(QStringLiteral("po"));
    OfferDataForm->LagInnkjop1Click();
    QCOMPARE(count(QStringLiteral("po")), pos + 1);
    const int poId = f->scalar(QStringLiteral("SELECT MAX(id) FROM po")).toInt();
    // The new purchase order, the highest id, must hold copies of all 7 offer lines.
    QCOMPARE(
            f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE poid=%1").arg(poId)).toInt(),
            7);
    // The purchase-order card shows the new order with the pasted lines; the offer card closed.
    QVERIFY(f->prompt().messages.isEmpty());
    QVERIFY(PODataForm && PODataForm->isVisible());
    // The offer card may be gone or only hidden; either passes.
    QVERIFY(!OfferDataForm || !OfferDataForm->isVisible());
    QCOMPARE(CurrentPOId, poId);
    QCOMPARE(m->ItemsQuery->recordCount(), 7);
}

void TestOfferCard::purchaseRefusedWithoutTheRight()
{
    IsAdministrator = false;
    UserRights = QStringLiteral("offer=RWDIF;items=RWDIF;po=RF;");
    showOffer(1);
    const int pos = count(QStringLiteral("po"));
    const int lines = count(QStringLiteral("items"));
    // Without the purchase rights neither a purchase order nor a line is added, and one message is
    // shown.
    OfferDataForm->LagInnkjop1Click();
    QCOMPARE(count(QStringLiteral("po")), pos);
    QCOMPARE(count(QStringLiteral("items")), lines);
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Du har ikke skriverett til innkjøp.")});
}

void TestOfferCard::noteWindowShowsTheNote()
{
    showOffer(1);
    OfferDataForm->VisNotat1Click();
    // The note window opens on the offer's stored note.
    QVERIFY(OfferMemoForm && OfferMemoForm->isVisible());
    QCOMPARE(OfferMemoForm->windowTitle(), QStringLiteral("Tilbudsnotat"));
    QCOMPARE(OfferMemoForm->Memo->toPlainText(),
             QStringLiteral("Tilbudet gjelder til 31.12.2026. Arbeidet utføres på dagtid."));
    QTest::mouseClick(OfferMemoForm->BackButton, Qt::LeftButton);
    QVERIFY(!OfferMemoForm->isVisible());
}

// No product of the seed carries a document reference.
void TestOfferCard::fdvWithoutDocumentReferences()
{
    showOffer(1);
    // Panel command 151 with no references must give one message and nothing else.
    OfferDataForm->runPanelCommand(151);
    QCOMPARE(f->prompt().messages,
             QStringList({QStringLiteral("Ingen FDV-dokumenter er knyttet til varene.")}));
}

void TestOfferCard::deliveryDateThatIsNoDate()
{
    showOffer(1);
    DbDateEdit *date = OfferDataForm->DateEdit;
    date->setFocus();
    date->selectAll();
    QTest::keyClicks(date, QStringLiteral("31.02.x"));
    // Return makes the date edit check the text; the message quotes what was typed.
    QTest::keyClick(date, Qt::Key_Return);
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("'31.02.x' er ikke en gyldig dato.")});
    // After saving, the stored delivery date must still equal the expected date, so the rejected
    // text was not stored.
    OfferDataForm->Lagre1Click();
    QCOMPARE(value(*f, QStringLiteral("offer"), 1, QStringLiteral("deliverydate")).toDate(),
             QDate(2027, 1, 18));
}

QTEST_MAIN(TestOfferCard)
#include "tst_offercard.moc"
