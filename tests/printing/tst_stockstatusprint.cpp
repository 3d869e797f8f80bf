#include "LayoutTestSupport.h"
#include "TestDatabase.h"

#include "core/BasicRoutines.h"
#include "printing/PrintEngine.h"
#include "printing/PrintStock.h"

#include <QDate>
#include <QtTest>

// The stock status print, asserted on the paper run's recording.
class TestStockStatusPrint : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void rows();

private:
    std::unique_ptr<LayoutFixture> f;
};

void TestStockStatusPrint::init()
{
    f = std::make_unique<LayoutFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
}

void TestStockStatusPrint::cleanup()
{
    StockStatusPrintRows.clear();
    f.reset();
}

void TestStockStatusPrint::rows()
{
    StockStatusPrintRows = {{"Varer i vareregisteret", "44", "stk"},
                            {"Favorittvarer", "3", "stk"},
                            {"Varer på lager", "20", "stk"},
                            {"Lagervare", "9", "stk"},
                            {"Kostpris varelager", "12 345.50", "Kr"},
                            {"Varelagerverdi", "10 000.00", "Kr"},
                            {"Salgsverdi varelager", "20 000.00", "Kr"}};
    PrintTitle = QStringLiteral("Varelagerstatus");
    const PrintRecording rec = paperRun(PrintStockStatus);
    QCOMPARE(rec.pages.size(), 1);
    const int left = leftMM(rec, QStringLiteral("Varer i vareregisteret"));
    QVERIFY(left >= 0);
    QVERIFY(textStartingWith(rec, QStringLiteral("Dato: ") + DateText(QDate::currentDate())));
    QCOMPARE(leftMM(rec, QStringLiteral("Dato: ") + DateText(QDate::currentDate())), left + 2);
    QStringList labels;
    for (const StockStatusRow &row : std::as_const(StockStatusPrintRows))
        labels << row.label;
    // The page header shares the left edge; the rows come last.
    const QStringList atLeft = textsAtLeft(rec, left);
    QCOMPARE(atLeft.mid(atLeft.size() - labels.size()), labels);
    // Left texts start 1 mm inside their position (see the register prints), right-aligned
    // ones end on it: the value ends at 50 mm, the unit starts at 53 mm.
    QCOMPARE(rightMM(rec, QStringLiteral("12 345.50")), left - 1 + 50);
    QCOMPARE(leftMM(rec, QStringLiteral("Kr")), left + 53);
    // Two lines between rows, four before the sums of money.
    const PrintOp *first = textStartingWith(rec, QStringLiteral("Favorittvarer"));
    const PrintOp *second = textStartingWith(rec, QStringLiteral("Varer på lager"));
    const PrintOp *fourth = textStartingWith(rec, QStringLiteral("Lagervare"));
    const PrintOp *money = textStartingWith(rec, QStringLiteral("Kostpris varelager"));
    QVERIFY(first && second && fourth && money);
    const double step = mmTop(rec, *second) - mmTop(rec, *first);
    QVERIFY(step > 0);
    QVERIFY(qAbs((mmTop(rec, *money) - mmTop(rec, *fourth)) - 2 * step) < 0.6);
    QVERIFY(!textStartingWith(rec, QStringLiteral("Vekt")));
}

QTEST_MAIN(TestStockStatusPrint)
#include "tst_stockstatusprint.moc"
