/*
 * Shows the km table in an editable grid inside a window with a caption panel, kept as one shared
 * window in KmListForm. The constructor binds a DatasetModel to the table and registers a hook
 * that posts the row when a cell editor submits. formShow opens the table each time the window
 * shows, and formClose posts any row still in edit. Grid key presses go to DbGridEditKey first,
 * and the caption menu closes the window when it returns 9.
 */
#include "projects/ui/KmList.h"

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

TKmListForm *KmListForm = nullptr;

namespace {

const QString KmListPlacementName = QStringLiteral("KmListForm");

Dataset *kmTable()
{
    // Null while there is no database module; every use below checks for null before touching the
    // table.
    return DatabaseModule ? DatabaseModule->KmTable : nullptr;
}

} // namespace

TKmListForm::TKmListForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("KmListForm"));
    setWindowTitle(QStringLiteral("Kilometerliste"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(QStringLiteral("Kilometerliste"));
    connect(MainPanel, &CaptionPanel::menuRequested, this, &TKmListForm::MenuButtonClick);
    layout->addWidget(MainPanel);

    m_model = new DatasetModel(kmTable(), this);
    struct Column
    {
        const char *field;
        const char *title;
        bool number;
    };
    // Each entry holds a field, its header title and whether it is numeric; the numeric flag only
    // right-aligns the header title. Index i here is model column i, so titles and alignments
    // follow the field order.
    static const Column columns[] = {
            {"date_start", "Dato", false},     {"from_place", "Fra", false},
            {"to_place", "Til", false},        {"km_start", "Km start", true},
            {"km_stop", "Km stopp", true},     {"km_sum", "Km", true},
            {"travelid", "Reiseregning", true}};
    QStringList fields;
    for (const Column &c : columns)
        fields << QString::fromLatin1(c.field);
    m_model->setColumns(fields);
    for (int i = 0; i < int(std::size(columns)); ++i) {
        m_model->setColumnTitle(i, QString::fromLatin1(columns[i].title));
        if (columns[i].number)
            m_model->setColumnTitleAlignment(i, Qt::AlignRight | Qt::AlignVCenter);
    }
    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
    DBGrid1->verticalHeader()->hide();
    DBGrid1->horizontalHeader()->setStretchLastSection(true);
    DBGrid1->setItemDelegate(new DbGridDelegate(DBGrid1));
    // After a cell editor submits, a row the km table holds in edit is posted, so each edited row
    // is stored without a separate save step.
    PostRowOnEditorSubmit(DBGrid1, [] {
        if (Dataset *ds = kmTable(); ds && ds->isEditing())
            ds->post();
    });
    DBGrid1->setModel(m_model);
    DBGrid1->installEventFilter(this);
    layout->addWidget(DBGrid1, 1);
    resize(scaledPixels(760, this), scaledPixels(420, this));
}

TKmListForm::~TKmListForm()
{
    // Clears the shared pointer only while it still names this window, so a newer window is not
    // forgotten.
    if (KmListForm == this)
        KmListForm = nullptr;
}

void TKmListForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, KmListPlacementName, WindowModeName);
    if (DatabaseModule)
        DatabaseModule->TableOpen(DatabaseModule->KmTable, false, false);
}

void TKmListForm::formClose()
{
    SaveWindowPlacement(this, KmListPlacementName, WindowModeName);
    // When SubmitOpenEditor gives false, no editor was committed through the hook above, so a row
    // still in edit is posted here before the window goes.
    if (Dataset *ds = kmTable(); !SubmitOpenEditor(DBGrid1) && ds && ds->isEditing())
        ds->post();
}

void TKmListForm::MenuButtonClick()
{
    if (BuildMenuPanel(0, 0, QStringLiteral("Kilometerliste"), QString(), this) == 9)
        close();
}

bool TKmListForm::eventFilter(QObject *watched, QEvent *event)
{
    // A true result from DbGridEditKey consumes the key; any other key or event goes on to the
    // base filter.
    if (watched == DBGrid1 && event->type() == QEvent::KeyPress &&
        DbGridEditKey(kmTable(), static_cast<QKeyEvent *>(event)))
        return true;
    return BvWindow::eventFilter(watched, event);
}

TKmListForm *EnsureKmListForm()
{
    if (!KmListForm) {
        KmListForm = new TKmListForm;
        // DeleteAtQuit resets the shared pointer when the window is deleted at quit, so the next
        // call would build a new one.
        DeleteAtQuit(KmListForm, [] { KmListForm = nullptr; });
    }
    return KmListForm;
}

void ShowKmList()
{
    // Without a database module no window is created or shown.
    if (!DatabaseModule)
        return;
    ShowInFront(EnsureKmListForm());
}
