#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"
#include "core/DataUnit.h"
#include "core/TradeKinds.h"
#include "trade/ItemsMenu.h"

#include <QSqlQuery>
#include <QtTest>

using namespace TradeTest;

// Numbers pasted from the item clip file meet their columns' ranges: a value outside one is
// refused with the field's name and nothing of the file is added; sums that no total column
// holds are refused by the server instead of being clipped.
class TestPasteRanges : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void pastedNumbers_data();
    void pastedNumbers();
    void totalsTooLargeAreRefused();
    void cutClipFileAddsNothing_data();
    void cutClipFileAddsNothing();

private:
    void openNewOrder();
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
};

void TestPasteRanges::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
}

void TestPasteRanges::cleanup()
{
    m = nullptr;
    f.reset();
}

void TestPasteRanges::openNewOrder()
{
    CurrentOfferId = 0;
    insertRow(
            *f, QStringLiteral("orders"),
            {{QStringLiteral("id"), 100}, {QStringLiteral("status"), QStringLiteral("Pågående")}});
    openOn(m, m->OrderTable, 100);
    CurrentOrderId = 100;
    m->OpenDocumentItems(QStringLiteral("order"), 100);
}

void TestPasteRanges::pastedNumbers_data()
{
    QTest::addColumn<QByteArray>("vat");
    QTest::addColumn<QString>("message");
    QTest::newRow("tinyint top") << QByteArray("127") << QString();
    QTest::newRow("tinyint bottom") << QByteArray("-128") << QString();
    QTest::newRow("tinyint above")
            << QByteArray("128")
            << "Linje 2 i utklippsfilen: Mva-koden «128» er utenfor tallområdet som kan lagres.";
    QTest::newRow("2^32+1") << QByteArray("4294967297")
                            << "Linje 2 i utklippsfilen: Mva-koden «4294967297» er utenfor "
                               "tallområdet som kan lagres.";
}

void TestPasteRanges::pastedNumbers()
{
    QFETCH(QByteArray, vat);
    QFETCH(QString, message);
    writeFile(ItemsClipFilePath(),
              QByteArray("1001;Kabel;11;1;MTR;0;;6,86;0;;;;;;;;;\r\n"
                         "1002;Kabel;11;1;MTR;0;;6,86;") +
                      vat + QByteArray(";;;;;;;;;\r\n"));
    openNewOrder();
    const Result r = m->PasteItemsFromClipFile();
    QCOMPARE(r.ok(), message.isEmpty());
    if (message.isEmpty()) {
        QCOMPARE(f->scalar(QStringLiteral("SELECT VATcode FROM items WHERE orderid=100 AND "
                                          "productcode='1002'"))
                         .toString(),
                 QString::fromLatin1(vat));
        return;
    }
    QCOMPARE(f->prompt().messages, QStringList {message});
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=100")).toInt(), 0);
}

// A clip file that stops in its last record adds nothing; one whose last record is whole
// without a line end adds both.
void TestPasteRanges::cutClipFileAddsNothing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    const QByteArray first("1001;Kabel;11;1;MTR;0;;6,86;0;;;;;;;;;\r\n");
    QTest::newRow("whole") << first + "1002;Kabel;11;2;MTR;0;;6,86;0;;;;;;;;;" << QString();
    QTest::newRow("cut") << first + "1002;Kabel;11;2"
                         << "Linje 2 i utklippsfilen: filen slutter midt i linjen, linjen er "
                            "ikke hel. Ingenting er lagret.";
}

void TestPasteRanges::cutClipFileAddsNothing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    writeFile(ItemsClipFilePath(), bytes);
    openNewOrder();
    const QStringList sums = f->tableChecksums();
    const Result r = m->PasteItemsFromClipFile();
    QCOMPARE(r.ok(), message.isEmpty());
    if (message.isEmpty()) {
        QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=100")).toInt(),
                 2);
        return;
    }
    QCOMPARE(f->prompt().messages, QStringList {message});
    QCOMPARE(f->tableChecksums(), sums);
}

void TestPasteRanges::totalsTooLargeAreRefused()
{
    // A price and a count that each fit their double columns, but not as the line's sum.
    writeFile(ItemsClipFilePath(), QByteArray("1001;Kabel;1e300;1e20;MTR;0;;6,86;0;;;;;;;;;\r\n"));
    openNewOrder();
    QVERIFY(!m->PasteItemsFromClipFile());
    QCOMPARE(
            f->prompt().messages,
            QStringList {"Linje 1 i utklippsfilen: prisen er utenfor tallområdet som kan lagres."});
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=100")).toInt(), 0);

    // A line sum no order total holds is refused before it is pasted: the order's totals still
    // add up afterwards.
    f->prompt().messages.clear();
    writeFile(ItemsClipFilePath(), QByteArray("1001;Kabel;1e300;1;MTR;0;;6,86;0;;;;;;;;;\r\n"));
    QVERIFY(!m->PasteItemsFromClipFile());
    QCOMPARE(
            f->prompt().messages,
            QStringList {"Linje 1 i utklippsfilen: prisen er utenfor tallområdet som kan lagres."});
    QCOMPARE(f->scalar(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=100")).toInt(), 0);
    QVERIFY(RecalcOpenDocument(*m).ok());
}

QTEST_MAIN(TestPasteRanges)
#include "tst_pasteranges.moc"
