/*
 * Tests the pop-up that lists an order's links ("Tilknytninger"), opened from the order card or
 * from the order list. init builds a fresh database fixture, installs the window hooks and the
 * order card, opens the logon lookups, inserts one order and puts OrderTable on it. cleanup
 * deletes every global form the pop-up can open and drops the fixture. The data-driven test queues
 * a handler for the next modal window, which records the header and the buttons of the visible
 * panels and then clicks the chosen label. It then calls ShowOrderLinks and checks the header, the
 * four kinds offered, the prompt messages, the order table's filter, and the list window and
 * filter that each choice opens.
 */
#include "DataModuleFixture.h"
#include "NextModal.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"

#include "core/DataUnit.h"
#include "core/ui/LinkUnit.h"
#include "documents/ui/DeviationList.h"
#include "documents/ui/DocumentList.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "projects/ui/CalendarRegList.h"
#include "shell/ProgramHooks.h"
#include "trade/OrderData.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/OrderList.h"
#include "trade/ui/POList.h"

#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

// "Tilknytninger" of an order, from the card's and the list's panel 6.
class TestOrderLinks : public QObject
{
    Q_OBJECT
private:
    // Recreated in every init, so no test function sees rows another one inserted.
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
    // Id of the order inserted in init; the expected "orderid=%1" filters are built from it.
    int m_order = 0;

private Q_SLOTS:
    void init()
    {
        f = std::make_unique<DataModuleFixture>();
        QVERIFY2(f->isValid(), qPrintable(f->error()));
        m = f->module();
        InstallWindowHooks(); // the windows above the one tested, as the program has them
        InstallOrderCard();
        // A lookup that fails to open stops init, so a test never runs on half-loaded logon data.
        for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
            QVERIFY(step.query->open());
        m_order = TradeTest::insertRow(*f, QStringLiteral("orders"),
                                       {{QStringLiteral("ordernumber"), QStringLiteral("10042")},
                                        {QStringLiteral("status"), QStringLiteral("Ikke startet")},
                                        {QStringLiteral("subject"), QStringLiteral("Bad")}});
        // The table is opened after the insert so that it reads the new order; locate then makes
        // it current, and the pop-up's header "ORDRE 10042" comes from it.
        m->TableOpen(m->OrderTable, false, false);
        QVERIFY(m->OrderTable->locate(QStringLiteral("id"), m_order));
    }

    void cleanup()
    {
        // The forms are globals that outlive a test function; each is deleted so the next data row
        // starts without any of them, and the fixture is dropped last.
        delete OrderDataForm;
        delete OrderMemoForm;
        delete OrderListForm;
        delete POListForm;
        delete DocumentListForm;
        delete DeviationListForm;
        m = nullptr;
        f.reset();
    }

    // choice is the object name of the widget clicked in the link form: a kind's label, or
    // CloseImage to leave without a choice. sharedMessage says whether the "not available yet"
    // text is expected, which no row expects.
    void popUpOffersFourKinds_data()
    {
        QTest::addColumn<bool>("fromList");
        QTest::addColumn<QString>("choice");
        QTest::addColumn<bool>("sharedMessage");
        QTest::newRow("card, documents") << false << "Label1" << false;
        QTest::newRow("card, hours") << false << "Label3" << false;
        QTest::newRow("card, purchases") << false << "Label6" << false;
        QTest::newRow("card, deviations") << false << "Label10" << false;
        QTest::newRow("card, closed") << false << "CloseImage" << false;
        QTest::newRow("list, purchases") << true << "Label6" << false;
    }

    void popUpOffersFourKinds()
    {
        QFETCH(bool, fromList);
        QFETCH(QString, choice);
        QFETCH(bool, sharedMessage);
        QWidget *owner = nullptr;
        if (fromList) {
            owner = EnsureOrderListForm();
        } else {
            ShowOrderDataForm();
            owner = OrderDataForm;
        }
        const QString filterBefore = m->OrderTable->filterSql();
        QStringList shown;
        QString header;
        // The handler runs inside ShowOrderLinks once the modal shows. It collects the button text
        // of each visible panel in the order of the names below, so the expected list depends on
        // that order.
        onNextModal([&](QWidget *modal) {
            auto *form = qobject_cast<TLinkForm *>(modal);
            QVERIFY(form);
            header = form->HeaderLabel->text();
            for (const char *name :
                 {"P1", "P2", "P3", "P4", "P5", "P6", "P7", "P8", "P9", "P10", "CompanyPanel"}) {
                auto *panel = form->findChild<QFrame *>(QLatin1String(name));
                if (panel && panel->isVisibleTo(form))
                    shown << panel->findChild<QPushButton *>()->text();
            }
            // Clicking the choice ends the modal, which lets ShowOrderLinks return.
            QTest::mouseClick(form->findChild<QAbstractButton *>(choice), Qt::LeftButton);
        });
        ShowOrderLinks(owner);
        QCOMPARE(header, QStringLiteral("ORDRE 10042"));
        QCOMPARE(shown,
                 (QStringList {QStringLiteral("Dokumenter"), QStringLiteral("Timeoppføringer"),
                               QStringLiteral("Innkjøp"), QStringLiteral("Avvik")}));
        QCOMPARE(f->prompt().messages,
                 sharedMessage ? QStringList {Prompt::notAvailableYetText()} : QStringList());
        // No list is filtered by a kind whose window is not there yet; "Innkjøp" lists the
        // order's purchases.
        QCOMPARE(m->OrderTable->filterSql(), filterBefore);
        if (choice == QLatin1String("Label1")) {
            QVERIFY(DocumentListForm && DocumentListForm->isVisible());
            QCOMPARE(DocumentWhere, QStringLiteral("document.orderid=%1").arg(m_order));
        }
        if (choice == QLatin1String("Label3")) {
            // Every registration of the order, in the time registration list.
            QVERIFY(CalendarRegListForm && CalendarRegListForm->isVisible());
            // The time registration list is filtered on the order's id, like the purchase and
            // deviation lists below.
            QCOMPARE(m->CalendarTable->filterSql(), QStringLiteral("orderid=%1").arg(m_order));
            // cleanup does not delete this form, so it is deleted here.
            delete CalendarRegListForm;
        }
        if (choice == QLatin1String("Label6")) {
            QVERIFY(POListForm && POListForm->isVisible());
            QCOMPARE(m->POTable->filterSql(), QStringLiteral("orderid=%1").arg(m_order));
        }
        if (choice == QLatin1String("Label10")) {
            QVERIFY(DeviationListForm && DeviationListForm->isVisible());
            QCOMPARE(m->DeviationTable->filterSql(), QStringLiteral("orderid=%1").arg(m_order));
        }
    }
};

QTEST_MAIN(TestOrderLinks)
#include "tst_orderlinks.moc"
