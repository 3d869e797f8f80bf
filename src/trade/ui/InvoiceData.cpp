/*
 * The invoice card window. It lays out bound head fields in three-column panels above a line grid,
 * keeps at most one card and one note window alive through the InvoiceDataForm and InvoiceMemoForm
 * globals, and sends menu, side-panel and field events to module-level invoice routines. FormShow
 * posts a pending insert, opens the invoice table and its lines, and recalculates totals before it
 * applies edit rights; FormClose posts and recalculates again. m_inShow and m_shownId are shared
 * with idChanged, so the per-row work runs once for each row and is skipped while the card is
 * being shown. Editability is read from the stored status, not the edited one.
 */
#include "trade/ui/InvoiceData.h"

#include "core/BasicRoutines.h"
#include "core/DataUnit.h"
#include "core/DatasetRights.h"
#include "core/DesktopLook.h"
#include "core/ItemsReadInStep.h"
#include "core/SendMail.h"
#include "core/SettingsStore.h"
#include "core/TradeKinds.h"
#include "core/WindowUnit.h"
#include "core/ui/GridLayoutUi.h"
#include "core/ui/LinkUnit.h"
#include "core/ui/MenuPanel.h"
#include "core/ui/WindowHooks.h"
#include "core/ui/WindowPlacement.h"
#include "platform/DataSource.h"
#include "platform/Dataset.h"
#include "platform/Prompt.h"
#include "platform/ui/DbControls.h"
#include "printing/PrintEngine.h"
#include "printing/PrintTrade.h"
#include "printing/PrintUnit.h"
#include "registers/CompanySelect.h"
#include "registers/ui/CompanyList.h"
#include "registers/ui/CompanySelect.h"
#include "registers/ui/ProductTerminal.h"
#include "trade/InvoiceData.h"
#include "trade/OrderData.h"
#include "trade/ui/IncoTerms.h"
#include "trade/ui/InvoiceEHF.h"
#include "trade/ui/InvoicePrint.h"
#include "trade/ui/InvoiceSetup.h"
#include "trade/ui/ItemsFrame.h"
#include "trade/ui/ItemsGrid.h"
#include "trade/ui/ItemsMenu.h"

#include <QApplication>
#include <QBoxLayout>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QTimer>
#include <QToolButton>

// The one card. Its destructor and the quit hook set in EnsureInvoiceDataForm both reset this to
// null, so callers can test it before use.
TInvoiceDataForm *InvoiceDataForm = nullptr;
TInvoiceMemoForm *InvoiceMemoForm = nullptr;

namespace {

// Keys for saved window placement: the card uses its own in FormShow and FormClose, and the note
// window passes the other to its base class.
const QString InvoiceDataPlacementName = QStringLiteral("InvoiceDataForm");
const QString InvoiceDataMemoPlacementName = QStringLiteral("InvoiceMemoForm");
const QString NotInvoiced = QStringLiteral("Ikke fakturert");

// May be null when no module is loaded, and every caller of this helper tests the result before
// use.
TDatabaseModule *invoiceDataModule()
{
    return DatabaseModule;
}

// Null without a module. Code here reads fields through it only after invoiceDataHasInvoice() or
// an explicit null and editing check.
Dataset *invoiceDataInvoiceTable()
{
    return DatabaseModule ? DatabaseModule->InvoiceTable : nullptr;
}

// The gate for the helpers and commands below: each one reads invoice fields only when this is
// true.
bool invoiceDataHasInvoice()
{
    return InvoiceRow() != nullptr;
}

// The status as stored: a status chosen but not saved does not lock the card yet.
QString storedStatus()
{
    // oldValue is the value as last read or posted, so a status picked in the combo but not yet
    // posted still returns the earlier one. With no row the result is an empty string.
    return invoiceDataHasInvoice()
            ? invoiceDataInvoiceTable()->fieldByName(QStringLiteral("status")).oldValue().toString()
            : QString();
}

bool pdfExists()
{
    // Checks the disk on every call, for the PDF path built from the invoice number. It enables
    // the mail menu entry and feeds the side-panel code.
    return invoiceDataHasInvoice() &&
            QFileInfo::exists(InvoicePdfPath(InvoiceRowText("ordernumber")));
}

bool overdue()
{
    // Without a row this is false, so the reminder label and the side-panel code treat the card as
    // not overdue.
    if (!invoiceDataHasInvoice())
        return false;
    Dataset *invoice = invoiceDataInvoiceTable();
    // Passes the due date, the payd field as an integer and today's date, so the answer can change
    // from one day to the next without any edit.
    return InvoiceOverdue(invoice->fieldByName(QStringLiteral("paymentdate")).asDate(),
                          invoice->fieldByName(QStringLiteral("payd")).asInteger(),
                          QDate::currentDate());
}

void sendInvoiceMail()
{
    // Does nothing without a row. The popup entry that calls this is enabled only when the PDF
    // exists.
    if (!invoiceDataHasInvoice())
        return;
    const QString number = InvoiceRowText("ordernumber");
    // The mail subject is "Faktura", the number, a space and the subject field: number 1042 with
    // subject "Service" gives "Faktura 1042 Service". The body is passed empty and the PDF path
    // goes as the last argument.
    SendDocumentMail(ContactEmailAddress(InvoiceRowText("external_contact").toInt()),
                     QStringLiteral("Faktura ") + number + QLatin1Char(' ') +
                             InvoiceRowText("subject"),
                     QString(), InvoicePdfPath(number));
}

void invoiceDataShowHandTerminal()
{
    ShowProductTerminalDialog(TerminalInvoice, InvoiceDataForm);
}

} // namespace

// ---------------------------------------------------------------- building the card

TInvoiceDataForm::TInvoiceDataForm(QWidget *parent)
    : TTradeCardWindow(TradeKind::Invoice,
                       invoiceDataModule() ? invoiceDataModule()->InvoiceSource : nullptr,
                       QStringLiteral("InvoiceDataForm"), QStringLiteral("Faktura"), parent)
{
    // The caption is the main panel's own label, kept so updateLabels can set it to the invoice
    // number.
    CaptionLabel = MainPanel->captionLabel();
    CaptionLabel->setObjectName(QStringLiteral("CaptionLabel"));
    PurrLabel = new QLabel(MainPanel);
    PurrLabel->setObjectName(QStringLiteral("PurrLabel"));
    // Inserted before the last two items of the content layout: with five items it goes at index
    // 3, so the reminder text sits above the two widgets placed last.
    MainPanel->contentLayout()->insertWidget(MainPanel->contentLayout()->count() - 2, PurrLabel);
    buildCard(QStringLiteral("InvoiceGrid"), InvoiceGridColumns(), ItemsFrameHost::Invoice);
    // Kept so that FormClose can save its layout and applyEditRights can lock its lines.
    InvoiceGrid = grid();

    // A change to ordernumber in the head source runs invoiceNumberTyped, which puts back a number
    // that is already taken.
    followHead(&TDatabaseModule::InvoiceSourceStateChange, [this](const QString &field) {
        if (field == QLatin1String("ordernumber"))
            invoiceNumberTyped();
    });
    finishCard();
}

TInvoiceDataForm::~TInvoiceDataForm()
{
    // Clears the global only if it points at this instance, so destroying any other instance
    // leaves the live card's pointer in place.
    if (InvoiceDataForm == this)
        InvoiceDataForm = nullptr;
}

void TInvoiceDataForm::buildHead()
{
    TDatabaseModule *m = invoiceDataModule();
    DataSource *s = m_source;
    // Three columns; the first argument of each addField below picks column 0, 1 or 2.
    StdPanel = new CardFieldPanel(QStringLiteral("StdPanel"), 3, this);
    QWidget *p = StdPanel;

    eInvoiceNo = cardEdit(s, QStringLiteral("ordernumber"), QStringLiteral("eInvoiceNo"), p);
    QFont bold = eInvoiceNo->font();
    bold.setBold(true);
    eInvoiceNo->setFont(bold);
    // The binding sets read-only from the dataset on every refresh; the card's rule wins.
    connect(eInvoiceNo->link(), &DbFieldLink::refreshNeeded, eInvoiceNo, [this] {
        eInvoiceNo->setReadOnly(
                !InvoiceNumberEditable(InvoiceRowText("ordernumber"), storedStatus()));
    });
    StdPanel->addField(0, QStringLiteral("Fakturanr.:"), eInvoiceNo);
    OrderDateEdit =
            cardDateEdit(s, QStringLiteral("orderdate"), QStringLiteral("OrderDateEdit"), p);
    StdPanel->addField(0, QStringLiteral("Dato:"), OrderDateEdit);
    CompanyCombo = cardLookup(s, QStringLiteral("companyid"), m ? m->CompanyQS : nullptr,
                              QStringLiteral("companyname"), 25, QStringLiteral("CompanyCombo"), p);
    // Picking a company runs ApplyInvoiceCompany on the module.
    connect(CompanyCombo, &DbLookupCombo::keyChosen, this, &TInvoiceDataForm::CompanyCloseUp);
    StdPanel->addField(0, QStringLiteral("Firma:"), CompanyCombo);
    UserCombo = cardLookup(s, QStringLiteral("userid"), m ? m->UserQS : nullptr,
                           QStringLiteral("realname"), 15, QStringLiteral("UserCombo"), p);
    StdPanel->addField(0, QStringLiteral("Vår kontakt:"), UserCombo);
    ContactCombo = cardLookup(s, QStringLiteral("external_contact"), m ? m->ContactQuery : nullptr,
                              QStringLiteral("realname"), 15, QStringLiteral("ContactCombo"), p);
    ContactClearButton = cardClearButton(QStringLiteral("ContactClearButton"), p);
    connect(ContactCombo, &DbLookupCombo::keyChosen, this, &TTradeCardWindow::ContactCloseUp);
    KeepRowContactListed(ContactCombo, s, QStringLiteral("companyid"));
    // Clearing goes through ContactCloseUp as well, so the card reacts to an emptied contact the
    // same way it reacts to a chosen one.
    connect(ContactClearButton, &QToolButton::clicked, this, [this] {
        clearField("external_contact");
        ContactCloseUp();
    });
    StdPanel->addField(0, QStringLiteral("Deres kontakt:"), ContactCombo, {ContactClearButton});
    StatusCombo = new DbStatusCombo(InvoiceStatusText, p);
    StatusCombo->setObjectName(QStringLiteral("StatusCombo"));
    // As many visible rows as there are status texts, so the whole list opens without scrolling.
    StatusCombo->setMaxVisibleItems(InvoiceStatusText.size());
    StatusCombo->setField(s, QStringLiteral("status"));
    // A chosen status goes through StatusComboChange, which may book the invoice and lock the
    // card.
    connect(StatusCombo, &DbStatusCombo::statusChosen, this, &TInvoiceDataForm::StatusComboChange);
    StdPanel->addField(0, QStringLiteral("Status:"), StatusCombo);

    DeliveryAddressMemo = new DbMemo(s, QStringLiteral("deliveryaddress"), p);
    DeliveryAddressMemo->setObjectName(QStringLiteral("DeliveryAddressMemo"));
    // Tab moves focus on instead of typing a tab into the address.
    DeliveryAddressMemo->setTabChangesFocus(true);
    DeliveryAddressMemo->setMaximumHeight(scaledPixels(84, this));
    SpeedButton9 = cardTextButton(QStringLiteral("SpeedButton9"), QStringLiteral("..."),
                                  QStringLiteral("Hent adresse fra firmaregisteret"), p);
    // Opens company selection with CompanySelectAll; the button itself writes nothing into the
    // memo.
    connect(SpeedButton9, &QToolButton::clicked, this, [] { SelectCompany(CompanySelectAll); });
    StdPanel->addField(1, QStringLiteral("Leveringsadresse:"), DeliveryAddressMemo, {SpeedButton9},
                       3);
    DeliveryDateEdit =
            cardDateEdit(s, QStringLiteral("deliverydate"), QStringLiteral("DeliveryDateEdit"), p);
    StdPanel->addField(1, QStringLiteral("Leveringsdato:"), DeliveryDateEdit);
    // Offers DeliveryConditionTerms, the list the header calls older than the IncoTerms window's;
    // other text may still be typed.
    DeliveryConditionCombo =
            cardCombo(s, QStringLiteral("deliverycondition"), DeliveryConditionTerms, true,
                      QStringLiteral("DeliveryConditionCombo"), p);
    StdPanel->addField(1, QStringLiteral("Leveringsbetingelse:"), DeliveryConditionCombo);
    SubjectEdit = cardEdit(s, QStringLiteral("subject"), QStringLiteral("SubjectEdit"), p);
    StdPanel->addField(1, QStringLiteral("Tekst:"), SubjectEdit);

    OrderTotalEdit = cardEdit(s, QStringLiteral("ordertotal"), QStringLiteral("OrderTotalEdit"), p);
    StdPanel->addField(2, QStringLiteral("Fakturasum:"), OrderTotalEdit);
    OrderVatEdit = cardEdit(s, QStringLiteral("orderVAT"), QStringLiteral("OrderVatEdit"), p);
    StdPanel->addField(2, QStringLiteral("MVA:"), OrderVatEdit);
    VatCodeEdit = cardEdit(s, QStringLiteral("vatcode"), QStringLiteral("VatCodeEdit"), p);
    VatCodeEdit->setMaximumWidth(scaledPixels(60, this));
    StdPanel->addField(2, QStringLiteral("Kode:"), VatCodeEdit);
    // The invoice's own term texts only: the free month terms are the order's.
    PaymentCombo = cardCombo(s, QStringLiteral("payment"), PaymentTermText.mid(0, 10), false,
                             QStringLiteral("PaymentCombo"), p);
    // QComboBox::activated fires only on a user's pick, so loading a row or setting the field from
    // code never recomputes the due date.
    connect(PaymentCombo, &QComboBox::activated, this, &TInvoiceDataForm::PaymentChosen);
    StdPanel->addField(2, QStringLiteral("Betalingsbetingelse:"), PaymentCombo);
    PaymentDateEdit =
            cardDateEdit(s, QStringLiteral("paymentdate"), QStringLiteral("PaymentDateEdit"), p);
    StdPanel->addField(2, QStringLiteral("Forfallsdato:"), PaymentDateEdit);
    CurrencyCombo = cardCombo(s, QStringLiteral("currency"), OrderCurrencyTexts, true,
                              QStringLiteral("CurrencyCombo"), p);
    StdPanel->addField(2, QStringLiteral("Valuta:"), CurrencyCombo);
    StdPanel->finish();
}

void TInvoiceDataForm::buildExtended()
{
    TDatabaseModule *m = invoiceDataModule();
    DataSource *s = m_source;
    ExtPanel = new CardFieldPanel(QStringLiteral("ExtPanel"), 3, this);
    QWidget *p = ExtPanel;
    // Each entry describes one look-up field with its clear button in column 0; the loop below
    // builds them all the same way.
    struct Linked
    {
        DbLookupCombo **combo;
        const char *field;
        Dataset *list;
        const char *listFields;
        int rows;
        const char *name;
        const char *label;
        // The parts of the invoice's own project, from a list of the card's own.
        bool projectParts = false;
    };
    // System has no list of its own: projectParts makes it a cardPartLookup keyed on the row's
    // projectid.
    const Linked links[] = {
            {&ProjectCombo, "projectid", m ? m->ProjectTable : nullptr, "projectnumber;projectname",
             20, "ProjectCombo", "Prosjekt:"},
            {&SystemCombo, "systemid", nullptr, "systemnumber;systemname", 15, "SystemCombo",
             "System:", true},
            {&AssetCombo, "assetid", m ? m->AssetTable : nullptr, "assetnumber;assetname", 20,
             "AssetCombo", "Utstyr:"},
            {&JobCombo, "jobid", jobList(), "job;subject", 15, "JobCombo", "Jobb:"},
    };
    for (const Linked &l : links) {
        const QString name = QString::fromLatin1(l.name);
        *l.combo = l.projectParts
                ? cardPartLookup(s, QString::fromLatin1(l.field), QStringLiteral("projectid"),
                                 QString::fromLatin1(l.listFields), l.rows, name, p)
                : cardLookup(s, QString::fromLatin1(l.field), l.list,
                             QString::fromLatin1(l.listFields), l.rows, name, p);
        QToolButton *clear = cardClearButton(name + QStringLiteral("ClearButton"), p);
        // The field name points at a string literal with static storage, so the lambda still holds
        // a valid pointer after the loop ends.
        const char *field = l.field;
        // These clear buttons only empty the field and run no close-up handler, unlike the contact
        // clear button.
        connect(clear, &QToolButton::clicked, this, [this, field] { clearField(field); });
        ExtPanel->addField(0, QString::fromUtf8(l.label), *l.combo, {clear});
    }

    PriceLockCheck = cardCheck(s, QStringLiteral("pricelock"), QStringLiteral("Fast pris"),
                               QStringLiteral("PriceLockCheck"), p);
    LockedPriceEdit =
            cardEdit(s, QStringLiteral("lockedprice"), QStringLiteral("LockedPriceEdit"), p);
    // The check box and the locked price share one row in column 1.
    ExtPanel->addField(1, PriceLockCheck, LockedPriceEdit);
    PriceLockTextEdit =
            cardEdit(s, QStringLiteral("pricelocktext"), QStringLiteral("PriceLockTextEdit"), p);
    ExtPanel->addField(1, QStringLiteral("Fastpris tekst:"), PriceLockTextEdit);
    WeightEdit = cardEdit(s, QStringLiteral("weight"), QStringLiteral("WeightEdit"), p);
    ExtPanel->addField(1, QStringLiteral("Vekt kg:"), WeightEdit);
    VolumeEdit = cardEdit(s, QStringLiteral("volume"), QStringLiteral("VolumeEdit"), p);
    ExtPanel->addField(1, QStringLiteral("Volum m^3:"), VolumeEdit);

    // Starts empty and is refilled from DepartmentChoices on every FormShow.
    DepartmentCombo = cardCombo(s, QStringLiteral("department"), {}, true,
                                QStringLiteral("DepartmentCombo"), p);
    ExtPanel->addField(2, QStringLiteral("Avdeling:"), DepartmentCombo);
    ProfitEdit = cardEdit(s, QStringLiteral("profit"), QStringLiteral("ProfitEdit"), p);
    // Shown but disabled, so profit is never typed on this card.
    ProfitEdit->setEnabled(false);
    ExtPanel->addField(2, QStringLiteral("Fortjeneste:"), ProfitEdit);
    TransportEdit = cardEdit(s, QStringLiteral("transport"), QStringLiteral("TransportEdit"), p);
    ExtPanel->addField(2, QStringLiteral("Transportmåte:"), TransportEdit);
    // Bound to object_tag; FormShow orders the lines differently when this field is 1.
    KalkCheck = cardCheck(s, QStringLiteral("object_tag"), QStringLiteral("KALK"),
                          QStringLiteral("KalkCheck"), p);
    ExtPanel->addField(2, QString(), KalkCheck);
    ExtPanel->finish();
}

void TInvoiceDataForm::buildPopupMenu()
{
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName(QStringLiteral("PopupMenu1"));
    // Each entry carries a member pointer; Avbryt1Click is the base class's member and converts to
    // a TInvoiceDataForm pointer implicitly.
    const struct
    {
        const char *name;
        const char *caption;
        QKeySequence keys;
        void (TInvoiceDataForm::*handler)();
    } entries[] = {
            {"Lagre1", "Lagre", QKeySequence(Qt::CTRL | Qt::Key_S), &TInvoiceDataForm::Lagre1Click},
            {"Avbryt1", "Avbryt", QKeySequence(Qt::CTRL | Qt::Key_Z),
             &TTradeCardWindow::Avbryt1Click},
            {"Oppdater1", "Oppdater", QKeySequence(Qt::Key_F5), &TInvoiceDataForm::Oppdater1Click},
            {"Utskrift1", "Utskrift", QKeySequence(Qt::CTRL | Qt::Key_P),
             &TInvoiceDataForm::PrintAndApprove},
    };
    for (const auto &e : entries) {
        // Copied so each lambda keeps its own handler after the loop variable is gone.
        auto handler = e.handler;
        addCardMenuEntry(this, PopupMenu1, QString::fromLatin1(e.name),
                         QString::fromUtf8(e.caption), e.keys,
                         [this, handler] { (this->*handler)(); });
    }
    addCardMenuEntry(this, PopupMenu1, QStringLiteral("SendMail1"), QStringLiteral("Send på epost"),
                     QKeySequence(Qt::CTRL | Qt::Key_E), [] { sendInvoiceMail(); });
    addCardMenuEntry(this, PopupMenu1, QStringLiteral("Terminal1"),
                     QStringLiteral("Hent fra Håndterminal"), QKeySequence(Qt::Key_F4),
                     [] { invoiceDataShowHandTerminal(); });
    addCardMenuEntry(this, PopupMenu1, QStringLiteral("VisNotat1"), QStringLiteral("Vis notat"), {},
                     [this] { VisNotat1Click(); });
    // Enabled states are worked out each time the menu opens, not when rows change.
    connect(PopupMenu1, &QMenu::aboutToShow, this, &TInvoiceDataForm::updatePopupEntries);
}

void TInvoiceDataForm::updatePopupEntries()
{
    // False when there is no table, which disables the save and cancel entries.
    const bool editing = invoiceDataInvoiceTable() && invoiceDataInvoiceTable()->isEditing();
    auto entry = [this](const char *name) {
        // Finds the actions by the names passed to addCardMenuEntry above, so renaming an entry
        // means changing both places.
        return PopupMenu1->findChild<QAction *>(QString::fromLatin1(name));
    };
    entry("Lagre1")->setEnabled(editing);
    entry("Avbryt1")->setEnabled(editing);
    entry("SendMail1")->setEnabled(pdfExists());
}

// ---------------------------------------------------------------- showing and closing

void TInvoiceDataForm::FormShow()
{
    TDatabaseModule *m = invoiceDataModule();
    // Returns before m_inShow is set, so a failed show leaves idChanged free to run.
    if (!m)
        return;
    // While this is true, idChanged only updates the title and skips the per-row work that this
    // method does itself.
    m_inShow = true;
    ClosePOForm();
    CloseOrderForm();
    CloseOfferForm();
    PaintCaptionPanel(MainPanel);
    RestoreWindowPlacement(this, InvoiceDataPlacementName, WindowModeName);
    paintPanel(this, DesktopColorFormBackground);
    paintPanel(StdPanel, DesktopColorDetailPanel);
    paintPanel(ExtPanel, DesktopColorDetailPanel);
    paintPanel(ItemsButtonsPanel, DesktopColorSmallPanel);
    openLookupLists();
    Dataset *invoice = m->InvoiceTable;
    // A row still being inserted is posted before the table is opened again.
    if (invoice->isEditing() && invoice->state() == Dataset::State::Insert)
        invoice->post();
    m->TableOpen(invoice, true, false);
    TradeCardShown(TradeKind::Invoice, headId());
    // Records the invoice for later use, for example "Faktura 1042" with the current id.
    LastInvoiceId = CurrentInvoiceId;
    LastInvoiceText = QStringLiteral("Faktura ") + InvoiceRowText("ordernumber");
    // When the object_tag field (the KalkCheck box) is 1, the lines are ordered by mark, customer
    // order and then product code.
    if (invoiceDataHasInvoice() &&
        invoice->fieldByName(QStringLiteral("object_tag")).asInteger() == 1)
        ItemsOrderBy = QStringLiteral("mark,customerorder,productcode");
    // The lines just opened are those the totals would read again.
    ItemsReadInStep step(m);
    m->OpenDocumentItems(QStringLiteral("invoice"), CurrentInvoiceId);
    // Totals are recalculated after the lines are opened, while the step reader holds them.
    m->RecalcInvoiceTotals();

    // Applied after the table is open, so the stored status comes from the current row.
    applyEditRights();

    {
        // Filling the list would set the field to its first entry: the invoice keeps its own.
        const QSignalBlocker quiet(DepartmentCombo);
        DepartmentCombo->clear();
        SizeApartFromEntries(DepartmentCombo);
        DepartmentCombo->addItems(DepartmentChoices());
    }
    // Runs after the blocker is released, so the combo shows the invoice's own department and does
    // not write one.
    DepartmentCombo->refresh();

    // The contacts are the card's look-up list: without the right they stay closed, without a
    // message on every card.
    if (HasReadRight(QStringLiteral("contact"))) {
        AnnounceViewChange(m->ContactQuery);
        // The contact filter is cleared before the query is reopened.
        ContactWhere.clear();
        m->ReopenContactQuery();
    }

    // Recorded so that a later idChanged for this same row does nothing beyond the title.
    m_shownId = headId();
    setWindowTitle(QStringLiteral("Fakturadata [") + QString::number(m_shownId) + QLatin1Char(']'));
    updateLabels();
    UpdateButtons();
    OrderTotalEdit->setFocus();
    m_inShow = false;
}

void TInvoiceDataForm::FormClose()
{
    TDatabaseModule *m = invoiceDataModule();
    // Layout and placement are saved even when no module is loaded.
    SaveGridLayout(InvoiceGrid);
    SaveWindowPlacement(this, InvoiceDataPlacementName, WindowModeName);
    if (m) {
        // Pending edits are posted and any open line menu is closed before totals are
        // recalculated.
        PostInvoiceShown(*m);
        if (ItemsPopupMenu()->isVisible())
            ItemsPopupMenu()->close();
        m->RecalcInvoiceTotals();
    }
    TradeCardClosed(TradeKind::Invoice);
    CloseInvoiceMemo();
    // -1 matches no row id, so the next show or row change is treated as a new row.
    m_shownId = -1;
}

// ---------------------------------------------------------------- state of the row

void TInvoiceDataForm::idChanged()
{
    TDatabaseModule *m = invoiceDataModule();
    // Nothing happens with invoice numbering turned off, with the card hidden, or with no row.
    if (!m || NoInvoiceNumbering || !isVisible() || !invoiceDataHasInvoice())
        return;
    Dataset *invoice = m->InvoiceTable;
    // A new row is posted before headId is read for the title and the comparison below.
    if (invoice->state() == Dataset::State::Insert)
        invoice->post();
    const int id = headId();
    setWindowTitle(QStringLiteral("Fakturadata [") + QString::number(id) + QLatin1Char(']'));
    // While showing, or on the same row, only the title changes: showing row 17 and getting 17
    // returns here, while moving to 18 runs the rest.
    if (m_inShow || id == m_shownId)
        return;
    m_shownId = id;
    TradeCardRowChanged(TradeKind::Invoice, id);
    m->RecalcInvoiceTotals();
    applyEditRights();
    updateLabels();
}

void TInvoiceDataForm::recalcTotals()
{
    if (TDatabaseModule *m = invoiceDataModule())
        m->RecalcInvoiceTotals();
}

void TInvoiceDataForm::applyEditRights()
{
    const QString status = storedStatus();
    // All four conditions must hold. A saved status that IsInvoiceChangeable refuses disables both
    // panels and locks the lines, even for a user with both write rights.
    const bool editable = invoiceDataHasInvoice() && IsInvoiceChangeable(status) &&
            HasWriteRight(QStringLiteral("invoice")) && HasWriteRight(QStringLiteral("items"));
    StdPanel->setEnabled(editable);
    ExtPanel->setEnabled(editable);
    InvoiceGrid->setLinesReadOnly(!editable);
    // The number field follows its own rule, apart from the panels being enabled or not.
    eInvoiceNo->setReadOnly(!InvoiceNumberEditable(InvoiceRowText("ordernumber"), status));
}

void TInvoiceDataForm::updateLabels()
{
    CaptionLabel->setText(QStringLiteral("Faktura ") + InvoiceRowText("ordernumber"));
    // The reminder text is built from the overdue check and the two stored reminder dates.
    PurrLabel->setText(InvoiceReminderLabel(overdue(), InvoiceRowText("remainderdate1"),
                                            InvoiceRowText("remainderdate2")));
}

void TInvoiceDataForm::invoiceNumberTyped()
{
    TDatabaseModule *m = invoiceDataModule();
    Dataset *invoice = invoiceDataInvoiceTable();
    // Only an edit in progress on an existing row is checked.
    if (!m || !invoiceDataHasInvoice() || !invoice->isEditing())
        return;
    Field number = invoice->fieldByName(QStringLiteral("ordernumber"));
    const QString old = number.oldValue().toString();
    // Only the number of a first invoice is typed; what the numbering sets is left alone.
    if (number.asString() == old || !InvoiceNumberEditable(old, storedStatus()))
        return;
    // A number already in use is put back to the stored one: typing 1043 when 1043 exists restores
    // the old value.
    if (!CheckInvoiceNumberFree(*m, number.asString()))
        number.setAsString(old);
}

// ---------------------------------------------------------------- commands

void TInvoiceDataForm::Lagre1Click()
{
    TDatabaseModule *m = invoiceDataModule();
    // Nothing to save unless the row is being edited.
    if (!m || !m->InvoiceTable->isEditing())
        return;
    // If posting fails, the card is not told that the row changed and totals are not recalculated.
    if (!PostInvoiceShown(*m))
        return;
    TradeCardRowChanged(TradeKind::Invoice, headId());
    m->RecalcInvoiceTotals();
}

void TInvoiceDataForm::Oppdater1Click()
{
    TDatabaseModule *m = invoiceDataModule();
    if (!m || !m->InvoiceTable->isActive())
        return;
    if (!PostInvoiceShown(*m))
        return;
    // Posting first keeps typed edits from being lost; the refresh then stays on the current row.
    m->InvoiceTable->refreshKeepingCurrent();
}

bool TInvoiceDataForm::showPrintWindow(const QString &heading, bool reminder)
{
    TDatabaseModule *m = invoiceDataModule();
    // The invoice is posted before printing, so the print reads what is stored; if posting fails,
    // no window opens and the result is false.
    if (!m || !invoiceDataHasInvoice() || !PostInvoiceShown(*m))
        return false;
    TInvoicePrintForm *form = EnsureInvoicePrintForm();
    form->OrderHeaderCombo->setEditText(heading);
    // A global read by the print window: false for an invoice print, true for a reminder.
    PrintReminder = reminder;
    form->showModal();
    // The print read the lines for itself; the grid shows the head's again.
    checkLines();
    // Reports whether the window printed, which is what Reminder uses to decide whether to record
    // a fee.
    return form->printed();
}

void TInvoiceDataForm::PrintAndApprove()
{
    TDatabaseModule *m = invoiceDataModule();
    if (!m || !invoiceDataHasInvoice())
        return;
    showPrintWindow(QStringLiteral("FAKTURA"), false);
    // Asked whether or not the window printed.
    // Booked here or, as the refusal found, on another workstation: the card follows what is
    // stored.
    ApproveInvoiceAfterPrint(*m);
    // The approval showed the entry card over this one.
    checkLines();
    // Rights are applied again because approval may have changed the stored status.
    applyEditRights();
}

void TInvoiceDataForm::Preview()
{
    TDatabaseModule *m = invoiceDataModule();
    if (!m || !invoiceDataHasInvoice() || !PostInvoiceShown(*m))
        return;
    // These print globals are all set before ShowPrintPreview, which runs PrintInvoice as the
    // layout.
    PrintReminder = false;
    InvoiceTitle = QStringLiteral("FAKTURA");
    // The title is "F" plus the number: invoice 1042 gives "F1042".
    PrintTitle = QStringLiteral("F") + InvoiceRowText("ordernumber");
    PrintLayoutProc = PrintInvoice;
    PrintForceLandscape = false;
    // A pricelock of "1" prints the locked price and hides the item prices; any other value prints
    // item prices.
    PrintPriceLocked = InvoiceRowText("pricelock") == QLatin1String("1");
    PrintItemPrice = !PrintPriceLocked;
    ShowPrintPreview();
}

void TInvoiceDataForm::Reminder()
{
    TDatabaseModule *m = invoiceDataModule();
    if (!m || !invoiceDataHasInvoice())
        return;
    // A reminder is for a booked invoice: one not yet approved is approved first, as a print
    // approves it, or gets no reminder.
    bool booked = false;
    ApproveInvoiceBeforeReminder(*m, &booked);
    // The approval showed the entry card over this one.
    checkLines();
    applyEditRights();
    // An invoice that was not booked gets only a label update, with no print and no fee.
    if (!booked) {
        updateLabels();
        return;
    }
    const bool printed = showPrintWindow(QStringLiteral("PURRING"), true);
    // Only a reminder that went out is recorded.
    if (printed)
        StoreInvoiceReminder(*m, ReminderFee, QDate::currentDate());
    updateLabels();
}

void TInvoiceDataForm::VisNotat1Click()
{
    ShowInvoiceMemo(false);
}

void TInvoiceDataForm::LinkButtonClick()
{
    ShowInvoiceLinks(this);
}

void TInvoiceDataForm::Image4Click()
{
    runPanelCommand(BuildMenuPanel(x(), y(), MainPanel->captionLabel()->text(),
                                   InvoiceSidePanelCode(pdfExists(), overdue()), this));
}

void TInvoiceDataForm::runPanelCommand(int number)
{
    // Each number is a code returned by BuildMenuPanel and is mapped here to a command; any other
    // code is ignored.
    switch (number) {
    case 6:
        LinkButtonClick();
        break;
    case 7:
        PrintAndApprove();
        break;
    case 8:
        ShowInvoiceSetup();
        break;
    case 9:
        close();
        break;
    case 10:
        VisNotat1Click();
        break;
    case 11:
        sendInvoiceMail();
        break;
    case 12:
        invoiceDataShowHandTerminal();
        break;
    case 71:
        Preview();
        break;
    case 103:
        Reminder();
        break;
    case 104:
        ShowInvoiceEHF();
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- head events

void TInvoiceDataForm::StatusComboChange(const QString &status)
{
    TDatabaseModule *m = invoiceDataModule();
    if (!m || !invoiceDataHasInvoice())
        return;
    bool booked = false;
    // booked reports whether this change booked the invoice.
    ChangeInvoiceStatus(*m, status, &booked);
    // Refreshed so the combo shows the status the change left in the row.
    StatusCombo->refresh();
    if (booked) {
        // Approved from the status list: booked as a print books it, and no longer changed
        // here.
        checkLines();
        applyEditRights();
    }
}

void TInvoiceDataForm::CompanyCloseUp()
{
    if (TDatabaseModule *m = invoiceDataModule())
        ApplyInvoiceCompany(*m);
}

void TInvoiceDataForm::PaymentChosen()
{
    Dataset *invoice = invoiceDataInvoiceTable();
    if (!invoiceDataHasInvoice() || !invoice->isEditing())
        return;
    // The due date is worked out from the order date's text and the chosen term's text, then
    // written to paymentdate, which overdue reads.
    const QDate due = CalcDueDate(OrderDateEdit->text(), PaymentCombo->currentText());
    invoice->fieldByName(QStringLiteral("paymentdate")).setAsDate(due);
}

// ---------------------------------------------------------------- openers

TInvoiceDataForm *EnsureInvoiceDataForm()
{
    if (!InvoiceDataForm) {
        InvoiceDataForm = new TInvoiceDataForm;
        // The quit hook deletes the card and resets the global, so a later call builds a fresh
        // one.
        DeleteAtQuit(InvoiceDataForm, [] { InvoiceDataForm = nullptr; });
    }
    return InvoiceDataForm;
}

void ShowInvoiceForm(bool modal)
{
    if (!invoiceDataModule())
        return;
    TInvoiceDataForm *form = EnsureInvoiceDataForm();
    if (!modal) {
        form->showCard();
        return;
    }
    // A modal card is deleted once it closes; its destructor resets the global, so the next call
    // builds a new card.
    form->showModal();
    delete InvoiceDataForm;
}

void ShowInvoiceLinks(QWidget *owner)
{
    if (!owner || !invoiceDataHasInvoice())
        return;
    // ShowLinks returns the chosen entry: 1 opens the invoice's documents, 10 opens the deviation
    // list, and anything else is ignored.
    switch (ShowLinks(owner, QStringLiteral("1A"),
                      QStringLiteral("FAKTURA ") + InvoiceRowText("ordernumber"))) {
    case 1:
        OpenWindow(&WindowHooks::showDatasetDocuments, DatabaseModule->InvoiceTable,
                   QStringLiteral("invoiceid"), QStringLiteral("Faktura: "),
                   QStringLiteral("ordernumber"));
        break;
    case 10:
        OpenWindow(&WindowHooks::showDeviationList,
                   QStringLiteral("invoiceid=") + QString::number(InvoiceRowText("id").toInt()));
        break;
    default:
        break;
    }
}

// ---------------------------------------------------------------- the note window

TInvoiceMemoForm::TInvoiceMemoForm(QWidget *parent)
    : TTradeMemoWindow(InvoiceDataMemoPlacementName, QStringLiteral("Fakturanotat"),
                       DatabaseModule ? DatabaseModule->InvoiceSource : nullptr, parent)
{ }

TInvoiceMemoForm::~TInvoiceMemoForm()
{
    // Same pattern as the card: only the live window's own destruction resets the global.
    if (InvoiceMemoForm == this)
        InvoiceMemoForm = nullptr;
}

void ShowInvoiceMemo(bool modal)
{
    // Built on first use; the window is shared between modal and non-modal calls.
    if (!InvoiceMemoForm)
        InvoiceMemoForm = new TInvoiceMemoForm;
    if (!modal) {
        ShowInFront(InvoiceMemoForm);
        return;
    }
    InvoiceMemoForm->showModal();
    // The modal window is deleted once it closes, and its destructor resets the global.
    delete InvoiceMemoForm;
}

void CloseInvoiceMemo()
{
    if (!InvoiceMemoForm)
        return;
    if (InvoiceMemoForm->isVisible())
        InvoiceMemoForm->close();
    // Deleted even when hidden, so the next ShowInvoiceMemo builds a new window for the current
    // row; FormClose calls this.
    delete InvoiceMemoForm;
}
