/*
 * Shows the rows of the database module's group table in an editable grid under a caption panel.
 * The model shows only group_id and group_name. A cell edit posts the row as soon as the editor
 * submits. formShow restores the placement and opens the table, formClose saves the placement and
 * posts any pending edit, and key presses on the grid go to DbGridEditKey. ShowGroups opens the
 * window only after a read check on "groups".
 */
#include "admin/ui/Groups.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridEdits.h"

#include <QBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QToolButton>

namespace {

const QString GroupsPlacementName = QStringLiteral("GroupForm");

// Null when there is no database module, so every caller checks the result before touching the
// dataset.
Dataset *groupTable()
{
    return DatabaseModule ? DatabaseModule->GroupTable : nullptr;
}

} // namespace

TGroupForm::TGroupForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("GroupForm"));
    setWindowTitle(QStringLiteral("Grupper"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(QStringLiteral("Grupper"));
    MainPanel->menuButton()->setObjectName(QStringLiteral("Image1"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TGroupForm::Image1Click);
    layout->addWidget(MainPanel);

    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("DBGrid1"));
    Grid->verticalHeader()->hide();
    Grid->horizontalHeader()->setStretchLastSection(true);
    Grid->setItemDelegate(new DbGridDelegate(Grid));
    // Each submitted cell edit posts the row at once if the dataset is in edit state, so changes
    // do not wait for the row to be left.
    PostRowOnEditorSubmit(Grid, [] {
        if (Dataset *ds = groupTable(); ds && ds->isEditing())
            ds->post();
    });
    // Columns follow the listed field order: column 0 is group_id titled "Gruppe", and column 1 is
    // group_name titled "Navn".
    auto *model = new DatasetModel(groupTable(), this);
    model->setColumns({QStringLiteral("group_id"), QStringLiteral("group_name")});
    model->setColumnTitle(0, QStringLiteral("Gruppe"));
    model->setColumnTitle(1, QStringLiteral("Navn"));
    Grid->setModel(model);
    // Lets eventFilter see key presses on the grid before the view handles them.
    Grid->installEventFilter(this);
    layout->addWidget(Grid, 1);
    resize(scaledPixels(420, this), scaledPixels(360, this));
}

void TGroupForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    // Uses the same placement name as formClose, so the window reopens where it last closed.
    RestoreWindowPlacement(this, GroupsPlacementName, WindowModeName);
    if (DatabaseModule)
        DatabaseModule->TableOpen(DatabaseModule->GroupTable, false, false);
}

void TGroupForm::formClose()
{
    SaveWindowPlacement(this, GroupsPlacementName, WindowModeName);
    // The open cell editor is submitted first; the explicit post runs only when that call returns
    // false and the dataset is still editing.
    if (Dataset *ds = groupTable(); !SubmitOpenEditor(Grid) && ds && ds->isEditing())
        ds->post();
}

void TGroupForm::Image1Click()
{
    // Only menu result 9 closes the window; any other result leaves it open.
    if (BuildMenuPanel(0, 0, QStringLiteral("Grupper"), QString(), this) == 9)
        close();
}

bool TGroupForm::eventFilter(QObject *watched, QEvent *event)
{
    // A new row with Insert, or below the last; Ctrl+Del deletes after the question.
    if (watched == Grid && event->type() == QEvent::KeyPress &&
        DbGridEditKey(groupTable(), static_cast<QKeyEvent *>(event)))
        return true;
    // Keys that DbGridEditKey does not take, and all events on other objects, fall through to the
    // base window.
    return BvWindow::eventFilter(watched, event);
}

void ShowGroups()
{
    // The window is the list of its table: refused once, it does not open.
    if (!DatabaseModule || !DatabaseModule->MayReadTable(QStringLiteral("groups")))
        return;
    // Stack-allocated, so the window is freed when the modal run returns.
    TGroupForm form;
    form.showModal();
}
