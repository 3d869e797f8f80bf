/*
 * Builds the card window for one row of the job query: data-bound edits and lookups placed in two
 * columns, two plain clock fields for time_from and time_to, and a time-group combo that is not
 * bound to the source. The row reaches the clocks only through updateCaption, and they write back
 * only through ClockExit via SetJobClock. The combo writes its value into timetype when the user
 * picks an entry, and showTimeType re-selects it when the source reports a change without a valid
 * field or a change to timetype. One window exists at a time through JobDataForm, which
 * EnsureJobDataForm creates and the destructor or quit clears. Closing saves the placement and
 * posts a row still in edit.
 */
#include "projects/ui/JobData.h"

#include "admin/ui/PersonsSelect.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/ShellLinks.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"
#include "projects/JobList.h"
#include "trade/ui/TradeCard.h"

#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QToolButton>

TJobDataForm *JobDataForm = nullptr;

namespace {

// Null without a database module, and the base card then gets no query either.
Dataset *jobDataJobQuery()
{
    return DatabaseModule ? DatabaseModule->JobQuery : nullptr;
}

// One entry of the time-group combo: the caption shown and the integer stored in timetype.
struct TimeTypeChoice
{
    const char *caption;
    int value;
};
// The stored values skip numbers (0 to 4, then 7, 9 and 16), so the combo is matched to the row by
// item data, never by position.
const TimeTypeChoice timeTypes[] = {
        {"Kun kalender", 0},
        {"Timearbeid", 1},
        {"Prosjekt og anbud", 2},
        {"Prosjekt tillegg", 3},
        {"Garantiarbeid", 4},
        {"Avspasering", 7},
        {"Ferie", 9},
        {"Fråvær", 16},
};

} // namespace

TJobDataForm::TJobDataForm(QWidget *parent)
    : TRegisterCardForm(jobDataJobQuery(), DatabaseModule ? DatabaseModule->JobSource : nullptr,
                        QStringLiteral("JobDataForm"), QStringLiteral("Standardjobb"), parent)
{
    TDatabaseModule *m = DatabaseModule;
    CardFieldPanel *panel = addFieldPanel();
    DataSource *src = source();
    // Creates an edit bound to the named field of the card's source and places it with its label
    // in the given column of the panel.
    auto edit = [&](const char *field, const char *name, const char *label, int column) {
        DbEdit *e = cardEdit(src, QString::fromLatin1(field), QString::fromLatin1(name), panel);
        panel->addField(column, QString::fromUtf8(label), e);
        return e;
    };
    auto lookup = [&](const char *field, Dataset *list, const char *fields, const char *name,
                      const char *label, int column) {
        DbLookupCombo *c =
                cardLookup(src, QString::fromLatin1(field), list, QString::fromLatin1(fields), 15,
                           QString::fromLatin1(name), panel);
        panel->addField(column, QString::fromUtf8(label), c);
        return c;
    };
    JobEdit = edit("job", "JobEdit", "Jobbnr.:", 0);
    SubjectEdit = edit("subject", "SubjectEdit", "Tekst:", 0);
    LocationEdit = edit("location", "LocationEdit", "Sted:", 0);
    HoursEdit = edit("hours", "HoursEdit", "Timeforbruk:", 0);
    UserCombo = lookup("userid", m ? m->UserQS : nullptr, "initials", "UserCombo", "Ansatt:", 0);
    IntervalEdit = edit("day_interval", "IntervalEdit", "Intervall:", 0);
    // The clock fields are plain line edits of at most five characters, not bound to the source;
    // leaving one calls ClockExit, and any typing clears its refused mark at once.
    auto clock = [&](const char *name, const char *label) {
        auto *e = new QLineEdit(panel);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(5);
        e->setMaximumWidth(scaledPixels(70, this));
        connect(e, &QLineEdit::editingFinished, this, [this, e] { ClockExit(e); });
        connect(e, &QLineEdit::textChanged, this, [e] { MarkRefused(e, false); });
        panel->addField(0, QString::fromUtf8(label), e);
        return e;
    };
    FromClock = clock("FromClock", "Fra kl.:");
    ToClock = clock("ToClock", "Til kl.:");
    TimeTypeCombo = new QComboBox(panel);
    TimeTypeCombo->setObjectName(QStringLiteral("TimeTypeCombo"));
    for (const TimeTypeChoice &t : timeTypes)
        TimeTypeCombo->addItem(QString::fromUtf8(t.caption), t.value);
    // activated is emitted only on a user's choice, not by setCurrentIndex, so showTimeType
    // re-selecting an entry never writes back; if the row cannot be put into edit, the pick is not
    // stored.
    connect(TimeTypeCombo, &QComboBox::activated, this, [this](int index) {
        Dataset *ds = dataset();
        if (ds && ds->isActive() && ds->edit())
            ds->fieldByName(QStringLiteral("timetype"))
                    .setAsInteger(TimeTypeCombo->itemData(index).toInt());
    });
    panel->addField(0, QStringLiteral("Timegruppe:"), TimeTypeCombo);
    ContactCombo = lookup("external_contact", m ? m->ContactQS : nullptr, "realname",
                          "ContactCombo", "Kontakt:", 1);
    CompanyCombo = lookup("external_company", m ? m->CompanyQS : nullptr, "companyname",
                          "CompanyCombo", "Firma:", 1);
    PersonsEdit = cardEdit(src, QStringLiteral("persons"), QStringLiteral("PersonsEdit"), panel);
    PersonsButton = cardTextButton(QStringLiteral("PersonsButton"), QStringLiteral("..."),
                                   QStringLiteral("Velg personer"), panel);
    connect(PersonsButton, &QToolButton::clicked, this, &TJobDataForm::PersonsButtonClick);
    panel->addField(1, QStringLiteral("Personer:"), PersonsEdit, {PersonsButton});
    ProjectCombo = lookup("projectid", m ? m->ProjectQS : nullptr, "projectname", "ProjectCombo",
                          "Prosjekt:", 1);
    SystemCombo =
            cardPartLookup(src, QStringLiteral("systemid"), QStringLiteral("projectid"),
                           QStringLiteral("systemname"), 15, QStringLiteral("SystemCombo"), panel);
    panel->addField(1, QStringLiteral("System:"), SystemCombo);
    AssetCombo =
            lookup("assetid", m ? m->AssetQS : nullptr, "assetname", "AssetCombo", "Utstyr:", 1);
    OutdoorBox = new DbCheckBox(QStringLiteral("Ute"), panel);
    OutdoorBox->setObjectName(QStringLiteral("OutdoorBox"));
    OutdoorBox->setField(src, QStringLiteral("outdoor"));
    panel->addField(1, QString(), OutdoorBox);
    AllDayBox = new DbCheckBox(QStringLiteral("Full dag"), panel);
    AllDayBox->setObjectName(QStringLiteral("AllDayBox"));
    AllDayBox->setField(src, QStringLiteral("allday"));
    panel->addField(1, QString(), AllDayBox);
    NoteMemo = new DbMemo(panel);
    NoteMemo->setObjectName(QStringLiteral("NoteMemo"));
    NoteMemo->setField(src, QStringLiteral("object_text"));
    panel->addField(1, QString(), NoteMemo, {}, 3);
    panel->finish();
    addMenuEntry(this, PopupMenu1, QStringLiteral("Hovedmeny1"), QStringLiteral("Hovedmeny"),
                 QKeySequence(Qt::Key_F10), [] {
                     if (MainForm6)
                         ShowInFront(MainForm6);
                 });
    watchKeys();
    if (src) {
        // A change reported without a valid field is taken as a change of the whole row and
        // re-selects the combo; changes to other single fields leave it alone.
        connect(src, &DataSource::dataChanged, this, [this](const Field &field) {
            if (!field.isValid() || field.name() == QLatin1String("timetype"))
                showTimeType();
        });
    }
    resize(scaledPixels(820, this), scaledPixels(460, this));
}

TJobDataForm::~TJobDataForm()
{
    // Cleared only while the global still points here, so a window made since is not forgotten.
    if (JobDataForm == this)
        JobDataForm = nullptr;
}

void TJobDataForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, QStringLiteral("JobDataForm"), WindowModeName);
    updateCaption();
    showTimeType();
    UpdateButtons();
}

void TJobDataForm::formClose()
{
    SaveWindowPlacement(this, QStringLiteral("JobDataForm"), WindowModeName);
    // A row still in edit is posted without asking, which savesOnClose also reports.
    if (Dataset *ds = dataset(); ds && ds->isEditing())
        ds->post();
}

void TJobDataForm::updateCaption()
{
    setWindowTitle(QStringLiteral("Standardjobb [%1]").arg(currentId()));
    MainPanel->setCaption(windowTitle());
    Dataset *ds = dataset();
    // Without an active, non-empty row both clocks are emptied, so no other job's times stay
    // shown.
    const bool row = ds && ds->isActive() && !ds->isEmpty();
    FromClock->setText(row ? JobClockText(ds->fieldByName(QStringLiteral("time_from")).asDateTime())
                           : QString());
    ToClock->setText(row ? JobClockText(ds->fieldByName(QStringLiteral("time_to")).asDateTime())
                         : QString());
}

void TJobDataForm::showTimeType()
{
    Dataset *ds = dataset();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    // findData gives -1 when the stored timetype is not in timeTypes, and setCurrentIndex(-1) then
    // leaves the combo blank.
    const int index =
            TimeTypeCombo->findData(ds->fieldByName(QStringLiteral("timetype")).asInteger());
    TimeTypeCombo->setCurrentIndex(index);
}

// Hands the typed text to SetJobClock for the clock's field. On success any refusal held on that
// field is released; on failure the row is put into edit where it can be, the refusal is held on
// the field with its message, and the clock is marked.
void TJobDataForm::ClockExit(QLineEdit *clock)
{
    Dataset *ds = dataset();
    if (!ds)
        return;
    const QString field =
            clock == FromClock ? QStringLiteral("time_from") : QStringLiteral("time_to");
    const QString typed = clock->text();
    const Result r = SetJobClock(*ds, field, typed);
    if (r.ok()) {
        // Released before the text is rewritten; the rewrite's textChanged also clears the clock's
        // mark.
        ds->releaseRefusedInput(field);
        // The row put into edit showed its old time in the clock: the one it holds now.
        if (!typed.isEmpty() && ds->isActive() && !ds->isEmpty())
            clock->setText(JobClockText(ds->fieldByName(field).asDateTime()));
        return;
    }
    // The job is not saved with the time it had while the clock shows another; told here,
    // the save it stops does not tell it again.
    if (ds->isEditing() || ds->edit())
        ds->holdRefusedInput(field, r.message());
    MarkRefused(clock, true);
    // While another window has the focus, no prompt is shown now and the refusal is not noted as
    // told.
    if (FocusTakenByAnotherWindow(clock))
        return;
    Prompt::refuse(r.message());
    ds->noteRefusedInputTold(field);
}

void TJobDataForm::PersonsButtonClick()
{
    // Needs an active dataset; SelectPersons works on the dataset itself.
    if (Dataset *ds = dataset(); ds && ds->isActive())
        SelectPersons(ds);
}

// ---------------------------------------------------------------- openers

TJobDataForm *EnsureJobDataForm()
{
    // Made once on first use; at quit it is deleted and the global cleared.
    if (!JobDataForm) {
        JobDataForm = new TJobDataForm;
        DeleteAtQuit(JobDataForm, [] { JobDataForm = nullptr; });
    }
    return JobDataForm;
}

void ShowJobDataForm()
{
    // Nothing opens without a database module, since the card would have no query.
    if (DatabaseModule)
        ShowInFront(EnsureJobDataForm());
}
