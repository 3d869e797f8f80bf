/*
 * Two windows for the current project: an editable grid of the account table filtered to
 * CurrentProjectId, and the options dialog for printing the project plan. The account window opens
 * the table if needed and sets a shared filter on each show. It posts edits on Enter, on editor
 * submit and on close, and appends rows on Insert or on Down from the last row. The plan dialog
 * builds one check box per ProjectPlanOptions() entry, loads their states and the start date from
 * settings on show, and writes them back on close and before printing. Printing sets the global
 * print state, then previews or prints, then closes the dialog.
 */
#include "projects/ui/ProjectAccount.h"

#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/WindowUnit.h"
#include "core/ui/CalendarSelectDate.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/DatasetModel.h"
#include "platform/Field.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"
#include "platform/ui/GridEdits.h"
#include "printing/PrintEngine.h"
#include "printing/PrintPlans.h"
#include "printing/ui/PrinterFrame.h"
#include "projects/ProjectPlanPrint.h"
#include "projects/ui/ProjectList.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>

TProjectAccountForm *ProjectAccountForm = nullptr;
TProjectPlanPrintForm *ProjectPlanPrintForm = nullptr;

namespace {

Dataset *accountTable()
{
    // Null without a database module; the account window checks the result before each use.
    return DatabaseModule ? DatabaseModule->AccountTable : nullptr;
}

// Shared caption for both windows: the menu button is hidden, and the added close button closes
// the given window. The panel is appended to the layout, so it must be the first widget added to
// sit on top.
CaptionPanel *closableCaption(QWidget *window, QBoxLayout *layout, const QString &caption)
{
    auto *panel = new CaptionPanel(window);
    panel->setObjectName(QStringLiteral("MainPanel"));
    panel->setCaption(caption);
    panel->menuButton()->hide();
    QObject::connect(panel->addCloseButton(QStringLiteral("CloseImage")), &QToolButton::clicked,
                     window, &QWidget::close);
    layout->addWidget(panel);
    return panel;
}

} // namespace

// ---------------------------------------------------------------- accounts

TProjectAccountForm::TProjectAccountForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("ProjectAccountForm"));
    setWindowTitle(QStringLiteral("Prosjektkontoer"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = closableCaption(this, layout, QStringLiteral("Prosjektkontoer"));
    Grid = new QTableView(this);
    Grid->setObjectName(QStringLiteral("DBGrid1"));
    Grid->verticalHeader()->hide();
    Grid->setItemDelegate(new DbGridDelegate(Grid));
    // Posts the account row after a cell editor submits, so each edit reaches the table without a
    // save button.
    PostRowOnEditorSubmit(Grid, [] {
        if (Dataset *ds = accountTable(); ds && ds->isEditing())
            ds->post();
    });
    auto *model = new DatasetModel(accountTable(), this);
    // Model columns in this order; the titles below are set by index, so both lists must keep the
    // same length and order.
    model->setColumns({QStringLiteral("account"), QStringLiteral("accountname"),
                       QStringLiteral("budget"), QStringLiteral("sum"), QStringLiteral("vatcode")});
    const QStringList titles = {QStringLiteral("Kontonr."), QStringLiteral("Kontonavn"),
                                QStringLiteral("Budsjett"), QStringLiteral("Sum"),
                                QStringLiteral("MK")};
    for (int i = 0; i < titles.size(); ++i)
        model->setColumnTitle(i, titles.at(i));
    // The grid edits the model directly; the delegate and the submit hook above turn those edits
    // into posts.
    model->setEditable(true);
    Grid->setModel(model);
    // Column 1 is accountname, widened to 240 so names are readable.
    SetGridColumnWidth(Grid, 1, 240);
    Grid->installEventFilter(this);
    layout->addWidget(Grid, 1);
    resize(scaledPixels(620, this), scaledPixels(400, this));
}

TProjectAccountForm::~TProjectAccountForm()
{
    if (ProjectAccountForm == this)
        ProjectAccountForm = nullptr;
}

void TProjectAccountForm::formShow()
{
    // Built from the current project row, e.g. number "P100" and name "Hall" give "Kontoer for
    // prosjekt P100 Hall".
    MainPanel->setCaption(QStringLiteral("Kontoer for prosjekt ") +
                          CurrentProjectRowText("projectnumber") + QLatin1Char(' ') +
                          CurrentProjectRowText("projectname"));
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, objectName(), WindowModeName);
    if (Dataset *ds = accountTable()) {
        // Opens the table only when it is closed, so showing the window again keeps the open table
        // as it is.
        if (!ds->isActive() && DatabaseModule)
            DatabaseModule->TableOpen(ds, false, false);
        // E.g. CurrentProjectId 42 gives the filter "projectid=42". It is set on every show, so
        // the grid follows whichever project is current by then.
        SetSharedFilter(ds, QStringLiteral("projectid=") + QString::number(CurrentProjectId));
    }
}

void TProjectAccountForm::formClose()
{
    SaveWindowPlacement(this, objectName(), WindowModeName);
    // When no open editor was committed through the hook, a row still in edit is posted here so
    // nothing typed is left pending.
    if (Dataset *ds = accountTable(); !SubmitOpenEditor(Grid) && ds && ds->isEditing())
        ds->post();
}

bool TProjectAccountForm::eventFilter(QObject *watched, QEvent *event)
{
    Dataset *ds = accountTable();
    // Handles only key presses on the grid, and only while the account table exists and is open.
    if (watched == Grid && event->type() == QEvent::KeyPress && ds && ds->isActive()) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Plain Enter or Return with a row in edit posts it and consumes the key; with a modifier,
        // or outside edit, the key goes on to the grid.
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            key->modifiers() == Qt::NoModifier && ds->isEditing()) {
            ds->post();
            return true;
        }
        // Insert appends in any state. Down appends only in browse, on an empty table or on the
        // last row: e.g. recNo 5 of recordCount 5 appends, so arrowing past the end starts a new
        // account.
        if (key->key() == Qt::Key_Insert ||
            (key->key() == Qt::Key_Down && (ds->isEmpty() || ds->recNo() == ds->recordCount()) &&
             ds->state() == Dataset::State::Browse)) {
            ds->append();
            return true;
        }
    }
    return BvWindow::eventFilter(watched, event);
}

void ShowProjectAccountForm()
{
    // The window is the accounts' list: refused once, it does not open.
    if (!DatabaseModule || !DatabaseModule->MayReadTable(QStringLiteral("accounts")))
        return;
    if (!ProjectAccountForm) {
        // Created once and reused; DeleteAtQuit resets the shared pointer when it is deleted at
        // quit.
        ProjectAccountForm = new TProjectAccountForm;
        DeleteAtQuit(ProjectAccountForm, [] { ProjectAccountForm = nullptr; });
    }
    // Opens as a modal window, so the caller waits until the accounts window is closed.
    ProjectAccountForm->showModal();
}

// ---------------------------------------------------------------- plan options

TProjectPlanPrintForm::TProjectPlanPrintForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("ProjectPlanPrintForm"));
    setWindowTitle(QStringLiteral("Prosjektutskrift"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    MainPanel = closableCaption(this, layout, QStringLiteral("Prosjektutskrift"));
    auto *body = new QWidget(this);
    auto *boxes = new QVBoxLayout(body);
    // One box per option, in the order of ProjectPlanOptions(), named after the option key.
    // formShow and storeOptions pair boxes and options by index, so that list must keep its size
    // after construction.
    for (const ProjectPlanOption &o : ProjectPlanOptions()) {
        auto *box = new QCheckBox(QString::fromUtf8(o.caption), body);
        box->setObjectName(QString::fromLatin1(o.key));
        OptionBoxes << box;
        boxes->addWidget(box);
    }
    auto *dateRow = new QHBoxLayout;
    dateRow->addWidget(new QLabel(QStringLiteral("Startdato:"), body));
    StartDateEdit = new DateBox(body);
    StartDateEdit->setObjectName(QStringLiteral("StartDateEdit"));
    // The placeholder and tooltip tell the user what a blank date means; the text itself is read
    // by PlanStartFromText when printing.
    StartDateEdit->setPlaceholderText(QStringLiteral("Hvis blank brukes dagens dato"));
    StartDateEdit->setToolTip(QStringLiteral("Hvis blank brukes dagens dato"));
    dateRow->addWidget(StartDateEdit);
    StartDateButton = new QToolButton(body);
    StartDateButton->setObjectName(QStringLiteral("StartDateButton"));
    StartDateButton->setText(QStringLiteral("..."));
    connect(StartDateButton, &QToolButton::clicked, this,
            &TProjectPlanPrintForm::StartDateButtonClick);
    dateRow->addWidget(StartDateButton);
    boxes->addLayout(dateRow);
    cPreview = new QCheckBox(QStringLiteral("Forhåndsvisning"), body);
    cPreview->setObjectName(QStringLiteral("cPreview"));
    boxes->addWidget(cPreview);
    PrintButton = new QPushButton(QStringLiteral("Skriv ut"), body);
    PrintButton->setObjectName(QStringLiteral("PrintButton"));
    connect(PrintButton, &QPushButton::clicked, this, &TProjectPlanPrintForm::PrintButtonClick);
    boxes->addWidget(PrintButton);
    layout->addWidget(body, 1);
    PrinterFrame1 = new TPrinterFrame(this);
    layout->addWidget(PrinterFrame1);
}

TProjectPlanPrintForm::~TProjectPlanPrintForm()
{
    if (ProjectPlanPrintForm == this)
        ProjectPlanPrintForm = nullptr;
}

void TProjectPlanPrintForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    // The printer frame gets the top panel colour, set on each show along with the caption.
    paintPanel(PrinterFrame1, DesktopColorTopPanel);
    RestoreWindowPlacement(this, objectName(), WindowModeName);
    const QList<ProjectPlanOption> &options = ProjectPlanOptions();
    for (int i = 0; i < options.size(); ++i)
        OptionBoxes.at(i)->setChecked(RegReadBool(QString::fromLatin1(options.at(i).key)));
    StartDateEdit->setText(RegReadString(ProjectPlanStartKey));
}

void TProjectPlanPrintForm::storeOptions()
{
    const QList<ProjectPlanOption> &options = ProjectPlanOptions();
    // Written under the same keys read in formShow, so a stored state comes back the next time the
    // dialog opens.
    for (int i = 0; i < options.size(); ++i)
        RegWriteBool(QString::fromLatin1(options.at(i).key), OptionBoxes.at(i)->isChecked());
    // The start date is kept as the typed text, not as a parsed date, so a blank field stays
    // blank.
    RegWriteString(ProjectPlanStartKey, StartDateEdit->text());
}

void TProjectPlanPrintForm::formClose()
{
    SaveWindowPlacement(this, objectName(), WindowModeName);
    storeOptions();
}

void TProjectPlanPrintForm::StartDateButtonClick()
{
    // The picked date is written as text into the start date field.
    PickDateIntoText(StartDateEdit);
}

void TProjectPlanPrintForm::PrintButtonClick()
{
    // The print engine reads these globals, so all are set before ShowPrintPreview or RunPrintJob
    // starts: the parsed start date, forced landscape, and PrintProjectPlan as the layout
    // procedure.
    PlanStartDate = PlanStartFromText(StartDateEdit->text());
    PrintForceLandscape = true;
    PrintLayoutProc = PrintProjectPlan;
    // Stored before printing as well, so the stored settings match the ones the plan is printed
    // with.
    storeOptions();
    if (cPreview->isChecked())
        ShowPrintPreview();
    else
        RunPrintJob();
    // Closes the dialog after the preview or job has been started.
    close();
}

TProjectPlanPrintForm *EnsureProjectPlanPrintForm()
{
    if (!ProjectPlanPrintForm) {
        ProjectPlanPrintForm = new TProjectPlanPrintForm;
        // Created once and reused; DeleteAtQuit resets the shared pointer when it is deleted at
        // quit.
        DeleteAtQuit(ProjectPlanPrintForm, [] { ProjectPlanPrintForm = nullptr; });
    }
    return ProjectPlanPrintForm;
}
