/*
 * Builds the period-chooser dialog and the functions around its one shared instance. Every action
 * that changes the period first copies the two date fields into the shared DateUnitPeriod()
 * chooser (takeFields), lets the chooser compute, then writes its from and to texts back
 * (showFields), so dates the user typed are never lost by a click or a step. Each showing reloads
 * the chooser and repaints the panel colours. "O&k" publishes only when the fields hold dates,
 * while every other way of closing publishes regardless of the result. EnsureDateUnitForm creates
 * the window lazily and deletes it at quit; SelectPeriod centres it and runs it modally.
 */
#include "core/ui/DateUnit.h"

#include "core/BasicRoutines.h"
#include "core/DateUnit.h"
#include "core/DesktopLook.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"
#include "platform/ui/DbControls.h"

#include <QApplication>
#include <QBoxLayout>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QToolButton>

#include <functional>

// The one shared window. It is set by EnsureDateUnitForm and cleared both by the destructor and at
// quit, so it never keeps pointing at a deleted form.
TDateUnitForm *DateUnitForm = nullptr;

namespace {

// A period chosen with the arrow keys counts as a click, as it did on the original list.
class PeriodListWidget : public QListWidget
{
public:
    using QListWidget::QListWidget;
    std::function<void(int)> keyMoved;

protected:
    // Compares the row before and after the base handling, so only keys that really move the
    // selection report it; a key that leaves the row unchanged, or that leaves no current row
    // (-1), reports nothing.
    void keyPressEvent(QKeyEvent *event) override
    {
        const int before = currentRow();
        QListWidget::keyPressEvent(event);
        if (currentRow() != before && currentRow() >= 0 && keyMoved)
            keyMoved(currentRow());
    }
};

// The large buttons of the chooser: at least 36 pixels high with a 16-pixel font, both scaled
// through scaledPixels for the parent.
QPushButton *chooserButton(const QString &text, QWidget *parent)
{
    auto *b = new QPushButton(text, parent);
    b->setMinimumHeight(scaledPixels(36, parent));
    QFont f = b->font();
    f.setPixelSize(scaledPixels(16, parent));
    b->setFont(f);
    return b;
}

} // namespace

TDateUnitForm::TDateUnitForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("DateUnitForm"));
    setWindowTitle(QStringLiteral("Velg tidsområde:"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);

    m_caption = new CaptionPanel(this);
    m_caption->setCaption(QStringLiteral("Velg tidsområde:"));
    m_caption->menuButton()->hide();
    outer->addWidget(m_caption);

    auto *panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("Panel1"));
    outer->addWidget(panel, 1);
    auto *layout = new QHBoxLayout(panel);
    const int margin = scaledPixels(12, this);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(margin);

    auto *list = new PeriodListWidget(panel);
    m_list = list;
    m_list->setObjectName(QStringLiteral("PeriodList"));
    m_list->addItems(PeriodNames());
    QFont listFont = m_list->font();
    listFont.setPixelSize(scaledPixels(15, this));
    m_list->setFont(listFont);
    m_list->setMinimumWidth(scaledPixels(200, this));
    m_list->setMinimumHeight(scaledPixels(22 * 22, this));
    // Key moves and mouse clicks both end in PeriodClick with the row index, so the fields are
    // filled the same way for either.
    list->keyMoved = [this](int row) { PeriodClick(row); };
    connect(m_list, &QListWidget::itemClicked, this,
            [this](QListWidgetItem *item) { PeriodClick(m_list->row(item)); });
    // The first click of the double-click has chosen the period already.
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] { OkButtonClick(); });
    layout->addWidget(m_list);

    auto *side = new QVBoxLayout;
    side->setSpacing(scaledPixels(8, this));
    layout->addLayout(side);

    auto *fields = new QGridLayout;
    fields->setHorizontalSpacing(scaledPixels(8, this));
    auto *fromLabel = new QLabel(QStringLiteral("Fra dato:"), panel);
    m_from = new DateBox(panel);
    m_from->setObjectName(QStringLiteral("FromEdit"));
    fromLabel->setBuddy(m_from);
    auto *toLabel = new QLabel(QStringLiteral("Til dato:"), panel);
    m_to = new DateBox(panel);
    m_to->setObjectName(QStringLiteral("ToEdit"));
    toLabel->setBuddy(m_to);
    for (QLineEdit *edit : {m_from, m_to}) {
        QFont f = edit->font();
        f.setPixelSize(scaledPixels(16, this));
        edit->setFont(f);
        edit->setMinimumWidth(scaledPixels(130, this));
    }
    fields->addWidget(fromLabel, 0, 0);
    fields->addWidget(m_from, 0, 1);
    fields->addWidget(toLabel, 1, 0);
    fields->addWidget(m_to, 1, 1);
    side->addLayout(fields);

    auto *steps = new QHBoxLayout;
    m_back = chooserButton(QStringLiteral("<<"), panel);
    m_back->setObjectName(QStringLiteral("BackButton"));
    // Only "O&k" is the default button, so Enter in a date field or in the list always means "O&k"
    // and never a step, year or cancel button that happens to have focus.
    m_back->setAutoDefault(false);
    m_forward = chooserButton(QStringLiteral(">>"), panel);
    m_forward->setObjectName(QStringLiteral("ForwardButton"));
    m_forward->setAutoDefault(false);
    steps->addWidget(m_back);
    steps->addWidget(m_forward);
    side->addLayout(steps);
    connect(m_back, &QPushButton::clicked, this, &TDateUnitForm::BackButtonClick);
    connect(m_forward, &QPushButton::clicked, this, &TDateUnitForm::ForwardButtonClick);

    m_year = chooserButton(QString(), panel);
    m_year->setObjectName(QStringLiteral("YearButton"));
    m_year->setAutoDefault(false);
    connect(m_year, &QPushButton::clicked, this, &TDateUnitForm::YearButtonClick);
    side->addWidget(m_year);
    side->addStretch(1);

    m_ok = chooserButton(QStringLiteral("O&k"), panel);
    m_ok->setObjectName(QStringLiteral("OkButton"));
    m_ok->setDefault(true);
    m_cancel = chooserButton(QStringLiteral("&Avbryt"), panel);
    m_cancel->setObjectName(QStringLiteral("CancelButton"));
    m_cancel->setAutoDefault(false);
    connect(m_ok, &QPushButton::clicked, this, &TDateUnitForm::OkButtonClick);
    // Goes through the overridden reject, so "&Avbryt" still sets the period from the fields.
    connect(m_cancel, &QPushButton::clicked, this, &TDateUnitForm::reject);
    side->addWidget(m_ok);
    side->addWidget(m_cancel);

    // The first row comes from the chooser's stored selection; FormShow sets it again after
    // loading, on every showing.
    m_list->setCurrentRow(DateUnitPeriod().selected());
    resize(sizeHint());
}

// Clears the global only when it points at this form, so destroying any other instance leaves the
// shared one in place.
TDateUnitForm::~TDateUnitForm()
{
    if (DateUnitForm == this)
        DateUnitForm = nullptr;
}

QDate TDateUnitForm::today() const
{
    // A date given through setToday wins; otherwise the current date, read again at each call.
    return m_today.isValid() ? m_today : QDate::currentDate();
}

void TDateUnitForm::showEvent(QShowEvent *event)
{
    // FormShow runs before the base showEvent, so the fields, the row and the year are filled
    // before the window appears.
    FormShow();
    QDialog::showEvent(event);
}

void TDateUnitForm::FormShow()
{
    PaintCaptionPanel(m_caption);
    paintPanel(this, DesktopColorFormBackground);
    if (QWidget *panel = findChild<QFrame *>(QStringLiteral("Panel1")))
        paintPanel(panel, DesktopColorDetailPanel);
    PeriodChooser &chooser = DateUnitPeriod();
    chooser.load();
    showFields();
    m_list->setCurrentRow(chooser.selected());
    m_year->setText(CurrentYear);
    m_list->setFocus();
}

void TDateUnitForm::takeFields()
{
    DateUnitPeriod().setFields(m_from->text(), m_to->text());
}

void TDateUnitForm::showFields()
{
    const PeriodChooser &chooser = DateUnitPeriod();
    m_from->setText(chooser.fromText());
    m_to->setText(chooser.toText());
}

// The typed fields go to the chooser first, so it computes from what the user left there together
// with today(). The row is moved only when it differs: for a click or a key move it is already
// current, and only a direct call needs it moved.
void TDateUnitForm::PeriodClick(int index)
{
    takeFields();
    DateUnitPeriod().click(index, today());
    showFields();
    if (m_list->currentRow() != index)
        m_list->setCurrentRow(index);
}

void TDateUnitForm::BackButtonClick()
{
    takeFields();
    // false steps the period back; ForwardButtonClick passes true.
    DateUnitPeriod().step(false);
    showFields();
}

void TDateUnitForm::ForwardButtonClick()
{
    takeFields();
    DateUnitPeriod().step(true);
    showFields();
}

// Only refreshes the button's label from CurrentYear; neither the fields nor the period change.
void TDateUnitForm::YearButtonClick()
{
    m_year->setText(CurrentYear);
}

void TDateUnitForm::OkButtonClick()
{
    takeFields();
    // A field that is not a date keeps the chooser open for the user to mend it.
    if (!DateUnitPeriod().publish())
        return;
    accept();
}

// The result of publish is ignored here, so a field that is not a date never stops Cancel, Escape
// or closing the window.
void TDateUnitForm::reject()
{
    takeFields();
    DateUnitPeriod().publish();
    QDialog::reject();
}

// Created without a parent. The quit handler is connected inside the creation branch, so it is
// connected only once.
TDateUnitForm *EnsureDateUnitForm()
{
    if (!DateUnitForm) {
        DateUnitForm = new TDateUnitForm;
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete DateUnitForm;
            DateUnitForm = nullptr;
        });
    }
    return DateUnitForm;
}

// The window is moved to the centre of the primary screen's available area before each run;
// without a primary screen it keeps its last position. Only accept() in OkButtonClick, reached by
// "O&k" or a double-click, yields Accepted.
bool SelectPeriod()
{
    TDateUnitForm *form = EnsureDateUnitForm();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r = form->frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        form->move(r.topLeft());
    }
    return form->exec() == QDialog::Accepted;
}
