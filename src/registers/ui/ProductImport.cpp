/*
 * Two windows that import fixed-column text files into the products: a price list and a discount
 * list. They share a frame, TImportWindowBase, which provides the caption panel, a file row, a
 * grid of position and length boxes, a result label and a progress bar. Each subclass calls
 * addField in a fixed order. That order is the order in which parseFields returns the fields, and
 * options and ImportDiscounts read them by index. The price-list window can preview the first line
 * as it will be cut and can run the import as a test or for real. Both windows disable themselves
 * while an import runs and then show its counts.
 */
#include "registers/ui/ProductImport.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DeleteRight.h"
#include "core/DesktopLook.h"
#include "core/ImportFile.h"
#include "core/ProgramLog.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/SqlQuery.h"
#include "registers/CompanySelect.h"
#include "registers/ui/CompanySelect.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QEventLoop>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

TProductImportForm *ProductImportForm = nullptr;
TProductImportDiscountForm *ProductImportDiscountForm = nullptr;

namespace {

// Empty when there is no database module; parseFields then keeps the default maximum length.
QString productTableName()
{
    return DatabaseModule ? DatabaseModule->ProductTable->tableName() : QString();
}

} // namespace

// ---------------------------------------------------------------- shared frame

TImportWindowBase::TImportWindowBase(const QString &objectName, const QString &caption,
                                     QWidget *parent)
    : BvWindow(parent), m_placement(objectName)
{
    // The object name also serves as the key under which the window's placement is saved and
    // restored.
    setObjectName(objectName);
    setWindowTitle(caption);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(caption);
    // The menu button is hidden, so the only button on the caption panel closes the window.
    MainPanel->menuButton()->hide();
    QToolButton *closeButton = MainPanel->addCloseButton(QStringLiteral("Image1"));
    connect(closeButton, &QToolButton::clicked, this, &QWidget::close);
    layout->addWidget(MainPanel);

    // m_body holds the file row and the field grid, plus whatever a subclass adds through body().
    m_body = new QVBoxLayout;
    const int pad = scaledPixels(16, this);
    m_body->setContentsMargins(pad, pad, pad, pad);
    auto *fileRow = new QHBoxLayout;
    fileRow->addWidget(new QLabel(QStringLiteral("Fil:"), this));
    FileNameEdit = new QLineEdit(this);
    FileNameEdit->setObjectName(QStringLiteral("FileNameEdit"));
    fileRow->addWidget(FileNameEdit, 1);
    BrowseButton = new QPushButton(QStringLiteral("..."), this);
    BrowseButton->setObjectName(QStringLiteral("BitBtn2"));
    fileRow->addWidget(BrowseButton);
    m_body->addLayout(fileRow);
    m_grid = new QGridLayout;
    // Row 0 of the grid holds the headings, so the first field lands on row 1. Its boxes are named
    // "Pos1" and "Len1", and "Preview1" if it has a preview.
    m_grid->addWidget(new QLabel(QStringLiteral("Pos."), this), 0, 1);
    m_grid->addWidget(new QLabel(QStringLiteral("Lengd"), this), 0, 2);
    m_body->addLayout(m_grid);
    layout->addLayout(m_body, 1);
    // Hidden until the first progress call shows it.
    ProgressBar = new QProgressBar(this);
    ProgressBar->setObjectName(QStringLiteral("ProgressBar1"));
    ProgressBar->hide();
    ResultLabel = new QLabel(this);
    ResultLabel->setObjectName(QStringLiteral("ResultLabel"));
    layout->addWidget(ResultLabel);
    layout->addWidget(ProgressBar);
}

void TImportWindowBase::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, m_placement, WindowModeName);
    ResultLabel->clear();
}

void TImportWindowBase::formClose()
{
    SaveWindowPlacement(this, m_placement, WindowModeName);
}

ImportFieldRow &TImportWindowBase::addField(const QString &label, const QString &column, int pos,
                                            int len, bool withPreview)
{
    ImportFieldRow row;
    row.label = label;
    row.column = column;
    // rowCount gives the next free row: 1 for the first field, 2 for the second, and so on.
    const int r = m_grid->rowCount();
    m_grid->addWidget(new QLabel(label + QLatin1Char(':'), this), r, 0);
    row.pos = new QLineEdit(QString::number(pos), this);
    row.pos->setObjectName(QStringLiteral("Pos") + QString::number(r));
    row.len = new QLineEdit(QString::number(len), this);
    row.len->setObjectName(QStringLiteral("Len") + QString::number(r));
    const int w = scaledPixels(50, this);
    row.pos->setMaximumWidth(w);
    row.len->setMaximumWidth(w);
    m_grid->addWidget(row.pos, r, 1);
    m_grid->addWidget(row.len, r, 2);
    if (withPreview) {
        row.preview = new QLineEdit(this);
        row.preview->setObjectName(QStringLiteral("Preview") + QString::number(r));
        row.preview->setReadOnly(true);
        m_grid->addWidget(row.preview, r, 3);
    }
    // The returned reference points into Fields and holds only until the next addField call
    // appends to the list.
    Fields << row;
    return Fields.last();
}

bool TImportWindowBase::parseFields(QList<ImportField> *fields)
{
    fields->clear();
    const QString table = productTableName();
    for (const ImportFieldRow &row : std::as_const(Fields)) {
        // The maximum length starts at 30. It is replaced by the database column's length only
        // when the row names a column and the module exists. For example, "Pris" has no column, so
        // its maximum stays 30.
        ImportFieldText text {row.label, row.pos->text(), row.len->text(), 30};
        if (!row.column.isEmpty() && DatabaseModule)
            text.maxLen = ImportColumnLength(DatabaseModule->MyConnection, table, row.column);
        ImportField f;
        const Result r = ParseImportField(text, &f);
        // The first row that fails to parse is refused with its message, and the function returns
        // false with the fields parsed so far.
        if (!r) {
            Prompt::refuse(r.message());
            return false;
        }
        *fields << f;
    }
    return true;
}

bool TImportWindowBase::chooseFile()
{
    // The dialog starts in the import folder; a cancel leaves the file name as it was and returns
    // false.
    const QString chosen = QFileDialog::getOpenFileName(
            this, QStringLiteral("Veg importfil"), pluventopath(QStringLiteral("import")),
            QStringLiteral("Tekstfiler (*.txt);;Alle filer (*)"));
    if (chosen.isEmpty())
        return false;
    FileNameEdit->setText(chosen);
    return true;
}

ImportProgress TImportWindowBase::progress()
{
    // A call with done 0 sets up and shows the bar; the value then shows done plus one. For
    // example, with a total of 200 the first call sets the maximum to 200 and the value to 1. A
    // total of 0 is raised to a maximum of 1.
    return [this](int done, int total) {
        if (done == 0) {
            ProgressBar->setMaximum(qMax(1, total));
            ProgressBar->show();
        }
        ProgressBar->setValue(done + 1);
        // Pending events are processed so the window repaints during a long import; user input is
        // excluded so no click arrives mid-run.
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    };
}

void TImportWindowBase::showCounts(const ImportCounts &counts)
{
    ProgressBar->hide();
    ResultLabel->setText(ImportCountsText(counts));
}

// ---------------------------------------------------------------- price list

TProductImportForm::TProductImportForm(QWidget *parent)
    : TImportWindowBase(QStringLiteral("ProductImportForm"), QStringLiteral("Importer prisliste"),
                        parent)
{
    // The default position and length of each field. The six calls must stay in this order,
    // because options reads the parsed fields as indexes 0 to 5.
    addField(QStringLiteral("Varenummer"), QStringLiteral("productcode"), 5, 10, true);
    addField(QStringLiteral("Varetekst"), QStringLiteral("producttext"), 19, 52, true);
    addField(QStringLiteral("Pris"), QString(), 74, 9, true);
    addField(QStringLiteral("Rabatt"), QString(), 0, 0, true);
    addField(QStringLiteral("Enhet"), QStringLiteral("piece"), 71, 3, true);
    addField(QStringLiteral("Gruppe"), QStringLiteral("productgroup"), 83, 7, true);

    auto *modeRow = new QHBoxLayout;
    modeRow->addWidget(new QLabel(QStringLiteral("Importvalg:"), this));
    ImportMode = new QComboBox(this);
    ImportMode->setObjectName(QStringLiteral("ImportMode"));
    // The index of the chosen entry, 0 to 2, is passed on unchanged as the options' mode.
    ImportMode->addItems({QStringLiteral("Oppdater priser på eksisterende"),
                          QStringLiteral("Oppdater priser på eksisterende, og legg til nye"),
                          QStringLiteral("Importer alle på nytt")});
    modeRow->addWidget(ImportMode, 1);
    body()->addLayout(modeRow);
    auto box = [this](const char *name, const char *text) {
        auto *b = new QCheckBox(QString::fromUtf8(text), this);
        b->setObjectName(QString::fromLatin1(name));
        body()->addWidget(b);
        return b;
    };
    UpdateText = box("UpdateText", "Oppdater tekst ved oppdatering av pris");
    UpdateGroup = box("UpdateGroup", "Oppdater gruppe på alle varer");
    TextConvert = box("TextConvert", "Konverter ugyldige tegn");
    OnlyPrice = box("OnlyPrice", "Ikke hent varer uten pris");
    auto *vendorRow = new QHBoxLayout;
    UseVendor = new QCheckBox(QStringLiteral("Leverandør:"), this);
    UseVendor->setObjectName(QStringLiteral("UseVendor"));
    // A click on the name chooses another vendor.
    VendorName = new QPushButton(this);
    VendorName->setObjectName(QStringLiteral("VendorName"));
    VendorName->setFlat(true);
    VendorName->setCursor(Qt::PointingHandCursor);
    VendorName->setStyleSheet(QStringLiteral("text-align: left; text-decoration: underline;"));
    vendorRow->addWidget(UseVendor);
    vendorRow->addWidget(VendorName, 1);
    body()->addLayout(vendorRow);
    connect(VendorName, &QPushButton::clicked, this, [this] { chooseVendor(); });

    auto *buttons = new QHBoxLayout;
    ImportButton = new QPushButton(QStringLiteral("Importer"), this);
    ImportButton->setObjectName(QStringLiteral("ImportButton"));
    TestButton = new QPushButton(QStringLiteral("Test"), this);
    TestButton->setObjectName(QStringLiteral("TestButton"));
    RecalcButton = new QPushButton(QStringLiteral("Rekalkuler alle varer"), this);
    RecalcButton->setObjectName(QStringLiteral("RecalcButton"));
    buttons->addWidget(ImportButton);
    buttons->addWidget(TestButton);
    buttons->addStretch(1);
    buttons->addWidget(RecalcButton);
    body()->addLayout(buttons);
    body()->addStretch(1);

    // A file chosen through the browse button is previewed at once.
    connect(BrowseButton, &QPushButton::clicked, this, [this] {
        if (chooseFile())
            CheckFile();
    });
    // The preview runs only once a file name has been entered, so an empty form raises no error
    // about a missing file.
    auto previewWhenNamed = [this] {
        if (!FileNameEdit->text().isEmpty())
            CheckFile();
    };
    // Leaving a length box previews again, changed or not.
    for (const ImportFieldRow &row : std::as_const(Fields))
        row.len->installEventFilter(this);
    // Kept so that eventFilter can preview again when a length box loses focus.
    m_previewWhenNamed = previewWhenNamed;
    // Only these three boxes trigger a new preview; UpdateText, the vendor controls and the import
    // mode do not.
    for (QCheckBox *b : {TextConvert, OnlyPrice, UpdateGroup})
        connect(b, &QCheckBox::clicked, this, previewWhenNamed);
    connect(ImportButton, &QPushButton::clicked, this, [this] { ImportProduct(false); });
    connect(TestButton, &QPushButton::clicked, this, [this] { ImportProduct(true); });
    // Runs the module's recalculation of all product prices; it does not depend on the import
    // fields.
    connect(RecalcButton, &QPushButton::clicked, this, [] {
        if (DatabaseModule)
            DatabaseModule->RecalcProductPrices();
    });
    resize(scaledPixels(760, this), scaledPixels(600, this));
}

TProductImportForm::~TProductImportForm()
{
    if (ProductImportForm == this)
        ProductImportForm = nullptr;
}

void TProductImportForm::formShow()
{
    TImportWindowBase::formShow();
    // The chosen vendor starts as the company the company table stands on.
    if (DatabaseModule && VendorId == 0) {
        Dataset *companies = DatabaseModule->CompanyTable;
        if (companies->isActive() && !companies->isEmpty()) {
            VendorId = companies->fieldByName(QStringLiteral("id")).asInteger();
            VendorName->setText(companies->fieldByName(QStringLiteral("companyname")).asString());
        }
    }
}

bool TProductImportForm::eventFilter(QObject *watched, QEvent *event)
{
    // Every focus-out on any length box triggers a preview; the event is still passed on to the
    // base class.
    if (event->type() == QEvent::FocusOut && m_previewWhenNamed)
        for (const ImportFieldRow &row : std::as_const(Fields))
            if (row.len == watched)
                m_previewWhenNamed();
    return TImportWindowBase::eventFilter(watched, event);
}

void TProductImportForm::chooseVendor()
{
    // A cancelled choice, an id of 0 or less, leaves the vendor as it was.
    const int id = SelectCompany(CompanySelectAll, false);
    if (id <= 0 || !DatabaseModule)
        return;
    SqlQuery q(DatabaseModule->MyConnection);
    q.prepare(QStringLiteral("SELECT `companyname` FROM `company` WHERE `id`=?"));
    q.addBindValue(id);
    // The vendor changes only if the name lookup returns a row, so the id and the shown name
    // always change together.
    if (q.exec() && q.next()) {
        VendorId = id;
        VendorName->setText(q.value(0).toString());
    }
}

// Fails, with the refusal already shown, if any position or length is invalid; nothing in the
// options is used then.
bool TProductImportForm::options(PriceListOptions *o)
{
    QList<ImportField> f;
    if (!parseFields(&f))
        return false;
    o->code = f[0];
    o->text = f[1];
    o->price = f[2];
    o->discount = f[3];
    o->unit = f[4];
    o->group = f[5];
    o->mode = ImportMode->currentIndex();
    o->updateText = UpdateText->isChecked();
    o->updateGroup = UpdateGroup->isChecked();
    o->textConvert = TextConvert->isChecked();
    o->onlyPrice = OnlyPrice->isChecked();
    o->useVendor = UseVendor->isChecked();
    o->vendorId = VendorId;
    return true;
}

void TProductImportForm::CheckFile()
{
    const QString path = FileNameEdit->text();
    // A missing file is reported here; ImportProduct returns silently in the same case.
    if (!QFileInfo::exists(path)) {
        Prompt::error(QStringLiteral("Finner ikke importfil: ") + path);
        return;
    }
    PriceListOptions o;
    if (!options(&o))
        return;
    // The first line as the import reads it, its blanks kept: the columns count from them.
    ImportFile file;
    if (!ReadImportFile(path, &file))
        return;
    // With no lines in the file, value(0) gives an empty string, and every preview is cut from it.
    const PriceListLine l = CutPriceListLine(file.lines.value(0), o);
    Fields[0].preview->setText(l.code);
    Fields[1].preview->setText(l.text);
    Fields[2].preview->setText(l.price);
    // The discount preview stays empty unless the cut line reports a discount.
    Fields[3].preview->setText(l.hasDiscount ? l.discount : QString());
    Fields[4].preview->setText(l.unit);
    Fields[5].preview->setText(l.group);
}

void TProductImportForm::ImportProduct(bool test)
{
    TDatabaseModule *m = DatabaseModule;
    const QString path = FileNameEdit->text();
    PriceListOptions o;
    // Returns without any message if there is no module, no file, or invalid fields.
    if (!m || !QFileInfo::exists(path) || !options(&o))
        return;
    ResultLabel->clear();
    // The window is disabled for the whole run and enabled again however the import ends.
    setEnabled(false);
    ImportCounts counts;
    const Result r = ImportPriceList(*m, path, o, test, progress(), &counts);
    setEnabled(true);
    ProgressBar->hide();
    // A test run, or a failed run, shows no counts; only a real run that succeeds shows them, both
    // in the label and in a message.
    if (r && !test) {
        showCounts(counts);
        Prompt::message(ImportCountsText(counts));
    }
}

// ---------------------------------------------------------------- discount list

TProductImportDiscountForm::TProductImportDiscountForm(QWidget *parent)
    : TImportWindowBase(QStringLiteral("ProductImportDiscountForm"),
                        QStringLiteral("Importer rabattliste"), parent)
{
    // Varenummer and Gruppe start at the same position and length. ImportDiscounts reads the
    // fields in this order: code, discount, type, group.
    addField(QStringLiteral("Varenummer"), QStringLiteral("productcode"), 7, 8, false);
    addField(QStringLiteral("Rapatt"), QString(), 15, 5, false);
    addField(QStringLiteral("Type"), QString(), 21, 1, false);
    addField(QStringLiteral("Gruppe"), QStringLiteral("productgroup"), 7, 8, false);
    BeNice = new QCheckBox(QStringLiteral("Oppdater database med 2 sekunds intervall"), this);
    BeNice->setObjectName(QStringLiteral("BeNice"));
    body()->addWidget(BeNice);
    body()->addWidget(new QLabel(QStringLiteral("(unngå belastning på databaseserver)"), this));
    ImportButton = new QPushButton(QStringLiteral("Importer rabattliste"), this);
    ImportButton->setObjectName(QStringLiteral("ImportButton"));
    body()->addWidget(ImportButton);
    body()->addStretch(1);
    // Unlike the price-list window, choosing a file here does not preview it.
    connect(BrowseButton, &QPushButton::clicked, this, [this] { chooseFile(); });
    connect(ImportButton, &QPushButton::clicked, this, [this] { ImportDiscounts(); });
    resize(scaledPixels(620, this), scaledPixels(420, this));
}

TProductImportDiscountForm::~TProductImportDiscountForm()
{
    if (ProductImportDiscountForm == this)
        ProductImportDiscountForm = nullptr;
}

void TProductImportDiscountForm::ImportDiscounts()
{
    TDatabaseModule *m = DatabaseModule;
    QList<ImportField> f;
    if (!m || !parseFields(&f))
        return;
    DiscountListOptions o;
    o.code = f[0];
    o.discount = f[1];
    o.type = f[2];
    o.group = f[3];
    // Without the box ticked, no pause is set in the options.
    if (BeNice->isChecked()) {
        // The window goes on painting while the database rests.
        const int ms = PauseMilliseconds;
        // During each pause the cursor switches to the default shape and a local event loop waits
        // ms milliseconds without user input; the SQL wait cursor then returns.
        o.pause = [ms] {
            Prompt::setCursor(CursorShape::Default);
            QEventLoop loop;
            QTimer::singleShot(ms, &loop, &QEventLoop::quit);
            loop.exec(QEventLoop::ExcludeUserInputEvents);
            Prompt::setCursor(CursorShape::SqlWait);
        };
    }
    ResultLabel->clear();
    setEnabled(false);
    ImportCounts counts;
    const Result r = ImportDiscountList(*m, FileNameEdit->text(), o, progress(), &counts);
    setEnabled(true);
    ProgressBar->hide();
    // Counts are shown after a success, or after a failure if at least one line was read or
    // failed; a failure before any line leaves the label empty.
    if (r || counts.read + counts.failed > 0)
        showCounts(counts);
}

// ---------------------------------------------------------------- openers

TProductImportForm *EnsureProductImportForm()
{
    // The window is created once; DeleteAtQuit clears the global pointer at quit.
    if (!ProductImportForm) {
        ProductImportForm = new TProductImportForm;
        DeleteAtQuit(ProductImportForm, [] { ProductImportForm = nullptr; });
    }
    return ProductImportForm;
}

TProductImportDiscountForm *EnsureProductImportDiscountForm()
{
    if (!ProductImportDiscountForm) {
        ProductImportDiscountForm = new TProductImportDiscountForm;
        DeleteAtQuit(ProductImportDiscountForm, [] { ProductImportDiscountForm = nullptr; });
    }
    return ProductImportDiscountForm;
}

void ShowProductImportForm()
{
    // The price list is matched against the products (a test run only reads them); whether
    // it may change or add them follows from the choices made in the window.
    if (RouteAllowed(QStringLiteral("product=R;")))
        ShowInFront(EnsureProductImportForm());
}

void ShowProductImportDiscountForm()
{
    // Every line of a discount list changes products.
    if (RouteAllowed(QStringLiteral("product=RW;")))
        ShowInFront(EnsureProductImportDiscountForm());
}
