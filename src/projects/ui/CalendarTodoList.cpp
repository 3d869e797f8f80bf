/*
 * Builds the user's start page as three equal columns: a checkable task list with its tools, a
 * month calendar over the period's calendar entries, and reminder panels for certificates,
 * deviations, orders and purchases, all filled from DatabaseModule. formShow paints the panels,
 * hides the side window, restores placement, picks this week as the period and opens CalendarTable
 * when it is readable. updateForm then refills both lists, the involved checkbox, the reminders
 * and the left-out line, and it runs again on F5 and after a change of rights. Ticking a task
 * hands it to TickToDo and refills the list afterwards on a queued call.
 */
#include "projects/ui/CalendarTodoList.h"

#include "core/AccessRights.h"
#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DateUnit.h"
#include "core/DeleteRight.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/CalendarSelectDate.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/DateUnit.h"
#include "core/ui/ShellLinks.h"
#include "core/ui/WindowPlacement.h"
#include "documents/ui/CertificateList.h"
#include "documents/ui/DeviationList.h"
#include "platform/Dataset.h"
#include "platform/Environment.h"
#include "platform/Prompt.h"
#include "projects/CalendarTodoList.h"
#include "projects/ui/CalendarData.h"
#include "projects/ui/CalendarRegData.h"
#include "trade/ui/OrderList.h"
#include "trade/ui/POList.h"

#include <QAction>
#include <QBoxLayout>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTextCharFormat>
#include <QToolButton>

// The single instance. It is cleared by the destructor and by the quit hook, so
// EnsureCalendarToDoListForm can make a new one.
TCalendarToDoListForm *CalendarToDoListForm = nullptr;

namespace {

const QString CalendarTodoListPlacementName = QStringLiteral("CalendarToDoListForm");
// Settings key for the involved checkbox. InvolvedBoxClick writes it, and updateForm and both list
// refreshes read it.
const QString InvolvedKey = QStringLiteral("ShowInvolvedInToDo");

// The frame fills its own background from its palette instead of showing its parent through.
QFrame *panel(const char *name, QWidget *parent)
{
    auto *f = new QFrame(parent);
    f->setObjectName(QString::fromLatin1(name));
    f->setAutoFillBackground(true);
    return f;
}

// Word wrap lets a long reminder text grow the label downward instead of widening the column.
QLabel *textLabel(const char *name, QWidget *parent)
{
    auto *l = new QLabel(parent);
    l->setObjectName(QString::fromLatin1(name));
    l->setWordWrap(true);
    return l;
}

QToolButton *image(const char *name, const char *text, const char *hint, QWidget *parent)
{
    auto *b = new QToolButton(parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setText(QString::fromUtf8(text));
    b->setToolTip(QString::fromUtf8(hint));
    b->setAutoRaise(true);
    return b;
}

// The figure is coloured through the WindowText role, which is the one a QLabel draws its text
// with.
void setFigure(QLabel *label, int value, const QColor &colour)
{
    label->setText(QString::number(value));
    QPalette p = label->palette();
    p.setColor(QPalette::WindowText, colour);
    label->setPalette(p);
}

} // namespace

TCalendarToDoListForm::TCalendarToDoListForm(QWidget *parent) : BvWindow(parent)
{
    setObjectName(QStringLiteral("CalendarToDoListForm"));
    setWindowTitle(QStringLiteral("To Do"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    MainPanel = new CaptionPanel(this);
    MainPanel->setObjectName(QStringLiteral("MainPanel"));
    MainPanel->setCaption(QStringLiteral("To Do"));
    MainPanel->menuButton()->hide();
    CloseImage = MainPanel->addCloseButton(QStringLiteral("CloseImage"));
    connect(CloseImage, &QToolButton::clicked, this, &QWidget::close);
    layout->addWidget(MainPanel);
    auto *columns = new QHBoxLayout;
    layout->addLayout(columns, 1);

    // The tasks.
    ToDoPanel = panel("ToDoPanel", this);
    // Each column gets stretch factor 1, so the three panels share the width equally.
    columns->addWidget(ToDoPanel, 1);
    auto *left = new QVBoxLayout(ToDoPanel);
    auto *tools = new QHBoxLayout;
    left->addLayout(tools);
    auto *heading = new QLabel(QStringLiteral("Oppgaver"), ToDoPanel);
    tools->addWidget(heading, 1);
    NewImage = image("NewImage", "Ny", "Ny oppgave", ToDoPanel);
    OpenImage = image("OpenImage", "Åpne", "Åpne oppgave", ToDoPanel);
    PrintImage = image("PrintImage", "Skriv ut", "Skriv ut oppgavelisten", ToDoPanel);
    for (QToolButton *b : {NewImage, OpenImage, PrintImage})
        tools->addWidget(b);
    connect(NewImage, &QToolButton::clicked, this, &TCalendarToDoListForm::NewToDoClick);
    connect(OpenImage, &QToolButton::clicked, this, &TCalendarToDoListForm::OpenToDo);
    connect(PrintImage, &QToolButton::clicked, this, &TCalendarToDoListForm::PrintClick);
    ToDoList = new QListWidget(ToDoPanel);
    ToDoList->setObjectName(QStringLiteral("ToDoList"));
    connect(ToDoList, &QListWidget::itemChanged, this, &TCalendarToDoListForm::ToDoItemChanged);
    // A single click opens the task only when it repeats the previous click's row; a double click
    // opens it at once.
    connect(ToDoList, &QListWidget::itemClicked, this, &TCalendarToDoListForm::ToDoItemClicked);
    connect(ToDoList, &QListWidget::itemDoubleClicked, this, [this] { OpenToDo(); });
    left->addWidget(ToDoList, 1);
    InvolvedBox = new QCheckBox(
            QStringLiteral("Vis alle oppgaver, egne og der hvor jeg er involvert"), ToDoPanel);
    InvolvedBox->setObjectName(QStringLiteral("InvolvedBox"));
    connect(InvolvedBox, &QCheckBox::clicked, this, &TCalendarToDoListForm::InvolvedBoxClick);
    left->addWidget(InvolvedBox);
    OpenInTimeRegButton =
            new QPushButton(QStringLiteral("Åpne oppgave i timeregistrering"), ToDoPanel);
    OpenInTimeRegButton->setObjectName(QStringLiteral("OpenInTimeRegButton"));
    OpenInTimeRegButton->setFlat(true);
    OpenInTimeRegButton->setToolTip(
            QStringLiteral("Åpne  valgt oppgave for redigering i timeregistrering. Velg dette "
                           "hvis timen skal anføres eller avlønnes."));
    connect(OpenInTimeRegButton, &QPushButton::clicked, this,
            &TCalendarToDoListForm::OpenToDoInTimeReg);
    left->addWidget(OpenInTimeRegButton);

    // The calendar entries of the period.
    CalendarPanel = panel("CalendarPanel", this);
    columns->addWidget(CalendarPanel, 1);
    auto *middle = new QVBoxLayout(CalendarPanel);
    MonthCalendar = new QCalendarWidget(CalendarPanel);
    MonthCalendar->setObjectName(QStringLiteral("MonthCalendar"));
    MonthCalendar->setGridVisible(true);
    SetUpNorwegianCalendar(MonthCalendar);
    connect(MonthCalendar, &QCalendarWidget::clicked, this,
            &TCalendarToDoListForm::MonthCalendarClick);
    middle->addWidget(MonthCalendar);
    CalendarList = new QListWidget(CalendarPanel);
    CalendarList->setObjectName(QStringLiteral("CalendarList"));
    connect(CalendarList, &QListWidget::itemClicked, this,
            &TCalendarToDoListForm::CalendarItemClicked);
    middle->addWidget(CalendarList, 1);
    auto *linkRow = new QHBoxLayout;
    middle->addLayout(linkRow);
    // Makes a flat, link-styled button whose caption is also the key LinkClick dispatches on.
    // Changing a caption here without changing LinkClick leaves the link doing nothing.
    auto link = [this](const char *text, QBoxLayout *row) {
        auto *b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QStringLiteral("Link") + QString::fromUtf8(text));
        b->setFlat(true);
        b->setCursor(Qt::PointingHandCursor);
        const QString name = QString::fromUtf8(text);
        connect(b, &QPushButton::clicked, this, [this, name] { LinkClick(name); });
        row->addWidget(b);
        return b;
    };
    link("Kalender", linkRow);
    linkRow->addWidget(new QLabel(QStringLiteral("og"), CalendarPanel));
    link("timeregistrering", linkRow);
    linkRow->addStretch(1);

    // The reminders.
    ReminderPanel = panel("ReminderPanel", this);
    columns->addWidget(ReminderPanel, 1);
    auto *right = new QVBoxLayout(ReminderPanel);
    // Each reminder panel is a framed box with a vertical layout whose first row is the link to
    // its full list; the callers add their labels beneath it.
    auto reminder = [&](const char *name, const char *linkText) {
        QFrame *f = panel(name, ReminderPanel);
        f->setFrameShape(QFrame::StyledPanel);
        auto *box = new QVBoxLayout(f);
        auto *row = new QHBoxLayout;
        box->addLayout(row);
        link(linkText, row);
        row->addStretch(1);
        right->addWidget(f);
        return f;
    };
    CertificatePanel = reminder("CertificatePanel", "Sertifikater");
    CertificateLabel = textLabel("CertificateLabel", CertificatePanel);
    CertificateText = textLabel("CertificateText", CertificatePanel);
    CertificatePanel->layout()->addWidget(CertificateLabel);
    CertificatePanel->layout()->addWidget(CertificateText);
    DeviationPanel = reminder("DeviationPanel", "Avvik");
    auto *figures = new QHBoxLayout;
    // The cast holds because reminder gave every panel a QVBoxLayout. The figure row goes between
    // the link and DeviationText.
    static_cast<QVBoxLayout *>(DeviationPanel->layout())->addLayout(figures);
    DeviationDays = textLabel("DeviationDays", DeviationPanel);
    QFont big = DeviationDays->font();
    // Three times the normal point size, so the days since the newest deviation stand out over the
    // other two figures.
    big.setPointSize(big.pointSize() * 3);
    big.setBold(true);
    DeviationDays->setFont(big);
    DeviationCount = textLabel("DeviationCount", DeviationPanel);
    DeviationOldest = textLabel("DeviationOldest", DeviationPanel);
    // Each figure says what it counts: three bare numbers side by side read as one.
    const std::pair<QLabel *, const char *> captioned[] = {{DeviationDays, "dager siden siste"},
                                                           {DeviationCount, "åpne avvik"},
                                                           {DeviationOldest, "dager siden eldste"}};
    for (const auto &[figure, caption] : captioned) {
        auto *column = new QVBoxLayout;
        figure->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
        column->addWidget(figure);
        auto *under = new QLabel(QString::fromUtf8(caption), DeviationPanel);
        under->setObjectName(figure->objectName() + QStringLiteral("Caption"));
        under->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        column->addWidget(under);
        figures->addLayout(column);
    }
    DeviationText = textLabel("DeviationText", DeviationPanel);
    DeviationPanel->layout()->addWidget(DeviationText);
    OrderPanel = reminder("OrderPanel", "Ordre");
    OrderText = textLabel("OrderText", OrderPanel);
    OrderPanel->layout()->addWidget(OrderText);
    POPanel = reminder("POPanel", "Innkjøp");
    POText = textLabel("POText", POPanel);
    POPanel->layout()->addWidget(POText);
    right->addStretch(1);
    // Spans the full width under the three columns and stays hidden until updateForm gives it
    // text.
    LeftOutLabel = textLabel("LeftOutLabel", this);
    LeftOutLabel->hide();
    layout->addWidget(LeftOutLabel);
    auto *refresh = new QAction(QStringLiteral("Oppdater"), this);
    refresh->setObjectName(QStringLiteral("Oppdater1"));
    refresh->setShortcut(QKeySequence(Qt::Key_F5));
    // F5 triggers only while focus is inside this window, not from other windows.
    refresh->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(refresh, &QAction::triggered, this, &TCalendarToDoListForm::updateForm);
    addAction(refresh);
    resize(scaledPixels(1100, this), scaledPixels(640, this));
}

TCalendarToDoListForm::~TCalendarToDoListForm()
{
    if (CalendarToDoListForm == this)
        CalendarToDoListForm = nullptr;
}

QDate TCalendarToDoListForm::today() const
{
    return m_today.isValid() ? m_today : QDate::currentDate();
}

void TCalendarToDoListForm::formShow()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    PaintCaptionPanel(MainPanel);
    paintPanel(ToDoPanel, DesktopColorTopPanel);
    paintPanel(CalendarPanel, DesktopColorDetailPanel);
    paintPanel(ReminderPanel, DesktopColorFormBackground);
    ShowSideWindow(false);
    RestoreWindowPlacement(this, CalendarTodoListPlacementName, WindowModeName);
    // The period is set before the lists are read below; RefreshCalendarlist marks its days from
    // PeriodFrom and PeriodTo.
    ApplyPeriod(PeriodThisWeek, today());
    // The page reads its lists here, once per opening; a list the user may not read is left
    // out without a message (updateForm says which).
    if (HasReadRight(TDatabaseModule::TableArea(m->CalendarTable)))
        m->TableOpen(m->CalendarTable, false, false);
    updateForm();
}

void TCalendarToDoListForm::formClose()
{
    SaveWindowPlacement(this, CalendarTodoListPlacementName, WindowModeName);
    // Shows the side window again after formShow hid it.
    ShowSideWindow(true);
}

void TCalendarToDoListForm::updateForm()
{
    if (!DatabaseModule)
        return;
    RefreshToDOlist();
    RefreshCalendarlist();
    // Runs after the task list is refilled. setChecked does not emit clicked, so syncing the box
    // never calls InvolvedBoxClick.
    InvolvedBox->setChecked(RegReadBool(InvolvedKey));
    CheckReminders();
    const QString leftOut = ToDoLeftOutLine(ToDoListsLeftOut(*DatabaseModule));
    LeftOutLabel->setText(leftOut);
    // An empty line means nothing was left out, and the label is then hidden.
    LeftOutLabel->setVisible(!leftOut.isEmpty());
}

void TCalendarToDoListForm::rightsChanged()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    // The scoped object lives until the function returns, so it spans the whole updateForm call
    // for these five tables.
    const TDatabaseModule::ViewsKept shown(
            *m,
            {m->CalendarTable, m->CertificateTable, m->DeviationTable, m->OrderTable, m->POTable});
    updateForm();
}

void TCalendarToDoListForm::RefreshToDOlist()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    m_filling = true;
    ToDoList->clear();
    for (const ToDoLine &line : RefreshToDoLines(*m, RegReadBool(InvolvedKey))) {
        auto *item = new QListWidgetItem(line.text, ToDoList);
        item->setData(Qt::UserRole, line.id);
        // Every task starts unchecked: ticking is an action sent to TickToDo, not a stored state.
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    // The first task becomes current, so Open works without a click first.
    if (ToDoList->count() > 0)
        ToDoList->setCurrentRow(0);
    // Reset so that the first click after a refill only selects and does not count as a repeat.
    LastToDoIndex = -1;
    m_filling = false;
}

void TCalendarToDoListForm::RefreshCalendarlist()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    CalendarList->clear();
    for (const ToDoLine &line : RefreshCalendarLines(*m, RegReadBool(InvolvedKey))) {
        auto *item = new QListWidgetItem(line.text, CalendarList);
        item->setData(Qt::UserRole, line.id);
    }
    // The first ten characters of each bound are parsed as yyyy.MM.dd. If either parse fails, the
    // calendar is left with no marked days.
    const QDate from = QDate::fromString(PeriodFrom.left(10), QStringLiteral("yyyy.MM.dd"));
    const QDate to = QDate::fromString(PeriodTo.left(10), QStringLiteral("yyyy.MM.dd"));
    // A null date clears the formats of every date, removing the previous period's marking.
    MonthCalendar->setDateTextFormat(QDate(), QTextCharFormat());
    if (from.isValid() && to.isValid()) {
        QTextCharFormat marked;
        marked.setBackground(palette().highlight());
        marked.setForeground(palette().highlightedText());
        // At most 400 days are marked, because d runs from daysTo 0 through 399. A "to" before
        // "from" marks no days, yet from is still selected below.
        for (QDate d = from; d <= to && from.daysTo(d) < 400; d = d.addDays(1))
            MonthCalendar->setDateTextFormat(d, marked);
        MonthCalendar->setSelectedDate(from);
    }
}

void TCalendarToDoListForm::CheckReminders()
{
    TDatabaseModule *m = DatabaseModule;
    if (!m)
        return;
    // All four checks count from the same day, which setToday can fix.
    const QDate day = today();
    const CertificateReminder cert = CheckCertificate(*m, day);
    CertificatePanel->setVisible(cert.shown);
    CertificateLabel->setText(cert.label);
    CertificateText->setText(cert.text);
    const DeviationReminder dev = CheckDeviation(*m, day);
    DeviationPanel->setVisible(dev.shown);
    // Deviation figures are written only when the panel is shown; the other panels always get
    // their text.
    if (dev.shown) {
        setFigure(DeviationDays, dev.newest, dev.newestColor);
        setFigure(DeviationCount, dev.count, dev.countColor);
        setFigure(DeviationOldest, dev.oldest, dev.oldestColor);
        DeviationText->setText(dev.text);
    }
    const OpenReminder order = CheckOrder(*m, day);
    OrderText->setText(order.text);
    OrderPanel->setVisible(order.shown);
    const OpenReminder po = CheckPO(*m, day);
    POText->setText(po.text);
    POPanel->setVisible(po.shown);
}

void TCalendarToDoListForm::InvolvedBoxClick()
{
    // Stored first, because both refreshes read the setting rather than the checkbox.
    RegWriteBool(InvolvedKey, InvolvedBox->isChecked());
    RefreshToDOlist();
    RefreshCalendarlist();
}

int TCalendarToDoListForm::selectedToDoId() const
{
    const QListWidgetItem *item = ToDoList->currentItem();
    // 0 means no task; both callers treat an id of 0 or less as nothing to act on.
    return item ? item->data(Qt::UserRole).toInt() : 0;
}

void TCalendarToDoListForm::ToDoItemChanged(QListWidgetItem *item)
{
    TDatabaseModule *m = DatabaseModule;
    if (m_filling || !m || !item)
        return;
    // Only a tick acts, and unchecking does nothing. The refill below is queued because clearing
    // the list now would delete the item whose itemChanged is still being delivered.
    if (item->checkState() == Qt::Checked)
        TickToDo(*m, item->data(Qt::UserRole).toInt());
    // Refilled after the change has been delivered, not inside the list's own signal.
    QMetaObject::invokeMethod(this, &TCalendarToDoListForm::RefreshToDOlist, Qt::QueuedConnection);
}

void TCalendarToDoListForm::ToDoItemClicked(QListWidgetItem *item)
{
    // Example: a click on row 2 stores 2; a second click on row 2 opens the task, and so does each
    // further click there.
    const int index = ToDoList->row(item);
    if (index >= 0 && index == LastToDoIndex)
        OpenToDo();
    LastToDoIndex = index;
}

void TCalendarToDoListForm::OpenToDo()
{
    TDatabaseModule *m = DatabaseModule;
    const int id = selectedToDoId();
    if (!m || id <= 0)
        return;
    // The task's row is made current in the module before the card opens.
    SelectToDoRow(*m, id);
    ShowCalendarData();
}

void TCalendarToDoListForm::OpenToDoInTimeReg()
{
    TDatabaseModule *m = DatabaseModule;
    const int id = selectedToDoId();
    if (!m || id <= 0)
        return;
    SelectToDoRow(*m, id);
    ShowCalendarRegData();
}

void TCalendarToDoListForm::NewToDoClick()
{
    TDatabaseModule *m = DatabaseModule;
    // Asked only when the answer can be stored and shown.
    if (!m || !RouteAllowed(QStringLiteral("calendar=RI;")))
        return;
    QString text;
    // A cancelled prompt adds nothing, but the list is refilled in both cases.
    if (Prompt::inputText(QString(), QStringLiteral("Skriv inn tekst på ny oppgave:"), text))
        AddToDo(*m, text);
    RefreshToDOlist();
}

void TCalendarToDoListForm::CalendarItemClicked(QListWidgetItem *item)
{
    TDatabaseModule *m = DatabaseModule;
    if (!m || !item)
        return;
    SelectCalendarRow(*m, item->data(Qt::UserRole).toInt());
    ShowCalendarRegData();
}

void TCalendarToDoListForm::MonthCalendarClick()
{
    // Only the calendar list follows the new period; the task list stays as it was.
    SelectPeriod();
    RefreshCalendarlist();
}

void TCalendarToDoListForm::PrintClick()
{
    QStringList lines;
    // The lines are printed in the list's order, as shown.
    for (int i = 0; i < ToDoList->count(); ++i)
        lines << ToDoList->item(i)->text();
    PrintToDoListOnReceipt(lines);
}

void TCalendarToDoListForm::LinkClick(const QString &link)
{
    // Each branch matches a caption given to link() in the constructor. The Kalender and
    // timeregistrering links do nothing while MainForm6 is null.
    if (link == QLatin1String("Kalender")) {
        if (MainForm6)
            MainForm6->CalendarButtonClick(nullptr);
    } else if (link == QLatin1String("timeregistrering")) {
        if (MainForm6)
            MainForm6->TimeRegButtonClick(nullptr);
    } else if (link == QLatin1String("Ordre")) {
        ShowOrderList();
    } else if (link == QStringLiteral("Innkjøp")) {
        ShowPOList();
    } else if (link == QLatin1String("Sertifikater")) {
        ShowCertificateList();
    } else if (link == QLatin1String("Avvik")) {
        ShowDeviationList();
    }
}

TCalendarToDoListForm *EnsureCalendarToDoListForm()
{
    if (!CalendarToDoListForm) {
        CalendarToDoListForm = new TCalendarToDoListForm;
        // The quit hook nulls the pointer when the window is deleted at quit.
        DeleteAtQuit(CalendarToDoListForm, [] { CalendarToDoListForm = nullptr; });
    }
    return CalendarToDoListForm;
}

void ShowToDoList()
{
    // Without a database module nothing is created or shown.
    if (DatabaseModule)
        ShowInFront(EnsureCalendarToDoListForm());
}
