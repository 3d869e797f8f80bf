/*
 * A card window for one CalendarTable row: most of its fields are bound to CalendarSource, while
 * the date and clock boxes are not bound and are kept in step with time_from and time_to by hand.
 * showTimes copies the row into those boxes, with m_showing set so the boxes' own signals do not
 * write back. writeTime, refuseDate and takeShownTimes go the other way and hold refused input
 * against the row's column. Save, cancel and row moves first take the shown times, then hand over
 * to the time registration card from EnsureCalendarRegDataForm. One instance is kept in the global
 * CalendarDataForm.
 */
#include "projects/ui/CalendarData.h"

#include "admin/ui/PersonsSelect.h"
#include "core/BasicRoutines.h"
#include "core/CodeSets.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/ui/CalendarSelectDate.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/ShellLinks.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"
#include "projects/ui/CalendarRegData.h"
#include "trade/ui/TradeCard.h"

#include <QAction>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QToolButton>

// Null until EnsureCalendarDataForm creates the card, and again after the destructor or the quit
// callback; the hooks test it before use.
TCalendarDataForm *CalendarDataForm = nullptr;

namespace {

// Tolerates a missing DatabaseModule. The form then has no dataset, and the methods' checks on
// dataset() return early.
Dataset *calendarDataCalendarTable()
{
    return DatabaseModule ? DatabaseModule->CalendarTable : nullptr;
}

// The name must be a column of the row; an invalid value comes back as an invalid QDateTime, which
// callers test.
QDateTime rowTime(Dataset *ds, const char *name)
{
    return ds->fieldByName(QString::fromLatin1(name)).asDateTime();
}

} // namespace

// Lays out the field panel and the side panels side by side with stretch 2:1 and the note memo
// below them taking the rest. It rewires cancel and the row moves so that shown times are taken
// first, and registers the global hooks.
TCalendarDataForm::TCalendarDataForm(QWidget *parent)
    : TRegisterCardForm(calendarDataCalendarTable(),
                        DatabaseModule ? DatabaseModule->CalendarSource : nullptr,
                        QStringLiteral("CalendarDataForm"), QStringLiteral("Kalenderdata"), parent)
{
    // May be null; each lookup then gets a null query source.
    TDatabaseModule *m = DatabaseModule;
    DataSource *src = source();
    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    auto *top = new QHBoxLayout;
    layout->addLayout(top);
    auto *panel = new CardFieldPanel(QStringLiteral("FieldPanel"), 1, body());
    top->addWidget(panel, 2);
    auto *side = new QVBoxLayout;
    top->addLayout(side, 1);

    UserCombo = cardLookup(src, QStringLiteral("userid"), m ? m->UserQS : nullptr,
                           QStringLiteral("initials"), 15, QStringLiteral("UserCombo"), panel);
    panel->addField(0, QStringLiteral("Ansatt:"), UserCombo);
    // Run twice, for the start and for the end. It builds the date box, pick button and clock,
    // then stores them through the conditional assignments at its end. Typed and entered dates and
    // clock exits are ignored while m_showing, so text set by showTimes never comes back as
    // typing.
    auto dateAndClock = [&](bool from) {
        auto *date = new DateBox(panel);
        date->setObjectName(from ? QStringLiteral("FromDate") : QStringLiteral("ToDate"));
        // textEdited fires only for user edits; DateTyped only holds or releases a refusal and
        // writes nothing.
        connect(date, &QLineEdit::textEdited, this, [this, from] {
            if (!m_showing)
                DateTyped(from);
        });
        connect(date, &DateBox::dateEntered, this, [this, from](const QDate &entered) {
            if (!m_showing)
                DateEntered(from, entered);
        });
        // Refusals are told regardless of m_showing.
        connect(date, &DateBox::dateRefused, this,
                [this, from](const QString &message) { refuseDate(from, message, true); });
        QToolButton *pick = cardPickButton(from ? QStringLiteral("FromDateButton")
                                                : QStringLiteral("ToDateButton"),
                                           QStringLiteral("Velg dato"), panel);
        connect(pick, &QToolButton::clicked, this, [this, from] { DateButtonClick(from); });
        auto *clock = new QLineEdit(panel);
        clock->setObjectName(from ? QStringLiteral("FromClock") : QStringLiteral("ToClock"));
        // With the mask the text is always five characters, such as "08:30" or "__:__". An
        // incomplete one fails the HH:mm parse in writeTime.
        clock->setInputMask(QStringLiteral("99:99;_"));
        clock->setMaximumWidth(scaledPixels(60, this));
        // Typing clears the box's mark at once; the refusal held on the row is released only by a
        // successful write.
        connect(clock, &QLineEdit::textChanged, this, [clock] { MarkRefused(clock, false); });
        connect(clock, &QLineEdit::editingFinished, this, [this, from] {
            if (!m_showing)
                ClockExit(from);
        });
        panel->addField(0, from ? QStringLiteral("Fra:") : QStringLiteral("Til:"), date,
                        {pick, clock});
        (from ? FromDate : ToDate) = date;
        (from ? FromClock : ToClock) = clock;
    };
    dateAndClock(true);
    dateAndClock(false);
    // Each box writes `on` when ticked and "0" when not; DoneBox stores status 20 ticked and 0
    // unticked.
    auto check = [&](const char *name, const char *text, const char *field, const char *on) {
        auto *box = new DbCheckBox(QString::fromUtf8(text), panel);
        box->setObjectName(QString::fromLatin1(name));
        box->setValues(QString::fromLatin1(on), QStringLiteral("0"));
        box->setField(src, QString::fromLatin1(field));
        return box;
    };
    AllDayBox = check("AllDayBox", "Full dag", "allday", "1");
    OutdoorBox = check("OutdoorBox", "Ute", "outdoor", "1");
    DoneBox = check("DoneBox", "Ferdig", "status", "20");
    PublishedBox = check("PublishedBox", "Publisert", "rwx_all", "5");
    auto *boxes = new QWidget(panel);
    auto *boxRow = new QHBoxLayout(boxes);
    boxRow->setContentsMargins(0, 0, 0, 0);
    for (QWidget *w : {static_cast<QWidget *>(AllDayBox), static_cast<QWidget *>(OutdoorBox),
                       static_cast<QWidget *>(DoneBox), static_cast<QWidget *>(PublishedBox)})
        boxRow->addWidget(w);
    boxRow->addStretch(1);
    panel->addField(0, QString(), boxes);
    EventTypeCombo = new QComboBox(panel);
    EventTypeCombo->setObjectName(QStringLiteral("EventTypeCombo"));
    // Each item carries its code as data, in the order of entries(); showEventType maps a code
    // back to its position with listPosition.
    for (const CodeEntry &e : CalendarEventType::entries())
        EventTypeCombo->addItem(e.caption, e.code);
    // activated fires only on a user's choice, so setCurrentIndex in showEventType writes nothing
    // back.
    connect(EventTypeCombo, &QComboBox::activated, this, &TCalendarDataForm::EventTypeChosen);
    panel->addField(0, QStringLiteral("Oppføringstype:"), EventTypeCombo);
    LocationEdit = cardEdit(src, QStringLiteral("location"), QStringLiteral("LocationEdit"), panel);
    panel->addField(0, QStringLiteral("Sted:"), LocationEdit);
    SubjectEdit = cardEdit(src, QStringLiteral("subject"), QStringLiteral("SubjectEdit"), panel);
    panel->addField(0, QStringLiteral("Tekst:"), SubjectEdit);
    PersonsMemo = new DbMemo(panel);
    PersonsMemo->setObjectName(QStringLiteral("PersonsMemo"));
    PersonsMemo->setField(src, QStringLiteral("persons"));
    PersonsMemo->setMaximumHeight(scaledPixels(50, this));
    PersonsButton = cardTextButton(QStringLiteral("PersonsButton"), QStringLiteral("..."),
                                   QStringLiteral("Velg personer"), panel);
    connect(PersonsButton, &QToolButton::clicked, this, &TCalendarDataForm::PersonsButtonClick);
    panel->addField(0, QStringLiteral("Personer:"), PersonsMemo, {PersonsButton});
    panel->finish();

    auto sidePanel = [&](const char *name) {
        auto *p = new CardFieldPanel(QString::fromLatin1(name), 1, body());
        side->addWidget(p);
        return p;
    };
    CardFieldPanel *project = sidePanel("ProjectPanel");
    ProjectCombo = cardLookup(src, QStringLiteral("projectid"), m ? m->ProjectQS : nullptr,
                              QStringLiteral("projectnumber;projectname"), 15,
                              QStringLiteral("ProjectCombo"), project);
    project->addField(0, QStringLiteral("Prosjekt:"), ProjectCombo);
    SystemCombo = cardPartLookup(src, QStringLiteral("systemid"), QStringLiteral("projectid"),
                                 QStringLiteral("systemnumber;systemname"), 15,
                                 QStringLiteral("SystemCombo"), project);
    project->addField(0, QString(), SystemCombo);
    project->finish();
    // Kept so showEventType can show only the panel that belongs to the event type.
    ProjectPanel = project;
    CardFieldPanel *contact = sidePanel("ContactPanel");
    ContactCombo =
            cardLookup(src, QStringLiteral("external_contact"), m ? m->ContactQS : nullptr,
                       QStringLiteral("realname"), 15, QStringLiteral("ContactCombo"), contact);
    contact->addField(0, QStringLiteral("Kontakt:"), ContactCombo);
    CompanyCombo =
            cardLookup(src, QStringLiteral("external_company"), m ? m->CompanyQS : nullptr,
                       QStringLiteral("companyname"), 15, QStringLiteral("CompanyCombo"), contact);
    contact->addField(0, QString(), CompanyCombo);
    contact->finish();
    ContactPanel = contact;
    side->addStretch(1);

    NoteMemo = new DbMemo(body());
    NoteMemo->setObjectName(QStringLiteral("NoteMemo"));
    NoteMemo->setField(src, QStringLiteral("object_text"));
    layout->addWidget(NoteMemo, 1);

    // Cancel goes through the time registration card, from the picture and the pop-up alike.
    disconnect(MainPanel->cancelButton(), &QToolButton::clicked, this, nullptr);
    // The disconnect drops the base class's handlers on this form, so only CancelClick runs; the
    // pop-up's "Avbryt1" gets the same swap when it exists.
    connect(MainPanel->cancelButton(), &QToolButton::clicked, this,
            &TCalendarDataForm::CancelClick);
    if (QAction *cancel = PopupMenu1->findChild<QAction *>(QStringLiteral("Avbryt1"))) {
        disconnect(cancel, &QAction::triggered, this, nullptr);
        connect(cancel, &QAction::triggered, this, &TCalendarDataForm::CancelClick);
    }
    // Leaving the row saves it: with the times the card shows.
    const std::pair<const char *, void (TRegisterCardForm::*)()> moves[] = {
            {"NyPost1", &TRegisterCardForm::NyPost1Click},
            {"ForrigePost1", &TRegisterCardForm::ForrigePost1Click},
            {"NestePost1", &TRegisterCardForm::NestePost1Click}};
    // Each found action loses its base handler and gets one that takes the shown times, then calls
    // the base member through the pointer. An action that is not found keeps its old handling.
    for (const auto &[name, move] : moves) {
        if (QAction *a = PopupMenu1->findChild<QAction *>(QString::fromLatin1(name))) {
            disconnect(a, &QAction::triggered, this, nullptr);
            connect(a, &QAction::triggered, this, [this, move = move] {
                takeShownTimes();
                (this->*move)();
            });
        }
    }
    addMenuEntry(this, PopupMenu1, QStringLiteral("Slett1"), QStringLiteral("Slett"),
                 QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] {
                     // Acts only when there is a row.
                     if (hasRow())
                         dataset()->deleteRecord();
                 });
    addMenuEntry(this, PopupMenu1, QStringLiteral("Hovedmeny1"), QStringLiteral("Hovedmeny"),
                 QKeySequence(Qt::Key_F10), [] {
                     if (MainForm6)
                         ShowInFront(MainForm6);
                 });
    watchKeys();
    if (src) {
        // An invalid field counts as a whole-row change: all three show methods run, and showTimes
        // treats the boxes as belonging to a new row. A change of time_from passes startMoved,
        // which lets the end move along with it.
        connect(src, &DataSource::dataChanged, this, [this](const Field &field) {
            const QString name = field.isValid() ? field.name() : QString();
            if (name.isEmpty() || name == QLatin1String("time_from") ||
                name == QLatin1String("time_to"))
                showTimes(name.isEmpty(), name == QLatin1String("time_from"));
            if (name.isEmpty() || name == QLatin1String("event_type"))
                showEventType();
            if (name.isEmpty() || name == QLatin1String("allday"))
                showAllDay();
        });
    }
    // Both hooks go through the global rather than this, so they follow whichever card is current;
    // the destructor clears them only when it is that card.
    CalendarDataCardVisibleHook = [] { return CalendarDataForm && CalendarDataForm->isVisible(); };
    CalendarDataCardButtonsHook = [](bool editing) {
        if (CalendarDataForm)
            CalendarDataForm->MainPanel->showEditButtons(editing);
    };
    resize(scaledPixels(860, this), scaledPixels(560, this));
}

TCalendarDataForm::~TCalendarDataForm()
{
    // The box with the focus is left as the window goes: not a change of the row.
    for (QLineEdit *e :
         {static_cast<QLineEdit *>(FromDate), static_cast<QLineEdit *>(ToDate), FromClock, ToClock})
        disconnect(e, nullptr, this, nullptr);
    // Deleting a card that is not the registered one leaves the global and the hooks alone.
    if (CalendarDataForm == this) {
        CalendarDataForm = nullptr;
        CalendarDataCardVisibleHook = nullptr;
        CalendarDataCardButtonsHook = nullptr;
    }
}

void TCalendarDataForm::formShow()
{
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, QStringLiteral("CalendarDataForm"), WindowModeName);
    // Both copies go to ReleaseCurrentId in formClose.
    CurrentCalendarId = m_calendarIdSet = currentId();
    updateCaption();
    // wholeRow is true so the boxes take the row even where they were modified; then the panels,
    // the clock visibility and the buttons follow.
    showTimes(true);
    showEventType();
    showAllDay();
    UpdateButtons();
}

void TCalendarDataForm::formClose()
{
    SaveWindowPlacement(this, QStringLiteral("CalendarDataForm"), WindowModeName);
    ReleaseCurrentId(CurrentCalendarId, m_calendarIdSet);
}

void TCalendarDataForm::updateCaption()
{
    // Row id 42 gives "Kalenderdata [42]".
    const QString caption = QStringLiteral("Kalenderdata [%1]").arg(currentId());
    setWindowTitle(caption);
    MainPanel->setCaption(caption);
}

void TCalendarDataForm::Lagre1Click()
{
    // A date or clock that was typed but not yet left is written first, so the row is saved as the
    // card shows it.
    takeShownTimes();
    EnsureCalendarRegDataForm()->Lagre1Click();
}

void TCalendarDataForm::CancelClick()
{
    Dataset *ds = dataset();
    // Read before Avbryt, which takes the row out of Insert; a cancelled new row closes the card,
    // and an edited one stays open.
    const bool inserting = ds && ds->state() == Dataset::State::Insert;
    EnsureCalendarRegDataForm()->Avbryt();
    if (inserting)
        close();
}

void TCalendarDataForm::showTimes(bool wholeRow, bool startMoved)
{
    Dataset *ds = dataset();
    // m_showing stops the recursion: edit() and setAsDateTime below raise dataChanged, which calls
    // showTimes again.
    if (m_showing || !ds || !ds->isActive() || ds->isEmpty())
        return;
    m_showing = true;
    const QDateTime from = rowTime(ds, "time_from");
    QDateTime to = rowTime(ds, "time_to");
    // A date being typed, or refused, stays as the user has it until the row itself changes:
    // the row going into edit at the first key typed is no change of row.
    const bool otherRow = wholeRow && (!ds->isEditing() || currentId() != m_shownId);
    m_shownId = currentId();
    // A box the user has not modified always follows the row; a row without a time shows today.
    if (otherRow || !FromDate->isModified())
        FromDate->setDate(from.isValid() ? from.date() : QDate::currentDate());
    // The clock is cut from DateTimeText as five characters from position 11; DatePicked treats an
    // empty cut as no stored time.
    FromClock->setText(DateTimeText(from).mid(11, 5));
    // An end set before the start is moved to the start. A start moved past the end (the entry
    // put on a later day) takes the end along, so the entry keeps its length.
    if (from.isValid() && to.isValid() && to < from && ds->edit()) {
        QDateTime end = from;
        // Shown start 09:00 and end 11:00, with the start moved to the next day at 09:00: the old
        // start is not after the end, so the end becomes 11:00 plus one day, keeping two hours. On
        // a whole-row change, or when the old start was after the end, the end becomes the start.
        if (startMoved && !wholeRow && m_shownFrom.isValid() && m_shownFrom <= to)
            end = to.addSecs(m_shownFrom.secsTo(from));
        ds->fieldByName(QStringLiteral("time_to")).setAsDateTime(end);
        to = end;
    }
    // Remembered for the next shift.
    m_shownFrom = from;
    if (otherRow || !ToDate->isModified())
        ToDate->setDate(to.isValid() ? to.date() : QDate::currentDate());
    ToClock->setText(DateTimeText(to).mid(11, 5));
    m_showing = false;
}

void TCalendarDataForm::showAllDay()
{
    Dataset *ds = dataset();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    // An allday of 0 or less shows the clocks; a positive value hides them, and writeTime then
    // uses midnight.
    const bool clocks = ds->fieldByName(QStringLiteral("allday")).asInteger() <= 0;
    FromClock->setVisible(clocks);
    ToClock->setVisible(clocks);
}

void TCalendarDataForm::showEventType()
{
    Dataset *ds = dataset();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    const int type = ds->fieldByName(QStringLiteral("event_type")).asInteger();
    // A code not in the list gives a negative position, so the combo keeps its old choice while
    // the panels still follow the code.
    const int position = CalendarEventType::listPosition(type);
    if (position >= 0)
        EventTypeCombo->setCurrentIndex(position);
    ProjectPanel->setVisible(type == CalendarEventType::ProjectEntry);
    ContactPanel->setVisible(type == CalendarEventType::Meeting);
}

void TCalendarDataForm::EventTypeChosen(int position)
{
    Dataset *ds = dataset();
    // Nothing is written unless the position is in range and the row goes into edit.
    if (!ds || !ds->isActive() || position < 0 || position >= EventTypeCombo->count() ||
        !ds->edit())
        return;
    ds->fieldByName(QStringLiteral("event_type"))
            .setAsInteger(EventTypeCombo->itemData(position).toInt());
}

// All-day rows take midnight and ignore the clock text. Otherwise the clock must parse as HH:mm:
// "08:30" writes 08:30, while "__:__" or "25:00" is held as refused and, with report, told.
// Success releases any refusal on the column.
void TCalendarDataForm::writeTime(bool from, const QDate &date, const QString &clock, bool report)
{
    Dataset *ds = dataset();
    if (!ds || !ds->isActive() || !ds->edit())
        return;
    const bool allDay = ds->fieldByName(QStringLiteral("allday")).asInteger() > 0;
    const QString column = from ? QStringLiteral("time_from") : QStringLiteral("time_to");
    QTime time(0, 0);
    if (!allDay) {
        time = QTime::fromString(clock, QStringLiteral("HH:mm"));
        if (!time.isValid()) {
            const QString refused =
                    QLatin1Char('\'') + clock + QStringLiteral("' er ikke et gyldig klokkeslett.");
            // The entry is not saved with the time it had while the clock shows another.
            ds->holdRefusedInput(column, refused);
            if (report)
                tellRefused(from ? FromClock : ToClock, column, refused);
            return;
        }
    }
    ds->releaseRefusedInput(column);
    ds->fieldByName(column).setAsDateTime(QDateTime(date, time));
}

// Without report the refusal is only held; the typing in DateTyped and the save after
// takeShownTimes use it that way.
void TCalendarDataForm::refuseDate(bool from, const QString &message, bool report)
{
    Dataset *ds = dataset();
    if (!ds || !ds->isActive() || ds->isEmpty() || !ds->edit())
        return;
    // Held against the row: the entry is not saved on the date it had while the box shows
    // another text.
    const QString column = from ? QStringLiteral("time_from") : QStringLiteral("time_to");
    ds->holdRefusedInput(column, message);
    if (report)
        tellRefused(from ? FromDate : ToDate, column, message);
}

void TCalendarDataForm::tellRefused(QLineEdit *box, const QString &column, const QString &message)
{
    // Told as the user leaves the box, not as a message box takes the focus from it; told,
    // the save it stops does not tell it again. The box stays marked until it is put right.
    MarkRefused(box, true);
    // When another window has the focus the box stays marked, but nothing is told or noted, so a
    // later save still reports it.
    if (FocusTakenByAnotherWindow(box))
        return;
    Prompt::refuse(message);
    if (Dataset *ds = dataset())
        ds->noteRefusedInputTold(column);
}

void TCalendarDataForm::DateTyped(bool from)
{
    Dataset *ds = dataset();
    if (!ds || !ds->isActive() || ds->isEmpty() || !ds->edit())
        return;
    DateBox *box = from ? FromDate : ToDate;
    // A valid date only releases the refusal; the date is written on dateEntered, or when the
    // times are taken.
    if (box->date().isValid())
        ds->releaseRefusedInput(from ? QStringLiteral("time_from") : QStringLiteral("time_to"));
    else
        refuseDate(from, DateBox::refusalText(box->text()), false);
}

void TCalendarDataForm::DateEntered(bool from, const QDate &date)
{
    if (!date.isValid()) {
        // An invalid entered date is refused with the generic refusal text and told at once.
        refuseDate(from, DateBox::refusalText(QString()), true);
        return;
    }
    // The date is paired with the same side's current clock text.
    writeTime(from, date, (from ? FromClock : ToClock)->text(), true);
}

void TCalendarDataForm::takeShownTimes()
{
    Dataset *ds = dataset();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    // Both read before either is written: writing the start may move the end.
    struct Shown
    {
        QDate date;
        QString dateText;
        QString clock;
        QDateTime stored;
    };
    // Slot 0 is the start and slot 1 the end.
    Shown shown[2];
    for (int i = 0; i < 2; ++i) {
        const bool from = i == 0;
        DateBox *box = from ? FromDate : ToDate;
        shown[i] = {box->date(), box->text(), (from ? FromClock : ToClock)->text(),
                    rowTime(ds, from ? "time_from" : "time_to")};
    }
    const bool allDay = ds->fieldByName(QStringLiteral("allday")).asInteger() > 0;
    for (int i = 0; i < 2; ++i) {
        const bool from = i == 0;
        const Shown &s = shown[i];
        // What is refused here is said once, by the save; the box is marked.
        if (!s.date.isValid()) {
            // refuseDate does not mark the box, so it is marked here; the column is left as
            // stored.
            refuseDate(from, DateBox::refusalText(s.dateText), false);
            MarkRefused(from ? FromDate : ToDate, true);
            continue;
        }
        // A box matching the stored date and HH:mm is skipped, so an untouched card does not put
        // the row into edit. A stored 08:30:15 shown as "08:30" counts as the same and keeps its
        // seconds.
        const bool sameClock =
                allDay || s.clock == s.stored.time().toString(QStringLiteral("HH:mm"));
        if (s.stored.isValid() && s.date == s.stored.date() && sameClock)
            continue;
        writeTime(from, s.date, s.clock, false);
    }
}

void TCalendarDataForm::DateButtonClick(bool from)
{
    DateBox *box = from ? FromDate : ToDate;
    QDate picked;
    try {
        // The box text is passed only when it parses. A ConvertError is reported and ends the
        // pick; an invalid result means the picker was cancelled.
        picked = PickDate(box->date().isValid() ? box->text() : QString());
    } catch (const ConvertError &e) {
        Prompt::refuse(e.message());
        return;
    }
    if (!picked.isValid())
        return;
    // Keeps the box's own signals from running DateTyped or DateEntered; DatePicked handles the
    // new date instead.
    m_showing = true;
    box->setDate(picked);
    m_showing = false;
    DatePicked(from);
}

void TCalendarDataForm::DatePicked(bool from)
{
    Dataset *ds = dataset();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    QLineEdit *clock = from ? FromClock : ToClock;
    const QDate date = (from ? FromDate : ToDate)->date();
    const QString stored = DateTimeText(rowTime(ds, from ? "time_from" : "time_to")).mid(11, 5);
    m_showing = true;
    // A row without that time shows "00:00".
    clock->setText(stored.isEmpty() ? QStringLiteral("00:00") : stored);
    m_showing = false;
    if (!from && stored.isEmpty())
        ds->edit();
    // A visible clock takes the focus, and leaving it runs ClockExit, which writes. A hidden clock
    // (all day) writes at once, with a clock text that writeTime ignores.
    if (clock->isVisibleTo(this))
        clock->setFocus();
    else
        writeTime(from, date, QString(), true);
}

void TCalendarDataForm::ClockExit(bool from)
{
    const QDate date = (from ? FromDate : ToDate)->date();
    // A date box holding no date keeps its own refusal; the time waits for a date.
    if (!date.isValid())
        return;
    const QString clock = (from ? FromClock : ToClock)->text();
    // A clock left as the row has it changes nothing: the row is not put into edit for it,
    // not least as the card closes with the focus in it.
    if (Dataset *ds = dataset(); ds && ds->isActive() && !ds->isEmpty() && !ds->isEditing()) {
        const QDateTime stored = rowTime(ds, from ? "time_from" : "time_to");
        const bool allDay = ds->fieldByName(QStringLiteral("allday")).asInteger() > 0;
        if (stored.isValid() && stored.date() == date &&
            (allDay || clock == stored.time().toString(QStringLiteral("HH:mm"))))
            return;
    }
    writeTime(from, date, clock, true);
}

void TCalendarDataForm::PersonsButtonClick()
{
    // Only an active dataset is passed to SelectPersons.
    if (Dataset *ds = dataset(); ds && ds->isActive())
        SelectPersons(ds);
}

// ---------------------------------------------------------------- openers

TCalendarDataForm *EnsureCalendarDataForm()
{
    // Created on first use; DeleteAtQuit also resets the global when it deletes the card.
    if (!CalendarDataForm) {
        CalendarDataForm = new TCalendarDataForm;
        DeleteAtQuit(CalendarDataForm, [] { CalendarDataForm = nullptr; });
    }
    return CalendarDataForm;
}

void ShowCalendarData()
{
    // Without DatabaseModule nothing is created or shown.
    if (DatabaseModule)
        ShowInFront(EnsureCalendarDataForm());
}
