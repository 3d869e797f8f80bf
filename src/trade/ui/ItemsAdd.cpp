/*
 * A modal entry window for adding document lines or package parts. The product number or EAN goes
 * into Edit2, the count into Edit1 and an optional mark into Edit3. The event filter catches Enter
 * in these fields and passes it to ItemsAddEnterNumber or ItemsAddEnterCount; the ItemsAddStep
 * they return decides where the focus goes next, whether the not-found marker shows and whether
 * the window accepts. formShow runs on each programmatic show and resets the added count, the link
 * buttons, the number field and the mark list. ShowItemsAddForm checks rights, sets the mode and
 * package, centres and runs the single instance and returns addedCount.
 */
#include "trade/ui/ItemsAdd.h"

#include "core/DataUnit.h"
#include "core/DeleteRight.h"
#include "core/ui/BvIcons.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/ScreenKeyboard.h"
#include "core/ui/TextEditorWindow.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/ui/DbControls.h"
#include "trade/ItemsAdd.h"
#include "trade/ItemsMenu.h"
#include "trade/ProductSelect.h"
#include "trade/ui/ProductSelect.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QToolButton>

TItemsAddForm *ItemsAddForm = nullptr;

namespace {

// Both the main and the keypad Enter count; with Shift held the key is left to the field's normal
// handling.
bool isPlainEnter(QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    auto *key = static_cast<QKeyEvent *>(event);
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            !(key->modifiers() & Qt::ShiftModifier);
}

// The link buttons take no focus, so clicking one leaves the caret in the entry field.
QToolButton *linkLabel(const QString &name, const QString &text, QWidget *parent)
{
    auto *label = new QToolButton(parent);
    label->setObjectName(name);
    label->setText(text);
    label->setAutoRaise(true);
    label->setCursor(Qt::PointingHandCursor);
    label->setFocusPolicy(Qt::NoFocus);
    QFont f = label->font();
    f.setBold(true);
    label->setFont(f);
    return label;
}

} // namespace

TItemsAddForm::TItemsAddForm(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("ItemsAddForm"));
    setWindowTitle(QStringLiteral("Hent vare"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_caption = new CaptionPanel(this);
    m_caption->setCaption(QStringLiteral("Hent vare"));
    m_caption->menuButton()->hide();
    GetOrderLabel = linkLabel(QStringLiteral("GetOrderLabel"), QStringLiteral("ORDRE"), m_caption);
    GetProjectLabel =
            linkLabel(QStringLiteral("GetProjectLabel"), QStringLiteral("PROSJEKT"), m_caption);
    GetSystemLabel =
            linkLabel(QStringLiteral("GetSystemLabel"), QStringLiteral("SYSTEM"), m_caption);
    for (QToolButton *label : {GetOrderLabel, GetProjectLabel, GetSystemLabel})
        m_caption->contentLayout()->addWidget(label);
    Image4 = m_caption->addCloseButton(QStringLiteral("Image4"));
    layout->addWidget(m_caption);

    auto *body = new QHBoxLayout;
    const int margin = scaledPixels(12, this);
    body->setContentsMargins(margin, margin, margin, margin);
    body->setSpacing(scaledPixels(16, this));
    layout->addLayout(body, 1);

    QFont big = font();
    big.setPixelSize(scaledPixels(20, this));
    auto *fields = new QFormLayout;
    fields->setVerticalSpacing(scaledPixels(10, this));

    Edit2 = new QLineEdit(this);
    Edit2->setObjectName(QStringLiteral("Edit2"));
    Edit2->setFont(big);
    Shape1 = new QFrame(this);
    Shape1->setObjectName(QStringLiteral("Shape1"));
    Shape1->setToolTip(QStringLiteral("Finner ikke varen"));
    Shape1->setFixedSize(scaledPixels(18, this), scaledPixels(18, this));
    // A radius of half the 18-pixel size makes the marker a round red dot.
    Shape1->setStyleSheet(QStringLiteral("background-color: red; border-radius: %1px;")
                                  .arg(scaledPixels(9, this)));
    Shape1->hide();
    auto *numberRow = new QHBoxLayout;
    numberRow->addWidget(Edit2, 1);
    numberRow->addWidget(Shape1);
    fields->addRow(QStringLiteral("Varenr. / EAN:"), numberRow);

    // The count starts at "1" and is selected when focused, so typing replaces it.
    Edit1 = new QLineEdit(QStringLiteral("1"), this);
    Edit1->setObjectName(QStringLiteral("Edit1"));
    Edit1->setFont(big);
    fields->addRow(QStringLiteral("Antall:"), Edit1);

    Edit3 = new QComboBox(this);
    Edit3->setObjectName(QStringLiteral("Edit3"));
    Edit3->setEditable(true);
    // NoInsert keeps typed marks out of the list, which comes only from ReadItemsAddMarks.
    Edit3->setInsertPolicy(QComboBox::NoInsert);
    Edit3->setFont(big);
    Image49 = new QToolButton(this);
    Image49->setObjectName(QStringLiteral("Image49"));
    Image49->setToolTip(QStringLiteral("Rediger standardtekster"));
    Image49->setAutoRaise(true);
    // Like SkipCount below, the edit button takes no focus, so clicking it does not pull the caret
    // away from the fields.
    Image49->setFocusPolicy(Qt::NoFocus);
    Image49->setIcon(bvIcon(QStringLiteral("document-edit")));
    Image49->setIconSize(QSize(scaledPixels(22, this), scaledPixels(22, this)));
    auto *markRow = new QHBoxLayout;
    markRow->addWidget(Edit3, 1);
    markRow->addWidget(Image49);
    fields->addRow(QStringLiteral("Merk:"), markRow);

    SkipCount = new QCheckBox(QStringLiteral("Hopp over antall (bruk strekkodeleser)"), this);
    SkipCount->setObjectName(QStringLiteral("SkipCount"));
    SkipCount->setFocusPolicy(Qt::NoFocus);
    fields->addRow(SkipCount);
    body->addLayout(fields, 1);

    TouchKeyboard1 = new ScreenKeyboard(ScreenKeyboard::Layout::NumPad, this);
    TouchKeyboard1->setObjectName(QStringLiteral("TouchKeyboard1"));
    body->addWidget(TouchKeyboard1);

    // Edit3 and its inner line edit are both filtered: Enter is handled from either one, while
    // saving the mark on leaving is tied to the line edit.
    Edit2->installEventFilter(this);
    Edit1->installEventFilter(this);
    Edit3->installEventFilter(this);
    Edit3->lineEdit()->installEventFilter(this);

    connect(Image4, &QToolButton::clicked, this, &QDialog::reject);
    connect(SkipCount, &QCheckBox::clicked, this, &TItemsAddForm::SkipCountClick);
    connect(GetOrderLabel, &QToolButton::clicked, this, &TItemsAddForm::GetOrderLabelClick);
    connect(GetProjectLabel, &QToolButton::clicked, this, &TItemsAddForm::GetProjectLabelClick);
    connect(GetSystemLabel, &QToolButton::clicked, this, &TItemsAddForm::GetSystemLabelClick);
    connect(Image49, &QToolButton::clicked, this, &TItemsAddForm::Image49Click);

    resize(scaledPixels(720, this), scaledPixels(380, this));
}

TItemsAddForm::~TItemsAddForm()
{
    if (ItemsAddForm == this)
        ItemsAddForm = nullptr;
}

void TItemsAddForm::showEvent(QShowEvent *event)
{
    // Only non-spontaneous shows run formShow, so the reset happens when the window is opened, not
    // when the window system shows it again after minimising.
    if (!event->spontaneous())
        formShow();
    QDialog::showEvent(event);
}

void TItemsAddForm::formShow()
{
    TDatabaseModule *m = DatabaseModule;
    m_added = 0;
    // The codes of the document's order and project are offered for its lines only.
    TakeItemsAddIds(m_packageId == 0 ? m : nullptr);
    GetProjectLabel->setVisible(ItemsAddProjectId != 0);
    GetSystemLabel->setVisible(ItemsAddSubProjectId != 0);
    GetOrderLabel->setVisible(ItemsAddOrderId != 0);

    Shape1->hide();
    Edit2->setText(CurrentProductCode(m));
    // Mode 0 disables the number field, which shows the code of the product current in the
    // register, and starts in the count field.
    const bool byNumber = ItemsAddMode != 0;
    Edit2->setEnabled(byNumber);
    SkipCount->setEnabled(byNumber);
    if (byNumber) {
        Edit2->setFocus();
        Edit2->selectAll();
    } else {
        Edit1->setFocus();
        Edit1->selectAll();
    }

    PaintCaptionPanel(m_caption);
    SkipCount->setChecked(ReadItemsSkipCount());
    // fillMarks keeps the typed text, but it is then replaced by CurrentItemMark, saved when the
    // mark field loses focus, so the last mark comes back on the next opening.
    fillMarks();
    Edit3->setEditText(CurrentItemMark);
    // The same product filter reset as a click on SkipCount.
    if (SkipCount->isChecked())
        ClearProductFilter(m);
}

void TItemsAddForm::fillMarks()
{
    // clear() empties the edit text as well, so the typed mark is saved and put back after the
    // list is reloaded.
    const QString typed = Edit3->currentText();
    Edit3->clear();
    SizeApartFromEntries(Edit3);
    Edit3->addItems(ReadItemsAddMarks());
    Edit3->setEditText(typed);
}

bool TItemsAddForm::eventFilter(QObject *watched, QEvent *event)
{
    if (isPlainEnter(event)) {
        if (watched == Edit2) {
            Edit2Enter();
            // Consumed so Enter reaches neither the field nor the dialog's own Enter handling,
            // which could close the window.
            return true;
        }
        if (watched == Edit1 || watched == Edit3 || watched == Edit3->lineEdit()) {
            CountEnter();
            return true;
        }
    } else if (event->type() == QEvent::FocusIn && watched == Edit1) {
        // After the click that gave the focus, which would place the caret instead.
        QTimer::singleShot(0, Edit1, &QLineEdit::selectAll);
    } else if (event->type() == QEvent::FocusOut && watched == Edit3->lineEdit()) {
        // Kept when leaving the field, for formShow to restore on the next opening.
        CurrentItemMark = Edit3->currentText();
    }
    return QDialog::eventFilter(watched, event);
}

void TItemsAddForm::focusNumber()
{
    // Each call beeps, so every number entry that does not close the window or move to the count
    // ends with a beep and the number selected for the next scan.
    QApplication::beep();
    Edit2->setFocus();
    Edit2->selectAll();
}

void TItemsAddForm::Edit2Enter()
{
    // Close accepts the window; ToCount moves to the count without a beep; every other step falls
    // through to focusNumber.
    switch (ItemsAddEnterNumber(DatabaseModule, Edit2->text(), SkipCount->isChecked(),
                                Edit3->currentText(), m_packageId)) {
    case ItemsAddStep::Close:
        accept();
        return;
    case ItemsAddStep::ToCount:
        Edit1->setFocus();
        Edit1->selectAll();
        return;
    case ItemsAddStep::Added:
        ++m_added;
        Shape1->hide();
        // After an added line the number is cleared for the next scan; after NotFound the text
        // stays, selected, and the red marker shows.
        Edit2->clear();
        break;
    case ItemsAddStep::NotFound:
        Shape1->show();
        break;
    case ItemsAddStep::Refused:
    case ItemsAddStep::BadCount:
        break;
    }
    focusNumber();
}

void TItemsAddForm::CountEnter()
{
    const ItemsAddStep step = ItemsAddEnterCount(DatabaseModule, Edit2->text(), Edit1->text(),
                                                 Edit3->currentText(), m_packageId);
    // An invalid count returns to the count field without a beep, the number still in place.
    if (step == ItemsAddStep::BadCount) {
        Edit1->setFocus();
        Edit1->selectAll();
        return;
    }
    if (step == ItemsAddStep::Added)
        ++m_added;
    // Mode 0 adds one line per opening: any step but BadCount accepts, including NotFound and
    // Refused.
    if (ItemsAddMode == 0) {
        accept();
        return;
    }
    // A refused step leaves the marker as it was.
    if (step == ItemsAddStep::Added)
        Shape1->hide();
    else if (step == ItemsAddStep::NotFound)
        Shape1->show();
    focusNumber();
}

void TItemsAddForm::SkipCountClick(bool checked)
{
    // Unchecking changes nothing; only checking clears the product filter.
    if (checked)
        ClearProductFilter(DatabaseModule);
}

void TItemsAddForm::pickCode(const QString &caption, const QString &linkColumn, int id)
{
    // An empty code means nothing was picked, and the fields stay as they were.
    const QString code = PickProductCode(caption, ItemsLinkCondition(linkColumn, id));
    if (code.isEmpty())
        return;
    Edit2->setText(code);
    // Focus moves to the count, so Enter there adds the picked code with the count typed.
    Edit1->setFocus();
    Edit1->selectAll();
}

void TItemsAddForm::GetOrderLabelClick()
{
    pickCode(QStringLiteral("Velg vare fra ordrelinjer"), QStringLiteral("orderid"),
             ItemsAddOrderId);
}

void TItemsAddForm::GetProjectLabelClick()
{
    pickCode(QStringLiteral("Velg vare fra varerlinjer i prosjekt"), QStringLiteral("projectid"),
             ItemsAddProjectId);
}

void TItemsAddForm::GetSystemLabelClick()
{
    pickCode(QStringLiteral("Velg vare fra varerlinjer i system"), QStringLiteral("subprojectid"),
             ItemsAddSubProjectId);
}

void TItemsAddForm::Image49Click()
{
    // The list is reloaded after editing the mark file; fillMarks keeps the mark typed.
    EditTextFileModal(ItemsAddMarkFile());
    fillMarks();
}

void TItemsAddForm::done(int result)
{
    // done is reached by accept, reject and the close button alike, so the skip-count choice is
    // saved however the window ends.
    WriteItemsSkipCount(SkipCount->isChecked());
    QDialog::done(result);
}

TItemsAddForm *EnsureItemsAddForm()
{
    if (!ItemsAddForm) {
        ItemsAddForm = new TItemsAddForm;
        // The window has no parent, so it is deleted here at quit and the global reset.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, [] {
            delete ItemsAddForm;
            ItemsAddForm = nullptr;
        });
    }
    return ItemsAddForm;
}

int ShowItemsAddForm(int mode, int packageId)
{
    // Read-only lines are refused before anything is typed for them; a package's parts are
    // no document's lines. Every product typed is read from the register and becomes a new
    // line or part: the rights are asked before the window opens.
    if (packageId == 0 && DatabaseModule && DatabaseModule->ItemsQuery->isActive() &&
        !RefuseReadOnlyItems(*DatabaseModule))
        return 0;
    // Without a database module the rights check is skipped and the window still opens; the
    // package case asks PackagePartNeeds instead of the line rights.
    if (DatabaseModule &&
        !RouteAllowed(packageId == 0 ? QStringLiteral("items=I;product=R;")
                                     : TDatabaseModule::PackagePartNeeds()))
        return 0;
    // Set before the window is shown, since formShow reads it to choose between number entry and
    // count entry.
    ItemsAddMode = mode;
    TItemsAddForm *form = EnsureItemsAddForm();
    // Likewise set before exec, since formShow and both Enter handlers use the package to decide
    // where lines go.
    form->setPackageId(packageId);
    // Centred with the current frame size on the primary screen's available area; with no primary
    // screen the window keeps its position.
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        QRect r = form->frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        form->move(r.topLeft());
    }
    form->exec();
    // Counts only the Added steps of this opening, since formShow reset the count to 0.
    return form->addedCount();
}
