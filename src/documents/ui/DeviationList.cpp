/*
 * Shows DeviationTable as a list window with a filter bar, an editable grid, a popup menu and a
 * side command panel. The grid lets the kind, date and subject be typed in place and saves each
 * row through SaveDeviationRow, so a row the card is showing also gets the card's status and
 * ticks. DeviationTypeDelegate draws and edits the kind column as a mark. The table is shared with
 * the deviation card: the source's row and state changes move the grid to the current row, and
 * formClose cancels an edit the card is not showing. The window is one instance, made on first use
 * and held in DeviationListForm.
 */
#include "documents/ui/DeviationList.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/ListMenu.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowPlacement.h"
#include "documents/DeviationData.h"
#include "documents/ui/DeviationData.h"
#include "documents/ui/DeviationNew.h"
#include "documents/ui/DeviationStatus.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"

#include <QApplication>
#include <QBoxLayout>
#include <QComboBox>
#include <QHash>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

// The single list window, made by EnsureDeviationListForm and set back to null by the destructor
// and at quit.
TDeviationListForm *DeviationListForm = nullptr;

namespace {

const QString DeviationListPlacementName = QStringLiteral("DeviationListForm");
// Settings key of the last non-empty search, restored when the text filter is chosen again.
const QString DeviationListSearchKey = QStringLiteral("DeviationSearchStr");

Dataset *deviationListDeviationTable()
{
    return DatabaseModule ? DatabaseModule->DeviationTable : nullptr;
}

// Columns in grid order; the first, object_tag, is column 0, which DeviationTypeDelegate draws.
const QList<TradeListColumn> listColumns = {
        {"object_tag", "type", 60},         {"id", "id", 50},
        {"deviationdate", "dato", 90},      {"subject", "tekst", 300},
        {"initials", "saksbehandler", 110}, {"companyname", "kunde", 200},
        {"vendorname", "Leverandør", 200},  {"ordernumber", "ordrenr.", 80},
};

// The type column: "AVVIK" or "RUH" in bold navy, in place of the stored number.
class DeviationTypeDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override
    {
        // Only the cell's background: the stored number is not shown.
        QStyleOptionViewItem cell = option;
        initStyleOption(&cell, index);
        const QWidget *view = option.widget;
        QStyle *style = view ? view->style() : QApplication::style();
        // The style draws the selection and hover background for the cell, and the mark is drawn
        // over it.
        style->drawPrimitive(QStyle::PE_PanelItemViewItem, &cell, painter, view);
        painter->save();
        QFont font = option.font;
        font.setBold(true);
        font.setPointSize(8);
        painter->setFont(font);
        // Navy on the selection bar cannot be read: a selected row takes the selection's ink.
        painter->setPen((option.state & QStyle::State_Selected)
                                ? option.palette.color(QPalette::HighlightedText)
                                : QColor(0, 0, 128));
        const QRect r = option.rect.adjusted(4, 4, 0, 0);
        // The mark comes from the raw stored kind, while the editor works from shownKind.
        painter->drawText(r, Qt::AlignLeft | Qt::AlignTop, DeviationKindMark(kindOf(index)));
        painter->restore();
    }

    // Typed in as it is drawn: the kind is chosen by its mark.
    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &,
                          const QModelIndex &) const override
    {
        // Two choices, deviation then unwanted event, each carrying its kind code as item data.
        auto *box = new QComboBox(parent);
        for (int kind : {DeviationKindDeviation, DeviationKindUnwantedEvent})
            box->addItem(DeviationKindMark(kind), kind);
        return box;
    }

    void setEditorData(QWidget *editor, const QModelIndex &index) const override
    {
        static_cast<QComboBox *>(editor)->setCurrentIndex(shownKind(index));
    }

    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override
    {
        // A stored kind the marks do not name (drawn "AVVIK") stays unless another is chosen.
        const int chosen = static_cast<QComboBox *>(editor)->currentData().toInt();
        // Writing only when the choice differs from the shown kind keeps an unchanged editor from
        // writing to the row.
        if (chosen != shownKind(index))
            model->setData(index, chosen, Qt::EditRole);
    }

private:
    static int kindOf(const QModelIndex &index) { return index.data(Qt::EditRole).toInt(); }
    static int shownKind(const QModelIndex &index)
    {
        // Any stored code other than the unwanted-event kind is shown as a deviation.
        return kindOf(index) == DeviationKindUnwantedEvent ? DeviationKindUnwantedEvent
                                                           : DeviationKindDeviation;
    }
};

// The deviation's own columns are typed in the list; the names and numbers beside it are
// looked up from the rows it points at, and its number is its key.
const QStringList typedFields = {QStringLiteral("object_tag"), QStringLiteral("deviationdate"),
                                 QStringLiteral("subject")};

} // namespace

TDeviationListForm::TDeviationListForm(QWidget *parent)
    : TTradeListWindow(deviationListDeviationTable(), parent)
{
    setObjectName(QStringLiteral("DeviationListForm"));
    setWindowTitle(QStringLiteral("Avvik og RUH"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel =
            AddListCaption(this, layout, QStringLiteral("Avvik og RUH"), [this] { Image6Click(); });
    QHBoxLayout *bar = AddFilterBar(this, layout, &FilterPanel);
    // The combo starts on open deviations; Edit1 is the search box, used only by the text filter.
    AddFilterChoice(this, bar, DeviationListFilterNames(), DeviationFilterOpenDeviations,
                    &ComboBox1, &Edit1);
    connect(ComboBox1, &QComboBox::activated, this, &TDeviationListForm::ComboBox1CloseUp);
    // textEdited, not textChanged, so the setText in ComboBox1CloseUp does not start a search;
    // that method calls Edit1Change itself.
    connect(Edit1, &QLineEdit::textEdited, this, &TDeviationListForm::Edit1Change);
    bar->addStretch(1);

    Dataset *ds = deviationListDeviationTable();
    DeviationGrid = new TradeListGrid(ds, QStringLiteral("DeviationGrid"), listColumns, this);
    DeviationGrid->setItemDelegateForColumn(0, new DeviationTypeDelegate(DeviationGrid));
    // Only the typed fields are editable in place, and each row is saved through SaveDeviationRow.
    DeviationGrid->editInPlace(typedFields, SaveDeviationRow);
    if (DatabaseModule) {
        DataSource *source = DatabaseModule->DeviationSource;
        connect(source, &DataSource::dataChanged, DeviationGrid, [this](const Field &field) {
            // An invalid field is taken as a change of row: the grid follows the table's current
            // row, also when the card moves it.
            if (!field.isValid())
                DeviationGrid->showCurrentRow();
        });
        // A change of state, such as a post or a cancel, also brings the current row back into
        // view.
        connect(source, &DataSource::stateChanged, DeviationGrid, &TradeListGrid::showCurrentRow);
    }
    connect(DeviationGrid, &TradeListGrid::titleClicked, this, [](const QString &field) {
        if (Dataset *d = deviationListDeviationTable())
            d->setOrderFields(DeviationSortField(field));
    });
    // Opening a row shows the card on the table's current row.
    connect(DeviationGrid, &TradeListGrid::rowOpened, this, &TDeviationListForm::Rediger1Click);
    layout->addWidget(DeviationGrid, 1);
    buildPopupMenu();
    resize(scaledPixels(1000, this), scaledPixels(560, this));
}

TDeviationListForm::~TDeviationListForm()
{
    if (DeviationListForm == this)
        DeviationListForm = nullptr;
}

void TDeviationListForm::buildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    addListEditEntries(this, PopupMenu1,
                       {[this] { Ny1Click(); }, [this] { Rediger1Click(); },
                        [this] { Slett1Click(); }, [this] { Oppdater1Click(); }});
    addMenuEntry(this, PopupMenu1, QStringLiteral("Summer1"), QStringLiteral("Summer"), {},
                 [this] { Summer1Click(); });
}

void TDeviationListForm::formShow()
{
    if (!DatabaseModule)
        return;
    ShowListFrame(this, MainPanel, FilterPanel, DeviationListPlacementName,
                  deviationListDeviationTable(), false);
    // The opener's filter stays until another is chosen: the list only reads as chosen.
    ComboBox1->setCurrentIndex(DeviationFilterOpenDeviations);
    // Hidden because the filter shown is not the text filter.
    Edit1->hide();
    DeviationGrid->showCurrentRow();
    DeviationGrid->setFocus();
}

void TDeviationListForm::formClose()
{
    // A cell edit is finished first, so its save has run before the check below looks at the
    // table's state.
    DeviationGrid->finishEditing();
    // A refused row (told once) is not left pending in the table the card shares, unless the
    // card shows it with its own save and cancel.
    if (Dataset *ds = deviationListDeviationTable();
        ds && ds->state() == Dataset::State::Edit && !DeviationCardShowsRow())
        ds->cancel();
    SaveWindowPlacement(this, DeviationListPlacementName, WindowModeName);
}

void TDeviationListForm::ComboBox1CloseUp()
{
    const int position = ComboBox1->currentIndex();
    // Example: choosing the text filter shows Edit1 with the stored search and filters at once;
    // any other position hides Edit1 and applies that position's filter.
    Edit1->setVisible(position == DeviationFilterText);
    if (position == DeviationFilterText) {
        const QString text = RegReadString(DeviationListSearchKey);
        Edit1->setText(text);
        Edit1->setFocus();
        // An empty stored search leaves the current filter in place, since Edit1Change ignores
        // empty text.
        Edit1Change(text);
        return;
    }
    setFilter(DeviationListFilterText(position));
}

void TDeviationListForm::Edit1Change(const QString &text)
{
    // Clearing the box keeps the last filter instead of showing all rows.
    if (text.isEmpty())
        return;
    setFilter(DeviationSearchFilter(text));
    // Stored only after the filter is set, and only for non-empty text.
    RegWriteString(DeviationListSearchKey, text);
}

void TDeviationListForm::Ny1Click()
{
    ShowDeviationNew();
}

void TDeviationListForm::Rediger1Click()
{
    // The card opens on the table's current row, the one the grid shows.
    if (hasRow())
        ShowDeviationDataForm();
}

void TDeviationListForm::Slett1Click()
{
    if (hasRow())
        m_head->deleteRecord();
}

void TDeviationListForm::Summer1Click()
{
    ShowDeviationStatus();
}

void TDeviationListForm::Image6Click()
{
    runPanelCommand(BuildMenuPanel(0, 0, QStringLiteral("Avvik"), QStringLiteral("ZE"), this));
}

void TDeviationListForm::runPanelCommand(int number)
{
    // Maps panel numbers to commands; any number missing here, such as 3, gives an empty function
    // and nothing runs.
    const QHash<int, std::function<void()>> commands = {
            {1, [this] { Ny1Click(); }},    {2, [this] { Rediger1Click(); }},
            {4, [this] { Slett1Click(); }}, {5, [this] { Summer1Click(); }},
            {9, [this] { close(); }},       {13, [this] { Oppdater1Click(); }},
    };
    if (const std::function<void()> command = commands.value(number))
        command();
}

TDeviationListForm *EnsureDeviationListForm()
{
    if (!DeviationListForm) {
        DeviationListForm = new TDeviationListForm;
        // At quit the window is removed and the global is cleared, so a later call makes a new
        // one.
        DeleteAtQuit(DeviationListForm, [] { DeviationListForm = nullptr; });
    }
    return DeviationListForm;
}

void ShowDeviationList()
{
    // Without read access to deviations, no window is created or shown.
    if (!DatabaseModule || !DatabaseModule->MayReadTable(QStringLiteral("deviations")))
        return;
    // The shared list view adopts the window before it is brought to the front.
    SharedListView::adoptIn(EnsureDeviationListForm());
    ShowInFront(DeviationListForm);
}

void ShowDeviationListFiltered(const QString &filter)
{
    Dataset *ds = deviationListDeviationTable();
    // DatabaseModule is not null once ds is found, since ds comes from it.
    if (!ds || !DatabaseModule->MayReadTable(QStringLiteral("deviations")))
        return;
    // The filter is set on the shared table before the window is shown, and formShow leaves it in
    // place.
    SetSharedFilter(ds, filter);
    ShowDeviationList();
}
