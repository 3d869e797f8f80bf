/*
 * Edits one calendar time registration on the data module's CalendarTable through CalendarSource,
 * on top of TRegisterCardForm. The date, from and to boxes are plain line edits, not bound to
 * fields. showTimes fills them from time_from and time_to, typing in them sets m_timesTyped and
 * puts the row into edit, and Lagre1Click parses them into the two datetime fields before it
 * posts. Signals from the data source drive the redisplay, RowChanged and the button states. The
 * menu's save, cancel, new and move entries are rewired so that any action replacing an edited row
 * saves it first and stops if the row stays in edit.
 */
#include "projects/ui/CalendarRegData.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DatasetRights.h"
#include "core/DeleteRight.h"
#include "core/DesktopLook.h"
#include "core/LogonState.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "core/WindowUnit.h"
#include "core/ui/CalendarSelectDate.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/CardParts.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/ScreenKeyboard.h"
#include "core/ui/SharedListView.h"
#include "core/ui/ShellLinks.h"
#include "core/ui/WindowPlacement.h"
#include "documents/ui/AssetSelect.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/DatasetValues.h"
#include "platform/Field.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"
#include "projects/CalendarReg.h"
#include "projects/ui/CalendarRegList.h"
#include "trade/ui/TradeCard.h"

#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

#include "platform/DatasetModel.h"

// Cleared by the destructor and by the quit hook in EnsureCalendarRegDataForm.
TCalendarRegDataForm *CalendarRegDataForm = nullptr;
// When set and returning true, Lagre1Click posts the row as it stands and does not read the typed
// date and times.
std::function<bool()> CalendarDataCardVisibleHook;
// Called from UpdateCalendarButtons with whether the row is being edited.
std::function<void(bool editing)> CalendarDataCardButtonsHook;

namespace {

// The key under which formShow restores and formClose saves the window's placement.
const QString CalendarRegDataPlacementName = QStringLiteral("CalendarRegDataForm");

Dataset *calendarRegDataCalendar()
{
    return DatabaseModule ? DatabaseModule->CalendarTable : nullptr;
}

DataSource *calendarSource()
{
    return DatabaseModule ? DatabaseModule->CalendarSource : nullptr;
}

// Each value is both a radio button id and what is stored in timetype; only 16 shows the absence
// group.
const QList<QPair<int, const char *>> TimeTypes = {
        {1, "Timearbeid"},    {2, "Prosjekt og anbud"}, {3, "Prosjekt tillegg"},
        {4, "Garantiarbeid"}, {7, "Avspasering"},       {9, "Ferie"},
        {16, "Fravær"}};

// Values stored in timetype2; the buttons are seen only while timetype is 16.
const QList<QPair<int, const char *>> AbsenceTypes = {
        {16, "Egenmelding"},
        {17, "Sykemeldt 1-3 dager"},
        {18, "Sykemeldt 4-16 dager"},
        {19, "Sykemeldt  >16 dager"},
        {20, "Barns sykdom"},
        {21, "Omsorgpermisjon"},
        {22, "Lønnet permisjon"},
        {23, "Lønnet ferie"},
        {24, "Ulønnet permisjon"},
        {25, "SKOFT"},
        {26, "Lønnet helsetime (lege, tannlege etc.)"},
        {27, "Ulønnet helsetime"}};

// A radio group over an integer column: the buttons' ids are the stored values.
QGroupBox *radioGroup(const QString &title, const QString &objectName,
                      const QList<QPair<int, const char *>> &choices, QButtonGroup **group,
                      QWidget *parent)
{
    auto *box = new QGroupBox(title, parent);
    box->setObjectName(objectName);
    auto *layout = new QVBoxLayout(box);
    *group = new QButtonGroup(box);
    for (const auto &[value, caption] : choices) {
        auto *b = new QRadioButton(QString::fromUtf8(caption), box);
        // Each button's name is the group name plus its value, for example "TimeTypeGroup9".
        b->setObjectName(objectName + QString::number(value));
        (*group)->addButton(b, value);
        layout->addWidget(b);
    }
    return box;
}

} // namespace

TCalendarRegDataForm::TCalendarRegDataForm(QWidget *parent)
    : TRegisterCardForm(calendarRegDataCalendar(), calendarSource(),
                        QStringLiteral("CalendarRegDataForm"), QStringLiteral("Timedata"), parent)
{
    // Must run before the connections below, because the handlers use the widgets it creates.
    buildFields();
    DataSource *src = calendarSource();
    if (src) {
        // State changes (browse, edit, insert) switch between the New button and the save and
        // cancel pictures.
        connect(src, &DataSource::stateChanged, this, &TCalendarRegDataForm::UpdateCalendarButtons);
        connect(src, &DataSource::dataChanged, this, [this](const Field &f) {
            // The row going into edit (a box left, a key typed) changes none of its values:
            // what the user typed stays until it is saved, cancelled or the row is left.
            Dataset *ds = dataset();
            // An invalid field means a whole-row notice. The typed texts are kept only when the
            // row shown is still the one whose times were filled in by showTimes (m_shownId).
            // Otherwise a whole-row notice or a change to either time column refills the boxes
            // from the stored values.
            const bool typedKept = !f.isValid() && m_timesTyped && ds && ds->isEditing() &&
                    currentId() == m_shownId;
            if (typedKept)
                showTimeType();
            else if (!f.isValid() || f.name() == QLatin1String("time_from") ||
                     f.name() == QLatin1String("time_to"))
                showTimes();
            // A new current row, or a changed id, runs the arrival check in RowChanged.
            if (!f.isValid() || f.name() == QLatin1String("id"))
                RowChanged();
            // The job button and the hook depend on these columns, so the buttons are recomputed
            // when they change.
            if (!f.isValid() || f.name() == QLatin1String("timetype") ||
                f.name() == QLatin1String("timetype2") || f.name() == QLatin1String("job"))
                UpdateCalendarButtons();
        });
    }
    // The card's own save, cancel and new entries replace the register card's.
    for (const char *name : {"Lagre1", "Avbryt1", "NyPost1"}) {
        // Disconnecting every receiver from triggered drops the register card's handler, so only
        // the card's own handler below runs.
        if (QAction *a = PopupMenu1->findChild<QAction *>(QString::fromLatin1(name))) {
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            if (qstrcmp(name, "Lagre1") == 0)
                connect(a, &QAction::triggered, this, &TCalendarRegDataForm::Lagre1Click);
            else if (qstrcmp(name, "Avbryt1") == 0)
                connect(a, &QAction::triggered, this, &TCalendarRegDataForm::Avbryt);
            else
                connect(a, &QAction::triggered, this, &TCalendarRegDataForm::Nypost1Click);
        }
    }
    // Leaving the row saves it: with the date and times typed, as "Lagre" reads them.
    const std::pair<const char *, void (TRegisterCardForm::*)()> moves[] = {
            {"ForrigePost1", &TRegisterCardForm::ForrigePost1Click},
            {"NestePost1", &TRegisterCardForm::NestePost1Click}};
    // Without a save first, the move would leave the row with the typed times unread. If the save
    // is refused and the row stays in edit, the move does not happen.
    for (const auto &[name, move] : moves) {
        if (QAction *a = PopupMenu1->findChild<QAction *>(QString::fromLatin1(name))) {
            disconnect(a, &QAction::triggered, nullptr, nullptr);
            // The structured binding is copied into the capture by name, since the binding itself
            // cannot be captured.
            connect(a, &QAction::triggered, this, [this, move = move] {
                if (Dataset *ds = dataset(); m_timesTyped && ds && ds->isEditing()) {
                    Lagre1Click();
                    if (ds->isEditing())
                        return;
                }
                (this->*move)();
            });
        }
    }
    // Cancel goes through Avbryt, so the boxes return to the stored times after the edit is
    // dropped.
    disconnect(MainPanel->cancelButton(), &QToolButton::clicked, nullptr, nullptr);
    connect(MainPanel->cancelButton(), &QToolButton::clicked, this, &TCalendarRegDataForm::Avbryt);
    addCardMenuEntry(this, PopupMenu1, QStringLiteral("Slett1"), QStringLiteral("Slett"),
                     QKeySequence(Qt::CTRL | Qt::Key_Delete), [this] {
                         // Without a current row, the shortcut does nothing.
                         if (hasRow())
                             dataset()->deleteRecord();
                     });
    addCardMenuEntry(this, PopupMenu1, QStringLiteral("Hovedmeny1"), QStringLiteral("Hovedmeny"),
                     QKeySequence(Qt::Key_F10), [] {
                         // F10 does nothing when MainForm6 does not exist.
                         if (MainForm6)
                             ShowInFront(MainForm6);
                     });
    watchKeys();
    resize(scaledPixels(760, this), scaledPixels(560, this));
}

TCalendarRegDataForm::~TCalendarRegDataForm()
{
    // The box with the focus is left as the window goes: not a change of the row.
    for (QLineEdit *e : {DateEdit, FromEdit, ToEdit})
        disconnect(e, nullptr, this, nullptr);
    if (CalendarRegDataForm == this)
        CalendarRegDataForm = nullptr;
}

void TCalendarRegDataForm::buildFields()
{
    TDatabaseModule *m = DatabaseModule;
    DataSource *src = calendarSource();
    QHBoxLayout *caption = MainPanel->contentLayout();
    DuplicateButton = cardTextButton(QStringLiteral("DuplicateButton"), QStringLiteral("Dupliser"),
                                     QStringLiteral("Dupliser timeoppføring"), MainPanel);
    connect(DuplicateButton, &QToolButton::clicked, this, &TCalendarRegDataForm::DuplicateClick);
    IncDateBox = new QCheckBox(QStringLiteral("Øk dato"), MainPanel);
    IncDateBox->setObjectName(QStringLiteral("IncDateBox"));
    IncDateBox->setChecked(true);
    JobButton = cardTextButton(QStringLiteral("JobButton"), QStringLiteral("Jobb"),
                               QStringLiteral("Ny timeregistrering fra standardjobben"), MainPanel);
    connect(JobButton, &QToolButton::clicked, this, &TCalendarRegDataForm::JobButtonClick);
    QToolButton *keyboard =
            cardTextButton(QStringLiteral("KeyboardButton"), QStringLiteral("Tastatur"),
                           QStringLiteral("Tastatur"), MainPanel);
    // m_keyboard is created at the end of buildFields; the lambda reads it only when clicked, by
    // which time it exists.
    connect(keyboard, &QToolButton::clicked, this,
            [this] { m_keyboard->setVisible(!m_keyboard->isVisible()); });
    // The caption's close button closes the card, which runs formClose.
    QToolButton *closeButton = MainPanel->addCloseButton(QStringLiteral("CloseButton"));
    connect(closeButton, &QToolButton::clicked, this, &QWidget::close);
    // Beside the save and cancel pictures, in their place while nothing is being edited.
    NewButton = captionPicture(QStringLiteral("NewButton"), QStringLiteral("Ny post"),
                               QStringLiteral("document-new"), MainPanel);
    connect(NewButton, &QToolButton::clicked, this, &TCalendarRegDataForm::Nypost1Click);
    caption->addWidget(NewButton);
    caption->addWidget(DuplicateButton);
    caption->addWidget(IncDateBox);
    caption->addWidget(JobButton);
    caption->addWidget(keyboard);

    auto *layout = new QVBoxLayout(body());
    layout->setContentsMargins(0, 0, 0, 0);
    Pages = new QTabWidget(body());
    Pages->setObjectName(QStringLiteral("Pages"));
    layout->addWidget(Pages, 1);
    auto *dataPage = new QWidget(Pages);
    auto *dataLayout = new QHBoxLayout(dataPage);
    auto *panel = new CardFieldPanel(QStringLiteral("FieldPanel"), 1, dataPage);
    dataLayout->addWidget(panel, 1);
    auto *right = new QVBoxLayout;
    dataLayout->addLayout(right);
    Pages->addTab(dataPage, QStringLiteral("Timedata"));

    UserCombo =
            cardLookup(src, QStringLiteral("userid"), m ? m->UserQS : nullptr,
                       QStringLiteral("initials;realname"), 12, QStringLiteral("UserCombo"), panel);
    LockBox = new QCheckBox(QStringLiteral("LÅS"), panel);
    LockBox->setObjectName(QStringLiteral("LockBox"));
    LockBox->setToolTip(QStringLiteral("Lås feltet slik at samme person blr valgt ved ny post"));
    // Nypost1Click carries the current row's user onto the new row while this box is checked.
    panel->addField(0, QStringLiteral("Initialer:"), UserCombo, {LockBox});

    auto *dateBox = new DateBox(panel);
    DateEdit = dateBox;
    DateEdit->setObjectName(QStringLiteral("DateEdit"));
    // The filter gives double-click-to-pick on the date and records why the focus left.
    DateEdit->installEventFilter(this);
    // textEdited fires only for user input, not for setText, so showTimes refilling the box does
    // not count as typed.
    connect(DateEdit, &QLineEdit::textEdited, this, &TCalendarRegDataForm::timesTyped);
    // Leaving the field changes the row only when a date was typed: the focus leaving it as the
    // card closed after "Nei" to saving put the cancelled row back in edit.
    connect(DateEdit, &QLineEdit::editingFinished, this, [this] {
        // isModified is set by typing and reset by setText, so a box refilled by showTimes does
        // nothing when it loses focus.
        if (DateEdit->isModified())
            DateLeave();
    });
    // A date stepped with the arrow keys is a change of the row as a typed one is.
    connect(dateBox, &DateBox::dateEntered, this, &TCalendarRegDataForm::DateLeave);
    QToolButton *dateButton =
            cardPickButton(QStringLiteral("DateButton"), QStringLiteral("Velg dato"), panel);
    connect(dateButton, &QToolButton::clicked, this, &TCalendarRegDataForm::DateButtonClick);
    panel->addField(0, QStringLiteral("Dato:"), DateEdit, {dateButton});
    FromEdit = new QLineEdit(panel);
    FromEdit->setObjectName(QStringLiteral("FromEdit"));
    ToEdit = new QLineEdit(panel);
    ToEdit->setObjectName(QStringLiteral("ToEdit"));
    for (QLineEdit *e : {FromEdit, ToEdit}) {
        e->installEventFilter(this);
        connect(e, &QLineEdit::textEdited, this, &TCalendarRegDataForm::timesTyped);
        // textChanged fires for setText too, so any new text, typed or shown, drops the refused
        // mark set by markRefusedTime.
        connect(e, &QLineEdit::textChanged, this, [e] { MarkRefused(e, false); });
        connect(e, &QLineEdit::editingFinished, this, [this, e] {
            // A typed time puts the row into edit when the box is left. This is skipped when there
            // is no row, when the row is already in edit, or when the focus went to another
            // window.
            if (Dataset *ds = dataset();
                e->isModified() && hasRow() && !ds->isEditing() && !m_leftForAnotherWindow)
                ds->edit();
        });
    }
    panel->addField(0, QStringLiteral("Fra:"), FromEdit);
    panel->addField(0, QStringLiteral("Til:"), ToEdit);
    // Bound number boxes; the filter selects their whole text on a mouse release.
    auto numberEdit = [&](const char *field, const char *name, const char *label) {
        DbEdit *e = cardEdit(src, QString::fromLatin1(field), QString::fromLatin1(name), panel);
        e->installEventFilter(this);
        panel->addField(0, QString::fromUtf8(label), e);
    };
    numberEdit("hours", "HoursEdit", "Timer:");
    numberEdit("hours_50", "Hours50Edit", "50%");
    numberEdit("hours_100", "Hours100Edit", "100%");
    panel->addField(0, QStringLiteral("Tekst:"),
                    cardEdit(src, QStringLiteral("subject"), QStringLiteral("SubjectEdit"), panel));

    auto *checks = new QWidget(panel);
    auto *checkRow = new QHBoxLayout(checks);
    checkRow->setContentsMargins(0, 0, 0, 0);
    // on is the value written when checked and off when unchecked. The Kalender box is inverted:
    // checked stores 0 in timetype, unchecked stores 1.
    auto check = [&](const char *field, const char *text, const char *name, const char *on,
                     const char *off) {
        auto *box = new DbCheckBox(QString::fromUtf8(text), checks);
        box->setObjectName(QString::fromLatin1(name));
        box->setValues(QString::fromLatin1(on), QString::fromLatin1(off));
        box->setField(src, QString::fromLatin1(field));
        checkRow->addWidget(box);
        return box;
    };
    check("status", "Ferdig", "DoneBox", "20", "0");
    ReadOrderBox = check("read_order", "Anført/Fakturert", "ReadOrderBox", "1", "0");
    check("outdoor", "Ute (bortetillegg)", "OutdoorBox", "1", "0");
    check("timetype", "Kalender", "CalendarBox", "0", "1");
    panel->addField(0, QString(), checks);

    // The clear button goes first among the widgets beside the combo. column points at a string
    // literal, so the capture stays valid; clearing writes 0 to that column.
    auto withClear = [&](DbLookupCombo *combo, const char *field, const char *name,
                         const char *label, QList<QWidget *> beside) {
        QToolButton *clear =
                cardClearButton(QString::fromLatin1(name) + QStringLiteral("ClearButton"), panel);
        const char *column = field;
        connect(clear, &QToolButton::clicked, this, [this, column] { ClearField(column); });
        beside.prepend(clear);
        panel->addField(0, QString::fromUtf8(label), combo, beside);
    };
    auto lookupWithClear = [&](const char *field, Dataset *list, const char *listFields,
                               const char *name, const char *label, QList<QWidget *> beside) {
        withClear(cardLookup(src, QString::fromLatin1(field), list, QString::fromLatin1(listFields),
                             15, QString::fromLatin1(name), panel),
                  field, name, label, beside);
    };
    lookupWithClear("projectid", m ? m->ProjectTable : nullptr, "projectnumber;projectname",
                    "ProjectCombo", "Prosjekt:", {});
    // Unlike the other look-ups, the system list is built with projectid as well as systemid.
    withClear(cardPartLookup(src, QStringLiteral("systemid"), QStringLiteral("projectid"),
                             QStringLiteral("systemnumber;systemname"), 15,
                             QStringLiteral("SystemCombo"), panel),
              "systemid", "SystemCombo", "System:", {});
    QToolButton *sum = cardTextButton(QStringLiteral("OrderSumButton"), QStringLiteral("S"),
                                      QStringLiteral("Vis timer på ordren"), panel);
    connect(sum, &QToolButton::clicked, this, &TCalendarRegDataForm::OrderSumClick);
    lookupWithClear("orderid", m ? m->OrderTable : nullptr, "ordernumber;subject;companyname",
                    "OrderCombo", "Ordre:", {sum});
    QToolButton *assetPick =
            cardPickButton(QStringLiteral("AssetPickButton"), QStringLiteral("Velg utstyr"), panel);
    connect(assetPick, &QToolButton::clicked, this,
            [m] { PickAssetInto(m ? m->CalendarTable : nullptr); });
    lookupWithClear("assetid", m ? m->AssetTable : nullptr, "assetnumber;assetname", "AssetCombo",
                    "Utstyr:", {assetPick});
    panel->addField(
            0, QStringLiteral("Utstyrdel:"),
            cardEdit(src, QStringLiteral("subassetid"), QStringLiteral("SubAssetEdit"), panel));
    panel->addField(0, QStringLiteral("Firma:"),
                    cardLookup(src, QStringLiteral("external_company"), m ? m->CompanyQS : nullptr,
                               QStringLiteral("companyname"), 15, QStringLiteral("CompanyCombo"),
                               panel));
    // Read from the jobs table in id order; the job combo and JobButtonClick both use it.
    m_jobs = cardList(this, QStringLiteral("jobs"),
                      QStringLiteral("SELECT * FROM `jobs` ORDER BY `id`"));
    DbLookupCombo *jobCombo =
            cardLookup(src, QStringLiteral("job"), m_jobs, QStringLiteral("job;subject"), 15,
                       QStringLiteral("JobCombo"), panel);
    panel->addField(0, QStringLiteral("Jobb:"), jobCombo);
    panel->finish();

    TimeTypeGroup = radioGroup(QStringLiteral("Timetype:"), QStringLiteral("TimeTypeGroup"),
                               TimeTypes, &TimeTypeButtons, dataPage);
    AbsenceGroup = radioGroup(QStringLiteral("Type fråvær:"), QStringLiteral("AbsenceGroup"),
                              AbsenceTypes, &AbsenceButtons, dataPage);
    right->addWidget(TimeTypeGroup);
    right->addWidget(AbsenceGroup);
    right->addStretch(1);
    // A click on a row that is not in edit first tries to start edit. It gives up if there is no
    // row or edit fails; otherwise it stores the value and runs the side effects in
    // TimeTypeChanged.
    connect(TimeTypeButtons, &QButtonGroup::idClicked, this, [this](int value) {
        Dataset *ds = dataset();
        if (!ds || !ds->isActive() || (!ds->isEditing() && (!hasRow() || !ds->edit())))
            return;
        ds->fieldByName(QStringLiteral("timetype")).setAsInteger(value);
        TimeTypeChanged(value);
    });
    // Stores only timetype2; the time type itself is left as it is.
    connect(AbsenceButtons, &QButtonGroup::idClicked, this, [this](int value) {
        Dataset *ds = dataset();
        if (!ds || !ds->isActive() || (!ds->isEditing() && (!hasRow() || !ds->edit())))
            return;
        ds->fieldByName(QStringLiteral("timetype2")).setAsInteger(value);
    });

    auto *memo = new DbMemo(src, QStringLiteral("object_text"), Pages);
    memo->setObjectName(QStringLiteral("NoteMemo"));
    Pages->addTab(memo, QStringLiteral("Notat"));
    auto *grid = new QTableView(Pages);
    grid->setObjectName(QStringLiteral("TimeGrid"));
    // A second view over the same CalendarTable. Titles are set by position and must stay in the
    // order of the thirteen columns.
    auto *model = new DatasetModel(calendarRegDataCalendar(), grid);
    model->setColumns({QStringLiteral("calendar_initials"), QStringLiteral("time_from"),
                       QStringLiteral("time_to"), QStringLiteral("hours"),
                       QStringLiteral("hours_50"), QStringLiteral("hours_100"),
                       QStringLiteral("ordernumber"), QStringLiteral("projectnumber"),
                       QStringLiteral("systemnumber"), QStringLiteral("assetnumber"),
                       QStringLiteral("subassetid"), QStringLiteral("job"),
                       QStringLiteral("subject")});
    const QStringList titles = {"Init.",     "Fra",     "Til",      "Timer",  "50%",
                                "100%",      "Ordre",   "Prosjekt", "System", "Utstyr",
                                "Utstyrdel", "Jobbnr.", "Tekst"};
    for (int i = 0; i < titles.size(); ++i)
        model->setColumnTitle(i, titles.at(i));
    model->setEditable(false);
    grid->setModel(model);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->verticalHeader()->hide();
    FitDateTimeColumns(grid);
    Pages->addTab(grid, QStringLiteral("Timeliste"));
    // Hidden at the bottom of the body until the caption's Tastatur button toggles it.
    m_keyboard = new ScreenKeyboard(body());
    m_keyboard->setObjectName(QStringLiteral("Keyboard"));
    m_keyboard->hide();
    layout->addWidget(m_keyboard);
}

bool TCalendarRegDataForm::eventFilter(QObject *watched, QEvent *event)
{
    // A box left because the card closes or another window comes to the front is not left
    // for the row: what was typed put the row into edit already.
    if (event->type() == QEvent::FocusOut)
        m_leftForAnotherWindow =
                static_cast<QFocusEvent *>(event)->reason() == Qt::ActiveWindowFocusReason;
    else if (event->type() == QEvent::FocusIn || event->type() == QEvent::KeyPress)
        m_leftForAnotherWindow = false;
    // Returning true consumes the double click, so the date box does not also select a word.
    if (event->type() == QEvent::MouseButtonDblClick && watched == DateEdit) {
        DateButtonClick();
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        if (auto *edit = qobject_cast<QLineEdit *>(watched); edit && edit != DateEdit)
            QTimer::singleShot(0, edit, &QLineEdit::selectAll);
    }
    return TRegisterCardForm::eventFilter(watched, event);
}

void TCalendarRegDataForm::showTimes()
{
    // Whatever was typed is dropped with the redisplay; only later user input sets the flag again.
    m_timesTyped = false;
    Dataset *ds = dataset();
    if (!ds || !ds->isActive() || ds->isEmpty()) {
        // -1 matches no row, so the dataChanged handler will not keep typed texts against an empty
        // set.
        m_shownId = -1;
        // Emptied as shown, not as typed (clear() marks a field changed).
        for (QLineEdit *e : {DateEdit, FromEdit, ToEdit})
            e->setText(QString());
        return;
    }
    // Remembered so the dataChanged handler can tell whether a whole-row notice is about the same
    // row.
    m_shownId = currentId();
    const QDateTime from = ds->fieldByName(QStringLiteral("time_from")).asDateTime();
    const QDateTime to = ds->fieldByName(QStringLiteral("time_to")).asDateTime();
    DateEdit->setText(from.isValid() ? DateText(from.date()) : QString());
    FromEdit->setText(from.isValid() ? from.time().toString(QStringLiteral("HH:mm")) : QString());
    ToEdit->setText(to.isValid() ? to.time().toString(QStringLiteral("HH:mm")) : QString());
    // Sunday dates show red and Saturday dates blue. Other days, or no valid time_from, show
    // black.
    QColor color = Qt::black;
    if (from.isValid() && from.date().dayOfWeek() == Qt::Sunday)
        color = Qt::red;
    else if (from.isValid() && from.date().dayOfWeek() == Qt::Saturday)
        color = Qt::blue;
    QPalette p = DateEdit->palette();
    p.setColor(QPalette::Text, color);
    DateEdit->setPalette(p);
    showTimeType();
}

void TCalendarRegDataForm::showTimeType()
{
    Dataset *ds = dataset();
    if (!ds || !ds->isActive() || ds->isEmpty())
        return;
    const int type = ds->fieldByName(QStringLiteral("timetype")).asInteger();
    // A stored value with no button (for example 5) unchecks the current button instead. An
    // exclusive group refuses to uncheck its checked button, so exclusivity is turned off for that
    // one step.
    if (QAbstractButton *b = TimeTypeButtons->button(type))
        b->setChecked(true);
    else if (QAbstractButton *c = TimeTypeButtons->checkedButton()) {
        TimeTypeButtons->setExclusive(false);
        c->setChecked(false);
        TimeTypeButtons->setExclusive(true);
    }
    const int kind = ds->fieldByName(QStringLiteral("timetype2")).asInteger();
    // An unknown absence value leaves the previous absence button checked.
    if (QAbstractButton *b = AbsenceButtons->button(kind))
        b->setChecked(true);
    AbsenceGroup->setVisible(type == 16);
}

void TCalendarRegDataForm::timesTyped()
{
    m_timesTyped = true;
    // A typed change on a row that may not be modified stays in the box without starting edit.
    if (Dataset *ds = dataset(); hasRow() && !ds->isEditing() && ds->canModify())
        ds->edit();
}

void TCalendarRegDataForm::markRefusedTime()
{
    // The normalised text must read as hours:minutes; "H:m" accepts one or two digits in each
    // part.
    const auto clockReads = [](const QLineEdit *clock) {
        return QTime::fromString(NormaliseClockText(clock->text()).trimmed(), QStringLiteral("H:m"))
                .isValid();
    };
    if (!DatasetValues::parseTypedDate(DateEdit->text()).isValid())
        MarkRefused(DateEdit, true);
    for (QLineEdit *clock : {FromEdit, ToEdit}) {
        if (!clockReads(clock))
            MarkRefused(clock, true);
    }
}

void TCalendarRegDataForm::DateLeave()
{
    // A partial date is completed relative to today before the row is touched.
    DateEdit->setText(CompleteDateOnLeave(DateEdit->text(), QDate::currentDate()));
    // Without a row shown (another window's filter left the card on none) no new one begins.
    if (Dataset *ds = dataset(); hasRow() && !ds->isEditing() && !m_leftForAnotherWindow)
        ds->edit();
}

void TCalendarRegDataForm::DateButtonClick()
{
    Dataset *ds = dataset();
    // Picking needs an active set, and either a row in edit or a current row to edit.
    if (!ds || !ds->isActive() || (!ds->isEditing() && !hasRow()))
        return;
    try {
        const QDate date = PickDate(DateEdit->text());
        // Edit starts before the date is written. Entering edit fires a whole-row notice that runs
        // showTimes, which would otherwise overwrite the picked date; setting m_timesTyped
        // afterwards keeps it through later notices.
        if (!ds->isEditing())
            ds->edit();
        DateEdit->setText(DateText(date));
        m_timesTyped = true;
    } catch (const ConvertError &e) {
        Prompt::refuse(e.message());
    }
}

void TCalendarRegDataForm::Lagre1Click()
{
    Dataset *ds = dataset();
    if (!ds || !ds->isActive())
        return;
    // With the hook's answer true, the typed texts are neither parsed nor written back.
    if (CalendarDataCardVisibleHook && CalendarDataCardVisibleHook()) {
        ds->post();
        return;
    }
    RegistrationTimes t;
    try {
        // CurrentYear supplies the year for a date typed without one.
        t = RegistrationTimesFromTexts(DateEdit->text(), FromEdit->text(), ToEdit->text(),
                                       CurrentYear.toInt());
    } catch (const ConvertError &e) {
        // The texts stay as typed, normalised, and the row stays in edit.
        DateEdit->setText(CompleteDateOnSave(DateEdit->text(), CurrentYear.toInt()));
        FromEdit->setText(NormaliseClockText(FromEdit->text()));
        ToEdit->setText(NormaliseClockText(ToEdit->text()));
        markRefusedTime();
        Prompt::refuse(e.message());
        return;
    }
    // m_showingTimes is raised only while the parsed texts are written back into the boxes.
    m_showingTimes = true;
    DateEdit->setText(t.dateText);
    FromEdit->setText(t.fromText);
    ToEdit->setText(t.toText);
    m_showingTimes = false;
    // The boxes already show the parsed times here; only the fields are left unchanged.
    if (!ds->isEditing()) {
        Prompt::error(QStringLiteral("Posten er ikke i redigeringsmodus."));
        return;
    }
    ds->fieldByName(QStringLiteral("time_from")).setAsDateTime(t.from);
    ds->fieldByName(QStringLiteral("time_to")).setAsDateTime(t.to);
    const Result r = ds->post();
    if (!r) {
        // A failure the dataset reports itself is not prompted a second time.
        if (!ds->reportErrors())
            Prompt::failure(r);
        return;
    }
    // After a successful post, the id and start time become the last registration other code can
    // read.
    LastCalendarId = ds->fieldByName(QStringLiteral("id")).asInteger();
    LastCalendarText = QStringLiteral("Timeregistrering ") +
            DateTimeText(ds->fieldByName(QStringLiteral("time_from")).asDateTime());
    // Clears m_timesTyped and shows the times as stored.
    showTimes();
}

void TCalendarRegDataForm::Avbryt()
{
    Avbryt1Click();
    // After the base cancel, the typed boxes are refilled from the stored row.
    showTimes();
}

void TCalendarRegDataForm::Nypost1Click()
{
    Dataset *ds = dataset();
    if (!ds || !ds->isActive())
        return;
    // The user is read before the save and the insert move off the current row; 0 means none to
    // carry over.
    const int keptUser = hasRow() ? ds->fieldByName(QStringLiteral("userid")).asInteger() : 0;
    if (ds->isEditing()) {
        Lagre1Click();
        if (ds->isEditing())
            return;
    }
    // A refused insert leaves the card on the row it had.
    if (!ds->insert())
        return;
    // A new row starts with time type 1; the date and times stay empty until typed.
    ds->fieldByName(QStringLiteral("timetype")).setAsInteger(1);
    if (LockBox->isChecked() && keptUser > 0)
        ds->fieldByName(QStringLiteral("userid")).setAsInteger(keptUser);
    // The order list is narrowed to the open-order filter of the order trade kind for choosing an
    // order on the new row.
    if (DatabaseModule)
        SetSharedFilter(DatabaseModule->OrderTable, TradeKindOf(TradeKind::Order).openFilter);
    showTimes();
    DateEdit->setFocus();
    DateEdit->selectAll();
}

void TCalendarRegDataForm::UpdateCalendarButtons()
{
    Dataset *ds = dataset();
    const bool editing = ds && ds->isEditing();
    UpdateButtons();
    // While editing, the save and cancel pictures take this button's place.
    NewButton->setVisible(!editing);
    // Shown only when the current row names a job above 0, which is what JobButtonClick needs.
    JobButton->setVisible(ds && ds->isActive() && !ds->isEmpty() &&
                          ds->fieldByName(QStringLiteral("job")).asInteger() > 0);
    if (CalendarDataCardButtonsHook)
        CalendarDataCardButtonsHook(editing);
}

void TCalendarRegDataForm::DuplicateClick()
{
    if (!DatabaseModule || !hasRow())
        return;
    // An edited row is saved first, so the copy carries the typed times; a refused save stops the
    // duplicate.
    if (dataset()->isEditing()) {
        Lagre1Click();
        if (dataset()->isEditing())
            return;
    }
    // The checked box asks for the copy's date to be moved on; its state is stored at close.
    DatabaseModule->DuplicateCalendarEntry(IncDateBox->isChecked());
    showTimes();
}

void TCalendarRegDataForm::JobButtonClick()
{
    Dataset *ds = dataset();
    if (!DatabaseModule || !hasRow())
        return;
    const int job = ds->fieldByName(QStringLiteral("job")).asInteger();
    if (job <= 0)
        return;
    // The job as stored now, whatever the job list's search holds.
    openCardList(m_jobs);
    if (!m_jobs->isActive() || !m_jobs->locate(QStringLiteral("id"), job))
        return;
    const Result r = DatabaseModule->CopyJobToCalendar(true, true, m_jobs);
    // Only a failure with a message is shown, and only when the dataset has not reported it
    // already.
    if (!r && !r.message().isEmpty() && !ds->reportErrors())
        Prompt::error(r.message());
    showTimes();
}

void TCalendarRegDataForm::TimeTypeChanged(int timetype)
{
    // The absence choices belong only to type 16; any other type hides them.
    AbsenceGroup->setVisible(timetype == 16);
    Dataset *ds = dataset();
    if (!ds || !ds->isEditing())
        return;
    const QString text = timetype == 7 ? QStringLiteral("Avspasering")
            : timetype == 9            ? QStringLiteral("Ferie")
                                       : QString();
    // Only 7 and 9 have defaults; for other types nothing more is done.
    if (text.isEmpty())
        return;
    Field subject = ds->fieldByName(QStringLiteral("subject"));
    // A subject the user already typed is kept.
    if (subject.asString().isEmpty())
        subject.setAsString(text);
    // Only a new row gets default times, 08:00 to 16:00. m_timesTyped keeps them through the next
    // whole-row notice, and Lagre1Click saves them.
    if (ds->state() == Dataset::State::Insert) {
        FromEdit->setText(QStringLiteral("08:00"));
        ToEdit->setText(QStringLiteral("16:00"));
        m_timesTyped = true;
    }
}

void TCalendarRegDataForm::ClearField(const char *field)
{
    Dataset *ds = dataset();
    // Starts edit when needed, as the radio handlers do; without a row or a refused edit, nothing
    // is cleared.
    if (!ds || !ds->isActive() || (!ds->isEditing() && (!hasRow() || !ds->edit())))
        return;
    ds->fieldByName(QString::fromLatin1(field)).setAsInteger(0);
}

void TCalendarRegDataForm::OrderSumClick()
{
    Dataset *ds = dataset();
    if (!ds || !hasRow())
        return;
    // An edited row is saved first, so the order's hours include it; a refused save stops here.
    if (ds->isEditing()) {
        Lagre1Click();
        if (ds->isEditing())
            return;
    }
    ShowOrderHours(ds->fieldByName(QStringLiteral("orderid")).asInteger());
}

void TCalendarRegDataForm::RowChanged(bool force)
{
    updateCaption();
    // The caption always follows the row. The arrival check runs only for the active window unless
    // force is set, so rows stepped through from another window are not edited.
    if (!force && !isActiveWindow())
        return;
    Dataset *ds = dataset();
    if (!ds || !hasRow())
        return;
    const int status =
            AbsenceStatusOnArrival(ds->fieldByName(QStringLiteral("timetype")).asInteger(),
                                   ds->fieldByName(QStringLiteral("timetype2")).asInteger(),
                                   ds->fieldByName(QStringLiteral("status")).asInteger(),
                                   ds->fieldByName(QStringLiteral("time_from")).asDateTime(),
                                   QDateTime::currentDateTime());
    // A negative status means none is to be set, and the row stays out of edit.
    if (status < 0)
        return;
    // Setting the status can put a row that was only browsed into edit.
    if (!ds->isEditing() && !ds->edit())
        return;
    ds->fieldByName(QStringLiteral("status")).setAsInteger(status);
}

void TCalendarRegDataForm::updateCaption()
{
    // Shows the current row's id, for example "Kalenderdata [42]".
    setWindowTitle(QStringLiteral("Kalenderdata [") + QString::number(currentId()) +
                   QLatin1Char(']'));
}

void TCalendarRegDataForm::formShow()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    PaintCaptionPanel(MainPanel);
    // Opens the look-up lists the card's combos read from.
    for (Dataset *t :
         {m->ProjectTable, m->SubProjectTable, m->OrderTable, m->AssetTable, m->UserTable})
        OpenLookupList(*m, t);
    // The jobs are the card's look-up list: without the right they stay closed, without a
    // message on every card.
    openCardList(m_jobs);
    RestoreWindowPlacement(this, CalendarRegDataPlacementName, WindowModeName);
    // Only users with the calendar D right may change the row's user or its invoiced mark.
    const bool mayChange = HasRight(QStringLiteral("calendar"), QStringLiteral("D"));
    UserCombo->setEnabled(mayChange);
    ReadOrderBox->setEnabled(mayChange);
    RowChanged();
    // The id is recorded both as the current calendar id and in m_calendarIdSet; formClose hands
    // both to ReleaseCurrentId.
    CurrentCalendarId = m_calendarIdSet = currentId();
    LastCalendarId = CurrentCalendarId;
    if (hasRow())
        LastCalendarText = QStringLiteral("Timeregistrering ") +
                DateTimeText(dataset()->fieldByName(QStringLiteral("time_from")).asDateTime());
    // The duplicate date step is restored from the stored setting that formClose writes.
    IncDateBox->setChecked(RegReadBool(QStringLiteral("CalendarRegIncDate")));
    // Runs after RowChanged, so the boxes show the row with any status it set.
    showTimes();
    UpdateCalendarButtons();
}

void TCalendarRegDataForm::formClose()
{
    SaveWindowPlacement(this, CalendarRegDataPlacementName, WindowModeName);
    ReleaseCurrentId(CurrentCalendarId, m_calendarIdSet);
    RegWriteBool(QStringLiteral("CalendarRegIncDate"), IncDateBox->isChecked());
    // A row still in edit is not refreshed, so its unsaved values stay in place.
    if (Dataset *ds = dataset(); ds && ds->isActive() && !ds->isEditing())
        ds->refresh();
}

TCalendarRegDataForm *EnsureCalendarRegDataForm()
{
    if (!CalendarRegDataForm) {
        CalendarRegDataForm = new TCalendarRegDataForm;
        // The quit hook clears the global when the card is deleted at quit.
        DeleteAtQuit(CalendarRegDataForm, [] { CalendarRegDataForm = nullptr; });
    }
    return CalendarRegDataForm;
}

void ShowCalendarRegData()
{
    // Without a data module there is no calendar to open, so no card is created.
    if (!DatabaseModule)
        return;
    EnsureCalendarRegDataForm()->showCard();
}

void ShowNewCalendarRegData()
{
    // The card reads the registrations and adds one: refused before it opens.
    if (!DatabaseModule || !RouteAllowed(QStringLiteral("calendar=RI;")))
        return;
    ShowCalendarRegData();
    // Checked again in case showing the card did not leave an instance.
    if (CalendarRegDataForm)
        CalendarRegDataForm->Nypost1Click();
}
