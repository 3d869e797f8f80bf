/*
 * Tests the product list and label print windows. It clicks their controls and checks the print
 * globals, the stored settings, the messages and the jobs that reach a fake spooler. The spooler
 * knows only the "Kontor" and "Etikett" printers. The preview hook is replaced by a function that
 * does nothing, and the product table is limited to five rows. The windows are globals created by
 * the Show… calls and deleted in cleanup, and a test can drive a window after clicking its button.
 */
#include "DataModuleFixture.h"
#include "PrintTestSupport.h"
#include "TestDatabase.h"

#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "platform/Dataset.h"
#include "printing/PrintEngine.h"
#include "printing/PrintProducts.h"
#include "registers/ui/ProductPrint.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

// The product list and label print windows on the seed's products, printing through printers
// that exist only in the test.
class TestProductPrintWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void listOptionsStored();
    void eanFollowsBarcode();
    void labelJobsForTheSelection();
    void labelJobsForTheCurrentProduct();
    void refusedLabelsToldOnce();
    void closingStoresWithoutPrinting();
    void unknownLabelPrinter();
    void labelEditsThatAreNoNumbers();

private:
    TProductLabelPrintForm *showLabels();

    std::unique_ptr<DataModuleFixture> f;
    std::unique_ptr<FakeSpooler> spooler;
    TDatabaseModule *m = nullptr;
};

void TestProductPrintWindows::init()
{
    f = std::make_unique<DataModuleFixture>();
    QVERIFY2(f->isValid(), qPrintable(f->error()));
    m = f->module();
    spooler = std::make_unique<FakeSpooler>();
    spooler->knownPrinters = {QStringLiteral("Kontor"), QStringLiteral("Etikett")};
    // Replaced by a function that does nothing, so runs with preview enabled finish without
    // showing anything.
    PrintEngine::setPreviewHook([] {});
    // Five products, so a selection print covers exactly five labels.
    m->ProductTable->setFilterSql(QStringLiteral("id<=5"));
    m->TableOpen(m->ProductTable, false, false);
    QCOMPARE(m->ProductTable->recordCount(), 5);
    UseLabelPrinter = false;
}

void TestProductPrintWindows::cleanup()
{
    // The forms are deleted before the fixture, while the module they refer to still exists.
    delete ProductPrintForm;
    delete ProductLabelPrintForm;
    PrintEngine::setPreviewHook({});
    spooler.reset();
    m = nullptr;
    f.reset();
}

TProductLabelPrintForm *TestProductPrintWindows::showLabels()
{
    ShowProductLabelPrintForm();
    // Runs the pending events once the window has been shown, before the test reads its controls.
    QCoreApplication::processEvents();
    return ProductLabelPrintForm;
}

void TestProductPrintWindows::listOptionsStored()
{
    ShowProductPrintForm();
    TProductPrintForm *w = ProductPrintForm;
    // Index 2 is the stock list: the title becomes "Lagerliste" and the kind becomes
    // ProductStockList.
    w->PrintModeCombo->setCurrentIndex(2);
    w->BarcodeBox->setChecked(true);
    w->EanBox->setChecked(true);
    w->SeparatorBox->setChecked(true);
    w->PreView->setChecked(true);
    // Set to null first, so the check below shows that the click chose the layout.
    PrintLayoutProc = nullptr;
    w->BitBtn1->click();
    QCOMPARE(PrintTitle, QStringLiteral("Lagerliste"));
    QCOMPARE(ProductListKind, int(ProductStockList));
    QVERIFY(PrintLayoutProc == PrintProductList);
    QVERIFY(ProductPrintBarCode && ProductPrintBarCodeEAN && ProductPrintSeperatorLine);
    QVERIFY(!ProductPrintDoubleFeed && !ProductPrintFromStart && !ProductPrintProductLine);
    QCOMPARE(RegReadInt(QStringLiteral("ProductPrintMode")), 2);
    QVERIFY(RegReadBool(QStringLiteral("ProductPrintBarCodeEAN")));
    QVERIFY(!RegReadBool(QStringLiteral("ProductPrintDoubleFeed")));
    QVERIFY(!w->isVisible());
    // Preview was ticked, so nothing reaches the spooler.
    QVERIFY(spooler->jobs.isEmpty()); // previewed

    // Shown again, the window takes what was stored.
    ShowProductPrintForm();
    QCOMPARE(w->PrintModeCombo->currentIndex(), 2);
    QVERIFY(w->SeparatorBox->isChecked());
    QVERIFY(!w->ProductLineBox->isChecked());
}

// "Ta med EAN-nummer" cannot be changed while "Ta med strekkode" is off, but keeps its value.
void TestProductPrintWindows::eanFollowsBarcode()
{
    // Barcode is stored as off and EAN as on, so the EAN box is disabled but ticked. Ticking the
    // barcode box enables it again.
    RegWriteBool(QStringLiteral("ProductPrintBarCode"), false);
    RegWriteBool(QStringLiteral("ProductPrintBarCodeEAN"), true);
    ShowProductPrintForm();
    TProductPrintForm *w = ProductPrintForm;
    QVERIFY(!w->EanBox->isEnabled());
    QVERIFY(w->EanBox->isChecked());
    w->BarcodeBox->setChecked(true);
    QVERIFY(w->EanBox->isEnabled());
}

// "Antall:" 3 over five listed products: fifteen landscape jobs on the label printer, three
// per product in list order; "Skriver_VisDialog" is as before, and the box is unticked.
void TestProductPrintWindows::labelJobsForTheSelection()
{
    // The stored value is "0" before printing and must be the same afterwards.
    RegWriteString(QStringLiteral("Skriver_VisDialog"), QStringLiteral("0"));
    RegWriteString(QStringLiteral("LabelPrinterName"), QStringLiteral("Etikett"));
    TProductLabelPrintForm *w = showLabels();
    QCOMPARE(w->PrinterCombo->currentText(), QStringLiteral("Etikett"));
    w->DirectBox->setChecked(true);
    w->CopiesEdit->setText(QStringLiteral("3"));
    w->SelectionBox->setChecked(true);
    m->ProductTable->setRecNo(3);
    w->BitBtn1->click();
    // Five products times 3 copies gives 15 jobs, each one landscape on "Etikett".
    QCOMPARE(spooler->jobs.size(), 15);
    for (const FakeSpooler::Job &job : std::as_const(spooler->jobs)) {
        QVERIFY(job.landscape);
        QCOMPARE(job.printer, QStringLiteral("Etikett"));
        QCOMPARE(job.title, QStringLiteral("ProduktEtikett"));
    }
    QCOMPARE(RegReadString(QStringLiteral("Skriver_VisDialog")), QStringLiteral("0"));
    QVERIFY(!UseLabelPrinter);
    QVERIFY(!w->SelectionBox->isChecked());
    // The current record is back at 3 after walking the selection, and the selection box is
    // unticked.
    QCOMPARE(m->ProductTable->recNo(), 3);
    QVERIFY(!w->isVisible());
}

// A label printer that refuses the first label is told of once: the other labels of the
// selection and their copies are not tried, and the list is as it was.
void TestProductPrintWindows::refusedLabelsToldOnce()
{
    RegWriteString(QStringLiteral("Skriver_VisDialog"), QStringLiteral("0"));
    RegWriteString(QStringLiteral("LabelPrinterName"), QStringLiteral("Etikett"));
    // The spooler refuses every job, so after one message no further label or copy is tried.
    spooler->failSpool = true;
    TProductLabelPrintForm *w = showLabels();
    w->DirectBox->setChecked(true);
    w->CopiesEdit->setText(QStringLiteral("3"));
    w->SelectionBox->setChecked(true);
    m->ProductTable->setRecNo(3);
    w->BitBtn1->click();
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Utskriften ble ikke skrevet ut fordi skriveren "
                                         "«Etikett» ikke tok imot den.")});
    QCOMPARE(RegReadString(QStringLiteral("Skriver_VisDialog")), QStringLiteral("0"));
    QVERIFY(!UseLabelPrinter);
    QCOMPARE(m->ProductTable->recNo(), 3);
    QVERIFY(!w->isVisible());
}

void TestProductPrintWindows::labelJobsForTheCurrentProduct()
{
    RegWriteString(QStringLiteral("LabelPrinterName"), QStringLiteral("Etikett"));
    TProductLabelPrintForm *w = showLabels();
    w->DirectBox->setChecked(false);
    w->CopiesEdit->setText(QStringLiteral("x"));
    // Without direct printing the printer question comes first; "Nei" prints nothing.
    f->prompt().yesNoAnswers = {false};
    w->BitBtn1->click();
    QVERIFY(spooler->jobs.isEmpty());
    f->prompt().yesNoAnswers = {true};
    // The form behind w is shown again, so w is still used for the second click.
    showLabels();
    w->DirectBox->setChecked(false);
    w->CopiesEdit->setText(QStringLiteral("x"));
    w->BitBtn1->click();
    // The copies field holds "x", so one copy is printed.
    QCOMPARE(spooler->jobs.size(), 1); // copies not a number: 1
    QVERIFY(spooler->jobs.first().landscape);
}

void TestProductPrintWindows::closingStoresWithoutPrinting()
{
    // A stored height of 0 shows as 12 in the window. On closing, 12 is stored back.
    RegWriteInt(QStringLiteral("ProductLabelBarcodeHeight"), 0);
    TProductLabelPrintForm *w = showLabels();
    QCOMPARE(w->BarcodeHeightEdit->text(), QStringLiteral("12"));
    QCOMPARE(w->BarcodeWidthEdit->text(), QStringLiteral("30"));
    QCOMPARE(w->FontSizeEdit->text(), QStringLiteral("8"));
    QVERIFY(w->BarcodeBox->isChecked());
    QVERIFY(!w->PriceBox->isChecked());
    w->MarginLeftEdit->setText(QStringLiteral("7"));
    w->PriceBox->setChecked(true);
    // Index 1 is the second known printer, "Etikett". Closing stores both its name and the index.
    w->PrinterCombo->setCurrentIndex(1);
    w->close();
    QVERIFY(spooler->jobs.isEmpty());
    QCOMPARE(RegReadString(QStringLiteral("ProductLabelMarginLeft")), QStringLiteral("7"));
    QCOMPARE(ProductLabelMarginLeft, 7);
    QVERIFY(RegReadBool(QStringLiteral("ProductLabelPrintPrice")));
    QVERIFY(ProductLabelPrintPrice);
    QCOMPARE(RegReadString(QStringLiteral("ProductLabelBarcodeHeight")), QStringLiteral("12"));
    QCOMPARE(RegReadString(QStringLiteral("LabelPrinterName")), QStringLiteral("Etikett"));
    QCOMPARE(RegReadInt(QStringLiteral("LabelPrinterIndex")), 1);
    QCOMPARE(RegReadString(QStringLiteral("LabelPrintFont")), QStringLiteral("8"));
}

void TestProductPrintWindows::unknownLabelPrinter()
{
    RegWriteString(QStringLiteral("LabelPrinterName"), QStringLiteral("Borte"));
    TProductLabelPrintForm *w = showLabels();
    // The stored name "Borte" is not among the spooler's printers and nothing is selected. Direct
    // printing therefore stops with one message and no job.
    w->PrinterCombo->setCurrentIndex(-1);
    w->DirectBox->setChecked(true);
    w->BitBtn1->click();
    QVERIFY(spooler->jobs.isEmpty());
    QCOMPARE(f->prompt().messages,
             QStringList {QStringLiteral("Etikettene ble ikke skrevet ut fordi etikettskriveren "
                                         "«Borte» ikke er installert på denne maskinen. Velg en "
                                         "annen skriver, eller slå av direkte utskrift.")});
}

void TestProductPrintWindows::labelEditsThatAreNoNumbers()
{
    TProductLabelPrintForm *w = showLabels();
    w->BarcodeHeightEdit->setText(QStringLiteral("høy"));
    w->BarcodeWidthEdit->setText(QStringLiteral("bred"));
    w->PosTopEdit->setText(QStringLiteral("?"));
    // Edits that are not numbers are stored as 0 for height and top, and as 24 for width.
    // storeOptions also chooses the label layout.
    w->storeOptions();
    QCOMPARE(ProductLabelBarcodeHeight, 0);
    QCOMPARE(ProductLabelBarcodeWidth, 24);
    QCOMPARE(ProductLabelPosTop, 0);
    QVERIFY(PrintLayoutProc == PrintProductLabel);
}

QTEST_MAIN(TestProductPrintWindows)
#include "tst_productprintwindows.moc"
