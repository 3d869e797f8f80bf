/*
 * The order card's resource panel: a tool bar over a read-only grid of CalendarTable, and a set-up
 * panel of three check boxes laid over it. Each set-up box writes its setting as soon as it is
 * clicked; refresh reads two of them to build the filter, and closing the set-up refreshes.
 * refresh hands the order's filter to a SharedListView over the shared calendar table. Editing and
 * deleting first move CalendarTable to the grid's current row. The panel and its set-up start
 * hidden, and toggle shows the panel and refreshes it. CalStatusDelegate paints the grid's first
 * column from each row's status.
 */
#include "trade/ui/OrderResources.h"

#include "core/AccessRights.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowHooks.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Prompt.h"
#include "trade/OrderResources.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QHeaderView>
#include <QLabel>
#include <QPainter>
#include <QTableView>
#include <QToolButton>

namespace {

const QString UseCalRegKey = QStringLiteral("ORP_UseCalReg");
const QString ShowCalKey = QStringLiteral("ORP_ShowCal");
const QString ShowCalRegKey = QStringLiteral("ORP_ShowCalReg");

// An auto-raised tool button with a name, a tooltip and a one-symbol text, added to the given
// layout.
QToolButton *button(QWidget *parent, QBoxLayout *layout, const char *name, const char *hint,
                    const char *text)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setToolTip(QString::fromUtf8(hint));
    b->setText(QString::fromUtf8(text));
    b->setAutoRaise(true);
    layout->addWidget(b);
    return b;
}

} // namespace

TOrderResPanel::TOrderResPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("ResPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    PostPanel = new QFrame(this);
    PostPanel->setObjectName(QStringLiteral("PostPanel"));
    auto *bar = new QHBoxLayout(PostPanel);
    bar->setContentsMargins(2, 2, 2, 2);
    Image24 = button(PostPanel, bar, "Image24", "Ny", "+");
    EditCalButton = button(PostPanel, bar, "EditCalButton", "Rediger", "…");
    Image26 = button(PostPanel, bar, "Image26", "Slett", "−");
    Image25 = button(PostPanel, bar, "Image25", "Opppfrisk tabell", "↻");
    bar->addStretch(1);
    Image2 = button(PostPanel, bar, "Image2", "Oppsett", "⚙");
    layout->addWidget(PostPanel);

    TDatabaseModule *m = DatabaseModule;
    CalGrid = new QTableView(this);
    CalGrid->setObjectName(QStringLiteral("CalGrid"));
    // Built on CalendarTable, or on no dataset when there is no database module.
    m_model = new DatasetModel(m ? m->CalendarTable : nullptr, CalGrid);
    m_model->setEditable(false);
    // Five columns in this order; titles and widths below use the same indices.
    m_model->setColumns({QStringLiteral("status"), QStringLiteral("calendar_initials"),
                         QStringLiteral("AssetShortName"), QStringLiteral("ShortFrom"),
                         QStringLiteral("Hours_Total")});
    const char *titles[] = {".", "Initialer", "Utstyr", "Tidspunkt", "Timer"};
    const int widths[] = {19, 60, 95, 168, 61};
    CalGrid->setModel(m_model);
    for (int c = 0; c < 5; ++c) {
        m_model->setColumnTitle(c, QString::fromUtf8(titles[c]));
        SetGridColumnWidth(CalGrid, c, widths[c]);
    }
    // The title of "Timer", column 4, is right-aligned.
    m_model->setColumnTitleAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    // Column 0, the status, is painted by CalStatusDelegate instead of as text.
    CalGrid->setItemDelegateForColumn(0, new CalStatusDelegate(m_model, CalGrid));
    CalGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    CalGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    CalGrid->verticalHeader()->hide();
    layout->addWidget(CalGrid, 1);
    setMinimumWidth(scaledPixels(420, this));

    connect(Image24, &QToolButton::clicked, this,
            [] { OpenWindow(&WindowHooks::newOrderResource); });
    // Shared by the edit button and a double-click; the grid row plus one is the record number
    // given to setRecNo, so row 0 becomes record 1.
    auto editRow = [this] {
        TDatabaseModule *module = DatabaseModule;
        const QModelIndex index = CalGrid->currentIndex();
        // Does nothing with no module, no current grid row or a closed calendar table.
        if (!module || !index.isValid() || !module->CalendarTable->isActive())
            return;
        module->CalendarTable->setRecNo(index.row() + 1);
        OpenWindow(&WindowHooks::showCalendarCard);
    };
    connect(EditCalButton, &QToolButton::clicked, this, editRow);
    connect(CalGrid, &QTableView::doubleClicked, this, editRow);
    connect(Image26, &QToolButton::clicked, this, [this] {
        TDatabaseModule *module = DatabaseModule;
        const QModelIndex index = CalGrid->currentIndex();
        if (!module || !index.isValid() || !module->CalendarTable->isActive())
            return;
        // The grid's current row is made the table's current record before deleting it.
        module->CalendarTable->setRecNo(index.row() + 1);
        module->CalendarTable->deleteRecord();
    });
    connect(Image25, &QToolButton::clicked, this, &TOrderResPanel::refresh);
    connect(Image2, &QToolButton::clicked, this, &TOrderResPanel::showSetup);

    // Placed in the panel's parent when there is one, so that it can lie over the panel at the
    // panel's geometry.
    ResSetupPanel = new QFrame(parent ? parent : this);
    ResSetupPanel->setObjectName(QStringLiteral("ResSetupPanel"));
    ResSetupPanel->setFrameShape(QFrame::Box);
    ResSetupPanel->setAutoFillBackground(true);
    auto *setup = new QVBoxLayout(ResSetupPanel);
    auto *caption = new QHBoxLayout;
    caption->addWidget(new QLabel(QStringLiteral("Oppsett"), ResSetupPanel), 1);
    auto *close = new QToolButton(ResSetupPanel);
    close->setObjectName(QStringLiteral("Image1"));
    close->setText(QStringLiteral("×"));
    close->setAutoRaise(true);
    caption->addWidget(close);
    setup->addLayout(caption);
    auto box = [this, setup](const char *name, const char *text, const QString &key) {
        auto *b = new QCheckBox(QString::fromUtf8(text), ResSetupPanel);
        b->setObjectName(QString::fromLatin1(name));
        // Each box writes its setting on click, with no confirm step.
        connect(b, &QCheckBox::clicked, this, [key](bool on) { RegWriteBool(key, on); });
        setup->addWidget(b);
        return b;
    };
    UseCalReg = box("UseCalReg", "Bruk timeregistreringer i kalender ved innsetting av nye timer",
                    UseCalRegKey);
    ShowCal = box("ShowCal", "Vis kalenderoppføringer", ShowCalKey);
    ShowCalReg = box("ShowCalReg", "Vis timeregistreringer", ShowCalRegKey);
    setup->addStretch(1);
    connect(close, &QToolButton::clicked, this, &TOrderResPanel::closeSetup);
    // Both start hidden; toggle shows the panel.
    ResSetupPanel->hide();
    hide();
}

void TOrderResPanel::toggle()
{
    // The panel is the order's registrations: refused once, it does not open.
    if (isHidden() && DatabaseModule && !DatabaseModule->MayReadTable(QStringLiteral("calendar")))
        return;
    // Flips visibility; once hidden, the set-up panel is hidden too, and refresh then returns at
    // once.
    setVisible(isHidden());
    if (isHidden())
        ResSetupPanel->hide();
    refresh();
}

void TOrderResPanel::refresh()
{
    TDatabaseModule *m = DatabaseModule;
    // Read again as the order card moves on: for a user who may no longer read the
    // registrations (a change of user), quietly not.
    if (isHidden() || !m || CurrentOrderId <= 0 || !HasReadRight(QStringLiteral("calendar")))
        return;
    // All three calendar filter flags are cleared before the order's filter is claimed.
    CalendarStatusFilter = false;
    CalendarUserFilter = false;
    CalendarReadFilter = false;
    Dataset *cal = m->CalendarTable;
    const QString filter = ResourcesCalendarFilter(CurrentOrderId, RegReadBool(ShowCalKey),
                                                   RegReadBool(ShowCalRegKey));
    // The calendar lists share the table: the card puts its order's rows back when it comes
    // to the front again.
    if (!m_view)
        m_view = new SharedListView(this, cal);
    m_view->claimFilter(filter);
    m_view->refresh();
}

void TOrderResPanel::showSetup()
{
    // The panel's geometry is in its parent's coordinates, which are the set-up panel's own when
    // it lives in that parent.
    ResSetupPanel->setGeometry(geometry());
    // The boxes show the settings as stored each time the set-up opens.
    UseCalReg->setChecked(RegReadBool(UseCalRegKey));
    ShowCal->setChecked(RegReadBool(ShowCalKey));
    ShowCalReg->setChecked(RegReadBool(ShowCalRegKey));
    ResSetupPanel->show();
    ResSetupPanel->raise();
}

void TOrderResPanel::closeSetup()
{
    ResSetupPanel->hide();
    refresh();
}

CalStatusDelegate::CalStatusDelegate(DatasetModel *model, QObject *parent)
    : QStyledItemDelegate(parent), m_model(model)
{ }

void CalStatusDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const
{
    const QRect cell = option.rect;
    // The cell is filled white, inset one pixel top and bottom.
    painter->fillRect(cell.adjusted(0, 1, 0, -1), Qt::white);
    Dataset *ds = m_model->dataset();
    const int status = ds
            ? ds->valueAt(index.row(), ds->findField(QStringLiteral("status")).index()).toInt()
            : 0;
    // The square is the cell's height less 10, and at least 1: a 24-pixel row gives a 14-pixel
    // square, 5 pixels in from the cell's top-left corner.
    const int side = qMax(1, cell.height() - 10);
    painter->fillRect(QRect(cell.left() + 5, cell.top() + 5, side, side),
                      status == 20 ? QColor(Qt::green) : QColor(Qt::yellow));
}
