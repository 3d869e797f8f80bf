/*
 * Three print windows on TOrderPrintWindow: the current order under a chosen heading, its packing
 * slip or pick list, and the listed orders as a list, a production list or a resource plan. Each
 * window is created on first use by its Ensure function, registered with DeleteAtQuit, and clears
 * its global pointer when destroyed. The order and delivery windows read OrderTable's current row
 * and do nothing on print when there is none. Each print click sets the shared print values
 * (PrintTitle, PrintLayoutProc, PrintForceLandscape and others), then calls previewOrPrint. The
 * list window keeps its choice and resource-plan boxes in settings, loaded on show and stored on
 * close and on every print.
 */
#include "trade/ui/OrderPrint.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DesktopLook.h"
#include "core/SettingsStore.h"
#include "core/ui/CalendarSelectDate.h"
#include "core/ui/CaptionPanel.h"
#include "core/ui/WindowPlacement.h"
#include "platform/Dataset.h"
#include "platform/DatasetValues.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"
#include "printing/PrintEngine.h"
#include "printing/PrintPlans.h"
#include "printing/PrintUnit.h"
#include "printing/ui/ItemsPrintFrame.h"
#include "printing/ui/PrinterFrame.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QShortcut>
#include <QToolButton>

TOrderPrintForm *OrderPrintForm = nullptr;
TOrderDeliveryPrintForm *OrderDeliveryPrintForm = nullptr;
TOrderListPrintForm *OrderListPrintForm = nullptr;

namespace {

// OrderTable while a database module exists and the table is open with at least one row, else
// null; every print action checks this before reading fields.
Dataset *currentOrder()
{
    Dataset *orders = DatabaseModule ? DatabaseModule->OrderTable : nullptr;
    return orders && orders->isActive() && !orders->isEmpty() ? orders : nullptr;
}

// A field of the current order as text, empty when there is no current order, so the comparisons
// with "1" below then fail.
QString orderField(const char *name)
{
    Dataset *orders = currentOrder();
    return orders ? orders->fieldByName(QString::fromLatin1(name)).asString() : QString();
}

QCheckBox *checkBox(const QString &name, const QString &caption, QWidget *parent)
{
    auto *b = new QCheckBox(caption, parent);
    b->setObjectName(name);
    return b;
}

// One resource-plan check box, as a member pointer into TOrderListPrintForm, paired with the
// boolean setting that holds it.
struct PlanOption
{
    QCheckBox *TOrderListPrintForm::*box;
    const char *key;
};
// loadPlanOptions and storePlanOptions walk these same rows, so a box is read from and written to
// one key; a new box needs only a row here.
const PlanOption PlanOptions[] = {
        {&TOrderListPrintForm::Persons, "ORP_Persons"},
        {&TOrderListPrintForm::OrderText, "ORP_OrderText"},
        {&TOrderListPrintForm::Asset, "ORP_Asset"},
        {&TOrderListPrintForm::PO, "ORP_PO"},
        {&TOrderListPrintForm::ProgressBar, "ORP_ProgressBar"},
        {&TOrderListPrintForm::Solid, "ORP_SolidLine"},
        {&TOrderListPrintForm::Calendar, "ORP_Calendar"},
        {&TOrderListPrintForm::AutoCalendar, "ORP_AutoCalendar"},
        {&TOrderListPrintForm::HideBlanks, "ORP_HideBlanks"},
};
const QString StartDateKey = QStringLiteral("ORP_Startdate");
const QString ListIndexKey = QStringLiteral("OrderListPrintIndex");
// The index of "Ordre resurssplan" in OrderCombo: ORP_Panel shows only for it, and printChosen's
// default branch prints it.
constexpr int ResourcePlanEntry = 3;

// A stored choice read back: out of range or not a number gives the first.
int storedChoice(const QString &key, int count)
{
    // With count 5, a stored 4 gives 4, while a stored 5 or -1 gives 0.
    const int v = RegReadInt(key);
    return v >= 0 && v < count ? v : 0;
}

} // namespace

// ------------------------------------------------------------------------ order print

TOrderPrintForm::TOrderPrintForm(QWidget *parent)
    : TOrderPrintWindow(parent, QStringLiteral("OrderPrintForm"), QStringLiteral("Ordreutskrift"),
                        QStringLiteral("Ordreutskrift"), QStringLiteral("Forhåndvisning"), true)
{
    // Four fixed headings; formShow may replace the text with the heading OrderPrintHeading gives
    // for the order's status.
    OrderHeaderCombo =
            addHeadingCombo(QStringLiteral("Ordreoverskrift:"),
                            {QStringLiteral("ORDRE"), QStringLiteral("ORDREBEKREFTELSE"),
                             QStringLiteral("ORDREBESKRIVELSE"), QStringLiteral("RESTORDRE")},
                            true);
    finishOptions();
}

TOrderPrintForm::~TOrderPrintForm()
{
    // Cleared only while the global still points here, so a window created later is not forgotten.
    if (OrderPrintForm == this)
        OrderPrintForm = nullptr;
}

void TOrderPrintForm::formShow()
{
    showFrame();
    // Only a credit order proposes the credit heading; another order does not inherit it.
    const QString heading =
            OrderPrintHeading(orderField("status"), OrderHeaderCombo->currentText());
    // The text is only replaced when the proposed heading differs, so an unchanged choice is left
    // as the user made it.
    if (heading != OrderHeaderCombo->currentText())
        OrderHeaderCombo->setEditText(heading);
    // With no current order, the stored UseKALK and PrintItemPrice keep their last values.
    if (currentOrder()) {
        // An object_tag of "1" turns UseKALK on and a pricelock of "1" turns PrintItemPrice off;
        // both are written before the item print options are loaded.
        RegWriteBool(QStringLiteral("UseKALK"), orderField("object_tag") == QLatin1String("1"));
        RegWriteBool(QStringLiteral("PrintItemPrice"),
                     orderField("pricelock") != QLatin1String("1"));
    }
    IPFrame1->LoadItemPrintOptions(QString());
}

void TOrderPrintForm::BitBtn1Click()
{
    // Without a current order nothing is stored or printed, and the window stays open.
    if (!currentOrder())
        return;
    const QString heading = OrderHeaderCombo->currentText();
    // The heading's position in the list is stored; findText gives -1 for a heading that is not
    // one of the four.
    RegWriteInt(QStringLiteral("OrderPrintType"), OrderHeaderCombo->findText(heading));
    // "O" and the order number: order 1234 gives "O1234".
    PrintTitle = QStringLiteral("O") + orderField("ordernumber");
    PrintPriceLocked = orderField("pricelock") == QLatin1String("1");
    PrintForceLandscape = false;
    PrintLayoutProc = PrintOrder;
    IPFrame1->SaveItemPrintOptions();
    // With PrintCost set, "ORDRE" prints as "ORDRE KOSTPRIS".
    OrderTitle = PrintCost ? heading + QStringLiteral(" KOSTPRIS") : heading;
    CaptureOrderPrintChoices();
    // All print values are set above this call, which prints with them; the window closes only
    // afterwards.
    previewOrPrint();
    close();
}

// ------------------------------------------------------------------------ delivery print

TOrderDeliveryPrintForm::TOrderDeliveryPrintForm(QWidget *parent)
    : TOrderPrintWindow(parent, QStringLiteral("OrderDeliveryPrintForm"),
                        QStringLiteral("Ordrelevering"),
                        QStringLiteral("Utskrift pakkseddel / plukkliste"),
                        QStringLiteral("Forhåndvisning"), true)
{
    OrderHeaderCombo =
            addHeadingCombo(QStringLiteral("Skriv ut:"),
                            {QStringLiteral("PAKKSEDDEL"), QStringLiteral("PLUKKLISTE")}, false);
    // The button ids 0 to 4 are the values lineChoice returns and OrderDeliveryPrintType stores.
    auto *group = new QButtonGroup(this);
    const char *captions[] = {"Alle varelinjer", "Varelinjer i avsnitt", "Valgt varelinje",
                              "Linjer med valgt farge", "Linjer på valgt palle"};
    // Addresses of the five members, so the loop fills the named fields.
    QRadioButton **buttons[] = {&RadioButton1, &RadioButton2, &RadioButton3, &RadioButton4,
                                &RadioButton5};
    for (int i = 0; i < 5; ++i) {
        auto *b = new QRadioButton(QString::fromUtf8(captions[i]), this);
        b->setObjectName(QStringLiteral("RadioButton%1").arg(i + 1));
        group->addButton(b, i);
        *buttons[i] = b;
        optionsLayout()->addWidget(b);
    }
    // All lines is the default until formShow restores the stored choice.
    RadioButton1->setChecked(true);
    cPall = checkBox(QStringLiteral("cPall"), QStringLiteral("Skriv pallenummer på varelinjer"),
                     this);
    optionsLayout()->addWidget(cPall);
    finishOptions();
}

int TOrderDeliveryPrintForm::lineChoice() const
{
    const QRadioButton *buttons[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4,
                                     RadioButton5};
    // The first checked button's index; 0 when none is checked.
    for (int i = 0; i < 5; ++i) {
        if (buttons[i]->isChecked())
            return i;
    }
    return 0;
}

TOrderDeliveryPrintForm::~TOrderDeliveryPrintForm()
{
    if (OrderDeliveryPrintForm == this)
        OrderDeliveryPrintForm = nullptr;
}

void TOrderDeliveryPrintForm::formShow()
{
    showFrame();
    QRadioButton *buttons[] = {RadioButton1, RadioButton2, RadioButton3, RadioButton4,
                               RadioButton5};
    // storedChoice keeps the index within the five buttons: a stored 9 checks the first.
    buttons[storedChoice(QStringLiteral("OrderDeliveryPrintType"), 5)]->setChecked(true);
    IPFrame1->LoadItemPrintOptions(QStringLiteral("-pp-ptl-pc-ms-mp"));
}

void TOrderDeliveryPrintForm::BitBtn1Click()
{
    if (!currentOrder())
        return;
    OrderTitle = OrderHeaderCombo->currentText();
    // Entry 1, "PLUKKLISTE", gives the prefix "OPL", the others "OP"; the order number follows, so
    // order 1234 gives "OPL1234".
    PrintTitle =
            OrderHeaderCombo->currentIndex() == 1 ? QStringLiteral("OPL") : QStringLiteral("OP");
    // Stored here so the next formShow checks the same line choice.
    RegWriteInt(QStringLiteral("OrderDeliveryPrintType"), lineChoice());
    PrintTitle += orderField("ordernumber");
    PrintForceLandscape = false;
    PrintLayoutProc = PrintOrderDelivery;
    // Whether each line carries its pallet number.
    PrintPallet = cPall->isChecked();
    IPFrame1->SaveItemPrintOptions();
    CaptureDeliveryPrintChoices();
    previewOrPrint();
    close();
}

// ------------------------------------------------------------------------ list print

TOrderListPrintForm::TOrderListPrintForm(QWidget *parent)
    : TOrderPrintWindow(parent, QStringLiteral("OrderListPrintForm"), QStringLiteral("Ordreliste"),
                        QStringLiteral("Ordreutskrift"), QStringLiteral("Forhåndsvisning"), false)
{
    optionsLayout()->addWidget(new QLabel(QStringLiteral("Utskrift av:"), this));
    OrderCombo = new QComboBox(this);
    OrderCombo->setObjectName(QStringLiteral("OrderCombo"));
    OrderCombo->addItems({QStringLiteral("Ordreliste"), QStringLiteral("Ordreliste med ordretotal"),
                          QStringLiteral("Produksjonsliste"), QStringLiteral("Ordre resurssplan")});
    optionsLayout()->addWidget(OrderCombo);
    // The base window's preview box and print button sit under the combo.
    optionsLayout()->addWidget(PreView);
    optionsLayout()->addWidget(BitBtn1, 0, Qt::AlignLeft);

    // The resource plan's options, shown only while OrderCombo is at ResourcePlanEntry.
    ORP_Panel = new QFrame(this);
    ORP_Panel->setObjectName(QStringLiteral("ORP_Panel"));
    auto *plan = new QVBoxLayout(ORP_Panel);
    plan->setContentsMargins(0, 0, 0, 0);
    auto *dateRow = new QHBoxLayout;
    StartDate = new DateBox(ORP_Panel);
    StartDate->setObjectName(QStringLiteral("StartDate"));
    StartDate->setToolTip(QStringLiteral("Hvis blank brukes dagens dato"));
    StartDate->setMaximumWidth(scaledPixels(110, this));
    DateButton = new QToolButton(ORP_Panel);
    DateButton->setObjectName(QStringLiteral("DateButton"));
    DateButton->setText(QStringLiteral("..."));
    dateRow->addWidget(new QLabel(QStringLiteral("Startdato:"), ORP_Panel));
    dateRow->addWidget(StartDate);
    dateRow->addWidget(DateButton);
    dateRow->addStretch(1);
    plan->addLayout(dateRow);
    auto *show = new QGroupBox(QStringLiteral("Vis i resursplan:"), ORP_Panel);
    auto *showLayout = new QVBoxLayout(show);
    Persons = checkBox(QStringLiteral("Persons"), QStringLiteral("Personer"), show);
    OrderText = checkBox(QStringLiteral("OrderText"), QStringLiteral("Ordretekst"), show);
    Asset = checkBox(QStringLiteral("Asset"), QStringLiteral("Utstyr"), show);
    PO = checkBox(QStringLiteral("PO"), QStringLiteral("Innkjøp"), show);
    ProgressBar = checkBox(QStringLiteral("ProgressBar"), QStringLiteral("Fremdriftslinje"), show);
    for (QCheckBox *b : {Persons, OrderText, Asset, PO, ProgressBar})
        showLayout->addWidget(b);
    plan->addWidget(show);
    Solid = checkBox(QStringLiteral("Solid"), QStringLiteral("Hel fremdriftslinje"), ORP_Panel);
    Calendar = checkBox(QStringLiteral("Calendar"), QStringLiteral("Hent resurser fra kalender"),
                        ORP_Panel);
    AutoCalendar = checkBox(QStringLiteral("AutoCalendar"),
                            QStringLiteral("hvis ordre ikke har oppføringer"), ORP_Panel);
    HideBlanks = checkBox(QStringLiteral("HideBlanks"),
                          QStringLiteral("Vis kun ordrer innenfor  tidsperiode"), ORP_Panel);
    for (QCheckBox *b : {Solid, Calendar, AutoCalendar, HideBlanks})
        plan->addWidget(b);
    optionsLayout()->addWidget(ORP_Panel);
    optionsLayout()->addStretch(1);

    // Keeps ORP_Panel's visibility in step with the combo while the window is in use.
    connect(OrderCombo, &QComboBox::currentIndexChanged, this,
            [this](int index) { ORP_Panel->setVisible(index == ResourcePlanEntry); });
    connect(DateButton, &QToolButton::clicked, this, &TOrderListPrintForm::DateButtonClick);
    // Hidden at first because the combo starts at entry 0.
    ORP_Panel->setVisible(false);
    resize(scaledPixels(420, this), scaledPixels(520, this));
}

TOrderListPrintForm::~TOrderListPrintForm()
{
    if (OrderListPrintForm == this)
        OrderListPrintForm = nullptr;
}

void TOrderListPrintForm::formShow()
{
    showFrame();
    // The entry used last, or the first when the stored value is out of range.
    OrderCombo->setCurrentIndex(storedChoice(ListIndexKey, OrderCombo->count()));
    loadPlanOptions();
}

void TOrderListPrintForm::loadPlanOptions()
{
    // Set directly as well: setCurrentIndex with the index already current emits no
    // currentIndexChanged, so the connection alone could leave the panel wrong.
    ORP_Panel->setVisible(OrderCombo->currentIndex() == ResourcePlanEntry);
    for (const PlanOption &o : PlanOptions)
        (this->*o.box)->setChecked(RegReadBool(QString::fromLatin1(o.key)));
    StartDate->setText(RegReadString(StartDateKey));
}

void TOrderListPrintForm::storePlanOptions()
{
    for (const PlanOption &o : PlanOptions)
        RegWriteBool(QString::fromLatin1(o.key), (this->*o.box)->isChecked());
    RegWriteString(StartDateKey, StartDate->text());
}

void TOrderListPrintForm::formClose()
{
    // The base window's closing runs first, then this window's choice and boxes are stored.
    TOrderPrintWindow::formClose();
    RegWriteInt(ListIndexKey, OrderCombo->currentIndex());
    storePlanOptions();
}

void TOrderListPrintForm::DateButtonClick()
{
    // A start date that is no date opens the picker on today.
    const QString text = StartDate->text();
    // Blank text and a parsable date go to PickDate unchanged; any other text is replaced by an
    // empty string.
    const bool isDate = text.trimmed().isEmpty() || DatasetValues::parseTypedDate(text).isValid();
    const QDate chosen = PickDate(isDate ? text : QString());
    // A cancelled pick gives an invalid date, which leaves the text as it was.
    if (chosen.isValid())
        StartDate->setText(DateText(chosen));
}

void TOrderListPrintForm::BitBtn1Click()
{
    // printChosen stores the options before printing, so they are kept even without formClose.
    printChosen();
    close();
}

void TOrderListPrintForm::PrintResourcePlanNow()
{
    // The window is not shown: its boxes come from the stored options.
    OrderCombo->setCurrentIndex(ResourcePlanEntry);
    // setCurrentIndex shows the panel when the index changes, and loadPlanOptions also sets it and
    // reads the boxes; printChosen then writes back the values just read.
    loadPlanOptions();
    printChosen();
}

void TOrderListPrintForm::printChosen()
{
    // Stored first, so a preview also keeps the boxes and start date.
    storePlanOptions();
    const int entry = OrderCombo->currentIndex();
    switch (entry) {
    case 0:
        // Entries 0 and 1 share the order-list layout and differ only in the totals.
        PrintOrderTotal = false;
        PrintLayoutProc = PrintOrderList;
        PrintForceLandscape = false;
        break;
    case 1:
        PrintOrderTotal = true;
        PrintLayoutProc = PrintOrderList;
        PrintForceLandscape = false;
        break;
    case 2:
        // Its columns reach 180 mm: a landscape page holds them.
        PrintOrderTotal = true;
        PrintLayoutProc = PrintProductionList;
        PrintForceLandscape = true;
        break;
    default:
        // The default branch is the resource plan, ResourcePlanEntry; it leaves PrintOrderTotal as
        // the last print set it.
        PlanStartDate = PlanStartFromText(StartDate->text());
        PrintLayoutProc = PrintOrderResourcePlan;
        PrintForceLandscape = true;
        break;
    }
    // The title is the entry's text, e.g. "Produksjonsliste".
    PrintTitle = OrderCombo->currentText();
    previewOrPrint();
}

// ------------------------------------------------------------------------ openers

TOrderPrintForm *EnsureOrderPrintForm()
{
    // One window for the program's run; DeleteAtQuit's callback also clears the global.
    if (!OrderPrintForm) {
        OrderPrintForm = new TOrderPrintForm;
        DeleteAtQuit(OrderPrintForm, [] { OrderPrintForm = nullptr; });
    }
    return OrderPrintForm;
}

TOrderDeliveryPrintForm *EnsureOrderDeliveryPrintForm()
{
    if (!OrderDeliveryPrintForm) {
        OrderDeliveryPrintForm = new TOrderDeliveryPrintForm;
        DeleteAtQuit(OrderDeliveryPrintForm, [] { OrderDeliveryPrintForm = nullptr; });
    }
    return OrderDeliveryPrintForm;
}

TOrderListPrintForm *EnsureOrderListPrintForm()
{
    if (!OrderListPrintForm) {
        OrderListPrintForm = new TOrderListPrintForm;
        DeleteAtQuit(OrderListPrintForm, [] { OrderListPrintForm = nullptr; });
    }
    return OrderListPrintForm;
}

void ShowOrderPrint()
{
    EnsureOrderPrintForm()->showModal();
}

void ShowOrderDeliveryPrint(int heading)
{
    TOrderDeliveryPrintForm *form = EnsureOrderDeliveryPrintForm();
    // 0 is "PAKKSEDDEL" and 1 "PLUKKLISTE"; formShow does not reset the heading, so this choice
    // holds.
    form->OrderHeaderCombo->setCurrentIndex(heading);
    ShowInFront(form);
}

void ShowOrderListPrint()
{
    // The list prints the orders: refused before its options are chosen.
    if (DatabaseModule && !DatabaseModule->MayReadTable(QStringLiteral("orders")))
        return;
    ShowInFront(EnsureOrderListPrintForm());
}
