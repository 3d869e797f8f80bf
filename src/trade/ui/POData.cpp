/*
 * Implements the purchase-order card and three helper windows: the note, the print setup and the
 * supplier-invoice payment. The card edits the current row of the database module's POTable.
 * FormShow opens or refreshes that table, opens the order's lines and recalculates the totals, and
 * the popup menu and the side panel send their commands to the Click methods. Each window is held
 * in a global that an Ensure or Show function fills and that its destructor clears while it still
 * points at that window. A non-modal card that is closed schedules its own deletion and is parked
 * in disposing, which ShowPOForm deletes before it builds a new card.
 */
#include "trade/ui/POData.h"

#include "core/DataUnit.h"
#include "core/DeleteRight.h"
#include "core/DesktopLook.h"
#include "core/ItemsReadInStep.h"
#include "core/SendMail.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "core/WindowUnit.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/SharedListView.h"
#include "core/ui/WindowHooks.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "printing/PrintEngine.h"
#include "printing/PrintTrade.h"
#include "printing/PrintUnit.h"
#include "printing/ui/ItemsPrintFrame.h"
#include "printing/ui/PrinterFrame.h"
#include "registers/ProductTerminal.h"
#include "registers/ui/ProductTerminal.h"
#include "trade/InvoicePayment.h"
#include "trade/OrderData.h"
#include "trade/POData.h"
#include "trade/ui/ItemsFrame.h"
#include "trade/ui/ItemsGrid.h"
#include "trade/ui/POList.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QToolButton>

// Single instances of the four windows; each is null until it is created and is reset when that
// window is destroyed.
TPODataForm *PODataForm = nullptr;
TPOMemoForm *POMemoForm = nullptr;
TPOprintForm *POprintForm = nullptr;
TPOPaymentForm *POPaymentForm = nullptr;

namespace {

const QString PODataPlacementName = QStringLiteral("PODataForm");
// A card closed outside modal use, waiting for its disposal.
QPointer<TPODataForm> disposing;

// Thin accessors over the global DatabaseModule that give null when no module exists, so callers
// test once instead of dereferencing the global.
TDatabaseModule *pODataModule()
{
    return DatabaseModule;
}

Dataset *pODataPoTable()
{
    return DatabaseModule ? DatabaseModule->POTable : nullptr;
}

// True only when POTable exists, is open and has a current row that can be read.
bool hasPO()
{
    Dataset *po = pODataPoTable();
    return po && po->isActive() && !po->isEmpty();
}

// Gives an empty string when there is no order, so titles and paths come out blank instead of
// reading a missing row; for example, poText("ordernumber") with POTable closed gives "".
QString poText(const char *field)
{
    return hasPO() ? pODataPoTable()->fieldByName(QString::fromLatin1(field)).asString()
                   : QString();
}

} // namespace

// SendMail1Click, updatePopupEntries and Image4Click test whether this file exists before they
// offer or attach it.
QString POPdfPath(const QString &number)
{
    return DocumentPdfPath(TradeKind::PO, number);
}

// ---------------------------------------------------------------- building the card

TPODataForm::TPODataForm(QWidget *parent)
    : TTradeCardWindow(TradeKind::PO, pODataModule() ? pODataModule()->PoSource : nullptr,
                       QStringLiteral("PODataForm"), QStringLiteral("Bestilling/Innkjøp"), parent)
{
    // The grid exists only after buildCard, so POgrid is taken from it afterwards.
    buildCard(QStringLiteral("POgrid"), POGridColumns(), ItemsFrameHost::PO);
    POgrid = grid();
    // State changes of the head need no extra work on this card, so the handler is empty.
    followHead(&TDatabaseModule::PoSourceStateChange, [](const QString &) {});
    finishCard();
}

TPODataForm::~TPODataForm()
{
    if (PODataForm == this)
        PODataForm = nullptr;
}

void TPODataForm::buildHead()
{
    // The first number in each add call below places the field in one of these three columns.
    StdPanel = new CardFieldPanel(QStringLiteral("StdPanel"), 3, this);
    CardFieldPanel *p = StdPanel;
    addNumberField(p, 0, QStringLiteral("Bestillingnr.:"));
    addOrderDateField(p, 0);
    addCompanyField(p, 0);
    addTotalField(p, 0, QStringLiteral("Bestillingsum:"), QStringLiteral("ordercost"));
    SubjectEdit = cardEdit(m_source, QStringLiteral("subject"), QStringLiteral("SubjectEdit"), p);
    p->addField(0, QStringLiteral("Tekst:"), SubjectEdit);
    addStatusField(p, 0, POStatusText);
    // A chosen status goes to StatusComboChange, which applies it and may open the payment window.
    connect(StatusCombo, &DbStatusCombo::statusChosen, this, &TPODataForm::StatusComboChange);
    addUserField(p, 1);
    addContactField(p, 1);
    addAddressField(p, 1);
    addDeliveryDateField(p, 2);
    addConditionField(p, 2);
    addCurrencyField(p, 2);
    addPaymentField(p, 2);
    // The clear button is made before the lookup so that it can be passed to addField as the
    // field's side button.
    OrderClearButton = cardClearButton(QStringLiteral("OrderClearButton"), p);
    connect(OrderClearButton, &QToolButton::clicked, this, &TPODataForm::OrderClearClick);
    // The linked customer order: it stores orderid from OrderTable and shows ordernumber and
    // subject.
    OrderCombo =
            cardLookup(m_source, QStringLiteral("orderid"),
                       pODataModule() ? pODataModule()->OrderTable : nullptr,
                       QStringLiteral("ordernumber;subject"), 15, QStringLiteral("OrderCombo"), p);
    p->addField(2, QStringLiteral("OrdreNr:"), OrderCombo, {OrderClearButton});
    StdPanel->finish();
}

void TPODataForm::buildExtended()
{
    // The module pointer may be null; the asset-pick lambda captures it and guards each use.
    TDatabaseModule *m = pODataModule();
    ExtPanel = new CardFieldPanel(QStringLiteral("ExtPanel"), 3, this);
    CardFieldPanel *p = ExtPanel;
    addProjectFields(p, 0);
    connect(ProjectCombo, &DbLookupCombo::keyChosen, this, &TPODataForm::ProjectCloseUp);
    AssetPickButton =
            cardPickButton(QStringLiteral("AssetPickButton"), QStringLiteral("Velg utstyr"), p);
    // The asset picker hook receives POTable and the field name assetid.
    connect(AssetPickButton, &QToolButton::clicked, this, [m] {
        OpenWindow(&WindowHooks::pickAssetInto, m ? m->POTable : nullptr,
                   QStringLiteral("assetid"));
    });
    AssetCombo =
            addLinkedField(p, 0, QStringLiteral("Utstyr:"), "assetid", m ? m->AssetTable : nullptr,
                           QStringLiteral("assetnumber;assetname"), 20,
                           QStringLiteral("AssetCombo"), {AssetPickButton});
    JobCombo = addLinkedField(p, 0, QStringLiteral("Jobb:"), "jobid", jobList(),
                              QStringLiteral("job;subject"), 15, QStringLiteral("JobCombo"));
    addPriceLockField(p, 1);
    p->addField(1, QStringLiteral("Fastpris tekst:"),
                cardEdit(m_source, QStringLiteral("pricelocktext"),
                         QStringLiteral("PriceLockTextEdit"), p));
    p->addField(1, QStringLiteral("Vekt kg:"),
                cardEdit(m_source, QStringLiteral("weight"), QStringLiteral("WeightEdit"), p));
    p->addField(1, QStringLiteral("Volum m^3:"),
                cardEdit(m_source, QStringLiteral("volume"), QStringLiteral("VolumeEdit"), p));
    addDepartmentField(p, 2);
    addKalkField(p, 2);
    ExtPanel->finish();
}

void TPODataForm::buildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    QMenu *p = PopupMenu1;
    struct Entry
    {
        const char *name;
        const char *caption;
        QKeySequence keys;
        std::function<void()> handler;
    };
    // Each entry gives an action name, a caption, a shortcut and a handler; the loop turns them
    // into menu actions, and popupEntry later finds an action by its name, as with "SendMail1".
    const Entry entries[] = {
            {"Lagre1", "Lagre", QKeySequence(Qt::CTRL | Qt::Key_S), [this] { Lagre1Click(); }},
            {"Avbryt1", "Avbryt", QKeySequence(Qt::CTRL | Qt::Key_Z), [this] { Avbryt1Click(); }},
            {"NyPost1", "Ny post", QKeySequence(Qt::CTRL | Qt::Key_N), [this] { NyPost1Click(); }},
            {"SlettBestilling1", "Slett bestilling", QKeySequence(Qt::CTRL | Qt::Key_Delete),
             [this] { Slett1Click(); }},
            {"ForrigePost1", "Forrige post", QKeySequence(Qt::Key_PageUp),
             [this] { ForrigePost1Click(); }},
            {"NestePost1", "Neste post", QKeySequence(Qt::Key_PageDown),
             [this] { NestePost1Click(); }},
            {"Utskrift1", "Utskrift", QKeySequence(Qt::CTRL | Qt::Key_P),
             [this] { Utskrift1Click(); }},
            {"SendMail1", "Send på epost", QKeySequence(Qt::CTRL | Qt::Key_E),
             [this] { SendMail1Click(); }},
            {"Terminal1", "Hent fra Håndterminal", QKeySequence(Qt::Key_F4),
             [this] { Terminal1Click(); }},
            {"VisNotat1", "Vis notat", QKeySequence(), [this] { VisNotat1Click(); }},
    };
    for (const Entry &e : entries)
        addCardMenuEntry(this, p, QString::fromLatin1(e.name), QString::fromUtf8(e.caption), e.keys,
                         e.handler);
    // Enabled states are worked out again each time the menu is about to open, rather than kept in
    // step with the data.
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TPODataForm::updatePopupEntries);
}

void TPODataForm::updatePopupEntries()
{
    updateEditEntries();
    // Mail is offered only once a PDF of this order exists, because SendMail1Click attaches that
    // file.
    popupEntry("SendMail1")
            ->setEnabled(hasPO() && QFileInfo::exists(POPdfPath(headText("ordernumber"))));
}

// ---------------------------------------------------------------- showing and closing

void TPODataForm::FormShow()
{
    // Without a database module nothing is opened, no closer is installed and no totals are
    // computed.
    TDatabaseModule *m = pODataModule();
    if (!m)
        return;
    m_inShow = true;
    paintCard(PODataPlacementName, DesktopColorSmallPanel);
    Dataset *po = m->POTable;
    // An open table that is not being edited is read again while it stays on its row, and a closed
    // table is opened; a table in edit mode is left as it is, so the pending edit is not
    // disturbed.
    if (po->isActive() && !po->isEditing())
        po->refreshKeepingCurrent();
    else if (!po->isActive())
        m->TableOpen(po, true, false);
    openLookupLists();
    TradeCardShown(TradeKind::PO, headId());
    // Closing disposes of the card; the next one installs its own closer.
    SetTradeCardCloser(TradeKind::PO, [this] {
        if (isVisible())
            close();
    });
    // Remembers this order as the last one opened, with a label such as "Innkjøp 1234" for order
    // number 1234.
    LastPOId = CurrentPOId;
    LastPOText = QStringLiteral("Innkjøp ") + headText("ordernumber");
    // The lines just opened are those the totals would read again.
    ItemsReadInStep step(m);
    m->OpenDocumentItems(QStringLiteral("po"), CurrentPOId);
    // Orders whose object_tag is 1 have their lines sorted by mark, customer order and product
    // code; other orders keep the sort that was set before. The print window reads the same tag
    // for UseKALK.
    if (hasHead() && po->fieldByName(QStringLiteral("object_tag")).asInteger() == 1)
        ItemsOrderBy = QStringLiteral("mark,customerorder,productcode");
    m->RecalcPOTotals();
    // The calculation buttons of the shared item toolbar are hidden on purchase orders.
    ItemsButtons->CalButton->hide();
    ItemsButtons->CalPlusButton->hide();
    fillDepartments();
    finishShow();
}

void TPODataForm::FormClose()
{
    // closeCard runs for both modal and non-modal closes, before the modal test.
    closeCard(PODataPlacementName, {});
    // A modal card is deleted by ShowPOForm once showModal returns, so it must not delete itself
    // here.
    if (m_modalUse)
        return;
    if (PODataForm == this)
        PODataForm = nullptr;
    // deleteLater waits for the event loop. disposing lets ShowPOForm delete the card sooner if a
    // new card is asked for first, and the QPointer becomes null once the card is gone, so it is
    // not deleted twice.
    disposing = this;
    deleteLater();
}

void TPODataForm::recalcTotals()
{
    if (TDatabaseModule *m = pODataModule()) {
        // updateLabels is empty in this class, so only the totals change here.
        m->RecalcPOTotals();
        updateLabels();
    }
}

void TPODataForm::idChanged()
{
    followHeadId(NoPONumbering);
}

void TPODataForm::rowShown()
{
    // The title shows the row id; id 57 gives "Bestilling [57]". StatusComboChange also calls this
    // after a status change.
    setWindowTitle(QStringLiteral("Bestilling [") + QString::number(headId()) + QLatin1Char(']'));
}

// ---------------------------------------------------------------- commands

void TPODataForm::Lagre1Click()
{
    saveHead();
}

void TPODataForm::NyPost1Click()
{
    // Refused before the card's totals are stored for it.
    TDatabaseModule *m = pODataModule();
    if (!m || !InsertAllowed(*m->POTable))
        return;
    recalcTotals();
    // NewPONy1Click inserts the new row and shows this card again on it.
    NewPONy1Click();
}

void TPODataForm::Slett1Click()
{
    TDatabaseModule *m = pODataModule();
    // The card closes only when DeletePO reports success; a refused or cancelled delete leaves it
    // open.
    if (m && hasHead() && m->DeletePO())
        close();
}

void TPODataForm::Utskrift1Click()
{
    ShowInFront(EnsurePOprintForm());
}

void TPODataForm::SendMail1Click()
{
    if (!hasPO())
        return;
    const QString number = headText("ordernumber");
    // The subject follows the status shown: a price request is titled just "Prisforespørsel",
    // otherwise number 1234 with subject "Skruer" gives "Bestilling 1234 Skruer".
    const QString subject = StatusCombo->currentText() == QStringLiteral("Prisforespørsel")
            ? QStringLiteral("Prisforespørsel")
            : QStringLiteral("Bestilling ") + number + QLatin1Char(' ') + headText("subject");
    // The recipient comes from the id of the external contact; a field that is not numeric gives 0
    // through toInt.
    SendDocumentMail(ContactEmailAddress(headText("external_contact").toInt()), subject, QString(),
                     POPdfPath(number));
}

void TPODataForm::Terminal1Click()
{
    ShowProductTerminalDialog(TerminalPO, this);
}

void TPODataForm::VisNotat1Click()
{
    ShowInFront(EnsurePOMemoForm());
}

void TPODataForm::Image4Click()
{
    const QString number = headText("ordernumber");
    // The side panel opens at the card's position; the two flags say whether a note exists and
    // whether the order's PDF exists, and the number chosen is run by runPanelCommand.
    runPanelCommand(BuildMenuPanel(
            x(), y(), QStringLiteral("Innkjøp"),
            POSidePanelCode(!headText("object_text").isEmpty(),
                            !number.isEmpty() && QFileInfo::exists(POPdfPath(number))),
            this));
}

void TPODataForm::runPanelCommand(int number)
{
    // Maps panel numbers to commands; a number missing from the table gives an empty function, so
    // nothing runs.
    const QHash<int, std::function<void()>> commands = {
            {6, [this] { ShowPOLinks(this); }}, {7, [this] { Utskrift1Click(); }},
            {9, [this] { close(); }},           {10, [this] { VisNotat1Click(); }},
            {11, [this] { SendMail1Click(); }}, {12, [this] { Terminal1Click(); }},
    };
    if (const std::function<void()> command = commands.value(number))
        command();
}

void TPODataForm::StatusComboChange(const QString &status)
{
    TDatabaseModule *m = pODataModule();
    if (!m || !hasHead())
        return;
    // The earlier status is kept and handed to RevertUnpaidPOStatus after the payment window. The
    // payment runs only when the change succeeded, the chosen status is "Betalt" and the row now
    // really holds it.
    const QString before = headText("status");
    if (ChangePOStatus(*m, status) && status == QLatin1String("Betalt") &&
        headText("status") == status) {
        ShowPOPayment();
        RevertUnpaidPOStatus(*m, before);
    }
    // The combo and the title are refreshed in every case, so a refused change shows the stored
    // status again.
    StatusCombo->refresh();
    rowShown();
}

void TPODataForm::CompanyCloseUp()
{
    if (TDatabaseModule *m = pODataModule())
        ApplyHeadCompany(*m, head(), false);
}

void TPODataForm::ProjectCloseUp()
{
    if (TDatabaseModule *m = pODataModule())
        ApplyPOProject(*m);
}

void TPODataForm::OrderClearClick()
{
    // An empty filter on OrderTable lets the order lookup offer every order again.
    if (TDatabaseModule *m = pODataModule())
        SetSharedFilter(m->OrderTable, QString());
}

// ---------------------------------------------------------------- openers

void ShowPOForm(bool modal)
{
    if (!pODataModule())
        return;
    if (!PODataForm) {
        // A card closed a moment ago goes first: it would take the new card's closer along.
        delete disposing.data();
        PODataForm = new TPODataForm;
        DeleteAtQuit(PODataForm, [] { PODataForm = nullptr; });
    }
    TPODataForm *form = PODataForm;
    // A non-modal card is shown and disposes of itself when it is closed.
    if (!modal) {
        form->showCard();
        return;
    }
    // With the flag set, FormClose skips deleting the card, and the card is deleted here once
    // showModal returns; its destructor then resets PODataForm.
    form->setModalUse(true);
    form->showModal();
    delete PODataForm;
}

void InstallPOCard()
{
    // The hook moves POTable to the given id as its bookmark before showing the card, unless the
    // table already stands there or is closed.
    ShowPOCardHook = [](int poId) {
        TDatabaseModule *m = pODataModule();
        if (!m)
            return;
        Dataset *po = m->POTable;
        if (po->isActive() && po->bookmark().toInt() != poId)
            po->gotoBookmark(poId);
        ShowPOForm(false);
    };
}

// ---------------------------------------------------------------- the note window

TPOMemoForm::TPOMemoForm(QWidget *parent)
    : TTradeMemoWindow(QStringLiteral("POMemoForm"), QStringLiteral("Innkjøpsnotat"),
                       DatabaseModule ? DatabaseModule->PoSource : nullptr, parent)
{ }

TPOMemoForm::~TPOMemoForm()
{
    if (POMemoForm == this)
        POMemoForm = nullptr;
}

TPOMemoForm *EnsurePOMemoForm()
{
    if (!POMemoForm) {
        POMemoForm = new TPOMemoForm;
        DeleteAtQuit(POMemoForm, [] { POMemoForm = nullptr; });
    }
    return POMemoForm;
}

// ---------------------------------------------------------------- the print window

TPOprintForm::TPOprintForm(QWidget *parent)
    : TOrderPrintWindow(parent, QStringLiteral("POprintForm"), QStringLiteral("Utskrift innkjøp"),
                        QStringLiteral("Utskrift innkjøp"), QStringLiteral("Forhåndvisning"), true)
{
    // The headings offered for the printed order; BitBtn1Click copies the chosen text into
    // POTitle.
    POHeaderCombo =
            addHeadingCombo(QStringLiteral("Innkjøpsoverskrift:"),
                            {QStringLiteral("BESTILLING"), QStringLiteral("PRISFORESPØRSEL"),
                             QStringLiteral("INNKJØPSORDRE")},
                            true);
    POHeaderCombo->setObjectName(QStringLiteral("POHeaderCombo"));
    optionsLayout()->addWidget(new QLabel(QStringLiteral("Epost for ordrebekreftelse:"), this));
    OrderConfirmMail = new QLineEdit(this);
    OrderConfirmMail->setObjectName(QStringLiteral("OrderConfirmMail"));
    optionsLayout()->addWidget(OrderConfirmMail);
    UseOrderConfirmMail = new QCheckBox(QStringLiteral("Ta med på bestilling"), this);
    UseOrderConfirmMail->setObjectName(QStringLiteral("UseOrderConfirmMail"));
    optionsLayout()->addWidget(UseOrderConfirmMail);
    finishOptions();
    resize(scaledPixels(700, this), scaledPixels(560, this));
}

TPOprintForm::~TPOprintForm()
{
    if (POprintForm == this)
        POprintForm = nullptr;
}

void TPOprintForm::formShow()
{
    showFrame();
    paintPanel(PrinterFrame1->MainPanel, DesktopColorTopPanel);
    // The confirmation e-mail values are loaded on every show and written back only by
    // BitBtn1Click.
    OrderConfirmMail->setText(RegReadString(QStringLiteral("OrderConfirmMail")));
    UseOrderConfirmMail->setChecked(RegReadBool(QStringLiteral("UseOrderConfirmMail")));
    // UseKALK is written from the current order's object_tag on every show, so it follows
    // whichever order POTable stands on; with no order the tag is empty and the value is false.
    RegWriteBool(QStringLiteral("UseKALK"), poText("object_tag") == QLatin1String("1"));
    IPFrame1->LoadItemPrintOptions(QStringLiteral("-npnp"));
}

void TPOprintForm::BitBtn1Click()
{
    // Nothing is printed or stored without a current order.
    if (!hasPO())
        return;
    PrintTitle = TradeDocumentTitle(TradeKind::PO, poText("ordernumber"));
    RegWriteString(QStringLiteral("OrderConfirmMail"), OrderConfirmMail->text());
    RegWriteBool(QStringLiteral("UseOrderConfirmMail"), UseOrderConfirmMail->isChecked());
    POTitle = POHeaderCombo->currentText();
    // The values the print routine uses are set before previewOrPrint: the title, the heading, the
    // layout procedure, and OrderNoPriceNoPrint reset to false.
    PrintLayoutProc = PrintPurchaseOrder;
    IPFrame1->SaveItemPrintOptions();
    OrderNoPriceNoPrint = false;
    previewOrPrint();
    close();
}

TPOprintForm *EnsurePOprintForm()
{
    if (!POprintForm) {
        POprintForm = new TPOprintForm;
        DeleteAtQuit(POprintForm, [] { POprintForm = nullptr; });
    }
    return POprintForm;
}

// ---------------------------------------------------------------- the payment window

TPOPaymentForm::TPOPaymentForm(QWidget *parent)
    : TInvoicePaymentForm(QStringLiteral("POPaymentForm"),
                          QStringLiteral("Betaling inngående faktura"), true, parent)
{ }

TPOPaymentForm::~TPOPaymentForm()
{
    if (POPaymentForm == this)
        POPaymentForm = nullptr;
}

void TPOPaymentForm::formShow()
{
    // The base window is shown first, and the frame colour is then painted over it.
    TInvoicePaymentForm::formShow();
    paintPanel(this, DesktopColorFrame);
}

QString TPOPaymentForm::shownTitle() const
{
    // For order number 1234 the title ends in "nr.: 1234"; with no order it ends after "nr.: ".
    return QStringLiteral("Betaling inngående faktura / innkjøp nr.: ") + poText("ordernumber");
}

Result TPOPaymentForm::approvePayment()
{
    return ApprovePOPayment(*DatabaseModule);
}

void TPOPaymentForm::cancelPayment()
{
    if (DatabaseModule)
        CancelPOPayment(*DatabaseModule);
}

void ShowPOPayment()
{
    // If preparing the payment fails, no window is created.
    if (!DatabaseModule || !PreparePOPayment(*DatabaseModule))
        return;
    auto *form = new TPOPaymentForm;
    // The global points at the window only while it is shown modally; the window is deleted and
    // the global reset right afterwards.
    POPaymentForm = form;
    form->showModal();
    delete form;
    POPaymentForm = nullptr;
}
