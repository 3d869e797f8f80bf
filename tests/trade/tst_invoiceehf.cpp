/*
 * Tests the EHF invoice writer: the organisation and account number checks, ReadEhfInvoice on the
 * seed data, WriteEhfInvoice on a hand-built invoice and seller, and the EHF form's button that
 * appends documents to its memo. init stores the seller() values in the settings, so
 * EhfSellerFromSettings and the hand-built seller describe the same company. Each written document
 * goes through validate, which runs xmllint against the UBL schema. expectParts then searches the
 * text for exact fragments, so these tests depend on the writer's element order and line breaks.
 */
#include "DataModuleFixture.h"
#include "SeedData.h"
#include "TestDatabase.h"
#include "TradeTestSupport.h"
#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "trade/InvoiceEHF.h"
#include "trade/ui/InvoiceEHF.h"

#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace TradeTest;

// EHF invoices: every document a test writes is validated by xmllint against the UBL 2.0
// Invoice schema; the values are checked in the document's text.
class TestInvoiceEHF : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void checkNumbers_data();
    void checkNumbers();
    void seedInvoiceFromDatabase();
    void escaping();
    void mixedRatesAndQuantities();
    void fixedPrice();
    void tenderCountsGroupHeaders();
    void creditNote();
    void otherCurrency();
    void emptyDatesLeaveElementsOut();
    void refusals_data();
    void refusals();
    void twoPressesTwoDocuments();
    void sampleBusinessSendsItsInvoice();
    void refusedPressAppendsNothing();

private:
    void validate(const QString &document);
    static void expectParts(const QString &document, const QStringList &parts);
    static EhfInvoice plainInvoice();
    static EhfSeller seller();
    std::unique_ptr<DataModuleFixture> f;
    TDatabaseModule *m = nullptr;
    // Holds every validated file for the run. m_written numbers the files so that one document
    // never overwrites another.
    QTemporaryDir m_dir;
    int m_written = 0;
};

void TestInvoiceEHF::initTestCase()
{
    // xmllint must be on the PATH, since every document check depends on it.
    QVERIFY(!QStandardPaths::findExecutable(QStringLiteral("xmllint")).isEmpty());
    QVERIFY(m_dir.isValid());
}

void TestInvoiceEHF::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    // The same seller values go into the settings, so a test that reads the seller from the
    // settings and a test that passes seller() both see one company.
    const EhfSeller s = seller();
    RegWriteString(QStringLiteral("Firma_Navn"), s.name);
    RegWriteString(QStringLiteral("Firma_PostAdresse"), s.postbox);
    RegWriteString(QStringLiteral("Firma_GateAdresse"), s.street);
    RegWriteString(QStringLiteral("Firma_PostSted"), s.city);
    RegWriteString(QStringLiteral("Firma_PostNr"), s.postalCode);
    RegWriteString(QStringLiteral("Firma_OrgNr"), s.orgNumber);
    RegWriteString(QStringLiteral("Firma_KontoNr"), s.accountNumber);
}

void TestInvoiceEHF::cleanup()
{
    delete InvoiceEHFform;
    m = nullptr;
    f.reset();
}

void TestInvoiceEHF::validate(const QString &document)
{
    // Successive calls write ehf1.xml, ehf2.xml and so on into the temporary directory.
    const QString path = m_dir.filePath(QStringLiteral("ehf%1.xml").arg(++m_written));
    writeFile(path, document.toUtf8());
    QProcess lint;
    lint.start(QStringLiteral("xmllint"),
               {QStringLiteral("--noout"), QStringLiteral("--schema"),
                qEnvironmentVariable("BV_TEST_DATA") +
                        QStringLiteral("/ubl-2.0/maindoc/UBL-Invoice-2.0.xsd"),
                path});
    // Waits up to 30 s for xmllint. A non-zero exit fails the test, with xmllint's error output as
    // the failure text.
    QVERIFY(lint.waitForFinished(30000));
    QVERIFY2(lint.exitCode() == 0, qPrintable(QString::fromUtf8(lint.readAllStandardError())));
}

void TestInvoiceEHF::expectParts(const QString &document, const QStringList &parts)
{
    // QVERIFY2 stops at the first fragment that is missing and names it in the failure.
    for (const QString &part : parts)
        QVERIFY2(document.contains(part), qPrintable(part));
}

EhfSeller TestInvoiceEHF::seller()
{
    EhfSeller s;
    s.name = QStringLiteral("Fjordlys Elektro AS");
    s.postbox = QStringLiteral("Postboks 143 Kokstad");
    s.street = QStringLiteral("Kokstadvegen 23");
    s.city = QStringLiteral("KOKSTAD");
    s.postalCode = QStringLiteral("5257");
    // Stored with blanks. The seed test expects it in the document as the bare nine digits and as
    // NO914736250MVA.
    s.orgNumber = QStringLiteral("914 736 250");
    // Stored with dots. The document carries it as the eleven digits 32012245776 under scheme
    // BBAN.
    s.accountNumber = QStringLiteral("3201.22.45776");
    return s;
}

EhfInvoice TestInvoiceEHF::plainInvoice()
{
    EhfInvoice i;
    i.id = 7;
    i.number = QStringLiteral("10500");
    i.issueDate = QDate(2026, 12, 11);
    i.deliveryDate = QDate(2026, 12, 10);
    i.dueDate = QDate(2026, 12, 25);
    i.currency = QStringLiteral("NOK");
    i.subject = QStringLiteral("Ladeanlegg");
    i.contactInternal = QStringLiteral("Ingrid Løvås");
    i.contactExternal = QStringLiteral("Kari Nilsen");
    i.hasBuyer = true;
    i.buyerId = QStringLiteral("10006");
    i.buyerName = QStringLiteral("Åsane Borettslag");
    i.buyerStreet = QStringLiteral("Åsamyrane 120");
    i.buyerPostalCode = QStringLiteral("5116");
    i.buyerCity = QStringLiteral("ULSET");
    i.buyerCountry = QStringLiteral("NO");
    i.buyerOrgNumber = QStringLiteral("948520370");
    // One line of 4 × 250 = 1000 at 25 %, which gives tax 250 and 1250 payable in the tests that
    // check totals.
    EhfLine l;
    l.id = 33;
    l.count = 4;
    l.price = 250;
    l.sum = 1000;
    l.text = QStringLiteral("Ladeboks 22 kW");
    l.productCode = QStringLiteral("LB-22");
    i.lines = {l};
    return i;
}

void TestInvoiceEHF::checkNumbers_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("org");
    QTest::addColumn<bool>("account");

    // An organisation number may carry blanks, a leading NO and a trailing MVA. Other letters, a
    // wrong last digit or eight digits make it invalid.
    QTest::newRow("org") << "914736250" << true << false;
    QTest::newRow("org with blanks") << "974 760 673" << true << false;
    QTest::newRow("org wrong check digit") << "914736251" << false << false;
    QTest::newRow("org eight digits") << "91473625" << false << false;
    // The VAT number's forms of the same organisation number.
    QTest::newRow("org as VAT number") << "NO914736250MVA" << true << false;
    QTest::newRow("org with MVA") << "914 736 250 MVA" << true << false;
    QTest::newRow("org as VAT number, spaced") << "NO 914 736 250 MVA" << true << false;
    QTest::newRow("org with other letters") << "914736250 AS" << false << false;
    QTest::newRow("org MVA alone") << "MVA" << false << false;
    QTest::newRow("org MVA wrong check digit") << "914 736 251 MVA" << false << false;
    // Account numbers pass with or without dots, and a changed last digit fails the check. Empty
    // text is neither kind.
    QTest::newRow("account") << "3201.22.45776" << false << true;
    QTest::newRow("account plain") << "86011117947" << false << true;
    QTest::newRow("account wrong check digit") << "86011117948" << false << false;
    QTest::newRow("empty") << "" << false << false;
}

void TestInvoiceEHF::checkNumbers()
{
    QFETCH(QString, text);
    QFETCH(bool, org);
    QFETCH(bool, account);
    // Every row is tried against both checks, so a valid organisation number must fail as an
    // account number and the other way round.
    QCOMPARE(IsOrgNumber(text), org);
    QCOMPARE(IsAccountNumber(text), account);
}

void TestInvoiceEHF::seedInvoiceFromDatabase()
{
    EhfInvoice invoice;
    QString message;
    // Reads invoice 1, number 10418, with its nine lines from the seed data.
    QVERIFY(ReadEhfInvoice(f->db(), 1, &invoice, &message));
    QCOMPARE(invoice.number, QStringLiteral("10418"));
    QCOMPARE(invoice.buyerId, QStringLiteral("10006"));
    QCOMPARE(invoice.buyerCountry, QStringLiteral("NO"));
    QCOMPARE(invoice.lines.size(), 9);
    // Takes the seller from the settings init wrote, so the organisation number goes through the
    // same path the application uses.
    const EhfResult r = WriteEhfInvoice(invoice, EhfSellerFromSettings());
    QVERIFY2(r.ok(), qPrintable(r.refusalText()));
    validate(r.document);
    const QString &d = r.document;
    expectParts(d,
                {QStringLiteral("<cbc:CompanyID>NO914736250MVA</cbc:CompanyID>"),
                 QStringLiteral("<cbc:CompanyID>914736250</cbc:CompanyID>"),
                 QStringLiteral("<cbc:ID schemeID=\"BBAN\">32012245776</cbc:ID>"),
                 QStringLiteral("<cbc:Name>Åsane Borettslag</cbc:Name>"),
                 QStringLiteral("<cbc:CompanyID>948520370</cbc:CompanyID>"),
                 QStringLiteral("<cbc:Line>5116 ULSET</cbc:Line>"),
                 QStringLiteral("<cbc:ActualDeliveryDate>2026-12-10</cbc:ActualDeliveryDate>"),
                 QStringLiteral("<!--Generated by Brevandolin 6-->")});
    // The stored totals of the seed invoice follow from its lines.
    QVERIFY(d.contains(QStringLiteral(
            "<cbc:LineExtensionAmount currencyID=\"NOK\">75654.00</cbc:LineExtensionAmount>")));
    // 94567.50 is 75654.00 × 1.25.
    QVERIFY(d.contains(
            QStringLiteral("<cbc:PayableAmount currencyID=\"NOK\">94567.50</cbc:PayableAmount>")));
    // No made-up buyer, no database id as payment reference.
    QVERIFY(!d.contains(QStringLiteral("888888888")));
    QVERIFY(!d.contains(QStringLiteral("PaymentID")));
}

void TestInvoiceEHF::escaping()
{
    EhfInvoice invoice = plainInvoice();
    EhfSeller s = seller();
    // All five XML special characters in one name. Each must come out as its entity, as the check
    // below shows.
    s.name = QStringLiteral("Fjordlys & \"Sønner\" <AS> 'Bergen'");
    // The control character 0x01 may not appear in XML 1.0 text, and the check below requires it
    // to be gone. The characters after it must come through unchanged.
    invoice.lines[0].text = QStringLiteral("Kabel <5x2.5> & rør") + QChar(0x01) +
            QStringLiteral(" \xF0\x9F\x94\x8C");
    invoice.lines[0].mark = QStringLiteral("A&B");
    // CR LF breaks with an empty line in between. The three non-empty parts become three address
    // lines and the empty part is skipped.
    invoice.deliveryAddress = QStringLiteral("Bygg \"C\"\r\n<bak>\r\n\r\n5116 ULSET");
    const EhfResult r = WriteEhfInvoice(invoice, s);
    QVERIFY(r.ok());
    validate(r.document);
    QVERIFY(r.document.contains(
            QStringLiteral("Fjordlys &amp; &quot;Sønner&quot; &lt;AS&gt; &apos;Bergen&apos;")));
    QVERIFY(r.document.contains(
            QStringLiteral("<cbc:Name>Kabel &lt;5x2.5&gt; &amp; rør \xF0\x9F\x94\x8C</cbc:Name>")));
    QVERIFY(!r.document.contains(QChar(0x01)));
    QVERIFY(r.document.contains(QStringLiteral("<cbc:LineID>A&amp;B</cbc:LineID>")));
    QCOMPARE(r.document.count(QStringLiteral("<cac:AddressLine>")), 3);
    QVERIFY(r.document.contains(QStringLiteral("<cbc:Line>&lt;bak&gt;</cbc:Line>")));
}

void TestInvoiceEHF::mixedRatesAndQuantities()
{
    EhfInvoice invoice = plainInvoice();
    // Builds a line with an explicit VAT code. In these rows, code 0 gives 25 %, 1 gives 15 % and
    // 4 gives 0 %, as the expected subtotals show.
    auto line = [](int id, double count, double price, double sum, int code) {
        EhfLine l;
        l.id = id;
        l.count = count;
        l.price = price;
        l.sum = sum;
        l.vatCode = code;
        l.text = QStringLiteral("Vare %1").arg(id);
        return l;
    };
    // 25 %, 15 % (with 10 % discount), 0 %, and 25 % again with an odd count.
    invoice.lines = {line(1, 2.5, 40, 100, 0), line(2, 3, 80, 216, 1), line(3, 0.125, 400, 50, 4),
                     line(4, 1.23456, 10, 12.3456, 0)};
    const EhfResult r = WriteEhfInvoice(invoice, seller());
    QVERIFY(r.ok());
    validate(r.document);
    const QString &d = r.document;
    // Quantities keep up to four decimals (1.23456 becomes 1.2346), whole counts show one decimal
    // (3.0), and prices show two.
    expectParts(d,
                {QStringLiteral("<cbc:InvoicedQuantity unitCode=\"NMP\">2.5<"),
                 QStringLiteral("<cbc:InvoicedQuantity unitCode=\"NMP\">3.0<"),
                 QStringLiteral("<cbc:InvoicedQuantity unitCode=\"NMP\">0.125<"),
                 QStringLiteral("<cbc:InvoicedQuantity unitCode=\"NMP\">1.2346<"),
                 QStringLiteral("<cbc:PriceAmount currencyID=\"NOK\">80.00</cbc:PriceAmount>")});
    // Per rate: 25 %: 100 + 12.35 = 112.35, tax 28.09; 15 %: 216, tax 32.40; 0 %: 50.
    QCOMPARE(d.count(QStringLiteral("<cac:TaxSubtotal>")), 3);
    expectParts(d,
                {QStringLiteral("<cbc:TaxableAmount currencyID=\"NOK\">112.35</cbc:TaxableAmount>\n"
                                "<cbc:TaxAmount currencyID=\"NOK\">28.09</cbc:TaxAmount>\n"
                                "<cac:TaxCategory>\n<cbc:ID>S</cbc:ID>\n"
                                "<cbc:Percent>25.00</cbc:Percent>"),
                 QStringLiteral("<cbc:TaxableAmount currencyID=\"NOK\">216.00</cbc:TaxableAmount>\n"
                                "<cbc:TaxAmount currencyID=\"NOK\">32.40</cbc:TaxAmount>"),
                 QStringLiteral("<cbc:TaxableAmount currencyID=\"NOK\">50.00</cbc:TaxableAmount>\n"
                                "<cbc:TaxAmount currencyID=\"NOK\">0.00</cbc:TaxAmount>\n"
                                "<cac:TaxCategory>\n<cbc:ID>Z</cbc:ID>"),
                 QStringLiteral("<cac:TaxTotal>\n<cbc:TaxAmount currencyID=\"NOK\">60.49<"),
                 QStringLiteral("<cbc:LineExtensionAmount currencyID=\"NOK\">378.35<"),
                 QStringLiteral("<cbc:TaxInclusiveAmount currencyID=\"NOK\">438.84<"),
                 QStringLiteral("<cbc:PayableAmount currencyID=\"NOK\">438.84<")});
    // Line tax from the line's sum after discount.
    QVERIFY(d.contains(QStringLiteral("<cac:TaxTotal>\n<cbc:TaxAmount currencyID=\"NOK\">32.40<")));
}

void TestInvoiceEHF::fixedPrice()
{
    EhfInvoice invoice = plainInvoice();
    // A second copy of the line shows that a locked price replaces any number of lines with one.
    invoice.lines.append(invoice.lines.first());
    invoice.priceLocked = true;
    invoice.lockedPrice = 90000;
    // VAT code 1 is 15 %, so 90000 × 1.15 = 103500.00 payable.
    invoice.vatCode = 1;
    invoice.priceLockText = QStringLiteral("Fastpris montasje");
    const EhfResult r = WriteEhfInvoice(invoice, seller());
    QVERIFY(r.ok());
    validate(r.document);
    QCOMPARE(r.document.count(QStringLiteral("<cac:InvoiceLine>")), 1);
    QVERIFY(r.document.contains(QStringLiteral("<cbc:Name>Fastpris montasje</cbc:Name>")));
    QVERIFY(r.document.contains(QStringLiteral("<cbc:InvoicedQuantity unitCode=\"NMP\">1.0<")));
    QVERIFY(r.document.contains(QStringLiteral("<cbc:Percent>15.00</cbc:Percent>")));
    QVERIFY(r.document.contains(
            QStringLiteral("<cbc:PayableAmount currencyID=\"NOK\">103500.00<")));
    // Without a text of its own the fixed price is named by the subject.
    invoice.priceLockText.clear();
    QVERIFY(WriteEhfInvoice(invoice, seller())
                    .document.contains(QStringLiteral("<cbc:Name>Ladeanlegg</cbc:Name>")));
}

void TestInvoiceEHF::tenderCountsGroupHeaders()
{
    // With object_tag set and the seed lines removed, invoice 1 gets one row without a product
    // code whose text equals its customer order, plus two coded rows in the same group.
    QVERIFY(f->exec(QStringLiteral("UPDATE invoice SET object_tag=1 WHERE id=1")));
    QVERIFY(f->exec(QStringLiteral("DELETE FROM items WHERE invoiceid=1")));
    const QVariantMap header = {{QStringLiteral("productcode"), QString()},
                                {QStringLiteral("customerorder"), QStringLiteral("Gruppe A")},
                                {QStringLiteral("producttext"), QStringLiteral("Gruppe A")}};
    insertLine(*f, QStringLiteral("invoiceid"), 1, {500, 2, 0, 0, 0, 0}, header);
    for (const char *code : {"K1", "K2"})
        insertLine(*f, QStringLiteral("invoiceid"), 1, {400, 1, 0, 0, 0, 0},
                   {{QStringLiteral("productcode"), QString::fromLatin1(code)},
                    {QStringLiteral("customerorder"), QStringLiteral("Gruppe A")}});
    EhfInvoice invoice;
    QString message;
    QVERIFY(ReadEhfInvoice(f->db(), 1, &invoice, &message));
    // Only the group header becomes an EHF line. Its total of 1000.00 equals 500 × 2, and the two
    // coded rows of 400 are not added.
    QCOMPARE(invoice.lines.size(), 1);
    const EhfResult r = WriteEhfInvoice(invoice, seller());
    validate(r.document);
    QVERIFY(r.document.contains(
            QStringLiteral("<cbc:LineExtensionAmount currencyID=\"NOK\">1000.00<")));
}

void TestInvoiceEHF::creditNote()
{
    EhfInvoice invoice = plainInvoice();
    // A negative count and sum give quantity -4.0, tax -250.00 and payable -1250.00, and the
    // schema must still accept them.
    invoice.lines[0].count = -4;
    invoice.lines[0].sum = -1000;
    const EhfResult r = WriteEhfInvoice(invoice, seller());
    QVERIFY(r.ok());
    validate(r.document);
    QVERIFY(r.document.contains(QStringLiteral("<cbc:InvoicedQuantity unitCode=\"NMP\">-4.0<")));
    QVERIFY(r.document.contains(
            QStringLiteral("<cac:TaxTotal>\n<cbc:TaxAmount currencyID=\"NOK\">-250.00<")));
    QVERIFY(r.document.contains(QStringLiteral("<cbc:PayableAmount currencyID=\"NOK\">-1250.00<")));
}

void TestInvoiceEHF::otherCurrency()
{
    EhfInvoice invoice = plainInvoice();
    // The currency only changes the codes: the amounts are not converted, and no NOK remains
    // anywhere in the document.
    invoice.currency = QStringLiteral("EUR");
    const EhfResult r = WriteEhfInvoice(invoice, seller());
    QVERIFY(r.ok());
    validate(r.document);
    QVERIFY(r.document.contains(QStringLiteral("<cbc:DocumentCurrencyCode>EUR<")));
    QVERIFY(r.document.contains(QStringLiteral("<cbc:PayableAmount currencyID=\"EUR\">1250.00<")));
    QVERIFY(!r.document.contains(QStringLiteral("NOK")));
    // No currency means kroner.
    invoice.currency.clear();
    QVERIFY(WriteEhfInvoice(invoice, seller())
                    .document.contains(QStringLiteral("<cbc:DocumentCurrencyCode>NOK<")));
}

void TestInvoiceEHF::emptyDatesLeaveElementsOut()
{
    EhfInvoice invoice = plainInvoice();
    // A default-constructed QDate is invalid and stands for a missing date.
    invoice.deliveryDate = QDate();
    invoice.dueDate = QDate();
    const EhfResult r = WriteEhfInvoice(invoice, seller());
    validate(r.document);
    QVERIFY(!r.document.contains(QStringLiteral("Delivery")));
    QVERIFY(!r.document.contains(QStringLiteral("PaymentDueDate")));
    // A zero date stored reads as none.
    QVERIFY(f->exec(QStringLiteral("SET SESSION sql_mode=''")));
    QVERIFY(f->exec(QStringLiteral("UPDATE invoice SET paymentdate='0000-00-00', "
                                   "deliverydate=NULL, deliveryaddress=NULL WHERE id=1")));
    EhfInvoice stored;
    QString message;
    QVERIFY(ReadEhfInvoice(f->db(), 1, &stored, &message));
    QVERIFY(!stored.dueDate.isValid());
    // A NULL delivery date and address must also give a document the schema accepts.
    validate(WriteEhfInvoice(stored, seller()).document);
}

void TestInvoiceEHF::refusals_data()
{
    QTest::addColumn<int>("fault");
    QTest::addColumn<QString>("problem");

    // Each row breaks one field of plainInvoice or seller(), chosen by the fault number in
    // refusals, and expects exactly that problem text.
    QTest::newRow("no date") << 0 << "Fakturaen har ingen fakturadato.";
    QTest::newRow("no lines") << 1 << "Fakturaen har ingen varelinjer.";
    QTest::newRow("no customer") << 2 << "Fakturaen har ingen kunde.";
    QTest::newRow("org number") << 3
                                << "Firmaets organisasjonsnummer (\"914736251\") er ikke et gyldig "
                                   "organisasjonsnummer.";
    QTest::newRow("account number")
            << 4 << "Firmaets kontonummer (\"1234.56.78901\") er ikke et gyldig kontonummer.";
    QTest::newRow("currency") << 5 << "Valutaen \"KRN\" er ikke en gyldig valutakode.";
}

void TestInvoiceEHF::refusals()
{
    QFETCH(int, fault);
    QFETCH(QString, problem);
    EhfInvoice invoice = plainInvoice();
    EhfSeller s = seller();
    switch (fault) {
    case 0:
        invoice.issueDate = QDate();
        break;
    case 1:
        invoice.lines.clear();
        break;
    case 2:
        invoice.hasBuyer = false;
        break;
    case 3:
        s.orgNumber = QStringLiteral("914736251");
        break;
    case 4:
        s.accountNumber = QStringLiteral("1234.56.78901");
        break;
    default:
        invoice.currency = QStringLiteral("KRN");
    }
    const EhfResult r = WriteEhfInvoice(invoice, s);
    // A refused invoice yields no document. refusalText puts the heading line before the problems.
    QVERIFY(r.document.isEmpty());
    QCOMPARE(r.problems, QStringList {problem});
    QCOMPARE(r.refusalText(), QStringLiteral("EHF-fakturaen kan ikke lages:\n") + problem);
}

void TestInvoiceEHF::twoPressesTwoDocuments()
{
    openOn(m, m->InvoiceTable, 1);
    TInvoiceEHFform *form = EnsureInvoiceEHFform();
    // Text already in the memo must be kept, and each press appends after it.
    form->Memo->setPlainText(QStringLiteral("Tidligere tekst"));
    // Two real clicks, each of which must append one complete document without showing a message.
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QTest::mouseClick(form->Button1, Qt::LeftButton);
    QVERIFY(f->prompt().messages.isEmpty());
    const QString text = form->Memo->toPlainText();
    QVERIFY(text.startsWith(QStringLiteral("Tidligere tekst\n<?xml")));
    // Drops the earlier text's line, then splits on the XML declaration. The split removes the
    // declaration, so validate gets it back as a prefix.
    const QStringList documents =
            text.mid(text.indexOf(QLatin1Char('\n')) + 1)
                    .split(QStringLiteral("<?xml version"), Qt::SkipEmptyParts);
    QCOMPARE(documents.size(), 2);
    for (const QString &d : documents)
        validate(QStringLiteral("<?xml version") + d);
    // Both presses produce the same document.
    QCOMPARE(documents.at(0).trimmed(), documents.at(1).trimmed());
}

void TestInvoiceEHF::refusedPressAppendsNothing()
{
    RegWriteString(QStringLiteral("Firma_KontoNr"), QString());
    // Three faults at once: no account number in the settings, no customer (companyid 0) and "kr"
    // as the currency.
    QVERIFY(f->exec(QStringLiteral("UPDATE invoice SET companyid=0, currency='kr' WHERE id=1")));
    openOn(m, m->InvoiceTable, 1);
    TInvoiceEHFform *form = EnsureInvoiceEHFform();
    form->Memo->clear();
    form->Button1Click();
    QVERIFY(form->Memo->toPlainText().isEmpty());
    QCOMPARE(f->prompt().messages.size(), 1);
    // The message holds the heading plus one line per problem, so 1 + 3 = 4 lines.
    const QStringList lines = f->prompt().messages.first().split(QLatin1Char('\n'));
    QCOMPARE(lines.value(0), QStringLiteral("EHF-fakturaen kan ikke lages:"));
    QCOMPARE(lines.size(), 4); // customer, account, currency
}

// The sample business's settings as "--eksempeldata" gives them: a new invoice is due in 14
// days without a word about the invoice settings, and the seed invoice goes out as EHF with
// the organisation number written "914 736 250 MVA".
void TestInvoiceEHF::sampleBusinessSendsItsInvoice()
{
    // Replaces the settings init wrote with the sample business's settings, including the
    // organisation number with blanks and MVA.
    QVERIFY(SeedData::applySettings());
    Dataset *invoices = m->InvoiceTable;
    m->TableOpen(invoices, false, false);
    // A new row only to read its defaults. cancel discards it so nothing is stored.
    QVERIFY(invoices->append());
    QCOMPARE(invoices->fieldByName(QStringLiteral("payment")).asString(),
             QStringLiteral("14 dager"));
    QCOMPARE(invoices->fieldByName(QStringLiteral("paymentdate")).asDate(),
             QDate::currentDate().addDays(14));
    invoices->cancel();
    QVERIFY(f->prompt().messages.isEmpty());

    EhfInvoice invoice;
    QString message;
    QVERIFY(ReadEhfInvoice(f->db(), 1, &invoice, &message));
    const EhfResult r = WriteEhfInvoice(invoice, EhfSellerFromSettings());
    QVERIFY2(r.ok(), qPrintable(r.refusalText()));
    validate(r.document);
    // The organisation number stored as "914 736 250 MVA" comes out in both forms.
    expectParts(r.document,
                {QStringLiteral("<cbc:CompanyID>NO914736250MVA</cbc:CompanyID>"),
                 QStringLiteral("<cbc:CompanyID>914736250</cbc:CompanyID>"),
                 QStringLiteral("<cbc:Name>Fjordlys Elektro AS</cbc:Name>"),
                 QStringLiteral("<cbc:PostalZone>5257</cbc:PostalZone>")});
}

QTEST_MAIN(TestInvoiceEHF)
#include "tst_invoiceehf.moc"
