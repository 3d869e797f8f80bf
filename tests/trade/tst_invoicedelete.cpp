/*
 * Checks DeleteInvoice on seed invoice 1 after init has given it one extra line of its own. After
 * a yes, the invoice row and that line are removed, while the nine lines shared with order 3 stay
 * and can be invoiced again. A booked status, a declined question or a database error each leave
 * all ten lines in place. Each test gets a fresh fixture from init, which opens invoice 1 and its
 * items before DeleteInvoice runs.
 */
#include "DataModuleFixture.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"
#include "core/DataUnit.h"
#include "platform/Dataset.h"

#include <QtTest>

using namespace TradeTest;

// Deleting an invoice: seed invoice 1 (no. 10418) shares lines 33-41 with order 3; a line of
// its own is added.
class TestInvoiceDelete : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void ownLinesGoSharedLinesStay();
    void orderInvoicedAgainAfterDelete();
    void bookedInvoiceRefused_data();
    void bookedInvoiceRefused();
    void nothingWithoutYes();
    void failedDeleteRolledBack();

private:
    // Reads the single value of a query as an int, so the COUNT(*) checks look at the database
    // rather than the open datasets.
    int count(const QString &sql) const { return f->scalar(sql).toInt(); }
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
    // Id of the row init adds to invoice 1, so tests can check that this row alone is removed or
    // kept.
    int m_ownLine = 0;
};

void TestInvoiceDelete::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // Invoice 1 now has ten item rows: the nine it shares with order 3 and this one.
    m_ownLine = insertLine(*f, QStringLiteral("invoiceid"), 1, {100, 1, 0, 0, 0, 0});
    openOn(m, m->InvoiceTable, 1);
    m->OpenDocumentItems(QStringLiteral("invoice"), 1);
}

void TestInvoiceDelete::cleanup()
{
    m = nullptr;
    f.reset();
}

void TestInvoiceDelete::ownLinesGoSharedLinesStay()
{
    f->prompt().yesNoAnswers = {true};
    QVERIFY(m->DeleteInvoice());
    QCOMPARE(f->prompt().questions, QStringList {QStringLiteral("Slette denne fakturaen?")});
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM invoice WHERE id=1")), 0);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE id=%1").arg(m_ownLine)), 0);
    // The nine shared lines keep their link to order 3, but the next check shows that none of them
    // points at invoice 1 any longer.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE orderid=3")), 9);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE invoiceid=1")), 0);
    QCOMPARE(m->InvoiceTable->recordCount(), 0);
    QCOMPARE(m->ItemsQuery->recordCount(), 0);
}

void TestInvoiceDelete::orderInvoicedAgainAfterDelete()
{
    f->prompt().yesNoAnswers = {true};
    QVERIFY(m->DeleteInvoice());
    openOn(m, m->OrderTable, 3);
    m->OpenDocumentItems(QStringLiteral("order"), 3);
    int invoiceId = 0;
    // Converting the order again gets all nine of its lines, which only works because the delete
    // released them from invoice 1.
    QVERIFY(m->ConvertOrderByStatus(QStringLiteral("Faktura"), &invoiceId));
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE invoiceid=%1").arg(invoiceId)),
             9);
}

void TestInvoiceDelete::bookedInvoiceRefused_data()
{
    QTest::addColumn<QString>("status");
    QTest::addColumn<bool>("storedOnly");
    for (const char *status : {"Fakturert", "Betalt", "Purring", "Kreditnota"})
        QTest::newRow(status) << QString::fromUtf8(status) << false;
    // Booked by another workstation after the card read it.
    QTest::newRow("booked meanwhile") << QStringLiteral("Fakturert") << true;
}

void TestInvoiceDelete::bookedInvoiceRefused()
{
    QFETCH(QString, status);
    QFETCH(bool, storedOnly);
    // In the "booked meanwhile" row the card keeps the values init read, so the refusal has to
    // come from the status stored in the database, not from the card's copy.
    if (!storedOnly)
        openOn(m, m->InvoiceTable, 1);
    QVERIFY(f->exec(QStringLiteral("UPDATE invoice SET status='%1' WHERE id=1").arg(status)));
    if (!storedOnly)
        openOn(m, m->InvoiceTable, 1);
    // The refusal comes before any question, as the empty questions list below confirms.
    QVERIFY(!m->DeleteInvoice());
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Kan ikke slette denne fakturaen.")});
    QVERIFY(f->prompt().questions.isEmpty());
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE invoiceid=1")), 10);
}

void TestInvoiceDelete::nothingWithoutYes()
{
    // No yes answer is queued, so the one question asked does not lead to a delete.
    QVERIFY(!m->DeleteInvoice());
    QCOMPARE(f->prompt().questions.size(), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM invoice WHERE id=1")), 1);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE invoiceid=1")), 10);
}

void TestInvoiceDelete::failedDeleteRolledBack()
{
    // The trigger makes every delete of an invoice row fail with SQLSTATE 45000, so DeleteInvoice
    // fails at the database after the user has answered yes.
    QVERIFY(f->exec(QStringLiteral("CREATE TRIGGER keep_invoice BEFORE DELETE ON invoice FOR EACH "
                                   "ROW SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT='nei'")));
    f->prompt().yesNoAnswers = {true};
    QVERIFY(!m->DeleteInvoice());
    QCOMPARE(f->prompt().messages, QStringList {QStringLiteral("Kunne ikke slette fakturaen.")});
    // The shared lines still point at invoice 1 and the own line still exists, so the failed
    // delete left the items as they were.
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE invoiceid=1")), 10);
    QCOMPARE(count(QStringLiteral("SELECT COUNT(*) FROM items WHERE id=%1").arg(m_ownLine)), 1);
}

QTEST_MAIN(TestInvoiceDelete)
#include "tst_invoicedelete.moc"
