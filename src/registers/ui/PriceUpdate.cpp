/*
 * Provides three windows over product data, each kept in a global pointer, built on demand by its
 * Ensure function and cleared through DeleteAtQuit. The price-update window gathers its ticked
 * adjustments, the product group and the chosen company into a PriceUpdate for RunPriceUpdate. The
 * weight-price window passes a group and a price per kilogram to RunWeightPrice. After either
 * update, refreshProducts rereads the products unless the update was refused. The package window
 * edits the parts of the product that is current when it opens, through PackageTable filtered on
 * that product's id. It is driven by its grid, a menu panel whose numbered commands
 * runPanelCommand carries out, and an F5 popup that refreshes costs.
 */
#include "registers/ui/PriceUpdate.h"

#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/DeleteRight.h"
#include "core/DesktopLook.h"
#include "core/RecordLookup.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/ListMenu.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridEdits.h"
#include "registers/CompanySelect.h"
#include "registers/ProductList.h"
#include "registers/StockLocations.h"
#include "registers/ui/CompanySelect.h"
#include "registers/ui/ProductList.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTableView>
#include <QToolButton>

TProductPriceUpdateForm *ProductPriceUpdateForm = nullptr;
TProductPriceWeightForm *ProductPriceWeightForm = nullptr;
TPackageListForm *PackageListForm = nullptr;

namespace {

void refreshProducts()
{
    // Only an already open table is refreshed, so a closed product table is not opened by an
    // update.
    if (DatabaseModule && DatabaseModule->ProductTable->isActive())
        DatabaseModule->ProductTable->refresh();
    // The product list window's status bar is updated only if that window exists.
    if (ProductListForm)
        ProductListForm->UpdateStatusbar();
}

} // namespace

// ---------------------------------------------------------------- price update

TProductPriceUpdateForm::TProductPriceUpdateForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("ProductPriceUpdateForm"));
    setWindowTitle(QStringLiteral("Prisoppdatering"));
    const ClosableFrame frame = buildClosableFrame(this, 0, QStringLiteral("Prisoppdatering"));
    MainPanel = frame.caption;
    auto *grid = new QGridLayout(frame.body);
    CompanyLabel = new QLabel(frame.body);
    CompanyLabel->setObjectName(QStringLiteral("CompanyLabel"));
    CompanyLabel->setCursor(Qt::PointingHandCursor);
    CompanyLabel->installEventFilter(this);
    grid->addWidget(CompanyLabel, 0, 0, 1, 3);
    // Each entry is the checkbox name, its text and a unit hint; the order must match the ticks
    // and texts arrays in OppdaterPriserClick, which are filled by index.
    const QList<std::tuple<const char *, const char *, const char *>> values = {
            {"CostBox", "Juster innpris (%)", ""},
            {"DiscountBox", "Sett rabatt i %", ""},
            {"DirectCostBox", "Sett direktekostnad", "Kr"},
            {"FreightBox", "Sett frakt i kroner", "Kr"},
            {"AddPercentBox", "Sett påslag i %", ""},
            {"AddSumBox", "Sett påslag i kroner", "Kr"},
            {"VatBox", "Sett momskode", ""}};
    // Digits only: an adjustment cannot be typed negative.
    const QRegularExpression digits(QStringLiteral("[0-9]*"));
    // Row 0 holds the company, so the seven value rows take rows 1 to 7, the group row 8, the
    // vendor box row 9 and the buttons row 10.
    int row = 1;
    for (const auto &[name, text, hint] : values) {
        auto *box = new QCheckBox(QString::fromUtf8(text), frame.body);
        box->setObjectName(QString::fromLatin1(name));
        auto *edit = new QLineEdit(QStringLiteral("0"), frame.body);
        // The edit's name follows from the box's name, e.g. "CostBox" becomes "CostEdit".
        edit->setObjectName(
                QString::fromLatin1(name).replace(QLatin1String("Box"), QLatin1String("Edit")));
        edit->setValidator(new QRegularExpressionValidator(digits, edit));
        edit->setToolTip(QString::fromLatin1(hint));
        // Typing a value ticks its box, so an adjustment takes part without a separate click.
        connect(edit, &QLineEdit::textEdited, box, [box] { box->setChecked(true); });
        grid->addWidget(box, row, 0);
        grid->addWidget(edit, row, 1);
        // The unit hint ("Kr" or empty) appears both as a tooltip and as a label in column 2.
        grid->addWidget(new QLabel(QString::fromLatin1(hint), frame.body), row, 2);
        ValueBoxes << box;
        ValueEdits << edit;
        ++row;
    }
    GroupBox = new QCheckBox(QStringLiteral("Gjelder varegruppe"), frame.body);
    GroupBox->setObjectName(QStringLiteral("GroupBox"));
    GroupEdit = new QLineEdit(frame.body);
    GroupEdit->setObjectName(QStringLiteral("GroupEdit"));
    grid->addWidget(GroupBox, row, 0);
    grid->addWidget(GroupEdit, row++, 1);
    VendorBox = new QCheckBox(QStringLiteral("Gjelder leverandør"), frame.body);
    VendorBox->setObjectName(QStringLiteral("VendorBox"));
    grid->addWidget(VendorBox, row++, 0);
    auto *buttons = new QHBoxLayout;
    UpdateButton = new QPushButton(QStringLiteral("Oppdater priser"), frame.body);
    UpdateButton->setObjectName(QStringLiteral("UpdateButton"));
    RecalcButton = new QPushButton(QStringLiteral("Rekalkuler alle varer"), frame.body);
    RecalcButton->setObjectName(QStringLiteral("RecalcButton"));
    buttons->addWidget(UpdateButton);
    buttons->addWidget(RecalcButton);
    grid->addLayout(buttons, row, 0, 1, 3);
    connect(UpdateButton, &QPushButton::clicked, this,
            &TProductPriceUpdateForm::OppdaterPriserClick);
    connect(RecalcButton, &QPushButton::clicked, this, &TProductPriceUpdateForm::RekalkulerClick);
    resize(scaledPixels(420, this), scaledPixels(400, this));
}

TProductPriceUpdateForm::~TProductPriceUpdateForm()
{
    if (ProductPriceUpdateForm == this)
        ProductPriceUpdateForm = nullptr;
}

void TProductPriceUpdateForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, QStringLiteral("ProductPriceUpdateForm"), WindowModeName);
    // The window opens on the current company.
    Dataset *c = DatabaseModule ? DatabaseModule->CompanyTable : nullptr;
    // The id is 0 when there is no module, or the company table is closed or empty; showCompany
    // then shows nothing unless the lookup finds a company with that id.
    m_companyId = c && c->isActive() && !c->isEmpty()
            ? c->fieldByName(QStringLiteral("id")).asInteger()
            : 0;
    showCompany();
}

void TProductPriceUpdateForm::formClose()
{
    SaveWindowPlacement(this, QStringLiteral("ProductPriceUpdateForm"), WindowModeName);
}

void TProductPriceUpdateForm::showCompany()
{
    // The company the update is for, by its id: the company table may stand elsewhere by now.
    QStringList name;
    // The first value returned for the "companyname" column becomes the label text; a failed
    // lookup leaves the label empty.
    if (DatabaseModule &&
        LookUpById(*DatabaseModule, QStringLiteral("company"), QStringLiteral("companyname"),
                   m_companyId, &name))
        CompanyLabel->setText(name.at(0));
    else
        CompanyLabel->clear();
}

void TProductPriceUpdateForm::CompanyClick()
{
    // The company chosen is the one shown and the one "Gjelder leverandør" updates.
    const int id = SelectCompany(CompanySelectAll, false);
    // A result of 0 or less keeps the earlier company; the label is redrawn either way.
    if (id > 0)
        m_companyId = id;
    showCompany();
}

// Clicking the company label opens the company selection; all other events go to BvWindow.
bool TProductPriceUpdateForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == CompanyLabel && event->type() == QEvent::MouseButtonRelease) {
        CompanyClick();
        return true;
    }
    return BvWindow::eventFilter(watched, event);
}

void TProductPriceUpdateForm::OppdaterPriserClick()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    PriceUpdate u;
    bool *ticks[] = {&u.cost,       &u.discount, &u.directCost, &u.freight,
                     &u.addPercent, &u.addSum,   &u.vatCode};
    QString *texts[] = {&u.costText,       &u.discountText, &u.directCostText, &u.freightText,
                        &u.addPercentText, &u.addSumText,   &u.vatCodeText};
    // The loop runs over the seven boxes, matching the seven entries of each array; a new value
    // row needs a field in both arrays at the same position.
    for (int i = 0; i < ValueBoxes.size(); ++i) {
        *ticks[i] = ValueBoxes[i]->isChecked();
        *texts[i] = ValueEdits[i]->text();
    }
    u.byGroup = GroupBox->isChecked();
    u.group = GroupEdit->text();
    u.byVendor = VendorBox->isChecked();
    // The vendor filter uses the company shown in the label, whether it came from formShow or from
    // CompanyClick.
    u.vendorId = m_companyId;
    const Result r = RunPriceUpdate(*m, u);
    // Refused, nothing was sent and the products are not read either.
    if (r.isRefusal())
        return;
    // A failure with an empty message shows no prompt, yet the products are still refreshed as
    // after a success.
    if (!r && !r.message().isEmpty())
        Prompt::errorWithDetail(r.message(), r.detail());
    refreshProducts();
}

void TProductPriceUpdateForm::RekalkulerClick()
{
    // A missing module or a refused recalculation leaves the products unread; any other result
    // refreshes them.
    if (!DatabaseModule || DatabaseModule->RecalcProductPrices().isRefusal())
        return;
    refreshProducts();
}

TProductPriceUpdateForm *EnsureProductPriceUpdateForm()
{
    if (!ProductPriceUpdateForm) {
        ProductPriceUpdateForm = new TProductPriceUpdateForm;
        // The callback clears the global when the window is deleted at quit.
        DeleteAtQuit(ProductPriceUpdateForm, [] { ProductPriceUpdateForm = nullptr; });
    }
    return ProductPriceUpdateForm;
}

void ShowProductPriceUpdate()
{
    // The window changes the products' prices by statements that read the rows they change:
    // refused once, nothing is typed for it.
    if (DatabaseModule && RouteAllowed(QStringLiteral("product=RW;")))
        ShowInFront(EnsureProductPriceUpdateForm());
}

// ---------------------------------------------------------------- weight price

TProductPriceWeightForm::TProductPriceWeightForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("ProductPriceWeightForm"));
    setWindowTitle(QStringLiteral("Prisjustering på vekt"));
    const ClosableFrame frame =
            buildClosableFrame(this, 0, QStringLiteral("Prisjustering på vekt"));
    MainPanel = frame.caption;
    auto *grid = new QGridLayout(frame.body);
    GroupEdit = new QLineEdit(frame.body);
    GroupEdit->setObjectName(QStringLiteral("GroupEdit"));
    PriceEdit = new QLineEdit(QStringLiteral("0"), frame.body);
    PriceEdit->setObjectName(QStringLiteral("PriceEdit"));
    grid->addWidget(new QLabel(QStringLiteral("Varegruppe:"), frame.body), 0, 0);
    grid->addWidget(GroupEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Kr pr KG:"), frame.body), 1, 0);
    grid->addWidget(PriceEdit, 1, 1);
    UpdateButton = new QPushButton(QStringLiteral("Oppdater priser"), frame.body);
    UpdateButton->setObjectName(QStringLiteral("UpdateButton"));
    connect(UpdateButton, &QPushButton::clicked, this,
            &TProductPriceWeightForm::OppdaterPriserClick);
    grid->addWidget(UpdateButton, 2, 1);
    resize(scaledPixels(320, this), scaledPixels(160, this));
}

TProductPriceWeightForm::~TProductPriceWeightForm()
{
    if (ProductPriceWeightForm == this)
        ProductPriceWeightForm = nullptr;
}

void TProductPriceWeightForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, QStringLiteral("ProductPriceWeightForm"), WindowModeName);
}

void TProductPriceWeightForm::formClose()
{
    SaveWindowPlacement(this, QStringLiteral("ProductPriceWeightForm"), WindowModeName);
}

void TProductPriceWeightForm::OppdaterPriserClick()
{
    if (!DatabaseModule)
        return;
    const Result r = RunWeightPrice(*DatabaseModule, GroupEdit->text(), PriceEdit->text());
    // Results are handled as in the price update: refusal returns at once, other failures report
    // their message if any, then the products are refreshed.
    if (r.isRefusal())
        return;
    if (!r && !r.message().isEmpty())
        Prompt::errorWithDetail(r.message(), r.detail());
    refreshProducts();
}

TProductPriceWeightForm *EnsureProductPriceWeightForm()
{
    if (!ProductPriceWeightForm) {
        ProductPriceWeightForm = new TProductPriceWeightForm;
        DeleteAtQuit(ProductPriceWeightForm, [] { ProductPriceWeightForm = nullptr; });
    }
    return ProductPriceWeightForm;
}

void ShowProductPriceWeight()
{
    // As the price update: the statement reads the rows it changes.
    if (DatabaseModule && RouteAllowed(QStringLiteral("product=RW;")))
        ShowInFront(EnsureProductPriceWeightForm());
}

// ---------------------------------------------------------------- package list

TPackageListForm::TPackageListForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("PackageListForm"));
    setWindowTitle(QStringLiteral("Pakke"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(QStringLiteral("Pakke"));
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image1"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TPackageListForm::Image1Click);
    layout->addWidget(MainPanel);
    CaptionLabel = new QLabel(this);
    CaptionLabel->setObjectName(QStringLiteral("CaptionLabel"));
    layout->addWidget(CaptionLabel);
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("DBGrid1"));
    Grid->verticalHeader()->hide();
    Grid->installEventFilter(this);
    // The model and the shared view both use PackageTable; without a module, the model gets a null
    // dataset.
    m_model = new DatasetModel(DatabaseModule ? DatabaseModule->PackageTable : nullptr, this);
    // A document taking a package's parts reads the parts of its package from the same table:
    // the list's package comes back when it is in front again.
    new SharedListView(this, DatabaseModule ? DatabaseModule->PackageTable : nullptr);
    // The six fields must stay in the same order as the six titles below, which are assigned by
    // column index.
    m_model->setColumns({QStringLiteral("packagecode"), QStringLiteral("productcode"),
                         QStringLiteral("packagetext"), QStringLiteral("itemcount"),
                         QStringLiteral("cost"), QStringLiteral("sumcost")});
    const QStringList titles = {"Pos/Nr", "Varenr.", "Tekst", "Antall", "Kostpris", "Sum kostpris"};
    for (int i = 0; i < titles.size(); ++i)
        m_model->setColumnTitle(i, titles.at(i));
    m_model->setEditable(true);
    Grid->setModel(m_model);
    Grid->setItemDelegate(new DbGridDelegate(Grid));
    // Ending an edit in a cell posts the row being edited, so each cell change is written when its
    // editor closes.
    PostRowOnEditorSubmit(Grid, [] {
        if (DatabaseModule && DatabaseModule->PackageTable->isEditing())
            DatabaseModule->PackageTable->post();
    });
    SetGridColumnWidth(Grid, 2, 300);
    // A header click orders the table by that column's field; a column without a field name is
    // ignored.
    connect(Grid->horizontalHeader(), &QHeaderView::sectionClicked, this, [this](int column) {
        if (DatabaseModule && !m_model->fieldName(column).isEmpty())
            DatabaseModule->PackageTable->setOrderFields(m_model->fieldName(column));
    });
    layout->addWidget(Grid, 1);
    m_popup = new QMenu(this);
    // F5 and the popup both recalculate the package cost for the current package.
    addMenuEntry(this, m_popup, QStringLiteral("Oppdater1"), QStringLiteral("Oppdater"),
                 QKeySequence(Qt::Key_F5), [this] { RefreshCost(); });
    resize(scaledPixels(760, this), scaledPixels(400, this));
}

TPackageListForm::~TPackageListForm()
{
    if (PackageListForm == this)
        PackageListForm = nullptr;
}

void TPackageListForm::formShow()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    Dataset *product = m->ProductTable;
    // The package is the current product row; with the product table closed or empty, the id stays
    // 0 and the caption stays blank.
    m_packageId = 0;
    CaptionLabel->clear();
    if (product->isActive() && !product->isEmpty()) {
        m_packageId = product->fieldByName(QStringLiteral("id")).asInteger();
        CaptionLabel->setText(QStringLiteral("Pakkeliste: ") +
                              product->fieldByName(QStringLiteral("productcode")).asString() +
                              QLatin1Char(' ') +
                              product->fieldByName(QStringLiteral("producttext")).asString());
    }
    CurrentPackageId = m_packageId;
    // For a product with id 42, the filter becomes "productid=42"; the shared view claims it
    // before the table gets it.
    const QString parts = QStringLiteral("productid=") + QString::number(m_packageId);
    SharedListView::of(this)->claimFilter(parts);
    m->PackageTable->setFilterSql(parts);
    // The filter is set before the table is opened, so a closed table opens on this package's
    // parts only.
    if (!m->PackageTable->isActive())
        m->TableOpen(m->PackageTable, false, false);
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, QStringLiteral("PackageListForm"), WindowModeName);
}

void TPackageListForm::formClose()
{
    // An edit still open is submitted, or else a row still being edited is posted, before the
    // window's place is saved and its id released.
    if (!SubmitOpenEditor(Grid) && DatabaseModule && DatabaseModule->PackageTable->isEditing())
        DatabaseModule->PackageTable->post();
    SaveWindowPlacement(this, QStringLiteral("PackageListForm"), WindowModeName);
    ReleaseCurrentId(CurrentPackageId, m_packageId);
}

void TPackageListForm::RefreshCost()
{
    if (DatabaseModule)
        RefreshPackageCost(*DatabaseModule, m_packageId);
}

void TPackageListForm::Image1Click()
{
    // The number picked in the menu panel is carried out by runPanelCommand.
    runPanelCommand(BuildMenuPanel(0, 0, QStringLiteral("Pakke"), QStringLiteral("E-136"), this));
}

void TPackageListForm::runPanelCommand(int number)
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    Dataset *ds = m->PackageTable;
    // Command numbers: 1 adds a part, 2 edits the current cell, 4 deletes the row, 9 closes, 13
    // refreshes costs for administrators and 136 pastes items; other numbers do nothing.
    switch (number) {
    case 1:
        // The product chosen becomes a part: refused before the list opens to choose it.
        if (RouteAllowed(TDatabaseModule::PackagePartNeeds()))
            ShowProductListForPicking(this, m_packageId);
        break;
    case 2:
        if (ds->isActive() && !ds->isEmpty()) {
            Grid->setFocus();
            // Without a current index, editing starts in the first column of the dataset's current
            // row.
            Grid->edit(Grid->currentIndex().isValid() ? Grid->currentIndex()
                                                      : m_model->index(ds->currentRow(), 0));
        }
        break;
    case 4:
        if (ds->isActive() && !ds->isEmpty())
            ds->deleteRecord();
        break;
    case 9:
        close();
        break;
    case 13:
        if (AdministerAllowed(QStringLiteral("package")))
            RefreshCost();
        break;
    case 136:
        m->PasteItemsIntoPackage(m_packageId);
        break;
    default:
        break;
    }
}

bool TPackageListForm::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == Grid && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Only Return or Enter with no modifier, keypad aside, posts the row being edited; the key
        // is consumed so the grid does not act on it.
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            if (DatabaseModule && DatabaseModule->PackageTable->isEditing())
                DatabaseModule->PackageTable->post();
            return true;
        }
    }
    return BvWindow::eventFilter(watched, event);
}

void TPackageListForm::contextMenuEvent(QContextMenuEvent *event)
{
    m_popup->popup(event->globalPos());
}

TPackageListForm *EnsurePackageListForm()
{
    if (!PackageListForm) {
        PackageListForm = new TPackageListForm;
        DeleteAtQuit(PackageListForm, [] { PackageListForm = nullptr; });
    }
    return PackageListForm;
}

void ShowPackageList()
{
    // The window is the package's parts: refused once, it does not open.
    if (!DatabaseModule || !DatabaseModule->MayReadTable(QStringLiteral("package")))
        return;
    TPackageListForm *form = EnsurePackageListForm();
    // A visible window is closed and shown again instead of only being brought forward, so it can
    // take up the package of the now current product.
    if (form->isVisible())
        form->close();
    ShowInFront(form);
}
