#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"

#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "core/ui/SharedListView.h"
#include "platform/Dataset.h"
#include "projects/ui/CalendarPopup.h"
#include "projects/ui/CalendarRegList.h"
#include "registers/ui/ContactList.h"
#include "registers/ui/ProductData.h"
#include "registers/ui/ProductList.h"
#include "trade/InvoiceList.h"
#include "trade/OfferData.h"
#include "trade/OrderList.h"
#include "trade/ui/InvoiceData.h"
#include "trade/ui/InvoiceList.h"
#include "trade/ui/OfferData.h"
#include "trade/ui/OfferList.h"
#include "trade/ui/OrderData.h"
#include "trade/ui/OrderList.h"
#include "trade/ui/POData.h"
#include "trade/ui/ShopCashier.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QtTest>

#include <functional>

using namespace TradeTest;

// Opens what shows the text and gives the entry, button or label.
using Open = std::function<QObject *()>;
Q_DECLARE_METATYPE(Open)

namespace {

const QString Kvamme = QStringLiteral("Kvamme & Sønn Snekkeri AS");

// The entry of a pop-up menu as it is when the menu opens.
QAction *entryShown(QMenu *menu, QAction *entry)
{
    menu->popup(QPoint(0, 0));
    QCoreApplication::processEvents();
    menu->close();
    return entry;
}

QAction *namedEntry(QWidget *window, const char *name)
{
    return window->findChild<QAction *>(QString::fromLatin1(name));
}

} // namespace

// What the program puts into menu entries, buttons and captions from the data: the number of
// the document being edited, a company's, a product group's name, a setting typed by the user,
// shown as stored.
class TestDataCaptions : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void fetchEntriesNameTheOpenDocument_data();
    void fetchEntriesNameTheOpenDocument();
    void ampersandShownAsStored_data();
    void ampersandShownAsStored();

private:
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

void TestDataCaptions::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    for (const TDatabaseModule::LookupStep &step : m->LogonLookupSteps())
        QVERIFY(step.query->open());
}

void TestDataCaptions::cleanup()
{
    delete ProductListForm;
    delete ProductDataForm;
    delete ContactListForm;
    delete OfferListForm;
    delete OrderListForm;
    delete InvoiceListForm;
    delete OrderDataForm;
    delete OfferDataForm;
    delete PODataForm;
    delete InvoiceDataForm;
    delete CalendarRegListForm;
    delete ShopCashierForm;
    CurrentOrderId = CurrentOfferId = CurrentPOId = CurrentInvoiceId = 0;
    m = nullptr;
    f.reset();
}

void TestDataCaptions::fetchEntriesNameTheOpenDocument_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("toDocument");
    QTest::addColumn<QString>("allToPurchase"); // empty: not shown
    QTest::newRow("ordre") << int(TradeKind::Order) << "Hent til ordre 5128"
                           << "";
    QTest::newRow("tilbud") << int(TradeKind::Offer) << "Hent til tilbud 3041"
                            << "";
    QTest::newRow("bestilling") << int(TradeKind::PO) << "Hent til bestilling 7012"
                                << "Hent alle til bestilling 7012";
    QTest::newRow("faktura") << int(TradeKind::Invoice) << "Hent til faktura 10418"
                             << "";
}

// Order 5128's card open, F12: the list's pop-up read "Hent til ordre 0" (a column no kind
// numbers by), and the number of whatever row a list had put the shared head table on. The
// entries name the document being edited by its number.
void TestDataCaptions::fetchEntriesNameTheOpenDocument()
{
    QFETCH(int, kind);
    QFETCH(QString, toDocument);
    QFETCH(QString, allToPurchase);
    const TradeKindInfo &info = TradeKindOf(TradeKind(kind));
    // The document shown on the card, and another of its kind for a list to stand on.
    const int shown = kind == int(TradeKind::Order) ? 2 : 1;
    const int other = insertRow(*f, info.headTable,
                                {{QStringLiteral("ordernumber"), QStringLiteral("99")},
                                 {QStringLiteral("status"), info.newState}});
    Dataset *head = m->HeadTable(TradeKind(kind));
    openOn(m, head, shown);
    switch (TradeKind(kind)) {
    case TradeKind::Order:
        ShowOrderDataForm();
        break;
    case TradeKind::Offer:
        ShowOfferDataForm();
        break;
    case TradeKind::PO:
        ShowPOForm(false);
        break;
    case TradeKind::Invoice:
        ShowInvoiceForm(false);
        break;
    }
    QCOMPARE(*info.currentId, shown);
    // A list behind puts the shared table on its own rows.
    SetSharedFilter(head, QStringLiteral("id=") + QString::number(other));
    QCOMPARE(head->fieldByName(QStringLiteral("id")).asInteger(), other);

    ShowProductList();
    TProductListForm *list = ProductListForm;
    QVERIFY(list && list->isVisible());
    QAction *entry = entryShown(list->PopupMenu1, namedEntry(list, "HentTilOrdre1"));
    QVERIFY(entry->isVisible());
    QCOMPARE(entry->text(), toDocument);
    QAction *allToPurchaseEntry = namedEntry(list, "HentAlleTilBestilling1");
    QCOMPARE(allToPurchaseEntry->isVisible(), !allToPurchase.isEmpty());
    if (!allToPurchase.isEmpty())
        QCOMPARE(allToPurchaseEntry->text(), allToPurchase);
    QVERIFY(f->prompt().messages.isEmpty());
}

void TestDataCaptions::ampersandShownAsStored_data()
{
    // What the entry, button or label is, and the text it shows as stored.
    QTest::addColumn<Open>("open");
    QTest::addColumn<QString>("stored");
    const auto companyRow = [](Dataset *ds, int id) {
        DatabaseModule->TableOpen(ds, false, false);
        SetSharedFilter(ds, QString());
        QVERIFY(ds->locate(QStringLiteral("id"), id));
    };
    QTest::newRow("Kontakter: Tilknytt til") << Open([companyRow]() -> QObject * {
        ShowContactList();
        companyRow(DatabaseModule->CompanyTable, 20);
        return entryShown(ContactListForm->PopupMenu1, ContactListForm->TilknyttTilFirma1);
    }) << QStringLiteral("Tilknytt til ") + Kvamme;
    QTest::newRow("Tilbud: Denne kunden") << Open([companyRow]() -> QObject * {
        ShowOfferListFromMain();
        OfferListForm->chooseFilter(OfferFilterAll);
        companyRow(DatabaseModule->OfferTable, 1);
        return entryShown(OfferListForm->PopupMenu1, OfferListForm->ThisCustomerAction);
    }) << Kvamme;
    QTest::newRow("Ordre: Denne leverandøren") << Open([companyRow]() -> QObject * {
        ShowOrderListFromMain();
        OrderListForm->chooseFilter(OrderFilterAll);
        companyRow(DatabaseModule->OrderTable, 1);
        return entryShown(OrderListForm->PopupMenu1, OrderListForm->ThisCustomerAction);
    }) << Kvamme;
    QTest::newRow("Faktura: Denne kunden") << Open([companyRow]() -> QObject * {
        ShowInvoiceList(false, false);
        InvoiceListForm->chooseFilter(InvoiceFilterAll);
        companyRow(DatabaseModule->InvoiceTable, 1);
        return entryShown(InvoiceListForm->PopupMenu1, InvoiceListForm->ThisCustomerAction);
    }) << Kvamme;
    const QList<std::pair<const char *, QString>> productEntries = {
            {"Leverandor1", QStringLiteral("Leverandør ") + Kvamme},
            {"FavoritterFra1", QStringLiteral("Favoritter fra ") + Kvamme},
            {"VarerUnderMinimumFra1", QStringLiteral("Varer under minimum fra ") + Kvamme},
            {"DenneVaregruppe1", QStringLiteral("Varegruppe Rør & deler")},
    };
    for (const auto &[name, stored] : productEntries) {
        QTest::addRow("Vareregister: %s", name) << Open([companyRow, name = name]() -> QObject * {
            ShowProductList();
            companyRow(DatabaseModule->ProductTable, 1);
            return entryShown(ProductListForm->PopupMenu1, namedEntry(ProductListForm, name));
        }) << stored;
    }
    QTest::newRow("Vareregister: Hent til ordre") << Open([companyRow]() -> QObject * {
        companyRow(DatabaseModule->OrderTable, 1);
        ShowOrderDataForm();
        ShowProductList();
        return entryShown(ProductListForm->PopupMenu1,
                          namedEntry(ProductListForm, "HentTilOrdre1"));
    }) << QStringLiteral("Hent til ordre 5127&B");
    QTest::newRow("Timeregistrering: Hent til ordre") << Open([companyRow]() -> QObject * {
        companyRow(DatabaseModule->OrderTable, 1);
        ShowOrderDataForm();
        TCalendarRegListForm *list = EnsureCalendarRegListForm();
        return entryShown(list->CalendarMenu, list->CalendarMenu->HentTilOrdreAction);
    }) << QStringLiteral("Hent til ordre 5127&B");
    QTest::newRow("Kasse: hurtigtast") << Open([]() -> QObject * {
        RegWriteString(QStringLiteral("CashString1"), QStringLiteral("Kaffe & kake"));
        TShopCashierForm *shop = EnsureShopCashierForm();
        shop->show();
        return shop->Buttons.at(0);
    }) << QStringLiteral("Kaffe & kake");
    QTest::newRow("Varekort: kodefelt") << Open([companyRow]() -> QObject * {
        RegWriteBool(QStringLiteral("UseProductCode"), true);
        RegWriteString(QStringLiteral("ProductCodeText1"), QStringLiteral("Farge & str"));
        companyRow(DatabaseModule->ProductTable, 1);
        ShowProductDataForm();
        return ProductDataForm->CodeLabels.at(0);
    }) << QStringLiteral("Farge & str");
}

// A company "Kvamme & Sønn Snekkeri AS": the contact list's pop-up read "Tilknytt til Kvamme
// _Sønn Snekkeri AS", the "&" taken as the mark of the entry's key. Every entry, button and
// label leading to a field whose text comes from the data keeps every "&" it stores, doubled
// for Qt, and takes no key from it.
void TestDataCaptions::ampersandShownAsStored()
{
    QFETCH(Open, open);
    QFETCH(QString, stored);
    QVERIFY(f->exec(QStringLiteral("INSERT INTO company (id, companyname, customer) VALUES "
                                   "(20, '") +
                    Kvamme + QStringLiteral("', 1)")));
    QVERIFY(f->exec(QStringLiteral("INSERT INTO contact (id, realname, companyid) VALUES "
                                   "(20, 'Kari Kvamme', 20)")));
    for (const char *table : {"offer", "orders", "invoice"}) {
        QVERIFY(f->exec(
                QStringLiteral("UPDATE %1 SET companyid=20 WHERE id=1").arg(QLatin1String(table))));
    }
    QVERIFY(f->exec(QStringLiteral("UPDATE orders SET ordernumber='5127&B' WHERE id=1")));
    QVERIFY(f->exec(
            QStringLiteral("UPDATE product SET vendor=20, productgroup='Rør & deler' WHERE id=1")));
    m->CompanyQS->refresh();
    m->OrderQS->refresh();

    QObject *shown = open();
    QVERIFY(shown);
    QString text;
    if (auto *entry = qobject_cast<QAction *>(shown)) {
        QVERIFY(entry->isVisible());
        text = entry->text();
        // What the menu draws: the text with its key marks taken out.
        QCOMPARE(entry->iconText(), stored);
    } else if (auto *button = qobject_cast<QAbstractButton *>(shown)) {
        text = button->text();
        QVERIFY(button->shortcut().isEmpty());
    } else if (auto *label = qobject_cast<QLabel *>(shown)) {
        QVERIFY(label->buddy());
        text = label->text();
    }
    QCOMPARE(text, QString(stored).replace(QLatin1Char('&'), QStringLiteral("&&")));
    QVERIFY(QKeySequence::mnemonic(text).isEmpty());
    QVERIFY2(f->prompt().messages.isEmpty(), qPrintable(f->prompt().messages.join('\n')));
}

QTEST_MAIN(TestDataCaptions)
#include "tst_datacaptions.moc"
