/*
 * Two print-option windows over the product table. The first picks a product-list layout and its
 * switches. The second sets label margins, fields, barcode size, printer and copies, then prints
 * labels. Each window reads its switches from the settings store when shown. It writes them back
 * to the store, and into print globals, before the print runs. The pointer-to-member tables below
 * drive both directions, so each switch stays paired with its key and its global. A print starts
 * once PrintTitle and PrintLayoutProc are set. Each window exists once, behind a global pointer
 * that its opener fills on demand.
 */
#include "registers/ui/ProductPrint.h"

#include "core/DataUnit.h"
#include "core/SettingsStore.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/DatasetValues.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"
#include "printing/PrintEngine.h"
#include "printing/PrintProducts.h"
#include "printing/PrintReads.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Null until the opener builds the window. The destructor and the quit callback both set it back
// to null, so the opener builds a fresh window on the next call.
TProductPrintForm *ProductPrintForm = nullptr;
TProductLabelPrintForm *ProductLabelPrintForm = nullptr;

namespace {

// Captions are read as UTF-8 so the Norwegian letters survive. Object names stay plain Latin-1.
QCheckBox *box(const char *name, const char *caption, QWidget *parent)
{
    auto *b = new QCheckBox(QString::fromUtf8(caption), parent);
    b->setObjectName(QString::fromLatin1(name));
    return b;
}

// A narrow edit for a short number. Its width goes through scaledPixels like every other size in
// these windows.
QLineEdit *numberEdit(const char *name, QWidget *parent)
{
    auto *e = new QLineEdit(parent);
    e->setObjectName(QString::fromLatin1(name));
    e->setMaximumWidth(scaledPixels(60, parent));
    return e;
}

// A stored text that is a number above 0, else the window's own value.
QString positiveOr(const QString &key, const QString &fallback)
{
    // The key is read twice: once to test it and once to return it. A stored " 15 " gives "15". A
    // stored "0", "-3" or "abc", or a missing key, makes toInt() return 0 and so yields the
    // fallback.
    return RegReadString(key).trimmed().toInt() > 0 ? RegReadString(key).trimmed() : fallback;
}

int numberOr(const QString &text, int fallback)
{
    // Text that tryParseWhole rejects, such as an empty text or "abc", yields the caller's
    // fallback rather than 0.
    int n = 0;
    return DatasetValues::tryParseWhole(text, &n) ? n : fallback;
}

// Each row pairs a check box of the list window with its settings key and its print global.
// formShow copies the key into the box, and BitBtn1Click copies the box into the global and the
// key. A new option therefore needs only a new row in listOptions.
struct ListOption
{
    QCheckBox *TProductPrintForm::*box;
    const char *key;
    bool *global;
};

const ListOption listOptions[] = {
        {&TProductPrintForm::BarcodeBox, "ProductPrintBarCode", &ProductPrintBarCode},
        {&TProductPrintForm::EanBox, "ProductPrintBarCodeEAN", &ProductPrintBarCodeEAN},
        {&TProductPrintForm::DoubleFeedBox, "ProductPrintDoubleFeed", &ProductPrintDoubleFeed},
        {&TProductPrintForm::FromStartBox, "ProductPrintFromStart", &ProductPrintFromStart},
        {&TProductPrintForm::SeparatorBox, "ProductPrintSeperatorLine", &ProductPrintSeperatorLine},
        {&TProductPrintForm::ProductLineBox, "ProductPrintProductLine", &ProductPrintProductLine},
};

// The same pairing for the label window's check boxes, read in formShow and written in
// storeOptions. The row order is also the order in which the boxes appear in the form.
struct LabelBox
{
    QCheckBox *TProductLabelPrintForm::*box;
    const char *key;
    bool *global;
};

const LabelBox labelBoxes[] = {
        {&TProductLabelPrintForm::BarcodeBox, "ProductLabelPrintBarcode",
         &ProductLabelPrintBarcode},
        {&TProductLabelPrintForm::EanBox, "ProductLabelPrintBarcodeEAN",
         &ProductLabelPrintBarcodeEAN},
        {&TProductLabelPrintForm::ProductCodeBox, "ProductLabelPrintProductCode",
         &ProductLabelPrintProductCode},
        {&TProductLabelPrintForm::ProductTextBox, "ProductLabelPrintProductText",
         &ProductLabelPrintProductText},
        {&TProductLabelPrintForm::ExtraTextBox, "ProductLabelPrintExtraText",
         &ProductLabelPrintExtraText},
        {&TProductLabelPrintForm::ProductGroupBox, "ProductLabelPrintProductGroup",
         &ProductLabelPrintProductGroup},
        {&TProductLabelPrintForm::PriceBox, "ProductLabelPrintPrice", &ProductLabelPrintPrice},
};

// Pairs each margin or position edit with its key, its int global, and the text shown while the
// key has never been written.
struct LabelEdit
{
    QLineEdit *TProductLabelPrintForm::*edit;
    const char *key;
    int *global;
    const char *initial;
};

const LabelEdit labelEdits[] = {
        {&TProductLabelPrintForm::MarginTopEdit, "ProductLabelMarginTop", &ProductLabelMarginTop,
         "2"},
        {&TProductLabelPrintForm::MarginLeftEdit, "ProductLabelMarginLeft", &ProductLabelMarginLeft,
         "4"},
        {&TProductLabelPrintForm::PosLeftEdit, "ProductLabelPosLeft", &ProductLabelPosLeft, "4"},
        {&TProductLabelPrintForm::PosRightEdit, "ProductLabelPosRight", &ProductLabelPosRight, "2"},
        {&TProductLabelPrintForm::PosTopEdit, "ProductLabelPosTop", &ProductLabelPosTop, "2"},
};

} // namespace

// ---------------------------------------------------------------- the product list print

TProductPrintForm::TProductPrintForm(QWidget *parent)
    : TOrderPrintWindow(parent, QStringLiteral("ProductPrintForm"),
                        QStringLiteral("Utskrift vareliste"), QStringLiteral("Utskrift vareliste"),
                        QStringLiteral("Forhåndsvisning"), false)
{
    // Options are stacked in optionsLayout() in the order they are added here.
    QVBoxLayout *options = optionsLayout();
    options->addWidget(new QLabel(QStringLiteral("Utskrift av:"), this));
    PrintModeCombo = new QComboBox(this);
    PrintModeCombo->setObjectName(QStringLiteral("PrintModeCombo"));
    // The item order fixes ProductListKind. Index 0, the price list, becomes kind 1, and the
    // barcode list becomes kind 5.
    PrintModeCombo->addItems({QStringLiteral("Prisliste (utpriser)"), QStringLiteral("Kostpriser"),
                              QStringLiteral("Lagerliste"), QStringLiteral("Lagerverdi"),
                              QStringLiteral("Strekkodeliste")});
    options->addWidget(PrintModeCombo);
    BarcodeBox = box("BarcodeBox", "Ta med strekkode", this);
    EanBox = box("EanBox", "Ta med EAN-nummer", this);
    DoubleFeedBox = box("DoubleFeedBox", "Dobbel linjeavstand", this);
    FromStartBox = box("FromStartBox", "Skriv ut i fra start", this);
    SeparatorBox = box("SeparatorBox", "Streklinje mellom hver 5. vare", this);
    ProductLineBox = box("ProductLineBox", "Strek under hver vare", this);
    for (QCheckBox *b :
         {BarcodeBox, EanBox, DoubleFeedBox, FromStartBox, SeparatorBox, ProductLineBox})
        options->addWidget(b);
    // The EAN box can only be changed while barcodes are included.
    connect(BarcodeBox, &QCheckBox::toggled, EanBox, &QCheckBox::setEnabled);
    options->addWidget(PreView);
    options->addWidget(BitBtn1, 0, Qt::AlignLeft);
    options->addStretch(1);
    resize(scaledPixels(420, this), scaledPixels(420, this));
}

TProductPrintForm::~TProductPrintForm()
{
    if (ProductPrintForm == this)
        ProductPrintForm = nullptr;
}

void TProductPrintForm::formShow()
{
    showFrame();
    for (const ListOption &o : listOptions)
        (this->*o.box)->setChecked(RegReadBool(QString::fromLatin1(o.key)));
    // setChecked emits toggled only when the state changes. The EAN box's enabled state is
    // therefore set here directly, for the case where the barcode box already held the stored
    // state.
    EanBox->setEnabled(BarcodeBox->isChecked());
    const int mode = RegReadInt(QStringLiteral("ProductPrintMode"));
    // A stored mode outside 0 to count-1 falls back to index 0, the price list.
    PrintModeCombo->setCurrentIndex(mode >= 0 && mode < PrintModeCombo->count() ? mode : 0);
}

void TProductPrintForm::BitBtn1Click()
{
    // The chosen combo text also becomes the print's title.
    PrintTitle = PrintModeCombo->currentText();
    ProductListKind = PrintModeCombo->currentIndex() + 1;
    for (const ListOption &o : listOptions) {
        *o.global = (this->*o.box)->isChecked();
        RegWriteBool(QString::fromLatin1(o.key), *o.global);
    }
    // The layout procedure and every switch global must be set before previewOrPrint starts the
    // print.
    PrintLayoutProc = PrintProductList;
    RegWriteInt(QStringLiteral("ProductPrintMode"), PrintModeCombo->currentIndex());
    previewOrPrint();
    close();
}

// ---------------------------------------------------------------- the label print

TProductLabelPrintForm::TProductLabelPrintForm(QWidget *parent)
    : TOrderPrintWindow(parent, QStringLiteral("ProductLabelPrintform"), QStringLiteral("Etikett"),
                        QStringLiteral("Etikett"), QString(), false)
{
    // This window is given no preview caption and prints without a preview, so the inherited
    // preview control is hidden.
    PreView->hide();
    auto *form = new QFormLayout;
    optionsLayout()->addLayout(form);
    MarginTopEdit = numberEdit("MarginTopEdit", this);
    MarginLeftEdit = numberEdit("MarginLeftEdit", this);
    PosLeftEdit = numberEdit("PosLeftEdit", this);
    PosRightEdit = numberEdit("PosRightEdit", this);
    PosTopEdit = numberEdit("PosTopEdit", this);
    // One validator, owned by the window, accepts 0 to 9999 for the two visible margins. The
    // hidden position edits and the barcode and font edits get no validator.
    auto *digits = new QIntValidator(0, 9999, this);
    MarginTopEdit->setValidator(digits);
    MarginLeftEdit->setValidator(digits);
    form->addRow(QStringLiteral("Etikett Toppmarg:"), MarginTopEdit);
    form->addRow(QStringLiteral("Etikett Venstremarg:"), MarginLeftEdit);
    // The hidden edits still take part: formShow fills them and storeOptions writes them, both
    // through the labelEdits table.
    for (QLineEdit *hidden : {PosLeftEdit, PosRightEdit, PosTopEdit})
        hidden->hide();
    BarcodeBox = box("BarcodeBox", "Strekkode", this);
    EanBox = box("EanBox", "EAN-nummer", this);
    ProductCodeBox = box("ProductCodeBox", "Varenummer", this);
    ProductTextBox = box("ProductTextBox", "Varetekst", this);
    ExtraTextBox = box("ExtraTextBox", "Ekstratekst", this);
    ProductGroupBox = box("ProductGroupBox", "Varegruppe", this);
    PriceBox = box("PriceBox", "Pris", this);
    // Boxes are added in labelBoxes order, each on a row without a label text.
    for (const LabelBox &b : labelBoxes)
        form->addRow(QString(), this->*b.box);
    BarcodeHeightEdit = numberEdit("BarcodeHeightEdit", this);
    BarcodeWidthEdit = numberEdit("BarcodeWidthEdit", this);
    FontSizeEdit = numberEdit("FontSizeEdit", this);
    form->addRow(QStringLiteral("Strekkodehøyde:"), BarcodeHeightEdit);
    form->addRow(QStringLiteral("Strekkodebredde:"), BarcodeWidthEdit);
    form->addRow(QStringLiteral("Fontstørrelse::"), FontSizeEdit);
    PrinterCombo = new QComboBox(this);
    PrinterCombo->setObjectName(QStringLiteral("PrinterCombo"));
    DirectBox = box("DirectBox", "Direkte utskrift til valgt skriver:", this);
    form->addRow(DirectBox);
    form->addRow(PrinterCombo);
    CopiesEdit = numberEdit("CopiesEdit", this);
    // This is set only here, not in formShow, so the number of copies stays as typed while this
    // one window object lives.
    CopiesEdit->setText(QStringLiteral("1"));
    form->addRow(QStringLiteral("Antall:"), CopiesEdit);
    SelectionBox = box("SelectionBox", "Skriv ut utvalget", this);
    form->addRow(SelectionBox);
    optionsLayout()->addWidget(BitBtn1, 0, Qt::AlignLeft);
    optionsLayout()->addStretch(1);
    resize(scaledPixels(420, this), scaledPixels(600, this));
}

TProductLabelPrintForm::~TProductLabelPrintForm()
{
    if (ProductLabelPrintForm == this)
        ProductLabelPrintForm = nullptr;
}

void TProductLabelPrintForm::formShow()
{
    showFrame();
    // A margin key that was never written shows the table's initial text; MarginTop, for example,
    // shows "2". A key written with an empty text shows empty.
    for (const LabelEdit &e : labelEdits) {
        const QString key = QString::fromLatin1(e.key);
        (this->*e.edit)
                ->setText(RegKeyExists(key) ? RegReadString(key) : QString::fromLatin1(e.initial));
    }
    for (const LabelBox &b : labelBoxes) {
        const QString key = QString::fromLatin1(b.key);
        // Unset, the boxes start as the window shows them first.
        const bool initial = b.box != &TProductLabelPrintForm::ExtraTextBox &&
                b.box != &TProductLabelPrintForm::PriceBox;
        (this->*b.box)->setChecked(RegKeyExists(key) ? RegReadBool(key) : initial);
    }
    // Barcode height, width and font size show 12, 30 and 8 when their stored text is not a number
    // above 0.
    BarcodeHeightEdit->setText(
            positiveOr(QStringLiteral("ProductLabelBarcodeHeight"), QStringLiteral("12")));
    BarcodeWidthEdit->setText(
            positiveOr(QStringLiteral("ProductLabelBarcodeWidth"), QStringLiteral("30")));
    FontSizeEdit->setText(positiveOr(QStringLiteral("LabelPrintFont"), QStringLiteral("8")));
    // Clearing first keeps the printer list from growing on every show.
    PrinterCombo->clear();
    SizeApartFromEntries(PrinterCombo);
    PrinterCombo->addItems(PrintEngine::printerNames());
    // The stored index is applied first. A stored printer name found in the list then takes over,
    // so the chosen printer is still found by name after the printer list changes order.
    const int index = RegReadInt(QStringLiteral("LabelPrinterIndex"));
    if (index >= 0 && index < PrinterCombo->count())
        PrinterCombo->setCurrentIndex(index);
    DirectBox->setChecked(RegReadBool(QStringLiteral("ProductLabelPrintDirect")));
    const QString name = RegReadString(QStringLiteral("LabelPrinterName"));
    if (!name.isEmpty()) {
        const int named = PrinterCombo->findText(name, Qt::MatchExactly);
        if (named >= 0)
            PrinterCombo->setCurrentIndex(named);
    }
}

void TProductLabelPrintForm::storeOptions()
{
    RegWriteInt(QStringLiteral("LabelPrinterIndex"), PrinterCombo->currentIndex());
    // With an empty printer list the index is -1, and the stored name is left as it was.
    if (PrinterCombo->currentIndex() >= 0)
        RegWriteString(QStringLiteral("LabelPrinterName"), PrinterCombo->currentText());
    RegWriteBool(QStringLiteral("ProductLabelPrintDirect"), DirectBox->isChecked());
    for (const LabelEdit &e : labelEdits) {
        const QString text = (this->*e.edit)->text();
        // The store keeps the raw text. The global gets the whole number, or 0 when the text is
        // not one.
        RegWriteString(QString::fromLatin1(e.key), text);
        *e.global = numberOr(text, 0);
    }
    for (const LabelBox &b : labelBoxes) {
        *b.global = (this->*b.box)->isChecked();
        RegWriteBool(QString::fromLatin1(b.key), *b.global);
    }
    // Height and width are stored as their parsed numbers. Text "abc" is saved as "0" for the
    // height and "24" for the width, so the next formShow shows 12 for the height and 24 for the
    // width.
    ProductLabelBarcodeHeight = numberOr(BarcodeHeightEdit->text(), 0);
    RegWriteString(QStringLiteral("ProductLabelBarcodeHeight"),
                   QString::number(ProductLabelBarcodeHeight));
    ProductLabelBarcodeWidth = numberOr(BarcodeWidthEdit->text(), 24);
    RegWriteString(QStringLiteral("ProductLabelBarcodeWidth"),
                   QString::number(ProductLabelBarcodeWidth));
    PrintTitle = QStringLiteral("ProduktEtikett");
    // The font size is stored exactly as typed and sets no global.
    RegWriteString(QStringLiteral("LabelPrintFont"), FontSizeEdit->text());
    // Title and layout are set here as well, so the close button leaves the label layout chosen.
    PrintLayoutProc = PrintProductLabel;
}

void TProductLabelPrintForm::formClose()
{
    // Closing stores every option without printing.
    if (!m_printing)
        storeOptions();
    TOrderPrintWindow::formClose();
}

void TProductLabelPrintForm::BitBtn1Click()
{
    // The module pointer is taken once. With no module, the click still stores the options and
    // runs the printer step, then ends at the table check below.
    TDatabaseModule *m = DatabaseModule;
    storeOptions();
    // Refused once, before the printer is chosen, not once for every label.
    if (!PrintReads::mayDrawInstalledLayout())
        return;
    // A copies text of "0", "-2" or "abc" prints one copy.
    const int copies = qMax(1, numberOr(CopiesEdit->text(), 1));
    // The name is read back from the store that storeOptions has just written.
    const QString printer = RegReadString(QStringLiteral("LabelPrinterName"));
    if (DirectBox->isChecked()) {
        // An empty stored name skips this check, and the direct print goes on.
        if (!printer.isEmpty() && !PrintEngine::printerNames().contains(printer)) {
            Prompt::error(
                    QStringLiteral("Etikettene ble ikke skrevet ut fordi etikettskriveren «") +
                    printer +
                    QStringLiteral("» ikke er installert på denne maskinen. Velg en "
                                   "annen skriver, eller slå av direkte utskrift."));
            return;
        }
    } else if (!PrintEngine::askPrinter()) {
        // Without direct print, the printer is asked for; a false answer ends the click before
        // anything prints.
        return;
    }
    Dataset *products = m ? m->ProductTable : nullptr;
    if (!products || !products->isActive() || products->isEmpty())
        return;

    // A PDF file chosen in the dialog gets every label, written once.
    PrintEngine::JobSeries series(!DirectBox->isChecked());
    // This flag is true only while the jobs below run, and is reset before the series finishes.
    UseLabelPrinter = true;
    // The stored value is kept here, replaced by "1" while the jobs run, and written back
    // afterwards.
    const QString showDialog = RegReadString(QStringLiteral("Skriver_VisDialog"));
    RegWriteString(QStringLiteral("Skriver_VisDialog"), QStringLiteral("1"));
    // A label that does not print has been told of once; the rest are not tried.
    auto printCopies = [copies] {
        for (int i = 0; i < copies; ++i) {
            PrintTitle = QStringLiteral("ProduktEtikett");
            PrintLayoutProc = PrintProductLabel;
            PrintForceLandscape = true;
            RunPrintJob();
            if (!PrintEngine::lastJobResult())
                return false;
        }
        return true;
    };
    // With "Skriv ut utvalget" ticked, every row of the product table is printed from the first
    // row; otherwise only the current row is printed.
    if (SelectionBox->isChecked()) {
        // The box is unticked at once, so the next print covers only the current product unless it
        // is ticked again.
        SelectionBox->setChecked(false);
        // The current row is remembered and returned to after the walk. disableControls and
        // enableControls bracket the whole walk.
        const QVariant at = products->bookmark();
        products->disableControls();
        products->first();
        // The walk stops at the end of the table or after the first label job that fails.
        while (!products->eof() && printCopies())
            products->next();
        products->gotoBookmark(at);
        products->enableControls();
    } else {
        printCopies();
    }
    RegWriteString(QStringLiteral("Skriver_VisDialog"), showDialog);
    UseLabelPrinter = false;
    // The series is finished only after every row and copy has run.
    series.finish();
    // The flag makes formClose skip storeOptions, which already ran at the start of this click. It
    // is cleared again once close returns.
    m_printing = true;
    close();
    m_printing = false;
}

// ---------------------------------------------------------------- openers

void ShowProductPrintForm()
{
    // Both prints draw the products of the table in use: refused before their options.
    if (DatabaseModule && !DatabaseModule->MayReadTable(DatabaseModule->ProductTable->tableName()))
        return;
    // Built on the first call and reused afterwards. The callback given to DeleteAtQuit sets the
    // pointer back to null.
    if (!ProductPrintForm) {
        ProductPrintForm = new TProductPrintForm;
        DeleteAtQuit(ProductPrintForm, [] { ProductPrintForm = nullptr; });
    }
    ShowInFront(ProductPrintForm);
}

void ShowProductLabelPrintForm()
{
    // The same read check as the list print, made before the window is built or shown.
    if (DatabaseModule && !DatabaseModule->MayReadTable(DatabaseModule->ProductTable->tableName()))
        return;
    if (!ProductLabelPrintForm) {
        ProductLabelPrintForm = new TProductLabelPrintForm;
        DeleteAtQuit(ProductLabelPrintForm, [] { ProductLabelPrintForm = nullptr; });
    }
    ShowInFront(ProductLabelPrintForm);
}
