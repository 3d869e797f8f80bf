/*
 * Holds the equipment list window, its print options window and the links pop-up shared with the
 * card. TAssetListForm shows AssetTable through a TradeListGrid. The grid's delegate colours rows
 * by status and service, draws the priority as a framed number and blanks the numbers that
 * AssetNumberHidden marks. The filter box, the typed search and the pop-up menu each end in
 * setFilter or setUserFilter on that shared table. The last search is kept under "LastAssetSearch"
 * and the typed input under "LastInputStr". Opening or inserting a row shows the equipment card on
 * the table's current row. TAssetListPrintForm keeps its choices in the settings, sets the print
 * globals and runs the preview or the print.
 */
#include "documents/ui/AssetList.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/ui/CalendarSelectDate.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/InputDialog.h"
#include "core/ui/LinkUnit.h"
#include "core/ui/ListMenu.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowPlacement.h"
#include "documents/AssetList.h"
#include "documents/ui/AssetData.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"
#include "printing/PrintEngine.h"
#include "printing/PrintPlans.h"
#include "printing/PrintRegisters.h"
#include "printing/ui/PrinterFrame.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QToolButton>

// Single instances, null until their Ensure function creates them and cleared by the destructor or
// the quit hook.
TAssetListForm *AssetListForm = nullptr;
TAssetListPrintForm *AssetListPrintForm = nullptr;

namespace {

const QString AssetListPlacementName = QStringLiteral("AssetListForm");
// The last search that filtered the list; it fills the text field and the search dialog.
const QString AssetListSearchKey = QStringLiteral("LastAssetSearch");
// The typed input searchLastInput reads. Image6Click copies the last search into it before showing
// the panel.
const QString InputKey = QStringLiteral("LastInputStr");

Dataset *assetListAssetTable()
{
    return DatabaseModule ? DatabaseModule->AssetTable : nullptr;
}

// "-nr." shows ShortNumber, and a click on its title sorts by assetnumber instead.
const QList<TradeListColumn> listColumns = {
        {"priority", ".", 24},          {"assetnumber", "Nummer", 160}, {"ShortNumber", "-nr.", 60},
        {"assetname", "Navn", 220},     {"model", "Modell", 120},       {"serial", "Serienr.", 100},
        {"nextservice", "Service", 90}, {"location", "Lokasjon", 120},  {"uniqueid", "ID", 80},
};

// Status colours, the priority frame and the blank number of a component.
class AssetGridDelegate : public TradeListDelegate
{
public:
    // The row colour comes from the status, with a service value of 1 passed as true.
    AssetGridDelegate(DatasetModel *model, QObject *parent)
        : TradeListDelegate(
                  model,
                  [](Dataset *ds, int row) {
                      return AssetStatusColor(
                              ListRowValue(ds, row, QStringLiteral("status")).toInt(),
                              ListRowValue(ds, row, QStringLiteral("service")).toInt() == 1);
                  },
                  parent)
    { }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        Dataset *ds = model()->dataset();
        const QString field = model()->fieldName(index.column());
        const QRect cell = option.rect.adjusted(0, 1, 0, -1);
        // Whether the number is blank depends on the table's current sort fields. Filling with the
        // base colour leaves the cell empty.
        if (ds && field == QLatin1String("assetnumber") &&
            AssetNumberHidden(ds->orderFields(), ListRowValue(ds, index.row(), field).toString())) {
            painter->fillRect(cell, option.palette.base());
            return;
        }
        // The priority cell is cleared to white. A null value becomes -1, and a colour that is not
        // valid leaves only the white.
        if (ds && field == QLatin1String("priority")) {
            painter->fillRect(cell, Qt::white);
            const QVariant value = ListRowValue(ds, index.row(), field);
            const QColor color = AssetPriorityColor(value.isNull() ? -1 : value.toInt());
            if (!color.isValid())
                return;
            // A frame inset 5 pixels, with the priority number in 7-point type at its top left.
            const QRect frame = option.rect.adjusted(5, 5, -5, -5);
            painter->save();
            painter->setPen(color);
            painter->drawRect(frame);
            QFont font = painter->font();
            font.setPointSize(7);
            painter->setFont(font);
            painter->drawText(frame.adjusted(4, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop,
                              QString::number(value.toInt()));
            painter->restore();
            return;
        }
        // Every other cell, and a number that is not hidden, is drawn by the trade list delegate.
        TradeListDelegate::paint(painter, option, index);
    }
};

} // namespace

// ---------------------------------------------------------------- links

void ShowAssetLinks(QWidget *owner)
{
    Dataset *ds = assetListAssetTable();
    // Without an owner or a current row, no pop-up is shown.
    if (!owner || !ds || !ds->isActive() || ds->isEmpty())
        return;
    // The eight kinds the equipment has, by their numbers in the links pop-up.
    static const QHash<int, AssetRelated> byChoice = {
            {1, AssetRelated::Documents}, {2, AssetRelated::Items},
            {3, AssetRelated::Hours},     {4, AssetRelated::Offers},
            {5, AssetRelated::Orders},    {6, AssetRelated::Purchases},
            {7, AssetRelated::Invoices},  {10, AssetRelated::Deviations},
    };
    // The pop-up is titled with the row's number. Any returned number missing from byChoice opens
    // nothing.
    const int choice = ShowLinks(owner, QStringLiteral("1234567A"),
                                 ds->fieldByName(QStringLiteral("assetnumber")).asString());
    if (byChoice.contains(choice))
        ShowAssetRelated(byChoice.value(choice));
}

// ---------------------------------------------------------------- the list

TAssetListForm::TAssetListForm(QWidget *parent) : TTradeListWindow(assetListAssetTable(), parent)
{
    setObjectName(QStringLiteral("AssetListForm"));
    setWindowTitle(QStringLiteral("Utstyr"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = AddListCaption(this, layout, QStringLiteral("Utstyr"), [this] { Image6Click(); });
    QHBoxLayout *bar = AddFilterBar(this, layout, &FilterPanel);
    AddFilterChoice(this, bar, AssetListFilterNames(), AssetFilterAvailable, &ComboBox1, &Edit1);
    // activated and textEdited both fire only on user action, not when the code sets the box or
    // the text.
    connect(ComboBox1, &QComboBox::activated, this, &TAssetListForm::ComboBox1CloseUp);
    connect(Edit1, &QLineEdit::textEdited, this, &TAssetListForm::Edit1Change);
    bar->addStretch(1);

    Dataset *ds = assetListAssetTable();
    AssetGrid = new TradeListGrid(ds, QStringLiteral("AssetGrid"), listColumns, this);
    AssetGrid->setItemDelegate(new AssetGridDelegate(AssetGrid->datasetModel(), AssetGrid));
    if (DatabaseModule) {
        DataSource *source = DatabaseModule->Assetsource;
        // Only a change that names no field moves the grid to the current row; an edit of one
        // field leaves it where it is.
        connect(source, &DataSource::dataChanged, AssetGrid, [this](const Field &field) {
            if (!field.isValid())
                AssetGrid->showCurrentRow();
        });
        connect(source, &DataSource::stateChanged, AssetGrid, &TradeListGrid::showCurrentRow);
    }
    // "-nr." sorts by assetnumber; any other title sorts by its own field.
    connect(AssetGrid, &TradeListGrid::titleClicked, this, [](const QString &field) {
        if (Dataset *a = assetListAssetTable())
            a->setOrderFields(field == QLatin1String("ShortNumber") ? QStringLiteral("assetnumber")
                                                                    : field);
    });
    connect(AssetGrid, &TradeListGrid::rowOpened, this, &TAssetListForm::Rediger1Click);
    layout->addWidget(AssetGrid, 1);
    buildPopupMenu();
    resize(scaledPixels(1000, this), scaledPixels(560, this));
}

TAssetListForm::~TAssetListForm()
{
    if (AssetListForm == this)
        AssetListForm = nullptr;
}

void TAssetListForm::buildPopupMenu()
{
    auto add = [this](QMenu *menu, const QString &name, const QString &text,
                      const QKeySequence &key, std::function<void()> slot) {
        return addMenuEntry(this, menu, name, text, key, std::move(slot));
    };
    // Makes a menu slot for a fixed filter. For example, the third type entry gives "assettype=2".
    auto filterTo = [this](const QString &filter) { return [this, filter] { setFilter(filter); }; };
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    addListEditEntries(this, PopupMenu1,
                       {[this] { Ny1Click(); }, [this] { Rediger1Click(); },
                        [this] { Slett1Click(); }, [this] { Oppdater1Click(); }});
    add(PopupMenu1, QStringLiteral("Utskrift1"), QStringLiteral("Utskrift"),
        QKeySequence(Qt::CTRL | Qt::Key_P), [this] { UtskriftClick(); });
    QMenu *filter = addFilterMenu(this, PopupMenu1, [this] { FiltrerEtterClick(); });
    filter->setObjectName(QStringLiteral("Filter1"));
    add(filter, QStringLiteral("Serviceavtale1"), QStringLiteral("Utstyr med Serviceavtale"), {},
        filterTo(QStringLiteral("service=1")));
    QMenu *types = filter->addMenu(QStringLiteral("Utstyrstype"));
    types->setObjectName(QStringLiteral("Utstyrstype1"));
    const QStringList typeNames = AssetTypeMenuNames();
    // A type's position in AssetTypeMenuNames is the code matched in assettype; statuses and
    // priorities below work the same way.
    for (int i = 0; i < typeNames.size(); ++i)
        add(types, QString(), typeNames.at(i), {},
            filterTo(QStringLiteral("assettype=") + QString::number(i)));
    QMenu *status = filter->addMenu(QStringLiteral("Status"));
    status->setObjectName(QStringLiteral("Status1"));
    // One entry matches every status below 5, ahead of the entries for single statuses.
    add(status, QString(), QStringLiteral("Tilgjengelig utstyr"), {},
        filterTo(QStringLiteral("status<5")));
    const QStringList statusNames = AssetStatusMenuNames();
    for (int i = 0; i < statusNames.size(); ++i)
        add(status, QString(), statusNames.at(i), {},
            filterTo(QStringLiteral("status=") + QString::number(i)));
    QMenu *priority = filter->addMenu(QStringLiteral("Prioritering"));
    priority->setObjectName(QStringLiteral("Prioritering1"));
    // Position 0, "Ingen", filters on priority=0, and so on up to "Høyeste" at 5.
    const QStringList priorityNames = {QStringLiteral("Ingen"), QStringLiteral("Laveste"),
                                       QStringLiteral("Lav"),   QStringLiteral("Middels"),
                                       QStringLiteral("Høy"),   QStringLiteral("Høyeste")};
    for (int i = 0; i < priorityNames.size(); ++i)
        add(priority, QString(), priorityNames.at(i), {},
            filterTo(QStringLiteral("priority=") + QString::number(i)));
    // The empty filter shows every row.
    add(filter, QStringLiteral("VisAlle1"), QStringLiteral("Vis alle"),
        QKeySequence(Qt::CTRL | Qt::Key_A), filterTo(QString()));
    add(PopupMenu1, QStringLiteral("VisUnderniva1"), QStringLiteral("Vis undernivå"),
        QKeySequence(Qt::CTRL | Qt::Key_U), [this] { VisUndernivaClick(); });
    QMenu *related = PopupMenu1->addMenu(QStringLiteral("Vis tilhørende"));
    related->setObjectName(QStringLiteral("VisTilhorende1"));
    add(related, QStringLiteral("VisDokumenter1"), QStringLiteral("Dokumenter"), {},
        [] { ShowAssetRelated(AssetRelated::Documents); });
    add(related, QStringLiteral("VisTimer1"), QStringLiteral("Timeregistreringer"), {},
        [] { ShowAssetRelated(AssetRelated::Hours); });
}

void TAssetListForm::formShow()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    PaintCaptionPanel(MainPanel);
    paintPanel(FilterPanel, DesktopColorDetailPanel);
    RestoreWindowPlacement(this, AssetListPlacementName, WindowModeName);
    // Opened on every show, unlike the card, which opens the table only when it is closed.
    m->TableOpen(assetListAssetTable(), true, false);
    AssetGrid->showCurrentRow();
    AssetGrid->setFocus();
}

void TAssetListForm::formClose()
{
    SaveWindowPlacement(this, AssetListPlacementName, WindowModeName);
}

void TAssetListForm::ComboBox1CloseUp()
{
    // Applies whatever position the box now shows.
    applyFilter(ComboBox1->currentIndex());
}

void TAssetListForm::applyFilter(int position)
{
    if (!assetListAssetTable())
        return;
    // The text field shows only while the box is on its text position.
    Edit1->setVisible(ComboBox1->currentIndex() == AssetFilterText);
    // The text position only fills the field with the last search; nothing is filtered until the
    // user types.
    if (position == AssetFilterText) {
        Edit1->setText(RegReadString(AssetListSearchKey));
        Edit1->setFocus();
        Edit1->selectAll();
        return;
    }
    WaitCursor wait(CursorShape::SqlWait);
    // The filter text is given as a function of the position and the current user's id and
    // initials.
    setUserFilter(
            [position] { return AssetListFilterText(position, CurrentUserId, UserInitials); });
}

void TAssetListForm::search(const QString &text)
{
    // An empty text or a missing table leaves the filter as it is and stores nothing.
    if (text.isEmpty() || !assetListAssetTable())
        return;
    WaitCursor wait(CursorShape::SqlWait);
    setFilter(AssetSearchFilter(text));
    // The text is stored only after its filter has been set.
    RegWriteString(AssetListSearchKey, text);
}

void TAssetListForm::Edit1Change(const QString &text)
{
    // Clearing the field leaves the current filter. Each edited character searches again, so
    // typing "pu" searches "p" and then "pu".
    if (text.isEmpty())
        return;
    RegWriteString(InputKey, text);
    // The search goes through the settings, so panel command 3 runs the same path.
    searchLastInput();
}

void TAssetListForm::FiltrerEtterClick()
{
    // The list's read right is asked before anything is typed for it (a change of user may
    // have closed the list).
    if (listRowsReadable(assetListAssetTable()))
        search(InputText(QStringLiteral("Søk i utstyrslisten:"),
                         RegReadString(AssetListSearchKey)));
}

void TAssetListForm::searchLastInput()
{
    search(RegReadString(InputKey));
}

void TAssetListForm::VisUndernivaClick()
{
    if (hasRow())
        setFilter(AssetSubLevelFilter(
                assetListAssetTable()->fieldByName(QStringLiteral("assetnumber")).asString()));
}

void TAssetListForm::Ny1Click()
{
    Dataset *ds = assetListAssetTable();
    // If the list cannot open its rows or the insert fails, no card is shown. Otherwise the card
    // opens on the new row.
    if (!listRowsOpen(ds, this) || !ds->insert())
        return;
    ShowAssetDataForm();
}

void TAssetListForm::Rediger1Click()
{
    if (hasRow())
        ShowAssetDataForm();
}

void TAssetListForm::Slett1Click()
{
    if (hasRow())
        assetListAssetTable()->deleteRecord();
}

void TAssetListForm::UtskriftClick()
{
    EnsureAssetListPrintForm()->showModal();
}

void TAssetListForm::Image6Click()
{
    // After the copy, panel command 3 repeats the last search and not the last typed input.
    RegWriteString(InputKey, RegReadString(AssetListSearchKey));
    runPanelCommand(BuildMenuPanel(0, 0, QStringLiteral("Utstyr"), QStringLiteral("ESLP"), this));
}

void TAssetListForm::runPanelCommand(int number)
{
    // Numbers from the command panel; one missing here yields an empty function and runs nothing.
    const QHash<int, std::function<void()>> commands = {
            {1, [this] { Ny1Click(); }},
            {2, [this] { Rediger1Click(); }},
            {3, [this] { searchLastInput(); }},
            {4, [this] { Slett1Click(); }},
            {6, [this] { ShowAssetLinks(this); }},
            {7, [this] { UtskriftClick(); }},
            {9, [this] { close(); }},
            {13, [this] { Oppdater1Click(); }},
            {31, [this] { chooseFilter(AssetFilterAll); }},
    };
    // An empty std::function tests false, so an unknown number does nothing.
    if (const std::function<void()> command = commands.value(number))
        command();
}

TAssetListForm *EnsureAssetListForm()
{
    if (!AssetListForm) {
        AssetListForm = new TAssetListForm;
        DeleteAtQuit(AssetListForm, [] { AssetListForm = nullptr; });
    }
    return AssetListForm;
}

void ShowAssetList()
{
    // Without the read right on the asset table, the list does not open.
    if (DatabaseModule && DatabaseModule->MayReadTable(QStringLiteral("asset")))
        ShowInFront(EnsureAssetListForm());
}

void ShowAssetListFromMain()
{
    if (!DatabaseModule || !DatabaseModule->MayReadTable(QStringLiteral("asset")))
        return;
    TAssetListForm *list = EnsureAssetListForm();
    ShowInFront(list);
    // Applies the box's current position as if the user had chosen it, so opening from the main
    // window filters again.
    list->ComboBox1CloseUp();
}

void ShowAssetListFiltered(const QString &filter)
{
    if (!DatabaseModule || !DatabaseModule->MayReadTable(QStringLiteral("asset")))
        return;
    TAssetListForm *list = EnsureAssetListForm();
    ShowInFront(list);
    // The filter is set after the list is shown, through the list's shared view.
    SharedListView::of(list)->setFilter(filter);
}

// ---------------------------------------------------------------- print options

namespace {

// A plan print option: its settings key, the check box text and the box's object name.
struct PrintOption
{
    const char *key;
    const char *text;
    const char *name;
};
// The first two go directly on the plan panel; the rest go into the "Vis i resursplan" group.
const PrintOption planOptions[] = {
        {"ARP_HideBlanks", "Vis kun utstyr innenfor  tidsperiode", "HideBlanksCheck"},
        {"ARP_Collate", "Samle sammen i en pr dag", "CollateCheck"},
        {"ARP_Persons", "Personer", "PersonsCheck"},
        {"ARP_Order", "I ordre", "OrderCheck"},
        {"ARP_PO", "Innkjøp", "POCheck"},
        {"ARP_NonOrder", "Ikke i ordre", "NonOrderCheck"},
        {"ARP_Hours", "Timer", "HoursCheck"},
        {"ARP_OrderList", "Ordreliste", "OrderListCheck"},
};

} // namespace

TAssetListPrintForm::TAssetListPrintForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("AssetListPrintForm"));
    setWindowTitle(QStringLiteral("Utstyrutskrift"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(QStringLiteral("Utstyrutskrift"));
    MainPanel->menuButton()->hide();
    connect(MainPanel->addCloseButton(QStringLiteral("CloseImage")), &QToolButton::clicked, this,
            &QWidget::close);
    layout->addWidget(MainPanel);

    auto *body = new QWidget(this);
    auto *column = new QVBoxLayout(body);
    auto *choice = new QGroupBox(QStringLiteral("Utskrift av:"), body);
    auto *choices = new QVBoxLayout(choice);
    ListChoice = new QRadioButton(QStringLiteral("Utstyrsliste"), choice);
    ListChoice->setObjectName(QStringLiteral("ListChoice"));
    PlanChoice = new QRadioButton(QStringLiteral("Utstyr resursplan"), choice);
    PlanChoice->setObjectName(QStringLiteral("PlanChoice"));
    choices->addWidget(ListChoice);
    choices->addWidget(PlanChoice);
    ListChoice->setChecked(true);
    connect(PlanChoice, &QRadioButton::toggled, this, &TAssetListPrintForm::choiceChanged);
    column->addWidget(choice);

    PlanPanel = new QWidget(body);
    PlanPanel->setObjectName(QStringLiteral("PlanPanel"));
    auto *plan = new QVBoxLayout(PlanPanel);
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("Startdato:"), PlanPanel));
    StartDateEdit = new DateBox(PlanPanel);
    StartDateEdit->setObjectName(QStringLiteral("StartDateEdit"));
    StartDateEdit->setToolTip(QStringLiteral("Hvis blank brukes dagens dato"));
    dateRow->addWidget(StartDateEdit);
    auto *dateButton = new QToolButton(PlanPanel);
    dateButton->setObjectName(QStringLiteral("StartDateButton"));
    dateButton->setText(QStringLiteral("..."));
    connect(dateButton, &QToolButton::clicked, this, &TAssetListPrintForm::StartDateButtonClick);
    dateRow->addWidget(dateButton);
    dateRow->addStretch(1);
    plan->addLayout(dateRow);
    auto *shown = new QGroupBox(QStringLiteral("Vis i resursplan:"), PlanPanel);
    auto *shownBoxes = new QVBoxLayout(shown);
    for (const PrintOption &o : planOptions) {
        // The two options outside the group are picked out by key.
        const bool inGroup =
                QByteArray(o.key) != "ARP_HideBlanks" && QByteArray(o.key) != "ARP_Collate";
        auto *box = new QCheckBox(QString::fromUtf8(o.text), inGroup ? shown : PlanPanel);
        box->setObjectName(QString::fromLatin1(o.name));
        (inGroup ? static_cast<QBoxLayout *>(shownBoxes) : plan)->addWidget(box);
        // Pairing each box with its key lets formShow and storeOptions walk the same list.
        m_options.append({box, QString::fromLatin1(o.key)});
    }
    plan->addWidget(shown);
    PlanPanel->hide();
    column->addWidget(PlanPanel);
    PreviewCheck = new QCheckBox(QStringLiteral("Forhåndsvisning"), body);
    PreviewCheck->setObjectName(QStringLiteral("PreviewCheck"));
    column->addWidget(PreviewCheck);
    PrintButton = new QPushButton(QStringLiteral("Skriv ut"), body);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    connect(PrintButton, &QPushButton::clicked, this, &TAssetListPrintForm::PrintButtonClick);
    column->addWidget(PrintButton);
    column->addStretch(1);
    layout->addWidget(body, 1);
    PrinterFrame1 = new TPrinterFrame(this);
    layout->addWidget(PrinterFrame1);
}

TAssetListPrintForm::~TAssetListPrintForm()
{
    if (AssetListPrintForm == this)
        AssetListPrintForm = nullptr;
}

// The boxes in the order of planOptions.
QList<QCheckBox *> TAssetListPrintForm::options() const
{
    QList<QCheckBox *> boxes;
    for (const auto &o : m_options)
        boxes << o.first;
    return boxes;
}

void TAssetListPrintForm::choiceChanged()
{
    // The plan options show only while the plan is chosen.
    PlanPanel->setVisible(PlanChoice->isChecked());
}

// A stored index of 1 chooses the plan; any other value chooses the list. choiceChanged runs at
// the end because setting an already checked button emits no toggled signal.
void TAssetListPrintForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    paintPanel(PrinterFrame1, DesktopColorTopPanel);
    RestoreWindowPlacement(this, QStringLiteral("AssetListPrintForm"), WindowModeName);
    (RegReadInt(QStringLiteral("AssetListPrintIndex")) == 1 ? PlanChoice : ListChoice)
            ->setChecked(true);
    for (const auto &[box, key] : m_options)
        box->setChecked(RegReadBool(key));
    StartDateEdit->setText(RegReadString(QStringLiteral("ARP_StartDate")));
    choiceChanged();
}

void TAssetListPrintForm::storeOptions()
{
    RegWriteInt(QStringLiteral("AssetListPrintIndex"), PlanChoice->isChecked() ? 1 : 0);
    for (const auto &[box, key] : m_options)
        RegWriteBool(key, box->isChecked());
    // Kept as typed; the tooltip says a blank date uses today's date.
    RegWriteString(QStringLiteral("ARP_StartDate"), StartDateEdit->text());
}

void TAssetListPrintForm::formClose()
{
    SaveWindowPlacement(this, QStringLiteral("AssetListPrintForm"), WindowModeName);
    storeOptions();
}

void TAssetListPrintForm::StartDateButtonClick()
{
    PickDateIntoText(StartDateEdit);
}

void TAssetListPrintForm::PrintButtonClick()
{
    // Stored before the print globals are set; closing below stores them again through formClose.
    storeOptions();
    if (PlanChoice->isChecked()) {
        PrintTitle = QStringLiteral("Utstyr resursplan");
        PrintLayoutProc = PrintAssetResourcePlan;
        // The plan's start comes from the typed text.
        PlanStartDate = PlanStartFromText(StartDateEdit->text());
    } else {
        PrintTitle = QStringLiteral("Utstyrsliste");
        PrintLayoutProc = PrintAssetList;
    }
    // Both printouts are forced to landscape.
    PrintForceLandscape = true;
    // The window closes first, so formClose stores the choices before the preview or print runs.
    close();
    PreviewCheck->isChecked() ? ShowPrintPreview() : RunPrintJob();
}

TAssetListPrintForm *EnsureAssetListPrintForm()
{
    if (!AssetListPrintForm) {
        // Created on first use. The quit hook clears the pointer when the window is deleted at
        // quit.
        AssetListPrintForm = new TAssetListPrintForm;
        DeleteAtQuit(AssetListPrintForm, [] { AssetListPrintForm = nullptr; });
    }
    return AssetListPrintForm;
}
